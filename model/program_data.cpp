/*
 * Gives the one TProgramData, created on the first call and kept until the program exits.
 */
#include "model/program_data.h"

TProgramData& ProgramData() {
    static TProgramData data;
    return data;
}
