#include "tools/datakit/SampleMatchMaps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/datakit/SampleLevel17.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/formats/SceneWriter.h"

namespace datakit {
namespace sample {

namespace {

[[noreturn]] void Refuse(int level, const std::string& what) {
    throw std::logic_error("map " + std::to_string(level) + ": " + what);
}

void Expect(int level, int got, int wanted, const char* what) {
    if (got != wanted)
        Refuse(level, std::string(what) + " at record " + std::to_string(got) + ", not " + std::to_string(wanted));
}

BoxSpec BoxOn(const MatchMapPlan& plan, float x, float y, float sx, float sy, float sz, float yaw = 0) {
    BoxSpec b;
    b.pos = MatchGround(plan, x, y);
    b.yaw = yaw;
    b.extent = {{sx, sy, sz}};
    return b;
}

// The scene: the sky, the solids' models, the props, with the named props at their indices.
void Dress(const MatchMapPlan& plan, LevelBuilder& level) {
    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    const int16_t sky = ScenePackedFlags(15, 0, true, 15);
    struct Placed {
        int model;
        std::array<float, 3> pos;
        float yaw;
        int16_t flags;
    };
    std::vector<Placed> order = {{kObjSkyDome, {{0, 0, 0}}, 0, sky},
                                 {kObjCloudsHigh, {{0, 0, 0}}, plan.cloudTurn, sky},
                                 {kObjCloudsLow, {{0, 0, 0}}, plan.cloudTurn * 0.2f, sky},
                                 {kObjSun, MatchGround(plan, plan.sun[0], plan.sun[1]), 0, plain}};
    for (const MatchSolid& s : plan.solids) {
        if (s.model >= 0) order.push_back({s.model, MatchGround(plan, s.x, s.y), s.yaw, plain});
    }
    for (const MatchProp& p : plan.props) order.push_back({p.model, MatchGround(plan, p.x, p.y), p.yaw, plain});
    std::vector<std::pair<int, MatchProp>> named = plan.namedProps;
    std::sort(named.begin(), named.end(), [](const std::pair<int, MatchProp>& a, const std::pair<int, MatchProp>& b) {
        return a.first < b.first;
    });
    for (const auto& n : named) {
        if (n.first < 4 || n.first > static_cast<int>(order.size()))
            Refuse(plan.level, "scene object " + std::to_string(n.first) + " has no place among " +
                                   std::to_string(order.size()) + " objects past the sky");
        order.insert(order.begin() + n.first, {n.second.model, MatchGround(plan, n.second.x, n.second.y), n.second.yaw, plain});
    }
    for (const Placed& p : order) level.AddSceneObject(p.model, p.pos, p.yaw, p.flags);
}

// Each side's soldiers come into the map, and back into it after a death, facing its middle:
// a soldier's start record faces east (+x) at a level yaw of 270 and west at 90; a start
// point's yaw is the heading he is given there, 0 east and 180 west.
float YawToTheMiddle(float side) { return side < 0 ? 270.0f : 90.0f; }
float HeadingToTheMiddle(float side) { return side < 0 ? 0.0f : 180.0f; }

// A side's start points (side -1 the Allies, +1 the Axis), all facing the map's middle.
void AddStartPoints(const MatchMapPlan& plan, LevelBuilder& level, int templateId, float side) {
    const float yaw = HeadingToTheMiddle(side);
    const int kinds[kMatchStartsPerSide] = {0, 0, 0, 0, 0, 0, 1, 3, 2, 5, 5};  // power-ups 0, 1, 2 on kinds 1, 3, 2
    for (int k = 0; k < kMatchStartsPerSide; ++k) {
        WaypointSpec w;
        const float y = plan.pointMirror ? side * plan.points[k][1] : plan.points[k][1];
        w.pos = MatchGround(plan, side * plan.points[k][0], y);
        w.size = {{80, 80, 200}};
        w.yaw = yaw;
        w.kind = 6;
        w.startKind = kinds[k];
        level.AddRecord(templateId, WaypointParams(w));
    }
}

}  // namespace

std::array<float, 3> MatchGround(const MatchMapPlan& plan, float x, float y) {
    return {{x, y, std::round(plan.height(x, y))}};
}

LevelBuilder BuildMatchMap(const MatchMapPlan& plan, ScriptWorldMap* map) {
    const int L = plan.level;
    LevelBuilder level(L);

    TerrainStyle style;
    style.height = plan.height;
    style.groundTexture = plan.groundTexture;
    style.pathTexture = plan.pathTexture;
    style.onPath = plan.onPath;
    style.shaded = plan.shaded;
    for (int x = plan.patchesFrom; x < plan.patchesTo; x += 1024) {
        for (int y = plan.patchesFrom; y < plan.patchesTo; y += 1024) level.AddPatch(TerrainPatch(x, y, style));
    }
    Dress(plan, level);

    LevelSettingsSpec settings = plan.settings;
    settings.poolSizes[0] = kMatchPoolPerSide;  // definition 4: the Allies' soldiers, categories 10 to 13
    settings.poolSizes[1] = kMatchPoolPerSide;  // definition 3: the Axis' soldiers, categories 0 to 3
    const float span = static_cast<float>(plan.patchesTo - plan.patchesFrom) - 144.0f;
    Expect(L, level.AddLevelSettings(settings), kMatchSettings, "the level settings");
    // The one box holds the whole map: it stands below the lowest ground of the terrain's
    // square (a box reaches up from where it stands, and a patch or a building under it would
    // never be drawn) and reaches as high above the centre as before.
    float lowest = 0.0f;
    for (int x = plan.patchesFrom; x <= plan.patchesTo; x += 64) {
        for (int y = plan.patchesFrom; y <= plan.patchesTo; y += 64)
            lowest = std::min(lowest, std::floor(plan.height(static_cast<float>(x), static_cast<float>(y))));
    }
    BoxSpec all = BoxOn(plan, 0, 0, span * 1.5f, span * 1.5f, 8000);
    const float bottom = lowest - 200.0f;
    all.extent[2] += all.pos[2] - bottom;
    all.pos[2] = bottom;
    Expect(L, level.AddVisibilityBox(all, {0}), kMatchVisibilityBox, "the visibility box");

    TriggerSpec ambience;
    ambience.box = BoxOn(plan, 0, 0, span, span, 2000);
    ambience.box.pos[2] = -500;
    ambience.script = 0;
    ambience.oneShot = true;
    Expect(L, level.AddRecord(TPL_TRIGGER, TriggerParams(ambience)), kMatchAmbienceTrigger, "the ambience trigger");
    const float sy = plan.pointMirror ? -plan.playerStart[1] : plan.playerStart[1];
    Expect(L, level.AddPlayerStart(MatchGround(plan, -plan.playerStart[0], sy), YawToTheMiddle(-1), true,
                                 TPL_PLAYER_SOLDIER),
           kMatchAlliedStart, "the Allies' start");
    Expect(L, level.AddPlayerStart(MatchGround(plan, plan.playerStart[0], plan.playerStart[1]), YawToTheMiddle(1), false,
                                 plan.axisTemplate),
           kMatchAxisStart, "the Axis' start");
    AddStartPoints(plan, level, TPL_WAYPOINT_ALLIED, -1.0f);
    AddStartPoints(plan, level, TPL_WAYPOINT_AXIS, 1.0f);

    int next = kMatchFirstControlPoint;
    for (const MatchControlPoint& p : plan.controlPoints) {
        ControlPointSpec cp;
        cp.pos = MatchGround(plan, p.x, p.y);
        cp.radius = 300.0f;
        cp.captureSeconds = 10;
        cp.idForFaction10 = p.idAllies;
        cp.idForFaction0 = p.idAxis;
        Expect(L, level.AddRecord(TPL_CONTROL_POINT, ControlPointParams(cp)), next++, "a control point");
    }
    for (const MatchSolid& s : plan.solids) {
        CollisionSpec c;
        c.box = BoxOn(plan, s.x, s.y, s.sx, s.sy, s.sz, s.yaw);
        c.kind = s.kind;
        Expect(L, level.AddCollision(c), next++, "a solid");
    }

    ScriptWorldMap placed;
    placed.startTrigger = kMatchAmbienceTrigger;
    placed.triggerOfSlot[0] = kMatchAmbienceTrigger;
    placed.playerStart = kMatchAlliedStart;
    placed.finalCheckpoint = -1;
    for (const MatchTrigger& t : plan.triggers) {
        TriggerSpec trigger;
        trigger.box = BoxOn(plan, t.x, t.y, t.sx * 2.0f, t.sy * 2.0f, 2000);
        trigger.box.pos[2] -= 500;
        trigger.script = t.slot;
        trigger.oneShot = t.oneShot;
        placed.triggerOfSlot[t.slot] = level.AddRecord(TPL_TRIGGER, TriggerParams(trigger));
        ++next;
    }
    std::vector<std::pair<int, ParticleEmitterSpec>> emitters = plan.emitters;
    std::sort(emitters.begin(), emitters.end(),
              [](const std::pair<int, ParticleEmitterSpec>& a, const std::pair<int, ParticleEmitterSpec>& b) {
                  return a.first < b.first;
              });
    for (const auto& e : emitters) {
        if (e.first < next) Refuse(L, "emitter " + std::to_string(e.first) + " falls among the map's own records");
        while (next < e.first) {
            level.AddRecord(TPL_FILLER, {});
            ++next;
        }
        ParticleEmitterSpec emitter = e.second;
        emitter.pos = MatchGround(plan, emitter.pos[0], emitter.pos[1]);
        Expect(L, level.AddRecord(TPL_PARTICLE_EMITTER, ParticleEmitterParams(emitter)), next++, "an emitter");
        placed.kinds[e.first] = 'p';
    }
    placed.recordCount = next;
    if (map != nullptr) *map = placed;
    return level;
}

}  // namespace sample
}  // namespace datakit

