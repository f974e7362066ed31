// The effects on the sample level: the effect models load with their animations and end
// with them, the sun is found while the flare is on, and on Mesa the player's blob shadow
// darkens the ground under it.
#include <gtest/gtest.h>

#include "engine/C3DVector.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/TextureMgr.h"
#include "game/entities/MCActor.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectObject.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/LensFlare.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/PathManager.h"
#include "support/MainFixture.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/SampleLevel.h"

namespace {

using namespace datakit::sample;

class EffectsSampleTest : public SampleLevelFrame {
protected:
    void SetUp() override {
        MainTest::SetUp();
        LoadSampleLevel(false, true);
        ASSERT_NE(nullptr, game->m_effectObjectMgr);
        game->m_frameTime = 40;
    }

    static int Brightness(Rgba p) { return p.r + p.g + p.b; }
};

TEST_F(EffectsSampleTest, EffectModelsLoadAnimatedTranslucentAndEndWithTheirAnimation) {
    EffectObjectMgr* pool = game->m_effectObjectMgr;
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        ASSERT_NE(nullptr, pool->m_pTypeAnims[t]);
        EXPECT_GE(pool->m_pTypeAnims[t]->m_animId, 0);
        EXPECT_NE(nullptr, pool->m_pTypeAnims[t]->m_pGeometry);
    }
    C3DVector at(0.0f, 0.0f, 150.0f);
    ASSERT_EQ(0, game->m_effectsMgr->StartParticleSystem(74, at, 0.0f, true, -1, -1, -1, 1.0f));  // the puff
    ASSERT_TRUE(pool->AddEffect(kObjBulletMark, &at, 0.0f, 0.0f, -1));
    EffectObject* puff = pool->m_pEffects[0];
    EXPECT_EQ(4, puff->m_renderFlags);  // the cloud texture has alpha
    EXPECT_NE(0u, puff->m_textureId);
    EXPECT_GT(puff->m_pAnim->m_numAnims, 0);

    int frames = 0;
    while (pool->m_pUsed[0] && frames < 100) {
        pool->Update();
        ++frames;
    }
    EXPECT_EQ(30, frames);  // 1200 ms of animation at 40 ms a frame
    EXPECT_TRUE(pool->m_pUsed[1]);  // the mark holds for ten seconds
    EXPECT_EQ(1, pool->m_nActive);
}

TEST_F(EffectsSampleTest, TheSunIsFoundOnlyWhileTheFlareIsOn) {
    EffectsMgr* fx = game->m_effectsMgr;
    fx->UpdateEffects();
    EXPECT_FALSE(fx->m_sunFound);
    game->m_lensFlareEnabled = true;
    fx->UpdateEffects();
    EXPECT_TRUE(fx->m_sunFound);
    if (game->m_player != nullptr) {
        EXPECT_NEAR(4000.0f + 1200.0f, fx->m_lensFlare->m_sunPos.x, 1.0f);
        EXPECT_GT(fx->m_lensFlare->m_sunPos.z, 3000.0f);
    }
}

TEST_F(EffectsSampleTest, ThePlayersShadowIsDarkerThanTheGround) {
    MCActor* player = game->m_player;
    ASSERT_NE(nullptr, player);
    player->m_visible = true;
    // The soldier's own size and shadow factors (the player's set-up does not give them yet).
    if (player->m_size->x == 0.0f) player->m_size->Set(40.0f, 40.0f, 180.0f);
    player->m_shadowScaleX = player->m_shadowScaleY = 5.0f;
    C3DVector feet = *player->m_pos;
    C3DVector eye(feet.x, feet.y - 200.0f, feet.z + 700.0f);
    // Right of the soldier's model but inside the shadow's blob.
    int const x = 290, y = 160;
    OGL2DAlloc();  // the boot's 2D batch, which the shadows join
    DrawFrom(eye, feet);
    Rgba shaded = View(x, y);
    game->m_debugSwitches[0] = true;                       // no actors and no shadows
    DrawFrom(eye, feet);
    Rgba ground = View(x, y);
    EXPECT_LT(Brightness(shaded) + 30, Brightness(ground))
        << "shadow " << int(shaded.r) << "," << int(shaded.g) << "," << int(shaded.b) << " ground " << int(ground.r)
        << "," << int(ground.g) << "," << int(ground.b);
    OGL2DDealloc();
}

}  // namespace
