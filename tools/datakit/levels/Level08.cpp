// Level 8, the salt road.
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

// The desert along the convoy's road: a post every so far beside it, by turns either side.
std::vector<RouteProp> DesertPosts(const std::vector<std::array<float, 3>>& route) {
    static const int kModels[] = {kObjSandbags, kObjBunker, kObjBarrier, kObjCrate};
    std::vector<RouteProp> art;
    float along = 0.0f;
    int k = 0;
    for (size_t leg = 1; leg < route.size(); ++leg) {
        const float dx = route[leg][0] - route[leg - 1][0], dy = route[leg][1] - route[leg - 1][1];
        const float length = std::hypot(dx, dy);
        for (; along < length; along += 1700.0f, ++k) {
            const float side = k % 2 == 0 ? 650.0f : -650.0f;
            art.push_back({kModels[k % 4], route[leg - 1][0] + dx / length * along - dy / length * side,
                           route[leg - 1][1] + dy / length * along + dx / length * side, static_cast<float>((k * 53) % 360)});
        }
        along -= length;
    }
    return art;
}

// How far apart the slots of a waypoint the fights send soldiers to stand, one behind another:
// each beyond his reach of a player fighting the one before from the corner he came round.
const float kLevel8SlotsBehind = 3000.0f;
// The riflemen of the ambush past the fourth bend (sent to one waypoint by the scene before it
// and by its own trigger) stand closer: beyond a rifle's reach of a player fighting the one
// before from 1,500, the road's ground within the 255 patches a scene holds.
const int kLevel8SceneRiflemen = 208;
const float kLevel8SceneRiflemenBehind = 1500.0f;
// A barrier across the road's middle this far short of each soldier of the ambushes: for the
// first of a group, a few steps short of the end of the bend he waits beyond (1,400 on), where
// the player coming round it sees him and has it in front of him.
const float kLevel8CoverShort = 1450.0f;
// The unit types from this one up fight on the player's side.
const int kFirstLevel8Ally = 10;
// The launcher men: one rocket kills a player from full life, and its blast (300 about) finds
// him wherever it bursts near him, behind a cover too; a player fights them from beyond their
// reach (4,000), where his rifle's rounds still strike one the crosshair holds (up to 4,600).
// Each group's launcher men stand nearest of it, the first this far on past the bend (first
// seen from beyond his reach as the player comes round it, who closes in to fight him), the
// others close behind him (the player, fighting on from where he stands, has the next in his
// rifle's reach at once; 800 apart, he closed in a while without his crosshair taking the next
// and walked on by the arrow into his reach); and beside the road, out of its track, by this
// much: a launcher man with no one in his sights fires along the way he faces, and his rockets
// burst at the end of their reach (300 beside the road's middle, they burst on it, where the
// player closed in to fight the next).
const float kLevel8LaunchersPastTheBend = 4700.0f;
const float kLevel8LaunchersApart = 300.0f;
const float kLevel8LaunchersBeside = 480.0f;
// The soldiers whose guns reach as a launcher's.
const float kLevel8LaunchersReach = 4000.0f;

// Rifle rounds on the road: the ambushes send out more soldiers than the rounds a player starts
// with can meet (on one run he came back to the second checkpoint, fall after fall, with one
// round in his clip and none to fill it with, and the rocket men past the third bend killed him
// there forty times). A box of clips on the road's middle and either side of it a few steps short
// of each checkpoint (a fallen player comes back beside one) and never further apart than
// kLevel8AmmoApart, each filled again a while after it was taken.
const float kLevel8AmmoShort = 150.0f, kLevel8AmmoAcross = 200.0f;
const float kLevel8AmmoApart = 6000.0f;
const int kLevel8AmmoClips = 3, kLevel8AmmoBack = 20000;

void Level8Ammunition(ScriptWorldLayout* layout) {
    const std::vector<std::array<float, 3>>& route = layout->route;
    float length = 0.0f;
    for (size_t k = 1; k < route.size(); ++k) length += std::hypot(route[k][0] - route[k - 1][0], route[k][1] - route[k - 1][1]);
    std::vector<float> ends;
    for (float c : layout->checkpointsAt) ends.push_back(c * length - kLevel8AmmoShort);
    std::sort(ends.begin(), ends.end());
    std::vector<float> at;
    float before = 0.0f;
    for (float end : ends) {
        // Evenly between the last and this one, no two further apart than kLevel8AmmoApart.
        const float steps = std::ceil((end - before) / kLevel8AmmoApart);
        for (float k = 1.0f; k <= steps; k += 1.0f) at.push_back(before + (end - before) * k / steps);
        before = end;
    }
    for (float along : at) {
        for (float across : {-kLevel8AmmoAcross, 0.0f, kLevel8AmmoAcross}) {
            RewardSpec ammo;
            ammo.pos = WayPoint(route, along, across);
            ammo.ammoRow = kRifleAmmoRow;
            ammo.clips = kLevel8AmmoClips;
            ammo.respawn = kLevel8AmmoBack;
            layout->pickups.push_back(ammo);
        }
    }
}

