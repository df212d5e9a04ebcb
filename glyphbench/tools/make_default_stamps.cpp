// make_default_stamps: writes the stamp tool's default stamps.
//
//   make_default_stamps OUT_FOLDER
//       makes Default.cx4 and Default.cx9 in OUT_FOLDER.
#include <cstdio>
#include <exception>

#include "base/file_util.h"
#include "glyphbench/default_stamps.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_default_stamps OUT_FOLDER\n");
        return 2;
    }
    try {
        ForceDirectories(argv[1]);
        gb::WriteDefaultStampFiles(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_default_stamps: %s\n", e.what());
        return 1;
    }
    return 0;
}
