// The shared transfer windows: the progress window's byte counts across a
// run of several files, the note and connection windows, and a host that
// cannot show windows.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QRegularExpression>
#include <QTranslator>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/file_util.h"
#include "schedlink/windows/connect_information_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/windows/message_form.h"
#include "schedlink/windows/tests/forms_test_support.h"
#include "schedlink/windows/transfer_texts.h"
#include "schedlink/windows/transfer_windows.h"
#include "transfer/data_transfer.h"
#include "transfer/transfer_settings.h"
#include "transfer/tests/temp_folder.h"
#include "winkit/modal_watcher.h"

using namespace forms_test;

namespace {

class TTestWindows : public TTransferWindows {
public:
    void ShowBox(const std::string&, const std::string&) override {
        if (onBox) onBox();
    }
    int AskBox(const std::string&, const std::string&, int) override {
        if (onBox) onBox();
        return 1;
    }
    std::function<void()> onBox;
    bool available = true;

protected:
    bool WindowsAvailable() override { return available && TTransferWindows::WindowsAvailable(); }
};

TEST(TransferWindowsTest, ProgressCountsEachFileFromItsOwnStart) {
    EnsureApplication();
    transfer_test::TTempFolder dir;
    WriteFileAtomic(dir / "a.bin", std::vector<uint8_t>(100));
    WriteFileAtomic(dir / "b.bin", std::vector<uint8_t>(50));
    TDataTransfer transfer;
    TTestWindows ui;
    EXPECT_EQ(ui.ProgressForm(), nullptr);

    ui.BeginProgress(transfer, false, 150);
    TFileSendProgressForm* form = ui.ProgressForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Label1->text(), "File sent:");
    ui.ShowProgressFile(dir / "a.bin");
    EXPECT_TRUE(form->isVisible());
    ui.Progress(60, 150);
    EXPECT_EQ(form->LabelFileBytesSent->text(), "60");
    EXPECT_EQ(form->LabelTotalBytesSent->text(), "60");
    ui.Progress(100, 150);

    ui.ShowProgressFile(dir / "b.bin");
    EXPECT_EQ(form->LabelFileSize->text(), "50");
    EXPECT_EQ(form->LabelFileNameShort->text(), "b.bin");
    ui.Progress(130, 150);
    EXPECT_EQ(form->LabelFileBytesSent->text(), "30");
    EXPECT_EQ(form->LabelTotalBytesSent->text(), "130");
    EXPECT_EQ(form->labelTotalBytes->text(), "150");

    // A file that cannot be read counts as empty; the bar grows with the bytes.
    ui.ShowProgressFile(dir / "missing.bin");
    EXPECT_EQ(form->LabelFileSize->text(), "0");
    ui.Progress(140, 150);
    EXPECT_EQ(form->LabelFileBytesSent->text(), "10");

    ui.EndProgress();
    EXPECT_EQ(ui.ProgressForm(), nullptr);
    ui.Progress(150, 150);  // after the end: nothing to update
}

