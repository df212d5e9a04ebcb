// The player's message model as one set of process-wide objects, created
// on first use and refilled by every message load: the frame list, the
// animations, the background logos, the sign's geometry and colour mode,
// the flags of the loaded file's version and the sign font. Also the
// hooks through which long work serves the link when the link has no
// thread of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "player/content/ansi_string.h"

class EFrame;
class EAnimList;
class TBackLogoList;
class EFont;
class JBitmap;

// The sign's size: columns, text lines and the row height of a line.
struct PlayerGeometrySet {
  int32_t Columns = 128;
  int32_t Rows = 4;
  int32_t RowHeight = 8;
  bool SevenRowSign = false;
  // Rows x row height.
  int32_t Height() const { return Rows * RowHeight; }
};
PlayerGeometrySet& PlayerGeometry();
void SetPlayerGeometry(int32_t columns, int32_t rows, int32_t rowHeight);

// What the header of the loaded message set.
struct MessageFileState {
  // Colour mode of the sign (start-up) and of the loaded message.
  uint8_t ColourMode = 4;
  // The message's repeat value (not used by the player).
  int32_t Repeat = 0;
  // The file's version is 405: frame records end with the back-logo tail.
  uint8_t Version405 = 1;
  // The file's version is not 1992: long picture paths.
  uint8_t NewFormat = 1;
};
MessageFileState& MessageState();

// The frames of the loaded message in file order; the list owns them.
class EFrameList {
 public:
  EFrameList() = default;
  EFrameList(const EFrameList&) = delete;
  EFrameList& operator=(const EFrameList&) = delete;
  ~EFrameList();

  int32_t Count() const { return static_cast<int32_t>(frames_.size()); }
  EFrame* Items(int32_t n) const { return frames_[static_cast<size_t>(n)]; }
  void Add(EFrame* frame) { frames_.push_back(frame); }
  // Destroys every frame (null entries are skipped) and empties the list.
  void Clear();

 private:
  std::vector<EFrame*> frames_;
};

EFrameList& FrameList();
EAnimList& AnimList();
TBackLogoList& BackLogoList();

// The sign font: null until built (the built-in fonts may be missing).
EFont* SignFont();
// Frees the sign font and builds a new one for the folder and colour flag;
// a font that cannot be built (a missing font file) is logged and leaves
// no sign font. Returns true when the font was built.
bool RebuildSignFont(const AnsiString& folder, uint8_t colourFlag);
void ReleaseSignFont();

// 1 while the link runs in a thread of its own (the value at start);
// otherwise long work calls ServeLink between its steps.
extern std::atomic<uint8_t> LinkThreadFlag;
// One pass of the link, run by ServeLink; none until set.
void SetCommunicationStep(std::function<void()> step);
// Runs the communication step once when the link has no thread of its own.
void ServeLink();

// Shows a finished picture on the sign (the display sets it); pictures are
// dropped until one is set.
void SetFramePresenter(std::function<void(JBitmap&)> present);
void PresentFrame(JBitmap& picture);
