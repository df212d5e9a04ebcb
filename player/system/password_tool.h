#pragma once
// "signplayer --hash-password": reads one password line from the input and
// writes the stored form that signplayer.ini's [Access] FullPassword or
// LimitedPassword takes. The password is read from the input, not the
// command line, so that it never shows in the process list.
#include <cstdio>
#include <string>

// Returns the process exit code: 0 with the hash written, 1 when no line
// could be read or the password is empty or longer than the PC's longest
// access key, or when the hash could not be written whole (each said on
// err).
[[nodiscard]] int HashPasswordCommand(std::FILE* in, std::FILE* out, std::FILE* err);

// Writes the text to out and flushes it: true when all of it was taken;
// else says on err that `what` could not be written, with the reason.
[[nodiscard]] bool WroteAll(std::FILE* out, const std::string& text, std::FILE* err, const char* what);
