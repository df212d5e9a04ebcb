/*
 * Tests the encoder's building blocks one by one: size rounding, output names, choosing and
 * claiming output paths, and lock detection. It also covers the argument lists for ffmpeg and
 * mencoder, how TEncoderRun runs and cancels a process, KRM scrambling, and writing a picture as a
 * CXT file. EncoderFolder is MediaTest under another name and gives each test a folder that the
 * encoder lookup treats as the program folder. Several tests plant shell scripts there as fake
 * encoders and read back the arguments they were called with. A recurring rule is that failed work
 * leaves earlier files exactly as they were and no working file behind.
 */
#include "preview/video_encoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/report.h"
#include "graphicmaker/krm_file.h"
#include "model/logo_file.h"
#include "model/program_data.h"
#include "preview/tests/media_fixture.h"
#include "preview/video_player.h"

namespace {

// Reads a whole file; a missing file gives an empty vector.
std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using EncoderFolder = MediaTest;

}  // namespace

TEST(VideoEncoderSize, RoundsToTheEncodersSteps) {
    struct Case {
        int32_t width, height, wantWidth, wantHeight;
    } cases[] = {
        {41, 41, 48, 48},  {40, 40, 56, 56},  {100, 30, 104, 32}, {101, 30, 104, 32}, {102, 30, 104, 32},
        {104, 30, 104, 32}, {64, 48, 64, 48}, {48, 16, 56, 24},   {350, 48, 352, 48}, {96, 16, 96, 16},
    };
    for (const Case& c : cases) {
        int32_t w = c.width, h = c.height;
        ASSERT_TRUE(AdjustVideoSize(w, h)) << c.width;
        EXPECT_EQ(w, c.wantWidth) << c.width << " x " << c.height;
        EXPECT_EQ(h, c.wantHeight) << c.width << " x " << c.height;
    }
}

TEST(VideoEncoderSize, RefusesAnEmptySourceBeforeDividing) {
    // A zero or negative side makes the call return false and leaves both values as they were.
    for (auto size : {std::pair<int32_t, int32_t>{0, 48}, {0, 0}, {-8, 48}, {64, 0}}) {
        int32_t w = size.first, h = size.second;
        EXPECT_FALSE(AdjustVideoSize(w, h));
        EXPECT_EQ(w, size.first);
        EXPECT_EQ(h, size.second);
    }
}

TEST(VideoEncoderNames, FollowTheFormat) {
    // The format picks the prefix and the extension, the source's base name is kept without its
    // own extension, and an optional number adds _N; CXT has no prefix.
    EXPECT_EQ(EncodeOutputName(TEncodeFormat::H264, "/a/clip.mp4"), "H264_clip.AVI");
    EXPECT_EQ(EncodeOutputName(TEncodeFormat::Mpeg2, "/a/clip.mp4", 1), "MPEG2_clip_1.MPG");
    EXPECT_EQ(EncodeOutputName(TEncodeFormat::Krm, "/a/clip.krm"), "H264_clip.KRM");
    EXPECT_EQ(EncodeOutputName(TEncodeFormat::Cxt, "/a/photo.jpg"), "photo.CXT");
}

// Every way an output is made leaves an earlier output of the name as it
// was until the new one is whole, and leaves nothing else in its folder or
// in the program folder (a file of the user named like a working file
// included).
TEST_F(EncoderFolder, AFailedConversionLeavesTheEarlierOutputAndNothingElse) {
    const std::string old = folder + "H264_clip.AVI";
    WriteBytes(old, {1, 2, 3});
    // Files named like working files must survive; a conversion may neither take nor remove them.
    WriteBytes(folder + "__tmp__.avi", {4});
    WriteBytes(folder + "in.tmp", {5});
    // Choosing the name leaves the old file where it is.
    EXPECT_EQ(ChooseOutputPath(folder, TEncodeFormat::H264, "/x/clip.mp4"), old);
    const std::string notVideo = folder + "not a video.avi";
    WriteBytes(notVideo, std::vector<uint8_t>(1000, 7));
    const std::string krm = folder + "H264_clip.KRM";
    WriteBytes(krm, {6});
    const std::string damagedKrm = folder + "damaged.krm";
    WriteBytes(damagedKrm, std::vector<uint8_t>(1000, 8));
    const auto names = [&] {
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(folder)) all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::string> before = names();
    TEncoderRun run(EncoderProgram(), nullptr, nullptr);
    // Each path fails with its own code: -2 from Encode, -3 from EncodeKrm for both a non-video
    // and a damaged KRM, and -1 from WritePictureCxt.
    EXPECT_EQ(run.Encode(TEncodeFormat::H264, TEncodeFilter::None, 64, 48, notVideo, old), -2);
    EXPECT_EQ(run.EncodeKrm(TEncodeFilter::None, 64, 48, notVideo, krm), -3);
    EXPECT_EQ(run.EncodeKrm(TEncodeFilter::None, 64, 48, damagedKrm, krm), -3);
    EXPECT_EQ(WritePictureCxt(notVideo, old, 20, 20), -1);
    EXPECT_EQ(Bytes(old), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Bytes(krm), (std::vector<uint8_t>{6}));
    EXPECT_EQ(Bytes(folder + "__tmp__.avi"), (std::vector<uint8_t>{4}));
    EXPECT_EQ(Bytes(folder + "in.tmp"), (std::vector<uint8_t>{5}));
    // The folder listing is unchanged, so nothing was added or removed.
    EXPECT_EQ(names(), before);
}

