// The scheduler's sends against a loopback sign (the engine in its sign
// role, served from this process's pump): what reaches the sign, the checks
// before a schedule goes, the access level, the dialogs of the one-off
// commands and the progress counters.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "schedlink/forms/passwords_setup_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/forms/set_sign_id_form.h"
#include "schedlink/forms/set_time_date_form.h"
#include "schedule/schedule_commands.h"
#include "schedule/sequence.h"
#include "schedule/token_list.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler/send/tests/send_test_support.h"
#include "transfer/file_stamp.h"
#include "transfer/sent_files.h"
#include "transfer/message_roads.h"
#include "transfer/registry_values.h"
#include "transfer/tcp_socket.h"
#include "transfer/tests/loopback_sign.h"
#include "transfer/transfer_logs.h"

using namespace send_test;
using transfer_test::SignRecord;
using transfer_test::TLoopbackSign;
using transfer_test::TTempFolder;

namespace {

std::string Bytes(const std::function<void(TStream&)>& writer) {
    TMemoryStream s;
    writer(s);
    return std::string(s.Bytes().begin(), s.Bytes().end());
}

std::string ScheduleBlock(const ScheduleList& schedule, int index, bool noTrigger) {
    return Bytes([&](TStream& s) { WriteScheduleCommand(s, schedule, index, noTrigger); });
}

Scheduledata Entry(const std::string& name) {
    Scheduledata e(EncodeDate(2026, 1, 5));
    e.Name = name;
    e.TriggerKind = kTriggerBelow;
    e.TriggerValue = 40;
    return e;
}

// Runs the action on the event loop until it returns true: works a modal
// window from the test.
void WhenShown(const std::function<bool()>& action) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (action()) timer->stop(), timer->deleteLater();
    });
    timer->start();
}

class ScheduleSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(sign.listening);
        // The sign is served from every pump, and the windows get their events.
        SetPumpHook([this] {
            sign.sign.ServiceIo(0);
            QApplication::processEvents();
        });
        TransferGlobals().ProgramFolder = pc.Path();
        transfer_test::AimAtLoopbackSign(pcLink, sign, pc.Path());
        pcLink.WaitTime = 500;
        sender.Settings.StartFolder = pc.Path();
        sender.Settings.ArchiveFolder = pc.Path() + "Archive/";
        sender.Settings.SettingsFile = pc.Path() + "signscheduler.ini";
        sender.Settings.RegistryFile = pc.Path() + "registry.ini";
        sender.Settings.Local = false;
        sender.Pauses = TSchedulerSendPauses{0, 0, 0, 0};
        sender.OnCommandMenuEnabled = [this](bool on) { menu.push_back(on); };
    }
    void TearDown() override {
        CloseSendLog();
        SetPumpHook(nullptr);
        TransferGlobals().ProgramFolder.clear();
    }
    std::string File(const std::string& name, const std::string& bytes) {
        WriteBytes(pc.Path() + name, bytes);
        return pc.Path() + name;
    }
    std::string SignCommandFile() const { return ReadBytes(sign.folder / "CONTROL.CMD"); }
    // The command files left in the program folder ("Control.cmd" and those
    // of the sends' own).
    std::vector<std::string> CommandFilesLeft() const {
        std::vector<std::string> left;
        for (const std::string& name : ListFolder(pc.Path()))
            if (name == "Control.cmd" || name.rfind("~cmd", 0) == 0 || name.rfind("~snd", 0) == 0) left.push_back(name);
        return left;
    }
    // Serves the case's sign from every pump, and does act once, the first
    // time the progress window names step.
    void AtStep(TLoopbackSign& caseSign, const QString& step, const std::function<void()>& act, bool& done) {
        done = false;
        SetPumpHook([this, &caseSign, step, act, &done] {
            TFileSendProgressForm& progress = sender.ProgressForm();
            if (!done && progress.isVisible() && progress.LabelFileNameShort->text() == step) {
                done = true;
                act();
            }
            caseSign.sign.ServiceIo(0);
            QApplication::processEvents();
        });
    }
    void DeleteCommandFiles() const {
        for (const std::string& name : CommandFilesLeft()) ASSERT_TRUE(DeleteFile(pc.Path() + name));
    }
    std::string SendLogPath() const { return pc.Path() + "NuvixSend_" + FormatDateTime("yyyymmdd", Now()) + ".log"; }
    std::string SendLog() const { return ReadBytes(SendLogPath()); }

    TTempFolder pc;
    TLoopbackSign sign;
    TRecordedMessages recorded;
    TDataTransfer pcLink;
    TScheduleSender sender{pcLink};
    std::vector<bool> menu;
};

