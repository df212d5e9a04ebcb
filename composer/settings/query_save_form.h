#pragma once
// "Confirm Save File": save, do not save or cancel before the message is
// replaced or the program closes.
#include <QDialog>

class QLabel;
class QPushButton;

// What the message is saved before: the question names it.
enum class TSaveBefore { Closing, NewMessage, OpeningAnother };

class TQuerySaveForm : public QDialog {
    Q_OBJECT
public:
    enum : int32_t { kCancel = 0, kSave = 1, kDontSave = 2 };

    explicit TQuerySaveForm(QWidget* parent = nullptr);
    // Centred on the screen, shown modally, asking about what comes: 1 save,
    // 2 do not save, 0 cancel (also for Esc and the close box).
    [[nodiscard]] int32_t Execute(TSaveBefore before = TSaveBefore::Closing);

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    int32_t answer_ = kCancel;
    TSaveBefore before_ = TSaveBefore::Closing;
    QLabel* label_;
    QPushButton* bitBtn1_;
    QPushButton* bitBtn2_;
    QPushButton* bitBtn3_;
};

// Centres a dialog on the screen it will appear on.
void CentreOnScreen(QWidget& dialog);
