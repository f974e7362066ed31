// A shot into a wall through the real loop leaves a bullet mark on that wall: the sample
// soldier stands 480 units south of the house yard's east-west wall (nearer, a shot's first
// step can start past it), turned to it with the view lowered onto it, and holds the fire
// button; the effect objects then hold a mark on the wall's south face where the aim met it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "game/scene/EffectObject.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Level01.h"

namespace {

using datakit::sample::Level1Height;

class WallDecalLoopTest : public SampleDataRun {};

// The yard's east-west wall: x from -700 to -300 at y = 250, 20 thick; the house stands
// 90 units behind it (y from 350).
const float kWallSouthFace = 240.0f;
// Farther than a bullet's first step (up to 400 units) from the wall, west of the crates.
const float kStandX = -606.0f, kStandY = -240.0f;

struct Seen {
    bool placed = false;
    int impactColumn = -1;
    C3DVector aimTarget;
    bool marked = false;
    C3DVector mark;
};

}  // namespace

TEST_F(WallDecalLoopTest, AShotIntoTheWallLeavesAMarkOnIt) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    seen = Seen();
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_player != mc) return turn < 600;
        Weapon* w = mc->m_weapons != nullptr && mc->m_currentWeapon >= 0 ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        if (turn < 10) {
            // South of the wall, facing north.
            mc->m_pos->x = kStandX;
            mc->m_pos->y = kStandY;
            mc->m_cameraYaw = 90.0f;
            mc->SetYaw(90.0f);
            seen.placed = true;
        }
        if (w != nullptr && turn < 35) {
            // The view lowered onto the wall's middle height (a level view passes over it).
            float const run = kWallSouthFace - w->m_aimOrigin.y;
            float const drop = w->m_aimOrigin.z - (Level1Height(w->m_aimOrigin.x, kWallSouthFace) + 75.0f);
            mc->m_cameraPitch = std::atan2(drop, run) * 180.0f / 3.14159265f;
        }
        if (w != nullptr && turn == 38) {
            seen.impactColumn = w->m_impactColumn;
            seen.aimTarget = w->m_targetPos;
        }
        GUILevel* hud = game.GetGuiLevel(game.m_guiScreen);
        int const area = game.m_fireArea;
        int const fx = hud->GetParamValue(area, GUILevel::PARAM_X) + hud->GetParamValue(area, GUILevel::PARAM_W) / 2;
        int const fy = hud->GetParamValue(area, GUILevel::PARAM_Y) + hud->GetParamValue(area, GUILevel::PARAM_H) / 2;
        if (turn == 40) PushMouseButton(true, fx, fy);
        if (turn == 70) PushMouseButton(false, fx, fy);
        EffectObjectMgr* effects = game.m_effectObjectMgr;
        if (effects != nullptr && !seen.marked) {
            for (int s = 0; s < effects->m_nSlots; ++s) {
                EffectObject* e = effects->m_pEffects[s];
                if (!effects->m_pUsed[s] || e == nullptr || e->m_pAnim == nullptr || e->m_pAnim->m_modelId != 7) continue;
                seen.marked = true;
                seen.mark = *e->m_pPos;
            }
        }
        return turn < 120;
    };
    ASSERT_EQ(0, run.Run());
    ASSERT_TRUE(seen.placed);
    EXPECT_EQ(29, seen.impactColumn) << "the free aim meets the wall";
    ASSERT_TRUE(seen.marked);
    // 4 units out from the struck wall's south face, on the shooter's side, where the aim met
    // it: not inside the wall, nor on the house behind, which the shots' last step also reaches.
    EXPECT_NEAR(kWallSouthFace - 4.0f, seen.mark.y, 1.0f);
    EXPECT_NEAR(seen.aimTarget.x, seen.mark.x, 30.0f);
    EXPECT_NEAR(seen.aimTarget.z, seen.mark.z, 30.0f);
}