namespace datakit {
namespace sample {

namespace {

// The centre of a terrain cell as TerrainStyle passes it: already in map units (the cell's
// corner plus half a cell), not the cell's index.
std::array<float, 2> CellCentre(int cx, int cy) { return {{static_cast<float>(cx), static_cast<float>(cy)}}; }

LevelSettingsSpec Sky(int32_t fog, int fogStart, int fogEnd, float spin) {
    LevelSettingsSpec s;
    s.fogColor = fog;
    s.fogStart = fogStart;
    s.fogEnd = fogEnd;
    s.viewDistance = {{7000, 5000, 4000}};
    s.skyRange = {{kObjSkyDome, kObjSkyDome, kObjCloudsLow, kObjCloudsHigh}};
    s.skySpin = {{{kObjCloudsLow, spin}, {kObjCloudsHigh, -spin * 0.5f}}};
    return s;
}

// Bushes in a ring past the playing field, turned each its own way.
void Scrub(MatchMapPlan* plan, int count, float radius, int model = kObjBush) {
    for (int k = 0; k < count; ++k) {
        const float a = static_cast<float>(k) * 6.2831853f / static_cast<float>(count);
        const float r = radius + static_cast<float>((k * 37) % 5) * 90.0f;
        plan->props.push_back({model, r * std::cos(a), r * std::sin(a), static_cast<float>(k * 47 % 360)});
    }
}

// Map 14, the island: a jungle hill in the north, a beach along the south shore, sand tracks
// between the Allies' landing camp (west) and the Japanese garrison (east). The Axis' soldier
// is the Japanese one.
MatchMapPlan Island() {
    MatchMapPlan plan;
    plan.level = kSampleMap14;
    plan.height = [](float x, float y) {
        const float hill = 260.0f * std::exp(-((x * x) / (1400.0f * 1400.0f) + ((y - 2300) * (y - 2300)) / (900.0f * 900.0f)));
        const float shore = y < -1900.0f ? std::max(-60.0f, (y + 1900.0f) * 0.12f) : 0.0f;
        const float swell = 18.0f * std::sin(x * 0.0021f) * std::cos(y * 0.0017f);
        return hill + shore + swell;
    };
    plan.groundTexture = kGrassTexture;
    plan.pathTexture = kL2DustTexture;
    plan.onPath = [](int cx, int cy) {
        const auto c = CellCentre(cx, cy);
        const bool beach = c[1] < -1750.0f;
        const bool track = std::fabs(c[1] - 0.25f * c[0]) < 90.0f && std::fabs(c[0]) < 2000.0f;
        const bool toShore = std::fabs(c[0]) < 90.0f && c[1] < 0.0f;
        return beach || track || toShore;
    };
    plan.shaded = [](int cx, int cy) {
        const auto c = CellCentre(cx, cy);
        return c[1] > 1500.0f && std::fabs(c[0]) < 1800.0f && (cx + cy) % 3 != 0;  // under the jungle's canopy
    };
    plan.settings = Sky(0x9DB39B, 1500, 4600, 0.6f);  // a humid haze
    plan.cloudTurn = 80.0f;
    plan.sun = {{1500, -2000}};
    plan.axisTemplate = TPL_PLAYER_JAPANESE;
    plan.pointMirror = true;
    plan.points = {{{{1050, 0}}, {{950, -440}}, {{950, 440}}, {{800, -670}}, {{670, 800}}, {{360, -990}},
                    {{2050, 500}}, {{2050, 0}}, {{2050, -500}}, {{190, 1080}}, {{190, -1080}}}};
    plan.playerStart = {{1850, -450}};
    // The pier on the beach (the Allies' side), the jungle crossroads at the centre, the shrine
    // under the hill on the Japanese side.
    plan.controlPoints = {{-900, -1500, 1, 3}, {0, 0, 2, 2}, {900, 1500, 3, 1}};
    plan.solids = {
        // The Japanese garrison: pillboxes and a hut behind sandbags.
        {kObjBunker, 1600, 300, 270, 240, 240, 160, kKindObstacle},
        {kObjBunker, 1600, -700, 270, 240, 240, 160, kKindObstacle},
        {kObjHouse, 1950, 1000, 0, 300, 200, 240, kKindObstacle},
        {kObjSandbags, 1300, -200, 90, 200, 60, 70, kKindLowCover},
        {kObjSandbags, 1300, 500, 90, 200, 60, 70, kKindLowCover},
        {kObjTower, 1800, 1600, 0, 160, 160, 400, kKindObstacle},
        // The landing camp: crates off the boats, sandbag walls, a hut.
        {kObjHouse, -1950, -1000, 0, 300, 200, 240, kKindObstacle},
        {kObjCrate, -1700, 200, 15, 100, 100, 100, kKindObstacle},
        {kObjCrate, -1650, 330, 40, 100, 100, 100, kKindObstacle},
        {kObjCrate, -1700, -400, 0, 100, 100, 100, kKindObstacle},
        {kObjSandbags, -1300, 200, 90, 200, 60, 70, kKindLowCover},
        {kObjSandbags, -1300, -500, 90, 200, 60, 70, kKindLowCover},
        {kObjBarrier, -1150, 1150, 0, 250, 40, 200, kKindHighCover},
        // The pier and the shrine.
        {kObjPlatform, -900, -1900, 0, 400, 200, 60, kKindLowCover},
        {kObjWall, -650, -1650, 90, 400, 20, 150, kKindObstacle},
        {kObjStoneHouse, 900, 1800, 0, 270, 230, 240, kKindObstacle},
        {kObjWall, 650, 1650, 90, 400, 20, 150, kKindObstacle},
        // Around the crossroads: a wrecked truck's load, a fallen wall, sandbags.
        {kObjCrate, -250, 300, 20, 100, 100, 100, kKindObstacle},
        {kObjCrate, 250, -300, 50, 100, 100, 100, kKindObstacle},
        {kObjSandbags, 0, 350, 0, 200, 60, 70, kKindLowCover},
        {kObjSandbags, 0, -350, 0, 200, 60, 70, kKindLowCover},
        {kObjBarrier, 450, 600, 30, 250, 40, 200, kKindHighCover},
        {kObjBarrier, -450, -600, 30, 250, 40, 200, kKindHighCover},
        {kObjBunker, -700, 900, 0, 240, 240, 160, kKindObstacle},
        {kObjBunker, 700, -900, 180, 240, 240, 160, kKindObstacle},
        // The island's edge: the sea in the south, jungle all round the rest.
        {-1, 0, 2300, 0, 4800, 20, 200, kKindObstacle},
        {-1, 0, -2300, 0, 4800, 20, 200, kKindObstacle},
        {-1, 2300, 0, 90, 4800, 20, 200, kKindObstacle},
        {-1, -2300, 0, 90, 4800, 20, 200, kKindObstacle},
    };
    // The jungle: thick along the north and the flanks, a few palms on the beach.
    for (float x = -2200; x <= 2200; x += 220) {
        plan.props.push_back({kObjBush, x, 2250.0f + std::fmod(std::fabs(x), 3.0f) * 40.0f, x * 0.3f});
        plan.props.push_back({kObjBush, x + 110.0f, 1950.0f + std::fmod(std::fabs(x), 7.0f) * 25.0f, x * 0.7f});
    }
    for (float y = -1700; y <= 1700; y += 340) {
        plan.props.push_back({kObjBush, 2250, y, y * 0.2f});
        plan.props.push_back({kObjBush, -2250, y + 170.0f, y * 0.4f});
    }
    const float palms[][2] = {{-1500, -2050}, {-300, -2150}, {600, -2000}, {1500, -2100}, {2100, -1900}};
    for (const auto& p : palms) plan.props.push_back({kObjBush, p[0], p[1], p[0] * 0.1f});
    plan.props.push_back({kObjNet, 1650, -200, 270});  // camouflage over the garrison's gun
    plan.props.push_back({kObjRadar, -1900, 700, 0});  // the landing party's radio mast
    return plan;
}

// Map 15, the town: a square with its church in the middle of a grid of stone streets, the
// Allies coming in from the western fields, the Axis holding the eastern quarter. The church
// tower, the water towers, the masts and the bunker on the ridge are seen from anywhere (the
// scenery the map's scripts keep visible: scene objects 7, 11, 30, 49, 56, 60, 74, 75).
MatchMapPlan Town() {
    MatchMapPlan plan;
    plan.level = kSampleMap15;
    plan.height = [](float x, float y) {
        const float ridge = y > 1900.0f ? std::min(y - 1900.0f, 900.0f) * 0.35f : 0.0f;  // the ridge north of the town
        const float fields = std::fabs(x) > 1700.0f ? 12.0f * std::sin(y * 0.004f) : 0.0f;
        return ridge + fields;
    };
    plan.groundTexture = kGrassTexture;
    plan.pathTexture = kL2StoneTexture;
    plan.onPath = [](int cx, int cy) {
        const auto c = CellCentre(cx, cy);
        const bool inTown = std::fabs(c[0]) < 1500.0f && std::fabs(c[1]) < 1500.0f;
        const bool street = std::fmod(std::fabs(c[0]) + 64.0f, 700.0f) < 140.0f || std::fmod(std::fabs(c[1]) + 64.0f, 700.0f) < 140.0f;
        const bool square = std::fabs(c[0]) < 350.0f && std::fabs(c[1]) < 350.0f;
        const bool road = std::fabs(c[1]) < 90.0f;  // the high road through the fields
        return (inTown && (street || square)) || road;
    };
    plan.shaded = [](int cx, int cy) {
        const auto c = CellCentre(cx, cy);
        return std::fabs(c[0]) < 1400.0f && std::fabs(c[1]) < 1400.0f && std::fmod(std::fabs(c[0]) + 64.0f, 700.0f) < 140.0f &&
               std::fmod(std::fabs(c[1]) + 300.0f, 700.0f) < 140.0f;  // the narrow lanes between the houses
    };
    plan.settings = Sky(0xB9BFC6, 2000, 5600, 1.2f);  // an overcast morning
    plan.cloudTurn = 210.0f;
    plan.sun = {{-2400, -1800}};
    plan.points = {{{{1050, 0}}, {{670, -670}}, {{670, 670}}, {{820, -380}}, {{380, 820}}, {{770, -900}},
                    {{2250, 450}}, {{2250, 0}}, {{2250, -450}}, {{100, 1100}}, {{100, -1100}}}};
    plan.playerStart = {{2000, 100}};
    // The mill in the north-west, the church square, the station in the south-east.
    plan.controlPoints = {{-1050, 700, 1, 3}, {0, 0, 2, 2}, {1050, -700, 3, 1}};
    plan.solids = {
        // The blocks of houses between the streets.
        {kObjStoneHouse, -1050, 350, 0, 270, 230, 240, kKindObstacle},
        {kObjStoneHouse, -350, 1050, 90, 270, 230, 240, kKindObstacle},
        {kObjHouse, 350, 1050, 0, 300, 200, 240, kKindObstacle},
        {kObjStoneHouse, 1050, 350, 0, 270, 230, 240, kKindObstacle},
        {kObjHouse, -1050, -350, 90, 300, 200, 240, kKindObstacle},
        {kObjStoneHouse, -350, -1050, 0, 270, 230, 240, kKindObstacle},
        {kObjHouse, 350, -1050, 90, 300, 200, 240, kKindObstacle},
        {kObjStoneHouse, 1050, -350, 90, 270, 230, 240, kKindObstacle},
        {kObjHouse, -1050, 1050, 0, 300, 200, 240, kKindObstacle},  // the mill
        {kObjHouse, 1050, -1050, 0, 300, 200, 240, kKindObstacle},  // the station
        // Barricades across the streets into the square.
        {kObjBarrier, -500, 0, 90, 250, 40, 200, kKindHighCover},
        {kObjBarrier, 500, 0, 90, 250, 40, 200, kKindHighCover},
        {kObjSandbags, 0, 500, 0, 200, 60, 70, kKindLowCover},
        {kObjSandbags, 0, -500, 0, 200, 60, 70, kKindLowCover},
        {kObjCrate, 200, 200, 25, 100, 100, 100, kKindObstacle},
        {kObjCrate, -200, -200, 5, 100, 100, 100, kKindObstacle},
        // The depots in the fields: the Allies' behind hedges and a wall, the Axis' in a
        // walled yard with a bunker.
        {kObjWall, -1750, 600, 90, 400, 20, 150, kKindObstacle},
        {kObjWall, -1750, -600, 90, 400, 20, 150, kKindObstacle},
        {kObjSandbags, -1600, 0, 90, 200, 60, 70, kKindLowCover},
        {kObjWall, 1750, 600, 90, 400, 20, 150, kKindObstacle},
        {kObjWall, 1750, -600, 90, 400, 20, 150, kKindObstacle},
        {kObjBunker, 2300, -900, 270, 240, 240, 160, kKindObstacle},
        {kObjSandbags, 1600, 0, 90, 200, 60, 70, kKindLowCover},
        // The edge of the map: walls and hedges.
        {-1, 0, 2600, 0, 5400, 20, 200, kKindObstacle},
        {-1, 0, -2600, 0, 5400, 20, 200, kKindObstacle},
        {-1, 2600, 0, 90, 5400, 20, 200, kKindObstacle},
        {-1, -2600, 0, 90, 5400, 20, 200, kKindObstacle},
    };
    // The landmarks seen from anywhere, at the scene-object indices the scripts name.
    plan.namedProps = {{7, {kObjTower, 0, 150, 0}},           // the church tower on the square
                       {11, {kObjTower, -2300, 2300, 30}},    // the water tower by the mill
                       {30, {kObjRadar, 0, 2600, 0}},         // the mast on the ridge
                       {49, {kObjBunker, -900, 2500, 180}},   // the bunker on the ridge
                       {56, {kObjStoneHouse, 900, 2450, 0}},  // the farm on the ridge
                       {60, {kObjTower, 2300, -2300, 0}},     // the water tower by the station
                       {74, {kObjRadar, 2200, 1800, 0}},      // the Axis' radio mast
                       {75, {kObjTower, -2200, -2200, 45}}};  // the signal tower by the railway
    for (float t = -2400; t <= 2400; t += 400) {
        plan.props.push_back({kObjWall, t, -2600, 0});
        plan.props.push_back({kObjWall, 2600, t, 90});
        plan.props.push_back({kObjWall, -2600, t, 90});
        plan.props.push_back({kObjBush, t + 200.0f, 2700, t * 0.1f});
    }
    Scrub(&plan, 16, 3100.0f);
    // Slot 2 (the music and the last two landmarks) over the whole map like the ambience, so
    // every player hears it from the start; slot 1 over the square. Each runs once.
    plan.triggers = {{1, 0, 0, 400, 400, true}, {2, 0, 0, 3000, 3000, true}};
    return plan;
}

// Map 16, the quarry: terraces cut down into the hillside around a pit, gravel roads between
// them, the workings' sheds, crane towers and loading platforms.
MatchMapPlan Quarry() {
    MatchMapPlan plan;
    plan.level = kSampleMap16;
    plan.height = [](float x, float y) {
        const float r = std::sqrt(x * x + y * y);
        const float step = std::floor(std::min(r, 2400.0f) / 600.0f);  // four terraces up from the pit
        const float ramp = std::fmod(std::min(r, 2400.0f), 600.0f) < 120.0f ? std::fmod(std::min(r, 2400.0f), 600.0f) / 120.0f : 1.0f;
        return (step - 1.0f + ramp) * 70.0f;
    };
    plan.groundTexture = kDirtTexture;
    plan.pathTexture = kConcreteTexture;
    plan.onPath = [](int cx, int cy) {
        const auto c = CellCentre(cx, cy);
        const float r = std::hypot(c[0], c[1]);
        const bool ledge = std::fmod(r, 600.0f) < 130.0f && r < 2500.0f;  // the terraces' edges
        const bool haulRoad = std::fabs(c[1] + 0.4f * c[0]) < 80.0f;
        return ledge || haulRoad;
    };
    plan.shaded = [](int cx, int cy) {
        const auto c = CellCentre(cx, cy);
        return std::hypot(c[0], c[1]) < 600.0f && c[1] > 0.0f;  // the pit's north wall throws its shade
    };
    plan.settings = Sky(0xB7B2A8, 1400, 4200, 0.8f);  // stone dust
    plan.cloudTurn = 320.0f;
    plan.sun = {{2000, 2000}};
    plan.pointMirror = true;
    plan.points = {{{{1050, 0}}, {{950, -300}}, {{950, 440}}, {{450, -780}}, {{800, 800}}, {{660, -940}},
                    {{2300, 450}}, {{2300, 100}}, {{2300, -400}}, {{190, 1080}}, {{190, -1080}}}};
    plan.playerStart = {{2100, -200}};
    // The crusher on the north-west terrace, the pit's floor, the loading bay in the south-east.
    plan.controlPoints = {{-1300, 1100, 1, 3}, {0, 0, 2, 2}, {1300, -1100, 3, 1}};
    plan.solids = {
        // The pit's floor: blocks of cut stone and a tipped wagon.
        {kObjCrate, -200, 150, 0, 100, 100, 100, kKindObstacle},
        {kObjCrate, -100, 150, 0, 100, 100, 100, kKindObstacle},
        {kObjCrate, 150, -200, 30, 100, 100, 100, kKindObstacle},
        {kObjPlatform, 0, 350, 0, 400, 200, 60, kKindLowCover},
        {kObjPlatform, 0, -350, 0, 400, 200, 60, kKindLowCover},
        // The crusher and the loading bay, each under its crane tower.
        {kObjBunker, -1650, 1350, 45, 240, 240, 160, kKindObstacle},
        {kObjTower, -1550, 1050, 0, 160, 160, 400, kKindObstacle},
        {kObjBarrier, -1100, 900, 45, 250, 40, 200, kKindHighCover},
        {kObjBunker, 1650, -1350, 225, 240, 240, 160, kKindObstacle},
        {kObjTower, 1550, -1050, 0, 160, 160, 400, kKindObstacle},
        {kObjBarrier, 1100, -900, 45, 250, 40, 200, kKindHighCover},
        // The works' sheds at either depot, with sandbags before them.
        {kObjHouse, -2100, 700, 90, 300, 200, 240, kKindObstacle},
        {kObjHouse, -2100, -700, 90, 300, 200, 240, kKindObstacle},
        {kObjSandbags, -1750, 0, 90, 200, 60, 70, kKindLowCover},
        {kObjHouse, 2100, 700, 90, 300, 200, 240, kKindObstacle},
        {kObjHouse, 2100, -700, 90, 300, 200, 240, kKindObstacle},
        {kObjSandbags, 1750, 0, 90, 200, 60, 70, kKindLowCover},
        // Walls along the terraces.
        {kObjWall, -600, -1000, 60, 400, 20, 150, kKindObstacle},
        {kObjWall, 600, 1000, 60, 400, 20, 150, kKindObstacle},
        {kObjWall, 1000, 600, 150, 400, 20, 150, kKindObstacle},
        {kObjWall, -1000, -600, 150, 400, 20, 150, kKindObstacle},
        {kObjSandbags, 700, -500, 45, 200, 60, 70, kKindLowCover},
        {kObjSandbags, -700, 500, 45, 200, 60, 70, kKindLowCover},
        // The quarry's rim.
        {-1, 0, 2550, 0, 5300, 20, 200, kKindObstacle},
        {-1, 0, -2550, 0, 5300, 20, 200, kKindObstacle},
        {-1, 2550, 0, 90, 5300, 20, 200, kKindObstacle},
        {-1, -2550, 0, 90, 5300, 20, 200, kKindObstacle},
    };
    for (int k = 0; k < 24; ++k) {  // the rim's broken stone, a wall piece every 15 degrees
        const float a = static_cast<float>(k) * 0.2617994f;
        plan.props.push_back({kObjWall, 2450.0f * std::cos(a), 2450.0f * std::sin(a), static_cast<float>(k) * 15.0f + 90.0f});
    }
    const float stacks[][2] = {{-400, -1200}, {500, 1300}, {-1800, -1500}, {1900, 1500}, {-900, 1900}, {1000, -1900}};
    for (const auto& s : stacks) plan.props.push_back({kObjCrate, s[0], s[1], s[0] * 0.02f});
    Scrub(&plan, 12, 3000.0f);
    return plan;
}

// Map 18, the oasis: dunes round a palm-lined water hole, the Allies' camp among the western
// dunes, the Axis' fuel dump in the east, whose burning tanks smoke over the map (the emitter
// the map's script starts, record 98).
MatchMapPlan Oasis() {
    MatchMapPlan plan;
    plan.level = kSampleMap18;
    plan.height = [](float x, float y) {
        const float r = std::sqrt(x * x + y * y);
        const float dunes = 45.0f * std::sin(x * 0.0016f + 0.6f) * std::sin(y * 0.0013f) + 25.0f * std::sin((x + y) * 0.0024f);
        const float hollow = r < 700.0f ? -40.0f * (1.0f - r / 700.0f) : 0.0f;  // the water hole's dip
        return dunes * std::min(1.0f, r / 1200.0f) + hollow;
    };
    plan.groundTexture = kL2DustTexture;
    plan.pathTexture = kL2ScrubTexture;
    plan.onPath = [](int cx, int cy) {
        const auto c = CellCentre(cx, cy);
        const float r = std::hypot(c[0], c[1]);
        const bool green = r < 750.0f;  // the scrub round the water
        const bool caravanTrack = std::fabs(c[1] - 250.0f * std::sin(c[0] * 0.0012f)) < 80.0f;
        return green || caravanTrack;
    };
    plan.shaded = [](int cx, int cy) {
        const auto c = CellCentre(cx, cy);
        return std::hypot(c[0], c[1]) < 350.0f && (cx * 7 + cy * 3) % 4 == 0;  // the palms' shade
    };
    plan.settings = Sky(0xD8C9A3, 2200, 6000, 0.4f);  // heat haze
    plan.cloudTurn = 15.0f;
    plan.sun = {{0, 2200}};
    plan.points = {{{{1050, 0}}, {{950, -440}}, {{950, 440}}, {{880, -700}}, {{880, 700}}, {{530, -910}},
                    {{2300, 450}}, {{2300, 50}}, {{2300, -350}}, {{190, 1080}}, {{190, -1080}}}};
    plan.playerStart = {{2050, -150}};
    // The well in the north-west, the water hole, the fuel dump's gate in the south-east.
    plan.controlPoints = {{-1100, 1250, 1, 3}, {0, 0, 2, 2}, {1200, -1100, 3, 1}};
    plan.solids = {
        // The fuel dump: tanks (bunkers), drums (crates), a barrier round them.
        {kObjBunker, 1700, -900, 0, 240, 240, 160, kKindObstacle},
        {kObjBunker, 1950, -1250, 0, 240, 240, 160, kKindObstacle},
        {kObjCrate, 1450, -1250, 10, 100, 100, 100, kKindObstacle},
        {kObjCrate, 1500, -1380, 40, 100, 100, 100, kKindObstacle},
        {kObjBarrier, 1300, -800, 90, 250, 40, 200, kKindHighCover},
        {kObjStoneHouse, 2150, 1000, 90, 270, 230, 240, kKindObstacle},
        {kObjSandbags, 1550, 250, 90, 200, 60, 70, kKindLowCover},
        {kObjSandbags, 1550, -300, 90, 200, 60, 70, kKindLowCover},
        // The Allies' camp: tents (houses), trucks' loads, sandbags.
        {kObjHouse, -2100, 700, 90, 300, 200, 240, kKindObstacle},
        {kObjHouse, -2100, -700, 90, 300, 200, 240, kKindObstacle},
        {kObjCrate, -1800, 100, 25, 100, 100, 100, kKindObstacle},
        {kObjSandbags, -1550, 300, 90, 200, 60, 70, kKindLowCover},
        {kObjSandbags, -1550, -300, 90, 200, 60, 70, kKindLowCover},
        {kObjTower, -1900, 1500, 0, 160, 160, 400, kKindObstacle},
        // The well and the oasis: a walled well, ruins, the water hole's low walls.
        {kObjStoneHouse, -1250, 1850, 20, 270, 230, 240, kKindObstacle},
        {kObjWall, -850, 1150, 110, 400, 20, 150, kKindObstacle},
        {kObjWall, -450, 250, 0, 400, 20, 150, kKindLowCover},
        {kObjWall, 450, -250, 0, 400, 20, 150, kKindLowCover},
        {kObjSandbags, 250, 450, 90, 200, 60, 70, kKindLowCover},
        {kObjSandbags, -250, -450, 90, 200, 60, 70, kKindLowCover},
        {kObjBarrier, 700, 900, 60, 250, 40, 200, kKindHighCover},
        {kObjBarrier, -700, -900, 60, 250, 40, 200, kKindHighCover},
        // Soft sand past the dunes: the edge of the map.
        {-1, 0, 2600, 0, 5400, 20, 200, kKindObstacle},
        {-1, 0, -2600, 0, 5400, 20, 200, kKindObstacle},
        {-1, 2600, 0, 90, 5400, 20, 200, kKindObstacle},
        {-1, -2600, 0, 90, 5400, 20, 200, kKindObstacle},
    };
    for (int k = 0; k < 12; ++k) {  // the palms round the water
        const float a = static_cast<float>(k) * 0.5235988f;
        plan.props.push_back({kObjBush, 500.0f * std::cos(a), 500.0f * std::sin(a), static_cast<float>(k) * 30.0f});
    }
    plan.props.push_back({kObjRadar, 2250, -200, 0});
    plan.props.push_back({kObjNet, -1700, -100, 90});  // the camp's camouflage
    Scrub(&plan, 10, 2900.0f);
    ParticleEmitterSpec smoke;
    smoke.effectType = 12;  // a column of black smoke
    smoke.enabled = false;  // lit by the map's script
    smoke.pos = {{1800, -1050, 0}};
    smoke.extent = {{80, 80, 80}};
    plan.emitters = {{kMap18Emitter, smoke}};
    return plan;
}

}  // namespace

MatchMapPlan SampleMatchMapPlan(int level) {
    switch (level) {
    case kSampleMap14: return Island();
    case kSampleMap15: return Town();
    case kSampleMap16: return Quarry();
    case kSampleLevel17: return SampleLevel17Plan();
    case kSampleMap18: return Oasis();
    default: throw std::logic_error("no sample map " + std::to_string(level));
    }
}

LevelBuilder SampleMatchMap(int level, ScriptWorldMap* map) {
    return BuildMatchMap(SampleMatchMapPlan(level), map);
}

std::vector<std::pair<int, Bytes>> MatchUniformTextures() {
    return {{kMatchAlliedClothTexture, SpeckledTexture(104, 116, 70, 12)},        // olive drab
            {kMatchAxisClothTexture, SpeckledTexture(118, 124, 118, 12)},         // field grey
            {kMatchJapaneseClothTexture, SpeckledTexture(150, 134, 74, 12)},      // mustard khaki
            {kMatchDesertAlliedClothTexture, SpeckledTexture(188, 166, 120, 12)}, // light khaki drill
            {kMatchDesertAxisClothTexture, SpeckledTexture(160, 140, 92, 12)}};   // tropical olive-tan
}

}  // namespace sample
}  // namespace datakit
