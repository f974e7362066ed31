// The camera controller: projection, frustum tests, blends between cameras, presets and
// the engine's hooks.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/GLDispatch.h"
#include "engine/GameLink.h"
#include "game/entities/MCActor.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/MaxCamera.h"
#include "game/scene/ScriptedCamera.h"
#include "support/MainFixture.h"

namespace {

class PresetActor : public MCActor {
public:
    explicit PresetActor(Kind kind) : MCActor(kind) {}
    void RenderCrossHair(bool) override {}
    bool IsOnTankMG() override { return onTankMG; }
    bool IsOnJeepMG() override { return onJeepMG; }
    bool onTankMG = false, onJeepMG = false;
};

class CameraControllerTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
        game->m_state = 20;
        game->m_orientation = 4;
        controller = new CameraController();
        game->m_cameraController = controller;
    }
    void TearDown() override {
        game->m_player = nullptr;
        delete game;  // deletes the controller
        MainTest::TearDown();
    }
    // Places the current camera at p looking along +x, level, and rebuilds the view.
    void LookAlongX(float x, float y, float z) {
        Camera* cam = controller->m_currentCamera;
        cam->m_pos.Set(x, y, z);
        C3DVector target(x + 100.0f, y, z);
        cam->LookAtTarget(&target);
        controller->Bind(true);
    }
    // The frustum as an axis-aligned cube |x|, |y|, |z| < 10, planes in the controller's order.
    void CubeFrustum() {
        float const planes[6][4] = {{-1, 0, 0, 10}, {1, 0, 0, 10}, {0, 1, 0, 10},
                                    {0, -1, 0, 10}, {0, 0, -1, 10}, {0, 0, 1, 10}};
        for (int i = 0; i < 6; ++i)
            for (int c = 0; c < 4; ++c) controller->m_frustum[i][c] = planes[i][c];
    }
    RecordingMain* game = nullptr;
    CameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, SetFovMatchesTheGLProjection) {
    controller->SetFov(45);
    EXPECT_EQ(10.0f, controller->m_near);
    EXPECT_EQ(1000.0f, controller->m_far);
    EXPECT_NEAR(-4.142f, controller->m_top, 2e-3f);
    EXPECT_NEAR(-2.761f, controller->m_right, 2e-3f);
    EXPECT_NEAR(10.82f, controller->m_collisionMargin, 1e-2f);
    float gl[16];
    glMatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, gl);
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(gl[i], controller->m_projection.m[i], 1e-5f * (1.0f + std::fabs(gl[i]))) << i;
    }
    // The 2D pass and back: the perspective returns unchanged.
    controller->SetOrthoProjection();
    controller->UnsetOrthoProjection();
    glMatrixMode(GL_PROJECTION);
    float again[16];
    glGetFloatv(GL_PROJECTION_MATRIX, again);
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(gl[i], again[i]) << i;

    // No frustum for 0 or half a turn: the projection stays.
    for (int fov : {0, -30, 180}) {
        controller->SetFov(fov);
        EXPECT_EQ(gl[0], controller->m_projection.m[0]) << fov;
        EXPECT_NEAR(-4.142f, controller->m_top, 2e-3f) << fov;
    }

    // The camera hands its field of view over only when it changed (or after Reset).
    Camera* cam = controller->m_currentCamera;
    controller->m_fov = 45.0f;
    controller->m_top = 0.0f;
    cam->SetCameraFov(45);
    EXPECT_EQ(0.0f, controller->m_top);  // unchanged: nothing rebuilt
    cam->m_shakeFov = 15.0f;
    cam->SetCameraFov(45);
    EXPECT_EQ(60.0f, controller->m_fov);
    EXPECT_NEAR(-5.774f, controller->m_top, 0.02f);  // through the tangent table
}

