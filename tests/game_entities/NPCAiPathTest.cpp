// The NPC's AI scripts (the draw, the per-frame step, a compiled script on the real
// timeline) and its waypoint walk, on a small level of waypoints and a small state table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/WP_Child.h"
#include "game_scripting/ScriptedEntitiesFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/StateTableWriter.h"
#include "tools/datakit/levels/Level01.h"
#include "tests/support/MadeSampleLevels.h"

namespace {

using datakit::StateRecord;
using datakit::sample::LevelBuilder;
using datakit::sample::WaypointParams;
using datakit::sample::WaypointSpec;

// This table's own state numbers, prefixed apart from the arena fixture's names its batch
// neighbours use.
enum {
    // Rows that States() leaves untouched, such as kStIdle, kStGuard, kStJump and kStMG, keep the
    // record defaults. The count of 280 also has to cover the grenade states 241 to 244 used
    // further down.
    kStIdle = 0, kStHit = 4, kStGuard = 5, kStWalk = 8, kStRun = 9, kStJump = 16, kStUnspawned = 21, kStMG = 189,
    kStCount = 280
};

// Packs a waypoint reference as the entity index above the low byte and the slot within it: Ref(C,
// 0) is 2 << 8 = 512 and Ref(E, 5) is 773. Ref(A, 0) is 0, so 0 is a valid reference and "none"
// has to be negative.
int Ref(int entity, int slot) { return ((entity << 8) | (slot & 0xFF)) & 0xFFFFFF; }

// Kind 7 marks a hit reaction, which freezes the AI. Kind 1 with type 2 marks the walk states, and
// type 6 marks the unspawned state, which switches an attached box off.
datakit::StateTableImage States() {
    std::vector<StateRecord> s(kStCount);
    s[kStHit].kind = 7;
    s[kStWalk].kind = 1;
    s[kStWalk].type = 2;
    s[kStRun].kind = 1;
    s[kStRun].type = 2;
    s[kStUnspawned].type = 6;
    return {s, std::nullopt};
}

// An NPC that records its state changes and reaches its objective when told to.
class PathNPC : public NPC {
public:
    // The definition number 3 matches the m_recordIndex that SetUp gives the shared actor data.
    // The NPC keeps a plain pointer to that data and doesn't own it.
    PathNPC(ActorData* data, int levelIndex) : NPC(levelIndex) {
        m_actorData = data;
        m_definition = 3;
        m_initialState = kStIdle;
    }
    // Recorded before the base class acts, so the list holds each state asked for, in order. Tests
    // that assign m_state directly leave no entry here.
    void SetState(int state, float yaw) override {
        states.push_back(state);
        NPC::SetState(state, yaw);
    }
    // Replaces the check on the objective, so a test decides when the NPC arrives without moving
    // it. While the flag stays true, each new waypoint counts as reached in the next update as
    // well.
    bool IsObjectiveReached(C3DVector*) override { return reached; }
    void UpdateRotation() override {}
    void OnDisableAI() override { ++aiDisabled; }
    std::vector<int> states;
    bool reached = false;
    int aiDisabled = 0;
};

// A player soldier that may sit on a vehicle's machine gun.
class GunnerMC : public MC {
public:
    bool IsOnTankMG() override { return onTankGun; }
    bool onTankGun = false;
};

// Waypoints: A → B → C in link groups of their own, E a dead end, F a dead end whose slot
// script lasts 1000 ms. Group 0 = {B}, 1 = {C}.
enum { A = 0, B, C, E, F };

class NPCAiPathTest : public ScriptedLevel {
protected:
    // The state archive has to be written before LoadStates reads it. Script 2 of the waypoint
    // table becomes the 1000 ms script, which waypoint F names in LoadPath.
    void SetUp() override {
        ScriptedLevel::SetUp();
        m_dir.WriteBin("sf", datakit::Archive({datakit::StateTableBytes(States())}));
        data.reset(new ActorData());
        data->m_recordIndex = 3;
        data->LoadStates(0);
        ASSERT_EQ(kStCount, data->m_stateCount);
        UseScript(SCRIPT_TABLE_WAYPOINT, 2, &kLasts1000);
        NPC::InitAiScripts();
    }
    // The NPC goes first because it points into the actor data, and both go before the level that
    // the base class takes down.
    void TearDown() override {
        npc.reset();
        data.reset();
        ScriptedLevel::TearDown();
    }

