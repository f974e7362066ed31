// Sample levels 4 to 7, built from their scripts by the world builder, loaded through every
// load step and toured: every trigger slot through the trigger the builder made for it, in
// play, 100 ms frames, to its end, with no record the scripts name missing; the slots that
// end the mission are the ones that hold a mission-ending command; the final checkpoint ends
// the level.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/entities/MCActor.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "platform/GameState.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/levels/Levels.h"

namespace {

using namespace datakit::sample;

class ScriptLevelTour : public SampleLevelFrame, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        MainTest::SetUp();
        LoadSampleLevel(true, true, GetParam());
        SampleScriptLevel(GetParam(), &map);
    }
    void Play() {
        game->m_frameTime = 100;
        game->m_realFrameTime = 100;
        game->m_state = GS_PLAY;
    }
    // A mission end: completed, or failed (its text is kept, with or without the slow death).
    bool Ended() const {
        return game->m_nextState == GS_PLAYER_DEAD || game->m_state == GS_PLAYER_DEAD || game->m_missionCompleted ||
               game->m_missionFailedText[0] != 0 || game->m_player->m_life <= 0;
    }
    void SetBack() {
        game->m_nextState = game->m_state = GS_PLAY;
        game->m_missionCompleted = false;
        game->m_missionFailedText[0] = 0;
    }
    ScriptWorldMap map;
};

void ExpectNoMiss() {
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message << " (line " << FirstScriptMiss().line << ")";
}

TEST_P(ScriptLevelTour, EveryTriggerSlotRunsToItsEndWithNothingMissing) {
    ASSERT_GE(game->m_entityTableSize, map.recordCount);  // the pools follow the file's records
    ASSERT_NE(nullptr, game->m_player);
    const ParsedScriptFile scripts = CompiledScriptFile(GetParam(), SCRIPT_TABLE_TRIGGER);
    Play();
    std::set<int> ending, expected;
    for (const ParsedScript& script : scripts.scripts) {
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_MissionFailed || c.id == SCRIPT_CMD_MissionCompleted) expected.insert(script.slot);
        }
        SCOPED_TRACE("slot " + std::to_string(script.slot));
        ResetScriptMisses();
        // Life enough for every hit; a mission failure takes all of it.
        game->m_player->m_invulnerable = false;
        game->m_player->m_life = 1000000;
        const bool noEnd = (script.flags & SCRIPT_BODY_NOEND) != 0;
        if (map.triggerOfSlot.count(script.slot) == 0) {
            // A skip or countdown script: run as its runner runs it, with no entity.
            const ScriptBody* body = LookupLevelScript(SCRIPT_TABLE_TRIGGER, script.slot);
            ASSERT_NE(nullptr, body);
            ScriptState state;
            int frames = 0;
            do {
                RunTriggerScriptBody(body, nullptr, &state);
            } while (!state.isFinished() && ++frames < 1500);
            EXPECT_TRUE(state.isFinished());
            ExpectNoMiss();
            if (Ended()) ending.insert(script.slot);
            SetBack();
            continue;
        }
        Entity* e = game->m_entities[map.triggerOfSlot.at(script.slot)];
        ASSERT_NE(nullptr, e);
        ASSERT_EQ(1, e->m_templateId);
        Trigger* t = static_cast<Trigger*>(e);
        t->m_active = true;
        t->m_fired = true;
        int frames = 0;
        while (t->m_fired && t->m_enabled && frames < (noEnd ? 10 : 1500)) {
            t->Update();
            ++frames;
        }
        if (!noEnd) {
            EXPECT_FALSE(t->m_fired && t->m_enabled) << "still running after " << frames << " frames";
        }
        ExpectNoMiss();
        if (Ended()) {
            ending.insert(script.slot);
            SetBack();
        }
        t->m_fired = false;
        t->m_scriptState->reset();
    }
    EXPECT_EQ(expected, ending);
}

// The player at the end of the route: the final checkpoint ends the level in play.
TEST_P(ScriptLevelTour, TheFinalCheckpointEndsTheLevel) {
    ASSERT_NE(nullptr, game->m_player);
    Entity* checkpoint = game->m_entities[map.finalCheckpoint];
    ASSERT_NE(nullptr, checkpoint);
    const auto end = SampleScriptLevelLayout(GetParam()).route.back();
    game->m_player->m_pos->Set(end[0], end[1], game->m_player->m_pos->z);
    game->m_player->RefreshCollisionData();
    Play();
    int frames = 0;
    for (; frames < 50 && game->m_state == GS_PLAY && game->m_nextState != GS_LEVEL_WON; ++frames) {
        game->m_pathManager->UpdateVisibilityBox(*game->m_player->m_pos);  // the box around the player wakes its records
        checkpoint->Update();
        game->Update();
        ++game->m_frameCounter;
    }
    EXPECT_TRUE(game->m_state == GS_LEVEL_WON || game->m_nextState == GS_LEVEL_WON)
        << "after " << frames << " frames; state " << game->m_state << " next " << game->m_nextState;
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptLevelTour, ::testing::Range(4, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
