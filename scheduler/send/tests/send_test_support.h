#pragma once
// What the sending tests share: a Qt application, a start folder of its own,
// the messages and questions of the core recorded and answered, and small
// file helpers.
#include <QApplication>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/report.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "base/wait.h"
#include "transfer/tests/temp_folder.h"
#include "transfer/tests/transfer_test_support.h"
#include "transfer/transfer_settings.h"

namespace send_test {

inline void EnsureApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "scheduler_send_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// A file of a message's name ("*.S8*") holds the text after the header of
// a whole message (transfer_test::WholeMessage), as every road that moves
// messages takes only whole ones; reading such a file gives the text.
inline bool IsMessageName(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && path.size() >= dot + 3 && (path[dot + 1] == 'S' || path[dot + 1] == 's') &&
           path[dot + 2] == '8';
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << (IsMessageName(path) ? transfer_test::WholeMessage(bytes) : bytes);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = transfer_test::WholeMessage("");
    return bytes.compare(0, header.size(), header) == 0 ? bytes.substr(header.size()) : bytes;
}

// A message of `frames` frames of text ("FRAME n OF THE BENCH"), for a sign
// of width x lines, written by the PC's model.
inline void SaveTextMessage(const std::string& path, int frames, int width, int lines) {
    const TProgramData saved = ProgramData();
    ProgramData().SignWidth = width;
    ProgramData().SignLines = lines;
    ProgramData().RowHeight = 8;
    EMessageDocument& doc = MessageDocument();
    doc.Clear();
    for (int i = 0; i < frames; ++i) {
        auto frame = std::make_unique<EFrame>(width, lines);
        const std::string text = "FRAME " + std::to_string(i) + " OF THE BENCH";
        std::vector<uint8_t> code(text.begin(), text.end());
        code.insert(code.end(), {10, 10, 13});
        frame->message.SetTexts(code, {13});
        doc.frames.push_back(std::move(frame));
    }
    SaveMessageFile(path, TLinkSettings());
    doc.Clear();
    ProgramData() = saved;
}

// Records every message box as "caption|text" and answers every question
// with `answer`.
class TRecordedMessages {
public:
    TRecordedMessages() {
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages.push_back(caption + "|" + text);
        });
        SetQuestionHandler([this](const std::string& text, const std::string& caption, TReportButtons shown) {
            questions.push_back(caption + "|" + text);
            buttons.push_back(shown);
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
    // The buttons of each question.
    std::vector<TReportButtons> buttons;
    TReportAnswer answer = TReportAnswer::Yes;
};

}  // namespace send_test
