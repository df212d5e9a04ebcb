/*
 * Implements the colour panel button, the replaceable colour dialog and the conversions between
 * the program's Windows-order colours and Qt's colours. The panel keeps its value in colour_ and
 * shows it through a style sheet. A click reaches MouseUp through the button's clicked signal, and
 * a release of another mouse button reaches it through the release override. ChooseColour uses a
 * hook when one is set, and opens the desktop dialog otherwise.
 */
#include "composer/frames/colour_box.h"

#include <QColorDialog>
#include <QMouseEvent>

#include "model/bitmap.h"
#include "winkit/guarded_connect.h"
#include "model/program_data.h"

TColourBox::TColourBox(const char* name, QWidget* parent) : QToolButton(parent) {
    setObjectName(name);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(28, 20);
    SetColour(0);
    // A click, by the mouse or by the button's own click(), is the box's
    // MouseUp.
    winkit::Connect(this, &QToolButton::clicked, this, [this] { Q_EMIT MouseUp(); });
}

void TColourBox::SetColour(uint32_t colour) {
    colour_ = colour;
    const QColor c = WindowsColour(colour);
    // The text turns black on light colours (lightness above 128), so "TR" stays readable on any
    // background.
    const QColor ink = c.lightness() > 128 ? Qt::black : Qt::white;
    setStyleSheet(QString("QToolButton { background-color: %1; color: %2; border: 1px solid gray; }")
                      .arg(c.name(), ink.name()));
    setText(colour == kKeyColor ? "TR" : "");
}

void TColourBox::mouseReleaseEvent(QMouseEvent* event) {
    QToolButton::mouseReleaseEvent(event);
    // Left releases have already raised MouseUp through clicked. This adds the other buttons, and
    // only when they are released inside the box.
    if (event->button() != Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT MouseUp();
}

namespace {
TColourDialogHook& ColourHook() {
    // A function-local static that starts empty, which means the real dialog is used.
    static TColourDialogHook hook;
    return hook;
}
}  // namespace

void SetColourDialogHook(TColourDialogHook hook) { ColourHook() = std::move(hook); }

bool ChooseColour(QWidget* parent, uint32_t& colour) {
    // A set hook answers in place of the dialog, with the same meaning for true and false.
    if (ColourHook()) return ColourHook()(colour);
    const QColor chosen = QColorDialog::getColor(WindowsColour(colour), parent);
    if (!chosen.isValid()) return false;
    colour = FromQColor(chosen);
    return true;
}

// 0x0000FF becomes red and 0xFF0000 becomes blue.
QColor WindowsColour(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

uint32_t FromQColor(const QColor& c) {
    return static_cast<uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QImage BitmapImage(const TBitmap& bitmap) {
    // The image is at least 1 by 1, so an empty bitmap still gives an image. Key-colour pixels are
    // skipped and keep the black fill.
    QImage image(std::max(1, bitmap.Width()), std::max(1, bitmap.Height()), QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t c = bitmap.GetPixel(x, y);
            if (c != kKeyColor) image.setPixel(x, y, WindowsColour(c).rgb());
        }
    return image;
}
