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

}  // namespace winkit
