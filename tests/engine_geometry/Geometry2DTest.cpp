/*
 * Checks the flat geometry helpers and the byte layout of the particle parameter record. Most
 * cases are tables whose rows hold the input, or an answer already computed, beside the wanted
 * value, and the loop reports which row failed. Points on an edge or corner count as inside a
 * triangle or quad, and the winding does not matter. The record has to match its layout in the
 * files, so field offsets and a full copy are checked as well.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/Geometry2D.h"
#include "engine/ParticleParameters.h"

TEST(Geometry2D, SideTests) {
    // The line rows give the point, two points of the line, then the reference. A point on the
    // line counts as being on the reference's side, but a reference on the line does not match a
    // point off it. The product of the two side values is zero in both cases, so its sign alone
    // could not tell them apart.
    struct Case {
        char const* what;
        // got is filled in while the table is being built, so the calls have all run before the
        // loop compares anything.
        bool got, want;
    } cases[] = {
        // Triangle (0,0) (10,0) (0,10), either winding.
        {"triangle vertex", PointInTriangle(0, 0, 0, 0, 10, 0, 0, 10), true},
        {"triangle edge point", PointInTriangle(5, 5, 0, 0, 10, 0, 0, 10), true},
        {"triangle inside", PointInTriangle(2, 2, 0, 0, 10, 0, 0, 10), true},
        {"triangle inside, other winding", PointInTriangle(2, 2, 0, 0, 0, 10, 10, 0), true},
        {"triangle outside past the long edge", PointInTriangle(6, 6, 0, 0, 10, 0, 0, 10), false},
        {"triangle outside on the left", PointInTriangle(-1, 5, 0, 0, 10, 0, 0, 10), false},
        {"degenerate triangle, point off its line", PointInTriangle(5, 0, 0, 0, 5, 5, 10, 10), false},
        // Quad (0,0) (10,0) (10,10) (0,10), either winding.
        {"quad inside", PointInRectangle(5, 5, 0, 0, 10, 0, 10, 10, 0, 10), true},
        {"quad edge point", PointInRectangle(10, 5, 0, 0, 10, 0, 10, 10, 0, 10), true},
        {"quad corner", PointInRectangle(10, 10, 0, 0, 10, 0, 10, 10, 0, 10), true},
        {"quad outside", PointInRectangle(11, 5, 0, 0, 10, 0, 10, 10, 0, 10), false},
        {"quad outside below", PointInRectangle(5, -0.5f, 0, 0, 10, 0, 10, 10, 0, 10), false},
        {"quad inside, other winding", PointInRectangle(5, 5, 0, 10, 10, 10, 10, 0, 0, 0), true},
        // Line (0,0)-(10,0).
        {"line, same side as the reference", PointOrientationFromLine(3, 2, 0, 0, 10, 0, 0, 5), true},
        {"line, opposite side", PointOrientationFromLine(3, -2, 0, 0, 10, 0, 0, 5), false},
        {"line, on the line", PointOrientationFromLine(30, 0, 0, 0, 10, 0, 0, -5), true},
        {"line, reference on the line", PointOrientationFromLine(3, 2, 0, 0, 10, 0, 5, 0), false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.want, c.got) << c.what;
    }
}

TEST(Geometry2D, TriangleAgainstQuad) {
    C3DVector quad[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    struct Case {
        char const* what;
        // The rows separate the ways to overlap: a quad corner in the triangle, a triangle corner
        // in the quad, or crossing edges alone. In the fourth, the edge from (5, -5) to (6, -5)
        // stays below the quad, while the one from (5, -5) to (5, 20) enters it at (5, 0), so
        // stopping after the first edge would miss it.
        C3DVector tri[3];
        bool want;
    } cases[] = {
        {"quad corner in the triangle", {{-5, -5, 0}, {8, -5, 0}, {-5, 8, 0}}, true},
        {"triangle inside the quad", {{2, 2, 0}, {4, 2, 0}, {2, 4, 0}}, true},
        {"edge crossing, no corner inside either", {{-5, 5, 0}, {15, 4, 0}, {15, 6, 0}}, true},
        {"only the second edge from tri[0] crosses", {{5, -5, 0}, {6, -5, 0}, {5, 20, 0}}, true},
        {"disjoint", {{20, 20, 0}, {30, 20, 0}, {20, 30, 0}}, false},
        {"disjoint, beside an edge", {{11, 0, 0}, {20, 0, 0}, {11, 10, 0}}, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.want, TriangleRectangleIntersecting2D(c.tri, quad)) << c.what;
    }
}

TEST(Geometry2D, TriangleHeight) {
    struct Case {
        // The plane passes through (0, 0, 7), so the height is 7 - (nx * x + ny * y) / nz; the
        // third row gives 7 - 2 / 2 = 6. With nz = 0.00005 the division would give 7 - 40000, so a
        // plane that steep answers with its point's height, whatever the sign of nz.
        float x, y, nx, ny, nz, want;
    } cases[] = {
        {3, 4, 0, 0, 1, 7},            // flat
        {2, 0, 1, 0, 1, 5},            // x + z = 7 through (0, 0, 7)
        {0, 2, 0, 1, 2, 6},            // y + 2z = 14
        {2, 0, 1, 0, 0.00005f, 7},     // near-vertical plane: its point's height
        {2, 0, 1, 0, -0.00005f, 7},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nx << "," << c.ny << "," << c.nz);
        EXPECT_FLOAT_EQ(c.want, GetTriangleHeight(c.x, c.y, 0, 0, 7, c.nx, c.ny, c.nz));
    }
}

TEST(Geometry2D, GetShiftIsTheHighestSetBit) {
    struct Case {
        // Zero has no set bit and gives -1. Negative values are taken as bit patterns with bit 31
        // set, so they give 31.
        int v, want;
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {0x40000000, 30}, {-1, 31}, {INT32_MIN, 31}};
    for (auto const& c : cases) {
        EXPECT_EQ(c.want, GetShift(c.v)) << c.v;
    }
}

TEST(ParticleParametersRecord, LayoutIsTheFilesAndCopyTakesEveryWord) {
    // A field added, removed or resized ahead of one of these moves it. The checks are spread over
    // the record, so the first that fails narrows down where.
    EXPECT_EQ(0x14u, offsetof(ParticleParameters, m_yawOffset));
    EXPECT_EQ(0x38u, offsetof(ParticleParameters, m_colorStart));
    EXPECT_EQ(0x6Cu, offsetof(ParticleParameters, m_textureId));
    EXPECT_EQ(0x84u, offsetof(ParticleParameters, m_drawOffset));
    EXPECT_EQ(0xC8u, offsetof(ParticleParameters, m_emitRate));
    EXPECT_EQ(0xF0u, offsetof(ParticleParameters, m_startDelay));

    ParticleParameters from, to;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&from);
    // Starts 1, 8, 15, and so on. Neighbouring bytes differ, so no four-byte word is all zero, and
    // a word that the copy skips cannot match the zeroed target.
    for (size_t i = 0; i < sizeof(from); ++i) bytes[i] = (unsigned char)(i * 7 + 1);
    std::memset(&to, 0, sizeof(to));
    copyParticleParameters(&from, &to);
    EXPECT_EQ(0, std::memcmp(&from, &to, sizeof(from)));
}
