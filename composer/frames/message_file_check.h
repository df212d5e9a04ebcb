#pragma once
// Whether a message file the operator chose reads whole, said in one box
// that names the file when it does not.
#include <string>

// A folder, a FIFO or a device under the name is refused unopened; what the
// message reader finds wrong, or a file that holds no frames, is said in
// one box naming the file. True when the file reads whole.
[[nodiscard]] bool MessageFileReadable(const std::string& path);
