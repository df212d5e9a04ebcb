// The modal watcher: whatever modal window shows (the core's message box
// and question, a file, colour or font chooser, a dialog run modally, a
// progress window shown modally), every window of the program that stays
// on top steps aside while it shows (shown, in its place, no longer on
// top), the modal window is given to the topmost window (a preview that
// stays on top over the dialog that runs it) and takes input even over a
// window that waits; once the last modal window has gone, the windows stay
// on top again.
#include "winkit/modal_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QEventLoop>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/report.h"
#include "winkit/file_dialog.h"
#include "winkit/message_boxes.h"
#include "winkit/modal_run.h"
#include "winkit/tests/kit_application.h"
#include "winkit/window_wait.h"
#include "winkit/work_dialog.h"

namespace {

// What one look at the windows found while a modal window showed.
struct TWatcherLook {
    std::string modal;
    std::vector<std::string> onTop;   // windows still on top
    std::vector<std::string> hidden;  // windows that went
    bool enabled = false;
    std::string over;  // the window the modal window is given to
};

// The application, made before the fixture's windows.
struct TWatcherApplication {
    TWatcherApplication() { EnsureKitApplication(); }
};

class ModalWatcher : public ::testing::Test, private TWatcherApplication {
protected:
    void SetUp() override {
        winkit::InstallModalWatcher();
        winkit::InstallMessageBoxes(&main_);
        main_.setObjectName("main");
        player_.setObjectName("player");
        tool_.setObjectName("tool");
        minimized_.setObjectName("minimized");
        main_.show();
        player_.show();
        tool_.show();
        minimized_.showMinimized();
    }
    void TearDown() override {
        SetReportHandler(nullptr);
        SetQuestionHandler(nullptr);
    }

    TWatcherLook Look(QWidget& modal, const std::vector<QWidget*>& onTop) {
        TWatcherLook look;
        look.modal = modal.metaObject()->className();
        for (QWidget* w : onTop) {
            if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) look.onTop.push_back(w->objectName().toStdString());
            if (!w->isVisible()) look.hidden.push_back(w->objectName().toStdString());
        }
        look.enabled = modal.isEnabled();
        const QWindow* parent = modal.windowHandle() ? modal.windowHandle()->transientParent() : nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (parent && w->windowHandle() == parent) look.over = w->objectName().toStdString();
        return look;
    }

    QWidget main_;
    QWidget player_{nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint};
    QWidget tool_{nullptr, Qt::Tool | Qt::WindowStaysOnTopHint};
    QWidget minimized_{nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint};
};

// Closes the modal window that runs now.
void CloseWatchedModal(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->escapeButton() ? box->escapeButton()->click() : box->done(0);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    }
}

