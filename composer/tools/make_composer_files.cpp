// make_composer_files: writes the files the composer and the graphic
// creator read at their first start, as an installer would lay them beside
// the programs:
//   SIGNCOMPOSER.DAT  the sign geometry: 80 columns, 2 lines of 8 rows, RGB,
//                     with the sizes the Sign Size menu offers (80 x 2,
//                     128 x 4, 192 x 8);
//   graphicmaker.dat  the graphic creator's colour mode for that sign (100,
//                     as the composer hands it over for an RGB sign).
//
//   make_composer_files OUT_FOLDER
//
// With --sign-setup it lays out a composer's program folder as a saved
// sign setup leaves it: the folder's SIGNCOMPOSER.DAT (written as above
// when the folder has none) and, for that sign, the graphic creator's
// hand-over files (graphicmaker.dat and the sign keys of
// GRAPHICMAKER.INI), written as the composer's Sign Setup writes them.
//
//   make_composer_files --sign-setup PROGRAM_FOLDER
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "base/file_util.h"
#include "composer/settings/sign_setup.h"

namespace {
constexpr char kUsage[] =
    "usage: make_composer_files OUT_FOLDER\n"
    "       make_composer_files --sign-setup PROGRAM_FOLDER\n";
}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool signSetup = argc == 3 && std::string(argv[1]) == "--sign-setup";
    // An option it does not know is no folder name.
    if ((argc != 2 && !signSetup) || (argc == 2 && argv[1][0] == '-')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        const std::string folder = IncludeTrailingPathDelimiter(argv[argc - 1]);
        // The program folder it prepares is the one its files go to.
        AddOwnFolder(folder);
        // A folder that could not be made fails the write below, which says so.
        static_cast<void>(ForceDirectories(folder));
        if (signSetup && FileExists(folder + "SIGNCOMPOSER.DAT")) {
            TSignGeometry geometry;
            std::vector<TSignSize> sizes;
            if (ReadSignSetupFile(folder + "SIGNCOMPOSER.DAT", geometry, sizes) != kSetupReady) {
                std::fprintf(stderr, "make_composer_files: %sSIGNCOMPOSER.DAT is damaged\n", folder.c_str());
                return 1;
            }
            WriteGraphicCreatorSignSetup(folder, geometry);
            return 0;
        }
        constexpr uint8_t kRgb = 253;
        TSignGeometry geometry;
        geometry.width = 80;
        geometry.lines = 2;
        geometry.colorMode = kRgb;
        std::vector<TSignSize> sizes;
        for (const auto& [width, lines] : {std::pair<int32_t, int32_t>{80, 2}, {128, 4}, {192, 8}}) {
            TSignSize size;
            size.width = width;
            size.lines = lines;
            size.colorMode = kRgb;
            sizes.push_back(size);
        }
        WriteFileAtomic(folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(geometry, sizes));
        if (signSetup) {
            WriteGraphicCreatorSignSetup(folder, geometry);
            return 0;
        }
        const int32_t graphicMode = 100;
        const uint8_t mode[4] = {static_cast<uint8_t>(graphicMode), 0, 0, 0};
        WriteFileAtomic(folder + "graphicmaker.dat", mode, sizeof mode);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_composer_files: %s\n", e.what());
        return 1;
    }
    return 0;
}
