// The brightness dialog as the scheduler opens it: its level lists offer
// "Auto" exactly while "Light Sensor Installed" is ticked, which the
// scheduler sets from its settings before every showing.
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "schedlink/forms/brightness_form.h"
#include "scheduler/tests/scheduler_fixture.h"

namespace {

using namespace scheduler_test;

class BrightnessLevels : public TWindowTest {};

TEST_F(BrightnessLevels, AutoIsOfferedInTheThreeListsExactlyWhileTheLightSensorIsInstalled) {
    auto form = Open();
    ASSERT_FALSE(form->Settings().SensorInstalled);  // the default
    struct Case {
        const char* command;
        bool sensor;
    } cases[] = {
        {"SetBrightness1", false}, {"SetBrightness1", true}, {"SetBrightness1", false},
        {"BrightnessSchedule1", false}, {"BrightnessSchedule1", true}, {"BrightnessSchedule1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.sensor ? " with the sensor" : " without the sensor"));
        form->Settings().SensorInstalled = c.sensor;
        bool shown = false;
        dialogs.Expect<TBrightnessForm>([&](TBrightnessForm& d) {
            shown = true;
            EXPECT_EQ(d.chkSensorInstalled->isChecked(), c.sensor);
            for (QComboBox* list : {d.cbBrightness, d.cbCellBrightness, d.cbBrightnessDefault}) {
                EXPECT_EQ(list->findData("Auto") >= 0, c.sensor) << list->objectName().toStdString();
                EXPECT_GE(list->findData("100%"), 0);
            }
            // The sign level keeps its "Schedule" choice either way.
            EXPECT_GE(d.cbBrightness->findData("Schedule"), 0);
            return false;
        });
        QAction* item = form->findChild<QAction*>(c.command);
        ASSERT_NE(item, nullptr);
        item->setEnabled(true);
        item->trigger();
        EXPECT_TRUE(shown);
    }
}

// A stored sign level of "Auto" on a sign without the sensor comes up as
// "Schedule", as unticking the box makes it.
TEST_F(BrightnessLevels, AStoredAutoLevelWithoutTheSensorShowsAsSchedule) {
    BrightnessSettings stored;
    stored.SignLevel = -1;
    ASSERT_TRUE(stored.SaveToFile(folder / "Bright.brs"));
    auto form = Open();
    form->Settings().SensorInstalled = false;
    QString chosen;
    dialogs.Expect<TBrightnessForm>([&](TBrightnessForm& d) {
        chosen = d.cbBrightness->currentData().toString();
        return false;
    });
    form->SetBrightness1->setEnabled(true);
    form->SetBrightness1->trigger();
    EXPECT_EQ(chosen.toStdString(), "Schedule");
}

// Both brightness commands show their dialog through the scheduler's modal
// run, so that what answers the scheduler's dialogs answers this one too.
TEST_F(BrightnessLevels, BothCommandsShowTheDialogThroughTheModalRun) {
    auto form = Open();
    // Should the dialog be shown past the modal run, it is cancelled here
    // rather than left waiting.
    QTimer cancelShown;
    QObject::connect(&cancelShown, &QTimer::timeout, [] {
        if (auto* d = dynamic_cast<TBrightnessForm*>(QApplication::activeModalWidget())) d->reject();
    });
    cancelShown.start(20);
    for (QAction* item : {form->SetBrightness1, form->BrightnessSchedule1}) {
        SCOPED_TRACE(item->objectName().toStdString());
        dialogs.shown.clear();
        bool answered = false;
        dialogs.Expect<TBrightnessForm>([&](TBrightnessForm&) {
            answered = true;
            return false;
        });
        item->setEnabled(true);
        item->trigger();
        EXPECT_EQ(dialogs.shown.size(), 1u);
        EXPECT_TRUE(answered);
    }
}

}  // namespace
