// PNG bytes through the overlay's texture maker without a GL context: either no texture and
// the sizes untouched, or a texture with a picture inside the GL size limit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/GLDispatch.h"
#include "social/gfx/NuveloImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    static bool once = (GLDispatchInstallNull(), true);
    (void)once;
    std::vector<char> bytes(data, data + size);
    int width = -1, height = -1;
    uint32_t name = nuvelo::GenTextureFromPNGBuf(bytes.data(), static_cast<int>(bytes.size()), width, height);
    if (name == 0 && (width != -1 || height != -1)) __builtin_trap();
    if (name != 0 && (width < 1 || height < 1 || width > 2048 || height > 2048)) __builtin_trap();
    return 0;
}
