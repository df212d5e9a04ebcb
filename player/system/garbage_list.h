// The garbage list belongs to the message model; the process frees its
// buffers between main-loop passes.
#pragma once

#include "player/foundation/garbage_list.h"
