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

TWindowWait::TEndedHook& EndedHook() {
    static TWindowWait::TEndedHook hook;
    return hook;
}

std::vector<std::function<void()>>& WorksAfter() {
    static std::vector<std::function<void()>> works;
    return works;
}

// A window held by one wait or more: how many, and whether it was
// disabled on its own (not only through its owner) before the first.
struct THeldWindow {
    QPointer<QWidget> window;
    int waits = 0;
    bool disabledBefore = false;
};

std::vector<THeldWindow>& HeldWindows() {
    static std::vector<THeldWindow> held;
    return held;
}

// The entry of the window; windows gone are dropped on the way.
THeldWindow* HeldEntry(const QWidget& window) {
    std::vector<THeldWindow>& held = HeldWindows();
    held.erase(std::remove_if(held.begin(), held.end(), [](const THeldWindow& h) { return h.window.isNull(); }),
               held.end());
    for (THeldWindow& h : held)
        if (h.window == &window) return &h;
    return nullptr;
}

}  // namespace

TWindowWait::TWindowWait(QWidget& window, QString what, std::vector<QWidget*> keep,
                         std::function<void()> onCloseAsked)
    : window_(&window), what_(std::move(what)), onCloseAsked_(std::move(onCloseAsked)) {
    THeldWindow* held = HeldEntry(window);
    if (!held) {
        // Qt marks a widget disabled on its own (setEnabled(false)) apart
        // from one greyed through its owner: only the first is kept.
        HeldWindows().push_back({QPointer<QWidget>(&window), 0, window.testAttribute(Qt::WA_ForceDisabled)});
        held = &HeldWindows().back();
    }
    ++held->waits;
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
    if (window_) {
        window_->removeEventFilter(this);
        THeldWindow* held = HeldEntry(*window_);
        if (held && --held->waits <= 0) {
            const bool disabledBefore = held->disabledBefore;
            HeldWindows().erase(HeldWindows().begin() + (held - HeldWindows().data()));
            window_->setEnabled(!disabledBefore);
        }
    }
    if (EndedHook()) EndedHook()(window_.data());
    if (!AnyRunning() && WorksAfterWaits() > 0 && QCoreApplication::instance()) {
        // Once the code after the wait has run: a new wait may come first,
        // and the works then wait for it too.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            Guarded([] {
                std::vector<std::function<void()>> works;
                works.swap(WorksAfter());
                for (std::function<void()>& work : works) RunAfterWaits(std::move(work));
            }),
            Qt::QueuedConnection);
    }
}

void RunAfterWaits(std::function<void()> work) {
    if (!work) return;
    if (!TWindowWait::AnyRunning()) {
        work();
        return;
    }
    WorksAfter().push_back(std::move(work));
}

int WorksAfterWaits() { return static_cast<int>(WorksAfter().size()); }

bool TWindowWait::AnyRunning() { return !Waits().empty(); }

void TWindowWait::SetEndedHook(TEndedHook hook) { EndedHook() = std::move(hook); }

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
