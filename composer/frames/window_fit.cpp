/*
 * Keeps the editing tools' windows wide enough for their title and inside their screen's work
 * area. OpenInsideScreen first widens a narrow window to its title bar's width. A window that was
 * never placed goes to the placement helper; a placed one is shifted so that its frame lies within
 * the area. FitOnScreenWhenShown attaches a filter object, owned by the window, that runs this on
 * every Show event.
 */
#include "composer/frames/window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "model/program_data.h"
#include "winkit/window_placement.h"

namespace {
// A frame's borders and title bar where the window system does not say.
constexpr int kFrameSide = 4;
// Used with kFrameSide when the window is hidden or its frame geometry equals its inner geometry.
constexpr int kTitleBarHeight = 30;
}  // namespace

int TitleBarWidth(const QWidget& window) { return winkit::TitleBarWidth(window); }

void OpenInsideScreen(QWidget& window) {
    // A window put aside while the preview program plays stays aside.
    if (ProgramData().PreviewMode) return;
    const int titleWidth = TitleBarWidth(window);
    // Widened only if its maximum width allows; the raised minimum keeps layouts from shrinking it
    // back.
    if (window.width() < titleWidth && window.maximumWidth() >= titleWidth) {
        window.setMinimumWidth(std::max(window.minimumWidth(), titleWidth));
        window.resize(titleWidth, window.height());
    }
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    if (!window.testAttribute(Qt::WA_Moved)) {
        winkit::PlaceOnScreen(window, window.size());
        return;
    }
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    int left = inner.left() - frame.left(), top = inner.top() - frame.top();
    int right = frame.right() - inner.right(), bottom = frame.bottom() - inner.bottom();
    if (!window.isVisible() || frame == inner) {
        left = right = bottom = kFrameSide;
        top = kTitleBarHeight;
    }
    // The max keeps the bounds in order when the window is larger than the area. For an area 0 to
    // 1919 with 4-pixel sides and width 2000, the bounds are 4 and max(4, 1919 - 4 - 2000) = 4, so
    // the left edge stays visible.
    const int x = std::clamp(inner.left(), area.left() + left, std::max(area.left() + left, area.right() - right - inner.width()));
    const int y = std::clamp(inner.top(), area.top() + top, std::max(area.top() + top, area.bottom() - bottom - inner.height()));
    if (x != inner.left() || y != inner.top()) window.setGeometry(x, y, inner.width(), inner.height());
}

namespace {

class TFitOnShow : public QObject {
public:
    // Parented to the window, so it is deleted with it.
    explicit TFitOnShow(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && window_.isWindow()) OpenInsideScreen(window_);
        // Returning false lets the Show event go on as usual.
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

// Each call installs one more filter.
void FitOnScreenWhenShown(QWidget& window) { new TFitOnShow(window); }
