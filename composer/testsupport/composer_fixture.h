#pragma once
// A program folder of its own for each test (settings, SIGNCOMPOSER.DAT,
// undo files, saved messages), the registry store in it, the resource
// folder of the build, stand-ins of the sibling programs in a folder of
// their own (the installed layout), and hooks that answer every message box
// and dialog.
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/tests/stub_programs.h"
#include "composer/settings/language.h"
#include "composer/settings/sign_setup.h"
#include "composer/settings/ui_hooks.h"
#include "model/program_data.h"

struct TShownMessage {
    std::string text;
    std::string caption;
    TReportIcon icon;
};

class TComposerFixture {
public:
    explicit TComposerFixture(const TSignGeometry& geometry = DefaultGeometry(),
                              const std::vector<TSignSize>& sizes = {}) {
        folder = dir_.path().toStdString() + "/";
        WriteFileAtomic(folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(geometry, sizes));
        // A composer without a language setting speaks the system's language,
        // and the tests also run under a French locale: they speak English
        // unless they choose French themselves.
        TIniFile(folder + "signcomposer.ini").WriteString("SYSTEM", "LANGUAGE", "ENGLISH");
        setenv("SIGN_REGISTRY_FILE", (folder + "registry.ini").c_str(), 1);
        SetResourceFolder(SIGN_RESOURCE_DIR);
        savedData_ = ProgramData();
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon icon) {
            messages.push_back({text, caption, icon});
        });
        SetQuestionHandler([this](const std::string& text, const std::string& caption, TReportButtons) {
            questions.push_back({text, caption, TReportIcon::Question});
            if (answers.empty()) return TReportAnswer::No;
            const TReportAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
        SetModalHook([this](QDialog& dialog) {
            dialogs.push_back(dialog.objectName().toStdString());
            if (dialogButtons.empty()) {
                dialog.reject();
                return dialog.result();
            }
            const std::string name = dialogButtons.front();
            dialogButtons.pop_front();
            if (auto* b = dialog.findChild<QPushButton*>(QString::fromStdString(name))) b->click();
            return dialog.result();
        });
        SetFileRequestHook([this](TFileDialogKind kind, const QString&, const QString&, const QString& offered) {
            fileKinds.push_back(kind);
            offeredNames.push_back(offered.toStdString());
            if (fileNames.empty()) return QString();
            const std::string name = fileNames.front();
            fileNames.pop_front();
            return QString::fromStdString(name);
        });
        SetOpenUrlHook([this](const QUrl& url) {
            urls.push_back(url.toString().toStdString());
            return true;
        });
    }
    ~TComposerFixture() {
        SetReportHandler(nullptr);
        SetQuestionHandler(nullptr);
        SetModalHook(nullptr);
        SetFileNameHook(nullptr);
        SetOpenUrlHook(nullptr);
        ProgramData() = savedData_;
    }
    TComposerFixture(const TComposerFixture&) = delete;
    TComposerFixture& operator=(const TComposerFixture&) = delete;

    static TSignGeometry DefaultGeometry() {
        TSignGeometry g;
        g.width = 80;
        g.lines = 2;
        g.colorMode = 253;
        return g;
    }

    std::string folder;
    std::vector<TShownMessage> messages;
    std::vector<TShownMessage> questions;
    std::deque<TReportAnswer> answers;
    // Object names of the buttons the next modal dialogs are answered with.
    std::deque<std::string> dialogButtons;
    std::vector<std::string> dialogs;
    std::deque<std::string> fileNames;
    // The kind of every file dialog asked for.
    std::vector<TFileDialogKind> fileKinds;
    // The name each file dialog showed first in its name field.
    std::vector<std::string> offeredNames;
    std::vector<std::string> urls;
    // The sibling programs the launchers find.
    TStubPrograms programs;

private:
    QTemporaryDir dir_;
    TProgramData savedData_;
};
