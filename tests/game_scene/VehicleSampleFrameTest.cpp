// The sample level's player jeep and second machine gun drawn on Mesa: the jeep parked on the
// road draws its olive paint where it stands, and the high-detail gun the game swaps in while
// the player mans the gun draws in the station's place once shown.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/C3DVector.h"
#include "game/entities/MCJeep.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/Terrain.h"
#include "game/scripting/Waypoint.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/SampleVehicles.h"

namespace {

using namespace datakit::sample;

class VehicleSampleFrameTest : public SampleLevelFrame {
protected:
    using Pixel = GLTest::Rgba;
    static bool Olive(Pixel p) { return p.g > p.b + 30 && p.r > p.b + 20 && p.g >= p.r && p.g < 200; }
    void SetUp() override {
        MainTest::SetUp();
        LoadSampleLevel(true, false);
    }
    float Ground(float x, float y) {
        return game->m_sceneMgr->m_terrain->GetTerrainHeight(x, y, 10000.0f, nullptr, nullptr, true);
    }
    // Pixels of the middle 160 x 160 of the view that pass the test.
    template <typename Test>
    static int Count(Test test) {
        int n = 0;
        for (int y = 80; y < 240; y += 2)
            for (int x = 160; x < 320; x += 2) n += test(View(x, y)) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(VehicleSampleFrameTest, TheJeepDrawsItsPaintOnTheRoadFromAbove) {
    MCJeep* jeep = game->m_mcJeep;
    ASSERT_NE(nullptr, jeep);
    EXPECT_EQ(kJeepDefinition, jeep->m_definition);
    const float g = Ground(kJeepX, kJeepY);
    const C3DVector eye(kJeepX + 10, kJeepY - 30, g + 400), at(kJeepX, kJeepY, g);
    jeep->m_visible = true;
    DrawFrom(eye, at);
    const int painted = Count(Olive);
    jeep->m_visible = false;
    DrawFrom(eye, at);
    const int road = Count(Olive);
    EXPECT_GT(painted, 800) << "the body, bonnet and mudguards";
    EXPECT_LT(road, painted / 10) << "the dirt road alone";
}

TEST_F(VehicleSampleFrameTest, TheHighDetailGunDrawsInTheStationsPlaceOnceShown) {
    const int index = Waypoint::m_MGHighPolyObjectIdx;
    ASSERT_GE(index, 0) << "found by the first station";
    SceneObject* high = game->m_sceneMgr->m_objects[index];
    ASSERT_NE(nullptr, high);
    EXPECT_EQ(-(kSceneResIdBase + kObjMGHighDetail), high->m_rawModelId);
    EXPECT_NE(0, high->m_objFlags & SceneObject::kFlagHidden) << "hidden until a player mans a gun";

    const float g = Ground(kSecondGunX, kSecondGunY);
    const C3DVector eye(kSecondGunX + 200, kSecondGunY - 70, g + 90), at(kSecondGunX + 40, kSecondGunY, g + 30);
    DrawFrom(eye, at);
    std::vector<Pixel> before;
    for (int y = 80; y < 240; y += 2)
        for (int x = 160; x < 320; x += 2) before.push_back(View(x, y));
    high->SetVisible(true);
    DrawFrom(eye, at);
    size_t k = 0;
    const int changed = Count([&](Pixel p) {
        Pixel b = before[k++];
        return std::abs(p.r - b.r) + std::abs(p.g - b.g) + std::abs(p.b - b.b) > 60;
    });
    EXPECT_GT(changed, 300) << "the shield, receiver and jacket over the station gun";
}
