/*
 * Checks a command line before the program starts. PrintUsageWhenAsked prints the usage to
 * standard output when it meets "--help" or "-h". Both RefuseUnknownOption overloads pass to
 * RefuseBadOptions, which walks the arguments up to "--". It skips the argument at `skip` and
 * anything that is not an option, and treats "--name=value" as "--name". It refuses an unknown
 * option, or a value option given no value, through Refuse, which writes to standard error.
 */
#include "winkit/usage_text.h"

#include <cstdio>
#include <cstring>

namespace winkit {

// Ends at the first "--", so "prog -- --help" prints nothing and returns false.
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

// "-" alone and "-5" are not options; "-x" is.
bool LooksLikeOption(const char* arg) {
    if (arg[0] != '-' || arg[1] == '\0') return false;
    // A negative number is an argument of its own (the program says what
    // it makes of it).
    return !(arg[1] >= '0' && arg[1] <= '9');
}

// Compares only the first `length` characters and requires equal lengths, so "--name=v" (length 6)
// matches "--name" but "--n" does not.
bool NamedIn(std::initializer_list<const char*> options, const char* arg, size_t length) {
    for (const char* option : options)
        if (std::strlen(option) == length && std::strncmp(option, arg, length) == 0) return true;
    return false;
}

// Always returns true, so callers return its result directly.
bool Refuse(const char* program, const char* usage, const char* what, const char* arg) {
    std::fprintf(stderr, "%s: %s %s\n\n", program, what, arg);
    std::fputs(usage, stderr);
    std::fflush(stderr);
    return true;
}

bool RefuseBadOptions(int argc, char** argv, const char* program, const char* usage,
                      std::initializer_list<const char*> known, std::initializer_list<const char*> withValue,
                      int skip) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        // `skip` 0 never matches because `i` starts at 1.
        if (i == skip || !LooksLikeOption(argv[i])) continue;
        // "--name=value" is the option "--name".
        const char* equals = std::strchr(argv[i], '=');
        const size_t length = equals ? static_cast<size_t>(equals - argv[i]) : std::strlen(argv[i]);
        if (NamedIn(withValue, argv[i], length)) {
            // The value follows the '=' or is the next argument, and a
            // value that says nothing names nothing.
            const int option = i;
            // Taking the next argument advances `i` past it, so "--program-folder -x" takes "-x"
            // as the folder; as the last argument the option gets "" and is refused.
            const char* value = equals ? equals + 1 : (i + 1 < argc ? argv[++i] : "");
            if (*value == '\0') return Refuse(program, usage, "no value given to the option", argv[option]);
            continue;
        }
        if (!NamedIn(known, argv[i], length)) return Refuse(program, usage, "unknown option", argv[i]);
    }
    return false;
}

}  // namespace

bool RefuseUnknownOption(int argc, char** argv, const char* program, const char* usage,
                         std::initializer_list<const char*> known, int skip) {
    return RefuseBadOptions(argc, argv, program, usage, known, {}, skip);
}

bool RefuseUnknownOption(int argc, char** argv, const char* program, const char* usage,
                         std::initializer_list<const char*> known, std::initializer_list<const char*> withValue) {
    return RefuseBadOptions(argc, argv, program, usage, known, withValue, 0);
}

}  // namespace winkit
