#pragma once
// A Qt application for the form tests and a recorder of the dialogs'
// messages.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "transfer/send_files.h"

namespace forms_test {

inline void EnsureApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "schedlink_forms_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Records every message box instead of showing it.
class TRecordingDialogUi : public TNullSendFilesUi {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        messages.push_back(caption + "|" + text);
    }
    std::vector<std::string> messages;
};

// Runs the action on every pass of the event loop until it returns true
// (then stops): used to work a modal window from the test.
inline void WhenShown(const std::function<bool()>& action) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (action()) timer->deleteLater(), timer->stop();
    });
    timer->start();
}

}  // namespace forms_test
