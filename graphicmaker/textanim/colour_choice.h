#pragma once
// The colour pickers of the text animation window: in a palette colour
// mode a list of the palette's entries, each shown as a box of its colour
// with its index as text; in true colour a swatch that opens the colour
// dialog when clicked.
#include <QComboBox>
#include <QFrame>
#include <functional>
#include <vector>

#include "model/bitmap.h"

namespace gm {

// Fills a list with one item per palette entry.
void FillPaletteCombo(QComboBox& combo, const std::vector<TColor>& palette);

class TColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit TColourSwatch(QWidget* parent = nullptr);

    TColor Colour() const { return colour_; }
    void SetColour(TColor colour);

    // Runs the colour dialog (ToolChooseColour); called on mouse up.
    // Returns whether a colour was chosen.
    [[nodiscard]] bool Choose();
    // Called after the colour changed through the dialog.
    std::function<void(TColor)> changed;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor colour_ = 0;
};

}  // namespace gm
