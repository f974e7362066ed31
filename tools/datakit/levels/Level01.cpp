// Level 1, the iron gate (the prologue): a hillside outpost. Its own records, scene and terrain;
// the objects, vehicles, cover course and crate of their own files join it in AddSampleLevel1,
// and levels/LevelsOnScripts.cpp puts it under every record its scripts name.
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
    BoxSpec b;
    b.pos = Ground(x, y);
    b.yaw = yaw;
    b.extent = {{sx, sy, sz}};
    return b;
}

// The record must land at the index the level's scripts name.
void Expect(int index, int wanted) {
    if (index != wanted) {
        throw std::logic_error("scripted record " + std::to_string(wanted) + " of level 1 landed at " +
                               std::to_string(index) + ": the level's scripts name it by index");
    }
}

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
        WaypointSpec w;
        w.pos = Ground(x, y);
        w.kind = kind;
        w.script = script;
        w.cover = cover;
        w.linkGroup = next;
        Expect(level.AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(w)), wanted);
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

void AddSampleLevel1(SampleLevelSet& set) {
    set.levels.push_back(SampleLevel1());
    AddLevelObjects(set);  // SampleLevelObjects.cpp
    // Records the scripts do not name by index come after those they do.
    for (LevelBuilder& level : set.levels) {
        if (level.LevelId() != kSampleLevel) continue;
        AddLevel1EnemyJeep(level);
        AddLevel1Covers(level);
        AddDashCovers(level);
        AddSampleTank(level);
        AddSupplyCrate(level);
        AddFlameThrowerPickup(level);
        AddSampleVehicles(set, level);  // SampleVehicles.cpp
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
