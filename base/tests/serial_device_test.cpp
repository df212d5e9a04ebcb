/*
 * Tests the serial-line code against a pseudo-terminal whose slave side stands in for a device.
 * The fixture builds the pseudo-terminal as a member, opens its slave with OpenSerialDevice in
 * SetUp and closes it in TearDown. The tests cover the open flags, exclusive holding of a line
 * across processes, mapping line settings to termios flags, raw setup and non-standard rates, COM
 * names and their ini mapping, and bytes in both directions. They also cover how WriteWithDeadline
 * handles a full pipe and a closed peer.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fd_io.h"
#include "base/file_util.h"
#include "base/serial_device.h"
#include "base/wait.h"

namespace {

// A pseudo-terminal: the slave side stands in for a serial device.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        // grantpt and unlockpt must both succeed before the slave can be opened; on any failure
        // slave_ stays empty, which SetUp asserts against.
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            const char* name = ptsname(master_);
            if (name) slave_ = name;
        }
        // A non-blocking master lets the tests poll it: a read with nothing waiting returns at
        // once instead of hanging.
        if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() {
        // Only the master is owned here; the slave descriptor belongs to whoever opened it.
        if (master_ >= 0) close(master_);
    }
    int Master() const { return master_; }
    const std::string& SlavePath() const { return slave_; }

private:
    int master_ = -1;
    std::string slave_;
};

class SerialDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(pty_.SlavePath().empty());
        fd_ = OpenSerialDevice(pty_.SlavePath());
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override { CloseSerialDevice(fd_); }
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value.
    termios Attributes() const {
        termios t{};
        EXPECT_EQ(tcgetattr(fd_, &t), 0);
        return t;
    }
    PseudoTerminal pty_;
    int fd_ = -1;
};

}  // namespace

TEST_F(SerialDeviceTest, OpensNonBlockingAndCloseOnExec) {
    EXPECT_TRUE(fcntl(fd_, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(fcntl(fd_, F_GETFD) & FD_CLOEXEC);
    // A path that does not exist gives -1 rather than throwing.
    EXPECT_EQ(OpenSerialDevice("/nonexistent/ttyS99"), -1);
}

// Two programs on one line: the second open is refused while the first
// holds it (two composers, a composer and a scheduler), the refusal names
// who holds the line, and the line opens again once it is let go.
TEST_F(SerialDeviceTest, ALineHeldByAnotherProgramIsRefusedWithItsHolder) {
    // The fixture's own descriptor is let go first, so that only the child holds the line.
    CloseSerialDevice(fd_);
    // ready carries the child's open result ('y' or 'n') to the parent; release tells the child
    // when to let go.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int held = OpenSerialDevice(pty_.SlavePath());
        const char mark = held >= 0 ? 'y' : 'n';
        (void)!write(ready[1], &mark, 1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        CloseSerialDevice(held);
        // _exit leaves at once, so the child's copy of the test framework runs no exit handlers.
        _exit(0);
    }
    char mark = 0;
    ASSERT_EQ(read(ready[0], &mark, 1), 1);
    ASSERT_EQ(mark, 'y');
    // errno is cleared so that the EBUSY checked next can only come from this open.
    errno = 0;
    EXPECT_EQ(OpenSerialDevice(pty_.SlavePath()), -1);
    EXPECT_EQ(errno, EBUSY);
    const std::string holders = SerialDeviceHolders(pty_.SlavePath());
    // The holder text names the child by "(pid N)", with N the pid fork returned.
    EXPECT_NE(holders.find("(pid " + std::to_string(child) + ")"), std::string::npos) << holders;
    (void)!write(release[1], "g", 1);
    int status = 0;
    // Waiting for the child ensures its descriptor is closed before the line is opened again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fd_ = OpenSerialDevice(pty_.SlavePath());
    EXPECT_GE(fd_, 0) << "the line let go opens again";
    // Within one program a second open is refused as well.
    EXPECT_EQ(OpenSerialDevice(pty_.SlavePath()), -1);
    for (int f : {ready[0], ready[1], release[0], release[1]}) close(f);
}

// The cases show the clamping: 4 data bits give CS5 and 9 give CS8. One and a half stop bits set
// CSTOPB like two. XonXoff adds no control flag, since it lives in the input flags. CLOCAL and
// CREAD are expected in every case.
TEST(SerialDevice, ControlFlagsFollowTheLine) {
    struct Case {
        int32_t dataBits;
        TComParity parity;
        TComStopBits stopBits;
        TComFlowControl flow;
        tcflag_t flags;
    } cases[] = {
        {8, TComParity::None, TComStopBits::One, TComFlowControl::None, CS8},
        {7, TComParity::Even, TComStopBits::Two, TComFlowControl::Hardware, CS7 | PARENB | CSTOPB | CRTSCTS},
        {6, TComParity::Odd, TComStopBits::OneAndHalf, TComFlowControl::XonXoff, CS6 | PARENB | PARODD | CSTOPB},
        {5, TComParity::None, TComStopBits::One, TComFlowControl::None, CS5},
        {4, TComParity::None, TComStopBits::One, TComFlowControl::None, CS5},
        {9, TComParity::None, TComStopBits::One, TComFlowControl::None, CS8},
    };
    for (const auto& c : cases) {
        TSerialLine line;
        line.dataBits = c.dataBits;
        line.parity = c.parity;
        line.stopBits = c.stopBits;
        line.flow = c.flow;
        EXPECT_EQ(SerialControlFlags(line), c.flags | CLOCAL | CREAD) << c.dataBits;
    }
}

// A raw line has canonical input, echo, signals and output processing off, and VMIN and VTIME at
// 0, so a read returns at once with whatever is waiting.
TEST_F(SerialDeviceTest, SetsARawLine) {
    TSerialLine line;
    line.baud = 57600;
    line.stopBits = TComStopBits::Two;
    line.flow = TComFlowControl::XonXoff;
    ASSERT_EQ(SetSerialLine(fd_, line), TSerialSetup::Done);
    termios t = Attributes();
    EXPECT_EQ(t.c_cflag & (CSTOPB | CLOCAL | CREAD), static_cast<tcflag_t>(CSTOPB | CLOCAL | CREAD));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B57600));

    // Setting the line again clears what the last one asked for.
    ASSERT_EQ(SetSerialLine(fd_, TSerialLine{}), TSerialSetup::Done);
    t = Attributes();
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(SerialDeviceBaudRate(fd_), 9600);
}

TEST_F(SerialDeviceTest, RatesWithoutATermiosConstantGoThroughTermios2) {
    // None of these rates is in the standard table (see RateTable), so each must take the other
    // route and still read back exactly.
    for (int32_t baud : {56000, 14400, 250000}) {
        TSerialLine line;
        line.baud = baud;
        ASSERT_EQ(SetSerialLine(fd_, line), TSerialSetup::Done) << baud;
        EXPECT_EQ(SerialDeviceBaudRate(fd_), baud);
    }
    // A rate of 0 leaves the device's rate alone instead of hanging up.
    TSerialLine keep;
    // 250000 is the last rate the loop set, so reading it back shows that a rate of 0 changed
    // nothing.
    keep.baud = 0;
    ASSERT_EQ(SetSerialLine(fd_, keep), TSerialSetup::Done);
    EXPECT_EQ(SerialDeviceBaudRate(fd_), 250000);
}

TEST(SerialDevice, RateTable) {
    for (int32_t baud : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) EXPECT_TRUE(IsStandardBaudRate(baud)) << baud;
    for (int32_t baud : {0, -9600, 300, 14400, 56000, 12345}) EXPECT_FALSE(IsStandardBaudRate(baud)) << baud;
}

TEST(SerialDevice, ANonTerminalIsRefused) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // A pipe is no terminal, so every call refuses it: a status, false, and -1.
    EXPECT_EQ(SetSerialLine(pipeFds[0], TSerialLine{}), TSerialSetup::NotATerminal);
    EXPECT_FALSE(SetCustomBaudRate(pipeFds[0], 56000));
    EXPECT_EQ(SerialDeviceBaudRate(pipeFds[0]), -1);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST(SerialDevice, ComNames) {
    struct Case {
        const char* name;
        int32_t number;
    } cases[] = {
        {"COM1", 1}, {"COM12", 12}, {"com3", 3}, {" COM4 ", 4}, {"COM", 0},     {"COMx", 0},
        {"COM1x", 0}, {"COM-1", 0}, {"COM999999", 999999}, {"COM9999999", 0}, {"/dev/pts/3", 0}, {"", 0},
    };
    // Names are matched without regard to case and with spaces trimmed. Trailing text, a sign or a
    // missing number give 0. Six digits are accepted, seven are not, and a device path gives 0.
    for (const auto& c : cases) EXPECT_EQ(ParseComPortName(c.name), c.number) << c.name;
}

TEST(SerialDevice, ComNumbersMapToDevicesThroughTheIniFile) {
    char tmpl[] = "/tmp/serialdevXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string folder = std::string(tmpl) + "/";
    std::string ini = folder + "settings.ini";
    // CRLF line ends, with COM12 mapped and COM2 given an empty value.
    std::string text = "[ComPorts]\r\nCOM12=/dev/ttyUSB0\r\nCOM2=\r\n";
    WriteFileAtomic(ini, text.data(), text.size());

    // Without a mapping, COMn becomes /dev/ttyS(n-1), so 12 gives ttyS11. A missing ini file
    // behaves the same, and number 0 gives an empty path. SerialDevicePath passes non-COM names
    // and COM0 through unchanged.
    EXPECT_EQ(ComPortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(ComPortDevice(12), "/dev/ttyS11");
    EXPECT_EQ(ComPortDevice(12, ini), "/dev/ttyUSB0");
    EXPECT_EQ(ComPortDevice(2, ini), "/dev/ttyS1");  // an empty mapping is no mapping
    EXPECT_EQ(ComPortDevice(5, folder + "missing.ini"), "/dev/ttyS4");
    EXPECT_EQ(ComPortDevice(0, ini), "");
    EXPECT_EQ(SerialDevicePath("com12", ini), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDevicePath("COM3", ini), "/dev/ttyS2");
    EXPECT_EQ(SerialDevicePath("/dev/pts/3", ini), "/dev/pts/3");
    EXPECT_EQ(SerialDevicePath("COM0", ini), "COM0");

    EXPECT_TRUE(DeleteFile(ini));
    rmdir(tmpl);
}

TEST_F(SerialDeviceTest, BytesGoBothWays) {
    ASSERT_EQ(SetSerialLine(fd_, TSerialLine{}), TSerialSetup::Done);
    // The literal is split so that "AA" is not taken into the hex escape before it.
    const std::string text = "\x01Z00\x02" "AA hello\x04";
    EXPECT_EQ(WriteWithDeadline(fd_, text.data(), text.size(), 1000, false), text.size());
    std::string got;
    // The master is polled for up to two seconds, sleeping 1 ms whenever nothing has arrived yet.
    uint64_t until = TickCountMs() + 2000;
    while (got.size() < text.size() && TickCountMs() < until) {
        char buf[64];
        ssize_t n = read(pty_.Master(), buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
        else SleepMs(1);
    }
    EXPECT_EQ(got, text);

    // And back: nothing waiting reads as 0, then what the other side wrote.
    char buf[64];
    // An empty line reads as 0, not as an error; -1 is kept for a bad descriptor, as the last line
    // checks.
    EXPECT_EQ(ReadSerialDevice(fd_, buf, sizeof buf), 0);
    ASSERT_EQ(write(pty_.Master(), "\x06", 1), 1);
    long n = 0;
    until = TickCountMs() + 2000;
    while (n == 0 && TickCountMs() < until) {
        n = ReadSerialDevice(fd_, buf, sizeof buf);
        if (n == 0) SleepMs(1);
    }
    ASSERT_EQ(n, 1);
    EXPECT_EQ(buf[0], '\x06');
    EXPECT_EQ(ReadSerialDevice(-1, buf, sizeof buf), -1);
}

TEST(FdIo, StopsAtTheDeadlineWhenNoRoomComesAndPumpsMeanwhile) {
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK), 0);
    int pumps = 0;
    SetPumpHook([&] { ++pumps; });
    // A mebibyte is more than the pipe holds. Nobody reads the other end, so the write runs into
    // its 100 ms deadline while the pump hook is called during the waits.
    std::vector<uint8_t> data(1 << 20, 0x55);  // more than a pipe holds
    uint64_t start = TickCountMs();
    size_t written = WriteWithDeadline(pipeFds[1], data.data(), data.size(), 100, false);
    uint64_t took = TickCountMs() - start;
    // The hook is reset so the lambda, which refers to the local counter, is not called after this
    // test.
    SetPumpHook({});
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, data.size());
    EXPECT_GE(took, 100u);
    EXPECT_GT(pumps, 0);
    // The count returned is exactly what reached the pipe.
    std::vector<uint8_t> drained(data.size());
    // One read drains the pipe and must return exactly the count WriteWithDeadline reported.
    EXPECT_EQ(read(pipeFds[0], drained.data(), drained.size()), static_cast<ssize_t>(written));
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST(FdIo, AClosedPeerOrDescriptorGivesAShortCountNotASignal) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    close(pair[1]);
    const char text[] = "hello";
    // With the peer closed, the write gives a count of 0 and the test process is not killed by
    // SIGPIPE.
    EXPECT_EQ(WriteWithDeadline(pair[0], text, sizeof text, 100, true), 0u);  // no SIGPIPE
    close(pair[0]);
    EXPECT_EQ(WriteWithDeadline(-1, text, sizeof text, 100, false), 0u);
}
