#pragma once
// "Overwrite query": the file exists; overwrite it?
#include <QDialog>

class QLabel;
class QPushButton;

class TOverwriteQueryForm : public QDialog {
    Q_OBJECT
public:
    explicit TOverwriteQueryForm(QWidget* parent = nullptr);
    // Shows the name followed by "  Exist!!"; true only for Yes.
    [[nodiscard]] bool Execute(const QString& fileName);

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    // The file asked about.
    QString fileName_;
    QLabel* label1_;
    QLabel* label2_;
    QPushButton* bitBtn1_;
    QPushButton* bitBtn2_;
    QPushButton* bitBtn3_;
};
