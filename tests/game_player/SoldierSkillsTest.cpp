// The soldier's dash between covers, grenade throw, melee and tank melee, each test on a
// fresh state table (SoldierTest) with the level's covers, enemies and tank made here.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "SoldierFixture.h"
#include "game/entities/Soldier.h"
#include "game/entities/TankNPC.h"
#include "engine/C3DRenderObject.h"

namespace {

// Steps the soldier's skills by hand, one update call per frame, and checks the phase, state and
// timers after each step. Covers, an enemy and a tank are placed in the same entity table and
// lists that the game object exposes, and the soldier finds them there by level index. A dash
// needs UpdateDash first, to choose the action and target, and then SetDashMode to start it; a
// melee starts with SetMelee and is carried on by UpdateMelee. Many tests enter a sequence midway
// by writing the state, animation times or timers directly, so those fields must agree with each
// other before the update is called.
const int kInfantryDefinition = 3;

// A tank whose side and deck pivots sit at fixed offsets from its position.
class PivotTank : public TankNPC {
public:
    PivotTank() : TankNPC(6, 6) {}
    // The offsets ignore the tank's yaw. With the tank at y 300, pivot 10 lies at y 450 and pivot
    // 11 at y 150. The deck pivot is off centre in both x and y so that a mirrored position can be
    // told from a plain one.
    void GetPivotPosition(C3DVector& out, int pivot) override {
        if (pivot == 10) out.Set(0.0f, 150.0f, 0.0f);
        else if (pivot == 11) out.Set(0.0f, -150.0f, 0.0f);
        else if (pivot == 12) out.Set(20.0f, 10.0f, 120.0f);
        else out.Set(0.0f, 0.0f, 0.0f);
    }
};

class SoldierSkillsTest : public SoldierTest {
protected:
    void SetUp() override {
        SoldierTest::SetUp();
        // A fixed seed makes any random draw from the game repeat from run to run.
        game->SRand(1234);
        mc->m_templateId = 0;
        mc->m_levelIndex = 0;
        mc->m_yaw = mc->m_cameraYaw = 0.0f;
        mc->InitUnsavedVars();
        // Set again after InitUnsavedVars, so each test starts from 200 whatever that call does to
        // his life.
        mc->m_life = 200;
    }
    // The game lets go of the fixture's arrays first, then the entities are destroyed while the
    // game still exists, and the base class takes down the game last.
    void TearDown() override {
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        game->m_actorDefinitions = nullptr;
        game->m_actorDefinitionCount = 0;
        enemy.reset();
        tank.reset();
        for (auto& c : covers) c.reset();
        SoldierTest::TearDown();
    }

    // A cover box at level index 1 + n: centre (x, y), sizes sx by sy, height h.
    CollisionGeometry& AddCover(float x, float y, float sx, float sy, float h, int kind) {
        // Index 0 is the soldier, so the first cover gets 1. Entries 5 and 6 of the table are also
        // used by AddEnemy and AddTank, so a test that combines them must stay below five covers.
        int index = 1 + static_cast<int>(covers.size());
        covers.emplace_back(new CollisionGeometry(nullptr, index));
        CollisionGeometry& g = *covers.back();
        g.m_pos->Set(x, y, 0.0f);
        C3DVector size(sx, sy, h);
        g.InitCollisionData(Entity::COLLISION_BOX, g.m_pos, &size, 0.0f);
        g.m_enabled = true;
        g.m_geometryKind = kind;
        paths->m_collidables[paths->m_collidableCount++] = &g;
        // Both counts are kept equal, so a search finds the cover whichever of the two it uses.
        paths->m_collidableCountAll = paths->m_collidableCount;
        // The table has eight entries; a cover with index 8 or more is reachable through the
        // collidable list alone.
        if (index < kTable) table[index] = &g;
        return g;
    }

