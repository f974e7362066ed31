// Sample level 1 through the real event loop, with the controls a player uses: the HUD's dash
// button takes the soldier east from his start into the sandbags, over them and on to the
// concrete barrier behind them; the grenade button throws from the barrier; he walks up to
// the player tank, the use button puts him in it, the stick turns it toward the jeep the start
// script sent along its route and the fire area fires its cannon at it: the shells hurt the
// enemy jeep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/MC.h"
#include "game/entities/MCTank.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "tests/support/LoopControls.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Level01.h"

namespace {

class SkillsLoopTest : public SampleDataRun {};

enum { kGrenadeArea = 4, kDashArea = 9, kUseArea = 23 };
// Pixels of the dash icon and of the use button, as the player sees them.
enum { kDashIconX = 345, kDashIconY = 289, kUseX = 342, kUseY = 172 };

// The centre of a HUD touch area.
void Centre(Main& game, int area, int& x, int& y) {
    GUILevel* hud = game.GetGuiLevel(SCREEN_HUD);
    x = hud->GetParamValue(area, GUILevel::PARAM_X) + hud->GetParamValue(area, GUILevel::PARAM_W) / 2;
    y = hud->GetParamValue(area, GUILevel::PARAM_Y) + hud->GetParamValue(area, GUILevel::PARAM_H) / 2;
}

void Press(Main& game, int area, bool down) {
    int x, y;
    Centre(game, area, x, y);
    PushMouseButton(down, x, y);
}

CollisionGeometry* Geometry(Main& game, int index) {
    if (index < 0 || index >= game.m_entityTableSize) return nullptr;
    return dynamic_cast<CollisionGeometry*>(game.m_entities[index]);
}

// The soldier's own live grenade in the projectile pool, -1 none.
int LiveGrenade(MC& mc) {
    for (int k = 0; k < Bullet::kPoolSize; ++k) {
        Bullet const& b = Bullet::m_bulletPool[k];
        if (b.m_alive && b.m_owner == &mc && Bullet::IsGrenadeType(b.m_weaponType)) return k;
    }
    return -1;
}

JeepNPC* EnemyJeep(Main& game) {
    for (int i = 0; i < game.m_npcPoolSize; ++i) {
        JeepNPC* jeep = dynamic_cast<JeepNPC*>(game.m_npcPool[i]);
        if (jeep != nullptr && jeep->IsSpawned()) return jeep;
    }
    return nullptr;
}

enum Step { DASH_IN, LIFT_IN_LOW, VAULT, DASH_ON, THROW, FLIGHT, BACK, LEAVE, WALK, BOARD, SHELL, DONE };

struct Seen {
    int step = DASH_IN, stepStart = 0;
    int lowCover = -1, highCover = -1, lowState = -1, highState = -1;
    float vaultFrom = 0.0f, vaultTo = 0.0f;
    int grenades = -1, grenadesAfter = -1, grenadeSlot = -1;
    float peak = -1e9f;
    C3DVector landed;
    bool exploded = false;
    float groundGap = 1e9f;
    int backState = -1, backCover = -1, leftState = -1;
    bool useShown = false;
    int shots = 0;
    bool steppedOut = false, boarded = false, turned = false;
    C3DVector throwFrom;
    float bodyYaw = 0.0f, tankYaw = 1.0f, turretYaw = 0.0f, toJeep = 180.0f;
    int jeepLifeAtFire = -1, jeepLifeLeast = -1;
    bool jeepPlayerSide = true, jeepDestroyed = false;
    Px dashPressed, dashReleased, useOnFoot, useInTank;
};

}  // namespace

