// Collision geometry and covers: the level record, face normals and queries, destruction
// stages of a destroyable cover, its checkpoint block, and the push of an actor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/GameLink.h"
#include "game/entities/Actor.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "platform/BufferStream.h"
#include "tests/engine_c3d/C3DFixtures.h"
#include "tests/support/MainFixture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

using namespace c3dtest;

namespace {

// Parameters 0..16 of the geometry template, by base type code: bool 1, int 2, float 4,
// vector 1024.
datakit::KeldaTemplate GeometryTemplate() {
    // Position in the list is the parameter number, so index 3 is the bool, 5 the float, and 4 and
    // 16 the two vectors. RecordBytes has to write its values in this same order.
    return datakit::KeldaTemplate::Packed({2, 2, 2, 1, 1024, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1024});
}

// Level values for one geometry. The defaults give an enabled box without destruction parameters,
// since mesh base 1 stands for a geometry that is not a destroyable cover. The extent holds full
// sizes: 10 wide around x 100 spans 95 to 105.
struct Record {
    bool enabled = true;
    float pos[3] = {100.0f, 50.0f, 2.0f};
    float yaw = 0.0f;
    int param6 = 0, shape = 0, kind = 0, param9 = 0, param10 = 0, contact = 0, meshBase = 1, fullLife = 0;
    float extent[3] = {10.0f, 6.0f, 3.0f};
};

// Nothing in the bytes marks where a parameter starts, so each one must be written in template
// order and width. The bool takes a whole 32-bit integer, and parameters 0 to 2, 13 and 15 are
// written as zero because no Record field feeds them.
Bytes RecordBytes(Record const& r) {
    datakit::ByteWriter w;
    w.I32(0).I32(0).I32(0).I32(r.enabled ? 1 : 0);
    w.F32(r.pos[0]).F32(r.pos[1]).F32(r.pos[2]).F32(r.yaw);
    w.I32(r.param6).I32(r.shape).I32(r.kind).I32(r.param9).I32(r.param10).I32(r.contact).I32(r.meshBase);
    w.I32(0).I32(r.fullLife).I32(0);
    w.F32(r.extent[0]).F32(r.extent[1]).F32(r.extent[2]);
    return w.bytes();
}

// A level file whose record 0 is the geometry (template 2 behind two empty templates).
struct LevelFile {
    // Wraps the record in a complete file image and loads it through the same KeldaFile path for
    // each test. The bytes member is declared before the file, so it is also destroyed after it.
    explicit LevelFile(Record const& r) {
        bytes = datakit::KeldaFileBytes({datakit::KeldaTemplate::Packed({}), datakit::KeldaTemplate::Packed({}),
                                         GeometryTemplate()},
                                        {{2, RecordBytes(r)}}, {});
        BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
        // A non-fatal check is needed here, because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(file.Load(s));
    }
    Bytes bytes;
    KeldaFile file;
};

// The level file is a local and is gone when this returns. The geometry must therefore have taken
// all it needs from the record while being constructed, and must not go back to the file later.
std::unique_ptr<CollisionGeometry> Build(Record const& r) {
    LevelFile level(r);
    std::unique_ptr<CollisionGeometry> g(new CollisionGeometry(&level.file, 0));
    // The game pointer is static and shared by all entities, so clearing it here affects more than
    // the new geometry.
    Entity::m_game = nullptr;
    return g;
}

// Compares per component with a tolerance of 0.0001, since turned normals and intersection points
// come out of float arithmetic. The label tells which case of a loop failed.
void ExpectNear(C3DVector const& want, C3DVector const& got, const char* what) {
    EXPECT_NEAR(want.x, got.x, 1e-4f) << what;
    EXPECT_NEAR(want.y, got.y, 1e-4f) << what;
    EXPECT_NEAR(want.z, got.z, 1e-4f) << what;
}

TEST(CollisionGeometry, ReadsItsLevelRecordByKind) {
    struct Case {
        const char* what;
        int shape, kind, param6, meshBase;
        signed char collision;
        int flags, expectedBase, expectedLife;
    };
    // Shape 1 gives a cylinder, while 0 and the unknown 7 give a box. Parameter 6 sets flag 32
    // when it is 1 and leaves the flags at 0 for 0 and -3. Kinds 3 and 4 take mesh base and full
    // life from the record; kinds 1 and 5 keep 1 and 0 even though the record holds 500 and 100.
    const Case cases[] = {
        {"low cover box, destroyable", 0, 4, 1, 500, Entity::COLLISION_BOX, 32, 500, 100},
        {"high cover cylinder", 1, 3, 0, 1, Entity::COLLISION_CYLINDER, 0, 1, 100},
        {"walkable: no destruction parameters", 0, 1, 0, 500, Entity::COLLISION_BOX, 0, 1, 0},
        {"kind 5: no destruction parameters", 7, 5, -3, 500, Entity::COLLISION_BOX, 0, 1, 0},
    };
    for (Case const& c : cases) {
        Record r;
        r.shape = c.shape;
        r.kind = c.kind;
        r.param6 = c.param6;
        r.meshBase = c.meshBase;
        r.fullLife = 100;
        r.param9 = 9;
        r.param10 = 10;
        r.contact = 33;
        r.yaw = 90.0f;
        r.enabled = false;
        std::unique_ptr<CollisionGeometry> g = Build(r);
        EXPECT_EQ(2, g->m_templateId) << c.what;
        EXPECT_EQ(0, g->m_levelIndex) << c.what;
        EXPECT_FALSE(g->m_enabled) << c.what;
        EXPECT_EQ(C3DVector(100.0f, 50.0f, 2.0f), *g->m_pos) << c.what;
        EXPECT_EQ(*g->m_pos, *g->m_origPos) << c.what;
        EXPECT_EQ(C3DVector(10.0f, 6.0f, 3.0f), *g->m_extent) << c.what;
        EXPECT_EQ(90.0f, g->m_yaw) << c.what;
        EXPECT_EQ(c.collision, g->m_collisionType) << c.what;
        EXPECT_EQ(c.kind, g->m_geometryKind) << c.what;
        EXPECT_EQ(c.flags, g->m_flags) << c.what;
        EXPECT_EQ(9, g->m_param9) << c.what;
        EXPECT_EQ(10, g->m_param10) << c.what;
        EXPECT_EQ(33, g->m_contactState) << c.what;
        EXPECT_EQ(c.expectedBase, g->m_meshBase) << c.what;
        EXPECT_EQ(c.expectedLife, g->m_fullLife) << c.what;
        // Only the mesh base decides: the high cover of the second row has a full life of 100 but
        // mesh base 1, so it is not destroyable.
        EXPECT_EQ(c.expectedBase != 1, g->IsDetroyableCover()) << c.what;
    }
    // No file, or a record of another template: nothing read.
    CollisionGeometry empty(nullptr, 0);
    EXPECT_EQ(-1, empty.m_templateId);
    EXPECT_FALSE(empty.IsDetroyableCover());
}

// A damaged level file may declare any parameter with another base type. Each such
// parameter reads as zero and nothing is written past the value read into; the rest of
// the record still reads.
TEST(CollisionGeometry, AParameterOfAnotherTypeReadsAsZero) {
    struct Case {
        int param;
        uint16_t type;
    };
    // Pairs of parameter number and wrongly declared type. Most are 4-byte values declared as
    // 12-byte vectors, where a careless read would write 8 bytes too many; parameters 4 and 16 go
    // the other way, from vector to a single number.
    const Case cases[] = {{7, 1024}, {8, 1024}, {12, 1024}, {14, 1024}, {5, 1024}, {4, 2}, {16, 4}, {3, 1024}};
    for (Case const& c : cases) {
        std::vector<uint16_t> types = {2, 2, 2, 1, 1024, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1024};
        types[c.param] = c.type;
        // Values for the parameters that are written as integers: shape 1, kind 4, contact state
        // 33, mesh base 500 and full life 100 sit at 7, 8, 11, 12 and 14. None of these is zero,
        // so a parameter that reads as zero stands out.
        const int32_t ints[17] = {0, 0, 0, 1, 0, 0, 1, 1, 4, 9, 10, 33, 500, 0, 100, 0, 0};
        datakit::ByteWriter w;
        for (int p = 0; p < 17; ++p) {
            // The value is written in the width of the declared type, not the expected one. Record
            // and template thus agree on size, and the parameters behind the damaged one are still
            // found at their right offsets.
            if (types[p] == 1024) {
                w.F32(7.0f).F32(8.0f).F32(9.0f);
            } else if (types[p] == 4) {
                w.F32(p == 5 ? 90.0f : 7.0f);
            } else {
                w.I32(ints[p]);
            }
        }
        Bytes bytes = datakit::KeldaFileBytes({datakit::KeldaTemplate::Packed({}), datakit::KeldaTemplate::Packed({}),
                                               datakit::KeldaTemplate::Packed(types)},
                                              {{2, w.bytes()}}, {});
        BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
        KeldaFile file;
        // A wrong type is no reason to refuse the file; it only shows when the geometry reads the
        // parameter.
        ASSERT_TRUE(file.Load(s)) << c.param;
        CollisionGeometry g(&file, 0);
        Entity::m_game = nullptr;
        // With shape lost to zero the geometry falls back to a box; in the other cases shape 1
        // gives a cylinder.
        EXPECT_EQ(c.param == 7 ? Entity::COLLISION_BOX : Entity::COLLISION_CYLINDER, g.m_collisionType) << c.param;
        EXPECT_EQ(c.param == 8 ? 0 : 4, g.m_geometryKind) << c.param;
        EXPECT_EQ(c.param == 5 ? 0.0f : 90.0f, g.m_yaw) << c.param;
        EXPECT_EQ(c.param == 4 ? C3DVector(0.0f, 0.0f, 0.0f) : C3DVector(7.0f, 8.0f, 9.0f), *g.m_pos) << c.param;
        EXPECT_EQ(c.param == 16 ? C3DVector(0.0f, 0.0f, 0.0f) : C3DVector(7.0f, 8.0f, 9.0f), *g.m_extent) << c.param;
        EXPECT_EQ(c.param != 3, g.m_enabled) << c.param;
        EXPECT_EQ(33, g.m_contactState) << c.param;
        // When the kind itself reads as zero, mesh base and full life are still taken from the
        // record, so kind 0 does not suppress them as kinds 1 and 5 do.
        EXPECT_EQ(c.param == 12 ? 0 : 500, g.m_meshBase) << c.param;
        EXPECT_EQ(c.param == 14 ? 0 : 100, g.m_fullLife) << c.param;
    }
}

TEST(CollisionGeometry, CoverKindsAndTheVehicleBox) {
    CollisionGeometry g(nullptr, -1);
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int kind : kinds) {
        g.m_geometryKind = kind;
        // Low cover is kind 4 or 6 and high cover is kind 3 alone, so no kind is both.
        EXPECT_EQ(kind == 4 || kind == 6, g.IsLowCover()) << kind;
        EXPECT_EQ(kind == 3, g.IsHighCover()) << kind;
    }
    C3DVector size(8.0f, 4.0f, 3.0f);
    // Turns a geometry that was built without a level record into a vehicle's box. It gets
    // template 2 and a life of 200 but starts disabled, and its mesh base stays unset for
    // destruction, so it never counts as a destroyable cover.
    g.InitActorCollision(0, &size);
    EXPECT_EQ(2, g.m_templateId);
    EXPECT_FALSE(g.m_enabled);
    EXPECT_EQ(Entity::COLLISION_BOX, g.m_collisionType);
    EXPECT_EQ(CollisionGeometry::FLAG_VEHICLE_BOX, g.m_flags);
    EXPECT_EQ(200, g.m_fullLife);
    EXPECT_EQ(size, *g.m_size);
    EXPECT_FALSE(g.IsDetroyableCover());
}

