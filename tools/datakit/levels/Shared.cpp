// Helpers several campaign levels share: rolling farmland, the sandbags beside the fights, the
// groups that stand in one file, the town levels 6 and 7 are fought through, and the fights of
// the late levels spaced and closed up along a straight way.
#include "tools/datakit/levels/Shared.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/entities/EntityTemplates.h"
#include "game/scripting/ScriptCommandTable.h"
#include "tools/datakit/layout/Checkpoints.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/formats/SceneWriter.h"
#include "tools/datakit/formats/ScriptRecords.h"

namespace datakit {
namespace sample {

namespace {

// Each group sent to several waypoints stands in one file: the spots of each next waypoint on
// behind the last of the one before, as a waypoint's own spots stand (slotsBehind apart), not
// beside them, so that its soldiers come into the player's reach one after another (several
// rifles side by side reach him at once and kill him behind any cover). Its fight's room grows
// by the file's length. Returns the groups. The layout's fightSpacing, enemiesAhead and
// slotsBehind are set before.
const float kPastTheFile = 100.0f;

// The town along its streets: houses either side of each street, walls between them, the
// church tower half way, the square's barricade at the last turn and the bridge at the way out.
std::vector<RouteProp> TownArt(const std::vector<std::array<float, 3>>& route) {
    std::vector<RouteProp> art;
    for (size_t leg = 1; leg < route.size(); ++leg) {
        const float ax = route[leg - 1][0], ay = route[leg - 1][1];
        const float dx = route[leg][0] - ax, dy = route[leg][1] - ay;
        const float length = std::hypot(dx, dy);
        const float ux = dx / length, uy = dy / length;
        const float yaw = std::atan2(uy, ux) * 57.2957795f;
        int k = 0;
        for (float along = 700.0f; along < length - 500.0f; along += 1100.0f, ++k) {
            for (float side : {-1.0f, 1.0f}) {
                const float out = 700.0f + 60.0f * static_cast<float>((k + (side > 0 ? 1 : 0)) % 3);
                const int model = (k + (side > 0 ? 1 : 0)) % 2 == 0 ? static_cast<int>(kObjHouse) : static_cast<int>(kObjStoneHouse);
                art.push_back({model, ax + ux * along - uy * out * side, ay + uy * along + ux * out * side, yaw});
            }
            // A garden wall between this house and the next on the left.
            art.push_back({kObjWall, ax + ux * (along + 550.0f) + uy * 640.0f, ay + uy * (along + 550.0f) - ux * 640.0f, yaw});
        }
    }
    const std::array<float, 3> middle = route[route.size() / 2], turn = route[route.size() - 2], out = route.back();
    // The church tower half way, among the houses between the streets.
    float lowest = route[0][1], highest = lowest;
    for (const auto& p : route) {
        lowest = std::min(lowest, p[1]);
        highest = std::max(highest, p[1]);
    }
    art.push_back({kObjTower, middle[0] - 1500.0f, (lowest + highest) / 2.0f, 0});
    art.push_back({kObjBarrier, turn[0] - 500.0f, turn[1] + 450.0f, 90});               // the square's barricade
    art.push_back({kObjSandbags, turn[0] + 450.0f, turn[1] - 500.0f, 0});
    art.push_back({kObjPlatform, out[0], out[1] + 800.0f, 90});                         // the bridge
    art.push_back({kObjBarrier, out[0] - 420.0f, out[1] + 800.0f, 90});
    art.push_back({kObjBarrier, out[0] + 420.0f, out[1] + 800.0f, 90});
    return art;
}

// The solids of the town's buildings and walls: a player, a soldier or a round meets them.
std::vector<CollisionSpec> TownSolids(const std::vector<RouteProp>& art) {
    std::vector<CollisionSpec> solids;
    for (const RouteProp& p : art) {
        const std::array<float, 3> at = {{p.x, p.y, 0}};
        if (p.model == kObjHouse) solids.push_back(SolidAt(at, p.yaw, 300, 200, 240, kKindObstacle));
        else if (p.model == kObjStoneHouse) solids.push_back(SolidAt(at, p.yaw, 270, 230, 240, kKindObstacle));
        else if (p.model == kObjWall) solids.push_back(SolidAt(at, p.yaw, 400, 20, 150, kKindObstacle));
        else if (p.model == kObjTower) solids.push_back(SolidAt(at, p.yaw, 160, 160, 400, kKindObstacle));
    }
    return solids;
}

// Whether a garden wall of the town's art reaches into a solid the fights laid out (the block of
// houses a bend goes round): either end or its middle inside one.
bool WallIntoASolid(const RouteProp& wall, const std::vector<CollisionSpec>& solids) {
    const float half = 200.0f, r = wall.yaw * 0.0174532925f;
    for (float on : {-half, 0.0f, half}) {
        const float x = wall.x + std::cos(r) * on, y = wall.y + std::sin(r) * on;
        for (const CollisionSpec& c : solids) {
            const float cr = c.box.yaw * 0.0174532925f, dx = x - c.box.pos[0], dy = y - c.box.pos[1];
            const float lx = dx * std::cos(cr) + dy * std::sin(cr), ly = -dx * std::sin(cr) + dy * std::cos(cr);
            if (std::fabs(lx) <= c.box.extent[0] / 2.0f && std::fabs(ly) <= c.box.extent[1] / 2.0f) return true;
        }
    }
    return false;
}

// The second blast of the script that sends out the light tank and its group past the sixth
// checkpoint (slot 110) goes off 20 s after the group's trigger at a place of its own, 900 at
// its middle and felt 1,000 about: the world put that place by the way at the corner the player
// fights the group round, where he stood by then (on either level some ten deaths a run, a blow
// no soldier lives through). It stands across the blocks from the way instead, this far off it
// at least, on the town's ground.
const float kTownBlastOffTheWay = 1400.0f;

}  // namespace

// Rolling farmland: gentle swells running across the country, one every 1,400 units along any
// road, up to 50 high: low enough that soldiers on the fields see each other from as far as
// their rifles reach, not only from the next crest at close range. The field the player starts
// in lies level (0), and the open country behind it.
float RollingHeight(float x, float y) {
    return x + y <= 0.0f ? 0.0f : 25.0f * (1.0f - std::cos((x + y) * 0.0044880f));
}

std::array<float, 3> OnRolling(float x, float y) { return {{x, y, RollingHeight(x, y)}}; }

// The sky, the sun and the art along the way, each standing on the rolling ground.
void DressRolling(LevelBuilder* level, float cloudTurn, std::array<float, 3> sun, const std::vector<RouteProp>& art) {
    AddRouteSky(level, cloudTurn, 0.5f);
    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    level->AddSceneObject(kObjSun, sun, 0, plain);
    for (const RouteProp& p : art) level->AddSceneObject(p.model, OnRolling(p.x, p.y), p.yaw, plain);
}

// Where the builder puts the sandbags before each fight, in the order of the way: read from the
// world it makes of the layout.
BoxSpec BoxStanding(std::array<float, 3> g, float sx, float sy, float sz, float yaw) {
    BoxSpec b;
    b.pos = g;
    b.yaw = yaw;
    b.extent = {{sx, sy, sz}};
    return b;
}

void ExpectRecord(int level, int index, int wanted) {
    if (index != wanted) {
        throw std::logic_error("scripted record " + std::to_string(wanted) + " of level " + std::to_string(level) +
                               " landed at " + std::to_string(index) + ": the level's scripts name it by index");
    }
}

void AddScriptedWaypoint(LevelBuilder& level, int levelNumber, std::array<float, 3> g, int kind, int script, int cover,
                         int next, int wanted) {
    WaypointSpec w;
    w.pos = g;
    w.kind = kind;
    w.script = script;
    w.cover = cover;
    w.linkGroup = next;
    ExpectRecord(levelNumber, level.AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(w)), wanted);
}

std::vector<BoxSpec> FightCovers(const ScriptWorldLayout& layout) {
    ScriptWorldMap map;
    BuildRouteWorld(layout.level, layout, &map);
    return map.fightCovers;
}

// More sandbags either side of each fight's, a gap between to walk through: a player who left
// the track as he walked, and is shot at there, still finds cover ahead of him.
void WidenFightCovers(ScriptWorldLayout* layout, const std::vector<BoxSpec>& covers) {
    std::vector<RouteProp> art;
    for (const BoxSpec& cover : covers) {
        const float radians = cover.yaw * 0.0174532925f;
        const float ux = std::cos(radians), uy = std::sin(radians);  // along the sandbags, across the way
        for (float side : {-560.0f, 560.0f}) {
            CollisionSpec more;
            more.box = cover;
            more.box.pos[0] += ux * side;
            more.box.pos[1] += uy * side;
            more.box.pos[2] = RollingHeight(more.box.pos[0], more.box.pos[1]);
            more.kind = kKindLowCover;
            layout->solids.push_back(more);
            art.push_back({kObjSandbags, more.box.pos[0], more.box.pos[1], cover.yaw});
        }
    }
    const std::function<void(LevelBuilder*)> before = layout->dress;
    layout->dress = [art, before](LevelBuilder* level) {
        if (before) before(level);
        for (const RouteProp& p : art)
            level->AddSceneObject(p.model, OnRolling(p.x, p.y), p.yaw, ScenePackedFlags(15, 0, false, 0));
    };
}

std::vector<FileOfGroup> GroupsInOneFile(ScriptWorldLayout* layout) {
    const ParsedScriptFile triggers = CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER);
    LevelBuilder trial(layout->level);
    ScriptWorldMap map;
    std::string error;
    if (!BuildScriptWorld(&triggers, nullptr, *layout, &trial, &map, &error))
        throw std::logic_error("level " + std::to_string(layout->level) + ": " + error);
    std::vector<FileOfGroup> files;
    std::set<int> sent;
    for (const Fight& group : EnemyGroups(*layout, triggers)) {
        FileOfGroup file;
        file.slot = group.slot;
        for (int w : group.waypoints) {
            if (!sent.insert(w).second || layout->places.count(w) != 0) continue;
            const auto slots = map.waypointSlots.find(w);
            file.waypoints.push_back({w, slots != map.waypointSlots.end() ? slots->second : 1});
        }
        if (file.waypoints.size() < 2) continue;
        int spots = 0;
        for (const auto& w : file.waypoints) spots += w.second;
        // Its last soldier a few steps short of the room's end, where the checkpoint after it
        // stands (the room no longer than it must be: the arrow's reach bounds the way from one
        // task's trigger to where the next is given).
        layout->fightRooms[file.slot] = std::max(
            layout->fightSpacing, layout->enemiesAhead + layout->slotsBehind * static_cast<float>(spots - 1) + kPastTheFile);
        files.push_back(file);
    }
    return files;
}

