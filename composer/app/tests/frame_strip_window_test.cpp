// The frame inspector beside the strip: whatever command changes the
// message's frames or the sign's width, it lists the strip's frames and is
// as wide as the sign plus its number column.
#include "main_form_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "composer/frames/frame_select_form.h"
#include "composer/settings/sign_setup.h"
#include "composer/settings/single_instance.h"
#include "later_start.h"
#include "composer/settings/change_size_form.h"

namespace {

class FrameInspectorTest : public MainFormTest {
protected:
    TFrameSelectForm& Inspector() { return form->EditTools().FrameSelectForm(); }
    int Rows() { return Inspector().FrameListBox()->count(); }
    // Saves the message on screen under a new name, without asking again.
    void SaveAs(const std::string& path) {
        fixture.fileNames.push_back(path);
        Trigger("SaveAs1");
        ASSERT_EQ(form->CurrentFileName(), path);
    }
    // Chooses a size of the Sign Size menu and drops the message.
    void SignSize(int index) {
        fixture.answers.push_back(TReportAnswer::Yes);
        if (form->MessageChanged()) fixture.dialogButtons.push_back("BitBtn2");  // Don't save
        form->findChild<QMenu*>("SignSize1")->actions()[index]->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(fixture.dialogButtons.empty());
    }
};

// Open on many frames with nothing changing, the inspector's timer neither
// lays its list out again nor repaints it, so the composer goes idle; a
// change of the frames' pictures is painted at the next tick.
TEST_F(FrameInspectorTest, AnUnchangedListIsNeitherLaidOutNorRepaintedAtEveryTick) {
    Start();
    Trigger("MenuItemFrameInspector");
    ASSERT_TRUE(Inspector().isVisible());
    for (int i = 0; i < 40; ++i) Trigger("AddFrame1");
    ASSERT_EQ(Rows(), 41);
    struct TPaints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    } paints;
    QWidget* viewport = Inspector().FrameListBox()->viewport();
    viewport->installEventFilter(&paints);
    // What the commands left to paint (the strip's frames too, whose paint
    // marks the pictures changed) is painted first.
    for (int settle = 0; settle < 2; ++settle) {
        Inspector().TimerTimer();
        QApplication::processEvents();
    }
    FramePicturesChanged = false;
    paints.count = 0;
    for (int tick = 0; tick < 5; ++tick) {
        Inspector().TimerTimer();
        QApplication::processEvents();
    }
    EXPECT_EQ(paints.count, 0);
    FramePicturesChanged = true;
    Inspector().TimerTimer();
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
    viewport->removeEventFilter(&paints);
}

