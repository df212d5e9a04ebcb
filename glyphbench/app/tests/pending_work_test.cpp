// Work a drawing tool still holds (a lifted and moved picture, a typed
// line the text tool has not stored) is kept by every command of the
// graphic creator and of the font editor that saves, closes, opens,
// imports, starts a new document, animates, or adds, removes, resizes,
// rotates or reworks frames: the frames and the files written hold it,
// and the commands that may throw the document away ask first.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "program_window.h"
#include "glyphbench/font_file.h"
#include "base/file_util.h"
#include "graphicmaker/app/animate_form.h"
#include "graphicmaker/app/import_image_form.h"
#include "graphicmaker/app/query_file_save_form.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/app/swap_color_form.h"
#include "graphicmaker/app/tests/graphic_fixture.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/edit_tool.h"
#include "graphicmaker/tools/text_tool.h"
#include "graphicmaker/tools/rotate_image_form.h"

namespace {

enum class TWork { MovedPicture, TypedLine };

const char* Name(TWork work) { return work == TWork::MovedPicture ? "moved picture" : "typed line"; }

// The palette's second colour: the ink of both programs' pictures here.
uint32_t Ink() { return gm::GraphicData().Palette32.at(1); }

// Pixels are compared on their colour: the colour swap leaves its pixels
// without opacity.
bool SameColour(uint32_t a, uint32_t b) { return ((a ^ b) & 0x00FFFFFFu) == 0; }

// The square of ink at 2..5 x 2..5 lifted and moved ten pixels to the
// right: the frame holds the hole, the view the picture at 12..15.
bool HoldsMovedPicture(const TBitmap32& picture) {
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x)
            if (!SameColour(picture.Pixel(x, y), gm::kBlack32) || !SameColour(picture.Pixel(x + 10, y), Ink()))
                return false;
    return true;
}

// "HI" typed at (2, 40).
bool HoldsTypedLine(const TBitmap32& picture) {
    for (int y = 40; y < std::min(picture.Height(), 60); ++y)
        for (int x = 2; x <= 30; ++x)
            if (SameColour(picture.Pixel(x, y), Ink())) return true;
    return false;
}

bool Holds(const TBitmap32& picture, TWork work) {
    return work == TWork::MovedPicture ? HoldsMovedPicture(picture) : HoldsTypedLine(picture);
}

// The tool still holds the work: a floating picture, or a typed line.
bool Pending(TProgramWindow& w, TWork work) {
    if (work == TWork::MovedPicture) {
        const auto* edit = static_cast<const gm::EditTool*>(w.form->Tool(TMainForm::btnEdit));
        return gm::CurrentTool == edit && edit->HasSelection() && !edit->Floating.Empty();
    }
    const auto* text = static_cast<const gm::TextTool*>(w.form->Tool(TMainForm::btnText));
    return gm::CurrentTool == text && !text->Text.empty();
}

bool FrameHolds(TProgramWindow& w, int index, TWork work) {
    const gm::ZolImage* frame = w.Frames().Item(index);
    return frame && Holds(frame->Bitmap(), work);
}

// The pictures of a file the program wrote.
std::vector<TBitmap32> PicturesOfFile(TProgram program, const std::string& path) {
    std::vector<TBitmap32> pictures;
    if (!FileExists(path)) return pictures;
    if (program == TProgram::Graphic) {
        gm::ELogoFile file(path, false);
        for (int32_t i = 0; i < file.Count(); ++i)
            if (const TBitmap32* picture = file.GetFrame(i)) pictures.push_back(*picture);
    } else {
        gm::ZolImageList frames;
        gb::AppendFontGlyphs(gb::ReadEditorFont(path), frames);
        for (int32_t i = 0; i < frames.Count(); ++i) pictures.push_back(frames.Item(i)->Bitmap());
    }
    return pictures;
}

bool FileHolds(TProgram program, const std::string& path, TWork work) {
    const std::vector<TBitmap32> pictures = PicturesOfFile(program, path);
    return !pictures.empty() && Holds(pictures[0], work);
}

// A document of two blank frames, frame 0 current and not modified, with
// the work pending on frame 0.
void MakePendingWork(TProgramWindow& w, TWork work) {
    TMainForm& form = *w.form;
    gm::TGraphicData& data = gm::GraphicData();
    w.Frames().AddNew(data.DefaultWidth, data.DefaultHeight);
    form.RefreshFrameStrip();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ColorOptionFrame()->ColorGridClick(1, 0);
    if (work == TWork::MovedPicture) {
        w.Frames().Item(0)->Bitmap().FillRect(TRect{2, 2, 6, 6}, Ink());
        form.LayoutView();
        QTest::mouseClick(form.ToolButton("EditToolBtn"), Qt::LeftButton);
        Drag(form, 1, 1, 6, 6);
        Drag(form, 3, 3, 13, 3);
    } else {
        QTest::mouseClick(form.ToolButton("TextToolBtn"), Qt::LeftButton);
        QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(2, 40));
        form.DrawImage()->setFocus();
        QTest::keyClicks(form.DrawImage(), "HI");
    }
    data.ImageModified = false;
    if (data.Undo) data.Undo->Clear();
    // Only the view shows the work.
    ASSERT_TRUE(Pending(w, work));
    ASSERT_FALSE(FrameHolds(w, 0, work));
    ASSERT_TRUE(work == TWork::TypedLine || w.Frames().Item(0)->Bitmap().Pixel(2, 2) == gm::kBlack32)
        << "the picture is lifted";
}

