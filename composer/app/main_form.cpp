/*
 * Builds and runs the composer's main window. The constructor resolves the program folder and file
 * source, sets up the program data, renderer, frame editor and undo link, and reads the settings
 * into the send link and program data. It then creates the dialogs, actions, menus, tool bar and
 * frame area, followed by the format and frame command objects, wires them together, adds the
 * first frame and restores the window's place. Actions made in CreateActions run their slot
 * through Guarded, and only while no window wait runs. Timer1Timer runs every 200 ms: it handles
 * the start-up login, then one piece of start work per tick, a close put off by a send, and
 * otherwise refreshes the tool windows, Undo, the back-logo interval and the status labels.
 * RetranslateUi resets every text on a language change, and the language, locale and skin commands
 * store their choice in the settings file.
 */
#include "composer/signdialogs/sign_menu.h"
#include "composer/app/main_form.h"
#include "composer/app/main_form_private.h"
#include "composer/app/main_form_send.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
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
#include <QSignalBlocker>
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
#include "composer/frames/frame_commands.h"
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
#include "winkit/button_role.h"
#include "winkit/window_wait.h"
#include "model/program_data.h"
#include "preview/media_browse_form.h"
#include "schedlink/schedlink.h"
#include "signlink/file_helpers.h"
#include "signlink/legacy_link.h"
#include "winkit/guarded_connect.h"

