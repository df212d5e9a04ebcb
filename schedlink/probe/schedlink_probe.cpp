// Loads libschedlink.so with dlopen, as a host without Qt would, and calls
// one of its functions:
//   schedlink_probe <library> send <kind> [path]
//   schedlink_probe <library> sendwith <path> <command file>
//   schedlink_probe <library> info | onoff | reboot | limiter
// Prints "result <r>" (then, for send, "host number <0.5 as the host
// writes it after the call"; "bytes <n>" and "data <hex>" for the list
// queries, "width <w>" and "height <h>" for info when the sign answered,
// else a line on standard error saying that it did not); message boxes are
// printed as "message <caption>|<text>" instead of shown. The exit code
// follows the result: 0 when the call succeeded (send, sendwith: 1; the queries: 0),
// 1 when it failed, 2 when the library or a function is missing.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "schedlink/schedlink.h"

namespace {

int32_t PrintMessage(void*, const char* text, const char* caption) {
    std::printf("message %s|%s\n", caption, text);
    std::fflush(stdout);
    return 1;
}

int32_t Collect(void* context, const void* bytes, int32_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + count);
    return count;
}

template <class T>
T Symbol(void* lib, const char* name) {
    void* p = dlsym(lib, name);
    if (!p) {
        std::fprintf(stderr, "missing %s\n", name);
        std::exit(2);
    }
    return reinterpret_cast<T>(p);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <library> send <kind> [path] | sendwith <path> <command file> | info | onoff | reboot | limiter\n", argv[0]);
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    Symbol<void (*)(SchedlinkMessageHandler, void*)>(lib, "SetSchedlinkMessageHandler")(&PrintMessage, nullptr);
    const char* what = argv[2];
    bool succeeded = false;
    if (std::strcmp(what, "send") == 0 && argc >= 4) {
        auto send = Symbol<uint8_t (*)(int32_t, const char*)>(lib, "SendQelFileEx");
        int r = send(std::atoi(argv[3]), argc >= 5 ? argv[4] : nullptr);
        std::printf("result %d\n", r);
        // The host's own way of writing numbers after the call.
        std::printf("host number %.1f\n", 0.5);
        succeeded = r == 1;
    } else if (std::strcmp(what, "sendwith") == 0 && argc >= 5) {
        auto send = Symbol<uint8_t (*)(const char*, const char*)>(lib, "SendQelFileWithCommandEx");
        int r = send(argv[3], argv[4]);
        std::printf("result %d\n", r);
        succeeded = r == 1;
    } else if (std::strcmp(what, "info") == 0) {
        std::vector<unsigned char> buffer(328, 0xAA);
        int r = Symbol<int32_t (*)(uint8_t*)>(lib, "GetQelSignInfoEx")(buffer.data());
        std::printf("result %d\n", r);
        succeeded = r == 0;
        // A failed read leaves the buffer as it was: no size to print.
        if (succeeded)
            std::printf("width %d\nheight %d\n", buffer[52] | (buffer[53] << 8), buffer[56] | (buffer[57] << 8));
        else
            std::fprintf(stderr, "the sign's information could not be read (result %d): no connection, a refused "
                                 "password or no answer\n", r);
    } else {
        const char* name = std::strcmp(what, "onoff") == 0    ? "GetScheduleOnOffEx"
                           : std::strcmp(what, "reboot") == 0 ? "GetScheduleRebootEx"
                                                              : "GetBrightnessLimiterEx";
        std::vector<unsigned char> bytes;
        SchedlinkSink sink{&bytes, &Collect};
        int r = Symbol<int32_t (*)(const SchedlinkSink*)>(lib, name)(&sink);
        std::printf("result %d\nbytes %zu\ndata ", r, bytes.size());
        for (unsigned char b : bytes) std::printf("%02x", b);
        std::printf("\n");
        succeeded = r == 0;
    }
    std::fflush(stdout);
    // The library's Qt application lives until the process ends.
    std::_Exit(succeeded ? 0 : 1);
}
