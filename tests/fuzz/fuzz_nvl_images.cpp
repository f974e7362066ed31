// Image records on arbitrary bytes, without a GL context: the overlay's ".gtx" texture
// record (both row orders), its memory picture and its indexed picture with the same bytes
// as the mask, and the platform's software image record. Whatever the bytes, an image is
// either empty or holds every pixel its size announces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/GLDispatch.h"
#include "platform/BufferStream.h"
#include "platform/MutableImage.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloStream.h"

namespace {

void TouchLast(unsigned char const* pixels, int pitch, int height) {
    if (pixels == nullptr) return;
    if (pitch < 1 || height < 1) __builtin_trap();
    volatile unsigned char last = pixels[static_cast<long>(pitch) * height - 1];
    (void)last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    static bool once = (GLDispatchInstallNull(), true);
    (void)once;
    std::vector<uint8_t> bytes(data, data + size);
    int length = static_cast<int>(bytes.size());
    for (bool reverse : {false, true}) {
        nuvelo::CNuveloMemoryStream s(bytes.data(), length);
        nuvelo::CGLImage image(s, reverse);
    }
    {
        nuvelo::CNuveloMemoryStream s(bytes.data(), length);
        nuvelo::CNuveloRgbImage rgb(s);
        TouchLast(rgb.GetPixelData(), rgb.GetPitch(), rgb.GetHeight());
    }
    {
        nuvelo::CNuveloMemoryStream s(bytes.data(), length);
        nuvelo::CNuveloIndexedImage indexed(s);
        TouchLast(indexed.GetPixelData(), indexed.GetPitch(), indexed.GetHeight());
        nuvelo::CNuveloMemoryStream mask(bytes.data(), length);
        indexed.LoadMaskBitmap(mask);
    }
    {
        BufferStream s(1, length, bytes.data());
        RgbImage image(s);
        TouchLast(image.GetPixelData(), image.GetPitch(), image.GetHeight());
    }
    return 0;
}
