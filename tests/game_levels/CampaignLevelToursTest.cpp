// Levels 1 and 2 on their own worlds: the sample level under every record its scripts name
// (pools for every unit type they spawn), loaded through every load step and toured: every
// trigger slot through the trigger that runs it (a slot another runner reaches: as the game
// runs its own slot script), 100 ms frames, to its end, with no record the scripts name
// missing; the slots that end the mission are the ones that hold a mission-ending command.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "platform/GameState.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/levels/LevelsOnScripts.h"
#include "tools/datakit/layout/ScriptWorld.h"
#include "tests/game_levels/WaypointTour.h"
#include "tests/support/MadeSampleLevels.h"

namespace {

using namespace datakit::sample;

// The sample level as the data set makes it, then on the world builder.
bool LevelOnItsScripts(int level, LevelBuilder* world, ScriptWorldMap* map, std::string* error) {
    // The made levels are only read. What the script pass builds goes into the caller's world and
    // map, so the shared set stays as it was for the next level.
    const SampleLevelSet& s_made = MadeSampleLevelsBeforeScripts();
    for (const LevelBuilder& own : s_made.levels) {
        // The first level with a matching id settles the result: if its build fails, that failure
        // is returned and the message below is not used. That message is for an id the set does
        // not hold.
        if (own.LevelId() == level) return BuildSampleLevelOnScripts(own, world, map, error);
    }
    *error = "no sample level " + std::to_string(level);
    return false;
}

// Runs each tour once per level number. SetUp builds the level and keeps the map, which the tests
// use to get from a script slot to the entity index of the trigger that runs it.
class CampaignLevelTour : public SampleLevelFrame, public ::testing::WithParamInterface<int> {
protected:
    // Names MainTest directly, so the level is loaded by the call below with a world built here.
    // The builder is local and gone when SetUp returns; the map is a member because the tests
    // still need it.
    void SetUp() override {
        MainTest::SetUp();
        const int level = GetParam();
        LevelBuilder world(level);
        std::string error;
        ASSERT_TRUE(LevelOnItsScripts(level, &world, &map, &error)) << error;
        LoadSampleLevel(true, true, level, &world);
        game->m_frameTime = 100;
        game->m_realFrameTime = 100;
    }
    ScriptWorldMap map;
};

TEST_P(CampaignLevelTour, EveryTriggerSlotRunsToItsEndWithNothingMissing) {
    const int level = GetParam();
    // The map's trigger indices are used straight on m_entities further down, so the table has to
    // be at least as long as the record list.
    ASSERT_GE(game->m_entityTableSize, map.recordCount);
    ASSERT_NE(nullptr, game->m_player);
    const ParsedScriptFile scripts = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    // Two independent views of the same slots: `expected` is read from the parsed commands,
    // `ending` from what the game did when the slot ran. They are compared once every slot has
    // been run.
    std::set<int> ending, expected;
    for (const ParsedScript& script : scripts.scripts) {
        SCOPED_TRACE("slot " + std::to_string(script.slot));
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_MissionFailed || c.id == SCRIPT_CMD_MissionCompleted) expected.insert(script.slot);
        }
        // Cleared for each slot so that a miss reported below belongs to this slot and not to an
        // earlier one.
        ResetScriptMisses();
        // Topped up before each slot, since life at or below 0 counts as an ending below. Ordinary
        // script hits must not add up over the tour and make a harmless slot look like one.
        game->m_player->m_life = 1000000;
        const auto runner = map.triggerOfSlot.find(script.slot);
        if (runner != map.triggerOfSlot.end()) {
            Entity* e = game->m_entities[runner->second];
            // static_cast does not check the type, so the template id is tested first; a wrong
            // index in the map stops the test here.
            ASSERT_TRUE(e != nullptr && e->m_templateId == 1);
            Trigger* t = static_cast<Trigger*>(e);
            // Sets the trigger going by hand, with no need for the player to walk into it. Update
            // then plays the script one frame at a time.
            t->m_active = true;
            t->m_fired = true;
            int frames = 0;
            // A run is over when either flag drops. The cap of 1,000 passes, 100 s at 100 ms each,
            // turns a script that never ends into a failure instead of a hang.
            while (t->m_fired && t->m_enabled && frames < 1000) {
                t->Update();
                ++frames;
            }
            EXPECT_FALSE(t->m_fired && t->m_enabled) << "still running after " << frames << " frames";
        } else {
            // No trigger runs this slot, so it goes through the countdown: a time of 0 makes it
            // due at once, and m_countdownScript returns to -1 when the script has ended. State 0
            // is reset first so that the run does not start from an earlier slot's progress.
            game->m_scriptStates[0]->reset();
            game->m_countdownScript = script.slot;
            game->m_countdownTime = 0;
            for (int frames = 0; frames < 1000 && game->m_countdownScript >= 0; ++frames) game->UpdateCountdownTimer();
            EXPECT_EQ(-1, game->m_countdownScript) << "still running";
        }
        EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message << " (line " << FirstScriptMiss().line << ")";
        // An ending can show in several places: the completed flag, a dead-player state that is
        // current or still pending, or the player's life used up. One of them is enough.
        if (game->m_missionCompleted || game->m_nextState == GS_PLAYER_DEAD || game->m_state == GS_PLAYER_DEAD ||
            game->m_player->m_life <= 0) {
            ending.insert(script.slot);
            // These are the fields tested just above; left as they are, they would make each later
            // slot count as an ending too. The player's life is restored at the top of the loop.
            game->m_nextState = game->m_state = GS_PLAY;  // the level set back
            game->m_missionCompleted = false;
            game->m_timeScale = 1.0f;
        }
    }
    // Fails both ways: for a slot that holds an ending command but does not end the mission, and
    // for one that ends it without such a command.
    EXPECT_EQ(expected, ending);
    // The endings the level's notes give in full (level 2's other ending, slot 265, is not).
    const std::set<int> known = level == 1 ? std::set<int>{203, 215, 309} : std::set<int>{251, 267, 341, 343};
    // The comparison above would also pass if both sets were empty or lacked the same slot, so
    // these slots are checked by number.
    for (int slot : known) EXPECT_EQ(1u, ending.count(slot)) << slot;
}

