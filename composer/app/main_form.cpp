#include "composer/signdialogs/sign_menu.h"
#include "composer/app/main_form.h"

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
#include "composer/app/edit_tools.h"
#include "composer/app/frame_commands.h"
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

constexpr int kFrameGap = 50;
constexpr int kFrameLeft = 40;

QString Q(const std::string& s) { return QString::fromStdString(s); }

EMessageDocument& Doc() { return MessageDocument(); }

}  // namespace

template <typename F>
void TMainForm1::Guarded(F&& command) {
    try {
        command();
    } catch (const Exception& e) {
        ReportMessage(e.Message(), LoadResStd(sError), TReportIcon::Error);
    } catch (const std::exception& e) {
        ReportMessage(e.what(), LoadResStd(sError), TReportIcon::Error);
    }
}

TMainForm1::TMainForm1(const TOptions& options, QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainForm1");
    boundsRestoring_ = true;
    data_.programFolder = IncludeTrailingPathDelimiter(
        options.programFolder.empty() ? ProgramFileFolder() : options.programFolder);
    ForceDirectories(data_.programFolder);
    // The transfer library reads the hand-over file and "Control.cmd" from
    // the folder they are written to.
    SetSchedlinkProgramFolder(data_.programFolder.c_str());
    // Pictures are read through the message's file container, which takes
    // each file from disk at its first use: the message carries every
    // picture it names, wherever the operator chose it.
    SetFileSource(&MessageDocument().container);
    commandLineFile_ = options.commandLineFile;

    if (!options.signAddress.empty()) {
        TIniFile ini(data_.SettingsFile());
        ini.WriteString("SIGN", "InternetIP", options.signAddress);
        ini.WriteBool("SIGN", "USEINTERNET", true);
    }
    int32_t customRowHeight = 0;
    {
        TIniFile ini(data_.SettingsFile());
        customRowHeight = ini.ReadInteger("SIGN", "CustomRowHeight", 0);
    }
    programDataStatus_ = InitProgramData(data_, customRowHeight);
    renderer_ = MakeSignLineRenderer();
    editor_ = std::make_unique<TFrameEditor>(EditorState(), *renderer_, *data_.undo);

    {
        TIniFile ini(data_.SettingsFile());
        data_.settings.Read(ini, data_.programFolder);
        ReadPreferenceSettings(ini, data_.programFolder, ProgramData().SignLines, data_.prefs);
    }
    TSend& link = *data_.sendLink;
    link.SetBaudRate(data_.settings.baud);
    link.SetComPort(data_.settings.comPort);
    link.SetInternetIP(data_.settings.internetIP);
    link.SetInternetPort(data_.settings.internetPort);
    ProgramData().SignIdList = data_.settings.signIdList;
    ProgramData().MessageRepeat = data_.settings.repeat;
    ProgramData().TextCharset = 1;
    {
        TIniFile ini(data_.SettingsFile());
        const bool systemFrench = QLocale::system().language() == QLocale::French;
        data_.languageName = StartupLanguage(ReadLanguageSetting(ini), systemFrench);
        if (!InstallLanguage(data_.languageName)) data_.languageName = "ENGLISH";
    }

    aboutBox_ = new TAboutBox(this);
    querySaveForm_ = new TQuerySaveForm(this);
    overwriteQueryForm_ = new TOverwriteQueryForm(this);
    queryDeleteForm_ = new TQueryDeleteForm(this);
    formLocale_ = new TFormLocale(this);
    formShowLog_ = new TFormShowLog(this);
    color256SelectForm_ = new TColor256SelectForm(this);

    CreateActions();
    CreateMenus();
    CreateToolBar();
    editTools_ = new TEditTools(*this);
    CreateSendingMenus();
    CreateFrameArea();
    formatCommands_ = new TFormatCommands(*this);
    frameCommands_ = new TFrameCommands(*this, *frameMenu_);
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
    signSizeMenu_->menuAction()->setVisible(data_.signSizes.size() >= 2);
    standardTool_->setVisible(data_.settings.standardTool);
    menuItemStandardTool_->setChecked(data_.settings.standardTool);

    AddFrame();
    data_.undo->Reset();
    ResetEditorForSign();
    SetMessageChanged(false);
    Guarded([this] {
        RegisterFileAssociation(QCoreApplication::applicationFilePath().toStdString(),
                                CurrentGeometry().MessageFileExt());
    });
    SetMessageFileFilters();
    RestoreBounds();
    ApplySkin(data_.settings.skinFile);
    UpdateLanguageChecks();
    RetranslateUi();

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(200);
    connect(timer1_, &QTimer::timeout, this, &TMainForm1::Timer1Timer);
    timer1_->start();
    backLogoTimer_ = new QTimer(this);
    backLogoTimer_->setObjectName("BackLogoTimer");
    backLogoTimer_->setInterval(200);
    connect(backLogoTimer_, &QTimer::timeout, this, [this] {
        if (frameCommands_->SimulatorVisible()) return;
        EFrame* frame = EditorState().CurrentFrame();
        EFrameControl* control = FrameControl(EditorState().CurrentIndex());
        if (frame && control && frame->backLogo != kFrameNoBackLogo) control->update();
    });
    backLogoTimer_->start();
}

