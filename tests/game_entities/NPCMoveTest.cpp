// Computer-controlled actors: turning and the movement step, obstacle avoidance and the
// contact with the player, and the push onto the render list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/C3DMatrix44.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/NPC.h"
#include "engine/C3DRenderObject.h"
#include "engine_c3d/C3DFixtures.h"
#include "support/MainFixture.h"

namespace {

// Height that stands for no ground at all. A tested step refuses it, while an untested step is
// taken and keeps its old z.
const float kNoGround = -999999.0f;

// One recorded UpdateLife call, without its last two arguments. The comparison operator lets
// EXPECT_EQ compare whole vectors, so the number and order of the calls count too.
struct LifeCall {
    int delta, attacker, type;
    bool operator==(LifeCall const& o) const { return delta == o.delta && attacker == o.attacker && type == o.type; }
};

// An NPC whose ground, free-move test and behaviour predicates the test sets, and which
// records its damage.
class TestNPC : public NPC {
public:
    explicit TestNPC(int levelIndex) : NPC(levelIndex) {}
    // Selects the kind of step: true puts the step under the ground test of
    // GroundAndCollisionTestOfTheStep, false lets it through at any height.
    bool IsFreeMove() override { return freeMove; }
    float GetTerrainHeight(float, float, float, bool, bool) override { return ground; }
    bool IsInMelee() override { return melee; }
    bool IsMoving() override { return moving; }
    // Only records and leaves m_life as the test set it, so an expected delta can be read off that
    // value: life 80 gives -80.
    bool UpdateLife(int delta, int attacker, int type, bool, int) override {
        lives.push_back({delta, attacker, type});
        return true;
    }
    bool freeMove = false;
    float ground = 0.0f;
    bool melee = false;
    bool moving = false;
    std::vector<LifeCall> lives;
};

// The controlled soldier with his cover state set by the test and his damage recorded instead of
// applied. His maximum life is fixed at 300, so damage that takes his current life of 200 cannot
// be confused with it.
class TestMC : public MC {
public:
    bool UpdateLife(int delta, int attacker, int type, bool, int) override {
        lives.push_back({delta, attacker, type});
        return true;
    }
    bool IsInHighCover(int) override { return highCover; }
    int GetMaxLife() override { return 300; }
    bool highCover = false;
    std::vector<LifeCall> lives;
};

// The radius travels in the size's x and the height in its z; y is unused. The position is set
// before the collision data is built from it, so calling this again moves the entity and rebuilds
// its shape.
void MakeCylinder(Entity& e, float x, float y, float z, float radius, float height) {
    e.m_pos->Set(x, y, z);
    C3DVector size(radius, 0.0f, height);
    e.InitCollisionData(Entity::COLLISION_CYLINDER, e.m_pos, &size, 0.0f);
}

// The sizes are full widths centred on the position: the cover 20 wide at x = 0 in the low cover
// test has its near face at x = -10.
void MakeBox(Entity& e, float x, float y, float z, float sx, float sy, float sz) {
    e.m_pos->Set(x, y, z);
    C3DVector size(sx, sy, sz);
    e.InitCollisionData(Entity::COLLISION_BOX, e.m_pos, &size, 0.0f);
}

// A game object with a controlled soldier, an entity table of 8 slots and one NPC at
// level index 1 walking 100 units per 1000 ms cycle; frames of 100 ms (a step of 10).
class NPCMoveTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        // A fixed seed keeps whatever the code draws at random the same from run to run.
        game->SRand(1234);
        game->m_frameTime = 100;
        game->m_multiplayerMode = 0;
        mc.reset(new TestMC());
        game->m_mc = mc.get();
        game->m_player = mc.get();
        // Far from the NPC at the origin: about 1414 units against 20 for the two radii, so a
        // movement test meets the player only if it moves him closer.
        MakeCylinder(*mc, 1000.0f, 1000.0f, 0.0f, 10.0f, 50.0f);
        game->m_entities = table;
        game->m_entityTableSize = 8;

