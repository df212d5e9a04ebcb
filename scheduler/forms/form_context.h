#pragma once
// What the scheduler's dialogs share with its main window: the display
// area of a PC-based sign (new token lists are made for its size), the
// message extension, the settings file and command file, the local mode
// and the window's transfer object. The main window fills it at start-up;
// the display-position dialog changes the display area.
#include <cstdint>
#include <string>

class TDataTransfer;

struct TSchedulerDisplay {
    int32_t Width = 160;
    int32_t Height = 100;
    int32_t Left = 0;
    int32_t Top = 0;
};

struct TSchedulerFormContext {
    TSchedulerDisplay Display;
    // SrcFileExt: the extension of message files, with its point.
    std::string MessageExtension = ".Z99";
    // The settings file named after the program file ([Setup] Display*).
    std::string SettingsIniPath;
    // start folder + "Control.cmd".
    std::string CommandFilePath;
    // LOCAL mode: nothing is transmitted.
    bool Local = true;
    // The main window's transfer object (not owned); null: nothing is sent.
    TDataTransfer* Transfer = nullptr;
};

TSchedulerFormContext& SchedulerFormContext();
