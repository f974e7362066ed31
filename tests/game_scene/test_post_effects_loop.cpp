// The effects in the sample level through the real event loop: a grenade's explosion next
// to the player shakes the view and plays the close-range pair 117 and 157, and the player
// camera, with a wall behind the soldier, stays on the soldier's side of it (and stands
// well behind him over open ground).
#include <gtest/gtest.h>

#include <cmath>

#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/gui/GuiScreens.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ManualCamera.h"
#include "game/weapons/Weapon.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"

namespace {

class EffectsLoopTest : public SampleDataRun {};

struct Seen {
    bool inPlay = false;
    bool shakeStarted = false, played117 = false, played157 = false;
    float largestShake = 0.0f;
    bool shakeEnded = false;
    C3DVector soldier, camera, openSoldier, openCamera;
    float wallY = 0.0f;
    bool done = false;
};

int GrenadeRow() {
    for (int row = 0; row < kWeaponTypes; ++row) {
        if (WEAPON_TYPE[row][0] == 8) return row;
    }
    return -1;
}

// Puts the soldier (and the camera's anchor) at x, y, looking north.
void Place(MCActor* player, float x, float y) {
    player->m_pos->x = x;
    player->m_pos->y = y;
    if (player->m_anchor != nullptr) player->m_anchor->Set(*player->m_pos);
    player->m_cameraYaw = 90.0f;
}

}  // namespace

TEST_F(EffectsLoopTest, AnExplosionShakesTheViewAndTheCameraStaysBeforeTheWall) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static int lastState, turn;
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
            MCActor* player = game->m_player;
            CameraController* cameras = game->m_cameraController;
            if (player == nullptr || cameras == nullptr || game->m_effectsMgr == nullptr) break;
            Camera* view = cameras->m_currentCamera;
            if (turn == 1) game->SRand(1234);
            if (turn == 10) {
                seen.inPlay = true;
                // A grenade goes off 150 units before the soldier.
                C3DVector at(player->m_pos->x + 150.0f, player->m_pos->y, player->m_pos->z);
                game->m_effectsMgr->StartParticleSystem(4, at, 0.0f, true, -1, GrenadeRow(), -1, 1.0f);
                seen.shakeStarted = view != nullptr && view->m_shakeActive;
                seen.played117 = game->IsSFXPlaying(117, 0);
                seen.played157 = game->IsSFXPlaying(157, 0);
            } else if (turn > 10 && turn < 40 && view != nullptr) {
                seen.largestShake = std::fmax(seen.largestShake, std::fabs(view->m_shakeYaw) + std::fabs(view->m_shakePitch));
            } else if (turn == 40) {
                seen.shakeEnded = view != nullptr && !view->m_shakeActive;
                // The soldier put north of the east-west wall at (-500, 250), looking north, so
                // that his camera's place behind him is beyond the wall.
                Place(player, -500.0f, 300.0f);
                seen.wallY = 250.0f;
            } else if (turn == 50) {
                seen.soldier = *player->m_pos;
                seen.camera = cameras->m_manualCamera->m_pos;
                // The same view with open ground behind the soldier.
                Place(player, -500.0f, 900.0f);
            } else if (turn == 60) {
                seen.openSoldier = *player->m_pos;
                seen.openCamera = cameras->m_manualCamera->m_pos;
                seen.done = true;
                PushQuit();
            }
            if (turn > 1000) {
                seen.done = true;
                PushQuit();
            }
            break;
        }
        default:
            break;
        }
    };
    EXPECT_EQ(0, RunLoop(loop));

    ASSERT_TRUE(seen.inPlay);
    EXPECT_TRUE(seen.shakeStarted);
    EXPECT_TRUE(seen.played117);
    EXPECT_TRUE(seen.played157);
    EXPECT_GT(seen.largestShake, 0.5f);
    EXPECT_TRUE(seen.shakeEnded);  // 750 ms
    // The camera is pulled in on the soldier's side of the wall (its north face at 260).
    EXPECT_GT(seen.camera.y, seen.wallY + 10.0f) << seen.camera.x << "," << seen.camera.y << "," << seen.camera.z;
    EXPECT_LT(seen.camera.y, seen.soldier.y);
    EXPECT_LT(seen.openCamera.y, seen.openSoldier.y - 100.0f) << seen.openCamera.y;
}