        // The level index must match the table slot, since entities are looked up by index.
        npc.reset(new TestNPC(1));
        table[1] = npc.get();
        MakeCylinder(*npc, 0.0f, 0.0f, 0.0f, 10.0f, 50.0f);
        npc->m_objectivePos->Set(500.0f, 0.0f, 0.0f);
        model.reset(new GLObjAnimation3D(nullptr, nullptr));
        // The total time and its inverse must agree. With them a frame walks 100 units x 100 ms x
        // 0.001 x speed 1 = 10 units.
        model->m_totalTime = 1000;
        model->m_invTotalTime = 0.001f;
        modelPart = model.get();
        // The NPC stores the address of a pointer to the part, so both pointers are fixture
        // members; locals of SetUp would be gone by the time a test runs.
        modelVariant = &modelPart;
        npc->m_models = &modelVariant;
        npc->m_animSpeed = 1.0f;
        npc->m_displacement = 100.0f;
    }
    void TearDown() override {
        npc->m_models = nullptr;  // the part belongs to the fixture
        npc->m_actorData = nullptr;
        // The game's plain pointers are cleared before the objects behind them are destroyed, and
        // the game itself goes after the NPC and the player.
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game->m_mcJeep = nullptr;
        game->m_mcTank = nullptr;
        npc.reset();
        mc.reset();
        game.reset();
        MainTest::TearDown();
    }
    // A state table whose state 5 has the given type and direction offset; the NPC is in it.
    void EnterState(int type, float dirOffset) {
        // Frees the table of an earlier call. The NPC still points at it until m_actorData is set
        // below, so nothing may use the NPC in between.
        data.reset(new ActorData());
        data->m_stateCount = 6;
        data->m_states = new ActorState*[6];
        for (int i = 0; i < 6; ++i) data->m_states[i] = new ActorState();
        data->m_states[5]->m_type = type;
        data->m_states[5]->m_dirOffset = dirOffset;
        npc->m_actorData = data.get();
        npc->m_state = 5;
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<TestMC> mc;
    std::unique_ptr<TestNPC> npc;
    std::unique_ptr<GLObjAnimation3D> model;
    std::unique_ptr<ActorData> data;
    GLObjAnimation3D* modelPart = nullptr;
    GLObjAnimation3D** modelVariant = nullptr;
    // Plain pointers, null where a slot is empty. A test that puts a local entity here clears the
    // slot before it returns, because TearDown runs after that entity is gone.
    Entity* table[8] = {};
};

// The walking direction is the forced heading, or the yaw when that is -1000, plus the state's
// direction offset. Yaw 0 with offset 180 walks to x = -10 while the NPC goes on facing 0.
TEST_F(NPCMoveTest, WalksItsDisplacementAlongTheHeadingWithoutTurningItsYaw) {
    struct Case {
        const char* what;
        float forcedYaw, dirOffset;
        float x, y;
    } cases[] = {
        {"along the yaw", -1000.0f, 0.0f, 10.0f, 0.0f},
        {"forced heading", 90.0f, 0.0f, 0.0f, 10.0f},
        {"backward state", -1000.0f, 180.0f, -10.0f, 0.0f},
    };
    for (Case const& c : cases) {
        EnterState(ActorState::TYPE_MOVE, c.dirOffset);
        // Position and distance add up from call to call, so without this reset the second case
        // would start 10 units along and report 20 travelled.
        npc->m_pos->Set(0.0f, 0.0f, 0.0f);
        npc->m_yaw = 0.0f;
        npc->m_travelled = 0.0f;
        npc->m_forcedYaw = c.forcedYaw;
        npc->UpdateMovement();
        EXPECT_NEAR(c.x, npc->m_pos->x, 1e-2f) << c.what;
        EXPECT_NEAR(c.y, npc->m_pos->y, 1e-2f) << c.what;
        EXPECT_FLOAT_EQ(0.0f, npc->m_yaw) << c.what;
        EXPECT_NEAR(10.0f, npc->m_travelled, 1e-3f) << c.what;
    }
}

