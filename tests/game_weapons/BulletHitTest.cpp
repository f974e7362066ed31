// Projectile hits: area damage by distance, the player caught in a blast, grenade kill
// counts, critical zones, the first actor a free bullet meets, computer shots stopped by
// walls, head shots and bullets that pass into a wall.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/C3DMatrix44.h"
#include "engine/GameLink.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/scene/EffectsMgr.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tests/game_weapons/AimCamera.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

namespace {

// One UpdateLife call as the test actors saw it. The hurt percentage is a static that a grenade
// blast raises for the time of the call and that is back at 50 afterwards, so it has to be sampled
// inside the call.
struct LifeCall {
    int delta, attacker, deathState;
    bool forced;
    int weaponType;     // the hit's weapon type passed with the call
    int hurtPercent;    // NPC::s_hurtStateProbaPercent during the call
};

// Weapon rows of the tests' own table: class (column 0), damage (2), impact particles
// (27..30) and explosion radius (31).
enum { kRifle = 1, kRocket = 10, kGrenade = 20, kFlak = 50 };
// The bullet code reads this table through Bullet::s_hitWeaponRows while a test runs. Tests may
// therefore change single cells, such as the flak gun's radius or the rocket's particle; the next
// SetUp fills the table anew.
int32_t g_rows[kWeaponTypes][kWeaponTypeColumns];

// Everything is zeroed first, so a cell not named here is 0: the rifle and the flak gun have no
// blast radius, and no weapon has an impact particle until a test writes one.
void FillRows() {
    for (auto& row : g_rows) for (int32_t& v : row) v = 0;
    g_rows[kRifle][0] = 1;
    g_rows[kRifle][2] = 20;
    g_rows[kRocket][0] = 3;
    g_rows[kRocket][2] = 100;
    g_rows[kRocket][31] = 300;
    g_rows[kGrenade][0] = 8;
    g_rows[kGrenade][2] = 100;
    g_rows[kGrenade][4] = 100;  // the match damage
    g_rows[kGrenade][31] = 300;
    g_rows[kFlak][0] = 10;
    g_rows[kFlak][2] = 30;
}

// The position is stored before the collision data is built, since InitCollisionData is handed
// that same position.
void MakeCylinder(Entity& e, float x, float y, float z) {
    e.m_pos->Set(x, y, z);
    C3DVector size(10.0f, 0.0f, 100.0f);
    e.InitCollisionData(Entity::COLLISION_CYLINDER, e.m_pos, &size, 0.0f);
}

// A spawned actor that records its life changes and hurt reactions and takes the damage.
class TestNPC : public NPC {
public:
    // Starts from a plain enemy, with the flags at 0, so that a test switches on just the property
    // it is about: 0x1 makes the actor an ally and 0x4 takes it out of a blast. Definition 3 is
    // used where infantry is needed.
    explicit TestNPC(int levelIndex, int definition = 12) : NPC(levelIndex) {
        m_definition = definition;
        m_state = 0;
        m_flags = 0;
        m_life = 100;
        m_category = 0;
    }
    // The damage is really subtracted, without a floor at 0, because kills are judged by the life
    // that is left: a soldier with 50 hit for 100 ends at -50. The call is recorded before the
    // life changes.
    bool UpdateLife(int delta, int attacker, int deathState, bool forced, int weaponType) override {
        lives.push_back({delta, attacker, deathState, forced, weaponType, NPC::s_hurtStateProbaPercent});
        m_life += delta;
        return true;
    }
    void Hurt() override { ++hurts; }
    // Fixed answers replace the model and the terrain, neither of which is loaded here. The flak
    // gun's shot relies on the ground lying at height 0.
    void GetPivotPosition(C3DVector& out, int) override { out.Set(0.0f, 0.0f, 0.0f); }
    float GetTerrainHeight(float, float, float, bool, bool) override { return 0.0f; }
    std::vector<LifeCall> lives;
    int hurts = 0;
};

// Unlike TestNPC, this one leaves the life as it is, so repeated blasts find the player in the
// same condition.
class TestMC : public MC {
public:
    bool UpdateLife(int delta, int attacker, int deathState, bool forced, int weaponType) override {
        lives.push_back({delta, attacker, deathState, forced, weaponType, NPC::s_hurtStateProbaPercent});
        return true;
    }
    std::vector<LifeCall> lives;
};

// One collision-geometry record: a box of the given size with its bottom at z.
std::unique_ptr<CollisionGeometry> Wall(int index, float x, float y, float z, float sx, float sy, float sz) {
    // The record's bytes are read by way of the template packed below, so the order and width of
    // these writes have to stay in step with it.
    datakit::ByteWriter w;
    w.I32(0).I32(0).I32(0).I32(1);
    w.F32(x).F32(y).F32(z).F32(0.0f);
    w.I32(0).I32(0).I32(CollisionGeometry::KIND_OBSTACLE).I32(0).I32(0).I32(0).I32(1);
    w.I32(0).I32(0).I32(0);
    w.F32(sx).F32(sy).F32(sz);
    auto const tmpl = datakit::KeldaTemplate::Packed({2, 2, 2, 1, 1024, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1024});
    // The record names template 2, so two empty templates fill places 0 and 1 ahead of the one
    // that describes it.
    auto bytes = datakit::KeldaFileBytes(
        {datakit::KeldaTemplate::Packed({}), datakit::KeldaTemplate::Packed({}), tmpl}, {{2, w.bytes()}}, {});
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    KeldaFile file;
    // An ASSERT needs a function returning void, so a failed load is reported here without
    // stopping the helper.
    EXPECT_TRUE(file.Load(s));
    std::unique_ptr<CollisionGeometry> g(new CollisionGeometry(&file, 0));
    // No level is loaded to number the wall, so the index is given by hand; a bullet stopped by
    // the wall reports it in m_hitIndex.
    g->m_levelIndex = index;
    return g;
}

// A game object with the player soldier at level index 1 (far from everything), an entity
// table of 16 slots and a list of computer-controlled actors the tests fill.
class BulletHit : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        FillRows();
        // A static pointer shared by all bullets, hence the return to WEAPON_TYPE in TearDown:
        // otherwise later tests would go on using this file's numbers.
        Bullet::s_hitWeaponRows = g_rows;
        game.reset(new RecordingMain());
        game->SRand(1234);
        game->m_multiplayerMode = 0;
        game->m_difficulty = 0;
        mc.reset(new TestMC());
        mc->m_levelIndex = 1;
        mc->m_templateId = 0;  // the player soldier's template
        MakeCylinder(*mc, 100000.0f, 0.0f, 0.0f);
        mc->m_cameraYaw = 180.0f;  // looking back at the actors the hits are tested on
        // The hit test is made on the screen: the eye looks along the bullets' line.
        AimCamera::Install(-100.0f, 50.0f);
        table[1] = mc.get();
        game->m_mc = mc.get();
        game->m_player = mc.get();
        game->m_entities = table;
        game->m_entityTableSize = kTable;
        // The game works directly on the fixture's array. Its size is the count of actors in use,
        // which AddNPC raises and which a test sets back to 0 when it clears npcs.
        game->m_npcPool = pool;
        game->m_npcPoolSize = 0;
    }
    // The arrays and actors belong to the fixture, so the game object is detached from them before
    // anything is destroyed. The actors then go before the game object, which is still there while
    // their destructors run.
    void TearDown() override {
        AimCamera::Remove();
        game->m_pathManager = nullptr;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_player = nullptr;
        game->m_mc = nullptr;
        npcs.clear();
        mc.reset();
        game.reset();
        Bullet::s_hitWeaponRows = WEAPON_TYPE;
        MainTest::TearDown();
    }
    // A spawned actor at level index `index`, standing at (x, y, 0), appended to the list.
    TestNPC* AddNPC(int index, float x, float y, int definition = 12) {
        npcs.emplace_back(new TestNPC(index, definition));
        TestNPC* n = npcs.back().get();
        MakeCylinder(*n, x, y, 0.0f);
        // The two tables are ordered differently: this one by level index, the list below by the
        // order of the AddNPC calls. The index has to be below kTable, and the list has room for
        // kTable actors.
        table[index] = n;
        pool[game->m_npcPoolSize++] = n;
        return n;
    }
    // A live bullet of the player at `at`, flying along +x from the origin.
    Bullet Shot(int type, float atX, int ownerKind = Weapon::OWNER_PLAYER) {
        Bullet b;
        b.m_weaponType = type;
        b.m_ownerKind = static_cast<uint8_t>(ownerKind);
        // A computer's bullet gets no owner here; a test that needs the shooter sets it
        // afterwards.
        b.m_owner = ownerKind == Weapon::OWNER_PLAYER ? static_cast<Actor*>(mc.get()) : nullptr;
        b.m_ownerPos.Set(0.0f, 0.0f, 50.0f);
        b.m_startPos.Set(0.0f, 0.0f, 50.0f);
        b.m_pos.Set(atX, 0.0f, 50.0f);
        b.m_cosYaw = 1.0f;
        b.m_cosPitch = 1.0f;
        b.m_range = 1000.0f;
        // Damage travels as a negative life change, so the rifle's 20 becomes -20, the delta that
        // the actors record.
        b.m_damage = -Bullet::GetBulletDamage(type);
        b.m_alive = true;
        return b;
    }

    static const int kTable = 16;
    Entity* table[kTable] = {};
    NPC* pool[kTable] = {};
    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<TestMC> mc;
    std::vector<std::unique_ptr<TestNPC>> npcs;
};

