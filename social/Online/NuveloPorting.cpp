/*
 * Holds the few text, debug and blob functions in which the overlay differs from the online SDK.
 * Several are thin wrappers that call the SDK's function of the same or a similar name. The blob
 * encoder sizes and allocates its own result and leaves the packing to SSEncDec_PackBits.
 */
#include "social/Online/NuveloPorting.h"

#include <cstdarg>
#include <cstring>
#include <new>
#include <strings.h>

namespace nuvelo {

int SKN_API_STRICMP(const char* a, const char* b, int n) {
    if (a == nullptr || b == nullptr) {
        return -1;
    }
    if (n < 0) {
        return strcasecmp(a, b);
    }
    return strncasecmp(a, b, static_cast<size_t>(n));
}

char* SKN_API_STRNSET(char* text, int c, int n) {
    if (text != nullptr && n >= 1) {
        memset(text, c, static_cast<size_t>(n));
    }
    return text;
}

char* SKN_API_STRSET(char* text, int c) {
    if (text != nullptr) {
        memset(text, c, strlen(text));
    }
    return text;
}

void SKN_DEBUG_OUT(const char* format, ...) {
    char line[SKN_DEBUG_LINE_SIZE];
    va_list args;
    va_start(args, format);
    // The line is formatted here and then passed on as the argument of "%s", so a '%' inside it is
    // not read as a format again.
    SKN_DEBUG_FORMAT(line, sizeof(line), format, args);
    va_end(args);
    ::SKN_DEBUG_OUT("%s", line);
}

int ConvertUnicodeToUTF8(char* dst, const unsigned short* src) {
    return ::ConvertUnicodeToUTF8_Old(dst, src);
}

char Nuvelo_SSEncDec_GetCharFromKeyByIndex(int value) {
    return ::SSEncDec_GetCharFromKeyByIndex(value);
}

char* SSEncDec_String2Blob(const char* text) {
    return SSEncDec_ByteArray2Blob(reinterpret_cast<const unsigned char*>(text),
                                   text != nullptr ? static_cast<int>(strlen(text)) : 0);
}

char* SSEncDec_ByteArray2Blob(const unsigned char* data, int length) {
    if (data == nullptr || length < 0) {
        length = 0;
    }
    // Six bits go into each character, rounded up: 1 byte needs 2 characters, 2 need 3 and 3 need
    // 4. Widening before the multiplication keeps a large length from overflowing int.
    size_t characters = (static_cast<size_t>(length) * 8 + 5) / 6;
    size_t capacity = characters + 3;  // the terminator and two to spare
    char* blob = new (std::nothrow) char[capacity];
    if (blob == nullptr) {
        return nullptr;
    }
    // The zero fill supplies the terminator. The caller owns the array and frees it with delete[].
    memset(blob, 0, capacity);
    SSEncDec_PackBits(data, length, blob);
    return blob;
}

int SSEncDec_Blob2ByteArray(unsigned char** out, const char* blob) {
    return ::SSEncDec_Blob2ByteArray(out, blob) + 1;
}

}  // namespace nuvelo
