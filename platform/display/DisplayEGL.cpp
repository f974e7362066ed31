#include "platform/display/DisplayEGL.h"

#include <cstdio>
#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>
#include <SDL_syswm.h>

namespace {
struct DisplayState {
    bool open = false;
    bool headless = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext gameContext = EGL_NO_CONTEXT;
    EGLContext presentContext = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint colorTexture = 0;
    GLuint depthBuffer = 0;
    int swapCount = 0;
    bool upright = false;
    char error[256] = "";
};
DisplayState s;

PFNGLGENFRAMEBUFFERSOESPROC p_glGenFramebuffersOES;
PFNGLBINDFRAMEBUFFEROESPROC p_glBindFramebufferOES;
PFNGLDELETEFRAMEBUFFERSOESPROC p_glDeleteFramebuffersOES;
PFNGLFRAMEBUFFERTEXTURE2DOESPROC p_glFramebufferTexture2DOES;
PFNGLGENRENDERBUFFERSOESPROC p_glGenRenderbuffersOES;
PFNGLBINDRENDERBUFFEROESPROC p_glBindRenderbufferOES;
PFNGLDELETERENDERBUFFERSOESPROC p_glDeleteRenderbuffersOES;
PFNGLRENDERBUFFERSTORAGEOESPROC p_glRenderbufferStorageOES;
PFNGLFRAMEBUFFERRENDERBUFFEROESPROC p_glFramebufferRenderbufferOES;
PFNGLCHECKFRAMEBUFFERSTATUSOESPROC p_glCheckFramebufferStatusOES;

bool Fail(char const* what) {
    snprintf(s.error, sizeof(s.error), "%s (EGL error 0x%x)", what, static_cast<unsigned>(eglGetError()));
    return false;
}

template <typename T>
bool LoadProc(T& fn, char const* name) {
    fn = reinterpret_cast<T>(eglGetProcAddress(name));
    return fn != nullptr;
}

bool LoadFramebufferProcs() {
    return LoadProc(p_glGenFramebuffersOES, "glGenFramebuffersOES") &&
           LoadProc(p_glBindFramebufferOES, "glBindFramebufferOES") &&
           LoadProc(p_glDeleteFramebuffersOES, "glDeleteFramebuffersOES") &&
           LoadProc(p_glFramebufferTexture2DOES, "glFramebufferTexture2DOES") &&
           LoadProc(p_glGenRenderbuffersOES, "glGenRenderbuffersOES") &&
           LoadProc(p_glBindRenderbufferOES, "glBindRenderbufferOES") &&
           LoadProc(p_glDeleteRenderbuffersOES, "glDeleteRenderbuffersOES") &&
           LoadProc(p_glRenderbufferStorageOES, "glRenderbufferStorageOES") &&
           LoadProc(p_glFramebufferRenderbufferOES, "glFramebufferRenderbufferOES") &&
           LoadProc(p_glCheckFramebufferStatusOES, "glCheckFramebufferStatusOES");
}

bool ChooseConfig(EGLint surfaceType) {
    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, surfaceType,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
        EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5,
        EGL_DEPTH_SIZE, 16,
        EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(s.display, attributes, &s.config, 1, &count) || count < 1) {
        return Fail("no EGL configuration for OpenGL ES 1.1");
    }
    return true;
}

bool CreateContexts() {
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    eglBindAPI(EGL_OPENGL_ES_API);
    s.gameContext = eglCreateContext(s.display, s.config, EGL_NO_CONTEXT, contextAttributes);
    if (s.gameContext == EGL_NO_CONTEXT) {
        return Fail("cannot create the OpenGL ES 1.1 context");
    }
    s.presentContext = eglCreateContext(s.display, s.config, s.gameContext, contextAttributes);
    if (s.presentContext == EGL_NO_CONTEXT) {
        return Fail("cannot create the presentation context");
    }
    return true;
}

