// The main window's frame strip: the frame controls, their places and
// scroll bars, adding, inserting, deleting and moving frames, the keys the
// window takes before a frame, and undo.
#include "composer/signdialogs/sign_menu.h"
#include "composer/app/main_form.h"
#include "composer/app/main_form_private.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QFileInfo>
#include <QTime>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/text.h"
#include "model/file_source.h"
#include "composer/settings/about_box.h"
#include "composer/frames/color256_select_form.h"
#include "composer/frames/edit_tools.h"
#include "composer/frames/graphic_item_edit_form.h"
#include "composer/frames/frame_commands.h"
#include "composer/frames/frame_select_form.h"
#include "composer/app/composer_wiring.h"
#include "composer/settings/editor_state.h"
#include "composer/app/format_commands.h"
#include "composer/frames/gvar_select_form.h"
#include "composer/text/tool_panel.h"
#include "composer/settings/form_locale.h"
#include "composer/settings/form_show_log.h"
#include "composer/frames/frame_editor.h"
#include "composer/settings/language.h"
#include "composer/frames/line_renderer.h"
#include "composer/app/media_menu.h"
#include "composer/settings/overwrite_query_form.h"
#include "composer/settings/query_delete_form.h"
#include "composer/settings/query_save_form.h"
#include "composer/settings/reconst.h"
#include "composer/settings/ui_hooks.h"
#include "composer/settings/undo_manager.h"
#include "model/frame.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/palettes.h"
#include "model/program_data.h"
#include "preview/media_browse_form.h"
#include "schedlink/schedlink.h"
#include "signlink/file_helpers.h"
#include "signlink/legacy_link.h"

namespace {

// Vertical space per frame in the strip, added to a control's height to form one slot; half of it
// is the top margin. With a control 100 high, each slot is 150 and frame i is placed at y = (i -
// first) * 150 + 25.
constexpr int kFrameGap = 50;
// Left margin of every frame control. It is also added to a control's width when deciding whether
// the horizontal scroll bar is needed.
constexpr int kFrameLeft = 40;

}  // namespace

// ---------------------------------------------------------------- frames

EFrameControl* TMainForm1::FrameControl(int index) {
    // Out-of-range indices give nullptr, and callers such as SelectFrame and MenuItemUndoClick
    // test for it.
    if (index < 0 || index >= static_cast<int>(controls_.size())) return nullptr;
    return controls_[static_cast<size_t>(index)];
}

// Makes controls_ match Doc().frames one for one. It first grows the list, creating a control
// bound to the frame at each new slot and calling made (if set) with the count made so far and the
// total. It then shrinks the list from the back, and finally rebinds any control whose frame or
// index no longer matches its position.
void TMainForm1::SyncFrameControls(const std::function<void(int made, int total)>& made) {
    auto& frames = Doc().frames;
    while (controls_.size() < frames.size()) {
        auto* control = new EFrameControl(*this, frameArea_);
        controls_.push_back(control);
        // After push_back the new control's slot is size - 1, so it binds to the frame at that
        // same position.
        control->SetFrame(frames[controls_.size() - 1].get(), static_cast<int>(controls_.size()) - 1);
        control->SetFrameSize();
        if (made) made(static_cast<int>(controls_.size()), static_cast<int>(frames.size()));
    }
    while (controls_.size() > frames.size()) {
        EFrameControl* control = controls_.back();
        controls_.pop_back();
        // The surplus control is unbound and hidden before deleteLater, which destroys it only
        // once control returns to the Qt event loop.
        control->SetFrame(nullptr, 0);
        control->hide();
        control->deleteLater();
    }
    // Equal counts do not mean equal contents: an insert or erase in the middle shifts frames, so
    // each control is checked against the frame and index at its own position.
    for (size_t i = 0; i < frames.size(); ++i)
        if (controls_[i]->Frame() != frames[i].get() || controls_[i]->Index() != static_cast<int>(i))
            controls_[i]->SetFrame(frames[i].get(), static_cast<int>(i));
}

int TMainForm1::FrameAreaHeight() { return frameArea_->height(); }

// Number of whole slots that fit in the area, at least 1. With an area 500 high and controls 100
// high, that is 500 / 150 = 3. An empty strip also gives 1.
int TMainForm1::VisibleFrameCount() {
    if (controls_.empty()) return 1;
    return std::max(1, FrameAreaHeight() / (controls_.front()->height() + kFrameGap));
}

