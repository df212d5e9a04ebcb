/*
 * Counts and logs bytes that arrive with no transfer receiver to take them.
 */
#include "player/system/link_receiver.h"

#include "player/foundation/player_utils.h"

void ELoggingReceiver::Receive(const uint8_t*, size_t n) {
  dropped_ += n;
  LogPrintf("link: %zu bytes received, no receiver to take them\n", n);
}
