/*
 * Builds a four-tab preferences dialog (default folder, connection options, per-line presentation
 * functions, hotkeys) whose widgets are public, so the caller fills and reads them around Execute.
 * The caller points lineFunctions at a 24-entry array of code strings. Execute records the sign's
 * line count, bounds the line spinner to it, and shows the current line's codes and the per-line
 * rows. The Line box and its spinner mirror each other. "Function" edits the shown line's codes
 * through the function form, writing them back into the array and refreshing the rows.
 */
#include "composer/app/pref_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/report.h"
#include "composer/frames/function_form.h"
#include "composer/settings/dialog_place.h"
#include "composer/settings/ui_hooks.h"
#include "signlink/function_codes.h"
#include "winkit/guarded_connect.h"

TPrefForm::TPrefForm(QWidget* parent) : QDialog(parent) {
    setObjectName("PrefForm");
    setWindowTitle(tr("Preferences"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    auto* directory = new QWidget;
    Edit1 = new QLineEdit(directory);
    Edit1->setObjectName("Edit1");
    Browse = new QPushButton(tr("Browse"), directory);
    Browse->setObjectName("Browse");
    auto* dirLayout = new QVBoxLayout(directory);
    auto* dirLabel = new QLabel(tr("Set the default directory you want to save message files and  graphic files:"));
    dirLabel->setWordWrap(true);
    dirLayout->addWidget(dirLabel);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(Edit1, 1);
    dirRow->addWidget(Browse);
    dirLayout->addLayout(dirRow);
    dirLayout->addStretch();
    PageControl1->addTab(directory, tr("Directory"));

    auto* connection = new QWidget;
    CheckBoxConnect = new QCheckBox(tr("Load connection settings  from the file whenever opening a file."), connection);
    CheckBoxConnect->setObjectName("CheckBoxConnect");
    CheckBoxUpdate = new QCheckBox(tr("Check updates from internet whenever Nuvix Message Composer starts."), connection);
    CheckBoxUpdate->setObjectName("CheckBoxUpdate");
    // Built but hidden; it stays a public member the caller can still set and read.
    CheckBoxUpdate->setVisible(false);
    auto* connLayout = new QVBoxLayout(connection);
    connLayout->addWidget(CheckBoxConnect);
    auto* note = new QLabel(tr("(Note: It may change the current connection settings of Nuvix Message Composer.)"));
    note->setWordWrap(true);
    connLayout->addWidget(note);
    connLayout->addWidget(CheckBoxUpdate);
    connLayout->addStretch();
    PageControl1->addTab(connection, tr("Connection"));

    auto* functions = new QWidget;
    CheckBoxFunc = new QCheckBox(tr("Use default presentation functions below for text frame or new frame"), functions);
    CheckBoxFunc->setObjectName("CheckBoxFunc");
    EditLine = new QLineEdit("1", functions);
    EditLine->setObjectName("EditLine");
    // Up to the 24 lines a sign has: two digits.
    EditLine->setMaxLength(2);
    EditLine->setFixedWidth(40);
    UpDownLine = new QSpinBox(functions);
    UpDownLine->setObjectName("UpDownLine");
    // 1..8 only until Execute, which raises the maximum to the sign's line count capped at 24.
    UpDownLine->setRange(1, 8);
    Button3 = new QPushButton(tr("Function"), functions);
    Button3->setObjectName("Button3");
    EditFunc = new QLineEdit(functions);
    EditFunc->setObjectName("EditFunc");
    EditFunc->setReadOnly(true);
    AllFunc = new QGroupBox(tr("Presentation Functions from top line to bottom line "), functions);
    AllFunc->setObjectName("AllFunc");
    auto* rows = new QVBoxLayout(AllFunc);
    // Eight labels named Label2 to Label9, one per line of a sign of up to 8 lines; all stay
    // hidden until FillFunctionRows shows the ones a sign uses.
    for (size_t i = 0; i < RowLabels.size(); ++i) {
        RowLabels[i] = new QLabel(AllFunc);
        RowLabels[i]->setObjectName(QString("Label%1").arg(i + 2));
        RowLabels[i]->setVisible(false);
        rows->addWidget(RowLabels[i]);
    }
    rows->addStretch();
    auto* funcLayout = new QVBoxLayout(functions);
    funcLayout->addWidget(CheckBoxFunc);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(tr("Line")));
    lineRow->addWidget(EditLine);
    lineRow->addWidget(UpDownLine);
    lineRow->addWidget(Button3);
    lineRow->addWidget(EditFunc, 1);
    funcLayout->addLayout(lineRow);
    funcLayout->addWidget(AllFunc, 1);
    PageControl1->addTab(functions, tr("Presentation Functions"));

    auto* hotkeys = new QWidget;
    EnableHotkeys = new QCheckBox(tr("Enable Hotkeys"), hotkeys);
    EnableHotkeys->setObjectName("EnableHotkeys");
    CSpinEdit1 = new QSpinBox(hotkeys);
    CSpinEdit1->setObjectName("CSpinEdit1");
    CSpinEdit1->setRange(5, 100);
    CSpinEdit1->setValue(30);
    auto* hotLayout = new QVBoxLayout(hotkeys);
    hotLayout->addWidget(EnableHotkeys);
    hotLayout->addWidget(CSpinEdit1);
    hotLayout->addStretch();
    PageControl1->addTab(hotkeys, tr("Hotkeys"));

    Button1 = new QPushButton(tr("OK"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(tr("Cancel"), this);
    Button2->setObjectName("Button2");
    winkit::Connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    winkit::Connect(Button3, &QPushButton::clicked, this, &TPrefForm::Button3Click);
    winkit::Connect(Browse, &QPushButton::clicked, this, &TPrefForm::BrowseClick);
    winkit::Connect(EditLine, &QLineEdit::textChanged, this, &TPrefForm::EditLineChange);
    // Spinning writes the number into the Line box, which fires EditLineChange. That finds the
    // spinner already at the typed value and does not set it again, so the two never loop. The
    // spinner's value is at most 24, so n - 1 stays inside the 24-entry array.
    winkit::Connect(UpDownLine, &QSpinBox::valueChanged, this, [this](int n) {
        EditLine->setText(QString::number(n));
        if (lineFunctions) EditFunc->setText(QString::fromStdString((*lineFunctions)[static_cast<size_t>(n - 1)]));
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(520, 420);
}

int TPrefForm::Execute(int signLines) {
    signLines_ = signLines;
    PlaceOverMainWindow(*this);
    // Maximum is signLines clamped to 1..24: 16 gives 16, 0 gives 1, 30 gives 24.
    UpDownLine->setMaximum(std::max(1, std::min(signLines, 24)));
    EditLine->setText(QString::number(UpDownLine->value()));
    if (lineFunctions)
        EditFunc->setText(QString::fromStdString((*lineFunctions)[static_cast<size_t>(UpDownLine->value() - 1)]));
    FillFunctionRows();
    return ExecModal(*this);
}

// Each code is one character followed by an optional run of digits. The character's effect name
// (nothing when EffectName gives null) and its digits are appended, then two spaces. For "A3B" the
// text is A's name, "3", two spaces, B's name, two spaces. An out-of-range line or no array gives
// "".
std::string TPrefForm::LineFunctionText(int line) const {
    if (!lineFunctions || line < 0 || line >= 24) return std::string();
    const std::string& codes = (*lineFunctions)[static_cast<size_t>(line)];
    std::string text;
    size_t i = 0;
    while (i < codes.size()) {
        if (const char* name = EffectName(codes[i])) text += name;
        ++i;
        while (i < codes.size() && codes[i] >= '0' && codes[i] <= '9') text += codes[i++];
        text += "  ";
    }
    return text;
}

void TPrefForm::FillFunctionRows() {
    // All rows are hidden first, so a sign with fewer lines than the last one shown leaves no
    // stale rows.
    for (QLabel* label : RowLabels) label->setVisible(false);
    const int n = signLines_;
    // Only 8 labels exist, so a sign of more than 8 lines (or a count below 1) shows no rows at
    // all.
    if (n < 1 || n > 8) return;
    for (int line = 1; line <= n; ++line) {
        // Row n+1 (the lowest shown) holds line 1, Label2 line n.
        QLabel* label = RowLabels[static_cast<size_t>(n - line)];
        label->setText(tr("Line %1 :  ").arg(line) + QString::fromStdString(LineFunctionText(line - 1)));
        label->setVisible(true);
    }
}

int TPrefForm::TypedLine() const {
    bool number = false;
    const int line = EditLine->text().toInt(&number);
    // Non-numeric text, 0, or a number past the sign's lines gives 0: with 16 lines, "20" gives 0
    // and "7" gives 7.
    return number && line >= 1 && line <= std::min(signLines_, 24) ? line : 0;
}

void TPrefForm::Button3Click() {
    if (EditLine->text().isEmpty()) {
        ReportMessage(tr("Please choose a line number starting from 1").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    // The line is the one the box shows, typed or spun.
    const int line = TypedLine();
    if (line == 0) {
        ReportMessage(tr("Input wrong line number!").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    if (!lineFunctions) return;
    const int k = line - 1;
    // A copy, so the array changes only when the form is accepted.
    std::string codes = (*lineFunctions)[static_cast<size_t>(k)];
    EditFunc->setText(QString::fromStdString(codes));
    // The form is parented to the dialog's own parent when it has one, else to the dialog.
    TFunctionForm& form = FunctionForm(parentWidget() ? parentWidget() : this);
    // The form's edit is seeded only with non-empty codes, read as Latin-1 bytes.
    if (!codes.empty()) form.Edit1()->setText(QString::fromLatin1(codes.data(), static_cast<qsizetype>(codes.size())));
    // Cancelling the form leaves the array and the rows as they were.
    if (!form.Execute()) return;
    codes = form.ResultString();
    EditFunc->setText(QString::fromStdString(codes));
    (*lineFunctions)[static_cast<size_t>(k)] = codes;
    // Rows are refreshed so the new codes appear in this line's row.
    FillFunctionRows();
}

void TPrefForm::BrowseClick() {
    // Starts at the folder now in the box; a cancelled choice comes back empty and leaves the box
    // unchanged.
    const QString folder =
        ChooseFileName(this, TFileDialogKind::Folder, tr("Select a Directory"), Edit1->text(), QString(), QString());
    if (!folder.isEmpty()) Edit1->setText(folder);
}

void TPrefForm::EditLineChange() {
    // An empty box is allowed while typing, with no message.
    if (EditLine->text().isEmpty()) return;
    const int line = TypedLine();
    if (line == 0) {
        // The text stays as typed.
        ReportMessage(tr("Input wrong line number!").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    // The box and its arrows are one control: the arrows take the typed line.
    if (UpDownLine->value() != line) UpDownLine->setValue(line);
    if (lineFunctions) EditFunc->setText(QString::fromStdString((*lineFunctions)[static_cast<size_t>(line - 1)]));
}
