// The scripted level objects: control points of a domination match, the bullet generator,
// the particle emitter and the pickups, each built from a written level-entity file.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/entities/BulletGenerator.h"
#include "game/entities/ControlPoint.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/MCActor.h"
#include "game/entities/ParticleEmmiter.h"
#include "game/entities/RewardEntity.h"
#include "game/net/NetworkGame.h"
#include "game/scene/EffectsMgr.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptState.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/KeldaWriter.h"
#include "tools/datakit/formats/LevelPickupRecords.h"
#include "game/entities/EntityTemplates.h"

namespace {

using datakit::KeldaRecord;
using datakit::KeldaTemplate;

class Player : public MCActor {
public:
    Player() : MCActor(KIND_SOLDIER, 99) {}
    void RenderCrossHair(bool) override {}
};

// Records the type and owner of each requested effect and starts nothing. The request is noted
// before the refusal is decided, so a refused start, which returns -1, is counted as well.
class FakeEffects : public EffectsMgr {
public:
    int StartParticleSystem(int type, C3DVector&, float, bool, int owner, int, int, float) override {
        starts.push_back({type, owner});
        return refuse ? -1 : 0;
    }
    struct Start {
        int type, owner;
    };
    std::vector<Start> starts;
    bool refuse = false;
};

// Notes the reports of a control point in place of the match rules. Faction and tags are packed
// into one number, so faction 10 with t tags reads 1000 + t; this stays unambiguous while the tags
// are below 100. The index of the point is not kept.
class FakeMatch : public NetworkGame {
public:
    void OnControlPointAttackedByFaction(int, int faction, int tags) override { attacked.push_back(faction * 100 + tags); }
    void OnControlPointConqueredByFaction(int, int faction, int tags) override { conquered.push_back(faction * 100 + tags); }
    void OnControlPointFreedByFaction(int, int faction) override { freed.push_back(faction); }
    std::vector<int> attacked, conquered, freed;
};

// A game object with a controlled soldier standing as a small cylinder, an entity table the
// objects under test go into, and the level registry.
class LevelPickupsTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->SRand(1234);
        // The game object comes with a match and an effects manager of its own. They are
        // remembered because derived fixtures put fakes in their place, and TearDown has to hand
        // the originals back before the game object is destroyed.
        ownMatch = game->m_networkGame;
        ownEffects = game->m_effectsMgr;
        player.reset(new Player());
        game->m_player = player.get();
        game->m_frameTime = 16;
        // The two frame times differ on purpose of the numbers below: control points move by the
        // clamped 100 per update, while Run() for the pickups counts in steps of 16.
        game->m_clampedFrameTime = 100;
        game->m_levelId = 4;
        game->m_pathManager = &registry;
        Place(player.get(), 0.0f, 0.0f, 0.0f);
        table.assign(16, nullptr);
        // The game object gets a raw pointer into the vector, so the table must not grow after
        // this line. Its 16 slots also set the limit for the level indices used in these tests.
        game->m_entities = table.data();
        game->m_entityTableSize = static_cast<int>(table.size());
    }
    // The entities go first, while the game object, the table and the registry still exist. Then
    // the game object is cut loose from what it does not own, and last the player and the game
    // object are released.
    void TearDown() override {
        owned.clear();
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_pathManager = nullptr;
        game->m_effectsMgr = ownEffects;
        game->m_networkGame = ownMatch;
        game->m_multiplayerMode = 0;
        game->m_player = nullptr;
        player.reset();
        game.reset();
        MainTest::TearDown();
    }
    static void Place(Entity* e, float x, float y, float z) {
        e->m_pos->Set(x, y, z);
        C3DVector size(10.0f, 0.0f, 60.0f);
        e->InitCollisionData(Entity::COLLISION_CYLINDER, e->m_pos, &size, 0.0f);
    }
    // One record per entry, in order; the file outlives the test.
    KeldaFile* Load(std::vector<std::pair<int, std::vector<datakit::sample::Param>>> const& records) {
        int maxTemplate = 0;
        for (auto const& r : records) maxTemplate = std::max(maxTemplate, r.first);
        // The table reaches up to the highest id in use, and ids without a record keep an empty
        // template. Each layout is derived from the record itself, so records that share an id
        // need the same parameter types: the last one sets the template.
        std::vector<KeldaTemplate> templates(maxTemplate + 1, KeldaTemplate::Packed({}));
        std::vector<KeldaRecord> out;
        for (auto const& r : records) {
            templates[r.first] = datakit::RecordTemplate(r.second);
            out.push_back(datakit::Record(r.first, r.second));
        }
        datakit::Bytes bytes = datakit::KeldaFileBytes(templates, out, {});
        files.emplace_back(new KeldaFile());
        BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
        EXPECT_TRUE(files.back()->Load(s));
        return files.back().get();
    }
    // Takes ownership and enters the object in the entity table under its m_levelIndex, which must
    // be final by then and below 16. A second object with the same index replaces the first in the
    // table, but both live until TearDown.
    template <class T>
    T* Add(T* e) {
        owned.emplace_back(e);
        table[e->m_levelIndex] = e;
        return e;
    }

    PathManager registry;
    NetworkGame* ownMatch = nullptr;  // the game object's own, put back at the end
    EffectsMgr* ownEffects = nullptr;
    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<Player> player;
    std::vector<Entity*> table;
    std::vector<std::unique_ptr<KeldaFile>> files;
    // Declared after the files, so even without the clear() in TearDown the entities would be
    // destroyed before the files they were built from.
    std::vector<std::unique_ptr<Entity>> owned;
};

