/*
 * Keeps the two transfer-library entry points as atomic function pointers that start at defaults
 * returning 0, so sends fail until a handler is installed. Installing null restores the default,
 * and each call loads the current pointer once and passes the strings' C text.
 */
#include "signlink/schedlink_api.h"

#include <atomic>

namespace {

// Without the transfer library nothing can be sent.
uint8_t NoTransferLibrary(int32_t, const char*) { return 0; }

std::atomic<TSendQelFileFunc> g_sendQelFile{&NoTransferLibrary};

uint8_t NoTransferLibraryWithCommand(const char*, const char*) { return 0; }

std::atomic<TSendQelFileWithCommandFunc> g_sendQelFileWithCommand{&NoTransferLibraryWithCommand};

}  // namespace

void SetSendQelFileHandler(TSendQelFileFunc func) { g_sendQelFile = func ? func : &NoTransferLibrary; }

uint8_t SendQelFile(int32_t kind, const std::string& path) { return g_sendQelFile.load()(kind, path.c_str()); }

void SetSendQelFileWithCommandHandler(TSendQelFileWithCommandFunc func) {
    g_sendQelFileWithCommand = func ? func : &NoTransferLibraryWithCommand;
}

uint8_t SendQelFileWithCommand(const std::string& path, const std::string& commandFile) {
    return g_sendQelFileWithCommand.load()(path.c_str(), commandFile.c_str());
}
