// The '&' codes: fades of the area and of the whole sign, the fill-in of a
// white shape, the rainbow colours and the background-logo loop. They do
// not change the area's last effect.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "player/render/font.h"
#include "player/render/frame_player.h"
#include "player/render/pixel_surface.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

// The level change per due step of a fade of duration class n: 256 /
// (n x 60), 0 counted as 1; at least 1, so that long fades still end.
int32_t FadeStep(int32_t n) {
  const int64_t ticks = static_cast<int64_t>(n <= 0 ? 1 : n) * 60;
  const int64_t step = 256 / ticks;
  return step < 1 ? 1 : static_cast<int32_t>(step);
}

}  // namespace

TRect EFramePlayer::WorkArea() const {
  // As large as a working picture of the area (at least one pixel).
  return TRect(areaLeft_, areaTop_, areaLeft_ + std::max(areaWidth_, 1), areaTop_ + std::max(areaHeight_, 1));
}

void EFramePlayer::DimToScreen(const JBitmap& p, int32_t x, int32_t y, int32_t level, TRect clip) {
  clip = TRect(std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, effectScreen_.Width()),
               std::min(clip.bottom, effectScreen_.Height()));
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  // What p does not cover takes the key colour; p's pixels are written
  // once, dimmed (its empty ones as they are).
  const TRect in(std::max(x, clip.left), std::max(y, clip.top), std::min(x + p.Width(), clip.right),
                 std::min(y + p.Height(), clip.bottom));
  FillAround(clip, p.Surface() ? in : TRect());
  if (p.Surface() && in.right > in.left && in.bottom > in.top) p.CopyDimmed(effectScreen_, x, y, level, clip);
}

void EFramePlayer::FillAround(const TRect& outer, const TRect& inner) {
  auto fill = [this](int32_t l, int32_t t, int32_t r, int32_t b) {
    if (r > l && b > t) effectScreen_.FillRect(TRect(l, t, r, b), kEmptyColour);
  };
  const TRect in(std::max(inner.left, outer.left), std::max(inner.top, outer.top), std::min(inner.right, outer.right),
                 std::min(inner.bottom, outer.bottom));
  if (in.right <= in.left || in.bottom <= in.top) {
    fill(outer.left, outer.top, outer.right, outer.bottom);
    return;
  }
  fill(outer.left, outer.top, outer.right, in.top);
  fill(outer.left, in.bottom, outer.right, outer.bottom);
  fill(outer.left, in.top, in.left, in.bottom);
  fill(in.right, in.top, outer.right, in.bottom);
}

void EFramePlayer::RunExtendedEffect(uint8_t letter, int32_t count) {
  if (!frame_) return;
  switch (letter) {
    case 'D': FadeIn(count); break;
    case 'd': FadeOut(count); break;
    case 'f': FrameFadeOut(count); break;
    case 'F': FillIn(count); break;
    case 'R': {
      const int64_t ms = static_cast<int64_t>(count < 0 ? 0 : count) * 1000;
      Rainbow(ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms));
      break;
    }
    case 'a': BackLogoLoop(count); break;
    default: break;
  }
}

void EFramePlayer::FadeIn(int32_t n) {
  const int32_t step = FadeStep(n);
  for (int32_t v = 0; v <= 255;) {
    JBitmap& p = AreaPicture();
    BackLogoStep();
    DimToScreen(p, areaLeft_ + (p.Width() > areaWidth_ ? 0 : (areaWidth_ - p.Width()) / 2), areaTop_, v,
                WorkArea());
    ShowScreen(0);
    if (stop_) break;
    if (StepDue(1)) v += step;
  }
  Hold(0);
}

void EFramePlayer::FadeOut(int32_t n) {
  const int32_t step = FadeStep(n);
  JBitmap snapshot;
  NewWorkPicture(snapshot, areaWidth_, areaHeight_);
  CopyOldContent(snapshot, 0, 0);
  for (int32_t v = 256; v >= 0;) {
    BackLogoStep();
    DimToScreen(snapshot, areaLeft_, areaTop_, v, WorkArea());
    ShowScreen(0);
    if (stop_) break;
    if (StepDue(1)) v -= step;
  }
  ShowEmptied(0);
}