TMainForm1::TMainForm1(const TOptions& options, QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainForm1");
    // Set before anything can resize the window, so resizeEvent records no bounds until
    // RestoreBounds has placed the window and clears the flag.
    boundsRestoring_ = true;
    data_.programFolder = ProgramFolderFor(options.programFolder);
    // A folder that could not be made fails each write into it, which says so.
    static_cast<void>(ForceDirectories(data_.programFolder));
    // The transfer library reads the hand-over file and "Control.cmd" from
    // the folder they are written to.
    SetSchedlinkProgramFolder(data_.programFolder.c_str());
    // Pictures are read through the message's file container, which takes
    // each file from disk at its first use: the message carries every
    // picture it names, wherever the operator chose it.
    SetFileSource(&MessageDocument().container);
    commandLineFile_ = options.commandLineFile;
    const TCommandLine& switches = options.startSwitches;
    // The switches are kept only when one of them asks for something (clear, choose a file, or a
    // schedule number of 0 or more); otherwise startSwitches_ stays empty and the timer skips the
    // schedule step.
    if (switches.clearSchedules || switches.chooseScheduleFile || switches.schedule >= 0) startSwitches_ = switches;

    // A --sign address is written to the settings file before the settings are read from that file
    // below.
    if (!options.signAddress.empty()) StoreSignAddress(data_.SettingsFile(), options.signAddress);
    int32_t customRowHeight = 0;
    {
        TIniFile ini(data_.SettingsFile());
        customRowHeight = ini.ReadInteger("SIGN", "CustomRowHeight", 0);
    }
    // programDataStatus_ decides the first show: 0 or less closes the window at once, while above
    // 0 allows the login wait and the report of damaged start files.
    programDataStatus_ = InitProgramData(data_, customRowHeight);
    renderer_ = MakeSignLineRenderer();
    // The editor is given the renderer by reference, so the renderer must be made on the line
    // before.
    editor_ = std::make_unique<TFrameEditor>(EditorState(), *renderer_, *data_.undo);
    // A change shows Undo at once (the main timer keeps it up to date too).
    data_.undo->onChanged = [this] {
        if (menuItemUndo_ != nullptr) menuItemUndo_->setEnabled(data_.undo->count > 0);
    };

    {
        // Read after InitProgramData, because the preferences take ProgramData().SignLines.
        TIniFile ini(data_.SettingsFile());
        data_.settings.Read(ini, data_.programFolder);
        ReadPreferenceSettings(ini, data_.programFolder, ProgramData().SignLines, data_.prefs);
    }
    // The send link is set from the settings just read, so these calls must follow the block
    // above.
    TSend& link = *data_.sendLink;
    link.SetBaudRate(data_.settings.baud);
    link.SetComPort(data_.settings.comPort);
    link.SetInternetIP(data_.settings.internetIP);
    link.SetInternetPort(data_.settings.internetPort);
    ProgramData().SignIdList = data_.settings.signIdList;
    ProgramData().MessageRepeat = data_.settings.repeat;
    // The modem strings of the link's dial.
    ProgramData().UserModemInitStr = data_.settings.userModemInitStr;
    ProgramData().ModemInitStrFile = data_.settings.modemInitStrFile;
    // 1 is the value that LanguageLocaleClick maps to its first list entry.
    ProgramData().TextCharset = 1;
    // The installed language's name is also written to the scheduler's ini file through
    // ShareLanguage.
    data_.languageName = InstallFolderLanguage(data_.programFolder);
    ShareLanguage();

    aboutBox_ = new TAboutBox(this);
    querySaveForm_ = new TQuerySaveForm(this);
    overwriteQueryForm_ = new TOverwriteQueryForm(this);
    queryDeleteForm_ = new TQueryDeleteForm(this);
    formLocale_ = new TFormLocale(this);
    formShowLog_ = new TFormShowLog(this);
    color256SelectForm_ = new TColor256SelectForm(*this);

    // The actions must exist before CreateMenus and CreateToolBar add and connect them.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    editTools_ = new TEditTools(*this);
    CreateSendingMenus();
    CreateFrameArea();
    // The format commands come before the frame commands, because the frame commands take the
    // format commands' background-frame property form.
    formatCommands_ = new TFormatCommands(*this);
    frameCommands_ = new TFrameCommands(*this, *frameMenu_, *editTools_, formatCommands_->BFramePropertyForm());
    // The frame commands enable or disable the text tool panel, and the hotkey panel when it
    // exists, together with the editor.
    frameCommands_->onEditorEnabled = [this](bool enabled) {
        formatCommands_->ToolPanel().setEnabled(enabled);
        if (QWidget* panel = sending_->hotkeyPanel) panel->setEnabled(enabled);
    };
    // This sets up a two-way link: the tool panel's variable button asks the sign menu to show or
    // hide the picker, and the picker's visibility checks the GVARBtn button in return.
    formatCommands_->ToolPanel().onVariablePicker = [this](bool show) { signMenu_->ShowVariablePicker(show); };
    signMenu_->VariablePicker().onVisibilityChanged = [this](bool shown) {
        if (auto* button = formatCommands_->ToolPanel().findChild<QToolButton*>("GVARBtn")) button->setChecked(shown);
    };
    WireComposerParts(*this);
    labelSignSize_ = new QLabel(this);
    labelSignSize_->setObjectName("LabelSignSize");
    labelFramePosition_ = new QLabel(this);
    labelFramePosition_->setObjectName("LabelFramePosition");
    statusBar()->addWidget(labelSignSize_);
    statusBar()->addWidget(labelFramePosition_);
    RebuildSignSizeMenu();
    // The Sign Size menu shows only when there are at least two sizes to choose from.
    signSizeMenu_->menuAction()->setVisible(data_.signSizes.size() >= 2);
    standardTool_->setVisible(data_.settings.standardTool);
    {
        // The stored setting is shown, not written back.
        const QSignalBlocker quiet(menuItemStandardTool_);
        menuItemStandardTool_->setChecked(data_.settings.standardTool);
    }

    // A new window starts with one frame; the undo history is reset after it is added, so adding
    // it cannot be undone, and the message counts as unchanged.
    AddFrame();
    data_.undo->Reset();
    ResetEditorForSign();
    SetMessageChanged(false);
    // A failure to register the file association is shown by Guarded, and the start goes on.
    Guarded([this] {
        RegisterFileAssociation(QCoreApplication::applicationFilePath().toStdString(),
                                CurrentGeometry().MessageFileExt());
    });
    SetMessageFileFilters();
    // RestoreBounds must come after the menus and bars exist, because it widens the bounds to
    // minimumSizeHint.
    RestoreBounds();
    // The last step of the start: a skin that cannot be recorded in the
    // settings is shown, and the window still opens.
    Guarded([this] { ApplySkin(data_.settings.skinFile); });
    UpdateLanguageChecks();
    RetranslateUi();

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(200);
    winkit::Connect(timer1_, &QTimer::timeout, this, &TMainForm1::Timer1Timer);
    timer1_->start();
    // Repaints the current frame while it has a back logo, at the interval that each main tick
    // sets from the frame's logo speed; it skips while the simulator is shown.
    backLogoTimer_ = new QTimer(this);
    backLogoTimer_->setObjectName("BackLogoTimer");
    backLogoTimer_->setInterval(200);
    winkit::Connect(backLogoTimer_, &QTimer::timeout, this, [this] {
        if (frameCommands_->SimulatorVisible()) return;
        EFrame* frame = EditorState().CurrentFrame();
        EFrameControl* control = FrameControl(EditorState().CurrentIndex());
        if (frame && control && frame->backLogo != kFrameNoBackLogo) control->update();
    });
    backLogoTimer_->start();
}

std::unique_ptr<TMainForm1> TMainForm1::Create(const TOptions& options) {
    // A write error in the constructor is thrown again with a hint to start on a writable folder;
    // other exceptions pass through unchanged.
    try {
        return std::make_unique<TMainForm1>(options);
    } catch (const EWriteError& e) {
        throw EWriteError(e.Message() + "\n\n" +
                          tr("The composer keeps its settings and data files in its program folder and needs to "
                             "write there. Start it on a folder you can write:\n"
                             "signcomposer --program-folder FOLDER")
                              .toStdString());
    }
}

TMainForm1::~TMainForm1() {
    // Frame controls are unbound from their frames before the program data that holds those frames
    // is released.
    for (EFrameControl* control : controls_) control->SetFrame(nullptr, 0);
    ReleaseProgramData(data_);
    // The file source is cleared only when it still points at this window's container, so a source
    // installed elsewhere stays in place.
    if (&CurrentFileSource() == &MessageDocument().container) SetFileSource(nullptr);
}