// The full 100 reaches out to 150, half of the radius 300. Beyond that it falls in a straight
// line, 100 * (300 - d) / 150: at 225 that gives 50 and at 300 it gives 0. The edge itself still
// belongs to the blast, so the actor at 300 gets a call with delta 0 while the one at 301 gets
// none.
TEST_F(BulletHit, AreaDamageFallsFromFullAtHalfTheRadiusToNothingAtTheRadius) {
    // Infantry around a blast at the origin (z 0: distances are 3D from the bullet).
    struct Case {
        float distance;
        bool called;
        int delta;
    } const cases[] = {{150.0f, true, -100}, {225.0f, true, -50}, {300.0f, true, 0}, {301.0f, false, 0}};
    for (int weapon : {kRocket, kGrenade}) {
        int index = 2;
        for (auto const& c : cases) AddNPC(index++, c.distance, 0.0f, 3);
        Bullet b = Shot(weapon, 0.0f);
        b.m_pos.Set(0.0f, 0.0f, 0.0f);
        EXPECT_EQ(0, b.CheckRangeDamage(-1));
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "weapon " << weapon << " at " << cases[i].distance);
            auto const& lives = npcs[i]->lives;
            ASSERT_EQ(cases[i].called ? 1u : 0u, lives.size());
            if (!cases[i].called) continue;
            EXPECT_EQ(cases[i].delta, lives[0].delta);
            EXPECT_EQ(1, lives[0].attacker);
            EXPECT_EQ(23, lives[0].deathState) << "an explosive death for infantry";
            EXPECT_EQ(weapon, lives[0].weaponType);
            EXPECT_EQ(weapon == kGrenade ? 100 : 50, lives[0].hurtPercent);
        }
        // The percentage raised for a grenade must not stay behind, or it would apply to later
        // hits of other weapons too.
        EXPECT_EQ(50, NPC::s_hurtStateProbaPercent);
        // The list holds bare pointers to the actors freed here, so its size has to drop to 0 with
        // them; otherwise the next blast would walk over destroyed actors.
        npcs.clear();
        game->m_npcPoolSize = 0;
    }
}

