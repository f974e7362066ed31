// The sample smoke drawn on the headless GL context from the sample atlas, through the
// texture manager and the 2D batch.
#include <GLES/gl.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "ParticleFixture.h"
#include "engine/GLDispatch.h"
#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/TextureMgr.h"
#include "game/scene/ParticleEffect.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

// Takes one smoke effect from its entry bytes to pixels and reads the target back. SetUp prepares
// the shaders, the 2D batch, a one-texture archive and a fixed camera, in that order. The test
// then loads the definition, which requests the atlas, lets the texture manager finish loading,
// and only then starts, updates and renders the effect.
class ParticleDrawTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        datakit::Bytes shaders = datakit::ShaderData(datakit::StandardShaders());
        ASSERT_EQ(0, game->m_shaderMgr.LoadShadersFromMemory(shaders.data(), static_cast<int>(shaders.size())));
        game->m_forcedShader = -1;
        OGLInvalidateCache();
        OGL2DAlloc();
        OGL2DReset();
        m_dir.WriteBin("game_textures", datakit::ArchiveWithIds({datakit::sample::ParticleAtlasTexture()}));
        ASSERT_EQ(1, textures.Open("game_textures"));
        game->m_textureMgr = new TextureMgr();  // the game object frees it
        game->m_textureMgr->SetArchive(&textures);

        // Looking along +y from far in front: x to the right, z up, 1 unit about 1 pixel.
        glViewport(0, 0, 320, 480);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(-160.0f, 160.0f, -240.0f, 240.0f, -1000.0f, 1000.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Turns world z to screen up and world y into the screen. With 320 by 480 units on as many
        // pixels, the world origin lands on pixel (160, 240).
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        // The archive is a member of the fixture, so the manager lets go of it before the base
        // class deletes the game and the manager with it.
        game->m_textureMgr->SetArchive(nullptr);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        OGLInvalidateCache();
        ParticleTest::TearDown();
    }
    Lib textures;
};

TEST_F(ParticleDrawTest, SampleSmokeShowsGreyOverItsEmitterAndNothingFarAway) {
    using namespace datakit::sample;
    ASSERT_EQ(kLookSmoke, SampleParticleLook(6));
    datakit::Bytes entry = datakit::ParticleEntry(SampleParticleRecords(kLookSmoke, 1.0f));
    ParticleEffectParameters smoke;
    smoke.loadFromBuffer(reinterpret_cast<char*>(entry.data()), static_cast<int>(entry.size()));
    // Loading goes in steps, and a zero return means there is more to do; the atlas has to be
    // there before the lookup and the drawing below.
    while (game->m_textureMgr->LoadTextures(1) == 0) {
    }
    game->m_textureMgr->FillIndexBuffer();
    ASSERT_NE(nullptr, game->m_textureMgr->GetTexture(kParticleAtlasTexture));

    ParticleEffect effect;
    // The emitter sits 20 units below the sampled centre, so the smoke has to reach up to it
    // within six frames.
    ASSERT_EQ(1, effect.startEffect(6, &smoke, C3DVector(0.0f, 0.0f, -20.0f), 0.0f, 1.0f, true, -1));
    for (int frame = 0; frame < 6; ++frame) effect.updateEffect(0.0f, 0.0f, nullptr, false, -1.0f);
    effect.Render(true, true, nullptr);
    glFinish();

    Rgba centre = TargetPixel(160, 240);
    EXPECT_GT(centre.r, 25);
    EXPECT_LE(std::abs(centre.r - centre.g), 3);  // grey, as the record's colours
    EXPECT_LE(std::abs(centre.g - centre.b), 3);
    Rgba corner = TargetPixel(5, 475);
    EXPECT_EQ(0, corner.r + corner.g + corner.b);

    // A hidden effect draws nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    // Without the immediate flag the systems stay attached until the next update, so it is the
    // cleared visibility that keeps this Render from drawing, not a lack of particles.
    effect.killEffect(false);
    effect.Render(true, true, nullptr);
    glFinish();
    EXPECT_EQ(0, TargetPixel(160, 240).r);
}

}  // namespace
