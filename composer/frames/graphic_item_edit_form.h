#pragma once
// TGraphicFrameItemEditForm, "Graphic Frame": the tool window beside a
// graphic frame. It makes new text and picture items and edits the text,
// font, colours and alignment of the selected text item.
#include <QWidget>
#include <functional>

class GTextItem;
class QButtonGroup;
class QComboBox;
class QFontDialog;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class TGraphicFrameEditor;
class TLogoSelectForm;

class TGraphicFrameItemEditForm : public QWidget {
    Q_OBJECT
public:
    TGraphicFrameItemEditForm(TLogoSelectForm& logoSelect, QWidget* parent = nullptr);

    // The editor of the current frame (null when it is no graphic frame).
    std::function<TGraphicFrameEditor*()> currentEditor = [] { return nullptr; };
    // Hands Page Up and Page Down to the main window.
    std::function<void(QKeyEvent*)> mainKeyDown = [](QKeyEvent*) {};

    // The main window's timer: the window shows while the current frame is
    // a graphic frame. Closed by the operator, it stays closed until the
    // current frame changes.
    void FollowFrame(const void* frame, bool graphic);
    void TimerTimer();
    // The frames' records were read again (Undo): the window shows the item
    // selected now, even one made where the old one stood.
    void ItemsReadAgain();
    void NewTextBtnClick();
    void NewLogoBtnClick();
    // The font dialog's choice, as Button1 applies it.
    void ApplyFont(const QFont& font);

    QWidget* TextPanel() const { return textPanel_; }
    QPlainTextEdit* TextEdit() const { return textEdit_; }
    QComboBox* TextColorCombo() const { return textColorCombo_; }
    QComboBox* BackColorCombo() const { return backColorCombo_; }
    QButtonGroup* AlignmentRadio() const { return alignment_; }
    GTextItem* LastShownItem() const { return lastShown_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Shows the text panel, or the hint in its place, and gives the window
    // the height of what it shows.
    void ShowTextPanel(bool shown);
    // Sizes the window again for what it shows now.
    void FitAgain();
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void FillColours();
    GTextItem* SelectedText() const;
    void TextChanged();
    void ColourChanged(bool back);
    void AlignmentClick(int index);
    void Button1Click();
    // Renders the item again with its size kept.
    void RenderKeepingSize(GTextItem& item);

    TLogoSelectForm& logoSelect_;
    GTextItem* lastShown_ = nullptr;
    const void* followedFrame_ = nullptr;
    bool closedByOperator_ = false;
    bool filling_ = false;
    QToolButton* newTextBtn_;
    QToolButton* newLogoBtn_;
    QToolButton* speedButton1_;
    QWidget* textPanel_;
    // Shown in place of the text panel when no text item is selected.
    QLabel* hint_;
    // The text panel shown (1) or not (0) at the last fitting; -1 before.
    int panelShown_ = -1;
    QLabel* label1_;
    QPlainTextEdit* textEdit_;
    QPushButton* button1_;
    QLabel* label3_;
    QComboBox* textColorCombo_;
    QLabel* label4_;
    QComboBox* backColorCombo_;
    QGroupBox* alignmentBox_;
    QButtonGroup* alignment_;
    QRadioButton* alignmentItems_[3];
    QTimer* timer_;
};
