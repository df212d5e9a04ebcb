// The entry transitions: the area's picture is brought onto the sign one
// step per due tick, starting from what the area shows (the old content)
// and ending with the picture in its place. Each loop pass draws the
// current state into the area of the effect screen and presents it.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

#include "player/foundation/sign_geometry.h"

#include "player/hardware/display_hardware.h"

#include "player/render/frame_player.h"
#include "player/render/pixel_surface.h"

// Brings the area's picture onto the sign through a family of stepped transitions. Each one builds
// a work bitmap or strip sized from the area (two strips for travel) and copies in the area's
// current pixels from effectScreen_ when the old content has to move away. It then loops: place
// the current area picture, call BackLogoStep, copy a window or bands to the screen (or write
// pixels directly), present with ShowScreen(0), and advance only when StepDue(speed) reports a due
// step. The area picture is fetched inside the loops because the bitmap AreaPicture returns can
// change from pass to pass.
void EFramePlayer::NewWorkPicture(JBitmap& b, int32_t w, int32_t h) const {
  // Sizes below 1 become 1, so a zero or negative area still yields a bitmap to draw into; the
  // fill starts every pixel empty.
  b.SetSize(w < 1 ? 1 : w, h < 1 ? 1 : h);
  b.FillRect(TRect(0, 0, b.Width(), b.Height()), kEmptyColour);
}

void EFramePlayer::PlaceInto(JBitmap& b, JBitmap& p, int32_t dy) const {
  if (!p.Surface()) return;
  // The picture is centred when it fits and left-aligned when wider: 60 pixels in a 96-wide area
  // go to x 18. dy lowers it within b, and a bitmap with no surface draws nothing.
  const int32_t x = p.Width() > areaWidth_ ? 0 : (areaWidth_ - p.Width()) / 2;
  p.SetDrawMode(JBitmap::kPlain);
  p.DrawTo(b, x, dy);
}

void EFramePlayer::PlaceAreaPicture(JBitmap& b, PlacedPicture& placed) {
  JBitmap& p = AreaPicture();
  // Redraws only when the area picture is another bitmap or areaPictureVersion_ has moved on since
  // placed recorded it, which saves a draw on most loop passes.
  if (&p == placed.picture && areaPictureVersion_ == placed.version) return;
  PlaceInto(b, p);
  placed.picture = &p;
  placed.version = areaPictureVersion_;
}

void EFramePlayer::CopyOldContent(JBitmap& b, int32_t x, int32_t y) {
  // Copies what the area shows now on effectScreen_ to (x, y) of b, so callers run it before their
  // loop draws into the area.
  effectScreen_.SetDrawMode(JBitmap::kPlain);
  effectScreen_.CopyRectTo(b, TRect(x, y, x + areaWidth_, y + areaHeight_), areaRect_);
}

