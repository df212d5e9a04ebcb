// The effect routines of the simulator: entry, exit, blink and hold letters
// and the '&' special effects. Each works on the play area of the current
// line group inside the text layer and presents every step.
#include <algorithm>
#include <array>

#include "model/frame.h"
#include "model/line_image.h"
#include "model/program_data.h"
#include "model/text_grid.h"
#include "preview/simulator.h"
#include "preview/simulator_private.h"

namespace {

// Colour of the curl that PeelOnLeft and PeelOnRight draw beside the part being revealed.
constexpr TColor kPeelColour = 0xAA00AA;

// The colours of the weave tile by colour mode: odd row even column, odd
// row odd column, even row even column, even row odd column.
std::array<TColor, 4> WeaveColours(int32_t colourMode) {
    // Modes 2, 9 and 250/251 get their own pair of lit colours, and any other mode gets the
    // default pair. Only entries 0 and 3 are lit, so lit pixels sit where row and column parity
    // differ.
    switch (colourMode) {
        case 2: return {0x006D00, kLedOff, kLedOff, 0x006D00};
        case 9: return {0xFF2400, kLedOff, kLedOff, 0x552400};
        case 250:
        case 251: return {0x0091FF, kLedOff, kLedOff, 0x000091};
        default: return {0xAA6D00, kLedOff, kLedOff, 0x006D00};
    }
}

TColor WeaveTile(int32_t colourMode, int32_t x, int32_t y) {
    const auto c = WeaveColours(colourMode);
    // Only parity counts. For x=3, y=2 the row is even and the column odd, which gives c[3]. This
    // is why a column counted within a 16-wide band gives the same colour as the absolute column.
    const bool oddRow = (y & 1) != 0, oddColumn = (x & 1) != 0;
    if (oddRow) return oddColumn ? c[1] : c[0];
    return oddColumn ? c[3] : c[2];
}

}  // namespace

// Each pass draws the current state, advances the back logo and presents; only then, and only if
// StepDue(n) allows, does step change the state. A step that returns false ends the loop before
// its new state is drawn, so routines that need the final state on the sign draw it afterwards.
// The pump runs on every pass, so Stop() is seen between pictures.
template <class Draw, class Step>
void TSimulatorEngine::RunLoop(int32_t n, Draw draw, Step step) {
    for (;;) {
        draw();
        NextBackLogoFrame();
        PresentScreen();
        bool go = true;
        if (StepDue(n)) go = step();
        Pump();
        if (StopFlag || !go) break;
    }
}

// Captures what the area shows now, before the effect draws over it. Effects that push or fade the
// old text need this copy because they redraw AreaRect on every pass.
JBitmap TSimulatorEngine::OldContent() {
    JBitmap old = MakeWorkBitmap(AreaWidth, AreaHeight);
    CopyStretched(ScreenLayer, old, TRect{0, 0, AreaWidth, AreaHeight}, AreaRect);
    return old;
}

// ---------------------------------------------------------------- moving

void TSimulatorEngine::TravelIn(int32_t n) {
    // The strip holds the old content in its first W columns and the line from column s. Sliding
    // the W-wide window right by v moves both of them left across the area.
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width();
    JBitmap work = MakeWorkBitmap(2 * W + Lw, H);
    CopyOpaque(OldContent(), work, 0, 0);
    // s centres a line narrower than the area in the second window: W=96 and Lw=40 give s=124, so
    // the line ends 28 pixels in. A wider line starts at W.
    const int32_t s = Lw <= W ? W + (W - Lw) / 2 : W;
    // e is the last strip column the window may reach. With W=96 and Lw=40, e is 191, so steps run
    // while v is at most 95 and the loop leaves with v=96.
    const int32_t e = Lw <= W ? 2 * W - 1 : Lw + W - 1;
    int32_t v = 0;
    RunLoop(
        n,
        [&] {
            // The blink picture is copied again on each pass, so blinking goes on while the text
            // moves.
            CopyOpaque(BlinkBitmap(), work, s, 0);
            DrawLayerRect(work, AreaRect, TRect{v, 0, v + W, H});
        },
        [&] { return ++v + W <= e; });
    // A stop leaves the last moving picture on the sign and skips the final placement.
    if (StopFlag) return;
    // The final picture uses the steady LinePicture at the window the loop ended on. A narrow line
    // sits centred; for a wide line the window shows its last W columns.
    CopyOpaque(LinePicture, work, s, 0);
    NextBackLogoFrame();
    DrawLayerRect(work, AreaRect, TRect{v, 0, v + W, H});
    PresentScreen();
}

void TSimulatorEngine::Marquee(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width();
    JBitmap work = MakeWorkBitmap(2 * W + Lw, H);
    CopyOpaque(OldContent(), work, 0, 0);
    // Same strip as TravelIn, but the window runs on past the line, so the line enters and leaves
    // in one pass with no final placement.
    const int32_t s = Lw <= W ? W + (W - Lw) / 2 : W;
    // The last window start drawn is e2: 2W for a narrow line, Lw+W for a wide one. At that start
    // the window holds none of the line.
    const int32_t e2 = Lw <= W ? 2 * W : Lw + W;
    int32_t v = 0;
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, s, 0);
            DrawLayerRect(work, AreaRect, TRect{v, 0, v + W, H});
        },
        [&] { return ++v <= e2; });
}

void TSimulatorEngine::FrameIn(int32_t n) {
    // c is the part of the line that fits in the area; only the first c columns of the line are
    // ever shown.
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width(), c = std::min(Lw, W);
    JBitmap work = MakeWorkBitmap(2 * W + c, H);
    // The old content sits right of the line slot, and the window starts on it. Moving the window
    // left slides the line in from the left and pushes the old content right.
    CopyOpaque(OldContent(), work, W + c, 0);
    // end is the window start that leaves the line centred: W=96 and Lw=40 give 68, so the line
    // sits at 96-68=28.
    const int32_t end = Lw <= W ? W - (W - Lw) / 2 : W;
    int32_t v = W + c;
    RunLoop(
        n,
        [&] {
            CopyStretched(BlinkBitmap(), work, TRect{W, 0, W + c, H}, TRect{0, 0, c, H});
            DrawLayerRect(work, AreaRect, TRect{v, 0, v + W, H});
        },
        [&] { return --v >= end; });
}

