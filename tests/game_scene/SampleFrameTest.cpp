// One frame of the sample level on Mesa: the level loads through every load step from the
// data kit's archives, then the game's 3D pass draws it from a fixed camera; coarse regions
// of the picture show the ground below the horizon and the house where it stands.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/C3DVector.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/OGLWrapper.h"
#include "engine/TextureMgr.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/PathManager.h"
#include "support/MainFixture.h"
#include "game/entities/NPC.h"
#include "game/scene/Terrain.h"
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/GfxWriters.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleModels.h"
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
        m_dir.WriteBin("models", ModelsArchive());
        m_dir.WriteBin("modelsanims", ModelAnimsArchive());
        m_dir.WriteBin("cdef", datakit::Archive({datakit::Bytes{}, datakit::SampleActorDefinitionsFile()}));
        m_dir.WriteBin("sf", datakit::Archive(datakit::SampleStateTables()));

        // What the boot makes before any level loads.
        game = new RecordingMain();
        game->m_orientation = 4;
        game->m_cameraController = new CameraController();
        game->m_textureMgr = new TextureMgr();
        game->m_modelMgr = new GLObjModelMgr(76);
        game->m_animMgr = new GLObjAnimMgr();
        game->LinkEngine();  // as the boot does: models request their textures through it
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
        OGLResetWrapperData(true);  // as every frame of the loading state leaves it
        game->Render3DFrame();
        glFinish();
    }

    static bool IsCleared(Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }
    // A pixel of the player's 480 x 320 view, origin top left; the portrait target holds the
    // view turned, up in the view being +x there.
    static Rgba View(int x, int y) { return TargetPixel(319 - y, x); }
    static int FogDistance(Rgba p) { return std::abs(p.r - 180) + std::abs(p.g - 190) + std::abs(p.b - 200); }

    RecordingMain* game = nullptr;
};

}  // namespace

// Standing south of the house, looking north at it: the sky dome above, the textured ground
// below, the house in the middle with its red roof.
TEST_F(SampleFrameTest, SkyAboveGroundBelowAndTheHouseInPlace) {
    DrawFrom(C3DVector(-500, -700, 250), C3DVector(-500, 450, 150));
    ASSERT_EQ(0, game->m_pathManager->m_currentVisBox);

    for (int x : {40, 240, 440}) {
        SCOPED_TRACE(x);
        Rgba sky = View(x, 15);
        EXPECT_GT(sky.b, sky.r + 10);  // the dome's blue, not the cleared background
        Rgba ground = View(x, 305);
        EXPECT_GT(ground.g, ground.b + 20);  // grass or the dirt road, textured
    }
    Rgba wall = View(240, 150);  // shaded concrete
    EXPECT_GT(wall.r, 40);
    EXPECT_LT(std::abs(wall.r - wall.b), 30);
    Rgba roof = View(240, 75);
    EXPECT_GT(roof.r, 2 * roof.g);
}

// From high above the south-west corner across the whole level: the ground near the eye keeps
// its colours, the far ground fades into the level's fog colour (fog from 1200 to 3600).
TEST_F(SampleFrameTest, FarGroundFadesIntoTheFog) {
    DrawFrom(C3DVector(-1000, -1000, 500), C3DVector(800, 800, 0));
    Rgba nearGround = View(240, 310);
    Rgba farGround = View(180, 132);  // grass about 2500 away, just below the horizon
    EXPECT_GT(nearGround.g, nearGround.b + 20);
    EXPECT_LT(FogDistance(farGround) + 80, FogDistance(nearGround));
}

// A soldier of the level's pool stood on the road in front of the camera: drawn in place in
// the enemy's grey uniform, the ground beside it left as it was.
TEST_F(SampleFrameTest, APooledSoldierStandsDrawnInPlace) {
    ASSERT_GT(game->m_npcPoolSize, 0);
    NPC* soldier = game->m_npcPool[0];
    ASSERT_NE(nullptr, soldier);
    float ground = game->m_sceneMgr->m_terrain->GetTerrainHeight(-500.0f, 0.0f, 10000.0f, nullptr, nullptr, true);
    soldier->m_pos->Set(-500.0f, 0.0f, ground);
    soldier->m_yaw = soldier->m_renderYaw = -90.0f;  // facing the camera to its south
    soldier->SetState(0);
    soldier->m_visible = true;
    ASSERT_NE(NPC::STATE_UNSPAWNED, soldier->m_state);
    soldier->Update();

    DrawFrom(C3DVector(-500, -400, ground + 100), C3DVector(-500, 0, ground + 90));
    // The soldier fills the middle of the view; grey cloth has no strong green cast, unlike the
    // grass or road around it.
    Rgba body = View(240, 170);
    EXPECT_FALSE(IsCleared(body));
    EXPECT_LT(std::abs(body.g - body.r), 25) << int(body.r) << "," << int(body.g) << "," << int(body.b);
    Rgba beside = View(40, 250);
    EXPECT_GT(beside.g, beside.b + 20) << "the ground beside it";
}
