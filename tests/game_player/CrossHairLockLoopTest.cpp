// The sample soldier takes aim through the real loop: he turns to open ground, a rifleman
// the start trigger spawned is held on his aim ray, the crosshair locks on him and turns red
// on the presented frame, and the held fire button then hurts him.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/gui/GUILevel.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/weapons/Weapon.h"
#include "tests/support/LoopAim.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

// The whole scenario runs inside the onTurn callback, which acts as a small state machine: arm the
// soldier, find an enemy, turn to open ground, hold the enemy there until the lock, then fire
// until he is hurt. Progress between turns lives in static variables, and each stage is skipped
// once its marker in Seen is set. Returning true keeps the loop going and false ends it. The
// callback only records what it sees; the checks run after the loop has ended, in the order of the
// stages, so the first fatal failure names the stage that stopped.
class CrossHairLockLoopTest : public SampleDataRun {};

// A field left at -1 or false means that its stage was never reached.
struct Seen {
    bool armed = false, enemyFound = false, clear = false, fireButton = false;
    int stateBefore = -1, redBefore = -1;
    int lockTurn = -1, redLocked = -1, crossX = -1, crossY = -1;
    int lifeBefore = -1, lifeAfter = -1, stateAfter = -1;
    bool hurt = false;
};

// kLockTimeout counts from kEnemyTurn, not from the moment the enemy is found, so finding him and
// turning to open ground use up the same 200 turns. kFireTimeout counts from the press of the
// button.
enum { kArmTurn = 10, kEnemyTurn = 30, kLockTimeout = 200, kFireTimeout = 100 };

}  // namespace

TEST_F(CrossHairLockLoopTest, AnEnemyUnderTheCrossHairTurnsItRedAndTheShotHurtsHim) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    // Static because the callback captures nothing. The coordinates and the spot need no reset, as
    // they are written before they are read.
    static int enemyIdx, fireX, fireY, fireTurn, lookYaw, lookTurn;
    static C3DVector spot;
    seen = Seen();
    enemyIdx = fireTurn = lookYaw = lookTurn = -1;
    PlayLoop run;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 2000;
        if (turn == kArmTurn) {
            // The rifle (row 0) in hand; the enemies' shots do not end the run.
            TakeRifle(*mc);
            mc->m_invulnerable = true;
            seen.armed = mc->m_weapons[mc->m_currentWeapon] != nullptr && mc->m_weapons[mc->m_currentWeapon]->m_type == 0;
        }
        // Before turn 30 the loop goes on regardless; from then on an unarmed soldier ends the
        // run.
        if (turn < kEnemyTurn || !seen.armed) return turn < kEnemyTurn || seen.armed;
        Weapon* w = mc->m_weapons[mc->m_currentWeapon];
        // The index is kept rather than a pointer, and the entity is looked up afresh each turn.
        // If the slot no longer holds an NPC, the search starts again.
        NPC* enemy = enemyIdx >= 0 ? dynamic_cast<NPC*>(game.m_entities[enemyIdx]) : nullptr;
        if (enemy == nullptr) {
            enemy = SpawnedEnemy(game);
            if (enemy == nullptr) return turn < kEnemyTurn + 200;
            seen.enemyFound = true;
            enemyIdx = enemy->m_levelIndex;
            // Nothing under the crosshair yet.
            seen.stateBefore = w->m_crossHairState;
            seen.redBefore = RedAround(static_cast<int>(Weapon::m_crossHairPos2dX), static_cast<int>(Weapon::m_crossHairPos2dY));
            lookYaw = 0;
            lookTurn = turn;
        }
        if (!seen.clear) {
            // The soldier turns, 15 degrees at a time, until his aim ray crosses open ground.
            if (turn == lookTurn) {
                // All 24 directions, 0 to 345 degrees, have failed.
                if (lookYaw >= 360) return false;
                mc->m_cameraYaw = mc->m_yaw = mc->m_bodyYaw = static_cast<float>(lookYaw);
                return true;
            }
            // Each direction takes three turns, so the loop has run with the new yaw before the
            // ray is read. A yaw set on turn 30 is tested on turn 32, and the next one is set on
            // turn 33.
            if (turn < lookTurn + 2) return true;
            seen.clear = OpenGroundAhead(game, *w, spot);
            if (!seen.clear) {
                lookYaw += 15;
                lookTurn = turn + 1;
                return true;
            }
        }
        if (seen.lockTurn < 0) {
            // Held in place until the crosshair finds him.
            enemy->m_pos->x = spot.x;
            enemy->m_pos->y = spot.y;
            enemy->m_yaw = mc->m_cameraYaw + 180.0f;
            // A lock on some other enemy does not count.
            if (w->m_crossHairState == Weapon::TARGETING_LOCKED && w->m_targetIdx == enemyIdx) {
                seen.lockTurn = turn;
                seen.crossX = static_cast<int>(Weapon::m_crossHairPos2dX);
                seen.crossY = static_cast<int>(Weapon::m_crossHairPos2dY);
                seen.redLocked = RedAround(seen.crossX, seen.crossY);
                seen.lifeBefore = enemy->m_life;
                GUILevel* layout = game.GetGuiLevel(game.m_guiScreen);
                int const area = game.m_fireArea;
                // The area is checked against the layout first, because it is used as an item
                // index just below.
                seen.fireButton = layout != nullptr && area >= 0 && area < layout->GetItemCount();
                if (!seen.fireButton) return false;
                fireX = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
                fireY = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
                // The button stays down over the following turns. The enemy is no longer moved
                // from here on.
                PushMouseButton(true, fireX, fireY);
                fireTurn = turn;
            }
            return turn < kEnemyTurn + kLockTimeout;
        }
        // Recorded every turn, so a failure message shows the last values.
        seen.lifeAfter = enemy->m_life;
        seen.stateAfter = enemy->m_state;
        if (enemy->m_life < seen.lifeBefore) {
            seen.hurt = true;
            PushMouseButton(false, fireX, fireY);
            return false;
        }
        return turn < fireTurn + kFireTimeout;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.armed);
    ASSERT_TRUE(seen.enemyFound) << "the start trigger spawns the riflemen";
    ASSERT_TRUE(seen.clear) << "no open ground around the start";
    EXPECT_EQ(Weapon::TARGETING_NONE, seen.stateBefore);
    EXPECT_EQ(0, seen.redBefore) << "the resting crosshair is not red";
    ASSERT_GE(seen.lockTurn, 0) << "the crosshair never locked on the rifleman in front";
    EXPECT_GT(seen.redLocked, 10) << "the locked crosshair at (" << seen.crossX << ", " << seen.crossY
                                  << ") is not drawn red";
    ASSERT_TRUE(seen.fireButton);
    EXPECT_TRUE(seen.hurt) << "life " << seen.lifeBefore << " -> " << seen.lifeAfter << ", state " << seen.stateAfter;
}
