// A Qt host of libschedlink.so: runs a Qt application, loads the library
// with dlopen and calls SendQelFileEx(1) while a second call arrives from
// the event loop during the first:
//   schedlink_qt_probe <library>
// Prints "first <r>", "second <r>" and the library's messages.
//   schedlink_qt_probe <library> busy
// calls every read-back from the event loop during a send, and a send
// during a read-back; prints "during the send <export> <r>" for each, then
// "send during <export> <r>", and the library's messages.
//   schedlink_qt_probe <library> skin
// calls SetDllSkin and prints the application's style sheet ("skin <text>").
//   schedlink_qt_probe <library> report
// runs SendQelFileEx(7) and prints what the report window shows ("title",
// "line" for each line of its text, "inside" or "outside" the screen's work
// area, "skin" with the style sheet), then closes it, and "result <r>".
//   schedlink_qt_probe <library> viewer <width> <height>
// runs SendQelFileEx(5) and, once the sign viewer shows a picture of that
// size, prints the colour it shows for each pixel of the picture's top row
// ("pixel <x> <rrggbb>"), then closes it, and "result <r>".
//   schedlink_qt_probe <library> preview
// runs SendQelFileEx(9) and, once the Remote Schedule Manager shows, clicks
// its "Preview All" and closes it; prints the library's messages and
// "result <r>".
//   schedlink_qt_probe <library> softid <new id> [<hand-back file>]
// runs SendQelFileEx(4) with the file (or a null path), types the ID into
// the Set Soft ID dialog and presses "SET ID"; prints "result <r>".
//   schedlink_qt_probe <library> front [<file>]
// runs SendQelFileEx(0) with the file (or 1 without one) from a modal,
// stay-on-top window "Asking window", with the library's own message boxes;
// prints "box <caption>|<text> over <the window the box belongs to, or
// none>" for each box, which it then closes, and "result <r>".
//   schedlink_qt_probe <library> frozen <program folder>
// shows a main window "Host main window" with a command button, and calls
// SendQelFileEx(1) from it while the sign never answers. Once the library's
// window with a Cancel shows, it prints "host enabled <0|1>", clicks the
// host's command button and prints "host commands <count run>", closes the
// host's window and prints "closed during <0|1>", clicks the Cancel and
// prints "cancel clicked"; then "result <r>" and, once the events queued by
// then have run, "closed after <0|1>". The library's messages go to its
// output ("message <caption>|<text>").
//   schedlink_qt_probe <library> stack <program folder> send <kind> [<file>]
//   schedlink_qt_probe <library> stack <program folder> info | onoff | reboot | limiter
//   schedlink_qt_probe <library> stack <program folder> fetch <sign file>
// shows a main window "Host main window" (its window id as "main <id>"),
// then makes the call from it with the library's own windows and boxes, as
// the composer does; prints "box <window id> <caption>|<text>" when a
// message box shows (left for the operator to close), and "result <r>".
// "fetch" opens the Remote File Manager and, once it lists the sign file
// ("Movie/BIG.S8B"), selects it and clicks "<==".
#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <functional>
#include <utility>
#include <vector>

#include "schedlink/schedlink.h"

namespace {
int32_t PrintMessage(void*, const char* text, const char* caption) {
    std::printf("message %s|%s\n", caption, text);
    std::fflush(stdout);
    return 1;
}

// The part of type T of the shown dialog that holds one, with that
// dialog; null when none shows.
template <class T>
T* ShownDialogPart(QDialog*& dialog) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        dialog = qobject_cast<QDialog*>(w);
        T* part = dialog && dialog->isVisible() ? dialog->findChild<T*>() : nullptr;
        if (part) return part;
    }
    dialog = nullptr;
    return nullptr;
}