TEST_P(CampaignLevelTour, EveryWaypointScriptRunsToItsEndWithNothingMissing) {
    int toured = 0;
    TourWaypointScripts(game, map, GetParam(), &toured);
    // The exact count catches a tour that passes only because it left scripts out. The second
    // number stands for level 2, the only other level the suite is run with.
    EXPECT_EQ(GetParam() == 1 ? 112 : 90, toured);
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignLevelTour, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace

namespace {

// The levels' own cases, on the same worlds, through their triggers and the game's countdown.
class CampaignLevelCases : public SampleLevelFrame {
protected:
    // Does the work of SetUp with the level as an argument, because each test picks its own level.
    // It has to be called before anything else in the test body.
    void Build(int level) {
        MainTest::SetUp();
        LevelBuilder world(level);
        std::string error;
        ASSERT_TRUE(LevelOnItsScripts(level, &world, &map, &error)) << error;
        LoadSampleLevel(true, true, level, &world);
        ASSERT_NE(nullptr, game->m_player);
        game->m_state = GS_PLAY;
        game->m_player->m_life = 1000000;
        // Comes last, so misses recorded while loading are dropped and the check at the end of
        // each test covers only its cases.
        ResetScriptMisses();
    }
    // Left empty on purpose: without it the inherited SetUp would run before the test has named
    // its level.
    void SetUp() override {}
    // Only sets the step; no time passes until something is updated. The value holds for later
    // cases until the next call.
    void Frames(int ms) {
        game->m_frameTime = static_cast<uint32_t>(ms);
        game->m_realFrameTime = static_cast<uint32_t>(ms);
    }
    // Marks the trigger as fired but runs nothing; the caller does the updates. It does not enable
    // the trigger, so one that has already run must be enabled again by the caller. A slot without
    // a trigger makes at() throw.
    Trigger* Fire(int slot) {
        Trigger* t = static_cast<Trigger*>(game->m_entities[map.triggerOfSlot.at(slot)]);
        t->m_active = true;
        t->m_fired = true;
        return t;
    }
    bool On(int entity) { return game->m_entities[entity]->m_enabled; }
    // The spawned pool soldiers whose current waypoint is `waypoint`.
    std::vector<NPC*> At(int waypoint) {
        // The waypoint number sits above the low 8 bits of m_currentWaypoint, so the shift drops
        // those: 541 matches stored values from 138,496 (541 x 256) to 138,751.
        std::vector<NPC*> out;
        for (int p = 0; p < game->m_npcPoolSize; ++p) {
            NPC* n = game->m_npcPool[p];
            if (n != nullptr && n->IsSpawned() && (n->m_currentWaypoint >> 8) == waypoint) out.push_back(n);
        }
        return out;
    }
    ScriptWorldMap map;
};

TEST_F(CampaignLevelCases, LevelOne) {
    Build(1);
    {
        SCOPED_TRACE("slot 204: hits at 0 and 1,250, the end at 1,500 (50 ms frames)");
        Frames(50);
        Trigger* t = Fire(204);
        std::vector<int> hitPasses;
        int pass = 0, endPass = 0;
        while (t->m_enabled && pass < 100) {
            // Read before the update, so a drop afterwards pins the hit to this very pass. Pass n
            // ends at (n - 1) x 50 ms: pass 1 at 0, pass 26 at 1,250 and pass 31 at 1,500.
            const int life = game->m_player->m_life;
            t->Update();
            ++pass;
            if (game->m_player->m_life < life) hitPasses.push_back(pass);
            if (!t->m_enabled) endPass = pass;
        }
        EXPECT_EQ((std::vector<int>{1, 26}), hitPasses) << "0 ms, and the pass whose window (1,200, 1,250] holds 1,250";
        EXPECT_EQ(31, endPass) << "the window (1,450, 1,500]";
    }
    {
        SCOPED_TRACE("slot 84: enables at 2,000, 4,000, 6,000 and 8,000 ms (100 ms frames)");
        Frames(100);
        // Switched off beforehand, so finding one on later can only come from the passes below.
        for (int e : {633, 814, 815, 816}) game->m_entities[e]->EnableEntity(false);
        Trigger* t = Fire(84);
        std::map<int, int> onAt;
        int pass = 0, endPass = 0;
        while (t->m_enabled && pass < 200) {
            t->Update();
            ++pass;
            for (int e : {633, 814, 815, 816}) {
                // Keeps just the first pass in which each entity is on. At 100 ms a frame, 2,000
                // ms falls in pass 2,000 / 100 + 1 = 21, and the others follow 20 passes apart.
                if (On(e) && onAt.count(e) == 0) onAt[e] = pass;
            }
            if (!t->m_enabled) endPass = pass;
        }
        EXPECT_EQ((std::map<int, int>{{633, 21}, {814, 41}, {815, 61}, {816, 81}}), onAt);
        EXPECT_EQ(81, endPass);
    }
    {
        SCOPED_TRACE("slot 151: two soldiers at waypoint 541, six calls for it");
        ASSERT_NE(nullptr, game->SpawnAINPC(541, 13));
        ASSERT_NE(nullptr, game->SpawnAINPC(541, 13));
        ASSERT_EQ(2u, At(541).size());
        Fire(151)->Update();
        EXPECT_EQ(0u, At(541).size()) << "both out of play; the other four calls find no one";
    }
    {
        SCOPED_TRACE("slot 183: the follow-up only while 1102 and 1103 are both on");
        game->m_entities[1102]->EnableEntity(true);
        game->m_entities[1103]->EnableEntity(false);
        game->m_countdownScript = -1;
        Fire(183)->Update();
        EXPECT_EQ(-1, game->m_countdownScript) << "1103 off: nothing scheduled";
        game->m_entities[1103]->EnableEntity(true);
        // The same trigger is run a second time, so it is enabled again, and both flags are set
        // after that call in case enabling changes them.
        Trigger* t = Fire(183);
        t->EnableEntity(true);
        t->m_active = true;
        t->m_fired = true;
        t->Update();
        EXPECT_EQ(185, game->m_countdownScript);
        // Frees the countdown, so the follow-up just scheduled does not linger into the cases
        // below.
        game->m_countdownScript = -1;
    }
    {
        SCOPED_TRACE("slot 196: the fade moves Enable(285) to 6,750 ms");
        Frames(100);
        game->m_entities[285]->EnableEntity(false);
        Trigger* t = Fire(196);
        int pass = 0, onAt = 0;
        while (t->m_enabled && pass < 100) {
            t->Update();
            ++pass;
            if (onAt == 0 && On(285)) onAt = pass;
        }
        EXPECT_EQ(69, onAt) << "the window (6,700, 6,800]";
    }
    {
        SCOPED_TRACE("slot 200: skipped at 1 s, rows 18 to 24 still fire at 12,100 and 12,200 ms");
        Frames(100);
        game->m_entities[341]->EnableEntity(false);
        game->m_entities[338]->EnableEntity(false);
        if (game->m_cinematicMgr == nullptr) game->m_cinematicMgr = new CinematicMgr();
        Trigger* t = Fire(200);
        for (int k = 0; k < 10; ++k) t->Update();
        ASSERT_TRUE(game->m_cinematicMgr->m_running);
        game->UpdateSkipCinematic();
        EXPECT_FALSE(game->m_cinematicMgr->m_running);
        EXPECT_FALSE(On(341)) << "row 19 waits for 12,100 ms";
        // The skip leaves the timeline at 12,000 ms plus its own 33 ms step: the next pass's
        // window ends at 12,033, the one after holds 12,100, the third 12,200.
        t->Update();
        EXPECT_FALSE(On(341));
        // This window ends at 12,033 + 100 = 12,133 and so takes in 12,100; the next ends at
        // 12,233 and takes in 12,200.
        t->Update();
        EXPECT_TRUE(On(341));
        EXPECT_FALSE(On(338));
        t->Update();
        EXPECT_TRUE(On(338));
        EXPECT_FALSE(t->m_enabled);
    }
    {
        SCOPED_TRACE("slot 0: the opening skipped at 10 s; its skip script at once, the soldier at 360 at "
                     "23,000 ms and the look task at 29,000 ms as without a skip");
        Frames(100);
        game->m_entities[1454]->EnableEntity(false);
        // Cleared so that message 1295 found later must have been posted by this run.
        game->m_upperMessageId[1] = -1;
        if (game->m_cinematicMgr == nullptr) game->m_cinematicMgr = new CinematicMgr();
        Trigger* t = Fire(0);
        for (int k = 0; k < 100; ++k) t->Update();
        ASSERT_TRUE(game->m_cinematicMgr->m_running);
        EXPECT_TRUE(At(360).empty());
        game->UpdateSkipCinematic();
        EXPECT_FALSE(game->m_cinematicMgr->m_running);
        EXPECT_TRUE(On(1454)) << "slot 1 ran in the skip; the opening itself enables 1454 only at 23,000 ms";
        // As with slot 200, the first pass after the skip ends at the stop time plus 33 ms
        // (22,933): the second pass holds 23,000, the 62nd (29,033) holds 29,000.
        int pass = 0, spawnedAt = 0, hintAt = 0;
        while (t->m_enabled && pass < 200) {
            t->Update();
            ++pass;
            if (spawnedAt == 0 && !At(360).empty()) spawnedAt = pass;
            if (hintAt == 0 && game->m_upperMessageId[1] == 1295) hintAt = pass;
        }
        EXPECT_EQ(2, spawnedAt);
        EXPECT_EQ(62, hintAt) << "the look task's hint, with the script's last rows";
        EXPECT_EQ(62, pass);

        // The opening's last row posts the look task: once the player has turned past 15
        // degrees each way, the game runs slot 8 itself, with no trigger behind it.
        ASSERT_EQ(1, game->m_tutorialTaskCount);
        MCActor* p = game->m_player;
        const float yaw = p->GetYaw();
        // 20 degrees to either side of the starting yaw clears the 15 the task asks for. Look flag
        // 1 goes with a rising yaw and flag 2 with a falling one; the first turn alone must not
        // finish the task.
        p->m_bodyYaw = yaw + 20.0f;
        game->m_lookFlags = 1;
        game->UpdateTutorial();
        EXPECT_EQ(-1, game->m_tutorialScript) << "turned one way only";
        p->m_bodyYaw = yaw - 20.0f;
        game->m_lookFlags = 2;
        game->UpdateTutorial();
        EXPECT_EQ(8, game->m_tutorialScript);
        EXPECT_EQ(0, game->m_tutorialTaskCount);
        // The call before only picked slot 8 and took the task off the list; this one plays the
        // script, and -1 shows that it has ended.
        game->UpdateTutorial();
        EXPECT_EQ(-1, game->m_tutorialScript) << "slot 8 ran to its end";
        game->m_lookFlags = 0;
    }
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
}

TEST_F(CampaignLevelCases, LevelTwo) {
    Build(2);
    {
        SCOPED_TRACE("slot 360: hits at 0, 700 and 1,400 ms (100 ms frames)");
        Frames(100);
        Trigger* t = Fire(360);
        std::vector<int> hitPasses;
        int pass = 0;
        while (t->m_enabled && pass < 100) {
            const int life = game->m_player->m_life;
            t->Update();
            ++pass;
            if (game->m_player->m_life < life) hitPasses.push_back(pass);
        }
        // 700 ms falls in pass 700 / 100 + 1 = 8 and 1,400 ms in pass 15.
        EXPECT_EQ((std::vector<int>{1, 8, 15}), hitPasses);
    }
    {
        SCOPED_TRACE("slot 6: the blast on the player and the hit, 9999 each");
        // The hits of the case before have lowered the life, so it is set to a known value for the
        // exact sum: 1,000,000 - 19,998 = 980,002.
        game->m_player->m_life = 1000000;
        Fire(6)->Update();
        EXPECT_EQ(1000000 - 2 * 9999, game->m_player->m_life);
        game->m_player->m_life = 1000000;
    }
    {
        SCOPED_TRACE("slot 141: two soldiers at waypoint 248 given waypoint script 83 in one pass");
        Fire(141)->Update();
        const std::vector<NPC*> there = At(248);
        ASSERT_EQ(2u, there.size());
        for (NPC* n : there) EXPECT_EQ(83, n->m_actorScriptSlot);
    }
    {
        SCOPED_TRACE("slots 180 and 181: each countdown adds 1 to achievement 1; the third completes it");
        Frames(100);
        game->m_achievements[1] = 0;
        // The fourth run goes one past the goal, to show that the counter stays at 3 and the
        // achievement stays completed.
        for (int run = 1; run <= 4; ++run) {
            SCOPED_TRACE(run);
            Trigger* t = Fire(180);
            t->EnableEntity(true);
            t->m_active = true;
            t->m_fired = true;
            t->Update();
            EXPECT_EQ(181, game->m_countdownScript);
            // Up to 60 passes of 100 ms, or 6 s, for the countdown to run out and slot 181 to
            // finish; the check after the loop fails if it has not.
            for (int k = 0; k < 60 && game->m_countdownScript >= 0; ++k) game->UpdateCountdownTimer();
            EXPECT_EQ(-1, game->m_countdownScript);
            EXPECT_EQ(std::min(run, 3), game->m_achievements[1]);
            EXPECT_EQ(run >= 3, game->IsAchievementCompleted(1));
        }
    }
    {
        SCOPED_TRACE("slot 102: run by the 5,000 ms countdown of slot 101; a skip during the countdown takes "
                     "the countdown's slot and slot 102 never runs");
        Frames(100);
        ASSERT_NE(nullptr, game->m_sceneMgr);
        SceneObject* animated = game->m_sceneMgr->m_objects[582];  // the scene object slot 102 animates
        ASSERT_NE(nullptr, animated);
        // A marker: the script sets this field to 0, so -1 afterwards means slot 102 has not
        // touched the object. It is put back before the second half.
        animated->m_scriptState = -1;
        game->SetCountdownTimer(5000, 102);  // slot 101's row
        int frames = 0;
        while (game->m_countdownScript == 102 && frames < 100) {
            game->UpdateCountdownTimer();
            ++frames;
        }
        // Fifty passes of 100 ms use up the 5,000 ms, and the script runs in the 51st.
        EXPECT_EQ(51, frames) << "the first pass after 5,000 ms runs all three rows and ends";
        EXPECT_EQ(0, animated->m_scriptState);

        animated->m_scriptState = -1;
        game->SetCountdownTimer(5000, 102);
        if (game->m_cinematicMgr == nullptr) game->m_cinematicMgr = new CinematicMgr();
        Trigger* opening = Fire(0);  // its cut-scene's skip script is slot 1
        for (int k = 0; k < 10; ++k) {
            // Both are stepped in each round, so the cut-scene and the countdown move on together,
            // as they would in play: ten rounds leave 4,000 of the 5,000 ms.
            opening->Update();
            game->UpdateCountdownTimer();
        }
        ASSERT_TRUE(game->m_cinematicMgr->m_running);
        ASSERT_EQ(102, game->m_countdownScript) << "1,000 ms into the countdown";
        game->UpdateSkipCinematic();
        EXPECT_EQ(-1, game->m_countdownScript) << "the skip script ran in the countdown's slot and freed it";
        // 6,000 ms more, well beyond the 4,000 that were left, so a slot 102 still waiting would
        // have run by now.
        for (int k = 0; k < 60; ++k) game->UpdateCountdownTimer();
        EXPECT_EQ(-1, animated->m_scriptState) << "slot 102 never ran";
    }
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
}

}  // namespace
