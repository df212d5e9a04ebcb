#pragma once
// SIGNCOMPOSER.LOG: the composer's running log of what its links did, one
// line per entry ended by CR LF. The file is opened for each line and
// closed right after it, so other programs may read it between lines.
#include <cstdint>
#include <string>

// Just under 2 GiB: a line that would take the file to this size or past
// it first cuts the file back to its newest tail.
constexpr int64_t kComposerLogLimit = 2147483637;
// What stays of a full log: its last bytes, from the first line start in
// them.
constexpr int64_t kComposerLogTail = 500;

// Appends the text (a whole line with its CR LF) to the log. A full log is
// cut back to its newest tail first. A file that cannot be opened after
// five tries loses the line silently: false.
[[nodiscard]] bool AppendToLogFile(const std::string& path, const std::string& text, int64_t limit = kComposerLogLimit);

// The whole log as text; "" when it is missing or cannot be read.
std::string ReadComposerLog(const std::string& path);
