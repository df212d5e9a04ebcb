#pragma once
// A terminal's Ctrl+C (SIGINT) or a kill (SIGTERM) asks a program to close
// as its window's close button does, through its own questions, instead of
// ending it on the spot with its work.
#include <QObject>
#include <functional>

class QSocketNotifier;
class QWidget;

namespace winkit {

// While one lives, SIGINT and SIGTERM call onSignal on the thread of the
// event loop, once a signal (a second Ctrl+C asks again). One at a time;
// its end puts the default handling of both signals back.
class TCloseSignals : public QObject {
public:
    explicit TCloseSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TCloseSignals() override;
    TCloseSignals(const TCloseSignals&) = delete;
    TCloseSignals& operator=(const TCloseSignals&) = delete;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

// Closes the window as its close button does, unless a dialog, a question
// or a menu waits for the operator: then nothing happens and the result is
// false, so that the caller asks again once it has ended.
[[nodiscard]] bool CloseWhenFree(QWidget& window);

}  // namespace winkit
