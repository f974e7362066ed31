// The in-play HUD on the sample level through the real event loop: the controls show at
// their places, the pause button dims the HUD under the pause list and resume brings play
// back, and a dying soldier turns the screen red between the two black bars.
#include <gtest/gtest.h>

#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"

namespace {

// Plays the sample level through the event loop and compares pixels read at fixed turns. The
// callback run before each poll is a state machine: the game's own state picks the input to send,
// turn counts the turns since that state was entered, and phase tells the first stay in play (0)
// from the one after the pause (1, then 2). What it sees goes into one static record, and the
// assertions run on that record once the loop has ended.
class HudScenarioTest : public SampleDataRun {};

struct Seen {
    bool inPlay = false, paused = false, resumed = false, dying = false;
    Px pauseButton, plate, stickBase, fireButton;
    Px stickBeforePause, stickWhilePaused;  // the move stick's base, beside the pause list
    Px dyingMiddle, dyingTop;
    bool done = false;
};

}  // namespace

TEST_F(HudScenarioTest, TheHudShowsPausesAndShowsTheDyingVeil) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    // The callback captures nothing, so what it keeps between turns has to be static. Statics
    // outlive the test body, hence the resets below.
    static int lastState, turn, phase;
    seen = Seen();
    lastState = -1;
    turn = 0;
    phase = 0;
    LoopRun loop;
    loop.turns = 4000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || seen.done) return;
        if (game->m_state != lastState) {
            lastState = game->m_state;
            turn = 0;
        }
        ++turn;
        switch (game->m_state) {
        case GS_TITLE:
            Tap(turn - 5);
            break;
        case GS_MENUS:
            // The count passed runs from -20 to 19 every 40 turns (turn 20 gives 0, turn 59 gives
            // 19, turn 60 gives 0 again), so the tap is tried anew until the menus are left.
            if (!game->m_listFading) TapArea(*game, game->m_guiScreen, game->m_firstRowArea, turn % 40 - 20);
            break;
        case GS_BRIEFING:
        case GS_LEVEL_READY:
            Tap(turn - 10);
            break;
        case GS_PLAY: {
            GUILevel* hud = game->GetGuiLevel(SCREEN_HUD);
            if (game->m_player == nullptr || hud == nullptr) break;
            if (phase == 0 && turn == 20) {
                seen.inPlay = true;
                Shot("hud_play");
                seen.pauseButton = Read(456, 24);
                seen.plate = Read(240 - 60, 27);
                seen.stickBase = Read(75 - 30, 245);
                seen.stickBeforePause = seen.stickBase;
                seen.fireButton = Read(405, 250);
            }
            // Starts ten turns after the readings above, so the pause tap cannot disturb them.
            if (phase == 0 && turn >= 30) TapArea(*game, SCREEN_HUD, 1, turn - 30);  // pause
            if (phase == 1 && turn == 20) {
                seen.resumed = true;
                phase = 2;
            }
            // The turn count restarted when play came back, so these turns count from the resume:
            // life goes to 0 at 30 and the picture is taken at 60, while the state is still play.
            // Should GS_PLAYER_DEAD come first, the default branch ends the run with dying unset
            // and the test fails.
            if (phase == 2 && turn == 30) game->m_player->m_life = 0;
            if (phase == 2 && turn == 60) {
                seen.dying = true;
                Shot("hud_dying");
                seen.dyingMiddle = Read(240, 160);
                seen.dyingTop = Read(240, 10);
                seen.done = true;
                PushQuit();
            }
            if (turn > 2000) {
                seen.done = true;
                PushQuit();
            }
            break;
        }
        case GS_PAUSE:
            if (turn == 15) {
                seen.paused = true;
                Shot("hud_pause");
                seen.stickWhilePaused = Read(75 - 30, 245);
            }
            if (turn >= 20) TapArea(*game, SCREEN_PAUSE, 6, turn - 20);  // resume
            phase = 1;
            break;
        default:
            if (game->m_state == GS_PLAYER_DEAD) {
                seen.done = true;
                PushQuit();
            }
            break;
        }
    };
    EXPECT_EQ(0, RunLoop(loop));

    ASSERT_TRUE(seen.inPlay);
    // The HUD's controls: the pause button, the weapon plate, the move stick, the fire button.
    EXPECT_GT(seen.pauseButton.Sum(), 0);
    EXPECT_GT(seen.fireButton.r, seen.fireButton.g + 40) << "the red fire button";
    ASSERT_TRUE(seen.paused);
    EXPECT_LT(seen.stickWhilePaused.Sum(), seen.stickBeforePause.Sum()) << "the HUD is dimmed under the list";
    EXPECT_TRUE(seen.resumed);
    ASSERT_TRUE(seen.dying);
    EXPECT_GT(seen.dyingMiddle.r, seen.dyingMiddle.g + 30) << "the red veil";
    EXPECT_LT(seen.dyingTop.Sum(), 30) << "the black bar over the top rows";
}
