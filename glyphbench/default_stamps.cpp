/*
 * Draws eight 16 by 16 stamp pictures from text rows and writes them as a four-colour and a
 * nine-colour stamp file. Draw maps each letter to an entry of the four-colour table.
 * WriteDefaultStampFiles wraps the pictures in named frames, then sets the program-wide colour
 * mode and rebuilds the palettes before each writer, because the writers take their codes from the
 * current palette. After both writes it restores the mode that was set before.
 */
#include "glyphbench/default_stamps.h"

#include <memory>

#include "base/file_util.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/zol_image.h"

namespace gb {

namespace {

// One stamp a row of text per pixel row: '.' black, 'g' green, 'r' red,
// 'a' amber (the four LED colours).
const char* const kHeart[] = {
    "................", "................", "..rrrr....rrrr..", ".rrrrrr..rrrrrr.", "rrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", ".rrrrrrrrrrrrrr.", "..rrrrrrrrrrrr..",
    "...rrrrrrrrrr...", "....rrrrrrrr....", ".....rrrrrr.....", "......rrrr......", ".......rr.......",
    "................"};
const char* const kStar[] = {
    ".......aa.......", ".......aa.......", "......aaaa......", "......aaaa......", "aaaaaaaaaaaaaaaa",
    ".aaaaaaaaaaaaaa.", "..aaaaaaaaaaaa..", "...aaaaaaaaaa...", "....aaaaaaaa....", "....aaaaaaaa....",
    "...aaaaaaaaaa...", "...aaaa..aaaa...", "..aaa......aaa..", "..aa........aa..", ".a............a.",
    "................"};
const char* const kArrowRight[] = {
    "................", ".........g......", ".........gg.....", ".........ggg....", ".........gggg...",
    "gggggggggggggg..", "ggggggggggggggg.", "gggggggggggggggg", "gggggggggggggggg", "ggggggggggggggg.",
    "gggggggggggggg..", ".........gggg...", ".........ggg....", ".........gg.....", ".........g......",
    "................"};
const char* const kArrowLeft[] = {
    "................", "......g.........", ".....gg.........", "....ggg.........", "...gggg.........",
    "..gggggggggggggg", ".ggggggggggggggg", "gggggggggggggggg", "gggggggggggggggg", ".ggggggggggggggg",
    "..gggggggggggggg", "...gggg.........", "....ggg.........", ".....gg.........", "......g.........",
    "................"};
const char* const kSmile[] = {
    ".....aaaaaa.....", "...aaaaaaaaaa...", "..aaaaaaaaaaaa..", ".aaaaaaaaaaaaaa.", ".aaa..aaaa..aaa.",
    "aaaa..aaaa..aaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaa.aaaaaaaa.aaa",
    ".aaa.aaaaaa.aaa.", ".aaaa......aaaa.", "..aaaaaaaaaaaa..", "...aaaaaaaaaa...", ".....aaaaaa.....",
    "................"};
const char* const kCheck[] = {
    "................", "..............gg", ".............ggg", "............ggg.", "...........ggg..",
    "..........ggg...", ".........ggg....", "gg......ggg.....", "ggg....ggg......", ".ggg..ggg.......",
    "..gggggg........", "...gggg.........", "....gg..........", "................", "................",
    "................"};
const char* const kCross[] = {
    "................", ".rr..........rr.", ".rrr........rrr.", "..rrr......rrr..", "...rrr....rrr...",
    "....rrr..rrr....", ".....rrrrrr.....", "......rrrr......", "......rrrr......", ".....rrrrrr.....",
    "....rrr..rrr....", "...rrr....rrr...", "..rrr......rrr..", ".rrr........rrr.", ".rr..........rr.",
    "................"};
const char* const kNote[] = {
    "................", "......aaaaaaaaaa", "......aaaaaaaaaa", "......a........a", "......a........a",
    "......a........a", "......a........a", "......a........a", "......a........a", "......a.....aaaa",
    "......a....aaaaa", "...aaaa....aaaaa", "..aaaaa.....aaa.", "..aaaaa.........", "...aaa..........",
    "................"};

// Each stamp table must hold kSize rows of at least kSize characters, because Draw indexes them
// without bounds checks.
constexpr int kSize = 16;

// Any character other than 'g', 'r' or 'a' becomes table entry 0: "..rr" gives the indices 0, 0,
// 2, 2.
TBitmap32 Draw(const char* const rows[]) {
    const gm::TColourTable& colours = gm::FourColourTable();  // black, green, red, amber
    TBitmap32 picture(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const char c = rows[y][x];
            const size_t index = c == 'g' ? 1 : c == 'r' ? 2 : c == 'a' ? 3 : 0;
            picture.SetPixel(x, y, Color32(colours[index]));
        }
    return picture;
}

}  // namespace

// The order of this list is the frame order in both written files.
std::vector<TBitmap32> DefaultStampPictures() {
    std::vector<TBitmap32> pictures;
    for (const char* const* rows : {kHeart, kStar, kArrowRight, kArrowLeft, kSmile, kCheck, kCross, kNote})
        pictures.push_back(Draw(rows));
    return pictures;
}

void WriteDefaultStampFiles(const std::string& folder) {
    gm::TGraphicData& data = gm::GraphicData();
    // The colour mode is program-wide, so it is saved here and restored after both writes.
    const int32_t savedMode = data.ColorMode;
    gm::ZolImageList frames;
    for (const TBitmap32& picture : DefaultStampPictures()) {
        auto frame = std::make_unique<gm::ZolImage>(picture);
        // Each frame gets the next name the list reports as free, so the names within the list do
        // not repeat.
        frame->SetName(frames.NextFreeName());
        // Ownership passes to the list only when Add reports success. A refused frame is freed by
        // the unique_ptr when the iteration ends.
        if (frames.Add(frame.get()) >= 0) frame.release();
    }
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    // The writers take the codes from the current palette.
    data.ColorMode = gm::kModeFour;
    gm::BuildPalettes();
    gm::SaveFourColourFile(dir + "Default.cx4", frames);
    data.ColorMode = gm::kModeNine;
    gm::BuildPalettes();
    gm::SaveNineColourFile(dir + "Default.cx9", frames);
    data.ColorMode = savedMode;
    // Palettes are rebuilt for the restored mode only when it is a known colour mode.
    if (gm::IsKnownColourMode(savedMode)) gm::BuildPalettes();
}

}  // namespace gb
