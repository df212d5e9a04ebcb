/*
 * Keeps the message model as function-local statics that are created on first use, plus a
 * file-scope sign font and a frame-presenter hook. The presenter is read and written only while
 * holding g_hookMutex.
 */
#include "player/content/message_model.h"

#include <memory>
#include <mutex>

#include "player/content/animation.h"
#include "player/content/back_logo_list.h"
#include "player/content/frame.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/render/font.h"

namespace {

std::mutex g_hookMutex;
std::function<void(JBitmap&)> g_presenter;
std::unique_ptr<EFont> g_font;

}  // namespace

EFrameList::~EFrameList() { Clear(); }

void EFrameList::Clear() {
  for (EFrame* frame : frames_) delete frame;
  frames_.clear();
}

EFrameList& FrameList() {
  static EFrameList list;
  return list;
}

EAnimList& AnimList() {
  static EAnimList list;
  return list;
}

TBackLogoList& BackLogoList() {
  static TBackLogoList list;
  return list;
}

EFont* SignFont() { return g_font.get(); }

bool RebuildSignFont(const AnsiString& folder, uint8_t colourFlag) {
  // The old font is freed before the new one is built, so a constructor that throws leaves
  // SignFont() returning null rather than the previous font.
  g_font.reset();
  try {
    g_font = std::make_unique<EFont>(folder, colourFlag);
  } catch (const Exception& e) {
    LogPrintf("sign font not built: %s\n", e.Message());
    return false;
  } catch (const EReadError&) {
    LogPrintf("sign font not built: a font file is damaged\n");
    return false;
  }
  return true;
}

void ReleaseSignFont() { g_font.reset(); }

void SetFramePresenter(std::function<void(JBitmap&)> present) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_presenter = std::move(present);
}

void PresentFrame(JBitmap& picture) {
  // The hook is copied under the lock and called after the lock is released. A slow presenter
  // therefore does not block setters, a presenter that calls SetFramePresenter does not deadlock,
  // and a hook replaced in the meantime still finishes this call through the copy.
  std::function<void(JBitmap&)> present;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    present = g_presenter;
  }
  if (present) present(picture);
}