// What a command is checked for.
enum class TOutcome {
    // It asks whether to save first: Cancel keeps the window, the document
    // and the pending work as they are; Yes writes the file, which holds
    // the work.
    AsksFirst,
    // The file it writes holds the work, and so does frame 0.
    Writes,
    // The frame holds the work afterwards.
    KeepsInFrame,
    // Only the row's own checks.
    Own,
};

struct TRow {
    TProgram program;
    // The command's menu item, or a name for the strip and tool buttons.
    const char* command;
    TOutcome outcome;
    // Runs the command with the answers to its dialogs; empty: the menu
    // item is triggered with no dialog answered.
    std::function<void(TProgramWindow&)> run;
    // Further checks after the outcome's.
    std::function<void(TProgramWindow&, TWork)> more;
    // The index of the frame that holds the work afterwards.
    int heldAt = 0;
};

// The size dialog answered with w x h.
std::function<int(QDialog&)> Size(TProgramWindow& w, int width, int height) {
    TMainForm* form = w.form;
    return [form, width, height](QDialog& d) {
        form->QueryImageSizeForm().WidthEdit()->setValue(width);
        form->QueryImageSizeForm().HeightEdit()->setValue(height);
        d.accept();
        return int(QDialog::Accepted);
    };
}

// The colour swap command, run so that the work keeps its colours: in four
// colours the two colours the work does not use are swapped; in two
// colours, which the work both uses, the swap is run twice.
void SwapColours(TProgramWindow& w, TProgram program, const char* command) {
    TMainForm* form = w.form;
    const bool four = program == TProgram::Graphic;
    for (int run = 0; run < (four ? 1 : 2); ++run) {
        w.Answer([form, four](QDialog& d) {
            form->SwapColorForm().ComboColor1()->setCurrentIndex(four ? 2 : 0);
            form->SwapColorForm().ComboColor2()->setCurrentIndex(four ? 3 : 1);
            d.accept();
            return int(QDialog::Accepted);
        });
        w.Trigger(command);
    }
}

std::string SavedPath(TProgramWindow& w, TProgram program) {
    return w.folder + (program == TProgram::Graphic ? "SAVED.CX4" : "SAVED.PTN");
}

const char* SaveAsCommand(TProgram program) { return program == TProgram::Graphic ? "SaveAs1" : "SaveFontAs"; }

// Runs the rotation dialog's button when the command shows it, then
// writes the document with Save As.
void RotateThenSave(TProgramWindow& w, TProgram program) {
    w.Trigger("RotateImage1");
    TRotateImageForm& rotate = w.form->RotateImageForm();
    if (rotate.isVisible()) {
        rotate.DegreeEdit()->setValue(90);
        rotate.BitBtn1Click();
        rotate.hide();
    }
    w.fileNames->push_back(QString::fromStdString(SavedPath(w, program)));
    w.Trigger(SaveAsCommand(program));
}

// Undo, its menu item brought up to date first as the window's timer does.
void Undo(TProgramWindow& w) {
    w.form->Timer1Timer();
    w.Trigger("MenuItemUndo");
}

// The international-text command: the graphic creator's picture is a new
// frame; the font editor's goes into the current glyph, whose Undo gives
// back the glyph with the work.
void InternationalText(TProgramWindow& w) {
    w.RunInternationalText();
    if (w.program == TProgram::Graphic) {
        EXPECT_EQ(w.Frames().Count(), 3) << "the picture is a new frame";
        return;
    }
    EXPECT_EQ(w.Frames().Count(), 2) << "the glyphs keep their places";
    Undo(w);
}

// "AB" animated to the right of the work, so that the new frames show the
// work the way frame 0 holds it.
void AnimateText(TProgramWindow& w) {
    TMainForm* form = w.form;
    w.Answer([form](QDialog&) {
        gm::TTextAnimateForm& dialog = form->TextAnimateForm();
        dialog.TextEdit()->setPlainText("AB");
        dialog.FitSizeCheck()->setChecked(false);
        dialog.XEdit()->setValue(40);
        dialog.BitBtn1Click();
        return int(QDialog::Accepted);
    });
    w.Trigger("TextAnimateframes1");
}

