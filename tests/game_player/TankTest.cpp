// The player tank on flat ground: stick steering and speed, obstacles, the hull machine gun,
// the cannon reload, sounds, damage and its checkpoint record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MCTank.h"
#include "game/entities/NPC.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"

namespace {

// Bits for m_input.keysHeld, which Frame sets before it runs a step; a frame with 0 means the
// stick has been let go.
const int kUp = 0x1000, kDown = 0x8000;

// Flat ground at a height the test sets; the camera presets it asks for are recorded (one per
// state entered while controlled).
class FlatTank : public MCTank {
public:
    FlatTank() : MCTank(nullptr, kIndex) {}
    // Position is ignored, so one value of ground decides the whole world: 0 is level ground, and
    // the obstacle test sets -999999 to leave the tank nowhere to stand.
    float GetTerrainHeight(float, float, float, bool, bool) override { return ground; }
    // The base version is not called, so entering a state leaves just a trace here and the camera
    // stays as the test set it.
    void SetCamera(int state, int) override { entered.push_back(state); }

    // The tank's slot in the entity table and its number in sound requests. Walls are numbered
    // from 3 so that they cannot take this slot.
    static const int kIndex = 2;
    float ground = 0.0f;
    std::vector<int> entered;
};

// Game and actor data are made once for each test, while Fresh can run again inside a test to give
// each case a new tank, new walls and blank state rows. Sound slots and the random sequence are
// not reset by Fresh.
class TankTest : public MainTest {
protected:
    // Has to exceed the highest state the tank enters by itself, which is 19 when it is destroyed;
    // Row does no range check.
    static const int kStates = 30;
    // Walls start at slot 3, so at most 13 of them fit.
    static const int kTable = 16;

    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        // Must be set before Fresh builds the tank, because entities reach the game through this
        // static pointer.
        Entity::m_game = game.get();
        game->SRand(1234);
        game->Init3DSounds();
        // Milliseconds in one frame. The per-frame figures in the tests rest on it: a speed of 0.6
        // covers 0.6 * 40 = 24 units.
        game->m_frameTime = 40;
        game->m_state = 20;
        game->m_controlSensitivity = 1.0f;
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        data->m_maxLife = 100;
        data->m_stateCount = kStates;
        data->m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) data->m_states[i] = new ActorState();
        game->m_entities = table;
        game->m_entityTableSize = kTable;
        Fresh();
    }
    // A new tank at the origin, idle, on flat ground, with no walls and no soldiers about.
    void Fresh() {
        // The game's raw pointers are dropped before the objects behind them are destroyed, so the
        // game never holds a dead tank or soldier in between.
        game->m_player = nullptr;
        game->m_mcTank = nullptr;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        game->m_pathManager = nullptr;
        tank.reset();
        walls.clear();
        npcs.clear();
        for (Entity*& e : table) e = nullptr;
        paths.reset(new PathManager());
        game->m_pathManager = paths.get();
        // Rows are shared by all the tanks of a test, and the tank itself writes m_nextState when
        // it enters a reload or hurt row. Without this reset one case's return state would leak
        // into the next.
        for (int i = 0; i < kStates; ++i) {
            ActorState* s = data->m_states[i];
            s->m_kind = s->m_type = 0;
            s->m_nextState = s->m_reloadState = s->m_hurtState = s->m_deathState = -1;
        }
        tank.reset(new FlatTank());
        tank->m_actorData = data.get();
        tank->m_life = 100;
        tank->m_active = true;
        tank->m_isControlled = true;
        tank->m_pos->Set(0.0f, 0.0f, 0.0f);
        C3DVector size(20.0f, 20.0f, 50.0f);
        tank->InitCollisionData(Entity::COLLISION_BOX, tank->m_pos, &size, 0.0f);
        table[FlatTank::kIndex] = tank.get();
        game->m_player = tank.get();
        game->m_mcTank = tank.get();
    }
    // Entities go first, while Entity::m_game still points to a living game, and the game goes
    // last. The game must also let go of the table and pool, which are arrays inside this fixture.
    void TearDown() override {
        game->m_player = nullptr;
        game->m_mcTank = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_pathManager = nullptr;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        tank.reset();
        walls.clear();
        npcs.clear();
        paths.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }

    ActorState& Row(int id) { return *data->m_states[id]; }
    // Runs UpdateState alone, one 40 ms step with the given keys held.
    void Frame(int keys) {
        tank->m_input.keysHeld = keys;
        tank->UpdateState();
    }

    // A wall has to be in two places: the path manager's list of collidables and the entity table
    // under its own index. The returned reference holds until the next Fresh.
    CollisionGeometry& AddWall(float x, float y, float sx, float sy, int kind) {
        // Taken before the wall is added, so the first wall gets 3 and the second 4.
        int index = 3 + static_cast<int>(walls.size());
        walls.emplace_back(new CollisionGeometry(nullptr, index));
        CollisionGeometry& g = *walls.back();
        g.m_pos->Set(x, y, 0.0f);
        C3DVector size(sx, sy, 200.0f);
        g.InitCollisionData(Entity::COLLISION_BOX, g.m_pos, &size, 0.0f);
        g.m_enabled = true;
        g.m_geometryKind = kind;
        paths->m_collidables[paths->m_collidableCount++] = &g;
        table[index] = &g;
        return g;
    }

    // The slot word holding the tank's request for a sound, 0 when none.
    uint32_t Sound(int id) {
        for (int s = 0; s < 2; ++s) {
            uint32_t w = game->m_soundSlots[id][s];
            // Matches when the low 16 bits are 3 (index 2 plus 1) and bit 26 is clear. A match is
            // therefore never 0, which leaves 0 free to mean none. Bit 30 is outside the mask, so
            // a stopped request is still found.
            if ((w & 0x0400FFFFu) == static_cast<uint32_t>(FlatTank::kIndex + 1)) return w;
        }
        return 0;
    }
    // A sound counts as stopped if the tank has no request for it or if the request has bit 30
    // set.
    static bool Stopped(uint32_t w) { return w == 0 || (w & (1u << 30)) != 0; }

    std::unique_ptr<RecordingMain> game;
    // Must outlive the tanks, which keep a raw pointer to it; TearDown leaves it to the fixture's
    // destructor.
    std::unique_ptr<ActorData> data;
    std::unique_ptr<PathManager> paths;
    std::unique_ptr<FlatTank> tank;
    // Held by pointer so that a wall's address stays the same when the vector grows; the path
    // manager and the table keep raw pointers.
    std::vector<std::unique_ptr<CollisionGeometry>> walls;
    std::vector<std::unique_ptr<NPC>> npcs;
    NPC* pool[4] = {};
    Entity* table[kTable] = {};
};

