// The garbage list belongs to the message model; the process frees its
// buffers between main-loop passes.
#pragma once

#include "player/content/garbage_list.h"