TUndoManager& TMainForm1::Undo() { return *data_.undo; }

// The scales are held to 1..16 whatever the settings say; for example, a stored 0 gives 1 and a
// stored 20 gives 16.
int TMainForm1::PixelScaleX() { return std::clamp(data_.settings.xScale, 1, 16); }

int TMainForm1::PixelScaleY() { return std::clamp(data_.settings.yScale, 1, 16); }

bool TMainForm1::MessageChanged() const { return ProgramData().MessageModified != 0; }

bool TMainForm1::Change(const std::function<void()>& change) { return data_.undo->Change(EditorState(), change); }

void TMainForm1::SetMessageChanged(bool changed) {
    ProgramData().MessageModified = changed ? 1 : 0;
    // The main timer keeps Undo up to date as well; an edit shows it at once.
    if (menuItemUndo_ != nullptr) menuItemUndo_->setEnabled(data_.undo->count > 0);
}

// ---------------------------------------------------------------- building

void TMainForm1::CreateActions() {
    // slot is a member-function pointer called on this window; an empty key leaves the action
    // without a shortcut.
    auto make = [this](const char* name, auto slot, QKeySequence key = QKeySequence()) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        if (!key.isEmpty()) action->setShortcut(key);
        // A command given while the window waits (a second request from a
        // timer or another window) starts nothing: the wait goes on alone.
        winkit::Connect(action, &QAction::triggered, this, [this, slot] {
            if (!winkit::TWindowWait::Running(*this)) Guarded([this, slot] { (this->*slot)(); });
        });
        return action;
    };
    menuItemNewFile_ = make("MenuItemNewFile", &TMainForm1::MenuItemNewFileClick, QKeySequence("Ctrl+N"));
    open1_ = make("Open1", &TMainForm1::Open1Click, QKeySequence("Ctrl+O"));
    merge1_ = make("Merge1", &TMainForm1::Merge1Click);
    save1_ = make("Save1", &TMainForm1::Save1Click, QKeySequence("Ctrl+S"));
    saveAs1_ = make("SaveAs1", &TMainForm1::SaveAs1Click);
    for (QAction* writes : {save1_, saveAs1_}) winkit::MarkButtonRole(*writes, winkit::TButtonRole::WritesUserFile);
    // Unlike the actions from make, Exit calls close() directly, without the window-wait check or
    // Guarded.
    exit1_ = new QAction(this);
    exit1_->setObjectName("Exit1");
    winkit::Connect(exit1_, &QAction::triggered, this, &QWidget::close);
    menuItemUndo_ = make("MenuItemUndo", &TMainForm1::MenuItemUndoClick, QKeySequence("Ctrl+Z"));
    // Disabled until the undo manager counts at least one step; onChanged and the main timer
    // enable it.
    menuItemUndo_->setEnabled(false);
    addFrame1_ = make("AddFrame1", &TMainForm1::AddFrame);
    insertFrame1_ = new QAction(this);
    insertFrame1_->setObjectName("InsertFrame1");
    // Inserts at the current index and then renumbers the frames; the work runs Guarded but has no
    // window-wait check.
    winkit::Connect(insertFrame1_, &QAction::triggered, this, [this] {
        Guarded([this] {
            InsertFrame(EditorState().CurrentIndex());
            RenumberFrames();
        });
    });
    deleteFrame1_ = make("DeleteFrame1", &TMainForm1::DeleteFrameBtnClick);
    addBFrame1_ = make("AddBFrame1", &TMainForm1::AddBFrame1Click);
    addAFrame1_ = make("AddAFrame1", &TMainForm1::AddAFrame1Click);
    makeBFrameTransparent1_ = make("MakeBFramebackgroundtransparent1",
                                   &TMainForm1::MakeBFramebackgroundtransparent1Click);
    menuItemStandardTool_ = new QAction(this);
    menuItemStandardTool_->setObjectName("MenuItemStandardTool");
    menuItemStandardTool_->setCheckable(true);
    // Each toggle shows or hides the bar and writes VIEW/STANDARDTOOL to the settings file at
    // once.
    winkit::Connect(menuItemStandardTool_, &QAction::toggled, this, [this](bool on) {
        standardTool_->setVisible(on);
        TIniFile ini(data_.SettingsFile());
        ini.WriteBool("VIEW", "STANDARDTOOL", on);
    });
    english1_ = make("English1", &TMainForm1::English1Click);
    english1_->setCheckable(true);
    french1_ = make("French1", &TMainForm1::French1Click);
    french1_->setCheckable(true);
    localeItem_ = make("Language1", &TMainForm1::LanguageLocaleClick);
    signcomposerHelp_ = make("SigncomposerHelp", &TMainForm1::SigncomposerHelpClick, QKeySequence(Qt::Key_F1));
    about2_ = make("About2", &TMainForm1::About2Click);
}