TEST_F(CameraControllerTest, FrustumEdges) {
    CubeFrustum();
    struct Case {
        float x, y, z, r;
        bool sphere;
        int flags;  // of the centre
    } const cases[] = {
        {0, 0, 0, 0, true, 0},
        {12, 0, 0, 2, false, 1},       // touching from outside: outside
        {12, 0, 0, 2.01f, true, 1},
        {10, 0, 0, 0, false, 1},       // on a plane
        {0, -10, 0, 0, false, 4},
        {0, 10, 0, 0, false, 8},
        {0, 0, 11, 0, false, 16},      // behind plane 4 only
        {0, 0, -11, 0, false, 32},
        {11, 11, 11, 0, false, 1},     // the first plane that rejects
        {NAN, 0, 0, 100, false, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z << " r " << c.r);
        EXPECT_EQ(c.sphere, controller->IsSphereInFrustum(c.x, c.y, c.z, c.r));
        EXPECT_EQ(c.flags, controller->IsPointInFrustumWithFlags(c.x, c.y, c.z));
        EXPECT_EQ(c.flags == 0, controller->IsPointInFrustum(c.x, c.y, c.z));
    }
    EXPECT_TRUE(controller->IsBoundingBoxInFrustum(5, 5, 5, 20, 20, 20));     // one corner inside
    EXPECT_TRUE(controller->IsBoundingBoxInFrustum(-20, -20, -20, 20, 20, 20));  // around it all
    EXPECT_FALSE(controller->IsBoundingBoxInFrustum(11, -5, -5, 20, 5, 5));   // behind plane 0
    EXPECT_TRUE(controller->IsBoundingBoxInFrustum(10, -5, -5, 20, 5, 5));    // touching

    // A wedge y > |x|: a box below its apex crosses both planes and lies behind neither
    // wholly, so it counts as inside although no point of it is.
    float const wedge[6][4] = {{-0.7071f, 0.7071f, 0, 0}, {0.7071f, 0.7071f, 0, 0}, {0, 1, 0, 1000},
                               {0, -1, 0, 1000}, {0, 0, -1, 1000}, {0, 0, 1, 1000}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c) controller->m_frustum[i][c] = wedge[i][c];
    EXPECT_TRUE(controller->IsBoundingBoxInFrustum(-1, -3, 0, 1, -0.5f, 1));
    EXPECT_FALSE(controller->IsSphereInFrustum(0, -1.75f, 0.5f, 0.5f));
}

TEST_F(CameraControllerTest, ExtractedPlanesFollowTheView) {
    controller->SetFov(45);
    for (int orientation : {4, 2}) {
        SCOPED_TRACE(orientation);
        game->m_orientation = orientation;
        LookAlongX(0, 0, 100);
        EXPECT_EQ(0, controller->IsPointInFrustumWithFlags(500, 0, 100));
        EXPECT_EQ(0, controller->IsPointInFrustumWithFlags(500, 40, 140));
        EXPECT_EQ(32, controller->IsPointInFrustumWithFlags(5, 0, 100));     // nearer than near
        EXPECT_EQ(16, controller->IsPointInFrustumWithFlags(1001, 0, 100));  // beyond far
        EXPECT_NE(0, controller->IsPointInFrustumWithFlags(-500, 0, 100));
        EXPECT_NE(0, controller->IsPointInFrustumWithFlags(500, 500, 100));
        EXPECT_NE(0, controller->IsPointInFrustumWithFlags(500, 0, 600));
        EXPECT_TRUE(controller->IsSphereInFrustum(5, 0, 100, 10));
        // The planes come out unit length.
        for (auto const& p : controller->m_frustum) {
            EXPECT_NEAR(1.0f, p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1e-3f);
        }
    }
    // Orientation 4 turns the view by -90 degrees, 2 by +90: the matrices are half a turn
    // apart about the view axis.
    game->m_orientation = 4;
    LookAlongX(0, 0, 100);
    C3DMatrix44 a = controller->m_view;
    game->m_orientation = 2;
    controller->Bind(true);
    C3DMatrix44 b = controller->m_view;
    for (int i : {0, 1, 4, 5, 8, 9}) EXPECT_NEAR(a.m[i], -b.m[i], 1e-5f) << i;
    for (int i : {2, 6, 10}) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << i;

    // The city-block view distance from the current camera, height ignored.
    controller->m_currentCamera->m_pos.Set(0, 0, 900);
    EXPECT_FALSE(controller->IsInViewDistance(60, 40, 100));
    EXPECT_TRUE(controller->IsInViewDistance(60, 39, 100));
    EXPECT_TRUE(controller->IsInViewDistance(-60, -39, 100));
}

TEST_F(CameraControllerTest, EngineHooksSeeTheControllersFrustumAndMatrix) {
    game->Init();  // starts without a controller
    game->m_cameraController = controller;
    ASSERT_NE(nullptr, g_gameLink.isSphereInFrustum);
    controller->SetFov(45);
    LookAlongX(0, 0, 0);
    EXPECT_TRUE(g_gameLink.isSphereInFrustum(300, 0, 0, 1));
    EXPECT_FALSE(g_gameLink.isSphereInFrustum(-300, 0, 0, 1));
    C3DMatrix44 clip;
    int orientation = 0;
    GameLinkCameraProjection(clip, orientation);
    EXPECT_EQ(4, orientation);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(controller->m_clip.m[i], clip.m[i]) << i;
}

