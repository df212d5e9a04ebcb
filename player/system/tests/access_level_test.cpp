// Who may do what to the sign: every command-file code, every request of
// the command mode, the control messages and the files that need a level,
// sent by a client with no password on a sign without passwords, with the
// limited password and with the full one. The sign itself lets through
// what the level allows and refuses the rest with three replies 23 and the
// reason.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/content/password_hash.h"
#include "player/foundation/clocks.h"
#include "player/system/access_levels.h"
#include "player/system/link_service.h"
#include "player/system/player_state.h"
#include "player/system/received_stream.h"
#include "player/system/tests/access_walk.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/tests/pseudo_terminal.h"
#include "player/system/tests/schedule_fixture.h"
#include "player/system/tests/session_fields.h"
#include "player/system/tests/signplayer_process.h"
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

// The fields of the session structs (numbered from 1, in declaration
// order) that a full session holds at their start value once it has sent
// its packets and its answer is under way, with the reason.
const std::map<size_t, const char*> kLinkFieldsAtStart = {
    {2, "AwaitingPassword: the password was taken"},
    {9, "AckOwed: the answer owed to a data packet is sent once the stream has handled it"},
    {10, "AckOwedNumber: as AckOwed"},
};
const std::map<size_t, const char*> kStreamFieldsAtStart = {
    {3, "Header: the bytes of a header are let go once it is whole"},
    {8, "Written: the first bytes of a file wait in Staging"},
};