void TMainForm1::ArrangeFrames() {
    // Controls are resynchronised only when their count differs from the frame count. Other
    // mismatches are repaired later by RenumberFrames.
    if (controls_.size() != Doc().frames.size()) SyncFrameControls();
    if (controls_.empty()) return;
    TEditorState& state = EditorState();
    const int count = static_cast<int>(controls_.size());
    // The current index and the first shown frame are clamped to the existing frames, for example
    // after a delete at the end.
    if (state.CurrentIndex() >= count) state.SetCurrentIndex(count - 1);
    state.firstShownFrame = std::clamp(state.firstShownFrame, 0, count - 1);
    // Signals are blocked so that setting the range and value emits no valueChanged while the
    // strip is being laid out.
    scrollBar1_->blockSignals(true);
    scrollBar1_->setMaximum(count - 1);
    scrollBar1_->setValue(state.firstShownFrame);
    scrollBar1_->blockSignals(false);
    UpdateHScrollBar();
    const int first = state.firstShownFrame;
    const int visible = VisibleFrameCount();
    // When the horizontal bar is shown, every control shifts left by its value, so a value of 140
    // puts the controls at x = -100.
    const int left = hScrollBar_->isVisible() ? kFrameLeft - hScrollBar_->value() : kFrameLeft;
    for (int i = 0; i < count; ++i) {
        EFrameControl* control = controls_[static_cast<size_t>(i)];
        // visible + 1 controls are shown so that a partly visible one fills the bottom. With first
        // = 2 and visible = 3, frames 2 to 5 are shown at y 25, 175, 325 and 475, and all others
        // are hidden.
        if (i >= first && i <= first + visible) {
            control->move(left, (i - first) * (control->height() + kFrameGap) + kFrameGap / 2);
            control->show();
        } else {
            control->hide();
        }
    }
    RenumberFrames();
    UpdateStatusLabels();
    // Whatever changed the frames or the sign, the inspector lists the
    // frames of the strip at the sign's width.
    UpdateFrameInspector();
}

void TMainForm1::UpdateHScrollBar() {
    if (controls_.empty()) return;
    // Only the first control's width is measured. With width 800 the strip needs 840, so a
    // 700-wide area gives a bar maximum of 140.
    const int needed = controls_.front()->width() + kFrameLeft;
    if (frameArea_->width() < needed) {
        hScrollBar_->setMaximum(needed - frameArea_->width());
        hScrollBar_->show();
    } else {
        // The value is reset to 0 when the bar is hidden, so ArrangeFrames uses the plain margin
        // and a bar shown later starts at the left.
        hScrollBar_->setValue(0);
        hScrollBar_->hide();
    }
}

// Rebinds only the controls whose stored index is stale, but restarts the back logo on every
// control.
void TMainForm1::RenumberFrames() {
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i]->Index() != static_cast<int>(i)) controls_[i]->SetFrame(controls_[i]->Frame(), static_cast<int>(i));
        controls_[i]->RestartBackLogo();
    }
}

void TMainForm1::ScrollToCurrentFrame() {
    TEditorState& state = EditorState();
    const int current = state.CurrentIndex();
    const int first = state.firstShownFrame;
    const int visible = VisibleFrameCount();
    // The view moves only when the current frame is outside the shown range, and then the current
    // frame goes to the top. With first = 0, visible = 3 and current = 5, first becomes 5, which
    // ArrangeFrames then clamps to the frame count.
    if (current < first || current > first + visible - 1) state.firstShownFrame = current;
    ArrangeFrames();
}

void TMainForm1::SelectFrame(int index) {
    TEditorState& state = EditorState();
    // An index with no frame is ignored, so out-of-range requests change nothing.
    if (state.FrameAt(index) == nullptr) return;
    // Enter runs when either the index or the work grid's frame differs. This is why the add,
    // insert and delete paths set grid.currentFrame to nullptr: it forces a fresh Enter even at
    // the same index.
    if (index != state.CurrentIndex() || state.grid.currentFrame != state.FrameAt(index)) state.Enter(index);
    ScrollToCurrentFrame();
    UpdateFrameButtons();
    if (EFrameControl* control = FrameControl(index)) {
        control->RefreshTools();
        if (!control->hasFocus()) control->setFocus();
    }
    if (formatCommands_ != nullptr) formatCommands_->FrameSelected(state.FrameAt(index));
    RepaintAllFrames();
}

