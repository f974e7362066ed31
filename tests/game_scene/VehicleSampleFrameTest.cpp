// The sample level's player jeep and second machine gun drawn on Mesa: the jeep parked on the
// road draws its olive paint where it stands, a solid body lying along its heading with its
// four wheels under it, and the high-detail gun the game swaps in while the player mans the
// gun draws in the station's place once shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/C3DVector.h"
#include "engine/GLObjAnimation3D.h"
#include "game/entities/Actor.h"
#include "game/entities/MCJeep.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/Mesh.h"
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
    // Tyre rubber, told from the empty black behind the jeep.
    static bool Tyre(Pixel p) { return p.r < 40 && p.g < 40 && p.b < 40 && p.r + p.g + p.b > 8; }
    // One view of the jeep against no ground (the jeep's olive is the grass's, its tyres the
    // road's shade): the frame and the box around its paint.
    struct Shot {
        std::vector<Pixel> view;
        int x0 = 480, y0 = 320, x1 = -1, y1 = -1;
        int Width() const { return x1 - x0 + 1; }
        int Height() const { return y1 - y0 + 1; }
        // Pixels in [ax, bx] x [ay, by] that pass the test.
        template <typename Test>
        int Count(Test pass, int ax, int ay, int bx, int by) const {
            int n = 0;
            for (int y = std::max(0, ay); y <= std::min(319, by); ++y)
                for (int x = std::max(0, ax); x <= std::min(479, bx); ++x) n += pass(view[y * 480 + x]) ? 1 : 0;
            return n;
        }
    };
    // The jeep seen from eye (relative to its ground point) toward its middle.
    Shot ShootJeep(float dx, float dy, float dz) {
        Terrain* terrain = game->m_sceneMgr->m_terrain;
        for (int p = 0; p < terrain->m_numPatches; ++p) terrain->m_patches[p]->m_meshFlags |= Mesh::kFlagHidden;
        // Alone: the soldier and the tank in olive stand behind it from the north, and the
        // house yard's walls and buildings stand beside it.
        for (int e = 0; e < game->m_entityTableSize; ++e)
            if (Actor* a = dynamic_cast<Actor*>(game->m_entities[e])) a->m_visible = false;
        SceneMgr* scene = game->m_sceneMgr;
        for (int o = 0; o < scene->m_numObjects; ++o)
            if (scene->m_objects[o] != nullptr && !scene->m_objects[o]->IsSkyObject()) scene->m_objects[o]->SetVisible(false);
        game->m_mcJeep->m_visible = true;
        const float g = Ground(kJeepX, kJeepY);
        Shot s;
        // A frame now and then comes out empty on this context: drawn again then.
        for (int attempt = 0; attempt < 3 && s.x1 < 0; ++attempt) {
            DrawFrom(C3DVector(kJeepX + dx, kJeepY + dy, g + dz), C3DVector(kJeepX, kJeepY, g + 25));
            s = Shot();
            for (int y = 0; y < 320; ++y)
                for (int x = 0; x < 480; ++x) {
                    Pixel p = View(x, y);
                    s.view.push_back(p);
                    if (Olive(p)) s.x0 = std::min(s.x0, x), s.y0 = std::min(s.y0, y), s.x1 = std::max(s.x1, x), s.y1 = std::max(s.y1, y);
                }
        }
        return s;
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

// The jeep stands at yaw 0, heading east. Seen from the south its length lies across the
// view, the flank is one closed olive face, and the two near wheels stand under it at each
// end; from the north the other two; from the east it shows its narrow front.
TEST_F(VehicleSampleFrameTest, TheJeepIsASolidBodyAlongItsHeadingOnFourWheels) {
    MCJeep* jeep = game->m_mcJeep;
    ASSERT_NE(nullptr, jeep);
    GLObjAnimation3D* body = jeep->m_models[jeep->m_modelVariant][0];
    ASSERT_NE(nullptr, body);
    EXPECT_GE(body->GetIndexById(kJeepStillAnim), 0) << "the state table's pose is bound to the figure";

    const Shot nose = ShootJeep(400, 0, 60);
    ASSERT_GT(nose.Width(), 10);
    for (float side : {-400.0f, 400.0f}) {
        SCOPED_TRACE(side < 0 ? "from the south" : "from the north");
        const Shot flank = ShootJeep(0, side, 60);
        ASSERT_GT(flank.Width(), 10);
        EXPECT_GT(flank.Width(), nose.Width() * 3 / 2) << "the length across the view";
        // A closed flank: the row through the tub's middle is paint from end to end.
        const int mid = flank.y0 + flank.Height() * 6 / 10;
        EXPECT_GT(flank.Count(Olive, flank.x0, mid, flank.x1, mid), flank.Width() * 7 / 10);
        // A wheel under each end of the flank, none in the middle.
        const int third = flank.Width() / 3, low = flank.y0 + flank.Height() / 2;
        EXPECT_GT(flank.Count(Tyre, flank.x0, low, flank.x0 + third, flank.y1), 60) << "one end's wheel";
        EXPECT_GT(flank.Count(Tyre, flank.x1 - third, low, flank.x1, flank.y1), 60) << "the other end's wheel";
        EXPECT_LT(flank.Count(Tyre, flank.x0 + third + 5, low, flank.x1 - third - 5, flank.y1), 20);
    }

    // From above the body covers its middle: nothing seen through it.
    const Shot top = ShootJeep(10, -30, 400);
    ASSERT_GT(top.Width(), 10);
    const int cx = (top.x0 + top.x1) / 2, cy = (top.y0 + top.y1) / 2;
    const auto drawn = [](Pixel p) { return p.r + p.g + p.b > 30; };
    EXPECT_GT(top.Count(drawn, cx - 10, cy - 10, cx + 10, cy + 10), 21 * 21 * 9 / 10);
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
