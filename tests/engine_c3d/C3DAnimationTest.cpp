/*
 * Tests keyframe tracks and the animation and camera blocks made of them. Each test describes its
 * data with the datakit types, serialises it to bytes, loads those through the engine's own
 * readers and compares evaluated values with ones worked out by hand or from the single tracks.
 * Animation blocks are loaded against a geometry, because pivots are matched by id and material
 * entries by index. Damaged blocks, with wrong counts or cut short, must be refused as a whole.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/C3DFormat.h"
#include "tests/engine_c3d/C3DFixtures.h"

using namespace c3dtest;
using namespace C3DFormat;

namespace {
// Loads a lone track record through a camera block (its field-of-view track).
struct TrackHolder {
    // Init takes a writable char pointer, so the record is copied. The copy stays alive as long as
    // the track, which matters if the track keeps pointing into it.
    explicit TrackHolder(Bytes const& record, int keySize) : bytes(record) {
        ok = track.Init(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), keySize);
    }
    Bytes bytes;
    C3DAniTrack track;
    bool ok;
};

// Builds a track record by hand: a header of six 32-bit words (chunk id, total size, key count,
// three zeros) and then the keys. The size field is computed from keySize, so each key must be
// exactly that long: two keys of 8 bytes give 24 + 16 = 40.
Bytes Raw(int keySize, std::vector<Bytes> const& keys) {
    datakit::ByteWriter w;
    w.U32(kChunkTrack).U32(static_cast<uint32_t>(24 + keys.size() * keySize)).I32(static_cast<int32_t>(keys.size())).U32(0).U32(0).U32(0);
    for (Bytes const& k : keys) w.Raw(k);
    return w.bytes();
}

float Normal(dk::Track const& t, float time) {
    TrackHolder h(dk::TrackRecord(t), kKeyNormalSize);
    EXPECT_TRUE(h.ok);
    // Starts at -1, which none of the tests expect, so a track that writes no result is noticed.
    float out = -1;
    h.track.EvaluateNormal(time, &out);
    return out;
}

// Makes a polynomial key: a0 to a3 are the coefficients of rising powers of time, and degree says
// how many of them count.
dk::Key K(float time, int degree, float a0, float a1 = 0, float a2 = 0, float a3 = 0) {
    dk::Key k;
    k.time = time;
    k.degree = degree;
    k.a[0] = a0; k.a[1] = a1; k.a[2] = a2; k.a[3] = a3;
    return k;
}
}

TEST(C3DTracks, PolynomialKeysOfEachDegree) {
    struct Case {
        // At time 2 with coefficients 1, 2, 3, 3 the sum grows by degree: 1, then 1 + 4 = 5, then
        // + 12 = 17, then + 24 = 41. Degrees outside 0 to 3 fall back to the constant term.
        int degree;
        float expected;
    } cases[] = {{0, 1}, {1, 5}, {2, 17}, {3, 41}, {5, 1}, {-1, 1}};
    for (Case const& c : cases) {
        CAniKeyNormal key;
        key.m_time = 0;
        key.m_type = c.degree;
        key.m_coef[0] = 1; key.m_coef[1] = 2; key.m_coef[2] = 3; key.m_coef[3] = 3;
        EXPECT_FLOAT_EQ(c.expected, key.Evaluate(2.0f)) << "degree " << c.degree;
    }
    // Inside a track the key before the first later key is evaluated at the time.
    dk::Track t;
    t.keys = {K(0, 2, 1, 2, 3), K(5, 0, 0)};
    EXPECT_FLOAT_EQ(17.0f, Normal(t, 2.0f));
}

TEST(C3DTracks, PolynomialTracksClampToTheirKeysOwnTimes) {
    dk::Track t;
    // Each key is its constant plus time. At 2.5 the second key gives 10 + 2.5 = 12.5. Beyond the
    // ends time is clamped to the key's own: 0.5 is evaluated at 1, and 9 at 3, giving 100 + 3 =
    // 103.
    t.keys = {K(1, 1, 0, 1), K(2, 1, 10, 1), K(3, 1, 100, 1)};
    EXPECT_FLOAT_EQ(1.0f, Normal(t, 0.5f));     // first key at its own time
    EXPECT_FLOAT_EQ(1.5f, Normal(t, 1.5f));     // absolute time, not time since the key
    EXPECT_FLOAT_EQ(12.5f, Normal(t, 2.5f));
    EXPECT_FLOAT_EQ(103.0f, Normal(t, 9.0f));   // last key at its own time
    EXPECT_FLOAT_EQ(0.0f, Normal(dk::Track(), 1.0f));  // no keys
}

TEST(C3DTracks, ColourTexAndAlphaInterpolateLinearly) {
    datakit::ByteWriter c0, c1;
    c0.F32(0).U8(0).U8(0).U8(0).U8(255);
    c1.F32(1).U8(255).U8(100).U8(0).U8(255);
    TrackHolder colour(Raw(kKeyColorSize, {c0.bytes(), c1.bytes()}), kKeyColorSize);
    ASSERT_TRUE(colour.ok);
    unsigned int c = 0;
    colour.track.EvaluateColor(0.5f, &c);
    // The first channel stored is the lowest byte. Halfway from 0 to 255 is 127.5, which rounds up
    // to 128.
    EXPECT_EQ(128u, c & 255);
    EXPECT_EQ(50u, (c >> 8) & 255);
    EXPECT_EQ(0u, (c >> 16) & 255);
    EXPECT_EQ(255u, c >> 24);

    datakit::ByteWriter t0, t1;
    t0.F32(1).F32(0.25f).F32(0.5f);
    t1.F32(2).F32(1.0f).F32(1.0f);
    TrackHolder tex(Raw(kKeyTexSize, {t0.bytes(), t1.bytes()}), kKeyTexSize);
    float uv[2];
    tex.track.EvaluateTex(1.0f, uv);
    EXPECT_FLOAT_EQ(0.25f, uv[0]);
    EXPECT_FLOAT_EQ(0.5f, uv[1]);
    tex.track.EvaluateTex(1.5f, uv);
    // Halfway between the keys at 1 and 2: 0.25 + 0.5 * 0.75 = 0.625. Past the last key its value
    // is held.
    EXPECT_FLOAT_EQ(0.625f, uv[0]);
    tex.track.EvaluateTex(7.0f, uv);
    EXPECT_FLOAT_EQ(1.0f, uv[0]);

    datakit::ByteWriter a0, a1;
    a0.F32(0).F32(1.0f);
    a1.F32(2).F32(0.0f);
    TrackHolder alpha(Raw(kKeyAlphaSize, {a0.bytes(), a1.bytes()}), kKeyAlphaSize);
    float a = -1;
    alpha.track.EvaluateAlpha(0.5f, &a);
    // Time 0.5 is a quarter of the way from 1 down to 0 over two units.
    EXPECT_FLOAT_EQ(0.75f, a);
}

TEST(C3DTracks, SampledFrames) {
    dk::Track t;
    t.samples = {10, 20, 40, 80};
    TrackHolder h(dk::TrackRecord(t), kKeySampleSize);
    float v = 0;
    // Frame 0 gives its sample whatever the fraction; interpolating would have given 15.
    h.track.EvaluateFloat(0, 0.5f, &v);
    EXPECT_FLOAT_EQ(10, v);
    h.track.EvaluateFloat(1, 0.5f, &v);
    // Frame 1 does interpolate, halfway from 20 to 40. Frames past the end give the last sample.
    EXPECT_FLOAT_EQ(30, v);
    h.track.EvaluateFloat(3, 0.0f, &v);
    EXPECT_FLOAT_EQ(80, v);
    h.track.EvaluateFloat(99, 0.7f, &v);
    EXPECT_FLOAT_EQ(80, v);
}

TEST(C3DTracks, KeyCountBeyondTheRecordIsRefused) {
    dk::Track t;
    t.keys = {K(0, 0, 1), K(1, 0, 2)};
    Bytes r = dk::TrackRecord(t);
    // Offset 8 holds the key count. Claiming three keys over data for two must fail rather than
    // read past the record.
    WrI32(r.data() + 8, 3);
    C3DAniTrack track;
    EXPECT_FALSE(track.Init(reinterpret_cast<char*>(r.data()), static_cast<int>(r.size()), kKeyNormalSize));
    WrI32(r.data() + 8, -1);
    EXPECT_FALSE(track.Init(reinterpret_cast<char*>(r.data()), static_cast<int>(r.size()), kKeyNormalSize));
}

namespace {
// The pivot ids are 10, 20 and 30, in that order. The animation tests below refer to pivots by
// these ids.
dk::Geometry ThreePivots() {
    dk::Geometry g = OneQuad();
    g.pivots = {PivotAt(-1, 0, 0, 0, 10), PivotAt(0, 0, 0, 1, 20), PivotAt(1, 0, 0, 1, 30)};
    return g;
}

dk::AniPivot Moving(int id, float x) {
    dk::AniPivot p;
    p.id = id;
    p.flags = 1;
    p.position = {dk::Constant(x), dk::Constant(0), dk::Constant(0)};
    return p;
}
}

TEST(C3DAnimation, PivotMapFollowsIdsExceptPivotZero) {
    std::unique_ptr<C3DResGeom> geom(LoadGeom(dk::GeometryBlock(ThreePivots())));
    ASSERT_NE(nullptr, geom);
    dk::Animation a;
    // The order differs from the geometry's on purpose: the map takes a geometry pivot's index and
    // gives the place of its id here, so 20 leads to 2 and 30 to 0.
    a.pivots = {Moving(30, 3), Moving(10, 1), Moving(20, 2)};
    std::unique_ptr<C3DResAni> ani(LoadAni(dk::AnimationBlock(a), geom.get()));
    ASSERT_NE(nullptr, ani);
    EXPECT_EQ(3, ani->m_numPivots);
    EXPECT_EQ(0, ani->m_pPivotMap[0]);  // id 10 is at 1, but pivot 0 always follows 0
    EXPECT_EQ(2, ani->m_pPivotMap[1]);
    EXPECT_EQ(0, ani->m_pPivotMap[2]);
    EXPECT_FLOAT_EQ(1.0f, ani->m_duration);
}

namespace {
dk::Track Samples(std::vector<float> v) {
    dk::Track t;
    t.samples = std::move(v);
    return t;
}
}

// A sampled pivot's matrix is made of each track's own value at the frame, whether its tracks
// hold the same number of keys (the frame's place found once) or not, for a pivot that turns
// and moves, only turns (a zero turn among its keys) or only moves.
TEST(C3DAnimation, SampledPivotIsMadeOfItsTracksValues) {
    std::unique_ptr<C3DResGeom> geom(LoadGeom(dk::GeometryBlock(ThreePivots())));
    ASSERT_NE(nullptr, geom);
    struct Case {
        std::vector<float> lastPosition;
        // The key count that all the pivot's tracks have in common, or 0 if they differ. In the
        // second case one position track has two samples against four elsewhere.
        int shared;
        int flags;
    };
    int const both = kPivotPosition | kPivotRotation;
    for (Case const& c : {Case{{0.3f, -0.7f, 0.11f, 0.9f}, 4, both}, Case{{0.3f, -0.7f}, 0, both},
                          Case{{0.3f, -0.7f, 0.11f, 0.9f}, 4, kPivotRotation},
                          Case{{0.3f, -0.7f, 0.11f, 0.9f}, 4, kPivotPosition}}) {
        dk::Animation a;
        a.flags = kAniFlagSampled | 1;
        dk::AniPivot p;
        p.id = 10;
        p.flags = c.flags;
        p.position = {Samples({1.5f, 2.25f, -3.0f, 7.0f}), Samples({0.1f, 0.2f, 0.3f, 0.4f}), Samples(c.lastPosition)};
        // The third sample is zero in all four components, so frame 2 with fraction 0 yields a
        // quaternion of length zero, which must be normalised the same way on both sides.
        p.rotation = {Samples({0.1f, 0.2f, 0.0f, 0.35f}), Samples({0.5f, 0.4f, 0.0f, 0.2f}),
                      Samples({-0.3f, -0.2f, 0.0f, 0.1f}), Samples({0.8f, 0.85f, 0.0f, 0.95f})};
        a.pivots = {p};
        std::unique_ptr<C3DResAni> ani(LoadAni(dk::AnimationBlock(a), geom.get()));
        ASSERT_NE(nullptr, ani);
        C3DAniPivot const& pivot = ani->m_pPivots[0];
        EXPECT_EQ(c.shared, pivot.m_sharedKeys);
        struct At {
            int frame;
            float fraction;
        };
        // Covers a frame before the first, frames between samples, the last one and one far past
        // the end.
        for (At const& at : {At{-1, 0.5f}, At{0, 0.25f}, At{1, 0.3f}, At{2, 0.7f}, At{2, 0.0f}, At{3, 0.0f}, At{99, 0.4f}}) {
            float v[7];
            // The expected matrix starts from each track evaluated by itself, which does not
            // depend on whether the tracks share a key count.
            for (int i = 0; i < 3; ++i) pivot.m_position[i].EvaluateFloat(at.frame, at.fraction, &v[i]);
            for (int i = 0; i < 4; ++i) pivot.m_rotation[i].EvaluateFloat(at.frame, at.fraction, &v[3 + i]);
            // The position tracks are filled in even when the flag is off; their values must then
            // not show in the matrix.
            if ((c.flags & kPivotPosition) == 0) v[0] = v[1] = v[2] = 0.0f;
            C3DQuat q(v[3], v[4], v[5], v[6]);
            q.Normalize();
            C3DMatrix44 expect, got;
            if (c.flags & kPivotRotation) {
                expect.SetRotateTranslate43(q.x, q.y, q.z, q.w, v[0], v[1], v[2]);
            } else {
                expect.SetTranslate(v[0], v[1], v[2]);
            }
            pivot.MakeMatrixKFSMP(got, at.frame, at.fraction, 1);
            // Compares bytes, not approximate values. A change in the order of arithmetic, or a
            // zero of the other sign, is enough to fail, so the steps above must mirror those in
            // MakeMatrixKFSMP.
            EXPECT_EQ(0, std::memcmp(expect.m, got.m, sizeof got.m))
                << "frame " << at.frame << ", shared " << c.shared << ", flags " << c.flags;
        }
    }
}

TEST(C3DAnimation, OldVersionClearsTheFlags) {
    std::unique_ptr<C3DResGeom> geom(LoadGeom(dk::GeometryBlock(ThreePivots())));
    dk::Animation a;
    a.version = 0x10000;
    // With version 0x10000 these flags must read back as 0. If the sampled bit survived, the
    // polynomial keys below would be taken for bare samples.
    a.flags = kAniFlagSampled | 1;
    a.pivots = {Moving(10, 1)};  // polynomial keys, read as such
    std::unique_ptr<C3DResAni> ani(LoadAni(dk::AnimationBlock(a), geom.get()));
    ASSERT_NE(nullptr, ani);
    EXPECT_EQ(0, ani->GetFlags());
    a.version = 0x10001;
    a.flags = 1;
    std::unique_ptr<C3DResAni> kept(LoadAni(dk::AnimationBlock(a), geom.get()));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(1, kept->GetFlags());
}

TEST(C3DAnimation, MeshAndMaterialAnimationsAreRead) {
    std::unique_ptr<C3DResGeom> geom(LoadGeom(dk::GeometryBlock(ThreePivots())));
    dk::Animation a;
    a.flags = 7;
    dk::AniMesh m;
    // One entry per vertex, naming its colour track. Only track 0 exists, so -1 means unmapped and
    // 5 points past the list.
    m.colorMap = {0, -1, 5, 0};
    m.colorTracks = {{{0, {1, 2, 3, 4}}}};
    m.texMap = {0, 0, 0, 0};
    m.texTracks = {{{0, 0.5f, 0.5f}}};
    a.meshes = {m};
    a.materialAlphas = {{0, {{0, 0.5f}}}, {7, {{0, 0.1f}}}};  // material 7 does not exist
    std::unique_ptr<C3DResAni> ani(LoadAni(dk::AnimationBlock(a), geom.get()));
    ASSERT_NE(nullptr, ani);
    ASSERT_EQ(1, ani->m_numMeshes);
    ASSERT_NE(nullptr, ani->m_pMeshes[0].m_pColorAni);
    ASSERT_NE(nullptr, ani->m_pMeshes[0].m_pTexAni);
    int colour = 77;
    ani->m_pMeshes[0].m_pColorAni->Evaluate(0, 0, colour);
    // The four colour bytes 1, 2, 3, 4 are packed with the first one lowest.
    EXPECT_EQ(0x04030201, colour);
    // 77 is set again so that an Evaluate that should leave the colour alone can be told from one
    // that writes it.
    colour = 77;
    ani->m_pMeshes[0].m_pColorAni->Evaluate(0, 1, colour);  // unmapped vertex
    EXPECT_EQ(77, colour);
    ani->m_pMeshes[0].m_pColorAni->Evaluate(0, 2, colour);  // track 5 of 1
    EXPECT_EQ(77, colour);
    ani->m_pMeshes[0].m_pColorAni->Evaluate(0, 99, colour);  // beyond the map
    EXPECT_EQ(77, colour);
    // The entry for material 7 is dropped and not counted, since the geometry has no such
    // material.
    ASSERT_EQ(1, ani->m_numMaterialAlpha);
    EXPECT_TRUE(ani->m_pMaterialAlpha[0].m_bActive);
    float alpha = 0;
    ani->m_pMaterialAlpha[0].Evaluate(0, alpha);
    EXPECT_FLOAT_EQ(0.5f, alpha);
}

TEST(C3DAnimation, MalformedBlocksAreRefusedWithoutOverrun) {
    std::unique_ptr<C3DResGeom> geom(LoadGeom(dk::GeometryBlock(ThreePivots())));
    dk::Animation a;
    a.flags = 7;
    a.pivots = {Moving(10, 1), Moving(20, 2)};
    a.pivots[1].flags = 7;
    a.pivots[1].rotation = {dk::Constant(0), dk::Constant(0), dk::Constant(0), dk::Constant(1)};
    // With flags 7 the second pivot carries position, rotation and seven scale tracks, so the cuts
    // below fall in each kind of data.
    a.pivots[1].scale.assign(7, dk::Constant(1));
    dk::AniMesh m;
    m.colorMap = {0};
    m.colorTracks = {{{0, {1, 2, 3, 4}}}};
    a.meshes = {m};
    a.materialAlphas = {{0, {{0, 0.5f}}}};
    Bytes good = dk::AnimationBlock(a);
    // The whole block has to load first; otherwise the loop would pass for a block that is refused
    // at any length.
    std::unique_ptr<C3DResAni> ok(LoadAni(good, geom.get()));
    ASSERT_NE(nullptr, ok);
    for (size_t len = 0; len < good.size(); ++len) {
        // Each prefix is a buffer of its own, so the reader has only the cut length to go by. Even
        // a block one byte short must be refused.
        Bytes cut(good.begin(), good.begin() + static_cast<long>(len));
        std::unique_ptr<C3DResAni> ani(LoadAni(cut, geom.get()));
        EXPECT_EQ(nullptr, ani) << "cut at " << len;
    }
    Bytes badCount = good;
    WrI32(badCount.data() + 48, 1000);  // animated pivot count
    EXPECT_TRUE(Refused(badCount, geom.get()));
}

TEST(C3DCamera, TracksAndFieldOfView) {
    dk::Camera c;
    c.durationMs = 2000;
    // The first three tracks are the position and the next four the rotation, w last. The x track
    // runs from 0 at time 0 to 20 at time 2, so at time 1 it is 10.
    c.tracks = {dk::Linear(0, 0, 2, 20), dk::Constant(5), dk::Constant(6), dk::Constant(0), dk::Constant(0),
                dk::Constant(0), dk::Constant(1)};
    std::unique_ptr<C3DResCamera> noFov(LoadCamera(dk::CameraBlock(c)));
    ASSERT_NE(nullptr, noFov);
    // Without a field-of-view track the camera answers 0.
    EXPECT_FLOAT_EQ(0.0f, noFov->GetFov(1.0f));
    C3DVector p;
    noFov->GetPosition(p, 1.0f);
    EXPECT_EQ(C3DVector(10, 5, 6), p);
    // Starts away from the expected value, so the check on w shows that GetRotation wrote it.
    C3DQuat q(9, 9, 9, 9);
    noFov->GetRotation(q, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, q.w);
    c.hasFov = true;
    c.fov = dk::Constant(50);
    std::unique_ptr<C3DResCamera> fov(LoadCamera(dk::CameraBlock(c)));
    ASSERT_NE(nullptr, fov);
    EXPECT_FLOAT_EQ(50.0f, fov->GetFov(1.0f));
    // The block stores 2000 milliseconds; the loaded duration is in seconds.
    EXPECT_FLOAT_EQ(2.0f, fov->m_duration);
    // A camera takes exactly seven of these tracks, and the field of view is kept apart from them.
    c.tracks.push_back(dk::Constant(0));  // an eighth track
    EXPECT_TRUE(Refused(dk::CameraBlock(c)));
}
