#include "tools/datakit/SampleVehicles.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/TextureFormat.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/levels/Level01.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

namespace c3d = datakit::c3d;

namespace {

const int kJeepPivotBase = 3200;
const int kGunPivotBase = 2700;
const int16_t kEngineStart = 139;
const int16_t kReloadClick = 123;

// A 16 x 16 RGB565 texture, one colour per texel.
template <typename Pixel>
Bytes Texture16(Pixel pixel) {
    ByteWriter w;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::array<int, 3> c = pixel(x, y);
            w.Raw(SolidPixels(1, 1, TEXFMT_RGBA8888, static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                              static_cast<uint8_t>(c[2]), 255));
        }
    }
    return TextureStream(16, 16, TEXFMT_RGBA8888, w.bytes());
}

// The figure is laid out below with its nose along +x, then turned a quarter to face -y, the
// way every actor model faces (its draw turns it by the actor's yaw + 90 onto its heading).
// The quarter turn keeps the faces' winding; the wheels' axles end up along x, about which
// the drawing spins them and pitches the gun.
void TurnToFront(float& x, float& y) {
    const float was = x;
    x = y;
    y = -was;
}

std::vector<c3d::Pivot> JeepPivots() {
    const int b = kJeepPivotBase;
    std::vector<c3d::Pivot> p = {
        At(-1, b + 0, 0, 0, 0),      At(0, b + 1, 0, 0, 25),      At(0, b + 2, 60, 40, 0),
        At(0, b + 3, 60, -40, 0),    At(0, b + 4, -60, 40, 0),    At(0, b + 5, -60, -40, 0),
        At(0, b + 6, 60, 40, 14),    At(0, b + 7, 60, -40, 14),   At(0, b + 8, -60, 40, 14),
        At(0, b + 9, -60, -40, 14),  At(0, b + 10, 0, 20, 38),    At(1, b + 11, 22, 0, 20),
        At(0, b + 12, -40, 0, 42),   At(0, b + 13, -60, 0, 40),   At(12, b + 14, 0, 0, 22),
        At(14, b + 15, 48, 0, 0),    At(0, b + 16, -92, 0, 38),   At(0, b + 17, 0, 75, 0)};
    for (c3d::Pivot& q : p) TurnToFront(q.position[0], q.position[1]);
    return p;
}

std::vector<StateRecord> JeepStates() {
    std::vector<StateRecord> t(kJeepStateCount, VehicleStill(kJeepStillAnim));
    // Stopped, reversing and driving forward: the jeep's own update moves it in all three.
    for (int id : {0, 6, 8}) {
        t[id].type = id == 0 ? 0 : 2;
        t[id].hurt = kJeepHurtState;
        t[id].reload = kJeepReloadState;
    }
    t[0].sounds = {kEngineStart};
    AddVehicleEndStates(t, kJeepReloadState, kJeepHurtState, kReloadClick);
    return t;
}

void Expect(bool ok, std::string const& what) {
    if (!ok) throw std::logic_error(what);
}

void AddModelsAndTextures(SampleLevelSet& set) {
    Expect(static_cast<int>(set.models.size()) < kObjMGHighDetail,
           "scene model " + std::to_string(kObjMGHighDetail) + " is taken");
    while (static_cast<int>(set.models.size()) + 1 < kObjMGHighDetail) {
        set.models.push_back({static_cast<int>(set.models.size()) + 1, {}, {}, {}});
    }
    set.models.push_back({kObjMGHighDetail, MGHighDetailGeometry(), {}, {}});
    for (auto const& t : set.textures) {
        Expect(t.first != kJeepTexture && t.first != kMGHighDetailTexture, "texture " + std::to_string(t.first) + " is taken");
    }
    // Olive paint with a darker panel line every 8 texels and a little wear.
    set.textures.push_back({kJeepTexture, Texture16([](int x, int y) {
                                const int seam = (x % 8 == 7 || y % 8 == 7) ? 22 : 0;
                                const int wear = ((x * 37 + y * 11) % 23) == 0 ? 18 : 0;
                                return std::array<int, 3>{{120 - seam + wear, 140 - seam + wear, 70 - seam / 2}};
                            })});
    // Blued gun metal, brushed along the barrel.
    set.textures.push_back({kMGHighDetailTexture, Texture16([](int x, int y) {
                                const int brush = (y % 3 == 0) ? 14 : 0;
                                return std::array<int, 3>{{58 + brush + x, 62 + brush + x, 70 + brush + x}};
                            })});
}


}  // namespace