    // A level of the five waypoints; `flagsA` are the flag parameters of A.
    void LoadPath(std::vector<int> flagsA = {}) {
        // Records are added in the order of the enum A, B, C, E, F, so a waypoint's entity index
        // equals its enum value. They stand 100 apart along x, which lets a test recognise a
        // waypoint by its position.
        LevelBuilder level(1);
        auto add = [&](float x, int group, int script, std::vector<int> flags, int stance) {
            WaypointSpec w;
            w.kind = 6;
            w.pos = {{x, 0, 0}};
            w.linkGroup = group;
            w.script = script;
            w.flagParams = flags;
            w.stance = stance;
            w.speedFactor = 0.5f;
            level.AddRecord(6, WaypointParams(w));
        };
        add(0, 0, -1, flagsA, 1);
        add(100, 1, -1, {}, 1);
        add(200, -1, -1, {}, 1);
        add(300, -1, -1, {}, 1);
        add(400, -1, 2, {}, 1);
        // The order of these calls numbers the groups. A names group 0 and so leads to B, B names
        // group 1 and so leads to C, and the others name -1 and have no successor.
        level.AddGroup({B});
        level.AddGroup({C});
        Load(level);
    }

    // A spawned soldier of `category` walking to `ref`.
    PathNPC* Walker(int ref, int category = 0) {
        // The fixture owns one walker at a time. A second call deletes the previous NPC, so a
        // pointer from an earlier call must not be used afterwards.
        npc.reset(new PathNPC(data.get(), 900));
        npc->m_category = category;
        // With -1 the AI category follows from m_category: category 0 gets AI category 1, while
        // category 4 gets 0 and so has no AI scripts. m_category must therefore be set first.
        npc->SetAICategory(-1);
        npc->Init();
        npc->SetNextWaypoint(ref);
        // Assigned directly so that no change is recorded. The clear after it drops whatever Init
        // and the waypoint call recorded, so a test sees just its own changes.
        npc->m_state = kStWalk;
        npc->states.clear();
        return npc.get();
    }

    // The first seed whose first draw in [0, range) is `r` and, when `second` is given, whose
    // next draw in [0, 100) lies on that side of 50.
    int SeedFor(int range, int r, int second = -1) {
        // Searches by trial, which uses up draws from the game's generator. The caller must pass
        // the returned seed to SRand again to get the wanted draws from the start.
        for (int seed = 1; seed < 100000; ++seed) {
            game->SRand(seed);
            if (game->Rand(0, range) != r) continue;
            // A `second` of 0 keeps seeds whose next draw is 0 to 49, and 1 keeps those with 50 to
            // 99. The order matters: the ranged draw comes first and the coin second.
            if (second >= 0 && (game->Rand(0, 100) < 50) != (second == 0)) continue;
            return seed;
        }
        // ADD_FAILURE marks the test as failed but lets it run on, so a value still has to be
        // returned.
        ADD_FAILURE() << "no seed draws " << r;
        return 0;
    }

