#include "winkit/usage_text.h"

#include <cstdio>
#include <cstring>

namespace winkit {

bool PrintUsageWhenAsked(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        // After "--" every argument is a name.
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

namespace {

bool LooksLikeOption(const char* arg) {
    if (arg[0] != '-' || arg[1] == '\0') return false;
    // A negative number is an argument of its own (the program says what
    // it makes of it).
    return !(arg[1] >= '0' && arg[1] <= '9');
}

}  // namespace

bool RefuseUnknownOption(int argc, char** argv, const char* program, const char* usage,
                         std::initializer_list<const char*> known, int skip) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (i == skip || !LooksLikeOption(argv[i])) continue;
        // "--name=value" is the option "--name".
        const char* equals = std::strchr(argv[i], '=');
        const size_t length = equals ? static_cast<size_t>(equals - argv[i]) : std::strlen(argv[i]);
        bool isKnown = false;
        for (const char* option : known)
            if (std::strlen(option) == length && std::strncmp(option, argv[i], length) == 0) isKnown = true;
        if (isKnown) continue;
        std::fprintf(stderr, "%s: unknown option %s\n\n", program, argv[i]);
        std::fputs(usage, stderr);
        std::fflush(stderr);
        return true;
    }
    return false;
}

}  // namespace winkit
