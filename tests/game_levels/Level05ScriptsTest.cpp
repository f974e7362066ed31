// Level 5's scripts on the level's own world (sample level 5) through the real triggers,
// cinematics and runtime: the cases its notes single out.
#include <gtest/gtest.h>

#include "ScriptLevelPlay.h"
#include "game/gui/CMessage.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"

namespace {

class Level5Scripts : public ScriptLevelPlay {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Play(5);
    }
    void Off(int entity) { game->m_entities[entity]->EnableEntity(false); }
};

// Slot 205 enables 1485 in its first pass and, in the pass that reaches 30,000 ms, disables
// 1485 and 1486 and enables 1487; switched off before then, its last rows never fire.
TEST_F(Level5Scripts, TheWavesSwitchOnTimeAndSpawnTheirTypes) {
    Off(1485);
    Off(1487);
    ::Trigger* t = Fire(205);
    EXPECT_EQ(1, PassWhen(t, [&] { return Enabled(1485); }));
    EXPECT_EQ(300, PassWhen(t, [&] { return Enabled(1487); })) << "pass 301 holds 30,000 ms";
    EXPECT_FALSE(Enabled(1485));
    EXPECT_FALSE(Enabled(1486));
    EXPECT_FALSE(t->m_enabled);

    Off(1485);
    Off(1487);
    t->EnableEntity(true);
    t->m_scriptState->reset();
    Fire(205);
    EXPECT_EQ(1, PassWhen(t, [&] { return Enabled(1485); }));
    PassWhen(t, [] { return false; }, 200);
    t->EnableEntity(false);  // another script's row
    PassWhen(t, [] { return false; }, 200);
    EXPECT_TRUE(Enabled(1485));
    EXPECT_FALSE(Enabled(1487));

    // Slot 214's second row spawns type 1 where its form's other members spawn type 0.
    Fire(214)->Update();
    NPC* first = Waypoint::GetNpcInWaypoint(471 << 8);
    NPC* second = Waypoint::GetNpcInWaypoint(472 << 8);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0, first->m_category);
    EXPECT_EQ(1, second->m_category);
}

// Skipping slot 66's cinematic runs slot 67 at once with no entity: its rows act, its
// Disable(-1) switches nothing off; slot 66 then ends on its own at 14,100 ms.
TEST_F(Level5Scripts, SkippingSlot66RunsSlot67WithoutAnEntity) {
    ASSERT_EQ(nullptr, game->m_cinematicMgr);
    game->m_cinematicMgr = new CinematicMgr();  // as the boot makes it; the game deletes it
    game->m_cinematicMgr->m_game = game;
    Off(1500);
    ::Trigger* t = Fire(66);
    t->Update();
    ASSERT_TRUE(game->m_cinematicMgr->m_running);
    game->m_cinematicMgr->Skip();
    EXPECT_FALSE(game->m_cinematicMgr->m_running);
    for (int k = 0; k < 3; ++k) game->UpdateCountdownTimer();
    EXPECT_TRUE(Enabled(1500)) << "slot 67 ran";
    EXPECT_NE(nullptr, Waypoint::GetNpcInWaypoint(194 << 8));
    EXPECT_TRUE(t->m_enabled && t->m_fired) << "nothing disabled by the skip script";
    EXPECT_GT(PassWhen(t, [&] { return !t->m_enabled; }), 0);
}

// The opening skipped at 15,000 ms: slot 2 runs within the skip (the opening's two entities
// off again), and the opening's rows after its cinematic (entities 530, 531, 533 at 62,100 ms)
// still fire.
TEST_F(Level5Scripts, SkippingTheOpeningRunsSlot2AndTheRowsAfter) {
    game->m_cinematicMgr = new CinematicMgr();
    game->m_cinematicMgr->m_game = game;
    for (int e : {530, 531, 533}) Off(e);
    ::Trigger* t = Fire(0);
    PassWhen(t, [] { return false; }, 150);
    EXPECT_TRUE(Enabled(1552));
    ASSERT_TRUE(game->m_cinematicMgr->m_running);
    game->m_cinematicMgr->Skip();
    for (int k = 0; k < 3; ++k) game->UpdateCountdownTimer();
    EXPECT_FALSE(Enabled(1552)) << "slot 2 ran";
    EXPECT_FALSE(Enabled(1557));
    EXPECT_GT(PassWhen(t, [&] { return !t->m_enabled; }), 0);
    for (int e : {530, 531, 533}) EXPECT_TRUE(Enabled(e)) << e;
}

// Slots 78 and 79 in either order: the second of them makes slot 81 the pending script.
TEST_F(Level5Scripts, ThePairMakesSlot81PendingWhicheverRunsSecond) {
    for (int first : {78, 79}) {
        const int second = first == 78 ? 79 : 78;
        Off(1561);
        Off(1562);
        game->m_countdownScript = -1;
        ::Trigger* a = Fire(first);
        a->Update();
        EXPECT_EQ(-1, game->m_countdownScript) << first << " first";
        ::Trigger* b = Fire(second);
        b->Update();
        EXPECT_EQ(81, game->m_countdownScript) << second << " second";
        for (::Trigger* t : {a, b}) {
            t->EnableEntity(true);
            t->m_fired = false;
            t->m_scriptState->reset();
        }
    }
}

// Slots 235 to 237 each mark their item of achievement 10: text 1680 the first time an item
// is marked, 1681 when it was marked before.
TEST_F(Level5Scripts, TheMarksShowFoundThenFoundAgain) {
    ASSERT_NE(nullptr, game->m_messageSystem);
    game->m_achievements[10] = 0;
    for (int slot : {235, 236, 237}) {
        SCOPED_TRACE(slot);
        ::Trigger* t = Fire(slot);
        t->Update();
        ASSERT_NE(nullptr, game->m_messageSystem->m_message);
        EXPECT_EQ(1680, game->m_messageSystem->m_message->m_textId);
        t->EnableEntity(true);
        t->m_scriptState->reset();
        Fire(slot);
        t->Update();
        EXPECT_EQ(1681, game->m_messageSystem->m_message->m_textId);
    }
}

// Slot 222's countdown (its row SetCountDownTimer(60000, 233)) runs out 60,000 ms on and slot
// 233 fails the mission; once slot 230 has begun, its SetCountDownTimer(0, -1) leaves a
// countdown with no script, and time no longer fails it.
TEST_F(Level5Scripts, TheCountdownFailsTheMissionUnlessTheEndingHasBegun) {
    for (bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "the ending begun" : "no ending");
        game->m_missionFailedText[0] = 0;
        AsScript();
        ScriptCommands::SetCountDownTimer(60000, 233);
        ResetCurrentScript();
        if (ending) Fire(230)->Update();
        int frames = 0;
        const auto failed = [&] { return game->m_state == GS_PLAYER_DEAD || game->m_nextState == GS_PLAYER_DEAD; };
        while (!failed() && frames < 620) {
            game->UpdateCountdownTimer();
            ++frames;
        }
        if (ending) {
            EXPECT_FALSE(failed());
        } else {
            EXPECT_EQ(601, frames) << "the frame after 60,000 ms have run down";
        }
        game->ResetCountdownTimer();
        game->m_state = game->m_nextState = GS_PLAY;
    }
}

}  // namespace
