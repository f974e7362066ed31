// The sample level's dash pair: from the player's start, facing east, the dash search finds
// the sandbags first and, once they are left behind, the barrier.
#include <gtest/gtest.h>

#include <cmath>

#include "SampleLevelFrame.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "tools/datakit/levels/Level01.h"

namespace {

class SampleDashCoversTest : public SampleLevelFrame {};

TEST_F(SampleDashCoversTest, TheLowCoverThenTheHighCoverLieInOneWedge) {
    LoadSampleLevel(true, false);
    MC* mc = game->m_mc;
    ASSERT_NE(nullptr, mc);
    const float startX = datakit::sample::kPlayerStartX, startY = datakit::sample::kPlayerStartY;
    auto standAt = [&](float d) {
        const float x = startX + d, y = startY;
        mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
        mc->m_yaw = mc->m_cameraYaw = 0.0f;
        mc->m_coverEntityIdx = -1;
        mc->UpdateBoxId();
    };
    standAt(0.0f);
    C3DVector spot;
    const int low = mc->DashSearchClosestCover(&spot, -1);
    auto* lowCover = dynamic_cast<CollisionGeometry*>(game->m_entities[low < 0 ? 0 : low]);
    ASSERT_NE(nullptr, lowCover);
    EXPECT_TRUE(lowCover->IsLowCover());
    EXPECT_LT(std::hypot(spot.x - startX, spot.y - startY), 260.0f) << "the spot is on the near side";

    // Past the sandbags (a vault later) the barrier comes next.
    standAt(330.0f);
    const int high = mc->DashSearchClosestCover(&spot, low);
    ASSERT_GE(high, 0);
    auto* highCover = dynamic_cast<CollisionGeometry*>(game->m_entities[high]);
    ASSERT_NE(nullptr, highCover);
    EXPECT_TRUE(highCover->IsHighCover());
}

}  // namespace
