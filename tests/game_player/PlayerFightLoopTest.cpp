// The sample soldier fights through the real loop: with the fire button held his rifle
// shoots every 120 ms on 40 ms frames, through the attack's restarts. Drained, he dies, the
// death screen follows, and a tap on it restarts him at the checkpoint standing with full
// life.
#include <gtest/gtest.h>

#include <vector>

#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/weapons/Weapon.h"
#include "tests/support/LoopAim.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class PlayerFightLoopTest : public SampleDataRun {};

// The centre of the fire button on the current screen.
bool FireButton(Main& game, int& x, int& y) {
    GUILevel* layout = game.GetGuiLevel(game.m_guiScreen);
    int const area = game.m_fireArea;
    if (layout == nullptr || area < 0 || area >= layout->GetItemCount()) return false;
    x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
    y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
    return true;
}

struct Seen {
    int maxLife = -1, weaponType = -1;
    bool fireButton = false;
    std::vector<int> shotTimes;  // game msec of each shot while the button was held
    std::vector<int> frameTimes;
    int shotsAfterRelease = 0;
    bool died = false, deathScreen = false, restarted = false;
    int restartState = -1, restartLife = -1;
};

enum { kFireTurn = 40, kReleaseTurn = 90, kDrainTurn = 110 };

}  // namespace

TEST_F(PlayerFightLoopTest, HeldFireShootsEvery120MsAndDeathRestartsAtTheCheckpoint) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static int fireX, fireY, gameTime, lastClip, deadTurns;
    seen = Seen();
    gameTime = lastClip = deadTurns = 0;
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (mc == nullptr) return false;
        if (game.m_state == GS_PLAYER_DEAD) {
            seen.deathScreen = true;
            // The death screen answers a tap on its continue choice once its red has faded in.
            ++deadTurns;
            TapArea(game, SCREEN_HUD, 14, deadTurns % 30 - 25);
            return deadTurns < 400;
        }
        if (game.m_state != GS_PLAY) return turn < 2000;
        if (seen.deathScreen) {
            if (turn < 5) return true;
            seen.restarted = true;
            seen.restartState = mc->m_state;
            seen.restartLife = mc->m_life;
            return false;
        }
        Weapon* w = mc->m_weapons != nullptr ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        if (turn == 10) {
            seen.maxLife = mc->GetMaxLife();
            // The rifle (row 0) in hand.
            TakeRifle(*mc);
            w = mc->m_weapons[mc->m_currentWeapon];
            seen.weaponType = w != nullptr ? w->m_type : -1;
        }
        if (w == nullptr) return false;
        if (turn == kFireTurn) {
            seen.fireButton = FireButton(game, fireX, fireY);
            if (seen.fireButton) PushMouseButton(true, fireX, fireY);
            lastClip = w->m_bulletsInClip;
        }
        if (turn > kFireTurn && turn <= kReleaseTurn) {
            gameTime += game.m_frameTime;
            seen.frameTimes.push_back(game.m_frameTime);
            if (w->m_bulletsInClip < lastClip) seen.shotTimes.push_back(gameTime);
            lastClip = w->m_bulletsInClip;
        }
        if (turn == kReleaseTurn) PushMouseButton(false, fireX, fireY);
        if (turn > kReleaseTurn + 2 && turn < kDrainTurn) {
            if (w->m_bulletsInClip < lastClip) ++seen.shotsAfterRelease;
            lastClip = w->m_bulletsInClip;
        }
        if (turn == kDrainTurn) {
            // A blow of all his life lands through every protection.
            mc->UpdateLife(-mc->m_life, -1, -1, false);
            seen.died = mc->m_life == 0;
        }
        return turn < kDrainTurn + 300;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_GT(seen.maxLife, 0);
    ASSERT_EQ(0, seen.weaponType);
    ASSERT_TRUE(seen.fireButton);

    for (int ms : seen.frameTimes) ASSERT_EQ(40, ms);
    ASSERT_GE(seen.shotTimes.size(), 10u) << "50 frames of held fire";
    for (size_t i = 1; i < seen.shotTimes.size(); ++i)
        EXPECT_EQ(120, seen.shotTimes[i] - seen.shotTimes[i - 1]) << "shot " << i;
    EXPECT_EQ(0, seen.shotsAfterRelease);

    EXPECT_TRUE(seen.died);
    EXPECT_TRUE(seen.deathScreen);
    ASSERT_TRUE(seen.restarted);
    EXPECT_EQ(0, seen.restartState);
    EXPECT_EQ(seen.maxLife, seen.restartLife);
}
