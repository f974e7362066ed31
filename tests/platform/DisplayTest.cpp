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

TEST_F(DisplayTest, UprightTheTargetIsShownUnturnedBetweenBlackBars) {
    glColorMask(1, 1, 1, 1);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    MarkTargetPixel(0, 0, 1, 0, 0);  // top left of the page
    MarkTargetPixel(1, 0, 1, 0, 0);
    MarkTargetPixel(0, 1, 1, 0, 0);
    MarkTargetPixel(1, 1, 1, 0, 0);
    DisplayEGL::SetUpright(true);
    DisplayEGL::Swap();
    DisplayEGL::SetUpright(false);
    EXPECT_EQ(PresentedPixel(133, 0).r, 255);
    EXPECT_EQ(PresentedPixel(200, 160).b, 255);
    EXPECT_EQ(PresentedPixel(20, 160).b, 0);   // the bars
    EXPECT_EQ(PresentedPixel(470, 160).b, 0);
    // Window points map back through the letterbox; beside it, to the nearest edge.
    DisplayEGL::SetUpright(true);
    struct Case {
        int wx, wy, dx, dy;
    } const cases[] = {{133, 0, 0, 0}, {240, 160, 160, 240}, {346, 319, 319, 478}, {10, 100, 0, 150}, {479, 5, 319, 7}};
    for (Case const& c : cases) {
        int dx = -1, dy = -1;
        DisplayEGL::WindowToDevice(c.wx, c.wy, &dx, &dy);
        EXPECT_EQ(c.dx, dx) << c.wx << "," << c.wy;
        EXPECT_EQ(c.dy, dy) << c.wx << "," << c.wy;
    }
    DisplayEGL::SetUpright(false);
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