Bytes JeepGeometry() {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = 40;
    g.sphere[3] = 130;
    g.materials = {Skin(kJeepTexture)};
    g.pivots = JeepPivots();
    // Vertex colours tint the olive texture: the paint near white, so the olive shows.
    const uint32_t olive = Rgba(230, 235, 200), dark = Rgba(70, 72, 64), tyre = Rgba(40, 40, 40),
                   seat = Rgba(160, 120, 80), glass = Rgba(150, 170, 180);
    g.meshes = {
        Box(1, 0, 0, 0, 85, 42, 12, olive),      // the body tub
        Box(1, 52, 0, 15, 33, 36, 5, olive),     // the bonnet
        Box(1, 88, 0, 4, 3, 30, 9, dark),        // the grille
        Box(1, 58, 44, 8, 26, 6, 3, olive),      // the front mudguards
        Box(1, 58, -44, 8, 26, 6, 3, olive),
        Box(1, -58, 44, 8, 26, 6, 3, olive),     // the rear mudguards
        Box(1, -58, -44, 8, 26, 6, 3, olive),
        Box(11, 0, 0, 0, 2, 36, 13, glass),      // the windscreen
        Box(1, 0, 20, 18, 12, 12, 6, seat),      // the front seats
        Box(1, 0, -20, 18, 12, 12, 6, seat),
        Box(1, -50, 0, 16, 22, 36, 4, seat),     // the rear bench
        Box(1, 8, 20, 28, 2, 7, 7, dark),        // the steering wheel
        Box(6, 0, 0, 0, 13, 9, 13, tyre),        // the wheels
        Box(7, 0, 0, 0, 13, 9, 13, tyre),
        Box(8, 0, 0, 0, 13, 9, 13, tyre),
        Box(9, 0, 0, 0, 13, 9, 13, tyre),
        Box(16, 0, 0, 0, 5, 13, 13, tyre),       // the spare wheel
        Box(12, 0, 0, -10, 3, 3, 12, dark),      // the gun's post
        Box(14, 8, 0, 0, 10, 5, 6, dark),        // the gun's receiver
        Box(14, 32, 0, 0, 16, 2, 2, dark),       // its barrel
        Box(14, 6, -7, -4, 4, 3, 4, olive),      // its ammunition box
    };
    for (c3d::Mesh& mesh : g.meshes) {
        for (size_t i = 0; i + 2 < mesh.positions.size(); i += 3) TurnToFront(mesh.positions[i], mesh.positions[i + 1]);
    }
    return c3d::GeometryBlock(g);
}

Bytes JeepStill() {
    c3d::Animation a;
    a.durationMs = 1000;
    for (c3d::Pivot const& p : JeepPivots()) {
        a.pivots.push_back(Tracks(p.id, c3d::Constant(p.position[0]), c3d::Constant(p.position[1]),
                                  c3d::Constant(p.position[2])));
    }
    return c3d::AnimationBlock(a);
}

Bytes MGHighDetailGeometry() {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = 35;
    g.sphere[3] = 100;
    g.materials = {Skin(kMGHighDetailTexture)};
    g.pivots = {At(-1, kGunPivotBase + 0, 0, 0, 0), At(0, kGunPivotBase + 1, 60, 0, 0), At(0, kGunPivotBase + 2, 0, 0, 0),
                At(2, kGunPivotBase + 3, 60, 0, 44)};
    const uint32_t steel = Rgba(230, 230, 235), dark = Rgba(110, 110, 115), wood = Rgba(200, 140, 80),
                   box = Rgba(170, 190, 110);
    g.meshes = {
        Box(1, 0, 0, 22, 3, 3, 22, dark),       // the tripod's column
        Box(1, -14, 12, 8, 14, 2, 2, steel),    // its three legs
        Box(1, -14, -12, 8, 14, 2, 2, steel),
        Box(1, 16, 0, 8, 16, 2, 2, steel),
        Box(3, 0, 0, 0, 12, 6, 7, dark),        // the receiver
        Box(3, 28, 0, 0, 18, 4, 4, steel),      // the barrel's cooling jacket
        Box(3, 52, 0, 0, 8, 2, 2, dark),        // the muzzle
        Box(3, 8, 0, 14, 2, 20, 12, steel),     // the shield
        Box(3, -2, -11, -4, 6, 4, 5, box),      // the ammunition box
        Box(3, -17, 0, -2, 5, 3, 4, wood),      // the grips
    };
    return c3d::GeometryBlock(g);
}

void SetSampleJeepDefinition(ActorDefinition& d) {
    d.variantField = 1;
    d.partField = 1;
    d.models = {{kJeepModel}};
    d.lodDistances = {0};
    d.size = {200.0f, 100.0f, 90.0f};
    d.size2 = d.size;
    d.heightOffsets = {0.0f, 0.0f};
    d.mass = 1500;
    d.maxLife = 400;
    d.lifeRegen = 0;
    d.moveSpeed = 0.0f;  // the jeep drives by its own speed
    d.stateTable = kJeepStateTable;
    d.weapons = {kJeepGunClass, 0, 0, 0, 0, 0, 0, 0};  // row 26: the class's row for definition 10
}

void AddMountedGunWeapon(ActorDefinition& soldier) {
    // The fixed gun, and the jeep's gun he mans from its back.
    for (int gun : {static_cast<int>(kFixedGunClass), static_cast<int>(kJeepGunClass)}) {
        bool added = false;
        for (int& w : soldier.weapons) {
            if (w == gun || w == 0) {
                w = gun;
                added = true;
                break;
            }
        }
        if (!added) throw std::logic_error("the soldier's definition has no free weapon entry for a mounted gun");
    }
}

void AddSampleJeepStateTable(std::vector<Bytes>& entries) { PutVehicleStateTable(entries, kJeepStateTable, JeepStates()); }

void AddVehicleSoldierRows(std::vector<StateRecord>& t) {
    Expect(t.size() > 327, "the soldier's table has no vehicle rows");
    // Off the gun he stands again.
    t[192].next = 0;
    // On the jeep's gun: once he has climbed up he stands at the gun (329, the game swaps the
    // gun into his hands), and off it he stands again.
    t[331].anims = {sampleactors::kVault};
    t[331].next = 329;
    t[332].anims = {sampleactors::kVault};
    t[332].next = 0;
    // Getting in: once he has climbed, he sits at the wheel (the game then gives the jeep
    // control).
    t[326].anims = {sampleactors::kCrouch};
    t[326].next = 327;
    t[327].anims = {sampleactors::kCrouch};
    t[327].next = -1;
    // Getting into the tank: he climbs onto the deck and settles in the hatch; when he stands
    // again the game gives the tank control.
    t[215].anims = {sampleactors::kVault};
    t[215].next = 216;
    t[216].anims = {sampleactors::kCrouch};
    t[216].next = 0;
}

void AddSampleVehicleModels(SampleLevelSet& set) { AddModelsAndTextures(set); }

}  // namespace sample
}  // namespace datakit