// Where the world built so far stands a group's waypoint (every one has a place).
std::array<float, 3> WaypointPlace(const LevelBuilder& world, int level, int waypoint) {
    std::array<float, 3> at{};
    if (!world.PositionOf(waypoint, &at))
        throw std::logic_error("level " + std::to_string(level) + ": a group's waypoint has no place");
    return at;
}


// Levels 6 and 7 are one town fought through twice: the same streets, each in its own light,
// their fights spaced as `spacing` says. With `openCorners`, no garden wall reaches out of the
// block of houses a bend goes round.
ScriptWorldLayout TownLayout(int level, const FightSpacing& spacing,
                             const std::function<void(ScriptWorldLayout*)>& beforeTheFights, bool openCorners) {
    ScriptWorldLayout layout;
    layout.level = level;
    if (beforeTheFights) beforeTheFights(&layout);
    layout.route = {{{0, 0, 0}}, {{34200, 0, 0}}};  // till the fights lay it out
    layout.firstSlots = {0};          // the way into the town
    layout.lastSlots = {195, 272};    // both endings
    layout.pools = {{0, {kRiflemen, 10}}, {1, {kRiflemen, 2}}, {3, {kRiflemen, 6}}, {10, {kAlliedRiflemen, 4}},
                    {11, {kAlliedRiflemen, 2}}, {13, {kAlliedRiflemen, 6}}, {4, {kJeep, 2}}, {6, {kHeavyTank, 1}},
                    {7, {kHalftrack, 2}}, {9, {kPlane, 1}}, {17, {kLightTank, 1}}};
    layout.waypointTemplates = {{4, kJeepWaypoint}, {6, kTankWaypoint}, {7, kHalftrackWaypoint}, {9, kPlaneWaypoint},
                                {17, kTankWaypoint}};
    // The failures and deadly blows off the way; each group of the town's defenders met on its
    // own round the corner of a block, a checkpoint past each.
    FightAlongTheWay(&layout, 1200.0f, 600.0f, 0.0f);
    layout.startYaw = 90.0f;  // up the first street (+x)
    // Triggers and checkpoints from house front to house front.
    layout.routeTriggerWidth = 1200.0f;
    LayOutFights(&layout, CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER), spacing, kObjHouse, kObjStoneHouse);
    const auto route = layout.route;
    std::vector<RouteProp> town = TownArt(route);
    if (openCorners) {
        const std::vector<CollisionSpec> blocks = layout.solids;
        town.erase(std::remove_if(town.begin(), town.end(),
                                  [&](const RouteProp& p) { return p.model == kObjWall && WallIntoASolid(p, blocks); }),
                   town.end());
    }
    const std::vector<CollisionSpec> solids = TownSolids(town);
    layout.solids.insert(layout.solids.end(), solids.begin(), solids.end());
    const int ground = level == 6 ? static_cast<int>(kL2StoneTexture) : static_cast<int>(kConcreteTexture);
    const int track = level == 6 ? static_cast<int>(kConcreteTexture) : static_cast<int>(kL2DustTexture);
    layout.terrain = [route, ground, track] { return WayGround(ground, track, route, 320.0f); };
    // Smoke over the town; back through it at dusk, the streets paved, the ruins' dust on
    // them, the sun low.
    layout.settings = level == 6 ? RouteSky(0x9AA0A8, 1300, 3600, 1.2f) : RouteSky(0xA89C8C, 1100, 3200, 1.2f);
    const std::array<float, 3> sun = level == 6 ? std::array<float, 3>{{3000, -4000, 2600}}
                                                : std::array<float, 3>{{-6000, 3600, 900}};
    const std::function<void(LevelBuilder*)> blocks = layout.dress;
    layout.dress = [town, sun, level, blocks](LevelBuilder* builder) {
        DressRoute(builder, level == 6 ? 200.0f : 300.0f, sun, town);
        if (blocks) blocks(builder);
    };
    return layout;
}

