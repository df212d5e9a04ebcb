/*
 * Provides the tool window that adds text and logo items to the current graphic frame and edits
 * the selected text item's text, font, colours and alignment. A 200 ms timer polls the current
 * editor's selection. With a text item selected, it shows the text panel and fills the controls
 * from the item, with filling_ set so the filling is not written back; otherwise the window shows
 * a hint. Each edit goes through the editor's Edit, so it becomes one undoable step, and the item
 * is rendered again. Text and font changes take the picture's own size; colour and alignment
 * changes keep the current size. Page Up, Page Down and Undo keys are passed to the main window
 * through mainKeyDown.
 */
#include "composer/frames/graphic_item_edit_form.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "composer/frames/graphic_frame_editor.h"
#include "composer/frames/logo_select_form.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/ui_hooks.h"
#include "model/graphic_items.h"
#include "model/palettes.h"
#include "model/program_data.h"
#include "winkit/guarded_connect.h"

namespace {

// Draws a text item's picture again and gives the item the picture's size.
void DrawAtItsOwnSize(GTextItem& item) {
    item.UpdateBitmap();
    // The size comes from the fresh picture, so the item grows or shrinks with its text and font.
    item.SetWidth(static_cast<uint16_t>(item.picture.Width()));
    item.SetHeight(static_cast<uint16_t>(item.picture.Height()));
}

// The four colours the lists offer: black, red, green and amber, which the
// frame's saved render recognises.
TColor ListColour(int index) { return FourColourPalette()[static_cast<size_t>(index)]; }

QIcon Swatch(TColor c) {
    QPixmap pixmap(24, 12);
    // Unpacks the 0x00BBGGRR layout, with red in the low byte.
    pixmap.fill(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    return QIcon(pixmap);
}

}  // namespace

// A tool window of the main window: above it, but not above the program's
// dialogs nor other programs' windows.
TGraphicFrameItemEditForm::TGraphicFrameItemEditForm(TLogoSelectForm& logoSelect, QWidget* parent)
    : QWidget(parent, Qt::Tool), logoSelect_(logoSelect) {
    setObjectName("GraphicFrameItemEditForm");
    FitOnScreenWhenShown(*this);
    newTextBtn_ = new QToolButton(this);
    newTextBtn_->setObjectName("NewTextBtn");
    newTextBtn_->setText("T");
    newLogoBtn_ = new QToolButton(this);
    newLogoBtn_->setObjectName("NewLogoBtn");
    newLogoBtn_->setText("P");
    speedButton1_ = new QToolButton(this);
    speedButton1_->setObjectName("SpeedButton1");
    speedButton1_->setText("L");
    winkit::Connect(newTextBtn_, &QToolButton::clicked, this, &TGraphicFrameItemEditForm::NewTextBtnClick);
    winkit::Connect(newLogoBtn_, &QToolButton::clicked, this, &TGraphicFrameItemEditForm::NewLogoBtnClick);
    // "L" brings the window in front again.
    winkit::Connect(speedButton1_, &QToolButton::clicked, this, [this] {
        show();
        raise();
        activateWindow();
    });

    textPanel_ = new QWidget(this);
    textPanel_->setObjectName("TextPanel");
    label1_ = new QLabel(textPanel_);
    textEdit_ = new QPlainTextEdit(textPanel_);
    textEdit_->setObjectName("TextEdit");
    // The box keeps no history of its own: Undo is the composer's.
    textEdit_->setUndoRedoEnabled(false);
    // The filter watches key releases to copy the text into the item, and key presses to handle
    // paging and Undo.
    textEdit_->installEventFilter(this);
    button1_ = new QPushButton(textPanel_);
    button1_->setObjectName("Button1");
    winkit::Connect(button1_, &QPushButton::clicked, this, &TGraphicFrameItemEditForm::Button1Click);
    label3_ = new QLabel(textPanel_);
    textColorCombo_ = new QComboBox(textPanel_);
    textColorCombo_->setObjectName("TextColorCombo");
    label4_ = new QLabel(textPanel_);
    backColorCombo_ = new QComboBox(textPanel_);
    backColorCombo_->setObjectName("BackColorCombo");
    // The colour lists take no keys but Page Up and Page Down, which go to
    // the main window as anywhere in this window.
    textColorCombo_->installEventFilter(this);
    backColorCombo_->installEventFilter(this);
    // activated is emitted only when the operator makes a choice, not on setCurrentIndex.
    // ColourChanged still checks filling_ as well.
    winkit::Connect(textColorCombo_, qOverload<int>(&QComboBox::activated), this, [this] { ColourChanged(false); });
    winkit::Connect(backColorCombo_, qOverload<int>(&QComboBox::activated), this, [this] { ColourChanged(true); });
    alignmentBox_ = new QGroupBox(textPanel_);
    alignment_ = new QButtonGroup(this);
    auto* alignLayout = new QVBoxLayout(alignmentBox_);
    for (int i = 0; i < 3; ++i) {
        alignmentItems_[i] = new QRadioButton(alignmentBox_);
        alignment_->addButton(alignmentItems_[i], i);
        alignLayout->addWidget(alignmentItems_[i]);
    }
    // The button id is the alignment value stored in the item: 0 left, 1 centre, 2 right.
    winkit::Connect(alignment_, &QButtonGroup::idClicked, this, &TGraphicFrameItemEditForm::AlignmentClick);

    auto* grid = new QGridLayout(textPanel_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(label1_, 0, 0);
    grid->addWidget(button1_, 0, 1);
    grid->addWidget(textEdit_, 1, 0, 1, 2);
    grid->addWidget(label3_, 2, 0);
    grid->addWidget(textColorCombo_, 2, 1);
    grid->addWidget(label4_, 3, 0);
    grid->addWidget(backColorCombo_, 3, 1);
    grid->addWidget(alignmentBox_, 4, 0, 1, 2);
    textPanel_->hide();
    hint_ = new QLabel(this);
    hint_->setObjectName("HintLabel");
    hint_->setWordWrap(true);

    auto* panel1 = new QHBoxLayout;
    panel1->addWidget(newTextBtn_);
    panel1->addWidget(newLogoBtn_);
    panel1->addStretch();
    panel1->addWidget(speedButton1_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel1);
    layout->addWidget(hint_);
    layout->addWidget(textPanel_, 1);

    timer_ = new QTimer(this);
    timer_->setInterval(200);
    winkit::Connect(timer_, &QTimer::timeout, this, &TGraphicFrameItemEditForm::TimerTimer);
    timer_->start();
    RetranslateUi();
    ShowTextPanel(false);
}

void TGraphicFrameItemEditForm::ShowTextPanel(bool shown) {
    // panelShown_ holds -1, 0 or 1. The value -1, set by FitAgain, gets past this early return, so
    // the size is worked out again even when the panel's visibility stays the same.
    if (panelShown_ == static_cast<int>(shown)) return;
    panelShown_ = static_cast<int>(shown);
    hint_->setVisible(!shown);
    textPanel_->setVisible(shown);
    layout()->activate();
    // The window is at least 240 pixels wide, and never narrower than it is now or than the layout
    // needs.
    const int wide = std::max({240, width(), minimumSizeHint().width()});
    if (shown) {
        // With the text panel, at least as tall as the panel needs.
        const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wide) : sizeHint().height();
        // At least 300 pixels tall, and the window never shrinks while the panel is shown.
        resize(wide, std::max({300, needed, height()}));
        return;
    }
    // Without it, only as tall as the buttons and the hint, whose lines
    // are wrapped at the width the window gives it.
    const QMargins margins = layout()->contentsMargins();
    const int hintHigh = hint_->heightForWidth(wide - margins.left() - margins.right());
    // Layout item 0 is the button row. Worked example: margins of 9 and 9, a 24-pixel row, spacing
    // of 6 and a 32-pixel hint give a height of 80.
    resize(wide, margins.top() + layout()->itemAt(0)->sizeHint().height() + layout()->spacing() + hintHigh +
                     margins.bottom());
}

void TGraphicFrameItemEditForm::RetranslateUi() {
    setWindowTitle(tr("Graphic Frame"));
    newTextBtn_->setToolTip(tr("New Text"));
    newLogoBtn_->setToolTip(tr("New Logo"));
    label1_->setText(tr("TEXT:"));
    button1_->setText(tr("Font"));
    label3_->setText(tr("Text Color:"));
    label4_->setText(tr("Background Color:"));
    alignmentBox_->setTitle(tr("Alignment"));
    alignmentItems_[0]->setText(tr("Left justify"));
    alignmentItems_[1]->setText(tr("Center"));
    alignmentItems_[2]->setText(tr("Right justify"));
    hint_->setText(tr("T: a new text, P: a new picture. Select a text item to edit its text, font and colours."));
}

void TGraphicFrameItemEditForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
        // The texts of another language take another room.
        FitAgain();
    }
    QWidget::changeEvent(event);
}