void EFramePlayer::MakeTravelStrips(JBitmap& a, JBitmap& b, int32_t x0, bool withOld) {
  // Builds two strips, a carrying full_ and b carrying steady_, each with the old content in
  // columns 0 to w and the picture at x0. This lets the travel window follow whichever picture
  // AreaPicture returns.
  const int32_t w = areaWidth_, h = areaHeight_, pw = AreaPicture().Width();
  // The key colour goes only where neither the old content nor the picture
  // is drawn over it below.
  const auto prepare = [&](JBitmap& strip, const JBitmap& picture) {
    strip.SetSize(std::max(2 * w + pw, 1), std::max(h, 1));
    const int32_t width = strip.Width(), height = strip.Height();
    const bool coversRows = effectScreen_.Surface() && areaRect_.left >= 0 && areaRect_.top >= 0 &&
                            areaRect_.bottom <= effectScreen_.Height() && h == height;
    // Columns 0 to w count as covered only when old content is copied in and the area lies wholly
    // inside effectScreen_.
    const int32_t oldEnd = withOld && coversRows && areaRect_.right <= effectScreen_.Width() ? w : 0;
    int32_t from = x0, to = x0;
    // The picture counts as covering its span only when it is at least as tall as the strip; the
    // span is then cut to the strip.
    if (picture.Surface() && picture.Height() >= height) {
      from = std::max(x0, 0);
      to = std::min(x0 + picture.Width(), width);
    }
    const auto fill = [&](int32_t left, int32_t right) {
      if (right > left) strip.FillRect(TRect(left, 0, right, height), kEmptyColour);
    };
    // Example: w 96, picture 60 at x0 114, with old content. The strip is 252 wide, oldEnd is 96
    // and the picture spans 114 to 174, so only 96 to 114 and 174 to 252 are filled.
    if (to <= from || from > oldEnd) {
      fill(oldEnd, std::min(from, width));
      fill(std::max(to, oldEnd), width);
    } else {
      fill(std::max(to, oldEnd), width);
    }
  };
  prepare(a, full_);
  prepare(b, steady_);
  if (withOld) {
    CopyOldContent(a, 0, 0);
    CopyOldContent(b, 0, 0);
  }
  full_.SetDrawMode(JBitmap::kPlain);
  steady_.SetDrawMode(JBitmap::kPlain);
  if (full_.Surface()) full_.DrawTo(a, x0, 0);
  if (steady_.Surface()) steady_.DrawTo(b, x0, 0);
}

void EFramePlayer::ShowTravelWindow(JBitmap& a, JBitmap& b, int32_t v) {
  JBitmap& p = AreaPicture();
  BackLogoStep();
  // The window comes from strip a while AreaPicture is full_, and from strip b otherwise.
  CopyRectToScreen(&p == &full_ ? a : b, areaRect_, TRect(v, 0, v + areaWidth_, areaHeight_));
  ShowScreen(0);
}

void EFramePlayer::TravelIn(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_;
  const int32_t pw = AreaPicture().Width();
  JBitmap a, b;
  // A picture longer than the area starts right after the old content; otherwise it is centred in
  // the second window width, so w 96 with a 60-wide picture gives x0 114.
  MakeTravelStrips(a, b, pw > w ? w : w + (w - pw) / 2, true);
  const int32_t end = pw > w ? pw + w - 1 : 2 * w - 1;
  int32_t v = 0;
  // The window moves right one column per due step. For a picture up to the area's width it stops
  // at v = w, where the picture sits centred 18 in. For a longer picture it stops at v = pw,
  // showing the picture's last w columns (pw 150 shows columns 54 to 150).
  while (v + w <= end) {
    ShowTravelWindow(a, b, v);
    if (StepDue(speed)) ++v;
    if (stop_) break;
  }
  BackLogoStep();
  // The closing copy always comes from strip a, built from full_.
  CopyRectToScreen(a, areaRect_, TRect(v, 0, v + w, h));
  ShowScreen(0);
}

void EFramePlayer::FrameSlide(int32_t speed, bool entering) {
  const int32_t w = areaWidth_, h = areaHeight_;
  const int32_t pw = AreaPicture().Width();
  const int32_t shown = pw < w ? pw : w;
  JBitmap strip;
  // Columns w to w + shown hold the picture's first shown columns, and when entering, the old
  // content follows at w + shown. Entering moves the window left from the old content to placed;
  // leaving moves it from placed to 0, bringing empty columns in. Example: w 96 with a 60-wide
  // picture runs from 156 down to 78, where the picture sits 18 in.
  NewWorkPicture(strip, 2 * w + shown, h);
  if (entering) CopyOldContent(strip, w + shown, 0);
  // The window that shows the picture in its place (left-aligned when long).
  const int32_t placed = pw > w ? w : w - (w - pw) / 2;
  int32_t v = entering ? w + shown : placed;
  const int32_t end = entering ? placed : 0;
  while (true) {
    JBitmap& p = AreaPicture();
    p.SetDrawMode(JBitmap::kPlain);
    // The picture is copied again on each pass, so a change of AreaPicture shows mid-slide.
    p.CopyRectTo(strip, TRect(w, 0, w + shown, p.Height()), TRect(0, 0, shown, p.Height()));
    BackLogoStep();
    CopyRectToScreen(strip, areaRect_, TRect(v, 0, v + w, h));
    ShowScreen(0);
    // The end test comes after presenting, so the final position is shown once before the loop
    // leaves.
    if (v <= end || stop_) break;
    if (StepDue(speed)) --v;
  }
}

