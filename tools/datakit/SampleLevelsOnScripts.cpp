#include "tools/datakit/SampleLevelsOnScripts.h"

#include "tools/datakit/SampleLevel2.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

ScriptWorldLayout SampleLevelOnScriptsLayout(const LevelBuilder& own) {
    ScriptWorldLayout layout;
    layout.level = own.LevelId();
    layout.route = {{{kOnScriptsRoadWestX, 0, 0}}, {{kOnScriptsRoadEastX, 0, 0}},
                    {{kOnScriptsRoadEastX, kOnScriptsRoadNorthY, 0}}};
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
