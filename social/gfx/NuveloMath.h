#pragma once
#include <cstdint>

namespace nuvelo {

class CNuveloImage;

enum DisplayMode { kDisplayMode0 = 0 };
// Width and height of each display mode.
extern const int kScreenSize[1][2];

// The screen's display mode and the device orientation.
class CNuveloDisplay {
public:
    CNuveloDisplay();
    ~CNuveloDisplay();
    CNuveloDisplay(CNuveloDisplay const&) = delete;
    CNuveloDisplay& operator=(CNuveloDisplay const&) = delete;

    int InitializeScreen() { return 1; }
    void UpdateScreen(int) {}
    void ResetScreen(int, int) {}
    int GetDisplayMode() const { return kDisplayMode0; }
    void SetDeviceOrientation(int orientation) { m_orientation = orientation; }
    int GetDeviceOrientation() const { return m_orientation; }
    CNuveloImage* GetScreenImage(int mode) const { return mode == 0 ? m_screenImages[0] : nullptr; }
    // Takes the display mode; upside down (orientation 4) the mode's 16-bit screen image is
    // turned by half a turn.
    void UpdateOrientation();

private:
    int m_orientation;
    CNuveloImage* m_screenImages[1];
    int m_displayMode;
};

// Fixed-point arithmetic of the software drawing: a 12-bit sine with 4096 angle units a
// turn, rotation, floor division, division through a reciprocal table and a 48-bit linear
// congruential generator.
class CFMath {
public:
    struct Point2D {
        int x;
        int y;
    };

    static const uint16_t m_sinTable[1025];

    CFMath();
    virtual ~CFMath();

    static int Sin(int angle);
    static int Cos(int angle);
    static void Rotate(Point2D& out, Point2D const& point, Point2D const& centre, int angle);
    static void FloorDivMod(int n, int d, int& quotient, int& remainder);
    // The quotient rounded toward zero; divisors outside 1..4096 divide plainly (0 gives 0).
    int FastDiv(int n, int d) const;
    void SetRandomSeed(unsigned long long seed);
    int NextRandom(int bits);

private:
    uint32_t m_reciprocal[4097];
    uint32_t m_randomLow;
    uint32_t m_randomHigh;
};

namespace Math {
// 0..n from the standard library's rand().
int Random(int n);
// a..b (either order), both included.
int Random(int a, int b);
}  // namespace Math

}  // namespace nuvelo
