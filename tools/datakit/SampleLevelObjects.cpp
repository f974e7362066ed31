// What level 1's scripted level objects draw (where they stand: levels/Level01.cpp).
#include "tools/datakit/SampleLevelObjects.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/TextureFormat.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/C3DWriter.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/formats/LevelPickupRecords.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/levels/Level01.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

namespace {

// A 16 x 16 texture of one colour with a little speckle.
Bytes Speckled(int r, int g, int b) {
    ByteWriter w;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            int s = ((x * 73 + y * 151) % 97) % 20;
            w.Raw(SolidPixels(1, 1, TEXFMT_RGBA8888, static_cast<uint8_t>(r + s), static_cast<uint8_t>(g + s),
                              static_cast<uint8_t>(b + s), 255));
        }
    }
    return TextureStream(16, 16, TEXFMT_RGBA8888, w.bytes());
}

Bytes OneTextureModel(int pivotId, std::vector<c3d::Mesh> meshes, float radius, float centreZ,
                      std::vector<c3d::Pivot> extraPivots = {}) {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = centreZ;
    g.sphere[3] = radius;
    g.materials.push_back(Skin(kPickupTexture));
    g.pivots = {At(-1, pivotId, 0, 0, 0)};
    for (c3d::Pivot const& p : extraPivots) g.pivots.push_back(p);
    for (c3d::Mesh& m : meshes) {
        for (c3d::Primitive& p : m.primitives) p.material = 0;
    }
    g.meshes = meshes;
    return c3d::GeometryBlock(g);
}

// An ammunition crate with a lid.
Bytes AmmoBox() {
    return OneTextureModel(8100, {Box(0, 0, 0, 8, 18, 11, 8, Rgba(120, 110, 70)), Box(0, 0, 0, 17, 19, 12, 1, Rgba(90, 80, 50))},
                           24, 9);
}

// The rifle's pickup, for the rifle and for its ammunition: a rifle lying on a small
// ammunition crate.
Bytes RiflePickup() {
    const uint32_t wood = Rgba(110, 80, 45), steel = Rgba(60, 60, 64), crate = Rgba(120, 110, 70);
    return OneTextureModel(8200,
                           {Box(0, 0, 0, 5, 12, 8, 5, crate), Box(0, 0, 0, 11, 20, 2, 1, steel),
                            Box(0, -12, 0, 11, 8, 3, 2, wood)},
                           24, 8);
}

// The station's machine gun: a tripod on pivot 1, 60 units ahead of the origin; pivot 2,
// where its gunner stands, at the origin (a pivot 2 away from the origin would be taken for
// the sun by the lens flare); pivot 3 carries the turning gun.
Bytes StationGun() {
    uint32_t metal = Rgba(150, 150, 140);
    return OneTextureModel(8300,
                           {Box(1, 0, 0, 20, 4, 4, 20, metal), Box(1, -10, 0, 5, 18, 18, 5, metal),
                            Box(3, 25, 0, 0, 30, 3, 3, metal), Box(3, 0, 0, 0, 10, 6, 7, metal)},
                           90, 35,
                           {At(0, 8301, 60, 0, 0), At(0, 8302, 0, 0, 0), At(2, 8303, 60, 0, 42)});
}

void AddModels(SampleLevelSet& set) {
    std::vector<std::pair<int, Bytes>> added = {{kObjAmmoBox, AmmoBox()}, {kObjRiflePickup, RiflePickup()},
                                                {kObjStationGun, StationGun()}};
    for (auto const& m : added) {
        if (static_cast<int>(set.models.size()) >= m.first) {
            throw std::logic_error("scene model " + std::to_string(m.first) + " is taken");
        }
        while (static_cast<int>(set.models.size()) + 1 < m.first) {
            set.models.push_back({static_cast<int>(set.models.size()) + 1, {}, {}, {}});
        }
        set.models.push_back({m.first, m.second, {}, {}});
    }
    set.textures.push_back({kPickupTexture, Speckled(110, 100, 60)});
    set.textures.push_back({kPickupTextureLevel1, Speckled(100, 96, 70)});
}


}  // namespace

Bytes StationGunGeometry() { return StationGun(); }

void AddLevelObjectModels(SampleLevelSet& set) { AddModels(set); }

}  // namespace sample
}  // namespace datakit