// A tested step may climb or drop 60 units at most, the limit included, and needs ground. A path
// state is exempt from the height limit, and an untested step from both rules.
TEST_F(NPCMoveTest, GroundAndCollisionTestOfTheStep) {
    struct Case {
        const char* what;
        bool freeMove;
        int type;
        float ground;
        bool taken;
        float z;
    } cases[] = {
        {"tested, 60 up", true, ActorState::TYPE_MOVE, 60.0f, true, 60.0f},
        {"tested, 61 up", true, ActorState::TYPE_MOVE, 61.0f, false, 0.0f},
        {"tested, 61 down", true, ActorState::TYPE_MOVE, -61.0f, false, 0.0f},
        {"tested, no ground", true, ActorState::TYPE_MOVE, kNoGround, false, 0.0f},
        {"path state, 61 up", true, ActorState::TYPE_PATH, 61.0f, true, 61.0f},
        {"untested, 61 up", false, ActorState::TYPE_MOVE, 61.0f, true, 61.0f},
        {"untested, no ground", false, ActorState::TYPE_MOVE, kNoGround, true, 0.0f},
    };
    for (Case const& c : cases) {
        EnterState(c.type, 0.0f);
        npc->m_pos->Set(0.0f, 0.0f, 0.0f);
        // A refused step overwrites the objective with the position, so it is set again for each
        // case; otherwise a taken step after a refused one would not find 500 here.
        npc->m_objectivePos->Set(500.0f, 0.0f, 0.0f);
        npc->m_yaw = 0.0f;
        npc->m_moveBlocked = false;
        // Gives a refused step a detour to end; starting from false, the check below would prove
        // nothing.
        npc->m_avoiding = true;
        npc->freeMove = c.freeMove;
        npc->ground = c.ground;
        npc->UpdateMovement();
        EXPECT_NEAR(c.taken ? 10.0f : 0.0f, npc->m_pos->x, 1e-2f) << c.what;
        EXPECT_FLOAT_EQ(c.z, npc->m_pos->z) << c.what;
        EXPECT_EQ(!c.taken, npc->m_moveBlocked) << c.what;
        if (!c.taken) {
            // A refused step makes the current position the objective and ends a detour.
            EXPECT_FLOAT_EQ(0.0f, npc->m_objectivePos->x) << c.what;
            EXPECT_FALSE(npc->m_avoiding) << c.what;
        } else {
            EXPECT_FLOAT_EQ(500.0f, npc->m_objectivePos->x) << c.what;
        }
    }
}

TEST_F(NPCMoveTest, AirborneAndHeldHeightIgnoreTheGround) {
    npc->ground = 40.0f;
    // A positive pitch points downwards, so the airborne step loses height.
    npc->m_pitch = 30.0f;
    npc->m_pos->Set(0.0f, 0.0f, 100.0f);
    npc->m_flags = NPC::FLAG_AIRBORNE;
    npc->UpdateMovement();
    EXPECT_NEAR(95.0f, npc->m_pos->z, 0.05f);  // sin(30) x step 10

    npc->m_pos->Set(0.0f, 0.0f, 100.0f);
    npc->m_flags = NPC::FLAG_KEEP_HEIGHT;
    npc->UpdateMovement();
    EXPECT_FLOAT_EQ(100.0f, npc->m_pos->z);
    // The pitch is still 30 degrees, yet the step covers its full length on the level; shortened
    // by cos(30) it would be 8.66.
    EXPECT_NEAR(10.0f, npc->m_pos->x, 1e-2f);

    npc->m_pos->Set(0.0f, 0.0f, 100.0f);
    npc->m_flags = NPC::FLAG_RIDING;
    npc->UpdateMovement();
    // A riding NPC does not take the step at all, neither horizontally nor in height.
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 100.0f), *npc->m_pos);
}

// The distance is measured after the step of 10: a point at 34.9 leaves 24.9 and ends the detour,
// one at 35.1 leaves 25.1 and keeps it.
TEST_F(NPCMoveTest, ADetourEndsWithin25OfItsPoint) {
    npc->m_avoiding = true;
    npc->m_objectivePos->Set(34.9f, 0.0f, 0.0f);  // 24.9 left after the step
    npc->UpdateMovement();
    EXPECT_FALSE(npc->m_avoiding);
    npc->m_pos->Set(0.0f, 0.0f, 0.0f);
    npc->m_avoiding = true;
    npc->m_objectivePos->Set(35.1f, 0.0f, 0.0f);
    npc->UpdateMovement();
    EXPECT_TRUE(npc->m_avoiding);
}

