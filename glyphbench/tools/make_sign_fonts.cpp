// make_sign_fonts: writes the sign's nine built-in pattern fonts.
//
//   make_sign_fonts OUT_FOLDER BITMAP_FONT_FOLDER SCALABLE_FONT_FOLDER
//       makes FONT1.PTN ... FONT64.PTN in OUT_FOLDER from the misc-fixed
//       bitmap fonts and DejaVu Sans Mono;
//   make_sign_fonts --show FILE.PTN CODE...
//       prints glyphs of a .PTN file as text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "glyphbench/builtin_fonts.h"
#include "model/ptn_font.h"

namespace {

int Show(int argc, char** argv) {
    TPtnFont font = LoadPtnFontFile(argv[2]);
    std::printf("%s: %d x %d, %d glyphs\n", argv[2], font.width, font.height, font.GlyphCount());
    for (int i = 3; i < argc; ++i) {
        int code = std::atoi(argv[i]);
        std::printf("code %d\n", code);
        for (int y = 0; y < font.height; ++y) {
            std::string row;
            for (int x = 0; x < font.width; ++x) row += font.GlyphBit(code, x, y) ? '#' : '.';
            std::printf("%s\n", row.c_str());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 3 && std::string(argv[1]) == "--show") return Show(argc, argv);
        if (argc != 4) {
            std::fprintf(stderr, "usage: make_sign_fonts OUT_FOLDER BITMAP_FONT_FOLDER SCALABLE_FONT_FOLDER\n"
                                 "       make_sign_fonts --show FILE.PTN CODE...\n");
            return 2;
        }
        if (!ForceDirectories(argv[1])) {
            std::fprintf(stderr, "make_sign_fonts: cannot create %s\n", argv[1]);
            return 1;
        }
        std::string notes;
        // A font that cannot be made raises; the count is not shown.
        static_cast<void>(MakeBuiltInFonts(argv[2], argv[3], argv[1], &notes));
        if (!notes.empty()) std::fprintf(stderr, "%s", notes.c_str());
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "make_sign_fonts: %s\n", e.what());
        return 1;
    }
}
