// The campaign's flow where a player meets it, through the real loop on the sample data: a
// mission opened by the campaigns page's hidden sequence and won goes on to the next mission
// in campaign order; an opening cut-scene let play out leaves the player at full life; a death
// while a cut-scene holds the screen brings the death screen at once, and its buttons work.
// Nothing here reads a pixel: the runs draw through the null GL backend.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/Main.h"
#include "game/SaveFileFormat.h"
#include "game/entities/MC.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GuiScreens.h"
#include "game/scripting/ScriptCommandTable.h"
#include "platform/Clock.h"
#include "platform/ProgramEntry.h"
#include "tests/support/CampaignRun.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/SampleLevel1Scripts.h"
#include "tools/datakit/formats/SaveFileWriter.h"
#include "tools/datakit/levels/Level01.h"

namespace {

class CampaignFlow : public SampleDataRun {
protected:
    // The save of a player who has reached `slot` of the campaign: the slots up to it open.
    void ReachedSlot(int slot) {
        datakit::Profile profile;
        for (int k = 0; k <= slot; ++k) profile.levelUnlocked[k] = true;
        datakit::Bytes file = datakit::SaveFile(datakit::ProfileChunk(profile), {}, {});
        ASSERT_TRUE(datakit::WriteFile(std::string(g_saveDirPath) + SaveFileFormat::kMainFileName, file));
    }
};

enum { kPauseArea = 1, kQuitText = 178, kContinueArea = 14, kFailedText = 1429 };

}  // namespace

// Level 8 won (which sets the level list's locks), the next mission left for the menus by the
// pause page's Quit; then on the campaigns page the hidden sequence, mission 5 chosen from the
// third campaign's page and won: the statistics, then mission 6, not the campaign's end.
// (The wins themselves are the campaign run's: the soldier set down in the final checkpoint.)
TEST_F(CampaignFlow, AMissionOpenedByTheHiddenSequenceAndWonGoesOnToTheNext) {
    setenv("LANG", "en_US.UTF-8", 1);
    ReachedSlot(1);
    static CampaignRun first, second;
    static int phase, turn, lastState, levelAfter;
    static bool endScreen;
    static std::string trail;  // the states passed, for a failure's message
    trail.clear();
    first = CampaignRun();
    second = CampaignRun();
    first.levelId = 8;
    second.levelId = 5;
    second.hiddenDigits.assign(Main::_cheatCodes, Main::_cheatCodes + Main::kCheatDigits);
    phase = turn = 0;
    lastState = levelAfter = -1;
    endScreen = false;
    LoopRun loop;
    loop.turns = 14000;
    loop.nullGL = true;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || phase == 3) return;
        if (game->m_state != lastState) {
            lastState = game->m_state;
            turn = 0;
            trail += std::to_string(lastState) + "/" + std::to_string(game->m_levelId) + " ";
        }
        ++turn;
        if (phase == 0) {
            if (first.Turn(*game, turn)) phase = 1;  // the next mission is in play
            return;
        }
        if (phase == 1) {
            int const tap = turn % 60 - 20;
            if (game->m_state == GS_MENUS) {
                phase = 2;
                turn = 1;
            } else if (game->m_state == GS_PLAY && turn > 30) {
                TapArea(*game, SCREEN_HUD, kPauseArea, tap);
            } else if (game->m_state == GS_PAUSE && !game->m_listFading) {
                if (game->m_guiScreen == SCREEN_PAUSE) TapArea(*game, SCREEN_PAUSE, AreaOf(*game, kQuitText), tap);
                if (game->m_guiScreen == SCREEN_CONFIRM) TapArea(*game, SCREEN_CONFIRM, 1, tap);  // Yes
            }
            if (phase == 1) return;
        }
        endScreen = endScreen || game->m_state == GS_END_SCREEN;
        if (second.Turn(*game, turn)) {
            levelAfter = game->m_levelId;
            phase = 3;
            PushQuit();
        }
    };
    RunLoop(loop);

    ASSERT_TRUE(first.sawStatistics) << "level 8 was won; states " << trail;
    ASSERT_EQ(3, phase) << "stopped in phase " << phase;
    EXPECT_TRUE(second.rowOpen) << "the hidden sequence opens mission 5's row";
    EXPECT_EQ(5, second.levelPlayed);
    EXPECT_TRUE(second.sawStatistics);
    EXPECT_FALSE(endScreen) << "the campaign's end page";
    EXPECT_EQ(Main::nextLevelMapping[CampaignRun::LevelSlot(5)], levelAfter) << "the next mission in campaign order";
}

