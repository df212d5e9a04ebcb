#include "graphicmaker/app/main_form.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/file_util.h"
#include "base/program_files.h"
#include "base/report.h"
#include "graphicmaker/app/about_box.h"
#include "graphicmaker/app/animate_form.h"
#include "graphicmaker/app/avi2krm_form.h"
#include "graphicmaker/app/import_image_form.h"
#include "graphicmaker/app/language.h"
#include "graphicmaker/app/locale_form.h"
#include "graphicmaker/app/query_file_save_form.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/app/swap_color_form.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "model/image_format.h"
#include "graphicmaker/textanim/text_animate_form.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/pen_width_option_frame.h"
#include "graphicmaker/tools/logo_select_form.h"
#include "winkit/button_role.h"
#include "winkit/window_wait.h"
#include "winkit/close_signals.h"
#include "graphicmaker/tools/mark_option_frame.h"
#include "graphicmaker/tools/mark_tool.h"
#include "graphicmaker/tools/rotate_image_form.h"
#include "graphicmaker/tools/select_mark_frame.h"
#include "graphicmaker/tools/text_option_frame.h"
#include "winkit/guarded_application.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_placement.h"

namespace {

std::string CurrentFolder() { return QDir::currentPath().toStdString(); }

// The view bitmap's size at start; it grows to hold larger frames.
constexpr int32_t kViewStartWidth = 640;
constexpr int32_t kViewStartHeight = 480;

struct TToolButtonInfo {
    const char* name;
    const char* hint;
};
// The tool buttons in the order of the panel.
const TToolButtonInfo kToolButtons[] = {
    {"EditToolBtn", QT_TRANSLATE_NOOP("TMainForm", "Edit")},
    {"EraserToolBtn", QT_TRANSLATE_NOOP("TMainForm", "Eraser")},
    {"PenToolBtn", QT_TRANSLATE_NOOP("TMainForm", "Pen")},
    {"LineToolBtn", QT_TRANSLATE_NOOP("TMainForm", "Line")},
    {"CircleToolBtn", QT_TRANSLATE_NOOP("TMainForm", "Circle")},
    {"EllipseButton", QT_TRANSLATE_NOOP("TMainForm", "Ellipse")},
    {"BoxToolBtn", QT_TRANSLATE_NOOP("TMainForm", "Box")},
    {"FillToolBtn", QT_TRANSLATE_NOOP("TMainForm", "Fill")},
    {"TextToolBtn", QT_TRANSLATE_NOOP("TMainForm", "Text")},
    {"MarkToolBtn", QT_TRANSLATE_NOOP("TMainForm", "Stamp")},
};

}  // namespace

TMainForm::TMainForm(const TOptions& options, QWidget* parent) : QMainWindow(parent), options_(options) {
    setObjectName("MainForm");
    gm::TGraphicData& data = Data();
    const std::string working = options_.workingFolder.empty() ? CurrentFolder() : options_.workingFolder;
    // The colour mode the composer left; without one the program runs in
    // four colours rather than without a palette.
    std::string error;
    int32_t mode = options_.colorMode;
    // The working folder's "GRAPHICMAKER.DAT", else the one shipped beside
    // the program for the default sign.
    const std::string modeFolder = ExtractFilePath(StartFileToRead(working, "GRAPHICMAKER.DAT"));
    if (mode == 0 && !ReadColourMode(modeFolder, mode, error)) {
        ReportMessage(error + "\nThe 4-colour mode is used.", "ERROR", TReportIcon::Error);
        mode = 4;
    }
    data.ColorMode = mode;
    ReadSettings(data, working);
    gm::BuildPalettes();

    view_.SetSize(kViewStartWidth, kViewStartHeight);
    view_.Clear(gm::kBlack32);
    // A default size the colour mode cannot save would fail every Save: the
    // start picture takes the largest saveable size of its proportions.
    {
        int width = data.DefaultWidth, height = data.DefaultHeight;
        if (TQueryImageSizeForm::FitSaveable(width, height)) {
            startSizeFitted_ = QSize(data.DefaultWidth, data.DefaultHeight);
            data.DefaultWidth = width;
            data.DefaultHeight = height;
        }
    }
    data.Images->AddNew(data.DefaultWidth, data.DefaultHeight);
    data.CurrentFrameIndex = 0;
    data.ImageModified = false;

    CreatePanels();
    CreateMenus();
    CreateTools();
    CreateDialogs();
    timer1_ = new QTimer(this);
    timer1_->setInterval(100);
    winkit::Connect(timer1_, &QTimer::timeout, this, &TMainForm::Timer1Timer);

    SelectPenTool();
    // The colour bar: 16 levels in colour mode 251; the middle cell of 256
    // colours; white in true colour; else its own first colour.
    colorOptionFrame_->SetPaletteSize(data.ColorMode == gm::kModeRed16 ? 16 : data.PaletteSize);
    if (data.ColorMode == gm::kModeRed16)
        colorOptionFrame_->ShowColor(8);
    else if (data.PaletteSize == 256)
        colorOptionFrame_->ShowColor(128);
    else if (data.ColorMode == gm::kModeTrueColour)
        colorOptionFrame_->ShowColor(0xFFFFFF);
    gm::ForeColor = colorOptionFrame_->SelectedColor();
    LayoutView();
    RefreshFrameStrip();
    UpdateCaption();
    SetZoom(data.ZoomFactor);
    Action("InternationalText1")->setVisible(data.InternationalEnabled);
    // True colour has no palette to choose the two colours from.
    Action("SwapColorAllframe1")->setEnabled(!data.Palette32.empty());
    Action("Swapcolor1")->setEnabled(!data.Palette32.empty());
    RetranslateUi();
    PlaceOnScreen(QSize(900, 640));
    // Ctrl+C in the terminal and a kill end the program through the save
    // question, never with unsaved work on the spot.
    closeSignals_ = new winkit::TCloseSignals([this] { AskToClose(); }, this);
}