void TSimulatorEngine::TravelOut(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width();
    JBitmap work = MakeWorkBitmap(2 * W + Lw, H);
    // The window starts one step past the centred position: W=96 and Lw=40 give 69, so the first
    // picture has the line at 27, not 28. A wide line starts on its last W columns, where TravelIn
    // ended.
    int32_t v = Lw <= W ? W - (W - Lw) / 2 + 1 : Lw;
    // The last window drawn starts at Lw+W, past the end of the line, so the line leaves over the
    // left edge and the area ends empty.
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, W, 0);
            DrawLayerRect(work, AreaRect, TRect{v, 0, v + W, H});
        },
        [&] { return ++v <= Lw + W; });
}

void TSimulatorEngine::FrameOut(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width(), c = std::min(Lw, W);
    JBitmap work = MakeWorkBitmap(2 * W + c, H);
    // Starts at the centred window that FrameIn ends on and moves left to 0, so the line slides
    // out over the right edge.
    int32_t v = Lw <= W ? W - (W - Lw) / 2 : W;
    RunLoop(
        n,
        [&] {
            CopyStretched(BlinkBitmap(), work, TRect{W, 0, W + c, H}, TRect{0, 0, c, H});
            DrawLayerRect(work, AreaRect, TRect{v, 0, v + W, H});
        },
        [&] { return --v >= 0; });
}

void TSimulatorEngine::ScrollUp(int32_t n, bool withOldContent) {
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width(), Lh = LinePicture.Height();
    // cx centres a narrower line; a wider line is cut at the right edge.
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    // The rows above H hold the old content, when asked for, and the line sits below it from row
    // H. Moving the window down raises the line into the area.
    JBitmap work = MakeWorkBitmap(W, Lh + H);
    if (withOldContent) CopyOpaque(OldContent(), work, 0, 0);
    // The last window drawn is y=Lh, which ends at the strip's bottom. So the line's bottom row
    // meets the area's bottom row whatever Lh is; with Lh=H the line fills the area.
    int32_t y = 0;
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, cx, H);
            DrawLayerRect(work, AreaRect, TRect{0, y, W, y + H});
        },
        [&] { return ++y <= Lh; });
}

void TSimulatorEngine::ScrollDown(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    JBitmap work = MakeWorkBitmap(W, 2 * H);
    // The old content sits below and the line above. The window rises from y=H to 0, so the line
    // comes down from the top and pushes the old content out below.
    CopyOpaque(OldContent(), work, 0, H);
    int32_t y = H;
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, cx, 0);
            DrawLayerRect(work, AreaRect, TRect{0, y, W, y + H});
        },
        [&] { return --y >= 0; });
}

void TSimulatorEngine::RenderAtTextHeight() {
    // Re-renders the current line at the height of its tallest cell, so the scroll that follows
    // moves by that height rather than by the area's. A missing image, or cells that are all of
    // height 0, leaves both pictures untouched.
    ELineImage* image = LineImage(CurrentLine);
    if (!image) return;
    int32_t tallest = 0;
    for (int32_t i = 0; i < LineCells(CurrentLine); ++i) tallest = std::max(tallest, image->CellHeight(i));
    if (tallest <= 0) return;
    // SetHeight changes the line image itself, not only the pictures rendered here.
    image->SetHeight(tallest);
    image->RenderToJBitmaps(LinePicture, LineBlinkPicture, 0, LineCells(CurrentLine) - 1);
}

void TSimulatorEngine::PanDown(int32_t n) {
    if (FrameType() == kFrameText) RenderAtTextHeight();
    ScrollUp(n, true);
}

void TSimulatorEngine::PanUp(int32_t n) {
    if (FrameType() == kFrameText) RenderAtTextHeight();
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width(), Lh = LinePicture.Height();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    // No old content is copied. The window starts at y=Lh with the line's bottom on the area's
    // bottom and rises to 0, so the line slides down out of the area.
    JBitmap work = MakeWorkBitmap(W, Lh + H);
    int32_t y = Lh;
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, cx, H);
            DrawLayerRect(work, AreaRect, TRect{0, y, W, y + H});
        },
        [&] { return --y >= 0; });
}

void TSimulatorEngine::ShiftUp(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight;
    JBitmap work = MakeWorkBitmap(W, 2 * H);
    // The old content starts in view, and the window moves down to y=H, below it. So the content
    // rises out, and the area ends on the strip's empty lower half.
    CopyOpaque(OldContent(), work, 0, 0);
    int32_t y = 0;
    RunLoop(
        n, [&] { DrawLayerRect(work, AreaRect, TRect{0, y, W, y + H}); }, [&] { return ++y <= H; });
}

void TSimulatorEngine::ShiftDown(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight;
    JBitmap work = MakeWorkBitmap(W, 2 * H);
    // Mirror of ShiftUp: the old content is in the lower half and the window rises to 0, so it
    // sinks out below.
    CopyOpaque(OldContent(), work, 0, H);
    int32_t y = H;
    RunLoop(
        n, [&] { DrawLayerRect(work, AreaRect, TRect{0, y, W, y + H}); }, [&] { return --y >= 0; });
}

// ---------------------------------------------------------------- opening

void TSimulatorEngine::FullOpen(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    JBitmap work = MakeWorkBitmap(W, H);
    // j is the width revealed from the area's left edge. The stop test is against the sign's right
    // edge, not the area's: with X0=0 and a sign 96 wide, the last j drawn is 96.
    int32_t j = 0;
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, cx, 0);
            DrawLayerRect(work, TRect{X0, Y0, X0 + j, Y0 + H}, TRect{0, 0, j, H});
        },
        [&] { return X0 + ++j <= SignWidth(); });
}

