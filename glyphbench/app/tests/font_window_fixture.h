#pragma once
// A working folder, the font editor's main window over it, and hooks that
// answer every dialog and record every message.
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/report.h"
#include "glyphbench/app/font_main_form.h"
#include "glyphbench/font_file.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "model/ptn_font.h"

struct TFontWindowFixture {
    struct TMessage {
        std::string text, caption;
    };
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/";
    std::vector<TMessage> messages;
    // The messages of the start (a missing or refused stamp file).
    std::vector<TMessage> startMessages;
    // Steps that answer the next modal dialogs, in order; a dialog with no
    // step left is cancelled.
    std::deque<std::function<int(QDialog&)>> modalSteps;
    std::deque<QString> fileNames;
    int fileDialogs = 0;
    std::unique_ptr<gb::TMainForm> form;

    TFontWindowFixture() {
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages.push_back({text, caption});
        });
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
            ++fileDialogs;
            if (fileNames.empty()) return QString();
            const QString name = fileNames.front();
            fileNames.pop_front();
            return name;
        });
    }
    ~TFontWindowFixture() {
        form.reset();
        gm::SetModalHook(nullptr);
        gm::SetFileNameHook(nullptr);
        SetReportHandler(nullptr);
    }

    // The window as the program makes it, with the command line's
    // parameters.
    gb::TMainForm& Open(const QStringList& parameters = {}) {
        TMainForm::TOptions options;
        options.programFolder = folder;
        options.workingFolder = folder;
        form = std::make_unique<gb::TMainForm>(options, parameters);
        startMessages.swap(messages);
        form->resize(900, 600);
        return *form;
    }
    // Shows the window and waits for its first timer tick.
    void ShowAndTick() {
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->CommandLinePending(); }, 60000));
        QApplication::processEvents();
    }

    // A font file of W x H whose glyph k has ink at pixel (k % W, 0).
    std::string WriteFont(const std::string& name, int width, int height, int glyphs) {
        TPtnFont font;
        font.width = static_cast<int16_t>(width);
        font.height = static_cast<int16_t>(height);
        const int32_t size = font.GlyphSize();
        font.data.assign(static_cast<size_t>(size) * (glyphs + 2), 0);
        for (int k = 0; k < glyphs; ++k) {
            const int x = k % width;
            font.data[static_cast<size_t>(size) * (k + 2) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        const std::string path = folder + name;
        SavePtnFontFile(path, font);
        return path;
    }

    gm::TGraphicData& Data() { return gm::GraphicData(); }
    gm::ZolImageList& Frames() { return *gm::GraphicData().Images; }
    std::string Caption() const { return form->windowTitle().toStdString(); }
    bool IsInk(int frame, int x, int y) { return Frames().Item(frame)->Bitmap().Pixel(x, y) == gb::GlyphInkPixel(); }

    // A pen stroke of one click at frame pixel (x, y) through the view.
    void Click(int x, int y) {
        const int z = Data().ZoomFactor;
        QTest::mouseClick(form->DrawImage(), Qt::LeftButton, {}, QPoint(x * z + z / 2, y * z + z / 2));
    }
};
