#pragma once
#include <array>
#include <map>
#include <vector>

#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/layout/ScriptWorld.h"

// The fights of a level fought along its way, laid out so that a player coming along it meets
// each group of enemies on its own: the group's trigger, its soldiers spread on along the way
// beyond close range, cover on the way between them and him, and the next group's trigger
// only past the last soldier of the one before.
namespace datakit {
namespace sample {

struct FightSpacing {
    float lead = 400.0f;     // from a group's trigger on to the bend that hides the group
    float jog = 900.0f;      // the bend: the way steps aside this far (and as far on), round a block of houses
    float blockDepth = 800.0f;  // how deep that block reaches back from its street
    float blockShort = 0.0f;    // and how far short of the bend's end it stops along the street it takes
    float ahead = 1400.0f;   // the group's first soldier this far on past the bend
    float apart = 1000.0f;   // each further one this much further on, out of reach while the one before fights
    float across = 300.0f;   // beside the way, alternately left and right
    float after = 300.0f;    // the next group's trigger this far past the last soldier before it
    float early = 300.0f;    // a group with no place of its own: this far past the trigger before
    float firstAt = 600.0f;  // the first group's trigger, where the start releases none
    float tail = 1500.0f;    // the way on past the last group, to the endings
    // Whether the next group's trigger stands `after` past the reach of the farthest-reaching
    // of the soldiers before it rather than past the last of them: a checkpoint short of it can
    // lie out of their reach.
    bool pastReach = false;
    // The slots of a waypoint a group is sent to stand one behind another this far apart (the
    // layout's slotsBehind, set alike; a waypoint's own slotsBehindOf in the layout wins): the
    // group reaches as far as its last slot, and the next group's trigger and the checkpoint
    // short of it stand past that.
    float slotsBehind = 0.0f;
    // Waypoint -> how far on past the bend its soldier stands at least, in place of `ahead` (a
    // soldier whose guns outreach the player's rifle, met first from beyond that reach); the
    // group's places after it stand on as much further.
    std::map<int, float> aheadOf;
    // How far apart two of those stand where one follows the other in a group.
    float aheadApart = 1000.0f;
    // Waypoint -> how far beside the way it stands, in place of `across` (on the same side).
    std::map<int, float> acrossOf;
};

// One group: the trigger slot that releases it, how far along the way its trigger stands, and
// the spawn waypoints of its enemies (its own rows and those of the slots it runs: a skipped
// scene's), each with where it stands.
struct Fight {
    int slot = -1;
    float along = 0.0f;
    std::vector<int> waypoints;
    std::vector<float> waypointsAlong;
};

// How far along the way the point of it nearest (x, y) lies; how far off it (x, y) is in *off
// where off is given.
float NearestAlong(const std::vector<std::array<float, 3>>& route, float x, float y, float* off = nullptr);

// A point of the way `along` units from its start (clamped to its ends), `across` units to the
// left of it (negative: its right), and the way's heading there in degrees (0 along +x).
std::array<float, 3> WayPoint(const std::vector<std::array<float, 3>>& route, float along, float across,
                              float* heading = nullptr);

// The enemy groups of the level's trigger scripts, in the order of the way: every complete
// script on the way that spawns enemies on the ground (unit types below 10 but the planes),
// with its runners' spawns.
// `layout` is the level's layout before its fights are laid out.
std::vector<Fight> EnemyGroups(const ScriptWorldLayout& layout, const ParsedScriptFile& triggers);

// Spaces the groups along the way (the first slot's at the start) and lays the way out for them:
// it runs along +x and, past each group's trigger, steps aside at half a right angle round a
// block of houses (up and down by turns), beyond which the group waits; the block keeps it out of sight of the player
// until he rounds it. Sets the route, the groups' spawn waypoints (`places`) and triggers
// (`slotsAlong`), a checkpoint past each group, the blocks' solids and their houses (drawn
// after the layout's own dressing, with `house` and `stoneHouse` models), and moves the other
// soldiers' places the world would put on the way out beside it. A waypoint the layout gives
// posts of its own (postsOf, partedApartOf) takes the way up to its last post. Returns the groups.
std::vector<Fight> LayOutFights(ScriptWorldLayout* layout, const ParsedScriptFile& triggers, const FightSpacing& spacing,
                                int house, int stoneHouse);

// The ground of a way with bends: `ground` with a track of `track` along the route, `halfWidth`
// either side of each leg (a bend's slant leg as wide as the straight ones), flat.
TerrainStyle WayGround(int ground, int track, const std::vector<std::array<float, 3>>& route, float halfWidth);

// A solid in a model's own frame at a point, turned by yaw: a building, a wall, cover.
CollisionSpec SolidAt(std::array<float, 3> at, float yaw, float sx, float sy, float sz, int kind);

}  // namespace sample
}  // namespace datakit
