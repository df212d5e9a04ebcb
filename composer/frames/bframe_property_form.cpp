/*
 * Edits the text, colours, font, style, alignment and size adjustment of a frame's background data
 * in a tool window beside the main window. SetFrame fills the controls with loading_ set, so their
 * change signals write nothing back; after that each control's handler passes its change through
 * Edit, which hands it to the host's Change and repaints all frames. LineColors keeps one colour
 * per text line, and SyncLineColors keeps both it and the clickable markers left of the text box
 * at the box's line count. TextKeyDown shifts those colours when Enter, Backspace or Delete split
 * or join lines, and a click on a colour box or marker opens a picker chosen by the sign's colour
 * mode.
 */
#include "composer/frames/bframe_property_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "composer/frames/color256_select_form.h"
#include "composer/frames/colour_box.h"
#include "composer/frames/composer_host.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/ui_hooks.h"
#include "model/background_frame.h"
#include "model/frame.h"
#include "base/report.h"
#include "model/program_data.h"
#include "winkit/guarded_connect.h"

namespace {
// Vertical step for a marker whose line has no text block.
constexpr int kLinePitch = 13;
constexpr int kMarkerSize = 10;
constexpr int kMarkerLeft = 8;

// Stores an unsigned colour in the signed LineColors and StyleColor fields by reinterpreting its
// bits, so 0xFFFFFFFF becomes -1.
int32_t AsInt(uint32_t colour) { return static_cast<int32_t>(colour); }
}  // namespace

