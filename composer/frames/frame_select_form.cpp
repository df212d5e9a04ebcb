/*
 * Shows every frame of the message as a numbered picture in a list and lets the operator copy,
 * cut, paste, delete and move the selected frames. List row i always stands for frame i. The
 * delegate paints each row from the host's frame control, and UpdateFrameList keeps the row count
 * equal to the editor state's frame count. Commands that change the document run their work inside
 * main_.Change, then resize the list and ask the host to arrange and select frames. A 200 ms timer
 * enables the menu commands, lays the list out again when the sign's size changes, and repaints
 * when FramePicturesChanged is set.
 */
#include "composer/frames/frame_select_form.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/report.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/composer_host.h"
#include "composer/settings/query_delete_form.h"
#include "composer/settings/undo_manager.h"
#include "composer/settings/reconst.h"
#include "model/frame_clipboard.h"
#include "model/program_data.h"
#include "signlink/file_helpers.h"
#include "winkit/guarded_connect.h"

// In this file it is read and cleared only in TimerTimer, so several picture changes between two
// ticks cost a single repaint.
bool FramePicturesChanged = false;

namespace {

// The size of every item: the number column and the sign's picture.
QSize FrameItemSize() {
    // The number column is 16 pixels wide and the picture is one pixel per LED: a sign 96 wide and
    // 16 high gives 112 x 16. The height is at least 1, so a sign with no lines never yields
    // zero-height items.
    const TProgramData& data = ProgramData();
    return QSize(data.SignWidth + 16, std::max(1, data.SignHeight()));
}

// Item i: the frame number and frame i's picture at one pixel per LED.
class TFrameItemDelegate : public QStyledItemDelegate {
public:
    TFrameItemDelegate(TComposerHost& main, QObject* parent) : QStyledItemDelegate(parent), main_(main) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int i = index.row();
        // Rows past the state's frame count are not painted; the list can lag the document until
        // UpdateFrameList runs.
        if (i >= EditorState().FrameCount()) return;
        // A selected row and the focused row get the same highlight.
        const bool marked = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const QRect r = option.rect;
        painter->fillRect(r, marked ? option.palette.highlight() : option.palette.base());
        painter->setPen(marked ? option.palette.highlightedText().color() : option.palette.text().color());
        // Frames are numbered from 1 for the operator.
        painter->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(i + 1));
        // The picture starts at x + 15, inside the 16-pixel column, and is skipped when the host
        // has no control for that frame.
        if (EFrameControl* control = main_.FrameControl(i))
            painter->drawImage(QPoint(r.left() + 15, r.top()), control->FramePicture());
        // White lines at the top and bottom of each item separate neighbouring frames.
        painter->setPen(Qt::white);
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    // Every item reports the same size, which matches setUniformItemSizes in the form.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return FrameItemSize(); }

private:
    TComposerHost& main_;
};

}  // namespace

