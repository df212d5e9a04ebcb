#include "player/system/link_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/system/tests/packet_helpers.h"
#include "player/system/tests/pseudo_terminal.h"
#include "player/system/tests/signplayer_process.h"
#include "player/system/transfer_receiver.h"

namespace {

class RecordingReceiver : public ELinkReceiver {
 public:
  void Receive(const uint8_t* data, size_t n) override { bytes.append(reinterpret_cast<const char*>(data), n); }
  void StopLiveView() override { ++stops; }
  void ClearWakeUp() override { ++wakeUpClears; }
  std::string bytes;
  int stops = 0;
  int wakeUpClears = 0;
};

using signplayer_test::ConnectLoopback;
using signplayer_test::Contains;

// True when the peer closed the connection within the time.
bool PeerClosed(int s, int timeoutMs = 2000) {
  pollfd p{s, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char c;
  return recv(s, &c, 1, 0) == 0;
}

class LinkServiceTest : public ::testing::Test {
 protected:
  LinkConfig Config() {
    LinkConfig c;
    c.DebugPortDevice = "/nonexistent/debug";
    c.DataPortDevice = "/nonexistent/data";
    c.SensorPortDevice = "/nonexistent/sensor";
    c.TcpPort = 0;  // any free port
    c.BindAddress = "127.0.0.1";
    c.ConsoleFd = -1;
    c.SelectTimeoutMs = 20;
    c.ModemCharDelayMs = 0;
    c.ModemPauseMs = 0;
    c.NowMs = [this] { return now.load(); };
    return c;
  }
  // Runs passes until the condition holds (bounded).
  template <typename F>
  bool StepUntil(ELinkService& link, F done, int passes = 100) {
    for (int i = 0; i < passes; ++i) {
      if (done()) return true;
      link.CommunicationStep();
    }
    return done();
  }

  std::atomic<uint32_t> now{1000};
  RecordingReceiver receiver;
  SensorReadings sensors;
};

TEST_F(LinkServiceTest, SecondClientIsClosedAndFirstKeepsItsConnection) {
  ELinkService link(Config(), receiver, sensors);
  link.CommunicationStep();  // opening
  ASSERT_GE(link.ListenSocket(), 0);
  ASSERT_NE(link.BoundPort(), 0);

  int first = ConnectLoopback(link.BoundPort());
  ASSERT_GE(first, 0);
  ASSERT_TRUE(StepUntil(link, [&] { return link.ClientSocket() >= 0; }));
  EXPECT_EQ(link.TcpSession(), 1);
  EXPECT_EQ(link.LinkConnected(), 1);

  testing::internal::CaptureStdout();
  int second = ConnectLoopback(link.BoundPort());
  ASSERT_GE(second, 0);
  bool closed = false;
  for (int i = 0; i < 50 && !closed; ++i) {
    link.CommunicationStep();
    closed = PeerClosed(second, 10);
  }
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(closed);
  EXPECT_NE(log.find("\nalready connected..  disconnect 2nd client...\n"), std::string::npos);

  ASSERT_EQ(send(first, "abc", 3, 0), 3);
  ASSERT_TRUE(StepUntil(link, [&] { return receiver.bytes == "abc"; }));

  // Replies of a TCP session go back on the socket at once.
  link.CommSend(reinterpret_cast<const uint8_t*>("ok"), 2);
  char reply[2];
  ASSERT_EQ(recv(first, reply, 2, MSG_WAITALL), 2);
  EXPECT_EQ(std::string(reply, 2), "ok");
  EXPECT_EQ(link.SendRing().Count(), 0u);

  // Disconnect of the first client.
  close(first);
  ASSERT_TRUE(StepUntil(link, [&] { return link.ClientSocket() == -1; }));
  EXPECT_EQ(link.LinkConnected(), 0);
  EXPECT_EQ(link.SessionSocket(), -1);
  EXPECT_EQ(link.LastReceiveMs(), 0u);
  EXPECT_EQ(receiver.wakeUpClears, 1);
  close(second);
}

TEST_F(LinkServiceTest, IdleClientIsDisconnectedAfterFifteenSeconds) {
  ELinkService link(Config(), receiver, sensors);
  link.CommunicationStep();
  int client = ConnectLoopback(link.BoundPort());
  ASSERT_TRUE(StepUntil(link, [&] { return link.ClientSocket() >= 0; }));

  now += 15000;  // not yet more than 15000 ms
  link.CommunicationStep();
  EXPECT_GE(link.ClientSocket(), 0);

  testing::internal::CaptureStdout();
  now += 1;
  link.CommunicationStep();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(link.ClientSocket(), -1);
  EXPECT_EQ(link.LinkConnected(), 0);
  EXPECT_EQ(receiver.wakeUpClears, 1);
  EXPECT_NE(log.find("No data in for 15 seconds, disconnected\n"), std::string::npos);
  EXPECT_TRUE(PeerClosed(client));
  close(client);
}

TEST_F(LinkServiceTest, SerialDataPortReceivesAndQueuesReplies) {
  Pty data;
  LinkConfig c = Config();
  c.DataPortDevice = data.path;
  std::vector<uint8_t> modem;
  c.ModemSendByte = [&](uint8_t b) { modem.push_back(b); };
  ELinkService link(c, receiver, sensors);
  link.CommunicationStep();
  ASSERT_NE(link.DataPort(), nullptr);
  ASSERT_GE(link.DataPort()->Descriptor(), 0);
  EXPECT_EQ(std::string(modem.begin(), modem.end()), "AT&F\rATE0L3S7=30Q1S0=2&D0&K0&W\r");

  data.Send("hello");
  ASSERT_TRUE(StepUntil(link, [&] { return receiver.bytes == "hello"; }));
  EXPECT_EQ(link.TcpSession(), 0);
  EXPECT_EQ(link.LinkConnected(), 1);
  EXPECT_EQ(link.LastReceiveMs(), now.load());

  link.CommSend(reinterpret_cast<const uint8_t*>("reply"), 5);
  EXPECT_EQ(link.SendRing().Count(), 5u);
  link.CommunicationStep();
  EXPECT_EQ(link.SendRing().Count(), 0u);
  EXPECT_EQ(data.ReadSome(), "reply");

  // Fifteen seconds without serial data also end the session.
  now += 15001;
  link.CommunicationStep();
  EXPECT_EQ(link.LinkConnected(), 0);
  EXPECT_EQ(receiver.wakeUpClears, 1);
}

TEST_F(LinkServiceTest, SensorPortFeedsTheParser) {
  Pty sensor;
  LinkConfig c = Config();
  c.SensorPortDevice = sensor.path;
  ELinkService link(c, receiver, sensors);
  link.CommunicationStep();
  ASSERT_GE(link.SensorPort()->Descriptor(), 0);
  sensor.Send("T23.5\r\nB420\r\n");
  ASSERT_TRUE(StepUntil(link, [&] { return sensors.LightLevel.load() == 420; }));
  EXPECT_FLOAT_EQ(sensors.Temperature.load(), 23.5f);
  EXPECT_TRUE(receiver.bytes.empty());
}

// A serial port whose other end goes away (a closed pseudo-terminal, an
// unplugged device) is closed, so that the link does not wake for it pass
// after pass, and opened again once the device is back; so is a port
// missing at start once its device comes up. The data and sensor ports
// alike.
// The debug port, once the console made it the data port, is tried again
// as the data port is.
TEST_F(LinkServiceTest, ASerialPortThatWentAwayOrWasMissingIsOpenedOnceThere) {
  enum class Role { kData, kSensor, kDebug };
  for (Role role : {Role::kData, Role::kSensor, Role::kDebug}) {
    for (bool presentAtStart : {true, false}) {
      SCOPED_TRACE(std::string(role == Role::kData ? "data port" : role == Role::kSensor ? "sensor port" : "debug port") +
                   (presentAtStart ? ", closed later" : ", missing at start"));
      const std::string device = std::filesystem::temp_directory_path() / ("link_port_" + std::to_string(getpid()));
      std::filesystem::remove(device);
      auto first = std::make_unique<Pty>();
      if (presentAtStart) std::filesystem::create_symlink(first->path, device);
      LinkConfig c = Config();
      (role == Role::kData ? c.DataPortDevice : role == Role::kSensor ? c.SensorPortDevice : c.DebugPortDevice) = device;
      RecordingReceiver got;
      SensorReadings readings;
      ELinkService link(c, got, readings);
      const auto open = [&] {
        const ESerialPort* port = role == Role::kSensor ? link.SensorPort() : link.DataPort();
        return port && port->Descriptor() >= 0 && (role != Role::kDebug || port->DevicePath() == device);
      };
      // Bytes on the port arrived where they belong.
      const auto arrived = [&](const char* text, float temperature) {
        return role == Role::kSensor ? readings.Temperature.load() == temperature : Contains(got.bytes, text);
      };
      testing::internal::CaptureStdout();
      link.CommunicationStep();
      if (role == Role::kDebug) {
        // The console's switch, on the pass after the opening.
        link.SetConsoleDebugMode();
        link.CommunicationStep();
      }
      if (presentAtStart) {
        ASSERT_TRUE(open());
        first->Send("T20.5\n");
        ASSERT_TRUE(StepUntil(link, [&] { return arrived("T20.5", 20.5f); }));
        first.reset();
        ASSERT_TRUE(StepUntil(link, [&] { return !open(); }));
        std::filesystem::remove(device);
      }
      std::string log = testing::internal::GetCapturedStdout();
      EXPECT_FALSE(open());
      if (presentAtStart) {
        EXPECT_TRUE(Contains(log, device + ": the other end closed")) << log;
      }

      Pty second;
      std::filesystem::create_symlink(second.path, device);
      testing::internal::CaptureStdout();
      link.CommunicationStep();
      EXPECT_FALSE(open());  // not before its time
      now += c.RetryMs;
      link.CommunicationStep();
      log = testing::internal::GetCapturedStdout();
      ASSERT_TRUE(open()) << log;
      EXPECT_TRUE(Contains(log, device + " opened\n")) << log;
      second.Send("T31.5\n");
      EXPECT_TRUE(StepUntil(link, [&] { return arrived("T31.5", 31.5f); }));
      std::filesystem::remove(device);
    }
  }
}

TEST_F(LinkServiceTest, BaudRatesMapToTheirCodes) {
  EXPECT_EQ(ESerialPort::BaudCode(57600), static_cast<speed_t>(B9600));
  EXPECT_EQ(ESerialPort::BaudCode(115200), static_cast<speed_t>(B115200));
  EXPECT_EQ(ESerialPort::BaudCode(4800), static_cast<speed_t>(B4800));
  EXPECT_EQ(ESerialPort::BaudCode(1200), static_cast<speed_t>(B1200));

  Pty pty;
  ESerialPort port(pty.path, 1, 57600);
  ASSERT_GE(port.Descriptor(), 0);
  termios tio{};
  ASSERT_EQ(tcgetattr(port.Descriptor(), &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
}

TEST_F(LinkServiceTest, MissingPortsArePrintedAndLeftOut) {
  testing::internal::CaptureStdout();
  ELinkService link(Config(), receiver, sensors);
  link.CommunicationStep();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("/nonexistent/data open error!!\n"), std::string::npos);
  EXPECT_NE(log.find("Data Comport install error!!"), std::string::npos);
  EXPECT_NE(log.find("Sensor Comport install error!!"), std::string::npos);
  EXPECT_EQ(link.DataPort()->Descriptor(), -1);
}

// A port held by another listener leaves the listener out, is tried again
// every RetryMs (the failure logged once) and is listened on once free.
TEST_F(LinkServiceTest, APortHeldByAnotherIsListenedOnOnceFree) {
  auto first = std::make_unique<ELinkService>(Config(), receiver, sensors);
  first->CommunicationStep();
  LinkConfig c = Config();
  c.TcpPort = first->BoundPort();
  RecordingReceiver other;
  ELinkService second(c, other, sensors);
  testing::internal::CaptureStdout();
  EXPECT_EQ(second.CommunicationStep(), 0);
  EXPECT_EQ(second.ListenError(), 1);
  EXPECT_EQ(second.ListenSocket(), -1);
  for (int i = 0; i < 3; ++i) {
    now += c.RetryMs;
    second.CommunicationStep();
  }
  EXPECT_EQ(second.ListenSocket(), -1);
  first.reset();
  second.CommunicationStep();
  EXPECT_EQ(second.ListenSocket(), -1);  // not before its time
  now += c.RetryMs;
  second.CommunicationStep();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("bind error!\n"), log.rfind("bind error!\n")) << log;
  EXPECT_NE(log.find("bind error!\n"), std::string::npos) << log;
  EXPECT_EQ(second.ListenError(), 0);
  ASSERT_GE(second.ListenSocket(), 0);
  EXPECT_NE(log.find("Listening on TCP port " + std::to_string(c.TcpPort) + "\n"), std::string::npos) << log;
  int client = ConnectLoopback(c.TcpPort);
  EXPECT_GE(client, 0);
  EXPECT_TRUE(StepUntil(second, [&] { return second.ClientSocket() >= 0; }));
  close(client);
}

TEST_F(LinkServiceTest, ConsoleLinesAndDebugPort) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  Pty debug;
  LinkConfig c = Config();
  c.ConsoleFd = pipeFds[0];
  c.DebugPortDevice = debug.path;
  std::vector<std::string> lines;
  c.ConsoleLine = [&](const std::string& l) { lines.push_back(l); };
  ELinkService link(c, receiver, sensors);
  link.CommunicationStep();

  ASSERT_EQ(write(pipeFds[1], "qu", 2), 2);
  link.CommunicationStep();
  ASSERT_EQ(write(pipeFds[1], "it\r\n", 4), 4);
  ASSERT_TRUE(StepUntil(link, [&] { return lines.size() >= 2; }));
  EXPECT_EQ(lines[0], "quit");
  EXPECT_EQ(lines[1], "");

  link.SetConsoleDebugMode();
  testing::internal::CaptureStdout();
  link.CommunicationStep();
  link.CommunicationStep();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(link.DataPort()->Index(), 0);
  EXPECT_EQ(link.DataPort()->DevicePath(), debug.path);
  EXPECT_EQ(link.DataPort()->Baud(), 115200);
  // Reopened once only.
  size_t at = log.find("\nDebug mode, set data port to 115200\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(log.find("Debug mode", at + 5), std::string::npos);

  // End of the console input leaves it out of the wait.
  close(pipeFds[1]);
  for (int i = 0; i < 5; ++i) link.CommunicationStep();
  close(pipeFds[0]);
}

TEST(SendRingTest, GrowsInsteadOfOverwriting) {
  ESendRing ring;
  std::vector<uint8_t> data(25000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(ring.Append(data.data(), 6000), 6000u);
  std::vector<uint8_t> out(25000);
  EXPECT_EQ(ring.Peek(out.data(), 4000), 4000u);
  ring.Drop(4000);
  EXPECT_EQ(ring.Append(data.data() + 6000, 19000), 19000u);  // wraps, then grows
  EXPECT_EQ(ring.Count(), 21000u);
  EXPECT_EQ(ring.Peek(out.data(), 25000), 21000u);
  ring.Drop(21000);
  EXPECT_EQ(ring.Count(), 0u);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 21000, data.begin() + 4000));
  EXPECT_EQ(ring.Append(data.data(), 3), 3u);
  ring.Reset();
  EXPECT_EQ(ring.Count(), 0u);
}

}  // namespace

