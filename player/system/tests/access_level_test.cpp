// Who may do what to the sign: every command-file code, every request of
// the command mode, the control messages and the files that need a level,
// sent by a client with no password on a sign without passwords, with the
// limited password and with the full one. The sign itself lets through
// what the level allows and refuses the rest with three replies 23 and the
// reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/content/password_hash.h"
#include "player/system/received_stream.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/tests/schedule_fixture.h"
#include "player/system/transfer_receiver.h"

namespace {

using packet_helpers::Cat;
using packet_helpers::Frame;
using Wire = packet_helpers::Bytes;

Wire Text32(const std::string& s) {
  return Cat(packet_helpers::Le32(static_cast<int32_t>(s.size())), Wire(s.begin(), s.end()));
}

// The packets the sign sent: packet number and data.
std::vector<std::pair<int32_t, Wire>> Packets(const Wire& wire) {
  std::vector<std::pair<int32_t, Wire>> out;
  for (size_t i = 0; i + 16 <= wire.size();) {
    const size_t n = static_cast<size_t>(wire[i + 6] | wire[i + 7] << 8);
    const int32_t number = static_cast<int32_t>(static_cast<uint32_t>(wire[i + 10]) | uint32_t{wire[i + 11]} << 8 |
                                                uint32_t{wire[i + 12]} << 16 | uint32_t{wire[i + 13]} << 24);
    out.emplace_back(number, Wire(wire.begin() + static_cast<long>(i) + 14, wire.begin() + static_cast<long>(i + 14 + n)));
    i += 16 + n;
  }
  return out;
}

struct Session {
  const char* name;
  bool passwordsSet;
  std::string password;
  uint8_t level;
};

class AccessLevelTest : public ScheduleFixture {
 protected:
  void Open(const Session& s) {
    stream_.reset();
    receiver_.reset();
    TransferReceiverConfig c;
    c.ProgramFolder = program_.c_str();
    c.ElapsedMs = [] { return 1000u; };
    c.FrameClockMs = [] { return 0; };
    c.SoftId = [] { return uint16_t{257}; };
    c.HardwareId = [] { return uint8_t{5}; };
    c.HardIdWindowStart = [] { return 0u; };
    c.FillSignInfo = [](SignInfoBlock& r) { r.fill(0); };
    c.SetClock = [this](const SystemTimeRecord&) { ++clocks_; };
    c.Pause = [](uint32_t) {};
    if (s.passwordsSet) {
      c.FullPasswordHash = MakePasswordHash("full words", {1, 2, 3, 4}, 2);
      c.LimitedPasswordHash = MakePasswordHash("limited words", {5, 6, 7, 8}, 2);
    }
    receiver_ = std::make_unique<EDataTransfer>(std::move(c), port_);
    stream_ = std::make_unique<EReceivedStream>(*receiver_, settings_, &Manager());
    receiver_->AttachStream(*stream_);
    Feed(Frame(-2, {6, 0, 0}));
    if (s.passwordsSet) Feed(Frame(-2, Cat({19}, Text32(s.password))));
    ASSERT_TRUE(receiver_->WakeUpAccepted()) << s.name;
    ASSERT_EQ(receiver_->AccessLevel, s.level) << s.name;
    port_.sent.clear();
  }
  void Feed(const Wire& bytes) { receiver_->ParseBytes(bytes.data(), bytes.size()); }
  // One transfer of the PC: packet 0 holding the bytes, then the end packet.
  void Transfer(const std::string& bytes) { Feed(Cat(Frame(0, Wire(bytes.begin(), bytes.end())), Frame(-1, {}))); }
  // True when the sign refused with three replies 23 and a reason.
  bool Refused(std::string& reason) {
    int refusals = 0;
    reason.clear();
    for (const auto& p : Packets(port_.sent)) {
      if (p.first != -2 || p.second.empty()) continue;
      if (p.second == Wire{23}) ++refusals;
      if (p.second[0] == 21 && p.second.size() >= 5) {
        const size_t n = static_cast<size_t>(p.second[1] | p.second[2] << 8);
        reason.assign(p.second.begin() + 5, p.second.begin() + static_cast<long>(std::min(5 + n, p.second.size())));
      }
    }
    port_.sent.clear();
    return refusals == 3;
  }
  // The control messages the sign answered with.
  std::vector<Wire> Replies() {
    std::vector<Wire> out;
    for (const auto& p : Packets(port_.sent))
      if (p.first == -2) out.push_back(p.second);
    port_.sent.clear();
    return out;
  }
  static std::string FileRecord(const std::string& name, const std::string& data) {
    return Bytes().U8(1).Str8(name).I32(0).U8(2).I32(static_cast<int32_t>(data.size())).Raw(data).U8(3).str();
  }

