/*
 * Draws and edits one line of the shared text grid with the EFont, reading grid->cells[line] and
 * grid->count[line] anew on every call, so an image never holds cells of its own. Prepare turns
 * the automatic font flags into a font number before any cell is measured or drawn. Render lays
 * the cells out from the line's scroll position, centring an unscrolled line that is narrower than
 * the space, and RenderToBitmaps builds the two flash phases of a range while it advances a colour
 * cycle that every image shares. The images live in one function-static array that
 * CreateLineImages fills and ReleaseLineImages empties.
 */
#include "model/line_image.h"

#include <algorithm>
#include <array>
#include <memory>

#include "model/logo_manager.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "model/sign_font.h"

namespace {

// Colour nibbles that multicolour cells take in turn in the flash phases.
constexpr uint8_t kColourCycle[] = {12, 10, 12, 14, 9, 14, 10, 9, 10, 12};
// Index into kColourCycle that every line image shares. Only RenderToBitmaps advances it, wrapping
// after the tenth entry, so the colour a multicolour cell gets depends on how many such cells were
// drawn since the last ResetColourCycle.
size_t colourCycle = 0;

// A function-local static, so the array is built on first use whatever order the files are
// initialised in.
std::array<std::unique_ptr<ELineImage>, EWorkBuffer::kMaxLines>& Images() {
    static std::array<std::unique_ptr<ELineImage>, EWorkBuffer::kMaxLines> images;
    return images;
}

// Logo and space cells keep their font byte; any other cell with either automatic flag has its
// font number replaced in Prepare.
bool HasAutoFont(const ETextCell& cell) {
    return cell.code != kCellLogo && cell.code != kCellSpace && (cell.flags & (kFlagSpecialFont1 | kFlagSpecialFont5));
}

}  // namespace

ELineImage::ELineImage(int32_t width, int32_t height, int32_t line_) : bitmap(width, height), line(line_) {}

ELineImage::~ELineImage() = default;

EFont* ELineImage::Font() const { return font ? font : SignFont(); }

void ELineImage::ResetColourCycle() { colourCycle = 0; }

// 0 without a grid or for a line outside it; the stored count is clamped so that a bad value
// cannot index past the cell array.
int32_t ELineImage::Count() const {
    if (!grid || line < 0 || line >= EWorkBuffer::kMaxLines) return 0;
    return std::clamp(grid->count[line], 0, EWorkBuffer::kMaxCells);
}

// Example: with n = 3 and position 1, copy_backward moves cells 1..2 to 2..3, working from the end
// so no source cell is overwritten before it is read; the new cell goes to 1 and the count becomes
// 4. A position of n appends.
int32_t ELineImage::InsertCell(const ETextCell& cell, int32_t position) {
    const int32_t n = Count();
    if (!grid || line < 0 || line >= EWorkBuffer::kMaxLines || n >= EWorkBuffer::kMaxCells || position < 0 ||
        position > n)
        return -1;
    auto& cells = grid->cells[line];
    std::copy_backward(cells.begin() + position, cells.begin() + n, cells.begin() + n + 1);
    cells[position] = cell;
    grid->count[line] = n + 1;
    return 0;
}

void ELineImage::DeleteCell(int32_t position) {
    const int32_t n = Count();
    if (position < 0 || position >= n) return;
    auto& cells = grid->cells[line];
    // The cell is copied before the shift overwrites its slot. For a logo cell, its color byte
    // selects the logo file and its font byte selects the picture entry whose use count drops.
    const ETextCell removed = cells[position];
    std::copy(cells.begin() + position + 1, cells.begin() + n, cells.begin() + position);
    grid->count[line] = n - 1;
    if (removed.code == kCellLogo)
        if (ELogoFile* file = MessageDocument().logos.File(removed.color)) file->RemoveCode(removed.font);
}

// kFlagSpecialFont1 is tested first, so it wins when both flags are set. Example: on a 16-pixel
// line it gives 3 and kFlagSpecialFont5 gives 4; a height not listed gives 6 and 8.
int32_t ELineImage::AutoFont(uint8_t flags) const {
    const int32_t h = Height();
    if (flags & kFlagSpecialFont1) return h == 8 ? 1 : (h == 16 || h == 24) ? 3 : 6;
    if (flags & kFlagSpecialFont5) {
        switch (h) {
            case 8: return 2;
            case 16: return 4;
            case 24: return 5;
            case 32: return 7;
            case 64: return 10;
            default: return 8;
        }
    }
    return 1;
}

// Keeps the font byte's high nibble and puts the automatic number in the low one: font 0x21 with
// kFlagSpecialFont5 on a 24-pixel line becomes 0x25. i is not checked here, so callers keep it
// within the line.
ETextCell ELineImage::Prepare(int32_t i, bool writeBack) {
    ETextCell cell = grid->cells[line][i];
    if (HasAutoFont(cell)) {
        cell.font = static_cast<uint8_t>((cell.font & 0xF0) | AutoFont(cell.flags));
        if (writeBack) grid->cells[line][i].font = cell.font;
    }
    return cell;
}

int32_t ELineImage::CellWidth(int32_t i) {
    EFont* f = Font();
    if (!f || i < 0 || i >= Count()) return 0;
    // Measures without writing the automatic font number back into the grid.
    f->SetCell(Prepare(i, false));
    return f->CellWidth();
}