// ---- clients that break off, trickle or follow each other ----------------------

namespace {

using packet_helpers::Bytes;
using packet_helpers::Frame;

void SendAll(int s, const Bytes& b) {
  ASSERT_EQ(send(s, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size()));
}

// What arrived on the client within the time (at least `want` bytes).
Bytes ReadReply(int s, size_t want, int timeoutMs = 2000) {
  Bytes got;
  while (got.size() < want) {
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) break;
    uint8_t buf[512];
    ssize_t n = recv(s, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.insert(got.end(), buf, buf + n);
  }
  return got;
}

class LinkWithReceiverTest : public LinkServiceTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/player_link_XXXXXX";
    folder_ = mkdtemp(pattern);
    TransferReceiverConfig c;
    c.ProgramFolder = (folder_ + "/").c_str();
    c.ElapsedMs = [this] { return now.load(); };
    link_ = std::make_unique<ELinkService>(Config(), sensors);
    transfer_ = std::make_unique<EDataTransfer>(c, *link_);
    link_->SetReceiver(*transfer_);
    link_->CommunicationStep();  // opening
  }
  void TearDown() override {
    transfer_.reset();
    link_.reset();
    std::filesystem::remove_all(folder_);
  }
  int Connect() {
    int s = ConnectLoopback(link_->BoundPort());
    EXPECT_GE(s, 0);
    EXPECT_TRUE(StepUntil(*link_, [&] { return link_->ClientSocket() >= 0; }));
    return s;
  }
  // A wake-up with ID 0 and the sign's [254] for it.
  bool WakeUp(int s) {
    SendAll(s, Frame(-2, {6, 0, 0}));
    Bytes ok = Frame(-2, {254});
    Bytes got;
    for (int i = 0; i < 50 && got.size() < ok.size(); ++i) {
      link_->CommunicationStep();
      Bytes more = ReadReply(s, 1, 10);
      got.insert(got.end(), more.begin(), more.end());
    }
    return got == ok;
  }

  std::string folder_;
  std::unique_ptr<ELinkService> link_;
  std::unique_ptr<EDataTransfer> transfer_;
};

}  // namespace