// All five actors stand within 150 of the blast, where the damage is full, so an actor that goes
// unhurt owes it to its flags, its immunity or the exclusion and not to its distance.
TEST_F(BulletHit, ComputerBlastsAndAlliesOnlyFlinchWhileTheExcludedAndInactiveAreSkipped) {
    TestNPC* near = AddNPC(2, 100.0f, 0.0f, 3);
    TestNPC* ally = AddNPC(3, 0.0f, 100.0f, 3);
    ally->m_flags |= 0x1;
    TestNPC* excluded = AddNPC(4, -100.0f, 0.0f, 3);
    TestNPC* dying = AddNPC(5, 0.0f, -100.0f, 3);
    dying->m_flags |= 0x4;
    TestNPC* immune = AddNPC(6, 50.0f, 50.0f, 3);
    // The immunity mask has one bit per weapon class, the value in column 0, and not per weapon
    // type: bit 3 is the rocket's class, while its type is 10.
    immune->m_weaponImmunity = 1u << 3;

    Bullet player = Shot(kRocket, 0.0f);
    player.m_pos.Set(0.0f, 0.0f, 0.0f);
    player.CheckRangeDamage(4);
    EXPECT_EQ(1u, near->lives.size());
    EXPECT_TRUE(ally->lives.empty());
    EXPECT_EQ(1, ally->hurts) << "the player's blast only startles an ally";
    for (TestNPC* n : {excluded, dying, immune}) {
        EXPECT_TRUE(n->lives.empty());
        EXPECT_EQ(0, n->hurts);
    }

    Bullet enemy = Shot(kRocket, 0.0f, Weapon::OWNER_NPC);
    enemy.m_pos.Set(0.0f, 0.0f, 0.0f);
    enemy.CheckRangeDamage(-1);
    // The counts carry over from the player's blast above. The one life change is the earlier one,
    // and the flinch is new.
    EXPECT_EQ(1u, near->lives.size()) << "a computer's blast hurts no actor in single player";
    EXPECT_EQ(1, near->hurts);
}