// A message, a sequence of two files with a token list among them and a
// token list: the three files, then "Control.cmd" with the block carrying
// triggers; the menu is disabled during the send.
TEST_F(ScheduleSenderTest, ScheduleGoesWithItsFilesAndTheCommandFile) {
    const std::string a = File("A.S8D", "message A"), s1 = File("S1.avi", "video one"),
                      s2 = File("S2.S8D", "message two");
    TSequence sequence;
    sequence.Add(s1);
    sequence.Add(TTokenList(128, 32).SaveToString());
    sequence.Add(s2);
    ScheduleList schedule;
    schedule.Add(Entry(a));
    schedule.Add(Entry(sequence.SaveToString()));
    schedule.Add(Entry(TTokenList(128, 32).SaveToString()));

    EXPECT_EQ(sender.MediaFileList(schedule, kScheduleSend), (std::vector<std::string>{a, s1, s2}));
    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All() << SendLog();
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"A.S8D", "S1.avi", "S2.S8D", "CONTROL.CMD"}));
    EXPECT_EQ(ReadBytes(sign.Received("S2.S8D")), "message two");
    EXPECT_EQ(SignCommandFile(), ScheduleBlock(schedule, 1, false));
    EXPECT_EQ(recorded.Count("INFO|"), 1) << recorded.All();
    EXPECT_EQ(recorded.Count("  schedule files send success."), 1) << recorded.All();
    EXPECT_EQ(menu, (std::vector<bool>{false, true}));
    const std::string log = SendLog();
    const size_t size = transfer_test::WholeMessage("message A").size();
    EXPECT_NE(log.find(a + " size: " + std::to_string(size) + " (send by Nuvix Scheduler)"), std::string::npos) << log;
    EXPECT_NE(log.find("File send success!"), std::string::npos) << log;
    // The command file's line is followed by its result, as every file's is.
    const size_t control = log.find(" Control.cmd size: ");
    ASSERT_NE(control, std::string::npos) << log;
    const size_t next = log.find('\n', control) + 1;
    EXPECT_EQ(log.substr(next + 20), "File send success!\n") << log;  // after "yyyy.mm.dd hh:nn:ss "
    EXPECT_FALSE(pcLink.Connected());
    EXPECT_FALSE(pcLink.OnDisplayProgress);
}

// The success report speaks the program's language.
TEST_F(ScheduleSenderTest, TheSuccessReportIsTranslated) {
    struct TMarker : QTranslator {
        QString translate(const char* context, const char* source, const char*, int) const override {
            return QByteArray(context) == "TScheduleSender" ? "[fr]" + QString::fromUtf8(source) : QString();
        }
        bool isEmpty() const override { return false; }
    } marker;
    QCoreApplication::installTranslator(&marker);
    ScheduleList schedule;
    schedule.Add(Entry(File("A.S8D", "message A")));
    const bool sent = sender.SendSchedule(schedule);
    QCoreApplication::removeTranslator(&marker);
    ASSERT_TRUE(sent) << recorded.All();
    EXPECT_EQ(recorded.Count("  [fr]schedule files send success."), 1) << recorded.All();
}

// A sign that does not answer: the engine shows it (in the window's
// transfer windows), and the day's send log says the same.
TEST_F(ScheduleSenderTest, ASignThatDoesNotAnswerIsInTheSendLog) {
    ScheduleList schedule;
    schedule.Add(Entry(File("A.S8D", "message A")));
    TTcpServerSocket probe;  // a port where nobody listens
    ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
    const int32_t port = probe.LocalPort();
    probe.Close();
    pcLink.SetTcpPort(port);
    EXPECT_FALSE(sender.SendSchedule(schedule));
    EXPECT_NE(SendLog().find(" Can not connect to Sign...\n"), std::string::npos) << SendLog();
    EXPECT_EQ(menu, (std::vector<bool>{false, true}));
}

// What this PC sent the sign, and the sign holds with the same size and a
// stamp at most 2 units away, is not sent again; 3 units away, or another
// size, it is; so is a file the sign holds that this PC never sent it.
TEST_F(ScheduleSenderTest, FilesTheSignHoldsAlreadyStay) {
    const std::string a = File("A.S8D", "message A"), b = File("B.S8D", "message B"), c = File("C.S8D", "message C");
    const std::string d = File("D.S8D", "message D");
    ScheduleList schedule;
    // A stamp whose seconds field leaves room for the differences below.
    for (const std::string& f : {a, b, c, d}) {
        SetFileStamp(f, 0x5C2D6A10);
        schedule.Add(Entry(f));
    }
    for (const std::string& f : {a, b, c})
        ASSERT_TRUE(NoteSentFile(pc.Path(), SentFilesSignKey(pcLink), ExtractFileName(f), ReadSentContent(f)));
    WriteBytes(sign.folder / "D.S8D", "message D");
    SetFileStamp(sign.folder / "D.S8D", GetFileStamp(d));
    WriteBytes(sign.folder / "A.S8D", "message A");
    SetFileStamp(sign.folder / "A.S8D", GetFileStamp(a) - 2);
    WriteBytes(sign.folder / "B.S8D", "message B");
    SetFileStamp(sign.folder / "B.S8D", GetFileStamp(b) - 3);
    WriteBytes(sign.folder / "C.S8D", "message C, longer");
    SetFileStamp(sign.folder / "C.S8D", GetFileStamp(c));
    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"B.S8D", "C.S8D", "D.S8D", "CONTROL.CMD"}));
}

// A player of version 1.931 gets the entries without triggers, and the send
// log says why.
TEST_F(ScheduleSenderTest, PlayerWithoutTriggersGetsTheBlockWithoutThem) {
    sign.record = SignRecord(128, 32, "V1.931    2014.01.01");
    ScheduleList schedule;
    schedule.Add(Entry(File("A.S8D", "message A")));
    sender.Settings.ScheduleIndex = 2;
    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();
    const std::string cmd = SignCommandFile();
    EXPECT_EQ(cmd, ScheduleBlock(schedule, 2, true));
    EXPECT_EQ(uint8_t(cmd[1]), 238);
    EXPECT_EQ(CommandFilesLeft(), std::vector<std::string>{});
    EXPECT_NE(SendLog().find("V1.931 do not support Event trigger, disable event trigger"), std::string::npos);
}

