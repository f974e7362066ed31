// Level 11, the river delta.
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

// How far across the way level 11's triggers and final checkpoint reach: its whole ground.
const float kAcrossTheGround = 2400.0f;
// Level 11: how far short of a fight's trigger its checkpoints stand (the soldiers of the fight
// before stand further back), and how far apart at least; how far ahead of its trigger each
// group stands, all of its riflemen side by side across the street: beyond their 2,300-unit
// reach of a player crossing it, within the 2,875 his rifle reaches in the aim view (one behind
// another, the street grew longer than the 255 patches a scene holds); and how far past a
// fight's trigger the next one's stands at most.
const float kShortOfTheFight = 300.0f;
const float kLevel11CheckpointsApart = 500.0f;
const float kLevel11FirstSeen = 2700.0f;
const float kLevel11RiflemenApart = 0.0f;
const float kLevel11NextFight = 2400.0f;
const int kLevel11SoldiersDrawn = 4000;
// Level 11: its fights come in runs of so many, the first of a run so far past the run before
// (kLevel11NextFight) that a checkpoint short of it stands beyond the reach of every group left
// standing, each further one only so far past the fight before it (1,000: one fight met before
// the next begins, as on every late level, and a little over).
const int kLevel11FightsInARun = 3;
const float kLevel11NextInTheRun = 1020.0f;
// The ambush's trigger (slot 6; slot 7, which sends the same five again, stands with it), the
// place of its that stands nearer, and how far past it (a rifleman's reach is 2,300).
const int kLevel11Ambush = 6;
const int kLevel11AmbushNear = 495;
const float kLevel11AmbushAhead = 2450.0f;
// How far a player walks along the street in a second (a little short of the soldier's run).
const float kLevel11Walk = 200.0f;
// How far apart the soldiers the opening's bombardment catches wait along the street.
const float kLevel11CaughtApart = 800.0f;
// How many more steps of the way a fight's trigger stands from the one before it than a quiet
// one: the fights spread along the way, one over before the next begins.
const float kFightSteps = 20.0f;
// Cover beside the way, every so far, so far to either side of its middle.
const float kCoverEvery = 1500.0f;
const float kCoverAcross = 190.0f;
// The way runs straight on (its ground, a strip two patches wide, within the 255 patches a
// scene holds), at most about seven minutes' walk where the fights leave room.
const float kLeg = 200000.0f;
const float kLegsApart = 6000.0f;
const float kLongest = 90000.0f;

// The scripts that send soldiers only to spots an earlier one filled (a second way into the
// same fight: level 11's slot 7 sends slot 6's five riflemen out again) run a few steps past the
// trigger of the one that first filled them, so that those they send stand before the player
// as the first ones did, not on ground he has left behind him (spawned there, five at once shot
// him from behind where he came back to the checkpoint past them, again and again).
void ResendersBesideTheirGroup(ScriptWorldLayout* layout) {
    const float kStep = 100.0f;
    std::map<int, int> firstSentBy;  // waypoint -> the slot that first sent enemies there
    std::vector<std::pair<float, int>> order = SlotsInOrderAlong(*layout);
    const ParsedScriptFile triggers = CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER);
    std::map<int, const ParsedScript*> bySlot = ScriptsBySlot(triggers);
    std::map<int, int> resentAfter;  // first sender -> how many re-senders stand past it
    // (The opening's soldiers stand where the layout placed them: the opening sends them first.)
    for (int slot : layout->firstSlots)
        if (bySlot.count(slot) != 0)
            for (const ParsedCommand& c : bySlot[slot]->commands)
                if (c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self) firstSentBy.emplace(c.args[2].i, slot);
    for (const auto& o : order) {
        if (bySlot.count(o.second) == 0) continue;
        int first = -1;
        bool own = false;
        for (const ParsedCommand& c : bySlot[o.second]->commands) {
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f) continue;
            const auto earlier = firstSentBy.find(c.args[2].i);
            if (earlier == firstSentBy.end()) {
                own = true;
                firstSentBy[c.args[2].i] = o.second;
            } else if (first < 0) {
                first = earlier->second;
            }
        }
        if (own || first < 0 || layout->slotsAlong.count(first) == 0) continue;
        layout->slotsAlong[o.second] = layout->slotsAlong[first] + kStep * static_cast<float>(++resentAfter[first]);
    }
}



