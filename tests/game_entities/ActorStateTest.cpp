// The actor state machine: animation group choice, cycle ends chaining or looping, root
// motion, the low-cover vault, state events and state sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MCActor.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/ScriptedCamera.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/C3DWriter.h"

namespace {
namespace dk = datakit::c3d;

// The terrain height that means there is no ground at all. The tests that return it expect steps
// and vaults to be refused and the actor's height to stay as it was.
const float kNoGround = -999999.0f;

// Animation ids bound to model 1; 1 moves pivot 1 by (30, 0, 0) over its cycle.
enum { kWalk = 1, kStill = 2, kOther = 3 };
const int kCycleMs = 200;

// Builds a cycle whose root stays at the origin while the child pivot slides dx along x. Ids 100
// and 101 are those of the pivots in TwoPivots.
dk::Animation Anim(float dx) {
    dk::Animation a;
    a.durationMs = kCycleMs;
    dk::AniPivot root, node;
    root.id = 100;
    node.id = 101;
    root.flags = node.flags = 1;
    root.position = {dk::Constant(0), dk::Constant(0), dk::Constant(0)};
    // Key times are in seconds while durationMs is in milliseconds, so the last key falls at 0.2
    // and the full dx is reached just as the cycle ends.
    node.position = {dk::Linear(0, 0, kCycleMs * 0.001f, dx), dk::Constant(0), dk::Constant(0)};
    a.pivots = {root, node};
    return a;
}

dk::Geometry TwoPivots() {
    dk::Geometry g;
    dk::Material m;
    m.textureId = 5;
    g.materials.push_back(m);
    dk::Pivot root, node;
    root.flags = node.flags = 1;
    root.parent = -1;
    root.id = 100;
    // The parent is a position in the pivot list, not an id: 0 is the root, and the root's own -1
    // means it has none.
    node.parent = 0;
    node.id = 101;
    g.pivots = {root, node};
    dk::Mesh quad;
    quad.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    quad.indices = {0, 1, 2, 3};
    quad.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    dk::Primitive p;
    // The four corners are drawn as two triangles that share the diagonal from corner 0 to corner
    // 2.
    p.indices = {0, 1, 2, 0, 2, 3};
    quad.primitives.push_back(p);
    g.meshes.push_back(quad);
    return g;
}

template <class T>
T* Array(std::vector<T> const& v) {
    // An empty list still yields a one-element array, so the pointer is not null. The caller takes
    // the array over and it has to be released with delete[].
    T* a = new T[v.size() > 0 ? v.size() : 1];
    for (size_t i = 0; i < v.size(); ++i) a[i] = v[i];
    return a;
}

// The part a derived SetState plays: the base step, the new id, the group, the start.
template <class Base>
class Rig : public Base {
public:
    using Base::Base;
    void SetState(int state, float yaw) override {
        // The qualified name calls Actor's own step directly, so a Rig over MCActor goes past any
        // override in between.
        Base::Actor::SetState(state, yaw);
        this->m_state = state;
        // ChooseAnim looks at m_state and SetStateAnim starts what it chose, so the id has to be
        // stored first and these two calls must keep this order.
        this->ChooseAnim();
        this->SetStateAnim(false, false, false, once);
        // With -1 no state sound counts as current, so a test that still reads -1 later knows that
        // none was started.
        this->m_stateSound = -1;
        entered.push_back(state);
    }
    // The same height comes back for any position, which lets a test raise, lower or remove the
    // ground by setting one field.
    float GetTerrainHeight(float, float, float, bool, bool) override { return ground; }
    bool IsInHighCover(int) override { return false; }
    // Only counted, so that the vault tests can tell whether and how often the cover was left.
    void ExitFromCover(bool) override { ++exits; }
    // Passed on as the last argument of SetStateAnim; when true, the end of the cycle does not
    // lead on to the next state.
    bool once = false;
    float ground = 0.0f;
    int exits = 0;
    std::vector<int> entered;
};

class Player : public Rig<MCActor> {
public:
    explicit Player(int index) : Rig<MCActor>(index) {}
    void RenderCrossHair(bool) override {}
    // Update and PostProcess go straight to Actor, so the player runs the shared state machine
    // without the steps MCActor would add. Movement rules for the player are still tested, as the
    // object itself remains an MCActor.
    void Update() override { Actor::Update(); }
    void PostProcess() override { Actor::PostProcess(); }
};

using TestActor = Rig<Actor>;

class ActorStateTest : public MainTest {
protected:
    static const int kSlots = 16;
    static const int kActor = 5;

