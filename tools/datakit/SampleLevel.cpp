#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Levels.h"
#include "tools/datakit/layout/ScriptWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/SampleCovers.h"
#include "tools/datakit/formats/C3DWriter.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/SampleVehicles.h"
#include "tools/datakit/content/EffectTextures.h"
#include "tools/datakit/formats/ParticleWriter.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/levels/Level01.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/levels/Level03.h"
#include "tools/datakit/levels/LevelsOnScripts.h"
#include "tools/datakit/SampleLevel17.h"
#include "tools/datakit/SampleMatchMaps.h"
#include "tools/datakit/SampleEnemyVehicles.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/SampleSkills.h"
#include "tools/datakit/SampleSkills2.h"
#include "tools/datakit/SampleSoldier.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

// ---- models

namespace {

namespace c3d = datakit::c3d;

// A model of one root pivot and the given meshes, each material one texture.
Bytes Model(int pivotId, std::vector<int> const& textures, std::vector<c3d::Mesh> const& meshes, float radius,
            float centreZ, std::vector<c3d::Pivot> extraPivots = {}) {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = centreZ;
    g.sphere[3] = radius;
    for (int t : textures) g.materials.push_back(Skin(t));
    g.pivots = {At(-1, pivotId, 0, 0, 0)};
    for (c3d::Pivot const& p : extraPivots) g.pivots.push_back(p);
    g.meshes = meshes;
    return c3d::GeometryBlock(g);
}

// A box resting on z = 0 (full sizes), drawn with material `material`.
c3d::Mesh Block(float cx, float cy, float sx, float sy, float sz, uint32_t colour, int material = 0, float base = 0,
                int pivot = 0) {
    c3d::Mesh m = Box(pivot, cx, cy, base + sz / 2, sx / 2, sy / 2, sz / 2, colour);
    for (c3d::Primitive& p : m.primitives) p.material = material;
    return m;
}

Bytes House() {
    uint32_t plaster = Rgba(210, 200, 170), roof = Rgba(150, 60, 40);
    return Model(6000, {kConcreteTexture, kRoofTexture},
                 {Block(0, 0, 300, 200, 180, plaster), Block(0, 0, 330, 230, 30, roof, 1, 180),
                  Block(0, 0, 200, 120, 30, roof, 1, 210)},
                 220, 110);
}

Bytes Bunker() {
    uint32_t concrete = Rgba(150, 150, 140);
    return Model(6100, {kConcreteTexture},
                 {Block(0, 0, 260, 200, 70, concrete), Block(0, 0, 260, 200, 20, concrete, 0, 85),
                  Block(-110, 0, 40, 200, 15, concrete, 0, 70), Block(110, 0, 40, 200, 15, concrete, 0, 70)},
                 180, 50);
}

Bytes Tower() {
    uint32_t wood = Rgba(140, 100, 60);
    std::vector<c3d::Mesh> m;
    for (int leg = 0; leg < 4; ++leg) m.push_back(Block((leg & 1) ? 60.0f : -60.0f, (leg & 2) ? 60.0f : -60.0f, 12, 12, 400, wood));
    m.push_back(Block(0, 0, 160, 160, 15, wood, 0, 400));
    m.push_back(Block(0, 0, 180, 180, 10, wood, 0, 520));
    return Model(6200, {kWoodTexture}, m, 300, 270);
}

// A radar mast whose dish (pivot 1) turns once every 4 s.
Bytes Radar() {
    uint32_t metal = Rgba(120, 130, 120);
    return Model(6300, {kMetalTexture},
                 {Block(0, 0, 20, 20, 200, metal), Block(0, 0, 20, 120, 60, metal, 0, -30, 1)}, 150, 120,
                 {At(0, 6301, 0, 0, 200)});
}

Bytes RadarTurn() {
    c3d::Animation a;
    a.durationMs = 4000;
    a.pivots = {Tracks(6300, c3d::Constant(0), c3d::Constant(0), c3d::Constant(0)), Turn(6301, 0, 0, 200, 0, 360, 4)};
    return c3d::AnimationBlock(a);
}

// A camouflage net on four poles: its cloth is a translucent texture.
Bytes Net() {
    uint32_t pole = Rgba(100, 80, 50), cloth = Rgba(110, 130, 80);
    std::vector<c3d::Mesh> m;
    for (int p = 0; p < 4; ++p) m.push_back(Block((p & 1) ? 140.0f : -140.0f, (p & 2) ? 140.0f : -140.0f, 8, 8, 220, pole));
    m.push_back(Block(0, 0, 320, 320, 4, cloth, 1, 220));
    return Model(6400, {kWoodTexture, kNetTexture}, m, 240, 110);
}

// A hemisphere of radius r seen from inside, horizon pale, zenith deep blue.
Bytes SkyDome() {
    const float r = 3000;
    const int rings = 6, segments = 16;
    c3d::Mesh m;
    c3d::Primitive p;
    for (int i = 0; i <= rings; ++i) {
        float lat = (3.14159265f / 2) * i / rings;
        for (int j = 0; j <= segments; ++j) {
            float lon = 2 * 3.14159265f * j / segments;
            m.positions.insert(m.positions.end(), {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon),
                                                   r * std::sin(lat) - 200});
            m.indices.push_back(static_cast<uint32_t>(m.indices.size()));
            m.uvs.push_back(static_cast<float>(j) / segments);
            m.uvs.push_back(static_cast<float>(i) / rings);
            float t = static_cast<float>(i) / rings;
            m.colors.push_back(Rgba(static_cast<int>(200 - 150 * t), static_cast<int>(220 - 110 * t), static_cast<int>(240 - 40 * t)));
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            uint32_t a = i * (segments + 1) + j, b = a + 1, c = a + segments + 1, d = c + 1;
            // Counter-clockwise seen from outside: the faces look inwards like a box's.
            for (uint32_t v : {a, d, b, a, c, d}) p.indices.push_back(v);
        }
    }
    m.primitives.push_back(p);
    return Model(6500, {kSkyTexture}, {m}, r, 0);
}

