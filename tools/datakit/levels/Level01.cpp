// Level 1, the iron gate (the prologue): a hillside outpost. Its ground, its own records and
// scene, where its objects, vehicles, tank, crate, pickups and cover course stand (their models,
// textures and tables are their figures'), and its road fights on the world builder
// (levels/LevelsOnScripts.cpp puts it under every record its scripts name).
#include "tools/datakit/levels/Level01.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "game/entities/EntityTemplates.h"
#include "tools/datakit/SampleCovers.h"
#include "tools/datakit/SampleEnemyVehicles.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/SampleSkills.h"
#include "tools/datakit/SampleSkills2.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/SampleVehicles.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/formats/SceneWriter.h"
#include "tools/datakit/levels/LevelsOnScripts.h"
#include "tools/datakit/levels/Shared.h"

namespace datakit {
namespace sample {

namespace {

int s_level1Riflemen = 6;  // level 1's rifleman pool

const int kPatchSize = 1024, kCell = 128;

// Level 1's hillside: the road (|y| < 128) is dirt, the rest grass; the road's cells by the
// wood at the west edge lie in its shade.
PatchImage HillPatch(int x0, int y0) {
    TerrainStyle style;
    style.height = Level1Height;
    style.groundTexture = kGrassTexture;
    style.pathTexture = kDirtTexture;
    style.onPath = [](int, int cy) { return std::abs(cy) < kCell; };
    style.shaded = [](int cx, int cy) { return cx < kLevel1ShadeWestOf && std::abs(cy) < 2 * kCell; };
    return TerrainPatch(x0, y0, style);
}

// The hills round level 1, out to 1024 beyond its edges: they rise from the hillside's
// height at the edge to 420 above it, so that from anywhere in the level the ground runs on
// to a skyline of hills. They are drawn only: the level ends at its edges.
PatchImage SurroundingHillPatch(int x0, int y0) {
    TerrainStyle style;
    style.height = [](float x, float y) {
        const float out = std::max(std::fabs(x), std::fabs(y)) - kPatchSize;  // beyond the edge
        const float t = std::min(1.0f, std::max(0.0f, out / kPatchSize));
        return Level1Height(x, y) + 420.0f * t * t * (3.0f - 2.0f * t);
    };
    style.groundTexture = kGrassTexture;
    style.pathTexture = kDirtTexture;
    style.onPath = [](int, int cy) { return std::abs(cy) < kCell; };
    style.walkable = false;
    return TerrainPatch(x0, y0, style);
}

std::array<float, 3> Ground(float x, float y) { return {{x, y, std::round(Level1Height(x, y))}}; }

BoxSpec BoxAt(float x, float y, float sx, float sy, float sz, float yaw = 0) {
    return BoxStanding(Ground(x, y), sx, sy, sz, yaw);
}

void Expect(int index, int wanted) { ExpectRecord(1, index, wanted); }

// The level objects' records must land at the indices the level's scripts name.
void ExpectObject(int index, int wanted) {
    if (index != wanted) {
        throw std::logic_error("level object record " + std::to_string(wanted) + " of level 1 landed at " +
                               std::to_string(index) + ": the level's scripts name it by index");
    }
}

// The enemy jeep's waypoints and the cover course stand at the hillside's height, unrounded.
std::array<float, 3> OnGround(float x, float y) { return {{x, y, Level1Height(x, y)}}; }

// The cover course: a low cover that cannot be vaulted is of kind 6.
const int kKindLowCoverNoVault = 6;

BoxSpec CoverBox(float x, float y, float length, float depth, float height, float yaw) {
    BoxSpec b;
    b.pos = {{x, y, Level1Height(x, y)}};
    b.yaw = yaw;
    b.extent = {{length, depth, height}};
    return b;
}

// The length, depth and height of the scene models the course is drawn with.
struct Look {
    int model;
    float length, depth, height;
};
const Look kSandbagLook = {kObjSandbags, 200.0f, 60.0f, 70.0f};
const Look kConcreteLook = {kObjBarrier, 250.0f, 40.0f, 200.0f};

// Triggers, the patrol, cover and spawn waypoints and a show-hide volume.
void AddLevel1ScriptedEntities(LevelBuilder& level) {
    // Trigger 0 at the start: its script spawns the enemies and starts the music.
    TriggerSpec start;
    start.box = BoxAt(kPlayerStartX, kPlayerStartY, 400, 400, 400);
    start.script = kL1StartScript;
    start.oneShot = true;
    Expect(level.AddRecord(TPL_TRIGGER, TriggerParams(start)), kL1StartTrigger);
    // At the exit: fires when the player (on foot or at the wheel) comes inside; its script is
    // the level's ending (a cut-scene that completes the mission).
    TriggerSpec exit;
    exit.box = BoxAt(kL1ExitX, kL1ExitY, 300, 300, 300);
    exit.script = kL1ExitScript;
    exit.oneShot = true;
    Expect(level.AddRecord(TPL_TRIGGER, TriggerParams(exit)), kL1ExitTrigger);

    // The patrol route: from either spawn point past its stop to the sandbags; each waypoint
    // leads on through a link group of one. The cover ends the path (the soldier holds it
    // and fights); the one that finds it taken waits, and fights, at the waypoint before.
    auto waypoint = [&](float x, float y, int kind, int script, int cover, int next, int wanted) {
        AddScriptedWaypoint(level, 1, Ground(x, y), kind, script, cover, next, wanted);
    };
    waypoint(-100, -100, 1, -1, 0, kL1ToPatrolStop, kL1Patrol1);
    waypoint(200, 0, 1, kL1PatrolStopScript, 0, kL1ToPatrol3, kL1PatrolStop);
    // The patrol's third waypoint lies off the platform, on the ground north of the concrete
    // barrier: the soldier who finds the cover taken waits there out of sight of the start (on
    // the platform he shot down at the start over every cover near it).
    waypoint(470, 180, 1, -1, 0, kL1ToCover, kL1Patrol3);
    waypoint(-200, -300, 6, kL1CoverStopScript, 2, -1, kL1Cover);  // low cover
    waypoint(400, -100, 1, -1, 0, kL1ToPatrol1, kL1Spawn1);
    waypoint(500, 200, 1, -1, 0, kL1ToPatrol1, kL1Spawn2);
    level.AddGroup({kL1Patrol1});
    level.AddGroup({kL1PatrolStop});
    level.AddGroup({kL1Patrol3});
    level.AddGroup({kL1Cover});

    // On the platform the camouflage net is hidden.
    ShowHideSpec net;
    net.box = BoxAt(0, 350, 300, 200, 300);
    net.mode = 1;
    net.objects = {kL1NetObject};
    Expect(level.AddRecord(TPL_SHOW_HIDE, ShowHideParams(net)), kL1ShowHide);
}

}  // namespace

LevelBuilder SampleLevel1() {
    LevelBuilder level(kSampleLevel);

    // Terrain: 2 x 2 patches over [-1024, 1024]^2.
    for (int py = 0; py < 2; ++py) {
        for (int px = 0; px < 2; ++px) level.AddPatch(HillPatch(-kPatchSize + px * kPatchSize, -kPatchSize + py * kPatchSize));
    }
    // The ring of hills round them (patches 4 to 15).
    for (int py = -2; py < 2; ++py) {
        for (int px = -2; px < 2; ++px) {
            if (px >= -1 && px <= 0 && py >= -1 && py <= 0) continue;
            level.AddPatch(SurroundingHillPatch(px * kPatchSize, py * kPatchSize));
        }
    }

    // Scene file objects. Default flags: no layer, play flags 0, fog on, alpha 0 (read as 178/255).
    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    level.AddSceneObject(kObjSkyDome, {{0, 0, 0}}, 0, ScenePackedFlags(15, 0, true, 15));
    level.AddSceneObject(kObjCloudsHigh, {{0, 0, 0}}, 0, ScenePackedFlags(15, 0, true, 15));
    level.AddSceneObject(kObjCloudsLow, {{0, 0, 0}}, 30, ScenePackedFlags(15, 0, true, 15));
    level.AddSceneObject(kObjHouse, Ground(-500, 450), 0, plain);
    level.AddSceneObject(kObjBunker, Ground(300, -450), 0, plain);
    level.AddSceneObject(kObjTower, Ground(650, 550), 45, plain);
    level.AddSceneObject(kObjRadar, Ground(300, -700), 0, ScenePackedFlags(15, 1, false, 0));  // looping
    level.AddSceneObject(kObjCrate, Ground(-300, -200), 0, plain);
    level.AddSceneObject(kObjCrate, Ground(-300, -90), 10, plain);
    level.AddSceneObject(kObjNet, Ground(-100, 650), 0, ScenePackedFlags(15, 0, false, 8));  // alpha 128/255
    // The sun: its marker far out east, pivot 2 high in the sky (found only while the lens
    // flare is switched on).
    level.AddSceneObject(kObjSun, Ground(1200, 0), 0, plain);

    // Level settings: the soldier pool, fog, view distances, the dome as sky layer 1, both
    // cloud rings as layer 2, turning opposite ways.
    LevelSettingsSpec settings;
    settings.poolSizes[1] = s_level1Riflemen;  // riflemen (definition 3) for the scripts to spawn, 6
    settings.poolSizes[kJeepPoolParam] = kL1EnemyJeeps;
    settings.poolSizes[kTargetPoolParam] = 1;  // the supply crate (SampleSkills2.h)
    settings.skyRange = {{kObjSkyDome, kObjSkyDome, kObjCloudsLow, kObjCloudsHigh}};
    settings.skySpin = {{{kObjCloudsLow, 2.0f}, {kObjCloudsHigh, -1.0f}}};
    level.AddLevelSettings(settings);

    // Visibility boxes: the four quadrants, each with its share of the hills round the level;
    // the level is small, so each sees the three others.
    auto quadrant = [](float x, float y) {
        BoxSpec b;
        b.pos = {{x, y, -500}};  // well below and above the hill
        b.extent = {{2048, 2048, 4000}};
        return b;
    };
    level.AddVisibilityBox(quadrant(-1024, -1024), {0, 1, 2, 3});
    level.AddVisibilityBox(quadrant(1024, -1024), {1, 0, 3, 2});
    level.AddVisibilityBox(quadrant(-1024, 1024), {2, 0, 3, 1});
    level.AddVisibilityBox(quadrant(1024, 1024), {3, 1, 2, 0});

    // The buildings block.
    auto solid = [&](BoxSpec const& b, int kind) {
        CollisionSpec c;
        c.box = b;
        c.kind = kind;
        return level.AddCollision(c);
    };
    solid(BoxAt(-500, 450, 300, 200, 240), kKindObstacle);
    solid(BoxAt(300, -450, 260, 200, 105), kKindObstacle);
    solid(BoxAt(650, 550, 140, 140, 530, 45), kKindObstacle);
    // Crates of the scene file.
    solid(BoxAt(-300, -200, 100, 100, 100), kKindObstacle);
    solid(BoxAt(-300, -90, 100, 100, 100, 10), kKindObstacle);

    // Walls round the house yard, placed by static objects.
    level.AddStaticObject(kObjWall, Ground(-500, 250), 0, false);
    solid(BoxAt(-500, 250, 400, 20, 150), kKindObstacle);
    level.AddStaticObject(kObjWall, Ground(-750, 450), 90, false);
    solid(BoxAt(-750, 450, 400, 20, 150, 90), kKindObstacle);

    // A walkable platform by the road.
    level.AddStaticObject(kObjPlatform, Ground(0, 350), 0, false);
    solid(BoxAt(0, 350, 300, 200, 80), kKindWalkable);

    // Low covers (sandbags) and a high cover (concrete barrier).
    level.AddStaticObject(kObjSandbags, Ground(-200, -350), 0, false);
    solid(BoxAt(-200, -350, 200, 60, 70), kKindLowCover);
    level.AddStaticObject(kObjSandbags, Ground(150, 250), 90, false);
    solid(BoxAt(150, 250, 200, 60, 70, 90), kKindLowCover);
    level.AddStaticObject(kObjBarrier, Ground(450, 100), 0, false);
    solid(BoxAt(450, 100, 250, 40, 200), kKindHighCover);

    // A destroyable sandbag wall in front of the bunker: three meshes, life 100.
    CollisionSpec cover;
    cover.box = BoxAt(300, -250, 200, 60, 80);
    cover.kind = kKindLowCover;
    cover.meshBase = kObjCoverIntact;
    cover.fullLife = 100;
    level.AddCollision(cover);

    // Checkpoints: one past the start, the last (type 2) at the exit at the road's east end, off
    // (switched on it would end the level before the exit's scene; the ending completes the
    // mission itself).
    // The first reaches across the whole ground north to south: whatever way a player takes
    // east from the start, he crosses it.
    level.AddCheckpoint(BoxAt(-400, 0, 200, 2200, 300), 1);
    Expect(level.AddCheckpoint(BoxAt(kL1ExitX, kL1ExitY, 300, 300, 300), 2, false), kL1FinalCheckpoint);

    // The player starts in the south-west, facing the outpost (north-east): a level yaw is
    // the game yaw plus 90, so 135 here faces along +x +y.
    level.AddPlayerStart(Ground(kPlayerStartX, kPlayerStartY), 135, true);

    // The radar's hum near the bunker, every 4 to 6 s while the player is there.
    level.AddSoundTrigger(BoxAt(300, -700, 400, 400, 300), kRadarSound, 150, false, 4000, 2000);

    AddLevel1ScriptedEntities(level);
    return level;
}

float Level1Height(float x, float y) {
    // Rising to the east, rolling north to south.
    return 120.0f + 0.08f * x + 25.0f * std::sin(y * 0.006f);
}

void SetLevel1RiflemanPool(int riflemen) { s_level1Riflemen = riflemen; }
int Level1RiflemanPool() { return s_level1Riflemen; }

// The level's objects, vehicles, cover and pickups beside its own records: their models and
// textures are their figures' (SampleLevelObjects.cpp, SampleVehicles.cpp).

void AddLevel1Objects(LevelBuilder& level) {
    // The machine-gun station south-west of the bunker, over the enemy jeep's lane by the
    // radar: it turns 45 either way from south-south-east, so the start, the way north, the
    // road and the exit all lie outside its reach. It stands clear of the bunker's wall: a
    // soldier leaving it steps back toward the bunker, and from closer in he was set against
    // the wall where no step took him anywhere.
    const float gunYaw = 290.0f;
    std::array<float, 3> gun = Ground(200, -720);
    ExpectObject(level.AddStaticObject(kObjStationGun, gun, gunYaw, false), kL1GunObject);
    WaypointSpec station;
    station.pos = gun;  // the gunner's place is the gun object's origin
    station.kind = 17;
    station.gunEntity = kL1GunObject;
    station.yaw = gunYaw;
    ExpectObject(level.AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(station)), kL1GunStation);

