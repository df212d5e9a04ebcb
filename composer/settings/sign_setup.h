#pragma once
// The sign geometry the composer edits for: SIGNCOMPOSER.DAT with the
// current geometry and the list of selectable sign sizes, the rules that
// turn a message file's pixel height into lines and row height, and the
// texts built from the geometry.
//
// SIGNCOMPOSER.DAT (little-endian): int32 width, int32 line count (at most
// 24), uint8 colour mode, uint8 seven-row flag, uint8 yellow-monochrome
// flag, 8 reserved bytes, int32 count n, then n records of int32 width,
// int32 line count, uint8 colour mode, uint8 seven-row flag, uint8 yellow
// flag, uint8 spare.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxSignLines = 24;
// The widest sign the composer edits for, in columns.
constexpr int kMaxSignWidth = 1024;

struct TSignSize {
    int32_t width = 0;
    int32_t lines = 0;
    uint8_t colorMode = 0;
    uint8_t sevenRow = 0;
    uint8_t yellow = 0;
    uint8_t spare = 0;

    int32_t HeightPixels() const { return lines * (sevenRow == 1 ? 7 : 8); }
    // "%d X %d  %d Colors": height in pixels, width, colour mode.
    std::string MenuCaption() const;
};

struct TSignGeometry {
    int32_t width = 80;
    int32_t lines = 2;
    int32_t rowHeight = 8;
    uint8_t colorMode = 2;
    bool sevenRow = false;
    bool yellowMono = false;

    int32_t HeightPixels() const { return lines * rowHeight; }
    // ".S8" followed by the letter 64 + lines.
    std::string MessageFileExt() const;
    // Whether a sign size record describes this geometry.
    bool Matches(const TSignSize& size) const;
};

// Status of reading the sign-setup file.
enum : int32_t { kSetupReady = 1, kSetupDamaged = 0, kSetupTooManyLines = -2 };

// Reads the file into geometry (starting from the defaults 80 x 2 lines,
// mode 2) and sizes. 1 ready; 0 when the file ends early (what was read
// stays, sizes before the damage included) or holds a width outside 1 to
// 1024 or a line count below 1, which is not taken (badValue, when given,
// then names it); -2 for more than 24 lines in the header (the line count
// stays 2). Raises EFOpenError when the file cannot be opened.
[[nodiscard]] int32_t ReadSignSetupFile(const std::string& path, TSignGeometry& geometry, std::vector<TSignSize>& sizes,
                          std::string* badValue = nullptr);
// Rewrites the first 11 bytes (width, lines, colour mode, seven-row and
// yellow flags) of the existing file; the rest stays as it is.
void RewriteSignSetupHeader(const std::string& path, const TSignGeometry& geometry);
// The graphic creator's hand-over of a saved sign setup, in folder:
// "graphicmaker.dat" receives the colour mode as it stands, and [SYSTEM]
// of GRAPHICMAKER.INI DefaultWidth (the width), DefaultHeight (lines x 7
// or 8), LCAP_SIGN (seven rows) and ImportEnabled (always on); its other
// keys stay. Raises the file errors.
void WriteGraphicCreatorSignSetup(const std::string& folder, const TSignGeometry& geometry);
// A whole file, for set-ups and tests.
std::vector<uint8_t> BuildSignSetupFile(const TSignGeometry& geometry, const std::vector<TSignSize>& sizes);

// The geometry a message file of that pixel height stands for: rows of 7
// when the height is not a multiple of 8, else 8; lines = height / rows.
// Height 14 gives two 7-row lines, 56 seven 8-row lines.
void AdoptGeometry(TSignGeometry& geometry, uint8_t colorMode, int32_t width, int32_t heightPixels);
// The row height after a sign-size change at start-up: 7 on a seven-row
// sign, then the custom height when above 0.
int32_t StartRowHeight(bool sevenRow, int32_t customRowHeight);

// " [%dX%d] " with the height in pixels and the width.
std::string SizeCaption(const TSignGeometry& geometry);
// The main window's caption: the name part of the file, " - Nuvix Message
// Composer ", the size caption and " (2nd Schedule)" for schedule 2.
std::string MainCaption(const std::string& fileName, const TSignGeometry& geometry, int scheduleIndex);

// The background-logo timer interval for a frame's logo speed byte: 1000
// ms for 60, 1000 / (120 / (s + 1)) below, (s - 59) x 1000 above.
int32_t BackLogoInterval(uint8_t speed);
// The 20 speeds that the frame's speed control offers, position 0 to 19.
const std::vector<uint8_t>& BackLogoSpeeds();
// The speed of an up-down position (clamped to 0..19).
uint8_t SpeedAtPosition(int position);
// The position whose speed equals the given one; 0 when none does.
int PositionOfSpeed(uint8_t speed);
// Pictures per second as the speed label shows it: "1" for 60,
// 120 / (s + 1) below, "1/" followed by s - 59 above.
std::string SpeedLabel(uint8_t speed);