// A ring of cloud puffs at height h and radius r, seen from below.
Bytes Clouds(int pivotId, float r, float h, int puffs) {
    c3d::Mesh m;
    c3d::Primitive p;
    for (int k = 0; k < puffs; ++k) {
        float a = 2 * 3.14159265f * k / puffs;
        float cx = r * std::cos(a), cy = r * std::sin(a), s = 250 + 60 * (k % 3);
        uint32_t base = static_cast<uint32_t>(m.indices.size());
        float corners[4][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
        for (int c = 0; c < 4; ++c) {
            m.positions.insert(m.positions.end(), {cx + corners[c][0], cy + corners[c][1], h});
            m.indices.push_back(base + c);
            m.uvs.push_back((c == 1 || c == 2) ? 1.0f : 0.0f);
            m.uvs.push_back(c >= 2 ? 1.0f : 0.0f);
            m.colors.push_back(Rgba(255, 255, 255));
        }
        for (uint32_t v : {0u, 1u, 2u, 0u, 2u, 3u}) p.indices.push_back(base + v);
    }
    m.primitives.push_back(p);
    return Model(pivotId, {kCloudTexture}, {m}, r + 400, h);
}

// The three stages of the destroyable sandbag wall: whole, broken, flattened.
Bytes CoverStage(int stage) {
    uint32_t bag = Rgba(190, 170, 120);
    std::vector<c3d::Mesh> m;
    if (stage == 0) {
        m = {Block(0, 0, 200, 60, 40, bag), Block(0, 0, 190, 55, 40, bag, 0, 40)};
    } else if (stage == 1) {
        m = {Block(0, 0, 200, 60, 40, bag), Block(-40, 0, 110, 55, 25, bag, 0, 40), Block(80, 40, 40, 30, 20, bag)};
    } else {
        m = {Block(0, 0, 210, 70, 20, bag), Block(-70, 50, 40, 30, 15, bag), Block(90, -50, 40, 30, 15, bag)};
    }
    return Model(6800 + stage, {kSandbagTexture}, m, 130, 40);
}

// Each stage settles into place: the pile drops 10 units over half a second.
Bytes CoverSettle(int stage) {
    c3d::Animation a;
    a.durationMs = 500;
    a.pivots = {Tracks(6800 + stage, c3d::Constant(0), c3d::Constant(0), c3d::Linear(0, 10, 0.5f, 0))};
    return c3d::AnimationBlock(a);
}

Bytes Sandbags() {
    uint32_t bag = Rgba(180, 160, 110);
    return Model(6900, {kSandbagTexture}, {Block(0, 0, 200, 60, 35, bag), Block(0, 0, 185, 50, 35, bag, 0, 35)}, 120, 35);
}

Bytes Barrier() { return Model(7000, {kConcreteTexture}, {Block(0, 0, 250, 40, 200, Rgba(160, 160, 150))}, 170, 100); }

Bytes Platform() {
    uint32_t wood = Rgba(150, 110, 70);
    std::vector<c3d::Mesh> m;
    for (int leg = 0; leg < 4; ++leg) m.push_back(Block((leg & 1) ? 130.0f : -130.0f, (leg & 2) ? 85.0f : -85.0f, 15, 15, 70, wood));
    m.push_back(Block(0, 0, 300, 200, 10, wood, 0, 70));
    return Model(7100, {kWoodTexture}, m, 190, 40);
}

Bytes Wall() { return Model(7200, {kConcreteTexture}, {Block(0, 0, 400, 20, 150, Rgba(170, 165, 150))}, 210, 75); }

// Projectiles, centred on their origin and pointing along +x.
Bytes Projectile(int pivotId, float length, float thick, int texture) {
    return Model(pivotId, {texture}, {Box(0, 0, 0, 0, length / 2, thick / 2, thick / 2, Rgba(255, 255, 255))}, length / 2 + 2, 0);
}

// A muzzle flash: a bright cross of two thin plates along +x, flaring wider away from the muzzle.
Bytes Flash(int pivotId, float length, float spread) {
    return Model(pivotId, {kFlashTexture},
                 {Box(0, length / 2, 0, 0, length / 2, spread, 1.5f, Rgba(255, 255, 255)),
                  Box(0, length / 2, 0, 0, length / 2, 1.5f, spread, Rgba(255, 255, 255))},
                 length, 0);
}

// The crate's far stand-in: one plain box.
Bytes CrateStandIn() { return Model(7300, {kCrateTexture}, {Block(0, 0, 100, 100, 100, Rgba(160, 130, 90))}, 87, 50); }

// ---- effect models and the sun

// A soft smoke puff turned to the viewer by the game: a thin upright slab across x, which
// spins a quarter turn and is gone after 1.2 s.
Bytes SmokePuff() {
    return Model(7400, {kCloudTexture}, {Block(0, 0, 2, 60, 60, Rgba(230, 230, 230), 0, -30)}, 45, 0);
}
Bytes SmokePuffAnim() {
    c3d::Animation a;
    a.durationMs = 1200;
    a.pivots = {Turn(7400, 0, 0, 0, 0, 90, 1.2f)};
    return c3d::AnimationBlock(a);
}

// A dark scorch where a bullet struck: a flat tile drawn with the blob-shadow texture,
// held for ten seconds.
Bytes BulletMark() { return Model(7500, {kShadowTexture}, {Block(0, 0, 14, 14, 1, Rgba(40, 35, 30))}, 10, 0); }
Bytes BulletMarkAnim() {
    c3d::Animation a;
    a.durationMs = 10000;
    a.pivots = {Tracks(7500, c3d::Constant(0), c3d::Constant(0), c3d::Constant(0))};
    return c3d::AnimationBlock(a);
}

// The sun: a small marker at its origin and pivot 2 far up and away, where the flare shines.
Bytes Sun() {
    return Model(7600, {kMetalTexture}, {Block(0, 0, 10, 10, 10, Rgba(250, 240, 200))}, 20, 5,
                 {At(0, 7601, 0, 0, 0), At(0, 7602, 4000, 0, 3000)});
}

// ---- textures

Bytes Pattern(int format, std::function<std::array<int, 4>(int, int)> const& pixel) {
    const int size = 16;
    ByteWriter w;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::array<int, 4> c = pixel(x, y);
            Bytes one = SolidPixels(1, 1, format, static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                                    static_cast<uint8_t>(c[2]), static_cast<uint8_t>(c[3]));
            w.Raw(one);
        }
    }
    return TextureStream(size, size, format, w.bytes());
}

