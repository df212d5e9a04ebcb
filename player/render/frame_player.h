// EFramePlayer: plays the frames of the loaded message onto the sign. For
// each frame it expands the coded text into the text page, pre-renders the
// background-logo pictures, divides the sign into areas (the whole frame,
// or one per line group), renders each area's picture and runs the area's
// function codes: effect letters, pauses and '&' codes. Every picture an
// effect makes is composed over the background layer and presented; the
// presentation waits on the LED driver's frame counter, so one loop pass of
// an effect is one presented picture and effect speeds count display ticks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "player/render/jbitmap.h"
#include "player/render/line_image.h"
#include "player/render/text_page.h"

class EFont;

// Frame types.
enum : uint8_t {
  kFrameText = 226,
  kFrameFixed = 227,
  kFrameFixedEnd = 228,
  kFrameAnimation = 231,
  kFrameCall = 238,
  kFrameGraphic = 240,
  kFrameBackground = 241,
};

constexpr uint16_t kNoBackLogo = 0xFFFF;

// 1 while the display runs in a thread of its own: Stop then waits until
// the pass has ended.
extern std::atomic<uint8_t> DisplayThreadFlag;

// An animation of the message as an animation frame plays it.
class EPlayableAnimation {
 public:
  virtual ~EPlayableAnimation() = default;
  virtual int32_t RepeatCount() const = 0;
  // Seconds the frame stays after the last repetition.
  virtual int32_t HoldTime() const = 0;
  // Plays the pictures once over the screen (`last`: the last repetition,
  // whose final picture stays); false when the animation cannot be played.
  virtual bool PlayOnce(JBitmap& screen, const std::function<bool()>& stopRequested, bool last) = 0;
};

// Where animation frames find their animations: the loaded message's
// animation list, which the message model installs. Without one every
// slot is empty.
class EAnimationSource {
 public:
  // The animation of a slot, or null for an empty slot.
  virtual std::unique_ptr<EPlayableAnimation> Animation(int32_t slot) = 0;

 protected:
  ~EAnimationSource() = default;
};
void SetAnimationSource(EAnimationSource* source);

// What the frame player needs of a frame of the message: its settings, its
// coded text, and the drawing of its background logo, graphic items and
// background picture (which the message model provides).
class EPlayableFrame {
 public:
  virtual ~EPlayableFrame() = default;
  virtual uint8_t Type() const = 0;
  virtual uint8_t SubType() const = 0;
  virtual void SetSubType(uint8_t subType) = 0;
  virtual int32_t FixedOffset() const = 0;
  virtual uint16_t BackLogoIndex() const = 0;
  virtual uint8_t BackLogoSpeed() const = 0;
  // Line-split byte i (0 to 23); index L - 1 lies between page lines L and L - 1.
  virtual uint8_t LineSplit(int32_t index) const = 0;
  virtual const EMessage& Text() const = 0;
  // Fits the background logo's picture range to its entry (once per play).
  virtual void FitBackLogoRange() {}
  // Number of background-logo pictures the frame shows; picture i drawn.
  virtual int32_t BackLogoFrameCount() const { return 0; }
  virtual void DrawBackLogo(JBitmap& /*dst*/, int32_t /*index*/) {}
  virtual void RenderGraphicItems(JBitmap& /*dst*/) {}
  virtual void CopyBackgroundPixels(JBitmap& /*dst*/) {}
  bool HasBackLogo() const { return BackLogoIndex() != kNoBackLogo; }
};

// True for the 13 letters of the exit set "tiudfnzxyknes".
bool IsExitEffectLetter(uint8_t letter);
// The random sets, as stored ("n" twice, no "h" in the exit set).
extern const char kEntryEffectSet[];  // 22 letters
extern const char kExitEffectSet[];   // 13 letters

// The 256-colour table: entry i has red ((i >> 5) & 7) x 255 / 7, green
// ((i >> 2) & 7) x 255 / 7 and blue (i & 3) x 0x55, as 0x00RRGGBB.
const uint32_t* ColourTable256();

