/*
 * Plays the frames of a message document onto a picture of the sign's size. Each frame's message
 * is swapped into the work buffer, its lines are rendered to line pictures, and its string of
 * one-letter function codes is run effect by effect. Text is drawn on ScreenLayer and keyed over
 * BackgroundLayer, which holds any back logo picture, and the result goes to the present hook.
 * Time comes from an optional clock hook, counted as Elapsed from ClockStart, with due times for
 * steps, back logo pictures and blinking. Waits pump messages and end early once StopFlag is set.
 * RunFrame saves the work buffer and line images before a frame and restores them afterwards.
 */
#include "preview/simulator.h"

#include <algorithm>
#include <ctime>

#include "base/wait.h"
#include "model/anim_preview.h"
#include "model/frame.h"
#include "model/graphic_items.h"
#include "model/line_image.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "model/text_grid.h"
#include "preview/simulator_private.h"
#include "signlink/function_codes.h"

// The 13 letters RunEffect picks from for 'a'; IsExitLetter tests against them too.
const char kExitLetters[] = "tiudfnzxyknes";
// The 22 letters RunEffect picks from for 'A'; the count matches the modulus used there.
const char kAutoInLetters[] = "TIUDwZXYCFHRVEOKPLNWBS";

// A static member, so the blink phase is shared by every engine and carries on from frame to
// frame.
int32_t TSimulatorEngine::BlinkPhase = 0;

namespace {

constexpr int64_t kBlinkPeriod = 500;

}  // namespace

// The index is clamped to 0..9. Index 0 gives 1000 / 120 = 8 ms, index 3 gives 1000 / 30 = 33 ms,
// and index 9 gives 1000 / 12 = 83 ms.
int32_t StepInterval(int32_t index) {
    index = std::clamp(index, 0, 9);
    return 1000 / (120 / (index + 1));
}

// Speeds 0 to 59 follow the step formula: 0 gives 8 ms and 59 gives 1000 / 2 = 500 ms. Speeds 60
// to 69 count whole seconds: 60 gives 1000 ms and 69 gives 10000 ms.
int32_t BackLogoInterval(int32_t speed) {
    speed = std::clamp(speed, 0, 69);
    if (speed < 60) return 1000 / (120 / (speed + 1));
    return (speed - 59) * 1000;
}

// ---------------------------------------------------------------- pixels

JBitmap MakeWorkBitmap(int32_t w, int32_t h) {
    // The bitmap is at least 1×1 and starts LED-off.
    JBitmap b;
    b.SetSize(std::max(w, 1), std::max(h, 1));
    b.Fill(kLedOff);
    return b;
}

// Copies whole pixels with no keying, clipped to the target, and x or y may be negative. For
// example, a 10-wide source at x = -3 in a 100-wide target writes source columns 3..9 to target
// columns 0..6.
void CopyOpaque(const JBitmap& source, JBitmap& target, int32_t x, int32_t y) {
    const TBitmap32& s = source.Bitmap32();
    TBitmap32& t = target.Bitmap32();
    const int32_t x0 = std::max(0, x), x1 = std::min(t.Width(), x + s.Width());
    const int32_t y0 = std::max(0, y), y1 = std::min(t.Height(), y + s.Height());
    if (x0 >= x1) return;
    for (int32_t ty = y0; ty < y1; ++ty)
        std::copy(s.ScanLine(ty - y) + (x0 - x), s.ScanLine(ty - y) + (x1 - x), t.ScanLine(ty) + x0);
}

