/*
 * Writes TGA pictures drawn by Gradient at two depths and down to one pixel, then two built from
 * raw fields and filler bytes.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/TgaWriter.h"

namespace {
// Up to 16 pixels a side nothing wraps: x = 15 gives red 240 and alpha 240.
void Gradient(int x, int y, uint8_t rgba[4]) {
    rgba[0] = static_cast<uint8_t>(x * 16);
    rgba[1] = static_cast<uint8_t>(y * 16);
    rgba[2] = 200;
    rgba[3] = static_cast<uint8_t>(255 - x);
}
}

FUZZ_SEEDS(fuzz_tga) {
    WriteSeed(dir, "rgb_24", datakit::TgaPicture(16, 8, 24, Gradient));
    WriteSeed(dir, "rgba_32", datakit::TgaPicture(8, 16, 32, Gradient));
    WriteSeed(dir, "one_pixel", datakit::TgaPicture(1, 1, 32, Gradient));
    datakit::TgaFields rle;
    rle.imageType = 10;
    rle.width = rle.height = 2;
    WriteSeed(dir, "run_length", datakit::Tga(rle, datakit::Bytes(16, 7)));
    datakit::TgaFields wide;
    wide.width = 4096;
    wide.height = 2;
    // 4096 x 2 is 8192 pixels, while only 64 bytes follow.
    WriteSeed(dir, "short_pixels", datakit::Tga(wide, datakit::Bytes(64, 9)));
}
