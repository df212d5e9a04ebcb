/*
 * Shows a message and a spinner while waiting. Timer1 ticks every 500 ms and turns the spinner
 * only while the window is visible. Cancel sets CommandCancel on Transfer, if one is set, and
 * rejects the dialog.
 */
#include "schedlink/windows/receive_file_form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "transfer/data_transfer.h"
#include "winkit/guarded_connect.h"

TReceiveFileForm::TReceiveFileForm(QWidget* parent) : winkit::TWorkDialog(parent) {
    setWindowTitle("RECEIVING");
    Label1 = new QLabel(this);
    Label2 = new QLabel("/", this);
    QFont big = Label2->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label2->setFont(big);
    Label2->setFixedWidth(24);
    BitBtn1 = new QPushButton("Cancel", this);
    auto* line = new QHBoxLayout;
    line->addWidget(Label2);
    line->addWidget(Label1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    setMinimumWidth(300);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    winkit::Connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // The timer runs from construction, even while the window is hidden; Timer1Timer then returns
    // at once.
    Timer1->start();
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, [this] { CancelWork(); });
}

void TReceiveFileForm::SetMessage(const std::string& text) { Label1->setText(QString::fromLocal8Bit(text.c_str())); }

void TReceiveFileForm::Timer1Timer() {
    if (!isVisible()) return;
    // position_ runs 1 to 8 and wraps from 8 back to 1, so position_ - 1 indexes 0 to 7, the eight
    // spinner characters before the terminator.
    position_ = position_ >= 8 ? 1 : position_ + 1;
    static const char kSpinner[] = "/|\\-/|\\-";
    Label2->setText(QString(QChar(kSpinner[position_ - 1])));
}

void TReceiveFileForm::CancelWork() {
    if (Transfer) Transfer->CommandCancel = true;
    // reject closes the dialog and ends any exec loop with Rejected, whether or not a transfer was
    // set.
    QDialog::reject();
}
