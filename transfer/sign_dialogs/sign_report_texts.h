#pragma once
// Texts of the sign dialogs: the sign's status and information report, the
// play information, the transfer progress figures and the sign ID check.
// The windows only show what these functions return.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "transfer/data_transfer.h"
#include "transfer/sign_info_block.h"

// value x 100 / 255 rounded to the nearest integer.
int PercentOf255(int value);
// Name of an identity sign-type code ("Unknown" for codes not listed).
std::string SignTypeName(uint8_t code);
// The status text of the 20-byte status block and the 26-byte identity
// block: lines joined by CR LF, none after the last.
std::string FormatSignStatus(const std::array<uint8_t, 20>& status, const std::array<uint8_t, 26>& identity);
// The onboard temperature of a sign that could not read it.
constexpr int32_t kUnknownOnboardTemperature = -999;
// The labels of the report in the program's language: the English label
// (those with figures in them hold %1 and %2) -> the one to show.
using TReportLabels = std::function<std::string(const char* english)>;
// The sign-information report: lines after the first begin with CR LF and
// the last ends with CR LF. Without labels it is in English.
std::string BuildSignInfoReport(const TSignInfoBlock& block, const TReportLabels& labels = TReportLabels());
// The name shown for a played file: the stored name of a token-list text,
// the name of a sequence text, else the name itself.
std::string PlayInfoDisplayName(const std::string& name);
// The time of day of a play time on the 12-hour clock: "hh:mm:ss AM".
std::string FormatTwelveHourTime(int hour, int minute, int second);

// Seconds as "hh:mm:ss".
std::string FormatElapsedTime(int64_t seconds);
// n x 100 / total truncated; 0 when total is 0 or less.
int ProgressPercent(int64_t n, int64_t total);
// The progress window's figures after `ticks` seconds with totalSent of
// total bytes sent.
struct TProgressFigures {
    std::string Rate;     // KBytes/s with thousands separators and one decimal
    std::string Elapsed;  // hh:mm:ss
    std::string Left;     // hh:mm:ss, or "Estimsting..." while the rate is 0
};
TProgressFigures ComputeProgressFigures(int64_t totalSent, int64_t total, int64_t ticks);
// A number with ',' between thousands and one decimal ("1,234.5").
std::string FormatThousands1(double value);

// The sign ID typed into the sign ID dialog (blanks are dropped, an empty
// text counts as 0): true with the ID for 256..65535, else false with the
// error text.
[[nodiscard]] bool CheckSignId(const std::string& text, uint16_t& id, std::string& error);
