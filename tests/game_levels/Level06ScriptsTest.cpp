// Level 6's scripts on the level's own world (sample level 6) through the real triggers,
// waypoints, cinematics and runtime: the cases its notes single out.
#include <gtest/gtest.h>

#include "ScriptLevelPlay.h"
#include "game/gui/CinematicMgr.h"

namespace {

class Level6Scripts : public ScriptLevelPlay {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Play(6);
    }
    void Off(int entity) { game->m_entities[entity]->EnableEntity(false); }
    bool Failed() const {
        return game->m_nextState == GS_PLAYER_DEAD || game->m_state == GS_PLAYER_DEAD || game->m_player->m_life <= 0;
    }
};

// Slot 70's trailing Delay(2000) keeps it running until its timeline passes 4,000 ms; slot 288
// acts at 0 ms and, in its second frame, at 2 ms; slot 23 switched off before 10,000 ms never
// fails the mission.
TEST_F(Level6Scripts, TimelinesEndWhereTheirLastRowsPutThem) {
    ::Trigger* t70 = Fire(70);
    EXPECT_EQ(41, PassWhen(t70, [&] { return !t70->m_fired; })) << "pass 41 reaches 4,000 ms";

    Off(1568);
    FrameMs(1);
    ::Trigger* t288 = Fire(288);
    t288->Update();
    EXPECT_FALSE(Enabled(1568)) << "the loop's move waits for the 2 ms row";
    EXPECT_TRUE(t288->m_fired);
    t288->Update();
    t288->Update();
    EXPECT_TRUE(Enabled(1568));
    EXPECT_FALSE(t288->m_fired);

    FrameMs(100);
    Player()->m_invulnerable = false;
    Player()->m_life = 1000;
    ::Trigger* t23 = Fire(23);
    PassWhen(t23, [] { return false; }, 99);
    t23->EnableEntity(false);  // another script's row, before 10,000 ms
    for (int k = 0; k < 50; ++k) t23->Update();
    EXPECT_FALSE(Failed());
}

// Skipping slot 27's cinematic at 3,000 ms runs slot 28 at once: the skip script's spawns
// happen; slot 27 itself goes on after its stop.
TEST_F(Level6Scripts, SkippingSlot27RunsSlot28) {
    game->m_cinematicMgr = new CinematicMgr();
    game->m_cinematicMgr->m_game = game;
    ::Trigger* t = Fire(27);
    PassWhen(t, [] { return false; }, 31);
    ASSERT_TRUE(game->m_cinematicMgr->m_running);
    ASSERT_EQ(nullptr, Waypoint::GetNpcInWaypoint(611 << 8));
    game->m_cinematicMgr->Skip();
    EXPECT_FALSE(game->m_cinematicMgr->m_running);
    for (int k = 0; k < 3; ++k) game->UpdateCountdownTimer();
    EXPECT_NE(nullptr, Waypoint::GetNpcInWaypoint(611 << 8)) << "slot 28 ran";
    EXPECT_NE(nullptr, Waypoint::GetNpcInWaypoint(612 << 8));
    EXPECT_TRUE(t->m_fired) << "slot 27 runs on after its stop";
}

// Waypoint script 35: the soldier of waypoint 1878 dies one state-2 animation after the running
// soldier's arrival, and the mission fails in slow motion 2,000 ms later.
TEST_F(Level6Scripts, WaypointScript35KillsThenFails) {
    const KillThenFail run = RunUntilFailed(35, 1878);
    ASSERT_GT(run.killedAt, 0);
    ASSERT_GT(run.failedAt, run.killedAt);
    EXPECT_NEAR(2000, (run.failedAt - run.killedAt) * 100, 100) << "2,000 ms after the kill";
    EXPECT_LT(game->m_timeScale, 1.0f) << "in slow motion";
}

}  // namespace
