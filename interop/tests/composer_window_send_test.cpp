// The composer's window from end to end: a line typed into the main
// window is saved, read back by the PC model to the same cells, and sent
// with the Send command through the transfer library to a running
// player, which stores it with "Control.cmd" and plays it on its face.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/text.h"
#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/running_player.h"
#include "base/stream.h"
#include "model/frame.h"
#include "model/image_format.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "model/ptn_font.h"
#include "model/text_grid.h"
#include "schedlink/tests/host_program.h"

using interop_test::HostFolder;
using interop_test::kPlayerSignId;
using interop_test::kSignLines;
using interop_test::kSignWidth;
using interop_test::MirrorPicture;
using interop_test::ReadMirror;
using interop_test::RunningPlayer;

namespace {

// The cells of a line of the first frame of a message file, as the
// driver prints them.
std::string SavedLineHex(const std::string& path, int line) {
    const TProgramData saved = ProgramData();
    ProgramData().SignWidth = kSignWidth;
    ProgramData().SignLines = kSignLines;
    TLinkSettings link;
    std::string hex;
    MessageDocument().Clear();
    if (LoadMessageFile(path, link) && !MessageDocument().frames.empty()) {
        EWorkBuffer grid;
        EFrame& frame = *MessageDocument().frames[0];
        grid.currentFrame = &frame;
        frame.message.ToWorkBuffer(grid);
        for (int i = 0; i < grid.count[static_cast<size_t>(line)]; ++i) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&grid.cells[static_cast<size_t>(line)][static_cast<size_t>(i)]);
            for (int k = 0; k < ETextCell::kSize; ++k) hex += Format("%02X", bytes[k]);
            hex += ' ';
        }
    }
    MessageDocument().Clear();
    ProgramData() = saved;
    return hex;
}

// The names in a folder that a send's working files take ("~..."), one a
// line.
std::string WorkingFilesLeft(const std::string& folder) {
    std::string left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind('~', 0) == 0) left += name + "\n";
    }
    return left;
}

std::string Field(const std::string& out, const std::string& key) {
    const size_t at = out.find(key + " ");
    if (at == std::string::npos) return std::string();
    const size_t end = out.find('\n', at);
    return out.substr(at + key.size() + 1, end - at - key.size() - 1);
}

}  // namespace