// ---- control points ----

class ControlPointTest : public LevelPickupsTest {
protected:
    void SetUp() override {
        LevelPickupsTest::SetUp();
        game->m_multiplayerMode = 1;
        game->m_networkGame = &match;
        // Host and match type 1 are both needed for the capture rules to run;
        // RulesRunOnlyOnTheHostOfADominationMatch takes them away in turn.
        match.m_isHost = true;
        match.SetType(1);
        datakit::ControlPointSpec record;
        record.pos = {{1000.0f, 0.0f, 0.0f}};
        KeldaFile* file = Load({{TPL_CONTROL_POINT, datakit::ControlPointParams(record)}});
        point = Add(new ControlPoint(file, 0));
        registry.AddControlPoint(point);
        point->Init();
        for (int i = 0; i < 2; ++i) {
            soldiers[i].reset(new Player());
            soldiers[i]->m_life = 100;
            Place(soldiers[i].get(), 0.0f, 0.0f, 0.0f);  // far from the point
            NetworkPlayer& s = *match.GetSlot(i);
            s.playerId = static_cast<unsigned char>(17 + i);
            s.inGame = true;
            s.character = soldiers[i].get();
            // Slot 0 plays for faction 10, which drives the timer up, and slot 1 for faction 0,
            // which drives it down. The timer runs from minus to plus the capture time, with a
            // neutral point starting at 0.
            s.faction = static_cast<unsigned char>(i == 0 ? 10 : 0);
        }
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) match.GetSlot(i)->character = nullptr;   // the soldiers go first
        LevelPickupsTest::TearDown();
    }
    // One update moves the timer by at most the clamped frame time of 100, so a capture from the
    // middle takes 100 updates.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) point->Update();
    }
    // The point lies at x = 1000 with a radius of 300: x = 1100 is 100 away and inside, x = 0 is
    // 1000 away and outside.
    void Stand(int slot, bool atPoint) { soldiers[slot]->m_pos->Set(atPoint ? 1100.0f : 0.0f, 0.0f, 0.0f); }

    FakeMatch match;
    ControlPoint* point = nullptr;
    std::unique_ptr<Player> soldiers[2];
};

TEST_F(ControlPointTest, OneSideCapturesInTheCaptureTimeWithOneConquest) {
    EXPECT_EQ(10000, point->m_captureTime);
    EXPECT_FLOAT_EQ(300.0f, point->m_captureRadius);
    Stand(0, true);
    // 99 updates of 100 ms give 9900, one step short of the end, so the point must still be
    // neutral.
    Step(99);
    EXPECT_EQ(9900, point->m_captureTimer);
    EXPECT_EQ(-1, point->m_ownerFaction);
    EXPECT_EQ(point->m_levelIndex, match.GetSlot(0)->controlPoint);
    // The first of these updates reaches 10000; the other 29 must neither push the timer further
    // nor report the conquest again. No attack is reported either, as the point had no owner to
    // lose it.
    Step(30);
    EXPECT_EQ(10000, point->m_captureTimer);
    EXPECT_EQ(10, point->m_ownerFaction);
    EXPECT_EQ((std::vector<int>{10 * 100 + NetworkPlayer::DOG_TAGS_PER_CAPTURE_CONTROLPOINT}), match.conquered);
    EXPECT_TRUE(match.attacked.empty());

    Stand(0, false);
    point->Update();
    EXPECT_EQ(-1, match.GetSlot(0)->controlPoint) << "leaving clears the player's point";
    EXPECT_EQ(10000, point->m_captureTimer) << "an owned point at its end stays";
}