// A tool window of the main window: above it, but not above the program's
// dialogs nor other programs' windows.
TBFramePropertyForm::TBFramePropertyForm(TComposerHost& main) : QWidget(&main.HostWindow(), Qt::Tool), main_(main) {
    setObjectName("BFramePropertyForm");
    FitOnScreenWhenShown(*this);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        labels_.push_back(l);
        return l;
    };
    // The text box with the line markers left of its lines.
    scrollBox_ = new QWidget(this);
    scrollBox_->setObjectName("ScrollBox");
    scrollBox_->setMinimumSize(220, 120);
    textEdit_ = new QPlainTextEdit(scrollBox_);
    textEdit_->setObjectName("TextEdit");
    textEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box keeps no history of its own: Undo is the composer's.
    textEdit_->setUndoRedoEnabled(false);
    textEdit_->installEventFilter(this);
    QFont memoFont = textEdit_->font();
    memoFont.setPixelSize(10);
    textEdit_->setFont(memoFont);
    textEdit_->document()->setDocumentMargin(0);
    winkit::Connect(textEdit_, &QPlainTextEdit::textChanged, this, &TBFramePropertyForm::TextChanged);
    winkit::Connect(textEdit_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceMarkers(); });
    auto* boxLayout = new QHBoxLayout(scrollBox_);
    // The left margin of 8 + 10 + 4 = 22 pixels leaves the strip where PlaceMarkers puts the
    // markers, at x 8 and 10 pixels wide.
    boxLayout->setContentsMargins(kMarkerLeft + kMarkerSize + 4, 0, 0, 0);
    boxLayout->addWidget(textEdit_);

    // Builds a colour box with its T button and stores the box through the reference, so the
    // member is set before any handler runs; a mouse release on the box opens a picker, and T
    // applies the fixed value 0x6F0B01 through ApplyPanelColour.
    auto colourRow = [this](const char* boxName, const char* tName, TColourBox*& box) {
        auto* row = new QHBoxLayout;
        box = new TColourBox(boxName, this);
        TColourBox* target = box;
        winkit::Connect(box, &TColourBox::MouseUp, this, [this, target] { PanelMouseUp(target); });
        auto* t = new QToolButton(this);
        t->setObjectName(tName);
        t->setText("T");
        winkit::Connect(t, &QToolButton::clicked, this, [this, target] { ApplyPanelColour(target, 0x6F0B01); });
        row->addWidget(box, 1);
        row->addWidget(t);
        return row;
    };
    QHBoxLayout* textRow = colourRow("TextColorCombo", "SpeedButton17", textColorCombo_);
    QHBoxLayout* backRow = colourRow("BackColorCombo", "SpeedButton1", backColorCombo_);

    fontCombo_ = new QComboBox(this);
    fontCombo_->setObjectName("FontCombo");
    fontCombo_->setEditable(true);
    fontCombo_->addItems({"Arial", "Arial Black", "Arial Narrow", "Blackadder ITC", "Borgnine", "Castellar", "Ernest",
                          "Forte", "Handy00", "MizuFontAlphabet", "Pixel-Art Regular", "Small Fonts", "Terminal",
                          "Roman"});
    fontCombo_->setEditText("Terminal");
    // The combo is editable, so every typed character emits currentTextChanged and becomes its own
    // Edit of FontName.
    winkit::Connect(fontCombo_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (loading_ || frame_ == nullptr || !frame_->background) return;
        Edit([this, &text] { frame_->background->FontName = text.toStdString(); });
    });
    moreFont_ = new QPushButton(this);
    moreFont_->setObjectName("SpeedButton3");
    winkit::Connect(moreFont_, &QPushButton::clicked, this, [this] {
        if (frame_ == nullptr || !frame_->background) return;
        QFontDialog dialog(QFont(QString::fromStdString(frame_->background->FontName)), this);
        dialog.setObjectName("FontDialog");
        if (ExecModal(dialog) != QDialog::Accepted) return;
        const QFont chosen = dialog.selectedFont();
        Edit([this, &chosen] { frame_->background->FontName = chosen.family().toStdString(); });
        // loading_ stops the combo's own handler from making a second Edit with the same family.
        loading_ = true;
        fontCombo_->setEditText(chosen.family());
        loading_ = false;
    });

    styleCombo_ = new QComboBox(this);
    styleCombo_->setObjectName("StyleCombo");
    styleCombo_->addItems({"Normal", "Shadow", "Outline"});
    winkit::Connect(styleCombo_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // A negative index comes from a combo with no selection and must not be written as a
        // style.
        if (loading_ || frame_ == nullptr || !frame_->background || index < 0) return;
        Edit([this, index] { frame_->background->Style = static_cast<uint8_t>(index); });
    });
    QHBoxLayout* styleRow = colourRow("StyleColorCombo", "SpeedButton2", styleColorCombo_);
    // The style combo goes in front of the style colour box and takes twice its stretch.
    styleRow->insertWidget(0, styleCombo_, 2);

    alignBox_ = new QGroupBox(this);
    alignBox_->setObjectName("TextAlignRadio");
    textAlignRadio_ = new QButtonGroup(this);
    auto* alignLayout = new QVBoxLayout(alignBox_);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(alignBox_);
        b->setObjectName(QString("TextAlignRadio%1").arg(i));
        textAlignRadio_->addButton(b, i);
        alignLayout->addWidget(b);
    }
    // The button ids 0 to 2 are stored as TextAlign unchanged, and SetFrame clamps larger stored
    // values to 2.
    winkit::Connect(textAlignRadio_, &QButtonGroup::idClicked, this, [this](int id) {
        if (loading_ || frame_ == nullptr || !frame_->background) return;
        Edit([this, id] { frame_->background->TextAlign = static_cast<uint8_t>(id); });
    });

    editSizeAdjust_ = new QSpinBox(this);
    editSizeAdjust_->setObjectName("EditSizeAdjust");
    // The range -127 to 127 fits the int8_t SizeAdjust that the handler casts to.
    editSizeAdjust_->setRange(-127, 127);
    // Only the arrows change it.
    editSizeAdjust_->findChild<QLineEdit*>()->setReadOnly(true);
    editSizeAdjust_->installEventFilter(this);
    // eventFilter drops every key but Up and Down on the spin box and its line edit, so typed
    // digits never reach it.
    editSizeAdjust_->findChild<QLineEdit*>()->installEventFilter(this);
    winkit::Connect(editSizeAdjust_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (loading_ || frame_ == nullptr || !frame_->background) return;
        Edit([this, value] { frame_->background->SizeAdjust = static_cast<int8_t>(value); });
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("LabelText"), 0, 0);
    // The text box spans grid rows 1 to 8, next to the right column of labels and controls, and
    // row 8 takes the spare height.
    grid->addWidget(scrollBox_, 1, 0, 8, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(8, 1);
    grid->addWidget(label("LabelTextColor"), 0, 1);
    grid->addLayout(textRow, 1, 1);
    grid->addWidget(label("LabelBackColor"), 2, 1);
    grid->addLayout(backRow, 3, 1);
    grid->addWidget(label("LabelFont"), 4, 1);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(fontCombo_, 1);
    fontRow->addWidget(moreFont_);
    grid->addLayout(fontRow, 5, 1);
    grid->addWidget(label("LabelStyle"), 6, 1);
    grid->addLayout(styleRow, 7, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(alignBox_);
    auto* sizeBox = new QVBoxLayout;
    sizeBox->addWidget(label("LabelSizeAdjust"));
    sizeBox->addWidget(editSizeAdjust_);
    sizeBox->addStretch();
    bottom->addLayout(sizeBox);
    grid->addLayout(bottom, 8, 1);
    RetranslateUi();
    resize(540, 300);
}

void TBFramePropertyForm::RetranslateUi() {
    setWindowTitle(tr("BFrame Property"));
    const char* texts[] = {"TEXT:", "Text Color:", "Background Color:", "Font:", "Style", "Font Size Adjust:"};
    // The texts follow the order of the label() calls in the constructor (text, text colour,
    // background colour, font, style, size adjust), so adding or moving a label means changing
    // this list the same way.
    for (size_t i = 0; i < labels_.size() && i < 6; ++i) labels_[i]->setText(tr(texts[i]));
    moreFont_->setText(tr("More Font..."));
    alignBox_->setTitle(tr("Alignment"));
    textAlignRadio_->button(0)->setText(tr("Left justify"));
    textAlignRadio_->button(1)->setText(tr("Center"));
    textAlignRadio_->button(2)->setText(tr("Right justify"));
}

void TBFramePropertyForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(event);
}

