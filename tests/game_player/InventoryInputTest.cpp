// The player's weapon inventory, the camera factors and pitch limits the input layer asks
// for, and the smaller helpers: following an entity, the melee search, the throw-back
// button and the movement speed.
#include <algorithm>

#include "game/entities/NPC.h"
#include "game/entities/Soldier.h"
#include "game/scene/EffectsMgr.h"
#include "game/weapons/Bullet.h"
#include "tests/game_player/PlayerFixture.h"

namespace {

// Lists each carried weapon's place in the scroll order, indexed by inventory slot; -1 marks a
// weapon that is carried but disabled.
std::vector<int> Orders(RecordingPlayer& p) {
    std::vector<int> out;
    for (int k = 0; k < p.m_weaponCount; ++k) out.push_back(p.m_weapons[k]->m_slot);
    return out;
}

// Starts with slots 0 and 2 enabled at places 0 and 1. Type 13 sits in slot 3 and takes place 2;
// type 11 sits in slot 1 and takes place 3. The order therefore follows the moment of enabling,
// not the slot number.
TEST_F(PlayerTest, EnabledWeaponGoesLastInTheScrollAndOnlyOnce) {
    GiveWeapons({0, -1, 1, -1});
    EXPECT_TRUE(player->EnableWeapon(13, -1));
    EXPECT_EQ((std::vector<int>{0, -1, 1, 2}), Orders(*player));
    EXPECT_TRUE(player->EnableWeapon(11, 30));
    EXPECT_EQ((std::vector<int>{0, 3, 1, 2}), Orders(*player));
    EXPECT_EQ(30, Slot(1).m_bullets + Slot(1).m_bulletsInClip);  // the given rounds, clip refilled from them

    EXPECT_FALSE(player->EnableWeapon(13, 99));  // already enabled
    EXPECT_FALSE(player->EnableWeapon(42, -1));  // not carried
    EXPECT_EQ((std::vector<int>{0, 3, 1, 2}), Orders(*player));
    // The 99 rounds of the refused call must not reach the weapon's reserve.
    EXPECT_EQ(5, Slot(3).m_bullets);
}

// Type 11 in slot 1 is the weapon in hand. If the current row names a change state, the player
// enters it and keeps the old weapon for now, with the replacement noted in m_nextWeapon. If it
// names none, the switch to slot 2 happens within the call and zoom is left.
TEST_F(PlayerTest, DisablingTheCurrentWeapon) {
    struct Case {
        char const* what;
        int changeState;       // the current row's weapon-change state, -1 none
        int disabledType;
        std::vector<int> entered, changes;
        int zoomExits, current;
    };
    Case const cases[] = {
        {"through the change state", 7, 11, {7}, {}, 0, 1},
        {"at once without one", -1, 11, {}, {2}, 1, 2},
        {"another weapon: no change", 7, 10, {}, {}, 0, 1},
        {"a type not carried", 7, 42, {}, {}, 0, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new player, since disabling changes the inventory and the recorded
        // calls pile up.
        player.reset(new RecordingPlayer());
        Adopt(*player);
        game->m_player = player.get();
        GiveWeapons({0, 1, 2});
        player->m_currentWeapon = 1;
        // A recognisable aim point, to show that it moves to the new weapon when the switch is
        // immediate.
        Slot(1).m_targetPos.Set(1.0f, 2.0f, 3.0f);
        Row(0).m_weaponChangeState = c.changeState;
        player->DisableWeapon(c.disabledType);
        EXPECT_EQ(c.entered, player->entered);
        EXPECT_EQ(c.changes, player->weaponChanges);
        EXPECT_EQ(c.zoomExits, player->zoomExits);
        EXPECT_EQ(c.current, player->m_currentWeapon);
        if (c.disabledType == 11) {
            // Disabled straight away in both cases, even while the change state has yet to put the
            // weapon down.
            EXPECT_EQ(-1, Slot(1).m_slot);
            EXPECT_EQ(2, player->m_nextWeapon);  // the best one left
        }
        if (c.current == 2) {
            EXPECT_EQ(C3DVector(1.0f, 2.0f, 3.0f), Slot(2).m_targetPos);  // aim carried over
        }
    }
}

TEST_F(PlayerTest, BestWeaponIsTheLastUsableOrSlotZero) {
    GiveWeapons({0, 1, -1, 2});
    Slot(3).m_bulletsInClip = Slot(3).m_bullets = 0;  // empty
    EXPECT_EQ(1, player->GetBestWeapon());            // slot 2 disabled, slot 3 empty
    Slot(3).m_bullets = -1;                           // unlimited reserve counts as rounds
    EXPECT_EQ(3, player->GetBestWeapon());
    // With every weapon disabled the answer is still slot 0, although that one is disabled too, so
    // callers get a valid index.
    for (int k = 0; k < 4; ++k) Slot(k).m_slot = -1;
    EXPECT_EQ(0, player->GetBestWeapon());
}

// Each row leaves the lower-ranked situations active as well, so it proves the ranking and not
// just the values. On the flak gun the factor is 0.15 plus the turn acceleration: 0.15 + 0.05 =
// 0.2. State 276 lies just outside the gun's states and gives the plain 1.0.
TEST_F(PlayerTest, CameraSpeedFactorFirstSituationWins) {
    struct Case {
        bool dash, zoom;
        int state;
        float accel, factor;
    };
    Case const cases[] = {
        {true, true, 278, 0.1f, 0.1f},   // dashing beats zoom and flak
        {false, true, 278, 0.1f, 0.4f},  // zoom beats flak
        {false, false, 278, 0.05f, 0.2f},
        {false, false, 0, 0.05f, 1.0f},  // the flak acceleration counts only on the gun
        {false, false, 276, 0.0f, 1.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.state);
        player->dashing = c.dash;
        player->m_inZoom = c.zoom;
        player->m_state = c.state;
        player->m_cameraAccel = c.accel;
        EXPECT_NEAR(c.factor, player->GetCameraSpeedFactor(), 1e-6f);
    }
}

TEST_F(PlayerTest, FlakTurnAccelerationGrowsToItsCapAndDropsAtOnce) {
    player->UpdateCameraAccelFactor(true);  // off the gun: no effect
    EXPECT_EQ(0.0f, player->m_cameraAccel);
    player->m_state = 277;
    // 150 calls bring the acceleration to its cap of 0.15, and the 20 that follow must not push it
    // beyond.
    for (int i = 0; i < 150; ++i) player->UpdateCameraAccelFactor(true);
    EXPECT_NEAR(0.15f, player->m_cameraAccel, 1e-5f);
    for (int i = 0; i < 20; ++i) player->UpdateCameraAccelFactor(true);
    EXPECT_LE(player->m_cameraAccel, 0.15f);
    // The base of 0.15 plus the full acceleration of 0.15.
    EXPECT_NEAR(0.3f, player->GetCameraSpeedFactor(), 1e-5f);
    // One call without turning clears the whole acceleration, with no gradual decline, and the
    // factor falls back to the base.
    player->UpdateCameraAccelFactor(false);
    EXPECT_EQ(0.0f, player->m_cameraAccel);
    EXPECT_NEAR(0.15f, player->GetCameraSpeedFactor(), 1e-6f);
}

// Pushes the pitch far past both ends and expects it back on the limit, then checks that a value
// inside is left alone. Multiplayer has one range of -38 to 38, which replaces the narrower jeep
// and flak gun ranges.
TEST_F(PlayerTest, PitchLimits) {
    struct Case {
        char const* what;
        bool multiplayer;
        MCActor::Kind kind;
        int state;
        float low, high;
    };
    Case const cases[] = {
        {"on foot", false, MCActor::KIND_SOLDIER, 0, -26.0f, 38.0f},
        {"flak gun", false, MCActor::KIND_SOLDIER, 279, -12.0f, 12.0f},
        {"jeep", false, MCActor::KIND_JEEP, 0, -14.0f, 10.0f},
        {"tank", false, MCActor::KIND_TANK, 0, -26.0f, 38.0f},
        {"multiplayer jeep", true, MCActor::KIND_JEEP, 0, -38.0f, 38.0f},
        {"multiplayer flak gun", true, MCActor::KIND_SOLDIER, 278, -38.0f, 38.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        game->m_multiplayerMode = c.multiplayer ? 1 : 0;
        RecordingPlayer a(c.kind);
        a.m_state = c.state;
        a.m_cameraPitch = -80.0f;
        a.CheckPitch();
        EXPECT_EQ(c.low, a.m_cameraPitch);
        a.m_cameraPitch = 80.0f;
        a.CheckPitch();
        EXPECT_EQ(c.high, a.m_cameraPitch);
        // 5 lies inside all the ranges in the table, so it must come through unchanged.
        a.m_cameraPitch = 5.0f;
        a.CheckPitch();
        EXPECT_EQ(5.0f, a.m_cameraPitch);
    }
    game->m_multiplayerMode = 0;
}

// Some states own the player's direction and refuse a new yaw, but the camera easing has to stop
// either way, or it would go on turning him after the call.
TEST_F(PlayerTest, SetYawKeepsTheYawWhereStatesOwnItButAlwaysStopsTheEasing) {
    Row(40).m_type = ActorState::TYPE_PATH;
    struct Case {
        int state, view;
        bool turns;
    };
    Case const cases[] = {
        {0, 0, true},     {40, 0, false},  // a row that carries him by its animation
        {216, 0, false},  {331, 0, false},  // riding the tank or the jeep's gun
        {104, 0, false},  {104, 1, true},  // high cover: only in first person
        {114, 0, true},   {116, 0, true},  // shooting or aiming out of high cover
        {30, 0, true},                      // low cover
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.state);
        player->m_state = c.state;
        player->m_modelVariant = c.view;
        player->m_yaw = 10.0f;
        // Not 0, so that the reset is visible in the refused cases too.
        player->m_cameraFollowTime = 300;
        player->SetYaw(70.0f);
        EXPECT_EQ(c.turns ? 70.0f : 10.0f, player->m_yaw);
        EXPECT_EQ(0, player->m_cameraFollowTime);
    }
}

// Adds a four-entry entity table in which only entry 2 is filled, at the index that matches the
// target's id, so that code looking up an entity by id finds it.
class Helpers : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        target.m_pos->Set(0.0f, 0.0f, 0.0f);
        table[2] = &target;
        game->m_entities = table;
        game->m_entityTableSize = 4;
    }
    Entity target{2};
    Entity* table[4] = {};
};

