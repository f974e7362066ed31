// The mission flow on the sample data set through the real event loop: into the level from
// the loading page's tap, a checkpoint, a death, the death screen's continue after its 20
// updates, play again from the checkpoint, then the exit, whose ending's scene is skipped
// once its first portrait message has shown, the statistics counting up, a tap for the
// totals, taps through the pages, and the next level. On the way the pixels of the death
// screen's continue entry, the ending's cut-scene bars and its portrait message are read
// from the presented frames.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/Main.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/MCActor.h"
#include "game/gui/CMessage.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"

namespace {

class MissionFlowScenario : public SampleDataRun {};

// Inside the left message box (anchor 71 of the sample HUD at (10, 110), a 220 x 56 panel),
// below its text; a box on the right side stands mirrored.
const int kBoxX = 200, kBoxY = 158;
const int kSkipArea = 22;  // the HUD's skip button under a cut-scene

int BoxX(int flags) { return (flags & (CMessage::FLAG_RIGHT | CMessage::FLAG_RIGHT_SECOND)) != 0 ? 480 - kBoxX : kBoxX; }

CheckPoint* FindCheckpoint(Main& game, bool final) {
    for (int i = 0; game.m_entities != nullptr && i < game.m_fileEntityCount; ++i) {
        Entity* e = game.m_entities[i];
        if (e == nullptr || e->m_templateId != 24) continue;
        CheckPoint* c = static_cast<CheckPoint*>(e);
        if ((c->m_checkpointType == CheckPoint::TYPE_FINAL) == final) return c;
    }
    return nullptr;
}

TEST_F(MissionFlowScenario, ADeathThenContinuePlaysOnFromTheCheckpoint) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Run {
        std::vector<int> states;
        int turn = 0;
        int phase = 0;          // 0 before the checkpoint, 1 fired, 2 killed, 3 back in play
        int levelId = -1;       // the level played
        float checkX = 0, checkY = 0;
        int deadUpdates = 0;    // turns in state 58 before play came back
        bool restartFlagSeen = false;
        float distanceAfter = -1.0f;
        int countingRow = -1, countingCount = -1;  // at the statistics' 20th turn
        int rowAfterTap = -1;
        std::vector<int> pages;  // statistics pages in the order shown
        int campaign = -1;
        bool done = false;
        // Pixels: the continue entry at the centre of its area and left of the entries; the
        // cut-scene's top and bottom rows and its middle; the message box and the same place
        // before the cut-scene.
        Px continueEntry, besideEntries;
        int cutSceneTurns = 0, fadeFreeTurns = 0;
        bool barsRead = false;
        Px barTop, barBottom, cutMiddle;
        Px boxBefore[2], boxShown;
        int boxSide = 0;  // 1: the message's box on the right
        bool boxRead = false;
        int skipTurn = -1;
    };
    static Run run;
    run = Run();
    LoopRun loop;
    loop.turns = 6000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || run.done) return;
        if (run.states.empty() || run.states.back() != game->m_state) {
            run.states.push_back(game->m_state);
            run.turn = 0;
        }
        int const turn = ++run.turn;
        switch (game->m_state) {
        case GS_TITLE:
            Tap(turn - 5);
            break;
        case GS_BRIEFING:
        case GS_LEVEL_READY:
            TapArea(*game, SCREEN_LOADING, 2, turn - 10);
            break;
        case GS_PLAYER_DEAD:
            run.deadUpdates = turn;
            run.restartFlagSeen = run.restartFlagSeen || game->m_deathRestartPending != 0;
            if (turn == 24) {
                GUILevel* hud = game->GetGuiLevel(SCREEN_HUD);
                int const x = hud->GetParamValue(14, GUILevel::PARAM_X);
                int const y = hud->GetParamValue(14, GUILevel::PARAM_Y) + hud->GetParamValue(14, GUILevel::PARAM_H) / 2;
                Shot("flow_dead");
                run.continueEntry = Read(x + hud->GetParamValue(14, GUILevel::PARAM_W) / 2, y);
                run.besideEntries = Read(x / 2, y);
            }
            TapArea(*game, SCREEN_HUD, 14, turn % 30 - 25);  // continue, once the screen answers
            break;
        case GS_PLAY: {
            if (run.levelId >= 0 && game->m_levelId != run.levelId) {
                run.done = true;  // the campaign went on into the next level
                PushQuit();
                break;
            }
            run.levelId = game->m_levelId;
            MCActor* player = game->m_player;
            CheckPoint* check = FindCheckpoint(*game, false);
            if (player == nullptr || check == nullptr) break;
            if (run.phase == 0 && turn == 5) {
                run.checkX = check->m_pos->x;
                run.checkY = check->m_pos->y;
                player->m_pos->x = check->m_pos->x;
                player->m_pos->y = check->m_pos->y;
                player->m_pos->z = check->m_pos->z + 20.0f;
            }
            if (run.phase == 0 && turn > 5 && !check->m_enabled) {
                run.phase = 1;
                // Away from the checkpoint, then a deadly hit.
                player->m_pos->x += 300.0f;
                player->UpdateLife(-player->m_life, -9999, -1, true);
                run.phase = 2;
            }
            if (run.phase == 2 && run.states.size() >= 2 && run.states[run.states.size() - 2] == GS_PLAYER_DEAD) {
                run.phase = 3;
                run.distanceAfter = std::hypot(player->m_pos->x - run.checkX, player->m_pos->y - run.checkY);
            }
            if (run.phase == 3 && turn == 10) {
                // To the exit: its trigger runs the level's ending, a long cut-scene with
                // portrait messages that completes the mission.
                CheckPoint* exit = FindCheckpoint(*game, true);
                if (exit != nullptr) {
                    player->m_pos->x = exit->m_pos->x;
                    player->m_pos->y = exit->m_pos->y;
                    player->m_pos->z = exit->m_pos->z + 20.0f;
                }
            }
            if (run.phase == 3) {
                CinematicMgr* cut = game->m_cinematicMgr;
                bool const cutScene = cut != nullptr && cut->m_running;
                run.cutSceneTurns = cutScene ? run.cutSceneTurns + 1 : 0;
                run.fadeFreeTurns = cutScene && cut->m_fadeLevel == 0.0f ? run.fadeFreeTurns + 1 : 0;
                CMessageSystem* box = game->m_messageSystem;
                bool const boxShown = box != nullptr && box->IsVisible();
                if (!cutScene && !boxShown && !run.barsRead) {
                    run.boxBefore[0] = Read(kBoxX, kBoxY);
                    run.boxBefore[1] = Read(480 - kBoxX, kBoxY);
                }
                if (run.fadeFreeTurns == 5 && !run.barsRead) {
                    run.barsRead = true;
                    Shot("flow_cutscene");
                    run.barTop = Read(240, 5);
                    run.barBottom = Read(240, 314);
                    run.cutMiddle = Read(240, 160);
                }
                if (boxShown && !run.boxRead && box->m_message->m_elapsed > 600) {
                    run.boxRead = true;
                    Shot("flow_message");
                    run.boxSide = BoxX(box->m_message->m_flags) == kBoxX ? 0 : 1;
                    run.boxShown = Read(BoxX(box->m_message->m_flags), kBoxY);
                    run.skipTurn = turn + 5;
                }
                // Then the player skips the rest of the scene.
                if (run.skipTurn > 0 && turn >= run.skipTurn && turn <= run.skipTurn + 3)
                    TapArea(*game, SCREEN_HUD, kSkipArea, turn - run.skipTurn);
            }
            if (turn > 3000) {
                run.done = true;
                PushQuit();
            }
            break;
        }
        case GS_STATISTICS:
            if (turn == 20) {
                run.countingRow = game->m_statsRow;
                run.countingCount = game->m_statsCount;
            }
            if (turn == 36) run.rowAfterTap = game->m_statsRow;
            if (run.pages.empty() || run.pages.back() != game->m_statsPage) run.pages.push_back(game->m_statsPage);
            if (turn == 40) run.campaign = Main::m_newCampaign;
            TapArea(*game, SCREEN_LOADING, 2, turn < 40 ? turn - 30 : turn % 20 - 10);
            break;
        case GS_MENUS:
            if (run.phase == 3) {
                run.done = true;
                PushQuit();
                break;
            }
            if (game->m_listFading) break;
            TapArea(*game, game->m_guiScreen, game->m_firstRowArea, turn % 40 - 20);
            break;
        default:
            break;
        }
    };
    ASSERT_EQ(0, RunLoop(loop));
    ASSERT_EQ(3, run.phase) << "the level was played, the player died and play came back";
    EXPECT_GE(run.deadUpdates, 20) << "the death screen answers after 20 updates";
    EXPECT_FALSE(run.restartFlagSeen);
    EXPECT_LT(run.distanceAfter, 150.0f) << "play goes on from the checkpoint, not where the player died";
    EXPECT_GT(run.continueEntry.DiffFrom(run.besideEntries), 40) << "the continue entry is drawn on its area";
    ASSERT_TRUE(run.barsRead) << "the ending's cut-scene ran";
    EXPECT_LT(run.barTop.Sum(), 10) << "black bar at the top";
    EXPECT_LT(run.barBottom.Sum(), 10) << "black bar at the bottom";
    EXPECT_GT(run.cutMiddle.Sum(), 60) << "the scene between the bars";
    ASSERT_TRUE(run.boxRead) << "the ending's portrait message showed";
    EXPECT_GT(run.boxShown.DiffFrom(run.boxBefore[run.boxSide]), 40) << "the message box over the scene";
    EXPECT_EQ(0, run.countingRow) << "the time row still counts up";
    EXPECT_GT(run.countingCount, 0);
    EXPECT_EQ(6, run.rowAfterTap) << "a tap shows every amount and the totals";
    // The first level's first finish: achievement 12 and the first campaign; no page for 11,
    // failed by the death.
    EXPECT_EQ((std::vector<int>{10, 12, 21}), run.pages);
    EXPECT_EQ(1, run.campaign);
    // The next level has data in the sample set: the campaign goes on into it.
    std::vector<int> const tail = {GS_PLAY,       GS_PLAYER_DEAD, GS_PLAY,        GS_LEVEL_WON, GS_STATISTICS,
                                   GS_NEXT_LEVEL, GS_LEVEL_LOADING, GS_LEVEL_READY, GS_PLAY};
    ASSERT_GE(run.states.size(), tail.size());
    EXPECT_EQ(tail, std::vector<int>(run.states.end() - tail.size(), run.states.end()));
}

}  // namespace