// A client that vanishes in the middle of a long packet leaves nothing
// behind: the next client's wake-up is answered at once.
TEST_F(LinkWithReceiverTest, CutPacketDoesNotSwallowTheNextClientsWakeUp) {
  int first = Connect();
  ASSERT_TRUE(WakeUp(first));
  Bytes big = Frame(0, Bytes(65500, 0x41));
  SendAll(first, Bytes(big.begin(), big.begin() + 100));
  ASSERT_TRUE(StepUntil(*link_, [&] { return transfer_->State() == EDataTransfer::ReceiveState::kData; }));
  close(first);
  ASSERT_TRUE(StepUntil(*link_, [&] { return link_->ClientSocket() == -1; }));
  EXPECT_EQ(transfer_->State(), EDataTransfer::ReceiveState::kSync);

  int second = Connect();
  EXPECT_TRUE(WakeUp(second));
  close(second);
}

// Bytes that never make a frame are no activity: a client trickling one
// byte every five seconds is dropped 15 seconds after it came, and so is a
// client that sends good frames but never a wake-up the sign accepts.
TEST_F(LinkWithReceiverTest, SlowOrNeverWokenClientsAreDroppedAfterFifteenSeconds) {
  int slow = Connect();
  for (int i = 0; i < 3; ++i) {
    now += 5000;
    SendAll(slow, {0x06});
    link_->CommunicationStep();
    link_->CommunicationStep();
    EXPECT_GE(link_->ClientSocket(), 0) << i;
  }
  now += 1;
  link_->CommunicationStep();
  EXPECT_EQ(link_->ClientSocket(), -1);
  EXPECT_TRUE(PeerClosed(slow));
  close(slow);

  int refused = Connect();
  for (int i = 0; i < 4; ++i) {
    now += 4000;
    SendAll(refused, Frame(-2, {6, 0x39, 0x30}));  // a wake-up for another sign
    link_->CommunicationStep();
    link_->CommunicationStep();
  }
  EXPECT_EQ(link_->ClientSocket(), -1);
  close(refused);

  // A woken client keeps the link as long as good frames come.
  int woken = Connect();
  ASSERT_TRUE(WakeUp(woken));
  for (int i = 0; i < 5; ++i) {
    now += 10000;
    SendAll(woken, Frame(-2, {25, 1}));
    link_->CommunicationStep();
    link_->CommunicationStep();
    ASSERT_GE(link_->ClientSocket(), 0) << i;
  }
  close(woken);
}

