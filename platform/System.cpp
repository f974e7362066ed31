#include "platform/System.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "platform/ProgramEntry.h"

namespace {
const int kTextBufferSize = 1024;

// Relative names get the program directory in front and ".bin" behind, as every file
// the game opens by a relative name does.
bool ProgramFilePath(char* dst, size_t size, char const* name) {
    int n = snprintf(dst, size, "%s%s.bin", g_appPath, name);
    return n >= 0 && static_cast<size_t>(n) < size;
}
}

int System::CurrentTimeMillis() {
    return static_cast<int>(Clock::Ticks());
}

void System::Print(char const* format, ...) {
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args); // longer text is cut at 1023 characters
    va_end(args);
    fputs(text, stdout);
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
    char const* last = strrchr(path, '\\');
    return last ? last + 1 : path;
}

void System::Log(char const* format, ...) {
    char path[1024 + 16];
    if (!ProgramFilePath(path, sizeof(path), "log.txt")) {
        return;
    }
    if (format == nullptr) {
        FILE* f = fopen(path, "wb");
        if (f) {
            fclose(f);
        }
        return;
    }
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    FILE* f = fopen(path, "ab");
    if (f == nullptr) {
        Println("%s", text);
        return;
    }
    fputs(text, f);
    fputs("\r\n", f);
    fclose(f);
}

int System::ShowMessageBox(char const* expression, char const* message, char const* file, int line) {
    char path[1024 + 16];
    if (!ProgramFilePath(path, sizeof(path), "asserts.txt")) {
        return 1;
    }
    FILE* f = fopen(path, "ab");
    if (f == nullptr) {
        return 1;
    }
    fprintf(f, "assert failed: %d %s\n", line, ExtractFilename(file) ? ExtractFilename(file) : "");
    fprintf(f, "exp: %s\nmsg: %s\n", expression ? expression : "", message ? message : "");
    fclose(f);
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
    if (value < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    char digits[33];
    int count = 0;
    do {
        digits[count++] = kDigits[magnitude % static_cast<unsigned int>(radix)];
        magnitude /= static_cast<unsigned int>(radix);
    } while (magnitude != 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return buffer;
}