void TGraphicFrameItemEditForm::FillColours() {
    filling_ = true;
    // filling_ is set while the lists are rebuilt, so ColourChanged ignores them meanwhile.
    for (QComboBox* combo : {textColorCombo_, backColorCombo_}) {
        combo->clear();
        // Item i holds palette colour i, so a list index maps straight to a colour through
        // ListColour.
        for (int i = 0; i < 4; ++i) combo->addItem(Swatch(ListColour(i)), QString::number(i));
    }
    filling_ = false;
}

void TGraphicFrameItemEditForm::FollowFrame(const void* frame, bool graphic) {
    // A new frame forgets an earlier close, so the window comes back for the next graphic frame.
    if (frame != followedFrame_) {
        followedFrame_ = frame;
        closedByOperator_ = false;
    }
    const bool shown = graphic && !closedByOperator_;
    // Visibility changes only when it has to, so repeated calls for the same frame do nothing.
    if (shown != isVisible()) setVisible(shown);
}

void TGraphicFrameItemEditForm::closeEvent(QCloseEvent* event) {
    // A close by the operator hides the window for the current frame only; FollowFrame clears the
    // flag when the frame changes.
    closedByOperator_ = true;
    QWidget::closeEvent(event);
}

void TGraphicFrameItemEditForm::showEvent(QShowEvent* event) {
    FillColours();
    QFont font = textEdit_->font();
    textEdit_->setFont(font);
    // Clearing lastShown_ makes the next timer tick fill the panel from the selected item again,
    // now that the lists have been rebuilt.
    lastShown_ = nullptr;
    // Shown, the window has its style's fonts: the hint is wrapped again.
    FitAgain();
    QWidget::showEvent(event);
}

