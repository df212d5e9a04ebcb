/*
 * Switches new back-logo lists, and the message's own, between a TVideoPlayer reader and one
 * opening nothing.
 */
#include "player/content/back_logo_video.h"

#include <memory>

#include "player/content/message_model.h"

void UseVideoPlayerForBackLogos() {
  SetBackLogoVideoFactory([] { return std::make_unique<TBackLogoVideoPlayer>(); });
  BackLogoList().RenewVideoReader();
}

void StopVideoPlayerForBackLogos() {
  SetBackLogoVideoFactory(nullptr);
  BackLogoList().RenewVideoReader();
}
