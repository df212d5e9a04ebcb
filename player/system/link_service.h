// ELinkService: the player's transport. It opens the serial data port (PC or
// modem), the sensor port and a TCP listener, waits on them and on the debug
// console with one select, hands received bytes to the receiver, sends the
// receiver's replies back on the medium the last data came from, parses the
// sensor text, ends idle connections and paces the live view.
// CommunicationRun runs it in its own thread until the stop flag reads 1.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  // Elapsed-time clock in milliseconds; the process clock when empty.
  std::function<uint32_t()> NowMs;
  // Sends one character of the modem set-up (LED-driver command 0x470E).
  std::function<void(uint8_t)> ModemSendByte;
  // Runs one console line (without its CR/LF).
  std::function<void(const std::string&)> ConsoleLine;
};

class ELinkService {
 public:
  static constexpr size_t kReceiveChunk = 65536;
  static constexpr size_t kConsoleLineLimit = 50;

  ELinkService(LinkConfig config, ELinkReceiver& receiver, SensorReadings& sensors);
  // Closes the client, the listener and the ports.
  ~ELinkService();
  ELinkService(const ELinkService&) = delete;
  ELinkService& operator=(const ELinkService&) = delete;

  // The thread body: CommunicationStep and LiveViewStep until stop reads 1.
  void Run(const std::atomic<uint8_t>& stop);
  // One pass of the link; returns 0, or -1 when the pass ended early.
  int CommunicationStep();
  void LiveViewStep();

  // The only way replies leave the player: at once on the TCP session, or
  // queued for the serial data port.
  void CommSend(const uint8_t* data, size_t n);

  ESendRing& SendRing() { return sendRing_; }
  ESensorParser& SensorParser() { return sensorParser_; }
  SensorReadings& Sensors() { return sensors_; }
  const LinkConfig& Config() const { return config_; }

  // Link state shared with the receiver.
  std::atomic<int> ListenSocket{-1};
  std::atomic<int> ClientSocket{-1};
  std::atomic<int> SessionSocket{-1};
  std::atomic<uint8_t> ListenError{0};
  std::atomic<uint8_t> TcpSession{0};
  std::atomic<uint8_t> LinkConnected{0};
  std::atomic<uint32_t> LastReceiveMs{0};
  // Set by console command 'd': the data port is reopened as the debug
  // port at 115200 baud.
  std::atomic<uint8_t> ConsoleDebugMode{0};

  // The bound TCP port (the configured one; useful when it was 0).
  uint16_t BoundPort() const { return boundPort_; }
  const ESerialPort* DataPort() const { return dataPort_.get(); }
  const ESerialPort* SensorPort() const { return sensorPort_.get(); }

 private:
  uint32_t Now() const;
  void Sleep(uint32_t ms) const;
  int Open();
  void ModemInit();
  void FlushSendRing();
  void AcceptClient();
  void ReadClient();
  void ReadDataPort();
  void ReadSensorPort();
  void ReadConsole();
  void IdleChecks();
  void CloseClient();

  LinkConfig config_;
  ELinkReceiver& receiver_;
  SensorReadings& sensors_;
  ESensorParser sensorParser_;
  ESendRing sendRing_;
  std::unique_ptr<ESerialPort> dataPort_;
  std::unique_ptr<ESerialPort> sensorPort_;
  bool opening_ = true;
  bool portsOpened_ = false;
  uint16_t boundPort_ = 0;
  std::vector<uint8_t> chunk_;
  std::string consoleLine_;
  bool consoleOpen_ = true;
  uint32_t lastLiveViewMs_ = 0;
};

// The link service of the process, so replies can be sent from anywhere in
// the link thread; nullptr when none runs.
void SetActiveLinkService(ELinkService* link);
ELinkService* ActiveLinkService();
// CommSend on the active link service; dropped when none runs.
void CommSend(const uint8_t* data, size_t n);