void EFramePlayer::ScrollUp(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_;
  const int32_t ph = AreaPicture().Height();
  JBitmap strip;
  // The old content fills rows 0 to h with the picture below it. The window moves down one row per
  // due step until y = ph, so the content rises; with ph equal to h it ends exactly on the
  // picture.
  NewWorkPicture(strip, w, ph + h);
  CopyOldContent(strip, 0, 0);
  int32_t y = 0;
  while (true) {
    PlaceInto(strip, AreaPicture(), h);
    BackLogoStep();
    CopyRectToScreen(strip, areaRect_, TRect(0, y, w, y + h));
    ShowScreen(0);
    if (y >= ph || stop_) break;
    if (StepDue(speed)) ++y;
  }
}

void EFramePlayer::ScrollDown(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_;
  JBitmap strip;
  // The picture takes rows 0 to h and the old content rows h to 2h. The window starts on the old
  // content and moves up to row 0, so the content moves down.
  NewWorkPicture(strip, w, 2 * h);
  CopyOldContent(strip, 0, h);
  int32_t y = h;
  while (true) {
    PlaceInto(strip, AreaPicture());
    BackLogoStep();
    CopyRectToScreen(strip, areaRect_, TRect(0, y, w, y + h));
    ShowScreen(0);
    if (y <= 0 || stop_) break;
    if (StepDue(speed)) --y;
  }
}

void EFramePlayer::Wipe(int32_t speed, int32_t last, const std::function<void(JBitmap&, int32_t)>& drawBands,
                        bool place) {
  JBitmap work;
  NewWorkPicture(work, areaWidth_, areaHeight_);
  int32_t k = 0;
  while (true) {
    if (place) PlaceInto(work, AreaPicture());
    BackLogoStep();
    drawBands(work, k);
    ShowScreen(0);
    if (k >= last || stop_) break;
    if (StepDue(speed)) ++k;
  }
}

void EFramePlayer::FullOpen(int32_t speed) {
  const int32_t h = areaHeight_;
  Wipe(speed, areaWidth_, [&](JBitmap& work, int32_t k) {
    CopyRectToScreen(work, AreaToScreen(TRect(0, 0, k, h)), TRect(0, 0, k, h));
  });
}

void EFramePlayer::HalfOpen(int32_t speed) {
  const int32_t h = areaHeight_, half = areaWidth_ / 2;
  // Two bands open together, from the left edge and from the middle, and last is w - half so odd
  // widths finish. For example, w 97 gives half 48 and last 49, so the left band covers 0 to 49
  // and the right band 48 to 97.
  Wipe(speed, areaWidth_ - half, [&](JBitmap& work, int32_t k) {
    CopyRectToScreen(work, AreaToScreen(TRect(0, 0, k, h)), TRect(0, 0, k, h));
    CopyRectToScreen(work, AreaToScreen(TRect(half, 0, half + k, h)), TRect(half, 0, half + k, h));
  });
}

TRect EFramePlayer::ZoomRect(int32_t s, char corner) const {
  const int32_t w = areaWidth_, h = areaHeight_;
  // s is a percentage of the area: w 96, h 16 and s 50 give a 48 x 8 rectangle. By default it is
  // centred across and sits on the area's bottom; 'X' pins it left, 'Y' pins it right, and 'Z'
  // centres it vertically.
  const int32_t dw = w * s / 100, dh = h * s / 100;
  int32_t left = areaLeft_ + (w - dw) / 2, top = areaTop_ + h - dh;
  if (corner == 'X') left = areaLeft_;
  if (corner == 'Y') left = areaLeft_ + w - dw;
  if (corner == 'Z') top = areaTop_ + (h - dh) / 2;
  return TRect(left, top, left + dw, top + dh);
}

