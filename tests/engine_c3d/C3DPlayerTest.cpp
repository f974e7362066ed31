#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/C3DFormat.h"
#include "engine/C3DRenderObject.h"
#include "tests/engine_c3d/C3DFixtures.h"

using namespace c3dtest;

namespace {
dk::AniPivot Tracks(int id, float x, float y, float z) {
    dk::AniPivot p;
    p.id = id;
    p.flags = 1;
    p.position = {dk::Constant(x), dk::Constant(y), dk::Constant(z)};
    return p;
}

// Root pivot 100 moves along x from 0 to 10 over one second; pivot 999 of the animation
// matches no pivot of the model, whose second pivot (200) rests at (0, 0, 5).
struct Walker {
    explicit Walker(int durationMs = 1000) {
        dk::Geometry g = OneQuad();
        g.pivots = {PivotAt(-1, 0, 0, 0, 100), PivotAt(0, 0, 0, 5, 200)};
        geom.reset(LoadGeom(dk::GeometryBlock(g)));
        dk::Animation a;
        a.durationMs = durationMs;
        dk::AniPivot root;
        root.id = 100;
        root.flags = 1;
        root.position = {dk::Linear(0, 0, 1, 10), dk::Constant(0), dk::Constant(0)};
        dk::AniPivot stray = root;
        stray.id = 999;
        a.pivots = {root, stray};
        ani.reset(LoadAni(dk::AnimationBlock(a), geom.get()));
        ro.Init(geom.get(), nullptr);
        ro.m_player.Init(1, 0);
        ro.m_player.AddAni(ani.get(), 0, 0);
    }
    C3DAniChannel& ch() { return ro.m_player.m_channel; }
    float ObjectX() const { return ro.m_objectMatrix.m[12]; }
    std::unique_ptr<C3DResGeom> geom;
    std::unique_ptr<C3DResAni> ani;
    C3DRenderObject ro;
};
}

TEST(C3DPlayer, LoopingWrapsAndFoldsTheRootOncePerCycle) {
    Walker w;
    w.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
    w.ro.m_player.SetNextFrame(0.9f);
    w.ro.m_player.Apply1();
    EXPECT_FLOAT_EQ(9.0f, w.ro.m_pLocal[0].m[12]);
    w.ro.m_player.SetNextFrame(0.3f);
    EXPECT_NEAR(0.2f, w.ch().m_time, 1e-5);
    EXPECT_EQ(1, w.ch().m_reachedEnd);
    EXPECT_FLOAT_EQ(9.0f, w.ObjectX());

    Walker w3;
    w3.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
    w3.ro.m_player.SetNextFrame(0.9f);
    w3.ro.m_player.Apply1();
    w3.ro.m_player.SetNextFrame(2.3f);
    EXPECT_NEAR(0.2f, w3.ch().m_time, 1e-5);
    EXPECT_FLOAT_EQ(27.0f, w3.ObjectX());
}

TEST(C3DPlayer, NonLoopingStopsOrStaysAtTheEnd) {
    Walker stop;
    stop.ro.m_player.SetAnim(0, 0, 0);
    stop.ro.m_player.SetNextFrame(1.5f);
    EXPECT_FLOAT_EQ(1.0f, stop.ch().m_time);
    EXPECT_EQ(0, stop.ch().m_playing);
    stop.ro.m_pLocal[0].SetIdentity();
    stop.ro.m_player.Apply();  // stopped: the passes do not run
    stop.ro.m_player.SetNextFrame(0.5f);
    EXPECT_FLOAT_EQ(0.0f, stop.ro.m_pLocal[0].m[12]);
    EXPECT_FLOAT_EQ(1.0f, stop.ch().m_time);

    Walker stay;
    stay.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagStayAtEnd);
    stay.ro.m_player.SetNextFrame(1.5f);
    EXPECT_FLOAT_EQ(1.0f, stay.ch().m_time);
    EXPECT_EQ(1, stay.ch().m_playing);
    stay.ro.m_player.Apply1();
    EXPECT_FLOAT_EQ(10.0f, stay.ro.m_pLocal[0].m[12]);
}

TEST(C3DPlayer, ReverseStartsAtTheEndPose) {
    Walker w;
    w.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagReverse);
    w.ro.m_player.Apply1();
    EXPECT_FLOAT_EQ(10.0f, w.ro.m_pLocal[0].m[12]);
}

TEST(C3DPlayer, AnUntrackedPivotKeepsItsRestPose) {
    Walker w;
    w.ro.m_player.SetAnim(0, 0, 0);
    w.ro.m_pLocal[1].SetTranslate(50, 50, 50);
    w.ro.m_player.Apply1();
    EXPECT_FLOAT_EQ(0.0f, w.ro.m_pLocal[1].m[12]);
    EXPECT_FLOAT_EQ(5.0f, w.ro.m_pLocal[1].m[14]);
    EXPECT_FLOAT_EQ(5.0f, w.ro.m_pAnimated[1].m[14]);  // its parent is pivot 0: no chaining
}

