// The ground round the player's start of the sample level, seen the way the play camera sees
// it (from behind and above the soldier) in every direction: below the horizon the view is
// ground to the skyline, never the cleared background, also where the level's edge is near.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/C3DVector.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Level01.h"

namespace {

using namespace datakit::sample;

class GroundEveryWayTest : public SampleLevelFrame {
protected:
    void SetUp() override {
        MainTest::SetUp();
        LoadSampleLevel(false, false);
    }
    static bool IsCleared(Rgba p) { return p.r < 12 && p.g < 12 && p.b < 12; }
};

}  // namespace

TEST_F(GroundEveryWayTest, FromTheStartTheGroundIsDrawnInEveryDirection) {
    // The start is 224 from the west and south edges; the exit stands by the east edge.
    struct Spot {
        float x, y;
    } const spots[] = {{kPlayerStartX, kPlayerStartY}, {900.0f, 0.0f}};
    for (Spot const& at : spots) {
        const float ground = Level1Height(at.x, at.y);
        for (int yaw = 0; yaw < 360; yaw += 30) {
            SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y << " facing " << yaw);
            const float c = std::cos(yaw * 3.14159265f / 180.0f), s = std::sin(yaw * 3.14159265f / 180.0f);
            DrawFrom(C3DVector(at.x - 150.0f * c, at.y - 150.0f * s, ground + 110.0f),
                     C3DVector(at.x + 600.0f * c, at.y + 600.0f * s, ground + 40.0f));
            int cleared = 0;
            for (int y = 170; y < 320; y += 10) {
                for (int x = 10; x < 480; x += 20) cleared += IsCleared(View(x, y)) ? 1 : 0;
            }
            EXPECT_EQ(0, cleared) << "points of the lower view left cleared";
        }
    }
}
