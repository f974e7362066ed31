// Level 13, the last stand.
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

// How far short of a fight's trigger its checkpoints stand.
const float kShortOfTheFight = 300.0f;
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
// Level 13: a group's first soldier stands just past his gun's reach (2,300) of his trigger,
// its soldiers this far apart along the way; its triggers reach across its whole ground.
const float kLevel13GunsReach = 2300.0f;
const float kLevel13FirstSeen = 2400.0f;
const float kLevel13Aside = 512.0f;
const float kLevel13Apart = 100.0f;
const float kLevel13TriggerWidth = 2400.0f;
// How far past the trigger of the script that first sent soldiers to a place one that sends more
// there, and to a place of its own, stands: a fight of its own, met on its own (a little over
// 1,000, which the sums along the way round to a hair short of it).
const float kLevel13ResentPast = 1010.0f;
// One that sends soldiers only to places earlier ones filled is that fight again, a wave of it: the
// waves stand so far apart past the first one's trigger, and their place as much further on, so
// that the soldiers of all of them come while he stands beyond their reach (1,000 past the one
// before, the waves of one place came 1,400 from him, then 400; 100 past, with the place where it
// was, all fifteen of one came as he walked within their reach, and he fell to them at every try).
const float kLevel13WaveApart = 100.0f;
// How far off the track's middle a waypoint's slots may stand (its ground reaches 512).
const float kLevel13RowsWithin = 480.0f;
// How far past a fight's trigger the next one's stands at most, and how far apart at least its
// checkpoints stand.
const float kLevel13NextFight = 1010.0f;
const float kLevel13CheckpointsApart = 500.0f;
// How far beyond the reach of the soldiers still before him a checkpoint stands: one just out of
// a place's reach, measured from its middle, stood within the reach of those at its sides and of
// him standing anywhere across the ground, and he fell there at every return, a hundred times.
const float kLevel13CheckpointBeyondReach = 600.0f;
// Every so far along the bank a fight's trigger stands further past the one before, past the
// group that one sent out and out of reach of its own: room for a checkpoint between them.
const float kLevel13Rest = 3600.0f;
const float kLevel13RestsApart = 9000.0f;
// How far out soldiers are drawn.
const int kLevel13SoldiersDrawn = 4000;
// How wide a gap the sandbags across the track leave to the cover beside it.
const float kLevel13GapBesideTheSandbags = 300.0f;



// The fights one close after another, as CloseUpTheFights, but every `restsApart` units along
// the way (where the layout left that much) the next trigger stands up to `rest` past the one
// before: far enough past the group that one sent out that a checkpoint fits between the two
// fights, out of reach of both.
void CloseUpTheFightsWithRests(ScriptWorldLayout* layout, float gap, float rest, float restsApart) {
    std::vector<std::pair<float, int>> order = SlotsInOrderAlong(*layout);
    float cut = 0.0f, sinceRest = 0.0f;
    for (size_t k = 1; k < order.size(); ++k) {
        const float was = order[k].first - order[k - 1].first;
        float kept = std::min(was, gap);
        if (sinceRest >= restsApart && was > gap) {
            kept = std::min(was, rest);
            sinceRest = 0.0f;
        }
        sinceRest += kept;
        cut += was - kept;
        layout->slotsAlong[order[k].second] = order[k].first - cut;
    }
    if (layout->route.size() != 2) throw std::runtime_error("CloseUpTheFightsWithRests: a straight way of two points");
    std::array<float, 3>& end = layout->route.back();
    const float length = std::hypot(end[0] - layout->route[0][0], end[1] - layout->route[0][1]);
    const float keep = (length - cut) / length;
    for (int i = 0; i < 2; ++i) end[i] = layout->route[0][i] + (end[i] - layout->route[0][i]) * keep;
}
}  // namespace

