#include "tools/datakit/levels/LevelsOnScripts.h"

#include <cmath>

#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/layout/RouteWorld.h"
#include "tools/datakit/levels/Level01.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

ScriptWorldLayout SampleLevelOnScriptsLayout(const LevelBuilder& own) {
    ScriptWorldLayout layout;
    layout.level = own.LevelId();
    layout.route = {{{kOnScriptsRoadWestX, 0, 0}}, {{kOnScriptsRoadEastX, 0, 0}},
                    {{kOnScriptsRoadEastX, kOnScriptsRoadNorthY, 0}}};
    if (own.LevelId() == kSampleLevel2) AddLevel2RoadOnScripts(&layout);  // levels/Level02.cpp
    if (own.LevelId() == kSampleLevel) AddLevel1RoadFightsOnScripts(&layout);  // levels/Level01.cpp
    layout.firstSlots = {0};
    // Level 2's start sets its objective on the nearest enemy rifleman of the first kind: the
    // road's first fight is the one that sends two of them, so that the arrow shows the way on
    // from the opening.
    if (own.LevelId() == kSampleLevel2) layout.firstSlots = {0, kL2FirstFightSlot};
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
