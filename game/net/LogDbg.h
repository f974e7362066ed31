#pragma once

// Diagnostic output of the multiplayer module: one static function per severity, each
// formatting like printf and writing the text to standard output unchanged (no prefix,
// no time stamp, no newline added, no filtering). The severities differ only in name;
// Fatal ends the program with exit status 1 after writing. No state, no allocation.
class LogDbg {
public:
    static void OpenLog();
    static void LogCrit(char const* format, ...) __attribute__((format(printf, 1, 2)));
    static void LogError(char const* format, ...) __attribute__((format(printf, 1, 2)));
    static void LogWarn(char const* format, ...) __attribute__((format(printf, 1, 2)));
    static void LogNotice(char const* format, ...) __attribute__((format(printf, 1, 2)));
    static void LogInfo(char const* format, ...) __attribute__((format(printf, 1, 2)));
    static void LogDebug(char const* format, ...) __attribute__((format(printf, 1, 2)));
    [[noreturn]] static void Fatal(char const* format, ...) __attribute__((format(printf, 1, 2)));
};