void TGraphicFrameItemEditForm::FitAgain() {
    const int shown = panelShown_;
    // Setting -1 gets past ShowTextPanel's early return. If the saved state was already -1, the
    // window is left as it is.
    panelShown_ = -1;
    if (shown >= 0) ShowTextPanel(shown == 1);
}

void TGraphicFrameItemEditForm::ItemsReadAgain() {
    // Clears the shown item so the panel is filled again at once, even when the selected item is
    // the same object as before.
    lastShown_ = nullptr;
    TimerTimer();
}

GTextItem* TGraphicFrameItemEditForm::SelectedText() const {
    TGraphicFrameEditor* editor = currentEditor();
    // Only a selected item whose kind is kItemText counts; a logo or no selection gives null.
    if (editor == nullptr || editor->Selected() == nullptr || editor->Selected()->kind != kItemText) return nullptr;
    return static_cast<GTextItem*>(editor->Selected());
}

void TGraphicFrameItemEditForm::TimerTimer() {
    // Nothing is polled while the window is hidden.
    if (!isVisible()) return;
    GTextItem* item = SelectedText();
    if (item == nullptr) {
        ShowTextPanel(false);
        lastShown_ = nullptr;
        return;
    }
    // The item shown last time is not read again, so text the operator is typing is not
    // overwritten every 200 ms.
    if (item == lastShown_) return;
    filling_ = true;
    ShowTextPanel(true);
    QFont font(QString::fromStdString(item->font.Name));
    textEdit_->setFont(font);
    // The item stores CRLF line ends in local 8-bit form while the box uses '\n', so both CRLF and
    // a lone CR become '\n'.
    textEdit_->setPlainText(QString::fromLocal8Bit(item->text.c_str()).replace("\r\n", "\n").replace('\r', '\n'));
    if (QAbstractButton* b = alignment_->button(item->alignment)) b->setChecked(true);
    auto select = [](QComboBox* combo, TColor colour) {
        // The index is set to -1 first, so a colour outside the four leaves the list with no
        // choice shown.
        combo->setCurrentIndex(-1);
        for (int i = 0; i < 4; ++i)
            if (ListColour(i) == colour) {
                combo->setCurrentIndex(i);
                break;
            }
    };
    select(textColorCombo_, item->font.Color);
    select(backColorCombo_, item->backColour);
    filling_ = false;
    lastShown_ = item;
}

void TGraphicFrameItemEditForm::NewTextBtnClick() {
    TGraphicFrameEditor* editor = currentEditor();
    if (editor == nullptr) return;
    auto item = std::make_unique<GTextItem>();
    // The new item's first text in the program's language, drawn before the
    // item is shown anywhere.
    item->text = tr("TEXT1").toStdString();
    DrawAtItsOwnSize(*item);
    editor->AddItem(std::move(item));
}

void TGraphicFrameItemEditForm::NewLogoBtnClick() {
    TGraphicFrameEditor* editor = currentEditor();
    if (editor == nullptr) return;
    // The chosen path is cleared before the dialog opens, so an earlier choice cannot carry over
    // into this one.
    logoSelect_.ClearChosenPath();
    if (!logoSelect_.Execute()) return;
    editor->AddItem(std::make_unique<GLogoItem>(logoSelect_.ChosenPath(),
                                                static_cast<uint8_t>(logoSelect_.PictureIndex())));
}

