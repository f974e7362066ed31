#pragma once
// The covers a built level holds (its geometry records of a high or low cover's kind): where
// each stands, which way it faces and half its face's width; and whether a point stands before
// that face, where the game offers the cover to a soldier there.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/entities/EntityTemplates.h"
#include "tools/datakit/SampleLevel.h"

struct LevelCover {
    std::array<float, 3> at;
    float yaw, halfFace;
    float along;  // how far along the level's way (the caller's to fill)
};

inline std::vector<LevelCover> CoverRecordsOf(const datakit::sample::LevelBuilder& level) {
    using namespace datakit::sample;
    std::vector<LevelCover> covers;
    for (int index = 0; index < level.RecordCount(); ++index) {
        int32_t kind = -1, yawBits = 0;
        LevelCover c{};
        std::array<float, 3> extent{};
        if (level.TemplateOf(index) != TPL_GEOMETRY || !level.IntParamOf(index, 8, &kind) ||
            (kind != kKindHighCover && kind != kKindLowCover) || !level.PositionOf(index, &c.at) ||
            !level.VectorOf(index, 1, &extent) || !level.IntParamOf(index, 5, &yawBits))
            continue;
        std::memcpy(&c.yaw, &yawBits, sizeof c.yaw);
        c.halfFace = extent[0] / 2.0f;
        covers.push_back(c);
    }
    return covers;
}

// Whether p stands before the cover's face: within its width, and at most 60 from it.
inline bool BeforeItsFace(const LevelCover& c, const std::array<float, 3>& p) {
    const float radians = c.yaw * 0.0174532925f, ux = std::cos(radians), uy = std::sin(radians);
    const float dx = p[0] - c.at[0], dy = p[1] - c.at[1];
    return std::fabs(dx * ux + dy * uy) <= c.halfFace + 1.0f && std::fabs(dx * uy - dy * ux) <= 60.0f;
}
