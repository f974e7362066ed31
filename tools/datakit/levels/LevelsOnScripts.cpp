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
    if (own.LevelId() == kSampleLevel2) {
        // Level 2 is fought along its scripts' road: out of the village from the start, west down
        // the valley to the exit at its end. Its triggers stand along it (the opening at the
        // start), and the ground follows the ridge's.
        // The village's start stays the level's own (its start script, its first view): the
        // road's opening stands a short walk west of it, where the road leaves the village.
        auto at = [](float x, float y) { return std::array<float, 3>{{x, y, Level2Height(x, y)}}; };
        layout.route = {at(kL2RoadStartX, kL2StartY), at(kL2RoadEndX, kL2StartY)};
        // The soldier the opening hands the player stands a step back from the road's start,
        // between the allies it spawns beside it, facing on (west: level yaw 270): every trigger
        // of the road is ahead of him.
        layout.places[kL2OpeningSoldier] = at(kL2RoadStartX + 80.0f, kL2StartY);
        layout.facing[kL2OpeningSoldier] = 270.0f;
        // Its fights one at a time: each group first seen some 2,200 to 2,400 units on from its
        // trigger, at or just past the edge of the enemy's range (a step back is out of it) and far beyond
        // the one at which their rounds hurt double, a barrier beside the way 1,200 short of it, and
        // the next trigger past it. The road's failures and deadly blows stand off it; the
        // waypoints' slots are records of their own (each soldier a spot), and the objectives
        // lead on along the road.
        FightAlongTheWay(&layout, 2200.0f, 50.0f, 0.0f);
        layout.fightStride = 3100.0f;
        // The quiet triggers between two fights 30 apart: the road's blasts among them stand
        // well short of the next fight's trigger.
        layout.quietStride = 20.0f;
        // A group's second soldier (its waypoint's next slot) 500 units behind the first: out of
        // reach while the player fights the first.
        layout.slotsBehind = 500.0f;
        layout.fightCoverShort = 1200.0f;
        // The group a countdown sends out after the road's blasts (slot 181, five seconds on)
        // stands the further on by the way he runs meanwhile (some 200 units a second): it had
        // come out 1,400 units before him, and 1,850 before him coming back from a fall.
        layout.countdownWalk = 200.0f;
        // A barrier across the way's middle where each soldier's guns first reach it (their
        // 2,300 units): the machine gunners' bursts kill a soldier in the open at the edge of
        // their reach within two seconds, so the cover he fights them from stands in front of
        // him as their first rounds come (they take a few seconds to find him), and the second
        // of a pair, 500 further on, has his own where he comes into reach. It is 180 across:
        // behind it he leans out past one of its ends to fire wherever he stands at it (behind a
        // wider one, only near an end).
        layout.coverWhereGunsReach = 2300.0f;
        layout.gunsReachCoverWidth = 180.0f;
        // Its triggers and its end across the whole of its ground: nobody walks past one.
        layout.routeTriggerWidth = 2400.0f;
        layout.endAsWideAsTheWay = true;
        // A checkpoint after each fight, before the next trigger; the final one at the road's
        // end, at the exit.
        layout.checkpointAfterFights = true;
        // Each of them begins 200 short of the next fight's trigger: past the blasts that shake
        // the road between two fights (they go off once, not before every try at the next
        // fight), and beyond the reach of that fight's group where a fallen player comes back.
        layout.checkpointShortOfNextFight = 140.0f;
        const auto route = layout.route;
        layout.terrain = [route] {
            // The road's dust a little wider than the barriers that stand on its middle: a player
            // going round one is still on the road, and sees it run on past it. No wider: where
            // the dust took most of a patch's cells, the scrub beside it was what the patch drew
            // unlike the rest, and read as the way.
            TerrainStyle style = RouteGround(kL2ScrubTexture, kL2DustTexture, route, 180.0f);
            style.height = Level2Height;
            return style;
        };
    }
    if (own.LevelId() == kSampleLevel) {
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
            layout.slotBoxes[f.slot] = box;
            layout.places[f.waypoint] = ground(f.x, f.y);
        }
    }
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
