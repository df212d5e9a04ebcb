/*
 * Converts colours stored with red in the low byte, green in the next and blue in the third into
 * Qt colours for two pickers. One picker is a combo box holding one icon per palette entry,
 * labelled with its index. The other is a framed swatch whose background shows its colour; on a
 * left mouse release it runs the colour dialog and passes a chosen colour to its changed callback.
 */
#include "graphicmaker/textanim/colour_choice.h"

#include <QMouseEvent>
#include <QPixmap>

#include "graphicmaker/tools/tool_hooks.h"

namespace gm {

namespace {

QColor WindowsColour(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

void FillPaletteCombo(QComboBox& combo, const std::vector<TColor>& palette) {
    combo.clear();
    combo.setIconSize(QSize(28, 12));
    for (size_t i = 0; i < palette.size(); ++i) {
        QPixmap box(28, 12);
        box.fill(WindowsColour(palette[i]));
        combo.addItem(QIcon(box), QString::number(i));
    }
}

TColourSwatch::TColourSwatch(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setMinimumSize(40, 20);
    setCursor(Qt::PointingHandCursor);
    SetColour(0);
}

void TColourSwatch::SetColour(TColor colour) {
    // Keeps only the 24 colour bits, so Colour() and changed never carry a top byte.
    colour_ = colour & 0x00FFFFFFu;
    QPalette p = palette();
    p.setColor(QPalette::Window, WindowsColour(colour_));
    setPalette(p);
}

bool TColourSwatch::Choose() {
    TColor colour = colour_;
    if (!ToolChooseColour(this, colour)) return false;
    SetColour(colour);
    if (changed) changed(colour_);
    return true;
}

void TColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // A cancelled choice leaves the colour as it was.
    if (event->button() == Qt::LeftButton) static_cast<void>(Choose());
}

}  // namespace gm
