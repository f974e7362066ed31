// A finger dragged a strip's width to the left along the HUD's weapon strip changes the
// sample soldier's weapon through the real loop: he runs the weapon-change rows and stands
// again holding the next usable weapon.
#include <gtest/gtest.h>

#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class WeaponStripLoopTest : public SampleDataRun {};

struct Seen {
    bool strip = false, canSwitch = false;
    int before = -1, expected = -1, after = -1, endState = -1;
    bool changeRows = false;
};

const int kStripArea = 13;
enum { kPressTurn = 20, kReleaseTurn = 32, kEndTurn = 120 };

}  // namespace

TEST_F(WeaponStripLoopTest, DraggingTheStripChangesToTheNextWeapon) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static int x0, y0, w;
    seen = Seen();
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (mc == nullptr || game.m_state != GS_PLAY) return turn < 2000;
        if (turn == 10) {
            // A second usable weapon when the sample gives only one.
            seen.canSwitch = mc->CanSwitchWeapon();
            if (!seen.canSwitch) {
                for (int k = 0; k < mc->m_weaponCount && !seen.canSwitch; ++k) {
                    Weapon* other = mc->m_weapons[k];
                    if (other == nullptr || k == mc->m_currentWeapon || other->IsGrenade() || !other->CanSwitch()) continue;
                    other->m_slot = 1;
                    if (!other->HasBullets()) other->m_bullets = 30;
                    seen.canSwitch = mc->CanSwitchWeapon();
                }
            }
            seen.before = mc->m_currentWeapon;
            seen.expected = mc->GetNextWeapon(-1, 1);
        }
        if (turn == kPressTurn) {
            GUILevel* hud = game.GetGuiLevel(game.m_guiScreen);
            seen.strip = hud != nullptr && kStripArea < hud->GetItemCount() &&
                         hud->GetParamValue(kStripArea, GUILevel::PARAM_W) > 0;
            if (!seen.strip) return false;
            w = hud->GetParamValue(kStripArea, GUILevel::PARAM_W);
            x0 = hud->GetParamValue(kStripArea, GUILevel::PARAM_X) + w / 2;
            y0 = hud->GetParamValue(kStripArea, GUILevel::PARAM_Y) + hud->GetParamValue(kStripArea, GUILevel::PARAM_H) / 2;
            PushMouseButton(true, x0, y0);
        }
        // The finger moves left a quarter of the strip per turn, a little past its width.
        if (turn > kPressTurn && turn <= kPressTurn + 5) {
            int const step = w / 4 + 2;
            PushMouseMotion(x0 - step * (turn - kPressTurn), y0, -step, 0);
        }
        if (turn == kReleaseTurn) PushMouseButton(false, x0 - (w / 4 + 2) * 5, y0);
        if (turn > kPressTurn && mc->IsChangingWeapon(-1)) seen.changeRows = true;
        if (turn == kEndTurn) {
            seen.after = mc->m_currentWeapon;
            seen.endState = mc->m_state;
        }
        return turn < kEndTurn;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.canSwitch);
    ASSERT_TRUE(seen.strip);
    ASSERT_GE(seen.expected, 0);
    EXPECT_NE(seen.before, seen.expected);
    EXPECT_TRUE(seen.changeRows);
    EXPECT_EQ(seen.expected, seen.after);
    EXPECT_EQ(0, seen.endState);
}
