#include "tools/datakit/SampleLevel17.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/datakit/LevelPickupRecords.h"
#include "tools/datakit/SampleLevel2.h"
#include "tools/datakit/ScriptRecords.h"
#include "tools/datakit/SceneWriter.h"

namespace datakit {
namespace sample {

namespace {

// The yard is flat; the ground rises a little beyond the fences so the horizon is not a line.
float Level17Height(float x, float y) {
    const float out = std::max(std::fabs(x), std::fabs(y)) - 2000.0f;
    return out > 0 ? std::min(out, 500.0f) * 0.12f : 0.0f;
}

std::array<float, 3> Ground(float x, float y) { return {{x, y, std::round(Level17Height(x, y))}}; }

BoxSpec BoxAt(float x, float y, float sx, float sy, float sz, float yaw = 0) {
    BoxSpec b;
    b.pos = Ground(x, y);
    b.yaw = yaw;
    b.extent = {{sx, sy, sz}};
    return b;
}

// The four tracks run east to west through the yard; a siding turns north to the signal box.
bool OnTrack(int cx, int cy) {
    const float x = static_cast<float>(cx) * 128.0f + 64.0f, y = static_cast<float>(cy) * 128.0f + 64.0f;
    const bool mainLines = std::fabs(x) < 2100.0f && (std::fabs(y - 192.0f) < 64.0f || std::fabs(y + 192.0f) < 64.0f ||
                                                      std::fabs(y - 576.0f) < 64.0f || std::fabs(y + 576.0f) < 64.0f);
    const bool siding = std::fabs(x + 960.0f) < 64.0f && y > 576.0f && y < 1400.0f;
    return mainLines || siding;
}

// The shade of the engine sheds along the north edge.
bool Shaded(int cx, int cy) {
    const float x = static_cast<float>(cx) * 128.0f + 64.0f, y = static_cast<float>(cy) * 128.0f + 64.0f;
    return y > 1500.0f && y < 1800.0f && std::fabs(x) < 900.0f;
}

struct Solid {
    int model;  // -1: a solid with nothing drawn (the model is part of a larger one)
    float x, y, yaw;
    float sx, sy, sz;
    int kind;
};

// Buildings, wagons and cover of the yard, each with the box the players collide with.
const Solid kSolids[] = {
    // The Allies' depot in the west: two sheds, a bunker and sandbags before them.
    {kObjHouse, -1750, 500, 90, 300, 200, 240, kKindObstacle},
    {kObjHouse, -1750, -500, 90, 300, 200, 240, kKindObstacle},
    {kObjBunker, -1500, 0, 90, 240, 240, 160, kKindObstacle},
    {kObjSandbags, -1250, 350, 90, 200, 60, 70, kKindLowCover},
    {kObjSandbags, -1250, -350, 90, 200, 60, 70, kKindLowCover},
    // The Axis' depot in the east, its mirror.
    {kObjStoneHouse, 1750, 500, 0, 270, 230, 240, kKindObstacle},
    {kObjStoneHouse, 1750, -500, 0, 270, 230, 240, kKindObstacle},
    {kObjBunker, 1500, 0, 270, 240, 240, 160, kKindObstacle},
    {kObjSandbags, 1250, 350, 90, 200, 60, 70, kKindLowCover},
    {kObjSandbags, 1250, -350, 90, 200, 60, 70, kKindLowCover},
    // The signal box on its siding (west control point) and the water tower (east).
    {kObjTower, -960, 1100, 0, 160, 160, 400, kKindObstacle},
    {kObjBarrier, -760, 1000, 90, 250, 40, 200, kKindHighCover},
    {kObjTower, 960, -1100, 45, 160, 160, 400, kKindObstacle},
    {kObjBarrier, 760, -1000, 90, 250, 40, 200, kKindHighCover},
    // Around the turntable: crates off a wrecked wagon, a loading platform, a wall piece.
    {kObjCrate, -260, 380, 10, 100, 100, 100, kKindObstacle},
    {kObjCrate, -160, 400, 35, 100, 100, 100, kKindObstacle},
    {kObjCrate, 260, -380, 0, 100, 100, 100, kKindObstacle},
    {kObjCrate, 250, -280, 20, 100, 100, 100, kKindObstacle},
    {kObjPlatform, 0, 900, 0, 400, 200, 60, kKindLowCover},
    {kObjPlatform, 0, -900, 0, 400, 200, 60, kKindLowCover},
    {kObjWall, -420, -700, 0, 400, 20, 150, kKindObstacle},
    {kObjWall, 420, 700, 0, 400, 20, 150, kKindObstacle},
    // Goods wagons standing on the outer tracks (stacked crates in a row).
    {kObjCrate, -700, 576, 0, 100, 100, 100, kKindObstacle},
    {kObjCrate, -600, 576, 0, 100, 100, 100, kKindObstacle},
    {kObjCrate, 600, -576, 0, 100, 100, 100, kKindObstacle},
    {kObjCrate, 700, -576, 0, 100, 100, 100, kKindObstacle},
    {kObjSandbags, 0, 260, 0, 200, 60, 70, kKindLowCover},
    {kObjSandbags, 0, -260, 0, 200, 60, 70, kKindLowCover},
    // The engine sheds along the north and south fences.
    {kObjHouse, -500, 1750, 0, 300, 200, 240, kKindObstacle},
    {kObjHouse, 500, 1750, 0, 300, 200, 240, kKindObstacle},
    {kObjStoneHouse, -500, -1750, 0, 270, 230, 240, kKindObstacle},
    {kObjStoneHouse, 500, -1750, 0, 270, 230, 240, kKindObstacle},
    // The yard's fence: walls all round.
    {-1, 0, 2150, 0, 4400, 20, 200, kKindObstacle},
    {-1, 0, -2150, 0, 4400, 20, 200, kKindObstacle},
    {-1, 2150, 0, 90, 4400, 20, 200, kKindObstacle},
    {-1, -2150, 0, 90, 4400, 20, 200, kKindObstacle},
};

// Scene dressing with no collision: bushes past the fence, the radar mast at the Axis depot,
// the fence walls drawn piece by piece.
void Dress(LevelBuilder& level) {
    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    const int16_t sky = ScenePackedFlags(15, 0, true, 15);
    level.AddSceneObject(kObjSkyDome, {{0, 0, 0}}, 0, sky);
    level.AddSceneObject(kObjCloudsHigh, {{0, 0, 0}}, 150, sky);
    level.AddSceneObject(kObjCloudsLow, {{0, 0, 0}}, 30, sky);
    level.AddSceneObject(kObjSun, Ground(-1800, 1600), 0, plain);
    for (const Solid& s : kSolids) {
        if (s.model >= 0) level.AddSceneObject(s.model, Ground(s.x, s.y), s.yaw, plain);
    }
    for (float t = -2000; t <= 2000; t += 400) {
        level.AddSceneObject(kObjWall, Ground(t, 2150), 0, plain);
        level.AddSceneObject(kObjWall, Ground(t, -2150), 0, plain);
        level.AddSceneObject(kObjWall, Ground(2150, t), 90, plain);
        level.AddSceneObject(kObjWall, Ground(-2150, t), 90, plain);
    }
    level.AddSceneObject(kObjRadar, Ground(1900, 0), 0, plain);
    const float bushes[][2] = {{-2500, 1800}, {-2400, -900}, {-2600, 300}, {2500, 1200}, {2450, -1600},
                               {2600, 200},   {-900, 2500},  {700, 2450},  {-300, -2500}, {1300, -2400}};
    for (const auto& b : bushes) level.AddSceneObject(kObjBush, Ground(b[0], b[1]), b[0] * 0.05f, plain);
}

// A side's start points, all facing the yard's centre: respawn points by the depot, helper
// points just behind them, and two points out in the yard for a classic deathmatch.
void AddStartPoints(LevelBuilder& level, int templateId, float side) {
    const float yaw = side < 0 ? 90.0f : 270.0f;  // toward the centre
    auto add = [&](float x, float y, int startKind) {
        WaypointSpec w;
        w.pos = Ground(side * x, y);
        w.size = {{80, 80, 200}};
        w.yaw = yaw;
        w.kind = 6;
        w.startKind = startKind;
        return level.AddRecord(templateId, WaypointParams(w));
    };
    const float respawn[kL17RespawnPoints][2] = {{1900, 150}, {1900, -150}, {1600, 800}, {1600, -800},
                                                 {1300, 1300}, {1300, -1300}};
    for (const auto& p : respawn) add(p[0], p[1], 0);
    add(2000, 400, 1);   // power-up 0
    add(2000, 0, 3);     // power-up 1
    add(2000, -400, 2);  // power-up 2
    add(600, 1400, 5);
    add(600, -1400, 5);
}

void Expect(int got, int wanted, const char* what) {
    if (got != wanted)
        throw std::logic_error(std::string("level 17: ") + what + " at record " + std::to_string(got) + ", not " +
                               std::to_string(wanted));
}

}  // namespace

LevelBuilder SampleLevel17(ScriptWorldMap* map) {
    LevelBuilder level(kSampleLevel17);

    TerrainStyle style;
    style.height = Level17Height;
    style.groundTexture = kL2DustTexture;
    style.pathTexture = kL2StoneTexture;
    style.onPath = OnTrack;
    style.shaded = Shaded;
    for (int x = -3072; x < 3072; x += 1024) {
        for (int y = -3072; y < 3072; y += 1024) level.AddPatch(TerrainPatch(x, y, style));
    }
    Dress(level);

    LevelSettingsSpec settings;
    settings.fogColor = 0xA9A294;  // coal smoke over the yard
    settings.fogStart = 1800;
    settings.fogEnd = 5000;
    settings.viewDistance = {{7000, 5000, 4000}};
    settings.skyRange = {{kObjSkyDome, kObjSkyDome, kObjCloudsLow, kObjCloudsHigh}};
    settings.skySpin = {{{kObjCloudsLow, 1.0f}, {kObjCloudsHigh, -0.5f}}};
    settings.poolSizes[0] = kL17PoolPerSide;  // definition 4: the Allies' soldiers, categories 10 to 13
    settings.poolSizes[1] = kL17PoolPerSide;  // definition 3: the Axis' soldiers, categories 0 to 3
    Expect(level.AddLevelSettings(settings), kL17Settings, "the level settings");
    Expect(level.AddVisibilityBox(BoxAt(0, 0, 9000, 9000, 8000), {0}), kL17VisibilityBox, "the visibility box");

    TriggerSpec ambience;
    ambience.box = BoxAt(0, 0, 6000, 6000, 2000);
    ambience.box.pos[2] = -500;
    ambience.script = 0;
    ambience.oneShot = true;
    Expect(level.AddRecord(TPL_TRIGGER, TriggerParams(ambience)), kL17AmbienceTrigger, "the ambience trigger");
    Expect(level.AddPlayerStart(Ground(-1900, 150), 90, true, TPL_PLAYER_SOLDIER), kL17AlliedStart, "the Allies' start");
    Expect(level.AddPlayerStart(Ground(1900, 150), 270, false, TPL_PLAYER_ALLIED), kL17AxisStart, "the Axis' start");

    AddStartPoints(level, TPL_WAYPOINT_ALLIED, -1.0f);
    AddStartPoints(level, TPL_WAYPOINT_AXIS, 1.0f);

    // The control points: ids as each side counts them from its own depot; the centre has
    // the same id for both.
    struct Point {
        float x, y;
        int idAllies, idAxis;
    };
    const Point points[kL17ControlPoints] = {{-960, 1000, 1, 3}, {0, 0, 2, 2}, {960, -1000, 3, 1}};
    for (int k = 0; k < kL17ControlPoints; ++k) {
        ControlPointSpec cp;
        cp.pos = Ground(points[k].x, points[k].y);
        cp.radius = 300.0f;
        cp.captureSeconds = 10;
        cp.idForFaction10 = points[k].idAllies;
        cp.idForFaction0 = points[k].idAxis;
        Expect(level.AddRecord(TPL_CONTROL_POINT, ControlPointParams(cp)), kL17FirstControlPoint + k, "a control point");
    }

    for (const Solid& s : kSolids) {
        CollisionSpec c;
        c.box = BoxAt(s.x, s.y, s.sx, s.sy, s.sz, s.yaw);
        c.kind = s.kind;
        level.AddCollision(c);
    }

    if (map != nullptr) {
        *map = ScriptWorldMap();
        map->startTrigger = kL17AmbienceTrigger;
        map->triggerOfSlot[0] = kL17AmbienceTrigger;
        map->playerStart = kL17AlliedStart;
        map->finalCheckpoint = -1;
        map->recordCount = kL17FirstSolid + static_cast<int>(sizeof kSolids / sizeof kSolids[0]);
    }
    return level;
}

}  // namespace sample
}  // namespace datakit
