// What the render layer draws from the loaded message: the logo table's
// pictures for the fonts' picture cells and the animation list's
// animations for animation frames. Every file that includes this header
// (logo_file.h and animation.h do) installs both during start-up, so a
// program that holds the logo table or the animation list draws from them.
#pragma once

// Hands the logo table and the animation list to the render layer; true.
bool InstallRenderSources();

inline const bool kRenderSourcesInstalled = InstallRenderSources();