// Builds the list, buttons, menus, layout and timer. RetranslateUi must come last, because it sets
// every text and calls FitWidth, which reads the buttons' size hints and the layout's margins.
TFrameSelectForm::TFrameSelectForm(TComposerHost& main, QWidget* parent)
    : QWidget(parent), main_(main) {
    setObjectName("FrameSelectForm");
    frameListBox_ = new QListWidget(this);
    frameListBox_->setObjectName("FrameListBox");
    // Extended selection allows ranges with Shift and Ctrl; each command acts on the whole
    // selected set.
    frameListBox_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    frameListBox_->setItemDelegate(new TFrameItemDelegate(main, frameListBox_));
    frameListBox_->setUniformItemSizes(true);
    // The list starts with one item. Its text is never drawn, because the delegate paints only
    // numbers and pictures.
    frameListBox_->addItem("ABC");
    // The row of the double-clicked item is the frame index the host selects.
    winkit::Connect(frameListBox_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { main_.SelectFrame(frameListBox_->row(item)); });

    auto button = [this](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        return b;
    };
    upBtn_ = button("UpBtn");
    upBtn_->setArrowType(Qt::UpArrow);
    downBtn_ = button("DownBtn");
    downBtn_->setArrowType(Qt::DownArrow);
    deleteBtn_ = button("DeleteBtn");
    deleteBtn_->setText("X");
    speedButton1_ = button("SpeedButton1");
    speedButton2_ = button("SpeedButton2");
    speedButton3_ = button("SpeedButton3");
    // In row order the three speed buttons are Copy, Cut and Paste, as RetranslateUi labels them.
    winkit::Connect(upBtn_, &QToolButton::clicked, this, &TFrameSelectForm::UpBtnClick);
    winkit::Connect(downBtn_, &QToolButton::clicked, this, &TFrameSelectForm::DownBtnClick);
    winkit::Connect(deleteBtn_, &QToolButton::clicked, this, &TFrameSelectForm::DeleteBtnClick);
    winkit::Connect(speedButton1_, &QToolButton::clicked, this, &TFrameSelectForm::CopyFrames);
    winkit::Connect(speedButton2_, &QToolButton::clicked, this, &TFrameSelectForm::CutFrames);
    winkit::Connect(speedButton3_, &QToolButton::clicked, this, &TFrameSelectForm::PasteFrames);

    mainMenu1_ = new QMenuBar(this);
    // The menus' commands are guarded as every command: an error is shown.
    auto add = [this](QMenu* menu, void (TFrameSelectForm::*command)()) {
        // The text stays empty here; RetranslateUi sets it, so a change of language can set it
        // again.
        QAction* action = menu->addAction(QString());
        winkit::Connect(action, &QAction::triggered, this, command);
        return action;
    };
    editMenu_ = mainMenu1_->addMenu(QString());
    copyFrames_ = add(editMenu_, &TFrameSelectForm::CopyFrames);
    copyFrames_->setShortcut(QKeySequence("Ctrl+C"));
    cutFrames_ = add(editMenu_, &TFrameSelectForm::CutFrames);
    cutFrames_->setShortcut(QKeySequence("Ctrl+X"));
    pasteFrames_ = add(editMenu_, &TFrameSelectForm::PasteFrames);
    pasteFrames_->setShortcut(QKeySequence("Ctrl+V"));
    // The window sits inside the main window, whose Edit menu has the same
    // keys for cells: these act only while the frame list has the focus.
    for (QAction* a : {copyFrames_, cutFrames_, pasteFrames_}) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    popupMenu1_ = new QMenu(this);
    popupCopy_ = add(popupMenu1_, &TFrameSelectForm::CopyFrames);
    popupCopy_->setShortcut(QKeySequence("Ctrl+C"));
    popupPaste_ = add(popupMenu1_, &TFrameSelectForm::PasteFrames);
    popupPaste_->setShortcut(QKeySequence("Ctrl+V"));
    popupCut_ = add(popupMenu1_, &TFrameSelectForm::CutFrames);
    popupCut_->setShortcut(QKeySequence("Ctrl+X"));
    popupDelete_ = add(popupMenu1_, &TFrameSelectForm::DeleteBtnClick);
    popupDelete_->setShortcut(QKeySequence("Ctrl+Del"));
    // The context menu shows no Delete entry; Ctrl+Del reaches DeleteBtnClick through deleteKey
    // below and through the event filter.
    popupDelete_->setVisible(false);
    // The hidden entry keeps its shortcut.
    auto* deleteKey = new QAction(this);
    deleteKey->setShortcut(QKeySequence("Ctrl+Del"));
    deleteKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    winkit::Connect(deleteKey, &QAction::triggered, this, &TFrameSelectForm::DeleteBtnClick);
    // Added to the form, so its WidgetWithChildrenShortcut context covers the list and the
    // buttons.
    addAction(deleteKey);
    frameListBox_->installEventFilter(this);
    frameListBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives viewport coordinates, so they are mapped through the viewport to global
    // coordinates.
    winkit::Connect(frameListBox_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popupMenu1_->popup(frameListBox_->viewport()->mapToGlobal(p)); });

    // Two rows of buttons fit the narrow window.
    auto* buttons = new QGridLayout;
    buttons->setSpacing(kButtonSpacing);
    int n = 0;
    for (QToolButton* b : {upBtn_, downBtn_, deleteBtn_, speedButton1_, speedButton2_, speedButton3_}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumWidth(10);
        // n / 3 picks the row and n % 3 the column: the arrows and X fill row 0 and Copy, Cut,
        // Paste fill row 1, e.g. n = 4 puts speedButton2_ at row 1, column 1.
        buttons->addWidget(b, n / 3, n % 3);
        ++n;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setMenuBar(mainMenu1_);
    layout->addLayout(buttons);
    // A stretch of 1 gives the list all the height the buttons leave.
    layout->addWidget(frameListBox_, 1);

    timer_ = new QTimer(this);
    timer_->setInterval(200);
    winkit::Connect(timer_, &QTimer::timeout, this, &TFrameSelectForm::TimerTimer);
    // The timer runs for the life of the form; TimerTimer itself returns at once while the form is
    // hidden.
    timer_->start();
    RetranslateUi();
}