TEST_F(TankTest, ConstructionArmsTheTankAndLetsOnlyHeavyClassesHurtIt) {
    EXPECT_TRUE(tank->m_engineSoundId == 181 || tank->m_engineSoundId == 182);
    EXPECT_TRUE(tank->m_driveSoundId == 183 || tank->m_driveSoundId == 184);
    ASSERT_EQ(2, tank->m_weaponCount);
    EXPECT_EQ(28, tank->m_weapons[0]->m_type);
    EXPECT_EQ(42, tank->m_weapons[1]->m_type);
    EXPECT_EQ(0, tank->m_currentWeapon);
    for (int c = 0; c < 32; ++c) {
        // A set bit means immune, so these five classes are the clear bits and the low 32 bits of
        // the mask must be 0xFFFFBA77.
        const bool hurts = c == 3 || c == 7 || c == 8 || c == 10 || c == 14;
        EXPECT_EQ(hurts, (tank->m_weaponImmunity & (1u << c)) == 0) << "class " << c;
    }
}

TEST_F(TankTest, StickDownBacksTheTankWithoutTurningTheHull) {
    for (int f = 0; f < 10; ++f) Frame(kDown);
    EXPECT_FLOAT_EQ(0.0f, tank->m_hullAngle);
    EXPECT_FLOAT_EQ(0.0f, tank->m_yaw);
    // Speed stays positive in reverse; the direction shows only in x. At 0.02 a frame, ten frames
    // cover 36 or 44 units, depending on whether a frame moves before or after it speeds up, so
    // the limit of 30 leaves room.
    EXPECT_NEAR(0.2f, tank->m_speed, 1e-5);
    EXPECT_LT(tank->m_pos->x, -30.0f);  // backward along the yaw
    EXPECT_NEAR(0.0f, tank->m_pos->y, 1e-3);
}