TEST_F(BulletHit, TheBlastOfTheOwnRocketOrGrenadeHurtsThePlayer) {
    // Three quarters of the radius away, the player gets half of the 100 damage. The distance also
    // shows that the falloff applies to the player as it does to the other actors.
    mc->m_pos->Set(225.0f, 0.0f, 0.0f);
    for (int weapon : {kRocket, kGrenade}) {
        mc->lives.clear();
        Bullet b = Shot(weapon, 0.0f);
        b.m_pos.Set(0.0f, 0.0f, 0.0f);
        b.CheckRangeDamage(-1);
        ASSERT_EQ(1u, mc->lives.size()) << weapon;
        EXPECT_EQ(-50, mc->lives[0].delta);
        EXPECT_EQ(1, mc->lives[0].attacker) << "the player's own shot";
        EXPECT_EQ(23, mc->lives[0].deathState);
        EXPECT_TRUE(mc->lives[0].forced);
        EXPECT_EQ(weapon, mc->lives[0].weaponType);
    }
    mc->lives.clear();
    g_rows[kFlak][31] = 300;  // an explosive class that spares the player
    Bullet flak = Shot(kFlak, 0.0f);
    flak.m_pos.Set(0.0f, 0.0f, 0.0f);
    flak.CheckRangeDamage(-1);
    EXPECT_TRUE(mc->lives.empty());
}

// The soldiers stand at 0, 20, 40 and 60, all in reach of the full 100 damage, which kills at a
// life of 50. The actor at 280 loses about 13 of 100 and must not be counted. In the last case
// soldiers die as well, but by a computer's grenade: the count has to be 0 and not the 1 left by
// the case before.
TEST_F(BulletHit, GrenadeKillsOfOneExplosionAreCounted) {
    struct Case {
        int ownerKind, soldiers, kills;
    } const cases[] = {{Weapon::OWNER_PLAYER, 4, 4}, {Weapon::OWNER_PLAYER, 1, 1}, {Weapon::OWNER_NPC, 4, 0}};
    for (auto const& c : cases) {
        npcs.clear();
        game->m_npcPoolSize = 0;
        game->m_multiplayerMode = c.ownerKind == Weapon::OWNER_PLAYER ? 0 : 1;  // a computer's blast hurts in a match
        for (int i = 0; i < c.soldiers; ++i) AddNPC(2 + i, 20.0f * i, 0.0f, 3)->m_life = 50;
        AddNPC(10, 280.0f, 0.0f, 3);  // hurt, not killed
        Bullet b = Shot(kGrenade, 0.0f, c.ownerKind);
        b.m_pos.Set(0.0f, 0.0f, 0.0f);
        b.CheckRangeDamage(-1);
        EXPECT_EQ(c.kills, Bullet::s_lastGrenadeKills) << c.soldiers << " owner " << c.ownerKind;
    }
}

// A camera at the origin looking down -z; an infantry zone centred at (0, 0, -500).
C3DMatrix44 s_camera;
// Takes its matrix from s_camera, which has to be filled before this function is installed as the
// projection.
void TestCamera(C3DMatrix44* viewProjection, int* orientation) {
    *viewProjection = s_camera;
    *orientation = 4;
}