void EFramePlayer::ZoomIn(int32_t speed, char corner) {
  const int32_t w = areaWidth_, h = areaHeight_;
  JBitmap work;
  NewWorkPicture(work, w, h);
  int32_t s = 0;
  PlacedPicture placed;
  while (s < 100) {
    PlaceAreaPicture(work, placed);
    BackLogoStep();
    const TRect dst = ZoomRect(s, corner);
    if (dst.Width() > 0 && dst.Height() > 0) CopyRectToScreen(work, dst, TRect(0, 0, w, h));
    ShowScreen(0);
    if (stop_) break;
    // s grows 5 per due step, and the loop leaves on reaching 100, so 100 itself is not drawn here
    // before Hold(0). The empty rectangle at s 0 is skipped, and each larger rectangle covers the
    // last without erasing.
    if (StepDue(speed)) s += 5;
  }
  Hold(0);
}

void EFramePlayer::Rotate(int32_t speed, bool horizontal) {
  const int32_t w = areaWidth_, h = areaHeight_;
  const int32_t d = horizontal ? 5 : 15;
  const TRect source = horizontal ? TRect(0, 0, w - 1, h) : TRect(0, 0, w, h - 1);
  JBitmap work;
  NewWorkPicture(work, w, h);
  int32_t s = 100, direction = -1, phase = 0;
  bool stepped = false;
  PlacedPicture placed;
  while (true) {
    PlaceAreaPicture(work, placed);
    effectScreen_.FillRect(areaRect_, kEmptyColour);
    BackLogoStep();
    // Nothing is drawn until the first due step, so the area starts empty; each pass erases it
    // first, so only the current width or height shows.
    if (stepped) {
      TRect dst;
      if (horizontal) {
        const int32_t dw = w * s / 100, left = areaLeft_ + (w - dw) / 2;
        dst = TRect(left, areaTop_, left + dw, areaTop_ + h);
      } else {
        const int32_t dh = h * s / 100, top = areaTop_ + (h - dh) / 2;
        dst = TRect(areaLeft_, top, areaLeft_ + w, top + dh);
      }
      if (dst.Width() > 0 && dst.Height() > 0) CopyRectToScreen(work, dst, source);
    }
    ShowScreen(0);
    if (stop_) break;
    if (!StepDue(speed)) continue;
    stepped = true;
    // Horizontally, s falls 100, 95, ..., 0 (phase 1), then rises back with the overshoot to 105
    // clamped to 100 (phase 2). It then falls to 0 again (phase 3), and the next overshoot ends
    // the loop, giving two shrink-and-grow cycles. Vertical steps of 15 reach -5 and 105 and are
    // clamped the same way.
    s += direction * d;
    if (s < 0) {
      s = 0;
      direction = 1;
      ++phase;
    } else if (s > 100) {
      if (phase >= 3) break;
      s = 100;
      direction = -1;
      ++phase;
    }
  }
  Hold(0);
}

std::vector<int32_t> EFramePlayer::SparkleOrder() const {
  // Makes 64 swaps of two random slots over the identity order. srandom reseeds the C library's
  // shared generator with real-time seconds, so runs within one second repeat the order.
  std::vector<int32_t> order(64);
  for (int32_t i = 0; i < 64; ++i) order[static_cast<size_t>(i)] = i;
  srandom(RandomSeed());
  for (int32_t i = 0; i < 64; ++i) {
    const size_t a = static_cast<size_t>(random() % 64), b = static_cast<size_t>(random() % 64);
    if (a != b) std::swap(order[a], order[b]);
  }
  return order;
}

void EFramePlayer::WaitTick() { WaitForFrameCount(ScreenHeight()); }