bool CreateRenderTarget() {
    if (!eglMakeCurrent(s.display, s.surface, s.surface, s.gameContext)) {
        return Fail("cannot make the game context current");
    }
    if (!LoadFramebufferProcs()) {
        snprintf(s.error, sizeof(s.error), "GL_OES_framebuffer_object is missing");
        return false;
    }
    glGenTextures(1, &s.colorTexture);
    glBindTexture(GL_TEXTURE_2D, s.colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, DisplayEGL::kTargetWidth, DisplayEGL::kTargetHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    p_glGenRenderbuffersOES(1, &s.depthBuffer);
    p_glBindRenderbufferOES(GL_RENDERBUFFER_OES, s.depthBuffer);
    p_glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, DisplayEGL::kTargetWidth,
                               DisplayEGL::kTargetHeight);

    p_glGenFramebuffersOES(1, &s.framebuffer);
    p_glBindFramebufferOES(GL_FRAMEBUFFER_OES, s.framebuffer);
    p_glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, s.colorTexture, 0);
    p_glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                   s.depthBuffer);
    if (p_glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        snprintf(s.error, sizeof(s.error), "the portrait render target is incomplete");
        return false;
    }
    glViewport(0, 0, DisplayEGL::kTargetWidth, DisplayEGL::kTargetHeight);
    return true;
}

bool OpenSurfaceless() {
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return Fail("eglGetPlatformDisplayEXT is missing");
    }
    s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, nullptr, nullptr)) {
        return Fail("cannot open EGL's surfaceless platform");
    }
    if (!ChooseConfig(EGL_PBUFFER_BIT)) {
        return false;
    }
    const EGLint pbufferAttributes[] = {EGL_WIDTH, DisplayEGL::kWindowWidth, EGL_HEIGHT, DisplayEGL::kWindowHeight,
                                        EGL_NONE};
    s.surface = eglCreatePbufferSurface(s.display, s.config, pbufferAttributes);
    if (s.surface == EGL_NO_SURFACE) {
        return Fail("cannot create the pbuffer");
    }
    s.headless = true;
    return true;
}

bool OpenOnSdlWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0) {
        return Fail("SDL gives no window information");
    }
    s.display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(info.info.x11.display));
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, nullptr, nullptr)) {
        return Fail("cannot open EGL on the X11 display");
    }
    if (!ChooseConfig(EGL_WINDOW_BIT)) {
        return false;
    }
    s.surface = eglCreateWindowSurface(s.display, s.config,
                                       static_cast<EGLNativeWindowType>(info.info.x11.window), nullptr);
    if (s.surface == EGL_NO_SURFACE) {
        return Fail("cannot create the window surface");
    }
    s.headless = false;
    return true;
}

bool Finish(bool ok) {
    if (!ok) {
        DisplayEGL::Close();
        return false;
    }
    if (!CreateContexts() || !CreateRenderTarget()) {
        DisplayEGL::Close();
        return false;
    }
    s.open = true;
    s.swapCount = 0;
    return true;
}

// Upright: the portrait frame scaled to the window's height, centred between black bars.
const int kUprightWidth = DisplayEGL::kTargetWidth * DisplayEGL::kWindowHeight / DisplayEGL::kTargetHeight;  // 213
const int kUprightLeft = (DisplayEGL::kWindowWidth - kUprightWidth) / 2;                                 // 133

void DrawTargetTurned() {
    // Window corner -> portrait texel: window (wx, wy) shows portrait (320 - wy, wx).
    static const GLfloat kPositions[] = {-1, 1, 1, 1, -1, -1, 1, -1};   // TL, TR, BL, BR
    static const GLfloat kTexCoords[] = {1, 1, 1, 0, 0, 1, 0, 0};
    static const GLfloat kUprightTexCoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
    glViewport(0, 0, DisplayEGL::kWindowWidth, DisplayEGL::kWindowHeight);
    if (s.upright) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(kUprightLeft, 0, kUprightWidth, DisplayEGL::kWindowHeight);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glColorMask(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, s.colorTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, kPositions);
    glTexCoordPointer(2, GL_FLOAT, 0, s.upright ? kUprightTexCoords : kTexCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
}

bool DisplayEGL::Open() {
    if (s.open) {
        return true;
    }
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof(driver));
    if (strcmp(driver, "x11") == 0) {
        return Finish(OpenOnSdlWindow());
    }
    return Finish(OpenSurfaceless());
}

