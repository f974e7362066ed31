// One frame of the sample level on Mesa: the level loads through every load step from the
// data kit's archives, then the game's 3D pass draws it from a fixed camera; coarse regions
// of the picture show the ground below the horizon and the house where it stands.
#include <gtest/gtest.h>

#include "engine/C3DVector.h"
#include "engine/OGLWrapper.h"
#include "engine/TextureMgr.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/PathManager.h"
#include "support/MainFixture.h"
#include "tools/datakit/GfxWriters.h"
#include "tools/datakit/SampleLevel.h"

namespace {

using namespace datakit::sample;

class SampleFrameTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        SampleLevelSet set = SampleLevels();
        m_dir.WriteBin("l", LevelScenesArchive(set));
        m_dir.WriteBin("clev", LevelEntitiesArchive(set));
        m_dir.WriteBin("obj", LevelModelsArchive(set));
        m_dir.WriteBin("objanims", LevelAnimsArchive(set));
        m_dir.WriteBin("objLod", LevelLodArchive(set));
        m_dir.WriteBin("game_textures", TexturesArchive(set));
        m_dir.WriteBin("shader_data", datakit::ShaderData(datakit::StandardShaders()));

        // What the boot makes before any level loads.
        game = new RecordingMain();
        game->m_orientation = 4;
        game->m_cameraController = new CameraController();
        game->m_textureMgr = new TextureMgr();
        ASSERT_EQ(0, game->m_shaderMgr.InitShaders());
        OGLInvalidateCache();
        bool done = false;
        for (int guard = 0; !done && guard < 2000; ++guard) done = game->LoadLevel(kSampleLevel);
        ASSERT_TRUE(done);
        ASSERT_NE(nullptr, game->m_sceneMgr);
        ASSERT_NE(nullptr, game->m_renderList);
    }
    void TearDown() override {
        delete game;
        OGLInvalidateCache();
        MainTest::TearDown();
    }

    // Puts the current camera at eye looking at target, runs the scene's frame update from
    // the visibility box around the eye, and draws one 3D frame. The viewport is the one the
    // previous frame's 2D pass leaves behind.
    void DrawFrom(C3DVector eye, C3DVector target) {
        CameraController* c = game->m_cameraController;
        c->SetFov(45);
        Camera* cam = c->m_currentCamera;
        cam->m_pos.Set(eye.x, eye.y, eye.z);
        cam->LookAtTarget(&target);
        c->Bind(true);
        game->m_pathManager->UpdateVisibilityBox(eye);
        game->m_sceneMgr->Update();
        glViewport(0, 0, 320, 480);
        game->Render3DFrame();
        glFinish();
    }

    static bool IsCleared(Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }

    RecordingMain* game = nullptr;
};

}  // namespace

// Standing south of the house, looking north at it. The landscape picture lies turned in
// the portrait target: up in the player's view is +x here, left is +y.
TEST_F(SampleFrameTest, GroundBelowTheHorizonAndTheHouseInPlace) {
    DrawFrom(C3DVector(-500, -700, 250), C3DVector(-500, 450, 150));
    ASSERT_EQ(0, game->m_pathManager->m_currentVisBox);

    // The ground fills the lower part of the view, on both sides of the house.
    for (int y : {20, 240, 460}) {
        SCOPED_TRACE(y);
        Rgba ground = TargetPixel(30, y);
        EXPECT_FALSE(IsCleared(ground));
        EXPECT_EQ(ground.r, ground.g);  // the hillside's grey vertex colours, no other object
    }
    // The house's plaster wall at the centre of the view: warm, red above blue.
    Rgba wall = TargetPixel(180, 240);
    EXPECT_GT(wall.r, 120);
    EXPECT_GT(wall.r, wall.b + 15);
    // Its red roof further up, and nothing but the cleared background above it.
    Rgba roof = TargetPixel(230, 240);
    EXPECT_GT(roof.r, 2 * roof.g);
    EXPECT_TRUE(IsCleared(TargetPixel(300, 240)));
}
