// The game's random generator, its words held as values, and the voice draw that avoids recent
// values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "game/RandomWords.h"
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

namespace {

// Between's mapping as the 64-bit sum it stands for: lo + draw % (hi - lo).
int WideInRange(int draw, int min, int max) {
    int64_t lo = min < max ? min : max;
    int64_t hi = min < max ? max : min;
    return static_cast<int>(lo + static_cast<int64_t>(draw) % (hi - lo));
}

// The 32-bit mapping against the 64-bit sum, over every pair of edge bounds (either order) and
// draws at the edges of the draw range and of each pair's span.
TEST(RandomWordsTest, InRangeIsTheWideSum) {
    int const bounds[] = {INT32_MIN, INT32_MIN + 1, -2000000000, -65536, -2, -1, 0, 1, 2, 7,
                          65535, 1 << 30, 2000000000, INT32_MAX - 1, INT32_MAX};
    int const edgeDraws[] = {0, 1, 2, 3, 6, 7, 8, 65535, 65536, 0x3FFFFFFF, 0x40000000, 0x7FFFFFFD, 0x7FFFFFFE};
    int checked = 0;
    for (int min : bounds) {
        for (int max : bounds) {
            if (min == max) continue;
            int64_t const span = min < max ? static_cast<int64_t>(max) - min : static_cast<int64_t>(min) - max;
            std::vector<int> draws(std::begin(edgeDraws), std::end(edgeDraws));
            for (int64_t d : {span - 1, span, span + 1, 2 * span - 1, 2 * span}) {
                if (d >= 0 && d <= 0x7FFFFFFE) draws.push_back(static_cast<int>(d));
            }
            for (int draw : draws) {
                int const got = RandomWords::InRange(draw, min, max);
                ASSERT_EQ(WideInRange(draw, min, max), got) << min << ".." << max << " draw " << draw;
                ASSERT_GE(got, min < max ? min : max);
                ASSERT_LT(got, min < max ? max : min);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 2000);
}

// The words held as values draw what the array draws and end as it ends, equal bounds taking
// no draw, through the once-in-2^31 word whose draw is taken again.
TEST(RandomWordsTest, HeldWordsDrawAsTheArray) {
    // From a = 0 the step is d ^ (d >> 19): 0x7FFFF000 gives 0x7FFFFFFF, which is skipped.
    int64_t const skipping[4] = {0, 842502087, 3579807591LL, 0x7FFFF000};
    int64_t const seeded[4] = {-7, 842502087, 3579807591LL, 273326509};
    struct Bounds {
        int min, max;
    };
    Bounds const bounds[] = {{5, 5}, {0, 1}, {10, 3}, {-2000000000, 2000000000}, {INT32_MIN, INT32_MAX},
                             {0, 0}, {-40, 40}, {INT32_MAX, INT32_MIN}, {1, 360}};
    for (int64_t const* start : {skipping, seeded}) {
        int64_t words[4];
        memcpy(words, start, sizeof(words));
        RandomWords::Held held(start);
        if (start == skipping) {
            int64_t probe[4];
            memcpy(probe, start, sizeof(probe));
            int64_t a = probe[0], b = probe[1], c = probe[2], d = probe[3];
            ASSERT_EQ(0x7FFFFFFF, RandomWords::Step(a, b, c, d) & 0x7FFFFFFF);  // the fixture skips
        }
        for (int round = 0; round < 300; ++round) {
            Bounds const& b = bounds[round % (sizeof(bounds) / sizeof(bounds[0]))];
            ASSERT_EQ(RandomWords::Between(words, b.min, b.max), held.Between(b.min, b.max)) << round;
            if (round % 7 == 0) ASSERT_EQ(RandomWords::Next(words), held.Next()) << round;
            int64_t stored[4];
            held.Store(stored);
            ASSERT_TRUE(SameState(words, stored)) << round;
        }
    }
}

}  // namespace