// Step interval of speed index i (0 to 9; larger indexes use 9).
int32_t StepInterval(int32_t speed);
// Background-logo interval of speed s (0 to 69; larger speeds use 69).
int32_t BackLogoInterval(int32_t speed);

class EFramePlayer {
 public:
  static constexpr int32_t kMaxPooledPictures = 10;
  static constexpr uint32_t kBlinkHalfPeriodMs = 500;

  // The page and font that every frame's text is expanded into and drawn
  // with; the line images are made for the sign's geometry.
  EFramePlayer(EWorkBuffer& page, EFont& font);
  EFramePlayer(const EFramePlayer&) = delete;
  EFramePlayer& operator=(const EFramePlayer&) = delete;
  ~EFramePlayer();

  // Where the frames of the loaded message come from.
  void SetFrameSource(std::function<std::vector<EPlayableFrame*>()> source) { frames_ = std::move(source); }
  // How a random letter is chosen: a number 0 to range - 1 from the seed
  // (the current time in seconds). By default a generator seeded with it.
  void SetRandomChooser(std::function<int32_t(uint32_t seed, int32_t range)> chooser);
  // Told after every function code of an area has run, with its letter
  // ('<' for a "Tt" pair) and whether it was an '&' code; the sign's face
  // then is the picture that code left.
  void SetCodeObserver(std::function<void(uint8_t letter, bool extended)> observer) {
    codeObserver_ = std::move(observer);
  }
  // Told after every frame of the pass has played (or was passed over),
  // with its type; the sign's face then is the picture the frame left.
  void SetFrameObserver(std::function<void(uint8_t type)> observer) { frameObserver_ = std::move(observer); }

  // One pass over the frame list.
  void PlayFrames();
  // Ends the pass; with the display in a thread of its own, waits until no
  // frame is being drawn.
  void Stop();
  bool Running() const { return running_; }
  bool StopRequested() const { return stop_; }

  void PlayFrame(EPlayableFrame& frame);
  void LoadFramePage();
  void PrerenderBackLogo();
  void PlayWholeFrame();
  void PlayLineGroups();
  void RunGroupCodes(int32_t line);
  void RunWholeFrameCodes();
  void ComposeWholeFrame(bool rightAlign);
  void TravelWholeFrame(int32_t n);
  void FreePicturePool();

  void ResetStepClock();
  void UpdateElapsed();
  JBitmap& AreaPicture();
  // The background layer of this loop pass: a new background-logo picture
  // when one is due, else the layer as the last step left it drawn over
  // the background screen again. True when the layer differs from the
  // last step's. With restore false a step that brings no new layer
  // leaves the background screen as it is (the caller presents what it
  // holds again).
  bool BackLogoStep(bool restore = true);
  // A copy of the background layer as the last step left it into b; false
  // when there is none of the screen's size.
  [[nodiscard]] bool CopyBackgroundLayer(JBitmap& b) const;
  bool BackLogoStepDue(uint8_t speed);
  bool StepDue(int32_t speed);
  void ShowScreen(int32_t mode);
  void CopyRectToScreen(JBitmap& b, const TRect& dst, const TRect& src);
  void DrawToScreen(JBitmap& b, int32_t x, int32_t y);
  TRect AreaToScreen(const TRect& r) const;
  void Hold(int32_t seconds);
  void HoldMs(int32_t ms);

  // Runs the letter's routine in the current area.
  void RunEffect(uint8_t letter, int32_t count);
  void RunExtendedEffect(uint8_t letter, int32_t count);
  void AutoIn(int32_t count);
  void AutoOut(int32_t count);
  void Blink(int32_t seconds);
  void Snap(int32_t tenths);
  void ShowRightAligned(int32_t seconds);
  void PlayAnimation();

