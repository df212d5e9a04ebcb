// The main window's menu commands: documents, frames, colours and help.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>

#include "base/regular_file.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/program_files.h"
#include "base/report.h"
#include "base/user_file.h"
#include "base/text.h"
#include "graphicmaker/app/animate_form.h"
#include "graphicmaker/app/import_image_form.h"
#include "graphicmaker/app/locale_form.h"
#include "graphicmaker/app/main_form.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/app/swap_color_form.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/bitmap_helpers.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "model/image_format.h"

namespace {

QString Qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

std::string TMainForm::DefaultExtension() const { return gm::ImageFileExtension(Data().ColorMode); }

QString TMainForm::FileFilter(bool open) const {
    return gm::QtFileFilter(Qs(open ? gm::OpenDialogFilter() : gm::SaveDialogFilter()));
}

bool TMainForm::OpenDocument(const std::string& path) {
    gm::TGraphicData& data = Data();
    // The window says in its own words which file could not be read; a
    // file that is no whole picture file is refused whole.
    int32_t leftOut = 0;
    const std::vector<gm::TReadPicture> pictures = gm::ReadWholePictureFile(path, leftOut);
    for (const gm::TReadPicture& picture : pictures) {
        auto frame = std::make_unique<gm::ZolImage>(picture.bitmap);
        frame->SetName(picture.name);
        if (data.Images->Add(frame.get()) < 0) break;
        frame.release();
    }
    openedRecords_ = static_cast<int32_t>(pictures.size()) + leftOut;
    return data.Images->Count() > 0;
}

void TMainForm::SaveDocument(const std::string& path) { gm::SaveImageFile(path); }

void TMainForm::Newfile1Click() {
    if (!QuerySave()) return;
    gm::TGraphicData& data = Data();
    int width = data.DefaultWidth, height = data.DefaultHeight;
    if (!queryImageSize_->Execute(width, height)) return;
    data.DefaultWidth = width;
    data.DefaultHeight = height;
    CommitPendingWork();
    data.Images->Clear();
    data.Images->AddNew(width, height);
    // Snapshots of the old document must not land in the new one.
    if (data.Undo) data.Undo->Clear();
    data.DocumentName = "Untitled";
    documentFile_.clear();
    partRead_ = {};
    data.ImageModified = false;
    data.CurrentFrameIndex = 0;
    RefreshFrameStrip();
    ShowDocumentInAnimate();
    SelectPenTool();
    LayoutView();
    UpdateCaption();
}

void TMainForm::ShowDocumentInAnimate() {
    // The player shows the new document's first frame at once, at its size,
    // not the old document's picture until Play. A hidden player takes its
    // size when it shows.
    if (!animate_->isVisible()) return;
    animate_->SetZoom(animate_->Zoom());
}

void TMainForm::Open1Click() {
    if (!QuerySave()) return;
    gm::TGraphicData& data = Data();
    const QString chosen = gm::ChooseFileName(this, gm::TFileDialogKind::Open, tr("Open"), Qs(data.MessageFolder),
                                              QString(), FileFilter(true), Qs(DefaultExtension()));
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    if (!FileExists(path)) {
        // A folder, a FIFO or a device under the name is named as such,
        // and never opened.
        ReportMessage(FindFileNoCase(path).empty()
                          ? tr("File not exists").toStdString()
                          : tr("%1 is not a regular file: it cannot be opened.").arg(Qs(path)).toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    }
    CommitPendingWork();
    // The file is read into a list of its own: a file that is not (or no
    // longer) a picture file leaves the open document as it was, and Save
    // keeps pointing where it pointed.
    std::unique_ptr<gm::ZolImageList> previous = std::move(data.Images);
    data.Images = std::make_unique<gm::ZolImageList>();
    std::string problem;
    try {
        if (!OpenDocument(path)) problem = tr("it holds no pictures").toStdString();
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (!problem.empty()) {
        data.Images = std::move(previous);
        ReportMessage(tr("Cannot open %1:\nit is not a picture file, or no longer a whole one.\n(%2)")
                          .arg(Qs(path), Qs(problem))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    }
    if (data.Undo) data.Undo->Clear();
    // A file of this colour mode is saved where it was read, whatever the
    // case of its extension; another mode's file under this mode's
    // extension beside it.
    const std::string extension = "." + DefaultExtension();
    data.DocumentName = SameText(ExtractFileExt(path), extension) ? path : ChangeFileExt(path, extension);
    documentFile_ = path;
    data.CurrentFrameIndex = 0;
    RefreshFrameStrip();
    ShowDocumentInAnimate();
    SelectPenTool();
    LayoutView();
    data.ImageModified = false;
    UpdateCaption();
    // A file of more pictures than a document holds: what was left out is
    // said now, and Save asks before writing over it.
    partRead_ = {};
    if (openedRecords_ > data.Images->Count()) {
        partRead_ = {path, openedRecords_};
        // What Save does with it: writes over this file, or (another colour
        // mode's file) writes the pictures read under this mode's extension.
        QString said = data.DocumentName == path
                           ? tr("%1 holds %2 pictures; the graphic creator reads the first %3 of them.\n"
                                "The %4 after them are left out, and saving over the file would lose them.")
                           : tr("%1 holds %2 pictures; the graphic creator reads the first %3 of them.\n"
                                "The %4 after them are left out. Save writes the %3 pictures read as %5, "
                                "and %1 stays as it is.");
        said = said.arg(Qs(path)).arg(openedRecords_).arg(data.Images->Count()).arg(openedRecords_ - data.Images->Count());
        if (data.DocumentName != path) said = said.arg(Qs(data.DocumentName));
        ReportMessage(said.toStdString(), "Warning", TReportIcon::Warning);
    }
    ReportUnsaveableFrames();
}

void TMainForm::ReportUnsaveableFrames() {
    const gm::TGraphicData& data = Data();
    QStringList frames;
    for (int32_t i = 0; i < data.Images->Count(); ++i) {
        const gm::ZolImage* frame = data.Images->Item(i);
        if (!TQueryImageSizeForm::Saveable(frame->Width(), frame->Height()))
            frames << QString("%1 (%2 x %3)").arg(QString::fromLatin1(frame->Name())).arg(frame->Width()).arg(frame->Height());
    }
    if (frames.isEmpty()) return;
    ReportMessage(tr("This colour mode cannot save these pictures: its picture files hold at most %1 points a "
                     "picture.\n%2\nResize them (right-click the frame strip, Resize) to make them saveable.")
                      .arg(kMaxPlaneSize)
                      .arg(frames.join(", "))
                      .toStdString(),
                  "Warning", TReportIcon::Warning);
}

bool TMainForm::ConfirmSaveOverPartRead(const std::string& path) {
    if (partRead_.path.empty() || path != partRead_.path) return true;
    const int held = Data().Images->Count();
    const QString text = tr("%1 holds %2 pictures, of which the graphic creator read %3.\n"
                            "Saving writes the document's %4 pictures over the file, and the %5 left out are lost.\n"
                            "Save over it anyway?")
                             .arg(Qs(path))
                             .arg(partRead_.records)
                             .arg(std::min(partRead_.records, gm::kMaxFrames))
                             .arg(held)
                             .arg(partRead_.records - std::min(partRead_.records, gm::kMaxFrames));
    // Yes loses pictures: the answer that is ready is No.
    return AskQuestion(text.toStdString(), tr("Save file").toStdString(), TReportButtons::YesNoDefaultNo) ==
           TReportAnswer::Yes;
}

void TMainForm::Save1Click() {
    gm::TGraphicData& data = Data();
    CommitPendingWork();
    if (data.DocumentName == "Untitled") {
        SaveAs1Click();
        // A cancelled or failed Save As leaves the document marked modified,
        // so closing still asks before the changes are lost.
        return;
    }
    if (!ConfirmReplacingAnotherFile() || !ConfirmSaveOverPartRead(data.DocumentName)) return;
    if (!ReduceColoursForSaving()) return;
    try {
        SaveDocument(data.DocumentName);
        if (data.DocumentName == partRead_.path) partRead_ = {};
        documentFile_ = data.DocumentName;
        data.ImageModified = false;
    } catch (const std::exception& e) {
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
    }
}

void TMainForm::SaveAs1Click() {
    gm::TGraphicData& data = Data();
    const QString chosen =
        gm::ChooseFileName(this, gm::TFileDialogKind::Save, tr("Save As"), Qs(data.MessageFolder),
                           DocumentTitle(), FileFilter(false), Qs(DefaultExtension()));
    if (chosen.isEmpty()) return;
    std::string path = chosen.toStdString();
    if (ExtractFileExt(path).empty()) path += "." + DefaultExtension();
    // Another colour mode's picture extension would name a file that reads
    // back in that mode's colours: the file takes this mode's extension.
    const std::string typed = ExtractFileExt(path);
    if (!DefaultExtension().empty() && gm::IsPictureFileExtension(typed) &&
        UpperCase(typed) != "." + UpperCase(DefaultExtension()))
        path = ChangeFileExt(path, "." + DefaultExtension());
    // An existing file is replaced only when the operator agrees; a file
    // read in part has a question of its own.
    if (path == partRead_.path ? !ConfirmSaveOverPartRead(path) : !MayWriteUserFile(TUserFile(path))) return;
    // The file holds the work the tool has not stored yet.
    CommitPendingWork();
    if (!ReduceColoursForSaving()) return;
    try {
        SaveDocument(path);
        if (path == partRead_.path) partRead_ = {};
        data.DocumentName = path;
        documentFile_ = path;
        UpdateCaption();
        data.ImageModified = false;
    } catch (const std::exception& e) {
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
    }
}

bool TMainForm::ConfirmReplacingAnotherFile() {
    const std::string& name = Data().DocumentName;
    if (name == documentFile_ || documentFile_.empty() || !FileExists(name)) return true;
    // A picture opened from a file of another colour mode is saved under
    // this mode's extension beside it: a file of that name that the user
    // did not open is replaced only when the user says so.
    const QString text = tr("The picture was opened from %1.\nIn this colour mode it is saved as %2, "
                            "a file that already exists.\nReplace %2?")
                             .arg(Qs(documentFile_), Qs(name));
    return AskQuestion(text.toStdString(), tr("Save file").toStdString(), TReportButtons::YesNoDefaultNo) ==
           TReportAnswer::Yes;
}

bool TMainForm::ReduceColoursForSaving() {
    gm::TGraphicData& data = Data();
    bool outside = false;
    for (int i = 0; i < data.Images->Count() && !outside; ++i)
        outside = gm::HasColoursOutsidePalette(data.Images->Item(i)->Bitmap());
    if (!outside) return true;
    const QString text = tr("The picture holds colours that the sign's colour mode does not have.\n"
                            "They will be saved as the nearest colours of the mode, and the picture "
                            "will show them from now on.\nSave anyway?");
    if (AskQuestion(text.toStdString(), tr("Save file").toStdString(), TReportButtons::YesNo) != TReportAnswer::Yes)
        return false;
    // The frames take the colours the file will hold, so that what is shown
    // is what was saved.
    for (int i = 0; i < data.Images->Count(); ++i) {
        TBitmap32& picture = data.Images->Item(i)->Bitmap();
        gm::QuantizeWithDither(picture, picture, gm::TDitherMode::Nearest);
    }
    RefreshFrameStrip();
    LayoutView();
    AttachCurrentFrame();
    return true;
}

void TMainForm::Import1Click() {
    // Nothing read, or the dialog cancelled, is no step.
    ChangeDocument(TChangeScope::Frames, [this] { return import_->Execute() > 0; });
    // The import may have replaced the frame the tool was attached to: the
    // pen is attached to the current frame before the view is drawn.
    SelectPenTool();
    LayoutView();
    UpdateCaption();
}

void TMainForm::Language1Click() {
    gm::TGraphicData& data = Data();
    int index = 0;
    if (!locale_->Execute(index)) return;
    // Only English text input is offered.
    SetTextLanguage(data, 0);
    SaveTextLanguage(data);
}

void TMainForm::MenuItemUndoClick() {
    gm::TGraphicData& data = Data();
    // Typed text or a pasted picture is one step of its own: it goes, and
    // the step before it stays.
    if (DropWorkWithoutUndoStep()) return;
    std::unique_ptr<gm::UndoItem> item = data.Undo ? data.Undo->Pop() : nullptr;
    if (!item) return;
    // Nothing of the tool is stored first: a commit would push a snapshot
    // of its own (for a frame index of the list about to be replaced). A
    // lifted picture is the popped snapshot's own step; it is dropped with
    // the selection below.
    // A frame's step gives the frame back at the size it had (a Resize).
    if (item->frame)
        if (gm::ZolImage* target = data.Images->Item(item->index))
            target->Resize(item->frame->Width(), item->frame->Height());
    if (item->Restore(*data.Images, data.CurrentFrameIndex)) data.ImageModified = true;
    if (item->defaultWidth > 0 && item->defaultHeight > 0) {
        data.DefaultWidth = item->defaultWidth;
        data.DefaultHeight = item->defaultHeight;
    }
    if (data.CurrentFrameIndex >= data.Images->Count()) data.CurrentFrameIndex = data.Images->Count() - 1;
    if (data.CurrentFrameIndex < 0) data.CurrentFrameIndex = 0;
    AttachCurrentFrame();
    DropSelection();
    RefreshFrameStrip();
    LayoutView();
    UpdateUndoMenu();
}

bool TMainForm::ChangeDocument(TChangeScope scope, const std::function<bool()>& change) {
    gm::TGraphicData& data = Data();
    // The file Save would write holds the tool's work: it is stored before
    // the step is taken (a pasted picture takes its own step then).
    CommitPendingWork();
    std::function<void()> record = TakeUndoStep(scope);
    const bool changed = change();
    if (changed) {
        record();
        data.ImageModified = true;
    }
    if (data.CurrentFrameIndex >= data.Images->Count()) data.CurrentFrameIndex = data.Images->Count() - 1;
    if (data.CurrentFrameIndex < 0) data.CurrentFrameIndex = 0;
    RefreshFrameStrip();
    AttachCurrentFrame();
    LayoutView();
    UpdateUndoMenu();
    return changed;
}

std::function<void()> TMainForm::TakeUndoStep(TChangeScope scope) {
    gm::TGraphicData& data = Data();
    // A window without a document-wide list keeps no step here.
    if (!data.Undo || !data.Images) return [] {};
    // The step shares the frames that earlier steps hold unchanged: a
    // Delete among many frames copies none of the others again.
    const gm::ZolImage* frame = data.CurrentFrame();
    auto item = std::make_shared<std::unique_ptr<gm::UndoItem>>(
        scope == TChangeScope::Frame && frame ? data.Undo->FrameStep(*frame, data.CurrentFrameIndex)
                                              : data.Undo->ListStep(*data.Images, data.CurrentFrameIndex));
    (*item)->defaultWidth = data.DefaultWidth;
    (*item)->defaultHeight = data.DefaultHeight;
    return [item] {
        if (gm::GraphicData().Undo && *item) gm::GraphicData().Undo->Push(std::move(*item));
    };
}

void TMainForm::ClearToBlack(gm::ZolImage& frame) { frame.Bitmap().Clear(gm::kBlack32); }

void TMainForm::RemoveFrame() {
    gm::TGraphicData& data = Data();
    if (!data.CurrentFrame()) return;
    ChangeDocument(TChangeScope::Frames, [&data, this] {
        if (data.Images->Count() == 1)
            ClearToBlack(*data.Images->Item(0));
        else
            data.Images->Delete(data.CurrentFrameIndex);
        return true;
    });
}

void TMainForm::RmoveAllEvenFrames1Click() {
    gm::TGraphicData& data = Data();
    if (!data.CurrentFrame()) return;
    ChangeDocument(TChangeScope::Frames, [&data, this] {
        if (data.Images->Count() == 1) {
            ClearToBlack(*data.Images->Item(0));
        } else {
            for (int i = data.Images->Count() - 1; i >= 1; --i)
                if (i % 2 == 1) data.Images->Delete(i);
        }
        return true;
    });
}

bool TMainForm::InsertAfterCurrent(std::unique_ptr<gm::ZolImage> frame) {
    gm::TGraphicData& data = Data();
    const int at = std::min(data.CurrentFrameIndex + 1, data.Images->Count());
    frame->SetName(data.Images->NextFreeName());
    if (data.Images->Insert(at, frame.get()) < 0) {
        ReportMessage(tr("Too many Logos...").toStdString(), "ERROR", TReportIcon::Error);
        return false;
    }
    frame.release();
    return true;
}

void TMainForm::NewImage1Click() {
    gm::ZolImage* current = Data().CurrentFrame();
    if (!current) return;
    if (Data().Images->Count() >= gm::kMaxFrames) {
        ReportMessage(tr("Too many Logos...").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    // The step holds the work, so that Undo does not take it away.
    const int width = current->Width(), height = current->Height();
    ChangeDocument(TChangeScope::Frames,
                   [this, width, height] { return InsertAfterCurrent(std::make_unique<gm::ZolImage>(width, height)); });
}

void TMainForm::RepeatImage1Click() {
    gm::ZolImage* current = Data().CurrentFrame();
    if (!current) return;
    if (Data().Images->Count() >= gm::kMaxFrames) {
        ReportMessage(tr("Too many Logos...").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    // The copy holds the tool's work, which the road stores first.
    ChangeDocument(TChangeScope::Frames, [this] {
        return InsertAfterCurrent(std::make_unique<gm::ZolImage>(Data().CurrentFrame()->Bitmap()));
    });
}

void TMainForm::MenuItemAnimateClick() {
    // The preview plays the frames as they will be saved.
    CommitPendingWork();
    animate_->ResetZoom();
    animate_->setVisible(!animate_->isVisible());
    Action("MenuItemAnimate")->setChecked(animate_->isVisible());
}

void TMainForm::SwapColorAllframe1Click() {
    gm::TGraphicData& data = Data();
    if (data.Palette32.empty() || !swapColor_->Execute(data.Palette32)) return;
    // One step over every frame.
    ChangeDocument(TChangeScope::Frames, [this, &data] {
        bool changed = false;
        for (int i = 0; i < data.Images->Count(); ++i)
            changed |= SwapFrameColours(*data.Images->Item(i));
        return changed;
    });
}

void TMainForm::Swapcolor1Click() {
    gm::TGraphicData& data = Data();
    gm::ZolImage* frame = data.CurrentFrame();
    if (!frame || data.Palette32.empty() || !swapColor_->Execute(data.Palette32)) return;
    // A step of its own: Undo must not take the step before it as well.
    ChangeDocument(TChangeScope::Frame, [this, &data] { return SwapFrameColours(*data.CurrentFrame()); });
}

bool TMainForm::SwapFrameColours(gm::ZolImage& frame) {
    TBitmap32 before = frame.Bitmap();
    gm::SwapColors(frame.Bitmap(), swapColor_->Color1(), swapColor_->Color2());
    return !(frame.Bitmap().Image() == before.Image());
}

void TMainForm::Resize1Click() {
    gm::TGraphicData& data = Data();
    gm::ZolImage* current = data.CurrentFrame();
    if (!current) return;
    int width = current->Width(), height = current->Height();
    if (!queryImageSize_->Execute(width, height)) return;
    // The road stores the current tool's work first: selecting the pen
    // before would drop it (a lifted picture would leave its hole behind).
    // The frame keeps its place and its history; Undo gives it back at its
    // old size, with the document's picture size.
    ChangeDocument(TChangeScope::Frame, [this, &data, width, height] {
        gm::ZolImage* frame = data.CurrentFrame();
        if (!frame || (frame->Width() == width && frame->Height() == height)) return false;
        // The old picture at 0,0 on black, clipped or padded.
        frame->Resize(width, height);
        FrameResized(width, height);
        return true;
    });
    // The pen, attached to the resized frame, before the view is drawn.
    SelectPenTool();
    LayoutView();
}

void TMainForm::FrameResized(int width, int height) {
    Data().DefaultWidth = width;
    Data().DefaultHeight = height;
}

void TMainForm::Help2Click() {
    // The manual shipped in help/ beside the program, opened in the
    // desktop's browser.
    const std::string name = "graphicmaker.html";
    const std::string found = FindShippedFile("help/" + name, Data().ProgramFolder);
    if (found.empty()) {
        const QString where = Qs(SiblingProgramFolder() + "help/" + name);
        ReportMessage(tr("Help file %1 not found\n%2").arg(Qs(name), where).toStdString(), tr("Help").toStdString(),
                      TReportIcon::Information);
        return;
    }
    const QString path = QFileInfo(Qs(found)).absoluteFilePath();
    const auto notShown = [path] {
        ReportMessage(
            tr("The manual could not be opened: the desktop's browser could not show\n%1").arg(path).toStdString(),
            tr("Help").toStdString(), TReportIcon::Error);
    };
    if (!gm::OpenUrl(QUrl::fromLocalFile(path), notShown)) notShown();
}
