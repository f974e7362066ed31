#pragma once
#include <cstdint>

// The game's one random generator (xorshift over four 64-bit words): Main::Rand draws on the
// game's own words, and a caller taking many draws at once may draw on a copy of them that it
// puts back (Held).
namespace RandomWords {

// One step of the generator on words a..d (oldest first): they move down one and d takes the
// new word, which is returned.
inline int64_t Step(int64_t& a, int64_t& b, int64_t& c, int64_t& d) {
    // Shifts left on the unsigned pattern; shifts right arithmetic (sign-copying).
    int64_t const x = a;
    int64_t const t = x ^ static_cast<int64_t>(static_cast<uint64_t>(x) << 11);
    int64_t w = d;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    a = b;
    b = c;
    c = d;
    d = w;
    return w;
}

// A draw 0..0x7FFFFFFE mapped to min..max-1 (min != max, the bounds in either order). The
// draw is non-negative and the span (at most 2^32 - 1) fits 32 unsigned bits, so the
// remainder and the sum are taken there: lo + draw % span, which is in the int range.
inline int InRange(int draw, int min, int max) {
    uint32_t const lo = static_cast<uint32_t>(min < max ? min : max);
    uint32_t const hi = static_cast<uint32_t>(min < max ? max : min);
    return static_cast<int>(lo + static_cast<uint32_t>(draw) % (hi - lo));
}

// The next draw, 0..0x7FFFFFFE.
inline int Next(int64_t* s) {
    for (;;) {
        int const r = static_cast<int>(Step(s[0], s[1], s[2], s[3]) & 0x7FFFFFFF);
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
    return InRange(Next(s), min, max);
}

// Words and a draw, as Held's rare second step gives them back.
struct Drawn {
    int64_t a, b, c, d;
    int draw;
};

// Steps from words a..d until a draw is not 0x7FFFFFFF (out of line: once in 2^31 draws).
__attribute__((noinline, cold)) inline Drawn DrawAgain(int64_t a, int64_t b, int64_t c, int64_t d) {
    int64_t s[4] = {a, b, c, d};
    int const r = Next(s);
    return Drawn{s[0], s[1], s[2], s[3], r};
}

// A copy of the four words held as values, Store putting them back: a run of inlined draws
// keeps them in registers, their move down one being only a change of names (the array form
// goes through memory every draw). The same draws as Next and Between on the array.
class Held {
public:
    explicit Held(int64_t const* s) : m_a(s[0]), m_b(s[1]), m_c(s[2]), m_d(s[3]) {}
    void Store(int64_t* s) const {
        s[0] = m_a;
        s[1] = m_b;
        s[2] = m_c;
        s[3] = m_d;
    }

    int Next() {
        int r = static_cast<int>(Step(m_a, m_b, m_c, m_d) & 0x7FFFFFFF);
        if (__builtin_expect(r == 0x7FFFFFFF, 0)) {
            Drawn const again = DrawAgain(m_a, m_b, m_c, m_d);
            m_a = again.a;
            m_b = again.b;
            m_c = again.c;
            m_d = again.d;
            r = again.draw;
        }
        return r;
    }
    int Between(int min, int max) { return min == max ? min : InRange(Next(), min, max); }

private:
    int64_t m_a, m_b, m_c, m_d;
};

}  // namespace RandomWords
