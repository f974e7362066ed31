// Level 2 of the sample campaign: a hill village in the dry south.
#include "tools/datakit/levels/Level02.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/datakit/formats/LevelPickupRecords.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/layout/RouteWorld.h"
#include "tools/datakit/levels/LevelsOnScripts.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/SampleSoldier.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/levels/Shared.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

namespace {

const int kPatch = 1024;

std::array<float, 3> Ground(float x, float y) { return {{x, y, std::round(Level2Height(x, y))}}; }

BoxSpec BoxAt(float x, float y, float sx, float sy, float sz, float yaw = 0) {
    return BoxStanding(Ground(x, y), sx, sy, sz, yaw);
}

void Expect(int index, int wanted) { ExpectRecord(2, index, wanted); }

// ---- models and textures

// A whitewashed stone house with a flat terracotta roof, a parapet and a dark door.
Bytes StoneHouse() {
    uint32_t plaster = Rgba(236, 226, 200), base = Rgba(180, 165, 140), roof = Rgba(176, 84, 52),
             door = Rgba(70, 50, 35);
    return SceneModelGeometry(9000, {kL2StoneTexture, kRoofTexture},
                              {SceneBlock(0, 0, 260, 220, 30, base), SceneBlock(0, 0, 250, 210, 170, plaster, 0, 30),
                               SceneBlock(0, 0, 270, 230, 14, roof, 1, 200), SceneBlock(0, 0, 270, 12, 24, plaster, 0, 214),
                               SceneBlock(-126, 0, 4, 60, 110, door, 0, 0)},
                              200, 110);
}

// A clump of olive-green scrub.
Bytes Bush() {
    uint32_t leaf = Rgba(120, 140, 70), dark = Rgba(90, 110, 55);
    return SceneModelGeometry(9100, {kL2LeafTexture},
                              {SceneBlock(0, 0, 70, 60, 45, leaf), SceneBlock(18, 10, 45, 40, 70, dark),
                               SceneBlock(-20, -14, 40, 44, 35, leaf)},
                              55, 30);
}

void AddModels(SampleLevelSet& set) {
    std::vector<std::pair<int, Bytes>> const added = {
        {kObjStoneHouse, StoneHouse()}, {kObjBush, Bush()}, {kObjMountedGunCloseUp, StationGunGeometry()}};
    for (auto const& m : added) {
        if (m.first > static_cast<int>(set.models.size()) || !set.models[m.first - 1].geometry.empty()) {
            throw std::logic_error("scene model " + std::to_string(m.first) + " of level 2 is taken or out of order");
        }
        set.models[m.first - 1].geometry = m.second;
    }
    std::vector<std::pair<int, Bytes>> const textures = {
        {kL2DustTexture, SpeckledTexture(196, 170, 120, 36)},  // pale dust of the street and square
        {kL2ScrubTexture, SpeckledTexture(150, 140, 70, 50)},  // dry scrub
        {kL2StoneTexture, SpeckledTexture(200, 195, 180, 40)},
        {kL2LeafTexture, SpeckledTexture(80, 100, 45, 40)},
    };
    for (auto const& t : textures) {
        for (auto const& have : set.textures) {
            if (have.first == t.first) throw std::logic_error("texture " + std::to_string(t.first) + " is taken");
        }
        set.textures.push_back(t);
    }
}

// ---- the level

// The street climbing north through the village and the square at its heart are dust, and so
// is the track that leaves the village west from where the player starts, down the valley.
bool OnStreet(int cx, int cy) {
    bool square = std::abs(cx) < 384 && cy > -128 && cy < 384;
    bool street = std::abs(cx + cy / 8) < 128;
    bool track = cx < kL2StartX && std::abs(cy - kL2StartY) < 160;
    return square || street || track;
}

void AddScene(LevelBuilder& level) {
    TerrainStyle style;
    style.height = Level2Height;
    style.groundTexture = kL2ScrubTexture;
    style.pathTexture = kL2DustTexture;
    style.onPath = OnStreet;
    for (int py = 0; py < 2; ++py) {
        for (int px = 0; px < 2; ++px) level.AddPatch(TerrainPatch(-kPatch + px * kPatch, -kPatch + py * kPatch, style));
    }
    // The slope west of the village down to the road: from the square the way to the road's
    // first fight leads across it (the road's own ground reaches up to the village's south).
    level.AddPatch(TerrainPatch(-2 * kPatch, 0, style));

    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    const int16_t sky = ScenePackedFlags(15, 0, true, 15);
    level.AddSceneObject(kObjSkyDome, {{0, 0, 0}}, 0, sky);
    level.AddSceneObject(kObjCloudsHigh, {{0, 0, 0}}, 70, sky);
    level.AddSceneObject(kObjCloudsLow, {{0, 0, 0}}, 10, sky);
    // The afternoon sun stands in the east; the start script switches its flare on.
    level.AddSceneObject(kObjSun, Ground(1200, -200), 0, plain);

    struct Placed {
        int model;
        float x, y, yaw;
    };
    Placed const houses[] = {{kObjStoneHouse, -330, 320, 0},  {kObjStoneHouse, 330, 360, 90},
                             {kObjStoneHouse, -420, -80, 90}, {kObjStoneHouse, 420, -60, 0},
                             {kObjStoneHouse, 40, 720, 0},    {kObjHouse, -620, 620, 30}};
    for (Placed const& h : houses) level.AddSceneObject(h.model, Ground(h.x, h.y), h.yaw, plain);
    Placed const crates[] = {{kObjCrate, -150, 180, 0}, {kObjCrate, -150, 290, 15}, {kObjCrate, 200, -20, 40},
                             {kObjCrate, 560, 600, 0}};
    for (Placed const& c : crates) level.AddSceneObject(c.model, Ground(c.x, c.y), c.yaw, plain);
    Placed const bushes[] = {{kObjBush, -820, -480, 0}, {kObjBush, -600, -880, 40}, {kObjBush, -300, -600, 10},
                             {kObjBush, 300, -650, 70}, {kObjBush, 700, -300, 20}, {kObjBush, 820, 200, 50},
                             {kObjBush, -800, 150, 30}, {kObjBush, -640, 880, 0}, {kObjBush, 650, 900, 80},
                             {kObjBush, 150, -400, 15}, {kObjBush, -520, -300, 60}, {kObjBush, 880, -820, 0}};
    for (Placed const& b : bushes) level.AddSceneObject(b.model, Ground(b.x, b.y), b.yaw, plain);
    // The mounted gun's close-up, hidden until the player takes the gun.
    level.AddSceneObject(kObjMountedGunCloseUp, Ground(-150, -330), 180, plain);
}

void AddSolid(LevelBuilder& level, BoxSpec const& b, int kind) {
    CollisionSpec c;
    c.box = b;
    c.kind = kind;
    level.AddCollision(c);
}

// Records the scripts name, in the order of their indices.
void AddScriptedRecords(LevelBuilder& level) {
    TriggerSpec start;
    start.box = BoxAt(kL2StartX, kL2StartY, 400, 400, 400);
    start.script = kL2StartScript;
    start.oneShot = true;
    Expect(level.AddRecord(TPL_TRIGGER, TriggerParams(start)), kL2StartTrigger);
    // The exit at the far end of the level's road west (levels/LevelsOnScripts.h): once the start
    // script has switched it on, the player coming inside ends the mission. (The soldiers about
    // the square are the player's own side: a rule of "no one left alive there" would end it at
    // once.)
    TriggerSpec exit;
    exit.box = BoxAt(kL2RoadEndX, kL2StartY, 300, 2400, 400);  // across the whole of the road's ground
    exit.enabled = false;
    exit.script = kL2ExitScript;
    exit.oneShot = true;
    Expect(level.AddRecord(TPL_TRIGGER, TriggerParams(exit)), kL2ExitTrigger);

    // The patrol comes down from the north road through the square to the sandbags south of
    // it; a second cover by the well holds its rifleman from the start.
    auto waypoint = [&](float x, float y, int kind, int script, int cover, int next, int wanted) {
        AddScriptedWaypoint(level, 2, Ground(x, y), kind, script, cover, next, wanted);
    };
    waypoint(80, 450, 1, -1, 0, 0, kL2PatrolA);
    waypoint(0, 150, 1, kL2PatrolStopScript, 0, 1, kL2PatrolStop);
    waypoint(-60, 0, 1, -1, 0, 2, kL2PatrolB);
    waypoint(100, -140, 6, kL2CoverScript, 2, -1, kL2Cover);
    waypoint(120, 800, 1, -1, 0, 3, kL2Spawn1);
    waypoint(-150, 820, 1, -1, 0, 3, kL2Spawn2);
    waypoint(420, -230, 6, kL2CoverScript, 2, -1, kL2WellCover);
    level.AddGroup({kL2PatrolStop});
    level.AddGroup({kL2PatrolB});
    level.AddGroup({kL2Cover});
    level.AddGroup({kL2PatrolA});

    // The mounted gun on the terrace above the road, facing up the street.
    const float gunYaw = 180.0f;
    std::array<float, 3> gun = Ground(-150, -330);
    Expect(level.AddStaticObject(kObjStationGun, gun, gunYaw, false), kL2GunObject);
    WaypointSpec station;
    station.pos = gun;
    station.kind = 17;
    station.gunEntity = kL2GunObject;
    station.yaw = gunYaw;
    Expect(level.AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(station)), kL2GunStation);

