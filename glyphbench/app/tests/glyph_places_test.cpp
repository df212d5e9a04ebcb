// The font editor loses no glyph: a font keeps its 144 places through
// Resize, Remove, the strip's Delete and Undo, every glyph not edited is
// saved as it was read, and a file with more glyphs than the editor reads
// is not cut short at Save without a question.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "font_window_fixture.h"
#include "graphicmaker/app/tests/question_recorder.h"
#include "glyphbench/font_file.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/text_tool.h"
#include "model/ptn_font.h"
#include "program_window.h"

namespace {

constexpr int kW = 8, kH = 8;
// The glyph that rows edit.
constexpr int kEdited = 5;

// A font of n glyphs of 8 x 8, each with rows of its own.
TPtnFont DistinctFont(int glyphs) {
    TPtnFont font = TPtnFont::Blank(kW, kH, glyphs);
    for (int k = 0; k < glyphs; ++k)
        for (int y = 0; y < kH; ++y) font.Glyph(kPtnFirstGlyphCode + k)[y] = static_cast<uint8_t>(k * 7 + y * 29 + 1);
    return font;
}

struct TGlyphEdit {
    const char* name;
    std::function<void(TFontWindowFixture&)> run;
    // The glyph changed on purpose, or -1.
    int edited;
    // The font's glyph size after the edit.
    int width, height;
};

void ResizeCurrent(TFontWindowFixture& f, int width, int height) {
    gb::TMainForm& form = *f.form;
    f.modalSteps.push_back([&form, width, height](QDialog& d) {
        form.QueryImageSizeForm().WidthEdit()->setValue(width);
        form.QueryImageSizeForm().HeightEdit()->setValue(height);
        d.accept();
        return int(QDialog::Accepted);
    });
    form.Action("Resize1")->trigger();
}

void PressStripDelete(TFontWindowFixture& f) {
    f.form->ImageGrid()->setFocus();
    QTest::keyClick(f.form->ImageGrid(), Qt::Key_Delete);
}

void UndoOnce(TFontWindowFixture& f) {
    f.form->Timer1Timer();
    f.form->Action("MenuItemUndo")->trigger();
}

std::vector<TGlyphEdit> Edits() {
    return {
        {"Resize smaller", [](TFontWindowFixture& f) { ResizeCurrent(f, 6, 5); }, kEdited, kW, kH},
        {"Resize larger", [](TFontWindowFixture& f) { ResizeCurrent(f, 10, 9); }, kEdited, 10, 9},
        {"strip Delete", PressStripDelete, kEdited, kW, kH},
        {"Remove", [](TFontWindowFixture& f) { f.form->Action("Remove1")->trigger(); }, kEdited, kW, kH},
        {"typed text, Delete after a click on the strip",
         [](TFontWindowFixture& f) {
             QTest::mouseClick(f.form->ToolButton("TextToolBtn"), Qt::LeftButton);
             f.Click(0, 0);
             f.form->DrawImage()->setFocus();
             QTest::keyClicks(f.form->DrawImage(), "AB");
             QTest::keyClick(f.form->DrawImage(), Qt::Key_Left);
             // The click on the current glyph's cell moves the keys' focus.
             TFrameStrip* strip = f.form->ImageGrid();
             const QRect cell = strip->PictureRect(kEdited);
             QTest::mouseClick(strip, Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 2));
             PressStripDelete(f);
             EXPECT_EQ(static_cast<gm::TextTool*>(gm::CurrentTool)->Text, "A") << "Delete went to the typed line";
         },
         kEdited, kW, kH},
        {"International Text", [](TFontWindowFixture& f) { RunInternationalText(*f.form, f.folder); }, kEdited, kW,
         kH},
        {"strip Delete, Undo",
         [](TFontWindowFixture& f) {
             PressStripDelete(f);
             UndoOnce(f);
         },
         -1, kW, kH},
        {"stroke, Undo",
         [](TFontWindowFixture& f) {
             f.Click(1, 1);
             UndoOnce(f);
         },
         -1, kW, kH},
    };
}

