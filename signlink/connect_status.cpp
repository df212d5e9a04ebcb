/*
 * Holds the installed status window, falling back to a file-local headless instance whenever none
 * or null is set.
 */
#include "signlink/connect_status.h"

namespace {
TConnectStatus g_headless;
TConnectStatus* g_status = &g_headless;
}  // namespace

TConnectStatus& ConnectStatus() { return *g_status; }

void SetConnectStatus(TConnectStatus* status) { g_status = status ? status : &g_headless; }