TEST_F(SkillsLoopTest, TheSoldierDashesThrowsFromCoverBoardsTheTankAndFiresAtTheJeep) {
    setenv("LANG", "en_US.UTF-8", 1);
    using namespace datakit::sample;
    static Seen seen;
    seen = Seen();
    PlayLoop run;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (mc == nullptr || game.m_state != GS_PLAY) return turn < 2000;
        if (turn < 10) return true;
        if (turn == 10) {
            game.SRand(1234);
            mc->m_invulnerable = true;  // the level's enemies attack meanwhile
            const float x = kPlayerStartX, y = kPlayerStartY - 50.0f;
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 0.0f, true, true));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = 0.0f;  // east, at the covers
            mc->m_cameraPitch = 0.0f;
            seen.stepStart = turn + 2;
            return true;
        }
        const int t = turn - seen.stepStart;
        if (t < 0) return true;
        auto next = [&](int step) {
            seen.step = step;
            seen.stepStart = turn + 1;
        };
        CollisionGeometry* cover = Geometry(game, mc->m_coverEntityIdx);
        switch (seen.step) {
        case DASH_IN:
            // Held: he runs at the sandbags and takes them.
            if (t == 0) Press(game, kDashArea, true);
            if (t == 3) seen.dashPressed = Read(kDashIconX, kDashIconY);
            if (cover != nullptr && mc->m_state != 181) {
                seen.lowCover = mc->m_coverEntityIdx;
                seen.lowState = mc->m_state;
                Press(game, kDashArea, false);
                next(LIFT_IN_LOW);
            }
            return t < 100;
        case LIFT_IN_LOW:
            // Pressed again in the low cover: he vaults it.
            if (t == 8) seen.dashReleased = Read(kDashIconX, kDashIconY);
            if (t == 10) Press(game, kDashArea, true);
            if (mc->m_state == 16) {
                seen.vaultFrom = mc->m_pos->x;
                next(VAULT);
            }
            return t < 100;
        case VAULT:
            // The vault carries him over the sandbags by its jump length.
            if (mc->m_state == 16) {
                // Meanwhile the player turns the view a little to the right, toward the south
                // end of the barrier, where he can step out past it.
                mc->m_cameraYaw = -12.0f;
                return t < 100;
            }
            seen.vaultTo = mc->m_pos->x;
            next(DASH_ON);
            return true;
        case DASH_ON:
            if (cover != nullptr && cover->IsHighCover() && mc->m_state != 181) {
                seen.highCover = mc->m_coverEntityIdx;
                seen.highState = mc->m_state;
                Press(game, kDashArea, false);
                next(THROW);
            }
            return t < 200;
        case THROW:
            if (t == 0) {
                // The enemy jeep's route runs through the barrier and ends beside it; it is
                // sent back east so that he can return into the cover after the throw.
                JeepNPC* jeep = EnemyJeep(game);
                if (jeep != nullptr) jeep->m_pos->x = 800.0f;
            }
            if (t == 20) {
                seen.grenadeSlot = mc->m_grenadeSlot;
                if (mc->m_grenadeSlot >= 0) seen.grenades = mc->m_weapons[mc->m_grenadeSlot]->m_bulletsInClip;
                mc->m_cameraYaw = 0.0f;
                mc->m_cameraPitch = 20.0f;  // a lob of about 950
                Press(game, kGrenadeArea, true);
            }
            if (t == 23) Press(game, kGrenadeArea, false);
            if (t == 23) seen.throwFrom = *mc->m_pos;
            if (t > 23 && mc->IsInThrowGrenade(-1)) {
                seen.steppedOut = mc->m_pos->y < -925.0f - 40.0f;  // south of the barrier's end
            }
            if (t > 23 && LiveGrenade(*mc) >= 0) {
                seen.throwFrom = *mc->m_pos;
                next(FLIGHT);
            }
            return t < 200;
        case FLIGHT: {
            static int slot = -1;
            if (t == 0) slot = LiveGrenade(*mc);
            Bullet const& b = Bullet::m_bulletPool[slot];
            if (b.m_alive) {
                seen.peak = std::max(seen.peak, b.m_pos.z);
                seen.landed = b.m_pos;
                return t < 400;
            }
            seen.exploded = true;
            seen.grenadesAfter = mc->m_weapons[mc->m_grenadeSlot]->m_bulletsInClip;
            seen.groundGap = b.m_pos.z - mc->GetTerrainHeight(b.m_pos.x, b.m_pos.y, b.m_pos.z + 200.0f, true, false);
            next(BACK);
            return true;
        }
        case BACK:
            // The throw ends with him back in the barrier's cover.
            if (!mc->IsInThrowGrenade(-1)) {
                seen.backState = mc->m_state;
                seen.backCover = mc->m_coverEntityIdx;
                next(LEAVE);
            }
            return t < 300;
        case LEAVE:
            // A tap on the dash button takes him out of the high cover.
            if (t == 10) Press(game, kDashArea, true);
            if (t == 13) Press(game, kDashArea, false);
            if (t > 13 && mc->m_coverEntityIdx < 0 && !mc->IsInExitCover(-1)) {
                seen.leftState = mc->m_state;
                next(WALK);
            }
            return t < 200;
        case WALK: {
            // From 150 off the tank's climbing place, away from the tank, walking at it.
            static C3DVector climb;
            MCTank* tank = game.m_mcTank;
            if (tank == nullptr) return false;
            if (t == 0) {
                tank->GetStartClimbPos(climb);
                const float out = 150.0f / std::max(1.0f, std::sqrt(climb.x * climb.x + climb.y * climb.y));
                const float x = tank->m_pos->x + climb.x * (1.0f + out), y = tank->m_pos->y + climb.y * (1.0f + out);
                climb = climb + *tank->m_pos;
                mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, mc->m_pos->z + 100.0f, true, true));
            }
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw =
                Math::Atan2(climb.x - mc->m_pos->x, climb.y - mc->m_pos->y);
            if (t >= 2) HoldStickUp(game, t - 2, 1000);
            if (mc->CanTakeTank()) {
                HoldStickUp(game, 1000, 1000);
                next(BOARD);
            }
            return t < 300;
        }
        case BOARD:
            if (t == 5) {
                seen.useShown = AreaShown(game, kUseArea);
                seen.useOnFoot = Read(kUseX, kUseY);
            }
            if (t == 6) Press(game, kUseArea, true);
            if (t == 9) Press(game, kUseArea, false);
            if (game.m_player == game.m_mcTank) {
                seen.boarded = true;
                next(SHELL);
            }
            return t < 300;
        case SHELL: {
            // The player looks at the jeep, turns the tank toward it with the stick, lowers
            // the sight and holds fire.
            MCTank* tank = game.m_mcTank;
            static JeepNPC* jeep;
            static int turned, lastShots;
            if (t == 0) {
                turned = -1;
                jeep = EnemyJeep(game);  // kept once it is hit: a burnt-out jeep is unspawned
            }
            if (jeep == nullptr) return false;
            seen.toJeep = Math::Atan2(jeep->m_pos->x - tank->m_pos->x, jeep->m_pos->y - tank->m_pos->y);
            tank->m_cameraYaw = seen.toJeep;
            if (turned < 0) {
                // (The first frames in the tank still show the soldier's controls.)
                if (t >= 15) HoldStickUp(game, t - 15, 1000);
                if (t > 18 && std::fabs(Math::SubAngle(tank->GetYaw(), seen.toJeep)) < 30.0f) {
                    HoldStickUp(game, 1000, 1000);
                    turned = t;
                    seen.turned = true;
                }
                return t < 300;
            }
            tank->m_cameraPitch = 10.0f;
            Weapon* cannon = tank->m_weapons[0];
            if (t == turned + 10) {
                seen.useInTank = Read(kUseX, kUseY);
                lastShots = cannon->m_attackShots;
                seen.jeepLifeAtFire = seen.jeepLifeLeast = jeep->m_life;
                seen.jeepPlayerSide = (jeep->m_flags & NPC::FLAG_PLAYER_SIDE) != 0;
                Press(game, game.m_fireArea, true);
            }
            if (t > turned + 10) {
                if (cannon->m_attackShots > lastShots) ++seen.shots;
                lastShots = cannon->m_attackShots;
                seen.jeepLifeLeast = std::min(seen.jeepLifeLeast, jeep->m_life);
                if (!jeep->IsActive()) seen.jeepDestroyed = true;
            }
            if (t == turned + 60) {
                seen.bodyYaw = tank->GetYaw();
                seen.tankYaw = tank->m_yaw;
                seen.turretYaw = tank->GetTurretYaw();
                Press(game, game.m_fireArea, false);
                next(DONE);
            }
            return true;
        }
        default:
            break;
        }
        return false;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    // The dash: into the sandbags, over them, on to the barrier.
    ASSERT_GT(seen.lowCover, 0);
    EXPECT_TRUE(seen.lowState == 39 || seen.lowState == 40) << seen.lowState;
    EXPECT_GT(seen.dashPressed.DiffFrom(seen.dashReleased), 30) << "the held dash button shows pressed";
    EXPECT_GT(seen.vaultTo, seen.vaultFrom + 150.0f);
    ASSERT_GT(seen.highCover, 0) << "the held button chains the vault into a dash to the barrier";
    EXPECT_NE(seen.lowCover, seen.highCover);
    EXPECT_TRUE(seen.highState == 102 || seen.highState == 103) << seen.highState;
    // The throw from the barrier: one grenade flies east and bursts on the ground it reaches.
    ASSERT_GE(seen.grenadeSlot, 0) << "the soldier carries grenades";
    EXPECT_TRUE(seen.steppedOut) << "he steps out past the barrier's end to throw";
    EXPECT_TRUE(seen.exploded);
    EXPECT_EQ(seen.grenades - 1, seen.grenadesAfter);
    EXPECT_GT(seen.landed.x, seen.throwFrom.x + 200.0f) << "it clears the barrier";
    EXPECT_GT(seen.peak, seen.throwFrom.z + 100.0f) << "thrown in an arc";
    EXPECT_LT(std::fabs(seen.groundGap), 60.0f) << "it bursts where it lands";
    EXPECT_EQ(seen.highCover, seen.backCover) << "and he is back in the barrier's cover";
    EXPECT_TRUE(seen.backState >= 102 && seen.backState <= 105) << seen.backState;
    // Boarding the tank.
    EXPECT_GE(seen.leftState, 0);
    EXPECT_TRUE(seen.useShown) << "the use button beside the tank";
    ASSERT_TRUE(seen.boarded) << "the use button puts him in the tank";
    // Shelling: the turret on the jeep, the cannon fired from the fire area.
    ASSERT_TRUE(seen.turned) << "the stick turns the tank toward the jeep";
    EXPECT_EQ(seen.bodyYaw, seen.tankYaw) << "the body turns with the tank";
    EXPECT_LT(std::fabs(Math::SubAngle(seen.turretYaw, seen.toJeep)), 1.0f);
    EXPECT_GE(seen.shots, 2) << "held fire shoots the cannon again after each reload";
    // The jeep is the enemy's: the shells hurt it.
    EXPECT_FALSE(seen.jeepPlayerSide);
    ASSERT_GT(seen.jeepLifeAtFire, 0) << "the jeep still drives when the tank fires";
    EXPECT_LT(seen.jeepLifeLeast, seen.jeepLifeAtFire) << "the shells take its life";
    EXPECT_TRUE(seen.jeepDestroyed) << "a shell outweighs the jeep's life: it is destroyed";
    EXPECT_GT(seen.useOnFoot.DiffFrom(seen.useInTank), 30) << "the use button drawn beside the tank, gone inside it";
}
