/*
 * Offers small services to the rest of the program: a millisecond clock, a byte-order test,
 * console and file logging, assert reports and number conversion. Messages are formatted in a
 * fixed stack buffer, so long text is cut instead of running over.
 */
#include "platform/System.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "platform/FileStream.h"

namespace {
const int kTextBufferSize = 1024;
}

int System::CurrentTimeMillis() {
    return static_cast<int>(Clock::Ticks());
}

bool System::IsBigEndian() {
    uint16_t probe = 1;
    // The byte at the lowest address of the value 1 is 1 on a little-endian machine and 0 on a
    // big-endian one.
    unsigned char first;
    memcpy(&first, &probe, 1);
    return first == 0;
}

void System::Print(char const* format, ...) {
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args); // longer text is cut at 1023 characters
    va_end(args);
    fputs(text, stdout);
    // Flushed at once, so the text is not lost in the stdio buffer if the program ends abruptly.
    fflush(stdout);
}

void System::Println(char const* format, ...) {
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    fputs(text, stdout);
    fputs("\n", stdout);
    fflush(stdout);
}

char const* System::ExtractFilename(char const* path) {
    if (path == nullptr) {
        return nullptr;
    }
    // Only a backslash separates here: "src\a.cpp" gives "a.cpp", while "src/a.cpp" comes back
    // whole. The result points into path, so it lives only as long as path does.
    char const* last = strrchr(path, '\\');
    return last ? last + 1 : path;
}

void System::Log(char const* format, ...) {
    FileStream file;
    // A null format is the request to reset the log, and has to be handled before vsnprintf could
    // use it.
    if (format == nullptr) {
        file.Open("log.txt", 32, false);  // reset: create or truncate
        return;
    }
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (!file.Open("log.txt", 8, false)) {
        // With no log file the message goes to the console. It is already formatted, so "%s" keeps
        // its percent signs from being read again.
        Println("%s", text);
        return;
    }
    file.Write(text, static_cast<int>(strlen(text)));
    file.Write("\r\n", 2);
}

int System::ShowMessageBox(char const* expression, char const* message, char const* file, int line) {
    FileStream report;
    if (!report.Open("asserts.txt", 8, false)) {
        // The result is 1 whether or not the report could be written.
        return 1;
    }
    char text[kTextBufferSize];
    char const* name = ExtractFilename(file);
    int n = snprintf(text, sizeof(text), "assert failed: %d %s\nexp: %s\nmsg: %s\n", line, name ? name : "",
                     expression ? expression : "", message ? message : "");
    if (n > 0) {
        // For a cut report n is the full length, not what the buffer holds, so at most 1023
        // characters are written.
        report.Write(text, n < static_cast<int>(sizeof(text)) ? n : static_cast<int>(sizeof(text)) - 1);
    }
    return 1;
}

void System::GetSystemTime(SystemTime&) {
}

void CheckHeap() {
}

void CheckTestBytes() {
}

char* itoa(int value, char* buffer, int radix) {
    if (radix < 2 || radix > 36) {
        return nullptr;
    }
    static char const kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char* out = buffer;
    // Work on the magnitude as unsigned so INT_MIN has no overflow.
    unsigned int magnitude = static_cast<unsigned int>(value);
    // The sign is used with every radix, not just 10: -255 in radix 16 starts with a minus
    // followed by "ff".
    if (value < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    // Radix 2 needs the most room, 32 digits for a 32-bit value.
    char digits[33];
    int count = 0;
    // The test comes after the first digit, so zero still produces "0".
    do {
        digits[count++] = kDigits[magnitude % static_cast<unsigned int>(radix)];
        magnitude /= static_cast<unsigned int>(radix);
    } while (magnitude != 0);
    // The digits were collected lowest first: 26 in radix 16 is stored as 'a', '1' and copied out
    // backwards as "1a".
    while (count > 0) {
        *out++ = digits[--count];
    }
    return buffer;
}