// A made file takes the first free name, or the name that already holds
// the same bytes, never another file's.
TEST_F(EncoderFolder, ANewOutputNeverTakesAnotherFilesPlace) {
    const std::string theirs = folder + "photo.CXT";
    WriteBytes(theirs, {1});
    // Each call writes bytes to a fresh path beside photo.CXT, which PlaceNewOutput then gives a
    // final name.
    const auto made = [&](std::vector<uint8_t> bytes) {
        const std::string path = NewFileBeside(folder + "photo.CXT");
        WriteBytes(path, bytes);
        return path;
    };
    // {2} differs from theirs {1}, so the first free name photo_1 is taken; {2} again matches
    // photo_1 and lands there, {1} matches theirs, and {3} matches neither and takes photo_2.
    EXPECT_EQ(PlaceNewOutput(made({2}), folder, TEncodeFormat::Cxt, "/p/photo.jpg"), folder + "photo_1.CXT");
    EXPECT_EQ(PlaceNewOutput(made({2}), folder, TEncodeFormat::Cxt, "/p/photo.jpg"), folder + "photo_1.CXT");
    EXPECT_EQ(PlaceNewOutput(made({1}), folder, TEncodeFormat::Cxt, "/p/photo.jpg"), theirs);
    EXPECT_EQ(PlaceNewOutput(made({3}), folder, TEncodeFormat::Cxt, "/p/photo.jpg"), folder + "photo_2.CXT");
    EXPECT_EQ(Bytes(theirs), std::vector<uint8_t>{1});
    EXPECT_EQ(Bytes(folder + "photo_1.CXT"), std::vector<uint8_t>{2});
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file() ? 1 : 0;
    // Only photo, photo_1 and photo_2 remain.
    EXPECT_EQ(files, 3u) << "no temporary file stays";
}

