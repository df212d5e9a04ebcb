// Pictures of the font editor's main window with one of the sign's fonts
// and of its About box, written to the build tree for people to look at.
// Nothing is compared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>

#include "font_window_fixture.h"
#include "graphicmaker/app/about_box.h"

namespace {

void Shoot(QWidget& widget, const char* name) {
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    widget.show();
    QApplication::processEvents();
    const QString path = QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

TEST(Screenshots, FontEditorWindowAndAboutBox) {
    TFontWindowFixture f;
    f.Open({QString(SIGN_FONT_DIR) + "/FONT2.PTN"});
    f.form->resize(1000, 680);
    f.ShowAndTick();
    ASSERT_GT(f.Frames().Count(), 30);
    f.form->Action("MenuItem8X")->trigger();
    f.form->SelectFrame(32);  // "A"
    Shoot(*f.form, "main_window");

    TAboutBox& about = f.form->AboutBox();
    EXPECT_EQ(about.findChild<QLabel*>("ProductName")->text(), "Nuvix Font Editor for XP/2000/Me/98");
    EXPECT_EQ(about.findChild<QLabel*>("Version")->text(), "Version 0.9.6   (2011.01.24)");
    Shoot(about, "about_box");
    about.hide();

    // Import Windows Font as it opens: its font is one of its list.
    f.modalSteps.push_back([](QDialog& dialog) {
        Shoot(dialog, "import_font_form_start");
        auto* combo = dialog.findChild<QComboBox*>("FontCombo");
        EXPECT_GE(combo->findText(combo->currentText(), Qt::MatchExactly), 0) << combo->currentText().toStdString();
        return int(QDialog::Rejected);
    });
    f.form->Action("ImportWindowsFont1")->trigger();
}

}  // namespace