    // The strafing gun above the road and the two ends of its sweep.
    BulletGeneratorSpec generator;
    generator.pos = {{0.0f, 350.0f, Level1Height(0, 350) + 250.0f}};
    ExpectObject(level.AddRecord(TPL_BULLET_GENERATOR, BulletGeneratorParams(generator)), kL1Generator);
    for (float x : {-700.0f, 300.0f}) {
        WaypointSpec mark;
        mark.pos = Ground(x, 0);
        ExpectObject(level.AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(mark)), x < 0 ? kL1StrafeFrom : kL1StrafeTo);
    }

    // Smoke over the bunker from the start, and a plume by the road once the strafing begins.
    ParticleEmitterSpec smoke;
    smoke.effectType = 12;
    smoke.pos = Ground(300, -450);
    smoke.pos[2] += 70.0f;
    smoke.extent = {{100, 100, 200}};
    ExpectObject(level.AddRecord(TPL_PARTICLE_EMITTER, ParticleEmitterParams(smoke)), kL1SmokeEmitter);
    ParticleEmitterSpec roadside = smoke;
    roadside.enabled = false;
    roadside.effectType = 17;
    roadside.pos = Ground(-300, 60);
    ExpectObject(level.AddRecord(TPL_PARTICLE_EMITTER, ParticleEmitterParams(roadside)), kL1ScriptedEmitter);