    std::unique_ptr<ActorData> data;
    std::unique_ptr<PathNPC> npc;
};

// ---- AI ----

TEST_F(NPCAiPathTest, DrawPicksTheScriptBetweenStrictBoundsAndKeepsItOnABound) {
    LoadPath();
    PathNPC* n = Walker(Ref(A, 0));
    // For AI category 1 the bounds lie at 0, 20, 40, 60 and 80. A draw of 19 gives script 0 and 21
    // gives script 1, but 20 itself belongs to neither band and leaves the earlier script, 3 in
    // that row. A draw of 0 with no earlier script leaves -1.
    struct Case { int ai, r, before, after; } const cases[] = {
        {1, 1, -1, 0},   {1, 19, -1, 0},  {1, 21, -1, 1}, {1, 59, -1, 2}, {1, 61, -1, 3}, {1, 84, -1, 6},
        {1, 0, -1, -1},  {1, 20, 3, 3},   {1, 40, 0, 0},  {1, 60, 6, 6},  {1, 80, 2, 2},
        {2, 5, -1, 4},   {2, 15, -1, 5},  {2, 25, -1, 7}, {2, 10, 4, 4},
        {4, 9, -1, 9},   {4, 11, -1, 10}, {5, 11, -1, 12},
        {3, 0, -1, 8},   {6, 0, -1, 13},  // a single script whatever the draw
    };
    for (auto const& c : cases) {
        n->m_aiCategory = c.ai;
        n->m_aiScript = c.before;
        // The first entry of a category's row is the range of its draw. Categories 3 and 6 have a
        // single script, so the range of 10 there just gives the seed search something to find.
        game->SRand(SeedFor(c.ai == 3 || c.ai == 6 ? 10 : s_scriptsProbs[c.ai][0], c.r));
        n->ChooseRandomAiScript();
        EXPECT_EQ(c.after, n->m_aiScript) << "ai " << c.ai << " r " << c.r;
    }
}

TEST_F(NPCAiPathTest, FirstDrawOnABoundRunsNothingAndDrawsAgainNextFrame) {
    LoadPath();
    PathNPC* n = Walker(Ref(A, 0));
    n->m_state = kStIdle;
    n->EnableAi(true);
    // 40 is a bound of AI category 1, and a fresh NPC has no earlier script to fall back on, so
    // nothing starts and m_retarget stays set. The later draw of 50 falls between 40 and 60 and
    // gives script 2.
    game->SRand(SeedFor(85, 40));
    n->PreProcess();
    EXPECT_EQ(-1, n->m_aiScript);
    EXPECT_TRUE(n->m_retarget);
    EXPECT_FALSE(n->IsAIScriptRunning());
    game->SRand(SeedFor(85, 50));
    n->PreProcess();
    EXPECT_EQ(2, n->m_aiScript);
    EXPECT_TRUE(n->IsAIScriptRunning()) << "the drawn script runs its first pass in the same frame";
}

TEST_F(NPCAiPathTest, GrenadeRuleNeedsMoreThan5000MsOfCoverOnFoot) {
    LoadPath();
    GunnerMC mc;
    game->m_mc = &mc;
    game->m_player = &mc;
    PathNPC* n = Walker(Ref(A, 0));
    // The grenade rule applies when the NPC's target is the player, so the target has to be this
    // soldier's index.
    n->m_target = mc.m_levelIndex;
    struct Case { uint32_t coverMs; int coinSide; int expected; } const cases[] = {
        {5001, 0, 6},   // below 50: the grenade script
        {5000, 0, 1},   // the rule does not apply: the ordinary draw (r 30 → script 1)
        {5001, 1, 1},   // 50 or more: the ordinary draw
    };
    for (auto const& c : cases) {
        // Each seed draws 30 first, which lies between 20 and 40 and means script 1, and then the
        // coin. The row with 5000 ms uses a coin that would pass, so the cover time alone rules
        // the grenade out.
        mc.m_coverTime = c.coverMs;
        n->m_aiScript = -1;
        game->SRand(SeedFor(85, 30, c.coinSide));
        n->ChooseRandomAiScript();
        EXPECT_EQ(c.expected, n->m_aiScript) << c.coverMs << " " << c.coinSide;
    }
    // Another target: no grenade however long the player hides.
    mc.m_coverTime = 100000;
    // Cover time and coin would both allow the grenade here, so the missing target is what
    // prevents it.
    n->m_target = -1;
    game->SRand(SeedFor(85, 30, 0));
    n->ChooseRandomAiScript();
    EXPECT_EQ(1, n->m_aiScript);

    // On a tank's machine gun the grenade script is out of the ordinary draw.
    mc.onTankGun = true;
    // Zero cover time keeps the cover rule out of the way. Draws of 81 and 84 lie above the bound
    // of 80, in the band of script 6, and on the tank gun the earlier script 2 stays instead.
    mc.m_coverTime = 0;
    for (int r : {81, 84}) {
        n->m_aiScript = 2;
        game->SRand(SeedFor(85, r));
        n->ChooseRandomAiScript();
        EXPECT_EQ(2, n->m_aiScript) << r;
    }
    // Both pointers refer to a local object, so they are put back before it goes out of scope.
    game->m_mc = nullptr;
    game->m_player = player.get();
}

TEST_F(NPCAiPathTest, UpdateAIWaitsOnHitReactionsFlagsAndScripts) {
    LoadPath();
    PathNPC* n = Walker(Ref(A, 0));
    n->m_aiCategory = 2;
    // Path mode -1 means waiting at the end of a path, which leaves the AI free to run. Mode 1 in
    // the table below means a waypoint script is running and holds it back.
    n->m_pathMode = -1;
    n->EnableAi(true);
    struct Case { int state; uint32_t flags; int actorScript; int pathMode; bool runs; } const cases[] = {
        {kStHit, 0, -1, -1, false},                       // kind 7: frozen
        {kStIdle, NPC::FLAG_DEAD, -1, -1, false},
        {kStIdle, NPC::FLAG_HELD, -1, -1, false},
        {kStIdle, NPC::FLAG_MP_SOLDIER, -1, -1, false},
        {kStIdle, 0, 0, -1, false},                       // an actor script at reference 0
        {kStIdle, 0, -1, 1, false},                       // the waypoint script runs
        {kStIdle, 0, -1, -1, true},
    };
    for (auto const& c : cases) {
        n->m_state = c.state;
        n->m_flags = c.flags;
        n->m_actorScriptWaypoint = c.actorScript;
        n->m_pathMode = c.pathMode;
        // Without the reset, a run started by one row could still count as running in the next.
        // Script 4 is set beforehand because the draw of 10 is a bound and picks nothing itself.
        n->m_aiScriptState->reset();
        n->m_aiScript = 4;
        game->SRand(SeedFor(30, 10));  // a bound: the previous script stays
        n->PreProcess();
        EXPECT_EQ(c.runs, n->IsAIScriptRunning()) << c.state << " " << c.flags << " " << c.actorScript;
    }
    // The last row left every other condition in favour of running, so the switch alone makes the
    // difference here.
    n->EnableAi(false);
    n->m_aiScriptState->reset();
    n->PreProcess();
    EXPECT_FALSE(n->IsAIScriptRunning()) << "no AI step while the AI is off";
}

TEST_F(NPCAiPathTest, MachineGunScriptFollowsTheRealTimeline) {
    LoadPath();
    PathNPC* n = Walker(Ref(A, 0), 0);
    n->m_aiCategory = 2;
    n->m_pathMode = -1;
    n->m_state = kStIdle;
    n->EnableAi(true);
    game->SRand(SeedFor(30, 5));  // MG1
    int stateAt = -1, endAt = -1;
    // The limit of 4000 ms ends the loop even if the script never finishes. In that case endAt
    // stays -1 and the check below fails.
    for (int ms = 0; ms <= 4000 && endAt < 0; ms += 40) {
        n->states.clear();
        n->PreProcess();
        // The list is emptied each frame, so this looks at the first change of the current frame,
        // and stateAt keeps the first time it was seen.
        if (stateAt < 0 && !n->states.empty() && n->states[0] == kStMG) stateAt = ms;
        if (n->m_aiScriptState->isFinished()) endAt = ms;
    }
    EXPECT_EQ(4, n->m_aiScript);
    // Frames of 40 ms: the state fires in the first pass whose time reaches 3000, the run
    // ends in the first pass whose previous time reaches 3500.
    EXPECT_EQ(3000, stateAt);
    // 3000 is a multiple of 40 and is met exactly, while 3500 is not, so the end falls on the next
    // multiple, 88 * 40 = 3520.
    EXPECT_EQ(3520, endAt);
}

TEST_F(NPCAiPathTest, CategoryGivesDefinitionWeaponClassAndAiCategory) {
    // A definition of -1 means the category has no actor model, as with 5 and 22. An AI category
    // of 0 means no scripts, and HasAiScript must agree with it.
    struct Case { int category, definition, ai; } const cases[] = {
        {0, 3, 1}, {1, 3, 3}, {3, 3, 5}, {4, 12, 0}, {5, -1, 0}, {10, 4, 1}, {12, 4, 4}, {21, 17, 0}, {22, -1, 0},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.definition, NPC::GetActorModel(c.category)) << c.category;
        PathNPC n(data.get(), 1);
        n.SetCategory(c.category);
        EXPECT_EQ(c.category, n.m_category);
        EXPECT_EQ(c.ai, n.m_aiCategory) << c.category;
        EXPECT_EQ(c.ai != 0, n.HasAiScript());
    }
    PathNPC n(data.get(), 1);
    n.m_category = 0;
    // Category 0 would give AI category 1 by itself, so a result of 6 shows that the explicit
    // value wins.
    n.SetAICategory(6);
    EXPECT_EQ(6, n.m_aiCategory) << "an explicit AI category is kept";
}