// The view shows the current frame as it is.
void CheckViewShowsCurrentFrame(TProgramWindow& w) {
    const TBitmap32& current = gm::GraphicData().CurrentFrame()->Bitmap();
    int differ = 0;
    for (int y = 0; y < current.Height(); ++y)
        for (int x = 0; x < current.Width(); ++x) differ += !SameColour(w.form->ViewBitmap().Pixel(x, y), current.Pixel(x, y));
    EXPECT_EQ(differ, 0) << "pixels of the view that are not the current frame's";
}

void CheckAnimatedFrames(TProgramWindow& w, TWork work) {
    const gm::TGraphicData& data = gm::GraphicData();
    ASSERT_GT(w.Frames().Count(), 3);
    // The new frames follow frame 0 and take its picture with the work.
    for (int i = 1; i + 1 < w.Frames().Count(); ++i) EXPECT_TRUE(FrameHolds(w, i, work)) << "new frame " << i;
    // The view and the strip show the last new frame, which is current.
    EXPECT_EQ(data.CurrentFrameIndex, w.Frames().Count() - 2);
    EXPECT_EQ(w.form->ImageGrid()->Selected(), data.CurrentFrameIndex);
}

std::vector<TRow> Rows() {
    const TProgram gc = TProgram::Graphic, fe = TProgram::Font;
    std::vector<TRow> rows;
    // Both programs: closing, saving, the frame menu, the colour swap, the
    // rotation, international text, the strip and the tool buttons.
    for (TProgram p : {gc, fe}) {
        const char* save = p == gc ? "Save1" : "SaveFont";
        rows.push_back({p, "Exit1", TOutcome::AsksFirst, {}, {}});
        rows.push_back({p, save, TOutcome::Writes, {}, {}});
        rows.push_back({p, SaveAsCommand(p), TOutcome::Writes, {}, {}});
        rows.push_back({p, "Resize1", TOutcome::KeepsInFrame,
                        [](TProgramWindow& w) {
                            w.Answer(Size(w, 70, 66));
                            w.Trigger("Resize1");
                            EXPECT_EQ(w.Frames().Item(0)->Width(), 70);
                        },
                        {}});
        // The graphic creator's frame leaves with the work, and the work
        // lands in no other frame; the font editor's glyph keeps its place
        // and is cleared. Undo brings the work back in both.
        rows.push_back({p, "Remove1", TOutcome::KeepsInFrame,
                        [p](TProgramWindow& w) {
                            const gm::ZolImage* second = w.Frames().Item(1);
                            w.Trigger("Remove1");
                            if (p == TProgram::Graphic) {
                                ASSERT_EQ(w.Frames().Count(), 1);
                                ASSERT_EQ(w.Frames().Item(0), second);
                            } else {
                                ASSERT_EQ(w.Frames().Count(), 2);
                                ASSERT_TRUE(w.Frames().Item(0)->IsEmpty());
                            }
                            Undo(w);
                        },
                        {}});
        for (const char* swap : {"Swapcolor1", "SwapColorAllframe1"})
            rows.push_back({p, swap, TOutcome::KeepsInFrame, [p, swap](TProgramWindow& w) { SwapColours(w, p, swap); }, {}});
        rows.push_back({p, "RotateImage1", TOutcome::Writes, [p](TProgramWindow& w) { RotateThenSave(w, p); }, {}});
        rows.push_back({p, "InternationalText1", TOutcome::KeepsInFrame, InternationalText, {}});
        rows.push_back({p, "frame strip", TOutcome::KeepsInFrame, [](TProgramWindow& w) { w.form->SelectFrame(1); }, {}});
        rows.push_back({p, "PenToolBtn", TOutcome::KeepsInFrame,
                        [](TProgramWindow& w) { QTest::mouseClick(w.form->ToolButton("PenToolBtn"), Qt::LeftButton); }, {}});
    }
    // The graphic creator's own document and frame commands.
    rows.push_back({gc, "Newfile1", TOutcome::AsksFirst, {}, {}});
    rows.push_back({gc, "Open1", TOutcome::AsksFirst, {}, {}});
    rows.push_back({gc, "Import1", TOutcome::KeepsInFrame,
                    [](TProgramWindow& w) {
                        const std::string path = w.folder + "IMPORT.CX4";
                        gm::ZolImageList one;
                        one.AddNew(64, 64);
                        one.Item(0)->Bitmap().Clear(gm::GraphicData().Palette32.at(2));
                        gm::SaveFourColourFile(path, one);
                        w.ImportFile(path);
                        ASSERT_EQ(w.Frames().Count(), 3) << "the picture is imported";
                    },
                    {},
                    // The picture takes the current frame's place.
                    1});
    rows.push_back({gc, "RmoveAllEvenFrames1", TOutcome::KeepsInFrame, {}, {}});
    rows.push_back({gc, "NewImage1", TOutcome::KeepsInFrame,
                    [](TProgramWindow& w) {
                        w.Trigger("NewImage1");
                        ASSERT_EQ(w.Frames().Count(), 3);
                        // Undo of the new frame keeps the work.
                        Undo(w);
                        EXPECT_EQ(w.Frames().Count(), 2);
                    },
                    {}});
    rows.push_back({gc, "RepeatImage1", TOutcome::KeepsInFrame, {},
                    [](TProgramWindow& w, TWork work) { EXPECT_TRUE(FrameHolds(w, 1, work)) << "the copy"; }});
    rows.push_back({gc, "MenuItemAnimate", TOutcome::KeepsInFrame,
                    [](TProgramWindow& w) {
                        w.Trigger("MenuItemAnimate");
                        EXPECT_TRUE(w.form->AnimateForm().isVisible());
                        w.Trigger("MenuItemAnimate");
                    },
                    {}});
    rows.push_back({gc, "TextAnimateframes1", TOutcome::KeepsInFrame, AnimateText, CheckAnimatedFrames});
    // The font editor's own file commands.
    rows.push_back({fe, "OpenFont1", TOutcome::AsksFirst, {}, {}});
    rows.push_back({fe, "ImportWindowsFont1", TOutcome::AsksFirst, {}, {}});
    return rows;
}

