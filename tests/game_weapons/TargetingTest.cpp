// The player's target lock: which actor the search under the crosshair takes, when the
// current target is kept, the screen margins, the auto-aim gates and steps, the crosshair's
// rest position and the spread.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/HalfTruckNPC.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tests/game_weapons/AimCamera.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

namespace {

// Rows of the weapon table: an assault rifle (auto-target range 2300), a sniper rifle and
// a flame thrower.
const int kRifle = 0, kSniper = 3, kFlame = 4;
enum { kIdle = 0, kMove = 1, kAttack = 2 };

class AimPlayer : public MCActor {
public:
    AimPlayer() : MCActor(KIND_SOLDIER, 1) {}
    void RenderCrossHair(bool) override {}
    bool IsOnTankMG() override { return onTankGun; }
    bool onTankGun = false;
};

class Target : public NPC {
public:
    Target(int levelIndex, float x, float y) : NPC(levelIndex) {
        m_definition = 12;
        m_state = 0;
        m_flags = 0;
        m_life = 100;
        m_visible = true;
        m_pos->Set(x, y, 0.0f);
        C3DVector size(10.0f, 0.0f, 100.0f);
        InitCollisionData(COLLISION_CYLINDER, m_pos, &size, 0.0f);
    }
};

// A wall of the given size with its bottom at z.
std::unique_ptr<CollisionGeometry> Wall(int index, float x, float y, float z, float sx, float sy, float sz) {
    datakit::ByteWriter w;
    w.I32(0).I32(0).I32(0).I32(1);
    w.F32(x).F32(y).F32(z).F32(0.0f);
    w.I32(0).I32(0).I32(CollisionGeometry::KIND_OBSTACLE).I32(0).I32(0).I32(0).I32(1);
    w.I32(0).I32(0).I32(0);
    w.F32(sx).F32(sy).F32(sz);
    auto const tmpl = datakit::KeldaTemplate::Packed({2, 2, 2, 1, 1024, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1024});
    auto bytes = datakit::KeldaFileBytes(
        {datakit::KeldaTemplate::Packed({}), datakit::KeldaTemplate::Packed({}), tmpl}, {{2, w.bytes()}}, {});
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    KeldaFile file;
    EXPECT_TRUE(file.Load(s));
    std::unique_ptr<CollisionGeometry> g(new CollisionGeometry(&file, 0));
    g->m_levelIndex = index;
    return g;
}

// The player soldier at the origin facing +x with one weapon, the eye behind him looking
// the same way (the crosshair's rest point (240, 160) is straight ahead), single player at
// difficulty 0 with auto-aim on, 40 ms frames.
class Targeting : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        game->SRand(1234);
        game->m_frameTime = 40;
        game->m_multiplayerMode = 0;
        game->m_difficulty = 0;
        game->m_autoAim = true;
        game->m_controlsLayout = 1;
        game->m_lookFlags = 0;
        game->m_lookActiveTime = 0;
        game->m_moveActiveTime = 0;
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        data->m_stateCount = 3;
        data->m_states = new ActorState*[3];
        for (int i = 0; i < 3; ++i) data->m_states[i] = new ActorState();
        data->m_states[kMove]->m_kind = ActorState::KIND_MOVE;
        data->m_states[kAttack]->m_type = ActorState::TYPE_ATTACK;
        player.reset(new AimPlayer());
        player->m_actorData = data.get();
        player->m_state = kIdle;
        player->m_pos->Set(0.0f, 0.0f, 0.0f);
        table[1] = player.get();
        game->m_player = player.get();
        game->m_entities = table;
        game->m_entityTableSize = kTable;
        game->m_npcPool = pool;
        game->m_npcPoolSize = 0;
        AimCamera::Install(-100.0f, 0.0f);
        Arm(kRifle);
        Weapon::m_cameraAutoCenterTimer = 0;
        Weapon::s_normalCrossSet = false;
    }
    void TearDown() override {
        AimCamera::Remove();
        player->m_weapons = nullptr;
        player->m_weaponCount = 0;
        game->m_pathManager = nullptr;
        game->m_player = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        targets.clear();
        player.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    void Arm(int type) {
        weapon.reset(new Weapon(player.get(), type, Weapon::OWNER_PLAYER, 0));
        slots[0] = weapon.get();
        player->m_weapons = slots;
        player->m_weaponCount = 1;
        player->m_currentWeapon = 0;
        weapon->ResetTargeting();
    }
    // A computer-controlled actor at level index `index` standing at (x, y), next in the list.
    Target* Add(int index, float x, float y) {
        targets.emplace_back(new Target(index, x, y));
        table[index] = targets.back().get();
        pool[game->m_npcPoolSize++] = targets.back().get();
        return targets.back().get();
    }
    // The point straight ahead at distance d.
    static C3DVector Ahead(float d) { return C3DVector(d, 0.0f, 0.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) weapon->UpdateCrossHairPlayer();
    }

    static const int kTable = 16;
    Entity* table[kTable] = {};
    NPC* pool[kTable] = {};
    Weapon* slots[1] = {};
    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    std::unique_ptr<AimPlayer> player;
    std::unique_ptr<Weapon> weapon;
    std::vector<std::unique_ptr<Target>> targets;
};

