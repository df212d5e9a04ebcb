#pragma once
// The work of the composer's video converter, without its window: the
// target size rounding, the choice of the output file, the encoder run and
// the file steps of the sign video kind (.KRM) and of one-picture .CXT
// files.
//
// Videos are encoded by the ffmpeg program (ProgramFolder + "ffmpeg" when
// that exists, else the one on the search path), started with an argument
// list (no shell), its output and error streams discarded, in ProgramFolder
// as working folder. The caller's pump runs every 200 ms while it works, so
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
bool AdjustVideoSize(int32_t& width, int32_t& height);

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
// Deletes an existing output before a conversion; false when it is still
// there.
bool ClearOutput(const std::string& path);

// The ffmpeg arguments (after the program name) that encode source into
// output at width x height: H.264 in AVI (400 kbit/s, level 3.1, no 8x8
// transform, no CABAC, no weighted prediction, no B frames, colours lifted
// as the sign wants them) or MPEG-2 program stream (600 kbit/s at 30000/1001
// frames a second); no sound either way.
std::vector<std::string> EncoderArguments(TEncodeFormat format, TEncodeFilter filter, int32_t width, int32_t height,
                                          const std::string& source, const std::string& output);
// The encoder program to start.
std::string EncoderProgram();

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
    int32_t Run(const std::vector<std::string>& arguments, const std::string& workFolder);

    // EncodeMpeg2 and EncodeH264: 0, -1 cancelled (the output stays as the
    // encoder left it), -2 the encoder failed or its output does not open
    // as a video (the output is then deleted).
    int32_t Encode(TEncodeFormat format, TEncodeFilter filter, int32_t width, int32_t height,
                   const std::string& source, const std::string& output);
    // The sign video kind: a ".KRM" source is first restored into
    // ProgramFolder + "in.tmp"; the H.264 result goes to "__tmp__.avi" in
    // the output's folder, is scrambled and renamed to the output. 0, -1
    // the copy failed, -2 the restore failed, -3 encoding or scrambling
    // failed.
    int32_t EncodeKrm(TEncodeFilter filter, int32_t width, int32_t height, const std::string& source,
                      const std::string& output);

private:
    std::string program_;
    const volatile bool* cancel_;
    TPump pump_;
};

// Whole-file copy; 0 or -1.
int32_t CopyVideoFile(const std::string& from, const std::string& to);
// Copy with the first 65536 bytes restored from the sign video kind; 0 or
// -1.
int32_t UnscrambleCopy(const std::string& from, const std::string& to);
// Scrambles the first 65536 bytes of a file in place (a shorter file over
// the bytes it has); 0 or -1.
int32_t ScrambleInPlace(const std::string& path);

// Writes a picture as a one-picture sign image file of code 100 ("LOGO0001",
// the picture stretched to width x height). 0, or -1: a size of 65536
// pixels or more (after the message "The picture size is too big for CXT
// format...." with caption "ERROR"), a size of 0, a picture that cannot be
// read or a file that cannot be written.
int32_t WritePictureCxt(const std::string& source, const std::string& output, int32_t width, int32_t height);
