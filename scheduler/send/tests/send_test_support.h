#pragma once
// What the sending tests share: a Qt application, a start folder of its own,
// the messages and questions of the core recorded and answered, and small
// file helpers.
#include <QApplication>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/wait.h"
#include "transfer/tests/temp_folder.h"
#include "transfer/transfer_settings.h"

namespace send_test {

inline void EnsureApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "scheduler_send_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records every message box as "caption|text" and answers every question
// with `answer`.
class TRecordedMessages {
public:
    TRecordedMessages() {
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages.push_back(caption + "|" + text);
        });
        SetQuestionHandler([this](const std::string& text, const std::string& caption, TReportButtons) {
            questions.push_back(caption + "|" + text);
            return answer;
        });
    }
    ~TRecordedMessages() {
        SetReportHandler(nullptr);
        SetQuestionHandler(nullptr);
    }
    // The messages that contain the text.
    int Count(const std::string& text) const {
        int n = 0;
        for (const std::string& m : messages) n += m.find(text) != std::string::npos;
        return n;
    }
    std::string All() const {
        std::string all;
        for (const std::string& m : messages) all += m + "\n";
        return all;
    }
    std::vector<std::string> messages, questions;
    TReportAnswer answer = TReportAnswer::Yes;
};

}  // namespace send_test
