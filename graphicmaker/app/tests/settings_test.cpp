// The start settings read from the composer's hand-over files and the
// working folder, and the settings written at exit.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>
#include <fstream>

#include "base/ini_file.h"
#include "graphicmaker/app/start_settings.h"
#include "graphicmaker/graphic_data.h"

namespace {

// Each test gets its own temporary folder; folder ends in '/' so that file names can be appended
// to it.
class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/";

    void WriteIni(const std::string& section, const std::string& key, const std::string& value) {
        TIniFile(folder + "GRAPHICMAKER.INI").WriteString(section, key, value);
    }
    // Raw bytes are written in binary mode, so nothing is translated and the file length is
    // exactly bytes.size().
    void WriteDat(const std::vector<uint8_t>& bytes) {
        std::ofstream(folder + "graphicmaker.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

// Going by the cases, Scale 1 and 3 are kept as zoom 2 and 4 (zoom is Scale plus one), while 0 and
// 9 fall back to zoom 3; sizes up to 600 x 400 are kept, and 0 or 601 x 401 fall back to 64.
TEST_F(SettingsTest, ScaleAndSizeOutsideTheirRangesFallBack) {
    struct Case {
        const char* scale;
        const char* width;
        const char* height;
        int zoom, w, h;
    } cases[] = {
        {"0", "601", "401", 3, 64, 64},
        {"9", "0", "0", 3, 64, 64},
        {"3", "600", "400", 4, 600, 400},
        {"1", "1", "1", 2, 1, 1},
    };
    // The same INI is overwritten in each case, and a fresh TGraphicData keeps one case from
    // feeding the next.
    for (const Case& c : cases) {
        WriteIni("SYSTEM", "Scale", c.scale);
        WriteIni("SYSTEM", "DefaultWidth", c.width);
        WriteIni("SYSTEM", "DefaultHeight", c.height);
        gm::TGraphicData s;
        ReadSettings(s, folder);
        EXPECT_EQ(s.ZoomFactor, c.zoom) << c.scale;
        EXPECT_EQ(s.DefaultWidth, c.w) << c.width;
        EXPECT_EQ(s.DefaultHeight, c.h) << c.height;
    }
}

TEST_F(SettingsTest, DefaultsWithoutFilesAndTheComposerMessageFolder) {
    gm::TGraphicData s;
    // The folder is passed without its trailing '/', and WorkingFolder comes back with one added.
    ReadSettings(s, dir.path().toStdString());
    EXPECT_EQ(s.WorkingFolder, folder);
    EXPECT_EQ(s.ZoomFactor, 3);
    EXPECT_EQ(s.DefaultWidth, 64);
    EXPECT_EQ(s.MessageFolder, folder);
    EXPECT_FALSE(s.InternationalEnabled);

    // The message folder follows the working folder until signcomposer.ini gives PREFERENCE
    // MESSAGEDIR.
    TIniFile(folder + "signcomposer.ini").WriteString("PREFERENCE", "MESSAGEDIR", "/msgs/");
    WriteIni("LANGUAGE", "INTERNATIONAL", "1");
    WriteIni("SYSTEM", "R4B4", "1");
    ReadSettings(s, folder);
    EXPECT_EQ(s.MessageFolder, "/msgs/");
    EXPECT_TRUE(s.InternationalEnabled);
    EXPECT_TRUE(s.R4B4Mode);
}

TEST_F(SettingsTest, TextLanguageIsHeldAtEnglish) {
    // LANGUAGE Set=2 in the file is ignored, so reading gives language 0 with En_US and charset 1;
    // only SetTextLanguage switches to Iw_IL and charset 177.
    WriteIni("LANGUAGE", "Set", "2");
    gm::TGraphicData s;
    ReadSettings(s, folder);
    EXPECT_EQ(s.TextLanguage, 0);
    EXPECT_EQ(s.TextLocale, "En_US");
    EXPECT_FALSE(s.TextRightToLeft);
    EXPECT_EQ(s.TextCharset, 1);
    SetTextLanguage(s, 2);
    EXPECT_EQ(s.TextLocale, "Iw_IL");
    EXPECT_EQ(s.TextCharset, 177);
}

TEST_F(SettingsTest, ColourForTheInternationalTextProgramIsWritten) {
    // Modes 9 and 4 are written as they are, and every other mode tried here (2, 100, 255, 253) is
    // written as 4.
    const std::pair<int, int> cases[] = {{9, 9}, {4, 4}, {2, 4}, {100, 4}, {255, 4}, {253, 4}};
    for (auto [mode, written] : cases) {
        gm::TGraphicData s;
        s.ColorMode = mode;
        ReadSettings(s, folder);
        EXPECT_EQ(TIniFile(folder + "GRAPHICMAKER.INI").ReadInteger("SYSTEM", "COLOR", -1), written) << mode;
    }
}

// Zoom 4 is written as Scale 3 and read back as 4; DefaultDir is written without the trailing '/'.
TEST_F(SettingsTest, ExitSettingsWriteScaleAsZoomLessOne) {
    gm::TGraphicData s;
    s.ZoomFactor = 4;
    s.DefaultWidth = 120;
    s.DefaultHeight = 32;
    SaveSettings(s, folder);
    TIniFile ini(folder + "GRAPHICMAKER.INI");
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "Scale", -1), 3);
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "DefaultWidth", -1), 120);
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "DefaultHeight", -1), 32);
    EXPECT_EQ(ini.ReadString("SYSTEM", "DefaultDir", ""), dir.path().toStdString());
    gm::TGraphicData back;
    ReadSettings(back, folder);
    EXPECT_EQ(back.ZoomFactor, 4);
}

