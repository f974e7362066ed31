// The main of every test binary: tests run headless, without a sound device, and know
// where the build wrote the sample data set.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/BlockingCalls.h"

#ifndef CORVANE_BUILD_DIR
#define CORVANE_BUILD_DIR ""
#endif

// Test binaries under AddressSanitizer: the runtime's interception of __tls_get_addr is
// switched off. For a dynamic TLS block that glibc gets from malloc, that runtime guesses
// the block's range from the 16 bytes in front of it whenever the block starts 16 bytes
// into a page; there it finds the allocator's own chunk header, and the leak checker's scan
// at exit then reads that nonsense range and crashes (the GL driver's TLS block lands there
// in roughly one heap layout in 128). The blocks stay reachable through glibc's own
// thread data, which the checker still scans. ASAN_OPTIONS can still override this.
extern "C" char const* __asan_default_options() { return "intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("CORVANE_TEST_DATA", CORVANE_BUILD_DIR, 0);
    // Tests rasterise on one thread: their pixels do not depend on the core count, and the
    // leak checker's scan at exit meets no rasteriser thread in the middle of starting.
    setenv("LP_NUM_THREADS", "0", 0);
    // The game runs on the test's own thread.
    BlockingCalls::SetGameThread();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
