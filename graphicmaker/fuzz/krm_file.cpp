// Fuzz program: the graphic creator's video converters read any file the
// operator names. Both kinds of .KRM are written from the input and
// checked against their layout: the header kind is the header and every
// byte keyed, the AVI kind scrambles the first 65536 bytes and restores
// itself when applied twice.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "graphicmaker/krm_file.h"

namespace {
std::vector<uint8_t> ReadAll(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen("in.avi", "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    try {
        if (ConvertToPlayerVideo("in.avi", "out.KRM") == 0) {
            const std::vector<uint8_t> out = ReadAll("out.KRM");
            if (out.size() != size + kKrmHeaderSize) std::abort();
            if (std::memcmp(out.data(), kKrmHeaderText, kKrmHeaderSize) != 0) std::abort();
            for (size_t k = 0; k < size; ++k)
                if ((out[kKrmHeaderSize + k] ^ KrmHeaderKeyByte(static_cast<int64_t>(k))) != data[k]) std::abort();
        }
        WriteScrambledVideoFile("in.avi", "scrambled.KRM");
        WriteScrambledVideoFile("scrambled.KRM", "restored.avi");
        const std::vector<uint8_t> restored = ReadAll("restored.avi");
        if (restored.size() != size || (size > 0 && std::memcmp(restored.data(), data, size) != 0)) std::abort();
    } catch (const Exception&) {
        std::abort();  // the files are there and writable: nothing may fail
    }
    return 0;
}
