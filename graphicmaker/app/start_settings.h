#pragma once
// The graphic creator's settings: what the composer leaves behind for it
// (the colour mode in "GRAPHICMAKER.DAT", language and import switch in
// "GRAPHICMAKER.INI" of the program folder), the working-folder settings
// read at start and the ones written at exit.
#include <cstdint>
#include <string>

namespace gm {
struct TGraphicData;
}

// What the program folder's files say besides the import switch.
struct TProgramSettings {
    std::string language = "ENGLISH";
    std::string skinFile = "iTunes.skn";
};

// Reads the colour mode from "GRAPHICMAKER.DAT" in the folder (its first
// four bytes, little-endian). False, with a reason in error, when the file
// is missing or shorter than four bytes, or the mode has no palette.
[[nodiscard]] bool ReadColourMode(const std::string& folder, int32_t& mode, std::string& error);
// The start file of that name to read: the working folder's when anything
// lies under its name there (a folder or a FIFO too, which its reader then
// names, never passed over), else the one shipped beside the program, else
// the working folder's path (its reader names it missing).
std::string StartFileToRead(const std::string& workingFolder, const std::string& name);

// Reads the working-folder settings (working folder = folder): scale,
// default size, R4B4, text language, international switch, and the
// composer's message folder; writes [SYSTEM] COLOR for the international
// text program when it changed (a folder that cannot be written is no
// fault here).
void ReadSettings(gm::TGraphicData& data, const std::string& folder);

// Writes [SYSTEM] COLOR of the working folder's "GRAPHICMAKER.INI" when it
// holds another value; throws EWriteError when that fails.
void WriteInternationalColour(const gm::TGraphicData& data);

// Reads the program-folder settings: [SYSTEM] LANGUAGE and ImportEnabled of
// "GRAPHICMAKER.INI" and the composer's [SETUP] SkinFile.
// Sets data.ProgramFolder and data.ImportEnabled.
TProgramSettings ReadProgramSettings(gm::TGraphicData& data, const std::string& programFolder);

// Writes the exit settings into "GRAPHICMAKER.INI" of the folder:
// DefaultDir, Scale, DefaultWidth, DefaultHeight; nothing when the file
// holds them already, a key it lacks counting as the value the program took
// for it (the working folder, the default scale and size). Throws
// EWriteError when a needed write fails.
void SaveSettings(const gm::TGraphicData& data, const std::string& folder);

// Sets the text tool's locale, direction and character set for a language
// index (only 0, English, is offered; 1 Arabic, 2 Hebrew).
void SetTextLanguage(gm::TGraphicData& data, int32_t index);

// Writes the chosen text language as [LANGUAGE] Set into the working
// folder's "GRAPHICMAKER.INI".
void SaveTextLanguage(const gm::TGraphicData& data);

// The value written as [SYSTEM] COLOR: the colour mode when it lies in
// 4..9, else 4.
int32_t ColourForInternationalText(int32_t colorMode);
