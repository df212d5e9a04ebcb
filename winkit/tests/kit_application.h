#pragma once
// The one QApplication of the kit's tests (offscreen), made by the first
// test that needs it and kept for the rest of the program: the programs'
// guarded application.
#include <QApplication>

#include "winkit/guarded_application.h"

inline void EnsureKitApplication() {
    static int argc = 1;
    static char name[] = "winkit_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: an application destroyed among the program's static
    // objects at exit finds Qt's own input devices gone.
    static auto* app = new winkit::TGuardedApplication(argc, argv);
    (void)app;
}

// Runs `check` on the modal window that the code under test opens next
// (once the event loop of that window runs).
template <typename F>
void OnNextModal(F check) {
    QMetaObject::invokeMethod(
        qApp, [check]() mutable { check(QApplication::activeModalWidget()); }, Qt::QueuedConnection);
}
