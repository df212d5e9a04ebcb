#pragma once
// The checks and small conversions of the composer's connection and
// adjustment dialogs, kept apart from the forms.
#include <string>

// The OK checks of the connection dialog. id may be changed to "1" when
// it is empty; warnings collects the lines to show. True when everything
// passed.
struct TConnectionFields {
    std::string id;
    std::string ip;
    std::string port;
    bool tcp = false;
};
[[nodiscard]] bool CheckConnectionFields(TConnectionFields& fields, std::string& warnings);
// The TCP port of the field: false unless it is a whole number 0..65535.
[[nodiscard]] bool ParseTcpPort(const std::string& text, int& port);

// The level edits of the brightness dialogs: the text clamped to 0..100
// (an empty text stays empty) and the gauge value.
std::string ClampLevelText(const std::string& text, int& gauge);

// The time-of-day window "hh:mm-hh:mm" of the mask edit: true when the
// hours are at most 24 and the minutes at most 60.
[[nodiscard]] bool TimeWindowAccepted(const std::string& maskText);
// The 8 digits hhmmhhmm: blanks of each pair filled as the dialog does.
std::string TimeWindowDigits(const std::string& maskText);
