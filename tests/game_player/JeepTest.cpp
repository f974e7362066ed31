// The player's jeep: stick input, steering, walls, the turret, riders, destruction, the
// speed field of view and the checkpoint record. Flat ground at height 0, frames of 40 ms.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/NPC.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"

namespace {

// Replaces the terrain lookup so the jeep can move without a level: the ground is at height 0 up
// to and including x == edge, and at -999999 past it. The y coordinate and both flags are ignored,
// so a test makes a cliff just by lowering edge.
class GroundJeep : public MCJeep {
public:
    GroundJeep() : MCJeep(nullptr, -1) {}
    float GetTerrainHeight(float x, float, float, bool, bool) override { return x > edge ? -999999.0f : 0.0f; }
    float edge = 1e9f;  // past this x there is no terrain
};

// Holds the objects that the game reaches through raw pointers. The jeep has slot 0 of the entity
// table, walls fill slots from 1 upwards and NPCs take the index a test passes. A test that uses
// both walls and NPCs must keep those indexes apart, and no index may reach kTable.
class JeepTest : public MainTest {
protected:
    static const int kStates = 400;
    static const int kTable = 8;
    // Each diagonal is the two straight bits plus one more bit: up with left gives 0x3000, and
    // KEY_UP_LEFT is 0x3080.
    enum { KEY_UP = 0x1000, KEY_DOWN = 0x8000, KEY_LEFT = 0x2000, KEY_RIGHT = 0x4000, KEY_UP_LEFT = 0x3080,
           KEY_UP_RIGHT = 0x5200, KEY_DOWN_LEFT = 0xA002 };

    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        // At 40 ms a frame, the full speed of 0.8 moves the jeep 0.8 * 40 = 32 units, the step the
        // position checks count on.
        game->m_frameTime = game->m_realFrameTime = 40;
        game->m_state = 20;
        game->m_controlSensitivity = 1.0f;
        game->m_multiplayerMode = 0;
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        data->m_size.Set(200.0f, 100.0f, 100.0f);
        data->m_maxLife = 300;
        data->m_stateCount = kStates;
        data->m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) {
            data->m_states[i] = new ActorState();
            // With -1 in both fields no state leads to a hurt or death state by itself; a test
            // that wants one sets it on the row it uses.
            data->m_states[i]->m_hurtState = data->m_states[i]->m_deathState = -1;
        }
        paths.reset(new PathManager());
        game->m_pathManager = paths.get();
        game->m_entities = table;
        game->m_entityTableSize = kTable;