TEST_F(ControlPointTest, BothSidesStallAndNobodyDriftsBack) {
    Stand(0, true);
    Stand(1, true);
    // A value away from both ends and the middle, so a drift in either direction would show.
    point->m_captureTimer = 3000;
    Step(5);
    EXPECT_EQ(3000, point->m_captureTimer);

    Stand(0, false);
    Stand(1, false);
    // With nobody near, an owned point recovers at the normal rate: 3000 + 5 x 100 = 3500.
    point->m_ownerFaction = 10;
    Step(5);
    EXPECT_EQ(3500, point->m_captureTimer) << "back towards its owner";
    point->m_ownerFaction = -1;
    point->m_captureTimer = 0;
    Step(4);
    // The drift moves in steps of 100 and may step across 0, so a distance of one step is allowed.
    EXPECT_LE(std::abs(point->m_captureTimer), 100) << "a neutral point hovers around the middle";
}

TEST_F(ControlPointTest, AttackedOnceThenFreedOnEveryFrameAtOrPastTheMiddle) {
    // Setting the owner also moves the timer to that side's end, so the attack starts from a fully
    // held point.
    ControlPoint::SetOwnerFaction(point->m_levelIndex, 10);
    EXPECT_EQ(10000, point->m_captureTimer);
    Stand(1, true);
    point->Update();
    EXPECT_EQ((std::vector<int>{0 * 100 + NetworkPlayer::DOG_TAGS_PER_FREE_CONTROLPOINT}), match.attacked);
    EXPECT_EQ(9900, point->m_captureTimer);
    // Together with the update before this makes 99 steps: 10000 - 9900 = 100. The timer is still
    // on the owner's side, so the point is not reported as freed yet.
    Step(98);
    EXPECT_EQ(100, point->m_captureTimer);
    EXPECT_TRUE(match.freed.empty());
    Step(3);  // timer 0, -100, -200: freed on each of those frames
    EXPECT_EQ((std::vector<int>{0, 0}), match.freed);
    // The attack is reported as the timer leaves the end and is not repeated in the 101 updates
    // that follow.
    EXPECT_EQ(1u, match.attacked.size());
}

TEST_F(ControlPointTest, RulesRunOnlyOnTheHostOfADominationMatch) {
    Stand(0, true);
    match.m_isHost = false;
    Step(3);
    // The host flag is restored before the type is changed, so each half of the test lacks exactly
    // one condition. The soldier stands inside throughout and would otherwise move the timer.
    match.m_isHost = true;
    match.SetType(0);
    Step(3);
    EXPECT_EQ(0, point->m_captureTimer);
}

TEST_F(ControlPointTest, ListOperations) {
    datakit::ControlPointSpec a, b;
    point->m_idForFaction0 = 2;  // not the centre
    b.pos = {{50.0f, 60.0f, 0.0f}};
    b.captureSeconds = 0;  // below 1 ms: counts as 1 ms
    b.idForFaction10 = b.idForFaction0 = 3;
    KeldaFile* file = Load({{TPL_CONTROL_POINT, datakit::ControlPointParams(a)},
                            {TPL_CONTROL_POINT, datakit::ControlPointParams(b)}});
    ControlPoint* second = Add(new ControlPoint(file, 1));
    // The registry is emptied and refilled so that the static functions find point at index 0 and
    // second at index 1. The first record in the file exists only to give second the level index
    // 1.
    registry.m_controlPointCount = 0;
    registry.AddControlPoint(point);
    registry.AddControlPoint(second);
    ControlPoint::ResetControlPoints();
    EXPECT_EQ(1, second->m_captureTime);
    datakit::ControlPointSpec huge;
    huge.captureSeconds = 2147483647;  // kept within an int's reach of the timer's span
    // In milliseconds the huge time would not fit an int. The limit of 1000000000 keeps the whole
    // span from minus to plus, 2000000000, below 2147483647.
    ControlPoint far(Load({{TPL_CONTROL_POINT, datakit::ControlPointParams(huge)}}), 0);
    EXPECT_EQ(1000000000, far.m_captureTime);
    // This compares pointers: the function returns the position vector of the centre point itself.
    // That is second, which has the id 3 for both factions.
    EXPECT_EQ(second->m_pos, ControlPoint::GetMapCenterPos());

    EXPECT_FALSE(ControlPoint::AllConquered());
    ControlPoint::SetOwnerFaction(0, 0);
    ControlPoint::SetOwnerFaction(1, 10);
    EXPECT_FALSE(ControlPoint::AllConquered());
    ControlPoint::SetOwnerFaction(1, 0);
    EXPECT_TRUE(ControlPoint::AllConquered());
    // Faction 0 owns the negative end, and with a capture time of 1 ms that end is -1.
    EXPECT_EQ(-1, second->m_captureTimer);

    // Timers from the host: the ends set the owner, values past them are clamped.
    int in[2] = {-10000, 50};
    // Point is given to faction 10 first, so the owner 0 expected below can come only from the
    // timer value -10000.
    ControlPoint::SetOwnerFaction(0, 10);
    ControlPoint::SetControlPointsTimers(in, 2);
    EXPECT_EQ(0, point->m_ownerFaction);
    // The received 50 lies past second's end of 1, so it is cut to 1 and counts as reaching
    // faction 10's end.
    EXPECT_EQ(1, second->m_captureTimer);
    EXPECT_EQ(10, second->m_ownerFaction);
    in[0] = 0;
    ControlPoint::SetControlPointsTimers(in, 1);
    EXPECT_EQ(0, point->m_ownerFaction) << "a timer between the ends keeps the owner";
    // Three values are asked for but two points exist. The 7 in the last place shows that entries
    // without a point are left untouched.
    int out[3] = {7, 7, 7};
    ControlPoint::GetControlPointsTimers(out, 3);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(1, out[1]);
    EXPECT_EQ(7, out[2]);

    point->m_captureTimer = 2500;
    // The distance to one end is 10000 - 2500 = 7500 ms and to the other 2500 + 10000 = 12500 ms;
    // whole seconds are returned, 7 and 12.
    EXPECT_EQ(7, point->GetRemainingTime(1));   // 7500 ms rounds down
    EXPECT_EQ(12, point->GetRemainingTime(0));  // 12500 ms

    // Second lies at (50, 60) with a radius of 300, so y = 360 is exactly on the edge and still
    // counts as in range.
    EXPECT_TRUE(ControlPoint::IsInRange(1, 50.0f, 360.0f));
    EXPECT_FALSE(ControlPoint::IsInRange(1, 50.0f, 361.0f));
    EXPECT_EQ(3, ControlPoint::GetCPId(1, 10));
    EXPECT_EQ(2, ControlPoint::GetCPId(0, 0));
    // Indices from the network that name no control point change and report nothing.
    ControlPoint::SetOwnerFaction(5, 10);
    ControlPoint::SetOwnerFaction(-3, 10);
    EXPECT_EQ(-1, ControlPoint::GetOwnerFaction(99));
    EXPECT_FALSE(ControlPoint::IsInRange(7, 0.0f, 0.0f));
}

