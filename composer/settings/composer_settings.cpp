/*
 * Reads and writes the composer's settings and preferences in the ini file. The clamp helpers give
 * default values for stored numbers that are out of range. Read loads every key, with defaults,
 * into TComposerSettings, and Write stores them back in one batch. Settings whose stored text
 * could not be parsed, such as a short brightness table or a password that is not a number, are
 * marked as damaged on reading. Write then leaves those keys as they are in the file. The
 * brightness table travels as hex text, two characters per level.
 */
#include "composer/settings/composer_settings.h"

#include <algorithm>

#include "base/ini_file.h"
#include "base/text.h"

// Values outside 0..100 become 99.
int32_t ClampBrightnessLevel(int32_t level) { return level < 0 || level > 100 ? 99 : level; }

// Counts outside 5..100 become 30.
int32_t ClampHotkeyCount(int32_t count) { return count > 100 || count < 5 ? 30 : count; }

// Only negative ports are replaced; values above 65535 pass through.
int32_t ClampInternetPort(int32_t port) { return port < 0 ? 65535 : port; }

// A stored 1 is read as kNoPasswordHash, and any other value is kept.
int32_t NormalisePasswordHash(int32_t stored) { return stored == 1 ? kNoPasswordHash : stored; }

bool ParseBrightnessTable(const std::string& text, TBrightnessTable& table) {
    if (text.size() < 2 * kBrightnessTableSize) return false;
    // Uppercase hex: digits give 0..9 and 'A'..'F' give 10..15, so "64" is 6*16+4 = 100.
    auto digit = [](unsigned char c) { return c >= '0' && c <= '9' ? c - '0' : c - 55; };
    for (int k = 0; k < kBrightnessTableSize; ++k) {
        const int value = 16 * digit(static_cast<unsigned char>(text[2 * k])) +
                          digit(static_cast<unsigned char>(text[2 * k + 1]));
        table[k] = static_cast<uint8_t>(value & 0xFF);
    }
    return true;
}

int ParseBrightnessLevels(const std::string& text, TBrightnessTable& table) {
    // Counts whole two-character levels, at most kBrightnessTableSize. A trailing odd character is
    // ignored.
    const int whole = static_cast<int>(std::min<size_t>(text.size() / 2, kBrightnessTableSize));
    TBrightnessTable read = table;
    // Padded with '0' to the full length so that the parse works on a full-size copy. Only the
    // whole levels are then copied into the table, and the others keep their current values.
    if (!ParseBrightnessTable(text.substr(0, 2 * static_cast<size_t>(whole)) +
                                  std::string(2 * static_cast<size_t>(kBrightnessTableSize - whole), '0'),
                              read))
        return 0;
    std::copy(read.begin(), read.begin() + whole, table.begin());
    return whole;
}

std::string FormatBrightnessTable(const TBrightnessTable& table) {
    return BytesToHex(table.data(), table.size());
}

TComposerSettings::TComposerSettings() {
    brightnessTable.fill(100);
    // The fore colour 0xFFFFFF in the high half and back colour 0 in the low half, as Read builds
    // them.
    gvarColors.fill(static_cast<uint64_t>(0xFFFFFF) << 32);
}

namespace {

// k = 3 gives "S03".
std::string GvarKey(int k) { return Format("S%02d", k); }

}  // namespace

