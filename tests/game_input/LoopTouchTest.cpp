// Through the real event loop: a click on the landscape window lands in the game's touch
// slots at the same landscape point, and a second finger takes a second slot.
#include <gtest/gtest.h>

#include "game/Main.h"
#include "platform/Movie.h"
#include "support/LoopRunner.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LoopTouchTest, WindowClicksReachTheTouchSlotsInLandscape) {
    TempProgramDir dir;
    GLTvec3D ends[2];
    int slots[2] = {-2, -2};
    LoopRun run;
    run.turns = 3;
    run.beforePoll = [&](int turn) {
        if (turn == 0) {
            PushMouseButton(true, 123, 45, 0);
            PushMouseButton(false, 123, 45, 0);
            PushMouseButton(true, 400, 300, 1);
            PushMouseButton(false, 400, 300, 1);
        } else if (turn == 1 && GetGame()) {
            Main* game = GetGame();
            for (int finger = 0; finger < 2; ++finger) {
                // Both released in the last update: their slots are free again, the
                // release points stay.
                slots[finger] = game->m_touchId[finger];
                ends[finger] = game->m_touchEnd[finger];
            }
        }
    };
    RunLoop(run);
    StopMovie();
    EXPECT_EQ(-1, slots[0]);
    EXPECT_EQ(-1, slots[1]);
    EXPECT_EQ(123, ends[0].x);
    EXPECT_EQ(45, ends[0].y);
    EXPECT_EQ(400, ends[1].x);
    EXPECT_EQ(300, ends[1].y);
}

}  // namespace