// ---- bullet generator ----

class BulletGeneratorTest : public LevelPickupsTest {
protected:
    void SetUp() override {
        LevelPickupsTest::SetUp();
        datakit::BulletGeneratorSpec record;
        record.pos = {{0.0f, 0.0f, 500.0f}};
        KeldaFile* file = Load({{TPL_BULLET_GENERATOR, datakit::BulletGeneratorParams(record)}});
        gen = Add(new BulletGenerator(file, 0));
        // Two plain entities serve as aim marks: entity 1 at the origin and entity 2 at (1000,
        // 2000, 0). The generator itself has slot 0.
        for (int i = 1; i <= 2; ++i) {
            Entity* e = Add(new Entity(i));
            e->m_pos->Set(i == 1 ? 0.0f : 1000.0f, i == 1 ? 0.0f : 2000.0f, 0.0f);
        }
    }
    BulletGenerator* gen = nullptr;
};

TEST_F(BulletGeneratorTest, BuiltDisabledUnownedAndNeverVisible) {
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 500.0f), *gen->m_pos);
    EXPECT_FALSE(gen->m_enabled);
    ASSERT_NE(nullptr, gen->m_weapon);
    EXPECT_EQ(nullptr, gen->m_weapon->m_owner);
    EXPECT_EQ(Weapon::OWNER_GENERATOR, gen->m_weapon->m_ownerKind);
    EXPECT_FALSE(gen->IsVisible());
    // The owner and the muzzle position are set by Init and not by the constructor, so Init must
    // run once the game object has its player.
    gen->Init();
    EXPECT_EQ(player.get(), gen->m_weapon->m_owner);
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 500.0f), gen->m_weapon->m_muzzlePos);
}

TEST_F(BulletGeneratorTest, SweepRunsAcross101AimPointsThenRestarts) {
    gen->Init();
    // The arguments are the weapon type, the entity to aim at first and the entity to sweep to.
    // Arming also enables the generator.
    gen->SetWeaponAndTarget(1, 1, 2);
    EXPECT_TRUE(gen->m_enabled);
    EXPECT_EQ(1, gen->m_weapon->m_type);
    std::vector<C3DVector> aims;
    // An update moves the aim by a hundredth of the way, whatever the frame time: (10, 20, 0) per
    // step. Updates 0 to 100 run from one entity to the other, and the 102nd starts over.
    for (int f = 0; f < 102; ++f) {
        gen->Update();
        aims.push_back(gen->m_weapon->m_targetPos);
    }
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 0.0f), aims[0]);
    EXPECT_EQ(C3DVector(10.0f, 20.0f, 0.0f), aims[1]);
    EXPECT_EQ(C3DVector(1000.0f, 2000.0f, 0.0f), aims[100]);
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 0.0f), aims[101]);
}