uint32_t TBFramePropertyForm::DefaultTextColour() const {
    const int mode = ProgramData().SignColorMode;
    // Used when LineColors is empty: mode 249 gives 0x00FFFF, mode 252 gives 0x0000FF, any other
    // mode 0xFFFFFF.
    if (mode == 249) return 0x00FFFF;
    if (mode == 252) return 0x0000FF;
    return 0xFFFFFF;
}

void TBFramePropertyForm::SetFrame(EFrame* frame) {
    frame_ = frame;
    // In preview mode the window is moved to x -10000, out of sight, and keeps its y.
    if (ProgramData().PreviewMode) move(-10000, y());
    if (frame_ == nullptr || !frame_->background) return;
    BFrameData& data = *frame_->background;
    // With loading_ set, the text, combo, radio and spin box signals that fire below leave the
    // frame as it is.
    loading_ = true;
    // The memo splits at line feeds; the text's last character always
    // stays on the last line.
    textEdit_->setPlainText(QString::fromStdString(data.Text));
    fontCombo_->setEditText(QString::fromStdString(data.FontName));
    // TextAlign and Style above 2 are shown as the last choice, 2.
    if (QAbstractButton* b = textAlignRadio_->button(std::min<int>(data.TextAlign, 2))) b->setChecked(true);
    styleCombo_->setCurrentIndex(std::min<int>(data.Style, 2));
    textColorCombo_->SetColour(data.LineColors.empty() ? DefaultTextColour()
                                                       : static_cast<uint32_t>(data.LineColors.front()));
    backColorCombo_->SetColour(frame_->backColor);
    styleColorCombo_->SetColour(static_cast<uint32_t>(data.StyleColor));
    editSizeAdjust_->setValue(data.SizeAdjust);
    // Still under loading_, this brings LineColors and the markers to the line count of the text
    // just shown.
    SyncLineColors();
    loading_ = false;
    update();
}

void TBFramePropertyForm::SyncLineColors() {
    if (frame_ == nullptr || !frame_->background) return;
    std::vector<int32_t>& colours = frame_->background->LineColors;
    // An empty box still counts one line; text with three lines and five stored colours keeps
    // three, and text with three lines and one colour gets two more in the text box's colour.
    const size_t lines = static_cast<size_t>(std::max(1, textEdit_->document()->blockCount()));
    if (colours.size() > lines) colours.resize(lines);
    while (lineMarkers_.size() > lines) {
        delete lineMarkers_.back();
        lineMarkers_.pop_back();
    }
    while (colours.size() < lines) colours.push_back(AsInt(textColorCombo_->Colour()));
    while (lineMarkers_.size() < lines) {
        const int line = static_cast<int>(lineMarkers_.size());
        auto* marker = new QFrame(scrollBox_);
        marker->setObjectName(QString("LineMarker%1").arg(line));
        marker->setFixedSize(kMarkerSize, kMarkerSize);
        marker->setProperty("line", line);
        marker->installEventFilter(this);
        marker->show();
        lineMarkers_.push_back(marker);
    }
    // Every marker is recoloured, not only new ones, because the colours of existing lines may
    // have changed.
    for (size_t i = 0; i < lineMarkers_.size(); ++i)
        lineMarkers_[i]->setStyleSheet(QString("QFrame { background-color: %1; border: 1px solid gray; }")
                                           .arg(WindowsColour(static_cast<uint32_t>(colours[i])).name()));
    PlaceMarkers();
}

