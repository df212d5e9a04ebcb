#include "winkit/modal_watcher.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "winkit/guarded_connect.h"
#include "winkit/message_boxes.h"
#include "winkit/window_wait.h"
#include "winkit/work_dialog.h"

namespace winkit {

namespace {

const char* const kBoxProperty = "winkitBox";

// A window that stays on top of the program's others (not a menu, a tip
// or a splash).
bool StaysOnTop(const QWidget& w) {
    if (!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return false;
    const Qt::WindowType type = w.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

// A box shown without waiting (a message box, or a window marked as a box
// of the program): it tells or asks something, and shows in front as a
// modal window does.
bool IsBox(const QWidget& w) {
    return qobject_cast<const QMessageBox*>(&w) != nullptr || w.property(kBoxProperty).toBool();
}

// A window that shows running work (and is no modal window of its own).
bool ShowsWork(const QWidget& w) { return !w.isModal() && dynamic_cast<const TWorkDialog*>(&w) != nullptr; }

// Sets or drops a window's stay-on-top; a shown window stays shown, in its
// place (Qt hides a window whose flags change).
void SetStayOnTop(QWidget& window, bool onTop) {
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    const bool shown = window.isVisible();
    const QPoint at = window.pos();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (!shown) return;
    window.move(at);
    window.show();
}

// While it lives, the shown windows of the program that stay on top step
// aside: they stay shown, in their place, but no longer on top. They stay
// on top again when it ends, and the window that was active before is
// active again. A minimized window covers nothing, and showing it again
// would restore it: it is left alone; so is a modal window, whose own loop
// would end if it were hidden.
class TStepAside {
public:
    explicit TStepAside(const QWidget* except) : active_(QApplication::activeWindow()) { More(except); }
    ~TStepAside() {
        for (const QPointer<QWidget>& w : aside_)
            if (w) SetStayOnTop(*w, true);
        if (!aside_.empty() && active_ && active_->isVisible() && !active_->isMinimized()) active_->activateWindow();
    }
    TStepAside(const TStepAside&) = delete;
    TStepAside& operator=(const TStepAside&) = delete;

    // Those shown on top since (a work window a dialog opened).
    void More(const QWidget* except) {
        std::vector<QWidget*> now;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != except && w->isVisible() && !w->isMinimized() && !w->isModal() && StaysOnTop(*w)) now.push_back(w);
        for (QWidget* w : now) {
            aside_.emplace_back(w);
            SetStayOnTop(*w, false);
        }
    }

private:
    std::vector<QPointer<QWidget>> aside_;
    QPointer<QWidget> active_;
};

// Whether the window owns the other (its parent, or its parent's, ...),
// across windows.
bool Owns(const QWidget& owner, const QWidget& window) {
    for (const QWidget* w = window.parentWidget(); w; w = w->parentWidget())
        if (w == &owner) return true;
    return false;
}

class TModalWatcher : public QObject {
public:
    explicit TModalWatcher(QObject* parent) : QObject(parent) {}

    // The modal windows shown now, oldest first.
    std::vector<QPointer<QWidget>> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
        if (!watched->isWidgetType() || adjusting_.Held()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow()) return false;
        if (event->type() == QEvent::Show && (w->isModal() || IsBox(*w))) Shown(*w);
        else if (event->type() == QEvent::Hide) Hidden(*w);
        return false;
    }

private:
    void Forget() {
        shown.erase(std::remove_if(shown.begin(), shown.end(),
                                   [](const QPointer<QWidget>& w) { return !w || !w->isVisible(); }),
                    shown.end());
    }

    void Shown(QWidget& modal) {
        // Stepping windows aside hides and shows them again: the watcher
        // takes no notice of that.
        const TBusyScope adjusting(adjusting_);
        Forget();
        QWidget* topmost = TopmostWindowBut(&modal);
        shown.emplace_back(&modal);
        if (!modal.property("winkitModalWatched").toBool()) {
            modal.setProperty("winkitModalWatched", true);
            QObject::connect(&modal, &QObject::destroyed, this, [this] { Ended(); });
        }
        // A modal window that stays on top itself runs its own loop: hiding
        // it would end that loop. The window shown now is given to it
        // instead, and shows above it.
        if (!aside_) aside_ = std::make_unique<TStepAside>(&modal);
        else aside_->More(&modal);
        // A wait's question or error belongs to the wait: the window it
        // belongs to may wait (disabled), the modal window takes input.
        if (!modal.isEnabled()) modal.setEnabled(true);
        if (topmost && topmost != &modal && !Owns(modal, *topmost)) {
            if (!modal.windowHandle()) modal.winId();
            QWidget* over = topmost->window();
            if (modal.windowHandle() && over->windowHandle()) modal.windowHandle()->setTransientParent(over->windowHandle());
        }
        // In front once shown, with the keyboard.
        QPointer<QWidget> front(&modal);
        QMetaObject::invokeMethod(
            this,
            Guarded([front] {
                if (!front || !front->isVisible()) return;
                front->raise();
                front->activateWindow();
            }),
            Qt::QueuedConnection);
    }

    void Hidden(QWidget& window) {
        const auto at = std::find(shown.begin(), shown.end(), &window);
        if (at == shown.end()) return;
        shown.erase(at);
        Ended();
    }

    void Ended() {
        Forget();
        if (!shown.empty() || !aside_) return;
        const TBusyScope adjusting(adjusting_);
        aside_.reset();
    }

    std::unique_ptr<TStepAside> aside_;
    TBusyMark adjusting_;
};

QPointer<TModalWatcher>& Watcher() {
    static QPointer<TModalWatcher> watcher;
    return watcher;
}

}  // namespace

QWidget* TopmostWindowBut(const QWidget* except) {
    // The modal window shown last: it blocks every window but its own.
    QWidget* modal = nullptr;
    if (Watcher())
        for (auto it = Watcher()->shown.rbegin(); it != Watcher()->shown.rend() && !modal; ++it)
            if (*it && *it != except && (*it)->isVisible() && (*it)->isModal()) modal = *it;
    if (!modal && QApplication::activeModalWidget() != except) modal = QApplication::activeModalWidget();
    QWidget* active = QApplication::activeWindow();
    if (active == except) active = nullptr;
    // A window that stays on top in front of it (one it owns, as a preview
    // its dialog shows), the active one first; else a window that shows
    // running work in front of it (the box is about that work, and the
    // operator watches that window).
    const auto inFront = [&](bool (*kind)(const QWidget&)) -> QWidget* {
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == except || !w->isVisible() || w->isMinimized() || !kind(*w) ||
                (modal && w != modal && !Owns(*modal, *w)))
                continue;
            if (w == active) return w;
            found = w;
        }
        return found;
    };
    if (QWidget* onTop = inFront(StaysOnTop)) return onTop;
    if (QWidget* work = inFront(ShowsWork)) return work;
    if (modal) return modal;
    if (active) return active;
    return nullptr;
}

void MarkAsBox(QWidget& window) { window.setProperty(kBoxProperty, true); }

void InstallModalWatcher() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || Watcher()) return;
    Watcher() = new TModalWatcher(app);
    app->installEventFilter(Watcher());
}

}  // namespace winkit