TEST_F(BulletGeneratorTest, FixedAimAndDisableEndsTheBurst) {
    gen->Init();
    // A target of -1 means no sweep: the aim stays on the first entity's position as it was when
    // the generator was armed.
    gen->SetWeaponAndTarget(1, 2, -1);
    table[2]->m_pos->Set(5.0f, 5.0f, 5.0f);  // moved after arming: the aim stays
    gen->Update();
    EXPECT_EQ(C3DVector(1000.0f, 2000.0f, 0.0f), gen->m_weapon->m_targetPos);
    EXPECT_TRUE(gen->m_weapon->m_isFiring);
    // Disabling has to end the burst at once, because a disabled generator's Update does not fire
    // and could not be relied on to finish it.
    gen->EnableEntity(false);
    EXPECT_FALSE(gen->m_weapon->m_isFiring);
    EXPECT_FALSE(gen->m_enabled);
    gen->Update();
    EXPECT_FALSE(gen->m_weapon->m_isFiring) << "a disabled generator does not fire";
}

TEST_F(BulletGeneratorTest, EntitiesThatDoNotExistLeaveItUnarmedOrFixed) {
    gen->SetWeaponAndTarget(1, 9, 2);  // empty slot
    EXPECT_FALSE(gen->m_enabled);
    gen->SetWeaponAndTarget(1, -4, 2);
    EXPECT_FALSE(gen->m_enabled);
    // A missing start entity leaves the generator unarmed, but a target beyond the 16 slots is
    // treated like -1: it arms with a fixed aim at entity 1. Init has not run in this test, so
    // Update also has to cope with a weapon that has no owner.
    gen->SetWeaponAndTarget(1, 1, 400);
    EXPECT_TRUE(gen->m_enabled);
    EXPECT_EQ(-1, gen->m_toEntity);
    gen->Update();
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 0.0f), gen->m_weapon->m_targetPos);
}

// ---- particle emitter ----

class EmitterTest : public LevelPickupsTest {
protected:
    void SetUp() override {
        LevelPickupsTest::SetUp();
        // The fake is a member of this fixture; the base TearDown puts the game object's own
        // manager back before the fake is destroyed.
        game->m_effectsMgr = &effects;
    }
    ParticleEmmiter* Make(bool enabled, int type) {
        datakit::ParticleEmitterSpec record;
        record.enabled = enabled;
        record.effectType = type;
        record.pos = {{10.0f, 20.0f, 30.0f}};
        record.yaw = 45.0f;
        int index = next++;
        KeldaFile* file = Load({{TPL_PARTICLE_EMITTER, datakit::ParticleEmitterParams(record)}});
        (void)file;
        // Every emitter reads record 0 of its own file; its index is its slot and owner.
        ParticleEmmiter* e = new ParticleEmmiter(file, 0);
        // Set before Init and Add, since Add files the emitter under m_levelIndex. Without this,
        // emitters built from record 0 would all claim the same slot.
        e->m_levelIndex = e->m_ownerId = index;
        e->Init();
        return Add(e);
    }
    FakeEffects effects;
    int next = 3;
};

TEST_F(EmitterTest, AnEnabledEmitterStartsOneEffectOnItsFirstUpdate) {
    ParticleEmmiter* e = Make(true, 12);
    EXPECT_EQ(12, e->m_effectType);
    EXPECT_EQ(C3DVector(10.0f, 20.0f, 30.0f), *e->m_pos);
    EXPECT_FLOAT_EQ(45.0f, e->m_yaw);
    for (int f = 0; f < 3; ++f) e->Update();
    ASSERT_EQ(1u, effects.starts.size());
    EXPECT_EQ(12, effects.starts[0].type);
    EXPECT_EQ(e->m_ownerId, effects.starts[0].owner);

    // A script stop and start in one frame restarts it; a second start does nothing.
    e->TriggerStopEmmiter(false);
    e->TriggerStartEmmiter();
    e->TriggerStartEmmiter();
    // One start from the first update and one from the restart; the second script start finds the
    // emitter running and adds nothing.
    EXPECT_EQ(2u, effects.starts.size());
}

