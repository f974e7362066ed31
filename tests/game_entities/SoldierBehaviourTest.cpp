// The infantry soldier's own behaviour: gear variants, the special dying state, death cries,
// blood, the low-cover call-out, gun stations and melee with the player on foot and on the
// tank. Fixed random seed throughout.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCTank.h"
#include "game/entities/Soldier.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/formats/StateTableWriter.h"

namespace {

using datakit::StateRecord;

// Ids into the state table of 362 records. SetUp fills in fields for kDying, kSpecialDying and
// kMeleeRun; the others have default records and matter by their id.
enum {
    kIdle = 0, kAbandoned = 2, kJump = 16, kDying = 19, kEnterMG = 187, kBoard = 218, kAttack = 219, kOnTank = 220,
    kSpecialDying = 273, kMeleeStart = 295, kMeleeRun = 296, kStrike = 298, kCount = 362,
};
// Slots in the fixture's entity table, so they have to stay below its 400 entries.
const int kSoldierIndex = 300, kPlayerIndex = 301, kOtherIndex = 302, kTankIndex = 303;

// The controlled actor, recording what the melee asks of it.
class Player : public MCActor {
public:
    Player() : MCActor(KIND_SOLDIER, kPlayerIndex) {}
    void RenderCrossHair(bool) override {}
    void SetMelee(int attacker) override { meleeWith = attacker; }
    void SetCanReactToMelee(bool) override {}
    // Follows from what SetMelee recorded: -1 means no attacker has marked this actor yet.
    bool IsInMelee() override { return meleeWith >= 0; }
    bool CanEnterMelee() override { return canEnter; }
    bool UpdateLife(int change, int attacker, int deathState, bool, int) override {
        // Logs the hit and applies it in full, with no lower limit, so a test can check the exact
        // amount, who struck and which death state was asked for.
        hurts.push_back({change, attacker, deathState});
        m_life += change;
        return true;
    }
    struct Hurt {
        int change, attacker, deathState;
        // Needed for comparing whole hit lists with EXPECT_EQ, which also catches a second,
        // unwanted hit.
        bool operator==(Hurt const& o) const {
            return change == o.change && attacker == o.attacker && deathState == o.deathState;
        }
    };
    int meleeWith = -1;
    // Set to false by a test to make the soldier give up the melee.
    bool canEnter = true;
    std::vector<Hurt> hurts;
};

class SoldierBehaviourTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->SRand(1234);
        // Frame counts in the tests are based on this: 12 updates make 600 ms and 80 make 4000 ms.
        game->m_frameTime = 50;
        game->m_levelId = 4;
        std::vector<StateRecord> s(kCount);
        // Kind 8 marks both as dying states; without it the change to kDying would not be treated
        // as a death.
        s[kDying].kind = 8;
        s[kSpecialDying].kind = 8;
        s[kMeleeRun].type = 2;
        m_dir.WriteBin("sf", datakit::Archive({datakit::StateTableBytes({s, std::nullopt})}));
        data.reset(new ActorData());
        data->m_recordIndex = 0;
        data->LoadStates(0);
        // One model part, so that every soldier gets a main part to show the figure in.
        data->m_variantCount = data->m_partCount = 1;
        // One variant with one part, allocated here and released by TearDown.
        data->m_modelIds = new int32_t*[1];
        data->m_modelIds[0] = new int32_t[1]{datakit::sampleactors::kEnemyModel};
        // Definitions 0 to 5 share one data object, so soldiers made with different numbers differ
        // by the number alone.
        for (int d = 0; d <= 5; ++d) table[d] = data.get();
        game->m_actorDefinitions = table;
        game->m_actorDefinitionCount = 6;
        // Empty slots are null. The soldier and the player get theirs below, and tests add further
        // actors as they need them.
        entities.assign(400, nullptr);
        game->m_entities = entities.data();
        game->m_entityTableSize = static_cast<int>(entities.size());
        player.reset(new Player());
        player->m_life = 1000;
        player->m_pos->Set(0.0f, 0.0f, 0.0f);
        entities[kPlayerIndex] = player.get();
        game->m_player = player.get();
        soldier = Make(3);
        // Static, so it keeps its value from one test to the next and has to be put back before
        // each.
        Soldier::m_bCanMeleeMC = true;
        game->m_totalPlayTime = 0;
        game->m_lastShoutTime = 0;
    }
    void TearDown() override {
        // The soldiers go first, while the data, the definitions and the entity table they refer
        // to still exist.
        soldiers.clear();
        game->m_player = nullptr;
        player.reset();
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_actorDefinitions = nullptr;
        game->m_actorDefinitionCount = 0;
        // Undoes the arrays made in SetUp; the pointer is then cleared so that the data is
        // destroyed without a dangling one.
        delete[] data->m_modelIds[0];
        delete[] data->m_modelIds;
        data->m_modelIds = nullptr;
        data.reset();
        game.reset();
        MainTest::TearDown();
    }
    Soldier* Make(int definition) {
        // Each new soldier takes over the same entity slot. Earlier ones stay alive in the list
        // until TearDown, so pointers to them remain usable, but the table no longer leads to
        // them.
        soldiers.emplace_back(new Soldier(definition, kSoldierIndex));
        Soldier* s = soldiers.back().get();
        s->m_state = kIdle;
        s->m_life = 100;
        entities[kSoldierIndex] = s;
        return s;
    }
    // Gives the soldier the sample infantry figure as its main model part.
    GLObjAnimation3D* GiveFigure(Soldier* s) {
        // The archive and the managers are made on the first call and shared by later figures.
        // They are fixture members because the figures keep pointers to them.
        if (!models) {
            m_dir.WriteBin("models", datakit::sample::ModelsArchive());
            models.reset(new GLObjModelMgr(64));
            anims.reset(new GLObjAnimMgr());
            models->RequestModel(datakit::sampleactors::kEnemyModel);
            models->LoadAll("models", false);
        }
        GLObjAnimation3D* figure = new GLObjAnimation3D(models.get(), anims.get());
        figure->Load(datakit::sampleactors::kEnemyModel, true);
        // The figure refers to the soldier's own position, so it follows when a test moves the
        // soldier.
        figure->m_pAnimPos = s->m_pos;
        EXPECT_NE(nullptr, s->m_models);
        // The part made by the constructor is freed before its slot is reused. The fixture keeps
        // no hold on the new figure beyond the pointer it returns.
        delete s->m_models[0][0];
        s->m_models[0][0] = figure;
        return figure;
    }
    // Meshes 10..16 shown (1) or hidden (0).
    static std::vector<int> Gear(GLObjAnimation3D* figure) {
        std::vector<int> out;
        // Entry 0 is mesh 10 and entry 6 is mesh 16, which is how the rows in the gear test are to
        // be read.
        for (int m = 10; m <= 16; ++m) out.push_back(figure->m_pRenderObject->IsMeshHidden(m) ? 0 : 1);
        return out;
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    ActorData* table[6] = {};
    std::vector<Entity*> entities;
    std::unique_ptr<Player> player;
    std::unique_ptr<GLObjModelMgr> models;
    std::unique_ptr<GLObjAnimMgr> anims;
    std::vector<std::unique_ptr<Soldier>> soldiers;
    // The first soldier, of definition 3. It points at the object, not into the vector, so it
    // stays valid when Make adds more.
    Soldier* soldier = nullptr;
};