// ---- Paths ----

TEST_F(NPCAiPathTest, EmptySlotScriptPassesThroughArrivalInOneFrame) {
    LoadPath();
    PathNPC* n = Walker(Ref(A, 0));
    n->UpdateWaypoint();
    EXPECT_EQ(3, n->m_pathMode) << "not there yet";
    // One update now goes through arrival at A, its empty script and the departure to B. A further
    // update would carry the NPC on to C, because the flag stays true.
    n->reached = true;
    n->UpdateWaypoint();
    EXPECT_EQ(Ref(B, 0), n->m_currentWaypoint);
    EXPECT_EQ(Ref(A, 0), n->m_previousWaypoint);
    EXPECT_EQ(3, n->m_pathMode);
    EXPECT_FLOAT_EQ(0.5f, n->m_animSpeed) << "A was taken over on the way";
    EXPECT_EQ(C3DVector(100, 0, 0), *n->m_objectivePos);
    EXPECT_TRUE(Waypoint::IsWaypointOccupied(Ref(B, 0)));
    EXPECT_FALSE(Waypoint::IsWaypointOccupied(Ref(A, 0)));
    EXPECT_TRUE(n->states.empty()) << "already walking in its move state";
}

TEST_F(NPCAiPathTest, PathEndEnablesTheAiOnlyWithScripts) {
    LoadPath();
    // Category 0 has AI scripts and category 4 has none. Both stop in the idle state, but the AI
    // is switched on just for the first.
    for (int category : {0, 4}) {
        PathNPC* n = Walker(Ref(C, 0), category);
        n->reached = true;
        n->UpdateWaypoint();
        EXPECT_EQ(-1, n->m_pathMode);
        EXPECT_EQ(std::vector<int>{kStIdle}, n->states);
        EXPECT_EQ(category == 0, n->m_aiEnabled) << category;
        n->states.clear();
        n->UpdateWaypoint();
        EXPECT_EQ(-1, n->m_pathMode) << "keeps asking, keeps waiting";
        EXPECT_TRUE(n->states.empty());
    }
    // A next waypoint appears: the AI is switched off and the walk goes on.
    PathNPC* n = npc.get();
    // This is the loop's last walker, of category 4 with its AI off. It is given a category with
    // scripts and its AI is switched on, so that there is something to switch off when the walk
    // resumes.
    n->m_category = 0;
    n->EnableAi(true);
    // C now names group 0, which holds B, so the waiting NPC finds a successor at its next update.
    At<Waypoint>(C)->m_linkGroup = 0;
    n->UpdateWaypoint();
    EXPECT_EQ(3, n->m_pathMode);
    EXPECT_EQ(Ref(B, 0), n->m_currentWaypoint);
    EXPECT_FALSE(n->m_aiEnabled);
    EXPECT_EQ(1, n->aiDisabled);
    EXPECT_EQ(std::vector<int>{kStWalk}, n->states);
}

