/*
 * Holds the encoding helpers the encode form calls: video size rounding, output naming and
 * placement, encoder argument lists, running the encoder as a child process, and scrambling for
 * the .KRM kind. Encode builds ffmpeg or mencoder arguments aimed at a temporary file, runs them
 * through Run, and keeps the result only when it opens as video. EncodeKrm unscrambles a .KRM
 * source, encodes H.264 into a side ".avi", scrambles its head and renames it over the temporary.
 * Cancelling works through the shared flag that Run polls while it calls the pump.
 */
#include "preview/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <cerrno>
#include <filesystem>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/report.h"
#include "base/stream.h"
#include "base/text.h"
#include "base/wait.h"
#include "graphicmaker/krm_file.h"
#include "model/bitmap.h"
#include "model/image_format.h"
#include "model/program_data.h"
#include "preview/video_player.h"
#include "signlink/file_helpers.h"

// The process environment, handed to posix_spawnp so the encoder inherits it.
extern char** environ;

namespace {

// Run checks the child every 10 ms and calls the pump after 20 such checks, so about every 200 ms.
constexpr int32_t kPumpStepMs = 200;
constexpr int32_t kPollMs = 10;

// Returns the path unchanged when it cannot be made absolute. lexically_normal drops "." and ".."
// steps, so "a/./b/../c" becomes "a/c".
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Example: 61 % 8 = 5, so 61 + 3 = 64. Multiples of 8 pass unchanged.
int32_t RoundUp8(int32_t v) { return v % 8 == 0 ? v : v + (8 - v % 8); }

}  // namespace

// Scales the height by the same factor as the width, then rounds the height up to a multiple of 8.
// Width 100, height 75: w = 104, h = 75 * 104 / 100 = 78, height becomes 80. A width that is a
// multiple of 8 and at most 48 becomes 56. A width such as 20 is instead rounded up to 24. The
// 64-bit product cannot overflow, and the limit keeps the rounded values inside int32.
bool AdjustVideoSize(int32_t& width, int32_t& height) {
    if (width <= 0 || height <= 0) return false;
    int32_t w = width <= 48 ? 56 : width;
    if (width % 8 != 0) w = RoundUp8(width);
    const int64_t h = static_cast<int64_t>(height) * w / width;
    if (h > 0x7FFFFFF0 || w > 0x7FFFFFF0) return false;
    height = RoundUp8(static_cast<int32_t>(h));
    width = w;
    return true;
}

// n = 0 adds no suffix. Source "/x/clip.mov" with H264 and n = 1 gives "H264_clip_1.AVI", and the
// .KRM kind gets the same "H264_" prefix.
std::string EncodeOutputName(TEncodeFormat format, const std::string& source, int32_t n) {
    const std::string name = ExtractNameNoExt(source) + (n > 0 ? "_" + std::to_string(n) : std::string());
    switch (format) {
    case TEncodeFormat::Mpeg2:
        return "MPEG2_" + name + ".MPG";
    case TEncodeFormat::H264:
        return "H264_" + name + ".AVI";
    case TEncodeFormat::Krm:
        return "H264_" + name + ".KRM";
    case TEncodeFormat::Cxt:
        break;
    }
    return name + ".CXT";
}