void TMainForm::PlaceOnScreen(QSize size) { winkit::PlaceOnScreen(*this, size); }

TMainForm::~TMainForm() {
    gm::CurrentTool = nullptr;
    for (auto& tool : tools_) tool.reset();
    textAnimate_.reset();
    logoSelect_.reset();
    rotate_.reset();
    gm::ReleasePalettes();
    // Settings that cannot be written are shown; the program still ends.
    winkit::RunShowingException(
        [this] { SaveSettings(Data(), options_.workingFolder.empty() ? CurrentFolder() : options_.workingFolder); });
}

gm::TGraphicData& TMainForm::Data() const { return gm::GraphicData(); }

void TMainForm::CreatePanels() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    // Panel3: the tool buttons, the pointer labels and the option panels.
    panel3_ = new QWidget(central);
    panel3_->setObjectName("Panel3");
    toolButtons_ = new QButtonGroup(this);
    toolButtons_->setExclusive(true);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(2);
    int i = 0;
    for (const TToolButtonInfo& info : kToolButtons) {
        auto* button = new QToolButton(panel3_);
        button->setObjectName(info.name);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(58, 28);
        button->setFocusPolicy(Qt::NoFocus);
        toolButtons_->addButton(button, i);
        buttons->addWidget(button, i / 2, i % 2);
        ++i;
    }
    winkit::Connect(toolButtons_, &QButtonGroup::idClicked, this, &TMainForm::SelectTool);
    penWidthOptionFrame_ = new TPenWidthOptionFrame(panel3_);
    penWidthOptionFrame_->setObjectName("PenWidthOptionFrame");
    penWidthOptionFrame_->setFixedSize(120, 64);
    textOptionFrame_ = new TTextOptionFrame(panel3_);
    textOptionFrame_->setObjectName("TextOptionFrame");
    markOptionFrame_ = new TMarkOptionFrame(panel3_);
    markOptionFrame_->setObjectName("MarkOptionFrame");
    labelMouseXY_ = new QLabel(panel3_);
    labelMouseXY_->setObjectName("LabelMouseXY");
    labelColor_ = new QLabel(panel3_);
    labelColor_->setObjectName("LabelColor");
    auto* left = new QVBoxLayout(panel3_);
    left->setContentsMargins(4, 4, 4, 4);
    left->addLayout(buttons);
    left->addSpacing(6);
    left->addWidget(labelMouseXY_);
    left->addWidget(labelColor_);
    left->addSpacing(6);
    left->addWidget(penWidthOptionFrame_);
    left->addWidget(textOptionFrame_);
    left->addWidget(markOptionFrame_);
    left->addStretch();
    panel3_->setFixedWidth(150);

    // Panel2: the frame strip above the zoomed view.
    panel2_ = new QWidget(central);
    panel2_->setObjectName("Panel2");
    imageGrid_ = new TFrameStrip;
    imageGrid_->SetFrames(Data().Images.get());
    stripScroll_ = new QScrollArea(panel2_);
    stripScroll_->setWidget(imageGrid_);
    stripScroll_->setWidgetResizable(false);
    stripScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll_->setFrameShape(QFrame::NoFrame);
    drawImage_ = new TDrawImage;
    viewScroll_ = new QScrollArea(panel2_);
    viewScroll_->setObjectName("ViewScroll");
    viewScroll_->setWidget(drawImage_);
    viewScroll_->setWidgetResizable(false);
    viewScroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    viewScroll_->setBackgroundRole(QPalette::Dark);
    auto* right = new QVBoxLayout(panel2_);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(1);
    right->addWidget(stripScroll_);
    right->addWidget(viewScroll_, 1);

    // Panel1: the colour bar and the stamp strip of the tools.
    panel1_ = new QWidget(central);
    panel1_->setObjectName("Panel1");
    colorOptionFrame_ = new TColorOptionFrame(panel1_);
    colorOptionFrame_->setObjectName("ColorOptionFrame");
    auto* bottom = new QHBoxLayout(panel1_);
    bottom->setContentsMargins(4, 2, 4, 2);
    selectMarkFrame_ = new TSelectMarkFrame(panel1_);
    selectMarkFrame_->setObjectName("SelectMarkFrame");
    bottom->addWidget(colorOptionFrame_);
    bottom->addWidget(selectMarkFrame_, 1);
    bottom->addStretch();
    winkit::Connect(colorOptionFrame_, &TColorOptionFrame::ColorChanged, this, [this] {
        if (gm::CurrentTool && gm::CurrentTool == Tool(btnText)) {
            gm::CurrentTool->OptionsChanged();
            UpdateView();
        }
    });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(panel3_);
    top->addWidget(panel2_, 1);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(panel1_);

    winkit::Connect(drawImage_, &TDrawImage::MouseDown, this, &TMainForm::DrawImageMouseDown);
    winkit::Connect(drawImage_, &TDrawImage::MouseMove, this, &TMainForm::DrawImageMouseMove);
    winkit::Connect(drawImage_, &TDrawImage::MouseUp, this, &TMainForm::DrawImageMouseUp);
    winkit::Connect(drawImage_, &TDrawImage::MouseLost, this, &TMainForm::DrawImageMouseLost);
    winkit::Connect(imageGrid_, &TFrameStrip::CellClicked, this, &TMainForm::ImageGridClick);
    winkit::Connect(imageGrid_, &TFrameStrip::CellRightClicked, this, &TMainForm::ImageGridRightClick);
    winkit::Connect(imageGrid_, &TFrameStrip::DeletePressed, this, &TMainForm::ImageGridDeletePressed);
    winkit::Connect(imageGrid_, &TFrameStrip::Hovered, this, &TMainForm::HideStampPreview);
    viewScroll_->viewport()->setMouseTracking(true);
    viewScroll_->viewport()->installEventFilter(this);
    viewScroll_->installEventFilter(this);
    imageGrid_->installEventFilter(this);
    winkit::Connect(drawImage_, &TDrawImage::Left, this, [this] {
        if (!drawImage_->underMouse()) HideStampPreview();
    });
    winkit::Connect(textOptionFrame_, &TTextOptionFrame::Changed, this, &TMainForm::UpdateView);
    winkit::Connect(markOptionFrame_, &TMarkOptionFrame::Changed, this, &TMainForm::UpdateView);
    winkit::Connect(markOptionFrame_, &TMarkOptionFrame::StampFileLoaded, this, [this] {
        selectMarkFrame_->SetMarkTool(static_cast<gm::MarkTool*>(Tool(btnMark)));
    });
    winkit::Connect(selectMarkFrame_, &TSelectMarkFrame::StampChosen, this, &TMainForm::UpdateView);
}

