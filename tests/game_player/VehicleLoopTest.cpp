// The sample level's second machine gun and the player's jeep through the real loop: the
// soldier walks up to each, the HUD's use button appears and a tap on it takes him onto the
// gun (he fires from it and the leave button takes him off) or into the jeep (the move stick
// drives it along the road and control comes back to him on foot beside it).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/MCJeep.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"
#include "tests/support/LoopControls.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleVehicles.h"

namespace {

// Plays two rides through the real loop, one on the fixed gun and one in the jeep. In both, a
// callback run each turn sets the soldier down 150 units away, walks him up with the stick until
// the game reports him in reach, then taps the use button. From there it follows a fixed timetable
// counted from the turn the last phase ended. Findings go into a static record that is checked
// after the loop, with assertions on the early phases first, since the later values mean nothing
// without them.
class VehicleLoopTest : public SampleDataRun {};

// The first two are HUD areas handed to AreaShown and TapArea; the last is compared with the first
// column of WEAPON_TYPE.
enum { kUseArea = 23, kLeaveArea = 24, kFixedMGClass = 9 };

// Shown: in the scene and not hidden.
bool Visible(Main& game, int sceneIndex) {
    // An index outside the scene's objects counts as not shown, so a hidden gun and an absent one
    // look alike here. The swap checks therefore also ask for the other gun to be visible.
    SceneMgr* scene = game.m_sceneMgr;
    if (scene == nullptr || sceneIndex < 0 || sceneIndex >= scene->m_numObjects) return false;
    SceneObject* o = scene->m_objects[sceneIndex];
    return o != nullptr && (o->m_objFlags & SceneObject::kFlagHidden) == 0;
}

struct GunSeen {
    int station = -1, highDetail = -1, lowDetail = -1;
    // leaveShownOnFoot holds true for as long as no leave button is seen during the walk; one turn
    // that shows it clears the flag for good.
    bool reached = false, useShown = false, leaveShownOnFoot = true;
    int mountedState = -1, mgWaypoint = -1;
    bool swapped = false, leaveShown = false, useHidden = false;
    int weaponType = -1, shots = 0;
    int leftState = -1, standState = -1;
    bool useAgain = false;
    bool swappedBack = false;
    float stepBack = 0.0f;
};

}  // namespace