// The enemy's tank: no rifle round harms it, and its gun outreaches the rifle. It stands in a
// yard right of the road, behind a wall along the road that hides the road from its gun, the
// yard closed at either end to the ground's edge (as level 12's): the road is kept for the
// soldiers a player on foot can fight.
const float kLevel8TankOff = 495.0f;    // right of the road's middle
const float kLevel8YardWallOff = 330.0f;
const float kLevel8YardHalf = 1200.0f;  // along the road either side of the tank
const float kLevel8YardWallDepth = 60.0f, kLevel8YardWallHigh = 300.0f;
// The wall model's own depth and height.
const float kLevel8WallModelDepth = 20.0f, kLevel8WallModelHigh = 150.0f;

// The waypoints the level's trigger scripts send enemy soldiers of these unit types to.
std::set<int> Level8SentTo(const std::set<int>& types) {
    std::set<int> sent;
    for (const ParsedScript& script : CompiledScriptFile(8, SCRIPT_TABLE_TRIGGER).scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands)
            if (c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self && types.count(c.args[0].i) != 0) sent.insert(c.args[2].i);
    }
    return sent;
}

// Puts the tank sent to `tank` in its yard; the yard's walls' art (a wall model's middle and
// heading each).
std::vector<std::pair<std::array<float, 3>, float>> Level8TankYard(ScriptWorldLayout* layout, int tank) {
    std::vector<std::pair<std::array<float, 3>, float>> walls;
    const auto placed = layout->places.find(tank);
    if (placed == layout->places.end()) return walls;
    const std::vector<std::array<float, 3>>& route = layout->route;
    const float along = NearestAlong(route, placed->second[0], placed->second[1]);
    float heading = 0.0f;
    const std::array<float, 3> wall = WayPoint(route, along, -kLevel8YardWallOff, &heading);
    // The ground reaches a patch's width and more past the road's farthest bends (the builder
    // cuts it on whole patches).
    float lowest = route.front()[1];
    for (const auto& p : route) lowest = std::min(lowest, p[1]);
    const float edge = std::floor((lowest - 512.0f) / 1024.0f) * 1024.0f;
    if (std::fabs(heading) > 1.0f) throw std::logic_error("level 8: the tank's yard stands beside a bend");
    const float deep = wall[1] - edge;
    layout->places[tank] = WayPoint(route, along, -kLevel8TankOff);
    layout->solids.push_back(SolidAt(wall, heading, 2.0f * kLevel8YardHalf, kLevel8YardWallDepth, kLevel8YardWallHigh, kKindObstacle));
    for (float on = -kLevel8YardHalf + 200.0f; on < kLevel8YardHalf; on += 400.0f)
        walls.push_back({WayPoint(route, along + on, -kLevel8YardWallOff), heading});
    for (float end : {-kLevel8YardHalf, kLevel8YardHalf}) {
        const std::array<float, 3> side = {{wall[0] + end, wall[1] - deep / 2.0f, 0.0f}};
        layout->solids.push_back(SolidAt(side, heading + 90.0f, deep, kLevel8YardWallDepth, kLevel8YardWallHigh, kKindObstacle));
        for (float out = 200.0f; out < deep; out += 400.0f) walls.push_back({{{wall[0] + end, wall[1] - out, 0.0f}}, heading + 90.0f});
    }
    return walls;
}

}  // namespace