TEST_F(SoldierBehaviourTest, GearFollowsTheDefinitionsRow) {
    struct Case {
        int definition, head;
        std::vector<int> shown;
    };
    // The head variant picks the row and the definition decides whether it applies. Head 25 hides
    // mesh 16 for definition 4 but changes nothing for definition 3.
    Case const cases[] = {
        {3, 0, {0, 0, 0, 0, 0, 1, 0}},
        {3, 24, {1, 1, 1, 1, 1, 0, 0}},
        {4, 24, {0, 0, 0, 0, 0, 1, 1}},
        {4, 25, {1, 1, 1, 1, 1, 1, 0}},
        {3, 25, {1, 1, 1, 1, 1, 1, 1}},  // a US row on a German figure: left as modelled
        {5, 0, {1, 1, 1, 1, 1, 1, 1}},   // not infantry
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.definition << "/" << c.head);
        Soldier* s = Make(c.definition);
        GLObjAnimation3D* figure = GiveFigure(s);
        ASSERT_NE(nullptr, figure->m_pRenderObject);
        // Gear reads up to mesh 16, so the model needs at least 17.
        ASSERT_GT(figure->m_pRenderObject->m_numMeshes, 16);
        s->m_headVariant = c.head;
        s->InitMeshVisibility();
        EXPECT_EQ(c.shown, Gear(figure));
    }
    Soldier* drawn = Make(3);
    GiveFigure(drawn);
    // A negative head variant asks for one to be drawn; for definition 3 it comes out in 0 to 9.
    drawn->m_headVariant = -1;
    drawn->InitMeshVisibility();
    EXPECT_GE(drawn->m_headVariant, 0);
    EXPECT_LT(drawn->m_headVariant, 10);
}

