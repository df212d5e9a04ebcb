#pragma once
// Sets the sign geometry (and colour mode) for one test and puts the old
// program data back afterwards.
#include "model/program_data.h"

class TSignGeometry {
public:
    TSignGeometry(int width, int lines, int colourMode = -1) : saved_(ProgramData()) {
        ProgramData().SignWidth = width;
        ProgramData().SignLines = lines;
        ProgramData().RowHeight = 8;
        if (colourMode >= 0) ProgramData().SignColorMode = colourMode;
    }
    ~TSignGeometry() { ProgramData() = saved_; }
    TSignGeometry(const TSignGeometry&) = delete;
    TSignGeometry& operator=(const TSignGeometry&) = delete;

private:
    TProgramData saved_;
};
