#pragma once
// "BFrame Property": the tool window in which the operator edits the
// current background frame: its text lines and the colour of each line,
// the font face, the style and its colour, the alignment, a font size
// adjustment and the frame's background colour. Every change goes at once
// into the frame and repaints it.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class EFrame;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TColourBox;
class TComposerHost;

class TBFramePropertyForm : public QWidget {
    Q_OBJECT
public:
    explicit TBFramePropertyForm(TComposerHost& main);

    // Binds the form to a background frame and shows its values (null
    // unbinds it).
    void SetFrame(EFrame* frame);
    EFrame* Frame() const { return frame_; }

    QPlainTextEdit* TextEdit() const { return textEdit_; }
    TColourBox* TextColorCombo() const { return textColorCombo_; }
    TColourBox* BackColorCombo() const { return backColorCombo_; }
    TColourBox* StyleColorCombo() const { return styleColorCombo_; }
    QComboBox* FontCombo() const { return fontCombo_; }
    QComboBox* StyleCombo() const { return styleCombo_; }
    QButtonGroup* TextAlignRadio() const { return textAlignRadio_; }
    QSpinBox* EditSizeAdjust() const { return editSizeAdjust_; }
    const std::vector<QFrame*>& LineMarkers() const { return lineMarkers_; }

    // Mouse up on a colour panel: picks a colour for it by colour mode.
    void PanelMouseUp(TColourBox* panel);
    // Applies a colour to a panel (the "T" buttons give the key colour).
    void ApplyPanelColour(TColourBox* panel, int64_t colour);
    // Mouse up on the marker of a line.
    void MarkerMouseUp(int line);
    // Keeps one colour and one marker per memo line.
    void SyncLineColors();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void TextChanged();
    void Repaint();
    // Runs a change of the frame on the message's change road (one undo
    // step, marked changed; nothing when nothing changed) and repaints.
    void Edit(const std::function<void()>& change);
    // The text box's key before the box takes it: the line colours follow
    // the lines the key adds or joins. False when the key is refused.
    [[nodiscard]] bool TextKeyDown(class QKeyEvent* key);
    void ScrollMarkerIntoView();
    void PlaceMarkers();
    uint32_t DefaultTextColour() const;

    TComposerHost& main_;
    EFrame* frame_ = nullptr;
    bool loading_ = false;
    std::vector<QFrame*> lineMarkers_;
    QWidget* scrollBox_;
    QPlainTextEdit* textEdit_ = nullptr;
    TColourBox* textColorCombo_;
    TColourBox* backColorCombo_;
    TColourBox* styleColorCombo_;
    QComboBox* fontCombo_;
    QComboBox* styleCombo_;
    QButtonGroup* textAlignRadio_;
    QSpinBox* editSizeAdjust_ = nullptr;
    QPushButton* moreFont_;
    std::vector<QLabel*> labels_;
    class QGroupBox* alignBox_;
};
