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
        auto at = [](float x, float y) { return std::array<float, 3>{{x, y, Level2Height(x, y)}}; };
        layout.route = {at(kL2StartX, kL2StartY), at(kL2RoadWestX, kL2StartY), at(kL2RoadWestX, kL2RoadNorthY),
                        at(kL2ExitX, kL2RoadNorthY)};
        // The soldier the opening hands the player stands beside the start, facing up to the
        // village as the player does there.
        layout.places[kL2OpeningSoldier] = at(kL2StartX + 110.0f, kL2StartY - 10.0f);
        layout.facing[kL2OpeningSoldier] = 135.0f;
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