TEST_F(Helpers, FollowEndsBelowOneMillisecondAndKeepsThePitchInRange) {
    std::vector<float> lastPitch;
    // Heights this extreme ask for a pitch far outside the range on foot, one upwards and one
    // downwards.
    for (float height : {5000.0f, -5000.0f}) {
        SCOPED_TRACE(height);
        target.m_pos->Set(100.0f, 0.0f, height);
        // Added to the target's position it gives (100, 100) in the plane, a yaw of 45 degrees
        // from the origin.
        C3DVector offset(0.0f, 100.0f, 0.0f);
        player->m_yaw = 0.0f;
        player->m_cameraPitch = 0.0f;
        player->StartFollowEntity(2, 81, &offset);  // 81, 41, 1: still following; -39: done
        for (int frame = 0; frame < 2; ++frame) {
            player->UpdateFollowEntity();
            EXPECT_TRUE(player->IsFollowingEntity());
            EXPECT_GE(player->m_cameraPitch, -26.0f);
            EXPECT_LE(player->m_cameraPitch, 38.0f);
        }
        // After two of the three frames the yaw must be on its way but not there yet, which shows
        // that the turn is spread over the time.
        EXPECT_GT(player->m_yaw, 0.0f);  // turning toward (100, 100)
        EXPECT_LT(player->m_yaw, 45.0f);
        EXPECT_EQ(player->m_yaw, player->m_cameraYaw);
        player->UpdateFollowEntity();
        EXPECT_FALSE(player->IsFollowingEntity());
        lastPitch.push_back(player->m_cameraPitch);
    }
    // Straight above and straight below end on the two limits, one each.
    std::sort(lastPitch.begin(), lastPitch.end());
    // Sorted beforehand, so the test requires both limits to be reached without fixing which
    // height gives which.
    EXPECT_EQ((std::vector<float>{-26.0f, 38.0f}), lastPitch);
}

