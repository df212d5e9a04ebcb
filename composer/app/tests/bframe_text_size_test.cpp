// Text typed into a background frame is drawn at the size its font's row of
// the metric table gives, in the picture the message file carries to the
// sign and in the preview of the frame, from the composer's own start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "composer/app/format_commands.h"
#include "composer/app/main_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/frames/frame_commands.h"
#include "composer/testsupport/composer_fixture.h"
#include "model/background_frame.h"
#include "model/frame.h"
#include "model/jbitmap.h"
#include "model/link_settings.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/tests/text_rows.h"
#include "preview/simulator_form.h"

namespace {

TEST(BackgroundFrameTextSize, TwoLinesOfArialOnASixteenRowSignAreSetAtSevenInTheFileAndThePreview) {
    // A sign 80 x 16: two lines of 8 rows.
    TComposerFixture fixture;
    const int seven = CapitalRows("Arial", 7), eight = CapitalRows("Arial", 8);
    ASSERT_NE(seven, eight) << "sizes 7 and 8 must be told apart by the capitals' height";
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    auto form = std::make_unique<TMainForm1>(options);
    form->resize(1000, 700);
    form->show();
    QApplication::processEvents();
    EFrame* frame = MessageDocument().frames.at(0).get();
    ASSERT_EQ(frame->type, kFrameBackground);
    TBFramePropertyForm& property = form->FormatCommands().BFramePropertyForm();
    property.SetFrame(frame);
    property.show();
    property.TextEdit()->setFocus();
    QTest::keyClicks(property.TextEdit(), "HHH");
    QTest::keyClick(property.TextEdit(), Qt::Key_Return);
    QTest::keyClicks(property.TextEdit(), "HHH");
    ASSERT_EQ(frame->background->Text, "HHH\nHHH");
    ASSERT_EQ(frame->background->FontName, "Arial");

    // The picture the file carries to the sign.
    const std::string path = fixture.folder + "arial.S8B";
    fixture.fileNames.push_back(path);
    form->SaveAs1Click();
    EMessageDocument read;
    TLinkSettings link;
    ASSERT_TRUE(LoadMessageFile(path, link, read));
    const BFrameData& stored = *read.frames.at(0)->background;
    ASSERT_EQ(stored.Pixels.size(), 80u * 16u);
    const auto white = [&](int x, int y) { return stored.Pixels[static_cast<size_t>(y * 80 + x)] == 0xFFFFFF; };
    EXPECT_EQ(LitRowsPerLine(80, 16, white), (std::vector<int>{seven, seven}));

    // The preview of the frame.
    TSimulatorForm& simulator = form->FrameCommands().MainSimulator();
    uint64_t now = 0;
    std::vector<int> previewRows;
    TSimulatorHooks& hooks = simulator.Engine().Hooks();
    hooks.clock = [&now] { return now; };
    hooks.pump = [&now] {
        now += 5;
        QApplication::processEvents();
    };
    // What the preview window shows of the frame: the last sign picture
    // it presented.
    hooks.present = [&previewRows](const JBitmap& picture) { previewRows = WhiteRowsPerLine(picture); };
    form->FrameCommands().Preview1()->trigger();
    EXPECT_EQ(previewRows, (std::vector<int>{seven, seven}));

    ProgramData().MessageModified = 0;
    property.hide();
    form->close();
}

}  // namespace
