#pragma once
// The display simulator: plays frames of the message the way the sign shows
// them -- line group by line group, each line's function codes (effect
// letters, pauses, '&' special effects) run as transitions over the text
// layer, with blinking text and the background logo running all the while.
//
// The engine draws into sign-sized pictures only and shows each finished
// picture through a hook; the window (TSimulatorForm) scales it and draws
// the LED grid. Time comes from an injectable millisecond clock and every
// loop pass calls an injectable pump, so tests step through effects without
// waiting and the window stays responsive while a frame plays.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/jbitmap.h"

class EFrame;
class EWorkBuffer;
struct EMessageDocument;

// The LED-off colour: unlit pixels of the text layer.
constexpr TColor kLedOff = 0x6F0B01;

// Effect letters that leave the area empty, and the entry letters 'A'
// picks from ('w' among them).
extern const char kExitLetters[];    // "tiudfnzxyknes"
extern const char kAutoInLetters[];  // "TIUDwZXYCFHRVEOKPLNWBS"

// Milliseconds between effect steps for speed index 0..9 (higher indexes
// use the slowest), and between background-logo pictures for speed 0..69
// (higher speeds use the slowest).
int32_t StepInterval(int32_t index);
int32_t BackLogoInterval(int32_t speed);

struct TSimulatorHooks {
    // Milliseconds of a monotonic clock (TickCountMs by default).
    std::function<uint64_t()> clock;
    // Called on every pass of every loop (PumpMessages by default).
    std::function<void()> pump;
    // Whole seconds of the wall clock, the seed of the random picks.
    std::function<uint32_t()> seconds;
    // A composed sign picture to show (sign width x sign height).
    std::function<void(const JBitmap& picture)> present;
    // After each function code has run: its letter, whether it was an '&'
    // code, and the picture then on the sign.
    std::function<void(char letter, bool special, const JBitmap& picture)> effectDone;
    // After each frame of the list has played (or was passed over), with
    // its type; the picture last presented is then on the sign.
    std::function<void(uint8_t type)> frameDone;
};

class TSimulatorEngine {
public:
    explicit TSimulatorEngine(TSimulatorHooks hooks = {});
    ~TSimulatorEngine();
    TSimulatorEngine(const TSimulatorEngine&) = delete;
    TSimulatorEngine& operator=(const TSimulatorEngine&) = delete;

    // The shared text grid the frames are expanded into while they play
    // (and restored afterwards), and the message whose tables the frames
    // use (MessageDocument() when none is set).
    void SetWorkBuffer(EWorkBuffer* grid) { workBuffer = grid; }
    void SetDocument(EMessageDocument* document) { doc = document; }
    TSimulatorHooks& Hooks() { return hooks; }

    // Plays one frame; returns when it has been played or stopped.
    void PlayFrame(EFrame& frame);
    // Plays every frame of the message once, in order, until stopped.
    void PlayAllFrames();
    void Stop() { StopFlag = 1; }

    // Services of the effect routines.
    void Hold(int64_t ms);
    void WaitSeconds(int64_t n) { Hold(n * 1000); }
    void PresentScreen();
    void NextBackLogoFrame();
    JBitmap& BlinkBitmap();
    bool StepDue(int32_t index);
    bool BackLogoDue(int32_t speed);
    void DrawLayer(const JBitmap& bitmap, int32_t x, int32_t y);
    void DrawLayerRect(const JBitmap& bitmap, TRect dst, TRect src);
    void RenderGlobalPicture(bool alignRight);
    void ResetClock();

    // The dispatcher.
    void RunEffect(char letter, int32_t n);
    void RunSpecialEffect(char letter, int32_t n);
    static bool IsExitLetter(char letter);

    uint8_t Playing = 0;
    uint8_t StopFlag = 0;

