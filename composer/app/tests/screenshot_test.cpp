// Pictures of the main window with a sample message and of each dialog,
// written to the build tree for people to look at. Nothing is compared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMainWindow>
#include <QScreen>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "composer/settings/about_box.h"
#include "composer/frames/bframe_logo_select_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/settings/change_size_form.h"
#include "composer/text/european_input_form.h"
#include "composer/text/font_file_forms.h"
#include "composer/app/format_commands.h"
#include "composer/frames/frame_commands.h"
#include "preview/simulator_form.h"
#include "composer/text/tool_panel.h"
#include "base/stream.h"
#include "model/frame.h"
#include "model/image_format.h"
#include "model/message_document.h"
#include "composer/frames/color256_select_form.h"
#include "composer/settings/editor_state.h"
#include "composer/settings/form_locale.h"
#include "composer/settings/form_show_log.h"
#include "composer/app/main_form.h"
#include "composer/settings/overwrite_query_form.h"
#include "composer/settings/query_delete_form.h"
#include "composer/settings/query_save_form.h"
#include "composer/testsupport/composer_fixture.h"
#include "composer/frames/anim_form.h"
#include "composer/frames/edit_tools.h"
#include "composer/frames/frame_pickers.h"
#include "composer/frames/frame_select_form.h"
#include "composer/frames/function_form.h"
#include "composer/frames/graphic_frame_editor.h"
#include "composer/frames/graphic_item_edit_form.h"
#include "composer/frames/gvar_select_form.h"
#include "composer/frames/logo_select_form.h"
#include "composer/signdialogs/sign_menu.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "composer/signdialogs/login_form.h"
#include "preview/tests/video_samples.h"
#include "preview/video_encode_form.h"
#include "winkit/message_boxes.h"

#include "window_checks.h"

namespace {

void Shoot(QWidget& widget, const char* name) {
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    widget.show();
    QApplication::processEvents();
    const QString path = QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
    // The main window gets its size from the test, whatever the screen; the
    // windows placed over it are on the screen when it is.
    bool mainOnScreen = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) != nullptr && top->isVisible() && top->screen() != nullptr)
            mainOnScreen = top->screen()->availableGeometry().contains(top->frameGeometry());
    ExpectReadable(widget, name, mainOnScreen);
}

TEST(Screenshots, MainWindowAndDialogs) {
    TComposerFixture fixture;
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    form.resize(1024, 640);
    form.show();
    QApplication::processEvents();
    form.AddAFrame1Click();
    EFrameControl* control = form.FrameControl(1);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Up);
    QTest::keyClicks(control, "NUVIX");
    QTest::keyClick(control, Qt::Key_Down);
    QTest::keyClicks(control, "Hello sign");
    form.AddAFrame1Click();
    QTest::keyClicks(form.FrameControl(2), "Frame 3");
    form.SelectFrame(1);
    QApplication::processEvents();
    Shoot(form, "main_window");

    form.AboutBox().Execute("4.94", "2014.05.19");
    Shoot(form.AboutBox(), "about_box");
    form.AboutBox().hide();
    Shoot(form.QuerySaveForm(), "query_save_form");
    form.QuerySaveForm().hide();
    // Only the window's picture counts here, not its answer.
    static_cast<void>(form.OverwriteQueryForm().Execute("HELLO.S8B"));
    Shoot(form.OverwriteQueryForm(), "overwrite_query_form");
    form.OverwriteQueryForm().hide();
    form.QueryDeleteForm().SetFrameText("2 ?");
    Shoot(form.QueryDeleteForm(), "query_delete_form");
    form.QueryDeleteForm().hide();
    Shoot(form.FormLocale(), "form_locale");
    form.FormLocale().hide();
    form.FormShowLog().Memo1()->setPlainText(
        "2026.12.13 10:00:01 HELLO.S8B OK size: 2048 (send by Nuvix Composer)\n"
        "2026.12.13 10:05:12 NEWS.S8B OK size: 4096 (send by Nuvix Composer)");
    Shoot(form.FormShowLog(), "form_show_log");
    form.FormShowLog().hide();
    ProgramData().SignColorMode = 252;
    form.Color256SelectForm().FillTables();
    Shoot(form.Color256SelectForm(), "color256_select_form");
    form.Color256SelectForm().hide();
    // The same window and a query in French.
    form.French1Click();
    QApplication::processEvents();
    Shoot(form, "main_window_fr");
    Shoot(form.QuerySaveForm(), "query_save_form_fr");
    form.QuerySaveForm().hide();
    form.English1Click();
    ProgramData().MessageModified = 0;
    form.close();
}

