// The main window's file commands and sign geometry: new, open, merge,
// save and close, the Sign Size menu, the geometry a message file brings,
// the caption and the status labels.
#include "composer/signdialogs/sign_menu.h"
#include "composer/app/main_form.h"
#include "composer/app/main_form_private.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QEventLoop>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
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

#include "base/regular_file.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/text.h"
#include "base/user_file.h"
#include "model/file_source.h"
#include "composer/settings/about_box.h"
#include "composer/frames/color256_select_form.h"
#include "composer/frames/message_file_check.h"
#include "composer/frames/edit_tools.h"
#include "composer/frames/frame_commands.h"
#include "composer/app/composer_wiring.h"
#include "composer/settings/editor_state.h"
#include "composer/app/format_commands.h"
#include "preview/progress_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/frames/logo_select_form.h"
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
#include "model/message_reader.h"
#include "model/palettes.h"
#include "signlink/schedlink_api.h"
#include "model/program_data.h"
#include "preview/media_browse_form.h"
#include "schedlink/schedlink.h"
#include "signlink/file_helpers.h"
#include "signlink/legacy_link.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace {
// From this many frames on, an open shows its progress (and moves its bar
// every this many frames).
constexpr int kLongMessageFrames = 100;
}  // namespace

// ---------------------------------------------------------------- geometry

void TMainForm1::RebuildSignSizeMenu() {
    signSizeMenu_->clear();
    const TSignGeometry current = CurrentGeometry();
    for (size_t i = 0; i < data_.signSizes.size(); ++i) {
        const TSignSize& size = data_.signSizes[i];
        QAction* item = signSizeMenu_->addAction(Q(size.MenuCaption()));
        item->setCheckable(true);
        item->setChecked(current.Matches(size));
        winkit::Connect(item, &QAction::triggered, this, [this, i] { Guarded([this, i] { SelectSignSize(static_cast<int>(i)); }); });
    }
}

void TMainForm1::SelectSignSize(int index) {
    const TSignSize size = data_.signSizes[static_cast<size_t>(index)];
    if (CurrentGeometry().Matches(size)) {
        RebuildSignSizeMenu();
        return;
    }
    const std::string question =
        Format(LoadResStd(sChangeColor).c_str(), size.HeightPixels(), size.width,
               ColorModeText(size.colorMode, ProgramData().R4B4Mode).c_str());
    if (AskQuestion(question, LoadResStd(sQuery), TReportButtons::YesNo) == TReportAnswer::No) {
        RebuildSignSizeMenu();
        return;
    }
    // Busy from the close question to the end of the change.
    const winkit::TBusyScope busy(busy_);
    if (!FormCloseQuery(TSaveBefore::NewMessage)) {
        RebuildSignSizeMenu();
        return;
    }
    SetMessageChanged(false);
    {
        TIniFile ini(data_.SettingsFile());
        const TSignGeometry g = CurrentGeometry();
        SavePreferenceSettings(ini, data_.prefs, QDir::currentPath().toStdString(), g.HeightPixels(), g.width,
                               g.colorMode, g.sevenRow, g.yellowMono);
    }
    TSignGeometry g = CurrentGeometry();
    g.width = size.width;
    g.lines = size.lines;
    g.colorMode = size.colorMode;
    g.sevenRow = size.sevenRow != 0;
    g.rowHeight = g.sevenRow ? 7 : 8;
    SetCurrentGeometry(g);
    BuildPalettesAndTypingColours();
    Doc().logos.Clear();
    {
        TIniFile ini(data_.SettingsFile());
        ReadPreferenceSettings(ini, data_.programFolder, g.lines, data_.prefs);
    }
    ResetEditorForSign();
    // The close question was asked above: the new sign starts empty.
    StartNewMessage();
    SetMessageFileFilters();
    RebuildSignSizeMenu();
}

void TMainForm1::AdoptSignGeometry(uint8_t colorMode, int32_t width, int32_t heightPixels) {
    TSignGeometry g = CurrentGeometry();
    AdoptGeometry(g, colorMode, width, heightPixels);
    SetCurrentGeometry(g);
    BuildPalettesAndTypingColours();
    Doc().logos.Clear();
    {
        TIniFile ini(data_.SettingsFile());
        ReadPreferenceSettings(ini, data_.programFolder, g.lines, data_.prefs);
    }
    ResetEditorForSign();
    // The sign now follows a message file, not the sign setup: the sizes
    // are no longer offered, and closing leaves SIGNCOMPOSER.DAT as the
    // sign setup wrote it.
    signSizeMenu_->menuAction()->setVisible(false);
    UpdateColourBox();
    SetMessageFileFilters();
}

