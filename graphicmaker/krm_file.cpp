/*
 * Writes the sign's two video file kinds and tells which source files can be converted.
 * ConvertToPlayerVideo copies a source behind a fixed header, XORing each byte with a repeating
 * 17-byte key. WriteScrambledVideoFile copies through a temporary file and passes each block, with
 * its file position, to ScrambleKrmBytes. That XOR step undoes itself, so the same call restores
 * the bytes. Both writers refuse an output that is the source before any stream is opened.
 */
#include "graphicmaker/krm_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "base/user_file.h"

const char kKrmHeaderText[kKrmHeaderSize] = "PLAVO VIDEO 1.0";

namespace {

// 16 printable characters and the closing 0 byte.
const char kHeaderKindKey[kKrmKeyLength] = "q7#Lm2Vx!Rk9@Tz4";

// The AVI kind's key; the sign's player holds the same 8 bytes.
const uint8_t kAviKindKey[8] = {0x6B, 0xD2, 0x3E, 0x91, 0xA7, 0x05, 0xC8, 0x5F};

// The AVI kind's position byte; the sign's player computes the same. It
// never equals the key byte of its position, so every scrambled byte
// changes.
uint8_t AviKindPositionByte(uint32_t p) {
    const uint32_t m = p & 7u;
    // For p = 256: m = 0 and p >> 8 = 1, so q = (18688 + 0 + 31 + 53) % 255 = 157. q always lies
    // in 0..254.
    const uint32_t q = (p * 73u + m * 29u + (p >> 8) * 31u + 0x35u) % 255u;
    // Values at or above the key byte move up by one, so the 255 possible q cover every byte
    // except the key byte itself.
    return static_cast<uint8_t>(q < kAviKindKey[m] ? q : q + 1u);
}

void RefuseSameFile(const std::string& source, const std::string& output) {
    // The check comes before any stream is opened, because fmCreate truncates the output and would
    // empty a shared source first.
    if (SameFile(source, output)) throw EFOpenError("Cannot write " + output + " over its own source file");
}

}  // namespace

uint8_t KrmHeaderKeyByte(int64_t k) { return static_cast<uint8_t>(kHeaderKindKey[k % kKrmKeyLength]); }

void ScrambleKrmBytes(uint8_t* data, int64_t count, int64_t filePosition) {
    if (filePosition < 0 || filePosition >= kKrmScrambledBytes) return;
    // Only the part below 65536 is changed: 10000 bytes at position 60000 change 5536 and keep
    // 4464. A count of zero or less runs no steps.
    const int64_t n = std::min(count, kKrmScrambledBytes - filePosition);
    for (int64_t i = 0; i < n; ++i) {
        // Key and position byte follow the absolute file position, not i, so chunks of any size or
        // order give the same bytes.
        const uint32_t p = static_cast<uint32_t>(filePosition + i);
        data[i] ^= static_cast<uint8_t>(kAviKindKey[p & 7u] ^ AviKindPositionByte(p));
    }
}

int32_t ConvertToPlayerVideo(const std::string& source, const std::string& output) {
    RefuseSameFile(source, output);
    TFileStream in(source, fmOpenRead);
    TFileStream out(output, fmCreate);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kKrmBlockSize]);
    // The output was already created above and stays empty.
    if (!block) return -2;
    out.WriteBuffer(kKrmHeaderText, kKrmHeaderSize);
    const int64_t size = in.Size();
    while (in.Position() < size) {
        const int64_t n = in.Read(block.get(), kKrmBlockSize);
        // A read that returns nothing before the size taken at the start is reached raises an
        // error instead of looping forever.
        if (n <= 0) throw EReadError("Cannot read " + source);
        // i restarts at 0 in each block. Since kKrmBlockSize is 400 whole key periods, i mod 17
        // still equals the source position mod 17, and only the last block can be short.
        for (int64_t i = 0; i < n; ++i) block[i] ^= KrmHeaderKeyByte(i);
        out.WriteBuffer(block.get(), n);
    }
    return 0;
}

bool IsConvertibleVideo(const std::string& path) {
    uint8_t head[12] = {};
    try {
        TFileStream in(path, fmOpenRead);
        // A file shorter than 12 bytes can be neither kind, and a file that cannot be opened also
        // answers false.
        if (in.Read(head, sizeof head) != static_cast<int64_t>(sizeof head)) return false;
    } catch (const EStreamError&) {
        return false;
    }
    // An AVI (RIFF ... "AVI "), or an MPEG program or video stream.
    if (std::equal(head, head + 4, "RIFF") && std::equal(head + 8, head + 12, "AVI ")) return true;
    return head[0] == 0 && head[1] == 0 && head[2] == 1 && (head[3] == 0xBA || head[3] == 0xB3);
}

std::string PlayerVideoOutputPath(const std::string& source, const std::string& output) {
    return output.empty() ? ChangeFileExt(source, ".KRM") : output;
}

void WriteScrambledVideoFile(const std::string& source, const std::string& output) {
    RefuseSameFile(source, output);
    TFileStream in(source, fmOpenRead);
    WriteFileThrough(output, [&](const std::string& temporary) {
        TFileStream out(temporary, fmCreate);
        std::vector<uint8_t> block(65536);
        for (;;) {
            // The position is taken before the read, so each byte is scrambled by the position it
            // had in the source.
            const int64_t position = in.Position();
            const int64_t n = in.Read(block.data(), static_cast<int64_t>(block.size()));
            if (n <= 0) break;
            ScrambleKrmBytes(block.data(), n, position);
            out.WriteBuffer(block.data(), n);
        }
    });
}