// Every kind of modal window, shown over a dialog run modally whose preview
// stays on top (the composer's Animation and its Preview), while the main
// window waits.
TEST_F(ModalWatcher, EveryModalWindowShowsInFrontOfEveryWindowThatStaysOnTop) {
    const struct {
        const char* name;
        std::function<void(QWidget& owner)> open;
    } rows[] = {
        {"message", [](QWidget&) { ReportMessage("Wrong LOGO file format !", "ERROR", TReportIcon::Error); }},
        {"question", [](QWidget&) { static_cast<void>(AskQuestion("Save?", "Confirm", TReportButtons::YesNo)); }},
        {"colour chooser", [](QWidget& owner) { QColorDialog::getColor(Qt::red, &owner); }},
        {"font chooser", [](QWidget& owner) {
             bool ok = false;
             QFontDialog::getFont(&ok, QFont(), &owner);
         }},
        {"file chooser", [](QWidget& owner) {
             winkit::TFileRequest request("Open", QDir::tempPath(), "All (*)", "");
             winkit::RunFileDialog(&owner, request);
         }},
        {"dialog", [](QWidget& owner) {
             QDialog dialog(&owner);
             dialog.exec();
         }},
        {"progress", [](QWidget& owner) {
             QProgressDialog progress("Working", "Cancel", 0, 10, &owner);
             progress.setWindowModality(Qt::ApplicationModal);
             progress.setMinimumDuration(0);
             progress.show();
             QEventLoop loop;
             QObject::connect(&progress, &QDialog::finished, &loop, &QEventLoop::quit);
             loop.exec();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<TWatcherLook> looks;
        {
            const winkit::TWindowWait wait(main_, "the work");
            QDialog animation(&main_);
            animation.setObjectName("animation");
            QWidget preview(&animation, Qt::Dialog | Qt::WindowStaysOnTopHint);
            preview.setObjectName("preview");
            const std::vector<QWidget*> onTop = {&player_, &tool_, &preview};
            OnNextModal([&](QWidget*) {
                preview.show();
                QApplication::processEvents();
                // The modal window under test, looked at once its own loop
                // runs, then closed.
                QTimer::singleShot(0, [&] {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (!modal || modal == &animation) return;
                    looks.push_back(Look(*modal, onTop));
                    CloseWatchedModal(modal);
                });
                row.open(main_);
                animation.reject();
            });
            winkit::ExecModal(animation);
        }
        ASSERT_EQ(looks.size(), 1u);
        const TWatcherLook& look = looks[0];
        EXPECT_EQ(look.onTop, std::vector<std::string>{}) << look.modal << " shows under them";
        EXPECT_EQ(look.hidden, std::vector<std::string>{});
        EXPECT_TRUE(look.enabled) << look.modal << " takes no input";
        EXPECT_EQ(look.over, "preview") << look.modal;
        // On top again once the modal windows have gone; the minimized
        // window is neither touched nor restored.
        QApplication::processEvents();
        EXPECT_TRUE(player_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(tool_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(player_.isVisible());
        EXPECT_TRUE(tool_.isVisible());
        EXPECT_TRUE(minimized_.isMinimized());
        EXPECT_TRUE(minimized_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
}

// A box of a box: the windows are aside already, and stay aside until the
// outer box has gone.
TEST_F(ModalWatcher, NestedBoxesKeepTheWindowsAsideUntilTheLastHasGone) {
    std::vector<bool> onTop;
    const auto look = [&] { onTop.push_back(player_.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); };
    OnNextModal([&](QWidget* outer) {
        look();
        OnNextModal([&](QWidget* inner) {
            look();
            CloseWatchedModal(inner);
        });
        ReportMessage("Inner", "ERROR", TReportIcon::Error);
        look();
        CloseWatchedModal(outer);
    });
    static_cast<void>(AskQuestion("Save?", "Save", TReportButtons::YesNo));
    look();
    EXPECT_EQ(onTop, (std::vector<bool>{false, false, false, true}));
}

}  // namespace

namespace {

// A dialog of the program that shows running work (a send's progress).
class TShownWork : public winkit::TWorkDialog {
public:
    using winkit::TWorkDialog::TWorkDialog;

protected:
    void CancelWork() override { hide(); }
};

// A box shown without waiting (a message box, or a window of the program
// marked as a box) is put in front as a modal window is: the windows that
// stay on top step aside while it shows, and stay on top again once it has
// gone.
TEST_F(ModalWatcher, ABoxShownWithoutWaitingShowsInFrontToo) {
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } rows[] = {
        {"message box", [] { return new QMessageBox(QMessageBox::NoIcon, "Sent", "Send complete", QMessageBox::Ok); }},
        {"marked box", [] {
             auto* box = new QDialog;
             winkit::MarkAsBox(*box);
             return box;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* box = row.make();
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        EXPECT_FALSE(player_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(tool_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(player_.isVisible());
        box->close();
        QApplication::processEvents();
        EXPECT_TRUE(player_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(tool_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    // Any other window shown without waiting leaves them on top.
    QDialog other;
    other.show();
    EXPECT_TRUE(player_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// With no window on top over it, a modal window is given to the window that
// shows running work: the work the box is about, which the operator watches.
TEST_F(ModalWatcher, AModalWindowIsGivenToTheWindowThatShowsWork) {
    player_.hide();
    tool_.hide();
    TShownWork work(&main_);
    work.setObjectName("work");
    work.show();
    main_.activateWindow();
    std::vector<TWatcherLook> looks;
    OnNextModal([&](QWidget* modal) {
        looks.push_back(Look(*modal, {}));
        CloseWatchedModal(modal);
    });
    QColorDialog::getColor(Qt::red, &main_);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].over, "work");
    work.hide();
}

}  // namespace
