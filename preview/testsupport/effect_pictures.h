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
    // The simulator's clock when the code ended, in milliseconds from the
    // start of the play.
    uint64_t endMs = 0;
    // For the end of a frame: the frame's type (letter 0); the picture is
    // the one last presented.
    uint8_t frameType = 0;
};

// Loads the message file into the program's document (the fonts come from
// ProgramData().ProgramFolder) and plays all its frames on a clock that
// moves stepMs milliseconds a pass, or with stepMs 0 one sixtieth of a
// second a pass (ticks x 1000 / 60, as the sign's display clock counts the
// pictures it presents). With frameEnds, also the picture and the time at
// the end of every frame, animation frames included. False when the file
// could not be read.
[[nodiscard]] bool CollectEffectPictures(const std::string& path, std::vector<TEffectPicture>& pictures, uint32_t stepMs = 1,
                           bool withSteps = false, std::vector<TEffectPicture>* frameEnds = nullptr);
