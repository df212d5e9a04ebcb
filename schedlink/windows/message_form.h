#pragma once
// "MessageForm": a note in front of everything that shows one line of
// progress text while the send routine works; it does not wait.
#include <QDialog>
#include <QLabel>
#include <string>

class TMessageForm : public QDialog {
public:
    explicit TMessageForm(QWidget* parent = nullptr);
    // Shows the text centred, widening the window to fit it, centres the
    // window on the screen and brings it to the front.
    void ShowText(const std::string& text);

    QLabel* Label1;
};