void EFramePlayer::SparkleOn(int32_t speed) {
  JBitmap work;
  NewWorkPicture(work, areaWidth_, areaHeight_);
  PlaceInto(work, full_);
  Sparkle(speed, &work);
}

void EFramePlayer::Sparkle(int32_t speed, const JBitmap* source) {
  const int32_t w = areaWidth_, h = areaHeight_;
  const std::vector<int32_t> order = SparkleOrder();
  // Draws one cell per due step, 64 in all, and waits a tick instead of presenting while no step
  // is due. Cell c is every area pixel with x % 8 == c / 8 and y % 8 == c % 8, so c 19 starts at x
  // 2, y 3; with no source, the cells are filled empty.
  for (int32_t i = 0; i < 64 && !stop_;) {
    if (!StepDue(speed)) {
      WaitTick();
      continue;
    }
    const int32_t c = order[static_cast<size_t>(i++)];
    BackLogoStep();
    // Blocks reaching past the area are cut at its edges, so the lines of
    // another group keep their pixels.
    for (int32_t x = c / 8; x < w; x += 8)
      for (int32_t y = c % 8; y < h; y += 8)
        effectScreen_.SetPixel(areaLeft_ + x, areaTop_ + y, source ? source->GetPixel(x, y) : kEmptyColour);
    ShowScreen(0);
  }
}

void EFramePlayer::Leak(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_, bands = h / 8;
  // At least one pixel a step, so that narrow areas still reach full width.
  const int32_t u = w / 8 > 0 ? w / 8 : 1;
  JBitmap work;
  NewWorkPicture(work, w, h);
  PlaceInto(work, full_);
  // Phase one walks down the area 8 rows per due step, each band centred and u wider than the one
  // above. When j reaches bands, widening begins with j = -1 and complete set.
  int32_t sy = 0, dy = areaTop_, dw = u, j = 0, dx = areaLeft_ + (w - dw) / 2;
  bool widening = false, complete = false;
  while (true) {
    BackLogoStep();
    CopyRectToScreen(work, TRect(dx, dy, dx + dw, dy + 8), TRect(0, sy, w, sy + 8));
    ShowScreen(0);
    if (stop_) break;
    if (!StepDue(speed)) continue;
    if (!widening) {
      ++j;
      dw += u;
      dy += 8;
      sy += 8;
      if (j >= bands) {
        widening = true;
        j = -1;
        complete = true;
      }
      dx = areaLeft_ + (w - dw) / 2;
      continue;
    }
    // Phase two climbs back up from the bottom band. Each band starts at (bands - j) * u and grows
    // by u per due step until it passes w, where it is cut to w and complete moves the next step
    // one band up. Example: h 16 and w 96 give bands 2 and u 12; the bottom band grows 24, 36,
    // ..., 96, then the top band grows 12 to 96.
    if (complete) {
      complete = false;
      if (++j >= bands) break;
      dw = (bands - j) * u;
      sy -= 8;
      dy -= 8;
    } else {
      dw += u;
    }
    if (dw > w) {
      dw = w;
      dx = areaLeft_;
      complete = true;
    } else {
      dx = areaLeft_ + (w - dw) / 2;
    }
  }
  Hold(0);
}

void EFramePlayer::FallOn(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_;
  const int32_t fall = FallStep();
  JBitmap work;
  NewWorkPicture(work, w, h);
  // Rows s to h - 1 form the settled block, drawn in place, and row is the line in flight, drawn
  // one pixel high at screen y. Starting with row = h draws no falling line until the first
  // settlement.
  int32_t s = h, row = h, y = areaTop_;
  PlacedPicture placed;
  while (true) {
    PlaceAreaPicture(work, placed);
    effectScreen_.FillRect(areaRect_, kEmptyColour);
    BackLogoStep();
    if (row >= 0 && row < h) CopyRectToScreen(work, TRect(areaLeft_, y, areaLeft_ + w, y + 1), TRect(0, row, w, row + 1));
    if (s < h) CopyRectToScreen(work, AreaToScreen(TRect(0, s, w, h)), TRect(0, s, w, h));
    ShowScreen(0);
    if (stop_) break;
    if (!StepDue(speed)) continue;
    if (s < 1) break;
    y += fall;
    // When the falling line reaches the top of the settled block, that line joins the block and
    // the row above it starts again at the area's top. The loop ends on the due step after s
    // reaches 0.
    if (y >= areaTop_ + s) {
      --s;
      row = s - 1;
      y = areaTop_;
    }
  }
}

