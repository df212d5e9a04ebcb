// Writes "ErrorLogo9.nsg", the error picture that the composer and the
// preview program ship beside them: one 16 x 16 picture with a red frame
// and both diagonals, the look of the picture drawn for a logo whose file
// is missing.
//
//   make_error_logo <output file>
#include <cstdio>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"
#include "model/image_format.h"

int main(int argc, char* argv[]) {
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "--help" || argument == "-h") {
        std::fputs("usage: make_error_logo <output file>\n", stdout);
        return 0;
    }
    // An option it does not know is no file name.
    if (argc != 2 || argument.empty() || argument[0] == '-') {
        std::fputs("usage: make_error_logo <output file>\n", stderr);
        return 2;
    }
    constexpr int kSize = 16;
    constexpr uint32_t kRed = 0x0000FF;  // a Windows colour: red in the low byte
    TImagePicture picture;
    picture.name = "ERROR";
    picture.width = kSize;
    picture.height = kSize;
    picture.values.assign(static_cast<size_t>(kSize) * kSize, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1 || x == y || x == kSize - 1 - y)
                picture.values[static_cast<size_t>(y * kSize + x)] = kRed;
    try {
        TMemoryStream s;
        WriteImageFile(s, kImageTrueColour, {picture});
        s.SaveToFile(argv[1]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "make_error_logo: %s\n", e.what());
        return 1;
    }
    return 0;
}