TEST_F(NPCAiPathTest, SlotScriptHoldsTheNpcAtTheWaypoint) {
    LoadPath();
    PathNPC* n = Walker(Ref(F, 0), 4);
    n->reached = true;
    int frames = 0;
    // Mode 1 lasts while the slot's script runs, and -1 follows because F has no successor. The
    // limit of 100 frames keeps a script that never ends from hanging the test.
    while (n->m_pathMode != -1 && frames < 100) {
        n->UpdateWaypoint();
        ++frames;
        if (n->m_pathMode == 1) {
            EXPECT_FALSE(n->CanRunAIScript());
        }
    }
    // The passes see the times 0, 40, and so on up to 1000, which makes 25 steps plus the first
    // pass: 26.
    EXPECT_EQ(26, frames) << "Delay(1000) at 40 ms frames";
    EXPECT_FALSE(At<Waypoint>(F)->IsScriptDone(0)) << "the slot's script is reset for the next visitor";
}

TEST_F(NPCAiPathTest, CoverJumpFlagSetsOffInTheJumpState) {
    LoadPath({11});  // 0x400
    PathNPC* n = Walker(Ref(A, 0));
    // Differs from the walk state the NPC is in, so the check on m_savedMoveState shows that the
    // run was put aside for after the jump.
    n->m_moveState = kStRun;
    n->reached = true;
    n->UpdateWaypoint();
    EXPECT_EQ(std::vector<int>{kStJump}, n->states);
    EXPECT_EQ(kStRun, n->m_savedMoveState);
}