void EFramePlayer::PeelOn(int32_t speed, bool towardLeft) {
  constexpr uint32_t kFlapColour = 0x00AA00AA;
  const int32_t w = areaWidth_, h = areaHeight_, left = areaLeft_, right = areaLeft_ + w, bottom = areaTop_ + h;
  JBitmap work;
  NewWorkPicture(work, w, h);
  // The corner point climbs diagonally from a bottom corner.
  int32_t x = towardLeft ? right : left, y = bottom;
  // x runs h columns past the far edge so the h-wide flap slides fully off, while y rises one row
  // per due step until the area's top. For w 96 and h 16 toward the left, that is 112 steps.
  const int32_t end = towardLeft ? left - h : right + h;
  PlacedPicture placed;
  while (true) {
    PlaceAreaPicture(work, placed);
    BackLogoStep();
    const TRect part = towardLeft ? TRect(x, y, right, bottom) : TRect(left, y, x, bottom);
    if (part.Width() > 0 && part.Height() > 0)
      CopyRectToScreen(work, part, TRect(part.left - left, part.top - areaTop_, part.right - left, part.bottom - areaTop_));
    if (towardLeft) {
      // The flap is a triangle hanging from row y: row i spans a to b - i, where a and b are x and
      // x + h cut to the area. c stops it at the area's bottom or at the triangle's height.
      const int32_t a = x > left ? x : left, b = x + h < right ? x + h : right;
      const int32_t c = y + b - a < bottom ? y + b - a : bottom;
      for (int32_t i = 0; i < c - y; ++i) effectScreen_.DrawLine(a, y + i, b - i, y + i, kFlapColour);
    } else {
      const int32_t a = x < right ? x : right, b = x - h > left ? x - h : left;
      const int32_t c = y + a - b < bottom ? y + a - b : bottom;
      for (int32_t i = 0; i < c - y; ++i) effectScreen_.DrawLine(a, y + i, b + i, y + i, kFlapColour);
    }
    ShowScreen(0);
    if (x == end || stop_) break;
    if (StepDue(speed)) {
      x += towardLeft ? -1 : 1;
      if (y > areaTop_) --y;
    }
  }
}

