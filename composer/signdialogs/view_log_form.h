#pragma once
// "View Log": the lines that the legacy link logged during the last
// operation (the transfer log's list of this run), with "&OK" to close.
#include <QDialog>

class QListWidget;
class QPushButton;

class TViewLogForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewLogForm(QWidget* parent = nullptr);
    // Fills the list box with this run's lines; shown modally, or repainted
    // when the window is already up.
    void ShowLogList();

    QListWidget* ListBox1;
    QPushButton* BitBtn1;
};