TEST_F(SoldierBehaviourTest, SpecialDyingOnlyAfterTheAimHeldPast1000ms) {
    // GetDyingState looks at the player's current weapon, so the player needs one whose target and
    // lock time the test can set.
    player->m_weapons = new Weapon*[1];
    player->m_weapons[0] = new Weapon();
    player->m_weaponCount = 1;
    player->m_currentWeapon = 0;
    Weapon& w = *player->m_weapons[0];
    w.m_targetIdx = kSoldierIndex;
    // Exactly 1000 is not enough, so no special death can come from it; 1001 is the first value
    // that allows one.
    w.m_lockTimer = 1000;
    EXPECT_EQ(kDying, soldier->GetDyingState());
    w.m_lockTimer = 1001;
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        // The seed is set twice: once to draw the number the test predicts from, and again so that
        // GetDyingState draws the same one. This holds as long as that is its first draw. A 30
        // gives the normal dying state, a 31 the special one.
        game->SRand(100 + i);
        int expected = game->Rand(0, 100) > 30 ? kSpecialDying : kDying;
        game->SRand(100 + i);
        EXPECT_EQ(expected, soldier->GetDyingState());
        seen.insert(expected);
    }
    // Makes sure the 40 seeds gave both outcomes; otherwise one branch would pass untested.
    EXPECT_EQ(2u, seen.size());
    // The lock time is still 1001, so now the target alone decides: a long aim at somebody else
    // does not count.
    w.m_targetIdx = kOtherIndex;
    EXPECT_EQ(kDying, soldier->GetDyingState());
}