// Each level's opening let play out without a skip: where a cut-scene holds the player at the
// start, he ends it at full life, never hurt meanwhile, and what the scene set going (a round
// still in flight, a gun it showed) does not reach him in the second after it while he stands
// where it left him.
TEST_F(CampaignFlow, OpeningsPlayedOutLeaveThePlayerAtFullLife) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Seen {
        bool scene = false, ended = false;
        int lowest = INT_MAX, full = 0, endTurn = -1;
    };
    struct Case {
        int level;
        bool scene;  // the level opens with a cut-scene
    };
    Case const cases[] = {{1, false}, {2, false}, {3, true},  {4, true},  {5, true},  {6, false}, {7, false},
                          {8, true},  {9, false}, {10, true}, {11, true}, {12, true}, {13, true}};
    enum { kAfterScene = 25 };  // turns of 40 ms: a second
    for (Case const& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Main::ResetMenuItems();
        ReachedSlot(CampaignRun::LevelSlot(c.level));
        static Seen seen;
        seen = Seen();
        CampaignRun run;
        run.nullGL = true;
        run.levelId = c.level;
        run.watchOpening = true;
        run.fromCampaignsEntry = true;
        run.turns = 16000;  // a quarter of it in play: level 5's opening runs about 70 s
        run.inPlay = [&run](Main& game, int turn) {
            MCActor* player = game.m_player;
            bool const running = game.m_cinematicMgr != nullptr && game.m_cinematicMgr->m_running;
            if (running) seen.scene = true;
            // While the scene holds him and the second after it (or the opening turns of a level
            // without one): after that he plays, and what meets him then is the level's fight.
            bool const justAfter = seen.ended && turn <= seen.endTurn + kAfterScene;
            if (running || justAfter || (!seen.scene && turn <= LevelWatch::kOpeningTurns)) {
                if (player->m_life < seen.lowest) seen.lowest = player->m_life;
                seen.full = player->GetMaxLife();
            }
            if (seen.scene && !running && seen.endTurn < 0) {
                seen.ended = true;
                seen.endTurn = turn;
            }
            // The scene over and that second gone (or none at the start and its turns gone).
            if ((seen.ended && turn > seen.endTurn + kAfterScene) || (!seen.scene && turn > LevelWatch::kOpeningTurns))
                run.stopped = true;
        };
        run.Run();
        ASSERT_EQ(c.level, run.levelPlayed);
        EXPECT_EQ(c.scene, seen.scene);
        if (c.scene) {
            EXPECT_TRUE(seen.ended) << "the opening scene ends by itself";
        }
        EXPECT_EQ(seen.full, seen.lowest) << "his lowest life against his full life";
    }
}