TEST(C3DPlayer, ZeroLengthLoopingDoesNotHang) {
    Walker w(0);
    w.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
    w.ro.m_player.SetNextFrame(0.5f);
    EXPECT_FLOAT_EQ(0.0f, w.ch().m_time);
    Walker far;
    far.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
    far.ro.m_player.SetNextFrame(1.0e7f);  // a restored clock far past the end
    EXPECT_LE(far.ch().m_time, 1.0f);
}

TEST(C3DPlayer, HalfMarksDisplacementAndIndexChecks) {
    Walker w;
    w.ro.m_player.SetAnim(0, 0, 0);
    w.ro.m_player.SetNextFrame(0.5f);
    EXPECT_FALSE(w.ch().IsPlayAtHalf());
    w.ro.m_player.SetNextFrame(0.01f);
    EXPECT_TRUE(w.ch().IsPlayAtHalf());
    C3DVector start, end;
    w.ch().UpdatePosition(0, 0.0f, start);
    w.ch().UpdatePosition(0, 1.0f, end);
    EXPECT_FLOAT_EQ(10.0f, end.x - start.x);
    EXPECT_EQ(-1, w.ro.m_player.AddAni(w.ani.get(), 1, 0));
    w.ro.m_player.SetAnim(5, 0, 0);  // outside the list: the channel is unchanged
    EXPECT_NEAR(0.51f, w.ch().m_time, 1e-5);
}

TEST(C3DPlayer, SkinningMovesEachPositionByItsBlendOnce) {
    // Two bones: the root (id 100) and a child (id 200); positions 1 and 2 follow the
    // child, which the animation moves 5 units along y.
    dk::Geometry g = OneQuad();
    dk::Pivot root = PivotAt(-1, 0, 0, 0, 100), child = PivotAt(0, 0, 0, 0, 200);
    root.flags |= 0x10;
    child.flags |= 0x10;
    g.pivots = {root, child};
    dk::Mesh& m = g.meshes[0];
    m.skinned = true;
    m.indices = {0, 1, 2, 3, 1};  // position 1 listed twice
    m.uvs.resize(10, 0.0f);
    m.blendRanges = {{0, 1}, {1, 1}};
    m.blendInfluences = {{0, 1.0f}, {1, 1.0f}};
    m.skinIndices = {0, 1, 1, 0};
    std::unique_ptr<C3DResGeom> geom(LoadGeom(dk::GeometryBlock(g)));
    ASSERT_NE(nullptr, geom);
    dk::Animation a;
    a.pivots = {Tracks(100, 0, 0, 0), Tracks(200, 0, 5, 0)};
    std::unique_ptr<C3DResAni> ani(LoadAni(dk::AnimationBlock(a), geom.get()));
    ASSERT_NE(nullptr, ani);
    C3DRenderObject ro;
    ro.Init(geom.get(), nullptr);
    ASSERT_TRUE(ro.m_bHasSkinning);
    ro.m_player.Init(1, 0);
    ro.m_player.AddAni(ani.get(), 0, 0);
    ro.m_player.SetAnim(0, 0, 0);
    ro.m_player.Apply();
    C3DRenderMesh& rm = ro.m_pMeshes[0];
    float y[5];
    for (int v = 0; v < 5; ++v) y[v] = C3DFormat::RdF32(rm.GetVertex(v) + 4);
    EXPECT_FLOAT_EQ(0.0f, y[0]);   // position 0: root
    EXPECT_FLOAT_EQ(5.0f, y[1]);   // position 1 (1, 0), y + 5
    EXPECT_FLOAT_EQ(6.0f, y[2]);   // position 2 (1, 1) + 5
    EXPECT_FLOAT_EQ(1.0f, y[3]);   // position 3: root
    EXPECT_FLOAT_EQ(5.0f, y[4]);   // the second vertex of position 1
    EXPECT_FLOAT_EQ(5.0f, ro.m_pBonePose[1].m[13]);
}