TEST_F(BulletHit, CriticalZoneShrinksWithTheDifficulty) {
    s_camera.SetFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1000.0f);
    // Replaces the aiming camera of SetUp for this test, because the zone is laid out along -z and
    // not along the bullets' +x.
    g_gameLink.cameraProjection = TestCamera;
    TestNPC* soldier = AddNPC(2, 0.0f, 0.0f, 4);
    soldier->m_pos->Set(0.0f, 0.0f, -500.0f);
    TestNPC* target = AddNPC(3, 0.0f, 0.0f, 17);
    target->m_pos->Set(0.0f, 0.0f, -500.0f);
    // Half extents 16 x 10 at difficulty 0, 14 x 8 at 2 (the near corners widen each by ~2 %).
    struct Case {
        int difficulty;
        float x, y;
        bool inside;
    } const cases[] = {
        {0, 15.5f, 0.0f, true}, {2, 13.5f, 0.0f, true}, {2, 14.5f, 0.0f, false},
        {0, 0.0f, 9.5f, true},  {2, 0.0f, 7.5f, true},  {2, 0.0f, 8.5f, false},
    };
    // The probes keep clear of the widened edges: at difficulty 2 the half width 14 becomes about
    // 14.3 and the half height 8 about 8.2, so 13.5 and 7.5 are inside while 14.5 and 8.5 are
    // outside.
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " at " << c.x << ", " << c.y);
        game->m_difficulty = c.difficulty;
        C3DVector p(c.x, c.y, -500.0f);
        EXPECT_EQ(c.inside, Bullet::CheckCriticalHitZones(p, soldier));
        // The check leaves its result in a static as well: the row of the zone that was hit, or -1
        // after a miss, so a hit from the case before does not linger.
        EXPECT_EQ(c.inside ? 1 : -1, Bullet::m_criticalHitZone) << "the row of definition 4";
    }
    C3DVector centre(0.0f, 0.0f, -500.0f);
    // The object stands exactly where the soldier does and the point is the centre, so the refusal
    // comes from definition 17 and not from the geometry.
    EXPECT_FALSE(Bullet::CheckCriticalHitZones(centre, target)) << "never on a targetable object";
    g_gameLink.cameraProjection = nullptr;
}

TEST_F(BulletHit, AFreeBulletStopsAtTheFirstActorOfTheListItHasPassed) {
    // The bullet at x = 250 has passed both actors; list order, not distance, decides.
    struct Case {
        bool firstImmune;
        int hit;  // index into npcs
    } const cases[] = {{false, 0}, {true, 1}};
    for (auto const& c : cases) {
        npcs.clear();
        game->m_npcPoolSize = 0;
        // The farther actor is added first and has the higher level index, so a search by distance
        // or by index would pick the other one.
        TestNPC* far = AddNPC(5, 200.0f, 0.0f);
        AddNPC(3, 100.0f, 0.0f);
        AddNPC(7, 400.0f, 0.0f);  // not reached yet
        // Bit 1 stands for the rifle's class. The immune actor does not use up the bullet, which
        // goes on to the next one in the list.
        if (c.firstImmune) far->m_weaponImmunity = 1u << 1;
        Bullet b = Shot(kRifle, 250.0f);
        EXPECT_TRUE(b.CheckBulletsCollision());
        EXPECT_FALSE(b.m_alive);
        // The impact column says which particle cell of the weapon row applies: 27 after an actor,
        // 28 after the ground, 29 after a wall and 30 when nothing was in the way.
        EXPECT_EQ(27, b.m_impactColumn);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "immune first " << c.firstImmune << " actor " << i);
            ASSERT_EQ(i == c.hit ? 1u : 0u, npcs[i]->lives.size());
            if (i != c.hit) continue;
            EXPECT_EQ(-20, npcs[i]->lives[0].delta);
            EXPECT_EQ(-1, npcs[i]->lives[0].deathState);
            EXPECT_EQ(kRifle, npcs[i]->lives[0].weaponType);
        }
    }
}

TEST_F(BulletHit, ABulletKeepsTheHitTestOfTheWeaponThatFiredItAfterItsOwnerSwitches) {
    Weapon rifle(mc.get(), kRifle, Weapon::OWNER_PLAYER, 0);
    Weapon rocket(mc.get(), kRocket, Weapon::OWNER_PLAYER, 1);
    Weapon* held[2] = {&rifle, &rocket};
    mc->m_weapons = held;
    mc->m_weaponCount = 2;
    mc->m_currentWeapon = 0;
    TestNPC* target = AddNPC(5, 200.0f, 0.0f);

    C3DVector from(0.0f, 0.0f, 50.0f), to(1000.0f, 0.0f, 50.0f);
    Bullet b;
    // Init is what ties the bullet to the rifle. The lines after the switch then place it by hand
    // in mid-flight, 50 units past the target.
    b.Init(mc.get(), &rifle, &from, &to, kRifle, Weapon::OWNER_PLAYER, -1, -20, false);
    mc->m_currentWeapon = 1;  // the rocket launcher comes out while the bullet flies
    EXPECT_EQ(&rifle, b.HitTestWeapon()) << "the weapon that fired, not the one held now";
    b.m_ownerPos = from;
    b.m_pos.Set(250.0f, 0.0f, 50.0f);
    b.m_range = 1000.0f;
    EXPECT_TRUE(b.CheckBulletsCollision());
    ASSERT_EQ(1u, target->lives.size());
    EXPECT_EQ(-20, target->lives[0].delta) << "the rifle's damage";
    EXPECT_EQ(kRifle, target->lives[0].weaponType);

    // A weapon the owner no longer holds is never used: the bullet tests as a weapon of no type.
    Weapon* rebuilt[1] = {&rocket};
    // The rifle object still exists but is gone from the owner's list. The bullet's weapon counts
    // only while it is found there, and the weapon now held does not step in for it.
    mc->m_weapons = rebuilt;
    mc->m_weaponCount = 1;
    mc->m_currentWeapon = 0;
    EXPECT_NE(&rifle, b.HitTestWeapon());
    EXPECT_NE(&rocket, b.HitTestWeapon());
    EXPECT_EQ(-1, b.HitTestWeapon()->m_type);
    Bullet unarmed = Shot(kRifle, 250.0f);
    EXPECT_EQ(-1, unarmed.HitTestWeapon()->m_type) << "a bullet fired by no weapon";

    // The lists are local arrays, so the player has to let go of them before they go out of scope.
    mc->m_weapons = nullptr;
    mc->m_weaponCount = 0;
    mc->m_currentWeapon = -1;
}

