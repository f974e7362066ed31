// A sprite resource on arbitrary bytes, then painting and measuring everything its tables
// name, and a font over it: nothing may be read or written outside the tables or the atlas.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Font.h"
#include "engine/GLDispatch.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "platform/BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (GLDispatchInstallNull(), OGL2DAlloc(), true);
    (void)once;
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> copy(data, data + size);
    BufferStream s(1, (int)size, copy.data());
    Sprite sprite(1);
    sprite.Load(s);
    OGL2DReset();
    int frames = sprite.GetNumberOfFrames();
    for (int f = -1; f <= frames && f < 64; ++f) {
        sprite.PaintFrame(f, 10, 10, f & 0xF0, 1, 1);
        GLTrect r;
        sprite.GetFrameRect(r, f, 0, 0, 16, 0, 0);
    }
    for (int a = 0; a < 8; ++a) {
        for (int k = 0; k < sprite.GetNumberOfAnimationFrames(a) && k < 16; ++k) sprite.PaintAFrame(a, k, 5, 5, 48, 0, 0);
    }
    char map[256];
    for (int i = 0; i < 256; ++i) map[i] = (char)(i & 0x7F);
    Font font;
    font.Init(sprite, map, 256, 1, 4, 2, 10);
    unsigned short text[] = {'A', ' ', 'b', 3, 'c', '\n', 0x2122, 'x', 0};
    font.DrawStringWrapped(text, 30, 0, 0, 34, false, 0, -1);
    font.DrawStringLimitWidth(text, 20, 0, 0, 9);
    OGL2DReset();
    return 0;
}
