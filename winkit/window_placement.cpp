#include "winkit/window_placement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QVariant>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace winkit {

namespace {
// The icon, the close, minimise and maximise buttons, their gaps, the
// title's own margins and the frame's borders, with room to spare.
constexpr int kTitleBarButtons = 140;
// The property that holds a window's title strut (a QSpacerItem its layout
// owns).
constexpr char kTitleStrut[] = "winkitTitleStrut";

}  // namespace

int TitleBarWidth(const QWidget& window) { return TitleBarWidth(window.windowTitle()); }

int TitleBarWidth(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons;
}

bool HasTitleBar(const QWidget& window) {
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint) ||
        window.windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        return false;
    switch (window.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

void FitTitleBar(QWidget& window, bool onlySizedByLayout) {
    if (!HasTitleBar(window) || window.windowTitle().isEmpty()) return;
    int need = TitleBarWidth(window);
    // No wider than the screen's work area with the frame.
    if (const QScreen* screen = window.screen()) need = std::min(need, screen->availableGeometry().width() - kFrameAllowance);
    // A window placed before it shows (a dialog centred on its owner) keeps
    // its centre where it grows.
    const QRect before = window.geometry();
    struct TKeepCentre {
        QWidget& window;
        QRect before;
        ~TKeepCentre() {
            const int grown = window.width() - before.width();
            if (grown <= 0 || window.testAttribute(Qt::WA_Mapped) || window.isMaximized() || window.isFullScreen())
                return;
            int x = before.x() - grown / 2;
            if (const QScreen* screen = window.screen()) x = std::max(x, screen->availableGeometry().left());
            if (x >= before.x()) return;
            // Not a place of the user's: a dialog is still centred at its
            // next showing.
            const bool placed = window.testAttribute(Qt::WA_Moved);
            window.move(x, window.y());
            window.setAttribute(Qt::WA_Moved, placed);
        }
    } keepCentre{window, before};
    QLayout* layout = window.layout();
    const bool layoutSetsSize = layout != nullptr && (layout->sizeConstraint() == QLayout::SetFixedSize ||
                                                      qobject_cast<QMessageBox*>(&window) != nullptr);
    if (layoutSetsSize && (qobject_cast<QGridLayout*>(layout) != nullptr || qobject_cast<QBoxLayout*>(layout))) {
        // The layout sets the window's size from what its items need: one
        // more item, as wide as the title needs and as high as nothing.
        auto* strut = static_cast<QSpacerItem*>(window.property(kTitleStrut).value<void*>());
        const QMargins margins = layout->contentsMargins();
        int width = need - margins.left() - margins.right();
        if (qobject_cast<QHBoxLayout*>(layout) != nullptr) {
            // In a row the strut adds to the others' width.
            const int others = layout->sizeHint().width() - (strut != nullptr ? strut->sizeHint().width() : 0);
            width = std::max(0, need - others);
        }
        if (strut == nullptr) {
            strut = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            if (auto* grid = qobject_cast<QGridLayout*>(layout))
                grid->addItem(strut, grid->rowCount(), 0, 1, grid->columnCount());
            else
                static_cast<QBoxLayout*>(layout)->addSpacerItem(strut);
            window.setProperty(kTitleStrut, QVariant::fromValue<void*>(strut));
        } else if (strut->sizeHint().width() != width) {
            strut->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            layout->invalidate();
        }
        layout->activate();
        return;
    }
    if (onlySizedByLayout) return;
    if (window.maximumWidth() < need) {
        // A window of one width grows to its title's; a window that is only
        // bounded keeps its bound.
        if (window.minimumWidth() != window.maximumWidth()) return;
        window.setMaximumWidth(need);
    }
    // A smaller window grows to it, still sized by its own code where it
    // had not been given a size.
    if (window.minimumWidth() < need) window.setMinimumWidth(need);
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