void TSimulatorEngine::HalfOpen(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    JBitmap work = MakeWorkBitmap(W, H);
    int32_t j = 0;
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, cx, 0);
            DrawLayerRect(work, TRect{X0, Y0, X0 + j, Y0 + H}, TRect{0, 0, j, H});
            // The second reveal starts at the area's middle and shows the line's right half. Both
            // halves grow together, so with X0=0 and W equal to a 96-wide sign, each ends at j=48.
            DrawLayerRect(work, TRect{X0 + W / 2, Y0, X0 + W / 2 + j, Y0 + H}, TRect{W / 2, 0, W / 2 + j, H});
        },
        [&] { return X0 + W / 2 + ++j <= SignWidth(); });
}

void TSimulatorEngine::FullClose(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, SW = SignWidth();
    // Nothing is copied into work, so the close draws that fresh picture over the area, growing
    // inwards from the sign's right edge.
    JBitmap work = MakeWorkBitmap(W, H);
    // x and g fall together, so the covered band [x, SW) and its source [g, W) keep the same width
    // when the area reaches the sign's right edge. The last band drawn starts at X0.
    int32_t x = SW, g = W;
    RunLoop(
        n, [&] { DrawLayerRect(work, TRect{x, Y0, SW, Y0 + H}, TRect{g, 0, W, H}); },
        [&] {
            --g;
            return --x >= X0;
        });
}

void TSimulatorEngine::HalfClose(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, SW = SignWidth();
    JBitmap work = MakeWorkBitmap(W, H);
    // Two covers grow leftward, one from the area's middle (r, u) and one from the sign's right
    // edge (o, t). All four fall by one a step, and the loop ends once r has passed X0.
    int32_t r = X0 + W / 2, u = W / 2, o = SW, t = W;
    RunLoop(
        n,
        [&] {
            DrawLayerRect(work, TRect{r, Y0, X0 + W / 2, Y0 + H}, TRect{u, 0, W / 2, H});
            DrawLayerRect(work, TRect{o, Y0, SW, Y0 + H}, TRect{t, 0, W, H});
        },
        [&] {
            --u, --o, --t;
            return --r >= X0;
        });
}

// ---------------------------------------------------------------- zooms

void TSimulatorEngine::ZoomIn(char kind, int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    JBitmap work = MakeWorkBitmap(W, H);
    int32_t p = 0;
    // D starts as an empty rectangle at the area's centre, so the first picture shows none of the
    // line.
    TRect D{X0 + W / 2, Y0 + H / 2, X0 + W / 2, Y0 + H / 2};
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, cx, 0);
            DrawLayerRect(work, D, TRect{0, 0, W, H});
        },
        [&] {
            // p rises 5 a step, capped at 100, so the zoom always ends: after 20 steps D matches
            // the area and the step returns false. With W=96, p=5 gives w=4.
            p = std::min(100, p + 5);
            const int32_t w = W * p / 100, h = H * p / 100;
            switch (kind) {
                // 'X' grows from the bottom-left corner, 'Y' from the bottom-right, 'C' from the
                // bottom centre, and any other letter from the centre.
                case 'X': D = TRect{X0, Y0 + H - h, X0 + w, Y0 + H}; break;
                case 'Y': D = TRect{X0 + W - w, Y0 + H - h, X0 + W, Y0 + H}; break;
                case 'C': D = TRect{X0 + (W - w) / 2, Y0 + H - h, X0 + (W - w) / 2 + w, Y0 + H}; break;
                default: D = TRect{X0 + (W - w) / 2, Y0 + (H - h) / 2, X0 + (W - w) / 2 + w, Y0 + (H - h) / 2 + h};
            }
            return !(D.Width() == W && D.Height() == H);
        });
    if (!StopFlag) WaitSeconds(0);
}

void TSimulatorEngine::ZoomOut(char kind, int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    JBitmap work = MakeWorkBitmap(W, H);
    // The blink phase is fixed when the zoom starts, so the shrinking copy does not blink.
    CopyOpaque(BlinkBitmap(), work, cx, 0);
    int32_t p = 100;
    TRect D = AreaRect;
    RunLoop(
        n,
        [&] {
            // Clearing first removes the larger rectangle of the previous pass.
            ClearArea();
            DrawLayerRect(work, D, TRect{0, 0, W, H});
        },
        [&] {
            // p falls 5 a step to 0, and the loop ends only when D has neither width nor height,
            // which p=0 always gives. 'x' shrinks to the bottom-left, 'y' to the bottom-right, and
            // others to the centre.
            p = std::max(0, p - 5);
            const int32_t w = W * p / 100, h = H * p / 100;
            switch (kind) {
                case 'x': D = TRect{X0, Y0 + H - h, X0 + w, Y0 + H}; break;
                case 'y': D = TRect{X0 + W - w, Y0 + H - h, X0 + W, Y0 + H}; break;
                default: D = TRect{X0 + (W - w) / 2, Y0 + (H - h) / 2, X0 + (W - w) / 2 + w, Y0 + (H - h) / 2 + h};
            }
            return D.Width() > 0 || D.Height() > 0;
        });
    // The area is cleared and shown even after a stop.
    ClearArea();
    PresentScreen();
}