  // The '&' codes.
  void FadeIn(int32_t n);
  void FadeOut(int32_t n);
  void FrameFadeOut(int32_t n);
  void FillIn(int32_t speed);
  void Rainbow(int32_t ms);
  void BackLogoLoop(int32_t n);
  // Rainbow colours by column (column + phase of 8 rows): every pixel of b
  // that is not empty, or every pixel equal to `colour`.
  // src is copied into dst, of the same size.
  static void RainbowOverNonKey(const JBitmap& src, JBitmap& dst, int32_t phase);
  static void RainbowOverColour(const JBitmap& src, JBitmap& dst, uint32_t colour, int32_t phase);
  // The stops of "Pitch": columns of the area where its pieces end, the
  // first where the text starts and the last at the area's right edge.
  std::vector<int32_t> ComputePitchStops();

  // State read by the effects and by tests.
  JBitmap& EffectScreen() { return effectScreen_; }
  JBitmap& BackgroundScreen() {
    MaterializeLayer();
    return backgroundScreen_;
  }
  JBitmap& FullPicture() { return full_; }
  JBitmap& SteadyPicture() { return steady_; }
  const TRect& AreaRect() const { return areaRect_; }
  int32_t AreaTop() const { return areaTop_; }
  int32_t AreaHeight() const { return areaHeight_; }
  int32_t AreaLeft() const { return areaLeft_; }
  int32_t AreaWidth() const { return areaWidth_; }
  uint8_t LastEffect() const { return lastEffect_; }
  uint32_t Elapsed() const { return elapsed_; }
  int32_t BackPictureIndex() const { return backPictureIndex_; }
  uint32_t BackLoops() const { return backLoops_; }
  uint32_t PoolCount() const { return poolCount_; }
  JBitmap* PoolPicture(uint32_t i) const { return i < poolCount_ ? pool_[i] : nullptr; }
  EPlayableFrame* CurrentFrame() const { return frame_; }
  ELineImage& LineImage(int32_t line) { return *lines_[static_cast<size_t>(line)]; }
  EWorkBuffer& Page() { return page_; }