TEST(C3DPlayer, ThePosePassAppliesTheExtraTransformsItIsGiven) {
    C3DExtraTransform extra[2];
    extra[0].pivot = 0;
    extra[0].matrix.SetTranslate(0.0f, 7.0f, 0.0f);
    extra[1].pivot = 5;  // not a pivot of the model: skipped
    extra[1].matrix.SetTranslate(1.0f, 1.0f, 1.0f);
    struct Case {
        C3DExtraTransform const* extra;
        int count;
        float y;
    } const cases[] = {{nullptr, 0, 0.0f}, {extra, 0, 0.0f}, {extra, 1, 7.0f}, {extra, 2, 7.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        Walker w;
        w.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
        w.ro.m_player.SetNextFrame(0.5f);
        w.ro.m_player.Apply1(c.extra, c.count);
        EXPECT_FLOAT_EQ(5.0f, w.ro.m_pLocal[0].m[12]);
        EXPECT_FLOAT_EQ(c.y, w.ro.m_pLocal[0].m[13]);
    }
}

// A pass whose inputs equal the last one's keeps the pose it made; any input changed (the
// clock, an extra transform, a pivot of the shared model turned by another instance) makes
// it again: each case's pose equals the one a whole pass makes from the same inputs.
TEST(C3DPlayer, APoseIsMadeAgainWhenAnyOfItsInputsChanged) {
    struct Case {
        char const* what;
        void (*change)(Walker& w, C3DExtraTransform* extra, int& count);
    } const cases[] = {
        {"nothing", [](Walker&, C3DExtraTransform*, int&) {}},
        {"the clock moved", [](Walker& w, C3DExtraTransform*, int&) { w.ro.m_player.SetNextFrame(0.1f); }},
        {"an extra transform added",
         [](Walker&, C3DExtraTransform* extra, int& count) {
             extra[1].pivot = 1;
             extra[1].matrix.SetTranslate(0.0f, 0.0f, 3.0f);
             count = 2;
         }},
        {"the extra transform turned further",
         [](Walker&, C3DExtraTransform* extra, int&) { extra[0].matrix.SetRotate(0.0f, 0.0f, 20.0f); }},
        {"the animation started again",
         [](Walker& w, C3DExtraTransform*, int&) {
             w.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
             w.ro.m_player.SetNextFrame(0.25f);
         }},
        {"a pivot of the shared model turned by another instance",
         [](Walker& w, C3DExtraTransform*, int&) {
             C3DRenderObject other;
             other.Init(w.geom.get(), nullptr);
             other.RotatePivot(1, 0.0f, 0.0f, 1.0f, 30.0f);
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Walker w;
        C3DExtraTransform extra[2];
        extra[0].pivot = 1;
        extra[0].matrix.SetRotate(0.0f, 0.0f, 10.0f);
        int count = 1;
        w.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
        w.ro.m_player.SetNextFrame(0.25f);
        w.ro.m_player.Apply1(extra, count);
        c.change(w, extra, count);
        w.ro.m_player.Apply1(extra, count);
        std::vector<C3DMatrix44> const local(w.ro.m_pLocal, w.ro.m_pLocal + w.ro.m_numPivots);
        std::vector<C3DMatrix44> const animated(w.ro.m_pAnimated, w.ro.m_pAnimated + w.ro.m_numPivots);
        w.ch().ForgetPose();
        w.ro.m_player.Apply1(extra, count);
        for (int p = 0; p < w.ro.m_numPivots; ++p) {
            SCOPED_TRACE(p);
            for (int k = 0; k < 16; ++k) {
                EXPECT_EQ(w.ro.m_pLocal[p].m[k], local[p].m[k]);
                EXPECT_EQ(w.ro.m_pAnimated[p].m[k], animated[p].m[k]);
            }
        }
    }
}

// A second instance of the model at the same time of the same animation takes the first
// one's pivots rather than evaluating the tracks again, but not the pivots the first one's
// extra transforms turned: its pose equals the one a whole pass makes, with its own extras
// or none.
TEST(C3DPlayer, AnInstanceInTheSameFrameAsAnotherMakesItsOwnPose) {
    Walker first;
    C3DExtraTransform turned;
    turned.pivot = 0;
    turned.matrix.SetRotate(0.0f, 0.0f, 25.0f);
    first.ro.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
    first.ro.m_player.SetNextFrame(0.4f);
    first.ro.m_player.Apply1(&turned, 1);
    C3DExtraTransform raised;
    raised.pivot = 1;
    raised.matrix.SetTranslate(0.0f, 0.0f, 2.0f);
    struct Case {
        C3DExtraTransform const* extra;
        int count;
    } const cases[] = {{nullptr, 0}, {&raised, 1}, {&turned, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        C3DRenderObject second;
        second.Init(first.geom.get(), nullptr);
        second.m_player.Init(1, 0);
        second.m_player.AddAni(first.ani.get(), 0, 0);
        second.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
        second.m_player.SetNextFrame(0.4f);
        second.m_player.Apply1(c.extra, c.count);
        std::vector<C3DMatrix44> const local(second.m_pLocal, second.m_pLocal + second.m_numPivots);
        C3DRenderObject alone;  // its own copy of the animation: nothing to take from another
        alone.Init(first.geom.get(), nullptr);
        alone.m_player.Init(1, 0);
        Walker other;
        alone.m_player.AddAni(other.ani.get(), 0, 0);
        alone.m_player.SetAnim(0, 0, C3DAniChannel::kFlagLoop);
        alone.m_player.SetNextFrame(0.4f);
        alone.m_player.Apply1(c.extra, c.count);
        for (int p = 0; p < second.m_numPivots; ++p) {
            SCOPED_TRACE(p);
            for (int k = 0; k < 16; ++k) EXPECT_EQ(alone.m_pLocal[p].m[k], local[p].m[k]);
        }
    }
}