TEST_F(SoldierBehaviourTest, DeathCriesAndBlood) {
    struct Case {
        int definition;
        bool burnt;
        int level;
        std::set<int> ids;
    };
    Case const cases[] = {
        {4, false, 4, {1255, 1256, 1257}},
        {3, true, 1, {1324, 1325, 1326}},
        {3, true, 4, {1282, 1283, 1284}},
        {3, false, 1, {1328, 1334, 1335}},
        {3, false, 4, {1286, 1292, 1293}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.definition << (c.burnt ? " burnt" : "") << " level " << c.level);
        game->m_levelId = c.level;
        Soldier* s = Make(c.definition);
        if (c.burnt) s->m_flags |= NPC::FLAG_BURNT;
        std::set<int> seen;
        // Enough draws for all three ids to turn up. Comparing sets also catches an id that does
        // not belong to the row.
        for (int i = 0; i < 200; ++i) seen.insert(s->DeathCryId());
        EXPECT_EQ(c.ids, seen);
    }

    game->m_blood = true;
    std::set<int> effects;
    for (int i = 0; i < 10; ++i) {
        game->SRand(i);
        // Same reseeding as for the dying state. A draw of 50 gives effect 9, a draw of 51 gives
        // effect 8.
        int expected = game->Rand(0, 100) < 51 ? 9 : 8;
        game->SRand(i);
        EXPECT_EQ(expected, soldier->BloodSprayEffect());
        effects.insert(expected);
    }
    EXPECT_EQ((std::set<int>{8, 9}), effects);
    soldier->m_flags |= NPC::FLAG_BURNT;
    EXPECT_EQ(-1, soldier->BloodSprayEffect());
    // Cleared again so that the last check depends on the blood setting alone.
    soldier->m_flags &= ~NPC::FLAG_BURNT;
    game->m_blood = false;
    EXPECT_EQ(-1, soldier->BloodSprayEffect());
}

TEST_F(SoldierBehaviourTest, UsSoldierCallsOutOncePerInterval) {
    Soldier* us = Make(4);
    // One unit inside the range: the player stands at the origin, and at 600 further down there is
    // no call-out.
    us->m_pos->Set(599.0f, 0.0f, 0.0f);
    // The interval counts on the play clock from the last shout, 0 at a new game.
    game->m_totalPlayTime = Soldier::kChatterInterval - 1;
    us->SetState(kJump, 0.0f);
    EXPECT_EQ(0, game->m_lastShoutTime) << "not before the interval from the new game";
    // Well past the interval since 0, so this jump calls out and its time becomes the new start of
    // the interval.
    game->m_totalPlayTime = 50000;
    game->m_gameTime = 0;  // the level clock plays no part
    us->SetState(kJump, 0.0f);
    EXPECT_EQ(50000, game->m_lastShoutTime);
    // One millisecond short of the interval, so the stored time must stay as it was.
    game->m_totalPlayTime = 50000 + Soldier::kChatterInterval - 1;
    us->SetState(kJump, 0.0f);
    EXPECT_EQ(50000, game->m_lastShoutTime);

    game->m_totalPlayTime = 90000;
    Soldier* de = Make(3);
    de->SetState(kJump, 0.0f);
    us->m_pos->Set(600.0f, 0.0f, 0.0f);
    us->SetState(kJump, 0.0f);
    // Right beside the player again, which leaves the idle state as the reason for the silence.
    us->m_pos->Set(0.0f, 0.0f, 0.0f);
    us->SetState(kIdle, 0.0f);
    EXPECT_EQ(50000, game->m_lastShoutTime) << "German, too far, or another state: no call-out";
}

