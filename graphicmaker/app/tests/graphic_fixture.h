#pragma once
// A working folder with the composer's hand-over files, a main window over
// it, and hooks that answer every dialog and record every message.
#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <QTemporaryDir>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/report.h"
#include "graphicmaker/app/main_form.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/textanim/text_animate_form.h"
#include "graphicmaker/tools/tool_hooks.h"

struct TGraphicFixture {
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/";
    std::vector<std::string> messages;
    // The messages of the start (a missing stamp file).
    std::vector<std::string> startMessages;
    // Steps that answer the next modal dialogs, in order; a dialog with no
    // step left is cancelled.
    std::deque<std::function<int(QDialog&)>> modalSteps;
    std::deque<QString> fileNames;
    std::unique_ptr<TMainForm> form;

    explicit TGraphicFixture(int32_t colourMode = 4) {
        WriteColourMode(colourMode);
        SetReportHandler([this](const std::string& text, const std::string&, TReportIcon) { messages.push_back(text); });
        auto modal = [this](QDialog& dialog) {
            if (modalSteps.empty()) return int(QDialog::Rejected);
            auto step = modalSteps.front();
            modalSteps.pop_front();
            dialog.show();
            const int result = step(dialog);
            dialog.hide();
            return result;
        };
        gm::SetModalHook(modal);
        gm::SetFileNameHook([this](gm::TFileDialogKind, const QString&, const QString&, const QString&) {
            if (fileNames.empty()) return QString();
            const QString name = fileNames.front();
            fileNames.pop_front();
            return name;
        });
    }
    ~TGraphicFixture() {
        form.reset();
        gm::SetModalHook(nullptr);
        gm::SetFileNameHook(nullptr);
        SetReportHandler(nullptr);
    }

    void WriteColourMode(int32_t mode) {
        std::ofstream(folder + "graphicmaker.dat", std::ios::binary).write(reinterpret_cast<const char*>(&mode), 4);
    }

    TMainForm& Open() {
        TMainForm::TOptions options;
        options.programFolder = folder;
        options.workingFolder = folder;
        form = std::make_unique<TMainForm>(options);
        form->ApplyStartSettings();
        startMessages.swap(messages);
        form->resize(900, 600);
        return *form;
    }

    // The window shown with a pen stroke at view point (7, 7): a document
    // with unsaved changes.
    TMainForm& OpenWithADrawing() {
        TMainForm& window = Open();
        window.show();
        QTest::mouseClick(window.DrawImage(), Qt::LeftButton, {}, QPoint(7, 7));
        return window;
    }

    gm::TGraphicData& Data() { return gm::GraphicData(); }
    gm::ZolImageList& Frames() { return *gm::GraphicData().Images; }
};

// A step for the modal hook that counts the dialog and clicks the button.
inline std::function<int(QDialog&)> ClickStep(QAbstractButton* button, int& count) {
    return [button, &count](QDialog&) {
        ++count;
        QTest::mouseClick(button, Qt::LeftButton);
        return 0;
    };
}

// The framework the international text program needs, in the registry the
// test names, and the program as a shell script (none when empty).
inline void InstallTextProgram(const TGraphicFixture& f, const std::string& script) {
    const std::string registry = f.folder + "registry.ini";
    qputenv("SIGN_REGISTRY_FILE", QByteArray::fromStdString(registry));
    TRegistryStore(registry).WriteInteger(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", "Install", 1);
    if (script.empty()) return;
    const std::string program = f.folder + "worldtyper.exe";
    std::ofstream(program) << script;
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}
