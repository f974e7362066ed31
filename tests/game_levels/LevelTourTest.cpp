// The level tour (tests/support/LevelTour.h): each level's row is in TourLevelNN.cpp.
#include "tests/support/LevelTour.h"

#include <cstdlib>
#include <stdexcept>

#include "game/entities/CheckPoint.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/entities/TargetableObject.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/ParticleSystem.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"
#include "platform/Clock.h"
#include "platform/GameState.h"

using namespace datakit::sample;

namespace {

const int kFrameMs = 100;
const int kMaxFrames = 3000;  // five minutes of play: longer than any script's timeline
const int kNoEndPasses = 10;

std::string MissText() {
    const ScriptMissRecord& miss = FirstScriptMiss();
    return miss.message + " (line " + std::to_string(miss.line) + ")";
}

}  // namespace

void PrintTo(const LevelTourRow& row, std::ostream* os) { *os << "level " << row.level; }

std::string LevelTourName(const ::testing::TestParamInfo<LevelTourRow>& info) {
    return "Level" + std::to_string(info.param.level);
}

void LevelTour::SetUp() {
    MainTest::SetUp();
    const char* all = std::getenv("CORVANE_FULL_TOUR");
    full = all != nullptr && all[0] != '\0' && all[0] != '0';
    const LevelTourRow& row = GetParam();
    ParticleSystem::AllocArray();  // as the boot does
    // The row's world is the one loaded: in place of the sample set's level of its id, or
    // beside them (a map's world of the tests' own).
    const LevelBuilder world = row.world(&map);
    LoadSampleLevel(true, true, row.level, &world);
    if (HasFatalFailure()) return;
    game->m_cinematicMgr = new CinematicMgr();  // the boot's; the game object deletes it
    game->m_cinematicMgr->m_game = game;
    ASSERT_GE(game->m_entityTableSize, map.recordCount);
    ASSERT_NE(nullptr, game->m_player);
    game->m_state = GS_LEVEL_READY;
    game->m_stateStep = Main::STEP_UPDATE;
    game->UpdateSkipLoading(true);  // as the loading page's tap does: into play, the start snapshot taken
    ASSERT_EQ(GS_PLAY, game->m_state);
    Frame();
    SkipOpening();
}

void LevelTour::TearDown() {
    Trigger::InitLevelScripts(0);
    Waypoint::InitLevelScripts(0);
    SampleLevelFrame::TearDown();
}

void LevelTour::Frame() {
    // The player stands at the start while every script runs: the soldiers the scripts send
    // along the way reach him there, and their fire is no script's ending. The level's own
    // soldier, whom the tour starts invulnerable, stays so (the game clears the flag when he
    // steps off a vehicle's gun); a soldier a script hands control to is hurt as the scripts
    // hurt him, and whoever is in control is topped up every frame, so that only a blow that
    // kills at once ends the mission. A blow the size of the soldier's whole life lands through
    // his invulnerability (a shot from behind counts twice): he is kept one point short of full
    // so no ordinary hit is a killing blow.
    for (Actor* p : {static_cast<Actor*>(game->m_player), static_cast<Actor*>(game->m_mc)}) {
        if (p == nullptr || p->m_life <= 0) continue;
        if (p->m_levelIndex == map.playerStart) p->m_invulnerable = true;
        if (p->m_life > 1) p->m_life = p->GetMaxLife() - 1;
    }
    Clock::Advance(kFrameMs);
    game->run();
}

// A level whose start trigger plays an opening cut-scene (level 3's convoy): the player skips
// it, as the campaign's player does, and the start script plays on to its end (the rows after
// the cut-scene's stop keep their times), so the scripts toured next start on a quiet level.
void LevelTour::SkipOpening() {
    const Trigger* start = map.startTrigger >= 0 ? dynamic_cast<Trigger*>(game->m_entities[map.startTrigger]) : nullptr;
    for (int k = 0; k < 600; ++k) {
        if (game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running) game->UpdateSkipCinematic();
        Frame();
        const bool startRunning = start != nullptr && start->m_fired && start->m_enabled;
        if (k >= 10 && (game->m_cinematicMgr == nullptr || !game->m_cinematicMgr->m_running) && !startRunning) break;
    }
}

