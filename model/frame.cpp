/*
 * Implements the frame's size, its frame record, its changes of kind, its line splits and its back
 * logo. SaveToStream and LoadFromStream mirror each other field for field, and only graphic and
 * background frames add a data block, so the two must change together. Reading a record restores
 * the kind through the Make methods and then clamps the back-logo range against a back-logo list.
 * The split array is indexed by boundary from the bottom, while the bytes of GetLineSplits run
 * from the top.
 */
#include "model/frame.h"
#include "base/report.h"

#include "base/stream.h"
#include "model/jbitmap.h"
#include "model/logo_file.h"
#include "model/message_document.h"
#include "model/text_grid.h"

namespace {

// These are the split byte values of the record and of GetLineSplits: 0 marks a split and 255
// marks none.
constexpr uint8_t kSplitByte = 0;
constexpr uint8_t kNoSplitByte = 255;

// This runs once per process, when the first frame is built: the static's initializer fills in the
// grid's frame-access hooks.
void InstallFrameAccess() {
    static const bool installed = [] {
        EFrameAccess& access = FrameAccess();
        access.frameType = [](const EFrame& frame) { return frame.type; };
        access.fixedOffset = [](const EFrame& frame) { return frame.fixedOffset; };
        return true;
    }();
    (void)installed;
}

TBackLogoList& ListOrDocument(TBackLogoList* list) { return list ? *list : MessageDocument().backLogos; }

}  // namespace

EFrame::EFrame() : EFrame(ProgramData().SignWidth, ProgramData().SignLines) {}

EFrame::EFrame(int32_t width, int32_t lines) {
    InstallFrameAccess();
    split.fill(true);
    SetFrameSize(width, lines);
}

EFrame::~EFrame() = default;

void EFrame::SetFrameSize(int32_t width, int32_t lines) {
    width_ = width;
    // The line count is held to 1..24, so BoundaryCount stays within the array's 24 entries; the
    // width is kept as given.
    lines_ = std::clamp<int32_t>(lines, 1, kFrameBoundaries);
}

// --- record ---

void EFrame::SaveToStream(TStream& stream) const {
    stream.WriteU8(type);
    stream.WriteU8(mode);
    uint8_t splits[kFrameBoundaries];
    // Boundaries beyond the frame's lines are written as 255, whatever split holds for them.
    for (int b = 0; b < kFrameBoundaries; ++b)
        splits[b] = b < BoundaryCount() && split[static_cast<size_t>(b)] ? kSplitByte : kNoSplitByte;
    stream.WriteBuffer(splits, kFrameBoundaries);
    stream.WriteI16(fixedOffset);
    message.SaveToStream(stream);
    if (type == kFrameGraphic) {
        if (items) {
            items->SaveToStream(stream);
        } else {
            // A placeholder block is written when the data is absent, so that a reader still finds
            // the block this type promises.
            EGraphicFrameItemList empty;
            empty.SaveToStream(stream);
        }
    } else if (type == kFrameBackground) {
        if (background) {
            background->SaveToStream(stream);
        } else {
            // This gives the same kind of placeholder for a background frame without data.
            BFrameData empty([this] { return backColor; });
            empty.SaveToStream(stream);
        }
    }
    stream.WriteU8(logoPosition);
    stream.WriteU8(logoSpeed);
    stream.WriteU32(backColor);
    stream.WriteU16(backLogo);
    stream.WriteU16(firstPicture);
    stream.WriteU16(lastPicture);
}

void EFrame::LoadFromStream(TStream& stream, TBackLogoList* backLogos) {
    type = stream.ReadU8();
    mode = stream.ReadU8();
    uint8_t splits[kFrameBoundaries];
    stream.ReadBuffer(splits, kFrameBoundaries);
    // Only the boundaries of the frame's own lines are read in; the others keep their earlier
    // values.
    for (int b = 0; b < BoundaryCount(); ++b) split[static_cast<size_t>(b)] = splits[b] == kSplitByte;
    splitControlsVisible = type == kFrameText || type == kFrameFixedEnd;
    fixedOffset = stream.ReadI16();
    message.LoadFromStream(stream);

    if (type == kFrameGraphic) {
        if (!items) items = std::make_unique<EGraphicFrameItemList>();
        items->Clear();
        items->LoadFromStream(stream);
        background.reset();
        // A frame read as graphic is of that kind already: it cannot be refused.
        static_cast<void>(MakeGraphicFrame());
    } else if (type == kFrameBackground) {
        // Besides making the data block, this resets the mode, the fixed offset and the splits
        // just read to their background values; the text is kept.
        MakeBackgroundFrame(false);
        background->LoadFromStream(stream);
        items.reset();
    } else {
        items.reset();
        background.reset();
    }

    logoPosition = stream.ReadU8();
    logoSpeed = stream.ReadU8();
    backColor = stream.ReadU32();
    backLogo = stream.ReadU16();
    firstPicture = stream.ReadU16();
    lastPicture = stream.ReadU16();
    // Without a back logo the count is 0, so the range collapses to 0..0.
    int pictures = backLogo == kFrameNoBackLogo ? 0 : ListOrDocument(backLogos).FrameCount(backLogo);
    ClampBackLogoPictures(pictures);

    backLogoControlsVisible = true;
    if (type == kFrameCall || type == kFrameAnimation) {
        splitControlsVisible = false;
        backLogoControlsVisible = false;
    }
}