TMainForm1::~TMainForm1() {
    for (EFrameControl* control : controls_) control->SetFrame(nullptr, 0);
    ReleaseProgramData(data_);
    if (&CurrentFileSource() == &MessageDocument().container) SetFileSource(nullptr);
}

TUndoManager& TMainForm1::Undo() { return *data_.undo; }

int TMainForm1::PixelScaleX() { return std::clamp(data_.settings.xScale, 1, 16); }

int TMainForm1::PixelScaleY() { return std::clamp(data_.settings.yScale, 1, 16); }

bool TMainForm1::MessageChanged() const { return ProgramData().MessageModified != 0; }

void TMainForm1::SetMessageChanged(bool changed) {
    ProgramData().MessageModified = changed ? 1 : 0;
    // The main timer keeps Undo up to date as well; an edit shows it at once.
    if (menuItemUndo_ != nullptr) menuItemUndo_->setEnabled(data_.undo->count > 0);
}

std::string TMainForm1::SizeCaptionText() const { return SizeCaption(CurrentGeometry()); }

// ---------------------------------------------------------------- building

void TMainForm1::CreateActions() {
    auto make = [this](const char* name, auto slot, QKeySequence key = QKeySequence()) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, slot] { Guarded([this, slot] { (this->*slot)(); }); });
        return action;
    };
    menuItemNewFile_ = make("MenuItemNewFile", &TMainForm1::MenuItemNewFileClick, QKeySequence("Ctrl+N"));
    open1_ = make("Open1", &TMainForm1::Open1Click, QKeySequence("Ctrl+O"));
    merge1_ = make("Merge1", &TMainForm1::Merge1Click);
    save1_ = make("Save1", &TMainForm1::Save1Click, QKeySequence("Ctrl+S"));
    saveAs1_ = make("SaveAs1", &TMainForm1::SaveAs1Click);
    exit1_ = new QAction(this);
    exit1_->setObjectName("Exit1");
    connect(exit1_, &QAction::triggered, this, &QWidget::close);
    menuItemUndo_ = make("MenuItemUndo", &TMainForm1::MenuItemUndoClick, QKeySequence("Ctrl+Z"));
    menuItemUndo_->setEnabled(false);
    addFrame1_ = make("AddFrame1", &TMainForm1::AddFrame);
    insertFrame1_ = new QAction(this);
    insertFrame1_->setObjectName("InsertFrame1");
    connect(insertFrame1_, &QAction::triggered, this, [this] {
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
    connect(menuItemStandardTool_, &QAction::toggled, this, [this](bool on) {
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

void TMainForm1::RebuildSkinMenu() {
    skinMenu_->clear();
    const QStringList skins = ShippedSkins();
    for (const QString& skin : skins) {
        QAction* item = skinMenu_->addAction(QString());
        item->setCheckable(true);
        item->setData(skin);
        if (skin == kDefaultSkinName) item->setObjectName("MenuItemSkin1");
        else if (skin == kITunesSkinName) item->setObjectName("MenuItemSkin2");
        connect(item, &QAction::triggered, this, [this, skin] { ApplySkin(skin.toStdString()); });
    }
    skinMenu_->addSeparator();
    QAction* other = skinMenu_->addAction("...");
    other->setObjectName("LonghornSlate1");
    connect(other, &QAction::triggered, this, [this] {
        const QString path = ChooseFileName(this, TFileDialogKind::Skin, tr("Skin"), ResourceFolder() + "skins",
                                            tr("Skin Files") + " (*.skn)", "skn");
        if (!path.isEmpty()) ApplySkin(path.toStdString());
    });
    UpdateSkinChecks();
}

void TMainForm1::CreateToolBar() {
    standardTool_ = addToolBar(QString());
    standardTool_->setObjectName("StandardTool");
    standardTool_->setMovable(false);
    auto button = [this](const char* name, QAction* action, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setFocusPolicy(Qt::NoFocus);
        if (action) connect(b, &QToolButton::clicked, action, &QAction::trigger);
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
    fixBtn_ = button("FixBtn", nullptr, QStyle::SP_CustomBase);
    fixBtn_->setIcon(QIcon());
    fixBtn_->setText("Fix");
    fixBtn_->setCheckable(true);
    connect(fixBtn_, &QToolButton::clicked, this, [this] { Guarded([this] { FixBtnClick(); }); });
    globalBtn_ = button("GlobalBtn", nullptr, QStyle::SP_CustomBase);
    globalBtn_->setIcon(QIcon());
    globalBtn_->setText("G");
    globalBtn_->setCheckable(true);
    connect(globalBtn_, &QToolButton::clicked, this, [this] { Guarded([this] { GlobalBtnClick(); }); });
    standardTool_->addSeparator();
    foreColorBox_ = button("ForeComboBox", nullptr, QStyle::SP_CustomBase);
    foreColorBox_->setIcon(QIcon());
    connect(foreColorBox_, &QToolButton::clicked, this, [this] { ForeColorBoxClick(); });
}

void TMainForm1::CreateFrameArea() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    frameArea_ = new QWidget(central);
    frameArea_->setObjectName("BackImage");
    frameArea_->setAutoFillBackground(true);
    frameArea_->installEventFilter(this);
    scrollBar1_ = new QScrollBar(Qt::Vertical, central);
    scrollBar1_->setObjectName("ScrollBar1");
    scrollBar1_->setPageStep(1);
    connect(scrollBar1_, &QScrollBar::valueChanged, this, [this](int value) {
        EditorState().firstShownFrame = value;
        ArrangeFrames();
    });
    hScrollBar_ = new QScrollBar(Qt::Horizontal, central);
    hScrollBar_->setObjectName("HScrollBar");
    connect(hScrollBar_, &QScrollBar::valueChanged, this, [this] { ArrangeFrames(); });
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
    connect(frameUpBtn_, &QToolButton::clicked, this, [this] { FrameUpDown(false); });
    connect(frameDownBtn_, &QToolButton::clicked, this, [this] { FrameUpDown(true); });
    sideLayout->setRowStretch(0, 1);
    sideLayout->addWidget(frameUpBtn_, 1, 0);
    sideLayout->addWidget(frameDownBtn_, 2, 0);
    sideLayout->setRowStretch(3, 1);
    grid->addWidget(side, 0, 0);
    grid->addWidget(frameArea_, 0, 1);
    grid->addWidget(scrollBar1_, 0, 2);
    grid->addWidget(hScrollBar_, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    setCentralWidget(central);
}

void TMainForm1::RetranslateUi() {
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
    for (QAction* item : skinMenu_->actions()) {
        if (item->objectName() == "MenuItemSkin1") item->setText(tr("Default"));
        else if (item->objectName() == "MenuItemSkin2") item->setText(tr("iTunes"));
        else if (item->data().isValid()) item->setText(QFileInfo(item->data().toString()).baseName());
    }
    helpMenu_->setTitle(tr("&Help"));
    signcomposerHelp_->setText(tr("Signcomposer &Help"));
    about2_->setText(tr("&About"));
    standardTool_->setWindowTitle(tr("Standard Tool"));
    auto hint = [this](const char* name, const QString& text) {
        if (auto* w = findChild<QWidget*>(name)) w->setToolTip(text);
    };
    hint("SpeedButton1", tr("New File"));
    hint("SpeedButton2", tr("Open File"));
    hint("SpeedButton3", tr("Save File"));
    hint("SpeedButton10", tr("Add Frame"));
    hint("SpeedButton9", tr("Insert Frame"));
    if (auto* insert = findChild<QToolButton*>("SpeedButton9")) insert->setText(tr("Ins"));
    if (fixBtn_ != nullptr) fixBtn_->setText(tr("Fix"));
    hint("SpeedButton13", tr("Delete Frame"));
    hint("FixBtn", tr("Fix Frame"));
    hint("GlobalBtn", tr("Global Frame / Individual Lines"));
    hint("FrameUpBtn", tr("Frame Up"));
    hint("FrameDownBtn", tr("Frame Down"));
    hint("ForeComboBox", tr("Text Colour"));
    UpdateCaption();
    UpdateStatusLabels();
}

void TMainForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QMainWindow::changeEvent(event);
}

// ---------------------------------------------------------------- geometry

void TMainForm1::RebuildSignSizeMenu() {
    signSizeMenu_->clear();
    const TSignGeometry current = CurrentGeometry();
    for (size_t i = 0; i < data_.signSizes.size(); ++i) {
        const TSignSize& size = data_.signSizes[i];
        QAction* item = signSizeMenu_->addAction(Q(size.MenuCaption()));
        item->setCheckable(true);
        item->setChecked(current.Matches(size));
        connect(item, &QAction::triggered, this, [this, i] { Guarded([this, i] { SelectSignSize(static_cast<int>(i)); }); });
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
               ColorModeName(size.colorMode, ProgramData().R4B4Mode).c_str());
    if (AskQuestion(question, LoadResStd(sQuery), TReportButtons::YesNo) == TReportAnswer::No) {
        RebuildSignSizeMenu();
        return;
    }
    if (!FormCloseQuery()) {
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
    MenuItemNewFileClick();
    SetMessageFileFilters();
    RebuildSignSizeMenu();
    busy_ = false;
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
    // The sizes stay on offer; the one that matches the file is checked.
    RebuildSignSizeMenu();
    signSizeMenu_->menuAction()->setVisible(data_.signSizes.size() >= 2);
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
}

void TMainForm1::SetMessageFileFilters() {
    const char c = static_cast<char>(64 + ProgramData().SignLines);
    messageSuffix_ = QString("S8%1").arg(c);
    messageFilter_ = QString("Nuvix Message Files (*.S8%1 *.s8%2)").arg(c).arg(QChar(c).toLower());
}

void TMainForm1::UpdateCaption() {
    setWindowTitle(Q(MainCaption(data_.currentFileName, CurrentGeometry(), data_.settings.scheduleIndex)));
}

void TMainForm1::UpdateStatusLabels() {
    const TProgramData& pd = ProgramData();
    labelSignSize_->setText(QString("%1X%2").arg(pd.SignHeight()).arg(pd.SignWidth));
    labelFramePosition_->setText(QString("%1/%2").arg(EditorState().CurrentIndex() + 1).arg(Doc().frames.size()));
}

void TMainForm1::RestoreBounds() {
    boundsRestoring_ = true;
    QRect screen(0, 0, 1280, 800);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    TComposerSettings& s = data_.settings;
    // The first start: most of the screen, centred. The window's frame is
    // placed, so that its title bar stays on the screen.
    const bool saved = s.appWidth > 0 && s.appHeight > 0;
    const int width = std::min(saved ? s.appWidth : screen.width() * 17 / 20, screen.width());
    const int height = std::min(saved ? s.appHeight : screen.height() * 17 / 20, screen.height());
    resize(std::max(width, 400), std::max(height, 300));
    int left = saved ? s.appLeft : screen.x() + (screen.width() - width) / 2;
    int top = saved ? s.appTop : screen.y() + (screen.height() - height) / 2;
    left = std::clamp(left, screen.x(), std::max(screen.x(), screen.right() - 100));
    top = std::clamp(top, screen.y(), std::max(screen.y(), screen.bottom() - 100));
    move(left, top);
    boundsRestoring_ = false;
}

void TMainForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!boundsRestoring_) {
        data_.settings.appLeft = x();
        data_.settings.appTop = y();
        data_.settings.appWidth = width();
        data_.settings.appHeight = height();
    }
    ArrangeFrames();
}

bool TMainForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frameArea_ && event->type() == QEvent::Resize) ArrangeFrames();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShow_) {
        firstShow_ = false;
        if (programDataStatus_ <= 0) QTimer::singleShot(0, this, [this] { close(); });
        UpdateStatusLabels();
        UpdateCaption();
        if (EFrameControl* control = FrameControl(EditorState().CurrentIndex())) control->setFocus();
    }
}