// Box at (100, 50, 2), 10 x 6 x 3: base ring (95, 47), (105, 47), (105, 53), (95, 53).
class BoxQueries : public ::testing::Test {
protected:
    // The asker stands at y 40, 7 units south of the south face at y 47. The queries return
    // squared distances, which is where the 49 in the tests comes from.
    void SetUp() override {
        Record r;
        box = Build(r);
        asker.m_pos->Set(100.0f, 40.0f, 2.0f);
    }
    std::unique_ptr<CollisionGeometry> box;
    Entity asker;
};

TEST_F(BoxQueries, FaceNormalsPointOutOfTheBoxAtEveryTurn) {
    // Sides along edges 0..3 (south, east, north, west), then bottom and top.
    const C3DVector unturned[6] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    // Face numbers belong to the box and turn with it. After a quarter turn face 0, which pointed
    // south, points east, while bottom and top stay as they were.
    const C3DVector turned[6] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    struct Case {
        float yaw;
        C3DVector const* expected;
    };
    for (Case const& c : {Case{0.0f, unturned}, Case{90.0f, turned}}) {
        box->m_yaw = c.yaw;
        // Corners and normals are derived from the yaw, so they have to be refreshed after each
        // change of it before a query is made.
        box->RefreshCollisionData();
        for (int f = 0; f < 6; ++f) {
            C3DVector n;
            box->GetFaceNormal(f, n);
            ExpectNear(c.expected[f], n, ("yaw " + std::to_string(c.yaw) + " face " + std::to_string(f)).c_str());
        }
    }
    // Any turn: each side's normal leads from the box's middle through that side's middle.
    box->m_yaw = 37.0f;
    box->RefreshCollisionData();
    for (int f = 0; f < 4; ++f) {
        C3DVector n;
        box->GetFaceNormal(f, n);
        // Side f runs from corner f to the next one, and the mask wraps corner 4 back to 0 for the
        // last side. Half the corners' sum is the middle of that side.
        C3DVector out = (*box->m_corners[f] + *box->m_corners[(f + 1) & 3]) * 0.5f - *box->m_pos;
        // The height difference between the corner ring and the position is dropped, leaving only
        // the sideways direction.
        out.z = 0.0f;
        // The product of two vectors is their dot product; above zero means that the normal points
        // away from the middle.
        EXPECT_GT(n * out, 0.0f) << "face " << f;
    }
}