QAction* TMainForm::AddAction(QMenu* menu, const char* name, void (TMainForm::*slot)(), const QKeySequence& key) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    // A command given while the window waits (a second request from a
    // timer or another window) starts nothing: the wait goes on alone.
    if (slot)
        winkit::Connect(action, &QAction::triggered, this, [this, slot] {
            if (!winkit::TWindowWait::Running(*this)) (this->*slot)();
        });
    menu->addAction(action);
    return action;
}

void TMainForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    fileMenu_ = bar->addMenu(QString());
    fileMenu_->setObjectName("FIle1");
    editMenu_ = bar->addMenu(QString());
    editMenu_->setObjectName("Edit1");
    newMenu_ = bar->addMenu(QString());
    newMenu_->setObjectName("New1");
    viewMenu_ = bar->addMenu(QString());
    viewMenu_->setObjectName("View1");
    toolMenu_ = bar->addMenu(QString());
    toolMenu_->setObjectName("Tool1");
    toolMenu_->menuAction()->setVisible(false);
    helpMenu_ = bar->addMenu(QString());
    helpMenu_->setObjectName("Help");

    AddAction(fileMenu_, "Newfile1", &TMainForm::Newfile1Click);
    AddAction(fileMenu_, "Open1", &TMainForm::Open1Click, QKeySequence(Qt::CTRL | Qt::Key_O));
    AddAction(fileMenu_, "Save1", &TMainForm::Save1Click, QKeySequence(Qt::CTRL | Qt::Key_S));
    AddAction(fileMenu_, "SaveAs1", &TMainForm::SaveAs1Click);
    importSeparator_ = fileMenu_->addSeparator();
    AddAction(fileMenu_, "Import1", &TMainForm::Import1Click);
    AddAction(fileMenu_, "Language1", &TMainForm::Language1Click)->setVisible(false);
    AddAction(fileMenu_, "SignSetup1", nullptr)->setVisible(false);
    fileMenu_->addSeparator();
    AddAction(fileMenu_, "Exit1", nullptr);
    winkit::Connect(Action("Exit1"), &QAction::triggered, this, &QWidget::close);

    AddAction(editMenu_, "MenuItemUndo", &TMainForm::MenuItemUndoClick, QKeySequence(Qt::CTRL | Qt::Key_Z));
    editMenu_->addSeparator();
    AddAction(editMenu_, "MenuItemCut", &TMainForm::MenuItemCutClick, QKeySequence(Qt::CTRL | Qt::Key_X));
    AddAction(editMenu_, "MenuItemCopy", &TMainForm::MenuItemCopyClick, QKeySequence(Qt::CTRL | Qt::Key_C));
    AddAction(editMenu_, "MenuItemPaste", &TMainForm::MenuItemPasteClick, QKeySequence(Qt::CTRL | Qt::Key_V));
    // Ctrl+X belongs to Cut alone; Clear has no key.
    AddAction(editMenu_, "Clear1", &TMainForm::Clear1Click);
    editMenu_->addSeparator();
    AddAction(editMenu_, "RmoveAllEvenFrames1", &TMainForm::RmoveAllEvenFrames1Click);

    AddAction(newMenu_, "NewImage1", &TMainForm::NewImage1Click);
    AddAction(newMenu_, "RepeatImage1", &TMainForm::RepeatImage1Click);

    AddAction(viewMenu_, "MenuItemAnimate", &TMainForm::MenuItemAnimateClick)->setCheckable(true);
    viewMenu_->addSeparator();
    auto* zooms = new QActionGroup(this);
    zooms->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<const char*, int> zoomItems[] = {
        {"MenuItemOriginal", 2}, {"MenuItem2X", 3}, {"MenuItem4X", 5}, {"MenuItem6X", 7}, {"MenuItem8X", 9}};
    for (auto [name, z] : zoomItems) {
        QAction* item = AddAction(viewMenu_, name, nullptr);
        item->setCheckable(true);
        zooms->addAction(item);
        winkit::Connect(item, &QAction::triggered, this, [this, z = z] { SetZoom(z); });
    }
    viewMenu_->addSeparator();
    AddAction(viewMenu_, "SwapColorAllframe1", &TMainForm::SwapColorAllframe1Click);
    AddAction(viewMenu_, "RotateImage1", &TMainForm::RotateImage1Click);
    AddAction(viewMenu_, "TextAnimateframes1", &TMainForm::TextAnimateframes1Click);
    AddAction(viewMenu_, "InternationalText1", &TMainForm::InternationalText1Click);
    AddAction(viewMenu_, "AVItoPlavoVideo1", &TMainForm::AVItoPlavoVideo1Click);
    for (const char* writes : {"Save1", "SaveAs1", "AVItoPlavoVideo1"}) winkit::MarkButtonRole(*Action(writes), winkit::TButtonRole::WritesUserFile);

    AddAction(helpMenu_, "Help2", &TMainForm::Help2Click);
    AddAction(helpMenu_, "Help1", nullptr);
    winkit::Connect(Action("Help1"), &QAction::triggered, this, [this] { about_->Execute(); });

    imagePropMenu_ = new QMenu(this);
    imagePropMenu_->setObjectName("ImagePropMenu");
    AddAction(imagePropMenu_, "Remove1", &TMainForm::RemoveFrame);
    AddAction(imagePropMenu_, "Resize1", &TMainForm::Resize1Click);
    AddAction(imagePropMenu_, "Swapcolor1", &TMainForm::Swapcolor1Click);
}

