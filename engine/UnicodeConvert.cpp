/*
 * Converts text between UTF-8 and 16-bit units, one character at a time, always keeping the
 * output's last place for the terminator. Null input gives an empty string.
 */
#include "engine/UnicodeConvert.h"

void _ConvertUTF8ToUnicode(unsigned short* out, char const* in, int outUnits) {
    if (out == nullptr || outUnits <= 0) {
        return;
    }
    int n = 0;
    unsigned char const* p = reinterpret_cast<unsigned char const*>(in);
    while (p != nullptr && *p != 0 && n < outUnits - 1) {
        unsigned int b0 = p[0];
        unsigned int unit;
        if (b0 < 0x80) {
            unit = b0;
            p += 1;
        } else if (b0 >= 0xE0) {
            // The tests run in order, so p[2] is not read when p[1] is already the terminator.
            if (p[1] == 0 || p[2] == 0) break;  // cut short by the terminator
            // The bytes E2 82 AC give 2 * 4096 + 2 * 64 + 44 = 8364, which is 0x20AC.
            unit = (b0 & 0x0F) * 4096 + (p[1] & 0x3F) * 64 + (p[2] & 0x3F);
            p += 3;
        } else if (b0 >= 0xC0) {
            if (p[1] == 0) break;
            unit = (b0 & 0x1F) * 64 + (p[1] & 0x3F);
            p += 2;
        } else {
            unit = 0;  // stray continuation byte: ends the string for its readers
            p += 1;
        }
        out[n++] = (unsigned short)unit;
    }
    out[n] = 0;
}

void _ConvertUnicodeToUTF8(char* out, unsigned short const* in, int outBytes) {
    if (out == nullptr || outBytes <= 0) {
        return;
    }
    int n = 0;
    for (; in != nullptr && *in != 0; ++in) {
        unsigned int u = *in;
        int length = u <= 0x7F ? 1 : (u <= 0x7FF ? 2 : 3);
        // With outBytes 4, a two-byte character followed by a three-byte one stops here (2 + 3 >
        // 3), and nothing after it is tried.
        if (n + length > outBytes - 1) {
            break;  // a character that does not fit whole is left out
        }
        if (length == 1) {
            out[n++] = (char)u;
        } else if (length == 2) {
            // 0xE9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
            out[n++] = (char)(0xC0 | (u >> 6));
            out[n++] = (char)(0x80 | (u & 0x3F));
        } else {
            out[n++] = (char)(0xE0 | (u >> 12));
            out[n++] = (char)(0x80 | ((u >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (u & 0x3F));
        }
    }
    out[n] = 0;
}