void TMainForm1::CreateMenus() {
    fileMenu_ = menuBar()->addMenu(QString());
    fileMenu_->addAction(menuItemNewFile_);
    fileMenu_->addAction(open1_);
    fileMenu_->addAction(merge1_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(save1_);
    fileMenu_->addAction(saveAs1_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(exit1_);
    editMenu_ = menuBar()->addMenu(QString());
    editMenu_->addAction(menuItemUndo_);
    frameMenu_ = menuBar()->addMenu(QString());
    frameMenu_->addAction(addFrame1_);
    frameMenu_->addAction(insertFrame1_);
    frameMenu_->addAction(deleteFrame1_);
    frameMenu_->addSeparator();
    frameMenu_->addAction(addAFrame1_);
    frameMenu_->addAction(addBFrame1_);
    frameMenu_->addAction(makeBFrameTransparent1_);
    viewMenu_ = menuBar()->addMenu(QString());
    viewMenu_->addAction(menuItemStandardTool_);
    mediaMenu_ = new TMediaMenu(*this, *viewMenu_);
    signSizeMenu_ = menuBar()->addMenu(QString());
    signSizeMenu_->setObjectName("SignSize1");
    languageMenu_ = menuBar()->addMenu(QString());
    languageMenu_->addAction(english1_);
    languageMenu_->addAction(french1_);
    languageMenu_->addSeparator();
    languageMenu_->addAction(localeItem_);
    skinMenu_ = menuBar()->addMenu(QString());
    RebuildSkinMenu();
    signMenu_ = new TSignMenu(*this, *data_.sendLink, data_.settings);
    helpMenu_ = menuBar()->addMenu(QString());
    helpMenu_->addAction(signcomposerHelp_);
    helpMenu_->addAction(about2_);
}

// Each shipped skin gets a checkable item whose data is its name; the default and iTunes skins get
// fixed object names so RetranslateUi can give them translated texts, and other skins show their
// file's base name.
void TMainForm1::RebuildSkinMenu() {
    skinMenu_->clear();
    const QStringList skins = ShippedSkins();
    for (const QString& skin : skins) {
        QAction* item = skinMenu_->addAction(QString());
        item->setCheckable(true);
        item->setData(skin);
        if (skin == kDefaultSkinName) item->setObjectName("MenuItemSkin1");
        else if (skin == kITunesSkinName) item->setObjectName("MenuItemSkin2");
        winkit::Connect(item, &QAction::triggered, this, [this, skin] { ApplySkin(skin.toStdString()); });
    }
    skinMenu_->addSeparator();
    // The last item picks any .skn file, which must pass IsSkinFile before it is applied; a
    // cancelled dialog does nothing, and because the item is not checkable, UpdateSkinChecks
    // leaves it alone.
    QAction* other = skinMenu_->addAction("...");
    other->setObjectName("LonghornSlate1");
    winkit::Connect(other, &QAction::triggered, this, [this] {
        const QString path = ChooseFileName(this, TFileDialogKind::Skin, tr("Skin"), ResourceFolder() + "skins",
                                            tr("Skin Files") + " (*.skn)", "skn");
        if (path.isEmpty()) return;
        if (!IsSkinFile(path.toStdString())) {
            ReportMessage(tr("%1 is not a skin: a skin is a style sheet of rules such as\n"
                             "QPushButton { color: black; }")
                              .arg(QFileInfo(path).fileName())
                              .toStdString(),
                          LoadResStd(sError), TReportIcon::Error);
            return;
        }
        ApplySkin(path.toStdString());
    });
    UpdateSkinChecks();
}

void TMainForm1::CreateToolBar() {
    standardTool_ = addToolBar(QString());
    standardTool_->setObjectName("StandardTool");
    standardTool_->setMovable(false);
    // Tool buttons never take focus, so a click leaves the keys where they were; a button with an
    // action triggers it, so that action's wait check and Guarded apply.
    auto button = [this](const char* name, QAction* action, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setFocusPolicy(Qt::NoFocus);
        if (action) winkit::Connect(b, &QToolButton::clicked, action, &QAction::trigger);
        standardTool_->addWidget(b);
        return b;
    };
    button("SpeedButton1", menuItemNewFile_, QStyle::SP_FileIcon);
    button("SpeedButton2", open1_, QStyle::SP_DialogOpenButton);
    button("SpeedButton3", save1_, QStyle::SP_DialogSaveButton);
    standardTool_->addSeparator();
    QToolButton* add = button("SpeedButton10", addFrame1_, QStyle::SP_FileDialogNewFolder);
    add->setIcon(QIcon());
    add->setText("+");
    QToolButton* insert = button("SpeedButton9", insertFrame1_, QStyle::SP_ArrowUp);
    insert->setIcon(QIcon());
    insert->setText("Ins");
    QToolButton* del = button("SpeedButton13", deleteFrame1_, QStyle::SP_TrashIcon);
    (void)del;
    standardTool_->addSeparator();
    // Fix and Global have no action: they are checkable and run their click handlers through
    // Guarded directly.
    fixBtn_ = button("FixBtn", nullptr, QStyle::SP_CustomBase);
    fixBtn_->setIcon(QIcon());
    fixBtn_->setText("Fix");
    fixBtn_->setCheckable(true);
    winkit::Connect(fixBtn_, &QToolButton::clicked, this, [this] { Guarded([this] { FixBtnClick(); }); });
    globalBtn_ = button("GlobalBtn", nullptr, QStyle::SP_CustomBase);
    globalBtn_->setIcon(QIcon());
    globalBtn_->setText("G");
    globalBtn_->setCheckable(true);
    winkit::Connect(globalBtn_, &QToolButton::clicked, this, [this] { Guarded([this] { GlobalBtnClick(); }); });
}

void TMainForm1::CreateFrameArea() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    frameArea_ = new QWidget(central);
    frameArea_->setObjectName("BackImage");
    frameArea_->setAutoFillBackground(true);
    // The frame area's resizes are caught in eventFilter, so the frames are arranged again
    // whenever the area changes size.
    frameArea_->installEventFilter(this);
    scrollBar1_ = new QScrollBar(Qt::Vertical, central);
    scrollBar1_->setObjectName("ScrollBar1");
    // Each step of the vertical bar is one frame: its value becomes firstShownFrame.
    scrollBar1_->setPageStep(1);
    winkit::Connect(scrollBar1_, &QScrollBar::valueChanged, this, [this](int value) {
        EditorState().firstShownFrame = value;
        ArrangeFrames();
        // The current frame keeps the keys while it is in view; scrolled
        // out of view, the first frame shown takes them over.
        EFrameControl* current = FrameControl(EditorState().CurrentIndex());
        if (current != nullptr && current->isVisible())
            current->setFocus();
        else if (FrameControl(EditorState().firstShownFrame) != nullptr)
            SelectFrame(EditorState().firstShownFrame);
    });
    hScrollBar_ = new QScrollBar(Qt::Horizontal, central);
    hScrollBar_->setObjectName("HScrollBar");
    // The horizontal bar only moves the frames; it changes neither the current frame nor the
    // focus.
    winkit::Connect(hScrollBar_, &QScrollBar::valueChanged, this, [this] { ArrangeFrames(); });
    auto* side = new QWidget(central);
    auto* sideLayout = new QGridLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    frameUpBtn_ = new QToolButton(side);
    frameUpBtn_->setObjectName("FrameUpBtn");
    frameUpBtn_->setArrowType(Qt::UpArrow);
    frameUpBtn_->setFocusPolicy(Qt::NoFocus);
    frameDownBtn_ = new QToolButton(side);
    frameDownBtn_->setObjectName("FrameDownBtn");
    frameDownBtn_->setArrowType(Qt::DownArrow);
    frameDownBtn_->setFocusPolicy(Qt::NoFocus);
    winkit::Connect(frameUpBtn_, &QToolButton::clicked, this, [this] { FrameUpDown(false); });
    winkit::Connect(frameDownBtn_, &QToolButton::clicked, this, [this] { FrameUpDown(true); });
    // Stretch rows above and below centre the two arrow buttons vertically in the side column.
    sideLayout->setRowStretch(0, 1);
    sideLayout->addWidget(frameUpBtn_, 1, 0);
    sideLayout->addWidget(frameDownBtn_, 2, 0);
    sideLayout->setRowStretch(3, 1);
    // Row 0 holds the side buttons, the frame area and the vertical bar; row 1 holds the
    // horizontal bar under the frame area. The frame area takes the spare width and height.
    grid->addWidget(side, 0, 0);
    grid->addWidget(frameArea_, 0, 1);
    grid->addWidget(scrollBar1_, 0, 2);
    grid->addWidget(hScrollBar_, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    setCentralWidget(central);
}

void TMainForm1::RetranslateUi() {
    // Runs at the end of the constructor and again on each LanguageChange; the sending menus are
    // retranslated only once they exist.
    if (sending_ != nullptr) RetranslateSendingMenus();
    fileMenu_->setTitle(tr("&File"));
    menuItemNewFile_->setText(tr("&New"));
    open1_->setText(tr("&Open"));
    merge1_->setText(tr("&Merge"));
    save1_->setText(tr("&Save"));
    saveAs1_->setText(tr("Save &As..."));
    exit1_->setText(tr("E&xit"));
    editMenu_->setTitle(tr("&Edit"));
    menuItemUndo_->setText(tr("Undo"));
    frameMenu_->setTitle(tr("F&rame"));
    addFrame1_->setText(tr("Add Frame"));
    insertFrame1_->setText(tr("&Insert Frame"));
    deleteFrame1_->setText(tr("&Delete Frame"));
    addAFrame1_->setText(tr("Add AFrame"));
    addBFrame1_->setText(tr("Add BFrame"));
    makeBFrameTransparent1_->setText(tr("Make All BFrame Background Transparent"));
    viewMenu_->setTitle(tr("&View"));
    menuItemStandardTool_->setText(tr("&Standard Tool"));
    signSizeMenu_->setTitle(tr("Sign Si&ze"));
    languageMenu_->setTitle(tr("Language"));
    english1_->setText(tr("English"));
    french1_->setText(tr("French"));
    localeItem_->setText(tr("&Language..."));
    skinMenu_->setTitle(tr("Skin"));
    // Skin items are told apart by object name; any other item with data shows its file's base
    // name, and the "..." item keeps its text.
    for (QAction* item : skinMenu_->actions()) {
        if (item->objectName() == "MenuItemSkin1") item->setText(tr("Default"));
        else if (item->objectName() == "MenuItemSkin2") item->setText(tr("iTunes"));
        else if (item->data().isValid()) item->setText(QFileInfo(item->data().toString()).baseName());
    }
    helpMenu_->setTitle(tr("&Help"));
    signcomposerHelp_->setText(tr("Signcomposer &Help"));
    about2_->setText(tr("&About"));
    standardTool_->setWindowTitle(tr("Standard Tool"));
    // A name with no matching child widget is skipped without error.
    auto hint = [this](const char* name, const QString& text) {
        if (auto* w = findChild<QWidget*>(name)) w->setToolTip(text);
    };
    hint("SpeedButton1", tr("New File"));
    hint("SpeedButton2", tr("Open File"));
    hint("SpeedButton3", tr("Save File"));
    hint("SpeedButton10", tr("Add Frame"));
    hint("SpeedButton9", tr("Insert Frame"));
    // Ins and Fix are captions, not hints, so they are set again here in the new language.
    if (auto* insert = findChild<QToolButton*>("SpeedButton9")) insert->setText(tr("Ins"));
    if (fixBtn_ != nullptr) fixBtn_->setText(tr("Fix"));
    hint("SpeedButton13", tr("Delete Frame"));
    hint("FixBtn", tr("Fix Frame"));
    hint("GlobalBtn", tr("Global Frame / Individual Lines"));
    hint("FrameUpBtn", tr("Frame Up"));
    hint("FrameDownBtn", tr("Frame Down"));
    hint("SpeedButton16", tr("Get Sign Information"));
    // The message file filter and the sign sizes' names in the new language.
    SetMessageFileFilters();
    RebuildSignSizeMenu();
    UpdateCaption();
    UpdateStatusLabels();
}

void TMainForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QMainWindow::changeEvent(event);
}

// The bounds kept in signcomposer.ini are those of the window's inside,
// without the frame the window manager draws: the window is placed by the
// same measure it was read with, so that it opens where it was closed.
void TMainForm1::RestoreBounds() {
    boundsRestoring_ = true;
    // A 1280 × 800 area at the origin is used when there is no primary screen.
    QRect screen(0, 0, 1280, 800);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    const TComposerSettings& s = data_.settings;
    QRect bounds;
    // Stored bounds count only when both the width and the height are above 0, and they are
    // widened to at least 400 × 300; for example, a stored 350 × 200 becomes 400 × 300 before the
    // size-hint check.
    if (s.appWidth > 0 && s.appHeight > 0) {
        bounds = QRect(s.appLeft, s.appTop, std::max(s.appWidth, 400), std::max(s.appHeight, 300));
    } else {
        // The first start: most of the screen, centred.
        const QSize size(screen.width() * 17 / 20, screen.height() * 17 / 20);
        // For example, a 1280 × 800 area gives 1088 × 680, placed with its centre on the area's
        // centre.
        bounds = QRect(screen.center() - QPoint(size.width() / 2, size.height() / 2), size);
    }
    // A place off the work area (another screen, a smaller one) is brought
    // inside, the frame and its title bar with it; the window is never
    // narrower than its tool bars.
    bounds.setSize(bounds.size().expandedTo(minimumSizeHint()));
    setGeometry(FitIntoArea(bounds, screen, WindowFrameMargins(*this)));
    // Cleared only after setGeometry, so the resize that it causes is not recorded.
    boundsRestoring_ = false;
}

void TMainForm1::RecordBounds() {
    // Kept in the settings held in memory; this method writes no file.
    const QRect inside = geometry();
    data_.settings.appLeft = inside.x();
    data_.settings.appTop = inside.y();
    data_.settings.appWidth = inside.width();
    data_.settings.appHeight = inside.height();
}

void TMainForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!boundsRestoring_) RecordBounds();
    // The frames are arranged on every resize, including the ones that happen while bounds are
    // being restored.
    ArrangeFrames();
}

