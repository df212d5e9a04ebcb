#include "glyphbench/app/font_main_form.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <vector>

#include "base/file_util.h"
#include "base/report.h"
#include "base/user_file.h"
#include "glyphbench/font_document.h"
#include "glyphbench/font_file.h"
#include "glyphbench/glyph_undo.h"
#include "glyphbench/import_font_form.h"
#include "glyphbench/stamp_file.h"
#include "graphicmaker/app/about_box.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/mark_option_frame.h"
#include "graphicmaker/tools/mark_tool.h"
#include "winkit/button_role.h"
#include "winkit/guarded_connect.h"

namespace gb {

namespace {

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// The graphic creator's window with the font editor's colour mode and
// caption. The stamp reader is installed first, so that the window's
// default stamps are read under the font editor's rules.
::TMainForm::TOptions FontEditorOptions(::TMainForm::TOptions options) {
    gm::SetStampFileReader(ReadStampPictures);
    options.colorMode = gm::kModeMono;
    options.captionPrefix = kFontEditorCaptionPrefix;
    return options;
}

// Items of the graphic creator's menus that the font editor leaves out.
const char* const kHiddenItems[] = {"Newfile1",   "Open1",     "Save1",           "SaveAs1",
                                    "Import1",    "Language1", "SignSetup1",      "Clear1",
                                    "RmoveAllEvenFrames1",     "MenuItemAnimate", "TextAnimateframes1",
                                    "AVItoPlavoVideo1",        "NewImage1",
                                    "RepeatImage1",            "Help2"};

}  // namespace

TMainForm::TMainForm(const TOptions& options, const QStringList& parameters, QWidget* parent)
    : ::TMainForm(FontEditorOptions(options), parent), parameters_(parameters) {
    setObjectName("MainForm");
    gm::TGraphicData& data = Data();
    data.R4B4Mode = false;
    // Undo is kept per glyph: there is no list for the whole document, and
    // a command over every glyph keeps one step in each glyph's history.
    data.Undo.reset();
    GlyphHistories().Clear();
    InstallGlyphUndo();

    ReduceMenus();
    ApplyTexts();

    // The ink is the fore colour at start.
    ColorOptionFrame()->ShowColor(1);
    gm::ForeColor = ColorOptionFrame()->SelectedColor();
    // The stamp panel opens image files, not fonts.
    MarkOptionFrame()->SetFileFilter(kStampFileFilter);
    // The glyph strip shows no hint, and the selected glyph stays readable
    // under its frame.
    ImageGrid()->SetShowHint(false);
    ImageGrid()->SetXorFrame(true);

    importFont_ = std::make_unique<TImportFontForm>(this);
    commandLine_ = !parameters_.isEmpty();
    RememberUnchangedFont();
    RefreshFrameStrip();
    UpdateCaption();
}

TMainForm::~TMainForm() {
    gm::SetSaveUndoHook(nullptr);
    gm::SetStampFileReader(nullptr);
    GlyphHistories().Clear();
}

void TMainForm::ReduceMenus() {
    for (const char* name : kHiddenItems)
        if (QAction* action = Action(name)) {
            action->setVisible(false);
            action->setEnabled(false);
            action->setShortcut(QKeySequence());
        }
    Menu("New1")->menuAction()->setVisible(false);

    // File: the font commands before Exit.
    QMenu* file = Menu("FIle1");
    for (QAction* action : file->actions())
        if (action->isSeparator()) action->setVisible(false);
    QAction* exit = Action("Exit1");
    auto add = [this, file, exit](const char* name, void (TMainForm::*slot)()) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        winkit::Connect(action, &QAction::triggered, this, slot);
        file->insertAction(exit, action);
    };
    add("OpenFont1", &TMainForm::OpenFont1Click);
    add("ImportWindowsFont1", &TMainForm::ImportWindowsFont1Click);
    add("SaveFont", &TMainForm::SaveFontClick);
    add("SaveFontAs", &TMainForm::SaveFontAsClick);
    for (const char* writes : {"SaveFont", "SaveFontAs"}) winkit::MarkButtonRole(*Action(writes), winkit::TButtonRole::WritesUserFile);
    // Save Font takes the key the hidden Save of the picture files had.
    Action("SaveFont")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->insertSeparator(exit);

    // Edit: Undo, then Cut, Copy and Paste.
    QMenu* edit = Menu("Edit1");
    const QList<QAction*> editItems = edit->actions();
    if (!editItems.isEmpty() && editItems.last()->isSeparator()) editItems.last()->setVisible(false);
    for (int i = 0; i + 1 < editItems.size(); ++i)
        if (editItems[i]->isSeparator() && editItems[i + 1] == Action("RmoveAllEvenFrames1"))
            editItems[i]->setVisible(false);