    void SetUp() override {
        MainTest::SetUp();
        m_dir.WriteBin("models", dk::ModelsArchive({{1, dk::GeometryBlock(TwoPivots())}}));
        m_dir.WriteBin("modelsanims", dk::AnimationsArchive({{kWalk, dk::AnimationBlock(Anim(30))},
                                                             {kStill, dk::AnimationBlock(Anim(0))},
                                                             {kOther, dk::AnimationBlock(Anim(0))}}));
        game.reset(new RecordingMain());
        game->LinkEngine();
        game->Init3DSounds();
        // A fixed seed makes the random choices of animations and sounds the same on every run.
        game->SRand(1234);
        // With 60 ms frames and a 200 ms cycle, three updates reach 180 ms and the fourth reaches
        // 240 ms. Most tests here count on the cycle ending in that fourth update.
        game->m_frameTime = 60;
        models.RequestModel(1);
        models.LoadAll("models", false);
        for (int id : {kWalk, kStill, kOther}) anims.RequestAnim(id, 1);
        anims.LoadAll("modelsanims", &models);
        // The parentheses fill the table with nulls, which TearDown relies on when it deletes each
        // slot.
        game->m_entities = new Entity*[kSlots]();
        game->m_entityTableSize = kSlots;
        data.m_partCount = 1;
        data.m_variantCount = 1;
        data.m_allocVariantCount = 1;
        data.m_modelIds = new int32_t*[1]{new int32_t[1]{1}};
        data.m_lodDistances = new int32_t[1]{0};
        data.m_stateCount = 200;
        data.m_states = new ActorState*[data.m_stateCount];
        for (int i = 0; i < data.m_stateCount; ++i) {
            data.m_states[i] = new ActorState();
            // Every id starts as a valid state that plays kStill and, with no next state, loops. A
            // test therefore has to describe only the states it treats differently.
            State(i, {kStill}, -1);
        }
    }
    // The parts were built by the fixture, so they are freed here and the actors' pointers cleared
    // before the entities themselves are deleted.
    void TearDown() override {
        for (Actor* a : rigged) {
            for (int p = 0; p < data.m_partCount; ++p) delete a->m_models[0][p];
            delete[] a->m_models[0];
            delete[] a->m_models;
            a->m_models = nullptr;
        }
        for (int i = 0; i < kSlots; ++i) delete game->m_entities[i];
        delete[] game->m_entities;
        game->m_entities = nullptr;
        // The player sits in one of the slots just deleted, so the pointer is only cleared.
        game->m_player = nullptr;
        delete game->m_cameraController;
        game->m_cameraController = nullptr;
        game.reset();
        MainTest::TearDown();
    }

    // Replaces the animations, the next state and the type, and frees the previous id list.
    // Sounds, events and the other fields keep their values, and the returned reference lets a
    // test set them.
    ActorState& State(int id, std::vector<int> animIds, int next, int type = 0) {
        ActorState& s = *data.m_states[id];
        delete[] s.m_anims;
        s.m_animCount = static_cast<int>(animIds.size());
        s.m_anims = Array(animIds);
        s.m_nextState = next;
        s.m_type = type;
        return s;
    }
    void Sounds(int id, std::vector<int> sounds) {
        ActorState& s = *data.m_states[id];
        delete[] s.m_sounds;
        s.m_soundCount = static_cast<int>(sounds.size());
        s.m_sounds = Array(sounds);
    }

