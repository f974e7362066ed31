#include "tools/datakit/layout/Fights.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "game/entities/EntityTemplates.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "tools/datakit/layout/Checkpoints.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/formats/SceneWriter.h"

namespace datakit {
namespace sample {

namespace {

// A bend's run along the way for each unit it steps aside (half a right angle).
const float kDiagonal = 1.41421356f;
// The unit types below this one fight against the player; the planes among them come in from
// the sky, not along the way.
const int kFirstAlliedType = 10;
const int kPlaneType = 9;

// The spawn waypoint of an enemy a row spawns, or -1.
int EnemySpawnWaypoint(const ParsedCommand& c) {
    int type = 0, waypoint = 0;
    switch (c.id) {
    case SCRIPT_CMD_SpawnUnits:
    case SCRIPT_CMD_SpawnUnitsRandomChild:
    case SCRIPT_CMD_SpawnUnitsOnWaypointPath: waypoint = 2; break;
    case SCRIPT_CMD_SpawnParachutist: waypoint = 1; break;
    default: return -1;
    }
    const ScriptArg& w = c.args[static_cast<size_t>(waypoint)];
    const int unit = c.args[static_cast<size_t>(type)].i;
    if (unit >= kFirstAlliedType || unit == kPlaneType || w.self || w.i < 0) return -1;
    return w.i;
}

bool FailsTheMission(const ParsedScript& script) {
    for (const ParsedCommand& c : script.commands)
        if (c.id == SCRIPT_CMD_MissionFailed) return true;
    return false;
}


// A soldier standing on the way blocks a player walking along it (a bend brings the next leg
// under a place set beside the one before). The soldiers' places the world would put within
// kClearWay of the way move out beside it, to the side they stood on where that side is clear
// of the way and of the layout's solids, else to the other; a little further out where neither is.
const float kClearWay = 320.0f;
const float kBesideWay = 360.0f;
const float kFarthestBeside = 480.0f;  // within the corridor the scripts' records keep to

// Whether (x, y) lies in a solid of the layout or within `margin` of it, seen from above.
bool InASolid(const ScriptWorldLayout& layout, float x, float y, float margin) {
    for (const CollisionSpec& c : layout.solids) {
        const float r = c.box.yaw * 0.0174532925f, dx = x - c.box.pos[0], dy = y - c.box.pos[1];
        const float lx = dx * std::cos(r) + dy * std::sin(r), ly = -dx * std::sin(r) + dy * std::cos(r);
        if (std::fabs(lx) <= c.box.extent[0] / 2.0f + margin && std::fabs(ly) <= c.box.extent[1] / 2.0f + margin) return true;
    }
    return false;
}

void KeepTheWayClear(ScriptWorldLayout* layout, const ParsedScriptFile& triggers) {
    LevelBuilder trial(layout->level);
    ScriptWorldMap map;
    std::string error;
    const ParsedScriptFile waypoints = CompiledScriptFile(layout->level, SCRIPT_TABLE_WAYPOINT);
    if (!BuildScriptWorld(&triggers, &waypoints, *layout, &trial, &map, &error))
        throw std::logic_error("level " + std::to_string(layout->level) + ": " + error);
    const std::array<float, 3> start = layout->route.front();
    for (const auto& named : map.kinds) {
        const int index = named.first;
        std::array<float, 3> at{};
        if (named.second != 'w' || trial.TemplateOf(index) != TPL_FIRST_WAYPOINT || layout->places.count(index) != 0 ||
            !trial.PositionOf(index, &at))
            continue;
        float off = 0.0f;
        const float along = NearestAlong(layout->route, at[0], at[1], &off);
        if (off >= kClearWay || std::hypot(at[0] - start[0], at[1] - start[1]) < kClearWay) continue;
        float heading = 0.0f;
        const std::array<float, 3> on = WayPoint(layout->route, along, 0.0f, &heading);
        const float left = -std::sin(heading * 0.0174532925f) * (at[0] - on[0]) + std::cos(heading * 0.0174532925f) * (at[1] - on[1]);
        const float own = left >= 0.0f ? 1.0f : -1.0f;
        bool moved = false;
        for (float out = kBesideWay; out <= kFarthestBeside && !moved; out += 60.0f) {
            for (float side : {own, -own}) {
                std::array<float, 3> there = WayPoint(layout->route, along, side * out);
                there[2] = at[2];
                float thereOff = 0.0f;
                NearestAlong(layout->route, there[0], there[1], &thereOff);
                if (thereOff < kClearWay || InASolid(*layout, there[0], there[1], 60.0f)) continue;
                layout->places[index] = there;
                moved = true;
                break;
            }
        }
    }
}

}  // namespace

// How far along the way the point of it nearest (x, y) lies, and how far off it (x, y) is.
float NearestAlong(const std::vector<std::array<float, 3>>& route, float x, float y, float* off) {
    float best = 1e30f, at = 0.0f, walked = 0.0f;
    for (size_t k = 1; k < route.size(); ++k) {
        const float ax = route[k - 1][0], ay = route[k - 1][1], dx = route[k][0] - ax, dy = route[k][1] - ay;
        const float len2 = dx * dx + dy * dy, len = std::sqrt(len2);
        const float t = len2 > 0 ? std::min(1.0f, std::max(0.0f, ((x - ax) * dx + (y - ay) * dy) / len2)) : 0.0f;
        const float d = std::hypot(x - ax - t * dx, y - ay - t * dy);
        if (d < best) {
            best = d;
            at = walked + t * len;
        }
        walked += len;
    }
    if (off != nullptr) *off = best;
    return at;
}

std::array<float, 3> WayPoint(const std::vector<std::array<float, 3>>& route, float along, float across, float* heading) {
    float left = std::max(0.0f, along);
    for (size_t k = 1; k < route.size(); ++k) {
        const float dx = route[k][0] - route[k - 1][0], dy = route[k][1] - route[k - 1][1];
        const float length = std::hypot(dx, dy);
        if (length <= 0.0f) continue;
        if (left <= length || k + 1 == route.size()) {
            const float f = std::min(left, length) / length, ux = dx / length, uy = dy / length;
            if (heading != nullptr) *heading = std::atan2(uy, ux) * 57.2957795f;
            return {{route[k - 1][0] + dx * f - uy * across, route[k - 1][1] + dy * f + ux * across, 0.0f}};
        }
        left -= length;
    }
    if (heading != nullptr) *heading = 0.0f;
    return route.back();
}

std::vector<Fight> EnemyGroups(const ScriptWorldLayout& layout, const ParsedScriptFile& triggers) {
    // Which slots the builder walks along the way and which it runs otherwise (a skipped scene's).
    LevelBuilder trial(layout.level);
    ScriptWorldMap map;
    std::string error;
    if (!BuildScriptWorld(&triggers, nullptr, layout, &trial, &map, &error))
        throw std::logic_error("level " + std::to_string(layout.level) + ": " + error);
    std::map<int, const ParsedScript*> bySlot;
    for (const ParsedScript& script : triggers.scripts) bySlot[script.slot] = &script;
    const std::set<int> last(layout.lastSlots.begin(), layout.lastSlots.end());
    auto rank = [&](int slot) {
        const auto first = std::find(layout.firstSlots.begin(), layout.firstSlots.end(), slot);
        return first != layout.firstSlots.end() ? static_cast<int>(first - layout.firstSlots.begin()) - 1000000 : slot;
    };
    std::vector<int> walked;
    for (const ParsedScript& script : triggers.scripts) {
        if (map.triggerOfSlot.count(script.slot) == 0 || map.runnerOfSlot.count(script.slot) != 0 ||
            last.count(script.slot) != 0 || FailsTheMission(script))
            continue;
        walked.push_back(script.slot);
    }
    std::sort(walked.begin(), walked.end(), [&](int a, int b) { return rank(a) < rank(b); });
    std::vector<Fight> groups;
    for (int slot : walked) {
        Fight fight;
        fight.slot = slot;
        std::vector<int> slots = {slot};
        for (const auto& run : map.runnerNamedBy)
            if (run.second == slot) slots.push_back(run.first);
        for (int s : slots) {
            const auto script = bySlot.find(s);
            if (script == bySlot.end() || (script->second->flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
            for (const ParsedCommand& c : script->second->commands) {
                const int w = EnemySpawnWaypoint(c);
                if (w >= 0 && std::find(fight.waypoints.begin(), fight.waypoints.end(), w) == fight.waypoints.end())
                    fight.waypoints.push_back(w);
            }
        }
        if (!fight.waypoints.empty()) groups.push_back(fight);
    }
    return groups;
}

// The last slot the scripts send an enemy to at each waypoint.
std::map<int, int> LastSlotAtWaypoints(const ParsedScriptFile& triggers) {
    std::map<int, int> last;
    for (const ParsedScript& script : triggers.scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands) {
            const int w = EnemySpawnWaypoint(c);
            if (w >= 0 && c.id == SCRIPT_CMD_SpawnUnits && c.args.size() > 3 && !c.args[3].self)
                last[w] = std::max(last[w], c.args[3].i);
        }
    }
    return last;
}

// The farthest reach among the enemies the scripts send out at each waypoint.
std::map<int, float> ReachAtWaypoints(const ParsedScriptFile& triggers) {
    std::map<int, float> reach;
    for (const ParsedScript& script : triggers.scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands) {
            const int w = EnemySpawnWaypoint(c);
            if (w >= 0) reach[w] = std::max(reach[w], EnemyReach(c.args[0].i));
        }
    }
    return reach;
}

std::vector<Fight> LayOutFights(ScriptWorldLayout* layout, const ParsedScriptFile& triggers, const FightSpacing& spacing,
                                int house, int stoneHouse) {
    std::vector<Fight> groups = EnemyGroups(*layout, triggers);
    const std::map<int, float> reach = ReachAtWaypoints(triggers);
    const std::map<int, int> lastSlot = LastSlotAtWaypoints(triggers);
    // A place where several groups spawn is laid out with the last of them: nobody ever comes
    // out behind a player who has gone past it. A group with no place of its own comes out
    // there early, out of sight, and is met with the group that places it.
    std::map<int, size_t> lastGroup;
    for (size_t g = 0; g < groups.size(); ++g)
        for (int w : groups[g].waypoints) lastGroup[w] = g;
    std::map<int, float> placed;  // spawn waypoint -> how far along the way it stands
    std::map<int, float> across;  // and how far to the left of it (negative: its right)
    std::vector<float> bends;     // where the way steps aside, along it
    std::vector<float> kept;      // checkpoints, along the way
    float next = 0.0f;            // where the next group with places of its own may be released
    float previous = -1.0f;       // the trigger before
    for (size_t g = 0; g < groups.size(); ++g) {
        Fight& fight = groups[g];
        std::vector<int> own;
        for (int w : fight.waypoints)
            if (lastGroup[w] == g) own.push_back(w);
        // The soldiers met from beyond their reach (aheadOf) nearest of the group: the others,
        // fought nearer, stand on past them, never between them and the player.
        std::stable_sort(own.begin(), own.end(), [&](int a, int b) {
            return spacing.aheadOf.count(a) > spacing.aheadOf.count(b);
        });
        const bool start = g == 0 && !layout->firstSlots.empty() && fight.slot == layout->firstSlots.front();
        if (start) {
            fight.along = 0.0f;
        } else if (own.empty()) {
            fight.along = std::max(0.0f, previous) + spacing.early;
        } else {
            fight.along = std::max(g == 0 ? spacing.firstAt : next, previous + spacing.early);
        }
        if (own.empty()) {
            previous = fight.along;
            continue;
        }
        bends.push_back(fight.along + spacing.lead);
        const float past = fight.along + spacing.lead + spacing.jog * kDiagonal + spacing.ahead;
        float farthest = fight.along, farthestReach = 0.0f;
        // The first on the side the block does not hide (the bends go up first, then down),
        // the next on the other, and so on.
        const float open = bends.size() % 2 == 1 ? 1.0f : -1.0f;
        float postsBefore = 0.0f;  // the way the posts of the group's waypoints before take
        float pushedOn = 0.0f;     // and the way a place of its own further on took
        for (size_t k = 0; k < own.size(); ++k) {
            // (Those met from beyond their reach one close behind another.)
            if (k > 0 && spacing.aheadOf.count(own[k - 1]) != 0 && spacing.aheadOf.count(own[k]) != 0)
                pushedOn -= spacing.apart - spacing.aheadApart;
            placed[own[k]] = past + spacing.apart * static_cast<float>(k) + postsBefore + pushedOn;
            const auto further = spacing.aheadOf.find(own[k]);
            const float least = past - spacing.ahead + (further != spacing.aheadOf.end() ? further->second : 0.0f);
            if (placed[own[k]] < least) {
                pushedOn += least - placed[own[k]];
                placed[own[k]] = least;
            }
            const auto aside = spacing.acrossOf.find(own[k]);
            across[own[k]] = (k % 2 == 0 ? open : -open) * (aside != spacing.acrossOf.end() ? aside->second : spacing.across);
            const auto slots = lastSlot.find(own[k]);
            const auto ownBehind = layout->slotsBehindOf.find(own[k]);
            const float apartBehind = ownBehind != layout->slotsBehindOf.end() ? ownBehind->second : spacing.slotsBehind;
            const float behind = slots == lastSlot.end() ? 0.0f : apartBehind * static_cast<float>(std::max(0, slots->second));
            farthest = std::max(farthest, placed[own[k]] + behind);
            // A waypoint whose soldiers walk on to posts the layout spaces itself: the group
            // reaches as far as its last post, and its next waypoint stands on past it.
            const auto posts = layout->postsOf.find(own[k]);
            const auto postsApart = layout->partedApartOf.find(own[k]);
            if (posts != layout->postsOf.end() && postsApart != layout->partedApartOf.end()) {
                const float postsLength = postsApart->second * static_cast<float>(std::max(0, posts->second - 1));
                farthest = std::max(farthest, placed[own[k]] + postsLength);
                postsBefore += postsLength;
            }
            // (Not those the layout hides the way from: gunsReachOf 0.)
            const auto r = reach.find(own[k]);
            const auto hidden = layout->gunsReachOf.find(own[k]);
            const bool screened = hidden != layout->gunsReachOf.end() && hidden->second <= 0.0f;
            if (spacing.pastReach && r != reach.end() && !screened) farthestReach = std::max(farthestReach, r->second);
        }
        next = farthest + farthestReach + spacing.after;
        kept.push_back(farthest + spacing.after / 2.0f);
        previous = fight.along;
    }
    for (Fight& fight : groups)
        for (int w : fight.waypoints) fight.waypointsAlong.push_back(placed[w]);
    const float length = std::max(next, previous + spacing.after) + spacing.tail;
    // The way: along +x, stepping aside at each bend (half a right angle), up and down by turns.
    std::vector<std::array<float, 3>> route = {{{0, 0, 0}}};
    float x = 0, y = 0, along = 0, side = 1.0f;
    for (float bend : bends) {
        x += bend - along;
        route.push_back({{x, y, 0}});
        x += spacing.jog;
        y += side * spacing.jog;
        route.push_back({{x, y, 0}});
        along = bend + spacing.jog * kDiagonal;
        side = -side;
    }
    route.push_back({{x + length - along, y, 0}});
    layout->route = route;
    const float total = RouteLength(route);
    // The spawn places on along the way; each group's trigger where it is released.
    for (const Fight& fight : groups) {
        if (fight.along > 0.0f) layout->slotsAlong[fight.slot] = fight.along;
        for (size_t k = 0; k < fight.waypoints.size(); ++k) {
            const int w = fight.waypoints[k];
            if (layout->places.count(w) == 0) layout->places[w] = WayPoint(route, fight.waypointsAlong[k], across[w]);
        }
    }
    for (float c : kept) layout->checkpointsAt.push_back(c / total);
    layout->checkpointEvery = 0.0f;
    // At each bend the block of houses it goes round, along its far side: it closes the street
    // the bend leaves and reaches to the one it takes.
    struct Drawn {
        int model;
        std::array<float, 3> at;
        float yaw;
    };
    std::vector<Drawn> drawn;
    const float street = 300.0f, depth = spacing.blockDepth;
    for (size_t b = 0; b < bends.size(); ++b) {
        const std::array<float, 3> from = route[1 + 2 * b], to = route[2 + 2 * b];
        const float s = to[1] > from[1] ? 1.0f : -1.0f;
        const float run = std::hypot(to[0] - from[0], to[1] - from[1]);
        const float dx = (to[0] - from[0]) / run, dy = (to[1] - from[1]) / run;
        const float nx = s * dy, ny = -s * dx;  // toward the far side
        const float yaw = std::atan2(dy, dx) * 57.2957795f;
        auto at = [&](float on, float out) {
            return std::array<float, 3>{{from[0] + dx * on + nx * out, from[1] + dy * on + ny * out, 0.0f}};
        };
        const float end = run - spacing.blockShort;
        layout->solids.push_back(SolidAt(at((end - street) / 2.0f, street + depth / 2.0f), yaw, end + street, depth, 240,
                                         kKindObstacle));
        for (float on = -street + 150.0f; on < end; on += 300.0f) {
            drawn.push_back({house, at(on, street + 100.0f), yaw});
            drawn.push_back({stoneHouse, at(on, street + depth - 115.0f), yaw + 180.0f});
        }
    }
    KeepTheWayClear(layout, triggers);
    const std::function<void(LevelBuilder*)> dress = layout->dress;
    layout->dress = [dress, drawn](LevelBuilder* level) {
        if (dress) dress(level);
        for (const Drawn& d : drawn) level->AddSceneObject(d.model, d.at, d.yaw, ScenePackedFlags(15, 0, false, 0));
    };
    return groups;
}

TerrainStyle WayGround(int ground, int track, const std::vector<std::array<float, 3>>& route, float halfWidth) {
    TerrainStyle style;
    style.height = [](float, float) { return 0.0f; };
    style.groundTexture = ground;
    style.pathTexture = track;
    style.onPath = [route, halfWidth](int x, int y) {
        float off = 0.0f;
        NearestAlong(route, static_cast<float>(x), static_cast<float>(y), &off);
        return off <= halfWidth;
    };
    return style;
}

CollisionSpec SolidAt(std::array<float, 3> at, float yaw, float sx, float sy, float sz, int kind) {
    CollisionSpec c;
    c.box.pos = at;
    c.box.yaw = yaw;
    c.box.extent = {{sx, sy, sz}};
    c.kind = kind;
    return c;
}

}  // namespace sample
}  // namespace datakit
