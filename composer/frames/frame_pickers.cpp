/*
 * Builds two small Qt windows that put content into the current frame. The call frame dialog takes
 * a message file's short name and a loop count; the name can be typed or chosen through a file
 * dialog. On OK, the name is copied into a 16-byte buffer that FileName reads after Execute
 * returns. The token window lists twelve translatable token names, and each list row is the
 * token's number. A click turns the row into a token cell and hands it to the insertCell hook its
 * owner sets.
 */
#include "composer/frames/frame_pickers.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "composer/frames/message_file_check.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/editor_state.h"
#include "composer/settings/query_save_form.h"
#include "composer/settings/ui_hooks.h"
#include "model/frame.h"
#include "model/program_data.h"
#include "winkit/guarded_connect.h"

// Either separator is accepted, and a name without a dot is only cut to 8 characters. Example:
// Shop.Sign.S99 after a folder gives Shop, and LongMessageName.S99 gives LongMess.
std::string ShortBaseName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    if (name.size() > 8) name.resize(8);
    return name;
}

// ---------------------------------------------------------------- call frame

TCallFrameDialog::TCallFrameDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("CallFrameDialog");
    FitOnScreenWhenShown(*this);
    label1_ = new QLabel(this);
    label2_ = new QLabel(this);
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName("Edit1");
    // Eight characters, the length ShortBaseName produces.
    edit1_->setMaxLength(8);
    // A typed '.' is dropped.
    edit1_->setValidator(new QRegularExpressionValidator(QRegularExpression("[^.]*"), edit1_));
    speedButton1_ = new QToolButton(this);
    speedButton1_->setObjectName("SpeedButton1");
    speedButton1_->setText("...");
    winkit::Connect(speedButton1_, &QToolButton::clicked, this, &TCallFrameDialog::SpeedButton1Click);
    edit2_ = new QSpinBox(this);
    edit2_->setObjectName("Edit2");
    // Zero and negative counts can be entered, and LoopCount reads any of them as 1.
    edit2_->setRange(-999, 255);
    bitBtn2_ = new QPushButton(this);
    bitBtn2_->setObjectName("BitBtn2");
    bitBtn2_->setDefault(true);
    bitBtn1_ = new QPushButton(this);
    bitBtn1_->setObjectName("BitBtn1");
    winkit::Connect(bitBtn2_, &QPushButton::clicked, this, &TCallFrameDialog::OkClick);
    winkit::Connect(bitBtn1_, &QPushButton::clicked, this, &QDialog::reject);
    auto* grid = new QGridLayout;
    grid->addWidget(label1_, 0, 0);
    grid->addWidget(edit1_, 0, 1);
    grid->addWidget(speedButton1_, 0, 2);
    grid->addWidget(label2_, 1, 0);
    grid->addWidget(edit2_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitBtn2_);
    buttons->addWidget(bitBtn1_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Texts are set before Reset, so the dialog opens translated with an empty name and loop count
    // 1.
    RetranslateUi();
    Reset();
}

void TCallFrameDialog::RetranslateUi() {
    setWindowTitle(tr("CALL FRAME"));
    label1_->setText(tr("File name:"));
    label2_->setText(tr("Loop count:"));
    bitBtn2_->setText(tr("&OK"));
    bitBtn1_->setText(tr("&Cancel"));
}

void TCallFrameDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TCallFrameDialog::Reset() {
    edit1_->clear();
    edit2_->setValue(1);
}

void TCallFrameDialog::SpeedButton1Click() {
    const QString path = ChooseFileName(this, TFileDialogKind::Open, windowTitle(), QString(),
                                        "Qel Files(*.S99)", kDefaultExt);
    // An empty path means the file dialog was cancelled, and the name field keeps its text.
    if (path.isEmpty()) return;
    // The frame calls the message by its name: a file that is no whole
    // message is said, naming it, and not taken.
    const std::string file = path.toLocal8Bit().toStdString();
    // An unreadable file also leaves the name field as it was.
    if (!MessageFileReadable(file)) return;
    edit1_->setText(QString::fromLocal8Bit(ShortBaseName(file).c_str()));
}

void TCallFrameDialog::OkClick() {
    // The buffer is zeroed and at most 15 bytes are copied, so it always ends in a terminator; a
    // longer name in the local encoding is cut.
    nameBuffer_.fill(0);
    const std::string name = edit1_->text().toLocal8Bit().toStdString();
    std::memcpy(nameBuffer_.data(), name.data(), std::min(name.size(), nameBuffer_.size() - 1));
    // A blank spin box is set to 1 before the dialog closes.
    if (edit2_->text().trimmed().isEmpty()) edit2_->setValue(1);
    accept();
}

bool TCallFrameDialog::Execute() {
    CentreOnScreen(*this);
    return ExecModal(*this) == QDialog::Accepted;
}

int TCallFrameDialog::LoopCount() const { return edit2_->value() <= 0 ? 1 : edit2_->value(); }

