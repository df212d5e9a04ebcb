// Presentation of finished pictures on the sign: JBitmap::PresentFrame waits
// until the LED driver has sent the current picture (running the main
// thread's housekeeping meanwhile), hands the picture to the live view when
// one is on, copies it into display memory and counts the frame rate.
#pragma once

#include <cstdint>
#include <functional>

class JBitmap;

// Receives every presented picture while the PC's live view is on (the
// link decides); none by default.
void SetLiveViewSink(std::function<void(const JBitmap&)> sink);
// Receives every presented picture with the display clock tick it was
// presented at (tests and tools that record the sign's face).
void SetPresentObserver(std::function<void(const JBitmap&, int32_t tick)> observer);
// Pictures presented since start-up.
uint32_t PresentedFrameCount();