class AccessLevelTest : public ScheduleFixture {
 protected:
  // A session over `link` (the fixture's silent port when null).
  void Open(const Session& s, ELinkPort* link = nullptr) {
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
    receiver_ = std::make_unique<EDataTransfer>(std::move(c), link ? *link : static_cast<ELinkPort&>(port_));
    stream_ = std::make_unique<EReceivedStream>(*receiver_, settings_, &Manager());
    receiver_->AttachStream(*stream_);
    Feed(Frame(-2, {6, 0, 0}));
    if (s.passwordsSet) Feed(Frame(-2, Cat({19}, Text32(s.password))));
    ASSERT_TRUE(receiver_->WakeUpAccepted()) << s.name;
    ASSERT_EQ(receiver_->Session().AccessLevel, s.level) << s.name;
    port_.sent.clear();
  }
  void Feed(const Wire& bytes) { receiver_->ParseBytes(bytes.data(), bytes.size()); }
  // A wake-up on the open link, with the password the sign asks for.
  void WakeUp(const std::string& password) {
    Feed(Cat(Frame(-2, {6, 0, 0}), Frame(-2, Cat({19}, Text32(password)))));
    port_.sent.clear();
  }
  // The data of the sign's answer packet that starts with `code` (packet 0),
  // or nothing.
  Wire Answer(uint8_t code) {
    Wire out;
    for (const auto& p : Packets(port_.sent))
      if (p.first == 0 && !p.second.empty() && p.second[0] == code) out = p.second;
    port_.sent.clear();
    return out;
  }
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
  // The fields of the session's structs (the receiver's and the stream's)
  // that are not at their start value, each struct's fields found from the
  // struct itself: empty when the session starts afresh.
  // `start` is the receiver's start value (a fresh struct when not given).
  std::string FieldsLeft(const LinkSession& start = LinkSession{}) {
    std::string out;
    for (size_t i : session_fields::FieldsNotFresh(receiver_->Session(), start))
      out += " link session field " + std::to_string(i);
    for (size_t i : session_fields::FieldsNotFresh(stream_->Session())) out += " stream session field " + std::to_string(i);
    return out;
  }
  // The fields of the session's structs that a full session's Dirty left
  // at their start value, each struct's fields found from the struct
  // itself, but for those a full session that has sent its packets holds
  // at their start value (below): a field added later to either struct is
  // walked, and must be set by Dirty, without anyone listing it.
  std::string FieldsNotSet() {
    std::string out;
    const std::vector<size_t> link = session_fields::FieldsNotFresh(receiver_->Session());
    for (size_t i = 1; i <= session_fields::FieldCount<LinkSession>(); ++i)
      if (std::find(link.begin(), link.end(), i) == link.end() && !kLinkFieldsAtStart.count(i))
        out += " link session field " + std::to_string(i);
    const std::vector<size_t> stream = session_fields::FieldsNotFresh(stream_->Session());
    for (size_t i = 1; i <= session_fields::FieldCount<StreamSession>(); ++i)
      if (std::find(stream.begin(), stream.end(), i) == stream.end() && !kStreamFieldsAtStart.count(i))
        out += " stream session field " + std::to_string(i);
    return out;
  }
  // What a session holds outside its two structs, and whether it is at its
  // start value.
  struct Field {
    const char* name;
    std::function<bool()> fresh;
  };
  std::vector<Field> Fields() {
    return {
      {"its temporary file",
       [this] {
         DIR* dir = opendir((program_ + "Movie").c_str());
         bool none = true;
         while (dirent* e = dir ? readdir(dir) : nullptr) none = none && std::string(e->d_name).rfind("temp", 0) != 0;
         if (dir) closedir(dir);
         return none;
       }},
      {"live view", [this] { return stream_->LiveViewState() == 0; }},
    };
  }
  // Sets every per-session field of a full session.
  void Dirty() {
    // A stored file opened for the PC (and read), a folder listing in the
    // answer buffer, the live view, the end of an answer, the PC's options
    // and counts, a reply, and a message half received.
    Touch(Message("SECRET.S8B"), "TOP-SECRET-CONTENT");
    Transfer(Bytes().U8(34).I16(16).Raw("Movie/SECRET.S8B").str());
    Transfer(Bytes().U8(35).I32(0).I16(10).str());
    Transfer("\x1D");
    Transfer("\x13");
    Transfer("\xFF");
    for (const Wire& m : {Wire{25, 0}, Wire{26, 1}, Cat({15}, packet_helpers::Le32(5)),
                          Cat({4}, packet_helpers::Le32(3)), Cat({251}, packet_helpers::Le32(7))})
      Feed(Frame(-2, m));
    Feed(Frame(0, Bytes().U8(1).Str8("NEWS.S8B").I32(7).U8(2).I32(100).Raw("0123456789").vec()));
    receiver_->Session().AnswerAbort = 1;
    receiver_->Session().AnswerStop = 1;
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

// Every code of a command file, every request of the command mode and
// every control message (0 to 255 each), at each level, against the link:
// the levels expected are the walk's own copy (access_walk.h), and the
// sign's tables say the same for every code.
TEST_F(AccessLevelTest, EveryCommandAndRequestAtEveryLevel) {
  using access_walk::kNeverTaken;
  for (int code = 0; code < 256; ++code) {
    const uint8_t c = static_cast<uint8_t>(code);
    EXPECT_EQ(ControlCodeAccessLevel(c), access_walk::ExpectedCommandLevel(code)) << "command " << code;
    EXPECT_EQ(RequestAccessLevel(c), access_walk::ExpectedRequestLevel(code)) << "request " << code;
    EXPECT_EQ(SessionMessageAccessLevel(c), access_walk::ExpectedSessionMessageLevel(code)) << "control message " << code;
  }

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
      {4, Cat({4}, packet_helpers::Le32(3)), 1, [this](const std::vector<Wire>&) { return receiver_->Session().ResendRequested; }},
      {8, {8, 0xDE, 0x07, 5, 0, 1, 0, 19, 0, 14, 0, 30, 0, 15, 0, 0, 0}, 2,
       [this](const std::vector<Wire>&) { return clocks_ == 1; }},
      {15, Cat({15}, packet_helpers::Le32(2)), 1, [this](const std::vector<Wire>&) { return receiver_->Session().PacketCount == 2; }},
      {24, {24}, 1, repliedWith(25)},
      {25, {25, 0}, 1, [this](const std::vector<Wire>&) { return receiver_->Session().InternetAck == 0; }},
      {26, {26, 1}, 1, [this](const std::vector<Wire>&) { return receiver_->Session().NeedSeqAck == 1; }},
      {27, {27}, 1, repliedWith(28)},
      {31, {31}, 1, repliedWith(32)},
      {33, {33}, 1, repliedWith(34)},
      {251, Cat({251}, packet_helpers::Le32(7)), 1,
       [this](const std::vector<Wire>&) { return receiver_->Session().ReplyCode == 251 && receiver_->Session().AckedNumber == 7; }},
      {254, {254}, 1, [this](const std::vector<Wire>&) { return receiver_->Session().ReplyCode == 254; }},
  };
  // A file of each kind the sign keeps (its own table of them), with the
  // level it needs: the firmware package needs full access. A command file
  // holds one record a limited session may send (the status).
  struct FileRow {
    std::string name;
    uint8_t level;
    std::string data;
  };
  std::vector<FileRow> files;
  for (const ReceivedKind& kind : ReceivedFileKinds()) {
    const std::string name = kind.Name ? kind.Name : "A" + (kind.Ext ? std::string(kind.Ext) : MessageExtForRows(settings_.Rows));
    files.push_back({name, name == "UPDATESIGN.TAR" ? kFullAccess : kLimitedAccess,
                     kind.Place == ReceivedPlace::kCommandFile ? std::string("\x0D") : std::string("data")});
  }
  ASSERT_GE(files.size(), 5u);

  for (const Session& session : kSessions) {
    SCOPED_TRACE(session.name);
    Open(session);
    std::string reason;
    for (int code = 0; code < 256; ++code) {
      const bool allowed = access_walk::ExpectedCommandLevel(code) <= session.level;
      for (const bool trailing : {false, true}) {
        if (trailing && (!allowed || access_walk::Stops(code))) continue;
        const std::string file =
            access_walk::Record(code) + (trailing ? std::string(1, static_cast<char>(kNeverTaken)) : "");
        Transfer(access_walk::FileRecord("Control.cmd", file));
        const bool taken = allowed && !trailing;
        EXPECT_EQ(Refused(reason), !taken) << "command " << code << (trailing ? " and 14" : "");
        EXPECT_EQ(Exists(program_ + "control.tmp"), taken) << "command " << code;
        if (!taken) {
          EXPECT_EQ(reason, access_walk::CommandReason(access_walk::RefusedCode(code, trailing))) << "command " << code;
        }
        Manager().FileList().Upkeep("", "");
        ::unlink((program_ + "control.cmd").c_str());
        ::unlink((program_ + "control.cmd.data").c_str());
      }
    }
    // Code 1 opens a file record, never a request.
    for (int code = 0; code < 256; ++code) {
      if (code == 1) continue;
      const bool allowed = access_walk::ExpectedRequestLevel(code) <= session.level;
      Touch(Message("K.S8B"), "keep");
      Transfer(access_walk::Request(code));
      EXPECT_EQ(Refused(reason), !allowed) << "request " << code;
      if (!allowed) {
        EXPECT_EQ(reason, access_walk::RequestReason(code));
      }
      if (code == 37) {
        EXPECT_EQ(Exists(Message("K.S8B")), !allowed);
      }
    }
    // Every control message but the wake-ups (a new session); one without
    // a row of its own does nothing, at any level, and the session goes on
    // at its level.
    for (int code = 0; code < 256; ++code) {
      if (code == 6 || code == 7) continue;
      clocks_ = 0;
      receiver_->Session().ResendRequested = 0;
      receiver_->Session().ReplyCode = 0;
      receiver_->Session().AckedNumber = 0;
      const auto row = std::find_if(messages.begin(), messages.end(), [code](const SessionRow& r) { return r.code == code; });
      const bool allowed = access_walk::ExpectedSessionMessageLevel(code) <= session.level;
      if (code == 19) {
        // The password again: the level it gives.
        Feed(Frame(-2, Cat({19}, Text32(session.password))));
        const std::vector<Wire> replies = Replies();
        EXPECT_TRUE(!replies.empty() && replies[0] == (Wire{22, session.level})) << "control message 19";
      } else if (row != messages.end()) {
        EXPECT_EQ(row->level, access_walk::ExpectedSessionMessageLevel(code));
        Feed(Frame(-2, row->message));
        EXPECT_EQ(row->taken(Replies()), allowed) << "control message " << code;
      } else {
        EXPECT_FALSE(allowed) << "control message " << code << " has no row";
        Feed(Frame(-2, Cat({static_cast<uint8_t>(code)}, packet_helpers::Le32(7))));
        EXPECT_TRUE(Replies().empty()) << "control message " << code;
        EXPECT_EQ(clocks_, 0) << "control message " << code;
        EXPECT_EQ(receiver_->Session().ReplyCode, 0) << "control message " << code;
      }
      EXPECT_TRUE(receiver_->WakeUpAccepted()) << "control message " << code;
      EXPECT_EQ(receiver_->Session().AccessLevel, session.level) << "control message " << code;
    }
    for (const FileRow& row : files) {
      const bool allowed = row.level <= session.level;
      Transfer(access_walk::FileRecord(row.name, row.data));
      EXPECT_EQ(Refused(reason), !allowed) << row.name;
      if (!allowed) {
        EXPECT_EQ(reason, "[sign] " + row.name + " needs full access...");
      }
    }
    EXPECT_EQ(Exists(Message("UpdateSign.tar")), session.level == 2);
    ::unlink(Message("UpdateSign.tar").c_str());
    ::unlink((program_ + "control.tmp").c_str());
  }
}

// One end for every session: whatever a full session set (a file opened
// for the PC, the answer buffer, the live view, a file half received, the
// PC's options and counts, its replies) is back at its start however the
// session ended, and a limited session after it reads nothing of it.
TEST_F(AccessLevelTest, EverySessionFieldStartsAfreshAfterAnySessionEnd) {
  struct End {
    const char* name;
    std::function<void()> end;
    // The new session's start: a wake-up on a sign with passwords waits
    // for the password.
    bool awaitingPassword = false;
  };
  const std::vector<End> ends = {
      {"a new client, the idle time-out or a change of medium", [this] { receiver_->StartAfresh(); }},
      {"the wake-up cleared", [this] { receiver_->ClearWakeUp(); }},
      {"a new wake-up on the same line", [this] { Feed(Frame(-2, {6, 0, 0})); }, true},
      {"a wrong password (an error)", [this] { Feed(Frame(-2, Cat({19}, Text32("wrong words")))); }},
      {"a message of another sign's size refused (an error)",
       [this] { Feed(Frame(0, Bytes().U8(1).Str8("BIG.Z8Z").I32(0).U8(2).I32(4).Raw("data").U8(3).vec())); }},
  };
  const Session full = kSessions[2];
  ASSERT_EQ(full.level, 2);
  Open(full);
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    WakeUp("full words");
    ASSERT_EQ(receiver_->Session().AccessLevel, 2);
    Dirty();
    ASSERT_EQ(Answer(33).size(), 7u + 10u);
    for (const Field& f : Fields()) {
      ASSERT_FALSE(f.fresh()) << f.name << " was not set";
    }
    ASSERT_EQ(FieldsNotSet(), "") << "was not set";

    end.end();
    for (const Field& f : Fields()) EXPECT_TRUE(f.fresh()) << f.name;
    LinkSession start;
    start.AwaitingPassword = end.awaitingPassword;
    EXPECT_EQ(FieldsLeft(start), "");

    // The next client with the limited password reads nothing the full one
    // opened or listed.
    WakeUp("limited words");
    ASSERT_EQ(receiver_->Session().AccessLevel, 1);
    Transfer(Bytes().U8(35).I32(0).I16(10).str());
    EXPECT_EQ(Answer(33), (Wire{33, 0, 0, 0, 0, 0, 0}));
    Transfer("\x1B");
    EXPECT_EQ(Answer(30), (Wire{30, 0, 0, 0, 0}));
    Transfer(Bytes().U8(28).I32(0).I16(100).str());
    EXPECT_EQ(Answer(31), (Wire{31, 0, 0, 0, 0, 0, 0}));
  }
}


