#pragma once
// TTextAnimateForm, "Text Animate": turns a coloured text or a logo into a
// run of frames playing one of the eight effects, previews them composed
// over the current frame, and inserts them after it ("Create frames").
//
// The main window creates one form for the program's run and calls
// ShowForFrame with the current frame's picture, its tool's pending work
// stored first. It sets changeDocument (the window's road of a change: the
// tool's work stored, the undo step taken, and the document marked when the
// change inserted frames) and framesInserted (no current tool, the Pen tool
// selected on the new current frame, strip and view refresh). The
// logo comes from chooseLogo when set (fills the picture, true on OK),
// else from the form's own "SELECT LOGO" picker.
#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "model/bitmap.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class TLogoSelectForm;

namespace gm {

class TextAnimate;
class TColourSwatch;

// The animation frames composed over a copy of background each: black is
// transparent in the frames; with fit the frames are scaled to the
// background's width and centred vertically, else centred; both moved by
// the offsets. No frames when the first frame is empty.
std::vector<TBitmap32> ComposeOverBackground(const TBitmap32& background, std::vector<TBitmap32> frames, bool fit,
                                             int offsetX, int offsetY);

class TTextAnimateForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextAnimateForm(QWidget* parent = nullptr);
    ~TTextAnimateForm() override;

    // Runs dialogs modally through the tools' modal run (ToolExecModal),
    // whose hook tests set.
    static int RunModal(QDialog& dialog);

    // Runs the change (true when it changed the document) as one marked
    // undo step; without it the change runs alone.
    std::function<bool(const std::function<bool()>& change)> changeDocument;
    std::function<void()> framesInserted;
    std::function<bool(TBitmap32& picture)> chooseLogo;

    // Takes a copy of the picture, prepares the preview and shows the
    // dialog modally.
    void ShowForFrame(const TBitmap32& picture);
    // ShowForFrame without showing.
    void PrepareForFrame(const TBitmap32& picture);

    // Handlers, named as on the form.
    void SpeedButton1Click();  // play
    void SpeedButton2Click();  // stop
    void SpeedButton3Click();  // font
    void SpeedButton4Click();  // logo file
    void BitBtn1Click();       // create frames
    void TimerTimer();
    void TextColorComboChange(int index);
    void XEditChange(int value);
    void YEditChange(int value);

    // The text of TextEdit with colour escapes.
    QString BuildEscapedText() const;
    // A new effect object from the active pages and parameters, its frames
    // and the composed frames.
    void BuildAnimator();
    void BuildPreviewFrames();

    // Colours the selected text of TextEdit (a Windows colour).
    void ColourSelectedText(TColor colour);
    // The text edit shows its text on the chosen background colour, as the
    // animation draws it.
    void ShowTextBackground();

    // State, for the main window and tests.
    const TBitmap32& Background() const { return background_; }
    const std::vector<TBitmap32>& PreviewFrames() const { return previewFrames_; }
    const TBitmap32& PreviewPicture() const { return previewPicture_; }
    TextAnimate* Animator() const { return animator_.get(); }
    bool Playing() const { return playing_; }
    int PlayPosition() const { return playPosition_; }
    int OffsetX() const { return offsetX_; }
    int OffsetY() const { return offsetY_; }
    const QFont& TextFont() const { return font_; }
    void SetTextFont(const QFont& font) { font_ = font; }
    const TBitmap32& Logo() const { return logo_; }
    void SetLogo(const TBitmap32& picture);