void TComposerSettings::Read(const TIniFile& ini, const std::string& programFolder) {
    scheduleIndex = ini.ReadInteger("SETUP", "ScheduleIndex", 1);
    skinFile = ini.ReadString("SETUP", "SkinFile", "VistaXP-VISTAXPB2.skn");
    signIdList = ini.ReadString("SIGN", "ID", "1");
    repeat = ini.ReadInteger("SIGN", "REPEAT", 1);
    baud = ini.ReadInteger("SIGN", "BAUD", 9600);
    comPort = ini.ReadInteger("SIGN", "COMPORT", 1);
    useModem = ini.ReadBool("SIGN", "USEMODEM", false);
    useInternet = ini.ReadBool("SIGN", "USEINTERNET", false);
    internetIP = ini.ReadString("SIGN", "InternetIP", "192.168.0.250");
    internetPort = ClampInternetPort(ini.ReadInteger("SIGN", "InternetPort", 8331));
    internetAck = ini.ReadBool("SIGN", "InternetAck", true);
    wakeupResponse = ini.ReadBool("SIGN", "WakeupResponse", true);
    customRowHeight = ini.ReadInteger("SIGN", "CustomRowHeight", 0);
    fsKb = ini.ReadInteger("SIGN", "FS", 20480);
    tel = ini.ReadString("SIGN", "TEL", "");
    xScale = ini.ReadInteger("EDITOR", "XSCALE", 4);
    yScale = ini.ReadInteger("EDITOR", "YSCALE", 4);
    userModemInitStr = ini.ReadBool("SIGN", "UserModemInitStr", false);
    modemInitStrFile = ini.ReadString("SIGN", "ModemInitStrFile", programFolder + "InitStr.txt");
    setSignSize = ini.ReadBool("SIGN", "SetSignSize", false);
    directAdjust = ClampBrightnessLevel(ini.ReadInteger("SIGN", "DirectAdjust", 99));
    byPhotocell = ClampBrightnessLevel(ini.ReadInteger("SIGN", "ByPhotocell", 99));
    byTimeOfDayLevel = ClampBrightnessLevel(ini.ReadInteger("SIGN", "ByTimeOfDayLevel", 99));
    byTime = ini.ReadString("SIGN", "ByTime", "  :  -  :  ");
    // Missing: twelve times 100 ("64"). Shorter than 24 characters: the
    // whole levels, the others 100, and the stored text stays as it is.
    brightnessTable.fill(100);
    brightnessTableDamage.clear();
    const std::string table = ini.ReadString("SIGN", "BrightnessTable", "");
    // A missing key counts as complete, so it raises no damage note and Write stores the default
    // table.
    const int levels = table.empty() ? kBrightnessTableSize : ParseBrightnessLevels(table, brightnessTable);
    if (levels < kBrightnessTableSize)
        brightnessTableDamage = Format("[SIGN] BrightnessTable holds %d of its %d levels; the others are taken as 100 %%.",
                                       levels, kBrightnessTableSize);
    appLeft = ini.ReadInteger("APPLICATION", "AppLeft", 0);
    appTop = ini.ReadInteger("APPLICATION", "AppTop", 0);
    appWidth = ini.ReadInteger("APPLICATION", "AppWidth", -1);
    appHeight = ini.ReadInteger("APPLICATION", "AppHeight", -1);
    schedulePath = ini.ReadString("Schedule", "Path", programFolder);
    scheduleFile = ini.ReadString("Schedule", "File", "SCHED_01.QEL");
    frameInspector = ini.ReadBool("VIEW", "FRAMEINSPECTOR", false);
    standardTool = ini.ReadBool("VIEW", "STANDARDTOOL", true);
    passwordHash = kNoPasswordHash;
    passwordDamaged = false;
    if (ini.ValueExists("EDITOR", "Password")) {
        int32_t stored = kNoPasswordHash;
        // A value that is not a number leaves passwordHash at kNoPasswordHash and marks it as
        // damaged, so Write keeps the stored text.
        passwordDamaged = !TryStrToInt(ini.ReadString("EDITOR", "Password", ""), stored);
        if (!passwordDamaged) passwordHash = NormalisePasswordHash(stored);
    }
    for (int k = 0; k < kGlobalVariableCount; ++k) {
        gvarTexts[k] = ini.ReadString("GVAR", GvarKey(k), "");
        gvarHints[k] = ini.ReadString("GVARHINT", GvarKey(k), "");
        // The stored int is reinterpreted as uint32 so that its bit pattern fills the 32-bit half
        // unchanged.
        const uint32_t fore = static_cast<uint32_t>(ini.ReadInteger("GVARCOLOR_FORE", GvarKey(k), 16777215));
        const uint32_t back = static_cast<uint32_t>(ini.ReadInteger("GVARCOLOR_BACK", GvarKey(k), 0));
        gvarColors[k] = (static_cast<uint64_t>(fore) << 32) | back;
    }
}