// 4 degrees of hull turn a frame at 40 ms; the tank accelerates only once within 45 degrees,
// reaches 0.6 after 1200 ms of driving and stops about 500 ms after the stick is let go.
TEST_F(TankTest, HullTurnsFirstThenTheTankAcceleratesToTopSpeedAndStops) {
    tank->m_hullAngle = 60.0f;
    // The fourth frame brings the hull to 44, the first value under 45, and the tank gains speed
    // in that same frame: 0.6 * 40 / 1200 = 0.02.
    const float hull[] = {56.0f, 52.0f, 48.0f, 44.0f};
    const float speed[] = {0.0f, 0.0f, 0.0f, 0.02f};
    for (int f = 0; f < 4; ++f) {
        Frame(kUp);
        EXPECT_FLOAT_EQ(hull[f], tank->m_hullAngle) << "frame " << f;
        EXPECT_NEAR(speed[f], tank->m_speed, 1e-5) << "frame " << f;
    }
    for (int f = 0; f < 28; ++f) Frame(kUp);
    EXPECT_NEAR(0.58f, tank->m_speed, 1e-4);  // 29 driving frames
    Frame(kUp);
    EXPECT_FLOAT_EQ(0.6f, tank->m_speed);
    // One frame past the top: without a cap the speed would now be 0.62.
    Frame(kUp);
    EXPECT_FLOAT_EQ(0.6f, tank->m_speed);

    tank->entered.clear();
    // Losing 0.6 in about 500 ms is roughly 0.048 a frame, so twelve frames leave about 0.024 and
    // the thirteenth would pass 0, where the speed is held and state 0 is entered.
    for (int f = 0; f < 12; ++f) Frame(0);
    EXPECT_GT(tank->m_speed, 0.0f);
    EXPECT_TRUE(tank->entered.empty());
    Frame(0);
    EXPECT_EQ(0.0f, tank->m_speed);
    EXPECT_EQ(std::vector<int>{0}, tank->entered);
    // At rest the speed dips below 0 each frame and state 0 is entered again.
    Frame(0);
    Frame(0);
    EXPECT_EQ(0.0f, tank->m_speed);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), tank->entered);
}

// At full speed (24 units a frame) forward into what lies 40 ahead.
// The tank turns toward where the turret looks while it drives; its body yaw (what GetYaw
// gives the cannon's sight and the climbing sides) turns with it, not staying at the level yaw.
TEST_F(TankTest, TheBodyYawFollowsTheTankAsItTurns) {
    tank->m_cameraYaw = 60.0f;
    for (int f = 0; f < 10; ++f) {
        Frame(kUp);
        // Set again after each step so that the aim stays at 60 whatever the step did to the
        // camera.
        tank->m_cameraYaw = 60.0f;
    }
    // Guards the next check, which would hold trivially if the tank had not turned at all.
    ASSERT_GT(tank->m_yaw, 30.0f);
    EXPECT_FLOAT_EQ(tank->m_yaw, tank->GetYaw());
    for (int f = 0; f < 20; ++f) Frame(0);  // stopped: the body stays where the tank points
    EXPECT_FLOAT_EQ(tank->m_yaw, tank->GetYaw());
}

