// The player's readers of wire data and files fed damaged input: cut,
// flipped, with broken length and count fields and in random splits. Each
// must return (or raise one of the player's own exceptions), stay inside its
// buffers and keep working on valid input afterwards. The sanitizer build
// turns any read or write outside a buffer into a failure.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "player/content/password_hash.h"
#include "player/foundation/streams.h"
#include "player/foundation/tests/damaged_bytes.h"
#include "player/hardware/eeprom.h"
#include "player/system/control_commands.h"
#include "player/system/ini_file.h"
#include "player/system/link_control.h"
#include "player/system/play_lists.h"
#include "player/system/received_stream.h"
#include "player/system/schedule_state.h"
#include "player/system/sensor_parser.h"
#include "player/system/sign_settings.h"
#include "player/system/system_commands.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/tests/schedule_fixture.h"

namespace {

using damaged_bytes::ForEachDamaged;
using damaged_bytes::Survives;
using damaged_bytes::RandomSplits;
using packet_helpers::Cat;
using packet_helpers::Frame;
using packet_helpers::Le32;
using Wire = std::vector<uint8_t>;

// The range copy keeps embedded zero bytes, which a C-string conversion would cut off.
Wire FromString(const std::string& s) { return Wire(s.begin(), s.end()); }
std::string ToString(const Wire& w) { return std::string(w.begin(), w.end()); }

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before any reader opens it.
void WriteFile(const std::string& path, const Wire& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<std::streamsize>(bytes.size()));
}