    // Pickups (those by the start behind the player, out of the opening view): rifle
    // ammunition (the row of the rifle's class, 2) that comes back, a rifle once, and
    // ammunition at the patrol's cover that shows up when the patrol is dead.
    RewardSpec ammo;
    ammo.pos = Ground(-850, -700);  // in the clear way north, east of the north-south cover
    ammo.ammoRow = kRifleAmmoRow;
    ammo.clips = 2;
    ammo.respawn = 10000;
    ExpectObject(level.AddRecord(TPL_REWARD, RewardParams(ammo)), kL1AmmoPickup);
    RewardSpec rifle;
    rifle.pos = Ground(-700, -950);
    rifle.kind = 1;
    rifle.weaponRow = kRifleWeaponRow;
    rifle.respawn = -1;
    ExpectObject(level.AddRecord(TPL_REWARD, RewardParams(rifle)), kL1WeaponPickup);
    RewardSpec cover = ammo;
    cover.pos = Ground(-200, -345);
    cover.enabled = false;
    cover.respawn = -1;
    ExpectObject(level.AddRecord(TPL_REWARD, RewardParams(cover)), kL1CoverBox);

    // Triggers: at the start the gunner is sent to the station; on the road the strafing
    // begins; around the patrol's ground the box appears once two of its soldiers are dead.
    TriggerSpec gunner;
    gunner.box = BoxAt(kPlayerStartX, kPlayerStartY, 400, 400, 400);
    gunner.script = kL1GunnerScript;
    gunner.oneShot = true;
    ExpectObject(level.AddRecord(TPL_TRIGGER, TriggerParams(gunner)), kL1GunnerTrigger);
    TriggerSpec road;
    road.box = BoxAt(-550, 0, 300, 500, 400);
    road.script = kL1RoadScript;
    road.oneShot = true;
    ExpectObject(level.AddRecord(TPL_TRIGGER, TriggerParams(road)), kL1RoadTrigger);
    TriggerSpec patrol;
    patrol.box = BoxAt(150, 0, 1000, 900, 600);
    patrol.type = 2;
    patrol.count = 2;
    patrol.script = kL1CoverScript;
    patrol.oneShot = true;
    ExpectObject(level.AddRecord(TPL_TRIGGER, TriggerParams(patrol)), kL1CoverTrigger);
}