  packet_helpers::SilentPort port_;
  std::unique_ptr<EDataTransfer> receiver_;
  std::unique_ptr<EReceivedStream> stream_;
  int clocks_ = 0;
};

const Session kSessions[] = {
    {"no passwords set", false, "", 2},
    {"limited password", true, "limited words", 1},
    {"full password", true, "full words", 2},
};

TEST_F(AccessLevelTest, EveryCommandAndRequestAtEveryLevel) {
  // Command files: the record of each code (the limited ones with whole
  // fields, so the check reads past them) and a block that ends in a code
  // limited access may not send.
  const std::string entry = Bytes().Entry("A.S8B", 8, 0, 0, 18, 0, 0).str();
  const std::string triggered = Bytes().Entry("A.S8B", 8, 0, 0, 18, 0, 0, 1, 70).str();
  struct CommandRow {
    int code;  // -1: a whole block
    std::string record;
    uint8_t level;
  };
  std::vector<CommandRow> commands = {
      {1, "\x01" + entry, 1},
      {2, "\x02", 1},
      {3, Bytes().U8(3).I16(80).I16(16).I16(0).I16(0).str(), 2},
      {4, "\x04", 1},
      {5, Bytes().U8(5).Str32("A.S8B").I32(2).str(), 1},
      {6, Bytes().U8(6).Str32("temp1.t").Str32("A.S8B").str(), 1},
      {7, "\x07", 2},
      {8, Bytes().U8(8).U8(1).F64(45000.5).U8(0).F64(0).U8(0).Raw(std::string(172, '\0')).str(), 2},
      {9, "\x09", 2},
      {11, "\x0B", 2},
      {12, "\x0C", 2},
      {13, "\x0D", 1},
      {14, Bytes().U8(14).Str8("a").Str8("b").Str8("c").str(), 2},
      {236, "\xEC" + triggered, 1},
      {237, "\xED" + triggered, 1},
      {238, "\xEE" + entry, 1},
      {239, "\xEF", 1},
      {241, "\xF1" + std::string(25, '\0'), 2},
      {242, Bytes().U8(242).I32(0).str(), 2},
      {243, Bytes().U8(243).I32(0).str(), 2},
      {244, "\xF4", 2},
      {245, Bytes().U8(245).I16(3).str(), 2},
      {246, Bytes().U8(246).I32(1).str(), 2},
      {247, Bytes().U8(247).I32(160).I32(4).str(), 2},
      {248, Bytes().U8(248).Str8("").Str8("").Str8("").Str8("02:4C:19:00:00:02").str(), 2},
      {249, "\xF9", 2},
      {250, "\xFA" + std::string(12, '\x32'), 2},
      {251, "\xFB\x50", 2},
      {252, "\xFC", 2},
      {253, Bytes().U8(253).I16(1).Str32("x").Raw(std::string(8, '\0')).str(), 2},
      {254, Bytes().U8(254).I16(4321).str(), 2},
      {255, "\xFF", 2},
      {-1, "\x02\x01" + entry + "\x04\x0C", 2},
  };
  // Requests of the command mode.
  struct RequestRow {
    int code;
    std::string packet;
    uint8_t level;
  };
  const std::vector<RequestRow> requests = {
      {5, "\x05", 1},
      {7, Bytes().U8(7).I32(3).str(), 1},
      {9, "\x09", 1},
      {11, Bytes().U8(11).Str8("A.S8B").str(), 1},
      {13, "\x0D", 1},
      {15, Bytes().U8(15).U8(30).Raw(std::string(30, '\x10')).str(), 2},
      {19, "\x13", 1},
      {20, "\x14", 1},
      {27, "\x1B", 1},
      {28, Bytes().U8(28).I32(0).I16(10).str(), 1},
      {29, "\x1D", 1},
      {34, Bytes().U8(34).I16(11).Raw("Movie/K.S8B").str(), 2},
      {35, Bytes().U8(35).I32(0).I16(4).str(), 1},
      {36, "\x24", 1},
      {37, Bytes().U8(37).I16(11).Raw("Movie/K.S8B").str(), 2},
      {38, "\x26", 1},
      {39, "\x27", 1},
      {255, "\xFF", 1},
  };
  // Control messages after the wake-up, each with what it does when taken.
  struct SessionRow {
    int code;
    Wire message;
    uint8_t level;
    std::function<bool(const std::vector<Wire>&)> taken;
  };
  auto repliedWith = [](uint8_t code) {
    return [code](const std::vector<Wire>& r) { return r.size() == 1 && !r[0].empty() && r[0][0] == code; };
  };
  const std::vector<SessionRow> messages = {
      {4, Cat({4}, packet_helpers::Le32(3)), 1, [this](const std::vector<Wire>&) { return receiver_->ResendRequested; }},
      {8, {8, 0xDE, 0x07, 5, 0, 1, 0, 19, 0, 14, 0, 30, 0, 15, 0, 0, 0}, 2,
       [this](const std::vector<Wire>&) { return clocks_ == 1; }},
      {15, Cat({15}, packet_helpers::Le32(2)), 1, [this](const std::vector<Wire>&) { return receiver_->PacketCount == 2; }},
      {24, {24}, 1, repliedWith(25)},
      {25, {25, 0}, 1, [this](const std::vector<Wire>&) { return receiver_->InternetAck == 0; }},
      {26, {26, 1}, 1, [this](const std::vector<Wire>&) { return receiver_->NeedSeqAck == 1; }},
      {27, {27}, 1, repliedWith(28)},
      {31, {31}, 1, repliedWith(32)},
      {33, {33}, 1, repliedWith(34)},
  };
  // Files by their kind.
  struct FileRow {
    std::string name;
    uint8_t level;
  };
  const std::vector<FileRow> files = {{"A.S8B", 1}, {"B.PTN", 1}, {"C.ANI", 1}, {"D.SEQ", 1}, {"UPDATESIGN.TAR", 2}};

  for (const Session& session : kSessions) {
    SCOPED_TRACE(session.name);
    Open(session);
    std::string reason;
    for (const CommandRow& row : commands) {
      const bool allowed = row.level <= session.level;
      Transfer(FileRecord("Control.cmd", row.record));
      EXPECT_EQ(Refused(reason), !allowed) << "command " << row.code;
      EXPECT_EQ(Exists(program_ + "control.tmp"), allowed) << "command " << row.code;
      if (!allowed) {
        const int shown = row.code < 0 ? 12 : row.code;
        EXPECT_EQ(reason, "[sign] Command " + std::to_string(shown) + " of Control.cmd needs full access...");
      }
      Manager().FileList().Upkeep("", "");
      ::unlink((program_ + "control.cmd").c_str());
      ::unlink((program_ + "control.cmd.data").c_str());
    }
    for (const RequestRow& row : requests) {
      const bool allowed = row.level <= session.level;
      Touch(Message("K.S8B"), "keep");
      Transfer(row.packet);
      EXPECT_EQ(Refused(reason), !allowed) << "request " << row.code;
      if (!allowed) {
        EXPECT_EQ(reason, "[sign] Request " + std::to_string(row.code) + " needs full access...");
      }
      if (row.code == 37) {
        EXPECT_EQ(Exists(Message("K.S8B")), !allowed);
      }
    }
    for (const SessionRow& row : messages) {
      clocks_ = 0;
      receiver_->ResendRequested = 0;
      Feed(Frame(-2, row.message));
      EXPECT_EQ(row.taken(Replies()), row.level <= session.level) << "control message " << row.code;
    }
    for (const FileRow& row : files) {
      const bool allowed = row.level <= session.level;
      Transfer(FileRecord(row.name, "data"));
      EXPECT_EQ(Refused(reason), !allowed) << row.name;
      if (!allowed) {
        EXPECT_EQ(reason, "[sign] " + row.name + " needs full access...");
      }
    }
    EXPECT_EQ(Exists(Message("UpdateSign.tar")), session.level == 2);
    ::unlink(Message("UpdateSign.tar").c_str());
  }
}

}  // namespace