TEST_F(BoxQueries, ClosestFaceSkipsFacesTurnedAwayAndFeetOffTheEdge) {
    // The asker stands south of the box. Walking north into it, the south face (0) meets him.
    C3DVector point(-1.0f, -1.0f, -1.0f);
    // Starts at a number no face has, so the later check proves that the query wrote it.
    int face = 7;
    C3DVector toward(0.0f, 5.0f, 0.0f);
    // The south face lies at y 47 and the asker at y 40, so the squared distance is 7 * 7 = 49.
    EXPECT_FLOAT_EQ(49.0f, box->GetClosestFace(&asker, toward, point, face));
    EXPECT_EQ(0, face);
    EXPECT_FLOAT_EQ(100.0f, point.x);
    EXPECT_FLOAT_EQ(47.0f, point.y);
    EXPECT_FLOAT_EQ(-1.0f, point.z);  // only x and y are written

    // Walking south the south face is turned away: only the far north face (2) is left.
    C3DVector away(0.0f, -1.0f, 0.0f);
    // The north face lies at y 53, 13 units from the asker, and 13 * 13 = 169.
    EXPECT_FLOAT_EQ(169.0f, box->GetClosestFace(&asker, away, point, face));
    EXPECT_EQ(2, face);

    // A foot just inside the 0.009 margin past a corner still counts.
    asker.m_pos->Set(105.08f, 40.0f, 2.0f);
    // The corner is at x 105. Being 0.08 past it squares to 0.0064, under 0.009, and 0.1 past it
    // squares to 0.01, over it, so the margin fits a squared distance rather than a plain one.
    EXPECT_FLOAT_EQ(49.0f, box->GetClosestFace(&asker, toward, point, face));
    EXPECT_EQ(0, face);
    asker.m_pos->Set(105.1f, 40.0f, 2.0f);
    // A result of -1 means no face was found. It cannot be mistaken for a distance, since squares
    // are never negative.
    EXPECT_EQ(-1.0f, box->GetClosestFace(&asker, toward, point, face));
}

