// Waypoints: slots made from children, slot choice, the link-group walk, references,
// slot scripts and the checkpoint record.
#include <gtest/gtest.h>

#include "game/scripting/WP_Child.h"
#include "ScriptedEntitiesFixture.h"

namespace {

using datakit::sample::LevelBuilder;
using datakit::sample::WaypointParams;
using datakit::sample::WaypointSpec;

int Ref(int entity, int slot) { return ((entity << 8) | (slot & 0xFF)) & 0xFFFFFF; }

enum { P = 0, A, B, C, D, E, W, T };  // record order of the level below

// A cover post P with three children (a fourth dropped for want of a slot, another naming a
// later parent), a lone waypoint W and a target point T, all in link group 0.
LevelBuilder Level() {
    LevelBuilder level(1);
    auto add = [&](WaypointSpec const& w) { level.AddRecord(6, WaypointParams(w)); };
    WaypointSpec p;
    p.kind = 6;
    p.slotCount = 3;
    p.script = 4;
    p.cover = 5;
    p.flagParams = {6};
    p.linkGroup = 0;
    add(p);
    WaypointSpec child;
    child.kind = 6;
    child.isChild = true;
    child.parent = P;
    child.pos = {{10, 0, 0}};
    child.cover = 0;
    child.flagParams = {7};
    add(child);  // A: no script, no cover of its own
    child.pos = {{20, 0, 0}};
    child.script = 9;
    child.cover = 2;
    child.flagParams = {};
    add(child);  // B
    child.pos = {{30, 0, 0}};
    child.occupied = true;
    add(child);  // C
    add(child);  // D: no slot left
    child.parent = W;
    add(child);  // E: its parent comes later
    WaypointSpec w;
    w.kind = 6;
    w.pos = {{500, 0, 0}};
    w.script = 3;
    w.cover = 7;  // no such cover kind
    w.linkGroup = 0;
    add(w);
    WaypointSpec t;
    t.kind = 14;
    t.pos = {{0, 300, 0}};
    t.linkGroup = 0;
    add(t);
    level.AddGroup({P, W, T});
    return level;
}

class WaypointTest : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        // Slot 4 (the post's) lasts 1000 ms, slot 9 (B's and C's) uses SELF; the slots
        // below 9 are empty bodies.
        const ScriptBody* bodies[10] = {};
        bodies[4] = &kLasts1000;
        bodies[9] = &kSelfBody;
        RegisterLevelScripts(SCRIPT_TABLE_WAYPOINT, bodies, 10);
        Load(Level());
    }
    static const ScriptCommand kSelfCommands[];
    static const ScriptBody kSelfBody;
};

// "This waypoint" as the compiled form of `NPCEnableFire(SELF, true)` holds it.
const ScriptCommand WaypointTest::kSelfCommands[] = {{SCRIPT_CMD_NPCEnableFire, 1, {{0, 0.0f, true}, {1, 0.0f, false}}}};
const ScriptBody WaypointTest::kSelfBody = {kSelfCommands, 1, SCRIPT_BODY_USES_SELF, 9, "self"};

TEST_F(WaypointTest, ChildrenBecomeSlotsOfTheirParent) {
    Waypoint* p = At<Waypoint>(P);
    ASSERT_EQ(3, p->m_slotCount);
    EXPECT_EQ(nullptr, table[A]) << "children are not kept as entities";
    struct Case { int slot; float x; int script; int flagsIn, flagsOut; } const cases[] = {
        {0, 10, 4, 0x4 | 0x8 | (0x10000 << 5), 0x10000},  // the parent's script and cover
        {1, 20, 9, 0x4 | (0x10000 << 2), 0x10000 << 5},
        {2, 30, 9, 0x4 | (0x10000 << 2), 0x8},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(C3DVector(c.x, 0, 0), *Waypoint::GetWaypointPos(Ref(P, c.slot))) << c.slot;
        EXPECT_EQ(c.script, Waypoint::GetWaypointScriptId(Ref(P, c.slot)));
        int flags = Waypoint::GetWaypointFlags(Ref(P, c.slot));
        EXPECT_EQ(c.flagsIn, flags & c.flagsIn) << c.slot;
        EXPECT_EQ(0, flags & c.flagsOut) << c.slot;
    }
    EXPECT_TRUE(p->IsOccupied(2));

    // Alone, a waypoint is its own single slot; a cover kind past 6 sets no cover bit.
    Waypoint* w = At<Waypoint>(W);
    ASSERT_EQ(1, w->m_slotCount);
    EXPECT_EQ(*w->m_pos, *w->GetPos(0));
    EXPECT_EQ(3, Waypoint::GetWaypointScriptId(Ref(W, 0)));
    EXPECT_EQ(0, w->m_flags & 0x7F0000);
}

TEST_F(WaypointTest, SlotsOutsideTheWaypointReadAsEmpty) {
    Waypoint* p = At<Waypoint>(P);
    for (int ref : {Ref(P, 3), Ref(P, -1), Ref(P, 127), Ref(A, 0), Ref(9999, 0), -1}) {
        EXPECT_EQ(nullptr, Waypoint::GetWaypointPos(ref)) << ref;
        EXPECT_EQ(-1, Waypoint::GetWaypointScriptId(ref));
        EXPECT_FALSE(Waypoint::IsWaypointOccupied(ref));
        Waypoint::SetWaypointOccupied(ref, true);
    }
    EXPECT_FALSE(p->IsOccupied(5));
    p->SetOccupied(-2);
    EXPECT_TRUE(p->IsScriptDone(40));
}

