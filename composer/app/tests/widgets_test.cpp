// The colour grid, the magnified frame picture, the language choice, the
// command line and the single-instance lock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <thread>

#include "composer/frames/color256_select_form.h"
#include "composer/app/command_line.h"
#include "composer/frames/frame_control.h"
#include "composer/settings/language.h"
#include "composer/settings/single_instance.h"
#include "composer/testsupport/composer_fixture.h"

namespace {

TEST(Color256SelectForm, RedGridStartsOnTheColoursCellAndHints) {
    TComposerFixture fixture;
    ProgramData().SignColorMode = 252;
    TColor256SelectForm form;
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
    TColor256SelectForm form;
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

TEST(SingleInstance, ASecondStartHandsItsFileToTheFirst) {
    const QString key = "composer-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    TSingleInstance first(key);
    ASSERT_TRUE(first.Acquire());
    QString received;
    first.onFileReceived = [&received](const QString& file) { received = file; };
    TSingleInstance second(key);
    EXPECT_FALSE(second.Acquire());
    // The first instance answers from its event loop: send from a thread.
    bool sent = false;
    std::thread sender([&] {
        TSingleInstance third(key);
        sent = third.SendToFirst("/m/a.S8B");
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 60000));
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(received, "/m/a.S8B");
}

// A second start hands its file to the running composer after another
// composer of the same user ran with another runtime folder.
TEST(SingleInstance, AComposerOfAnotherRuntimeFolderLeavesTheFirstOneReachable) {
    const QString key = "composer-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir home, other;
    ASSERT_TRUE(home.isValid() && other.isValid());
    auto runtime = [](const QString& folder) { qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit()); };
    runtime(home.path());
    TSingleInstance first(key);
    ASSERT_TRUE(first.Acquire());
    QString received;
    first.onFileReceived = [&received](const QString& file) { received = file; };
    {
        // A composer started with another runtime folder runs on its own
        // and ends.
        runtime(other.path());
        TSingleInstance elsewhere(key);
        EXPECT_TRUE(elsewhere.Acquire());
    }
    runtime(home.path());
    TSingleInstance second(key);
    EXPECT_FALSE(second.Acquire());
    bool sent = false;
    std::thread sender([&] { sent = second.SendToFirst("/m/b.S8B"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 60000));
    sender.join();
    if (savedRuntime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", savedRuntime);
    EXPECT_TRUE(sent);
    EXPECT_EQ(received, "/m/b.S8B");
}

}  // namespace
