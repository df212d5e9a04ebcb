// The preview program draws a background frame's text at the size its
// font's row of the metric table gives, as the composer wrote it for the
// sign: two lines of Arial on a sixteen-row sign are set at 7, not 8.
#include <gtest/gtest.h>

#include <QApplication>

#include "base/report.h"
#include "model/background_frame.h"
#include "model/jbitmap.h"
#include "model/line_image.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "model/tests/temp_folder.h"
#include "model/tests/text_rows.h"
#include "signviewer/signviewer_form.h"

namespace {

TEST(SignviewerBackgroundText, TwoLinesOfArialOnASixteenRowSignAreDrawnAtSeven) {
    const TProgramData saved = ProgramData();
    TTempFolder temp;
    const int seven = CapitalRows("Arial", 7), eight = CapitalRows("Arial", 8);
    ASSERT_NE(seven, eight) << "sizes 7 and 8 must be told apart by the capitals' height";

    // The message: one background frame holding two lines of Arial.
    TProgramData& pd = ProgramData();
    pd.SignWidth = 80;
    pd.SignLines = 2;
    pd.RowHeight = 8;
    MessageDocument().Clear();
    auto frame = std::make_unique<EFrame>(80, 2);
    frame->MakeBackgroundFrame(true);
    frame->background->Text = "HHH\nHHH";
    frame->background->LineColors = {0xFFFFFF, 0xFFFFFF};
    ASSERT_EQ(frame->background->FontName, "Arial");
    MessageDocument().frames.push_back(std::move(frame));
    const std::string path = temp.File("ARIAL" + pd.GetMessageFileExt());
    SaveMessageFile(path, TLinkSettings{});
    MessageDocument().Clear();

    std::vector<int> rows;
    {
        TSignviewerForm form(QStringList{QString::fromStdString(path)}, std::string(SIGN_FONT_DIR) + "/");
        uint64_t now = 0;
        TSimulatorHooks& h = form.Simulator().Engine().Hooks();
        h.clock = [&now] { return now; };
        h.pump = [&now] {
            now += 5;
            QApplication::processEvents();
        };
        // The sign picture the window shows, once both lines show.
        h.present = [&rows](const JBitmap& picture) {
            const std::vector<int> perLine = WhiteRowsPerLine(picture);
            if (perLine.size() == 2 && perLine[0] > 0 && perLine[1] > 0) rows = perLine;
        };
        form.Timer1Timer();
    }
    EXPECT_EQ(rows, (std::vector<int>{seven, seven}));
    MessageDocument().Clear();
    ReleaseLineImages();
    ProgramData() = saved;
}

}  // namespace
