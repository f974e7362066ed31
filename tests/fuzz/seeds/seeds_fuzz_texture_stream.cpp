/*
 * Wraps pixels of several formats into texture streams, plain ones directly and PVR ones as a
 * whole PVR file inside the stream. Sizes and pixel data must agree: the 4 x 4 picture at 16 bits
 * a pixel carries 32 bytes.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/GfxWriters.h"

FUZZ_SEEDS(fuzz_texture_stream) {
    using namespace datakit;
    WriteSeed(dir, "rgba8888", TextureStream(4, 4, TEXFMT_RGBA8888, SolidPixels(4, 4, TEXFMT_RGBA8888, 1, 2, 3, 4)));
    WriteSeed(dir, "rgb565", TextureStream(3, 5, TEXFMT_RGB565, SolidPixels(3, 5, TEXFMT_RGB565, 9, 9, 9, 255)));
    WriteSeed(dir, "pvrtc4",
              TextureStream(16, 16, TEXFMT_PVR, PvrFile(16, 16, 25, 4, 0, 4, true, PvrtcSolidLevels(16, 16, 4, 5, 3, 9, 27))));
    WriteSeed(dir, "pvrtc2",
              TextureStream(32, 8, TEXFMT_PVR, PvrFile(32, 8, 24, 2, 0xFF, 0, false, PvrtcSolidLevels(32, 8, 2, 1, 1, 2, 3))));
    WriteSeed(dir, "pvr4444", TextureStream(4, 4, TEXFMT_PVR, PvrFile(4, 4, 16, 16, 0xF, 0, false, Bytes(32, 0x5A))));
}
