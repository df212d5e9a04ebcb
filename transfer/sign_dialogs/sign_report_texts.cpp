/*
 * Builds the plain texts the sign dialogs show: the status lines from the raw status and identity
 * byte blocks, the labelled sign-information report, played-file names, clock and elapsed times,
 * transfer progress figures, and the check of a typed sign ID. Every function works only from its
 * arguments and returns a string or a figure, so the windows can call them in any order.
 * Multi-line texts join their lines with CR LF. The report passes each label through an optional
 * translator and falls back to English when none is given.
 */
#include "transfer/sign_dialogs/sign_report_texts.h"

#include <cmath>

#include "base/text.h"
#include "schedule/sequence.h"
#include "schedule/token_list_text.h"

namespace {

const char* const kDegree = "\xC2\xB0";  // the degree sign

}  // namespace

// Rounds rather than truncates: 128 gives 50.2 -> 50, 2 gives 0.78 -> 1, and 255 gives 100.
int PercentOf255(int value) { return static_cast<int>(std::lround(value * 100.0 / 255.0)); }

// The code comes from byte 23 of the identity block, and any code not listed in the switch yields
// "Unknown".
std::string SignTypeName(uint8_t code) {
    switch (code) {
        case 1: return "Red Grayscale";
        case 2: return "Green Grayscale";
        case 3: return "RG Grayscale 65536 colors";
        case 7: return "RGB Full Color";
        case 71: return "RGB High Color";
        case 131: return "Amber Grayscale";
        case 135: return "White Grayscale";
        default: return "Unknown";
    }
}

