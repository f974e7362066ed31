// Level 10, the stone fort.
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

// How far apart level 10's soldiers of one spot or one waypoint stand, one behind another.
const float kLevel10Posts = 700.0f;
// How far along the way the trigger of slot 36 stands, where the first task leads.
const float kLevel10SecondTask = 9500.0f;
// The square's tank (its waypoint), how far right of the way it stands, and the houses between
// it and the way: how far right of the way their middle stands, how deep and high they are, and
// how far along the way they reach either side of it (the cannon's 5,000 seen across from the
// track's far edge).
const int kLevel10Tank = 313;
const float kLevel10TankOff = 495.0f;
const float kLevel10HousesOff = 330.0f;
const float kLevel10HousesDepth = 60.0f;
const float kLevel10HousesHigh = 300.0f;
const float kLevel10HousesReach = 3800.0f;
// The gun post the opening mans: the gunner's waypoint and the scene object he mans, where they
// stand (behind the start, within the corridor of the way's records), and the wall between them
// and the way.
const int kLevel10Gunner = 819;
const int kLevel10GunObject = 20;
const std::array<float, 3> kLevel10GunPost = {{0.0f, -450.0f, 0.0f}};
const std::array<float, 3> kLevel10GunWall = {{0.0f, -250.0f, 0.0f}};
const float kLevel10GunWallLength = 1600.0f;
// The wall model's own depth and height.
const float kLevel10WallDepth = 20.0f;
const float kLevel10WallHigh = 150.0f;

}  // namespace

ScriptWorldLayout SampleLevel10Layout() {
    ScriptWorldLayout layout;
    layout.level = 10;
    layout.triggerSlots = {{401, 50}};  // the trigger that runs the switch of 400 and 401
    layout.firstSlots = {1};            // the opening
    layout.lastSlots = {128};           // the ending
    layout.startYaw = 180.0f;           // up the bank
    // The soldiers a script sends to one spot together walk on to posts of their own, one
    // behind another, and those sent to one waypoint's slots stand one behind another: the
    // three sent to the bridge's far end had stood on one spot and fired on him together, each
    // round of theirs over a quarter of his life (123 deaths a run there).
    layout.partedApart = kLevel10Posts;
    layout.slotsBehind = kLevel10Posts;
    // The gun post the opening mans (scene object 20, which only a flame destroys, and its
    // gunner, whom no round hurts) stands behind the start, a wall between it and the way: in
    // front of him beside the way they held the player at the start for minutes, firing at
    // what his rounds cannot hurt, and the gunner killed him there.
    layout.places[kLevel10Gunner] = kLevel10GunPost;
    layout.objectPlaces[kLevel10GunObject] = {{kLevel10GunPost[0] + 150.0f, kLevel10GunPost[1], 0.0f}};
    layout.solids.push_back(SolidAt(kLevel10GunWall, 0.0f, kLevel10GunWallLength, kLevel10HousesDepth, kLevel10HousesHigh,
                                    kKindObstacle));
    std::vector<RouteProp> screen;  // the walls drawn as high and deep as their solid
    for (float x = -kLevel10GunWallLength / 2.0f + 200.0f; x < kLevel10GunWallLength / 2.0f; x += 400.0f)
        screen.push_back({kObjWall, kLevel10GunWall[0] + x, kLevel10GunWall[1], 0.0f});
    // The river town in the pale morning fog: north along the bank, across, and into the
    // square; the failures and deadly blows off the way.
    std::vector<RouteProp> art = FightsApart(&layout);
    // The task the opening gives leads to slot 36's trigger (below): it stands within the
    // arrow's reach (10,000) of the start, the quiet triggers before and after it closer
    // together, so that the arrow shows from the first step.
    if (layout.slotsAlong.count(41) != 0 && layout.slotsAlong.count(23) != 0 && layout.slotsAlong[41] > kLevel10SecondTask &&
        layout.slotsAlong[23] < kLevel10SecondTask)
        layout.slotsAlong[36] = kLevel10SecondTask;
    // Where a script sets him down (the opening's end, the square's scene), he stands on the
    // way at that script's trigger, as the builder puts him: not back at the start, which
    // would have him walk the whole way again.
    // The first task (333) is given again by the script of slot 33 on the way: it leads on to
    // the trigger of the next script that gives another (slot 36), not to slot 33's own, which
    // left its arrow pointing at his feet once he stood there.
    {
        ScriptWorldMap trialMap;
        const LevelBuilder trial = BuildRouteWorld(10, layout, &trialMap);
        std::array<float, 3> next{};
        if (trialMap.triggerOfSlot.count(36) == 0 || !trial.PositionOf(trialMap.triggerOfSlot.at(36), &next))
            throw std::logic_error("level 10: no trigger for slot 36");
        layout.places[333] = next;
    }
    // The tank the square's scene brings (its skip too) stands beyond the houses right of the
    // street, which hide the street from its gun: a round of its cannon is more than the
    // player's life, and neither his rifle nor his grenades hurt it (in the open it killed him
    // 41 times a run, each time as he came back to the checkpoint short of the square).
    {
        ScriptWorldMap trialMap;
        const LevelBuilder trial = BuildRouteWorld(10, layout, &trialMap);
        std::array<float, 3> tank{};
        if (!trial.PositionOf(kLevel10Tank, &tank)) throw std::logic_error("level 10: the square's tank has no place");
        const float along = NearestAlong(layout.route, tank[0], tank[1]);
        layout.places[kLevel10Tank] = WayPoint(layout.route, along, -kLevel10TankOff);
        float heading = 0.0f;
        const std::array<float, 3> middle = WayPoint(layout.route, along, -kLevel10HousesOff, &heading);
        layout.solids.push_back(SolidAt(middle, heading, 2.0f * kLevel10HousesReach, kLevel10HousesDepth, kLevel10HousesHigh,
                                        kKindObstacle));
        for (float on = -kLevel10HousesReach + 200.0f; on < kLevel10HousesReach; on += 400.0f) {
            const std::array<float, 3> at = WayPoint(layout.route, along + on, -kLevel10HousesOff);
            screen.push_back({kObjWall, at[0], at[1], heading});
        }
    }
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kGrassTexture, kL2StoneTexture, route, 280.0f); };
    layout.settings = RouteSky(0xCDEEE7, 1000, 3400, 0.8f);  // the pale fog
    const std::vector<RouteProp> places =
        PropsAlongTheWay(route, {kObjHouse, kObjHouse, kObjWall, kObjBunker, kObjHouse, kObjTower}, 1800.0f, 470.0f);
    art.insert(art.end(), places.begin(), places.end());
    layout.dress = [art, screen](LevelBuilder* level) {
        DressRoute(level, 250.0f, {{4800, 4800, 2000}}, art);
        for (const RouteProp& p : screen)
            level->AddSceneObject(p.model, {{p.x, p.y, 0}}, p.yaw, ScenePackedFlags(15, 0, false, 0),
                                  {{1.0f, kLevel10HousesDepth / kLevel10WallDepth, kLevel10HousesHigh / kLevel10WallHigh}});
    };
    // A fall brings him back short of the fight he fell in, out of reach of those he left
    // standing.
    CheckpointsOutOfReach(&layout, 1000.0f);
    return layout;
}

LevelBuilder SampleLevel10(ScriptWorldMap* map) { return BuildRouteWorld(10, SampleLevel10Layout(), map); }

}  // namespace sample
}  // namespace datakit
