#include "graphicmaker/tools/mark_tool.h"

#include <algorithm>
#include <exception>

#include "base/report.h"
#include "graphicmaker/bitmap_helpers.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/zol_image.h"

namespace gm {

namespace {

TStampFileReader g_stampFileReader;

// The image file reader: every frame in file order, or none and a message
// naming the file when it is no whole picture file or holds no picture.
bool ReadImageFilePictures(const std::string& path, std::vector<TBitmap32>& pictures) {
    std::string problem;
    try {
        int32_t leftOut = 0;
        for (const TReadPicture& picture : ReadWholePictureFile(path, leftOut)) pictures.push_back(picture.bitmap);
        if (pictures.empty()) problem = "the file holds no pictures";
    } catch (const std::exception& e) {
        pictures.clear();
        problem = e.what();
    }
    if (problem.empty()) return true;
    ReportMessage(NamedFileProblem(path, problem), "ERROR", TReportIcon::Error);
    return false;
}

}  // namespace

void SetStampFileReader(TStampFileReader reader) { g_stampFileReader = std::move(reader); }

void MarkTool::LoadMarkFile(const std::string& path) {
    std::vector<TBitmap32> pictures;
    if (g_stampFileReader)
        g_stampFileReader(path, pictures);
    else
        ReadImageFilePictures(path, pictures);
    SetStampPictures(pictures);
}

void MarkTool::SetStampPictures(const std::vector<TBitmap32>& pictures) {
    StampIndex = 0;
    Stamps.clear();
    StampScale = 100;
    for (const TBitmap32& picture : pictures) {
        if (picture.Empty()) continue;
        auto stamp = std::make_unique<TBitmap32>();
        // A stamp shows the colours its pictures will be saved in. In the
        // two-colour mode (a font's glyphs among them) every pixel but the
        // background (the colour made transparent below) is ink: a green
        // or amber stamp is not saved as background by its nearest colour.
        const int32_t mode = GraphicData().ColorMode;
        if (mode == kModeMono)
            ReduceToInk(picture, *stamp, picture.Pixel(0, picture.Height() - 1));
        else if (mode > kModeNine)
            QuantizeToPalette(picture, *stamp);
        else
            *stamp = picture;
        MakeColorTransparent(*stamp, stamp->Pixel(0, stamp->Height() - 1));
        Stamps.push_back(std::move(stamp));
    }
}

const TBitmap32* MarkTool::CurrentStamp() const {
    if (StampIndex < 0 || StampIndex >= static_cast<int32_t>(Stamps.size())) return nullptr;
    return Stamps[static_cast<size_t>(StampIndex)].get();
}

int32_t MarkTool::ScaledWidth() const {
    const TBitmap32* s = CurrentStamp();
    return s ? s->Width() * StampScale / 100 : 0;
}

int32_t MarkTool::ScaledHeight() const {
    const TBitmap32* s = CurrentStamp();
    return s ? s->Height() * StampScale / 100 : 0;
}

void MarkTool::DrawStamp(int32_t x, int32_t y) {
    const TBitmap32* stamp = CurrentStamp();
    if (!StampVisible || !stamp || !view_) return;
    const int32_t w = ScaledWidth(), h = ScaledHeight();
    if (w <= 0 || h <= 0) return;
    const int32_t left = x - w / 2, top = y - h / 2;
    // Only the part of the stamp that lies on the view.
    const int32_t dy0 = std::max(0, -top), dy1 = std::min(h, view_->Height() - top);
    const int32_t dx0 = std::max(0, -left), dx1 = std::min(w, view_->Width() - left);
    for (int32_t dy = dy0; dy < dy1; ++dy) {
        const int32_t vy = top + dy;
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(dy) * stamp->Height() / h);
        for (int32_t dx = dx0; dx < dx1; ++dx) {
            const int32_t vx = left + dx;
            const uint32_t p = stamp->Pixel(static_cast<int32_t>(static_cast<int64_t>(dx) * stamp->Width() / w), sy);
            if (StampDrawMode == 1 && (p >> 24) == 0) continue;  // transparent
            view_->SetPixel(vx, vy, p | 0xFF000000u);           // the view stays opaque
        }
    }
}

void MarkTool::MouseDown(int32_t x, int32_t y) {
    DrawTool::MouseDown(x, y);
    StampPos = {x, y};
    DrawStamp(x, y);
}

void MarkTool::MouseMove(int32_t x, int32_t y) {
    StampVisible = true;
    StampPos = {x, y};
    if (!MouseIsDown) ShowImage();
    DrawStamp(x, y);
}

void MarkTool::MouseUp(int32_t x, int32_t y) {
    MouseIsDown = false;
    DrawStamp(x, y);
    StoreView();
}

void MarkTool::OptionsChanged() {
    ShowImage();
    DrawStamp(StampPos.X, StampPos.Y);
}

int32_t MarkTool::MaxScale() const {
    const TBitmap32* stamp = CurrentStamp();
    if (!stamp || stamp->Width() <= 0 || stamp->Height() <= 0) return 100;
    // Twice the frame's size: centred on any pixel of the frame the stamp
    // then covers all of it, and a larger one adds nothing. Without a frame
    // the largest frame a document is given stands for it.
    const int32_t frameW = image_ ? image_->Width() : kMaxDefaultWidth;
    const int32_t frameH = image_ ? image_->Height() : kMaxDefaultHeight;
    const int32_t maxW = std::max(stamp->Width(), 2 * frameW);
    const int32_t maxH = std::max(stamp->Height(), 2 * frameH);
    return static_cast<int32_t>(std::min(int64_t{maxW} * 100 / stamp->Width(), int64_t{maxH} * 100 / stamp->Height()));
}

void MarkTool::SetScale(int32_t percent) {
    const TBitmap32* stamp = CurrentStamp();
    if (!stamp || stamp->Width() <= 0) return;
    percent = std::min(percent, MaxScale());
    StampScale = percent;
    int32_t w = stamp->Width() * percent / 100;
    if (w < 4) w = 4;
    StampScale = w * 100 / stamp->Width();
    OptionsChanged();
}

}  // namespace gm
