// The main window's doors to the drawing tools, their option panels, and
// the commands that work through them (clipboard, rotation, text
// animation, international text).
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileInfo>
#include <QLockFile>
#include <QImage>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProcess>
#include <QToolButton>

#include "base/file_util.h"
#include "base/program_files.h"
#include "graphicmaker/app/start_settings.h"
#include "base/registry.h"
#include "base/report.h"
#include "graphicmaker/app/avi2krm_form.h"
#include "graphicmaker/app/main_form.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/bitmap_helpers.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/textanim/text_animate_form.h"
#include "graphicmaker/tools/basic_tools.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/edit_tool.h"
#include "graphicmaker/tools/mark_option_frame.h"
#include "graphicmaker/tools/mark_tool.h"
#include "graphicmaker/tools/select_mark_frame.h"
#include "graphicmaker/tools/text_option_frame.h"
#include "graphicmaker/tools/text_tool.h"
#include "graphicmaker/tools/rotate_image_form.h"
#include "graphicmaker/tools/pen_width_option_frame.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace {

// The tools' shift-state bits.
enum : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

uint8_t ShiftState(Qt::KeyboardModifiers modifiers) {
    uint8_t shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    return shift;
}

}  // namespace

void TMainForm::CreateTools() {
    tools_[btnEdit] = std::make_unique<gm::EditTool>();
    tools_[btnEraser] = std::make_unique<gm::EraserTool>();
    tools_[btnPen] = std::make_unique<gm::PenTool>();
    tools_[btnFill] = std::make_unique<gm::FillTool>();
    tools_[btnLine] = std::make_unique<gm::LineTool>();
    tools_[btnCircle] = std::make_unique<gm::CircleTool>(false);
    tools_[btnEllipse] = std::make_unique<gm::CircleTool>(true);
    tools_[btnBox] = std::make_unique<gm::BoxTool>();
    tools_[btnText] = std::make_unique<gm::TextTool>();
    auto stamp = std::make_unique<gm::MarkTool>();
    // The stamps of the working folder; a missing file leaves the strip
    // empty after the reader's message.
    // The stamps of the working folder, else the ones shipped beside the
    // program; when neither has them the reader reports the working
    // folder's file and the strip stays empty.
    const std::string name = Data().ColorMode == gm::kModeNine ? "Default.cx9" : "Default.cx4";
    stamp->LoadMarkFile(StartFileToRead(Data().WorkingFolder, name));
    selectMarkFrame_->SetMarkTool(stamp.get());
    tools_[btnMark] = std::move(stamp);
    for (int i = 0; i < kToolCount; ++i)
        if (QAbstractButton* button = toolButtons_->button(i)) button->setEnabled(tools_[i] != nullptr);
}

gm::DrawTool* TMainForm::Tool(int button) const {
    return button >= 0 && button < kToolCount ? tools_[button].get() : nullptr;
}

void TMainForm::ShowOptionPanels(int button) {
    penWidthOptionFrame_->hide();
    textOptionFrame_->hide();
    markOptionFrame_->hide();
    selectMarkFrame_->hide();
    colorOptionFrame_->hide();
    switch (button) {
    case btnEraser: case btnPen: case btnLine: case btnCircle: case btnEllipse: case btnBox:
        penWidthOptionFrame_->show();
        penWidthOptionFrame_->DrawWidths();
        colorOptionFrame_->show();
        break;
    case btnFill:
        colorOptionFrame_->show();
        break;
    case btnText:
        textOptionFrame_->show();
        colorOptionFrame_->show();
        break;
    case btnMark:
        markOptionFrame_->show();
        selectMarkFrame_->show();
        break;
    default:
        break;
    }
}

void TMainForm::SelectTool(int button) {
    gm::DrawTool* tool = Tool(button);
    if (QAbstractButton* b = toolButtons_->button(button)) b->setChecked(true);
    const bool change = tool && tool != gm::CurrentTool;
    if (change) {
        if (gm::CurrentTool) gm::CurrentTool->Commit();
        // The panels draw for the current tool (the widths only for a pen).
        gm::CurrentTool = tool;
    }
    ShowOptionPanels(button);
    if (!change) return;
    tool->Attach(&view_, Data().CurrentFrame());
    if (button == btnText) textOptionFrame_->ShowToolSettings();
    UpdateView();
    imageGrid_->update();
}

