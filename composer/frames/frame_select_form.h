#pragma once
// TFrameSelectForm, "Frame Inspector": a narrow window at the right of the
// main window with a numbered thumbnail of every frame. The operator
// selects frames, copies, cuts and pastes them through the clipboard (also
// between two running composers), deletes them after a query and moves
// them up and down in the message.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "composer/frames/bin_clipboard.h"

class QAction;
class QListWidget;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;
class TComposerHost;

// Set whenever a frame picture was drawn anew; the frame list repaints on
// its next tick and clears it.
extern bool FramePicturesChanged;

class TFrameSelectForm : public QWidget {
    Q_OBJECT
public:
    explicit TFrameSelectForm(TComposerHost& main, QWidget* parent = nullptr);

    void UpdateFrameList();
    // The window's width inside its border (the sign setup makes it the
    // sign width + 35), or more where its buttons' texts need it.
    void SetClientWidth(int width);
    void CopyFrames();
    // Copies, then deletes the frames only when they are on the clipboard.
    void CutFrames();
    // Pastes frames of this sign's size and colours; frames of another
    // sign are refused with the reason.
    void PasteFrames();
    // Deletes the selected frames without asking.
    void DeleteSelectedFrames();
    // The delete button: asks with the selected frame numbers first.
    void DeleteBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void TimerTimer();
    // "2, 5 ?" for frames 2 and 5 selected; "" without a selection.
    std::string SelectedFramesText() const;

    // True while a simulator window plays; the timer then does nothing.
    std::function<bool()> simulatorPlaying = [] { return false; };

    QListWidget* FrameListBox() const { return frameListBox_; }
    TBinClipboard& FrameClipboard() { return frameClipboard_; }
    QAction* CopyItem() const { return copyFrames_; }
    QAction* CutItem() const { return cutFrames_; }
    QAction* PasteItem() const { return pasteFrames_; }
    QToolButton* UpBtn() const { return upBtn_; }
    QToolButton* DownBtn() const { return downBtn_; }
    QToolButton* DeleteBtn() const { return deleteBtn_; }

protected:
    // The sign the frames on the clipboard belong to ("mode width height").
    static QByteArray SignLabel();
    [[nodiscard]] bool PastedSignFits();
    // The frames on the clipboard go in after the focused one (the change
    // itself, on the change road).
    void PasteInto(class TEditorState& state, struct EMessageDocument& doc);
    void DeleteSelectedFramesOf(TEditorState& state, EMessageDocument& doc);
    void MoveSelected(bool down, std::vector<std::unique_ptr<class EFrame>>& frames, int count, EFrame* current);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RetranslateUi();
    // The width asked for, or more where the buttons' texts need it.
    void FitWidth();
    void Move(bool down);
    // False when nothing went to the clipboard (no frame selected, or an
    // error, which is shown).
    [[nodiscard]] bool CopySelectedFrames();

    TComposerHost& main_;
    TBinClipboard frameClipboard_{"SigncomposerFrames"};
    QListWidget* frameListBox_;
    QToolButton* upBtn_;
    QToolButton* downBtn_;
    QToolButton* deleteBtn_;
    QToolButton* speedButton1_;
    QToolButton* speedButton2_;
    QToolButton* speedButton3_;
    QMenuBar* mainMenu1_;
    QMenu* editMenu_;
    QMenu* popupMenu1_;
    QAction* copyFrames_;
    QAction* cutFrames_;
    QAction* pasteFrames_;
    QAction* popupCopy_;
    QAction* popupPaste_;
    QAction* popupCut_;
    QAction* popupDelete_;
    QTimer* timer_;
    // The width SetClientWidth asked for.
    int clientWidth_ = 40;
    // The item size of the list's last layout.
    QSize laidOutItemSize_;
    // Pixels between two buttons.
    static constexpr int kButtonSpacing = 1;
};