// At exit only what changed is written: a key the file lacks counts as the
// value the program took for it, so an unchanged start writes nothing (a
// program folder that cannot be written then costs nothing), and a change
// is written with everything else kept.
TEST_F(SettingsTest, ExitSettingsWriteNothingWhenNothingChanged) {
    const std::string path = folder + "GRAPHICMAKER.INI";
    std::string dirName = dir.path().toStdString();
    struct Case {
        const char* what;
        std::string text;  // "" : no file
        int zoomChange;
        bool written;
    } cases[] = {
        {"no file", "", 0, false},
        {"the hand-over's file", "[SYSTEM]\r\nCOLOR=4\r\n", 0, false},
        {"every key as taken", "[SYSTEM]\r\nCOLOR=4\r\nDefaultDir=" + dirName +
                                   "\r\nScale=2\r\nDefaultWidth=64\r\nDefaultHeight=64\r\n", 0, false},
        {"a zoom changed", "[SYSTEM]\r\nCOLOR=4\r\n", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed at the start of each case so that no case sees what the previous one
        // wrote.
        std::remove(path.c_str());
        // Binary mode keeps the "\r\n" line ends exactly as they appear in the case text.
        if (!c.text.empty()) std::ofstream(path, std::ios::binary) << c.text;
        gm::TGraphicData s;
        s.ColorMode = 4;
        ReadSettings(s, folder);  // writes the colour for the text program
        struct stat before {};
        const bool existed = stat(path.c_str(), &before) == 0;
        // In the last case the zoom, 3 by default because the file has no Scale key, becomes 4 and
        // is written as Scale 3, while COLOR=4 is kept.
        s.ZoomFactor += c.zoomChange;
        SaveSettings(s, folder);
        struct stat after {};
        const bool exists = stat(path.c_str(), &after) == 0;
        if (!c.written) {
            EXPECT_EQ(exists, existed);
            if (existed) {
                EXPECT_EQ(after.st_ino, before.st_ino);  // not rewritten
            }
        } else {
            TIniFile ini(path);
            EXPECT_EQ(ini.ReadInteger("SYSTEM", "Scale", -1), 3);
            EXPECT_EQ(ini.ReadInteger("SYSTEM", "COLOR", -1), 4);
        }
    }
}

TEST_F(SettingsTest, ColourModeFromTheComposersDataFile) {
    int32_t mode = 0;
    std::string error;
    // The read fails with no data file; any file that is not exactly four bytes also fails and
    // leaves mode as it was.
    EXPECT_FALSE(ReadColourMode(folder, mode, error));
    WriteDat({9, 0});
    EXPECT_FALSE(ReadColourMode(folder, mode, error)) << "shorter than four bytes";
    WriteDat({9, 0, 0, 0});
    ASSERT_TRUE(ReadColourMode(folder, mode, error)) << error;
    // Bytes 9, 0, 0, 0 give mode 9, so the low byte comes first.
    EXPECT_EQ(mode, 9);
    WriteDat({100, 0, 0, 0, 7});
    EXPECT_FALSE(ReadColourMode(folder, mode, error)) << "longer than four bytes: the composer writes four";
    // The error text names the folder that was read.
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    EXPECT_EQ(mode, 9);
    WriteDat({100, 0, 0, 0});
    ASSERT_TRUE(ReadColourMode(folder, mode, error));
    EXPECT_EQ(mode, 100);
    WriteDat({250, 0, 0, 0});
    // Even a four-byte value can be refused; after a refusal mode keeps its previous value of 100.
    EXPECT_FALSE(ReadColourMode(folder, mode, error)) << "no palette for yellow 16";
    EXPECT_EQ(mode, 100);
}

TEST_F(SettingsTest, ProgramFolderSettingsAsTheComposerWritesThem) {
    gm::TGraphicData s;
    // Without files, the language is ENGLISH, import is off and the default skin file is used; the
    // values are then overridden from the SYSTEM keys of GRAPHICMAKER.INI and from SETUP SkinFile
    // in signcomposer.ini.
    TProgramSettings p = ReadProgramSettings(s, folder);
    EXPECT_EQ(p.language, "ENGLISH");
    EXPECT_FALSE(s.ImportEnabled);
    EXPECT_EQ(p.skinFile, "iTunes.skn");
    TIniFile ini(folder + "GRAPHICMAKER.INI");
    ini.WriteString("SYSTEM", "LANGUAGE", "FRENCH");
    ini.WriteBool("SYSTEM", "ImportEnabled", true);
    TIniFile(folder + "signcomposer.ini").WriteString("SETUP", "SkinFile", "Default.skn");
    p = ReadProgramSettings(s, folder);
    EXPECT_EQ(p.language, "FRENCH");
    EXPECT_TRUE(s.ImportEnabled);
    EXPECT_EQ(p.skinFile, "Default.skn");
}

}  // namespace