// Uses nearest-neighbour sampling, computed in 64 bits. A 4-pixel source row stretched to 8 takes
// columns 0,0,1,1,2,2,3,3. Target pixels whose source falls outside the bitmap are left as they
// were.
void CopyStretched(const JBitmap& source, JBitmap& target, TRect dst, TRect src) {
    const int32_t dw = dst.Width(), dh = dst.Height(), sw = src.Width(), sh = src.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const TBitmap32& s = source.Bitmap32();
    TBitmap32& t = target.Bitmap32();
    const int32_t x0 = std::max(0, dst.Left), x1 = std::min(t.Width(), dst.Right);
    const int32_t y0 = std::max(0, dst.Top), y1 = std::min(t.Height(), dst.Bottom);
    for (int32_t ty = y0; ty < y1; ++ty) {
        const int32_t sy = src.Top + static_cast<int32_t>(int64_t(ty - dst.Top) * sh / dh);
        if (sy < 0 || sy >= s.Height()) continue;
        const uint32_t* row = s.ScanLine(sy);
        uint32_t* out = t.ScanLine(ty);
        for (int32_t tx = x0; tx < x1; ++tx) {
            const int32_t sx = src.Left + static_cast<int32_t>(int64_t(tx - dst.Left) * sw / dw);
            if (sx >= 0 && sx < s.Width()) out[tx] = row[sx];
        }
    }
}

// Mixes each colour byte as (a × alpha + b × (255 − alpha) + 127) / 255, rounded, and writes the
// result opaque. For example, alpha 128 with source 255 over 0 gives 32767 / 255 = 128.
void BlendOnto(const JBitmap& source, JBitmap& target, int32_t x, int32_t y, int32_t alpha) {
    alpha = std::clamp(alpha, 0, 255);
    const TBitmap32& s = source.Bitmap32();
    TBitmap32& t = target.Bitmap32();
    const int32_t x0 = std::max(0, x), x1 = std::min(t.Width(), x + s.Width());
    const int32_t y0 = std::max(0, y), y1 = std::min(t.Height(), y + s.Height());
    for (int32_t ty = y0; ty < y1; ++ty) {
        const uint32_t* in = s.ScanLine(ty - y);
        uint32_t* out = t.ScanLine(ty);
        for (int32_t tx = x0; tx < x1; ++tx) {
            const uint32_t a = in[tx - x], b = out[tx];
            uint32_t mixed = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
                mixed |= ((ca * uint32_t(alpha) + cb * uint32_t(255 - alpha) + 127) / 255) << shift;
            }
            out[tx] = mixed;
        }
    }
}

// Lays the source over the target at the origin, within the size they share. Pixels whose colour
// bits, ignoring the top byte, equal kKeyPixel are skipped; the rest are written opaque.
void DrawKeyed(const JBitmap& source, JBitmap& target) {
    const TBitmap32& s = source.Bitmap32();
    TBitmap32& t = target.Bitmap32();
    const int32_t w = std::min(s.Width(), t.Width()), h = std::min(s.Height(), t.Height());
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* in = s.ScanLine(y);
        uint32_t* out = t.ScanLine(y);
        for (int32_t x = 0; x < w; ++x)
            if ((in[x] & 0xFFFFFF) != kKeyPixel) out[x] = in[x] | 0xFF000000u;
    }
}

// ---------------------------------------------------------------- engine

TSimulatorEngine::TSimulatorEngine(TSimulatorHooks h) : hooks(std::move(h)), SavedBuffer(new EWorkBuffer) {}

// The engine owns SavedBuffer through a raw pointer and frees it here.
TSimulatorEngine::~TSimulatorEngine() { delete SavedBuffer; }

// An installed clock hook takes the place of the tick count; the pump and seconds hooks work the
// same way.
uint64_t TSimulatorEngine::Now() const { return hooks.clock ? hooks.clock() : TickCountMs(); }

void TSimulatorEngine::RefreshElapsed() { Elapsed = static_cast<int64_t>(Now() - ClockStart); }

void TSimulatorEngine::Pump() {
    if (hooks.pump)
        hooks.pump();
    else
        PumpMessages();
}

uint32_t TSimulatorEngine::Seconds() const {
    return hooks.seconds ? hooks.seconds() : static_cast<uint32_t>(std::time(nullptr));
}

// Busy-waits, pumping messages on each pass. The unsigned difference stays correct if the clock
// wraps.
void TSimulatorEngine::WaitMs(int64_t ms) {
    const uint64_t start = Now();
    while (static_cast<int64_t>(Now() - start) < ms) Pump();
}

// -1 marks each due time as unset, so the next check of each one schedules its first event one
// interval after the reset.
void TSimulatorEngine::ResetClock() {
    ClockStart = Now();
    Elapsed = 0;
    StepDueAt = BackLogoDueAt = BlinkDueAt = -1;
}

