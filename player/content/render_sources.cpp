/*
 * Adapts the logo table and the animation list to the render layer's picture-cell and animation
 * interfaces. Both adapters look the data up on each call, so they follow every new message load.
 */
#include "player/content/render_sources.h"

#include <functional>
#include <memory>

#include "player/content/animation.h"
#include "player/content/logo_file.h"
#include "player/content/message_model.h"
#include "player/render/font.h"
#include "player/render/frame_player.h"
#include "player/render/jbitmap.h"

namespace {

class LogoTablePictures : public ECellPictures {
 public:
  JBitmap* Picture(int32_t slot, int32_t entry) override { return LogoManager().GetPicture(slot, entry); }

  void Size(int32_t slot, int32_t entry, int32_t& width, int32_t& height) override {
    // An entry with a stored offset reports its own size. A loaded slot whose entry is out of
    // range or has a negative offset, or a slot number at or past kSlots, reports 16 by 16. An
    // empty slot within range reports 0 by 0.
    ELogoFile* file = LogoManager().Slot(slot);
    if (file && entry < file->EntryCount() && file->Entry(entry).Offset >= 0) {
      width = file->Entry(entry).Width;
      height = file->Entry(entry).Height;
    } else if (file || slot >= ELogoManager::kSlots) {
      width = height = 16;  // the error picture
    } else {
      width = height = 0;
    }
  }
};

class ListAnimation : public EPlayableAnimation {
 public:
  explicit ListAnimation(ANIMA& animation) : animation_(animation) {}
  int32_t RepeatCount() const override { return animation_.RepeatCount; }
  int32_t HoldTime() const override { return animation_.HoldTime; }
  bool PlayOnce(JBitmap& screen, const std::function<bool()>& stopRequested, bool last) override {
    TAnimPreview preview;
    // Returns false only when the preview rejects the animation; a play cut short by stopRequested
    // still returns true.
    if (preview.SetAnimation(&animation_) != 0) return false;
    preview.Play(screen, stopRequested, last);
    return true;
  }

 private:
  ANIMA& animation_;
};

class AnimationListSource : public EAnimationSource {
 public:
  std::unique_ptr<EPlayableAnimation> Animation(int32_t slot) override {
    ANIMA* animation = AnimList().Items(slot);
    if (!animation) return nullptr;
    return std::make_unique<ListAnimation>(*animation);
  }
};

}  // namespace

void InstallRenderSources() {
  static LogoTablePictures pictures;
  static AnimationListSource animations;
  SetCellPictures(&pictures);
  SetAnimationSource(&animations);
}