bool TMainForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frameArea_ && event->type() == QEvent::Resize) ArrangeFrames();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The work below runs only once, on the first show.
    if (firstShow_) {
        firstShow_ = false;
        // Program data that failed (status 0 or less) closes the window from the event loop, after
        // the show has finished.
        if (programDataStatus_ <= 0) QTimer::singleShot(0, this, winkit::Guarded([this] { close(); }));
        // With a password, nothing but the login is taken until it is
        // answered: not a command, a tool button nor a key.
        if (programDataStatus_ > 0 && !ProgramData().PreviewMode && !loginDone_ &&
            data_.settings.AsksLogin())
            loginWait_ = std::make_unique<winkit::TWindowWait>(*this, tr("the login"), std::vector<QWidget*>{}, [this] {
                CloseAfterWait(tr("The composer closes when the login has been answered."));
            });
        UpdateStatusLabels();
        UpdateCaption();
        // Start-up files read in part are said once the window is there.
        if (programDataStatus_ > 0) {
            // An empty damage text means there is nothing to report; a non-empty text is reported
            // from the event loop, after the window is up.
            const std::string damage = StartDamageText();
            if (!damage.empty())
                QTimer::singleShot(0, this, winkit::Guarded([damage] {
                                       ReportMessage(damage, LoadResStd(sWarning), TReportIcon::Warning);
                                   }));
        }
        // The current frame's control takes the keys when the window first shows.
        if (EFrameControl* control = FrameControl(EditorState().CurrentIndex())) control->setFocus();
    }
}

