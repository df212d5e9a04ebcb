// The brightness dialog driven offscreen.
#include <gtest/gtest.h>

#include <QTest>

#include "schedlink/forms/brightness_form.h"
#include "schedlink/windows/tests/forms_test_support.h"

namespace {

// Each test gets a fresh form bound to settings made for one fixed day, so nothing depends on the
// day the tests run.
class BrightnessFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        forms_test::EnsureApplication();
        settings = BrightnessSettings(EncodeDate(2024, 6, 15));
        form.SetSettings(&settings);
    }
    // Collects a combo box's item texts, so a test can look for an entry or count them.
    QStringList Items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // Members are built in declaration order, so this one creates the application before form's
    // constructor runs; SetUp would be too late for that.
    bool application = (forms_test::EnsureApplication(), true);
    BrightnessSettings settings;
    TBrightnessForm form;
};

TEST_F(BrightnessFormTest, UntickingTheSensorTurnsAutoIntoSchedule) {
    form.show();
    form.cbBrightness->setCurrentText("Auto");
    // Auto is stored as level -1 and Schedule as -2.
    EXPECT_EQ(settings.SignLevel, -1);
    QTest::mouseClick(form.chkSensorInstalled, Qt::LeftButton);
    EXPECT_EQ(form.cbBrightness->currentText(), "Schedule");
    EXPECT_EQ(settings.SignLevel, -2);
    for (QComboBox* box : {form.cbBrightness, form.cbCellBrightness, form.cbBrightnessDefault})
        EXPECT_FALSE(Items(box).contains("Auto"));
    EXPECT_EQ(Items(form.cbBrightnessDefault).size(), 22);
}

TEST_F(BrightnessFormTest, TheTimePickerStartsAtTheTimeOfCreation) {
    const QTime before = QTime::currentTime();
    TBrightnessForm fresh;
    const QTime after = QTime::currentTime();
    const QTime shown = fresh.TimeEdit->time();
    // The picker shows whole seconds, which it may round either way: a
    // second on each side is let through, and a run across midnight.
    EXPECT_TRUE((shown >= before.addSecs(-1) && shown <= after.addSecs(1)) || after < before)
        << shown.toString().toStdString();
}

TEST_F(BrightnessFormTest, DimmerPercentagesAreStoredAsValues) {
    form.show();
    form.bsSkinPageControl1->setCurrentIndex(1);
    struct Case {
        const char* typed;
        uint8_t value;
        const char* shown;
    } cases[] = {{"130", 255, "100%"}, {"30", 76, "30%"}, {"-5", 255, "100%"}, {"0", 0, "0%"}};
    for (const Case& c : cases) {
        form.EditDimmerCell(3, 2);
        ASSERT_TRUE(form.DimEdit->isVisible());
        form.DimEdit->clear();
        QTest::keyClicks(form.DimEdit, c.typed);
        EXPECT_EQ(form.bsSkinDimmerGrid1->item(3, 2)->text(), c.shown) << c.typed;
    }
    form.Transfer = nullptr;
    form.EditDimmerCell(2, 1);
    form.DimEdit->clear();
    // In column 1 the cell shows the plain digits typed, without a percent sign, and the trailing
    // letter is not kept.
    QTest::keyClicks(form.DimEdit, "77x");
    EXPECT_EQ(form.bsSkinDimmerGrid1->item(2, 1)->text(), "77");
    QTest::mouseClick(form.DefaultBtn, Qt::LeftButton);
    EXPECT_EQ(form.bsSkinDimmerGrid1->item(1, 2)->text(), "30%");
    EXPECT_EQ(form.bsSkinDimmerGrid1->item(10, 1)->text(), "10000");
}

TEST_F(BrightnessFormTest, SlotTimesLevelsAndDates) {
    BrightScheduleList& p1 = settings.Periods[0];
    ASSERT_GE(p1.Count(), 2);
    p1.Items(0).SetUsed(true);
    p1.Items(0).SetStartTimeText("12:00:00");
    p1.Items(0).SetEndTimeText("13:15:00");
    p1.Items(0).Level = 201;
    p1.Items(1).SetUsed(true);
    p1.Items(1).Level = -2;
    // Row 0 of the slot grid is its header, so slot 0 shows in row 1; times show on a 12-hour
    // clock and level 201 shows N/A.
    form.ShowPeriod(1);
    EXPECT_EQ(form.EditGrid1->item(1, 1)->text(), "12:00:00 PM");
    EXPECT_EQ(form.EditGrid1->item(1, 2)->text(), "01:15:00 PM");
    EXPECT_EQ(form.EditGrid1->item(1, 3)->text(), "N/A");
    EXPECT_EQ(form.EditGrid1->item(2, 3)->text(), "Schedule");
    // ToggleSlotUse takes a grid row: row 2 turns off slot 1 and blanks its level cell.
    form.ToggleSlotUse(2);
    EXPECT_FALSE(p1.Items(1).GetUsed());
    EXPECT_EQ(form.EditGrid1->item(2, 3)->text(), "");

    // One end date set in the picker is copied to every slot of the period, and the short box
    // shows it as month and day.
    form.EndDateEdit->setDate(QDate(2024, 9, 30));
    for (int i = 0; i < p1.Count(); ++i) EXPECT_EQ(p1.Items(i).EndDate, EncodeDate(2024, 9, 30));
    EXPECT_EQ(form.EDateEdit->text(), "Sep 30");
}

TEST_F(BrightnessFormTest, OkWhileTheTimePickerIsOpenFirstClosesThePicker) {
    settings.Periods[0].Items(0).SetUsed(true);
    settings.SignLevel = -2;  // the slot grid shows with the "Schedule" level
    form.ShowPeriod(1);
    // stillOpen records that the first OK only closed the picker and left the dialog up; the
    // second OK then accepts it.
    bool stillOpen = false;
    // The presses run from inside exec once the dialog is visible, so they act on the dialog while
    // it is modal.
    forms_test::WhenShown([&] {
        if (!form.isVisible()) return false;
        form.EditSlotCell(1, 1);
        EXPECT_TRUE(form.TimeEdit->isVisible());
        QTest::mouseClick(form.btOK, Qt::LeftButton);
        stillOpen = form.isVisible();
        EXPECT_FALSE(form.TimeEdit->isVisible());
        QTest::mouseClick(form.btOK, Qt::LeftButton);
        return true;
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_TRUE(stillOpen);
}

TEST_F(BrightnessFormTest, ScheduleModeHidesTheLevelGroup) {
    // ScheduleMode is set before the first show, so the visibility checks see the layout that show
    // produced.
    form.ScheduleMode = true;
    form.show();
    EXPECT_FALSE(form.SignGroup->isVisible());
    EXPECT_TRUE(form.EditGrid1->isVisible());
    EXPECT_TRUE(form.btSendBrighness->isHidden());
}

}  // namespace
