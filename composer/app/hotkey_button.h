#pragma once
// A button of the main window's hotkey bar: one width for every button,
// and a caption (a message's file name, a hint the operator typed) of any
// length. A caption wider than the button shows its beginning and an
// ellipsis, never its middle cut on both sides; the button's hint then
// begins with the whole caption.
#include <QPushButton>

class THotkeyButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // The caption as the button shows it.
    QString ShownText() const;
    // The width the caption may take inside the button's frame.
    int TextRoom() const;
    // The hint the mouse shows over the button.
    QString HintText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
