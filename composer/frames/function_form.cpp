/*
 * Builds the modal dialog in which the operator composes a function-code string, and keeps the
 * accepted string in a fixed 48-byte buffer. Clicking a list entry or a speed button inserts its
 * code at Edit1's cursor. Every text change re-spells the string underneath through
 * ReadFunctionEntries. Execute repeats the modal run until Cancel, or until CheckFunctionString
 * returns no message, and then copies the text into result_. RetranslateUi runs from the
 * constructor and on each language change; it sets all visible texts and places the speed labels
 * again. FunctionForm keeps a single dialog and builds a new one once the old one is destroyed.
 */
#include "composer/frames/function_form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "base/report.h"
#include "composer/frames/function_check.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/query_save_form.h"
#include "composer/settings/ui_hooks.h"
#include "model/program_data.h"
#include "winkit/guarded_connect.h"

namespace {

// Row i of ListBox1 is entry i here, so adding or reordering entries changes which code each row
// inserts. Entries that start with '&' insert two characters; the others insert one.
const char* const kInItems[] = {
    QT_TRANSLATE_NOOP("TFunctionForm", "A: Auto in"),
    QT_TRANSLATE_NOOP("TFunctionForm", "I: Frame in >>"),
    QT_TRANSLATE_NOOP("TFunctionForm", "T: Travel in <<"),
    QT_TRANSLATE_NOOP("TFunctionForm", "U: Scroll up"),
    QT_TRANSLATE_NOOP("TFunctionForm", "D: Scroll down"),
    QT_TRANSLATE_NOOP("TFunctionForm", "F: Full Open"),
    QT_TRANSLATE_NOOP("TFunctionForm", "H: Half Open"),
    QT_TRANSLATE_NOOP("TFunctionForm", "Z: Zoom in 1"),
    QT_TRANSLATE_NOOP("TFunctionForm", "X: Zoom in 2"),
    QT_TRANSLATE_NOOP("TFunctionForm", "Y: Zoom in 3"),
    QT_TRANSLATE_NOOP("TFunctionForm", "C: Zoom in 4"),
    QT_TRANSLATE_NOOP("TFunctionForm", "R: Rotate H."),
    QT_TRANSLATE_NOOP("TFunctionForm", "V: Rotate V."),
    QT_TRANSLATE_NOOP("TFunctionForm", "E: Peel On <<"),
    QT_TRANSLATE_NOOP("TFunctionForm", "O: Peel On >>"),
    QT_TRANSLATE_NOOP("TFunctionForm", "K: Sparkle on"),
    QT_TRANSLATE_NOOP("TFunctionForm", "P: Pitch (A FRAME)"),
    QT_TRANSLATE_NOOP("TFunctionForm", "Q: Pan Down"),
    QT_TRANSLATE_NOOP("TFunctionForm", "L: Leak"),
    QT_TRANSLATE_NOOP("TFunctionForm", "N: Fall On"),
    QT_TRANSLATE_NOOP("TFunctionForm", "W: Weave"),
    QT_TRANSLATE_NOOP("TFunctionForm", "B: Blink"),
    QT_TRANSLATE_NOOP("TFunctionForm", "p: Pause (minutes)"),
    QT_TRANSLATE_NOOP("TFunctionForm", "w: Wait  (second)"),
    QT_TRANSLATE_NOOP("TFunctionForm", "&R: Rainbow text"),
    QT_TRANSLATE_NOOP("TFunctionForm", "&F: Fill In"),
    QT_TRANSLATE_NOOP("TFunctionForm", "&f: Frame Fade Out"),
    QT_TRANSLATE_NOOP("TFunctionForm", "&D: Fade In"),
    QT_TRANSLATE_NOOP("TFunctionForm", "&d: Fade Out"),
    QT_TRANSLATE_NOOP("TFunctionForm", "&a: Animation Loop"),
};
// Row i of ListBox2 is entry i here, and the first character of each entry is the code it inserts.
const char* const kOutItems[] = {
    QT_TRANSLATE_NOOP("TFunctionForm", "a: Auto out"),
    QT_TRANSLATE_NOOP("TFunctionForm", "i: Frame out >>"),
    QT_TRANSLATE_NOOP("TFunctionForm", "t: Travel out <<"),
    QT_TRANSLATE_NOOP("TFunctionForm", "u: Shift up"),
    QT_TRANSLATE_NOOP("TFunctionForm", "d: Shift down"),
    QT_TRANSLATE_NOOP("TFunctionForm", "f: Full close"),
    QT_TRANSLATE_NOOP("TFunctionForm", "h: Half close"),
    QT_TRANSLATE_NOOP("TFunctionForm", "z: Zoom out 1"),
    QT_TRANSLATE_NOOP("TFunctionForm", "x: Zoom out 2"),
    QT_TRANSLATE_NOOP("TFunctionForm", "y: Zoom out 3"),
    QT_TRANSLATE_NOOP("TFunctionForm", "k: Sparkle off"),
    QT_TRANSLATE_NOOP("TFunctionForm", "s: Sink"),
    QT_TRANSLATE_NOOP("TFunctionForm", "n: Fall off"),
    QT_TRANSLATE_NOOP("TFunctionForm", "e: Erase frame"),
    QT_TRANSLATE_NOOP("TFunctionForm", "q: Pan Up"),
};

// Buttons are this wide with a 4-pixel gap, so button i sits at x = i * 30 and the tenth button,
// "0", sits at x = 270.
constexpr int kSpeedButtonWidth = 26;

}  // namespace

