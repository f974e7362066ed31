/*
 * Tests how input and frames travel from the application object to its canvas, how the keypad
 * turns queued key events into per-frame masks, and which GL state the renderer sets. A recording
 * canvas, made through the global factory, stands in for the game and logs what reaches it. That
 * log is static, so the fixture clears it before each test.
 */
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "engine/GLRenderer.h"
#include "platform/Application.h"
#include "platform/ApplicationImpl.h"
#include "platform/Keypad.h"
#include "platform/MutableImage.h"
#include "support/GLFixture.h"
#include "support/RecordingCanvas.h"

namespace {
class ApplicationFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingCanvas::log = CanvasLog();
        // Has to be set before Init, which creates the canvas through this factory.
        g_canvasFactory = RecordingCanvas::Create;
    }
    void TearDown() override { g_canvasFactory = nullptr; }
    CanvasLog const& log() const { return RecordingCanvas::log; }
};

TEST_F(ApplicationFrameTest, TouchKindsReachTheirCanvasOperations) {
    ApplicationImpl app;
    app.Init(480, 320);
    // The last two types are no known touch kind and must leave the log empty.
    struct Case {
        int type;
        char reached;   // 0: nothing
    } const cases[] = {{TOUCH_PRESS, 'p'}, {TOUCH_RELEASE, 'r'}, {TOUCH_MOVE, 'd'},
                       {TOUCH_CANCEL, 'c'}, {4, 0}, {-1, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        // Emptied for each case, so the size check counts only this event.
        RecordingCanvas::log.touches.clear();
        app.HandleTouchScreenEvent(3, c.type, 11, 22);
        if (c.reached) {
            ASSERT_EQ(log().touches.size(), 1u);
            EXPECT_EQ(log().touches[0], (CanvasLog::Touch{c.reached, 3, 11, 22}));
        } else {
            EXPECT_TRUE(log().touches.empty());
        }
    }
}

TEST_F(ApplicationFrameTest, TouchesBeforeInitAndAfterTheCanvasIsGoneAreDropped) {
    {
        ApplicationImpl app;
        app.HandleTouchScreenEvent(0, TOUCH_PRESS, 1, 2);  // no application yet
        app.Suspend();
        app.Resume();
        app.Run();
        // Suspend, Resume and Run before Init must neither fail nor create a canvas.
        EXPECT_EQ(log().inits, 0);
        app.Init(480, 320);
        EXPECT_EQ(log().inits, 1);
        EXPECT_NE(app.GetScreenImage(), nullptr);
        EXPECT_EQ(app.GetScreenImage()->GetWidth(), 480);
        // 480 pixels at two bytes each.
        EXPECT_EQ(app.GetScreenImage()->GetPitch(), 960);
    }
    EXPECT_EQ(log().destroyed, 1);
    EXPECT_EQ(ApplicationImpl::Instance(), nullptr);
    EXPECT_EQ(GetApplication(), nullptr);
    // The early touch was dropped, not kept back and delivered once Init had made the canvas.
    EXPECT_TRUE(log().touches.empty());
}

TEST_F(ApplicationFrameTest, LoseFocusEmptiesTheKeypad) {
    ApplicationImpl app;
    app.Init(480, 320);
    Application* application = app.GetApplication();
    Keypad& keypad = application->GetCanvas()->GetKeypad();
    application->KeyEvent(true, 0x10);
    app.Run();
    EXPECT_EQ(keypad.GetCurrentMask(), 0x10u);
    // Still queued when Suspend comes, so both the held 0x10 and the waiting 0x20 have to go. The
    // second Run would otherwise show 0x30.
    application->KeyEvent(true, 0x20);
    app.Suspend();
    EXPECT_EQ(log().hides, 1);
    app.Run();
    EXPECT_EQ(keypad.GetCurrentMask(), 0u);
    EXPECT_EQ(log().runs, 2);
}

// Events wait in the keypad until UpdateState. A key pressed and released before it is never seen
// as held, so the tapped mask is what keeps a quick tap from being lost.
TEST(KeypadTest, PressAndReleaseInOneFrameLandInTheTappedMask) {
    Keypad keypad;
    keypad.KeyPressed(0x4);
    keypad.KeyReleased(0x4);
    keypad.UpdateState(false);
    EXPECT_EQ(keypad.GetTappedMask(), 0x4u);
    EXPECT_EQ(keypad.GetCurrentMask(), 0u);
    EXPECT_TRUE(keypad.HasKeyBeenPressed(0x4));
    EXPECT_EQ(keypad.GetLastPressedKey(), 0x4u);

    keypad.KeyPressed(0x8);
    keypad.UpdateState(false);
    // The tapped mask covers one update only: 0x4 is gone at the next.
    EXPECT_EQ(keypad.GetTappedMask(), 0u);
    EXPECT_EQ(keypad.GetCurrentMask(), 0x8u);
    EXPECT_TRUE(keypad.HasKeyBeenPressed(0x8));
    keypad.UpdateState(false);
    EXPECT_TRUE(keypad.IsKeyPressed(0x8));
    EXPECT_FALSE(keypad.HasKeyBeenPressed(0x8));  // held, not new
}

TEST(KeypadTest, FifteenEventsFitTheSixteenthResetsTheKeypad) {
    Keypad keypad;
    // Bits 0 to 14 together make 0x7FFF. The update then drains the ring, leaving room for fifteen
    // more events.
    for (int i = 0; i < 15; ++i) keypad.KeyPressed(1 << i);
    keypad.UpdateState(false);
    EXPECT_EQ(keypad.GetCurrentMask(), 0x7FFFu);

    for (int i = 0; i < 15; ++i) keypad.KeyReleased(1 << i);
    // The overflow discards everything, this press included, so all masks read 0 and 0x8000 does
    // not show up as held.
    keypad.KeyPressed(0x8000);  // the sixteenth: the ring is full
    keypad.UpdateState(false);
    EXPECT_EQ(keypad.GetCurrentMask(), 0u);
    EXPECT_EQ(keypad.GetPreviousMask(), 0u);
    EXPECT_EQ(keypad.GetTappedMask(), 0u);
}

TEST(KeypadTest, KeysOutsideTheMaskRangeAreIgnored) {
    Keypad keypad;
    keypad.KeyPressed(0);
    keypad.KeyPressed(0x40000000);
    // As a bit pattern -1 has every bit set, so letting it through would press all keys at once.
    keypad.KeyPressed(-1);
    keypad.UpdateState(false);
    EXPECT_EQ(keypad.GetCurrentMask(), 0u);
}

TEST(ApplicationImplZones, ScreenThirdsAndTheFireCorner) {
    ApplicationImpl app;  // no Init: only the size matters, set through Init's fields
    g_canvasFactory = RecordingCanvas::Create;
    app.Init(480, 320);
    // The factory is needed only during Init, and a plain TEST has no TearDown to clear it.
    g_canvasFactory = nullptr;
    // Thirds are 160 wide and about 107 high. Edge zones carry one bit and corners combine two:
    // top 0x2000 with left 0x8000 gives 0xA000. The centre gives 0. In the top right, (400, 80) is
    // the plain corner 0x3000, but (470, 10) lies in the fire corner, 0x10000.
    struct Case {
        int x, y, key;
    } const cases[] = {{470, 10, 0x10000}, {10, 10, 0xA000}, {240, 10, 0x2000}, {400, 80, 0x3000},
                       {10, 160, 0x8000}, {240, 160, 0}, {400, 160, 0x1000}, {10, 300, 0xC000},
                       {240, 300, 0x4000}, {400, 300, 0x5000}};
    for (Case const& c : cases) {
        EXPECT_EQ(app.GetKeyFromZone(c.x, c.y), c.key) << c.x << "," << c.y;
    }
}

class GLRendererTest : public GLTest {};

TEST_F(GLRendererTest, InitSetsTheInitialState) {
    // Sets the opposite of what is expected, so the checks prove that Init changes the state and
    // does not merely find it so.
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    MutableImage image(480, 320, 16);
    GLRenderer renderer;
    ASSERT_TRUE(renderer.Init(&image, RENDERER_OPENGL_ES));
    EXPECT_TRUE(renderer.IsInitialised());
    EXPECT_EQ(renderer.GetImageWidth(), 480);

    GLint mode = 0, shade = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_EQ(shade, GL_SMOOTH);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(viewport[2], 480);
    EXPECT_EQ(viewport[3], 320);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // The first entries of an identity matrix.
    EXPECT_EQ(projection[0], 1.0f);
    EXPECT_EQ(projection[1], 0.0f);

    // The three modes run in sequence, so each also has to undo the one before: binary alpha turns
    // blending off but keeps the alpha test, and no alpha ends that too.
    renderer.SetTreeAlpha1();
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    renderer.SetBinaryAlpha1();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    renderer.SetNoAlpha1();
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    // Init left a landscape viewport; portrait is set here so that it does not outlast this test.
    glViewport(0, 0, 320, 480);
}
}