std::vector<int32_t> EFramePlayer::ComputePitchStops() {
  // Returns the x positions in the area where the pieces of Pitch start and end. The list starts
  // with the left margin, always ends at w, and columns left of its first stop belong to no piece.
  const int32_t w = areaWidth_;
  const int32_t signWidth = PlayerGeometry().Columns;
  const bool graphic = frame_->Type() == kFrameGraphic;
  // The list grows as the line needs: every cell of a long line of narrow
  // cells gets its stop.
  std::vector<int32_t> stops;
  if (frame_->SubType() != 2) {
    ELineImage& image = *lines_[static_cast<size_t>(codeLine_)];
    const int32_t count = page_.Counts[codeLine_];
    const int32_t width = graphic ? signWidth : image.CellsWidth(0, count - 1);
    stops.push_back(width > w ? 0 : (w - width) / 2);
    // Example: w 96 with cells 10, 12 and 14 wide. The line is 36 wide, the first stop centres it
    // at 30, the cells add 40, 52 and 66, and 96 closes the list, so the right margin from 66 to
    // 96 arrives last.
    for (int32_t i = 0; i < count && stops.back() < w; ++i)
      stops.push_back(std::min(graphic ? signWidth : stops.back() + image.CellWidthAt(i), w));
  } else {
    // The widest line's cells arrive one by one, except over the span of
    // the narrowest line, which arrives as one piece.
    const int32_t rows = PlayerGeometry().Rows;
    int32_t widest = -1, widestLine = -1, narrowest = 0;
    for (int32_t line = rows - 1; line >= 0; --line) {
      // Lines whose previous line has a nonzero LineSplit are left out of the search for the
      // widest and narrowest line.
      if (line != 0 && frame_->LineSplit(line - 1) != 0) continue;
      const int32_t count = page_.Counts[line];
      const int32_t width = count > 0 ? lines_[static_cast<size_t>(line)]->CellsWidth(0, count - 1) : 0;
      if (width > widest) {
        widest = width;
        widestLine = line;
      }
      if (width > 0 && (narrowest == 0 || width < narrowest)) narrowest = width;
    }
    // When the lines are equally wide, only the first stop and w remain, and the whole picture
    // arrives as one piece.
    if (narrowest == widest) narrowest = 0;
    stops.push_back(widest > w ? 0 : (w - widest) / 2);
    if (narrowest != 0) {
      ELineImage& image = *lines_[static_cast<size_t>(widestLine)];
      // Example: w 96, the widest line has cells 20, 20 and 20 from 18, and the narrowest line is
      // 20 wide, so g is 38. Position 38 adds g, 58 falls inside the span and adds nothing, and 78
      // adds 58 then 78, giving 18, 38, 58, 78, 96.
      const int32_t g = (w - narrowest) / 2;
      int32_t position = stops.back();
      for (int32_t i = 0; i < page_.Counts[widestLine] && position < w; ++i) {
        position = std::min(position + image.CellWidthAt(i), w);
        const int32_t previous = stops.back();
        if (position < g || position > g + narrowest) {
          if (previous >= g && previous < g + narrowest) stops.push_back(g + narrowest);
          stops.push_back(position);
        } else if (previous < g) {
          stops.push_back(g);
        }
      }
    }
  }
  if (stops.back() != w) stops.push_back(w);
  return stops;
}

void EFramePlayer::Pitch(int32_t speed) {
  // Background frames get no pitch: the routine returns before drawing anything.
  if (frame_->Type() == kFrameBackground) return;
  const int32_t w = areaWidth_, h = areaHeight_;
  JBitmap sourceFull, sourceSteady, newFull, newSteady, pieceFull, pieceSteady;
  NewWorkPicture(sourceFull, w, h);
  NewWorkPicture(sourceSteady, w, h);
  PlaceInto(sourceFull, full_);
  PlaceInto(sourceSteady, steady_);
  const std::vector<int32_t> stops = ComputePitchStops();
  // New area pictures take the place of the area's own while the pieces
  // arrive in them.
  NewWorkPicture(newFull, w, h);
  NewWorkPicture(newSteady, w, h);
  // The empty new bitmaps now stand in full_ and steady_, so AreaPicture shows only the pieces
  // that have arrived. The original pictures wait in newFull and newSteady until the swaps at the
  // end put them back.
  full_.Swap(newFull);
  steady_.Swap(newSteady);
  pitching_ = true;
  const size_t pieces = stops.size();
  size_t i = 0;
  bool started = false;
  int32_t x = w;
  while (true) {
    JBitmap& p = AreaPicture();
    BackLogoStep();
    CopyRectToScreen(p, areaRect_, TRect(0, 0, w, h));
    ShowScreen(0);
    if (stop_) break;
    if (!StepDue(speed)) continue;
    // The stops end at w, so the last index gives an empty piece whose two due steps only end the
    // loop.
    const int32_t from = stops[i], to = i + 1 < pieces ? stops[i + 1] : w;
    if (!started) {
      // The piece is cut from the picture and waits at the right edge.
      started = true;
      x = w;
      if (to > from) {
        NewWorkPicture(pieceFull, to - from, h);
        NewWorkPicture(pieceSteady, to - from, h);
        sourceFull.CopyRectTo(pieceFull, TRect(0, 0, to - from, h), TRect(from, 0, to, h));
        sourceSteady.CopyRectTo(pieceSteady, TRect(0, 0, to - from, h), TRect(from, 0, to, h));
      }
    } else if (x == from) {
      started = false;
      if (++i >= pieces) break;
      continue;
    } else {
      // A piece [30, 40) starts at x 96 and moves to 92, 88, ..., 32, then max(30, 28) = 30, where
      // the next due step moves on to the next piece.
      x = std::max(from, x - 4);
    }
    // Clearing from x to the right wipes the piece's previous place; pieces already in place lie
    // left of from, so they stay.
    full_.FillRect(TRect(x, 0, w, h), kEmptyColour);
    steady_.FillRect(TRect(x, 0, w, h), kEmptyColour);
    if (to > from) {
      pieceFull.DrawTo(full_, x, 0);
      pieceSteady.DrawTo(steady_, x, 0);
    }
  }
  BackLogoStep();
  CopyRectToScreen(full_, areaRect_, TRect(0, 0, w, h));
  ShowScreen(0);
  pitching_ = false;
  full_.Swap(newFull);
  steady_.Swap(newSteady);
}