void AddLevel1EnemyJeep(LevelBuilder& level) {
    // From the south-east along the southern edge toward the player's start. It halts well
    // short of the concrete barrier of the dash course east of the start (at x -200 across
    // this line): driven on into it, its box reached through the barrier and crushed a
    // soldier taking cover behind it, who could not see it coming.
    struct Point {
        float x, y;
        int linkGroup, wanted;
    } const route[] = {{800, -850, kL1ToJeepEnd, kL1JeepStart}, {100, -850, -1, kL1JeepEnd}};
    for (Point const& p : route) {
        WaypointSpec w;
        w.pos = OnGround(p.x, p.y);
        w.size = {{200, 200, 300}};
        w.yaw = 180;  // facing -x, along the route
        w.kind = 1;
        w.linkGroup = p.linkGroup;
        const int index = level.AddRecord(TPL_JEEP_WAYPOINT, WaypointParams(w));
        if (index != p.wanted) {
            throw std::logic_error("jeep waypoint " + std::to_string(p.wanted) + " of level 1 landed at " +
                                   std::to_string(index) + ": the level's scripts name it by index");
        }
    }
    level.AddGroup({kL1JeepEnd});
}

void AddLevel1Covers(LevelBuilder& level) {
    // Each cover is drawn: a scene model stretched to its box (sandbags for the low covers,
    // concrete for the high one), so what blocks the soldier is what he sees.
    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    auto cover = [&](float x, float y, float yaw, float height, int kind, float depth, Look const& look) {
        CollisionSpec c;
        c.box = CoverBox(x, y, kCourseLength, depth, height, yaw);
        c.kind = kind;
        level.AddSceneObject(look.model, {{x, y, std::round(c.box.pos[2])}}, yaw, plain,
                             {{kCourseLength / look.length, depth / look.depth, height / look.height}});
        return level.AddCollision(c);
    };
    // The low cover and, end to end on its east, the high cover. The high cover stands 25
    // proud of the low one on both sides: a soldier moving on from low cover (held 70 off
    // its face) to high cover (held 50 off) is then set 5 back, never ahead of where he was.
    cover(kCourseLowX, kCourseY, 0, 70, kKindLowCover, kCourseDepth, kSandbagLook);
    cover(kCourseLowX + kCourseLength, kCourseY, 0, 200, kKindHighCover, kCourseDepth + 50, kConcreteLook);
    // West of the way north, a low cover that cannot be vaulted, running north to south.
    cover(kCourseKind6X, kCourseKind6Y, kCourseKind6Yaw, 70, kKindLowCoverNoVault, kCourseDepth, kSandbagLook);
}

