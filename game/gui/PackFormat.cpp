/*
 * Copies a format into the caller's buffer with one argument put in. Both public functions share
 * Expand, which writes through Writer so that the length limit is kept in one place; a number is
 * first turned into digits and then handled as text.
 */
#include "game/gui/PackFormat.h"

namespace {

// Appends units while room is left (one unit stays for the terminator).
struct Writer {
    unsigned short* out;
    int size;
    int n = 0;
    void Put(unsigned short c) {
        if (n < size - 1) out[n++] = c;
    }
    void Put(unsigned short const* text) {
        for (; text != nullptr && *text != 0; ++text) Put(*text);
    }
};

// kind 'S': a text argument; kind 'd': a number argument.
int Expand(unsigned short* out, int outSize, unsigned short const* format, char kind, unsigned short const* text) {
    if (out == nullptr || outSize < 1) return 0;
    Writer w{out, outSize};
    bool used = false;
    for (unsigned short const* p = format; p != nullptr && *p != 0; ++p) {
        if (*p != '%') {
            w.Put(*p);
            continue;
        }
        // After a trailing '%' this reads the terminator, which matches nothing, so the '%' is
        // copied.
        unsigned short const next = p[1];
        bool const matches = kind == 'S' ? (next == 'S' || next == 's') : next == 'd';
        if (next == '%') {
            w.Put('%');
            ++p;
        } else if (matches && !used) {
            w.Put(text);
            used = true;
            ++p;
        } else {
            // Only the '%' is written; the next pass copies what follows. "%d %d" with 5 gives "5
            // %d".
            w.Put('%');
        }
    }
    out[w.n] = 0;
    return w.n;
}

}  // namespace

int FormatPackText(unsigned short* out, int outSize, unsigned short const* format, unsigned short const* arg) {
    return Expand(out, outSize, format, 'S', arg);
}

int FormatPackNumber(unsigned short* out, int outSize, unsigned short const* format, int value) {
    unsigned short digits[16];
    int n = 0;
    // Negating as unsigned also works for the lowest int, where -value would overflow.
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    char reversed[12];
    int r = 0;
    do {
        reversed[r++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[n++] = '-';
    while (r > 0) digits[n++] = static_cast<unsigned short>(reversed[--r]);
    digits[n] = 0;
    return Expand(out, outSize, format, 'd', digits);
}
