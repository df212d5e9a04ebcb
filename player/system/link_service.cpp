#include "player/system/link_service.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "player/foundation/clocks.h"
#include "player/foundation/player_utils.h"

namespace {

const char kModemReset[] = "AT&F\r";
const char kModemSetup[] = "ATE0L3S7=30Q1S0=2&D0&K0&W\r";

// How many reads of a client's waiting bytes serve it before a new
// connection is answered.
constexpr int kPendingReadsBeforeAccept = 16;

// -1 when the descriptor is not ready within the time, else poll's events.
short WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  int r = ::poll(&p, 1, timeoutMs);
  if (r <= 0) return -1;
  return p.revents;
}

}  // namespace

ELinkService::ELinkService(LinkConfig config, SensorReadings& sensors)
    : config_(std::move(config)), receiver_(&loggingReceiver_), sensors_(sensors), sensorParser_(sensors),
      chunk_(kReceiveChunk) {
  if (config_.ConsoleFd < 0) consoleOpen_ = false;
}

ELinkService::ELinkService(LinkConfig config, ELinkReceiver& receiver, SensorReadings& sensors)
    : ELinkService(std::move(config), sensors) {
  receiver_ = &receiver;
}

ELinkService::~ELinkService() {
  CloseClient();
  if (listenSocket_ >= 0) ::close(listenSocket_);
  listenSocket_ = -1;
}

uint32_t ELinkService::Now() const { return config_.NowMs ? config_.NowMs() : GetElapsedMs(); }

void ELinkService::Sleep(uint32_t ms) const {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ELinkService::Run(const std::atomic<uint8_t>& stop) {
  while (stop.load() != 1) {
    CommunicationStep();
    LiveViewStep();
  }
}

void ELinkService::ModemInit() {
  LogPrintf("MODEM init start...\n%s\n", kModemReset);
  for (const char* c = kModemReset; *c; ++c) {
    if (config_.ModemSendByte) config_.ModemSendByte(static_cast<uint8_t>(*c));
    Sleep(config_.ModemCharDelayMs);
  }
  Sleep(config_.ModemPauseMs);
  LogPrintf("\n%s\n", kModemSetup);
  for (const char* c = kModemSetup; *c; ++c) {
    if (config_.ModemSendByte) config_.ModemSendByte(static_cast<uint8_t>(*c));
    Sleep(config_.ModemCharDelayMs);
  }
}

int ELinkService::Open() {
  // The ports are opened once; the listener is tried again while it fails.
  if (!portsOpened_) {
    portsOpened_ = true;
    dataPort_ = std::make_unique<ESerialPort>(config_.DataPortDevice, 1, config_.DataPortBaud);
    if (dataPort_->Descriptor() == -1) LogPrintf("Data Comport install error!!");
    else ModemInit();
    sensorPort_ = std::make_unique<ESerialPort>(config_.SensorPortDevice, 2, 4800);
    if (sensorPort_->Descriptor() == -1) LogPrintf("Sensor Comport install error!!");
    else LogPrintf("Sensor port baud rate 4800 COM2");
    // A port missing now (a device that comes up later) is tried again.
    if (dataPort_->Descriptor() == -1)
      dataPortLost_ = LostPort{true, config_.DataPortDevice, 1, config_.DataPortBaud, Now()};
    if (sensorPort_->Descriptor() == -1) sensorPortLost_ = LostPort{true, config_.SensorPortDevice, 2, 4800, Now()};
  }
  LogPrintf("Socket Start...\n");
  Listen();
  opening_ = false;
  return 0;
}

void ELinkService::Listen() {
  lastListenTryMs_ = Now();
  // Each kind of failure is logged once, however often it is tried again.
  const auto fail = [this](int kind, const char* text) {
    if (listenFailure_ != kind) LogPrintf("%s", text);
    listenFailure_ = kind;
    listenError_ = true;
  };
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    fail(1, "socket create error!\n");
    return;
  }
  // A restarted player (after a time-zone change) binds again at once.
  int one = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(config_.TcpPort);
  if (inet_pton(AF_INET, config_.BindAddress.c_str(), &addr.sin_addr) != 1) addr.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    const int error = errno;
    ::close(s);
    char text[160];
    std::snprintf(text, sizeof text, "bind error!\nTCP port %u cannot be listened on: %s\n",
                  static_cast<unsigned>(config_.TcpPort), std::strerror(error));
    fail(2, text);
    return;
  }
  if (::listen(s, 1) != 0) {
    ::close(s);
    fail(3, "listen error!\n?");
    return;
  }
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  if (getsockname(s, reinterpret_cast<sockaddr*>(&bound), &len) == 0) boundPort_ = ntohs(bound.sin_port);
  listenSocket_ = s;
  listenError_ = false;
  listenFailure_ = 0;
  LogPrintf("Listening on TCP port %u\n", static_cast<unsigned>(boundPort_));
}

