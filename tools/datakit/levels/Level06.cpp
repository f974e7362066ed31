// Level 6, the frost line: the town by day.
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

// How far apart the posts of soldiers sent to one spot together stand: the three the start sends
// to the street past the first bend have their last post short of the block of houses at the
// next bend (the spot stands where the street is out of sight of the trigger before it).
const float kLevel6Posts = 400.0f;
// A low wall of sandbags across the street's middle a few steps inside where each soldier's guns
// first reach it (2,200 of their 2,300): a player walking the street meets it in front of him as
// that soldier's first rounds come, and fights him from behind it while the next one of his
// group, 1,000 further on, is out of reach. Sandbags, not barriers: a barrier across the street
// hid the soldiers before it. (At 2,300 the one past the first bend stood at the corner of the
// block of houses, and a player going round it was held against the block.) The enemies'
// waypoints the sandbags are laid out by are every one a script sends soldiers to (slotsBehind).
const float kLevel6GunsReach = 2200.0f;
// Each leaves a gap a player walks through between its ends and the houses, whichever way it is
// measured: just past a bend the corner of the block it goes round stood some 100 units
// slantwise off one end, and a player going round was held there for minutes.
const float kLevel6GapBesideTheSandbags = 160.0f;
// The block of houses at each bend stops this far short of the bend's end: its corner stood 210
// off the middle of the street the bend takes, within the street, and some 100 slantwise off the
// end of the sandbags across it; a player coming round the corner (the arrow on down the street
// points past the corner, toward the block) met the sandbags and the corner as one solid, and
// going round them the block's side took him back down the street he came by. Cut back 90, the
// corner hid the group's first soldier (1,400 past the bend, on the side the block leaves open)
// till a player walking the way came within his reach: he walked on down the bend past its
// sandbags, first saw him in the open some 1,600 off and stood to aim, and a machine-pistol
// man's bursts killed him within a second or two (one or two deaths a run at the bend past the
// seventh checkpoint, more at others). Cut back 300, the player first sees him from beyond his
// reach, as on level 7, and fights him from there and from the sandbags; the soldier comes out
// in sight of the group's trigger, 2,864 off, beyond his reach.
const float kLevel6BlockShort = 300.0f;
// The block of houses at each bend reaches this far back from its street (800 on level 7): its
// far corner then leaves a lane some 300 wide to the ground's edge, where at 800 it left 30 to
// 160, and the ground behind the houses of the street before was a pocket closed on three
// sides. A player going round the block the wrong way came in there and out again only the way
// he came (some 150 s a time).
const float kLevel6BlockDepth = 450.0f;
// The spots several scripts send soldiers to, each with a post for every soldier they send, 800
// apart, the street past them as long as they need: past the second bend the start sends three
// and its trigger a fourth; past the scene the scene sends one to each of two spots and its skip
// two more to the first and one to the second; near the end a pair of triggers sends one each.
// The ones a script sent on their own had stayed on the spot beside the first post's, both in
// reach at once, and at 400 apart two or three of them reached the player together, each round
// of theirs over half his life (some twenty deaths a run at each).
const std::pair<int, int> kLevel6PostsOfSpots[] = {{1431, 4}, {613, 3}, {612, 2}, {856, 2}};
const float kLevel6SpotsPostsApart = 800.0f;
// The town's ground holds a way only so long, and the posts take 4,800 more of it: each group's
// trigger this far short of the bend that hides it, the next group's trigger this far past the
// last soldier of the one before (the checkpoint half way), and the way this far on past the last
// group to the endings. (With the soldiers of a group 900 apart instead, the second of the first
// street reached a player fighting the first.)
const float kLevel6TriggerShortOfTheBend = 300.0f;
// (A trigger whose soldiers are met with a later group's comes this far past the one before: the
// start's second one stays short of the first bend, on the street the soldiers' spot faces down.)
const float kLevel6EarlyTrigger = 200.0f;
const float kLevel6NextPastTheLast = 200.0f;
const float kLevel6PastTheLastGroup = 300.0f;
const float kLevel6SlotsBehind = 300.0f;

