// Level 7's scripts on the level's own world (sample level 7) through the real runtime: the
// cases its notes single out where they differ from level 6's.
#include <gtest/gtest.h>

#include "ScriptLevelPlay.h"
#include "game/gui/CMessageSystem.h"

namespace {

class Level7Scripts : public ScriptLevelPlay {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Play(7);
    }
};

// Level 7's skip script (slot 28), run as a skip runs it with no entity, also spawns the
// type-13 soldier at waypoint 203; slot 197 shows message 946 at 6,100 ms, not at 5,100 ms.
TEST_F(Level7Scripts, TheSkipScriptAndTheCinematicFollowLevelSevensRows) {
    ASSERT_EQ(nullptr, Waypoint::GetNpcInWaypoint(203 << 8));
    const ScriptBody* skip = LookupLevelScript(SCRIPT_TABLE_TRIGGER, 28);
    ASSERT_NE(nullptr, skip);
    ScriptState state;
    RunTriggerScriptBody(skip, nullptr, &state);
    EXPECT_TRUE(state.isFinished());
    NPC* soldier = Waypoint::GetNpcInWaypoint(203 << 8);
    ASSERT_NE(nullptr, soldier);
    EXPECT_EQ(13, soldier->m_category);
    EXPECT_EQ(13, soldier->m_person);

    ASSERT_NE(nullptr, game->m_messageSystem);
    ::Trigger* t = Fire(197);
    EXPECT_EQ(1, PassWhen(t, [&] { return game->m_messageSystem->GetSound() == 1107; })) << "message 945 at once";
    EXPECT_EQ(61, PassWhen(t, [&] { return game->m_messageSystem->GetSound() == 1108; }))
        << "pass 62 reaches 6,100 ms; the pass over 5,100 ms shows nothing new";
}

// Waypoint script 35 of level 7 kills the soldier of waypoint 1870, then fails the mission
// 2,000 ms later in slow motion.
TEST_F(Level7Scripts, WaypointScript35KillsTheSoldierOf1870ThenFails) {
    const KillThenFail run = RunUntilFailed(35, 1870);
    ASSERT_GT(run.killedAt, 0);
    ASSERT_GT(run.failedAt, run.killedAt);
    EXPECT_NEAR(2000, (run.failedAt - run.killedAt) * 100, 100);
    EXPECT_LT(game->m_timeScale, 1.0f) << "in slow motion";
}

}  // namespace