TEST_F(BoxQueries, SegmentCrossingsNearestToTheStart) {
    C3DVector point;
    int edge = 9;
    C3DVector a(100.0f, 40.0f, 0.0f), b(100.0f, 60.0f, 0.0f);
    // The distance is measured from the first point. From y 40 the ring is entered at y 47, and
    // from y 60 in the reversed call at y 53, 7 units away both times.
    EXPECT_FLOAT_EQ(49.0f, box->SegmentCollidingClosestPoint(a, b, point, edge, false));
    EXPECT_EQ(0, edge);
    EXPECT_FLOAT_EQ(47.0f, point.y);
    EXPECT_FLOAT_EQ(49.0f, box->SegmentCollidingClosestPoint(b, a, point, edge, false));
    EXPECT_EQ(2, edge);
    EXPECT_FLOAT_EQ(53.0f, point.y);

    // From inside: a short segment crosses nothing, its lines cross edges 0 and 2 (the
    // first of equal distances wins).
    C3DVector in(100.0f, 50.0f, 0.0f), in2(100.0f, 51.0f, 0.0f);
    // From y 50 to y 51 the segment stays within the ring's 47 to 53. A miss returns -1 and also
    // sets the edge to -1, so the old edge number does not survive.
    EXPECT_EQ(-1.0f, box->SegmentCollidingClosestPoint(in, in2, point, edge, false));
    EXPECT_EQ(-1, edge);
    // With the flag set and a start inside the ring, the segment is extended to its whole line.
    // That line meets y 47 and y 53, both 3 units away, giving 9 for edges 0 and 2 alike.
    EXPECT_FLOAT_EQ(9.0f, box->SegmentCollidingClosestPoint(in, in2, point, edge, true));
    EXPECT_EQ(0, edge);
    // fromInside with a start outside the ring keeps the segment test.
    EXPECT_FLOAT_EQ(49.0f, box->SegmentCollidingClosestPoint(a, b, point, edge, true));

    // A disabled geometry is invisible to this query even though its corners are unchanged.
    box->m_enabled = false;
    EXPECT_EQ(-1.0f, box->SegmentCollidingClosestPoint(a, b, point, edge, false));
    EXPECT_EQ(-1, edge);
}

TEST_F(BoxQueries, SegmentThroughTheSideFaces) {
    C3DVector point;
    int face = 9;
    C3DVector a(110.0f, 50.0f, 3.0f), b(90.0f, 50.0f, 3.0f);
    EXPECT_TRUE(box->GetSegmentIntersectionPoint(&a, &b, point, face));
    EXPECT_EQ(1, face);  // first in face order, not nearest
    ExpectNear(C3DVector(105.0f, 50.0f, 3.0f), point, "east face");
    // The reversed segment starts in the west and meets face 3 first, yet face 1 is still
    // reported. Callers must not take the result for the nearest hit.
    EXPECT_TRUE(box->GetSegmentIntersectionPoint2(&b, &a, point, face));
    EXPECT_EQ(1, face);

    // The same line at height 9 passes above the box, so no side face is met and the face is set
    // to -1.
    C3DVector over(110.0f, 50.0f, 9.0f), over2(90.0f, 50.0f, 9.0f);
    EXPECT_FALSE(box->GetSegmentIntersectionPoint(&over, &over2, point, face));
    EXPECT_EQ(-1, face);
}

// An actor that records the state it is put into.
class PushedActor : public Actor {
public:
    // Storing the state matters as much as recording the yaw: the next collision looks at the
    // actor's state and does not push him again while he is in the contact state.
    void SetState(int state, float yaw) override {
        m_state = state;
        pushes.push_back(yaw);
    }
    std::vector<float> pushes;
};

