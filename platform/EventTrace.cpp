/*
 * Prints game events as lines on standard output, behind a switch that Enabled works out once and
 * Event asks first.
 */
#include "platform/EventTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"

bool EventTrace::Enabled() {
    // The lambda runs on the first call only, so later changes to the variable go unnoticed.
    static const bool enabled = [] {
        char const* value = getenv("CORVANE_TRACE");
        return value != nullptr && value[0] != '\0' && strcmp(value, "0") != 0;
    }();
    return enabled;
}

void EventTrace::Event(char const* format, ...) {
    if (!Enabled()) return;
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);  // longer events are cut at 255 characters
    va_end(args);
    printf("TRACE %s ms=%u\n", text, static_cast<unsigned>(Clock::Ticks()));
    fflush(stdout);
}