TEST_F(NPCAiPathTest, MoveStateChangeIsImmediateOnlyWhileWalking) {
    LoadPath();
    PathNPC* n = Walker(Ref(A, 0));
    n->SetMoveState(kStRun);
    EXPECT_EQ(std::vector<int>{kStRun}, n->states);
    EXPECT_EQ(1, n->m_moveStateChanged);

    // Replaces the first walker, so `n` is dead from here on. C has no successor, so a single
    // update is enough to make this one wait.
    PathNPC* w = Walker(Ref(C, 0), 4);
    w->reached = true;
    w->UpdateWaypoint();
    ASSERT_TRUE(w->IsWaitingOnPath());
    w->states.clear();
    w->SetMoveState(kStRun);
    EXPECT_TRUE(w->states.empty()) << "deferred while waiting";
    EXPECT_EQ(kStRun, w->m_moveState);
    w->SetIdleState(kStGuard);
    EXPECT_EQ(std::vector<int>{kStGuard}, w->states) << "the idle state changes at once while waiting";
    At<Waypoint>(C)->m_linkGroup = 0;
    w->states.clear();
    w->UpdateWaypoint();
    EXPECT_EQ(std::vector<int>{kStRun}, w->states) << "the next walk uses it";
}

TEST_F(NPCAiPathTest, FallingParachutistWalksThePathWithoutStateChanges) {
    LoadPath();
    PathNPC* n = Walker(Ref(A, 0));
    n->m_flags |= NPC::FLAG_PARACHUTE_FALLING;
    // The run state differs from the current walk state, so an ordinary departure would record a
    // change. The empty list shows that the falling flag suppresses it.
    n->m_moveState = kStRun;
    n->reached = true;
    n->UpdateWaypoint();
    EXPECT_EQ(Ref(B, 0), n->m_currentWaypoint);
    EXPECT_TRUE(n->states.empty());
}

TEST_F(NPCAiPathTest, SlotFlagsTakenOverLaterTestsWin) {
    LoadPath();
    Waypoint* a = At<Waypoint>(A);
    // Each pair of flags contradicts itself and the later one decides: 0x4 undoes the
    // invulnerability of 0x8, 0x1000 restores the melee ban that 0x800 lifts, and 0x8000 leaves
    // fire off despite 0x4000. The may-be-aggressive flag follows from stance 3.
    struct Case { int flags; int stance; bool invulnerable, noMelee, fire, aggressive; } const cases[] = {
        {0x8, 1, true, true, true, false},
        {0x8 | 0x4, 1, false, true, true, false},
        {0x800, 3, false, false, true, true},
        {0x800 | 0x1000, 2, false, true, true, false},
        {0x4000 | 0x8000, 1, false, true, false, false},
    };
    for (auto const& c : cases) {
        a->m_slots[0]->m_flags = c.flags;
        a->m_stance = c.stance;
        PathNPC* n = Walker(Ref(A, 0));
        // Set beforehand, because otherwise lifting the ban with 0x800 could not be told from
        // never having had it.
        n->m_flags |= NPC::FLAG_NO_MELEE;
        n->ApplyCurrentWaypoint(Ref(A, 0));
        // NPC has a member of the same name that hides this one, so the base class has to be named
        // to reach it.
        EXPECT_EQ(c.invulnerable, n->Actor::m_invulnerable) << std::hex << c.flags;
        EXPECT_EQ(c.noMelee, (n->m_flags & NPC::FLAG_NO_MELEE) != 0) << std::hex << c.flags;
        EXPECT_EQ(c.fire, n->m_fireEnabled) << std::hex << c.flags;
        EXPECT_EQ(c.aggressive, (n->m_flags & NPC::FLAG_MAY_BE_AGGRESSIVE) != 0) << c.stance;
        EXPECT_EQ(c.stance, n->m_moveMode) << "stance 1 keeps the mode Init gave";
        EXPECT_FLOAT_EQ(0.5f, n->m_animSpeed);
    }
}