void TMainForm::CreateDialogs() {
    queryImageSize_ = std::make_unique<TQueryImageSizeForm>(this);
    queryFileSave_ = std::make_unique<TQueryFileSaveForm>(this);
    animate_ = std::make_unique<TAnimateForm>(this);
    animate_->SetFrameSource({[this] { return Data().Images ? Data().Images->Count() : 0; },
                              [this](int n) { return ShownFrame(Data().Images->Item(n)->Bitmap().Image()); }});
    about_ = std::make_unique<TAboutBox>(this);
    swapColor_ = std::make_unique<TSwapColorForm>(this);
    locale_ = std::make_unique<TLocaleForm>(this);
    import_ = std::make_unique<TImportImageForm>(this);
    avi2Krm_ = std::make_unique<TAvi2KrmForm>(this);
    rotate_ = std::make_unique<TRotateImageForm>(this);
    winkit::Connect(rotate_.get(), &TRotateImageForm::Rotated, this, [this] {
        UpdateView();
        imageGrid_->update();
    });
    logoSelect_ = std::make_unique<TLogoSelectForm>(this);
    textAnimate_ = std::make_unique<gm::TTextAnimateForm>(this);
    textAnimate_->chooseLogo = [this](TBitmap32& picture) {
        if (!logoSelect_->Execute()) return false;
        const TBitmap32* chosen = logoSelect_->SelectedBitmap();
        if (!chosen) return false;
        picture = *chosen;
        return true;
    };
    textAnimate_->changeDocument = [this](const std::function<bool()>& change) {
        return ChangeDocument(TChangeScope::Frames, change);
    };
    textAnimate_->framesInserted = [this] {
        RefreshFrameStrip();
        // The pen is attached to the new current frame before the view is
        // drawn: the old tool is still attached to the frame the dialog
        // was opened on.
        SelectPenTool();
        LayoutView();
    };
}