void TSimulatorEngine::Rotate(bool vertical, int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    // The change in percent per step: 15 for the vertical turn, 5 for the horizontal one.
    const int32_t by = vertical ? 15 : 5;
    JBitmap work = MakeWorkBitmap(W, H);
    int32_t p = 100, phase = 0;
    TRect D{X0 + W / 2, Y0 + H / 2, X0 + W / 2, Y0 + H / 2};
    RunLoop(
        n,
        [&] {
            ClearArea();
            CopyOpaque(BlinkBitmap(), work, cx, 0);
            // Drops the source's last row for a vertical turn, or its last column for a horizontal
            // one.
            DrawLayerRect(work, D, vertical ? TRect{0, 0, W, H - 1} : TRect{0, 0, W - 1, H});
        },
        [&] {
            // Even phases shrink and odd phases grow. Phases 0 and 2 fall to 0, phases 1 and 3
            // rise to 100, and reaching 100 in phase 3 ends the loop: two full turns. Vertically p
            // goes 100, 85, ..., 10, then -5 is clamped to 0.
            const bool falling = phase % 2 == 0;
            p += falling ? -by : by;
            if (falling && p < 0) {
                p = 0;
                ++phase;
            } else if (!falling && p > 100) {
                p = 100;
                if (++phase == 4) return false;
            }
            if (vertical) {
                // Vertical example: H=16 and p=55 give h=8, drawn centred at rows 4..12 of the
                // area.
                const int32_t h = H * p / 100;
                D = TRect{X0, Y0 + (H - h) / 2, X0 + W, Y0 + (H - h) / 2 + h};
            } else {
                const int32_t w = W * p / 100;
                D = TRect{X0 + (W - w) / 2, Y0, X0 + (W - w) / 2 + w, Y0 + H};
            }
            return true;
        });
    if (!StopFlag) WaitSeconds(0);
}

// ---------------------------------------------------------------- peels

void TSimulatorEngine::PeelOnLeft(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    JBitmap work = MakeWorkBitmap(W, H);
    // The revealed rectangle grows from the area's bottom-right corner: x moves left a column a
    // step, and y rises a row until it reaches the top.
    int32_t x = X0 + W, y = Y0 + H;
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, cx, 0);
            // The revealed part is drawn again before the curl on each pass. Because that part
            // only grows, this covers the curl of the previous pass.
            DrawLayerRect(work, TRect{x, y, X0 + W, Y0 + H}, TRect{x - X0, y - Y0, W, H});
            // The curl is a triangle along the left of the revealed part. Row y+i runs from left
            // to right-i, each row one pixel shorter, and no row goes below the area.
            const int32_t left = std::max(x, X0), right = std::min(X0 + W, x + H);
            for (int32_t i = 0; y + i < std::min(Y0 + H, y + right - left); ++i)
                ScreenLayer.DrawLine(left, y + i, right - i, y + i, kPeelColour);
        },
        [&] {
            --x;
            y = std::max(Y0, y - 1);
            // x runs H columns past the area's left edge, so the curl can leave the area.
            return x >= X0 - H;
        });
}

void TSimulatorEngine::PeelOnRight(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    JBitmap work = MakeWorkBitmap(W, H);
    // Mirror of PeelOnLeft: the revealed part grows from the bottom-left corner up to x, and the
    // curl lies to its right.
    int32_t x = X0, y = Y0 + H;
    RunLoop(
        n,
        [&] {
            CopyOpaque(BlinkBitmap(), work, cx, 0);
            DrawLayerRect(work, TRect{X0, y, x, Y0 + H}, TRect{0, y - Y0, x - X0, H});
            const int32_t left = std::max(x - H, X0), right = std::min(X0 + W, x);
            for (int32_t i = 0; y + i < std::min(Y0 + H, y + right - left); ++i)
                ScreenLayer.DrawLine(right, y + i, left + i, y + i, kPeelColour);
        },
        [&] {
            ++x;
            y = std::max(Y0, y - 1);
            // x runs H columns past the area's right edge, so the curl can leave.
            return x <= X0 + W + H;
        });
}

// ---------------------------------------------------------------- pixels

void TSimulatorEngine::Sparkle(bool on, int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    JBitmap work = MakeWorkBitmap(W, H);
    if (on) CopyOpaque(LinePicture, work, cx, 0);
    std::array<int32_t, 64> order;
    for (int32_t i = 0; i < 64; ++i) order[static_cast<size_t>(i)] = i;
    // The seed is whole seconds, so two sparkles begun in the same second use the same order.
    random.seed(Seconds());
    // 64 random swaps over the list 0..63; picking the same index twice swaps nothing.
    for (int32_t i = 0; i < 64; ++i) {
        const size_t a = random() % 64, b = random() % 64;
        if (a != b) std::swap(order[a], order[b]);
    }
    int32_t k = 0;
    RunLoop(
        n,
        [&] {
            // Each step sets one offset in every 8x8 block: q=19 gives dx=2, dy=3. All 64 offsets
            // are drawn, k=63 last, before the step to 64 ends the loop. Offsets that fall outside
            // a partial block are skipped.
            const int32_t q = order[static_cast<size_t>(k)], dx = q / 8, dy = q % 8;
            for (int32_t by = 0; by < H; by += 8)
                for (int32_t bx = 0; bx < W; bx += 8) {
                    if (bx + dx >= W || by + dy >= H) continue;
                    const TColor c = on ? work.GetPixel(bx + dx, by + dy) : kLedOff;
                    ScreenLayer.SetPixel(X0 + bx + dx, Y0 + by + dy, c);
                }
        },
        [&] { return ++k < 64; });
    // Sparkle-off ends with a cleared area, also after a stop.
    if (!on) {
        ClearArea();
        PresentScreen();
    }
}

void TSimulatorEngine::Weave(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    const int32_t mode = ProgramData().SignColorMode;
    JBitmap work = MakeWorkBitmap(W, H);
    CopyOpaque(LinePicture, work, cx, 0);
    int32_t i = 0;
    RunLoop(
        n,
        [&] {
            for (int32_t bx = 0; bx < W; bx += 16) {
                // Steps 0..15 lay the tile in column i of each 16-wide band, left to right. Steps
                // 16..31 replace columns with the line, right to left: i=20 gives column 11.
                const int32_t column = i < 16 ? i : 31 - i;
                if (bx + column >= W) continue;
                for (int32_t y = 0; y < H; ++y) {
                    const TColor c = i < 16 ? WeaveTile(mode, column, y % 16) : work.GetPixel(bx + column, y);
                    ScreenLayer.SetPixel(X0 + bx + column, Y0 + y, c);
                }
            }
        },
        [&] { return ++i < 32; });
}

