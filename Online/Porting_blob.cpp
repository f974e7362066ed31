// Request blobs: the request bytes as one stream of bits, least significant bit of the
// first byte first, cut into 6-bit values, one alphabet character each.
#include <cstring>

#include "Online/Porting.h"
#include "Online/SkarnBlobAlphabet.h"

namespace {
const char kRanges[] = SKN_BLOB_ALPHABET_RANGES;
const int kRangeCount = (sizeof(kRanges) - 1) / 2;
}

char SSEncDec_GetCharFromKeyByIndex(int value) {
    value &= 63;
    for (int r = 0; r < kRangeCount; ++r) {
        int first = kRanges[2 * r];
        int size = kRanges[2 * r + 1] - first + 1;
        if (value < size) {
            return static_cast<char>(first + value);
        }
        value -= size;
    }
    return kRanges[0];
}

int SSEncDec_GetKeyFromChar(char c) {
    int base = 0;
    for (int r = 0; r < kRangeCount; ++r) {
        int first = kRanges[2 * r];
        int last = kRanges[2 * r + 1];
        if (c >= first && c <= last) {
            return base + (c - first);
        }
        base += last - first + 1;
    }
    return 0;
}

char* SSEncDec_String2Blob(const char* text) {
    return SSEncDec_ByteArray2Blob(reinterpret_cast<const uint8_t*>(text), text ? static_cast<int>(strlen(text)) : 0);
}

int SSEncDec_PackBits(const uint8_t* bytes, int count, char* out) {
    if (bytes == nullptr || count <= 0) {
        return 0;
    }
    int written = 0;
    uint32_t bits = 0;   // pending bits, lowest first
    int pending = 0;
    for (int i = 0; i < count; ++i) {
        bits |= static_cast<uint32_t>(bytes[i]) << pending;
        pending += 8;
        while (pending >= 6) {
            out[written++] = SSEncDec_GetCharFromKeyByIndex(static_cast<int>(bits & 63u));
            bits >>= 6;
            pending -= 6;
        }
    }
    // A last group the input does not fill gets zero bits at the top.
    if (pending > 0) {
        out[written++] = SSEncDec_GetCharFromKeyByIndex(static_cast<int>(bits & 63u));
    }
    return written;
}

char* SSEncDec_ByteArray2Blob(const uint8_t* bytes, int count) {
    if (bytes == nullptr || count <= 0) {
        char* empty = new char[2];
        memset(empty, 0, 2);
        return empty;
    }
    size_t capacity = static_cast<size_t>(count) * 8 / 6 + 3;
    char* blob = new char[capacity];
    memset(blob, 0, capacity);
    int out = SSEncDec_PackBits(bytes, count, blob);
    // A stream that ended exactly at a group's end gets one character of value 0 all the same.
    if (count % 3 == 0) {
        blob[out] = SSEncDec_GetCharFromKeyByIndex(0);
    }
    return blob;
}

int SSEncDec_Blob2ByteArray(uint8_t** out, const char* blob) {
    size_t chars = blob ? strlen(blob) : 0;
    size_t count = chars * 6 / 8;
    uint8_t* bytes = new uint8_t[count + 1];
    memset(bytes, 0, count + 1);
    uint32_t bits = 0;
    int pending = 0;
    size_t written = 0;
    for (size_t i = 0; i < chars && written < count; ++i) {
        bits |= static_cast<uint32_t>(SSEncDec_GetKeyFromChar(blob[i])) << pending;
        pending += 6;
        if (pending >= 8) {
            bytes[written++] = static_cast<uint8_t>(bits & 0xFFu);
            bits >>= 8;
            pending -= 8;
        }
    }
    *out = bytes;
    return static_cast<int>(count);
}

char* SSEncDec_Blob2String(const char* blob) {
    uint8_t* bytes = nullptr;
    SSEncDec_Blob2ByteArray(&bytes, blob);
    return reinterpret_cast<char*>(bytes);
}
