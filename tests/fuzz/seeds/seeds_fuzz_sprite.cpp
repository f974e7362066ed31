/*
 * Builds one sprite definition and writes it three times, changing it in between, so each seed
 * keeps what was set before it. A font sprite made from glyph bitmaps follows.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/GfxWriters.h"

FUZZ_SEEDS(fuzz_sprite) {
    using namespace datakit;
    SpriteDef d;
    d.modules = {{0, 0, 2, 2}, {4, 0, 3, 1}};
    d.fmodules = {{0, 1, 2, 0}, {1, -3, 4, 0x11}, {0, 0, 0, 0x10}};
    d.frames = {{2, 0}, {1, 2}};
    d.aframes = {{0, 5, 1, 1, 0}, {1, 5, -1, 0, 3}};
    d.anims = {{2, 0}};
    d.palettes = {{0x00FF00FFu, 0xFFFF0000u}, {0x00FF00FFu, 0xFF00FF00u}};
    // One index for each pixel: 2 x 2 gives four and 3 x 1 gives three.
    d.moduleIndices = {{0, 1, 1, 0}, {1, 1, 1}};
    WriteSeed(dir, "indexed", SpriteResource(d));
    d.paletteFormat = 0x6505;
    WriteSeed(dir, "indexed_565", SpriteResource(d));
    d.pixelFormat = 1;
    d.tcWidth = 7;
    d.tcHeight = 2;
    // The sheet is 7 x 2, hence 14 pixels.
    d.argb.assign(14, 0xFF336699u);
    WriteSeed(dir, "truecolour", SpriteResource(d));
    // At height 10, widths 4 and 6 need 40 and 60 bytes.
    std::vector<GlyphBitmap> glyphs = {{4, std::vector<uint8_t>(40, 1)}, {6, std::vector<uint8_t>(60, 0)}};
    WriteSeed(dir, "font", FontSprite(glyphs, 10, 1, 3, 2));
}
