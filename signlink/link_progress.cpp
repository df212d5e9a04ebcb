/*
 * Holds the installed progress window and falls back to a headless instance whenever none is
 * installed.
 */
#include "signlink/link_progress.h"

namespace {
TLinkProgress g_headless;
TLinkProgress* g_progress = &g_headless;
}  // namespace

TLinkProgress& LinkProgress() { return *g_progress; }

void SetLinkProgress(TLinkProgress* progress) { g_progress = progress ? progress : &g_headless; }
