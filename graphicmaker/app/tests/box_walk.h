#pragma once
// The walk of the boxes of the graphic creator and the font editor: every
// window of the program's main window that stays on top, found among the
// windows it owns, is shown in turn, and the program's boxes of every kind
// are opened over it as its work opens them: a message and a question of
// the core in the desktop's message boxes, the close's save question (a
// modal dialog of the program) and Save As's file chooser (the desktop's,
// shown for real). Each box must be
// in front of everything the program shows (no other window of it stays on
// top) and take input (it is the active modal window).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "base/report.h"
#include "graphicmaker/app/ui_hooks.h"

namespace box_walk {

inline bool StaysOnTop(const QWidget& w) {
    return w.isWindow() && w.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && w.windowType() != Qt::Popup &&
           w.windowType() != Qt::ToolTip;
}

// The windows of the main window that stay on top, by object name.
inline std::vector<QWidget*> OnTopWindows(QMainWindow& form) {
    std::vector<QWidget*> windows;
    for (QWidget* w : form.findChildren<QWidget*>())
        if (StaysOnTop(*w)) windows.push_back(w);
    return windows;
}

// What stands against the box: the program's windows that stay on top
// over it, or a box that does not take input.
inline void CheckInFront(QWidget* box, const std::string& what, std::vector<std::string>& faults) {
    if (!box) {
        faults.push_back(what + ": no box");
        return;
    }
    if (QApplication::activeModalWidget() != box) faults.push_back(what + ": the box does not take input");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != box && w->isVisible() && StaysOnTop(*w))
            faults.push_back(what + ": " + w->objectName().toStdString() + " stays on top of the box");
}

// Answers the box that opens next, once it has opened: Cancel, else OK.
inline void AnswerNextBox(const std::string& what, std::vector<std::string>& faults) {
    QTimer::singleShot(0, [what, &faults] {
        QWidget* box = QApplication::activeModalWidget();
        CheckInFront(box, what, faults);
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            QAbstractButton* button = message->button(QMessageBox::Cancel);
            if (!button) button = message->button(QMessageBox::Ok);
            button->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->reject();
        }
    });
}

// The walk. makeChanged gives the document a change, so that closing asks;
// saveAs is the command that asks for a file name. Returns the faults.
inline std::vector<std::string> WalkBoxes(QMainWindow& form, const std::function<void()>& makeChanged,
                                          const std::function<void()>& saveAs) {
    std::vector<std::string> faults;
    gm::InstallMessageBoxes(&form);
    // The program's modal dialogs run for real, answered once shown.
    std::string current;
    gm::SetModalHook([&](QDialog& dialog) {
        AnswerNextBox(current + ", " + dialog.objectName().toStdString(), faults);
        return dialog.exec();
    });
    // The file chooser shows for real (a stand-in that answers before any
    // window shows would show nothing to put in front).
    gm::SetFileNameHook(nullptr);
    const std::vector<QWidget*> windows = OnTopWindows(form);
    if (windows.empty()) faults.push_back("no window stays on top");
    for (QWidget* window : windows) {
        current = window->objectName().toStdString();
        window->show();
        AnswerNextBox(current + ", message", faults);
        ReportMessage("Cannot read the file.", "ERROR", TReportIcon::Error);
        AnswerNextBox(current + ", question", faults);
        static_cast<void>(AskQuestion("Replace the file?", "Confirm", TReportButtons::YesNoCancel));
        makeChanged();
        form.close();
        if (!form.isVisible()) faults.push_back(current + ": the window closed without its save question");
        AnswerNextBox(current + ", file chooser", faults);
        saveAs();
        // Back on top once the boxes have gone.
        if (!window->isVisible() || !StaysOnTop(*window))
            faults.push_back(current + ": not shown on top again after the boxes");
        window->hide();
    }
    SetReportHandler(nullptr);
    SetQuestionHandler(nullptr);
    gm::SetModalHook(nullptr);
    gm::SetFileNameHook(nullptr);
    return faults;
}

}  // namespace box_walk