int32_t TSimulatorEngine::SignWidth() const { return ProgramData().SignWidth; }
int32_t TSimulatorEngine::SignHeight() const { return ProgramData().SignLines * ProgramData().RowHeight; }

bool TSimulatorEngine::HasBackLogo() const { return PlayedFrame && PlayedFrame->backLogo != kFrameNoBackLogo; }
uint8_t TSimulatorEngine::FrameType() const { return PlayedFrame ? PlayedFrame->type : uint8_t(kFrameText); }

void TSimulatorEngine::ClearArea() { ScreenLayer.FillRect(AreaRect, kLedOff); }

// Fixed frames draw at 0. A narrower picture is centred in the area: width 40 in an area at left 8
// and width 100 lands at 8 + 30 = 38. A wider picture is right-aligned after a 'T' effect and
// left-aligned otherwise.
int32_t TSimulatorEngine::HoldX() const {
    if (FrameType() == kFrameFixed) return 0;
    const int32_t w = LinePicture.Width();
    if (w <= AreaWidth) return AreaLeft + (AreaWidth - w) / 2;
    if (LastLetter == 'T') return AreaLeft + AreaWidth - w;
    return AreaLeft;
}

// The first call after a reset schedules a step one interval ahead instead of firing at once. Each
// step schedules the next from the current Elapsed, so a late call pushes later steps back rather
// than catching up.
bool TSimulatorEngine::StepDue(int32_t index) {
    RefreshElapsed();
    const int32_t interval = StepInterval(index);
    if (StepDueAt < 0) StepDueAt = interval;
    if (Elapsed < StepDueAt) return false;
    StepDueAt = Elapsed + interval;
    ++StepCount;
    return true;
}

bool TSimulatorEngine::BackLogoDue(int32_t speed) {
    RefreshElapsed();
    const int32_t interval = BackLogoInterval(speed);
    if (BackLogoDueAt < 0) BackLogoDueAt = interval;
    if (Elapsed < BackLogoDueAt) return false;
    BackLogoDueAt = Elapsed + interval;
    return true;
}

// The phase flips only once Elapsed has passed the due time strictly. Phase 1 gives the blink
// picture.
JBitmap& TSimulatorEngine::BlinkBitmap() {
    RefreshElapsed();
    if (BlinkDueAt < 0) BlinkDueAt = kBlinkPeriod;
    if (Elapsed > BlinkDueAt) {
        BlinkDueAt = Elapsed + kBlinkPeriod;
        BlinkPhase = 1 - BlinkPhase;
    }
    return BlinkPhase == 1 ? LineBlinkPicture : LinePicture;
}

// Between due times, the cached picture is copied back into BackgroundLayer, because PresentScreen
// draws the text into that layer. BackLogoPicture set to -1 by RunFrame forces the first picture
// to be drawn at once.
void TSimulatorEngine::NextBackLogoFrame() {
    if (!PlayedFrame) return;
    if (!BackLogoDue(PlayedFrame->logoSpeed) && BackLogoPicture != -1) {
        CopyOpaque(BackLogoCache, BackgroundLayer, 0, 0);
        return;
    }
    ++BackLogoPicture;
    // Passing the last picture wraps to 0 and counts one more loop.
    if (BackLogoPicture >= PlayedFrame->BackLogoFrameCount()) {
        BackLogoPicture = 0;
        ++BackLogoLoops;
    }
    EMessageDocument& d = doc ? *doc : MessageDocument();
    PlayedFrame->DrawBackLogo(BackgroundLayer, BackLogoPicture, &d.backLogos);
    BackLogoCache.Assign(BackgroundLayer);
}

// With no back logo, and for any frame type but background, the background is blacked first so the
// text lands on black. The composed picture is BackgroundLayer itself, which the present hook
// receives.
void TSimulatorEngine::PresentScreen() {
    if (!HasBackLogo() && FrameType() != kFrameBackground) BackgroundLayer.Fill(0);
    DrawKeyed(ScreenLayer, BackgroundLayer);
    ++PresentCount;
    if (hooks.present) hooks.present(BackgroundLayer);
}

