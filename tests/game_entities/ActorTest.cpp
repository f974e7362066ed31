// The actor base: model tables, level-of-detail choice, the checkpoint block, collision
// queries, heading tests and the state and class predicates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "game/entities/Actor.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/scene/Camera.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/CameraController.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"

namespace {

// A player whose sniper zoom is switched by the plain field zoom, so the level-of-detail test can
// change it between two SetModel calls on the same actor.
class ZoomingPlayer : public MCActor {
public:
    ZoomingPlayer() : MCActor(0) {}
    bool IsInSniperZoom() override { return zoom; }
    void RenderCrossHair(bool) override {}
    bool zoom = false;
};

// A definition of V variants and P parts (model ids 10 v + p), distances as given, and a
// state table of `states` empty states.
std::unique_ptr<ActorData> MakeDefinition(std::vector<int> const& distances, int parts, int states) {
    // The tables are sized by distances.size(), so the number of variants follows from the list of
    // distances. Ids stay unique while parts is at most 10: variant 2, part 1 gives 21, but a part
    // 10 of variant 0 would share its id with part 0 of variant 1.
    std::unique_ptr<ActorData> d(new ActorData());
    int v = static_cast<int>(distances.size());
    d->m_variantCount = d->m_allocVariantCount = v;
    d->m_partCount = parts;
    d->m_modelIds = new int32_t*[v];
    d->m_lodDistances = new int32_t[v];
    for (int i = 0; i < v; ++i) {
        d->m_modelIds[i] = new int32_t[parts];
        for (int p = 0; p < parts; ++p) d->m_modelIds[i][p] = 10 * i + p;
        d->m_lodDistances[i] = distances[i];
    }
    d->m_size.Set(40.0f, 30.0f, 180.0f);
    d->m_maxLife = 250;
    d->m_moveSpeed = 320.0f;
    d->m_stateCount = states;
    d->m_states = new ActorState*[states];
    // Each state is an object of its own, so a test can change one entry, such as
    // m_states[7]->m_side, and leave its neighbours at their defaults.
    for (int i = 0; i < states; ++i) d->m_states[i] = new ActorState();
    return d;
}

// Gives each test a fresh game, camera and three-variant definition. Entities reach the game
// through the static Entity::m_game, so it is set before a test body runs and cleared again
// afterwards.
class ActorTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        game->m_cameraController = new CameraController();
        // The next statement writes through m_currentCamera, so a controller that starts without
        // one is given its manual camera first.
        if (game->m_cameraController->m_currentCamera == nullptr) {
            game->m_cameraController->m_currentCamera = game->m_cameraController->m_manualCamera;
        }
        // The camera hangs 500 above the origin, yet the level-of-detail cases expect that height
        // not to count: at x = 3000 they want variant 1, while adding 500 squared would give
        // 9250000, past the limit of 9000000.
        game->m_cameraController->m_currentCamera->m_pos.Set(0.0f, 0.0f, 500.0f);
        // With three variants and 400 states the valid indexes are 0..2 and 0..399. The checkpoint
        // test relies on 3 and 400 being the first values outside.
        data = MakeDefinition({-1, 1500, 3000}, 2, 400);
    }
    // The player, soldier, path manager and pool that tests hang into the game are locals of the
    // test body and are already destroyed here, so the pointers are cleared before the game itself
    // goes.
    void TearDown() override {
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game->m_pathManager = nullptr;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // An actor of the definition at (x, 0, 0).
    std::unique_ptr<Actor> MakeActor(float x = 0.0f, int templateId = 1) {
        // The actor borrows the fixture's definition and does not own it, so data has to stay in
        // place for as long as the actor reads it. The default template 1 is none of the soldier,
        // glider, tank or jeep ids.
        std::unique_ptr<Actor> a(new Actor(7));
        a->m_templateId = templateId;
        a->m_actorData = data.get();
        a->m_pos->Set(x, 0.0f, 0.0f);
        return a;
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
};

// A bare actor has no definition, so its maximum life must come back as 0 and not be read through
// a null pointer. Reset is the step that copies life and speed from the definition.
TEST_F(ActorTest, ConstructionAndReset) {
    Actor a(3);
    EXPECT_EQ(C3DVector(1, 1, 1), *a.m_scale);
    EXPECT_EQ(C3DVector(0, 0, 0), *a.m_anchor);
    EXPECT_EQ(-1, a.m_forcedVariant);
    EXPECT_EQ(-1, a.m_targetedBy);
    EXPECT_FLOAT_EQ(1.2f, a.m_animSpeed);
    EXPECT_EQ(0, a.GetMaxLife());  // no definition yet

    auto b = MakeActor();
    // Any value other than -1 serves here: it shows that Reset clears the field and that -1 is not
    // just left over from construction.
    b->m_targetedBy = 4;
    b->Reset();
    EXPECT_EQ(250, b->m_life);
    EXPECT_EQ(250, b->GetMaxLife());
    EXPECT_FLOAT_EQ(320.0f, b->m_moveSpeed);
    EXPECT_EQ(-1, b->m_targetedBy);
}

// The computer-controlled actor keeps one row of players and a mesh per variant; the
// player soldier one row per variant and no meshes. Every model of every variant is
// requested, and Load runs once.
TEST_F(ActorTest, ModelTablesByActorClass) {
    if (game->m_modelMgr == nullptr) game->m_modelMgr = new GLObjModelMgr(64);
    // Template 1 is the computer-controlled actor and template 0 the player soldier. Both run
    // through the same checks, and SCOPED_TRACE tells which one failed.
    for (int templateId : {1, 0}) {
        SCOPED_TRACE(templateId);
        auto a = MakeActor(0.0f, templateId);
        a->InitAnims();
        ASSERT_NE(nullptr, a->m_models);
        for (int v = 0; v < 3; ++v) {
            // All six ids (0, 1, 10, 11, 20, 21) are checked for both classes, although the
            // computer-controlled actor keeps a single row of players. In the second pass they
            // have already been requested by the first.
            for (int p = 0; p < 2; ++p) EXPECT_TRUE(game->m_modelMgr->IsRequested(10 * v + p));
        }
        int rows = templateId == 0 ? 3 : 1;
        for (int r = 0; r < rows; ++r) {
            // The pointers are compared, not the coordinates: the parts share the actor's position
            // object, so moving the actor moves them without a copy.
            for (int p = 0; p < 2; ++p) EXPECT_EQ(a->m_pos, a->m_models[r][p]->m_pAnimPos);
        }
        a->Load();
        GLObjAnimation3D* part = a->m_models[rows - 1][1];
        // The bounds come from the definition's size of 40 x 30 x 180. Width and depth are split
        // around the position (-20..20, -15..15), while the height runs up from 0, so the position
        // is at the feet.
        EXPECT_EQ(C3DVector(-20, -15, 0), *part->m_pMin);
        EXPECT_EQ(C3DVector(20, 15, 180), *part->m_pMax);
        EXPECT_EQ(templateId == 0, a->m_lodMeshes == nullptr);
        // A second Load that built the meshes again would replace this pointer. For the player
        // soldier it is null both times, so the comparison tells something for template 1 alone.
        C3DSimpleRenderObject** meshes = a->m_lodMeshes;
        a->Load();
        EXPECT_EQ(meshes, a->m_lodMeshes);
    }
}

TEST_F(ActorTest, LevelOfDetailByDistanceForcedAndSniperZoom) {
    auto a = MakeActor();
    struct Case {
        // Squared distance. The limits 1500 and 3000 become 2250000 and 9000000: 2000000 stays in
        // variant 0, 4000000 falls in variant 1, exactly 9000000 is still variant 1 and 9000001 is
        // variant 2.
        float d2;
        int variant;
    } const cases[] = {{4000000.0f, 1}, {9000001.0f, 2}, {2000000.0f, 0}, {9000000.0f, 1}};
    for (auto const& c : cases) {
        // The case just past the limit survives rounding: the root of 9000001 is stored as about
        // 3000.00024, whose square is still above 9000000.
        a->m_pos->Set(std::sqrt(c.d2), 0.0f, 0.0f);
        // -5 is no variant, so a call that failed to choose one would show up instead of passing
        // on the result of the case before.
        a->m_lodVariant = -5;
        a->SetModel();
        EXPECT_EQ(c.variant, a->m_lodVariant) << c.d2;
    }

    a->m_forcedVariant = 2;
    // At the origin the distance alone would give variant 0, so a result of 2 can come from the
    // forced variant and nothing else.
    a->m_pos->Set(0.0f, 0.0f, 0.0f);
    a->SetModel();
    EXPECT_EQ(2, a->m_lodVariant);

    ZoomingPlayer player;
    game->m_player = &player;
    // A player who is not zooming must leave the forced variant in charge. Once the zoom is on, it
    // outranks even the forced variant and brings the most detailed one, 0.
    a->SetModel();
    EXPECT_EQ(2, a->m_lodVariant);
    player.zoom = true;
    a->SetModel();
    EXPECT_EQ(0, a->m_lodVariant);

    // A single variant never changes.
    data = MakeDefinition({-1}, 1, 1);
    auto single = MakeActor();
    // 4 is outside a one-variant definition. That it survives shows SetModel writes nothing at all
    // here, rather than choosing variant 0.
    single->m_lodVariant = 4;
    single->SetModel();
    EXPECT_EQ(4, single->m_lodVariant);
}

// Little-endian writer for the expected checkpoint bytes.
struct Bytes {
    std::vector<unsigned char> b;
    // Copies the value as it lies in memory, so the bytes come out little-endian on a
    // little-endian machine.
    void Raw(void const* p, int n) { b.insert(b.end(), (unsigned char const*)p, (unsigned char const*)p + n); }
    void I(int v) { Raw(&v, 4); }
    void F(float v) { Raw(&v, 4); }
    void U8(unsigned char v) { b.push_back(v); }
};

// Pins the order and width of the saved fields and then proves that loading restores them. With
// three weapon slots the block is 82 bytes: 3 flags, 2 ints, 10 floats, 2 ints, 3 floats, 2 ints
// and 3 weapon bytes.
TEST_F(ActorTest, CheckpointBlockGoldenBytesAndRoundTrip) {
    auto a = MakeActor(12.5f);
    // Position, extent and scale get different values, so two vectors written in the wrong order
    // would change the bytes.
    a->m_pos->Set(12.5f, -3.0f, 40.0f);
    a->m_extent->Set(1, 2, 3);
    a->m_scale->Set(1.5f, 1.5f, 2.0f);
    a->m_yaw = 90.0f;
    a->m_forcedVariant = 2;
    a->m_animSet = 0;
    a->m_animSpeed = 0.8f;
    a->m_moveSpeed = 300.0f;
    a->m_spareValue = 7.0f;
    a->m_state = 16;
    a->m_life = 99;
    Weapon first, last;
    first.m_isActive = false;
    last.m_isActive = true;
    // An empty slot between two weapons of opposite activity shows both the order of the weapon
    // bytes and what is written for an empty slot.
    Weapon* slots[3] = {&first, nullptr, &last};
    a->m_weapons = slots;
    a->m_weaponCount = 3;

    unsigned char block[256] = {};
    // Mode 2 opens the stream for writing and mode 1, used further down, for reading.
    BufferStream out(2, sizeof(block), block);
    a->SaveState(&out);

    Bytes want;
    // The three flags are not set by this test, so the expected bytes take whatever values the
    // actor holds.
    want.U8(a->m_enabled);
    want.U8(a->m_active);
    want.U8(a->m_renderEnabled);
    want.I(-1);
    want.I(-1);
    for (float f : {12.5f, -3.0f, 40.0f, 1.0f, 2.0f, 3.0f, 1.5f, 1.5f, 2.0f, 90.0f}) want.F(f);
    want.I(2);
    want.I(0);
    for (float f : {0.8f, 300.0f, 7.0f}) want.F(f);
    want.I(16);
    want.I(99);
    // The weapon bytes run from the last slot down to the first. An empty slot still takes a byte,
    // written as 1, so the length depends on the slot count and not on how many slots are filled.
    want.U8(1);  // slot 2
    want.U8(1);  // slot 1: empty
    want.U8(0);  // slot 0
    // The size is asserted first, because memcmp would otherwise compare bytes beyond what
    // SaveState wrote.
    ASSERT_EQ(static_cast<int>(want.b.size()), out.Tell());
    EXPECT_EQ(0, std::memcmp(want.b.data(), block, want.b.size()));

    auto b = MakeActor();
    Weapon bFirst, bLast;
    // The loading actor needs the same number of slots before LoadState: the record holds one byte
    // per slot and does not store the count.
    Weapon* bSlots[3] = {&bFirst, nullptr, &bLast};
    b->m_weapons = bSlots;
    b->m_weaponCount = 3;
    BufferStream in(1, out.Tell(), block);
    b->LoadState(&in);
    EXPECT_EQ(out.Tell(), in.Tell());
    // The anchor has no place of its own in the block. It is zero on a new actor, so this value
    // shows that loading sets it from the saved position.
    EXPECT_EQ(C3DVector(12.5f, -3.0f, 40.0f), *b->m_anchor);
    EXPECT_FALSE(bFirst.m_isActive);
    EXPECT_TRUE(bLast.m_isActive);
    unsigned char again[256] = {};
    BufferStream out2(2, sizeof(again), again);
    // Saving the loaded actor again covers the fields not checked one by one: a field that was
    // read into the wrong place or dropped would change the second block.
    b->SaveState(&out2);
    ASSERT_EQ(out.Tell(), out2.Tell());
    EXPECT_EQ(0, std::memcmp(block, again, out.Tell()));
    // The slot arrays and weapons live on this test's stack and are not the actors' to keep, so
    // both let go of them before they are destroyed.
    a->m_weapons = b->m_weapons = nullptr;
}

// Saved values that index nothing are taken back; the block still reads the same bytes.
TEST_F(ActorTest, CheckpointValuesOutsideTheDefinitionFallBack) {
    auto a = MakeActor();
    a->m_state = 400;        // the table has 0..399
    a->m_forcedVariant = 3;  // V = 3
    a->m_animSet = 5;        // the state has no animations
    unsigned char block[128] = {};
    BufferStream out(2, sizeof(block), block);
    a->SaveState(&out);

    auto b = MakeActor();
    // Starting from 1 tells a rejected value from an ignored one: the result has to be -1, so
    // loading resets the field instead of leaving the old variant.
    b->m_forcedVariant = 1;
    BufferStream in(1, out.Tell(), block);
    b->LoadState(&in);
    // Falling back must not shorten the read. Anything stored after this block would otherwise be
    // read from the wrong offset.
    EXPECT_EQ(out.Tell(), in.Tell());
    EXPECT_EQ(0, b->m_state);
    EXPECT_EQ(-1, b->m_forcedVariant);
    EXPECT_EQ(0, b->m_animSet);
}

// Geometry first, then the living actors of the pool; kind 17 stops after the geometry,
// kind 2 skips it.
TEST_F(ActorTest, CollisionQueries) {
    PathManager paths;
    game->m_pathManager = &paths;
    // 50 is the index the queries answer with when this wall is hit; -1 means nothing was hit.
    CollisionGeometry wall(nullptr, 50);
    wall.m_pos->Set(1000, 0, 0);
    C3DVector wallSize(100, 100, 100);
    wall.InitCollisionData(Entity::COLLISION_BOX, wall.m_pos, &wallSize, 0.0f);
    wall.m_enabled = true;
    paths.m_collidables[0] = &wall;
    paths.m_collidableCount = 1;

    // Two pool actors, the one asking among them.
    NPC selfNpc(7), otherNpc(8);
    NPC* self = &selfNpc;
    NPC* other = &otherNpc;
    // The actors stand 10 apart at x = 0 and x = 10, so cylinders with an x size of 20 overlap.
    C3DVector size(20, 0, 100);
    float x = 0.0f;
    for (NPC* a : {self, other}) {
        a->m_pos->Set(x, 0.0f, 0.0f);
        a->InitCollisionData(Entity::COLLISION_CYLINDER, a->m_pos, &size, 0.0f);
        a->m_enabled = true;
        a->m_state = 0;
        x += 10.0f;
    }
    // The asking actor is in the pool too and overlaps itself, so a query that did not skip it
    // would answer 7 instead of 8 below.
    NPC* pool[2] = {self, other};
    game->m_npcPool = pool;
    game->m_npcPoolSize = 2;

    EXPECT_EQ(-1, self->IsCollidingGeometry(17, -1));  // inside an actor, no geometry
    EXPECT_EQ(8, self->IsCollidingGeometry(0, -1));
    // The second argument names an index to leave out. With actor 8 excluded, nothing else is near
    // the origin.
    EXPECT_EQ(-1, self->IsCollidingGeometry(0, 8));
    // Dead and unspawned actors keep their place in the pool and their enabled flag, so the state
    // alone has to take them out of the query.
    for (int state : {Actor::STATE_DEAD, Actor::STATE_UNSPAWNED}) {
        other->m_state = state;
        EXPECT_EQ(-1, self->IsCollidingGeometry(0, -1)) << state;
    }
    other->m_state = 0;

    self->m_pos->Set(1000, 0, 0);
    // The position was written directly, so the collision data is brought up to date before the
    // next query.
    self->RefreshCollisionData();
    EXPECT_EQ(50, self->IsCollidingGeometry(17, -1));
    // The actor now stands in the middle of the wall, and kind 2 still answers -1 because it
    // passes over the geometry.
    EXPECT_EQ(-1, self->IsCollidingGeometry(2, -1));
    wall.m_enabled = false;
    EXPECT_EQ(-1, self->IsCollidingGeometry(17, -1));
    wall.m_enabled = true;

    // The first point is 10 off the wall's middle in x and in y, well within its 100-wide box. The
    // second is 1000 away.
    C3DVector inside(1010, 10, 50), outside(0, 0, 50);
    EXPECT_EQ(50, self->IsCollidingPos(&inside));
    EXPECT_EQ(-1, self->IsCollidingPos(&outside));
}

// An objective counts as reached once it lies behind the actor, whatever its distance: (-3, 100)
// is reached, while the much nearer (3, 1) is not. A point exactly to the side, such as (0, 5), is
// still open.
TEST_F(ActorTest, HeadingTests) {
    auto a = MakeActor();
    struct Case {
        float x, y;
        bool reached;
    } const points[] = {{-1, 0, true}, {0, 5, false}, {0, -5, false}, {3, 1, false}, {-3, 100, true}};
    for (auto const& c : points) {
        C3DVector p(c.x, c.y, 0);
        EXPECT_EQ(c.reached, a->IsObjectiveReached(&p)) << c.x << "," << c.y;
    }
    // The offset turns the direction of travel from +x to -x, so a point at x = 3 is now behind
    // the movement.
    data->m_states[0]->m_dirOffset = 180.0f;  // the state walks backwards
    C3DVector ahead(3, 0, 0);
    EXPECT_TRUE(a->IsObjectiveReached(&ahead));

    // The other actor stands on the +x side and has to look back within 45 degrees of 180. The
    // limits are open: 136 and 224 pass, 135 and 225 do not.
    auto b = MakeActor(100.0f);
    struct Facing {
        float otherYaw;
        bool facing;
    } const yaws[] = {{180, true}, {224, true}, {225, false}, {135, false}, {136, true}, {0, false}};
    for (auto const& f : yaws) {
        b->m_yaw = f.otherYaw;
        EXPECT_EQ(f.facing, a->IsFacing(b.get())) << f.otherYaw;
    }
    // A yaw of 200 is 20 degrees off and would pass by itself. The state's display offset makes it
    // 230, which is 50 off, so the test must use the drawn heading.
    b->m_yaw = 200.0f;
    b->m_state = 5;
    data->m_states[5]->m_displayYawOffset = 30.0f;  // looks 50 away
    EXPECT_FALSE(a->IsFacing(b.get()));
}

// ---- predicates ----

typedef bool (Actor::*Predicate)(int);

// Many of the ids sit in pairs at the edge of a range, such as 28 and 29 or 101 and 102, so
// shifting a limit by one state breaks a case. The ids index the state table, and renumbering
// states would move these limits.
TEST_F(ActorTest, StatePredicateBoundaries) {
    struct Case {
        char const* name;
        Predicate test;
        int id;
        bool want;
    } const cases[] = {
        {"LowCover", &Actor::IsInLowCover, 28, false},           {"LowCover", &Actor::IsInLowCover, 29, true},
        {"LowCover", &Actor::IsInLowCover, 101, true},           {"LowCover", &Actor::IsInLowCover, 102, false},
        {"HighCover", &Actor::IsInHighCover, 102, true},         {"HighCover", &Actor::IsInHighCover, 145, true},
        {"HighCover", &Actor::IsInHighCover, 146, false},        {"Cover", &Actor::IsInCover, 29, true},
        {"Cover", &Actor::IsInCover, 146, false},                {"CoverTrans", &Actor::IsInCoverTransition, 40, true},
        {"CoverTrans", &Actor::IsInCoverTransition, 99, false},  {"CoverTrans", &Actor::IsInCoverTransition, 103, true},
        {"HighTrans", &Actor::IsInHighCoverTransition, 104, false},
        {"Rotate", &Actor::IsInHighCoverRotateTransition, 113, true},
        {"Rotate", &Actor::IsInHighCoverRotateTransition, 114, false},
        {"Rotate", &Actor::IsInHighCoverRotateTransition, 129, true},
        {"Rotate", &Actor::IsInHighCoverRotateTransition, 130, false},
        {"ShootLow", &Actor::IsShootingFromLowCover, 76, true},  {"ShootLow", &Actor::IsShootingFromLowCover, 47, false},
        {"AimLow", &Actor::IsAimingFromLowCover, 54, true},      {"ShootCover", &Actor::IsShootingFromCover, 115, true},
        {"AimCover", &Actor::IsAimingFromCover, 116, true},      {"AimCover", &Actor::IsAimingFromCover, 118, false},
        {"ExitCover", &Actor::IsInExitCover, 99, true},          {"ExitCover", &Actor::IsInExitCover, 143, false},
        {"Grenade", &Actor::IsInThrowGrenade, 240, false},       {"Grenade", &Actor::IsInThrowGrenade, 256, true},
        {"Enter", &Actor::IsEnterGrenadeState, 242, false},      {"Enter", &Actor::IsEnterGrenadeState, 248, true},
        {"Prepare", &Actor::IsPrepareGrenadeState, 243, true},   {"Prepare", &Actor::IsPrepareGrenadeState, 253, false},
        {"Throw", &Actor::IsThrowGrenadeState, 256, true},       {"Throw", &Actor::IsThrowGrenadeState, 252, false},
        {"Crouch", &Actor::IsInCrouchState, 179, true},          {"Crouch", &Actor::IsInCrouchState, 180, false},
        {"MG", &Actor::IsInMGMode, 191, true},                   {"MG", &Actor::IsInMGMode, 330, true},
        {"MG", &Actor::IsInMGMode, 192, false},                  {"FixedMG", &Actor::IsInFixedMGMode, 329, false},
        {"Flak", &Actor::IsInFlakMode, 277, true},               {"Flak", &Actor::IsInFlakMode, 280, false},
        {"Change", &Actor::IsChangingWeapon, 97, true},          {"Change", &Actor::IsChangingWeapon, 98, false},
        {"Change", &Actor::IsChangingWeapon, 214, true},         {"Change", &Actor::IsChangingWeapon, 204, false},
        {"First", &Actor::IsChangingWeaponFirstPart, 207, true}, {"First", &Actor::IsChangingWeaponFirstPart, 208, false},
        {"First", &Actor::IsChangingWeaponFirstPart, 80, true},  {"First", &Actor::IsChangingWeaponFirstPart, 81, false},
        {"First", &Actor::IsChangingWeaponFirstPart, 90, true},  {"First", &Actor::IsChangingWeaponFirstPart, 137, false},
        {"First", &Actor::IsChangingWeaponFirstPart, 171, false},
        {"Zoom", &Actor::IsZoomState, 168, true},                {"Zoom", &Actor::IsZoomState, 169, false},
        {"Zoom", &Actor::IsZoomState, 200, false},               {"Zoom", &Actor::IsZoomState, 257, true},
        {"Zoom", &Actor::IsZoomState, 256, false},               {"Zoom", &Actor::IsZoomState, 271, true},
        {"Para", &Actor::IsParachutistState, 347, false},        {"Para", &Actor::IsParachutistState, 351, true},
    };
    auto a = MakeActor();
    // unique_ptr has no ->* operator, hence the get(). A call through a pointer to a virtual
    // member still goes to the override of the object's own class.
    for (auto const& c : cases) EXPECT_EQ(c.want, (a.get()->*c.test)(c.id)) << c.name << " " << c.id;
    // -1 asks about the current state.
    a->m_state = 101;
    // 101 is the last low-cover state, one below the first high-cover state, so the two answers
    // must differ.
    EXPECT_TRUE(a->IsInLowCover(-1));
    EXPECT_FALSE(a->IsInHighCover(-1));
}

// These predicates look at the side, type and kind stored in the definition's table, unlike the
// ones above that are tested by state id. The current state is 8 while 5 and 7 are asked about, so
// an answer taken from the wrong state would show.
TEST_F(ActorTest, TableFieldPredicatesReadTheAskedState) {
    auto a = MakeActor();
    data->m_states[7]->m_side = 1;
    data->m_states[7]->m_type = ActorState::TYPE_ATTACK;
    data->m_states[8]->m_kind = ActorState::KIND_RELOAD;
    data->m_states[9]->m_kind = ActorState::KIND_MOVE2;
    a->m_state = 8;
    EXPECT_TRUE(a->IsInCoverLeftSide(5));  // side 0, though state 5 is no cover state
    EXPECT_TRUE(a->IsInCoverRightSide(7));
    EXPECT_FALSE(a->IsInLowCoverLeftSide(7));
    EXPECT_TRUE(a->IsInAttackState(7));
    // -1 stands for the current state 8, which was given a reload kind and no attack type.
    EXPECT_FALSE(a->IsInAttackState(-1));
    EXPECT_TRUE(a->IsReloading(-1));
    EXPECT_FALSE(a->IsReloading(7));
    EXPECT_FALSE(a->IsInHighCoverLeftSide(4000));  // outside the table: no side
    EXPECT_FALSE(a->IsMoving());
    a->m_state = 9;
    EXPECT_TRUE(a->IsMoving());
    // With the kind cleared, the type alone must still count as moving: either field is enough.
    data->m_states[9]->m_kind = 0;
    data->m_states[9]->m_type = ActorState::TYPE_MOVE;
    EXPECT_TRUE(a->IsMoving());
    // An actor without a definition has no table to read, so the predicates must answer false
    // before they touch it.
    Actor bare(2);
    EXPECT_FALSE(bare.IsMoving());
    EXPECT_FALSE(bare.IsInCoverLeftSide(0));

    // Overheated only in a machine-gun state.
    Weapon gun;
    gun.m_isOverheated = true;
    Weapon* slots[1] = {&gun};
    a->m_weapons = slots;
    a->m_weaponCount = 1;
    // The same overheated gun gives true in state 189 and false in state 100, so both the weapon's
    // flag and a machine-gun state are needed.
    EXPECT_TRUE(a->IsInMGOverheated(189));
    EXPECT_FALSE(a->IsInMGOverheated(100));
    gun.m_isOverheated = false;
    EXPECT_FALSE(a->IsInMGOverheated(189));
    a->m_weapons = nullptr;
}

// A derived class that widens low cover changes the composite answers too.
TEST_F(ActorTest, CompositePredicatesGoThroughTheOverrides) {
    // 500 lies outside the low and high cover ranges, so IsInCover can answer true only by calling
    // the overridden IsInLowCover. The plain Actor below confirms that 500 is no cover state by
    // itself.
    struct WideCover : Actor {
        bool IsInLowCover(int state) override { return state == 500 || Actor::IsInLowCover(state); }
    } a;
    EXPECT_TRUE(a.IsInCover(500));
    EXPECT_FALSE(Actor().IsInCover(500));
}

// The class follows from the template id: 0, 34 and 35 are soldiers, 30 the glider, 31 the tank
// and 32 the jeep. IsMCActor covers all six, IsMC the three soldiers, and 33 belongs to none of
// them.
TEST_F(ActorTest, ClassPredicatesByTemplateAndDefinition) {
    struct Case {
        int templateId;
        bool mc, mcActor, glider, tank, jeep;
    } const cases[] = {
        {0, true, true, false, false, false},   {34, true, true, false, false, false},
        {35, true, true, false, false, false},  {30, false, true, true, false, false},
        {31, false, true, false, true, false},  {32, false, true, false, false, true},
        {33, false, false, false, false, false}, {1, false, false, false, false, false},
    };
    for (auto const& c : cases) {
        Actor a(1);
        a.m_templateId = c.templateId;
        EXPECT_EQ(c.mc, a.IsMC()) << c.templateId;
        EXPECT_EQ(c.mcActor, a.IsMCActor()) << c.templateId;
        EXPECT_EQ(c.glider, a.IsGlider()) << c.templateId;
        EXPECT_EQ(c.tank, a.IsTank()) << c.templateId;
        EXPECT_EQ(c.jeep, a.IsJeep()) << c.templateId;
    }
    for (int def : {2, 3, 4, 5}) {
        Actor a(1);
        // Infantry is decided by m_definition and not by the template id, with 3 and 4 as the
        // matching values.
        a.m_definition = def;
        EXPECT_EQ(def == 3 || def == 4, a.IsInfantry()) << def;
    }

    // On foot unless the soldier works a vehicle's machine gun.
    MC soldier;
    // IsMCOnFoot takes the machine-gun fields from the game's soldier, not from the actor that is
    // asked, so changing soldier changes the answer of onFoot.
    game->m_mc = &soldier;
    Actor onFoot(1);
    onFoot.m_templateId = 0;
    EXPECT_TRUE(onFoot.IsMCOnFoot());
    soldier.m_mgJeep = 12;
    EXPECT_FALSE(onFoot.IsMCOnFoot());
    // The jeep is released before the tank is set, so each of the two fields is shown to be enough
    // without the other.
    soldier.m_mgJeep = -1;
    soldier.m_mgTank = 3;
    EXPECT_FALSE(onFoot.IsMCOnFoot());
    Actor tank(1);
    tank.m_templateId = 31;
    // No machine gun is manned any more, so the false answer now comes from the tank's template
    // id.
    soldier.m_mgTank = -1;
    EXPECT_FALSE(tank.IsMCOnFoot());
}

TEST_F(ActorTest, ActivateWeaponsSkipsEmptySlots) {
    auto a = MakeActor();
    // An actor that has no weapons yet must accept the call and do nothing.
    a->ActivateWeapons(false);  // no weapons array
    Weapon w0, w2;
    Weapon* slots[3] = {&w0, nullptr, &w2};
    a->m_weapons = slots;
    a->m_weaponCount = 3;
    a->ActivateWeapons(false);
    EXPECT_FALSE(w0.m_isActive);
    EXPECT_FALSE(w2.m_isActive);
    a->ActivateWeapons(true);
    // Both weapons were switched off just before, so this shows the loop goes on past the empty
    // slot to the last weapon.
    EXPECT_TRUE(w0.m_isActive && w2.m_isActive);
    a->m_weapons = nullptr;
}

}  // namespace