std::vector<int> LevelTour::Toured(int count, int sample, const std::set<int>& always) const {
    std::vector<int> slots;
    for (int slot = 0; slot < count; ++slot) {
        const bool picked = full || sample >= count || (sample > 0 && (slot * sample) / count != ((slot + 1) * sample) / count);
        if (picked || always.count(slot) != 0) slots.push_back(slot);
    }
    return slots;
}

bool LevelTour::MissionEnded() const {
    return game->m_missionCompleted || game->m_state == GS_PLAYER_DEAD || game->m_nextState == GS_PLAYER_DEAD ||
           game->m_state == GS_LEVEL_WON || (game->m_player != nullptr && game->m_player->m_life <= 0);
}

void LevelTour::Restart() {
    if (game->m_cinematicMgr != nullptr) game->m_cinematicMgr->Reset();
    game->m_missionCompleted = false;
    game->m_timeScale = 1.0f;
    game->RestartLevel();
    game->m_state = game->m_nextState = GS_PLAY;
    game->m_stateStep = Main::STEP_UPDATE;
    ASSERT_NE(nullptr, game->m_player);
    game->m_player->m_invulnerable = true;
    // The soldier too, where the level starts him on a vehicle's gun and a script sets him down.
    if (game->m_mc != nullptr) game->m_mc->m_invulnerable = true;
    Frame();
    SkipOpening();
}