// UpdateRotation faces m_objectivePos and OrientToTarget faces m_aimPoint. Yaw is in degrees from
// +x towards +y, so (0, 100) gives 90 and (-100, 0) gives 180.
TEST_F(NPCMoveTest, TurningFacesTheObjectiveOrAimExceptOnAPathOrWithNoTurn) {
    npc->m_objectivePos->Set(0.0f, 100.0f, 0.0f);
    npc->m_aimPoint->Set(-100.0f, 0.0f, 0.0f);
    npc->UpdateRotation();
    EXPECT_NEAR(90.0f, npc->m_yaw, 0.1f);
    npc->OrientToTarget();
    // Normalised first, since straight back may come out as 180 or -180.
    EXPECT_NEAR(180.0f, Math::NormAngle360(npc->m_yaw), 0.1f);

    EnterState(ActorState::TYPE_MOVE, 90.0f);  // a side step: the yaw is turned away
    npc->UpdateRotation();
    // The objective lies at 90 degrees and the state walks 90 degrees off the yaw, so the yaw must
    // be 90 - 90 = 0 for the step to lead there.
    EXPECT_NEAR(0.0f, npc->m_yaw, 0.1f);

    EnterState(ActorState::TYPE_PATH, 0.0f);
    // A yaw that neither the objective nor the aim point would produce, so an unwanted turn shows.
    npc->m_yaw = 7.0f;
    npc->UpdateRotation();
    npc->OrientToTarget();
    EXPECT_FLOAT_EQ(7.0f, npc->m_yaw);

    // Back to a state that does turn, so that only the flag can hold the yaw at 7.
    EnterState(ActorState::TYPE_MOVE, 0.0f);
    npc->m_flags = NPC::FLAG_NO_TURN;
    npc->UpdateRotation();
    npc->OrientToTarget();
    EXPECT_FLOAT_EQ(7.0f, npc->m_yaw);
}

// Each side's push is scaled by the other's share of the total mass: against a soldier of 300 the
// player of 100 gets 300 / 400 = 0.75. A soldier who is not pushed does not raise the player's
// share, multiplayer makes the player's push 12.5 times as strong, and a total mass of zero gives
// no push.
TEST_F(NPCMoveTest, PlayerContactPushesByMassShare) {
    struct Case {
        const char* what;
        uint32_t flags;
        int multiplayer;
        int npcMass, playerMass;
        float npcPush, playerPush;
    } cases[] = {
        {"soldier not pushed", NPC::FLAG_NOT_PUSHED, 0, 100, 100, 0.0f, -0.5f},
        {"both pushed", 0, 0, 100, 100, 0.5f, -0.5f},
        {"multiplayer", NPC::FLAG_NOT_PUSHED, 1, 100, 100, 0.0f, -6.25f},
        {"heavier soldier", NPC::FLAG_NOT_PUSHED, 0, 300, 100, 0.0f, -0.75f},
        {"no mass", 0, 0, 0, 0, 0.0f, 0.0f},
    };
    for (Case const& c : cases) {
        MakeCylinder(*mc, 0.0f, 0.0f, 0.0f, 10.0f, 50.0f);  // 15 apart: overlap 5, / 5 = 1
        MakeCylinder(*npc, 15.0f, 0.0f, 0.0f, 10.0f, 50.0f);
        mc->m_push.Set(0.0f, 0.0f, 0.0f);
        npc->m_push.Set(0.0f, 0.0f, 0.0f);
        npc->m_flags = c.flags;
        npc->m_mass = c.npcMass;
        mc->m_mass = c.playerMass;
        game->m_multiplayerMode = c.multiplayer;
        // False although they touch: a mere push does not count as a handled contact, so the NPC
        // may still walk that frame.
        EXPECT_FALSE(npc->CheckCollisionWithMC()) << c.what;
        EXPECT_NEAR(c.npcPush, npc->m_push.x, 1e-3f) << c.what;
        EXPECT_NEAR(c.playerPush, mc->m_push.x, 1e-3f) << c.what;
        EXPECT_EQ(c.flags, npc->m_flags) << c.what;
    }

    // An invulnerable NPC never touches the player.
    mc->m_push.Set(0.0f, 0.0f, 0.0f);
    npc->m_invulnerable = true;
    npc->CheckCollisionWithMC();
    EXPECT_FLOAT_EQ(0.0f, mc->m_push.x);
}

