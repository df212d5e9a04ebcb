#pragma once
// The simulator without a window: plays a message file through and hands
// back the sign's picture at the end of every function code, for
// comparisons with what the sign's own player shows.
#include <cstdint>
#include <string>
#include <vector>

struct TEffectPicture {
    char letter = 0;
    bool special = false;  // an '&' code
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top
    // The pictures shown while the code ran, in order, a picture shown on
    // several passes in a row once (filled when asked for).
    std::vector<std::vector<uint32_t>> steps;
};

// Loads the message file into the program's document (the fonts come from
// ProgramData().ProgramFolder) and plays all its frames on a clock that
// moves stepMs milliseconds a pass. False when the file could not be read.
bool CollectEffectPictures(const std::string& path, std::vector<TEffectPicture>& pictures, uint32_t stepMs = 1,
                           bool withSteps = false);