    // An enemy infantry soldier at level index 5, running at 500 units a second.
    Soldier& AddEnemy(float x, float y, float z) {
        enemyData.reset(new ActorData());
        enemyData->m_variantCount = 1;
        enemyData->m_partCount = 1;
        enemyData->m_size.Set(20.0f, 20.0f, 180.0f);
        enemyData->m_maxLife = 100;
        // The melee timing depends on this speed: 350 units take 700 ms.
        enemyData->m_moveSpeed = 500.0f;
        enemyData->m_stateCount = kStates;
        enemyData->m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) {
            enemyData->m_states[i] = new ActorState();
            enemyData->m_states[i]->m_nextState = -1;
        }
        // The definition is looked up by number, so the array needs an entry for every number up
        // to 3; the lower ones are null because no entity here uses them.
        for (int d = 0; d <= kInfantryDefinition; ++d) definitions[d] = d == kInfantryDefinition ? enemyData.get() : nullptr;
        game->m_actorDefinitions = definitions;
        game->m_actorDefinitionCount = kInfantryDefinition + 1;
        enemy.reset(new Soldier(kInfantryDefinition, 5));
        enemy->m_actorData = enemyData.get();
        enemy->m_definition = kInfantryDefinition;
        enemy->m_active = true;
        enemy->m_state = 0;
        enemy->m_life = 100;
        enemy->m_pos->Set(x, y, z);
        table[5] = enemy.get();
        return *enemy;
    }

    PivotTank& AddTank(float x, float y) {
        tank.reset(new PivotTank());
        tank->m_category = 6;
        tank->m_active = true;
        tank->m_state = 0;
        tank->m_life = 100;
        tank->m_yaw = 0.0f;
        tank->m_pos->Set(x, y, 0.0f);
        // The tank is entered both in the table, under level index 6, and in a pool of one NPC, so
        // it can be found by index or by going through the pool.
        table[6] = tank.get();
        pool[0] = tank.get();
        game->m_npcPool = pool;
        game->m_npcPoolSize = 1;
        return *tank;
    }

    // Column 0 of the weapon table is compared with the class and the first matching row wins; -1
    // means that there is none, which callers have to check.
    static int TypeOfClass(int weaponClass) {
        for (int t = 0; t < kWeaponTypes; ++t) {
            if (WEAPON_TYPE[t][0] == weaponClass) return t;
        }
        return -1;
    }

    // Slot 0 a rifle, slot 1 grenades (the grenade slot); the rifle is held.
    void GiveRifleAndGrenades() {
        int const rifle = ThirtyRoundType();
        int const grenades = TypeOfClass(8);
        ASSERT_GE(rifle, 0);
        ASSERT_GE(grenades, 0);
        // Both slots are created with the rifle's type and slot 1 is retyped below. It holds 1
        // grenade in the clip and 2 in reserve, the total of 3 from which the throw tests count
        // down.
        GiveWeapons(rifle, {{30, 60}, {1, 2}});
        Slot(1).m_type = grenades;
        mc->m_grenadeSlot = 1;
    }

    // The phase is the low byte of the flags: 0 for no dash, 1 for a straight one, 2 for a run to
    // a cover. Higher bits are masked off, so flags of 0x101 still mean phase 1.
    int Phase() const { return mc->m_dashFlags & 0xFF; }

    std::vector<std::unique_ptr<CollisionGeometry>> covers;
    std::unique_ptr<ActorData> enemyData;
    ActorData* definitions[kInfantryDefinition + 1] = {};
    std::unique_ptr<Soldier> enemy;
    std::unique_ptr<PivotTank> tank;
    NPC* pool[1] = {};
};

// ---- dash ----

TEST_F(SoldierSkillsTest, DashSearchKeysAreSinglePrecisionAndStable) {
    // Crossings at 200 and sqrt(40004) from the soldier: the keys compare equal, so the cover
    // earlier in the collidable list is tried first even though it is farther.
    CollisionGeometry& far = AddCover(250.0f + (std::sqrt(40004.0f) - 200.0f), 0.0f, 100.0f, 200.0f, 200.0f, 3);
    // Its near face is at x 250 - 100 / 2 = 200, while that of the first cover is at about 200.01.
    AddCover(250.0f, 0.0f, 100.0f, 200.0f, 200.0f, 3);
    C3DVector out;
    // The result is a level index, and -1 as the second argument excludes no cover.
    EXPECT_EQ(far.m_levelIndex, mc->DashSearchClosestCover(&out, -1));
    EXPECT_NEAR(200.0f - 20.0f, out.x, 0.1f) << "the point beside the face, a soldier's size out";
    EXPECT_NEAR(0.0f, out.y, 0.01f);

    // One unit farther is a real difference: the nearer cover wins.
    far.m_pos->x = 251.0f;
    // Changing the position alone is not enough: the collision data has to be refreshed for the
    // face to move from about 200.01 to 201.
    far.RefreshCollisionData();
    EXPECT_EQ(2, mc->DashSearchClosestCover(&out, -1));
    // The excluded cover is left out.
    EXPECT_EQ(1, mc->DashSearchClosestCover(&out, 2));
}

