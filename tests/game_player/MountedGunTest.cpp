// The soldier on the fixed machine gun, the flak gun and the machine guns of an enemy jeep and
// tank: entry and exit with the model swap, the traverse limits, the turret follow and the
// jeep-gun seat. Gun models are scene objects with an animation object and no meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/GLObjAnimation3D.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/MC.h"
#include "game/entities/TankNPC.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/Waypoint.h"
#include "support/MainFixture.h"

namespace {

// A soldier whose cover state is a plain flag, so a test can put him in cover without building any
// cover, and can count how often the gun code makes him leave it.
class GunSoldier : public MC {
public:
    // The flag answers only the default query, state -1. A query about a given state, or any query
    // while the flag is down, goes to the real MC rule.
    bool IsInCover(int state = -1) override { return inCover && state == -1 ? true : MC::IsInCover(state); }
    // Stands in for the real exit. Dropping the flag matters as much as the count, because a later
    // default query must no longer find him in cover.
    void ExitFromCover(bool) override {
        ++coverExits;
        inCover = false;
    }
    bool inCover = false;
    int coverExits = 0;
};

// Each test gets a small world: six scene objects, two machine gun waypoints, one flak waypoint
// and the soldier, all reached through a fixed entity table. Vehicles, a second soldier and the
// camera controller are left empty until a test makes them. The enum values are table slots, or
// scene object indexes, that the game code is handed as plain numbers.
class MountedGunTest : public MainTest {
protected:
    static const int kStates = 400;
    static const int kTable = 12;
    enum { LOW1 = 0, LOW2 = 1, HIGH = 2, FLAK_LOW = 3, FLAK_HIGH = 4, TANK_GUN = 5, kObjects = 6 };
    enum { MC_INDEX = 0, WP1 = 1, WP2 = 2, WP_FLAK = 3, JEEP = 4, TANK = 5, BOX = 6 };

    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        game->m_frameTime = game->m_realFrameTime = 40;
        game->m_state = 20;
        game->m_inputEnabled = true;
        game->m_multiplayerMode = 0;
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        data->m_size.Set(20.0f, 20.0f, 180.0f);
        data->m_maxLife = 200;
        data->m_stateCount = kStates;
        data->m_states = new ActorState*[kStates];
        // Blank rows stand behind every state number the tests reach, 332 being the highest. The
        // four follow-up links are set to -1 because 0 would be a valid row index.
        for (int i = 0; i < kStates; ++i) {
            data->m_states[i] = new ActorState();
            data->m_states[i]->m_nextState = data->m_states[i]->m_reloadState = -1;
            data->m_states[i]->m_weaponChangeState = data->m_states[i]->m_zoomState = -1;
        }
        game->m_entities = table;
        game->m_entityTableSize = kTable;

        scene = new SceneMgr();
        // The scene objects only borrow their animation objects. The anims vector owns them, and
        // TearDown relies on that split.
        for (int i = 0; i < kObjects; ++i) {
            scene->m_objects[i] = new SceneObject();
            anims.emplace_back(new GLObjAnimation3D(nullptr, nullptr));
            scene->m_objects[i]->m_anim = anims.back().get();
        }
        scene->m_numObjects = kObjects;
        game->m_sceneMgr = scene;
        // The two low-detail guns differ in place and yaw, so the tests can tell which of them the
        // shared high-detail model was posed from.
        Object(LOW1).m_objPos.Set(100.0f, 0.0f, 0.0f);
        Object(LOW1).m_anim->SetYaw(30.0f);
        Object(LOW2).m_objPos.Set(500.0f, 500.0f, 0.0f);
        Object(LOW2).m_anim->SetYaw(-60.0f);
        // The high-detail model starts hidden, as it must be whenever nobody mans a gun.
        Object(HIGH).SetVisible(false);
        Object(FLAK_LOW).m_anim->SetYaw(10.0f);
        // These two indexes are static, so they outlive the test; TearDown puts them back to -1.
        Waypoint::m_MGHighPolyObjectIdx = HIGH;
        Waypoint::m_cannonHighPolyObjectIdx = FLAK_HIGH;
        AddGun(WP1, Waypoint::KIND_MG, LOW1);
        AddGun(WP2, Waypoint::KIND_MG, LOW2);
        AddGun(WP_FLAK, Waypoint::KIND_FLAK, FLAK_LOW);