// True only for an existing file whose folder is not writable, or which another process holds
// under a flock. LOCK_NB makes the test return at once instead of waiting, and close releases any
// lock taken here.
bool OutputLocked(const std::string& path) {
    if (!std::filesystem::exists(path)) return false;
    const std::string folder = ExtractFilePath(path).empty() ? std::string(".") : ExtractFilePath(path);
    if (::access(folder.c_str(), W_OK) != 0) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // not readable, but it can still be deleted
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// Returns the first numbered name that is missing or that exists but is not locked, so an existing
// unlocked file is chosen and later replaced.
std::string ChooseOutputPath(const std::string& folder, TEncodeFormat format, const std::string& source) {
    const std::string base = IncludeTrailingPathDelimiter(folder);
    for (int32_t n = 0;; ++n) {
        const std::string path = base + EncodeOutputName(format, source, n);
        if (!OutputLocked(path)) return path;
    }
}

// A nonzero result from make leaves WriteFileThrough as a TNotMade throw, so it ends by exception
// rather than normally. That code is returned unchanged. Any other exception gives failed, and 0
// means make returned 0 and WriteFileThrough finished.
int32_t MakeOutputThrough(const std::string& output, int32_t failed,
                          const std::function<int32_t(const std::string& temporary)>& make) {
    struct TNotMade {
        int32_t result;
    };
    try {
        WriteFileThrough(output, [&](const std::string& temporary) {
            const int32_t made = make(temporary);
            if (made != 0) throw TNotMade{made};
        });
    } catch (const TNotMade& notMade) {
        return notMade.result;
    } catch (const std::exception&) {
        return failed;
    }
    return 0;
}

// Tries the numbered names in turn. A name with no match, found by FindFileNoCase regardless of
// case, gets a hard link to the temporary. A name holding identical bytes is reused. The temporary
// is unlinked on every path, and the empty string means nothing was placed.
std::string PlaceNewOutput(const std::string& temporary, const std::string& folder, TEncodeFormat format,
                           const std::string& source) {
    const std::string base = IncludeTrailingPathDelimiter(folder);
    const std::vector<uint8_t> made = ReadWholeFile(temporary);
    for (int32_t n = 0;; ++n) {
        const std::string path = base + EncodeOutputName(format, source, n);
        const std::string existing = FindFileNoCase(path);
        if (existing.empty()) {
            // link() never replaces: a file that came meanwhile is kept.
            if (::link(temporary.c_str(), path.c_str()) == 0) {
                // The result is linked in place; a temporary left behind is only clutter.
                static_cast<void>(::unlink(temporary.c_str()));
                return path;
            }
            // EEXIST means a file came between the check and the link, so the next number is
            // tried. Any other link error ends the search.
            if (errno != EEXIST) break;
            continue;
        }
        if (FileExists(existing) && ReadWholeFile(existing) == made) {
            // The same file is already there; a temporary left behind is only clutter.
            static_cast<void>(::unlink(temporary.c_str()));
            return existing;
        }
    }
    // Nothing was made; a temporary left behind is only clutter.
    static_cast<void>(::unlink(temporary.c_str()));
    return std::string();
}

// Builds ffmpeg arguments. Audio is dropped (-an) and -y lets the encoder overwrite the temporary.
// Width 104, height 80 with Sharp gives "scale=w=104:h=80:flags=bicubic,setdar=104/80", and setdar
// sets the display aspect to the frame's own. Every format except Mpeg2 takes the H.264 branch.
std::vector<std::string> EncoderArguments(TEncodeFormat format, TEncodeFilter filter, int32_t width, int32_t height,
                                          const std::string& source, const std::string& output) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string scale = "scale=w=" + w + ":h=" + h;
    if (filter == TEncodeFilter::Sharp) scale += ":flags=bicubic";
    if (filter == TEncodeFilter::Smooth) scale += ":flags=gauss";
    scale += ",setdar=" + w + "/" + h;
    std::vector<std::string> args = {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", source, "-an"};
    if (format == TEncodeFormat::Mpeg2) {
        args.insert(args.end(), {"-vf", scale, "-pix_fmt", "yuv420p", "-c:v", "mpeg2video", "-b:v", "600k", "-r",
                                 "30000/1001", "-f", "mpeg"});
    } else {
        args.insert(args.end(),
                    {"-vf", scale + ",eq=gamma=0.98:contrast=1.16:brightness=-0.01:saturation=1.15", "-pix_fmt",
                     "yuv420p", "-c:v", "libx264", "-profile:v", "baseline", "-b:v", "400k", "-level", "3.1",
                     "-x264-params", "8x8dct=0:cabac=0:weightp=0:bframes=0", "-f", "avi"});
    }
    args.push_back(output);
    return args;
}

// Builds the same two choices in mencoder's syntax. The filter only selects an -sws value, and
// None adds none.
std::vector<std::string> MencoderArguments(TEncodeFormat format, TEncodeFilter filter, int32_t width, int32_t height,
                                           const std::string& source, const std::string& output) {
    std::vector<std::string> args = {source};
    if (filter == TEncodeFilter::Sharp) args.insert(args.end(), {"-sws", "2"});
    if (filter == TEncodeFilter::Smooth) args.insert(args.end(), {"-sws", "7"});
    const std::string size = std::to_string(width) + ":" + std::to_string(height);
    if (format == TEncodeFormat::Mpeg2) {
        args.insert(args.end(), {"-nosound", "-ovc", "lavc", "-vf", "scale=" + size + ",dsize=" + size, "-lavcopts",
                                 "vcodec=mpeg2video:vbitrate=600:vpass=1", "-of", "mpeg", "-ofps", "30000/1001"});
    } else {
        args.insert(args.end(), {"-nosound", "-vf", "scale=" + size + ",dsize=" + size + ",eq2=0.98:1.16:-0.01:1.15",
                                 "-ovc", "x264", "-x264encopts",
                                 "bitrate=400:level_idc=3.1:no8x8dct:nocabac:weightp=0:bframes=0"});
    }
    args.insert(args.end(), {"-o", output});
    return args;
}

// Prefers an executable mencoder, then ffmpeg, in the program folder. Otherwise it leaves the bare
// name "ffmpeg" for posix_spawnp to look up on PATH.
std::string EncoderProgram() {
    for (const char* name : {"mencoder", "ffmpeg"}) {
        const std::string local = ProgramData().ProgramFolder + name;
        if (::access(local.c_str(), X_OK) == 0 && FileExists(local)) return Absolute(local);
    }
    return "ffmpeg";
}

// Compares the whole file name, so any folder passes but another spelling of the name does not.
bool IsMencoder(const std::string& program) { return ExtractFileName(program) == "mencoder"; }

// Returns 0 when the child exits with code 0, and -1 when cancelled. It returns 1 for a failed
// start, a nonzero exit, death by signal or a waitpid error. All three standard streams go to
// /dev/null, so the child neither reads input nor blocks writing output.
int32_t TEncoderRun::Run(const std::vector<std::string>& arguments, const std::string& workFolder) {
    std::vector<std::string> all;
    all.push_back(program_);
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The argv pointers point into all, which outlives the spawn call.
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!workFolder.empty() && DirectoryExists(workFolder))
        posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
    pid_t pid = -1;
    const int started = ::posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return 1;

    int status = 0;
    for (;;) {
        // A cancel breaks out early. The pump still runs once before the cancel check below, and a
        // cancel set inside the pump is seen right after it.
        for (int32_t waited = 0; waited < kPumpStepMs; waited += kPollMs) {
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
            if (r < 0 && errno != EINTR) return 1;
            if (cancel_ && *cancel_) break;
            SleepMs(kPollMs);
        }
        if (pump_) pump_();
        if (cancel_ && *cancel_) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
    }
}