void TMainForm::RetranslateUi() {
    fileMenu_->setTitle(tr("&File"));
    editMenu_->setTitle(tr("&Edit"));
    newMenu_->setTitle(tr("&New"));
    viewMenu_->setTitle(tr("&View"));
    toolMenu_->setTitle(tr("&Tool"));
    helpMenu_->setTitle(tr("&Help"));
    const std::pair<const char*, QString> texts[] = {
        {"Newfile1", tr("&New file")},
        {"Open1", tr("&Open file")},
        {"Save1", tr("&Save file")},
        {"SaveAs1", tr("Save &As")},
        {"Import1", tr("&Import image")},
        {"Language1", tr("Language")},
        {"SignSetup1", tr("Sign Setup")},
        {"Exit1", tr("E&xit")},
        {"MenuItemUndo", tr("&Undo")},
        {"MenuItemCut", tr("Cu&t")},
        {"MenuItemCopy", tr("&Copy")},
        {"MenuItemPaste", tr("&Paste")},
        {"Clear1", tr("Clear")},
        {"RmoveAllEvenFrames1", tr("Remove All Even Frames")},
        {"NewImage1", tr("&New Image")},
        {"RepeatImage1", tr("&Repeat Image")},
        {"MenuItemAnimate", tr("Animate")},
        {"MenuItemOriginal", tr("Original")},
        {"MenuItem2X", tr("2X")},
        {"MenuItem4X", tr("4X")},
        {"MenuItem6X", tr("6X")},
        {"MenuItem8X", tr("8X")},
        {"SwapColorAllframe1", tr("Swap Color (All frame)")},
        {"RotateImage1", tr("&Rotate Image")},
        {"TextAnimateframes1", tr("&Text Animate frames")},
        {"InternationalText1", tr("International Text")},
        {"AVItoPlavoVideo1", tr("AVI to Plavo Video")},
        {"Help2", tr("&Help")},
        {"Help1", tr("&About")},
        {"Remove1", tr("&Remove")},
        {"Resize1", tr("Re&size")},
        {"Swapcolor1", tr("&Swap color")},
    };
    for (const auto& [name, text] : texts)
        if (QAction* action = Action(name)) action->setText(text);
    for (const TToolButtonInfo& info : kToolButtons) {
        QToolButton* button = ToolButton(info.name);
        button->setText(tr(info.hint));
        button->setToolTip(tr(info.hint));
    }
    UpdateCaption();
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && fileMenu_) RetranslateUi();
    QMainWindow::changeEvent(event);
}

