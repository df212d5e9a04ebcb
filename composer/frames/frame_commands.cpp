/*
 * Builds the Frame menu's commands and the two preview simulators, and wires each action through a
 * wrapper that shows any thrown std::exception in an error box. The frame-kind commands
 * (functions, animation, graphic, call) each run their work inside the host's Change call. Each
 * saves an undo step before it touches the frame and drops that step again when the change is
 * refused or cancelled; a finished change recompiles the editor state and announces the frame's
 * new kind. The previews disable the editor, lay a grabbed picture of the frame area over it and
 * play, and a scope guard restores everything when the play returns or throws. An event filter on
 * the main window retranslates the texts and lets Escape stop Preview Frame.
 */
#include "composer/frames/frame_commands.h"

#include <QAction>
#include <algorithm>
#include <functional>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include "base/report.h"
#include "base/wait.h"
#include "composer/frames/anim_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/frames/edit_tools.h"
#include "composer/settings/editor_state.h"
#include "composer/settings/program_setup.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/frame_pickers.h"
#include "composer/frames/frame_select_form.h"
#include "composer/frames/fun_box.h"
#include "composer/frames/function_form.h"
#include "composer/frames/composer_host.h"
#include "composer/settings/reconst.h"
#include "composer/settings/undo_manager.h"
#include "model/animation.h"
#include "model/frame.h"
#include "model/graphic_items.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "preview/simulator_form.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace {

// Restores the editor when a preview ends, also through an exception.
class TEditorLock {
public:
    // Takes the restoring action, which runs exactly once, when the guard leaves its scope;
    // copying is deleted so that no second copy can run it again.
    explicit TEditorLock(std::function<void()> release) : release_(std::move(release)) {}
    // Runs on a normal return and during stack unwinding alike, which is what lets a throwing play
    // still give the editor back.
    ~TEditorLock() { release_(); }
    TEditorLock(const TEditorLock&) = delete;
    TEditorLock& operator=(const TEditorLock&) = delete;

private:
    std::function<void()> release_;
};

// The index of the top grid line, where animation and call frames keep their single describing
// cell: SignLines - 1, so a sign of 3 lines gives 2, and a sign of 0 lines gives 0 rather than -1.
int TopLine() { return std::max(0, ProgramData().SignLines - 1); }

}  // namespace

