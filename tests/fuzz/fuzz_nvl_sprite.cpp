// The overlay's ".bsprite" reader on arbitrary bytes: either an empty sprite or one whose
// every query, frame, frame-module and animation frame can be asked for and painted (on the
// recording context) without reading outside its tables.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "social/gfx/NuveloASprite.h"
#include "tests/support/NuveloRecordingGraphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    std::vector<char> bytes(data, data + size);
    CNuveloASprite sprite(bytes.data(), 0, static_cast<int>(bytes.size()));
    NuveloRecordingGraphics g;
    g.SetClip(0, 0, 480, 320);
    int rect[4];
    for (int m = -1; m <= sprite.GetModuleCount() && m < 300; ++m) {
        sprite.GetModuleRect(rect, m, 0, 0);
        sprite.PaintModule(&g, m, 10, 10, m & 7);
    }
    for (int f = -1; f <= sprite.GetFrameCount() && f < 300; ++f) {
        sprite.GetFrameRect(rect, f, 0, 0, f & 3, 1, 1);
        (void)(sprite.GetFrameWidth(f) + sprite.GetFrameHeight(f) + sprite.GetFrameCollisionLeft(f));
        for (int k = -1; k <= sprite.GetFModules(f); ++k) {
            sprite.GetFModuleRect(rect, f, k, 0, 0, 0, 0, 0);
            (void)(sprite.GetFrameModuleX(f, k) + sprite.GetFrameModuleWidth(f, k) + sprite.GetFrameModuleHeight(f, k));
        }
        sprite.PaintFrame(&g, f, 100, 100, f & 7, 0, 0);
        g.calls.clear();
    }
    for (int a = -1; a <= sprite.GetAnimationCount() && a < 100; ++a) {
        for (int k = -1; k <= sprite.GetAFrames(a); ++k) {
            sprite.GetAFrameRect(rect, a, k, 0, 0, 0x21, 0, 0);
            sprite.PaintAFrame(&g, a, k, 50, 50, k & 3, 0, 0);
        }
        sprite.SetCurrentAnimation(a & 7, a, (a & 1) != 0);
        for (int i = 0; i < 8; ++i) sprite.PaintAndUpdateCurrentAnimation(&g, a & 7, 0, 0, 0, 0, 0);
        (void)sprite.IsAnimationDone(a & 7);
        g.calls.clear();
    }
    return 0;
}
