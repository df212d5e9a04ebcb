// The one-operation runs: which arguments select them, and the program run
// as a process against a sign played by the transfer engine on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "schedlink/forms/play_image_form.h"
#include "schedlink/forms/qel_sign_info_form.h"
#include "schedlink/forms/set_sign_id_form.h"
#include "schedlink/forms/set_time_date_form.h"
#include "scheduler/command_line.h"
#include "signlink/command_file.h"
#include "base/report.h"
#include "scheduler/scheduler_hooks.h"
#include "scheduler/transfer_windows.h"
#include "transfer/registry_values.h"
#include "transfer/tests/loopback_sign.h"

namespace {

// "0" to "7" run an operation; any other number is no operation (never the
// window); anything else opens the window.
TEST(CommandLine, FirstArgumentsZeroToSevenRunAnOperation) {
    struct Case {
        std::vector<std::string> args;
        int operation;
    };
    const int none = kNoSuchOperation;
    for (const Case& c : {Case{{}, -1}, Case{{"0", "/tmp/A.S8D"}, 0}, Case{{"0"}, 0}, Case{{"1"}, 1},
                          Case{{"7"}, 7}, Case{{"8"}, none}, Case{{"9"}, none}, Case{{"9", "/tmp/A.S8D"}, none},
                          Case{{"255"}, none}, Case{{"99999999999999999999"}, none}, Case{{"01"}, none},
                          Case{{" 1"}, none}, Case{{"-1"}, none}, Case{{"+3"}, none}, Case{{"-"}, -1},
                          Case{{"1a"}, -1}, Case{{"file.sfh"}, -1}, Case{{"", "1"}, -1}, Case{{" "}, -1}})
        EXPECT_EQ(SchedulerOperation(c.args), c.operation) << (c.args.empty() ? "(none)" : c.args[0]);
}

// Runs the program in the folder, serving the sign while it runs; the exit
// code, or -1 when it did not end in time.
int RunScheduler(transfer_test::TLoopbackSign& sign, const std::string& folder, const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(SIGNSCHEDULER_PROGRAM, args);
    if (!process.waitForStarted(10000)) return -1;
    const uint64_t end = TickCountMs() + 60000;
    while (process.state() != QProcess::NotRunning && TickCountMs() < end) {
        sign.sign.ServiceIo(5);
        process.waitForFinished(1);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(CommandLine, OneSendsTheCommandFileOfTheStartFolderWithoutSettingTheClock) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    int clockSettings = 0;
    sign.sign.OnSetSystemClock = [&clockSettings](const TSystemTimeRecord&) {
        ++clockSettings;
        return true;
    };
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), sign.Port());
    TIniFile(pc / "signscheduler.ini").WriteInteger("Setup", "ScheduleIndex", 1);
    const std::vector<uint8_t> command{13};
    WriteFileAtomic(pc / "Control.cmd", command);

    EXPECT_EQ(RunScheduler(sign, pc.Path(), {"1"}), 0);
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
    EXPECT_EQ(clockSettings, 0);

    // "0" without a file (or with an empty one), or a number of no
    // operation, is no operation: the usage goes to standard error, the run
    // ends with 2 (no window opens) and nothing is sent.
    for (const QStringList& args : {QStringList{"0"}, QStringList{"0", ""}, QStringList{"9"}, QStringList{"8", "x"},
                                    QStringList{"-1"}}) {
        sign.requests.ReceivedFiles.clear();
        EXPECT_EQ(RunScheduler(sign, pc.Path(), args), 2) << args.size();
        EXPECT_TRUE(sign.ReceivedOrder().empty()) << args.size();
    }

