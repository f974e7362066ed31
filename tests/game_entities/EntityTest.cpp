// The entity base: direction, range, distances, the checkpoint block, walkable heights and
// the visibility-box link.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "game/entities/CollisionGeometry.h"
#include "game/entities/Entity.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"

namespace {

// The size vector carries the radius in x and the height in z; y is left at 0. The position is set
// first because the collision data is built from it.
void MakeCylinder(Entity& e, float x, float y, float z, float radius, float height) {
    e.m_pos->Set(x, y, z);
    C3DVector size(radius, 0.0f, height);
    e.InitCollisionData(Entity::COLLISION_CYLINDER, e.m_pos, &size, 0.0f);
}

// sx, sy and sz are full widths centred on the position in x and y: a box of 20 by 20 at the
// origin has its corners at 10 and -10. The yaw goes both into the entity and into the collision
// data, so the two agree from the start.
void MakeBox(Entity& e, float x, float y, float z, float sx, float sy, float sz, float yaw = 0.0f) {
    e.m_pos->Set(x, y, z);
    e.m_yaw = yaw;
    C3DVector size(sx, sy, sz);
    e.InitCollisionData(Entity::COLLISION_BOX, e.m_pos, &size, yaw);
}

TEST(Entity, DirectionQuantisesTheYaw) {
    struct Case { float yaw; int dir; };
    // Each quarter turn includes its lower bound: 45 up to 135 gives 2, 135 up to 225 gives 4, 225
    // up to 315 gives 6, and the rest gives 0. NaN compares false with everything and has its own
    // answer, -1.
    const Case cases[] = {{0.0f, 0}, {44.9f, 0}, {45.0f, 2}, {134.9f, 2}, {135.0f, 4}, {225.0f, 6},
                          {314.9f, 6}, {315.0f, 0}, {360.0f, 0}, {-10.0f, 0}, {NAN, -1}};
    Entity e;
    for (Case const& c : cases) {
        e.m_yaw = c.yaw;
        EXPECT_EQ(c.dir, e.GetDir()) << "yaw " << c.yaw;
    }
}

TEST(Entity, DistancesAndOrientation) {
    Entity a, b;
    a.m_pos->Set(0.0f, 0.0f, 0.0f);
    b.m_pos->Set(3.0f, 4.0f, 50.0f);
    EXPECT_FLOAT_EQ(5.0f, a.GetDistanceTo(&b));  // the height difference is ignored
    EXPECT_FLOAT_EQ(25.0f, a.GetDistanceTo2(&b));
    // Unlike the overload that takes an entity, the one that takes coordinates counts height: 9 +
    // 16 + 144 = 169, whose root is the 13 expected below.
    EXPECT_FLOAT_EQ(25.0f + 144.0f, a.GetDistanceTo2(3.0f, 4.0f, 12.0f));
    EXPECT_FLOAT_EQ(13.0f, a.GetDistanceTo(3.0f, 4.0f, 12.0f));
    b.m_pos->Set(0.0f, 10.0f, 0.0f);
    a.OrientTo(&b);
    // Yaw is in degrees and measured from the x axis towards y, so a target straight along y gives
    // 90.
    EXPECT_NEAR(90.0f, a.m_yaw, 1e-4f);
    EXPECT_TRUE(a.IsWaypoint() == false);
    a.m_templateId = 3;
    EXPECT_TRUE(a.IsWaypoint());
    a.m_templateId = 16;
    EXPECT_FALSE(a.IsWaypoint());
}

TEST(Entity, RangeIgnoresPointsMoreThan100UnitsAboveOrBelow) {
    Entity e;
    e.m_pos->Set(0.0f, 0.0f, 0.0f);
    C3DVector p(0.0f, 0.0f, 101.0f);
    EXPECT_FALSE(e.IsInRange(&p, 1.0e6f));
    // Exactly 100 units below still counts, and it passes with a range of 0. Height therefore only
    // decides whether the point is considered and adds nothing to the distance.
    p.z = -100.0f;
    EXPECT_TRUE(e.IsInRange(&p, 0.0f));
    // A box is in range when any bottom corner is.
    Entity box;
    MakeBox(box, 0.0f, 0.0f, 0.0f, 20.0f, 20.0f, 5.0f);
    // The nearest bottom corner is (10, 10, 0), exactly 5 away. The limit itself is in range, and
    // 4.9 is not.
    C3DVector q(15.0f, 10.0f, 0.0f);
    EXPECT_TRUE(box.IsInRange(&q, 5.0f));
    EXPECT_FALSE(box.IsInRange(&q, 4.9f));
}

TEST(Entity, CheckpointBlockIsElevenBytesAndLoadForcesACornerRefresh) {
    Entity a;
    a.m_enabled = false;
    a.m_active = true;
    a.m_renderEnabled = false;
    a.m_cachedPatch = 3;
    // Four different bytes, so the block shows their order: the value is stored lowest byte first,
    // as 4, 3, 2, 1.
    a.m_cachedFace = 0x01020304;
    unsigned char block[16] = {};
    BufferStream out(2, 16, block);
    a.SaveState(&out);
    ASSERT_EQ(11, out.Tell());
    // Three flags of one byte each, then patch and face as 4-byte integers: 3 + 4 + 4 = 11.
    // Changing the order or a width would make saved checkpoints unreadable.
    const unsigned char expected[11] = {0, 1, 0, 3, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(0, memcmp(expected, block, 11));

    Entity b;
    MakeBox(b, 10.0f, 0.0f, 0.0f, 4.0f, 4.0f, 2.0f);
    // Copied by value, because the corner itself is overwritten further down and must come back
    // equal to this.
    C3DVector before = *b.m_corners[0];
    BufferStream in(1, 11, block);
    b.LoadState(&in);
    EXPECT_EQ(0, b.m_savePos);
    EXPECT_FALSE(b.m_enabled);
    EXPECT_TRUE(b.m_active);
    EXPECT_FALSE(b.m_renderEnabled);
    EXPECT_EQ(3, b.m_cachedPatch);
    EXPECT_EQ(0x01020304, b.m_cachedFace);
    // A yaw no entity here has. The refresh sees it differ from m_yaw and so rebuilds the corners,
    // even though position and yaw are unchanged.
    EXPECT_EQ(-999.0f, b.m_collisionYaw);
    // Not moved, yet the next refresh recomputes the corners.
    b.m_corners[0]->Set(0.0f, 0.0f, 0.0f);
    b.RefreshCollisionData();
    EXPECT_EQ(before, *b.m_corners[0]);
}

// Without a game, -999999 stands for no ground and -2 for no visibility box. A failed height query
// must also leave the cached patch and face as they were.
TEST(Entity, NoLevelMeansNoTerrainNoBoxAndFlatGround) {
    Entity::m_game = nullptr;
    Entity e;
    e.m_cachedPatch = 4;
    e.m_cachedFace = 9;
    EXPECT_EQ(-999999.0f, e.GetTerrainHeight(0.0f, 0.0f, 0.0f, true, true));
    EXPECT_EQ(4, e.m_cachedPatch);
    EXPECT_EQ(9, e.m_cachedFace);
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 1.0f), e.GetFaceNormal(-1, -1));
    e.AttachToVisBox();
    EXPECT_EQ(-2, e.m_visBoxId);
    EXPECT_FALSE(e.m_hasVisBox);
    EXPECT_FALSE(e.IsVisible());
    e.m_renderEnabled = false;
    EXPECT_FALSE(e.IsVisible());
    // No eight corners: never in the frustum.
    EXPECT_FALSE(e.IsInFrustum());
}

