#include "composer/signdialogs/connect_information_form.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "composer/settings/dialog_place.h"

TConnectInformationForm::TConnectInformationForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ConnectInformationForm");
    setWindowTitle(tr("Connect Information"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName("LabelInfo");
    LabelInfo->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelInfo);
}

void TConnectInformationForm::SetInfo(const QString& text) { LabelInfo->setText(text); }

void TConnectInformationForm::Show() {
    // Closing it cancels a dial, so it takes input wherever it shows. Over a
    // dialog that runs modally it is modal itself, else that dialog would
    // block it; otherwise it blocks no window, so that a close of the window
    // that waits for the link reaches that wait and is kept for its end.
    if (!isVisible()) {
        QWidget* modal = QApplication::activeModalWidget();
        setWindowModality(modal && modal != this ? Qt::ApplicationModal : Qt::NonModal);
    }
    PlaceOverMainWindow(*this);
    show();
}
void TConnectInformationForm::Close() { hide(); }
void TConnectInformationForm::Hide() { hide(); }
void TConnectInformationForm::SetText(const std::string& text) {
    TConnectStatus::SetText(text);
    SetInfo(QString::fromStdString(text));
}
bool TConnectInformationForm::Visible() const { return isVisible(); }
