/*
 * Reads and writes the two-digit fields of "hh:mm:ss" texts and splits a TDateTime into the
 * byte-sized parts those texts hold.
 */
#include "schedule/time_text_private.h"

#include "base/exceptions.h"
#include "base/text.h"

uint8_t TimeTextField(const std::string& text, int field) {
    // Field 1 of "12:34:56" starts at offset 3 and gives 34; a text too short for the field yields
    // a shorter pair, which the check refuses and quotes in the message.
    size_t offset = static_cast<size_t>(field) * 3;
    std::string pair = offset < text.size() ? text.substr(offset, 2) : std::string();
    if (pair.size() != 2 || pair[0] < '0' || pair[0] > '9' || pair[1] < '0' || pair[1] > '9')
        throw EConvertError("'" + pair + "' is not a valid integer value");
    return static_cast<uint8_t>((pair[0] - '0') * 10 + (pair[1] - '0'));
}

std::string FormatTimeText(int hour, int minute, int second) {
    // Each part has at least two digits: 5, 7, 9 gives "05:07:09".
    return Format("%2.2d:%2.2d:%2.2d", hour, minute, second);
}

void SplitTimeOfDay(TDateTime t, uint8_t& hour, uint8_t& minute, uint8_t& second) {
    TimeParts p = DecodeTime(t);
    hour = static_cast<uint8_t>(p.hour);
    minute = static_cast<uint8_t>(p.minute);
    second = static_cast<uint8_t>(p.second);
}
