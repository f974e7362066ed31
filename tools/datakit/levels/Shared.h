#pragma once
#include <array>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "tools/datakit/layout/Fights.h"
#include "tools/datakit/layout/RouteWorld.h"
#include "tools/datakit/layout/ScriptWorld.h"

// What several campaign levels' worlds share (levels/Shared.cpp): included by the level files only.
namespace datakit {
namespace sample {

// Pool-size parameters of the level settings, by the actor definition they size: riflemen
// (definition 3), the other infantry (4), the heavy tank (8) and the glider (14).
enum {
    kRiflemen = 1, kAlliedRiflemen = 0, kHeavyTank = 3, kGlider = 8, kJeep = 5, kHalftrack = 6, kPlane = 9,
    kCrew = 7,        // definition 13
    kLightTank = 2    // definition 7
};
// Waypoint templates vehicles drive on.
enum { kTankWaypoint = 6, kGliderWaypoint = 8, kHalftrackWaypoint = 9, kJeepWaypoint = 10, kPlaneWaypoint = 15 };

// A trigger's box across the way: wide enough that a player walking anywhere on the track
// crosses it.
const float kTrackTriggerWidth = 560.0f;

// Rolling farmland (levels 4 and 5): gentle swells running across the country, one every 1,400
// units along any road, up to 50 high; the field the player starts in lies level (0), and the
// open country behind it.
float RollingHeight(float x, float y);
std::array<float, 3> OnRolling(float x, float y);
// The sky, the sun and the art along the way, each standing on the rolling ground.
void DressRolling(LevelBuilder* level, float cloudTurn, std::array<float, 3> sun, const std::vector<RouteProp>& art);

// A box standing with its foot at ground point g, turned by yaw, of extent (sx, sy, sz).
BoxSpec BoxStanding(std::array<float, 3> g, float sx, float sy, float sz, float yaw = 0);
// A record that the level's scripts name by its index must land there: stops the kit if not.
void ExpectRecord(int level, int index, int wanted);
// A waypoint of the level's scripts at ground point g, leading on through link group next
// (cover: the cover record that ends the path, 0 none), that they name by the index wanted.
void AddScriptedWaypoint(LevelBuilder& level, int levelNumber, std::array<float, 3> g, int kind, int script, int cover,
                         int next, int wanted);

// Where the builder puts the sandbags before each fight, in the order of the way: read from the
// world it makes of the layout.
std::vector<BoxSpec> FightCovers(const ScriptWorldLayout& layout);
// More sandbags either side of each fight's, a gap between to walk through: a player who left
// the track as he walked, and is shot at there, still finds cover ahead of him.
void WidenFightCovers(ScriptWorldLayout* layout, const std::vector<BoxSpec>& covers);

// A group a trigger sends to several waypoints of its own: its waypoints in the order its rows
// fill them, and how many soldiers' spots (slots) each has.
struct FileOfGroup {
    int slot = -1;
    std::vector<std::pair<int, int>> waypoints;
};
// Each group sent to several waypoints stands in one file: the spots of each next waypoint on
// behind the last of the one before (slotsBehind apart), so that its soldiers come into the
// player's reach one after another. Its fight's room grows by the file's length. Returns the
// groups. The layout's fightSpacing, enemiesAhead and slotsBehind are set before.
std::vector<FileOfGroup> GroupsInOneFile(ScriptWorldLayout* layout);
// Where the world built so far stands a group's waypoint (every one has a place).
std::array<float, 3> WaypointPlace(const LevelBuilder& world, int level, int waypoint);

// Levels 6 and 7 are one town fought through twice: the same streets, each in its own light,
// their fights spaced as `spacing` says. With `openCorners`, no garden wall reaches out of the
// block of houses a bend goes round.
ScriptWorldLayout TownLayout(int level, const FightSpacing& spacing,
                             const std::function<void(ScriptWorldLayout*)>& beforeTheFights = nullptr,
                             bool openCorners = false);
// The town's second blast of the light tank's group (`blast`, a waypoint): across the blocks
// from the way, beside where `world` put it, as far out as the ground reaches.
void PlaceTownBlastOffTheWay(ScriptWorldLayout* layout, const LevelBuilder& world, int blast);

// A level fought along its way whose fights stand apart (levels 9 and 10): each group first
// seen 1,600 units out, its riflemen 450 apart; the way straight on, each group past the one
// before out of reach of those he left standing; cover beside the way every 1,500 units (its
// models returned). `reshape`, where given, moves the triggers along the way once the fights
// are spaced out, before the cover is laid.
std::vector<RouteProp> FightsApart(ScriptWorldLayout* layout, float longest = 90000.0f,
                                   const std::function<void(ScriptWorldLayout*)>& reshape = nullptr);

// The slots on the way as (how far along, slot), nearest first.
std::vector<std::pair<float, int>> SlotsInOrderAlong(const ScriptWorldLayout& layout);
// A script file's scripts by their slot (pointing into the file, which must outlive the map).
std::map<int, const ParsedScript*> ScriptsBySlot(const ParsedScriptFile& file);
// The fights one close after another (levels 11 and 13): where a trigger stands further than
// `gap` past the one before, it and every one after it come nearer by the difference, and the
// way's end with them.
void CloseUpTheFights(ScriptWorldLayout* layout, float gap);

// The riflemen a fight sends out beside a yard (YardsBesideTheWay, of `unfought`) stand on the
// way before its row of houses, not behind the row in the yard (the right of the way beyond
// 330 units), where he could neither reach them nor they him; nor behind a row standing short
// of them within the aim view's reach. Of the places the layout sets itself, only those
// `moved` along the way.
void RiflemenBeforeTheYards(ScriptWorldLayout* layout, const std::set<int>& unfought, const std::set<int>& moved);

}  // namespace sample
}  // namespace datakit
