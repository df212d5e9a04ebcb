/*
 * Moves a window back into the available area of its screen, measured by its frame so that the
 * title bar stays reachable.
 */
#include "graphicmaker/tools/work_area.h"

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace gm {

void KeepWithinWorkArea(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    if (area.contains(frame)) return;
    // Clamped to the right edge first, then the left edge wins. QRect's right() is inclusive,
    // hence the +1.
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    window.move(frame.topLeft());
}

}  // namespace gm