// ---------------------------------------------------------------- timer

int32_t TMainForm1::BackLogoTimerInterval() const {
    const EFrame* frame = EditorState().CurrentFrame();
    // 200 ms when there is no current frame, the same interval the timer starts with.
    return frame ? BackLogoInterval(frame->logoSpeed) : 200;
}

void TMainForm1::Timer1Timer() {
    // timerTickRunning_ keeps a tick from running inside another tick, for example while a box
    // opened by this tick runs its own event loop; every return after it is set clears it.
    if (busy_.Held() || !isVisible() || ProgramData().PreviewMode || timerTickRunning_) return;
    timerTickRunning_ = true;
    // The caret is black only for msec 601 to 999 of each second, for example at .700 but not at
    // .300.
    caretBlack_ = QTime::currentTime().msec() > 600;
    if (EFrameControl* control = FrameControl(EditorState().CurrentIndex())) control->update();
    // Until the login is done, a tick where RunStartupLogin returns false stops here, and nothing
    // below runs.
    if (timerWorkEnabled_ && !loginDone_ && !RunStartupLogin()) {
        timerTickRunning_ = false;
        return;
    }
    // The start's file and the requests of later starts wait until the
    // operator has no box, dialog, preview or send open: what they open
    // replaces the message such a window works on.
    if ((startSwitches_ || !commandLineFile_.empty() || !handOvers_.empty()) && FreeForStartWork()) {
        // One piece of start work runs per tick, in this order: the schedule switches, then the
        // command-line file, then the oldest hand-over. Each is taken out before it runs, so it
        // runs only once even if it fails.
        if (startSwitches_) {
            const TCommandLine line = *startSwitches_;
            startSwitches_.reset();
            RunScheduleSwitches(line);
        } else if (!commandLineFile_.empty()) {
            const std::string path = commandLineFile_;
            commandLineFile_.clear();
            Guarded([this, &path] { OpenCommandLineFile(path); });
        } else {
            const TCommandLine line = handOvers_.front();
            handOvers_.pop_front();
            RunHandOver(line);
        }
        timerTickRunning_ = false;
        return;
    }
    // A close asked for during a send, once the send and what later starts
    // handed over before it are done; the picture chooser beside the editor
    // steps aside for the close's question.
    if (closeAfterSend_ && FreeForClose()) {
        // The flag is cleared before close(), so a close that is refused is not asked again on
        // later ticks.
        closeAfterSend_ = false;
        timerTickRunning_ = false;
        close();
        return;
    }
    // The tool windows, Undo, the back-logo interval and the status labels are refreshed only
    // while timerWorkEnabled_ is set.
    if (timerWorkEnabled_) {
        RefreshToolWindows();
        menuItemUndo_->setEnabled(data_.undo->count > 0);
        backLogoTimer_->setInterval(BackLogoTimerInterval());
        UpdateStatusLabels();
    }
    timerTickRunning_ = false;
}

