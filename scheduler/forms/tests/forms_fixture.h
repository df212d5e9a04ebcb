/*
 * Stands in for every box, question, modal dialog, file, font and preview call of the forms,
 * recording what was asked and answering from queues the test fills. The constructor installs the
 * hooks and resets the shared SchedulerFormContext, and the destructor removes the hooks and
 * resets the context again, so every test starts and ends clean. Scripts, answers and file names
 * are consumed front first and must be queued before the code that uses them runs.
 */
#pragma once
// Hooks that answer every message box, question, modal dialog, file and
// font dialog of the scheduler's forms, and record the previews; a folder
// of its own for each test.
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/report.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/my_message_box.h"

// One recorded message or question, as its text and caption.
struct TShownMessage {
    std::string text;
    std::string caption;
};

// The scheduler's message boxes on the screen, as the operator sees them,
// in the order they were made.
inline std::vector<TMyMessageBox*> ShownBoxes() {
    std::vector<TMyMessageBox*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<TMyMessageBox*>(w); box && box->isVisible()) shown.push_back(box);
    return shown;
}

class TFormsFixture {
public:
    TFormsFixture() {
        // folder ends with "/" so Write can append a bare file name.
        folder = dir_.path().toStdString() + "/";
        SchedulerFormContext() = TSchedulerFormContext();
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages.push_back({text, caption});
        });
        SetQuestionHandler([this](const std::string& text, const std::string& caption, TReportButtons) {
            questions.push_back({text, caption});
            // With no answer queued, every question is answered No.
            if (answers.empty()) return TReportAnswer::No;
            const TReportAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
        SetModalDialogHook([this](QDialog& dialog) {
            dialogs.push_back(dialog.objectName().toStdString());
            // With no script queued, the dialog is rejected without being shown, so the caller
            // sees a cancel.
            if (scripts.empty()) {
                dialog.reject();
                return dialog.result();
            }
            auto script = std::move(scripts.front());
            scripts.pop_front();
            // Shown as a person would see it, then driven.
            dialog.show();
            QApplication::processEvents();
            script(dialog);
            // The result is read after the script has accepted or rejected and before the dialog
            // is hidden.
            const int result = dialog.result();
            dialog.hide();
            return result;
        });
        SetOpenFileHook([this](TOpenFileKind, const QString& filter) {
            filters.push_back(filter.toStdString());
            // An empty fileNames queue returns an empty list, meaning no file was chosen.
            if (fileNames.empty()) return QStringList();
            const std::string name = fileNames.front();
            fileNames.pop_front();
            return QStringList{QString::fromStdString(name)};
        });
        SetFontDialogHook([this](QFont& font, QColor& color) {
            // Without fontAnswer the font dialog reports a cancel.
            if (!fontAnswer) return false;
            return fontAnswer(font, color);
        });
        // A single path is recorded as a one-element list, so both preview hooks share previewed;
        // the list hook always reports success.
        SetPreviewHooks([this](const std::string& path) { previewed.push_back({path}); },
                        [this](const std::vector<std::string>& paths) {
                            previewed.push_back(paths);
                            return true;
                        });
    }
    ~TFormsFixture() {
        SetReportHandler(nullptr);
        SetQuestionHandler(nullptr);
        SetModalDialogHook(nullptr);
        SetOpenFileHook(nullptr);
        SetFontDialogHook(nullptr);
        SetPreviewHooks(nullptr, nullptr);
        SchedulerFormContext() = TSchedulerFormContext();
    }
    // Copying is deleted because every hook captures this.
    TFormsFixture(const TFormsFixture&) = delete;
    TFormsFixture& operator=(const TFormsFixture&) = delete;

    // The next modal dialog runs this (it clicks, types, ...); without a
    // script a dialog is cancelled.
    void Then(std::function<void(QDialog&)> script) { scripts.push_back(std::move(script)); }
    // A script that clicks the named button.
    static std::function<void(QDialog&)> Click(const char* button) {
        return [button](QDialog& d) {
            QPushButton* b = d.findChild<QPushButton*>(button);
            // A failed ASSERT here leaves only the script, so the dialog stays as it was and the
            // hook reads its current result.
            ASSERT_NE(b, nullptr) << button;
            QTest::mouseClick(b, Qt::LeftButton);
        };
    }
    // Writes bytes (one "x" by default) to folder plus name and returns the full path.
    std::string Write(const std::string& name, const std::string& bytes = "x") {
        const std::string path = folder + name;
        WriteFileAtomic(path, bytes.data(), bytes.size());
        return path;
    }

    std::string folder;
    std::vector<TShownMessage> messages, questions;
    std::deque<TReportAnswer> answers;
    std::deque<std::function<void(QDialog&)>> scripts;
    std::vector<std::string> dialogs;
    std::deque<std::string> fileNames;
    std::vector<std::string> filters;
    std::function<bool(QFont&, QColor&)> fontAnswer;
    std::vector<std::vector<std::string>> previewed;

private:
    // The QTemporaryDir gives each fixture its own folder and, by default, removes it when the
    // fixture is destroyed.
    QTemporaryDir dir_;
};
