// Index rebasing of the actor batches and the merged static groups: eight at a time, the
// rest as the last eight (one by one under eight), out-of-range indices taken as the first vertex.
#include <gtest/gtest.h>

#include <vector>

#include "engine/C3DMeshBatch.h"

TEST(MeshBatch, RebasedIndicesMatchOneByOne) {
    struct Case {
        int count, limit;
        unsigned short base;
    };
    Case const cases[] = {{0, 100, 5}, {3, 100, 7}, {8, 100, 1000}, {12, 100, 9}, {19, 40, 65000}, {19, 0x10000, 300}};
    for (Case const& c : cases) {
        std::vector<unsigned short> in(static_cast<size_t>(c.count)), out(in.size() + 1, 0xABCD);
        for (int i = 0; i < c.count; ++i) in[static_cast<size_t>(i)] = static_cast<unsigned short>((i * 7) % 50);
        if (c.count > 10) in[10] = 65535;  // in a block of eight
        if (c.count > 17) in[17] = 40;     // in the rest, the first index out of range
        C3DMeshBatch::RebaseIndices(out.data(), in.data(), c.count, c.base, c.limit);
        for (int i = 0; i < c.count; ++i) {
            unsigned short k = in[static_cast<size_t>(i)];
            if (c.limit < 0x10000 && k >= c.limit) k = 0;
            EXPECT_EQ(static_cast<unsigned short>(k + c.base), out[static_cast<size_t>(i)])
                << "count " << c.count << " index " << i;
        }
        EXPECT_EQ(0xABCD, out[static_cast<size_t>(c.count)]) << "nothing written past the end";
    }
}