    RewardSpec ammo;
    ammo.pos = Ground(-880, -700);
    ammo.ammoRow = kRifleAmmoRow;
    ammo.clips = 2;
    ammo.respawn = 15000;
    Expect(level.AddRecord(TPL_REWARD, RewardParams(ammo)), kL2AmmoPickup);
    RewardSpec rifle;
    rifle.pos = Ground(-300, -260);
    rifle.kind = 1;
    rifle.weaponRow = kRifleWeaponRow;
    Expect(level.AddRecord(TPL_REWARD, RewardParams(rifle)), kL2WeaponPickup);

    // Smoke from the burning house east of the square.
    ParticleEmitterSpec smoke;
    smoke.effectType = 12;
    smoke.pos = Ground(330, 360);
    smoke.pos[2] += 220.0f;
    smoke.extent = {{100, 100, 200}};
    Expect(level.AddRecord(TPL_PARTICLE_EMITTER, ParticleEmitterParams(smoke)), kL2Smoke);
}

LevelBuilder Level2() {
    LevelBuilder level(kSampleLevel2);
    AddScene(level);

    // Six riflemen of definition 4 for the scripts to spawn; a warm haze; the dome and both
    // cloud rings as the sky.
    LevelSettingsSpec settings;
    settings.poolSizes[0] = 6;
    settings.fogColor = 0xE2D6BC;
    settings.fogStart = 1500;
    settings.fogEnd = 4200;
    settings.skyRange = {{kObjSkyDome, kObjSkyDome, kObjCloudsLow, kObjCloudsHigh}};
    settings.skySpin = {{{kObjCloudsLow, 1.5f}, {kObjCloudsHigh, -0.8f}}};
    level.AddLevelSettings(settings);

    auto quadrant = [](float x, float y) {
        BoxSpec b;
        b.pos = {{x, y, -500}};
        b.extent = {{1024, 1024, 4000}};
        return b;
    };
    level.AddVisibilityBox(quadrant(-512, -512), {0, 1, 2, 3});
    level.AddVisibilityBox(quadrant(512, -512), {1, 0, 3, 2});
    level.AddVisibilityBox(quadrant(-512, 512), {2, 0, 3, 1});
    level.AddVisibilityBox(quadrant(512, 512), {3, 1, 2, 0});

    AddScriptedRecords(level);

    // The houses and crates of the scene block.
    struct Solid {
        float x, y, sx, sy, sz, yaw;
    };
    Solid const solids[] = {{-330, 320, 270, 230, 240, 0},  {330, 360, 270, 230, 240, 90}, {-420, -80, 270, 230, 240, 90},
                            {420, -60, 270, 230, 240, 0},   {40, 720, 270, 230, 240, 0},   {-620, 620, 300, 200, 240, 30},
                            {-150, 180, 100, 100, 100, 0}, {-150, 290, 100, 100, 100, 15}, {200, -20, 100, 100, 100, 40},
                            {560, 600, 100, 100, 100, 0}};
    for (Solid const& s : solids) AddSolid(level, BoxAt(s.x, s.y, s.sx, s.sy, s.sz, s.yaw), kKindObstacle);

    // Garden walls along the street and the terrace wall in front of the gun.
    Solid const walls[] = {{-250, 520, 400, 20, 150, 90}, {250, 560, 400, 20, 150, 90}, {-620, 250, 400, 20, 150, 0},
                           {620, 220, 400, 20, 150, 0},   {-150, -400, 400, 20, 150, 0}};
    for (Solid const& w : walls) {
        level.AddStaticObject(kObjWall, Ground(w.x, w.y), w.yaw, false);
        AddSolid(level, BoxAt(w.x, w.y, w.sx, w.sy, w.sz, w.yaw), kKindObstacle);
    }

    // The low covers the patrol and the well's rifleman hold, and a barrier on the square.
    level.AddStaticObject(kObjSandbags, Ground(100, -190), 0, false);
    AddSolid(level, BoxAt(100, -190, 200, 60, 70), kKindLowCover);
    level.AddStaticObject(kObjSandbags, Ground(420, -280), 0, false);
    AddSolid(level, BoxAt(420, -280, 200, 60, 70), kKindLowCover);
    level.AddStaticObject(kObjBarrier, Ground(-200, 60), 90, false);
    AddSolid(level, BoxAt(-200, 60, 250, 40, 200, 90), kKindHighCover);

    // The checkpoints stand along the level's road, the last (type 2) at its end, at the exit
    // (levels/LevelsOnScripts.cpp).

    // The player starts below the village in the south-west, facing west down the track the
    // level's road leaves by: its opening stands a few steps on.
    level.AddPlayerStart(Ground(kL2StartX, kL2StartY), 270, true);

    // Voices from the square while the player is near it.
    level.AddSoundTrigger(BoxAt(0, 250, 800, 700, 400), kChatterFirst + 3, 140, false, 5000, 3000);
    return level;
}

}  // namespace