void TSimulatorEngine::Blink(int32_t seconds) {
    const int32_t W = AreaWidth, Lw = LinePicture.Width();
    // Fixed frames draw at x=0; other frames centre a narrower line in the area.
    const int32_t x = FrameType() == kFrameFixed ? 0 : Lw < W ? AreaLeft + (W - Lw) / 2 : AreaLeft;
    ClearArea();
    RefreshElapsed();
    const int64_t start = Elapsed;
    // counter rises each time the clock passes change, and change is then set 500 ms ahead. So the
    // line alternates about every half second, starting hidden.
    int64_t change = start + 500;
    int32_t counter = 0;
    while (!StopFlag) {
        RefreshElapsed();
        if (Elapsed > change) {
            change = Elapsed + 500;
            ++counter;
        }
        NextBackLogoFrame();
        if (counter % 2 == 1)
            DrawLayer(LinePicture, x, AreaTop);
        else
            ClearArea();
        PresentScreen();
        Pump();
        // Ends once more than seconds*1000 ms have passed. With 0 it still runs until the clock
        // moves past the start. Blink never consults StepDue.
        if (Elapsed - start > int64_t(seconds) * 1000) break;
    }
    // The line is left showing whether the blink ended by time or by a stop.
    DrawLayer(LinePicture, x, AreaTop);
    PresentScreen();
}

// ---------------------------------------------------------------- bands

void TSimulatorEngine::Leak(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    // Narrow areas still widen by a pixel a step, so the effect ends.
    const int32_t unit = std::max(1, W / 8);
    // The area is cut into bands of 8 rows. Areas under 8 rows have no bands, and rows after the
    // last whole band are not drawn.
    const int32_t bands = H / 8;
    JBitmap work = MakeWorkBitmap(W, H);
    CopyOpaque(LinePicture, work, cx, 0);
    if (bands > 0) {
        // Phase 1 takes one step per band, top to bottom, each band centred and a unit wider than
        // the one above: a staircase. Phase 2 starts at the bottom band and widens it a unit a
        // step until it passes W, then moves up.
        int32_t phase = 1, b = 0, width = unit;
        auto drawBand = [&](int32_t band, int32_t w) {
            const int32_t left = w >= W ? X0 : X0 + (W - w) / 2;
            DrawLayerRect(work, TRect{left, Y0 + 8 * band, left + std::min(w, W), Y0 + 8 * band + 8},
                          TRect{0, 8 * band, W, 8 * band + 8});
        };
        RunLoop(
            n, [&] { drawBand(b, width); },
            [&] {
                if (phase == 1) {
                    if (++b < bands) {
                        width = (b + 1) * unit;
                        return true;
                    }
                    phase = 2;
                    b = bands - 1;
                    width = bands * unit;
                    return true;
                }
                width += unit;
                if (width > W) {
                    // The full-width band is drawn inside the step, before the band above starts.
                    // Example W=96, H=32: unit 12 and four bands; phase 1 gives widths 12, 24, 36
                    // and 48, then band 3 grows 60, 72, 84, 96 and is filled at 108.
                    drawBand(b, W);
                    if (--b < 0) return false;
                    width = (b + 1) * unit;
                }
                return true;
            });
    }
    if (!StopFlag) WaitSeconds(0);
}

void TSimulatorEngine::FallOn(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    // Low areas still fall a pixel a step, so the effect ends.
    const int32_t unit = std::max(1, H / 8);
    JBitmap work = MakeWorkBitmap(W, H);
    // s counts the rows not yet landed (rows s..H are drawn in place). r is the falling row, -1
    // for none, and f is its screen row; each fall starts at the area top.
    int32_t s = H, r = -1, f = Y0;
    RunLoop(
        n,
        [&] {
            ClearArea();
            CopyOpaque(BlinkBitmap(), work, cx, 0);
            if (r >= 0) DrawLayerRect(work, TRect{X0, f, X0 + W, f + 1}, TRect{0, r, W, r + 1});
            DrawLayerRect(work, TRect{X0, Y0 + s, X0 + W, Y0 + H}, TRect{0, s, W, H});
        },
        [&] {
            // The step after the picture with every row landed ends the loop, so the whole line is
            // shown.
            if (s == 0) return false;
            // The first fall carries no row. When it reaches the bottom, the last row is placed
            // and the row above it starts falling. Each later fall ends on the landed rows, and
            // the next row starts. With H=16, a row drops 2 pixels a step.
            f += unit;
            if (f >= Y0 + s) {
                --s;
                r = s - 1;
                f = Y0;
            }
            return true;
        });
}

void TSimulatorEngine::FallOff(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop;
    const int32_t unit = std::max(1, H / 8);
    JBitmap work = MakeWorkBitmap(W, H);
    // Background frames take the area's part of the line picture; other frames drop the old
    // content of the area.
    if (FrameType() == kFrameBackground)
        CopyStretched(LinePicture, work, TRect{0, 0, W, H}, AreaRect);
    else
        work = OldContent();
    // The top k rows stay in place, r is the falling row and f its screen row. The first step
    // detaches the bottom row where it stands.
    int32_t k = H, r = -1, f = Y0 + H;
    RunLoop(
        n,
        [&] {
            ClearArea();
            DrawLayerRect(work, TRect{X0, Y0, X0 + W, Y0 + k}, TRect{0, 0, W, k});
            if (r >= 0) DrawLayerRect(work, TRect{X0, f, X0 + W, f + 1}, TRect{0, r, W, r + 1});
        },
        [&] {
            f += unit;
            // When the falling row reaches the area bottom, the next row up detaches, so rows fall
            // bottom first and none is drawn below the area. The loop ends after row 0 has fallen.
            if (r < 0 || f >= Y0 + H) {
                if (--k < 0) return false;
                r = k;
                f = Y0 + r;
            }
            return true;
        });
    ClearArea();
    NextBackLogoFrame();
    PresentScreen();
}

