/*
 * Tests the legacy link TSend below the protocol layer: port names and baud rates, the receive
 * ring, raw byte exchange over a pseudo-terminal and loopback TCP, reported failures, modem answer
 * parsing, dialing with built-in or user init strings, busy, silent and cancelled dials, and a
 * held line with its hang-up. PtyPair gives a real descriptor that the link opens by path, while
 * the test reads and writes the master side. PlayModem runs on its own thread and answers the init
 * and dial commands. The fixture points the program folder at a temporary folder, so
 * signcomposer.ini and InitStr.txt are read from there, and it restores the global program data
 * after each test.
 */
#include "signlink/legacy_link.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "base/wait.h"
#include "model/program_data.h"
#include "model/tests/temp_folder.h"
#include "signlink/connect_status.h"
#include "base/report.h"
#include "signlink/transfer_log.h"

namespace fs = std::filesystem;

namespace {

// A pseudo-terminal pair: the link opens the slave by its path, the test
// plays the sign or the modem on the master.
class PtyPair {
public:
    // posix_openpt opens the master. grantpt and unlockpt must run before the slave can be opened,
    // and ptsname then gives the path that the link and the holder open.
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        slave_ = ptsname(master_);
        // Keep the slave open so that the master sees no hang-up between
        // the link's open and close.
        holder_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
    }
    // The holder is closed before the master, so the slave side goes away while the master is
    // still valid.
    ~PtyPair() {
        ::close(holder_);
        ::close(master_);
    }
    const std::string& SlavePath() const { return slave_; }
    // ASSERT inside a void helper only returns from Write. The calling test still records the
    // failure, but it goes on running.
    void Write(const std::string& s) { ASSERT_EQ(::write(master_, s.data(), s.size()), (ssize_t)s.size()); }
    // Reads until the text ends with `until`, the time is up or the test
    // stops the reading (Stop).
    std::string ReadUntil(const std::string& until, int timeoutMs) {
        std::string got;
        uint64_t deadline = TickCountMs() + timeoutMs;
        // The match is checked before each poll, so text that already ends with `until` returns
        // without waiting. The stop flag and the deadline are checked again on every pass.
        while (!stop_ && TickCountMs() < deadline) {
            if (got.size() >= until.size() && got.compare(got.size() - until.size(), until.size(), until) == 0) break;
            // A 20 ms poll bounds how long a Stop or an expired deadline waits to be noticed.
            struct pollfd p {master_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char buf[256];
                ssize_t n = ::read(master_, buf, sizeof buf);
                if (n > 0) got.append(buf, static_cast<size_t>(n));
            }
        }
        // What was read is returned even when `until` never came. Callers such as PlayModem check
        // the last byte to tell a complete line from a cut-off read.
        return got;
    }

    // Ends every reading: the link has done what the test waited for.
    // Resume lets later readings wait again.
    void Stop() { stop_ = true; }
    void Resume() { stop_ = false; }

private:
    int master_ = -1;
    int holder_ = -1;
    std::string slave_;
    // Atomic because Stop is called on the test thread while a PlayModem or reader thread is
    // inside ReadUntil.
    std::atomic<bool> stop_{false};
};


// Each test gets a fresh temporary program folder and a recording report handler. Reports are
// stored as "caption: text", which is the form the error tests compare against.
class LegacyLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedData_ = ProgramData();
        ProgramData().ProgramFolder = temp_.Path();
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            reports_.push_back(caption + ": " + text);
        });
        // The log list is cleared so that LogHas sees only the lines this test produced.
        ClearLogList();
    }
    void TearDown() override {
        SetReportHandler(nullptr);
        // Restoring the saved data undoes settings the tests change, such as UserModemInitStr,
        // before the next test runs.
        ProgramData() = savedData_;
    }
    // Matches a substring anywhere in any log line, so the tests can check a message without its
    // surrounding text.
    bool LogHas(const std::string& text) {
        for (const std::string& line : LogList())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    TTempFolder temp_;
    TProgramData savedData_;
    std::vector<std::string> reports_;
};