float Level2Height(float x, float y) {
    // The ridge rises to the north; gentle folds run across it east to west.
    return 80.0f + 0.07f * y + 30.0f * std::sin(x * 0.005f) * std::cos(y * 0.004f);
}

void AddSampleLevel2(SampleLevelSet& set) {
    AddModels(set);
    set.levels.push_back(Level2());
}

Samples SoldierChatter(int id, int rate) {
    const int syllables = 3 + id % 3;
    const double voice = 150.0 + 12.0 * (id % 8);  // Hz
    std::vector<Samples> parts;
    for (int k = 0; k < syllables; ++k) {
        double rise = ((id + k) % 3 == 0) ? 1.25 : ((id + k) % 3 == 1 ? 1.0 : 0.85);
        parts.push_back(Noise(25, rate, 0.15, static_cast<uint32_t>(id * 31 + k)));  // a consonant
        parts.push_back(Tone(voice * rise, 70 + 15 * ((id + k) % 4), rate, 0.45));
    }
    return Concat(parts);
}

// On the world builder: the road out of the village and back to the exit.
void AddLevel2RoadOnScripts(ScriptWorldLayout* layout) {
    // Level 2 is fought along its scripts' road: out of the village from the start, west down
    // the valley to the exit at its end. Its triggers stand along it (the opening at the
    // start), and the ground follows the ridge's.
    // The village's start stays the level's own (its start script, its first view): the
    // road's opening stands a short walk west of it, where the road leaves the village.
    auto at = [](float x, float y) { return std::array<float, 3>{{x, y, Level2Height(x, y)}}; };
    layout->route = {at(kL2RoadStartX, kL2StartY), at(kL2RoadEndX, kL2StartY)};
    // The soldier the opening hands the player stands a step back from the road's start,
    // between the allies it spawns beside it, facing on (west: level yaw 270): every trigger
    // of the road is ahead of him.
    layout->places[kL2OpeningSoldier] = at(kL2RoadStartX + 80.0f, kL2StartY);
    layout->facing[kL2OpeningSoldier] = 270.0f;
    // Its fights one at a time: each group first seen some 2,200 to 2,400 units on from its
    // trigger, at or just past the edge of the enemy's range (a step back is out of it) and far beyond
    // the one at which their rounds hurt double, a barrier beside the way 1,200 short of it, and
    // the next trigger past it. The road's failures and deadly blows stand off it; the
    // waypoints' slots are records of their own (each soldier a spot), and the objectives
    // lead on along the road.
    FightAlongTheWay(layout, 2200.0f, 50.0f, 0.0f);
    layout->fightStride = 3100.0f;
    // The quiet triggers between two fights 30 apart: the road's blasts among them stand
    // well short of the next fight's trigger.
    layout->quietStride = 20.0f;
    // A group's second soldier (its waypoint's next slot) 500 units behind the first: out of
    // reach while the player fights the first.
    layout->slotsBehind = 500.0f;
    layout->fightCoverShort = 1200.0f;
    // The group a countdown sends out after the road's blasts (slot 181, five seconds on)
    // stands the further on by the way he runs meanwhile (some 200 units a second): it had
    // come out 1,400 units before him, and 1,850 before him coming back from a fall.
    layout->countdownWalk = 200.0f;
    // A barrier across the way's middle where each soldier's guns first reach it (their
    // 2,300 units): the machine gunners' bursts kill a soldier in the open at the edge of
    // their reach within two seconds, so the cover he fights them from stands in front of
    // him as their first rounds come (they take a few seconds to find him), and the second
    // of a pair, 500 further on, has his own where he comes into reach. It is 180 across:
    // behind it he leans out past one of its ends to fire wherever he stands at it (behind a
    // wider one, only near an end).
    layout->coverWhereGunsReach = 2300.0f;
    layout->gunsReachCoverWidth = 180.0f;
    // Its triggers and its end across the whole of its ground: nobody walks past one.
    layout->routeTriggerWidth = 2400.0f;
    layout->endAsWideAsTheWay = true;
    // A checkpoint after each fight, before the next trigger; the final one at the road's
    // end, at the exit.
    layout->checkpointAfterFights = true;
    // Each of them begins 200 short of the next fight's trigger: past the blasts that shake
    // the road between two fights (they go off once, not before every try at the next
    // fight), and beyond the reach of that fight's group where a fallen player comes back.
    layout->checkpointShortOfNextFight = 140.0f;
    const auto route = layout->route;
    layout->terrain = [route] {
        // The road's dust a little wider than the barriers that stand on its middle: a player
        // going round one is still on the road, and sees it run on past it. No wider: where
        // the dust took most of a patch's cells, the scrub beside it was what the patch drew
        // unlike the rest, and read as the way.
        TerrainStyle style = RouteGround(kL2ScrubTexture, kL2DustTexture, route, 180.0f);
        style.height = Level2Height;
        return style;
    };
}

}  // namespace sample
}  // namespace datakit