        jeep.reset(new GroundJeep());
        jeep->m_actorData = data.get();
        jeep->m_life = 300;
        jeep->m_levelIndex = 0;
        jeep->m_pos->Set(0.0f, 0.0f, 0.0f);
        jeep->InitCollisionData(Entity::COLLISION_BOX, jeep->m_pos, &data->m_size, 0.0f);
        table[0] = jeep.get();
        game->m_player = jeep.get();
    }
    // The game's raw pointers are cleared before the objects behind them are destroyed, and
    // Entity::m_game stays set until the jeep, walls, NPCs and soldier are gone. The actor data is
    // left to the fixture's own destruction, so it outlives the actors that point to it.
    void TearDown() override {
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_pathManager = nullptr;
        jeep.reset();
        walls.clear();
        npcs.clear();
        soldier.reset();
        paths.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }

    // A wall of the level's collidables, its long side turned by yaw.
    CollisionGeometry& AddWall(float x, float y, float length, float yaw) {
        // Slot 0 belongs to the jeep, so the first wall gets index 1.
        int index = 1 + static_cast<int>(walls.size());
        walls.emplace_back(new CollisionGeometry(nullptr, index));
        CollisionGeometry& g = *walls.back();
        g.m_pos->Set(x, y, 0.0f);
        C3DVector size(length, 20.0f, 200.0f);
        g.m_yaw = yaw;
        g.InitCollisionData(Entity::COLLISION_BOX, g.m_pos, &size, yaw);
        g.m_enabled = true;
        // The wall is registered twice, with the path manager and in the entity table. Clearing
        // the walls vector therefore also calls for setting m_collidableCount back to 0.
        paths->m_collidables[paths->m_collidableCount++] = &g;
        table[index] = &g;
        return g;
    }
    // The same index goes to the NPC and to its table slot, so the index stored in a jeep seat
    // leads back to this NPC.
    NPC& AddNpc(int index) {
        npcs.emplace_back(new NPC(index));
        NPC& n = *npcs.back();
        n.m_actorData = data.get();
        n.m_active = true;
        n.m_life = 50;
        table[index] = &n;
        return n;
    }
    // The keys are set once and held for all the frames, and each UpdateMove call counts as one
    // frame of 40 ms.
    void Drive(int keys, int frames) {
        jeep->m_input.keysCurrent = keys;
        for (int k = 0; k < frames; ++k) jeep->UpdateMove();
    }
    // Gives the jeep a single weapon and selects it. Call it at most once per jeep, since it sets
    // m_weapons without looking at what was there.
    void GiveWeapon(float autoTargetRange) {
        jeep->m_weapons = new Weapon*[1];
        jeep->m_weaponCount = 1;
        jeep->m_weapons[0] = new Weapon();
        jeep->m_weapons[0]->m_autoTargetRange = autoTargetRange;
        jeep->m_weapons[0]->m_owner = jeep.get();
        jeep->m_weapons[0]->m_ownerKind = Weapon::OWNER_PLAYER;
        jeep->m_currentWeapon = 0;
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    std::unique_ptr<PathManager> paths;
    std::unique_ptr<GroundJeep> jeep;
    std::unique_ptr<MC> soldier;
    std::vector<std::unique_ptr<CollisionGeometry>> walls;
    std::vector<std::unique_ptr<NPC>> npcs;
    Entity* table[kTable] = {};
};

