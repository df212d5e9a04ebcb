// The special fields (weekday, date, month, year, time of day, temperature,
// am/pm) and the global variables of EFont: their texts are built from the
// clock, the temperature and the variable table at the moment they are
// drawn, then drawn character by character in the cell's font and style.
#include <atomic>
#include <cstdio>
#include <memory>

#include "player/foundation/date_time.h"
#include "player/foundation/global_variables.h"
#include "player/render/font.h"
#include "player/render/jbitmap.h"

namespace {

std::atomic<float> gTemperature{25.0f};
std::atomic<float> gTemperatureOffset{0.0f};

constexpr uint8_t kDegreeSign = 137;

const char* const kWeekdays[] = {" Sunday  ", " Monday  ", " Tuesday ", "Wednesday", "Thursday ", " Friday  ",
                                  "Saturday "};
const char* const kMonths[] = {" January  ", " February ", "  March   ", "  April   ", "   May    ", "   June   ",
                               "   July   ", "  August  ", "September ", " October  ", " November ", " December "};
const char* const kWeekdayAbbr[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const char* const kMonthAbbr[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The name of a month from a table of twelve; none for a date outside the
// calendar (a clock before year 1 decodes as month 0).
const char* MonthText(const char* const (&table)[12], uint16_t month) {
  return month >= 1 && month <= 12 ? table[month - 1] : "";
}

// "%c%d%c<unit>": sign character ('-' or a blank), absolute value, degree sign.
AnsiString TemperatureText(float value, char unit) {
  const int32_t whole = static_cast<int32_t>(value);  // toward zero
  AnsiString text;
  text.sprintf("%c%d%c%c", whole < 0 ? '-' : ' ', whole < 0 ? -whole : whole, static_cast<char>(kDegreeSign), unit);
  return text;
}

// Pen width of the degree circle by the cell height: 8 to 23 rows 1, 24 to
// 39 rows 2, 40 to 63 rows 3, 64 to 71 rows 4 (entry h / 8 - 1 of the
// table); lower cells take the thinnest pen, higher ones the thickest.
int32_t DegreePen(int32_t h) {
  static const int32_t kPens[] = {1, 1, 2, 2, 3, 3, 3, 4};
  constexpr int32_t kEntries = static_cast<int32_t>(sizeof kPens / sizeof kPens[0]);
  if (h < 8) return kPens[0];
  if (h / 8 > kEntries) return kPens[kEntries - 1];
  return kPens[h / 8 - 1];
}

uint32_t FromComposerOrder(const uint8_t* b) {
  // Composer colours are 0x00BBGGRR: bytes 0 and 2 change places.
  return static_cast<uint32_t>(b[2]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[0]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace

void SetFieldTemperature(float celsius, float offsetF) {
  gTemperature = celsius;
  gTemperatureOffset = offsetF;
}

void EFont::FormatToken(int32_t token) {
  const TDateTime now = Now();
  uint16_t year, month, day, hour, minute, second, ms;
  DecodeDate(now, year, month, day);
  DecodeTime(now, hour, minute, second, ms);
  const int32_t weekday = DayOfWeek(now);  // 1 = Sunday
  const float t = gTemperature, o = gTemperatureOffset;
  AnsiString text;
  switch (token) {
    case 0:
      text = kWeekdays[(weekday - 1) % 7];
      break;
    case 1:
      text.sprintf("%2d", day);
      break;
    case 2:
      text = MonthText(kMonths, month);
      break;
    case 3:
      text.sprintf("%2d", month);
      break;
    case 4: {
      AnsiString y;
      y.sprintf("%d", year);
      text = y.SubString(3, 2);
      break;
    }
    case 5:
      text.sprintf("%2d:%02d", hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour), minute);
      break;
    case 6:
      text.sprintf("%2d:%02d", hour, minute);
      break;
    case 7:
      text = TemperatureText(t * 9.0f / 5.0f + 32.0f + o, 'F');
      break;
    case 8:
      text = TemperatureText(o * 5.0f / 9.0f + t, 'C');
      break;
    case 9:
      text = hour < 12 ? "am" : "pm";
      break;
    case 10:
      text = kWeekdayAbbr[(weekday - 1) % 7];
      break;
    case 11:
      text = MonthText(kMonthAbbr, month);
      break;
    default:
      break;
  }
  TokenText = text.Trim();
}

namespace {

// Draws `length` cells of the font's current cell side by side into a new
// bitmap, cell k by drawChar(k, x, w, h, dst); the cell `saved` is put back
// afterwards and the cell width becomes the whole row's.
template <typename DrawChar>
JBitmap* DrawCellRow(EFont& font, const ETextCell& saved, int32_t length, DrawChar drawChar) {
  font.Cell.Code = ' ';
  if (length <= 0 || !font.DrawCell()) {
    font.Cell = saved;
    font.CellW = 0;
    return nullptr;
  }
  const int32_t w = font.CellW, h = font.CellH;
  auto dst = std::make_unique<JBitmap>();
  dst->SetSize(w * length, h);
  for (int32_t k = 0; k < length; ++k) drawChar(k, k * w, w, h, *dst);
  font.Cell = saved;
  font.CellW = dst->Width();
  font.CellH = h;
  return dst.release();
}

}  // namespace

JBitmap* EFont::DrawToken(int32_t token) {
  FormatToken(token);
  const AnsiString text = TokenText;
  const ETextCell saved = Cell;
  return DrawCellRow(*this, saved, text.Length(), [&](int32_t k, int32_t x, int32_t w, int32_t h, JBitmap& dst) {
    const uint8_t c = static_cast<uint8_t>(text[k + 1]);
    Cell.Code = c == kDegreeSign ? ' ' : c;
    JBitmap* cell = DrawCell();
    if (cell) cell->DrawTo(dst, x, 0);
    if (c != kDegreeSign) return;
    const int32_t pen = DegreePen(h);
    int32_t d = h == 16 ? 7 : h / 3;
    if (w < d + pen) d = w - pen;
    if (d < 1) return;
    TRect r;
    r.left = x + (w - d) / 2 + (h == 16 ? 2 : 0);
    r.top = 0;
    r.right = r.left + d;
    r.bottom = d;
    if (h <= 8) {
      r.right += 2;
      r.bottom += 2;
    }
    dst.DrawCircle(r, ForeColour, pen);
  });
}

JBitmap* EFont::DrawVariable(int32_t number) {
  if (number < 0 || number >= kGlobalVariableCount) {
    CellW = 0;
    return nullptr;
  }
  const GlobalVariable variable = GlobalVariables().Get(number);
  const int32_t length = variable.Text.Length() < kMaxVariableDrawn ? variable.Text.Length() : kMaxVariableDrawn;
  const ETextCell saved = Cell;
  Cell.BackColour = FromComposerOrder(&variable.Colours[0]);
  Cell.ForeColour = FromComposerOrder(&variable.Colours[4]);
  return DrawCellRow(*this, saved, length, [&](int32_t k, int32_t x, int32_t, int32_t, JBitmap& dst) {
    // A variable's text is plain characters: codes with a meaning of their
    // own in a cell are drawn as blanks.
    const uint8_t c = static_cast<uint8_t>(variable.Text[k + 1]);
    const bool special = c == kCellPicture || c == kCellSpace || c == kCellToken || c == kCellCall ||
                         c == kCellVariable || c == kCellAnimation;
    Cell.Code = special ? ' ' : c;
    JBitmap* cell = DrawCell();
    if (cell) cell->DrawTo(dst, x, 0);
  });
}
