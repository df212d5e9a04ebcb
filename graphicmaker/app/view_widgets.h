#pragma once
// The two pictures of the main window: the zoomed view of the frame being
// edited (with its pixel grid) and the frame strip (one cell per frame).
#include <QImage>
#include <QWidget>
#include <functional>

namespace gm {
class ZolImageList;
}

// The zoomed view ("DrawImage"): shows a rendered picture and reports the
// mouse in widget pixels. MouseLost tells that a press on the view will get
// no release of its own: a move comes with no button held (the release went
// elsewhere), the view lost the keyboard focus, or a modal window blocked
// the view's window.
class TDrawImage : public QWidget {
    Q_OBJECT
public:
    explicit TDrawImage(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

Q_SIGNALS:
    void MouseDown(Qt::MouseButton button, QPoint at);
    void MouseMove(QPoint at);
    void MouseUp(Qt::MouseButton button, QPoint at, QPoint global);
    void Left();
    void MouseLost();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage picture_;
};

// The frame strip ("ImageGrid"): one row, one column per frame, each cell
// the frame's picture stretched into it (or, at a fixed scale, drawn from
// the cell's top left), the selected one framed in blue (a band 6 pixels
// wide along the cell's edges). The frame either covers the picture or, in
// exclusive-or mode, flips its blue bits so that the picture under it stays
// readable in small cells.

class TFrameStrip : public QWidget {
    Q_OBJECT
public:
    explicit TFrameStrip(QWidget* parent = nullptr);
    void SetFrames(const gm::ZolImageList* frames) { frames_ = frames; }
    void SetCellSize(int width, int height);
    void SetColumnCount(int count);
    void SetSelected(int column);
    int Selected() const { return selected_; }
    int ColumnCount() const { return columns_; }
    QSize CellSize() const { return cell_; }
    // Where the picture of a column is drawn; empty outside the frames.
    QRect PictureRect(int column) const;
    // The column under a point of the strip, or -1.
    int ColumnAt(QPoint at) const;
    // The hint shown over a column: "%d: %dX%d" (number from 1, height,
    // width); "" outside the frames.
    QString HintAt(QPoint at) const;
    // Whether the mouse over a column shows HintAt as a tool tip (on by
    // default).
    void SetShowHint(bool show);
    bool ShowHint() const { return showHint_; }
    // Whether the selected cell's frame is drawn in exclusive-or mode over
    // the picture (off by default: the frame covers it).
    void SetXorFrame(bool xorFrame);
    bool XorFrame() const { return xorFrame_; }
    // 0 (the default): each picture is stretched into its whole cell. n > 0:
    // each picture is drawn n times its size from the cell's top left, on
    // opaque black (the font editor's glyphs, as a font file holds them
    // in cells of the largest glyph's size).
    void SetPictureScale(int scale);
    int PictureScale() const { return scale_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void CellClicked(int column);
    void CellRightClicked(int column, QPoint global);
    void DeletePressed();
    void Hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const gm::ZolImageList* frames_ = nullptr;
    QSize cell_{64, 64};
    int columns_ = 0;
    int selected_ = 0;
    bool showHint_ = true;
    bool xorFrame_ = false;
    int scale_ = 0;
};

// The picture a frame-sized view shows at zoom z: every picture pixel as a
// block of z - 1 pixels with a grey grid line on its left and top. Pixels
// the source does not hold (beyond its width or height) show grey.
QImage RenderZoomedView(const QImage& source, int width, int height, int zoom);

// A frame's picture as the views show it: every pixel opaque, whatever
// alpha the commands left in it (a swap of colours writes alpha 0).
QImage ShownFrame(const QImage& picture);