    // Controls.
    QTabWidget* PageItems() const { return pageItems_; }
    QTextEdit* TextEdit() const { return textEdit_; }
    QComboBox* TextColorCombo() const { return textColorCombo_; }
    QComboBox* BackColorCombo() const { return backColorCombo_; }
    QComboBox* LogoBackColorCombo() const { return logoBackColorCombo_; }
    QComboBox* ScannerBeamColorCombo() const { return scannerBeamColorCombo_; }
    QComboBox* TypingCaretColorCombo() const { return typingCaretColorCombo_; }
    TColourSwatch* TextColorShape() const { return textColorShape_; }
    TColourSwatch* BackColorShape() const { return backColorShape_; }
    TColourSwatch* LogoBackColorShape() const { return logoBackColorShape_; }
    TColourSwatch* ScannerBeamColorShape() const { return scannerBeamColorShape_; }
    TColourSwatch* TypingCaretColorShape() const { return typingCaretColorShape_; }
    QSpinBox* FrameEdit() const { return frameEdit_; }
    QCheckBox* FitSizeCheck() const { return fitSizeCheck_; }
    QTabWidget* PageControl() const { return pageControl_; }
    QSpinBox* NervousRangeEdit() const { return nervousRangeEdit_; }
    QSpinBox* WaveBeamWidthEdit() const { return waveBeamWidthEdit_; }
    QSpinBox* ScannerBeamWidthEdit() const { return scannerBeamWidthEdit_; }
    QSpinBox* RipplePeriodEdit() const { return ripplePeriodEdit_; }
    QCheckBox* RippleVerticalCheck() const { return rippleVertical_; }
    QCheckBox* RippleHorizontalCheck() const { return rippleHorizontal_; }
    QSpinBox* SineMovePeriodEdit() const { return sineMovePeriodEdit_; }
    QCheckBox* TravelInCheck() const { return travelIn_; }
    QCheckBox* TravelOutCheck() const { return travelOut_; }
    QSpinBox* SpinZoomSpinCountEdit() const { return spinCountEdit_; }
    QRadioButton* ZoomInRadio() const { return zoomIn_; }
    QRadioButton* ZoomOutRadio() const { return zoomOut_; }
    QComboBox* ShowPositionCombo() const { return showPosition_; }
    QSpinBox* XEdit() const { return xEdit_; }
    QSpinBox* YEdit() const { return yEdit_; }
    QCheckBox* LoopCheck() const { return loopCheck_; }
    QLabel* LabelSize() const { return labelSize_; }
    QLabel* PreviewImage() const { return previewImage_; }
    QLabel* ImageLogo() const { return imageLogo_; }
    QPushButton* CreateFramesButton() const { return bitBtn1_; }
    QPushButton* CloseButton() const { return closeButton_; }
    QToolButton* PlayButton() const { return speedButton1_; }
    QToolButton* StopButton() const { return speedButton2_; }
    QPushButton* FontButton() const { return speedButton3_; }
    QPushButton* LogoFileButton() const { return speedButton4_; }
    // The logo picker, created on first use.
    TLogoSelectForm* LogoSelectForm();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void done(int result) override;
    void changeEvent(QEvent* event) override;

private:
    // The text page holds a text, or the logo page a logo: Preview and
    // Create frames have something to animate.
    bool SomethingToAnimate() const;
    // Texts of the form, set again when the language changes.
    QLabel* Label(QWidget* parent, const char* text);
    template <typename Button>
    Button* Text(Button* button, const char* text);
    void Tip(QWidget* widget, const char* text);
    void AddPage(QTabWidget* pages, QWidget* page, const char* caption);
    // An effect page of PageControl; its object name is its caption.
    QWidget* Page(QTabWidget* pages, const char* caption);
    void RetranslateUi();

    bool TrueColour() const { return palette32_.empty(); }
    // The colour of a picker as a 32-bit colour.
    uint32_t PickedColour(const QComboBox* combo, const TColourSwatch* swatch) const;
    void ShowPreviewPicture();
    void SizePreview(const TBitmap32& picture);

    // Palette copies: 32-bit colours and Windows colours (palette modes).
    std::vector<uint32_t> palette32_;
    std::vector<TColor> paletteColours_;
    TColor defaultTextColour_ = 0;

    TBitmap32 background_;
    TBitmap32 logo_;
    TBitmap32 previewPicture_;
    std::vector<TBitmap32> previewFrames_;
    std::unique_ptr<TextAnimate> animator_;
    TLogoSelectForm* logoSelectForm_ = nullptr;
    QFont font_;
    int offsetX_ = 0;
    int offsetY_ = 0;
    bool playing_ = false;
    int playPosition_ = 0;

    QTabWidget* pageItems_;
    QTextEdit* textEdit_;
    QPushButton* speedButton3_;
    QComboBox* textColorCombo_;
    QComboBox* backColorCombo_;
    QLabel* imageLogo_;
    // The logo's scrolled area, no larger than the screen leaves room for.
    QScrollArea* logoArea_;
    QPushButton* speedButton4_;
    QComboBox* logoBackColorCombo_;
    TColourSwatch* textColorShape_;
    TColourSwatch* backColorShape_;
    TColourSwatch* logoBackColorShape_;
    QSpinBox* frameEdit_;
    QCheckBox* fitSizeCheck_;
    QTabWidget* pageControl_;
    QSpinBox* nervousRangeEdit_;
    QSpinBox* waveBeamWidthEdit_;
    QSpinBox* scannerBeamWidthEdit_;
    QComboBox* scannerBeamColorCombo_;
    TColourSwatch* scannerBeamColorShape_;
    QComboBox* typingCaretColorCombo_;
    TColourSwatch* typingCaretColorShape_;
    QSpinBox* ripplePeriodEdit_;
    QCheckBox* rippleVertical_;
    QCheckBox* rippleHorizontal_;
    QSpinBox* sineMovePeriodEdit_;
    QCheckBox* travelIn_;
    QCheckBox* travelOut_;
    QSpinBox* spinCountEdit_;
    QRadioButton* zoomIn_;
    QRadioButton* zoomOut_;
    QComboBox* showPosition_;
    QToolButton* speedButton1_;
    QToolButton* speedButton2_;
    QLabel* labelSize_;
    QSpinBox* xEdit_;
    QSpinBox* yEdit_;
    QCheckBox* loopCheck_;
    QScrollArea* previewArea_;
    QLabel* previewImage_;
    QPushButton* bitBtn1_;
    QPushButton* closeButton_;
    QTimer* timer_;
    std::vector<std::function<void()>> texts_;
};

}  // namespace gm
