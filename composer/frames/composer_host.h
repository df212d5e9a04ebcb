#pragma once
// What the frame tools, the text tools and the sign menu use of the main
// window: the frame strip and its controls, the message's changed mark, the
// program data, the two shared pickers and the menus the tools add to. The main window implements it;
// the tools hold a reference to this and never to the window's own class.
#include "composer/frames/frame_control.h"

class QMainWindow;
class QMenu;
class QWidget;
class TColor256SelectForm;
class TQueryDeleteForm;
struct TComposerData;

class TComposerHost : public TFrameHost {
public:
    // The main window itself, as the parent of tools and dialogs.
    virtual QMainWindow& HostWindow() = 0;
    virtual TComposerData& Data() = 0;
    // The control of frame index, or null.
    virtual EFrameControl* FrameControl(int index) = 0;
    virtual int FrameControlCount() const = 0;
    // The area of the frame strip.
    virtual QWidget* FrameArea() const = 0;
    virtual void SetMessageChanged(bool changed) = 0;
    virtual void RepaintAllFrames() = 0;
    // Rebuilds the frame strip after frames were added, removed or moved.
    virtual void ArrangeFrames() = 0;
    virtual void SelectFrame(int index) = 0;
    virtual void AddFrame() = 0;
    virtual void ScrollToCurrentFrame() = 0;
    // The Edit and View menus, for the tools' items.
    virtual QMenu* EditMenu() const = 0;
    virtual QMenu* ViewMenu() const = 0;
    virtual TColor256SelectForm& Color256SelectForm() = 0;
    virtual TQueryDeleteForm& QueryDeleteForm() = 0;
};