// Reads the buffer up to its first zero byte, which gives what the last OK stored.
std::string TCallFrameDialog::FileName() const { return std::string(nameBuffer_.data()); }

// ---------------------------------------------------------------- tokens

namespace {
// Row order is the token number that MakeTokenCell stores, so entries must not be reordered.
// QT_TRANSLATE_NOOP only marks the names for translation; RetranslateUi translates them.
const char* const kTokens[] = {
    QT_TRANSLATE_NOOP("TTokenSelectForm", "Day Name"),   QT_TRANSLATE_NOOP("TTokenSelectForm", "Day NO."),
    QT_TRANSLATE_NOOP("TTokenSelectForm", "Month Name"), QT_TRANSLATE_NOOP("TTokenSelectForm", "Month NO."),
    QT_TRANSLATE_NOOP("TTokenSelectForm", "Year"),       QT_TRANSLATE_NOOP("TTokenSelectForm", "Time - 12H"),
    QT_TRANSLATE_NOOP("TTokenSelectForm", "Time - 24H"), QT_TRANSLATE_NOOP("TTokenSelectForm", "Fahrenheit"),
    QT_TRANSLATE_NOOP("TTokenSelectForm", "Celsius"),    QT_TRANSLATE_NOOP("TTokenSelectForm", "AM / PM"),
    QT_TRANSLATE_NOOP("TTokenSelectForm", "Week Abbr"),  QT_TRANSLATE_NOOP("TTokenSelectForm", "Month Abbr")};
}  // namespace

// A tool window of the main window: above it, but not above dialogs and
// other programs.
TTokenSelectForm::TTokenSelectForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("TokenSelectForm");
    FitOnScreenWhenShown(*this);
    tokenListBox_ = new QListWidget(this);
    tokenListBox_->setObjectName("TokenListBox");
    tokenListBox_->setFont(QFont("Courier New"));
    // Rows are created empty and named by RetranslateUi, which relies on there being one row per
    // token.
    for (size_t i = 0; i < std::size(kTokens); ++i) tokenListBox_->addItem(QString());
    // The clicked item's row is the token number.
    winkit::Connect(tokenListBox_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TokenClick(tokenListBox_->row(item)); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tokenListBox_);
    resize(160, 240);
    RetranslateUi();
}

void TTokenSelectForm::RetranslateUi() {
    setWindowTitle(tr("Token"));
    for (int i = 0; i < static_cast<int>(std::size(kTokens)); ++i) tokenListBox_->item(i)->setText(tr(kTokens[i]));
}

void TTokenSelectForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(event);
}

void TTokenSelectForm::closeEvent(QCloseEvent* event) {
    // onClose runs on every close event, before the base handling.
    onClose();
    QWidget::closeEvent(event);
}

ETextCell TTokenSelectForm::MakeTokenCell(int token) {
    TProgramData& data = ProgramData();
    // Font 9 has no letters: the tokens that print them use font 1.
    if (data.CurrentFontNumber == 9 && (token == 0 || token == 2 || token == 10 || token == 11)) {
        // The swap changes the current font itself, not only this cell, and TokenFontSwapped
        // records that it happened.
        data.CurrentFontNumber = 1;
        data.TokenFontSwapped = true;
    }
    ETextCell cell;
    cell.code = kCellToken;
    cell.color = data.CurrentColorIndex;
    // The font byte holds the token in its upper four bits and the font in its lower four.
    // Example: token 3 with font 2 gives 3*16+2 = 50.
    cell.font = static_cast<uint8_t>((token & 0x0F) * 16 + (data.CurrentFontNumber & 0x0F));
    // Only special font, bold and flash carry over. Shadow, rainbow, outline and random colour are
    // not applied, and shadow colours are zeroed.
    uint8_t flags = 0;
    if (data.CurrentSpecialFontMode == 1) flags |= kFlagSpecialFont1;
    if (data.CurrentSpecialFontMode == 2) flags |= kFlagSpecialFont5;
    if (data.CurrentBold) flags |= kFlagBold;
    if (data.CurrentFlash) flags |= kFlagFlash;
    cell.flags = flags;
    cell.charColors = data.CurrentCharColors;
    cell.extFont = data.CurrentExtFontIndex;
    cell.shadowColors = 0;
    return cell;
}

void TTokenSelectForm::TokenClick(int token) {
    // Rows outside the twelve tokens are ignored.
    if (token < 0 || token >= static_cast<int>(std::size(kTokens))) return;
    const EFrame* frame = EditorState().CurrentFrame();
    // With no current frame, or on a call, animation or graphic frame, nothing is inserted.
    if (frame == nullptr || frame->type == kFrameCall || frame->type == kFrameAnimation ||
        frame->type == kFrameGraphic)
        return;
    // The insert goes through the owner's hook, which does nothing until it is set.
    insertCell(MakeTokenCell(token));
}