void TSimulatorEngine::DrawLayer(const JBitmap& bitmap, int32_t x, int32_t y) { CopyOpaque(bitmap, ScreenLayer, x, y); }

void TSimulatorEngine::DrawLayerRect(const JBitmap& bitmap, TRect dst, TRect src) {
    CopyStretched(bitmap, ScreenLayer, dst, src);
}

// Each pass draws the blink picture over the back logo until ms have passed or StopFlag is set;
// 'S' with n = 5 holds for 500 ms. The steady picture is drawn once more at the end, so the line
// ends unblinked.
void TSimulatorEngine::Hold(int64_t ms) {
    const int32_t x = HoldX();
    ClearArea();
    RefreshElapsed();
    const int64_t start = Elapsed;
    while (!StopFlag) {
        RefreshElapsed();
        if (Elapsed - start > ms) break;
        JBitmap& picture = BlinkBitmap();
        NextBackLogoFrame();
        DrawLayer(picture, x, AreaTop);
        PresentScreen();
        Pump();
    }
    NextBackLogoFrame();
    DrawLayer(LinePicture, x, AreaTop);
    PresentScreen();
}

// ---------------------------------------------------------------- frames

void TSimulatorEngine::PlayFrame(EFrame& frame) {
    StopFlag = 0;
    RunFrame(frame);
}

// The loop stops after the frame during which StopFlag was set, once frameDone has been called for
// it.
void TSimulatorEngine::PlayAllFrames() {
    ScreenLayer.SetSize(SignWidth(), SignHeight());
    ScreenLayer.Fill(kLedOff);
    StopFlag = 0;
    EMessageDocument& d = doc ? *doc : MessageDocument();
    for (size_t i = 0; i < d.frames.size(); ++i) {
        RunFrame(*d.frames[i]);
        if (hooks.frameDone) hooks.frameDone(d.frames[i]->type);
        if (StopFlag) break;
    }
}

void TSimulatorEngine::RunFrame(EFrame& frame) {
    // Call frames are skipped, and so is every frame when there is no work buffer.
    if (frame.type == kFrameCall || !workBuffer) return;
    EMessageDocument& d = doc ? *doc : MessageDocument();
    if (frame.backLogo != kFrameNoBackLogo) d.backLogos.OpenVideoEntry(frame.backLogo);
    RainbowStep = 0;
    BackLogoPicture = -1;
    BackLogoLoops = 0;
    const int32_t sw = SignWidth(), sh = SignHeight();
    // sized is read before SetSize. Only when the layer already had the sign's size are the
    // columns left of fixedOffset kept, so a fixed area from an earlier frame stays on screen.
    const bool sized = ScreenLayer.Width() == sw && ScreenLayer.Height() == sh;
    ScreenLayer.SetSize(sw, sh);
    BackgroundLayer.SetSize(sw, sh);
    BackgroundLayer.Fill(0);
    if (frame.fixedOffset > 0 && sized)
        ScreenLayer.FillRect(TRect{frame.fixedOffset, 0, sw, sh}, kLedOff);
    else
        ScreenLayer.Fill(kLedOff);
    ScreenRect = TRect{0, 0, sw, sh};
    PlayedFrame = &frame;
    // This must follow the assignment of PlayedFrame, because saving loads that frame's message
    // into the buffer.
    SaveWorkState();
    Playing = 1;
    if (frame.type == kFrameAnimation) {
        PlayAnimationFrame();
    } else {
        if (frame.type == kFrameText && frame.backLogo != kFrameNoBackLogo) {
            bool anyCells = false;
            for (int l = 0; l < EWorkBuffer::kMaxLines; ++l) anyCells = anyCells || workBuffer->count[l] > 0;
            if (!anyCells) {
                ETextCell blank;
                blank.code = 32;
                blank.color = 1;
                blank.charColors = kLedOff;
                workBuffer->cells[0][0] = blank;
                workBuffer->count[0] = 1;
            }
        }
        if (frame.mode == kFrameModeGlobal)
            PlayGlobal();
        else
            PlayLineGroups();
    }
    RestoreWorkState();
    Playing = 0;
}

