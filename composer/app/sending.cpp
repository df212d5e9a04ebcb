/*
 * Prepares what the transfer library reads for a send: the hand-over INI with its [Setup] and
 * [ComPort1] keys, the play list (1 or 2) and the temporary name and command that follow from it,
 * a link check, and the folder to hand over. TComposerFileLookup points the transfer globals at
 * the composer's folders for its lifetime and restores them when destroyed.
 * ListComposerMessageFiles lists files inside such a scope. Modem init strings are kept as one
 * fixed 255-byte zero-padded block.
 */
#include "composer/app/sending.h"

#include <algorithm>

#include "base/file_util.h"
#include "base/stream.h"
#include "base/ini_file.h"
#include "composer/settings/reconst.h"
#include "signlink/command_file.h"
#include "transfer/send_files.h"
#include "transfer/transfer_settings.h"

void WriteTransferSettingsFile(const std::string& path, const TTransferValues& v) {
    TIniFile ini(path);
    ini.WriteBool("Setup", "UseModem", v.useModem);
    // LOCAL, stop bits, data bits, parity, flow control and ImageMode are written as fixed values,
    // whatever the struct holds.
    ini.WriteBool("Setup", "LOCAL", false);
    ini.WriteString("Setup", "TEL", v.tel);
    ini.WriteBool("Setup", "UseInternet", v.useInternet);
    ini.WriteString("Setup", "TargetIP", v.targetIP);
    ini.WriteInteger("Setup", "InternetPort", v.internetPort);
    ini.WriteInteger("Setup", "FS", v.fsKb);
    ini.WriteBool("Setup", "InternetAck", v.internetAck);
    ini.WriteBool("Setup", "WakeupResponse", v.wakeupResponse);
    ini.WriteBool("Setup", "R4B4", v.r4b4);
    ini.WriteInteger("Setup", "TargetSignID", v.signId);
    ini.WriteString("Setup", "SrcFileExt", v.srcFileExt);
    ini.WriteString("Setup", "LANGUAGE", v.language);
    ini.WriteInteger("Setup", "SignWidth", v.signWidth);
    ini.WriteInteger("Setup", "ScheduleIndex", v.scheduleIndex);
    ini.WriteInteger("Setup", "SignColor", v.signColor);
    ini.WriteInteger("Setup", "SignHeight", v.signHeight);
    ini.WriteString("Setup", "CurrentFilePath", v.currentFilePath);
    ini.WriteString("Setup", "CurrentFileName", v.currentFileName);
    ini.WriteInteger("ComPort1", "BaudRate", HandOverBaudRate(v.baudRate));
    // An empty comDevice with comPort 3 hands over "COM3"; otherwise the mapped device name is
    // written as is.
    ini.WriteString("ComPort1", "Port", v.comDevice.empty() ? "COM" + std::to_string(v.comPort) : v.comDevice);
    ini.WriteInteger("ComPort1", "StopBits", 1);
    ini.WriteInteger("ComPort1", "DataBits", 8);
    ini.WriteString("ComPort1", "Parity", "None");
    ini.WriteString("ComPort1", "FlowControl", "None");
    ini.WriteInteger("Setup", "ImageMode", 1792);
}

int32_t HandOverBaudRate(int32_t rate) {
    switch (rate) {
    // Any other rate, such as 4800, falls through to 0.
    case 1200: case 2400: case 9600: case 19200: case 38400: case 56000: case 115200:
        return rate;
    default:
        return 0;
    }
}

// Stored values such as 0, 3 or -1 all give play list 1.
int32_t EffectiveScheduleIndex(int32_t stored) { return stored == 2 ? 2 : 1; }

std::string TemporaryMessageName(int32_t scheduleIndex) {
    return EffectiveScheduleIndex(scheduleIndex) == 2 ? "__TEMP2__" : "__TEMP__";
}

TCommandFile PlayListCommand(const std::string& fileName, int32_t scheduleIndex, bool clearBoth) {
    return TCommandFile::ComposerMessageSend(EffectiveScheduleIndex(scheduleIndex), fileName, clearBoth);
}

std::string LinkCheckText(bool useModem, const std::string& tel, bool useInternet, const std::string& ip,
                          int32_t port, bool fixedTexts) {
    // A modem without a phone number returns only that text, so the Internet settings are not
    // checked.
    if (useModem && tel.empty()) return LoadResStd(sMissingTel);
    // With no Internet link, and either no modem or a modem with a number, the settings pass.
    if (!useInternet) return std::string();
    std::string text;
    if (ip.empty()) text += fixedTexts ? std::string("Missing Internet IP address! \n") : LoadResStd(sMissingIP);
    // Ports 0 and 65535 pass, while -1 or 70000 add the invalid-port text.
    if (port < 0 || port > 65535) text += fixedTexts ? std::string("Invalid Internet Port!\n") : LoadResStd(sInvalidPort);
    // The enter-IP prompt is appended only when at least one fault was found.
    if (!text.empty()) text += LoadResStd(sEnterIp);
    return text;
}

std::string HandOverFilePath(const std::string& currentFileName, const std::string& newFileName) {
    if (currentFileName.empty()) return std::string();
    // If the current file carries the new name but is not on disk, the message counts as never
    // saved and no folder is handed over.
    if (ExtractFileName(currentFileName) == newFileName && !FileExists(currentFileName)) return std::string();
    return ExtractFilePath(currentFileName);
}

TComposerFileLookup::TComposerFileLookup(const std::string& programFolder, const std::string& messageFolder)
    : programFolder_(TransferGlobals().ProgramFolder), currentFilePath_(TransferGlobals().CurrentFilePath) {
    TransferGlobals().ProgramFolder = programFolder;
    TransferGlobals().CurrentFilePath = messageFolder;
}

TComposerFileLookup::~TComposerFileLookup() {
    TransferGlobals().ProgramFolder = programFolder_;
    TransferGlobals().CurrentFilePath = currentFilePath_;
}

TScheduleFiles ListComposerMessageFiles(const TMessageRoad& road, const std::string& path,
                                        const std::string& programFolder, const std::string& messageFolder) {
    // The lookup lives until MessageFiles returns, so the listing sees the composer's folders.
    const TComposerFileLookup lookup(programFolder, messageFolder);
    return road.MessageFiles(path);
}

std::string LoadModemInitStrings(const std::string& path) {
    if (!FileExists(path)) return std::string();
    try {
        TFileStream file(path, fmOpenRead);
        std::string block(kModemInitStringsSize, '\0');
        // At most 255 bytes are read. For a 10-byte file, n is 10 and the block shrinks to those
        // bytes; a negative n clamps to 0.
        const int64_t n = file.Read(block.data(), static_cast<int64_t>(block.size()));
        block.resize(static_cast<size_t>(std::max<int64_t>(n, 0)));
        // The text stops at the first zero byte, or runs to the end of the block if there is none.
        return block.substr(0, block.find('\0'));
    } catch (const std::exception&) {
        return std::string();
    }
}

void SaveModemInitStrings(const std::string& path, const std::string& text) {
    // A 300-byte text is cut to 255 bytes, and a shorter one is padded with zeros to exactly 255.
    std::string block = text.substr(0, std::min(text.size(), kModemInitStringsSize));
    block.resize(kModemInitStringsSize, '\0');
    WriteFileAtomic(path, block.data(), block.size());
}
