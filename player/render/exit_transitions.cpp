// The exit transitions: the area's picture leaves the sign one step per due
// tick; each ends with the area emptied (key colour, so only the background
// layer shows there) and presented.
#include "player/render/frame_player.h"
#include "player/render/pixel_surface.h"

void EFramePlayer::TravelOut(int32_t speed) {
  const int32_t w = areaWidth_;
  const int32_t pw = AreaPicture().Width();
  JBitmap a, b;
  MakeTravelStrips(a, b, w, false);
  // Where the entry left it: right-aligned when long, else one pixel left
  // of the centred place.
  int32_t v = pw > w ? pw : w - (w - pw) / 2 + 1;
  while (v <= pw + w) {
    ShowTravelWindow(a, b, v);
    if (stop_) break;
    if (StepDue(speed)) ++v;
  }
  ShowEmptied(0);
}

void EFramePlayer::FrameOut(int32_t speed) {
  FrameSlide(speed, false);
  ShowEmptied(0);
}

void EFramePlayer::Shift(int32_t speed, bool up) {
  const int32_t w = areaWidth_, h = areaHeight_;
  JBitmap strip;
  NewWorkPicture(strip, w, 2 * h);
  CopyOldContent(strip, 0, up ? 0 : h);
  int32_t y = up ? 0 : h;
  const int32_t end = up ? h : 0;
  while (true) {
    BackLogoStep();
    CopyRectToScreen(strip, areaRect_, TRect(0, y, w, y + h));
    ShowScreen(0);
    if (y == end || stop_) break;
    if (StepDue(speed)) y += up ? 1 : -1;
  }
  ShowEmptied(0);
}

void EFramePlayer::FullClose(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_;
  Wipe(
      speed, w,
      [&](JBitmap& work, int32_t k) {
        CopyRectToScreen(work, AreaToScreen(TRect(w - k, 0, w, h)), TRect(w - k, 0, w, h));
      },
      false);
  ShowEmptied(0);
}

void EFramePlayer::HalfClose(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_, half = areaWidth_ / 2;
  Wipe(
      speed, half,
      [&](JBitmap& work, int32_t k) {
        CopyRectToScreen(work, AreaToScreen(TRect(half - k, 0, half, h)), TRect(half - k, 0, half, h));
        CopyRectToScreen(work, AreaToScreen(TRect(w - k, 0, w, h)), TRect(w - k, 0, w, h));
      },
      false);
  ShowEmptied(0);
}

void EFramePlayer::ZoomOut(int32_t speed, char corner) {
  const int32_t w = areaWidth_, h = areaHeight_;
  JBitmap work;
  NewWorkPicture(work, w, h);
  PlaceInto(work, AreaPicture());
  int32_t s = 100;
  while (!stop_) {
    const TRect dst = ZoomRect(s, corner);
    if (dst.Width() == 0 && dst.Height() == 0) break;
    // The picture is copied over the whole of dst: only the rest of the
    // area is cleared.
    const bool drawn = dst.Width() > 0 && dst.Height() > 0 && work.Surface();
    FillAround(areaRect_, drawn ? dst : TRect());
    BackLogoStep();
    if (drawn) CopyRectToScreen(work, dst, TRect(0, 0, w, h));
    ShowScreen(0);
    if (StepDue(speed)) s = s > 5 ? s - 5 : 0;
  }
  ShowEmptied(0);
}

void EFramePlayer::SparkleOff(int32_t speed) {
  Sparkle(speed, nullptr);
  ShowEmptied(0);
}