// A small repeatable noise in [0, n).
int Speckle(int x, int y, int n) { return ((x * 73 + y * 151 + x * y * 17) % 97) % n; }

std::vector<std::pair<int, Bytes>> Textures() {
    std::vector<std::pair<int, Bytes>> all;
    auto opaque = [](int r, int g, int b, int spread) {
        return Pattern(TEXFMT_RGBA8888, [=](int x, int y) {
            int s = Speckle(x, y, spread);
            return std::array<int, 4>{{r + s, g + s, b + s, 255}};
        });
    };
    all = {
        {kCrateTexture, opaque(170, 130, 80, 30)},
        {kVehicleTexture, opaque(90, 110, 70, 20)},
        {kSoldierTexture, opaque(120, 140, 80, 20)},
        {kGrassTexture, opaque(70, 120, 40, 50)},
        {kDirtTexture, opaque(130, 100, 70, 40)},
        {kConcreteTexture, Pattern(TEXFMT_RGBA8888, [](int x, int y) {
             int v = 150 + Speckle(x, y, 30) - ((y % 8 == 0) ? 40 : 0);  // block joints
             return std::array<int, 4>{{v, v, v - 5, 255}};
         })},
        {kSandbagTexture, opaque(180, 160, 110, 30)},
        {kWoodTexture, Pattern(TEXFMT_RGBA8888, [](int x, int y) {
             int v = 110 + ((x * 5 + y) % 16) * 3;  // grain
             return std::array<int, 4>{{v + 30, v, v - 40, 255}};
         })},
        {kSkyTexture, opaque(200, 215, 235, 10)},
        {kCloudTexture, Pattern(TEXFMT_RGBA4444, [](int x, int y) {
             int dx = x - 8, dy = y - 8;
             int a = std::max(0, 255 - (dx * dx + dy * dy) * 4);  // a soft round puff
             return std::array<int, 4>{{250, 250, 255, a}};
         })},
        {kNetTexture, Pattern(TEXFMT_RGBA4444, [](int x, int y) {
             bool strand = x % 4 == 0 || y % 4 == 0;  // a mesh of strands, see-through between
             return std::array<int, 4>{{90, 110, 60, strand ? 255 : 96}};
         })},
        {kMetalTexture, opaque(120, 125, 120, 25)},
        {kRoofTexture, Pattern(TEXFMT_RGBA8888, [](int x, int y) {
             int v = (y % 4 == 0) ? 100 : 150 + Speckle(x, y, 20);  // tiles
             return std::array<int, 4>{{v, v / 2, v / 3, 255}};
         })},
    };
    // The soldiers' cloth, skin, metal and leather, with a little weave.
    for (auto const& t : sample::SoldierTextureColours()) all.push_back({t.first, opaque(t.second.r, t.second.g, t.second.b, 12)});
    return all;
}