TEST_F(SoldierSkillsTest, DashSearchTakesEightCandidatesAtMost) {
    // The near faces of these eight run from 249.5 to 319.5, all farther than the ninth cover's
    // face at 99.5.
    for (int i = 0; i < 8; ++i) AddCover(252.0f + 10.0f * i, 0.0f, 5.0f, 200.0f, 200.0f, 3);
    // The nearest, but ninth in the list (low enough not to hide the others).
    AddCover(102.0f, 0.0f, 5.0f, 200.0f, 50.0f, 4);
    C3DVector out;
    EXPECT_EQ(1, mc->DashSearchClosestCover(&out, -1));
    // A disabled cover doesn't count as a candidate, so eight remain and the nearest is now
    // compared with the rest. Its index 9 lies beyond the entity table, so it is found through the
    // collidable list.
    covers[0]->m_enabled = false;  // now the ninth is among the first eight candidates
    EXPECT_EQ(9, mc->DashSearchClosestCover(&out, -1));
}

TEST_F(SoldierSkillsTest, DashFaceTests) {
    // The angle is the one between the view and the face, so a camera yaw of 50 leaves 40 degrees.
    // The rows put the angle limit between 35 and 40 degrees, the same on both sides, and the
    // length limit between 79 and 85 units for a high cover; a low one needs more than 85.
    struct Case {
        const char* what;
        float cameraYaw, faceLength;
        bool low, usable;
    } cases[] = {
        {"square on", 0.0f, 1000.0f, false, true},
        {"40 degrees", 50.0f, 1000.0f, false, true},
        {"35 degrees", 55.0f, 1000.0f, false, false},
        {"40 degrees, other side", -50.0f, 1000.0f, false, true},
        {"35 degrees, other side", -55.0f, 1000.0f, false, false},
        {"85 units, high cover", 0.0f, 85.0f, false, true},
        {"85 units, low cover", 0.0f, 85.0f, true, false},
        {"79 units", 0.0f, 79.0f, false, false},
    };
    for (auto const& c : cases) {
        // The counts must be zeroed along with the covers: the list would otherwise keep pointers
        // to destroyed ones, and the new cover is again given index 1.
        covers.clear();
        paths->m_collidableCount = paths->m_collidableCountAll = 0;
        CollisionGeometry& g = AddCover(250.0f, 0.0f, 100.0f, c.faceLength, 100.0f, c.low ? 4 : 3);
        mc->m_cameraYaw = c.cameraYaw;
        // A value that no usable spot would give, so an untouched point can be recognised after a
        // refusal.
        C3DVector out(-1.0f, -1.0f, -1.0f);
        EXPECT_EQ(c.usable, mc->DashCanUseCoverFace(&g, 3, 0, &out, c.low)) << c.what;
        EXPECT_EQ(c.usable, mc->DashCanUseCoverFace(&g, 0, 3, &out, c.low)) << c.what << ", corners swapped";
        if (!c.usable) {
            EXPECT_FLOAT_EQ(-1.0f, out.x) << c.what << ": the point is not written";
        }
    }
}

TEST_F(SoldierSkillsTest, DashFaceRefusedWhenTheSpotIsBlockedOrHidden) {
    CollisionGeometry& g = AddCover(250.0f, 0.0f, 100.0f, 400.0f, 100.0f, 3);
    C3DVector out;
    // The face must be usable to begin with, or the refusals below would prove nothing.
    ASSERT_TRUE(mc->DashCanUseCoverFace(&g, 3, 0, &out, false));
    // A wall on the way hides the spot.
    CollisionGeometry& wall = AddCover(100.0f, 0.0f, 10.0f, 200.0f, 300.0f, 0);
    EXPECT_FALSE(mc->DashCanUseCoverFace(&g, 3, 0, &out, false));
    // Moved onto the spot it blocks the soldier there; a second high cover there does not.
    wall.m_pos->Set(175.0f, 0.0f, 0.0f);
    // The spot is at x 180, 20 out from the face at 200. With his radius of 10 the soldier covers
    // 170 to 190 there, and the post, 172.5 to 177.5, stands within that.
    C3DVector post(5.0f, 5.0f, 50.0f);
    wall.InitCollisionData(Entity::COLLISION_BOX, wall.m_pos, &post, 0.0f);
    EXPECT_FALSE(mc->DashCanUseCoverFace(&g, 3, 0, &out, false));
    wall.m_geometryKind = 3;
    EXPECT_TRUE(mc->DashCanUseCoverFace(&g, 3, 0, &out, false));
    // A spot more than 200 below the soldier.
    mc->ground = -250.0f;
    EXPECT_FALSE(mc->DashCanUseCoverFace(&g, 3, 0, &out, false));
}

