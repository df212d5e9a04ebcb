#pragma once
// "Connect Information": the window the link shows while it opens or dials
// a connection. Closing it only hides it; the dial watches whether it is
// still shown.
#include <QDialog>

#include "signlink/connect_status.h"

class QLabel;

class TConnectInformationForm : public QDialog, public TConnectStatus {
    Q_OBJECT
public:
    explicit TConnectInformationForm(QWidget* parent = nullptr);
    void SetInfo(const QString& text);

    void Show() override;
    void Close() override;
    void Hide() override;
    void SetText(const std::string& text) override;
    bool Visible() const override;

    QLabel* LabelInfo;
};