TEST_F(EmitterTest, ADisabledEmitterWaitsForAScriptAndAReloadRestarts) {
    // All emitters of this test report to the same fake, so the counts add up: 1 for the script
    // start, 2 and 3 for the enabled emitter before and after the load, and 4 for the refused one.
    ParticleEmmiter* off = Make(false, 7);
    off->Update();
    EXPECT_TRUE(effects.starts.empty());
    off->TriggerStartEmmiter();
    EXPECT_EQ(1u, effects.starts.size());

    ParticleEmmiter* on = Make(true, 12);
    on->Update();
    unsigned char buffer[64] = {};
    BufferStream out(2, sizeof buffer, buffer);
    on->SaveState(&out);
    // The input is limited to the bytes that were written, so loading cannot draw on the unused
    // rest of the buffer.
    BufferStream in(1, out.Tell(), buffer);
    on->LoadState(&in);
    // Loading clears the running flag and starts nothing itself. The next update starts the
    // effect, and the one after that must not start it again.
    EXPECT_FALSE(on->m_running);
    on->Update();
    on->Update();
    EXPECT_EQ(3u, effects.starts.size()) << "started again once after the load";

    // A start the manager refused still counts: no retry until a stop.
    effects.refuse = true;
    ParticleEmmiter* full = Make(true, 5);
    full->Update();
    full->TriggerStartEmmiter();
    EXPECT_TRUE(full->m_running);
    EXPECT_EQ(4u, effects.starts.size());
}

// ---- pickups ----

class PickupTest : public LevelPickupsTest {
protected:
    // The player carries one weapon of each of the given classes (enabled or not).
    void Carry(std::vector<std::pair<int, bool>> const& classes) {
        // The player holds raw pointers to both the weapons and the array, so the old ones are
        // deleted before new ones are set. This lets a test call Carry more than once.
        for (int k = 0; k < player->m_weaponCount; ++k) delete player->m_weapons[k];
        delete[] player->m_weapons;
        int n = static_cast<int>(classes.size());
        player->m_weapons = new Weapon*[n];
        player->m_weaponCount = n;
        for (int k = 0; k < n; ++k) {
            Weapon* w = new Weapon();
            w->m_type = Weapon::GetWeaponIndex(classes[k].first, player->m_definition);
            // A slot of -1 marks a weapon that is carried but not enabled; the tests look for a
            // slot of 0 or more after a pickup.
            w->m_slot = classes[k].second ? k : -1;
            w->m_bulletsInClip = 5;
            w->m_bullets = 10;
            player->m_weapons[k] = w;
        }
        player->m_currentWeapon = 0;
    }
    // The level index is set before Init and Add. A test that needs two pickups in the entity
    // table at once has to pass different indices.
    RewardEntity* Make(datakit::RewardSpec const& record, int index = 1) {
        KeldaFile* file = Load({{TPL_REWARD, datakit::RewardParams(record)}});
        RewardEntity* r = new RewardEntity(file, 0);
        r->m_levelIndex = index;
        r->Init();
        return Add(r);
    }
    // The clip size comes from the game's own weapon table, so the expected amounts follow changes
    // to that table. The lookup uses definition 0.
    static int Clip(int weaponClass) { return WEAPON_TYPE[Weapon::GetWeaponIndex(weaponClass, 0)][24]; }
    // The respawn time is in milliseconds, and -1 means that the pickup does not come back.
    static datakit::RewardSpec Ammo(int row, int clips, int respawn) {
        datakit::RewardSpec s;
        s.ammoRow = row;
        s.clips = clips;
        s.respawn = respawn;
        return s;
    }
    // Runs whole frames and so rounds up: 200 ms become 13 updates of 16, or 208 ms.
    void Run(RewardEntity* r, int ms) {
        for (int t = 0; t < ms; t += game->m_frameTime) r->Update();
    }
};

TEST_F(PickupTest, AmmunitionAddsClipsThenRisesFadesAndComesBack) {
    Carry({{4, true}, {2, true}});
    Weapon& rifle = *player->m_weapons[0];
    // With an empty reserve the expected amount is simply the two clips of the pickup.
    rifle.m_bullets = 0;
    RewardEntity* r = Make(Ammo(1, 2, 10000));
    EXPECT_EQ(RewardEntity::STATE_AVAILABLE, r->m_rewardState);
    EXPECT_EQ(2, r->m_modelCount);
    // The player stands on the pickup, so the first update already takes it.
    r->Update();
    EXPECT_EQ(2 * Clip(4), rifle.m_bullets);
    EXPECT_EQ(1647, r->m_lastMessage);
    EXPECT_EQ(RewardEntity::STATE_TAKEN, r->m_rewardState);

    Run(r, 240);  // half way through the rise
    EXPECT_NEAR(50.0f, r->m_pos->z, 4.0f);
    EXPECT_NEAR(0.6f, r->m_fade, 0.03f);
    // 19 more updates bring the animation to 544 ms, which is past its end. The pickup is now
    // hidden but stays enabled, because it still has to count down to its return.
    Run(r, 300);
    EXPECT_EQ(RewardEntity::STATE_WAITING, r->m_rewardState);
    EXPECT_TRUE(r->m_enabled);
    // Without this the pickup would be taken again as soon as it came back, and the available
    // state could not be observed.
    Place(player.get(), 500.0f, 0.0f, 0.0f);  // out of the way
    Run(r, 9900);
    EXPECT_EQ(RewardEntity::STATE_WAITING, r->m_rewardState);
    Run(r, 200);
    EXPECT_EQ(RewardEntity::STATE_AVAILABLE, r->m_rewardState);
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 0.0f), *r->m_pos);
}

