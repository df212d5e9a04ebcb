#pragma once
// The main window's formatting and set-up commands beside the editing in
// the frames: the text tool panel, the zoom buttons, Setup > "Sign
// Se&tup", the Fonts menu (import, delete and edit external fonts), the
// Logo menu and inserting a logo cell. Made once by the main window.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

class EFrame;
class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class TBFrameLogoSelectForm;
class TBFramePropertyForm;
class TChangeSizeForm;
class TImportFontFileForm;
class TMainForm1;
class TSelectFontForm;
class TToolPanel;

class TFormatCommands : public QObject {
    Q_OBJECT
public:
    explicit TFormatCommands(TMainForm1& main);
    ~TFormatCommands() override;

    TToolPanel& ToolPanel() { return *toolPanel_; }
    TChangeSizeForm& ChangeSizeForm() { return *changeSizeForm_; }
    TImportFontFileForm& ImportFontFileForm() { return *importFontFileForm_; }
    TSelectFontForm& SelectFontForm() { return *selectFontForm_; }
    TBFramePropertyForm& BFramePropertyForm() { return *bFramePropertyForm_; }
    TBFrameLogoSelectForm& BFrameLogoSelectForm() { return *bFrameLogoSelectForm_; }

    // Zoom Out / Zoom In.
    void SpeedButton7Click();
    void SpeedButton8Click();
    QLineEdit* ZoomLabel() const { return zoomLabel_; }
    QLineEdit* HiddenZoomLabel() const { return hiddenZoomLabel_; }

    // Setup > "Sign Se&tup".
    void ChangeSize1Click();
    // Writes the sign setup to SIGNCOMPOSER.DAT.
    void SaveSignSetup();

    // Fonts menu.
    void ImportFontFile2Click();
    void DeleteImportedfile1Click();
    void EditImportedFont1Click();

    // A frame became the current one: the tool panel is enabled for text
    // frames, and the background frame's window follows a background frame.
    void FrameSelected(EFrame* frame);
    // The current frame changed: when it became a background frame or
    // stopped being one, the tools follow as for a newly chosen frame.
    void FrameKindChanged(EFrame* frame);
    // The main timer's step: a current background frame that the
    // background frame's window is not bound to yet gets it bound, shown
    // and its text field focused; any other frame hides the window.
    void FollowBackgroundFrame(EFrame* frame);
    // Unbinds the background frame's window before its frame may go (and
    // hides it when asked).
    void ReleaseBackgroundFrame(bool hide);

    // Frame > "Counter" (hidden): a counter record in the current line's
    // extra codes.
    void Couter1Click();

    // After a change of sign: font list, attributes, boxes and zoom labels.
    void ResetForSign();

    // Starts a program with one argument and waits for it, calling idle
    // about every 200 ms; false when it could not be started. Tests replace
    // it.
    using TRunAndWait = std::function<bool(const std::string& program, const std::string& argument,
                                           const std::function<void()>& idle)>;
    static void SetRunAndWaitHook(TRunAndWait hook);
    // Logo > "&Browse": the logo chooser, once it is plugged in.
    std::function<void()> onLogoBrowse;

private:
    // The font the font editor was started on while the composer waits for
    // it; "" when it does not run.
    std::string editedFont_;
    // Whether the tools were last set up for a background frame.
    bool toolsForBackground_ = false;

    void CreateMenus();
    void RetranslateUi();
    // Both scales := zoomed when it differs from the scale read from the
    // label; then the labels and the frames follow the scales.
    void Zoom(int scale, int zoomed);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TMainForm1& main_;
    TToolPanel* toolPanel_;
    QLineEdit* zoomLabel_;
    QLineEdit* hiddenZoomLabel_;
    QToolButton* zoomOut_;
    QToolButton* zoomIn_;
    QMenu* setupMenu_;
    QMenu* fontsMenu_;
    QMenu* logoMenu_;
    QAction* changeSize1_;
    QAction* importFontFile2_;
    QAction* deleteImportedfile1_;
    QAction* editImportedFont1_;
    QAction* fonteditor1_;
    QAction* menuItemLogoBrowse_;
    QAction* menuLogoEdit_;
    QAction* couter1_;
    std::unique_ptr<TChangeSizeForm> changeSizeForm_;
    std::unique_ptr<TImportFontFileForm> importFontFileForm_;
    std::unique_ptr<TSelectFontForm> selectFontForm_;
    std::unique_ptr<TBFramePropertyForm> bFramePropertyForm_;
    std::unique_ptr<TBFrameLogoSelectForm> bFrameLogoSelectForm_;
};
