// The game's random generator and the voice draw that avoids recent values.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/Memory.h"
#include "support/MainFixture.h"

namespace {

bool SameState(int64_t const a[4], int64_t const b[4]) {
    return memcmp(a, b, 4 * sizeof(int64_t)) == 0;
}

TEST_F(MainTest, RandSequenceDependsOnlyOnTheSeed) {
    RecordingMain game;
    struct Case {
        int seed;
        int first[5];
    };
    // Reference values computed independently from the generator's definition.
    Case const cases[] = {
        {12345, {298506853, 235742764, 225639477, 1251468287, 54444346}},
        {-7, {273323114, 260925459, 217231930, 1259843008, 223168780}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.seed);
        game.SRand(c.seed);
        for (int v : c.first) EXPECT_EQ(v, game.Rand());
    }
    game.SRand(-1);
    EXPECT_EQ(-1, game.m_randState[0]);  // the upper half filled with ones
}

TEST_F(MainTest, RandRanges) {
    RecordingMain game;
    game.SRand(99);
    int64_t before[4];
    memcpy(before, game.m_randState, sizeof(before));
    EXPECT_EQ(5, game.Rand(5, 5));
    EXPECT_TRUE(SameState(before, game.m_randState));  // equal bounds do not advance
    EXPECT_EQ(0, game.Rand(0, 1));
    EXPECT_FALSE(SameState(before, game.m_randState));

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = game.Rand(10, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 9);
        seen.insert(v);
    }
    EXPECT_EQ(7u, seen.size());
    for (int i = 0; i < 200; ++i) {
        int v = game.Rand(-2000000000, 2000000000);  // the difference overflows an int
        ASSERT_GE(v, -2000000000);
        ASSERT_LT(v, 2000000000);
    }
}

int RingLength(Main::PLAYED_VOICE* list) {
    if (!list) return 0;
    int n = 1;
    for (Main::PLAYED_VOICE* p = list->next; p != list; p = p->next) ++n;
    return n;
}

bool InRing(Main::PLAYED_VOICE* list, int v) {
    if (!list) return false;
    Main::PLAYED_VOICE* p = list;
    do {
        if (p->value == v) return true;
        p = p->next;
    } while (p != list);
    return false;
}

TEST_F(MainTest, VoiceRandAvoidsTheRing) {
    RecordingMain game;
    game.SRand(4242);
    Main::PLAYED_VOICE* ring = nullptr;
    for (int i = 1; i <= 6; ++i) {
        game.VoiceRand(0, 9, ring, 75);
        EXPECT_EQ(i, RingLength(ring));
    }
    for (int i = 0; i < 200; ++i) {
        int oldest = ring->value;
        Main::PLAYED_VOICE* before = ring;
        bool wasInRing[9];
        for (int v = 0; v < 9; ++v) wasInRing[v] = InRing(ring, v);
        int v = game.VoiceRand(0, 9, ring, 75);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 9);
        EXPECT_FALSE(wasInRing[v]) << "returned a ring value";
        EXPECT_EQ(6, RingLength(ring));
        EXPECT_FALSE(InRing(ring, oldest));  // the oldest value was replaced
        EXPECT_EQ(before->next, ring);       // and moved to the end
        EXPECT_EQ(v, before->value);
    }
    Main::ClearVoiceList(ring);
    EXPECT_EQ(nullptr, ring);

    Main::PLAYED_VOICE* one = nullptr;
    EXPECT_EQ(4, game.VoiceRand(4, 4, one, 75));
    EXPECT_EQ(nullptr, one);
    game.VoiceRand(0, 9, one, 75);
    Main::ClearVoiceList(one);
    EXPECT_EQ(nullptr, one);

    // A caller that leaves nothing outside the ring still gets an answer.
    Main::PLAYED_VOICE* full = nullptr;
    for (int i = 0; i < 5; ++i) game.VoiceRand(0, 2, full, 100);
    EXPECT_LE(RingLength(full), 2);
    Main::ClearVoiceList(full);
}

// The rings grow from nodes made with the game and give them back when the level restarts
// from a checkpoint: drawing voices never allocates, before or after a restart.
TEST_F(MainTest, VoiceRingsGrowWithoutAllocating) {
    RecordingMain game;
    game.SRand(99);
    Main::PLAYED_VOICE* de = nullptr;
    Main::PLAYED_VOICE* jp = nullptr;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        uint64_t const before = GetAllocationCount();
        for (int i = 0; i < 50; ++i) {
            game.VoiceRand(0, 9, de, 75);
            game.VoiceRand(0, 9, jp, 75);
        }
        EXPECT_EQ(before, GetAllocationCount());
        EXPECT_EQ(6, RingLength(de));
        EXPECT_EQ(6, RingLength(jp));
        game.RecycleVoiceList(de);
        game.RecycleVoiceList(jp);
        EXPECT_EQ(nullptr, de);
    }
}

}
