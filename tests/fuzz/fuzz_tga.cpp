// The TGA loader on arbitrary file contents (on the null GL): a picture is refused, or
// accepted with a size and depth it can hold and a pixel buffer of exactly that size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/GLDispatch.h"
#include "game/scene/LibEffects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static std::string path = [] {
        GLDispatchInstallNull();
        char dir[] = "/tmp/corvane-fuzz-tga-XXXXXX";
        char* made = mkdtemp(dir);
        return std::string(made != nullptr ? made : "/tmp") + "/picture.tga";
    }();
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    if (size != 0 && fwrite(data, 1, size, f) != size) {
        fclose(f);
        return 0;
    }
    fclose(f);

    LibEffects::TextureImage image;
    if (!LibEffects::LoadTGA(&image, &path[0])) {
        if (image.m_pData != nullptr) __builtin_trap();
        return 0;
    }
    if (image.m_bpp != 24 && image.m_bpp != 32) __builtin_trap();
    if (image.m_width == 0 || image.m_height == 0 || image.m_width > 4096 || image.m_height > 4096) __builtin_trap();
    size_t bytes = static_cast<size_t>(image.m_width) * image.m_height * (image.m_bpp / 8);
    if (18 + bytes > size) __builtin_trap();
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += image.m_pData[i];  // every byte is inside the buffer
    delete[] image.m_pData;
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
