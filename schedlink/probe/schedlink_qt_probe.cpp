// A Qt host of libschedlink.so: runs a Qt application, loads the library
// with dlopen and calls SendQelFileEx(1) while a second call arrives from
// the event loop during the first:
//   schedlink_qt_probe <library>
// Prints "first <r>", "second <r>" and the library's messages.
//   schedlink_qt_probe <library> skin
// calls SetDllSkin and prints the application's style sheet ("skin <text>").
//   schedlink_qt_probe <library> report
// runs SendQelFileEx(7) and prints what the report window shows ("title",
// "line" for each line of its text, "inside" or "outside" the screen's work
// area, "skin" with the style sheet), then closes it, and "result <r>".
#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "schedlink/schedlink.h"

namespace {
int32_t PrintMessage(void*, const char* text, const char* caption) {
    std::printf("message %s|%s\n", caption, text);
    std::fflush(stdout);
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) return 2;
    auto setHandler = reinterpret_cast<void (*)(SchedlinkMessageHandler, void*)>(dlsym(lib, "SetSchedlinkMessageHandler"));
    auto send = reinterpret_cast<uint8_t (*)(int32_t, const char*)>(dlsym(lib, "SendQelFileEx"));
    if (!setHandler || !send) return 2;
    setHandler(&PrintMessage, nullptr);
    if (argc >= 3 && std::strcmp(argv[2], "skin") == 0) {
        auto skin = reinterpret_cast<void (*)(int32_t)>(dlsym(lib, "SetDllSkin"));
        if (!skin) return 2;
        skin(0);
        std::printf("skin %s\n", qApp->styleSheet().toUtf8().constData());
        std::fflush(stdout);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[2], "report") == 0) {
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&look] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(w);
                QPlainTextEdit* text = dialog ? dialog->findChild<QPlainTextEdit*>() : nullptr;
                if (!text || !dialog->isVisible()) continue;
                std::printf("title %s\n", dialog->windowTitle().toUtf8().constData());
                for (const QString& line : text->toPlainText().split('\n')) std::printf("line %s\n", line.toUtf8().constData());
                const QRect area = dialog->screen()->availableGeometry();
                std::printf("%s\n", area.contains(dialog->geometry()) ? "inside" : "outside");
                std::printf("skin %s\n", qApp->styleSheet().toUtf8().constData());
                look.stop();
                dialog->close();
                return;
            }
        });
        look.start();
        std::printf("result %d\n", send(7, nullptr));
        std::fflush(stdout);
        return 0;
    }
    int second = -1;
    QTimer::singleShot(0, [&] { second = send(1, nullptr); });
    int first = send(1, nullptr);
    std::printf("first %d\nsecond %d\n", first, second);
    std::fflush(stdout);
    return 0;
}
