// The transfer log's lines: the locale's short date and long time, the ID of
// the sign being served, the text.
#include <gtest/gtest.h>

#include <clocale>
#include <regex>
#include <string>

#include "model/program_data.h"
#include "signlink/transfer_log.h"

namespace {

TEST(TransferLog, LinesCarryTheLocalesDateAndTimeAndTheSignId) {
    const std::string saved = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "C");
    const uint16_t savedId = ProgramData().CurrentSignId;
    std::string line;
    SetLogSink([&line](const std::string& text) { line = text; });
    ClearLogList();
    for (uint16_t id : {uint16_t{7}, uint16_t{1234}}) {
        ProgramData().CurrentSignId = id;
        WriteLogLine("Sending a,  100 bytes");
        // The C locale's short date is mm/dd/yy, its long time hh:mm:ss.
        const std::string expected = "(ID: " + std::string(id == 7 ? "07" : "1234") + ") Sending a,  100 bytes";
        EXPECT_TRUE(std::regex_match(LogList().back(),
                                     std::regex("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d " +
                                                std::regex_replace(expected, std::regex("[()]"), "\\$&"))))
            << LogList().back();
        EXPECT_EQ(line, LogList().back() + "\r\n");
    }
    EXPECT_EQ(LogList().size(), 2u);
    SetLogSink(nullptr);
    ClearLogList();
    ProgramData().CurrentSignId = savedId;
    std::setlocale(LC_TIME, saved.c_str());
}

}  // namespace