TEST_F(SoldierSkillsTest, ReleasingTheButtonEndsAStraightDashNotOneToACover) {
    mc->m_state = 0;
    // Chooses the action from what is in view; SetDashMode then starts that action, so the order
    // of the two calls matters.
    mc->UpdateDash();
    mc->SetDashMode(true);
    EXPECT_EQ(1, Phase()) << "no cover: straight";
    EXPECT_EQ(181, mc->m_state);
    // With no cover to run to, the target is a point 400 units ahead along yaw 0.
    EXPECT_NEAR(400.0f, mc->m_dashTarget->x, 0.01f);
    EXPECT_EQ(1500, mc->m_dashTime);
    mc->SetDashMode(false);
    EXPECT_EQ(0, mc->m_dashFlags);

    AddCover(250.0f, 0.0f, 100.0f, 200.0f, 200.0f, 3);
    // Put back to state 0 by hand so that the second dash is chosen from the same start as the
    // first.
    mc->m_state = 0;
    mc->UpdateDash();
    EXPECT_EQ(2, mc->m_dashAction) << "a high cover";
    mc->SetDashMode(true);
    EXPECT_EQ(2, Phase());
    EXPECT_EQ(1, mc->m_dashCoverIdx);
    mc->SetDashMode(false);
    EXPECT_EQ(2, Phase()) << "runs on without the button";
    EXPECT_TRUE(mc->IsInDashMode());

    // The target cover is disabled: with the button released the dash ends.
    covers[0]->m_enabled = false;
    // The next update notices that the target is gone. Since the button is no longer held, there
    // is no straight dash to fall back to and all the flags are cleared.
    mc->UpdateDash();
    EXPECT_EQ(0, mc->m_dashFlags);
}

TEST_F(SoldierSkillsTest, HeldButtonTurnsAStraightDashTowardACoverInView) {
    mc->m_state = 0;
    mc->UpdateDash();
    mc->SetDashMode(true);
    ASSERT_EQ(1, Phase());
    AddCover(250.0f, 0.0f, 100.0f, 200.0f, 200.0f, 4);
    // The cover appears after the dash has begun. With the button still held, this update replaces
    // the point 400 units ahead by the spot beside the cover, 200 - 20 = 180.
    mc->UpdateDash();
    EXPECT_EQ(1, mc->m_dashAction) << "a low cover";
    EXPECT_EQ(2, Phase());
    EXPECT_NEAR(180.0f, mc->m_dashTarget->x, 0.1f);
}

TEST_F(SoldierSkillsTest, DashRefusals) {
    struct Case {
        const char* what;
        int state;
        bool throwing;
    } cases[] = {{"throwing", 243, true}, {"state 192", 192, false}, {"state 331", 331, false}};
    for (auto const& c : cases) {
        mc->m_state = c.state;
        // Cleared so that flags still at 0 after EnterDash show that it refuses by itself, without
        // the caller asking CanDash first.
        mc->m_dashFlags = 0;
        EXPECT_FALSE(mc->CanDash()) << c.what;
        mc->EnterDash();
        EXPECT_EQ(0, mc->m_dashFlags) << c.what;
    }
    // Here the refusal comes from the type of the state, not from its number.
    Row(5).m_type = ActorState::TYPE_PATH;
    mc->m_state = 5;
    EXPECT_FALSE(mc->CanDash());
    mc->m_state = 0;
    EXPECT_TRUE(mc->CanDash());
}

TEST_F(SoldierSkillsTest, MultiplayerVaultCoverIsTheDashAction) {
    AddCover(250.0f, 0.0f, 100.0f, 200.0f, 200.0f, 3);
    game->m_multiplayerMode = 1;
    // A high cover in view and a vault cover are both on offer. In multiplayer the vault wins with
    // action 4; outside it the same index is passed over and the high cover gives action 2.
    mc->m_vaultCoverIdx = 1;
    mc->UpdateDash();
    EXPECT_EQ(4, mc->m_dashAction);
    game->m_multiplayerMode = 0;
    mc->UpdateDash();
    EXPECT_EQ(2, mc->m_dashAction);
}

// ---- grenades ----