TEST_F(TankTest, LowCoversAreDrivenOverWallsMakeTheTankSlideOrStop) {
    struct Case {
        const char* name;
        float wallY, wallSizeY;
        int kind;
        bool ground;
        float x, y, yaw;
    };
    // The last three columns are the expected pose after one frame. The short wall turns the step
    // into 24 ahead and 24 aside; the long one blocks the side as well, so only the yaw changes. A
    // kind of -1 means no wall.
    const Case cases[] = {
        {"low cover", 0.0f, 20.0f, CollisionGeometry::KIND_LOW_COVER, true, 24.0f, 0.0f, 0.0f},
        {"short wall: slides to the side", 0.0f, 20.0f, CollisionGeometry::KIND_OBSTACLE, true, 24.0f, 24.0f, 5.0f},
        {"long wall: stays, turning away", 0.0f, 400.0f, CollisionGeometry::KIND_OBSTACLE, true, 0.0f, 0.0f, -5.0f},
        {"no ground: stays", 0.0f, 20.0f, -1, false, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.kind >= 0) AddWall(40.0f, c.wallY, 20.0f, c.wallSizeY, c.kind);
        tank->ground = c.ground ? 0.0f : -999999.0f;
        // Starting at top speed makes the single frame a full 24-unit step.
        tank->m_speed = 0.6f;
        Frame(kUp);
        EXPECT_NEAR(c.x, tank->m_pos->x, 1e-3);
        EXPECT_NEAR(c.y, tank->m_pos->y, 1e-3);
        EXPECT_NEAR(c.yaw, tank->m_yaw, 1e-4);
    }
}

