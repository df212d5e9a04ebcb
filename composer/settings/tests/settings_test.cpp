/*
 * Tests how the settings and preference readers treat stored values. Out-of-range numbers read as
 * fixed replacements, corrected values are written back, and a damaged password is kept as it
 * stood. A missing file gives the defaults, and brightness tables and line functions are parsed
 * within their bounds. Each fixture case writes signcomposer.ini in a temporary folder through
 * TIniFile and then reads it into fresh settings.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/ini_file.h"
#include "composer/settings/composer_settings.h"

namespace {

struct TIniCase {
    const char* section;
    const char* key;
    const char* stored;
    int32_t expected;
};

class SettingsTest : public ::testing::Test {
protected:
    std::string Path() const { return dir_.path().toStdString() + "/signcomposer.ini"; }
    QTemporaryDir dir_;
};

TEST_F(SettingsTest, ValuesOutsideTheirBoundsReadAsTheirReplacements) {
    // Bounds are inclusive: DirectAdjust 100 and 0 are kept, while 101 and -1 read as 99, and
    // InternetPort -5 reads as 65535.
    const TIniCase cases[] = {
        {"SIGN", "DirectAdjust", "101", 99},  {"SIGN", "DirectAdjust", "-1", 99},
        {"SIGN", "DirectAdjust", "100", 100}, {"SIGN", "DirectAdjust", "0", 0},
        {"SIGN", "ByPhotocell", "250", 99},   {"SIGN", "ByTimeOfDayLevel", "-7", 99},
        {"SIGN", "InternetPort", "-5", 65535}, {"SIGN", "InternetPort", "8331", 8331},
        {"EDITOR", "Password", "1", 214053127}, {"EDITOR", "Password", "77", 77},
    };
    for (const TIniCase& c : cases) {
        TIniFile ini(Path());
        // Both sections are erased each round, so a key from an earlier case cannot sway this one.
        ini.EraseSection("SIGN");
        ini.EraseSection("EDITOR");
        ini.WriteString(c.section, c.key, c.stored);
        TComposerSettings settings;
        settings.Read(TIniFile(Path()), "/p/");
        const std::string key = c.key;
        // Any key not named above falls through to passwordHash.
        const int32_t got = key == "DirectAdjust"       ? settings.directAdjust
                            : key == "ByPhotocell"      ? settings.byPhotocell
                            : key == "ByTimeOfDayLevel" ? settings.byTimeOfDayLevel
                            : key == "InternetPort"     ? settings.internetPort
                                                        : settings.passwordHash;
        EXPECT_EQ(got, c.expected) << c.key << "=" << c.stored;
    }
}

TEST_F(SettingsTest, HotkeyCountOutside5To100ReadsAs30) {
    // 5 and 100 are the kept edges; a text that is no number reads as 30, like the out-of-range
    // ones.
    const std::pair<const char*, int32_t> cases[] = {{"4", 30}, {"101", 30}, {"5", 5}, {"100", 100}, {"x", 30}};
    for (const auto& [stored, expected] : cases) {
        TIniFile ini(Path());
        ini.WriteString("PREFERENCE", "MAX_NUMBER_HOTKEYS", stored);
        TPreferenceSettings prefs;
        // The 2 bounds how many line functions are read, as the line-function test shows.
        ReadPreferenceSettings(TIniFile(Path()), "/p/", 2, prefs);
        EXPECT_EQ(prefs.maxHotkeys, expected) << stored;
    }
}

TEST_F(SettingsTest, CorrectedValuesAreWrittenBackAtClose) {
    {
        TIniFile ini(Path());
        ini.WriteString("SIGN", "InternetPort", "-5");
        ini.WriteString("EDITOR", "Password", "1");
        ini.WriteString("SIGN", "BrightnessTable", "FF00FF00FF00FF00FF00FF00");
    }
    TComposerSettings settings;
    settings.Read(TIniFile(Path()), "/p/");
    // Each pair of hex digits is one of the 12 entries: FF is 255 and 00 is 0.
    const TBrightnessTable expected = {255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0};
    EXPECT_EQ(settings.brightnessTable, expected);
    TIniFile out(Path());
    settings.Write(out);
    TIniFile back(Path());
    // Write stores the corrected value, not the text that was read.
    EXPECT_EQ(back.ReadString("SIGN", "InternetPort", ""), "65535");
    EXPECT_EQ(back.ReadString("EDITOR", "Password", ""), "214053127");
    EXPECT_EQ(back.ReadString("SIGN", "BrightnessTable", ""), "FF00FF00FF00FF00FF00FF00");
}

// A stored password that is there but is no number keeps the login asked
// (no password matches it) and is never written over; one that is not
// there asks for none.
TEST_F(SettingsTest, ADamagedPasswordKeepsTheLoginAndIsNotWrittenOver) {
    // 99999999999 counts as damaged because it is too large for a 32-bit number; an empty value is
    // present but is no number.
    const struct {
        const char* stored;  // nullptr: no such key
        bool damaged;
    } cases[] = {{"12345x", true}, {"x", true}, {"", true}, {"99999999999", true},
                 {"12345", false}, {"1", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        {
            TIniFile ini(Path());
            ini.EraseSection("EDITOR");
            if (c.stored) ini.WriteString("EDITOR", "Password", c.stored);
        }
        TComposerSettings settings;
        settings.Read(TIniFile(Path()), "/p/");
        EXPECT_EQ(settings.passwordDamaged, c.damaged);
        // A stored 1 asks for no login; 12345 does.
        EXPECT_EQ(settings.AsksLogin(), c.damaged || (c.stored && std::string(c.stored) == "12345"));
        TIniFile out(Path());
        settings.Write(out);
        if (c.damaged) {
            // The damaged text survives Write unchanged, even the empty one, which reads back as
            // "" rather than the "?" default.
            EXPECT_EQ(TIniFile(Path()).ReadString("EDITOR", "Password", "?"), c.stored);
        }
    }
}

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
    TComposerSettings settings;
    settings.Read(TIniFile(Path()), "/p/");
    EXPECT_EQ(settings.skinFile, "VistaXP-VISTAXPB2.skn");
    EXPECT_EQ(settings.internetIP, "192.168.0.250");
    EXPECT_EQ(settings.internetPort, 8331);
    EXPECT_EQ(settings.MaxMessageSize(), 20480LL * 1024);
    // Default file paths start with the program folder given to Read.
    EXPECT_EQ(settings.modemInitStrFile, "/p/InitStr.txt");
    EXPECT_EQ(settings.passwordHash, kNoPasswordHash);
    EXPECT_EQ(settings.brightnessTable[0], 100);
    EXPECT_EQ(settings.brightnessTable[11], 100);
    EXPECT_EQ(settings.gvarColors[19], static_cast<uint64_t>(0xFFFFFF) << 32);
}

TEST(BrightnessTable, ShortTextIsRefusedNotReadPastItsEnd) {
    TBrightnessTable table;
    table.fill(7);
    EXPECT_FALSE(ParseBrightnessTable("FF00FF", table));
    // A refused text leaves the table untouched.
    EXPECT_EQ(table[0], 7);
    EXPECT_TRUE(ParseBrightnessTable("0102030405060708090A0B0C", table));
    // Entry 9 comes from "0A", which is 10.
    EXPECT_EQ(table[9], 10);
    EXPECT_EQ(FormatBrightnessTable(table), "0102030405060708090A0B0C");
    // Lower-case letters count c - 55 as the program always read them.
    EXPECT_TRUE(ParseBrightnessTable("0a0000000000000000000000", table));
    // 'a' is 97, so it counts as 42 and "0a" gives 42.
    EXPECT_EQ(table[0], (('a' - 55) & 0xFF));
}

TEST_F(SettingsTest, PreferencesReadLineFunctionsOfTheSignsLinesOnly) {
    {
        TIniFile ini(Path());
        ini.WriteString("PREFERENCE", "LINE1_FUNC", "a");
        ini.WriteString("PREFERENCE", "LINE3_FUNC", "c");
        ini.WriteString("PREFERENCE", "LastMsgDir", "");
    }
    TPreferenceSettings prefs;
    prefs.lineFunctions[2] = "kept";
    // With 2 lines, only LINE1_FUNC and LINE2_FUNC are read, so entry 2 keeps its earlier value.
    ReadPreferenceSettings(TIniFile(Path()), "/p/", 2, prefs);
    EXPECT_EQ(prefs.lineFunctions[0], "a");
    EXPECT_EQ(prefs.lineFunctions[2], "kept");
    // An empty LastMsgDir falls back to the program folder.
    EXPECT_EQ(prefs.lastMsgDir, "/p/");
    TIniFile ini(Path());
    SavePreferenceSettings(ini, prefs, "/cwd", 14, 80, 253, true, false);
    // The resolution text joins 14, 80 and 253 with the two flags written as 1 and 0.
    EXPECT_EQ(TIniFile(Path()).ReadString("SIGN SETUP", "RESOLUTION", ""), "14 X 80_253Colors_1_0");
}

}  // namespace
