// The player camera: preset blend, placement, actor fade, zoom field of view, and its way
// out of walls, roofs, crates and hills.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/TextureMgr.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MCActor.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/PatchWriter.h"

namespace {

class TestActor : public MCActor {
public:
    TestActor() : MCActor(KIND_SOLDIER) {}
    void RenderCrossHair(bool) override {}
    bool IsInCover(int) override { return inCover; }
    bool inCover = false;
};

// A wall, crate or slab: an enabled collision geometry box with its low corner's centre at
// (x, y, z) and size (sx, sy, sz).
std::unique_ptr<CollisionGeometry> Box(float x, float y, float z, float sx, float sy, float sz) {
    std::unique_ptr<CollisionGeometry> g(new CollisionGeometry(nullptr, -1));
    g->m_templateId = 2;
    g->m_enabled = true;
    g->m_pos->Set(x, y, z);
    C3DVector size(sx, sy, sz);
    g->InitCollisionData(Entity::COLLISION_BOX, g->m_pos, &size, 0.0f);
    return g;
}

class ManualCameraTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
        game->m_state = 20;
        game->m_frameTime = 100;
        game->m_clampedFrameTime = 100;
        game->m_player = &actor;
        game->m_pathManager = &paths;
        controller = new CameraController();
        game->m_cameraController = controller;
        camera = controller->m_manualCamera;
    }
    void TearDown() override {
        game->m_cameraController = nullptr;
        delete controller;
        game->m_player = nullptr;
        game->m_pathManager = nullptr;
        delete game;
        MainTest::TearDown();
    }
    // Settles the camera on preset (snap), orbit off.
    void Settle(int preset) {
        controller->m_preset = preset;
        camera->SetManualCamera(preset, true, false, -1);
    }
    void Collidables(std::vector<CollisionGeometry*> const& all, int firstPart = -1) {
        for (size_t i = 0; i < all.size(); ++i) paths.m_collidables[i] = all[i];
        paths.m_collidableCountAll = static_cast<int>(all.size());
        paths.m_collidableCount = firstPart < 0 ? paths.m_collidableCountAll : firstPart;
    }

    RecordingMain* game = nullptr;
    CameraController* controller = nullptr;
    ManualCamera* camera = nullptr;
    TestActor actor;
    PathManager paths;
};

TEST_F(ManualCameraTest, BlendRunsLinearlyOnTheRealFrameTimeWithTheLengthOfTheRowLeft) {
    Settle(2);
    camera->InitCameraShake(0, 50, 300);
    game->m_frameTime = 50;  // slow motion: half the game time per real frame
    camera->SetManualCamera(4, false, false, -1);
    EXPECT_EQ(500, actor.m_blendTotal);  // row 2's time
    EXPECT_EQ(56.0f, camera->m_sideOffset);
    for (int step = 1; step <= 5; ++step) {
        camera->Update(0);
        EXPECT_NEAR(56.0f - 106.0f * step / 5.0f, camera->m_sideOffset, 1e-3f) << "step " << step;
        EXPECT_NEAR(150.0f - 25.0f * step / 5.0f, camera->m_height, 1e-3f) << "step " << step;
    }
    EXPECT_EQ(-50.0f, camera->m_sideOffset);
    EXPECT_EQ(0, actor.m_blendLeft);
    EXPECT_EQ(50, camera->m_shakeTime);  // the shake ran on 250 ms of game time
    EXPECT_TRUE(camera->m_shakeActive);
}