// Runs from the constructor and on every LanguageChange, and ends with FitWidth because the button
// texts, and so their widths, depend on the language.
void TFrameSelectForm::RetranslateUi() {
    setWindowTitle(tr("Frame Inspector"));
    upBtn_->setToolTip(tr("Move Up"));
    downBtn_->setToolTip(tr("Move Down"));
    deleteBtn_->setToolTip(tr("Remove selected frames Ctrl+Del"));
    speedButton1_->setText(tr("Copy"));
    speedButton1_->setToolTip(tr("Copy Frames Ctrl+B"));
    speedButton2_->setText(tr("Cut"));
    speedButton2_->setToolTip(tr("Cut Frames Ctrl+T"));
    speedButton3_->setText(tr("Paste"));
    speedButton3_->setToolTip(tr("Paste Frames Ctrl+P"));
    editMenu_->setTitle(tr("&Edit"));
    copyFrames_->setText(tr("&Copy frames"));
    cutFrames_->setText(tr("C&ut frames"));
    pasteFrames_->setText(tr("&Paste frames"));
    popupCopy_->setText(tr("Copy"));
    popupPaste_->setText(tr("Paste"));
    popupCut_->setText(tr("Cut"));
    popupDelete_->setText(tr("Delete"));
    FitWidth();
}

bool TFrameSelectForm::eventFilter(QObject* watched, QEvent* event) {
    // Only key events of the list are looked at; anything else goes to the default filter.
    if (watched != frameListBox_ || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    void (TFrameSelectForm::*command)() = nullptr;
    if (pressed == QKeySequence("Ctrl+C")) command = &TFrameSelectForm::CopyFrames;
    else if (pressed == QKeySequence("Ctrl+X")) command = &TFrameSelectForm::CutFrames;
    else if (pressed == QKeySequence("Ctrl+V")) command = &TFrameSelectForm::PasteFrames;
    else if (pressed == QKeySequence("Ctrl+Del")) command = &TFrameSelectForm::DeleteBtnClick;
    if (command == nullptr) return QWidget::eventFilter(watched, event);
    // The list takes these keys before any shortcut of the main window.
    event->accept();
    // The command runs only for the KeyPress, so one key press runs it once. Returning true keeps
    // the list from handling the key itself.
    if (event->type() == QEvent::KeyPress) (this->*command)();
    return true;
}

void TFrameSelectForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(event);
}

void TFrameSelectForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Frames may have been added or removed while the form was hidden, and the timer does nothing
    // then.
    UpdateFrameList();
}

void TFrameSelectForm::SetClientWidth(int width) {
    clientWidth_ = width;
    FitWidth();
}

void TFrameSelectForm::FitWidth() {
    // Three buttons a row, each wide enough for its text in the program's
    // language.
    int button = 0;
    for (QToolButton* b : {speedButton1_, speedButton2_, speedButton3_})
        button = std::max(button, b->sizeHint().width());
    const QMargins margins = layout()->contentsMargins();
    // For example, with the widest button 30 px, spacing 1 and margins 2 + 2, the buttons need 3 *
    // 30 + 2 + 4 = 96 px.
    const int buttons = 3 * button + 2 * kButtonSpacing + margins.left() + margins.right();
    // The width asked for wins when it is larger. With 131 asked and 96 needed the width is 131,
    // and it is never below 40.
    setFixedWidth(std::max({40, clientWidth_, buttons}));
}

// Items carry no data, so only their count matters; rows that stay keep their selection.
void TFrameSelectForm::UpdateFrameList() {
    const int frames = EditorState().FrameCount();
    while (frameListBox_->count() < frames) frameListBox_->addItem("ABC");
    while (frameListBox_->count() > frames) delete frameListBox_->takeItem(frameListBox_->count() - 1);
    frameListBox_->doItemsLayout();
    // Storing the size after this layout keeps the timer from laying the list out again for the
    // same size.
    laidOutItemSize_ = FrameItemSize();
    frameListBox_->viewport()->update();
}