QAction* TMainForm::Action(const char* name) const { return findChild<QAction*>(name); }

QMenu* TMainForm::Menu(const char* name) const { return findChild<QMenu*>(name); }

QSize TMainForm::StripCellSize() const { return QSize(Data().DefaultWidth, Data().DefaultHeight); }

QToolButton* TMainForm::ToolButton(const char* name) const { return panel3_->findChild<QToolButton*>(name); }

void TMainForm::ApplyStartSettings() {
    const std::string folder = options_.programFolder.empty() ? CurrentFolder() : options_.programFolder;
    programSettings_ = ReadProgramSettings(Data(), folder);
    // The texts change; the window keeps its place and size.
    if (programSettings_.language == "FRENCH" && InstallGraphicLanguage("FRENCH")) RetranslateUi();
    UpdateCaption();
    importSeparator_->setVisible(Data().ImportEnabled);
    Action("Import1")->setVisible(Data().ImportEnabled);
    // The composer's skin: a path as it stands, a name from the program
    // folder, else from the skins shipped beside the program. A missing
    // skin file is no error: the window keeps its look.
    std::string skin = programSettings_.skinFile;
    if (!skin.empty() && ExtractFilePath(skin).empty()) {
        const std::string own = FindFileNoCase(IncludeTrailingPathDelimiter(folder) + skin);
        skin = !own.empty() ? own : FindShippedFile("skins/" + skin, std::string());
    }
    static_cast<void>(LoadGraphicSkin(skin));
    if (startSizeFitted_.isValid())
        ReportMessage(tr("The default picture size %1 x %2 of %3 cannot be saved in this colour mode: its picture "
                         "files hold at most %4 points a picture.\nThe new picture is %5 x %6.")
                          .arg(startSizeFitted_.width())
                          .arg(startSizeFitted_.height())
                          .arg("GRAPHICMAKER.INI")
                          .arg(kMaxPlaneSize)
                          .arg(Data().DefaultWidth)
                          .arg(Data().DefaultHeight)
                          .toStdString(),
                      "Warning", TReportIcon::Warning);
}

void TMainForm::showEvent(QShowEvent* event) {
    timer1_->start();
    QMainWindow::showEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A save that fails is shown, and the window stays with its work.
    bool mayClose = false;
    winkit::RunShowingException([&] { mayClose = QuerySave(); });
    if (mayClose) {
        animate_->hide();
        rotate_->hide();
        event->accept();
    } else {
        event->ignore();
    }
}

void TMainForm::UpdateCaption() {
    const QString prefix = options_.captionPrefix.isEmpty() ? tr("Nuvix Graphic Creator- ") : options_.captionPrefix;
    setWindowTitle(prefix + DocumentTitle());
}

QString TMainForm::DocumentTitle() const {
    // "Untitled" marks a document never saved; it is shown in the
    // window's language.
    const std::string& name = Data().DocumentName;
    return name == "Untitled" ? tr("Untitled") : QString::fromStdString(name);
}

void TMainForm::AskToClose() {
    // The question cannot come while a dialog or another question waits for
    // the operator: the close follows once it has ended (Timer1Timer).
    closeAsked_ = !winkit::CloseWhenFree(*this);
}

bool TMainForm::QuerySave() {
    // A stroke still being drawn (a shortcut given with the button held)
    // ends where it was: it is part of the picture the question is about.
    if (viewPressed_) DrawImageMouseLost();
    // Work the tool has not stored yet is a change too; Yes saves it with
    // the rest (Save commits it first), Cancel leaves it as it is.
    if (!Data().ImageModified && !HasPendingWork()) return true;
    switch (queryFileSave_->Execute()) {
    case TQueryFileSaveForm::Yes:
        Save1Click();
        // A cancelled or failed save leaves the changes marked: the command
        // that asked (closing, New, Open) stops and the work stays.
        return !Data().ImageModified;
    case TQueryFileSaveForm::No:
        return true;
    default:
        return false;
    }
}

