/*
 * Builds the European picker: a tool window holding a grid widget that paints one sign-font
 * picture per character and turns a mouse release into an insertion into the current frame.
 * BuildPictures fills pictures_ in row-major order and sets cellHeight_. The grid's size, CellRect
 * and the click hit test all depend on cellHeight_. BuildPictures runs at construction and again
 * on every show. A click reaches StringGrid1Click, which builds the cell with MakeEuropeanCell and
 * inserts it inside the host's Change; closing emits Closed.
 */
#include "composer/text/european_input_form.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "composer/frames/colour_box.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/composer_host.h"
#include "composer/text/text_attributes.h"
#include "composer/settings/undo_manager.h"
#include "model/frame.h"
#include "model/sign_font.h"

class TEuropeanGrid : public QWidget {
public:
    explicit TEuropeanGrid(TEuropeanInputForm& form) : QWidget(&form), form_(form) {
        setObjectName("StringGrid1");
        // Each column is kColumnWidth plus a 1-pixel gridline, with one more line at the far edge:
        // 6 * 21 + 1 = 127 pixels wide, and with cellHeight_ 20 the height is 8 * 21 + 1 = 169.
        setFixedSize(kEuropeanColumns * (TEuropeanInputForm::kColumnWidth + 1) + 1,
                     kEuropeanRows * (form.cellHeight_ + 1) + 1);
    }
    // Called after BuildPictures has changed cellHeight_, so that the widget's fixed size follows
    // the new height.
    void UpdateSize() {
        setFixedSize(kEuropeanColumns * (TEuropeanInputForm::kColumnWidth + 1) + 1,
                     kEuropeanRows * (form_.cellHeight_ + 1) + 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::gray);
        for (int row = 0; row < kEuropeanRows; ++row)
            for (int column = 0; column < kEuropeanColumns; ++column) {
                // Row-major index, the order in which BuildPictures pushes the pictures; cells
                // beyond a short pictures_ (no sign font) are painted white.
                const size_t i = static_cast<size_t>(column + row * kEuropeanColumns);
                const QRect r = form_.CellRect(column, row);
                if (i < form_.pictures_.size()) painter.drawImage(r, form_.pictures_[i]);
                else painter.fillRect(r, Qt::white);
            }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        // The inverse of CellRect: x 45 gives column 45 / 21 = 2. A gridline pixel falls into the
        // cell to its right or below it.
        const int column = p.x() / (TEuropeanInputForm::kColumnWidth + 1);
        const int row = p.y() / (form_.cellHeight_ + 1);
        // The closing gridline at the far edge computes to column 6 or row 8, so it is ignored
        // here.
        if (column >= 0 && column < kEuropeanColumns && row >= 0 && row < kEuropeanRows)
            form_.StringGrid1Click(column, row);
    }

private:
    TEuropeanInputForm& form_;
};

// A tool window of the main window: above it, but not above the program's
// dialogs nor other programs' windows.
TEuropeanInputForm::TEuropeanInputForm(TComposerHost& main, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint), main_(main) {
    setObjectName("EuropeanInputForm");
    FitOnScreenWhenShown(*this);
    grid_ = new TEuropeanGrid(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grid_);
    setWindowTitle(tr("European"));
    BuildPictures();
}

void TEuropeanInputForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setWindowTitle(tr("European"));
    QWidget::changeEvent(event);
}

void TEuropeanInputForm::BuildPictures() {
    pictures_.clear();
    EFont* font = SignFont();
    // Without a sign font, pictures_ stays empty and cellHeight_ keeps its last value.
    if (font == nullptr) return;
    ETextCell cell;
    cell.code = 65;
    cell.font = 1;
    cell.color = 200;
    cell.charColors = MakeColorPair(0, 51200);
    font->SetCell(cell);
    const int height = font->CellHeight();
    // At least 8 pixels, so a font reporting a smaller or zero height still gives clickable rows.
    cellHeight_ = std::max(8, height);
    for (int row = 0; row < kEuropeanRows; ++row)
        for (int column = 0; column < kEuropeanColumns; ++column) {
            // Only the code changes from cell to cell, so every picture uses the sample's font and
            // colours; row 2, column 3 gives code 128 + 2 * 6 + 3 = 143.
            cell.code = static_cast<uint8_t>(EuropeanCharAt(row, column));
            font->SetCell(cell);
            const TBitmap* picture = font->DrawCell();
            // A failed drawing is kept as an empty QImage, so each index still matches its grid
            // cell.
            pictures_.push_back(picture ? BitmapImage(*picture) : QImage());
        }
    // grid_ is always the TEuropeanGrid created in the constructor before the first call, which is
    // what makes this cast hold.
    static_cast<TEuropeanGrid*>(grid_)->UpdateSize();
    grid_->update();
}

QRect TEuropeanInputForm::CellRect(int column, int row) const {
    // The 1-pixel offsets skip the gridline before each cell: column 1, row 0 starts at (22, 1)
    // and is kColumnWidth x cellHeight_.
    return QRect(1 + column * (kColumnWidth + 1), 1 + row * (cellHeight_ + 1), kColumnWidth, cellHeight_);
}

void TEuropeanInputForm::StringGrid1Click(int column, int row) {
    EFrame* frame = EditorState().CurrentFrame();
    if (frame == nullptr) return;
    // Call, animation and graphic frames take no typed characters, so a click on the grid does
    // nothing for them.
    if (frame->type == kFrameCall || frame->type == kFrameAnimation || frame->type == kFrameGraphic) return;
    if (!main_.Editor().TakesText()) return;
    // The arguments are swapped here because EuropeanCharAt takes (row, column).
    const ETextCell cell = MakeEuropeanCell(static_cast<uint8_t>(EuropeanCharAt(row, column)));
    // A refused cell was told, and its change then holds nothing.
    if (main_.Change([&] { static_cast<void>(main_.Editor().InsertCell(cell)); })) main_.RepaintAllFrames();
}

void TEuropeanInputForm::showEvent(QShowEvent* event) {
    // Rebuilt on every show, so the pictures follow a sign font that was changed while the window
    // was hidden.
    BuildPictures();
    QWidget::showEvent(event);
}

void TEuropeanInputForm::closeEvent(QCloseEvent* event) {
    // The tool panel listens to Closed to uncheck its EU button, which keeps the button and the
    // window in step.
    QWidget::closeEvent(event);
    Q_EMIT Closed();
}
