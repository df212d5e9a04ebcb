/* Compiled by the C compiler alone: the library's header must stand
 * without C++. The exports are only named inside sizeof, which evaluates
 * nothing, so the program does not link the library. */
#include "schedlink/schedlink.h"

#include <stddef.h>

static int32_t Take(void* context, const void* bytes, int32_t count) {
    (void)context;
    (void)bytes;
    return count;
}

int main(void) {
    SchedlinkSink sink;
    SchedlinkMessageHandler handler = NULL;
    size_t names = sizeof(&SendQelFileEx) + sizeof(&SendQelFileWithCommandEx) + sizeof(&GetQelSignInfoEx) + sizeof(&GetScheduleOnOffEx) +
                   sizeof(&GetScheduleRebootEx) + sizeof(&GetBrightnessLimiterEx) + sizeof(&SetDllSkin) +
                   sizeof(&SetApplicationHandle) + sizeof(&SetSchedlinkMessageHandler);
    sink.context = NULL;
    sink.write = Take;
    (void)handler;
    return names > 0 && sink.write(sink.context, "", 0) == 0 ? 0 : 1;
}
