// The scripted camera's moves and the animated camera on the table of camera animations.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/GLObjCameraAnim3D.h"
#include "game/entities/MCActor.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/MaxCamera.h"
#include "game/scene/ScriptedCamera.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/C3DWriter.h"

namespace {

namespace c3d = datakit::c3d;

class TestActor : public MCActor {
public:
    explicit TestActor(Kind kind) : MCActor(kind) {}
    void RenderCrossHair(bool) override {}
};

// Compares component by component, so a failure names the axis that is off; the tolerance applies
// to each axis and not to the distance.
void ExpectNear(C3DVector const& want, C3DVector const& got, float tolerance = 1e-3f) {
    EXPECT_NEAR(want.x, got.x, tolerance);
    EXPECT_NEAR(want.y, got.y, tolerance);
    EXPECT_NEAR(want.z, got.z, tolerance);
}

// Gives each test a controller with its own scripted camera. The controller belongs to the fixture
// and not to the game, which merely borrows the pointer.
class ScriptedCameraTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
        game->m_state = 20;
        game->m_frameTime = 100;
        controller = new CameraController();
        game->m_cameraController = controller;
        camera = controller->m_scriptedCamera;
    }
    void TearDown() override {
        // The borrowed pointers are cleared before the game is deleted, so its destructor cannot
        // reach a controller that is already gone, or a player that was a local variable of the
        // test.
        game->m_cameraController = nullptr;
        delete controller;
        game->m_player = nullptr;
        delete game;
        MainTest::TearDown();
    }
    RecordingMain* game = nullptr;
    CameraController* controller = nullptr;
    ScriptedCamera* camera = nullptr;
};

TEST_F(ScriptedCameraTest, DurationZeroJumpsToTheGoalAndTheLookTarget) {
    // A place unlike the goal for the camera in use before the move, so that a jump which stayed
    // there would be noticed.
    controller->m_manualCamera->m_pos.Set(5, 6, 7);
    {
        // Temporaries, as the cut-scene start passes them: copied, not kept.
        C3DVector goal(100, 0, 50), look(100, 100, 50);
        camera->MoveTo(&goal, nullptr, nullptr, &look, 0, nullptr, nullptr);
    }
    // MoveTo itself makes the scripted camera the current one; the test makes no separate switch.
    EXPECT_EQ(camera, controller->m_currentCamera);
    EXPECT_EQ(CameraController::CAMERA_SCRIPTED, controller->m_cameraType);
    EXPECT_TRUE(camera->IsFinished());
    ExpectNear({100, 0, 50}, camera->m_pos);
    ExpectNear({100, 100, 50}, camera->m_lookPoint);
    EXPECT_NEAR(180.0f, camera->m_yaw, 1e-2f);  // looking along +y
    // The look point is at the same height as the camera, so a level view corresponds to a pitch
    // of -90 and not 0.
    EXPECT_NEAR(-90.0f, camera->m_pitch, 1e-2f);
    // A later move naming no goal keeps the copied one (ASan: nothing dangles).
    C3DVector look2(0, 0, 0);
    // The cast selects the overload that takes points; MoveTo also has one that takes entity
    // indices.
    camera->MoveTo(static_cast<C3DVector*>(nullptr), nullptr, nullptr, &look2, 100, nullptr, nullptr);
    camera->Update(100);
    ExpectNear({100, 0, 50}, camera->m_pos);
}