void TGraphicFrameItemEditForm::TextChanged() {
    GTextItem* item = SelectedText();
    TGraphicFrameEditor* editor = currentEditor();
    if (item == nullptr || editor == nullptr) return;
    // A key that changed no text (End, an arrow) leaves the message as it is.
    editor->Edit([this, item] {
        // Turns '\n' back into CRLF for the stored text, the reverse of the conversion in
        // TimerTimer.
        item->text = textEdit_->toPlainText().replace('\n', "\r\n").toLocal8Bit().toStdString();
        DrawAtItsOwnSize(*item);
    });
}

void TGraphicFrameItemEditForm::ApplyFont(const QFont& font) {
    GTextItem* item = SelectedText();
    TGraphicFrameEditor* editor = currentEditor();
    if (item == nullptr || editor == nullptr) return;
    QFont shown = textEdit_->font();
    // Only the family is shown in the box; the size and styles apply to the item alone.
    shown.setFamily(font.family());
    textEdit_->setFont(shown);
    editor->Edit([item, &font] {
        item->font.Name = font.family().toStdString();
        // A font with no point size, for which pointSize() returns -1 as with a pixel-sized font,
        // keeps the item's size.
        item->font.Size = font.pointSize() > 0 ? font.pointSize() : item->font.Size;
        item->font.Bold = font.bold();
        item->font.Italic = font.italic();
        item->font.Underline = font.underline();
        item->font.StrikeOut = font.strikeOut();
        DrawAtItsOwnSize(*item);
    });
}

void TGraphicFrameItemEditForm::Button1Click() {
    GTextItem* item = SelectedText();
    if (item == nullptr) return;
    QFont font(QString::fromStdString(item->font.Name), item->font.Size);
    font.setBold(item->font.Bold);
    font.setItalic(item->font.Italic);
    font.setUnderline(item->font.Underline);
    font.setStrikeOut(item->font.StrikeOut);
    QFontDialog dialog(font, this);
    dialog.setObjectName("FontDialog");
    if (ExecModal(dialog) == QDialog::Accepted) ApplyFont(dialog.selectedFont());
}

void TGraphicFrameItemEditForm::RenderKeepingSize(GTextItem& item) {
    // Colour and alignment changes keep the operator's size: the picture is drawn again and the
    // saved width and height are put back.
    const uint16_t w = item.width, h = item.height;
    item.UpdateBitmap();
    item.SetWidth(w);
    item.SetHeight(h);
}

void TGraphicFrameItemEditForm::ColourChanged(bool back) {
    GTextItem* item = SelectedText();
    QComboBox* combo = back ? backColorCombo_ : textColorCombo_;
    // The change is ignored while the lists are being filled, when no text item is selected, or
    // when the list shows no choice.
    if (filling_ || item == nullptr || combo->currentIndex() < 0) return;
    TGraphicFrameEditor* editor = currentEditor();
    if (editor == nullptr) return;
    const TColor colour = ListColour(combo->currentIndex());
    editor->Edit([this, item, back, colour] {
        if (back)
            item->backColour = colour;
        else
            item->font.Color = colour;
        RenderKeepingSize(*item);
    });
    // Focus returns to the text box, so typing can continue after a colour is picked.
    textEdit_->setFocus();
}

void TGraphicFrameItemEditForm::AlignmentClick(int index) {
    GTextItem* item = SelectedText();
    TGraphicFrameEditor* editor = currentEditor();
    if (filling_ || item == nullptr || editor == nullptr) return;
    editor->Edit([this, item, index] {
        item->alignment = static_cast<uint8_t>(index);
        RenderKeepingSize(*item);
    });
}

bool TGraphicFrameItemEditForm::eventFilter(QObject* watched, QEvent* event) {
    // Each key release in the box, outside filling, copies the whole box text into the item
    // through TextChanged.
    if (watched == textEdit_ && event->type() == QEvent::KeyRelease && !filling_) TextChanged();
    const bool colourList = watched == textColorCombo_ || watched == backColorCombo_;
    if ((watched == textEdit_ || colourList) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            // Page Up and Page Down are handed to the main window and consumed here.
            mainKeyDown(key);
            return true;
        }
        // Undo here is the composer's Undo, which takes back the last change
        // of the message alone; there is no Redo.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            if (key->matches(QKeySequence::Undo)) mainKeyDown(key);
            return true;
        }
    }
    // Every other key on the colour lists is swallowed, so keys cannot change a colour.
    if (colourList && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) return true;
    return QWidget::eventFilter(watched, event);
}

void TGraphicFrameItemEditForm::keyPressEvent(QKeyEvent* event) {
    // The same paging keys pressed anywhere else in the window also go to the main window.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        mainKeyDown(event);
        return;
    }
    QWidget::keyPressEvent(event);
}