void TSimulatorEngine::Sink(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, X0 = AreaLeft, Y0 = AreaTop;
    const int32_t q = H / 4;
    const int32_t u = std::max(1, W / 8);
    JBitmap work;
    // work copies the whole text layer, so source rectangles use sign coordinates, like the
    // destination.
    work.Assign(ScreenLayer);
    // Phase 1 runs from the bottom band up. Each band is squeezed a unit narrower per step,
    // centred, until it is (band+1)*u wide, and the next step moves to the band above at full
    // width. So band 0 ends u wide and band 3 ends 4u wide.
    int32_t phase = 1, band = 0, cw = W, top = Y0 + H - q;
    bool move = false;
    RunLoop(
        n,
        [&] {
            const TRect S{X0, top, X0 + W, top + q};
            // The band is cleared first, so the squeezed copy does not sit over its wider self.
            ScreenLayer.FillRect(S, kLedOff);
            DrawLayerRect(work, TRect{X0 + (W - cw) / 2, top, X0 + (W - cw) / 2 + cw, top + q}, S);
        },
        [&] {
            if (phase == 1) {
                if (move) {
                    move = false;
                    if (++band == 4) {
                        phase = 2;
                        band = 0;
                        return true;
                    }
                    top -= q;
                    cw = W;
                    return true;
                }
                cw -= u;
                if (cw <= (band + 1) * u) {
                    cw = (band + 1) * u;
                    move = true;
                }
                return true;
            }
            // Phase two: the top band sinks, the middle column going down with it.
            const int32_t mx = X0 + (W - u) / 2;
            // Phase 2 starts at the top band. Each step lifts the middle u-wide column from top to
            // the area bottom, clears it and draws it q rows lower, so the column slides down.
            JBitmap column = MakeWorkBitmap(u, Y0 + H - top);
            CopyStretched(ScreenLayer, column, TRect{0, 0, u, Y0 + H - top}, TRect{mx, top, mx + u, Y0 + H});
            ScreenLayer.FillRect(TRect{mx, top, mx + u, Y0 + H}, kLedOff);
            DrawLayer(column, mx, top + q);
            // From here on, the squeeze draws from the current picture, which includes the moved
            // column.
            work.Assign(ScreenLayer);
            if (move) {
                move = false;
                if (++band == 4) return false;
                // The next band down starts at (4-band)*u wide and narrows to u. The loop ends
                // after the fourth band.
                top += q;
                cw = (4 - band) * u;
                return true;
            }
            cw -= u;
            if (cw <= u) {
                cw = u;
                move = true;
            }
            return true;
        });
    ClearArea();
    NextBackLogoFrame();
    PresentScreen();
}

void TSimulatorEngine::EraseFrame() {
    // Clears the whole text layer, not only the area.
    ScreenLayer.Fill(kLedOff);
    NextBackLogoFrame();
    PresentScreen();
}

// ---------------------------------------------------------------- pitch

void TSimulatorEngine::BuildPitchStops(std::vector<int32_t>& stops) {
    const int32_t W = AreaWidth;
    stops.clear();
    // In global mode the stops come from the widest line of all groups, with the span of the
    // narrowest non-empty line kept as one piece.
    if (PlayedFrame && PlayedFrame->mode == kFrameModeGlobal) {
        int32_t wmax = 0, wmaxLine = 0, wmin = 0;
        bool allEqual = true;
        int32_t first = -1;
        for (const auto& group : LineGroups()) {
            ELineImage* image = LineImage(group.first);
            const int32_t w = image ? image->CellsWidth(0, LineCells(group.first) - 1) : 0;
            if (first < 0) first = w;
            if (w != first) allEqual = false;
            // Ties keep the first widest line, and lines of width 0 never count as the narrowest.
            if (w > wmax) wmax = w, wmaxLine = group.first;
            if (w > 0 && (wmin == 0 || w < wmin)) wmin = w;
        }
        if (allEqual) wmin = 0;
        stops.push_back(wmax <= W ? (W - wmax) / 2 : 0);
        if (wmin != 0) {
            const int32_t lo = (W - wmin) / 2, hi = lo + wmin;
            ELineImage* image = LineImage(wmaxLine);
            int32_t sum = stops.front();
            bool inside = false;
            for (int32_t i = 0; image && i < LineCells(wmaxLine) && sum < W; ++i) {
                sum += image->CellWidth(i);
                const int32_t pos = std::min(sum, W);
                if (pos > lo && pos < hi) {
                    if (!inside) stops.push_back(lo);
                    inside = true;
                } else {
                    if (inside && stops.back() < hi) stops.push_back(hi);
                    inside = false;
                    if (stops.back() < pos) stops.push_back(pos);
                }
            }
        }
    } else {
        // Graphic frames are one piece from their centred, sign-wide start. Other lines get a stop
        // at each cell end, clipped to W. Example: W=96, a 30-wide line picture and cells of 10,
        // 12 and 8 give 33, 43, 55 and 63.
        const int32_t wl = FrameType() == kFrameGraphic ? SignWidth() : LinePicture.Width();
        const int32_t x0 = wl <= W ? (W - wl) / 2 : 0;
        stops.push_back(x0);
        ELineImage* image = LineImage(CurrentLine);
        int32_t sum = x0;
        for (int32_t i = 0; image && FrameType() != kFrameGraphic && i < LineCells(CurrentLine) && sum < W; ++i) {
            sum += image->CellWidth(i);
            stops.push_back(std::min(sum, W));
        }
    }
    // W closes the last piece, and a second W follows as the end mark.
    if (stops.back() != W) stops.push_back(W);
    stops.push_back(W);
}

