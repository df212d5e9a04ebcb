/*
 * Edits a graphic frame's items with the mouse and a pop-up menu, and shows them on a sign-sized
 * picture scaled by the host's pixel scale. Redraw is the central step. It renders the items into
 * bitmap_, copies that into image_, asks the owning frame control to repaint and sets
 * FramePicturesChanged, and only after that paints the selection outline and the resize handle
 * onto image_. Menu commands pass their changes through Edit, which wraps them in the host's
 * Change so that each one is a single step. A mouse drag instead brackets its moves between
 * BeginChange at the press and EndChange at the release. Focus events on the owner, caught by the
 * event filter, switch the selection marks on and off.
 */
#include "composer/frames/graphic_frame_editor.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "composer/frames/frame_control.h"
#include "composer/settings/editor_state.h"
#include "composer/settings/undo_manager.h"
#include "composer/frames/frame_select_form.h"
#include "winkit/guarded_application.h"
#include "winkit/guarded_connect.h"
#include "model/graphic_items.h"
#include "model/program_data.h"

namespace {
// Windows colours of the selection marks: blue outlines, a yellow handle.
constexpr TColor kMarkColour = 0xFF0000;
constexpr TColor kHandleColour = 0x00FFFF;

// Unpacks the 0x00BBGGRR layout, with red in the low byte and blue in the third; for example,
// 0x00FFFF gives qRgb(255, 255, 0).
QRgb Rgb(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

TGraphicFrameEditor::TGraphicFrameEditor(EFrameControl& owner) : QWidget(&owner), owner_(owner) {
    setObjectName("GraphicFrameEditor");
    setMouseTracking(true);
    const TProgramData& data = ProgramData();
    // The picture starts at the sign's size; Redraw sizes it again whenever the sign's size has
    // changed since.
    bitmap_.SetSize(data.SignWidth, data.SignHeight());
    // Watching the owner's focus events lets the editor show the selection marks only while the
    // frame control has focus.
    owner_.installEventFilter(this);
    popupMenu_ = new QMenu(this);
    // The menu's commands are guarded as every command: an error is shown.
    auto add = [this](QMenu* menu, void (TGraphicFrameEditor::*command)()) {
        // Each action starts with empty text; RetranslateUi sets all of the texts.
        QAction* action = menu->addAction(QString());
        winkit::Connect(action, &QAction::triggered, this, command);
        return action;
    };
    remove_ = add(popupMenu_, &TGraphicFrameEditor::RemoveSelected);
    resizeMenu_ = popupMenu_->addMenu(QString());
    fullFrame_ = add(resizeMenu_, &TGraphicFrameEditor::FullFrameClick);
    halfFrame_ = add(resizeMenu_, &TGraphicFrameEditor::HalfFrameClick);
    originalFrame_ = add(resizeMenu_, &TGraphicFrameEditor::OriginalFrameClick);
    bringToFront_ = add(popupMenu_, &TGraphicFrameEditor::BringToFrontClick);
    sendToBack_ = add(popupMenu_, &TGraphicFrameEditor::SendToBackClick);
    RetranslateUi();
}

void TGraphicFrameEditor::RetranslateUi() {
    remove_->setText(tr("&Remove"));
    resizeMenu_->setTitle(tr("Re&size"));
    fullFrame_->setText(tr("&Full frame"));
    halfFrame_->setText(tr("&Half frame"));
    originalFrame_->setText(tr("Original frame"));
    bringToFront_->setText(tr("Bring to &front"));
    sendToBack_->setText(tr("Send to &back"));
}

void TGraphicFrameEditor::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(event);
}

void TGraphicFrameEditor::SetItemList(EGraphicFrameItemList* list) {
    items_ = list;
    // The old selection may point into the previous list, so it is dropped together with the
    // handle before redrawing.
    selected_ = nullptr;
    handle_ = QRect();
    Redraw();
}

void TGraphicFrameEditor::Redraw() {
    const TProgramData& data = ProgramData();
    if (bitmap_.Width() != data.SignWidth || bitmap_.Height() != data.SignHeight())
        bitmap_.SetSize(data.SignWidth, data.SignHeight());
    if (items_ != nullptr)
        DrawGraphicItems(bitmap_, *items_);
    else
        bitmap_.Clear(0xFF000000u);
    // The image is at least 1x1, so an empty sign still yields a valid image. The alpha byte is
    // forced opaque because Format_RGB32 expects 0xFF in the top byte.
    image_ = QImage(std::max(1, bitmap_.Width()), std::max(1, bitmap_.Height()), QImage::Format_RGB32);
    for (int y = 0; y < bitmap_.Height(); ++y)
        for (int x = 0; x < bitmap_.Width(); ++x) image_.setPixel(x, y, bitmap_.Pixel(x, y) | 0xFF000000u);
    // The frame's own picture (thumbnails, the saved render) has no marks.
    owner_.update();
    FramePicturesChanged = true;
    // The handle is cleared first, so with no visible selection Handle() is empty and the cursor
    // never becomes a resize cursor.
    handle_ = QRect();
    if (showSelection_ && selected_ != nullptr) {
        QPainter painter(&image_);
        painter.setPen(QColor(Rgb(kMarkColour)));
        const QRect r(selected_->x, selected_->y, selected_->width, selected_->height);
        // Draws two nested one-pixel outlines along the item's inner edge. For an item at (10, 5)
        // that is 20x8, the outer outline covers x 10 to 29 and y 5 to 12, and the inner one
        // covers x 11 to 28 and y 6 to 11.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.drawRect(r.adjusted(1, 1, -2, -2));
        painter.end();
        const int right = selected_->x + selected_->width;
        const int bottom = selected_->y + selected_->height;
        // The handle covers the item's bottom-right 2x2 pixels. For the item above, which ends at
        // x 30 and y 13, that is x 28 to 29 and y 11 to 12.
        handle_ = QRect(right - 2, bottom - 2, 2, 2);
        for (int y = handle_.top(); y <= handle_.bottom(); ++y)
            for (int x = handle_.left(); x <= handle_.right(); ++x)
                if (image_.rect().contains(x, y)) image_.setPixel(x, y, Rgb(kHandleColour));
    }
    update();
}

TGraphicFrameEditor::~TGraphicFrameEditor() { EndDrag(); }

void TGraphicFrameEditor::Edit(const std::function<void()>& change) {
    // The lambda captures by reference and runs within this call. The change, the redraw and the
    // frame notice all fall inside the host's one Change.
    owner_.Host().Change([&] {
        change();
        Redraw();
        owner_.Host().FrameChanged(&owner_);
    });
}

int TGraphicFrameEditor::AddItem(std::unique_ptr<EGraphicFrameItem> item) {
    // Without a list, the item is destroyed with its unique_ptr and -1 is returned.
    if (items_ == nullptr) return -1;
    Edit([&] {
        // The raw pointer is taken before the move, because item is empty afterwards.
        selected_ = item.get();
        items_->Add(std::move(item));
    });
    // The new item was appended at the end, so its index is Count() - 1.
    return items_->Count() - 1;
}

void TGraphicFrameEditor::RemoveSelected() {
    if (items_ == nullptr || selected_ == nullptr) return;
    Edit([this] {
        items_->Remove(selected_);
        selected_ = nullptr;
    });
}

EGraphicFrameItem* TGraphicFrameEditor::ItemAt(int x, int y) const {
    if (items_ == nullptr) return nullptr;
    // Items are scanned from the last one back, so where items overlap, the one latest in the list
    // wins. The right and bottom edges are exclusive.
    for (int i = items_->Count() - 1; i >= 0; --i) {
        EGraphicFrameItem* item = items_->Items(i);
        if (x >= item->x && x < item->x + item->width && y >= item->y && y < item->y + item->height) return item;
    }
    return nullptr;
}

void TGraphicFrameEditor::Select(EGraphicFrameItem* item) {
    // Selecting the item that is already selected causes no redraw.
    if (item == selected_) return;
    selected_ = item;
    Redraw();
}

void TGraphicFrameEditor::SetShowSelection(bool show) {
    showSelection_ = show;
    Redraw();
}

bool TGraphicFrameEditor::eventFilter(QObject* watched, QEvent* event) {
    // FocusIn shows the marks and FocusOut hides them; the event is still passed on to the base
    // class.
    if (watched == &owner_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        SetShowSelection(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void TGraphicFrameEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect().topLeft(), image_.scaled(image_.width() * std::max(1, owner_.Host().PixelScaleX()),
                                                        image_.height() * std::max(1, owner_.Host().PixelScaleX())));
}

QPoint TGraphicFrameEditor::SignPoint(const QPointF& p) const {
    const int sx = std::max(1, owner_.Host().PixelScaleX());
    const int sy = std::max(1, owner_.Host().PixelScaleY());
    // Maps widget coordinates to sign pixels; with a scale of 3, x 7.9 gives sign pixel 2.
    return QPoint(static_cast<int>(std::floor(p.x() / sx)), static_cast<int>(std::floor(p.y() / sy)));
}

void TGraphicFrameEditor::SetCursorKind(TCursorKind kind) {
    cursorKind_ = kind;
    setCursor(kind == ckResize ? Qt::SizeFDiagCursor : kind == ckMove ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TGraphicFrameEditor::EndDrag() {
    dragging_ = false;
    // Only a drag that opened a step closes one, so a release without a press, or a second call,
    // leaves the undo history alone.
    if (!dragChange_) return;
    dragChange_ = false;
    // The drag's step closes; the moved items are already drawn.
    static_cast<void>(owner_.Host().Undo().EndChange(EditorState()));
}

void TGraphicFrameEditor::mousePressEvent(QMouseEvent* event) {
    // A step whose undo file cannot be written is shown, as a command's is.
    winkit::RunShowingException([&] { Press(event); });
}

void TGraphicFrameEditor::Press(QMouseEvent* event) {
    // A press on a frame that lacks focus or is not current first makes it the current frame, and
    // then goes on to select.
    if (!owner_.hasFocus() || !owner_.IsCurrent()) {
        owner_.setFocus(Qt::MouseFocusReason);
        owner_.Host().SelectFrameControl(&owner_);
    }
    const QPoint p = SignPoint(event->position());
    // While the cursor shows the resize handle the selection is kept, so pressing on the handle
    // resizes the selected item even if another item lies under that point.
    if (cursorKind_ != ckResize) Select(ItemAt(p.x(), p.y()));
    if (event->button() == Qt::LeftButton && selected_ != nullptr) {
        // A drag, from the press to the release, is one step.
        EndDrag();
        owner_.Host().Undo().BeginChange(EditorState());
        dragChange_ = true;
        dragging_ = true;
        lastPoint_ = p;
    }
}

void TGraphicFrameEditor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = SignPoint(event->position());
    if (!dragging_) {
        // Hovering sets the cursor kind, and a later press keeps that kind for the whole drag:
        // resize on the handle, move over an item, nothing elsewhere.
        if (!handle_.isEmpty() && handle_.contains(p))
            SetCursorKind(ckResize);
        else if (ItemAt(p.x(), p.y()) != nullptr)
            SetCursorKind(ckMove);
        else
            SetCursorKind(ckDefault);
        return;
    }
    if (selected_ == nullptr) return;
    // Movement is measured in whole sign pixels since lastPoint_. lastPoint_ only advances when a
    // resize or a move was applied.
    const int dx = p.x() - lastPoint_.x();
    const int dy = p.y() - lastPoint_.y();
    if (cursorKind_ == ckResize) {
        const int w = selected_->width + dx;
        const int h = selected_->height + dy;
        // Width and height stay between kMinimumSize and 65535. Dragging the handle 10 pixels left
        // on a 12-wide item gives 2, which is clamped to 4.
        selected_->SetWidth(static_cast<uint16_t>(std::clamp(w, kMinimumSize, 0xFFFF)));
        selected_->SetHeight(static_cast<uint16_t>(std::clamp(h, kMinimumSize, 0xFFFF)));
    } else if (cursorKind_ == ckMove) {
        // Positions are kept within the int16_t range, so items can be moved partly or wholly off
        // the sign.
        selected_->x = static_cast<int16_t>(std::clamp(selected_->x + dx, -32768, 32767));
        selected_->y = static_cast<int16_t>(std::clamp(selected_->y + dy, -32768, 32767));
    } else {
        return;
    }
    lastPoint_ = p;
    Redraw();
    // There is no Edit here, because the drag's changes belong to the step opened at the press.
    owner_.Host().FrameChanged(&owner_);
}

void TGraphicFrameEditor::mouseReleaseEvent(QMouseEvent* event) {
    // The step is closed on the release of any button, and a failure to close it is shown.
    winkit::RunShowingException([this] { EndDrag(); });
    // The press has already selected the item under the pointer, so the menu acts on that item.
    if (event->button() == Qt::RightButton && selected_ != nullptr)
        popupMenu_->popup(event->globalPosition().toPoint());
}

void TGraphicFrameEditor::SaveGeometry(EGraphicFrameItem& item) {
    // Geometry is saved only while originalGeometry is 1. After a first Full or Half frame, the
    // saved geometry survives later resizes until Original frame sets the flag back to 1.
    if (item.originalGeometry != 1) return;
    item.savedX = item.x;
    item.savedY = item.y;
    item.savedWidth = item.width;
    item.savedHeight = item.height;
    item.originalGeometry = 0;
}

void TGraphicFrameEditor::FullFrameClick() {
    if (selected_ == nullptr) return;
    Edit([this] {
        SaveGeometry(*selected_);
        const TProgramData& data = ProgramData();
        selected_->x = 0;
        selected_->y = 0;
        selected_->SetWidth(static_cast<uint16_t>(data.SignWidth));
        selected_->SetHeight(static_cast<uint16_t>(data.SignHeight()));
    });
}

void TGraphicFrameEditor::HalfFrameClick() {
    if (selected_ == nullptr) return;
    Edit([this] {
        SaveGeometry(*selected_);
        const TProgramData& data = ProgramData();
        const int w = data.SignWidth / 2;
        const int h = data.SignHeight() / 2;
        selected_->SetWidth(static_cast<uint16_t>(w));
        selected_->SetHeight(static_cast<uint16_t>(h));
        // Centres the item; on a 96x32 sign it becomes 48x16 at (24, 8).
        selected_->x = static_cast<int16_t>(w / 2);
        selected_->y = static_cast<int16_t>(h / 2);
    });
}

void TGraphicFrameEditor::OriginalFrameClick() {
    if (selected_ == nullptr) return;
    Edit([this] {
        // Restores the saved geometry and lets the next Full or Half frame save again.
        selected_->originalGeometry = 1;
        selected_->x = selected_->savedX;
        selected_->y = selected_->savedY;
        selected_->SetWidth(selected_->savedWidth);
        selected_->SetHeight(selected_->savedHeight);
    });
}

void TGraphicFrameEditor::BringToFrontClick() {
    if (items_ == nullptr || selected_ == nullptr) return;
    Edit([this] {
        // Moves the item one place toward the end of the list, and so one layer forward; the last
        // item stays where it is.
        for (int i = 0; i + 1 < items_->Count(); ++i)
            if (items_->Items(i) == selected_) {
                items_->Swap(i, i + 1);
                break;
            }
    });
}

void TGraphicFrameEditor::SendToBackClick() {
    if (items_ == nullptr || selected_ == nullptr) return;
    Edit([this] {
        // Moves the item one place toward the start of the list; the first item stays where it is.
        for (int i = 1; i < items_->Count(); ++i)
            if (items_->Items(i) == selected_) {
                items_->Swap(i, i - 1);
                break;
            }
    });
}
