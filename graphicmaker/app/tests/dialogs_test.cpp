// The small dialogs driven through their controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "graphicmaker/app/animate_form.h"
#include "graphicmaker/app/locale_form.h"
#include "graphicmaker/app/query_file_save_form.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/app/swap_color_form.h"
#include "graphicmaker/app/ui_hooks.h"

namespace {

// Answers the next modal dialog with the given step, then removes itself.
class ModalScript {
public:
    // Shows the dialog so the step's QTest clicks reach visible widgets, then hides it; the step's
    // return value is what the hook hands back for the run.
    explicit ModalScript(std::function<int(QDialog&)> step) {
        gm::SetModalHook([step](QDialog& dialog) {
            dialog.show();
            const int r = step(dialog);
            dialog.hide();
            return r;
        });
    }
    // Removing the hook when the script goes out of scope keeps it from answering a dialog opened
    // later.
    ~ModalScript() { gm::SetModalHook(nullptr); }
};

// Selecting all first makes the typed text replace the spin box's value instead of being added to
// it.
void TypeInto(QSpinBox* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Values over the range are clamped: 700 x 500 comes back as 600 x 400, while 120 x 32 lies in
// range and is kept.
TEST(QueryImageSizeForm, BringsTypedValuesIntoRange) {
    struct Case {
        const char* w;
        const char* h;
        int outW, outH;
    } cases[] = {{"700", "500", 600, 400}, {"120", "32", 120, 32}};
    TQueryImageSizeForm form;
    for (const Case& c : cases) {
        ModalScript script([&](QDialog&) {
            TypeInto(form.WidthEdit(), c.w);
            TypeInto(form.HeightEdit(), c.h);
            QTest::mouseClick(form.OkButton(), Qt::LeftButton);
            return form.result();
        });
        int w = 64, h = 64;
        ASSERT_TRUE(form.Execute(w, h));
        EXPECT_EQ(w, c.outW) << c.w;
        EXPECT_EQ(h, c.outH) << c.h;
    }
    // A rejected dialog returns false and leaves the caller's values untouched, so w stays 10.
    ModalScript cancel([](QDialog& d) {
        d.reject();
        return d.result();
    });
    int w = 10, h = 20;
    EXPECT_FALSE(form.Execute(w, h));
    EXPECT_EQ(w, 10);
}

// A width or height below 1 is refused with a box that gives the ranges,
// and the dialog is shown again: the size typed next is taken.
TEST(QueryImageSizeForm, ASizeBelowOneIsRefusedWithAWordAndAskedAgain) {
    struct Case {
        const char* w;
        const char* h;
    } cases[] = {{"0", "32"}, {"120", "0"}, {"-3", "-3"}};
    TQueryImageSizeForm form;
    for (const Case& c : cases) {
        std::vector<std::string> said;
        SetReportHandler([&said](const std::string& text, const std::string&, TReportIcon) { said.push_back(text); });
        int shown = 0;
        // A refused size shows the dialog again, so this step runs twice: the first showing types
        // the case's size, the second types 48 x 24.
        ModalScript script([&](QDialog&) {
            ++shown;
            TypeInto(form.WidthEdit(), shown == 1 ? c.w : "48");
            TypeInto(form.HeightEdit(), shown == 1 ? c.h : "24");
            QTest::mouseClick(form.OkButton(), Qt::LeftButton);
            return form.result();
        });
        int w = 64, h = 64;
        ASSERT_TRUE(form.Execute(w, h));
        SetReportHandler(nullptr);
        EXPECT_EQ(shown, 2) << c.w << " x " << c.h;
        ASSERT_EQ(said.size(), 1u) << c.w << " x " << c.h;
        // The single refusal message must give both ranges, 1 to 600 for the width and 1 to 400
        // for the height.
        EXPECT_NE(said[0].find("1 to 600"), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("1 to 400"), std::string::npos) << said[0];
        EXPECT_EQ(w, 48);
        EXPECT_EQ(h, 24);
    }
}

TEST(QueryFileSaveForm, ResultsOfTheButtonsAndOfClosing) {
    TQueryFileSaveForm form;
    // The step always returns 0, yet Execute returns 0, 1 or 2, so the result comes from the
    // button pressed and not from the hook's return value.
    auto press = [&form](QPushButton* button) {
        ModalScript script([button](QDialog&) {
            QTest::mouseClick(button, Qt::LeftButton);
            return 0;
        });
        return form.Execute();
    };
    EXPECT_EQ(press(form.YesButton()), 0);
    EXPECT_EQ(press(form.NoButton()), 1);
    EXPECT_EQ(press(form.CancelButton()), 2);
    // Closing the window without pressing a button counts as Cancel, which is 2.
    ModalScript closeBox([](QDialog& d) {
        d.close();
        return 0;
    });
    EXPECT_EQ(form.Execute(), 2);
}

TEST(SwapColorForm, SameColourIsNoSwap) {
    TSwapColorForm form;
    const std::vector<uint32_t> palette = {0xFF000000, 0xFF00B800, 0xFFFF0038, 0xFFDB9F00};
    {
        ModalScript script([&](QDialog& d) {
            EXPECT_EQ(form.ComboColor1()->count(), 4);
            EXPECT_EQ(form.ComboColor1()->currentIndex(), 0);
            EXPECT_EQ(form.ComboColor2()->currentIndex(), 1);
            // Moving the second list to index 3 picks 0xFFDB9F00, which differs from entry 0.
            form.ComboColor2()->setCurrentIndex(3);
            QTest::mouseClick(form.OkButton(), Qt::LeftButton);
            return d.result();
        });
        ASSERT_TRUE(form.Execute(palette));
        EXPECT_EQ(form.Color1(), palette[0]);
        EXPECT_EQ(form.Color2(), palette[3]);
    }
    // With both lists on index 0 the colours are equal, so Execute returns false even though OK
    // was pressed.
    ModalScript same([&](QDialog& d) {
        form.ComboColor2()->setCurrentIndex(0);
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_FALSE(form.Execute(palette));
}

TEST(LocaleForm, PreselectsAndReturnsTheChoice) {
    TLocaleForm form;
    // Button 0 is checked before anything is clicked; clicking button 1 and pressing OK must
    // return index 1.
    ModalScript script([&](QDialog& d) {
        EXPECT_TRUE(form.LanguageButton(0)->isChecked());
        form.LanguageButton(1)->click();
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        return d.result();
    });
    int index = 0;
    ASSERT_TRUE(form.Execute(index));
    EXPECT_EQ(index, 1);
}

TEST(AnimateForm, ZoomStepsAndPlaying) {
    std::vector<QImage> frames;
    // The frames are 4x3, 5x3 and 6x3, filled with red 0, 100 and 200.
    for (int i = 0; i < 3; ++i) {
        QImage f(4 + i, 3, QImage::Format_ARGB32);
        f.fill(QColor(i * 100, 0, 0));
        frames.push_back(f);
    }
    TAnimateForm form;
    form.SetFrameSource({[&] { return static_cast<int>(frames.size()); }, [&](int n) { return frames[n]; }});
    form.ResetZoom();
    // After a reset the picture is 6x3, the size of the widest frame.
    EXPECT_EQ(form.Picture().size(), QSize(6, 3));
    std::vector<int> zooms;
    // From the reset zoom of 4, each step adds 2 until the zoom stops at 16, so the seventh step
    // still reads 16.
    for (int i = 0; i < 7; ++i) {
        form.ZoomIn();
        zooms.push_back(form.Zoom());
    }
    EXPECT_EQ(zooms, (std::vector<int>{6, 8, 10, 12, 14, 16, 16}));
    form.ResetZoom();
    // Zooming out stops at 2; a second step below 2 leaves it there.
    form.ZoomOut();
    EXPECT_EQ(form.Zoom(), 2);
    form.ZoomOut();
    EXPECT_EQ(form.Zoom(), 2);
    form.SetZoom(5);
    form.ZoomIn();
    EXPECT_EQ(form.Zoom(), 4);

    form.show();
    QTest::mouseClick(form.PlayBtn(), Qt::LeftButton);
    EXPECT_TRUE(form.Timer()->isActive());
    // After five ticks over three frames the counter stands at 3, one past the last index, and the
    // picture still shows frame 2.
    for (int i = 0; i < 5; ++i) form.TimerTimer();
    // Without Loop the player stays on the last frame; smaller frames stand
    // at the top left on black.
    EXPECT_EQ(form.NextFrame(), 3);
    EXPECT_EQ(form.Picture().pixel(0, 0), QColor(200, 0, 0).rgb());
    EXPECT_EQ(form.Picture().pixel(5, 0), frames[2].pixel(5, 0));
    // With Loop on, the next tick wraps the counter back to 0.
    form.LoopCheck()->setChecked(true);
    form.TimerTimer();
    EXPECT_EQ(form.NextFrame(), 0);

    // With no frames a tick reads no frame and the counter stays at 0.
    frames.clear();
    form.SetZoom(4);  // no frame: nothing shown, nothing read
    form.TimerTimer();
    EXPECT_EQ(form.NextFrame(), 0);
    form.hide();
}

}  // namespace

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include "base/file_util.h"
#include "base/report.h"
#include "base/stream.h"
#include "graphicmaker/app/avi2krm_form.h"

namespace {

TEST(Avi2KrmForm, ConvertsBesideTheSourceWhenNoOutputIsGiven) {
    std::vector<std::string> messages;
    SetReportHandler([&](const std::string& text, const std::string&, TReportIcon) { messages.push_back(text); });
    QTemporaryDir dir;
    TAvi2KrmForm form;
    form.SourceEdit()->setText(dir.path() + "/missing.avi");
    QTest::mouseClick(form.ConvertButton(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    // The message names the full source path followed by "does not exist.", and nothing is
    // written.
    EXPECT_EQ(messages[0], (dir.path() + "/missing.avi does not exist.").toStdString());

    QFile clip(dir.path() + "/clip.avi");
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    // The explicit length 12 keeps the embedded zero bytes, which a plain literal would stop at;
    // the file is 40 bytes in all.
    clip.write(QByteArray("RIFF\x1c\0\0\0AVI ", 12) + QByteArray(28, 'v'));
    clip.close();
    form.SourceEdit()->setText(clip.fileName());
    QTest::mouseClick(form.ConvertButton(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Done!");
    // With no output given, the result goes beside the source under the same base name with
    // extension KRM.
    EXPECT_EQ(QFileInfo(dir.path() + "/clip.KRM").size(), 56);
    SetReportHandler(nullptr);
}

// The converter writes only a video it can read, and replaces an existing
// output (a video, or a picture typed as the output) only when the
// operator agrees.
TEST(Avi2KrmForm, AnExistingOutputIsReplacedOnlyWhenTheOperatorAgrees) {
    std::vector<std::string> messages, questions;
    // Each row sets this shared value, which the question handler returns.
    TReportAnswer answer = TReportAnswer::No;
    SetReportHandler([&](const std::string& text, const std::string&, TReportIcon) { messages.push_back(text); });
    SetQuestionHandler([&](const std::string& text, const std::string&, TReportButtons) {
        questions.push_back(text);
        return answer;
    });
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    // clip.avi carries a RIFF AVI header the converter reads, while notes.avi holds 40 bytes of
    // text under a video extension.
    WriteFileAtomic(folder + "clip.avi", std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' ', 1, 2});
    WriteFileAtomic(folder + "notes.avi", std::vector<uint8_t>(40, 't'));
    // Before each row, both possible outputs are filled with these 462 bytes; a file that then
    // differs from them was written.
    const std::vector<uint8_t> kept(462, 7);
    struct Row {
        const char* what;
        const char* source;
        const char* output;  // "" for beside the source
        TReportAnswer answer;
        bool asked;
        bool written;
    };
    const Row rows[] = {
        {"a text file named .avi", "notes.avi", "keep.CX9", TReportAnswer::Yes, false, false},
        {"an existing picture, No", "clip.avi", "keep.CX9", TReportAnswer::No, true, false},
        {"an existing video, No", "clip.avi", "", TReportAnswer::No, true, false},
        {"an existing picture, Yes", "clip.avi", "keep.CX9", TReportAnswer::Yes, true, true},
    };
    TAvi2KrmForm form;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFileAtomic(folder + "keep.CX9", kept);
        WriteFileAtomic(folder + "clip.KRM", kept);
        messages.clear();
        questions.clear();
        answer = row.answer;
        form.SourceEdit()->setText(QString::fromStdString(folder + row.source));
        // An empty output field means the default output beside the source, clip.KRM.
        form.OutputEdit()->setText(*row.output ? QString::fromStdString(folder + row.output) : QString());
        QTest::mouseClick(form.ConvertButton(), Qt::LeftButton);
        // Only a readable source meets the question: the text file is refused before anything is
        // asked, even though its row would answer Yes.
        EXPECT_EQ(questions.size(), row.asked ? 1u : 0u);
        const std::string output = folder + (*row.output ? row.output : "clip.KRM");
        EXPECT_EQ(ReadWholeFile(output) != kept, row.written);
        EXPECT_EQ(messages == std::vector<std::string>{"Done!"}, row.written) << ::testing::PrintToString(messages);
        // The folder must still hold exactly its four files (clip.avi, notes.avi, keep.CX9 and
        // clip.KRM), so no extra file is left behind.
        EXPECT_EQ(ListFolder(folder).size(), 4u);
    }
    SetQuestionHandler(nullptr);
    SetReportHandler(nullptr);
}

}  // namespace