TEST_F(Targeting, EqualScoresGoToTheLowerIndexAndOnlyActorsWithin35DegreesCount) {
    Add(5, 1000.0f, 5.0f);
    Add(4, 1000.0f, -5.0f);  // the same distance from the crosshair on the other side
    C3DVector ray = Ahead(4600.0f);
    weapon->SearchClosestEnemy(ray, false);
    EXPECT_EQ(5, weapon->m_targetIdx) << "the first of the list";
    EXPECT_EQ(Weapon::TARGETING_LOCKED, weapon->m_targetState);
    EXPECT_EQ(0, weapon->m_autoAimStep) << "no auto-aim asked";

    // The soldier turned away from the actors straight under the crosshair.
    struct Case { float facing; bool found; } const cases[] = {{-30.0f, true}, {-40.0f, false}, {40.0f, false}};
    for (auto const& c : cases) {
        player->m_bodyYaw = c.facing;
        weapon->SearchClosestEnemy(ray, false);
        EXPECT_EQ(c.found, weapon->m_targetIdx >= 0) << c.facing;
    }
}

TEST_F(Targeting, ABlockedCandidateRaisesTheBarForTheRest) {
    std::unique_ptr<PathManager> paths(new PathManager());
    game->m_pathManager = paths.get();
    std::unique_ptr<CollisionGeometry> wall = Wall(9, 900.0f, 0.0f, -100.0f, 60.0f, 6.0f, 300.0f);
    table[9] = wall.get();
    paths->m_collidables[paths->m_collidableCountAll++] = wall.get();
    paths->m_collidableCount = paths->m_collidableCountAll;
    C3DVector ray = Ahead(4600.0f);

    // The walk goes from the end of the list: the blocked actor straight ahead comes first.
    Add(3, 1000.0f, 8.0f);  // in the clear, a little off the crosshair
    Add(2, 1000.0f, 0.0f);  // behind the wall, right under it
    weapon->SearchClosestEnemy(ray, false);
    EXPECT_EQ(-1, weapon->m_targetIdx);
    EXPECT_EQ(Weapon::TARGETING_NONE, weapon->m_targetState);

    // Walked the other way round the clear one is taken before the bar drops.
    std::swap(pool[0], pool[1]);
    weapon->SearchClosestEnemy(ray, false);
    EXPECT_EQ(3, weapon->m_targetIdx);
}

// A half-track's gunner stands within the vehicle's box: it hides a soldier behind it, not the
// crew it carries (the gunner was never locked, and the half-track's gun fired on unanswered).
TEST_F(Targeting, AVehiclesBoxHidesOthersButNotItsOwnGunner) {
    std::unique_ptr<PathManager> paths(new PathManager());
    game->m_pathManager = paths.get();
    std::unique_ptr<CollisionGeometry> box = Wall(9, 1000.0f, 0.0f, 0.0f, 200.0f, 100.0f, 120.0f);
    table[9] = box.get();
    paths->m_collidables[paths->m_collidableCountAll++] = box.get();
    paths->m_collidableCount = paths->m_collidableCountAll;
    HalfTruckNPC truck(12, 3);
    truck.m_state = 0;
    truck.m_life = 100;
    truck.m_visible = true;
    truck.m_pos->Set(1000.0f, 0.0f, 0.0f);
    truck.AttachCollision(9);
    table[3] = &truck;
    pool[game->m_npcPoolSize++] = &truck;
    Add(2, 1000.0f, 0.0f);
    C3DVector ray = Ahead(4600.0f);

    struct Case { int gunner; int locked; } const cases[] = {{-1, -1}, {2, 2}, {-1, -1}};
    for (auto const& c : cases) {
        truck.m_gunnerIndex = c.gunner;
        weapon->SearchClosestEnemy(ray, false);
        EXPECT_EQ(c.locked, weapon->m_targetIdx) << "the half-track's gunner " << c.gunner;
        EXPECT_TRUE(box->m_enabled) << "the box stands again after the look";
    }
    game->m_npcPoolSize = 0;
    truck.m_gunnerIndex = -1;
}

