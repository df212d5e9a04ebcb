#pragma once
// A start folder of the test's own, the file choosers answered by the test,
// and every message box and question recorded and answered.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler/scheduler_hooks.h"
#include "transfer/tests/temp_folder.h"

namespace scheduler_test {

using transfer_test::TTempFolder;

// Records messages and answers questions in order (No when none is left).
class TMessageRecorder {
public:
    TMessageRecorder() {
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages.push_back(caption + "|" + text);
        });
        SetQuestionHandler([this](const std::string& text, const std::string& caption, TReportButtons) {
            questions.push_back(caption + "|" + text);
            if (answers.empty()) return TReportAnswer::No;
            TReportAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~TMessageRecorder() {
        SetReportHandler(nullptr);
        SetQuestionHandler(nullptr);
    }
    std::vector<std::string> messages, questions;
    std::deque<TReportAnswer> answers;
};

// Answers the file choosers with the queued paths ("" for Cancel).
class TFileChooser {
public:
    TFileChooser() {
        SetSchedulerFileNameHook([this](TSchedulerFileDialog kind, const QString&, const QString& fileName) {
            asked.push_back(kind);
            offered.push_back(fileName.toStdString());
            if (paths.empty()) return QString();
            QString p = QString::fromStdString(paths.front());
            paths.pop_front();
            return p;
        });
    }
    ~TFileChooser() { SetSchedulerFileNameHook(nullptr); }
    std::deque<std::string> paths;
    std::vector<TSchedulerFileDialog> asked;
    std::vector<std::string> offered;
};

// Answers the scheduler's dialogs: each shown dialog goes to the next
// queued handler (which fills it in and returns the dialog's result); with
// none left the dialog is cancelled. The names of the dialogs' classes are
// recorded.
class TModalAnswers {
public:
    using Handler = std::function<int(QDialog&)>;
    TModalAnswers() { Install(); }
    // Makes these answers the scheduler's modal run again (after a test's
    // own hook).
    void Install() {
        SetModalDialogHook([this](QDialog& d) {
            shown.push_back(d.metaObject()->className());
            if (handlers.empty()) return static_cast<int>(QDialog::Rejected);
            Handler h = handlers.front();
            handlers.pop_front();
            return h(d);
        });
    }
    ~TModalAnswers() { SetModalDialogHook(nullptr); }
    // A handler for one dialog of a class: gets the dialog, returns accepted.
    template <class Dialog>
    void Expect(std::function<bool(Dialog&)> fill) {
        handlers.push_back([fill](QDialog& d) {
            auto* dialog = dynamic_cast<Dialog*>(&d);
            if (!dialog) return static_cast<int>(QDialog::Rejected);
            return static_cast<int>(fill(*dialog) ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    // A handler that works one dialog of a class as a user would, shown,
    // and gives the result its buttons left (Rejected when none closed it).
    template <class Dialog>
    void Answer(std::function<void(Dialog&)> act) {
        handlers.push_back([act](QDialog& d) {
            auto* dialog = dynamic_cast<Dialog*>(&d);
            if (!dialog) return static_cast<int>(QDialog::Rejected);
            dialog->setResult(QDialog::Rejected);
            dialog->show();
            act(*dialog);
            const int result = dialog->result();
            dialog->hide();
            return result;
        });
    }
    std::deque<Handler> handlers;
    std::vector<std::string> shown;
};

// Runs action on the modal dialog of the given class once it is shown
// (polling the event loop); used to answer a real modal form.
template <class Dialog>
void WhenModal(std::function<void(Dialog&)> action) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* c = dynamic_cast<Dialog*>(w); c && c->isVisible() && c->isModal()) d = c;
        }
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        action(*d);
    });
    timer->start();
}

// The visible push buttons of a window: each lies whole inside the window,
// is as wide as its text needs, and none covers another.
inline void ExpectButtonsFit(QWidget& window) {
    std::vector<QPushButton*> shown;
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->isVisibleTo(&window)) shown.push_back(b);
    for (QPushButton* b : shown) {
        const QRect inWindow(b->mapTo(&window, QPoint(0, 0)), b->size());
        EXPECT_TRUE(window.rect().contains(inWindow))
            << b->objectName().toStdString() << " at " << inWindow.x() << "," << inWindow.y() << " "
            << inWindow.width() << "x" << inWindow.height() << " in " << window.width() << "x" << window.height();
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 4) << b->objectName().toStdString();
        for (QPushButton* other : shown) {
            if (other == b || other->parentWidget() != b->parentWidget()) continue;
            EXPECT_FALSE(b->geometry().intersects(other->geometry()))
                << b->objectName().toStdString() << " and " << other->objectName().toStdString();
        }
    }
}

// A main window in a start folder of its own, with its messages, file
// choosers and dialogs answered by the test.
class TWindowTest : public ::testing::Test {
protected:
    TTempFolder folder;
    TMessageRecorder messages;
    TFileChooser chooser;
    TModalAnswers dialogs;

    std::unique_ptr<TScheduleEditForm> Open() {
        TScheduleEditForm::TOptions options;
        options.startFolder = folder.Path();
        auto form = std::make_unique<TScheduleEditForm>(options);
        form->show();
        QApplication::processEvents();
        return form;
    }
    TIniFile Ini() { return TIniFile(folder / "signscheduler.ini"); }
};

}  // namespace scheduler_test