TEST_F(SoldierSkillsTest, ThrowDistanceFollowsTheCameraPitch) {
    GiveRifleAndGrenades();
    struct Case {
        // The range is held between 150 and 2400: -40 gives no more than -26, and 50 no less than
        // 38. In between it is not a straight line, which would give about 1485.9 at pitch 0.
        float pitch, range;
    } cases[] = {{0.0f, 1842.1875f}, {-26.0f, 2400.0f}, {-40.0f, 2400.0f}, {38.0f, 150.0f}, {50.0f, 150.0f}};
    for (auto const& c : cases) {
        // A successful throw leaves state 241, a pending grenade and slot 1 in hand, so all three
        // are put back before the next pitch.
        mc->m_state = 0;
        mc->m_pendingGrenade = -1;
        mc->m_currentWeapon = 0;
        mc->m_cameraPitch = c.pitch;
        // At yaw 90 the throw goes along +y, so the y of the target equals the range.
        mc->m_cameraYaw = 90.0f;
        ASSERT_TRUE(mc->TryEnterThrowGrenade(false)) << c.pitch;
        EXPECT_NEAR(c.range, mc->m_grenadeRange, 0.01f) << c.pitch;
        EXPECT_NEAR(c.range, Slot(1).m_targetPos.y, 0.05f) << c.pitch;
        EXPECT_EQ(241, mc->m_state);
        EXPECT_EQ(0, mc->m_pendingGrenade);
        EXPECT_EQ(1, mc->m_currentWeapon);
    }
}

TEST_F(SoldierSkillsTest, ThrowRefusedWithoutAGrenadeSlotOrWhileThrowing) {
    GiveRifleAndGrenades();
    mc->m_grenadeSlot = -1;
    mc->m_state = 0;
    EXPECT_FALSE(mc->TryEnterThrowGrenade(false));
    // A refusal must leave no trace: nothing pending, the same state and the rifle still held.
    EXPECT_EQ(-1, mc->m_pendingGrenade);
    EXPECT_EQ(0, mc->m_state);
    EXPECT_EQ(0, mc->m_currentWeapon);

    mc->m_grenadeSlot = 1;
    mc->m_state = 250;
    EXPECT_FALSE(mc->TryEnterThrowGrenade(false));
    EXPECT_EQ(-1, mc->m_pendingGrenade);
}

TEST_F(SoldierSkillsTest, ALockedThrowKeepsItsTarget) {
    GiveRifleAndGrenades();
    // The lock is on the held rifle; the throw has to hand its target over to the grenade slot
    // instead of working one out from the camera.
    Slot(0).m_targetState = Weapon::TARGETING_LOCKED;
    Slot(0).m_targetPos = C3DVector(500.0f, 30.0f, 0.0f);
    mc->m_state = 0;
    ASSERT_TRUE(mc->TryEnterThrowGrenade(false));
    EXPECT_FLOAT_EQ(500.0f, Slot(1).m_targetPos.x);
    EXPECT_FLOAT_EQ(30.0f, Slot(1).m_targetPos.y);
}

TEST_F(SoldierSkillsTest, TheGrenadeLeavesOnce) {
    GiveRifleAndGrenades();
    // While he holds the grenade it leaves in the frame whose times pass 160. A start at exactly
    // 160 counts, a start at 170 doesn't, and going from 900 to 170 counts because the 1000 ms
    // cycle has wrapped. State 254 lets go whatever the time, and state 241 doesn't even when 160
    // is passed.
    struct Case {
        const char* what;
        int state, prevTime, curTime;
        bool leaves;
    } cases[] = {
        {"holding, passes 160", 243, 120, 170, true},
        {"holding, exactly 160", 243, 160, 200, true},
        {"holding, wrapped past 160", 250, 900, 170, true},
        {"holding, already past", 243, 170, 210, false},
        {"holding, before 160", 243, 100, 150, false},
        {"throwing state", 254, 0, 10, true},
        {"taking the grenade", 241, 120, 170, false},
    };
    for (auto const& c : cases) {
        mc->m_currentWeapon = 1;
        mc->m_previousWeapon = 0;
        mc->m_pendingGrenade = 0;
        mc->m_state = c.state;
        model->m_prevTime = c.prevTime;
        model->m_curTime = c.curTime;
        mc->UpdateGrenade();
        EXPECT_EQ(c.leaves ? -1 : 0, mc->m_pendingGrenade) << c.what;
        EXPECT_EQ(c.leaves ? 0 : 1, mc->m_currentWeapon) << c.what << ": the rifle comes back";
        // The animation times are unchanged and would pass 160 again, so it is the cleared pending
        // grenade that prevents a second throw and weapon change.
        mc->UpdateGrenade();  // a second frame at the same time: nothing more
        EXPECT_EQ(c.leaves ? 0 : 1, mc->m_currentWeapon) << c.what;
    }
}

