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
#include "tests/game_scene/SampleLevelFrame.h"
#include "game/entities/NPC.h"
#include "game/scene/Terrain.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/SampleSoldier.h"
#include "tools/datakit/SampleLevel.h"

namespace {

using namespace datakit::sample;

class SampleFrameTest : public SampleLevelFrame {
protected:
    void SetUp() override {
        MainTest::SetUp();
        LoadSampleLevel(true, false);
    }

    float StandSoldier(float x, float yaw = -90.0f);
    static bool IsCloth(Rgba p) { return std::abs(p.r - p.g) < 15 && std::abs(p.g - p.b) < 20 && p.r > 110; }
    static bool IsCleared(Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }
    static int FogDistance(Rgba p) { return std::abs(p.r - 180) + std::abs(p.g - 190) + std::abs(p.b - 200); }
};

}  // namespace

// Standing south of the house on the open way north from the start, looking at it: the sky
// dome above, the textured ground below, the house in the middle with its red roof.
TEST_F(SampleFrameTest, SkyAboveGroundBelowAndTheHouseInPlace) {
    DrawFrom(C3DVector(-700, -700, 250), C3DVector(-500, 450, 150));
    ASSERT_EQ(0, game->m_pathManager->m_currentVisBox);

    for (int x : {140, 240, 340}) {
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

// Pool soldier 0 stood on the road at (x, 0), on the ground, in its first state, updated once,
// then facing yaw (by default the camera to its south: his update turns him toward his
// objective, so the yaw is given after it); his ground brightness then settles over a second
// of frames, as drawing him frame after frame does. Returns the ground height.
float SampleFrameTest::StandSoldier(float x, float yaw) {
    NPC* soldier = game->m_npcPool[0];
    float ground = game->m_sceneMgr->m_terrain->GetTerrainHeight(x, 0.0f, 10000.0f, nullptr, nullptr, true);
    soldier->m_pos->Set(x, 0.0f, ground);
    soldier->SetState(0);
    soldier->m_visible = true;
    soldier->Update();
    soldier->m_yaw = soldier->m_renderYaw = yaw;
    for (int frame = 0; frame < 30; ++frame) soldier->GetGroundColor();
    return ground;
}

// A soldier of the level's pool stood on the road in front of the camera, 400 away: the
// 180-unit figure fills the middle of the view from the helmet near the top (row ~15) to the
// boots (row ~290), upright: the face above the field-grey uniform, sky above the helmet, the
// road under the boots, the ground beside it left as it was.
TEST_F(SampleFrameTest, APooledSoldierStandsDrawnInPlace) {
    ASSERT_GT(game->m_npcPoolSize, 0);
    NPC* soldier = game->m_npcPool[0];
    ASSERT_NE(nullptr, soldier);
    float ground = StandSoldier(-500.0f);
    ASSERT_EQ(0, soldier->m_state);
    C3DVector head;
    soldier->GetPivotPosition(head, 8);
    EXPECT_GT(head.z, 150.0f) << "the head pivot above the feet";

    DrawFrom(C3DVector(-500, -400, ground + 100), C3DVector(-500, 0, ground + 90));
    EXPECT_GT(View(240, 5).b, View(240, 5).r + 10) << "sky above the helmet";
    Rgba face = View(240, 40);
    EXPECT_TRUE(face.r > 180 && face.r > face.g + 25 && face.g > face.b + 15)
        << int(face.r) << "," << int(face.g) << "," << int(face.b);
    for (auto xy : {std::make_pair(240, 110), std::make_pair(225, 230), std::make_pair(255, 230)}) {
        SCOPED_TRACE(xy.first);
        SCOPED_TRACE(xy.second);
        Rgba cloth = View(xy.first, xy.second);
        EXPECT_TRUE(IsCloth(cloth)) << int(cloth.r) << "," << int(cloth.g) << "," << int(cloth.b);
    }
    Rgba road = View(240, 308);
    EXPECT_GT(road.r, road.b + 30) << "the road under the boots";
    Rgba beside = View(40, 250);
    EXPECT_GT(beside.g, beside.b + 20) << "the ground beside it";
}

// The same soldier in the shade at the west end of the road draws darker than in the open:
// its ground brightness follows the faces it stands on.
TEST_F(SampleFrameTest, ASoldierDrawsDarkerOnShadedGround) {
    ASSERT_GT(game->m_npcPoolSize, 0);
    const float open = -500.0f, shade = -880.0f;
    float ground = StandSoldier(open);
    DrawFrom(C3DVector(open, -400, ground + 100), C3DVector(open, 0, ground + 90));
    Rgba lit = View(240, 110);
    ground = StandSoldier(shade);
    DrawFrom(C3DVector(shade, -400, ground + 100), C3DVector(shade, 0, ground + 90));
    Rgba shaded = View(240, 110);
    EXPECT_LT(std::abs(shaded.r - shaded.g), 15) << "still the uniform";
    EXPECT_LT(shaded.r * 4, lit.r * 3) << int(shaded.r) << " vs " << int(lit.r);
    EXPECT_LT(shaded.g * 4, lit.g * 3);
}

// Turned a quarter to face east, the same soldier is drawn side on: his hand (pivots are
// given from the model's origin) ahead of him to the east; the chest seen edge on, narrower
// than square on; one leg hiding the other where both showed apart.
TEST_F(SampleFrameTest, APooledSoldierTurnedAQuarterDrawsSideOn) {
    ASSERT_GT(game->m_npcPoolSize, 0);
    NPC* soldier = game->m_npcPool[0];
    auto chestWidth = []() {
        int n = 0;
        for (int x = 140; x < 340; ++x) n += IsCloth(View(x, 110)) ? 1 : 0;
        return n;
    };
    float ground = StandSoldier(-500.0f);
    DrawFrom(C3DVector(-500, -400, ground + 100), C3DVector(-500, 0, ground + 90));
    const int squareOn = chestWidth();
    C3DVector hand;
    soldier->GetPivotPosition(hand, kPivotHand);
    EXPECT_LT(hand.y, -5.0f) << "square on: the hand ahead of him, to the south";

    StandSoldier(-500.0f, 0.0f);
    DrawFrom(C3DVector(-500, -400, ground + 100), C3DVector(-500, 0, ground + 90));
    const int sideOn = chestWidth();
    soldier->GetPivotPosition(hand, kPivotHand);
    EXPECT_GT(hand.x, 5.0f) << "side on: the hand ahead of him, to the east";
    EXPECT_LT(sideOn * 4, squareOn * 3) << sideOn << " vs " << squareOn;
    EXPECT_TRUE(IsCloth(View(240, 230))) << "the legs, one behind the other";
    EXPECT_FALSE(IsCloth(View(222, 230)));
    EXPECT_FALSE(IsCloth(View(258, 230)));
}