TEST_F(BoxQueries, CollisionPushesTheActorThenCoolsDown) {
    int frameTime = 500;
    // The clock callback is a lambda without captures, so it can reach the local frame time only
    // through a variable with static storage.
    static int* s_frame = nullptr;
    s_frame = &frameTime;
    g_gameLink = GameLink{};
    g_gameLink.frameTime = [] { return *s_frame; };

    // The record leaves the contact state at 0. This is the state the actor is put into when the
    // box hits him.
    box->m_contactState = 33;
    PushedActor actor;
    Entity::m_game = nullptr;
    actor.m_state = 0;
    actor.m_life = 100;
    // The actor stands half a unit south of the face at y 47, so his position is outside the box
    // and only his volume touches it.
    actor.m_pos->Set(100.0f, 46.5f, 2.0f);
    C3DVector size(1.0f, 0.0f, 2.0f);
    actor.InitCollisionData(Entity::COLLISION_CYLINDER, actor.m_pos, &size, 0.0f);

    box->CollideWithActor(&actor, 20, true);
    ASSERT_EQ(1u, actor.pushes.size());
    EXPECT_EQ(33, actor.m_state);
    EXPECT_EQ(80, actor.m_life);
    EXPECT_EQ(&actor, box->m_lastHitActor);
    EXPECT_EQ(2000, box->m_hitCooldown);

    // Already in the contact state, then cooling down: nothing.
    box->CollideWithActor(&actor, 20, false);
    // Taking him out of the contact state leaves the cooldown as the only thing that can hold back
    // the next push.
    actor.m_state = 0;
    box->CollideWithActor(&actor, 20, false);
    EXPECT_EQ(1u, actor.pushes.size());
    // Each update takes one frame time off the cooldown: 4 * 500 ms uses up the 2000 exactly.
    for (int i = 0; i < 4; ++i) box->Update();  // a plain geometry only counts the cooldown down
    EXPECT_EQ(0, box->m_hitCooldown);

    // The box has moved sideways: the push follows its own displacement.
    box->m_pos->x += 1.0f;
    box->CollideWithActor(&actor, 20, false);
    ASSERT_EQ(2u, actor.pushes.size());
    // The second push costs another 20, from 80 to 60, so the ignored calls in between took
    // nothing.
    EXPECT_EQ(60, actor.m_life);
    EXPECT_NE(actor.pushes[0], actor.pushes[1]);

    // Out of reach: nothing.
    box->m_hitCooldown = 0;
    // State and cooldown are both cleared, so distance alone prevents the push.
    actor.m_state = 0;
    actor.m_pos->Set(0.0f, 0.0f, 2.0f);
    box->CollideWithActor(&actor, 20, false);
    EXPECT_EQ(2u, actor.pushes.size());
    // The callback leads to the local frame time, so it must not stay installed after the test.
    g_gameLink = GameLink{};
}

// A destroyable cover of full life 100 whose three meshes play a 1000 ms animation.
class Cover : public ::testing::Test {
protected:
    static int FrameTime() { return 40; }
    // The order counts: models load before the animations, whose loading is handed the model
    // manager, and the meshes are attached before Init, which puts mesh 0 into its waiting pose.
    void SetUp() override {
        dir.WriteBin("models", dk::ModelsArchive({{1, dk::GeometryBlock(OneQuad())}}));
        dk::Animation a;
        a.durationMs = 1000;
        dk::AniPivot root;
        root.id = 100;
        root.flags = 1;
        root.position = {dk::Linear(0, 0, 1.0f, 10), dk::Constant(0), dk::Constant(0)};
        a.pivots = {root};
        dir.WriteBin("modelsanims", dk::AnimationsArchive({{1, dk::AnimationBlock(a)}}));
        g_gameLink = GameLink{};
        g_gameLink.frameTime = FrameTime;
        models.RequestModel(1);
        models.LoadAll("models", false);
        anims.RequestAnim(1, 1);
        anims.LoadAll("modelsanims", &models);

        Record r;
        // Kind 4 lets mesh base and full life through from the record, and a mesh base other than
        // 1 makes the cover destroyable.
        r.kind = 4;
        r.meshBase = 500;
        r.fullLife = 100;
        cover = Build(r);
        for (int i = 0; i < 3; ++i) {
            instances[i].reset(new GLObjAnimation3D(&models, &anims));
            instances[i]->Load(1, false);
            // The mesh only borrows the animation; the unique_ptr in the instances array owns it.
            meshes[i].m_anim = instances[i].get();
            meshes[i].m_defaultAnimId = 1;
            cover->m_meshes[i] = &meshes[i];
        }
        cover->Init();
    }
    void TearDown() override {
        // The borrowed pointers are dropped first, and the cover goes next because it points at
        // the meshes. The link is cleared last so that no later test sees this frame time.
        for (SceneObject& m : meshes) m.m_anim = nullptr;
        cover.reset();
        g_gameLink = GameLink{};
    }
    GLObjAnimation3D* Model(int i) { return instances[i].get(); }
    // Runs the current mesh's animation to its end, then the cover's update.
    void FinishChange() {
        // The mesh is looked up before the update, because finishing a change moves the cover on
        // to the next mesh.
        GLObjAnimation3D* m = Model(cover->m_currentMesh);
        m->AdvanceClock(m->GetTotalTime());
        cover->Update();
    }

    TempProgramDir dir;
    GLObjModelMgr models{8};
    GLObjAnimMgr anims;
    // Declared after both managers, so the instances are destroyed before the managers they were
    // built from.
    std::unique_ptr<GLObjAnimation3D> instances[3];
    SceneObject meshes[3];
    std::unique_ptr<CollisionGeometry> cover;
};

