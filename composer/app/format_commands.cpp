#include "composer/app/format_commands.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "base/report.h"
#include "base/stream.h"
#include "base/user_file.h"
#include "base/text.h"
#include "composer/frames/bframe_logo_select_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/settings/change_size_form.h"
#include "composer/frames/edit_tools.h"
#include "composer/settings/editor_state.h"
#include "composer/text/font_file_forms.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/frame_select_form.h"
#include "composer/app/main_form.h"
#include "composer/settings/reconst.h"
#include "composer/text/text_attributes.h"
#include "composer/text/tool_panel.h"
#include "composer/settings/undo_manager.h"
#include "model/ext_fonts.h"
#include "model/frame.h"
#include "model/logo_manager.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "model/sign_font.h"
#include "signlink/file_helpers.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace {
TFormatCommands::TRunAndWait& RunHook() {
    static TFormatCommands::TRunAndWait hook;
    return hook;
}

// Runs the program in the folder with one argument until it ends.
bool RunAndWait(const std::string& program, const std::string& argument, const std::string& folder,
                const std::function<void()>& idle) {
    if (RunHook()) return RunHook()(program, argument, idle);
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.start(QString::fromStdString(program), {QString::fromStdString(argument)});
    if (!process.waitForStarted(5000)) return false;
    while (!process.waitForFinished(200)) {
        if (process.state() == QProcess::NotRunning) break;
        idle();
    }
    return true;
}

QLineEdit* ZoomEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setFixedWidth(36);
    return edit;
}
}  // namespace

void TFormatCommands::SetRunAndWaitHook(TRunAndWait hook) { RunHook() = std::move(hook); }

