/*
 * Checks and converts the text of the connection and adjustment dialogs without touching any form.
 * CheckConnectionFields writes defaults and warning lines back through its arguments. The
 * time-window functions share WindowChars, which reduces the mask text to eight characters.
 * TimeWindowAccepted reads the digits that TimeWindowDigits produces.
 */
#include "signlink/connection_checks.h"

#include "base/text.h"

bool ParseTcpPort(const std::string& text, int& port) {
    const std::string t = Trim(text);
    // Allowing at most nine digits keeps v below 1,000,000,000, so the loop cannot overflow an int
    // before the range check.
    if (t.empty() || t.size() > 9) return false;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > 65535) return false;
    port = v;
    return true;
}

bool CheckConnectionFields(TConnectionFields& fields, std::string& warnings) {
    bool valid = true;
    if (fields.id.empty()) {
        warnings += "Missing ID! Set to default 1\n";
        fields.id = "1";
        valid = false;
    }
    // The address and port are checked only for TCP connections.
    if (!fields.tcp) return valid;
    if (fields.ip.empty()) {
        warnings += "Missing Internet address! For example, enter 192.168.0.100\n";
        valid = false;
    }
    if (Trim(fields.port).empty()) {
        warnings += "Missing internet port! Enter 0 to 65535\n";
        // An empty port returns at once, so the range message is not added as well.
        return false;
    }
    int port = 0;
    if (!ParseTcpPort(fields.port, port)) {
        warnings += "Error: Internet Port should be between 0 to 65535!\n";
        valid = false;
    }
    return valid;
}

std::string ClampLevelText(const std::string& text, int& gauge) {
    int32_t v = 0;
    // Text that does not parse is returned unchanged, with the gauge set to 0.
    if (Trim(text).empty() || !TryStrToInt(text, v)) {
        gauge = 0;
        return text;
    }
    if (v < 0) {
        gauge = 0;
        return "0";
    }
    if (v > 100) {
        gauge = 100;
        return "100";
    }
    gauge = v;
    return text;
}

namespace {
// Drops ':' and '-', turns '_' blanks into spaces, and keeps at most eight characters, padding
// with spaces.
std::string WindowChars(const std::string& maskText) {
    std::string out;
    for (char c : maskText) {
        if (c == ':' || c == '-') continue;
        if (out.size() == 8) break;
        out += c == '_' ? ' ' : c;
    }
    while (out.size() < 8) out += ' ';
    return out;
}
}  // namespace

bool TimeWindowAccepted(const std::string& maskText) {
    const std::string d = TimeWindowDigits(maskText);
    // Any pair that does not parse counts as 0, so it always passes.
    const int v[4] = {StrToIntDef(d.substr(0, 2), 0), StrToIntDef(d.substr(2, 2), 0), StrToIntDef(d.substr(4, 2), 0),
                      StrToIntDef(d.substr(6, 2), 0)};
    return v[0] <= 24 && v[1] <= 60 && v[2] <= 24 && v[3] <= 60;
}

std::string TimeWindowDigits(const std::string& maskText) {
    std::string d = WindowChars(maskText);
    for (int p = 0; p < 4; ++p) {
        char& a = d[2 * p];
        char& b = d[2 * p + 1];
        if (a == ' ') a = '0';
        // A lone digit moves to the units place: "9_:3_-1_:__" gives "9 3 1   " and then
        // "09030100".
        if (b == ' ') {
            b = a;
            a = '0';
        }
    }
    return d;
}