TEST_F(Targeting, AlliesLockAsAllyButNotOnATankGunAndFarTargetsAreFlagged) {
    C3DVector ray = Ahead(4600.0f);
    Target* ally = Add(2, 1000.0f, 0.0f);
    ally->m_flags = NPC::FLAG_PLAYER_SIDE;
    weapon->SearchClosestEnemy(ray, true);
    EXPECT_EQ(Weapon::TARGETING_ALLY, weapon->m_targetState);
    EXPECT_EQ(0, weapon->m_autoAimStep) << "auto-aim never turns to an ally";
    player->onTankGun = true;
    weapon->SearchClosestEnemy(ray, true);
    EXPECT_EQ(Weapon::TARGETING_NONE, weapon->m_targetState);

    // Beyond the auto-target range (2300) and within twice it: locked and far; beyond: none.
    struct Case { float x; int state; bool far; } const cases[] = {
        {2000.0f, Weapon::TARGETING_LOCKED, false}, {3000.0f, Weapon::TARGETING_LOCKED, true},
        {4700.0f, Weapon::TARGETING_NONE, false}};
    for (auto const& c : cases) {
        ally->m_flags = 0;
        ally->m_pos->x = c.x;
        weapon->m_isTargetFar = false;
        weapon->m_targetIdx = -1;  // a previous target would stay sticky
        weapon->SearchClosestEnemy(ray, false);
        EXPECT_EQ(c.state, weapon->m_targetState) << c.x;
        EXPECT_EQ(c.far, weapon->m_isTargetFar) << c.x;
    }
}

TEST_F(Targeting, MarginsAndTheKeptTarget) {
    Target* t = Add(2, 1000.0f, 0.0f);
    struct Case { bool autoAim, far, zoomed; int zoomTime; int x, y; } const cases[] = {
        {true, false, false, 0, 30, 30},  {true, true, false, 0, 6, 6},    // a far target: a fifth
        {false, false, false, 0, 0, 0},   {true, false, true, 4999, 300, 200},
        {false, true, true, 100, 0, 0},   {true, false, true, 5000, 30, 30}};
    for (auto const& c : cases) {
        player->m_inZoom = c.zoomed;
        player->m_zoomTime = c.zoomTime;
        int x = 30, y = 30;
        weapon->ComputeTargetBoundary(x, y, t, 1000.0f, c.autoAim, c.far);
        EXPECT_EQ(c.x, x) << c.autoAim << c.far << c.zoomed << c.zoomTime;
        EXPECT_EQ(c.y, y);
    }

    // Zoomed for less than 5000 ms the target stays wherever the crosshair is.
    C3DVector away(1000.0f, 900.0f, 0.0f);
    weapon->m_targetIdx = 2;
    weapon->m_aimRange = 1000.0f;
    player->m_inZoom = true;
    player->m_zoomTime = 4000;
    EXPECT_TRUE(weapon->CheckCurrentEnemyOnTarget(away));
    player->m_inZoom = false;
    EXPECT_FALSE(weapon->CheckCurrentEnemyOnTarget(away));
    C3DVector on = Ahead(1000.0f);
    EXPECT_TRUE(weapon->CheckCurrentEnemyOnTarget(on));
    weapon->m_aimRange = 4601.0f;  // more than twice the auto-target range
    EXPECT_FALSE(weapon->CheckCurrentEnemyOnTarget(on));
}