ScriptWorldLayout SampleLevel8Layout() {
    // The road's half width: wide enough that a soldier side-stepping in a fight stays on it.
    const float kTrackHalfWidth = 320.0f;
    ScriptWorldLayout layout;
    layout.level = 8;
    // The convoy's desert road east, through the hamlets where it is ambushed.
    layout.route = {{{0, 0, 0}}, {{13500, 0, 0}}};  // till the fights lay it out
    layout.firstSlots = {0};         // the opening
    layout.lastSlots = {100};        // the ending
    // The failures and deadly blows off the road; each ambush met on its own round the corner of
    // a hamlet's houses.
    FightAlongTheWay(&layout, 1000.0f, 500.0f, 0.0f);
    UseCampaignPools(&layout, 6, CompiledScriptFile(8, SCRIPT_TABLE_TRIGGER));
    layout.startYaw = 90.0f;  // east along the road
    layout.routeTriggerWidth = 1200.0f;
    // The opening's camera (195) stands high behind the convoy's start, off the road, and looks
    // (429) down the road it is about to drive.
    layout.places[195] = {{-700, -650, 420}};
    layout.places[429] = {{1400, 0, 60}};
    // The next ambush released past the reach of the one before, so that a checkpoint short of
    // it lies out of that reach; the ambushes close enough together that the task given at one
    // (its place at the next that gives one) stays within the arrow's reach.
    FightSpacing spacing;
    spacing.pastReach = true;
    spacing.after = 700.0f;
    spacing.apart = 900.0f;
    // The soldiers a script sends to the slots of one waypoint stand one behind another, each
    // beyond his reach of a player fighting the one before from the corner he came round: the
    // two rocket men past the third bend had stood side by side, both in reach of him at once,
    // a rocket of either a fall.
    layout.slotsBehind = kLevel8SlotsBehind;
    spacing.slotsBehind = kLevel8SlotsBehind;
    layout.slotsBehindOf[kLevel8SceneRiflemen] = kLevel8SceneRiflemenBehind;
    layout.coverWhereGunsReach = kLevel8CoverShort;
    // The launcher men met from beyond their reach, each group's first; the tanks walled off
    // (the fights' spacing takes no account of their guns).
    std::set<int> launcherTypes, tankTypes;
    for (int type = 0; type < kFirstLevel8Ally; ++type) {
        if (EnemyReach(type) == kLevel8LaunchersReach) launcherTypes.insert(type);
        if (EnemyReach(type) > kLevel8LaunchersReach) tankTypes.insert(type);
    }
    for (int launchers : Level8SentTo(launcherTypes)) {
        spacing.aheadOf[launchers] = kLevel8LaunchersPastTheBend;
        spacing.acrossOf[launchers] = kLevel8LaunchersBeside;
        layout.slotsBehindOf[launchers] = kLevel8LaunchersApart;
    }
    spacing.aheadApart = kLevel8LaunchersApart;
    const std::set<int> tanks = Level8SentTo(tankTypes);
    for (int tank : tanks) layout.gunsReachOf[tank] = 0.0f;
    const std::vector<Fight> fights =
        LayOutFights(&layout, CompiledScriptFile(8, SCRIPT_TABLE_TRIGGER), spacing, kObjHouse, kObjStoneHouse);
    // A group its launcher men lead stands along the straight road past them, in sight from
    // afar: the player fights each of it from beyond his reach, where his rifle's rounds still
    // strike, and no barrier on the road hides one behind it (round the barrier short of the
    // second machine-pistol man past the fifth bend, the player met him face to face, in his
    // reach, and fell to his first burst).
    for (const Fight& fight : fights) {
        const bool led = std::any_of(fight.waypoints.begin(), fight.waypoints.end(),
                                     [&](int w) { return spacing.aheadOf.count(w) != 0; });
        for (int w : fight.waypoints)
            if (led && tanks.count(w) == 0) layout.metInTheOpen.insert(w);
    }
    std::vector<std::pair<std::array<float, 3>, float>> yard;
    for (int tank : tanks) {
        const std::vector<std::pair<std::array<float, 3>, float>> walls = Level8TankYard(&layout, tank);
        yard.insert(yard.end(), walls.begin(), walls.end());
    }
    const auto route = layout.route;
    // The ending's scene half way down the road's last stretch: it sets the player down (902)
    // and, when it ends, a stride on among the soldiers it brought (871).
    float length = 0.0f;
    for (size_t k = 1; k < route.size(); ++k) length += std::hypot(route[k][0] - route[k - 1][0], route[k][1] - route[k - 1][1]);
    const float ending = length - spacing.tail / 2.0f;
    layout.slotsAlong[100] = ending;
    layout.places[902] = WayPoint(route, ending, 0.0f);
    layout.places[871] = WayPoint(route, ending + 300.0f, 0.0f);
    layout.terrain = [route, kTrackHalfWidth] { return WayGround(kL2DustTexture, kDirtTexture, route, kTrackHalfWidth); };
    layout.settings = RouteSky(0xC0AF97, 1500, 4500, 0.8f);  // the desert haze
    const std::vector<RouteProp> posts = DesertPosts(route);
    const std::function<void(LevelBuilder*)> hamlets = layout.dress;
    layout.dress = [route, posts, hamlets, yard, kTrackHalfWidth](LevelBuilder* level) {
        // The desert goes on south of the road, where the opening's camera looks across it: a
        // row of patches as far as it sees (the road's own ground takes the rest of the 255 a
        // scene holds).
        const TerrainStyle ground = WayGround(kL2DustTexture, kDirtTexture, route, kTrackHalfWidth);
        for (int x = -2048; x < 4096; x += 1024) level->AddPatch(TerrainPatch(x, -2048, ground));
        DressRoute(level, 60.0f, {{5000, 6000, 2500}}, posts);
        if (hamlets) hamlets(level);
        for (const auto& w : yard)
            level->AddSceneObject(kObjWall, w.first, w.second, ScenePackedFlags(15, 0, false, 0),
                                  {{1.0f, kLevel8YardWallDepth / kLevel8WallModelDepth, kLevel8YardWallHigh / kLevel8WallModelHigh}});
    };
    // A fall brings him back short of the ambush he fell in, out of reach of those he left
    // standing.
    CheckpointsOutOfReach(&layout, 1000.0f);
    Level8Ammunition(&layout);
    return layout;
}

LevelBuilder SampleLevel8(ScriptWorldMap* map) { return BuildRouteWorld(8, SampleLevel8Layout(), map); }

}  // namespace sample
}  // namespace datakit