// Parented to the host window, so Qt destroys this object together with that window.
TFrameCommands::TFrameCommands(TComposerHost& main, QMenu& frameMenu, TEditTools& editTools,
                               TBFramePropertyForm& propertyForm)
    : QObject(&main.HostWindow()),
      main_(main),
      window_(main.HostWindow()),
      editTools_(editTools),
      propertyForm_(propertyForm) {
    setObjectName("FrameCommands");
    // The main window's own simulator (Preview Frame) and the one the
    // program makes with its other forms (Preview All).
    mainSimulator_ = new TSimulatorForm(&window_);
    mainSimulator_->setObjectName("MainSimulator");
    previewAllSimulator_ = new TSimulatorForm(&window_);
    previewAllSimulator_->setObjectName("SimulatorForm");
    // Both simulators read the editor's live grid, so a preview shows the text as it stands; they
    // stay hidden until a preview shows one of them.
    for (TSimulatorForm* simulator : {mainSimulator_, previewAllSimulator_}) {
        simulator->SetWorkBuffer(&EditorState().grid);
        simulator->hide();
    }

    // The frozen picture is a child of the frame area and is shown only while a preview has the
    // frame controls hidden.
    backImage_ = new QLabel(main.FrameArea());
    backImage_->setObjectName("BackImagePicture");
    backImage_->hide();

    // Makes one named action with an optional shortcut; its trigger calls the member slot and
    // turns any std::exception into an error message, so a failing command does not throw out of
    // the Qt signal.
    auto make = [this](const char* name, void (TFrameCommands::*slot)(), const char* key) {
        auto* action = new QAction(&window_);
        action->setObjectName(name);
        if (key) action->setShortcut(QKeySequence(key));
        winkit::Connect(action, &QAction::triggered, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                ReportMessage(e.what(), LoadResStd(sError), TReportIcon::Error);
            }
        });
        return action;
    };
    functions1_ = make("Functions1", &TFrameCommands::Functions1Click, "Ctrl+F");
    animation1_ = make("Animation1", &TFrameCommands::Animation1Click, "Ctrl+A");
    graphic1_ = make("Graphic1", &TFrameCommands::Graphic1Click, "Ctrl+G");
    bFrame1_ = make("BFrame1", &TFrameCommands::BFrame1Click, "Ctrl+B");
    callFrame1_ = make("CallFrame1", &TFrameCommands::CallFrame1Click, nullptr);
    preview1_ = make("Preview1", &TFrameCommands::Preview1Click, nullptr);
    previewAll1_ = make("PreviewAll1", &TFrameCommands::PreviewAll1Click, nullptr);
    // They play the message and change nothing (the change road's rule).
    for (QAction* action : {preview1_, previewAll1_}) action->setProperty("notAnEdit", true);
    frameMenu.addSeparator();
    frameMenu.addAction(functions1_);
    frameMenu.addAction(animation1_);
    frameMenu.addAction(callFrame1_);
    frameMenu.addSeparator();
    frameMenu.addAction(preview1_);
    frameMenu.addAction(previewAll1_);
    // The window carries the shortcuts; Graphic and BFrame stay out of the
    // menu (hidden items whose shortcuts work).
    for (QAction* action : {functions1_, animation1_, graphic1_, bFrame1_}) window_.addAction(action);

    speedButton15_ = new QToolButton(&window_);
    speedButton15_->setObjectName("SpeedButton15");
    speedButton15_->setFocusPolicy(Qt::NoFocus);
    speedButton15_->setText(QString::fromUtf8("\u25B6"));
    // The toolbar button only triggers Preview All, so it and the menu item go through the same
    // running guard.
    winkit::Connect(speedButton15_, &QToolButton::clicked, previewAll1_, &QAction::trigger);
    // Without a toolbar named StandardTool, the button is made but placed nowhere.
    if (auto* bar = window_.findChild<QToolBar*>("StandardTool")) {
        bar->addSeparator();
        bar->addWidget(speedButton15_);
    }
    // Filtering the window lets this object see its language changes and key presses before the
    // window handles them.
    window_.installEventFilter(this);
    RetranslateUi();
}

// The simulators are children of the window, not of this object, so they can outlive it; each is
// stopped here first.
TFrameCommands::~TFrameCommands() {
    mainSimulator_->Stop();
    previewAllSimulator_->Stop();
}

// The ampersands mark the menu accelerators; the Graphic and BFrame texts have none because those
// items are never shown in the menu.
void TFrameCommands::RetranslateUi() {
    functions1_->setText(tr("&Functions"));
    animation1_->setText(tr("&Animation"));
    graphic1_->setText(tr("Graphic"));
    bFrame1_->setText(tr("BFrame"));
    callFrame1_->setText(tr("&Call Frame"));
    preview1_->setText(tr("&Preview Frame"));
    previewAll1_->setText(tr("Preview &All"));
    speedButton15_->setToolTip(tr("Preview All Frames"));
}

// The event is never consumed: the base result is returned, so the window still handles Escape and
// the language change itself.
bool TFrameCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::LanguageChange) RetranslateUi();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            StopMainSimulator();
    }
    return QObject::eventFilter(watched, event);
}

bool TFrameCommands::Playing() const {
    // Preview All counts from its start: its first pause plays nothing yet.
    return previewAllRunning_ || mainSimulator_->Playing() || previewAllSimulator_->Playing();
}

bool TFrameCommands::SimulatorVisible() const {
    return mainSimulator_->isVisible() || previewAllSimulator_->isVisible();
}

void TFrameCommands::StopMainSimulator() { mainSimulator_->Stop(); }

// ---------------------------------------------------------------- frame kinds

void TFrameCommands::CurrentFrameKindChanged() {
    if (EFrameControl* control = main_.FrameControl(EditorState().CurrentIndex())) {
        control->RefreshTools();
        main_.FrameChanged(control);
    } else {
        main_.Undo().NoteMark();
        main_.SetMessageChanged(true);
    }
}

void TFrameCommands::Functions1Click() {
    EditLineFunction(main_.FrameControl(EditorState().CurrentIndex()));
}