// The eye is at x = -100, so the actor is 300 ahead of it. Being 300 to the side as well puts it
// 240 * 300 / 300 = 240 pixels from the centre of the screen, far off the bullet's line.
TEST_F(BulletHit, ABulletThatOnlyPassesAnActorKeepsItsImpactKind) {
    // Passed but 300 units beside the line: no hit, and the wall impact the aim gave it stays.
    AddNPC(5, 200.0f, 300.0f);
    Bullet b = Shot(kRifle, 400.0f);
    b.m_impactColumn = 29;
    EXPECT_FALSE(b.CheckBulletsCollision());
    EXPECT_TRUE(b.m_alive);
    EXPECT_EQ(29, b.m_impactColumn);
    EXPECT_TRUE(npcs[0]->lives.empty());
}

// Records the particle effects started.
class RecordingEffects : public EffectsMgr {
public:
    struct Start {
        int type, entity, weaponType, column;
    };
    int StartParticleSystem(int type, C3DVector&, float, bool, int entity, int weaponType, int column,
                            float) override {
        // The effect is noted and not started. The position and the sizes are dropped, as the
        // tests compare just the kind, the actor and the weapon cell.
        starts.push_back({type, entity, weaponType, column});
        return 0;
    }
    std::vector<Start> starts;
};

TEST_F(BulletHit, AnActorHitStartsItsImpactAndBlastOnlyWhenTheWeaponHasTheParticle) {
    // A particle of 1 still counts as none, so it stands for the weapon without an effect; 6 is a
    // real one. Without the particle the blast is left out too, and the second actor stays unhurt.
    for (int particle : {1, 6}) {
        SCOPED_TRACE(particle);
        npcs.clear();
        game->m_npcPoolSize = 0;
        g_rows[kRocket][27] = particle;
        RecordingEffects effects;
        game->m_effectsMgr = &effects;
        TestNPC* hit = AddNPC(4, 200.0f, 0.0f);
        TestNPC* beside = AddNPC(6, 260.0f, 0.0f);  // only the blast can reach it
        Bullet b = Shot(kRocket, 250.0f);
        // With a target set, the direct hit can only be on actor 4, so whatever the second actor
        // suffers has to come from the blast. That actor is well within 150 of it and takes the
        // full 100.
        b.m_targetId = 4;
        EXPECT_TRUE(b.CheckBulletsCollision());
        // The recorder is local to the loop, and a failing ASSERT leaves the test at once, so the
        // game lets go of it before the first check.
        game->m_effectsMgr = nullptr;
        ASSERT_EQ(1u, hit->lives.size()) << "the actor hit is left out of the blast";
        EXPECT_EQ(-100, hit->lives[0].delta);
        if (particle <= 1) {
            EXPECT_TRUE(effects.starts.empty());
            EXPECT_TRUE(beside->lives.empty());
            continue;
        }
        ASSERT_EQ(1u, effects.starts.size());
        EXPECT_EQ(6, effects.starts[0].type);
        EXPECT_EQ(4, effects.starts[0].entity);
        EXPECT_EQ(kRocket, effects.starts[0].weaponType);
        EXPECT_EQ(27, effects.starts[0].column);
        ASSERT_EQ(1u, beside->lives.size());
        EXPECT_EQ(-100, beside->lives[0].delta);
    }
}