// The scene past the second bend: the area its skip clears, and what stands on its stage (where
// it sets the player down, the half-track, the allies it shows), and how far past them the area
// reaches.
const int kLevel6SceneArea = 1483;
const int kLevel6SceneStage[] = {211, 567, 185, 186, 187, 190, 194, 195};
const float kLevel6StageMargin = 300.0f;

// The half-track the scene past the second bend shows on its stage (567) and the one its skip
// sends out in its place (594), each with a gunner no rifle round of the player's is kept from
// (he does not come back): its machine gun reaches some 3,500, a rifle's and a half, and nothing
// the player carries hurts the vehicle. It stands on the street past that bend, 500 to the side
// of its middle, by the houses, and a barrier across the street stands where its gun first
// reaches it (3,650 from it), low sandbags 300 before: the player who comes round the corner
// and looks down the street sees it from beyond that reach and shoots its gunner from there.
// The barrier stands a few steps into the street: walking the bend, he faces across the block
// and first saw the half-track on the street's first step, 3,530 off, under its fire. (The
// world had put the skip's at the street's far end, 1,000 past the last rifleman the scene
// sends there: the player fighting the riflemen stood within its reach at every one of them,
// and its gunner killed him from 3,400 off, beyond his sight and his rifle's lock.)
const int kLevel6Halftracks[] = {567, 594};
// Triggers and checkpoints reach across the town's whole ground (its streets run on along x, so
// a box across one at a point of it meets no other street): from house front to house front,
// a player led by the arrow across the open inner corner of a bend passed beside the
// checkpoint at the street's end, 900 off its middle, and the run missed it.
const float kLevel6TriggerWidth = 4200.0f;
const float kLevel6HalftracksReach = 3650.0f;
const float kLevel6HalftracksSecondCover = 300.0f;
const float kLevel6HalftrackAcross = 500.0f;
const float kLevel6HalftracksCoverIntoTheStreet = 600.0f;
// Soldiers, vehicles and the covers between them are drawn, and the smoke ends, beyond that
// reach (as on level 7, in the same town: a gunner not drawn is one the player's rifle does not
// lock on to).
// The heavy tanks the timed battle past the tenth checkpoint sends out (slot 135): no round of
// the player's on foot hurts one, and no complete script of ours ends the first (the zone sweep
// that would, slot 150, is not written out). At their places by the way the first killed the
// player from 900 off, twenty times a run. They stand in a closed yard beside the street
// instead, within the corridor of the scripts' records (as level 12's): a wall along the street
// 330 off its middle, as long as the yard, and one across at either end of it out to the
// ground's edge, each as high as a tank; the tanks 495 off the middle, behind the wall.
const int kLevel6YardedTanks[] = {2246, 2247};
const float kLevel6TankInTheYard = 495.0f;  // off the street's middle
const float kLevel6YardScreenOff = 330.0f;
const float kLevel6YardHalf = 1200.0f;
const float kLevel6YardWallDepth = 60.0f;
const float kLevel6YardWallHigh = 300.0f;
const float kLevel6YardWallModelLong = 400.0f, kLevel6WallModelDepth = 20.0f, kLevel6WallModelHigh = 150.0f;

// The light tank group's second blast (slot 110; PlaceTownBlastOffTheWay): at its place by the
// way it killed the player five times a run at the corner past the sixth checkpoint.
const int kLevel6Blast = 1810;
const int kLevel6FogEnd = 4400;
const int kLevel6ViewDistance = 5500;
const int kLevel6FarPlane = 6000;

}  // namespace

