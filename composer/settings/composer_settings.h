#pragma once
// signcomposer.ini: the composer's settings with their defaults and the
// bounds applied when they are read. Each routine opens the file, reads or
// writes its keys and closes it again; nothing is cached between routines.
#include <array>
#include <cstdint>
#include <string>

#include "signlink/global_variables.h"

class TIniFile;

// The stored password value that means "no login password".
constexpr int32_t kNoPasswordHash = 214053127;
constexpr int kBrightnessTableSize = 12;

using TBrightnessTable = std::array<uint8_t, kBrightnessTableSize>;

// A brightness level of the direct adjustment, the photocell or the
// time-of-day mode: outside 0..100 it reads as 99.
int32_t ClampBrightnessLevel(int32_t level);
// The number of hotkey buttons: above 100 or below 5 it reads as 30.
int32_t ClampHotkeyCount(int32_t count);
// A negative TCP port reads as 65535.
int32_t ClampInternetPort(int32_t port);
// A stored 1 (an empty password) means no password as well.
int32_t NormalisePasswordHash(int32_t stored);

// Twelve bytes from 24 hexadecimal digits, high digit first ('0'..'9' count
// their value, every other character c - 55, so 'A'..'F' give 10..15). A
// text shorter than 24 characters is refused: false, table unchanged.
[[nodiscard]] bool ParseBrightnessTable(const std::string& text, TBrightnessTable& table);
// Each byte as two upper-case hexadecimal digits.
std::string FormatBrightnessTable(const TBrightnessTable& table);
// The levels of a stored table that are whole (two characters each, from
// the first on), at most twelve; the others are left as they are. Returns
// how many were read.
[[nodiscard]] int ParseBrightnessLevels(const std::string& text, TBrightnessTable& table);

// The [PREFERENCE] keys.
struct TPreferenceSettings {
    std::string lastMsgDir;
    std::string lastMsgName;
    std::string lastAniDir;
    bool useConnectFromFile = false;
    bool autoUpdate = false;
    bool useDefaultFunction = false;
    std::array<std::string, 24> lineFunctions;
    bool useHotkeys = true;
    int32_t maxHotkeys = 30;
};

// The keys that start-up reads and close writes.
struct TComposerSettings {
    // [SETUP]
    int32_t scheduleIndex = 1;
    std::string skinFile = "VistaXP-VISTAXPB2.skn";
    // [SIGN]
    std::string signIdList = "1";
    int32_t repeat = 1;
    int32_t baud = 9600;
    int32_t comPort = 1;
    bool useModem = false;
    bool useInternet = false;
    std::string internetIP = "192.168.0.250";
    int32_t internetPort = 8331;
    bool internetAck = true;
    bool wakeupResponse = true;
    int32_t customRowHeight = 0;
    int32_t fsKb = 20480;
    std::string tel;
    bool userModemInitStr = false;
    std::string modemInitStrFile;
    bool setSignSize = false;
    int32_t directAdjust = 99;
    int32_t byPhotocell = 99;
    int32_t byTimeOfDayLevel = 99;
    std::string byTime = "  :  -  :  ";
    TBrightnessTable brightnessTable;
    // What of the stored table could not be read ("" when it was whole or
    // missing): such a table is not written back until the user sets one.
    std::string brightnessTableDamage;
    // [EDITOR]
    int32_t xScale = 4;
    int32_t yScale = 4;
    int32_t passwordHash = kNoPasswordHash;
    // The stored password is there but is no number: the composer stays
    // locked (no password opens it), and the value is never written over.
    bool passwordDamaged = false;
    // Whether the start asks for the login.
    bool AsksLogin() const { return passwordDamaged || NormalisePasswordHash(passwordHash) != kNoPasswordHash; }
    // [APPLICATION]: -1 width or height means the screen's.
    int32_t appLeft = 0;
    int32_t appTop = 0;
    int32_t appWidth = -1;
    int32_t appHeight = -1;
    // [Schedule]
    std::string schedulePath;
    std::string scheduleFile = "SCHED_01.QEL";
    // [VIEW]
    bool frameInspector = false;
    bool standardTool = true;
    // [GVAR], [GVARHINT], [GVARCOLOR_FORE], [GVARCOLOR_BACK]
    std::array<std::string, kGlobalVariableCount> gvarTexts;
    std::array<std::string, kGlobalVariableCount> gvarHints;
    // Foreground in the high 32 bits, background in the low 32.
    std::array<uint64_t, kGlobalVariableCount> gvarColors;

    TComposerSettings();

    // Reads every key of start-up; programFolder gives the defaults of the
    // folder keys.
    void Read(const TIniFile& ini, const std::string& programFolder);
    // Writes the keys of close, in the order the file has always had them.
    void Write(TIniFile& ini) const;
    // Size limit of a message to send, in bytes.
    int64_t MaxMessageSize() const { return static_cast<int64_t>(fsKb) * 1024; }
};

// [PREFERENCE] reads; the line functions of lines 1..signLines only.
void ReadPreferenceSettings(const TIniFile& ini, const std::string& programFolder, int signLines,
                            TPreferenceSettings& prefs);
// [SIGN SETUP] DEFAULTDIR and RESOLUTION, [PREFERENCE] LastMsgDir,
// LastAniDir, LastMsgName.
void SavePreferenceSettings(TIniFile& ini, const TPreferenceSettings& prefs, const std::string& currentFolder,
                            int heightPixels, int width, int colorMode, bool sevenRow, bool yellowMono);

// [SYSTEM] LANGUAGE; "DEFAULT" when missing.
std::string ReadLanguageSetting(const TIniFile& ini);
void StoreLanguageSetting(TIniFile& ini, const std::string& name);
