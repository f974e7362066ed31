// The computer-controlled actor: Init, its weapons, the frame update and the state change
// rules, over a small state table written with the data kit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponTypes.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/StateTableWriter.h"

namespace {

using datakit::StateRecord;
using datakit::StateTableImage;

// States by id; the ids with a fixed meaning for the NPC are where the game expects them.
enum {
    // State ids are indexes into the table, so the highest usable one is 361 and kCount itself,
    // 362, is the first id out of range. kHighCover and kWeaponsAway get no record of their own in
    // NpcStates: their effects hang on the id alone.
    kIdle = 0, kAttack = 1, kMove = 2, kHurt = 4, kReload = 5, kMelee = 7, kWalk = 8, kVault = 16, kDying = 19,
    kDead = 20, kUnspawned = 21, kSpawning = 22, kDying2 = 23, kHighCover = 102, kWeaponsAway = 215,
    kCoverTurn = 346, kCount = 362
};

// Each record starts with its default fields, and just those that a test depends on are filled in.
// A type or kind changed here moves states between the rules in StateChangeRules and
// HandlerByStateType.
StateTableImage NpcStates() {
    std::vector<StateRecord> s(kCount);
    s[kIdle].displacements = {100};
    s[kAttack].type = 1;
    // Reload() called in the attack state goes to the state named here.
    s[kAttack].reload = kReload;
    s[kMove].kind = 1;
    s[kMove].type = 2;
    s[kHurt].type = 4;
    s[kReload].kind = 16;
    s[kMelee].kind = 1;
    s[kMelee].type = 7;
    s[kWalk].kind = 1;
    s[kWalk].type = 2;
    // Two values, so that DisplacementIsTheStatesFirstValue can tell the first, 200, from the
    // second or from the sum.
    s[kWalk].displacements = {200, 50};
    s[kVault].type = 3;
    s[kDying].kind = 8;
    s[kDying].type = 5;
    s[kDead].kind = 9;
    s[kDead].type = 6;
    s[kUnspawned].type = 6;
    // A state with a next state that is passed through on entry: asking for kSpawning ends in
    // kMove.
    s[kSpawning].next = kMove;
    s[kDying2].kind = 8;
    s[kDying2].type = 5;
    // Neither 0 nor 180, the two results the cover turn test expects, so either one proves that
    // the entry rewrote the record.
    s[kCoverTurn].displayYawOffset = 45;
    return {s, std::nullopt};
}

// An NPC whose overridable steps are recorded instead of run.
class ProbeNPC : public NPC {
public:
    // The data is lent by raw pointer and has to outlive the NPC. The fixture frees it in
    // TearDown, after the test's own locals are gone. m_initialState is the state Init is expected
    // to enter.
    explicit ProbeNPC(ActorData* data, int definition = 12) : NPC(300) {
        m_actorData = data;
        m_definition = definition;
        m_initialState = kUnspawned;
    }
    void UpdateBoxId() override { calls.push_back("box"); }
    void UpdateTarget() override { calls.push_back("target"); }
    void UpdateAttachedCollision() override { calls.push_back("attached"); }
    void UpdateNPCCorpse() override { calls.push_back("corpse"); }
    void UpdateRotation() override { calls.push_back("rotate"); }
    void OrientToTarget() override { calls.push_back("orient"); }
    void HideWeapons() override { calls.push_back("hide"); }
    void SetCurrentWeaponMesh() override { calls.push_back("show"); }
    // The names in call order, which is how a test checks both which steps ran and in what
    // sequence.
    std::vector<std::string> calls;
};

class NPCTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        // A fixed seed makes random draws repeat from run to run.
        game->SRand(1234);
        // The archive has to be on disk before LoadStates(0) below asks for its first entry.
        m_dir.WriteBin("sf", datakit::Archive({datakit::StateTableBytes(NpcStates())}));
        data.reset(new ActorData());
        data->m_recordIndex = 12;
        data->LoadStates(0);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a table
        // that did not load.
        ASSERT_EQ(data->m_stateCount, kCount);
    }
    void TearDown() override {
        data.reset();
        game.reset();
        MainTest::TearDown();
    }
    // Weapon entries of the definition (entries <= 0 make no weapon).
    void SetWeaponList(std::vector<int> const& list) {
        // Releases the list of an earlier call, so the helper may be used again in a test. It has
        // to run before Init, which makes the weapons from this list.
        delete[] data->m_weaponParams;
        data->m_weaponParams = new int32_t[list.size()];
        for (size_t i = 0; i < list.size(); ++i) data->m_weaponParams[i] = list[i];
        // Counts the entries, not the weapons: {1, 0, -2, 3} gives 4 here, while the NPC ends up
        // with 2 weapons.
        data->m_weaponParamCount = static_cast<int32_t>(list.size());
    }
    // Initialised and in play in the given state.
    std::unique_ptr<ProbeNPC> InPlay(int state, int definition = 12) {
        std::unique_ptr<ProbeNPC> npc(new ProbeNPC(data.get(), definition));
        npc->Init();
        // Written straight to the field, past the rules of SetState, so a test can start in a
        // state such as kDead that is hard to leave or reach.
        npc->m_state = state;
        // Drops what Init itself recorded, so a test sees just the calls it causes.
        npc->calls.clear();
        return npc;
    }

    std::unique_ptr<RecordingMain> game;
    // Shared by all NPCs of a test, state records included: what one NPC writes into a record is
    // seen by the next.
    std::unique_ptr<ActorData> data;
};

