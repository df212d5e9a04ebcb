#pragma once
// The composer's calls into the transfer library. The library exports the
// extern "C" functions below; the composer reaches SendQelFileEx through
// SendQelFile, whose target is installed when the library is linked in
// (SetSendQelFileHandler). Until then SendQelFile fails: it never reports
// a send that did not happen.
#include <cstdint>
#include <string>

class TStream;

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

// Size of the sign-information record that GetQelSignInfoEx copies.
constexpr size_t kSignInfoBlockSize = 328;

extern "C" {
// Runs the action of the kind; 1 on success, 0 on failure (also while
// another transfer of the library is running).
uint8_t SendQelFileEx(int32_t kind, const char* path);
// Copies the sign's 328-byte information record into the buffer: 0, or -1
// without a connection.
int32_t GetQelSignInfoEx(uint8_t* buffer);
// GetScheduleOnOffEx, GetScheduleRebootEx and GetBrightnessLimiterEx write
// into a byte sink of the caller: see schedlink/schedlink.h.
}

using TSendQelFileFunc = uint8_t (*)(int32_t kind, const char* path);

// Installs the function that SendQelFile calls (SendQelFileEx once the
// library is linked in); nullptr restores the default, which fails.
void SetSendQelFileHandler(TSendQelFileFunc func);

// Passes its arguments to the transfer library's SendQelFileEx and returns
// its result: 1 sent, 0 failed or no library.
uint8_t SendQelFile(int32_t kind, const std::string& path);