TEST(ComposerWindowSendTest, TypedMessageIsSavedReadBackAndPlayedByTheSign) {
    RunningPlayer player(SIGN_FONT_DIR);
    ASSERT_TRUE(player.Listening());
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());

    const std::string text = "HELLO";
    const std::string out = schedlink_test::RunFromFolder(
        COMPOSER_SEND_DRIVER,
        {std::string(SIGN_FONT_DIR) + "/", std::to_string(player.Port()), std::to_string(kPlayerSignId), text},
        host.Path(), [] { SleepMs(10); }, 120000);
    ASSERT_NE(out.find("result 1\n"), std::string::npos) << out << "\nplayer:\n" << player.Output();
    EXPECT_EQ(out.find("message "), std::string::npos) << out;
    EXPECT_EQ(out.find("library "), std::string::npos) << out;

    // The PC model reads the saved message to the cells the window held.
    const std::string typed = Field(out, "typed");
    ASSERT_EQ(typed.size(), text.size() * 65) << out;
    EXPECT_EQ(SavedLineHex(host.Path() + "Hello.S8B", 0), typed);

    // The send's working copy and command were files of its own, gone
    // after it: the program folder holds neither "__TEMP__.S8B" nor
    // "Control.cmd", and no working file is left behind. The sign received
    // the message as "__TEMP__.S8B", the message as it was saved.
    EXPECT_FALSE(FileExists(host.Path() + "__TEMP__.S8B"));
    EXPECT_FALSE(FileExists(host.Path() + "Control.cmd"));
    EXPECT_EQ(WorkingFilesLeft(host.Path()), "");
    const std::string sent = host.Path() + "Hello.S8B";

    // The player stored the message byte for byte and plays it: its face
    // shows the text in the sign's first font and nothing else.
    const TPtnFont font = LoadPtnFontFile(std::string(SIGN_FONT_DIR) + "/FONT1.PTN");
    ASSERT_GT(font.width, 0);
    const int textWidth = font.width * static_cast<int>(text.size());
    // The first row with ink in the text's glyphs.
    int firstInkRow = font.height;
    for (int y = font.height - 1; y >= 0; --y)
        for (size_t k = 0; k < text.size(); ++k)
            for (int x = 0; x < font.width; ++x)
                if (font.GlyphBit(static_cast<uint8_t>(text[k]), x, y)) firstInkRow = y;
    // Where the text's ink starts: the glyphs follow one another from the
    // first lit column of the first glyph.
    int firstInk = font.width;
    for (int x = 0; x < font.width && firstInk == font.width; ++x)
        for (int y = 0; y < font.height && y < 8; ++y)
            if (font.GlyphBit(static_cast<uint8_t>(text[0]), x, y)) {
                firstInk = x;
                break;
            }
    const int faceRows = kSignLines * 8;
    auto faceText = [faceRows](const MirrorPicture& face) {
        std::string rows;
        for (int y = 0; face.width == kSignWidth && face.height == faceRows && y < faceRows; ++y) {
            for (int x = 0; x < kSignWidth; ++x) rows += face.At(x, y) != 0 ? '#' : '.';
            rows += '\n';
        }
        return rows;
    };
    // The glyphs with their cell's top left corner at left, top.
    auto glyphs = [&](int left, int top) {
        std::string rows;
        for (int y = 0; y < faceRows; ++y) {
            for (int x = 0; x < kSignWidth; ++x) {
                bool ink = false;
                if (y >= top && y - top < font.height && x >= left && x < left + textWidth) {
                    const int k = (x - left) / font.width;
                    ink = font.GlyphBit(static_cast<uint8_t>(text[static_cast<size_t>(k)]), (x - left) % font.width,
                                        y - top);
                }
                rows += ink ? '#' : '.';
            }
            rows += '\n';
        }
        return rows;
    };
    // The player shows its own status screens first: wait for the text.
    const uint64_t start = TickCountMs();
    std::string seen, expected, states;
    while (TickCountMs() - start < 45000) {
        seen = faceText(ReadMirror(player.Mirror()));
        int leftmost = kSignWidth;
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == '#') leftmost = std::min(leftmost, static_cast<int>(i % (kSignWidth + 1)));
        const size_t first = seen.find('#');
        const int topRow = first == std::string::npos ? 0 : static_cast<int>(first / (kSignWidth + 1));
        expected = glyphs(leftmost - firstInk, topRow - firstInkRow);
        if (seen.find('#') != std::string::npos && seen == expected) break;
        if (seen.find('#') != std::string::npos && states.find(seen) == std::string::npos) states += seen + "\n";
        SleepMs(100);
    }
    EXPECT_EQ(seen, expected) << out << "\nfaces seen:\n" << states << "\nplayer:\n" << player.Output();
    EXPECT_NE(seen.find('#'), std::string::npos) << "faces seen:\n" << states << "\nplayer:\n" << player.Output();
    EXPECT_EQ(ReadWholeFile(player.Folder() + "Movie/__temp__.s8b"), ReadWholeFile(sent));
}

// Started with a program folder of its own, away from the program's files,
// the window and the transfer library use the same folder: the send reads
// the hand-over file and "Control.cmd" that the window wrote there, and
// nothing lands beside the program.
TEST(ComposerWindowSendTest, SendFromAProgramFolderApartFromTheProgram) {
    RunningPlayer player;
    ASSERT_TRUE(player.Listening());
    HostFolder programCopy, settings;
    ASSERT_FALSE(programCopy.Path().empty());
    ASSERT_FALSE(settings.Path().empty());

    const std::string out = schedlink_test::RunFromFolder(
        COMPOSER_SEND_DRIVER,
        {std::string(SIGN_FONT_DIR) + "/", std::to_string(player.Port()), std::to_string(kPlayerSignId), "AWAY",
         settings.Path()},
        programCopy.Path(), [] { SleepMs(10); }, 120000);
    ASSERT_NE(out.find("result 1\n"), std::string::npos) << out << "\nplayer:\n" << player.Output();
    EXPECT_EQ(out.find("library "), std::string::npos) << out;

    // The message as it was saved, which the sign received as
    // "__TEMP__.S8B"; the send's working files are gone.
    const std::string sent = settings.Path() + "Hello.S8B";
    ASSERT_TRUE(FileExists(sent));
    EXPECT_EQ(WorkingFilesLeft(settings.Path()), "");
    EXPECT_TRUE(FileExists(settings.Path() + "signscheduler.ini"));
    EXPECT_FALSE(FileExists(programCopy.Path() + "Control.cmd"));
    EXPECT_FALSE(FileExists(programCopy.Path() + "signscheduler.ini"));
    interop_test::WaitFor(
        [&] { return ReadWholeFile(player.Folder() + "Movie/__temp__.s8b") == ReadWholeFile(sent); });
    EXPECT_EQ(ReadWholeFile(player.Folder() + "Movie/__temp__.s8b"), ReadWholeFile(sent)) << player.Output();
}

