#pragma once
// The work of the composer's video converter, without its window: the
// target size rounding, the choice of the output file, the encoder run and
// the file steps of the sign video kind (.KRM) and of one-picture .CXT
// files.
//
// Videos are encoded by the mencoder program of the program folder
// (ProgramFolder + "mencoder") with its own option strings when it is
// there, else by ffmpeg (ProgramFolder + "ffmpeg" when that exists, else
// the one on the search path) with options that make the same video. Either
// is started with an argument list (no shell), its output and error streams
// discarded, in ProgramFolder as working folder. The caller's pump runs every 200 ms while it works, so
// a window stays responsive and can ask for a cancel.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TEncodeFormat { H264, Mpeg2, Cxt, Krm };
// The scaling filter: None leaves the encoder's default, Sharp is bicubic,
// Smooth gaussian.
enum class TEncodeFilter { None = 0, Sharp = 1, Smooth = 2 };

// Rounds a target size for the encoder: a width of 48 or less becomes 56,
// a width that is not a multiple of 8 is rounded up to one (41 -> 48, 40 ->
// 56, 100 -> 104); the height follows the width's change (height x new
// width / old width) and is rounded up to a multiple of 8. A width or
// height of 0 or less is refused (false, both left alone).
[[nodiscard]] bool AdjustVideoSize(int32_t& width, int32_t& height);

// The output file name for a source (no folder): "H264_<name>.AVI",
// "MPEG2_<name>.MPG", "H264_<name>.KRM" or "<name>.CXT"; with a number n
// above 0, "_<n>" goes before the extension.
std::string EncodeOutputName(TEncodeFormat format, const std::string& source, int32_t n = 0);
// True when the file exists and cannot be replaced: another program holds
// a lock on it, or its folder cannot be written.
bool OutputLocked(const std::string& path);
// The first output path in folder for the source whose file either does
// not exist or can be replaced (it is not deleted here).
std::string ChooseOutputPath(const std::string& folder, TEncodeFormat format, const std::string& source);
// Makes an output through a temporary file beside it (NewFileBeside): make
// writes the temporary file, which takes the output's place when make
// returned 0 and is removed otherwise, so that an earlier output stays
// whole until a new one is. make's result, or `failed` when no temporary
// file could be made or it could not take the output's place.
[[nodiscard]] int32_t MakeOutputThrough(const std::string& output, int32_t failed,
                          const std::function<int32_t(const std::string& temporary)>& make);
// Puts a made file (the temporary) at the first output path in folder for
// the source that is free or already holds the very same bytes (reused);
// never over another file. The path, or "" when it could not be placed;
// the temporary is gone either way.
[[nodiscard]] std::string PlaceNewOutput(const std::string& temporary, const std::string& folder, TEncodeFormat format,
                           const std::string& source);

// The ffmpeg arguments (after the program name) that encode source into
// output at width x height: H.264 in AVI (400 kbit/s, level 3.1, no 8x8
// transform, no CABAC, no weighted prediction, no B frames, colours lifted
// as the sign wants them) or MPEG-2 program stream (600 kbit/s at 30000/1001
// frames a second); no sound either way.
std::vector<std::string> EncoderArguments(TEncodeFormat format, TEncodeFilter filter, int32_t width, int32_t height,
                                          const std::string& source, const std::string& output);
// mencoder's arguments for the same: the source, the option string of the
// format ("-sws 2" for Sharp, "-sws 7" for Smooth, then "-nosound ..."),
// "-o" and the output.
std::vector<std::string> MencoderArguments(TEncodeFormat format, TEncodeFilter filter, int32_t width, int32_t height,
                                           const std::string& source, const std::string& output);
// The encoder program to start.
std::string EncoderProgram();
// Whether a program is mencoder (by its file name), whose arguments are
// MencoderArguments.
bool IsMencoder(const std::string& program);

// Runs of the outside encoder.
class TEncoderRun {
public:
    using TPump = std::function<void()>;

    // The program and a flag that a cancel sets (it may be set from the
    // pump).
    TEncoderRun(std::string program, const volatile bool* cancel, TPump pump)
        : program_(std::move(program)), cancel_(cancel), pump_(std::move(pump)) {}

    // Starts the program with the arguments in workFolder and waits for it,
    // pumping every 200 ms. 0 when it ended with exit code 0; 1 when it
    // ended otherwise or could not be started; -1 when a cancel came first
    // (the program is then killed).
    [[nodiscard]] int32_t Run(const std::vector<std::string>& arguments, const std::string& workFolder);

    // EncodeMpeg2 and EncodeH264, through a temporary file
    // (MakeOutputThrough): 0, -1 cancelled, -2 the encoder failed or its
    // output does not open as a video. Unless 0, an earlier output is left
    // as it was.
    [[nodiscard]] int32_t Encode(TEncodeFormat format, TEncodeFilter filter, int32_t width, int32_t height,
                   const std::string& source, const std::string& output);
    // The sign video kind: a ".KRM" source is first restored into a
    // temporary file of the program folder; the H.264 result goes to a
    // temporary file beside the output, is scrambled and renamed to the
    // output. The temporary files are removed; unless 0, an earlier output
    // is left as it was. 0, -1 no temporary file, -2 the restore failed,
    // -3 encoding, scrambling or the rename failed.
    [[nodiscard]] int32_t EncodeKrm(TEncodeFilter filter, int32_t width, int32_t height, const std::string& source,
                      const std::string& output);

private:
    std::string program_;
    const volatile bool* cancel_;
    TPump pump_;
};

// Copy with the first 65536 bytes restored from the sign video kind; 0 or
// -1.
[[nodiscard]] int32_t UnscrambleCopy(const std::string& from, const std::string& to);
// Scrambles the first 65536 bytes of a file in place (a shorter file over
// the bytes it has); 0 or -1.
[[nodiscard]] int32_t ScrambleInPlace(const std::string& path);

// Writes a picture as a one-picture sign image file of code 100 ("LOGO0001",
// the picture stretched to width x height). 0, or -1: a size of 65536
// pixels or more (after the message "The picture size is too big for CXT
// format...." with caption "ERROR"), a size of 0, a picture that cannot be
// read or a file that cannot be written (an earlier output is then left as
// it was: the file is written through MakeOutputThrough).
[[nodiscard]] int32_t WritePictureCxt(const std::string& source, const std::string& output, int32_t width, int32_t height);