void TMainForm1::SelectFrameControl(EFrameControl* control) {
    // A control that is not in controls_ selects nothing.
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == control) SelectFrame(static_cast<int>(i));
}

void TMainForm1::FrameChanged(EFrameControl* control) {
    // A frame turned into a text frame with its A button (or back with B)
    // gets the tools of its new kind at once.
    if (formatCommands_ != nullptr && control != nullptr && control->Frame() == EditorState().CurrentFrame())
        formatCommands_->FrameKindChanged(control->Frame());
    // Within a change the change marks the message, and only when it changed.
    if (!data_.undo->InChange()) {
        // Outside a change, the edit is noted and marks the message here. Inside a change, marking
        // is left to the change itself.
        data_.undo->NoteMark();
        SetMessageChanged(true);
    }
    UpdateFrameButtons();
    RepaintAllFrames();
}

void TMainForm1::RepaintAllFrames() {
    for (EFrameControl* control : controls_) control->update();
}

void TMainForm1::UpdateFrameButtons() {
    EFrame* frame = EditorState().CurrentFrame();
    if (frame == nullptr) return;
    // A frame that follows a fixed frame carries a nonzero fixedOffset, so the fix button shows as
    // checked for it as well.
    fixBtn_->setChecked(frame->type == kFrameFixed || frame->fixedOffset != 0);
    globalBtn_->setChecked(frame->mode == kFrameModeGlobal);
}

// The OnRoad methods do the work; Change wraps them.
void TMainForm1::AddFrame() { Change([&] { AddFrameOnRoad(); }); }

void TMainForm1::AddFrameOnRoad() {
    TEditorState& state = EditorState();
    auto& frames = Doc().frames;
    // The first frame of an empty message saves no undo step.
    if (!frames.empty()) data_.undo->SaveMessage(state);
    auto frame = std::make_unique<EFrame>(ProgramData().SignWidth, ProgramData().SignLines);
    int index = 0;
    if (frames.empty()) {
        // A message with no frames gets a background frame at index 0.
        frame->MakeBackgroundFrame(true);
        frames.push_back(std::move(frame));
        state.grid.currentFrame = nullptr;
        state.SetCurrentIndex(0);
    } else {
        // The current frame is compiled before its type, offset and line splits are read for the
        // new frame.
        state.Compile();
        EFrame* current = state.CurrentFrame();
        if (current->type == kFrameFixed) {
            // After a fixed frame, the new frame's offset is the widest line width, narrowed to
            // int16_t. After a fixed-end frame the offset stays at its default, and any other kind
            // passes on its own offset.
            frame->fixedOffset = static_cast<int16_t>(editor_->WidestLineWidth());
        } else if (current->type == kFrameBackground) {
            frame->MakeBackgroundFrame(true);
        } else if (current->type != kFrameFixedEnd) {
            frame->fixedOffset = current->fixedOffset;
        }
        frame->SetLineSplits(current->GetLineSplits());
        index = state.CurrentIndex() + 1;
        frames.insert(frames.begin() + index, std::move(frame));
    }
    ApplyDefaultFunctions(*frames[static_cast<size_t>(index)]);
    SyncFrameControls();
    state.grid.currentFrame = nullptr;
    state.SetCurrentIndex(index);
    state.Reload();
    ScrollToCurrentFrame();
    // Selection, which also moves focus, happens only while this window is active. Otherwise only
    // the view is scrolled.
    if (isActiveWindow()) SelectFrame(index);
    UpdateFrameButtons();
    RepaintAllFrames();
    UpdateFrameInspector();
}