TEST(Screenshots, FormattingWindows) {
    TComposerFixture fixture;
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    form.resize(1024, 640);
    form.show();
    QApplication::processEvents();
    TFormatCommands& c = form.FormatCommands();

    // The background frame's window over the first frame.
    TBFramePropertyForm& property = c.BFramePropertyForm();
    property.SetFrame(MessageDocument().frames.at(0).get());
    property.show();
    QTest::keyClicks(property.TextEdit(), "NUVIX");
    QTest::keyClick(property.TextEdit(), Qt::Key_Return);
    QTest::keyClicks(property.TextEdit(), "Signs");
    Shoot(property, "bframe_property_form");
    property.hide();

    form.AddAFrame1Click();
    QTest::keyClicks(form.FrameControl(1), "Text");
    c.ToolPanel().Button("EUBtn")->click();
    Shoot(c.ToolPanel().EuropeanInputForm(), "european_input_form");
    c.ToolPanel().EuropeanInputForm().close();
    Shoot(form, "main_window_tools");

    TChangeSizeForm& size = c.ChangeSizeForm();
    size.FormShow();
    Shoot(size, "change_size_form");
    size.hide();
    c.ImportFontFileForm().setWindowTitle("Import Font");
    Shoot(c.ImportFontFileForm(), "import_font_file_form");
    c.ImportFontFileForm().hide();
    c.SelectFontForm().setWindowTitle("Delete Font");
    c.SelectFontForm().SetButtonCaption("Delete");
    Shoot(c.SelectFontForm(), "select_font_form");
    c.SelectFontForm().hide();
    TBFrameLogoSelectForm& logos = c.BFrameLogoSelectForm();
    logos.LayoutPreview();
    logos.ClearPreview();
    Shoot(logos, "bframe_logo_select_form");
    logos.hide();
    ProgramData().MessageModified = 0;
    form.close();
}


TEST(Screenshots, EditingTools) {
    TComposerFixture fixture;
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    form.resize(1024, 640);
    form.show();
    QApplication::processEvents();
    TEditTools& tools = form.EditTools();
    form.AddAFrame1Click();
    EFrameControl* control = form.FrameControl(1);
    control->setFocus();
    QTest::keyClicks(control, "Hello");
    EditorState().grid.SetFunctionString(0, "T2w3t");
    EditorState().Compile();
    form.AddAFrame1Click();
    ASSERT_TRUE(EditorState().CurrentFrame()->MakeGraphicFrame());
    form.FrameControl(2)->RefreshTools();
    TGraphicFrameEditor* editor = form.FrameControl(2)->GraphicEditor();
    ASSERT_NE(editor, nullptr);
    form.FrameControl(2)->setFocus();
    tools.TimerTimer();
    tools.GraphicItemEditForm().TimerTimer();
    Shoot(tools.GraphicItemEditForm(), "graphic_frame_item_edit_form_empty");
    auto text = std::make_unique<GTextItem>();
    text->x = 4;
    text->y = 2;
    editor->AddItem(std::move(text));
    tools.TimerTimer();
    tools.GraphicItemEditForm().TimerTimer();
    QApplication::processEvents();
    Shoot(form, "main_window_editing");
    Shoot(tools.GraphicItemEditForm(), "graphic_frame_item_edit_form");
    tools.GraphicItemEditForm().hide();

    TFrameSelectForm& list = tools.FrameSelectForm();
    tools.FrameInspectorDock().show();
    list.resize(list.width(), 400);
    list.UpdateFrameList();
    list.FrameListBox()->item(1)->setSelected(true);
    Shoot(list, "frame_select_form");
    QApplication::processEvents();
    Shoot(form, "main_window_frame_inspector");
    tools.FrameInspectorDock().hide();

    TFunctionForm& functions = FunctionForm(&form);
    functions.Edit1()->setText("T2&R5w3t");
    Shoot(functions, "function_form");
    functions.hide();
    TCallFrameDialog& call = tools.CallFrameDialog();
    call.Reset();
    call.Edit1()->setText("SUMMER");
    Shoot(call, "call_frame_dialog");
    call.hide();
    Shoot(tools.TokenSelectForm(), "token_select_form");
    tools.TokenSelectForm().hide();
    TLogoSelectForm& logos = tools.LogoSelectForm();
    logos.ShowLogos();
    Shoot(logos, "logo_select_form");
    logos.hide();
    TAnimForm& anim = tools.AnimForm();
    anim.resize(560, 360);
    Shoot(anim, "anim_form");
    anim.hide();
    ProgramData().MessageModified = 0;
    form.close();
}