// A failed mission's death one second into a nine-second cut-scene: the death screen comes
// within the dying fall, not at the scene's end, and its Continue brings him back.
TEST_F(CampaignFlow, ADeathWhileACutSceneHoldsTheScreenBringsTheDeathScreenAtOnce) {
    setenv("LANG", "en_US.UTF-8", 1);
    using sample_level1_scripts::Row;
    static const ScriptCommand rows[] = {
        Row(SCRIPT_CMD_StartCinematic, -1), Row(SCRIPT_CMD_Delay, 1000),
        Row(SCRIPT_CMD_MissionFailed, kFailedText, 0), Row(SCRIPT_CMD_Delay, 9000),
        Row(SCRIPT_CMD_StopCinematic)};
    static const ScriptBody scene = {rows, 5, 0, datakit::sample::kL1GunnerScript, "fatal scene"};
    FixtureScripts scripts(datakit::sample::kSampleLevel);
    scripts.Use(SCRIPT_TABLE_TRIGGER, scene.slot, &scene);
    struct Seen {
        int downAt = -1, deadScreenAt = -1, backAt = -1;  // turns
        uint32_t downMs = 0, deadScreenMs = 0;            // the game's clock
        bool sceneAtDeath = false;
    };
    static Seen seen;
    seen = Seen();
    static int turns;
    static bool runningBefore;  // the scene held the screen on the turn before
    turns = 0;
    runningBefore = false;
    PlayLoop run;
    run.nullGL = true;
    run.scripts = &scripts;
    run.turns = 3000;
    run.onTurn = [](Main& game, int) {
        ++turns;
        bool const running = game.m_cinematicMgr != nullptr && game.m_cinematicMgr->m_running;
        if (seen.downAt < 0 && game.m_player != nullptr && game.m_player->m_life < 1) {
            seen.downAt = turns;
            seen.downMs = Clock::Ticks();
            seen.sceneAtDeath = runningBefore;
        }
        runningBefore = running;
        if (game.m_state == GS_PLAYER_DEAD && seen.deadScreenAt < 0) {
            seen.deadScreenAt = turns;
            seen.deadScreenMs = Clock::Ticks();
        }
        // On the death screen, Continue is tapped until play comes back.
        if (seen.deadScreenAt >= 0 && game.m_state == GS_PLAYER_DEAD)
            TapArea(game, SCREEN_HUD, kContinueArea, (turns - seen.deadScreenAt) % 40 - 30);
        if (seen.deadScreenAt >= 0 && game.m_state == GS_PLAY && seen.backAt < 0) seen.backAt = turns;
        return seen.backAt < 0 && turns < 1500;
    };
    run.Run();
    ASSERT_TRUE(run.reachedPlay);
    ASSERT_GE(seen.downAt, 0) << "the failed mission kills him";
    EXPECT_TRUE(seen.sceneAtDeath);
    ASSERT_GE(seen.deadScreenAt, 0) << "no death screen";
    // The fall takes about two seconds; the scene had eight more to run.
    EXPECT_LT(seen.deadScreenMs - seen.downMs, 4000u) << "ms of game clock from the death to its screen";
    EXPECT_GE(seen.backAt, 0) << "Continue on the death screen brings him back";
}

// The task box from the start: each mission chosen from its page, its opening skipped as a
// player does; the upper task line its start scripts set is up and drawn soon after.
TEST_F(CampaignFlow, TheTaskBoxShowsFromEachMissionsStart) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Case {
        int level;
        int task;  // the text the start scripts put up
    };
    Case const cases[] = {{2, 285}, {5, 1359}, {9, 1415}, {13, 1323}};
    for (Case const& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Main::ResetMenuItems();
        ReachedSlot(CampaignRun::LevelSlot(c.level));
        static int shownAt, task, sceneEnd;
        shownAt = task = sceneEnd = -1;
        CampaignRun run;
        run.nullGL = true;
        run.levelId = c.level;
        run.checkpointTurn = INT_MAX;  // he stays at the start
        run.turns = 6000;
        run.inPlay = [&run](Main& game, int turn) {
            bool const running = game.m_cinematicMgr != nullptr && game.m_cinematicMgr->m_running;
            if (!running && sceneEnd < 0) sceneEnd = turn;
            int shown = -1;
            for (int line = 2; line >= 0 && shown < 0; --line) shown = game.m_upperMessageId[line];
            if (shown >= 0 && !running && shownAt < 0) {
                shownAt = turn;
                task = shown;
            }
            // The first task line shown is the one checked: the run ends there.
            if (shownAt >= 0 || turn > 600) run.stopped = true;
        };
        run.Run();
        ASSERT_EQ(c.level, run.levelPlayed);
        EXPECT_EQ(c.task, task) << "shown at turn " << shownAt << ", the opening over at " << sceneEnd;
    }
}