// The blast's place: beside the way where `world` put it, on the side and as far out (in steps
// of 100, up to 2,500) as the ground reaches, once beyond the way's every leg by
// kTownBlastOffTheWay.
void PlaceTownBlastOffTheWay(ScriptWorldLayout* layout, const LevelBuilder& world, int blast) {
    const std::array<float, 3> was = WaypointPlace(world, layout->level, blast);
    const float along = NearestAlong(layout->route, was[0], was[1]);
    for (float out = kTownBlastOffTheWay; out <= 2500.0f; out += 100.0f) {
        for (float side : {1.0f, -1.0f}) {
            const std::array<float, 3> at = WayPoint(layout->route, along, side * out);
            float off = 0.0f;
            NearestAlong(layout->route, at[0], at[1], &off);
            if (off < kTownBlastOffTheWay || !world.GroundUnder(at[0], at[1])) continue;
            layout->places[blast] = at;
            return;
        }
    }
    throw std::logic_error("level " + std::to_string(layout->level) + ": no ground for the tank group's blast off the way");
}

// A level fought along its way whose fights stand apart: each group first seen 1,600 units
// out, its riflemen 450 apart, the slot after a fight 20 steps of the way on; triggers across the
// whole track; the way straight on (its ground a strip within the 255 patches a scene holds),
// each group past the one before out of reach of those he left standing; cover beside the way
// every 1,500 units (its models returned).
// `reshape`, where given, moves the triggers along the way once the fights are spaced out, before
// the cover is laid.
std::vector<RouteProp> FightsApart(ScriptWorldLayout* layout, float longest,
                                   const std::function<void(ScriptWorldLayout*)>& reshape) {
    FightAlongTheWay(layout, 1600.0f, 450.0f, 0.0f);
    layout->fightSteps = 20.0f;
    layout->routeTriggerWidth = 560.0f;
    UseCampaignPools(layout, 6, CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER));
    SpaceFightsOutOfReach(layout, 200000.0f, 6000.0f, true, longest);
    if (reshape) reshape(layout);
    return CoverAlongRoute(layout, 1500.0f, 190.0f);
}