TEST_F(BulletHit, ATargetedBulletTestsOnlyItsTargetAndRejectsIdsOutsideTheTable) {
    // This actor is nearer, has been passed and comes first in the list: a bullet without a target
    // would have stopped at it.
    TestNPC* first = AddNPC(5, 100.0f, 0.0f);
    TestNPC* aimed = AddNPC(3, 200.0f, 0.0f);
    Bullet b = Shot(kRifle, 250.0f);
    b.m_targetId = 3;
    EXPECT_TRUE(b.CheckBulletsCollision());
    EXPECT_TRUE(first->lives.empty());
    EXPECT_EQ(1u, aimed->lives.size());

    // 16 is the first id past the table, and -2 is negative without being the -1 that means no
    // target. Slot 1 is a valid entry, but the player stands in it.
    for (int id : {kTable, 99, -2, 1 /* the player, not a computer actor */}) {
        Bullet stray = Shot(kRifle, 250.0f);
        stray.m_targetId = id;
        EXPECT_FALSE(stray.CheckBulletsCollision()) << id;
        EXPECT_TRUE(stray.m_alive);
    }
    EXPECT_FALSE(Shot(kRifle, 250.0f).CheckBulletsCollisionWithNPC(-7));
}

TEST_F(BulletHit, AComputerShotIntoAWallEndsOnItAndNoLongerHurtsItsTarget) {
    std::unique_ptr<PathManager> paths(new PathManager());
    game->m_pathManager = paths.get();
    // The box is centred on x = 200 and 20 deep, so the shot meets its near face at 190. It covers
    // y from -100 to 100 and z from 0 to 100, which takes in a shot at y = 0 and z = 50 and leaves
    // the ones at y = 300 and -300 free.
    std::unique_ptr<CollisionGeometry> wall = Wall(9, 200.0f, 0.0f, 0.0f, 20.0f, 200.0f, 100.0f);
    table[9] = wall.get();
    paths->m_collidables[paths->m_collidableCountAll++] = wall.get();
    paths->m_collidableCount = paths->m_collidableCountAll;
    TestNPC* shooter = AddNPC(2, 0.0f, 0.0f);
    AddNPC(3, 400.0f, 0.0f);

    Bullet b = Shot(kRifle, 0.0f, Weapon::OWNER_NPC);
    b.m_owner = shooter;
    b.m_targetId = 3;
    b.m_targetPos.Set(400.0f, 0.0f, 50.0f);
    b.ComputeNPCBulletHitPos();
    EXPECT_EQ(9, b.m_hitIndex);
    EXPECT_EQ(29, b.m_impactColumn);
    EXPECT_EQ(-1, b.m_targetId);
    EXPECT_NEAR(190.0f, b.m_targetPos.x, 1e-3f);

    // An open path keeps the target; the flak gun's shot ends on the ground it meets.
    Bullet open = Shot(kRifle, 0.0f, Weapon::OWNER_NPC);
    open.m_owner = shooter;
    open.m_targetId = 3;
    open.m_startPos.Set(0.0f, 300.0f, 50.0f);
    open.m_targetPos.Set(400.0f, 300.0f, 50.0f);
    open.ComputeNPCBulletHitPos();
    EXPECT_EQ(30, open.m_impactColumn);
    EXPECT_EQ(3, open.m_targetId);
    EXPECT_NEAR(400.0f, open.m_targetPos.x, 1e-3f);

    Bullet flak = Shot(kFlak, 0.0f, Weapon::OWNER_NPC);
    flak.m_owner = shooter;
    flak.m_startPos.Set(0.0f, -300.0f, 250.0f);
    flak.m_targetPos.Set(2000.0f, -300.0f, 250.0f);
    flak.m_sinPitch = -0.5f;  // 30 degrees down: below the ground (0) first at s = 600
    flak.m_cosPitch = 0.8660254f;
    // The height is 250 - 0.5 * s: exactly 0 at s = 500, which is not yet below the ground, and
    // -50 at s = 600. The shot ends at that first point below and not where it crosses the ground,
    // so x is 600 * 0.8660254 = 519.6.
    flak.ComputeNPCBulletHitPos();
    EXPECT_EQ(28, flak.m_impactColumn);
    EXPECT_NEAR(-50.0f, flak.m_targetPos.z, 1e-3f);
    EXPECT_NEAR(519.6152f, flak.m_targetPos.x, 1e-2f);

    // The wall and the path manager are locals of this test, so the fixture's table and the game
    // must not keep pointing to them.
    table[9] = nullptr;
    game->m_pathManager = nullptr;
}

