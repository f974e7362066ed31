/*
 * Checks a signed 16.16 fixed-point type by comparing its raw value v with integers worked out by
 * hand, where 65536 stands for 1. Raw builds operands straight from bits, so fractions such as
 * 98304 for 1.5 involve no float.
 */
#include <gtest/gtest.h>

#include "promo/gfx/fixed.h"

namespace {
fixed Raw(int32_t v) { return fixed::FromRaw(v); }
}

TEST(Fixed, ArithmeticTable) {
    struct Case {
        char const* what;
        fixed result;
        int32_t raw;
    } const cases[] = {
        {"3 x 2", fixed(3) * fixed(2), 6 << 16},
        {"1.5 x 1.5", Raw(98304) * Raw(98304), 147456},
        {"7 / int 2", fixed(7) / 2, 229376},
        {"-7 / int 2", fixed(-7) / 2, -229376},
        {"7 / fixed 2", fixed(7) / fixed(2), 229376},
        {"-1.5 x int 3", Raw(-98304) * 3, -294912},
        {"int 3 x 1.5", 3 * Raw(98304), 294912},
        {"7 / unsigned 2", fixed(7) / 2u, 229376},
        {"1 + int 2", fixed(1) + 2, 3 << 16},
        {"1 - 2.5", fixed(1) - Raw(163840), -98304},
        {"40000 wraps", fixed(40000), static_cast<int32_t>(40000u << 16)},
        {"division by zero", fixed(5) / fixed(0), 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.raw, c.result.v);
    }
    // 40000 << 16 is 2621440000, past the int32_t maximum, so the stored value is that minus 2^32:
    // -1673527296.
    EXPECT_LT(fixed(40000).v, 0);
}

TEST(Fixed, IntegerPartRoundsDown) {
    // Raw -1 is -1/65536; truncation towards zero would give 0, so this row tells rounding down
    // from a plain cast.
    EXPECT_EQ(-1, static_cast<int>(Raw(-1)));
    EXPECT_EQ(-2, static_cast<int>(Raw(-98304)));
    EXPECT_EQ(1, static_cast<int>(Raw(98304)));
    EXPECT_EQ(-1LL, static_cast<long long>(Raw(-1)));
}

TEST(Fixed, CompoundFormsAndWrapWithoutUndefinedBehaviour) {
    fixed f = 2;
    f += 3;
    f *= Raw(98304);  // 7.5
    EXPECT_EQ(7 * 65536 + 32768, f.v);
    f /= 3;
    EXPECT_EQ(2 * 65536 + 32768, f.v);
    fixed big = Raw(0x7FFFFFFF);
    big += fixed(1);  // wraps silently
    EXPECT_LT(big.v, 0);
    EXPECT_TRUE(Raw(-5) < Raw(3));
    EXPECT_TRUE(Raw(3) > Raw(-5));
    Point2DFixed p;
    TexQuadrateFixed q;
    EXPECT_EQ(0, p.x.v + p.y.v + q.p[3].y.v);
}