// The slots on the way as (how far along, slot), nearest first.
std::vector<std::pair<float, int>> SlotsInOrderAlong(const ScriptWorldLayout& layout) {
    std::vector<std::pair<float, int>> order;
    for (const auto& s : layout.slotsAlong) order.push_back({s.second, s.first});
    std::sort(order.begin(), order.end());
    return order;
}

// A script file's scripts by their slot (pointing into the file, which must outlive the map).
std::map<int, const ParsedScript*> ScriptsBySlot(const ParsedScriptFile& file) {
    std::map<int, const ParsedScript*> bySlot;
    for (const ParsedScript& script : file.scripts) bySlot[script.slot] = &script;
    return bySlot;
}


// The fights one close after another: where a trigger stands further than `gap` past the one
// before, it and every one after it come nearer by the difference, and the way's end with
// them. The player fights each group from about its trigger, beyond the group's reach, and
// walks on to the next once it has fallen; 500 past the group before, level 11's street ran
// 127,500 units, more than a quarter hour's walk with its fights.
void CloseUpTheFights(ScriptWorldLayout* layout, float gap) {
    std::vector<std::pair<float, int>> order = SlotsInOrderAlong(*layout);
    float cut = 0.0f;
    for (size_t k = 1; k < order.size(); ++k) {
        cut += std::max(0.0f, order[k].first - order[k - 1].first - gap);
        layout->slotsAlong[order[k].second] = order[k].first - cut;
    }
    if (layout->route.size() != 2) throw std::runtime_error("CloseUpTheFights: a straight way of two points");
    std::array<float, 3>& end = layout->route.back();
    const float length = std::hypot(end[0] - layout->route[0][0], end[1] - layout->route[0][1]);
    const float keep = (length - cut) / length;
    for (int i = 0; i < 2; ++i) end[i] = layout->route[0][i] + (end[i] - layout->route[0][i]) * keep;
}