void TComposerSettings::Write(TIniFile& ini) const {
    // Autosave is off during the batch of writes, the file is updated once, and autosave is turned
    // back on after the update.
    ini.SetAutoSave(false);
    ini.WriteInteger("SETUP", "ScheduleIndex", scheduleIndex);
    ini.WriteString("SETUP", "SkinFile", skinFile);
    ini.WriteString("SIGN", "ID", signIdList);
    ini.WriteInteger("SIGN", "REPEAT", repeat);
    ini.WriteInteger("SIGN", "BAUD", baud);
    ini.WriteInteger("SIGN", "COMPORT", comPort);
    ini.WriteBool("SIGN", "USEMODEM", useModem);
    ini.WriteBool("SIGN", "USEINTERNET", useInternet);
    ini.WriteString("SIGN", "InternetIP", internetIP);
    ini.WriteInteger("SIGN", "InternetPort", internetPort);
    ini.WriteBool("SIGN", "InternetAck", internetAck);
    ini.WriteBool("SIGN", "WakeupResponse", wakeupResponse);
    ini.WriteInteger("SIGN", "CustomRowHeight", customRowHeight);
    ini.WriteBool("SIGN", "UserModemInitStr", userModemInitStr);
    ini.WriteString("SIGN", "ModemInitStrFile", modemInitStrFile);
    ini.WriteString("SIGN", "TEL", tel);
    ini.WriteInteger("SIGN", "DirectAdjust", directAdjust);
    ini.WriteInteger("SIGN", "ByPhotocell", byPhotocell);
    ini.WriteInteger("SIGN", "ByTimeOfDayLevel", byTimeOfDayLevel);
    ini.WriteString("SIGN", "ByTime", byTime);
    ini.WriteInteger("APPLICATION", "AppLeft", appLeft);
    ini.WriteInteger("APPLICATION", "AppTop", appTop);
    ini.WriteInteger("APPLICATION", "AppWidth", appWidth);
    ini.WriteInteger("APPLICATION", "AppHeight", appHeight);
    // A damaged table is left as stored, not overwritten with the levels that were filled in with
    // 100.
    if (brightnessTableDamage.empty()) ini.WriteString("SIGN", "BrightnessTable", FormatBrightnessTable(brightnessTable));
    ini.WriteInteger("EDITOR", "XSCALE", xScale);
    ini.WriteInteger("EDITOR", "YSCALE", yScale);
    if (!passwordDamaged) ini.WriteInteger("EDITOR", "Password", passwordHash);
    for (int k = 0; k < kGlobalVariableCount; ++k) {
        ini.WriteString("GVAR", GvarKey(k), gvarTexts[k]);
        ini.WriteString("GVARHINT", GvarKey(k), gvarHints[k]);
        ini.WriteInteger("GVARCOLOR_FORE", GvarKey(k), static_cast<int32_t>(gvarColors[k] >> 32));
        ini.WriteInteger("GVARCOLOR_BACK", GvarKey(k), static_cast<int32_t>(gvarColors[k] & 0xFFFFFFFFu));
    }
    ini.UpdateFile();
    ini.SetAutoSave(true);
}

void ReadPreferenceSettings(const TIniFile& ini, const std::string& programFolder, int signLines,
                            TPreferenceSettings& prefs) {
    prefs.lastMsgDir = ini.ReadString("PREFERENCE", "LastMsgDir", programFolder);
    prefs.lastMsgName = ini.ReadString("PREFERENCE", "LastMsgName", "");
    prefs.lastAniDir = ini.ReadString("PREFERENCE", "LastAniDir", programFolder);
    // A key that is present but empty also falls back to the program folder, which the default
    // alone does not cover.
    if (prefs.lastMsgDir.empty()) prefs.lastMsgDir = programFolder;
    prefs.useConnectFromFile = ini.ReadBool("PREFERENCE", "USE_CONNECT_FROM_FILE", false);
    prefs.autoUpdate = ini.ReadBool("PREFERENCE", "AUTO_UPDATE", false);
    prefs.useDefaultFunction = ini.ReadBool("PREFERENCE", "USE_DEFAULT_FUNCTION", false);
    // Reads LINE1_FUNC.. for each sign line, up to the size of the array. Three lines fill indices
    // 0..2 from LINE1_FUNC..LINE3_FUNC.
    for (int n = 1; n <= signLines && n <= static_cast<int>(prefs.lineFunctions.size()); ++n)
        prefs.lineFunctions[n - 1] = ini.ReadString("PREFERENCE", Format("LINE%d_FUNC", n), "");
    prefs.useHotkeys = ini.ReadBool("PREFERENCE", "USE_HOTKEYS", true);
    prefs.maxHotkeys = ClampHotkeyCount(ini.ReadInteger("PREFERENCE", "MAX_NUMBER_HOTKEYS", 30));
}

void SavePreferenceSettings(TIniFile& ini, const TPreferenceSettings& prefs, const std::string& currentFolder,
                            int heightPixels, int width, int colorMode, bool sevenRow, bool yellowMono) {
    ini.SetAutoSave(false);
    ini.WriteString("SIGN SETUP", "DEFAULTDIR", currentFolder);
    // Height comes first. Example: 16, 80, 253, no seven rows, no yellow gives "16 X
    // 80_253Colors_0_0".
    ini.WriteString("SIGN SETUP", "RESOLUTION",
                    Format("%d X %d_%dColors_%d_%d", heightPixels, width, colorMode, sevenRow ? 1 : 0,
                           yellowMono ? 1 : 0));
    ini.WriteString("PREFERENCE", "LastMsgDir", prefs.lastMsgDir);
    ini.WriteString("PREFERENCE", "LastAniDir", prefs.lastAniDir);
    ini.WriteString("PREFERENCE", "LastMsgName", prefs.lastMsgName);
    ini.UpdateFile();
    ini.SetAutoSave(true);
}

// "DEFAULT" when no language is stored.
std::string ReadLanguageSetting(const TIniFile& ini) { return ini.ReadString("SYSTEM", "LANGUAGE", "DEFAULT"); }

void StoreLanguageSetting(TIniFile& ini, const std::string& name) { ini.WriteString("SYSTEM", "LANGUAGE", name); }
