#pragma once
// Pixels of the frame the real loop last presented (headless window surface, origin top
// left), and the whole frame as a binary PPM for a look when CORVANE_HUD_SHOTS names a folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/DisplayEGL.h"
#include "tests/support/GLFixture.h"

struct Px {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
    // The largest difference of one channel.
    int DiffFrom(Px const& o) const {
        int d = std::abs(r - o.r);
        if (std::abs(g - o.g) > d) d = std::abs(g - o.g);
        if (std::abs(b - o.b) > d) d = std::abs(b - o.b);
        return d;
    }
};

inline Px Read(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    if (!ExpectRealGL()) return {};
    DisplayEGL::ReadPresentedPixel(x, y, p);
    return {p[0], p[1], p[2]};
}

inline void Shot(char const* name) {
    char const* dir = getenv("CORVANE_HUD_SHOTS");
    if (dir == nullptr || NullGLInUse()) return;  // nothing is drawn to shoot
    std::string path = std::string(dir) + "/" + name + ".ppm";
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    fprintf(f, "P6\n480 320\n255\n");
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            Px p = Read(x, y);
            unsigned char rgb[3] = {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                                    static_cast<unsigned char>(p.b)};
            fwrite(rgb, 1, 3, f);
        }
    }
    fclose(f);
}