// How long the scripts on the way (not the opening) wait before they send riflemen out on the
// street to each place the layout leaves the builder to set: the longest wait of the rows that
// send them there, in ms (Delay rows before them).
std::map<int, float> WaitsBeforeSending(const ScriptWorldLayout& layout) {
    const std::set<int> opening(layout.firstSlots.begin(), layout.firstSlots.end());
    std::map<int, float> waits;
    for (const ParsedScript& script : CompiledScriptFile(layout.level, SCRIPT_TABLE_TRIGGER).scripts) {
        if (opening.count(script.slot) != 0) continue;
        int ms = 0;
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_Delay && !c.args.empty()) ms += std::max(0, c.args[0].i);
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f) continue;
            const int w = c.args[2].i;
            const auto reach = layout.gunsReachOf.find(w);
            if (layout.places.count(w) != 0 || (reach != layout.gunsReachOf.end() && reach->second <= 0.0f)) continue;
            const auto was = waits.find(w);
            waits[w] = was == waits.end() ? static_cast<float>(ms) : std::max(was->second, static_cast<float>(ms));
        }
    }
    return waits;
}

// Level 11's fights in runs of `run`: the first fight of each run stands as far past the run before
// as `gap` (CloseUpTheFights's), so that a checkpoint short of it, past the last group of that run,
// is beyond the reach of every group he left standing; each further fight of the run only `near`
// past the one before, where he has shot the group before from beyond its reach and walked on (a
// fall there brings him back to the checkpoint short of the run, the group he fell to out of reach
// of it). One fight is a trigger with the scripts a few steps past it that send riflemen to the
// same fight again (ResendersBesideTheirGroup's); `fought` are the slots that send riflemen out on
// the street, `walledOff` those that send soldiers on foot only into the yards beside it: those
// stand `near` past the fight before too (one met before the next begins), but make no fight of
// a run. The others keep their places between the fights about them, and the way's end comes
// nearer by what the runs cut.
void FightsInRuns(ScriptWorldLayout* layout, const std::set<int>& fought, const std::set<int>& walledOff, int run, float gap,
                  float near, float ahead, float walk, int ambush) {
    const float kSameFight = 500.0f, kQuietApart = 45.0f, kOnTheWay = 300.0f, kSame = 1.0f, kShortOfTheAmbush = 700.0f;
    std::vector<std::pair<float, int>> order = SlotsInOrderAlong(*layout);
    // Each fight's first entry and its last (the scripts that send to it again stand past it).
    std::vector<size_t> first, last;
    for (size_t k = 0; k < order.size(); ++k) {
        if (fought.count(order[k].second) == 0 && walledOff.count(order[k].second) == 0) continue;
        if (!last.empty() && order[k].first - order[last.back()].first < kSameFight) {
            last.back() = k;
            continue;
        }
        first.push_back(k);
        last.push_back(k);
    }
    if (first.empty()) return;
    // Where the other triggers on the way stand: the triggers between two fights keep room
    // enough to be crossed one by one (squeezed seven units apart, the twenty-one between slots
    // 99 and 121 overlapped, one of the objective's steps never ran, and the arrow held him there
    // to the end of the run).
    std::vector<float> walked;
    {
        ScriptWorldMap map;
        const LevelBuilder trial = BuildRouteWorld(layout->level, *layout, &map);
        for (const auto& t : map.triggerOfSlot) {
            std::array<float, 3> p{};
            float off = 0.0f;
            if (!trial.PositionOf(t.second, &p)) continue;
            const float along = NearestAlong(layout->route, p[0], p[1], &off);
            if (off <= kOnTheWay) walked.push_back(along);
        }
        std::sort(walked.begin(), walked.end());
    }
    // How much further on than `ahead` past its trigger the farthest of each slot's riflemen
    // stands (LaterOnesFurtherOn's, where the script waits before sending them).
    std::map<int, float> further;
    {
        const std::map<int, float> waits = WaitsBeforeSending(*layout);
        for (const ParsedScript& script : CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER).scripts)
            for (const ParsedCommand& c : script.commands) {
                const auto w = c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self ? waits.find(c.args[2].i) : waits.end();
                if (w != waits.end()) further[script.slot] = std::max(further[script.slot], walk * w->second / 1000.0f);
            }
    }
    std::vector<float> moved(order.size(), 0.0f);
    for (size_t k = 0; k < order.size(); ++k) moved[k] = order[k].first;
    float farthest = 0.0f;  // where the farthest rifleman sent out so far stands
    int inTheRun = 1;         // the fights of the run so far
    for (size_t f = 1; f < first.size(); ++f) {
        for (size_t k = first[f - 1]; k <= last[f - 1]; ++k)
            if (fought.count(order[k].second) != 0)
                farthest = std::max(farthest, moved[k] + ahead + (further.count(order[k].second) ? further[order[k].second] : 0.0f));
        const float end = order[last[f - 1]].first, endMoved = moved[last[f - 1]];
        const float was = order[first[f]].first - end;
        const auto from = std::upper_bound(walked.begin(), walked.end(), end + kSame);
        const auto to = std::lower_bound(walked.begin(), walked.end(), order[first[f]].first - kSame);
        const size_t between = to > from ? static_cast<size_t>(to - from) : 0;
        // (A run's first fight as far past the farthest rifleman before it as past a group
        // `ahead` past the trigger before.)
        bool streetFight = false, ambushed = false;
        for (size_t k = first[f]; k <= last[f]; ++k) {
            streetFight = streetFight || fought.count(order[k].second) != 0;
            ambushed = ambushed || order[k].second == ambush;
        }
        const bool runStarts = streetFight && (inTheRun >= run || ambushed);
        if (streetFight) inTheRun = runStarts ? 1 : inTheRun + 1;
        // (The ambush, which springs within reach of its trigger, with a checkpoint short of it
        // past every group before it.)
        const float now = std::max({runStarts ? std::max(std::min(was, gap), farthest - ahead + gap - endMoved) : std::min(was, near),
                                    ambushed ? farthest + kShortOfTheAmbush - endMoved : 0.0f,
                                    kQuietApart * static_cast<float>(between + 1)});
        const float shift = endMoved + now - order[first[f]].first;
        for (size_t k = first[f]; k <= last[f]; ++k) moved[k] = order[k].first + shift;
        // (Those between the two fights evenly among the triggers there, as the builder spreads
        // the others.)
        for (size_t k = last[f - 1] + 1; k < first[f]; ++k) {
            const size_t before = static_cast<size_t>(std::lower_bound(from, to, order[k].first - kSame) - from);
            moved[k] = endMoved + now * static_cast<float>(before + 1) / static_cast<float>(between + 1);
        }
    }
    // Past the last fight: as before, on from it.
    const float tailShift = moved[last.back()] - order[last.back()].first;
    for (size_t k = last.back() + 1; k < order.size(); ++k) moved[k] = order[k].first + tailShift;
    for (size_t k = 0; k < order.size(); ++k) layout->slotsAlong[order[k].second] = moved[k];
    if (layout->route.size() != 2) throw std::runtime_error("FightsInRuns: a straight way of two points");
    std::array<float, 3>& end = layout->route.back();
    const float length = std::hypot(end[0] - layout->route[0][0], end[1] - layout->route[0][1]);
    const float keep = (length + tailShift) / length;
    for (int i = 0; i < 2; ++i) end[i] = layout->route[0][i] + (end[i] - layout->route[0][i]) * keep;
}