void TMainForm1::ApplyDefaultFunctions(EFrame& frame) {
    // With the preference off, the frame keeps the functions it was built with.
    if (!data_.prefs.useDefaultFunction) return;
    EWorkBuffer scratch;
    scratch.currentFrame = &frame;
    frame.message.ToWorkBuffer(scratch);
    // Each line's function is cleared and then set from lineFunctions[line] when that entry is
    // non-empty, cut to kFunctionSize characters. The text goes through a scratch buffer bound to
    // the frame and is written back to the frame's message.
    for (int line = 0; line < ProgramData().SignLines; ++line) {
        scratch.SetFunctionString(line, "");
        const std::string& f = data_.prefs.lineFunctions[static_cast<size_t>(line)];
        if (!f.empty()) scratch.SetFunctionString(line, f.substr(0, EWorkBuffer::kFunctionSize));
    }
    frame.message.FromWorkBuffer(scratch);
}

void TMainForm1::UpdateFrameInspector() {
    if (editTools_ == nullptr) return;
    TFrameSelectForm& inspector = editTools_->FrameSelectForm();
    // The inspector is sized to the sign's width plus 35.
    inspector.SetClientWidth(ProgramData().SignWidth + 35);
    inspector.UpdateFrameList();
}

void TMainForm1::InsertFrame(int index) { Change([&] { InsertFrameOnRoad(index); }); }

void TMainForm1::InsertFrameOnRoad(int index) {
    auto& frames = Doc().frames;
    // In a non-empty message the index must name an existing frame. The new frame goes before that
    // frame and takes its index.
    if (index < 0 || (!frames.empty() && index >= static_cast<int>(frames.size()))) return;
    TEditorState& state = EditorState();
    // Unlike AddFrameOnRoad, an undo step is saved even for an empty message.
    data_.undo->SaveMessage(state);
    auto frame = std::make_unique<EFrame>(ProgramData().SignWidth, ProgramData().SignLines);
    if (!frames.empty()) {
        state.Compile();
        EFrame* current = state.CurrentFrame();
        // The offset follows the same rule as in AddFrameOnRoad, but the kinds that reach default
        // below reset it to 0 and pass on neither their type nor their line splits.
        frame->fixedOffset = current->type == kFrameFixed ? static_cast<int16_t>(editor_->WidestLineWidth())
                                                           : current->fixedOffset;
        switch (current->type) {
        case kFrameText:
        case kFrameFixed:
        case kFrameFixedEnd:
            // Text, fixed and fixed-end frames pass on their own type, so an insert inside a fixed
            // run continues that run.
            frame->type = current->type;
            frame->SetLineSplits(current->GetLineSplits());
            break;
        case kFrameBackground:
            frame->MakeBackgroundFrame(true);
            frame->SetLineSplits(current->GetLineSplits());
            break;
        default:
            frame->fixedOffset = 0;
            break;
        }
    }
    frames.insert(frames.begin() + index, std::move(frame));
    ApplyDefaultFunctions(*frames[static_cast<size_t>(index)]);
    SyncFrameControls();
    state.grid.currentFrame = nullptr;
    state.SetCurrentIndex(index);
    state.Reload();
    ScrollToCurrentFrame();
    // Unlike AddFrameOnRoad, the new frame is selected whether or not the window is active.
    SelectFrame(index);
    UpdateFrameInspector();
}

void TMainForm1::DeleteCurrentFrame() { Change([&] { DeleteCurrentFrameOnRoad(); }); }

void TMainForm1::DeleteCurrentFrameOnRoad() {
    TEditorState& state = EditorState();
    auto& frames = Doc().frames;
    if (frames.empty()) return;
    data_.undo->SaveMessage(state);
    const int current = state.CurrentIndex();
    EFrame* frame = state.CurrentFrame();
    // Deleting an animation frame also removes its animation. The key is the colour of the first
    // cell of the grid's last line, read only when that line has cells.
    if (frame->type == kFrameAnimation && state.grid.count[static_cast<size_t>(ProgramData().SignLines - 1)] > 0)
        Doc().animations.Delete(state.grid.cells[static_cast<size_t>(ProgramData().SignLines - 1)][0].color);
    state.grid.currentFrame = nullptr;
    frames.erase(frames.begin() + current);
    // The frame that took the deleted one's place becomes current, or the new last one. Deleting
    // index 2 of 3 gives 1, and deleting the only frame gives max(0, -1) = 0.
    state.SetCurrentIndex(std::max(0, std::min(current, static_cast<int>(frames.size()) - 1)));
    if (frames.empty()) {
        SyncFrameControls();
        // A message never stays empty: AddFrame puts a fresh background frame in place.
        AddFrame();
    } else {
        SyncFrameControls();
        state.Reload();
    }
    ScrollToCurrentFrame();
    SelectFrame(state.CurrentIndex());
    UpdateFrameInspector();
}

