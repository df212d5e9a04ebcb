// Arbitrary bytes as message files: as they are, with a CRC that matches
// (so that the reader gets past the check), as the player's own version-401
// message and as the compressed form; each loaded by the message loader,
// and the loaded frames asked for their pictures.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "player/content/animation.h"
#include "player/content/back_logo_list.h"
#include "player/foundation/crc32.h"
#include "player/foundation/file_container.h"
#include "player/foundation/file_utils.h"
#include "player/content/frame.h"
#include "player/foundation/garbage_list.h"
#include "player/content/logo_file.h"
#include "player/content/render_sources.h"
#include "player/content/message_loader.h"
#include "player/content/message_model.h"
#include "player/foundation/player_folders.h"
#include "player/render/jbitmap.h"

namespace {

// A folder of its own below the working folder, the working folder from
// the first input on.
void EnterFolder() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "message_file_fuzz_XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) abort();
  SetPlayerFolders(GetCurrentDir());
  SetPlayerGeometry(64, 2, 8);
  InstallRenderSources();
  entered = true;
}

void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(name, "wb");
  if (!f) abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void LoadAndUse(const char* name) {
  ForgetLoadedMessage();
  // Whether it loaded or not, what the loader kept is used below.
  static_cast<void>(LoadMessageFile(name));
  JBitmap bitmap;
  bitmap.SetSize(64, 16);
  for (int32_t i = 0; i < FrameList().Count() && i < 8; ++i) {
    EFrame* frame = FrameList().Items(i);
    if (!frame) continue;
    frame->DrawBackLogo(bitmap, 0);
    frame->DrawBackLogo(bitmap, 3);
    frame->RenderGraphicItems(bitmap);
    if (frame->BackgroundData) frame->BackgroundData->CopyPixels(bitmap);
  }
  for (int32_t a = 0; a < 4; ++a) {
    TAnimPreview preview;
    preview.SetAnimation(AnimList().Items(a));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFolder();
  std::vector<uint8_t> bytes(data, data + size);
  WriteFile("msg.S8B", bytes);
  LoadAndUse("msg.S8B");

  if (bytes.size() >= 6) {
    std::vector<uint8_t> checked = bytes;
    checked[0] = 0x95;  // 405
    checked[1] = 0x01;
    const uint32_t crc = ComputeCrc32(checked.data() + 6, static_cast<int32_t>(checked.size() - 6));
    std::memcpy(checked.data() + 2, &crc, 4);
    WriteFile("crc.S8B", checked);
    LoadAndUse("crc.S8B");
  }
  if (bytes.size() >= 2) {
    std::vector<uint8_t> own = bytes;
    own[0] = 0x91;  // 401
    own[1] = 0x01;
    WriteFile("__DEF__.S8B", own);
    LoadAndUse("__DEF__.S8B");
  }
  std::vector<uint8_t> packed = {'z', 'z', 'z', 'z'};
  packed.insert(packed.end(), bytes.begin(), bytes.end());
  WriteFile("msg.Z8B", packed);
  LoadAndUse("msg.Z8B");

  FrameList().Clear();
  AnimList().Clear();
  BackLogoList().Clear();
  LogoManager().Clear();
  EmbeddedFileContainer().Clear();
  GarbageList().FreeAll();
  return 0;
}