void AddDashCovers(LevelBuilder& level) {
    // East of the start (behind the views of the house): sandbags 260 ahead, a concrete
    // barrier 600 ahead, both square to the line.
    auto place = [&](float d, int model, float length, float depth, float height, int kind) {
        const float x = static_cast<float>(kPlayerStartX) + d, y = static_cast<float>(kPlayerStartY);
        const std::array<float, 3> ground{{x, y, std::round(Level1Height(x, y))}};
        level.AddStaticObject(model, ground, 90, false);
        CollisionSpec c;
        c.box.pos = ground;
        c.box.yaw = 90;
        c.box.extent = {{length, depth, height}};
        c.kind = kind;
        level.AddCollision(c);
    };
    place(260, kObjSandbags, 200, 60, 70, kKindLowCover);
    place(600, kObjBarrier, 250, 40, 200, kKindHighCover);
}

int AddSampleTank(LevelBuilder& level) {
    const float z = Level1Height(kTankX, kTankY);
    return level.AddRecord(TPL_PLAYER_TANK, {IntParam(0),                        // 0
                                            VecParam(kTankX, kTankY, z),        // 1 position
                                            FloatParam(kTankYaw),               // 2 yaw
                                            IntParam(0), IntParam(0),           // 3-4
                                            IntParam(0),                        // 5 initial state
                                            BoolParam(false)});                 // 6 not under control
}