TEST_F(NPCTest, InitEntersTheInitialStateAndResetsTheNpc) {
    data->m_mass = 70;
    ProbeNPC npc(data.get());
    npc.m_category = 14;
    // This and the values around it are leftovers of an earlier life, there to show which ones
    // Init clears and which it keeps.
    npc.m_flags = NPC::FLAG_DEAD;
    npc.m_pos->x = 5;
    npc.m_yaw = 33;
    npc.Init();
    EXPECT_EQ(npc.m_state, kUnspawned);
    // The whole flag word is compared, so a stale FLAG_DEAD or an additional flag fails the test.
    EXPECT_EQ(npc.m_flags, static_cast<uint32_t>(NPC::FLAG_NOT_PUSHED));
    EXPECT_TRUE(npc.m_active);
    EXPECT_EQ(npc.m_yaw, 0.0f);
    EXPECT_EQ(npc.m_mass, 70);
    EXPECT_EQ(npc.m_alpha, 1.0f);
    EXPECT_EQ(npc.m_forcedYaw, -1000.0f);
    EXPECT_EQ(npc.m_frameStartPos->x, -999999.0f);
    // The death position takes over the current position, 5, whereas the frame start position
    // above is set far away from it.
    EXPECT_EQ(npc.m_deathPos->x, 5.0f);
    EXPECT_TRUE(npc.Actor::m_invulnerable);  // category 14 only takes forced damage
    EXPECT_EQ(npc.m_currentWeapon, -1);      // no weapon in the definition
    EXPECT_EQ(npc.m_weapons, nullptr);
    EXPECT_EQ(npc.m_shootSequence[1], 10);
}

TEST_F(NPCTest, SecondInitKeepsTheWeaponsAndRearmsSlotZero) {
    // The entries 0 and -2 are passed over without leaving a gap: entry 3 becomes the second
    // weapon and gets slot 1, not slot 3.
    SetWeaponList({1, 0, -2, 3});
    ProbeNPC npc(data.get());
    npc.Init();
    ASSERT_EQ(npc.m_weaponCount, 2);
    ASSERT_NE(npc.m_weapons, nullptr);
    EXPECT_EQ(npc.m_weapons[1]->m_slot, 1);
    EXPECT_EQ(npc.m_currentWeapon, 0);
    // Both the array and its first weapon are remembered by address, so a second Init that rebuilt
    // equal weapons would still fail.
    Weapon** weapons = npc.m_weapons;
    Weapon* first = weapons[0];
    // Moved off slot 0 so that the return to it by the second Init can be seen.
    npc.m_currentWeapon = 1;
    npc.Init();
    EXPECT_EQ(npc.m_weapons, weapons);
    EXPECT_EQ(npc.m_weapons[0], first);
    EXPECT_EQ(npc.m_weaponCount, 2);
    EXPECT_EQ(npc.m_currentWeapon, 0);
}

