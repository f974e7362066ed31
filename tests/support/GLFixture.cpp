#include "support/GLFixture.h"

#include <SDL.h>

#include "engine/GLDispatch.h"
#include "engine/OGLWrapper.h"
#include "platform/display/DisplayEGL.h"

#include <GLES/gl.h>

bool OpenHeadlessPlatform() {
    if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
            return false;
        }
        if (SDL_SetVideoMode(480, 320, 0, 0) == nullptr) {
            return false;
        }
    }
    return DisplayEGL::IsOpen() || DisplayEGL::OpenHeadless();
}

namespace {
bool s_nullGL = false;
}

// A change of backend is a change of context to the GL wrapper: what it remembers of the
// state set (the bound textures, blending, depth) belongs to the backend it was set on.
void UseNullGL() {
    GLDispatchInstallNull();
    OGLInvalidateCache();
    s_nullGL = true;
}

void UseRealGL() {
    GLDispatchReset();
    OGLInvalidateCache();
    s_nullGL = false;
}

bool NullGLInUse() { return s_nullGL; }

bool ExpectRealGL() {
    EXPECT_FALSE(s_nullGL) << "a pixel read while the null GL backend draws";
    return !s_nullGL;
}

void GLTest::SetUpTestSuite() {
    ASSERT_TRUE(OpenHeadlessPlatform()) << DisplayEGL::LastError();
}

void GLTest::SetUp() {
    ASSERT_TRUE(DisplayEGL::IsOpen()) << DisplayEGL::LastError();
    // The cases of a binary share one context: an error an earlier case left pending must
    // not be read as this one's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

GLTest::Rgba GLTest::TargetPixel(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    ExpectRealGL();
    EXPECT_TRUE(DisplayEGL::ReadTargetPixel(x, y, p));
    return Rgba{p[0], p[1], p[2], p[3]};
}

GLTest::Rgba GLTest::PresentedPixel(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    ExpectRealGL();
    EXPECT_TRUE(DisplayEGL::ReadPresentedPixel(x, y, p));
    return Rgba{p[0], p[1], p[2], p[3]};
}
