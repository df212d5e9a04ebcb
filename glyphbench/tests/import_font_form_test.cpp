// The Import Font dialog driven through its controls.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "glyphbench/font_document.h"
#include "glyphbench/glyph_import.h"
#include "glyphbench/import_font_form.h"
#include "glyphbench/tests/font_fixture.h"
#include "graphicmaker/app/ui_hooks.h"

using namespace gb;

namespace {

// Each test starts with palettes released and a font document open. TearDown clears the modal
// hook, whose lambda may capture the test's local form, so it is not kept for the next test.
class ImportFontFormTest : public FontDocumentTest {
protected:
    void SetUp() override {
        FontDocumentTest::SetUp();
        gm::ReleasePalettes();
        StartFontDocument();
    }
    void TearDown() override {
        gm::SetModalHook(nullptr);
        FontDocumentTest::TearDown();
    }
    // Selecting all first makes the typed text replace the box's value rather than being inserted
    // into it.
    static void TypeInto(QSpinBox* box, const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

TEST_F(ImportFontFormTest, StartsAtThirtyTwoBySixtyFourInAnInstalledFont) {
    TImportFontForm form;
    EXPECT_EQ(form.windowTitle(), "Import Font");
    EXPECT_EQ(form.WidthEdit()->value(), 32);
    EXPECT_EQ(form.HeightEdit()->value(), 64);
    EXPECT_EQ(form.WidthEdit()->maximum(), 256);
    EXPECT_EQ(form.HeightEdit()->maximum(), 128);
    EXPECT_EQ(form.WidthEdit()->minimum(), 1);
    // Arial where it is installed; else a font of the combo's own list.
    const QString start = form.FontCombo()->currentText();
    EXPECT_GE(form.FontCombo()->findText(start, Qt::MatchExactly), 0) << start.toStdString();
    if (form.FontCombo()->findText("Arial", Qt::MatchExactly) >= 0) {
        EXPECT_EQ(start, "Arial");
    }
    // PreferredImportFamily picks "Arial" from a list that holds it, gives an empty name for an
    // empty list, and otherwise returns the list's only family.
    EXPECT_EQ(gb::PreferredImportFamily({"Beta", "Arial"}), "Arial");
    EXPECT_EQ(gb::PreferredImportFamily({}), "");
    EXPECT_EQ(gb::PreferredImportFamily({"Zeta Unknown"}), "Zeta Unknown");
    EXPECT_GE(form.FontCombo()->findText("DejaVu Sans Mono"), 0);
    EXPECT_EQ(form.ImportBtn()->text(), "Import");
}

TEST_F(ImportFontFormTest, ImportReplacesTheGlyphs) {
    TImportFontForm form;
    // The hook runs in place of the modal loop. It fills the form, saves a screenshot and clicks
    // Import, and the dialog's result becomes what Execute returns.
    gm::SetModalHook([&](QDialog& dialog) {
        dialog.show();
        TypeInto(form.WidthEdit(), "12");
        TypeInto(form.HeightEdit(), "24");
        form.FontCombo()->lineEdit()->selectAll();
        QTest::keyClicks(form.FontCombo()->lineEdit(), "DejaVu Sans Mono");
        QDir().mkpath(SIGN_SCREENSHOT_DIR);
        EXPECT_TRUE(dialog.grab().save(QString(SIGN_SCREENSHOT_DIR) + "/import_font_form.png"));
        QTest::mouseClick(form.ImportBtn(), Qt::LeftButton);
        return dialog.result();
    });
    EXPECT_TRUE(form.Execute());
    // Frame i holds character code i + 33, so 'A' (65) is frame 32.
    ASSERT_EQ(Frames().Count(), 144);
    EXPECT_EQ(Frames().Item(0)->Width(), 12);
    EXPECT_EQ(Frames().Item(0)->Height(), 24);
    EXPECT_EQ(gm::GraphicData().DefaultWidth, 12);
    EXPECT_EQ(gm::GraphicData().DefaultHeight, 24);
    EXPECT_EQ(gm::GraphicData().DocumentName, kUntitled);
    EXPECT_TRUE(gm::GraphicData().ImageModified);
    EXPECT_FALSE(Frames().Item('A' - 33)->IsEmpty());
}

TEST_F(ImportFontFormTest, ClosingWithoutImportChangesNothing) {
    TImportFontForm form;
    // Rejecting without showing the dialog makes Execute return false, so the document keeps its
    // one unmodified frame.
    gm::SetModalHook([](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    });
    EXPECT_FALSE(form.Execute());
    EXPECT_EQ(Frames().Count(), 1);
    EXPECT_FALSE(gm::GraphicData().ImageModified);
}

}  // namespace
