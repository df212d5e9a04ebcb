#pragma once
// The scheduler's one message box: a small window in front of all others
// with a centred, word-wrapped text and the buttons "YES", "OK" and "NO".
// Results: 1 OK, 6 Yes, 7 No, 2 Cancel (the "OK" button captioned
// "Cancel").
//
// Execute and ShowMessage go through the message-box hooks of
// base/report.h (questions and messages), so that tests answer them;
// Install() makes those hooks show each message and question in a box of
// its own, beside this window's parent: a box left open keeps its text
// whatever comes after it.
#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

enum : int { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// A message as TMyMessageBox::ShowMessage shows it, for code that has no
// box at hand: through the message hook, modal for the caption "ERROR".
void MyShowMessage(const std::string& text, const std::string& caption);

class TMyMessageBox : public QDialog {
    Q_OBJECT
public:
    explicit TMyMessageBox(QWidget* parent = nullptr);
    ~TMyMessageBox() override;

    // kind 0: "OK"; 4: "YES" and "NO"; 5: the same with "NO" the default;
    // 3: "YES", "NO" and "Cancel". Always modal.
    int Execute(const std::string& text, const std::string& caption, int kind);
    // Only "OK": modal when the caption is exactly "ERROR", otherwise shown
    // without waiting and brought to the front.
    void ShowMessage(const std::string& text, const std::string& caption);

    // Shows each message and question of base/report.h in a new box of
    // this kind, with this window's parent (until this window is
    // destroyed, which closes the boxes still open).
    void Install();

    // The window's own part: buttons, text and caption for a kind, centred
    // on the screen; then shown modally (the result) or without waiting.
    void Prepare(const std::string& text, const std::string& caption, int kind);
    int ShowModal();
    void ShowModeless();

    QLabel* Label1;
    QPushButton* YesButton;
    QPushButton* OkButton;
    QPushButton* NoButton;

    // Esc or the window's close box.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void NameButtons();
    void KeepOnTop(bool onTop);
    bool okIsCancel_ = false;
    bool noIsCancel_ = false;
    int escapeResult_ = 1;
    bool installed_ = false;
    std::vector<QPointer<TMyMessageBox>> openBoxes_;
};
