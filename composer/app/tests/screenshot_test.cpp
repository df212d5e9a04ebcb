// Pictures of the main window with a sample message and of each dialog,
// written to the build tree for people to look at. Nothing is compared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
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
#include "model/frame.h"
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
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>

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
    form.OverwriteQueryForm().Execute("HELLO.S8B");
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
    TLogoSelectForm& logos = tools.LogoSelectForm();
    logos.ShowLogos();
    Shoot(logos, "logo_select_form_fr");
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
    backLogos.Execute(MessageDocument().frames.at(0).get());
    SetModalHook(nullptr);
    form.English1Click();
    ProgramData().MessageModified = 0;
    form.close();
}