TEST_F(LegacyLinkTest, PortNamesAndRates) {
    TSend link;
    link.SetComPortName("COM12");
    // "COMn" yields n, and SetComPort(3) builds the name "COM3"; a device path that is not a COM
    // name yields 0.
    EXPECT_EQ(link.GetComPort(), 12);
    link.SetComPort(3);
    EXPECT_EQ(link.GetComPortName(), "COM3");
    EXPECT_EQ(link.GetComPort(), 3);
    link.SetComPortName("/dev/pts/7");
    EXPECT_EQ(link.GetComPort(), 0);

    link.SetBaudRate(19200);
    // 4800 is not taken: the rate stays at the 19200 set before it, while 56000 below is accepted.
    link.SetBaudRate(4800);
    EXPECT_EQ(link.GetBaudRate(), 19200);
    link.SetBaudRate(56000);
    EXPECT_EQ(link.GetBaudRate(), 56000);

    TSend other;
    other.SetComPort(5);
    other.SetBaudRate(2400);
    other.SetInternetIP("10.1.2.3");
    other.SetInternetPort(4001);
    other.useModem = true;
    other.telephone = "5551234";
    // The settings round trip carries the port, rate, IP, TCP port, modem flag and telephone.
    // useInternet stays false because `other` never set it.
    link.SetLinkSettings(other.GetLinkSettings());
    EXPECT_EQ(link.GetComPortName(), "COM5");
    EXPECT_EQ(link.GetBaudRate(), 2400);
    EXPECT_EQ(link.GetInternetIP(), "10.1.2.3");
    EXPECT_EQ(link.GetInternetPort(), 4001);
    EXPECT_TRUE(link.useModem);
    EXPECT_FALSE(link.useInternet);
    EXPECT_EQ(link.telephone, "5551234");
}

TEST_F(LegacyLinkTest, ComNamesMapToDevicesThroughTheSettingsFile) {
    // With no settings file, COM1 maps to /dev/ttyS0.
    EXPECT_EQ(TComPort::DevicePath("COM1"), "/dev/ttyS0");
    // A [ComPorts] entry in signcomposer.ini in the program folder overrides the mapping; the file
    // here uses CRLF line ends.
    std::ofstream(temp_.Path() + "signcomposer.ini") << "[ComPorts]\r\nCOM12=/dev/ttyUSB0\r\n";
    EXPECT_EQ(TComPort::DevicePath("COM12"), "/dev/ttyUSB0");
    EXPECT_EQ(TComPort::DevicePath("/dev/pts/3"), "/dev/pts/3");
    // The COM prefix is matched without regard to case, and a non-numeric suffix gives 0.
    EXPECT_EQ(TComPort::ComNumber("com7"), 7);
    EXPECT_EQ(TComPort::ComNumber("COMX"), 0);
}

TEST_F(LegacyLinkTest, RingKeepsTheNewest1024Bytes) {
    TSend link;
    // -4 means the ring is empty.
    EXPECT_EQ(link.GetRx(), -4);
    std::vector<uint8_t> bytes(1500);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    link.PutRx(bytes.data(), 1000);
    link.PutRx(bytes.data() + 1000, 500);
    // 1500 bytes were written into a 1024-byte ring, so the oldest 1500 - 1024 = 476 bytes are
    // dropped and reading starts at bytes[476].
    for (size_t i = 1500 - 1024; i < 1500; ++i) ASSERT_EQ(link.GetRx(), bytes[i]) << i;
    EXPECT_EQ(link.GetRx(), -4);
    // Wrapping reads and writes keep the order.
    link.PutRx(bytes.data(), 3);
    EXPECT_EQ(link.GetRx(), bytes[0]);
    EXPECT_EQ(link.GetRx(), bytes[1]);
    EXPECT_EQ(link.GetRx(), bytes[2]);
    EXPECT_EQ(link.GetRx(), -4);
}