TEST_F(SoldierBehaviourTest, StationGunnerTakesTheGunAndKeepsWithin45Degrees) {
    Waypoint station(nullptr, 5);
    station.m_kind = Waypoint::KIND_MG;
    EXPECT_FALSE(soldier->SetAIFromWaypoint(&station)) << "no gun object: not manned";
    EXPECT_EQ(nullptr, soldier->m_stationWaypoint);

    SceneMgr scene;
    game->m_sceneMgr = &scene;
    SceneObject* gun = new SceneObject();
    // The gun's heading comes from the object's animation and its place from m_objPos; the soldier
    // takes over both when he mans it.
    gun->m_anim = new GLObjAnimation3D(nullptr, nullptr);
    gun->m_anim->SetYaw(90.0f);
    gun->m_objPos.Set(100.0f, 200.0f, 0.0f);
    scene.m_objects[0] = gun;
    scene.m_numObjects = 1;
    // Links the station to the object in scene slot 0. Before this the station was refused and
    // left no trace in the soldier.
    station.m_gunObject = 0;
    EXPECT_TRUE(soldier->SetAIFromWaypoint(&station));
    EXPECT_EQ(&station, soldier->m_stationWaypoint);
    EXPECT_EQ(kEnterMG, soldier->m_state);
    EXPECT_FLOAT_EQ(90.0f, soldier->m_yaw);

    // A target far to one side: the gunner turns towards it but stops 45 degrees off the gun.
    Player target;
    // Seen from the gun at (100, 200) the target lies at about 190 degrees, 100 away from the
    // gun's 90, so the turn has to stop at 90 + 45 = 135.
    target.m_pos->Set(-1000.0f, 0.0f, 0.0f);
    entities[kOtherIndex] = &target;
    soldier->m_target = kOtherIndex;
    soldier->m_visible = true;
    // Three seconds of frames, time enough for the turn to reach its limit and to show that it
    // stays there.
    for (int f = 0; f < 60; ++f) soldier->UpdateAI_MG();
    EXPECT_NEAR(135.0f, soldier->m_yaw, 0.01f);
    EXPECT_FLOAT_EQ(100.0f, soldier->m_pos->x);
    EXPECT_FLOAT_EQ(200.0f, soldier->m_pos->y);
    // The target is a local, so its slot is emptied before it goes out of scope.
    entities[kOtherIndex] = nullptr;
    game->m_sceneMgr = nullptr;
    delete gun->m_anim;  // a hand-made instance is not the object's own
    gun->m_anim = nullptr;
}

class SoldierMeleeTest : public SoldierBehaviourTest {
protected:
    void SetUp() override {
        SoldierBehaviourTest::SetUp();
        // Each melee test starts with the charge at the player already begun. The argument 0 is
        // the melee on foot; the tank tests pass 1.
        soldier->SetInMelee(0);
    }
};

TEST_F(SoldierMeleeTest, ApproachMarksThePlayerThenStrikesFromClose) {
    EXPECT_EQ(kPlayerIndex, soldier->m_meleePartner);
    EXPECT_EQ(kMeleeStart, soldier->m_state);
    // Closed while this melee runs, so that no other soldier starts one with the player.
    EXPECT_FALSE(Soldier::m_bCanMeleeMC);
    EXPECT_EQ(10000, game->m_meleeCooldown);

    soldier->m_pos->Set(351.0f, 0.0f, 0.0f);
    // Put back to idle so that the running state seen below is the work of UpdateAI.
    soldier->m_state = kIdle;
    soldier->UpdateAI();
    EXPECT_EQ(-1, player->meleeWith);
    EXPECT_EQ(kMeleeRun, soldier->m_state);
    soldier->m_pos->Set(349.0f, 0.0f, 0.0f);
    soldier->UpdateAI();
    EXPECT_EQ(kSoldierIndex, player->meleeWith) << "within 350 the player is marked";
    EXPECT_EQ(0, soldier->m_meleeStep);
    soldier->m_pos->Set(149.0f, 0.0f, 0.0f);
    soldier->UpdateAI();
    // From this near the approach ends: the soldier stops running, and step 3 starts with 700 ms
    // on its timer.
    EXPECT_EQ(3, soldier->m_meleeStep);
    EXPECT_EQ(700, soldier->m_meleeTimer);
    EXPECT_EQ(kIdle, soldier->m_state);
}

TEST_F(SoldierMeleeTest, AbandonedAtAHeightDifferenceOf60OrWhenThePlayerCannot) {
    // A difference of 59 leaves the approach at step 0, and 60 ends it with step 2, although the
    // distance along the ground is the same.
    for (float dz : {59.0f, 60.0f}) {
        soldier->m_meleeStep = 0;
        soldier->m_state = kIdle;
        soldier->m_pos->Set(300.0f, 0.0f, dz);
        soldier->UpdateAI();
        EXPECT_EQ(dz < 60.0f ? 0 : 2, soldier->m_meleeStep) << dz;
    }
    EXPECT_EQ(kAbandoned, soldier->m_state);
    // Abandoned, the melee is over: the player may start another.
    EXPECT_FALSE(soldier->IsInMelee());
    EXPECT_TRUE(Soldier::m_bCanMeleeMC);
    // A second melee, now on level ground, so that the player's refusal is the one reason left to
    // give up.
    soldier->SetInMelee(0);
    soldier->m_pos->Set(300.0f, 0.0f, 0.0f);
    player->canEnter = false;
    soldier->UpdateAI();
    EXPECT_EQ(2, soldier->m_meleeStep);
    EXPECT_FALSE(soldier->IsInMelee());
}