    // An option it does not know, anywhere: the usage on standard error,
    // exit 2, no window, and nothing written in the folder it started in.
    transfer_test::TTempFolder empty;
    for (const QStringList& args : {QStringList{"--help2"}, QStringList{"-x"}, QStringList{"--program-folder=x"},
                                    QStringList{"file.sfh", "--verbose"}, QStringList{"1", "--sign"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        sign.requests.ReceivedFiles.clear();
        EXPECT_EQ(RunScheduler(sign, empty.Path(), args), 2);
        EXPECT_TRUE(sign.ReceivedOrder().empty());
        EXPECT_TRUE(ListFolder(empty.Path()).empty()) << ListFolder(empty.Path()).front();
    }

    // "6" writes the debug command and sends it.
    sign.requests.ReceivedFiles.clear();
    EXPECT_EQ(RunScheduler(sign, pc.Path(), {"6"}), 0);
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
    TMemoryStream received;
    received.LoadFromFile(sign.folder / "CONTROL.CMD");
    EXPECT_EQ(received.Bytes(), std::vector<uint8_t>{252});
}

// The runs present the stored access key, as the main window does: a sign
// with a password takes their command file.
TEST(CommandLine, TheRunsPresentTheStoredAccessKey) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.sign.FullPassword = "s3cret";
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), sign.Port());
    const std::string store = pc / "registry.dat";
    ASSERT_TRUE(WriteEncryptedRegValue("UserAccessKey", "s3cret", RegistryCipherKeyFromIni(pc / "signscheduler.ini"),
                                       store));
    WriteFileAtomic(pc / "Control.cmd", std::vector<uint8_t>{13});
    qputenv("SIGN_REGISTRY_FILE", QByteArray::fromStdString(store));
    const int exitCode = RunScheduler(sign, pc.Path(), {"1"});
    qunsetenv("SIGN_REGISTRY_FILE");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
}

TEST(CommandLine, AFailedOperationIsShownAndTheRunEnds) {
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), 1);  // nothing listens on port 1
    struct TRecorder : TNullSendFilesUi {
        void ShowMessage(const std::string& text, const std::string& caption) override {
            messages.push_back(caption + "|" + text);
        }
        int Execute(const std::string& text, const std::string& caption, int) override {
            messages.push_back(caption + "|" + text);
            return 1;
        }
        std::vector<std::string> messages;
    } ui;
    TSendFilesContext context;
    context.Ui = &ui;
    context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
    EXPECT_EQ(RunSchedulerOperation(0, pc / "missing.S8D", pc.Path(), context), kOperationNotDone);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.front().rfind("ERROR|", 0), 0u) << ui.messages.front();
    // The day's send log lies in the start folder.
    bool logged = false;
    for (const std::string& name : ListFolder(pc.Path())) logged = logged || name.rfind("NuvixSend_", 0) == 0;
    EXPECT_TRUE(logged);
}

// Against a sign that does not answer, no operation ends with 0: the
// windows that show the sign (2 and 5) fail as the sends do.
TEST(CommandLine, EveryOperationEndsWithOneWhenTheSignDoesNotAnswer) {
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), 1);  // nothing listens on port 1
    WriteFileAtomic(pc / "Control.cmd", std::vector<uint8_t>{13});
    WriteFileAtomic(pc / "NEWS.S8D", std::vector<uint8_t>{0x95, 0x01});
    // The dialogs of 3 and 4 are answered as an operator sends them.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* clock = dynamic_cast<TSetTimeDate*>(QApplication::activeModalWidget())) clock->SendBtn->click();
        if (auto* id = dynamic_cast<TSetSignIDForm*>(QApplication::activeModalWidget())) {
            id->NewIDEdit->setText("300");
            id->bsSkinButton1->click();
        }
    });
    answer.start(10);
    for (int operation = 0; operation <= 7; ++operation) {
        SCOPED_TRACE(operation);
        TNullSendFilesUi ui;
        TSendFilesContext context;
        context.Ui = &ui;
        context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
        EXPECT_EQ(RunSchedulerOperation(operation, pc / "NEWS.S8D", pc.Path(), context), kOperationNotDone);
    }
}

