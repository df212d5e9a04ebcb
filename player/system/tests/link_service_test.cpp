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
#include <string>
#include <vector>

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

// A pseudo-terminal: the link opens the slave path as its serial device, the
// test speaks through the master.
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    path = ptsname(master);
  }
  ~Pty() { close(master); }
  void Send(const std::string& s) { ASSERT_EQ(write(master, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  std::string ReadSome(int timeoutMs = 2000) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return "";
    char buf[256];
    ssize_t n = read(master, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
  }
  int master = -1;
  std::string path;
};

int ConnectLoopback(uint16_t port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    return -1;
  }
  return s;
}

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
  ASSERT_GE(link.ListenSocket.load(), 0);
  ASSERT_NE(link.BoundPort(), 0);

  int first = ConnectLoopback(link.BoundPort());
  ASSERT_GE(first, 0);
  ASSERT_TRUE(StepUntil(link, [&] { return link.ClientSocket.load() >= 0; }));
  EXPECT_EQ(link.TcpSession.load(), 1);
  EXPECT_EQ(link.LinkConnected.load(), 1);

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
  ASSERT_TRUE(StepUntil(link, [&] { return link.ClientSocket.load() == -1; }));
  EXPECT_EQ(link.LinkConnected.load(), 0);
  EXPECT_EQ(link.SessionSocket.load(), -1);
  EXPECT_EQ(link.LastReceiveMs.load(), 0u);
  EXPECT_EQ(receiver.wakeUpClears, 1);
  close(second);
}

TEST_F(LinkServiceTest, IdleClientIsDisconnectedAfterFifteenSeconds) {
  ELinkService link(Config(), receiver, sensors);
  link.CommunicationStep();
  int client = ConnectLoopback(link.BoundPort());
  ASSERT_TRUE(StepUntil(link, [&] { return link.ClientSocket.load() >= 0; }));

  now += 15000;  // not yet more than 15000 ms
  link.CommunicationStep();
  EXPECT_GE(link.ClientSocket.load(), 0);

  testing::internal::CaptureStdout();
  now += 1;
  link.CommunicationStep();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(link.ClientSocket.load(), -1);
  EXPECT_EQ(link.LinkConnected.load(), 0);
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
  EXPECT_EQ(link.TcpSession.load(), 0);
  EXPECT_EQ(link.LinkConnected.load(), 1);
  EXPECT_EQ(link.LastReceiveMs.load(), now.load());

  link.CommSend(reinterpret_cast<const uint8_t*>("reply"), 5);
  EXPECT_EQ(link.SendRing().Count(), 5u);
  link.CommunicationStep();
  EXPECT_EQ(link.SendRing().Count(), 0u);
  EXPECT_EQ(data.ReadSome(), "reply");

  // Fifteen seconds without serial data also end the session.
  now += 15001;
  link.CommunicationStep();
  EXPECT_EQ(link.LinkConnected.load(), 0);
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

TEST_F(LinkServiceTest, BindFailureLeavesTheListenerOut) {
  ELinkService first(Config(), receiver, sensors);
  first.CommunicationStep();
  LinkConfig c = Config();
  c.TcpPort = first.BoundPort();
  RecordingReceiver other;
  ELinkService second(c, other, sensors);
  testing::internal::CaptureStdout();
  EXPECT_EQ(second.CommunicationStep(), 0);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("bind error!\n"), std::string::npos);
  EXPECT_EQ(second.ListenError.load(), 1);
  EXPECT_EQ(second.ListenSocket.load(), -1);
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

  link.ConsoleDebugMode = 1;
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
  EXPECT_EQ(ring.Take(out.data(), 4000), 4000u);
  EXPECT_EQ(ring.Append(data.data() + 6000, 19000), 19000u);  // wraps, then grows
  EXPECT_EQ(ring.Count(), 21000u);
  EXPECT_EQ(ring.Take(out.data(), 25000), 21000u);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 21000, data.begin() + 4000));
  ring.Append(data.data(), 3);
  ring.Reset();
  EXPECT_EQ(ring.Count(), 0u);
}

}  // namespace