// Copies the whole work buffer and each line image's width, height and line. A missing line image
// stores a default entry, so the indexes match in RestoreWorkState.
void TSimulatorEngine::SaveWorkState() {
    *SavedBuffer = *workBuffer;
    SavedLineImages.clear();
    for (int32_t i = 0; i < EWorkBuffer::kMaxLines; ++i) {
        TSavedLine s;
        if (ELineImage* image = LineImage(i)) s = TSavedLine{image->Width(), image->Height(), image->line};
        SavedLineImages.push_back(s);
    }
    PlayedFrame->message.ToWorkBuffer(*workBuffer);
    workBuffer->currentFrame = PlayedFrame;
    workBuffer->selection = EWorkBuffer::TSelection{};
}

// Only line images that exist are restored.
void TSimulatorEngine::RestoreWorkState() {
    *workBuffer = *SavedBuffer;
    for (int32_t i = 0; i < EWorkBuffer::kMaxLines; ++i) {
        if (ELineImage* image = LineImage(i)) {
            const TSavedLine& s = SavedLineImages[static_cast<size_t>(i)];
            image->SetWidth(s.width);
            image->SetHeight(s.height);
            image->line = s.line;
        }
    }
}

// A line out of range gives 0; the count is clamped to the buffer's cell limit.
int32_t TSimulatorEngine::LineCells(int32_t line) const {
    if (line < 0 || line >= EWorkBuffer::kMaxLines) return 0;
    return std::clamp(workBuffer->count[line], 0, EWorkBuffer::kMaxCells);
}

std::vector<std::pair<int32_t, int32_t>> TSimulatorEngine::LineGroups() const {
    std::vector<std::pair<int32_t, int32_t>> groups;
    const int32_t rows = ProgramData().RowHeight;
    int32_t height = 0;
    for (int32_t line = std::clamp(ProgramData().SignLines, 1, EWorkBuffer::kMaxLines) - 1; line >= 0; --line) {
        height += rows;
        if (line == 0 || PlayedFrame->IsSplit(line - 1)) {
            groups.emplace_back(line, height);
            height = 0;
        }
    }
    return groups;
}

// Graphic and background frames render the whole sign into both pictures, so they never blink.
// Text frames render the line image of the group's key line.
void TSimulatorEngine::RenderLinePictures(int32_t line, int32_t groupHeight) {
    const int32_t sw = SignWidth(), sh = SignHeight();
    if (FrameType() == kFrameGraphic) {
        LinePicture.SetSize(sw, sh);
        if (PlayedFrame->items) DrawGraphicItems(LinePicture.Bitmap32(), *PlayedFrame->items);
        LineBlinkPicture.Assign(LinePicture);
    } else if (FrameType() == kFrameBackground) {
        LinePicture.SetSize(sw, sh);
        LinePicture.Fill(kLedOff);
        if (PlayedFrame->background) PlayedFrame->background->RenderText(LinePicture);
        LineBlinkPicture.Assign(LinePicture);
    } else if (ELineImage* image = LineImage(line)) {
        image->SetHeight(groupHeight);
        image->RenderToJBitmaps(LinePicture, LineBlinkPicture, 0, LineCells(line) - 1);
    }
}

// Each group gets its own clock reset and area, and the areas are stacked downward from the top in
// LineGroups order.
void TSimulatorEngine::PlayLineGroups() {
    AreaTop = 0;
    for (const auto& [line, height] : LineGroups()) {
        if (StopFlag) break;
        if (ELineImage* image = LineImage(line)) image->SetHeight(height);
        AreaHeight = height;
        ResetClock();
        RenderLinePictures(line, height);
        AreaLeft = PlayedFrame->fixedOffset;
        AreaWidth = SignWidth() - AreaLeft;
        AreaRect = TRect{AreaLeft, AreaTop, SignWidth(), AreaTop + AreaHeight};
        PlayLineGroup(line);
        AreaTop += AreaHeight;
    }
}