// If the file cannot be opened, the stream has already failed, so the result is an empty Wire
// rather than an error.
Wire ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Wire((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- transfer receiver -----------------------------------------------------------

class RecordingPort : public ELinkPort {
 public:
  explicit RecordingPort(bool tcp) : tcp_(tcp) {}
  void Send(const uint8_t* data, size_t n) override { sent.insert(sent.end(), data, data + n); }
  bool IsTcp() const override { return tcp_; }
  // Always reports no input, so the receiver sees only the bytes that the tests push through
  // ParseBytes.
  long ReadInput(uint8_t*, size_t, int) override { return 0; }
  // Everything the receiver sent, in order; ExpectRecovers compares its size before and after a
  // wake-up to tell whether an answer came.
  Wire sent;

 private:
  bool tcp_;
};

struct ReceiverCase {
  const char* Name;
  bool Tcp;
  bool Password;
  // Random cases of the whole session (checking a password is slow).
  size_t RandomCases;
};

class DamagedReceiverTest : public ::testing::TestWithParam<ReceiverCase> {
 protected:
  // Every clock callback reads now_, and Pause advances now_ instead of sleeping, so the
  // receiver's timeouts pass instantly in test time.
  void SetUp() override {
    TransferReceiverConfig c;
    c.ProgramFolder = (folder_.Path() + "/").c_str();
    c.ElapsedMs = [this] { return now_; };
    c.FrameClockMs = [this] { return static_cast<int32_t>(now_); };
    c.SoftId = [] { return uint16_t{257}; };
    c.HardwareId = [] { return uint8_t{5}; };
    c.HardIdWindowStart = [] { return 0u; };
    c.SignType = [] { return 1u; };
    c.SetClock = [this](const SystemTimeRecord&) { ++clocks_; };
    c.Pause = [this](uint32_t ms) { now_ += ms; };
    // Only the password case sets a hash; the other cases leave it unset, so their wake-up is
    // accepted at once.
    if (GetParam().Password) c.FullPasswordHash = MakePasswordHash("secret");
    port_ = std::make_unique<RecordingPort>(GetParam().Tcp);
    // port_ is declared before receiver_, so the receiver, which holds a reference to the port, is
    // destroyed first.
    receiver_ = std::make_unique<EDataTransfer>(std::move(c), *port_);
    receiver_->AttachStream(stream_);
  }

  // Feeds the bytes in random chunks.
  void Feed(const Wire& bytes) {
    // at moves forward by each chunk size, so every chunk starts where the previous one ended.
    size_t at = 0;
    for (size_t n : RandomSplits(bytes.size(), rng_)) {
      // Survives reports whether the call returned or raised one of the player's own exceptions;
      // the ASSERT stops Feed at the first chunk that did neither.
      ASSERT_TRUE(Survives([&] { receiver_->ParseBytes(bytes.data() + at, n); }));
      at += n;
    }
  }

  // After damage the receiver must take a fresh wake-up: on the serial line
  // after a pause, on TCP after the longest packet's worth of bytes.
  void ExpectRecovers() {
    // 65540 filler bytes is more than the longest packet, so any half-read frame is pushed out;
    // the serial line instead sees 1000 ms go by on the test clock.
    if (GetParam().Tcp) {
      Wire flush(65540, 0x55);
      receiver_->ParseBytes(flush.data(), flush.size());
    } else {
      now_ += 1000;
    }
    // Drops any session that the damaged input left open, so the wake-up below starts from
    // nothing.
    receiver_->ClearWakeUp();
    size_t before = port_->sent.size();
    Wire wake = Frame(EDataTransfer::kControlPacket, {link_control::kWakeUpAnswer, 0x01, 0x01});
    receiver_->ParseBytes(wake.data(), wake.size());
    ASSERT_GT(port_->sent.size(), before) << "no answer to a valid wake-up";
    // With a password set, a valid wake-up only moves the receiver to wait for the password;
    // without one, it is accepted.
    if (GetParam().Password) EXPECT_TRUE(receiver_->AwaitingPassword());
    else EXPECT_EQ(receiver_->WakeUpAccepted(), 1);
    // Clearing the record keeps it from growing across the many recovery rounds.
    port_->sent.clear();
  }

  // A whole session: wake-up, password, every control message, a transfer.
  static std::vector<Wire> SessionFrames() {
    const int32_t c = EDataTransfer::kControlPacket;
    std::vector<Wire> f;
    f.push_back(Frame(c, {link_control::kWakeUpAnswer, 0x01, 0x01}));
    // The password message: its code, a 32-bit length of 6, then the same text whose hash SetUp
    // installs.
    f.push_back(Frame(c, Cat(Cat({link_control::kPassword}, Le32(6)), FromString("secret"))));
    f.push_back(Frame(c, Cat({link_control::kPacketCount}, Le32(2))));
    f.push_back(Frame(c, {link_control::kNeedSeqAck, 1}));
    f.push_back(Frame(c, {link_control::kInternetAck, 1}));
    Wire clock{link_control::kSetClock};
    // Eight 16-bit fields, each written low byte first.
    for (uint16_t v : {2024, 3, 3, 6, 12, 0, 0, 0}) clock.insert(clock.end(), {uint8_t(v), uint8_t(v >> 8)});
    f.push_back(Frame(c, clock));
    f.push_back(Frame(c, {link_control::kSignInfo}));
    f.push_back(Frame(c, {link_control::kOnOffList}));
    f.push_back(Frame(c, {link_control::kRebootList}));
    f.push_back(Frame(c, {link_control::kLimiter}));
    f.push_back(Frame(c, Cat({link_control::kResend}, Le32(0))));
    f.push_back(Frame(c, Cat({link_control::kPacketAck}, Le32(0))));
    f.push_back(Frame(c, {link_control::kOk}));
    // Data packets 0 and 1 carry the transfer itself, and the end packet closes it, so damage can
    // also fall on the data path.
    f.push_back(Frame(0, FromString("\x01\x05" "A.LOG" "\x00\x00\x00\x00\x02\x03\x00\x00\x00" "abc\x03")));
    f.push_back(Frame(1, FromString("second packet")));
    f.push_back(Frame(EDataTransfer::kEndPacket, {}));
    return f;
  }

  TestFolder folder_;
  uint32_t now_ = 5000;
  int clocks_ = 0;
  packet_helpers::RecordingStream stream_;
  std::unique_ptr<RecordingPort> port_;
  std::unique_ptr<EDataTransfer> receiver_;
  std::mt19937 rng_{20240306};
};

TEST_P(DamagedReceiverTest, SurvivesDamagedFramesAndPayloads) {
  std::vector<Wire> frames = SessionFrames();
  Wire session;
  // Every frame is joined into one stream, so damage can cross frame edges.
  for (const Wire& f : frames) session = Cat(session, f);

  // The wire stream itself damaged (framing, lengths, CRCs) and split.
  ForEachDamaged(session, 1, GetParam().Password ? 8 : 60, GetParam().RandomCases, [&](const Wire& damaged) {
    Feed(damaged);
    ExpectRecovers();
  });

  // Every control message with its payload cut or wrong, in a frame with a
  // good CRC, after a wake-up (so the message is handled, not dropped).
  const std::vector<uint8_t> codes = {link_control::kResend,     link_control::kWakeUpAnswer,
                                      link_control::kWakeUpQuiet, link_control::kSetClock,
                                      link_control::kPacketCount, link_control::kPassword,
                                      link_control::kSignInfo,   link_control::kInternetAck,
                                      link_control::kNeedSeqAck, link_control::kOnOffList,
                                      link_control::kRebootList, link_control::kLimiter,
                                      link_control::kPacketAck,  link_control::kOk,
                                      0,                          255};
  for (uint8_t code : codes) {
    // Lengths 0 to 20 give each code an empty payload and every short one, filled with random
    // bytes.
    for (size_t length = 0; length <= 20; ++length) {
      Wire payload{code};
      for (size_t k = 0; k < length; ++k) payload.push_back(static_cast<uint8_t>(rng_()));
      // Recovering first means each damaged message reaches a freshly woken receiver; the final
      // ExpectRecovers then checks the state the last message left.
      ExpectRecovers();
      Feed(Frame(EDataTransfer::kControlPacket, payload));
    }
  }
  for (const Wire& frame : frames) {
    // The payload lies between a 14-byte head and the 2 trailing bytes that Frame adds, so
    // Frame(number, damaged) rebuilds a frame with the same number around the damaged payload.
    Wire payload(frame.begin() + 14, frame.end() - 2);
    // The packet number is read low byte first from bytes 10 to 13; the top byte is widened to
    // uint32_t first, because shifting a byte of 128 or more by 24 in an int would overflow it.
    int32_t number = static_cast<int32_t>(frame[10] | frame[11] << 8 | frame[12] << 16 |
                                          static_cast<uint32_t>(frame[13]) << 24);
    ForEachDamaged(payload, 2, 16, 20, [&](const Wire& damaged) {
      ExpectRecovers();
      Feed(Frame(number, damaged));
    });
  }
  ExpectRecovers();
}

// Two cases without a password run 300 random sessions each, and the password case runs 20; the
// Name field becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Links, DamagedReceiverTest,
                         ::testing::Values(ReceiverCase{"Serial", false, false, 300}, ReceiverCase{"Tcp", true, false, 300},
                                           ReceiverCase{"SerialWithPassword", false, true, 20}),
                         [](const ::testing::TestParamInfo<ReceiverCase>& info) { return info.param.Name; });

// ---- received data stream ----------------------------------------------------------

class QuietPeer : public EStreamPeer {
 public:
  void AbortTransfer() override {}
  void SendErrorMessage(const std::string&, const std::string&) override {}
  void ClearWakeUp() override {}
  void SendAnswer(const std::vector<uint8_t>&) override {}
  void SendEndOfAnswer() override {}
  void SendAnswerFile(const std::vector<uint8_t>&) override {}
  void SetOutgoingNumber(int32_t) override {}
  void SetEndOfAnswer() override {}
  void SendControl(const std::vector<uint8_t>&) override {}
  // The stream is told it serves a TCP session at level 2, and every reply it makes is dropped.
  bool TcpSession() const override { return true; }
  uint8_t GrantedLevel() const override { return 2; }
};

class DamagedStreamTest : public ScheduleFixture {
 protected:
  // Record layout: byte 1, the name, a fixed 32-bit word, byte 2, the data length as a 32-bit
  // value, the data, then byte 3.
  static Bytes FileRecord(const std::string& name, const std::string& data) {
    Bytes b;
    b.U8(1).Str8(name).I32(0x12345678).U8(2).I32(static_cast<int32_t>(data.size())).Raw(data).U8(3);
    return b;
  }
  // One transfer: packet 0 begins it, the bytes arrive in random packets.
  void Transfer(EReceivedStream& stream, const Wire& bytes) {
    // Each transfer is begun anew, so a damaged transfer that ended halfway must not affect the
    // next one.
    stream.BeginTransfer();
    size_t at = 0;
    for (size_t n : RandomSplits(bytes.size(), rng_)) {
      ASSERT_TRUE(Survives([&] { stream.HandleDataPacket(bytes.data() + at, n); }));
      at += n;
    }
  }
  // A good file after the damage arrives whole.
  void ExpectRecovers(EReceivedStream& stream) {
    ::unlink(Message("OK.LOG").c_str());
    Transfer(stream, FileRecord("OK.LOG", "fine").vec());
    EXPECT_EQ(ToString(ReadFile(Message("OK.LOG"))), "fine");
  }

  QuietPeer peer_;
  std::mt19937 rng_{7};
};

TEST_F(DamagedStreamTest, SurvivesDamagedRecordsAndCommands) {
  // These files give the commands below something real to find, list or remove.
  mkdir((program_ + "Logs").c_str(), 0700);
  Touch(program_ + "Logs/03.LOG", "log text");
  Touch(Message("SHOW.S8B"), "message");
  EReceivedStream stream(peer_, settings_, &Manager());

  // A name with a drive and folders, then a message animation and a log, so damage can fall on
  // name handling and on record edges.
  Bytes files = FileRecord("C:\\MSG\\NOTE.TXT", std::string(40, 'n'));
  files.Raw(FileRecord("SPIN.ANI", "animation").str()).Raw(FileRecord("X.LOG", "log").str());
  ForEachDamaged(files.vec(), 3, 40, 200, [&](const Wire& damaged) {
    Transfer(stream, damaged);
    ExpectRecovers(stream);
  });

  // A one-byte size followed by a zero byte forms a 16-bit length written low byte first:
  // "Movie/SHOW.S8B" is 14 characters, so it becomes 0x0E 0x00 followed by the text.
  auto text16 = [](const std::string& s) { return Bytes().U8(static_cast<uint8_t>(s.size())).U8(0).Raw(s); };
  std::vector<Bytes> commands = {
      Bytes().U8(5),
      Bytes().U8(7).I32(3),
      Bytes().U8(9),
      Bytes().U8(11).Str8("SHOW.S8B"),
      Bytes().U8(27),
      Bytes().U8(28).I32(0).I16(100),
      Bytes().U8(29),
      Bytes().U8(34).Raw(text16("Movie/SHOW.S8B").str()),
      Bytes().U8(35).I32(2).I16(4),
      Bytes().U8(36),
      Bytes().U8(38),
      Bytes().U8(39),
      Bytes().U8(37).Raw(text16("Movie/GONE.S8B").str()),
      Bytes().U8(19),
      Bytes().U8(20),
      Bytes().U8(255),
  };
  for (const Bytes& command : commands) {
    ForEachDamaged(command.vec(), 4, 12, 20, [&](const Wire& damaged) {
      // Skipped because an empty packet carries no command code at all.
      if (damaged.empty()) return;
      stream.BeginTransfer();
      // Each damaged command arrives as a single packet of its own transfer.
      ASSERT_TRUE(Survives([&] { stream.HandleDataPacket(damaged.data(), damaged.size()); }));
    });
  }
  // After every damaged command, the stream must still take a good file whole.
  ExpectRecovers(stream);
}

// ---- control commands ---------------------------------------------------------------

class DamagedControlTest : public ScheduleFixture {
 protected:
  // Every hook is a stub: the network getters return fixed addresses, and System points at
  // system_, so nothing outside the test runs.
  ControlHooks Hooks() {
    ControlHooks h;
    h.SaveSettings = [] {};
    h.SetBrightness = [](int32_t v) { return v; };
    h.SetGlobalVariable = [](int32_t, const AnsiString&, const std::array<uint8_t, 8>&) {};
    h.SaveGlobalVariables = [] {};
    h.RebuildFont = [] {};
    h.RefreshSignInfo = [] {};
    h.SetClock = [](const SystemTimeRecord&) {};
    h.SetTimeZone = [](int32_t) {};
    h.LedDebugMode = [] {};
    h.GetEth0Address = [](std::string& ip, std::string& mask) {
      ip = "10.0.0.5";
      mask = "255.0.0.0";
      return 0;
    };
    h.GetDefaultGateway = [](std::string& g) { g = "10.0.0.1"; };
    h.System = &system_;
    h.Now = [this] { return now_; };
    return h;
  }
  // Player().Reset() after each run keeps player state changed by one damaged file from reaching
  // the next.
  void Run(const Wire& bytes) {
    WriteFile(program_ + "control.cmd", bytes);
    EControlProcessor p(Manager(), settings_, Hooks());
    ASSERT_TRUE(Survives([&] { p.ProcessControlFile(); }));
    Player().Reset();
  }

  class NoCommands : public ESystemCommands {
   public:
    NoCommands() : ESystemCommands(true) {}
    // Reports success for any command without running it.
    int Run(const std::vector<std::string>&, const std::string&) override { return 0; }
  } system_;
};

TEST_F(DamagedControlTest, SurvivesDamagedControlFiles) {
  Bytes zone;
  zone.I32(-60);
  // A 32-bit value followed by 168 zero bytes, placed whole after command 8 below.
  zone.Raw(std::string(168, '\0'));
  Bytes b;
  // Many command codes go into one file, so damage hits each command's fields and the boundaries
  // between commands.
  b.U8(2).U8(239);
  b.U8(1).Entry("A.S8B", 8, 0, 0, 18, 0, 0).U8(238).Entry("B.S8B", 0, 0, 0, 23, 59, 59);
  b.U8(236).Entry("C.S8B", 0, 0, 0, 12, 0, 0, 1, 70).U8(237).Entry("D.S8B", 0, 0, 0, 12, 0, 0, 3, 0x00100020);
  b.U8(3).I16(96).I16(2).I16(0).I16(0).U8(1);
  b.U8(5).Str32("A.S8B").I32(3);
  b.U8(6).Str32("C:\\X\\A.TMP").Str32("A.S8B");
  b.U8(8).U8(1).F64(0.5).U8(1).F64(45000.25).U8(1).Raw(zone.str());
  b.U8(245).I16(-3).U8(246).I32(0x10000).U8(250).Raw(std::string(12, '\x40')).U8(251).U8(80);
  b.U8(248).Str8("10.0.0.9").Str8("255.255.255.0").Str8("10.0.0.1").Str8("02:4C:19:00:00:02");
  b.U8(253).I16(3).Str32("value").Raw(std::string(8, '\x11')).U8(254).I16(300);
  b.U8(243).I32(2).Raw(std::string(14, '\x01')).U8(242).I32(1).Raw(std::string(4, '\x02'));
  b.U8(13).U8(252).U8(249).U8(4).U8(247).I32(96).I32(2).U8(12);
  ForEachDamaged(b.vec(), 5, 150, 400, [&](const Wire& damaged) { Run(damaged); });

  // The limiter is only taken from a file that holds exactly its block.
  Bytes limiter;
  // Damaged on its own, because mixed into the file above the limiter would never be taken.
  limiter.U8(241).U8(1).I32(90).I32(40).I16(18).I16(0).I16(0).I16(6).I16(0).I16(0).I32(2000);
  ForEachDamaged(limiter.vec(), 6, 30, 50, [&](const Wire& damaged) { Run(damaged); });
}

// ---- state files, schedule records and sequence files ------------------------------

class DamagedStateTest : public ScheduleFixture {};

TEST_F(DamagedStateTest, SurvivesDamagedStateAndSequenceFiles) {
  ScheduleState state;
  for (const char* name : {"A.S8B", "B.S8B"}) {
    auto e = std::make_unique<PlayListEntry>();
    e->Name = name;
    e->TriggerKind = 1;
    state.List1.push_back(std::move(e));
  }
  auto longEntry = std::make_unique<PlayListEntry>();
  // Its 300-character name is long enough to need the escaped length form.
  longEntry->Name = std::string(300, 'L').c_str();  // takes the escaped length
  state.List2.push_back(std::move(longEntry));
  state.List2.push_back(std::make_unique<PlayListEntry>());
  state.OnOff.resize(2);
  state.Reboot.resize(1);
  // The files are written by the real saver, so damage starts from bytes the loader accepts.
  ASSERT_TRUE(SaveScheduleState(program_, ScheduleGeometry{96, 2, 0}, state));
  const Wire state2 = ReadFile(program_ + kStateFileName);
  const Wire list2 = ReadFile(program_ + kList2FileName);

  struct FileCase {
    const char* Name;
    const Wire* Sample;
  };
  // The old state file name gets the same bytes as the state file, so its loading path is damaged
  // too.
  for (const FileCase& c : {FileCase{kStateFileName, &state2}, FileCase{kOldStateFileName, &state2},
                            FileCase{kList2FileName, &list2}}) {
    SCOPED_TRACE(c.Name);
    ForEachDamaged(*c.Sample, 8, 120, 300, [&](const Wire& damaged) {
      WriteFile(program_ + c.Name, damaged);
      ScheduleState loaded;
      ASSERT_TRUE(Survives([&] { LoadScheduleState(program_, loaded); }));
    });
    ::unlink((program_ + kOldStateFileName).c_str());
  }
  // The manager's own loader then reads whichever damaged files remain.
  ASSERT_TRUE(Survives([&] { Manager().LoadScheduleState(); }));

  // The records of the control messages and commands, read from a stream.
  Bytes records;
  // The records are joined in the order the four readers below take them, so damage early in the
  // stream shifts everything that the later readers see.
  records.I32(2).Raw(std::string(14, '\x05')).I32(1).Raw(std::string(4, '\x06'));
  records.U8(1).I32(90).I32(40).I16(18).I16(0).I16(0).I16(6).I16(0).I16(0).I32(2000);
  records.Entry("A.S8B", 1, 2, 3, 4, 5, 6, 2, 9);
  ForEachDamaged(records.vec(), 9, 80, 200, [&](const Wire& damaged) {
    TMemoryStream s;
    // Nothing is written for an empty form, and the stream is then rewound so the readers start at
    // byte 0.
    if (!damaged.empty()) s.WriteBuffer(damaged.data(), static_cast<int32_t>(damaged.size()));
    s.Position = 0;
    ASSERT_TRUE(Survives([&] {
      std::vector<OnOffRecord> onOff;
      std::vector<RebootRecord> reboot;
      BrightnessLimiter limiter;
      ReadOnOffList(s, onOff);
      ReadRebootList(s, reboot);
      ReadLimiterBlock(s, limiter);
      ReadScheduleEntryEx(s);
    }));
  });

  // Sequence files: one message name a line.
  Touch(Message("ONE.S8B"), "m");
  Touch(Message("TWO.S8B"), "m");
  EPlaySelection selection;
  selection.WorkingFolder = (program_ + "Movie/").c_str();
  selection.DefaultName = "__DEF__.S8B";
  // Mixes CRLF and LF line ends, an empty line, a name with no file and a 300-character line.
  Wire sequence = FromString("ONE.S8B\r\nMISSING.S8B\n\nTWO.S8B\r\n" + std::string(300, 'x') + "\n");
  ForEachDamaged(sequence, 10, 60, 200, [&](const Wire& damaged) {
    WriteFile(Message("LIST.SEQ"), damaged);
    // Each file is read three times, so repeated reads of the same name go through whatever the
    // selection kept from the previous read.
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(Survives([&] { selection.ReadSequenceFile("LIST.SEQ"); }));
  });

  // Sequence texts as play-list names: "~~~SEQ~~", name, count, items.
  Bytes text;
  text.Raw("~~~SEQ~~").Str32("Show").I32(3).Str32("C:\\ONE.S8B").Str32("~~~TOKE2").Str32("D:\\x\\TWO.S8B");
  ForEachDamaged(text.vec(), 11, 60, 200, [&](const Wire& damaged) {
    Wire named = FromString("~~~SEQ~~");
    // The first 8 bytes are always replaced with the marker, so the name is always taken as a
    // sequence text and only what follows is damaged; min keeps short forms from running past
    // their end.
    named.insert(named.end(), damaged.begin() + std::min<size_t>(8, damaged.size()), damaged.end());
    AnsiString name(reinterpret_cast<const char*>(named.data()), static_cast<int32_t>(named.size()));
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(Survives([&] { selection.ReadSequenceFile(name); }));
  });
}

// ---- settings record, signplayer.ini and the sensor text ---------------------------

TEST(DamagedSettingsTest, SurvivesDamagedRecordsIniFilesAndSensorText) {
  TestFolder folder;
  FileEeprom eeprom(folder.File("eeprom.bin"));
  const SettingsNetwork network = FixedNetwork();
  SignSettings good;
  good.Ip = 0x0100000A;
  SignSettingsRecord sample = BuildSignSettingsRecord(good);
  Wire record(sample.begin(), sample.end());
  ForEachDamaged(record, 11, 120, 300, [&](const Wire& damaged) {
    // With its CRC put right, so the fields themselves are read; and as it
    // came (usually a CRC error, or a short read).
    for (bool fixCrc : {true, false}) {
      Wire stored = damaged;
      // The CRC is only fixed when a whole record is present; it is written low byte first into
      // bytes 104 to 107.
      if (fixCrc && stored.size() >= kSignSettingsRecordSize) {
        SignSettingsRecord r{};
        std::copy(stored.begin(), stored.begin() + kSignSettingsRecordSize, r.begin());
        uint32_t crc = SignSettingsCrc(r);
        for (int k = 0; k < 4; ++k) stored[104 + static_cast<size_t>(k)] = static_cast<uint8_t>(crc >> (8 * k));
      }
      WriteFile(eeprom.Path(), stored);
      SignSettings loaded;
      ASSERT_TRUE(Survives([&] { LoadSignSettings(loaded, eeprom, network, [](int) {}); }));
    }
  });

  // Includes an indented section, a negative port, an empty value, an empty key, an unclosed
  // bracket and mixed line ends.
  Wire ini = FromString("[Access]\r\nFullPassword=abc\r\nLimitedPassword=\r\n\r\n  [Link]\nPort=-5000\r\nx=\r\n=y\r\n[\r\n");
  ForEachDamaged(ini, 12, 80, 300, [&](const Wire& damaged) {
    WriteFile(folder.File("signplayer.ini"), damaged);
    ASSERT_TRUE(Survives([&] {
      EIniFile file(folder.File("signplayer.ini"));
      // Every entry is read as an integer, so number parsing meets every damaged value.
      for (const EIniFile::Entry& e : file.Entries()) file.ReadInteger(e.Section, e.Key, 0);
      // The lookup uses a different letter case from the file's own section and key names.
      file.ReadValue("ACCESS", "FULLPASSWORD");
    }));
  });

  SensorReadings readings;
  ESensorParser parser(readings);
  std::mt19937 rng(13);
  // Holds two readings on one line, doubled signs and points, and numbers far too long for any
  // integer.
  Wire sensor = FromString("T23.5\r\nB1200\r\nT-4.25B7\nT--..\nB99999999999999999999999\r\nT1" + std::string(80, '9') + "\n");
  ForEachDamaged(sensor, 13, 80, 300, [&](const Wire& damaged) {
    size_t at = 0;
    // The parser lives outside the loop, so a half line left over from one damaged form runs into
    // the next.
    for (size_t n : RandomSplits(damaged.size(), rng)) {
      parser.Feed(damaged.data() + at, n);
      at += n;
    }
  });
}

}  // namespace
