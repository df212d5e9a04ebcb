/*
 * Builds the editing side of the main window: the helper forms (animation, call frame, logo and
 * token pickers, graphic item editor), the docked frame inspector, the Cut, Copy and Paste actions
 * and two View toggles. The pickers report back through callbacks set here, which insert cells or
 * logos into the current frame. A 200 ms timer polls the editor state to enable the actions and
 * check the toggles, so they follow the current frame and the clipboard without signals. Cut,
 * paste and inserts run inside the host's Change, which makes each one undo step.
 */
#include "composer/frames/edit_tools.h"

#include <QAction>
#include <QDockWidget>
#include <QToolBar>
#include <QToolButton>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include "base/ini_file.h"
#include "base/report.h"
#include "composer/frames/anim_form.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/frame_pickers.h"
#include "composer/frames/frame_select_form.h"
#include "composer/frames/function_form.h"
#include "composer/frames/graphic_frame_editor.h"
#include "composer/frames/graphic_item_edit_form.h"
#include "composer/frames/logo_select_form.h"
#include "composer/frames/composer_host.h"
#include "composer/settings/program_setup.h"
#include "composer/settings/reconst.h"
#include "composer/settings/undo_manager.h"
#include "model/frame_clipboard.h"
#include "winkit/guarded_connect.h"

TEditTools::TEditTools(TComposerHost& main)
    : QObject(&main.HostWindow()), main_(main), window_(main.HostWindow()) {
    setObjectName("EditTools");
    FunctionForm(&window_);
    animForm_ = new TAnimForm(&window_);
    callFrameDialog_ = new TCallFrameDialog(&window_);
    logoSelectForm_ = new TLogoSelectForm(&window_);
    // The pickers hold no reference to these tools, so their choices come back through these
    // callbacks.
    logoSelectForm_->insertLogo = [this](const std::string& path, int n) { InsertLogo(path, n); };
    tokenSelectForm_ = new TTokenSelectForm(&window_);
    tokenSelectForm_->insertCell = [this](const ETextCell& cell) { InsertCell(cell); };
    graphicItemEditForm_ = new TGraphicFrameItemEditForm(*logoSelectForm_, &window_);
    // The graphic item editor asks on each use for the editor of the currently selected frame. It
    // gets null when no control exists for that index.
    graphicItemEditForm_->currentEditor = [this]() -> TGraphicFrameEditor* {
        EFrameControl* control = main_.FrameControl(EditorState().CurrentIndex());
        return control ? control->GraphicEditor() : nullptr;
    };
    graphicItemEditForm_->mainKeyDown = [this](QKeyEvent* key) { main_.HostKeyDown(key); };
    // The frame inspector stands at the right of the main window.
    frameInspectorDock_ = new QDockWidget(&window_);
    frameInspectorDock_->setObjectName("FrameInspectorDock");
    // An empty title widget hides the dock's title bar. With no features the dock cannot be moved,
    // floated or closed from its frame.
    frameInspectorDock_->setTitleBarWidget(new QWidget(frameInspectorDock_));
    frameInspectorDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // Shown and hidden by the View menu's Frame Inspector, which keeps the
    // setting: the bars' context menu does not offer it.
    frameInspectorDock_->toggleViewAction()->setVisible(false);
    frameSelectForm_ = new TFrameSelectForm(main, frameInspectorDock_);
    frameInspectorDock_->setWidget(frameSelectForm_);
    // The inspector's client width is the sign's width plus 35 pixels.
    frameSelectForm_->SetClientWidth(ProgramData().SignWidth + 35);
    window_.addDockWidget(Qt::RightDockWidgetArea, frameInspectorDock_);
    {
        TIniFile ini(main.Data().SettingsFile());
        // Visibility is restored from the settings file, and the dock stays hidden when the key is
        // absent.
        frameInspectorDock_->setVisible(ini.ReadBool("VIEW", "FRAMEINSPECTOR", false));
    }

    // Creates a main-window action, optionally with a shortcut, and wires it to one of the slots
    // below.
    auto make = [this](const char* name, void (TEditTools::*slot)(), const char* key) {
        auto* action = new QAction(&window_);
        action->setObjectName(name);
        if (key) action->setShortcut(QKeySequence(key));
        winkit::Connect(action, &QAction::triggered, this, slot);
        return action;
    };
    menuItemCut_ = make("MenuItemCut", &TEditTools::MenuItemCutClick, "Ctrl+X");
    menuItemCopy_ = make("MenuItemCopy", &TEditTools::MenuItemCopyClick, "Ctrl+C");
    menuItemPaste_ = make("MenuItemPaste", &TEditTools::MenuItemPasteClick, "Ctrl+V");
    main.EditMenu()->addSeparator();
    main.EditMenu()->addAction(menuItemCut_);
    main.EditMenu()->addAction(menuItemCopy_);
    main.EditMenu()->addAction(menuItemPaste_);
    // Buttons go on the standard tool bar only when that bar exists. Each button gets an object
    // name so it can be found by name.
    if (auto* bar = window_.findChild<QToolBar*>("StandardTool")) {
        bar->addSeparator();
        const char* names[] = {"SpeedButton5", "SpeedButton4", "SpeedButton6"};
        QAction* actions[] = {menuItemCut_, menuItemCopy_, menuItemPaste_};
        for (int i = 0; i < 3; ++i) {
            bar->addAction(actions[i]);
            if (QWidget* button = bar->widgetForAction(actions[i])) button->setObjectName(names[i]);
        }
    }
    menuItemFrameInspector_ = make("MenuItemFrameInspector", &TEditTools::MenuItemFrameInspectorClick, nullptr);
    menuItemFrameInspector_->setCheckable(true);
    menuItemLogoFileInspector_ =
        make("MenuItemLogoFileInspector", &TEditTools::MenuItemLogoFileInspectorClick, nullptr);
    menuItemLogoFileInspector_->setCheckable(true);
    main.ViewMenu()->addAction(menuItemFrameInspector_);
    main.ViewMenu()->addAction(menuItemLogoFileInspector_);
    // The filter on the main window passes its language changes on to RetranslateUi.
    window_.installEventFilter(this);

    timer_ = new QTimer(this);
    timer_->setInterval(200);
    winkit::Connect(timer_, &QTimer::timeout, this, &TEditTools::TimerTimer);
    timer_->start();
    RetranslateUi();
}

