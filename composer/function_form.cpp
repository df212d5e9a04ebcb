/*
 * Builds a line presentation function string for the sign. Clicking an entry in the in or out list
 * inserts its code, and a speed button inserts its digit, at the caret of one edit line; each
 * change is spelled out in words below it. Execute shows the dialog modally and keeps showing it
 * until it is cancelled or CheckFunctionString accepts the text for the current number of sign
 * lines. It then stores the accepted text zero-padded in a fixed buffer, which ResultString reads
 * back. FunctionForm keeps one shared dialog.
 */
#include "composer/function_form.h"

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
#include <cstring>

#include "base/report.h"
#include "composer/function_check.h"
#include "composer/query_save_form.h"
#include "composer/ui_hooks.h"
#include "model/program_data.h"

namespace {

// Each entry starts with its code, one letter or '&' and a letter; the click handler inserts just
// that code.
const char* const kInItems[] = {
    "A: Auto in",      "I: Frame in >>",     "T: Travel in <<",   "U: Scroll up",      "D: Scroll down",
    "F: Full Open",    "H: Half Open",       "Z: Zoom in 1",      "X: Zoom in 2",      "Y: Zoom in 3",
    "C: Zoom in 4",    "R: Rotate H.",       "V: Rotate V.",      "E: Peel On <<",     "O: Peel On >>",
    "K: Sparkle on",   "P: Pitch (A FRAME)", "Q: Pan Down",       "L: Leak",           "N: Fall On",
    "W: Weave",        "B: Blink",           "p: Pause (minutes)", "w: Wait  (second)", "&R: Rainbow text",
    "&F: Fill In",     "&f: Frame Fade Out", "&D: Fade In",       "&d: Fade Out",      "&a: Animation Loop",
};
const char* const kOutItems[] = {
    "a: Auto out",  "i: Frame out >>", "t: Travel out <<", "u: Shift up",     "d: Shift down",
    "f: Full close", "h: Half close",  "z: Zoom out 1",    "x: Zoom out 2",   "y: Zoom out 3",
    "k: Sparkle off", "s: Sink",       "n: Fall off",      "e: Erase frame",  "q: Pan Up",
};

// Buttons are laid out 26 + 4 = 30 pixels apart.
constexpr int kSpeedButtonWidth = 26;

}  // namespace

TFunctionForm::TFunctionForm(QWidget* parent) : QDialog(parent) {
    setObjectName("FunctionForm");
    QFont fixed("Fixedsys");
    fixed.setStyleHint(QFont::TypeWriter);
    inLabel_ = new QLabel(this);
    outLabel_ = new QLabel(this);
    listBox1_ = new QListWidget(this);
    listBox1_->setObjectName("ListBox1");
    listBox1_->setFont(fixed);
    for (const char* item : kInItems) listBox1_->addItem(item);
    listBox2_ = new QListWidget(this);
    listBox2_->setObjectName("ListBox2");
    listBox2_->setFont(fixed);
    for (const char* item : kOutItems) listBox2_->addItem(item);
    // "&R: Rainbow text" inserts "&R"; "A: Auto in" inserts "A".
    connect(listBox1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString text = item->text();
        Insert(text.startsWith('&') ? text.left(2) : text.left(1));
    });
    connect(listBox2_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Insert(item->text().left(1)); });

    // The speed buttons "1" to "9" and "0" with the labels above them.
    speedPanel_ = new QWidget(this);
    speedPanel_->setObjectName("SpeedPanel");
    speedPanel_->setFixedHeight(44);
    speedButtons_.resize(10);
    for (int i = 0; i < 10; ++i) {
        // Left to right the buttons read 1 to 9 and then 0 (i = 9 gives digit 0 at x = 270); the
        // vector is indexed by digit, so element 0 is the rightmost button.
        const int digit = (i + 1) % 10;
        auto* button = new QToolButton(speedPanel_);
        button->setObjectName(QString("SpeedButton%1").arg(digit));
        button->setText(QString::number(digit));
        button->setGeometry(i * (kSpeedButtonWidth + 4), 20, kSpeedButtonWidth, 22);
        connect(button, &QToolButton::clicked, this, [this, digit] { Insert(QString::number(digit)); });
        speedButtons_[static_cast<size_t>(digit)] = button;
    }
    fastLabel_ = new QLabel(speedPanel_);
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
    connect(edit1_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text is passed as Latin-1 both ways, the byte form that CheckFunctionString and the
        // stored result use too.
        funLabel_->setText(QString::fromLatin1(SpellFunctionString(text.toLatin1().toStdString()).c_str()));
    });
    help1_ = new QLabel(this);
    help2_ = new QLabel(this);
    help3_ = new QLabel(this);
    help4_ = new QLabel(this);
    okButton_ = new QPushButton(this);
    okButton_->setObjectName("OKBtn");
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName("CancelBtn");
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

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
    // Runs last, since PlaceSpeedLabels moves labels made above.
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
    PlaceSpeedLabels();
}

void TFunctionForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

// Positions depend on the sign's line count at the time of the call, so Execute calls this again
// before every showing.
void TFunctionForm::PlaceSpeedLabels() {
    // One-line signs take speeds 1 to 3 for most letters.
    if (ProgramData().SignLines < 2) {
        slowLabel_->move(88, 2);
        arrowLabel_->setText("---->");
        arrowLabel_->move(56, 2);
    } else {
        slowLabel_->move(296, 2);
        arrowLabel_->setText("-  -  -  -  -  -  -> ");
        arrowLabel_->move(88, 2);
    }
    arrowLabel_->adjustSize();
    slowLabel_->adjustSize();
}

void TFunctionForm::Insert(const QString& text) {
    edit1_->insert(text);
    edit1_->setFocus();
}

std::string TFunctionForm::ResultString() const {
    // Stops at the first zero byte; a buffer filled to its end with no zero is returned whole.
    const char* end = static_cast<const char*>(std::memchr(result_.data(), 0, result_.size()));
    return std::string(result_.data(), end ? static_cast<size_t>(end - result_.data()) : result_.size());
}

// After a refused string the dialog reopens with the text kept; on Cancel it returns false and the
// previous result is left as it was.
bool TFunctionForm::Execute() {
    PlaceSpeedLabels();
    CentreOnScreen(*this);
    for (;;) {
        edit1_->setFocus();
        if (ExecModal(*this) != QDialog::Accepted) return false;
        const std::string text = edit1_->text().toLatin1().toStdString();
        const std::string error = CheckFunctionString(text, ProgramData().SignLines);
        if (!error.empty()) {
            ReportMessage(error, "ERROR", TReportIcon::Error);
            continue;
        }
        // Zero-filled first so a shorter string leaves none of the previous bytes; text longer
        // than the buffer is cut to its size.
        result_.fill(0);
        std::memcpy(result_.data(), text.data(), std::min(text.size(), result_.size()));
        return true;
    }
}

TFunctionForm& FunctionForm(QWidget* owner) {
    // QPointer turns null when the form is deleted, so the next call builds a new one. Only the
    // owner given on that building call becomes the parent's window.
    static QPointer<TFunctionForm> form;
    if (form.isNull()) form = new TFunctionForm(owner ? owner->window() : nullptr);
    return *form;
}