TFunctionForm::TFunctionForm(QWidget* parent) : QDialog(parent) {
    setObjectName("FunctionForm");
    FitOnScreenWhenShown(*this);
    QFont fixed("Fixedsys");
    fixed.setStyleHint(QFont::TypeWriter);
    inLabel_ = new QLabel(this);
    outLabel_ = new QLabel(this);
    listBox1_ = new QListWidget(this);
    listBox1_->setObjectName("ListBox1");
    listBox1_->setFont(fixed);
    for (const char* item : kInItems) listBox1_->addItem(item);  // texts in RetranslateUi
    listBox2_ = new QListWidget(this);
    listBox2_->setObjectName("ListBox2");
    listBox2_->setFont(fixed);
    for (const char* item : kOutItems) listBox2_->addItem(item);
    // The code is the English text's letter (with its '&'), whatever the
    // language shows.
    winkit::Connect(listBox1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString text = QString::fromLatin1(kInItems[listBox1_->row(item)]);
        // For "&F: Fill In", left(2) gives "&F"; for "T: Travel in <<", left(1) gives "T".
        Insert(text.startsWith('&') ? text.left(2) : text.left(1));
    });
    winkit::Connect(listBox2_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Insert(QString::fromLatin1(kOutItems[listBox2_->row(item)]).left(1)); });

    // The speed buttons "1" to "9" and "0" with the labels above them.
    speedPanel_ = new QWidget(this);
    speedPanel_->setObjectName("SpeedPanel");
    speedPanel_->setFixedHeight(44);
    speedButtons_.resize(10);
    for (int i = 0; i < 10; ++i) {
        // i = 0 to 8 gives digits 1 to 9 and i = 9 gives 0, so "0" is the rightmost button.
        // speedButtons_ is indexed by digit, so SpeedButton(0) still finds it.
        const int digit = (i + 1) % 10;
        auto* button = new QToolButton(speedPanel_);
        button->setObjectName(QString("SpeedButton%1").arg(digit));
        button->setText(QString::number(digit));
        button->setGeometry(i * (kSpeedButtonWidth + 4), 20, kSpeedButtonWidth, 22);
        winkit::Connect(button, &QToolButton::clicked, this, [this, digit] { Insert(QString::number(digit)); });
        speedButtons_[static_cast<size_t>(digit)] = button;
    }
    fastLabel_ = new QLabel(speedPanel_);
    fastLabel_->setObjectName("FastLabel");
    fastLabel_->move(0, 2);
    arrowLabel_ = new QLabel(speedPanel_);
    arrowLabel_->setObjectName("ArrowLabel");
    slowLabel_ = new QLabel(speedPanel_);
    slowLabel_->setObjectName("SlowLabel");

    edit1_ = new QLineEdit(this);
    edit1_->setObjectName("Edit1");
    // The stored field holds 48 bytes; spaces are dropped as they are typed.
    edit1_->setMaxLength(kResultSize);
    edit1_->setValidator(new QRegularExpressionValidator(QRegularExpression("[^ ]*"), edit1_));
    funLabel_ = new QLabel(this);
    funLabel_->setObjectName("FunLabel");
    funLabel_->setWordWrap(true);
    funLabel_->setStyleSheet("color: green");
    funLabel_->setMinimumHeight(34);
    // Every change of the text, including changes made by Insert, rebuilds the spelled entries in
    // funLabel_.
    winkit::Connect(edit1_, &QLineEdit::textChanged, this, [this] { SpellEntries(); });
    help1_ = new QLabel(this);
    help2_ = new QLabel(this);
    help3_ = new QLabel(this);
    help4_ = new QLabel(this);
    okButton_ = new QPushButton(this);
    okButton_->setObjectName("OKBtn");
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName("CancelBtn");
    winkit::Connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* lists = new QGridLayout;
    lists->addWidget(inLabel_, 0, 0);
    lists->addWidget(outLabel_, 0, 1);
    lists->addWidget(listBox1_, 1, 0);
    lists->addWidget(listBox2_, 1, 1);
    lists->addWidget(help1_, 2, 0);
    lists->addWidget(help2_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* helps = new QHBoxLayout;
    helps->addWidget(help3_);
    helps->addWidget(help4_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(speedPanel_);
    layout->addWidget(edit1_);
    layout->addWidget(funLabel_);
    layout->addLayout(helps);
    layout->addLayout(buttons);
    resize(520, 560);
    // Runs last because it sets texts on every widget created above, and it measures fastLabel_
    // before placing the other two labels.
    RetranslateUi();
}

void TFunctionForm::RetranslateUi() {
    setWindowTitle(tr("Line Presentation Functions"));
    inLabel_->setText(tr("Message In Functions"));
    outLabel_->setText(tr("Message Out Functions"));
    fastLabel_->setText(tr("Fast"));
    slowLabel_->setText(tr("Slow"));
    help1_->setText(tr("Left Window\r\n'Message In Function'"));
    help2_->setText(tr("Right Window\r\n'Message Out Function'"));
    help3_->setText(tr("1. Select 'Message in' function(s) first.\r\n2. Click speed of function (fast to slow).\r\n"
                       "3. Select 'Pause' or 'Wait' times between\r\n    functions."));
    help4_->setText(tr("4. Select 'Message out' function(s).\r\n5. Click speed of function (fast to slow).\r\n"
                       "7. For example, \"Tt\", \"T2t2\", \"T\", etc.\r\n8. Go to step 1 - 8 to add more "
                       "functions.\r\n9. Click OK."));
    okButton_->setText(tr("OK"));
    cancelButton_->setText(tr("Cancel"));
    // Items get their texts again from the untranslated tables by row, so the list rows must keep
    // the tables' order.
    for (int i = 0; i < listBox1_->count(); ++i) listBox1_->item(i)->setText(tr(kInItems[i]));
    for (int i = 0; i < listBox2_->count(); ++i) listBox2_->item(i)->setText(tr(kOutItems[i]));
    fastLabel_->adjustSize();
    PlaceSpeedLabels();
    // The spelled entries use translated effect names, so they are rebuilt as well.
    SpellEntries();
}

void TFunctionForm::SpellEntries() {
    // Each entry's name in the program's language, its digits and two spaces.
    QString spelled;
    // ReadFunctionEntries stops at the first code that does not parse, so a half-typed string
    // spells out only its leading valid codes.
    for (const TFunctionEntry& entry : ReadFunctionEntries(edit1_->text().toLatin1().toStdString()))
        spelled += QCoreApplication::translate("EffectNames", entry.name.c_str()) +
                   QString::fromLatin1(entry.digits.c_str()) + "  ";
    funLabel_->setText(spelled);
}

void TFunctionForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TFunctionForm::PlaceSpeedLabels() {
    // One-line signs take speeds 1 to 3 for most letters.
    // The arrow starts after the "fast" label and "slow" after the arrow,
    // however long the language makes them.
    const bool oneLine = ProgramData().SignLines < 2;
    arrowLabel_->setText(oneLine ? "---->" : "-  -  -  -  -  -  -> ");
    arrowLabel_->adjustSize();
    slowLabel_->adjustSize();
    // Worked example: on a two-line sign, a 30-pixel "Fast" label at x 0 puts the arrow at max(88,
    // 34) = 88, while a 100-pixel label pushes it to 104.
    const int arrowX = std::max(oneLine ? 56 : 88, fastLabel_->x() + fastLabel_->width() + 4);
    arrowLabel_->move(arrowX, 2);
    // The same rule places "Slow": its fixed position, or 4 pixels past the arrow's end, whichever
    // is further right.
    slowLabel_->move(std::max(oneLine ? 88 : 296, arrowX + arrowLabel_->width() + 4), 2);
}

void TFunctionForm::Insert(const QString& text) {
    // QLineEdit::insert replaces any selected text and applies the validator and the length limit.
    // Focus then returns to the box, so typing can continue after a click.
    edit1_->insert(text);
    edit1_->setFocus();
}

std::string TFunctionForm::ResultString() const {
    // result_ is zero-filled past the text, so the first zero byte ends the string. A full 48-byte
    // text has no zero byte, and all 48 bytes are returned.
    const char* end = static_cast<const char*>(std::memchr(result_.data(), 0, result_.size()));
    return std::string(result_.data(), end ? static_cast<size_t>(end - result_.data()) : result_.size());
}

bool TFunctionForm::Execute() {
    PlaceSpeedLabels();
    CentreOnScreen(*this);
    // Each pass shows the dialog modally. After a failed check the message is shown and the dialog
    // opens again with the operator's text still in Edit1.
    for (;;) {
        edit1_->setFocus();
        if (ExecModal(*this) != QDialog::Accepted) return false;
        const std::string text = edit1_->text().toLatin1().toStdString();
        const std::string error = CheckFunctionString(text, ProgramData().SignLines);
        if (!error.empty()) {
            ReportMessage(error, "ERROR", TReportIcon::Error);
            continue;
        }
        // The buffer is zeroed first so that a shorter string leaves none of the previous bytes
        // behind. Text longer than the buffer is cut to 48 bytes.
        result_.fill(0);
        std::memcpy(result_.data(), text.data(), std::min(text.size(), result_.size()));
        return true;
    }
}

TFunctionForm& FunctionForm(QWidget* owner) {
    // QPointer becomes null once the dialog is destroyed, for example together with its parent
    // window, and the next call then builds a new dialog.
    static QPointer<TFunctionForm> form;
    // The dialog's parent is the owner's top-level window; a null owner gives a dialog with no
    // parent.
    if (form.isNull()) form = new TFunctionForm(owner ? owner->window() : nullptr);
    return *form;
}
