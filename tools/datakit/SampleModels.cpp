#include "tools/datakit/SampleModels.h"

#include <algorithm>
#include <cmath>

#include "tools/datakit/SampleSoldier.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/SampleVehicles.h"

namespace datakit {
namespace sample {

namespace c3d = datakit::c3d;

uint32_t Rgba(int r, int g, int b, int a) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24;
}

// An axis-aligned box around (cx, cy, cz) of half sizes (hx, hy, hz), in the space of its
// pivot: 8 positions, 24 vertices (4 per face for their own coordinates), 12 triangles.
c3d::Mesh Box(int pivot, float cx, float cy, float cz, float hx, float hy, float hz, uint32_t colour) {
    c3d::Mesh m;
    m.pivot = pivot;
    for (int i = 0; i < 8; ++i) {
        m.positions.push_back(cx + ((i & 1) ? hx : -hx));
        m.positions.push_back(cy + ((i & 2) ? hy : -hy));
        m.positions.push_back(cz + ((i & 4) ? hz : -hz));
    }
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    static const float shade[6] = {0.6f, 1.0f, 0.8f, 0.8f, 0.7f, 0.9f};
    c3d::Primitive p;
    for (int f = 0; f < 6; ++f) {
        int base = static_cast<int>(m.indices.size());
        for (int k = 0; k < 4; ++k) {
            m.indices.push_back(static_cast<uint32_t>(faces[f][k]));
            m.uvs.push_back((k == 1 || k == 2) ? 1.0f : 0.0f);
            m.uvs.push_back(k >= 2 ? 1.0f : 0.0f);
            int r = static_cast<int>((colour & 255) * shade[f]);
            int g = static_cast<int>(((colour >> 8) & 255) * shade[f]);
            int b = static_cast<int>(((colour >> 16) & 255) * shade[f]);
            m.colors.push_back(Rgba(r, g, b));
        }
        for (int k : {0, 1, 2, 0, 2, 3}) p.indices.push_back(static_cast<uint32_t>(base + k));
    }
    m.primitives.push_back(p);
    return m;
}

c3d::Pivot At(int parent, int id, float x, float y, float z) {
    c3d::Pivot p;
    p.flags = 1;
    p.parent = parent;
    p.id = id;
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = z;
    return p;
}

c3d::Material Skin(int texture) {
    c3d::Material m;
    m.textureId = texture;
    m.shader = 0;  // chosen from the texture when the level loads
    m.name = "skin";
    return m;
}

c3d::AniPivot Tracks(int id, c3d::Track x, c3d::Track y, c3d::Track z) {
    c3d::AniPivot p;
    p.id = id;
    p.flags = 1;
    p.position = {x, y, z};
    return p;
}

// A rotation about z from angle a0 to a1 (degrees) over [0, t1] as sampled keys.
c3d::AniPivot Turn(int id, float x, float y, float z, float a0, float a1, float t1) {
    c3d::AniPivot p = Tracks(id, c3d::Constant(x), c3d::Constant(y), c3d::Constant(z));
    p.flags = 3;
    c3d::Track qz, qw;
    for (int k = 0; k <= 4; ++k) {
        float t = t1 * k / 4.0f;
        float half = (a0 + (a1 - a0) * k / 4.0f) * 3.14159265f / 360.0f;
        c3d::Key kz, kw;
        kz.time = kw.time = t;
        kz.a[0] = std::sin(half);
        kw.a[0] = std::cos(half);
        qz.keys.push_back(kz);
        qw.keys.push_back(kw);
    }
    p.rotation = {c3d::Constant(0), c3d::Constant(0), qz, qw};
    return p;
}

namespace {
std::vector<c3d::Pivot> SoldierPivots() {
    std::vector<c3d::Pivot> p = {At(-1, 1000, 0, 0, 0), At(0, 1001, 0, 0, 90), At(1, 1002, 0, 0, 0),
                                 At(1, 1003, 0, 0, 20), At(3, 1004, 0, 0, 30), At(4, 1005, 0, 25, 20),
                                 At(4, 1006, 0, -25, 20), At(6, 1007, 20, 0, -30), At(4, 1008, 0, 0, 40)};
    for (int i = 9; i < kSoldierPivots; ++i) p.push_back(At(0, 1000 + i, 0, 0, static_cast<float>(i)));
    return p;
}

std::vector<c3d::Pivot> VehiclePivots() {
    std::vector<c3d::Pivot> p = {At(-1, 3000, 0, 0, 0), At(0, 3001, 0, 0, 50), At(1, 3002, 0, 0, 40), At(2, 3003, 60, 0, 0)};
    for (int w = 0; w < 4; ++w) p.push_back(At(0, 3004 + w, (w & 1) ? 70.0f : -70.0f, (w & 2) ? 50.0f : -50.0f, 20));
    return p;
}

// An animation holds a track set for every pivot of its model, in the model's order: the
// player poses only as many pivots as the animation lists. Pivots not named in moving
// keep their rest position.
std::vector<c3d::AniPivot> WithRest(std::vector<c3d::Pivot> const& pivots, std::vector<c3d::AniPivot> const& moving) {
    std::vector<c3d::AniPivot> out;
    for (c3d::Pivot const& p : pivots) {
        c3d::AniPivot a = Tracks(p.id, c3d::Constant(p.position[0]), c3d::Constant(p.position[1]), c3d::Constant(p.position[2]));
        for (c3d::AniPivot const& m : moving) {
            if (m.id == p.id) a = m;
        }
        out.push_back(a);
    }
    return out;
}
}

Bytes SoldierGeometry() {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = 90;
    g.sphere[3] = 100;
    g.materials = {Skin(kSoldierTexture)};
    g.pivots = SoldierPivots();
    uint32_t olive = Rgba(120, 140, 80);
    g.meshes = {Box(2, 0, 0, -45, 15, 20, 45, olive), Box(4, 0, 0, 0, 14, 25, 30, olive),
                Box(8, 0, 0, 0, 10, 10, 12, Rgba(230, 190, 160)), Box(7, 15, 0, 0, 30, 3, 3, Rgba(60, 60, 60))};
    return c3d::GeometryBlock(g);
}

Bytes CrateGeometry() {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = 50;
    g.sphere[3] = 87;
    g.materials = {Skin(kCrateTexture)};
    g.pivots = {At(-1, 2000, 0, 0, 0)};
    g.meshes = {Box(0, 0, 0, 50, 50, 50, 50, Rgba(255, 255, 255))};
    return c3d::GeometryBlock(g);
}

Bytes VehicleGeometry() {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = 60;
    g.sphere[3] = 160;
    g.materials = {Skin(kVehicleTexture)};
    g.pivots = VehiclePivots();
    uint32_t green = Rgba(90, 110, 70);
    g.meshes = {Box(1, 0, 0, 0, 110, 55, 30, green), Box(2, 0, 0, 10, 45, 35, 12, green),
                Box(3, 40, 0, 0, 50, 4, 4, Rgba(50, 50, 50))};
    for (int w = 0; w < 4; ++w) g.meshes.push_back(Box(4 + w, 0, 0, 0, 20, 8, 20, Rgba(30, 30, 30)));
    return c3d::GeometryBlock(g);
}

Bytes SoldierWalk() {
    c3d::Animation a;
    a.durationMs = 1000;
    c3d::Track bob;
    for (int k = 0; k <= 4; ++k) {
        c3d::Key key;
        key.time = k * 0.25f;
        key.a[0] = (k & 1) ? 94.0f : 90.0f;
        bob.keys.push_back(key);
    }
    a.pivots = WithRest(SoldierPivots(), {Tracks(1000, c3d::Linear(0, 0, 1, 100), c3d::Constant(0), c3d::Constant(0)),
                                          Tracks(1001, c3d::Constant(0), c3d::Constant(0), bob), Turn(1008, 0, 0, 40, -20, 20, 1)});
    return c3d::AnimationBlock(a);
}

Bytes CrateSlide() {
    c3d::Animation a;
    a.durationMs = 1000;
    a.pivots = {Tracks(2000, c3d::Linear(0, 0, 1, 100), c3d::Constant(0), c3d::Constant(0))};
    return c3d::AnimationBlock(a);
}

Bytes VehicleDrive() {
    c3d::Animation a;
    a.durationMs = 2000;
    a.pivots = WithRest(VehiclePivots(), {Tracks(3000, c3d::Linear(0, 0, 2, 200), c3d::Constant(0), c3d::Constant(0)),
                                          Turn(3002, 0, 0, 40, 0, 90, 2)});
    return c3d::AnimationBlock(a);
}

Bytes CameraPath() {
    c3d::Camera c;
    c.durationMs = 4000;
    c.tracks = {c3d::Linear(0, -600, 4, 600), c3d::Constant(-400), c3d::Constant(250), c3d::Constant(0),
                c3d::Constant(0), c3d::Constant(0), c3d::Constant(1)};
    c.hasFov = true;
    c.fov = c3d::Linear(0, 45, 4, 60);
    return c3d::CameraBlock(c);
}

namespace {
// The model and animation managers read entry n as id n: every entry at the index of its
// id, empty entries in the gaps, and one spare at the end (the managers stop one short of
// the archive's count).
Bytes PlacedArchive(std::vector<std::pair<int, Bytes>> const& entries) {
    int last = 0;
    for (auto const& e : entries) last = std::max(last, e.first);
    std::vector<std::pair<int, Bytes>> placed;
    for (int id = 1; id <= last + 1; ++id) placed.push_back({id, Bytes()});
    for (auto const& e : entries) placed[static_cast<size_t>(e.first - 1)].second = e.second;
    return c3d::ModelsArchive(placed);
}
}  // namespace

// The figures of the sample actors join the three test models.
Bytes ModelsArchive() {
    std::vector<std::pair<int, Bytes>> entries = {{kSoldierModel, SoldierGeometry()}, {kCrateModel, CrateGeometry()},
                                                  {kVehicleModel, VehicleGeometry()}};
    for (auto const& m : SoldierModels()) entries.push_back(m);
    entries.push_back({kTankModel, TankGeometry()});
    entries.push_back({kJeepModel, JeepGeometry()});
    return PlacedArchive(entries);
}

Bytes ModelAnimsArchive() {
    std::vector<std::pair<int, Bytes>> entries = {{kSoldierWalkAnim, SoldierWalk()}, {kCrateSlideAnim, CrateSlide()},
                                                  {kVehicleDriveAnim, VehicleDrive()}};
    for (auto const& a : SoldierAnimations()) entries.push_back(a);
    entries.push_back({kTankStillAnim, TankStill()});
    entries.push_back({kJeepStillAnim, JeepStill()});
    return PlacedArchive(entries);
}

// The scene's objects are the crate (resource id 1) and the vehicle (resource id 2); the
// vehicle's resource id keys its animation in "objanims" and the crate's its stand-in in
// "objLod".
Bytes SceneObjectsArchive() { return c3d::ModelsArchive({{1, CrateGeometry()}, {2, VehicleGeometry()}}); }
Bytes SceneAnimsArchive() { return c3d::AnimationsArchive({{2, VehicleDrive()}}); }
Bytes LodArchive() { return c3d::ModelsArchive({{1, CrateGeometry()}}); }
Bytes CamerasArchive() { return c3d::CamerasArchive({CameraPath()}); }

}
}