// The checks of the sign's record: each refusal sends nothing and shows the
// time and the reason; little free storage only warns.
TEST_F(ScheduleSenderTest, SignThatCannotTakeTheScheduleGetsNothing) {
    ScheduleList schedule;
    schedule.Add(Entry(File("A.S8D", "message A")));
    struct Case {
        std::array<uint8_t, kSignInfoSize> record;
        bool answer;
        const char* error;
    };
    const Case cases[] = {
        {SignRecord(96, 16, "V1.941"), true, "Wrong size!!  need 96X16..."},
        {SignRecord(128, 32, "V1.917    2013.01.01"), true, "Wrong version!!  need signplayer V1.918 and above..."},
        {SignRecord(128, 32, "V1.941"), false, "The sign sent no information!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        sign.record = c.record;
        sign.answerInfo = c.answer;
        recorded.messages.clear();
        EXPECT_FALSE(sender.SendSchedule(schedule));
        EXPECT_TRUE(sign.ReceivedOrder().empty());
        ASSERT_EQ(recorded.messages.size(), 1u) << recorded.All();
        const std::string& m = recorded.messages[0];
        EXPECT_EQ(m.substr(0, 6), "ERROR|");
        EXPECT_EQ(m.substr(6 + 8), std::string("  ") + c.error);  // after "hh:nn:ss"
        EXPECT_NE(SendLog().find(c.error), std::string::npos);
    }
    sign.answerInfo = true;
    sign.record = SignRecord(128, 32, "V1.941", 1000, 400);
    recorded.messages.clear();
    EXPECT_TRUE(sender.SendSchedule(schedule));
    EXPECT_EQ(recorded.Count("WARNING|Free storage size is about 40% ..."), 1) << recorded.All();
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"A.S8D", "CONTROL.CMD"}));
}

// Two schedulers started in one folder and the composer send at once: each
// sign gets the command file of the send it took part in, the composer's
// hand-over "Control.cmd" is left as the composer wrote it, and no working
// file of the sends is left in the folder.
TEST_F(ScheduleSenderTest, SendsInOneFolderAtOnceEachSendTheirOwnCommandFile) {
    ScheduleList first, second;
    first.Add(Entry(File("A.S8D", "message A")));
    second.Add(Entry(File("B.S8D", "message B")));
    // The second scheduler, with its own sign.
    TLoopbackSign otherSign;
    ASSERT_TRUE(otherSign.listening);
    TDataTransfer otherLink;
    otherLink.UseInternet = true;
    otherLink.SetTargetIP("127.0.0.1");
    otherLink.SetTcpPort(otherSign.Port());
    otherLink.WakeupResponse = true;
    otherLink.ClockFlag = 0;
    otherLink.Timings = transfer_test::FastTimings();
    otherLink.ProgramFolder = pc.Path();
    otherLink.WaitTime = 500;
    TScheduleSender other{otherLink};
    other.Settings = sender.Settings;
    other.Pauses = sender.Pauses;
    const std::string composerCommand = "the composer's hand-over";
    // Once the first send is connected (its command file written), the
    // second send runs whole and the composer writes its hand-over.
    bool secondSent = false, started = false;
    SetPumpHook([&] {
        sign.sign.ServiceIo(0);
        otherSign.sign.ServiceIo(0);
        QApplication::processEvents();
        if (started || !pcLink.Connected()) return;
        started = true;
        secondSent = other.SendSchedule(second);
        WriteBytes(pc.Path() + "Control.cmd", composerCommand);
    });
    EXPECT_TRUE(sender.SendSchedule(first)) << recorded.All();
    ASSERT_TRUE(started);
    EXPECT_TRUE(secondSent) << recorded.All();
    EXPECT_EQ(SignCommandFile(), ScheduleBlock(first, 1, false));
    EXPECT_EQ(ReadBytes(otherSign.folder / "CONTROL.CMD"), ScheduleBlock(second, 1, false));
    EXPECT_EQ(ReadBytes(pc.Path() + "Control.cmd"), composerCommand);
    static_cast<void>(DeleteFile(pc.Path() + "Control.cmd"));
    EXPECT_EQ(CommandFilesLeft(), std::vector<std::string>{});
}

// A file over the size limit stops the send before any connection and
// leaves no command file.
TEST_F(ScheduleSenderTest, FileOverTheSizeLimitStopsBeforeConnecting) {
    const std::string big = File("BIG.S8D", std::string(1025 * 1024, 'b'));
    ScheduleList schedule;
    schedule.Add(Entry(File("A.S8D", "message A")));
    schedule.Add(Entry(big));
    sender.Settings.FileSizeLimit = 1024 * 1024;
    EXPECT_FALSE(sender.SendSchedule(schedule));
    EXPECT_EQ(recorded.messages, std::vector<std::string>{"ERROR|" + big + "\n\nFile Size > 1024K , Stop sending..."});
    EXPECT_TRUE(menu.empty());  // the send never reached the connection
    EXPECT_TRUE(sign.ReceivedOrder().empty());
    EXPECT_EQ(CommandFilesLeft(), std::vector<std::string>{});
}

// A message that many entries play, and that a sequence names again,
// goes to the sign once, where it first comes.
TEST_F(ScheduleSenderTest, AMessageGoesToTheSignOncePerSend) {
    const std::string a = File("A.S8D", "message A"), b = File("B.S8D", "message B");
    TSequence sequence;
    sequence.Add(b);
    sequence.Add(a);
    ScheduleList schedule;
    for (int i = 0; i < 3; ++i) schedule.Add(Entry(a));
    schedule.Add(Entry(sequence.SaveToString()));
    schedule.Add(Entry(a));
    EXPECT_EQ(sender.MediaFileList(schedule, kScheduleSend), (std::vector<std::string>{a, b}));
    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"A.S8D", "B.S8D", "CONTROL.CMD"}));
    EXPECT_EQ(SignCommandFile(), ScheduleBlock(schedule, 1, false));
}

