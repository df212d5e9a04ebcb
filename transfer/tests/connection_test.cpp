#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <mutex>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/registry.h"
#include "base/text.h"
#include "sign_thread.h"
#include "temp_folder.h"
#include "transfer/registry_values.h"
#include "transfer/transfer_settings.h"
#include "transfer_test_support.h"

using namespace transfer_test;

namespace {
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPumpHook([] {});
        // The sign and the modem answer from threads of their own.
        pc.Timings = PatientTimings();
        pc.ProgramFolder = folder.Path();
        pc.SetUi(&ui);
        ui.watched = &pc;
        pc.WakeupResponse = true;
        pc.ClockFlag = 0;
        signThread.sign.Timings = PatientTimings();
        signThread.sign.ProgramFolder = folder.Path();
    }
    void TearDown() override {
        signThread.Stop();
        SetPumpHook(nullptr);
    }
    // The PC engine set up as a LAN client of the sign thread.
    void ListenAndAim() {
        ASSERT_TRUE(signThread.sign.Listen("127.0.0.1", 0));
        pc.UseInternet = true;
        pc.SetTargetIP("127.0.0.1");
        pc.SetTcpPort(signThread.sign.ListeningPort());
    }

    TTempFolder folder;
    TRecordingUi ui;
    TDataTransfer pc;
    TSignThread signThread;
};
}  // namespace

TEST(TransferSettings, DefaultsOfAnEmptySettingsFile) {
    TTempFolder folder;
    auto t = CreateTransferFromIni(folder / "signscheduler.ini");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->TcpPort(), 8331);
    EXPECT_EQ(t->TargetSignID, 1);
    EXPECT_TRUE(t->WakeupResponse);
    EXPECT_TRUE(t->InternetAck);
    EXPECT_FALSE(t->UseModem);
    EXPECT_FALSE(t->UseInternet);
    EXPECT_FALSE(t->Local);
    EXPECT_EQ(t->PackageSize, 40960);
    ASSERT_NE(t->Comm, nullptr);
    EXPECT_EQ(t->Comm->GetComNumber(), 1);
    EXPECT_EQ(t->Comm->DevicePath(), "/dev/ttyS0");
    EXPECT_EQ(t->Comm->GetBaudRate(), 9600);
    EXPECT_EQ(t->Comm->GetParity(), TComParity::None);
    EXPECT_EQ(TransferGlobals().SrcFileExtZ, ".Z99");
    // A bare engine keeps the protocol's constructor values.
    TDataTransfer bare;
    EXPECT_FALSE(bare.WakeupResponse);
    EXPECT_EQ(bare.TargetSignID, 0);
    EXPECT_EQ(bare.TcpPort(), 8331);
}

TEST(TransferSettings, SerialKeys) {
    TTempFolder folder;
    std::string ini = folder / "signscheduler.ini";
    struct Case {
        const char* keys;
        int32_t number;
        const char* device;
        int32_t baud;
    } cases[] = {
        {"Port=COM12", 12, "/dev/ttyS11", 9600},
        {"Port=COM0", 0, "", 9600},
        {"Port=/dev/pts/7\r\nBaudRate=57600", 1, "/dev/pts/7", 57600},
        {"Port=COM3\r\nBaudRate=1200", 3, "/dev/ttyUSB0", 9600},
        {"Port=COM2\r\nBaudRate=12345", 2, "/dev/ttyS1", 9600},
    };
    for (const auto& c : cases) {
        WriteText(ini, std::string("[ComPort1]\r\n") + c.keys + "\r\n[ComPorts]\r\nCOM3=/dev/ttyUSB0\r\n");
        TAfComPort port;
        ApplySerialSettings(port, ini, "ComPort1");
        EXPECT_EQ(port.GetComNumber(), c.number) << c.keys;
        EXPECT_EQ(port.DevicePath(), c.device) << c.keys;
        EXPECT_EQ(port.GetBaudRate(), c.baud) << c.keys;
    }
    WriteText(ini, "[ComPort1]\r\nParity=Even\r\nFlowControl=XonXoff\r\nDataBits=9\r\nStopBits=1.5\r\n");
    TAfComPort port;
    ApplySerialSettings(port, ini, "ComPort1");
    EXPECT_EQ(port.GetParity(), TComParity::Even);
    EXPECT_EQ(port.GetFlowControl(), TComFlowControl::XonXoff);
    EXPECT_EQ(port.GetDataBits(), 8);
    EXPECT_EQ(port.GetStopBits(), TComStopBits::OneAndHalf);

    port.SetComNumber(7);
    EXPECT_TRUE(port.SetBaudRate(115200));
    WriteSerialSettings(port, ini, "ComPort1");
    EXPECT_EQ(TIniFile(ini).ReadString("ComPort1", "Port", ""), "COM7");
    EXPECT_EQ(TIniFile(ini).ReadInteger("ComPort1", "BaudRate", 0), 115200);
}