TEST_F(LegacyLinkTest, SerialLineExchangesBytesOverAPseudoTerminal) {
    PtyPair pty;
    TSend link;
    link.SetComPortName(pty.SlavePath());
    // Nothing was opened yet, so this byte must not appear on the pty; the exact match below would
    // catch it.
    link.SendByte('x');  // not connected: dropped
    ASSERT_EQ(link.Connect(), 0);
    EXPECT_TRUE(link.connected);
    // 0xFE and 0x00 pass through unchanged: the serial line carries raw bytes with no translation.
    for (uint8_t b : {0x16, 0x01, 0xFE, 0x00}) link.SendByte(b);
    EXPECT_EQ(pty.ReadUntil(std::string("\x16\x01\xFE\x00", 4), 2000), std::string("\x16\x01\xFE\x00", 4));

    pty.Write(std::string("\x06\x43\x00\xFF", 4));
    std::string got;
    // Received bytes arrive asynchronously, so the test polls GetRx for up to 2 s and skips the
    // negative "nothing yet" values.
    uint64_t deadline = TickCountMs() + 2000;
    while (got.size() < 4 && TickCountMs() < deadline) {
        int b = link.GetRx();
        if (b >= 0) got += static_cast<char>(b);
    }
    EXPECT_EQ(got, std::string("\x06\x43\x00\xFF", 4));
    link.Disconnect();
    EXPECT_FALSE(link.connected);
    // Disconnect also closes the underlying port, not just the connected flag.
    EXPECT_FALSE(link.comPort.Connected());
}

TEST_F(LegacyLinkTest, SerialPortThatCannotOpenIsReported) {
    TSend link;
    link.SetComPortName(temp_.Path() + "no-such-port");
    // -2 is the result when the port cannot be opened. The single report names the path and the
    // default 9600 rate.
    EXPECT_EQ(link.Connect(), -2);
    EXPECT_FALSE(link.connected);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "ERROR: Unable to open " + temp_.Path() + "no-such-port Baud rate 9600...");
    EXPECT_TRUE(LogHas("1. Check com port and baud rate settings"));
}

TEST_F(LegacyLinkTest, TcpLinkExchangesBytesOverLoopback) {
    // Binding to port 0 lets the kernel pick a free loopback port, and getsockname reads back
    // which one.
    int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(server, 1), 0);
    socklen_t len = sizeof addr;
    getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);

    TSend link;
    link.useInternet = true;
    link.SetInternetIP("127.0.0.1");
    link.SetInternetPort(ntohs(addr.sin_port));
    ASSERT_EQ(link.Connect(), 0);
    ASSERT_TRUE(link.connected);
    // The listen backlog lets Connect finish before accept is called, so the accept can come
    // afterwards on the same thread.
    int peer = accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    link.SendByte(0x43);
    link.SendByte(0x00);
    char buf[2] = {};
    // MSG_WAITALL makes recv wait until both bytes have arrived.
    ASSERT_EQ(recv(peer, buf, 2, MSG_WAITALL), 2);
    EXPECT_EQ(buf[0], 0x43);
    EXPECT_EQ(buf[1], 0x00);

    ASSERT_EQ(send(peer, "\x06\x17", 2, 0), 2);
    std::string got;
    uint64_t deadline = TickCountMs() + 2000;
    while (got.size() < 2 && TickCountMs() < deadline) {
        int b = link.GetRx();
        if (b >= 0) got += static_cast<char>(b);
    }
    EXPECT_EQ(got, "\x06\x17");
    link.Disconnect();
    EXPECT_FALSE(link.connected);
    ::close(peer);
    ::close(server);
}

