#pragma once
#include <cstdint>

// The OpenGL ES 1.1 context and the portrait presentation.
//
// The game draws into a 320 x 480 portrait render target (an OES framebuffer object that
// stays bound in the game's context; EGL's surfaceless platform and a pbuffer stand under
// it). Each Swap reads the target back and turns it into the 480 x 320 landscape picture
// on the processor (a copy, texel for pixel, as a nearest-texel draw of the target turned a
// quarter would make it), which with SDL on its X11 driver goes to SDL's window surface and
// the screen; elsewhere (tests, CI) it is only kept, for ReadPresentedPixel. Drawing that
// turn with the software rasteriser cost more than the whole copy, a second context and its
// switches, and eglSwapBuffers sent the window's pixels over the X connection besides.
// One instance per process, game thread only.
class DisplayEGL {
public:
    static const int kTargetWidth = 320;   // portrait render target
    static const int kTargetHeight = 480;
    static const int kWindowWidth = 480;   // landscape window
    static const int kWindowHeight = 320;

    // After SDL_SetVideoMode: frames shown on SDL's window when SDL runs on X11, else headless.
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

    // Pixel read-back, origin top left: the portrait target, and the picture the last Swap
    // presented (opaque: the window has no alpha).
    static bool ReadTargetPixel(int x, int y, uint8_t rgba[4]);
    static bool ReadPresentedPixel(int x, int y, uint8_t rgba[4]);

    static unsigned int TargetFramebuffer();
};