TEST_F(ScriptedCameraTest, CurvesUseTheControlPointsGiven) {
    controller->SetScriptedCamera(0, 0, 0);  // so the moves start where this test puts it
    C3DVector start(0, 0, 0), goal(100, 0, 0), control(50, 100, 0);
    // The halfway points are the Bezier values at t = 0.5. Quadratic: 0.25 * 100 + 0.5 * 50 = 50
    // in x and 0.5 * 100 = 50 in y. Cubic: the two control points weigh 3/8 each, so y = 0.75 *
    // 100 = 75.
    struct Case { const char* what; C3DVector* c1; C3DVector* c2; int mode; C3DVector half; } const cases[] = {
        {"none: a line", nullptr, nullptr, ScriptedCamera::PATH_LINEAR, {50, 0, 0}},
        {"only the second: quadratic", nullptr, &control, ScriptedCamera::PATH_QUADRATIC, {50, 50, 0}},
        {"both: cubic", &control, &control, ScriptedCamera::PATH_CUBIC, {50, 75, 0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended at the goal, so the camera is put back; the move starts from
        // wherever the camera stands.
        camera->m_pos = start;
        camera->MoveTo(&goal, c.c1, c.c2, &goal, 1000, nullptr, nullptr);
        EXPECT_EQ(c.mode, camera->m_pathMode);
        // Update returns whether the move has finished: 500 of 1000 ms is not yet the end, and the
        // second 500 reaches it exactly.
        EXPECT_FALSE(camera->Update(500));
        ExpectNear(c.half, camera->m_pos);
        EXPECT_TRUE(camera->Update(500));
        ExpectNear(goal, camera->m_pos);
    }
}

TEST_F(ScriptedCameraTest, FollowKeepsItsPlaceRelativeToTheMovingGoal) {
    controller->SetScriptedCamera(0, 0, 0);  // so the moves start where this test puts it
    Entity target;
    target.m_pos->Set(100, 100, 0);
    camera->m_pos.Set(0, 0, 50);
    // The place kept is the offset at this moment, (0, 0, 50) - (100, 100, 0) = (-100, -100, 50).
    camera->MoveWithTarget(&target, &target, 1000, nullptr, nullptr);
    EXPECT_EQ(ScriptedCamera::PATH_FOLLOW, camera->m_pathMode);
    target.m_pos->Set(300, 100, 0);  // entity positions are followed by pointer
    camera->Update(100);
    // The goal's shift of 200 in x is taken over in full after 100 of the 1000 ms: following is
    // not spread over the duration.
    ExpectNear({200, 0, 50}, camera->m_pos);
}

TEST_F(ScriptedCameraTest, CircleTurnsByThePlainDifferenceOrAFullTurnLessBackward) {
    controller->SetScriptedCamera(0, 0, 0);  // so the moves start where this test puts it
    // Start at 170 degrees, goal at -170 degrees around the origin, radius 100.
    C3DVector look(0, 0, 0);
    C3DVector goal(100 * std::cos(-170 * 3.14159265f / 180), 100 * std::sin(-170 * 3.14159265f / 180), 0);
    // The plain difference is -170 - 170 = -340 degrees, not the short way of 20. Backward takes
    // another 360 off, which gives -700.
    struct Case { int direction; float turn; } const cases[] = {{1, -340.0f}, {-1, -700.0f}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.direction);
        // The first case stops after a quarter of its turn, so the move is marked as finished
        // before the next one is set up.
        camera->m_finished = true;
        camera->m_pos.Set(100 * std::cos(170 * 3.14159265f / 180), 100 * std::sin(170 * 3.14159265f / 180), 0);
        camera->RotateAroundTarget(&goal, &look, 1000, c.direction, nullptr, nullptr);
        EXPECT_EQ(c.direction < 0 ? 1 : 0, camera->m_orbitBackward);
        camera->Update(250);  // a quarter of the turn
        // After a quarter the camera is at 170 - 85 = 85 degrees in the first case and at 170 -
        // 175 = -5 in the second, so the two directions cannot be mistaken for one another.
        float const a = (170.0f + c.turn / 4) * 3.14159265f / 180;
        ExpectNear({100 * std::cos(a), 100 * std::sin(a), 0}, camera->m_pos, 0.1f);
    }
}

TEST_F(ScriptedCameraTest, DurationMinusOneKeepsTheTimingOfTheRunningMove) {
    controller->SetScriptedCamera(0, 0, 0);  // so the moves start where this test puts it
    C3DVector goal(100, 0, 0), look(0, 100, 0), goal2(0, 200, 0);
    camera->m_pos.Set(0, 0, 0);
    camera->MoveTo(&goal, nullptr, nullptr, &look, 1000, nullptr, nullptr);
    camera->Update(600);
    // With -1 the new goal takes over the clock of the old move: 600 of 1000 ms are already gone,
    // so 400 more finish it.
    camera->MoveTo(&goal2, nullptr, nullptr, &look, -1, nullptr, nullptr);
    EXPECT_EQ(600, camera->m_moveTime);
    EXPECT_EQ(1000u, camera->m_moveDuration);
    EXPECT_TRUE(camera->Update(400));
    ExpectNear(goal2, camera->m_pos);
}

TEST_F(ScriptedCameraTest, IndicesMinusOneLeaveTheLookUnsetAndKeepTheGoal) {
    Entity a, b;
    a.m_pos->Set(100, 0, 0);
    b.m_pos->Set(0, 100, 0);
    Entity* table[2] = {&a, &b};
    game->m_entities = table;
    game->m_entityTableSize = 2;
    C3DVector lookOffset(7, 8, 9);
    // The first index names the goal entity and the fourth the look entity; -1 in between means no
    // control points. Duration 0 makes the camera arrive at once.
    camera->MoveTo(0, -1, -1, 1, 0, nullptr, nullptr);
    ExpectNear({100, 0, 0}, camera->m_pos);
    camera->MoveTo(-1, -1, -1, -1, 0, nullptr, &lookOffset);
    // An offset for the look is of no use without an entity to look at: the look stays null
    // although lookOffset was passed.
    EXPECT_EQ(nullptr, camera->m_pLook);
    ExpectNear({100, 0, 0}, camera->m_pos);  // the goal kept
    // The table is a local array, so the game must let go of it before the test returns.
    game->m_entities = nullptr;
    game->m_entityTableSize = 0;
}

TEST_F(ScriptedCameraTest, AMoveWithNoGoalEverGivenIsIgnored) {
    C3DVector look(1, 2, 3);
    camera->MoveTo(static_cast<C3DVector*>(nullptr), nullptr, nullptr, &look, 0, nullptr, nullptr);
    EXPECT_EQ(nullptr, camera->m_pGoal);
    // An ignored move does not even switch cameras, unlike the accepted ones.
    EXPECT_NE(camera, controller->m_currentCamera);
    // A move of no length after Reset ends where the camera stands.
    camera->Reset();
    camera->m_pos.Set(4, 5, 6);
    EXPECT_TRUE(camera->Update(10));
    ExpectNear({4, 5, 6}, camera->m_pos);
}

TEST_F(ScriptedCameraTest, FieldOfViewIsTheSoldiersOrAVehicles) {
    TestActor soldier(MCActor::KIND_SOLDIER), jeep(MCActor::KIND_JEEP);
    // Having no player gives the vehicle's value, 60, and not the soldier's 50.
    struct Case { MCActor* actor; float fov; } const cases[] = {{&soldier, 50.0f}, {&jeep, 60.0f}, {nullptr, 60.0f}};
    for (auto const& c : cases) {
        game->m_player = c.actor;
        // The player's kind is read at this call, so it has to follow the change of m_player.
        camera->SetTarget();
        EXPECT_EQ(c.fov, camera->m_scriptFov);
    }
}

// The animated camera over a table of N = 4 slots: 1 and 2 filled.
class MaxCameraTest : public ScriptedCameraTest {
protected:
    void SetUp() override {
        ScriptedCameraTest::SetUp();
        game->LinkEngine();  // the animations run on the game frame time
        game->m_cameraCount = 4;
        // The trailing parentheses fill the table with null, which leaves slots 0 and 3 empty.
        game->m_cameras = new GLObjCameraAnim3D*[4]();
        game->m_cameras[1] = Load(true);
        game->m_cameras[2] = Load(false);
    }
    void TearDown() override {
        // The animations go first, while the game and its engine link still exist; the base class
        // then deletes the game.
        game->UnloadCameras();
        game->UnlinkEngine();
        ScriptedCameraTest::TearDown();
    }
    // 200 ms from (0, 0, 100) to (200, 0, 100); field of view 30 or no track (0).
    static GLObjCameraAnim3D* Load(bool withFov) {
        c3d::Camera c;
        c.durationMs = 200;
        // The first three tracks are the position; the others hold a constant 0, 0, 0, 1. The key
        // times are in seconds, so 0.2 matches the 200 ms of durationMs, while x moves one unit
        // per millisecond.
        c.tracks = {c3d::Linear(0, 0, 0.2f, 200), c3d::Constant(0), c3d::Constant(100), c3d::Constant(0),
                    c3d::Constant(0), c3d::Constant(0), c3d::Constant(1)};
        // The field-of-view track is filled in below in both cases; this flag decides whether the
        // camera has one.
        c.hasFov = withFov;
        c.fov = c3d::Constant(30);
        datakit::Bytes bytes = c3d::CameraBlock(c);
        // The animation is given a heap copy, because the vector's storage goes away when this
        // function returns.
        unsigned char* block = new unsigned char[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), block);
        GLObjCameraAnim3D* anim = new GLObjCameraAnim3D();
        EXPECT_TRUE(anim->Load(reinterpret_cast<char*>(block), static_cast<int>(bytes.size())));
        return anim;
    }
};

