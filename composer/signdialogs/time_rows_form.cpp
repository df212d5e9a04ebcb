#include "composer/signdialogs/time_rows_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "base/exceptions.h"
#include "base/report.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/command_file.h"
#include "signlink/schedlink_api.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

TTimeRowsForm::TTimeRowsForm(const QStringList& headings, const QString& objectName, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    auto* grid = new QGridLayout;
    for (int c = 0; c < headings.size(); ++c) grid->addWidget(new QLabel(headings[c], this), 0, c + 1);
    for (int r = 0; r < 4; ++r) {
        checks_[r] = new QCheckBox(tr("Enabled"), this);
        checks_[r]->setObjectName(QString("CheckBox%1").arg(r + 1));
        grid->addWidget(checks_[r], r + 1, 0);
        for (int c = 0; c < headings.size(); ++c) {
            auto* picker = new QTimeEdit(this);
            picker->setDisplayFormat("HH:mm:ss");
            picker->setObjectName(QString("Time%1_%2").arg(r + 1).arg(c + 1));
            pickers_[r].push_back(picker);
            grid->addWidget(picker, r + 1, c + 1);
        }
    }
    BtnRetrive = new QPushButton(tr("Retrive From Sign"), this);
    BtnRetrive->setObjectName("BtnRetrive");
    Button1 = new QPushButton(tr("Send Command"), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(tr("Close"), this);
    Button2->setObjectName("Button2");
    winkit::Connect(BtnRetrive, &QPushButton::clicked, this, &TTimeRowsForm::BtnRetriveClick);
    winkit::Connect(Button1, &QPushButton::clicked, this, &TTimeRowsForm::Button1Click);
    winkit::Connect(Button2, &QPushButton::clicked, this, &TTimeRowsForm::Button2Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnRetrive);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TTimeRowsForm::SetRows(const std::array<TRow, 4>& rows) {
    for (int r = 0; r < 4; ++r) {
        checks_[r]->setChecked(rows[r].enabled);
        for (size_t c = 0; c < pickers_[r].size() && c < rows[r].times.size(); ++c) {
            const auto& t = rows[r].times[c];
            pickers_[r][c]->setTime(QTime(t[0], t[1], t[2]));
        }
    }
}

std::array<TTimeRowsForm::TRow, 4> TTimeRowsForm::Rows() const {
    std::array<TRow, 4> rows;
    for (int r = 0; r < 4; ++r) {
        rows[r].enabled = checks_[r]->isChecked();
        for (QTimeEdit* p : pickers_[r]) rows[r].times.push_back({p->time().hour(), p->time().minute(), p->time().second()});
    }
    return rows;
}

int TTimeRowsForm::Execute() {
    PlaceLeftOfCentre(*this);
    SetRows(LoadSetting());
    return ShowDialogModal(*this);
}

void TTimeRowsForm::Button1Click() {
    const std::array<TRow, 4> rows = Rows();
    // A send that did not reach every sign keeps the dialog open with the
    // operator's rows and stores nothing (the send reports its failures).
    if (!SendCommandFromDialog(*this, Command(rows), SignListSend())) return;
    // The copy holds what was last sent.
    StoreSetting(rows);
    if (readBack_) readBack_->close();
    accept();
}

void TTimeRowsForm::done(int result) {
    if (readBack_) readBack_->close();
    QDialog::done(result);
}

void TTimeRowsForm::Button2Click() {
    if (readBack_) readBack_->close();
    reject();
}

void TTimeRowsForm::BtnRetriveClick() {
    // While the dialog waits for the sign it takes no command; a press
    // that still comes (a timer, another window) starts nothing.
    if (winkit::TWindowWait::Running(*this)) return;
    BtnRetrive->setEnabled(false);
    // An earlier reading is no reading of the sign now: it goes before the
    // sign is asked, so that no failure box shows beside it.
    if (readBack_) readBack_->hide();
    if (!readBack_) {
        readBack_.reset(MakeReadBack());
        // A window of this dialog: it opens in front of it.
        readBack_->setParent(this, Qt::Tool);
    }
    std::array<TRow, 4> rows;
    bool read = false;
    try {
        read = ReadFromSign(rows);
    } catch (const EConvertError& e) {
        // An answer that does not read whole is no reading: the box tells
        // what is wrong, and no other times are shown as the sign's.
        ReportRetrieveError(tr("Retrive data error..."), e);
    }
    readBack_->setWindowTitle(ReadingCaption(ReadBackCaption()));
    if (read) {
        readBack_->SetRows(rows);
        readBack_->setWindowFlag(Qt::Tool, true);
        readBack_->BtnRetrive->hide();
        readBack_->Button1->hide();
        readBack_->Button2->hide();
        // It shows what the sign answered: nothing in it takes an edit.
        for (size_t r = 0; r < readBack_->checks_.size(); ++r) {
            readBack_->checks_[r]->setEnabled(false);
            for (QTimeEdit* picker : readBack_->pickers_[r]) {
                picker->setReadOnly(true);
                picker->setButtonSymbols(QAbstractSpinBox::NoButtons);
            }
        }
        PlaceReadBackWindow(*readBack_, *this);
        readBack_->show();
        readBack_->raise();
        readBack_->activateWindow();
    } else {
        // An earlier reading is no reading of the sign now.
        readBack_->hide();
    }
    BtnRetrive->setEnabled(true);
    if (onReading) onReading(read);
}