// A link on the loopback and the serial data port `device`, on the clock
// `now`, without a sensor port, debug port or console.
LinkConfig LinkOn(const std::string& device, const std::atomic<uint32_t>& now) {
  LinkConfig config;
  config.DataPortDevice = device;
  config.DebugPortDevice = "/nonexistent/debug";
  config.SensorPortDevice = "/nonexistent/sensor";
  config.TcpPort = 0;
  config.BindAddress = "127.0.0.1";
  config.ConsoleFd = -1;
  config.SelectTimeoutMs = 20;
  config.ModemCharDelayMs = 0;
  config.ModemPauseMs = 0;
  config.NowMs = [&now] { return now.load(); };
  return config;
}

// Every end of a link ends the session it carried, whatever the medium: a
// hang-up on the serial data port, that port opened again, the console's
// switch to the debug port, a hang-up there, the TCP client's close, and
// the idle time-out on either medium. After each, every field a full
// session set is back at its start value, so the next client (on the same
// line, without a wake-up) has nothing of it.
TEST_F(AccessLevelTest, EverySessionFieldStartsAfreshAfterEveryEndOfALink) {
  const std::string device = program_ + "data-port";
  std::atomic<uint32_t> now{1000};
  LinkConfig config = LinkOn(device, now);
  SensorReadings sensors;
  const Session full = kSessions[2];
  const Wire wakeUp = Cat(Frame(-2, {6, 0, 0}), Frame(-2, Cat({19}, Text32(full.password))));

  struct Lines {
    std::unique_ptr<Pty> data = std::make_unique<Pty>();
    std::unique_ptr<Pty> debug = std::make_unique<Pty>();
    int tcp = -1;
  };
  struct End {
    const char* name;
    bool tcp;  // the session is a TCP client's (else the data port's)
    std::function<void(ELinkService&, Lines&)> end;
  };
  const auto stepUntil = [](ELinkService& link, const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) link.CommunicationStep();
    return done();
  };
  const auto hangUp = [&](ELinkService& link, std::unique_ptr<Pty>& line) {
    line.reset();
    ASSERT_TRUE(stepUntil(link, [&] { return link.DataPort() == nullptr; }));
  };
  const std::vector<End> ends = {
      {"a hang-up on the data port", false, [&](ELinkService& link, Lines& l) { hangUp(link, l.data); }},
      {"the data port opened again", false,
       [&](ELinkService& link, Lines& l) {
         // What the hang-up left is ended; a session set up meanwhile (on
         // the receiver itself) must end when the line is back.
         hangUp(link, l.data);
         Feed(wakeUp);
         Dirty();
         ASSERT_EQ(receiver_->Session().AccessLevel, 2);
         l.data = std::make_unique<Pty>();
         ::unlink(device.c_str());
         ASSERT_EQ(symlink(l.data->path.c_str(), device.c_str()), 0);
         now += config.RetryMs;
         ASSERT_TRUE(stepUntil(link, [&] { return link.DataPort() != nullptr; }));
       }},
      {"the switch to the debug port", false,
       [&](ELinkService& link, Lines&) {
         link.SetConsoleDebugMode();
         ASSERT_TRUE(stepUntil(link, [&] { return link.DataPort() && link.DataPort()->Index() == 0; }));
       }},
      {"a hang-up on the debug port", false,
       [&](ELinkService& link, Lines& l) {
         link.SetConsoleDebugMode();
         ASSERT_TRUE(stepUntil(link, [&] { return link.DataPort() && link.DataPort()->Index() == 0; }));
         l.debug->Send(wakeUp);
         ASSERT_TRUE(stepUntil(link, [&] { return receiver_->Session().AccessLevel == 2; }));
         Dirty();
         hangUp(link, l.debug);
       }},
      {"the idle time-out on the data port", false,
       [&](ELinkService& link, Lines&) {
         now += config.IdleTimeoutMs + 1;
         link.CommunicationStep();
       }},
      {"the TCP client's close", true,
       [&](ELinkService& link, Lines& l) {
         close(l.tcp);
         l.tcp = -1;
         ASSERT_TRUE(stepUntil(link, [&] { return link.ClientSocket() == -1; }));
       }},
      {"the idle time-out of a TCP client", true,
       [&](ELinkService& link, Lines&) {
         now += config.IdleTimeoutMs + 1;
         link.CommunicationStep();
         EXPECT_EQ(link.ClientSocket(), -1);
       }},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    // The live view counts its 31 seconds from its start on the process's
    // clock: the link's clock stands a second after that start.
    now = GetElapsedMs() + 1000;
    Lines lines;
    ::unlink(device.c_str());
    ASSERT_EQ(symlink(lines.data->path.c_str(), device.c_str()), 0);
    LinkConfig c = config;
    c.DebugPortDevice = lines.debug->path;
    ELinkService link(c, sensors);
    // The receiver over the link; the session Open makes is ended, and the
    // client wakes the sign with the full password on its medium, then sets
    // every field.
    Open(full, &link);
    link.SetReceiver(*receiver_);
    receiver_->ClearWakeUp();
    link.CommunicationStep();  // opening
    if (end.tcp) {
      lines.tcp = signplayer_test::ConnectLoopback(link.BoundPort());
      ASSERT_TRUE(stepUntil(link, [&] { return link.ClientSocket() >= 0; }));
      ASSERT_EQ(send(lines.tcp, wakeUp.data(), wakeUp.size(), MSG_NOSIGNAL), static_cast<ssize_t>(wakeUp.size()));
    } else {
      lines.data->Send(wakeUp);
    }
    ASSERT_TRUE(stepUntil(link, [&] { return receiver_->Session().AccessLevel == 2; }));
    ASSERT_EQ(link.TcpSession(), end.tcp);
    Dirty();
    link.CommunicationStep();  // the frames count as the client's activity
    for (const Field& f : Fields()) {
      EXPECT_FALSE(f.fresh()) << f.name << " was not set";
    }
    EXPECT_EQ(FieldsNotSet(), "") << "was not set";

    end.end(link, lines);
    for (const Field& f : Fields()) EXPECT_TRUE(f.fresh()) << f.name;
    EXPECT_EQ(FieldsLeft(), "");
    if (lines.tcp >= 0) close(lines.tcp);
    stream_.reset();
    receiver_.reset();
  }
  ::unlink(device.c_str());
}

// A serial client that never wakes the sign is dropped 15 seconds after its
// first bytes, however it trickles them in, as a TCP client is.
TEST_F(AccessLevelTest, ASerialClientThatNeverWakesTheSignIsDropped) {
  Pty data;
  std::atomic<uint32_t> now{1000};
  LinkConfig config = LinkOn(data.path, now);
  SensorReadings sensors;
  ELinkService link(config, sensors);
  Open(kSessions[0], &link);
  link.SetReceiver(*receiver_);
  testing::internal::CaptureStdout();
  link.CommunicationStep();  // opening
  receiver_->ClearWakeUp();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) now += 5000;
    data.Send(std::string(1, 0x06));
    for (int k = 0; k < 20 && !link.LinkConnected(); ++k) link.CommunicationStep();
    link.CommunicationStep();
    EXPECT_TRUE(link.LinkConnected()) << i;
  }
  now += 1;
  link.CommunicationStep();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(link.LinkConnected());
  EXPECT_TRUE(signplayer_test::Contains(log, "No wake-up in 15 seconds, disconnected\n")) << log;
}

}  // namespace