TEST_F(Cover, InitResetsToAnIntactFullLifeCover) {
    EXPECT_EQ(0, cover->m_stage);
    EXPECT_EQ(7, cover->m_flags);
    EXPECT_EQ(2, cover->m_renderFlags);
    EXPECT_EQ(100, cover->m_life);
    EXPECT_EQ(0, cover->m_currentMesh);
    // An intact cover holds mesh 0 still; the animation is released only when a hit starts a stage
    // change.
    EXPECT_TRUE(Model(0)->m_hold);
    EXPECT_EQ(16, Model(0)->m_playFlags);
    EXPECT_FALSE(cover->IsCoverDestroyed());

    // A plain geometry keeps its flags.
    CollisionGeometry plain(nullptr, -1);
    plain.Init();
    EXPECT_EQ(0, plain.m_flags);
}

TEST_F(Cover, OneHitAdvancesOneStageAndHitsDuringAChangeAreIgnored) {
    struct Case {
        const char* what;
        int delta, life;
    };
    // A hit may cross one threshold only. From 100, a hit for 30 leaves 70, between 75 and 50, and
    // that stands. A hit for 90 would leave 10, below 50 as well, so life stops at 75.
    const Case cases[] = {{"hit for 30 crosses 75", -30, 70}, {"hit for 90 stops at 75", -90, 75},
                          {"hit for 1000 stops at 75", -1000, 75}};
    for (Case const& c : cases) {
        cover->Init();
        cover->UpdateLife(c.delta);
        EXPECT_EQ(c.life, cover->m_life) << c.what;
        EXPECT_TRUE(cover->m_stageChanging) << c.what;
        EXPECT_EQ(0, cover->m_stage) << c.what;
        EXPECT_FALSE(Model(0)->m_hold) << c.what;
        // While the change runs the hit is dropped entirely, not saved up for later.
        cover->UpdateLife(-10);
        EXPECT_EQ(c.life, cover->m_life) << c.what;
        // Ends the change by hand without advancing the stage, so the next case's hit is not
        // ignored.
        cover->m_stageChanging = false;
    }
    // No threshold crossed: life drops, no change.
    cover->Init();
    // 80 is still above the first threshold of 75, so the damage counts but no change starts.
    cover->UpdateLife(-20);
    EXPECT_EQ(80, cover->m_life);
    EXPECT_FALSE(cover->m_stageChanging);
    cover->UpdateLife(0);
    EXPECT_FALSE(cover->m_stageChanging);
}

TEST_F(Cover, StagesAdvanceUntilTheCoverStopsBlocking) {
    C3DVector a(100.0f, 40.0f, 0.0f), b(100.0f, 60.0f, 0.0f), point;
    int edge = -1;
    cover->UpdateLife(-30);
    cover->Update();  // the animation still runs
    EXPECT_EQ(0, cover->m_stage);
    EXPECT_FALSE(cover->IsDestroyTransitionEnding());
    // The stage moves only when an update finds the current mesh's animation at its end. The
    // damage itself just starts the change.
    FinishChange();
    EXPECT_EQ(1, cover->m_stage);
    EXPECT_EQ(1, cover->m_currentMesh);
    EXPECT_FALSE(cover->m_stageChanging);
    EXPECT_TRUE(Model(1)->m_hold);  // the next mesh waits in its first frame

    cover->UpdateLife(-30);  // 40: crosses 50
    EXPECT_EQ(1, cover->m_currentMesh);
    FinishChange();
    EXPECT_EQ(2, cover->m_stage);
    cover->UpdateLife(-1000);  // life never below 0; one stage only
    EXPECT_EQ(0, cover->m_life);
    EXPECT_TRUE(cover->IsCoverDestroyed());  // stage 2 while the last change runs
    // During the last change the cover already reports itself destroyed but still blocks. Code
    // that asks whether it blocks must look at the enabled state, not at the destroyed state.
    EXPECT_TRUE(cover->m_enabled);
    EXPECT_GE(cover->SegmentCollidingClosestPoint(a, b, point, edge, false), 0.0f);

    FinishChange();
    // Stage 3 has no mesh of its own, since there are three meshes for stages 0 to 2. Stage and
    // mesh number therefore differ here for the first time.
    EXPECT_EQ(3, cover->m_stage);
    EXPECT_EQ(2, cover->m_currentMesh);  // the last mesh stays
    EXPECT_FALSE(cover->m_enabled);
    EXPECT_EQ(0, cover->m_flags & CollisionGeometry::FLAG_UPDATED);
    EXPECT_TRUE(cover->IsCoverDestroyed());
    EXPECT_EQ(-1.0f, cover->SegmentCollidingClosestPoint(a, b, point, edge, false));
    Entity probe;
    C3DVector size(1.0f, 0.0f, 2.0f);
    probe.m_pos->Set(100.0f, 50.0f, 2.0f);
    probe.InitCollisionData(Entity::COLLISION_CYLINDER, probe.m_pos, &size, 0.0f);
    // The probe stands in the middle of the box, so only the enabled state keeps it from
    // colliding. The test on it comes first and the collision check is not reached.
    EXPECT_FALSE(cover->m_enabled && cover->IsColliding(&probe, true));

    // Destroyed: damage and updates change nothing more.
    cover->UpdateLife(-10);
    EXPECT_FALSE(cover->m_stageChanging);
    cover->Update();
    EXPECT_EQ(3, cover->m_stage);
}