void TMainForm1::ResetEditorForSign() {
    TProgramData& pd = ProgramData();
    pd.CurrentFontNumber = 1;
    pd.CurrentColorIndex = pd.SignColorMode == cmNineColour ? 80 : 200;
    pd.PixelScaleX = PixelScaleX();
    pd.PixelScaleY = PixelScaleY();
    data_.currentFileName = data_.programFolder + data_.newFileName;
    Guarded([this] { renderer_->Reset(); });
    for (EFrameControl* control : controls_) control->SetFrameSize();
    UpdateCaption();
    UpdateColourBox();
    if (formatCommands_ != nullptr) formatCommands_->ResetForSign();
    ArrangeFrames();
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    UpdateSetSignSizeCaption();
}

void TMainForm1::SetMessageFileFilters() {
    const char c = static_cast<char>(64 + ProgramData().SignLines);
    messageSuffix_ = QString("S8%1").arg(c);
    messageFilter_ = tr("Nuvix Message Files") + QString(" (*.S8%1 *.s8%2)").arg(c).arg(QChar(c).toLower());
}

void TMainForm1::UpdateCaption() {
    setWindowTitle(Q(MainCaption(data_.currentFileName, CurrentGeometry(), data_.settings.scheduleIndex)));
}

void TMainForm1::UpdateStatusLabels() {
    const TProgramData& pd = ProgramData();
    labelSignSize_->setText(QString("%1X%2").arg(pd.SignHeight()).arg(pd.SignWidth));
    labelFramePosition_->setText(QString("%1/%2").arg(EditorState().CurrentIndex() + 1).arg(Doc().frames.size()));
}


bool TMainForm1::AdoptFileGeometry(const std::string& path) {
    uint8_t mode = 0;
    int32_t width = 0, height = 0;
    if (!ReadMessageHeader(path, mode, width, height)) return false;
    const TProgramData& pd = ProgramData();
    if (mode != pd.SignColorMode || width != pd.SignWidth || height != pd.SignHeight()) {
        const std::string text = Format(LoadResStd(sSignSizeNotMatch).c_str(), height, width,
                                        ColorModeText(mode, pd.R4B4Mode).c_str());
        if (AskQuestion(text, LoadResStd(sWarning), TReportButtons::YesNo) != TReportAnswer::Yes) return false;
    }
    AdoptSignGeometry(mode, width, height);
    return true;
}

void TMainForm1::OpenCommandLineFile(const std::string& path) {
    if (!MessageFileReadable(path)) return;
    // The open message is saved or given up before the sign can change
    // under it; Cancel keeps it and drops the file.
    if (!SaveChangesFirst(TSaveBefore::OpeningAnother)) return;
    if (!AdoptFileGeometry(path)) return;
    StartNewMessage();
    OpenMessage(path);
    data_.currentFileName = path;
    data_.undo->Reset();
    Refresh();
}

QStringList TMainForm1::TakeHandOver(const QStringList& request) {
    // A composer that is closing would drop the request: the later start
    // says so.
    if (closing_.Held() || closed_ || closeAsked_ || closeAfterSend_ || programDataStatus_ <= 0) return request;
    // Nothing but the login is taken before it is answered; a login that
    // is refused would end the composer with the request.
    if (LoginPending()) return QStringList{kHandOverWaitsForLogin} + request;
    const TCommandLine line = ParseCommandLine(QStringList{"signcomposer"} + request);
    if (!line.error.empty()) return request;
    handOvers_.push_back(line);
    raise();
    activateWindow();
    return {};
}

void TMainForm1::CloseAfterWait(const QString& statusText) {
    closeAfterSend_ = true;
    statusBar()->showMessage(statusText);
}

bool TMainForm1::FreeForStartWork() const {
    return FreeForClose() && !editTools_->LogoSelectForm().isVisible();
}

bool TMainForm1::FreeForClose() const {
    return !busy_.Held() && timerWorkEnabled_ && !sendRunning_.Held() && winkit::TWindowWait::Running(*this) == nullptr &&
           !ModalRunning() &&
           QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr &&
           !frameCommands_->Playing();
}

