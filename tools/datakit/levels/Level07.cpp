// Level 7, the broken tower: the town at dusk.
#include "tools/datakit/levels/Levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <stdexcept>
#include <vector>

#include "game/scripting/ScriptCommandTable.h"
#include "tools/datakit/layout/Checkpoints.h"
#include "tools/datakit/layout/Fights.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/levels/Shared.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/layout/RouteWorld.h"
#include "tools/datakit/formats/SceneWriter.h"

namespace datakit {
namespace sample {

namespace {

// Level 7: the town at dusk. The start sends four of the town's defenders out at once down the
// street past the first bend, riflemen and machine-pistol men by turns, one behind another. Each
// group's first soldier stands 2,400 past the bend that hides it: the block of houses the bend
// goes round hides him till the player comes round its corner, and 1,400 past it he first showed
// within his own reach (some 1,450 off), where a machine-pistol man's bursts killed the player
// before his rifle found him (five deaths a run at the bends); from 2,400 the player fights him
// from beyond it. The group's soldiers stand 1,500 apart: a player fighting one from close range
// is still beyond the reach of the next (at 1,000 the rifleman met at the bend and the
// machine-pistol man behind him reached the player together, and their fire killed him there
// sixteen times of eighteen), and the longer way to the first keeps the town's ground within
// the terrain patches a scene holds (2,500 past the bend and 2,000 apart took 285 of its 255;
// 2,200 and 2,300 past it still left deaths at the edge of a machine-pistol man's reach, 2,170
// to 2,300 off). A low wall of sandbags
// across the street's middle a few steps short of where each one's guns first reach it (150
// beyond their 2,300: a machine-pistol man's bursts killed the player within two seconds at the
// edge of his reach, and the player's rifle still strikes from there); sandbags, not barriers:
// a barrier across the street hid the soldier beyond it from a player walking up to it, who
// went round it into his sight within his reach. And the soldiers a script sends to one spot
// together walk on to posts 400 apart, as on level 6 (the four sent to the street past the
// third bend fired on him together: twenty deaths a run there).
const float kLevel7Ahead = 2400.0f;
const float kLevel7Apart = 1500.0f;
const float kLevel7GunsReach = 2450.0f;
const float kLevel7SlotsBehind = 300.0f;  // the soldiers a script sends to one waypoint's slots
const float kLevel7Posts = 400.0f;
// The half-track the town's second street sends out with its riflemen (its waypoint) and how
// far its gunner's machine gun reaches (some 3,500, a rifle's and a half): it stands this much
// further on than a soldier in its place would, so that its gun does not reach the player
// rounding the bend before it (3,400 from there, its gunner shot him as he came round, seven
// deaths a run), with a barrier across the street a few steps beyond its reach as well.
const int kLevel7Halftrack = 589;
const int kLevel7HalftracksGunner = 632;  // where its gunner is sent out before he mounts it
const float kLevel7HalftracksSecondCover = 300.0f;  // a wall of sandbags this far before that one
const float kLevel7HalftracksReach = 3650.0f;
const float kLevel7HalftrackFurther = 600.0f;
// It stands this far to the side of the street's middle, by the houses (300 off, beside the
// middle, the barriers across the street before the riflemen further on hid it from a player
// out of its gun's reach wherever he stood but right on the middle, and he first saw its gunner
// from within that reach, killed there before his rifle found him: six deaths a run). Its
// barrier stays where the place beside the middle put it (3,670 from it now); a barrier moved
// with it opened the street to the group's last rifleman from 7,600 off.
const float kLevel7HalftrackAcross = 500.0f;
// The light tank group's second blast (slot 110; PlaceTownBlastOffTheWay).
const int kLevel7Blast = 1802;
// The dusk's fog ends, and soldiers, vehicles and the covers between them are drawn, beyond the
// half-track's gun's reach (drawn within a city-block distance of the camera behind the player,
// so the more for a bearing across the streets): drawn to 3,000 with the fog's end at 3,200, the
// half-track's gun killed the player from where he was shown nothing, and his rifle locks on to
// no one who is not drawn.
const int kLevel7FogEnd = 4400;
const int kLevel7ViewDistance = 5500;
const int kLevel7FarPlane = 6000;

}  // namespace

ScriptWorldLayout SampleLevel7Layout() {
    FightSpacing spacing;
    spacing.ahead = kLevel7Ahead;
    spacing.apart = kLevel7Apart;
    ScriptWorldLayout layout = TownLayout(7, spacing);
    layout.slotsBehind = kLevel7SlotsBehind;
    layout.coverWhereGunsReach = kLevel7GunsReach;
    layout.coverWhereGunsReachLow = true;
    layout.partedApart = kLevel7Posts;
    layout.settings.fogEnd = kLevel7FogEnd;
    layout.settings.viewDistance = {{kLevel7FarPlane, kLevel7ViewDistance, kLevel7ViewDistance}};
    // The half-track's and its gunner's sandbags stand beyond its gun's reach, not a rifle's: one
    // 2,450 short of it hid the gunner from a player at the half-track's own barrier below, the
    // stretch of the street where the gunner stands within a rifle's long shot and the
    // half-track's gun does not reach the player.
    layout.gunsReachOf = {{kLevel7Halftrack, kLevel7HalftracksReach + kLevel7HalftracksSecondCover},
                          {kLevel7HalftracksGunner, kLevel7HalftracksReach + kLevel7HalftracksSecondCover}};
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(7, layout, &map);
    const std::array<float, 3> first = WaypointPlace(world, 7, kLevel7Halftrack);
    PlaceTownBlastOffTheWay(&layout, world, kLevel7Blast);
    float off = 0.0f, heading = 0.0f, left = 0.0f;
    const float soldiers = NearestAlong(layout.route, first[0], first[1], &off);
    const std::array<float, 3> on = WayPoint(layout.route, soldiers, 0.0f, &left);
    const float side = -std::sin(left * 0.0174532925f) * (first[0] - on[0]) + std::cos(left * 0.0174532925f) * (first[1] - on[1]);
    const float along = soldiers + kLevel7HalftrackFurther;
    const float across = std::max(off, kLevel7HalftrackAcross);
    layout.places[kLevel7Halftrack] = WayPoint(layout.route, along, side >= 0.0f ? across : -across);
    const float reached = along - std::sqrt(std::max(0.0f, kLevel7HalftracksReach * kLevel7HalftracksReach - off * off));
    const std::array<float, 3> at = WayPoint(layout.route, reached, 0.0f, &heading);
    layout.solids.push_back(SolidAt(at, heading + 90.0f, 250, 40, 200, kKindHighCover));
    const std::function<void(LevelBuilder*)> before = layout.dress;
    layout.dress = [before, at, heading](LevelBuilder* level) {
        if (before) before(level);
        level->AddSceneObject(kObjBarrier, at, heading + 90.0f, ScenePackedFlags(15, 0, false, 0));
    };
    return layout;
}

LevelBuilder SampleLevel7(ScriptWorldMap* map) { return BuildRouteWorld(7, SampleLevel7Layout(), map); }

}  // namespace sample
}  // namespace datakit
