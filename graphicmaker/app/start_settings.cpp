#include "graphicmaker/app/start_settings.h"

#include <fstream>

#include "base/file_util.h"
#include "base/ini_file.h"

namespace {

const char kIniName[] = "GRAPHICMAKER.INI";

// A file in a folder by its name, found without regard to case (the
// composer writes "graphicmaker.dat" and "signcomposer.ini"); the name as
// written when none exists.
std::string FileInFolder(const std::string& folder, const std::string& name) {
    const std::string path = folder + name;
    const std::string found = FindFileNoCase(path);
    return found.empty() ? path : found;
}

}  // namespace

bool IsGraphicColourMode(int32_t mode) {
    switch (mode) {
    case 2: case 4: case 9: case 100: case 249: case 251: case 252: case 253: case 254: case 255:
        return true;
    default:
        return false;
    }
}

bool ReadColourMode(const std::string& folder, int32_t& mode, std::string& error) {
    const std::string path = FileInFolder(folder, "GRAPHICMAKER.DAT");
    std::ifstream in(path, std::ios::binary);
    uint8_t bytes[4] = {};
    if (!in || !in.read(reinterpret_cast<char*>(bytes), 4)) {
        error = "Cannot read the colour mode from " + path;
        return false;
    }
    const int32_t value = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                               static_cast<uint32_t>(bytes[3]) << 24);
    if (!IsGraphicColourMode(value)) {
        error = "Colour mode " + std::to_string(value) + " is not supported";
        return false;
    }
    mode = value;
    return true;
}

int32_t ColourForInternationalText(int32_t colorMode) {
    return colorMode >= 4 && colorMode <= 9 ? colorMode : 4;
}

void SetTextLanguage(TGraphicSettings& settings, int32_t index) {
    settings.textLanguage = index;
    if (index == 1) {
        settings.textLocale = "Ar_AA";
        settings.textRightToLeft = true;
        settings.textCharset = 178;
    } else if (index == 2) {
        settings.textLocale = "Iw_IL";
        settings.textRightToLeft = true;
        settings.textCharset = 177;
    } else {
        settings.textLocale = "En_US";
        settings.textRightToLeft = false;
        settings.textCharset = 1;
    }
}

void ReadSettings(TGraphicSettings& settings, const std::string& folder) {
    settings.workingFolder = IncludeTrailingPathDelimiter(folder);
    TIniFile ini(FileInFolder(settings.workingFolder, kIniName));
    int32_t scale = ini.ReadInteger("SYSTEM", "Scale", 2);
    if (scale < 1 || scale > 8) scale = 2;
    settings.defaultWidth = ini.ReadInteger("SYSTEM", "DefaultWidth", 64);
    if (settings.defaultWidth < 1 || settings.defaultWidth > 600) settings.defaultWidth = 64;
    settings.defaultHeight = ini.ReadInteger("SYSTEM", "DefaultHeight", 64);
    if (settings.defaultHeight < 1 || settings.defaultHeight > 400) settings.defaultHeight = 64;
    settings.r4b4Mode = ini.ReadInteger("SYSTEM", "R4B4", 0) != 0;
    // Only English text input is offered.
    SetTextLanguage(settings, 0);
    ini.WriteInteger("SYSTEM", "COLOR", ColourForInternationalText(settings.colorMode));
    settings.zoomFactor = scale + 1;
    settings.internationalEnabled = ini.ReadBool("LANGUAGE", "INTERNATIONAL", false);
    TIniFile composer(FileInFolder(settings.workingFolder, "SIGNCOMPOSER.INI"));
    settings.messageFolder = composer.ReadString("PREFERENCE", "MESSAGEDIR", settings.workingFolder);
}

void ReadProgramSettings(TGraphicSettings& settings, const std::string& programFolder) {
    settings.programFolder = IncludeTrailingPathDelimiter(programFolder);
    TIniFile ini(FileInFolder(settings.programFolder, kIniName));
    settings.language = ini.ReadString("SYSTEM", "LANGUAGE", "ENGLISH");
    settings.importEnabled = ini.ReadBool("SYSTEM", "ImportEnabled", false);
    TIniFile composer(FileInFolder(settings.programFolder, "Signcomposer.ini"));
    settings.skinFile = composer.ReadString("SETUP", "SkinFile", "iTunes.skn");
}

void SaveSettings(const TGraphicSettings& settings, const std::string& folder) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    TIniFile ini(FileInFolder(IncludeTrailingPathDelimiter(folder), kIniName));
    ini.WriteString("SYSTEM", "DefaultDir", dir);
    ini.WriteInteger("SYSTEM", "Scale", settings.zoomFactor - 1);
    ini.WriteInteger("SYSTEM", "DefaultWidth", settings.defaultWidth);
    ini.WriteInteger("SYSTEM", "DefaultHeight", settings.defaultHeight);
}

void SaveTextLanguage(const TGraphicSettings& settings) {
    TIniFile ini(FileInFolder(settings.workingFolder, kIniName));
    ini.WriteInteger("LANGUAGE", "Set", settings.textLanguage);
}
