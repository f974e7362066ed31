/*
 * Does arithmetic on 16.16 numbers held in one 32-bit integer. Each operator converts its other
 * operand to raw form where needed and passes both to a few private helpers, which hold the
 * overflow and zero-divisor rules. Change a rule there and the operators that use the helper
 * follow. The small structs at the end group these numbers into points and quad texture
 * coordinates.
 */
#pragma once
#include <cstdint>

// The catalogue's signed 16.16 fixed-point number: raw value v, the number is v / 65,536.
// Integers are shifted in unsigned 32 bits and products and quotients are formed in 64
// bits, so out-of-range values wrap (integers outside -32,768 .. 32,767, large products)
// without undefined behaviour. A conversion to an integer rounds down (-1.5 gives -2).
// A division by zero, which callers never ask for, gives 0. No allocation.
class fixed {
public:
    int32_t v;

    fixed() : v(0) {}
    fixed(int n) : v(FromInt(n)) {}

    // The way to set raw bits directly; fixed(1) means 1.0, while FromRaw(1) means 1 / 65,536.
    static fixed FromRaw(int32_t raw) { fixed f; f.v = raw; return f; }

    fixed& operator=(int n) { v = FromInt(n); return *this; }
    fixed& operator=(unsigned int n) { v = FromInt(static_cast<int32_t>(n)); return *this; }
    fixed& operator=(short n) { v = FromInt(n); return *this; }

    operator int() const { return v >> 16; }
    // The cast loses nothing, since a 32-bit value shifted right by 16 always lies within -32,768
    // .. 32,767.
    operator short() const { return static_cast<short>(v >> 16); }
    // A negative number wraps: -1.0 gives 4,294,967,295.
    operator unsigned int() const { return static_cast<unsigned int>(v >> 16); }
    operator long long() const { return v >> 16; }

    fixed operator+(fixed b) const { return FromRaw(Add(v, b.v)); }
    fixed operator-(fixed b) const { return FromRaw(Sub(v, b.v)); }
    fixed operator*(fixed b) const { return FromRaw(Mul(v, b.v)); }
    fixed operator/(fixed b) const { return FromRaw(Div(v, b.v)); }
    fixed& operator+=(fixed b) { v = Add(v, b.v); return *this; }
    fixed& operator-=(fixed b) { v = Sub(v, b.v); return *this; }
    fixed& operator*=(fixed b) { v = Mul(v, b.v); return *this; }
    fixed& operator/=(fixed b) { v = Div(v, b.v); return *this; }

    // The integer overloads are needed: with implicit conversions both to and from int, f + 1
    // would otherwise be ambiguous.
    fixed operator+(int n) const { return FromRaw(Add(v, FromInt(n))); }
    fixed operator-(int n) const { return FromRaw(Sub(v, FromInt(n))); }
    // n is converted first, so it wraps before multiplying: 65,536 becomes 0 and so does the
    // product.
    fixed operator*(int n) const { return FromRaw(Mul(v, FromInt(n))); }
    fixed operator/(int n) const { return FromRaw(Div(v, FromInt(n))); }
    fixed& operator+=(int n) { v = Add(v, FromInt(n)); return *this; }
    fixed& operator-=(int n) { v = Sub(v, FromInt(n)); return *this; }
    fixed& operator*=(int n) { v = Mul(v, FromInt(n)); return *this; }
    fixed& operator/=(int n) { v = Div(v, FromInt(n)); return *this; }

    fixed operator+(short n) const { return *this + static_cast<int>(n); }
    fixed operator-(short n) const { return *this - static_cast<int>(n); }
    fixed operator*(short n) const { return *this * static_cast<int>(n); }
    fixed operator/(short n) const { return *this / static_cast<int>(n); }
    fixed& operator+=(short n) { return *this += static_cast<int>(n); }
    fixed& operator-=(short n) { return *this -= static_cast<int>(n); }
    fixed& operator*=(short n) { return *this *= static_cast<int>(n); }
    fixed& operator/=(short n) { return *this /= static_cast<int>(n); }

    fixed& operator+=(unsigned int n) { return *this += static_cast<int>(n); }
    fixed& operator-=(unsigned int n) { return *this -= static_cast<int>(n); }
    fixed operator*(unsigned int n) const { return *this * static_cast<int>(n); }
    fixed& operator*=(unsigned int n) { return *this *= static_cast<int>(n); }
    // The shifted divisor is taken as unsigned.
    fixed operator/(unsigned int n) const { return FromRaw(DivUnsigned(v, n)); }
    fixed& operator/=(unsigned int n) { v = DivUnsigned(v, n); return *this; }

    // The lowest value, -32,768.0, has no positive counterpart and negates to itself.
    fixed operator-() const { return FromRaw(Sub(0, v)); }
    fixed operator<<(unsigned int n) const {
        // The count is masked because shifting 32 bits by 32 or more is undefined; a shift of 32
        // thus leaves the value unchanged.
        return FromRaw(static_cast<int32_t>(static_cast<uint32_t>(v) << (n & 31)));
    }

    bool operator<(fixed b) const { return v < b.v; }
    bool operator>(fixed b) const { return v > b.v; }

private:
    // For example, 40,000 wraps to -25,536.0.
    static int32_t FromInt(int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n) << 16); }
    static int32_t Add(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    static int32_t Sub(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    }
    // The raw product carries 32 fraction bits and the shift drops 16 of them: 1.5 x 3 is 98,304 x
    // 196,608 >> 16 = 294,912, or 4.5. The shift rounds down, so raw -1 times 0.5 stays raw -1.
    static int32_t Mul(int32_t a, int32_t b) {
        int64_t const product = static_cast<int64_t>(a) * b;  // at most 2^62 in magnitude
        return static_cast<int32_t>(static_cast<uint64_t>(product >> 16));
    }
    static int32_t Div(int32_t a, int32_t b) {
        if (b == 0) {
            return 0;
        }
        // Scaling the dividend first keeps 16 fraction bits: 1.0 / 3.0 gives raw 21,845.
        // Multiplying avoids shifting a negative number left. Unlike Mul, this rounds towards
        // zero.
        return static_cast<int32_t>(static_cast<uint64_t>(static_cast<int64_t>(a) * 65536 / b));
    }
    static int32_t DivUnsigned(int32_t a, unsigned int n) {
        // Keeps divisors from 32,768 to 65,535 positive, where Div would see a negative one:
        // 20,000.0 / 40,000u gives raw 32,768, or 0.5. A multiple of 65,536 shifts out to 0 and
        // takes the zero branch.
        int64_t const divisor = static_cast<uint32_t>(static_cast<uint32_t>(n) << 16);
        if (divisor == 0) {
            return 0;
        }
        return static_cast<int32_t>(static_cast<uint64_t>(static_cast<int64_t>(a) * 65536 / divisor));
    }
};

inline fixed operator*(int n, fixed f) { return f * n; }

struct Point2DFixed {
    fixed x, y;
};

// One texture coordinate per quad corner.
struct TexQuadrateFixed {
    Point2DFixed p[4];
};