void TMainForm1::RunHandOver(const TCommandLine& line) {
    if (!line.signAddress.empty()) Guarded([this, &line] { UseSignAddress(line.signAddress); });
    RunScheduleSwitches(line);
    if (!line.file.empty()) Guarded([this, &line] { OpenCommandLineFile(line.file); });
}

void TMainForm1::RunScheduleSwitches(const TCommandLine& line) {
    if (line.clearSchedules) Guarded([this] { EmptyAllClick(); });
    if (line.chooseScheduleFile) Guarded([this] { Setup1Click(); });
    if (line.schedule >= 0) Guarded([this, &line] { SignMenu().OpenSchedule(line.schedule); });
}

void TMainForm1::UseSignAddress(const std::string& address) {
    StoreSignAddress(data_.SettingsFile(), address);
    data_.sendLink->SetInternetIP(address);
    data_.sendLink->useInternet = true;
    data_.settings.internetIP = address;
    data_.settings.useInternet = true;
    UpdateConnectionMenu();
}

// ---------------------------------------------------------------- files

bool TMainForm1::SaveChangesFirst(TSaveBefore before) {
    if (!MessageChanged()) return true;
    const int32_t answer = querySaveForm_->Execute(before);
    if (answer == TQuerySaveForm::kCancel) return false;
    if (answer != TQuerySaveForm::kSave) return true;
    // A save that fails (its folder gone, a full disk) is shown here, and
    // the message it could not write stays.
    bool saved = false;
    Guarded([this, &saved] { saved = Save1Click(); });
    return saved;
}

bool TMainForm1::MenuItemNewFileClick() {
    if (!SaveChangesFirst(TSaveBefore::NewMessage)) return false;
    StartNewMessage();
    return true;
}

void TMainForm1::StartNewMessage() {
    // The frames go: the background frame's window lets go of its frame.
    if (formatCommands_ != nullptr) formatCommands_->ReleaseBackgroundFrame(true);
    EditorState().grid.currentFrame = nullptr;
    EditorState().ForgetCarets();
    Doc().Clear();
    EditorState().firstShownFrame = 0;
    SyncFrameControls();
    AddFrame();
    data_.undo->Reset();
    SetMessageChanged(false);
    data_.newFileName = "NEW" + CurrentGeometry().MessageFileExt();
    data_.currentFileName = data_.newFileName;
    UpdateCaption();
    BuildPalettesAndTypingColours();
    UpdateColourBox();
    Refresh();
}

void TMainForm1::Open1Click() {
    timerWorkEnabled_ = false;
    struct TRestore {
        TMainForm1* form;
        ~TRestore() { form->timerWorkEnabled_ = true; }
    } restore{this};
    // Busy from the close question to the end of the open.
    const winkit::TBusyScope busy(busy_);
    if (!FormCloseQuery(TSaveBefore::OpeningAnother)) return;
    // The dialog keeps the name last chosen in it; at first it offers the
    // file last opened.
    if (openDialogFileName_.isEmpty()) openDialogFileName_ = Q(data_.prefs.lastMsgName);
    const QString chosen = ChooseFileName(this, TFileDialogKind::Open, tr("Open"), Q(data_.prefs.lastMsgDir),
                                          messageFilter_, messageSuffix_, openDialogFileName_);
    if (chosen.isEmpty()) return;
    openDialogFileName_ = chosen;
    const std::string path = chosen.toStdString();
    // A file that does not read whole leaves the open message as it is.
    if (!MessageFileReadable(path)) return;
    data_.prefs.lastMsgDir = ExtractFilePath(path);
    data_.prefs.lastMsgName = path;
    {
        TIniFile ini(data_.SettingsFile());
        const TSignGeometry g = CurrentGeometry();
        SavePreferenceSettings(ini, data_.prefs, QDir::currentPath().toStdString(), g.HeightPixels(), g.width,
                               g.colorMode, g.sevenRow, g.yellowMono);
    }
    if (!AdoptFileGeometry(path)) return;
    StartNewMessage();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenMessage(path);
    QApplication::restoreOverrideCursor();
    data_.currentFileName = path;
    data_.undo->Reset();
    // A message moved with its files finds them beside it; a background
    // whose own file is there keeps it (Save asks about the others).
    Doc().backLogos.RelocateMissingFiles(ExtractFilePath(path));
    Refresh();
}

