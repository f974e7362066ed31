// Sample level 12, built from its scripts by the world builder, loaded through every load
// step and toured: every trigger slot through the trigger the builder made for it, in play,
// 100 ms frames, to its end, with no record the scripts name missing.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/entities/MCActor.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "platform/GameState.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/ScriptWorld.h"

namespace {

using namespace datakit::sample;

class SampleLevel12Tour : public SampleLevelFrame {
protected:
    void SetUp() override {
        MainTest::SetUp();
        LoadSampleLevel(true, true, kSampleLevel12);
        SampleLevel12(&map);
    }
    ScriptWorldMap map;
};

TEST_F(SampleLevel12Tour, EveryTriggerSlotRunsToItsEndWithNothingMissing) {
    ASSERT_GE(game->m_entityTableSize, map.recordCount);  // the pools follow the file's records
    const ParsedScriptFile scripts = CompiledScriptFile(kSampleLevel12, SCRIPT_TABLE_TRIGGER);
    game->m_frameTime = 100;
    game->m_realFrameTime = 100;
    int toured = 0;
    for (const ParsedScript& script : scripts.scripts) {
        SCOPED_TRACE("slot " + std::to_string(script.slot));
        ResetScriptMisses();
        Entity* e = game->m_entities[map.triggerOfSlot.at(script.slot)];
        ASSERT_NE(nullptr, e);
        ASSERT_EQ(1, e->m_templateId);
        Trigger* t = static_cast<Trigger*>(e);
        t->m_active = true;
        t->m_fired = true;
        int frames = 0;
        while (t->m_fired && t->m_enabled && frames < 600) {
            t->Update();
            ++frames;
        }
        EXPECT_FALSE(t->m_fired && t->m_enabled) << "still running after " << frames << " frames";
        EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message << " (line " << FirstScriptMiss().line << ")";
        ++toured;
    }
    EXPECT_EQ(138, toured);
}

}  // namespace

namespace {

// The player at the end of the route: the final checkpoint ends the level in play.
TEST_F(SampleLevel12Tour, TheFinalCheckpointEndsTheLevel) {
    ASSERT_NE(nullptr, game->m_player);
    Entity* checkpoint = game->m_entities[map.finalCheckpoint];
    ASSERT_NE(nullptr, checkpoint);
    const auto end = SampleLevel12Layout().route.back();
    game->m_player->m_pos->Set(end[0], end[1], game->m_player->m_pos->z);
    game->m_player->RefreshCollisionData();
    game->m_frameTime = 100;
    game->m_realFrameTime = 100;
    game->m_state = GS_PLAY;
    int frames = 0;
    for (; frames < 50 && game->m_state == GS_PLAY && game->m_nextState != GS_LEVEL_WON; ++frames) {
        game->m_pathManager->UpdateVisibilityBox(*game->m_player->m_pos);  // the box around the player wakes its records
        checkpoint->Update();
        game->Update();
        ++game->m_frameCounter;
    }
    EXPECT_TRUE(game->m_state == GS_LEVEL_WON || game->m_nextState == GS_LEVEL_WON)
        << "after " << frames << " frames; state " << game->m_state << " next " << game->m_nextState << " completed "
        << game->m_missionCompleted << " checkpoint on " << checkpoint->m_enabled << " player at "
        << game->m_player->m_pos->x << "," << game->m_player->m_pos->y << "," << game->m_player->m_pos->z
        << " checkpoint at " << checkpoint->m_pos->x << "," << checkpoint->m_pos->y << "," << checkpoint->m_pos->z;
}

}  // namespace
