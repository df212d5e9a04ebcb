#pragma once
// The graphic creator's main window: the frame strip, the zoomed view of the
// frame being edited, the tool buttons with their option panels, the menus
// and their commands, and the routing of mouse and keys to the current
// drawing tool. The font editor builds on the same window: it passes its
// colour mode and caption in the options, hides or adds menu items after
// construction (Menu, Action), and overrides the virtual functions for its
// file kinds and its undo.
#include <QMainWindow>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "graphicmaker/app/start_settings.h"
#include "model/bitmap.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QTimer;
class QToolButton;
class QButtonGroup;
class TAboutBox;
class TAvi2KrmForm;
class TAnimateForm;
class TDrawImage;
class TFrameStrip;
class TImportImageForm;
class TLocaleForm;
class TQueryFileSaveForm;
class TQueryImageSizeForm;
namespace winkit {
class TCloseSignals;
}
class TSwapColorForm;

class TColorOptionFrame;
class TPenWidthOptionFrame;
class TRotateImageForm;
class TTextOptionFrame;
class TMarkOptionFrame;
class TSelectMarkFrame;
class TLogoSelectForm;

namespace gm {
class DrawTool;
class EditTool;
class TTextAnimateForm;
class ZolImage;
class ZolImageList;
struct TGraphicData;
}  // namespace gm

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    struct TOptions {
        // The program folder, whose files say the language, the import
        // switch and the skin; "" for the process's current folder.
        std::string programFolder;
        // The current folder at start; "" for the process's current folder.
        std::string workingFolder;
        // A fixed colour mode; 0 reads it from "GRAPHICMAKER.DAT".
        int32_t colorMode = 0;
        // The caption before the document name; "" for the graphic
        // creator's.
        QString captionPrefix;
    };

    explicit TMainForm(const TOptions& options, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The start steps after the window and the dialogs are made: language,
    // import switch and skin from the program folder.
    void ApplyStartSettings();

    // What the undo step of a change holds: the current frame, or every
    // frame with the document's picture size.
    enum class TChangeScope { Frame, Frames };
    // The one road of every change a command makes to the document: the
    // current tool's pending work is stored first, the undo step is taken,
    // the change is made, and when it says it changed something the step is
    // recorded and the document marked modified, so that Exit asks and one
    // Undo takes back this change alone. A change that changed nothing
    // leaves neither a step nor a mark. The views follow the document.
    // Returns what the change returned.
    bool ChangeDocument(TChangeScope scope, const std::function<bool()>& change);

    // Operations of the window.
    void LayoutView();
    void UpdateView();
    void RefreshFrameStrip();
    // After Open or New file: the Animate window shows the new document.
    void ShowDocumentInAnimate();
    void UpdateCaption();
    // The document's name as the window shows it: its path, or "Untitled"
    // in the window's language.
    QString DocumentTitle() const;
    // Asks whether to save when the document changed or the current tool
    // holds work not yet in its frame; false when the operator cancels.
    [[nodiscard]] bool QuerySave();
    // A terminal's Ctrl+C (SIGINT) or a kill (SIGTERM) comes here: the
    // window closes as its close button does, through the save question.
    // While a dialog, a question or a menu is open the close waits for it
    // to end.
    void AskToClose();
    // True while a close asked for by AskToClose waits for a dialog.
    bool CloseWaiting() const { return closeAsked_; }
    // True while the current tool holds work not yet in its frame.
    bool HasPendingWork() const;
    void ShowPointerInfo(int x, int y);
    // Also says in the status line when the undo list dropped its oldest
    // steps to stay within its count or its bytes.
    virtual void UpdateUndoMenu();
    // Removes the current frame (the frame menu's Remove, the strip's
    // Delete).
    virtual void RemoveFrame();
    void SetZoom(int z);
    void SelectFrame(int index);
    // The tool of a tool button (EditToolBtn ... MarkToolBtn, in the
    // panel's order), pressing the button; nothing when it is current.
    void SelectTool(int button);
    gm::DrawTool* Tool(int button) const;
    // Shows the option panels of a tool button, hiding the others.
    void ShowOptionPanels(int button);

    // Menu commands.
    void Newfile1Click();
    void Open1Click();
    virtual void Save1Click();
    void SaveAs1Click();
    void Import1Click();
    void Language1Click();
    virtual void MenuItemUndoClick();
    void RmoveAllEvenFrames1Click();
    void NewImage1Click();
    void RepeatImage1Click();
    void MenuItemAnimateClick();
    void SwapColorAllframe1Click();
    void Swapcolor1Click();
    void Resize1Click();
    void Help2Click();
    void MenuItemCutClick();
    void MenuItemCopyClick();
    void MenuItemPasteClick();
    void Clear1Click();
    void RotateImage1Click();
    void TextAnimateframes1Click();
    void InternationalText1Click();
    void AVItoPlavoVideo1Click();
    // Every 100 ms while the window is shown: the Edit menu's state and the
    // stamp preview.
    virtual void Timer1Timer();

    // Reads a document (an image file) into the frame list; false when
    // nothing could be read.
    [[nodiscard]] virtual bool OpenDocument(const std::string& path);
    // Writes the frame list to the file; raises on write errors.
    virtual void SaveDocument(const std::string& path);
    // The documents' extension (without the dot) and the Open and Save As
    // filters in Qt's form.
    virtual std::string DefaultExtension() const;
    virtual QString FileFilter(bool open) const;
    // The frame strip's cell size, and the scale its pictures are drawn at
    // (0: stretched into the whole cell).
    virtual QSize StripCellSize() const;
    virtual int StripPictureScale() const { return 0; }

    gm::TGraphicData& Data() const;
    QAction* Action(const char* name) const;
    // A menu by its name: "FIle1", "Edit1", "New1", "View1", "Tool1", "Help",
    // "ImagePropMenu".
    QMenu* Menu(const char* name) const;
    TDrawImage* DrawImage() const { return drawImage_; }
    TFrameStrip* ImageGrid() const { return imageGrid_; }
    QLabel* LabelMouseXY() const { return labelMouseXY_; }
    QLabel* LabelColor() const { return labelColor_; }
    QMenu* ImagePropMenu() const { return imagePropMenu_; }
    QToolButton* ToolButton(const char* name) const;
    const TBitmap32& ViewBitmap() const { return view_; }
    QTimer* Timer() const { return timer1_; }
    TColorOptionFrame* ColorOptionFrame() const { return colorOptionFrame_; }
    TPenWidthOptionFrame* PenWidthOptionFrame() const { return penWidthOptionFrame_; }
    TTextOptionFrame* TextOptionFrame() const { return textOptionFrame_; }
    TMarkOptionFrame* MarkOptionFrame() const { return markOptionFrame_; }
    TSelectMarkFrame* SelectMarkFrame() const { return selectMarkFrame_; }
    TLogoSelectForm& LogoSelectForm() const { return *logoSelect_; }
    // Hides the stamp tool's preview (the mouse left the view).
    void HideStampPreview();
    gm::TTextAnimateForm& TextAnimateForm() const { return *textAnimate_; }
    TRotateImageForm& RotateImageForm() const { return *rotate_; }
    TAvi2KrmForm& Avi2KrmForm() const { return *avi2Krm_; }

    // The tool buttons' indexes.
    enum { btnEdit, btnEraser, btnPen, btnLine, btnCircle, btnEllipse, btnBox, btnFill, btnText, btnMark, kToolCount };

    TQueryImageSizeForm& QueryImageSizeForm() const { return *queryImageSize_; }
    TQueryFileSaveForm& QueryFileSaveForm() const { return *queryFileSave_; }
    TAnimateForm& AnimateForm() const { return *animate_; }
    TAboutBox& AboutBox() const { return *about_; }
    TSwapColorForm& SwapColorForm() const { return *swapColor_; }
    TLocaleForm& LocaleForm() const { return *locale_; }
    TImportImageForm& ImportImageForm() const { return *import_; }
    const TProgramSettings& ProgramSettings() const { return programSettings_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

    void CreateMenus();
    // Gives the window that size, or less where the screen's work area is
    // smaller, centred on the work area.
    void PlaceOnScreen(QSize size);
    // Stores the current tool's pending work in its frame.
    void CommitTool();
    // The current tool holds work that has no undo step yet.
    bool HasWorkWithoutUndoStep() const;
    void ShowDroppedUndoSteps();
    // Undo's first step: work without an undo step is dropped alone, and
    // nothing else is undone. False when there was none.
    [[nodiscard]] bool DropWorkWithoutUndoStep();
    // Drops the edit tool's selection and floating picture (after Undo put
    // a frame back under it).
    void DropSelection();
    // Sets the document's size after the current frame was resized to
    // width x height: the graphic creator's new pictures and strip cells
    // take that size.
    virtual void FrameResized(int width, int height);
    // Takes the picture the international-text program left: the graphic
    // creator inserts it as a new frame after the current one, as one undo
    // step, or says "Too many Logos..." when the list is full.
    virtual void PlaceInternationalText(const TBitmap32& picture);
    // The undo step of a change, taken before the change: calling the
    // result records it. The graphic creator keeps one list for the
    // document; the font editor one per glyph.
    virtual std::function<void()> TakeUndoStep(TChangeScope scope);
    // Attaches the current tool to the current frame again.
    void AttachCurrentFrame();
    // The first step of every command that saves, closes or replaces the
    // document, or adds, removes, resizes or reworks frames: the current
    // tool's pending work (a lifted or pasted picture, a typed line) is
    // stored in its frame and the tool attached again, so that the work is
    // in what the command writes, copies or keeps.
    void CommitPendingWork();
    // No tool current, then the pen tool selected: for commands that
    // replace the frames.
    void SelectPenTool();

private:
    void CreatePanels();
    void CreateTools();
    void CreateDialogs();
    void RetranslateUi();
    QAction* AddAction(QMenu* menu, const char* name, void (TMainForm::*slot)(), const QKeySequence& key = {});
    bool eventFilter(QObject* watched, QEvent* event) override;
    void DrawImageMouseDown(Qt::MouseButton button, QPoint at);
    void DrawImageMouseMove(QPoint at);
    void DrawImageMouseUp(Qt::MouseButton button, QPoint at, QPoint global);
    // A press on the view whose release will not come ends as a release at
    // the last point the tool was given.
    void DrawImageMouseLost();
    // The tool's release at frame pixel (x, y) and what follows it.
    void EndToolDrag(int x, int y);
    void ImageGridClick(int column);
    void ImageGridRightClick(int column, QPoint global);
    // The doors to the current drawing tool.
    void ToolMouseDown(int x, int y);
    void ToolMouseMove(int x, int y);
    void ToolMouseUp(int x, int y);
    void ToolKeyDown(QKeyEvent* event);
    void ToolKeyUp(QKeyEvent* event);
    void ToolKeyPress(QKeyEvent* event);
    void UpdateToolCursor();
    void UpdateEditMenu();
    // The strip's Delete key: removes the current frame, unless the text
    // tool holds a typed line, whose character after the caret it deletes.
    void ImageGridDeletePressed();
    // Grows the view bitmap to hold the current frame at its own scale.
    void GrowViewForFrame();
    gm::EditTool* CurrentEditTool() const;
    // Before a save: when the frames hold colours outside the colour mode's
    // palette, asks whether to save them as the nearest colours of the
    // mode; on Yes the frames take those colours. False when the operator
    // says No (nothing is to be written).
    [[nodiscard]] bool ReduceColoursForSaving();
    // Before Save writes the document's name: when that is not the file the
    // document was opened from or last saved to (a picture opened from
    // another colour mode's file) and such a file exists, asks whether to
    // replace it. False when the operator says No (nothing is written).
    [[nodiscard]] bool ConfirmReplacingAnotherFile();
    // Before a save to path: when that is the file Open read in part (it
    // holds more pictures than a document), asks whether to write over it
    // and lose the rest. False when the operator says No.
    [[nodiscard]] bool ConfirmSaveOverPartRead(const std::string& path);
    // After Open: names the frames the colour mode cannot save and says
    // that Resize makes them saveable.
    void ReportUnsaveableFrames();
    // Inserts a frame after the current one; shows "Too many Logos..." and
    // returns false when the list is full.
    [[nodiscard]] bool InsertAfterCurrent(std::unique_ptr<gm::ZolImage> frame);
    void ClearToBlack(gm::ZolImage& frame);
    // Swaps the two colours of the swap dialog in the frame; true when a
    // pixel changed.
    [[nodiscard]] bool SwapFrameColours(gm::ZolImage& frame);

    TOptions options_;
    TProgramSettings programSettings_;
    // The file the document was opened from or last saved to; "" for a new
    // document.
    std::string documentFile_;
    TBitmap32 view_;
    // The records of the file OpenDocument read last, the ones left out
    // included.
    int32_t openedRecords_ = 0;
    // The file the document was opened from when it was read in part, and
    // its number of records; empty once it was written over or another
    // document took its place.
    struct TPartRead {
        std::string path;
        int32_t records = 0;
    } partRead_;
    // The default size of the settings when the colour mode could not save
    // it and the start picture took a smaller one (said once the texts are
    // in the user's language).
    QSize startSizeFitted_;

    QWidget* panel1_ = nullptr;
    QWidget* panel2_ = nullptr;
    QWidget* panel3_ = nullptr;
    TFrameStrip* imageGrid_ = nullptr;
    QScrollArea* stripScroll_ = nullptr;
    QScrollArea* viewScroll_ = nullptr;
    TDrawImage* drawImage_ = nullptr;
    // The last frame pixel the view's mouse gave the tool.
    QPoint lastToolPoint_;
    // A press on the view waits for its release.
    bool viewPressed_ = false;
    QLabel* labelMouseXY_ = nullptr;
    QLabel* labelColor_ = nullptr;
    QButtonGroup* toolButtons_ = nullptr;
    QMenu* imagePropMenu_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* newMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* toolMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* importSeparator_ = nullptr;
    QTimer* timer1_ = nullptr;
    TColorOptionFrame* colorOptionFrame_ = nullptr;
    TTextOptionFrame* textOptionFrame_ = nullptr;
    TMarkOptionFrame* markOptionFrame_ = nullptr;
    TSelectMarkFrame* selectMarkFrame_ = nullptr;
    std::unique_ptr<TLogoSelectForm> logoSelect_;
    TPenWidthOptionFrame* penWidthOptionFrame_ = nullptr;
    // The tools by button index; a tool still to come is null.
    std::unique_ptr<gm::DrawTool> tools_[kToolCount];
    std::unique_ptr<gm::TTextAnimateForm> textAnimate_;
    std::unique_ptr<TRotateImageForm> rotate_;
    std::unique_ptr<TAvi2KrmForm> avi2Krm_;

    std::unique_ptr<TQueryImageSizeForm> queryImageSize_;
    std::unique_ptr<TQueryFileSaveForm> queryFileSave_;
    std::unique_ptr<TAnimateForm> animate_;
    std::unique_ptr<TAboutBox> about_;
    std::unique_ptr<TSwapColorForm> swapColor_;
    std::unique_ptr<TLocaleForm> locale_;
    std::unique_ptr<TImportImageForm> import_;
    // The window takes SIGINT and SIGTERM while it lives.
    winkit::TCloseSignals* closeSignals_ = nullptr;
    bool closeAsked_ = false;
};