// A game object with a path manager whose lists the tests fill.
class EntityLevelTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->m_pathManager = &paths;
    }
    // The path manager belongs to the fixture, so it is taken off the game before the game is
    // destroyed. The lists in paths hold plain pointers into owned and must not be read once owned
    // is cleared.
    void TearDown() override {
        game->m_pathManager = nullptr;
        owned.clear();
        game.reset();
        MainTest::TearDown();
    }
    // z is the bottom and top the absolute height of the upper face, so the cylinder is top - z
    // high. The fixture keeps ownership of the returned entity.
    CollisionGeometry* AddWalkable(float z, float top, float radius, bool enabled = true) {
        owned.emplace_back(new CollisionGeometry(nullptr, 100 + (int)owned.size()));
        CollisionGeometry* g = static_cast<CollisionGeometry*>(owned.back().get());
        MakeCylinder(*g, 0.0f, 0.0f, z, radius, top - z);
        g->m_extent->z = top - z;
        g->m_enabled = enabled;
        paths.m_walkables[paths.m_walkableCount++] = g;
        return g;
    }
    VisibilityBox* AddBox(int id, float x, float y, float size) {
        owned.emplace_back(new VisibilityBox(nullptr, 200 + id));
        VisibilityBox* box = static_cast<VisibilityBox*>(owned.back().get());
        // The id that AttachToVisBox reports is m_index, not the 200 + id given to the
        // constructor.
        box->m_index = id;
        MakeBox(*box, x, y, 0.0f, size, size, 50.0f);
        paths.m_visBoxes[paths.m_visBoxCount++] = box;
        return box;
    }

    std::unique_ptr<RecordingMain> game;
    PathManager paths;
    std::vector<std::unique_ptr<Entity>> owned;
};