TEST_F(VehicleLoopTest, TheUseButtonTakesTheSoldierOntoTheSecondGunHeFiresAndTheLeaveButtonTakesHimOff) {
    setenv("LANG", "en_US.UTF-8", 1);
    using namespace datakit::sample;
    static GunSeen seen;
    // walkStart serves twice: first as the start of the walk, then, once he is in reach, as turn 0
    // of the timetable at the gun.
    static int walkStart, fireX, fireY, lastShots;
    static C3DVector mountedAt;
    seen = GunSeen();
    walkStart = -1;
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (mc == nullptr || game.m_state != GS_PLAY) return turn < 2000;
        if (turn == 10) {
            Waypoint* w = StationAt(game, kSecondGunX, kSecondGunY);
            if (w == nullptr) return false;
            seen.station = w->m_levelIndex;
            mc->m_invulnerable = true;  // the level's enemies attack meanwhile
            // Noted before he mans the gun, because the station's m_gunObject changes to the
            // high-detail object while he is on it.
            seen.lowDetail = w->m_gunObject;
            seen.highDetail = Waypoint::m_MGHighPolyObjectIdx;
            // 150 units east of the gun, facing it.
            const float x = kSecondGunX + 150.0f, y = kSecondGunY;
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 0.0f, true, true));
            Face(*mc, kSecondGunX, kSecondGunY);
            walkStart = turn + 2;
        }
        // He is turned to the gun again on each turn of the walk, so the stick's "up" keeps
        // leading to it.
        if (walkStart >= 0 && !seen.reached) {
            Face(*mc, kSecondGunX, kSecondGunY);
            HoldStickUp(game, turn - walkStart, 1000);
            seen.leaveShownOnFoot = seen.leaveShownOnFoot && !AreaShown(game, kLeaveArea);
            // The game names the station here once he is close enough. The stick is let go on the
            // same turn so that he does not walk past.
            if (mc->m_mgWaypoint == seen.station) {
                seen.reached = true;
                HoldStickUp(game, 1000, 1000);
                walkStart = turn;
            }
            // An approach that takes until turn 400 ends the run with reached still false.
            return turn < 400;
        }
        const int t = turn - walkStart;
        if (t == 5) seen.useShown = AreaShown(game, kUseArea);
        // The tap is spread over four turns, handed on as phases 0 to 3. The use button was looked
        // at on turn 5, before the tap could change it.
        if (t >= 6 && t <= 9) TapArea(game, SCREEN_HUD, kUseArea, t - 6);
        if (t == 20) {
            seen.mountedState = mc->m_state;
            seen.mgWaypoint = mc->m_mgWaypoint;
            Waypoint* w = StationAt(game, kSecondGunX, kSecondGunY);
            // All three must hold: the station points to the high-detail gun, that one is visible
            // and the low-detail one is not.
            seen.swapped = w != nullptr && w->m_gunObject == seen.highDetail && Visible(game, seen.highDetail) &&
                           !Visible(game, seen.lowDetail);
            seen.leaveShown = AreaShown(game, kLeaveArea);
            seen.useHidden = !AreaShown(game, kUseArea);
            Weapon* weapon = mc->m_weapons != nullptr ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
            // A missing weapon is recorded as -1, which the assertion on weaponType stops before
            // it can be used as an index into WEAPON_TYPE.
            seen.weaponType = weapon != nullptr ? weapon->m_type : -1;
            lastShots = weapon != nullptr ? weapon->m_attackShots : 0;
            GUILevel* hud = game.GetGuiLevel(SCREEN_HUD);
            const int area = game.m_fireArea;
            // Without a valid fire area nothing is pressed, and the count of shots stays at 0 and
            // fails its check.
            if (hud != nullptr && area >= 0 && area < hud->GetItemCount()) {
                fireX = hud->GetParamValue(area, GUILevel::PARAM_X) + hud->GetParamValue(area, GUILevel::PARAM_W) / 2;
                fireY = hud->GetParamValue(area, GUILevel::PARAM_Y) + hud->GetParamValue(area, GUILevel::PARAM_H) / 2;
                PushMouseButton(true, fireX, fireY);
            }
        }
        if (t > 20 && t <= 45) {
            // The gun's belt never runs out: its shots are counted by the weapon.
            Weapon* weapon = mc->m_weapons[mc->m_currentWeapon];
            // Counts the turns on which the counter rose, not the sum of the rises, so a counter
            // that starts over does no harm. Turns 21 to 45 give 25 chances, of which 10 must show
            // a shot.
            if (weapon->m_attackShots > lastShots) ++seen.shots;
            lastShots = weapon->m_attackShots;
        }
        if (t == 46) PushMouseButton(false, fireX, fireY);
        // Taken on the turn the tap on the leave button begins, as the point from which the step
        // back is measured.
        if (t == 50) mountedAt = *mc->m_pos;
        if (t >= 50 && t <= 53) TapArea(game, SCREEN_HUD, kLeaveArea, t - 50);
        // Looks soon after the tap ends at t = 53, to catch him while he is still in the state of
        // getting off; by t = 150 he must be standing again.
        if (t == 56) {
            seen.leftState = mc->m_state;
            Waypoint* w = StationAt(game, kSecondGunX, kSecondGunY);
            seen.swappedBack = w != nullptr && w->m_gunObject == seen.lowDetail && !Visible(game, seen.highDetail) &&
                               Visible(game, seen.lowDetail);
            seen.stepBack = Math::GetDistance(mountedAt.x, mountedAt.y, mc->m_pos->x, mc->m_pos->y);
        }
        if (t == 150) {
            // Still at the gun: he stands and may man it again.
            seen.standState = mc->m_state;
            seen.useAgain = AreaShown(game, kUseArea) && !AreaShown(game, kLeaveArea);
            return false;
        }
        return true;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_GE(seen.station, 0);
    ASSERT_GE(seen.highDetail, 0) << "the level places the high-detail gun";
    ASSERT_NE(seen.highDetail, seen.lowDetail);
    ASSERT_TRUE(seen.reached) << "he walks up to the gun";
    EXPECT_TRUE(seen.leaveShownOnFoot) << "no leave button on foot";
    EXPECT_TRUE(seen.useShown);
    // A range is accepted because the state may differ by the time t = 20 is sampled.
    EXPECT_TRUE(seen.mountedState >= 187 && seen.mountedState <= 191) << seen.mountedState;
    EXPECT_EQ(seen.station, seen.mgWaypoint);
    EXPECT_TRUE(seen.swapped) << "the high-detail gun takes the station gun's place";
    EXPECT_TRUE(seen.leaveShown);
    EXPECT_TRUE(seen.useHidden);
    ASSERT_GE(seen.weaponType, 0);
    EXPECT_EQ(kFixedMGClass, WEAPON_TYPE[seen.weaponType][0]) << "the gun's own weapon in hand";
    EXPECT_GE(seen.shots, 10) << "held fire shoots the gun about every 80 ms";
    EXPECT_EQ(192, seen.leftState) << "getting off the gun";
    EXPECT_EQ(0, seen.standState);
    EXPECT_TRUE(seen.useAgain);
    EXPECT_TRUE(seen.swappedBack);
    EXPECT_GT(seen.stepBack, 10.0f) << "he steps back off the gun";
}

namespace {

// The two distances start huge, so a value never measured fails its upper limit. driver and
// soldier both start at -1 and would match, so their comparison counts only after found and
// driving have been asserted.
struct JeepSeen {
    bool found = false, reached = false, useShown = false, driving = false;
    int enterState = -1, driver = -1, soldier = -1;
    C3DVector start, driven;
    float speed = 0.0f;
    bool backOnFoot = false, jeepReleased = false;
    int footState = -1, walkState = -1;
    float distanceToJeep = 1e9f, groundGap = 1e9f;
};

}  // namespace

