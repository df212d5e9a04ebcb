/*
 * Edits one hotkey slot: either an .S99 message file name or a token list, plus a play count from
 * 1 to 100. The constructor builds the grid and connects the buttons. Execute loads the slot into
 * the controls and into tokens_, runs the dialog modally and, on OK, writes back the name chosen
 * by whichever radio button is checked. tokens_ takes the shared display size when the form is
 * made and is edited in place by the shared token editor. Browse and Setting switch the radio
 * button to match what they edit.
 */
#include "scheduler/forms/hotkey_edit_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "scheduler/forms/token_edit_form.h"
#include "winkit/guarded_connect.h"

THotkeyEditForm::THotkeyEditForm(QWidget* parent)
    : QDialog(parent), tokens_(SchedulerFormContext().Display.Width, SchedulerFormContext().Display.Height) {
    setObjectName("HotkeyEditForm");
    texts_.Title(this, QT_TRANSLATE_NOOP("THotkeyEditForm", "Hotkey"));
    PlayCountEdit = new QSpinBox(this);
    PlayCountEdit->setObjectName("PlayCountEdit");
    // Execute's setValue clamps a stored count to this range; a slot holding 0, for example, shows
    // and saves as 1.
    PlayCountEdit->setRange(1, 100);
    FileNameRadio = texts_.Own(new QRadioButton(this), QT_TRANSLATE_NOOP("THotkeyEditForm", "File Name"));
    FileNameRadio->setObjectName("FileNameRadio");
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName("FileNameEdit");
    FileNameEdit->setMinimumWidth(240);
    // MakeButton gets an empty text because Own sets the translated text and keeps it for
    // Retranslate.
    BrowseButton = texts_.Own(MakeButton(this, "BrowseButton", ""), QT_TRANSLATE_NOOP("THotkeyEditForm", "..."));
    BrowseButton->setMaximumWidth(32);
    PreviewButton = texts_.Own(MakeButton(this, "PreviewButton", ""), QT_TRANSLATE_NOOP("THotkeyEditForm", "Preview"));
    TokenRadio = texts_.Own(new QRadioButton(this), QT_TRANSLATE_NOOP("THotkeyEditForm", "Token"));
    TokenRadio->setObjectName("TokenRadio");
    SettingButton = texts_.Own(MakeButton(this, "SettingButton", ""), QT_TRANSLATE_NOOP("THotkeyEditForm", "Setting"));
    OkButton = texts_.Own(new QPushButton(this), QT_TRANSLATE_NOOP("THotkeyEditForm", "OK"));
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = texts_.Own(MakeButton(this, "CancelButton", ""), QT_TRANSLATE_NOOP("THotkeyEditForm", "Cancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("THotkeyEditForm", "Play count")), 0, 0);
    grid->addWidget(PlayCountEdit, 0, 1, Qt::AlignLeft);
    grid->addWidget(FileNameRadio, 1, 0);
    grid->addWidget(FileNameEdit, 1, 1);
    grid->addWidget(BrowseButton, 1, 2);
    grid->addWidget(PreviewButton, 1, 3);
    grid->addWidget(TokenRadio, 2, 0);
    grid->addWidget(SettingButton, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(ButtonRow({OkButton, CancelButton}));

    winkit::Connect(BrowseButton, &QPushButton::clicked, this, &THotkeyEditForm::Browse);
    winkit::Connect(SettingButton, &QPushButton::clicked, this, &THotkeyEditForm::OpenTokenEditor);
    // Clearing the file name makes Preview do nothing while Token is chosen; tokens_ is left as it
    // is.
    winkit::Connect(TokenRadio, &QRadioButton::clicked, this, [this] { FileNameEdit->clear(); });
    winkit::Connect(PreviewButton, &QPushButton::clicked, this, &THotkeyEditForm::Preview);
    winkit::Connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool THotkeyEditForm::Execute(HotkeyItem& slot) {
    PlayCountEdit->setValue(slot.PlayCount);
    // Cleared first so that a slot holding a file name does not inherit tokens from an earlier
    // run, which OK on Token would save.
    tokens_.Clear();
    if (IsTokenListData(slot.Name)) {
        TokenRadio->setChecked(true);
        try {
            tokens_.LoadFromString(slot.Name);
        } catch (const Exception&) {
            // A damaged list keeps the tokens read before the damage.
        }
        FileNameEdit->clear();
    } else {
        FileNameRadio->setChecked(true);
        FileNameEdit->setText(QString::fromLocal8Bit(slot.Name.c_str()));
    }
    adjustSize();
    CentreOnScreen(*this);
    if (ExecModalDialog(*this) != QDialog::Accepted) return false;
    // The checked radio button decides what is stored. With File Name checked, an empty field
    // stores an empty name. With Token checked, the list's text is stored even if no token was
    // ever set.
    slot.Name = FileNameRadio->isChecked() ? FileNameEdit->text().toLocal8Bit().toStdString() : tokens_.SaveToString();
    slot.PlayCount = PlayCountEdit->value();
    return true;
}

void THotkeyEditForm::Browse() {
    FileNameRadio->setChecked(true);
    // The filter turns into "(*.S99) (*.S99)" for Qt. On Cancel the field keeps its text, but File
    // Name stays checked.
    const QString path = ChooseOpenFile(this, TOpenFileKind::Message, "(*.S99)|*.S99 ", "S99");
    if (!path.isEmpty()) FileNameEdit->setText(path);
}

void THotkeyEditForm::OpenTokenEditor() {
    FileNameEdit->clear();
    TokenRadio->setChecked(true);
    // Edits tokens_ in place with the token editor shared by the forms.
    SharedTokenEditor().Execute(tokens_);
}

void THotkeyEditForm::Preview() {
    const std::string name = FileNameEdit->text().toLocal8Bit().toStdString();
    // Only a typed file name is previewed, so nothing happens while Token is checked or the field
    // is empty.
    if (FileNameRadio->isChecked() && !name.empty()) FormPreviewFile(name);
}

void THotkeyEditForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) texts_.Retranslate();
    QDialog::changeEvent(event);
}