void TMainForm1::OpenMessage(const std::string& path) {
    data_.currentFileName = path;
    ProgramData().MessageFileErrors.clear();
    EditorState().grid.currentFrame = nullptr;
    EditorState().ForgetCarets();
    // The frames read take the place of the open ones, maybe at the same
    // addresses: the background frame's window lets go first, so that it
    // binds to the frame read and shows its text.
    if (formatCommands_ != nullptr) formatCommands_->ReleaseBackgroundFrame(false);
    TLinkSettings link;
    // A file whose link settings did not read leaves the link as it was.
    const bool linkRead = LoadMessageFile(path, link);
    if (!ProgramData().MessageFileErrors.empty())
        ReportMessage(ProgramData().MessageFileErrors, LoadResStd(sError), TReportIcon::Error);
    if (linkRead && data_.prefs.useConnectFromFile) data_.sendLink->SetLinkSettings(link);
    if (Doc().frames.empty()) Doc().frames.push_back(std::make_unique<EFrame>());
    for (auto& frame : Doc().frames) frame->SetFrameSize(ProgramData().SignWidth, ProgramData().SignLines);
    EditorState().SetCurrentIndex(0);
    EditorState().firstShownFrame = 0;
    SyncFrameControlsShowingProgress(tr("Opening %1 (%2 frames)...")
                                         .arg(Q(ExtractFileName(path)))
                                         .arg(Doc().frames.size()));
    for (EFrameControl* control : controls_) control->SetFrameSize();
    EditorState().Reload();
    ScrollToCurrentFrame();
    SelectFrame(0);
    UpdateCaption();
    SetMessageChanged(false);
    // The Setup menu shows the link the message brought.
    UpdateConnectionMenu();
    UpdateStatusLabels();
}

bool TMainForm1::Save1Click() {
    PurgeUnusedBackLogos();
    const std::string folder = ExtractFilePath(data_.currentFileName);
    if (!folder.empty() && Doc().backLogos.HasMovedFiles(folder) &&
        AskQuestion(LoadResStd(sSyncBg), LoadResStd(sSystem), TReportButtons::YesNo) == TReportAnswer::Yes)
        Doc().backLogos.RelocateFiles(folder);
    const TLinkSettings link = data_.sendLink->GetLinkSettings();
    if (ExtractFileName(data_.currentFileName) == data_.newFileName || saveAsRequested_) {
        const QString chosen = ChooseFileName(this, TFileDialogKind::Save, tr("Save As"), Q(data_.prefs.lastMsgDir),
                                              messageFilter_, messageSuffix_);
        if (chosen.isEmpty()) return false;
        data_.prefs.lastMsgDir = ExtractFilePath(chosen.toStdString());
        {
            TIniFile ini(data_.SettingsFile());
            const TSignGeometry g = CurrentGeometry();
            SavePreferenceSettings(ini, data_.prefs, QDir::currentPath().toStdString(), g.HeightPixels(), g.width,
                                   g.colorMode, g.sevenRow, g.yellowMono);
        }
        std::string target = MakeMessageFileName(chosen.toStdString());
        EditorState().Compile();
        // Any file of that name is asked about, one that cannot be read
        // too, and is replaced under its own spelling; the write road
        // refuses a folder of the name.
        if (const std::string existing = FindFileNoCase(target); !existing.empty()) {
            if (!overwriteQueryForm_->Execute(Q(ExtractFileName(existing)))) return false;
            if (!MayWriteUserFile(TUserFile(existing, std::string(), true))) return false;
            target = existing;
        }
        // A file saved under a new name keeps what no frame uses (the
        // pictures of its logo table, its sub-files); only a save under its
        // own name drops them.
        RepaintAllFrames();
        SaveMessageDocument(target, link);
        SetMessageChanged(false);
        data_.currentFileName = target;
        UpdateCaption();
    } else {
        EditorState().Compile();
        Doc().PurgeUnused();
        RepaintAllFrames();
        SaveMessageDocument(data_.currentFileName, link);
        SetMessageChanged(false);
    }
    Refresh();
    return true;
}

void TMainForm1::SaveAs1Click() {
    saveAsRequested_ = true;
    struct TClear {
        bool& flag;
        ~TClear() { flag = false; }
    } clear{saveAsRequested_};
    // Save As ends here; Save showed why nothing was written.
    static_cast<void>(Save1Click());
}