std::string TFrameSelectForm::SelectedFramesText() const {
    std::string text;
    for (int i = 0; i < frameListBox_->count(); ++i) {
        if (!frameListBox_->item(i)->isSelected()) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(i + 1);
    }
    // Rows are walked in order, so the numbers ascend. An empty result tells DeleteBtnClick that
    // nothing is selected.
    return text.empty() ? text : text + " ?";
}

void TFrameSelectForm::TimerTimer() {
    if (!isVisible() || simulatorPlaying()) return;
    // When OpeningMessage is 0, the timer only makes row 0 current and does nothing else. NoUpdate
    // leaves the selection as it is.
    if (ProgramData().OpeningMessage == 0) {
        if (frameListBox_->count() > 0) frameListBox_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        return;
    }
    // The list is laid out again only when the sign's size changed its
    // items: a layout repaints the whole list, and with many frames one at
    // every tick kept the program from ever going idle.
    if (FrameItemSize() != laidOutItemSize_) {
        frameListBox_->doItemsLayout();
        laidOutItemSize_ = FrameItemSize();
    }
    pasteFrames_->setEnabled(frameClipboard_.HasData());
    // Copy and cut depend on a current row, not on a selection; with nothing selected,
    // CopySelectedFrames returns false and does nothing.
    const bool focused = frameListBox_->currentRow() >= 0;
    copyFrames_->setEnabled(focused);
    cutFrames_->setEnabled(focused);
    if (FramePicturesChanged) {
        frameListBox_->viewport()->update();
        FramePicturesChanged = false;
    }
}

void TFrameSelectForm::CopyFrames() {
    // The command ends here; an error of the copy was shown.
    static_cast<void>(CopySelectedFrames());
}

// Frames go to the clipboard in row order, together with the sign label that PastedSignFits checks
// on paste.
bool TFrameSelectForm::CopySelectedFrames() {
    try {
        TEditorState& state = EditorState();
        state.Compile();
        std::vector<const EFrame*> frames;
        // Bounded by both counts, so a list that lags the document never indexes past its frames.
        for (int i = 0; i < frameListBox_->count() && i < state.FrameCount(); ++i)
            if (frameListBox_->item(i)->isSelected()) frames.push_back(state.FrameAt(i));
        if (frames.empty()) return false;
        TMemoryStream data;
        WriteFrameClipboard(data, frames, state.Document());
        frameClipboard_.CopyToClipboard(data, SignLabel());
        return true;
    } catch (const Exception& e) {
        ReportMessage(e.Message(), "ERROR", TReportIcon::Error);
        return false;
    }
}

void TFrameSelectForm::CutFrames() {
    // Frames that could not be copied stay in the message.
    if (CopySelectedFrames()) DeleteSelectedFrames();
}

// For colour mode 2 on a sign 96 wide and 16 high, the label is "2 96 16".
QByteArray TFrameSelectForm::SignLabel() {
    const TProgramData& pd = ProgramData();
    return QByteArray::number(pd.SignColorMode) + ' ' + QByteArray::number(pd.SignWidth) + ' ' +
           QByteArray::number(pd.SignHeight());
}

bool TFrameSelectForm::PastedSignFits() {
    // Frames of another sign would be cut to this one's lines: they are not
    // pasted, for the reason Merge gives.
    const QList<QByteArray> sign = frameClipboard_.Label().split(' ');
    // A label that does not split into three fields passes the check, as does a label equal to
    // this sign's.
    if (sign.size() != 3 || frameClipboard_.Label() == SignLabel()) return true;
    const TProgramData& pd = ProgramData();
    // The fields go in as height, width, then colour-mode text: label "2 96 16" shows "16 X 96".
    ReportMessage(tr("Size or Color do not match...\n\nFrame Information:  %1 X %2   %3 Colors\n\n"
                     "Only frames of this sign's size and colors can be pasted.")
                      .arg(sign[2].toInt())
                      .arg(sign[1].toInt())
                      .arg(QString::fromStdString(ColorModeText(static_cast<uint8_t>(sign[0].toInt()), pd.R4B4Mode)))
                      .toStdString(),
                  LoadResStd(sError), TReportIcon::Error);
    return false;
}