// The speed must exceed the limit, 0.1 for the jeep and 10 for the tank; exactly at the limit
// nobody is hurt. Running over takes the NPC's whole life and names the vehicle's level index as
// the attacker.
TEST_F(NPCMoveTest, PlayerVehicleRunsOverAboveItsSpeed) {
    MCJeep jeep(nullptr, -1);
    MCTank tank(nullptr, -1);
    jeep.m_levelIndex = 5;
    tank.m_levelIndex = 6;
    game->m_mcJeep = &jeep;
    game->m_mcTank = &tank;
    struct Case {
        MCActor* vehicle;
        float speed;
        bool runOver;
    } cases[] = {{&jeep, 0.1f, false}, {&jeep, 0.11f, true}, {&tank, 10.0f, false}, {&tank, 10.5f, true}};
    for (Case const& c : cases) {
        game->m_player = c.vehicle;
        jeep.m_speed = tank.m_speed = c.speed;
        MakeCylinder(*c.vehicle, 0.0f, 0.0f, 0.0f, 10.0f, 50.0f);
        MakeCylinder(*npc, 15.0f, 0.0f, 0.0f, 10.0f, 50.0f);
        npc->m_life = 80;
        npc->lives.clear();
        EXPECT_FALSE(npc->CheckCollisionWithMC());
        std::vector<LifeCall> want;
        if (c.runOver) want.push_back({-80, c.vehicle->m_levelIndex, -1});
        EXPECT_EQ(want, npc->lives) << c.speed;
    }
}

TEST_F(NPCMoveTest, MovingVehicleBoxHurtsThePlayer) {
    Entity box(nullptr, 3);
    table[3] = &box;
    box.m_enabled = true;
    mc->m_extent->Set(0.0f, 0.0f, 40.0f);
    mc->m_life = 200;
    // The index of the box in the entity table. Through it the NPC touches the player with the
    // vehicle's box.
    npc->m_attachedCollision = 3;
    npc->m_life = 500;
    npc->moving = true;
    struct Case {
        const char* what;
        int gunJeep;
        bool highCover;
        std::vector<LifeCall> player, vehicle;
    } cases[] = {
        {"on foot", -1, false, {{-200, -1, 19}}, {}},
        {"on foot in high cover", -1, true, {}, {}},
        {"on a jeep gun", 4, false, {{-99, -1, 19}}, {{-500, -1, 19}}},
    };
    for (Case const& c : cases) {
        MakeCylinder(*mc, 0.0f, 0.0f, 0.0f, 10.0f, 50.0f);
        MakeBox(box, 0.0f, 0.0f, 0.0f, 40.0f, 40.0f, 60.0f);
        mc->m_mgJeep = c.gunJeep;
        mc->highCover = c.highCover;
        mc->lives.clear();
        npc->lives.clear();
        // True exactly when the player was hurt; UpdateMovement then leaves out the walking step.
        EXPECT_EQ(!c.player.empty(), npc->CheckCollisionWithMC()) << c.what;
        EXPECT_EQ(c.player, mc->lives) << c.what;
        EXPECT_EQ(c.vehicle, npc->lives) << c.what;
    }
    // Puts the player back on foot and out of cover, the case that cost him 200 above, so the
    // parked vehicle differs from it only in not moving.
    mc->m_mgJeep = -1;
    mc->highCover = false;
    mc->lives.clear();
    npc->moving = false;  // a parked vehicle hurts nobody
    EXPECT_FALSE(npc->CheckCollisionWithMC());
    EXPECT_TRUE(mc->lives.empty());

    // Contact handled: the vehicle does not walk that frame, yet its push still moves it.
    npc->moving = true;
    npc->m_pos->Set(0.0f, 0.0f, 0.0f);
    npc->m_push.Set(512.0f, 0.0f, 0.0f);  // decays to 512 x 150 / 256 x 0.1 = 30
    npc->UpdateMovement();
    // With the walking step of 10 added to the push this would be 40.
    EXPECT_NEAR(30.0f, npc->m_pos->x, 1e-3f);
    table[3] = nullptr;
}

