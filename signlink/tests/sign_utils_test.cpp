/*
 * Checks the sign helpers' small parsers, checksums, logs, waits, command files, file-name and
 * colour utilities against exact outputs. Several tests change shared ProgramData() fields
 * (SignIdList, ProgramFolder, SignLines, SignColorMode) and set them back afterwards, because
 * later tests read the same global. ReportRecorder captures operator messages through the global
 * report handler and removes its handler when destroyed. The wait tests install a pump hook and
 * clear it again before ending.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/date_time.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/stream.h"
#include "base/wait.h"
#include "model/program_data.h"
#include "signlink/command_file.h"
#include "signlink/file_helpers.h"
#include "base/report.h"
#include "signlink/schedlink_api.h"
#include "signlink/send_log.h"
#include "signlink/sign_ids.h"
#include "signlink/sign_utils.h"
#include "signlink/waits.h"
#include "model/tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const std::string& path, const std::string& bytes) {
    // The stream is a temporary destroyed at the end of the statement, so the file is closed and
    // complete before the next use.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Records the messages shown to the operator.
class ReportRecorder {
public:
    // The handler captures this and is global, so only one recorder should exist at a time. The
    // destructor resets the handler so that later reports never reach a destroyed recorder.
    ReportRecorder() {
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon icon) {
            texts.push_back(text);
            captions.push_back(caption);
            icons.push_back(icon);
        });
    }
    ~ReportRecorder() { SetReportHandler(nullptr); }
    std::vector<std::string> texts, captions;
    std::vector<TReportIcon> icons;
};

std::vector<int32_t> Walk(const std::string& text) {
    TSignIdList list;
    std::vector<int32_t> out;
    // Parse gives the first ID and Next the rest; -1 ends the walk, so an empty or refused list
    // yields an empty vector.
    for (int32_t id = list.Parse(text); id != -1; id = list.Next()) out.push_back(id);
    return out;
}

TEST(SignIdListTest, ParsesItemsAndRanges) {
    using V = std::vector<int32_t>;
    struct Case {
        const char* text;
        V ids;
    } cases[] = {
        {"1,3-5,9", {1, 3, 4, 5, 9}},
        {"0-2", {1, 2}},
        {"0", {0}},
        {"5-3", {}},
        {"70000", {}},
        {"70000,4", {4}},
        {"7,65535", {7, 65535}},
        {"65534-70000", {65534, 65535}},
        {"2,2", {2, 2}},
        {"-1,2", {}},
        {"-", {}},
        {"", {}},
    };
    // Ranges are inclusive, and a range skips 0 ("0-2" gives 1, 2) while a lone 0 is kept.
    // Reversed ranges give nothing, IDs above 65535 are dropped, ranges are clipped at 65535, and
    // duplicates stay. A leading dash yields nothing at all, even with later items.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Walk(c.text), c.ids);
    }
}

TEST(SignIdListTest, EmptyOrLeadingDashGivesMinusOneAtOnce) {
    TSignIdList list;
    EXPECT_EQ(list.Parse("-5"), -1);
    EXPECT_EQ(list.Next(), -1);
    EXPECT_EQ(list.Parse("5-3"), -1);
}

TEST(SignIdListTest, ItemsThatAreNotNumbersFail) {
    for (const char* text : {"1,", "1,,2", "3-", "a", "1,x-4"}) {
        SCOPED_TRACE(text);
        TSignIdList list;
        list.Parse("8");
        // A malformed item throws and also clears the IDs left from the earlier "8", so Next then
        // gives -1.
        EXPECT_THROW(list.Parse(text), EConvertError);
        EXPECT_TRUE(list.Ids().empty());
        EXPECT_EQ(list.Next(), -1);
    }
}

TEST(SignIdListTest, ProgramListFollowsTheSetting) {
    ProgramData().SignIdList = "4-5";
    // The program-wide helpers walk ProgramData().SignIdList; it is set back to "1" for the other
    // tests.
    EXPECT_EQ(ParseSignIdList(), 4);
    EXPECT_EQ(NextSignId(), 5);
    EXPECT_EQ(NextSignId(), -1);
    ProgramData().SignIdList = "1";
}

TEST(TemperatureTest, Offsets) {
    struct Case {
        const char* text;
        int result;
        int offset;
        bool exact;
    } cases[] = {
        // The sign keeps whole degrees Fahrenheit: the nearest one goes,
        // halves away from zero, and the dialog tells when it is not exact.
        {"+0.5C", 131, 1, false}, {"+1.5C", 131, 3, false},  {"-0.5C", 131, -1, false}, {"-2.5C", 131, -5, false},
        {"+10F", 131, 10, true},  {"5C", 131, 9, true},      {"-5C", 131, -9, true},    {"-10F", 131, -10, true},
        {"0.9F", 131, 1, false},  {"0.4F", 131, 0, false},   {"-0.5F", 131, -1, false}, {"C", 131, 0, true},
        {" - 1.5 C", 131, -3, false}, {"2.xC", 131, 4, false}, {"+0C", 131, 0, true},
        // A French desktop writes the decimals after a comma.
        {"2,5C", 131, 5, false},  {"-2,5C", 131, -5, false}, {"9,9F", 131, 10, false},
    };
    // Offsets are kept in whole degrees Fahrenheit: Celsius is times 9/5 and rounded half away
    // from zero, so +1.5C is 2.7 and gives 3, and -2.5C is -4.5 and gives -5. "2.xC" reads as 2C,
    // which is 3.6 and gives 4. Every accepted text returns 131.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int offset = 999;
        EXPECT_EQ(ParseTemperatureOffset(c.text, offset), c.result);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(TemperatureOffsetSent(c.text), c.offset);
        EXPECT_EQ(TemperatureOffsetExact(c.text), c.exact);
    }
}

TEST(TemperatureTest, OutOfRangeAndMissingUnit) {
    ReportRecorder rec;
    int offset = 77;
    // Celsius beyond ±5, Fahrenheit beyond ±10 and an overflowing number return 0, leave offset
    // untouched and report once each.
    EXPECT_EQ(ParseTemperatureOffset("5.5C", offset), 0);
    EXPECT_EQ(ParseTemperatureOffset("10.1F", offset), 0);
    EXPECT_EQ(ParseTemperatureOffset("99999999999999C", offset), 0);
    EXPECT_EQ(offset, 77);
    ASSERT_EQ(rec.texts.size(), 3u);
    // The comma's tenths count toward the range as the point's do.
    EXPECT_EQ(ParseTemperatureOffset("5,5C", offset), 0);
    EXPECT_EQ(offset, 77);
    // Drops the comma case's report, so the remaining indexes and the size check below count only
    // the first three. "7" has no unit, returns -1 and reports nothing.
    rec.texts.pop_back();
    EXPECT_EQ(rec.texts[0], " Celsius degree should be -5 to +5");
    EXPECT_EQ(rec.texts[1], " Fahrenheit degree should be -10 to +10");
    EXPECT_EQ(rec.captions[0], "ERROR");
    EXPECT_EQ(rec.icons[0], TReportIcon::Information);
    EXPECT_EQ(ParseTemperatureOffset("7", offset), -1);
    EXPECT_EQ(rec.texts.size(), 3u);
}

TEST(SmallParsersTest, TrimmedStrToInt) {
    EXPECT_EQ(TrimmedStrToInt(""), 0);
    EXPECT_EQ(TrimmedStrToInt("   "), 0);
    EXPECT_EQ(TrimmedStrToInt(" 42 "), 42);
    EXPECT_EQ(TrimmedStrToInt("-7"), -7);
    // Surrounding spaces are trimmed and blank text gives 0, but a space inside the number throws.
    EXPECT_THROW(TrimmedStrToInt("4 2"), EConvertError);
}

TEST(CrcTest, StandardCheckValueAndStreams) {
    const std::string s = "123456789";
    // 0xCBF43926 is the standard CRC-32 check value for "123456789". The stream version starts at
    // the current position and stops at the stream's end when asked for more; the file version
    // reads only the first nine bytes, not "tail".
    EXPECT_EQ(ComputeCrc32(s.data(), s.size()), 0xCBF43926u);

    TMemoryStream m;
    m.WriteBytes("xx" + s);
    m.SetPosition(2);
    EXPECT_EQ(StreamCrc32(m, 9), 0xCBF43926u);
    m.SetPosition(2);
    EXPECT_EQ(StreamCrc32(m, 1000), 0xCBF43926u);  // stops at the end

    TTempFolder dir;
    WriteText(dir.Path() + "f.bin", s + "tail");
    std::FILE* f = std::fopen((dir.Path() + "f.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileCrc32(f, 9), 0xCBF43926u);
    std::fclose(f);
}

TEST(LoginHashTest, ProductOfKeyedBytes) {
    const std::string& key = DefaultLoginHashKey();
    ASSERT_EQ(key.size(), 56u);
    // The hash multiplies each password byte XOR the key byte at the same position as a signed
    // byte, starting from 1, so an empty password gives 1 and any zero factor gives 0.
    EXPECT_EQ(HashLoginPassword(""), 1);
    // 'a' ^ 'M' = 0x2C, 'b' ^ 'o' = 0x0D.
    EXPECT_EQ(HashLoginPassword("ab"), 0x2C * 0x0D);
    // A byte that XORs to a negative signed value.
    EXPECT_EQ(HashLoginPassword(std::string(1, static_cast<char>(0xCD))), static_cast<int8_t>(0xCD ^ 'M'));
    // A character equal to the key's makes the hash 0.
    EXPECT_EQ(HashLoginPassword("xoz"), 0);
    // Longer than the key: the key starts over, no read past its end.
    const std::string longPw(120, 'A');
    // Three copies of the key cover all 120 characters, so equal results show the key repeats from
    // its start.
    EXPECT_EQ(HashLoginPassword(longPw), HashLoginPassword(longPw, key + key + key));
}

TEST(LoginHashTest, KeyComesFromTheSettings) {
    TTempFolder dir;
    const std::string iniPath = dir.Path() + "signcomposer.ini";
    {
        TIniFile ini(iniPath);
        LoadLoginHashKey(ini);
        EXPECT_EQ(LoginHashKey(), DefaultLoginHashKey());
        ini.WriteString("EDITOR", "PasswordHashKey", "QQQ");
    }
    TIniFile ini(iniPath);
    LoadLoginHashKey(ini);
    EXPECT_EQ(LoginHashKey(), "QQQ");
    EXPECT_EQ(HashLoginPassword("a"), 'a' ^ 'Q');
    SetLoginHashKey("");
    EXPECT_EQ(LoginHashKey(), DefaultLoginHashKey());
}

TEST(DateNameTest, NeedsTheWholeBlock) {
    ReportRecorder rec;
    TTempFolder dir;
    TDateNameBlock block{};
    WriteText(dir.Path() + "dn.dat", std::string(241, 'x') + "more");
    // The block is 241 bytes. A longer file loads its first 241, while a 240-byte file or a
    // missing file gives -1 and one report each.
    EXPECT_EQ(LoadDateNameFile(dir.Path() + "dn.dat", block), 0);
    EXPECT_EQ(block[240], 'x');
    WriteText(dir.Path() + "short.dat", std::string(240, 'x'));
    EXPECT_EQ(LoadDateNameFile(dir.Path() + "short.dat", block), -1);
    EXPECT_EQ(LoadDateNameFile(dir.Path() + "missing.dat", block), -1);
    ASSERT_EQ(rec.texts.size(), 2u);
    EXPECT_EQ(rec.texts[0], " Fail to load Date Name String...");
    EXPECT_EQ(rec.captions[0], "ERROR");
}

TEST(PlayFileCommandTest, WritesCommandFive) {
    TTempFolder dir;
    PlayFileCommand("C:\\M\\HOT.S8B").SaveToFolder(dir.Path());
    const auto bytes = ReadWholeFile(dir.Path() + "Control.cmd");
    // Control.cmd holds code 5, a u32 length of 12, the path's bytes, then a u32 1.
    std::vector<uint8_t> expected{5, 12, 0, 0, 0};
    for (char c : std::string("C:\\M\\HOT.S8B")) expected.push_back(static_cast<uint8_t>(c));
    for (uint8_t b : {1, 0, 0, 0}) expected.push_back(b);
    EXPECT_EQ(bytes, expected);
}

TEST(SendLogTest, LineFormatsAndDailyFile) {
    const TDateTime when = EncodeDate(2024, 3, 7) + EncodeTime(9, 5, 3);
    // Lines are "YYYY.MM.DD hh:mm:ss text\n"; the sized form adds the size and a fixed suffix.
    // Each day gets its own file named by date, and each call appends to it. A missing folder
    // throws EFOpenError.
    EXPECT_EQ(SendLogLineWithSize(when, "__TEMP__.S8B", 1234),
              "2024.03.07 09:05:03 __TEMP__.S8B size: 1234 (send by Nuvix Composer)\n");
    EXPECT_EQ(SendLogLine(when, "Wakeup error..."), "2024.03.07 09:05:03 Wakeup error...\n");

    TTempFolder dir;
    EXPECT_EQ(SendLogFileName(dir.Path(), when), dir.Path() + "NuvixSend_20240307.log");
    AppendSendLog(dir.Path(), when, "one\n");
    AppendSendLog(dir.Path(), when, "two\n");
    EXPECT_EQ(ReadWholeFile(dir.Path() + "NuvixSend_20240307.log"), (std::vector<uint8_t>{'o', 'n', 'e', '\n', 't', 'w', 'o', '\n'}));
    EXPECT_THROW(AppendSendLog("/nonexistent-folder-for-test/", when, "x\n"), EFOpenError);
}

TEST(SendLogTest, WritesIntoProgramFolder) {
    TTempFolder dir;
    const std::string saved = ProgramData().ProgramFolder;
    ProgramData().ProgramFolder = dir.Path();
    // Both calls write into ProgramData().ProgramFolder for the current time, which is set back
    // right after.
    LogSendWithSize("A.S8B", 10);
    LogSend("done");
    ProgramData().ProgramFolder = saved;
    const auto files = ListFolder(dir.Path());
    ASSERT_EQ(files.size(), 1u);  // both lines in the day's file (unless midnight passed)
    const auto bytes = ReadWholeFile(dir.Path() + files[0]);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find(" A.S8B size: 10 (send by Nuvix Composer)\n"), std::string::npos);
    EXPECT_NE(text.find(" done\n"), std::string::npos);
}

TEST(WaitsTest, WaitPumpsUntilTimeHasPassed) {
    int pumps = 0;
    SetPumpHook([&] {
        ++pumps;
        SleepMs(1);
    });
    const uint64_t before = TickCountMs();
    // WaitMs calls the pump hook while waiting and returns the time passed, at least the time
    // asked.
    const uint64_t waited = WaitMs(20);
    EXPECT_GE(waited, 20u);
    EXPECT_GE(TickCountMs() - before, 20u);
    EXPECT_GT(pumps, 0);

    pumps = 0;
    const uint64_t deadline = Deadline(15);
    EXPECT_GE(deadline, before + 15);
    int loops = 0;
    while (!DeadlinePassed(deadline)) ++loops;
    // DeadlinePassed pumps on every call, including the final one that returns true, hence loops +
    // 1.
    EXPECT_EQ(pumps, loops + 1);  // one pump per check
    EXPECT_GT(TickCountMs(), deadline);
    EXPECT_EQ(WaitMs(0), 0u);
    SetPumpHook(nullptr);
}

TEST(SendQelFileTest, FailsUntilTheLibraryIsWired) {
    // Without a handler the send returns 0. With one, it passes on the kind (0 for taSendFile) and
    // the path and returns the handler's result. Static locals let the captureless lambda record
    // its arguments.
    EXPECT_EQ(SendQelFile(taSendCommandFile, ""), 0);
    static int32_t gotKind;
    static std::string gotPath;
    SetSendQelFileHandler([](int32_t kind, const char* path) -> uint8_t {
        gotKind = kind;
        gotPath = path;
        return 1;
    });
    EXPECT_EQ(SendQelFile(taSendFile, "/x/UpdateSign.tar"), 1);
    EXPECT_EQ(gotKind, 0);
    EXPECT_EQ(gotPath, "/x/UpdateSign.tar");
    SetSendQelFileHandler(nullptr);
    EXPECT_EQ(SendQelFile(taSendFile, "/x/UpdateSign.tar"), 0);
}

TEST(FileNameTest, NameParts) {
    // The base name drops the folder under either separator and only the last extension; a dot in
    // a folder name is ignored. The folder part keeps its trailing separator. With SignLines 3 the
    // message name ends in S8C, and SignLines is set back to 2.
    EXPECT_EQ(ExtractBaseName("C:\\a\\b.c.S8H"), "b.c");
    EXPECT_EQ(ExtractBaseName("name"), "name");
    EXPECT_EQ(ExtractBaseName("C:\\a.d\\name"), "name");
    EXPECT_EQ(ExtractBaseName("/x/y.txt"), "y");
    EXPECT_EQ(ExtractDirPart("C:\\a\\b.c"), "C:\\a\\");
    EXPECT_EQ(ExtractDirPart("b.c"), "");
    EXPECT_EQ(ExtractDirPart(""), "");
    EXPECT_EQ(ExtractNamePart("C:\\a\\b.c"), "b.c");
    EXPECT_EQ(ExtractNameNoExt("C:\\a\\b.c"), "b");
    ProgramData().SignLines = 3;
    EXPECT_EQ(MakeMessageFileName("C:\\m\\x.S8B"), "C:\\m\\x.S8C");
    ProgramData().SignLines = 2;
}

TEST(FileHelpersTest, FileSizes) {
    TTempFolder src;
    WriteText(src.Path() + "a.bin", "hello");
    EXPECT_EQ(FileSizeOf(src.Path() + "a.bin"), 5);
    EXPECT_EQ(FileSizeOf(src.Path() + "missing.bin"), -1);
}

TEST(FileHelpersTest, RunCommandLineStartsInProgramFolderWithoutShell) {
    TTempFolder dir;
    const std::string saved = ProgramData().ProgramFolder;
    ProgramData().ProgramFolder = dir.Path();
    // The argument reaches the program as one word; ";" starts nothing.
    ASSERT_TRUE(RunCommandLine("/usr/bin/touch", {"made; touch injected"}));
    ProgramData().ProgramFolder = saved;
    const uint64_t deadline = Deadline(5000);
    while (!FileExists(dir.Path() + "made; touch injected") && !DeadlinePassed(deadline)) {
    }
    EXPECT_TRUE(FileExists(dir.Path() + "made; touch injected"));
    EXPECT_FALSE(FileExists(dir.Path() + "injected"));
    EXPECT_FALSE(RunCommandLine("/nonexistent/program", {}));
}

TEST(StreamHelpersTest, StringsAndHex) {
    TMemoryStream m;
    WriteStreamString(m, "abc");
    WriteStreamString(m, "");
    // A string is a u32 little-endian length followed by its bytes, with no terminator.
    EXPECT_EQ(m.Bytes(), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0}));
    m.SetPosition(0);
    EXPECT_EQ(ReadStreamString(m), "abc");
    EXPECT_EQ(ReadStreamString(m), "");
    EXPECT_EQ(StreamToHex(m), "0300000061626300000000");

    TMemoryStream bad;
    bad.WriteU32(1000);
    bad.WriteU8('x');
    bad.SetPosition(0);
    // A length of 1000 with one byte behind it throws EReadError.
    EXPECT_THROW(ReadStreamString(bad), EReadError);

    TMemoryStream h;
    // Hex digits may be either case, and a trailing odd digit is ignored. A bad pair stops the
    // read with false, keeping the bytes before it.
    EXPECT_TRUE(HexToStream(h, "00FFa1b"));
    EXPECT_EQ(h.Bytes(), (std::vector<uint8_t>{0x00, 0xFF, 0xA1}));
    TMemoryStream g;
    EXPECT_FALSE(HexToStream(g, "01zz02"));
    EXPECT_EQ(g.Bytes(), (std::vector<uint8_t>{0x01}));
}

TEST(ColourHelpersTest, NamesGlyphsAndPixels) {
    EXPECT_EQ(ColorModeName(2, false), "Monochrone");
    // Mode 254 is named by the flag. Font 9 lacks exactly the listed characters and has a glyph
    // for every other code from 0 to 255.
    EXPECT_EQ(ColorModeName(254, true), "R4B4 256");
    EXPECT_EQ(ColorModeName(254, false), "R4G4 256");
    EXPECT_EQ(ColorModeName(255, false), "standard 256");
    EXPECT_EQ(ColorModeName(7, false), "Unknown");

    const std::string lacking = "#$%&*+/@MQTVWXYZ[\\]^mvwxz~\x7F";
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(Font9HasGlyph(static_cast<uint8_t>(c)), lacking.find(static_cast<char>(c)) == std::string::npos)
            << c;

    uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Swaps bytes 0 and 2 of each four-byte pixel, for two pixels.
    SwapRedBlue(px, 2);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 8), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));

    // Both edges of the rectangle count as inside.
    EXPECT_TRUE(PointInRect(0, 0, 0, 0, 10, 5));
    EXPECT_TRUE(PointInRect(10, 5, 0, 0, 10, 5));
    EXPECT_FALSE(PointInRect(11, 5, 0, 0, 10, 5));

    // Each channel of a light colour is at least 128, and the top byte is zero.
    for (int i = 0; i < 50; ++i) {
        const uint32_t c = RandomLightColor();
        EXPECT_GE(c & 0xFF, 128u);
        EXPECT_GE((c >> 8) & 0xFF, 128u);
        EXPECT_GE((c >> 16) & 0xFF, 128u);
        EXPECT_EQ(c >> 24, 0u);
    }
}

}  // namespace

TEST(PictureHelpers, PaletteIndexAndWholePictureFill) {
    const TPalette& four = FourColourPalette();
    EXPECT_EQ(PaletteIndexOf(four[3], &four), 3);
    // A colour absent from the palette gives 0. Without a palette argument the one for
    // ProgramData().SignColorMode is used, which is set back to 255 afterwards.
    EXPECT_EQ(PaletteIndexOf(0x123456, &four), 0);  // absent colours give 0
    ProgramData().SignColorMode = 9;
    EXPECT_EQ(PaletteIndexOf(NineColourPalette()[8]), 8);
    ProgramData().SignColorMode = 255;

    TBitmap b(5, 3);
    // The rectangle spans the whole bitmap, with Right and Bottom equal to its width and height,
    // and the fill reaches both opposite corners.
    TRect r = BitmapRect(b);
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Right, 5);
    EXPECT_EQ(r.Bottom, 3);
    FillBitmap(b, 0x00FF00);
    EXPECT_EQ(b.GetPixel(0, 0), 0x00FF00u);
    EXPECT_EQ(b.GetPixel(4, 2), 0x00FF00u);
}
