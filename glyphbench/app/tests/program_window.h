#pragma once
// Either program's main window, the graphic creator's or the font editor's,
// over a working folder of its own, with its fixture's hooks answering its
// dialogs: for the tests that run one table over the commands of both.
#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QComboBox>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "base/registry.h"
#include "font_window_fixture.h"
#include "graphicmaker/app/import_image_form.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/app/swap_color_form.h"
#include "graphicmaker/app/tests/graphic_fixture.h"
#include "graphicmaker/app/view_widgets.h"

enum class TProgram { Graphic, Font };

inline const char* ProgramName(TProgram program) {
    return program == TProgram::Graphic ? "graphic creator" : "font editor";
}

struct TProgramWindow {
    TProgram program;
    std::unique_ptr<TGraphicFixture> graphic;
    std::unique_ptr<TFontWindowFixture> font;
    TMainForm* form = nullptr;
    std::string folder;
    std::deque<std::function<int(QDialog&)>>* modalSteps = nullptr;
    std::deque<QString>* fileNames = nullptr;
    std::function<size_t()> messageCount;

    explicit TProgramWindow(TProgram which) : program(which) {
        if (program == TProgram::Graphic) {
            graphic = std::make_unique<TGraphicFixture>();
            form = &graphic->Open();
            folder = graphic->folder;
            modalSteps = &graphic->modalSteps;
            fileNames = &graphic->fileNames;
            messageCount = [this] { return graphic->messages.size(); };
        } else {
            font = std::make_unique<TFontWindowFixture>();
            form = &font->Open();
            folder = font->folder;
            modalSteps = &font->modalSteps;
            fileNames = &font->fileNames;
            messageCount = [this] { return font->messages.size(); };
        }
    }
    gm::ZolImageList& Frames() { return *gm::GraphicData().Images; }
    void Answer(std::function<int(QDialog&)> step) { modalSteps->push_back(std::move(step)); }
    void Trigger(const char* name) {
        QAction* action = form->Action(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    void RunInternationalText();
    // Import of the picture file at its own size through the import dialog.
    void ImportFile(const std::string& path) {
        TMainForm* window = form;
        Answer([window, path](QDialog&) {
            TImportImageForm& dialog = window->ImportImageForm();
            dialog.FileNameEdit()->setText(QString::fromStdString(path));
            dialog.OriginalImageBtn()->setChecked(true);
            QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
            return dialog.result();
        });
        Trigger("Import1");
    }
    // Resize of the current frame, the size dialog answered with width x
    // height.
    void ResizeTo(int width, int height) {
        TMainForm* window = form;
        Answer([window, width, height](QDialog& d) {
            window->QueryImageSizeForm().WidthEdit()->setValue(width);
            window->QueryImageSizeForm().HeightEdit()->setValue(height);
            d.accept();
            return int(QDialog::Accepted);
        });
        Trigger("Resize1");
    }
    // A colour swap command, its dialog answered with the palette's first
    // two colours.
    void SwapFirstTwoColours(const char* command) {
        TMainForm* window = form;
        Answer([window](QDialog& d) {
            window->SwapColorForm().ComboColor1()->setCurrentIndex(0);
            window->SwapColorForm().ComboColor2()->setCurrentIndex(1);
            d.accept();
            return int(QDialog::Accepted);
        });
        Trigger(command);
    }
    // Shows the window and makes it the active one, as a user meets it.
    void ShowActive() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
};

// The international-text command with the framework present and a picture
// of 20 x 10 left by the outside program in the working folder.
inline void RunInternationalText(TMainForm& form, const std::string& folder) {
    const std::string registry = folder + "registry.ini";
    qputenv("SIGN_REGISTRY_FILE", QByteArray::fromStdString(registry));
    TRegistryStore(registry).WriteInteger(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", "Install", 1);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder + "picture.bmp")));
    // The program leaves its picture in the working folder.
    const std::string program = folder + "worldtyper.exe";
    std::ofstream(program) << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\ncp picture.bmp _IMGSAVE.bmp\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    form.Action("InternationalText1")->trigger();
    qunsetenv("SIGN_REGISTRY_FILE");
}

inline void TProgramWindow::RunInternationalText() { ::RunInternationalText(*form, folder); }

// The centre of frame pixel (x, y) on the view at the current zoom.
inline QPoint ViewPoint(int x, int y) {
    const int z = gm::GraphicData().ZoomFactor;
    return QPoint(x * z + z / 2, y * z + z / 2);
}

// A press at one frame pixel, moves and a release at another.
inline void Drag(TMainForm& form, int x0, int y0, int x1, int y1) {
    TDrawImage* view = form.DrawImage();
    QTest::mousePress(view, Qt::LeftButton, {}, ViewPoint(x0, y0));
    QTest::mouseMove(view, ViewPoint((x0 + x1) / 2, (y0 + y1) / 2));
    QTest::mouseMove(view, ViewPoint(x1, y1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, ViewPoint(x1, y1));
}