 private:
  using Routine = void (EFramePlayer::*)(int32_t);
  static Routine RoutineOf(uint8_t letter);
  // The common ending of the exits: the area emptied and presented.
  void ShowEmptied(int32_t);
  void Nothing(int32_t) {}
  // Entry transitions, one step per due tick of the speed index.
  void TravelIn(int32_t speed);
  void FrameIn(int32_t speed) { FrameSlide(speed, true); }
  // The frame window: the picture enters from the left edge over the old
  // content, or leaves to the right from its place.
  void FrameSlide(int32_t speed, bool entering);
  // Strips (2W + pw) x H with the full and the steady picture at x0 (and the
  // old content at the left when asked); one pass showing window v.
  void MakeTravelStrips(JBitmap& a, JBitmap& b, int32_t x0, bool withOld);
  void ShowTravelWindow(JBitmap& a, JBitmap& b, int32_t v);
  void ScrollUp(int32_t speed);
  void ScrollDown(int32_t speed);
  void FullOpen(int32_t speed);
  void HalfOpen(int32_t speed);
  void ZoomIn1(int32_t speed) { ZoomIn(speed, 'Z'); }
  void ZoomIn2(int32_t speed) { ZoomIn(speed, 'X'); }
  void ZoomIn3(int32_t speed) { ZoomIn(speed, 'Y'); }
  void ZoomIn4(int32_t speed) { ZoomIn(speed, 'C'); }
  void ZoomIn(int32_t speed, char corner);
  void RotateH(int32_t speed) { Rotate(speed, true); }
  void RotateV(int32_t speed) { Rotate(speed, false); }
  void Rotate(int32_t speed, bool horizontal);
  void SparkleOn(int32_t speed);
  void PeelOnLeft(int32_t speed) { PeelOn(speed, true); }
  void PeelOnRight(int32_t speed) { PeelOn(speed, false); }
  void PeelOn(int32_t speed, bool towardLeft);
  void Leak(int32_t speed);
  void FallOn(int32_t speed);
  void Pitch(int32_t speed);
  void Weave(int32_t speed);
  // The 64 cells of an 8 x 8 block in a shuffled order, seeded by the time.
  std::vector<int32_t> SparkleOrder() const;
  // Waits for the next display tick without presenting.
  void WaitTick();
  // Wipes: bands (in area coordinates) of an area-sized picture holding
  // the area's picture, copied over the area while k runs 0 to `last`.
  // With `place` false the working picture stays empty (closing wipes).
  void Wipe(int32_t speed, int32_t last, const std::function<void(JBitmap&, int32_t)>& drawBands, bool place = true);
  // The zooms' destination of size s percent, anchored by the letter.
  TRect ZoomRect(int32_t s, char corner) const;
  // Sets one cell of every 8 x 8 block per due step to `source`'s pixel,
  // or to the key colour without a source.
  void Sparkle(int32_t speed, const JBitmap* source);
  // Exit transitions; each ends with the area emptied.
  void TravelOut(int32_t speed);
  void FrameOut(int32_t speed);
  void ShiftUp(int32_t speed) { Shift(speed, true); }
  void ShiftDown(int32_t speed) { Shift(speed, false); }
  void Shift(int32_t speed, bool up);
  void FullClose(int32_t speed);
  void HalfClose(int32_t speed);
  void ZoomOut1(int32_t speed) { ZoomOut(speed, 'Z'); }
  void ZoomOut2(int32_t speed) { ZoomOut(speed, 'X'); }
  void ZoomOut3(int32_t speed) { ZoomOut(speed, 'Y'); }
  void ZoomOut(int32_t speed, char corner);
  void SparkleOff(int32_t speed);
  void FallOff(int32_t speed);
  void Sink(int32_t speed);
  // The falling rows' step, H / 8 but at least one pixel, so that rows
  // land and leave in low areas too.
  int32_t FallStep() const { return areaHeight_ / 8 > 0 ? areaHeight_ / 8 : 1; }
  void EraseFrame(int32_t);
  // The special letters.
  void TravelThrough(int32_t speed);
  void PanDown(int32_t speed);
  void PanUp(int32_t speed);
  // The code line rendered at the height of its tallest cell.
  void RenderTallLine();
  // Makes the cells of the area white (no rainbow style, white fore
  // colour): the code line's, or every line's in a whole-frame area. The
  // cells as they were are returned so that they can be put back.
  std::vector<std::pair<ETextCell*, ETextCell>> WhitenCells();
  // The area's text as a white shape, in the two pictures.
  void RenderWhitePictures(JBitmap& all, JBitmap& still);
  // The same without copying them where the code line keeps them (valid
  // until the line is rendered again).
  ELineImage::Pictures RenderWhiteText(JBitmap& all, JBitmap& still);
  // The effect screen's part a working picture of the area covers.
  TRect WorkArea() const;
  // p dimmed to level into the effect screen at (x, y), cut to clip; the
  // rest of clip is cleared to the key colour.
  void DimToScreen(const JBitmap& p, int32_t x, int32_t y, int32_t level, TRect clip);
  // Clears the part of outer outside inner (all of outer when inner is
  // empty) in the effect screen to the key colour.
  void FillAround(const TRect& outer, const TRect& inner);
  // A copy of `source` in rainbow colours of the current phase.
  void MakeRainbowPicture(const JBitmap& source, JBitmap& r);
  // A new area-sized working picture (or w x h) cleared to the key colour.
  void NewWorkPicture(JBitmap& b, int32_t w, int32_t h) const;
  // p drawn into b by the placement rule, shifted down by dy.
  void PlaceInto(JBitmap& b, JBitmap& p, int32_t dy = 0) const;
  // The area picture placed into b, again only when it changed (the flash
  // phase, a field) since the last placing with the same `placed`.
  struct PlacedPicture {
    const JBitmap* picture = nullptr;
    uint64_t version = 0;
  };
  void PlaceAreaPicture(JBitmap& b, PlacedPicture& placed);
  // The area of the effect screen copied into b at (x, y).
  void CopyOldContent(JBitmap& b, int32_t x, int32_t y);
  // The pause letters: hold the picture, or, when the area is empty after
  // an exit, wait without presenting.
  void Pause(int32_t ms, int32_t holdSeconds);
  void WaitEmpty(int64_t ms);
  void RunCodes(const char* s, bool wholeFrame);
  int32_t ScreenHeight() const;
  uint32_t RandomSeed() const;
  int32_t HoldX(const JBitmap& p) const;
  // Shows the area's picture at x of the effect screen for ms milliseconds.
  void HoldAt(int32_t x, int64_t ms);
  // Sets the screens to the sign's size when they differ.
  void FitScreens();
  // True when ComposeWholeFrame would draw what the hold's last
  // composition drew (every line's kept pictures unchanged, in the same
  // places).
  bool ComposesAsBefore(bool rightAlign);
  // The x of a line group's picture of width w in a whole-frame area.
  int32_t WholeFrameX(int32_t w, bool rightAlign) const;
  // The background layer of the last step over the background screen.
  void DrawBackgroundLayer();
  // A step leaves its layer to be drawn by the next ShowScreen, in one pass
  // with the effect screen over it; whatever uses the background screen
  // before draws it first with this.
  void MaterializeLayer();
  // The effect screen keyed over the pending layer into the background
  // screen; false when the sizes do not allow the one pass.
  [[nodiscard]] bool ComposeOverLayer();
  // True when ShowScreen clears the background screen (a frame without a
  // background logo that is no background frame).
  bool ClearsBackground() const;