// A schedule that names a file found nowhere, or holds a sequence or a
// token list that does not read whole, is refused by every way it can
// leave, with the reason, before anything goes: the sign gets nothing, local
// mode leaves the command file as it was, an export leaves the last export.
TEST_F(ScheduleSenderTest, AScheduleWithAMissingFileOrADamagedSequenceGoesNowhere) {
    const std::string a = File("A.S8D", "message A");
    TSequence naming;
    naming.Add(a);
    naming.Add(pc.Path() + "GONE2.S8D");
    TSequence cut;
    cut.Name = "Cut";
    cut.Add(a);
    std::string damaged = cut.SaveToString();
    damaged.resize(damaged.size() - 3);
    // A token list cut short, one whose count is larger than its tokens, and
    // a cut one inside a sequence: the sign would refuse the whole command.
    TTokenList clock(80, 16);
    clock.Name = "Clock";
    clock.Add(std::make_unique<TDateTimeToken>());
    const std::string tokens = clock.SaveToString();
    const std::string cutTokens = tokens.substr(0, tokens.size() - 1);
    std::string moreTokens = tokens;
    moreTokens[8 + 4 + clock.Name.size() + 12] = 3;
    TSequence holding;
    holding.Name = "Show";
    holding.Add(a);
    holding.Add(cutTokens);
    struct Row {
        std::string name, reason;
    };
    // A message whose video is found nowhere: the sign would get the
    // message without it.
    const std::string withVideo = pc.Path() + "VIDEO.S8D";
    {
        const TProgramData saved = ProgramData();
        MessageDocument().Clear();
        WriteBytes(pc.Path() + "GONE.AVI", "video");
        MessageDocument().backLogos.AddFile(pc.Path() + "GONE.AVI");
        MessageDocument().frames.push_back(std::make_unique<EFrame>(128, 4));
        SaveMessageFile(withVideo, TLinkSettings());
        MessageDocument().Clear();
        ProgramData() = saved;
        static_cast<void>(DeleteFile(pc.Path() + "GONE.AVI"));
    }
    const Row rows[] = {
        {pc.Path() + "GONE.S8D", pc.Path() + "GONE.S8D does not exist..."},
        {withVideo, pc.Path() + "GONE.AVI does not exist..."},
        {naming.SaveToString(), pc.Path() + "GONE2.S8D does not exist..."},
        {damaged, "The sequence Cut of entry 2 is damaged..."},
        {cutTokens, "The token list Clock of entry 2 is damaged..."},
        {moreTokens, "The token list Clock of entry 2 is damaged..."},
        {holding.SaveToString(), "The token list Clock in the sequence Show of entry 2 is damaged..."},
    };
    TTempFolder volume;
    EXPECT_TRUE(ForceDirectories(volume.Path() + "LumaboardExport"));
    WriteBytes(volume.Path() + "LumaboardExport/LAST.S8D", "last export");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        ScheduleList schedule;
        schedule.Add(Entry(a));
        schedule.Add(Entry(row.name));
        const std::vector<std::string> refused{"ERROR|" + row.reason + "\nStop sending..."};
        const std::vector<std::string> exportRefused{"ERROR|" + row.reason + "\nExport stopped..."};
        recorded.messages.clear();
        sender.Settings.Local = false;
        EXPECT_FALSE(sender.SendSchedule(schedule));
        EXPECT_TRUE(sign.ReceivedOrder().empty());
        EXPECT_EQ(recorded.messages, refused);

        recorded.messages.clear();
        sender.Settings.Local = true;
        WriteBytes(pc.Path() + "Control.cmd", "before");
        EXPECT_FALSE(sender.SendSchedule(schedule));
        EXPECT_EQ(ReadBytes(pc.Path() + "Control.cmd"), "before");
        EXPECT_FALSE(DirectoryExists(pc.Path() + "Movie"));
        EXPECT_EQ(recorded.messages, refused);

        recorded.messages.clear();
        EXPECT_FALSE(sender.ExportToVolume(volume.Path(), schedule));
        EXPECT_EQ(ListFolder(volume.Path() + "LumaboardExport"), std::vector<std::string>{"LAST.S8D"});
        EXPECT_EQ(recorded.messages, exportRefused);
    }
}

