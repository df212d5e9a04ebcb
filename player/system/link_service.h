// ELinkService: the player's transport. It opens the serial data port (PC or
// modem), the sensor port and a TCP listener, waits on them and on the debug
// console with one select, hands received bytes to the receiver, sends the
// receiver's replies back on the medium the last data came from, parses the
// sensor text, ends idle connections and paces the live view. It owns every
// descriptor of the link and is the port the receiver writes to and reads
// from while it waits for the PC inside a packet handler.
// Run drives it in its own thread until the stop flag reads 1; everything
// here runs in that thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/system/link_port.h"
#include "player/system/link_receiver.h"
#include "player/system/send_ring.h"
#include "player/system/sensor_parser.h"
#include "player/system/serial_port.h"

struct LinkConfig {
  // Serial devices by role; on the sign "/dev/s3c2410_serial0" to 2.
  std::string DebugPortDevice = DefaultSerialDevice(0);
  std::string DataPortDevice = DefaultSerialDevice(1);
  std::string SensorPortDevice = DefaultSerialDevice(2);
  int DataPortBaud = 9600;
  uint16_t TcpPort = 8331;
  std::string BindAddress = "0.0.0.0";
  // Descriptor of the debug console (standard input); -1 for none.
  int ConsoleFd = 0;
  // Time-outs and pacing, in milliseconds.
  uint32_t IdleTimeoutMs = 15000;
  uint32_t LiveViewLimitMs = 31000;
  uint32_t LiveViewIntervalMs = 100;
  int SelectTimeoutMs = 100;
  uint32_t ModemCharDelayMs = 100;
  uint32_t ModemPauseMs = 1000;
  // A listener that could not be made, or a serial port whose other end
  // went away, is tried again after this long.
  uint32_t RetryMs = 3000;
  // Elapsed-time clock in milliseconds; the process clock when empty.
  std::function<uint32_t()> NowMs;
  // Sends one character of the modem set-up (LED-driver command 0x470E).
  std::function<void(uint8_t)> ModemSendByte;
  // Runs one console line (without its CR/LF).
  std::function<void(const std::string&)> ConsoleLine;
};

class ELinkService : public ELinkPort {
 public:
  static constexpr size_t kReceiveChunk = 65536;
  static constexpr size_t kConsoleLineLimit = 50;
  // How long the reply wait may spend writing queued serial bytes out.
  static constexpr int kFlushLimitMs = 5000;

  // Without a receiver the bytes go to a logging one until SetReceiver.
  ELinkService(LinkConfig config, SensorReadings& sensors);
  ELinkService(LinkConfig config, ELinkReceiver& receiver, SensorReadings& sensors);
  // Closes the client, the listener and the ports.
  ~ELinkService() override;
  ELinkService(const ELinkService&) = delete;
  ELinkService& operator=(const ELinkService&) = delete;

  // The receiver of the link's bytes (set before Run).
  void SetReceiver(ELinkReceiver& receiver) { receiver_ = &receiver; }

  // The thread body: CommunicationStep and LiveViewStep until stop reads 1.
  void Run(const std::atomic<uint8_t>& stop);
  // One pass of the link; returns 0, or -1 when the pass ended early.
  int CommunicationStep();
  void LiveViewStep();

  // The only way replies leave the player: at once on the TCP session, or
  // queued for the serial data port.
  void CommSend(const uint8_t* data, size_t n);

  // ELinkPort: the medium the last data came from.
  void Send(const uint8_t* data, size_t n) override { CommSend(data, n); }
  bool IsTcp() const override { return tcpSession_; }
  void Flush() override;
  void DropQueued() override;
  [[nodiscard]] long ReadInput(uint8_t* buffer, size_t n, int timeoutMs) override;

  ESendRing& SendRing() { return sendRing_; }
  ESensorParser& SensorParser() { return sensorParser_; }
  SensorReadings& Sensors() { return sensors_; }
  const LinkConfig& Config() const { return config_; }