TEST_F(EntityLevelTest, HeightRisesToTheTopsOfReachableWalkables) {
    struct Case {
        const char* what;
        float z, top, radius;
        bool enabled;
        float expected;
    };
    const Case cases[] = {
        {"crate under the asker", 0.0f, 10.0f, 5.0f, true, 10.0f},
        {"disabled crate", 0.0f, 10.0f, 5.0f, false, -999999.0f},
        {"bottom above the asker's top", 2.5f, 10.0f, 5.0f, true, -999999.0f},
        {"bottom exactly at the asker's top", 2.0f, 10.0f, 5.0f, true, 10.0f},
    };
    for (Case const& c : cases) {
        // Only empties the list. Earlier crates stay alive in owned until the teardown but no
        // longer take part.
        paths.m_walkableCount = 0;
        AddWalkable(c.z, c.top, c.radius, c.enabled);
        Entity asker;
        MakeCylinder(asker, 50.0f, 50.0f, 7.0f, 1.0f, 2.0f);
        // The asker is tested as if it stood at the queried point: bottom 0 and height 2 put its
        // top at 2, so a crate starting at 2.0 is reachable and one at 2.5 is not. The last
        // argument switches the walkables on.
        EXPECT_EQ(c.expected, asker.GetTerrainHeight(1.0f, 1.0f, 0.0f, false, true)) << c.what;
        EXPECT_EQ(-999999.0f, asker.GetTerrainHeight(1.0f, 1.0f, 0.0f, false, false)) << c.what;
        // The query is made for another place, yet the asker must still be at its own position
        // afterwards.
        EXPECT_EQ(C3DVector(50.0f, 50.0f, 7.0f), *asker.m_pos) << c.what;
    }
    // Out of horizontal reach, and the highest of several tops.
    paths.m_walkableCount = 0;
    AddWalkable(0.0f, 10.0f, 5.0f);
    Entity asker;
    MakeCylinder(asker, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f);
    // The radii add up to 5 + 1 = 6, so a crate 6.5 away is out of reach.
    EXPECT_EQ(-999999.0f, asker.GetNearestTerrainHeight(6.5f, 0.0f, 0.0f, false, false, true));
    AddWalkable(0.0f, 4.0f, 5.0f);
    AddWalkable(0.0f, 12.0f, 5.0f);
    // With tops of 10, 4 and 12 the highest wins, whatever the order in the list.
    EXPECT_EQ(12.0f, asker.GetNearestTerrainHeight(0.0f, 0.0f, 0.0f, false, false, true));
}

TEST_F(EntityLevelTest, AttachPrefersAContainingBoxThenAnOverlappingOne) {
    AddBox(7, 0.0f, 0.0f, 100.0f);
    AddBox(9, 200.0f, 0.0f, 100.0f);
    AddBox(11, 200.0f, 0.0f, 20.0f);  // inside box 9, later in the list

    Entity inside;
    // The centre lies in both box 9 and box 11. The first match in list order is kept, not the
    // smallest box.
    MakeCylinder(inside, 200.0f, 0.0f, 1.0f, 2.0f, 2.0f);
    inside.AttachToVisBox();
    EXPECT_EQ(9, inside.m_visBoxId);
    EXPECT_TRUE(inside.m_hasVisBox);

    Entity touching;  // centre outside box 7, volume reaching into it
    // Box 7 ends at x = 50. The centre at 52 is outside, but a radius of 3 reaches back to 49.
    MakeCylinder(touching, 52.0f, 0.0f, 1.0f, 3.0f, 2.0f);
    touching.AttachToVisBox();
    EXPECT_EQ(7, touching.m_visBoxId);

    Entity outside;
    MakeCylinder(outside, 100.0f, 500.0f, 1.0f, 2.0f, 2.0f);
    outside.AttachToVisBox();
    EXPECT_EQ(-2, outside.m_visBoxId);
    EXPECT_FALSE(outside.m_hasVisBox);
    EXPECT_FALSE(outside.IsInVisibilityBox());
}

}  // namespace