void TFrameSelectForm::PasteFrames() {
    // Nothing changes when the clipboard is empty or the frames belong to another sign.
    if (!frameClipboard_.HasData() || !PastedSignFits()) return;
    TEditorState& state = EditorState();
    EMessageDocument& doc = state.Document();
    try {
        main_.Change([&] { PasteInto(state, doc); });
    } catch (const EPasteRefused& e) {
        // What the frames call and show goes with them by name; where this
        // message cannot take it, nothing is pasted.
        const QString text =
            e.why == EPasteRefused::TWhy::SubFilesFull
                ? tr("The frames are not pasted: this message has no room for the sub-file %1 they call "
                     "(SUB FILE full!!).")
                : tr("The frames are not pasted: the back logo %1 of a frame cannot be read.");
        // The refusal names the sub-file or back logo carried in the exception.
        ReportMessage(text.arg(QString::fromStdString(e.name)).toStdString(), "ERROR", TReportIcon::Error);
    } catch (const Exception& e) {
        ReportMessage(e.Message(), "ERROR", TReportIcon::Error);
    }
    // The list and frames are refreshed after both success and failure, so the view matches
    // whatever the document holds.
    UpdateFrameList();
    main_.ArrangeFrames();
    main_.RepaintAllFrames();
}

void TFrameSelectForm::PasteInto(TEditorState& state, EMessageDocument& doc) {
    TMemoryStream data;
    // A clipboard that yields no data leaves the document unchanged.
    if (!frameClipboard_.PasteFromClipboard(data)) return;
    const TProgramData& pd = ProgramData();
    std::vector<TPastedFrame> pasted = ReadFrameClipboard(data, doc, pd.SignWidth, pd.SignLines);
    // The row is read before any frame is inserted, so it names the frame the operator had
    // focused.
    const int focused = frameListBox_->currentRow();
    state.Compile();
    EFrame* current = state.CurrentFrame();
    // Frames go after the focused row, or at the end without one. With row 2 focused in 5 frames,
    // two pasted frames become indices 3 and 4, and the old frames 3 and 4 move to 5 and 6.
    size_t position = focused >= 0 ? static_cast<size_t>(focused) + 1 : doc.frames.size();
    // The clamp keeps the position valid when the list has more rows than the document has frames.
    position = std::min(position, doc.frames.size());
    for (TPastedFrame& item : pasted) {
        // An animation frame whose animation finds no slot is left out.
        if (!EnterPastedAnimation(item, doc.animations)) continue;
        doc.frames.insert(doc.frames.begin() + static_cast<std::ptrdiff_t>(position), std::move(item.frame));
        // Advancing after each insert keeps the pasted frames in clipboard order.
        ++position;
    }
    // The frame being edited keeps its text; only its number may change.
    for (size_t i = 0; i < doc.frames.size(); ++i)
        if (doc.frames[i].get() == current) state.SetCurrentIndex(static_cast<int>(i));
}

void TFrameSelectForm::DeleteSelectedFrames() {
    TEditorState& state = EditorState();
    EMessageDocument& doc = state.Document();
    bool any = false;
    // Only checks whether any row is selected; with none, no change is recorded.
    for (int i = 0; i < frameListBox_->count(); ++i) any = any || frameListBox_->item(i)->isSelected();
    if (!any) return;
    main_.Change([&] { DeleteSelectedFramesOf(state, doc); });
}

