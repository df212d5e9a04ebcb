// The colour grid, the magnified frame picture, the language choice, the
// command line and the single-instance lock.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <atomic>
#include <thread>

#include "composer/app/pref_form.h"
#include "composer/frames/color256_select_form.h"
#include "composer/settings/ui_hooks.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/app/command_line.h"
#include "composer/frames/frame_control.h"
#include "composer/settings/language.h"
#include "composer/settings/single_instance.h"
#include "composer/testsupport/composer_fixture.h"
#include "winkit/window_wait.h"

namespace {

TEST(Color256SelectForm, RedGridStartsOnTheColoursCellAndHints) {
    TComposerFixture fixture;
    ProgramData().SignColorMode = 252;
    QWidget owner;
    TColor256SelectForm form(owner);
    EXPECT_EQ(form.size(), QSize(75, 291));
    uint32_t colour = 0x0000FF;
    QTimer::singleShot(0, &form, [&form] { form.close(); });
    EXPECT_EQ(form.PickColor(10, 10, colour), -1);
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(form.CurrentCell(), 255);
    EXPECT_EQ(form.CellHint(0).toStdString(), "Transparent color");
    EXPECT_EQ(form.CellHint(1).toStdString(), "R01");
    EXPECT_EQ(form.CellAt(form.CellRect(255).center()), 255);
    EXPECT_EQ(form.CellAt(QPoint(74, 290)), -1);
}

TEST(Color256SelectForm, YellowGridChoosesByClickAndByEnter) {
    TComposerFixture fixture;
    ProgramData().SignColorMode = 249;
    QWidget owner;
    TColor256SelectForm form(owner);
    uint32_t colour = 0x008080;
    QTimer::singleShot(0, &form, [&form] {
        EXPECT_EQ(form.CurrentCell(), 128);
        QTest::mouseClick(form.ColorGrid(), Qt::LeftButton, {}, form.CellRect(200).center());
    });
    EXPECT_EQ(form.PickColor(0, 0, colour), 0);
    EXPECT_EQ(colour, 200u * 257u);
    // Enter takes the current cell; the first cell is black ("Transparent color").
    colour = 0;
    QTimer::singleShot(0, &form, [&form] { QTest::keyClick(form.ColorGrid(), Qt::Key_Return); });
    EXPECT_EQ(form.PickColor(0, 0, colour), 0);
    EXPECT_EQ(colour, 0u);
    QTimer::singleShot(0, &form, [&form] {
        QTest::keyClick(form.ColorGrid(), Qt::Key_Right);
        QTest::keyClick(form.ColorGrid(), Qt::Key_Down);
        QTest::keyClick(form.ColorGrid(), Qt::Key_Return);
    });
    EXPECT_EQ(form.PickColor(0, 0, colour), 0);
    EXPECT_EQ(colour, 9u * 257u);
}

// While the grid is open and untouched its wait sleeps until an event
// comes: the event loop goes to block (a time-limited pass never does).
// A red grid, asked for by a window on screen.
struct TRedGrid {
    TComposerFixture fixture;
    QWidget owner;
    TColor256SelectForm form{owner};
    TRedGrid() {
        ProgramData().SignColorMode = 252;
        owner.show();
    }
};

TEST(Color256SelectForm, TheOpenGridSleepsUntilAnEventComes) {
    TRedGrid grid;
    TColor256SelectForm& form = grid.form;
    uint32_t colour = 0;
    bool slept = false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QTimer::singleShot(0, &form, [&] {
        // The next time the loop goes to sleep, the grid closes.
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &form, [&] {
            if (slept) return;
            slept = true;
            QTimer::singleShot(0, &form, [&form] { form.close(); });
            QAbstractEventDispatcher::instance()->wakeUp();
        });
    });
    // A loop that never sleeps would keep the grid open: only then does
    // this end it, and the test fails.
    QTimer neverSlept;
    neverSlept.setSingleShot(true);
    QObject::connect(&neverSlept, &QTimer::timeout, &form, [&form] { form.close(); });
    neverSlept.start(60000);
    EXPECT_EQ(form.PickColor(0, 0, colour), -1);
    EXPECT_TRUE(slept);
}