TEST_F(NPCAiPathTest, ActorScriptSuspendsTheWalkUntilItEnds) {
    LoadPath();
    PathNPC* n = Walker(Ref(A, 0));
    n->reached = true;
    // The objective already counts as reached, so without the assigned script the walk would go on
    // in the first frame.
    n->m_actorScriptWaypoint = 0;  // waypoint 0, slot 0: an assigned script
    n->m_actorScriptSlot = 2;      // lasts 1000 ms
    n->m_aiScriptState->reset();
    int frames = 0;
    while (n->m_actorScriptWaypoint >= 0 && frames < 100) {
        // The script is updated before the walk. In the opposite order the NPC would set off one
        // frame after the script ended.
        n->UpdateActorScript();
        n->UpdateWaypoint();
        EXPECT_EQ(3, n->m_pathMode);
        ++frames;
    }
    EXPECT_EQ(26, frames);
    EXPECT_EQ(Ref(B, 0), n->m_currentWaypoint) << "the walk goes on in the frame the script ends";
}

TEST_F(NPCAiPathTest, GotoTeleportAndResumeWalking) {
    LoadPath();
    PathNPC* n = Walker(Ref(A, 0));
    n->m_state = kStIdle;
    n->m_actorScriptWaypoint = Ref(E, 0);
    n->GotoWaypoint(Ref(C, 0));
    EXPECT_EQ(-1, n->m_actorScriptWaypoint);
    EXPECT_EQ(std::vector<int>{kStWalk}, n->states);
    EXPECT_TRUE(n->IsMovingOnPath());

    // Resuming needs a normal state on a walk in progress.
    EXPECT_EQ(-1, n->ContinueMoveOnPath(false)) << "the walk state is no normal state";
    n->m_state = kStIdle;
    n->states.clear();
    // With false the call just reports the state it would resume in. With true it also changes to
    // that state, as the later call shows.
    EXPECT_EQ(kStWalk, n->ContinueMoveOnPath(false));
    EXPECT_TRUE(n->states.empty());
    n->m_flags |= NPC::FLAG_HELD;
    EXPECT_EQ(-1, n->ContinueMoveOnPath(true));
    n->m_flags &= ~static_cast<uint32_t>(NPC::FLAG_HELD);
    EXPECT_EQ(kStWalk, n->ContinueMoveOnPath(true));
    EXPECT_EQ(std::vector<int>{kStWalk}, n->states);

    // Teleporting sets the position at once, leaves path mode 0 and gives up the waypoint held
    // before, here C.
    n->TeleportToWaypoint(Ref(E, 0));
    EXPECT_EQ(C3DVector(300, 0, 0), *n->m_pos);
    EXPECT_EQ(0, n->m_pathMode);
    EXPECT_FALSE(Waypoint::IsWaypointOccupied(Ref(C, 0)));
    n->TeleportToWaypoint(Ref(E, 5));  // no such slot
    EXPECT_EQ(Ref(E, 0), n->m_currentWaypoint);
    n->TeleportToWaypoint(Ref(E, 0));  // again onto its own slot: it stays taken
    EXPECT_TRUE(Waypoint::IsWaypointOccupied(Ref(E, 0)));
}

TEST_F(NPCAiPathTest, ForcedGrenadeOnTheWalkGoesBackToWalking) {
    LoadPath();
    for (bool onPath : {true, false}) {
        PathNPC* n = Walker(Ref(A, 0));
        if (!onPath) n->m_pathMode = -1;
        ScriptState state;
        // Script commands act on the current actor and its script state, so both must be set
        // before the command runs. A single pass of 40 ms is enough here to record the whole
        // sequence of states.
        m_currentScriptActor = n;
        m_currentScriptState = &state;
        state.beginLoop();
        ScriptCommands::ThrowGrenade(true);
        state.endLoop(40);
        std::vector<int> expected = {241, 242, 243, 244, kStIdle};
        if (onPath) expected.push_back(kStWalk);
        EXPECT_EQ(expected, n->states) << onPath;
    }
}

