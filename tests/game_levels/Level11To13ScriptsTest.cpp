// Levels 11 to 13's scripts on each level's own world (the sample level, loaded through every
// load step) through the real triggers, waypoints and runtime: the cases their notes single out.
#include <gtest/gtest.h>

#include "ScriptLevelPlay.h"
#include "game/gui/CinematicMgr.h"
#include "tools/datakit/levels/Levels.h"

namespace {

using namespace datakit::sample;

class LateLevelScripts : public ScriptLevelPlay {
protected:
    void Play(int level) {
        LoadSampleLevel(true, true, level);
        if (level == 11) SampleLevel11(&map);
        if (level == 12) SampleLevel12(&map);
        if (level == 13) SampleLevel13(&map);
        game->m_state = GS_PLAY;
        if (game->m_cinematicMgr == nullptr) {
            game->m_cinematicMgr = new CinematicMgr();  // as the boot makes it; the game deletes it
            game->m_cinematicMgr->m_game = game;
        }
        FrameMs(100);
        ResetScriptMisses();
    }
    bool HasSoldier(int waypoint, int slot) { return Waypoint::GetNpcInWaypoint((waypoint << 8) | slot) != nullptr; }
};

// Level 11 slot 127: three Delay(2000) rows add up, so its spawn at waypoint 1129 comes in
// pass 61, whose window (5,900, 6,000] reaches 6,000 ms, and the script ends there.
TEST_F(LateLevelScripts, Level11Slot127SpawnsAt6000) {
    Play(11);
    ::Trigger* t = Fire(127);
    EXPECT_EQ(61, PassWhen(t, [&] { return HasSoldier(1129, 0); }));
    EXPECT_FALSE(t->m_fired);
}

// Level 11 slot 10 orders its soldiers at once and fails the mission in pass 31 (3,000 ms);
// switched off before then, it never does.
TEST_F(LateLevelScripts, Level11Slot10FailsAt3000UnlessSwitchedOff) {
    Play(11);
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "switched off" : "left on");
        game->m_state = GS_PLAY;
        game->m_nextState = GS_PLAY;
        ::Trigger* t = Fire(10);
        t->EnableEntity(true);
        int failedAt = 0;
        for (int pass = 1; pass <= 60 && failedAt == 0; ++pass) {
            if (switchOff && pass == 30) t->EnableEntity(false);
            t->Update();
            if (game->m_nextState == GS_PLAYER_DEAD || game->m_state == GS_PLAYER_DEAD) failedAt = pass;
        }
        EXPECT_EQ(switchOff ? 0 : 31, failedAt);
        t->m_fired = false;
        t->m_scriptState->reset();
    }
}

// Level 12 slot 78: all 19 rows in its first pass, the six enables, five disables, the
// seventh enable and the seven spawns.
TEST_F(LateLevelScripts, Level12Slot78RunsAllItsRowsInOnePass) {
    Play(12);
    for (int e : {1851, 1850, 1849, 1848, 1847}) game->m_entities[e]->EnableEntity(true);
    ::Trigger* t = Fire(78);
    t->Update();
    for (int e : {1611, 1803, 1806, 1844, 1804, 1805, 1408}) EXPECT_TRUE(Enabled(e)) << e;
    for (int e : {1851, 1850, 1849, 1848, 1847}) EXPECT_FALSE(Enabled(e)) << e;
    for (int w : {1637, 777, 790, 945, 949, 954, 955}) EXPECT_TRUE(HasSoldier(w, 0)) << w;
    EXPECT_FALSE(t->m_fired) << "ended in its first pass";
}

// Level 13 slots 204 and 205: their FadeIn(1000) starts at 6,000 ms and the mission is
// completed in pass 71, which reaches 7,000 ms, the trigger switched off with it.
TEST_F(LateLevelScripts, Level13EndingsCompleteAt7000) {
    Play(13);
    for (int slot : {204, 205}) {
        SCOPED_TRACE(slot);
        game->m_missionCompleted = false;
        ::Trigger* t = Fire(slot);
        EXPECT_EQ(71, PassWhen(t, [&] { return game->m_missionCompleted; }));
        EXPECT_FALSE(t->m_enabled);
    }
}

// Level 13 slot 200 (skip script 201): skipped before its EnterSlowMotion(50) the scale never
// changes; skipped after it, the ResetSlowMotion row the skip passes over still ends the slow
// motion when the skip ends. Either way the cut-scene is over and play goes on at 1.0.
TEST_F(LateLevelScripts, Level13SkippingSlot200ResumesAtNormalSpeed) {
    Play(13);
    for (const bool afterSlowMotion : {false, true}) {
        SCOPED_TRACE(afterSlowMotion ? "after" : "before");
        game->m_timeScale = 1.0f;
        ::Trigger* t = Fire(200);
        if (afterSlowMotion) {
            ASSERT_EQ(136, PassWhen(t, [&] { return game->m_timeScale < 0.75f; })) << "pass 136 reaches 13,500 ms";
        } else {
            t->Update();
        }
        ASSERT_TRUE(game->m_cinematicMgr->m_running);
        EXPECT_EQ(201, game->m_cinematicMgr->m_skipScript);
        game->UpdateSkipCinematic();
        EXPECT_FALSE(game->m_cinematicMgr->m_running);
        EXPECT_FLOAT_EQ(1.0f, game->m_timeScale);
        const int passes = PassWhen(t, [&] { return !t->m_enabled; });
        EXPECT_GT(passes, 0) << "the rows after the stop, then Disable(-1)";
        EXPECT_LE(passes, 2);
        EXPECT_FLOAT_EQ(1.0f, game->m_timeScale);
        t->EnableEntity(true);
        t->m_fired = false;
        t->m_scriptState->reset();
    }
}

// Slow motion that does not come from the skipped script (here a failure's) is left alone by
// the skip of a cut-scene without a ResetSlowMotion row (level 13's opening, slot 0).
TEST_F(LateLevelScripts, Level13SkipLeavesOtherSlowMotionAlone) {
    Play(13);
    ::Trigger* t = Fire(0);
    t->Update();
    game->m_timeScale = 0.5f;  // as a mission failure with slow motion sets it
    game->UpdateSkipCinematic();
    EXPECT_FLOAT_EQ(0.5f, game->m_timeScale);
}

}  // namespace