void ELinkService::FlushSendRing() {
  size_t waiting = sendRing_.Count();
  if (waiting == 0 || !dataPort_ || dataPort_->Descriptor() < 0) return;
  std::vector<uint8_t> bytes(waiting);
  size_t n = sendRing_.Peek(bytes.data(), bytes.size());
  long written = dataPort_->Write(bytes.data(), n);
  // Bytes the port did not take stay queued for the next pass.
  if (written > 0) sendRing_.Drop(static_cast<size_t>(written));
}

void ELinkService::CloseClient() {
  if (clientSocket_ >= 0) ::close(clientSocket_);
  clientSocket_ = -1;
  sessionSocket_ = -1;
}

void ELinkService::EndSession(const char* why) {
  if (why) LogPrintf("%s", why);
  // The receiver's one end of a session: the wake-up, the level granted,
  // the file half received, the file opened, the answer, the live view.
  receiver_->StopLiveView();
  receiver_->ClearWakeUp();
  receiver_->StartAfresh();
}

void ELinkService::EndLink(const char* why) {
  EndSession(why);
  linkConnected_ = false;
  lastReceiveMs_ = 0;
}

void ELinkService::EndSerialLink(const char* why) {
  // A TCP session goes on: the serial line was not its medium.
  if (tcpSession_) return;
  // Replies still queued belong to the client that is gone.
  sendRing_.Reset();
  EndLink(why);
}

void ELinkService::EndClient(const char* why) {
  CloseClient();
  EndLink(why);
}

bool ELinkService::ClientStillThere() {
  // A client that has closed (or sent its last bytes and closed) while the
  // new connection waited is served to its end first, so that only a live
  // client turns the new one away.
  for (int i = 0; i < kPendingReadsBeforeAccept && clientSocket_ >= 0; ++i) {
    short events = WaitFor(clientSocket_, POLLIN | POLLRDHUP, 0);
    if (events < 0) return true;  // nothing waiting: still there
    if (!ReadClient()) return false;
  }
  return clientSocket_ >= 0;
}