void EFramePlayer::FallOff(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_;
  const int32_t fall = FallStep();
  JBitmap work;
  NewWorkPicture(work, w, h);
  CopyOldContent(work, 0, 0);
  int32_t b = h, row = h, y = areaTop_ + h;
  while (b >= 0) {
    effectScreen_.FillRect(areaRect_, kEmptyColour);
    BackLogoStep();
    if (b > 0) CopyRectToScreen(work, AreaToScreen(TRect(0, 0, w, b)), TRect(0, 0, w, b));
    if (row >= 0 && row < h && y < areaTop_ + h)
      CopyRectToScreen(work, TRect(areaLeft_, y, areaLeft_ + w, y + 1), TRect(0, row, w, row + 1));
    ShowScreen(0);
    if (stop_) break;
    if (!StepDue(speed)) continue;
    y += fall;
    if (y >= areaTop_ + h) {
      row = b - 1;
      y = areaTop_ + b - 1;
      --b;
    }
  }
  ShowEmptied(0);
}

void EFramePlayer::Sink(int32_t speed) {
  const int32_t w = areaWidth_, h = areaHeight_, q = h / 4, bottom = areaTop_ + h;
  // At least one pixel a step, so that narrow areas still narrow.
  const int32_t u = w / 8 > 0 ? w / 8 : 1;
  JBitmap snapshot;
  const auto takeSnapshot = [&] {
    effectScreen_.SetDrawMode(JBitmap::kPlain);
    effectScreen_.DrawTo(snapshot, 0, 0);
  };
  NewWorkPicture(snapshot, effectScreen_.Width(), effectScreen_.Height());
  takeSnapshot();
  TRect src(areaLeft_, bottom - q, areaLeft_ + w, bottom), dst = src;
  int32_t width = w, least = u, j = 0;
  bool sinking = false, complete = false;
  const auto moveBand = [&](int32_t dy) {
    src = TRect(src.left, src.top + dy, src.right, src.bottom + dy);
    dst.top += dy;
    dst.bottom += dy;
  };
  while (true) {
    effectScreen_.FillRect(src, kEmptyColour);
    BackLogoStep();
    if (dst.Width() > 0 && dst.Height() > 0) {
      snapshot.SetDrawMode(JBitmap::kPlain);
      snapshot.CopyRectTo(effectScreen_, dst, src);
    }
    ShowScreen(0);
    if (stop_) break;
    if (!StepDue(speed)) continue;
    const bool wasSinking = sinking;
    if (!sinking) {
      // The quarters, from the bottom up, narrow to u, 2u, 3u and 4u.
      if (complete) {
        complete = false;
        if (++j > 3) {
          sinking = true;
          j = 0;
        } else {
          least = (j + 1) * u;
          width = w;
          moveBand(-q);
        }
      } else {
        width -= u;
      }
      if (width <= least) {
        width = least;
        complete = true;
      }
    } else {
      // From the top down every quarter narrows to u while the middle
      // column sinks a quarter per step.
      if (complete) {
        complete = false;
        if (++j > 3) break;
        width = u * (4 - j);
        moveBand(q);
      } else {
        width -= u;
      }
      if (width <= u) {
        width = u;
        complete = true;
      }
    }
    dst.left = areaLeft_ + (w - width) / 2;
    dst.right = dst.left + width;
    if (wasSinking && dst.top < bottom) {
      const int32_t cx = areaLeft_ + (w - u) / 2, t = dst.top;
      JBitmap column;
      NewWorkPicture(column, u, bottom - t);
      effectScreen_.SetDrawMode(JBitmap::kPlain);
      effectScreen_.CopyRectTo(column, TRect(0, 0, u, column.Height()), TRect(cx, t - q, cx + u, bottom - q));
      column.SetDrawMode(JBitmap::kPlain);
      column.CopyRectTo(effectScreen_, TRect(cx, t, cx + u, bottom), TRect(0, 0, u, column.Height()));
      effectScreen_.FillRect(TRect(cx, t - q, cx + u, t), kEmptyColour);
      takeSnapshot();
    }
  }
  ShowEmptied(0);
}

void EFramePlayer::EraseFrame(int32_t) {
  // The whole screen, other areas and a fixed frame's picture included.
  effectScreen_.FillRect(TRect(0, 0, effectScreen_.Width(), effectScreen_.Height()), kEmptyColour);
  BackLogoStep();
  ShowScreen(0);
}