TEST_F(BulletHit, HeadShots) {
    TestNPC* survivor = AddNPC(2, 100.0f, 0.0f, 3);
    // Far more than the 2 * 20 = 40 damage, so that the actor lives through the shot and the
    // survivor's branch runs.
    survivor->m_life = 1000;
    survivor->m_flags |= 0x80000;
    Bullet b = Shot(kRifle, 0.0f);
    b.m_headShot = true;
    b.DoHeadShot(survivor);
    ASSERT_EQ(1u, survivor->lives.size());
    EXPECT_EQ(-40, survivor->lives[0].delta) << "twice the damage out of zoom";
    EXPECT_EQ(272, survivor->lives[0].deathState);
    EXPECT_TRUE(survivor->lives[0].forced) << "the bullet's head-shot mark";
    EXPECT_EQ(0u, survivor->m_flags & 0x80000) << "a survivor is no longer marked";
    EXPECT_FALSE(b.m_headShot);

    TestNPC* killed = AddNPC(3, 100.0f, 0.0f, 3);
    // In zoom the shot does 4 * 20 = 80, which takes 50 to -30, so this one is a kill and brings
    // up the message.
    killed->m_life = 50;
    mc->m_inZoom = true;
    // Text 1431: longer than the message and holding format directives, shown as it stands.
    std::vector<int32_t> offsets(1432, 0);
    std::vector<uint16_t> text(300, 'A');
    text[0] = '%';
    text[1] = 's';
    text.back() = 0;
    // The game borrows the local buffers for one call. Its own pointers go back before the checks,
    // because a failing ASSERT would end the test with the game still pointing to freed vectors.
    int32_t* savedOffsets = game->m_stringOffsets;
    uint16_t* savedText = game->m_stringText;
    int const savedCount = game->m_stringCount, savedUnits = game->m_stringTextUnits;
    game->m_stringOffsets = offsets.data();
    game->m_stringText = text.data();
    // Makes 1431 the last valid id. Its offset is 0, like all the others, so the text begins at
    // the first unit.
    game->m_stringCount = 1432;
    game->m_stringTextUnits = 299;
    Bullet zoomed = Shot(kRifle, 0.0f);
    zoomed.m_headShot = true;
    zoomed.DoHeadShot(killed);
    game->m_stringOffsets = savedOffsets;
    game->m_stringText = savedText;
    game->m_stringCount = savedCount;
    game->m_stringTextUnits = savedUnits;
    EXPECT_EQ('%', game->m_topLeftMessage[0]);
    EXPECT_EQ('s', game->m_topLeftMessage[1]);
    // The message has room for 128 units: 127 of the 299 characters fit, at 0 to 126, and the
    // terminator takes the last place.
    EXPECT_EQ('A', game->m_topLeftMessage[126]);
    EXPECT_EQ(0, game->m_topLeftMessage[127]) << "cut to the message and terminated";
    ASSERT_EQ(1u, killed->lives.size());
    EXPECT_EQ(-80, killed->lives[0].delta) << "four times in zoom";
    EXPECT_EQ(3500, mc->m_headShotWindow);

    TestNPC* shielded = AddNPC(4, 100.0f, 0.0f, 3);
    shielded->m_invulnerable = true;
    shielded->m_flags |= 0x2000000;
    Bullet kept = Shot(kRifle, 0.0f);
    kept.m_headShot = true;
    kept.DoHeadShot(shielded);
    EXPECT_TRUE(shielded->lives.empty());
    EXPECT_TRUE(kept.m_headShot) << "the mark stays";
}

TEST_F(BulletHit, ABulletWhoseNosePassedItsImpactIsHidden) {
    struct Case {
        float x;
        int impact, type;
        bool visible;
    } const cases[] = {
        {150.0f, 29, kRifle, true}, {250.0f, 29, kRifle, false},
        {250.0f, 30, kRifle, true},  // flies on to its target
        {250.0f, 29, kGrenade, true},
    };
    for (auto const& c : cases) {
        Bullet b = Shot(c.type, c.x, Weapon::OWNER_NPC);
        // The impact lies at x = 200 on the bullet's own line, with the cases 50 units before it
        // or behind it. Past it, a rifle bullet with a wall impact disappears, while a grenade
        // stays in view.
        b.m_targetPos.Set(200.0f, 0.0f, 50.0f);
        b.m_impactColumn = c.impact;
        // Set beforehand so that a hidden bullet can only be the work of the check.
        b.m_visible = true;
        b.BulletThroughBuildingCheck();
        EXPECT_EQ(c.visible, b.m_visible) << c.x << " impact " << c.impact << " type " << c.type;
    }
}

}  // namespace