// Presses the dialog's button with that text.
void Press(QDialog& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text) b->click();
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
    if (argc >= 4 && std::strcmp(argv[2], "frozen") == 0) {
        auto folder = reinterpret_cast<void (*)(const char*)>(dlsym(lib, "SetSchedlinkProgramFolder"));
        if (!folder) return 2;
        folder(argv[3]);
        setHandler(&PrintMessage, nullptr);
        QApplication::setQuitOnLastWindowClosed(false);
        QMainWindow main;
        main.setWindowTitle("Host main window");
        auto* command = new QPushButton("Host command", &main);
        main.setCentralWidget(command);
        int commands = 0;
        QObject::connect(command, &QPushButton::clicked, [&commands] { ++commands; });
        main.resize(640, 480);
        main.show();
        main.activateWindow();
        // A click as the window system delivers it: a disabled button
        // takes none.
        auto click = [](QWidget& button) {
            const QPointF at(button.width() / 2.0, button.height() / 2.0);
            const QPointF global = button.mapToGlobal(at);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&button, &press);
            QApplication::sendEvent(&button, &release);
        };
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w == &main || !w->isVisible()) continue;
                for (QPushButton* cancel : w->findChildren<QPushButton*>()) {
                    if (!cancel->isVisible() || !cancel->text().contains("Cancel")) continue;
                    look.stop();
                    std::printf("host enabled %d\n", main.isEnabled() ? 1 : 0);
                    click(*command);
                    std::printf("host commands %d\n", commands);
                    main.close();
                    std::printf("closed during %d\n", main.isVisible() ? 0 : 1);
                    click(*cancel);
                    std::printf("cancel clicked\n");
                    std::fflush(stdout);
                    return;
                }
            }
        });
        QTimer::singleShot(200, &main, [&] {
            look.start();
            std::printf("result %d\n", send(1, nullptr));
            std::fflush(stdout);
            look.stop();
            QMetaObject::invokeMethod(
                qApp,
                [&main] {
                    std::printf("closed after %d\n", main.isVisible() ? 0 : 1);
                    std::fflush(stdout);
                    QApplication::quit();
                },
                Qt::QueuedConnection);
        });
        return QApplication::exec();
    }
    if (argc >= 5 && std::strcmp(argv[2], "stack") == 0) {
        auto folder = reinterpret_cast<void (*)(const char*)>(dlsym(lib, "SetSchedlinkProgramFolder"));
        if (!folder) return 2;
        folder(argv[3]);
        const std::string call = argv[4];
        QMainWindow main;
        main.setWindowTitle("Host main window");
        main.resize(640, 480);
        main.show();
        std::printf("main %llu\n", static_cast<unsigned long long>(main.winId()));
        std::fflush(stdout);
        QTimer look;
        look.setInterval(20);
        std::vector<QWidget*> told;
        QObject::connect(&look, &QTimer::timeout, [&told] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || std::find(told.begin(), told.end(), w) != told.end()) continue;
                told.push_back(w);
                std::printf("box %llu %s|%s\n", static_cast<unsigned long long>(box->winId()),
                            box->windowTitle().toUtf8().constData(), box->text().toUtf8().constData());
                std::fflush(stdout);
            }
        });
        look.start();
        QTimer::singleShot(200, &main, [&] {
            int r = 0;
            if (call == "send") {
                r = send(argc >= 6 ? std::atoi(argv[5]) : 1, argc >= 7 ? argv[6] : nullptr);
            } else if (call == "fetch" && argc >= 6) {
                const QString wanted = QString::fromUtf8(argv[5]);
                QTimer fetch;
                fetch.setInterval(50);
                QObject::connect(&fetch, &QTimer::timeout, [&fetch, wanted] {
                    QDialog* manager = nullptr;
                    auto* tree = ShownDialogPart<QTreeWidget>(manager);
                    if (!tree) return;
                    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                        QTreeWidgetItem* item = *it;
                        if (!item->parent() || !(item->parent()->text(0) + item->text(0)).startsWith(wanted)) continue;
                        fetch.stop();
                        tree->setCurrentItem(item);
                        Press(*manager, "<==");
                        return;
                    }
                });
                fetch.start();
                r = send(8, nullptr);
            } else if (call == "info") {
                auto info = reinterpret_cast<int32_t (*)(uint8_t*)>(dlsym(lib, "GetQelSignInfoEx"));
                std::vector<uint8_t> record(4096);
                r = info ? info(record.data()) : -9;
            } else {
                const char* name = call == "onoff" ? "GetScheduleOnOffEx"
                                   : call == "reboot" ? "GetScheduleRebootEx"
                                                      : "GetBrightnessLimiterEx";
                auto query = reinterpret_cast<int32_t (*)(const SchedlinkSink*)>(dlsym(lib, name));
                SchedlinkSink sink{nullptr, [](void*, const void*, int32_t count) { return count; }};
                r = query ? query(&sink) : -9;
            }
            std::printf("result %d\n", r);
            std::fflush(stdout);
            QApplication::quit();
        });
        return QApplication::exec();
    }
    if (argc >= 4 && std::strcmp(argv[2], "softid") == 0) {
        setHandler(&PrintMessage, nullptr);
        const QString id = QString::fromUtf8(argv[3]);
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&answer, id] {
            QDialog* dialog = nullptr;
            auto* field = ShownDialogPart<QLineEdit>(dialog);
            if (!field) return;
            answer.stop();
            field->setText(id);
            Press(*dialog, "SET ID");
        });
        answer.start();
        std::printf("result %d\n", send(4, argc >= 5 ? argv[4] : nullptr));
        std::fflush(stdout);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[2], "front") == 0) {
        QDialog asking;
        asking.setWindowTitle("Asking window");
        asking.setWindowFlag(Qt::WindowStaysOnTopHint);
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                std::printf("box %s|%s over %s\n", box->windowTitle().toUtf8().constData(),
                            box->text().toUtf8().constData(),
                            owner ? owner->windowTitle().toUtf8().constData() : "none");
                std::fflush(stdout);
                box->done(QMessageBox::Ok);
            }
        });
        look.start();
        const char* file = argc >= 4 ? argv[3] : nullptr;
        QTimer::singleShot(0, &asking, [&] {
            std::printf("result %d\n", send(file ? 0 : 1, file));
            asking.accept();
        });
        asking.exec();
        std::fflush(stdout);
        return 0;
    }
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
    if (argc >= 3 && std::strcmp(argv[2], "preview") == 0) {
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&look] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(w);
                if (!dialog || !dialog->isVisible() || dialog->windowTitle() != "Remote Schedule Manager") continue;
                look.stop();
                for (QPushButton* b : dialog->findChildren<QPushButton*>())
                    if (b->text() == "Preview All") b->click();
                dialog->close();
                return;
            }
        });
        look.start();
        std::printf("result %d\n", send(9, nullptr));
        std::fflush(stdout);
        return 0;
    }
    if (argc >= 5 && std::strcmp(argv[2], "viewer") == 0) {
        const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&look, width, height] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(w);
                if (!dialog || !dialog->isVisible() || !dialog->windowTitle().startsWith("SIGN VIEWER")) continue;
                // The picture is drawn at twice its size in the window's
                // middle, on black.
                const QImage shown = dialog->grab().toImage();
                QRect target(0, 0, width * 2, height * 2);
                target.moveCenter(QRect(QPoint(0, 0), dialog->size()).center());
                bool drawn = false;
                for (int x = 0; x < width; ++x)
                    drawn = drawn || (shown.pixel(target.left() + 2 * x, target.top()) & 0xFFFFFF) != 0;
                if (!drawn) return;
                for (int x = 0; x < width; ++x)
                    std::printf("pixel %d %06x\n", x, shown.pixel(target.left() + 2 * x, target.top()) & 0xFFFFFF);
                look.stop();
                dialog->close();
                return;
            }
        });
        look.start();
        std::printf("result %d\n", send(5, nullptr));
        std::fflush(stdout);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[2], "busy") == 0) {
        using TQuery = int32_t (*)(const SchedlinkSink*);
        SchedlinkSink sink{nullptr, [](void*, const void*, int32_t count) { return count; }};
        std::vector<std::pair<const char*, std::function<int32_t()>>> exports;
        for (const char* name : {"GetScheduleOnOffEx", "GetScheduleRebootEx", "GetBrightnessLimiterEx"}) {
            auto query = reinterpret_cast<TQuery>(dlsym(lib, name));
            if (!query) return 2;
            exports.emplace_back(name, [query, &sink] { return query(&sink); });
        }
        auto info = reinterpret_cast<int32_t (*)(uint8_t*)>(dlsym(lib, "GetQelSignInfoEx"));
        if (!info) return 2;
        exports.emplace_back("GetQelSignInfoEx", [info] {
            std::vector<uint8_t> record(4096);
            return info(record.data());
        });
        QTimer::singleShot(0, [&] {
            for (const auto& [name, run] : exports) {
                const int32_t r = run();
                std::printf("during the send %s %d\n", name, r);
            }
        });
        std::printf("first %d\n", send(1, nullptr));
        for (const auto& [name, run] : exports) {
            int during = -1;
            QTimer::singleShot(0, [&] { during = send(1, nullptr); });
            run();
            std::printf("send during %s %d\n", name, during);
        }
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