// ---------------------------------------------------------------- timer

int32_t TMainForm1::BackLogoTimerInterval() const {
    const EFrame* frame = EditorState().CurrentFrame();
    return frame ? BackLogoInterval(frame->logoSpeed) : 200;
}

void TMainForm1::Timer1Timer() {
    if (busy_ || !isVisible() || timerTickRunning_) return;
    timerTickRunning_ = true;
    caretBlack_ = QTime::currentTime().msec() > 600;
    if (EFrameControl* control = FrameControl(EditorState().CurrentIndex())) control->update();
    if (timerWorkEnabled_ && !loginDone_ && !RunStartupLogin()) {
        timerTickRunning_ = false;
        return;
    }
    if (timerWorkEnabled_ && !commandLineFile_.empty()) {
        const std::string path = commandLineFile_;
        commandLineFile_.clear();
        Guarded([this, &path] { OpenCommandLineFile(path); });
        timerTickRunning_ = false;
        return;
    }
    if (timerWorkEnabled_) {
        menuItemUndo_->setEnabled(data_.undo->count > 0);
        backLogoTimer_->setInterval(BackLogoTimerInterval());
        UpdateStatusLabels();
    }
    timerTickRunning_ = false;
}

bool TMainForm1::AdoptFileGeometry(const std::string& path) {
    uint8_t mode = 0;
    int32_t width = 0, height = 0;
    if (!ReadMessageHeader(path, mode, width, height)) return false;
    const TProgramData& pd = ProgramData();
    if (mode != pd.SignColorMode || width != pd.SignWidth || height != pd.SignHeight()) {
        const std::string text = Format(LoadResStd(sSignSizeNotMatch).c_str(), height, width,
                                        ColorModeName(mode, pd.R4B4Mode).c_str());
        if (AskQuestion(text, LoadResStd(sWarning), TReportButtons::YesNo) != TReportAnswer::Yes) return false;
    }
    AdoptSignGeometry(mode, width, height);
    return true;
}