bool LevelTour::TourTriggerSlot(int slot, bool noEnd, int* frames) {
    const auto own = map.triggerOfSlot.find(slot);
    const auto runner = map.runnerOfSlot.find(slot);
    int passes = noEnd ? kNoEndPasses : kMaxFrames;
    if (own != map.triggerOfSlot.end()) {
        Entity* e = game->m_entities[own->second];
        if (e == nullptr || e->m_templateId != 1) {
            ADD_FAILURE() << "record " << own->second << " is no trigger";
            return false;
        }
        Trigger* t = static_cast<Trigger*>(e);
        t->EnableEntity(true);
        t->m_active = true;
        t->m_fired = true;  // as the player stepping into its box fires it
        while (t->m_fired && t->m_enabled && *frames < passes && !MissionEnded()) {
            Frame();
            ++*frames;
        }
        if (!noEnd && !MissionEnded()) {
            EXPECT_FALSE(t->m_fired && t->m_enabled) << "still running after " << *frames << " frames";
        }
        t->m_fired = false;
        t->m_scriptState->reset();
        return true;
    }
    if (runner == map.runnerOfSlot.end()) {
        ADD_FAILURE() << "no runner in the world";
        return false;
    }
    switch (runner->second) {
    case kRunBySkip: {
        // The HUD's skip of the cinematic whose skip script this is: the script that starts
        // it runs from its trigger until the cinematic runs, then the skip finishes both.
        const auto parent = map.runnerNamedBy.find(slot);
        const auto parentTrigger = parent != map.runnerNamedBy.end() ? map.triggerOfSlot.find(parent->second)
                                                                     : map.triggerOfSlot.end();
        Trigger* t = nullptr;
        if (parentTrigger != map.triggerOfSlot.end())
            t = dynamic_cast<Trigger*>(game->m_entities[parentTrigger->second]);
        if (t != nullptr) {
            // From its first row: a long opening may still be running after its skip.
            if (t->m_scriptState != nullptr) t->m_scriptState->reset();
            t->EnableEntity(true);
            t->m_active = true;
            t->m_fired = true;
            t->m_scriptState->reset();  // from its start, though the level's start may still be running it
            while (!game->m_cinematicMgr->m_running && t->m_fired && *frames < kMaxFrames && !MissionEnded()) {
                Frame();
                ++*frames;
            }
            EXPECT_TRUE(game->m_cinematicMgr->m_running) << "slot " << parent->second << " started no cinematic";
        } else {
            game->m_cinematicMgr->Start(slot, nullptr);
        }
        if (game->m_cinematicMgr->m_running) {
            EXPECT_EQ(slot, game->m_cinematicMgr->m_skipScript);
            game->UpdateSkipCinematic();
        }
        EXPECT_FALSE(game->m_cinematicMgr->m_running);
        Frame();
        ++*frames;
        if (t != nullptr) {
            // The script that started it plays on to its end, as after the player's skip: a start
            // trigger under the player's feet that disables itself last is not fired again.
            while (t->m_fired && t->m_enabled && *frames < kMaxFrames && !MissionEnded()) {
                Frame();
                ++*frames;
            }
            t->m_fired = false;
            t->m_scriptState->reset();
        }
        return true;
    }
    case kRunByCountdown:
        game->SetCountdownTimer(0, slot);
        while (game->m_countdownScript == slot && *frames < passes && !MissionEnded()) {
            Frame();
            ++*frames;
        }
        if (!noEnd && !MissionEnded()) {
            EXPECT_NE(slot, game->m_countdownScript) << "still running after " << *frames << " frames";
        }
        game->ResetCountdownTimer();
        return true;
    case kRunByTutorial:
        game->m_tutorialScript = slot;  // a finished look task hands over its script
        game->m_tutorialScriptState->reset();
        while (game->m_tutorialScript == slot && *frames < passes && !MissionEnded()) {
            Frame();
            ++*frames;
        }
        if (!noEnd && !MissionEnded()) {
            EXPECT_NE(slot, game->m_tutorialScript) << "still running after " << *frames << " frames";
        }
        game->m_tutorialScript = -1;
        game->m_tutorialScriptState->reset();
        return true;
    case kRunByDestruction: {
        TargetableObject* target = nullptr;
        const int start = game->GetEnemyTypeStartPos(kTargetableObjectType);
        const int end = game->GetEnemyTypeEndPos(kTargetableObjectType);
        for (int k = start; k >= 0 && k < end && k < game->m_npcPoolSize && target == nullptr; ++k)
            target = dynamic_cast<TargetableObject*>(game->m_npcPool[k]);
        if (target == nullptr) {
            ADD_FAILURE() << "no targetable object in the level's pool";
            return false;
        }
        // Destroyed: its script runs from its own update.
        target->m_active = true;
        target->m_scriptSlot = slot;
        target->m_scriptState->reset();
        target->m_state = TargetableObject::STATE_DEAD;
        while (target->m_state == TargetableObject::STATE_DEAD && *frames < passes && !MissionEnded()) {
            Frame();
            ++*frames;
        }
        if (!noEnd && !MissionEnded()) {
            EXPECT_NE(TargetableObject::STATE_DEAD, target->m_state) << "still running after " << *frames << " frames";
        }
        target->m_state = TargetableObject::STATE_UNSPAWNED;
        target->m_scriptSlot = -1;
        return true;
    }
    default:
        ADD_FAILURE() << "unknown runner " << runner->second;
        return false;
    }
}

