// make_default_stamps: writes the stamp tool's default stamps.
//
//   make_default_stamps OUT_FOLDER
//       makes Default.cx4 and Default.cx9 in OUT_FOLDER.
#include <cstdio>
#include <exception>
#include <string>

#include "base/file_util.h"
#include "glyphbench/default_stamps.h"

int main(int argc, char** argv) {
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "--help" || argument == "-h") {
        std::fputs("usage: make_default_stamps OUT_FOLDER\n", stdout);
        return 0;
    }
    // An option it does not know is no folder name.
    if (argc != 2 || argument.empty() || argument[0] == '-') {
        std::fputs("usage: make_default_stamps OUT_FOLDER\n", stderr);
        return 2;
    }
    try {
        // A folder that could not be made fails the writes below, which throw.
        static_cast<void>(ForceDirectories(argv[1]));
        gb::WriteDefaultStampFiles(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_default_stamps: %s\n", e.what());
        return 1;
    }
    return 0;
}