TEST_F(SoldierSkillsTest, AThrowBackKeepsTheGrenadeCount) {
    GiveRifleAndGrenades();
    for (bool back : {false, true}) {
        // Refilled to 1 + 2 = 3 in each pass. His own grenade leaves 2, while one thrown back
        // leaves 3.
        Slot(1).m_bulletsInClip = 1;
        Slot(1).m_bullets = 2;
        mc->m_currentWeapon = 1;
        mc->m_previousWeapon = 0;
        mc->m_pendingGrenade = 0;
        mc->m_throwingBack = back;
        mc->m_state = 244;
        mc->UpdateGrenade();
        EXPECT_EQ(back ? 3 : 2, Slot(1).GetTotalBullets()) << (back ? "thrown back" : "own grenade");
        // Cleared after either kind of throw, so the next grenade is counted as his own.
        EXPECT_FALSE(mc->m_throwingBack);
    }
}

TEST_F(SoldierSkillsTest, InterruptingAThrowGivesBackTheWeapon) {
    GiveRifleAndGrenades();
    struct Case {
        // State 243 is interrupted, and so is 244 unless the caller asks to keep the throw. State
        // 241 is left alone, with the grenade still pending and in hand.
        int state;
        bool keep, interrupted;
    } cases[] = {{243, false, true}, {244, false, true}, {244, true, false}, {241, false, false}};
    for (auto const& c : cases) {
        mc->m_currentWeapon = 1;
        mc->m_previousWeapon = 0;
        mc->m_pendingGrenade = 0;
        mc->m_state = c.state;
        mc->ExitThrowGrenade(c.keep);
        EXPECT_EQ(c.interrupted ? -1 : 0, mc->m_pendingGrenade) << c.state;
        EXPECT_EQ(c.interrupted ? 0 : 1, mc->m_currentWeapon) << c.state;
    }
}

// ---- melee ----

TEST_F(SoldierSkillsTest, MeleeWindowRunsOnUnscaledTime) {
    Soldier& a = AddEnemy(350.0f, 0.0f, 0.0f);
    game->m_clampedFrameTime = 40;
    // Takes the opponent's level index, so the enemy must already be in the table.
    mc->SetMelee(5);
    mc->SetCanReactToMelee(true);
    EXPECT_EQ(0, mc->m_meleePhase);
    EXPECT_EQ(500, mc->m_meleeTime);
    int frames = 0;
    // The limit of 100 turns a phase that never changes into a failed check instead of an endless
    // loop.
    while (mc->m_meleePhase == 0 && frames < 100) {
        mc->UpdateMelee();
        ++frames;
        EXPECT_GE(game->m_timeScale, 0.2f);
        EXPECT_LE(game->m_timeScale, 1.0f);
    }
    // Twelve frames of 40 ms make 480, short of 500; the thirteenth makes 520.
    EXPECT_EQ(13, frames) << "500 real ms of build-up";
    ASSERT_EQ(2, mc->m_meleePhase);
    EXPECT_EQ(700, mc->m_meleeTime) << "350 units at 500 a second";

    // The window is counted in real ms whatever the game's time scale.
    for (int k = 0; k < 17; ++k) mc->UpdateMelee();
    EXPECT_FLOAT_EQ(0.2f, game->m_timeScale);
    EXPECT_EQ(298, a.m_state) << "the attacker is released to charge";
    EXPECT_EQ(2, mc->m_meleePhase) << "680 ms in";
    mc->UpdateMelee();
    EXPECT_EQ(4, mc->m_meleePhase) << "720 ms in";
    mc->UpdateMelee();
    EXPECT_EQ(6, mc->m_meleePhase);
    // From here the attacker's blow is allowed to hurt the soldier, which it is not after a
    // reaction in time.
    EXPECT_TRUE(a.m_bCanGiveMeleeDamage);
    EXPECT_EQ(4, a.m_meleeStep);
}

