#pragma once
// The scheduler's command line: a first argument "0" (with a file path) to
// "7" runs one sign operation and ends the program with its exit code; any
// other number is no operation (the usage, exit code 2); anything else, or
// no argument, opens the main window.
//   0 <file>  the file with what it needs, then "Control.cmd"
//   1         "Control.cmd" of the start folder alone
//   2         what the sign is playing
//   3         the clock dialog, then command 8
//   4         the sign-ID dialog, then command 254
//   5         the live view of the sign
//   6         the LED debug command 252
//   7         the sign information report
#include <string>
#include <vector>

#include "transfer/send_files.h"

// The operation the arguments (without the program's name) ask for, -1
// for the main window, or kNoSuchOperation for a first argument that is a
// number and no operation ("8", "01", "-1").
constexpr int kNoSuchOperation = -2;
[[nodiscard]] int SchedulerOperation(const std::vector<std::string>& args);

// The program's exit code after an operation: 0 when it was done, 1 when
// it failed or was cancelled (what became of it was shown); 2 for a
// command line that asks for no operation (the usage on standard error).
constexpr int kOperationDone = 0;
constexpr int kOperationNotDone = 1;
constexpr int kBadCommandLine = 2;

// Runs one operation with the settings of the start folder (it must end
// with '/'): connection keys, "Control.cmd" and the send log live there;
// each engine presents the stored access key ("UserAccessKey").
// The clock is not set at wake-up. Returns the program's exit code.
[[nodiscard]] int RunSchedulerOperation(int operation, const std::string& path, const std::string& startFolder,
                          TSendFilesContext& context);