TEST_F(SoldierMeleeTest, AnAbandonedMeleeGivesTheSoldierBackToItsWalkOrItsFight) {
    // Charged from its walk along the path, or from its fight at the path's end.
    struct Case {
        int pathMode;
        bool fighting;
    };
    soldier->SetAICategory(1);
    // Makes the first UpdateAI abandon the charge, so each case checks just what the soldier
    // returns to.
    player->canEnter = false;
    for (Case c : {Case{3, false}, Case{-1, true}}) {
        SCOPED_TRACE(c.pathMode);
        soldier->m_currentWaypoint = 7 << 8;
        soldier->m_pathMode = c.pathMode;
        soldier->SetInMelee(0);
        soldier->m_pos->Set(300.0f, 0.0f, 0.0f);
        soldier->UpdateAI();
        EXPECT_FALSE(soldier->IsInMelee());
        EXPECT_TRUE(soldier->IsOnPath());
        // The charge must not cost the soldier its path mode: 3 comes back walking with its AI
        // off, -1 comes back fighting with it on.
        EXPECT_EQ(c.pathMode, soldier->m_pathMode);
        EXPECT_EQ(c.fighting, soldier->m_aiEnabled);
        if (!c.fighting) {
            EXPECT_EQ(soldier->m_moveState, soldier->m_state) << "walking on";
        }
    }
}

TEST_F(SoldierMeleeTest, StrikeOnThePlayerLandsAt40PercentOfTheAnimation) {
    GLObjAnimation3D* figure = GiveFigure(soldier);
    // 40 percent of 1000 is 400, so at 399 the blow has not landed yet.
    figure->m_totalTime = 1000;
    figure->m_prevTime = 0;
    figure->m_curTime = 399;
    soldier->m_meleeStep = 4;
    soldier->m_state = kStrike;
    soldier->m_bCanGiveMeleeDamage = true;
    soldier->m_pos->Set(100.0f, 0.0f, 0.0f);
    soldier->UpdateAI();
    EXPECT_TRUE(player->hurts.empty());
    figure->m_curTime = 400;
    soldier->UpdateAI();
    // A further update at the same animation time: the list below must still hold a single hit.
    soldier->UpdateAI();
    EXPECT_EQ((std::vector<Player::Hurt>{{-500, kSoldierIndex, 276}}), player->hurts);
    EXPECT_EQ(5, soldier->m_meleeStep);

    // The player's death ends the melee on both sides.
    player->m_life = 0;
    // Back to the striking step, with a partner who has no life left; the update then ends the
    // melee and does not strike again.
    soldier->m_meleeStep = 4;
    soldier->UpdateAI();
    EXPECT_FALSE(soldier->IsInMelee());
    EXPECT_TRUE(Soldier::m_bCanMeleeMC);
}

