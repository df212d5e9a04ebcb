// The player's message model as one set of process-wide objects, created
// on first use and refilled by every message load: the frame list, the
// animations, the background logos and the sign font; also the hook that
// shows the animation player's pictures. The sign's geometry and the
// loaded file's flags (sign_geometry.h) and the hook through which long
// work serves the link (link_step.h) come with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/foundation/link_step.h"
#include "player/foundation/sign_geometry.h"

class EFrame;
class EAnimList;
class TBackLogoList;
class EFont;
class JBitmap;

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
[[nodiscard]] bool RebuildSignFont(const AnsiString& folder, uint8_t colourFlag);
void ReleaseSignFont();

// Shows a finished picture on the sign (the display sets it); pictures are
// dropped until one is set.
void SetFramePresenter(std::function<void(JBitmap&)> present);
void PresentFrame(JBitmap& picture);