// A woken client that has been connected for long is not dropped the moment
// a refusal clears its wake-up: it has 15 seconds to wake the sign again,
// and the log says why it is dropped.
TEST_F(LinkWithReceiverTest, ARefusalGivesALongConnectedClientFifteenSecondsToWakeAgain) {
  int client = Connect();
  ASSERT_TRUE(WakeUp(client));
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      now += 5000;
      SendAll(client, Frame(-2, {25, 1}));
      link_->CommunicationStep();
      link_->CommunicationStep();
    }
  };
  frames(4);
  testing::internal::CaptureStdout();
  SendAll(client, Frame(-2, {6, 0x39, 0x30}));  // a wake-up for another sign
  link_->CommunicationStep();
  link_->CommunicationStep();
  ASSERT_FALSE(transfer_->WakeUpAccepted());
  EXPECT_GE(link_->ClientSocket(), 0);
  frames(3);
  EXPECT_GE(link_->ClientSocket(), 0);
  frames(1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(link_->ClientSocket(), -1);
  EXPECT_TRUE(Contains(log, "No wake-up in 15 seconds, disconnected\n")) << log;
  EXPECT_FALSE(Contains(log, "No data in")) << log;
  close(client);
}

// A PC that closes one connection and opens the next at once is served
// every time: the closed client is noticed before the new one is judged.
TEST_F(LinkWithReceiverTest, BackToBackClientsAreAllServed) {
  testing::internal::CaptureStdout();
  int served = 0;
  int previous = Connect();
  for (int i = 0; i < 20; ++i) {
    close(previous);
    int next = ConnectLoopback(link_->BoundPort());
    ASSERT_GE(next, 0);
    // The close and the new connection wait for the same pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (WakeUp(next)) ++served;
    previous = next;
  }
  close(previous);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(served, 20);
  EXPECT_EQ(log.find("already connected"), std::string::npos);
}

