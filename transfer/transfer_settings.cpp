/*
 * Builds a transfer engine from the settings file and keeps the serial-port keys of one section in
 * step with a port. CreateTransferFromIni picks the file, creates the engine with a serial port of
 * its own, and applies the serial keys through ApplySerialSettings. It then reads the [Setup] keys
 * into the engine and into the process-wide TransferGlobals. TransferGlobals is one static shared
 * by every caller. WriteSerialSettings writes back only the port number and the baud rate.
 */
#include "transfer/transfer_settings.h"

#include <algorithm>
#include <cmath>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"

TTransferGlobals& TransferGlobals() {
    static TTransferGlobals globals;
    return globals;
}

std::string TransferIniPath() {
    const std::string& folder = TransferGlobals().ProgramFolder;
    // With ProgramFolder empty, the file is looked for as "./signscheduler.ini" in the current
    // folder.
    return (folder.empty() ? std::string("./") : IncludeTrailingPathDelimiter(folder)) + "signscheduler.ini";
}

void ApplySerialSettings(TAfComPort& port, const std::string& iniPath, const std::string& section) {
    TIniFile ini(iniPath);
    std::string name = Trim(ini.ReadString(section, "Port", "COM1"));
    // A value that starts with '/' is used as the device path as it stands, and the port's number
    // is left untouched. Any other value is parsed into a number, and the device is derived from
    // that number.
    if (!name.empty() && name[0] == '/') {
        port.SetDeviceName(name);
    } else {
        int32_t number = ParseComPortName(name);
        port.SetComNumber(number);
        port.SetDeviceName(ComPortDevice(number, iniPath));
    }
    int32_t baud = ini.ReadInteger(section, "BaudRate", 9600);
    // A rate the port does not take leaves it at its default.
    if (baud != 1200) static_cast<void>(port.SetBaudRate(baud));  // the dialog's 1200 is not taken back
    std::string parity = LowerCase(ini.ReadString(section, "Parity", "COM1"));
    // The value is compared in lower case, so "ODD" gives odd parity. Anything other than odd or
    // even, the default included, gives no parity.
    port.SetParity(parity == "odd" ? TComParity::Odd : parity == "even" ? TComParity::Even : TComParity::None);
    std::string flow = LowerCase(ini.ReadString(section, "FlowControl", "COM1"));
    port.SetFlowControl(flow == "hardware"  ? TComFlowControl::Hardware
                        : flow == "xonxoff" ? TComFlowControl::XonXoff
                                            : TComFlowControl::None);
    int32_t bits = ini.ReadInteger(section, "DataBits", 8);
    // A count outside 4 to 8 falls back to 8; for example, 9 gives 8.
    port.SetDataBits(bits >= 4 && bits <= 8 ? bits : 8);
    double stop = ini.ReadFloat(section, "StopBits", 1);
    // The float is compared exactly: 1.5 gives one and a half, 2 gives two, and any other value,
    // such as 3, gives one stop bit.
    port.SetStopBits(stop == 1.5 ? TComStopBits::OneAndHalf : stop == 2 ? TComStopBits::Two : TComStopBits::One);
}

void WriteSerialSettings(const TAfComPort& port, const std::string& iniPath, const std::string& section) {
    TIniFile ini(iniPath);
    // Number 3 is written as "COM3". Keys other than these two are left in the file as they were.
    ini.WriteString(section, "Port", "COM" + IntToStr(port.GetComNumber()));
    ini.WriteInteger(section, "BaudRate", port.GetBaudRate());
}

std::unique_ptr<TDataTransfer> CreateTransferFromIni(const std::string& iniPath) {
    std::string path = iniPath.empty() ? TransferIniPath() : iniPath;
    // A std::exception thrown while the engine is set up discards the engine, and the caller gets
    // null.
    try {
        auto transfer = std::make_unique<TDataTransfer>();
        transfer->ClockFlag = TransferGlobals().ClockSetting;
        transfer->SetOwnedComm(std::make_unique<TAfComPort>());
        // The engine's folder is that of the file actually read, not ProgramFolder.
        transfer->ProgramFolder = ExtractFilePath(path);
        ApplySerialSettings(*transfer->Comm, path, "ComPort1");

        TIniFile ini(path);
        transfer->UseModem = ini.ReadBool("Setup", "UseModem", false);
        transfer->UseInternet = ini.ReadBool("Setup", "UseInternet", false);
        transfer->SetTargetIP(ini.ReadString("Setup", "TargetIP", ""));
        transfer->SetTcpPort(ini.ReadInteger("Setup", "InternetPort", kDefaultTransferPort));
        int32_t id = ini.ReadInteger("Setup", "TargetSignID", 1);
        // The ID is clamped before it is narrowed, so that 70000 becomes 65535 and -5 becomes 0
        // instead of wrapping.
        transfer->TargetSignID = static_cast<uint16_t>(std::clamp(id, 0, 65535));
        transfer->InternetAck = ini.ReadBool("Setup", "InternetAck", true);
        transfer->WakeupResponse = ini.ReadBool("Setup", "WakeupResponse", true);
        transfer->Tel = ini.ReadString("Setup", "TEL", "");
        transfer->Local = false;

        TTransferGlobals& g = TransferGlobals();
        g.SrcFileExt = ini.ReadString("Setup", "SrcFileExt", ".Z99");
        g.SrcFileExtZ = g.SrcFileExt;
        // ".A01" gives ".Z01". A value shorter than two characters is copied unchanged.
        if (g.SrcFileExtZ.size() >= 2) g.SrcFileExtZ[1] = 'Z';
        g.SignWidth = ini.ReadInteger("Setup", "SignWidth", 128);
        g.SignHeight = ini.ReadInteger("Setup", "SignHeight", 32);
        g.CurrentFilePath = ini.ReadString("Setup", "CurrentFilePath", "");
        g.CurrentFileName = ini.ReadString("Setup", "CurrentFileName", "");
        return transfer;
    } catch (const std::exception&) {
        return nullptr;
    }
}

