#include "player/system/password_tool.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "player/content/password_hash.h"

int HashPasswordCommand(std::FILE* in, std::FILE* out, std::FILE* err) {
    std::string password;
    bool gotLine = false;
    for (int c; (c = std::fgetc(in)) != EOF;) {
        gotLine = true;
        if (c == '\n') break;
        password.push_back(static_cast<char>(c));
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (!gotLine) {
        std::fprintf(err, "signplayer: no password line came on standard input; nothing was written\n");
        return 1;
    }
    // An empty password would let in every PC that presents no key (the
    // composer presents none); a longer one than the PC sends could never
    // be presented.
    if (password.empty() || password.size() > kLongestAccessKey) {
        std::fprintf(err, "signplayer: a password has 1 to %zu characters; nothing was written\n",
                     kLongestAccessKey);
        return 1;
    }
    // A hash that did not reach its reader (a full disk, a closed pipe) is
    // no hash written.
    if (!WroteAll(out, MakePasswordHash(password) + "\n", err, "the password's stored form")) return 1;
    return 0;
}

bool WroteAll(std::FILE* out, const std::string& text, std::FILE* err, const char* what) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0 && !std::ferror(out);
    if (!written)
        std::fprintf(err, "signplayer: %s could not be written to standard output (%s)\n", what,
                     errno ? std::strerror(errno) : "write error");
    return written;
}