// The slots that send soldiers on foot (riflemen, launcher men) out on the street, to a place
// not walled off in a yard (`walledOff` false), or only into the yards beside it (true).
std::set<int> SoldiersOnFootSentBy(const ScriptWorldLayout& layout, bool walledOff) {
    std::set<int> street, yards;
    for (const ParsedScript& script : CompiledScriptFile(layout.level, SCRIPT_TABLE_TRIGGER).scripts) {
        for (const ParsedCommand& c : script.commands) {
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f || c.args[0].i > 3) continue;
            const auto reach = layout.gunsReachOf.find(c.args[2].i);
            (reach == layout.gunsReachOf.end() || reach->second > 0.0f ? street : yards).insert(script.slot);
        }
    }
    if (!walledOff) return street;
    for (int slot : street) yards.erase(slot);
    return yards;
}

// A script that sends riflemen to places of its own and again to places a fight before it filled
// (level 11's slot 36: to 518 and 1264, slots 33's and 34's) has those places stand with its own
// group, past its trigger: left where the fights before it put them, those it sends stood behind
// him as he crossed it, one of them within reach of his back. The fight before meets its rifleman
// there further on, from beyond his reach as the street brings him near.
std::set<int> ResentWithTheirNewGroup(ScriptWorldLayout* layout) {
    std::set<int> placed;
    std::vector<std::pair<float, int>> order = SlotsInOrderAlong(*layout);
    const ParsedScriptFile triggers = CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER);
    std::map<int, const ParsedScript*> bySlot = ScriptsBySlot(triggers);
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(layout->level, *layout, &map);
    const std::array<float, 3> from = layout->route.front(), to = layout->route.back();
    std::set<int> sent;  // waypoints riflemen were sent to before (the opening's first)
    for (int slot : layout->firstSlots)
        if (bySlot.count(slot) != 0)
            for (const ParsedCommand& c : bySlot[slot]->commands)
                if (c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self) sent.insert(c.args[2].i);
    for (const auto& o : order) {
        if (bySlot.count(o.second) == 0) continue;
        std::vector<int> own, again;
        for (const ParsedCommand& c : bySlot[o.second]->commands) {
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f) continue;
            const int w = c.args[2].i;
            const auto reach = layout->gunsReachOf.find(w);
            if (reach != layout->gunsReachOf.end() && reach->second <= 0.0f) continue;
            (sent.count(w) != 0 ? again : own).push_back(w);
        }
        for (int w : own) sent.insert(w);
        std::array<float, 3> group{};
        if (own.empty() || again.empty() || !trial.PositionOf(own.front(), &group)) continue;
        const float along = NearestAlong(layout->route, group[0], group[1]);
        for (int w : again) {
            std::array<float, 3> at{};
            float off = 0.0f;
            if (!trial.PositionOf(w, &at)) continue;
            NearestAlong(layout->route, at[0], at[1], &off);
            // (Left of the way positive, as the builder lays soldiers beside it.)
            const float left = (to[0] - from[0]) * (at[1] - from[1]) - (to[1] - from[1]) * (at[0] - from[0]);
            layout->places[w] = WayPoint(layout->route, along, left < 0.0f ? -off : off);
            placed.insert(w);
        }
    }
    return placed;
}

