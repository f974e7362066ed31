#include "tools/datakit/BootWriters.h"

#include <vector>

#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/GfxWriters.h"

namespace datakit {

Bytes PictureSprite(int width, int height, uint32_t colour, uint32_t accent) {
    SpriteDef d;
    d.modules = {{0, 0, width, height}};
    d.fmodules = {{0, 0, 0, 0}};
    d.frames = {{1, 0}};
    d.pixelFormat = 3;  // 565: opaque pictures
    d.tcWidth = width;
    d.tcHeight = height;
    d.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    int border = width / 60 > 0 ? width / 60 : 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool frame = x < border || y < border || x >= width - border || y >= height - border;
            bool band = y >= height * 2 / 5 && y < height / 2 && x >= width / 8 && x < width * 7 / 8;
            if (frame || band) d.argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = accent;
        }
    }
    return SpriteResource(d);
}

Bytes BootSpritesArchive(int width, int height) {
    std::vector<Bytes> entries(15);
    Bytes small = PictureSprite(16, 16, 0xFFC0C0C0u, 0xFF404040u);
    for (int entry : {0, 4, 5, 10}) entries[static_cast<size_t>(entry)] = small;
    entries[11] = PictureSprite(width, height, kSplash1Colour, 0xFFF0D0A0u);
    entries[12] = PictureSprite(width, height, kSplash2Colour, 0xFFF0D0A0u);
    entries[13] = PictureSprite(width, height, kTitleJpColour, 0xFFF0F0F0u);
    entries[14] = PictureSprite(width, height, kTitleColour, 0xFFF0F0F0u);
    return Archive(entries);
}

}
