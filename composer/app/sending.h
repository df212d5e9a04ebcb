#pragma once
// The composer's side of a send, apart from the window: the hand-over file
// signscheduler.ini that the transfer library reads before every call, the
// play-list command of a message send, the names of the temporary message
// files and the checks of the link settings.
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/message_roads.h"

class TCommandFile;

// The keys of signscheduler.ini, as the composer hands them over.
struct TTransferValues {
    bool useModem = false;
    std::string tel;
    bool useInternet = false;
    std::string targetIP;
    int32_t internetPort = 8331;
    int32_t fsKb = 20480;
    bool internetAck = true;
    bool wakeupResponse = true;
    bool r4b4 = false;
    int32_t signId = 1;
    std::string srcFileExt;
    std::string language = "ENGLISH";
    int32_t signWidth = 0;
    int32_t scheduleIndex = 1;
    int32_t signColor = 0;
    int32_t signHeight = 0;
    std::string currentFilePath;
    // The message file itself, which the progress window names.
    std::string currentFileName;
    int32_t baudRate = 9600;
    int32_t comPort = 1;
    // The device of comPort as signcomposer.ini's [ComPorts] maps it: the
    // port handed over, so that the library opens the device that the
    // composer's own links open ("" hands over "COMn").
    std::string comDevice;
};

// Writes the 26 keys into [Setup] and [ComPort1] of the file; every other
// key of the file stays as it is.
void WriteTransferSettingsFile(const std::string& path, const TTransferValues& values);

// The baud rate of the hand-over file: the rates the library knows, 0 for
// any other.
int32_t HandOverBaudRate(int32_t rate);

// Which play list the composer feeds: 2 for a stored 2, 1 for everything
// else (a damaged or hand-edited setting must not leave the send without a
// file name).
int32_t EffectiveScheduleIndex(int32_t stored);
// "__TEMP__" or "__TEMP2__" for the play list.
std::string TemporaryMessageName(int32_t scheduleIndex);
constexpr const char* kDefaultMessageName = "__DEF__";

// The play-list command of a send: with clearBoth both lists are emptied
// (express keys), otherwise the list fed; then the entry for the file and
// code 4.
TCommandFile PlayListCommand(const std::string& fileName, int32_t scheduleIndex, bool clearBoth);

// The link check before a send. Returns "" when the settings can be used,
// else the text to show. fixedTexts selects the texts of the sign commands
// ("Missing Internet IP address! \n", "Invalid Internet Port!\n") in place
// of the message send's resource texts.
std::string LinkCheckText(bool useModem, const std::string& tel, bool useInternet, const std::string& ip,
                          int32_t port, bool fixedTexts);

// The folder part of the message's file name as the hand-over file carries
// it: "" for a message that was never saved.
std::string HandOverFilePath(const std::string& currentFileName, const std::string& newFileName);

// The files a message file needs on the sign, then the message itself, as
// the road lists them, looked for where the transfer library looks for them
// when this composer sends: in its program folder and in the open message's
// folder (messageFolder).
[[nodiscard]] TScheduleFiles ListComposerMessageFiles(const TMessageRoad& road, const std::string& path,
                                        const std::string& programFolder, const std::string& messageFolder);
// While one lives, the transfer library looks for a message's files where
// this composer sends them from (its program folder and the open message's
// folder): the lists of ListComposerMessageFiles and of the write road.
class TComposerFileLookup {
public:
    TComposerFileLookup(const std::string& programFolder, const std::string& messageFolder);
    ~TComposerFileLookup();
    TComposerFileLookup(const TComposerFileLookup&) = delete;
    TComposerFileLookup& operator=(const TComposerFileLookup&) = delete;

private:
    std::string programFolder_, currentFilePath_;
};

// InitStr.txt: the user's modem initialisation strings as one block of 255
// bytes, the text and then zero bytes.
constexpr size_t kModemInitStringsSize = 255;
// The text up to the first zero byte of the first 255 bytes; "" when the
// file cannot be read.
[[nodiscard]] std::string LoadModemInitStrings(const std::string& path);
// Writes the block anew; a longer text is cut to 255 bytes.
void SaveModemInitStrings(const std::string& path, const std::string& text);