void TMainForm1::Merge1Click() {
    const QString chosen = ChooseFileName(this, TFileDialogKind::Merge, tr("Merge file"), Q(data_.prefs.lastMsgDir),
                                          messageFilter_, messageSuffix_);
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    if (MakeMessageFileName(path) == data_.currentFileName) {
        ReportMessage(LoadResStd(sMergeSelf), LoadResStd(sError), TReportIcon::Error);
        return;
    }
    // A file that does not read whole merges nothing, as it opens nothing.
    if (!MessageFileReadable(path)) return;
    // The frames of another sign's message would be cut to this one: such
    // a file is not merged.
    TMessageHeader header;
    if (std::unique_ptr<TStream> stream = OpenMessageStream(path)) {
        try {
            header = ReadMessageImageHeader(*stream);
        } catch (const Exception&) {
            header = TMessageHeader();
        }
    }
    ProgramData().MessageFileErrors.clear();
    const TProgramData& pd = ProgramData();
    if (header.IsMessage() &&
        (header.colorMode != pd.SignColorMode || header.width != pd.SignWidth || header.linesRows != pd.SignHeight())) {
        ReportMessage(tr("Size or Color do not match...\n\nFile Information:  %1 X %2   %3 Colors\n\n"
                         "Only a message of this sign's size and colors can be merged.")
                          .arg(header.linesRows)
                          .arg(header.width)
                          .arg(Q(ColorModeText(header.colorMode, pd.R4B4Mode)))
                          .toStdString(),
                      LoadResStd(sError), TReportIcon::Error);
        return;
    }
    // The merged frames are one change of the message: one step, and the
    // mark, only when a frame came in.
    Change([&] { MergeOnRoad(path); });
}

void TMainForm1::MergeOnRoad(const std::string& path) {
    EditorState().Compile();
    EFrame* current = EditorState().CurrentFrame();
    ProgramData().MergeFileName = path;
    struct TClear {
        ~TClear() { ProgramData().MergeFileName.clear(); }
    } clear;
    ProgramData().MessageFileErrors.clear();
    const bool merged = MergeMessageFile(path, EditorState().CurrentIndex());
    // What could not be read is shown; the frames read before it stay. A
    // file that does not open at all has been reported already.
    if (merged && !ProgramData().MessageFileErrors.empty()) {
        ReportMessage(ProgramData().MessageFileErrors, LoadResStd(sError), TReportIcon::Error);
    }
    ProgramData().MessageFileErrors.clear();
    if (!merged) return;
    // The merged frames come after the current one, which stays current.
    auto& frames = Doc().frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i]->SetFrameSize(ProgramData().SignWidth, ProgramData().SignLines);
        if (frames[i].get() == current) EditorState().SetCurrentIndex(static_cast<int>(i));
    }
    SyncFrameControlsShowingProgress(
        tr("Merging %1 (%2 frames)...").arg(Q(ExtractFileName(path))).arg(Doc().frames.size()));
    for (EFrameControl* control : controls_) control->SetFrameSize();
    Refresh();
}

void TMainForm1::SyncFrameControlsShowingProgress(const QString& text) {
    const int total = static_cast<int>(Doc().frames.size());
    if (total < kLongMessageFrames || mediaMenu_ == nullptr) {
        SyncFrameControls();
        return;
    }
    // A long message shows how far the laying out of its frames has come.
    // The window takes no command meanwhile, and a close waits for the
    // end; the progress window is painted on screen as it shows and at
    // each step, with no input of the operator taken.
    const winkit::TBusyScope busy(busy_);
    TProgressForm* progress = &MediaMenu().ProgressForm();
    const winkit::TWindowWait wait(*this, text, {progress}, [this] {
        CloseAfterWait(tr("The composer closes when the message has been laid out."));
    });
    const auto show = [progress] {
        progress->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    progress->Start(text.toStdString());
    show();
    struct THide {
        TProgressForm* form;
        ~THide() { form->hide(); }
    } hide{progress};
    SyncFrameControls([progress, &show](int made, int all) {
        if (made % kLongMessageFrames != 0) return;
        progress->SetPosition(made * 100 / all);
        show();
    });
    progress->SetPosition(100);
}

bool TMainForm1::FormCloseQuery(TSaveBefore before) {
    RecordBounds();
    if (frameCommands_->Playing()) {
        ReportMessage(LoadResStd(sStopPreviewEsc), LoadResStd(sWarning), TReportIcon::Warning);
        return false;
    }
    const winkit::TBusyScope busy(busy_);
    return SaveChangesFirst(before);
}

void TMainForm1::AskToClose() {
    if (closing_.Held() || closed_) return;
    closeAfterSend_ = true;
    // The close waits for the send, a box, a dialog or a preview: the
    // status line says so until it comes.
    if (sendRunning_.Held()) {
        statusBar()->showMessage(tr("The composer closes when the send has ended."));
        CloseIdleLibraryWindow();
    } else if (!waitCloseText_.isEmpty() && winkit::TWindowWait::Running(*this) != nullptr)
        statusBar()->showMessage(waitCloseText_);
    else if (!FreeForClose())
        statusBar()->showMessage(tr("The composer closes when the open dialog or the preview has ended."));
}

void TMainForm1::CloseIdleLibraryWindow() {
    // The library's Remote File Manager and Remote Schedule Manager stay
    // open until the operator closes them: asked to close, the composer
    // closes such a window as its title bar's X does, when nothing of its
    // own (a question, a transfer's window) stands over it. The call then
    // returns, and the composer closes.
    if (sendKind_ != taRemoteFiles && sendKind_ != taRemoteSchedules) return;
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr || top == this || top->parentWidget() != nullptr || qobject_cast<QDialog*>(top) == nullptr ||
        qobject_cast<QMessageBox*>(top) != nullptr)
        return;
    top->close();
}