TEST(TransferRegistry, EncipheredAccessKey) {
    TTempFolder folder;
    std::string store = folder / "cfg/registry.ini";
    EXPECT_EQ(ReadEncryptedRegValue("UserAccessKey", kDefaultRegistryCipherKey, store), "");
    ASSERT_TRUE(WriteEncryptedRegValue("UserAccessKey", "my secret key", kDefaultRegistryCipherKey, store));
    EXPECT_EQ(ReadEncryptedRegValue("UserAccessKey", kDefaultRegistryCipherKey, store), "my secret key");
    // Stored as hex of the cipher text, never in the clear; another key reads nothing.
    std::string stored = TRegistryStore(store).ReadString(kLumaboardKeyPath, "UserAccessKey");
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(HexToBytes(stored, bytes));
    EXPECT_EQ(ReadEncryptedRegValue("UserAccessKey", "another key", store), "");
    // The store is the owner's alone.
    struct stat st{};
    ASSERT_EQ(::stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // An empty text is stored empty.
    EXPECT_TRUE(WriteEncryptedRegValue("UserAccessKey", "", kDefaultRegistryCipherKey, store));
    EXPECT_EQ(TRegistryStore(store).ReadString(kLumaboardKeyPath, "UserAccessKey", "x"), "");
    // The cipher key is a setting with the old built-in default.
    WriteText(folder / "a.ini", "[Setup]\r\nRegistryCipherKey=abc\r\n");
    EXPECT_EQ(RegistryCipherKeyFromIni(folder / "a.ini"), "abc");
    EXPECT_EQ(RegistryCipherKeyFromIni(folder / "none.ini"), "Dravenu5826");
}

// A store that cannot be written answers false: a folder stands where its
// file must be.
TEST(TransferRegistry, AnAccessKeyThatCannotBeStoredSaysSo) {
    TTempFolder folder;
    const std::string store = folder / "registry.ini";
    ASSERT_TRUE(ForceDirectories(store));
    EXPECT_FALSE(WriteEncryptedRegValue("UserAccessKey", "my secret key", kDefaultRegistryCipherKey, store));
    EXPECT_TRUE(DirectoryExists(store));
}

TEST(TransferRegistry, LocalMailbox) {
    TTempFolder folder;
    TDataTransfer t;
    t.RegistryFile = folder / "registry.ini";
    t.Local = true;
    t.RequestSignStatus();
    EXPECT_EQ(t.ReadRegistryValue("UserCmd"), (std::vector<uint8_t>{13}));

    // The local sign's side answers 13 with its status in the 14 layout.
    TDataTransfer sign;
    sign.RegistryFile = t.RegistryFile;
    sign.SignStatus.fill(0x20);
    sign.SignIdentity.fill(0x26);
    sign.BrightnessTable.fill(0x30);
    sign.PollMailbox("UserCmd");
    EXPECT_TRUE(sign.ReadRegistryValue("UserCmd").empty());

    t.PollMailbox("SignResponce");
    EXPECT_EQ(t.SignStatus[19], 0x20);
    EXPECT_EQ(t.SignIdentity[25], 0x26);
    EXPECT_TRUE(t.BrightnessTableValid);
    EXPECT_TRUE(t.ReadRegistryValue("SignResponce").empty());

    // A block whose length byte does not match is not taken; the rest is.
    TDataTransfer other;
    std::vector<uint8_t> msg{14, 19};
    msg.insert(msg.end(), 19, 1);
    msg.push_back(26);
    msg.insert(msg.end(), 26, 2);
    msg.push_back(30);
    msg.insert(msg.end(), 30, 3);
    other.HandleMailboxCommand(msg);
    EXPECT_EQ(other.SignStatus[0], 0);
    EXPECT_EQ(other.SignIdentity[0], 2);
    EXPECT_EQ(other.SignIdentity[25], 2);
    EXPECT_EQ(other.BrightnessTable[29], 3);
    EXPECT_TRUE(other.BrightnessTableValid);
    EXPECT_TRUE(t.WaitForCompletion());
}

TEST_F(ConnectionTest, LanConnectWakesTheSignAndAsksForAcknowledgements) {
    std::mutex m;
    std::vector<TSystemTimeRecord> clocks;
    signThread.sign.OnSetSystemClock = [&](const TSystemTimeRecord& r) {
        std::lock_guard<std::mutex> lock(m);
        clocks.push_back(r);
        return true;
    };
    ListenAndAim();
    pc.ClockFlag = 1;
    signThread.Start();
    pc.Connect();
    ASSERT_TRUE(pc.Connected()) << pc.ErrorText();
    EXPECT_EQ(pc.PackageSize, 65500);
    EXPECT_TRUE(pc.Idle());
    EXPECT_TRUE(pc.InternetAck);
    pc.Disconnect();
    EXPECT_FALSE(pc.Connected());
    // The sign's thread takes the clock message in its own time.
    auto clockCount = [&] {
        std::lock_guard<std::mutex> lock(m);
        return clocks.size();
    };
    EXPECT_TRUE(WaitUntil([&] { return clockCount() > 0; }));
    signThread.Stop();
    ASSERT_EQ(clocks.size(), 1u);
    EXPECT_EQ(clocks[0].wYear, LocalSystemTime().wYear);
}

TEST_F(ConnectionTest, PasswordsOfTheSign) {
    signThread.sign.FullPassword = "full";
    signThread.sign.LimitedPassword = "limited";
    ListenAndAim();
    signThread.Start();
    struct Case {
        const char* key;
        bool connects;
        uint8_t level;
    } cases[] = {{"full", true, 2}, {"limited", true, 1}, {"wrong", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        ui.log.clear();
        pc.AccessKey = c.key;
        pc.Connect();
        EXPECT_EQ(pc.Connected(), c.connects) << c.key;
        EXPECT_EQ(pc.AccessLevel(), c.level) << c.key;
        if (!c.connects) {
            EXPECT_TRUE(ui.Has("message", "Password error...", "ERROR")) << c.key;
            // The sign's own answer is shown once, not again as the
            // failure of the connection.
            EXPECT_FALSE(ui.Has("box", "Password error...", "ERROR")) << c.key;
            EXPECT_EQ(pc.ErrorText(), "Password error...") << c.key;
        }
        pc.Disconnect();
    }
}

TEST_F(ConnectionTest, NoSignOnTheLan) {
    // Nobody listens: the connection fails at once.
    TTcpServerSocket probe;
    ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
    int32_t port = probe.LocalPort();
    probe.Close();
    pc.UseInternet = true;
    pc.SetTargetIP("127.0.0.1");
    pc.SetTcpPort(port);
    pc.Connect();
    EXPECT_FALSE(pc.Connected());
    EXPECT_EQ(pc.ErrorText(), "Can not connect to Sign...");
    EXPECT_TRUE(ui.Has("box", "Can not connect to Sign...", "ERROR"));
    // Told once: the end of the send does not show it again (a reconnect
    // between two files to a sign killed meanwhile).
    EXPECT_TRUE(pc.ErrorTextShown());
    EXPECT_EQ(TTransferTimings().TcpConnectMs, 15000u);

    // Cancel while waiting for the connection is told as a cancel, once.
    ui.log.clear();
    ui.onShow = [](const std::string& text, TDataTransfer* target) {
        if (text == " Waiting to connect... " && target) target->UserCancel();
    };
    TTcpServerSocket silent;
    ASSERT_TRUE(silent.Listen("127.0.0.1", 0));
    pc.SetTcpPort(silent.LocalPort());
    pc.Connect();
    EXPECT_FALSE(pc.Connected());
    EXPECT_EQ(pc.ErrorText(), "User Canceled...");
    EXPECT_TRUE(ui.Has("box", "User Canceled...", "INFO"));
    EXPECT_FALSE(ui.Has("box", "User Canceled...", "ERROR")) << "a cancel told as an error";
    EXPECT_FALSE(ui.Has("box", "Can not connect to Sign...", "ERROR"));
    EXPECT_TRUE(pc.ErrorTextShown());

    // That Cancel neither stops the next connection nor is told as its end:
    // it connects, and the silent sign's wake-up fails as such.
    ui.onShow = nullptr;
    ui.log.clear();
    pc.Timings = FastTimings();
    pc.Connect();
    EXPECT_EQ(pc.ErrorText(), "Wakeup error...");
    EXPECT_FALSE(ui.Has("box", "User Canceled...", "ERROR"));
}

TEST_F(ConnectionTest, ASignThatAcceptsButNeverAnswersTheWakeup) {
    pc.Timings = FastTimings();
    TTcpServerSocket silent;  // the kernel accepts; nobody answers
    ASSERT_TRUE(silent.Listen("127.0.0.1", 0));
    pc.UseInternet = true;
    pc.SetTargetIP("127.0.0.1");
    pc.SetTcpPort(silent.LocalPort());
    pc.Connect();
    EXPECT_FALSE(pc.Connected());
    EXPECT_EQ(pc.ErrorText(), "Wakeup error...");
    EXPECT_TRUE(ui.Has("box", "Wakeup error...", "ERROR"));
    // Told once: the end of the send does not show it again.
    EXPECT_TRUE(pc.ErrorTextShown());
}

TEST_F(ConnectionTest, SerialLinePackageSizeFollowsTheBaudRate) {
    TPtyPair pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_TRUE(signThread.StartOnPty(pty.TakeMaster()));
    TAfComPort port;
    port.SetDeviceName(pty.SlavePath());
    pc.Comm = &port;
    for (auto [baud, size] : {std::pair{9600, 120}, {2400, 30}, {57600, 720}, {115200, 1024}}) {
        ASSERT_TRUE(port.SetBaudRate(baud));
        pc.Connect();
        EXPECT_TRUE(pc.Connected()) << baud << " " << pc.ErrorText();
        EXPECT_EQ(pc.PackageSize, size) << baud;
        pc.Disconnect();
    }
}

namespace {
// A modem on the master side of a pseudo-terminal: reads the PC's command
// lines until stop and hands each to `command`, which answers on the line;
// false ends the reading.
void RunModem(int master, const std::atomic<bool>& stop,
              const std::function<bool(TAfComPort&, const std::string&)>& command) {
    TAfComPort line;
    line.OpenHandle(master);
    std::string pending;
    while (!stop) {
        char buf[256];
        int n = line.Read(buf, sizeof buf);
        if (n <= 0) {
            SleepMs(2);
            continue;
        }
        pending.append(buf, static_cast<size_t>(n));
        for (size_t cr; (cr = pending.find('\r')) != std::string::npos;) {
            const std::string cmd = pending.substr(0, cr);
            pending.erase(0, cr + 1);
            if (!command(line, cmd)) return;
        }
    }
}
}  // namespace

TEST_F(ConnectionTest, ModemDialsBeforeTheWakeupAndWinsOverTheLan) {
    TPtyPair pty;
    ASSERT_TRUE(pty.Ok());
    int master = pty.TakeMaster();
    // A modem that answers its commands, then hands the line to the sign.
    std::atomic<bool> stop{false};
    std::string heard;
    std::thread modem([&]() {
        RunModem(master, stop, [&](TAfComPort& line, const std::string& cmd) {
            heard += cmd + "|";
            if (cmd.rfind("ATDT", 0) == 0) {
                line.WriteString("\r\nCONNECT 57600\r\n");
                TDataTransfer& sign = signThread.sign;
                sign.SetOwnedComm(std::make_unique<TAfComPort>());
                sign.Comm->OpenHandle(::dup(master));
                EXPECT_TRUE(sign.OpenSignSerial());
                while (!stop) sign.ServiceIo(5);
                return false;
            }
            if (cmd.rfind("AT", 0) == 0) line.WriteString("\r\nOK\r\n");
            return true;
        });
    });
    TAfComPort port;
    port.SetDeviceName(pty.SlavePath());
    EXPECT_TRUE(port.SetBaudRate(57600));
    pc.Comm = &port;
    // The modem's OK must be in before the engine looks: the program's own
    // pause after each modem command.
    pc.Timings.ModemInitWaitMs = TTransferTimings().ModemInitWaitMs;
    pc.UseModem = true;
    pc.UseInternet = true;
    pc.Tel = "5551234";
    pc.Connect();
    EXPECT_TRUE(pc.Connected()) << pc.ErrorText();
    EXPECT_EQ(pc.PackageSize, 720);
    ASSERT_FALSE(ui.log.empty());
    EXPECT_EQ(ui.log[0].text, " Waiting to connect... ");
    EXPECT_EQ(ui.log[0].packageSize, 512);
    EXPECT_TRUE(ui.Has("info", " Dialing 5551234 ... "));
    EXPECT_TRUE(ui.Has("info", "Connected!!!"));
    pc.Disconnect();
    stop = true;
    modem.join();
    EXPECT_EQ(heard.rfind("AT&F0|ATDT5551234|", 0), 0u) << heard;
}

// Cancel while the modem dials is told as a cancel: the window does not
// say that the modem failed, and the error text is the cancel's.
TEST_F(ConnectionTest, CancelWhileTheModemDialsIsACancel) {
    TPtyPair pty;
    ASSERT_TRUE(pty.Ok());
    int master = pty.TakeMaster();
    // A modem that takes its commands and never connects.
    std::atomic<bool> stop{false};
    std::thread modem([&]() {
        RunModem(master, stop, [](TAfComPort& line, const std::string& cmd) {
            if (cmd.rfind("ATDT", 0) != 0) line.WriteString("\r\nOK\r\n");
            return true;
        });
    });
    TAfComPort port;
    port.SetDeviceName(pty.SlavePath());
    pc.Comm = &port;
    pc.Timings.ModemInitWaitMs = TTransferTimings().ModemInitWaitMs;
    pc.UseModem = true;
    pc.Tel = "5551234";
    ui.onShow = [](const std::string& text, TDataTransfer* target) {
        if (text == " Dialing 5551234 ... " && target) target->UserCancel();
    };
    pc.Connect();
    stop = true;
    modem.join();
    EXPECT_FALSE(pc.Connected());
    EXPECT_TRUE(ui.Has("info", " Dialing 5551234 ... "));
    EXPECT_EQ(pc.ErrorText(), "User Canceled...");
    EXPECT_FALSE(ui.Has("info", "can not get responds from modem, please check modem connection..."));
}

TEST_F(ConnectionTest, AModemThatDoesNotAnswer) {
    pc.Timings = FastTimings();
    TPtyPair pty;
    ASSERT_TRUE(pty.Ok());
    TAfComPort port;
    port.SetDeviceName(pty.SlavePath());
    pc.Comm = &port;
    pc.UseModem = true;
    pc.Connect();
    EXPECT_FALSE(pc.Connected());
    const char* text = "can not get responds from modem, please check modem connection...";
    EXPECT_EQ(pc.ErrorText(), text);
    EXPECT_TRUE(ui.Has("info", text));

    // A port that cannot be opened.
    port.SetDeviceName(folder / "no-such-device");
    port.SetComNumber(4);
    ui.log.clear();
    pc.Connect();
    EXPECT_EQ(pc.ErrorText(), "open port error");
    EXPECT_TRUE(ui.Has("info", "COM 4 Open error..."));
    // Said in a box too, with the reason, over the modem as over the line
    // (the port gone at Send).
    const std::string why = "COM 4 Open error...\nCannot open \"" + (folder / "no-such-device") + "\": " +
                            std::strerror(ENOENT);
    EXPECT_TRUE(ui.Has("box", why, "ERROR"));
    EXPECT_TRUE(pc.ErrorTextShown());
    pc.UseModem = false;
    ui.log.clear();
    pc.Connect();
    EXPECT_FALSE(pc.Connected());
    EXPECT_EQ(pc.ErrorText(), "open port error");
    EXPECT_TRUE(ui.Has("box", why, "ERROR"));
    EXPECT_TRUE(pc.ErrorTextShown());
}