void EFrame::ClampBackLogoPictures(int n) {
    // For example, with 3 pictures, first 5 and last 7 become 0 and 2, and first 2 with last 1
    // become 2 and 2; afterwards last is never below first.
    if (n <= 0) {
        firstPicture = 0;
        lastPicture = 0;
        return;
    }
    if (firstPicture >= n) firstPicture = 0;
    if (lastPicture >= n) lastPicture = static_cast<uint16_t>(n - 1);
    if (lastPicture < firstPicture) lastPicture = firstPicture;
}

// --- kinds ---

bool EFrame::IsEmpty() const {
    if (backLogo != kFrameNoBackLogo) return false;
    if (type == kFrameText) {
        // A text frame whose sign code holds only bytes 10 and 13 counts as empty.
        for (uint8_t b : message.SignCode())
            if (b != 10 && b != 13) return false;
        return true;
    }
    if (type == kFrameBackground) return !background || background->Text.empty();
    return false;
}

void EFrame::ClearTexts() { message.SetTexts({}, {}); }

void EFrame::MakeBackgroundFrame(bool clearText) {
    background = std::make_unique<BFrameData>([this] { return backColor; });
    type = kFrameBackground;
    mode = kFrameModeNew;
    fixedOffset = 0;
    split.fill(false);
    splitControlsVisible = false;
    if (clearText) ClearTexts();
}

void EFrame::MakeTextFrame() {
    background.reset();
    items.reset();
    type = kFrameText;
    fixedOffset = 0;
    split.fill(true);
    splitControlsVisible = true;
    backLogoControlsVisible = true;
    ClearTexts();
    logoPosition = 5;
    logoSpeed = 3;
}

bool EFrame::MakeGraphicFrame() {
    if (type != kFrameGraphic && !IsEmpty()) {
        ReportMessage("This frame is not empty!!", "ERROR", TReportIcon::Error);
        return false;
    }
    // An existing item list is kept, so a frame that is already graphic keeps its items.
    if (!items) items = std::make_unique<EGraphicFrameItemList>();
    type = kFrameGraphic;
    split.fill(false);
    splitControlsVisible = false;
    return true;
}

bool EFrame::MakeCallFrame(const std::string& name, uint8_t loops, ESubFileList& subFiles) {
    if (type != kFrameCall && !IsEmpty()) {
        ReportMessage("This frame is not empty!!", "ERROR", TReportIcon::Error);
        return false;
    }
    // Only the first 8 characters name the sub-file; an empty name returns false before the list
    // changes.
    std::string key = name.substr(0, 8);
    if (key.empty()) return false;
    int index = subFiles.FindOrAdd(key);
    if (index < 0) {
        ReportMessage("SUB FILE full!!", "ERROR", TReportIcon::Error);
        return false;
    }
    subFiles.Items(index)->useCount++;

    EWorkBuffer grid;
    grid.Clear();
    const int top = grid.LineCount() - 1;
    ETextCell cell;
    cell.code = kCellCall;
    // The call cell stores the sub-file index in its colour byte and the loop count in its font
    // byte.
    cell.color = static_cast<uint8_t>(index);
    cell.font = loops;
    grid.cells[static_cast<size_t>(top)][0] = cell;
    grid.count[static_cast<size_t>(top)] = 1;
    message.FromWorkBuffer(grid);
    type = kFrameCall;
    ProgramData().MessageModified = 1;
    return true;
}

// --- splits ---

std::array<uint8_t, kFrameBoundaries> EFrame::GetLineSplits() const {
    std::array<uint8_t, kFrameBoundaries> out;
    out.fill(kNoSplitByte);
    for (int i = 0; i < BoundaryCount(); ++i) {
        // Entry i from the top maps to boundary lines - 2 - i: with 4 lines, entry 0 is boundary 2
        // and entry 2 is boundary 0; later entries stay 255.
        int boundary = lines_ - 2 - i;
        out[static_cast<size_t>(i)] = split[static_cast<size_t>(boundary)] ? kSplitByte : kNoSplitByte;
    }
    return out;
}

void EFrame::SetLineSplits(const std::array<uint8_t, kFrameBoundaries>& splits) {
    for (int i = 0; i < BoundaryCount(); ++i)
        split[static_cast<size_t>(lines_ - 2 - i)] = splits[static_cast<size_t>(i)] == kSplitByte;
}

int EFrame::LineSplitAt(int n) const {
    int seen = 0;
    // This walks the boundaries from the top down: with 4 lines split at boundaries 2 and 0, n = 0
    // gives 3, n = 1 gives 1 and n = 2 gives 0.
    for (int boundary = BoundaryCount() - 1; boundary >= 0; --boundary) {
        if (!split[static_cast<size_t>(boundary)]) continue;
        if (seen == n) return boundary + 1;
        ++seen;
    }
    return 0;
}

int EFrame::FirstLineSplit() const { return LineSplitAt(0); }

int EFrame::LineGroupCount() const {
    int n = 1;
    for (int b = 0; b < BoundaryCount(); ++b) n += split[static_cast<size_t>(b)] ? 1 : 0;
    return n;
}

// --- back logo ---

int EFrame::BackLogoFrameCount() const {
    if (backLogo == kFrameNoBackLogo) return 0;
    return lastPicture - firstPicture + 1;
}

void EFrame::DrawBackLogo(JBitmap& bitmap, int n, TBackLogoList* backLogos) const {
    bitmap.Fill(0);
    int count = BackLogoFrameCount();
    if (count <= 0) return;
    // The picture cycles through the range: with first 2 and 3 pictures, n = 7 draws picture 3.
    ListOrDocument(backLogos).DrawPicture(bitmap, backLogo, firstPicture + (n % count), logoPosition);
}