// The hull machine gun locks the first variant-1 soldier in reach and within 25 degrees of
// the hull (here turned 40 degrees off the yaw), then the cannon is current again.
TEST_F(TankTest, HullMachineGunLocksOnlyVariantOneSoldiersAheadAndInReach) {
    // Pins the gun's reach, since the 3499 and 3500 cases below are chosen around it.
    ASSERT_EQ(3500, WEAPON_TYPE[42][8]);
    struct Case {
        const char* name;
        int definition;
        float bearing, distance;
        uint32_t flags;
        bool locked;
    };
    // Bearings are from the yaw and the hull stands at 40, so 64 is 24 degrees off and 65 is 25.
    // Both limits are exclusive: exactly 25 degrees or exactly 3500 units gives no lock.
    const Case cases[] = {
        {"ahead of the hull", 1, 40.0f, 1000.0f, 0, true},
        {"24 degrees off", 1, 64.0f, 3000.0f, 0, true},
        {"25 degrees off", 1, 65.0f, 1000.0f, 0, false},
        {"ahead of the yaw, not the hull", 1, 0.0f, 1000.0f, 0, false},
        {"at 3499", 1, 40.0f, 3499.0f, 0, true},
        {"at 3500", 1, 40.0f, 3500.0f, 0, false},
        {"variant 0", 0, 40.0f, 1000.0f, 0, false},
        {"on the player's side", 1, 40.0f, 1000.0f, NPC::FLAG_PLAYER_SIDE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tank brings new weapons, so no lock or cooldown is carried over from the case
        // before.
        Fresh();
        tank->m_hullAngle = 40.0f;
        npcs.emplace_back(new NPC(7));
        NPC& npc = *npcs.back();
        npc.m_active = true;
        npc.m_state = 0;
        npc.m_flags = c.flags;
        npc.m_definition = c.definition;
        // Places the soldier by angle and distance from the tank at the origin; 40 degrees and
        // 1000 units give about (766, 643).
        npc.m_pos->Set(c.distance * Math::Cos(c.bearing), c.distance * Math::Sin(c.bearing), 0.0f);
        pool[0] = &npc;
        game->m_npcPool = pool;
        game->m_npcPoolSize = 1;
        // Called directly, without a frame, so the hull is still at 40 when the gun looks for a
        // target.
        tank->UpdateTankMinigun();
        Weapon& gun = *tank->m_weapons[1];
        EXPECT_EQ(c.locked, gun.m_targetState == Weapon::TARGETING_LOCKED);
        EXPECT_EQ(c.locked ? 7 : -1, gun.m_targetIdx);
        EXPECT_EQ(c.locked, gun.m_cooldown > 0);  // it fired
        EXPECT_EQ(0, tank->m_currentWeapon);
    }
}

TEST_F(TankTest, AnEmptyCannonReloadsOnceAndLeavingTheReloadFillsTheClip) {
    Row(0).m_reloadState = 5;
    Row(5).m_kind = ActorState::KIND_RELOAD;
    Weapon& cannon = *tank->m_weapons[0];
    const int clip = WEAPON_TYPE[28][24];
    ASSERT_GT(clip, 0);
    cannon.m_bulletsInClip = 0;
    cannon.m_bullets = 3 * clip;
    // Written directly instead of through SetState, so that entered stays empty and the later
    // check sees just the reload.
    tank->m_state = 0;
    // More than one frame, because the clip is still empty during the reload and must not start it
    // again.
    for (int f = 0; f < 3; ++f) Frame(0);
    EXPECT_EQ(5, tank->m_state);
    EXPECT_EQ(0, Row(5).m_nextState);  // returns where it began
    EXPECT_EQ(std::vector<int>{5}, tank->entered);
    ASSERT_EQ(185, WEAPON_TYPE[28][46]);
    EXPECT_NE(0u, Sound(185));

    // Plays the part of the reload's end. Leaving the row is what fills the clip, and the rounds
    // come out of m_bullets: three clips less one leaves two.
    tank->SetState(Row(5).m_nextState, tank->m_yaw);
    EXPECT_EQ(clip, cannon.m_bulletsInClip);
    EXPECT_EQ(2 * clip, cannon.m_bullets);
}

TEST_F(TankTest, TurretAndEngineSoundsFollowTheTurnAndTheSpeed) {
    // A turn of 2 degrees is enough for the turret sound; the second half shows that 1.9 is not.
    tank->m_prevTurretYaw = 10.0f;
    tank->m_turretYaw = 8.0f;
    tank->m_speed = 0.3f;
    tank->UpdateSounds();
    EXPECT_FALSE(Stopped(Sound(187)));
    EXPECT_FALSE(Stopped(Sound(tank->m_driveSoundId)));

    tank->m_turretYaw = 8.1f;  // 1.9 degrees
    tank->m_speed = 0.0f;
    tank->UpdateSounds();
    EXPECT_TRUE(Stopped(Sound(187)));
    EXPECT_TRUE(Stopped(Sound(tank->m_driveSoundId)));
}

TEST_F(TankTest, DamageHurtsOutsideReloadsAndDestroysAtZero) {
    Row(0).m_hurtState = 4;
    Row(4).m_type = ActorState::TYPE_HURT;
    Row(6).m_kind = ActorState::KIND_RELOAD;
    // The reload row also names a hurt state, so the missing reaction below is due to its kind and
    // not to a missing link.
    Row(6).m_hurtState = 4;
    tank->m_state = 0;
    EXPECT_TRUE(tank->UpdateLife(-10, -1, -1, false));
    EXPECT_EQ(90, tank->m_life);
    EXPECT_EQ(4, tank->m_state);
    EXPECT_EQ(0, Row(4).m_nextState);

    tank->m_state = 6;
    EXPECT_TRUE(tank->UpdateLife(-10, -1, -1, false));
    EXPECT_EQ(6, tank->m_state);  // no hurt reaction while reloading

    tank->m_invulnerable = true;
    EXPECT_FALSE(tank->UpdateLife(-10, -1, -1, false));
    // The 80 covers two calls: the hit during the reload did cost 10, and the refused one cost
    // nothing.
    EXPECT_EQ(80, tank->m_life);
    // The second argument, -9999, gets past m_invulnerable where -1 did not. Taking 100 from 80
    // stops at 0, and since row 6 has -1 as its death state, 19 is the tank's own choice.
    EXPECT_TRUE(tank->UpdateLife(-100, -9999, -1, false));  // scripted damage
    EXPECT_EQ(0, tank->m_life);
    EXPECT_EQ(19, tank->m_state);
    EXPECT_FLOAT_EQ(0.5f, game->m_timeScale);
}

TEST_F(TankTest, TurretSidesAndYawRequests) {
    struct Case {
        float hull, turret;
        bool right, left;
    };
    // Yaws grow anticlockwise: a turret 90 degrees below the hull points right.
    const Case cases[] = {{0, -90, true, false}, {0, 90, false, true}, {0, -75, false, false},
                          {30, -60, true, false}, {30, 120, false, true}, {0, 0, false, false}};
    for (const Case& c : cases) {
        tank->m_hullAngle = c.hull;
        tank->m_turretYaw = c.turret;
        EXPECT_EQ(c.right, tank->IsTurretOnRight()) << c.hull << " " << c.turret;
        EXPECT_EQ(c.left, tank->IsTurretOnLeft()) << c.hull << " " << c.turret;
    }
    tank->m_cameraFollowTime = 300;
    // The request does not turn the tank; its visible effect is to end the camera follow time.
    tank->SetYaw(90.0f);
    EXPECT_EQ(0.0f, tank->m_yaw);
    EXPECT_EQ(0, tank->m_cameraFollowTime);
}

TEST_F(TankTest, CheckpointRecordIsTheHullAndTurretAfterThePlayerActorPart) {
    tank->m_hullAngle = 33.5f;
    tank->m_turretYaw = -120.25f;
    unsigned char base[512] = {}, whole[512] = {};
    BufferStream a(1, sizeof base, base);
    // The qualified call writes the base class part alone, which gives both the length and the
    // bytes that the full record must begin with.
    tank->MCActor::SaveState(&a);
    BufferStream w(1, sizeof whole, whole);
    tank->SaveState(&w);
    ASSERT_EQ(a.Tell() + 8, w.Tell());
    EXPECT_EQ(0, std::memcmp(base, whole, a.Tell()));
    // Fixed bytes pin the order and layout of the two angles; a save and load that swapped both
    // the same way would pass a round trip.
    const unsigned char expected[8] = {0x00, 0x00, 0x06, 0x42, 0x00, 0x80, 0xF0, 0xC2};
    EXPECT_EQ(0, std::memcmp(expected, whole + a.Tell(), 8));

    FlatTank back;
    back.m_actorData = data.get();
    // Values unlike the defaults, so the checks can tell a field that loading resets from one it
    // leaves alone.
    back.m_speed = 0.4f;
    back.m_steerFactor = 3.0f;
    back.m_tankProximity = 4;
    BufferStream r(0, w.Tell(), whole);
    back.LoadState(&r);
    // Loading must read exactly what was saved, or whatever follows in the stream would be read
    // from the wrong place.
    EXPECT_EQ(w.Tell(), r.Tell());
    EXPECT_FLOAT_EQ(33.5f, back.m_hullAngle);
    EXPECT_FLOAT_EQ(-120.25f, back.m_turretYaw);
    // The camera yaw takes the turret's value, so the view resumes along the gun.
    EXPECT_FLOAT_EQ(-120.25f, back.m_cameraYaw);
    EXPECT_EQ(0, back.m_state);
    EXPECT_FLOAT_EQ(0.4f, back.m_speed);  // neither saved nor reset
    EXPECT_FLOAT_EQ(1.0f, back.m_steerFactor);
    EXPECT_EQ(-1, back.m_tankProximity);
}

}  // namespace