void TMainForm1::RefreshToolWindows() {
    EFrame* frame = EditorState().CurrentFrame();
    const QCursor* cursor = QApplication::overrideCursor();
    // Nothing is refreshed when there is no current frame or while a wait cursor is up.
    if (frame == nullptr || (cursor != nullptr && cursor->shape() == Qt::WaitCursor)) return;
    // A background frame brings its property window up once, also the
    // first frame of the program, which no click has chosen.
    if (formatCommands_ != nullptr) formatCommands_->FollowBackgroundFrame(frame);
    // The bars can also be hidden through the tool bar area's own menu.
    auto follow = [](QAction* item, const QWidget* bar) {
        // The check is set only when it disagrees with the bar. Setting Standard Tool's check
        // fires its toggled handler, which also writes the new state to the settings file.
        if (item != nullptr && bar != nullptr && item->isChecked() == bar->isHidden()) item->setChecked(!bar->isHidden());
    };
    follow(menuItemStandardTool_, standardTool_);
    if (sending_ != nullptr) follow(sending_->hotkeyTool, sending_->hotkeyPanel);
}
// ---------------------------------------------------------------- help, language, skins

void TMainForm1::SigncomposerHelpClick() {
    const QString path = QFileInfo(ResourceFolder() + "help/signcomposer.html").absoluteFilePath();
    // A missing help file is reported with its full path, and nothing opens.
    if (!QFileInfo::exists(path)) {
        ReportMessage(tr("Help file signcomposer.html not found\n%1").arg(path).toStdString(), "Nuvix Message Composer",
                      TReportIcon::Error);
        return;
    }
    const auto notShown = [path] {
        ReportMessage(tr("The desktop's browser could not show %1").arg(path).toStdString(), LoadResStd(sError),
                      TReportIcon::Error);
    };
    // notShown is given to OpenUrl and is also called when OpenUrl returns false.
    if (!OpenUrl(QUrl::fromLocalFile(path), notShown)) notShown();
}