void TFrameSelectForm::DeleteSelectedFramesOf(TEditorState& state, EMessageDocument& doc) {
    // The list is hidden while rows and frames are removed and is shown again at the end.
    frameListBox_->hide();
    state.Compile();
    EFrame* current = state.CurrentFrame();
    const int lines = ProgramData().SignLines;
    // The walk runs from the last row down, so erasing frame i never shifts the rows still to
    // visit. List row i and document frame i stay paired below i.
    for (int i = std::min(frameListBox_->count(), state.FrameCount()) - 1; i >= 0; --i) {
        QListWidgetItem* item = frameListBox_->item(i);
        if (!item->isSelected()) continue;
        EFrame* frame = doc.frames[static_cast<size_t>(i)].get();
        if (frame->type == kFrameAnimation) {
            int slot = AnimationSlotOfFrame(*frame);
            // For the frame loaded in the grid, the slot is read from the colour of the first cell
            // of the top line, when that line has cells.
            if (frame == state.grid.currentFrame && state.grid.count[static_cast<size_t>(lines - 1)] > 0)
                slot = state.grid.cells[static_cast<size_t>(lines - 1)][0].color;
            // A slot outside the animation table is not deleted.
            if (slot >= 0 && slot < doc.animations.SlotCount()) doc.animations.Delete(slot);
        }
        // A deleted current frame leaves no pointer to search for, so the index below falls back
        // to 0.
        if (frame == current) current = nullptr;
        item->setSelected(false);
        doc.frames.erase(doc.frames.begin() + i);
    }
    // The grid may have pointed at an erased frame.
    state.grid.currentFrame = nullptr;
    // When every frame is deleted, the index goes to 0 and the host is asked to add a frame.
    if (doc.frames.empty()) {
        state.SetCurrentIndex(0);
        main_.ArrangeFrames();
        main_.AddFrame();
    } else {
        int index = 0;
        for (size_t i = 0; i < doc.frames.size(); ++i)
            if (doc.frames[i].get() == current) index = static_cast<int>(i);
        // The clamp keeps the index inside the remaining frames.
        state.SetCurrentIndex(std::min(index, state.FrameCount() - 1));
        state.Reload();
    }
    // The list drops its surplus rows here, after the frames are gone.
    UpdateFrameList();
    frameListBox_->show();
    main_.ArrangeFrames();
    main_.SelectFrame(state.CurrentIndex());
}

void TFrameSelectForm::DeleteBtnClick() {
    const std::string text = SelectedFramesText();
    if (text.empty()) return;
    main_.QueryDeleteForm().SetFrameText(QString::fromStdString(text));
    // Frames are deleted only when the query form returns true.
    if (main_.QueryDeleteForm().Execute()) DeleteSelectedFrames();
}

void TFrameSelectForm::Move(bool down) {
    TEditorState& state = EditorState();
    auto& frames = state.Document().frames;
    const int count = std::min(frameListBox_->count(), static_cast<int>(frames.size()));
    state.Compile();
    // The current frame is captured before any swap, so its new index can be found afterwards.
    EFrame* current = state.CurrentFrame();
    main_.Change([&] { MoveSelected(down, frames, count, current); });
}

void TFrameSelectForm::MoveSelected(bool down, std::vector<std::unique_ptr<EFrame>>& frames, int count,
                                    EFrame* current) {
    TEditorState& state = EditorState();
    bool stopped = false;
    // The frames and the selection flags of two rows swap together, so the selection follows the
    // moved frames.
    auto swap = [&](int a, int b) {
        std::swap(frames[static_cast<size_t>(a)], frames[static_cast<size_t>(b)]);
        QListWidgetItem* ia = frameListBox_->item(a);
        QListWidgetItem* ib = frameListBox_->item(b);
        const bool sa = ia->isSelected();
        ia->setSelected(ib->isSelected());
        ib->setSelected(sa);
    };
    if (!down) {
        // Walking from the top moves a selected block up as a whole: with rows 2 and 3 selected,
        // row 2 swaps with 1, then row 3 swaps with 2, leaving rows 1 and 2 selected.
        for (int i = 0; i < count && !stopped; ++i) {
            if (!frameListBox_->item(i)->isSelected()) continue;
            if (i == 0) stopped = true;
            else swap(i, i - 1);
        }
    } else {
        // The mirror walk from the bottom moves selected rows down one place each.
        for (int i = count - 1; i >= 0 && !stopped; --i) {
            if (!frameListBox_->item(i)->isSelected()) continue;
            if (i == count - 1) stopped = true;
            else swap(i, i + 1);
        }
    }
    // The walk stops at its first selected item, before any move.
    if (stopped) return;
    // unique_ptr swaps keep each frame at its address, so the current frame is found by pointer.
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].get() == current) state.SetCurrentIndex(static_cast<int>(i));
    UpdateFrameList();
    main_.ArrangeFrames();
    main_.SelectFrame(state.CurrentIndex());
}

void TFrameSelectForm::UpBtnClick() { Move(false); }

void TFrameSelectForm::DownBtnClick() { Move(true); }