// The one-off commands: exactly their record reaches the sign.
TEST_F(ScheduleSenderTest, OneOffCommandsSendTheirRecord) {
    {
        TIniFile ini(sender.Settings.SettingsFile);
        ini.WriteInteger("Setup", "DisplayWidth", 320);
        ini.WriteInteger("Setup", "DisplayHeight", 64);
        ini.WriteInteger("Setup", "DisplayLeft", 10);
        ini.WriteInteger("Setup", "DisplayTop", 20);
    }
    BrightnessSettings brightness;
    struct Case {
        const char* name;
        std::function<bool()> run;
        std::string record;
    };
    const Case cases[] = {
        {"terminate", [&] { return sender.TerminatePlayer(); }, std::string(1, char(255))},
        {"sign info", [&] { return sender.GetSignInfo(); }, std::string(1, char(13))},
        {"delete files", [&] { return sender.DeleteFilesNotInSchedule(); }, std::string(1, char(7))},
        {"reboot", [&] { return sender.RebootSignController(); }, std::string(1, char(12))},
        {"size and position", [&] { return sender.SendSignSizeAndPosition(); },
         Bytes([](TStream& s) { WriteDisplayGeometryCommand(s, 320, 64, 10, 20); })},
        {"brightness", [&] { return sender.SetBrightness(brightness); },
         Bytes([&](TStream& s) { WriteBrightnessCommand(s, brightness); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sign.requests.ReceivedFiles.clear();
        EXPECT_TRUE(c.run()) << recorded.All();
        EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
        EXPECT_EQ(SignCommandFile(), c.record);
    }
    EXPECT_EQ(recorded.questions,
              std::vector<std::string>{"warning|This will delete movie files in Boardrun, Proceed anyway?"});
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();

    // "No" to the question ends the command before anything is written.
    recorded.answer = TReportAnswer::No;
    sign.requests.ReceivedFiles.clear();
    EXPECT_FALSE(sender.DeleteFilesNotInSchedule());
    EXPECT_TRUE(sign.ReceivedOrder().empty());
    EXPECT_EQ(CommandFilesLeft(), std::vector<std::string>{});
}

// With the limited password the commands that need full access are refused
// after the file was written; the sign information goes.
TEST_F(ScheduleSenderTest, LimitedAccessIsRefusedCommandsThatNeedFullAccess) {
    sign.sign.FullPassword = "full-secret";
    sign.sign.LimitedPassword = "limited";
    pcLink.AccessKey = "limited";
    EXPECT_FALSE(sender.RebootSignController());
    EXPECT_EQ(recorded.messages, std::vector<std::string>{"ERROR|You do not have access right for this sign..."});
    EXPECT_EQ(CommandFilesLeft(), std::vector<std::string>{});
    EXPECT_TRUE(sign.ReceivedOrder().empty());
    EXPECT_FALSE(pcLink.Connected());

    EXPECT_TRUE(sender.GetSignInfo());
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
    EXPECT_EQ(SignCommandFile(), std::string(1, char(13)));
}

// The sign-ID dialog: the record with the new ID, then every later
// connection wakes ID 0.
TEST_F(ScheduleSenderTest, SignIdGoesAndLaterConnectionsWakeIdZero) {
    pcLink.TargetSignID = 5;
    TSetSignIDForm& form = sender.SignIdForm();
    WhenShown([&] {
        if (!form.isVisible()) return false;
        form.NewIDEdit->setText("300");
        QTest::mouseClick(form.bsSkinButton1, Qt::LeftButton);
        return true;
    });
    ASSERT_TRUE(sender.SetSignId()) << recorded.All();
    EXPECT_EQ(SignCommandFile(), Bytes([](TStream& s) { WriteSignIdCommand(s, 300); }));
    EXPECT_EQ(pcLink.TargetSignID, 0);

    // Cancel writes nothing.
    const std::string before = ReadBytes(pc.Path() + "Control.cmd");
    WriteBytes(pc.Path() + "Control.cmd", "x");
    WhenShown([&] {
        if (!form.isVisible()) return false;
        form.reject();
        return true;
    });
    EXPECT_FALSE(sender.SetSignId());
    EXPECT_EQ(ReadBytes(pc.Path() + "Control.cmd"), "x");
}

// The password change connects with the old full-access password, and only
// a sign that took it makes the new one the stored access key.
TEST_F(ScheduleSenderTest, PasswordChangeKeepsTheNewKeyOnlyWhenTheSignTookIt) {
    sign.sign.FullPassword = "old-full";
    pcLink.AccessKey = "previous";
    TPasswordsSetupForm& form = sender.PasswordsForm();
    auto answer = [&](const char* old) {
        WhenShown([&form, old] {
            if (!form.isVisible()) return false;
            form.PasswordEdit1->setText(old);
            form.PasswordEdit2->setText("new-full");
            form.PasswordEdit4->setText("new-full");
            form.PasswordEdit3->setText("new-limited");
            form.PasswordEdit5->setText("new-limited");
            form.TimerTimer();
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
            return true;
        });
    };
    const std::string cipherKey = RegistryCipherKeyFromIni(sender.Settings.SettingsFile);

    answer("wrong");
    EXPECT_FALSE(sender.SetSignAccessPasswords());
    EXPECT_EQ(pcLink.AccessKey, "previous");
    EXPECT_EQ(ReadEncryptedRegValue("UserAccessKey", cipherKey, sender.Settings.RegistryFile), "");
    EXPECT_TRUE(sign.ReceivedOrder().empty());

    answer("old-full");
    ASSERT_TRUE(sender.SetSignAccessPasswords()) << recorded.All();
    EXPECT_EQ(pcLink.AccessKey, "new-full");
    EXPECT_EQ(ReadEncryptedRegValue("UserAccessKey", cipherKey, sender.Settings.RegistryFile), "new-full");
    // Record 14: three enciphered texts, never the passwords themselves.
    const std::string cmd = SignCommandFile();
    ASSERT_FALSE(cmd.empty());
    EXPECT_EQ(uint8_t(cmd[0]), 14);
    EXPECT_EQ(cmd.find("new-full"), std::string::npos);
    size_t at = 1;
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
        const size_t n = uint8_t(cmd[at]);
        std::string plain;
        EXPECT_TRUE(DecipherText(cmd.substr(at + 1, n), cipherKey, plain));
        texts.push_back(plain);
        at += 1 + n;
    }
    EXPECT_EQ(at, cmd.size());
    EXPECT_EQ(texts, (std::vector<std::string>{"old-full", "new-full", "new-limited"}));
}

// Hotkey "&Send": the slot's file when the sign lacks it, then record 5;
// a token list sends the record alone.
TEST_F(ScheduleSenderTest, HotkeySendsItsFileAndThePlayCommand) {
    const std::string a = File("HOT.S8D", "hot message");
    ASSERT_TRUE(sender.SendHotkey(a, 3)) << recorded.All();
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"HOT.S8D", "CONTROL.CMD"}));
    EXPECT_EQ(SignCommandFile(), Bytes([&](TStream& s) { WriteHotkeyCommand(s, a, 3); }));

    sign.requests.ReceivedFiles.clear();
    const std::string tokens = TTokenList(128, 32).SaveToString();
    ASSERT_TRUE(sender.SendHotkey(tokens, 1));
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
}