ScriptWorldLayout SampleLevel13Layout() {
    ScriptWorldLayout layout;
    layout.level = 13;
    layout.firstSlots = {0};         // the briefing cut-scene
    layout.lastSlots = {204, 205};   // both endings
    // The briefing ends by switching on entity 26, and the level starts: the music, the task
    // line, the first soldiers (slot 1). It waits, switched off, where the briefing leaves the
    // player, so the level starts as the briefing ends. Where the later scripts set him down
    // (TeleportMC) the builder puts him on the way, at those scripts' triggers.
    layout.triggerSlots = {{26, 1}};
    layout.waitingTriggers = {26};
    layout.places = {{26, {{kLevel13Aside, 0, 0}}}};
    // The four soldiers the briefing's last shot shows wait up the bank beyond the reach of any
    // gun of theirs (a launcher's 4,000 units) of the start, 1,300 apart and back from it on
    // either side by turns: met one at a time.
    const int waiting[] = {873, 871, 872, 1256};
    for (int k = 0; k < 4; ++k)
        layout.places[waiting[k]] = {{kLevel13Aside + (k % 2 ? 480.0f : -480.0f), 4200.0f + 1300.0f * static_cast<float>(k), 0.0f}};
    layout.startYaw = 180.0f;        // along the bank
    // The boundary failures and deadly blows off the way; each later group's first soldier
    // first seen just past his gun's reach, its soldiers apart along the way.
    FightAlongTheWay(&layout, kLevel13FirstSeen, kLevel13Apart, 0.0f);
    layout.fightSteps = kFightSteps;
    // Triggers and checkpoints reach across the whole of the bank's ground: a player beside the
    // track still crosses each.
    layout.routeTriggerWidth = kLevel13TriggerWidth;
    layout.endAsWideAsTheWay = true;
    UseCampaignPools(&layout, 6, CompiledScriptFile(13, SCRIPT_TABLE_TRIGGER));
    // The river valley at first light, up the bank through the orchards: each group past the
    // one before out of reach of those he left standing, and low sandbags across the track where
    // each one's gun first reaches it, a few steps past his trigger (met within their reach as
    // they came, two machine-pistol men side by side killed him from 1,700 in about a second, at
    // every try; barriers there hid them until he walked round one into their fire).
    SpaceFightsOutOfReach(&layout, kLeg, kLegsApart, true, kLongest, kLevel13Aside);
    layout.coverWhereGunsReach = kLevel13GunsReach;
    layout.coverWhereGunsReachLow = true;
    // Each leaves room to walk round its ends past the cover beside the track (a step short of
    // a barrier's end it left a gap too narrow to pass, and a player going back along the track
    // was held in the corner to the end of the run; 160 off one, he was held there 75 s).
    layout.coverGapToSolids = kLevel13GapBesideTheSandbags;
    // A script that sends more soldiers to a place an earlier one filled runs soon past that one's
    // trigger, short of the place (sooner when it has no place of its own): spaced as a fight of
    // its own, past it, it spawned a machine-pistol man 600 behind the player, who fell to his
    // first burst in the back.
    std::map<int, float> wavesOf;  // a script first sending soldiers to a place -> how far on its last wave stands
    std::map<int, int> firstSentBy;  // waypoint -> the route slot that first sends soldiers there
    {
        std::vector<std::pair<float, int>> order = SlotsInOrderAlong(layout);
        const ParsedScriptFile triggers = CompiledScriptFile(13, SCRIPT_TABLE_TRIGGER);
        std::map<int, const ParsedScript*> bySlot = ScriptsBySlot(triggers);
        float before = 0.0f;
        for (const auto& o : order) {
            const ParsedScript& script = *bySlot.at(o.second);
            float at = o.first;
            int earlier = -1;
            bool own = false;  // it also sends soldiers to a place of its own: a fight of its own
            for (const ParsedCommand& c : script.commands) {
                if ((c.id != SCRIPT_CMD_SpawnUnits && c.id != SCRIPT_CMD_SpawnUnitsRandomChild) || c.args[2].self ||
                    EnemyReach(c.args[0].i) <= 0.0f)
                    continue;
                const auto first = firstSentBy.find(c.args[2].i);
                if (first == firstSentBy.end()) {
                    firstSentBy[c.args[2].i] = o.second;
                    own = true;
                } else if (first->second != o.second && earlier < 0) {
                    earlier = first->second;
                }
            }
            // (Waves to one place come one after another a few steps past the script that first
            // sends soldiers there; the place stands further on by as much as the last, below.)
            if (earlier >= 0) {
                at = std::min(at, std::max(before, layout.slotsAlong.at(earlier)) + (own ? kLevel13ResentPast : kLevel13WaveApart));
                wavesOf[earlier] = std::max(wavesOf[earlier], at - layout.slotsAlong.at(earlier));
            }
            layout.slotsAlong[o.second] = at;
            before = at;
        }
    }
    // The fights one close after another: each trigger at most so far past the one before, a
    // few steps short of the group that one sent out (spaced only out of reach of each other, the
    // bank ran 138,900 units, more than a quarter hour's walk before a shot was fired).
    CloseUpTheFightsWithRests(&layout, kLevel13NextFight, kLevel13Rest, kLevel13RestsApart);
    // A waypoint of many slots stands near enough the track that its row of them (70 apart
    // across it) keeps on the bank's ground: the outermost of four, 440 off, stood off it.
    {
        ScriptWorldMap trialMap;
        const LevelBuilder trial = BuildRouteWorld(13, layout, &trialMap);
        for (const auto& w : trialMap.waypointSlots) {
            std::array<float, 3> at{};
            if (!trial.PositionOf(w.first, &at)) continue;
            const float off = at[0] - kLevel13Aside, half = 35.0f * static_cast<float>(w.second - 1);
            if (std::fabs(off) + half > kLevel13RowsWithin)
                layout.places[w.first] = {{kLevel13Aside + std::copysign(kLevel13RowsWithin - half, off), at[1], at[2]}};
        }
    }
    // A place that later scripts send more soldiers to stands as much further on as the last of
    // them stands past the first, so that none of them sends soldiers out within their reach of
    // him (a place filled again 1,500 and then 500 past the trigger of the second and third: the
    // soldiers of the third came 500 from him, and he fell to them at every try).
    {
        ScriptWorldMap trialMap;
        const LevelBuilder trial = BuildRouteWorld(13, layout, &trialMap);
        for (const auto& w : firstSentBy) {
            const auto waves = wavesOf.find(w.second);
            std::array<float, 3> at{};
            if (waves == wavesOf.end() || !trial.PositionOf(w.first, &at)) continue;
            layout.places[w.first] = {{at[0], at[1] + waves->second, at[2]}};
        }
    }
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kL2ScrubTexture, kDirtTexture, route, 240.0f); };
    layout.settings = RouteSky(0x7C8E94, 1100, 3400, 0.8f);  // river mist
    // Soldiers drawn out to where the aim view's rifle reaches one standing beside the track (the
    // distance counts across and along: at 3,000 a group 2,600 up the bank and 280 off its middle
    // was drawn only once he had walked on into its reach, and he fell there again and again).
    layout.settings.viewDistance[2] = kLevel13SoldiersDrawn;
    std::vector<RouteProp> art = CoverAlongRoute(&layout, kCoverEvery, kCoverAcross);
    // Bushes along the bank, mills, bunkers and sandbags.
    const std::vector<RouteProp> bank =
        PropsAlongTheWay(route, {kObjBush, kObjBush, kObjStoneHouse, kObjBush, kObjBunker, kObjBush, kObjTower}, 780.0f, 470.0f);
    art.insert(art.end(), bank.begin(), bank.end());
    layout.dress = [art](LevelBuilder* level) { DressRoute(level, 20.0f, {{-2600, 9000, 0}}, art); };
    // A fall brings him back a few steps short of the fight he fell in, past the ones before it
    // and out of reach of those still ahead (out of reach of every one sent out before, with the
    // fights close together, they stood 27,000 to 53,000 apart, and each fall cost him minutes).
    CheckpointsOutOfReach(&layout, kLevel13CheckpointsApart, true, kShortOfTheFight, kLevel13CheckpointBeyondReach);
    return layout;
}

LevelBuilder SampleLevel13(ScriptWorldMap* map) { return BuildRouteWorld(13, SampleLevel13Layout(), map); }

}  // namespace sample
}  // namespace datakit