TEST_F(SoldierSkillsTest, AShakeInTheTimeoutFrameIsLate) {
    AddEnemy(350.0f, 0.0f, 0.0f);
    game->m_clampedFrameTime = 40;
    struct Case {
        // The frame's 40 ms are taken off before the shake is looked at. With 30 left the window
        // has already closed, giving phase 4; with 50 left there are 10 to spare, giving phase 5.
        int timeLeft;
        int phase;
    } cases[] = {{30, 4}, {50, 5}};
    for (auto const& c : cases) {
        mc->SetMelee(5);
        mc->SetCanReactToMelee(true);
        mc->m_meleePhase = 2;
        mc->m_meleeTime = c.timeLeft;
        game->m_shakeFlag = true;
        mc->UpdateMelee();
        EXPECT_EQ(c.phase, mc->m_meleePhase) << c.timeLeft;
    }
    // In time: the strike starts the next frame, out of slow motion.
    game->m_shakeFlag = false;
    // Continues from the last row, which ended in phase 5. The shake flag is off, so the strike
    // follows from the phase already reached and not from a new shake.
    mc->UpdateMelee();
    EXPECT_EQ(-1, mc->m_meleePhase);
    EXPECT_EQ(300, mc->m_state);
    EXPECT_FLOAT_EQ(1.0f, game->m_timeScale);
    EXPECT_FALSE(enemy->m_bCanGiveMeleeDamage);
}

TEST_F(SoldierSkillsTest, AThrowHoldsTheSlowMotionAndTheWindow) {
    AddEnemy(350.0f, 0.0f, 0.0f);
    game->m_clampedFrameTime = 40;
    mc->SetMelee(5);
    mc->SetCanReactToMelee(true);
    mc->m_state = 243;
    // 30 frames make 1200 ms, more than twice the 500 ms build-up, yet the phase must stay 0 and
    // time must not slow below half speed.
    for (int k = 0; k < 30; ++k) {
        mc->UpdateMelee();
        EXPECT_GE(game->m_timeScale, 0.5f);
    }
    EXPECT_EQ(0, mc->m_meleePhase);
    mc->m_state = 0;
    // One frame is enough to open the window, because the build-up ran out during the throw.
    mc->UpdateMelee();
    EXPECT_EQ(2, mc->m_meleePhase);
}

TEST_F(SoldierSkillsTest, TheStrikeKillsTheOpponentAndEndsTheMelee) {
    Soldier& a = AddEnemy(100.0f, 0.0f, 0.0f);
    mc->SetMelee(5);
    mc->m_state = 300;
    // The blow depends on the animation time of state 300. Up to 560 the opponent keeps his full
    // life; by 610 the blow has landed, and the same update ends the melee.
    model->m_prevTime = 500;
    model->m_curTime = 560;
    mc->UpdateMelee();
    EXPECT_EQ(100, a.m_life);
    model->m_curTime = 610;
    mc->UpdateMelee();
    EXPECT_LT(a.m_life, 1);
    EXPECT_FALSE(mc->IsInMelee());
    EXPECT_FLOAT_EQ(1.0f, game->m_timeScale);
}

TEST_F(SoldierSkillsTest, AnOpponentThatDiesEndsTheMelee) {
    Soldier& a = AddEnemy(300.0f, 0.0f, 0.0f);
    mc->SetMelee(5);
    // SetCanReactToMelee has not been called, so the melee is on but the soldier can't answer it
    // yet.
    EXPECT_TRUE(mc->IsInMeleeNoReact());
    EXPECT_TRUE(mc->CanShowMeleeHint());
    a.m_life = 0;
    mc->UpdateMelee();
    EXPECT_FALSE(mc->IsInMelee());
    EXPECT_FALSE(mc->m_meleeCanReact);
}

TEST_F(SoldierSkillsTest, OwnStrikeReach) {
    GiveRifleAndGrenades();
    Soldier& a = AddEnemy(0.0f, 0.0f, 0.0f);
    Slot(0).m_targetState = Weapon::TARGETING_LOCKED;
    Slot(0).m_targetIdx = 5;
    struct Case {
        float distance, rise;
        uint32_t flags;
        bool strikes;
    } cases[] = {
        {199.0f, 59.0f, 0, true},
        {200.0f, 0.0f, 0, false},
        {0.0f, 60.0f, 0, false},
        {199.0f, -59.0f, 0, true},
        {100.0f, 0.0f, NPC::FLAG_PLAYER_SIDE, false},
        {100.0f, 0.0f, NPC::FLAG_RIDING, false},
    };
    for (auto const& c : cases) {
        a.m_pos->Set(c.distance, 0.0f, c.rise);
        a.m_flags = c.flags;
        EXPECT_EQ(c.strikes, mc->CanHitMeleeCurrentTarget()) << c.distance << " " << c.rise;
    }
    // Back within reach and with no flags, so the missing lock is the one reason left for a
    // refusal.
    a.m_pos->Set(100.0f, 0.0f, 0.0f);
    a.m_flags = 0;
    Slot(0).m_targetState = Weapon::TARGETING_NONE;
    EXPECT_FALSE(mc->CanHitMeleeCurrentTarget()) << "not locked";
}