CrateRecords AddSupplyCrate(LevelBuilder& level) {
    const std::array<float, 3> ground{{kL1CrateX, kL1CrateY, std::round(Level1Height(kL1CrateX, kL1CrateY))}};
    CrateRecords r;
    r.crate = level.AddStaticObject(kObjCrate, ground, 30, false);
    if (r.crate != kL1CrateRecord) {
        throw std::logic_error("level 1's supply crate landed at record " + std::to_string(r.crate) +
                               ", its script names " + std::to_string(kL1CrateRecord));
    }
    TriggerSpec opening;
    opening.box.pos = {{static_cast<float>(kPlayerStartX), static_cast<float>(kPlayerStartY),
                        std::round(Level1Height(kPlayerStartX, kPlayerStartY))}};
    opening.box.extent = {{400.0f, 400.0f, 400.0f}};
    opening.script = kL1CrateTargetScript;
    opening.oneShot = true;
    r.trigger = level.AddRecord(TPL_TRIGGER, TriggerParams(opening));
    return r;
}

int AddFlameThrowerPickup(LevelBuilder& level) {
    RewardSpec pickup;
    pickup.pos = {{kL1FlameThrowerX, kL1FlameThrowerY, std::round(Level1Height(kL1FlameThrowerX, kL1FlameThrowerY))}};
    pickup.kind = 1;
    pickup.weaponRow = kFlameThrowerPickupRow;
    pickup.respawn = -1;
    return level.AddRecord(TPL_REWARD, RewardParams(pickup));
}

