/*
 * Asks for the sign's new soft ID. The field takes up to five digits, and SET ID checks the text
 * through CheckSignId, storing the ID and marking success before closing. Execute runs the window
 * modally and reports whether an ID was accepted; NewId then holds it.
 */
#include "schedlink/forms/set_sign_id_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_dialogs/sign_report_texts.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

TSetSignIDForm::TSetSignIDForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Set Soft ID ");
    NewIDEdit = new QLineEdit(this);
    // The five-character limit and the digits-only validator bound what can be typed; the value
    // itself is judged by the check on SET ID.
    NewIDEdit->setMaxLength(5);
    NewIDEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), NewIDEdit));
    bsSkinButton1 = new QPushButton("SET ID", this);
    CancelBtn = new QPushButton("Cancel", this);
    bsSkinButton1->setDefault(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("New ID", this), 0, 0);
    grid->addWidget(NewIDEdit, 0, 1);
    grid->addWidget(new QLabel("(256..65535)", this), 0, 2);
    grid->addWidget(bsSkinButton1, 1, 1);
    grid->addWidget(CancelBtn, 1, 2);
    winkit::Connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    winkit::Connect(bsSkinButton1, &QPushButton::clicked, this, [this] {
        std::string error;
        uint16_t id = 0;
        if (CheckSignId(NewIDEdit->text().toStdString(), id, error)) {
            newId_ = id;
            ok_ = true;
            close();
            return;
        }
        // A refused ID is named and the dialog closes; nothing is sent.
        if (ShowMessage) ShowMessage(SignDialogMessage(error), SignDialogMessage("ERROR"));
        close();
    });
    FollowLanguage(this);
}

bool TSetSignIDForm::Execute() {
    // Reset on each run, so Cancel or a closed window after an earlier success returns false.
    ok_ = false;
    CentreOnScreen(*this);
    winkit::ExecModal(*this);
    return ok_;
}
