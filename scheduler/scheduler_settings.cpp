/*
 * Builds the scheduler's file paths from one start folder, reads the [Setup] keys of its settings
 * file into TSchedulerSettings and writes some of them back at exit, and provides small helpers
 * for emptying a folder, storing the schedule kind and making the caption. Read fills every field,
 * falling back to its default for each missing key, while WriteAtExit writes only part of them and
 * then the FTP settings.
 */
#include "scheduler/scheduler_settings.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "base/text.h"
#include "schedule/hotkey_file.h"

// An empty start folder means the working folder; every other path is that folder plus a fixed
// name.
TSchedulerPaths TSchedulerPaths::ForFolder(const std::string& startFolder) {
    TSchedulerPaths p;
    p.StartFolder = IncludeTrailingPathDelimiter(startFolder.empty() ? CurrentFolder() : startFolder);
    p.ArchiveFolder = p.StartFolder + "Archive/";
    p.CommandFile = p.StartFolder + "Control.cmd";
    p.HotkeyFile = p.StartFolder + kHotkeyFileName;
    p.SettingsFile = p.StartFolder + kSchedulerIniName;
    p.BrightnessFile = p.StartFolder + "Bright.brs";
    p.ComposerIni = p.StartFolder + "signcomposer.ini";
    p.PreviewProgram = FindSiblingProgram("signviewer", p.StartFolder);
    return p;
}

std::string CurrentFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    // When getcwd fails, for example on a path longer than PATH_MAX, the result is "./".
    if (!getcwd(buffer.data(), buffer.size())) return "./";
    return IncludeTrailingPathDelimiter(buffer.data());
}

void DeleteFilesInFolder(const std::string& folder) {
    // An empty or missing folder is left alone; only entries for which FileExists holds are
    // deleted.
    if (folder.empty() || !DirectoryExists(folder)) return;
    for (const std::string& name : ListFolder(folder)) {
        const std::string path = IncludeTrailingPathDelimiter(folder) + name;
        // A file that stays is only clutter of the folder emptied.
        if (FileExists(path)) static_cast<void>(DeleteFile(path));
    }
}

void TSchedulerSettings::Read(const std::string& iniPath, const std::string& workingFolder) {
    TIniFile ini(iniPath);
    const char* s = "Setup";
    Local = ini.ReadBool(s, "LOCAL", true);
    DisplayWidth = ini.ReadInteger(s, "DisplayWidth", 160);
    DisplayHeight = ini.ReadInteger(s, "DisplayHeight", 100);
    DisplayLeft = ini.ReadInteger(s, "DisplayLeft", 0);
    DisplayTop = ini.ReadInteger(s, "DisplayTop", 0);
    SignWidth = ini.ReadInteger(s, "SignWidth", 128);
    SignHeight = ini.ReadInteger(s, "SignHeight", 32);
    ScheduleIndex = ini.ReadInteger(s, "ScheduleIndex", 1);
    DefaultDir = ini.ReadString(s, "DefaultDir", workingFolder);
    LastOpenFile = ini.ReadString(s, "LastOpenFile", "");
    // Compared in lower case: any value other than "software" or "hardware" leaves both flags
    // false, and BrightnessControlText then writes back "none".
    const std::string control = LowerCase(ini.ReadString(s, "BrightnessControl", "software"));
    SoftwareBrightness = control == "software";
    SensorInstalled = control == "hardware";
    // Each bound is clamped on one side only: AutoBrMin -5 gives 0, and AutoBrMax 150 gives 100.
    AutoBrMin = std::max(0, ini.ReadInteger(s, "AutoBrMin", 0));
    AutoBrMax = std::min(100, ini.ReadInteger(s, "AutoBrMax", 100));
    Ftp = ReadFtpSettings(iniPath);
    SrcFileExt = ini.ReadString(s, "SrcFileExt", ".Z99");
    // A negative or absurd size gives no limit below zero.
    SizeLimit = static_cast<int64_t>(std::max(0, ini.ReadInteger(s, "FS", 1024))) * 1024;
}

std::string TSchedulerSettings::BrightnessControlText() const {
    if (SoftwareBrightness) return "software";
    if (SensorInstalled) return "hardware";
    return "none";
}

// Covers every enumerator; the closing 2 is reached only for a value outside them.
int ScheduleKindNumber(ScheduleKind kind) {
    switch (kind) {
        case ScheduleKind::Week: return 0;
        case ScheduleKind::Date: return 1;
        case ScheduleKind::File: return 2;
        case ScheduleKind::Archive: return 3;
    }
    return 2;
}

void TSchedulerSettings::WriteAtExit(const std::string& iniPath, ScheduleKind kind,
                                     const std::string& workingFolder) const {
    {
        TIniFile ini(iniPath);
        // With autosave off, the keys reach the file together at UpdateFile; the block ends before
        // WriteFtpSettings writes the same file.
        ini.SetAutoSave(false);
        const char* s = "Setup";
        ini.WriteBool(s, "LOCAL", Local);
        ini.WriteInteger(s, "ScheduleKind", ScheduleKindNumber(kind));
        // The working folder given is stored here, not the DefaultDir field.
        ini.WriteString(s, "DefaultDir", workingFolder);
        ini.WriteString(s, "LastOpenFile", LastOpenFile);
        ini.WriteString(s, "BrightnessControl", BrightnessControlText());
        ini.WriteInteger(s, "AutoBrMin", AutoBrMin);
        ini.WriteInteger(s, "AutoBrMax", AutoBrMax);
        ini.UpdateFile();
    }
    WriteFtpSettings(Ftp, iniPath);
}

std::string SchedulerCaption(int32_t scheduleIndex) {
    std::string caption = kSchedulerTitle;
    // ScheduleIndex 1 gives the bare title; 2, or any other value, adds the second-schedule
    // suffix.
    if (scheduleIndex != 1) caption += kSecondScheduleSuffix;
    return caption;
}