TEST_F(LegacyLinkTest, TcpLinkWithoutPeerIsReported) {
    int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The socket is bound but never listens, and it is closed below, so a connect to that port is
    // refused and Connect returns -2.
    bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(server);  // the port is now closed

    TSend link;
    link.useInternet = true;
    link.SetInternetIP("127.0.0.1");
    link.SetInternetPort(ntohs(addr.sin_port));
    EXPECT_EQ(link.Connect(), -2);
    EXPECT_FALSE(link.connected);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "ERROR: Unable to connect to Internet IP Address 127.0.0.1 and Port " +
                               std::to_string(ntohs(addr.sin_port)));
    EXPECT_TRUE(LogHas("Check internet connection and settings"));
}

TEST_F(LegacyLinkTest, ModemAnswersAreParsed) {
    struct Case {
        const char* answer;
        int8_t status;
        bool ok;
        bool connected;
        int32_t speed;
    };
    // Each answer starts from modemStatus 2 at 19200 baud. OK sets only modemOk. A CONNECT with no
    // digits connects at the baud rate, and "9600/ARQ" takes the number before the slash. Without
    // the final CR, status 2 stays and nothing is decided.
    const Case cases[] = {
        {"\r\nOK\r", 2, true, false, 0},
        {"\nNO ANSWER\r", -4, false, false, 0},
        {"\nNO DIALTONE\r", -5, false, false, 0},
        {"\nNO CARRIER\r", -6, false, false, 0},
        {"\nERROR\r", -7, false, false, 0},
        {"\nBUSY\r", -3, false, false, 0},
        {"\nCONNECT 28800\r", 1, false, true, 28800},
        {"\nCONNECT 9600/ARQ\r", 1, false, true, 9600},
        {"\nCONNECT\r", 2, false, true, 19200},
        {"\nCONNECT FAST\r", 1, false, true, 19200},
        {"\nBUSY", 2, false, false, 0},  // no CR yet: nothing decided
    };
    for (const Case& c : cases) {
        TSend link;
        link.SetBaudRate(19200);
        link.modemStatus = 2;
        std::string a = c.answer;
        link.ParseModemBytes(reinterpret_cast<const uint8_t*>(a.data()), static_cast<int>(a.size()));
        EXPECT_EQ(link.modemStatus, c.status) << c.answer;
        EXPECT_EQ(link.modemOk, c.ok) << c.answer;
        EXPECT_EQ(link.connected, c.connected) << c.answer;
        EXPECT_EQ(link.connectSpeed, c.speed) << c.answer;
    }
}

// Plays a modem on the master side: answers the initialisation with "OK"
// and the dial command with `dialAnswer`, each the moment it has read it
// whole, however long the link took to send it (a busy machine may hold
// the link back for many seconds; the test stops the reading once the
// link is done).
void PlayModem(PtyPair& pty, std::string* init, std::string* dial, std::string dialAnswer) {
    *init = pty.ReadUntil("\r", 120000);
    // A read without a final CR means it timed out or was stopped because the link gave up. The
    // modem then stays silent and the thread ends so that join returns.
    if (init->empty() || init->back() != '\r') return;
    pty.Write("\r\nOK\r\n");
    *dial = pty.ReadUntil("\r", 120000);
    if (dial->empty() || dial->back() != '\r') return;
    // The cancel test passes an empty answer, so the dial is never answered.
    pty.Write(dialAnswer);
}

TEST_F(LegacyLinkTest, ModemWithEmptyUserInitFileSendsTheShortInitString) {
    ProgramData().UserModemInitStr = true;
    // 255 zero bytes make an empty user text, so the short built-in "ATS0=0\r" is sent instead.
    std::ofstream(temp_.Path() + "InitStr.txt", std::ios::binary) << std::string(255, '\0');
    PtyPair pty;
    TSend link;
    link.SetComPortName(pty.SlavePath());
    link.SetBaudRate(9600);
    link.useModem = true;
    link.telephone = "5551234";
    link.modemCharDelayMs = 20;
    std::string init, dial;
    std::thread modem(PlayModem, std::ref(pty), &init, &dial, std::string("\r\nCONNECT 14400\r\n"));
    int result = link.Connect();
    // Stop ends any read still waiting, so join cannot hang for the 120 s PlayModem allows.
    pty.Stop();
    modem.join();
    EXPECT_EQ(init, "ATS0=0\r");
    EXPECT_EQ(dial, "ATDT5551234\r");
    // 1 marks a connection made through the modem; a direct line returns 0.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(link.connected);
    EXPECT_EQ(link.connectSpeed, 14400);
    EXPECT_EQ(link.initString, "ATS0=0\r");
    EXPECT_TRUE(LogHas("Successfully connected baud rate is 14400 ..."));
    EXPECT_FALSE(ConnectStatus().Visible());

    // Bytes now go to the ring again.
    pty.Write("\x06");
    uint64_t deadline = TickCountMs() + 2000;
    int b = -4;
    while (b < 0 && TickCountMs() < deadline) b = link.GetRx();
    EXPECT_EQ(b, 6);
}