TEST_F(SoldierMeleeTest, AnotherPartnerTakes400OnceAfter600ms) {
    Player other;
    other.m_life = 1000;
    entities[kOtherIndex] = &other;
    // Replaces the player as partner. The blow is then timed by m_meleeTimer, without a figure or
    // its animation.
    soldier->m_meleePartner = kOtherIndex;
    soldier->m_meleeStep = 4;
    soldier->m_meleeTimer = 0;
    soldier->m_bCanGiveMeleeDamage = true;
    for (int f = 0; f < 12; ++f) soldier->UpdateAI();  // 600 ms
    EXPECT_TRUE(other.hurts.empty());
    // The thirteenth update brings the timer to 650 ms, past the 600, and lands the blow; the one
    // after it must not add another.
    soldier->UpdateAI();
    soldier->UpdateAI();
    EXPECT_EQ((std::vector<Player::Hurt>{{-400, kSoldierIndex, -1}}), other.hurts);
    entities[kOtherIndex] = nullptr;
}

TEST_F(SoldierMeleeTest, DyingEndsTheMelee) {
    soldier->SetState(kDying, 0.0f);
    EXPECT_FALSE(soldier->IsInMelee());
    EXPECT_TRUE(Soldier::m_bCanMeleeMC);
}

TEST_F(SoldierBehaviourTest, TankMeleeBoardsAndAttacksAfter4000ms) {
    MCTank tank(nullptr, -1);
    tank.m_levelIndex = kTankIndex;
    tank.m_pos->Set(0.0f, 0.0f, 0.0f);
    entities[kTankIndex] = &tank;
    soldier->SetInMelee(1);
    // Replaces the partner that SetInMelee chose with the tank.
    soldier->m_meleePartner = kTankIndex;
    soldier->m_pos->Set(40.0f, 0.0f, 0.0f);
    soldier->UpdateAI();
    EXPECT_EQ(7, soldier->m_meleeStep);
    EXPECT_EQ(kBoard, soldier->m_state);
    EXPECT_NE(0u, soldier->m_flags & NPC::FLAG_NO_TURN);
    // Set by hand to stand for the finished boarding, which is what step 7 waits for.
    soldier->m_state = kOnTank;
    soldier->UpdateAI();
    EXPECT_EQ(8, soldier->m_meleeStep);
    // Reaching 4000 ms exactly does not start the attack; the next update, at 4050 ms, does.
    for (int f = 0; f < 80; ++f) soldier->UpdateAI();  // 4000 ms
    EXPECT_EQ(8, soldier->m_meleeStep);
    soldier->UpdateAI();
    EXPECT_EQ(10, soldier->m_meleeStep);
    EXPECT_EQ(kAttack, soldier->m_state);
    EXPECT_EQ(kTankIndex, soldier->m_target);
    EXPECT_EQ(-1, tank.m_deathTime) << "the player is not driving this tank";
    EXPECT_EQ(-1, player->m_deathTime);
    entities[kTankIndex] = nullptr;
}

TEST_F(SoldierBehaviourTest, TheAttackOnTheDrivenTankStartsItsCountdownOnce) {
    MCTank tank(nullptr, -1);
    tank.m_levelIndex = kTankIndex;
    tank.m_pos->Set(0.0f, 0.0f, 0.0f);
    entities[kTankIndex] = &tank;
    // Here the tank is the controlled actor, and that is what makes the attack start its
    // countdown.
    game->m_player = &tank;
    soldier->SetInMelee(1);
    soldier->m_meleePartner = kTankIndex;
    soldier->m_meleeStep = 8;
    // One update of 50 ms takes this to 4040, past the 4000, so the attack begins at once.
    soldier->m_meleeTimer = 3990;
    soldier->m_state = kOnTank;
    soldier->UpdateAI();
    EXPECT_EQ(10, soldier->m_meleeStep);
    EXPECT_EQ(3000, tank.m_deathTime);
    // A value other than 3000, so that arming the countdown a second time would show.
    tank.m_deathTime = 1200;  // running down in the tank's own frames
    soldier->UpdateAI();
    EXPECT_EQ(1200, tank.m_deathTime) << "armed once, not again while the attack plays";
    // The tank is a local, so the game gets the fixture's player back before the tank is gone.
    game->m_player = player.get();
    entities[kTankIndex] = nullptr;
}

}  // namespace
