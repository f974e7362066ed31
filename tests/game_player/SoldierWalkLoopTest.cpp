// The sample level's soldier through the real event loop: he stands with full life and
// the controls on, the move stick puts him in his walk and he stands again when it is let
// go; he stays on the rolling ground. (The sample set has no soldier model or animations,
// so the walk's step, which runs on the animation clock, is not measured here.)
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"

namespace {

class SoldierWalkLoopTest : public SampleDataRun {};

struct Seen {
    bool inPlay = false, loaded = false, inputOn = false;
    int life = 0, maxLife = -1;
    C3DVector start;
    int walkState = -1, standState = -1;
    float groundGap = 1e9f;
    bool done = false;
};

}  // namespace

TEST_F(SoldierWalkLoopTest, TheMoveStickPutsTheSoldierInHisWalkAndLettingGoStopsHim) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static int lastState, turn;
    static int stickX, stickY;
    seen = Seen();
    lastState = -1;
    turn = 0;
    LoopRun loop;
    loop.nullGL = true;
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
            if (!game->m_listFading) TapArea(*game, game->m_guiScreen, game->m_firstRowArea, turn % 40 - 20);
            break;
        case GS_BRIEFING:
        case GS_LEVEL_READY:
            Tap(turn - 10);
            break;
        case GS_PLAY: {
            MC* mc = game->m_mc;
            if (mc == nullptr || game->m_player != mc) break;
            if (turn == 20) {
                seen.inPlay = true;
                seen.loaded = mc->m_loaded;
                seen.inputOn = game->m_inputEnabled;
                seen.life = mc->m_life;
                seen.maxLife = mc->GetMaxLife();
                seen.start = *mc->m_pos;
                // Up the clear way north from the start (ahead, north-east, he would reach
                // the cover course's sandbags and vault them).
                mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = 90.0f;
                CInputJoystick* stick = game->m_leftJoystick;
                stickX = stick != nullptr ? static_cast<int>(stick->m_pos.x) : 80;
                stickY = stick != nullptr ? static_cast<int>(stick->m_pos.y) : 240;
                PushMouseButton(true, stickX, stickY);
            } else if (turn > 20 && turn <= 25) {
                // Push the stick straight up, well past its dead zone.
                PushMouseMotion(stickX, stickY - 10 * (turn - 20), 0, -10);
            } else if (turn == 70) {
                seen.walkState = mc->m_state;
                seen.groundGap = std::fabs(mc->GetTerrainHeight(mc->m_pos->x, mc->m_pos->y, mc->m_pos->z, false, true) -
                                           mc->m_pos->z);
                PushMouseButton(false, stickX, stickY - 50);
            } else if (turn == 80) {
                seen.standState = mc->m_state;
                seen.done = true;
                PushQuit();
            }
            break;
        }
        default:
            break;
        }
        if (turn > 3000) {
            seen.done = true;
            PushQuit();
        }
    };
    EXPECT_EQ(0, RunLoop(loop));

    ASSERT_TRUE(seen.inPlay);
    EXPECT_TRUE(seen.loaded);
    EXPECT_TRUE(seen.inputOn);
    EXPECT_GT(seen.maxLife, 0);
    EXPECT_EQ(seen.maxLife, seen.life);
    EXPECT_EQ(8, seen.walkState) << "walking while the stick is held";
    EXPECT_LT(seen.groundGap, 1.0f) << "he follows the slope";
    EXPECT_EQ(0, seen.standState) << "standing again once the stick is let go";
}