// The whole edit, dialog included, runs as one change of the message through the host.
void TFrameCommands::EditLineFunction(EFrameControl* control) { main_.Change([&] { EditLineFunctionOnRoad(control); }); }

void TFrameCommands::EditLineFunctionOnRoad(EFrameControl* control) {
    // A missing control or frame leaves the command without effect.
    if (control == nullptr || control->Frame() == nullptr) return;
    EFrame* frame = control->Frame();
    EWorkBuffer& grid = EditorState().grid;
    // The line whose function string is edited: in global mode the bottom of the function box's
    // group at y 0 (the top group), otherwise the bottom line of the group that holds the caret's
    // line.
    const int line = frame->mode == kFrameModeGlobal ? control->FunBox()->GroupBottomAtY(0)
                                                     : main_.Editor().GroupBottomAt(grid.currentLine);
    TFunctionForm& form = FunctionForm(&window_);
    // The function string is taken byte for byte as Latin-1, so each byte shows as one character
    // in the edit field.
    form.Edit1()->setText(QString::fromLatin1(grid.FunctionString(line).c_str()));
    const bool confirmed = form.Execute();
    // The undo step is saved only after the dialog is confirmed, so a cancel leaves no step
    // behind.
    if (confirmed) {
        main_.Undo().SaveFrame(EditorState());
        grid.SetFunctionString(line, form.ResultString());
        EditorState().Compile();
        main_.FrameChanged(control);
        control->FunBox()->update();
    }
    // Back in the frame, the text tools show what the caret stands on.
    control->CaretMoved();
}

void TFrameCommands::Animation1Click() { main_.Change([&] { Animation1ClickOnRoad(); }); }

void TFrameCommands::Animation1ClickOnRoad() {
    TEditorState& state = EditorState();
    EFrame* frame = state.CurrentFrame();
    if (frame == nullptr) return;
    // The state is compiled before the emptiness test, so the test judges the frame as the grid
    // stands now.
    state.Compile();
    // Only an empty frame or a frame that already is an animation frame may go on; a frame with
    // content is refused before any undo step exists.
    if (frame->type != kFrameAnimation && !frame->IsEmpty()) {
        ReportMessage(LoadResStd(sNotEmptyForAnimation), LoadResStd(sError), TReportIcon::Error);
        return;
    }
    EWorkBuffer& grid = state.grid;
    const size_t top = static_cast<size_t>(TopLine());
    EAnimList& animations = MessageDocument().animations;
    const bool existing = frame->type == kFrameAnimation;
    int number = 0;
    const ANIMA* created = nullptr;
    // The whole message is saved, not only the frame, because the animation list belongs to the
    // message document and may gain an entry below.
    main_.Undo().SaveMessage(state);
    if (existing) {
        // An animation frame keeps its animation number in the colour byte of the top line's first
        // cell and its step count in that cell's font byte; an empty top line gives the number -1.
        number = grid.count[top] > 0 ? grid.cells[top][0].color : -1;
        if (animations.Items(number) == nullptr) {
            main_.Undo().DropLast();
            ReportMessage(tr("The animation of this frame is missing!!").toStdString(), LoadResStd(sError),
                          TReportIcon::Error);
            return;
        }
    } else {
        const TProgramData& pd = ProgramData();
        // A new animation's view covers the whole sign: a sign 96 wide with 2 lines of 8 rows
        // gives the corners (0,0) and (95,15).
        auto animation = std::make_unique<ANIMA>();
        animation->viewX1 = 0;
        animation->viewY1 = 0;
        animation->viewX2 = static_cast<int16_t>(pd.SignWidth - 1);
        animation->viewY2 = static_cast<int16_t>(pd.SignLines * pd.RowHeight - 1);
        // The pointer is kept before Add takes ownership, so that a cancelled dialog can remove
        // exactly this new animation.
        created = animation.get();
        number = animations.Add(std::move(animation));
        // A negative number means the list refused the animation; the saved step is dropped and
        // the message names 255 as the limit.
        if (number < 0) {
            main_.Undo().DropLast();
            ReportMessage(tr("No more animations fit into this message (255 at most)!!").toStdString(),
                          LoadResStd(sError), TReportIcon::Error);
            return;
        }
    }
    // Any dialog result other than 1 counts as a cancel: the undo step is dropped, and an
    // animation added by this command is removed again.
    if (editTools_.AnimForm().EditAnimation(animations, number) != 1) {
        main_.Undo().DropLast();
        if (created != nullptr) animations.Remove(created);
        return;
    }
    const ANIMA* animation = animations.Items(number);
    // The step count is narrowed to a byte for the cell; a missing animation gives 0.
    const uint8_t steps = static_cast<uint8_t>(animation ? animation->stepCount : 0);
    if (existing) {
        // An existing animation frame only gets its step count refreshed; the cell's animation
        // number stays as it was.
        grid.cells[top][0].font = steps;
    } else {
        // A new animation frame hides its split and back-logo controls, and its top line becomes
        // that one cell with caret and scroll at its start; the number fits the colour byte
        // because the list holds at most 255.
        frame->type = kFrameAnimation;
        frame->splitControlsVisible = false;
        frame->backLogoControlsVisible = false;
        ETextCell cell;
        cell.code = kFrameAnimation;
        cell.color = static_cast<uint8_t>(number);
        cell.font = steps;
        grid.cells[top][0] = cell;
        grid.count[top] = 1;
        grid.scroll[top] = 0;
        grid.cursor[top] = 0;
    }
    state.Compile();
    CurrentFrameKindChanged();
}

