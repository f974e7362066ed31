#include "tools/datakit/SampleMatchMaps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/datakit/SampleLevel2.h"
#include "tools/datakit/ScriptRecords.h"
#include "tools/datakit/SceneWriter.h"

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

// A side's start points (side -1 the Allies, +1 the Axis), all facing the map's centre.
void AddStartPoints(const MatchMapPlan& plan, LevelBuilder& level, int templateId, float side) {
    const float yaw = side < 0 ? 90.0f : 270.0f;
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
    Expect(L, level.AddVisibilityBox(BoxOn(plan, 0, 0, span * 1.5f, span * 1.5f, 8000), {0}), kMatchVisibilityBox,
           "the visibility box");

    TriggerSpec ambience;
    ambience.box = BoxOn(plan, 0, 0, span, span, 2000);
    ambience.box.pos[2] = -500;
    ambience.script = 0;
    ambience.oneShot = true;
    Expect(L, level.AddRecord(TPL_TRIGGER, TriggerParams(ambience)), kMatchAmbienceTrigger, "the ambience trigger");
    const float sy = plan.pointMirror ? -plan.playerStart[1] : plan.playerStart[1];
    Expect(L, level.AddPlayerStart(MatchGround(plan, -plan.playerStart[0], sy), 90, true, TPL_PLAYER_SOLDIER),
           kMatchAlliedStart, "the Allies' start");
    Expect(L, level.AddPlayerStart(MatchGround(plan, plan.playerStart[0], plan.playerStart[1]), 270, false, plan.axisTemplate),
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
        TriggerSpec spec;
        spec.box = BoxOn(plan, t.x, t.y, t.sx * 2.0f, t.sy * 2.0f, 2000);
        spec.box.pos[2] -= 500;
        spec.script = t.slot;
        spec.oneShot = t.oneShot;
        placed.triggerOfSlot[t.slot] = level.AddRecord(TPL_TRIGGER, TriggerParams(spec));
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
        ParticleEmitterSpec spec = e.second;
        spec.pos = MatchGround(plan, spec.pos[0], spec.pos[1]);
        Expect(L, level.AddRecord(TPL_PARTICLE_EMITTER, ParticleEmitterParams(spec)), next++, "an emitter");
        placed.kinds[e.first] = 'p';
    }
    placed.recordCount = next;
    if (map != nullptr) *map = placed;
    return level;
}

}  // namespace sample
}  // namespace datakit
