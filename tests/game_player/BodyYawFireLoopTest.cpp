// The soldier stands still and holds the fire button through several bursts: the attack row
// hands over to the next one at each burst's end, and his heading stays with the view the
// whole time, also right after the view turned. His body follows, so the auto-aim searches
// where he looks rather than where the level started him.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "game/weapons/Weapon.h"
#include "tests/support/LoopAim.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class BodyYawFireLoopTest : public SampleDataRun {};

enum { kArmTurn = 10, kFirstLook = 20, kFireTurn = 30, kSecondLook = 70, kReleaseTurn = 130, kEndTurn = 150 };

struct Seen {
    bool armed = false, fireButton = false;
    float startYaw = 0.0f;
    int handOvers = 0;          // attack row left for another while the button was held
    float worstHeading = 0.0f;  // largest gap between the soldier's heading and the view
    int worstHeadingTurn = -1;
    float worstBody = 0.0f;     // largest gap of the body once it had time to turn
    int worstBodyTurn = -1;
    std::string firstFault;
};

}  // namespace

TEST_F(BodyYawFireLoopTest, StandingFireKeepsHeadingAndBodyWithTheView) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static int fireX, fireY, lastState, lookTurn;
    seen = Seen();
    fireX = fireY = lastState = lookTurn = -1;
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 2000;
        if (turn == kArmTurn) {
            TakeRifle(*mc);
            mc->m_invulnerable = true;
            seen.armed = mc->m_weapons[mc->m_currentWeapon] != nullptr && mc->m_weapons[mc->m_currentWeapon]->m_type == 0;
            seen.startYaw = mc->m_bodyYaw;
        }
        if (turn <= kArmTurn) return true;
        if (!seen.armed) return false;
        // The view turns away from the level's start heading (no look finger stays down).
        if (turn == kFirstLook || turn == kSecondLook) {
            const float offset = turn == kFirstLook ? 160.0f : 250.0f;
            mc->m_cameraYaw = mc->m_yaw = Math::AddAngle(seen.startYaw, offset);
            lookTurn = turn;
        }
        if (turn == kFireTurn) {
            GUILevel* layout = game.GetGuiLevel(game.m_guiScreen);
            const int area = game.m_fireArea;
            seen.fireButton = layout != nullptr && area >= 0 && area < layout->GetItemCount();
            if (!seen.fireButton) return false;
            fireX = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
            fireY = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
            PushMouseButton(true, fireX, fireY);
        }
        if (turn == kReleaseTurn) PushMouseButton(false, fireX, fireY);
        if (turn > kFireTurn + 2 && turn <= kReleaseTurn) {
            const int attacking = mc->IsInAttackState(-1) ? 1 : 0;
            if (lastState == 1 && attacking == 0) ++seen.handOvers;
            lastState = attacking;
        }
        if (turn > kFirstLook) {
            const float heading = std::fabs(Math::SubAngle(mc->m_yaw, mc->m_cameraYaw));
            if (heading > seen.worstHeading) {
                seen.worstHeading = heading;
                seen.worstHeadingTurn = turn;
            }
            // 15 % a frame: 40 frames bring a half turn within a quarter of a degree.
            if (turn > lookTurn + 40) {
                const float body = std::fabs(Math::SubAngle(mc->GetYaw(), mc->m_cameraYaw));
                if (body > seen.worstBody) {
                    seen.worstBody = body;
                    seen.worstBodyTurn = turn;
                }
            }
        }
        return turn < kEndTurn;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.armed);
    ASSERT_TRUE(seen.fireButton);
    ASSERT_GE(seen.handOvers, 2) << "the held fire button should run several bursts";
    EXPECT_LT(seen.worstHeading, 0.5f) << "the heading left the view by " << seen.worstHeading << " degrees at turn "
                                       << seen.worstHeadingTurn;
    EXPECT_LT(seen.worstBody, 1.0f) << "the body stayed " << seen.worstBody << " degrees off the view at turn "
                                    << seen.worstBodyTurn;
}
