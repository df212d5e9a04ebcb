#include "composer/signdialogs/connect_information_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include "composer/settings/dialog_place.h"

TConnectInformationForm::TConnectInformationForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ConnectInformationForm");
    setWindowTitle(tr("Connect Information"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // In front of the link's progress window too, so that it can be closed
    // while that one waits.
    setWindowModality(Qt::ApplicationModal);
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName("LabelInfo");
    LabelInfo->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelInfo);
}

void TConnectInformationForm::SetInfo(const QString& text) { LabelInfo->setText(text); }

void TConnectInformationForm::Show() {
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
