// The garbage list lives in the player's foundation; the process frees its
// buffers between main-loop passes.
#pragma once

#include "player/foundation/garbage_list.h"