void AddLevel1Vehicles(LevelBuilder& level) {
    // The jeep, on the road west of the road's trigger, clear of the walls and the house yard.
    const float z = Level1Height(kJeepX, kJeepY);
    level.AddRecord(TPL_PLAYER_JEEP, {IntParam(0),                     // 0
                                     VecParam(kJeepX, kJeepY, z),     // 1 position
                                     FloatParam(0.0f),                // 2 yaw
                                     IntParam(0), IntParam(0),        // 3-4
                                     IntParam(0),                     // 5 initial state
                                     BoolParam(false)});              // 6 not under control

    // The high-detail gun first: the first machine-gun station to start up looks for it, and
    // the one placed by the level objects comes before this.
    const std::array<float, 3> gun = Ground(kSecondGunX, kSecondGunY);
    level.AddStaticObject(kObjMGHighDetail, gun, kSecondGunYaw, false);
    const int gunObject = level.AddStaticObject(kObjStationGun, gun, kSecondGunYaw, false);
    WaypointSpec station;
    station.pos = gun;  // the gunner's place is the gun object's origin
    station.kind = 17;
    station.gunEntity = gunObject;
    station.yaw = kSecondGunYaw;
    level.AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(station));
}

void AddSampleLevel1(SampleLevelSet& set) {
    set.levels.push_back(SampleLevel1());
    AddLevelObjectModels(set);  // SampleLevelObjects.cpp
    // Records the scripts do not name by index come after those they do.
    for (LevelBuilder& level : set.levels) {
        if (level.LevelId() != kSampleLevel) continue;
        AddLevel1Objects(level);
        AddLevel1EnemyJeep(level);
        AddLevel1Covers(level);
        AddDashCovers(level);
        AddSampleTank(level);
        AddSupplyCrate(level);
        AddFlameThrowerPickup(level);
        AddSampleVehicleModels(set);  // SampleVehicles.cpp
        AddLevel1Vehicles(level);
    }
}

// On the world builder: the road's fights.
void AddLevel1RoadFightsOnScripts(ScriptWorldLayout* layout) {
    // Level 1's own riflemen of the road's fights come where its player goes: on the road
    // from the start's yard east to the exit, on foot or at the jeep's wheel. Each of those
    // scripts' triggers stands across the road, and the waypoint it spawns at stands ahead
    // of it, at cover by the road, facing the way the player comes.
    auto ground = [](float x, float y) { return std::array<float, 3>{{x, y, std::round(Level1Height(x, y))}}; };
    struct Fight {
        int slot;       // the script spawning them
        float triggerX; // where its trigger stands across the road
        int waypoint;   // where they spawn
        float x, y;     // that waypoint, behind its cover
    };
    // The first stands at the checkpoint by the yard, so that a player killed in these
    // fights comes back on the road, not at the start; each pair is in its place and sees
    // him coming some 600 units off.
    const Fight fights[] = {
        {85, -350, kL1RoadFightBySandbags, 215, 250},  // east of the sandbags north of the road
        {89, 40, kL1RoadFightByBunker, 300, -315},   // behind the bunker's sandbag wall
        {86, 300, kL1RoadFightByBarrier, 450, 165},    // behind the concrete barrier
        {94, 600, kL1RoadFightByBarrier, 450, 165},    // the barrier's second pair
    };
    for (const Fight& f : fights) {
        BoxSpec box;
        box.pos = ground(f.triggerX, 0);
        // Those east of the yard are released across the whole ground: the way east along
        // the south, by the radar, meets them too.
        box.extent = {{120, f.triggerX > 0 ? 2200.0f : 300.0f, 400}};
        layout->slotBoxes[f.slot] = box;
        layout->places[f.waypoint] = ground(f.x, f.y);
    }
}

}  // namespace sample
}  // namespace datakit