// A send whose sign falls silent while the first file goes, or whose
// progress window's Cancel is pressed as the window shows or while the file
// goes: one box tells it, the silence as an error, a Cancel as a cancel,
// once the progress window has gone.
TEST_F(ScheduleSenderTest, AFailedOrCancelledSendIsToldInOneBox) {
    enum class TEnd { Silent, CancelAtShow, CancelDuring };
    struct TCase {
        const char* name;
        bool hotkey;
        TEnd end;
        const char* told;  // the box's caption
    };
    const std::string a = File("A.S8D", std::string(3000, 'a'));
    for (const TCase& c : {TCase{"schedule, the sign falls silent", false, TEnd::Silent, "ERROR|"},
                           TCase{"schedule, Cancel as the window shows", false, TEnd::CancelAtShow, "INFO|"},
                           TCase{"schedule, Cancel while the file goes", false, TEnd::CancelDuring, "INFO|"},
                           TCase{"hotkey, the sign falls silent", true, TEnd::Silent, "ERROR|"}}) {
        SCOPED_TRACE(c.name);
        recorded.messages.clear();
        // A sign of the case's own, which falls silent once the progress
        // window shows (a Cancel while the file goes ends its wait).
        TLoopbackSign caseSign;
        ASSERT_TRUE(caseSign.listening);
        pcLink.SetTcpPort(caseSign.Port());
        bool shown = false, pressed = false, progressShownAtBox = true;
        int pumpsSinceShown = 0;
        SetPumpHook([&] {
            TFileSendProgressForm& progress = sender.ProgressForm();
            if (!shown && progress.isVisible()) shown = true;
            const bool press = (c.end == TEnd::CancelAtShow && shown) ||
                               (c.end == TEnd::CancelDuring && shown && ++pumpsSinceShown > 5);
            if (press && !pressed) {
                pressed = true;
                QTest::mouseClick(progress.BitBtn1, Qt::LeftButton);
            }
            if (!shown || c.end == TEnd::CancelAtShow) caseSign.sign.ServiceIo(0);
            QApplication::processEvents();
        });
        SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon) {
            progressShownAtBox = sender.ProgressForm().isVisible();
            recorded.messages.push_back(caption + "|" + text);
        });
        const bool sent = c.hotkey ? sender.SendHotkey(a, 1) : sender.SendSchedule([&] {
            ScheduleList l;
            l.Add(Entry(a));
            return l;
        }());
        EXPECT_FALSE(sent);
        EXPECT_TRUE(shown) << "the progress window never showed";
        ASSERT_EQ(recorded.messages.size(), 1u) << recorded.All();
        EXPECT_EQ(recorded.messages[0].rfind(c.told, 0), 0u) << recorded.All();
        EXPECT_EQ(recorded.Count("User Canceled..."), c.end == TEnd::Silent ? 0 : 1) << recorded.All();
        EXPECT_FALSE(progressShownAtBox) << "the box showed under the progress window";
    }
}

// A hotkey whose message cannot be found is refused before its command is
// written: no command file stands in the folder, not even while the
// refusal is shown, and nothing reaches the sign.
TEST_F(ScheduleSenderTest, ARefusedHotkeyWritesNoCommand) {
    std::vector<std::string> whileShown;
    SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon) {
        recorded.messages.push_back(caption + "|" + text);
        whileShown = CommandFilesLeft();
    });
    const std::string gone = pc.Path() + "GONE.S8D";
    EXPECT_FALSE(sender.SendHotkey(gone, 1));
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_NE(recorded.messages[0].find(gone + " does not exist..."), std::string::npos) << recorded.All();
    EXPECT_TRUE(whileShown.empty()) << whileShown.front();
    EXPECT_TRUE(CommandFilesLeft().empty());
    EXPECT_TRUE(sign.ReceivedOrder().empty());
}

// The upgrade: the package "UpdateSign.tar" of the start folder, then
// record 9, with which the player ends for the upgrade; without the package
// nothing goes.
TEST_F(ScheduleSenderTest, UpgradeSendsThePackageThenRecordNine) {
    EXPECT_FALSE(sender.UpgradeSignPlayer());
    EXPECT_EQ(recorded.messages,
              std::vector<std::string>{"ERROR|" + pc.Path() + "UpdateSign.tar does not exist: nothing was sent to the sign."});
    EXPECT_TRUE(sign.ReceivedOrder().empty());

    File("UpdateSign.tar", "package");
    recorded.messages.clear();
    ASSERT_TRUE(sender.UpgradeSignPlayer()) << recorded.All();
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"UpdateSign.tar", "CONTROL.CMD"}));
    EXPECT_EQ(ReadBytes(sign.Received("UpdateSign.tar")), "package");
    EXPECT_EQ(SignCommandFile(), Bytes([](TStream& s) { WriteRunProgramCommand(s, kUpgradeProgramName); }));
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
}