TEST_F(NPCTest, UpdateRunsItsStepsInOrder) {
    // The hurt state has type 4, whose handler neither turns nor orients the NPC, so the list
    // below holds just the steps of Update itself.
    auto npc = InPlay(kHurt);
    npc->m_pos->x = 7;
    npc->m_yaw = 45;
    // Of these three flags the frame update clears the two about counting the death and leaves
    // FLAG_DEAD.
    npc->m_flags |= NPC::FLAG_DEATH_UNCOUNTED | NPC::FLAG_DEATH_COUNTED | NPC::FLAG_DEAD;
    Main::s_nEnemiesUpdated = 0;
    npc->Update();
    EXPECT_EQ(npc->calls, (std::vector<std::string>{"box", "target", "attached"}));
    EXPECT_EQ(Main::s_nEnemiesUpdated, 1);
    EXPECT_EQ(npc->m_frameStartPos->x, 7.0f);
    EXPECT_EQ(npc->m_renderYaw, 45.0f);
    EXPECT_EQ(npc->m_flags & (NPC::FLAG_DEATH_UNCOUNTED | NPC::FLAG_DEATH_COUNTED | NPC::FLAG_DEAD),
              static_cast<uint32_t>(NPC::FLAG_DEAD));

    npc->m_category = 14;  // keeps its own drawing yaw
    npc->m_yaw = 90;
    npc->Update();
    // Still the 45 that the first update copied, although the yaw is now 90.
    EXPECT_EQ(npc->m_renderYaw, 45.0f);
}

TEST_F(NPCTest, UpdateSkipsUnspawnedAndInactiveNpcs) {
    auto unspawned = InPlay(kUnspawned);
    // An idle NPC would be updated, so here it is m_active alone that stops it.
    auto inactive = InPlay(kIdle);
    inactive->m_active = false;
    Main::s_nEnemiesUpdated = 0;
    unspawned->Update();
    inactive->Update();
    EXPECT_EQ(Main::s_nEnemiesUpdated, 0);
    EXPECT_TRUE(unspawned->calls.empty());
    EXPECT_TRUE(inactive->calls.empty());
}

TEST_F(NPCTest, CorpseIsKeptWhileVisibleThenUnspawnedThatFrame) {
    auto npc = InPlay(kDead);
    // Zero still counts as visible: the corpse is kept at exactly 0.0 and given up at -0.01.
    npc->m_alpha = 0.0f;
    npc->Update();
    EXPECT_EQ(npc->m_state, kDead);
    EXPECT_EQ(npc->calls, (std::vector<std::string>{"corpse"}));

    npc->calls.clear();
    npc->m_alpha = -0.01f;
    npc->Update();
    EXPECT_EQ(npc->m_state, kUnspawned);
    // the attached box follows: once from the state change, once from the update
    EXPECT_EQ(npc->calls, (std::vector<std::string>{"attached", "attached"}));
}