// The two preview windows at the end of their plays: the frame preview of
// a two-line frame and the preview of the whole message.
TEST(Screenshots, PreviewWindows) {
    TComposerFixture fixture;
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    form.resize(1024, 640);
    form.show();
    QApplication::processEvents();
    form.AddAFrame1Click();
    EFrameControl* control = form.FrameControl(1);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Up);
    QTest::keyClicks(control, "NUVIX");
    QTest::keyClick(control, Qt::Key_Down);
    QTest::keyClicks(control, "Hello sign");
    EditorState().grid.SetFunctionString(0, "Iw");
    EditorState().grid.SetFunctionString(1, "Dw");
    uint64_t now = 0;
    TFrameCommands& commands = form.FrameCommands();
    for (TSimulatorForm* s : {&commands.MainSimulator(), &commands.PreviewAllSimulator()}) {
        s->Engine().Hooks().clock = [&now] { return now; };
        s->Engine().Hooks().pump = [&now] {
            now += 10;
            QApplication::processEvents();
        };
    }
    commands.Preview1Click();
    Shoot(commands.MainSimulator(), "simulator_preview_frame");
    commands.MainSimulator().hide();
    commands.PreviewAll1Click();
    Shoot(commands.PreviewAllSimulator(), "simulator_preview_all");
    commands.PreviewAllSimulator().hide();
    ProgramData().MessageModified = 0;
    form.close();
}

}  // namespace

// The editing tools' windows in French, each at its first showing.
TEST(Screenshots, FrameWindowsInFrench) {
    TComposerFixture fixture;
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    // Inside the screen, so that every window is checked against it.
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    form.setGeometry(area.left() + 8, area.top() + 30, area.width() - 16, area.height() - 40);
    form.show();
    QApplication::processEvents();
    form.French1Click();
    form.AddAFrame1Click();
    QTest::keyClicks(form.FrameControl(1), "Texte");
    EditorState().grid.SetFunctionString(0, "U2");
    EditorState().Compile();
    form.SelectFrame(0);
    QApplication::processEvents();
    TBFramePropertyForm& property = form.FormatCommands().BFramePropertyForm();
    Shoot(property, "bframe_property_form_fr");
    property.hide();
    form.SelectFrame(1);
    Shoot(form, "main_window_functions_fr");
    TGVARSelectForm& variables = form.SignMenu().VariablePicker();
    Shoot(variables, "gvar_select_form_fr");
    variables.hide();
    TEditTools& tools = form.EditTools();
    // The frame inspector's buttons, each wide enough for its French text.
    tools.FrameInspectorDock().show();
    TFrameSelectForm& inspector = tools.FrameSelectForm();
    inspector.UpdateFrameList();
    Shoot(inspector, "frame_select_form_fr");
    for (QToolButton* b : inspector.findChildren<QToolButton*>())
        if (!b->text().isEmpty()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
    // Its menu reads as the main window's Edit menu does.
    for (QMenuBar* bar : inspector.findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions()) EXPECT_EQ(menu->text().toStdString(), "&Édition");
    tools.FrameInspectorDock().hide();
    TLogoSelectForm& logos = tools.LogoSelectForm();
    logos.ShowLogos();
    Shoot(logos, "logo_select_form_fr");
    // With a file of twelve pictures chosen, at its last one.
    {
        TMemoryStream s;
        std::vector<TImagePicture> pictures;
        for (int i = 0; i < 12; ++i) pictures.push_back({"P" + std::to_string(i), 80, 16, std::vector<uint32_t>(80 * 16, 1)});
        WriteImageFile(s, kImagePlanes2Scrambled, pictures);
        const std::string path = ProgramData().ProgramFolder + "DOUZE.CX4";
        s.SaveToFile(path);
        logos.ChooseFile(path);
        logos.ScrollBar1()->setValue(11);
        Shoot(logos, "logo_select_form_chosen_fr");
    }
    logos.hide();
    Shoot(tools.TokenSelectForm(), "token_select_form_fr");
    tools.TokenSelectForm().hide();
    TBFrameLogoSelectForm& backLogos = form.FormatCommands().BFrameLogoSelectForm();
    SetModalHook([](QDialog& dialog) {
        Shoot(dialog, "bframe_logo_select_form_fr");
        dialog.hide();
        dialog.reject();
        return dialog.result();
    });
    EXPECT_FALSE(backLogos.Execute(MessageDocument().frames.at(0).get()));
    SetModalHook(nullptr);
    form.English1Click();
    ProgramData().MessageModified = 0;
    form.close();
}

namespace {

// What a person reads in a window: its title, labels, buttons and their
// hints, group and tab titles, list entries and file type lists.
std::set<std::string> ShownTexts(QWidget& window) {
    std::set<std::string> texts{window.windowTitle().toStdString()};
    auto add = [&texts](const QString& text) {
        if (!text.isEmpty()) texts.insert(text.toStdString());
    };
    for (QLabel* w : window.findChildren<QLabel*>()) add(w->text());
    for (QAbstractButton* w : window.findChildren<QAbstractButton*>()) {
        add(w->text());
        add(w->toolTip());
    }
    for (QGroupBox* w : window.findChildren<QGroupBox*>()) add(w->title());
    for (QTabWidget* w : window.findChildren<QTabWidget*>())
        for (int i = 0; i < w->count(); ++i) add(w->tabText(i));
    for (QComboBox* w : window.findChildren<QComboBox*>())
        for (int i = 0; i < w->count(); ++i) add(w->itemText(i));
    if (auto* files = qobject_cast<QFileDialog*>(&window))
        for (const QString& filter : files->nameFilters()) add(filter);
    return texts;
}

// Texts the two languages write alike.
bool SameInFrench(const std::string& text) {
    static const std::set<std::string> alike{"OK", "&OK", "Index :", "INFO", "pixels", "7 pixels", "RGB", "R256", "Y256"};
    if (alike.count(text) != 0) return true;
    // Figures, names of Qt's own file dialog (in Qt's French) and paths.
    return std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }) ||
           text.find('/') != std::string::npos;
}

}  // namespace