// A fast modem and sign: the sign's first byte comes in the same read as
// the modem's "CONNECT" (before the link reads the line as a data link). It
// is the sign's, and the link keeps it.
TEST_F(LegacyLinkTest, ABytePastTheConnectAnswerIsKept) {
    // The sign's 0x06 follows either CRLF or a bare CR. In both cases it must reach the ring
    // exactly once and must not be consumed as part of the modem answer.
    for (const char* answer : {"\r\nCONNECT 14400\r\n\x06", "\r\nCONNECT 14400\r\x06"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(answer)));
        PtyPair pty;
        TSend link;
        link.SetComPortName(pty.SlavePath());
        link.useModem = true;
        link.telephone = "5551234";
        link.modemCharDelayMs = 5;
        std::string init, dial;
        std::thread modem(PlayModem, std::ref(pty), &init, &dial, std::string(answer));
        const int result = link.Connect();
        pty.Stop();
        modem.join();
        ASSERT_EQ(result, 1);
        EXPECT_EQ(link.connectSpeed, 14400);
        EXPECT_EQ(link.GetRx(), 6);
        EXPECT_EQ(link.GetRx(), -4) << "nothing else came";
    }
}

TEST_F(LegacyLinkTest, ModemUsesUserInitTextAndTheBuiltInOne) {
    struct Case {
        bool user;
        const char* file;  // null: no file
        const char* expected;
    };
    // Without the user flag the built-in "ATS0=0S37=9\r" is sent even when a file exists. With the
    // flag, the file text plus CR is sent, and a missing file falls back to "ATS0=0\r".
    const Case cases[] = {
        {false, "ATZ", "ATS0=0S37=9\r"},
        {true, "AT&F", "AT&F\r"},
        {true, nullptr, "ATS0=0\r"},
    };
    for (const Case& c : cases) {
        ProgramData().UserModemInitStr = c.user;
        fs::remove(temp_.Path() + "InitStr.txt");
        if (c.file) {
            std::string content = c.file;
            content.resize(255, '\0');
            std::ofstream(temp_.Path() + "InitStr.txt", std::ios::binary) << content;
        }
        PtyPair pty;
        TSend link;
        link.SetComPortName(pty.SlavePath());
        link.modemCharDelayMs = 5;
        // A short dial timeout keeps each case fast; NO CARRIER ends the dial with -6, as in the
        // parse table above.
        link.dialTimeoutMs = 100;
        std::string init, dial;
        std::thread modem(PlayModem, std::ref(pty), &init, &dial, std::string("\r\nNO CARRIER\r\n"));
        int result = link.ModemConnect();
        pty.Stop();
    modem.join();
        EXPECT_EQ(init, c.expected);
        EXPECT_EQ(result, -6);
    }
}