void TSimulatorEngine::Pitch(int32_t n) {
    if (FrameType() == kFrameBackground) return;
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    // The line pictures are kept because targets replace them while the pieces move. They are put
    // back at the end, even after a stop.
    JBitmap kept0, kept1;
    kept0.Assign(LinePicture);
    kept1.Assign(LineBlinkPicture);
    JBitmap source0 = MakeWorkBitmap(W, H), source1 = MakeWorkBitmap(W, H);
    CopyOpaque(kept0, source0, cx, 0);
    CopyOpaque(kept1, source1, cx, 0);
    // The stops are taken from the line's own picture, before the targets
    // stand in for it: the first piece starts where the centred line does.
    std::vector<int32_t> stops;
    BuildPitchStops(stops);
    // From here BlinkBitmap() hands out these area-sized targets, so blinking continues while the
    // pieces are built.
    LinePicture = MakeWorkBitmap(W, H);
    LineBlinkPicture = MakeWorkBitmap(W, H);
    size_t piece = 0;
    int32_t x = W;
    // Clears both targets from x to the right edge, then copies the current piece there. Pieces
    // already placed lie left of the current stop and stay.
    auto place = [&] {
        const int32_t from = stops[piece], to = stops[piece + 1];
        for (JBitmap* target : {&LinePicture, &LineBlinkPicture}) target->FillRect(TRect{x, 0, W, H}, kLedOff);
        CopyStretched(source0, LinePicture, TRect{x, 0, x + to - from, H}, TRect{from, 0, to, H});
        CopyStretched(source1, LineBlinkPicture, TRect{x, 0, x + to - from, H}, TRect{from, 0, to, H});
    };
    // The last stop is the end mark: pieces run between the stops before it.
    const size_t pieces = stops.size() >= 2 ? stops.size() - 2 : 0;
    if (pieces > 0) {
        RunLoop(
            n, [&] { DrawLayer(BlinkBitmap(), AreaLeft, AreaTop); },
            [&] {
                // Each piece starts at the right edge and moves left 4 pixels a step, clamped at
                // its stop. The step after it arrives starts the next piece at W. A piece whose
                // stop is W moves on at once.
                if (x == stops[piece]) {
                    if (++piece >= pieces) return false;
                    x = W;
                    return true;
                }
                x = std::max(stops[piece], x - 4);
                place();
                return true;
            });
    }
    if (!StopFlag) {
        DrawLayer(BlinkBitmap(), AreaLeft, AreaTop);
        NextBackLogoFrame();
        PresentScreen();
    }
    LinePicture.Assign(kept0);
    LineBlinkPicture.Assign(kept1);
}

// ---------------------------------------------------------------- '&'

namespace {

// The alpha change of one fade step; numbers of 0 count as 1, and large
// numbers still fade by one a step so that the fade ends.
int32_t FadeStep(int32_t n) { return std::max(1, 256 / (std::max(1, n) * 60)); }

}  // namespace

void TSimulatorEngine::FadeIn(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight, Lw = LinePicture.Width();
    const int32_t cx = Lw <= W ? (W - Lw) / 2 : 0;
    JBitmap B = MakeWorkBitmap(W, H);
    // alpha grows by FadeStep(n) whenever StepDue(1) allows, so n sets the size of a step, not the
    // pace. n=1 gives 4 a step (64 steps) and n=3 gives 1.
    int32_t alpha = 0;
    while (!StopFlag && alpha < 256) {
        const JBitmap& L = BlinkBitmap();
        B.Fill(kLedOff);
        // Each pass blends the current blink picture again over an unlit area, with alpha capped
        // at 255.
        BlendOnto(L, B, cx, 0, std::min(alpha, 255));
        NextBackLogoFrame();
        DrawLayer(B, AreaLeft, AreaTop);
        PresentScreen();
        if (StepDue(1)) alpha += FadeStep(n);
        Pump();
    }
    if (!StopFlag) WaitSeconds(0);
}

void TSimulatorEngine::FadeOut(int32_t n) {
    const int32_t W = AreaWidth, H = AreaHeight;
    JBitmap B = MakeWorkBitmap(W, H);
    const JBitmap C = OldContent();
    // alpha starts at 256, shown as 255, and the loop runs until it is below 0. The area is then
    // left unlit whether or not the fade was stopped.
    int32_t alpha = 256;
    while (!StopFlag && alpha >= 0) {
        B.Fill(kLedOff);
        BlendOnto(C, B, 0, 0, std::min(alpha, 255));
        NextBackLogoFrame();
        DrawLayer(B, AreaLeft, AreaTop);
        PresentScreen();
        if (StepDue(1)) alpha -= FadeStep(n);
        Pump();
    }
    B.Fill(kLedOff);
    NextBackLogoFrame();
    DrawLayer(B, AreaLeft, AreaTop);
    PresentScreen();
}

void TSimulatorEngine::FrameFadeOut(int32_t n) {
    JBitmap B = MakeWorkBitmap(SignWidth(), SignHeight());
    JBitmap C;
    // The shown picture is copied because both layers are cleared at the end. It fades as a whole,
    // drawn into the text layer at 0,0, and the back logo is not advanced.
    C.Assign(BackgroundLayer);
    int32_t alpha = 256;
    while (!StopFlag && alpha >= 0) {
        B.Fill(kLedOff);
        BlendOnto(C, B, 0, 0, std::min(alpha, 255));
        DrawLayer(B, 0, 0);
        PresentScreen();
        if (StepDue(1)) alpha -= FadeStep(n);
        Pump();
    }
    BackgroundLayer.Fill(kLedOff);
    ScreenLayer.Fill(kLedOff);
    PresentScreen();
}

void TSimulatorEngine::AnimationLoop(int32_t n) {
    // Runs only for the first line group, or for any group in global mode.
    if (CurrentLine != 0 && !(PlayedFrame && PlayedFrame->mode == kFrameModeGlobal)) return;
    // BackLogoLoops holds loops already counted, and those are used up before any new loop is
    // played. Example: n=3 with 1 banked plays 2 more.
    if (BackLogoLoops >= n) {
        BackLogoLoops -= n;
        return;
    }
    const int32_t done = BackLogoLoops;
    BackLogoLoops = 0;
    int32_t counted = 0;
    bool armed = true;
    const int32_t count = PlayedFrame ? PlayedFrame->BackLogoFrameCount() : 0;
    while (!StopFlag) {
        // A loop counts when the logo reaches its last picture after having been at picture 0.
        // armed starts true, so a loop already under way counts the first time it reaches the end.
        if (BackLogoPicture == 0) armed = true;
        NextBackLogoFrame();
        PresentScreen();
        if (armed && BackLogoPicture >= count - 1) {
            ++counted;
            armed = false;
        }
        Pump();
        if (counted >= n - done) break;
    }
    // The last picture stays until the next logo change is due at the frame's logo speed; then the
    // logo goes back to picture 0.
    while (!StopFlag) {
        if (BackLogoDue(PlayedFrame ? PlayedFrame->logoSpeed : 0)) break;
        NextBackLogoFrame();
        PresentScreen();
        Pump();
    }
    BackLogoPicture = 0;
}

