#pragma once
// The control that shows one frame of the message in the frame strip, as
// the sign would show it, magnified, and lets the operator type into it.
// Only the frame with the focus is edited: its text is in the editor's
// grid. The editing rules are TFrameEditor's; this class turns keys and
// clicks into them and draws the frame.
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

class EFrame;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;
class TFrameEditor;
class TLineRenderer;
class TUndoManager;

// The frame picture magnified by the pixel scales; unless both scales are
// below 4 a black dot of half a pixel cell sits on every grid crossing, so
// that the LEDs look separate (round from a horizontal scale of 8 on).
QImage MagnifyFramePicture(const QImage& picture, int scaleX, int scaleY);

// What a frame control needs of the window that holds it.
class TFrameHost {
public:
    virtual ~TFrameHost() = default;
    // The main window's key handling before the frame's own; true when it
    // consumed the key.
    virtual bool HostKeyDown(QKeyEvent* event) = 0;
    // The frame control took the focus (or was clicked): make it current.
    virtual void SelectFrameControl(class EFrameControl* control) = 0;
    // The frame's text, kind or settings changed: mark the message changed
    // and refresh what shows it.
    virtual void FrameChanged(class EFrameControl* control) = 0;
    virtual TFrameEditor& Editor() = 0;
    virtual TLineRenderer& Renderer() = 0;
    virtual TUndoManager& Undo() = 0;
    // Every change of the message an editing window makes goes through
    // here, as one undo step marked changed (see TUndoManager::BeginChange);
    // a change that alters nothing leaves neither. True when it changed.
    virtual bool Change(const std::function<void()>& change) = 0;
    virtual int PixelScaleX() = 0;
    virtual int PixelScaleY() = 0;
    // True while the caret shows black (the blink phase).
    virtual bool CaretBlack() = 0;
};

class EFrameControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolHeight = 20;
    static constexpr int kFunctionBoxWidth = 120;

    EFrameControl(TFrameHost& host, QWidget* parent);

    // The frame this control shows (owned by the message document).
    void SetFrame(EFrame* frame, int index);
    EFrame* Frame() const { return frame_; }
    int Index() const { return index_; }
    // Places the parts for the sign's size and the pixel scales.
    void SetFrameSize();
    // Whether this frame is the one being edited.
    bool IsCurrent() const;

    // The drawing area in control coordinates.
    QRect DrawingArea() const;
    // The frame's picture at sign size with back-logo picture n.
    QImage FramePicture(int backLogoPicture = 0);
    // The picture magnified as the drawing area shows it.
    QImage MagnifiedPicture();
    // Shows the frame's values on its tool controls.
    void RefreshTools();
    // The caret of the frame being edited moved, or the text around it
    // changed: the text tools show what the caret stands on.
    void CaretMoved();
    // The back-logo animation plays again from its first picture.
    void RestartBackLogo() { paintCounter_ = 0; }
    // The back-logo picture step the next paint shows.
    int BackLogoStep() const { return paintCounter_; }

    QToolButton* AButton() const { return aButton_; }
    QToolButton* BButton() const { return bButton_; }
    QToolButton* BKButton() const { return bkButton_; }
    QToolButton* PreviewButton() const { return previewButton_; }
    QToolButton* PButton() const { return pButton_; }
    // The texts a call or animation frame shows in place of its picture:
    // the caption at the top and the line below it ("" for none). Empty
    // for other frames.
    QStringList PlaceholderTexts() const;

    // The background-logo chooser that BK runs for a frame: true when it
    // changed the frame's back logo. Shared by every frame control.
    using TBackLogoChooser = std::function<bool(EFrame* frame)>;
    static void SetBackLogoChooser(TBackLogoChooser chooser);
    // Plays one frame in the simulator (the Preview button of every frame).
    using TFramePreviewer = std::function<void(EFrameControl* control)>;
    static void SetFramePreviewer(TFramePreviewer previewer);
    // Takes a file dropped from the media browser as the frame's back logo;
    // true when the frame changed.
    using TLogoDropHandler = std::function<bool(EFrame* frame, const std::string& file)>;
    static void SetLogoDropHandler(TLogoDropHandler handler);
    // Binds the background property window to a background frame, shows it
    // and brings it to the front (the P button, a click on the drawing
    // area). Shared by every frame control.
    using TPropertyShower = std::function<void(EFrame* frame)>;
    static void SetPropertyShower(TPropertyShower shower);
    // Stops (false) and starts (true) the main window's back-logo timer: the
    // position list holds it while it is dropped down.
    using TBackLogoTimerSwitch = std::function<void(bool running)>;
    static void SetBackLogoTimerSwitch(TBackLogoTimerSwitch timerSwitch);
    // Told when the caret of the frame being edited moved or the frame was
    // entered, so that the text tools can show what the caret stands on.
    using TCaretFollower = std::function<void()>;
    static void SetCaretFollower(TCaretFollower follower);
    // The drawing area takes drags only from this window's file list.
    static constexpr const char* kMediaBrowserName = "MediaBrowseForm";
    QSpinBox* SpeedUpDown() const { return speedUpDown_; }
    QComboBox* PositionList() const { return positionList_; }
    QLabel* SpeedLabel() const { return speedLabel_; }
    class EFunBox* FunBox() const { return funBox_; }
    // The item editor over a graphic frame's drawing area; null for other frames.
    class TGraphicFrameEditor* GraphicEditor() const { return graphicEditor_; }
    // The frame's record was read again (Undo): the item editor goes, since
    // the items it pointed to went with the old record, and is made anew.
    void FrameRecordRead();
    TFrameHost& Host() const { return host_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RetranslateUi();
    void AButtonClick();
    void BButtonClick();
    void BKButtonClick();
    void PButtonClick();
    void SplitToggled(int boundary, bool split);
    void ToggleSplit(int boundary, bool split);
    // The frame's own keys, on the change road.
    void KeyDown(QKeyEvent* event);
    // The drag's step at a position: far enough from the press, the cell
    // under it ends the selection and takes the caret; near the press the
    // selection is cleared.
    void DragTo(const QPoint& point);
    void AllSplitsToggled(bool split);
    void SpeedChanged(int position);
    void PositionChanged(int index);
    // LED pixel under a point of the control.
    QPoint LedPoint(const QPoint& point) const;

    TFrameHost& host_;
    EFrame* frame_ = nullptr;
    int index_ = 0;
    bool buttonHeld_ = false;
    QPoint downPoint_;
    bool refreshing_ = false;
    // Each paint of a frame with a back logo shows its next picture;
    // entering the frame starts again at the first.
    int paintCounter_ = 0;
    // While a button is held and the pointer is left (-1) or right (+1) of
    // the picture, the caret moves that way every 330 ms.
    int autoscroll_ = 0;
    class QTimer* caretTimer_;

    QToolButton* aButton_;
    QToolButton* bButton_;
    QToolButton* bkButton_;
    QToolButton* pButton_;
    QToolButton* previewButton_;
    QLabel* speedLabel_;
    QSpinBox* speedUpDown_;
    QComboBox* positionList_;
    QLabel* numberLabel_;
    QToolButton* allSplits_;
    class EFunBox* funBox_;
    class TGraphicFrameEditor* graphicEditor_ = nullptr;
    void SyncGraphicEditor();
    std::vector<QToolButton*> splitButtons_;
};