// The slide is measured from the NPC to a point 12 units past the contact. A contact at -512 gives
// exactly -500 and is accepted; one at -514 would need -502 and is refused.
TEST_F(NPCMoveTest, SlideOutIsRefusedBeyond500) {
    npc->m_hitEdge = 0;
    npc->m_pos->Set(0.0f, 0.0f, 0.0f);
    struct Case {
        float hitX;
        bool ok;
        float dx;
    } cases[] = {{-400.0f, true, -388.0f}, {-512.0f, true, -500.0f}, {-514.0f, false, 0.0f}};
    for (Case const& c : cases) {
        npc->m_hitPointX = c.hitX;
        npc->m_hitPointY = 0.0f;
        float dx = 0.0f, dy = 0.0f;
        EXPECT_EQ(c.ok, npc->TryAvoidingCollision(dx, dy, -1)) << c.hitX;
        if (c.ok) {
            EXPECT_NEAR(c.dx, dx, 0.05f) << c.hitX;  // radius 10 + 2 beyond the contact
        }
    }
    // With no edge hit there is nothing to slide along, so the call fails.
    npc->m_hitEdge = -1;
    float dx = 0.0f, dy = 0.0f;
    EXPECT_FALSE(npc->TryAvoidingCollision(dx, dy, -1));
}

// The first kind saves a move state for the jump and leaves the offset at zero; the second saves
// nothing and returns a sideways offset instead.
TEST_F(NPCMoveTest, LowCoverOfKind4IsJumpedKind6SlidAlong) {
    CollisionGeometry cover(nullptr, -1);
    cover.m_templateId = 2;
    cover.m_levelIndex = 4;
    table[4] = &cover;
    MakeBox(cover, 0.0f, 0.0f, 0.0f, 20.0f, 100.0f, 10.0f);
    npc->m_pos->Set(-40.0f, 0.0f, 0.0f);
    npc->m_hitEdge = 3;
    npc->m_hitPointX = -10.0f;
    npc->m_hitPointY = 0.0f;
    npc->m_moveState = 8;

    cover.m_geometryKind = CollisionGeometry::KIND_LOW_COVER;
    float dx = 0.0f, dy = 0.0f;
    EXPECT_TRUE(npc->TryAvoidingCollision(dx, dy, 4));
    EXPECT_EQ(8, npc->m_savedMoveState);
    EXPECT_FLOAT_EQ(0.0f, dx);  // no slide: the jump takes over
    EXPECT_NEAR(0.0f, Math::NormAngle(npc->m_yaw), 0.1f);  // turned across the cover

    npc->melee = true;
    npc->m_state = 0;
    npc->TryAvoidingCollision(dx, dy, 4);
    EXPECT_EQ(296, npc->m_savedMoveState);

    // Clears what the jump saved, so the check below shows that sliding leaves this field alone.
    npc->m_savedMoveState = -1;
    cover.m_geometryKind = CollisionGeometry::KIND_LOW_COVER2;
    EXPECT_TRUE(npc->TryAvoidingCollision(dx, dy, 4));
    EXPECT_EQ(-1, npc->m_savedMoveState);
    // The contact at -10 less 12 is x = -22, which is 18 units from the NPC at -40.
    EXPECT_NEAR(18.0f, dx, 0.05f);  // to radius + 2 from the contact, on the NPC's side
    table[4] = nullptr;
}

