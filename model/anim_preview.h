#pragma once
// Plays an animation on the PC the way the animation editor's preview shows
// it. Playback is driven by a timer (the GUI gives a QTimer-backed one,
// tests tick by hand): each tick moves every step's picture one step
// towards its end point and shows its next picture, until every step stands
// on its end point and has shown all its pictures, or until Stop.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/animation.h"
#include "model/file_container.h"
#include "model/jbitmap.h"

// A repeating timer.
class TAnimTimer {
public:
    virtual ~TAnimTimer() = default;
    // Calls onTick every intervalMs milliseconds until Stop.
    virtual void Start(uint32_t intervalMs, std::function<void()> onTick) = 0;
    virtual void Stop() = 0;
};

// One step of the animation being played.
struct TAnimStepPlayer {
    std::vector<JBitmap> frames;  // all of the largest picture's size
    uint16_t transparent = 0xFFFF;
    bool hasTransparent = false;
    TColor transparentColour = 0;
    // Top-left positions in sign pixels; steps carry their direction.
    int32_t x = 0, y = 0, endX = 0, endY = 0, hStep = 0, vStep = 0;
    size_t frameIndex = 0;
    bool playedThrough = false;
    bool AtEnd() const { return x == endX && y == endY; }
};

class TAnimPreview {
public:
    explicit TAnimPreview(TAnimTimer& timer) : timer_(timer) {}
    ~TAnimPreview();
    TAnimPreview(const TAnimPreview&) = delete;
    TAnimPreview& operator=(const TAnimPreview&) = delete;

    // Attaches an animation (an external one is read from its "zani" file)
    // and builds the step players; 0, or -1 when no animation could be had.
    [[nodiscard]] int SetAnimation(const ANIMA* animation);
    // Reads a "zani" or "FILE" file into the own animation and container;
    // the own animation, or nullptr after showing the error to the operator.
    ANIMA* LoadAnimationFile(const std::string& path);

    // The scale of the target over the sign's pixels; 0 (the default)
    // takes the pixel scale of the program's settings.
    void SetScale(int32_t x, int32_t y) {
        scaleX_ = x;
        scaleY_ = y;
    }

    // Milliseconds between two pictures at a speed (1: 200, 10: 20). A
    // speed above 10, which only a damaged or foreign file holds, steps at
    // every frame on the sign: here at the fastest speed's pace, not
    // after a wrapped-around wait of weeks.
    static uint32_t Interval(int16_t speed) {
        const int32_t ms = 220 - 20 * static_cast<int32_t>(speed);
        return static_cast<uint32_t>(ms < 20 ? 20 : ms);
    }

    // Starts playing over the background into the target (the sign picture
    // scaled by PixelScaleX and PixelScaleY). onDone(true) follows when the
    // animation has finished, onDone(false) when it was stopped.
    void Play(JBitmap& target, const JBitmap& background, std::function<void(bool finished)> onDone);
    // The stop flag: ends playing at once.
    void Stop();
    bool Playing() const { return playing_; }
    // One timer tick: move, take the next pictures, show.
    void Tick();

    const std::vector<TAnimStepPlayer>& Players() const { return players_; }
    const JBitmap& Work() const { return work_; }
    const ANIMA* Current() const { return current_; }

private:
    void BuildPlayers();
    void DrawPlayers();
    void Present();
    void Finish(bool finished);

    TAnimTimer& timer_;
    std::vector<TAnimStepPlayer> players_;
    const ANIMA* current_ = nullptr;
    ANIMA ownAnima_;
    TFileContainer ownContainer_;
    uint32_t externalTag_ = kAnimaOwnTag;
    bool playing_ = false;
    int32_t scaleX_ = 0, scaleY_ = 0;
    JBitmap* target_ = nullptr;
    JBitmap background_;
    JBitmap work_;
    std::function<void(bool)> onDone_;
};