TEST_F(VehicleLoopTest, TheUseButtonPutsTheSoldierInTheJeepTheStickDrivesItAndControlComesBackToHimOnFoot) {
    setenv("LANG", "en_US.UTF-8", 1);
    static JeepSeen seen;
    static int phaseStart;
    static C3DVector climb;
    seen = JeepSeen();
    phaseStart = -1;
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        MCJeep* jeep = game.m_mcJeep;
        // A missing soldier or jeep ends the run at once, before the game state is looked at.
        if (mc == nullptr || jeep == nullptr) return false;
        if (game.m_state != GS_PLAY) return turn < 2000;
        if (turn == 10) {
            seen.found = true;
            // The level's enemies attack meanwhile; he is not to die of it here.
            mc->m_invulnerable = true;
            seen.soldier = mc->m_levelIndex;
            seen.start = *jeep->m_pos;
            jeep->GetStartClimbPos(climb);
            // GetStartClimbPos gives an offset from the jeep, so the jeep's position is added to
            // get a point in the world. Once is enough, as the jeep stands still during the walk.
            climb = climb + *jeep->m_pos;
            // 150 units off the jeep's door, facing it.
            const float x = climb.x, y = climb.y + 150.0f;
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 0.0f, true, true));
            Face(*mc, climb.x, climb.y);
            phaseStart = turn + 2;
        }
        // Nothing happens until the setup on turn 10 has given phaseStart a value.
        if (phaseStart < 0) return true;
        const int t = turn - phaseStart;
        if (!seen.reached) {
            Face(*mc, climb.x, climb.y);
            HoldStickUp(game, t, 1000);
            // Asked on each turn of the walk; the first yes ends it, releases the stick and starts
            // the count for getting in.
            if (mc->CanTakeJeep()) {
                seen.reached = true;
                HoldStickUp(game, 1000, 1000);
                phaseStart = turn;
            }
            return t < 400;
        }
        if (!seen.driving) {
            if (t == 5) seen.useShown = AreaShown(game, kUseArea);
            if (t >= 6 && t <= 9) TapArea(game, SCREEN_HUD, kUseArea, t - 6);
            if (t == 10) seen.enterState = mc->m_state;
            // The tap only starts the climb. The phase ends when the jeep has become the game's
            // player, for which it has 300 turns.
            if (game.m_player == jeep) {
                seen.driving = true;
                seen.driver = jeep->m_driverIndex;
                phaseStart = turn;
            }
            return t < 300;
        }
        // Ahead along the road for 40 frames, then let go.
        HoldStickUp(game, t - 2, 42);
        if (t == 40) seen.speed = jeep->m_speed;
        if (t == 50) {
            seen.driven = *jeep->m_pos;
            // Control back to the soldier, standing, as the level scripts hand it back.
            game.SwitchControl(mc, false);
            mc->SetState(Actor::STATE_IDLE, mc->m_yaw);
        }
        if (t == 55) {
            // Control is held in three places, the game's player, the soldier's flag and his
            // state, and all must agree. The jeep's own flag is checked apart from them.
            seen.backOnFoot = game.m_player == mc && mc->m_isControlled && mc->m_state == Actor::STATE_IDLE;
            seen.jeepReleased = !jeep->m_isControlled;
            seen.footState = mc->m_state;
            seen.distanceToJeep = Math::GetDistance(mc->m_pos->x, mc->m_pos->y, jeep->m_pos->x, jeep->m_pos->y);
            // The absolute value makes both floating above the ground and sinking into it count as
            // a gap.
            seen.groundGap = std::fabs(mc->GetTerrainHeight(mc->m_pos->x, mc->m_pos->y, mc->m_pos->z, false, true) -
                                       mc->m_pos->z);
        }
        // The hold is longer than the test needs: the run ends at t = 75, so he is sampled 15
        // turns into the walk with the stick still up.
        if (t >= 60) HoldStickUp(game, t - 60, 80);
        if (t == 75) {
            seen.walkState = mc->m_state;
            return false;
        }
        return true;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.found) << "the level has the player's jeep";
    ASSERT_TRUE(seen.reached) << "he walks up to the jeep's door";
    EXPECT_TRUE(seen.useShown);
    EXPECT_EQ(326, seen.enterState) << "getting in";
    ASSERT_TRUE(seen.driving) << "the jeep takes control once he is seated";
    // The jeep's driver must be the soldier's own index, noted before he got in.
    EXPECT_EQ(seen.soldier, seen.driver);
    EXPECT_GT(seen.speed, 0.5f);
    // The two checks together describe the road: more than 300 units gained in x, with y kept
    // within 100 of where the jeep started.
    EXPECT_GT(seen.driven.x, seen.start.x + 300.0f) << "driven east along the road";
    EXPECT_NEAR(seen.start.y, seen.driven.y, 100.0f) << "still on the road";
    EXPECT_TRUE(seen.backOnFoot) << seen.footState;
    EXPECT_TRUE(seen.jeepReleased);
    EXPECT_LT(seen.distanceToJeep, 120.0f) << "beside the jeep";
    EXPECT_LT(seen.groundGap, 2.0f) << "standing on the ground (a few frames after getting out, still settling)";
    EXPECT_EQ(8, seen.walkState) << "and walks off";
}