void TMainForm::ShowPointerInfo(int x, int y) {
    labelMouseXY_->setText(QString("X:%1  Y:%2").arg(x).arg(y));
    if (x < 0 || y < 0) return;
    const int code = view_.Contains(x, y) ? gm::ColourToCode(WinColor(view_.Pixel(x, y))) : -1;
    // A colour in no palette entry (a rubber band) has no name.
    labelColor_->setText(code < 0 ? QString() : ColourNameText(code));
}

void TMainForm::ShowDroppedUndoSteps() {
    if (!Data().Undo) return;
    const gm::TUndoDrops drops = Data().Undo->TakeDrops();
    if (drops.bySize > 0)
        statusBar()->showMessage(tr("The oldest undo steps were dropped: Undo keeps at most %1 MB of pictures.")
                                     .arg(Data().Undo->ByteLimit() >> 20));
    else if (drops.byCount > 0)
        statusBar()->showMessage(
            tr("The oldest undo step was dropped: Undo keeps the last %1 steps.").arg(Data().Undo->Capacity()));
}

void TMainForm::UpdateUndoMenu() {
    ShowDroppedUndoSteps();
    if (Data().CurrentFrame())
        Action("MenuItemUndo")->setEnabled((Data().Undo && Data().Undo->Count() > 0) || HasWorkWithoutUndoStep());
}

bool TMainForm::HasWorkWithoutUndoStep() const {
    return gm::CurrentTool && gm::CurrentTool->HasWorkWithoutUndoStep();
}

bool TMainForm::DropWorkWithoutUndoStep() {
    if (!HasWorkWithoutUndoStep()) return false;
    gm::CurrentTool->DropWorkWithoutUndoStep();
    UpdateView();
    imageGrid_->update();
    UpdateUndoMenu();
    return true;
}

void TMainForm::GrowViewForFrame() {
    // The tools draw on the view at the frame's own scale: it must hold the
    // whole frame before anything is drawn or shown from it.
    const gm::ZolImage* frame = Data().CurrentFrame();
    if (!frame || (view_.Width() >= frame->Width() && view_.Height() >= frame->Height())) return;
    // The other side goes back to the start size: a very wide picture and
    // then a very tall one would otherwise need a view of both at once.
    TBitmap32 larger(std::max(kViewStartWidth, frame->Width()), std::max(kViewStartHeight, frame->Height()));
    larger.Clear(gm::kBlack32);
    // What the view shows stays, as far as it fits.
    const int32_t w = std::min(view_.Width(), larger.Width());
    for (int32_t y = 0; y < std::min(view_.Height(), larger.Height()); ++y)
        std::copy(view_.ScanLine(y), view_.ScanLine(y) + w, larger.ScanLine(y));
    view_ = std::move(larger);
}

void TMainForm::LayoutView() {
    GrowViewForFrame();
    if (gm::ZolImage* frame = Data().CurrentFrame()) frame->Bitmap().DrawTo(view_, 0, 0);
    // The tool's pending work (a typed line, a lifted picture) stays
    // pending: it is drawn again over the frame, not stored.
    if (gm::CurrentTool) gm::CurrentTool->ShowWork();
    UpdateView();
}

void TMainForm::UpdateView() {
    GrowViewForFrame();
    gm::ZolImage* frame = Data().CurrentFrame();
    const int w = frame ? frame->Width() : 0;
    const int h = frame ? frame->Height() : 0;
    const int z = Data().ZoomFactor;
    drawImage_->SetPicture(RenderZoomedView(view_.Image(), w, h, z));
    UpdateToolCursor();
}

void TMainForm::RefreshFrameStrip() {
    imageGrid_->SetFrames(Data().Images.get());
    const QSize cell = StripCellSize();
    imageGrid_->SetCellSize(cell.width(), cell.height());
    imageGrid_->SetPictureScale(StripPictureScale());
    imageGrid_->SetColumnCount(Data().Images ? Data().Images->Count() : 0);
    imageGrid_->SetSelected(Data().CurrentFrameIndex);
    stripScroll_->setFixedHeight(imageGrid_->height() + stripScroll_->horizontalScrollBar()->sizeHint().height());
}

void TMainForm::SetZoom(int z) {
    const std::pair<const char*, int> items[] = {
        {"MenuItemOriginal", 2}, {"MenuItem2X", 3}, {"MenuItem4X", 5}, {"MenuItem6X", 7}, {"MenuItem8X", 9}};
    for (auto [name, value] : items) Action(name)->setChecked(value == z);
    Data().ZoomFactor = z;
    LayoutView();
}