std::string FormatSignStatus(const std::array<uint8_t, 20>& s, const std::array<uint8_t, 26>& id) {
    // The serial is bytes 1..16 of the identity block with zero bytes skipped rather than treated
    // as an end, so A, B, 0, C reads as "ABC".
    std::string serial;
    for (int i = 1; i <= 16; ++i)
        if (id[i] != 0) serial += static_cast<char>(id[i]);
    // Reads a little-endian 16-bit value from two identity bytes: 0x80 at 18 and 0 at 19 give 128.
    auto u16 = [&id](int at) { return id[at] | (id[at + 1] << 8); };
    // Only the exact bytes listed are recognised; any other value shows "N/A" here and "Unknown"
    // for the mode.
    const char* display = s[2] == 85 ? "Off" : s[2] == 170 ? "On" : "N/A";
    const char* mode = s[6] == 85 ? "Manual" : s[6] == 102 ? "Schedule" : s[6] == 170 ? "Auto" : "Unknown";
    // Whole degrees are in byte 13 and tenths in byte 14: 21 and 5 give 21.5 C, then 21.5 x 9 / 5
    // + 32 = 70.7 F.
    double celsius = s[13] + s[14] / 10.0;
    double fahrenheit = celsius * 9 / 5 + 32;
    // Bytes 10 and 11 form a little-endian value: 0x34 and 0x12 give 0x1234 = 4660.
    unsigned sensor = static_cast<unsigned>(s[10] | (s[11] << 8));
    // The order of this array is the order of the output lines, and callers and tests index lines
    // by position, so inserting a line shifts every later index.
    std::string lines[] = {
        "Sign Type: " + SignTypeName(id[23]),
        "Serial Number: " + serial,
        Format("Firmware version: %d.%d", s[0], s[1]),
        Format("Sign Size (W x H): %d x %d", u16(18), u16(20)),
        Format("Board Size (W x H): %d x %d", id[24], id[25]),
        std::string("Display Status : ") + display,
        Format("Display Origin (X, Y): %d, %d", s[4], s[5]),
        std::string("Brightness Mode: ") + mode,
        Format("Current Brightness: %d (%d%%)", s[7], PercentOf255(s[7])),
        Format("Light Sensor Reading: %u", sensor),
        Format("Autodim min brightness: %d (%d%%)", s[8], PercentOf255(s[8])),
        Format("Autodim max brightness: %d (%d%%)", s[9], PercentOf255(s[9])),
        Format("Current temp: %.1f%sF (%.1f%sC)", fahrenheit, kDegree, celsius, kDegree),
        Format("RGB Gamma: R = %d, G = %d, B = %d", s[15], s[16], s[17]),
        Format("Gamma chart:4321 %d", s[18]),
    };
    std::string text;
    // The separator goes before each line after the first, so this text has no trailing CR LF,
    // unlike BuildSignInfoReport.
    for (const std::string& line : lines) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

std::string BuildSignInfoReport(const TSignInfoBlock& b, const TReportLabels& labels) {
    // With an empty std::function the English label is used as it stands.
    auto label = [&labels](const char* english) { return labels ? labels(english) : std::string(english); };
    // A label with %1 (and %2) in it, filled in.
    auto filled = [&label](const char* english, const std::string& one, const std::string& two = std::string()) {
        std::string text = label(english);
        // Only the first %1 and the first %2 are replaced, and %2 is searched after %1 has been
        // filled in; a translated label that lacks a placeholder simply drops that figure.
        const size_t at1 = text.find("%1");
        if (at1 != std::string::npos) text.replace(at1, 2, one);
        const size_t at2 = text.find("%2");
        if (at2 != std::string::npos) text.replace(at2, 2, two);
        return text;
    };
    const char* suffix = "";
    // Paired codes share a suffix, and any other code leaves it empty, so 1792 prints as "700  "
    // with the format's two spaces kept.
    switch (b.SignType) {
        case 256: suffix = "(MONO)"; break;
        case 768: case 769: suffix = "(R4G4)"; break;
        case 1024: case 1025: suffix = "(R3G3B2)"; break;
        case 1280: case 1281: suffix = "(Red Scale 256)"; break;
        case 1536: case 1537: suffix = "(R4)"; break;
        default: break;
    }
    // Every mode other than 0 and 1 is reported as Auto.
    const char* adjust = b.BrightnessMode == 0   ? "Brightness Adjust Type: [Manual] "
                         : b.BrightnessMode == 1 ? "Brightness Adjust Type: [Schedule] "
                                                 : "Brightness Adjust Type: [Auto] ";
    std::string level = std::to_string(b.Brightness) + "%";
    // Only the value 1 adds the override note: 80 with the flag gives "80%   (B.L. Override)".
    if (b.BrightnessLimited == 1) level += "   (B.L. Override)";
    using std::to_string;
    // The type is printed in hex, so 769 (0x301) gives "301  (R4G4)".
    std::string lines[] = {
        label("Date: ") + Format("%.4d.%.2d.%.2d", b.Year, b.Month, b.Day),
        label("Time: ") + Format("%.2d:%.2d:%.2d", b.Hour, b.Minute, b.Second),
        label("SignType: ") + Format("%X  %s", b.SignType, suffix),
        label("Kernel version: ") + b.KernelVersion,
        label("Signplayer version: ") + b.PlayerVersion,
        label("HardID: ") + to_string(b.HardwareId),
        label("SoftID: ") + to_string(b.SoftId),
        label("Data BaudRate: ") + to_string(b.BaudRate),
        filled("Sign Size (W x H): %1 x %2", to_string(b.Width), to_string(b.Height)),
        label("Color Count: ") + to_string(b.ColorCount),
        label("Brightness Sensor(Average): ") + to_string(b.LightLevel),
        filled("Temperature Sensor: %1 deg.F (%2 deg.C)", b.TemperatureF, b.TemperatureC),
        // The sign stores an unknown board temperature as a figure no
        // board reads; it is shown as unknown.
        b.OnboardTemperature == kUnknownOnboardTemperature
            ? label("Onboard Temperature: unknown")
            : filled("Onboard Temperature: %1 deg.C", to_string(b.OnboardTemperature)),
        filled("Temperature Offset: %1 deg.F", to_string(b.TemperatureOffsetF)),
        label("FPGA info: ") + b.FpgaInfo,
        label(adjust),
        label("Brightness Level: ") + level,
        label("Board IP: ") + b.IpAddress,
        label("Board Netmask: ") + b.NetMask,
        label("Board Gateway: ") + b.Gateway,
        label("Board MAC address: ") + b.MacAddress,
        label("MemTotal: ") + to_string(b.MemoryTotalKb) + label(" KB"),
        label("MemFree : ") + to_string(b.MemoryFreeKb) + label(" KB"),
        label("DiskTotal: ") + to_string(b.StorageTotalKb) + label(" KB"),
        label("DiskFree : ") + to_string(b.StorageFreeKb) + label(" KB"),
        label("Current Play File: ") + b.PlayingFile,
        label("On/Off Status: ") + label(b.DisplayOn ? "ON" : "OFF"),
        label("EEPROM CRC32 Check:  ") + label(b.SettingsValid ? "OK" : "ERROR"),
        label("SD CARD Check:  ") + label(b.StorageCard ? "OK" : "ERROR"),
    };
    std::string text;
    // Every line, the last included, ends in CR LF here.
    for (size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text + "\r\n";
}

std::string PlayInfoDisplayName(const std::string& name) {
    // rfind at position 0 is a starts-with test, and both token-list markers go to
    // GetTokenListName.
    if (name.rfind("~~~TOKEN", 0) == 0 || name.rfind("~~~TOKE2", 0) == 0) return GetTokenListName(name);
    if (name.rfind("~~~SEQ~~", 0) == 0) return GetSequenceName(name);
    return name;
}

std::string FormatTwelveHourTime(int hour, int minute, int second) {
    // Hour 0 maps to 12 AM, 12 to 12 PM and 13 to 01 PM; hours of 24 or more still print PM.
    int h = hour % 12;
    if (h == 0) h = 12;
    return Format("%2.2d:%2.2d:%2.2d %s", h, minute, second, hour < 12 ? "AM" : "PM");
}

std::string FormatElapsedTime(int64_t seconds) {
    // Negative input, such as a time-left estimate smaller than the elapsed time, shows as
    // 00:00:00. Hours do not wrap at 24: 90061 seconds gives 25:01:01.
    if (seconds < 0) seconds = 0;
    return Format("%2.2lld:%2.2lld:%2.2lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
}

int ProgressPercent(int64_t n, int64_t total) {
    // Guards the division, and the result truncates, so 999 of 1000 gives 99.
    if (total <= 0) return 0;
    return static_cast<int>(n * 100 / total);
}

std::string FormatThousands1(double value) {
    std::string digits = Format("%.1f", value);
    size_t dot = digits.find('.');
    if (dot == std::string::npos) dot = digits.size();  // "inf", "nan"
    // A leading minus is skipped, so no comma lands right after it: "-1234.0" becomes "-1,234.0".
    size_t start = digits[0] == '-' ? 1 : 0;
    // Walks left from the decimal point and puts a comma every three digits while more than three
    // digits remain: "1234567.2" becomes "1234,567.2" and then "1,234,567.2".
    for (size_t i = dot; i > start + 3;) {
        i -= 3;
        digits.insert(i, ",");
    }
    return digits;
}

TProgressFigures ComputeProgressFigures(int64_t totalSent, int64_t total, int64_t ticks) {
    TProgressFigures f;
    // Zero or negative elapsed time is taken as one second, which keeps the division defined.
    if (ticks <= 0) ticks = 1;
    // Bytes per second divided by 1024 gives KB/s: 921600 bytes in 90 s is 10.0.
    double rate = static_cast<double>(totalSent) / static_cast<double>(ticks) / 1024.0;
    f.Rate = FormatThousands1(rate);
    f.Elapsed = FormatElapsedTime(ticks);
    if (rate > 0)
        f.Left = FormatElapsedTime(static_cast<int64_t>(static_cast<double>(total) / (rate * 1024.0)) - ticks);
    else
        f.Left = "Estimsting...";
    return f;
}

bool CheckSignId(const std::string& text, uint16_t& id, std::string& error) {
    int64_t n = 0;
    for (char c : text) {
        // Blanks are skipped anywhere, so " 3 00" reads as 300.
        if (c == ' ') continue;
        // A non-digit, or a value already past 1,000,000 before another digit, sets n to -1. That
        // stops the scan before n can grow further and leads to the lower-bound message.
        if (c < '0' || c > '9' || n > 1000000) {
            n = -1;
            break;
        }
        n = n * 10 + (c - '0');
    }
    // An empty or all-blank text leaves n at 0 and also gets this message.
    if (n < 256) {
        error = "ID must greater then 256 ...";
        return false;
    }
    if (n > 65535) {
        error = "ID must less then 65535 ...";
        return false;
    }
    // n lies in 256..65535 here, so the cast keeps the value.
    id = static_cast<uint16_t>(n);
    return true;
}