void TSimulatorEngine::PlayLineGroup(int32_t line) {
    if (StopFlag) return;
    LastLetter = 0;
    CurrentLine = line;
    const uint8_t type = FrameType();
    const int32_t cells = LineCells(line);
    // Lines other than 0 with no cells are skipped, except in background frames.
    if (line != 0 && cells == 0 && type != kFrameBackground) return;
    if (type == kFrameFixed) {
        WaitSeconds(0);
        return;
    }
    std::string codes = workBuffer->FunctionString(line);
    // A line with cells but no codes waits with "w".
    if (cells > 0 && codes.empty()) codes = "w";
    // The back logo's loop is added first: a background frame over a back
    // logo shows its picture once and loops, as on the sign.
    if (line == 0 && HasBackLogo() && codes.find("&a") == std::string::npos) codes += "&a";
    if (type == kFrameBackground && codes.empty()) {
        WaitSeconds(1);
        return;
    }
    // A background frame whose codes begin with the back logo loop calls WaitSeconds(0) first.
    if (type == kFrameBackground && codes.compare(0, 2, "&a") == 0) WaitSeconds(0);
    RunFunctionString(codes);
}

// ParseFunctionCode gives the position after the code, or nothing at the end. An '&' at the code's
// start marks a special effect. A 'T' followed directly by a 't' code runs as one marquee with the
// T's count, and the 't' is consumed: "T3" then a 't' code runs Marquee(3).
void TSimulatorEngine::RunFunctionString(const std::string& codes) {
    size_t pos = 0;
    while (!StopFlag) {
        char letter = 0;
        int count = 1;
        const auto next = ParseFunctionCode(codes, pos, letter, count);
        if (!next) break;
        const bool special = codes[pos] == '&';
        pos = *next;
        if (!special && letter == 'T' && pos < codes.size() && codes[pos] == 't') {
            RunEffect('<', count);
            char skipped = 0;
            int skippedCount = 1;
            const auto after = ParseFunctionCode(codes, pos, skipped, skippedCount);
            if (!after) break;
            pos = *after;
        } else if (special) {
            RunSpecialEffect(letter, count);
        } else {
            RunEffect(letter, count);
        }
    }
}

void TSimulatorEngine::PlayGlobal() {
    AreaTop = 0;
    AreaHeight = SignHeight();
    AreaLeft = PlayedFrame->fixedOffset;
    AreaWidth = SignWidth() - AreaLeft;
    AreaRect = TRect{AreaLeft, AreaTop, SignWidth(), AreaTop + AreaHeight};
    ResetClock();
    RunGlobalFunctions();
}

// Stacks every line group into one picture the size of the area. Narrower lines are centred; wider
// ones are left-aligned, or right-aligned with alignRight. Lines with no cells stay LED-off but
// still take their rows.
void TSimulatorEngine::RenderGlobalPicture(bool alignRight) {
    LinePicture.SetSize(AreaWidth, AreaHeight);
    LineBlinkPicture.SetSize(AreaWidth, AreaHeight);
    LinePicture.Fill(kLedOff);
    LineBlinkPicture.Fill(kLedOff);
    int32_t top = 0;
    for (const auto& [line, height] : LineGroups()) {
        ELineImage* image = LineImage(line);
        if (image && LineCells(line) > 0) {
            image->SetHeight(height);
            JBitmap a, b;
            image->RenderToJBitmaps(a, b, 0, LineCells(line) - 1);
            int32_t x = 0;
            if (a.Width() < AreaWidth)
                x = (AreaWidth - a.Width()) / 2;
            else if (alignRight)
                x = AreaWidth - a.Width();
            CopyOpaque(a, LinePicture, x, top);
            CopyOpaque(b, LineBlinkPicture, x, top);
        }
        top += height;
    }
}