TEST_F(EncoderFolder, ALockedOutputGivesTheNextNumberedName) {
    const std::string old = folder + "MPEG2_clip.MPG";
    WriteBytes(old, {1});
    WriteBytes(folder + "MPEG2_clip_1.MPG", {2});
    const int fd = ::open(old.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // OutputLocked sees the exclusive flock held through fd.
    EXPECT_TRUE(OutputLocked(old));
    // While the old name is locked it is skipped for _1, even though _1 already exists, just as an
    // unlocked existing output is still chosen.
    EXPECT_EQ(ChooseOutputPath(folder, TEncodeFormat::Mpeg2, "clip.mp4"), folder + "MPEG2_clip_1.MPG");
    ::close(fd);
    EXPECT_FALSE(OutputLocked(old));
    // Once unlocked, the plain name is chosen again with its file in place.
    EXPECT_EQ(ChooseOutputPath(folder, TEncodeFormat::Mpeg2, "clip.mp4"), old);
}

TEST(VideoEncoderArguments, AreOneListWithTheNamesAsTheyStand) {
    const std::string source = "/m/it's a \"clip\"; rm -rf x.mp4";
    const auto args = EncoderArguments(TEncodeFormat::H264, TEncodeFilter::Smooth, 104, 32, source, "/o/H264_x.AVI");
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(args.back(), "/o/H264_x.AVI");
    const auto in = std::find(args.begin(), args.end(), "-i");
    ASSERT_NE(in, args.end());
    // The source is one argument, quotes and semicolon included, with no shell in between.
    EXPECT_EQ(*(in + 1), source);
    const auto vf = std::find(args.begin(), args.end(), "-vf");
    ASSERT_NE(vf, args.end());
    // Smooth adds gauss scaling and the eq filter, and the size is also set as the display aspect.
    EXPECT_EQ(*(vf + 1), "scale=w=104:h=32:flags=gauss,setdar=104/32,"
                         "eq=gamma=0.98:contrast=1.16:brightness=-0.01:saturation=1.15");
    EXPECT_NE(std::find(args.begin(), args.end(), "libx264"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "8x8dct=0:cabac=0:weightp=0:bframes=0"), args.end());
    const auto mpeg = EncoderArguments(TEncodeFormat::Mpeg2, TEncodeFilter::None, 96, 16, "a", "b");
    EXPECT_NE(std::find(mpeg.begin(), mpeg.end(), "mpeg2video"), mpeg.end());
    EXPECT_NE(std::find(mpeg.begin(), mpeg.end(), "30000/1001"), mpeg.end());
    // Filter None gives plain scaling, with no flags and no eq.
    EXPECT_NE(std::find(mpeg.begin(), mpeg.end(), "scale=w=96:h=16,setdar=96/16"), mpeg.end());
}

// A mencoder in the program folder is the encoder, started with its own
// option strings; without it ffmpeg is.
TEST_F(EncoderFolder, TheProgramFoldersMencoderEncodesWithItsOwnOptions) {
    // Without a mencoder in the program folder, the encoder is ffmpeg.
    EXPECT_EQ(ExtractFileName(EncoderProgram()), "ffmpeg");
    const std::string mencoder = folder + "mencoder";
    {
        std::ofstream script(mencoder);
        // The script appends each argument as a line to args and then a -- line, so each run ends
        // with the separator.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << folder << "args'\n"
               << "printf '%s\\n' '--' >> '" << folder << "args'\n";
    }
    ::chmod(mencoder.c_str(), 0755);
    ASSERT_EQ(EncoderProgram(), mencoder);
    const std::string source = folder + "my clip.avi";
    WriteBytes(source, {1});
    TEncoderRun run(EncoderProgram(), nullptr, nullptr);
    // The script makes no video: the result is refused as any output that
    // does not open as one.
    EXPECT_EQ(run.Encode(TEncodeFormat::Mpeg2, TEncodeFilter::Sharp, 96, 16, source, folder + "MPEG2_x.MPG"), -2);
    EXPECT_EQ(run.Encode(TEncodeFormat::H264, TEncodeFilter::None, 104, 32, source, folder + "H264_x.AVI"), -2);
    std::ifstream in(folder + "args");
    std::vector<std::vector<std::string>> runs(1);
    for (std::string line; std::getline(in, line);) {
        if (line == "--")
            runs.emplace_back();
        else
            runs.back().push_back(line);
    }
    // Two runs, plus the empty group after the last separator.
    ASSERT_EQ(runs.size(), 3u);
    // The output is a temporary file beside the one asked for.
    for (auto& r : runs) {
        // Skips that trailing empty group.
        if (r.size() < 2) continue;
        // The output path must start with the test folder; it is then replaced by <out> because
        // its temporary name varies.
        EXPECT_EQ(r.back().rfind(folder, 0), 0u) << r.back();
        r.back() = "<out>";
    }
    // Sharp gives -sws 2 in this Mpeg2 run; Smooth gives -sws 7, as checked at the end.
    const std::vector<std::string> mpeg2 = {source, "-sws", "2", "-nosound", "-ovc", "lavc", "-vf",
                                            "scale=96:16,dsize=96:16", "-lavcopts",
                                            "vcodec=mpeg2video:vbitrate=600:vpass=1", "-of", "mpeg", "-ofps",
                                            "30000/1001", "-o", "<out>"};
    const std::vector<std::string> h264 = {source, "-nosound", "-vf", "scale=104:32,dsize=104:32,eq2=0.98:1.16:-0.01:1.15",
                                           "-ovc", "x264", "-x264encopts",
                                           "bitrate=400:level_idc=3.1:no8x8dct:nocabac:weightp=0:bframes=0", "-o",
                                           "<out>"};
    EXPECT_EQ(runs[0], mpeg2);
    EXPECT_EQ(runs[1], h264);
    EXPECT_EQ(MencoderArguments(TEncodeFormat::H264, TEncodeFilter::Smooth, 8, 8, "s", "o")[1], "-sws");
    EXPECT_EQ(MencoderArguments(TEncodeFormat::H264, TEncodeFilter::Smooth, 8, 8, "s", "o")[2], "7");
}

TEST_F(EncoderFolder, EncodesH264AndMpeg2ThatTheVideoPlayerReads) {
    const std::string clip = TVideoSamples::Shared().Make("encode_src.avi", 160, 120, 25, 1, "-c:v mpeg4");
    ASSERT_FALSE(clip.empty());
    // A name the shell would take apart reaches the encoder unchanged.
    const std::string source = folder + "my clip; $(touch bad).avi";
    ASSERT_TRUE(std::filesystem::copy_file(clip, source));
    TEncoderRun run(EncoderProgram(), nullptr, nullptr);
    const std::string h264 = folder + "H264_out.AVI";
    ASSERT_EQ(run.Encode(TEncodeFormat::H264, TEncodeFilter::Sharp, 104, 80, source, h264), 0);
    EXPECT_FALSE(FileExists(folder + "bad"));
    TFFmpegVideoPlayer player;
    ASSERT_EQ(player.Open(h264), 0);
    EXPECT_EQ(player.width, 104);
    EXPECT_EQ(player.height, 80);
    EXPECT_EQ(player.codecId, 28);
    EXPECT_EQ(player.codecProfile, 578);  // constrained baseline

    const std::string mpeg = folder + "MPEG2_out.MPG";
    ASSERT_EQ(run.Encode(TEncodeFormat::Mpeg2, TEncodeFilter::None, 96, 72, source, mpeg), 0);
    ASSERT_EQ(player.Open(mpeg), 0);
    EXPECT_EQ(player.codecId, 2);
    EXPECT_EQ(player.width, 96);
}

TEST_F(EncoderFolder, AFailedEncoderLeavesNoOutput) {
    const std::string source = folder + "not a video.avi";
    WriteBytes(source, std::vector<uint8_t>(1000, 7));
    const std::string out = folder + "H264_x.AVI";
    TEncoderRun run(EncoderProgram(), nullptr, nullptr);
    EXPECT_EQ(run.Encode(TEncodeFormat::H264, TEncodeFilter::None, 64, 48, source, out), -2);
    // The failed encode leaves no partial file under the requested name.
    EXPECT_FALSE(FileExists(out));
    TEncoderRun missing(folder + "no-such-encoder", nullptr, nullptr);
    // A missing encoder program fails with the same -2.
    EXPECT_EQ(missing.Encode(TEncodeFormat::H264, TEncodeFilter::None, 64, 48, source, out), -2);
}

TEST_F(EncoderFolder, ACancelFromThePumpEndsTheEncoder) {
    volatile bool cancel = false;
    int pumps = 0;
    // The pump runs while sleep 30 waits; setting cancel makes Run end the process and return -1,
    // after exactly one call to the pump.
    TEncoderRun run("sleep", &cancel, [&] {
        ++pumps;
        cancel = true;
    });
    EXPECT_EQ(run.Run({"30"}, folder), -1);
    EXPECT_EQ(pumps, 1);
    TEncoderRun quick("true", &cancel, nullptr);
    cancel = false;
    // Run returns the program's exit status, 0 from true and 1 from false; cancel and pump may be
    // null.
    EXPECT_EQ(quick.Run({}, folder), 0);
    TEncoderRun failing("false", nullptr, nullptr);
    EXPECT_EQ(failing.Run({}, folder), 1);
}

TEST_F(EncoderFolder, KrmSourceKeepsItsKindAndIsScrambledAgain) {
    const std::string clip = TVideoSamples::Shared().Make("encode_krm.avi", 96, 32, 25, 1, "-c:v mpeg4");
    ASSERT_FALSE(clip.empty());
    const std::string source = folder + "clip.krm";
    WriteScrambledVideoFile(clip, source);
    const std::string out = folder + EncodeOutputName(TEncodeFormat::Krm, source);
    TEncoderRun run(EncoderProgram(), nullptr, nullptr);
    ASSERT_EQ(run.EncodeKrm(TEncodeFilter::None, 96, 32, source, out), 0);
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file() ? 1 : 0;
    // Only the source and the output remain.
    EXPECT_EQ(files, 2u) << "the source and the output: no working file stays";
    // Scrambled: the AVI header is not plain, and the reader restores it.
    const std::vector<uint8_t> head = Bytes(out);
    ASSERT_GT(head.size(), 4u);
    // The first four bytes of the output differ from an AVI file's RIFF tag, yet the player opens
    // it.
    EXPECT_NE(std::string(head.begin(), head.begin() + 4), "RIFF");
    TFFmpegVideoPlayer player;
    ASSERT_EQ(player.Open(out), 0);
    EXPECT_EQ(player.codecId, 28);
    EXPECT_EQ(player.width, 96);
}

TEST_F(EncoderFolder, ScramblingTwiceGivesTheFileBackAndShortFilesDoNotGrow) {
    std::vector<uint8_t> data(70000);
    // i * 7 truncated to a byte gives a varied pattern, so the scrambling shows as a change.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    const std::string path = folder + "v.avi";
    WriteBytes(path, data);
    ASSERT_EQ(ScrambleInPlace(path), 0);
    const std::vector<uint8_t> once = Bytes(path);
    EXPECT_NE(once, data);
    // Only the first 65536 bytes are changed; the rest of the 70000 stays as written.
    EXPECT_TRUE(std::equal(once.begin() + 65536, once.end(), data.begin() + 65536));
    ASSERT_EQ(UnscrambleCopy(path, folder + "plain.avi"), 0);
    EXPECT_EQ(Bytes(folder + "plain.avi"), data);
    // Scrambling is its own inverse: a second pass restores the original.
    ASSERT_EQ(ScrambleInPlace(path), 0);
    EXPECT_EQ(Bytes(path), data);

    WriteBytes(path, {1, 2, 3});
    ASSERT_EQ(ScrambleInPlace(path), 0);
    // A file shorter than the scrambled block keeps its length.
    EXPECT_EQ(Bytes(path).size(), 3u);
    EXPECT_EQ(ScrambleInPlace(folder + "missing"), -1);
    EXPECT_EQ(UnscrambleCopy(folder + "missing", folder + "x"), -1);
}

TEST_F(EncoderFolder, PictureBecomesOneTrueColourCxtPicture) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(200, 100, 50));
    const std::string jpg = folder + "photo.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(jpg), "BMP"));
    const std::string out = folder + "photo.CXT";
    ASSERT_EQ(WritePictureCxt(jpg, out, 200, 304), 0);  // 60,800 pixels
    const std::vector<uint8_t> bytes = Bytes(out);
    // 128 leading bytes, a 14-byte header and four bytes per pixel: 128 + 14 + 243200 = 243342
    // bytes.
    ASSERT_EQ(bytes.size(), 128u + 14u + 200u * 304u * 4u);
    // Values are read as two-byte little-endian numbers; the one at offset 0 must be 100.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 100);
    EXPECT_EQ(std::string(bytes.begin() + 128, bytes.begin() + 136), "LOGO0001");
    // The width 200 and height 304 follow the LOGO0001 tag, then the pixel count 200 * 304 =
    // 60800.
    EXPECT_EQ(bytes[136] | bytes[137] << 8, 200);
    EXPECT_EQ(bytes[138] | bytes[139] << 8, 304);
    EXPECT_EQ(bytes[140] | bytes[141] << 8, 60800);
    ELogoFile file(out);
    ASSERT_EQ(file.status, lfOk);
    const TBitmap* picture = file.GetPictureBitmap(file.UsePictureByNumber(0));
    ASSERT_EQ(picture->Width(), 200);
    EXPECT_EQ(picture->GetPixel(100, 150), 0x3264C8u);  // red 200, green 100, blue 50
    // (The image file reader notes a missing error picture once.)
    messages.clear();

    // 256 * 256 is 65536 pixels, one more than a two-byte count holds, and the write is refused
    // with a single error message.
    EXPECT_EQ(WritePictureCxt(jpg, out, 256, 256), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "ERROR: The picture size is too big for CXT format....");
    // A missing image and a zero width both fail with -1.
    EXPECT_EQ(WritePictureCxt(folder + "missing.jpg", out, 20, 20), -1);
    EXPECT_EQ(WritePictureCxt(jpg, out, 0, 20), -1);
}
