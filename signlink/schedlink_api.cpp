#include "signlink/schedlink_api.h"

#include <atomic>

namespace {

// Without the transfer library nothing can be sent.
uint8_t NoTransferLibrary(int32_t, const char*) { return 0; }

std::atomic<TSendQelFileFunc> g_sendQelFile{&NoTransferLibrary};

}  // namespace

void SetSendQelFileHandler(TSendQelFileFunc func) { g_sendQelFile = func ? func : &NoTransferLibrary; }

uint8_t SendQelFile(int32_t kind, const std::string& path) { return g_sendQelFile.load()(kind, path.c_str()); }
