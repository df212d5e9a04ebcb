/*
 * Small helpers behind the sign commands. They split paths at either '\' or '/', start an outside
 * program without waiting for it, and move strings and hexadecimal text in and out of a TStream.
 * Others name colour modes, make colours and test glyphs. The functions share no state beyond one
 * random generator per thread and the program settings read from ProgramData().
 */
#include "signlink/file_helpers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "base/text.h"
#include "model/program_data.h"

extern char** environ;

namespace {

// Both separators count, so "a\b/c" splits just before "c".
size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

}  // namespace

std::string ExtractBaseName(const std::string& path) {
    const size_t sep = LastSeparator(path);
    const size_t start = sep == std::string::npos ? 0 : sep + 1;
    const size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder, not to an extension: in "C:\a.b\c" the
    // last dot is at 4, before start 7, so the base name is "c".
    const size_t end = (dot == std::string::npos || dot < start) ? path.size() : dot;
    return path.substr(start, end - start);
}

std::string ExtractDirPart(const std::string& path) {
    const size_t sep = LastSeparator(path);
    // Keeping the separator lets callers append a name directly, as MakeMessageFileName does.
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string ExtractNamePart(const std::string& path) {
    const size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string ExtractNameNoExt(const std::string& path) { return ExtractBaseName(path); }

std::string MakeMessageFileName(const std::string& path) {
    return ExtractDirPart(path) + ExtractBaseName(path) + ProgramData().GetMessageFileExt();
}

int64_t FileSizeOf(const std::string& path) { return FileSize(path); }

bool RunCommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> args;
    args.push_back(ToNativePath(program));
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged until
    // posix_spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = ToNativePath(ProgramData().ProgramFolder);
    // Only the child starts in ProgramFolder; the caller's own current folder stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must name the program itself.
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // Reap the child when it ends so that it leaves no zombie behind.
    std::thread([pid]() {
        int status = 0;
        // waitpid is retried only when a signal interrupts it; any other error simply ends the
        // thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void WriteStreamString(TStream& stream, const std::string& text) { stream.WriteString32(text); }

std::string ReadStreamString(TStream& stream) { return stream.ReadString32(); }

std::string StreamToHex(TStream& stream) {
    // Rewinds first, so the hex covers the whole stream whatever the position was before.
    stream.SetPosition(0);
    const std::string bytes = stream.ReadBytes(stream.Size());
    return BytesToHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

bool HexToStream(TStream& stream, const std::string& text) {
    // The loop needs two characters left: "ABc" writes 0xAB, then stops because 2 + 1 < 3 fails,
    // dropping the "c".
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        // Bytes from earlier pairs stay in the stream when a later pair fails.
        if (hi < 0 || lo < 0) return false;
        stream.WriteU8(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

std::string ColorModeName(int mode, bool useR4B4) {
    switch (mode) {
        case 2: return "Monochrone";
        case 4: return "4";
        case 9: return "9";
        case 249: return "Yellow 256";
        case 250: return "Yellow 16";
        case 251: return "Red 16";
        case 252: return "Red 256";
        case 253: return "RGB true";
        case 254: return useR4B4 ? "R4B4 256" : "R4G4 256";
        case 255: return "standard 256";
        default: return "Unknown";
    }
}

uint32_t RandomLightColor() {
    // One generator per thread, seeded once from random_device, so threads never share its state.
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<uint32_t> channel(0, 127);
    // Draws of 0, 127 and 64 give channels 128, 255 and 192, packed with red in the low byte as
    // 0xC0FF80.
    const uint32_t r = 128 + channel(rng), g = 128 + channel(rng), b = 128 + channel(rng);
    return r | (g << 8) | (b << 16);
}

void SwapRedBlue(uint8_t* pixels, size_t count) {
    // pixels must hold at least count * 4 bytes.
    for (size_t i = 0; i < count; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
}

bool PointInRect(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool Font9HasGlyph(uint8_t c) {
    switch (c) {
        case '#': case '$': case '%': case '&': case '*': case '+': case '/': case '@':
        case 'M': case 'Q': case 'T': case 'm': case 'v': case 'w': case 'x': case 'z': case '~':
        case 127:
            return false;
        default:
            // Besides the listed characters, the run from 'V' to '^' is refused: V, W, X, Y, Z,
            // '[', '\', ']' and '^'.
            return !(c >= 'V' && c <= '^');
    }
}

// The rectangle starts at the origin and uses the picture's width and height as its right and
// bottom.
TRect BitmapRect(const TBitmap& bitmap) { return TRect{0, 0, bitmap.Width(), bitmap.Height()}; }

void FillBitmap(TBitmap& bitmap, TColor colour) { bitmap.Fill(colour); }

