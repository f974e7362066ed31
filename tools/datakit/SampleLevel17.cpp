#include "tools/datakit/SampleLevel17.h"

#include <algorithm>
#include <cmath>

#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/SampleMatchMaps.h"

namespace datakit {
namespace sample {

namespace {

// The yard is flat; the ground rises a little beyond the fences so the horizon is not a line.
float Level17Height(float x, float y) {
    const float out = std::max(std::fabs(x), std::fabs(y)) - 2000.0f;
    return out > 0 ? std::min(out, 500.0f) * 0.12f : 0.0f;
}

// The four tracks run east to west through the yard; a siding turns north to the signal box.
bool OnTrack(int cx, int cy) {
    const float x = static_cast<float>(cx), y = static_cast<float>(cy);  // the cell's centre, in map units
    const bool mainLines = std::fabs(x) < 2100.0f && (std::fabs(y - 192.0f) < 64.0f || std::fabs(y + 192.0f) < 64.0f ||
                                                      std::fabs(y - 576.0f) < 64.0f || std::fabs(y + 576.0f) < 64.0f);
    const bool siding = std::fabs(x + 960.0f) < 64.0f && y > 576.0f && y < 1400.0f;
    return mainLines || siding;
}

// The shade of the engine sheds along the north edge.
bool Shaded(int cx, int cy) {
    const float x = static_cast<float>(cx), y = static_cast<float>(cy);  // the cell's centre, in map units
    return y > 1500.0f && y < 1800.0f && std::fabs(x) < 900.0f;
}

// Buildings, wagons and cover of the yard, each with the box the players collide with.
const MatchSolid kSolids[] = {
    // The Allies' depot in the west: two sheds, a bunker and sandbags before them.
    {kObjHouse, -1750, 500, 90, 300, 200, 240, kKindObstacle},
    {kObjHouse, -1750, -500, 90, 300, 200, 240, kKindObstacle},
    {kObjBunker, -1500, 0, 90, 240, 240, 160, kKindObstacle},
    {kObjSandbags, -1250, 350, 90, 200, 60, 70, kKindLowCover},
    {kObjSandbags, -1250, -350, 90, 200, 60, 70, kKindLowCover},
    // The Axis' depot in the east, its mirror.
    {kObjStoneHouse, 1750, 500, 0, 270, 230, 240, kKindObstacle},
    {kObjStoneHouse, 1750, -500, 0, 270, 230, 240, kKindObstacle},
    {kObjBunker, 1500, 0, 270, 240, 240, 160, kKindObstacle},
    {kObjSandbags, 1250, 350, 90, 200, 60, 70, kKindLowCover},
    {kObjSandbags, 1250, -350, 90, 200, 60, 70, kKindLowCover},
    // The signal box on its siding (west control point) and the water tower (east).
    {kObjTower, -960, 1100, 0, 160, 160, 400, kKindObstacle},
    {kObjBarrier, -760, 1000, 90, 250, 40, 200, kKindHighCover},
    {kObjTower, 960, -1100, 45, 160, 160, 400, kKindObstacle},
    {kObjBarrier, 760, -1000, 90, 250, 40, 200, kKindHighCover},
    // Around the turntable: crates off a wrecked wagon, a loading platform, a wall piece.
    {kObjCrate, -260, 380, 10, 100, 100, 100, kKindObstacle},
    {kObjCrate, -160, 400, 35, 100, 100, 100, kKindObstacle},
    {kObjCrate, 260, -380, 0, 100, 100, 100, kKindObstacle},
    {kObjCrate, 250, -280, 20, 100, 100, 100, kKindObstacle},
    {kObjPlatform, 0, 900, 0, 400, 200, 60, kKindLowCover},
    {kObjPlatform, 0, -900, 0, 400, 200, 60, kKindLowCover},
    {kObjWall, -420, -700, 0, 400, 20, 150, kKindObstacle},
    {kObjWall, 420, 700, 0, 400, 20, 150, kKindObstacle},
    // Goods wagons standing on the outer tracks (stacked crates in a row).
    {kObjCrate, -700, 576, 0, 100, 100, 100, kKindObstacle},
    {kObjCrate, -600, 576, 0, 100, 100, 100, kKindObstacle},
    {kObjCrate, 600, -576, 0, 100, 100, 100, kKindObstacle},
    {kObjCrate, 700, -576, 0, 100, 100, 100, kKindObstacle},
    {kObjSandbags, 0, 260, 0, 200, 60, 70, kKindLowCover},
    {kObjSandbags, 0, -260, 0, 200, 60, 70, kKindLowCover},
    // The engine sheds along the north and south fences.
    {kObjHouse, -500, 1750, 0, 300, 200, 240, kKindObstacle},
    {kObjHouse, 500, 1750, 0, 300, 200, 240, kKindObstacle},
    {kObjStoneHouse, -500, -1750, 0, 270, 230, 240, kKindObstacle},
    {kObjStoneHouse, 500, -1750, 0, 270, 230, 240, kKindObstacle},
    // The yard's fence: walls all round.
    {-1, 0, 2150, 0, 4400, 20, 200, kKindObstacle},
    {-1, 0, -2150, 0, 4400, 20, 200, kKindObstacle},
    {-1, 2150, 0, 90, 4400, 20, 200, kKindObstacle},
    {-1, -2150, 0, 90, 4400, 20, 200, kKindObstacle},
};

}  // namespace

MatchMapPlan SampleLevel17Plan() {
    MatchMapPlan plan;
    plan.level = kSampleLevel17;
    plan.height = Level17Height;
    plan.groundTexture = kL2DustTexture;
    plan.pathTexture = kL2StoneTexture;
    plan.onPath = OnTrack;
    plan.shaded = Shaded;
    plan.settings.fogColor = 0xA9A294;  // coal smoke over the yard
    plan.settings.fogStart = 1800;
    plan.settings.fogEnd = 5000;
    plan.settings.viewDistance = {{7000, 5000, 4000}};
    plan.settings.skyRange = {{kObjSkyDome, kObjSkyDome, kObjCloudsLow, kObjCloudsHigh}};
    plan.settings.skySpin = {{{kObjCloudsLow, 1.0f}, {kObjCloudsHigh, -0.5f}}};
    // Respawn points on the side's half round the turntable, helper points by the depot, and
    // two points on the yard's flanks for a classic deathmatch.
    plan.points = {{{{1050, 0}}, {{950, -440}}, {{950, 440}}, {{820, -220}}, {{520, 850}}, {{550, -950}},
                    {{2000, 250}}, {{2000, 0}}, {{2000, -250}}, {{100, 1100}}, {{100, -1100}}}};
    plan.playerStart = {{1900, 150}};
    // The signal box in the north-west, the turntable at the centre (the same id for both
    // sides) and the water tower in the south-east.
    plan.controlPoints = {{-960, 900, 1, 3}, {0, 0, 2, 2}, {960, -900, 3, 1}};
    plan.solids.assign(std::begin(kSolids), std::end(kSolids));
    // The fence walls drawn piece by piece, the radar mast at the Axis depot, bushes past the fence.
    for (float t = -2000; t <= 2000; t += 400) {
        plan.props.push_back({kObjWall, t, 2150, 0});
        plan.props.push_back({kObjWall, t, -2150, 0});
        plan.props.push_back({kObjWall, 2150, t, 90});
        plan.props.push_back({kObjWall, -2150, t, 90});
    }
    plan.props.push_back({kObjRadar, 1900, 0, 0});
    const float bushes[][2] = {{-2500, 1800}, {-2400, -900}, {-2600, 300}, {2500, 1200}, {2450, -1600},
                               {2600, 200},   {-900, 2500},  {700, 2450},  {-300, -2500}, {1300, -2400}};
    for (const auto& b : bushes) plan.props.push_back({kObjBush, b[0], b[1], b[0] * 0.05f});
    return plan;
}

LevelBuilder SampleLevel17(ScriptWorldMap* map) { return BuildMatchMap(SampleLevel17Plan(), map); }

}  // namespace sample
}  // namespace datakit