TEST_F(Targeting, WithoutAutoAimTheTargetLocksButTheCameraStays) {
    struct Case { char const* what; int type; bool option; int difficulty; } const cases[] = {
        {"option off", kRifle, false, 0}, {"difficulty 2", kRifle, true, 2},
        {"sniper rifle", kSniper, true, 0}, {"flame thrower", kFlame, true, 0}};
    Add(2, 1000.0f, 20.0f);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        game->m_autoAim = c.option;
        game->m_difficulty = c.difficulty;
        Arm(c.type);
        player->m_cameraYaw = 0.0f;
        EXPECT_FALSE(weapon->CanAutoAim());
        Frames(10);
        EXPECT_EQ(Weapon::TARGETING_LOCKED, weapon->m_crossHairState) << "the crosshair turns red";
        EXPECT_EQ(0, weapon->m_autoAimStep);
        EXPECT_FLOAT_EQ(0.0f, player->m_cameraYaw);
    }
    game->m_autoAim = true;
    game->m_difficulty = 0;
    Arm(kRifle);
    EXPECT_TRUE(weapon->CanAutoAim());
}

TEST_F(Targeting, AutoAimStepsTurnTheCameraHoldAndRelease) {
    // Hold after a lost target: 1000 ms (the frame of the loss and 23 more), or until the view
    // is dragged with less than 600 ms left.
    struct Case { bool dragged; int framesHeld; } const cases[] = {{false, 23}, {true, 9}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.dragged ? "dragged" : "left alone");
        targets.clear();
        game->m_npcPoolSize = 0;
        Arm(kRifle);
        player->m_cameraYaw = player->m_yaw = player->m_cameraPitch = 0.0f;
        game->m_lookFlags = 0;
        Target* t = Add(2, 1000.0f, 20.0f);  // about 1.15 degrees to the left

        Frames(1);
        EXPECT_EQ(1, weapon->m_autoAimStep) << "a new target turns the camera";
        EXPECT_EQ(Weapon::TARGETING_LOCKED, weapon->m_targetState);
        int frames = 1;
        while (weapon->m_autoAimStep == 1 && frames < 100) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(2, weapon->m_autoAimStep);
        EXPECT_NEAR(1.146f, player->m_cameraYaw, 0.1f);
        EXPECT_FLOAT_EQ(player->m_cameraYaw, player->m_yaw) << "the soldier turns with the camera";
        EXPECT_TRUE(weapon->m_cameraOnTarget);

        t->m_flags = NPC::FLAG_DEAD;
        Frames(1);
        EXPECT_EQ(Weapon::TARGETING_NONE, weapon->m_targetState);
        EXPECT_EQ(3, weapon->m_autoAimStep);
        if (c.dragged) game->m_lookFlags = 1;
        for (int i = 0; i < c.framesHeld; ++i) {
            Frames(1);
            ASSERT_EQ(3, weapon->m_autoAimStep) << "frame " << i;
        }
        Frames(1);
        EXPECT_EQ(0, weapon->m_autoAimStep);
    }
}

TEST_F(Targeting, DraggingUnderLayoutOneReleasesALockedTarget) {
    Add(2, 1000.0f, 20.0f);
    for (int i = 0; i < 100 && weapon->m_autoAimStep != 2; ++i) Frames(1);
    ASSERT_EQ(2, weapon->m_autoAimStep);
    game->m_lookFlags = 1;
    player->m_yawChange = 5.0f;  // the hand turns the view: no auto-aim this frame
    Frames(1);
    EXPECT_EQ(3, weapon->m_autoAimStep);
}

TEST_F(Targeting, AtRestTheCrosshairHalvesItsDistanceToTheCentre) {
    Weapon::m_crossHairPos2dX = 40.0f;
    Weapon::m_crossHairPos2dY = 60.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(140.0f, Weapon::m_crossHairPos2dX);
    EXPECT_FLOAT_EQ(110.0f, Weapon::m_crossHairPos2dY);
    Frames(1);
    EXPECT_FLOAT_EQ(190.0f, Weapon::m_crossHairPos2dX);
    EXPECT_FLOAT_EQ(135.0f, Weapon::m_crossHairPos2dY);
}

TEST_F(Targeting, SpreadSettlesFiveTimesFasterStandingOutsideAnAttack) {
    // 40 ms: 240 a frame at the normal rate, 1200 standing; moving adds 400, up to 3600.
    struct Case { int state; int from, to; } const cases[] = {
        {kIdle, 3000, 1800}, {kIdle, 1000, 0}, {kAttack, 3000, 2760}, {kMove, 3000, 3160},
        {kMove, 3500, 3600}, {kMove, 0, 400}};
    for (auto const& c : cases) {
        player->m_state = c.state;
        weapon->m_spread = c.from;
        Frames(1);
        EXPECT_EQ(c.to, weapon->m_spread) << "state " << c.state << " from " << c.from;
    }
}

}  // namespace