// Every window the composer opens on demand, opened by its own command
// once in English and once in French: no text it shows in English is left
// in French. Each French window is shot.
TEST(Screenshots, DialogsOpenedOnDemandInFrench) {
    TSignSize small{};
    small.lines = 2;
    small.width = 80;
    small.colorMode = 253;
    TSignSize large = small;
    large.lines = 4;
    large.width = 96;
    TComposerFixture fixture(TComposerFixture::DefaultGeometry(), {small, large});
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    form.setGeometry(area.left() + 8, area.top() + 30, area.width() - 16, area.height() - 40);
    form.show();
    QApplication::processEvents();
    form.AddAFrame1Click();
    QTest::keyClicks(form.FrameControl(1), "Text");
    QApplication::processEvents();

    // A window opened with a button of the window the command opens names
    // that button.
    struct TCase {
        const char* name;
        std::function<void()> open;
        const char* through = nullptr;
    };
    TEditTools& tools = form.EditTools();
    TFormatCommands& format = form.FormatCommands();
    // Only the windows' pictures count here, not their answers.
    const std::vector<TCase> cases = {
        {"hotkey_input_form", [&] { form.HotkeySettings(0, false); }},
        {"hotkey_interval_form", [&] { form.HotkeyInterval(0, false); }},
        {"pref_form", [&] { form.Preference1Click(); }},
        {"password_form", [&] { form.MenuItemChangePasswordClick(); }},
        {"login_form", [&] { static_cast<void>(TLoginForm(&form).Execute(12345)); }},
        {"date_name_edit_form", [&] { form.SetDateName1Click(); }},
        {"export_file_form", [&] { form.ExportFiles1Click(); }},
        {"change_size_form", [&] { static_cast<void>(format.ChangeSizeForm().Execute()); }},
        // The picture choosers' own file dialogs (file types, "Loop").
        {"logo_select_media_dialog", [&] { static_cast<void>(tools.LogoSelectForm().Execute()); }, "BitBtn3"},
        {"bframe_logo_select_media_dialog",
         [&] { static_cast<void>(format.BFrameLogoSelectForm().Execute(MessageDocument().frames.at(1).get())); }, "BitBtn3"},
        {"video_encode_form",
         [&] {
             TVideoEncodeForm encode(&form);
             ExecModal(encode);
         }},
    };
    // name -> texts in English, then in French.
    std::map<std::string, std::set<std::string>> english;
    std::map<std::string, std::set<std::string>> french;
    bool inFrench = false;
    std::string current;
    const char* through = nullptr;
    SetModalHook([&](QDialog& dialog) {
        if (through != nullptr) {
            QAbstractButton* button = dialog.findChild<QAbstractButton*>(through);
            through = nullptr;
            dialog.show();
            if (button != nullptr) button->click();
            dialog.hide();
            dialog.reject();
            return dialog.result();
        }
        // The first window a command opens; what it opens next is closed.
        if (!current.empty()) {
            dialog.show();
            QApplication::processEvents();
            (inFrench ? french : english)[current] = ShownTexts(dialog);
            if (inFrench) Shoot(dialog, (current + "_fr").c_str());
            current.clear();
        }
        dialog.hide();
        dialog.reject();
        return dialog.result();
    });
    // The media dialogs are Qt's own file dialog with the preview beside it.
    SetFileRequestHook(nullptr);
    auto openAll = [&] {
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            current = c.name;
            through = c.through;
            c.open();
            EXPECT_TRUE(current.empty()) << "no window opened";
            current.clear();
        }
    };
    openAll();
    form.French1Click();
    QApplication::processEvents();
    inFrench = true;
    openAll();

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(french.count(c.name), 1u);
        std::string left;
        for (const std::string& text : french[c.name])
            if (english[c.name].count(text) != 0 && !SameInFrench(text)) left += " \"" + text + "\"";
        EXPECT_EQ(left, "") << "left in English";
    }

    // The message file type of Open, Save As and the hotkey's Browse, and
    // the sign sizes of the Sign Size menu.
    QString openFilter;
    SetFileRequestHook([&](TFileDialogKind, const QString&, const QString& filter, const QString&) {
        openFilter = filter;
        return QString();
    });
    ProgramData().MessageModified = 0;
    form.Open1Click();
    EXPECT_TRUE(openFilter.startsWith("Fichiers de messages Nuvix (*.S8B")) << openFilter.toStdString();
    openFilter.clear();
    through = "BrowseButton";
    form.HotkeySettings(0, false);
    EXPECT_EQ(openFilter.toStdString(), "Fichiers de messages Nuvix (*.S8B)");
    QStringList sizes;
    for (QMenu* menu : form.findChildren<QMenu*>())
        for (QAction* item : menu->actions())
            if (item->text().contains(" X ")) sizes << item->text();
    EXPECT_EQ(sizes.join(" | ").toStdString(), "16 X 80  253 couleurs | 32 X 96  253 couleurs");

    // A new text item of a graphic frame starts with a French text.
    form.AddAFrame1Click();
    ASSERT_TRUE(EditorState().CurrentFrame()->MakeGraphicFrame());
    form.FrameControl(2)->RefreshTools();
    tools.TimerTimer();
    tools.GraphicItemEditForm().TimerTimer();
    Shoot(tools.GraphicItemEditForm(), "graphic_frame_item_edit_form_empty_fr");
    tools.GraphicItemEditForm().NewTextBtnClick();
    tools.GraphicItemEditForm().TimerTimer();
    Shoot(tools.GraphicItemEditForm(), "graphic_frame_item_edit_form_fr");
    auto* item = static_cast<GTextItem*>(form.FrameControl(2)->GraphicEditor()->Selected());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, "TEXTE1");
    // Its picture, which the frame, its thumbnail and the saved sign picture
    // show, is drawn from that text at once.
    GTextItem drawn;
    drawn.text = "TEXTE1";
    drawn.UpdateBitmap();
    ASSERT_EQ(item->picture.Width(), drawn.picture.Width());
    ASSERT_EQ(item->picture.Height(), drawn.picture.Height());
    EXPECT_EQ(item->width, drawn.picture.Width());
    EXPECT_TRUE(std::equal(drawn.picture.Bits(),
                           drawn.picture.Bits() + static_cast<size_t>(drawn.picture.Width()) * drawn.picture.Height(),
                           item->picture.Bits()));

    // Message boxes as the program shows them: the title and text of each
    // box the action opens, one a line; the picture of the n-th box is
    // written under the n-th name. A question is answered Yes, and the
    // Encode Video window converts what it is given.
    auto boxesOf = [&](const std::vector<std::string>& shots, const std::function<void()>& action) {
        winkit::InstallMessageBoxes(&form);
        std::string seen;
        size_t shown = 0;
        bool converting = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* encode = qobject_cast<TVideoEncodeForm*>(w);
                if (encode != nullptr && encode->isVisible() && !converting) {
                    // Clicked from the event loop, not from here: the
                    // conversion ends with a box, which this timer answers
                    // only once its slot has returned.
                    converting = true;
                    QTimer::singleShot(0, encode->BtnConvert, &QPushButton::click);
                }
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box == nullptr || !box->isVisible()) continue;
                if (shown < shots.size()) {
                    // Only the picture: the box's width is the message box's own.
                    QDir().mkpath(SIGN_SCREENSHOT_DIR);
                    EXPECT_TRUE(box->grab().save(QString(SIGN_SCREENSHOT_DIR) + "/" +
                                                 QString::fromStdString(shots[shown]) + ".png"));
                }
                ++shown;
                seen += box->windowTitle().toStdString() + ": " + box->text().toStdString() + "\n";
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            }
        });
        poll.start(10);
        action();
        poll.stop();
        SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon icon) {
            fixture.messages.push_back({text, caption, icon});
        });
        SetQuestionHandler([&](const std::string& text, const std::string& caption, TReportButtons) {
            fixture.questions.push_back({text, caption, TReportIcon::Question});
            return TReportAnswer::No;
        });
        return seen;
    };
    // The box after an export.
    std::string exportBox;
    SetModalHook([&](QDialog& dialog) {
        QDir(QString::fromStdString(fixture.folder)).mkdir("export");
        if (auto* folder = dialog.findChild<QLineEdit*>("DirEdit"))
            folder->setText(QString::fromStdString(fixture.folder + "export"));
        dialog.show();
        QApplication::processEvents();
        exportBox = boxesOf({"export_done_box_fr"}, [&] {
            if (auto* exportButton = dialog.findChild<QPushButton*>("BitBtn1")) exportButton->click();
        });
        dialog.hide();
        dialog.reject();
        return dialog.result();
    });
    form.ExportFiles1Click();
    EXPECT_EQ(exportBox, "INFO: Terminé !\n");
    // A message of the libraries (the picture files' reader, given a file
    // that is no picture file), written in English, in the program's
    // language.
    const std::string notAPicture = fixture.folder + "NOTALOGO.CX4";
    WriteFileAtomic(notAPicture, std::vector<uint8_t>(64, 'x'));
    const std::string boxes =
        boxesOf({"wrong_logo_box_fr"}, [&] { tools.LogoSelectForm().ChooseFile(notAPicture); });
    EXPECT_NE(boxes.find("ERREUR: " + notAPicture + " Format de fichier LOGO incorrect !\n"), std::string::npos) << boxes;
    // A video of a format the sign does not play, chosen as a frame's
    // background: the chooser offers to convert it, and the Encode Video
    // window says when it is done.
    const std::string video =
        TVideoSamples::Shared().Make("other.avi", 128, 16, 10, 1, "-c:v mjpeg -pix_fmt yuvj420p");
    ASSERT_FALSE(video.empty()) << "the ffmpeg command-line tool makes the sample videos";
    SetFileRequestHook([video](TFileDialogKind, const QString&, const QString&, const QString&) {
        return QString::fromStdString(video);
    });
    std::string convertBoxes;
    SetModalHook([&](QDialog& dialog) {
        // The Encode Video window the chooser opens runs as a user sees it:
        // the boxes' poll clicks its Convert, and it closes itself when done.
        if (qobject_cast<TVideoEncodeForm*>(&dialog) != nullptr) {
            QEventLoop untilClosed;
            QObject::connect(&dialog, &QDialog::finished, &untilClosed, &QEventLoop::quit);
            dialog.show();
            untilClosed.exec();
            return dialog.result();
        }
        dialog.show();
        QApplication::processEvents();
        convertBoxes = boxesOf({"bframe_video_convert_question_fr", "video_encode_done_box_fr"},
                               [&] { format.BFrameLogoSelectForm().BitBtn3Click(); });
        dialog.hide();
        dialog.reject();
        return dialog.result();
    });
    EXPECT_FALSE(format.BFrameLogoSelectForm().Execute(MessageDocument().frames.at(1).get()));
    EXPECT_EQ(convertBoxes,
              "SYSTÈME: Ce format vidéo n'est pas pris en charge...\n\n Voulez-vous le convertir ?\n"
              "INFO: Terminé !\n");
    SetModalHook(nullptr);
    form.English1Click();
    ProgramData().MessageModified = 0;
    form.close();
}