bool LevelTour::TourWaypointSlot(int slot, bool noEnd, int* frames) {
    const int passes = noEnd ? kNoEndPasses : kMaxFrames;
    const auto own = map.waypointOfSlot.find(slot);
    const auto actor = map.actorScriptAt.find(slot);
    const int waypoint = own != map.waypointOfSlot.end() ? own->second
                         : actor != map.actorScriptAt.end() ? actor->second.first
                                                            : -1;
    if (waypoint < 0) {
        ADD_FAILURE() << "no waypoint in the world runs it";
        return false;
    }
    // Spawned there as SpawnUnits spawns its soldiers.
    NPC* soldier = game->FindFreePoolActor(map.soldierType);
    if (soldier == nullptr) {
        ADD_FAILURE() << "no soldier of type " << map.soldierType << " for waypoint " << waypoint;
        return false;
    }
    soldier->Spawn(map.soldierType, waypoint, actor != map.actorScriptAt.end() && own == map.waypointOfSlot.end() ? actor->second.second : 0, -1, -1);
    bool done = false;
    if (own != map.waypointOfSlot.end()) {
        // At its waypoint the soldier runs the waypoint's script, then walks on (or stands).
        EXPECT_EQ(slot, Waypoint::GetWaypointScriptId((waypoint << 8) & 0xFFFFFF)) << "the waypoint's slot runs another script";
        bool ran = false, released = false;
        ScriptState* held = Waypoint::GetWaypointScriptState((waypoint << 8) & 0xFFFFFF);
        while (!done && *frames < passes && !MissionEnded()) {
            Frame();
            ++*frames;
            // A script that kills its soldier ends with him; a hold is released once it waits,
            // as UnfreezeWp releases it.
            if (!soldier->IsSpawned() || (soldier->m_flags & NPC::FLAG_DEAD) != 0) {
                done = true;
                break;
            }
            if (held != nullptr && (held->m_flags & ScriptState::FLAG_WAITING) != 0 && !released) {
                held->resume();
                released = true;
            }
            const Waypoint* w = Waypoint::GetWaypoint(soldier->m_currentWaypoint);
            if (soldier->m_pathMode == 1 || soldier->m_pathMode == 2 || soldier->m_pathMode == -1) ran = true;
            done = ran && (soldier->m_pathMode != 1 || w == nullptr || w->m_levelIndex != waypoint);
        }
        if (!noEnd && !MissionEnded()) {
            EXPECT_TRUE(done) << "pathMode " << soldier->m_pathMode << " active " << soldier->m_active << " state " << soldier->m_state << " wp " << soldier->m_currentWaypoint << " aw " << soldier->m_actorScriptWaypoint << " flags " << soldier->m_flags << " after " << *frames << " frames";
        }
    } else {
        // Given it as an actor script, as RunActorScript does.
        soldier->m_actorScriptWaypoint = ((waypoint << 8) & 0xFFFFFF) | (actor->second.second & 0xFF);
        soldier->m_actorScriptSlot = slot;
        soldier->m_aiScriptState->reset();
        bool released = false;
        while (soldier->m_actorScriptWaypoint >= 0 && *frames < passes && !MissionEnded()) {
            Frame();
            ++*frames;
            if ((soldier->m_flags & NPC::FLAG_DEAD) != 0) break;  // a script that kills its soldier ends with him
            // A hold (a last Freeze(-1)) is released once it waits, as at a waypoint; one that
            // parks the script again stays parked for good (no UnfreezeWp reaches it, only a
            // later RunActorScript replaces it) and counts as its end.
            ScriptState* held = soldier->m_aiScriptState;
            if (held != nullptr && (held->m_flags & ScriptState::FLAG_WAITING) != 0) {
                if (released) break;
                held->resume();
                released = true;
            }
        }
        if ((soldier->m_flags & NPC::FLAG_DEAD) != 0 || (soldier->m_aiScriptState->m_flags & ScriptState::FLAG_WAITING) != 0)
            soldier->m_actorScriptWaypoint = -1;
        if (!noEnd && !MissionEnded()) {
            EXPECT_LT(soldier->m_actorScriptWaypoint, 0) << "still running after " << *frames << " frames";
        }
        soldier->m_actorScriptWaypoint = -1;
    }
    soldier->m_state = NPC::STATE_UNSPAWNED;  // back to the pool
    return true;
}