void TMainForm1::DeleteFrameBtnClick() {
    // The dialog shows the 1-based frame number, and only result 1 deletes.
    queryDeleteForm_->SetFrameText(QString("%1 ?").arg(EditorState().CurrentIndex() + 1));
    if (queryDeleteForm_->Execute() == 1) DeleteCurrentFrame();
}

void TMainForm1::AddBFrame1Click() { Change([&] { AddBFrame1ClickOnRoad(); }); }

void TMainForm1::AddBFrame1ClickOnRoad() {
    AddFrame();
    EFrame* frame = EditorState().CurrentFrame();
    // AddFrame already makes a background frame after a background frame. Any other result is
    // turned into one here and reloaded.
    if (frame->type != kFrameBackground) {
        frame->MakeBackgroundFrame(true);
        EditorState().Reload();
    }
    SelectFrame(EditorState().CurrentIndex());
}

void TMainForm1::AddAFrame1Click() { Change([&] { AddAFrame1ClickOnRoad(); }); }

void TMainForm1::AddAFrame1ClickOnRoad() {
    AddFrame();
    EFrame* frame = EditorState().CurrentFrame();
    // The added frame is always turned into a text frame, whatever AddFrame copied from its
    // neighbour.
    frame->MakeTextFrame();
    EditorState().Reload();
    SelectFrame(EditorState().CurrentIndex());
}

void TMainForm1::MakeBFramebackgroundtransparent1Click() { Change([&] { MakeBFramebackgroundtransparent1ClickOnRoad(); }); }

void TMainForm1::MakeBFramebackgroundtransparent1ClickOnRoad() {
    data_.undo->SaveMessage(EditorState());
    // One undo step covers the colour change of every frame.
    for (auto& frame : Doc().frames) frame->backColor = kKeyColor;
    RepaintAllFrames();
}

void TMainForm1::FrameUpDown(bool down) {
    // Ignored while playback runs. Otherwise a synthetic Page key goes through HostKeyDown so the
    // button follows the same rules as the keyboard.
    if (frameCommands_->Playing()) return;
    QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    HostKeyDown(&key);
}

// Returns true when the key was consumed. Escape stops the simulator but is not consumed, and
// plain Enter on any line but the first is left to the frame.
bool TMainForm1::HostKeyDown(QKeyEvent* event) {
    TEditorState& state = EditorState();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int current = state.CurrentIndex();
    const int last = state.FrameCount() - 1;
    int key = event->key();
    // Undo from a side window's text box is the composer's Undo, as the
    // menu gives it (not during a wait).
    if (event->matches(QKeySequence::Undo)) {
        if (menuItemUndo_->isEnabled()) menuItemUndo_->trigger();
        return true;
    }
    if (key == Qt::Key_Escape) frameCommands_->StopMainSimulator();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (state.grid.currentLine == 0) {
            if (current == last) {
                Guarded([this] { AddFrame(); });
                return true;
            }
            // Enter on the first line is rewritten to PageDown, and Ctrl is still held. So
            // Ctrl+Enter there, before the last frame, adds a frame through the PageDown branch.
            key = Qt::Key_PageDown;
        } else if (ctrl) {
            Guarded([this] { AddFrame(); });
            return true;
        } else {
            return false;
        }
    }
    if (key == Qt::Key_PageUp) {
        if (current > 0) SelectFrame(current - 1);
        return true;
    }
    if (key == Qt::Key_PageDown) {
        if (ctrl)
            Guarded([this] { AddFrame(); });
        else if (current < last)
            SelectFrame(current + 1);
        return true;
    }
    if (key == Qt::Key_D && ctrl) {
        Guarded([this] { DeleteCurrentFrame(); });
        return true;
    }
    return false;
}

void TMainForm1::FixBtnClick() { Change([&] { FixBtnClickOnRoad(); }); }

