// The month question and the about box.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QSpinBox>

#include "forms_fixture.h"
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QTranslator>
#include <QCheckBox>
#include <QPushButton>

#include "scheduler/forms/about_box.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/my_message_box.h"
#include "scheduler/forms/input_month_form.h"

namespace {

TEST(InputMonthForm, ReturnsTheMonthShownAlsoWhenCancelled) {
    TFormsFixture f;
    TInputMonthForm form;
    // The title is compared with its trailing space.
    EXPECT_EQ(form.windowTitle(), "Input ");
    int shown = 0;
    f.Then([&](QDialog&) {
        shown = form.MonthEdit->value();
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    int month = 0;
    // Cancel returns false yet still writes into month the value the spin box showed, which was
    // the current month.
    EXPECT_FALSE(form.Execute(month));
    EXPECT_EQ(shown, QDate::currentDate().month());
    EXPECT_EQ(month, shown);

    f.Then([&](QDialog&) {
        // From 1, Down stays at 1 and two Ups give 3, which OK returns.
        form.MonthEdit->setValue(1);
        QTest::keyClick(form.MonthEdit, Qt::Key_Down);  // stays within 1..12
        QTest::keyClick(form.MonthEdit, Qt::Key_Up);
        QTest::keyClick(form.MonthEdit, Qt::Key_Up);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(form.Execute(month));
    EXPECT_EQ(month, 3);
}

TEST(AboutBox, VersionLabel) {
    // With an empty version no " v" part is appended.
    EXPECT_EQ(TAboutBox::VersionText("1.2.3.4"), "Nuvix Message Scheduler v1.2.3.4");
    EXPECT_EQ(TAboutBox::VersionText(""), "Nuvix Message Scheduler");
    TFormsFixture f;
    TAboutBox box;
    // f.dialogs records the dialog's name when it opens, and the Click callback presses its OK.
    f.Then(TFormsFixture::Click("OkButton"));
    box.Execute();
    EXPECT_EQ(f.dialogs, std::vector<std::string>{"AboutBox"});
    EXPECT_EQ(box.windowTitle(), "About");
}

}  // namespace

namespace {

// A change of language puts every text of a form back from its source
// (translated when a translator is installed).
TEST(FormTexts, LanguageChangeRenamesTheControls) {
    TFormsFixture f;
    TDateTimeInputForm form;
    // Each text is overwritten with "x"; the LanguageChange event makes the form set every one of
    // them again, the window title included.
    form.OkButton->setText("x");
    form.DayBoxes[6]->setText("x");
    form.TriggerBox->setItemText(3, "x");
    form.setWindowTitle("x");
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&form, &change);
    EXPECT_EQ(form.OkButton->text(), "OK");
    EXPECT_EQ(form.DayBoxes[6]->text(), "Sun");
    EXPECT_EQ(form.TriggerBox->itemText(3), "Temperatur between");
    EXPECT_EQ(form.windowTitle(), "Edit Date Time");
}

// With the French texts installed, the dialogs speak French.
TEST(FormTexts, FrenchTexts) {
    TFormsFixture f;
    TDateTimeInputForm form;
    TMyMessageBox box;
    QTranslator french;
    ASSERT_TRUE(french.load(SIGN_FORMS_TRANSLATION));
    // installTranslator posts language-change events to the widgets; processEvents delivers them
    // before the texts are read, and the same holds after removeTranslator.
    QCoreApplication::installTranslator(&french);
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Modifier la date et l'heure"));
    EXPECT_EQ(form.CancelButton->text(), "Annuler");
    EXPECT_EQ(form.TriggerBox->itemText(3), QString::fromUtf8("Température entre"));
    // CheckInput gives an empty string while the input is acceptable and a translated message once
    // the end date is a day before the start.
    EXPECT_EQ(form.CheckInput(), "");
    form.EndDatePicker->setDate(form.StartDatePicker->date().addDays(-1));
    EXPECT_EQ(form.CheckInput(), "L'heure ou la date de fin doit suivre le début");
    // Prepared with kind 3, the box shows YesButton and OkButton, the latter labelled as Cancel.
    box.Prepare("?", "WARNING", 3);
    EXPECT_EQ(box.YesButton->text(), "OUI");
    EXPECT_EQ(box.OkButton->text(), "Annuler");
    // Times and dates as French writes them: a 24-hour clock, the day
    // first.
    form.StartTimePicker->setTime(QTime(0, 0, 0));
    form.EndTimePicker->setTime(QTime(13, 5, 9));
    form.StartDatePicker->setDate(QDate(2026, 12, 31));
    EXPECT_EQ(form.StartTimePicker->text(), "00:00:00");
    EXPECT_EQ(form.EndTimePicker->text(), "13:05:09");
    EXPECT_EQ(form.StartDatePicker->text(), "31/12/2026");
    QCoreApplication::removeTranslator(&french);
    QApplication::processEvents();
    // With the translator removed, the English texts and the English time and date formats come
    // back.
    EXPECT_EQ(form.CancelButton->text(), "Cancel");
    EXPECT_EQ(form.StartTimePicker->text(), "12:00:00 AM");
    EXPECT_EQ(form.StartDatePicker->text(), "12.31.2026");
}

}  // namespace