void TMainForm1::OpenCommandLineFile(const std::string& path) {
    if (!MessageFileReadable(path) || !AdoptFileGeometry(path)) return;
    MenuItemNewFileClick();
    OpenMessage(path);
    data_.currentFileName = path;
    data_.undo->Reset();
    Refresh();
}

// ---------------------------------------------------------------- frames

EFrameControl* TMainForm1::FrameControl(int index) {
    if (index < 0 || index >= static_cast<int>(controls_.size())) return nullptr;
    return controls_[static_cast<size_t>(index)];
}

void TMainForm1::SyncFrameControls() {
    auto& frames = Doc().frames;
    while (controls_.size() < frames.size()) {
        auto* control = new EFrameControl(*this, frameArea_);
        controls_.push_back(control);
        control->SetFrame(frames[controls_.size() - 1].get(), static_cast<int>(controls_.size()) - 1);
        control->SetFrameSize();
    }
    while (controls_.size() > frames.size()) {
        EFrameControl* control = controls_.back();
        controls_.pop_back();
        control->SetFrame(nullptr, 0);
        control->hide();
        control->deleteLater();
    }
    for (size_t i = 0; i < frames.size(); ++i)
        if (controls_[i]->Frame() != frames[i].get() || controls_[i]->Index() != static_cast<int>(i))
            controls_[i]->SetFrame(frames[i].get(), static_cast<int>(i));
}

