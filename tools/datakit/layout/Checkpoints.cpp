#include "tools/datakit/layout/Checkpoints.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "game/scripting/ScriptCommandTable.h"
#include "tools/datakit/layout/Fights.h"
#include "tools/datakit/layout/RouteWorld.h"

namespace datakit {
namespace sample {

namespace {

using Point = std::array<float, 3>;

// A trigger this far from the way or more stands off it (a trap past its end).
const float kOffTheWay = 300.0f;
// How far the candidates stand apart along the way.
const float kCandidateStep = 100.0f;


struct Sent {
    float released;  // how far along the way the trigger that sends him out stands
    Point at;        // where he stands
    float reach;
};

// Whether the layout hides the way from the guns of the soldiers sent to a spot (its
// gunsReachOf 0): they reach no one on it.
bool Hidden(const ScriptWorldLayout& layout, int waypoint) {
    const auto own = layout.gunsReachOf.find(waypoint);
    return own != layout.gunsReachOf.end() && own->second <= 0.0f;
}

}  // namespace

float EnemyReach(int unitType) {
    switch (unitType) {
    case 0:
    case 3: return 2300.0f;
    case 1:
    case 2: return 4000.0f;
    case 6:
    case 8: return 5000.0f;
    default: return 0.0f;
    }
}

void CheckpointsOutOfReach(ScriptWorldLayout* layout, float apart, bool passedFought, float shortOfTheFight, float beyond) {
    layout->checkpointEvery = 0.0f;
    layout->checkpointsAt.clear();
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(layout->level, *layout, &map);
    const ParsedScriptFile triggers = CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER);
    const std::set<int> opening(layout->firstSlots.begin(), layout->firstSlots.end());
    // Where along the way each script runs: its trigger's place, a runner's that of the script
    // naming it; the opening's at the start.
    std::map<int, float> runsAt;
    for (const auto& t : map.triggerOfSlot) {
        Point p{};
        float off = 0.0f;
        if (!trial.PositionOf(t.second, &p)) continue;
        const float along = NearestAlong(layout->route, p[0], p[1], &off);
        if (opening.count(t.first) != 0) {
            runsAt[t.first] = -1.0f;
        } else if (off <= kOffTheWay && map.runnerOfSlot.count(t.first) == 0) {
            runsAt[t.first] = along;
        }
    }
    for (const auto& r : map.runnerNamedBy)
        if (runsAt.count(r.second) != 0) runsAt[r.first] = runsAt[r.second];
    std::vector<Sent> sent;
    std::set<float> fights;
    for (const ParsedScript& script : triggers.scripts) {
        const auto runs = runsAt.find(script.slot);
        if (runs == runsAt.end() || (script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands) {
            if (c.id != SCRIPT_CMD_SpawnUnits && c.id != SCRIPT_CMD_SpawnUnitsRandomChild &&
                c.id != SCRIPT_CMD_SpawnUnitsOnWaypointPath)
                continue;
            const float reach = EnemyReach(c.args[0].i);
            Point at{};
            if (reach <= 0.0f || c.args[2].self || Hidden(*layout, c.args[2].i) || !trial.PositionOf(c.args[2].i, &at))
                continue;
            sent.push_back({runs->second, at, reach});
            if (runs->second >= 0.0f) fights.insert(runs->second);
        }
    }
    float length = 0.0f;
    for (size_t k = 1; k < layout->route.size(); ++k)
        length += std::hypot(layout->route[k][0] - layout->route[k - 1][0], layout->route[k][1] - layout->route[k - 1][1]);
    auto safe = [&](float along, bool passed) {
        const Point p = WayPoint(layout->route, along, 0.0f);
        for (const Sent& s : sent) {
            if (passed && NearestAlong(layout->route, s.at[0], s.at[1]) < along) continue;
            if (s.released <= along && std::hypot(s.at[0] - p[0], s.at[1] - p[1]) <= s.reach + beyond) return false;
        }
        return true;
    };
    // The last place short of each fight and past the one before it where none reaches him;
    // with passedFought, also one where none of those still before him does, wherever the first
    // rule left more than `apart` to the nearest checkpoint.
    std::vector<float> kept;
    for (bool passed : {false, true}) {
        if (passed && !passedFought) break;
        float before = 0.0f;
        for (float fight : fights) {
            for (float c = fight - shortOfTheFight; c >= before + shortOfTheFight; c -= kCandidateStep) {
                if (std::any_of(kept.begin(), kept.end(), [&](float k) { return std::fabs(k - c) < apart; }) ||
                    (!passed && !kept.empty() && c < kept.back() + apart)) {
                    if (!passed) break;
                    continue;
                }
                if (!safe(c, passed)) continue;
                kept.push_back(c);
                break;
            }
            before = fight;
        }
    }
    std::sort(kept.begin(), kept.end());
    for (float c : kept) layout->checkpointsAt.push_back(c / length);
}

std::vector<RouteProp> PropsAlongTheWay(const std::vector<std::array<float, 3>>& route, const std::vector<int>& models,
                                        float every, float across) {
    std::vector<RouteProp> art;
    float length = 0.0f;
    for (size_t k = 1; k < route.size(); ++k) length += std::hypot(route[k][0] - route[k - 1][0], route[k][1] - route[k - 1][1]);
    int k = 0;
    for (float along = every / 2.0f; along < length && !models.empty(); along += every, ++k) {
        float heading = 0.0f;
        const Point p = WayPoint(route, along, k % 2 == 0 ? across : -across, &heading);
        art.push_back({models[static_cast<size_t>(k) % models.size()], p[0], p[1], heading});
    }
    return art;
}

void SpaceFightsOutOfReach(ScriptWorldLayout* layout, float leg, float apart, bool alongY, float longest, float aside) {
    const ParsedScriptFile triggers = CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER);
    // Which slots are walked and which send out enemies: the builder's answer on a plain way.
    layout->slotsAlong.clear();
    const float x0 = alongY ? aside : 0.0f, y0 = alongY ? 0.0f : aside;
    layout->route = {{{x0, y0, 0}}, {{x0 + (alongY ? 0.0f : longest), y0 + (alongY ? longest : 0.0f), 0}}};
    const std::vector<Fight> groups = EnemyGroups(*layout, triggers);
    std::map<int, const ParsedScript*> bySlot;
    for (const ParsedScript& script : triggers.scripts) bySlot[script.slot] = &script;
    // Each group's enemies (a scene that kills some of them may be cut short before it does),
    // their waypoints with the farthest reach of those sent out there; a waypoint an earlier
    // group sent enemies out of stands with that one.
    std::vector<std::map<int, float>> standing(groups.size());
    std::set<int> placedBefore;
    for (size_t g = 0; g < groups.size(); ++g) {
        const ParsedScript& script = *bySlot.at(groups[g].slot);
        for (const ParsedCommand& c : script.commands) {
            if (c.id != SCRIPT_CMD_SpawnUnits && c.id != SCRIPT_CMD_SpawnUnitsRandomChild &&
                c.id != SCRIPT_CMD_SpawnUnitsOnWaypointPath)
                continue;
            const int w = c.args[2].i;
            if (c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f || Hidden(*layout, w)) continue;
            if (std::find(groups[g].waypoints.begin(), groups[g].waypoints.end(), w) == groups[g].waypoints.end()) continue;
            standing[g][w] = std::max(standing[g][w], EnemyReach(c.args[0].i));
        }
        for (auto w = standing[g].begin(); w != standing[g].end();)
            w = placedBefore.insert(w->first).second ? std::next(w) : standing[g].erase(w);
    }
    // How far past its trigger each waypoint stands: first as the layout's spacing puts the
    // script's records, then as a trial of the way shows (a script naming other records first
    // has its soldiers further on).
    std::map<int, float> past;
    for (size_t g = 0; g < groups.size(); ++g) {
        int k = 0;
        for (const auto& w : standing[g]) past[w.first] = layout->enemiesAhead + layout->enemiesApart * static_cast<float>(k++);
    }
    // Past a group's reach the next stands so far on (its checkpoint short of it out of reach),
    // at least kLeast past its last soldier.
    const float kMargin = 1000.0f, kLeast = 500.0f, kFirst = 600.0f, kTail = 2500.0f, kEarly = 1000.0f;
    std::vector<float> triggerAt(groups.size(), 0.0f);
    float length = 0.0f;
    auto space = [&]() {
        // The plain stretches (to the last soldier) are kept whole; the reach past him shrinks
        // when the way would grow too long.
        // A group with no soldiers of its own (its script sends more out of an earlier one's
        // places, or vehicles) takes a short stretch of the way, enough to stand apart.
        std::vector<float> nearPart(groups.size(), layout->enemiesAhead), reachPart(groups.size(), 0.0f);
        float plain = kFirst + kTail, reaches = 0.0f;
        for (size_t g = 0; g < groups.size(); ++g) {
            if (standing[g].empty()) nearPart[g] = kEarly - kLeast;
            for (const auto& w : standing[g]) {
                nearPart[g] = std::max(nearPart[g], past[w.first]);
                reachPart[g] = std::max(reachPart[g], past[w.first] + w.second);
            }
            reachPart[g] = standing[g].empty() ? 0.0f : std::max(0.0f, reachPart[g] - nearPart[g]) + (kMargin - kLeast);
            plain += nearPart[g] + kLeast;
            reaches += reachPart[g];
        }
        const float share = reaches > 0.0f ? std::max(0.0f, std::min(1.0f, (longest - plain) / reaches)) : 1.0f;
        layout->slotsAlong.clear();
        float along = 0.0f;
        for (size_t g = 0; g < groups.size(); ++g) {
            const bool start = g == 0 && !layout->firstSlots.empty() && groups[g].slot == layout->firstSlots.front();
            if (!start) {
                along += g == 0 ? kFirst : 0.0f;
                layout->slotsAlong[groups[g].slot] = along;
            }
            triggerAt[g] = along;
            along += nearPart[g] + kLeast + reachPart[g] * share;
        }
        length = along + kTail;
        // The way to and fro.
        std::vector<std::array<float, 3>> route = {{{x0, y0, 0}}};
        float x = x0, y = y0, left = length, dir = 1.0f;
        while (left > 0.0f) {
            const float run = std::min(leg, left);
            (alongY ? y : x) += dir * run;
            route.push_back({{x, y, 0}});
            left -= run;
            if (left <= 0.0f) break;
            const float step = std::min(apart, left);
            (alongY ? x : y) += step;
            route.push_back({{x, y, 0}});
            left -= step;
            dir = -dir;
        }
        layout->route = route;
    };
    space();
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(layout->level, *layout, &map);
    for (size_t g = 0; g < groups.size(); ++g) {
        for (const auto& w : standing[g]) {
            Point p{};
            float off = 0.0f;
            if (trial.PositionOf(w.first, &p)) past[w.first] = NearestAlong(layout->route, p[0], p[1], &off) - triggerAt[g];
        }
    }
    space();
}

}  // namespace sample
}  // namespace datakit