// A soldier that can be drawn into a melee and says when it is.
class MeleeSoldier : public NPC {
public:
    explicit MeleeSoldier(int index) : NPC(index) {
        m_definition = 3;  // infantry
        m_life = 50;
        m_flags = 0;
        m_active = true;  // spawned and taking part
    }
    // Accepts every time, so that distance, height and cooldown alone decide who is picked.
    bool CanEnterMelee() override { return true; }
    // Only records the type and does not call the base class, so no real melee begins and one case
    // cannot affect the next.
    void SetInMelee(int type) override { meleeTypes.push_back(type); }
    std::vector<int> meleeTypes;
};

// Sets two candidates against each other. On foot the reach is 600 and a height difference of 60
// already rules a man out, while 59 does not. From the tank the reach is 1200, so 1100 is taken
// and 1250 is not, and the melee type is 1 instead of 0.
TEST_F(Helpers, MeleeSearchTakesTheNearestWithinReachAndHeight) {
    struct Case {
        char const* what;
        MCActor::Kind controlled;
        C3DVector a, b;
        int chosen;  // 0 a, 1 b, -1 none
        int type;
    };
    Case const cases[] = {
        {"the nearer", MCActor::KIND_SOLDIER, {300, 0, 0}, {200, 0, 0}, 1, 0},
        {"the nearer is 60 higher", MCActor::KIND_SOLDIER, {300, 0, 0}, {200, 0, 60}, 0, 0},
        {"the nearer is 60 lower", MCActor::KIND_SOLDIER, {300, 0, 0}, {200, 0, -60}, 0, 0},
        {"59 higher still counts", MCActor::KIND_SOLDIER, {300, 0, 0}, {200, 0, 59}, 1, 0},
        {"both beyond 600", MCActor::KIND_SOLDIER, {700, 0, 0}, {0, 650, 0}, -1, 0},
        {"the tank reaches 1200", MCActor::KIND_TANK, {1100, 0, 0}, {0, 1250, 0}, 0, 1},
    };
    game->m_meleeCooldown = 0;
    // This flag is static and shared with other tests, so its old value is kept here and put back
    // at the end.
    bool const couldMelee = Soldier::m_bCanMeleeMC;
    Soldier::m_bCanMeleeMC = true;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The kind is fixed at construction, so every case needs its own player, and the game has
        // to be pointed at it.
        RecordingPlayer controlled(c.controlled);
        game->m_player = &controlled;
        MeleeSoldier a(1), b(3);
        *a.m_pos = c.a;
        *b.m_pos = c.b;
        NPC* pool[] = {&a, &b};
        game->m_npcPool = pool;
        game->m_npcPoolSize = 2;
        controlled.CheckForMelee();
        MeleeSoldier* picked = c.chosen == 0 ? &a : (c.chosen == 1 ? &b : nullptr);
        for (MeleeSoldier* s : {&a, &b}) {
            // The man passed over must have received no call at all, not merely a different type.
            EXPECT_EQ(s == picked ? std::vector<int>{c.type} : std::vector<int>{}, s->meleeTypes);
        }
        // The pool and both soldiers are locals of this pass, so the game must let go of them
        // before they are destroyed.
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
    }
    // The last case's player no longer exists, so the game goes back to the fixture's own.
    game->m_player = player.get();
    game->m_meleeCooldown = 100;  // a melee has just ended: no search
    MeleeSoldier near(1);
    // Well within reach and at the same height, so only the cooldown can prevent the pick.
    near.m_pos->Set(100.0f, 0.0f, 0.0f);
    NPC* pool[] = {&near};
    game->m_npcPool = pool;
    game->m_npcPoolSize = 1;
    player->CheckForMelee();
    EXPECT_TRUE(near.meleeTypes.empty());
    game->m_meleeCooldown = 0;
    Soldier::m_bCanMeleeMC = couldMelee;
}

