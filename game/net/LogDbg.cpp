/*
 * Funnels the variadic log functions through one Write(), which formats to standard output; a null
 * format prints nothing, though Fatal still exits.
 */
#include "game/net/LogDbg.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
void Write(char const* format, va_list args) {
    if (format == nullptr) {
        return;
    }
    vfprintf(stdout, format, args);
    // Flushed after each call, so text already logged still appears if the program later dies
    // abruptly.
    fflush(stdout);
}
}

#define LOGDBG_LEVEL(name)                  \
    void LogDbg::name(char const* format, ...) { \
        va_list args;                       \
        va_start(args, format);             \
        Write(format, args);                \
        va_end(args);                       \
    }

void LogDbg::OpenLog() {}

LOGDBG_LEVEL(LogCrit)
LOGDBG_LEVEL(LogError)
LOGDBG_LEVEL(LogWarn)
LOGDBG_LEVEL(LogNotice)
LOGDBG_LEVEL(LogInfo)
LOGDBG_LEVEL(LogDebug)

void LogDbg::Fatal(char const* format, ...) {
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
    exit(1);
}