// ---- level 1: a hillside outpost

const int kPatchSize = 1024, kCell = 128;

}  // namespace

// One patch of terrain from (x0, y0): a grid of 128-unit cells, two triangles each; a cell
// on the path takes the path's texture, the rest the ground's; steeper faces and the shaded
// cells are darker.
PatchImage TerrainPatch(int x0, int y0, TerrainStyle const& style) {
    PatchImage p;
    const int n = kPatchSize / kCell;
    const size_t corners = static_cast<size_t>((n + 1) * (n + 1)), faces = static_cast<size_t>(2 * n * n);
    p.vertices.reserve(corners);
    p.drawn.reserve(corners);
    p.faces.reserve(faces);
    p.faceFlags.reserve(faces);
    p.normals.reserve(faces);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            int x = x0 + i * kCell, y = y0 + j * kCell;
            int z = static_cast<int>(std::lround(style.height(static_cast<float>(x), static_cast<float>(y))));
            p.vertices.push_back({x, y, z});
            p.drawn.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        }
    }
    PatchGroup grass, dirt;
    grass.textureId = style.groundTexture;
    dirt.textureId = style.pathTexture;
    grass.triangles.reserve(faces);
    auto vertex = [&](int i, int j) { return static_cast<int16_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            int16_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            int cx = x0 + i * kCell + kCell / 2, cy = y0 + j * kCell + kCell / 2;
            PatchGroup& g = style.onPath(cx, cy) ? dirt : grass;
            for (auto const& tri : {std::array<int16_t, 3>{{a, b, c}}, std::array<int16_t, 3>{{a, c, d}}}) {
                p.faces.push_back(tri);
                p.faceFlags.push_back(style.walkable ? 0x80 : 0x00);
                std::array<float, 3> v[3];
                for (int k = 0; k < 3; ++k) {
                    auto const& q = p.vertices[tri[k]];
                    v[k] = {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
                }
                float ux = v[1][0] - v[0][0], uy = v[1][1] - v[0][1], uz = v[1][2] - v[0][2];
                float wx = v[2][0] - v[0][0], wy = v[2][1] - v[0][1], wz = v[2][2] - v[0][2];
                float nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
                float len = std::sqrt(nx * nx + ny * ny + nz * nz);
                p.normals.push_back({nx / len, ny / len, nz / len});  // upward: the triangles run counter-clockwise
                PatchTriangle t;
                t.index = tri;
                int light = static_cast<int>(150 + 100 * (nz / len - 0.95f) * 10);  // steeper is darker
                light = std::max(90, std::min(255, light));
                if (style.shaded && style.shaded(cx, cy)) light = light * 9 / 20;
                for (int k = 0; k < 3; ++k) {
                    t.uv[2 * k] = v[k][0] / 256.0f;
                    t.uv[2 * k + 1] = v[k][1] / 256.0f;
                    t.colour[k] = light | light << 8 | light << 16;
                }
                g.triangles.push_back(t);
            }
        }
    }
    p.groups.push_back(std::move(grass));
    p.groups.push_back(std::move(dirt));
    return p;
}



