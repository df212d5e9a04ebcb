#pragma once
// "--help" (or "-h") on a program's command line: its usage text on
// standard output, before the program makes its application, opens a window
// or touches a folder.

#include <initializer_list>

namespace winkit {

// True when an argument asks for the usage text; the text has then been
// printed and the program ends with exit code 0.
[[nodiscard]] bool PrintUsageWhenAsked(int argc, char** argv, const char* usage);

// The exit code of a command line the program refuses.
constexpr int kRefusedCommandLine = 2;

// True when an argument before "--" looks like an option ("-x", "--name",
// "--name=value"; "-" alone and a negative number are no options) and is
// none of the known ones (given without a value: "--program-folder"): the
// program's name, the refused option and the usage have then been printed
// to standard error, and the program ends with kRefusedCommandLine before
// it opens a window or touches a folder. The argument at `skip` (a file
// name an operation takes) is not looked at.
[[nodiscard]] bool RefuseUnknownOption(int argc, char** argv, const char* program, const char* usage,
                         std::initializer_list<const char*> known = {}, int skip = 0);

// The same for a program whose options take a value ("--program-folder
// FOLDER" or "--program-folder=FOLDER"): an option that is none of these,
// or one of them without a value (the last argument, or an empty value),
// is refused in the same way. The argument after such an option is its
// value, whatever it holds.
[[nodiscard]] bool RefuseUnknownOption(int argc, char** argv, const char* program, const char* usage,
                         std::initializer_list<const char*> known, std::initializer_list<const char*> withValue);

}  // namespace winkit