void TMainForm1::closeEvent(QCloseEvent* event) {
    if (closing_.Held()) {
        closed_ = true;
        event->accept();
        Q_EMIT Closed();
        return;
    }
    // The library serves the signs from inside this window's command: the
    // window closes once that send has ended.
    if (sendRunning_.Held()) {
        closeAfterSend_ = true;
        statusBar()->showMessage(tr("The composer closes when the send has ended."));
        event->ignore();
        return;
    }
    // Closing only when the question said so: an error on the way (a save
    // that failed) keeps the window and its message.
    // The picture chooser beside the editor stays on top: it steps aside
    // for the save question and comes back, with its choice, when the
    // window stays.
    QPointer<TLogoSelectForm> chooser;
    if (editTools_ != nullptr && editTools_->LogoSelectForm().isVisible() && !editTools_->LogoSelectForm().isModal()) {
        chooser = &editTools_->LogoSelectForm();
        chooser->hide();
    }
    bool allowed = false;
    const winkit::TBusyScope busy(busy_);
    closeAsked_ = true;
    Guarded([this, &allowed] { allowed = programDataStatus_ <= 0 || FormCloseQuery(); });
    closeAsked_ = false;
    if (!allowed) {
        // The close that waited for a send or a dialog is over: the status
        // line no longer says it comes.
        statusBar()->clearMessage();
        if (chooser) chooser->show();
        event->ignore();
        return;
    }
    const winkit::TBusyScope closing(closing_);
    Guarded([this] { FormClose(); });
    closed_ = true;
    event->accept();
    Q_EMIT Closed();
}

void TMainForm1::FormClose() {
    if (formatCommands_ != nullptr) formatCommands_->BFramePropertyForm().hide();
    const winkit::TBusyScope busy(busy_);
    if (programDataStatus_ <= 0) return;
    SaveSendingState();
    TIniFile ini(data_.SettingsFile());
    const TSignGeometry g = CurrentGeometry();
    SavePreferenceSettings(ini, data_.prefs, QDir::currentPath().toStdString(), g.HeightPixels(), g.width,
                           g.colorMode, g.sevenRow, g.yellowMono);
    TakeConnectionSettings();
    data_.settings.Write(ini);
    if (signSizeMenu_->menuAction()->isVisible()) RewriteSignSetupHeader(data_.SignSetupFile(), g);
}

void TMainForm1::TakeConnectionSettings() {
    // The connection dialog, the telephone dialog and a message file's
    // link settings change the link and the repeat count; the settings
    // written at the end are these current values.
    const TSend& link = *data_.sendLink;
    TComposerSettings& s = data_.settings;
    s.signIdList = ProgramData().SignIdList;
    s.repeat = ProgramData().MessageRepeat;
    s.internetIP = link.GetInternetIP();
    s.internetPort = link.GetInternetPort() < 0 ? 65535 : link.GetInternetPort();
    s.baud = link.GetBaudRate();
    s.comPort = link.GetComPort();
    s.useModem = link.useModem;
    s.useInternet = link.useInternet;
    s.tel = link.telephone;
    s.internetAck = link.internetAck;
    s.wakeupResponse = link.wakeupResponse;
}

void TMainForm1::Refresh() {
    menuItemUndo_->setEnabled(data_.undo->count > 0);
    SyncFrameControls();
    ArrangeFrames();
    UpdateFrameButtons();
    UpdateStatusLabels();
    RepaintAllFrames();
}