void TMainForm::SelectFrame(int index) {
    if (index == Data().CurrentFrameIndex) return;
    CommitTool();
    Data().CurrentFrameIndex = index;
    AttachCurrentFrame();
    LayoutView();
    imageGrid_->SetSelected(index);
}

void TMainForm::ImageGridClick(int column) { SelectFrame(column); }

void TMainForm::ImageGridRightClick(int column, QPoint global) {
    SelectFrame(column);
    imagePropMenu_->popup(global);
}

void TMainForm::DrawImageMouseDown(Qt::MouseButton button, QPoint at) {
    if (button == Qt::RightButton) return;
    const int z = Data().ZoomFactor;
    const int x = at.x() / z, y = at.y() / z;
    ShowPointerInfo(x, y);
    lastToolPoint_ = QPoint(x, y);
    viewPressed_ = true;
    ToolMouseDown(x, y);
    UpdateView();
}

void TMainForm::DrawImageMouseMove(QPoint at) {
    const int z = Data().ZoomFactor;
    const int x = at.x() / z, y = at.y() / z;
    ShowPointerInfo(x, y);
    lastToolPoint_ = QPoint(x, y);
    ToolMouseMove(x, y);
    UpdateView();
}

void TMainForm::DrawImageMouseUp(Qt::MouseButton button, QPoint at, QPoint global) {
    if (button == Qt::RightButton) {
        imagePropMenu_->popup(global);
        return;
    }
    const int z = Data().ZoomFactor;
    const int x = at.x() / z, y = at.y() / z;
    ShowPointerInfo(x, y);
    // A release whose press was ended before (the view lost the mouse) has
    // nothing left to end.
    if (!viewPressed_) return;
    EndToolDrag(x, y);
}

void TMainForm::DrawImageMouseLost() {
    // Only a drag that is still on: a hover, or a press of the fill tool
    // (which acts on its release alone), has nothing to end.
    viewPressed_ = false;
    if (!gm::MouseIsDown) return;
    EndToolDrag(lastToolPoint_.x(), lastToolPoint_.y());
}

void TMainForm::EndToolDrag(int x, int y) {
    viewPressed_ = false;
    ToolMouseUp(x, y);
    UpdateView();
    imageGrid_->update();
    if (gm::CurrentTool && gm::CurrentTool == Tool(btnText)) textOptionFrame_->ShowToolSettings();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    ToolKeyDown(event);
    UpdateView();
    UpdateUndoMenu();
    const QString text = event->text();
    if (text.isEmpty()) return;
    if (markOptionFrame_->isVisible() && text.size() == 1) markOptionFrame_->ScaleKey(text[0].toLatin1());
    ToolKeyPress(event);
    UpdateView();
    if (gm::CurrentTool && gm::CurrentTool == Tool(btnText)) textOptionFrame_->ShowToolSettings();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewScroll_->viewport() && event->type() == QEvent::MouseMove) HideStampPreview();
    // Keys typed on the view belong to the drawing tool (the text tool's
    // arrows move its caret), not to the scroll area, which would scroll.
    if (watched == viewScroll_ && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    // The window sees the strip's keys first, as the drawing tool's: an
    // arrow typed after a click on the strip moves the text tool's caret.
    // The strip then keeps Delete, its own key; it swallows the arrows,
    // and any other key has gone to the tool already.
    if (watched == imageGrid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        keyPressEvent(key);
        return key->key() != Qt::Key_Delete;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::HideStampPreview() {
    auto* stamp = static_cast<gm::MarkTool*>(Tool(btnMark));
    if (!stamp || gm::CurrentTool != stamp || !stamp->StampVisible) return;
    stamp->StampVisible = false;
    stamp->OptionsChanged();
    UpdateView();
}

void TMainForm::keyReleaseEvent(QKeyEvent* event) {
    ToolKeyUp(event);
    UpdateView();
    imageGrid_->update();
}

void TMainForm::Timer1Timer() {
    if (closeAsked_) {
        AskToClose();
        if (!isVisible()) return;
    }
    UpdateUndoMenu();
    UpdateEditMenu();
    Action("MenuItemAnimate")->setChecked(animate_->isVisible());
    if (gm::CurrentTool && gm::CurrentTool == Tool(btnMark) &&
        !panel2_->rect().contains(panel2_->mapFromGlobal(QCursor::pos())))
        HideStampPreview();
}
