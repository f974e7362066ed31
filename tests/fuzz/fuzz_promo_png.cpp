// The catalogue's PNG decoder on arbitrary bytes through a memory stream: a PNG, then the
// same bytes as a run of picture records.
#include <cstdint>
#include <cstdio>

#include "promo/gfx/UIImage.h"
#include "tests/fuzz/PromoFuzzFolder.h"

namespace {
char s_folder[] = "/tmp/fuzz_promo_png_XXXXXX";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 20) return 0;
    PromoFuzzController(s_folder, 0);
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    if (UIImage* image = getPNG(file)) {
        size_t const rows = static_cast<size_t>(image->textureHeight) * static_cast<size_t>(image->rowStride);
        if (image->width > image->textureWidth || image->height > image->textureHeight || rows == 0) __builtin_trap();
        volatile unsigned char last = image->pixels[rows - 1];
        (void)last;
        image->release();
    }
    rewind(file);
    for (int k = 0; k < 8 && !feof(file); ++k) {
        if (k % 3 == 2) {
            skipTexture(file);
        } else if (UIImage* image = loadImage(file)) {
            image->release();
        }
    }
    fclose(file);
    return 0;
}
