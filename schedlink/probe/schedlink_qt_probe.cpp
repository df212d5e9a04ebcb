// A Qt host of libschedlink.so: runs a Qt application, loads the library
// with dlopen and calls SendQelFileEx(1) while a second call arrives from
// the event loop during the first:
//   schedlink_qt_probe <library>
// Prints "first <r>", "second <r>" and the library's messages.
#include <dlfcn.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>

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
    int second = -1;
    QTimer::singleShot(0, [&] { second = send(1, nullptr); });
    int first = send(1, nullptr);
    std::printf("first %d\nsecond %d\n", first, second);
    std::fflush(stdout);
    return 0;
}
