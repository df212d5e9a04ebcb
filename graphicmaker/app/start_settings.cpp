#include "graphicmaker/app/start_settings.h"

#include <fstream>
#include <optional>
#include <vector>

#include "base/regular_file.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"

namespace {

const char kIniName[] = "GRAPHICMAKER.INI";
// What a settings file without the keys gives.
constexpr int32_t kDefaultScale = 2, kDefaultSize = 64;

// A file in a folder by its name, found without regard to case (the
// composer writes "graphicmaker.dat" and "signcomposer.ini"); the name as
// written when none exists.
std::string FileInFolder(const std::string& folder, const std::string& name) {
    const std::string path = folder + name;
    const std::string found = FindFileNoCase(path);
    return found.empty() ? path : found;
}

struct TSetting {
    const char* section;
    const char* key;
    std::string value;
    // What the program takes when the file lacks the key: writing that
    // value changes nothing. None: a missing key is always written (another
    // program reads it).
    std::optional<std::string> whenMissing = std::nullopt;
};

// Nothing at all when the file holds every value (a key it lacks holds the
// value the program takes for it), so that a folder that cannot be written
// costs nothing then; else every value the file does not hold as written.
// Throws EWriteError when a needed write fails.
void WriteChangedSettings(const std::string& path, const std::vector<TSetting>& settings) {
    TIniFile ini(path);
    ini.SetAutoSave(false);
    auto holds = [&ini](const TSetting& s) {
        return ini.ValueExists(s.section, s.key) && ini.ReadString(s.section, s.key, "") == s.value;
    };
    bool changed = false;
    for (const TSetting& s : settings)
        if (!holds(s) && !(!ini.ValueExists(s.section, s.key) && s.whenMissing == s.value)) changed = true;
    if (!changed) return;
    for (const TSetting& s : settings)
        if (!holds(s)) ini.WriteString(s.section, s.key, s.value);
    ini.UpdateFile();
}

}  // namespace

void WriteInternationalColour(const gm::TGraphicData& data) {
    WriteChangedSettings(FileInFolder(data.WorkingFolder, kIniName),
                         {{"SYSTEM", "COLOR", std::to_string(ColourForInternationalText(data.ColorMode))}});
}

std::string StartFileToRead(const std::string& workingFolder, const std::string& name) {
    const std::string working = IncludeTrailingPathDelimiter(workingFolder) + name;
    const std::string found = FindFileNoCase(working);
    if (!found.empty()) return found;
    const std::string shipped = FindShippedFile(name, workingFolder);
    return shipped.empty() ? working : shipped;
}

bool ReadColourMode(const std::string& folder, int32_t& mode, std::string& error) {
    const std::string path = FileInFolder(folder, "GRAPHICMAKER.DAT");
    std::ifstream in;
    if (!NotRegularFile(path)) in.open(path, std::ios::binary);
    uint8_t bytes[4] = {};
    if (!in.is_open() || !in.read(reinterpret_cast<char*>(bytes), 4)) {
        error = "Cannot read the colour mode from " + path;
        return false;
    }
    // The file is the mode's 4 bytes and nothing else: more is some other
    // file under its name.
    if (in.peek() != std::char_traits<char>::eof()) {
        error = path + " holds more than a colour mode: it is not a colour mode file";
        return false;
    }
    const int32_t value = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                               static_cast<uint32_t>(bytes[3]) << 24);
    if (!gm::IsKnownColourMode(value)) {
        error = "Colour mode " + std::to_string(value) + " of " + path + " is not supported";
        return false;
    }
    mode = value;
    return true;
}

int32_t ColourForInternationalText(int32_t colorMode) {
    return colorMode >= 4 && colorMode <= 9 ? colorMode : 4;
}

void SetTextLanguage(gm::TGraphicData& data, int32_t index) {
    data.TextLanguage = static_cast<int8_t>(index);
    if (index == 1) {
        data.TextLocale = "Ar_AA";
        data.TextRightToLeft = true;
        data.TextCharset = 178;
    } else if (index == 2) {
        data.TextLocale = "Iw_IL";
        data.TextRightToLeft = true;
        data.TextCharset = 177;
    } else {
        data.TextLocale = "En_US";
        data.TextRightToLeft = false;
        data.TextCharset = 1;
    }
}

void ReadSettings(gm::TGraphicData& data, const std::string& folder) {
    data.WorkingFolder = IncludeTrailingPathDelimiter(folder);
    TIniFile ini(FileInFolder(data.WorkingFolder, kIniName));
    int32_t scale = ini.ReadInteger("SYSTEM", "Scale", kDefaultScale);
    if (scale < 1 || scale > 8) scale = kDefaultScale;
    data.DefaultWidth = ini.ReadInteger("SYSTEM", "DefaultWidth", kDefaultSize);
    if (data.DefaultWidth < 1 || data.DefaultWidth > 600) data.DefaultWidth = kDefaultSize;
    data.DefaultHeight = ini.ReadInteger("SYSTEM", "DefaultHeight", kDefaultSize);
    if (data.DefaultHeight < 1 || data.DefaultHeight > 400) data.DefaultHeight = kDefaultSize;
    data.R4B4Mode = ini.ReadInteger("SYSTEM", "R4B4", 0) != 0;
    // Only English text input is offered.
    SetTextLanguage(data, 0);
    // For the international text program. A folder that cannot be written
    // does not stop the start: International Text writes it again before it
    // starts that program, and shows the failure there.
    try {
        WriteInternationalColour(data);
    } catch (const std::exception&) {
    }
    data.ZoomFactor = scale + 1;
    data.InternationalEnabled = ini.ReadBool("LANGUAGE", "INTERNATIONAL", false);
    TIniFile composer(FileInFolder(data.WorkingFolder, "SIGNCOMPOSER.INI"));
    data.MessageFolder = composer.ReadString("PREFERENCE", "MESSAGEDIR", data.WorkingFolder);
}

TProgramSettings ReadProgramSettings(gm::TGraphicData& data, const std::string& programFolder) {
    TProgramSettings settings;
    data.ProgramFolder = IncludeTrailingPathDelimiter(programFolder);
    TIniFile ini(FileInFolder(data.ProgramFolder, kIniName));
    settings.language = ini.ReadString("SYSTEM", "LANGUAGE", "ENGLISH");
    data.ImportEnabled = ini.ReadBool("SYSTEM", "ImportEnabled", false);
    TIniFile composer(FileInFolder(data.ProgramFolder, "Signcomposer.ini"));
    settings.skinFile = composer.ReadString("SETUP", "SkinFile", "iTunes.skn");
    return settings;
}

void SaveSettings(const gm::TGraphicData& data, const std::string& folder) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    WriteChangedSettings(FileInFolder(IncludeTrailingPathDelimiter(folder), kIniName),
                         {{"SYSTEM", "DefaultDir", dir, dir},
                          {"SYSTEM", "Scale", std::to_string(data.ZoomFactor - 1), std::to_string(kDefaultScale)},
                          {"SYSTEM", "DefaultWidth", std::to_string(data.DefaultWidth), std::to_string(kDefaultSize)},
                          {"SYSTEM", "DefaultHeight", std::to_string(data.DefaultHeight), std::to_string(kDefaultSize)}});
}

void SaveTextLanguage(const gm::TGraphicData& data) {
    TIniFile ini(FileInFolder(data.WorkingFolder, kIniName));
    ini.WriteInteger("LANGUAGE", "Set", data.TextLanguage);
}