TEST_F(PickupTest, NoRespawnDisablesAfterTheAnimation) {
    Carry({{4, true}});
    RewardEntity* r = Make(Ammo(1, 1, -1));
    Run(r, 600);
    EXPECT_FALSE(r->m_enabled);
    // The state is the same as for a pickup that will return; m_enabled is what tells the two
    // cases apart.
    EXPECT_EQ(RewardEntity::STATE_WAITING, r->m_rewardState);
}

TEST_F(PickupTest, CarriedButDisabledWeaponShowsTheWeaponModelAndIsEnabled) {
    Carry({{2, true}, {4, false}});
    RewardEntity* r = Make(Ammo(1, 2, -1));
    r->UpdateCurrentModel();
    // Model 0 shows the ammunition and model 1 the weapon, which is chosen while the matching
    // weapon is carried but not enabled.
    EXPECT_EQ(1, r->m_currentModel);
    r->Update();
    EXPECT_GE(player->m_weapons[1]->m_slot, 0);
    // The 5 and 10 rounds that Carry gave are not added: enabling the weapon replaces them with
    // the two clips. The sum is compared because part of it may be loaded into the clip.
    EXPECT_EQ(2 * Clip(4), player->m_weapons[1]->m_bullets + player->m_weapons[1]->m_bulletsInClip);
    EXPECT_EQ(1648, r->m_lastMessage);
}

TEST_F(PickupTest, FullAmmunitionStaysAndStillStartsTheScript) {
    struct Case {
        int row, weaponClass, message;
    };
    // The two rows serve different weapon classes and have different messages for full ammunition.
    for (Case c : {Case{1, 4, 1657}, Case{0, 8, 1658}}) {
        SCOPED_TRACE(c.weaponClass);
        Carry({{c.weaponClass, true}});
        Weapon& w = *player->m_weapons[0];
        // The clip is empty and only the reserve is at its limit, yet the pickup is refused: the
        // reserve alone decides whether ammunition is full.
        w.m_bulletsInClip = 0;
        w.m_bullets = w.TypeRow()[26];
        datakit::RewardSpec record = Ammo(c.row, 1, -1);
        record.script = 3;
        RewardEntity* r = Make(record);
        r->Update();
        EXPECT_EQ(c.message, r->m_lastMessage);
        EXPECT_EQ(RewardEntity::STATE_AVAILABLE, r->m_rewardState);
        EXPECT_TRUE(r->m_enabled);
        EXPECT_TRUE(r->m_scriptRunning);
    }
}

TEST_F(PickupTest, WhatKeepsThePlayerFromTakingIt) {
    Carry({{4, true}});
    RewardEntity* r = Make(Ammo(1, 1, -1));
    player->m_state = 187;  // entering a fixed gun
    r->Update();
    EXPECT_EQ(RewardEntity::STATE_AVAILABLE, r->m_rewardState);
    player->m_state = 0;
    game->m_player = nullptr;
    r->Update();
    EXPECT_EQ(RewardEntity::STATE_AVAILABLE, r->m_rewardState);
    game->m_player = player.get();
    // The same pickup is taken once both obstacles are gone, which shows that nothing else had
    // kept it from being taken.
    r->Update();
    EXPECT_EQ(RewardEntity::STATE_TAKEN, r->m_rewardState);
}

TEST_F(PickupTest, ClassSixIsHiddenUntilThePlayerHasItAndDisabledBoxesWaitForEnable) {
    Carry({{6, false}});
    RewardEntity* r = Make(Ammo(4, 1, -1));
    EXPECT_FALSE(r->IsAvailable());
    r->Update();
    EXPECT_EQ(RewardEntity::STATE_AVAILABLE, r->m_rewardState) << "not taken";
    // Enabling the weapon is enough to make the pickup available; the pickup itself is not
    // touched.
    player->m_weapons[0]->m_slot = 0;
    EXPECT_TRUE(r->IsAvailable());

    datakit::RewardSpec boxed = Ammo(1, 1, -1);
    boxed.enabled = false;
    RewardEntity* box = Make(boxed, 2);
    EXPECT_EQ(RewardEntity::STATE_WAITING, box->m_rewardState);
    // A disabled pickup waits without a countdown, so updates alone do not bring it out.
    // EnableEntity does, at once and with the timer at 0.
    box->Update();
    EXPECT_EQ(RewardEntity::STATE_WAITING, box->m_rewardState);
    box->EnableEntity(true);
    EXPECT_EQ(RewardEntity::STATE_AVAILABLE, box->m_rewardState);
    EXPECT_EQ(0, box->m_timer);
}

