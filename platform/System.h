#pragma once

// Process-wide services: the game clock, debug text on standard output, a file-name
// helper for debug messages, and the (unused) log and assertion files. No state.
struct SystemTime;

class System {
public:
    static int CurrentTimeMillis();                      // msec since SDL start (settable in tests)
    static bool IsBigEndian();
    static void Print(char const* format, ...) __attribute__((format(printf, 1, 2)));
    static void Println(char const* format, ...) __attribute__((format(printf, 1, 2)));
    static char const* ExtractFilename(char const* path); // after the last '\\'; null for null
    static void Log(char const* format, ...) __attribute__((format(printf, 1, 2)));
    static int ShowMessageBox(char const* expression, char const* message, char const* file, int line);
    static void GetSystemTime(SystemTime& time);
};

struct SystemTime {
    int year, month, day, hour, minute, second, millisecond;
};

// Heap-check hooks run at the start of every frame; they check nothing on this platform.
void CheckHeap();
void CheckTestBytes();

// Digits of value in the given radix (2..36), lower case, '-' first when negative.
// Writes no terminating zero; null for a radix out of range.
char* itoa(int value, char* buffer, int radix);
