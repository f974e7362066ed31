/*
 * Paints the blob shadow and the lens-flare atlas from one radial falloff, and returns each as a
 * texture id with its encoded stream. Both use 16-bit texels with alpha in the lowest four bits.
 */
#include "tools/datakit/content/EffectTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/TextureFormat.h"
#include "game/scene/LensFlare.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace datakit {
namespace sample {

namespace {
// 0..1 from the centre (1) to the rim (0) of a disc of the given radius.
float Falloff(float dx, float dy, float radius) {
    return std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / radius);
}
}

std::pair<int, Bytes> ShadowTexture() {
    const int size = 64;
    ByteWriter w;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The centre 31.5 lies midway between texels 0 and 63. The factor 1.5 saturates
            // wherever the falloff is at least 2/3, so the inner third of the radius is fully
            // opaque.
            float a = std::min(1.0f, 1.5f * Falloff(x - 31.5f, y - 31.5f, 32.0f));
            w.U16(static_cast<uint16_t>(static_cast<int>(a * 15.0f)));  // black, alpha in the low nibble
        }
    }
    return {kShadowTexture, TextureStream(size, size, TEXFMT_RGBA4444, w.bytes())};
}

std::pair<int, Bytes> FlareAtlasTexture() {
    const int size = 1024;
    std::vector<uint16_t> pixels(static_cast<size_t>(size) * size, 0);
    for (int type = 0; type < LensFlare::kTypes; ++type) {
        for (int e = 0; e < LensFlare::kElements; ++e) {
            float const* p = LensFlare::LENS_FLARE_PARAMS[type][e];
            int u0 = static_cast<int>(p[3]), u1 = static_cast<int>(p[4]);
            int v0 = static_cast<int>(p[5]), v1 = static_cast<int>(p[6]);
            float cx = (u0 + u1) * 0.5f, cy = (v0 + v1) * 0.5f;
            // The shorter side sets the radius, so the glow stays inside its rectangle.
            float radius = std::min(u1 - u0, v1 - v0) * 0.5f;
            for (int y = v0; y < v1 && y < size; ++y) {
                for (int x = u0; x < u1 && x < size; ++x) {
                    int a = static_cast<int>(Falloff(x - cx, y - cy, radius) * 15.0f);
                    // A falloff of 0.5 gives 7.5, cut to 7, so the texel is 0xFFF7. Where
                    // rectangles overlap, the later one replaces the earlier, even with clear
                    // texels.
                    pixels[static_cast<size_t>(y) * size + x] = static_cast<uint16_t>(0xFFF0 | a);
                }
            }
        }
    }
    ByteWriter w;
    for (uint16_t v : pixels) w.U16(v);
    return {kFlareAtlasTexture, TextureStream(size, size, TEXFMT_RGBA4444, w.bytes())};
}

}  // namespace sample
}  // namespace datakit