const uint32_t* ColourTable256() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i)
      t[i] = ((i >> 5) & 7) * 255 / 7 << 16 | ((i >> 2) & 7) * 255 / 7 << 8 | (i & 3) * 0x55;
    return t;
  }();
  return table.data();
}

void EFramePlayer::Weave(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_;
  // The pattern's two colours by the message's colour mode; the other two
  // cells of the checkerboard are empty.
  const uint32_t* table = ColourTable256();
  // Entries of the 3-3-2 table from ColourTable256; the listed colour modes replace one or both
  // set colours, and any other mode keeps these.
  uint32_t colours[4] = {table[14], kEmptyColour, kEmptyColour, table[12]};
  switch (MessageState().ColourMode) {
    case 2: colours[0] = table[12]; break;
    case 9:
      colours[0] = table[7];
      colours[3] = table[5];
      break;
    case 250:
    case 251:
      colours[0] = table[240];
      colours[3] = table[128];
      break;
    default: break;
  }
  JBitmap work;
  NewWorkPicture(work, w, h);
  PlaceInto(work, full_);
  // 32 due steps: s 0 to 15 paint the pattern at column s of every band of 16, and s 16 to 31
  // restore the picture at column 31 - s, so s 16 gives column 15 and s 31 gives column 0.
  for (int32_t s = 0; s < 32 && !stop_;) {
    BackLogoStep();
    if (!StepDue(speed)) {
      WaitTick();
      continue;
    }
    // The pattern is woven in column by column from the left of each band
    // of 16, then the picture replaces it from the right; the columns stay
    // within the area.
    const int32_t column = s < 16 ? s : 31 - s;
    // Row by row: the same pixels as column by column, in memory order.
    for (int32_t y = 0; y < h; ++y) {
      const int32_t sy = areaTop_ + y;
      if (sy < 0 || sy >= effectScreen_.Height()) continue;
      const int32_t row = y % 16;
      // Odd rows take colours[0] on even columns and colours[1] on odd ones, and even rows take
      // colours[2] and colours[3], so the two set colours alternate diagonally with empty pixels;
      // y % 16 % 2 equals y % 2.
      const uint32_t pattern = row % 2 == 1 ? colours[column % 2] : colours[2 + column % 2];
      uint32_t* line = effectScreen_.ScanLine(sy);
      for (int32_t x = column; x < w; x += 16) {
        const int32_t sx = areaLeft_ + x;
        if (sx >= 0 && sx < effectScreen_.Width()) line[sx] = s < 16 ? pattern : work.GetPixel(x, y);
      }
    }
    ShowScreen(0);
    ++s;
  }
}
