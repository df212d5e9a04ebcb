// Pictures of the tools' panels and windows, written to the build tree for
// people to look at. Nothing is compared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include "graphicmaker/image_files.h"
#include "graphicmaker/tools/basic_tools.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/logo_select_form.h"
#include "graphicmaker/tools/mark_option_frame.h"
#include "graphicmaker/tools/mark_tool.h"
#include "graphicmaker/tools/pen_width_option_frame.h"
#include "graphicmaker/tools/rotate_image_form.h"
#include "graphicmaker/tools/select_mark_frame.h"
#include "graphicmaker/tools/text_option_frame.h"
#include "graphicmaker/tools/text_tool.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "tool_fixture.h"

using namespace gm;

namespace {

// Creates the output directory on every call, which succeeds when it already exists. It then shows
// the widget and lets pending events run, so that layout and painting are done before grab()
// renders it. A failed save is reported with its path but does not stop the test.
void Shoot(QWidget& widget, const char* name) {
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    widget.show();
    QApplication::processEvents();
    const QString path = QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// A file of eight small stamps: rings and crosses in the 4 colours.
std::string WriteStampFile(const QTemporaryDir& dir) {
    const uint32_t colours[3] = {0xFFFF0038u, 0xFF00B800u, 0xFFDB9F00u};
    ZolImageList list;
    for (int i = 0; i < 8; ++i) {
        auto* frame = new ZolImage(16, 16);
        TBitmap32& b = frame->Bitmap();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int dx = x - 8, dy = y - 8, d = dx * dx + dy * dy;
                // Even frames draw a ring: the pixels whose squared distance d from (8,8) lies
                // strictly between 20 and 50, so (3,8) with d=25 is drawn. Odd frames draw a
                // cross: the rows and columns within one pixel of the centre. The colour index (i
                // + (x+y)/6) % 3 moves on every six diagonal steps and shifts by one per frame.
                const bool on = i % 2 ? (std::abs(dx) < 2 || std::abs(dy) < 2) : (d > 20 && d < 50);
                if (on) b.SetPixel(x, y, colours[(i + (x + y) / 6) % 3]);
            }
        list.Add(frame);
    }
    // The file lies inside the temporary directory, so it goes when dir does; the logo form later
    // opens this same path.
    const std::string path = dir.filePath("STAMPS.CX4").toStdString();
    SaveFourColourFile(path, list);
    return path;
}

}  // namespace

class ToolScreenshots : public ToolTest {};

TEST_F(ToolScreenshots, PanelsAndWindows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PenTool pen;
    CurrentTool = &pen;
    PenWidth = 2;
    TPenWidthOptionFrame penWidth;
    penWidth.resize(90, 64);
    Shoot(penWidth, "pen_width_option_frame");

    TColorOptionFrame colours;
    colours.resize(420, 100);
    colours.SetPaletteSize(4);
    Shoot(colours, "color_option_frame_4");
    // Each UseDocument call sets a new colour mode and rebuilds the palettes before the next
    // colour panel is made, so the 256-entry panel is shown over an RGB332 document and the
    // spectrum over a true-colour one.
    UseDocument(kModeRgb332, 8, 8);
    TColorOptionFrame colours256;
    colours256.resize(420, 100);
    colours256.SetPaletteSize(256);
    colours256.ShowColor(128);
    Shoot(colours256, "color_option_frame_253");
    UseDocument(kModeTrueColour, 8, 8);
    TColorOptionFrame spectrum;
    spectrum.resize(420, 100);
    spectrum.SetPaletteSize(kNoPalette);
    spectrum.ShowColor(0xFFFFFF);
    Shoot(spectrum, "color_option_frame_true_colour");
    UseDocument(kModeFour, 20, 16);

    TextTool text;
    // The text panel reads its values from CurrentTool, so the text tool must be current before
    // ShowToolSettings; otherwise the call returns and leaves the controls as built.
    CurrentTool = &text;
    text.SetFontSize(12);
    TTextOptionFrame textOptions;
    textOptions.ShowToolSettings();
    Shoot(textOptions, "text_option_frame");

    MarkTool stamps;
    stamps.LoadMarkFile(WriteStampFile(dir));
    CurrentTool = &stamps;
    TMarkOptionFrame markOptions;
    Shoot(markOptions, "mark_option_frame");
    TSelectMarkFrame strip;
    strip.resize(5 * 64 + 44, 64);
    strip.SetMarkTool(&stamps);
    strip.MarkGridClick(2);
    Shoot(strip, "select_mark_frame");

    TRotateImageForm rotate;
    Shoot(rotate, "rotate_image_form");

    TLogoSelectForm logos;
    const std::string path = dir.filePath("STAMPS.CX4").toStdString();
    // The hook stands in for the file dialog and returns the stamp file written above, so
    // BitBtn3Click loads it with no user input. It is cleared at the end so that it does not
    // outlive this test.
    SetToolOpenFileHook([&](const QString&, const QString&) { return QString::fromStdString(path); });
    logos.BitBtn3Click();
    logos.ScrollBar1()->setValue(2);
    Shoot(logos, "logo_select_form");
    SetToolOpenFileHook(nullptr);
}

// The widgets are built before the translator is installed, so the French texts show that they
// answer the LanguageChange event rather than reading translations only when built. processEvents
// delivers that event, and removing the translator must bring the English texts back.
TEST(ToolTranslations, PanelsAndWindowsFollowAChangeOfLanguage) {
    QTranslator french;
    ASSERT_TRUE(french.load(QString(SIGN_RESOURCE_DIR) + "translations/graphicmaker_tools_fr.qm"));
    TRotateImageForm rotate;
    TMarkOptionFrame marks;
    TTextOptionFrame text;
    TLogoSelectForm logos;
    QCoreApplication::installTranslator(&french);
    QApplication::processEvents();
    EXPECT_EQ(rotate.windowTitle(), "Rotation");
    EXPECT_EQ(rotate.RotateButton()->text(), "&Tourner");
    EXPECT_EQ(marks.OpaqueCheck()->text(), "Opaque");
    EXPECT_EQ(marks.IncreaseBtn()->toolTip(), "Agrandir");
    EXPECT_EQ(logos.windowTitle(), "CHOISIR UN LOGO");
    EXPECT_EQ(logos.ChooseFileButton()->text(), "Choisir un fichier");
    QCoreApplication::removeTranslator(&french);
    QApplication::processEvents();
    EXPECT_EQ(rotate.windowTitle(), "Rotate");
    EXPECT_EQ(logos.InsertButton()->text(), "Insert");
}
