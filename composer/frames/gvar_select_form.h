#pragma once
// "Select Variables": the list "VAR01" to "VAR20" beside the editor; a
// click puts a variable cell at the caret of the current frame.
#include <QDialog>
#include <functional>

class QListWidget;
class EFrameControl;
class TFrameHost;

class TGVARSelectForm : public QDialog {
    Q_OBJECT
public:
    // currentControl gives the frame control of the current frame (or null).
    TGVARSelectForm(TFrameHost& host, std::function<EFrameControl*()> currentControl, QWidget* parent = nullptr);

    // Inserts variable n (1 to 20) at the caret of the current frame with
    // the editor's current colour, font and bold, flash and special-font
    // flags; nothing for animation, call and graphic frames. True when a
    // cell went in.
    [[nodiscard]] bool InsertVariable(int n);
    // Told when the list is shown or hidden (the main window's "V" button
    // follows it).
    std::function<void(bool shown)> onVisibilityChanged;

    QListWidget* GVARListBox;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void GVARListBoxClick();
    TFrameHost& host_;
    std::function<EFrameControl*()> currentControl_;
};