void EFramePlayer::FrameFadeOut(int32_t n) {
  const int32_t step = FadeStep(n);
  const int32_t w = effectScreen_.Width(), h = effectScreen_.Height();
  JBitmap snapshot;
  // The background layer as the last background step left it: the
  // background screen itself also holds the areas' composed text.
  if (backPictureIndex_ == -1 || !CopyBackgroundLayer(snapshot)) snapshot.Assign(BackgroundScreen());
  for (int32_t v = 256; v >= 0;) {
    // Dimmed straight into the effect screen, which it covers whole.
    DimToScreen(snapshot, 0, 0, v, TRect(0, 0, w, h));
    ShowScreen(0);
    if (stop_) break;
    if (StepDue(1)) v -= step;
  }
  MaterializeLayer();
  backgroundScreen_.Fill(kClearColour);
  ShowScreen(0);
}

std::vector<std::pair<ETextCell*, ETextCell>> EFramePlayer::WhitenCells() {
  std::vector<std::pair<ETextCell*, ETextCell>> saved;
  const bool whole = frame_->SubType() == 2;
  for (int32_t line = 0; line < EWorkBuffer::kLines; ++line) {
    if (!whole && line != codeLine_) continue;
    for (int32_t i = 0; i < page_.Counts[line] && i < EWorkBuffer::kCellsPerLine; ++i) {
      ETextCell& cell = page_.Cells[line][i];
      saved.emplace_back(&cell, cell);
      cell.Style = static_cast<uint8_t>(cell.Style & ~kStyleRainbow);
      cell.ForeColour |= kWhite;
    }
  }
  return saved;
}

void EFramePlayer::RenderWhitePictures(JBitmap& all, JBitmap& still) {
  if (frame_->Type() == kFrameBackground) {
    // The picture's drawn pixels become white; its empty ones stay empty.
    all.Assign(full_);
    for (int32_t y = 0; y < all.Height(); ++y)
      for (int32_t x = 0; x < all.Width(); ++x) {
        const uint32_t v = all.GetPixel(x, y);
        if (v != 0 && v != kEmptyColour) all.SetPixel(x, y, kWhite);
      }
    still.Assign(all);
    return;
  }
  const ELineImage::Pictures white = RenderWhiteText(all, still);
  if (white.all != &all) {
    all.Assign(*white.all);
    still.Assign(*white.steady);
  }
}

ELineImage::Pictures EFramePlayer::RenderWhiteText(JBitmap& all, JBitmap& still) {
  // The cells are made white only for this rendering and then put back, so
  // that later renderings of the area (flash phases, tokens) keep their
  // colours.
  const auto saved = WhitenCells();
  ELineImage::Pictures white{&all, &still, 0};
  if (frame_->SubType() == 2) {
    full_.Swap(all);
    steady_.Swap(still);
    ComposeWholeFrame(false);
    full_.Swap(all);
    steady_.Swap(still);
  } else {
    white = lines_[static_cast<size_t>(codeLine_)]->RenderPictures(all, still, 0, page_.Counts[codeLine_] - 1);
  }
  for (const auto& s : saved) *s.first = s.second;
  return white;
}

void EFramePlayer::FillIn(int32_t speed) {
  JBitmap whiteFull, whiteSteady, work;
  RenderWhitePictures(whiteFull, whiteSteady);
  NewWorkPicture(work, full_.Width(), full_.Height());
  const int32_t x = HoldX(full_);
  const int32_t m = std::min(areaWidth_, work.Width()), h = work.Height();
  effectScreen_.FillRect(areaRect_, kEmptyColour);
  for (int32_t c = 0; c <= m;) {
    JBitmap& p = AreaPicture();
    JBitmap& white = &p == &full_ ? whiteFull : whiteSteady;
    if (white.Surface()) {
      white.SetDrawMode(JBitmap::kPlain);
      white.DrawTo(work, 0, 0);
    } else {
      work.Fill(kEmptyColour);
    }
    p.SetDrawMode(JBitmap::kPlain);
    p.CopyRectTo(work, TRect(0, 0, c, h), TRect(0, 0, c, h));
    BackLogoStep();
    DrawToScreen(work, x, areaTop_);
    ShowScreen(0);
    if (stop_) break;
    if (StepDue(speed)) ++c;
  }
  BackLogoStep();
  DrawToScreen(full_, x, areaTop_);
  ShowScreen(0);
}