TFormatCommands::TFormatCommands(TMainForm1& main) : QObject(&main), main_(main) {
    setObjectName("FormatCommands");
    toolPanel_ = new TToolPanel(main);
    main.addToolBarBreak();
    main.addToolBar(toolPanel_);
    // The tool panel is always shown: the bars' context menu offers only the
    // bars the View menu shows and hides.
    toolPanel_->toggleViewAction()->setVisible(false);

    // The zoom buttons of the standard tool bar; the tool panel keeps the
    // twin label, never shown, from which the buttons read the scale.
    QToolBar* standard = main.standardTool_;
    standard->addSeparator();
    auto button = [&](const char* name, const char* text) {
        auto* b = new QToolButton(&main);
        b->setObjectName(name);
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        standard->addWidget(b);
        return b;
    };
    zoomOut_ = button("SpeedButton7", "-");
    zoomLabel_ = ZoomEdit("ZoomEdit", &main);
    standard->addWidget(zoomLabel_);
    zoomIn_ = button("SpeedButton8", "+");
    winkit::Connect(zoomOut_, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    winkit::Connect(zoomIn_, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    hiddenZoomLabel_ = ZoomEdit("ZoomEdit2", toolPanel_);
    hiddenZoomLabel_->hide();

    changeSizeForm_ = std::make_unique<TChangeSizeForm>(&main);
    importFontFileForm_ = std::make_unique<TImportFontFileForm>();
    selectFontForm_ = std::make_unique<TSelectFontForm>();
    bFramePropertyForm_ = std::make_unique<TBFramePropertyForm>(main);
    bFrameLogoSelectForm_ = std::make_unique<TBFrameLogoSelectForm>(&main);
    bFrameLogoSelectForm_->onLastAniDir = [this](const std::string& folder) {
        TComposerData& data = main_.Data();
        data.prefs.lastAniDir = folder;
        TIniFile ini(data.SettingsFile());
        ini.WriteString("PREFERENCE", "LastAniDir", folder);
    };
    CreateMenus();
    RetranslateUi();
    main.installEventFilter(this);
    ResetForSign();
}

TFormatCommands::~TFormatCommands() { MessageDocument().extFonts = nullptr; }

void TFormatCommands::CreateMenus() {
    QMenuBar* bar = main_.menuBar();
    auto item = [this](QMenu* menu, const char* name, auto run) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(name);
        winkit::Connect(a, &QAction::triggered, this, [this, run] {
            try {
                (this->*run)();
            } catch (const std::exception& e) {
                ReportMessage(e.what(), "ERROR", TReportIcon::Error);
            }
        });
        return a;
    };
    // One "&Setup" menu: the sending commands may have made it already.
    // The menus made here go before Help, which stays last.
    QAction* help = main_.helpMenu_ ? main_.helpMenu_->menuAction() : nullptr;
    auto menu = [bar, help](const char* name) {
        auto* m = new QMenu(bar);
        m->setObjectName(name);
        bar->insertMenu(help, m);
        return m;
    };
    setupMenu_ = main_.findChild<QMenu*>("Setup1");
    if (setupMenu_ == nullptr) setupMenu_ = menu("Setup1");
    else setupMenu_->addSeparator();
    changeSize1_ = item(setupMenu_, "ChangeSize1", &TFormatCommands::ChangeSize1Click);
    fontsMenu_ = menu("FontsMenu");
    importFontFile2_ = item(fontsMenu_, "ImportFontFile2", &TFormatCommands::ImportFontFile2Click);
    deleteImportedfile1_ = item(fontsMenu_, "DeleteImportedfile1", &TFormatCommands::DeleteImportedfile1Click);
    editImportedFont1_ = item(fontsMenu_, "EditImportedFont1", &TFormatCommands::EditImportedFont1Click);
    fontsMenu_->addSeparator();
    fonteditor1_ = fontsMenu_->addAction(QString());
    fonteditor1_->setObjectName("Fonteditor1");
    winkit::Connect(fonteditor1_, &QAction::triggered, this, [this] { main_.Fonteditor1Click(); });
    couter1_ = item(main_.frameMenu_, "Couter1", &TFormatCommands::Couter1Click);
    couter1_->setVisible(false);
    logoMenu_ = menu("LogoMenu");
    menuItemLogoBrowse_ = logoMenu_->addAction(QString());
    menuItemLogoBrowse_->setObjectName("MenuItemLogoBrowse");
    winkit::Connect(menuItemLogoBrowse_, &QAction::triggered, this, [this] {
        if (onLogoBrowse) onLogoBrowse();
    });
    menuLogoEdit_ = logoMenu_->addAction(QString());
    menuLogoEdit_->setObjectName("MenuLogoEdit");
    winkit::Connect(menuLogoEdit_, &QAction::triggered, this, [this] { main_.MenuLogoEditClick(); });
}

void TFormatCommands::RetranslateUi() {
    setupMenu_->setTitle(tr("&Setup"));
    changeSize1_->setText(tr("Sign Se&tup"));
    fontsMenu_->setTitle(tr("Fon&ts"));
    importFontFile2_->setText(tr("Import Font File"));
    deleteImportedfile1_->setText(tr("Delete Imported Font"));
    editImportedFont1_->setText(tr("Edit Imported Font"));
    fonteditor1_->setText(tr("Nuvix Font Editor"));
    logoMenu_->setTitle(tr("&Logo"));
    menuItemLogoBrowse_->setText(tr("&Browse"));
    menuLogoEdit_->setText(tr("&Nuvix Graphic Creator"));
    couter1_->setText(tr("Counter"));
    zoomOut_->setToolTip(tr("Zoom Out"));
    zoomIn_->setToolTip(tr("Zoom In"));
}

bool TFormatCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &main_ && event->type() == QEvent::LanguageChange) RetranslateUi();
    return QObject::eventFilter(watched, event);
}

void TFormatCommands::ResetForSign() {
    // The sign font was made again: its external-font list works on the
    // program's font folder and travels with the message.
    if (EFont* font = SignFont()) {
        if (font->ExtFonts().Folder() != main_.Data().extFontFolder) font->SetExtFontFolder(main_.Data().extFontFolder);
        MessageDocument().extFonts = &font->ExtFonts();
    }
    toolPanel_->ResetForSign();
    const QString label = QString("%1x").arg(main_.Data().settings.xScale);
    zoomLabel_->setText(label);
    hiddenZoomLabel_->setText(label);
}

void TFormatCommands::FrameKindChanged(EFrame* frame) {
    if (frame != nullptr && (frame->type == kFrameBackground) != toolsForBackground_) FrameSelected(frame);
}

void TFormatCommands::FrameSelected(EFrame* frame) {
    const bool background = frame != nullptr && frame->type == kFrameBackground;
    toolsForBackground_ = background;
    toolPanel_->EnableToolPanel(frame != nullptr && !background);
    menuItemLogoBrowse_->setEnabled(frame != nullptr && !background);
    TBFramePropertyForm& property = *bFramePropertyForm_;
    if (background) {
        if (property.Frame() != frame) property.SetFrame(frame);
        if (main_.isVisible() && !property.isVisible() && !ProgramData().PreviewMode) property.show();
    } else {
        property.SetFrame(nullptr);
        property.hide();
    }
}