  EWorkBuffer& page_;
  EFont& font_;
  std::vector<std::unique_ptr<ELineImage>> lines_;
  std::function<std::vector<EPlayableFrame*>()> frames_;
  std::function<int32_t(uint32_t, int32_t)> chooser_;
  std::function<void(uint8_t, bool)> codeObserver_;
  std::function<void(uint8_t)> frameObserver_;

  JBitmap effectScreen_;
  JBitmap backgroundScreen_;
  JBitmap full_;
  JBitmap steady_;
  JBitmap backgroundCache_;
  // What the background layer of the last step is: the clear colour, a
  // pool picture (drawn plain over the whole screen) or the copy in the
  // background cache.
  enum class Layer { None, Clear, Pool, Cache };
  Layer layer_ = Layer::None;
  const JBitmap* layerPicture_ = nullptr;
  bool layerPending_ = false;
  // While a hold runs (and only then nothing but the hold draws into the
  // area pictures): what the last composition of a whole frame drew, so
  // that a composition that would draw the same is left out.
  struct ComposedLine {
    const JBitmap* picture;
    uint64_t version;
    int32_t x, y, h;
    bool operator==(const ComposedLine& o) const {
      return picture == o.picture && version == o.version && x == o.x && y == o.y && h == o.h;
    }
  };
  bool holding_ = false;
  bool composedValid_ = false;
  std::vector<ComposedLine> composed_;
  int32_t composedWidth_ = 0, composedHeight_ = 0;
  // Counts the renderings of the area pictures by AreaPicture, so that a
  // hold sees when the picture it shows has changed.
  uint64_t areaPictureVersion_ = 0;
  JBitmap spare_;
  JBitmap** pool_ = nullptr;
  uint32_t poolCount_ = 0;
  TRect screenRect_;
  TRect areaRect_;
  int32_t areaTop_ = 0;
  int32_t areaHeight_ = 0;
  int32_t codeLine_ = 0;
  int32_t areaLeft_ = 0;
  int32_t areaWidth_ = 0;
  uint8_t lastEffect_ = 0;
  EPlayableFrame* frame_ = nullptr;
  int32_t stepClockStart_ = 0;
  uint32_t elapsed_ = 0;
  uint32_t nextBlinkToggle_ = kBlinkHalfPeriodMs;
  int32_t nextEffectStep_ = -1;
  int32_t nextBackStep_ = -1;
  int32_t pictureLine_ = 0;
  int32_t backPictureIndex_ = -1;
  uint32_t backLoops_ = 0;
  int32_t rainbowPhase_ = 0;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  bool clearAtStart_ = true;
  int blinkPhase_ = 0;
  bool rerenderDue_ = true;
  // While "Pitch" has put its own pictures in the area pictures' place,
  // the lines are not drawn again into them.
  bool pitching_ = false;
};
