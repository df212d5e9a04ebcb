#include "model/anim_preview.h"
#include "base/report.h"

#include <algorithm>
#include <cstdlib>

#include "model/file_source.h"
#include "model/logo_file.h"
#include "model/palettes.h"
#include "model/program_data.h"

namespace {

// Points the model's file reads at a container for the life of the object.
class TFileSourceSwap {
public:
    explicit TFileSourceSwap(TFileSource* source) : old_(&CurrentFileSource()) { SetFileSource(source); }
    ~TFileSourceSwap() { SetFileSource(old_); }

private:
    TFileSource* old_;
};

// Copies the frame's pixels into the work picture at (x, y), leaving out
// pixels of the step's transparent colour; parts outside are cut.
void Composite(const TAnimStepPlayer& p, const JBitmap& frame, JBitmap& work) {
    const uint32_t key = Color32(p.transparentColour) & 0xFFFFFF;
    for (int32_t fy = 0; fy < frame.Height(); ++fy) {
        const int32_t wy = p.y + fy;
        if (wy < 0) continue;
        if (wy >= work.Height()) break;
        const uint32_t* src = frame.ScanLine(fy);
        uint32_t* dst = work.ScanLine(wy);
        for (int32_t fx = 0; fx < frame.Width(); ++fx) {
            const int32_t wx = p.x + fx;
            if (wx < 0) continue;
            if (wx >= work.Width()) break;
            if (p.hasTransparent && (src[fx] & 0xFFFFFF) == key) continue;
            dst[wx] = src[fx] | 0xFF000000u;
        }
    }
}

// A step of 0 goes to its end at the first move, as on the sign, so that
// every animation ends.
int32_t MoveTowards(int32_t pos, int32_t step, int32_t end) {
    pos += step;
    if (step == 0 || (step > 0 && pos > end) || (step < 0 && pos < end)) pos = end;
    return pos;
}

}  // namespace

TAnimPreview::~TAnimPreview() {
    if (playing_) timer_.Stop();
}

ANIMA* TAnimPreview::LoadAnimationFile(const std::string& path) {
    std::string error;
    if (!ReadAnimationFile(path, ownAnima_, ownContainer_, error)) {
        if (!error.empty()) ReportMessage(error, "ERROR", TReportIcon::Error);
        return nullptr;
    }
    return &ownAnima_;
}

int TAnimPreview::SetAnimation(const ANIMA* animation) {
    players_.clear();
    current_ = nullptr;
    if (!animation) return -1;
    externalTag_ = animation->tag;
    if (animation->tag == kAnimaExternalTag) {
        const std::string name = animation->fileName;
        if (!LoadAnimationFile(name)) return -1;
        current_ = &ownAnima_;
        TFileSourceSwap swap(&ownContainer_);
        BuildPlayers();
    } else {
        current_ = animation;
        BuildPlayers();
    }
    return 0;
}

void TAnimPreview::BuildPlayers() {
    const int32_t H = ProgramData().SignHeight();
    for (const auto& step : current_->steps) {
        TAnimStepPlayer p;
        p.transparent = step->transparent;
        if (step->transparent != 0xFFFF) {
            const TPalette* table = GetPaletteForFile(step->path);
            if (table && step->transparent < table->size()) {
                p.hasTransparent = true;
                p.transparentColour = (*table)[step->transparent];
            }
        }
        std::vector<TBitmap> pictures;
        {
            ELogoFile file(step->path);
            // The picture table has 255 entries; a longer run cannot be shown.
            const int32_t last = std::min<int32_t>(step->lastPicture, step->firstPicture + kPictureTableSize - 1);
            for (int32_t n = step->firstPicture; n <= last; ++n) {
                const int32_t entry = file.UsePictureByNumber(n - 1);
                if (entry >= 0) pictures.push_back(*file.GetPictureBitmap(entry));
            }
        }
        int32_t w = 0, h = 0;
        for (const TBitmap& b : pictures) {
            w = std::max(w, b.Width());
            h = std::max(h, b.Height());
        }
        for (const TBitmap& b : pictures) {
            JBitmap frame;
            frame.SetSize(w, h);
            frame.Fill(b.Width() < w || b.Height() < h ? 0xFFFFFF : 0x000000);
            JBitmap picture;
            picture.AssignGraphic(b);
            picture.keyMode = 2;  // drawn as it is
            picture.DrawTo(frame, 0, 0);
            p.frames.push_back(std::move(frame));
        }
        p.playedThrough = p.frames.empty();
        p.x = step->startX;
        p.endX = step->endX;
        p.y = H - step->startY - h;
        p.endY = H - step->endY - h;
        p.hStep = std::abs(step->hStep) * (p.endX < p.x ? -1 : 1);
        p.vStep = std::abs(step->vStep) * (p.endY < p.y ? -1 : 1);
        players_.push_back(std::move(p));
    }
}