void TMainForm::SelectPenTool() {
    // Commands that replace the document leave no tool current first.
    gm::CurrentTool = nullptr;
    SelectTool(btnPen);
}

void TMainForm::CommitTool() {
    if (gm::CurrentTool) gm::CurrentTool->Commit();
}

void TMainForm::AttachCurrentFrame() {
    if (gm::CurrentTool) gm::CurrentTool->Attach(&view_, Data().CurrentFrame());
}

void TMainForm::CommitPendingWork() {
    CommitTool();
    AttachCurrentFrame();
}

bool TMainForm::HasPendingWork() const { return gm::CurrentTool && gm::CurrentTool->HasPendingWork(); }

void TMainForm::ToolMouseDown(int x, int y) {
    if (gm::CurrentTool && Data().CurrentFrame()) gm::CurrentTool->MouseDown(x, y);
}

void TMainForm::ToolMouseMove(int x, int y) {
    if (gm::CurrentTool && Data().CurrentFrame()) gm::CurrentTool->MouseMove(x, y);
}

void TMainForm::ToolMouseUp(int x, int y) {
    if (gm::CurrentTool && Data().CurrentFrame()) gm::CurrentTool->MouseUp(x, y);
}

void TMainForm::ToolKeyDown(QKeyEvent* event) {
    if (!gm::CurrentTool || !Data().CurrentFrame()) return;
    uint16_t key = gm::WindowsKeyCode(event->key());
    if (key) gm::CurrentTool->KeyDown(key, ShiftState(event->modifiers()));
}

void TMainForm::ToolKeyUp(QKeyEvent* event) {
    if (!gm::CurrentTool || !Data().CurrentFrame()) return;
    uint16_t key = gm::WindowsKeyCode(event->key());
    if (key) gm::CurrentTool->KeyUp(key, ShiftState(event->modifiers()));
}

void TMainForm::ToolKeyPress(QKeyEvent* event) {
    if (!gm::CurrentTool || !Data().CurrentFrame()) return;
    // One byte of the text charset for each character typed.
    for (char c : StringToTextCharset(event->text()))
        if (c) gm::CurrentTool->KeyPress(c);
}