void TSimulatorEngine::RunGlobalFunctions() {
    if (StopFlag) return;
    LastLetter = 0;
    CurrentLine = 0;
    for (int32_t line = std::clamp(ProgramData().SignLines, 1, EWorkBuffer::kMaxLines) - 1; line >= 1; --line)
        if (PlayedFrame->IsSplit(line - 1)) {
            CurrentLine = line;
            break;
        }
    RenderGlobalPicture(false);
    std::string codes = workBuffer->FunctionString(CurrentLine);
    if (HasBackLogo() && codes.find("&a") == std::string::npos) codes += "&a";
    if (codes.empty()) {
        WaitSeconds(1);
        return;
    }
    if (codes == "&a") WaitSeconds(0);
    size_t pos = 0;
    while (!StopFlag) {
        char letter = 0;
        int count = 1;
        const auto next = ParseFunctionCode(codes, pos, letter, count);
        if (!next) break;
        const bool special = codes[pos] == '&';
        pos = *next;
        if (special) {
            RunSpecialEffect(letter, count);
        } else if (letter == 'T') {
            GlobalTravelIn(count);
            RenderGlobalPicture(true);
        } else {
            RunEffect(letter, count);
            if (letter != 'w' && letter != 'p') RenderGlobalPicture(false);
        }
    }
}

// The area and the function strings are saved and restored around the run. Every line gets "T" and
// one digit, so n = 12 becomes "T9".
void TSimulatorEngine::GlobalTravelIn(int32_t n) {
    const TRect rect = AreaRect;
    const int32_t left = AreaLeft, top = AreaTop, width = AreaWidth, height = AreaHeight;
    const auto functions = workBuffer->functions;
    // The speed travels as one digit; higher speeds use the slowest.
    const std::string travel = std::string("T") + static_cast<char>('0' + std::clamp(n, 0, 9));
    for (int32_t line = 0; line < EWorkBuffer::kMaxLines; ++line) workBuffer->SetFunctionString(line, travel);
    PlayLineGroups();
    workBuffer->functions = functions;
    AreaRect = rect;
    AreaLeft = left;
    AreaTop = top;
    AreaWidth = width;
    AreaHeight = height;
}

namespace {

// The animation timer of the simulator: the play loop polls it.
class TPolledTimer : public TAnimTimer {
public:
    void Start(uint32_t intervalMs, std::function<void()> onTick) override {
        interval = intervalMs;
        tick = std::move(onTick);
        running = true;
        due = 0;
    }
    void Stop() override { running = false; }
    // The first poll after Start schedules one interval ahead. A later poll gives at most one tick
    // and schedules from now, so missed ticks are dropped.
    void Poll(uint64_t now) {
        if (!running) return;
        if (due == 0) due = now + interval;
        if (now < due) return;
        due = now + interval;
        if (tick) tick();
    }
    uint32_t interval = 0;
    uint64_t due = 0;
    bool running = false;
    std::function<void()> tick;
};

}  // namespace

void TSimulatorEngine::PlayAnimationFrame() {
    EMessageDocument& d = doc ? *doc : MessageDocument();
    const int32_t top = std::clamp(ProgramData().SignLines, 1, EWorkBuffer::kMaxLines) - 1;
    // The animation is chosen by the colour value of the first cell on the highest line index.
    // Without a cell there, nothing plays.
    const ANIMA* animation = workBuffer->count[top] > 0 ? d.animations.Items(workBuffer->cells[top][0].color) : nullptr;
    if (!animation) return;
    // The animation plays over the picture the sign shows, the text layer
    // laid over the background layer (unlit pixels dark, not in the LED-off
    // colour), into a picture of the sign's size that is shown like every
    // other.
    DrawKeyed(ScreenLayer, BackgroundLayer);
    JBitmap picture;
    picture.Assign(BackgroundLayer);
    // A repeat count of 0 plays nothing and only holds, as on the sign.
    const int32_t passes = animation->repeat;
    // Each pass uses a fresh timer and preview, and the completion callback ends the polling loop.
    for (int32_t pass = 1; pass <= passes && !StopFlag; ++pass) {
        TPolledTimer timer;
        TAnimPreview preview(timer);
        preview.SetScale(1, 1);
        // A failed SetAnimation returns without the closing wait.
        if (preview.SetAnimation(animation) < 0) return;
        bool done = false;
        preview.Play(picture, BackgroundLayer, [&done](bool) { done = true; });
        while (!done && !StopFlag) {
            timer.Poll(Now());
            ++PresentCount;
            if (hooks.present) hooks.present(picture);
            Pump();
        }
        preview.Stop();
        // The last picture stays on the text layer.
        if (pass == passes && done) ScreenLayer.Assign(picture);
    }
    // After the passes, the picture holds for the animation's wait in seconds.
    const uint64_t start = Now();
    while (!StopFlag && static_cast<int64_t>(Now() - start) < int64_t(animation->wait) * 1000) Pump();
}

