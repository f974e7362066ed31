#pragma once
#include <utility>

#include "tools/datakit/DataKit.h"

// The two textures the effects draw with: the blob shadow under actors and the lens-flare
// atlas whose rectangles the flare table names.
namespace datakit {
namespace sample {

enum { kShadowTexture = 13, kFlareAtlasTexture = 999 };

// 64 x 64 RGBA 4444: black, opaque at the centre, fading to nothing at the rim.
std::pair<int, Bytes> ShadowTexture();
// 1024 x 1024 RGBA 4444: a white glow in every rectangle of the flare table, clear elsewhere.
std::pair<int, Bytes> FlareAtlasTexture();

}  // namespace sample
}  // namespace datakit
