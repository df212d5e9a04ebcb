// What the control commands change in the message model: a new sign type
// (code 246) rebuilds the sign font for its colour flag (between play
// passes, never under a running one), a new sign size
// (code 247) sets the model's geometry and fills the sign-information
// record again.
#pragma once

#include "player/foundation/ansi_string.h"

#include "player/content/sign_info.h"

struct ControlHooks;
struct SignInfoSummary;
struct SignSettings;

// What the sign-information record is filled from, as far as the settings
// and the start-up summary (the kernel version and data port rate found at
// start) give it.
SignInfoInputs SettingsSignInfoInputs(const SignSettings& settings, const SignInfoSummary& known);

// Sets RebuildFont and RefreshSignInfo of the hooks; the settings, the
// start-up summary (the kernel version and data port rate the record
// reports) and the folder (the program folder, where the built-in fonts
// lie) must outlive them.
void AddContentHooks(ControlHooks& hooks, const SignSettings& settings, const SignInfoSummary& known,
                     const AnsiString& programFolder);
// The model's geometry from the settings (rows of 8 pixels).
void SyncPlayerGeometry(const SignSettings& settings);