TEST_F(MaxCameraTest, PlaysTheAnimationAndAMissingFovTrackShows60) {
    struct Case { int index; float fov; } const cases[] = {{1, 30.0f}, {2, 60.0f}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.index);
        controller->SetMaxCamera(c.index, 0, 0);
        MaxCamera* max = controller->m_maxCamera;
        EXPECT_EQ(max, controller->m_currentCamera);
        EXPECT_FALSE(max->IsFinished());
        bool ended = false;
        // Each call moves the animation on by a game frame of 100 ms, so its 200 ms are over well
        // before ten calls. The limit keeps a camera that does not end from hanging the test.
        for (int i = 0; i < 10 && !ended; ++i) ended = controller->Update(100);
        EXPECT_TRUE(ended);
        EXPECT_EQ(c.fov, max->m_animFov);
        EXPECT_EQ(c.fov, controller->m_fov);
        ExpectNear({199, 0, 100}, max->m_pos, 0.01f);  // an ended animation holds 1 ms before its end
        // Leaves the animated camera, so that the next case enters it anew.
        controller->SetCamera(CameraController::CAMERA_MANUAL, 0);
    }
}

TEST_F(MaxCameraTest, AnIndexOutsideTheFilledSlotsHoldsThePoseAndIsFinished) {
    // Slots 0 and 3 are inside the table but empty; -1 and 99 are outside it on either side.
    for (int index : {0, 3, -1, 99}) {
        SCOPED_TRACE(index);
        controller->SetMaxCamera(index, 0, 0);
        MaxCamera* max = controller->m_maxCamera;
        // Set after the switch, so that the pose to be held is known whatever SetMaxCamera did to
        // it.
        max->m_pos.Set(1, 2, 3);
        EXPECT_TRUE(max->IsFinished());
        EXPECT_TRUE(controller->Update(100));
        EXPECT_EQ(C3DVector(1, 2, 3), max->m_pos);
        controller->SetCamera(CameraController::CAMERA_MANUAL, 0);
    }
}

}  // namespace