void TFrameCommands::Graphic1Click() { main_.Change([&] { Graphic1ClickOnRoad(); }); }

void TFrameCommands::Graphic1ClickOnRoad() {
    TEditorState& state = EditorState();
    EFrame* frame = state.CurrentFrame();
    // A frame that already is a graphic frame is left alone; unlike the animation and call
    // commands no emptiness test is made here.
    if (frame == nullptr || frame->type == kFrameGraphic) return;
    // The sign would show nothing of a graphic frame: none is made.
    if (!GraphicFramesShowOn(ProgramData().SignColorMode)) {
        // The Sign Size menu is the one place such a sign is chosen, and it
        // is gone once a message file has set the sign.
        const QMenu* sizes = main_.HostWindow().findChild<QMenu*>("SignSize1");
        // The message depends on whether an opened file has fixed the sign: at least two sign
        // sizes are offered and the Sign Size menu exists, but its entry is hidden.
        const bool followsFile =
            main_.Data().signSizes.size() >= 2 && sizes != nullptr && !sizes->menuAction()->isVisible();
        ReportMessage((!followsFile ? tr("Graphic frames show only on signs of two or four colours. Choose such a sign "
                                         "in the Sign Size menu, which offers the sizes that SIGNCOMPOSER.DAT of the "
                                         "program folder lists.")
                                   : tr("Graphic frames show only on signs of two or four colours. The sign now "
                                        "follows the message file that was opened: open a message made for such a "
                                        "sign, or start the composer again and choose one in its Sign Size menu."))
                          .toStdString(),
                      LoadResStd(sError), TReportIcon::Information);
        return;
    }
    state.Compile();
    main_.Undo().SaveFrame(state);
    // When the frame refuses to become a graphic frame, the saved step is dropped so that undo
    // holds no empty step.
    if (!frame->MakeGraphicFrame()) {
        main_.Undo().DropLast();
        return;
    }
    EWorkBuffer& grid = state.grid;
    grid.cells[0][0] = ETextCell{};
    grid.cells[0][0].code = kCellLogo;
    grid.count[0] = 1;
    state.Compile();
    CurrentFrameKindChanged();
}

void TFrameCommands::CallFrame1Click() { main_.Change([&] { CallFrame1ClickOnRoad(); }); }