TEST_F(FrameInspectorTest, EveryCommandThatChangesTheFramesOrTheSignLeavesTheInspectorOnTheStrip) {
    // Two sizes in the Sign Size menu: 80 x 16 and 128 x 32.
    WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT",
                    BuildSignSetupFile(TComposerFixture::DefaultGeometry(),
                                       {{80, 2, 253, 0, 0, 0}, {128, 4, 253, 0, 0, 0}}));
    Start();
    Trigger("MenuItemFrameInspector");
    ASSERT_TRUE(Inspector().isVisible());

    // The files the commands open and merge: two frames at 80 wide, three at
    // 128 wide.
    const std::string two = fixture.folder + "two.S8B";
    const std::string wide = fixture.folder + "wide.S8D";
    Trigger("AddAFrame1");
    SaveAs(two);
    const std::string other = fixture.folder + "other.S8B";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(two), QString::fromStdString(other)));
    SignSize(1);
    ASSERT_EQ(ProgramData().SignWidth, 128);
    Trigger("AddFrame1");
    Trigger("AddFrame1");
    SaveAs(wide);
    SignSize(0);
    ASSERT_EQ(ProgramData().SignWidth, 80);

    struct Row {
        const char* command;
        std::function<void()> run;
        int frames;
        int width;
    };
    const std::vector<Row> table = {
        {"Sign Size, 32 x 128", [&] { SignSize(1); }, 1, 128},
        {"Sign Size, 16 x 80", [&] { SignSize(0); }, 1, 80},
        {"Open (menu), a message of another width",
         [&] {
             fixture.answers.push_back(TReportAnswer::Yes);  // adopt 32 x 128
             fixture.fileNames.push_back(wide);
             Trigger("Open1");
         },
         3, 128},
        {"Open (menu), a two-frame message",
         [&] {
             fixture.answers.push_back(TReportAnswer::Yes);
             fixture.fileNames.push_back(two);
             Trigger("Open1");
         },
         2, 80},
        {"Merge",
         [&] {
             fixture.fileNames.push_back(other);
             Trigger("Merge1");
         },
         4, 80},
        {"New",
         [&] {
             fixture.dialogButtons.push_back("BitBtn2");
             Trigger("MenuItemNewFile");
         },
         1, 80},
        {"Add Frame", [&] { Trigger("AddFrame1"); }, 2, 80},
        {"Insert Frame", [&] { Trigger("InsertFrame1"); }, 3, 80},
        {"Add BFrame", [&] { Trigger("AddBFrame1"); }, 4, 80},
        {"Add AFrame", [&] { Trigger("AddAFrame1"); }, 5, 80},
        {"Delete Frame",
         [&] {
             fixture.dialogButtons.push_back("Button1");  // Yes
             Trigger("DeleteFrame1");
         },
         4, 80},
        {"Undo", [&] { Trigger("MenuItemUndo"); }, 5, 80},
        {"Cut frames (inspector)",
         [&] {
             Inspector().FrameListBox()->clearSelection();
             Inspector().FrameListBox()->item(1)->setSelected(true);
             Inspector().FrameListBox()->item(2)->setSelected(true);
             Inspector().findChild<QToolButton*>("SpeedButton2")->click();  // Cut
             QApplication::processEvents();
         },
         3, 80},
        {"Paste frames (inspector)",
         [&] {
             Inspector().FrameListBox()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
             Inspector().findChild<QToolButton*>("SpeedButton3")->click();  // Paste
             QApplication::processEvents();
         },
         5, 80},
        {"Delete (inspector)",
         [&] {
             Inspector().FrameListBox()->clearSelection();
             Inspector().FrameListBox()->item(0)->setSelected(true);
             fixture.dialogButtons.push_back("Button1");
             Inspector().DeleteBtnClick();
         },
         4, 80},
        {"Sign Setup, 16 x 160",
         [&] {
             fixture.dialogButtons.push_back("BitBtn2");
             fixture.answers.push_back(TReportAnswer::Yes);
             SetModalHook([this](QDialog& dialog) {
                 fixture.dialogs.push_back(dialog.objectName().toStdString());
                 if (auto* size = qobject_cast<TChangeSizeForm*>(&dialog)) {
                     size->sWidth()->setText("160");
                     size->sHeight()->setText("16");
                     size->findChild<QPushButton*>("Button1")->click();
                 } else if (auto* b = dialog.findChild<QPushButton*>("BitBtn2")) {
                     b->click();
                 } else {
                     dialog.reject();
                 }
                 return dialog.result();
             });
             Trigger("ChangeSize1");
         },
         1, 160},
        {"Open handed over by a second start",
         [&] {
             TSingleInstance first(QString::fromStdString(fixture.folder));
             ASSERT_EQ(first.Acquire(), TSingleInstance::TRole::First);
             first.onRequest = [this](const QStringList& request) { return form->TakeHandOver(request); };
             fixture.dialogButtons.push_back("BitBtn2");  // Don't save
             fixture.answers.push_back(TReportAnswer::Yes);
             TLaterStartThread second(fixture.folder, {QString::fromStdString(wide)});
             EXPECT_TRUE(QTest::qWaitFor([&] { return form->CurrentFileName() == wide; }, 60000));
         },
         3, 128},
        {"Open from the command line of the start",
         [&] {
             ProgramData().MessageModified = 0;
             form->close();
             form.reset();
             fixture.answers.push_back(TReportAnswer::Yes);
             Start(two);
             EXPECT_TRUE(QTest::qWaitFor([&] { return form->CurrentFileName() == two; }, 60000));
         },
         2, 80},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.command);
        // Each command is answered with what it asks, nothing left over.
        fixture.answers.clear();
        fixture.dialogButtons.clear();
        row.run();
        QApplication::processEvents();
        ASSERT_EQ(static_cast<int>(MessageDocument().frames.size()), row.frames);
        ASSERT_EQ(ProgramData().SignWidth, row.width);
        ASSERT_TRUE(Inspector().isVisible());
        EXPECT_EQ(form->FrameControlCount(), row.frames);
        EXPECT_EQ(Rows(), row.frames);
        // The sign's width and more, where the buttons' texts need it.
        EXPECT_GE(Inspector().width(), row.width + 35);
        for (QToolButton* b : Inspector().findChildren<QToolButton*>())
            if (!b->text().isEmpty()) {
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            }
    }
}

}  // namespace
