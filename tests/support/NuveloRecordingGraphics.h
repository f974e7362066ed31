#pragma once
// A drawing context for tests of the overlay's drawing code: every pixel-making call is
// recorded as a line of text ("region sx sy w h transform x y", "fill x y w h",
// "line x1 y1 x2 y2", "circle cx cy r" with the clip in force).
#include <cstdio>
#include <string>
#include <vector>

#include "social/gfx/NuveloGraphics.h"

class NuveloRecordingGraphics : public nuvelo::CNuveloGraphics {
public:
    std::vector<std::string> calls;
    bool recording = true;   // off: the calls are made and dropped (a fuzz target's quick run)

    unsigned ToNativeColor(unsigned) override { return 0; }
    unsigned ToRGB24Color(unsigned) override { return 0; }
    void SetPixel(int, int, unsigned) override {}
    void DrawRegion_NoClip_NoTranslat(nuvelo::CNuveloImage*, int sx, int sy, int w, int h, int transform, int x,
                                      int y, unsigned) override {
        Add("region %d %d %d %d %d %d %d", sx, sy, w, h, transform, x, y);
    }
    void FillRect(int x, int y, int w, int h) override { Add("fill %d %d %d %d", x, y, w, h); }
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) override {
        Add("line %d %d %d %d", x1, y1, x2, y2);
    }
    void DrawCircle(int cx, int cy, int r) override {
        Add("circle %d %d %d clip %d %d %d %d", cx, cy, r, GetClipX(), GetClipY(), GetClipWidth(), GetClipHeight());
    }
    void FillCircle(int, int, int) override {}
    void FillHLineT(int, int, int, int, nuvelo::CNuveloImage*, void*, int x, int count, unsigned) override {
        Add("span %d %d", x, count);
    }

private:
    template <typename... Args>
    void Add(const char* format, Args... args) {
        if (!recording) return;
        char line[128];
        snprintf(line, sizeof(line), format, args...);
        calls.push_back(line);
    }
};