// Paths are made absolute because Run starts the encoder inside the program folder. Returns 0, -1
// when cancelled, or -2 when the encoder fails or its result does not open in TFFmpegVideoPlayer.
int32_t TEncoderRun::Encode(TEncodeFormat format, TEncodeFilter filter, int32_t width, int32_t height,
                            const std::string& source, const std::string& output) {
    return MakeOutputThrough(Absolute(output), -2, [&](const std::string& temporary) {
        const auto arguments = IsMencoder(program_)
                                   ? MencoderArguments(format, filter, width, height, Absolute(source), temporary)
                                   : EncoderArguments(format, filter, width, height, Absolute(source), temporary);
        const int32_t ran = Run(arguments, ProgramData().ProgramFolder);
        if (ran < 0) return -1;
        TFFmpegVideoPlayer check;
        return ran == 0 && check.Open(temporary) == 0 ? 0 : -2;
    });
}

// Returns -1 when no name for the source copy can be made and -2 when unscrambling fails. Any
// failure while making the output, a cancel included, gives -3.
int32_t TEncoderRun::EncodeKrm(TEncodeFilter filter, int32_t width, int32_t height, const std::string& source,
                               const std::string& output) {
    std::string restored;
    if (UpperCase(ExtractFileExt(source)) == ".KRM") {
        try {
            restored = NewFileBeside(ProgramData().ProgramFolder + "in.avi");
        } catch (const std::exception&) {
            return -1;
        }
        if (UnscrambleCopy(source, restored) != 0) {
            // The copy's failure is returned; a temporary left behind is only clutter.
            static_cast<void>(::unlink(restored.c_str()));
            return -2;
        }
    }
    // The encoder and its check go by the extension: the H.264 result is
    // an ".avi" until it is scrambled.
    const int32_t result = MakeOutputThrough(output, -3, [&](const std::string& temporary) {
        int32_t made = -3;
        try {
            // Encode writes this side file through its own temporary before it is scrambled and
            // renamed over the outer temporary.
            const std::string plain = NewFileBeside(ChangeFileExt(temporary, ".avi"));
            if (Encode(TEncodeFormat::H264, filter, width, height, restored.empty() ? source : restored, plain) == 0 &&
                ScrambleInPlace(plain) == 0 && ::rename(plain.c_str(), temporary.c_str()) == 0)
                made = 0;
            else
                // The encoding's failure is returned; a temporary left behind is only clutter.
                static_cast<void>(::unlink(plain.c_str()));
        } catch (const std::exception&) {
        }
        return made;
    });
    // A temporary copy of the source; one left behind is only clutter.
    if (!restored.empty()) static_cast<void>(::unlink(restored.c_str()));
    return result;
}

