// The level entity registry and the visibility boxes on a small hand-built level: which
// lists each kind of entity lands in, box records, remapped box lists, the shared visible
// sets and what is visible from the current box.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GLObjAnimation3D.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/scene/CameraController.h"
#include "game/scene/Mesh.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "game/scripting/Waypoint.h"
#include "platform/BufferStream.h"
#include "tests/support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

namespace {

using Flags = VisibilityBox::sVBFlags;

// A box number n lands in word n / 32 at bit n % 32, so two words cover boxes 0 to 63. Numbers
// outside that range, 64 and -1 here, must leave both words untouched.
TEST(VisibilityBoxFlags, BoxBitsAndSetOperations) {
    struct Case {
        int box;
        uint32_t word0, word1;
    };
    // Box 40 gives 40 - 32 = 8, so bit 8 of the second word. Boxes 31, 32 and 63 pin the edges of
    // the two words.
    const Case cases[] = {{0, 1u, 0u}, {31, 0x80000000u, 0u}, {32, 0u, 1u}, {40, 0u, 1u << 8}, {63, 0u, 0x80000000u},
                          {64, 0u, 0u}, {-1, 0u, 0u}};
    for (Case const& c : cases) {
        Flags f;
        f.set(c.box);
        EXPECT_EQ(c.word0, f.m_words[0]) << c.box;
        EXPECT_EQ(c.word1, f.m_words[1]) << c.box;
    }
    Flags a, b;
    a.set(3);
    a.set(40);
    b.set(40);
    b.set(50);
    EXPECT_TRUE(a.intersects(&b));
    // The union goes into a copy because a is still needed unchanged for the intersection below.
    // Boxes 3, 40 and 50 give 1 << 3 = 8 in the first word and bits 8 and 18 in the second.
    Flags c = a;
    c.add(&b);
    EXPECT_EQ(8u, c.m_words[0]);
    EXPECT_EQ((1u << 8) | (1u << 18), c.m_words[1]);
    // Works in place and keeps the bits found in both sets: box 3 drops out of a and the shared
    // box 40 stays.
    a.intersect(&b);
    EXPECT_EQ(0u, a.m_words[0]);
    EXPECT_EQ(1u << 8, a.m_words[1]);
    // Both sets are non-empty but use different words, so the test has to compare word by word.
    Flags d;
    d.set(3);
    EXPECT_FALSE(d.intersects(&b));
}

// Level records of template 22 with room for three listed boxes.
const uint16_t I = 2, F = 4, B = 1, V = 1024;

// Writes one record in the field order of the packed template used below. The count is written as
// given, independent of the list, so a record can claim more boxes than it holds, or a negative
// number.
datakit::Bytes BoxRecord(bool enabled, float x, float y, float z, float sx, float sy, float sz, int count,
                         std::vector<int32_t> listed) {
    datakit::ByteWriter w;
    w.I32(0).I32(enabled ? 1 : 0).F32(x).F32(y).F32(z).F32(sx).F32(sy).F32(sz).F32(0.0f).I32(count);
    // The template has exactly three list slots, so the list is padded with zeros or cut to match
    // the record's fixed size.
    listed.resize(3, 0);
    for (int32_t v : listed) w.I32(v);
    return w.bytes();
}

TEST(VisibilityBox, ReadsItsRecordAndBoundsItsList) {
    // Templates are found by position, so 23 entries are needed for number 22 to exist; the others
    // stay empty.
    std::vector<datakit::KeldaTemplate> templates(23, datakit::KeldaTemplate::Packed({}));
    // In order: a leading integer, the enabled flag, position, size, a float, the count and the
    // three list slots. It must stay in step with BoxRecord.
    templates[22] = datakit::KeldaTemplate::Packed({I, B, V, V, F, I, I, I, I});
    datakit::Bytes bytes = datakit::KeldaFileBytes(
        templates,
        {{22, BoxRecord(true, 100.0f, 50.0f, -10.0f, 40.0f, 20.0f, 30.0f, 2, {7, 9})},
         {22, BoxRecord(false, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f, 500, {1, 2, 3})},
         {22, BoxRecord(true, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f, -4, {1, 2, 3})}},
        {});
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    KeldaFile file;
    ASSERT_TRUE(file.Load(in));

    VisibilityBox box(&file, 0);
    EXPECT_TRUE(box.m_enabled);
    EXPECT_EQ(22, box.m_templateId);
    EXPECT_EQ(0, box.m_entityIndex);
    ASSERT_EQ(2, box.m_visibleCount);
    EXPECT_EQ(7, box.m_visibleBoxes[0]);
    EXPECT_EQ(9, box.m_visibleBoxes[1]);
    EXPECT_EQ(Entity::COLLISION_BOX, box.m_collisionType);
    // Position is the centre on the ground but the bottom in height. With x 100 and width 40 the
    // box spans 80 to 120, y 50 and 20 give 40 to 60, and z runs from -10 up by 30 to 20.
    EXPECT_EQ(C3DVector(80.0f, 40.0f, -10.0f), *box.m_renderMin);
    EXPECT_EQ(C3DVector(120.0f, 60.0f, 20.0f), *box.m_renderMax);
    EXPECT_FALSE(box.m_inFrustum);

    VisibilityBox tooMany(&file, 1);  // a count past the record's parameters stops at them
    EXPECT_FALSE(tooMany.m_enabled);
    // The record claims 500 boxes but has three slots, so index 2 is the last one read.
    ASSERT_EQ(3, tooMany.m_visibleCount);
    EXPECT_EQ(3, tooMany.m_visibleBoxes[2]);
    // A count of -4 becomes 0, so a loop over the list does nothing.
    VisibilityBox negative(&file, 2);
    EXPECT_EQ(0, negative.m_visibleCount);
}

// A level whose entity table the test fills, with the registry and a camera whose view is
// every x below 1000.
class LevelRegistry : public MainTest {
protected:
    // Entity::m_game is shared by every entity, so each test installs its own game here and
    // TearDown clears it again before that game is destroyed.
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        paths.reset(new PathManager());
        game->m_pathManager = paths.get();
        game->m_cameraController = &camera;
        // A plane a, b, c, d is tested as ax + by + cz + d. With zeros and a d of 1 the result is
        // 1 at every point, so such a plane cuts nothing off.
        float const everywhere[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (auto& plane : camera.m_frustum) std::copy(everywhere, everywhere + 4, plane);
        // This one plane does the cutting: -x + 1000 stays positive up to x = 1000 and turns
        // negative beyond it.
        camera.m_frustum[0][0] = -1.0f;
        camera.m_frustum[0][3] = 1000.0f;
    }
    // ClearLevel has to run first because it still writes to the game. It also installs a fresh
    // path manager, so the game's pointer to it is cleared afterwards.
    void TearDown() override {
        ClearLevel();
        game->m_pathManager = nullptr;
        game->m_cameraController = nullptr;
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // Frees the level's entities and starts an empty registry.
    void ClearLevel() {
        // The game's table pointer refers to the vector's storage, so it is dropped before the
        // vector is emptied.
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        // A new manager starts with empty lists. It replaces the old one before the entities are
        // freed, since the old lists point at them.
        paths.reset(new PathManager());
        game->m_pathManager = paths.get();
        table.clear();
        owned.clear();
    }

    // Appends an entity to the level table and takes ownership of it. The order of calls therefore
    // decides the table slots, which the tests rely on as entity indices. The template id is set
    // by hand because there is no level file to read it from.
    template <typename T>
    T* Put(T* e, int templateId) {
        e->m_templateId = templateId;
        owned.emplace_back(e);
        table.push_back(e);
        return e;
    }
    // The table size before the append is the slot the entity is about to take, so its index and
    // slot agree.
    Entity* Plain(int templateId) { return Put(new Entity(static_cast<int>(table.size())), templateId); }
    CollisionGeometry* Geometry(int kind, int meshBase = 1, int flags = 0) {
        CollisionGeometry* g = Put(new CollisionGeometry(nullptr, -1), 2);
        g->m_geometryKind = kind;
        g->m_meshBase = meshBase;
        g->m_flags = flags;
        return g;
    }
    Waypoint* Point(int kind) {
        Waypoint* w = Put(new Waypoint(nullptr, -1), 5);
        w->m_kind = kind;
        return w;
    }
    // A box of the given ground size centred at (x, y), from z 0 to 100, listing entity indices.
    VisibilityBox* Box(float x, float y, float sx, float sy, std::vector<int> listed = {}) {
        // As in Plain, the index passed is the coming slot, which lets listed entity indices be
        // matched to boxes.
        VisibilityBox* box = Put(new VisibilityBox(nullptr, static_cast<int>(table.size())), 22);
        box->m_enabled = true;
        box->m_pos->Set(x, y, 0.0f);
        C3DVector size(sx, sy, 100.0f);
        // The position must be set before this call, which takes it as the origin of the collision
        // box.
        box->InitCollisionData(Entity::COLLISION_BOX, box->m_pos, &size, 0.0f);
        // The drawing bounds start out equal to the collision box: centred on x and y, rising from
        // z 0.
        box->m_renderMin->Set(x - sx / 2, y - sy / 2, 0.0f);
        box->m_renderMax->Set(x + sx / 2, y + sy / 2, 100.0f);
        box->m_visibleCount = static_cast<int>(listed.size());
        // One spare element keeps the array non-empty for an empty list; the count leaves it out.
        box->m_visibleBoxes = new int[listed.size() + 1];
        std::copy(listed.begin(), listed.end(), box->m_visibleBoxes);
        return box;
    }
    // Call it after the last Put, because the game and the manager receive a raw pointer into the
    // vector and a later append could move its storage. Init is handed no count, so the table size
    // is set on the game first.
    void Fill() {
        game->m_entities = table.data();
        game->m_entityTableSize = static_cast<int>(table.size());
        paths->Init(nullptr, table.data());
    }
    // Copies a typed list into base pointers so that lists of different entity classes compare
    // against the same kind of vector. Ownership stays with the fixture.
    template <typename T>
    static std::vector<Entity*> List(T* const* list, int count) {
        return std::vector<Entity*>(list, list + count);
    }

    std::unique_ptr<RecordingMain> game;
    CameraController camera;
    std::unique_ptr<PathManager> paths;
    // Slots in level order, without ownership. It is kept apart from the owning list so that a
    // test can add null slots.
    std::vector<Entity*> table;
    std::vector<std::unique_ptr<Entity>> owned;
};

TEST_F(LevelRegistry, FilesEachEntityByRole) {
    Entity* soldier = Plain(0);
    CollisionGeometry* wall = Geometry(0);
    CollisionGeometry* cameraOnly = Geometry(5);
    CollisionGeometry* noCollision = Geometry(2);
    CollisionGeometry* ground = Geometry(1);
    CollisionGeometry* cover = Geometry(4, 500);
    CollisionGeometry* flagged = Geometry(3, 1, CollisionGeometry::FLAG_UPDATED);
    Waypoint* path = Point(Waypoint::KIND_PATH);
    Waypoint* flak = Point(Waypoint::KIND_FLAK);
    Waypoint* gun = Point(Waypoint::KIND_MG);
    table.push_back(nullptr);  // an empty slot of the table
    Entity* npc = Plain(36);
    Entity* other = Plain(19);
    Entity* reward = Plain(25);
    Entity* control = Plain(33);
    Entity* trigger = Plain(1);
    VisibilityBox* box = Box(0.0f, 0.0f, 100.0f, 100.0f);
    (void)noCollision;
    (void)npc;
    (void)other;
    Fill();

    // The list keeps table order and skips the null slot. The plain wall, the path waypoint and
    // templates 36 and 19 are absent, so being in the table is not enough to be updated.
    EXPECT_EQ(List(paths->m_updatables, paths->m_updatableCount),
              (std::vector<Entity*>{soldier, cover, flagged, flak, gun, reward, control, trigger}));
    // The camera-only geometry sits in slot 2, before cover and flagged in slots 5 and 6, yet
    // comes last: it is filed behind the others so that the shorter count can leave it out.
    EXPECT_EQ(List(paths->m_collidables, paths->m_collidableCountAll),
              (std::vector<Entity*>{wall, cover, flagged, cameraOnly}));
    EXPECT_EQ(3, paths->m_collidableCount);  // the camera-only geometry lies past the counted range
    EXPECT_EQ(List(paths->m_walkables, paths->m_walkableCount), std::vector<Entity*>{ground});
    EXPECT_EQ(List(paths->m_renderables, paths->m_renderableCount), (std::vector<Entity*>{cover, reward, control}));
    EXPECT_EQ(List(paths->m_controlPoints, paths->m_controlPointCount), std::vector<Entity*>{control});
    EXPECT_EQ(List(paths->m_pathWaypoints, paths->m_pathWaypointCount), std::vector<Entity*>{path});
    EXPECT_EQ(List(paths->m_visBoxes, paths->m_visBoxCount), std::vector<Entity*>{box});
    // This is the position among the boxes, not the table slot, which is 16 here.
    EXPECT_EQ(0, box->m_index);
    EXPECT_EQ(0, paths->m_attackableCount);
    EXPECT_EQ(-1, paths->m_currentVisBox);
    // The lookup is by table slot and does not check the type: slot 5 holds a collision geometry
    // and is returned as it is. The empty slot 10, the index one past the end and -1 give null.
    EXPECT_EQ(cover, paths->GetWaypoint(5));
    EXPECT_EQ(nullptr, paths->GetWaypoint(10));
    EXPECT_EQ(nullptr, paths->GetWaypoint(static_cast<int>(table.size())));
    EXPECT_EQ(nullptr, paths->GetWaypoint(-1));
}

TEST_F(LevelRegistry, FullListsIgnoreTheExcess) {
    std::vector<Entity*> controls;
    // One control point more than the list holds. The first ones in table order are kept and the
    // surplus one is dropped.
    for (int i = 0; i < PathManager::kMaxControlPoints + 1; ++i) controls.push_back(Plain(33));
    for (int i = 0; i < PathManager::kMaxVisBoxes + 1; ++i) Box(i * 1000.0f, 0.0f, 10.0f, 10.0f);
    Fill();
    EXPECT_EQ(List(paths->m_controlPoints, paths->m_controlPointCount),
              std::vector<Entity*>(controls.begin(), controls.end() - 1));
    EXPECT_EQ(PathManager::kMaxVisBoxes, paths->m_visBoxCount);
    // The dropped box has the last slot, size - 1, so the last registered one, number 63, comes
    // from size - 2. The limit of 64 boxes matches the 64 bits of a flag set.
    EXPECT_EQ(table.size() - 2, static_cast<size_t>(paths->m_visBoxes[63]->m_levelIndex));
    // An index of 0 alone therefore does not prove that a box is registered, since the first
    // registered box has it too.
    EXPECT_EQ(0, static_cast<VisibilityBox*>(table.back())->m_index);  // never registered
}

TEST_F(LevelRegistry, ListedEntityIndicesBecomeBoxIds) {
    // Three fillers move the first box to slot 3, so that entity indices and box ids differ and a
    // missing remap would show.
    Plain(0);
    Plain(0);
    Plain(0);
    VisibilityBox* a = Box(0.0f, 0.0f, 10.0f, 10.0f, {3, 5, 9, 70, -4});  // entity 3
    Plain(0);
    VisibilityBox* b = Box(100.0f, 0.0f, 10.0f, 10.0f, {5, 3});  // entity 5
    Fill();
    // Entity 3 is box 0 and entity 5 is box 1. The table has six slots, so 9, 70 and -4 name
    // nothing and become -1. Entity 5 comes after this box in the table, so its id must be known
    // before this list can be rewritten.
    EXPECT_EQ((std::vector<int>{0, 1, -1, -1, -1}), std::vector<int>(a->m_visibleBoxes, a->m_visibleBoxes + 5));
    // Entries are replaced in place and keep their order, and a box may list itself.
    EXPECT_EQ((std::vector<int>{1, 0}), std::vector<int>(b->m_visibleBoxes, b->m_visibleBoxes + 2));
}

// The relation is not symmetric, so both directions are checked. A box spanning 200 to 400 is 100
// away from A's edge at 100 and still joins; shifted by 1 it does not. A small box inside A joins
// A's set while A stays out of the small box's set.
TEST_F(LevelRegistry, ExtendedSetsJoinNearBoxesOnBothAxes) {
    struct Case {
        const char* what;
        float x, y, sx, sy;
        bool joinsA, aJoins;  // the box in A's extended set, A in the box's
    };
    // A spans -100..100 on both axes.
    const Case cases[] = {
        {"overlapping partly", 150.0f, 150.0f, 200.0f, 200.0f, true, true},
        {"100 apart on x", 300.0f, 0.0f, 200.0f, 200.0f, true, true},
        {"101 apart on x", 301.0f, 0.0f, 200.0f, 200.0f, false, false},
        {"near on x, far on y", 250.0f, 600.0f, 200.0f, 200.0f, false, false},
        {"small inside A", 10.0f, 10.0f, 20.0f, 20.0f, true, false},
        {"big around A", 0.0f, 0.0f, 1000.0f, 1000.0f, false, true},
    };
    for (Case const& c : cases) {
        VisibilityBox* a = Box(0.0f, 0.0f, 200.0f, 200.0f);
        VisibilityBox* other = Box(c.x, c.y, c.sx, c.sy);
        Fill();
        // The sets are indexed by box id, so they are computed after Fill has given out the ids.
        // They are static and shared by all boxes, so each case computes them anew.
        paths->ComputeVisBoxFlags();
        Flags* ext = VisibilityBox::m_vbExtendedFlags;
        // Membership is tested by intersecting with a set that holds a single box.
        Flags bitA, bitOther;
        bitA.set(a->m_index);
        bitOther.set(other->m_index);
        EXPECT_EQ(c.joinsA, ext[a->m_index].intersects(&bitOther)) << c.what;
        EXPECT_EQ(c.aJoins, ext[other->m_index].intersects(&bitA)) << c.what;
        EXPECT_TRUE(ext[a->m_index].intersects(&bitA)) << c.what;  // each box's own set is in it
        // The next case needs an empty level so that its two boxes get ids 0 and 1 again. Both box
        // pointers are dead after this.
        ClearLevel();
    }
}

TEST_F(LevelRegistry, VisibilityFromTheCurrentBox) {
    // Box 0 lists 1 and 2; box 3 lies outside the view; box 4 is listed by nobody.
    VisibilityBox* here = Box(0.0f, 0.0f, 200.0f, 200.0f, {0, 1, 2, 3});
    VisibilityBox* seen = Box(300.0f, 0.0f, 200.0f, 200.0f);
    VisibilityBox* off = Box(600.0f, 0.0f, 200.0f, 200.0f);
    VisibilityBox* outOfView = Box(1500.0f, 0.0f, 200.0f, 200.0f);
    VisibilityBox* unlisted = Box(0.0f, 300.0f, 200.0f, 200.0f);
    Fill();
    paths->ComputeVisBoxFlags();
    // Marked as in view by hand, but disabled, which must be enough to hide it.
    off->m_enabled = false;
    off->m_inFrustum = true;

    EXPECT_FALSE(paths->IsInVisibilityBox(1));  // no current box yet
    Entity player;
    player.m_pos->Set(10.0f, 10.0f, 5.0f);
    C3DVector size(10.0f, 10.0f, 10.0f);
    player.InitCollisionData(Entity::COLLISION_BOX, player.m_pos, &size, 0.0f);
    // Picks the box that holds the player and refreshes which boxes are in view. Box 1 spans x 200
    // to 400 and passes; box 3 spans 1400 to 1600, wholly beyond the view's limit of 1000.
    paths->UpdateVisibilityBox(&player);
    ASSERT_EQ(0, paths->m_currentVisBox);
    EXPECT_TRUE(seen->m_inFrustum);
    EXPECT_FALSE(outOfView->m_inFrustum);
    // Forced into view after the update, so that its absence from box 0's list is the reason left
    // for hiding it.
    unlisted->m_inFrustum = true;

    struct Case {
        int box;
        bool visible;
    };
    // Box 2 is disabled, 3 is out of view and 4 is not listed. The negative ids and 64 are out of
    // range and must be answered without reading a box.
    const Case cases[] = {{-1, false}, {-2, false}, {0, true}, {1, true}, {2, false}, {3, false}, {4, false},
                          {64, false}};
    for (Case const& c : cases) EXPECT_EQ(c.visible, paths->IsInVisibilityBox(c.box)) << c.box;
    here->m_enabled = false;  // the current box itself answers with its enabled flag
    EXPECT_FALSE(paths->IsInVisibilityBox(0));
    here->m_enabled = true;

    // For a set, one visible member is enough: box 1 makes the pair visible although box 2 is
    // disabled.
    Flags onlyOff, offAndSeen, notListed;
    onlyOff.set(2);
    offAndSeen.set(2);
    offAndSeen.set(1);
    notListed.set(4);
    EXPECT_FALSE(paths->IsInVisibilityBox(&onlyOff));
    EXPECT_TRUE(paths->IsInVisibilityBox(&offAndSeen));
    EXPECT_FALSE(paths->IsInVisibilityBox(&notListed));

    // Returns the id of the box around the point, or -1 for none. Box 1 reaches from 200 to 400 on
    // x and up to z 100, so raising z to 101 alone is enough to leave it.
    C3DVector p(300.0f, 0.0f, 50.0f);
    EXPECT_EQ(1, VisibilityBox::GetVisibilityForPos(&p));
    p.z = 101.0f;
    EXPECT_EQ(-1, VisibilityBox::GetVisibilityForPos(&p));
    p.Set(300.0f, 900.0f, 50.0f);
    EXPECT_EQ(-1, VisibilityBox::GetVisibilityForPos(&p));
}

TEST_F(LevelRegistry, TheCurrentBoxIsKeptWhileTheOverlapLasts) {
    Box(0.0f, 0.0f, 200.0f, 200.0f);
    Box(150.0f, 0.0f, 200.0f, 200.0f);  // overlaps the first on x 50..100
    Fill();
    struct Step {
        float x;
        int current;
    };
    // The steps depend on each other. At 75 both boxes contain the point, and the answer is
    // whichever box was current before: 0 when coming from 0, 1 when coming from 200. At -50 just
    // the first box fits, and at 900 neither does.
    const Step walk[] = {{0.0f, 0}, {75.0f, 0}, {200.0f, 1}, {75.0f, 1}, {-50.0f, 0}, {900.0f, -1}};
    for (Step const& s : walk) {
        C3DVector at(s.x, 0.0f, 10.0f);
        paths->UpdateVisibilityBox(at);
        EXPECT_EQ(s.current, paths->m_currentVisBox) << s.x;
    }
}

TEST_F(LevelRegistry, DrawingBoundsGrowToWhatTheBoxHolds) {
    VisibilityBox* box = Box(0.0f, 0.0f, 100.0f, 100.0f);
    Mesh patch;
    patch.m_bboxMin[0] = -80;
    patch.m_bboxMin[1] = 10;
    patch.m_bboxMin[2] = -5;
    patch.m_bboxMax[0] = 20;
    patch.m_bboxMax[1] = 30;
    patch.m_bboxMax[2] = 40;
    box->AddGroundMesh(&patch);
    // Each axis takes the outer value of box and patch. The patch lowers x to -80 and z to -5; its
    // other limits lie inside the box and change nothing.
    EXPECT_EQ(C3DVector(-80.0f, -50.0f, -5.0f), *box->m_renderMin);
    EXPECT_EQ(C3DVector(50.0f, 50.0f, 100.0f), *box->m_renderMax);

    GLObjAnimation3D model(nullptr, nullptr);
    model.m_radius = 30.0f;
    SceneObject object;
    object.m_anim = &model;
    // The object's box is already in level coordinates: its end at 200 is used as it is, without
    // adding the position of 100. The radius would reach just 130, so 200 shows that the box was
    // used.
    object.m_objPos.Set(100.0f, 0.0f, 0.0f);
    object.m_boxMin.Set(0.0f, 0.0f, 0.0f);
    object.m_boxMax.Set(200.0f, 0.0f, 0.0f);
    box->AddSceneObject(&object);  // still: its placed bounding box
    EXPECT_EQ(200.0f, box->m_renderMax->x);
    // Having an animation switches the object to its sphere. Centre (0, 100, 90) with radius 30
    // reaches y 130 and z 120, while x from -30 to 30 is already covered.
    model.m_numAnims = 1;
    object.m_objPos.Set(0.0f, 100.0f, 90.0f);
    box->AddSceneObject(&object);  // animated: the sphere of its radius
    EXPECT_EQ(C3DVector(-80.0f, -50.0f, -5.0f), *box->m_renderMin);
    EXPECT_EQ(C3DVector(200.0f, 130.0f, 120.0f), *box->m_renderMax);
    // The model is a local of this test, so the object lets go of it before both are destroyed.
    object.m_anim = nullptr;
}

}  // namespace
