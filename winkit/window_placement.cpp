#include "winkit/window_placement.h"

#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace winkit {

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
