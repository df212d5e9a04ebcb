#pragma once
// The main window's text tool panel: the font list, the foreground,
// background and shadow colour boxes with their "T" buttons and the colour
// preview, the bold, flash, shadow, outline and random-colour toggles, and
// the buttons of the token, variable and European-character pickers. Each
// tool sets a current text attribute and applies it at once to the selected
// characters of the current frame.
#include <QToolBar>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ETextCell;

class QComboBox;
class QLabel;
class QToolButton;
class TColourBox;
class TEuropeanInputForm;
class TComposerHost;

class TToolPanel : public QToolBar {
    Q_OBJECT
public:
    explicit TToolPanel(TComposerHost& main);

    // Fills the font list for the current geometry (built-in items, then
    // the fonts of the external-font folder).
    void BuildFontList();
    // Adds an external font (file name) to the list, once.
    void AddExtFontName(const std::string& name);
    // Removes an external font from the list.
    void RemoveExtFontName(const std::string& name);
    int BuiltInFontCount() const { return builtInFontCount_; }
    const std::vector<std::string>& FontNameList() const { return fontNameList_; }

    // Handlers, named as the controls' events.
    void FontComboBoxChange(int index);
    void ForeComboBoxClick();
    void BackComboBoxMouseUp();
    void ShadowColorComboMouseUp();
    void ForeComboBoxForeColor(int64_t colour);
    void BackComboBoxForeColor(int64_t colour);
    void ShadowColorComboForeColor(int64_t colour);
    void BoldBtnClick();
    void FlashBtnClick();
    void ShadowBtnClick();
    void OutlineBtnClick();
    void RandomBtnClick();
    void EUBtnClick();
    void TokenBtnClick();
    void GVARBtnClick();

    void UpdateColourBoxes();
    void DrawColourPreview();
    // The font list takes the focus: the selection the frame kept when it
    // lost the focus becomes the selection again, so that the chosen font
    // goes to the selected characters.
    void FontComboBoxEnter();
    // The caret moved or a frame was entered: the current attributes become
    // those of the character before the caret (the first one at a line's
    // start), so that the next typed character continues the text, and the
    // boxes show them.
    void FollowCaret();
    // The font list and the colour boxes show the current attributes, which
    // every typed character takes.
    void ShowCurrentAttributes();
    void EnableToolPanel(bool enabled);
    // The current attributes after a change of sign: font 1, the size mode
    // for the geometry, the font list and the boxes.
    void ResetForSign();

    QComboBox* FontComboBox() const { return fontComboBox_; }
    TColourBox* ForeBox() const { return foreBox_; }
    TColourBox* BackBox() const { return backBox_; }
    TColourBox* ShadowBox() const { return shadowBox_; }
    QToolButton* Button(const char* name) const;
    TEuropeanInputForm& EuropeanInputForm() { return *europeanForm_; }
    QLabel* Preview() const { return image1_; }

    // The token and variable pickers, shown (true) or hidden by their
    // buttons; empty until the pickers are plugged in.
    std::function<void(bool)> onTokenPicker;
    std::function<void(bool)> onVariablePicker;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    QToolButton* Toggle(const char* name, const QString& text);
    // A pressed button releases the other pressed buttons of its group.
    void ReleaseGroup(QToolButton* pressed);
    void PickColourFor(TColourBox* box, const std::function<void(int64_t)>& set, uint32_t current);
    // Applies an attribute to the selected cells as one step of the
    // message (the frames after a fixed frame follow its width when it may
    // change) and repaints.
    void ApplySelection(const std::function<void(ETextCell&)>& change, bool widthMayChange);
    void FocusFrame();
    // Shadow and outline: the own flag follows the button, pressing one
    // clears the other attribute.
    void StyleToggle(const char* name, uint8_t flag, bool& attribute, bool& other);
    // The font list's item for the current attributes, -1 when none.
    int CurrentFontItem() const;

    TComposerHost& main_;
    QComboBox* fontComboBox_;
    TColourBox* foreBox_;
    TColourBox* backBox_;
    TColourBox* shadowBox_;
    QLabel* image1_;
    std::vector<QToolButton*> buttons_;
    std::vector<std::vector<QToolButton*>> groups_;
    int builtInFontCount_ = 0;
    std::vector<std::string> fontNameList_;
    bool building_ = false;
    TEuropeanInputForm* europeanForm_;
};
