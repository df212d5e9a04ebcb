#pragma once
// The graphic creator's settings: what the composer leaves behind for it
// (the colour mode in "GRAPHICMAKER.DAT", language and import switch in
// "GRAPHICMAKER.INI" of the program folder), the working-folder settings
// read at start and the ones written at exit.
#include <cstdint>
#include <string>

struct TGraphicSettings {
    std::string programFolder;  // with a trailing '/'
    std::string workingFolder;  // with a trailing '/'
    std::string messageFolder;  // start folder of Open and Save As

    int32_t colorMode = 4;
    bool r4b4Mode = false;
    int32_t defaultWidth = 64;   // 1..600
    int32_t defaultHeight = 64;  // 1..400
    int32_t zoomFactor = 3;      // Scale + 1

    bool importEnabled = false;
    bool internationalEnabled = false;
    std::string language = "ENGLISH";
    std::string skinFile = "iTunes.skn";

    // Text input language of the text tool (held at 0, English).
    int32_t textLanguage = 0;
    std::string textLocale = "En_US";
    bool textRightToLeft = false;
    int32_t textCharset = 1;
};

// The colour modes the graphic creator has a palette for.
bool IsGraphicColourMode(int32_t mode);

// Reads the colour mode from "GRAPHICMAKER.DAT" in the folder (its first
// four bytes, little-endian). False, with a reason in error, when the file
// is missing or shorter than four bytes, or the mode has no palette.
bool ReadColourMode(const std::string& folder, int32_t& mode, std::string& error);

// Reads the working-folder settings (working folder = folder): scale,
// default size, R4B4, text language, international switch, and the
// composer's message folder; writes [SYSTEM] COLOR for the international
// text program.
void ReadSettings(TGraphicSettings& settings, const std::string& folder);

// Reads the program-folder settings: [SYSTEM] LANGUAGE and ImportEnabled of
// "GRAPHICMAKER.INI" and the composer's [SETUP] SkinFile.
void ReadProgramSettings(TGraphicSettings& settings, const std::string& programFolder);

// Writes the exit settings into "GRAPHICMAKER.INI" of the folder:
// DefaultDir, Scale, DefaultWidth, DefaultHeight.
void SaveSettings(const TGraphicSettings& settings, const std::string& folder);

// Sets the text tool's locale, direction and character set for a language
// index (only 0, English, is offered; 1 Arabic, 2 Hebrew).
void SetTextLanguage(TGraphicSettings& settings, int32_t index);

// Writes the chosen text language as [LANGUAGE] Set into the working
// folder's "GRAPHICMAKER.INI".
void SaveTextLanguage(const TGraphicSettings& settings);

// The value written as [SYSTEM] COLOR: the colour mode when it lies in
// 4..9, else 4.
int32_t ColourForInternationalText(int32_t colorMode);
