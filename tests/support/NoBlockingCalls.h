// "No frame waits on the network", by construction: the calls that can block the game
// thread made since the last look (BlockingCalls::Take), none expected.
//
//     BlockingCalls::Take();                 // from here
//     ... stage the failure, run the frames ...
//     EXPECT_TRUE(NoBlockingCalls());        // names the first call otherwise
#pragma once

#include <gtest/gtest.h>

#include "platform/BlockingCalls.h"

inline testing::AssertionResult NoBlockingCalls() {
    BlockingCalls::Tally const tally = BlockingCalls::Take();
    if (tally.count == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << tally.count << " call(s) on the game thread that can block, the first: "
                                       << tally.first;
}
