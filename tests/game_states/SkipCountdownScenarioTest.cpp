// A cut-scene without a skip script that sets up a timed objective, skipped by the player
// through the real event loop on sample level 1 whose trigger table is replaced by two test
// scripts: the cut-scene's (it starts the cut-scene, starts a 1500 ms countdown naming the
// second script, and ends the cut-scene 20 s later) and the countdown's (an upper message).
// The skip ends the cut-scene at once and the countdown still runs out into its script.
#include <gtest/gtest.h>

#include "game/Main.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GuiScreens.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

const int kSkipArea = 22;      // the HUD's skip button under a cut-scene
const int kCountdownText = 1646;
const int kCountdownMs = 1500;

ScriptCommand Row(int id, int a = 0, int b = 0) {
    ScriptCommand c = {};
    c.id = id;
    c.args[0].i = a;
    c.args[1].i = b;
    return c;
}

const ScriptCommand kCutSceneRows[] = {
    Row(SCRIPT_CMD_StartCinematic, -1),
    Row(SCRIPT_CMD_SetCountDownTimer, kCountdownMs, 1),
    Row(SCRIPT_CMD_Delay, 20000),
    Row(SCRIPT_CMD_StopCinematic),
};
const ScriptCommand kCountdownRows[] = {Row(SCRIPT_CMD_SetUpperMessage, kCountdownText, 1)};
const ScriptBody kCutScene = {kCutSceneRows, 4, 0, 0, "cut-scene"};
const ScriptBody kCountdown = {kCountdownRows, 1, 0, 1, "countdown"};
const ScriptBody* const kBodies[] = {&kCutScene, &kCountdown};

struct Seen {
    int startTurn = -1, skipTurn = -1, endTurn = -1, messageTurn = -1;
    int pendingAfterSkip = -2;
    bool messageBeforeSkip = false;
    int frameMs = 0;
};
Seen seen;

Trigger* FirstTrigger(Main& game) {
    for (int i = 0; game.m_entities != nullptr && i < game.m_fileEntityCount; ++i) {
        Entity* e = game.m_entities[i];
        if (e != nullptr && e->m_templateId == 1) return static_cast<Trigger*>(e);
    }
    return nullptr;
}

bool OnPlay(Main& game, int turn) {
    if (game.m_state != GS_PLAY) return turn < 50;
    CinematicMgr* cinematic = game.m_cinematicMgr;
    if (cinematic == nullptr) return false;
    if (turn == 5) {
        RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, kBodies, 2);
        Trigger* trigger = FirstTrigger(game);
        if (trigger == nullptr) return false;
        game.m_upperMessageId[1] = -1;
        trigger->m_scriptSlot = 0;
        trigger->m_enabled = true;
        trigger->m_fired = true;
        trigger->m_scriptState->reset();
        seen.startTurn = turn;
        return true;
    }
    if (seen.startTurn < 0) return turn < 10;
    if (seen.skipTurn < 0) {
        if (game.m_upperMessageId[1] == kCountdownText) seen.messageBeforeSkip = true;
        int const t = turn - seen.startTurn;
        if (t >= 20 && t <= 23) TapArea(game, SCREEN_HUD, kSkipArea, t - 20);
        if (t > 20 && !cinematic->m_running) {
            seen.skipTurn = turn;
            seen.pendingAfterSkip = game.m_countdownScript;
            seen.frameMs = game.m_frameTime;
        }
        return t < 200;
    }
    if (game.m_upperMessageId[1] == kCountdownText) {
        seen.messageTurn = turn;
        return false;
    }
    return turn < seen.skipTurn + 300;
}

class SkipCountdownScenario : public SampleDataRun {
protected:
    void TearDown() override {
        RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, nullptr, 0);
        SampleDataRun::TearDown();
    }
};

TEST_F(SkipCountdownScenario, ACountdownStartedByASkippedCutSceneStillRunsOut) {
    setenv("LANG", "en_US.UTF-8", 1);
    seen = Seen();
    PlayLoop loop;
    loop.nullGL = true;
    loop.onTurn = OnPlay;
    ASSERT_EQ(0, loop.Run());
    ASSERT_TRUE(loop.reachedPlay);
    ASSERT_GT(seen.startTurn, 0) << "the level has a trigger to run the cut-scene";
    ASSERT_GT(seen.skipTurn, 0) << "the skip button ended the cut-scene";
    EXPECT_LT(seen.skipTurn - seen.startTurn, 40) << "skipped, not played out over 20 s";
    EXPECT_FALSE(seen.messageBeforeSkip);
    EXPECT_EQ(1, seen.pendingAfterSkip) << "the countdown is still pending after the skip";
    ASSERT_GT(seen.messageTurn, 0) << "the countdown ran out into its script";
    ASSERT_GT(seen.frameMs, 0);
    // It runs out on its own time, counted from the cut-scene's first pass.
    EXPECT_GE((seen.messageTurn - seen.startTurn) * seen.frameMs, kCountdownMs);
}

}  // namespace