TEST_P(LevelTour, EveryScriptRunsToItsEndThroughItsRunner) {
    const LevelTourRow& row = GetParam();
    const ParsedScriptFile triggers = CompiledScriptFile(row.level, SCRIPT_TABLE_TRIGGER);
    const ParsedScriptFile waypoints = CompiledScriptFile(row.level, SCRIPT_TABLE_WAYPOINT);
    ASSERT_FALSE(triggers.scripts.empty());
    game->m_player->m_invulnerable = true;
    if (game->m_mc != nullptr) game->m_mc->m_invulnerable = true;  // on foot after a vehicle's gun

    // The sample holds the ending slots, the kept cinematics and one slot of each runner path.
    std::set<int> always = row.ending, runners;
    always.insert(row.cinematicKept.begin(), row.cinematicKept.end());
    for (const auto& reached : map.runnerOfSlot) {
        if (map.triggerOfSlot.count(reached.first) == 0 && runners.insert(reached.second).second)
            always.insert(reached.first);
    }
    std::set<int> ending, toured;
    for (int slot : Toured(static_cast<int>(triggers.scripts.size()), row.sample, always)) {
        const ParsedScript& script = triggers.scripts[static_cast<size_t>(slot)];
        SCOPED_TRACE("trigger slot " + std::to_string(slot));
        ResetScriptMisses();
        int frames = 0;
        if (!TourTriggerSlot(slot, (script.flags & SCRIPT_BODY_NOEND) != 0, &frames)) continue;
        toured.insert(slot);
        EXPECT_EQ(0, ScriptMissCount()) << MissText();
        if (row.cinematicKept.count(slot) == 0) {
            EXPECT_FALSE(game->m_cinematicMgr->m_running) << "a cinematic is left running";
        }
        game->m_cinematicMgr->Reset();
        if (MissionEnded()) {
            ending.insert(slot);
            Restart();
        }
    }
    std::set<int> expected;
    for (int slot : row.ending) {
        if (toured.count(slot) != 0) expected.insert(slot);
    }
    EXPECT_EQ(expected, ending) << "the scripts that end the mission";
    EXPECT_EQ(row.ending.size(), expected.size()) << "every ending slot is a trigger slot of the level";

    // The ending waypoint scripts always, and one waypoint script given as an actor script.
    std::set<int> actorScripts = row.endingWaypoints;
    if (!map.actorScriptAt.empty()) actorScripts.insert(map.actorScriptAt.begin()->first);
    std::set<int> waypointEnding;
    for (int slot : Toured(static_cast<int>(waypoints.scripts.size()), row.sample, actorScripts)) {
        const ParsedScript& script = waypoints.scripts[static_cast<size_t>(slot)];
        SCOPED_TRACE("waypoint slot " + std::to_string(slot));
        ResetScriptMisses();
        int frames = 0;
        if (!TourWaypointSlot(slot, (script.flags & SCRIPT_BODY_NOEND) != 0, &frames)) continue;
        EXPECT_EQ(0, ScriptMissCount()) << MissText();
        EXPECT_FALSE(game->m_cinematicMgr->m_running) << "a cinematic is left running";
        game->m_cinematicMgr->Reset();
        if (row.endingWaypoints.count(slot) == 0) {
            EXPECT_FALSE(MissionEnded()) << "a waypoint script ended the mission";
        }
        if (MissionEnded()) {
            waypointEnding.insert(slot);
            Restart();
        }
    }
    EXPECT_EQ(row.endingWaypoints, waypointEnding) << "the waypoint scripts that end the mission";
}

// The player set down at the end of the route: the final checkpoint ends the level in play.
TEST_P(LevelTour, TheFinalCheckpointEndsTheLevel) {
    if (map.finalCheckpoint < 0) {
        // A multiplayer map's own world: no place ends it, so it holds no final checkpoint.
        for (int k = 0; k < game->m_fileEntityCount; ++k) {
            auto* c = dynamic_cast<CheckPoint*>(game->m_entities[k]);
            EXPECT_FALSE(c != nullptr && c->m_checkpointType == CheckPoint::TYPE_FINAL) << "record " << k;
        }
        return;
    }
    Entity* checkpoint = game->m_entities[map.finalCheckpoint];
    ASSERT_NE(nullptr, checkpoint);
    ASSERT_EQ(CheckPoint::TYPE_FINAL, static_cast<CheckPoint*>(checkpoint)->m_checkpointType);
    game->m_player->m_invulnerable = true;
    // A level whose opening mans a jeep's gun (level 9) would keep him on the jeep.
    if (game->m_player->IsOnJeepMG()) static_cast<MC*>(game->m_player)->SetMCoffJeepMG();
    game->m_player->m_pos->Set(checkpoint->m_pos->x, checkpoint->m_pos->y, game->m_player->m_pos->z);
    game->m_player->RefreshCollisionData();
    int frames = 0;
    for (; frames < 100 && game->m_state == GS_PLAY; ++frames) Frame();
    EXPECT_EQ(GS_LEVEL_WON, game->m_state) << "after " << frames << " frames; completed " << game->m_missionCompleted;
}

