// The ground vehicles' shared helpers: ground fitting from four wheel pivots with recoil,
// the steering model and the wreck's burst and fade.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"
#include "game/entities/Vehicle.h"
#include "game/scene/EffectsMgr.h"
#include "support/MainFixture.h"
#include "tests/engine_c3d/C3DFixtures.h"

namespace {

using namespace c3dtest;

// A vehicle on ground the test describes: the wheel pivots read `pivotGround`, the bump
// samples read `sampleGround`. It fades its fire recoil at 0.03 degrees a msec.
class TestVehicle : public Actor {
public:
    float GetNearestTerrainHeight(float x, float y, float, bool, bool, bool) override { return pivotGround(x, y); }
    float GetTerrainHeight(float x, float y, float, bool, bool) override { return sampleGround(x, y); }
    bool hasFireRecoil() override { return true; }
    float getFireFadeOutSpeed() override { return 0.03f; }
    // Flat ground at height 0 unless a test puts in its own function, so any tilt in a test comes
    // from what it changed.
    std::function<float(float, float)> pivotGround = [](float, float) { return 0.0f; };
    std::function<float(float, float)> sampleGround = [](float, float) { return 0.0f; };
};

class RecordingEffects : public EffectsMgr {
public:
    // Notes the call and starts nothing. The position arrives by reference and is stored by value,
    // so later changes by the caller do not alter the record.
    int StartParticleSystem(int type, C3DVector& pos, float, bool, int, int, int, float) override {
        starts.push_back({type, pos});
        return 0;
    }
    struct Start {
        int type;
        C3DVector pos;
    };
    std::vector<Start> starts;
};

// Wheels on pivots 2..5 at (100, 50), (100, -50), (-100, 50), (-100, -50): 200 long, 100 wide.
class VehicleTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        // The tests' arithmetic rests on this frame time: recoil fades 0.03 * 40 = 1.2 degrees an
        // update, and a wreck ages 40 ms an update.
        game->m_frameTime = 40;
        dk::Geometry g = OneQuad();
        // Adds pivots so that the model has the ones numbered 2 to 5, which are indexed as wheels
        // below.
        for (int p = 1; p < 6; ++p) g.pivots.push_back(PivotAt(0, 0, 0, 0, 100 + p));
        geom.reset(LoadGeom(dk::GeometryBlock(g)));
        ASSERT_NE(nullptr, geom);
        C3DRenderObject* object = new C3DRenderObject();
        object->Init(geom.get(), nullptr);
        const float wheels[4][2] = {{100, 50}, {100, -50}, {-100, 50}, {-100, -50}};
        // The wheel places are written straight into the animated matrices. The first two wheels
        // are the front pair at x = 100, the last two the rear pair at x = -100.
        for (int k = 0; k < 4; ++k) object->m_pAnimated[2 + k].SetTranslationOnly(wheels[k][0], wheels[k][1], 0.0f);
        model.reset(new GLObjAnimation3D(nullptr, nullptr));
        model->m_pRenderObject = object;  // the model owns it
        part = model.get();
        // m_models is a table of variants, each a table of parts. Here both tables have one entry
        // and live in the fixture, so m_models[0][0] is the model.
        variant = &part;
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        vehicle.reset(new TestVehicle());
        vehicle->m_actorData = data.get();
        vehicle->m_models = &variant;
        vehicle->m_pos->Set(0.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        // The table belongs to the fixture, so the vehicle lets go of it before its destructor
        // runs. The model then goes before the geometry its render object was set up with.
        vehicle->m_models = nullptr;
        vehicle.reset();
        model.reset();
        geom.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // Returns the live matrix, so a test can move a wheel in place; k runs from 0 to 3.
    C3DMatrix44& Wheel(int k) { return model->m_pRenderObject->m_pAnimated[2 + k]; }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<C3DResGeom> geom;
    std::unique_ptr<GLObjAnimation3D> model;
    std::unique_ptr<ActorData> data;
    std::unique_ptr<TestVehicle> vehicle;
    GLObjAnimation3D* part = nullptr;
    GLObjAnimation3D** variant = nullptr;
};

TEST_F(VehicleTest, AModelWithoutWheelPivotsLeavesTheVehicleUntouched) {
    // A wheel with no offset from the origin stands for a missing pivot. With all four in place
    // the call would have refitted the size to 280 by 200 and faded the recoil by 1.2, so the
    // values set here show that neither happened.
    Wheel(0).SetTranslationOnly(0.0f, 0.0f, 0.0f);
    vehicle->m_pos->z = 30.0f;
    vehicle->m_pitch = 3.0f;
    vehicle->m_size->Set(7.0f, 8.0f, 9.0f);
    vehicle->m_fireRecoilPitch = 2.0f;
    Vehicle::UpdateAngles(vehicle.get(), 2, 8, true);
    EXPECT_FLOAT_EQ(30.0f, vehicle->m_pos->z);
    EXPECT_FLOAT_EQ(3.0f, vehicle->m_pitch);
    EXPECT_FLOAT_EQ(7.0f, vehicle->m_size->x);
    EXPECT_FLOAT_EQ(2.0f, vehicle->m_fireRecoilPitch);
}

TEST_F(VehicleTest, FitsTheBoxAndHeightAndAnOffTerrainWheelKeepsItsOwnHeight) {
    vehicle->m_pos->z = 40.0f;
    // Only the wheel at (100, 50) has both coordinates positive, so it alone gets the height that
    // means no terrain.
    vehicle->pivotGround = [](float x, float y) { return x > 0.0f && y > 0.0f ? -999999.0f : 0.0f; };
    Vehicle::UpdateAngles(vehicle.get(), 2, 0, false);
    EXPECT_FLOAT_EQ(280.0f, vehicle->m_size->x);  // length + 80
    EXPECT_FLOAT_EQ(200.0f, vehicle->m_size->y);  // width + 100: not the controlled actor
    // The first wheel stays at 40: (40 + 0 + 0 + 0) / 4 = 10, half way from 40.
    EXPECT_FLOAT_EQ(25.0f, vehicle->m_pos->z);
    // The front pair averages (40 + 0) / 2 = 20 and the rear pair 0, so the front is higher, which
    // is a negative pitch.
    EXPECT_LT(vehicle->m_pitch, 0.0f);  // nose up
}

TEST_F(VehicleTest, TheBumpScanRestsTheVehicleOnTheHighestBumpOfEachSide) {
    // Line 1 runs from x = 100 to x = -100: a sample at p percent lies at x = 100 - 2p.
    auto spikes = [](std::vector<float> xs) {
        // The list is copied into the returned function, which outlives the parameter it came
        // from.
        return [xs](float x, float) {
            for (float s : xs)
                if (std::fabs(x - s) < 0.25f) return 20.0f;
            return 0.0f;
        };
    };
    // Reading the bumps by x = 100 - 2p: -10 is 55 % and -32 is 66 %, one on each side of the
    // split between start and far end. In the pair, 56 is 22 % and -54 is 77 %, so a positive
    // pitch shows that the later one counted.
    struct Case {
        const char* what;
        int samples;
        std::vector<float> bumps;
        int pitchSign;  // -1: the start (front) is lifted, 1: the far end, 0: none
    } cases[] = {
        {"55 % lifts the start", 8, {-10.0f}, -1},
        {"66 % lifts the far end", 8, {-32.0f}, 1},
        {"of two equal bumps the later wins", 8, {56.0f, -54.0f}, 1},
        {"the ninth sample is at 100 %", 9, {-100.0f}, 1},
        {"no samples, no scan", 0, {-10.0f}, 0},
    };
    for (Case const& c : cases) {
        // Height and pitch are carried from one update to the next, so they are cleared to keep a
        // case from starting with the tilt of the one before.
        vehicle->m_pos->z = 0.0f;
        vehicle->m_basePitch = vehicle->m_pitch = 0.0f;
        vehicle->sampleGround = spikes(c.bumps);
        Vehicle::UpdateAngles(vehicle.get(), 2, c.samples, true);
        const float pitch = vehicle->m_pitch;
        if (c.pitchSign == 0) {
            EXPECT_FLOAT_EQ(0.0f, pitch) << c.what;
        } else {
            // The size is checked before the sign, so a rounding error near zero cannot pass as a
            // tilt.
            EXPECT_GT(std::fabs(pitch), 1.0f) << c.what;
            EXPECT_EQ(c.pitchSign, pitch > 0.0f ? 1 : -1) << c.what;
        }
    }
}

TEST_F(VehicleTest, RecoilFadesByFrameAndStopsAtExactlyZero) {
    vehicle->m_fireRecoilPitch = 1.0f;   // 1.2 a 40 ms frame overshoots
    // A negative recoil climbs toward zero: -2 + 1.2 = -0.8.
    vehicle->m_fireRecoilRoll = -2.0f;
    vehicle->m_hitRecoilPitch = 5.0f;    // no hit recoil: kept
    Vehicle::UpdateAngles(vehicle.get(), 2, 0, false);
    EXPECT_EQ(0.0f, vehicle->m_fireRecoilPitch);
    EXPECT_FLOAT_EQ(-0.8f, vehicle->m_fireRecoilRoll);
    EXPECT_FLOAT_EQ(5.0f, vehicle->m_hitRecoilPitch);
    // The tilt took the recoil before it faded: flat ground, so pitch = -(1 + 5).
    EXPECT_FLOAT_EQ(-6.0f, vehicle->m_pitch);
}

TEST_F(VehicleTest, SteeringTriplesSmallDifferencesSnapsOnceStraightAndIgnores999) {
    C3DVector reference(-10.0f, 0.0f, 0.0f);  // 10 units travelled this frame
    // Passed by reference and carried from call to call, so the steps below build on each other: 0
    // moves 35 % toward 12 and gives 4.2, which is the starting point of the next call.
    float steer = 0.0f;
    vehicle->m_yaw = 0.0f;
    // 4 degrees is tripled to 12 and steers.
    float turned = Vehicle::UpdateRotation(vehicle.get(), &reference, 4.0f, true, steer, 20, 100.0f, 0.0f);
    EXPECT_NEAR(4.2f, steer, 1e-3f);  // 35 % toward 12
    EXPECT_GT(vehicle->m_yaw, 0.0f);
    // The return value is the old yaw minus the new one, so a turn to a larger yaw comes back
    // negative.
    EXPECT_FLOAT_EQ(-vehicle->m_yaw, turned);
    // 1.6 degrees (4.8 tripled) steers toward 0, not toward 4.8.
    vehicle->m_yaw = 0.0f;
    // The tripled 4.8 still counts as straight, so the steering angle eases toward 0: 4.2 * 0.65 =
    // 2.73. As it is not yet 0, the yaw does not snap to 1.6.
    Vehicle::UpdateRotation(vehicle.get(), &reference, 1.6f, true, steer, 20, 100.0f, 0.0f);
    EXPECT_NEAR(4.2f * 0.65f, steer, 1e-3f);
    EXPECT_NE(1.6f, vehicle->m_yaw);
    // With the steering angle at exactly 0 the yaw snaps to the wish.
    steer = 0.0f;
    vehicle->m_yaw = 0.0f;
    turned = Vehicle::UpdateRotation(vehicle.get(), &reference, 1.6f, true, steer, 20, 100.0f, 0.0f);
    EXPECT_EQ(0.0f, steer);
    EXPECT_FLOAT_EQ(1.6f, vehicle->m_yaw);
    EXPECT_FLOAT_EQ(-1.6f, turned);
    // 999 means no wish: nothing changes.
    steer = 10.0f;
    EXPECT_EQ(0.0f, Vehicle::UpdateRotation(vehicle.get(), &reference, 999.0f, true, steer, 20, 100.0f, 0.0f));
    EXPECT_EQ(10.0f, steer);
    EXPECT_FLOAT_EQ(1.6f, vehicle->m_yaw);
}

TEST_F(VehicleTest, AWreckBurstsOnceAfter3500MsAndFadesOutBy4000) {
    RecordingEffects effects;
    EffectsMgr* kept = game->m_effectsMgr;
    // The recorder lives on the stack, so the game gets its own manager back before the test ends.
    game->m_effectsMgr = &effects;
    NPC wreck(1);
    wreck.m_pos->Set(10.0f, 20.0f, 0.0f);
    wreck.m_size->Set(100.0f, 100.0f, 60.0f);
    wreck.m_alpha = 1.0f;
    wreck.m_corpseTime = 0;
    int t = 0;
    // t mirrors the corpse time: 87 updates reach 3480, still short of 3500, and the next one, at
    // 3520, is the first past it.
    while (t < 3480) {
        Vehicle::UpdateVehicleCorpse(&wreck, 70, -1);
        t += 40;
    }
    EXPECT_TRUE(effects.starts.empty());
    EXPECT_FLOAT_EQ(1.0f, wreck.m_alpha);
    Vehicle::UpdateVehicleCorpse(&wreck, 70, -1);  // 3520
    ASSERT_EQ(1u, effects.starts.size());
    EXPECT_EQ(70, effects.starts[0].type);
    // Half of the 60 units of height above a base at 0.
    EXPECT_FLOAT_EQ(30.0f, effects.starts[0].pos.z);  // the middle of the body
    EXPECT_FLOAT_EQ(10.0f, effects.starts[0].pos.x);
    // Twelve updates add 480 ms to 3520 and land exactly on 4000, where the opacity reaches 0.
    for (int i = 0; i < 12; ++i) Vehicle::UpdateVehicleCorpse(&wreck, 70, -1);  // 4000
    EXPECT_EQ(4000, wreck.m_corpseTime);
    EXPECT_FLOAT_EQ(0.0f, wreck.m_alpha);
    EXPECT_EQ(1u, effects.starts.size());
    // Past 4000 the wreck is marked as removed: opacity -1 and its time back at 0.
    Vehicle::UpdateVehicleCorpse(&wreck, 70, -1);
    Vehicle::UpdateVehicleCorpse(&wreck, 70, -1);
    EXPECT_FLOAT_EQ(-1.0f, wreck.m_alpha);
    EXPECT_EQ(0, wreck.m_corpseTime);
    // One removed at once (opacity -1) never bursts.
    for (int i = 0; i < 200; ++i) Vehicle::UpdateVehicleCorpse(&wreck, 70, -1);
    EXPECT_EQ(1u, effects.starts.size());
    EXPECT_EQ(0, wreck.m_corpseTime);
    game->m_effectsMgr = kept;
}

}  // namespace
