#pragma once
// The eight text animation effects. Each turns the source of TextAnimate
// (coloured text or logo slices) into FrameCount pictures of one size:
//   TypingTextAnim    the text shows up character by character with a caret
//   ScannerTextAnim   a vertical beam sweeps over the text and recolours it
//   WaveTextAnim      colour stripes run leftwards through the text
//   NervousTextAnim   every column of characters trembles at random
//   LaserTextAnim     a beam from the bottom centre draws the text
//   RippleTextAnim    columns and rows wave by a sine
//   SineMoveTextAnim  the text travels through the frame on a sine wave
//   SpinZoomTextAnim  the text spins and grows or shrinks
// Frame pixels that belong to no text equal BackColor (alpha 0).
#include <functional>
#include <random>

#include "graphicmaker/textanim/text_animate.h"

namespace gm {

class TypingTextAnim : public TextAnimate {
public:
    uint32_t CaretColor = 0;
    void CreateFrames() override;
};

class ScannerTextAnim : public TextAnimate {
public:
    int BeamWidth = 2;
    uint32_t BeamColor = 0;
    void CreateFrames() override;
};

class WaveTextAnim : public TextAnimate {
public:
    int BeamWidth = 2;
    std::vector<uint32_t> WaveColors;
    void CreateFrames() override;
};

class NervousTextAnim : public TextAnimate {
public:
    NervousTextAnim();
    int Range = 5;
    std::vector<TBitmap32> Pieces;
    std::vector<uint32_t> PieceColors;
    int ColumnCount = 0;
    int CellWidth = 0;
    // The generator of the offsets; tests seed it.
    std::mt19937 Random;
    void CreateFrames() override;
};

class LaserTextAnim : public TextAnimate {
public:
    void CreateFrames() override;
};

class RippleTextAnim : public TextAnimate {
public:
    bool Vertical = true;
    bool Horizontal = true;
    double Period = 20.0;
    void CreateFrames() override;
};

class SineMoveTextAnim : public TextAnimate {
public:
    bool TravelIn = false;
    bool TravelOut = false;
    double Period = 5.0;
    std::vector<uint32_t> PieceColors;
    double PosX = 0;
    double BaseY = 0;
    std::vector<TBitmap32> Pieces;
    void CreateFrames() override;
};

class SpinZoomTextAnim : public TextAnimate {
public:
    int SpinCount = 1;
    bool ZoomIn = true;
    int Alignment = 0;  // 0 centre, 1 left
    SpinZoomTextAnim();
    // Reduces a rotated frame to the colours of the sign (the program's
    // palette reduction unless replaced); none keeps it.
    std::function<void(const TBitmap32& source, TBitmap32& target)> Quantize;
    void CreateFrames() override;

    // The zoom and angle (degrees) of frame i (0 .. FrameCount - 1).
    double ZoomOf(int i) const;
    double AngleOf(int i) const;
};

}  // namespace gm
