// Level 1's scripted level objects and what they draw.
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

std::array<float, 3> Ground(float x, float y) { return {{x, y, std::round(Level1Height(x, y))}}; }

BoxSpec BoxAt(float x, float y, float sx, float sy, float sz) {
    BoxSpec b;
    b.pos = Ground(x, y);
    b.extent = {{sx, sy, sz}};
    return b;
}

void Expect(int index, int wanted) {
    if (index != wanted) {
        throw std::logic_error("level object record " + std::to_string(wanted) + " of level 1 landed at " +
                               std::to_string(index) + ": the level's scripts name it by index");
    }
}

// A 16 x 16 texture of one colour with a little speckle.
Bytes Speckled(int r, int g, int b) {
    ByteWriter w;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            int s = ((x * 73 + y * 151) % 97) % 20;
            w.Raw(SolidPixels(1, 1, TEXFMT_RGB565, static_cast<uint8_t>(r + s), static_cast<uint8_t>(g + s),
                              static_cast<uint8_t>(b + s), 255));
        }
    }
    return TextureStream(16, 16, TEXFMT_RGB565, w.bytes());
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

void AddRecords(LevelBuilder& level) {
    // The machine-gun station south-west of the bunker, over the enemy jeep's lane by the
    // radar: it turns 45 either way from south-south-east, so the start, the way north, the
    // road and the exit all lie outside its reach. It stands clear of the bunker's wall: a
    // soldier leaving it steps back toward the bunker, and from closer in he was set against
    // the wall where no step took him anywhere.
    const float gunYaw = 290.0f;
    std::array<float, 3> gun = Ground(200, -720);
    Expect(level.AddStaticObject(kObjStationGun, gun, gunYaw, false), kL1GunObject);
    WaypointSpec station;
    station.pos = gun;  // the gunner's place is the gun object's origin
    station.kind = 17;
    station.gunEntity = kL1GunObject;
    station.yaw = gunYaw;
    Expect(level.AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(station)), kL1GunStation);

    // The strafing gun above the road and the two ends of its sweep.
    BulletGeneratorSpec generator;
    generator.pos = {{0.0f, 350.0f, Level1Height(0, 350) + 250.0f}};
    Expect(level.AddRecord(TPL_BULLET_GENERATOR, BulletGeneratorParams(generator)), kL1Generator);
    for (float x : {-700.0f, 300.0f}) {
        WaypointSpec mark;
        mark.pos = Ground(x, 0);
        Expect(level.AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(mark)), x < 0 ? kL1StrafeFrom : kL1StrafeTo);
    }

    // Smoke over the bunker from the start, and a plume by the road once the strafing begins.
    ParticleEmitterSpec smoke;
    smoke.effectType = 12;
    smoke.pos = Ground(300, -450);
    smoke.pos[2] += 70.0f;
    smoke.extent = {{100, 100, 200}};
    Expect(level.AddRecord(TPL_PARTICLE_EMITTER, ParticleEmitterParams(smoke)), kL1SmokeEmitter);
    ParticleEmitterSpec roadside = smoke;
    roadside.enabled = false;
    roadside.effectType = 17;
    roadside.pos = Ground(-300, 60);
    Expect(level.AddRecord(TPL_PARTICLE_EMITTER, ParticleEmitterParams(roadside)), kL1ScriptedEmitter);

    // Pickups (those by the start behind the player, out of the opening view): rifle
    // ammunition (the row of the rifle's class, 2) that comes back, a rifle once, and
    // ammunition at the patrol's cover that shows up when the patrol is dead.
    RewardSpec ammo;
    ammo.pos = Ground(-850, -700);  // in the clear way north, east of the north-south cover
    ammo.ammoRow = kRifleAmmoRow;
    ammo.clips = 2;
    ammo.respawn = 10000;
    Expect(level.AddRecord(TPL_REWARD, RewardParams(ammo)), kL1AmmoPickup);
    RewardSpec rifle;
    rifle.pos = Ground(-700, -950);
    rifle.kind = 1;
    rifle.weaponRow = kRifleWeaponRow;
    rifle.respawn = -1;
    Expect(level.AddRecord(TPL_REWARD, RewardParams(rifle)), kL1WeaponPickup);
    RewardSpec cover = ammo;
    cover.pos = Ground(-200, -345);
    cover.enabled = false;
    cover.respawn = -1;
    Expect(level.AddRecord(TPL_REWARD, RewardParams(cover)), kL1CoverBox);

    // Triggers: at the start the gunner is sent to the station; on the road the strafing
    // begins; around the patrol's ground the box appears once two of its soldiers are dead.
    TriggerSpec gunner;
    gunner.box = BoxAt(kPlayerStartX, kPlayerStartY, 400, 400, 400);
    gunner.script = kL1GunnerScript;
    gunner.oneShot = true;
    Expect(level.AddRecord(TPL_TRIGGER, TriggerParams(gunner)), kL1GunnerTrigger);
    TriggerSpec road;
    road.box = BoxAt(-550, 0, 300, 500, 400);
    road.script = kL1RoadScript;
    road.oneShot = true;
    Expect(level.AddRecord(TPL_TRIGGER, TriggerParams(road)), kL1RoadTrigger);
    TriggerSpec patrol;
    patrol.box = BoxAt(150, 0, 1000, 900, 600);
    patrol.type = 2;
    patrol.count = 2;
    patrol.script = kL1CoverScript;
    patrol.oneShot = true;
    Expect(level.AddRecord(TPL_TRIGGER, TriggerParams(patrol)), kL1CoverTrigger);
}

}  // namespace

Bytes StationGunGeometry() { return StationGun(); }

void AddLevelObjects(SampleLevelSet& set) {
    AddModels(set);
    for (LevelBuilder& level : set.levels) {
        if (level.LevelId() == kSampleLevel) AddRecords(level);
    }
}

}  // namespace sample
}  // namespace datakit
