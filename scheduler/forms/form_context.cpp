/*
 * Holds the one context every caller shares, made on the first call.
 */
#include "scheduler/forms/form_context.h"

// A function-local static, so the context is built on first use and kept until the program ends.
TSchedulerFormContext& SchedulerFormContext() {
    static TSchedulerFormContext context;
    return context;
}
