#include "signlink/global_variables.h"

#include "base/ini_file.h"
#include "base/text.h"
#include "signlink/command_file.h"

int64_t VariableColors(uint32_t fore, uint32_t back) {
    return static_cast<int64_t>((static_cast<uint64_t>(fore) << 32) | back);
}

bool ParseVariableColor(const std::string& text, uint32_t& color) {
    const std::string t = Trim(text);
    if (t.empty() || t.size() > 10) return false;
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    color = static_cast<uint32_t>(v);
    return true;
}

TGlobalVariableTable ReadGlobalVariables(const TIniFile& ini) {
    TGlobalVariableTable table;
    for (int i = 0; i < kGlobalVariableCount; ++i) {
        const std::string key = Format("S%02d", i);
        TGlobalVariable& v = table[i];
        v.value = ini.ReadString("GVAR", key, "");
        v.hint = ini.ReadString("GVARHINT", key, "");
        uint32_t fore = kDefaultVariableFore, back = kDefaultVariableBack;
        if (!ParseVariableColor(ini.ReadString("GVARCOLOR_FORE", key, ""), fore)) fore = kDefaultVariableFore;
        if (!ParseVariableColor(ini.ReadString("GVARCOLOR_BACK", key, ""), back)) back = kDefaultVariableBack;
        v.colors = VariableColors(fore, back);
    }
    return table;
}

void WriteGlobalVariables(TIniFile& ini, const TGlobalVariableTable& table) {
    ini.SetAutoSave(false);
    for (int i = 0; i < kGlobalVariableCount; ++i) {
        const std::string key = Format("S%02d", i);
        const TGlobalVariable& v = table[i];
        ini.WriteString("GVAR", key, v.value);
        ini.WriteString("GVARHINT", key, v.hint);
        ini.WriteString("GVARCOLOR_FORE", key, IntToStr(v.Fore()));
        ini.WriteString("GVARCOLOR_BACK", key, IntToStr(v.Back()));
    }
    ini.UpdateFile();
    ini.SetAutoSave(true);
}

void AddGlobalVariableCommands(TCommandFile& file, const TGlobalVariableTable& table) {
    for (int i = 0; i < kGlobalVariableCount; ++i)
        file.SetGlobalVariable(static_cast<uint16_t>(i + 1), table[i].value, table[i].colors);
}