TEST_F(ManualCameraTest, ASwitchDuringABlendRestartsOnlyForAShorterRow) {
    struct Case { int preset; int total, run; } const cases[] = {
        {19, 500, 0},    // 250 < the 300 ms left: a new blend of row 4's 500 ms
        {0, 500, 200},   // 500: the running blend goes on towards row 0
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.preset);
        Settle(2);
        camera->SetManualCamera(4, false, false, -1);
        camera->Update(0);
        camera->Update(0);
        ASSERT_EQ(300, actor.m_blendLeft);
        camera->SetManualCamera(c.preset, false, false, -1);
        EXPECT_EQ(c.total, actor.m_blendTotal);
        EXPECT_EQ(c.run, actor.m_blendRun);
    }
    // The blend that went on lands on row 0 at its old end, 300 ms later.
    camera->Update(0);
    camera->Update(0);
    EXPECT_NE(56.0f, camera->m_sideOffset);
    camera->Update(0);
    EXPECT_EQ(56.0f, camera->m_sideOffset);
    EXPECT_EQ(150.0f, camera->m_height);
    EXPECT_EQ(0, actor.m_blendLeft);
}

TEST_F(ManualCameraTest, SnapLandsOnTheRowAndPutsTheAnchorOnTheActor) {
    Settle(2);
    actor.m_pos->Set(100.0f, 200.0f, 5.0f);
    camera->SetManualCamera(30, false, false, -1);
    ASSERT_EQ(500, actor.m_blendLeft);
    EXPECT_EQ(C3DVector(), *actor.m_cameraTarget);
    camera->SetManualCamera(42, true, true, -1);
    EXPECT_EQ(C3DVector(100.0f, 200.0f, 5.0f), *actor.m_cameraTarget);
    EXPECT_EQ(0, actor.m_blendTotal);
    EXPECT_EQ(0, actor.m_blendLeft);
    EXPECT_EQ(600.0f, camera->m_distance);
    EXPECT_EQ(350.0f, camera->m_height);
    EXPECT_TRUE(camera->m_orbit);
    EXPECT_NEAR(std::sqrt(600.0f * 600.0f + 350.0f * 350.0f), camera->m_orbitLength, 0.05f);
    // The same preset again with snap puts the anchor back; one outside the table is ignored.
    actor.m_pos->Set(1.0f, 2.0f, 3.0f);
    camera->SetManualCamera(42, true, false, -1);
    EXPECT_EQ(C3DVector(1.0f, 2.0f, 3.0f), *actor.m_cameraTarget);
    camera->SetManualCamera(52, true, true, -1);
    camera->SetManualCamera(-1, true, true, -1);
    EXPECT_EQ(42, controller->m_preset);
    EXPECT_FALSE(camera->m_orbit);
}

TEST_F(ManualCameraTest, SniperPresetBlendsTowards11ThenUsesTheZoomSlidersFov) {
    Settle(44);
    camera->m_sniperFov = 20.0f;
    camera->SetManualCamera(39, false, false, -1);  // row 44's 250 ms
    camera->Update(0);
    EXPECT_NEAR(60.0f - 49.0f * 100.0f / 250.0f, camera->m_fov, 1e-3f);
    camera->Update(0);
    camera->Update(0);
    EXPECT_EQ(20.0f, camera->m_fov);
    EXPECT_EQ(20.0f, controller->m_fov);
    camera->resetSniperFov();
    camera->Update(0);
    EXPECT_EQ(11.0f, camera->m_fov);
}

