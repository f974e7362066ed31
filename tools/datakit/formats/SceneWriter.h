#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/scene/SceneFormat.h"
#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/PatchWriter.h"

// Writer of a level's scene file (game/scene/SceneFormat.h): terrain patches and placed
// scene objects. The count fields may be set to lie, for malformed fixtures.
namespace datakit {

struct SceneObjectRecord {
    int16_t modelId = 0;                    // > 0 resource id in "obj"; <= 0 negated model index
    int16_t flags = sceneformat::kNoFlags;  // ScenePackedFlags or -1
    std::array<float, 3> position{};
    std::array<float, 4> quaternion{0, 0, 0, 1};  // x, y, z, w as stored (the reader negates x, y, z)
    std::array<float, 3> scale{1, 1, 1};
};

struct SceneImage {
    std::vector<PatchImage> patches;
    std::vector<SceneObjectRecord> objects;
    std::optional<uint8_t> patchCountField;
    std::optional<int16_t> objectCountField;
};

Bytes SceneBytes(SceneImage const& image);

// A packed flags word: layer 0-15 (15 none), play flags 0-15, fog off, alpha nibble 0-15
// (alpha (nibble << 4) / 255; 0 is read as 178/255).
int16_t ScenePackedFlags(int layer, int playFlags, bool fogOff, int alphaNibble);

// Quaternion (x, y, z, w) as stored for a turn of degrees about the vertical axis.
std::array<float, 4> SceneYawQuaternion(float degrees);

}  // namespace datakit
