// Play allocates nothing once it has warmed up: 500 turns of the real loop on the sample
// level with the null GL backend, the soldier in a fight (he runs to the cover ahead of the
// start with the fire button held and the enemies shoot back), leave the global allocation
// counter where it was. The warm-up is long enough for the enemies' chatter to fill its ring
// of recent voices (one node a new voice, six at most) and for the first portrait message to
// load its voice.
#include <gtest/gtest.h>

#include "engine/GLDispatch.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GuiScreens.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "platform/KeyControls.h"
#include "platform/Memory.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class PlayAllocationTest : public SampleDataRun {
protected:
    void TearDown() override {
        GLDispatchReset();
        KeyControls::Reset();
        SampleDataRun::TearDown();
    }
};

enum { kWarmUpTurns = 1200, kMeasuredTurns = 500 };

struct Seen {
    uint64_t before = 0, after = 0;
    int playTurns = 0;
    int shots = 0, lastClip = -1;
    int hitsTaken = 0, lastLife = 0;
    int enemyShots = 0;                     // enemy projectiles started in the measured turns
    bool enemyBullet[Bullet::kPoolSize] = {};
    float walked = 0.0f;
    C3DVector start;
    bool stayedInPlay = true;
};

}  // namespace

TEST_F(PlayAllocationTest, FiveHundredTurnsOfPlayAllocateNothing) {
    setenv("LANG", "en_US.UTF-8", 1);
    GLDispatchInstallNull();
    static Seen seen;
    static int fireX, fireY;
    seen = Seen();
    PlayLoop run;
    run.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY || game.m_mc == nullptr) {
            seen.stayedInPlay = false;
            return false;
        }
        MC* mc = game.m_mc;
        if (turn == 1) {
            game.SRand(7);
            // Each ambient track is read from the sound archive when it starts (five
            // allocations, one buffer for the music): with music on, play allocates at every
            // track change. The music is off here so that what is left is the frame's own.
            game.SetMusicVolume(0);
        }
        // The rifle in hand (held fire shoots it again and again; the pistol fires once a press).
        Weapon* held = mc->m_weapons != nullptr ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        if (held != nullptr && held->m_type != 0) {
            for (int k = 0; k < mc->m_weaponCount; ++k)
                if (mc->m_weapons[k] != nullptr && mc->m_weapons[k]->m_type == 0) mc->SetCurrentWeapon(k, false, false);
        }
        if (turn > kWarmUpTurns && mc->m_life < seen.lastLife) ++seen.hitsTaken;
        for (int k = 0; k < Bullet::kPoolSize; ++k) {
            Bullet const& b = Bullet::m_bulletPool[k];
            bool const enemy = b.m_alive && b.m_ownerKind == Weapon::OWNER_NPC;
            if (turn > kWarmUpTurns && enemy && !seen.enemyBullet[k]) ++seen.enemyShots;
            seen.enemyBullet[k] = enemy;
        }
        // Kept alive: the enemies' fire must not end play inside the measured stretch.
        if (mc->m_life < mc->GetMaxLife() / 2) mc->m_life = mc->GetMaxLife();
        seen.lastLife = mc->m_life;
        // Every 120 turns all is let go and pressed again (a cut-scene lifts the fingers):
        // the fire button and W. He walks from the start toward the enemies and fights them,
        // and they shoot back.
        int const phase = turn % 120;
        SDLKey const key = SDLK_w;
        if (phase == 0) {
            PushKey(false, SDLK_w);
            PushMouseButton(false, fireX, fireY);
        } else if (phase == 2) {
            GUILevel* layout = game.GetGuiLevel(SCREEN_HUD);
            int const a = game.m_fireArea;
            fireX = layout->GetParamValue(a, GUILevel::PARAM_X) + layout->GetParamValue(a, GUILevel::PARAM_W) / 2;
            fireY = layout->GetParamValue(a, GUILevel::PARAM_Y) + layout->GetParamValue(a, GUILevel::PARAM_H) / 2;
            PushKey(true, key);
            PushMouseButton(true, fireX, fireY);
        }
        seen.playTurns = turn;
        Weapon* w = mc->m_weapons != nullptr ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        if (turn > kWarmUpTurns && w != nullptr) {
            if (w->m_bulletsInClip < seen.lastClip) ++seen.shots;
        }
        seen.lastClip = w != nullptr ? w->m_bulletsInClip : -1;
        if (turn == 1) seen.start = *mc->m_pos;
        if (turn == kWarmUpTurns) seen.walked = (*mc->m_pos - seen.start).Length();
        if (turn == kWarmUpTurns) seen.before = GetAllocationCount();
        if (turn == kWarmUpTurns + kMeasuredTurns) {
            seen.after = GetAllocationCount();
            PushMouseButton(false, fireX, fireY);
            return false;
        }
        return true;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.stayedInPlay) << "left play at turn " << seen.playTurns;
    ASSERT_EQ(kWarmUpTurns + kMeasuredTurns, seen.playTurns);
    EXPECT_GT(seen.walked, 100.0f) << "he ran from the start";
    EXPECT_GT(seen.shots, 5) << "he fires in the measured turns";
    // How often they hit him depends on the whole fight's draws; that they shoot does not.
    EXPECT_GT(seen.enemyShots, 5) << "the enemies fire back";
    EXPECT_GT(seen.hitsTaken, 0) << "and hit him";
    EXPECT_EQ(seen.before, seen.after) << seen.after - seen.before << " allocations in " << kMeasuredTurns << " turns";
}


