#pragma once
// "European": the small tool window with the 48 accented letters and signs
// of the sign fonts (codes 128 to 175) in a grid of 6 columns and 8 rows,
// drawn as the sign font draws them. A click inserts the character at the
// caret of the current frame with the current text attributes.
#include <QImage>
#include <QWidget>
#include <vector>

class TComposerHost;

class TEuropeanInputForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 20;

    TEuropeanInputForm(TComposerHost& main, QWidget* parent);

    // Draws the pictures again (after the sign font was made again).
    void BuildPictures();
    const std::vector<QImage>& Pictures() const { return pictures_; }
    QWidget* StringGrid1() const { return grid_; }
    // The cell rectangle of the grid.
    QRect CellRect(int column, int row) const;
    // Inserts the character of the cell.
    void StringGrid1Click(int column, int row);

Q_SIGNALS:
    // The window was closed with its close box.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TEuropeanGrid;
    TComposerHost& main_;
    QWidget* grid_;
    std::vector<QImage> pictures_;
    int cellHeight_ = 20;
};