// Level 12's waypoint script 12 sets its soldier's state for 5000 ms (ActorSetState(280,
// 5000, true)): with no soldier the row would not move the script's time on. It lasts its
// 5000 ms at its own waypoint and given to a soldier at another waypoint as an actor script.
class LevelTwelveRunners : public LevelTour {};

TEST_P(LevelTwelveRunners, RunsTheScriptAtItsWaypointAndAsAnActorScript) {
    ASSERT_EQ(1u, map.waypointOfSlot.count(12));
    ASSERT_EQ(1u, map.waypointOfSlot.count(0));
    ResetScriptMisses();
    int frames = 0;
    ASSERT_TRUE(TourWaypointSlot(12, false, &frames));
    EXPECT_GE(frames, 50);
    EXPECT_LT(frames, 60);

    // Given as an actor script at slot 0's waypoint, which runs an empty script of its own.
    map.actorScriptAt[12] = {map.waypointOfSlot[0], 0};
    map.waypointOfSlot.erase(12);
    frames = 0;
    ASSERT_TRUE(TourWaypointSlot(12, false, &frames));
    EXPECT_GE(frames, 50);
    EXPECT_LT(frames, 60);
    EXPECT_EQ(0, ScriptMissCount()) << MissText();
}


// Level 12's trigger script 3 (explosions, 3000 ms, explosions) plays for its 3000 ms from
// its own trigger, from the countdown, the tutorial path and a destroyed target alike, and at
// once as a skip script.
TEST_P(LevelTwelveRunners, TriggerRunnersPlayAScriptForItsTime) {
    ASSERT_EQ(1u, map.triggerOfSlot.count(3));
    const int ownTrigger = map.triggerOfSlot[3];
    for (char runner : {'t', static_cast<char>(kRunByCountdown), static_cast<char>(kRunByTutorial),
                        static_cast<char>(kRunByDestruction)}) {
        SCOPED_TRACE(std::string("runner ") + runner);
        map.triggerOfSlot.erase(3);
        if (runner == 't') map.triggerOfSlot[3] = ownTrigger;
        map.runnerOfSlot[3] = runner;
        ResetScriptMisses();
        int frames = 0;
        ASSERT_TRUE(TourTriggerSlot(3, false, &frames));
        EXPECT_GE(frames, 30);
        EXPECT_LT(frames, 35);
        EXPECT_EQ(0, ScriptMissCount()) << MissText();
        EXPECT_FALSE(MissionEnded());
    }
    // As a skip script (of a cinematic no script of the level starts): the skip runs it to its
    // end within the frame it is tapped in, and no cinematic runs after it.
    map.triggerOfSlot.erase(3);
    map.runnerOfSlot[3] = kRunBySkip;
    int frames = 0;
    ASSERT_TRUE(TourTriggerSlot(3, false, &frames));
    EXPECT_EQ(1, frames);
    EXPECT_FALSE(game->m_cinematicMgr->m_running);
    EXPECT_EQ(-1, game->m_countdownScript);
    EXPECT_EQ(0, ScriptMissCount()) << MissText();
}

namespace {

// Level 12 with a targetable object in its pool, for the destruction path.
LevelBuilder LevelTwelveWithATarget(ScriptWorldMap* map) {
    ScriptWorldLayout layout = SampleLevel12Layout();
    layout.pools[kTargetableObjectType] = {11, 1};  // pool-size parameter 11: the targetable objects
    const ParsedScriptFile triggers = CompiledScriptFile(kSampleLevel12, SCRIPT_TABLE_TRIGGER);
    const ParsedScriptFile waypoints = CompiledScriptFile(kSampleLevel12, SCRIPT_TABLE_WAYPOINT);
    LevelBuilder level(kSampleLevel12);
    std::string error;
    if (!BuildScriptWorld(&triggers, &waypoints, layout, &level, map, &error)) throw std::logic_error(error);
    return level;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Level12, LevelTwelveRunners,
                         ::testing::Values(LevelTourRow{12, LevelTwelveWithATarget, {1, 135}, {}}), LevelTourName);