        mc.reset(new GunSoldier());
        mc->m_actorData = data.get();
        mc->m_life = 200;
        mc->m_isControlled = true;
        mc->m_pos->Set(0.0f, 0.0f, 0.0f);
        mc->InitCollisionData(Entity::COLLISION_CYLINDER, mc->m_pos, &data->m_size, 0.0f);
        game->m_mc = mc.get();
        game->m_player = mc.get();
        table[MC_INDEX] = mc.get();
    }
    void TearDown() override {
        // The statics and the game's pointers are cleared first, because they refer to objects the
        // fixture itself is about to free.
        Waypoint::m_MGHighPolyObjectIdx = Waypoint::m_cannonHighPolyObjectIdx = -1;
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_sceneMgr = nullptr;
        game->m_cameraController = nullptr;
        controller.reset();
        mc.reset();
        other.reset();
        // Detaches the borrowed animation objects before the scene goes, so that deleting it
        // cannot reach what the anims vector still owns.
        for (int i = 0; i < kObjects; ++i) scene->m_objects[i]->m_anim = nullptr;
        delete scene;
        anims.clear();
        guns.clear();
        jeep.reset();
        tank.reset();
        box.reset();
        // The global game pointer stays valid until the soldiers, guns, vehicles and box are
        // destroyed, and only then is the game itself released.
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    SceneObject& Object(int i) { return *scene->m_objects[i]; }
    // The vector holds pointers, so the table entry and the returned reference stay valid when
    // more guns are added.
    Waypoint& AddGun(int index, int kind, int object) {
        guns.emplace_back(new Waypoint(nullptr, index));
        Waypoint& w = *guns.back();
        w.m_kind = kind;
        w.m_gunObject = object;
        table[index] = &w;
        return w;
    }
    // The cast is unchecked: index must be one of the three gun slots.
    Waypoint& Gun(int index) { return *static_cast<Waypoint*>(table[index]); }
    // The box that travels with a vehicle, attached to it.
    void AttachBox(NPC& vehicle) {
        box.reset(new CollisionGeometry(nullptr, BOX));
        table[BOX] = box.get();
        vehicle.m_attachedCollision = BOX;
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    // Held as a raw pointer and deleted by hand in TearDown, after the animation objects have been
    // detached.
    SceneMgr* scene = nullptr;
    std::vector<std::unique_ptr<GLObjAnimation3D>> anims;
    std::vector<std::unique_ptr<Waypoint>> guns;
    std::unique_ptr<GunSoldier> mc;
    std::unique_ptr<GunSoldier> other;
    std::unique_ptr<JeepNPC> jeep;
    std::unique_ptr<TankNPC> tank;
    std::unique_ptr<CollisionGeometry> box;
    std::unique_ptr<CameraController> controller;
    // The game's entity table points straight at this array. Slots without an entity stay null.
    Entity* table[kTable] = {};
};

TEST_F(MountedGunTest, CanEnterMGOnlyOnFootAtAGunWithoutZoomOrDash) {
    struct Case {
        const char* what;
        int waypoint;
        bool zoom, dash, onJeepGun, expected;
    } cases[] = {
        {"at a gun", WP1, false, false, false, true},
        {"no gun in reach", -1, false, false, false, false},
        {"zoomed", WP1, true, false, false, false},
        {"dashing", WP1, false, true, false, false},
        {"off foot (on a jeep gun)", WP1, false, false, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        mc->m_mgWaypoint = c.waypoint;
        // The flak gun is put in reach exactly when the machine gun is, so both questions must get
        // the same answer in each case.
        mc->m_flakWaypoint = c.waypoint == -1 ? -1 : WP_FLAK;
        mc->m_inZoom = c.zoom;
        mc->m_dashFlags = c.dash ? MC::kDashRunning : 0;
        // A jeep index other than -1 is enough to count as off foot; no jeep is created for this
        // test.
        mc->m_mgJeep = c.onJeepGun ? JEEP : -1;
        EXPECT_EQ(c.expected, mc->CanEnterMG());
        EXPECT_EQ(c.expected, mc->CanEnterFlak());
    }
}

TEST_F(MountedGunTest, MountingSwapsInTheOneHighDetailModelAndLeavingSwapsItBack) {
    mc->inCover = true;
    mc->m_mgWaypoint = WP1;
    mc->EnterMG();
    EXPECT_EQ(1, mc->coverExits) << "mounting from cover leaves it first";
    EXPECT_EQ(187, mc->m_state);
    EXPECT_TRUE(Gun(WP1).IsOccupied(0));
    EXPECT_EQ(HIGH, Gun(WP1).m_gunObject);
    // The soldier keeps the index of the replaced model, since the waypoint now names the
    // high-detail one. Leaving the gun needs it to undo the swap.
    EXPECT_EQ(LOW1, mc->m_mgSceneObject);
    EXPECT_TRUE(Object(LOW1).m_hidden);
    EXPECT_FALSE(Object(HIGH).m_hidden);
    EXPECT_FLOAT_EQ(100.0f, Object(HIGH).m_objPos.x);
    EXPECT_FLOAT_EQ(30.0f, Object(HIGH).m_anim->GetYaw());
    EXPECT_FLOAT_EQ(30.0f, mc->m_yaw);
    EXPECT_FLOAT_EQ(30.0f, mc->m_cameraYaw);

    mc->UpdateMG();  // manned: poses the gun, the soldier at its handles
    // Copied by value after the update has placed him, because ExitMG moves the position that
    // m_pos points to.
    const C3DVector seat = *mc->m_pos;
    mc->ExitMG(true);
    EXPECT_FALSE(Gun(WP1).IsOccupied(0));
    EXPECT_EQ(WP1, mc->m_lastMgWaypoint);
    EXPECT_EQ(-1, mc->m_mgWaypoint);
    EXPECT_EQ(LOW1, Gun(WP1).m_gunObject);
    EXPECT_FALSE(Object(LOW1).m_hidden);
    EXPECT_TRUE(Object(HIGH).m_hidden);
    EXPECT_NEAR(mc->m_radius, (*mc->m_pos - seat).Length(), 1e-3f) << "one body radius back";
    // The gun faces yaw 30, which has a positive x part, so one radius backwards must lower x.
    EXPECT_LT(mc->m_pos->x, seat.x) << "away from the gun's facing";

    // There is one high-detail model for all fixed machine guns. Mounting the second gun must pose
    // it anew from LOW2, while LOW1 stays visible from the earlier exit.
    mc->m_mgWaypoint = WP2;
    mc->EnterMG();
    EXPECT_EQ(HIGH, Gun(WP2).m_gunObject);
    EXPECT_FLOAT_EQ(500.0f, Object(HIGH).m_objPos.x) << "the model moved to the second gun";
    EXPECT_FLOAT_EQ(-60.0f, Object(HIGH).m_anim->GetYaw());
    EXPECT_FALSE(Object(LOW1).m_hidden);
    EXPECT_TRUE(Object(LOW2).m_hidden);
}

TEST_F(MountedGunTest, WithoutAHighDetailModelTheGunIsMountedWithoutSwap) {
    // An index of -1 means there is no high-detail model to swap in.
    Waypoint::m_MGHighPolyObjectIdx = -1;
    // Starts away from the gun's yaw of 30, so the 30 expected below can only have come from the
    // gun.
    mc->m_yaw = 5.0f;
    mc->m_mgWaypoint = WP1;
    mc->EnterMG();
    EXPECT_EQ(187, mc->m_state);
    EXPECT_EQ(LOW1, Gun(WP1).m_gunObject);
    EXPECT_FALSE(Object(LOW1).m_hidden);
    EXPECT_FLOAT_EQ(30.0f, mc->m_yaw) << "the shown gun still gives the yaw";
    mc->ExitMG(true);
    EXPECT_EQ(LOW1, Gun(WP1).m_gunObject);
    EXPECT_FALSE(Object(LOW1).m_hidden);
}

TEST_F(MountedGunTest, LeavingTheGunRestsTheBarrelOnce) {
    mc->m_mgWaypoint = WP1;
    mc->EnterMG();
    mc->UpdateMG();
    // While the gun is manned, its yaw is kept in m_mgYaw; here it is the 30 of LOW1.
    EXPECT_FLOAT_EQ(30.0f, mc->m_mgYaw);
    mc->ExitMG(false);
    // State 0 with the waypoint set describes a man beside the gun who is not using it, which is
    // when the barrel is put to rest.
    mc->m_state = 0;
    mc->m_mgWaypoint = WP1;  // the waypoint's update sees him standing at the gun again
    mc->UpdateMG();
    EXPECT_EQ(-1.0f, mc->m_mgYaw) << "rested";
    mc->m_mgYaw = -1.0f;
    // With the mark already at -1 there is nothing left to rest, so a further update must leave it
    // alone.
    mc->UpdateMG();
    EXPECT_EQ(-1.0f, mc->m_mgYaw);
}

TEST_F(MountedGunTest, TheFlakGunTurnsTheViewOnlyForTheGamesSoldier) {
    other.reset(new GunSoldier());
    other->m_actorData = data.get();
    other->m_life = 200;
    // The second soldier gets a free table slot but is neither the game's m_mc nor its m_player,
    // and that is the difference under test.
    table[7] = other.get();
    struct Case {
        const char* what;
        GunSoldier* who;
        // The flak model stands at yaw 10 and the view is expected at 280, a quarter turn behind
        // it, written as -80 in the range around zero. The other soldier must keep his own 5 and
        // 3.
        float yaw, pitch;
    } cases[] = {{"the game's soldier", nullptr, 280.0f - 360.0f, -10.0f}, {"another soldier", nullptr, 5.0f, 3.0f}};
    cases[0].who = mc.get();
    cases[1].who = other.get();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        c.who->m_yaw = c.who->m_cameraYaw = 5.0f;
        c.who->m_cameraPitch = 3.0f;
        c.who->m_flakWaypoint = WP_FLAK;
        c.who->EnterFlak();
        EXPECT_EQ(277, c.who->m_state);
        EXPECT_EQ(FLAK_HIGH, Gun(WP_FLAK).m_gunObject);
        EXPECT_FLOAT_EQ(c.yaw, c.who->m_yaw);
        EXPECT_FLOAT_EQ(c.yaw, c.who->m_cameraYaw);
        EXPECT_FLOAT_EQ(c.pitch, c.who->m_cameraPitch);
        // Leaving levels the pitch for both soldiers and puts the low-detail model back, so the
        // second case starts from the same gun as the first.
        c.who->ExitFlak(true);
        EXPECT_EQ(-1, c.who->m_flakWaypoint);
        EXPECT_EQ(FLAK_LOW, Gun(WP_FLAK).m_gunObject);
        EXPECT_EQ(0.0f, c.who->m_cameraPitch);
    }
}

TEST_F(MountedGunTest, TheFixedGunHoldsTheLookWithin45AndTheJeepGunWithin90) {
    mc->m_mgWaypoint = WP1;
    mc->EnterMG();
    // Mounting leaves him in state 187; the test moves him on by hand to 189, where the look is
    // limited.
    mc->m_state = 189;
    struct Case {
        // The limits are measured from the gun's own yaw of 30: a look of 90 is held at 75, a look
        // of -30 at -15, and 70 passes unchanged.
        float look, held;
    } fixed[] = {{30.0f + 60.0f, 30.0f + 45.0f}, {30.0f - 60.0f, 30.0f - 45.0f}, {30.0f + 40.0f, 30.0f + 40.0f}};
    for (Case const& c : fixed) {
        mc->m_yaw = mc->m_cameraYaw = c.look;
        mc->UpdateMG();
        EXPECT_FLOAT_EQ(c.held, mc->m_yaw) << c.look;
        EXPECT_FLOAT_EQ(c.held, mc->m_cameraYaw) << c.look;
    }

    // He leaves the fixed gun first, so that only the jeep's limits apply from here on.
    mc->ExitMG(false);
    mc->m_mgWaypoint = -1;
    jeep.reset(new JeepNPC(11, JEEP));
    jeep->m_yaw = 0.0f;
    table[JEEP] = jeep.get();
    mc->m_mgJeep = JEEP;
    // The jeep heads at yaw 0, so its limits are plainly -90 and 90: 100 is held at 90 and -120 at
    // -90.
    Case onJeep[] = {{60.0f, 60.0f}, {100.0f, 90.0f}, {-120.0f, -90.0f}};
    for (Case const& c : onJeep) {
        // Only the camera yaw is set. The soldier's body and the jeep's gun must both take the
        // limited value from it.
        mc->m_cameraYaw = c.look;
        mc->UpdateMConJeepMG();
        EXPECT_FLOAT_EQ(c.held, mc->m_yaw) << c.look;
        EXPECT_FLOAT_EQ(c.held, jeep->m_gunYaw) << c.look;
    }
}

TEST_F(MountedGunTest, TheTankGunSnapsToTheTurretThenFollowsItsRealTurns) {
    tank.reset(new TankNPC(12, TANK));
    table[TANK] = tank.get();
    tank->m_turretAngle = 100.0f;
    mc->SetMConTankMG(TANK, TANK_GUN);
    ASSERT_EQ(TANK, mc->m_mgTank);
    EXPECT_EQ(215, mc->m_state);
    EXPECT_TRUE(tank->m_invulnerable);
    mc->m_state = 189;
    // The camera starts far from the turret's 100, so the first update has to take over the angle
    // itself and not a change in it.
    mc->m_cameraYaw = 0.0f;
    mc->UpdateMConTankMG();
    EXPECT_FLOAT_EQ(100.0f, mc->m_cameraYaw) << "snapped on the first frame";
    struct Step {
        float turret, camera;
    // A turn below 0.1 degree is not followed but still becomes the reference.
    } steps[] = {{100.05f, 100.0f}, {105.0f, 104.95f}, {179.0f, 178.95f}, {-179.0f, -179.05f}};
    // The camera adds each turn to its own angle. The step to 100.05 is dropped, so the next one
    // counts only 4.95 and gives 104.95. From 179 to -179 the turret turns 2 degrees across the
    // wrap, not back by 358, which takes 178.95 to -179.05.
    for (Step const& s : steps) {
        tank->m_turretAngle = s.turret;
        mc->UpdateMConTankMG();
        EXPECT_NEAR(s.camera, mc->m_cameraYaw, 1e-3f) << s.turret;
    }
    mc->SetMCoffTankMG();
    EXPECT_EQ(-1, mc->m_mgTank);
    EXPECT_FALSE(tank->m_invulnerable);
    EXPECT_EQ(0, mc->m_state);
}

TEST_F(MountedGunTest, ATankGunMountWithoutTheModelOrTankIsRefused) {
    tank.reset(new TankNPC(12, TANK));
    table[TANK] = tank.get();
    jeep.reset(new JeepNPC(11, JEEP));
    table[JEEP] = jeep.get();
    // The refused mounts are: a tank without a gun model, an entity that is no tank, no entity at
    // all, and an index beyond the table's 12 slots.
    struct Case {
        int tank, object;
    } cases[] = {{TANK, -1}, {JEEP, TANK_GUN}, {-1, TANK_GUN}, {99, TANK_GUN}};
    for (Case const& c : cases) {
        mc->m_state = 0;
        mc->SetMConTankMG(c.tank, c.object);
        EXPECT_EQ(-1, mc->m_mgTank) << c.tank << " " << c.object;
        EXPECT_EQ(0, mc->m_state);
        EXPECT_FALSE(tank->m_invulnerable);
    }
    mc->SetMCoffTankMG();  // nothing manned: nothing happens
    mc->SetMCoffJeepMG();
    EXPECT_EQ(0, mc->m_state);
}

TEST_F(MountedGunTest, AMannedJeepStandsTakesNoDamageAndWidensTheView) {
    controller.reset(new CameraController());
    game->m_cameraController = controller.get();
    controller->m_preset = 28;
    jeep.reset(new JeepNPC(11, JEEP));
    table[JEEP] = jeep.get();
    jeep->m_active = true;
    AttachBox(*jeep);
    mc->SetMConJeepMG(JEEP);
    EXPECT_EQ(JEEP, mc->m_mgJeep);
    EXPECT_EQ(331, mc->m_state);
    EXPECT_TRUE(jeep->m_invulnerable);
    EXPECT_FALSE(jeep->m_active);
    EXPECT_NE(0u, jeep->m_flags & NPC::FLAG_MANNED_BY_PLAYER);
    // Bit 16 of the box's flags is up for as long as the jeep is manned, and the exit below must
    // clear it again.
    EXPECT_EQ(16, box->m_flags & 16);
    EXPECT_FALSE(mc->IsMCOnFoot());

    controller->m_preset = 28;  // the jeep-gun view
    // Entry 4 of the preset is the field of view that the factors below apply to.
    const float preset = ManualCamera::CAMERA_PARAMS[28][4];
    struct Case {
        // The widening goes in steps: none at 1.5, 1.2 at 1.8 and 1.3 at 3.0. Each case is
        // compared with the plain preset, so the factor must not build up from frame to frame.
        float speed, scale;
    } cases[] = {{3.0f, 1.3f}, {1.8f, 1.2f}, {1.5f, 1.0f}, {0.0f, 1.0f}};
    for (Case const& c : cases) {
        jeep->m_moveSpeed = c.speed;
        mc->UpdateMConJeepMG();
        EXPECT_FLOAT_EQ(preset * c.scale, controller->m_manualCamera->m_fov) << c.speed;
    }

    mc->SetMCoffJeepMG();
    EXPECT_EQ(-1, mc->m_mgJeep);
    EXPECT_EQ(332, mc->m_state);
    EXPECT_FALSE(jeep->m_invulnerable);
    EXPECT_TRUE(jeep->m_active);
    EXPECT_EQ(0, box->m_flags & 16);
}

// Stepping down from the gun of a jeep that is still rolling he stands beside it, clear of its
// box (inside it, the jeep ran him over at once, a blow of his whole life): on either heading of
// the jeep, a little out from its side and on its ground.
TEST_F(MountedGunTest, SteppingDownFromAJeepsGunHeStandsClearOfItsBox) {
    // Headings 0 and 90 swap the box's long and short sides between the axes, and 30 lines up with
    // neither, so a step along a fixed axis would not pass.
    for (float yaw : {0.0f, 90.0f, 30.0f}) {
        SCOPED_TRACE(yaw);
        jeep.reset(new JeepNPC(11, JEEP));
        table[JEEP] = jeep.get();
        jeep->m_pos->Set(500.0f, 800.0f, 10.0f);
        jeep->m_yaw = yaw;
        AttachBox(*jeep);
        C3DVector size(300.0f, 160.0f, 150.0f);  // long along its heading
        box->InitCollisionData(Entity::COLLISION_BOX, jeep->m_pos, &size, yaw);
        // The previous round ended in state 332, so each heading starts again from state 0.
        mc->m_state = 0;
        mc->SetMConJeepMG(JEEP);
        mc->m_pos->Set(500.0f, 800.0f, 95.0f);  // at the gun, on top of the jeep
        // The position was written by hand, so the collision data has to be brought up to date
        // before it is tested.
        mc->RefreshCollisionData();
        // He must overlap the box to begin with, otherwise being clear of it afterwards would
        // prove nothing.
        ASSERT_TRUE(box->IsColliding(mc->m_pos, mc->m_radius));
        mc->SetMCoffJeepMG();
        EXPECT_FALSE(box->IsColliding(mc->m_pos, mc->m_radius));
        const float off = std::hypot(mc->m_pos->x - 500.0f, mc->m_pos->y - 800.0f);
        // The box is 160 wide and 300 long, so its side is 80 from the centre and its ends 150. A
        // distance between 80 and 130 is past the side but short of either end.
        EXPECT_GT(off, 80.0f);
        EXPECT_LT(off, 130.0f);  // beside it, not ahead or behind
        EXPECT_FLOAT_EQ(10.0f, mc->m_pos->z);
        EXPECT_EQ(332, mc->m_state);
    }
}

TEST_F(MountedGunTest, TheAimingTwistIsPushedOnlyInThirdPersonCoverAimStates) {
    struct Case {
        int state;
        int variant;  // 1: first-person view
        bool pushed;
    } cases[] = {{41, 0, true}, {60, 0, true}, {125, 0, true}, {0, 0, false}, {47, 0, false}, {41, 1, false}};
    for (Case const& c : cases) {
        // The list of extra transforms is static and shared by all actors, so without this the
        // count would carry over from the case before.
        Actor::ResetExtraTransforms();
        mc->m_state = c.state;
        mc->m_modelVariant = c.variant;
        EXPECT_EQ(c.pushed, mc->RotatePivot()) << c.state;
        EXPECT_EQ(c.pushed ? 1 : 0, Actor::s_extraTransformsCount) << c.state;
    }
    mc->m_modelVariant = 0;
    // Leaves the shared list empty for whichever test runs next.
    Actor::ResetExtraTransforms();
}

}  // namespace
