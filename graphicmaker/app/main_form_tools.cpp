// The main window's doors to the drawing tools, and the commands that work
// through them (clipboard, rotation, text animation, international text).
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QToolButton>

#include "base/file_util.h"
#include "base/registry.h"
#include "base/report.h"
#include "graphicmaker/app/main_form.h"
#include "graphicmaker/graphic_data.h"

void TMainForm::SelectPenTool() {
    if (QToolButton* pen = ToolButton("PenToolBtn")) pen->setChecked(true);
    AttachCurrentFrame();
}

void TMainForm::CommitTool() {}

void TMainForm::AttachCurrentFrame() {}

void TMainForm::ToolMouseDown(int, int) {}

void TMainForm::ToolMouseMove(int, int) {}

void TMainForm::ToolMouseUp(int, int) {}

void TMainForm::ToolKeyDown(QKeyEvent*) {}

void TMainForm::ToolKeyUp(QKeyEvent*) {}

void TMainForm::ToolKeyPress(QKeyEvent*) {}

void TMainForm::UpdateToolCursor() {}

void TMainForm::DropSelection() {}

void TMainForm::QuantizeFrame(const TBitmap32& source, TBitmap32& destination) { destination = source; }

void TMainForm::ReduceWithDither(const TBitmap32& source, TBitmap32& destination, int) { destination = source; }

void TMainForm::UpdateEditMenu() {
    Action("MenuItemCut")->setEnabled(false);
    Action("MenuItemCopy")->setEnabled(false);
    Action("MenuItemPaste")->setEnabled(!QApplication::clipboard()->image().isNull());
}

void TMainForm::MenuItemCutClick() {}

void TMainForm::MenuItemCopyClick() {}

void TMainForm::MenuItemPasteClick() {}

void TMainForm::Clear1Click() {}

void TMainForm::RotateImage1Click() {}

void TMainForm::TextAnimateframes1Click() {}

void TMainForm::AVItoPlavoVideo1Click() {}

void TMainForm::InternationalText1Click() {
    gm::TGraphicData& data = Data();
    TRegistryStore registry;
    const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322";
    if (!registry.ValueExists(key, "Install") || registry.ReadInteger(key, "Install", 0) != 1) {
        ReportMessage("Error! .NET 1.1 is not installed.", "ERROR", TReportIcon::Error);
        return;
    }
    const QString program = QString::fromStdString(data.WorkingFolder + "worldtyper.exe");
    if (QFileInfo::exists(program)) QProcess::execute(program, {});
    CommitTool();
    const std::string picturePath = data.WorkingFolder + "_IMGSAVE.bmp";
    QImage picture;
    if (FileExists(picturePath) && picture.load(QString::fromStdString(picturePath))) {
        if (data.Images->Count() >= gm::kMaxFrames) {
            ReportMessage("Too many Logos...", "ERROR", TReportIcon::Error);
        } else {
            TBitmap32 bitmap;
            bitmap.AssignImage(picture);
            TBitmap32 reduced;
            QuantizeFrame(bitmap, reduced);
            PushListUndo();
            if (InsertAfterCurrent(std::make_unique<gm::ZolImage>(reduced))) data.ImageModified = true;
        }
    }
    RefreshFrameStrip();
    LayoutView();
    SelectPenTool();
}