// The operations' own connections write comm.log of the start folder, and
// a message of the sign goes to the day's send log, as in the sends.
TEST(CommandLine, TheOperationsConnectionsWriteTheirLogs) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    sign.repliesBefore = [](uint8_t) {
        return std::vector<std::vector<uint8_t>>{transfer_test::Cat(
            {{kCtlMessage}, transfer_test::Text32("[sign] Wrong Sign ID !!"), transfer_test::Text32("ERROR")})};
    };
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), sign.Port());
    TNullSendFilesUi ui;
    TSendFilesContext context;
    context.Ui = &ui;
    context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    close.start(20);
    // What is checked is the log written, not how the closed window ended the run.
    static_cast<void>(RunSchedulerOperation(7, std::string(), pc.Path(), context));
    SetPumpHook(nullptr);
    std::string log;
    for (const std::string& name : ListFolder(pc.Path()))
        if (name.rfind("NuvixSend_", 0) == 0) {
            const std::vector<uint8_t> b = ReadWholeFile(pc / name);
            log.assign(b.begin(), b.end());
        }
    EXPECT_NE(log.find("[sign] Wrong Sign ID !!"), std::string::npos) << log;
    EXPECT_TRUE(FileExists(pc / "comm.log"));
}

// A send that needs "Control.cmd" of the start folder, which is not there,
// sends nothing, says so in a box and ends the program with 1.
TEST(CommandLine, ASendWithoutItsCommandFileIsShownAndEndsWithOne) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), sign.Port());
    WriteFileAtomic(pc / "NEWS.S8D", std::vector<uint8_t>{0x95, 0x01});
    std::vector<std::string> shown;
    SetReportHandler([&shown](const std::string& text, const std::string& caption, TReportIcon) {
        shown.push_back(caption + "|" + text);
    });
    struct Case {
        int operation;
        std::string file;
    };
    for (const Case& c : {Case{0, pc / "NEWS.S8D"}, Case{1, ""}}) {
        SCOPED_TRACE(c.operation);
        shown.clear();
        TSchedulerTransferUi ui;
        TSendFilesContext context;
        context.Ui = &ui;
        context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
        EXPECT_EQ(RunSchedulerOperation(c.operation, c.file, pc.Path(), context), kOperationNotDone);
        EXPECT_EQ(shown, std::vector<std::string>{"ERROR|" + pc / "Control.cmd is not exist..."});
        EXPECT_TRUE(sign.ReceivedOrder().empty());
    }
    SetReportHandler(nullptr);
    SetPumpHook(nullptr);
}

// "signscheduler 0 FIFO.S8D": a FIFO under the message's name is said to be
// no regular file (not a missing one), nothing is sent and the program ends
// with 1; the FIFO is never opened.
TEST(CommandLine, AFifoUnderTheMessagesNameIsSaidToBeNoRegularFile) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), sign.Port());
    const std::string fifo = pc / "FIFO.S8D";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::vector<std::string> shown;
    SetReportHandler([&shown](const std::string& text, const std::string& caption, TReportIcon) {
        shown.push_back(caption + "|" + text);
    });
    TSchedulerTransferUi ui;
    TSendFilesContext context;
    context.Ui = &ui;
    context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
    EXPECT_EQ(RunSchedulerOperation(0, fifo, pc.Path(), context), kOperationNotDone);
    EXPECT_EQ(shown, std::vector<std::string>{"ERROR|" + fifo + " is not a regular file..."});
    EXPECT_TRUE(sign.ReceivedOrder().empty());
    SetReportHandler(nullptr);
    SetPumpHook(nullptr);
}