ScriptWorldLayout SampleLevel6Layout() {
    FightSpacing spacing;
    spacing.after = kLevel6NextPastTheLast;
    spacing.lead = kLevel6TriggerShortOfTheBend;
    spacing.early = kLevel6EarlyTrigger;
    spacing.tail = kLevel6PastTheLastGroup;
    spacing.blockDepth = kLevel6BlockDepth;
    spacing.blockShort = kLevel6BlockShort;
    // (Open corners: the garden wall beside each upward bend's end reached 270 out of the block's
    // corner, and with the block's end closed a notch on three sides just off the street the bend
    // takes; a player coming round the corner walked into it and stood there some 90 s.)
    ScriptWorldLayout layout = TownLayout(6, spacing, [](ScriptWorldLayout* fights) {
        for (const auto& spot : kLevel6PostsOfSpots) {
            fights->partedApartOf[spot.first] = kLevel6SpotsPostsApart;
            fights->postsOf[spot.first] = spot.second;
        }
    }, true);
    layout.slotsBehind = kLevel6SlotsBehind;
    layout.routeTriggerWidth = kLevel6TriggerWidth;
    layout.coverWhereGunsReach = kLevel6GunsReach;
    layout.coverWhereGunsReachLow = true;
    layout.coverGapToSolids = kLevel6GapBesideTheSandbags;
    // The soldiers a script sends to one spot together walk on from it to posts of their own,
    // one behind another: the three the start sends to the street past the first bend, with the
    // one its trigger adds, had come into the player's reach all at once, each round of theirs
    // half his life.
    layout.partedApart = kLevel6Posts;
    layout.settings.fogEnd = kLevel6FogEnd;
    layout.settings.viewDistance = {{kLevel6FarPlane, kLevel6ViewDistance, kLevel6ViewDistance}};
    // The half-tracks: the street their stage faces begins at the start of the leg the scene's
    // one stood by.
    {
        ScriptWorldMap fights;
        const std::array<float, 3> staged = WaypointPlace(BuildRouteWorld(6, layout, &fights), 6, kLevel6Halftracks[0]);
        const float stagedAlong = NearestAlong(layout.route, staged[0], staged[1]);
        float street = 0.0f;
        for (size_t k = 1; k < layout.route.size(); ++k) {
            const float leg = std::hypot(layout.route[k][0] - layout.route[k - 1][0], layout.route[k][1] - layout.route[k - 1][1]);
            if (street + leg > stagedAlong) break;
            street += leg;
        }
        street += kLevel6HalftracksCoverIntoTheStreet;
        const float along = street + std::sqrt(kLevel6HalftracksReach * kLevel6HalftracksReach -
                                               kLevel6HalftrackAcross * kLevel6HalftrackAcross);
        float heading = 0.0f;
        for (int halftrack : kLevel6Halftracks) {
            layout.places[halftrack] = WayPoint(layout.route, along, -kLevel6HalftrackAcross);
            layout.gunsReachOf[halftrack] = kLevel6HalftracksReach + kLevel6HalftracksSecondCover;
        }
        const std::array<float, 3> start = WayPoint(layout.route, street, 0.0f, &heading);
        layout.solids.push_back(SolidAt(start, heading + 90.0f, 250, 40, 200, kKindHighCover));
        const std::function<void(LevelBuilder*)> before = layout.dress;
        layout.dress = [before, start, heading](LevelBuilder* level) {
            if (before) before(level);
            level->AddSceneObject(kObjBarrier, start, heading + 90.0f, ScenePackedFlags(15, 0, false, 0));
        };
    }
    // The tanks' yard: round the first tank's place by the street, on the side whose ground
    // reaches past the tank; the tanks stand a step apart along it.
    {
        ScriptWorldMap fights;
        const LevelBuilder trial = BuildRouteWorld(6, layout, &fights);
        const std::array<float, 3> first = WaypointPlace(trial, 6, kLevel6YardedTanks[0]);
        const float along = NearestAlong(layout.route, first[0], first[1]);
        float side = 0.0f;
        for (float s : {1.0f, -1.0f}) {
            const std::array<float, 3> back = WayPoint(layout.route, along, s * (kLevel6TankInTheYard + 500.0f));
            if (side == 0.0f && trial.GroundUnder(back[0], back[1])) side = s;
        }
        if (side == 0.0f) throw std::logic_error("level 6: no ground beside the street for the tanks' yard");
        float deep = kLevel6TankInTheYard + 500.0f;  // to the ground's edge
        while (true) {
            const std::array<float, 3> p = WayPoint(layout.route, along, side * (deep + 50.0f));
            if (!trial.GroundUnder(p[0], p[1])) break;
            deep += 50.0f;
        }
        float heading = 0.0f;
        WayPoint(layout.route, along, 0.0f, &heading);
        std::vector<std::pair<std::array<float, 3>, float>> walls;  // a wall model's middle, its heading
        const std::array<float, 3> front = WayPoint(layout.route, along, side * kLevel6YardScreenOff);
        layout.solids.push_back(SolidAt(front, heading, 2.0f * kLevel6YardHalf, kLevel6YardWallDepth, kLevel6YardWallHigh, kKindObstacle));
        for (float on = -kLevel6YardHalf + kLevel6YardWallModelLong / 2.0f; on < kLevel6YardHalf; on += kLevel6YardWallModelLong)
            walls.push_back({WayPoint(layout.route, along + on, side * kLevel6YardScreenOff), heading});
        const float across = deep - kLevel6YardScreenOff;
        for (float end : {-kLevel6YardHalf, kLevel6YardHalf}) {
            const std::array<float, 3> mid = WayPoint(layout.route, along + end, side * (kLevel6YardScreenOff + across / 2.0f));
            layout.solids.push_back(SolidAt(mid, heading + 90.0f, across, kLevel6YardWallDepth, kLevel6YardWallHigh, kKindObstacle));
            for (float out = kLevel6YardWallModelLong / 2.0f; out < across; out += kLevel6YardWallModelLong)
                walls.push_back({WayPoint(layout.route, along + end, side * (kLevel6YardScreenOff + out)), heading + 90.0f});
        }
        float step = 0.0f;
        for (int tank : kLevel6YardedTanks) {
            layout.places[tank] = WayPoint(layout.route, along + step, side * kLevel6TankInTheYard);
            layout.gunsReachOf[tank] = 0.0f;  // the yard hides the street from its gun
            step += 500.0f;
        }
        const std::function<void(LevelBuilder*)> before = layout.dress;
        layout.dress = [before, walls](LevelBuilder* level) {
            if (before) before(level);
            for (const auto& w : walls)
                level->AddSceneObject(kObjWall, w.first, w.second, ScenePackedFlags(15, 0, false, 0),
                                      {{1.0f, kLevel6YardWallDepth / kLevel6WallModelDepth, kLevel6YardWallHigh / kLevel6WallModelHigh}});
        };
    }
    // The stage of the scene past the second bend, which its skip clears of the half-track it
    // showed and of the allies it killed (its area): a box round where the scene sets the player
    // down, the half-track and the allies it shows (else the half-track's gunner stayed, and shot
    // the player from 3,000 units off at the checkpoint short of it).
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(6, layout, &map);
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int record : kLevel6SceneStage) {
        std::array<float, 3> at{};
        if (!world.PositionOf(record, &at)) throw std::logic_error("level 6: the scene's stage has no place");
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::min(lo[a], at[a]);
            hi[a] = std::max(hi[a], at[a]);
        }
    }
    BoxSpec stage;
    stage.pos = {{(lo[0] + hi[0]) / 2.0f, (lo[1] + hi[1]) / 2.0f, -200.0f}};
    stage.extent = {{hi[0] - lo[0] + 2.0f * kLevel6StageMargin, hi[1] - lo[1] + 2.0f * kLevel6StageMargin, 800.0f}};
    layout.areas[kLevel6SceneArea] = stage;
    PlaceTownBlastOffTheWay(&layout, world, kLevel6Blast);
    return layout;
}

LevelBuilder SampleLevel6(ScriptWorldMap* map) { return BuildRouteWorld(6, SampleLevel6Layout(), map); }

}  // namespace sample
}  // namespace datakit