void RunAsksFirst(TProgramWindow& w, const TRow& row, TWork work) {
    TMainForm& form = *w.form;
    bool asked = false;
    w.Answer([&](QDialog& d) {
        asked = &d == &form.QueryFileSaveForm();
        QTest::mouseClick(form.QueryFileSaveForm().CancelButton(), Qt::LeftButton);
        return 0;
    });
    w.Trigger(row.command);
    EXPECT_TRUE(asked) << "the save question comes first";
    w.modalSteps->clear();
    // Cancel: nothing changes.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(Pending(w, work));
    EXPECT_FALSE(FrameHolds(w, 0, work));
    EXPECT_EQ(w.Frames().Count(), 2);
    EXPECT_EQ(w.fileNames->size(), 0u) << "no dialog after Cancel";

    // Yes: the file written holds the work.
    const std::string path = SavedPath(w, row.program);
    w.Answer([&](QDialog&) {
        QTest::mouseClick(form.QueryFileSaveForm().YesButton(), Qt::LeftButton);
        return 0;
    });
    w.fileNames->push_back(QString::fromStdString(path));
    // Open goes on with the file just written.
    const bool opens = std::string(row.command) == "Open1" || std::string(row.command) == "OpenFont1";
    if (opens) w.fileNames->push_back(QString::fromStdString(path));
    w.Trigger(row.command);
    EXPECT_TRUE(FileHolds(row.program, path, work)) << "the file written";
    if (opens) {
        EXPECT_TRUE(FrameHolds(w, 0, work)) << "the file opened again";
    }
    if (std::string(row.command) == "Exit1") {
        EXPECT_FALSE(form.isVisible()) << "the window closed";
    }
}

TEST(PendingWork, EveryCommandThatSavesClosesOrReworksTheFramesKeepsTheToolsWork) {
    for (const TRow& row : Rows())
        for (TWork work : {TWork::MovedPicture, TWork::TypedLine}) {
            SCOPED_TRACE(std::string(ProgramName(row.program)) + ", " + row.command + ", " + Name(work));
            TProgramWindow w(row.program);
            MakePendingWork(w, work);
            if (testing::Test::HasFatalFailure()) return;
            const std::string path = SavedPath(w, row.program);
            switch (row.outcome) {
            case TOutcome::AsksFirst:
                RunAsksFirst(w, row, work);
                break;
            case TOutcome::Writes:
                if (row.run) {
                    row.run(w);
                } else {
                    w.fileNames->push_back(QString::fromStdString(path));
                    w.Trigger(row.command);
                }
                EXPECT_TRUE(FileHolds(row.program, path, work)) << "the file written";
                EXPECT_TRUE(FrameHolds(w, row.heldAt, work)) << "the frame";
                CheckViewShowsCurrentFrame(w);
                break;
            case TOutcome::KeepsInFrame:
            case TOutcome::Own:
                if (row.run)
                    row.run(w);
                else
                    w.Trigger(row.command);
                if (row.outcome == TOutcome::KeepsInFrame) {
                    EXPECT_TRUE(FrameHolds(w, row.heldAt, work)) << "frame " << row.heldAt;
                }
                CheckViewShowsCurrentFrame(w);
                break;
            }
            if (row.more) row.more(w, work);
        }
}

}  // namespace
