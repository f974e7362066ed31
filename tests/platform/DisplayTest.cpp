#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "platform/display/DisplayEGL.h"
#include "support/GLFixture.h"

namespace {
class DisplayTest : public GLTest {};

// Colours one pixel of the portrait target, origin top left.
void MarkTargetPixel(int x, int y, float r, float g, float b) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, DisplayEGL::kTargetHeight - 1 - y, 1, 1);
    glColorMask(1, 1, 1, 1);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(DisplayTest, APortraitMarkAppearsWhereTheTurnPutsIt) {
    glColorMask(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Portrait pixel (x, y) shows at window pixel (y, 319 - x).
    struct Case {
        int px, py, wx, wy;
    } const cases[] = {{10, 20, 20, 309}, {0, 0, 0, 319}, {319, 479, 479, 0}, {300, 5, 5, 19}};
    for (Case const& c : cases) {
        MarkTargetPixel(c.px, c.py, 1, 0, 0);
    }
    EXPECT_EQ(TargetPixel(10, 20).r, 255);
    int swaps = DisplayEGL::SwapCount();
    DisplayEGL::Swap();
    EXPECT_EQ(DisplayEGL::SwapCount(), swaps + 1);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        EXPECT_EQ(PresentedPixel(c.wx, c.wy).r, 255);
        EXPECT_EQ(PresentedPixel(c.wx + (c.wx < 479 ? 1 : -1), c.wy).r, 0);
    }
    // The game's context still draws into the portrait target after a swap.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    MarkTargetPixel(1, 1, 0, 1, 0);
    EXPECT_EQ(TargetPixel(1, 1).g, 255);
}

TEST(DisplayMapping, WindowPointsTurnIntoTheDevicePortraitFrame) {
    struct Case {
        int wx, wy, dx, dy;
    } const cases[] = {{0, 0, 320, 0}, {100, 50, 270, 100}, {479, 319, 1, 479}};
    for (Case const& c : cases) {
        int dx = -1, dy = -1;
        DisplayEGL::WindowToDevice(c.wx, c.wy, &dx, &dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
        // The game's default orientation turn (x, y) -> (y, 320 - x) gives the window point back.
        EXPECT_EQ(dy, c.wx);
        EXPECT_EQ(320 - dx, c.wy);
    }
}
}