// A script that waits before it sends riflemen out (level 11's slot 14: 5,000 ms, slot 48: 3,000,
// slot 127: 6,000, slot 36: 14,000) has them stand as much further on as a player walks meanwhile
// (`walk` units a second): he walks on from its trigger while it waits, and at its group's place
// past the trigger he came on them within their reach (at slot 14, 1,700 short of them, where he
// fell again and again; at slot 36 the two it sends after the rest came out 1,300 before him as he
// walked on past the group he had shot). Where another row sends riflemen there at once, those
// stand as far on too, and he meets them further on; not a place the layout sets itself.
std::set<int> LaterOnesFurtherOn(ScriptWorldLayout* layout, float walk) {
    std::set<int> placed;
    const std::map<int, float> waited = WaitsBeforeSending(*layout);
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(layout->level, *layout, &map);
    const std::array<float, 3> from = layout->route.front(), to = layout->route.back();
    for (const auto& w : waited) {
        std::array<float, 3> at{};
        if (w.second <= 0.0f || !trial.PositionOf(w.first, &at)) continue;
        float off = 0.0f;
        const float along = NearestAlong(layout->route, at[0], at[1], &off);
        const float left = (to[0] - from[0]) * (at[1] - from[1]) - (to[1] - from[1]) * (at[0] - from[0]);
        layout->places[w.first] = WayPoint(layout->route, along + walk * w.second / 1000.0f, left < 0.0f ? -off : off);
        placed.insert(w.first);
    }
    return placed;
}


}  // namespace

