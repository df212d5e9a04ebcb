/*
 * Both waits pump GUI messages while polling TickCountMs; WaitMs can exceed ms by as long as one
 * pump takes.
 */
#include "signlink/waits.h"

#include "base/wait.h"

uint64_t WaitMs(uint32_t ms) {
    const uint64_t start = TickCountMs();
    uint64_t now = start;
    while (now - start < ms) {
        PumpMessages();
        now = TickCountMs();
    }
    return now - start;
}

uint64_t Deadline(uint32_t ms) { return TickCountMs() + ms; }

bool DeadlinePassed(uint64_t deadline) {
    PumpMessages();
    return TickCountMs() > deadline;
}
