#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/scene/PatchFormat.h"
#include "tools/datakit/DataKit.h"

// Writer of terrain patch records (game/scene/PatchFormat.h). A PatchImage holds every
// field as the record stores it; the count fields may be set to lie, for malformed fixtures.
namespace datakit {

struct PatchTriangle {
    std::array<int16_t, 3> index{};
    std::array<float, 6> uv{};        // u, v of each vertex in index order
    std::array<int32_t, 3> colour{};  // 0xBBGGRR
};

struct PatchGroup {
    int16_t textureId = 2;
    std::vector<PatchTriangle> triangles;
    std::optional<int16_t> triangleCountField;
};

struct PatchImage {
    std::vector<std::array<int32_t, 3>> vertices;
    std::vector<std::array<int16_t, 3>> faces;
    std::vector<uint8_t> faceFlags;            // one per face; missing ones are written as 0x80
    std::vector<std::array<float, 3>> normals; // one per face; missing ones are written as (0, 0, 1)
    std::vector<std::array<float, 3>> drawn;
    std::vector<PatchGroup> groups;
    std::optional<int16_t> vertexCountField, faceCountField, drawnCountField, groupCountField;
};

Bytes PatchBytes(PatchImage const& image);

// A flat ground square from (x0, y0) to (x1, y1) at height z: two ground faces and one group
// of the given texture whose two triangles lie on them, coloured colour.
PatchImage FlatSquarePatch(int x0, int y0, int x1, int y1, int z, int16_t textureId, int32_t colour);

}  // namespace datakit