int32_t ELineImage::CellHeight(int32_t i) {
    EFont* f = Font();
    if (!f || i < 0 || i >= Count()) return 0;
    f->SetCell(Prepare(i, false));
    return f->CellHeight();
}

int32_t ELineImage::CellsWidth(int32_t from, int32_t to) {
    int32_t sum = 0;
    // Count() is read on each step; a negative from starts at 0, a to past the end stops there,
    // and a to below from gives 0.
    for (int32_t i = std::max(from, 0); i <= to && i < Count(); ++i) sum += CellWidth(i);
    return sum;
}

const TBitmap& ELineImage::Render() {
    // The key colour marks every part of the line that no cell covers.
    bitmap.Fill(kKeyColor);
    EFont* f = Font();
    if (!f || !grid || line < 0 || line >= EWorkBuffer::kMaxLines) return bitmap;
    const int32_t signWidth = ProgramData().SignWidth;
    const int32_t first = grid->scroll[line];
    const int32_t fixed = grid->FixedOffset();
    const int32_t n = Count();
    int32_t x = fixed;
    // Only an unscrolled line is centred. Example: signWidth 96, fixed 16 and cells 40 wide give x
    // = 16 + (80 - 40) / 2 = 56; a line that fills the space starts at fixed.
    if (first == 0) {
        const int32_t total = CellsWidth(0, n - 1);
        if (total < signWidth - fixed) x = fixed + (signWidth - fixed - total) / 2;
    }
    // A fixed frame starts at the left edge, overriding both the offset and the centring.
    if (grid->IsFixedFrame()) x = 0;
    for (int32_t i = std::max(first, 0); i < n && x < signWidth; ++i) {
        // Drawing, unlike measuring, writes the automatic font number back into the grid cell.
        f->SetCell(Prepare(i, true));
        if (const TBitmap* pic = f->DrawCell()) {
            if (grid->IsSelected(line, i)) {
                TBitmap inverted = *pic;
                inverted.Invert();
                // Cells are bottom-aligned: a cell shorter than the line is drawn Height() minus
                // its own height down.
                bitmap.Draw(x, Height() - inverted.Height(), inverted);
            } else {
                bitmap.Draw(x, Height() - pic->Height(), *pic);
            }
        }
        x += f->CellWidth();
    }
    // The fixed area is greyed after the cells, so it covers anything that was drawn into it.
    if (fixed != 0) bitmap.FillRect(TRect{0, 0, fixed, Height()}, 0x808080);
    return bitmap;
}

void ELineImage::RenderToBitmaps(TBitmap& a, TBitmap& b, int32_t from, int32_t to) {
    EFont* f = Font();
    const int32_t n = Count();
    to = std::min(to, n - 1);
    from = std::max(from, 0);
    const int32_t w = f ? CellsWidth(from, to) : 0;
    a.SetSize(w, Height());
    b.SetSize(w, Height());
    a.Fill(kKeyColor);
    b.Fill(kKeyColor);
    // This also covers a missing font, since f is used below without a check. Both pictures are
    // still sized and key-filled.
    if (w <= 0) return;
    int32_t x = 0;
    for (int32_t i = from; i <= to; ++i) {
        ETextCell cell = Prepare(i, true);
        const bool flashing = (cell.flags & kFlagFlash) != 0;
        // The flash flag is cleared so that the font draws the steady look; flashing is shown only
        // by leaving the cell out of b.
        cell.flags = static_cast<uint8_t>(cell.flags & ~kFlagFlash);
        // Colour high nibble 13 marks a multicolour cell. The first one after a reset gets (12 <<
        // 4) | 8 = 0xC8, the next 0xA8.
        if ((cell.color >> 4) == 13) {
            cell.color = static_cast<uint8_t>((kColourCycle[colourCycle] << 4) | 8);
            colourCycle = (colourCycle + 1) % std::size(kColourCycle);
        }
        f->SetCell(cell);
        if (const TBitmap* pic = f->DrawCell()) {
            a.Draw(x, Height() - pic->Height(), *pic);
            if (!flashing) b.Draw(x, Height() - pic->Height(), *pic);
        }
        x += f->CellWidth();
    }
}

// Goes through TBitmap. AssignGraphic makes every pixel opaque, so key pixels stay in the key
// colour until the JBitmap key mode is applied.
void ELineImage::RenderToJBitmaps(JBitmap& a, JBitmap& b, int32_t from, int32_t to) {
    TBitmap pa, pb;
    RenderToBitmaps(pa, pb, from, to);
    a.AssignGraphic(pa);
    b.AssignGraphic(pb);
}

ELineImage* LineImage(int32_t i) {
    // Null outside 0..kMaxLines-1, and for every index before CreateLineImages or after
    // ReleaseLineImages.
    return i >= 0 && i < EWorkBuffer::kMaxLines ? Images()[static_cast<size_t>(i)].get() : nullptr;
}

void CreateLineImages(EWorkBuffer& grid) {
    const TProgramData& data = ProgramData();
    for (int32_t i = 0; i < EWorkBuffer::kMaxLines; ++i) {
        // Each earlier image is replaced, so a font set on it with SetFont is not kept.
        auto image = std::make_unique<ELineImage>(data.SignWidth, data.RowHeight, i);
        image->SetGrid(&grid);
        Images()[static_cast<size_t>(i)] = std::move(image);
    }
}

void ReleaseLineImages() {
    for (auto& image : Images()) image.reset();
}