    // Puts the actor into the entity table with its model parts built.
    template <class A>
    A* Make(A* a, int index = kActor) {
        game->m_entities[index] = a;
        a->m_actorData = &data;
        a->m_active = true;
        a->m_animSpeed = 1.0f;
        a->m_models = new GLObjAnimation3D**[1];
        // Sized by the part count at this moment, while Drop and TearDown free by the count they
        // find later. A test must therefore change m_partCount before making an actor, not after.
        a->m_models[0] = new GLObjAnimation3D*[data.m_partCount];
        for (int p = 0; p < data.m_partCount; ++p) {
            a->m_models[0][p] = new GLObjAnimation3D(&models, &anims);
            a->m_models[0][p]->Load(1, false);
        }
        // Remembers that this actor's parts belong to the fixture; TearDown and Drop work from
        // this list.
        rigged.push_back(a);
        return a;
    }
    TestActor* MakeActor() { return Make(new TestActor(kActor)); }
    // Frees an actor made by Make before the test ends.
    void Drop(Actor* a) {
        for (int p = 0; p < data.m_partCount; ++p) delete a->m_models[0][p];
        delete[] a->m_models[0];
        delete[] a->m_models;
        a->m_models = nullptr;
        // The actor leaves both the list and the entity table before it is deleted, otherwise
        // TearDown would free it a second time. Tests that make an actor per case need this, since
        // each new one takes the same slot.
        rigged.erase(std::find(rigged.begin(), rigged.end(), a));
        game->m_entities[a->m_levelIndex] = nullptr;
        delete a;
    }

    // The slot word that holds the actor's request for a sound id, 0 when none.
    uint32_t Slot(int id, int entity = kActor) {
        for (int s = 0; s < 2; ++s) {
            uint32_t w = game->m_soundSlots[id][s];
            // The low 16 bits hold the entity index plus one, so an empty word cannot pass for
            // entity 0. Actor 5 is found as 6, and a word with bit 26 set does not match.
            if ((w & 0x0400FFFFu) == static_cast<uint32_t>(entity + 1)) return w;
        }
        return 0;
    }
    // Bits 31, 30 and 29 are independent flags, so one request can be both started and looped. A
    // word of 0, meaning no request, answers false to all three.
    static bool Started(uint32_t w) { return (w & (1u << 31)) != 0; }
    static bool Looped(uint32_t w) { return (w & (1u << 29)) != 0; }
    static bool Stopped(uint32_t w) { return (w & (1u << 30)) != 0; }