// "signscheduler 0" with a file that is no whole message (a picture renamed
// to the message's name, a message cut short) and "signscheduler 1" with a
// "Control.cmd" cut short send nothing: the box names the file and the run
// ends with 1.
TEST(CommandLine, ADamagedMessageOrCommandFileIsNotSentAndEndsWithOne) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), sign.Port());
    const std::vector<uint8_t> whole = TCommandFile::ComposerMessageSend(1, "PIC.S8D").Bytes();
    // A picture file's bytes, and a 405 message of 90 bytes whose CRC does
    // not match.
    WriteFileAtomic(pc / "PIC.S8D", std::vector<uint8_t>{0x34, 0x12, 2, 0, 8, 0, 8, 0, 1, 2, 3, 4});
    std::vector<uint8_t> half(90, 7);
    half[0] = 0x95;
    half[1] = 0x01;
    WriteFileAtomic(pc / "HALF.S8D", half);
    std::vector<std::string> shown;
    SetReportHandler([&shown](const std::string& text, const std::string& caption, TReportIcon) {
        shown.push_back(caption + "|" + text);
    });
    struct Case {
        int operation;
        std::string file;
        std::vector<uint8_t> command;
        std::string named;
    };
    const std::vector<Case> cases{
        {0, pc / "PIC.S8D", whole, pc / "PIC.S8D Not a valid QEL file..."},
        {0, pc / "HALF.S8D", whole, pc / "HALF.S8D Not a valid QEL file..."},
        {1, "", std::vector<uint8_t>(whole.begin(), whole.end() - 3), pc / "Control.cmd is damaged: nothing was sent..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFileAtomic(pc / "Control.cmd", c.command);
        shown.clear();
        TSchedulerTransferUi ui;
        TSendFilesContext context;
        context.Ui = &ui;
        context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
        EXPECT_EQ(RunSchedulerOperation(c.operation, c.file, pc.Path(), context), kOperationNotDone);
        EXPECT_EQ(shown, std::vector<std::string>{"ERROR|" + c.named});
        EXPECT_TRUE(sign.ReceivedOrder().empty());
    }
    SetReportHandler(nullptr);
    SetPumpHook(nullptr);
}

// "signscheduler 7" and the other operations show their windows in the
// language of the start folder's settings, as the main window does.
TEST(CommandLine, TheOperationsSpeakTheLanguageOfTheStartFolder) {
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), 1);  // nothing listens on port 1
    TIniFile(pc / "signscheduler.ini").WriteString("SETUP", "LANGUAGE", "FRENCH");
    TNullSendFilesUi ui;
    TSendFilesContext context;
    context.Ui = &ui;
    context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
    EXPECT_NE(RunSchedulerOperation(0, pc / "missing.S8D", pc.Path(), context), 0);
    // The Sign Information report as "7" shows it.
    TQelSignInfoForm form;
    TSignInfoBlock block;
    block.Width = 128;
    block.Height = 32;
    block.BrightnessMode = 1;
    form.ShowReport(block);
    EXPECT_EQ(form.Button1->text().toStdString(), "Fermer");
    EXPECT_EQ(form.windowTitle().toStdString(), "Informations sur l'enseigne");
    EXPECT_EQ(form.Memo->toPlainText().indexOf("Brightness Adjust Type"), -1) << form.Memo->toPlainText().toStdString();
    EXPECT_TRUE(InstallSchedulerLanguage("ENGLISH"));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Button1->text().toStdString(), "Close");
}

// "signscheduler 5" shows the sign's pixels as they come: the sign's colour
// mode in the settings (SignColor) does not colour them again.
TEST(CommandLine, FiveShowsThirtyTwoBitPicturesAsTheyCome) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), sign.Port());
    const std::vector<uint32_t> picture{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    SetPumpHook([&sign] { sign.sign.ServiceIo(0); });
    for (int signColor : {249, 252, 253}) {
        TIniFile(pc / "signscheduler.ini").WriteInteger("Setup", "SignColor", signColor);
        std::vector<uint32_t> shown;
        QTimer serve;
        serve.setInterval(5);
        QObject::connect(&serve, &QTimer::timeout, [&] {
            sign.sign.ServiceIo(0);
            sign.StreamLivePicture(4, 1, picture);
            auto* viewer = dynamic_cast<TPlayImageForm*>(QApplication::activeModalWidget());
            if (!viewer || viewer->Picture().width() != 4) return;
            for (int x = 0; x < 4; ++x) shown.push_back(viewer->Picture().pixel(x, 0) & 0xFFFFFF);
            viewer->close();
        });
        serve.start();
        TNullSendFilesUi ui;
        TSendFilesContext context;
        context.Ui = &ui;
        context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
        // What is checked is the picture shown, not how the run ended.
        static_cast<void>(RunSchedulerOperation(5, std::string(), pc.Path(), context));
        serve.stop();
        EXPECT_EQ(shown, picture) << "SignColor " << signColor;
    }
    SetPumpHook(nullptr);
}

}  // namespace