int TMainForm1::FrameAreaHeight() { return frameArea_->height(); }

int TMainForm1::VisibleFrameCount() {
    if (controls_.empty()) return 1;
    return std::max(1, FrameAreaHeight() / (controls_.front()->height() + kFrameGap));
}

void TMainForm1::ArrangeFrames() {
    if (controls_.size() != Doc().frames.size()) SyncFrameControls();
    if (controls_.empty()) return;
    TEditorState& state = EditorState();
    const int count = static_cast<int>(controls_.size());
    if (state.CurrentIndex() >= count) state.SetCurrentIndex(count - 1);
    state.firstShownFrame = std::clamp(state.firstShownFrame, 0, count - 1);
    scrollBar1_->blockSignals(true);
    scrollBar1_->setMaximum(count - 1);
    scrollBar1_->setValue(state.firstShownFrame);
    scrollBar1_->blockSignals(false);
    UpdateHScrollBar();
    const int first = state.firstShownFrame;
    const int visible = VisibleFrameCount();
    const int left = hScrollBar_->isVisible() ? kFrameLeft - hScrollBar_->value() : kFrameLeft;
    for (int i = 0; i < count; ++i) {
        EFrameControl* control = controls_[static_cast<size_t>(i)];
        if (i >= first && i <= first + visible) {
            control->move(left, (i - first) * (control->height() + kFrameGap) + kFrameGap / 2);
            control->show();
        } else {
            control->hide();
        }
    }
    RenumberFrames();
    UpdateStatusLabels();
}

void TMainForm1::UpdateHScrollBar() {
    if (controls_.empty()) return;
    const int needed = controls_.front()->width() + kFrameLeft;
    if (frameArea_->width() < needed) {
        hScrollBar_->setMaximum(needed - frameArea_->width());
        hScrollBar_->show();
    } else {
        hScrollBar_->setValue(0);
        hScrollBar_->hide();
    }
}

void TMainForm1::RenumberFrames() {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i]->Index() != static_cast<int>(i)) controls_[i]->SetFrame(controls_[i]->Frame(), static_cast<int>(i));
}

void TMainForm1::ScrollToCurrentFrame() {
    TEditorState& state = EditorState();
    const int current = state.CurrentIndex();
    const int first = state.firstShownFrame;
    const int visible = VisibleFrameCount();
    if (current < first || current > first + visible - 1) state.firstShownFrame = current;
    ArrangeFrames();
}

void TMainForm1::SelectFrame(int index) {
    TEditorState& state = EditorState();
    if (state.FrameAt(index) == nullptr) return;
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
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == control) SelectFrame(static_cast<int>(i));
}

void TMainForm1::FrameChanged(EFrameControl* control) {
    // A frame turned into a text frame with its A button (or back with B)
    // gets the tools of its new kind at once.
    if (formatCommands_ != nullptr && control != nullptr && control->Frame() == EditorState().CurrentFrame())
        formatCommands_->FrameKindChanged(control->Frame());
    SetMessageChanged(true);
    UpdateFrameButtons();
    RepaintAllFrames();
}

void TMainForm1::RepaintAllFrames() {
    for (EFrameControl* control : controls_) control->update();
}

void TMainForm1::UpdateFrameButtons() {
    EFrame* frame = EditorState().CurrentFrame();
    if (frame == nullptr) return;
    fixBtn_->setChecked(frame->type == kFrameFixed || frame->fixedOffset != 0);
    globalBtn_->setChecked(frame->mode == kFrameModeGlobal);
}

