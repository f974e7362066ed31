/*
 * Checks render objects built from in-memory geometry: pivot and helper positions, per-mesh
 * switches, texture replacement, angles, and the vertex arrays of single meshes. Each case
 * describes a dk::Geometry and loads it through a Model, which holds the loaded geometry and a
 * render object initialised from it. Materials and pivots belong to the geometry, so changes made
 * to them through a render object are read back from the geometry or through a second object on
 * it. Vertex arrays can be borrowed from another render object; the last case destroys the
 * borrowers first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/C3DFormat.h"
#include "engine/C3DRenderObject.h"
#include "tests/engine_c3d/C3DFixtures.h"

using namespace c3dtest;
using namespace C3DFormat;

namespace {
C3DVector Translation(C3DMatrix44 const& m) { return C3DVector(m.m[12], m.m[13], m.m[14]); }

// geom is declared before ro, so ro is destroyed first, while the geometry it was initialised from
// still exists. A failed load is reported as a test failure but does not stop the constructor; ro
// is then left without Init.
struct Model {
    explicit Model(dk::Geometry const& g) : geom(LoadGeom(dk::GeometryBlock(g))) {
        EXPECT_NE(nullptr, geom);
        if (geom) ro.Init(geom.get(), nullptr);
    }
    std::unique_ptr<C3DResGeom> geom;
    C3DRenderObject ro;
};
}

TEST(C3DRenderObject, OnePivotPositionIsObjectTimesPivot) {
    dk::Geometry g = OneQuad();
    g.pivots = {PivotAt(-1, 1, 2, 3)};
    Model m(g);
    C3DVector p;
    m.ro.GetPosition(p);
    EXPECT_EQ(C3DVector(1, 2, 3), p);
    m.ro.m_objectMatrix.SetTranslate(10, 0, 0);
    m.ro.GetPosition(p);
    EXPECT_EQ(C3DVector(11, 2, 3), p);
    // SetPosition places the pivot, not the object's origin, on the target: with the pivot at (1,
    // 2, 3), the object matrix has to end up translating by (-1, -2, -3).
    C3DVector target(0, 0, 0);
    m.ro.SetPosition(target);
    m.ro.GetPosition(p);
    EXPECT_EQ(C3DVector(0, 0, 0), p);
}

TEST(C3DRenderObject, RestPoseChainsParentsButNotPivotZero) {
    dk::Geometry g = OneQuad();
    // The first argument is the parent, so this is a chain 0, 1, 2. Pivot 2 sums to (0, 1, 0) +
    // (0, 0, 2) without the 5 of pivot 0.
    g.pivots = {PivotAt(-1, 5, 0, 0), PivotAt(0, 0, 1, 0), PivotAt(1, 0, 0, 2)};
    Model m(g);
    EXPECT_EQ(C3DVector(0, 1, 0), Translation(m.ro.m_pLocal[1]));  // not (5, 1, 0)
    EXPECT_EQ(C3DVector(0, 1, 2), Translation(m.ro.m_pLocal[2]));
    C3DVector p;
    m.ro.GetPivotPosition(2, p);
    EXPECT_EQ(C3DVector(5, 1, 2), p);  // pivot 0 enters through the base transform
    // Index 3 is one past the last pivot. The earlier (5, 1, 2) in p must be overwritten with
    // zero, not left standing.
    m.ro.GetPivotPosition(3, p);
    EXPECT_EQ(C3DVector(0, 0, 0), p);
    EXPECT_EQ(1, m.ro.m_pHelperCounts[0]);  // the quad sits on pivot 0; pivot 1 is its helper
    m.ro.GetMeshHelperPosition(0, 0, p);
    EXPECT_EQ(C3DVector(0, 1, 0), p);
    // The mesh has a single helper, so index 1 is out of range. That gives a fixed fallback
    // position, while a bad mesh index gives zero.
    m.ro.GetMeshHelperPosition(0, 1, p);
    EXPECT_EQ(C3DVector(0, 0, 130), p);
    m.ro.GetMeshHelperPosition(-1, 0, p);
    EXPECT_EQ(C3DVector(0, 0, 0), p);
}

TEST(C3DRenderObject, MeshSwitchesCheckTheirIndex) {
    dk::Geometry g = OneQuad();
    g.meshes.push_back(Quad());
    Model m(g);
    m.ro.HideMesh(-1);
    m.ro.HideMesh(2);
    EXPECT_EQ(0, m.ro.m_pHidden[0]);
    EXPECT_EQ(0, m.ro.m_pHidden[1]);
    m.ro.HideMesh(1);
    EXPECT_EQ(1, m.ro.m_pHidden[1]);
    m.ro.ShowMesh(1);
    EXPECT_EQ(0, m.ro.m_pHidden[1]);
    m.ro.SetUVTranslation(1, 1, 0.25f, 0.5f);
    EXPECT_EQ(1, m.ro.m_pUVTranslationOn[3]);
    // A zero offset pair switches the translation off but leaves the old offsets stored, so the
    // flag and not the offsets tells whether a translation is in force.
    m.ro.SetUVTranslation(1, 1, 0, 0);
    EXPECT_EQ(0, m.ro.m_pUVTranslationOn[3]);
    EXPECT_FLOAT_EQ(0.25f, m.ro.m_pUOffsets[3]);
    EXPECT_FLOAT_EQ(0.5f, m.ro.m_pVOffsets[3]);
    C3DVector top(7, 7, 7);
    // There is no mesh 5. The output keeps the caller's value here, unlike the pivot getters,
    // which write zero for a bad index.
    m.ro.GetTopVertexFromMesh(5, top);
    EXPECT_EQ(C3DVector(7, 7, 7), top);
}

TEST(C3DRenderObject, ReplaceTextureIdActsOnTheSharedMaterials) {
    dk::Geometry g = OneQuad(5);
    dk::Material second;
    second.textureId = 5;
    g.materials.push_back(second);
    g.materials.push_back(second);
    g.materials.push_back(second);
    g.meshes[0].primitives.push_back(g.meshes[0].primitives[0]);
    g.meshes[0].primitives[1].material = 3;
    Model m(g);
    C3DRenderObject other;
    other.Init(m.geom.get(), nullptr);
    EXPECT_FALSE(m.ro.ReplaceTextureId(5, 5, -1));
    // With 3 as the last argument only material 3 changes; material 0 is in use and has texture 5
    // too, yet keeps it. Passing -1 further down finds the material without naming it.
    EXPECT_TRUE(m.ro.ReplaceTextureId(5, 9, 3));
    EXPECT_EQ(5, m.geom->m_pMaterials[0].GetTextureId());
    EXPECT_EQ(5, m.geom->m_pMaterials[1].GetTextureId());  // no group uses it
    EXPECT_EQ(9, m.geom->m_pMaterials[3].GetTextureId());
    EXPECT_FALSE(other.ReplaceTextureId(5, 9, 3));  // the other instance sees 9 already
    EXPECT_TRUE(other.ReplaceTextureId(9, 5, -1));
    EXPECT_EQ(5, m.geom->m_pMaterials[3].GetTextureId());
}

TEST(C3DRenderObject, HeadingsAndAngles) {
    Model m(OneQuad());
    m.ro.SetAllAngle(90, 0, 0, 1, 1, 1);
    // Angles go in as degrees and come out as radians. A half turn may read as plus or minus pi,
    // hence the fabs below.
    EXPECT_NEAR(M_PI / 2, m.ro.GetZAngle(), 1e-3);
    m.ro.SetZAngle(180, 2, 2, 2);
    EXPECT_NEAR(M_PI, std::fabs(m.ro.GetZAngle()), 1e-3);
    EXPECT_FLOAT_EQ(0.0f, Translation(m.ro.m_objectMatrix).x);
    C3DMatrix44 before = m.ro.m_objectMatrix;
    C3DVector p;
    m.ro.GetPivotPositionWithUpdateRotZ(0, p, 0);
    // A zero turn must leave the matrix identical bit for bit. After a turn of 30 it comes back
    // only to within rounding, so that check allows 1e-4.
    EXPECT_EQ(0, memcmp(before.m, m.ro.m_objectMatrix.m, sizeof(before.m)));
    m.ro.GetPivotPositionWithUpdateRotZ(0, p, 30);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(before.m[i], m.ro.m_objectMatrix.m[i], 1e-4);
}

TEST(C3DRenderObject, RotatePivotChangesTheSharedPivot) {
    dk::Geometry g = OneQuad();
    g.pivots.push_back(PivotAt(0, 1, 0, 0));
    Model m(g);
    m.ro.RotatePivot(1, 0, 0, 1, 90);
    // The rotation is stored and flagged in the geometry's pivot, and the local matrix read below
    // already includes it without a separate update call.
    EXPECT_TRUE(m.geom->m_pPivots[1].m_flags & kPivotRotation);
    C3DVector x;
    m.ro.m_pLocal[1].Mul(C3DVector(1, 0, 0), x);
    // (1, 0, 0) turned a quarter about z (the files' quaternion sense), then moved by (1, 0, 0).
    EXPECT_NEAR(1.0f, x.x, 1e-4);
    EXPECT_NEAR(1.0f, std::fabs(x.y), 1e-4);
}

TEST(C3DRenderObject, InterleavedArrayAndVertexLists) {
    dk::Geometry g = OneQuad();
    g.meshes[0].indices = {0, 1, 2, 2};  // position 2 used twice, position 3 by none
    g.meshes[0].colors = {0x11223344u, 0, 0, 0};
    Model m(g);
    C3DRenderMesh& rm = m.ro.m_pMeshes[0];
    EXPECT_EQ(24, rm.GetStride());
    // Vertices are counted per index, so 0, 1, 2, 2 makes four entries from three positions. The
    // colour fills the last 4 bytes of the stride: 20 + 4 = 24.
    EXPECT_EQ(4, rm.m_numVertices);
    EXPECT_EQ(0x11223344u, RdU32(rm.GetVertex(0) + 20));
    EXPECT_FLOAT_EQ(1.0f, RdF32(rm.GetVertex(3)));  // x of position 2
    C3DMatrix44 t;
    t.SetTranslate(0, 0, 10);
    rm.TransformVtx(&t);
    for (int v = 0; v < 4; ++v) EXPECT_FLOAT_EQ(10.0f, RdF32(rm.GetVertex(v) + 8));
    // The box starts inside out, so a call that only widens it still ends at the true extremes.
    C3DVector min(999999, 999999, 999999), max(-999999, -999999, -999999);
    rm.ComputeBoundingBox(&min, &max);
    EXPECT_EQ(C3DVector(0, 0, 10), min);
    EXPECT_EQ(C3DVector(1, 1, 10), max);
}

TEST(C3DRenderObject, ASharerCanGoBeforeItsSource) {
    Model m(OneQuad());
    {
        C3DRenderObject sharer;
        sharer.Init(m.geom.get(), &m.ro);
        // The sharer holds the same array pointer as m.ro. The flag marks the array as not its
        // own, so the sharer's destruction at the end of this scope must not free it.
        EXPECT_TRUE(sharer.m_pMeshes[0].m_bShared);
        EXPECT_EQ(m.ro.m_pMeshes[0].m_pArray, sharer.m_pMeshes[0].m_pArray);
        C3DSimpleRenderObject simple;
        simple.Init(nullptr, &m.ro);
        EXPECT_TRUE(simple.m_bShared);
    }
    C3DMatrix44 t;
    t.SetTranslate(1, 0, 0);
    m.ro.m_pMeshes[0].TransformVtx(&t);  // still owned and alive (ASan checks)
    EXPECT_FLOAT_EQ(1.0f, RdF32(m.ro.m_pMeshes[0].GetVertex(0)));
}