void ELinkService::AcceptClient() {
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  if (clientSocket_ >= 0 && ClientStillThere()) {
    int s = ::accept4(listenSocket_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    LogPrintf("\nalready connected..  disconnect 2nd client...\n");
    if (s >= 0) ::close(s);
    return;
  }
  int s = ::accept4(listenSocket_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
  if (s < 0) {
    LogPrintf("accept error\n");
    return;
  }
  char text[INET_ADDRSTRLEN] = {0};
  inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
  LogPrintf("Received a connection from %s\n", text);
  // Each reply is one small write the PC waits for before it sends on:
  // it leaves at once, as the PC's own packets do.
  int one = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Nothing of an earlier client carries over to this one (its session
  // ended when it went).
  receiver_->StartAfresh();
  clientSocket_ = s;
  tcpSession_ = true;
  sessionSocket_ = s;
  linkConnected_ = true;
  wokenOrStartMs_ = Now();
  lastReceiveMs_ = wokenOrStartMs_;
  framesSeen_ = receiver_->FramesReceived();
}

void ELinkService::SwitchMedium(bool tcp) {
  if (tcpSession_ == tcp) return;
  // Each medium has a session of its own: nothing accepted on the other
  // one (a wake-up, a password, half a packet) carries over.
  EndSession(tcp ? "Data from the TCP client: a new session\n" : "Data from the serial port: a new session\n");
  tcpSession_ = tcp;
  if (tcp) sessionSocket_ = clientSocket_;
}

bool ELinkService::ReadClient() {
  ssize_t n = ::recv(clientSocket_, chunk_.data(), chunk_.size(), MSG_DONTWAIT);
  if (n < 1) {
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    EndClient("Disconnected...\n");
    return false;
  }
  SwitchMedium(true);
  receiver_->Receive(chunk_.data(), static_cast<size_t>(n));
  NoteFrames();
  return true;
}

void ELinkService::NoteFrames() {
  uint64_t frames = receiver_->FramesReceived();
  if (frames != framesSeen_) {
    framesSeen_ = frames;
    lastReceiveMs_ = Now();
  }
}

bool ELinkService::PortEnded(std::unique_ptr<ESerialPort>& port, LostPort& lost) {
  // Readable with nothing to read and a hang-up: the other end has gone
  // (a pseudo-terminal's master closed, a device unplugged). The port is
  // closed, so that the wait does not return for it at once pass after
  // pass, and opened again from time to time.
  if (port->InputCount() > 0) return false;
  const short events = WaitFor(port->Descriptor(), POLLIN, 0);
  if (events < 0 || (events & (POLLHUP | POLLERR | POLLNVAL)) == 0) return false;
  LogPrintf("%s: the other end closed; the port is opened again when it is back\n", port->DevicePath().c_str());
  lost = LostPort{true, port->DevicePath(), port->Index(), port->Baud(), Now()};
  port.reset();
  return true;
}

void ELinkService::ReopenSerialPorts() {
  for (auto* entry : {&dataPortLost_, &sensorPortLost_}) {
    LostPort& lost = *entry;
    if (!lost.Lost || Now() - lost.SinceMs < config_.RetryMs) continue;
    std::unique_ptr<ESerialPort>& port = entry == &dataPortLost_ ? dataPort_ : sensorPort_;
    auto reopened = std::make_unique<ESerialPort>(lost.Device, lost.Index, lost.Baud, false);
    lost.SinceMs = Now();
    if (reopened->Descriptor() < 0) continue;
    LogPrintf("%s opened\n", lost.Device.c_str());
    port = std::move(reopened);
    lost.Lost = false;
    // Whoever is on the line now is a new client.
    if (entry == &dataPortLost_) EndSerialLink(nullptr);
  }
}

void ELinkService::ReadDataPort() {
  if (PortEnded(dataPort_, dataPortLost_)) {
    EndSerialLink("The serial client hung up: its session ends\n");
    return;
  }
  if (dataPort_->InputCount() <= 0) return;
  // A serial client's 15 seconds to wake the sign count from its first
  // bytes.
  if (!linkConnected_ || tcpSession_) wokenOrStartMs_ = Now();
  SwitchMedium(false);
  long n = dataPort_->Read(chunk_.data(), chunk_.size());
  if (n > 0) receiver_->Receive(chunk_.data(), static_cast<size_t>(n));
  lastReceiveMs_ = Now();
  linkConnected_ = true;
}

void ELinkService::ReadSensorPort() {
  if (PortEnded(sensorPort_, sensorPortLost_)) return;
  while (sensorPort_->InputCount() > 0) {
    long n = sensorPort_->Read(chunk_.data(), chunk_.size());
    if (n <= 0) break;
    sensorParser_.Feed(chunk_.data(), static_cast<size_t>(n));
  }
}

void ELinkService::ReadConsole() {
  char buf[kConsoleLineLimit];
  ssize_t n = ::read(config_.ConsoleFd, buf, sizeof buf);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    // End of the console input (e.g. /dev/null): leave it out of the wait.
    consoleOpen_ = false;
    if (!consoleLine_.empty() && config_.ConsoleLine) config_.ConsoleLine(consoleLine_);
    consoleLine_.clear();
    return;
  }
  for (ssize_t i = 0; i < n; ++i) {
    char c = buf[i];
    if (c == '\r' || c == '\n') {
      if (config_.ConsoleLine) config_.ConsoleLine(consoleLine_);
      consoleLine_.clear();
      continue;
    }
    consoleLine_ += c;
    if (consoleLine_.size() >= kConsoleLineLimit) {
      if (config_.ConsoleLine) config_.ConsoleLine(consoleLine_);
      consoleLine_.clear();
    }
  }
}

void ELinkService::IdleChecks() {
  if (linkConnected_ || clientSocket_ >= 0) {
    NoteFrames();
    uint32_t now = Now();
    if (receiver_->LiveViewState() != 0 && now - receiver_->LiveViewStartMs() > config_.LiveViewLimitMs)
      receiver_->StopLiveView();
    // A client without an accepted wake-up gets 15 seconds to be woken,
    // however it trickles bytes or frames in: counted from its start (its
    // connection, or its first bytes on the serial line), or from the last
    // pass that found it woken (a refusal that clears the wake-up gives it
    // the same 15 seconds again).
    const bool client = clientSocket_ >= 0 || (linkConnected_ && !tcpSession_);
    if (client && receiver_->WakeUpAccepted()) wokenOrStartMs_ = now;
    bool idle = now - lastReceiveMs_ > config_.IdleTimeoutMs;
    bool neverWoken = client && !receiver_->WakeUpAccepted() && now - wokenOrStartMs_ > config_.IdleTimeoutMs;
    if (idle || neverWoken)
      EndClient(idle ? "No data in for 15 seconds, disconnected\n" : "No wake-up in 15 seconds, disconnected\n");
  } else if (receiver_->LiveViewState() != 0) {
    receiver_->StopLiveView();
  }
}

int ELinkService::CommunicationStep() {
  if (consoleDebugMode_ && !opening_ && !debugPortTaken_) {
    // The debug port takes the data port's place once; from then on it is
    // the data port, tried again as the data port is when it goes away or
    // cannot be opened.
    debugPortTaken_ = true;
    EndSerialLink(nullptr);
    dataPort_ = std::make_unique<ESerialPort>(config_.DebugPortDevice, 0, 115200);
    dataPortLost_.Lost = false;
    if (dataPort_->Descriptor() < 0) {
      dataPortLost_ = LostPort{true, config_.DebugPortDevice, 0, 115200, Now()};
      dataPort_.reset();
    }
    LogPrintf("\nDebug mode, set data port to 115200\n");
  }
  if (opening_ && Open() != 0) return -1;
  // A port another program held is listened on once it is free again.
  if (listenError_ && Now() - lastListenTryMs_ >= config_.RetryMs) Listen();
  ReopenSerialPorts();

  FlushSendRing();

  fd_set readable;
  FD_ZERO(&readable);
  int top = -1;
  auto add = [&](int fd) {
    if (fd < 0 || fd >= FD_SETSIZE) return;
    FD_SET(fd, &readable);
    if (fd > top) top = fd;
  };
  if (consoleOpen_) add(config_.ConsoleFd);
  if (!listenError_) add(listenSocket_);
  if (dataPort_) add(dataPort_->Descriptor());
  if (sensorPort_) add(sensorPort_->Descriptor());
  add(clientSocket_);

  timeval timeout{};
  timeout.tv_sec = config_.SelectTimeoutMs / 1000;
  timeout.tv_usec = (config_.SelectTimeoutMs % 1000) * 1000;
  int ready = ::select(top + 1, &readable, nullptr, nullptr, &timeout);
  if (ready < 0) {
    if (errno != EINTR) LogPrintf("select() error");
    return -1;
  }
  if (ready > 0) {
    if (listenSocket_ >= 0 && FD_ISSET(listenSocket_, &readable)) {
      AcceptClient();
      return 0;
    }
    if (clientSocket_ >= 0 && FD_ISSET(clientSocket_, &readable)) ReadClient();
    if (dataPort_ && dataPort_->Descriptor() >= 0 && FD_ISSET(dataPort_->Descriptor(), &readable)) ReadDataPort();
    if (sensorPort_ && sensorPort_->Descriptor() >= 0 && FD_ISSET(sensorPort_->Descriptor(), &readable))
      ReadSensorPort();
    if (consoleOpen_ && FD_ISSET(config_.ConsoleFd, &readable)) ReadConsole();
  }
  // The time-outs are checked on every pass, so that a client that keeps
  // bytes coming without ever being idle is dropped all the same.
  IdleChecks();
  return 0;
}

void ELinkService::LiveViewStep() {
  if (!linkConnected_) {
    receiver_->StopLiveView();
    return;
  }
  uint32_t now = Now();
  if (receiver_->LiveViewState() == 2 && sendRing_.Count() == 0 && now - lastLiveViewMs_ >= config_.LiveViewIntervalMs) {
    receiver_->SendLiveViewFrame();
    lastLiveViewMs_ = now;
  }
}

void ELinkService::CommSend(const uint8_t* data, size_t n) {
  if (tcpSession_) {
    if (sessionSocket_ >= 0) {
      // A failed send is left to the receiver's own time-outs.
      ssize_t sent = ::send(sessionSocket_, data, n, MSG_NOSIGNAL);
      (void)sent;
    }
    return;
  }
  if (sendRing_.Append(data, n) < n) LogPrintf("send queue full, reply cut\n");
}

void ELinkService::Flush() {
  if (tcpSession_ || !dataPort_ || dataPort_->Descriptor() < 0) return;
  int fd = dataPort_->Descriptor();
  uint32_t start = GetElapsedMs();
  std::vector<uint8_t> bytes;
  while (sendRing_.Count() > 0 && GetElapsedMs() - start < static_cast<uint32_t>(kFlushLimitMs)) {
    bytes.resize(sendRing_.Count());
    size_t n = sendRing_.Peek(bytes.data(), bytes.size());
    ssize_t written = ::write(fd, bytes.data(), n);
    if (written > 0) sendRing_.Drop(static_cast<size_t>(written));
    else if (written < 0 && errno != EAGAIN && errno != EINTR) return;
    else WaitFor(fd, POLLOUT, 50);
  }
}

void ELinkService::DropQueued() {
  if (!tcpSession_) sendRing_.Reset();
}

long ELinkService::ReadInput(uint8_t* buffer, size_t n, int timeoutMs) {
  // Frames parsed from the previous read count as activity.
  NoteFrames();
  bool tcp = tcpSession_;
  int fd = tcp ? sessionSocket_ : (dataPort_ ? dataPort_->Descriptor() : -1);
  if (fd < 0) return -1;
  short events = WaitFor(fd, POLLIN, timeoutMs);
  if (events < 0) return 0;
  ssize_t got = tcp ? ::recv(fd, buffer, n, MSG_DONTWAIT) : ::read(fd, buffer, n);
  if (got < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
  // An orderly TCP shutdown; the link's own pass notices and closes it.
  if (got == 0) return tcp ? -1 : 0;
  if (!tcp) lastReceiveMs_ = Now();
  return got;
}
