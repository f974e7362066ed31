// The overlay's touchpad (portrait samples to landscape events) and its fixed-point math.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloMath.h"
#include "social/gfx/NuveloTouchpad.h"

using nuvelo::_event;
using nuvelo::CFMath;
using nuvelo::CNuveloTouchpad;

// A sample (x, y) is reported as (y, 320 - x), each cut to a whole number: (100.7, 50.2) gives 50
// and 320 - 100 = 220.
TEST(NuveloTouchpad, PhasesAndReportedPoints) {
    struct Step {
        float x, y;
        bool down;
        int phase;
        bool newPress;
        int ex, ey;
    } steps[] = {
        {0, 0, false, _event::kNone, false, 0, 320},        // nothing yet: (0, 0) turned
        {100.7f, 50.2f, true, _event::kPressed, true, 50, 220},   // the press point at once
        {100.7f, 50.2f, true, _event::kHeld, false, 50, 220},
        {110, 60, true, _event::kHeld, false, 50, 220},      // a drag reports the update before
        {120, 70, true, _event::kHeld, false, 60, 210},
        {200, 200, false, _event::kReleased, false, 70, 200},    // the last point held
        {200, 200, false, _event::kNone, false, 200, 120},
        {30, 40, true, _event::kPressed, true, 40, 290},
        {90, 90, false, _event::kReleased, false, 40, 290},     // one-update touch: both at the press
    };
    // One pad runs through all the steps, so their order matters. The release at (200, 200) still
    // reports 70, 200, which is the held sample (120, 70), and only the next idle update reports
    // 200, 120.
    CNuveloTouchpad pad;
    for (auto const& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.x << "," << s.y << " " << s.down);
        pad.Update(s.x, s.y, s.down);
        _event e{};
        pad.SetTouchEvent(e);
        EXPECT_EQ(e.phase, s.phase);
        EXPECT_EQ(e.newPress, s.newPress);
        EXPECT_EQ(e.x, s.ex);
        EXPECT_EQ(e.y, s.ey);
    }
    CNuveloTouchpad fresh;
    _event e{};
    fresh.SetTouchEvent(e);
    EXPECT_EQ(e.phase, _event::kNone);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 320);
    pad.Update(1e30f, -1e30f, true);   // a wild sample is no pixel of any screen
    // The first wild sample is a press and is reported at once. The second makes it a held touch,
    // which reports a stored point, so that path is covered as well.
    pad.Update(1e30f, -1e30f, true);
    pad.SetTouchEvent(e);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 320);
}

TEST(NuveloFixedMath, SineRotationDivision) {
    // A full turn is 4096 steps and a sine of 1 is 4096. Step 512 is 45 degrees, 0.7071 * 4096 =
    // 2896, and angles outside one turn wrap, so -1024 equals 3072.
    struct {
        int angle, sine;
    } sines[] = {{0, 0}, {1024, 4096}, {2048, 0}, {3072, -4096}, {4096 + 512, 2896}, {-1024, -4096}, {512, 2896}};
    for (auto const& c : sines) {
        EXPECT_EQ(CFMath::Sin(c.angle), c.sine) << c.angle;
    }
    EXPECT_EQ(CFMath::Cos(0), 4096);
    EXPECT_EQ(CFMath::m_sinTable[1024], 4096);

    CFMath::Point2D out{};
    CFMath::Rotate(out, {10, 0}, {0, 0}, 1024);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 10);
    // Each coordinate is 10 * 2896 / 4096 = 7.07, which becomes 7.
    CFMath::Rotate(out, {10, 0}, {0, 0}, 512);
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(out.y, 7);

    // The quotient rounds down and the remainder is never negative: -7 / 2 gives -4 and 1, where
    // the language's own division would give -3 and -1.
    struct {
        int n, d, q, r;
    } divs[] = {{-7, 2, -4, 1}, {7, 2, 3, 1}, {-6, 2, -3, 0}, {0, 5, 0, 0}, {-1, 4096, -1, 4095}};
    for (auto const& c : divs) {
        int q = 0, r = 0;
        CFMath::FloorDivMod(c.n, c.d, q, r);
        EXPECT_EQ(q, c.q) << c.n << "/" << c.d;
        EXPECT_EQ(r, c.r) << c.n << "/" << c.d;
    }

    // FastDiv cuts towards zero, unlike FloorDivMod, so -1000 / 7 is -142 and not -143.
    CFMath math;
    EXPECT_EQ(math.FastDiv(1000, 7), 142);
    EXPECT_EQ(math.FastDiv(-1000, 7), -142);
    EXPECT_EQ(math.FastDiv(4096, 4096), 1);
    EXPECT_EQ(math.FastDiv(-4096, 4096), -1);
    // The one correction step gives the exact truncated quotient everywhere in the table.
    for (int d = 1; d <= 4096; d += 37) {
        for (int n : {0, 1, d - 1, d, d + 1, 65535, 1 << 20, 0x7FFFFFFF, -0x7FFFFFFF}) {
            ASSERT_EQ(math.FastDiv(n, d), n / d) << n << "/" << d;
        }
    }
    EXPECT_EQ(math.FastDiv(9, 5000), 0);   // outside the table: plain division
    // A divisor of zero gives 0 instead of a division trap.
    EXPECT_EQ(math.FastDiv(9, 0), 0);

    math.SetRandomSeed(0);
    // The value has its top bit set, so it is compared as an unsigned bit pattern.
    EXPECT_EQ(static_cast<uint32_t>(math.NextRandom(32)), 0xBB20B460u);
}

TEST(NuveloFixedMath, RandomBoundsAndDisplay) {
    srand(7);
    for (int i = 0; i < 200; ++i) {
        // The larger bound comes first here, and both bounds may be returned.
        int v = nuvelo::Math::Random(5, 2);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
    }
    EXPECT_EQ(nuvelo::Math::Random(3, 3), 3);

    nuvelo::CNuveloDisplay display;
    EXPECT_EQ(display.GetDeviceOrientation(), 1);
    EXPECT_EQ(display.InitializeScreen(), 1);
    display.SetDeviceOrientation(0);
    EXPECT_EQ(display.GetDisplayMode(), 0);
    EXPECT_EQ(nuvelo::kScreenSize[display.GetDisplayMode()][0], 480);
    EXPECT_EQ(nuvelo::kScreenSize[display.GetDisplayMode()][1], 320);
    EXPECT_EQ(display.GetScreenImage(0), nullptr);
    display.SetDeviceOrientation(4);
    display.UpdateOrientation();   // no screen image: nothing to turn
}

TEST(NuveloImageBase, SizeShiftAndColourKey) {
    struct Probe : nuvelo::CNuveloImage {};
    Probe image;
    // The high four bits hold the power of two of the second argument (32 is 2^5), the low four
    // that of the third (128 is 2^7). The first argument does not show in the result.
    image.SetSize(64, 32, 128);
    EXPECT_EQ(image.GetSizeShift(), 5 * 16 + 7);
    // 96 is not a power of two, so there is no shift to give and 0xFF says so.
    image.SetSize(48, 32, 96);
    EXPECT_EQ(image.GetSizeShift(), 0xFF);
    image.EnableColorKey(true);
    EXPECT_TRUE(image.IsColorKeyEnabled());
    image.EnableColorKey(false);
    EXPECT_FALSE(image.IsColorKeyEnabled());
}
