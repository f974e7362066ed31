// The main of every test binary: tests run headless, without a sound device, and know
// where the build wrote the sample data set.
#include <cstdlib>

#include <gtest/gtest.h>

#ifndef CORVANE_BUILD_DIR
#define CORVANE_BUILD_DIR ""
#endif

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("CORVANE_TEST_DATA", CORVANE_BUILD_DIR, 0);
    // Tests rasterise on one thread: their pixels do not depend on the core count, and the
    // leak checker's scan at exit meets no rasteriser thread in the middle of starting.
    setenv("LP_NUM_THREADS", "0", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
