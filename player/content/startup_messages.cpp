/*
 * Builds the player's start-up message files in memory and writes each one whole. A Bytes buffer
 * collects little-endian integers and length-prefixed texts. Header writes the file head and
 * FrameStart each frame head, and each writer adds its frames and hands the buffer to WriteOwnFile
 * in one call. WriteDefaultMessage writes one text frame of blank lines, WriteBackgroundMessage
 * one background frame holding a tiled picture, and WriteInfoMessage splits its information lines
 * over text frames of one sign's worth of rows each. The background and information writers first
 * run the brightness hook when the schedule mode is set.
 */
#include "player/content/startup_messages.h"

#include <cstdio>
#include <string>
#include <vector>

#include "player/foundation/date_time.h"
#include "player/foundation/file_utils.h"

namespace {

constexpr uint16_t kVersion = 401;
// Frame type bytes: 226 is used for every text frame written here, 241 for the background frame.
constexpr uint8_t kTextFrame = 226;
constexpr uint8_t kBackgroundFrame = 241;
// Size of the built-in tile; TileBackgroundPicture repeats it by taking each pixel's row and
// column modulo these.
constexpr int32_t kPictureWidth = 52;
constexpr int32_t kPictureHeight = 16;

// Growing byte buffer for one message file; multi-byte values go low byte first, so U16(401)
// appends 0x91 then 0x01.
class Bytes {
 public:
  void U8(uint8_t v) { b_.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  // Length-prefixed text: a 16-bit byte count, then the bytes themselves with no terminator.
  void Text(const std::string& s) {
    U16(static_cast<uint16_t>(s.size()));
    b_ += s;
  }
  void Raw(const std::string& s) { b_ += s; }
  [[nodiscard]] bool WriteTo(const AnsiString& name) const { return WriteOwnFile(name, b_.data(), b_.size()); }

 private:
  std::string b_;
};

// File head: version, colour mode, zero sub-files, the width in columns, the height in pixels as
// one byte (2 rows x 8 = 16), zero animations, a repeat of 1, and empty back-logo and logo tables.
void Header(Bytes& b, const StartupMessageInputs& in) {
  b.U16(kVersion);
  b.U8(in.ColourMode);
  b.U8(0);  // no sub-files
  b.U16(static_cast<uint16_t>(in.Columns));
  b.U8(static_cast<uint8_t>(in.Rows * in.RowHeight));
  b.U8(0);  // no animations
  b.U16(1);  // repeat
  b.U16(0);  // back-logo table
  b.U16(0);  // logo table
}

// Frame head: type, a zero byte, 24 line-split bytes all set to split, then a fixed offset of 0;
// text frames pass 0 as split, the background frame 255.
void FrameStart(Bytes& b, uint8_t type, uint8_t split) {
  b.U8(type);
  b.U8(0);
  for (int i = 0; i < 24; ++i) b.U8(split);
  b.U16(0);  // fixed offset
}

// Font 1, colour byte 200, then code 16 with back colour 0 and fore colour
// white (eight operand bytes).
std::string LineStart() {
  std::string s = {3, 1, 4, static_cast<char>(200), 16, 0, 0, 0, 0};
  s += {static_cast<char>(0xFF), static_cast<char>(0xFF), static_cast<char>(0xFF), 0};
  return s;
}

// A two-byte field code: byte 12 followed by the token, used for the information screen's date and
// live-value lines.
std::string Field(uint8_t token) { return std::string{12, static_cast<char>(token)}; }

// Runs the hook only in schedule mode (1) and only when one was set, so an empty std::function is
// never called.
void ApplyBrightness(const StartupMessageInputs& in) {
  if (in.BrightnessMode == 1 && in.ApplyBrightness) in.ApplyBrightness();
}

}  // namespace

// Each row gets a function line "e" and a sign line of the line-start codes plus nine spaces; with
// 2 rows the function text is "e\ne\n\r".
int32_t WriteDefaultMessage(const AnsiString& name, const StartupMessageInputs& in) {
  Bytes b;
  Header(b, in);
  FrameStart(b, kTextFrame, 0);
  std::string function, sign;
  for (int32_t i = 0; i < in.Rows; ++i) {
    function += "e\n";
    sign += LineStart() + std::string(9, ' ') + "\n";
  }
  b.Text(function + "\r");
  b.Text(sign + "\r");
  return b.WriteTo(name) ? 0 : -1;
}

void TileBackgroundPicture(uint32_t pixels[], const StartupMessageInputs& in) {
  // A dark blue ground with a lighter diagonal stripe (PC byte order).
  for (int32_t r = 0; r < in.Rows * in.RowHeight; ++r)
    for (int32_t c = 0; c < in.Columns; ++c) {
      // Position inside the tile: pixel (r 20, c 60) maps to (4, 8); the stripe test gives (8 + 4)
      // % 52 = 12, not below 6, so that pixel is ground colour.
      const int32_t pr = r % kPictureHeight, pc = c % kPictureWidth;
      const bool stripe = (pc + pr) % kPictureWidth < 6;
      // Row-major index; the caller's array must hold columns x rows x row height entries.
      pixels[static_cast<size_t>(r) * static_cast<size_t>(in.Columns) + static_cast<size_t>(c)] =
          stripe ? 0x00A05020u : 0x00400000u;
    }
}

bool WriteBackgroundMessage(const AnsiString& name, const StartupMessageInputs& in) {
  ApplyBrightness(in);
  Bytes b;
  Header(b, in);
  FrameStart(b, kBackgroundFrame, 255);
  // Rows - 1 empty function lines put the "w3" code on the last row; with one row the text is just
  // "w3\n\r".
  std::string function(static_cast<size_t>(in.Rows > 1 ? in.Rows - 1 : 0), '\n');
  b.Text(function + "w3\n\r");
  // The sign text is one empty line per row.
  b.Text(std::string(static_cast<size_t>(in.Rows), '\n') + "\r");
  b.Text(std::string(1, '\x01'));  // font name
  b.Text(std::string(1, '\x01'));  // text
  b.U8(1);
  b.U16(0);  // no list entries
  b.U32(0);
  b.U32(0);  // four single bytes
  // One pixel per sign position, e.g. 64 columns x 2 rows x 8 = 1024; the size written next is in
  // bytes, 4 per pixel.
  const size_t count = static_cast<size_t>(in.Columns) * static_cast<size_t>(in.Rows * in.RowHeight);
  std::vector<uint32_t> pixels(count);
  TileBackgroundPicture(pixels.data(), in);
  b.U32(static_cast<uint32_t>(count * 4));
  for (uint32_t p : pixels) b.U32(p);
  return b.WriteTo(name);
}

bool WriteInfoMessage(const AnsiString& name, const StartupMessageInputs& in) {
  ApplyBrightness(in);
  char text[128];
  std::vector<std::string> lines;
  // Formats into the shared 128-byte buffer; snprintf cuts longer results, so no line exceeds 127
  // characters.
  auto add = [&](const char* format, auto... args) {
    std::snprintf(text, sizeof text, format, args...);
    lines.push_back(text);
  };
  lines.push_back("Plavo Sign");
  // Only the first six characters of each version are shown.
  add("Player %s", in.PlayerVersion.substr(0, 6).c_str());
  add("kernel %s", in.KernelVersion.substr(0, 6).c_str());
  add("%d X %d", in.Columns, in.Rows * in.RowHeight);
  add("HwID:%02d", in.HardwareId);
  lines.push_back("Brt:100%");
  add("Bd:%d", in.DataPortBaud);
  add("IP:%s", in.Ip.c_str());
  add("Mask:%s", in.Mask.c_str());
  add("Gw:%s", in.Gateway.c_str());
  add("MAC:%s", in.Mac.c_str());
  uint16_t year, month, day;
  DecodeDate(Now(), year, month, day);
  // The year divided by 100; at most its first two digits are kept on the line after field codes
  // 11 and 1.
  std::snprintf(text, sizeof text, "%d", year / 100);
  lines.push_back(Field(11) + Field(1) + "," + std::string(text).substr(0, 2) + Field(4));
  lines.push_back(Field(6));
  lines.push_back(Field(10));
  lines.push_back(Field(8));
  lines.push_back(in.DisplayOn ? "Display ON" : "Display OFF");

  // At least one row per frame, so the loop below advances even when Rows is 0.
  const int32_t rows = in.Rows < 1 ? 1 : in.Rows;
  const int32_t total = static_cast<int32_t>(lines.size());
  Bytes b;
  Header(b, in);
  // Sixteen lines go out rows at a time: on a 3-row sign that makes 6 frames, the last holding one
  // line.
  for (int32_t first = 0; first < total; first += rows) {
    FrameStart(b, kTextFrame, 0);
    std::string function, sign;
    // Every frame gets rows function lines; only the position of the overall last line gets "!!2",
    // the others "!", even where the last frame has fewer sign lines.
    for (int32_t j = 0; j < rows; ++j) function += first + j == total - 1 ? "!!2\n" : "!\n";
    for (int32_t j = first; j < first + rows && j < total; ++j) sign += LineStart() + lines[static_cast<size_t>(j)] + "\n";
    b.Text(function + "\r");
    b.Text(sign + "\r");
  }
  return b.WriteTo(name);
}