TEST_F(Cover, WithoutTheStageFlagTheChangeNeverEnds) {
    // Damage does not depend on this flag but the end of a change does. Without it the hit is
    // taken and the animation runs out, yet the update leaves the stage at 0.
    cover->m_flags &= ~CollisionGeometry::FLAG_STAGES;
    cover->UpdateLife(-30);
    FinishChange();
    EXPECT_EQ(0, cover->m_stage);
    EXPECT_TRUE(cover->m_stageChanging);
}

// Mode 2 opens the stream for writing and mode 1, used by the loaders, for reading. The position
// after saving gives the block's length, so the unused rest of the buffer is cut off.
Bytes Saved(CollisionGeometry& g) {
    unsigned char block[64] = {};
    BufferStream out(2, sizeof block, block);
    g.SaveState(&out);
    return Bytes(block, block + out.Tell());
}

TEST_F(Cover, CheckpointBlocksAreTheseBytes) {
    cover->UpdateLife(-30);
    FinishChange();
    // The block is 27 bytes: 11 for the entity, then four 32-bit integers with the low byte first.
    // 500 is 0x01F4 and so appears as F4 01.
    const Bytes destroyable = {1, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // entity
                               0xF4, 0x01, 0, 0,                                      // mesh base 500
                               1, 0, 0, 0,                                             // stage
                               7, 0, 0, 0,                                             // flags
                               70, 0, 0, 0};                                           // life
    EXPECT_EQ(destroyable, Saved(*cover));

    CollisionGeometry plain(nullptr, -1);
    plain.m_enabled = false;
    // A geometry with mesh base 1 ends its block after the mesh base, at 15 bytes. The leading 0
    // is the enabled state switched off above.
    const Bytes solid = {0, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
    EXPECT_EQ(solid, Saved(plain));
}

// Builds a block in the layout that saving produces: 3 single bytes, two integers and the mesh
// base make 15 bytes. Stage, flags and life add 12 more unless the mesh base is 1.
Bytes CoverBlock(int32_t meshBase, int32_t stage, int32_t flags, int32_t life, int32_t patch = -1) {
    datakit::ByteWriter w;
    w.U8(1).U8(1).U8(1).I32(patch).I32(-1).I32(meshBase);
    if (meshBase != 1) w.I32(stage).I32(flags).I32(life);
    w.U8(0xAB);  // the next block's first byte
    return w.bytes();
}

// Loads a block; returns the bytes consumed.
int Load(CollisionGeometry& g, Bytes bytes) {
    // The stream covers the extra trailing byte too, so a loader that reads too far shows up as 16
    // or 28 bytes consumed instead of 15 or 27.
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    g.LoadState(&in);
    return in.Tell();
}

TEST_F(Cover, RestoredStagesShowTheirMeshAndStayInRange) {
    struct Case {
        const char* what;
        int32_t stage, flags, life;
        int stageAfter, playFlags, lifeAfter;
        bool destroyed;
    };
    // Stages are limited to 0 to 2, so 3 and 9 both come back as 2, shown at the animation's end
    // (play flags 18) instead of its first frame (16). Life is limited to 0 to the full life of
    // 100, so -5 becomes 0 and 500 becomes 100. The flags are taken as they are.
    const Case cases[] = {
        {"intact", 0, 7, 100, 0, 16, 100, false},
        {"stage 1", 1, 7, 70, 1, 16, 70, false},
        {"destroyed: the end of mesh 2", 3, 5, 0, 2, 18, 0, true},
        {"stage out of range above", 9, 5, 0, 2, 18, 0, true},
        {"stage and life below range", -4, 7, -5, 0, 16, 0, false},
        {"life above the full life", 1, 7, 500, 1, 16, 100, false},
    };
    for (Case const& c : cases) {
        cover->UpdateLife(-30);  // a change running before the load ends with it
        EXPECT_EQ(27, Load(*cover, CoverBlock(600, c.stage, c.flags, c.life))) << c.what;
        // The block said 600, but the cover keeps the mesh base from its level record.
        EXPECT_EQ(500, cover->m_meshBase) << c.what;
        EXPECT_EQ(c.stageAfter, cover->m_stage) << c.what;
        EXPECT_EQ(c.stageAfter, cover->m_currentMesh) << c.what;
        EXPECT_EQ(c.flags, cover->m_flags) << c.what;
        EXPECT_EQ(c.lifeAfter, cover->m_life) << c.what;
        EXPECT_FALSE(cover->m_stageChanging) << c.what;
        EXPECT_EQ(c.destroyed, cover->IsCoverDestroyed()) << c.what;
        GLObjAnimation3D* shown = Model(c.stageAfter);
        EXPECT_TRUE(shown->m_hold) << c.what;
        EXPECT_EQ(c.playFlags, shown->m_playFlags) << c.what;
    }
}

TEST_F(Cover, SavedMeshBaseOnlySaysWhichBytesFollow) {
    cover->UpdateLife(-30);
    FinishChange();
    // A block of a plain geometry: four bytes, the cover keeps its stage.
    EXPECT_EQ(15, Load(*cover, CoverBlock(1, 0, 0, 0)));
    // The block's mesh base of 1 announces no stage data, so there is nothing to overwrite the
    // current stage with.
    EXPECT_EQ(1, cover->m_stage);
    EXPECT_EQ(500, cover->m_meshBase);

    // A cover's block into a plain geometry: the same bytes are read, nothing else changes.
    CollisionGeometry plain(nullptr, -1);
    EXPECT_EQ(27, Load(plain, CoverBlock(500, 3, 7, 50)));
    // The length follows the block's mesh base, not the geometry's own. Reading the 12 extra bytes
    // and discarding them keeps the stream in place for the next block.
    EXPECT_EQ(1, plain.m_meshBase);
    EXPECT_EQ(0, plain.m_flags);
    EXPECT_EQ(0, plain.m_stage);

    // A terrain cell the level does not have is no cell.
    EXPECT_EQ(15, Load(plain, CoverBlock(1, 0, 0, 0, 77)));
    // The block carried cell 77. An index that cannot be resolved is replaced by -1 rather than
    // kept.
    EXPECT_EQ(-1, plain.m_cachedPatch);
    EXPECT_EQ(-1, plain.m_cachedFace);
}

TEST(CollisionGeometry, PlainGeometryIgnoresDamageAndStageUpdates) {
    CollisionGeometry g(nullptr, -1);
    Entity::m_game = nullptr;
    g.m_fullLife = 100;
    g.m_life = 100;
    g.m_flags = CollisionGeometry::FLAG_STAGES | CollisionGeometry::FLAG_UPDATED | CollisionGeometry::FLAG_DRAWN;
    // Life, flags and a running change are all forced to look like a damaged cover, while the mesh
    // base still says plain. No mesh is attached either, so damage, update and render must turn
    // back before using one.
    g.m_stageChanging = true;
    g.UpdateLife(-90);
    g.Update();
    g.Render(false, false, nullptr);
    EXPECT_EQ(100, g.m_life);
    EXPECT_EQ(0, g.m_stage);
    EXPECT_FALSE(g.IsCoverDestroyed());
    EXPECT_FALSE(g.IsDestroyTransitionEnding());
}

// Visibility boxes 7 (x -50..50) and 9 (x 10..110) of a level's path manager.
class CoverInBoxes : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        // The game only borrows the path manager, which is a member of this fixture, so TearDown
        // takes the pointer back before the game is destroyed.
        game->m_pathManager = &paths;
        AddBox(7, 0.0f);
        AddBox(9, 60.0f);
    }
    void TearDown() override {
        game->m_pathManager = nullptr;
        boxes.clear();
        game.reset();
        MainTest::TearDown();
    }
    // Boxes are registered in call order, and that order decides which one wins where they
    // overlap. The path manager gets a raw pointer; the vector keeps ownership.
    void AddBox(int id, float x) {
        boxes.emplace_back(new VisibilityBox(nullptr, 200 + id));
        VisibilityBox* box = boxes.back().get();
        // The id differs from the level index of 200 + id, so the attach test shows that the
        // geometry stores the former.
        box->m_index = id;
        box->m_pos->Set(x, 0.0f, 0.0f);
        // 100 wide around the centre, so box 9 at x 60 spans 10 to 110 and shares 10 to 50 with
        // box 7.
        C3DVector size(100.0f, 100.0f, 50.0f);
        box->InitCollisionData(Entity::COLLISION_BOX, box->m_pos, &size, 0.0f);
        paths.m_visBoxes[paths.m_visBoxCount++] = box;
    }
    std::unique_ptr<RecordingMain> game;
    PathManager paths;
    std::vector<std::unique_ptr<VisibilityBox>> boxes;
};

