#pragma once
// TGraphicFrameEditor: the editor that covers a graphic frame's drawing
// area. It shows the frame's graphic items at the sign's pixel scale; the
// mouse selects, moves and resizes them, and a pop-up menu removes, resizes
// and reorders the selected one.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

#include "model/bitmap.h"

class EFrameControl;
class EGraphicFrameItem;
class EGraphicFrameItemList;
class QMenu;
class QAction;

class TGraphicFrameEditor : public QWidget {
    Q_OBJECT
public:
    enum TCursorKind { ckDefault, ckMove, ckResize };
    static constexpr int kMinimumSize = 4;

    // Sizes the picture to the sign; the owner is the frame control.
    explicit TGraphicFrameEditor(EFrameControl& owner);
    // A drag still held ends its step.
    ~TGraphicFrameEditor() override;

    void SetItemList(EGraphicFrameItemList* list);
    EGraphicFrameItemList* ItemList() const { return items_; }
    // Draws the items, hands the picture to the frame and marks the
    // selection when it is shown.
    void Redraw();
    // Appends the item, selects it, redraws; the item's index.
    int AddItem(std::unique_ptr<EGraphicFrameItem> item);
    void RemoveSelected();
    // Runs a change of the items as one step of the message (none when
    // nothing changed), then redraws.
    void Edit(const std::function<void()>& change);
    // The front-most item holding the sign pixel, or null.
    EGraphicFrameItem* ItemAt(int x, int y) const;

    EGraphicFrameItem* Selected() const { return selected_; }
    void Select(EGraphicFrameItem* item);
    void SetShowSelection(bool show);
    bool ShowSelection() const { return showSelection_; }
    // The resize handle in sign pixels; empty without a selection.
    QRect Handle() const { return handle_; }
    TCursorKind CursorKind() const { return cursorKind_; }
    // The picture as the editor shows it, at sign size (items and marks).
    const QImage& Image() const { return image_; }

    // Pop-up commands on the selected item.
    void FullFrameClick();
    void HalfFrameClick();
    void OriginalFrameClick();
    void BringToFrontClick();
    void SendToBackClick();
    QMenu* PopupMenu() const { return popupMenu_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void Press(QMouseEvent* event);
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    QPoint SignPoint(const QPointF& p) const;
    void SetCursorKind(TCursorKind kind);
    // Ends the drag and its step.
    void EndDrag();
    void SaveGeometry(EGraphicFrameItem& item);

    EFrameControl& owner_;
    EGraphicFrameItemList* items_ = nullptr;
    EGraphicFrameItem* selected_ = nullptr;
    bool dragging_ = false;
    bool dragChange_ = false;
    QPoint lastPoint_;
    QRect handle_;
    bool showSelection_ = true;
    TCursorKind cursorKind_ = ckDefault;
    TBitmap32 bitmap_;
    QImage image_;
    QMenu* popupMenu_;
    QMenu* resizeMenu_;
    QAction* remove_;
    QAction* fullFrame_;
    QAction* halfFrame_;
    QAction* originalFrame_;
    QAction* bringToFront_;
    QAction* sendToBack_;
};
