#include "player/content/message_model.h"

#include <memory>
#include <mutex>

#include "player/content/animation.h"
#include "player/content/back_logo_list.h"
#include "player/content/frame.h"
#include "player/content/player_utils.h"
#include "player/content/streams.h"
#include "player/render/font.h"

std::atomic<uint8_t> LinkThreadFlag{1};

namespace {

std::mutex g_hookMutex;
std::function<void()> g_communicationStep;
std::function<void(JBitmap&)> g_presenter;
std::unique_ptr<EFont> g_font;

}  // namespace

PlayerGeometrySet& PlayerGeometry() {
  static PlayerGeometrySet geometry;
  return geometry;
}

void SetPlayerGeometry(int32_t columns, int32_t rows, int32_t rowHeight) {
  PlayerGeometrySet& g = PlayerGeometry();
  g.Columns = columns;
  g.Rows = rows;
  g.RowHeight = rowHeight;
  g.SevenRowSign = rowHeight == 7;
}

MessageFileState& MessageState() {
  static MessageFileState state;
  return state;
}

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

void SetCommunicationStep(std::function<void()> step) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_communicationStep = std::move(step);
}

void ServeLink() {
  if (LinkThreadFlag == 1) return;
  std::function<void()> step;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    step = g_communicationStep;
  }
  if (step) step();
}

void SetFramePresenter(std::function<void(JBitmap&)> present) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_presenter = std::move(present);
}

void PresentFrame(JBitmap& picture) {
  std::function<void(JBitmap&)> present;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    present = g_presenter;
  }
  if (present) present(picture);
}