// The window that asks for a colour takes no command while the grid is open,
// the grid does; a close of the window asked for then closes the grid
// without a choice, and the window after it.
TEST(Color256SelectForm, TheWindowThatAsksWaitsForTheGrid) {
    TRedGrid grid;
    QWidget& owner = grid.owner;
    TColor256SelectForm& form = grid.form;
    uint32_t colour = 0x000010;
    bool checked = false;
    QTimer::singleShot(0, &form, [&] {
        checked = true;
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(form.isEnabled());
        EXPECT_NE(winkit::TWindowWait::Running(owner), nullptr);
        owner.close();
        EXPECT_TRUE(owner.isVisible());
        // The old grid stays open after the close: a choice ends it.
        if (form.isVisible()) QTest::keyClick(form.ColorGrid(), Qt::Key_Return);
    });
    EXPECT_EQ(form.PickColor(0, 0, colour), -1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(colour, 0x000010u);
    EXPECT_TRUE(owner.isEnabled());
    QCoreApplication::processEvents();
    EXPECT_FALSE(owner.isVisible());
}

// The preferences' folder chooser and the sign dialogs' file chooser ask
// through the composer's file dialog hook, so that a test answers them. (A
// dialog that opens on its own, around the hook, is rejected at once so that
// the test ends.)
TEST(FileChoosers, AskThroughTheComposerFileDialogHook) {
    TComposerFixture fixture;
    std::vector<TFileDialogKind> kinds;
    const QString answer = QString::fromStdString(fixture.folder + "chosen");
    SetFileRequestHook([&](TFileDialogKind kind, const QString&, const QString&, const QString&) {
        kinds.push_back(kind);
        return answer;
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    closer.start(0);
    TPrefForm prefs;
    prefs.Browse->click();
    EXPECT_EQ(prefs.Edit1->text(), answer);
    EXPECT_EQ(OpenFileChooser()(nullptr, "Firmware file", "(*.bin)", QString()), answer.toStdString());
    closer.stop();
    SetFileRequestHook(nullptr);
    EXPECT_EQ(kinds, (std::vector<TFileDialogKind>{TFileDialogKind::Folder, TFileDialogKind::Open}));
}

// Work on the legacy link holds the owner's window: it takes no command, the
// link's progress window does; a close of the owner asked for meanwhile is
// refused, its title saying why, and happens once the link has ended.
TEST(LegacyLink, TheOwnersWindowWaitsForTheLinkAndClosesAfterIt) {
    TComposerFixture fixture;
    QWidget owner;
    owner.setWindowTitle("Owner");
    owner.show();
    bool ran = false;
    RunOnLegacyLink(owner, [&] {
        ran = true;
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_NE(winkit::TWindowWait::Running(owner), nullptr);
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!qobject_cast<TInformationForm*>(w) || !w->isVisible()) continue;
            ++shown;
            EXPECT_TRUE(w->isEnabled());
        }
        EXPECT_EQ(shown, 1);
        owner.close();
        EXPECT_TRUE(owner.isVisible());
        EXPECT_EQ(owner.windowTitle().toStdString(), "Owner - closes when the link has ended");
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(owner.windowTitle().toStdString(), "Owner");
    QCoreApplication::processEvents();
    EXPECT_FALSE(owner.isVisible());
}

TEST(FramePicture, NoLedGridBelowScale4) {
    QImage lit(4, 2, QImage::Format_RGB32);
    lit.fill(Qt::white);
    const QImage three = MagnifyFramePicture(lit, 3, 3);
    EXPECT_EQ(three.size(), QSize(12, 6));
    for (int y = 0; y < three.height(); ++y)
        for (int x = 0; x < three.width(); ++x) ASSERT_EQ(three.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    const QImage four = MagnifyFramePicture(lit, 4, 4);
    EXPECT_EQ(four.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(four.pixel(6, 6), qRgb(255, 255, 255));
}

TEST(Language, StartupChoice) {
    EXPECT_EQ(StartupLanguage("DEFAULT", true), "FRENCH");
    EXPECT_EQ(StartupLanguage("DEFAULT", false), "ENGLISH");
    EXPECT_EQ(StartupLanguage("french", true), "ENGLISH");
    EXPECT_EQ(StartupLanguage("FRENCH", false), "FRENCH");
    EXPECT_EQ(StartupLanguage("ENGLISH", true), "ENGLISH");
}

TEST(CommandLine, ArgumentsAreArgumentsNotOnePath) {
    const TCommandLine line = ParseCommandLine(
        {"signcomposer", "--program-folder", "/p", "--sign", "127.0.0.1", "my message.S8B", "extra"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.programFolder, "/p");
    EXPECT_EQ(line.signAddress, "127.0.0.1");
    EXPECT_EQ(line.file, "my message.S8B");
    EXPECT_EQ(line.extra, QStringList{"extra"});
    EXPECT_FALSE(ParseCommandLine({"signcomposer", "--no-such-option"}).error.empty());
}

// What a later start hands over reads back as its own command line, with
// the file's whole path.
TEST(CommandLine, AHandOverRequestReadsBackAsTheLaterStartsLine) {
    const TCommandLine line = ParseCommandLine({"signcomposer", "--program-folder", "/p", "--sign", "10.1.2.3",
                                                "--schedules=4", "--schedule-file", "--clear-schedules", "m.S8B"});
    const QStringList request = HandOverRequest(line, "/work");
    EXPECT_EQ(request, (QStringList{"--sign=10.1.2.3", "--clear-schedules", "--schedule-file", "--schedules=4",
                                    "/work/m.S8B"}));
    const TCommandLine back = ParseCommandLine(QStringList{"signcomposer"} + request);
    EXPECT_TRUE(back.error.empty());
    EXPECT_EQ(back.signAddress, "10.1.2.3");
    EXPECT_EQ(back.schedule, 3);
    EXPECT_TRUE(back.chooseScheduleFile);
    EXPECT_TRUE(back.clearSchedules);
    EXPECT_EQ(back.file, "/work/m.S8B");
    EXPECT_TRUE(HandOverRequest(ParseCommandLine({"signcomposer", "/abs/n.S8B"}), "/work") ==
                QStringList{"/abs/n.S8B"});
}

// The first composer on a folder, recording every request it takes.
void TakeRequests(TSingleInstance& first, QStringList& received) {
    ASSERT_EQ(first.Acquire(), TSingleInstance::TRole::First);
    first.onRequest = [&received](const QStringList& request) {
        received = request;
        return QStringList();
    };
}

// A later start hands a request over from a thread of its own: the first
// instance answers from the event loop, which runs meanwhile.
bool HandOverFromThread(TSingleInstance& later, const QStringList& request, QStringList& notTaken) {
    std::atomic<bool> answered{false}, done{false};
    std::thread sender([&] {
        answered = later.HandOver(request, notTaken);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 60000));
    sender.join();
    return answered;
}

TEST(SingleInstance, ASecondStartHandsItsFileToTheFirst) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TSingleInstance first(folder.path());
    QStringList received;
    TakeRequests(first, received);
    TSingleInstance second(folder.path());
    EXPECT_EQ(second.Acquire(), TSingleInstance::TRole::Running);
    QStringList notTaken{"unset"};
    EXPECT_TRUE(HandOverFromThread(second, {"/m/a.S8B"}, notTaken));
    EXPECT_TRUE(notTaken.isEmpty());
    EXPECT_EQ(received, QStringList{"/m/a.S8B"});
}

// A second start hands its file to the running composer after a composer
// of the same user ran with another runtime folder.
TEST(SingleInstance, AComposerOfAnotherRuntimeFolderLeavesTheFirstOneReachable) {
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir home, other, folder, otherFolder;
    ASSERT_TRUE(home.isValid() && other.isValid() && folder.isValid() && otherFolder.isValid());
    auto runtime = [](const QString& path) { qputenv("XDG_RUNTIME_DIR", path.toLocal8Bit()); };
    runtime(home.path());
    TSingleInstance first(folder.path());
    QStringList received;
    TakeRequests(first, received);
    {
        // A composer started with another runtime folder runs on its own
        // and ends.
        runtime(other.path());
        TSingleInstance elsewhere(otherFolder.path());
        EXPECT_EQ(elsewhere.Acquire(), TSingleInstance::TRole::First);
    }
    runtime(home.path());
    TSingleInstance second(folder.path());
    EXPECT_EQ(second.Acquire(), TSingleInstance::TRole::Running);
    QStringList notTaken;
    const bool answered = HandOverFromThread(second, {"/m/b.S8B"}, notTaken);
    if (savedRuntime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", savedRuntime);
    EXPECT_TRUE(answered);
    EXPECT_EQ(received, QStringList{"/m/b.S8B"});
}

}  // namespace