// Only the distance in the plane counts. At (120, 150) it is about 192, so the button shows
// although neither the sum of the two offsets nor a height of 900 would suggest it; 201 is just
// too far.
TEST_F(Helpers, ThrowBackButtonWithin200UnitsInThePlane) {
    player->m_throwBackBullet = 3;
    struct Case {
        float x, y, z;
        bool shown;
    };
    Case const cases[] = {{199.0f, 0.0f, 900.0f, true}, {120.0f, 150.0f, 0.0f, true}, {201.0f, 0.0f, 0.0f, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.x);
        Bullet::m_bulletPool[3].m_pos.Set(c.x, c.y, c.z);
        EXPECT_EQ(c.shown, player->ShowIGMThrowBack());
    }
    player->m_throwBackAllowed = false;
    // Close enough to show, so the refusal can only come from the flag.
    Bullet::m_bulletPool[3].m_pos.Set(10.0f, 0.0f, 0.0f);
    EXPECT_FALSE(player->ShowIGMThrowBack());
    player->m_throwBackAllowed = true;
    // The first index past the end of the pool, which has to be rejected before the pool is read.
    player->m_throwBackBullet = Bullet::kPoolSize;  // no such projectile
    EXPECT_FALSE(player->ShowIGMThrowBack());
}

// The speed comes from the state row's entry for the current weapon slot. Slots without an entry,
// -1 and 2 here, use the first one. State 8 then gets the extra 15 percent, 4 * 1.15 = 4.6, while
// state 30, low cover, keeps the plain 4.
TEST_F(PlayerTest, OutOfCoverTheSoldierMoves15PercentFaster) {
    for (int state : {8, 30}) {
        ActorState& row = Row(state);
        row.m_displacementCount = 2;
        row.m_displacements = new float[2]{2.0f, 4.0f};
        row.m_dirOffset = 45.0f;
    }
    struct Case {
        int state, slot;
        float speed;
    };
    Case const cases[] = {{8, -1, 2.0f * 1.15f}, {8, 1, 4.0f * 1.15f}, {30, 1, 4.0f}, {8, 2, 2.0f * 1.15f}};
    for (Case const& c : cases) {
        // Gives every case its own label: 79, 81, 301 and 82.
        SCOPED_TRACE(c.state * 10 + c.slot);
        player->m_state = c.state;
        player->m_currentWeapon = c.slot;
        // Starts at 0.5 to show that setting a new displacement puts the factor back to 1.
        player->m_displacementFactor = 0.5f;
        player->SetDisplacement(0);
        EXPECT_NEAR(c.speed, player->m_displacement, 1e-5f);
        EXPECT_EQ(45.0f, player->m_moveDirOffset);
        EXPECT_EQ(1.0f, player->m_displacementFactor);
    }
}

}  // namespace