void TSimulatorEngine::WhitenCells(bool allLines) {
    // Changes the shared grid's cells in place, for the first LineCells(line) cells of each chosen
    // line.
    for (int32_t line = 0; line < EWorkBuffer::kMaxLines; ++line) {
        if (!allLines && line != CurrentLine) continue;
        for (int32_t i = 0; i < LineCells(line); ++i) {
            ETextCell& cell = workBuffer->cells[static_cast<size_t>(line)][static_cast<size_t>(i)];
            cell.flags = static_cast<uint8_t>(cell.flags & ~kFlagRainbow);
            // ORs 0xFFFFFF into the 24 bits from bit 32, so they end all ones whatever they held.
            cell.charColors |= uint64_t(0xFFFFFF) << 32;
        }
    }
}

void TSimulatorEngine::Rainbow(int64_t ms) {
    // The line pictures are kept and put back at the end, since the re-render below replaces them.
    JBitmap kept0, kept1;
    kept0.Assign(LinePicture);
    kept1.Assign(LineBlinkPicture);
    const bool global = PlayedFrame && PlayedFrame->mode == kFrameModeGlobal;
    if (FrameType() == kFrameText) {
        WhitenCells(global);
        if (global) {
            RenderGlobalPicture(false);
        } else if (ELineImage* image = LineImage(CurrentLine)) {
            image->RenderToJBitmaps(LinePicture, LineBlinkPicture, 0, LineCells(CurrentLine) - 1);
        }
    }
    const int32_t x = HoldX();
    ClearArea();
    RefreshElapsed();
    const int64_t start = Elapsed;
    JBitmap R;
    auto recolour = [&] {
        R.Assign(LinePicture);
        TBitmap32& b = R.Bitmap32();
        for (int32_t y = 0; y < b.Height(); ++y)
            for (int32_t c = 0; c < b.Width(); ++c) {
                const uint32_t colour = b.Pixel(c, y) & 0xFFFFFF;
                // Background frames recolour every pixel except the key pixel; other frames
                // recolour only pure white, ignoring the top byte. The colour follows the column
                // plus RainbowStep, so each step shifts the colours by one column.
                const bool change = FrameType() == kFrameBackground ? colour != kKeyPixel : colour == 0xFFFFFF;
                if (change) b.SetPixel(c, y, Color32(GradientColour(RainbowStep + c, 8)));
            }
    };
    recolour();
    // At least one picture is shown before the time check, and the loop ends once more than ms
    // have passed since the start.
    while (!StopFlag) {
        NextBackLogoFrame();
        DrawLayer(R, x, AreaTop);
        PresentScreen();
        RefreshElapsed();
        if (Elapsed - start > ms) break;
        // RainbowStep is a member, so a later rainbow carries on from where this one stopped.
        if (StepDue(6)) {
            ++RainbowStep;
            recolour();
        }
        Pump();
    }
    PresentScreen();
    LinePicture.Assign(kept0);
    LineBlinkPicture.Assign(kept1);
}

void TSimulatorEngine::FillIn(int32_t n) {
    JBitmap white0, white1;
    const bool global = PlayedFrame && PlayedFrame->mode == kFrameModeGlobal;
    if (FrameType() == kFrameBackground) {
        // Background frames turn every non-key pixel opaque white, and both blink phases share
        // that picture.
        white0.Assign(LinePicture);
        TBitmap32& b = white0.Bitmap32();
        for (int32_t y = 0; y < b.Height(); ++y)
            for (int32_t c = 0; c < b.Width(); ++c)
                if ((b.Pixel(c, y) & 0xFFFFFF) != kKeyPixel) b.SetPixel(c, y, 0xFFFFFFFFu);
        white1.Assign(white0);
    } else {
        // Other frames whiten their cells and render them, keep the white pictures, then put the
        // coloured pictures back.
        WhitenCells(global);
        JBitmap keep0, keep1;
        keep0.Assign(LinePicture);
        keep1.Assign(LineBlinkPicture);
        if (global) {
            RenderGlobalPicture(false);
        } else if (ELineImage* image = LineImage(CurrentLine)) {
            image->RenderToJBitmaps(LinePicture, LineBlinkPicture, 0, LineCells(CurrentLine) - 1);
        }
        white0.Assign(LinePicture);
        white1.Assign(LineBlinkPicture);
        LinePicture.Assign(keep0);
        LineBlinkPicture.Assign(keep1);
    }
    const int32_t x = HoldX();
    const int32_t m = std::min(AreaWidth, LinePicture.Width());
    ClearArea();
    NextBackLogoFrame();
    JBitmap C;
    int32_t j = 0;
    while (!StopFlag && j < m) {
        const JBitmap& L = BlinkBitmap();
        // Tells which blink phase BlinkBitmap returned, so the matching white picture is used.
        const bool phase0 = &L == &LinePicture;
        C.Assign(phase0 ? white0 : white1);
        // The first j columns of the coloured picture go over the white one, so colour spreads
        // left to right one column per due step. The loop ends at j=m.
        CopyStretched(L, C, TRect{0, 0, j, C.Height()}, TRect{0, 0, j, C.Height()});
        NextBackLogoFrame();
        DrawLayer(C, x, AreaTop);
        PresentScreen();
        if (StepDue(n)) ++j;
        Pump();
    }
    NextBackLogoFrame();
    // The steady coloured line is left showing, even after a stop.
    DrawLayer(LinePicture, x, AreaTop);
    PresentScreen();
}
