#include "winkit/window_wait.h"

#include <QCloseEvent>
#include <QVariant>
#include <QWidget>

namespace winkit {

namespace {

constexpr char kWaitProperty[] = "winkitWindowWait";

const TWindowWait* WaitOf(const QWidget& window) {
    return static_cast<const TWindowWait*>(window.property(kWaitProperty).value<const void*>());
}

}  // namespace

TWindowWait::TWindowWait(QWidget& window, QString what, std::vector<QWidget*> keep,
                         std::function<void()> onCloseAsked)
    : window_(&window), what_(std::move(what)), onCloseAsked_(std::move(onCloseAsked)) {
    wasEnabled_ = window.isEnabled();
    outer_ = WaitOf(window);
    window.setProperty(kWaitProperty, QVariant::fromValue(static_cast<const void*>(this)));
    window.installEventFilter(this);
    // Disabling the window disables every widget and window it owns; the
    // windows that show the wait are made usable again.
    window.setEnabled(false);
    for (QWidget* shown : keep)
        if (shown && shown->isWindow()) shown->setEnabled(true);
}

TWindowWait::~TWindowWait() {
    if (!window_) return;
    window_->removeEventFilter(this);
    window_->setProperty(kWaitProperty, QVariant::fromValue(static_cast<const void*>(outer_)));
    window_->setEnabled(wasEnabled_);
}

const TWindowWait* TWindowWait::Running(const QWidget& window) { return WaitOf(window); }

bool TWindowWait::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close && WaitOf(*window_) == this) {
        event->ignore();
        closeAsked_ = true;
        if (onCloseAsked_) onCloseAsked_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace winkit
