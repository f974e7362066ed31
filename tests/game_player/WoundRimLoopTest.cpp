// The player sees how badly he is hurt: on the real loop's presented frame the screen's rim
// turns red once his life is low, and stays as it was at full life.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Main.h"
#include "game/entities/MC.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"

namespace {

class WoundRimLoopTest : public SampleDataRun {};

// How red a pixel is: its red above the larger of its green and blue.
int Redness(Px const& p) { return p.r - std::max(p.g, p.b); }

// Pixels along the screen's four edges (8 in from each) that are clearly redder than in before.
int RedderRim(int const* before, int* now) {
    int n = 0, k = 0;
    for (int x = 0; x < 480; x += 4) {
        for (int y : {2, 317}) {
            now[k] = Redness(Read(x, y));
            if (before != nullptr && now[k] - before[k] > 40) ++n;
            ++k;
        }
    }
    for (int y = 60; y < 260; y += 4) {
        for (int x : {2, 477}) {
            now[k] = Redness(Read(x, y));
            if (before != nullptr && now[k] - before[k] > 40) ++n;
            ++k;
        }
    }
    return n;
}

const int kRimPoints = 2 * 120 + 2 * 50;

}  // namespace

TEST_F(WoundRimLoopTest, LowLifeReddensTheScreensRim) {
    setenv("LANG", "en_US.UTF-8", 1);
    static int full[kRimPoints], hurt[kRimPoints];
    static int redderAtFullLife, redderWhenHurt, lifeWhenHurt;
    redderAtFullLife = redderWhenHurt = lifeWhenHurt = -1;
    PlayLoop run;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 2000;
        mc->m_invulnerable = true;  // the enemies' shots change nothing here
        if (turn == 20) {
            RedderRim(nullptr, full);
        } else if (turn == 22) {
            redderAtFullLife = RedderRim(full, hurt);
            mc->m_life = mc->GetMaxLife() / 10;
        } else if (turn == 25) {
            lifeWhenHurt = mc->m_life;
            redderWhenHurt = RedderRim(full, hurt);
            Shot("wound-rim");
            return false;
        }
        return true;
    };
    EXPECT_EQ(0, run.Run());
    ASSERT_TRUE(run.reachedPlay);
    EXPECT_LT(redderAtFullLife, kRimPoints / 20) << "the rim is red at full life";
    EXPECT_GT(redderWhenHurt, kRimPoints * 3 / 4) << "at life " << lifeWhenHurt << " the screen's rim is not red";
}