void TBFramePropertyForm::PlaceMarkers() {
    const QRect view = textEdit_->geometry();
    for (size_t i = 0; i < lineMarkers_.size(); ++i) {
        const QTextBlock block = textEdit_->document()->findBlockByNumber(static_cast<int>(i));
        // cursorRect gives the line's top in viewport coordinates, which already include
        // scrolling; for example a top of 26 with the box and viewport at 0 puts the marker at y
        // 28.
        const int top = block.isValid() ? textEdit_->cursorRect(QTextCursor(block)).top()
                                        : static_cast<int>(i) * kLinePitch;
        const int y = view.top() + textEdit_->viewport()->y() + top + 2;
        lineMarkers_[i]->move(kMarkerLeft, y);
        // A marker whose 10-pixel square would leave the scroll box, such as one at y 115 in a box
        // 120 high, is hidden instead of drawn over the edge.
        lineMarkers_[i]->setVisible(y >= 0 && y + kMarkerSize <= scrollBox_->height());
    }
}

void TBFramePropertyForm::ScrollMarkerIntoView() {
    // Scrolls the box to the caret, then moves the markers to the new scroll position.
    textEdit_->ensureCursorVisible();
    PlaceMarkers();
    scrollBox_->update();
}

void TBFramePropertyForm::Repaint() { main_.RepaintAllFrames(); }

// Every edit of the frame from this window goes through the host's Change and then repaints all
// frames.
void TBFramePropertyForm::Edit(const std::function<void()>& change) {
    main_.Change(change);
    Repaint();
}

void TBFramePropertyForm::TextChanged() {
    // While the window loads the frame, the text box shows the frame's own
    // text: its round trip (line ends, bytes that are no UTF-8) never goes
    // back into the frame.
    if (frame_ == nullptr || !frame_->background || loading_) return;
    Edit([this] {
        // The whole text is written back on each change, and the colour rows are then matched to
        // its new line count.
        frame_->background->Text = textEdit_->toPlainText().toStdString();
        SyncLineColors();
    });
}

bool TBFramePropertyForm::eventFilter(QObject* watched, QEvent* event) {
    if (editSizeAdjust_ != nullptr && event->type() == QEvent::KeyPress &&
        (watched == editSizeAdjust_ || watched == editSizeAdjust_->findChild<QLineEdit*>())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true swallows the key, so only Up and Down reach the spin box.
        return key != Qt::Key_Up && key != Qt::Key_Down;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant line = watched->property("line");
        // Only this window's own markers, identified by their line property, open the line colour
        // picker.
        if (line.isValid() && std::find(lineMarkers_.begin(), lineMarkers_.end(), watched) != lineMarkers_.end()) {
            MarkerMouseUp(line.toInt());
            return true;
        }
    }
    if (textEdit_ == nullptr || watched != textEdit_ || event->type() != QEvent::KeyPress || frame_ == nullptr || !frame_->background)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // PageUp and PageDown without Ctrl, and Ctrl with Enter, are passed to the host and never
    // reach the text box.
    if (((key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) && !ctrl) || (enter && ctrl)) {
        main_.HostKeyDown(key);
        return true;
    }
    // Undo here is the composer's Undo, which takes back the last change of
    // the message alone; there is no Redo.
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
        // Redo is swallowed and does nothing.
        if (key->matches(QKeySequence::Undo)) main_.HostKeyDown(key);
        return true;
    }
    // The key's colour rows and its text are one step: the box takes the key
    // here, within the change.
    Edit([this, key] {
        // When TextKeyDown refuses the key, the box never gets it; when it accepts, the box
        // handles the key right here, and the textChanged it emits runs TextChanged, with its own
        // Edit, inside this change.
        if (TextKeyDown(key)) static_cast<QObject*>(textEdit_)->event(key);
    });
    // Queued so that it runs after the box has finished with the key and laid out its lines.
    QMetaObject::invokeMethod(this, winkit::Guarded([this] { ScrollMarkerIntoView(); }), Qt::QueuedConnection);
    // A key the box leaves goes on as before.
    return key->isAccepted();
}

