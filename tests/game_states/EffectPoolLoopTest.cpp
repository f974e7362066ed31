// The effect slots never stay full in a long fight: 600 turns of the real loop on the sample
// level with the null GL backend, the soldier walking at the enemies with the fire button
// held and a grenade thrown every 40 turns, the enemies shooting back. Bullet hits on the
// ground and on walls, blood and blasts each take a slot; they must end and give it back, so
// that hits and blasts still show long after the first fifty. The fight is the one the sample
// level's own records stage (the gunner at the station, the strafing over the road, the
// patrol), their scripts the test's (SampleLevel1Scripts.h).
#include <gtest/gtest.h>

#include "engine/GLDispatch.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GuiScreens.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/ParticleSystem.h"
#include "game/weapons/Weapon.h"
#include "platform/KeyControls.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/SampleLevel1Scripts.h"
#include "tools/datakit/levels/Level01.h"

namespace {

class EffectPoolLoopTest : public SampleDataRun {
protected:
    void TearDown() override {
        GLDispatchReset();
        KeyControls::Reset();
        SampleDataRun::TearDown();
    }
};

enum { kTurns = 600, kLateTurn = 500, kGrenadeArea = 4 };

bool IsImpactType(int type) { return type == 2 || type == 3 || type == 8; }
bool IsBlastType(int type) { return type == 4 || type == 11 || type == 18 || type == 70; }

struct Seen {
    int playTurns = 0;
    int impacts = 0, blasts = 0;          // starts over the whole run
    int lateImpacts = 0, lateBlasts = 0;  // starts after kLateTurn
    int mostActive = 0, activeAtEnd = 0;
    bool stayedInPlay = true;
};

void Centre(Main& game, int area, int& x, int& y) {
    GUILevel* hud = game.GetGuiLevel(SCREEN_HUD);
    x = hud->GetParamValue(area, GUILevel::PARAM_X) + hud->GetParamValue(area, GUILevel::PARAM_W) / 2;
    y = hud->GetParamValue(area, GUILevel::PARAM_Y) + hud->GetParamValue(area, GUILevel::PARAM_H) / 2;
}

}  // namespace

TEST_F(EffectPoolLoopTest, HitsAndBlastsStillStartAfterFiveHundredTurnsOfFighting) {
    setenv("LANG", "en_US.UTF-8", 1);
    GLDispatchInstallNull();
    static Seen seen;
    seen = Seen();
    FixtureScripts scripts(datakit::sample::kSampleLevel);
    UseSampleLevel1Scripts(scripts);
    PlayLoop run;
    run.scripts = &scripts;
    run.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY || game.m_mc == nullptr) {
            seen.stayedInPlay = false;
            return false;
        }
        MC* mc = game.m_mc;
        if (turn == 1) {
            game.SRand(7);
            game.SetMusicVolume(0);
        }
        // He walks into his own grenades' bursts (a point-blank one takes 270 of his 200): kept
        // alive, the fight goes on.
        mc->m_invulnerable = true;
        if (mc->m_life < mc->GetMaxLife() / 2) mc->m_life = mc->GetMaxLife();
        if (mc->m_grenadeSlot >= 0 && mc->m_weapons[mc->m_grenadeSlot]->m_bulletsInClip < 2)
            mc->m_weapons[mc->m_grenadeSlot]->m_bulletsInClip = 2;
        int fireX, fireY, grenadeX, grenadeY;
        Centre(game, game.m_fireArea, fireX, fireY);
        Centre(game, kGrenadeArea, grenadeX, grenadeY);
        // Every 120 turns all is let go and pressed again (a cut-scene lifts the fingers).
        int const phase = turn % 120;
        if (phase == 0) {
            PushKey(false, SDLK_w);
            PushMouseButton(false, fireX, fireY);
        } else if (phase == 2) {
            PushKey(true, SDLK_w);
            PushMouseButton(true, fireX, fireY);
        }
        if (turn % 40 == 20) PushMouseButton(true, grenadeX, grenadeY, 2);
        if (turn % 40 == 23) PushMouseButton(false, grenadeX, grenadeY, 2);

        // A slot started since the last turn: its first system has run at most one step.
        EffectsMgr* fx = game.m_effectsMgr;
        int active = 0;
        for (int s = 0; s < EffectsMgr::kSlots; ++s) {
            ParticleEffect* e = fx->m_effects[s];
            if (!e->m_active) continue;
            ++active;
            if (e->m_firstSystem == nullptr || e->m_firstSystem->m_elapsed > game.m_frameTime) continue;
            bool const late = turn > kLateTurn;
            if (IsImpactType(e->m_type)) {
                ++seen.impacts;
                if (late) ++seen.lateImpacts;
            } else if (IsBlastType(e->m_type)) {
                ++seen.blasts;
                if (late) ++seen.lateBlasts;
            }
        }
        if (active > seen.mostActive) seen.mostActive = active;
        seen.playTurns = turn;
        if (turn == kTurns) {
            seen.activeAtEnd = active;
            PushMouseButton(false, fireX, fireY);
            return false;
        }
        return true;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.stayedInPlay) << "left play at turn " << seen.playTurns;
    ASSERT_EQ(kTurns, seen.playTurns);
    // Far more hits than the 49 slots hold: without effects that end the pool fills up.
    EXPECT_GT(seen.impacts, EffectsMgr::kFlameSlot) << seen.impacts << " hits";
    EXPECT_GT(seen.blasts, 3) << "the grenades burst";
    EXPECT_GT(seen.lateImpacts, 0) << "no hit shows after turn " << kLateTurn;
    EXPECT_GT(seen.lateBlasts, 0) << "no blast shows after turn " << kLateTurn;
    EXPECT_LT(seen.activeAtEnd, EffectsMgr::kFlameSlot) << "the slots are full at the end";
}
