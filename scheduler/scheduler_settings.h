#pragma once
// The scheduler's program-wide paths and the settings its main window reads
// at start and writes back at exit.
//
// Every file of the scheduler lives in its start folder (the working folder
// when the program starts; the composer starts it in its own program
// folder after writing the connection keys to signscheduler.ini there):
// the settings file, the command file, the hotkey file, the brightness plan
// and the archive folder.
#include <cstdint>
#include <string>

#include "schedule/schedule_files.h"
#include "transfer/ftp_upload.h"

constexpr char kSchedulerIniName[] = "signscheduler.ini";
constexpr char kSchedulerTitle[] = "Nuvix Message Scheduler";
constexpr char kSecondScheduleSuffix[] = " (2nd Schedule)";

struct TSchedulerPaths {
    std::string StartFolder;     // with a closing '/'
    // StartFolder + "Archive/"; the main window unpacks into a folder of
    // its own below it (archive_folder.h).
    std::string ArchiveFolder;
    std::string CommandFile;     // StartFolder + "Control.cmd"
    std::string HotkeyFile;      // StartFolder + "SignScheduler.Dat"
    std::string SettingsFile;    // StartFolder + "signscheduler.ini"
    std::string BrightnessFile;  // StartFolder + "Bright.brs"
    std::string ComposerIni;     // StartFolder + "signcomposer.ini"
    // The preview program: "signviewer" beside this program, else in the
    // start folder, else on the PATH; "" when there is none.
    std::string PreviewProgram;

    static TSchedulerPaths ForFolder(const std::string& startFolder);
};

// The process's working folder with a closing '/'.
std::string CurrentFolder();

struct TSchedulerSettings {
    bool Local = true;
    int32_t DisplayWidth = 160, DisplayHeight = 100, DisplayLeft = 0, DisplayTop = 0;
    int32_t SignWidth = 128, SignHeight = 32;
    // 1: play list 1 and the clock set at every wake-up; else play list 2.
    int32_t ScheduleIndex = 1;
    std::string DefaultDir;
    std::string LastOpenFile;
    bool SoftwareBrightness = true;
    bool SensorInstalled = false;
    int32_t AutoBrMin = 0, AutoBrMax = 100;
    TFtpSettings Ftp;
    std::string SrcFileExt = ".Z99";
    // Size limit of one file of a schedule, in bytes (the key holds KB).
    int64_t SizeLimit = 1024 * 1024;

    // Reads the window's keys; missing keys give the defaults, DefaultDir
    // defaults to the working folder given. The connection keys of the same
    // section are read by the engine's CreateTransferFromIni.
    void Read(const std::string& iniPath, const std::string& workingFolder);
    // "software", "hardware" or "none".
    std::string BrightnessControlText() const;
    // What the main window writes when it closes.
    void WriteAtExit(const std::string& iniPath, ScheduleKind kind, const std::string& workingFolder) const;
};

// The number ScheduleKind is stored as: 0 week, 1 date, 2 file, 3 archive.
int ScheduleKindNumber(ScheduleKind kind);

// The window caption for [Setup] ScheduleIndex.
std::string SchedulerCaption(int32_t scheduleIndex);
