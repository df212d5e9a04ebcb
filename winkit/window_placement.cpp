#include "winkit/window_placement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace winkit {

namespace {
// Icon, close, minimise and maximise buttons and the gaps between them.
constexpr int kTitleBarButtons = 100;
}  // namespace

int TitleBarWidth(const QWidget& window) {
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kTitleBarButtons;
}

void PlaceOnScreen(QWidget& window, QSize size) {
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size() - QSize(kFrameAllowance, 2 * kFrameAllowance));
        window.resize(size);
        window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        window.resize(size);
    }
}

}  // namespace winkit