// No box of a work opens under its windows: while a message or a question
// shows (one that waits for its answer, or a message shown without
// waiting), every window of the work that is shown is still shown, in its
// place, but no longer stays on top of the box; once the box has gone, they
// stay on top again. The program's modal watcher does it, whatever box.
TEST(TransferWindowsTest, NoWindowOfTheWorkStaysOnTopOfItsBoxes) {
    EnsureApplication();
    winkit::InstallModalWatcher();
    transfer_test::TTempFolder dir;
    WriteFileAtomic(dir / "a.bin", std::vector<uint8_t>(100));
    TDataTransfer transfer;
    using Box = std::function<void(TTestWindows&)>;
    const std::pair<const char*, Box> boxes[] = {
        {"message", [](TTestWindows& ui) { ui.ShowMessage("Wakeup error...", "ERROR"); }},
        {"question", [](TTestWindows& ui) { ui.Execute("Replace?", "Confirm", 4); }},
        {"message shown without waiting", [](TTestWindows& ui) { ui.ShowMessage("Send complete", "INFO"); }},
    };
    for (const auto& [what, box] : boxes) {
        SCOPED_TRACE(what);
        TTestWindows ui;
        ui.ShowConnectInfo(" Waiting for Wakeup... ", &transfer);
        ui.ShowStatus("Check remote file status...");
        ui.BeginProgress(transfer, false, 100);
        ui.ShowProgressFile(dir / "a.bin");
        // The status note is the one shown by these windows.
        QWidget* note = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TMessageForm*>(w) && w->isVisible()) note = w;
        const std::vector<QWidget*> work{ui.ConnectForm(), note, ui.ProgressForm()};
        for (QWidget* w : work) ASSERT_TRUE(w && w->isVisible());
        std::vector<QPoint> places;
        for (QWidget* w : work) places.push_back(w->pos());
        const auto look = [&](bool onTopWanted) {
            std::vector<std::string> found;
            for (size_t i = 0; i < work.size(); ++i) {
                const std::string name = work[i]->windowTitle().toStdString();
                if (work[i]->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTopWanted)
                    found.push_back(name + (onTopWanted ? " not on top" : " on top"));
                if (!work[i]->isVisible()) found.push_back(name + " hidden");
                if (work[i]->pos() != places[i]) found.push_back(name + " moved");
            }
            return found;
        };
        // A real box, as the program shows it: one that waits is looked at
        // and answered once its own loop runs; one shown without waiting
        // once it shows.
        std::vector<std::string> whileShown{"no box"};
        QPointer<QMessageBox> modeless;
        ui.onBox = [&] {
            QMessageBox* shown = new QMessageBox(QMessageBox::NoIcon, "Box", "Text", QMessageBox::Ok);
            shown->setAttribute(Qt::WA_DeleteOnClose);
            if (std::string(what).find("without waiting") != std::string::npos) {
                modeless = shown;
                shown->show();
                whileShown = look(false);
                return;
            }
            QTimer::singleShot(0, shown, [&, shown] {
                whileShown = look(false);
                shown->done(0);
            });
            shown->exec();
        };
        box(ui);
        EXPECT_EQ(whileShown, std::vector<std::string>{});
        if (modeless) modeless->close();
        QApplication::processEvents();
        EXPECT_EQ(look(true), std::vector<std::string>{}) << "once the box has gone";
        ui.EndProgress();
        ui.CloseStatus();
        ui.CloseConnectInfo();
    }
}

// A send of the composer's message: the window names the operator's file,
// not the temporary copy that goes to the sign, and shows the rate and the
// times as soon as bytes move, also in a send shorter than a second.
TEST(TransferWindowsTest, TheWindowNamesTheOperatorsFileAndShowsRateAndTimesAtOnce) {
    EnsureApplication();
    transfer_test::TTempFolder dir;
    WriteFileAtomic(dir / "__TEMP__.S8B", std::vector<uint8_t>(2048));
    WriteFileAtomic(dir / "Control.cmd", std::vector<uint8_t>(16));
    TTransferGlobals& g = TransferGlobals();
    const TTransferGlobals saved = g;
    g.SrcFileExt = ".S8B";
    g.CurrentFileName = "/home/user/messages/HELLO.S8B";
    TDataTransfer transfer;
    TTestWindows ui;
    ui.BeginProgress(transfer, false, 2064);
    TFileSendProgressForm* form = ui.ProgressForm();
    ASSERT_NE(form, nullptr);
    ui.ShowProgressFile(dir / "__TEMP__.S8B");
    EXPECT_EQ(form->LabelFileName->text().toStdString(), "/home/user/messages/HELLO.S8B");
    EXPECT_EQ(form->LabelFileNameShort->text().toStdString(), "HELLO.S8B");
    EXPECT_EQ(form->LabelFileSize->text(), "2048");
    ui.Progress(1024, 2064);
    EXPECT_NE(form->LabelSpeed->text(), "0");
    EXPECT_NE(form->LabelSpeed->text(), "0.0");
    const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
    EXPECT_TRUE(time.match(form->LabelElapsed->text()).hasMatch()) << form->LabelElapsed->text().toStdString();
    EXPECT_TRUE(time.match(form->LabelLeft->text()).hasMatch()) << form->LabelLeft->text().toStdString();

    // Every other file is named as it is, and so is the copy when no file
    // was handed over.
    ui.ShowProgressFile(dir / "Control.cmd");
    EXPECT_EQ(form->LabelFileNameShort->text(), "Control.cmd");
    g.CurrentFileName.clear();
    ui.ShowProgressFile(dir / "__TEMP__.S8B");
    EXPECT_EQ(form->LabelFileNameShort->text(), "__TEMP__.S8B");
    ui.EndProgress();
    g = saved;
}