void TFormatCommands::ReleaseBackgroundFrame(bool hide) {
    bFramePropertyForm_->SetFrame(nullptr);
    if (hide) bFramePropertyForm_->hide();
}

namespace {
// Moves the window below the widget, kept on the widget's screen.
void PlaceBelow(QWidget& window, const QWidget& widget) {
    const QPoint below = widget.mapToGlobal(QPoint(0, widget.height() + 8));
    QRect area = widget.screen() ? widget.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = window.frameGeometry().size().expandedTo(window.sizeHint());
    const int x = std::clamp(below.x(), area.left(), std::max(area.left(), area.right() - size.width()));
    const int y = std::clamp(below.y(), area.top(), std::max(area.top(), area.bottom() - size.height()));
    window.move(x, y);
}

// Whether the window stands, or would stand when shown, over the widget.
bool Covers(const QWidget& window, const QWidget& widget) {
    return window.frameGeometry().intersects(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}
}  // namespace

void TFormatCommands::FollowBackgroundFrame(EFrame* frame) {
    TBFramePropertyForm& property = *bFramePropertyForm_;
    if (frame != nullptr && frame->type == kFrameBackground && frame->enabled) {
        EFrameControl* control = main_.FrameControl(EditorState().CurrentIndex());
        if (control != nullptr && !control->isVisible()) control = nullptr;
        if (property.Frame() == frame || ProgramData().PreviewMode) {
            // A frame that grew under the window (a taller sign, a larger
            // zoom) is left in view: the window goes below it again.
            if (control != nullptr && property.isVisible() &&
                property.property("placedFor").toSize() != control->size() && Covers(property, *control))
                PlaceBelow(property, *control);
            if (control != nullptr) property.setProperty("placedFor", control->size());
            return;
        }
        // Not over a dialog the operator is answering: it comes up after.
        if (QApplication::activeModalWidget() != nullptr) return;
        property.SetFrame(frame);
        // Shown the first time below the frame it edits, so that it covers
        // neither the frame nor the frame's buttons; afterwards where the
        // operator put it, unless the frame it now edits stands under it.
        if (control != nullptr && (!property.property("placed").toBool() || Covers(property, *control))) {
            property.setProperty("placed", true);
            PlaceBelow(property, *control);
        }
        if (control != nullptr) property.setProperty("placedFor", control->size());
        property.show();
        property.TextEdit()->setFocus();
    } else if (!property.isHidden()) {
        property.hide();
    }
}

// ---------------------------------------------------------------- zoom

void TFormatCommands::Zoom(int scale, int zoomed) {
    TComposerSettings& settings = main_.Data().settings;
    // A scale the buttons cannot step from leaves both scales as they are.
    if (zoomed != scale) settings.xScale = settings.yScale = zoomed;
    const QString label = QString("%1x").arg(settings.xScale);
    zoomLabel_->setText(label);
    hiddenZoomLabel_->setText(label);
    ProgramData().PixelScaleX = main_.PixelScaleX();
    ProgramData().PixelScaleY = main_.PixelScaleY();
    for (int i = 0; i < main_.FrameControlCount(); ++i) main_.FrameControl(i)->SetFrameSize();
    main_.UpdateHScrollBar();
    main_.ArrangeFrames();
    main_.hScrollBar_->setValue(0);
    if (EFrameControl* control = main_.FrameControl(EditorState().CurrentIndex()))
        if (control->isVisible()) control->setFocus();
}

void TFormatCommands::SpeedButton7Click() {
    const int scale = ScaleOfLabel(hiddenZoomLabel_->text().toStdString());
    Zoom(scale, ZoomedOut(scale));
}

void TFormatCommands::SpeedButton8Click() {
    const int scale = ScaleOfLabel(hiddenZoomLabel_->text().toStdString());
    Zoom(scale, ZoomedIn(scale));
}

// ---------------------------------------------------------------- logos

void TFormatCommands::Couter1Click() {
    EWorkBuffer& grid = EditorState().grid;
    if (EditorState().CurrentFrame() == nullptr) return;
    main_.Change([&] { grid.extra[static_cast<size_t>(grid.currentLine)] = CounterRecord(grid.currentLine); });
}

// ---------------------------------------------------------------- sign setup

void TFormatCommands::ChangeSize1Click() {
    TProgramData& pd = ProgramData();
    TComposerData& data = main_.Data();
    int rowHeight = pd.SevenRowSign ? 7 : 8;
    if (data.settings.customRowHeight > 0) rowHeight = data.settings.customRowHeight;
    TChangeSizeForm& form = *changeSizeForm_;
    form.WidthPixels = pd.SignWidth;
    form.HeightPixels = pd.SignLines * rowHeight;
    form.SevenRows = pd.SevenRowSign;
    form.ColorMode = pd.SignColorMode;
    form.Yellow = pd.YellowMono;
    form.R4B4 = pd.R4B4Mode;
    form.CustomRowHeight = data.settings.customRowHeight;
    if (!form.Execute()) return;

    std::string question = Format(tr("Do you want to change to %d X %d").toStdString().c_str(), form.HeightPixels,
                                  form.WidthPixels);
    question = Format(tr("%s and %s colors.").toStdString().c_str(), question.c_str(),
                      ColorModeText(form.ColorMode, form.R4B4).c_str());
    if (AskQuestion(question, LoadResStd(sQuery), TReportButtons::YesNo) != TReportAnswer::Yes) return;
    const int newRowHeight = form.SevenRows ? 7 : 8;
    const int lines = (form.HeightPixels + newRowHeight - 1) / newRowHeight;
    // Busy from the close question to the end of the change.
    const winkit::TBusyScope busy(main_.busy_);
    if (!main_.FormCloseQuery(TSaveBefore::NewMessage)) return;

    // The chosen row height holds from now on: the custom height of the
    // settings does not override it for this sign.
    data.settings.customRowHeight = 0;
    TSignGeometry g = CurrentGeometry();
    g.sevenRow = form.SevenRows;
    g.colorMode = static_cast<uint8_t>(form.ColorMode);
    g.yellowMono = form.Yellow;
    pd.R4B4Mode = form.R4B4;
    main_.SetMessageChanged(false);
    {
        TIniFile ini(data.SettingsFile());
        SavePreferenceSettings(ini, data.prefs, QDir::currentPath().toStdString(), form.HeightPixels,
                               form.WidthPixels, g.colorMode, g.sevenRow, g.yellowMono);
    }
    g.width = form.WidthPixels;
    g.lines = lines;
    g.rowHeight = newRowHeight;
    SetCurrentGeometry(g);
    main_.EditTools().FrameSelectForm().SetClientWidth(g.width + 35);
    SaveSignSetup();
    BuildPalettesAndTypingColours();
    MessageDocument().logos.Clear();
    {
        TIniFile ini(data.SettingsFile());
        ReadPreferenceSettings(ini, data.programFolder, g.lines, data.prefs);
    }
    main_.ResetEditorForSign();
    data.newFileName = "NEW" + g.MessageFileExt();
    // The message was marked unchanged above: the new sign starts empty.
    main_.StartNewMessage();
    main_.SetMessageFileFilters();
    // A file of the old sign is not offered to open.
    data.prefs.lastMsgName.clear();
    main_.openDialogFileName_.clear();
    main_.RebuildSignSizeMenu();
}

void TFormatCommands::SaveSignSetup() {
    const std::string folder = main_.Data().programFolder;
    QDir::setCurrent(QString::fromStdString(folder));
    try {
        RewriteSignSetupHeader(main_.Data().SignSetupFile(), CurrentGeometry());
        // The graphic creator reads the new sign from its hand-over files.
        WriteGraphicCreatorSignSetup(folder, CurrentGeometry());
    } catch (const std::exception& e) {
        // The new sign stays in use for this session; only the file keeps
        // the old one.
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
    }
}

// ---------------------------------------------------------------- fonts

namespace {

// A font file's bytes; none when it cannot be read (which counts as a change
// when it could be before).
std::vector<uint8_t> FontBytes(const std::string& path) {
    try {
        return ReadWholeFile(path);
    } catch (const EStreamError&) {
        return {};
    }
}

}  // namespace

void TFormatCommands::ImportFontFile2Click() {
    TImportFontFileForm& form = *importFontFileForm_;
    form.setWindowTitle(tr("Import Font"));
    form.SetFileExtension("PTN");
    std::string path;
    if (!form.Execute(path)) return;
    const std::string folder = main_.Data().extFontFolder;
    if (ExtractDirPart(path) == folder) {
        ReportMessage(Format(tr("Cannot Import Font from %s...").toStdString().c_str(), folder.c_str()), "ERROR",
                      TReportIcon::Error);
        return;
    }
    // A font of that name already imported is replaced only when the
    // operator agrees.
    if (CopyUserFile(path, TUserFile(IncludeTrailingPathDelimiter(folder) + ExtractFileName(path))) !=
        TUserWrite::Written)
        return;
    toolPanel_->AddExtFontName(ExtractFileName(path));
}

void TFormatCommands::DeleteImportedfile1Click() {
    if (toolPanel_->FontNameList().empty()) {
        ReportMessage(tr("No Imported Font available...").toStdString(), "Info", TReportIcon::Information);
        return;
    }
    TSelectFontForm& form = *selectFontForm_;
    form.setWindowTitle(tr("Delete Font"));
    form.SetButtonCaption(tr("Delete"));
    if (form.Execute(toolPanel_->FontNameList()) != 1 || form.ResultText().empty()) return;
    const std::string name = ExtractFileName(form.ResultText());
    // A font the open message uses is deleted only when the operator agrees.
    const auto* fonts = dynamic_cast<const ExtFontManager*>(MessageDocument().extFonts);
    if (fonts && fonts->IndexOf(name) >= 1 &&
        AskQuestion(tr("The open message uses the font %1. Delete it all the same?")
                        .arg(QString::fromStdString(name))
                        .toStdString(),
                    tr("Delete Font").toStdString(), TReportButtons::YesNoDefaultNo) != TReportAnswer::Yes)
        return;
    // A font that could not be deleted stays on the list, and is told; one
    // that is no longer there leaves it.
    QFile font(QString::fromStdString(main_.Data().extFontFolder + name));
    if (font.exists() && !font.remove()) {
        ReportMessage(tr("The font %1 could not be deleted: %2")
                          .arg(QString::fromStdString(name), font.errorString())
                          .toStdString(),
                      tr("Delete Font").toStdString(), TReportIcon::Error);
        return;
    }
    toolPanel_->RemoveExtFontName(name);
}

void TFormatCommands::EditImportedFont1Click() {
    // One font editor at a time: the composer waits for it.
    if (!editedFont_.empty()) {
        ReportMessage(tr("The font editor is already open on %1: close it first.")
                          .arg(QString::fromStdString(editedFont_))
                          .toStdString(),
                      "Info", TReportIcon::Information);
        return;
    }
    if (toolPanel_->FontNameList().empty()) {
        ReportMessage(tr("No Imported Font available...").toStdString(), "Info", TReportIcon::Information);
        return;
    }
    TSelectFontForm& form = *selectFontForm_;
    form.setWindowTitle(tr("Edit Font"));
    form.SetButtonCaption(tr("Edit"));
    if (form.Execute(toolPanel_->FontNameList()) != 1 || form.ResultText().empty()) return;
    const std::string path = main_.Data().extFontFolder + ExtractFileName(form.ResultText());
    const std::string program = FindSiblingProgram("glyphbench", main_.Data().programFolder);
    if (program.empty()) {
        ReportMessage(SiblingProgramMissingText("glyphbench"), "ERROR", TReportIcon::Error);
        return;
    }
    // The font as the editor gets it: the composer shows what the editor
    // leaves, once it has ended.
    const std::vector<uint8_t> before = FontBytes(path);
    // The window takes no command while the editor runs; a close waits for
    // the editor's end.
    bool ran = false;
    {
        struct TEditedFont {
            std::string& name;
            ~TEditedFont() { name.clear(); }
        } edited{editedFont_ = path};
        const winkit::TWindowWait wait(main_, QString::fromStdString(path), {}, [this] {
            main_.CloseAfterWait(tr("The composer closes when the font editor has ended."));
        });
        ran = RunAndWait(program, path, main_.Data().programFolder, [this] {
            main_.repaint();
            QApplication::processEvents();
        });
    }
    if (!ran) {
        ReportMessage(program + " cannot be started.", "ERROR", TReportIcon::Error);
        return;
    }
    if (FontBytes(path) == before) return;
    auto* fonts = dynamic_cast<ExtFontManager*>(MessageDocument().extFonts);
    const std::string name = ExtractFileName(path);
    const std::string why = fonts ? fonts->Reload(name) : std::string();
    // The frames, their strip and the previews draw the font as it is now.
    FramePicturesChanged = true;
    main_.RepaintAllFrames();
    if (!why.empty())
        ReportMessage(tr("The font %1 was changed, but cannot be read: its text shows in the built-in font.\n%2")
                          .arg(QString::fromStdString(name), QString::fromStdString(why))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
}