TEST_F(ManualCameraTest, PlacementFadesTheActorWhenAWallPullsTheCameraClose) {
    // Preset 42 behind an actor at the origin looking along +x: camera (-600, 0, 350),
    // target (0, 0, 350). A wall face at x = -(d + r) pulls it to distance d.
    Settle(42);
    camera->Update(0);  // the projection, and with it the margin r, for this field of view
    float const r = controller->m_collisionMargin;
    struct Case { float distance, alpha; } const cases[] = {{75.0f, 0.6f}, {40.0f, 0.2f}, {120.0f, 1.0f}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.distance);
        float const face = -c.distance - r;
        auto wall = Box(face - 25.0f, 0.0f, 0.0f, 50.0f, 400.0f, 1000.0f);
        Collidables({wall.get()});
        Settle(42);
        actor.m_alpha = 0.5f;
        camera->Update(0);
        EXPECT_NEAR(-c.distance, camera->m_pos.x, 1e-3f);
        EXPECT_NEAR(c.alpha, actor.m_alpha, 1e-4f);
    }
    // The orbit mode turns the (distance, height) offset with the pitch and runs no collision.
    auto wall = Box(-100.0f, 0.0f, 0.0f, 50.0f, 400.0f, 1000.0f);
    Collidables({wall.get()});
    controller->m_preset = 42;
    camera->SetManualCamera(42, true, true, -1);
    actor.m_alpha = 0.5f;
    actor.m_cameraPitch = 10.0f;
    camera->Update(0);
    float const e = std::atan2(350.0f, 600.0f) * 180.0f / 3.14159265f + 10.0f;
    float const length = std::sqrt(600.0f * 600.0f + 350.0f * 350.0f);
    EXPECT_NEAR(-length * std::cos(e * 3.14159265f / 180.0f), camera->m_pos.x, 1.0f);
    EXPECT_NEAR(length * std::sin(e * 3.14159265f / 180.0f), camera->m_pos.z, 1.0f);
    EXPECT_EQ(0.5f, actor.m_alpha);
}

TEST_F(ManualCameraTest, WithoutAControlledActorOnlyTheBlendAndShakesRun) {
    game->m_player = nullptr;
    Settle(2);
    camera->m_pos.Set(1.0f, 2.0f, 3.0f);
    camera->InitCameraShake(0, 50, 1000);
    EXPECT_FALSE(camera->Update(0));
    EXPECT_EQ(C3DVector(1.0f, 2.0f, 3.0f), camera->m_pos);
    EXPECT_EQ(900, camera->m_shakeTime);
}

// The collision step alone: the camera at P, the target T, margin r.
struct CollisionCase {
    const char* what;
    C3DVector p, t;
    float margin;
    bool inCover;
    bool moved;
    C3DVector expected;
};