// The eye of the controller's view: the point it maps to the origin.
void ExpectEyeAt(CameraController* c, float x, float y, float z) {
    C3DVector p(x, y, z), out;
    c->m_view.Mul(p, out);
    EXPECT_NEAR(0.0f, out.x, 0.01f);
    EXPECT_NEAR(0.0f, out.y, 0.01f);
    EXPECT_NEAR(0.0f, out.z, 0.01f);
}

TEST_F(CameraControllerTest, CinematicCamerasBlendInAndBackOut) {
    controller->m_manualCamera->m_pos.Set(0, 0, 0);
    controller->m_scriptedCamera->m_pos.Set(1000, 0, 0);
    controller->m_maxCamera->m_pos.Set(0, 2000, 0);
    controller->Update(0);
    ExpectEyeAt(controller, 0, 0, 0);

    controller->SetScriptedCamera(0, 500, 800);
    EXPECT_EQ(controller->m_scriptedCamera, controller->m_currentCamera);
    EXPECT_EQ(25, controller->m_letterbox);
    controller->Update(250);
    ExpectEyeAt(controller, 500, 0, 0);
    controller->Update(300);  // the blend stops at its length
    EXPECT_EQ(500, controller->m_blendTime);
    ExpectEyeAt(controller, 1000, 0, 0);

    // From one cinematic camera to the other: no new blend.
    controller->SetMaxCamera(1, 100, 100);
    EXPECT_EQ(controller->m_maxCamera, controller->m_currentCamera);
    EXPECT_EQ(500, controller->m_blendDuration);
    controller->Update(0);
    ExpectEyeAt(controller, 0, 2000, 0);

    // Back to the player camera over the return blend.
    controller->SetCamera(CameraController::CAMERA_MANUAL, 0);
    EXPECT_EQ(0, controller->m_letterbox);
    EXPECT_EQ(800, controller->m_blendDuration);
    EXPECT_FALSE(controller->m_returnPending);
    controller->Update(400);
    ExpectEyeAt(controller, 0, 1000, 0);
    controller->Update(400);
    ExpectEyeAt(controller, 0, 0, 0);

    // Blend length 0 means no blend; rebinding the same entity starts none.
    controller->BindManualCameraTo(3, false, 0, false);
    controller->m_manualCamera->m_pos.Set(50, 0, 0);
    controller->Update(0);
    ExpectEyeAt(controller, 50, 0, 0);
    controller->BindManualCameraTo(3, false, 1000, false);
    EXPECT_EQ(0, controller->m_blendDuration);
    controller->BindManualCameraTo(-1, false, 1000, false);
    EXPECT_EQ(3, controller->m_boundIndex);
}

TEST_F(CameraControllerTest, ResetChoosesThePresetOfTheControlledActor) {
    PresetActor soldier(MCActor::KIND_SOLDIER);
    PresetActor glider(MCActor::KIND_GLIDER);
    struct Case {
        PresetActor* actor;
        bool tankMG, jeepMG;
        int preset;
    } const cases[] = {
        {nullptr, false, false, 44},
        {&soldier, false, false, 44},
        {&soldier, false, true, 28},
        {&soldier, true, true, 47},
        {&glider, false, false, 41},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.preset);
        if (c.actor != nullptr) {
            c.actor->onTankMG = c.tankMG;
            c.actor->onJeepMG = c.jeepMG;
        }
        game->m_player = c.actor;
        controller->SetScriptedCamera(0, 500, 800);
        controller->m_fov = 45.0f;
        controller->Reset();
        EXPECT_EQ(c.preset, controller->m_preset);
        float const* row = ManualCamera::CAMERA_PARAMS[c.preset];
        EXPECT_EQ(row[0], controller->m_manualCamera->m_distance);
        EXPECT_EQ(row[1], controller->m_manualCamera->m_height);
        EXPECT_EQ(row[3], controller->m_manualCamera->m_sideOffset);
        EXPECT_EQ(row[4], controller->m_manualCamera->m_fov);
        EXPECT_EQ(-1.0f, controller->m_fov);
        EXPECT_EQ(controller->m_manualCamera, controller->m_currentCamera);
        EXPECT_EQ(0, controller->m_blendDuration);
        EXPECT_FALSE(controller->m_returnPending);
        EXPECT_EQ(-1, controller->m_boundIndex);
    }
}
}
