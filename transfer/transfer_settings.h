#pragma once
// Creating a transfer engine from signscheduler.ini, and the serial-port
// keys of its [ComPort1] section.
#include <cstdint>
#include <memory>
#include <string>

#include "transfer/data_transfer.h"

// Process-wide values read together with the connection settings.
struct TTransferGlobals {
    std::string ProgramFolder;      // with a closing '/'; the current folder when empty
    std::string SrcFileExt = ".Z99";
    std::string SrcFileExtZ = ".Z99";  // SrcFileExt with its second character replaced by 'Z'
    int32_t SignWidth = 128;
    int32_t SignHeight = 32;
    std::string CurrentFilePath;
    // The operator's message file that the composer hands over: the
    // progress window names it in place of the temporary copy sent.
    std::string CurrentFileName;
    // Clock flag given to new engines (the transfer library sets it).
    int32_t ClockSetting = 0;
};
TTransferGlobals& TransferGlobals();

// The settings file in the program folder.
std::string TransferIniPath();

// A new engine configured from the INI file (TransferIniPath() when empty),
// owning a new serial port; nothing when creating fails.
std::unique_ptr<TDataTransfer> CreateTransferFromIni(const std::string& iniPath = "");

// Applies the [ComPort1]-style keys of a section to a port. Port may name
// "COMn" (n in full) or a device path.
void ApplySerialSettings(TAfComPort& port, const std::string& iniPath, const std::string& section);
// Writes Port ("COM" and the number) and BaudRate.
void WriteSerialSettings(const TAfComPort& port, const std::string& iniPath, const std::string& section);
