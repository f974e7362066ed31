#pragma once
#include <cstdint>

// The game's one random generator (xorshift over four 64-bit words): Main::Rand draws on the
// game's own words, and a caller taking many draws at once may draw on a copy of them that it
// puts back.
namespace RandomWords {

// The next draw, 0..0x7FFFFFFE.
inline int Next(int64_t* s) {
    for (;;) {
        // Shifts left on the unsigned pattern; shifts right arithmetic (sign-copying).
        int64_t x = s[0];
        int64_t t = x ^ static_cast<int64_t>(static_cast<uint64_t>(x) << 11);
        s[0] = s[1];
        s[1] = s[2];
        s[2] = s[3];
        int64_t w = s[3];
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        s[3] = w;
        int r = static_cast<int>(w & 0x7FFFFFFF);
        if (r != 0x7FFFFFFF) {
            return r;
        }
    }
}

// min..max-1, the bounds in either order; equal bounds take no draw.
inline int Between(int64_t* s, int min, int max) {
    if (min == max) {
        return min;
    }
    int64_t lo = min < max ? min : max;
    int64_t hi = min < max ? max : min;
    return static_cast<int>(lo + static_cast<int64_t>(Next(s)) % (hi - lo));
}

}  // namespace RandomWords
