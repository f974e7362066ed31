#include "platform/display/DisplayEGL.h"

#include <cstdio>
#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>
#include <emmintrin.h>
#include <xmmintrin.h>

namespace {
struct DisplayState {
    bool open = false;
    bool headless = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext gameContext = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint colorTexture = 0;
    GLuint depthBuffer = 0;
    int swapCount = 0;
    bool upright = false;
    SDL_Surface* window = nullptr;  // SDL's window surface the frames are shown on, if any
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

bool CreateContext() {
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    eglBindAPI(EGL_OPENGL_ES_API);
    s.gameContext = eglCreateContext(s.display, s.config, EGL_NO_CONTEXT, contextAttributes);
    if (s.gameContext == EGL_NO_CONTEXT) {
        return Fail("cannot create the OpenGL ES 1.1 context");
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

bool Finish(bool ok) {
    if (!ok) {
        DisplayEGL::Close();
        return false;
    }
    if (!CreateContext() || !CreateRenderTarget()) {
        DisplayEGL::Close();
        return false;
    }
    s.open = true;
    s.swapCount = 0;
    return true;
}

// The frame as read back from the target (bottom row first, R G B A bytes a pixel) and the
// window's picture made from it (top row first, 0xAARRGGBB).
uint32_t s_target[DisplayEGL::kTargetWidth * DisplayEGL::kTargetHeight];
uint32_t s_presented[DisplayEGL::kWindowWidth * DisplayEGL::kWindowHeight];

// Upright: the portrait frame scaled to the window's height, centred between black bars.
const int kUprightWidth = DisplayEGL::kTargetWidth * DisplayEGL::kWindowHeight / DisplayEGL::kTargetHeight;  // 213
const int kUprightLeft = (DisplayEGL::kWindowWidth - kUprightWidth) / 2;                                 // 133
const uint32_t kOpaqueBlack = 0xFF000000u;

// R G B A bytes (read as a little-endian word) to an opaque 0xAARRGGBB. The window has no
// alpha: what the target holds there is not shown.
inline uint32_t Argb(uint32_t rgba) {
    return kOpaqueBlack | ((rgba & 0xFFu) << 16) | (rgba & 0xFF00u) | ((rgba >> 16) & 0xFFu);
}

// Window pixel (wx, wy) shows portrait pixel (319 - wy, wx) (origins top left): the read-back
// row of portrait y is 479 - y. Four by four: four read-back rows' runs of four pixels,
// turned in registers, are four window rows' runs of four. Row by row of the window, so
// that the read-back columns a run of window rows takes stay in the cache for the next.
void ShowTurned() {
    int const W = DisplayEGL::kWindowWidth, H = DisplayEGL::kWindowHeight, TW = DisplayEGL::kTargetWidth;
    int const TH = DisplayEGL::kTargetHeight;
    __m128i const low = _mm_set1_epi32(0xFF), middle = _mm_set1_epi32(0xFF00);
    __m128i const opaque = _mm_set1_epi32(static_cast<int>(kOpaqueBlack));
    // R G B A bytes to 0xAARRGGBB, four pixels (Argb).
    auto argb = [&](__m128 v) {
        __m128i const p = _mm_castps_si128(v);
        __m128i const r = _mm_slli_epi32(_mm_and_si128(p, low), 16);
        __m128i const b = _mm_and_si128(_mm_srli_epi32(p, 16), low);
        return _mm_or_si128(_mm_or_si128(r, b), _mm_or_si128(_mm_and_si128(p, middle), opaque));
    };
    for (int wy = 0; wy < H; wy += 4) {
        // Lane j of a read-back run is window row wy + 3 - j.
        int const column = TW - 4 - wy;
        for (int wx = 0; wx < W; wx += 4) {
            float const* in = reinterpret_cast<float const*>(s_target + (TH - 1 - wx) * TW + column);
            __m128 r0 = _mm_loadu_ps(in), r1 = _mm_loadu_ps(in - TW), r2 = _mm_loadu_ps(in - 2 * TW);
            __m128 r3 = _mm_loadu_ps(in - 3 * TW);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            uint32_t* out = s_presented + wy * W + wx;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), argb(r3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + W), argb(r2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * W), argb(r1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * W), argb(r0));
        }
    }
}

// The portrait target unturned, scaled to the window's height (two window pixels for three
// target pixels each way), black bars beside it. Each window pixel is the mean of the target
// area it covers: one and a half pixels each way, weighted 2:1 or 1:2 along each axis. A
// nearest-texel pick would leave out every third row and column, and with them the one-pixel
// strokes of small text.
struct UprightSpan {
    int first;   // the first target pixel the window pixel covers
    int weight;  // its weight in thirds; the next pixel's is 3 - weight
};

UprightSpan UprightSpanOf(int i) { return i % 2 == 0 ? UprightSpan{3 * i / 2, 2} : UprightSpan{3 * (i / 2) + 1, 1}; }

// Weighted sum of two R G B A words, each channel times its weight (at most 3 x 255: ten bits),
// kept apart: channels 0 and 2 in the low word's 16-bit lanes, 1 and 3 in the high word's.
inline uint64_t Spread(uint32_t rgba) {
    uint64_t const v = rgba;
    return (v & 0xFFu) | ((v & 0xFF00u) << 24) | ((v & 0xFF0000u)) | ((v & 0xFF000000u) << 24);
}

void ShowUpright() {
    int const W = DisplayEGL::kWindowWidth, H = DisplayEGL::kWindowHeight;
    int const TW = DisplayEGL::kTargetWidth, TH = DisplayEGL::kTargetHeight;
    for (int wy = 0; wy < H; ++wy) {
        UprightSpan const rows = UprightSpanOf(wy);
        // Read-back rows count from the bottom.
        uint32_t const* top = s_target + (TH - 1 - rows.first) * TW;
        uint32_t const* below = top - TW;
        uint32_t* out = s_presented + wy * W;
        for (int wx = 0; wx < kUprightLeft; ++wx) out[wx] = kOpaqueBlack;
        for (int i = 0; i < kUprightWidth; ++i) {
            UprightSpan const columns = UprightSpanOf(i);
            int const c = columns.first;
            uint64_t const left = Spread(top[c]) * rows.weight + Spread(below[c]) * (3 - rows.weight);
            uint64_t const right = Spread(top[c + 1]) * rows.weight + Spread(below[c + 1]) * (3 - rows.weight);
            uint64_t const sum = left * columns.weight + right * (3 - columns.weight);  // each lane at most 9 x 255
            uint32_t rgba = 0;
            for (int channel = 0; channel < 4; ++channel) {
                int const shift = (channel % 2) * 32 + (channel / 2) * 16;
                uint32_t const mean = (static_cast<uint32_t>(sum >> shift & 0xFFFFu) + 4) / 9;
                rgba |= mean << (8 * channel);
            }
            out[kUprightLeft + i] = Argb(rgba);
        }
        for (int wx = kUprightLeft + kUprightWidth; wx < W; ++wx) out[wx] = kOpaqueBlack;
    }
}

// The picture to SDL's window surface, then to the screen.
void ShowOnWindow(SDL_Surface* screen) {
    if (screen->w < DisplayEGL::kWindowWidth || screen->h < DisplayEGL::kWindowHeight) return;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return;
    SDL_PixelFormat const* f = screen->format;
    int const W = DisplayEGL::kWindowWidth, H = DisplayEGL::kWindowHeight;
    bool const sameLayout = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u && f->Bmask == 0xFFu;
    for (int y = 0; y < H; ++y) {
        uint8_t* row = static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(y) * screen->pitch;
        uint32_t const* in = s_presented + y * W;
        if (sameLayout) {
            memcpy(row, in, static_cast<size_t>(W) * 4);
            continue;
        }
        for (int x = 0; x < W; ++x) {
            Uint32 const c = SDL_MapRGB(screen->format, static_cast<Uint8>(in[x] >> 16), static_cast<Uint8>(in[x] >> 8),
                                        static_cast<Uint8>(in[x]));
            memcpy(row + x * f->BytesPerPixel, &c, f->BytesPerPixel);  // little-endian pixel bytes
        }
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    SDL_UpdateRect(screen, 0, 0, 0, 0);
}
}

bool DisplayEGL::Open() {
    if (s.open) {
        return true;
    }
    if (!Finish(OpenSurfaceless())) {
        return false;
    }
    // On SDL's X11 driver the frames are shown on its window; on any other (the dummy of
    // tests and CI) the picture is only kept.
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof(driver));
    if (strcmp(driver, "x11") == 0 && SDL_GetVideoSurface() != nullptr) {
        s.window = SDL_GetVideoSurface();
        s.headless = false;
    }
    return true;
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
    // The target as it stands (its framebuffer bound for the read, whatever the game left bound).
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    if (static_cast<GLuint>(bound) != s.framebuffer) p_glBindFramebufferOES(GL_FRAMEBUFFER_OES, s.framebuffer);
    glReadPixels(0, 0, kTargetWidth, kTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE, s_target);
    if (static_cast<GLuint>(bound) != s.framebuffer) p_glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(bound));
    if (s.upright) {
        ShowUpright();
    } else {
        ShowTurned();
    }
    if (s.window != nullptr) ShowOnWindow(s.window);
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
    if (!s.open || x < 0 || y < 0 || x >= kWindowWidth || y >= kWindowHeight) {
        return false;
    }
    uint32_t const c = s_presented[y * kWindowWidth + x];
    rgba[0] = static_cast<uint8_t>(c >> 16);
    rgba[1] = static_cast<uint8_t>(c >> 8);
    rgba[2] = static_cast<uint8_t>(c);
    rgba[3] = static_cast<uint8_t>(c >> 24);
    return true;
}