// Stick directions count from straight up, left positive and right negative. What matters is the
// stick's angle minus the hull's: with the hull at 80, up-right is -45 - 80 = -125 and down is 180
// - 80 = 100. Offsets up to 90 drive forward in state 8, while those of 100 and more reverse in
// state 6. The steering takes the sign of the offset, except at 170 and 180, where the jeep backs
// straight up.
TEST_F(JeepTest, TheStickDrivesForwardOrReversesRelativeToTheHull) {
    struct Case {
        const char* what;
        float hull;
        int keys;
        int state;
        int steerSign;  // direction the steering angle moves in the first frame
    } cases[] = {
        {"straight up", 0.0f, KEY_UP, 8, 0},
        {"right, 90 from the hull", 0.0f, KEY_RIGHT, 8, -1},
        {"left, 90 from the hull", 0.0f, KEY_LEFT, 8, 1},
        {"up-left", 0.0f, KEY_UP_LEFT, 8, 1},
        {"straight down reverses without steering", 0.0f, KEY_DOWN, 6, 0},
        {"down-left, 135 from the hull, reverses and steers", 0.0f, KEY_DOWN_LEFT, 6, 1},
        {"hull 80, stick 45 the other way (125 off) reverses", 80.0f, KEY_UP_RIGHT, 6, -1},
        {"hull 80, stick down (100 off, behind the screen) reverses and steers", 80.0f, KEY_DOWN, 6, 1},
        {"hull 80, stick right (170 off) reverses without steering", 80.0f, KEY_RIGHT, 6, 0},
        {"no input: idle in 8", 0.0f, 0, 8, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // One jeep serves the whole table, so state, hull, steering and speed are put back before
        // each case.
        jeep->m_state = 0;
        jeep->m_hullAngle = c.hull;
        jeep->m_steerAngle = 0.0f;
        jeep->m_speed = 0.0f;
        jeep->m_input.keysCurrent = c.keys;
        jeep->UpdateMoveInput();
        EXPECT_EQ(c.state, jeep->m_state);
        // Just the direction of the steering is compared, so the steering rate can be tuned
        // without touching the table.
        const int sign = jeep->m_steerAngle > 0.0f ? 1 : (jeep->m_steerAngle < 0.0f ? -1 : 0);
        EXPECT_EQ(c.steerSign, sign);
        // State 8 does not by itself mean the jeep is moving: the case without input ends in 8
        // too, with speed 0.
        const float speed = c.keys == 0 ? 0.0f : (c.state == 6 ? -0.8f : 0.8f);
        EXPECT_FLOAT_EQ(speed, jeep->m_speed) << "full speed in one frame";
    }
}

// One jeep runs through the steps in order, and each starts from the hull angle the last one left.
// With the steering at 0 the hull keeps its angle even at full speed.
TEST_F(JeepTest, TheHullTurnsOnlyWhileSteeringAndStaysWithin90) {
    jeep->m_speed = 0.8f;
    jeep->m_steerAngle = 0.0f;
    jeep->UpdateRotation();
    EXPECT_EQ(0.0f, jeep->m_hullAngle);
    jeep->m_steerAngle = 55.0f;
    for (int k = 0; k < 200; ++k) jeep->UpdateRotation();
    EXPECT_FLOAT_EQ(90.0f, jeep->m_hullAngle);
    // The hull sits at the 90 limit with the steering still at 55, so a single reversing frame is
    // enough to bring it below 90.
    jeep->m_speed = -0.8f;  // reversing turns the other way
    jeep->UpdateRotation();
    EXPECT_LT(jeep->m_hullAngle, 90.0f);
    jeep->m_steerAngle = -55.0f;
    jeep->m_speed = 0.8f;
    // The hull now has to cross from just under 90 to -90, twice the earlier way, hence 400 frames
    // in place of 200.
    for (int k = 0; k < 400; ++k) jeep->UpdateRotation();
    EXPECT_FLOAT_EQ(-90.0f, jeep->m_hullAngle);
}

TEST_F(JeepTest, CoastingStopsInState0AndLeavingTheTerrainIsCancelled) {
    Drive(KEY_UP, 1);
    ASSERT_FLOAT_EQ(0.8f, jeep->m_speed);
    EXPECT_NEAR(32.0f, jeep->m_pos->x, 0.01f);
    // A whole UpdateMove without keys ends in state 0, unlike UpdateMoveInput alone, which leaves
    // the jeep in state 8.
    Drive(0, 1);
    EXPECT_EQ(0.0f, jeep->m_speed);
    EXPECT_EQ(0, jeep->m_state);

    // The jeep stands at x = 32 and its next step would reach 64, past the edge at 40. Each of the
    // three frames tries that step and is put back, so x stays at 32.
    jeep->edge = 40.0f;
    Drive(KEY_UP, 3);
    EXPECT_NEAR(32.0f, jeep->m_pos->x, 0.01f) << "the move past the terrain edge is undone";
}

// The wall is centred on the jeep's path and the jeep drives along x, so the wall's yaw is also
// the angle at which they meet. Forty frames at 32 units would cover 1280 units, more than enough
// to reach a wall 400 ahead.
TEST_F(JeepTest, AWallAt30DegreesIsSlidAlongAndOneAt85Stops) {
    struct Case {
        float wallYaw;
        bool slides;
    } cases[] = {{30.0f, true}, {85.0f, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.wallYaw);
        walls.clear();
        // The count is reset together with the vector, before any update runs, so AddWall starts
        // again at slot 1 and the path manager never reads the wall of the last case.
        paths->m_collidableCount = 0;
        jeep->m_pos->Set(0.0f, 0.0f, 0.0f);
        jeep->m_hullAngle = jeep->m_steerAngle = jeep->m_speed = jeep->m_wallSteer = 0.0f;
        jeep->m_blocked = false;
        // The wall line crosses the jeep's path 400 units ahead.
        AddWall(400.0f, 0.0f, 2000.0f, c.wallYaw);
        bool steeredByWall = false;
        jeep->m_input.keysCurrent = KEY_UP;
        for (int k = 0; k < 40; ++k) {
            jeep->UpdateMove();
            // The wall's steering is looked at in each frame and remembered, because its value
            // after the last frame would not tell whether the wall had steered earlier.
            steeredByWall = steeredByWall || jeep->m_wallSteer != 0.0f;
        }
        EXPECT_EQ(c.slides, steeredByWall);
        if (c.slides) {
            // A wall with positive yaw runs towards positive y, so both the hull angle and y must
            // grow.
            EXPECT_GT(jeep->m_hullAngle, 10.0f) << "the hull turned along the wall";
            EXPECT_GT(jeep->m_pos->y, 50.0f) << "and moved along it";
        } else {
            EXPECT_TRUE(jeep->m_blocked);
            EXPECT_LT(jeep->m_pos->x, 400.0f);
            const float x = jeep->m_pos->x;
            // The up key is still held, so this frame pushes against the wall again, and x must
            // not change.
            jeep->UpdateMove();
            EXPECT_FLOAT_EQ(x, jeep->m_pos->x) << "held at the wall";
        }
    }
}

// The turn rate is the percentage of the remaining angle the gun covers in a frame. From 0 towards
// 50 at 35 percent it moves 17.5. The angle left is then 32.5, under 45, so the rate recovers by 8
// to 43.
TEST_F(JeepTest, TheGunFollowsTheLookWithinItsArcAndSlowsAfterASwing) {
    jeep->m_cameraYaw = 50.0f;  // more than 45 from the gun: the rate drops to the 35 % floor
    jeep->UpdateJeepParts();
    EXPECT_EQ(35, jeep->m_gunTurnRate);
    EXPECT_FLOAT_EQ(17.5f, jeep->m_gunYaw);
    jeep->UpdateJeepParts();
    EXPECT_EQ(43, jeep->m_gunTurnRate) << "+8 per 40 ms frame";
    // From 43 the rate needs eight more frames to reach 100 (43 + 64 = 107, cut to 100); the
    // others show that it stays there.
    for (int k = 0; k < 20; ++k) jeep->UpdateJeepParts();
    EXPECT_EQ(100, jeep->m_gunTurnRate);
    // The look is 120 to the side and the gun already stands at its 60 limit, so the frame must
    // leave it there.
    jeep->m_cameraYaw = 120.0f;
    jeep->m_gunYaw = 60.0f;
    jeep->UpdateJeepParts();
    EXPECT_FLOAT_EQ(60.0f, jeep->m_gunYaw) << "at most 60 from the hull";
    EXPECT_FLOAT_EQ(60.0f, jeep->GetTurretYaw());
}

// With an auto-target range of 500 the jeep reaches 1000, so 999 passes and 1001 fails. Sideways
// offsets of 79 and 97 at 500 ahead are about 9 and 11 degrees, on either side of the 10 degree
// limit. Those two points are little more than 500 away, so distance plays no part in them.
TEST_F(JeepTest, CanShootEnemyUsesTwiceTheRangeAndA10DegreeArc) {
    GiveWeapon(500.0f);
    NPC& npc = AddNpc(3);
    struct Case {
        const char* what;
        float x, y;
        uint32_t flags;
        bool active;
        bool expected;
    } cases[] = {
        {"ahead at 999", 999.0f, 0.0f, 0, true, true},
        {"ahead past twice the range", 1001.0f, 0.0f, 0, true, false},
        {"9 degrees off the gun", 500.0f, 79.0f, 0, true, true},
        {"11 degrees off the gun", 500.0f, 97.0f, 0, true, false},
        {"dead flag", 500.0f, 0.0f, NPC::FLAG_DEAD, true, false},
        {"inactive", 500.0f, 0.0f, 0, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        npc.m_pos->Set(c.x, c.y, 0.0f);
        npc.m_flags = c.flags;
        npc.m_active = c.active;
        EXPECT_EQ(c.expected, jeep->CanShootEnemy(&npc));
    }
}

// Seats are stored as entity table indexes, with -1 for an empty one. The second argument of
// AttachNpc chooses between the driver's seat (true) and the gunner's (false).
TEST_F(JeepTest, RidersAreSeatedAndDestroyingTheJeepKillsBothInSlowMotion) {
    soldier.reset(new MC());
    soldier->m_actorData = data.get();
    soldier->m_life = 200;
    table[2] = soldier.get();
    NPC& gunner = AddNpc(3);
    gunner.m_currentWaypoint = -1;
    jeep->AttachNpc(3, false);
    EXPECT_EQ(3, jeep->m_gunnerIndex);
    EXPECT_NE(0u, gunner.m_flags & NPC::FLAG_RIDING);
    jeep->AttachNpc(4, true);  // no entity there: refused
    EXPECT_EQ(-1, jeep->m_driverIndex);
    // The seat is filled by hand, so the test covers what destruction does to a soldier in the
    // jeep and not how he gets in.
    jeep->m_driverIndex = 2;   // the soldier got in

    // State 19 halves the time scale, sets the soldier's life to 0 in state 20, takes the riding
    // flag off the gunner and empties both seats.
    jeep->SetState(19, 0.0f);
    EXPECT_FLOAT_EQ(0.5f, game->m_timeScale);
    EXPECT_EQ(0, soldier->m_life);
    EXPECT_EQ(20, soldier->m_state);
    EXPECT_EQ(0u, gunner.m_flags & NPC::FLAG_RIDING);
    EXPECT_EQ(-1, jeep->m_gunnerIndex);
    EXPECT_EQ(-1, jeep->m_driverIndex);
    // Leaving state 19 brings the time scale back to 1.
    jeep->SetState(8, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, game->m_timeScale);
}

// An attacker of -1 is stopped by the invulnerability option, while -9999 passes it. The hit of
// 500 on 300 life leaves 0, not -200. The row and the call both name state 19, so this test does
// not show which of them has priority.
TEST_F(JeepTest, DamageBelowOneLifeEntersTheDeathStateUnlessRefused) {
    data->m_states[8]->m_deathState = 19;
    jeep->m_state = 8;
    game->m_invulnerable = true;
    EXPECT_FALSE(jeep->UpdateLife(-500, -1, 19, false)) << "the invulnerability option refuses";
    EXPECT_EQ(300, jeep->m_life);
    EXPECT_TRUE(jeep->UpdateLife(-500, -9999, 19, false)) << "the scripted marker always hurts";
    EXPECT_EQ(0, jeep->m_life);
    EXPECT_EQ(19, jeep->m_state);
}

// The bonus grows in a straight line from 0 at speed 0.4 to 15 at 0.8: for 0.6 it is (0.6 - 0.4) /
// 0.4 * 15 = 7.5.
TEST_F(JeepTest, TheFieldOfViewWidensOnlyAboveHalfSpeedForward) {
    struct Case {
        float speed, bonus;
    } cases[] = {{0.8f, 15.0f}, {0.6f, 7.5f}, {0.4f, 0.0f}, {0.2f, 0.0f}, {-0.8f, 0.0f}};
    for (Case const& c : cases) {
        jeep->m_speed = c.speed;
        EXPECT_NEAR(c.bonus, jeep->SpeedFovBonus(), 1e-4f) << c.speed;
    }
}

TEST_F(JeepTest, TheRecordRoundTripsByteForByteAndLoadsInState0) {
    NPC& gunner = AddNpc(3);
    (void)gunner;
    jeep->m_hullAngle = 12.5f;
    jeep->m_desiredYaw = -30.0f;
    jeep->m_targetIndex = 3;
    jeep->m_gunnerIndex = 3;
    jeep->m_gunYaw = 7.0f;
    jeep->m_steerAngle = -20.0f;
    jeep->m_wheelSpin = 99.0f;
    jeep->m_state = 8;
    jeep->m_yaw = 40.0f;

    unsigned char actorOnly[2048] = {}, whole[2048] = {};
    BufferStream a(1, sizeof actorOnly, actorOnly);
    // The qualified call writes just the MCActor part, and its length tells where the jeep's own
    // items begin in the whole record.
    jeep->MCActor::SaveState(&a);
    BufferStream w(1, sizeof whole, whole);
    jeep->SaveState(&w);
    const int base = a.Tell();
    // Twelve items of 4 bytes make the 48. A new item changes this size, the table below and the
    // comparison at the end.
    ASSERT_EQ(base + 48, w.Tell());
    struct Item {
        int index;
        float f;
        int32_t i;
        bool isFloat;
    } items[] = {{0, 12.5f, 0, true}, {1, -30.0f, 0, true}, {2, 0.8f, 0, true}, {3, 100.0f, 0, true},
                 {4, 60.0f, 0, true}, {5, 0, 3, false},     {6, 0, -1, false},  {7, 0, 3, false},
                 {8, 7.0f, 0, true},  {9, 0.0f, 0, true},   {10, -20.0f, 0, true}, {11, 99.0f, 0, true}};
    for (Item const& it : items) {
        if (it.isFloat) {
            float f;
            // The items are copied out by bytes, since base need not be a multiple of 4.
            std::memcpy(&f, whole + base + 4 * it.index, 4);
            EXPECT_FLOAT_EQ(it.f, f) << it.index;
        } else {
            int32_t v;
            std::memcpy(&v, whole + base + 4 * it.index, 4);
            EXPECT_EQ(it.i, v) << it.index;
        }
    }

    // NPC 3 is still in the entity table here, which lets the stored target and gunner pass the
    // check on loading.
    GroundJeep other;
    other.m_actorData = data.get();
    other.m_levelIndex = 0;
    BufferStream r(0, w.Tell(), whole);
    other.LoadState(&r);
    EXPECT_EQ(w.Tell(), r.Tell());
    // The record was saved in state 8; the loaded jeep starts in 0 regardless, with its camera
    // turned to its own yaw.
    EXPECT_EQ(0, other.m_state);
    EXPECT_FLOAT_EQ(other.m_yaw, other.m_cameraYaw);
    unsigned char again[2048] = {};
    BufferStream w2(1, sizeof again, again);
    other.SaveState(&w2);
    ASSERT_EQ(w.Tell(), w2.Tell());
    // The comparison covers the jeep's own 48 bytes and leaves out the MCActor part before them.
    EXPECT_EQ(0, std::memcmp(whole + base, again + base, 48));

    // A seat naming no NPC fails the load and restores nothing.
    for (int item : {5, 6, 7}) {
        unsigned char bad[2048];
        // Each pass spoils one item in a new copy, so a failed load can be put down to that item
        // alone.
        std::memcpy(bad, whole, sizeof bad);
        const int32_t wall = item == 5 ? 99 : 0;  // target outside the table; a seat holding the jeep itself
        std::memcpy(bad + base + 4 * item, &wall, 4);
        GroundJeep fresh;
        fresh.m_actorData = data.get();
        BufferStream rb(0, w.Tell(), bad);
        fresh.LoadState(&rb);
        EXPECT_EQ(-1, fresh.m_gunnerIndex) << item;
        // The hull angle is item 0, ahead of the spoiled one in the record. Finding 0 and not 12.5
        // shows that values read before the bad item are not kept either.
        EXPECT_EQ(0.0f, fresh.m_hullAngle) << item;
    }
}

}  // namespace
