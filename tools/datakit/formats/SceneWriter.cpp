/*
 * Serialises a scene as a count and its terrain patches, then a count and its placed objects. Each
 * count comes from its vector unless an override is set, and an override changes only the number
 * written, not how many items follow.
 */
#include "tools/datakit/formats/SceneWriter.h"

#include <cmath>
#include <cstring>

namespace datakit {
namespace {
void Put16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutF(Bytes& b, float f) {
    // The float's bit pattern goes out low byte first: 1.0f is 0x3F800000, stored as 00 00 80 3F.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
}  // namespace

Bytes SceneBytes(SceneImage const& image) {
    Bytes b;
    b.push_back(image.patchCountField.value_or(static_cast<uint8_t>(image.patches.size())));
    for (int i = 0; i < 7; ++i) Put16(b, 0);
    for (PatchImage const& patch : image.patches) {
        Bytes p = PatchBytes(patch);
        b.insert(b.end(), p.begin(), p.end());
    }
    Put16(b, image.objectCountField.value_or(static_cast<int16_t>(image.objects.size())));
    for (SceneObjectRecord const& o : image.objects) {
        Put16(b, o.modelId);
        Put16(b, o.flags);
        for (float c : o.position) PutF(b, c);
        for (float c : o.quaternion) PutF(b, c);
        for (float c : o.scale) PutF(b, c);
    }
    return b;
}

int16_t ScenePackedFlags(int layer, int playFlags, bool fogOff, int alphaNibble) {
    // Each part is masked, so excess bits are dropped, not spilled into a neighbour. The alpha
    // nibble takes bits 12 to 15, so 8 alone gives 0x8000, which is -32768 as int16_t.
    int v = (layer & sceneformat::kLayerMask) | ((playFlags << sceneformat::kPlayFlagsShift) & sceneformat::kPlayFlagsMask) |
            (fogOff ? sceneformat::kFogOffBit : 0) | ((alphaNibble & 0xF) << 12);
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

std::array<float, 4> SceneYawQuaternion(float degrees) {
    // Dividing by 360 gives half the angle in radians. A turn of 90 stores z = -0.7071 and w =
    // 0.7071.
    float half = degrees * 3.14159265f / 360.0f;
    // The reader negates x, y and z; store the negation so the object turns by +degrees.
    return {0.0f, 0.0f, -std::sin(half), std::cos(half)};
}

}  // namespace datakit
