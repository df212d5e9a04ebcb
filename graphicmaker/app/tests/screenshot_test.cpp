// Pictures of the main window with a sample document and of each dialog,
// written to the build tree for people to look at. Nothing is compared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "base/ini_file.h"
#include "graphic_fixture.h"
#include "graphicmaker/app/about_box.h"
#include "graphicmaker/app/animate_form.h"
#include "graphicmaker/app/avi2krm_form.h"
#include "graphicmaker/app/import_image_form.h"
#include "graphicmaker/app/language.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/app/locale_form.h"
#include "graphicmaker/app/query_file_save_form.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/app/swap_color_form.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/tools/color_option_frame.h"

namespace {

// Creates the screenshot folder on every call (an existing one is kept), then shows the widget and
// runs pending events so layout and painting are done before grab() copies it; a failed save is a
// non-fatal expectation that reports the path.
void Shoot(QWidget& widget, const char* name) {
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    widget.show();
    QApplication::processEvents();
    const QString path = QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// Turns picture cells into widget pixels by multiplying by the current zoom and adding 1, so each
// point lands inside its cell rather than on its edge; with zoom z, cell (2, 2) becomes pixel
// (2z+1, 2z+1), and press, move and release make one drag with the selected tool.
void Draw(TMainForm& form, int x0, int y0, int x1, int y1) {
    const int z = gm::GraphicData().ZoomFactor;
    QTest::mousePress(form.DrawImage(), Qt::LeftButton, {}, QPoint(x0 * z + 1, y0 * z + 1));
    QTest::mouseMove(form.DrawImage(), QPoint(x1 * z + 1, y1 * z + 1));
    QTest::mouseRelease(form.DrawImage(), Qt::LeftButton, {}, QPoint(x1 * z + 1, y1 * z + 1));
}

TEST(Screenshots, MainWindowAndDialogs) {
    TGraphicFixture f(9);
    // The settings file is written before f.Open() so that the form starts with import enabled, a
    // 48 x 32 picture and this scale.
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteBool("SYSTEM", "ImportEnabled", true);
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteInteger("SYSTEM", "DefaultWidth", 48);
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteInteger("SYSTEM", "DefaultHeight", 32);
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteInteger("SYSTEM", "Scale", 8);
    TMainForm& form = f.Open();
    form.resize(1000, 680);
    form.show();
    // A colour cell is picked before each shape so that the box, circle and line are drawn in
    // different colours.
    form.ColorOptionFrame()->ColorGridClick(2, 0);
    form.SelectTool(TMainForm::btnBox);
    // The box spans almost the whole 48 x 32 picture, from cell (2, 2) to (45, 29).
    Draw(form, 2, 2, 45, 29);
    form.ColorOptionFrame()->ColorGridClick(8, 0);
    form.SelectTool(TMainForm::btnCircle);
    Draw(form, 24, 16, 24, 26);
    form.ColorOptionFrame()->ColorGridClick(4, 0);
    form.SelectTool(TMainForm::btnLine);
    Draw(form, 4, 27, 44, 4);
    form.Action("RepeatImage1")->trigger();
    form.Action("NewImage1")->trigger();
    form.SelectTool(TMainForm::btnPen);
    // Runs pending events so that the tool change is painted before the grab.
    QApplication::processEvents();
    Shoot(form, "main_window");

    // Made non-modal before Shoot() shows it; each dialog is then shot and hidden before the next,
    // so only one is open at a time.
    form.QueryImageSizeForm().setWindowModality(Qt::NonModal);
    Shoot(form.QueryImageSizeForm(), "query_image_size_form");
    form.QueryImageSizeForm().hide();
    Shoot(form.QueryFileSaveForm(), "query_file_save_form");
    form.QueryFileSaveForm().hide();
    Shoot(form.AboutBox(), "about_box");
    form.AboutBox().hide();
    Shoot(form.LocaleForm(), "locale_form");
    form.LocaleForm().hide();
    // Queued before the trigger because the swap-colour dialog is opened by the action itself; the
    // step shoots the dialog it is handed and returns 0.
    f.modalSteps.push_back([&](QDialog& d) {
        Shoot(d, "swap_color_form");
        return 0;
    });
    form.Action("SwapColorAllframe1")->trigger();
    // The zoom is reset first so that the animation window is shot at its starting size.
    form.AnimateForm().ResetZoom();
    Shoot(form.AnimateForm(), "animate_form");
    form.AnimateForm().hide();
    // A solid 120 x 80 image saved in the fixture folder gives the import dialog a file name and a
    // preview to show.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = QString::fromStdString(f.folder + "picture.png");
    picture.save(path);
    form.ImportImageForm().FileNameEdit()->setText(path);
    form.ImportImageForm().ShowPreview(path);
    Shoot(form.ImportImageForm(), "import_image_form");
    form.ImportImageForm().hide();
    Shoot(form.Avi2KrmForm(), "avi2krm_form");
    form.Avi2KrmForm().hide();
}

TEST(Screenshots, MainWindowInFrenchWithASquarePictureForAWideSign) {
    // New pictures of 80 x 16 (a 16-row sign) and a 64 x 64 picture
    // opened: the strip's thumbnail stretches the picture into the wide
    // cell, and the caption of a new document is French too.
    SetGraphicResourceFolder(SIGN_RESOURCE_DIR);
    QTemporaryDir files;
    const std::string square = files.path().toStdString() + "/square.CX9";
    {
        TGraphicFixture f(9);
        f.Open();
        f.Frames().Item(0)->Bitmap().FillRect(TRect{8, 8, 56, 56}, 0xFFFFFF00u);
        gm::SaveImageFile(square);
    }
    TGraphicFixture f(9);
    // The language and default size are written before f.Open() so that the window opens with
    // them.
    TIniFile ini(f.folder + "GRAPHICMAKER.INI");
    ini.WriteString("SYSTEM", "LANGUAGE", "FRENCH");
    ini.WriteInteger("SYSTEM", "DefaultWidth", 80);
    ini.WriteInteger("SYSTEM", "DefaultHeight", 16);
    TMainForm& form = f.Open();
    form.resize(1000, 680);
    form.show();
    form.Action("RepeatImage1")->trigger();
    Shoot(form, "main_window_fr_untitled");
    EXPECT_TRUE(form.windowTitle().startsWith("Nuvix Créateur graphique - ")) << form.windowTitle().toStdString();
    // The menus' titles, the Edit menu with its accent.
    QStringList titles;
    // Only visible menus are counted, so hidden menus add no titles to the joined string.
    for (QAction* menu : form.menuBar()->actions())
        if (menu->isVisible()) titles << menu->text();
    EXPECT_EQ(titles.join(' ').toStdString(), "&Fichier &Édition &Nouveau &Affichage &Aide");
    QMenu* edit = form.Menu("Edit1");
    edit->popup(form.mapToGlobal(QPoint(40, 20)));
    // Runs pending events so that the popup is laid out and painted before it is grabbed.
    QApplication::processEvents();
    Shoot(*edit, "main_window_fr_edit_menu");
    edit->hide();
    // The file type of Save As in French.
    QString saveFilter;
    // The hook only records the filter Save As offers and returns an empty name, so no file is
    // chosen.
    gm::SetFileNameHook([&saveFilter](gm::TFileDialogKind, const QString&, const QString&, const QString& filter) {
        saveFilter = filter;
        return QString();
    });
    form.Action("SaveAs1")->trigger();
    EXPECT_TRUE(saveFilter.startsWith("Fichiers Nuvix Créateur graphique (*.CX")) << saveFilter.toStdString();
    EXPECT_EQ(saveFilter.count("(*."), 1) << "the patterns show once: " << saveFilter.toStdString();
    // From here on, each file dialog gets the next queued name from f.fileNames in order, and an
    // empty name once the queue is empty.
    gm::SetFileNameHook([&f](gm::TFileDialogKind, const QString&, const QString&, const QString&) {
        if (f.fileNames.empty()) return QString();
        const QString name = f.fileNames.front();
        f.fileNames.pop_front();
        return name;
    });
    f.fileNames.push_back(QString::fromStdString(square));
    // The repeated picture is not kept.
    f.modalSteps.push_back([&form](QDialog&) {
        QTest::mouseClick(form.QueryFileSaveForm().NoButton(), Qt::LeftButton);
        return 0;
    });
    form.Action("Open1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f.Frames().Count(), 1) << "the square picture is open";
    Shoot(form, "main_window_fr_square_picture");
    // Switches back to English so that later tests in the same process do not run in French.
    EXPECT_TRUE(InstallGraphicLanguage("ENGLISH"));
    QApplication::processEvents();
}

}  // namespace