// (Levels 11 and 12: in level 11, behind a yard's row no round of his reached them, nor he
// them, and the objective that marks the nearest rifleman led him back along the street to one,
// 50,000 units and the rest of a run; in level 12 it led him back to one walled in a yard and
// up and down its row and round its end for the last eight minutes of a run.)
void RiflemenBeforeTheYards(ScriptWorldLayout* layout, const std::set<int>& unfought, const std::set<int>& moved) {
    // (Or a yard's row stands short of him within the aim view's reach: 1,100 past one's end and
    // 440 off the street's middle, its row hid him from the near side of the street.)
    const float kYardReach = 1400.0f, kBehindTheRow = -300.0f, kBeforeTheRow = -100.0f, kRowShortOfHim = 4100.0f;
    std::vector<float> yards;
    for (int u : unfought) {
        const auto placed = layout->places.find(u);
        if (placed != layout->places.end()) yards.push_back(NearestAlong(layout->route, placed->second[0], placed->second[1]));
    }
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(layout->level, *layout, &map);
    const std::array<float, 3>& from = layout->route.front();
    const std::array<float, 3>& to = layout->route.back();
    const float length = std::hypot(to[0] - from[0], to[1] - from[1]);
    for (const ParsedScript& script : CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER).scripts) {
        for (const ParsedCommand& c : script.commands) {
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f) continue;
            const int w = c.args[2].i;
            std::array<float, 3> at{};
            if (unfought.count(w) != 0 || (layout->places.count(w) != 0 && moved.count(w) == 0) || !trial.PositionOf(w, &at))
                continue;
            // (Left of the way positive, as the builder lays soldiers beside it.)
            const float left = ((to[0] - from[0]) * (at[1] - from[1]) - (to[1] - from[1]) * (at[0] - from[0])) / length;
            const float along = NearestAlong(layout->route, at[0], at[1]);
            if (left > kBehindTheRow ||
                std::none_of(yards.begin(), yards.end(),
                             [&](float y) { return std::fabs(y - along) <= kYardReach || (y < along && along - y <= kRowShortOfHim); }))
                continue;
            layout->places[w] = WayPoint(layout->route, along, kBeforeTheRow);
        }
    }
}

}  // namespace sample
}  // namespace datakit