// The transfer windows as a send shows them, with the engine's lines.
struct TShownWindows {
    TConnectInformationForm connect;
    TMessageForm note;
    TFileSendProgressForm progress;
    TShownWindows() {
        connect.SetMessage(" Waiting to connect... ");
        connect.ShowFor(nullptr);
        note.ShowText("Check remote HELLO.S8B ...");
        progress.SetDirection("sent");
        progress.SetTotalBytes(4096);
        progress.StartFile("/home/user/HELLO.S8B");
        progress.show();
        progress.Timer1Timer();  // nothing sent yet: the time left is estimated
        QApplication::processEvents();
    }
    std::vector<QWidget*> All() { return {&connect, &note, &progress}; }
    std::map<std::string, QString> Texts() { return ShownTexts(All()); }
    std::vector<std::string> CutOff() { return CutOffTexts(All()); }
};

// A long path is shortened in the middle: the window keeps its width and
// the file's name stays readable; the whole path is in the tool tip.
TEST(TransferWindowsTest, ProgressKeepsTheFileNameOfALongPath) {
    EnsureApplication();
    TFileSendProgressForm progress;
    const std::string path = "/home/user/projects/signs/customers/downtown/lobby/screens/north/msgs/demo.S8B";
    progress.StartFile(path);
    progress.show();
    QApplication::processEvents();
    const QString shown = progress.LabelFileName->text();
    EXPECT_TRUE(shown.endsWith("demo.S8B")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/home")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(progress.LabelFileName->fontMetrics().horizontalAdvance(shown), progress.LabelFileName->width());
    EXPECT_LT(progress.width(), progress.fontMetrics().horizontalAdvance(QString::fromStdString(path)));
    EXPECT_EQ(progress.FilePath().toStdString(), path);
    EXPECT_EQ(progress.LabelFileName->toolTip().toStdString(), path);
    EXPECT_EQ(CutOffTexts({&progress}), std::vector<std::string>{});
}

// Counts the events of one type that reach the objects it watches.
class TEventCounter : public QObject {
public:
    explicit TEventCounter(QEvent::Type type) : type_(type) {}
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

// The window costs nothing per packet: once it shows a file, the packets'
// progress moves neither its layout nor the path's label, which keeps the
// path shortened as it was, a short path and a long one alike.
TEST(TransferWindowsTest, PacketsLeaveTheLayoutAndThePathAlone) {
    EnsureApplication();
    const std::string longPath = "/home/user/" + std::string(180, 'd') + "/NEWS.S8B";
    for (const std::string& path : {std::string("/home/user/NEWS.S8B"), longPath}) {
        SCOPED_TRACE(path.size());
        TFileSendProgressForm progress;
        constexpr int kPackets = 300;
        progress.SetTotalBytes(kPackets * 1024);
        progress.StartFile(path);
        progress.show();
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        const QString shown = progress.LabelFileName->text();
        TEventCounter resizes(QEvent::Resize), layouts(QEvent::LayoutRequest);
        progress.LabelFileName->installEventFilter(&resizes);
        progress.installEventFilter(&layouts);
        int refreshes = 0;
        for (int i = 1; i <= kPackets; ++i) {
            const QString figure = progress.LabelFileBytesSent->text();
            progress.DisplayProgress(i * 1024, kPackets * 1024);
            refreshes += progress.LabelFileBytesSent->text() != figure;
            QApplication::processEvents();
        }
        EXPECT_EQ(resizes.count, 0);
        // A layout pass only where the figures changed.
        EXPECT_LE(layouts.count, refreshes);
        EXPECT_EQ(progress.LabelFileName->text(), shown);
        EXPECT_TRUE(shown.endsWith("NEWS.S8B")) << shown.toStdString();
    }
}

TEST(TransferWindowsTest, FrenchLeavesNoEnglishTextAndEveryTextFits) {
    EnsureApplication();
    std::map<std::string, QString> english;
    {
        TShownWindows windows;
        english = windows.Texts();
        EXPECT_EQ(windows.CutOff(), std::vector<std::string>{});
    }
    QTranslator translator;
    ASSERT_TRUE(translator.load(SCHEDLINK_FORMS_TRANSLATION));
    QCoreApplication::installTranslator(&translator);
    std::map<std::string, QString> french;
    std::vector<std::string> cut;
    {
        TShownWindows windows;
        french = windows.Texts();
        cut = windows.CutOff();
        EXPECT_EQ(windows.note.Label1->text().toStdString(), "Vérification de HELLO.S8B sur l'enseigne...");
    }
    // A window that is open when the language changes follows it.
    TFileSendProgressForm open;
    EXPECT_EQ(open.windowTitle().toStdString(), "Progression de l'envoi");
    QCoreApplication::removeTranslator(&translator);
    QApplication::processEvents();
    EXPECT_EQ(open.windowTitle().toStdString(), "File send progress");
    EXPECT_EQ(cut, std::vector<std::string>{});
    // Texts that read the same in both languages: numbers, file names, times.
    const std::set<QString> same{"", "Total :", "HELLO.S8B", "/home/user/HELLO.S8B"};
    ASSERT_EQ(english.size(), french.size());
    EXPECT_EQ(StillEnglish(english, french, same), std::vector<std::string>{});
}

TEST(TransferWindowsTest, NoteAndConnectionWindowsOpenAndClose) {
    EnsureApplication();
    TDataTransfer transfer;
    TTestWindows ui;
    ui.ShowConnectInfo("Connecting...", &transfer);
    ASSERT_NE(ui.ConnectForm(), nullptr);
    EXPECT_TRUE(ui.ConnectForm()->isVisible());
    ui.CloseConnectInfo();
    EXPECT_FALSE(ui.ConnectForm()->isVisible());
    ui.ShowStatus("Waiting for the sign");
    ui.CloseStatus();
    ui.BeginProgress(transfer, true, 10);
    ASSERT_NE(ui.ProgressForm(), nullptr);
    EXPECT_EQ(ui.ProgressForm()->Label1->text(), "File received:");
    ui.EndProgress();
}

TEST(TransferWindowsTest, WithoutWindowsNothingOpens) {
    EnsureApplication();
    TDataTransfer transfer;
    TTestWindows ui;
    ui.available = false;
    ui.ShowConnectInfo("Connecting...", &transfer);
    ui.ShowStatus("Waiting");
    ui.BeginProgress(transfer, false, 10);
    ui.ShowProgressFile("x");
    ui.Progress(5, 10);
    EXPECT_EQ(ui.ConnectForm(), nullptr);
    EXPECT_EQ(ui.ProgressForm(), nullptr);
    ui.CloseConnectInfo();
    ui.CloseStatus();
    ui.EndProgress();
}

}  // namespace
