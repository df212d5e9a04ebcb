#pragma once
// "--help" (or "-h") on a program's command line: its usage text on
// standard output, before the program makes its application, opens a window
// or touches a folder.

namespace winkit {

// True when an argument asks for the usage text; the text has then been
// printed and the program ends with exit code 0.
bool PrintUsageWhenAsked(int argc, char** argv, const char* usage);

}  // namespace winkit
