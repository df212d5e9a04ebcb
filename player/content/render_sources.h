// What the render layer draws from the loaded message: the logo table's
// pictures for the fonts' picture cells and the animation list's
// animations for animation frames. A program that plays messages installs
// both once at its start (the player in its start-up; tools and tests that
// draw picture cells or animation frames before they do).
#pragma once

// Hands the logo table and the animation list to the render layer; calling
// it again changes nothing.
void InstallRenderSources();
