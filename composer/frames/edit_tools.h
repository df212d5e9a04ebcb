#pragma once
// The main window's editing tools beside the frame strip: the clipboard of
// cells, the frame inspector, the picture chooser, the token picker, the
// call-frame and animation dialogs and the graphic frame's tool window.
// The main window makes one of these after its menus and adds nothing else.
#include <QObject>
#include <string>

#include "composer/frames/bin_clipboard.h"
#include "model/text_grid.h"

class QAction;
class QDockWidget;
class QTimer;
class TAnimForm;
class TCallFrameDialog;
class TFrameSelectForm;
class TGraphicFrameItemEditForm;
class TLogoSelectForm;
class QMainWindow;
class TComposerHost;
class TTokenSelectForm;

class TEditTools : public QObject {
    Q_OBJECT
public:
    explicit TEditTools(TComposerHost& main);

    // Cell clipboard ("SigncomposerUnits").
    void MenuItemCopyClick();
    void MenuItemCutClick();
    void MenuItemPasteClick();
    void CopyCellsToClipboard();
    // False when the cells were refused (a line would grow past 255 cells):
    // said in a message box, the text and its selection unchanged.
    [[nodiscard]] bool PasteCellsFromClipboard();

    void MenuItemFrameInspectorClick();
    void MenuItemLogoFileInspectorClick();
    // Records undo, enters the picture into the logo table and inserts its
    // logo cell at the caret of the current frame.
    void InsertLogo(const std::string& path, int picture);
    // Records undo and inserts the cell at the caret (dropping the step
    // when the line refuses it).
    void InsertCell(const ETextCell& cell);
    void TimerTimer();

    TBinClipboard& BinClipboard() { return binClipboard_; }
    TFrameSelectForm& FrameSelectForm() { return *frameSelectForm_; }
    // The frame inspector's place at the right of the main window.
    QDockWidget& FrameInspectorDock() { return *frameInspectorDock_; }
    TLogoSelectForm& LogoSelectForm() { return *logoSelectForm_; }
    TTokenSelectForm& TokenSelectForm() { return *tokenSelectForm_; }
    TCallFrameDialog& CallFrameDialog() { return *callFrameDialog_; }
    TAnimForm& AnimForm() { return *animForm_; }
    TGraphicFrameItemEditForm& GraphicItemEditForm() { return *graphicItemEditForm_; }
    QAction* MenuItemCut() const { return menuItemCut_; }
    QAction* MenuItemCopy() const { return menuItemCopy_; }
    QAction* MenuItemPaste() const { return menuItemPaste_; }
    QAction* MenuItemFrameInspector() const { return menuItemFrameInspector_; }

private:
    void RetranslateUi();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Copy, Cut and Paste leave animation, call and graphic frames alone.
    bool CellsAllowed() const;

    TComposerHost& main_;
    QMainWindow& window_;
    TBinClipboard binClipboard_{"SigncomposerUnits"};
    QDockWidget* frameInspectorDock_;
    TFrameSelectForm* frameSelectForm_;
    TLogoSelectForm* logoSelectForm_;
    TTokenSelectForm* tokenSelectForm_;
    TCallFrameDialog* callFrameDialog_;
    TAnimForm* animForm_;
    TGraphicFrameItemEditForm* graphicItemEditForm_;
    QAction* menuItemCut_;
    QAction* menuItemCopy_;
    QAction* menuItemPaste_;
    QAction* menuItemFrameInspector_;
    QAction* menuItemLogoFileInspector_;
    QTimer* timer_;
};