    // View: the scales only; the colour and rotation commands go to Tool.
    QMenu* view = Menu("View1");
    QMenu* tool = Menu("Tool1");
    for (const char* name : {"SwapColorAllframe1", "RotateImage1", "InternationalText1"}) {
        QAction* action = Action(name);
        view->removeAction(action);
        tool->addAction(action);
    }
    for (QAction* action : view->actions())
        if (action->isSeparator()) action->setVisible(false);
    tool->menuAction()->setVisible(true);
}

void TMainForm::ApplyTexts() {
    Action("OpenFont1")->setText(tr("Open Font"));
    Action("ImportWindowsFont1")->setText(tr("Import Windows Font"));
    Action("SaveFont")->setText(tr("Save Font"));
    Action("SaveFontAs")->setText(tr("Save Font As"));
    AboutBox().findChild<QLabel*>("ProductName")->setText(kAboutProduct);
    AboutBox().findChild<QLabel*>("Version")->setText(kAboutVersion);
}

void TMainForm::changeEvent(QEvent* event) {
    ::TMainForm::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && Action("SaveFontAs")) ApplyTexts();
}

std::string TMainForm::DefaultExtension() const { return kFontFileExtension; }

// The dialog shows the pattern after the name once.
QString TMainForm::FileFilter(bool) const { return tr("FONT files") + QString(" (*.%1)").arg(kFontFileExtension); }

QSize TMainForm::StripCellSize() const {
    int32_t width = 0, height = 0;
    GlyphCellSize(Data().DefaultWidth, Data().DefaultHeight, width, height);
    return QSize(width, height);
}

int TMainForm::StripPictureScale() const { return GlyphCellScale(Data().DefaultHeight); }

void TMainForm::FrameResized(int, int) { FitGlyphSizeToGlyphs(); }

std::function<void()> TMainForm::TakeUndoStep(TChangeScope scope) {
    std::vector<const gm::ZolImage*> glyphs;
    const gm::ZolImageList& images = *Data().Images;
    if (scope == TChangeScope::Frame)
        glyphs.push_back(Data().CurrentFrame());
    else
        for (int32_t i = 0; i < images.Count(); ++i) glyphs.push_back(images.Item(i));
    auto step = std::make_shared<TGlyphStep>(glyphs);
    return [step] { step->Record(); };
}

void TMainForm::PlaceInternationalText(const TBitmap32& picture) {
    if (!Data().CurrentFrame()) return;
    ChangeDocument(TChangeScope::Frame, [this, &picture] {
        TBitmap32 opaque = picture;
        opaque.DrawMode = dmOpaque;
        opaque.DrawTo(Data().CurrentFrame()->Bitmap(), 0, 0);
        return true;
    });
}

void TMainForm::UpdateUndoMenu() {
    if (Data().CurrentFrame()) Action("MenuItemUndo")->setEnabled(CanUndoCurrentGlyph() || HasWorkWithoutUndoStep());
}

void TMainForm::MenuItemUndoClick() {
    // Typed text or a pasted picture goes alone, never stored first.
    if (DropWorkWithoutUndoStep()) return;
    if (UndoCurrentGlyph()) {
        // A glyph may have its old size back.
        FitGlyphSizeToGlyphs();
        // Back at the font as it was opened or saved, nothing is left to
        // save.
        Data().ImageModified = !FontUnchanged();
    }
    // The glyph was put back under the tool: a lifted picture was that
    // step's own work, and goes with the selection.
    AttachCurrentFrame();
    DropSelection();
    RefreshFrameStrip();
    LayoutView();
    UpdateUndoMenu();
}

void TMainForm::RemoveFrame() {
    if (!Data().CurrentFrame()) return;
    ChangeDocument(TChangeScope::Frame, [this] {
        Data().CurrentFrame()->Bitmap().Clear(gm::kBlack32);
        return true;
    });
}

bool TMainForm::ConfirmSaveOver(const std::string& path) {
    const TFileWithMoreGlyphs& more = FileWithMoreGlyphs();
    if (!more.path.empty() && path == more.path) {
        const QString text = tr("%1 holds %2 glyphs; the font editor reads the first %3 of them (the codes 33 to "
                                "176).\nSaving writes these %3 glyphs over the file, and the %4 after them are "
                                "lost.\nSave over it anyway?")
                                 .arg(Qs(path))
                                 .arg(more.glyphs)
                                 .arg(kMaxFontGlyphs)
                                 .arg(more.glyphs - kMaxFontGlyphs);
        // Yes loses glyphs: the answer that is ready is No.
        if (AskQuestion(text.toStdString(), tr("Save Font").toStdString(), TReportButtons::YesNoDefaultNo) !=
            TReportAnswer::Yes)
            return false;
    }
    return true;
}