TEST_F(SoldierSkillsTest, MeleeRefusedWhileDashingOrThrowing) {
    mc->m_state = 0;
    EXPECT_TRUE(mc->CanEnterMelee());
    mc->m_dashFlags = 0x101;
    EXPECT_FALSE(mc->CanEnterMelee());
    mc->m_dashFlags = 0;
    mc->m_state = 244;
    EXPECT_FALSE(mc->CanEnterMelee());
    // The state is made harmless again so that the last refusal is due to his life of 0.
    mc->m_state = 0;
    mc->m_life = 0;
    EXPECT_FALSE(mc->CanEnterMelee());
}

// ---- tank melee ----

TEST_F(SoldierSkillsTest, ClimbingATankChargesItAndLeavesOnTheClimbedSide) {
    PivotTank& t = AddTank(0.0f, 300.0f);
    mc->m_pos->Set(0.0f, 160.0f, 0.0f);  // near pivot 11 (y 150)
    // Besides answering, a successful call stores the tank's index and the side, true for pivot
    // 10, and SetTankMelee goes on from these.
    ASSERT_TRUE(mc->CanClimbTank());
    EXPECT_EQ(6, mc->m_climbTankIdx);
    EXPECT_FALSE(mc->m_climbTankSide);
    mc->m_pos->Set(0.0f, 430.0f, 0.0f);  // near pivot 10 (y 450)
    ASSERT_TRUE(mc->CanClimbTank());
    EXPECT_TRUE(mc->m_climbTankSide);

    mc->SetTankMelee();
    EXPECT_EQ(218, mc->m_state);
    EXPECT_TRUE(mc->IsInTankMelee());
    EXPECT_FALSE(mc->CanClimbTank()) << "already on it";
    // Leaving state 218 is what tells UpdateTankMelee that the climb is over, so changing the
    // state by hand takes the place of playing it.
    mc->m_state = 5;  // the climb has played
    mc->UpdateTankMelee();
    EXPECT_EQ(219, mc->m_state);
    EXPECT_FLOAT_EQ(180.0f, std::fabs(mc->m_yaw)) << "turned round on the pivot-10 side";
    // The deck pivot is (20, 10) from the tank. On the pivot-10 side both offsets change sign,
    // giving x -20 and y 300 - 10 = 290.
    EXPECT_FLOAT_EQ(-20.0f, mc->m_pos->x) << "the deck pivot mirrored";
    EXPECT_FLOAT_EQ(290.0f, mc->m_pos->y);

    mc->UpdateTankMelee();
    EXPECT_EQ(219, mc->m_state) << "on the tank until the action has played";
    EXPECT_EQ(-1, t.m_explodeTimer);

    // The action on the tank ends: the charge is set, he jumps off.
    C3DRenderObject ro;
    // Marks the animation as played to its end, the signal that the update on the tank waits for.
    ro.m_player.m_channel.m_reachedEnd = 1;
    model->m_pRenderObject = &ro;
    mc->UpdateTankMelee();
    // Detached straight after the one update that needs it, since the render object is a local
    // variable and the model outlives it.
    model->m_pRenderObject = nullptr;
    EXPECT_EQ(221, mc->m_state);
    EXPECT_EQ(4000, t.m_explodeTimer);
    mc->UpdateTankMelee();
    EXPECT_TRUE(mc->IsInTankMelee()) << "jumping";
    mc->m_state = 0;  // the jump has played
    mc->UpdateTankMelee();
    EXPECT_FALSE(mc->IsInTankMelee());
    EXPECT_EQ(-1, mc->m_climbTankIdx);
    // Pivot 10 lies at 300 + 150 = 450, so he comes down on the side he climbed, not at the deck
    // position he held.
    EXPECT_FLOAT_EQ(450.0f, mc->m_pos->y) << "off on the pivot-10 side";

    // He is again as near to pivot 10 as when the climb was allowed, so the refusal is due to the
    // running charge and not to distance.
    mc->m_pos->Set(0.0f, 430.0f, 0.0f);
    EXPECT_FALSE(mc->CanClimbTank()) << "a charged tank";
    // With the timer back at -1 the tank carries no charge, which leaves its side as the reason
    // for the second refusal.
    t.m_explodeTimer = -1;
    t.m_flags = NPC::FLAG_PLAYER_SIDE;
    EXPECT_FALSE(mc->CanClimbTank()) << "an allied tank";
}

}  // namespace