ScriptWorldLayout SampleLevel11Layout() {
    ScriptWorldLayout layout;
    layout.level = 11;
    layout.firstSlots = {0};      // the bombardment that opens the level
    layout.lastSlots = {124};     // the closing cut-scene, which wins it
    // Where the opening leaves the player (looking up the high street); where slot 123 moves
    // him the builder puts him on the way, at that script's trigger.
    layout.places = {{329, {{-250, 0, 0}}}, {330, {{400, 0, 0}}}};
    // The soldiers the bombardment catches hold the high street beyond the reach of any gun of
    // theirs (a launcher's 4,000 units) of where it holds him, one every 800 units (at 1,300 the street
    // ran 3,500 further), back from it on either side by turns: the one it spares, and all of them when he cuts the scene
    // short, meet him one at a time as he comes up the street.
    const int caught[] = {1354, 1353, 1352, 1351, 1350, 1342, 1347};
    for (int k = 0; k < 7; ++k)
        layout.places[caught[k]] = {{4700.0f + kLevel11CaughtApart * static_cast<float>(k), k % 2 ? 480.0f : -480.0f, 0.0f}};
    layout.startYaw = 90.0f;        // up the high street
    // The failures and deadly blows off the way; each later group first seen at the edge of its
    // riflemen's reach.
    FightAlongTheWay(&layout, kLevel11FirstSeen, kLevel11RiflemenApart, 0.0f);
    layout.fightSteps = kFightSteps;
    layout.routeTriggerWidth = kAcrossTheGround;
    layout.endAsWideAsTheWay = true;
    UseCampaignPools(&layout, 6, CompiledScriptFile(11, SCRIPT_TABLE_TRIGGER));
    // The enemies a player on foot has no way to fight (the half-tracks and the jeep, which no
    // round of his hurts, and the launcher men, whose one round kills him from beyond his
    // rifle's reach) stand beside the street in closed yards that hide it from their guns.
    const std::set<int> unfought = UnfoughtOnFoot(11, {1, 4, 7}, false);
    for (int u : unfought) layout.gunsReachOf[u] = 0.0f;
    // A market town taken on foot along its long high street east, its fights close one after
    // another.
    SpaceFightsOutOfReach(&layout, kLeg, kLegsApart, false, kLongest);
    ResendersBesideTheirGroup(&layout);
    CloseUpTheFights(&layout, kLevel11NextFight);
    FightsInRuns(&layout, SoldiersOnFootSentBy(layout, false), SoldiersOnFootSentBy(layout, true), kLevel11FightsInARun,
                 kLevel11NextFight, kLevel11NextInTheRun, kLevel11FirstSeen, kLevel11Walk, kLevel11Ambush);
    std::set<int> moved = ResentWithTheirNewGroup(&layout);
    const std::set<int> later = LaterOnesFurtherOn(&layout, kLevel11Walk);
    moved.insert(later.begin(), later.end());
    // The ambush springs a step beyond reach: slots 6 and 7 send five riflemen each out that he
    // cannot take aim at for 4,000 ms, and the two of one of their places (riflemen, whose rounds
    // strike least) stand a step beyond their reach of the trigger, the others as every group.
    // Closing in on those he cannot take aim at, he is shot at. (Every group met beyond its reach,
    // no enemy round hit him on some runs through the street; 1,900 and 2,250 past the trigger,
    // the two killed him within a second, again and again.)
    {
        ScriptWorldMap map;
        const LevelBuilder trial = BuildRouteWorld(11, layout, &map);
        std::array<float, 3> trigger{}, at{};
        if (map.triggerOfSlot.count(kLevel11Ambush) != 0 && trial.PositionOf(map.triggerOfSlot.at(kLevel11Ambush), &trigger) &&
            trial.PositionOf(kLevel11AmbushNear, &at)) {
            float off = 0.0f;
            NearestAlong(layout.route, at[0], at[1], &off);
            const std::array<float, 3> from = layout.route.front(), to = layout.route.back();
            const float left = (to[0] - from[0]) * (at[1] - from[1]) - (to[1] - from[1]) * (at[0] - from[0]);
            const float along = NearestAlong(layout.route, trigger[0], trigger[1]) + kLevel11AmbushAhead;
            layout.places[kLevel11AmbushNear] = WayPoint(layout.route, along, left < 0.0f ? -off : off);
            moved.insert(kLevel11AmbushNear);
        }
    }
    const std::vector<YardWall> yards = YardsBesideTheWay(&layout, unfought);
    RiflemenBeforeTheYards(&layout, unfought, moved);
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kGrassTexture, kL2StoneTexture, route, 260.0f); };
    layout.settings = RouteSky(0xA8A49A, 1300, 3900, 0.8f);  // smoke and dust over the roofs
    // Soldiers drawn out to where the aim view's rifle reaches one standing beside the street
    // (the distance is counted across and along: at 3,000, a group 2,600 up the street and 440
    // off its middle was drawn only once he had walked on into its reach).
    layout.settings.viewDistance[2] = kLevel11SoldiersDrawn;
    // Of the cover along the street only the sandbags: a concrete barrier, as high as a man, stood
    // on the line from the street to riflemen 200 off its middle, and a player coming up that line
    // behind it saw none of them until their rounds reached him (he fell there four times running).
    const size_t coverFrom = layout.solids.size();
    std::vector<RouteProp> art = CoverAlongRoute(&layout, kCoverEvery, kCoverAcross);
    layout.solids.erase(std::remove_if(layout.solids.begin() + static_cast<std::ptrdiff_t>(coverFrom), layout.solids.end(),
                                       [](const CollisionSpec& c) { return c.kind == kKindHighCover; }),
                        layout.solids.end());
    art.erase(std::remove_if(art.begin(), art.end(), [](const RouteProp& p) { return p.model == kObjBarrier; }), art.end());
    // Houses on both sides of every street, stone ones in the old quarter.
    const std::vector<RouteProp> houses =
        PropsAlongTheWay(route, {kObjHouse, kObjStoneHouse, kObjStoneHouse, kObjHouse, kObjWall}, 950.0f, 470.0f);
    art.insert(art.end(), houses.begin(), houses.end());
    layout.dress = [art, yards](LevelBuilder* level) {
        DressRoute(level, 60.0f, {{8000, -2600, 0}}, art);
        DressYards(level, yards);
    };
    // A fall brings him back a few steps short of the fight he fell in, past the ones before
    // it and out of reach of those still ahead: the street's fights come close one after
    // another, and a checkpoint out of reach of every one sent out before stood only at its
    // start and half way along (each fall there sent him back through the opening's riflemen).
    CheckpointsOutOfReach(&layout, kLevel11CheckpointsApart, true, kShortOfTheFight);
    return layout;
}

LevelBuilder SampleLevel11(ScriptWorldMap* map) { return BuildRouteWorld(11, SampleLevel11Layout(), map); }

}  // namespace sample
}  // namespace datakit
