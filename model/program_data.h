#pragma once
// The composer's program-wide data: the sign geometry, the editor's current
// text attributes and the state that the model, the link and the dialogs
// share. One object lives for the whole program (ProgramData()); the shell
// fills it at start-up and whenever the operator changes the sign.
#include <cstdint>
#include <string>

// The Windows colour that means "transparent" in the composer's model.
constexpr uint32_t kKeyColor = 0x6F0B01;
// A character-colour pair: background in the low 32 bits, foreground high.
constexpr uint64_t MakeColorPair(uint32_t foreground, uint32_t background) {
    return (static_cast<uint64_t>(foreground) << 32) | background;
}

struct TProgramData {
    // Folder of the composer's program file, with a closing separator.
    std::string ProgramFolder = "./";

    // Sign geometry: LED columns, text lines (1 to 24), pixel rows per line
    // (7 or 8) and the colour-mode byte.
    int32_t SignWidth = 96;
    int32_t SignLines = 2;
    int32_t RowHeight = 8;
    int32_t SignColorMode = 255;
    bool SevenRowSign = false;
    bool R4B4Mode = false;
    bool YellowMono = false;
    // False while the message file read last is of the old kind (magic
    // 1992), whose logo table holds 80-byte file names instead of 260.
    bool LongLogoNames = true;

    // Screen pixels per LED in the editor.
    int32_t PixelScaleX = 1;
    int32_t PixelScaleY = 1;

    int32_t CurrentFrame = 0;
    int32_t MessageRepeat = 1;
    std::string SignIdList = "1";
    uint8_t MessageModified = 0;
    std::string MessageFileErrors;
    std::string CurrentFileName;
    std::string MergeFileName;
    std::string LastAniDir;
    uint8_t PreviewMode = 0;
    uint8_t OpeningMessage = 1;
    int32_t TextCharset = 1;
    uint16_t CurrentSignId = 0;
    int32_t SlotCounter = 0;
    // [SIGN] ByTime: the time-of-day brightness window as the operator set
    // it, logged with the legacy time-of-day brightness command.
    std::string ByTimeWindowText;
    // [SIGN] UserModemInitStr: the modem gets the text of the file
    // ModemInitStrFile (empty: ProgramFolder + "InitStr.txt") instead of the
    // built-in initialisation string.
    bool UserModemInitStr = false;
    std::string ModemInitStrFile;

    // Current text attributes, given to every newly typed, token or variable
    // cell.
    int32_t CurrentFontNumber = 1;
    bool TokenFontSwapped = false;
    uint8_t CurrentColorIndex = 200;
    uint8_t CurrentExtFontIndex = 0;
    uint64_t CurrentCharColors = MakeColorPair(0x0000FF, kKeyColor);
    uint64_t CurrentShadowColors = static_cast<uint64_t>(0x000000) << 32;
    // 0 none, 1 the first special font mode, 2 the fifth.
    int32_t CurrentSpecialFontMode = 0;
    bool CurrentBold = false;
    bool CurrentFlash = false;
    bool CurrentShadow = false;
    bool CurrentRainbow = false;
    bool CurrentOutline = false;
    bool CurrentRandomColor = false;

    // Pixel height of the sign.
    int32_t SignHeight() const { return SignLines * RowHeight; }
    // ".S8" followed by the letter 64 + SignLines.
    std::string GetMessageFileExt() const { return std::string(".S8") + static_cast<char>(64 + SignLines); }
};

// The one program-data object.
TProgramData& ProgramData();
