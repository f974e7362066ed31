// The lens flare on Mesa: the sample level's sun, with the flare of a level that has one,
// brightens the view around the sun against the same frame without the flare.
#include <gtest/gtest.h>

#include "engine/C3DVector.h"
#include "engine/Lib.h"
#include "engine/TextureMgr.h"
#include "game/entities/MCActor.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/LensFlare.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/content/EffectTextures.h"

namespace {

class FlareFrameTest : public SampleLevelFrame {
protected:
    void SetUp() override {
        MainTest::SetUp();
        LoadSampleLevel(false, true);
        game->m_frameTime = 40;
    }
    static int Brightness(Rgba p) { return p.r + p.g + p.b; }
};

TEST_F(FlareFrameTest, TheFlareBrightensTheViewAroundTheSun) {
    EffectsMgr* fx = game->m_effectsMgr;
    MCActor* player = game->m_player;
    ASSERT_NE(nullptr, player);
    // The level id of a level with a flare: three elements of type 1, on the atlas.
    game->m_levelId = 7;
    fx->m_lensFlare->LoadLensFlare();
    ASSERT_EQ(3, fx->m_lensFlare->m_elementCount);
    // Its atlas, loaded as the level's texture steps load theirs.
    ASSERT_EQ(1, game->m_lib->Open("game_textures"));
    game->m_textureMgr->SetArchive(game->m_lib);
    game->m_textureMgr->LoadTextures(100);
    game->m_textureMgr->SetArchive(nullptr);
    game->m_lib->Close();
    game->m_textureMgr->FillIndexBuffer();
    ASSERT_NE(nullptr, game->m_textureMgr->GetTexture(datakit::sample::kFlareAtlasTexture));

    game->m_lensFlareEnabled = true;
    fx->UpdateEffects();
    ASSERT_TRUE(fx->m_sunFound);
    C3DVector sun = fx->m_lensFlare->m_sunPos;
    // The player below and before the sun, looking at it along +x.
    C3DVector eye(sun.x - 1500.0f, sun.y, sun.z - 600.0f);
    player->m_pos->Set(eye.x, eye.y, eye.z);
    player->m_cameraYaw = 0.0f;
    player->m_cameraPitch = -20.0f;

    DrawFrom(eye, sun);  // the camera of the frustum test
    for (int i = 0; i < 10; ++i) fx->UpdateEffects();
    ASSERT_TRUE(fx->m_lensFlare->m_visible);
    EXPECT_EQ(255, fx->m_lensFlare->m_intensity);
    DrawFrom(eye, sun);
    Rgba withFlare = View(240, 160);
    Rgba beside = View(240 + 60, 160 + 40);

    game->m_lensFlareEnabled = false;
    fx->UpdateEffects();
    EXPECT_FALSE(fx->m_sunFound);
    DrawFrom(eye, sun);
    Rgba plain = View(240, 160);
    Rgba plainBeside = View(240 + 60, 160 + 40);
    EXPECT_GT(Brightness(withFlare) + Brightness(beside), Brightness(plain) + Brightness(plainBeside) + 60)
        << "flare " << Brightness(withFlare) << "/" << Brightness(beside) << " plain " << Brightness(plain) << "/"
        << Brightness(plainBeside);
}

}  // namespace