TEST_F(NPCMoveTest, OnlyVisibleSpawnedNonTargetNPCsArePushed) {
    C3DMatrix44 view;
    view.SetIdentity();
    view.m[14] = -50.0f;  // depth = z - 50
    struct Case {
        const char* what;
        bool visible;
        int state, definition;
        bool pushed;
    } cases[] = {
        {"visible", true, 0, 3, true},
        {"invisible", false, 0, 3, false},
        {"unspawned", true, Actor::STATE_UNSPAWNED, 3, false},
        {"target object", true, 0, 17, false},
        {"dead, corpse gone", true, Actor::STATE_DEAD, 3, false},
    };
    for (Case const& c : cases) {
        npc->m_visible = c.visible;
        npc->m_state = c.state;
        npc->m_definition = c.definition;
        npc->m_pos->Set(1.0f, 2.0f, 70.0f);
        npc->m_alpha = -1.0f;  // a corpse's fade would be over
        // A value that pushing resets to 0, so a 9 left over shows that the NPC was turned away.
        npc->m_hiddenFrames = 9;
        npc->m_renderFlags = 0;
        npc->TryPushEnemyToRenderList(&view, nullptr);
        EXPECT_EQ(c.pushed ? 0 : 9, npc->m_hiddenFrames) << c.what;
        EXPECT_EQ(c.pushed ? 2 : 0, npc->m_renderFlags) << c.what;
        if (c.pushed) {
            EXPECT_FLOAT_EQ(20.0f, npc->m_viewDepth) << c.what;
        }
    }
}

// The per-NPC texture swaps act on the materials every NPC of the definition shares, so
// each draw must leave them as it found them.
TEST_F(NPCMoveTest, TextureSwapsAreUndoneInReverseAndOnlyWhenTheyReplacedSomething) {
    namespace dk = datakit::c3d;
    game->m_actorDefinitionCount = 0;
    game->SetEntitiesTextures();
    const int own = game->m_defaultActorTextures[0], level = game->m_levelActorTextures[0];
    // If the two textures were the same, a swap that was not undone could not be seen.
    ASSERT_NE(own, level);
    struct Case {
        const char* what;
        int person, multiplayer, bodyVariant;
        int before;
    } cases[] = {
        {"level texture", -1, 0, 0, own},
        {"named person", 15, 0, 0, own},
        {"multiplayer skin", -1, 1, 2, own},
        {"person and skin", 15, 1, 3, own},
        {"nothing to replace", -1, 0, 0, level},
    };
    for (Case const& c : cases) {
        dk::Geometry g = c3dtest::OneQuad(c.before);
        // Four materials start with the same texture, and a second primitive draws with the last
        // of them, so both material 0 and material 3 are in use and are checked after the draw.
        for (int i = 0; i < 3; ++i) g.materials.push_back(g.materials[0]);
        g.meshes[0].primitives.push_back(g.meshes[0].primitives[0]);
        g.meshes[0].primitives[1].material = 3;
        std::unique_ptr<C3DResGeom> geom(c3dtest::LoadGeom(dk::GeometryBlock(g)));
        ASSERT_NE(nullptr, geom);
        C3DRenderObject ro;
        ro.Init(geom.get(), nullptr);
        model->m_pRenderObject = &ro;

        npc->m_definition = 0;
        npc->m_state = 0;
        npc->m_person = c.person;
        npc->m_bodyVariant = c.bodyVariant;
        game->m_multiplayerMode = c.multiplayer;
        npc->m_yaw = 12.0f;
        // Differs from the yaw, so a draw that left the render yaw behind in m_yaw would be
        // noticed.
        npc->m_renderYaw = 80.0f;
        // The counter is static and may carry over from earlier draws, so only its increase is
        // compared.
        const int drawn = Main::s_nEnemiesRendered;
        npc->Render(false, false, nullptr);
        // The render object is local to this pass of the loop, so the model must let go of it
        // before it is destroyed.
        model->m_pRenderObject = nullptr;

        EXPECT_EQ(c.before, geom->m_pMaterials[0].GetTextureId()) << c.what;
        EXPECT_EQ(c.before, geom->m_pMaterials[3].GetTextureId()) << c.what;
        EXPECT_FLOAT_EQ(12.0f, npc->m_yaw) << c.what;
        EXPECT_EQ(drawn + 1, Main::s_nEnemiesRendered) << c.what;
        EXPECT_EQ(-1, game->m_forcedShader) << c.what;
    }
}

}  // namespace