TEST_F(NPCTest, StateChangeRules) {
    struct Case {
        const char* what;
        int from;
        uint32_t flags;
        // -1 stands for no saved state. Otherwise it is the state that a change out of kVault is
        // redirected to, if it lies within the table.
        int savedMove;
        int to;
        int expected;
    };
    // A refused change shows as an expected state equal to the one it came from. kCount and -1
    // test both ends of the table's range.
    const Case cases[] = {
        {"spawning enters its next state", kIdle, 0, -1, kSpawning, kMove},
        {"outside the table", kIdle, 0, -1, kCount, kIdle},
        {"negative id", kIdle, 0, -1, -1, kIdle},
        {"dying refuses idle", kDying, 0, -1, kIdle, kDying},
        {"dying takes another dying state", kDying, 0, -1, kDying2, kDying2},
        {"dying takes dead", kDying, 0, -1, kDead, kDead},
        {"dead refuses a non-type-6 state", kDead, 0, -1, kIdle, kDead},
        {"dead refuses dying", kDead, 0, -1, kDying, kDead},
        {"dead takes type 6", kDead, 0, -1, kUnspawned, kUnspawned},
        {"held refuses idle", kWalk, NPC::FLAG_HELD, -1, kIdle, kWalk},
        {"held takes unspawned", kWalk, NPC::FLAG_HELD, -1, kUnspawned, kUnspawned},
        {"held takes dying", kWalk, NPC::FLAG_HELD, -1, kDying, kDying},
        {"after the vault: the saved move state", kVault, 0, kWalk, kIdle, kWalk},
        {"after the vault: dying is not redirected", kVault, 0, kWalk, kDying, kDying},
        {"after the vault: a saved state outside the table is not entered", kVault, 0, kCount, kIdle, kIdle},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        auto npc = InPlay(c.from);
        // Replaces the whole word, including FLAG_NOT_PUSHED from Init, so a row runs with exactly
        // the flags it lists.
        npc->m_flags = c.flags;
        npc->m_savedMoveState = c.savedMove;
        npc->SetState(c.to);
        EXPECT_EQ(npc->m_state, c.expected);
    }
}

TEST_F(NPCTest, VaultRedirectIsUsedOnce) {
    auto npc = InPlay(kVault);
    npc->m_savedMoveState = kWalk;
    // Dying goes ahead without the redirect and does not use up the saved state. The idle change
    // further down does take it and resets it to -1.
    npc->SetState(kDying);
    EXPECT_EQ(npc->m_savedMoveState, kWalk);  // kept for a later change
    npc = InPlay(kVault);
    npc->m_savedMoveState = kWalk;
    npc->SetState(kIdle);
    EXPECT_EQ(npc->m_savedMoveState, -1);
}

TEST_F(NPCTest, DeathIsMarkedOnce) {
    auto npc = InPlay(kIdle);
    // Some life is left, so the zero expected below can come only from entering the dying state.
    npc->m_life = 40;
    npc->m_pos->x = 10;
    npc->SetState(kDying);
    EXPECT_EQ(npc->m_life, 0);
    EXPECT_EQ(npc->m_flags & (NPC::FLAG_DEAD | NPC::FLAG_DEATH_UNCOUNTED),
              static_cast<uint32_t>(NPC::FLAG_DEAD | NPC::FLAG_DEATH_UNCOUNTED));
    EXPECT_EQ(npc->m_deathPos->x, 10.0f);

    // With the flag cleared and the position moved, a second dying state that marked the death
    // again would show in both checks below.
    npc->m_flags &= ~NPC::FLAG_DEATH_UNCOUNTED;  // counted by an area meanwhile
    npc->m_pos->x = 20;
    npc->SetState(kDying2);
    EXPECT_EQ(npc->m_state, kDying2);
    EXPECT_EQ(npc->m_deathPos->x, 10.0f);
    EXPECT_EQ(npc->m_flags & NPC::FLAG_DEATH_UNCOUNTED, 0u);

    // A known start value, so the 1.2 expected afterwards comes from entering the dead state.
    npc->m_animSpeed = 1.0f;
    npc->SetState(kDead);
    EXPECT_EQ(npc->m_state, kDead);
    EXPECT_FLOAT_EQ(npc->m_animSpeed, 1.2f);
}