void TAnimPreview::DrawPlayers() {
    work_.Assign(background_);
    // A step has played through when it comes back to its first picture.
    for (TAnimStepPlayer& p : players_) {
        if (p.frames.empty()) continue;
        if (p.frameIndex >= p.frames.size()) {
            p.frameIndex = 0;
            p.playedThrough = true;
        }
        Composite(p, p.frames[p.frameIndex], work_);
        ++p.frameIndex;
    }
}

void TAnimPreview::Present() {
    if (!target_ || !current_) return;
    const TProgramData& pd = ProgramData();
    const int32_t sx = std::max(1, scaleX_ > 0 ? scaleX_ : pd.PixelScaleX);
    const int32_t sy = std::max(1, scaleY_ > 0 ? scaleY_ : pd.PixelScaleY);
    // The viewport is in sign pixels, whatever the size of the background
    // (the window hands over one of its own, scaled size).
    const int32_t H = pd.SignHeight();
    const ANIMA& a = *current_;
    const int32_t left = std::min(a.viewX1, a.viewX2), right = std::max(a.viewX1, a.viewX2) + 1;
    const int32_t top = std::min(H - a.viewY1 - 1, H - a.viewY2 - 1);
    const int32_t bottom = std::max(H - a.viewY1 - 1, H - a.viewY2 - 1) + 1;
    const TRect whole{0, 0, background_.Width(), background_.Height()};
    background_.CopyRectTo(*target_, whole, whole);
    work_.CopyRectTo(*target_, TRect{left * sx, top * sy, right * sx, bottom * sy}, TRect{left, top, right, bottom});
}

void TAnimPreview::Play(JBitmap& target, const JBitmap& background, std::function<void(bool)> onDone) {
    if (playing_) timer_.Stop();
    target_ = &target;
    background_.Assign(background);
    background_.keyMode = 2;
    onDone_ = std::move(onDone);
    if (!current_) {
        Finish(false);
        return;
    }
    playing_ = true;
    DrawPlayers();
    work_.keyMode = 2;
    Present();
    timer_.Start(Interval(current_->speed), [this] { Tick(); });
}

void TAnimPreview::Tick() {
    if (!playing_) return;
    for (TAnimStepPlayer& p : players_) {
        p.x = MoveTowards(p.x, p.hStep, p.endX);
        p.y = MoveTowards(p.y, p.vStep, p.endY);
    }
    DrawPlayers();
    // The move that finds every step at its end, having shown each of its
    // pictures, ends the play without being shown, as on the sign.
    const bool finished =
        std::all_of(players_.begin(), players_.end(), [](const TAnimStepPlayer& p) { return p.AtEnd() && p.playedThrough; });
    if (finished) {
        Finish(true);
        return;
    }
    Present();
}

void TAnimPreview::Stop() {
    if (playing_) Finish(false);
}

void TAnimPreview::Finish(bool finished) {
    if (playing_) timer_.Stop();
    playing_ = false;
    auto done = std::move(onDone_);
    onDone_ = nullptr;
    if (done) done(finished);
}
