#pragma once
// The application object of the fuzz programs whose readers render text
// with the desktop's fonts: made on first use, offscreen.
#include <QGuiApplication>
#include <cstdlib>

inline QGuiApplication& FuzzGuiApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}