TEST_F(ManualCameraTest, CollisionMovesTheCameraInFrontOfWallsUnderRoofsOutOfCratesOrOntoHills) {
    // Wall: x from -10 to 10, y +-200, z 0..300. A second wall behind it at x -110..-90.
    auto wall = Box(0.0f, 0.0f, 0.0f, 20.0f, 400.0f, 300.0f);
    auto farWall = Box(-100.0f, 0.0f, 0.0f, 20.0f, 400.0f, 300.0f);
    // Slab (a bridge): x, y +-200, z 200..220. Crate: x, y +-50, z 0..200 at x = 1000.
    auto slab = Box(0.0f, 0.0f, 200.0f, 400.0f, 400.0f, 20.0f);
    auto crate = Box(1000.0f, 0.0f, 0.0f, 100.0f, 100.0f, 200.0f);
    auto cover = Box(0.0f, 0.0f, 0.0f, 20.0f, 400.0f, 300.0f);  // kind-5 part of the list

    float const s30 = 180.0f * std::sqrt(3.0f) / 2.0f;  // T - 180 along 60 degrees
    CollisionCase const wallCases[] = {
        {"two walls at 90 degrees: r in front of the one nearest the target", {-200, 0, 100}, {100, 0, 100}, 10, false, true, {20, 0, 100}},
        {"wall at 30 degrees: 2r along the line", {-50, -300 * std::sqrt(3.0f) / 2, 100}, {100, 0, 100}, 10, false,
         true, {20, -s30 + 20 * std::sqrt(3.0f) / 2, 100}},
        {"margin 0: on the crossing; z along the line", {-200, 0, 0}, {100, 0, 150}, 0, false, true, {10, 0, 105}},
        {"target above the wall: hidden by nothing", {-200, 0, 100}, {100, 0, 400}, 10, false, false,
         {-200, 0, 100}},
    };
    for (auto const& c : wallCases) {
        SCOPED_TRACE(c.what);
        Collidables({wall.get(), farWall.get()});
        controller->m_collisionMargin = c.margin;
        camera->m_pos = c.p;
        C3DVector t = c.t;
        EXPECT_EQ(c.moved, camera->MoveOutCollision(&t, true));
        EXPECT_NEAR(c.expected.x, camera->m_pos.x, 0.05f);  // table trigonometry
        EXPECT_NEAR(c.expected.y, camera->m_pos.y, 0.05f);
        EXPECT_NEAR(c.expected.z, camera->m_pos.z, 0.05f);
    }

    CollisionCase const otherCases[] = {
        {"bridge: onto its base plane on the line", {-150, 0, 300}, {50, 0, 100}, 10, false, true, {-50, 0, 200}},
        {"bridge within the 0.1 dead band: stays", {-150, 0, 200}, {50, 0, 199.95f}, 10, false, false,
         {-150, 0, 200}},
        {"beside a crate within the margin: out to r", {1055, 0, 100}, {1200, 0, 100}, 10, false, true,
         {1060, 0, 100}},
        {"inside a crate: stays", {1035, 0, 100}, {1200, 0, 300}, 10, false, false, {1035, 0, 100}},
    };
    for (auto const& c : otherCases) {
        SCOPED_TRACE(c.what);
        Collidables({slab.get(), crate.get()});
        controller->m_collisionMargin = c.margin;
        camera->m_pos = c.p;
        C3DVector t = c.t;
        EXPECT_EQ(c.moved, camera->MoveOutCollision(&t, true));
        EXPECT_NEAR(c.expected.x, camera->m_pos.x, 0.05f);  // table trigonometry
        EXPECT_NEAR(c.expected.y, camera->m_pos.y, 0.05f);
        EXPECT_NEAR(c.expected.z, camera->m_pos.z, 0.05f);
    }

    // The kind-5 geometry behind the first part of the list counts only out of cover.
    for (bool notInCover : {true, false}) {
        Collidables({cover.get()}, 0);
        controller->m_collisionMargin = 10.0f;
        camera->m_pos.Set(-200, 0, 100);
        C3DVector t(100, 0, 100);
        EXPECT_EQ(notInCover, camera->MoveOutCollision(&t, notInCover));
        EXPECT_EQ(notInCover ? 20.0f : -200.0f, camera->m_pos.x);
    }
    // A disabled geometry takes no part.
    wall->m_enabled = false;
    Collidables({wall.get()});
    camera->m_pos.Set(-200, 0, 100);
    C3DVector t(100, 0, 100);
    EXPECT_FALSE(camera->MoveOutCollision(&t, true));
    EXPECT_FALSE(wall->m_cameraCandidate);
}

TEST_F(ManualCameraTest, AHillBetweenCameraAndTargetPutsTheCameraOnTheGround) {
    // A plateau at height 50 over (0, 0)..(256, 256).
    datakit::PatchImage patch = datakit::FlatSquarePatch(0, 0, 256, 256, 50, 2, 0x404040);
    patch.faceFlags = {0x80, 0x80};
    datakit::Bytes bytes = datakit::PatchBytes(patch);
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    TextureMgr textures;
    SceneMgr scene;
    scene.m_terrain = new Terrain();
    scene.m_terrain->m_terrainTextureMgr = &textures;
    ASSERT_EQ(0, scene.m_terrain->LoadFromFile(in, 1));
    game->m_sceneMgr = &scene;
    Collidables({});
    camera->m_pos.Set(10, 10, 100);
    C3DVector t(110, 10, 0);
    EXPECT_TRUE(camera->MoveOutCollision(&t, true));
    EXPECT_NEAR(60.0f, camera->m_pos.x, 0.01f);
    EXPECT_NEAR(50.0f, camera->m_pos.z, 0.01f);
    C3DVector high(110, 10, 80);
    camera->m_pos.Set(10, 10, 100);
    EXPECT_FALSE(camera->MoveOutCollision(&high, true));
    EXPECT_EQ(C3DVector(10, 10, 100), camera->m_pos);
    game->m_sceneMgr = nullptr;
}

}  // namespace
