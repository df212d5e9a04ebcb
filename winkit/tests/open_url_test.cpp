// The desktop's browser: an opener that finds no browser for the page is
// told to the program, not taken for a page shown.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include "winkit/open_url.h"
#include "winkit/tests/kit_application.h"
#include "winkit/window_wait.h"

namespace {

TEST(OpenUrl, AnOpenerThatFindsNoBrowserIsToldAndOneThatOpensIsNot) {
    EnsureKitApplication();
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", (bin.path() + ":" + QString::fromLocal8Bit(oldPath)).toLocal8Bit());
    // xdg-open's own code for "no program to open it with" is 3.
    for (const int code : {3, 0}) {
        SCOPED_TRACE(code);
        QFile opener(bin.path() + "/xdg-open");
        opener.remove();
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1/opened'\nexit %2\n").arg(bin.path()).arg(code).toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(bin.path() + "/opened");
        bool failed = false;
        ASSERT_TRUE(winkit::OpenUrl(QUrl::fromLocalFile("/tmp/help page.html"), [&failed] { failed = true; }));
        // The opener's end reaches the program through the event loop.
        for (int i = 0; i < 600 && !(QFile::exists(bin.path() + "/opened") && failed == (code != 0)); ++i)
            QTest::qWait(100);
        QTest::qWait(200);
        EXPECT_EQ(failed, code != 0);
        QFile opened(bin.path() + "/opened");
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(opened.readAll().trimmed(), QByteArray("file:///tmp/help%20page.html"));
    }
    qputenv("PATH", oldPath);
}

// The opener's failure comes while a wait runs (a send's): it is told once
// the wait has ended, not inside the wait's pump.
TEST(OpenUrl, AFailureThatComesDuringAWaitIsToldWhenTheWaitHasEnded) {
    EnsureKitApplication();
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", (bin.path() + ":" + QString::fromLocal8Bit(oldPath)).toLocal8Bit());
    QFile opener(bin.path() + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QWidget window;
    bool failed = false;
    {
        const winkit::TWindowWait send(window, "the send");
        ASSERT_TRUE(winkit::OpenUrl(QUrl::fromLocalFile("/tmp/help.html"), [&failed] { failed = true; }));
        // The wait's pump runs the events until the opener's end has come.
        EXPECT_TRUE(QTest::qWaitFor([&] { return failed || winkit::WorksAfterWaits() > 0; }, 60000));
        EXPECT_FALSE(failed) << "the failure was told inside the wait";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed; }, 60000));
    EXPECT_EQ(winkit::WorksAfterWaits(), 0);
    qputenv("PATH", oldPath);
}

}  // namespace
