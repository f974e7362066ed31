// Level 4's scripts on the level's own world (sample level 4, loaded through every load
// step) through the real triggers, waypoints and runtime: the cases its notes single out.
#include <memory>

#include <gtest/gtest.h>

#include "ScriptLevelPlay.h"
#include "game/gui/CMessageSystem.h"

namespace {

using namespace datakit::sample;
namespace SC = ScriptCommands;

class Level4Scripts : public ScriptLevelPlay {
protected:
    void SetUp() override {
        MainTest::SetUp();
        Play(4);
    }
};

// Slot 199 hands waypoint scripts 43 and then 41 to the soldier of waypoint 371 in its pass at
// 21,000 ms: the second replaces the first; waypoint 370's soldier gets 42 at 16,000 ms.
TEST_F(Level4Scripts, TheDialoguesHandOutTheirScriptsAndMessagesOnTime) {
    NPC* left = SoldierAt(370, 0);
    NPC* right = SoldierAt(371, 0);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    ::Trigger* t = Fire(199);
    EXPECT_EQ(161, PassWhen(t, [&] { return left->m_actorScriptSlot == 42; }));
    EXPECT_EQ(211 - 161, PassWhen(t, [&] { return right->m_actorScriptSlot == 41 || right->m_actorScriptSlot == 43; }))
        << "pass 211, whose window (20,900, 21,000] holds 21,000";
    EXPECT_EQ(41, right->m_actorScriptSlot);

    // Slot 122's 19-message dialogue ends with message 829 (voice 983, 1,000 ms) and its
    // trigger switched off in the pass that reaches 77,000 ms.
    t = Fire(122);
    EXPECT_EQ(771, PassWhen(t, [&] { return !t->m_fired || !t->m_enabled; }));
    ASSERT_NE(nullptr, game->m_messageSystem);
    EXPECT_EQ(983, game->m_messageSystem->GetSound());
    EXPECT_EQ(1000, game->m_messageSystem->m_time);
}

// Slot 193 fails the mission at 5,500 ms: its damage step (1,500 ms) counts in the timeline.
TEST_F(Level4Scripts, Slot193FailsAt5500) {
    Player()->m_invulnerable = false;
    Player()->m_life = 100000;
    ::Trigger* t = Fire(193);
    EXPECT_EQ(56, PassWhen(t, [&] { return Player()->m_life <= 0; })) << "pass 56 reaches 5,500 ms, pass 41 4,000";
    EXPECT_LT(Player()->m_life, 100000 - 299 + 1);
}

// Slot 114 halves the time scale: its cinematic stops 2,000 ms of script time in, after at
// least 4,000 ms of real frames, and the scale is back at 1.0 at its end.
TEST_F(Level4Scripts, Slot114SlowMotionStretchesItsCinematic) {
    ::Trigger* t = Fire(114);
    int realMs = 0;
    bool slowed = false;
    for (int frame = 0; frame < 400 && t->m_fired && t->m_enabled; ++frame) {
        FrameMs(static_cast<int>(40 * game->m_timeScale));  // as the frame clock scales it
        t->Update();
        realMs += 40;
        slowed = slowed || game->m_timeScale < 0.75f;
    }
    EXPECT_TRUE(slowed);
    EXPECT_FALSE(t->m_fired && t->m_enabled);
    EXPECT_GE(realMs, 4000);
    EXPECT_FLOAT_EQ(1.0f, game->m_timeScale);
}

// Slot 140 starts the 4,000 ms countdown whose script, slot 141, runs about 4 s later in one
// frame: the blast at entity 852 costs the player 250 units from it 250 life, the achievement
// step completes achievement 1 from counter 2, and entity 900 is enabled.
TEST_F(Level4Scripts, TheDemolitionBlastsAboutFourSecondsAfterItsStart) {
    Entity* charge = game->m_entities[852];
    ASSERT_NE(nullptr, charge);
    Player()->m_invulnerable = false;
    Player()->m_life = 1000;
    Player()->m_pos->Set(charge->m_pos->x + 250.0f, charge->m_pos->y, charge->m_pos->z);
    Player()->RefreshCollisionData();
    game->m_multiplayerMode = 0;
    game->m_achievements[1] = 2;
    ASSERT_FALSE(game->IsAchievementCompleted(1));
    game->m_entities[900]->EnableEntity(false);

    ::Trigger* t = Fire(140);
    t->Update();
    EXPECT_FALSE(t->m_enabled);
    int frames = 0;
    for (int frame = 1; frame <= 100 && frames == 0; ++frame) {
        game->UpdateCountdownTimer();  // each frame lowers the countdown by the frame time
        if (Enabled(900)) frames = frame;
    }
    EXPECT_GE(frames, 40);
    EXPECT_LE(frames, 42);
    EXPECT_EQ(750, Player()->m_life);
    EXPECT_TRUE(game->IsAchievementCompleted(1));
}

// Waypoint script 17: state 280 and a hold in the first frame; the release lets it end at
// the end of its next pass.
TEST_F(Level4Scripts, WaypointSlot17HoldsUntilReleased) {
    const int w = map.waypointOfSlot.at(17);
    NPC* npc = SoldierAt(w, 0);
    ASSERT_NE(nullptr, npc);
    Waypoint* waypoint = static_cast<Waypoint*>(game->m_entities[w]);
    ASSERT_NE(nullptr, Waypoint::GetScript(17));
    EXPECT_EQ(17, waypoint->m_scriptSlot);
    waypoint->ResetScript(0);
    waypoint->RunScript(17, npc, 0);
    EXPECT_EQ(280, npc->m_state);
    for (int k = 0; k < 5; ++k) waypoint->RunScript(17, npc, 0);
    EXPECT_FALSE(waypoint->IsScriptDone(0)) << "held";
    AsScript();
    SC::UnfreezeWp(w, 0);
    ResetCurrentScript();
    waypoint->RunScript(17, npc, 0);
    EXPECT_TRUE(waypoint->IsScriptDone(0));
}

// RunActorScript(585, s, 0) for s = 0 to 5 hands the death in state 19 to every soldier of
// waypoint 585; the empty slots are skipped.
TEST_F(Level4Scripts, WaypointScriptZeroKillsEverySoldierOf585) {
    NPC* soldiers[6] = {};
    for (int s : {0, 2, 3, 5}) {
        soldiers[s] = SoldierAt(585, s);
        ASSERT_NE(nullptr, soldiers[s]) << s;
    }
    AsScript();
    for (int s = 0; s < 6; ++s) SC::RunActorScript(585, s, 0);
    ResetCurrentScript();
    for (int s = 0; s < 6; ++s) {
        if (soldiers[s] == nullptr) continue;
        EXPECT_EQ(0, soldiers[s]->m_actorScriptSlot) << s;
        soldiers[s]->Update();
        EXPECT_TRUE(soldiers[s]->m_life <= 0 || soldiers[s]->m_state == Actor::STATE_NPC_DEATH ||
                    soldiers[s]->m_state == Actor::STATE_DEAD)
            << "slot " << s << " state " << soldiers[s]->m_state << " life " << soldiers[s]->m_life;
    }
}

}  // namespace