bool TBFramePropertyForm::TextKeyDown(QKeyEvent* key) {
    BFrameData& data = *frame_->background;
    const QTextCursor caret = textEdit_->textCursor();
    const int line = caret.blockNumber();
    const int column = caret.positionInBlock();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Backspace at the start of any line but the first joins it to the line above, which keeps its
    // own colour, so the joined line's colour is dropped.
    if (key->key() == Qt::Key_Backspace && column == 0 && line > 0 && !caret.hasSelection()) {
        if (static_cast<size_t>(line) < data.LineColors.size())
            data.LineColors.erase(data.LineColors.begin() + line);
    } else if (enter) {
        // data.Text does not yet include this key, so the check is on the current text plus one
        // line feed.
        const std::string text = data.Text + "\n";
        const int32_t height = ProgramData().SignHeight();
        // The new line is refused when the font size for the longer text times its line count
        // exceeds the sign height; for example a size of 9 with two lines needs 18 pixels and does
        // not fit a 16-pixel sign.
        if (data.FontSizeFor(text, height) * BFrameData::LineCount(text) > height) return false;
        loading_ = true;
        // A new line resets the size adjustment to 0 in the spin box, whose handler loading_
        // silences, and in the frame directly.
        editSizeAdjust_->setValue(0);
        loading_ = false;
        data.SizeAdjust = 0;
        const size_t at = static_cast<size_t>(line + 1);
        // The new line always gets the text box's colour at index line + 1, whatever the caret
        // column, appended when that index is past the end.
        if (at >= data.LineColors.size()) data.LineColors.push_back(AsInt(textColorCombo_->Colour()));
        else data.LineColors.insert(data.LineColors.begin() + static_cast<std::ptrdiff_t>(at),
                                    AsInt(textColorCombo_->Colour()));
    } else if (key->key() == Qt::Key_Delete && !caret.hasSelection()) {
        const int lines = textEdit_->document()->blockCount();
        // Block length counts the line separator, so a column of length - 1 is the line's end;
        // Delete there joins the next line, whose colour is dropped, and does nothing on the last
        // line.
        if (column >= caret.block().length() - 1 && line < lines - 1 &&
            static_cast<size_t>(line + 1) < data.LineColors.size())
            data.LineColors.erase(data.LineColors.begin() + line + 1);
    }
    return true;
}

void TBFramePropertyForm::PanelMouseUp(TColourBox* panel) {
    const int mode = ProgramData().SignColorMode;
    uint32_t colour = panel->Colour();
    // Mode 253 uses the general colour dialog, modes 249 and 252 the 256-colour picker placed
    // under the box, and any other mode only shows a message.
    if (mode == 253) {
        if (ChooseColour(this, colour)) ApplyPanelColour(panel, colour);
    } else if (mode == 249 || mode == 252) {
        const QPoint at = panel->mapToGlobal(QPoint(0, panel->height()));
        // PickColor returning 0 means a colour was picked, and colour then holds it.
        if (main_.Color256SelectForm().PickColor(at.x(), at.y(), colour) == 0) ApplyPanelColour(panel, colour);
    } else {
        // No colour is chosen here for this sign: the box says why.
        ReportMessage(tr("The colours of a background frame are chosen on RGB, R256 and Y256 signs. On this sign "
                         "the T button beside the box makes the colour transparent.")
                          .toStdString(),
                      tr("Info").toStdString(), TReportIcon::Information);
    }
}

void TBFramePropertyForm::ApplyPanelColour(TColourBox* panel, int64_t value) {
    // A value of -1 is stored as colour 0.
    const uint32_t colour = value == -1 ? 0u : static_cast<uint32_t>(value);
    panel->SetColour(colour);
    if (frame_ == nullptr || !frame_->background) return;
    Edit([this, panel, colour] {
        BFrameData& data = *frame_->background;
        if (panel == textColorCombo_) {
            // A new text colour replaces the colour of every line, not only new ones.
            for (int32_t& c : data.LineColors) c = AsInt(colour);
            SyncLineColors();
        } else if (panel == backColorCombo_) {
            frame_->backColor = colour;
        } else if (panel == styleColorCombo_) {
            data.StyleColor = AsInt(colour);
        }
    });
    // Focus goes back to the text box so typing continues after a colour button or picker.
    textEdit_->setFocus();
}

void TBFramePropertyForm::MarkerMouseUp(int line) {
    if (frame_ == nullptr || !frame_->background) return;
    std::vector<int32_t>& colours = frame_->background->LineColors;
    // A line with no colour entry is ignored.
    if (line < 0 || static_cast<size_t>(line) >= colours.size()) return;
    uint32_t colour = static_cast<uint32_t>(colours[static_cast<size_t>(line)]);
    const int mode = ProgramData().SignColorMode;
    bool chosen = false;
    if (mode == 249 || mode == 252) {
        // In modes 249 and 252 the picker opens under the text colour box instead of the marker;
        // other modes, unlike PanelMouseUp, always use the general dialog.
        const QPoint at = textColorCombo_->mapToGlobal(QPoint(0, textColorCombo_->height()));
        chosen = main_.Color256SelectForm().PickColor(at.x(), at.y(), colour) == 0;
    } else {
        chosen = ChooseColour(this, colour);
    }
    if (!chosen) return;
    Edit([this, line, colour] {
        frame_->background->LineColors[static_cast<size_t>(line)] = AsInt(colour);
        SyncLineColors();
    });
}