int32_t UnscrambleCopy(const std::string& from, const std::string& to) {
    // The step restores as well as it scrambles.
    try {
        WriteScrambledVideoFile(from, to);
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

// Scrambles up to kKrmScrambledBytes from the start of the file and writes back exactly the count
// read, so a shorter file has all its bytes scrambled.
int32_t ScrambleInPlace(const std::string& path) {
    try {
        TFileStream file(path, fmOpenReadWrite);
        std::vector<uint8_t> head(static_cast<size_t>(kKrmScrambledBytes));
        const int64_t n = file.Read(head.data(), kKrmScrambledBytes);
        if (n < 0) return -1;
        ScrambleKrmBytes(head.data(), n, 0);
        file.Seek(0, soFromBeginning);
        if (file.Write(head.data(), n) != n) return -1;
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

int32_t WritePictureCxt(const std::string& source, const std::string& output, int32_t width, int32_t height) {
    // 256 x 256 = 65536 is refused with a message and 255 x 256 passes. Once both sides are
    // positive, each is below 65536, so the uint16_t casts below keep their values.
    if (static_cast<int64_t>(width) * height >= 65536) {
        ReportMessage(QCoreApplication::translate("TVideoEncodeForm", "The picture size is too big for CXT format....")
                          .toStdString(),
                      QCoreApplication::translate("TVideoEncodeForm", "ERROR").toStdString(), TReportIcon::Error);
        return -1;
    }
    if (width <= 0 || height <= 0) return -1;
    QImage image;
    if (!DecodePictureFile(source, image) || image.width() <= 0 || image.height() <= 0) return -1;
    // RGB32 makes each scan line an array of QRgb values. The picture is stretched to the size
    // without keeping its aspect, and the mask drops the alpha byte before WinColor.
    const QImage scaled = image.convertToFormat(QImage::Format_RGB32)
                              .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    TImagePicture picture;
    picture.name = "LOGO0001";
    picture.width = static_cast<uint16_t>(width);
    picture.height = static_cast<uint16_t>(height);
    picture.values.reserve(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int32_t x = 0; x < width; ++x) picture.values.push_back(WinColor(row[x] & 0xFFFFFF));
    }
    // The file is written to a temporary, and any exception while writing gives -1.
    return MakeOutputThrough(output, -1, [&](const std::string& temporary) {
        try {
            TFileStream file(temporary, fmCreate);
            WriteImageFile(file, kImageTrueColour, {picture});
        } catch (const std::exception&) {
            return -1;
        }
        return 0;
    });
}