namespace {

// The rainbow colour of each column: the same in every row.
std::vector<uint32_t> RainbowColumns(int32_t width, int32_t phase) {
  std::vector<uint32_t> columns(static_cast<size_t>(std::max(width, 0)));
  for (int32_t x = 0; x < width; ++x) columns[static_cast<size_t>(x)] = RainbowColour(x + phase, 8);
  return columns;
}

// src into dst (of the same size) with the pixels `recolour` picks
// replaced by their column's rainbow colour, in one pass.
template <typename Pick>
void RainbowCopy(const JBitmap& src, JBitmap& dst, int32_t phase, Pick recolour) {
  const std::vector<uint32_t> columns = RainbowColumns(src.Width(), phase);
  const uint32_t* c = columns.data();
  const int32_t w = src.Width();
  // Four pixels at a time (GCC vector extensions), the rest one by one.
  typedef uint32_t Quad __attribute__((vector_size(16)));
  for (int32_t y = 0; y < src.Height(); ++y) {
    const uint32_t* in = src.ScanLine(y);
    uint32_t* out = dst.ScanLine(y);
    int32_t x = 0;
    for (; x + 4 <= w; x += 4) {
      Quad v, colours;
      std::memcpy(&v, in + x, 16);
      std::memcpy(&colours, c + x, 16);
      const Quad pick = reinterpret_cast<Quad>(recolour(v));
      const Quad result = (colours & pick) | (v & ~pick);
      std::memcpy(out + x, &result, 16);
    }
    for (; x < w; ++x) out[x] = recolour(in[x]) ? c[x] : in[x];
  }
}

}  // namespace

void EFramePlayer::RainbowOverNonKey(const JBitmap& src, JBitmap& dst, int32_t phase) {
  RainbowCopy(src, dst, phase, [](auto v) { return v != kEmptyColour; });
}

void EFramePlayer::RainbowOverColour(const JBitmap& src, JBitmap& dst, uint32_t colour, int32_t phase) {
  RainbowCopy(src, dst, phase, [colour](auto v) { return v == colour; });
}

void EFramePlayer::MakeRainbowPicture(const JBitmap& source, JBitmap& r) {
  if (!source.Surface()) {
    r.SetSize(0, 0);
    return;
  }
  if (r.Width() != source.Width() || r.Height() != source.Height()) r.SetSize(source.Width(), source.Height());
  r.SetDrawMode(source.DrawMode());
  if (frame_->Type() == kFrameBackground)
    RainbowOverNonKey(source, r, rainbowPhase_);
  else
    RainbowOverColour(source, r, kWhite, rainbowPhase_);
}

void EFramePlayer::Rainbow(int32_t ms) {
  // A text area's cells are drawn white and coloured from that; the area's
  // own pictures stay as they are.
  JBitmap whiteAll, whiteSteady, r;
  const JBitmap* source = &full_;
  if (frame_->Type() == kFrameText) source = RenderWhiteText(whiteAll, whiteSteady).all;
  const int32_t x = HoldX(*source);
  effectScreen_.FillRect(areaRect_, kEmptyColour);
  UpdateElapsed();
  const uint32_t start = elapsed_;
  MakeRainbowPicture(*source, r);
  // Nothing else draws into the effect screen meanwhile: the picture is
  // drawn there again only when its colours moved.
  bool drawn = false;
  while (!stop_) {
    BackLogoStep();
    if (!drawn) DrawToScreen(r, x, areaTop_);
    drawn = true;
    ShowScreen(0);
    UpdateElapsed();
    if (static_cast<int64_t>(elapsed_ - start) > ms) break;
    // The colours move one column every fourth display tick.
    if (StepDue(6)) {
      ++rainbowPhase_;
      MakeRainbowPicture(*source, r);
      drawn = false;
    }
  }
  ShowScreen(0);
}

void EFramePlayer::BackLogoLoop(int32_t n) {
  // Only the area of page line 0 or a whole-frame area waits for the logo.
  if (codeLine_ != 0 && frame_->SubType() != 2) return;
  const uint32_t cycles = static_cast<uint32_t>(n < 0 ? 0 : n);
  if (backLoops_ >= cycles) {
    backLoops_ -= cycles;
    return;
  }
  const int32_t count = frame_->BackLogoFrameCount();
  // Without pictures there is no cycle to wait for.
  if (count <= 0) {
    backPictureIndex_ = 0;
    backLoops_ = 0;
    return;
  }
  const uint32_t done = backLoops_;
  uint32_t c = 0;
  bool armed = true;
  while (!stop_) {
    if (backPictureIndex_ == 0) armed = true;
    BackLogoStep();
    ShowScreen(0);
    UpdateElapsed();
    if (armed && backPictureIndex_ >= count - 1) {
      ++c;
      armed = false;
    }
    if (c >= cycles - done || stop_) break;
  }
  // The last picture stays for its full interval.
  while (!stop_) {
    BackLogoStep();
    ShowScreen(0);
    UpdateElapsed();
    if (BackLogoStepDue(frame_->BackLogoSpeed())) break;
  }
  backPictureIndex_ = 0;
  backLoops_ = 0;
}
