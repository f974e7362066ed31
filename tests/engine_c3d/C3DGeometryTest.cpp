/*
 * Checks that a geometry block built from a described model loads with the expected pointers,
 * counts and converted values, and that a malformed block is refused as a whole. The tests start
 * from the one-quad model, change the part they are about, and turn it into bytes with
 * dk::GeometryBlock. Blocks that should load go through Geom and are then read field by field; the
 * others go through Refused, some after their finished bytes were overwritten or cut short. The
 * last test goes on after loading: it makes a render object from the geometry and then lets the
 * geometry drop chunks from its own buffer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/C3DFormat.h"
#include "engine/C3DRenderObject.h"
#include "tests/engine_c3d/C3DFixtures.h"

using namespace c3dtest;
using namespace C3DFormat;

namespace {
// The caller owns the result. A refused block gives null, which is why the tests stop with
// ASSERT_NE before they follow the pointer.
std::unique_ptr<C3DResGeom> Geom(dk::Geometry const& g) { return std::unique_ptr<C3DResGeom>(LoadGeom(dk::GeometryBlock(g))); }
}

TEST(C3DGeometry, WithoutSphereOrMaterialsThePivotListStartsAtForty) {
    dk::Geometry g = OneQuad();
    g.hasMaterials = false;
    auto geom = Geom(g);
    ASSERT_NE(nullptr, geom);
    // With both optional parts left out, nothing stands between the first 40 bytes and the pivot
    // list.
    EXPECT_EQ(geom->m_pBuffer + 40, geom->m_pPivotChunk);
    EXPECT_EQ(nullptr, geom->m_pBoundingSphere);
    EXPECT_EQ(nullptr, geom->m_pMaterialChunk);
    EXPECT_EQ(1, geom->m_numPivots);
    ASSERT_EQ(1, geom->GetNumMeshes());
    EXPECT_EQ(4, geom->m_pMeshes[0].m_numVertices);
    EXPECT_EQ(6, geom->m_pMeshes[0].m_pPrimitives[0].m_numIndices);
}

TEST(C3DGeometry, SphereMaterialsAndShaderRange) {
    dk::Geometry g = OneQuad(42);
    g.hasSphere = true;
    g.sphere[3] = 7.5f;
    dk::Material bad;
    bad.shader = 35;  // above 34: taken as -1
    bad.textureId = 9;
    bad.params = 3;
    g.materials.push_back(bad);
    auto geom = Geom(g);
    ASSERT_NE(nullptr, geom);
    // When there is a sphere, it takes the place at offset 40 that the pivot list has in the test
    // above.
    EXPECT_EQ(geom->m_pBuffer + 40, geom->m_pBoundingSphere);
    ASSERT_EQ(2, geom->m_numMaterials);
    EXPECT_EQ(42, geom->m_pMaterials[0].GetTextureId());
    EXPECT_EQ(7, geom->m_pMaterials[0].m_shaderId);
    EXPECT_EQ(9, geom->m_pMaterials[1].GetTextureId());
    EXPECT_EQ(-1, geom->m_pMaterials[1].m_shaderId);
    EXPECT_EQ(3, geom->m_pMaterials[1].m_numParams);
}

TEST(C3DGeometry, FloatColoursArePackedAndPackedColoursKept) {
    dk::Geometry g = OneQuad();
    datakit::ByteWriter body;
    // One colour of four floats for a mesh of four vertices: the stored count is kept and not
    // raised to the vertex count.
    body.I32(1).F32(1.0f).F32(0.5f).F32(0.0f).F32(1.0f);
    g.meshes[0].extraChunks.push_back(dk::Chunk(kChunkColors, body.bytes()));
    auto geom = Geom(g);
    ASSERT_NE(nullptr, geom);
    ASSERT_EQ(1, geom->m_pMeshes[0].m_numColors);
    unsigned int c = geom->m_pMeshes[0].GetColor(0);
    EXPECT_EQ(255u, c & 255);
    // 0.5 * 255 is 127.5, so 128 needs rounding; cutting off the fraction would give 127. The
    // first float lands in the lowest byte and the fourth in the highest.
    EXPECT_EQ(128u, (c >> 8) & 255);
    EXPECT_EQ(0u, (c >> 16) & 255);
    EXPECT_EQ(255u, c >> 24);

    dk::Geometry packed = OneQuad();
    packed.meshes[0].colors = {0x11223344u, 1, 2, 3};
    auto g2 = Geom(packed);
    ASSERT_NE(nullptr, g2);
    EXPECT_EQ(0x11223344u, g2->m_pMeshes[0].GetColor(0));
}

TEST(C3DGeometry, UvwCoordinatesAreCompactedToPairs) {
    dk::Geometry g = OneQuad();
    g.meshes[0].uvw = true;
    g.meshes[0].uvs = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    auto geom = Geom(g);
    ASSERT_NE(nullptr, geom);
    C3DMesh& m = geom->m_pMeshes[0];
    ASSERT_EQ(4, m.m_pTexCoordCounts[0]);
    for (int i = 0; i < 4; ++i) {
        float u, v;
        m.GetTexCoord(0, i, u, v);
        // Vertex 2 must read 0.5 and 0.6, which it would not if stored triples were stepped
        // through as pairs.
        EXPECT_FLOAT_EQ(0.1f + 0.2f * i, u);
        EXPECT_FLOAT_EQ(0.2f + 0.2f * i, v);
    }
}

TEST(C3DGeometry, WideIndicesBecomeSixteenBits) {
    dk::Geometry g = OneQuad();
    dk::Mesh& m = g.meshes[0];
    // 70000 kept to 16 bits is 70000 - 65536 = 4464, so 4465 positions make that the last valid
    // index. With only the quad's four positions the index would be out of range and the block
    // refused.
    m.positions.assign(3 * 4465, 0.0f);
    m.indices = {1, 2, 70000, 3};
    m.wideIndices = true;
    m.primitives[0].wide = true;
    m.primitives[0].indices = {0, 1, 2};
    auto geom = Geom(g);
    ASSERT_NE(nullptr, geom);
    EXPECT_EQ(1, geom->m_pMeshes[0].GetIndex(0));
    EXPECT_EQ(2, geom->m_pMeshes[0].GetIndex(1));
    EXPECT_EQ(4464, geom->m_pMeshes[0].GetIndex(2));
    // Byte 4 is the third index only once the list is narrowed to two bytes an entry; at four
    // bytes an entry it would be the second, whose value is 1.
    EXPECT_EQ(2, RdU16(geom->m_pMeshes[0].m_pPrimitives[0].m_pIndices + 4));
}

TEST(C3DGeometry, AnUnknownChunkEndsTheMesh) {
    dk::Geometry g = OneQuad();
    datakit::ByteWriter colours;
    colours.I32(4).U32(1).U32(2).U32(3).U32(4);
    // The colours are well formed, but they stand behind the unknown type 99 and so are left out,
    // while the load itself still succeeds.
    g.meshes[0].extraChunks = {dk::Chunk(99, datakit::ByteWriter().I32(0).bytes()), dk::Chunk(kChunkColors, colours.bytes())};
    auto geom = Geom(g);
    ASSERT_NE(nullptr, geom);
    EXPECT_EQ(4, geom->m_pMeshes[0].m_numVertices);
    EXPECT_EQ(nullptr, geom->m_pMeshes[0].m_pColors);
    EXPECT_EQ(0, geom->m_pMeshes[0].m_numColors);
}

// In this order a pass can build each child on a parent that is already done. With parents {-1, 2,
// 0}, pivot 1 hangs from 2 and 2 from 0, which gives 0, 2, 1. Siblings keep the order of their
// numbers, as 0 and 2 do in the last case.
TEST(C3DGeometry, PivotOrderPutsParentsFirst) {
    struct Case {
        std::vector<int> parents;
        std::vector<int> order;
    } cases[] = {{{-1, 2, 0}, {0, 2, 1}}, {{-1, -1, 0}, {0, 1, 2}}, {{1, -1, 1, 2}, {1, 0, 2, 3}}};
    for (Case const& c : cases) {
        dk::Geometry g = OneQuad();
        g.pivots.clear();
        for (int p : c.parents) g.pivots.push_back(PivotAt(p, 0, 0, 0));
        auto geom = Geom(g);
        ASSERT_NE(nullptr, geom);
        std::vector<int> order(geom->m_pPivotOrder, geom->m_pPivotOrder + geom->m_numPivots);
        EXPECT_EQ(c.order, order);
    }
}

TEST(C3DGeometry, OtherTypesLoadNothing) {
    Bytes block = dk::GeometryBlock(OneQuad());
    // The value at offset 8 is the block's type; the rest of the block stays a valid geometry, so
    // the type alone decides.
    WrU32(block.data() + 8, 3);
    EXPECT_TRUE(Refused(block));
    WrU32(block.data() + 8, 1);
    EXPECT_TRUE(Refused(block));  // an animation needs its geometry
}

TEST(C3DGeometry, PivotCyclesAndTooManyPivotsAreRefused) {
    dk::Geometry cycle = OneQuad();
    // Each pivot names the other as its parent, so neither can come first.
    cycle.pivots = {PivotAt(1, 0, 0, 0), PivotAt(0, 0, 0, 0)};
    EXPECT_TRUE(Refused(dk::GeometryBlock(cycle)));
    dk::Geometry selfParent = OneQuad();
    // Pivot 0 is a proper root here, so the refusal is due to pivot 1 alone, which names itself.
    selfParent.pivots = {PivotAt(-1, 0, 0, 0), PivotAt(1, 0, 0, 0)};
    EXPECT_TRUE(Refused(dk::GeometryBlock(selfParent)));
    dk::Geometry many = OneQuad();
    // All of them are roots, so only the number can be the cause: 1024 still load, 1025 do not.
    many.pivots.assign(1025, PivotAt(-1, 0, 0, 0));
    EXPECT_TRUE(Refused(dk::GeometryBlock(many)));
    many.pivots.resize(1024);
    EXPECT_FALSE(Refused(dk::GeometryBlock(many)));
}

// Offsets in a one-quad geometry without materials: pivot list 40 (44 bytes), mesh list 84,
// mesh record 96, positions 128, coordinates 188, mesh indices 236, primitives 260 (record
// 272, its index list 296).
TEST(C3DGeometry, EverySizeAndCountIsCheckedAgainstTheBlock) {
    dk::Geometry g = OneQuad();
    g.hasMaterials = false;
    Bytes good = dk::GeometryBlock(g);
    // The patch table relies on fixed offsets. If the writer's layout moved, the patches would hit
    // other fields, so three known chunk types are checked first.
    ASSERT_EQ(kChunkVertices, RdU32(good.data() + 128));
    ASSERT_EQ(kChunkIndices16, RdU32(good.data() + 236));
    ASSERT_EQ(kChunkIndices16, RdU32(good.data() + 296));
    struct Patch {
        char const* what;
        int offset;
        int32_t value;
    } patches[] = {
        {"pivot list size", 44, 100000},   {"pivot count", 48, 3},          {"pivot count negative", 48, -1},
        {"pivot record size", 56, 4},      {"pivot parent", 64, 1},         {"pivot flags overrun", 60, 15},
        {"mesh list size", 88, 1000},      {"mesh count", 92, 2},           {"mesh record size", 100, 9999},
        {"texture sets", 104, 50},         {"mesh pivot", 108, 1},          {"mesh pivot negative", 108, -1},
        {"vertex count", 136, 5},          {"vertex chunk size", 132, 8},   {"coordinate count", 196, 1000},
        {"index count", 244, 100},         {"position index", 252, 4},      {"primitive count", 268, 1000},
        {"primitive size", 276, 2000},     {"primitive index count", 304, 9}, {"primitive index", 312, 4},
    };
    for (Patch const& p : patches) {
        SCOPED_TRACE(p.what);
        Bytes bad = good;
        // These two lists hold 16-bit entries; a 32-bit write would also overwrite the next index.
        if (std::string(p.what) == "position index" || std::string(p.what) == "primitive index") {
            WrU16(bad.data() + p.offset, static_cast<uint16_t>(p.value));
        } else {
            WrI32(bad.data() + p.offset, p.value);
        }
        EXPECT_TRUE(Refused(bad));
    }
    // LoadBlock allocates just the cut length (one byte for an empty block), so reading past the
    // cut would leave the array.
    for (size_t len = 0; len < good.size(); ++len) {
        Bytes cut(good.begin(), good.begin() + static_cast<long>(len));
        EXPECT_TRUE(Refused(cut)) << "cut at " << len;
    }
}

TEST(C3DGeometry, CleanDuplicateGeometryDropsExactlyTheCopiedChunks) {
    dk::Geometry g = OneQuad();
    g.meshes[0].colors = {1, 2, 3, 4};
    g.meshes[0].hasSphere = true;
    auto geom = Geom(g);
    ASSERT_NE(nullptr, geom);
    C3DRenderObject ro;
    ro.Init(geom.get(), nullptr);
    C3DMesh& m = geom->m_pMeshes[0];
    // Each size is the chunk's header plus its data for four vertices: 28 + 48 + 24, so the block
    // must shrink by exactly 100 bytes.
    int colourBytes = 12 + 16, uvBytes = 16 + 32, indexBytes = 16 + 8;
    int before = geom->m_size;
    // The indices are copied out first because the clean-up moves what is left in the buffer; the
    // loop below reads them again through the mesh's updated pointer.
    std::vector<uint16_t> prim;
    for (int i = 0; i < 6; ++i) prim.push_back(RdU16(m.m_pPrimitives[0].m_pIndices + 2 * i));
    geom->CleanDuplicateGeometry(4);
    EXPECT_EQ(before - colourBytes - uvBytes - indexBytes, geom->m_size);
    // The size stored in the block has to follow m_size.
    EXPECT_EQ(geom->m_size, RdI32(geom->m_pBuffer + 4));
    EXPECT_NE(nullptr, m.m_pVertices);  // positions kept
    EXPECT_EQ(nullptr, m.m_pColors);
    EXPECT_EQ(nullptr, m.m_pIndices);
    EXPECT_EQ(nullptr, m.m_pTexCoords[0]);
    EXPECT_EQ(4, m.m_numColors);  // counts stay
    EXPECT_EQ(geom->m_pMeshes[0].m_pRecord + 32, m.m_pBoundingSphere);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(prim[i], RdU16(m.m_pPrimitives[0].m_pIndices + 2 * i));
    EXPECT_EQ(5, geom->m_pMaterials[0].GetTextureId());
    C3DVector top;
    m.GetTopVertex(top);
    EXPECT_EQ(C3DVector(0, 0, 0), top);  // every vertex at z = 0
}