void TEditTools::RetranslateUi() {
    menuItemCut_->setText(tr("C&ut"));
    menuItemCopy_->setText(tr("&Copy"));
    menuItemPaste_->setText(tr("&Paste"));
    menuItemFrameInspector_->setText(tr("Frame &Inspector"));
    menuItemLogoFileInspector_->setText(tr("Logo File Inspector"));
}

bool TEditTools::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::LanguageChange) RetranslateUi();
    return QObject::eventFilter(watched, event);
}

bool TEditTools::CellsAllowed() const {
    const EFrame* frame = EditorState().CurrentFrame();
    // Background frames pass this test; the timer and InsertLogo exclude them separately.
    return frame != nullptr && frame->type != kFrameAnimation && frame->type != kFrameCall &&
           frame->type != kFrameGraphic;
}

void TEditTools::TimerTimer() {
    const EFrame* frame = EditorState().CurrentFrame();
    const bool graphic = frame != nullptr && frame->type == kFrameGraphic;
    // The graphic item form follows the current frame only while the main window is visible.
    if (window_.isVisible()) graphicItemEditForm_->FollowFrame(frame, graphic);
    menuItemFrameInspector_->setChecked(frameInspectorDock_->isVisible());
    menuItemLogoFileInspector_->setChecked(logoSelectForm_->isVisible());
    // A frame that takes no cells (a background frame among them) offers
    // nothing to cut, copy or paste.
    const bool cells = CellsAllowed() && frame->type != kFrameBackground;
    const bool selection = cells && EditorState().grid.HasSelection();
    menuItemPaste_->setEnabled(cells && binClipboard_.HasData());
    menuItemCopy_->setEnabled(selection);
    menuItemCut_->setEnabled(selection);
}

void TEditTools::CopyCellsToClipboard() {
    TEditorState& state = EditorState();
    TMemoryStream cells;
    // The selection is written as raw cells, then passed through ExpandLogoCells with the
    // document's logo table. Only a non-empty result goes to the clipboard, so an empty result
    // leaves the clipboard as it was.
    state.grid.CopySelection(cells);
    cells.SetPosition(0);
    TMemoryStream records;
    ExpandLogoCells(cells, state.Document().logos, records);
    if (records.Size() > 0) binClipboard_.CopyToClipboard(records);
}

bool TEditTools::PasteCellsFromClipboard() {
    TEditorState& state = EditorState();
    bool pasted = true;
    TMemoryStream block;
    if (binClipboard_.PasteFromClipboard(block)) {
        TMemoryStream cells;
        // The reverse of the copy: the clipboard records are turned back into cells against this
        // document's logo table.
        RebuildLogoCells(block, state.Document().logos, cells);
        // Tried on a copy first: a paste that would make a line too long
        // leaves the text and its selection as they are.
        EWorkBuffer trial = state.grid;
        // The trial copy has its undo and logo-release callbacks cleared, so the trial triggers
        // neither on the real document.
        trial.onSaveUndo = nullptr;
        trial.onLogoReleased = nullptr;
        trial.DeleteSelection();
        cells.SetPosition(0);
        pasted = trial.PasteFromStream(cells);
        if (pasted) {
            state.grid.DeleteSelection();
            cells.SetPosition(0);
            // The same cells pasted into a copy of this grid just now.
            static_cast<void>(state.grid.PasteFromStream(cells));
        } else {
            // A refused paste is reported to the user, and pasted is false, so the caller marks
            // nothing changed.
            ReportMessage(LoadResStd(sNotMoreThen255), LoadResStd(sError), TReportIcon::Error);
        }
    }
    // The frame's control repaints whatever the outcome.
    if (EFrameControl* control = main_.FrameControl(state.CurrentIndex())) control->update();
    return pasted;
}

