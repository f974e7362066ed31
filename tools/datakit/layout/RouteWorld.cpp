/*
 * Supplies the ground, sky, cover and fight settings that a route level's layout is made of, then
 * turns the finished layout into a level. The layout is the shared state: the cover and fight
 * helpers write into it, so they must run before BuildRouteWorld reads it. Cover comes in two
 * halves, solids stored in the layout and models handed back for DressRoute to draw at the same
 * spots.
 */
#include "tools/datakit/layout/RouteWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/datakit/formats/SceneWriter.h"

namespace datakit {
namespace sample {

TerrainStyle RouteGround(int ground, int track, std::vector<std::array<float, 3>> route, float width) {
    TerrainStyle style;
    style.height = [](float, float) { return 0.0f; };
    style.groundTexture = ground;
    style.pathTexture = track;
    // The route is captured by value because the returned style is used after this call ends. A
    // route of fewer than two points has no track.
    style.onPath = [route, width](int x, int y) {
        for (size_t k = 1; k < route.size(); ++k) {
            // The test is the leg's bounding box grown by width, not the distance to the leg. A
            // slanted leg therefore paints a whole rectangle: from (0, 0) to (1000, 1000) with
            // width 200, the corner (1000, 0) is track too.
            const float ax = route[k - 1][0], ay = route[k - 1][1], bx = route[k][0], by = route[k][1];
            const float minX = std::min(ax, bx) - width, maxX = std::max(ax, bx) + width;
            const float minY = std::min(ay, by) - width, maxY = std::max(ay, by) + width;
            if (x >= minX && x <= maxX && y >= minY && y <= maxY) return true;
        }
        return false;
    };
    return style;
}

LevelSettingsSpec RouteSky(int32_t fog, int fogStart, int fogEnd, float cloudSpin) {
    LevelSettingsSpec s;
    s.fogColor = fog;
    s.fogStart = fogStart;
    s.fogEnd = fogEnd;
    s.skyRange = {{kObjSkyDome, kObjSkyDome, kObjCloudsLow, kObjCloudsHigh}};
    s.skySpin = {{{kObjCloudsLow, cloudSpin}, {kObjCloudsHigh, -cloudSpin * 0.5f}}};
    return s;
}

void AddRouteSky(LevelBuilder* level, float cloudTurn, float lowShare) {
    const int16_t sky = ScenePackedFlags(15, 0, true, 15);
    level->AddSceneObject(kObjSkyDome, {{0, 0, 0}}, 0, sky);
    level->AddSceneObject(kObjCloudsHigh, {{0, 0, 0}}, cloudTurn, sky);
    level->AddSceneObject(kObjCloudsLow, {{0, 0, 0}}, cloudTurn * lowShare, sky);
}

void DressRoute(LevelBuilder* level, float cloudTurn, std::array<float, 3> sun, const std::vector<RouteProp>& art) {
    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    AddRouteSky(level, cloudTurn, 0.5f);
    level->AddSceneObject(kObjSun, sun, 0, plain);
    for (const RouteProp& p : art) level->AddSceneObject(p.model, {{p.x, p.y, 0}}, p.yaw, plain);
}

std::vector<RouteProp> CoverAlongRoute(ScriptWorldLayout* layout, float every, float across) {
    // Sandbags (low cover) and concrete barriers (high cover) at their models' own size.
    struct Look {
        int model, kind;
        float length, depth, height;
    };
    const Look looks[] = {{kObjSandbags, kKindLowCover, 200.0f, 60.0f, 70.0f}, {kObjBarrier, kKindHighCover, 250.0f, 40.0f, 200.0f}};
    const auto& route = layout->route;
    std::vector<RouteProp> cover;
    int k = 0;
    for (size_t leg = 1; leg < route.size(); ++leg) {
        const float dx = route[leg][0] - route[leg - 1][0], dy = route[leg][1] - route[leg - 1][1];
        const float length = std::hypot(dx, dy);
        // Two equal points in a row give no direction, and dividing by their length would spoil
        // the positions.
        if (length <= 0.0f) continue;
        const float ux = dx / length, uy = dy / length;
        const float yaw = std::atan2(uy, ux) * 57.2957795f;
        // Spacing restarts on each leg, while k runs on so the turns continue round bends. With
        // every at 1000, a 2200 leg gets one piece, at 1000, since 2000 is not below 1950.
        for (float d = every; d < length - every / 4.0f; d += every, ++k) {
            const float side = k % 2 ? across : -across;  // right, then left
            const Look& look = looks[k % 2];
            const float x = route[leg - 1][0] + ux * d - uy * side, y = route[leg - 1][1] + uy * d + ux * side;
            cover.push_back({look.model, x, y, yaw});
            CollisionSpec solid;
            solid.box.pos = {{x, y, 0.0f}};
            solid.box.yaw = yaw;
            solid.box.extent = {{look.length, look.depth, look.height}};
            solid.kind = look.kind;
            layout->solids.push_back(solid);
        }
    }
    return cover;
}

// A checkpointEvery of 0 adds no checkpoints between.
void FightAlongTheWay(ScriptWorldLayout* layout, float ahead, float apart, float checkpointEvery) {
    layout->trapsPastTheEnd = true;
    layout->enemiesAhead = ahead;
    layout->enemiesApart = apart;
    layout->checkpointEvery = checkpointEvery;
    layout->waypointSlotsFilled = true;
    layout->objectivesLeadOn = true;
}

LevelBuilder BuildRouteWorld(int level, const ScriptWorldLayout& layout, ScriptWorldMap* map) {
    const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    const ParsedScriptFile waypoints = CompiledScriptFile(level, SCRIPT_TABLE_WAYPOINT);
    LevelBuilder out(level);
    std::string error;
    // BuildScriptWorld restarts the builder from layout.level, so that must equal level, which
    // picks the scripts. On failure map stays unwritten.
    if (!BuildScriptWorld(&triggers, &waypoints, layout, &out, map, &error))
        throw std::logic_error("level " + std::to_string(level) + ": " + error);
    return out;
}

}  // namespace sample
}  // namespace datakit