SampleLevelSet SampleLevels() {
    SampleLevelSet set = SampleLevelsBeforeScripts();
    BuildSampleLevelsOnScripts(set);
    return set;
}

void BuildSampleLevelsOnScripts(SampleLevelSet& set) {
    // Levels 1 and 2 under every record their scripts name (levels/LevelsOnScripts.cpp).
    for (LevelBuilder& level : set.levels) {
        if (level.LevelId() != kSampleLevel && level.LevelId() != kSampleLevel2) continue;
        LevelBuilder built(level.LevelId());
        std::string error;
        if (!BuildSampleLevelOnScripts(level, &built, nullptr, &error))
            throw std::logic_error("level " + std::to_string(level.LevelId()) + ": " + error);
        level = built;
    }
}

SampleLevelSet SampleLevelsBeforeScripts() {
    SampleLevelSet set;
    set.models = {
        {kObjCrate, CrateGeometry(), {}, CrateStandIn()},
        {kObjHouse, House(), {}, {}},
        {kObjBunker, Bunker(), {}, {}},
        {kObjTower, Tower(), {}, {}},
        {kObjRadar, Radar(), RadarTurn(), {}},
        {kObjNet, Net(), {}, {}},
        {kObjBulletMark, BulletMark(), BulletMarkAnim(), {}},
        {kObjSkyDome, SkyDome(), {}, {}},
        {kObjCloudsLow, Clouds(6600, 1800, 1200, 8), {}, {}},
        {kObjCloudsHigh, Clouds(6700, 2400, 1800, 10), {}, {}},
        {kObjFlameThrowerPickup, FlameThrowerPickup(), {}, {}},
        {kObjSmokePuff, SmokePuff(), SmokePuffAnim(), {}},
        {kObjCoverIntact, CoverStage(0), CoverSettle(0), {}},
        {kObjCoverDamaged, CoverStage(1), CoverSettle(1), {}},
        {kObjCoverWrecked, CoverStage(2), CoverSettle(2), {}},
        {kObjSandbags, Sandbags(), {}, {}},
        {kObjBarrier, Barrier(), {}, {}},
        {kObjPlatform, Platform(), {}, {}},
        {kObjWall, Wall(), {}, {}},
        {kObjSun, Sun(), {}, {}},
    };
    // The weapons' projectiles and muzzle flashes sit at the model indexes the weapon tables
    // name; the indexes between stay empty entries.
    struct Placed {
        int index;
        Bytes geometry;
    };
    std::vector<Placed> const weaponObjects = {
        {27, Projectile(7410, 60, 12, kMetalTexture)},  // the objective arrow the game draws at model 27
        {kObjRifleTracer, Projectile(7400, 40, 2, kTracerTexture)},
        {kObjGrenade, Projectile(7401, 10, 8, kMetalTexture)},
        {kObjFlare, Projectile(7402, 10, 6, kFlashTexture)},
        {kObjRifleFlash, Flash(7403, 30, 8)},
        {kObjHeavyFlash, Flash(7404, 50, 14)},
        {kObjCannonFlash, Flash(7405, 90, 30)},
        {kObjShell, Projectile(7406, 30, 8, kMetalTexture)},
        {kObjMGTracer, Projectile(7407, 60, 3, kTracerTexture)},
        {kObjRocket, Projectile(7408, 60, 10, kMetalTexture)},
        {kObjTankShell, Projectile(7409, 40, 12, kMetalTexture)},
    };
    for (Placed const& w : weaponObjects) {
        while (static_cast<int>(set.models.size()) + 1 < w.index) {
            set.models.push_back({static_cast<int>(set.models.size()) + 1, {}, {}, {}});
        }
        set.models.push_back({w.index, w.geometry, {}, {}});
    }
    for (size_t i = 0; i < set.models.size(); ++i) {
        if (set.models[i].index != static_cast<int>(i) + 1) throw std::logic_error("scene models out of entry order");
    }
    set.textures = Textures();
    AddEnemyVehicleTextures(set.textures);
    set.textures.push_back(ParticleAtlasTexture());  // every particle look draws from it
    set.textures.push_back(ShadowTexture());
    set.textures.push_back(FlareAtlasTexture());
    set.textures.push_back({kTracerTexture, Pattern(TEXFMT_RGBA8888, [](int, int) { return std::array<int, 4>{{255, 230, 120, 255}}; })});
    set.textures.push_back({kFlashTexture, Pattern(TEXFMT_RGBA8888, [](int x, int y) {
                                int d = std::abs(x - 8) + std::abs(y - 8);
                                return std::array<int, 4>{{255, 240 - d * 6, 120 - d * 6, 255}};
                            })});
    AddSampleLevel1(set);  // levels/Level01.cpp
    AddSampleLevel2(set);  // levels/Level02.cpp
    AddSampleLevel3(set);  // levels/Level03.cpp: built from its scripts
    set.levels.push_back(SampleLevel12());  // levels/Level12.cpp: built from its scripts
    set.levels.push_back(SampleLevel11());  // levels/Level11.cpp: built from its scripts
    set.levels.push_back(SampleLevel13());  // levels/Level13.cpp: built from its scripts
    // Levels 4 to 7, built from their scripts (levels/Level04.cpp to Level07.cpp).
    for (int level = kFirstScriptLevel; level <= kLastScriptLevel; ++level) set.levels.push_back(SampleScriptLevel(level));
    set.levels.push_back(SampleLevel17());  // SampleLevel17.cpp: the rail yard, a multiplayer map
    // Levels 8 to 10, built from their scripts (levels/Level08.cpp to Level10.cpp).
    for (int level = kFirstLateLevel; level <= kLastLateLevel; ++level) set.levels.push_back(SampleLateLevel(level));
    // The other multiplayer maps and the uniforms a match dresses its soldiers in (SampleMatchMaps.cpp).
    for (int level : {kSampleMap14, kSampleMap15, kSampleMap16, kSampleMap18}) set.levels.push_back(SampleMatchMap(level));
    for (auto& t : MatchUniformTextures()) set.textures.push_back(t);
    return set;
}

Bytes SceneModelGeometry(int pivotId, std::vector<int> const& textures, std::vector<c3d::Mesh> const& meshes,
                         float radius, float centreZ, std::vector<c3d::Pivot> const& extraPivots) {
    return Model(pivotId, textures, meshes, radius, centreZ, extraPivots);
}

c3d::Mesh SceneBlock(float cx, float cy, float sx, float sy, float sz, uint32_t colour, int material, float base) {
    return Block(cx, cy, sx, sy, sz, colour, material, base);
}

Bytes SpeckledTexture(int r, int g, int b, int spread) {
    return Pattern(TEXFMT_RGBA8888, [=](int x, int y) {
        int s = Speckle(x, y, spread);
        return std::array<int, 4>{{r + s, g + s, b + s, 255}};
    });
}


}  // namespace sample
}  // namespace datakit