TEST_F(NPCTest, ReloadReturnsToTheInterruptedState) {
    SetWeaponList({1});
    auto npc = InPlay(kAttack);
    npc->m_currentWeapon = 0;
    npc->Reload();  // the attack state's reload state
    EXPECT_EQ(npc->m_state, kReload);
    // The way back is stored in the reload record of the shared table, not in the NPC. The second
    // half of the test overwrites this kAttack with kWalk.
    EXPECT_EQ(data->GetState(kReload)->m_nextState, kAttack);

    auto unarmed = InPlay(kWalk);  // no current weapon: the reload call is skipped
    unarmed->SetState(kReload);
    EXPECT_EQ(unarmed->m_state, kReload);
    EXPECT_EQ(data->GetState(kReload)->m_nextState, kWalk);
}

TEST_F(NPCTest, AttackStatesPullTheTrigger) {
    SetWeaponList({1, 3});
    auto npc = InPlay(kIdle);
    npc->m_currentWeapon = 0;
    Weapon* w = npc->m_weapons[0];
    // Init may leave either value in the trigger fields, so both are cleared before the change
    // that has to set them.
    w->m_isFiring = false;
    w->m_firstShot = false;
    npc->SetState(kAttack);
    EXPECT_TRUE(w->m_isFiring);
    EXPECT_TRUE(w->m_firstShot);

    // every frame the trigger follows the state's type, for each weapon
    npc->m_weapons[1]->m_isFiring = true;
    // Walking has type 2, not the attack type 1, so the next UpdateState releases the trigger of
    // the current weapon and of the one in slot 1.
    npc->SetState(kWalk);
    npc->UpdateState();
    EXPECT_FALSE(w->m_isFiring);
    EXPECT_FALSE(npc->m_weapons[1]->m_isFiring);
}

TEST_F(NPCTest, DisplacementIsTheStatesFirstValue) {
    auto npc = InPlay(kIdle);  // definition 12: not infantry
    npc->SetState(kWalk);
    EXPECT_FLOAT_EQ(npc->m_displacement, 200.0f);
    // The record has no displacements, and the 200 from walking must not linger: an empty list
    // gives 0.
    npc->SetState(kMove);  // no list
    EXPECT_FLOAT_EQ(npc->m_displacement, 0.0f);
}

TEST_F(NPCTest, InfantryDisplacementIsScaled) {
    auto npc = InPlay(kIdle, 3);
    ASSERT_TRUE(npc->IsInfantry());
    npc->SetState(kWalk);
    // The same record that gives 200 above gives 200 * 1.15 = 230 for infantry.
    EXPECT_FLOAT_EQ(npc->m_displacement, 230.0f);
}

TEST_F(NPCTest, WeaponsHiddenStatesHideAndShowTheWeapons) {
    auto npc = InPlay(kIdle);
    npc->SetState(kWeaponsAway);
    // A second id with hidden weapons. Going from one such state to another hides them again, and
    // the two changes after it give a single show.
    npc->SetState(360);
    npc->SetState(kWalk);
    npc->SetState(kIdle);
    EXPECT_EQ(npc->calls, (std::vector<std::string>{"hide", "hide", "show"}));
}

TEST_F(NPCTest, CoverTurnTakesItsOffsetFromTheSideItLeaves) {
    auto npc = InPlay(kIdle);
    npc->SetState(kCoverTurn);
    EXPECT_EQ(data->GetState(kCoverTurn)->m_displayYawOffset, 0.0f);
    // Guards the second half: if this id no longer counted as high cover, the 180 would fail for
    // the wrong reason.
    ASSERT_TRUE(npc->IsInHighCover(kHighCover));
    npc = InPlay(kHighCover);
    npc->SetState(kCoverTurn);
    // Leaving high cover writes 180 into the shared record, in place of the 0 from the change out
    // of idle.
    EXPECT_EQ(data->GetState(kCoverTurn)->m_displayYawOffset, 180.0f);
}