  // Console command 'd': the data port is reopened as the debug port at
  // 115200 baud on the next pass.
  void SetConsoleDebugMode() { consoleDebugMode_ = true; }

  // The link's state, as the tests watch it.
  int ListenSocket() const { return listenSocket_; }
  int ClientSocket() const { return clientSocket_; }
  int SessionSocket() const { return sessionSocket_; }
  bool ListenError() const { return listenError_; }
  bool TcpSession() const { return tcpSession_; }
  bool LinkConnected() const { return linkConnected_; }
  uint32_t LastReceiveMs() const { return lastReceiveMs_; }
  // The bound TCP port (the configured one; useful when it was 0).
  uint16_t BoundPort() const { return boundPort_; }
  const ESerialPort* DataPort() const { return dataPort_.get(); }
  const ESerialPort* SensorPort() const { return sensorPort_.get(); }

 private:
  uint32_t Now() const;
  void Sleep(uint32_t ms) const;
  [[nodiscard]] int Open();
  // Makes the TCP listener; on failure ListenError is set (logged once for
  // each kind of failure) and the next pass after RetryMs tries again.
  void Listen();
  void ModemInit();
  void FlushSendRing();
  void AcceptClient();
  // Reads what the client sent; false when it is gone (and closed).
  bool ReadClient();
  // Serves what the current client still has waiting; false when it has
  // gone meanwhile.
  [[nodiscard]] bool ClientStillThere();
  void ReadDataPort();
  // Data came from the TCP client (true) or the serial data port: when the
  // session was on the other medium, a new one starts without a wake-up.
  void SwitchMedium(bool tcp);
  void ReadSensorPort();
  // A serial port whose other end went away, or that could not be opened
  // at start, to be opened again.
  struct LostPort {
    bool Lost = false;
    std::string Device;
    int Index = 0;
    int Baud = 0;
    uint32_t SinceMs = 0;
  };
  // True when the port (just found readable) has lost its other end: it is
  // then closed and noted in `lost`.
  [[nodiscard]] bool PortEnded(std::unique_ptr<ESerialPort>& port, LostPort& lost);
  void ReopenSerialPorts();
  void ReadConsole();
  void IdleChecks();
  // A TCP client's activity is a good frame, not a byte.
  void NoteFrames();
  // The one end of a session: logs `why` (when given) and ends the
  // receiver's session (EndSession of the receiver); the link's own state
  // is left to the caller.
  void EndSession(const char* why);
  // EndSession, and the link has no client.
  void EndLink(const char* why);
  // The serial client is gone (hang-up, the port opened again, the switch
  // to the debug port): its session and its queued replies end, unless the
  // session is the TCP client's.
  void EndSerialLink(const char* why);
  // The TCP client is closed and the link ends (EndLink).
  void EndClient(const char* why);
  void CloseClient();

  LinkConfig config_;
  ELoggingReceiver loggingReceiver_;
  ELinkReceiver* receiver_;
  SensorReadings& sensors_;
  ESensorParser sensorParser_;
  ESendRing sendRing_;
  std::unique_ptr<ESerialPort> dataPort_;
  std::unique_ptr<ESerialPort> sensorPort_;
  LostPort dataPortLost_;
  LostPort sensorPortLost_;
  int listenSocket_ = -1;
  int clientSocket_ = -1;
  int sessionSocket_ = -1;
  bool listenError_ = false;
  bool tcpSession_ = false;
  bool linkConnected_ = false;
  uint32_t lastReceiveMs_ = 0;
  // The client's start, or the last pass that found it woken.
  uint32_t wokenOrStartMs_ = 0;
  uint64_t framesSeen_ = 0;
  bool consoleDebugMode_ = false;
  bool debugPortTaken_ = false;
  bool opening_ = true;
  uint32_t lastListenTryMs_ = 0;
  int listenFailure_ = 0;
  bool portsOpened_ = false;
  uint16_t boundPort_ = 0;
  std::vector<uint8_t> chunk_;
  std::string consoleLine_;
  bool consoleOpen_ = true;
  uint32_t lastLiveViewMs_ = 0;
};
