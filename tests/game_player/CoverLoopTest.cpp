// The sample level's cover course through the real event loop: the soldier takes the low
// cover, moves on to the high cover that meets it end to end, comes back and vaults the low
// one. (The sample set has no soldier animations, so his sideways steps, which run on the
// animation clock, are made here as the cover frame makes them; the keys are held the same way.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/SegmentPathConstraint.h"
#include "game/Main.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleCovers.h"

namespace {

class CoverLoopTest : public SampleDataRun {};

// The level index of the enabled cover of that kind whose centre lies at (x, y).
int CoverAt(Main& game, int kind, float x, float y) {
    for (int i = 0; i < game.m_entityTableSize; ++i) {
        CollisionGeometry* g = dynamic_cast<CollisionGeometry*>(game.m_entities[i]);
        if (g != nullptr && g->m_geometryKind == kind && std::fabs(g->m_pos->x - x) < 1.0f &&
            std::fabs(g->m_pos->y - y) < 1.0f)
            return i;
    }
    return -1;
}

struct Seen {
    int low = -1, high = -1, kind6 = -1;
    bool tookLow = false, movedOn = false, settledHigh = false, cameBack = false, vaulted = false;
    int lowState = -1, highState = -1, backState = -1;
    float distanceToFace = 0.0f;
    C3DVector where;  // while moving on: his position, face end and state
    int location = -1, state = -1;
};

}  // namespace

TEST_F(CoverLoopTest, TheSoldierTakesTheLowCoverMovesOnToTheHighOneAndVaultsTheLowOne) {
    setenv("LANG", "en_US.UTF-8", 1);
    using namespace datakit;
    static Seen seen;
    seen = Seen();
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (mc == nullptr || game.m_state != GS_PLAY) return turn < 2000;
        const float lowX = kCourseLowX, y = kCourseY, half = kCourseDepth / 2.0f;
        if (turn == 20) {
            seen.low = CoverAt(game, 4, lowX, y);
            seen.high = CoverAt(game, 3, lowX + kCourseLength, y);
            seen.kind6 = CoverAt(game, 6, kCourseKind6X, kCourseKind6Y);
            // North of the low cover, facing it (south).
            const float x = lowX + 40.0f, sy = y + half + 40.0f;
            mc->m_pos->Set(x, sy, mc->GetTerrainHeight(x, sy, 0.0f, true, true));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = 270.0f;
            seen.tookLow = mc->CheckEnterCover(seen.low, false, 0, -1);
            seen.lowState = mc->m_state;
            seen.distanceToFace = mc->m_pos->y - (y + half);
        } else if (turn > 20 && turn < 60 && !seen.movedOn) {
            // Sideways to his left (east) along the face, facing it, with the left key held.
            mc->m_yaw = mc->m_coverYaw;
            const int held = mc->m_input.keysHeld;
            mc->m_input.keysHeld = 0x2000;
            C3DVector moved;
            mc->SetCoverLocation(mc->m_coverPath->MoveWithConstraint(*mc->m_pos, mc->m_coverYaw + 90.0f, 10.0f, moved, true));
            mc->UpdateCoverMovement(moved.x - mc->m_pos->x, moved.y - mc->m_pos->y, true);
            mc->m_input.keysHeld = held;
            seen.movedOn = mc->m_coverEntityIdx == seen.high;
            seen.where = *mc->m_pos;
            seen.location = mc->m_coverLocation;
            seen.state = mc->m_state;

        } else if (turn >= 60 && turn < 120 && !seen.settledHigh) {
            seen.settledHigh = mc->m_state == 104 || mc->m_state == 105;
            seen.highState = mc->m_state;
        } else if (turn == 120) {
            // Back along the path to the low cover: down a height class.
            const int dir = mc->m_coverPath->HasSegment(1) ? 1 : -1;
            seen.cameBack = mc->CheckEnterNextCoverSegment(dir) && mc->m_coverEntityIdx == seen.low;
            seen.backState = mc->m_state;
        } else if (turn == 121) {
            // One long step to his right (west), clear of the high cover's corner.
            mc->m_yaw = mc->m_coverYaw;
            C3DVector moved;
            mc->SetCoverLocation(mc->m_coverPath->MoveWithConstraint(*mc->m_pos, mc->m_coverYaw - 90.0f, 80.0f, moved, true));
            mc->UpdateCoverMovement(moved.x - mc->m_pos->x, moved.y - mc->m_pos->y, true);
        } else if (turn == 140) {
            // Pushing forward for 500 ms, as the dash counts it.
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_coverYaw;
            mc->m_coverKeyTime = 500;
            seen.vaulted = mc->CheckJumpOverLowCover(seen.low, -1, true) && mc->m_state == 16;
        }
        return turn < 150;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_GT(seen.low, 0);
    ASSERT_GT(seen.high, 0);
    EXPECT_GT(seen.kind6, 0);
    EXPECT_TRUE(seen.tookLow);
    EXPECT_TRUE(seen.lowState == 39 || seen.lowState == 40) << seen.lowState;
    EXPECT_NEAR(70.0f, seen.distanceToFace, 0.01f);
    EXPECT_TRUE(seen.movedOn) << seen.where.x << " " << seen.where.y << " end " << seen.location << " state " << seen.state;
    EXPECT_TRUE(seen.settledHigh) << seen.highState;
    EXPECT_TRUE(seen.cameBack);
    EXPECT_TRUE(seen.backState == 118 || seen.backState == 119) << seen.backState;
    EXPECT_TRUE(seen.vaulted);
}