    std::unique_ptr<RecordingMain> game;
    GLObjModelMgr models{4};
    GLObjAnimMgr anims;
    ActorData data;
    std::vector<Actor*> rigged;
};

TEST_F(ActorStateTest, ChooseAnimPicksOneWholeGroupOfPartIds) {
    data.m_partCount = 2;
    State(3, {1, 2, 3, 1, 2, 3}, -1);
    State(4, {1, 2}, -1);
    TestActor* a = MakeActor();
    a->m_state = 3;
    std::set<int> seen;
    // Six ids for two parts make three groups, and m_animSet is the offset of a group's first id:
    // 0, 2 or 4. An odd value would mix ids from two groups. Sixty draws are ample to meet all
    // three.
    for (int i = 0; i < 60; ++i) {
        a->ChooseAnim();
        seen.insert(a->m_animSet);
    }
    EXPECT_EQ((std::set<int>{0, 2, 4}), seen);
    // A = P: group 0, and no random number is drawn.
    a->m_state = 4;
    int64_t before[4];
    std::memcpy(before, game->m_randState, sizeof before);
    // A stale offset is planted first, so the 0 expected below must have been written by
    // ChooseAnim.
    a->m_animSet = 2;
    a->ChooseAnim();
    EXPECT_EQ(0, a->m_animSet);
    // An unchanged generator state shows that a single group costs no draw, which keeps the
    // sequence of later random choices the same.
    EXPECT_EQ(0, std::memcmp(before, game->m_randState, sizeof before));
}

TEST_F(ActorStateTest, CycleEndChainsToTheNextStateUnlessStartedOnce) {
    State(5, {kStill}, 12);
    State(12, {kOther}, -1);
    for (bool once : {false, true}) {
        TestActor* a = MakeActor();
        a->once = once;
        a->SetState(5, 0.0f);
        // Of the masked bits, 0x10 is set either way; 0x01 appears for a normal start and 0x04 for
        // a single run.
        EXPECT_EQ(once ? 0x14 : 0x11, a->m_models[0][0]->m_playFlags & 0x15);
        for (int f = 0; f < 3; ++f) a->Update();  // 180 ms of a 200 ms cycle
        EXPECT_EQ(5, a->m_state);
        EXPECT_FALSE(a->m_animEnded);
        // The fourth frame passes 200 ms. The end flag stays readable for this frame even when the
        // chain has already entered state 12.
        a->Update();
        EXPECT_TRUE(a->m_animEnded);
        EXPECT_EQ(once ? 5 : 12, a->m_state) << "once " << once;
        // State 12 has no next state, so ten more frames, several cycles, must leave it in place.
        for (int f = 0; f < 10; ++f) a->Update();
        EXPECT_EQ(once ? 5 : 12, a->m_state);
        Drop(a);
    }
}

TEST_F(ActorStateTest, LoopingStateCountsOneLoopPerCycle) {
    TestActor* a = MakeActor();
    a->SetState(7, 0.0f);
    a->m_travelled = 55.0f;
    int ends = 0;
    // The time past each end has to carry into the next cycle: the ends at 200, 400, 600 and 800
    // ms all fall within 840 ms. Restarting from zero would take four frames per cycle and give
    // only three ends.
    for (int f = 0; f < 14; ++f) {  // 840 ms: four cycle ends
        a->Update();
        ends += a->m_animEnded ? 1 : 0;
    }
    EXPECT_EQ(4, ends);
    EXPECT_EQ(4, a->m_loopCount);
    EXPECT_EQ(7, a->m_state);
    // A loop restarts the animation without going through SetState, so the state is entered just
    // once, yet the travelled distance is cleared.
    EXPECT_EQ((std::vector<int>{7}), a->entered);
    EXPECT_EQ(0.0f, a->m_travelled);
}

TEST_F(ActorStateTest, RootMotionStepIsTurnedByYawPlus90AndTheAnchorFollows) {
    struct Case { float yaw, x, y; };
    // The step (30, 0, 0) is turned by yaw + 90. Yaw 0 gives (0, 30), yaw 90 makes a half turn to
    // (-30, 0), and yaw -90 cancels out and leaves (30, 0).
    const Case cases[] = {{0.0f, 0.0f, 30.0f}, {90.0f, -30.0f, 0.0f}, {-90.0f, 30.0f, 0.0f}};
    State(9, {kWalk}, -1).m_rootMotion = true;
    for (Case const& c : cases) {
        TestActor* a = MakeActor();
        a->m_pos->Set(100.0f, 200.0f, 0.0f);
        a->m_yaw = c.yaw;
        a->SetState(9, c.yaw);
        // The animation holds the anchor's own address, so moving the anchor moves the drawn model
        // without another call.
        EXPECT_EQ(a->m_anchor, a->m_models[0][0]->m_pAnimPos);
        for (int f = 0; f < 3; ++f) a->Update();
        EXPECT_FLOAT_EQ(100.0f, a->m_pos->x);  // no step before the cycle ends
        a->Update();
        EXPECT_NEAR(100.0f + c.x, a->m_pos->x, 1e-3) << "yaw " << c.yaw;
        EXPECT_NEAR(200.0f + c.y, a->m_pos->y, 1e-3) << "yaw " << c.yaw;
        // The anchor has to take the same step as the position, or the model would be drawn away
        // from where the actor stands.
        EXPECT_EQ(*a->m_pos, *a->m_anchor);
        Drop(a);
    }
}

TEST_F(ActorStateTest, ThePlayersRootStepIsRefusedOffGroundOrPastAHeightChangeOf100) {
    struct Case { float ground; bool moves; };
    // A change of exactly 100 up or down is still accepted; the limit is passed at 100.5 and -101.
    // The missing ground is refused as well.
    const Case cases[] = {{0.0f, true}, {100.0f, true}, {-100.0f, true}, {100.5f, false}, {-101.0f, false},
                          {kNoGround, false}};
    State(9, {kWalk}, -1).m_rootMotion = true;
    Player* p = Make(new Player(kActor));
    game->m_player = p;
    p->m_bodyYaw = 0.0f;
    p->m_viewYawOffset = 90.0f;  // turned by 0 + 90 + 90
    for (Case const& c : cases) {
        p->m_pos->Set(0.0f, 0.0f, 0.0f);
        p->ground = c.ground;
        p->SetState(9, 0.0f);
        for (int f = 0; f < 4; ++f) p->Update();
        // Makes sure the cycle did end, since otherwise an unmoved player could simply mean that
        // the step was not due yet.
        ASSERT_TRUE(p->m_animEnded);
        EXPECT_NEAR(c.moves ? -30.0f : 0.0f, p->m_pos->x, 1e-3) << "ground " << c.ground;
        EXPECT_NEAR(0.0f, p->m_pos->y, 1e-3);
        EXPECT_EQ(*p->m_pos, *p->m_anchor);
    }
}

TEST_F(ActorStateTest, TypeThreeStateSnapsToTheGroundAtTheCycleEnd) {
    State(10, {kStill}, -1, ActorState::TYPE_PATH);
    TestActor* a = MakeActor();
    a->m_pos->Set(0.0f, 0.0f, 40.0f);
    a->SetState(10, 0.0f);
    a->ground = 12.0f;
    for (int f = 0; f < 3; ++f) a->Update();
    EXPECT_EQ(40.0f, a->m_pos->z);
    a->Update();
    EXPECT_EQ(12.0f, a->m_pos->z);
    a->ground = kNoGround;
    // Four more frames reach 480 ms and so pass the second cycle end at 400. Without ground there
    // is nothing to snap to, and the old height stays.
    for (int f = 0; f < 4; ++f) a->Update();
    EXPECT_EQ(12.0f, a->m_pos->z);
}

// A low cover 50 x 400 centred on x = 300; of the edges a segment along +x crosses, the
// first in corner order is the face on x = 325.
class VaultTest : public ActorStateTest {
protected:
    void SetUp() override {
        ActorStateTest::SetUp();
        // States 16 and 30 have the type a jump state must have, while 31 is the ordinary state
        // from which the actor sets out.
        State(16, {kStill}, -1, ActorState::TYPE_PATH);
        State(30, {kStill}, -1, ActorState::TYPE_PATH);
        State(31, {kStill}, -1, ActorState::TYPE_IDLE);
        cover = new CollisionGeometry(nullptr, kCover);
        cover->m_pos->Set(300.0f, 0.0f, 0.0f);
        C3DVector size(50.0f, 400.0f, 60.0f);
        // Centred on (300, 0), this size covers x from 275 to 325 and y from -200 to 200, so a
        // jump along y = 0 crosses it well away from its ends.
        cover->InitCollisionData(Entity::COLLISION_BOX, cover->m_pos, &size, 0.0f);
        cover->m_geometryKind = CollisionGeometry::KIND_LOW_COVER;
        // The entity table owns the cover from here on, and TearDown deletes it with the other
        // slots.
        game->m_entities[kCover] = cover;
        actor = MakeActor();
        actor->m_state = 31;
    }
    static const int kCover = 9;
    CollisionGeometry* cover = nullptr;
    TestActor* actor = nullptr;
};

TEST_F(VaultTest, LandingUpTo350UnitsAwayIsAllowed) {
    // Reach past the edge: 100, or 80 for the vault state 16.
    struct Case { int jumpState; float startX; bool ok; };
    // The landing is the face at 325 plus the reach. For state 30 that is 425, which is 350 from
    // 75 and 350.01 from 74.99; for state 16 it is 405, which is 350 from 55.
    const Case cases[] = {{30, 75.0f, true}, {30, 74.99f, false}, {16, 55.0f, true}, {16, 54.99f, false}};
    for (Case const& c : cases) {
        actor->m_pos->Set(c.startX, 0.0f, 0.0f);
        EXPECT_EQ(c.ok, actor->TryJumpOverLowCover(kCover, -1, 0.0f, c.jumpState, false))
            << c.jumpState << " from " << c.startX;
        EXPECT_EQ(c.startX, actor->m_pos->x);
        EXPECT_EQ(31, actor->m_state);  // apply false: nothing entered
    }
    actor->m_pos->Set(75.0f, 0.0f, 0.0f);
    ASSERT_TRUE(actor->TryJumpOverLowCover(kCover, -1, 0.0f, 30, true));
    EXPECT_EQ(30, actor->m_state);
    EXPECT_EQ(1, actor->exits);
    // Entering the jump stores the distance to cover, 425 - 75, but does not move the actor yet.
    EXPECT_NEAR(350.0f, actor->m_displacement, 1e-3);
    EXPECT_EQ(75.0f, actor->m_pos->x);
}

TEST_F(VaultTest, RefusedWithoutMovingForWrongStatesCoversAndLandings) {
    // From x = 100 the landing at 425 is 325 away and within the limit, so each refusal below
    // comes from the one condition being changed.
    actor->m_pos->Set(100.0f, 0.0f, 0.0f);
    EXPECT_FALSE(actor->TryJumpOverLowCover(kCover, -1, 0.0f, 31, true));  // jump state not type 3
    actor->m_state = 30;
    EXPECT_FALSE(actor->TryJumpOverLowCover(kCover, -1, 0.0f, 30, true));  // already in a type-3 state
    actor->m_state = 31;
    cover->m_geometryKind = CollisionGeometry::KIND_LOW_COVER2;
    EXPECT_FALSE(actor->TryJumpOverLowCover(kCover, -1, 0.0f, 30, true));
    cover->m_geometryKind = CollisionGeometry::KIND_LOW_COVER;
    EXPECT_FALSE(actor->TryJumpOverLowCover(kSlots + 3, -1, 0.0f, 30, true));  // outside the table
    // The ground now lies 101 below the actor's height; the next case takes it away altogether.
    actor->ground = -101.0f;
    EXPECT_FALSE(actor->TryJumpOverLowCover(kCover, -1, 0.0f, 30, true));
    actor->ground = kNoGround;
    EXPECT_FALSE(actor->TryJumpOverLowCover(kCover, -1, 0.0f, 30, true));
    EXPECT_EQ(C3DVector(100.0f, 0.0f, 0.0f), *actor->m_pos);
    EXPECT_EQ(31, actor->m_state);
    EXPECT_EQ(0, actor->exits);
}

TEST_F(ActorStateTest, EventsAreFoundByKindAndCodeFirstInListOrder) {
    ActorState& s = State(6, {kStill}, -1);
    s.m_eventCount = 4;
    // A key holds the kind in its high byte and the code in its low byte, so 0x0203 is kind 2,
    // code 3. It is listed twice with targets 7 and 9, and the earlier entry must win.
    s.m_eventKeys = Array<int32_t>({0x0105, 0x0203, 0x0203, 0x0204});
    s.m_eventStarts = Array<int32_t>({0, 0, 0, 0});
    s.m_eventEnds = Array<int32_t>({0, 0, 0, 0});
    s.m_eventTargets = Array<int32_t>({4, 7, 9, -1});
    TestActor* a = MakeActor();
    EXPECT_EQ(7, a->GetActionForStateTrigger(6, 2, 3));
    EXPECT_EQ(4, a->GetActionForStateTrigger(6, 1, 5));
    EXPECT_EQ(-1, a->GetActionForStateTrigger(6, 2, 4));   // the event's own target is -1
    EXPECT_EQ(-1, a->GetActionForStateTrigger(6, 3, 2));   // kind and code swapped
    EXPECT_EQ(-1, a->GetActionForStateTrigger(500, 2, 3)); // outside the table
    // The low byte of the key, here 3, is the index into the key table, and the entry found there
    // is the single bit 1 << 3.
    EXPECT_EQ(0x8u, Actor::m_stateKeys[0x0203 & 0xFF]);
}

TEST_F(ActorStateTest, StateSoundsPlayInTurnLoopAloneAndStopOnTheNextState) {
    Sounds(8, {200, 201, 202});
    Sounds(11, {210});
    TestActor* a = MakeActor();
    a->m_definition = 4;
    // No weapon is held, so a weapon sound cannot take the place of the state's own list.
    a->m_currentWeapon = -1;
    a->SetState(8, 0.0f);
    // Each of the three in turn, once each, when the previous one no longer plays.
    for (int id : {200, 201, 202}) {
        a->CheckStateSounds(false);
        EXPECT_TRUE(Started(Slot(id))) << id;
        EXPECT_FALSE(Looped(Slot(id)));
        EXPECT_EQ(id, a->m_stateSound);
    }
    // The fourth call wraps round to the first sound. The index names the next one to play, so it
    // is already at 1 while 200 is current.
    a->CheckStateSounds(false);
    EXPECT_EQ(200, a->m_stateSound);
    EXPECT_EQ(1, a->m_stateSoundIndex);
    // Leaving the state stops its sounds; a one-sound state loops its sound.
    a->SetState(11, 0.0f);
    EXPECT_TRUE(Stopped(Slot(201)));
    EXPECT_EQ(0, a->m_stateSoundIndex);
    a->CheckStateSounds(false);
    EXPECT_TRUE(Started(Slot(210)) && Looped(Slot(210)));
    // A dead state plays nothing.
    data.m_states[12]->m_kind = ActorState::KIND_DEAD;
    Sounds(12, {220});
    a->SetState(12, 0.0f);
    a->CheckStateSounds(false);
    // A word of 0 means that the sound was not even requested, which is stronger than finding it
    // stopped.
    EXPECT_EQ(0u, Slot(220));
}

TEST_F(ActorStateTest, AVehicleLoopsOneRandomSoundAndAWeaponSoundWins) {
    Sounds(8, {200, 201, 202});
    TestActor* a = MakeActor();
    a->m_definition = 7;
    a->m_currentWeapon = -1;
    a->SetState(8, 0.0f);
    a->CheckStateSounds(false);
    // Which of the three is chosen depends on the generator, so only the range is checked.
    ASSERT_GE(a->m_stateSound, 200);
    ASSERT_LE(a->m_stateSound, 202);
    EXPECT_TRUE(Looped(Slot(a->m_stateSound)));
    // With a weapon sound for slot 1 the candidate is that sound.
    data.m_states[13]->m_weaponSoundCount = 2;
    // The list is indexed by the current weapon, so weapon 1 gets 230 and weapon 0 has none. The
    // state's own 240 and 241 must then lose.
    data.m_states[13]->m_weaponSounds = Array<int32_t>({-1, 230});
    Sounds(13, {240, 241});
    a->m_currentWeapon = 1;
    a->SetState(13, 0.0f);
    a->CheckStateSounds(false);
    EXPECT_EQ(230, a->m_stateSound);
    EXPECT_TRUE(Looped(Slot(230)));
}

TEST_F(ActorStateTest, LeavingAStateStopsItsOwnSoundsAndItsNoSoundEntriesStopNothing) {
    data.m_states[13]->m_weaponSoundCount = 2;
    data.m_states[13]->m_weaponSounds = Array<int32_t>({-1, 230});
    Sounds(13, {-1, 240});
    TestActor* a = MakeActor();
    a->SetState(13, 0.0f);
    // The three sounds are requested directly, so the test does not depend on which of them the
    // state would have picked for itself.
    for (int id : {149, 230, 240}) game->PlayEntitySfx(id, kActor, true, false, -1);
    a->SetState(11, 0.0f);
    EXPECT_TRUE(Stopped(Slot(230)));
    EXPECT_TRUE(Stopped(Slot(240)));
    // The engine sound is none of the state's: the -1 entries leave it playing.
    EXPECT_TRUE(Started(Slot(149)));
    EXPECT_FALSE(Stopped(Slot(149)));
}

TEST_F(ActorStateTest, StateSoundGateByDefinitionGameAndCameraDistance) {
    TestActor* a = MakeActor();
    a->m_definition = 3;
    ASSERT_TRUE(a->IsInfantry());
    ScriptedCamera camera(nullptr);
    game->m_cameraController = new CameraController();
    game->m_cameraController->m_currentCamera = &camera;
    Sounds(8, {200});
    Sounds(183, {250});
    struct Case { int definition; bool multiplayer; float cameraX; int state; int played; };
    // Definition 3 is silent outside multiplayer. Definition 4 is heard at 599 units from the
    // camera but not at 600, while definition 7 still plays at 5000. In state 183, definition 3
    // ends up with 200, the sound listed for state 8, and definition 4 plays the state's own 250.
    const Case cases[] = {{3, false, 0.0f, 8, -1},   {3, true, 0.0f, 8, 200},    {4, false, 599.0f, 8, 200},
                          {4, false, 600.0f, 8, -1}, {7, false, 5000.0f, 8, 200}, {3, true, 0.0f, 183, 200},
                          {4, false, 0.0f, 183, 250}};
    for (Case const& c : cases) {
        // The sound slots are set up afresh for each case, so a request made in the previous one
        // does not affect the next.
        game->Init3DSounds();
        game->m_multiplayerMode = c.multiplayer ? 1 : 0;
        // The actor is not moved in this test, so the camera's x alone sets the distance between
        // them.
        camera.m_pos.Set(c.cameraX, 0.0f, 0.0f);
        a->m_definition = c.definition;
        a->SetState(c.state, 0.0f);
        // The check goes in through the event step because the gate is applied before a sound is
        // chosen; SetState has just put m_stateSound to -1, and a closed gate leaves it there.
        a->CheckStateTriggeredEvents();
        EXPECT_EQ(c.played, a->m_stateSound) << "definition " << c.definition << " state " << c.state;
    }
    game->m_multiplayerMode = 0;
    // The camera is a local that ends with this test, while the controller lives on until
    // TearDown, so the link between them is cut first.
    game->m_cameraController->m_currentCamera = nullptr;
}

}  // namespace
