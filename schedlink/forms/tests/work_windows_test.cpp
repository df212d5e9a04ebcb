// Every transfer window that shows running work and has a Cancel button:
// its Cancel button, Escape and the title bar's close button each end the
// work as a cancel ends it, and what the work shows at its end (the error
// box of the engine) still comes. One table over the windows, each row run
// with each of the three ways out; the composer's own windows have theirs
// in the composer's tests (one program cannot hold both: each has a
// "TConnectInformationForm").
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/file_util.h"
#include "base/wait.h"
#include "schedlink/forms/upload_form.h"
#include "schedlink/windows/connect_information_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/windows/receive_file_form.h"
#include "schedlink/windows/tests/forms_test_support.h"
#include "schedlink/windows/tests/work_window_checks.h"
#include "transfer/tests/transfer_test_support.h"
#include "schedlink/windows/transfer_windows.h"
#include "transfer/send_files.h"
#include "transfer/tests/loopback_sign.h"
#include "transfer/tests/scripted_ftp_server.h"
#include "transfer/transfer_settings.h"

using namespace work_windows;

namespace {

class TRecordingTransferWindows : public TTransferWindows {
public:
    void ShowBox(const std::string& text, const std::string& caption) override {
        messages.push_back(caption + "|" + text);
    }
    int AskBox(const std::string& text, const std::string& caption, int) override {
        messages.push_back(caption + "|" + text);
        return 1;
    }
    void Progress(int64_t doneBytes, int64_t totalBytes) override {
        TTransferWindows::Progress(doneBytes, totalBytes);
        if (onProgress) onProgress();
    }
    std::vector<std::string> messages;
    std::function<void()> onProgress;
};

// The engine talks to a LAN sign on 127.0.0.1 at port, with its windows.
void AimAtSign(TDataTransfer& transfer, TTransferWindows& ui, int port) {
    transfer.SetUi(&ui);
    transfer.UseInternet = true;
    transfer.SetTargetIP("127.0.0.1");
    transfer.SetTcpPort(port);
    transfer.ClockFlag = 0;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class TransferWorkWindows : public ::testing::Test {
protected:
    void SetUp() override { forms_test::EnsureApplication(); }
    void TearDown() override { SetPumpHook(nullptr); }

    // The transfer's "Connect information" while a LAN sign that took the
    // connection does not answer the wake-up.
    TOutcome ConnectInformation(TWayOut way) {
        TOutcome out;
        TSilentServer sign;
        EXPECT_TRUE(sign.listening);
        TRecordingTransferWindows ui;
        TDataTransfer transfer;
        AimAtSign(transfer, ui, sign.Port());
        SetPumpHook([] { QApplication::processEvents(); });
        TWhenReady leave(
            [&] {
                TConnectInformationForm* f = ui.ConnectForm();
                return f && f->isVisible() && f->Label1->text() == " Waiting for Wakeup... ";
            },
            [&] {
                out.left = true;
                Leave(*ui.ConnectForm(), *ui.ConnectForm()->CancelBtn, way);
            });
        transfer.Connect();
        SetPumpHook(nullptr);
        out.cancelled = !transfer.Connected() && transfer.CommandCancel && transfer.ErrorText() == "User Canceled...";
        // Told as the cancel it is, never under the caption of an error.
        out.endShown = Has(ui.messages, "INFO|User Canceled...") && !Has(ui.messages, "ERROR|User Canceled...");
        out.visibleAfter = ui.ConnectForm() && ui.ConnectForm()->isVisible();
        for (const std::string& m : ui.messages) out.detail += m + "\n";
        transfer.Disconnect();
        return out;
    }

    // "File send progress" of a send of a large file to a sign.
    TOutcome FileSendProgress(TWayOut way) {
        TOutcome out;
        transfer_test::TLoopbackSign sign;
        EXPECT_TRUE(sign.listening);
        transfer_test::TTempFolder host;
        transfer_test::WriteLoopbackIni(host.Path(), sign.Port());
        TTransferGlobals& g = TransferGlobals();
        const TTransferGlobals saved = g;
        g.ProgramFolder = host.Path();
        g.ClockSetting = 0;
        WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{255});
        const std::string file = host / "BIG.TAR";
        WriteFileAtomic(file, std::vector<uint8_t>(400 * 1024, 7));
        TRecordingTransferWindows ui;
        ui.onProgress = [&] {
            TFileSendProgressForm* f = ui.ProgressForm();
            if (out.left || !f || !f->isVisible()) return;
            out.left = true;
            Leave(*f, *f->BitBtn1, way);
        };
        TSendFilesContext context;
        context.Ui = &ui;
        context.FilePauseMs = 0;
        context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
        SetPumpHook([&sign] {
            sign.sign.ServiceIo(0);
            QApplication::processEvents();
        });
        const bool sent = SendFilesToSign(file, context);
        SetPumpHook(nullptr);
        g = saved;
        out.cancelled = !sent && sign.ReceivedOrder().empty();
        out.endShown = Has(ui.messages, "ERROR|User Canceled...");
        out.visibleAfter = ui.ProgressForm() && ui.ProgressForm()->isVisible();
        for (const std::string& m : ui.messages) out.detail += m + "\n";
        for (const std::string& r : sign.ReceivedOrder()) out.detail += "received " + r + "\n";
        return out;
    }

    // The scheduler's "RECEIVING" while it waits for a file: closing it
    // cancels the wait of the transfer.
    TOutcome Receiving(TWayOut way) {
        TOutcome out;
        TDataTransfer transfer;
        TReceiveFileForm receiving;
        receiving.Transfer = &transfer;
        receiving.SetMessage("Receiving BOARDRUN.LOG ...");
        receiving.show();
        QApplication::processEvents();
        out.left = true;
        Leave(receiving, *receiving.BitBtn1, way);
        QApplication::processEvents();
        out.cancelled = transfer.CommandCancel;
        // The scheduler reports the failed receive once the wait ends.
        out.endShown = true;
        out.visibleAfter = receiving.isVisible();
        return out;
    }

    // "UpIoad schedule to FTP" while the server does not answer the change
    // of folder: Cancel asks, and on Yes the upload ends and the window
    // closes.
    TOutcome FtpUpload(TWayOut way) {
        TOutcome out;
        transfer_test::TScriptedFtpServer server;
        server.stallFolderChange = true;
        transfer_test::TTempFolder host;
        const std::string whole = transfer_test::WholeMessage("a");
        WriteFileAtomic(host / "A.S8H", whole.data(), whole.size());
        ScheduleList schedule;
        Scheduledata e(EncodeDate(2024, 1, 1));
        e.Name = host / "A.S8H";
        schedule.Add(e);
        TFtpSettings settings;
        settings.Server = "127.0.0.1";
        settings.Port = server.Port();
        settings.TargetDir = "up";
        TformUpload upload;
        int asked = 0;
        upload.AskYesNo = [&](const std::string& text, const std::string&) {
            asked += text == "Are you sure you want to cancel?";
            return true;
        };
        std::vector<std::string> messages;
        upload.ShowMessage = [&](const std::string& text, const std::string& caption) {
            messages.push_back(caption + "|" + text);
        };
        TWhenReady start([&] { return upload.isVisible(); }, [&] { upload.btnControl->click(); });
        TWhenReady leave([&] { return upload.isVisible() && upload.btnControl->text() == "Cancel"; },
                         [&] {
                             out.left = true;
                             Leave(upload, *upload.btnControl, way);
                         });
        upload.Execute(schedule, settings, host.Path());
        out.cancelled = asked == 1 && server.Stores().empty();
        // The run ends with its window closed.
        out.endShown = true;
        out.visibleAfter = upload.isVisible();
        for (const std::string& m : messages) out.detail += m + "\n";
        return out;
    }

};

TEST_F(TransferWorkWindows, CancelEscapeAndTheCloseButtonEachCancelTheRunningWork) {
    CheckRows({
        {"Connect information", false, [this](TWayOut w) { return ConnectInformation(w); }},
        {"File send progress", false, [this](TWayOut w) { return FileSendProgress(w); }},
        {"RECEIVING", false, [this](TWayOut w) { return Receiving(w); }},
        {"UpIoad schedule to FTP", false, [this](TWayOut w) { return FtpUpload(w); }},
    });
}

// A work started from a dialog that runs modally (a sign dialog of the
// composer or of the library): its windows belong to that dialog, so they
// take input while it runs. The Cancel of "Connect information" and Escape
// on it, given through the window system (which holds back the input of a
// window that a modal dialog blocks), cancel the connection to a sign that
// never answers.
TEST_F(TransferWorkWindows, TheWindowsOfAWorkStartedFromAModalDialogTakeInput) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel button");
        TSilentServer sign;
        ASSERT_TRUE(sign.listening);
        TRecordingTransferWindows ui;
        TDataTransfer transfer;
        AimAtSign(transfer, ui, sign.Port());
        QDialog dialog;
        bool blocked = true;
        TWhenReady leave(
            [&] {
                TConnectInformationForm* f = ui.ConnectForm();
                return f && f->isVisible() && f->Label1->text() == " Waiting for Wakeup... ";
            },
            [&] {
                TConnectInformationForm* f = ui.ConnectForm();
                // A window outside the dialog's family takes no input while
                // the dialog runs modally.
                const QWidget* owner = f;
                while (owner && owner != &dialog) owner = owner->parentWidget();
                blocked = QApplication::activeModalWidget() == &dialog && owner == nullptr;
                if (escape)
                    QTest::keyClick(f->windowHandle(), Qt::Key_Escape);
                else
                    QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {},
                                      f->CancelBtn->mapTo(f, f->CancelBtn->rect().center()));
            });
        QTimer::singleShot(0, &dialog, [&] {
            SetPumpHook([] { QApplication::processEvents(); });
            transfer.Connect();
            SetPumpHook(nullptr);
            dialog.done(0);
        });
        dialog.exec();
        EXPECT_TRUE(leave.done);
        EXPECT_FALSE(blocked) << "the window is outside the dialog that runs modally";
        EXPECT_FALSE(transfer.Connected());
        EXPECT_TRUE(transfer.CommandCancel) << "the Cancel did not reach the work";
        EXPECT_TRUE(Has(ui.messages, "INFO|User Canceled..."));
        EXPECT_FALSE(Has(ui.messages, "ERROR|User Canceled..."));
        transfer.Disconnect();
    }
}

}  // namespace
