#pragma once
#include <cstdint>

#include <gtest/gtest.h>

// A surfaceless EGL context with the 320 x 480 portrait render target bound, opened once
// per test process and kept open (EGL start-up is the slow part).
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    struct Rgba {
        uint8_t r, g, b, a;
    };
    // A pixel of the portrait target, origin top left.
    static Rgba TargetPixel(int x, int y);
    // A pixel of the presented landscape surface, origin top left.
    static Rgba PresentedPixel(int x, int y);
};

// Opens SDL (dummy video, 480 x 320 mode) and the headless display; idempotent.
bool OpenHeadlessPlatform();

// The null GL backend for a test that reads the game's state, never a pixel: the game does the
// same work to draw, the software rasteriser's share is left out. UseRealGL puts the real entry
// points back. The fixtures' pixel readers fail a test that reads a pixel meanwhile (it would
// read what was there before, not what the test drew).
void UseNullGL();
void UseRealGL();
bool NullGLInUse();
// Adds a failure when the null GL backend is in use; true when pixels can be read.
bool ExpectRealGL();
