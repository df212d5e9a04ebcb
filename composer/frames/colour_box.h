#pragma once
// The colour boxes of the text tools and the background-frame window: a
// small panel that shows a Windows colour (red in the low byte) and reads
// "TR" for the transparent key colour. Also the composer's door to the
// desktop's colour dialog, which tests replace, and the picture of sign
// pixels as a Qt image.
#include <QImage>
#include <QToolButton>
#include <cstdint>
#include <functional>

class TBitmap;

class TColourBox : public QToolButton {
    Q_OBJECT
public:
    TColourBox(const char* name, QWidget* parent);
    uint32_t Colour() const { return colour_; }
    // Shows the colour; the text becomes "TR" for the key colour.
    void SetColour(uint32_t colour);

Q_SIGNALS:
    // The mouse button went up over the box.
    void MouseUp();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    uint32_t colour_ = 0;
};

// Asks for a colour with the desktop's colour dialog, starting at colour;
// false for Cancel.
using TColourDialogHook = std::function<bool(uint32_t& colour)>;
void SetColourDialogHook(TColourDialogHook hook);
[[nodiscard]] bool ChooseColour(QWidget* parent, uint32_t& colour);

QColor WindowsColour(uint32_t colour);
uint32_t FromQColor(const QColor& colour);
// The picture in Qt's form; pixels of the key colour show black.
QImage BitmapImage(const TBitmap& bitmap);
