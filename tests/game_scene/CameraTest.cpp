// The camera base: shake patterns, recoil, orientation and the view of Bind.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/C3DMatrix44.h"
#include "engine/C3DQuat.h"
#include "game/entities/MCActor.h"
#include "game/scene/ManualCamera.h"
#include "game/weapons/Weapon.h"
#include "support/MainFixture.h"

namespace {

class TestActor : public MCActor {
public:
    explicit TestActor(Kind kind) : MCActor(kind) {}
    void RenderCrossHair(bool) override {}
    bool IsInSniperZoom() override { return sniper; }
    bool sniper = false;
};

class CameraTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
        game->m_state = 20;
        game->m_frameTime = 10;
        camera = new ManualCamera(nullptr);
    }
    void TearDown() override {
        delete camera;
        game->m_player = nullptr;
        delete game;
        MainTest::TearDown();
    }
    RecordingMain* game = nullptr;
    ManualCamera* camera = nullptr;
};

TEST_F(CameraTest, ShakePatternsDrawTheirSignsPerPhaseUnderAFixedSeed) {
    // Signs per phase 1, 2, 3, 0 (the first update moves the phase from 0 to 1); 0 = the
    // offset is not written. Pattern 4 draws its sign (R(0, 2)) before each value.
    struct Case {
        int pattern, low;
        int yaw[4], pitch[4];
    } const cases[] = {
        {0, 0, {1, -1, 1, -1}, {0, 0, 0, 0}},
        {1, 0, {0, 0, 0, 0}, {1, -1, 1, -1}},
        {2, 0, {-1, -1, 1, 1}, {1, -1, -1, 1}},
        {5, 90, {-1, -1, 1, 1}, {1, -1, -1, 1}},
        {4, 0, {2, 2, 2, 2}, {2, 2, 2, 2}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The expected values, drawn in the camera's order from the same seed.
        game->SRand(1234);
        std::vector<float> yaw, pitch;
        auto draw = [&](int sign) -> float {
            if (sign == 0) return 7.0f;  // left as set below
            if (sign == 2) sign = game->Rand(0, 2) == 0 ? -1 : 1;
            return static_cast<float>(sign * game->Rand(c.low, 100)) * 0.5f / 100.0f;
        };
        for (int i = 0; i < 4; ++i) {
            yaw.push_back(draw(c.yaw[i]));
            pitch.push_back(draw(c.pitch[i]));
        }
        game->SRand(1234);
        camera->ResetCameraShake();
        camera->m_shakePhase = 0;
        camera->m_shakeYaw = camera->m_shakePitch = 7.0f;
        camera->m_shakeFov = 3.0f;
        camera->InitCameraShake(c.pattern, 50, -1);
        for (int i = 0; i < 4; ++i) {
            camera->UpdateCameraShake();
            EXPECT_FLOAT_EQ(yaw[i], camera->m_shakeYaw) << "frame " << i;
            EXPECT_FLOAT_EQ(pitch[i], camera->m_shakePitch) << "frame " << i;
        }
        EXPECT_EQ(3.0f, camera->m_shakeFov);  // no pattern writes the field of view
        EXPECT_TRUE(camera->m_shakeActive);   // started endless
    }
    // Pattern 5 offsets are 90 to 99 percent of the amplitude, never below.
    camera->InitCameraShake(5, 100, -1);
    for (int i = 0; i < 50; ++i) {
        camera->UpdateCameraShake();
        EXPECT_GE(std::fabs(camera->m_shakeYaw), 0.9f);
        EXPECT_LT(std::fabs(camera->m_shakePitch), 1.0f);
    }
}

TEST_F(CameraTest, ShakeStrengthTimeAndReset) {
    camera->InitCameraShake(0, 80, 1000);
    camera->InitCameraShake(2, 50, 1000);  // weaker: ignored
    EXPECT_EQ(0, camera->m_shakeType);
    EXPECT_FLOAT_EQ(0.8f, camera->m_shakeAmplitude);
    camera->InitCameraShake(1, 80, 300);   // as strong: replaces
    EXPECT_EQ(1, camera->m_shakeType);
    EXPECT_EQ(300, camera->m_shakeTime);

    // Runs out once its time drops below 0: 300 ms at 10 ms a frame is 31 updates.
    for (int i = 0; i < 30; ++i) camera->UpdateCameraShake();
    EXPECT_TRUE(camera->m_shakeActive);
    camera->UpdateCameraShake();
    EXPECT_FALSE(camera->m_shakeActive);

    // A 0 ms shake ends at its first update (and divides by nothing).
    camera->InitCameraShake(5, 100, 0);
    camera->UpdateCameraShake();
    EXPECT_FALSE(camera->m_shakeActive);

    // Pattern 5 fades linearly with the time left.
    camera->InitCameraShake(5, 100, 750);
    game->m_frameTime = 100;
    for (int i = 0; i < 5; ++i) camera->UpdateCameraShake();
    EXPECT_NEAR(250.0f / 750.0f, camera->m_shakeAmplitude, 1e-5f);

    // Pattern 3 writes nothing and stays until reset; so does an endless shake.
    camera->ResetCameraShake();
    camera->m_shakeYaw = 2.0f;
    camera->InitCameraShake(3, 100, 10);
    for (int i = 0; i < 100; ++i) camera->UpdateCameraShake();
    EXPECT_TRUE(camera->m_shakeActive);
    EXPECT_EQ(2.0f, camera->m_shakeYaw);
    camera->ResetCameraShake();
    EXPECT_FALSE(camera->m_shakeActive);
}

// A weapon-type row with the recoil columns filled.
std::vector<int32_t> RecoilRow(int axis, int maxYaw, int maxPitch, int rise, int fall, int duration,
                               int threshold) {
    std::vector<int32_t> row(kWeaponTypeColumns, 0);
    row[33] = row[34] = threshold;
    row[35] = maxYaw;
    row[36] = maxPitch;
    row[37] = row[38] = rise;
    row[39] = row[40] = fall;
    row[41] = duration;
    row[42] = axis;
    return row;
}

TEST_F(CameraTest, RecoilRisesFallsBackAndEndsAtExactlyZero) {
    TestActor actor(MCActor::KIND_SOLDIER);
    actor.m_cameraYaw = 30.0f;
    actor.m_cameraPitch = -80.0f;
    game->m_player = &actor;
    // Yaw: +0.1 a frame for 50 ms (the maximum is never reached), then -0.2 a frame.
    std::vector<int32_t> row = RecoilRow(0, 100, 100, 2000, 4000, 50, 0);
    camera->StartRecoil(row.data(), false);
    std::vector<float> seen;
    for (int i = 0; i < 20 && camera->m_recoilActive; ++i) {
        camera->UpdateCameraRecoilShake();
        seen.push_back(camera->m_recoilYaw);
    }
    ASSERT_EQ(8u, seen.size());
    EXPECT_NEAR(0.5f, seen[4], 1e-5f);
    EXPECT_NEAR(0.1f, seen[6], 1e-5f);
    EXPECT_EQ(0.0f, seen[7]);  // crossed zero: ends exactly at 0
    EXPECT_FALSE(camera->m_recoilActive);
    EXPECT_EQ(0, camera->m_recoilTime);
    // Every change went into the actor's view and came back out.
    EXPECT_NEAR(30.0f, actor.m_cameraYaw, 1e-4f);
    EXPECT_EQ(-80.0f, actor.m_cameraPitch);

    // A rise that peaks on its first frame falls back from the peak.
    row = RecoilRow(0, 1, 100, 400000, 400, 1000, 0);
    camera->StartRecoil(row.data(), false);
    camera->UpdateCameraRecoilShake();
    EXPECT_TRUE(camera->m_recoilActive);
    EXPECT_NEAR(0.98f, camera->m_recoilYaw, 1e-5f);

    // Pitch: the rise halves every frame; an unknown axis moves nothing and never ends.
    row = RecoilRow(1, 100, 100, 2000, 4000, 1000, 0);
    camera->ResetCameraShake();
    camera->StartRecoil(row.data(), false);
    camera->UpdateCameraRecoilShake();
    camera->UpdateCameraRecoilShake();
    EXPECT_NEAR(0.15f, camera->m_recoilPitch, 1e-5f);
    EXPECT_EQ(0.0f, camera->m_recoilYaw);
    row = RecoilRow(2, 100, 100, 2000, 4000, 10, 0);
    camera->ResetCameraShake();
    camera->StartRecoil(row.data(), false);
    for (int i = 0; i < 50; ++i) camera->UpdateCameraRecoilShake();
    EXPECT_TRUE(camera->m_recoilActive);
    EXPECT_EQ(0.0f, camera->m_recoilYaw);
    EXPECT_EQ(0.0f, camera->m_recoilPitch);
}

TEST_F(CameraTest, RecoilStartRulesAndTheSniperThreshold) {
    std::vector<int32_t> row = RecoilRow(1, 5, 6, 10, 20, 100, 40);
    camera->StartRecoil(row.data(), false);
    EXPECT_FLOAT_EQ(-1.0f, camera->m_recoilThresholdPitch);
    EXPECT_FLOAT_EQ(-1.0f, camera->m_recoilThresholdYaw);
    camera->StartRecoil(row.data(), true);
    EXPECT_FLOAT_EQ(-3.0f, camera->m_recoilThresholdPitch);  // three times farther below zero
    EXPECT_FLOAT_EQ(-1.0f, camera->m_recoilThresholdYaw);
    EXPECT_TRUE(camera->m_recoilSniper);

    camera->ResetCameraShake();
    row[42] = -1;  // no recoil for this weapon
    camera->StartRecoil(row.data(), false);
    EXPECT_FALSE(camera->m_recoilActive);

    // Through the weapon table: only with a controlled actor and a known weapon type.
    camera->InitCameraRecoilShake(0);
    EXPECT_FALSE(camera->m_recoilActive);
    TestActor actor(MCActor::KIND_SOLDIER);
    actor.sniper = true;
    game->m_player = &actor;
    camera->InitCameraRecoilShake(-1);
    camera->InitCameraRecoilShake(kWeaponTypes);
    EXPECT_FALSE(camera->m_recoilActive);
    camera->InitCameraRecoilShake(0);
    EXPECT_EQ(WEAPON_TYPE[0][42] != -1, camera->m_recoilActive);
}

// The view of a camera applied to a world point.
C3DVector Eye(C3DMatrix44 const& view, C3DVector p) {
    C3DVector out;
    view.Mul(p, out);
    return out;
}

TEST_F(CameraTest, BindBlendsFromTheSavedPoseAndLooksAlongMinusZ) {
    camera->m_pos.Set(100.0f, 0.0f, 50.0f);
    C3DVector target(300.0f, 0.0f, 50.0f);
    camera->LookAtTarget(&target);
    EXPECT_FLOAT_EQ(-90.0f, camera->m_pitch);  // level view
    EXPECT_FLOAT_EQ(90.0f, camera->m_yaw);     // heading 0 plus 90

    C3DVector fromPos(0.0f, 0.0f, 0.0f);
    C3DQuat fromQuat(0.0f, 0.0f, 0.0f, 1.0f);
    C3DMatrix44 view;
    camera->Bind(&fromPos, &fromQuat, 1.0f, &view);
    C3DVector e = Eye(view, target);
    EXPECT_NEAR(0.0f, e.x, 0.05f);
    EXPECT_NEAR(0.0f, e.y, 0.05f);
    EXPECT_NEAR(-200.0f, e.z, 0.05f);

    camera->Bind(&fromPos, &fromQuat, 0.0f, &view);  // the saved pose: identity at the origin
    e = Eye(view, target);
    EXPECT_NEAR(300.0f, e.x, 1e-3f);
    EXPECT_NEAR(50.0f, e.z, 1e-3f);

    // Shaking turns the view (in play only); the recoil yaw turns it back.
    camera->m_shakeYaw = 10.0f;
    camera->m_shakeActive = true;
    camera->SetQuaternion();
    C3DQuat shaken = *camera->m_pQuat;
    camera->m_recoilActive = true;
    camera->m_recoilYaw = 10.0f;
    camera->SetQuaternion();
    C3DQuat back = *camera->m_pQuat;
    camera->SetQuaternionValues(camera->m_yaw, camera->m_pitch, 0.0f, fromQuat);
    EXPECT_GT(std::fabs(shaken.z - fromQuat.z) + std::fabs(shaken.w - fromQuat.w), 1e-3f);
    EXPECT_NEAR(fromQuat.z, back.z, 1e-6f);
    EXPECT_NEAR(fromQuat.w, back.w, 1e-6f);
    game->m_state = 70;
    camera->SetQuaternion();
    EXPECT_EQ(0.0f, camera->m_shakeYaw);
}
}
