#pragma once
// "Select Colors": a borderless pop-up grid of 256 colour cells for the
// signs with 256 levels of one colour (249 yellow, 252 red).
#include <QWidget>
#include <array>
#include <cstdint>

class TColor256SelectForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 32;
    static constexpr int kCellSize = 8;

    // owner: the window that waits while the grid is open.
    explicit TColor256SelectForm(QWidget& owner);

    // Shows the grid at (left, top) in screen coordinates with the cell of
    // the colour current and waits until it closes: 0 with the chosen
    // colour written back, -1 when it closed without a choice.
    [[nodiscard]] int32_t PickColor(int left, int top, uint32_t& colour);
    // Fills the cell tables for the sign's colour mode.
    void FillTables();

    // Cell geometry and state, for the grid's drawing and for tests.
    int CurrentCell() const { return current_; }
    QRect CellRect(int cell) const;
    // The cell under a point of the grid, -1 when none.
    int CellAt(const QPoint& point) const;
    // "Transparent color", "Y%02d" or "R%02d".
    QString CellHint(int cell) const;
    int32_t Choice() const { return choice_; }
    uint32_t CellColor(int index) const { return cellColor_[static_cast<size_t>(index)]; }
    QWidget* ColorGrid() const { return grid_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    friend class TColorGridView;
    void Choose(int cell);
    void MoveCurrent(int dx, int dy);

    QWidget* grid_;
    int current_ = 0;
    int32_t choice_ = -1;
    std::array<int32_t, 256> cellIndex_{};
    std::array<uint32_t, 256> cellColor_{};
};
