#include "tools/datakit/SampleLevelsOnScripts.h"

#include "tools/datakit/SampleLevel2.h"
#include "tools/datakit/SampleRouteWorlds.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

ScriptWorldLayout SampleLevelOnScriptsLayout(const LevelBuilder& own) {
    ScriptWorldLayout layout;
    layout.level = own.LevelId();
    layout.route = {{{kOnScriptsRoadWestX, 0, 0}}, {{kOnScriptsRoadEastX, 0, 0}},
                    {{kOnScriptsRoadEastX, kOnScriptsRoadNorthY, 0}}};
    if (own.LevelId() == kSampleLevel2) {
        // Level 2 is fought along its scripts' road: out of the village from the start, west down
        // the valley, north and back east into the village's top, to the exit. Its triggers
        // stand along it (the opening at the start), and the ground follows the ridge's.
        // The village's start stays the level's own (its start script, its first view): the
        // road's opening stands a short walk west of it, where the road leaves the village.
        auto at = [](float x, float y) { return std::array<float, 3>{{x, y, Level2Height(x, y)}}; };
        layout.route = {at(kL2RoadStartX, kL2StartY), at(kL2RoadWestX, kL2StartY), at(kL2RoadWestX, kL2RoadNorthY),
                        at(kL2ExitX, kL2RoadNorthY)};
        // The soldier the opening hands the player stands a step on down the road, clear of the
        // allies it spawns beside the road's start, facing on (west: level yaw 270).
        layout.places[kL2OpeningSoldier] = at(kL2RoadStartX - 100.0f, kL2StartY);
        layout.facing[kL2OpeningSoldier] = 270.0f;
        layout.trapsPastTheEnd = true;  // the road's failures and deadly blows off it
        const auto route = layout.route;
        layout.terrain = [route] {
            TerrainStyle style = RouteGround(kL2ScrubTexture, kL2DustTexture, route, 160.0f);
            style.height = Level2Height;
            return style;
        };
    }
    layout.firstSlots = {0};
    if (own.LevelId() == kSampleLevel) layout.lastSlots = {203};
    if (own.LevelId() == kSampleLevel2) layout.lastSlots = {251, 265};
    layout.ownWorld = [own](LevelBuilder* out) { *out = own; };
    UseCampaignPools(&layout, 6, CompiledScriptFile(own.LevelId(), SCRIPT_TABLE_TRIGGER));
    // A pool the level has already stays as it is: the scripts spawn from it.
    for (int index = 0; index < own.RecordCount(); ++index) {
        if (own.TemplateOf(index) != TPL_LEVEL_SETTINGS) continue;
        for (auto& pool : layout.pools) {
            int32_t have = 0;
            if (own.IntParamOf(index, pool.second.first, &have) && have > 0) pool.second.second = 0;
        }
        break;
    }
    layout.groundTexture = own.LevelId() == kSampleLevel2 ? static_cast<int>(kL2DustTexture) : static_cast<int>(kGrassTexture);
    return layout;
}

bool BuildSampleLevelOnScripts(const LevelBuilder& own, LevelBuilder* out, ScriptWorldMap* map, std::string* error) {
    const ParsedScriptFile triggers = CompiledScriptFile(own.LevelId(), SCRIPT_TABLE_TRIGGER);
    const ParsedScriptFile waypoints = CompiledScriptFile(own.LevelId(), SCRIPT_TABLE_WAYPOINT);
    return BuildScriptWorld(&triggers, &waypoints, SampleLevelOnScriptsLayout(own), out, map, error);
}

}  // namespace sample
}  // namespace datakit