// Each medium has a session of its own: a TCP client's accepted wake-up
// lets in nothing that comes on the serial data port (the link cable, the
// auto-answering modem), and the serial line's session lets in nothing of
// the TCP client; each must wake the sign up itself, and its answers go
// back on its own medium.
TEST_F(LinkServiceTest, ASwitchOfMediumStartsAFreshSession) {
  Pty data;
  LinkConfig c = Config();
  c.DataPortDevice = data.path;
  char pattern[] = "/tmp/player_medium_XXXXXX";
  const std::string folder = mkdtemp(pattern);
  ELinkService link(c, sensors);
  TransferReceiverConfig tc;
  tc.ProgramFolder = (folder + "/").c_str();
  tc.ElapsedMs = [this] { return now.load(); };
  EDataTransfer transfer(tc, link);
  link.SetReceiver(transfer);
  link.CommunicationStep();  // opening

  int client = ConnectLoopback(link.BoundPort());
  ASSERT_TRUE(StepUntil(link, [&] { return link.ClientSocket() >= 0; }));
  SendAll(client, Frame(-2, {6, 0, 0}));
  ASSERT_TRUE(StepUntil(link, [&] { return transfer.WakeUpAccepted(); }));
  EXPECT_EQ(ReadReply(client, 16), Frame(-2, {254}));

  // A data packet on the serial line, without a wake-up of its own.
  const Bytes command = Frame(0, {1, 11, 'C', 'o', 'n', 't', 'r', 'o', 'l', '.', 'c', 'm', 'd'});
  data.Send(std::string(command.begin(), command.end()));
  ASSERT_TRUE(StepUntil(link, [&] { return !link.TcpSession(); }));
  EXPECT_FALSE(transfer.WakeUpAccepted());
  EXPECT_EQ(transfer.Session().ExpectedNumber, 0);

  // The serial line wakes the sign up itself and is answered there.
  const Bytes wake = Frame(-2, {6, 0, 0});
  data.Send(std::string(wake.begin(), wake.end()));
  ASSERT_TRUE(StepUntil(link, [&] { return transfer.WakeUpAccepted(); }));
  link.CommunicationStep();  // writes the queued answer out
  const Bytes ok = Frame(-2, {254});
  EXPECT_EQ(data.ReadSome(), std::string(ok.begin(), ok.end()));

  // Back on TCP the client's packets wait for its next wake-up.
  SendAll(client, command);
  ASSERT_TRUE(StepUntil(link, [&] { return link.TcpSession(); }));
  EXPECT_FALSE(transfer.WakeUpAccepted());
  EXPECT_EQ(transfer.Session().ExpectedNumber, 0);
  EXPECT_TRUE(ReadReply(client, 1, 100).empty());
  close(client);
  std::filesystem::remove_all(folder);
}
