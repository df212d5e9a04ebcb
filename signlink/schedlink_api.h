#pragma once
// The composer's calls into the transfer library. The library's exports
// are declared once, in schedlink/schedlink.h; the composer reaches
// SendQelFileEx through SendQelFile, whose target is installed when the
// library is linked in (LinkSendQelFileToLibrary of
// schedlink/send_qel_hook.h). Until then SendQelFile fails: it never
// reports a send that did not happen.
#include <cstdint>
#include <string>

// Action kinds of SendQelFileEx.
enum TTransferAction : int32_t {
    taSendFile = 0,        // the named file and "Control.cmd"
    taSendCommandFile = 1, // "Control.cmd" alone
    taPlayInfo = 2,
    taSetTimeDate = 3,
    taSetSoftSignId = 4,
    taSignViewer = 5,
    taLedDebug = 6,
    taSignInfoReport = 7,
    taRemoteFiles = 8,
    taRemoteSchedules = 9,
};

using TSendQelFileFunc = uint8_t (*)(int32_t kind, const char* path);

// Installs the function that SendQelFile calls (SendQelFileEx once the
// library is linked in); nullptr restores the default, which fails.
void SetSendQelFileHandler(TSendQelFileFunc func);

// Passes its arguments to the transfer library's SendQelFileEx and returns
// its result: 1 sent, 0 failed or no library.
[[nodiscard]] uint8_t SendQelFile(int32_t kind, const std::string& path);
using TSendQelFileWithCommandFunc = uint8_t (*)(const char* path, const char* commandFile);
// Installs the function that SendQelFileWithCommand calls
// (SendQelFileWithCommandEx once the library is linked in); nullptr
// restores the default, which fails.
void SetSendQelFileWithCommandHandler(TSendQelFileWithCommandFunc func);
// The file with what it needs and the command file of this call's own,
// which the sign receives as "Control.cmd" (the library's
// SendQelFileWithCommandEx): 1 sent, 0 failed or no library.
[[nodiscard]] uint8_t SendQelFileWithCommand(const std::string& path, const std::string& commandFile);