TEST_F(CoverInBoxes, AttachKeepsTheLastContainingBoxElseTheLastOverlappingOne) {
    struct Case {
        const char* what;
        float x;
        int id;
    };
    // At x 30 both boxes contain the position and the later one, 9, is kept. At x 113 the position
    // is outside, but the geometry is 10 wide and spans 108 to 118, reaching into box 9, which
    // ends at 110. At x 400 nothing is touched and the id becomes -2.
    const Case cases[] = {{"position in both", 30.0f, 9}, {"position in 7 only", -20.0f, 7},
                          {"position outside, volume reaching into 9", 113.0f, 9},
                          {"far away", 400.0f, -2}};
    for (Case const& c : cases) {
        CollisionGeometry g(nullptr, -1);
        g.m_pos->Set(c.x, 0.0f, 1.0f);
        C3DVector size(10.0f, 10.0f, 3.0f);
        g.InitCollisionData(Entity::COLLISION_BOX, g.m_pos, &size, 0.0f);
        // All bits are set beforehand, so the zeros expected for a geometry without a box can only
        // come from the attach call clearing them.
        g.m_visBoxes.m_words[0] = g.m_visBoxes.m_words[1] = 0xFFFFFFFFu;
        g.AttachToVisBox();
        EXPECT_EQ(c.id, g.m_visBoxId) << c.what;
        EXPECT_EQ(c.id != -2, g.m_hasVisBox) << c.what;
        if (c.id == -2) {
            EXPECT_EQ(0u, g.m_visBoxes.m_words[0]) << c.what;
            EXPECT_EQ(0u, g.m_visBoxes.m_words[1]) << c.what;
        }
    }
}

}  // namespace