void TMainForm1::About2Click() { aboutBox_->Execute(Q(data_.versionText), Q(data_.buildDate)); }

void TMainForm1::English1Click() {
    // The media browser's bounds are saved before the language is installed and restored after it.
    mediaMenu_->MediaBrowseForm().SaveBounds();
    // English is built in: installing it cannot fail.
    static_cast<void>(InstallLanguage("ENGLISH"));
    StoreLanguage("ENGLISH");
    UpdateLanguageChecks();
    mediaMenu_->MediaBrowseForm().RestoreBounds();
}

void TMainForm1::French1Click() {
    mediaMenu_->MediaBrowseForm().SaveBounds();
    // A French set that fails to load is still stored, so it applies at the next start, as the
    // warning says.
    if (!InstallLanguage("FRENCH"))
        ReportMessage(tr("The French texts could not be loaded; they take effect at the next start.").toStdString(),
                      LoadResStd(sWarning), TReportIcon::Warning);
    StoreLanguage("FRENCH");
    UpdateLanguageChecks();
    mediaMenu_->MediaBrowseForm().RestoreBounds();
}

void TMainForm1::StoreLanguage(const std::string& name) {
    TIniFile ini(data_.SettingsFile());
    // The choice goes to the composer's settings, into memory, and through ShareLanguage into the
    // scheduler's ini file.
    StoreLanguageSetting(ini, name);
    data_.languageName = name;
    ShareLanguage();
}

void TMainForm1::ShareLanguage() {
    // The scheduler's ini file in the same program folder gets the language under Setup/LANGUAGE.
    TIniFile(data_.programFolder + "signscheduler.ini").WriteString("Setup", "LANGUAGE", data_.languageName);
}

void TMainForm1::UpdateLanguageChecks() {
    // Any language name other than FRENCH checks English.
    const bool french = data_.languageName == "FRENCH";
    french1_->setChecked(french);
    english1_->setChecked(!french);
}

void TMainForm1::LanguageLocaleClick() {
    const int32_t charset = ProgramData().TextCharset;
    // The charset maps to a list index and back: 178 and 1, 177 and 2, anything else and 0, stored
    // as 1. For example, a charset of 5 shows entry 0 and becomes 1 if confirmed; a cancelled
    // dialog changes nothing.
    formLocale_->SetItemIndex(charset == 178 ? 1 : charset == 177 ? 2 : 0);
    if (!formLocale_->Execute()) return;
    const int index = formLocale_->ItemIndex();
    ProgramData().TextCharset = index == 1 ? 178 : index == 2 ? 177 : 1;
}

void TMainForm1::ApplySkin(const std::string& name) {
    const std::string path = ResolveSkinPath(name, data_.programFolder);
    // Nothing changes when the name resolves to no path or the skin fails to load; only a loaded
    // skin is recorded in memory, in SETUP/SkinFile and in the menu checks.
    if (path.empty()) return;
    if (!LoadSkin(path)) return;
    // A shipped skin is kept by its name, so that the setting holds
    // wherever the programs are installed.
    data_.settings.skinFile = SkinSetting(path, data_.programFolder);
    TIniFile ini(data_.SettingsFile());
    ini.WriteString("SETUP", "SkinFile", data_.settings.skinFile);
    UpdateSkinChecks();
}

void TMainForm1::UpdateSkinChecks() {
    const QString current = Q(data_.settings.skinFile);
    for (QAction* item : skinMenu_->actions()) {
        if (!item->isCheckable()) continue;
        const QString name = item->data().toString();
        // An item is checked when the stored setting contains its name, so a full path that holds
        // a shipped skin's name checks it too; an item with an empty name is never checked.
        item->setChecked(!name.isEmpty() && current.contains(name));
    }
}

void TMainForm1::UpdateColourBox() {
    // The tool panel's font list and boxes show what the next typed
    // character gets.
    if (formatCommands_ != nullptr) formatCommands_->ToolPanel().ShowCurrentAttributes();
}
