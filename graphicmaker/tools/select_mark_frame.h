#pragma once
// The stamp strip: the stamps of the stamp tool in one row of 64-pixel
// cells between two scroll buttons; a click chooses the stamp.
#include <QFrame>

class QMouseEvent;
class QPainter;
class QToolButton;
class TToolPaintBox;

namespace gm {
class MarkTool;
}

class TSelectMarkFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr int kCellSize = 64;

    explicit TSelectMarkFrame(QWidget* parent = nullptr);

    // Binds the strip to the tool: one column per stamp.
    void SetMarkTool(gm::MarkTool* tool);
    // A click on a column chooses its stamp.
    void MarkGridClick(int column);
    // One column to the left or right, while there are columns that way.
    void LeftBtnClick();
    void RightBtnClick();

    int ColumnCount() const;
    int LeftColumn() const { return leftColumn_; }
    // Whole columns the strip shows at once.
    int VisibleColumns() const;
    TToolPaintBox* MarkGrid() const { return grid_; }
    QToolButton* LeftBtn() const { return leftBtn_; }
    QToolButton* RightBtn() const { return rightBtn_; }

Q_SIGNALS:
    void StampChosen();

private:
    void MarkGridDrawCell(QPainter& painter);

    gm::MarkTool* tool_ = nullptr;
    TToolPaintBox* grid_ = nullptr;
    QToolButton* leftBtn_ = nullptr;
    QToolButton* rightBtn_ = nullptr;
    int leftColumn_ = 0;
};
