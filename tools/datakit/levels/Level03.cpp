#include "tools/datakit/levels/Level03.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <stdexcept>

#include "game/scripting/ScriptCommandTable.h"
#include "tools/datakit/SampleEnemyVehicles.h"
#include "tools/datakit/layout/Fights.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/layout/RouteWorld.h"

namespace datakit {
namespace sample {

namespace {

// How far behind one another the soldiers of a group stand: while the player fights one from
// 1,700 to 2,200 units off, the next one is beyond the rifles' 2,300.
const float kL3OneBehindAnother = 600.0f;
// The unit type of the enemy's machine gunners, and how much further back than the others'
// their groups' triggers stand: the nearest comes out 2,700 units off, 400 beyond his reach.
const int kL3MachineGunner = 3;
const float kL3GunnersLead = 500.0f;
// How far short of each fight's trigger its checkpoint stands: a fallen player comes back a
// little way out of the reach of the group already out (150 short, he stood some 90 units from
// the nearest machine gunner's reach, and the sandbags at its edge, walked round, took him into
// it within seconds of each return).
const float kL3CheckpointShort = 300.0f;
// The tank whose gun the player mans (SetMCOnTank), the waypoint of the launcher men its slot
// sends (its two slots one behind another), the machine gunners the same script sends, and how
// far from the tank the nearer launcher man stands: beyond the reach of their rockets (4,000; one
// kills a soldier on the gun, and within it the first came while he still climbed onto it), and
// within the gun's lock on a far enemy (twice its 3,500), where its rounds still strike most times.
const int kL3Tank = 1799;
const int kL3TankLaunchers = 1257;
const int kL3TankGunners[2] = {1244, 1248};
const float kL3NearerLauncherFromTank = 4200.0f;

// Gentle fields either side of the road, flat on it.
float Level3Height(float x, float y) {
    const float lift = std::min(1.0f, std::max(0.0f, (std::fabs(y) - 300.0f) / 600.0f));
    return lift * (30.0f + 25.0f * std::sin(x * 0.0021f) * std::cos(y * 0.0017f));
}

std::array<float, 3> Ground(float x, float y) { return {{x, y, std::round(Level3Height(x, y))}}; }

// The road's cells (by their centre, in level units): along y = 0 from the start to its end,
// wider than the barriers that stand across its middle: a player going round one is still on
// it, and sees it run on past it.
bool OnRoad(int cx, int cy) {
    const float x = static_cast<float>(cx), y = static_cast<float>(cy);
    return std::fabs(y) < 400.0f && x > -900.0f && x < kL3RoadEndX + 128.0f;
}

// A sphere of radius r seen from inside, cut 60 degrees below its centre: pale at and under
// the horizon, deep blue at the zenith.
Bytes DeepSkyDome() {
    const float r = 3000;
    const int rings = 10, segments = 16;
    const float pi = 3.14159265f;
    c3d::Mesh m;
    c3d::Primitive p;
    for (int i = 0; i <= rings; ++i) {
        const float lat = -pi / 3 + (pi / 2 + pi / 3) * static_cast<float>(i) / rings;
        for (int j = 0; j <= segments; ++j) {
            const float lon = 2 * pi * static_cast<float>(j) / segments;
            m.positions.insert(m.positions.end(), {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon),
                                                   r * std::sin(lat) - 200});
            m.indices.push_back(static_cast<uint32_t>(m.indices.size()));
            m.uvs.push_back(static_cast<float>(j) / segments);
            m.uvs.push_back(static_cast<float>(i) / rings);
            const float t = std::max(0.0f, lat) / (pi / 2);
            m.colors.push_back(Rgba(static_cast<int>(200 - 150 * t), static_cast<int>(220 - 110 * t),
                                    static_cast<int>(240 - 40 * t)));
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = static_cast<uint32_t>(i * (segments + 1) + j), b = a + 1, c = a + segments + 1, d = c + 1;
            for (uint32_t v : {a, d, b, a, c, d}) p.indices.push_back(v);
        }
    }
    m.primitives.push_back(p);
    return SceneModelGeometry(6510, {kSkyTexture}, {m}, r, 0);
}

void Dress(LevelBuilder* level) {
    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    const int16_t sky = ScenePackedFlags(15, 0, true, 15);
    level->AddSceneObject(kObjL3SkyDome, {{0, 0, 0}}, 0, sky);
    level->AddSceneObject(kObjCloudsHigh, {{0, 0, 0}}, 40, sky);
    level->AddSceneObject(kObjCloudsLow, {{0, 0, 0}}, 0, sky);
    level->AddSceneObject(kObjSun, Ground(kL3RoadEndX / 2.0f, 900.0f), 0, plain);
    struct Placed {
        int model;
        float x, y, yaw;
    };
    // Every 3,500 units a farm by the road, by turns north and south of it, with its crates,
    // scrub and a wall; the enemy's posts between them; the village at the road's end.
    for (int k = 0; k * 3500.0f + 900.0f < kL3RoadEndX - 2000.0f; ++k) {
        const float x = 900.0f + 3500.0f * static_cast<float>(k), side = k % 2 == 0 ? 1.0f : -1.0f;
        const int house = k % 3 == 0 ? static_cast<int>(kObjHouse) : static_cast<int>(kObjStoneHouse);
        const int post = k % 2 == 0 ? static_cast<int>(kObjBunker) : static_cast<int>(kObjTower);
        const Placed farm[] = {
            {house, x, side * 620.0f, static_cast<float>((k * 30) % 180)},
            {kObjCrate, x - 200.0f, side * 400.0f, 10},
            {kObjBush, x + 700.0f, -side * 760.0f, 40},
            {kObjWall, x + 1600.0f, side * 640.0f, 0},
            {post, x + 2400.0f, -side * 700.0f, 45},
        };
        for (const Placed& p : farm) level->AddSceneObject(p.model, Ground(p.x, p.y), p.yaw, plain);
    }
    const Placed village[] = {
        {kObjStoneHouse, kL3RoadEndX - 1500, 650, 0},  {kObjStoneHouse, kL3RoadEndX - 1000, -700, 90},
        {kObjHouse, kL3RoadEndX - 300, 800, 0},        {kObjStoneHouse, kL3RoadEndX + 200, -650, 0},
        {kObjBarrier, kL3RoadEndX - 800, 300, 90},     {kObjPlatform, -600, -500, 0},
    };
    for (const Placed& p : village) level->AddSceneObject(p.model, Ground(p.x, p.y), p.yaw, plain);
}

// The triggers of the groups of machine gunners stand `lead` units further back than the way's
// spacing puts them: a machine gunner's bursts kill a soldier in the open within two seconds of
// his first in reach, so the group comes out beyond it, where the player sees it first and
// fights it from out of its reach.
void MachineGunnersComeOutBeyondReach(ScriptWorldLayout* layout, float lead) {
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(kSampleLevel3, *layout, &map);
    for (const ParsedScript& script : CompiledScriptFile(kSampleLevel3, SCRIPT_TABLE_TRIGGER).scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        bool gunners = false;
        for (const ParsedCommand& c : script.commands)
            gunners = gunners || (c.id == SCRIPT_CMD_SpawnUnits && c.args[0].i == kL3MachineGunner && !c.args[2].self);
        const auto trigger = map.triggerOfSlot.find(script.slot);
        BoxSpec box;
        if (!gunners || trigger == map.triggerOfSlot.end() || !trial.PositionOf(trigger->second, &box.pos) ||
            !trial.VectorOf(trigger->second, 1, &box.extent))
            continue;
        box.pos[0] -= lead;
        layout->slotBoxes[script.slot] = box;
    }
}

// A checkpoint just short of each fight's trigger (as the layout then stands), past the quiet
// triggers before it: a fallen player comes back with the objective the way's scripts last set
// shown (its arrow leads him on), a few steps from the fight he fell in, not back where the
// fight before ended with no arrow to follow; and one short of the final scene's trigger, the
// last fight won. Replaces the checkpoints after the fights.
void CheckpointsShortOfEachFight(ScriptWorldLayout* layout, float shortOf) {
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(kSampleLevel3, *layout, &map);
    const float length = layout->route.back()[0] - layout->route.front()[0];
    std::vector<float> fights;
    for (const ParsedScript& script : CompiledScriptFile(kSampleLevel3, SCRIPT_TABLE_TRIGGER).scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        bool enemies = false;
        for (const ParsedCommand& c : script.commands) {
            const bool spawns = c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild;
            enemies = enemies || (spawns && c.args[0].i >= 0 && c.args[0].i < 9 && !c.args[2].self);
        }
        const auto trigger = map.triggerOfSlot.find(script.slot);
        std::array<float, 3> at{};
        const bool last = std::find(layout->lastSlots.begin(), layout->lastSlots.end(), script.slot) != layout->lastSlots.end();
        if (!(enemies || last) || trigger == map.triggerOfSlot.end() || !trial.PositionOf(trigger->second, &at)) continue;
        if (std::fabs(at[1]) > 1.0f || at[0] - shortOf < 1000.0f || at[0] > length) continue;  // off the way, the start's
        fights.push_back(at[0]);
    }
    std::sort(fights.begin(), fights.end());
    layout->checkpointAfterFights = false;
    layout->checkpointsAt.clear();
    float last = -1e9f;
    for (float x : fights) {
        if (x - last >= 1000.0f) layout->checkpointsAt.push_back((x - shortOf) / length);
        last = x;
    }
}

// The tank's fight: the tank stands where the player set at its gun is out of the launcher men's
// reach and they within the gun's (at the trigger, the farther launcher man stood 4,000 off,
// within his rockets' reach: they killed the player on the gun; within 3,200 of it, the first
// rocket came while he climbed onto it).
void TankFightWithinTheGunsReach(ScriptWorldLayout* layout, float slotsBehind) {
    ScriptWorldMap map;
    LevelBuilder trial = BuildRouteWorld(kSampleLevel3, *layout, &map);
    std::array<float, 3> tank{}, launchers{}, gunners[2] = {};
    if (!trial.PositionOf(kL3Tank, &tank) || !trial.PositionOf(kL3TankLaunchers, &launchers) ||
        !trial.PositionOf(kL3TankGunners[0], &gunners[0]) || !trial.PositionOf(kL3TankGunners[1], &gunners[1]))
        throw std::logic_error("level 3: no tank fight");
    // The launcher men first, the machine gunners behind them: the player on the gun fights the
    // nearest first, and only the launchers' rockets hurt him there (a machine gunner's rounds do
    // not); with them behind, he spent his fire on the gunners while a rocket killed him.
    if (gunners[0][0] < launchers[0]) {
        layout->places[kL3TankLaunchers] = gunners[0];
        layout->places[kL3TankGunners[0]] = launchers;
        layout->places[kL3TankGunners[1]] = {{launchers[0] + slotsBehind, launchers[1], launchers[2]}};
        trial = BuildRouteWorld(kSampleLevel3, *layout, &map);
        if (!trial.PositionOf(kL3TankLaunchers, &launchers)) throw std::logic_error("level 3: no tank fight");
    }
    layout->places[kL3Tank] = Ground(launchers[0] - kL3NearerLauncherFromTank, 0.0f);
}

}  // namespace

ScriptWorldLayout SampleLevel3Layout() {
    ScriptWorldLayout layout;
    layout.level = kSampleLevel3;
    layout.route = {{{0, 0, 0}}, {{kL3RoadEndX, 0, 0}}};
    // The opening where the player starts; the final cut-scene last.
    layout.firstSlots = {113};
    layout.startYaw = 90.0f;  // facing east, up the road
    layout.lastSlots = {112};
    // Its fights one at a time: each group first seen some 2,200 to 2,400 units on from its
    // trigger, at or just past the edge of the enemy's range (a step back is out of it) and far beyond the
    // one at which their rounds hurt double, and the next trigger past it. The way's failures and deadly blows stand off it; the waypoints' slots
    // are records of their own (each soldier a spot), and the objectives lead on along the way.
    FightAlongTheWay(&layout, 2200.0f, 50.0f, 0.0f);
    // The soldiers of a group one behind another, each next one out of reach while the player
    // fights the one before: the group's waypoints, the slots of one, and the posts several
    // soldiers spawned on one spot walk on to; each group's stretch the longer for them.
    layout.partedApart = kL3OneBehindAnother;
    layout.slotsBehind = kL3OneBehindAnother;
    layout.fightStride = 2600.0f;
    layout.quietStride = 20.0f;
    // A barrier across the road's middle where each soldier's guns first reach it (their 2,300
    // units), one a soldier, each post he walks on to included: a player walking the road has it
    // in front of him as the first rounds come, and the game offers a cover only to a soldier in
    // front of its face (the one beside the track, where the group's guns first reached, was
    // never offered: every hit of a whole run found him in the open). From behind it the next
    // soldier of the group, 600 further on, is out of reach. No barrier beside the way besides:
    // on the road, now as wide as its fields' flat, the one short of each group stopped a player
    // walking it for minutes.
    layout.coverWhereGunsReach = 2300.0f;
    // Low walls of sandbags, not barriers: a group's soldiers stand one behind another along the
    // road, and each barrier across it hid the soldiers before it from a player behind the one
    // before (he walked on seeing no one and fell to a machine gunner 600 units off).
    layout.coverWhereGunsReachLow = true;
    // Its triggers and its end across the whole of its ground: nobody walks past one.
    layout.routeTriggerWidth = 2400.0f;
    layout.endAsWideAsTheWay = true;
    // Where the opening leaves the player (and where it makes him look): the crossroads.
    layout.places[1688] = {{150, 0, 0}};
    layout.places[1689] = {{600, 0, 0}};
    // The stage of the opening, which its end clears of the convoy and the soldiers it showed
    // (its two areas): the road from behind the start to past the crossroads, either side.
    for (int area : {207, 208}) {
        BoxSpec stage;
        stage.pos = {{400, 0, -200}};
        stage.extent = {{2600, 1400, 800}};
        layout.areas[area] = stage;
    }
    // Pools for every unit type the scripts spawn; vehicles drive on waypoints of their kind.
    UseCampaignPools(&layout, 6, CompiledScriptFile(kSampleLevel3, SCRIPT_TABLE_TRIGGER));
    layout.terrain = [] {
        TerrainStyle style;
        style.height = Level3Height;
        style.groundTexture = kGrassTexture;
        style.pathTexture = kDirtTexture;
        style.onPath = OnRoad;
        return style;
    };
    layout.settings.skyRange = {{kObjL3SkyDome, kObjL3SkyDome, kObjCloudsLow, kObjCloudsHigh}};
    layout.settings.skySpin = {{{kObjCloudsLow, 1.5f}, {kObjCloudsHigh, -0.8f}}};
    layout.dress = Dress;
    // Machine gunners come out beyond their reach; a fallen player comes back just short of the
    // fight he fell in, the way's arrow shown.
    MachineGunnersComeOutBeyondReach(&layout, kL3GunnersLead);
    CheckpointsShortOfEachFight(&layout, kL3CheckpointShort);
    TankFightWithinTheGunsReach(&layout, kL3OneBehindAnother);
    // The tank drives on along the road with the player at its gun to the final scene (no script
    // takes him off it, nor can he leave it himself).
    layout.drivesTo[kL3Tank] = 112;
    return layout;
}

LevelBuilder SampleLevel3(ScriptWorldMap* map) {
    const ParsedScriptFile triggers = CompiledScriptFile(kSampleLevel3, SCRIPT_TABLE_TRIGGER);
    const ParsedScriptFile waypoints = CompiledScriptFile(kSampleLevel3, SCRIPT_TABLE_WAYPOINT);
    LevelBuilder level(kSampleLevel3);
    std::string error;
    if (!BuildScriptWorld(&triggers, &waypoints, SampleLevel3Layout(), &level, map, &error))
        throw std::logic_error("level 3: " + error);
    return level;
}

void AddSampleLevel3(SampleLevelSet& set) {
    if (kObjL3SkyDome > static_cast<int>(set.models.size()) || !set.models[kObjL3SkyDome - 1].geometry.empty())
        throw std::logic_error("scene model " + std::to_string(kObjL3SkyDome) + " of level 3 is taken or out of order");
    set.models[kObjL3SkyDome - 1].geometry = DeepSkyDome();
    set.levels.push_back(SampleLevel3());
}

}  // namespace sample
}  // namespace datakit