// ---------------------------------------------------------------- letters

bool TSimulatorEngine::IsExitLetter(char letter) {
    // True for any letter of kExitLetters. The LastLetter value 0, set at the start of each group,
    // is never one.
    return letter != 0 && std::string(kExitLetters).find(letter) != std::string::npos;
}

void TSimulatorEngine::RunEffect(char letter, int32_t n) {
    switch (letter) {
        case '<': Marquee(n); break;
        case 'A':
            // The generator is reseeded from the seconds counter each time, so picks made within
            // the same second choose the same letter.
            random.seed(Seconds());
            RunEffect(kAutoInLetters[random() % 22], n);
            break;
        case 'a':
            random.seed(Seconds());
            RunEffect(kExitLetters[random() % 13], n);
            break;
        case 'B': Blink(n); break;
        case 'C': ZoomIn('C', n); break;
        case 'D': ScrollDown(n); break;
        case 'E': PeelOnLeft(n); break;
        case 'F': FullOpen(n); break;
        case 'H': HalfOpen(n); break;
        case 'I': FrameIn(n); break;
        case 'K': Sparkle(true, n); break;
        case 'L': Leak(n); break;
        case 'N': FallOn(n); break;
        case 'O': PeelOnRight(n); break;
        case 'P': Pitch(n); break;
        case 'Q': PanDown(n); break;
        case 'R': Rotate(false, n); break;
        case 'T': TravelIn(n); break;
        case 'U': ScrollUp(n, true); break;
        case 'V': Rotate(true, n); break;
        case 'W': Weave(n); break;
        case 'X': ZoomIn('X', n); break;
        case 'Y': ZoomIn('Y', n); break;
        case 'Z': ZoomIn('Z', n); break;
        case 'd': ShiftDown(n); break;
        case 'f': FullClose(n); break;
        case 'h': HalfClose(n); break;
        case 'i': FrameOut(n); break;
        case 'k': Sparkle(false, n); break;
        case 'n': FallOff(n); break;
        case 'q': PanUp(n); break;
        case 's': Sink(n); break;
        case 't': TravelOut(n); break;
        case 'u': ShiftUp(n); break;
        case 'x': ZoomOut('x', n); break;
        case 'y': ZoomOut('y', n); break;
        case 'z': ZoomOut('z', n); break;
        case 'e': EraseFrame(); break;
        // 'S' holds for n × 100 ms.
        case 'S': Hold(int64_t(n) * 100); break;
        case 'p':
            // 'p' counts minutes and 'w' seconds. After an exit letter they run as plain clock
            // waits through WaitMs; otherwise they go through WaitSeconds.
            if (IsExitLetter(LastLetter))
                WaitMs(int64_t(n) * 60000);
            else
                WaitSeconds(int64_t(n) * 60);
            break;
        case 'w':
            if (IsExitLetter(LastLetter))
                WaitMs(int64_t(n) * 1000);
            else
                WaitSeconds(n);
            break;
        default: break;
    }
    // Waits do not replace LastLetter, so a later effect and HoldX still see the letter before the
    // waits.
    if (letter != 'p' && letter != 'w') LastLetter = letter;
    if (hooks.effectDone) hooks.effectDone(letter, false, BackgroundLayer);
}

// Codes marked with '&': 'R' runs a rainbow for n seconds. effectDone is told true for these.
void TSimulatorEngine::RunSpecialEffect(char letter, int32_t n) {
    switch (letter) {
        case 'D': FadeIn(n); break;
        case 'F': FillIn(n); break;
        case 'R': Rainbow(int64_t(n) * 1000); break;
        case 'a': AnimationLoop(n); break;
        case 'd': FadeOut(n); break;
        case 'f': FrameFadeOut(n); break;
        default: break;
    }
    if (hooks.effectDone) hooks.effectDone(letter, true, BackgroundLayer);
}