bool DisplayEGL::OpenHeadless() {
    if (s.open) {
        return true;
    }
    return Finish(OpenSurfaceless());
}

void DisplayEGL::Close() {
    if (s.display != EGL_NO_DISPLAY) {
        if (s.gameContext != EGL_NO_CONTEXT && s.framebuffer != 0 &&
            eglMakeCurrent(s.display, s.surface, s.surface, s.gameContext)) {
            p_glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
            p_glDeleteFramebuffersOES(1, &s.framebuffer);
            p_glDeleteRenderbuffersOES(1, &s.depthBuffer);
            glDeleteTextures(1, &s.colorTexture);
        }
        eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (s.presentContext != EGL_NO_CONTEXT) eglDestroyContext(s.display, s.presentContext);
        if (s.gameContext != EGL_NO_CONTEXT) eglDestroyContext(s.display, s.gameContext);
        if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
        eglTerminate(s.display);
    }
    char error[sizeof(s.error)];
    memcpy(error, s.error, sizeof(error));
    s = DisplayState();
    memcpy(s.error, error, sizeof(error));
}

bool DisplayEGL::IsOpen() { return s.open; }
bool DisplayEGL::IsHeadless() { return s.headless; }
char const* DisplayEGL::LastError() { return s.error; }
int DisplayEGL::SwapCount() { return s.swapCount; }
unsigned int DisplayEGL::TargetFramebuffer() { return s.framebuffer; }

void DisplayEGL::Swap() {
    if (!s.open) {
        return;
    }
    eglMakeCurrent(s.display, s.surface, s.surface, s.presentContext);
    DrawTargetTurned();
    eglSwapBuffers(s.display, s.surface);
    eglMakeCurrent(s.display, s.surface, s.surface, s.gameContext);
    ++s.swapCount;
}

void DisplayEGL::WindowToDevice(int wx, int wy, int* dx, int* dy) {
    if (s.upright) {
        int const x = (wx - kUprightLeft) * kTargetHeight / kWindowHeight;
        int const y = wy * kTargetHeight / kWindowHeight;
        *dx = x < 0 ? 0 : (x >= kTargetWidth ? kTargetWidth - 1 : x);
        *dy = y < 0 ? 0 : (y >= kTargetHeight ? kTargetHeight - 1 : y);
        return;
    }
    *dx = kWindowHeight - wy;
    *dy = wx;
}

void DisplayEGL::SetUpright(bool upright) { s.upright = upright; }
bool DisplayEGL::IsUpright() { return s.upright; }

bool DisplayEGL::ReadTargetPixel(int x, int y, uint8_t rgba[4]) {
    if (!s.open || x < 0 || y < 0 || x >= kTargetWidth || y >= kTargetHeight) {
        return false;
    }
    glReadPixels(x, kTargetHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glGetError() == GL_NO_ERROR;
}

bool DisplayEGL::ReadPresentedPixel(int x, int y, uint8_t rgba[4]) {
    if (!s.open || !s.headless || x < 0 || y < 0 || x >= kWindowWidth || y >= kWindowHeight) {
        return false;
    }
    eglMakeCurrent(s.display, s.surface, s.surface, s.presentContext);
    glReadPixels(x, kWindowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    bool ok = glGetError() == GL_NO_ERROR;
    eglMakeCurrent(s.display, s.surface, s.surface, s.gameContext);
    return ok;
}
