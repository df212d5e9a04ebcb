#include "winkit/window_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "winkit/guarded_connect.h"

namespace winkit {

namespace {

// The waits that run now, innermost last.
std::vector<const TWindowWait*>& Waits() {
    static std::vector<const TWindowWait*> waits;
    return waits;
}

TWindowWait::TStartedHook& StartedHook() {
    static TWindowWait::TStartedHook hook;
    return hook;
}

}  // namespace

TWindowWait::TWindowWait(QWidget& window, QString what, std::vector<QWidget*> keep,
                         std::function<void()> onCloseAsked)
    : window_(&window), what_(std::move(what)), onCloseAsked_(std::move(onCloseAsked)) {
    wasEnabled_ = window.isEnabled();
    Waits().push_back(this);
    window.installEventFilter(this);
    // Disabling the window disables every widget and window it owns; the
    // windows that show the wait are made usable again.
    window.setEnabled(false);
    for (QWidget* shown : keep)
        if (shown && shown->isWindow()) shown->setEnabled(true);
    if (StartedHook()) StartedHook()(*this);
}

TWindowWait::~TWindowWait() {
    std::vector<const TWindowWait*>& waits = Waits();
    waits.erase(std::remove(waits.begin(), waits.end(), this), waits.end());
    if (!window_) return;
    window_->removeEventFilter(this);
    window_->setEnabled(wasEnabled_);
}

const TWindowWait* TWindowWait::Running(const QWidget& window) {
    const std::vector<const TWindowWait*>& waits = Waits();
    for (auto it = waits.rbegin(); it != waits.rend(); ++it)
        if ((*it)->window_ == &window) return *it;
    return nullptr;
}

void TWindowWait::SetStartedHook(TStartedHook hook) { StartedHook() = std::move(hook); }

bool TWindowWait::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close && Running(*window_) == this) {
        event->ignore();
        closeAsked_ = true;
        if (onCloseAsked_) onCloseAsked_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// Whether a main window of the program shows: the windows that take the
// program's commands.
bool MainWindowShows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return true;
    return false;
}

}  // namespace

bool PumpTakesUserInput() {
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    return !widgets || !Waits().empty() || !MainWindowShows();
}

void PumpWaitEvents() {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(PumpTakesUserInput() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void CloseLater(QWidget& window) {
    QMetaObject::invokeMethod(&window, Guarded([closing = QPointer<QWidget>(&window)] {
                                  if (closing) closing->close();
                              }),
                              Qt::QueuedConnection);
}

}  // namespace winkit