void TMainForm1::FixBtnClickOnRoad() {
    TEditorState& state = EditorState();
    EFrame* frame = state.CurrentFrame();
    auto& frames = Doc().frames;
    const int current = state.CurrentIndex();
    // Clears fixedOffset on the text frames after the current one. The walk stops at a non-text
    // frame, or with stopAtZeroOffset at a zero offset. A fixed-end frame found on the way becomes
    // plain text and also ends the walk.
    auto walk = [&frames, current](bool stopAtZeroOffset) {
        for (size_t i = static_cast<size_t>(current) + 1; i < frames.size(); ++i) {
            EFrame& next = *frames[i];
            if (next.type == kFrameFixedEnd) {
                next.type = kFrameText;
                break;
            }
            if (next.type != kFrameText) break;
            if (stopAtZeroOffset && next.fixedOffset == 0) break;
            next.fixedOffset = 0;
        }
    };
    // Frames of these kinds cannot be fixed. Refreshing the buttons puts the fix button back to
    // the frame's state.
    switch (frame->type) {
    case kFrameAnimation:
    case kFrameCall:
    case kFrameGraphic:
    case kFrameBackground:
        UpdateFrameButtons();
        return;
    default:
        break;
    }
    data_.undo->SaveMessage(state);
    // Unfixing a fixed frame turns it into a fixed-end frame with no offset and clears the run
    // that follows it.
    if (frame->type == kFrameFixed) {
        frame->type = kFrameFixedEnd;
        frame->fixedOffset = 0;
        walk(false);
    } else if (frame->fixedOffset != 0) {
        frame->type = kFrameFixedEnd;
        frame->fixedOffset = 0;
        walk(true);
    } else if (!editor_->LinesFitWidth()) {
        // The undo step saved just above is dropped because nothing changes.
        data_.undo->DropLast();
        ReportMessage(LoadResStd(sLineTooWideForFixFrame), LoadResStd(sError), TReportIcon::Information);
        UpdateFrameButtons();
        return;
    } else {
        frame->type = kFrameFixed;
        // Fixing a frame turns a following text frame into the fixed-end that closes the run.
        if (current + 1 < static_cast<int>(frames.size()) && frames[static_cast<size_t>(current) + 1]->type == kFrameText)
            frames[static_cast<size_t>(current) + 1]->type = kFrameFixedEnd;
    }
    state.Reload();
    UpdateFrameButtons();
    RepaintAllFrames();
}

void TMainForm1::GlobalBtnClick() { Change([&] { GlobalBtnClickOnRoad(); }); }

void TMainForm1::GlobalBtnClickOnRoad() {
    EFrame* frame = EditorState().CurrentFrame();
    switch (frame->type) {
    case kFrameFixed:
    case kFrameAnimation:
    case kFrameCall:
    case kFrameGraphic:
    case kFrameBackground:
        UpdateFrameButtons();
        return;
    default:
        break;
    }
    // Only the single frame is saved for undo, unlike the whole-message saves used above.
    data_.undo->SaveFrame(EditorState());
    frame->mode = frame->mode == kFrameModeGlobal ? kFrameModeLines : kFrameModeGlobal;
    UpdateFrameButtons();
    RepaintAllFrames();
}

void TMainForm1::MenuItemUndoClick() {
    // Nothing happens with no undo steps, or during a change, whose own steps would be mixed up.
    if (data_.undo->count <= 0 || data_.undo->InChange()) return;
    // The restored frames are new objects, or old ones with other values:
    // the background frame's window binds again to what is current.
    if (formatCommands_ != nullptr) formatCommands_->ReleaseBackgroundFrame(false);
    if (data_.undo->Undo(EditorState()) < 0) return;
    // The message now differs from its file: closing asks again.
    SetMessageChanged(true);
    SyncFrameControls();
    // Every control rereads its frame record, because the restored frames replace the ones the
    // controls showed.
    for (EFrameControl* control : controls_) control->FrameRecordRead();
    if (editTools_ != nullptr) editTools_->GraphicItemEditForm().ItemsReadAgain();
    ScrollToCurrentFrame();
    SelectFrame(EditorState().CurrentIndex());
    // Undo stays enabled only while steps remain.
    menuItemUndo_->setEnabled(data_.undo->count > 0);
    UpdateFrameInspector();
    // The attributes follow the caret of the restored text, as after a
    // move of the caret.
    if (EFrameControl* control = FrameControl(EditorState().CurrentIndex())) control->CaretMoved();
}