TEST_F(NPCTest, HandlerByStateType) {
    struct Case {
        int state;
        std::vector<std::string> calls;
    };
    // Types 0 and 1 orient to the target, types 2 and 7 rotate, types 4 and 6 do neither. kIdle
    // has no type set, so it runs as the default.
    const Case cases[] = {
        {kIdle, {"orient"}}, {kMove, {"rotate"}}, {kMelee, {"rotate"}}, {kAttack, {"orient"}}, {kHurt, {}},
        {kDead, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.state);
        auto npc = InPlay(c.state);
        npc->UpdateState();
        EXPECT_EQ(npc->calls, c.calls);
    }
}

TEST_F(NPCTest, CategoryPredicates) {
    ProbeNPC npc(data.get());
    struct Case {
        int category;
        bool de, us, tank, jeep, halfTrack;
    };
    // The rows include the ends of the infantry ranges, 0 and 3, 10 and 13, and ids such as 5, 9
    // and 14 that belong to none of the groups.
    const Case cases[] = {
        {0, true, false, false, false, false},  {3, true, false, false, false, false},
        {4, false, false, false, true, false},  {5, false, false, false, false, false},
        {6, false, false, true, false, false},  {7, false, false, false, false, true},
        {8, false, false, true, false, false},  {9, false, false, false, false, false},
        {10, false, true, false, false, false}, {13, false, true, false, false, false},
        {14, false, false, false, false, false}, {17, false, false, true, false, false},
        {18, false, false, false, false, true}, {19, false, false, false, true, false},
        {21, false, false, false, false, false}, {-1, false, false, false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.category);
        npc.m_category = c.category;
        EXPECT_EQ(npc.IsDEInfantry(), c.de);
        EXPECT_EQ(npc.IsUSInfantry(), c.us);
        EXPECT_EQ(npc.IsTank(), c.tank);
        EXPECT_EQ(npc.IsJeep(), c.jeep);
        EXPECT_EQ(npc.IsHalfTruck(), c.halfTrack);
        // A vehicle is whatever is a tank, jeep or half-track; infantry and the ungrouped ids are
        // not.
        EXPECT_EQ(npc.IsVehicle(), c.tank || c.jeep || c.halfTrack);
    }
}

}  // namespace

// A soldier's weapon that never aimed yet takes his aim before its first round: the round goes
// toward the one he aims at, not to the world's origin.
TEST_F(NPCTest, TheFirstRoundOfANeverAimedWeaponGoesWhereHeAims) {
    SetWeaponList({1});
    Entity target(0);
    target.m_pos->Set(500.0f, 0.0f, 0.0f);
    // A table of one on the stack, with the target in slot 0, which is why m_target is 0 below.
    Entity* table[] = {&target};
    game->m_entities = table;
    game->m_entityTableSize = 1;
    game->m_frameTime = 40;
    auto npc = InPlay(kIdle, 3);
    npc->m_currentWeapon = 0;
    npc->m_target = 0;
    npc->m_hasAimPoint = true;
    Weapon* w = npc->m_weapons[0];
    int row = 0;
    while (row + 1 < kWeaponTypes && WEAPON_TYPE[row][WCOL_COOLDOWN] < 1) ++row;
    // The row found is the first with a cooldown of at least 1, so that a shot leaves a trace in
    // m_cooldown.
    w->SetType(row);
    w->m_isActive = true;
    // Ready to fire at once. The assertion after SetState then takes a cooldown above 0 as proof
    // of a shot.
    w->m_cooldown = 0;
    npc->SetState(kAttack);
    ASSERT_GT(w->m_cooldown, 0) << "the trigger was pulled";
    // The allowed error is 50 in x and y together; a round sent to the origin would be off by 500.
    EXPECT_LT(std::fabs(w->m_targetPos.x - 500.0f) + std::fabs(w->m_targetPos.y), 50.0f)
        << w->m_targetPos.x << "," << w->m_targetPos.y << "," << w->m_targetPos.z;
    // The game outlives this test body, so it must let go of the local table before that goes out
    // of scope.
    game->m_entities = nullptr;
    game->m_entityTableSize = 0;
}
