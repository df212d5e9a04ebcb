#include "composer/settings/dialog_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "winkit/window_placement.h"

void PlaceOverMainWindow(QWidget& dialog) {
    dialog.adjustSize();
    const QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    if (owner != nullptr && !owner->isVisible()) owner = nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QPoint centre = owner != nullptr ? owner->frameGeometry().center() : area.center();
    // A window's place is that of its frame; the frame is not known before
    // the first showing, so it is allowed for.
    const QSize size = dialog.size();
    const int right = area.right() + 1 - size.width() - winkit::kFrameAllowance / 2;
    const int bottom = area.bottom() + 1 - size.height() - winkit::kFrameAllowance * 3 / 2;
    dialog.move(std::clamp(centre.x() - size.width() / 2, area.left(), std::max(area.left(), right)),
                std::clamp(centre.y() - size.height() / 2, area.top(), std::max(area.top(), bottom)));
}