TEST(GlyphPlaces, EveryGlyphNotEditedIsSavedAsItWasRead) {
    const TPtnFont original = DistinctFont(kPtnStandardGlyphCount);
    for (const TGlyphEdit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        TFontWindowFixture f;
        const std::string path = f.folder + "DISTINCT.PTN";
        SavePtnFontFile(path, original);
        f.Open({QString::fromStdString(path)});
        f.ShowAndTick();
        ASSERT_EQ(f.Frames().Count(), kPtnStandardGlyphCount);
        f.form->SelectFrame(kEdited);
        edit.run(f);
        if (testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(f.Frames().Count(), kPtnStandardGlyphCount) << "the font keeps its places";
        // The strip shows each glyph as the file will hold it: at the
        // cell's scale from the cell's top left, its own size, not
        // stretched to the font's.
        for (int k : {0, kEdited}) {
            const gm::ZolImage& glyph = *f.Frames().Item(k);
            EXPECT_EQ(f.form->ImageGrid()->PictureRect(k).size(), QSize(glyph.Width(), glyph.Height()) * 2)
                << "glyph " << k;
        }
        f.form->Action("SaveFont")->trigger();
        EXPECT_FALSE(f.Data().ImageModified);

        const TPtnFont saved = LoadPtnFontFile(path);
        ASSERT_EQ(saved.GlyphCount(), kPtnStandardGlyphCount);
        EXPECT_EQ(saved.width, edit.width);
        EXPECT_EQ(saved.height, edit.height);
        for (int k = 0; k < kPtnStandardGlyphCount; ++k) {
            if (k == edit.edited) continue;
            const int code = kPtnFirstGlyphCode + k;
            int differ = 0;
            for (int y = 0; y < saved.height; ++y)
                for (int x = 0; x < saved.width; ++x)
                    differ += saved.GlyphBit(code, x, y) != original.GlyphBit(code, x, y);
            EXPECT_EQ(differ, 0) << "glyph " << k;
            if (saved.width == kW && saved.height == kH) {
                EXPECT_TRUE(std::equal(saved.Glyph(code), saved.Glyph(code) + saved.GlyphSize(), original.Glyph(code)))
                    << "glyph " << k << " byte for byte";
            }
        }
        // Reopened, every glyph has the font's size.
        f.fileNames.push_back(QString::fromStdString(path));
        f.form->Action("OpenFont1")->trigger();
        ASSERT_EQ(f.Frames().Count(), kPtnStandardGlyphCount);
        for (int k = 0; k < kPtnStandardGlyphCount; ++k)
            EXPECT_EQ(f.Frames().Item(k)->Width(), edit.width) << "glyph " << k;
    }
}

TEST(GlyphPlaces, AFileWithMoreGlyphsThanTheEditorReadsIsNotCutShortAtSaveWithoutAsking) {
    TFontWindowFixture f;
    const std::string path = f.folder + "LONG.PTN";
    SavePtnFontFile(path, DistinctFont(150));
    const uintmax_t size = std::filesystem::file_size(path);
    // Yes loses glyphs: No is the answer ready.
    TQuestionRecorder asked;
    const std::vector<std::string>& questions = asked.questions;
    f.Open({QString::fromStdString(path)});
    f.ShowAndTick();
    ASSERT_EQ(f.Frames().Count(), kPtnStandardGlyphCount);
    f.Click(1, 1);

    // No writes nothing and the change stays marked.
    f.form->Action("SaveFont")->trigger();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("150"), std::string::npos) << questions[0];
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_TRUE(f.Data().ImageModified);
    // Save As elsewhere does not touch the file and does not ask.
    f.fileNames.push_back(QString::fromStdString(f.folder + "OTHER.PTN"));
    f.form->Action("SaveFontAs")->trigger();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(LoadPtnFontFile(f.folder + "OTHER.PTN").GlyphCount(), kPtnStandardGlyphCount);

    // Yes over the long file writes the 144 glyphs; later saves do not ask.
    asked.answer = TReportAnswer::Yes;
    f.fileNames.push_back(QString::fromStdString(path));
    f.form->Action("SaveFontAs")->trigger();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(LoadPtnFontFile(path).GlyphCount(), kPtnStandardGlyphCount);
    f.form->Action("SaveFont")->trigger();
    EXPECT_EQ(questions.size(), 2u);
}

}  // namespace

namespace {

// A font of more glyphs than the editor reads says at Open, from the menu
// or the command line, what was left out; a font it reads whole says
// nothing.
TEST(GlyphPlaces, AFileWithMoreGlyphsThanTheEditorReadsSaysSoAtOpen) {
    struct Case {
        const char* what;
        int glyphs;
        bool commandLine;
    };
    const Case cases[] = {
        {"150 glyphs from the menu", 150, false},
        {"150 glyphs from the command line", 150, true},
        {"144 glyphs from the menu", kPtnStandardGlyphCount, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFontWindowFixture f;
        const std::string path = f.folder + "LONG.PTN";
        SavePtnFontFile(path, DistinctFont(c.glyphs));
        f.Open(c.commandLine ? QStringList{QString::fromStdString(path)} : QStringList{});
        f.messages.clear();
        f.ShowAndTick();
        if (!c.commandLine) {
            f.fileNames.push_back(QString::fromStdString(path));
            f.form->Action("OpenFont1")->trigger();
        }
        ASSERT_EQ(f.Frames().Count(), kPtnStandardGlyphCount);
        if (c.glyphs <= kPtnStandardGlyphCount) {
            EXPECT_TRUE(f.messages.empty());
            continue;
        }
        ASSERT_EQ(f.messages.size(), 1u);
        const std::string& said = f.messages[0].text;
        EXPECT_EQ(said.rfind(path + " holds 150 glyphs; the font editor reads the first 144", 0), 0u) << said;
        EXPECT_NE(said.find("The 6 after them are left out"), std::string::npos) << said;
    }
}

}  // namespace