TEST_F(LegacyLinkTest, BusyModemKeepsWaitingUntilTheDialTimeOut) {
    PtyPair pty;
    TSend link;
    link.SetComPortName(pty.SlavePath());
    link.useModem = true;
    link.modemCharDelayMs = 5;
    link.dialTimeoutMs = 600;
    std::string init, dial;
    std::thread modem(PlayModem, std::ref(pty), &init, &dial, std::string("\r\nBUSY\r\n"));
    uint64_t start = TickCountMs();
    int result = link.Connect();
    pty.Stop();
    modem.join();
    EXPECT_EQ(result, -3);
    // BUSY does not end the dial at once: Connect returns -3 only after the 600 ms dial time-out
    // has passed.
    EXPECT_GE(TickCountMs() - start, 600u);
    EXPECT_TRUE(LogHas("Error: Telephone line is busy..."));
    EXPECT_TRUE(LogHas("Remote modem is busy, Please wait and send again"));
    EXPECT_FALSE(link.comPort.Connected());
}

TEST_F(LegacyLinkTest, SilentModemGivesInitError) {
    PtyPair pty;
    TSend link;
    link.SetComPortName(pty.SlavePath());
    link.useModem = true;
    link.modemCharDelayMs = 5;
    // No thread answers the init, so Connect fails with -2, and the log records the built-in init
    // string that was sent.
    EXPECT_EQ(link.Connect(), -2);
    EXPECT_TRUE(LogHas("Error: Unable to initialize modem"));
    EXPECT_TRUE(LogHas("Modem Initializing string was ATS0=0S37=9\r"));
}

TEST_F(LegacyLinkTest, ClosingTheStatusWindowCancelsTheDial) {
    PtyPair pty;
    TSend link;
    link.SetComPortName(pty.SlavePath());
    link.useModem = true;
    link.modemCharDelayMs = 5;
    std::string init, dial;
    std::thread modem(PlayModem, std::ref(pty), &init, &dial, std::string());
    std::atomic<bool> closed{false};
    // Close the window from the message pump once the dial has gone out.
    SetPumpHook([&] {
        // modemStatus 2 is the value the dial waits in. The closed flag makes the window close
        // only once, even though the hook runs on every pump.
        if (!closed && link.modemStatus == 2) {
            closed = true;
            ConnectStatus().Close();
        }
    });
    int result = link.Connect();
    SetPumpHook(nullptr);
    pty.Stop();
    modem.join();
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(LogHas("Cancelled by user..."));
}

}  // namespace

namespace {

TEST_F(LegacyLinkTest, HeldLineStaysOpenUntilHangUp) {
    PtyPair pty;
    TSend link;
    link.SetComPortName(pty.SlavePath());
    link.useModem = true;
    link.telephone = "42";
    link.modemCharDelayMs = 5;
    std::string init, dial;
    std::thread modem(PlayModem, std::ref(pty), &init, &dial, std::string("\r\nCONNECT 9600\r\n"));
    link.DialAndHold();
    pty.Stop();
    modem.join();
    // Resume is needed because the earlier Stop would otherwise end the ReadUntil calls below at
    // once.
    pty.Resume();
    ASSERT_TRUE(link.lineHeld);
    ASSERT_TRUE(link.connected);

    // Operations on a held line use it as a serial line and leave it open.
    EXPECT_EQ(link.Connect(), 0);
    link.SendByte('Z');
    EXPECT_EQ(pty.ReadUntil("Z", 2000), "Z");
    link.Disconnect();
    EXPECT_TRUE(link.comPort.Connected());

    // "+++" with its guard times, then "ATH0" and CR; then the port closes.
    std::string hangUp;
    // HangUp blocks through its guard times, so the pty is read on another thread at the same
    // time.
    std::thread reader([&] { hangUp = pty.ReadUntil("ATH0\r", 8000); });
    uint64_t start = TickCountMs();
    link.HangUp();
    reader.join();
    EXPECT_EQ(hangUp, "+++ATH0\r");
    // The guard and wait times add up to 1500 + 300 + 300 + 1500 = 3600 ms, so HangUp cannot
    // return sooner.
    EXPECT_GE(TickCountMs() - start, 1500u + 300 + 300 + 1500);
    EXPECT_FALSE(link.lineHeld);
    EXPECT_FALSE(link.connected);
    EXPECT_FALSE(link.comPort.Connected());
}

}  // namespace