void TMainForm::PlaceInternationalText(const TBitmap32& picture) {
    if (Data().Images->Count() >= gm::kMaxFrames) {
        ReportMessage(tr("Too many Logos...").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    ChangeDocument(TChangeScope::Frames,
                   [this, &picture] { return InsertAfterCurrent(std::make_unique<gm::ZolImage>(picture)); });
}

void TMainForm::ImageGridDeletePressed() {
    // After a click on the strip the keys still type into the text tool's
    // line: Delete is meant for it while it holds one.
    if (gm::CurrentTool && gm::CurrentTool == Tool(btnText) && gm::CurrentTool->HasPendingWork()) {
        uint16_t key = gm::vkDelete;
        gm::CurrentTool->KeyDown(key, 0);
        UpdateView();
        return;
    }
    RemoveFrame();
}

void TMainForm::UpdateToolCursor() {
    drawImage_->setCursor(gm::CursorShapeOf(gm::CurrentTool ? gm::CurrentTool->Cursor : int16_t(gm::crDefault)));
}

gm::EditTool* TMainForm::CurrentEditTool() const {
    return gm::CurrentTool && gm::CurrentTool == Tool(btnEdit) ? static_cast<gm::EditTool*>(gm::CurrentTool) : nullptr;
}

void TMainForm::DropSelection() {
    if (gm::EditTool* edit = CurrentEditTool()) {
        edit->Selection = gm::TSelectionRect();
        edit->Floating.SetSize(0, 0);
    }
}

void TMainForm::UpdateEditMenu() {
    const gm::EditTool* edit = CurrentEditTool();
    const bool selection = edit && edit->HasSelection();
    Action("MenuItemCut")->setEnabled(selection);
    Action("MenuItemCopy")->setEnabled(selection);
    Action("MenuItemPaste")->setEnabled(!QApplication::clipboard()->image().isNull());
}

void TMainForm::MenuItemCutClick() {
    gm::EditTool* edit = CurrentEditTool();
    if (!edit) return;
    edit->CutSelection();
    UpdateView();
    imageGrid_->update();
}

void TMainForm::MenuItemCopyClick() {
    if (gm::EditTool* edit = CurrentEditTool()) edit->CopySelection();
}

void TMainForm::MenuItemPasteClick() {
    if (!Data().CurrentFrame()) return;
    TBitmap32 picture;
    if (!gm::TakePictureFromClipboard(picture)) return;
    if (!CurrentEditTool()) SelectTool(btnEdit);
    gm::QuantizeToPalette(picture, picture);
    CurrentEditTool()->PasteBitmap(picture);
    UpdateView();
}

void TMainForm::Clear1Click() {
    if (!Data().CurrentFrame()) return;
    if (!CurrentEditTool()) SelectTool(btnEdit);
    CurrentEditTool()->ClearSelection();
    UpdateView();
    imageGrid_->update();
}

void TMainForm::RotateImage1Click() { rotate_->ShowForSelection(); }

void TMainForm::TextAnimateframes1Click() {
    gm::ZolImage* frame = Data().CurrentFrame();
    if (!frame) return;
    // The animation is laid over the frame with the work still pending.
    CommitPendingWork();
    textAnimate_->ShowForFrame(frame->Bitmap());
}

void TMainForm::AVItoPlavoVideo1Click() { avi2Krm_->Execute(); }

void TMainForm::InternationalText1Click() {
    gm::TGraphicData& data = Data();
    TRegistryStore registry;
    const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322";
    if (!registry.ValueExists(key, "Install") || registry.ReadInteger(key, "Install", 0) != 1) {
        ReportMessage("Error! .NET 1.1 is not installed.", "ERROR", TReportIcon::Error);
        return;
    }
    // The program reads the colour mode from the settings; a failure to
    // write it is shown and the program is not started.
    WriteInternationalColour(data);
    CommitPendingWork();
    const QString program = QString::fromStdString(data.WorkingFolder + "worldtyper.exe");
    if (!QFileInfo(program).isFile()) {
        ReportMessage(tr("The international text program %1 was not found.").arg(program).toStdString(), "ERROR",
                      TReportIcon::Error);
        return;
    }
    // Two graphic creators of one folder share the program's picture: one
    // runs it at a time, so neither takes or removes the other's picture.
    QLockFile lock(QString::fromStdString(data.WorkingFolder + "_IMGSAVE.lock"));
    // The program may run for long: the lock of a live run never goes stale.
    lock.setStaleLockTime(24 * 3600 * 1000);
    if (!lock.tryLock(0)) {
        ReportMessage(tr("The international text program is already running for another graphic creator of this "
                         "folder. Try again when it has ended.")
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    }
    // The window takes no command while the program runs; a close given
    // then is said to wait, and follows once the picture is placed.
    bool closeAsked = false;
    const std::string picturePath = data.WorkingFolder + "_IMGSAVE.bmp";
    // Only a picture of this run is taken: the one an earlier run left
    // goes first.
    const std::string earlier = FindFileNoCase(picturePath);
    if (!earlier.empty() && !DeleteFile(earlier)) {
        ReportMessage(tr("Cannot remove %1, the picture of an earlier run of the international text program.")
                          .arg(QString::fromStdString(picturePath))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    }
    {
        const winkit::TWindowWait wait(*this, tr("International Text"), {}, [] {
            ReportMessage(tr("The window closes when the international text program has ended.").toStdString(),
                          "Information", TReportIcon::Information);
        });
        QProcess process;
        QEventLoop loop;
        winkit::Connect(&process, &QProcess::finished, &loop, [&loop] { loop.quit(); });
        winkit::Connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) loop.quit();
        });
        process.start(program, {});
        if (process.state() != QProcess::NotRunning) loop.exec();
        closeAsked = wait.CloseAsked();
    }
    QImage picture;
    if (FileExists(picturePath) && picture.load(QString::fromStdString(picturePath))) {
        TBitmap32 bitmap;
        bitmap.AssignImage(picture);
        gm::QuantizeToPalette(bitmap, bitmap);
        PlaceInternationalText(bitmap);
    } else {
        ReportMessage(tr("The international text program %1 left no picture %2: nothing was inserted.")
                          .arg(program, QString::fromStdString(picturePath))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
    }
    RefreshFrameStrip();
    // The pen, attached to the current frame, before the view is drawn.
    SelectPenTool();
    LayoutView();
    if (closeAsked) close();
}
