#pragma once
// The main window's commands that turn the current frame into a special
// kind (per-line functions, animation, graphic, call frame) and its two
// previews: Preview Frame plays the current frame in the main window's own
// simulator, Preview All plays the whole message in the second one. While
// either plays, the editor is hidden behind a still picture of itself and
// its menus and panels are disabled; everything comes back when the play
// ends, however it ends. The main window makes one of these after its
// menus and asks it whether a preview plays.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class EFrameControl;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QMainWindow;
class TBFramePropertyForm;
class TComposerHost;
class TEditTools;
class TSimulatorForm;
namespace winkit {
class TWindowWait;
}

class TFrameCommands : public QObject {
    Q_OBJECT
public:
    TFrameCommands(TComposerHost& main, QMenu& frameMenu, TEditTools& editTools, TBFramePropertyForm& propertyForm);
    ~TFrameCommands() override;

    // "&Functions" (Ctrl+F): the function codes of the current line of the
    // current frame (its top line group in global mode).
    void Functions1Click();
    // "&Animation" (Ctrl+A): makes an empty frame an animation frame, or
    // edits the animation of an animation frame.
    void Animation1Click();
    // "Graphic" (Ctrl+G, hidden item): makes an empty frame a graphic frame.
    void Graphic1Click();
    // "BFrame" (Ctrl+B, hidden item): does nothing.
    void BFrame1Click() {}
    // "&Call Frame": makes an empty frame play another message file of the
    // sign, named in the call-frame dialog, or changes an existing call.
    void CallFrame1Click();
    // "&Preview Frame": unless a preview plays, the current frame.
    void Preview1Click();
    // "Preview &All": the whole message, REPEAT times unless stopped.
    void PreviewAll1Click();

    // Plays the frame of a control in the main window's simulator.
    void PreviewFrame(EFrameControl* control);
    // Edits the function string of the control's current line.
    void EditLineFunction(EFrameControl* control);

    // True while either simulator plays, and through all of Preview All.
    bool Playing() const;
    // Esc in the main window: ends the play of Preview Frame.
    void StopMainSimulator();
    bool SimulatorVisible() const;

    // The editor shows a still picture of itself while its frames are hidden.
    void FreezeBackImage();
    void ClearBackImage();
    bool BackImageFrozen() const;

    TSimulatorForm& MainSimulator() { return *mainSimulator_; }
    TSimulatorForm& PreviewAllSimulator() { return *previewAllSimulator_; }
    QAction* Functions1() const { return functions1_; }
    QAction* Animation1() const { return animation1_; }
    QAction* Graphic1() const { return graphic1_; }
    QAction* BFrame1() const { return bFrame1_; }
    QAction* CallFrame1() const { return callFrame1_; }
    QAction* Preview1() const { return preview1_; }
    QAction* PreviewAll1() const { return previewAll1_; }
    QToolButton* SpeedButton15() const { return speedButton15_; }
    // Runs while the previews have the editor disabled (for tests).
    bool EditorDisabled() const { return editorDisabled_; }
    // The main window's other panels, which a preview disables with the
    // editor and enables again when it ends.
    std::function<void(bool enabled)> onEditorEnabled;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The commands' own work, run as one change of the message.
    void EditLineFunctionOnRoad(EFrameControl* control);
    void Animation1ClickOnRoad();
    void Graphic1ClickOnRoad();
    void CallFrame1ClickOnRoad();

    void RetranslateUi();
    // Marks the message changed and shows the current frame's new kind.
    void CurrentFrameKindChanged();
    // Disables or enables what the operator could use to change the message
    // while a preview plays, and hides or shows the frame strip.
    void SetEditorEnabled(bool enabled);
    // Waits on the simulator's clock, keeping the window responsive.
    void Pause(TSimulatorForm& simulator, int64_t ms);
    void CentreSimulator(TSimulatorForm& simulator);
    // The wait of a preview: the whole main window takes no command while
    // the simulator plays.
    std::unique_ptr<winkit::TWindowWait> WaitForPreview(TSimulatorForm& simulator);

    TComposerHost& main_;
    QMainWindow& window_;
    TEditTools& editTools_;
    TBFramePropertyForm& propertyForm_;
    TSimulatorForm* mainSimulator_;
    TSimulatorForm* previewAllSimulator_;
    QLabel* backImage_;
    QAction* functions1_;
    QAction* animation1_;
    QAction* graphic1_;
    QAction* bFrame1_;
    QAction* callFrame1_;
    QAction* preview1_;
    QAction* previewAll1_;
    QToolButton* speedButton15_;
    bool previewAllRunning_ = false;
    bool editorDisabled_ = false;
    bool propertyFormWasVisible_ = false;
    std::vector<std::pair<QPointer<QAction>, bool>> menusEnabled_;
};