void TFrameCommands::CallFrame1ClickOnRoad() {
    TEditorState& state = EditorState();
    EFrame* frame = state.CurrentFrame();
    if (frame == nullptr) return;
    state.Compile();
    if (frame->type != kFrameCall && !frame->IsEmpty()) {
        ReportMessage(LoadResStd(sFrameNotEmpty), LoadResStd(sError), TReportIcon::Error);
        return;
    }
    TCallFrameDialog& dialog = editTools_.CallFrameDialog();
    // The dialog is reset before it is filled, so an earlier call's name and loop count do not
    // show for a new call.
    dialog.Reset();
    EWorkBuffer& grid = state.grid;
    const size_t top = static_cast<size_t>(TopLine());
    ESubFileList& subFiles = MessageDocument().subFiles;
    // An existing call frame keeps its sub-file number in the top cell's colour byte and its loop
    // count in the font byte; these prefill the dialog.
    if (frame->type == kFrameCall && grid.count[top] > 0) {
        const ETextCell& call = grid.cells[top][0];
        if (const auto* item = subFiles.Items(call.color)) dialog.Edit1()->setText(QString::fromLatin1(item->name.c_str()));
        dialog.Edit2()->setValue(call.font);
    }
    // A cancelled dialog or an empty file name leaves the frame untouched and saves no undo step.
    if (!dialog.Execute()) return;
    const std::string name = dialog.FileName();
    if (name.empty()) return;
    main_.Undo().SaveFrame(state);
    // The loop count is capped to fit a byte: 300 becomes 255.
    if (!frame->MakeCallFrame(name, static_cast<uint8_t>(std::min(dialog.LoopCount(), 255)), subFiles)) {
        main_.Undo().DropLast();
        return;
    }
    frame->splitControlsVisible = false;
    frame->backLogoControlsVisible = false;
    // After MakeCallFrame rewrites the frame, the editor state is reloaded, where the animation
    // and graphic commands wrote the grid themselves and compiled it.
    state.Reload();
    CurrentFrameKindChanged();
}

// ---------------------------------------------------------------- previews

void TFrameCommands::FreezeBackImage() {
    // The area's current rendering is grabbed into the label, which is sized to the area and
    // raised above its children, so hiding the frame controls behind it shows no change.
    QWidget* area = main_.FrameArea();
    backImage_->setPixmap(area->grab());
    backImage_->setGeometry(area->rect());
    backImage_->show();
    backImage_->raise();
}

void TFrameCommands::ClearBackImage() {
    backImage_->hide();
    // Setting an empty pixmap releases the grabbed picture.
    backImage_->setPixmap(QPixmap());
}

// The label's visibility is the frozen state; nothing else records it.
bool TFrameCommands::BackImageFrozen() const { return backImage_->isVisible(); }

void TFrameCommands::SetEditorEnabled(bool enabled) {
    editorDisabled_ = !enabled;
    // The menus come back as they were: some are off for their own reasons.
    if (!enabled) {
        menusEnabled_.clear();
        for (QAction* menu : window_.menuBar()->actions()) {
            // Each menu's enabled state is stored before it is disabled; QPointer lets a menu
            // deleted in the meantime be skipped when the states are restored.
            menusEnabled_.push_back({menu, menu->isEnabled()});
            menu->setEnabled(false);
        }
    } else {
        for (const auto& [menu, wasEnabled] : menusEnabled_)
            if (menu) menu->setEnabled(wasEnabled);
        menusEnabled_.clear();
    }
    // The other panels follow through the optional callback, before the frame picker, the toolbar
    // and the scroll bar.
    if (onEditorEnabled) onEditorEnabled(enabled);
    editTools_.FrameSelectForm().setEnabled(enabled);
    if (auto* bar = window_.findChild<QToolBar*>("StandardTool")) bar->setEnabled(enabled);
    // The frame strip's own scroll bar, not a tool window's of that name.
    if (QWidget* central = window_.centralWidget())
        if (auto* bar = central->findChild<QScrollBar*>("ScrollBar1", Qt::FindDirectChildrenOnly))
            bar->setEnabled(enabled);
    // Only hiding happens here: after the previews enable the editor again, ArrangeFrames shows
    // the frame controls.
    if (!enabled)
        for (int i = 0; i < main_.FrameControlCount(); ++i) main_.FrameControl(i)->hide();
}

std::unique_ptr<winkit::TWindowWait> TFrameCommands::WaitForPreview(TSimulatorForm& simulator) {
    // The preview window stays usable (Escape stops it); a close of the
    // main window is refused with the way to stop the preview.
    return std::make_unique<winkit::TWindowWait>(window_, QString(), std::vector<QWidget*>{&simulator}, [] {
        ReportMessage(LoadResStd(sStopPreviewEsc), LoadResStd(sWarning), TReportIcon::Warning);
    });
}

