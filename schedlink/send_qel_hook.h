#pragma once
// The composer's hook into the transfer library, for programs that link
// it: SendQelFile then calls the library's SendQelFileEx.
#include <type_traits>

#include "schedlink/schedlink.h"
#include "signlink/schedlink_api.h"

static_assert(std::is_same_v<decltype(&SendQelFileEx), TSendQelFileFunc>,
              "SendQelFile calls SendQelFileEx with its own arguments");

static_assert(std::is_same_v<decltype(&SendQelFileWithCommandEx), TSendQelFileWithCommandFunc>,
              "SendQelFileWithCommand calls SendQelFileWithCommandEx with its own arguments");

inline void LinkSendQelFileToLibrary() {
    SetSendQelFileHandler(&SendQelFileEx);
    SetSendQelFileWithCommandHandler(&SendQelFileWithCommandEx);
}
