/*
 * Fits a hotkey button's caption to its width and picks the hover hint from that fit: TextRoom
 * takes the style's contents rectangle less a margin on each side, ShownText elides the caption
 * from the right to that width, paintEvent draws the standard button with that text, and event
 * shows HintText.
 */
#include "composer/app/hotkey_button.h"

#include <QHelpEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

namespace {
// Room kept free between the caption and the button's frame on each side.
constexpr int kCaptionMargin = 3;
}  // namespace

int THotkeyButton::TextRoom() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    return std::max(0, contents.width() - 2 * kCaptionMargin);
}

QString THotkeyButton::ShownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, TextRoom()); }

QString THotkeyButton::HintText() const {
    if (ShownText() == text() || toolTip() == text()) return toolTip();
    return toolTip().isEmpty() ? text() : text() + "\n" + toolTip();
}

void THotkeyButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = ShownText();
    painter.drawControl(QStyle::CE_PushButton, option);
}

bool THotkeyButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QString hint = HintText();
        // An empty hint hides any tooltip still up and ignores the event, yet returns true, so the
        // base class shows none of its own.
        if (hint.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, this);
        }
        return true;
    }
    return QPushButton::event(event);
}