// The sample level's patrol: from the spawn point past the stop to the sandbags, where the
// path ends and the AI takes over; the second soldier finds the cover taken and holds the
// waypoint before it.
TEST_F(NPCAiPathTest, SampleLevelPatrolEndsAtTheCover) {
    using namespace datakit::sample;
    Load(MadeSampleLevels().levels.at(0));
    // Keeps the soldiers alive until the test ends. The first must still occupy the cover when the
    // second arrives, or the second would walk on into it.
    std::vector<std::unique_ptr<PathNPC>> soldiers;
    struct Case { int spawn; std::vector<int> route; } const cases[] = {
        {kL1Spawn1, {kL1Spawn1, kL1Patrol1, kL1PatrolStop, kL1Patrol3, kL1Cover}},
        {kL1Spawn2, {kL1Spawn2, kL1Patrol1, kL1PatrolStop, kL1Patrol3}},
    };
    for (auto const& c : cases) {
        soldiers.emplace_back(new PathNPC(data.get(), 900 + c.spawn));
        PathNPC* n = soldiers.back().get();
        n->SetCategory(0);
        n->Init();
        n->SetCurrentWaypoint(Ref(c.spawn, 0));
        n->reached = true;
        std::vector<int> route = {c.spawn};
        for (int frame = 0; frame < 20 && !n->IsWaitingOnPath(); ++frame) {
            n->UpdateWaypoint();
            // Shifting out the slot byte leaves the waypoint's entity index. It is added just when
            // it changes, so frames spent at one waypoint don't repeat it in the route.
            if ((n->m_currentWaypoint >> 8) != route.back()) route.push_back(n->m_currentWaypoint >> 8);
        }
        EXPECT_EQ(c.route, route);
        EXPECT_TRUE(n->IsWaitingOnPath());
        EXPECT_TRUE(n->m_aiEnabled) << "riflemen fight at the end of their path";
    }
    EXPECT_NE(0, Waypoint::GetWaypointFlags(Ref(kL1Cover, 0)) & 0xE0000) << "the end is a low cover";
}

TEST_F(NPCAiPathTest, AttachedBoxFollowsTheNpcWhileSpawned) {
    LevelBuilder level(1);
    WaypointSpec w;
    // This record takes entity index 0, which gives the walker a waypoint and later serves as an
    // entity that is not a box.
    level.AddRecord(6, WaypointParams(w));
    datakit::sample::CollisionSpec box;
    box.box.extent = {{100, 50, 80}};
    const int boxIndex = level.AddCollision(box);
    Load(level);
    CollisionGeometry* g = new CollisionGeometry(file.get(), boxIndex);
    table[boxIndex] = g;
    // Starts disabled, so that the enabled flag later can come from the update alone.
    g->m_enabled = false;

    PathNPC* n = Walker(Ref(0, 0), 6);
    n->m_visBoxId = 3;
    n->m_pos->Set(250, -40, 10);
    n->m_yaw = 30;
    *n->m_frameStartPos = *n->m_pos;  // still this frame
    n->AttachCollision(0);  // a waypoint, no box: left alone
    n->UpdateAttachedCollision();
    EXPECT_FALSE(g->m_enabled);
    n->AttachCollision(boxIndex);
    n->UpdateAttachedCollision();
    EXPECT_TRUE(g->m_enabled);
    EXPECT_EQ(*n->m_pos, *g->m_pos);
    EXPECT_EQ(30.0f, g->m_yaw);
    EXPECT_EQ(3, g->m_visBoxId);
    EXPECT_EQ(1u << 3, g->m_visBoxes.m_words[0]);
    // The position now differs from the one at the start of the frame, so the box no longer copies
    // the NPC's visibility box 3. Its own search finds nothing and leaves -2.
    n->m_pos->x += 10;  // moved: the box finds its visibility box again (none here)
    n->UpdateAttachedCollision();
    EXPECT_EQ(*n->m_pos, *g->m_pos);
    EXPECT_EQ(-2, g->m_visBoxId);
    n->m_state = kStUnspawned;
    n->UpdateAttachedCollision();
    EXPECT_FALSE(g->m_enabled);
}

}  // namespace
