// Every wait the graphic creator's commands start, found by running each
// command of the window with what holds a wait open (a child program that
// runs until released). During each wait the walk tries the window's
// commands, shortcuts, timers, a second start and a close.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "base/registry.h"
#include "graphic_fixture.h"
#include "winkit/tests/wait_walk.h"

namespace {

TEST(WaitWalk, EveryWaitOfTheWindowTakesNoCommandShortcutTimerSecondStartOrClose) {
    TGraphicFixture f;
    const std::string registry = f.folder + "registry.ini";
    qputenv("SIGN_REGISTRY_FILE", QByteArray::fromStdString(registry));
    TRegistryStore(registry).WriteInteger(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", "Install", 1);
    // The international text program runs until released (or a minute).
    const std::string program = f.folder + "worldtyper.exe";
    std::ofstream(program) << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nn=0\n"
                              "while [ ! -e released ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::vector<std::string> names;
    for (QAction* a : f.Open().findChildren<QAction*>())
        if (!a->objectName().isEmpty() && !a->menu()) names.push_back(a->objectName().toStdString());
    f.Data().ImageModified = false;
    ASSERT_FALSE(names.empty());
    std::map<std::string, QString> reached;  // command, what its wait waited for
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::filesystem::remove(f.folder + "released");
        f.form.reset();  // the window's data goes with it, before the next one's
        TMainForm& form = f.Open();
        form.show();
        QPointer<QAction> action = form.findChild<QAction*>(QString::fromStdString(name));
        if (!action) continue;
        int dialogs = 0;
        gm::SetModalHook([&dialogs](QDialog&) {
            ++dialogs;
            return static_cast<int>(QDialog::Rejected);
        });
        wait_walk::TWaitWalker walker;
        walker.dialogsShown = [&dialogs] { return dialogs; };
        walker.secondStart = [action] {
            if (action) action->trigger();
        };
        walker.release = [&f] { std::ofstream(f.folder + "released") << ""; };
        // A dialog some command opens on its own, past the hook, is cancelled.
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        cancel.start(50);
        action->trigger();
        cancel.stop();
        gm::SetModalHook(nullptr);
        if (walker.during.tried) {
            reached[name] = walker.during.what;
            wait_walk::ExpectNothingTaken(walker.during);
        }
        f.Data().ImageModified = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != f.form.get() && w->isVisible() && !w->parentWidget()) w->hide();
    }
    qunsetenv("SIGN_REGISTRY_FILE");
    std::string found;
    for (const auto& [name, what] : reached) found += name + " (" + what.toStdString() + ") ";
    // The wait a user reaches from this window; a wait the walk stops
    // reaching would leave it untried.
    EXPECT_EQ(reached.count("InternationalText1"), 1u) << "reached: " << found;
    std::cout << "waits reached: " << found << "\n";
}

}  // namespace