TEST_F(WaypointTest, RandomFreeSlotSkipsTakenSlots) {
    Waypoint* p = At<Waypoint>(P);
    p->SetOccupied(0);  // slot 2 is taken from the level data
    EXPECT_EQ(1, p->GetFreeSlots());
    for (int seed = 0; seed < 8; ++seed) {
        game->SRand(seed);
        EXPECT_EQ(Ref(P, 1), p->GetRandomFreeSlot());
    }
    p->SetOccupied(1);
    EXPECT_EQ(-1, p->GetRandomFreeSlot());
    EXPECT_EQ(-1, p->GetFirstFreeSlot());
}

TEST_F(WaypointTest, NextWaypointSkipsTargetsAndFullMembers) {
    Waypoint* w = At<Waypoint>(W);
    for (int seed = 0; seed < 8; ++seed) {
        game->SRand(seed);
        int next = w->GetNextWaypoint(-1);
        EXPECT_TRUE(next == Ref(P, 0) || next == Ref(W, 0)) << next;
    }
    EXPECT_EQ(Ref(T, 0), w->GetNextWaypointOfType(14));

    At<Waypoint>(P)->SetOccupied(0);
    At<Waypoint>(P)->SetOccupied(1);
    w->m_enabled = false;
    EXPECT_EQ(-1, w->GetNextWaypoint(-1));
    int given = w->GetNextWaypoint(0);  // a given slot is taken as it is
    EXPECT_TRUE(given == Ref(P, 0) || given == Ref(W, 0)) << given;
}

// Running a slot: an empty script finishes in its pass; the post's slot runs with the post;
// freeing the slot resets its run.
TEST_F(WaypointTest, SlotScriptsRunWithTheParentAndResetWhenFreed) {
    Waypoint* p = At<Waypoint>(P);
    Waypoint* w = At<Waypoint>(W);
    w->RunScript(nullptr, 0);  // slot 3 is an empty body
    EXPECT_TRUE(w->IsScriptDone(0));

    p->RunScript(nullptr, 0);
    EXPECT_EQ(p, m_currentScriptEntity);
    ScriptState* state = Waypoint::GetWaypointScriptState(Ref(P, 0));
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(state, m_currentScriptState);
    p->SetOccupied(0);
    p->RunScript(nullptr, 0);
    // Each pass adds the 40 ms frame: two passes of the 1000 ms run reach 80 ms.
    EXPECT_EQ(80, state->m_time);
    EXPECT_FALSE(p->IsScriptDone(0));
    Waypoint::SetWaypointOccupied(Ref(P, 0), false);
    EXPECT_FALSE(p->IsOccupied(0));
    EXPECT_EQ(ScriptState::STATE_IDLE, state->m_state);
    EXPECT_EQ(0, state->m_time);

    ScriptState own;
    Waypoint::RunScript(300, nullptr, &own);  // no body: finished without a pass
    EXPECT_TRUE(own.isFinished());
}

// A child's slot runs in its parent: SELF, the level index of the entity that runs the
// body, names the parent, not the dropped child record; without an entity it names nothing.
TEST_F(WaypointTest, SelfInAChildsSlotIsTheParent) {
    Waypoint* p = At<Waypoint>(P);
    ASSERT_EQ(9, Waypoint::GetWaypointScriptId(Ref(P, 1)));  // child B's own script
    ResetCurrentScript();
    p->RunScript(nullptr, 1);
    ASSERT_EQ(p, m_currentScriptEntity);
    EXPECT_EQ(P, m_currentScriptEntity->m_levelIndex);
    EXPECT_EQ(Waypoint::GetWaypointScriptState(Ref(P, 1)), m_currentScriptState);
    EXPECT_TRUE(p->IsScriptDone(1)) << "the body's only command stands at 0 ms";
    EXPECT_FALSE(p->IsScriptDone(0));

    ScriptState own;
    Waypoint::RunScript(9, nullptr, &own);
    EXPECT_EQ(nullptr, m_currentScriptEntity);
    EXPECT_TRUE(own.isFinished());
}

TEST_F(WaypointTest, InitFindsTheTargetPointOfAHighCover) {
    Waypoint* p = At<Waypoint>(P);
    p->Init();
    EXPECT_NE(Waypoint::kNoCoverYaw, p->m_coverYaw);
    At<Waypoint>(W)->Init();
    EXPECT_EQ(Waypoint::kNoCoverYaw, At<Waypoint>(W)->m_coverYaw);
}

TEST_F(WaypointTest, CheckpointRecordRoundTripAndRefusal) {
    Waypoint* p = At<Waypoint>(P);
    p->SetOccupied(1);
    p->m_stance = 3;
    unsigned char buffer[512] = {};
    BufferStream out(2, sizeof buffer, buffer);
    p->SaveState(&out);
    int32_t stance = 0;
    memcpy(&stance, buffer + 4, 4);
    EXPECT_EQ(3, stance);
    int size = out.Tell();

    p->ResetOccupied(1);
    p->m_stance = 0;
    BufferStream in(1, size, buffer);
    p->LoadState(&in);
    EXPECT_TRUE(p->IsOccupied(1));
    EXPECT_EQ(3, p->m_stance);
    EXPECT_EQ(size, in.Tell());

    // A gun object the scene does not have refuses the record and the stream behind it.
    int32_t bad = 77;
    memcpy(buffer + 8, &bad, 4);
    BufferStream badIn(1, size + 8, buffer);
    p->LoadState(&badIn);
    EXPECT_EQ(-1, p->m_gunObject);
    EXPECT_EQ(size + 8, badIn.Tell());
}

}  // namespace