// A picture chosen from a folder of its own with Logo > Browse and
// inserted into a text frame travels inside the message: the sign shows
// its pixels, not the placeholder of a missing file.
TEST(ComposerWindowSendTest, ALogoFromAnotherFolderShowsOnTheFace) {
    RunningPlayer player(SIGN_FONT_DIR);
    ASSERT_TRUE(player.Listening());
    HostFolder host, pictures;
    ASSERT_FALSE(host.Path().empty());
    ASSERT_FALSE(pictures.Path().empty());

    // An 8-row picture whose lit pixels show which way round it lies.
    TImagePicture mark;
    mark.name = "MARK";
    mark.width = 12;
    mark.height = 8;
    mark.values.assign(static_cast<size_t>(mark.width) * mark.height, 0);
    std::string expected;
    for (int y = 0; y < mark.height; ++y) {
        for (int x = 0; x < mark.width; ++x) {
            const bool lit = x == 0 || y == mark.height - 1 || x == y + 3;
            mark.values[static_cast<size_t>(y * mark.width + x)] = lit ? 0x0000FF : 0;  // red on black
            expected += lit ? '#' : '.';
        }
        expected += '\n';
    }
    TMemoryStream s;
    WriteImageFile(s, kImageTrueColour, {mark});
    const std::string logo = pictures.Path() + "Mark.cxt";
    s.SaveToFile(logo);
    // What the installation ships beside the program.
    s.SaveToFile(host.Path() + "ErrorLogo9.nsg");

    const std::string out = schedlink_test::RunFromFolder(
        COMPOSER_SEND_DRIVER,
        {"--logo", logo, std::string(SIGN_FONT_DIR) + "/", std::to_string(player.Port()), std::to_string(kPlayerSignId),
         ""},
        host.Path(), [] { SleepMs(10); }, 120000);
    ASSERT_NE(out.find("cells 1\n"), std::string::npos) << out;
    ASSERT_NE(out.find("result 1\n"), std::string::npos) << out << "\nplayer:\n" << player.Output();
    EXPECT_EQ(out.find("message "), std::string::npos) << out;

    // The lit part of the face, cut to its bounding box.
    auto litBox = [](const MirrorPicture& face) {
        int left = face.width, right = -1, top = face.height, bottom = -1;
        for (int y = 0; y < face.height; ++y)
            for (int x = 0; x < face.width; ++x)
                if (face.At(x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        std::string rows;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) rows += face.At(x, y) != 0 ? '#' : '.';
            rows += '\n';
        }
        return rows;
    };
    const uint64_t start = TickCountMs();
    std::string seen, states;
    while (TickCountMs() - start < 45000) {
        seen = litBox(ReadMirror(player.Mirror()));
        if (seen == expected) break;
        if (!seen.empty() && states.find(seen) == std::string::npos) states += seen + "\n";
        SleepMs(100);
    }
    EXPECT_EQ(seen, expected) << "faces seen:\n" << states << "\nplayer:\n" << player.Output();
}

// A sign that refuses the composer's sign ID: the operator reads its
// answer once, and the send is not reported as done.
TEST(ComposerWindowSendTest, ASignThatRefusesTheIdSaysSoOnce) {
    RunningPlayer player(SIGN_FONT_DIR);
    ASSERT_TRUE(player.Listening());
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    const std::string out = schedlink_test::RunFromFolder(
        COMPOSER_SEND_DRIVER,
        {std::string(SIGN_FONT_DIR) + "/", std::to_string(player.Port()), std::to_string(kPlayerSignId + 1), "ID"},
        host.Path(), [] { SleepMs(10); }, 120000);
    EXPECT_NE(out.find("result 0\n"), std::string::npos) << out;
    size_t shown = 0;
    for (size_t at = out.find("Wrong Sign ID !!"); at != std::string::npos; at = out.find("Wrong Sign ID !!", at + 1))
        ++shown;
    EXPECT_EQ(shown, 1u) << out;
    EXPECT_NE(out.find("Message not sent."), std::string::npos) << out;
}