TEST_F(PickupTest, WeaponPickupAndRowsOutsideTheTables) {
    Carry({{2, true}, {5, false}});
    datakit::RewardSpec record;
    record.kind = RewardEntity::KIND_WEAPON;
    record.weaponRow = 2;  // class 5
    RewardEntity* r = Make(record);
    // A weapon pickup has one model, whereas an ammunition pickup has two because it can also show
    // the weapon.
    EXPECT_EQ(1, r->m_modelCount);
    r->Update();
    EXPECT_GE(player->m_weapons[1]->m_slot, 0);
    EXPECT_EQ(1652, r->m_lastMessage);

    struct Case {
        int kind, ammoRow, weaponRow;
    };
    int index = 3;
    // Two bad ammunition rows, a bad weapon row and an unknown kind. Such a record is disabled
    // when it is built, and enabling it later must not revive it, since its row would be looked up
    // outside the tables.
    for (Case c : {Case{0, 7, 0}, Case{0, -1, 0}, Case{1, 0, 6}, Case{2, 0, 0}}) {
        datakit::RewardSpec bad;
        bad.kind = c.kind;
        bad.ammoRow = c.ammoRow;
        bad.weaponRow = c.weaponRow;
        RewardEntity* b = Make(bad, index++);
        EXPECT_FALSE(b->m_enabled);
        b->EnableEntity(true);
        b->Update();
        EXPECT_FALSE(b->m_enabled);
        EXPECT_FALSE(b->IsAvailable());
    }
}

TEST_F(PickupTest, MultiplayerModelsFollowTheLocalFaction) {
    Carry({{4, true}});
    RewardEntity* r = Make(Ammo(1, 1, -1));
    FakeMatch match;
    match.m_isHost = true;
    // The added player is the local one, whose faction selects the model. Without it there would
    // be no faction to go by.
    match.AddPlayer(nullptr, nullptr);   // this machine's player
    game->m_networkGame = &match;
    game->m_multiplayerMode = 1;
    game->m_levelId = 14;  // a Japan map
    match.SetPlayerFaction(0, true);
    EXPECT_EQ(66, r->GetMPAmmoObjectByFaction(54));
    EXPECT_EQ(12, r->GetMPAmmoObjectByFaction(12)) << "a model the map does not list";
    match.SetPlayerFaction(10, true);
    EXPECT_EQ(54, r->GetMPAmmoObjectByFaction(54));
    game->m_levelId = 4;
    match.SetPlayerFaction(0, true);
    // The replacement depends on the map as well as the faction: for faction 0, model 54 becomes
    // 66 on level 14 and 60 on level 4. Faction 10 keeps 54.
    EXPECT_EQ(60, r->GetMPAmmoObjectByFaction(54));
    game->m_multiplayerMode = 0;
    // The local faction is still 0 here, so the unchanged model comes from leaving multiplayer
    // mode.
    EXPECT_EQ(54, r->GetMPAmmoObjectByFaction(54));
}

TEST_F(PickupTest, CheckpointKeepsTimerStateAndScriptAndPutsItBackAtItsSpawn) {
    Carry({{4, true}});
    datakit::RewardSpec record = Ammo(1, 1, 10000);
    record.pos = {{0.0f, 0.0f, 5.0f}};
    RewardEntity* r = Make(record);
    r->Update();
    // Saved in the middle of the rise, when the pickup is above its spawn height of 5 and its
    // timer is running.
    Run(r, 200);
    unsigned char buffer[128] = {};
    BufferStream out(2, sizeof buffer, buffer);
    r->SaveState(&out);
    int size = out.Tell();
    // The exact size is checked so that a field added to or dropped from the saved block shows up
    // here.
    EXPECT_EQ(11 + 4 + 4 + 1 + ScriptState::kRecordSize, size);

    RewardEntity* copy = Make(record, 2);
    BufferStream in(1, size, buffer);
    copy->LoadState(&in);
    EXPECT_EQ(r->m_timer, copy->m_timer);
    EXPECT_EQ(RewardEntity::STATE_TAKEN, copy->m_rewardState);
    // The state and timer are restored but the raised position is not: the copy stands at its
    // spawn point again.
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 5.0f), *copy->m_pos);
}

}  // namespace
