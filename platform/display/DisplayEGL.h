#pragma once
#include <cstdint>

// The OpenGL ES 1.1 context and the portrait presentation.
//
// The game draws into a 320 x 480 portrait render target (an OES framebuffer object that
// stays bound in the game's context). Each Swap draws that target turned into the
// 480 x 320 landscape window with a second, sharing context, so presenting never touches
// the game's GL state, then calls eglSwapBuffers. With SDL on its X11 driver the window
// surface is SDL's own window; otherwise (tests, CI) EGL's surfaceless platform and a
// 480 x 320 pbuffer stand in for it. One instance per process, game thread only.
class DisplayEGL {
public:
    static const int kTargetWidth = 320;   // portrait render target
    static const int kTargetHeight = 480;
    static const int kWindowWidth = 480;   // landscape window
    static const int kWindowHeight = 320;

    // After SDL_SetVideoMode: the X11 window when SDL runs on X11, else headless.
    static bool Open();
    // Surfaceless EGL and a pbuffer, no SDL video needed (tests).
    static bool OpenHeadless();
    static void Close();
    static bool IsOpen();
    static bool IsHeadless();
    static char const* LastError();

    static void Swap();
    static int SwapCount();

    // Landscape window point -> the device's portrait frame (the inverse of the game's
    // default orientation turn (x, y) -> (y, 320 - x)); upright, the inverse of the
    // letterbox (points beside the picture go to its nearest edge).
    static void WindowToDevice(int wx, int wy, int* dx, int* dy);

    // Upright presentation, for a portrait page that must not be read sideways on a
    // desktop (the catalogue): the target is shown unturned, scaled to the window's height
    // between black bars, and window points map back through that letterbox.
    static void SetUpright(bool upright);
    static bool IsUpright();

    // Pixel read-back, origin top left: the portrait target, and the presented window
    // surface (headless only; a window's back buffer is undefined after a swap).
    static bool ReadTargetPixel(int x, int y, uint8_t rgba[4]);
    static bool ReadPresentedPixel(int x, int y, uint8_t rgba[4]);

    static unsigned int TargetFramebuffer();
};