namespace {

// Hands out effect ids 0, 1, 2 ... and records the stops.
class RecordingEffects : public EffectsMgr {
public:
    // Overrides the real start, so nothing is drawn and the returned id tells which call it came
    // from.
    int StartParticleSystem(int, C3DVector&, float, bool, int, int, int, float) override { return next++; }
    void StopParticleSystemById(int slot, bool immediate) override { stops.push_back({slot, immediate}); }
    int next = 0;
    std::vector<std::pair<int, bool>> stops;
};

TEST_F(PlayerTest, AttachedEffectsTakeThreeSlotsAndAStopFreesItsSlot) {
    RecordingEffects effects;
    game->m_effectsMgr = &effects;
    // Pivots 10, 11 and 12 get the effect ids 0, 1 and 2; pivot 13 is turned away before any
    // effect is started.
    for (int pivot = 10; pivot < 14; ++pivot) player->AddMCActorParticles(0, pivot, 7, 1.0f);
    EXPECT_EQ(3, effects.next);  // the fourth finds no free slot
    player->RemoveMCActorParticlesByPivot(11);
    player->RemoveMCActorParticlesByPivot(11);  // its slot is free now: nothing more to stop
    // Removing by pivot lets the effect run out, hence false; the general stop further down cuts
    // effects off at once, hence true.
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{1, false}}), effects.stops);
    player->AddMCActorParticles(0, 14, 7, 1.0f);  // takes the freed slot
    EXPECT_EQ(4, effects.next);
    player->StopMCActorParticles();
    player->StopMCActorParticles();  // an id handed on to another effect is never stopped twice
    // The last three stops follow slot order, so id 3 comes before id 2: it sits in the middle
    // slot that pivot 11 gave up.
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{1, false}, {0, true}, {3, true}, {2, true}}), effects.stops);
    // The recorder is a local, so the game must not keep a pointer to it after the test.
    game->m_effectsMgr = nullptr;
}

}  // namespace
