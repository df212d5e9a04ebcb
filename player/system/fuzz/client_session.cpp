// Fuzz program: a whole client session through the player's receiver and
// its received-data stream (session_input.h), after an accepted wake-up:
// file records stored in the program folder (the working folder), the
// commands of the command mode and their answers, with the schedule
// manager behind them. Every name and size in it comes from the input.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "player/foundation/player_folders.h"
#include "player/hardware/hardware.h"
#include "player/system/fuzz/fuzz_port.h"
#include "player/system/fuzz/fuzz_sign.h"
#include "player/system/fuzz/session_input.h"
#include "player/system/received_stream.h"
#include "player/system/schedule_manager.h"
#include "player/system/sign_settings.h"
#include "player/system/transfer_receiver.h"

namespace {

struct Sign : FuzzSign {
  Sign() : FuzzSign(true) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Sign sign;
  if (size < 2) return 0;
  FuzzPort port(data[0] & 1);
  uint32_t elapsed = 1000;
  int32_t frame = 0;
  TransferReceiverConfig config = FuzzReceiverConfig(sign.program.c_str(), elapsed, frame);
  EDataTransfer receiver(config, port);
  EReceivedStream stream(receiver, sign.settings, sign.manager.get());
  receiver.AttachStream(stream);

  const uint8_t wake[] = {6, 0, 0};
  session_input::Bytes first = session_input::Frame(EPacketWriter::kControlPacket, wake, sizeof wake);
  receiver.Receive(first.data(), first.size());
  port.pending = session_input::Chunks(data + 1, size - 1);
  port.Play(receiver);
  // Received files wait under temporary names until the schedule renames
  // them; that step reads the names of the session too.
  sign.manager->FileList().Upkeep(AnsiString(), AnsiString());
  return 0;
}