    // The pictures: text layer, shown picture, line pictures of both blink
    // phases, the back-logo picture last drawn.
    JBitmap ScreenLayer, BackgroundLayer, LinePicture, LineBlinkPicture, BackLogoCache;
    TRect ScreenRect, AreaRect;
    int32_t AreaTop = 0, AreaHeight = 0, CurrentLine = 0, AreaLeft = 0, AreaWidth = 0;
    char LastLetter = 0;
    int32_t BackLogoPicture = -1, BackLogoLoops = 0, RainbowStep = 0;
    EFrame* PlayedFrame = nullptr;
    uint64_t ClockStart = 0;
    int64_t Elapsed = 0, BlinkDueAt = -1, StepDueAt = -1, BackLogoDueAt = -1;

    // Counters for the curious: steps answered by StepDue and pictures
    // presented since the engine was made.
    int64_t StepCount = 0;
    int64_t PresentCount = 0;

    // 0 or 1, shared by every simulator of the program.
    static int32_t BlinkPhase;

private:
    // Frame and line groups.
    void RunFrame(EFrame& frame);
    void SaveWorkState();
    void RestoreWorkState();
    void PlayLineGroups();
    void PlayLineGroup(int32_t line);
    void PlayGlobal();
    void RunGlobalFunctions();
    void GlobalTravelIn(int32_t n);
    void PlayAnimationFrame();
    void RunFunctionString(const std::string& codes);
    void RenderLinePictures(int32_t line, int32_t groupHeight);
    // Groups from the top: the line that ends each and its height in pixels.
    std::vector<std::pair<int32_t, int32_t>> LineGroups() const;
    int32_t LineCells(int32_t line) const;

    // Time.
    uint64_t Now() const;
    void RefreshElapsed();
    void Pump();
    void WaitMs(int64_t ms);
    uint32_t Seconds() const;

    // Helpers of the effects.
    bool HasBackLogo() const;
    uint8_t FrameType() const;
    int32_t HoldX() const;
    void ClearArea();
    int32_t SignWidth() const;
    int32_t SignHeight() const;

    // The plain effect routines.
    void TravelIn(int32_t n);
    void Marquee(int32_t n);
    void FrameIn(int32_t n);
    void ScrollUp(int32_t n, bool withOldContent);
    void ScrollDown(int32_t n);
    void PanDown(int32_t n);
    void FullOpen(int32_t n);
    void HalfOpen(int32_t n);
    void ZoomIn(char kind, int32_t n);
    void Rotate(bool vertical, int32_t n);
    void PeelOnLeft(int32_t n);
    void PeelOnRight(int32_t n);
    void Sparkle(bool on, int32_t n);
    void Pitch(int32_t n);
    void BuildPitchStops(std::vector<int32_t>& stops);
    void Leak(int32_t n);
    void FallOn(int32_t n);
    void Weave(int32_t n);
    void Blink(int32_t seconds);
    void TravelOut(int32_t n);
    void FrameOut(int32_t n);
    void ShiftUp(int32_t n);
    void ShiftDown(int32_t n);
    void PanUp(int32_t n);
    void FullClose(int32_t n);
    void HalfClose(int32_t n);
    void ZoomOut(char kind, int32_t n);
    void FallOff(int32_t n);
    void Sink(int32_t n);
    void EraseFrame();
    void RenderAtTextHeight();
    // The '&' effects.
    void FadeIn(int32_t n);
    void FadeOut(int32_t n);
    void FrameFadeOut(int32_t n);
    void AnimationLoop(int32_t n);
    void Rainbow(int64_t ms);
    void FillIn(int32_t n);
    // White text for rainbow and fill-in: in the current line, or in all
    // lines in global mode.
    void WhitenCells(bool allLines);
    // The shared shape: shows the state and advances on a due step until
    // the routine's condition ends it or the play is stopped.
    template <class Draw, class Step>
    void RunLoop(int32_t n, Draw draw, Step step);
    // The old content of the area as a picture of W x H.
    JBitmap OldContent();

    TSimulatorHooks hooks;
    EWorkBuffer* workBuffer = nullptr;
    EMessageDocument* doc = nullptr;
    struct TSavedLine {
        int32_t width = 0, height = 0, line = 0;
    };
    std::vector<TSavedLine> SavedLineImages;
    EWorkBuffer* SavedBuffer = nullptr;
    std::minstd_rand random;
};