void TEditTools::MenuItemCopyClick() {
    if (!CellsAllowed()) return;
    try {
        CopyCellsToClipboard();
    } catch (const Exception& e) {
        // A clipboard or stream error is shown to the user instead of escaping the menu handler.
        ReportMessage(e.Message(), "ERROR", TReportIcon::Error);
    }
}

void TEditTools::MenuItemCutClick() {
    if (!CellsAllowed()) return;
    try {
        CopyCellsToClipboard();
        // One undo step for the cut, like the Delete key's.
        bool cut = false;
        main_.Change([&] {
            cut = main_.Editor().DeleteSelection();
            if (cut) main_.FrameChanged(main_.FrameControl(EditorState().CurrentIndex()));
        });
        // The inspector's frame list is refreshed only when something was actually cut.
        if (!cut) return;
        frameSelectForm_->UpdateFrameList();
    } catch (const Exception& e) {
        ReportMessage(e.Message(), "ERROR", TReportIcon::Error);
    }
}

void TEditTools::MenuItemPasteClick() {
    if (!CellsAllowed()) return;
    try {
        // The pasted cells, the selection they replace and the logos they
        // bring are one step.
        bool pasted = false;
        // The road marks the message only when the cells differ from what
        // they replaced.
        main_.Change([&] {
            pasted = PasteCellsFromClipboard();
            if (pasted) main_.FrameChanged(main_.FrameControl(EditorState().CurrentIndex()));
        });
        if (!pasted) return;
        frameSelectForm_->UpdateFrameList();
    } catch (const Exception& e) {
        ReportMessage(e.Message(), "ERROR", TReportIcon::Error);
    }
}

void TEditTools::MenuItemFrameInspectorClick() {
    // Toggles the inspector. The list is refreshed only when the inspector opens, and the new
    // state is saved to the settings file for the next start.
    const bool show = !frameInspectorDock_->isVisible();
    frameInspectorDock_->setVisible(show);
    if (show) frameSelectForm_->UpdateFrameList();
    main_.ScrollToCurrentFrame();
    TIniFile ini(main_.Data().SettingsFile());
    ini.WriteBool("VIEW", "FRAMEINSPECTOR", show);
    menuItemFrameInspector_->setChecked(show);
}

void TEditTools::MenuItemLogoFileInspectorClick() {
    // Toggles the logo picker. ShowLogos opens it, and the check mark follows its real visibility
    // afterwards.
    if (logoSelectForm_->isVisible())
        logoSelectForm_->hide();
    else
        logoSelectForm_->ShowLogos();
    menuItemLogoFileInspector_->setChecked(logoSelectForm_->isVisible());
}

void TEditTools::InsertCell(const ETextCell& cell) {
    TEditorState& state = EditorState();
    // With no current frame a picked cell is dropped.
    if (state.CurrentFrame() == nullptr) return;
    bool inserted = false;
    main_.Change([&] {
        inserted = main_.Editor().InsertCell(cell);
        if (inserted) main_.FrameChanged(main_.FrameControl(state.CurrentIndex()));
    });
    // After an insert from a picker the main window is activated again, so keys go back to the
    // frame.
    if (inserted) window_.activateWindow();
}

void TEditTools::InsertLogo(const std::string& path, int picture) {
    TEditorState& state = EditorState();
    // Also on a graphic frame: a picture chosen for a graphic item goes into
    // the frame's text as well.
    if (state.CurrentFrame() == nullptr) return;
    // A background frame refuses logos and shows the reason in the status bar for 10 seconds.
    if (state.CurrentFrame()->type == kFrameBackground) {
        window_.statusBar()->showMessage(
            tr("A logo goes into the text of a text frame: make this frame one with its A button first."), 10000);
        return;
    }
    ELogoManager& logos = state.Document().logos;
    // The picture's entry in the logo table and its cell are one step.
    main_.Change([&] {
        // A negative slot or no current picture ends the step without inserting a cell.
        const int32_t slot = logos.UsePictureByNumber(path, picture);
        if (slot < 0 || logos.currentPicture < 0) return;
        // A picture takes none of the text attributes: no colours, no flags.
        ETextCell cell;
        cell.code = kCellLogo;
        // The cell's colour and font bytes carry the logo's file and picture numbers, 8 bits each.
        cell.color = static_cast<uint8_t>(logos.currentFile);
        cell.font = static_cast<uint8_t>(logos.currentPicture);
        // When the insert fails the frame is not marked changed.
        if (!main_.Editor().InsertCell(cell)) return;
        main_.FrameChanged(main_.FrameControl(state.CurrentIndex()));
    });
}
