// Computer-controlled ground vehicles: the tank's directional damage, turret, engine shake,
// cover box and charge; the jeep's and half-track's riders and gun; the texture swap around
// a draw; the checkpoint records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/GLObjAnimation3D.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/GroundVehicleNPC.h"
#include "game/entities/HalfTruckNPC.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/TankNPC.h"
#include "game/entities/Vehicle.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ManualCamera.h"
#include "platform/BufferStream.h"
#include "tests/engine_c3d/C3DFixtures.h"
#include "tests/game_entities/NPCArenaFixture.h"

namespace {

using namespace arena;

// Stands in for the game's effects manager: the override starts nothing and notes each request in
// call order, so a test can compare Types() with the exact sequence of effects it expects.
class Effects : public EffectsMgr {
public:
    struct Start {
        int type;
        C3DVector pos;
        int owner;
        float scale;
    };
    int StartParticleSystem(int type, C3DVector& pos, float, bool, int owner, int, int, float scale) override {
        started.push_back({type, pos, owner, scale});
        // No particle system exists behind the record, so there is no index to hand out.
        return -1;
    }
    std::vector<int> Types() const {
        std::vector<int> t;
        for (Start const& s : started) t.push_back(s.type);
        return t;
    }
    std::vector<Start> started;
};

// Arena with recorded effects and helpers that spawn vehicles. Make does by hand what a level
// would do: it builds the vehicle, idles it, sizes it and lists it in the game's NPC pool.
class EnemyVehicles : public Arena {
protected:
    void SetUp() override {
        Arena::SetUp();
        // The arena's own manager is set aside here and put back before Arena::TearDown runs. The
        // recorder is a member of this fixture, so the game must not keep a pointer to it.
        ownEffects = game->m_effectsMgr;
        game->m_effectsMgr = &effects;
    }
    void TearDown() override {
        game->m_effectsMgr = ownEffects;
        Arena::TearDown();
    }
    // A spawned, idle vehicle of the arena's state table at (x, y), a 400 x 200 x 240 box.
    template <typename T>
    T* Make(float x, float y, float yaw = 0.0f) {
        // The second argument is the table's size before Add runs, so it is the index that follows
        // the entities already there.
        T* v = Add(new T(12, static_cast<int>(table.size())));
        v->m_actorData = data.get();
        v->Init();
        // The state is written directly instead of through SetState, so the vehicle starts idle
        // without any of the side effects of a state change.
        v->m_state = kIdle;
        v->m_pos->Set(x, y, 0.0f);
        v->m_yaw = yaw;
        C3DVector size(400.0f, 200.0f, 240.0f);
        *v->m_extent = size;
        v->InitCollisionData(Entity::COLLISION_BOX, v->m_pos, &size, yaw);
        pool.push_back(v);
        // push_back can move the vector's storage, so the game's pointer and count are written
        // anew after every spawn.
        game->m_npcPool = pool.data();
        game->m_npcPoolSize = static_cast<int>(pool.size());
        return v;
    }
    // The vehicle's box, as the level's factory attaches it.
    CollisionGeometry* AttachBox(NPC* v) {
        // The box takes its size from the vehicle's m_size and is attached by level index, so it
        // has to be in the table before AttachCollision can name it.
        CollisionGeometry* box = Add(new CollisionGeometry(nullptr, 0));
        box->InitActorCollision(0, v->m_size);
        v->AttachCollision(box->m_levelIndex);
        return box;
    }
    Effects effects;
    EffectsMgr* ownEffects = nullptr;
};

// The shot stays put and the hull turns under it, so the yaw equals the angle off the nose. Ten
// points stay 10 up to 49 degrees, double from 50 to 130 and quadruple at 131 and beyond, the same
// on both sides.
TEST_F(EnemyVehicles, TankHitsCountByTheAngleOffItsNose) {
    struct Case {
        float yaw;  // the shot comes from straight along +x (direction 0)
        int damage;
    } const cases[] = {{0.0f, 10},   {49.0f, 10},  {50.0f, 20},  {-50.0f, 20}, {90.0f, 20},
                       {130.0f, 20}, {131.0f, 40}, {-131.0f, 40}, {180.0f, 40}};
    TankNPC* tank = Make<TankNPC>(0.0f, 0.0f);
    tank->m_turretAngle = 180.0f;  // the hull counts, not the turret
    C3DVector from(1000.0f, 0.0f, 0.0f);
    for (Case const& c : cases) {
        tank->m_yaw = c.yaw;
        EXPECT_EQ(tank->GetDirectionalDamage(&from, 10), c.damage) << c.yaw;
    }
    // Nothing in this test writes the mask, so this is the value that construction and Init leave
    // behind.
    EXPECT_EQ(tank->m_weaponImmunity, 0xFFFFBB77u);
}

TEST_F(EnemyVehicles, TurretTurnsAFixedStepAFrameAndComesHomeWithoutATarget) {
    TankNPC* tank = Make<TankNPC>(0.0f, 0.0f);
    // No target: 1.5 degrees home per frame whatever the frame time; the barrel eases down.
    tank->m_turretAngle = 10.0f;
    tank->m_gunPitch = 5.0f;
    // Frame times of 40 and 200 ms must give the same step: two frames take the turret from 10 to
    // 7 degrees. The barrel loses a fifth of its pitch each time, 5 to 4 to 3.2.
    for (int frameMs : {40, 200}) {
        game->m_frameTime = frameMs;
        tank->UpdateTankParts();
    }
    EXPECT_FLOAT_EQ(tank->m_turretAngle, 7.0f);
    EXPECT_FLOAT_EQ(tank->m_gunPitch, 3.2f);
    // Within one step it snaps home and the barrel keeps its pitch.
    for (float angle : {1.5f, -1.5f, 0.4f}) {
        // Exactly 1.5 still counts as within one step. The pitch is not reset between the passes,
        // so 3.2 after each one shows that the snap branch leaves the barrel alone.
        tank->m_turretAngle = angle;
        tank->UpdateTankParts();
        EXPECT_EQ(tank->m_turretAngle, 0.0f) << angle;
        EXPECT_FLOAT_EQ(tank->m_gunPitch, 3.2f) << angle;
    }

    // A target a quarter turn to the left, 150 above the hull's base: no barrel pitch.
    Entity* target = Area(0.0f, 1000.0f, 10.0f, 10.0f);
    // At this height the wanted pitch is 0, which is why the barrel just eases by a fifth again,
    // from 3.2 to 2.56.
    target->m_pos->z = 150.0f;
    tank->m_target = target->m_levelIndex;
    tank->m_turretAngle = 0.0f;
    tank->UpdateTankParts();
    EXPECT_FLOAT_EQ(tank->m_turretAngle, 1.5f);
    EXPECT_FLOAT_EQ(tank->m_gunPitch, 3.2f * 0.8f);
    // With 1.4 degrees left, a full step would overshoot to 90.1. The turret has to land on the
    // target's direction instead.
    tank->m_turretAngle = 88.6f;
    tank->UpdateTankParts();
    EXPECT_FLOAT_EQ(tank->m_turretAngle, 90.0f);
    // The barrel stays within -25..10 however far above or below the target is.
    for (float z : {-100000.0f, 100000.0f}) {
        target->m_pos->z = z;
        // At a fifth of the gap per frame, 200 frames leave far less than the 0.01 tolerance. A
        // target below drives the pitch to +10 and one above to -25, so positive pitch points the
        // barrel down.
        for (int i = 0; i < 200; ++i) tank->UpdateTankParts();
        EXPECT_NEAR(tank->m_gunPitch, z < 0.0f ? 10.0f : -25.0f, 0.01f) << z;
    }

    // The hull turning under it leaves the turret's world direction as it was.
    tank->m_turretAngle = 90.0f;
    tank->m_objectiveYaw = 60.0f;
    const float world = tank->GetTurretYaw();
    // The hull goes from 0 to 12 degrees, a fifth of 60. For the world direction to hold, the
    // turret's angle on the hull has to give up the same 12, from 90 to 78.
    tank->UpdateRotation();
    EXPECT_FLOAT_EQ(tank->m_yaw, 12.0f);  // 20 % of the way
    EXPECT_FLOAT_EQ(tank->GetTurretYaw(), world);
}

// Full amplitude applies on top of the tank, and at 800 units there is no shake at all. One unit
// closer the amplitude is still 0.1, so the fall-off does not fade smoothly to nothing at the
// limit.
TEST_F(EnemyVehicles, EngineShakeGrowsTowardTheMovingTankAndSparesTheDriver) {
    game->m_cameraController = new CameraController();
    ManualCamera* camera = game->m_cameraController->m_manualCamera;
    TankNPC* tank = Make<TankNPC>(0.0f, 0.0f);
    struct Case {
        float distance;
        int state, playerTemplate;
        int percent;  // -1: no shake
    } const cases[] = {
        {0.0f, kMove, 0, 100}, {799.0f, kMove, 0, 10}, {800.0f, kMove, 0, -1},
        {0.0f, kMove, 32, -1},  // driving the jeep
        {0.0f, kIdle, 0, -1},   // the tank stands
    };
    for (Case const& c : cases) {
        // The camera is shared by all rows. Without this reset the shake started at 799 would
        // still be active in the row for 800, which expects none.
        camera->m_shakeActive = false;
        camera->m_shakeAmplitude = 0.0f;
        tank->m_state = c.state;
        player->m_templateId = c.playerTemplate;
        player->m_pos->Set(0.0f, c.distance, 0.0f);
        tank->UpdateEngineShake();
        EXPECT_EQ(camera->m_shakeActive, c.percent >= 0) << c.distance << " " << c.playerTemplate;
        if (c.percent >= 0) {
            EXPECT_FLOAT_EQ(camera->m_shakeAmplitude, c.percent / 100.0f) << c.distance;
            EXPECT_EQ(camera->m_shakeType, 1);
        }
    }
    player->m_templateId = 0;
}

TEST_F(EnemyVehicles, AParkedCategory17TankIsHighCoverOfItsCoverSize) {
    TankNPC* tank = Make<TankNPC>(100.0f, 0.0f);
    // The cover size differs from the 400-wide body, so the width measured below tells which of
    // the two sizes shaped the box.
    tank->m_coverSize->Set(300.0f, 120.0f, 240.0f);
    CollisionGeometry* box = AttachBox(tank);
    struct Case {
        int category, state;
        int kind;
        float width;  // along x at yaw 0
    } const cases[] = {
        {17, kIdle, CollisionGeometry::KIND_HIGH_COVER, 300.0f},
        {17, kMove, CollisionGeometry::KIND_OBSTACLE, 400.0f},  // moving: no cover any more
        {17, kIdle, CollisionGeometry::KIND_HIGH_COVER, 300.0f},
        {6, kIdle, CollisionGeometry::KIND_OBSTACLE, 400.0f},
    };
    // One box goes through all rows, and each row after the first changes the kind the previous
    // one left. This checks the way out of cover and back into it, not just the first setup.
    for (Case const& c : cases) {
        tank->m_category = c.category;
        tank->m_state = c.state;
        *tank->m_frameStartPos = *tank->m_pos;  // standing still: only the kind change redraws the corners
        tank->UpdateAttachedCollision();
        EXPECT_TRUE(box->m_enabled);
        EXPECT_EQ(box->m_geometryKind, c.kind) << c.category << " " << c.state;
        // Corners 0 and 1 are the ends of the base edge that runs along x at yaw 0, so their
        // difference is the box's width.
        EXPECT_FLOAT_EQ(box->m_corners[1]->x - box->m_corners[0]->x, c.width) << c.category << " " << c.state;
        EXPECT_EQ(*box->m_pos, *tank->m_pos);
    }
    // An unspawned tank must not leave a solid box behind in the level.
    tank->m_state = kUnspawned;
    tank->UpdateAttachedCollision();
    EXPECT_FALSE(box->m_enabled);
}

// The timer counts down by the frame time: 4000 ms at 40 ms a frame is 100 frames. After 99 of
// them 40 ms remain and the life is untouched; the next frame kills the tank.
TEST_F(EnemyVehicles, ChargeDestroysTheTankWhenItsTimeRunsOut) {
    TankNPC* tank = Make<TankNPC>(0.0f, 0.0f);
    tank->m_life = 500;
    tank->m_category = 6;
    tank->SetExplodeTimer(4000);
    game->m_frameTime = 40;
    for (int frame = 0; frame < 99; ++frame) tank->Update();
    EXPECT_EQ(tank->m_life, 500);
    EXPECT_EQ(tank->m_explodeTimer, 40);
    tank->Update();
    EXPECT_EQ(tank->m_life, 0);
    // The check goes through the state's kind, so it does not depend on which dying state of the
    // table was chosen.
    EXPECT_EQ(ActorState::KIND_DYING, data->GetState(tank->m_state)->m_kind);
    // Dying: the burning turret (3) and the explosion (70), then the charge's own blast (4)
    // two thirds up the hull.
    EXPECT_EQ(effects.Types(), (std::vector<int>{3, 70, 4}));
    // Two thirds of the 240 height is 160. The blast names the tank itself as its owner.
    EXPECT_FLOAT_EQ(effects.started[2].pos.z, 160.0f);
    EXPECT_EQ(effects.started[2].owner, tank->m_levelIndex);
    effects.started.clear();
    for (int frame = 0; frame < 5; ++frame) tank->Update();
    EXPECT_TRUE(effects.started.empty());  // once

    // No charge (-1 or 0) never blows.
    TankNPC* other = Make<TankNPC>(500.0f, 0.0f);
    other->m_life = 500;
    // Zero must mean that no charge is set, not that one has just run out; otherwise every tank
    // without a charge would blow up on its first update.
    for (int timer : {-1, 0}) {
        other->SetExplodeTimer(timer);
        other->Update();
        EXPECT_EQ(other->m_life, 500) << timer;
    }
}

// For the jeep, the second argument of AttachNpc picks the seat: false for the gunner, true for
// the driver. Indices that do not lead to an NPC are refused and leave the seat at -1.
TEST_F(EnemyVehicles, JeepRidersSitOnTheirPivotsAndDieWithTheJeep) {
    JeepNPC* jeep = Make<JeepNPC>(0.0f, 0.0f, 30.0f);
    Npc* gunner = Spawned(500.0f, 0.0f);
    Npc* driver = Spawned(600.0f, 0.0f);
    Entity* notAnNpc = Area(0.0f, 0.0f, 10.0f, 10.0f);
    // Two different refusals: an entity that exists but is no NPC, and an index beyond the table.
    jeep->AttachNpc(notAnNpc->m_levelIndex, false);
    jeep->AttachNpc(999, true);
    EXPECT_EQ(jeep->m_gunnerIndex, -1);
    EXPECT_EQ(jeep->m_driverIndex, -1);

    jeep->AttachNpc(gunner->m_levelIndex, false);
    jeep->AttachNpc(driver->m_levelIndex, true);
    EXPECT_EQ(jeep->m_gunnerIndex, gunner->m_levelIndex);
    EXPECT_EQ(jeep->m_driverIndex, driver->m_levelIndex);
    for (Npc* rider : {gunner, driver}) {
        // Comparing with the whole mask requires both bits; a plain non-zero test would pass with
        // just one of them.
        EXPECT_EQ(rider->m_flags & 0x1002u, 0x1002u);
        EXPECT_EQ(rider->m_currentWaypoint, -1);
    }
    jeep->m_gunYaw = 20.0f;
    jeep->UpdateAttachedNPC();
    EXPECT_EQ(*gunner->m_pos, *jeep->m_pos);  // no model: the pivots are the origin
    // The gunner faces along the gun, 30 of hull yaw plus 20 of gun yaw, while the driver keeps
    // the hull's 30. The render yaw has to follow at once, or he would be drawn facing another
    // way.
    EXPECT_FLOAT_EQ(gunner->m_yaw, 50.0f);
    EXPECT_FLOAT_EQ(gunner->m_renderYaw, 50.0f);
    EXPECT_FLOAT_EQ(driver->m_yaw, 30.0f);

    jeep->SetState(kDying, jeep->m_yaw);
    EXPECT_EQ(effects.Types(), std::vector<int>{48});
    EXPECT_FLOAT_EQ(effects.started[0].pos.z, 100.0f);
    // The riders go straight to dead while the jeep is still dying. Both seats are emptied too, so
    // later updates do not move the bodies along with the wreck.
    EXPECT_EQ(gunner->m_state, kDead);
    EXPECT_EQ(driver->m_state, kDead);
    EXPECT_EQ(jeep->m_gunnerIndex, -1);
    EXPECT_EQ(jeep->m_driverIndex, -1);
}

// Here the second argument of AttachNpc says whether the gunner is revived, unlike the jeep's,
// which picks a seat. Each pass uses a new truck and gunner, so the first case cannot influence
// the second.
TEST_F(EnemyVehicles, HalfTrackGunnerComesBackOnlyWhenAskedTo) {
    for (bool respawn : {true, false}) {
        HalfTruckNPC* truck = Make<HalfTruckNPC>(0.0f, 0.0f, 45.0f);
        Npc* gunner = Spawned(500.0f, 0.0f);
        truck->AttachNpc(gunner->m_levelIndex, respawn);
        EXPECT_NE(gunner->m_flags & NPC::FLAG_NO_TURN, 0u);
        gunner->KillNow();
        // The update is what notices the dead gunner: it either revives him and seats him again,
        // or lets go of his index.
        truck->UpdateAttachedNPC();
        if (respawn) {
            EXPECT_TRUE(gunner->IsActive());
            EXPECT_EQ(truck->m_gunnerIndex, gunner->m_levelIndex);
            // He was spawned 500 units away, so standing at the truck's position shows that he was
            // seated and not merely revived.
            EXPECT_EQ(*gunner->m_pos, *truck->m_pos);
            EXPECT_FLOAT_EQ(gunner->m_yaw, 45.0f);
        } else {
            EXPECT_FALSE(gunner->IsActive());
            EXPECT_EQ(truck->m_gunnerIndex, -1);
        }
    }
}

TEST_F(EnemyVehicles, TargetAreasAreTheWholeHalfOrQuarterBody) {
    TankNPC* tank = Make<TankNPC>(0.0f, 0.0f);
    JeepNPC* jeep = Make<JeepNPC>(0.0f, 0.0f);
    HalfTruckNPC* truck = Make<HalfTruckNPC>(0.0f, 0.0f);
    NPC* vehicles[] = {tank, jeep, truck};
    const float share[] = {1.0f, 0.5f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        // The centre starts with odd values to show what the call writes: x and y keep 7 and 8,
        // while z becomes 120, half the height. The extent is scaled on all three axes, so the
        // half-track's quarter is 100 x 50 x 60.
        C3DVector centre(7.0f, 8.0f, 9.0f), extent;
        EXPECT_EQ(vehicles[i]->GetTargetArea(0.0f, centre, extent, 0), 0);
        EXPECT_EQ(centre, C3DVector(7.0f, 8.0f, 120.0f)) << i;
        EXPECT_EQ(extent, C3DVector(400.0f * share[i], 200.0f * share[i], 240.0f * share[i])) << i;
    }
}

// The firing arc itself is the vehicle helpers' (Vehicle::UpdateFire); the probe checks that
// they turn the gun at all before the arc is measured.
bool VehicleHelpersBuilt(NPC* probe) {
    // The angles are locals passed by reference, so the probe leaves the jeep's own gun angles as
    // they are. There is no target (-1), and any move away from 10 counts as a turn.
    float yaw = 10.0f, pitch = 0.0f;
    Vehicle::UpdateGun(probe, -1, yaw, pitch, 3.0f);
    return yaw != 10.0f;
}

// The rows at 3.9 and 4.1 degrees straddle the limit, and the last one repeats a direction that
// fires, but with the gun unmanned.
TEST_F(EnemyVehicles, ArmedJeepFiresOnlyWithinFourDegreesOfItsGun) {
    JeepNPC* jeep = Make<JeepNPC>(0.0f, 0.0f);
    ASSERT_TRUE(VehicleHelpersBuilt(jeep));
    Npc* gunner = Spawned(0.0f, 500.0f);
    Weapon* weapon = jeep->m_weapons[0];
    weapon->SetType(RowOfClass(1));
    struct Case {
        float degrees;  // the target's direction; the gun points along 0
        bool gunner;
        bool fires;
    } const cases[] = {{3.9f, true, true}, {-3.9f, true, true}, {4.1f, true, false}, {3.9f, false, false}};
    for (Case const& c : cases) {
        jeep->m_gunnerIndex = c.gunner ? gunner->m_levelIndex : -1;
        const float r = c.degrees * 3.14159265f / 180.0f;
        // Each target sits 2000 units out at the row's angle, placed by cosine and sine from the
        // jeep at the origin.
        Entity* target = Area(2000.0f * std::cos(r), 2000.0f * std::sin(r), 10.0f, 10.0f);
        jeep->m_target = target->m_levelIndex;
        jeep->m_gunYaw = 0.0f;
        // A cooldown above zero is the sole sign of a shot here, so the one left by the previous
        // row has to be cleared first.
        weapon->m_cooldown = 0;
        weapon->m_isActive = true;
        jeep->UpdateFire();
        EXPECT_EQ(weapon->m_cooldown > 0, c.fires) << c.degrees << (c.gunner ? " manned" : " unmanned");
    }
}

// ---- the checkpoint records ----

std::vector<unsigned char> Save(NPC* v) {
    // The stream writes into a fixed buffer, which is then cut to the written length. The size
    // checks and byte comparisons below rely on that exact length.
    std::vector<unsigned char> bytes(4096);
    BufferStream out(1, static_cast<int>(bytes.size()), bytes.data());
    v->SaveState(&out);
    bytes.resize(out.Tell());
    return bytes;
}

// Loads the record; false when the load was made to fail (a read past the end).
bool Load(NPC* v, std::vector<unsigned char> bytes) {
    bytes.push_back(0xAB);  // what follows the record in a checkpoint
    BufferStream in(0, static_cast<int>(bytes.size()), bytes.data());
    v->LoadState(&in);
    unsigned char next = 0;
    // The marker comes out next just when the loader consumed the whole record and no more. A
    // loader that stops short meets a leftover record byte here, and one that reads too far has
    // already eaten the marker.
    return in.Read(&next, 1) == 1 && next == 0xAB;
}

// Copies the bytes instead of casting the pointer, because fields can lie at unaligned offsets,
// such as the half-track's float 13 bytes into its own part.
template <typename T>
T At(std::vector<unsigned char> const& b, size_t offset) {
    T v;
    memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

// Each vehicle's record is the common NPC record followed by its own fields. The test pins the
// layout of those fields, then reloads into fresh vehicles and compares the bytes saved again.
TEST_F(EnemyVehicles, RecordsReloadByteForByteAndRestoreTheCharge) {
    Npc* gunner = Spawned(0.0f, 0.0f);
    Npc* driver = Spawned(0.0f, 0.0f);

    TankNPC* tank = Make<TankNPC>(10.0f, 20.0f);
    tank->m_turningCoef = 0.25f;
    tank->SetExplodeTimer(1720);  // a charge half run
    JeepNPC* jeep = Make<JeepNPC>(30.0f, 40.0f);
    jeep->m_wheelBase = 110.0f;
    jeep->m_rearAxleOffset = 55.0f;
    jeep->m_gunnerIndex = gunner->m_levelIndex;
    jeep->m_driverIndex = driver->m_levelIndex;
    // An angle outside a full circle, to show that the record keeps the raw value without wrapping
    // it.
    jeep->m_objectiveYaw = 999.0f;
    jeep->m_gunYaw = 12.0f;
    jeep->m_gunPitch = -3.0f;
    jeep->m_steerAngle = 7.5f;
    jeep->m_wheelSpin = 90.0f;
    HalfTruckNPC* truck = Make<HalfTruckNPC>(50.0f, 60.0f, 33.0f);
    truck->m_gunnerIndex = gunner->m_levelIndex;
    truck->m_respawnGunner = false;
    truck->m_wheelBase = 210.0f;

    std::vector<unsigned char> t = Save(tank), j = Save(jeep), h = Save(truck);
    // A plain NPC's record length gives the offset at which the vehicles' own fields begin.
    const size_t base = Save(gunner).size();  // the NPC record of the same table
    ASSERT_EQ(t.size(), base + 8);
    EXPECT_EQ(At<float>(t, base), 0.25f);
    EXPECT_EQ(At<int>(t, base + 4), 1720);
    // Not every one of the jeep's 36 bytes is checked by offset; the comparison after the reload
    // covers the others.
    ASSERT_EQ(j.size(), base + 36);
    EXPECT_EQ(At<float>(j, base), 110.0f);
    EXPECT_EQ(At<int>(j, base + 8), gunner->m_levelIndex);
    EXPECT_EQ(At<int>(j, base + 12), driver->m_levelIndex);
    EXPECT_EQ(At<float>(j, base + 16), 999.0f);
    EXPECT_EQ(At<float>(j, base + 32), 90.0f);
    // The respawn flag takes a single byte at offset 12, which makes the total odd and puts the
    // following float at 13. That float holds 33, the yaw the truck was made with.
    ASSERT_EQ(h.size(), base + 17);
    EXPECT_EQ(At<int>(h, base + 8), gunner->m_levelIndex);
    EXPECT_EQ(h[base + 12], 0);
    EXPECT_EQ(At<float>(h, base + 13), 33.0f);

    // Into fresh vehicles: the same bytes come back out, and the charge runs on.
    TankNPC* tank2 = Make<TankNPC>(0.0f, 0.0f);
    JeepNPC* jeep2 = Make<JeepNPC>(0.0f, 0.0f);
    HalfTruckNPC* truck2 = Make<HalfTruckNPC>(0.0f, 0.0f);
    ASSERT_TRUE(Load(tank2, t));
    ASSERT_TRUE(Load(jeep2, j));
    ASSERT_TRUE(Load(truck2, h));
    EXPECT_EQ(Save(tank2), t);
    EXPECT_EQ(Save(jeep2), j);
    EXPECT_EQ(Save(truck2), h);
    tank2->m_life = 300;
    // 43 frames of 40 ms use up the 1720 ms exactly. The test sets no frame time itself, so it
    // counts on the arena's being at least 40.
    for (int frame = 0; frame < 43; ++frame) tank2->Update();
    EXPECT_EQ(tank2->m_life, 0);
}

// Each row spoils one field of an otherwise valid record. The load has to fail, and the vehicle's
// own fields must stay unchanged, so the values have to be checked before any of them is stored.
TEST_F(EnemyVehicles, ARecordNamingNoRiderOrANonNumberFailsTheLoad) {
    Npc* gunner = Spawned(0.0f, 0.0f);
    Entity* notAnNpc = Area(0.0f, 0.0f, 10.0f, 10.0f);
    JeepNPC* jeep = Make<JeepNPC>(0.0f, 0.0f);
    HalfTruckNPC* truck = Make<HalfTruckNPC>(0.0f, 0.0f);
    TankNPC* tank = Make<TankNPC>(0.0f, 0.0f);
    const size_t base = Save(gunner).size();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case {
        NPC* vehicle;
        size_t offset;  // after the NPC record
        bool isFloat;
        int value;
    } const cases[] = {
        {jeep, 8, false, 999},                       // gunner outside the table
        {jeep, 12, false, notAnNpc->m_levelIndex},   // driver not an NPC
        {jeep, 8, false, jeep->m_levelIndex},        // the jeep itself
        {jeep, 0, true, 0},                          // wheel base not a number
        {truck, 8, false, -7},
        {truck, 13, true, 0},
        {tank, 0, true, 0},
    };
    for (Case const& c : cases) {
        std::vector<unsigned char> b = Save(c.vehicle);
        // The rows for floats overwrite the field with NaN and ignore their value column.
        if (c.isFloat) memcpy(&b[base + c.offset], &nan, sizeof nan);
        else memcpy(&b[base + c.offset], &c.value, sizeof c.value);
        const std::vector<unsigned char> before = Save(c.vehicle);
        EXPECT_FALSE(Load(c.vehicle, b)) << c.offset;
        // The vehicle's own fields are left as they were.
        std::vector<unsigned char> after = Save(c.vehicle);
        // The comparison starts after the NPC part, so that part may already have been loaded when
        // the bad field is found.
        EXPECT_TRUE(std::equal(after.begin() + base, after.end(), before.begin() + base)) << c.offset;
    }
    // The same record with a rider of the level loads.
    jeep->m_gunnerIndex = gunner->m_levelIndex;
    // The counterpart to the failures above: a valid gunner is accepted, and so is the driver's
    // seat left empty.
    EXPECT_TRUE(Load(jeep, Save(jeep)));
}

}  // namespace

// ---- drawing ----

// A one-quad model of base texture 5 as the vehicle's current model.
class EnemyVehicleDraw : public EnemyVehicles {
protected:
    void SetUp() override {
        EnemyVehicles::SetUp();
        // All dressed vehicles share this one geometry, so a texture left swapped by one of them
        // would show up on the next.
        geom.reset(c3dtest::LoadGeom(c3dtest::dk::GeometryBlock(c3dtest::OneQuad(kBase))));
        ASSERT_NE(geom, nullptr);
        // Definition 12 of 13: base texture 5, faction texture 9, wreck texture 11.
        game->m_actorDefinitionCount = 13;
        game->m_actorTextureCapacity = 20;
        game->m_defaultActorTextures = new int[40]();
        game->m_levelActorTextures = new int[40]();
        game->m_defaultActorTextures[12] = kBase;
        game->m_levelActorTextures[12] = kFaction;
        // The wreck textures follow the faction ones in the same array, offset by the number of
        // definitions: 12 + 13 is entry 25.
        game->m_levelActorTextures[12 + 13] = kWreck;
    }
    // Dress allocated these models, so they are freed here from the inside out. The pointer is
    // cleared before the base teardown so that the vehicle is not left with freed memory.
    void TearDown() override {
        for (NPC* v : drawn) {
            delete v->m_models[0][0];
            delete[] v->m_models[0];
            delete[] v->m_models;
            v->m_models = nullptr;
        }
        EnemyVehicles::TearDown();
    }
    // Builds the smallest model table that can be drawn, one variant with one part. The render
    // object borrows the geometry, which the fixture owns and keeps until after the models are
    // gone.
    C3DRenderObject* Dress(NPC* v) {
        GLObjAnimation3D* part = new GLObjAnimation3D(nullptr, nullptr);
        part->m_pRenderObject = new C3DRenderObject();
        part->m_pRenderObject->Init(geom.get(), nullptr);
        v->m_models = new GLObjAnimation3D**[1];
        v->m_models[0] = new GLObjAnimation3D*[1]{part};
        v->m_modelVariant = 0;
        drawn.push_back(v);
        return part->m_pRenderObject;
    }
    int Texture() { return geom->m_pMaterials[0].GetTextureId(); }
    static constexpr int kBase = 5, kFaction = 9, kWreck = 11;
    std::unique_ptr<C3DResGeom> geom;
    std::vector<NPC*> drawn;
};

// The swap is tried by itself first, where the texture can be read between Apply and Restore. A
// full Render follows, which can be checked only by what it leaves behind.
TEST_F(EnemyVehicleDraw, FactionOrWreckTextureForTheDrawThenTheBaseAgain) {
    TankNPC* tank = Make<TankNPC>(0.0f, 0.0f);
    JeepNPC* jeep = Make<JeepNPC>(0.0f, 0.0f);
    HalfTruckNPC* truck = Make<HalfTruckNPC>(0.0f, 0.0f);
    for (NPC* v : std::vector<NPC*>{tank, jeep, truck}) {
        Dress(v);
        for (int state : {kIdle, kDead}) {
            v->m_state = state;
            groundvehicle::TextureSwap swap;
            swap.Apply(v);
            EXPECT_EQ(Texture(), state == kDead ? kWreck : kFaction) << state;
            swap.Restore();
            EXPECT_EQ(Texture(), kBase);

            Actor::ResetExtraTransforms();
            v->Render(false, false, nullptr);
            EXPECT_EQ(Texture(), kBase) << state;
            // The count was reset just before the draw, so anything above zero would be a
            // transform that Render added and did not take back.
            EXPECT_EQ(Actor::s_extraTransformsCount, 0);
        }
    }
}