// A Cancel pressed just as the upgrade's progress window shows a step ends
// the upgrade there: the package, or record 9 after it, does not go.
TEST_F(ScheduleSenderTest, UpgradeCancelledAsAStepShowsSendsNothingMore) {
    File("UpdateSign.tar", "package");
    const struct {
        const char* step;  // what the progress window names when Cancel is pressed
        std::vector<std::string> received;
    } rows[] = {{"UpdateSign.tar", {}}, {"Restarting Boardrun...", {"UpdateSign.tar"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        TLoopbackSign caseSign;
        ASSERT_TRUE(caseSign.listening);
        pcLink.SetTcpPort(caseSign.Port());
        bool pressed = false;
        AtStep(caseSign, row.step, [&] { QTest::mouseClick(sender.ProgressForm().BitBtn1, Qt::LeftButton); }, pressed);
        EXPECT_FALSE(sender.UpgradeSignPlayer());
        EXPECT_TRUE(pressed) << "the step never showed";
        EXPECT_EQ(caseSign.ReceivedOrder(), row.received);
    }
}

// A file of the upgrade that is gone when its step starts: the package, or
// record 9 after it. The upgrade is not said to have gone, and nothing
// after the missing file goes.
TEST_F(ScheduleSenderTest, UpgradeWhoseFileVanishesIsNotSent) {
    const struct {
        const char* step;  // what the progress window names when the file goes
        bool package;      // the package vanishes, else the command file
        std::vector<std::string> received;
    } rows[] = {{"UpdateSign.tar", true, {}}, {"Restarting Boardrun...", false, {"UpdateSign.tar"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        const std::string package = File("UpdateSign.tar", "package");
        TLoopbackSign caseSign;
        ASSERT_TRUE(caseSign.listening);
        pcLink.SetTcpPort(caseSign.Port());
        bool removed = false;
        AtStep(caseSign, row.step, [&] {
            if (row.package)
                ASSERT_TRUE(DeleteFile(package));
            else
                DeleteCommandFiles();
        }, removed);
        EXPECT_FALSE(sender.UpgradeSignPlayer());
        EXPECT_TRUE(removed) << "the step never showed";
        EXPECT_EQ(caseSign.ReceivedOrder(), row.received);
    }
}

// A command file that is gone when its turn comes is not sent and not
// counted as sent: the hotkey, the schedule and the size send say false,
// and the send log names no success for it.
TEST_F(ScheduleSenderTest, ACommandFileThatVanishesIsNotCountedAsSent) {
    const std::string hot = File("HOT.S8D", "hot message");
    const struct {
        const char* name;
        std::function<bool()> run;
        std::vector<std::string> received;
    } rows[] = {
        {"hotkey", [&] { return sender.SendHotkey(hot, 1); }, {"HOT.S8D"}},
        {"schedule", [&] {
             ScheduleList schedule;
             schedule.Add(Entry(hot));
             return sender.SendSchedule(schedule);
         }, {"HOT.S8D"}},
        {"size and position", [&] { return sender.SendSignSizeAndPosition(); }, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TLoopbackSign caseSign;
        ASSERT_TRUE(caseSign.listening);
        pcLink.SetTcpPort(caseSign.Port());
        recorded.messages.clear();
        bool removed = false;
        AtStep(caseSign, "Control.cmd", [&] { DeleteCommandFiles(); }, removed);
        EXPECT_FALSE(row.run()) << recorded.All();
        EXPECT_TRUE(removed) << "the command file's step never showed";
        EXPECT_EQ(caseSign.ReceivedOrder(), row.received);
        EXPECT_EQ(recorded.Count("schedule files send success."), 0) << recorded.All();
    }
    // The schedule's log line of the command file is followed by a failure.
    const std::string log = SendLog();
    const size_t control = log.find(" Control.cmd size: ");
    ASSERT_NE(control, std::string::npos) << log;
    EXPECT_EQ(log.find("File send success!", control), std::string::npos) << log;
}

// A message the checks passed that is gone or emptied before its turn (as
// the link opens, or as its own step shows): the send fails, one error box
// names the file, nothing after it goes (no command file), no success is
// said, and the send log says no success for it.
TEST_F(ScheduleSenderTest, AMessageGoneOrEmptiedBeforeItsTurnFailsTheSend) {
    enum class TWhen { LinkOpens, ItsStep };
    const struct {
        const char* name;
        bool hotkey;
        TWhen when;
        bool emptied;  // else removed
        std::vector<std::string> received;
    } rows[] = {
        {"schedule, removed as the link opens", false, TWhen::LinkOpens, false, {}},
        {"schedule, removed as its step shows", false, TWhen::ItsStep, false, {"A1.S8D"}},
        {"schedule, emptied as its step shows", false, TWhen::ItsStep, true, {"A1.S8D"}},
        {"schedule, emptied as the link opens", false, TWhen::LinkOpens, true, {}},
        {"hotkey, removed as the link opens", true, TWhen::LinkOpens, false, {}},
        {"hotkey, emptied as its step shows", true, TWhen::ItsStep, true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string a1 = File("A1.S8D", std::string(3000, 'a')), b1 = File("B1.S8D", std::string(3000, 'b'));
        TLoopbackSign caseSign;
        ASSERT_TRUE(caseSign.listening);
        pcLink.SetTcpPort(caseSign.Port());
        recorded.messages.clear();
        bool done = false;
        const auto spoil = [&] {
            if (row.emptied)
                std::ofstream(b1, std::ios::binary | std::ios::trunc).flush();
            else
                ASSERT_TRUE(DeleteFile(b1));
        };
        if (row.when == TWhen::ItsStep) {
            AtStep(caseSign, "B1.S8D", spoil, done);
        } else {
            SetPumpHook([&] {
                if (!done && pcLink.Connected()) {
                    done = true;
                    spoil();
                }
                caseSign.sign.ServiceIo(0);
                QApplication::processEvents();
            });
        }
        ScheduleList schedule;
        if (!row.hotkey) schedule.Add(Entry(a1));
        schedule.Add(Entry(b1));
        const bool sent = row.hotkey ? sender.SendHotkey(b1, 1) : sender.SendSchedule(schedule);
        EXPECT_FALSE(sent);
        EXPECT_TRUE(done) << "the file was never spoilt";
        EXPECT_EQ(caseSign.ReceivedOrder(), row.received);
        ASSERT_EQ(recorded.messages.size(), 1u) << recorded.All();
        EXPECT_EQ(recorded.messages[0].rfind("ERROR|", 0), 0u) << recorded.All();
        EXPECT_NE(recorded.messages[0].find(b1), std::string::npos) << recorded.All();
        EXPECT_EQ(recorded.Count("success"), 0) << recorded.All();
        const std::string log = SendLog();
        EXPECT_EQ(log.find("Control.cmd"), std::string::npos) << log;
        const size_t line = log.find(b1 + " size: ");
        if (line != std::string::npos) {
            EXPECT_EQ(log.find("File send success!", line), std::string::npos) << log;
        }
        CloseSendLog();
        if (FileExists(SendLogPath())) {
            ASSERT_TRUE(DeleteFile(SendLogPath()));
        }
    }
}

// A new access key the sign took that cannot be stored on this PC is said:
// the next start sends the old one. A folder stands where the store's file
// must be.
TEST_F(ScheduleSenderTest, ANewAccessKeyThatCannotBeStoredIsSaid) {
    sign.sign.FullPassword = "old-full";
    pcLink.AccessKey = "previous";
    ASSERT_TRUE(ForceDirectories(sender.Settings.RegistryFile));
    TPasswordsSetupForm& form = sender.PasswordsForm();
    WhenShown([&form] {
        if (!form.isVisible()) return false;
        form.PasswordEdit1->setText("old-full");
        form.PasswordEdit2->setText("new-full");
        form.PasswordEdit4->setText("new-full");
        form.PasswordEdit3->setText("new-limited");
        form.PasswordEdit5->setText("new-limited");
        form.TimerTimer();
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        return true;
    });
    EXPECT_TRUE(sender.SetSignAccessPasswords()) << recorded.All();
    EXPECT_EQ(pcLink.AccessKey, "new-full");
    EXPECT_EQ(recorded.Count("could not be stored on this PC: the next start sends the old one."), 1) << recorded.All();
}

// Local mode: the commands only write the file; the refusals of the
// commands that need the link.
TEST_F(ScheduleSenderTest, LocalModeWritesTheFileOnly) {
    sender.Settings.Local = true;
    EXPECT_TRUE(sender.TerminatePlayer());
    EXPECT_EQ(ReadBytes(pc.Path() + "Control.cmd"), std::string(1, char(255)));
    EXPECT_TRUE(sender.SendHotkey(pc.Path() + "A.S8D", 2));
    EXPECT_FALSE(sender.UpgradeSignPlayer());
    EXPECT_EQ(ReadBytes(pc.Path() + "Control.cmd"), Bytes([](TStream& s) { WriteRunProgramCommand(s, "Boardboot.exe"); }));
    EXPECT_TRUE(sign.ReceivedOrder().empty());
    EXPECT_FALSE(sender.CheckMaySendFiles());
    EXPECT_FALSE(sender.CheckMayReceive());
    EXPECT_EQ(recorded.messages, (std::vector<std::string>{"ERROR|Cannot send files in LOCAL mode...",
                                                           "ERROR|Can not receive files in LOCAL mode..."}));
    sender.Settings.Local = false;
    EXPECT_TRUE(sender.CheckMaySendFiles());
    EXPECT_TRUE(sender.CheckMayReceive());
}

// The progress counters: a report of 0 bytes starts a new file and adds
// the last count of the one before to the finished bytes.
TEST(ScheduleSenderProgress, NewFileAddsTheLastCountToTheFinishedBytes) {
    EnsureApplication();
    TDataTransfer t;
    TScheduleSender sender(t);
    struct Step {
        int64_t done, size, finished;
    };
    const Step steps[] = {{0, 100, 0}, {40, 100, 0}, {90, 100, 0}, {0, 50, 90}, {50, 50, 90}, {0, 10, 140}};
    for (const Step& s : steps) {
        sender.DisplayProgress(s.done, s.size);
        EXPECT_EQ(sender.FinishedBytes(), s.finished) << s.done << "/" << s.size;
    }
}

}  // namespace

namespace {

TEST(ClockCommandFromDialog, TakesTheTickedPartsTheTimeTheDateAndTheZone) {
    EnsureApplication();
    TSetTimeDate dialog;
    dialog.FillZoneList();
    int ny = -1;
    for (int i = 0; i < dialog.lstTimeZone->count(); ++i)
        if (dialog.lstTimeZone->item(i)->text() == "America/New_York") ny = i;
    ASSERT_GE(ny, 0);
    dialog.SelectZone(ny);
    dialog.Timer1Timer();
    dialog.Calendar->setSelectedDate(QDate(2024, 2, 29));
    dialog.chkSetDate->setChecked(false);

    const ClockCommand c = ClockCommandFromDialog(dialog);
    EXPECT_TRUE(c.SetTime);
    EXPECT_NE(c.Time, 0);
    EXPECT_EQ(c.Time, dialog.UtcTime());
    EXPECT_FALSE(c.SetDate);
    EXPECT_EQ(c.Date, EncodeDate(2024, 2, 29));
    EXPECT_TRUE(c.SetZone);
    EXPECT_EQ(c.Zone.Bias, 300);
}

}  // namespace
