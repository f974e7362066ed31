// Terrain patches (reading, draw buffers, face brightness, refusals) and the terrain's grid,
// height, face and segment queries.
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/PlaneCollision.h"
#include "engine/TextureMgr.h"
#include "game/scene/Terrain.h"
#include "platform/BufferStream.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "support/GLFixture.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/PatchWriter.h"

namespace {

using datakit::PatchImage;

// Writes patch images to bytes and has the terrain read them back, so the tests go through the
// real loader. A test alters a sound patch and then looks at the resulting Mesh or asks the
// terrain.
class TerrainTest : public GLTest {
protected:
    // Loads the patches into terrain; the result of Terrain::LoadFromFile.
    int Load(std::vector<PatchImage> const& patches, int count = -1) {
        // Load may be called several times in one test; the image starts anew each time and
        // replaces the one before.
        bytes.clear();
        for (PatchImage const& p : patches) {
            datakit::Bytes b = datakit::PatchBytes(p);
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
        terrain.m_terrainTextureMgr = &textures;
        // A negative count means the number of patches given. Any other value is passed on as it
        // is, so that a test can announce more patches than there are bytes for.
        return terrain.LoadFromFile(in, count < 0 ? static_cast<int>(patches.size()) : count);
    }
    Mesh* Patch(int p) { return terrain.m_patches[p]; }

    datakit::Bytes bytes;
    // Declared before terrain, which keeps a pointer to it: members are destroyed in reverse
    // order, so the textures outlive the terrain.
    TextureMgr textures;
    Terrain terrain;
};

// A square at height z over (0, 0)..(256, 256), its faces flagged flags.
PatchImage Square(int z, uint8_t flags = 0x80) {
    PatchImage p = datakit::FlatSquarePatch(0, 0, 256, 256, z, 2, 0x404040);
    // One flag byte for each of the two triangles. 0x80 marks a face as ground, and 0 makes it one
    // that the ground-only queries pass over.
    p.faceFlags = {flags, flags};
    return p;
}

// A drawn vertex takes 24 bytes: position and u, v as five floats, then the colour at byte 20. The
// copy avoids reading an integer through a pointer of another type.
uint32_t ColourAt(Mesh* m, int group, int vertex) {
    uint32_t c;
    std::memcpy(&c, static_cast<unsigned char*>(m->m_groupVertices[group]) + 24 * vertex + 20, 4);
    return c;
}

}  // namespace

TEST_F(TerrainTest, FacesAreOrderedLowestFirst) {
    PatchImage p = Square(0);
    // The first face has the heights 30, 10, 20 and must be turned to begin at vertex 1. The
    // second has 20, 20, 10, where the two equal corners have to stay in their order.
    p.vertices = {{0, 0, 30}, {256, 0, 10}, {0, 256, 20}, {256, 256, 20}};
    p.faces = {{0, 1, 2}, {2, 3, 1}};
    ASSERT_EQ(0, Load({p}));
    // The segment tests rely on this order: they take the first corner as the lowest point of a
    // face and the last as its highest.
    unsigned short* f = Patch(0)->m_faces;
    EXPECT_EQ((std::vector<int>{1, 2, 0}), (std::vector<int>{f[0], f[1], f[2]}));  // 30, 10, 20 -> b, c, a
    EXPECT_EQ((std::vector<int>{1, 2, 3}), (std::vector<int>{f[3], f[4], f[5]}));  // equal heights keep order
}

TEST_F(TerrainTest, GroupsBecomeDeduplicatedDrawBuffers) {
    PatchImage p = Square(0);
    p.groups[0].triangles[0].colour = {0, 0x112233, 0};
    p.groups[0].triangles[1].colour = {0, 0, 0};
    // The two triangles share vertices 0 and 2, and a shared vertex is stored once, so the values
    // of the later triangle are the ones that remain.
    p.groups[0].triangles[1].uv = {0.5f, 0.25f, 1, 1, 0, 1};  // overwrites vertex 0's u, v
    datakit::PatchGroup hidden = p.groups[0];
    hidden.textureId = 1;
    p.groups.push_back(hidden);
    ASSERT_EQ(0, Load({p}));
    Mesh* m = Patch(0);
    // The group with texture id 1 still counts and still has a texture; what it lacks is a vertex
    // and an index buffer.
    ASSERT_EQ(2, m->m_numGroups);
    EXPECT_EQ(2, m->m_groupTriCount[0]);
    unsigned short* idx = m->m_groupIndices[0];
    // Six corners, but four different vertices: the second triangle reuses 0 and 2.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3}), (std::vector<int>(idx, idx + 6)));
    EXPECT_EQ(0xFFFFFFFFu, ColourAt(m, 0, 0));  // colour 0 is drawn white
    EXPECT_EQ(0xFF112233u, ColourAt(m, 0, 1));  // bytes 33 22 11 ff: red first
    float* v = static_cast<float*>(m->m_groupVertices[0]);
    EXPECT_EQ(0.5f, v[3]);
    EXPECT_EQ(0.25f, v[4]);
    EXPECT_EQ(256.0f, v[6 + 0]);  // vertex 1 position
    EXPECT_EQ(nullptr, m->m_groupVertices[1]);  // texture id 1: never drawn
    EXPECT_EQ(nullptr, m->m_groupIndices[1]);
    EXPECT_NE(nullptr, m->m_groupTexture[1]);
}

TEST_F(TerrainTest, FaceBrightnessComesFromTheFirstMatchingTriangle) {
    struct Case {
        char const* name;
        // The shift is added to each of a triangle's three corners, so the sum of x moves by three
        // times as much: 0.6 gives 1.8, which still matches, and 2/3 + 0.001 gives just over 2,
        // which does not.
        float shift;      // added to every drawn x
        int16_t texture;
        std::array<int32_t, 3> colour;
        // One full channel at each corner gives 255 / 3 = 85 on average; 0x30 in all channels
        // gives 48. A face without a matching triangle keeps 255.
        int brightness;
    } cases[] = {
        {"channels averaged with integer division", 0, 2, {0x0000FF, 0x00FF00, 0xFF0000}, 85},
        {"a never-drawn group still counts", 0, 1, {0x303030, 0x303030, 0x303030}, 48},
        {"sums 1.8 apart match", 0.6f, 2, {0x303030, 0x303030, 0x303030}, 48},
        {"sums 2.0 apart do not", 2.0f / 3.0f + 0.001f, 2, {0x303030, 0x303030, 0x303030}, 255},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PatchImage p = Square(0);
        // Moves the drawn vertices alone. The collision faces stay where they were, which is what
        // pulls the two apart.
        for (auto& d : p.drawn) d[0] += c.shift;
        p.groups[0].textureId = c.texture;
        for (auto& t : p.groups[0].triangles) t.colour = c.colour;
        ASSERT_EQ(0, Load({p}));
        EXPECT_EQ(c.brightness, Patch(0)->m_faceBrightness[0]);
    }
}

TEST_F(TerrainTest, BoundingBoxCentreAndRadius) {
    PatchImage p = Square(0);
    // Corner 1 is raised to 4, so the box is 256 x 256 x 4. Its centre is (118, 128, 2), and the
    // radius is the half diagonal, the root of 128 * 128 * 2 + 2 * 2.
    p.vertices = {{-10, 0, 0}, {246, 0, 4}, {246, 256, 0}, {-10, 256, 0}};
    ASSERT_EQ(0, Load({p}));
    Mesh* m = Patch(0);
    EXPECT_EQ((std::vector<int>{-10, 0, 0, 246, 256, 4}),
              (std::vector<int>{m->m_bboxMin[0], m->m_bboxMin[1], m->m_bboxMin[2], m->m_bboxMax[0], m->m_bboxMax[1],
                                m->m_bboxMax[2]}));
    EXPECT_EQ(C3DVector(118, 128, 2), m->m_center);
    EXPECT_FLOAT_EQ(std::sqrt(128.0f * 128 * 2 + 4), m->m_boundRadius);

    PatchImage empty = Square(0);
    // The vertices and faces are still there. Without a group the patch gets no box and no grid
    // all the same, and height queries find nothing on it.
    empty.groups.clear();
    ASSERT_EQ(0, Load({empty}));
    EXPECT_EQ(0, Patch(0)->BuildBoundingBox());
    EXPECT_EQ(0, Patch(0)->m_bboxMax[0]);
    // -1 is the cell count of a patch without a grid, as distinct from any real count.
    EXPECT_EQ(-1, terrain.m_gridCellCount[0]);
    int patch = -1, face = 0;
    EXPECT_EQ(Terrain::kNoLimit, terrain.GetTerrainHeight(10, 10, &patch, &face, true, Terrain::kNoLimit));
}

TEST_F(TerrainTest, MalformedRecordsAreRefused) {
    struct Case {
        char const* name;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*change)(PatchImage&);
    } cases[] = {
        {"vertex count past the end", [](PatchImage& p) { p.vertexCountField = 3000; }},
        {"face count past the end", [](PatchImage& p) { p.faceCountField = -1; }},
        {"face index not below V", [](PatchImage& p) { p.faces[1][2] = 4; }},
        {"triangle index not below R", [](PatchImage& p) { p.groups[0].triangles[1].index[0] = 4; }},
        {"negative group count", [](PatchImage& p) { p.groupCountField = -1; }},
        {"triangle count past the end", [](PatchImage& p) { p.groups[0].triangleCountField = 3; }},
        {"group count past the end", [](PatchImage& p) { p.groupCountField = 2; }},
        {"grid of 258 x 258 cells", [](PatchImage& p) { p.vertices[2] = {257 * 128, 257 * 128, 0}; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PatchImage bad = Square(0);
        c.change(bad);
        // The sound patch comes first, so it has been read by the time the bad one is refused; the
        // refusal must drop it too.
        EXPECT_EQ(-1, Load({Square(5), bad}));
        EXPECT_EQ(0, terrain.m_numPatches);
        EXPECT_EQ(nullptr, terrain.m_patches);
        int patch = 0, face = 0;
        // Queries on the emptied terrain must still answer, with kNoLimit, and not reach for a
        // patch.
        EXPECT_EQ(Terrain::kNoLimit, terrain.GetTerrainHeight(10, 10, 0, &patch, &face, false));
    }
    // Announces 256 patches with no bytes behind them.
    EXPECT_EQ(-1, Load({}, 256));
    // Also shows that a refused load leaves the terrain fit for another one.
    EXPECT_EQ(0, Load({Square(0)}));  // the fixture itself is sound
}

TEST_F(TerrainTest, GridCells) {
    ASSERT_EQ(0, Load({Square(0)}));
    // Cells are 128 units wide, and the far edge gets one more: 256 / 128 + 1 = 3 across, so 3 x 3
    // = 9 in all.
    EXPECT_EQ(3, terrain.m_gridWidth[0]);
    EXPECT_EQ(9, terrain.m_gridCellCount[0]);
    int column = -5, row = -5;
    // The result is the cell number, row * width + column: here 0 * 3 + 2 = 2.
    EXPECT_EQ(2, terrain.GetPositionGridCoords(256, 0, 0, column, row));  // the max edge: last column
    EXPECT_EQ(2, column);
    EXPECT_EQ(0, row);
    // Half a unit beyond the edge is already outside; such a point is not moved to the nearest
    // cell.
    EXPECT_EQ(-1, terrain.GetPositionGridCoords(256.5f, 0, 0, column, row));
    EXPECT_EQ(2, column);  // untouched
    // Cutting -0.5 down to a whole number would give 0, a valid row, so a negative position has to
    // be refused before that.
    EXPECT_EQ(-1, terrain.GetPositionGridId(10, -0.5f, 0));
    EXPECT_EQ(-1, terrain.GetPositionGridId(10, 10, 1));
    // Both faces touch the middle cell, in ascending order.
    TerrainGridFaceList* n = terrain.m_gridCells[0][4];
    ASSERT_NE(nullptr, n);
    ASSERT_NE(nullptr, n->m_next);
    EXPECT_EQ(0, n->m_faceIdx);
    EXPECT_EQ(1, n->m_next->m_faceIdx);
}

// The grids left to a loading step of their own: none after the patches, the same cells
// after BuildGrids; a grid too large is refused there and leaves the terrain empty.
TEST_F(TerrainTest, GridsBuiltInAStepOfTheirOwn) {
    // The setting stays on the terrain and so holds for all the loads of this test.
    terrain.m_gridsLater = true;
    ASSERT_EQ(0, Load({Square(10), Square(50)}));
    EXPECT_EQ(nullptr, terrain.m_gridCells[0]);
    EXPECT_EQ(-1, terrain.m_gridCellCount[1]);
    ASSERT_EQ(0, terrain.BuildGrids());
    EXPECT_EQ(9, terrain.m_gridCellCount[0]);
    EXPECT_EQ(9, terrain.m_gridCellCount[1]);
    int patch = -1, face = 7;
    // Without a limit the highest face wins, so the answer of 50 from patch 1 shows that the
    // second grid is in use too.
    EXPECT_EQ(50.0f, terrain.GetTerrainHeight(100, 60, &patch, &face, true, Terrain::kNoLimit));
    EXPECT_EQ(1, patch);
    EXPECT_EQ(0, terrain.BuildGrids()) << "built once";

    // Spread over turns: a share that a patch fills leaves the next patch to the next turn.
    ASSERT_EQ(0, Load({Square(10), Square(50)}));
    // The share of 1 is used up by the first patch, which is nevertheless finished whole. The
    // result is 0 while patches remain and 1 when none is left.
    EXPECT_EQ(0, terrain.BuildGridsPart(1));
    EXPECT_EQ(9, terrain.m_gridCellCount[0]);
    EXPECT_EQ(nullptr, terrain.m_gridCells[1]);
    EXPECT_EQ(1, terrain.BuildGridsPart(1));
    EXPECT_EQ(50.0f, terrain.GetTerrainHeight(100, 60, &patch, &face, true, Terrain::kNoLimit));
    EXPECT_EQ(1, terrain.BuildGridsPart(1)) << "nothing left";

    PatchImage wide = Square(0);
    wide.vertices[2] = {257 * 128, 257 * 128, 0};
    // The load succeeds here, unlike in MalformedRecordsAreRefused, because the size of the grid
    // is not looked at until it is built.
    ASSERT_EQ(0, Load({Square(5), wide}));
    // 257 * 128 units need 258 cells each way. The refusal also drops the sound patch in front.
    EXPECT_EQ(-1, terrain.BuildGrids());
    EXPECT_EQ(0, terrain.m_numPatches);
    EXPECT_EQ(Terrain::kNoLimit, terrain.GetTerrainHeight(10, 10, 0, &patch, &face, false));
}

TEST_F(TerrainTest, HeightQueries) {
    ASSERT_EQ(0, Load({Square(10), Square(50)}));
    // With nearest unset, z is an upper limit and the highest face below it wins; kNoLimit lifts
    // the limit. With it set, the face closest to z wins: for 45 that is 50, 5 away, and not 10,
    // 35 away.
    struct Case {
        char const* name;
        bool nearest;
        float z;  // reference height or limit
        float height;
        int patch;
    } cases[] = {
        {"limit 30", false, 30, 10, 0},
        {"no limit", false, Terrain::kNoLimit, 50, 1},
        {"limit below every face", false, 5, Terrain::kNoLimit, -1},
        {"nearest to 45", true, 45, 50, 1},
        {"nearest to 12", true, 12, 10, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A patch of -1 means no cached face, so a full search is made. The 7 is a marker: a miss
        // sets patch to -1 and leaves face as it was.
        int patch = -1, face = 7;
        // The two forms differ in the order of their arguments: a reference height comes third, a
        // limit comes last.
        float h = c.nearest ? terrain.GetTerrainHeight(100, 60, c.z, &patch, &face, true)
                            : terrain.GetTerrainHeight(100, 60, &patch, &face, true, c.z);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(c.patch, patch);
        EXPECT_EQ(c.patch < 0 ? 7 : 0, face);  // (100, 60) lies on face 0
    }
    int patch = 0, face = 0;
    EXPECT_EQ(Terrain::kNoLimit, terrain.GetTerrainHeight(300, 60, 0, &patch, &face, true));
    EXPECT_EQ(-1, patch);
    patch = 0;
    EXPECT_EQ(Terrain::kNoLimit, terrain.GetTerrainHeight(-1, 60, &patch, &face, true, Terrain::kNoLimit));
    EXPECT_EQ(-1, patch);

    // A cached face under the point wins, and the cache stays.
    patch = 0;
    face = 0;
    // Patch and face are read as well as written. The face at 50 is nearer to 45, but the cached
    // one at 10 lies under the point and is taken without a search.
    EXPECT_EQ(10.0f, terrain.GetTerrainHeight(100, 60, 45, &patch, &face, true));
    EXPECT_EQ(0, patch);
    // A cached face out of range is ignored.
    patch = 9;
    face = 0;
    EXPECT_EQ(50.0f, terrain.GetTerrainHeight(100, 60, 45, &patch, &face, true));

    // The patch is in the upper 16 bits and the face in the lower: patch 1, face 0 gives 65536.
    EXPECT_EQ(1 << 16 | 0, terrain.GetTerrainFace(100, 60, 45, false));
    // (60, 100) lies on the other side of the diagonal from (100, 60), hence face 1; the reference
    // height 0 picks the lower patch.
    EXPECT_EQ(0 << 16 | 1, terrain.GetTerrainFace(60, 100, 0, false));
    EXPECT_EQ(Terrain::kNoFace, terrain.GetTerrainFace(300, 60, 0, true));
    // Looks for the highest patch that is not above the given height. The height itself counts: 50
    // finds the patch at 50, 49 the one at 10, and 9 none.
    EXPECT_EQ(0, terrain.GetTerrainMeshIdx(100, 60, 49));
    EXPECT_EQ(1, terrain.GetTerrainMeshIdx(100, 60, 50));
    EXPECT_EQ(-1, terrain.GetTerrainMeshIdx(100, 60, 9));
    // A patch of the square has the faces 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(nullptr, terrain.GetTerrainFaceNormal(0, 2));
    EXPECT_EQ(nullptr, terrain.GetTerrainFaceNormal(-1, 0));
    ASSERT_NE(nullptr, terrain.GetTerrainFaceNormal(1, 1));
    EXPECT_EQ(C3DVector(0, 0, 1), *terrain.GetTerrainFaceNormal(1, 1));
}

TEST_F(TerrainTest, NonGroundFacesOnlyWhenAsked) {
    ASSERT_EQ(0, Load({Square(10), Square(50, 0)}));
    int patch = -1, face = 0;
    EXPECT_EQ(10.0f, terrain.GetTerrainHeight(100, 60, 45, &patch, &face, true));
    // The query before stored patch 0 here. Left in place, it would serve as the cached face and
    // hide the one at 50.
    patch = -1;
    EXPECT_EQ(50.0f, terrain.GetTerrainHeight(100, 60, 45, &patch, &face, false));
    patch = -1;
    EXPECT_EQ(10.0f, terrain.GetTerrainHeight(100, 60, &patch, &face, true, Terrain::kNoLimit));
    // The flag works the other way round from that of GetTerrainHeight: here true takes in the
    // faces that are not ground, there true leaves them out.
    EXPECT_EQ(0 << 16, terrain.GetTerrainFace(100, 60, 45, false));
    EXPECT_EQ(1 << 16, terrain.GetTerrainFace(100, 60, 45, true));
    EXPECT_EQ(1, terrain.GetTerrainMeshIdx(100, 60, 100));  // every face
}

TEST_F(TerrainTest, DegenerateFaceOnlyInSegmentTests) {
    PatchImage p = Square(10);
    p.vertices.push_back({0, 0, 10});  // same as vertex 0
    // Vertices 0 and 4 lie on the same spot, so this face has no area; face 0 still covers its own
    // half of the square.
    p.faces[1] = {0, 4, 2};
    ASSERT_EQ(0, Load({p}));
    int patch = -1, face = 0;
    // The miss sets patch back to -1, so the next query starts without a cached face.
    EXPECT_EQ(Terrain::kNoLimit, terrain.GetTerrainHeight(60, 100, 0, &patch, &face, false));  // under face 1 only
    EXPECT_EQ(10.0f, terrain.GetTerrainHeight(100, 60, 0, &patch, &face, false));
    C3DVector a(60, 100, 20), b(60, 100, 0);
    terrain.IsIntersectingWithSegment(&a, &b);
    // Both faces were counted, so the one without area took part in the test.
    EXPECT_EQ(2, Terrain::m_nIntersectionsTests);
}

TEST_F(TerrainTest, SegmentTests) {
    ASSERT_EQ(0, Load({Square(10), Square(50)}));
    // Along this segment z falls by one for each unit of x: it meets the height 50 at x = 60 and
    // the height 10 at x = 100. The first is nearer to a.
    C3DVector a(10, 10, 100), b(110, 10, 0), out;
    EXPECT_TRUE(terrain.IsIntersectingWithSegment(&a, &b));
    ASSERT_TRUE(terrain.GetCloserPointIntersectingWithSegment(&a, &b, &out));
    EXPECT_NEAR(60.0f, out.x, 0.01f);  // the crossing nearest to a in the ground plane
    EXPECT_NEAR(50.0f, out.z, 0.01f);
    C3DVector b2(10, 10, 0);
    ASSERT_TRUE(terrain.GetCloserPointIntersectingWithSegment(&b2, &a, &out));
    EXPECT_NEAR(50.0f, out.z, 0.1f);  // a vertical segment: both at horizontal distance 0, the last patch's stays
    // Its lowest point is at 60, above the top of both patches at 50.
    C3DVector high1(10, 10, 200), high2(200, 200, 60);
    EXPECT_FALSE(terrain.IsIntersectingWithSegment(&high1, &high2));
    EXPECT_EQ(0, Terrain::m_nIntersectionsTests);  // rejected by the boxes alone
    EXPECT_FALSE(terrain.GetCloserPointIntersectingWithSegment(&high1, &high2, &out));
    // Crosses both heights, but at x = 300, beyond the edge at 256.
    C3DVector outside1(300, 10, 100), outside2(300, 10, 0);
    EXPECT_FALSE(terrain.IsIntersectingWithSegment(&outside1, &outside2));
}

// A slope rising with y, cut into 40 columns of two faces along x. A segment a little above
// it and almost parallel to it counts as crossing where its line meets the plane, far past
// its own end, in a column a long way off: the faces there must still be looked at.
TEST_F(TerrainTest, SegmentCrossingPastItsEndsOnAFarFace) {
    PatchImage p = Square(0);
    p.vertices.clear();
    p.faces.clear();
    // Vertices come in pairs, 2c at the foot and 2c + 1 at the top of edge c, so 41 edges enclose
    // 40 columns.
    for (int c = 0; c <= 40; ++c) {
        p.vertices.push_back({10 * c, 0, 0});
        p.vertices.push_back({10 * c, 200, 200});
    }
    for (int16_t c = 0; c < 40; ++c) {
        // Column c gets the faces 2c and 2c + 1, which is how a face number below tells its
        // column.
        p.faces.push_back({static_cast<int16_t>(2 * c), static_cast<int16_t>(2 * c + 2), static_cast<int16_t>(2 * c + 1)});
        p.faces.push_back({static_cast<int16_t>(2 * c + 2), static_cast<int16_t>(2 * c + 3), static_cast<int16_t>(2 * c + 1)});
    }
    p.faceFlags.assign(80, 0x80);
    float const n = std::sqrt(0.5f);
    // The slope rises as fast as it runs, so its unit normal has equal parts of -y and z, each the
    // root of one half.
    p.normals.assign(80, {0.0f, -n, n});
    ASSERT_EQ(0, Load({p}));
    // 0.021 and 0.0205 above the plane: the line meets it near x = 300 (column 30).
    C3DVector a(1, 100, 100.03f), b(11, 100.001f, 100.03f);
    EXPECT_TRUE(terrain.IsIntersectingWithSegment(&a, &b));
    // Column 30 holds the faces 60 and 61. Faces are tried from the last down and the count stops
    // at the hit, face 60, after 20 of them.
    EXPECT_EQ(80 - 60, Terrain::m_nIntersectionsTests);  // faces 79 down to 60
    // Some 30 units above the slope at that y but still inside the patch's box of 0 to 200, so the
    // box does not reject it.
    C3DVector c(1, 100, 130), d(11, 100, 130);  // well above: no crossing, every face counted
    EXPECT_FALSE(terrain.IsIntersectingWithSegment(&c, &d));
    EXPECT_EQ(80, Terrain::m_nIntersectionsTests);
}

TEST_F(TerrainTest, PatchesOutOfViewStayHidden) {
    PatchImage p = Square(0);
    ASSERT_EQ(0, Load({p, p}));
    // Patch 1 begins as just drawn but flagged hidden, so the Update has to raise its count as
    // well as clear nothing of the flag.
    Patch(1)->m_hiddenFrames = 0;
    Patch(1)->m_meshFlags = Mesh::kFlagHidden;
    terrain.Update();  // no game, no box: nothing is visible
    EXPECT_EQ(1, Patch(0)->m_hiddenFrames);
    EXPECT_EQ(1, Patch(1)->m_hiddenFrames);
    EXPECT_EQ(0u, terrain.m_visiblePatchMask);
    EXPECT_FALSE(Patch(1)->IsVisible());
    // The first box meets the patch in the single corner (256, 0, 0); starting at 257 instead
    // leaves a gap of one unit.
    C3DVector lo(256, -10, -10), hi(300, 0, 0), far(257, 0, 0);
    EXPECT_TRUE(Patch(0)->IsBBCollidingThisBB(&lo, &hi));  // touching corners overlap
    EXPECT_FALSE(Patch(0)->IsBBCollidingThisBB(&far, &hi));
}

namespace {
class TerrainBoxesTest : public MainTest {};

// Makes a box of 1000 units a side. The id is chosen freely and differs from the box's place in
// the table, so the tests can tell which of the two a patch stores.
void PlaceBox(VisibilityBox& box, int id, float x, float y) {
    box.m_index = id;
    box.m_pos->Set(x, y, -500.0f);
    C3DVector size(1000.0f, 1000.0f, 1000.0f);
    box.InitCollisionData(Entity::COLLISION_BOX, box.m_pos, &size, 0.0f);
}
}  // namespace

TEST_F(TerrainBoxesTest, APatchJoinsEveryBoxHoldingItsCentreAndKeepsTheLast) {
    RecordingMain game;
    PathManager paths;
    VisibilityBox first(nullptr, 0), second(nullptr, 1), away(nullptr, 2);
    PlaceBox(first, 4, 128.0f, 128.0f);
    PlaceBox(second, 9, 0.0f, 0.0f);
    PlaceBox(away, 11, 5000.0f, 5000.0f);
    paths.m_visBoxes[0] = &first;
    paths.m_visBoxes[1] = &second;
    paths.m_visBoxes[2] = &away;
    paths.m_visBoxCount = 3;
    game.m_pathManager = &paths;
    {
        // The inner scope destroys the terrain while the game, the path manager and the boxes it
        // was registered with still exist.
        TextureMgr textures;
        Terrain terrain;
        terrain.m_terrainGame = &game;
        terrain.m_terrainTextureMgr = &textures;
        PatchImage inside = datakit::FlatSquarePatch(0, 0, 256, 256, 0, 2, 0);
        PatchImage outside = datakit::FlatSquarePatch(9000, 9000, 9256, 9256, 0, 2, 0);
        datakit::Bytes bytes = datakit::PatchBytes(inside);
        datakit::Bytes more = datakit::PatchBytes(outside);
        bytes.insert(bytes.end(), more.begin(), more.end());
        BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
        ASSERT_EQ(0, terrain.LoadFromFile(in, 2));
        terrain.BuildVisibilityTable();
        EXPECT_TRUE(terrain.m_patches[0]->m_meshInVisBox);
        // The patch's centre, (128, 128), is inside the boxes 4 and 9. Both are joined, and the id
        // of the later one, 9, is what remains.
        EXPECT_EQ(9, terrain.m_patches[0]->m_meshVisBoxId);
        EXPECT_FALSE(terrain.m_patches[1]->m_meshInVisBox);
        // -2 stands for being in no box; such a patch is counted in m_unboxedCount instead.
        EXPECT_EQ(-2, terrain.m_patches[1]->m_meshVisBoxId);
        EXPECT_EQ(1, paths.m_unboxedCount);
        terrain.BuildVisibilityTable();  // registered patches are not added twice
        EXPECT_EQ(9, terrain.m_patches[0]->m_meshVisBoxId);
    }
    // Locals are destroyed in reverse order, the boxes before the path manager and that before the
    // game, so the pointers to them are cleared first.
    game.m_pathManager = nullptr;
    for (int i = 0; i < 3; ++i) paths.m_visBoxes[i] = nullptr;
}

namespace {
// The segment test as a plain scan of every face of each patch whose box the segment's box
// overlaps: the answer and the counters the terrain's own must give.
bool ScanEveryFace(Terrain& terrain, C3DVector* a, C3DVector* b) {
    float lo[3] = {std::fmin(a->x, b->x), std::fmin(a->y, b->y), std::fmin(a->z, b->z)};
    float hi[3] = {std::fmax(a->x, b->x), std::fmax(a->y, b->y), std::fmax(a->z, b->z)};
    // The counter is static and would otherwise go on from the segment before.
    Terrain::m_nIntersectionsTests = 0;
    C3DVector dir(b->x - a->x, b->y - a->y, b->z - a->z);
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    // A segment that is a single point has length 0 and keeps the zero direction, since dividing
    // by the length would not give a usable one.
    if (len > 0.0f) dir = C3DVector(dir.x / len, dir.y / len, dir.z / len);
    // Patches and faces are walked from the last to the first. The order matters because the scan
    // stops at the first hit, and another order would give another count.
    for (int p = terrain.m_numPatches - 1; p >= 0; --p) {
        Mesh* patch = terrain.m_patches[p];
        bool overlap = true;
        for (int k = 0; k < 3 && overlap; ++k) {
            // Strict comparisons: boxes that merely touch do not overlap here, unlike in
            // IsBBCollidingThisBB.
            overlap = static_cast<float>(patch->m_bboxMin[k]) < hi[k] && static_cast<float>(patch->m_bboxMax[k]) > lo[k];
        }
        if (!overlap) continue;
        auto corner = [patch](int v) {
            int const* q = &patch->m_vertices[3 * v];
            return C3DVector(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]));
        };
        for (int f = patch->m_numFaces - 1; f >= 0; --f) {
            // Counted before the height check, so a face passed over for its height adds to the
            // number too.
            ++Terrain::m_nIntersectionsTests;
            unsigned short* idx = &patch->m_faces[3 * f];
            C3DVector poly[3] = {corner(idx[0]), corner(idx[1]), corner(idx[2])};
            // Relies on the corners being ordered by height at load: corner 0 is the lowest and
            // corner 2 the highest.
            if (poly[2].z < lo[2] || poly[0].z > hi[2]) continue;
            C3DVector segment[2] = {*a, *b};
            C3DVector out;
            if (IntersectedPolygon(poly, &patch->m_faceNormals[f], segment, &dir, &out, 3)) {
                // A running mean in whole numbers: a mean of 10 and a count of 21 give 31 / 2 =
                // 15. It depends on the value from before, so a comparison has to start both sides
                // from the same one.
                Terrain::m_nIntersectionsMed = (Terrain::m_nIntersectionsMed + Terrain::m_nIntersectionsTests) / 2;
                return true;
            }
        }
    }
    Terrain::m_nIntersectionsMed = (Terrain::m_nIntersectionsMed + Terrain::m_nIntersectionsTests) / 2;
    return false;
}

class TerrainSampleSegments : public SampleLevelFrame {};
}  // namespace

// Segments over the sample level's ground of every kind: anywhere, from ground to ground,
// straight up and down, a point, and skimming a face a hair above its plane and almost along
// it (crossing, by the plane test's margin, where the line meets the plane past an end).
TEST_F(TerrainSampleSegments, SameAnswersAndCountsAsAPlainScan) {
    LoadSampleLevel(false, false);
    Terrain& terrain = *game->m_sceneMgr->m_terrain;
    ASSERT_GT(terrain.m_numPatches, 0);
    // Starting values beyond the coordinates expected, so that the first patch replaces them all.
    int lo[3] = {1 << 30, 1 << 30, 1 << 30}, hi[3] = {-(1 << 30), -(1 << 30), -(1 << 30)};
    int faces = 0;
    for (int p = 0; p < terrain.m_numPatches; ++p) {
        Mesh* m = terrain.m_patches[p];
        faces += m->m_numFaces;
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], m->m_bboxMin[k]);
            hi[k] = std::max(hi[k], m->m_bboxMax[k]);
        }
    }
    // The terrain's own test can pass over whole runs of faces; a ground with too few of them
    // would leave that unexercised.
    ASSERT_GT(faces, 4 * Terrain::kFaceRun) << "the sample ground is too small to have runs to pass over";
    // The fixed seed makes the segments the same on repeated runs, so a failing case number can be
    // found again.
    std::mt19937 random(7);
    auto within = [&random](float from, float to) { return std::uniform_real_distribution<float>(from, to)(random); };
    auto anywhere = [&]() {
        return C3DVector(within(lo[0] - 100.0f, hi[0] + 100.0f), within(lo[1] - 100.0f, hi[1] + 100.0f),
                         within(lo[2] - 50.0f, hi[2] + 300.0f));
    };
    auto onGround = [&](float above) {
        float x = within(lo[0], hi[0]), y = within(lo[1], hi[1]);
        // With a reference height far above the ground the nearest face is the topmost one. Null
        // pointers mean that no face is cached or reported.
        float h = terrain.GetTerrainHeight(x, y, 100000.0f, nullptr, nullptr, false);
        return C3DVector(x, y, (h == Terrain::kNoLimit ? 0.0f : h) + above);
    };
    // A point inside a random face, lifted `above` along its normal, and a second point
    // `along` away in the face's plane, lifted `above2`.
    auto skimming = [&](float above, float above2, float along, C3DVector* a, C3DVector* b) {
        int p = std::uniform_int_distribution<int>(0, terrain.m_numPatches - 1)(random);
        Mesh* m = terrain.m_patches[p];
        if (m->m_numFaces == 0) return false;
        int f = std::uniform_int_distribution<int>(0, m->m_numFaces - 1)(random);
        unsigned short* idx = &m->m_faces[3 * f];
        C3DVector v[3];
        for (int k = 0; k < 3; ++k) {
            int const* q = &m->m_vertices[3 * idx[k]];
            v[k] = C3DVector(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]));
        }
        C3DVector n = m->m_faceNormals[f];
        // Limiting t to 1 - s keeps s + t at or below 1, which is what keeps the point inside the
        // triangle.
        float s = within(0, 1), t = within(0, 1 - s);
        C3DVector at = v[0] + (v[1] - v[0]) * s + (v[2] - v[0]) * t;
        // The cross product with the normal lies in the plane of the face whatever the random
        // vector is; the multiplication below is the dot product, giving the squared length.
        C3DVector side = n ^ C3DVector(within(-1, 1), within(-1, 1), within(-1, 1));
        float len = std::sqrt(side * side);
        // A random vector almost along the normal leaves next to nothing to scale; the case is
        // dropped by returning false.
        if (len < 1e-3f) return false;
        *a = at + n * above;
        *b = at + side * (along / len) + n * above2;
        return true;
    };
    int crossings = 0, cases = 0;
    // Six kinds of segment in turn, up to 1000 of each; those that skimming refuses are skipped
    // and not counted in cases.
    for (int i = 0; i < 6000; ++i) {
        C3DVector a, b;
        switch (i % 6) {
            case 0: a = anywhere(), b = anywhere(); break;
            case 1: a = onGround(within(0, 40)), b = onGround(within(-2, 40)); break;
            case 2: a = onGround(within(-5, 5)), b = a, b.z += within(-300, 300); break;
            case 3: a = onGround(within(-1, 1)), b = a; break;
            case 4:
                // One end is 0.021 above the plane and the other between 0.0195 and 0.0225, so the
                // line sometimes closes in on the plane and sometimes moves away from it.
                if (!skimming(0.021f, within(0.0195f, 0.0225f), within(1, 200), &a, &b)) continue;
                break;
            default:
                if (!skimming(within(-0.01f, 0.01f), within(-0.01f, 0.01f), within(1, 2000), &a, &b)) continue;
                break;
        }
        int const med = Terrain::m_nIntersectionsMed;
        bool const expected = ScanEveryFace(terrain, &a, &b);
        int const tests = Terrain::m_nIntersectionsTests, expectedMed = Terrain::m_nIntersectionsMed;
        // The scan has already moved the running mean. Putting the old value back lets the
        // terrain's own test start from the same number and end on the same one.
        Terrain::m_nIntersectionsMed = med;
        ASSERT_EQ(expected, terrain.IsIntersectingWithSegment(&a, &b))
            << "case " << i << ": " << a.x << "," << a.y << "," << a.z << " to " << b.x << "," << b.y << "," << b.z;
        // The counts have to agree too, so a run of faces that is passed over must still be added
        // to the number.
        ASSERT_EQ(tests, Terrain::m_nIntersectionsTests) << "case " << i;
        ASSERT_EQ(expectedMed, Terrain::m_nIntersectionsMed) << "case " << i;
        crossings += expected;
        ++cases;
    }
    // At least a tenth of the segments must cross and at least a tenth must miss; otherwise
    // agreement could come from giving the same answer throughout.
    EXPECT_GT(crossings, cases / 10);
    EXPECT_LT(crossings, cases - cases / 10);
}