void TMainForm::ShowFontError(const std::exception& error) {
    ReportMessage(error.what(), tr(kErrorTitle).toStdString(), TReportIcon::Error);
}

void TMainForm::Timer1Timer() {
    ::TMainForm::Timer1Timer();
    // A window closed on the way (a close signal) opens nothing.
    if (!commandLine_ || !isVisible()) return;
    commandLine_ = false;
    OpenFont(true);
}

void TMainForm::OpenFont1Click() { OpenFont(false); }

void TMainForm::OpenFont(bool commandLine) {
    gm::TGraphicData& data = Data();
    if (!commandLine && !QuerySave()) return;
    std::string path;
    if (commandLine) {
        path = parameters_.value(0).toStdString();
    } else {
        const QString chosen = gm::ChooseFileName(this, gm::TFileDialogKind::Open, tr("Open Font"),
                                                  Qs(data.MessageFolder), QString(), FileFilter(true),
                                                  Qs(DefaultExtension()));
        if (chosen.isEmpty()) return;
        path = chosen.toStdString();
    }
    if (!FileExists(path)) {
        gm::ReportNoRegularFile(Qs(path));
        return;
    }
    CommitPendingWork();
    bool opened = false;
    try {
        // A missing file was refused above; read errors come as exceptions.
        opened = OpenFontDocument(path) == TOpenResult::Opened;
    } catch (const std::exception& e) {
        // A refused file, a cut-short one among them, leaves the glyphs as
        // they were.
        ShowFontError(e);
    }
    if (data.Images->Count() == 0) data.Images->AddNew(data.DefaultWidth, data.DefaultHeight);
    if (data.CurrentFrameIndex >= data.Images->Count()) data.CurrentFrameIndex = 0;
    RefreshFrameStrip();
    SelectPenTool();
    LayoutView();
    UpdateCaption();
    // A font of more glyphs than the editor reads: what was left out is said
    // now, and Save asks before writing over it.
    const TFileWithMoreGlyphs& more = FileWithMoreGlyphs();
    if (opened && !more.path.empty() && more.path == path)
        ReportMessage(tr("%1 holds %2 glyphs; the font editor reads the first %3 of them (the codes 33 to 176).\n"
                         "The %4 after them are left out, and saving over the file would lose them.")
                          .arg(Qs(path))
                          .arg(more.glyphs)
                          .arg(kMaxFontGlyphs)
                          .arg(more.glyphs - kMaxFontGlyphs)
                          .toStdString(),
                      "Warning", TReportIcon::Warning);
}

void TMainForm::ImportWindowsFont1Click() {
    if (!QuerySave()) return;
    // Pending work lands in its frame before the import frees the frames.
    CommitPendingWork();
    if (!importFont_->Execute()) return;
    RefreshFrameStrip();
    SelectPenTool();
    LayoutView();
    UpdateCaption();
}

void TMainForm::Save1Click() { SaveFontClick(); }

void TMainForm::SaveFontClick() {
    // The tool goes on over the saved frame.
    CommitPendingWork();
    if (FontNeedsPath()) {
        SaveFontAsClick();
        // A cancelled or failed Save As leaves the document marked modified,
        // so closing still asks before the changes are lost.
        return;
    }
    if (!ConfirmSaveOver(Data().DocumentName)) return;
    try {
        SaveFontDocument();
    } catch (const std::exception& e) {
        // The font stays marked modified.
        ShowFontError(e);
    }
}

void TMainForm::SaveFontAsClick() {
    gm::TGraphicData& data = Data();
    const QString chosen = gm::ChooseFileName(this, gm::TFileDialogKind::Save, tr("Save Font As"),
                                              Qs(data.MessageFolder), Qs(data.DocumentName), FileFilter(false),
                                              Qs(DefaultExtension()));
    if (chosen.isEmpty()) return;
    std::string path = chosen.toStdString();
    if (ExtractFileExt(path).empty()) path += "." + DefaultExtension();
    // An existing file is replaced only when the operator agrees; a file the
    // editor read only in part has a question of its own.
    const bool readInPart = !FileWithMoreGlyphs().path.empty() && path == FileWithMoreGlyphs().path;
    if (!ConfirmSaveOver(path) || (!readInPart && !MayWriteUserFile(TUserFile(path)))) return;
    // The file holds the work the tool has not stored yet.
    CommitPendingWork();
    try {
        SaveFontDocumentAs(path);
        UpdateCaption();
    } catch (const std::exception& e) {
        ShowFontError(e);
    }
}

}  // namespace gb
