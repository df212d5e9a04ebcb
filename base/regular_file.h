#pragma once
// Only a regular file is read as a file: a folder has no bytes, and a FIFO,
// a socket or a device would block its reader or never end. Readers look
// at what lies under a name before they open it (opening a FIFO waits for
// its writer).
#include <string>

// True when the name holds something else than a regular file: a folder, a
// FIFO, a socket or a device. Looked at without opening it.
bool NotRegularFile(const std::string& path);
// The refusal of a name that holds no regular file, naming it.
std::string NotRegularFileText(const std::string& path);
// The word for a file a command needs that is not there: "... is not
// exist..." when nothing lies under the name, "... is not a regular
// file..." when a folder, a FIFO or a device does.
std::string MissingFileText(const std::string& path);