void TFrameCommands::CentreSimulator(TSimulatorForm& simulator) {
    simulator.FitToSign();
    // Used only when no primary screen exists.
    QRect screen(0, 0, 1280, 800);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    // The window's top-left is the screen centre minus half its size: on 1280 by 800, QRect's
    // centre is (639,399), so a 400 by 200 simulator lands at (439,299).
    simulator.move(screen.center() - QPoint(simulator.width() / 2, simulator.height() / 2));
}

void TFrameCommands::Pause(TSimulatorForm& simulator, int64_t ms) {
    TSimulatorHooks& hooks = simulator.Engine().Hooks();
    // The engine's clock and pump hooks take over when they are set; otherwise the tick count and
    // the program's own message pump are used.
    auto now = [&hooks] { return hooks.clock ? hooks.clock() : TickCountMs(); };
    const uint64_t start = now();
    // A zero or negative time returns at once; otherwise events are pumped until the elapsed time
    // reaches ms.
    while (static_cast<int64_t>(now() - start) < ms) {
        if (hooks.pump)
            hooks.pump();
        else
            PumpMessages();
    }
}

void TFrameCommands::Preview1Click() {
    // Refused while any preview plays, Preview All's first pause included.
    if (Playing()) return;
    PreviewFrame(main_.FrameControl(EditorState().CurrentIndex()));
}

void TFrameCommands::PreviewFrame(EFrameControl* control) {
    if (control == nullptr || control->Frame() == nullptr || Playing()) return;
    // Focusing the control makes it the current frame through its focus handler, so the Compile
    // below writes the grid into this frame.
    if (!control->hasFocus()) {
        control->setFocus();
        control->update();
    }
    EditorState().Compile();
    EFrame& frame = *control->Frame();
    CentreSimulator(*mainSimulator_);
    TBFramePropertyForm& property = propertyForm_;
    // The property form is hidden during the play; its visibility is kept here so the guard can
    // restore it.
    propertyFormWasVisible_ = property.isVisible();
    // The wait is declared before the guard, so the guard is destroyed first: the editor comes
    // back while the window wait still holds, and the wait ends last.
    const auto wait = WaitForPreview(*mainSimulator_);
    // The guard exists before anything is disabled, so an exception from any later step still
    // restores the cursor, menus, property form and frame strip.
    TEditorLock lock([this, control, &property] {
        mainSimulator_->hide();
        window_.unsetCursor();
        SetEditorEnabled(true);
        property.setVisible(propertyFormWasVisible_);
        ClearBackImage();
        main_.ArrangeFrames();
        control->setFocus();
        control->update();
    });
    window_.setCursor(Qt::WaitCursor);
    SetEditorEnabled(false);
    property.hide();
    FreezeBackImage();
    mainSimulator_->show();
    // When the play returns, leaving the function destroys the guard and then the wait, and so
    // ends the preview.
    mainSimulator_->PlayFrame(frame);
}

void TFrameCommands::PreviewAll1Click() {
    // The flag is set first, so a second trigger during the pause or the play returns here; only
    // the guard clears it.
    if (previewAllRunning_) return;
    previewAllRunning_ = true;
    TSimulatorForm& simulator = *previewAllSimulator_;
    CentreSimulator(simulator);
    EditorState().Compile();
    const auto wait = WaitForPreview(simulator);
    TEditorLock lock([this, &simulator] {
        simulator.hide();
        window_.unsetCursor();
        ClearBackImage();
        SetEditorEnabled(true);
        main_.ArrangeFrames();
        previewAllRunning_ = false;
    });
    window_.setCursor(Qt::WaitCursor);
    // The half-second pause runs before the editor is frozen and disabled; Playing() is already
    // true through the flag.
    Pause(simulator, 500);
    FreezeBackImage();
    SetEditorEnabled(false);
    simulator.show();
    // The repeat count in force: the connection dialog's or the opened
    // message file's.
    const int repeat = std::max(1, ProgramData().MessageRepeat);
    // Each pass plays every frame once, and a stop request ends the remaining passes: with a
    // repeat of 3 stopped in pass 2, pass 3 never starts; a repeat of 0 or less still plays once.
    for (int pass = 0; pass < repeat; ++pass) {
        simulator.PlayAllFrames();
        if (simulator.StopRequested()) break;
    }
}
