#include <gtest/gtest.h>

#include <memory>

#include "game/gui/CinematicMgr.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"
#include "tests/support/MainFixture.h"

namespace {

ScriptCommand Record(int id, int value) {
    ScriptCommand command = {};
    command.id = id;
    command.args[0].i = value;
    return command;
}

class ScriptSkip : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->m_cinematicMgr = &cinematic;
    }
    void TearDown() override {
        game->m_cinematicMgr = nullptr;
        game.reset();
        ResetCurrentScript();
        MainTest::TearDown();
    }
    CinematicMgr cinematic;
    std::unique_ptr<RecordingMain> game;
};

// While a cinematic is skipped every guarded command stays silent, the cursor movers keep
// moving, and StopCinematic pulls the time up to its cursor so it fires when reached.
TEST_F(ScriptSkip, SkippingSilencesTheGuardAndStopCinematicFiresAtOnce) {
    const ScriptCommand commands[] = {Record(SCRIPT_CMD_Delay, 500), Record(SCRIPT_CMD_FadeOut, 200),
                                      Record(SCRIPT_CMD_StopCinematic, 0)};
    const ScriptBody body = {commands, 3, 0, 0, "cut"};
    ScriptState state;
    cinematic.m_skipping = true;
    RunScriptPass(&body, nullptr, nullptr, false, &state, 33);
    EXPECT_EQ(800, state.m_cursor) << "500 + 200 + StopCinematic's 100";
    EXPECT_EQ(700, state.m_prevTime) << "the pass's time was pulled up to StopCinematic's cursor";
    EXPECT_EQ(733, state.m_time);

    state.reset();
    state.beginLoop();
    ASSERT_TRUE(state.canExecute());
    EXPECT_FALSE(ScriptCanFire());
    cinematic.m_skipping = false;
    EXPECT_TRUE(ScriptCanFire());
}

}  // namespace