void TMainForm1::AddFrame() {
    TEditorState& state = EditorState();
    auto& frames = Doc().frames;
    if (!frames.empty()) data_.undo->SaveMessage(state);
    auto frame = std::make_unique<EFrame>(ProgramData().SignWidth, ProgramData().SignLines);
    int index = 0;
    if (frames.empty()) {
        frame->MakeBackgroundFrame(true);
        frames.push_back(std::move(frame));
        state.grid.currentFrame = nullptr;
        state.SetCurrentIndex(0);
    } else {
        state.Compile();
        EFrame* current = state.CurrentFrame();
        if (current->type == kFrameFixed) {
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
    EFrame* added = frames[static_cast<size_t>(index)].get();
    if (data_.prefs.useDefaultFunction) {
        EWorkBuffer scratch;
        scratch.currentFrame = added;
        added->message.ToWorkBuffer(scratch);
        for (int line = 0; line < ProgramData().SignLines; ++line) {
            scratch.SetFunctionString(line, "");
            const std::string& f = data_.prefs.lineFunctions[static_cast<size_t>(line)];
            if (!f.empty()) scratch.SetFunctionString(line, f.substr(0, EWorkBuffer::kFunctionSize));
        }
        added->message.FromWorkBuffer(scratch);
    }
    SyncFrameControls();
    state.grid.currentFrame = nullptr;
    state.SetCurrentIndex(index);
    state.Reload();
    ScrollToCurrentFrame();
    if (isActiveWindow()) SelectFrame(index);
    SetMessageChanged(true);
    UpdateFrameButtons();
    RepaintAllFrames();
}

void TMainForm1::InsertFrame(int index) {
    auto& frames = Doc().frames;
    if (index < 0 || (!frames.empty() && index >= static_cast<int>(frames.size()))) return;
    TEditorState& state = EditorState();
    data_.undo->SaveMessage(state);
    auto frame = std::make_unique<EFrame>(ProgramData().SignWidth, ProgramData().SignLines);
    if (!frames.empty()) {
        state.Compile();
        EFrame* current = state.CurrentFrame();
        frame->fixedOffset = current->type == kFrameFixed ? static_cast<int16_t>(editor_->WidestLineWidth())
                                                           : current->fixedOffset;
        switch (current->type) {
        case kFrameText:
        case kFrameFixed:
        case kFrameFixedEnd:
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
    SyncFrameControls();
    state.grid.currentFrame = nullptr;
    state.SetCurrentIndex(index);
    state.Reload();
    ScrollToCurrentFrame();
    SelectFrame(index);
    SetMessageChanged(true);
}

void TMainForm1::DeleteCurrentFrame() {
    TEditorState& state = EditorState();
    auto& frames = Doc().frames;
    if (frames.empty()) return;
    data_.undo->SaveMessage(state);
    const int current = state.CurrentIndex();
    EFrame* frame = state.CurrentFrame();
    if (frame->type == kFrameAnimation && state.grid.count[static_cast<size_t>(ProgramData().SignLines - 1)] > 0)
        Doc().animations.Delete(state.grid.cells[static_cast<size_t>(ProgramData().SignLines - 1)][0].color);
    state.grid.currentFrame = nullptr;
    frames.erase(frames.begin() + current);
    state.SetCurrentIndex(std::max(0, std::min(current, static_cast<int>(frames.size()) - 1)));
    if (frames.empty()) {
        SyncFrameControls();
        AddFrame();
    } else {
        SyncFrameControls();
        state.Reload();
    }
    ScrollToCurrentFrame();
    SelectFrame(state.CurrentIndex());
    SetMessageChanged(true);
}

void TMainForm1::DeleteFrameBtnClick() {
    queryDeleteForm_->SetFrameText(QString("%1 ?").arg(EditorState().CurrentIndex() + 1));
    if (queryDeleteForm_->Execute() == 1) DeleteCurrentFrame();
}

void TMainForm1::AddBFrame1Click() {
    AddFrame();
    EFrame* frame = EditorState().CurrentFrame();
    if (frame->type != kFrameBackground) {
        frame->MakeBackgroundFrame(true);
        EditorState().Reload();
    }
    SelectFrame(EditorState().CurrentIndex());
}

void TMainForm1::AddAFrame1Click() {
    AddFrame();
    EFrame* frame = EditorState().CurrentFrame();
    frame->MakeTextFrame();
    EditorState().Reload();
    SelectFrame(EditorState().CurrentIndex());
}

void TMainForm1::MakeBFramebackgroundtransparent1Click() {
    for (auto& frame : Doc().frames) frame->backColor = kKeyColor;
    SetMessageChanged(true);
    RepaintAllFrames();
}

void TMainForm1::FrameUpDown(bool down) {
    if (frameCommands_->Playing()) return;
    QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    HostKeyDown(&key);
}

bool TMainForm1::HostKeyDown(QKeyEvent* event) {
    TEditorState& state = EditorState();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int current = state.CurrentIndex();
    const int last = state.FrameCount() - 1;
    int key = event->key();
    if (key == Qt::Key_Escape) frameCommands_->StopMainSimulator();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (state.grid.currentLine == 0) {
            if (current == last) {
                Guarded([this] { AddFrame(); });
                return true;
            }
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

void TMainForm1::FixBtnClick() {
    TEditorState& state = EditorState();
    EFrame* frame = state.CurrentFrame();
    auto& frames = Doc().frames;
    const int current = state.CurrentIndex();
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
    if (frame->type == kFrameFixed) {
        frame->type = kFrameFixedEnd;
        frame->fixedOffset = 0;
        walk(false);
    } else if (frame->fixedOffset != 0) {
        frame->type = kFrameFixedEnd;
        frame->fixedOffset = 0;
        walk(true);
    } else if (!editor_->LinesFitWidth()) {
        data_.undo->DropLast();
        ReportMessage(LoadResStd(sLineTooWideForFixFrame), LoadResStd(sError), TReportIcon::Information);
        UpdateFrameButtons();
        return;
    } else {
        frame->type = kFrameFixed;
        if (current + 1 < static_cast<int>(frames.size()) && frames[static_cast<size_t>(current) + 1]->type == kFrameText)
            frames[static_cast<size_t>(current) + 1]->type = kFrameFixedEnd;
    }
    state.Reload();
    SetMessageChanged(true);
    UpdateFrameButtons();
    RepaintAllFrames();
}

void TMainForm1::GlobalBtnClick() {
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
    frame->mode = frame->mode == kFrameModeGlobal ? kFrameModeLines : kFrameModeGlobal;
    SetMessageChanged(true);
    UpdateFrameButtons();
    RepaintAllFrames();
}

void TMainForm1::MenuItemUndoClick() {
    if (data_.undo->Undo(EditorState()) < 0) return;
    SyncFrameControls();
    for (EFrameControl* control : controls_) control->RefreshTools();
    ScrollToCurrentFrame();
    SelectFrame(EditorState().CurrentIndex());
    menuItemUndo_->setEnabled(data_.undo->count > 0);
}

// ---------------------------------------------------------------- files

bool TMainForm1::MenuItemNewFileClick() {
    if (MessageChanged()) {
        const int32_t answer = querySaveForm_->Execute();
        if (answer == TQuerySaveForm::kCancel) return false;
        if (answer == TQuerySaveForm::kSave && !Save1Click()) return false;
    }
    StartNewMessage();
    return true;
}

void TMainForm1::StartNewMessage() {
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

bool TMainForm1::MessageFileReadable(const std::string& path) {
    const TProgramData kept = ProgramData();
    ProgramData().MessageFileErrors.clear();
    EMessageDocument scratch;
    TLinkSettings link;
    LoadMessageFile(path, link, scratch);
    const std::string errors = ProgramData().MessageFileErrors;
    const bool whole = errors.empty() && !scratch.frames.empty();
    ProgramData() = kept;
    if (!errors.empty()) ReportMessage(errors, LoadResStd(sError), TReportIcon::Error);
    return whole;
}

void TMainForm1::Open1Click() {
    timerWorkEnabled_ = false;
    struct TRestore {
        TMainForm1* form;
        ~TRestore() {
            form->timerWorkEnabled_ = true;
            form->busy_ = false;
        }
    } restore{this};
    if (!FormCloseQuery()) return;
    const QString chosen = ChooseFileName(this, TFileDialogKind::Open, tr("Open"), Q(data_.prefs.lastMsgDir),
                                          messageFilter_, messageSuffix_);
    if (chosen.isEmpty()) return;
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
    busy_ = true;
    if (!AdoptFileGeometry(path)) return;
    StartNewMessage();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenMessage(path);
    QApplication::restoreOverrideCursor();
    data_.currentFileName = path;
    data_.undo->Reset();
    if (Doc().backLogos.HasMovedFiles(ExtractFilePath(path))) Doc().backLogos.RelocateFiles(ExtractFilePath(path));
    Refresh();
}

void TMainForm1::OpenMessage(const std::string& path) {
    const std::string stray = FindFileNoCase("C:\\EXTFONT.CFG");
    if (!stray.empty()) DeleteFile(stray);
    data_.currentFileName = path;
    ProgramData().MessageFileErrors.clear();
    EditorState().grid.currentFrame = nullptr;
    EditorState().ForgetCarets();
    TLinkSettings link;
    LoadMessageFile(path, link);
    if (!ProgramData().MessageFileErrors.empty())
        ReportMessage(ProgramData().MessageFileErrors, LoadResStd(sError), TReportIcon::Error);
    if (data_.prefs.useConnectFromFile) data_.sendLink->SetLinkSettings(link);
    if (Doc().frames.empty()) Doc().frames.push_back(std::make_unique<EFrame>());
    for (auto& frame : Doc().frames) frame->SetFrameSize(ProgramData().SignWidth, ProgramData().SignLines);
    EditorState().SetCurrentIndex(0);
    EditorState().firstShownFrame = 0;
    SyncFrameControls();
    for (EFrameControl* control : controls_) control->SetFrameSize();
    EditorState().Reload();
    ScrollToCurrentFrame();
    SelectFrame(0);
    UpdateCaption();
    SetMessageChanged(false);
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
        const std::string target = MakeMessageFileName(chosen.toStdString());
        EditorState().Compile();
        if (FileCanBeOpened(target) && !overwriteQueryForm_->Execute(Q(ExtractFileName(target)))) return false;
        SaveMessageFile(target, link);
        SetMessageChanged(false);
        data_.currentFileName = target;
        UpdateCaption();
    } else {
        EditorState().Compile();
        std::vector<TLogoTextRef> refs;
        for (const auto& frame : Doc().frames)
            refs.push_back({frame->type, frame->message.SignCode().data(), frame->message.SignCode().size()});
        Doc().logos.PurgeUnusedPictures(refs);
        RepaintAllFrames();
        SaveMessageFile(data_.currentFileName, link);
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
    Save1Click();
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
    EditorState().Compile();
    EFrame* current = EditorState().CurrentFrame();
    ProgramData().MergeFileName = path;
    struct TClear {
        ~TClear() { ProgramData().MergeFileName.clear(); }
    } clear;
    if (!MergeMessageFile(path, EditorState().CurrentIndex())) return;
    // The merged frames come after the current one, which stays current.
    auto& frames = Doc().frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i]->SetFrameSize(ProgramData().SignWidth, ProgramData().SignLines);
        if (frames[i].get() == current) EditorState().SetCurrentIndex(static_cast<int>(i));
    }
    SyncFrameControls();
    for (EFrameControl* control : controls_) control->SetFrameSize();
    SetMessageChanged(true);
    Refresh();
}

bool TMainForm1::FormCloseQuery() {
    data_.settings.appLeft = x();
    data_.settings.appTop = y();
    data_.settings.appWidth = width();
    data_.settings.appHeight = height();
    if (frameCommands_->Playing()) {
        ReportMessage(LoadResStd(sStopPreviewEsc), LoadResStd(sWarning), TReportIcon::Warning);
        return false;
    }
    busy_ = true;
    if (MessageChanged()) {
        const int32_t answer = querySaveForm_->Execute();
        if (answer == TQuerySaveForm::kCancel) {
            busy_ = false;
            return false;
        }
        if (answer == TQuerySaveForm::kSave && !Save1Click()) {
            busy_ = false;
            return false;
        }
    }
    return true;
}

void TMainForm1::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    bool allowed = true;
    Guarded([this, &allowed] { allowed = programDataStatus_ <= 0 || FormCloseQuery(); });
    if (!allowed) {
        event->ignore();
        return;
    }
    closing_ = true;
    Guarded([this] { FormClose(); });
    event->accept();
}

void TMainForm1::FormClose() {
    busy_ = true;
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

// ---------------------------------------------------------------- help, language, skins

void TMainForm1::SigncomposerHelpClick() {
    const QString path = QFileInfo(ResourceFolder() + "help/signcomposer.html").absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        ReportMessage("Help file signcomposer.html not found\n" + path.toStdString(), "Nuvix Message Composer",
                      TReportIcon::Error);
        return;
    }
    if (!OpenUrl(QUrl::fromLocalFile(path)))
        ReportMessage("The desktop's browser could not show " + path.toStdString(), LoadResStd(sError),
                      TReportIcon::Error);
}

void TMainForm1::About2Click() { aboutBox_->Execute(Q(data_.versionText), Q(data_.buildDate)); }

void TMainForm1::English1Click() {
    mediaMenu_->MediaBrowseForm().SaveBounds();
    InstallLanguage("ENGLISH");
    TIniFile ini(data_.SettingsFile());
    StoreLanguageSetting(ini, "ENGLISH");
    data_.languageName = "ENGLISH";
    UpdateLanguageChecks();
    mediaMenu_->MediaBrowseForm().RestoreBounds();
}

void TMainForm1::French1Click() {
    mediaMenu_->MediaBrowseForm().SaveBounds();
    if (!InstallLanguage("FRENCH"))
        ReportMessage("The French texts could not be loaded; they take effect at the next start.",
                      LoadResStd(sWarning), TReportIcon::Warning);
    TIniFile ini(data_.SettingsFile());
    StoreLanguageSetting(ini, "FRENCH");
    data_.languageName = "FRENCH";
    UpdateLanguageChecks();
    mediaMenu_->MediaBrowseForm().RestoreBounds();
}

void TMainForm1::UpdateLanguageChecks() {
    const bool french = data_.languageName == "FRENCH";
    french1_->setChecked(french);
    english1_->setChecked(!french);
}

void TMainForm1::LanguageLocaleClick() {
    const int32_t charset = ProgramData().TextCharset;
    formLocale_->SetItemIndex(charset == 178 ? 1 : charset == 177 ? 2 : 0);
    if (!formLocale_->Execute()) return;
    const int index = formLocale_->ItemIndex();
    ProgramData().TextCharset = index == 1 ? 178 : index == 2 ? 177 : 1;
}

void TMainForm1::ApplySkin(const std::string& name) {
    const std::string path = ResolveSkinPath(name, data_.programFolder);
    if (path.empty()) return;
    if (!LoadSkin(path)) return;
    data_.settings.skinFile = path;
    TIniFile ini(data_.SettingsFile());
    ini.WriteString("SETUP", "SkinFile", path);
    UpdateSkinChecks();
}

void TMainForm1::UpdateSkinChecks() {
    const QString current = Q(data_.settings.skinFile);
    for (QAction* item : skinMenu_->actions()) {
        if (!item->isCheckable()) continue;
        const QString name = item->data().toString();
        item->setChecked(!name.isEmpty() && current.contains(name));
    }
}

void TMainForm1::UpdateColourBox() {
    const uint32_t c = static_cast<uint32_t>(ProgramData().CurrentCharColors >> 32);
    QPixmap swatch(16, 16);
    swatch.fill(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    foreColorBox_->setIcon(QIcon(swatch));
}

void TMainForm1::ForeColorBoxClick() {
    TProgramData& pd = ProgramData();
    uint32_t colour = static_cast<uint32_t>(pd.CurrentCharColors >> 32);
    if (pd.SignColorMode == cmYellow256 || pd.SignColorMode == cmRed256) {
        const QPoint at = foreColorBox_->mapToGlobal(QPoint(0, foreColorBox_->height()));
        if (color256SelectForm_->PickColor(at.x(), at.y(), colour) != 0) return;
    } else {
        const QColor chosen = QColorDialog::getColor(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF), this);
        if (!chosen.isValid()) return;
        colour = static_cast<uint32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    }
    pd.CurrentCharColors = (static_cast<uint64_t>(colour) << 32) | (pd.CurrentCharColors & 0xFFFFFFFFu);
    UpdateColourBox();
}
