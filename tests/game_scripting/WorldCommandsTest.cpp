// World commands: explosion damage, spawning from the pools, freezing and releasing
// scripts, and what the guarded commands do while a cinematic is skipped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/entities/NPC.h"
#include "game/gui/CinematicMgr.h"
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptCommands_world.h"
#include "game/scripting/ScriptMisses.h"
#include "ScriptedEntitiesFixture.h"
#include "game/entities/EntityTemplates.h"

namespace {

using datakit::sample::LevelBuilder;
using datakit::sample::TriggerParams;
using datakit::sample::TriggerSpec;
using datakit::sample::WaypointParams;
using datakit::sample::WaypointSpec;
namespace SC = ScriptCommands;

int Ref(int entity, int slot) { return ((entity << 8) | (slot & 0xFF)) & 0xFFFFFF; }

// A soldier that records the life changes it is given.
class HurtSoldier : public TestSoldier {
public:
    bool UpdateLife(int delta, int, int, bool, int) override {
        deltas.push_back(delta);
        return true;
    }
    std::vector<int> deltas;
};

enum { TRIG = 0, WP = 1 };  // record order of the level below

class WorldCommandsTest : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        hurt.reset(new HurtSoldier());
        game->m_player = hurt.get();
        hurt->m_pos->Set(5000.0f, 5000.0f, 0.0f);
        C3DVector size(10.0f, 0.0f, 180.0f);
        hurt->InitCollisionData(Entity::COLLISION_CYLINDER, hurt->m_pos, &size, 0.0f);

        LevelBuilder level(1);
        TriggerSpec t;
        level.AddRecord(TPL_TRIGGER, TriggerParams(t));
        WaypointSpec w;
        w.kind = 6;
        w.slotCount = 2;
        w.pos = {{5300, 5000, 0}};
        level.AddRecord(6, WaypointParams(w));
        Load(level);
        // A first pass of a running script: the guard passes.
        running.beginLoop();
        m_currentScriptState = &running;
        m_currentScriptEntity = nullptr;
        m_currentScriptActor = nullptr;
    }
    void TearDown() override {
        ResetCurrentScript();
        game->m_player = nullptr;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        ScriptedLevel::TearDown();
    }

    ScriptState* SlotState(int slot) { return At<Waypoint>(WP)->m_slotStates[slot]; }

    std::unique_ptr<HurtSoldier> hurt;
    ScriptState running;
};

// Damage falls linearly to 0 at the radius, which does none; the blast is at the player
// (entity -1) or at a level entity, measured horizontally.
TEST_F(WorldCommandsTest, ExplosionDamageFallsToNothingAtTheRadius) {
    struct Case {
        int entity, dx, dy;
        std::vector<int> expected;
    } cases[] = {
        {-1, 300, 400, {-50}},
        {-1, 0, 0, {-100}},
        {-1, 600, 800, {}},    // exactly at the radius
        {-1, 900, 900, {}},
        {WP, 0, 400, {-50}},   // the waypoint stands 300 east of the player
        {WP, -300, 990, {-1}}, // 990 away: -1.0
    };
    for (const Case& c : cases) {
        hurt->deltas.clear();
        SC::Explosion(7, c.entity, c.dx, c.dy, 0, 1.0f, 100, 1000);
        EXPECT_EQ(hurt->deltas, c.expected) << c.entity << " " << c.dx << "," << c.dy;
    }
    hurt->deltas.clear();
    SC::Explosion(7, 5000, 0, 0, 0, 1.0f, 100, 1000);  // no such entity: nothing
    EXPECT_TRUE(hurt->deltas.empty());
}

// Pools walk from their start, skip spawned actors and stop at the count or the range's end.
TEST_F(WorldCommandsTest, SpawnUnitsTakesOnlyFreeActorsOfItsType) {
    const int type = 3;
    std::vector<std::unique_ptr<NPC>> npcs;
    std::vector<NPC*> pool;
    for (int k = 0; k < 5; ++k) {
        npcs.emplace_back(new NPC(100 + k));
        npcs.back()->m_state = 21;  // unspawned
        pool.push_back(npcs.back().get());
    }
    npcs[0]->m_state = 0;  // the type's range is 0..3; two of it are taken
    npcs[2]->m_state = 0;
    game->m_npcPool = pool.data();
    game->m_npcPoolSize = 5;
    game->m_poolKinds[0] = {NPC::GetActorModel(type), 4};
    game->m_poolKinds[1] = {NPC::GetActorModel(type) + 1000, 5};  // a kind no type maps to
    game->m_poolKindCount = 2;

    EXPECT_EQ(SC::SpawnUnitsFromPool(type, 3, WP, 0, -1, 0), 2);
    npcs[1]->m_state = npcs[3]->m_state = 21;
    EXPECT_EQ(SC::SpawnUnitsFromPool(type, 1, WP, 0, -1, 0), 1);
    game->m_poolKindCount = 0;
    EXPECT_EQ(SC::SpawnUnitsFromPool(type, 3, WP, 0, -1, 0), 0);  // no actors of the type
}

// Freeze and Unfreeze find their state by trigger, by waypoint slot or as the running one;
// in an actor script Unfreeze(-1) releases the slot the soldier stands on.
TEST_F(WorldCommandsTest, FreezeAndUnfreezeFindTheirState) {
    ScriptState* trigger = At<::Trigger>(TRIG)->m_scriptState;
    SC::Freeze(TRIG);
    EXPECT_TRUE(trigger->m_flags & ScriptState::FLAG_WAITING);
    SC::Unfreeze(TRIG);
    EXPECT_EQ(trigger->m_flags & (ScriptState::FLAG_WAITING | ScriptState::FLAG_RESUMED), ScriptState::FLAG_RESUMED);

    SC::Freeze(WP);  // not a trigger: nothing
    SC::FreezeWp(TRIG, 0);  // not a waypoint: nothing
    SC::FreezeWp(WP, 2);    // no such slot: nothing
    EXPECT_EQ(SlotState(0)->m_flags | SlotState(1)->m_flags | running.m_flags, 0);

    SC::FreezeWp(WP, 1);
    EXPECT_TRUE(SlotState(1)->m_flags & ScriptState::FLAG_WAITING);
    SC::UnfreezeWp(WP, 1);
    EXPECT_FALSE(SlotState(1)->m_flags & ScriptState::FLAG_WAITING);

    // An NPC's own actor script: no entity, the actor stands on slot 0.
    NPC npc(100);
    npc.m_currentWaypoint = Ref(WP, 0);
    SlotState(0)->wait();
    ScriptState own;
    own.beginLoop();
    m_currentScriptState = &own;
    m_currentScriptActor = &npc;
    SC::Unfreeze(-1);
    EXPECT_EQ(SlotState(0)->m_flags & (ScriptState::FLAG_WAITING | ScriptState::FLAG_RESUMED),
              ScriptState::FLAG_RESUMED);
    EXPECT_EQ(own.m_flags, 0);

    // Freeze(-1) without an actor still makes the running state wait.
    m_currentScriptActor = nullptr;
    SC::Freeze(-1);
    EXPECT_TRUE(own.m_flags & ScriptState::FLAG_WAITING);
}

// While a cinematic is skipped the guarded commands stay silent; the footstep commands act
// in every pass.
// A look-up that finds no record, or one of another kind, is a miss; a slot with nobody in
// it, a used-up pool and a "none" argument are not.
TEST_F(WorldCommandsTest, MissesCountRecordsTheLevelLacks) {
    const int type = 3;
    std::unique_ptr<NPC> only(new NPC(100));
    only->m_state = 0;  // spawned: the type's one actor is taken
    NPC* pool[] = {only.get()};
    game->m_npcPool = pool;
    game->m_npcPoolSize = 1;
    game->m_poolKinds[0] = {NPC::GetActorModel(type), 1};
    game->m_poolKindCount = 1;
    const int noPoolType = 5;
    ASSERT_LT(game->GetEnemyTypeStartPos(noPoolType), 0);

    struct Case {
        const char* what;
        std::function<void()> run;
        bool miss;
    } cases[] = {
        {"Enable of a trigger", [] { SC::Enable(TRIG); }, false},
        {"Disable(-1) without a running entity", [] { SC::Disable(-1); }, false},
        {"Enable past the table", [] { SC::Enable(50); }, true},
        {"particles on a trigger", [] { SC::TriggerStartParticles(TRIG); }, true},
        {"Freeze of a waypoint", [] { SC::Freeze(WP); }, true},
        {"a waypoint's slot", [] { SC::UnfreezeWp(WP, 1); }, false},
        {"a slot the waypoint lacks", [] { SC::UnfreezeWp(WP, 5); }, true},
        {"a trigger as a waypoint", [] { SC::UnfreezeWp(TRIG, 0); }, true},
        {"a scene object of no scene", [] { SC::SetVisibleObject(3); }, true},
        {"a used-up pool", [&] { SC::SpawnUnits(type, 2, WP, 0, -1, -1); }, false},
        {"a type with no pool", [&] { SC::SpawnUnits(noPoolType, 1, WP, 0, -1, -1); }, true},
        {"a crew of a type with no pool", [&] { SC::SpawnDriverOnJeep(-1, WP, noPoolType, -1); }, true},
        {"a crew at a trigger", [&] { SC::SpawnGunnerOnJeep(TRIG, WP, type, -1); }, true},
        {"nobody at the waypoint", [] { SC::ActorSetStateWp(WP, 21, 0, false); }, false},
        {"an actor script for nobody", [] { SC::RunActorScript(WP, 0, 0); }, false},
        {"a blast at the player", [] { SC::Explosion(7, -1, 0, 0, 0, 1.0f, 0, 0); }, false},
        {"a blast at no entity", [] { SC::Explosion(7, 5000, 0, 0, 0, 1.0f, 0, 0); }, true},
        {"the player sent nowhere", [] { SC::TeleportMC(50, -1); }, true},
        {"the player made a trigger", [] { SC::SwitchMC(TRIG, false); }, true},
    };
    for (const Case& c : cases) {
        ResetScriptMisses();
        c.run();
        EXPECT_EQ(c.miss ? 1 : 0, ScriptMissCount()) << c.what;
    }

    // The first miss keeps the script and line of the command that made it.
    ResetScriptMisses();
    const ScriptCommand commands[] = {{SCRIPT_CMD_Enable, 4, {{TRIG, 0.0f, false}}},
                                      {SCRIPT_CMD_Enable, 7, {{60, 0.0f, false}}},
                                      {SCRIPT_CMD_Enable, 9, {{61, 0.0f, false}}}};
    const ScriptBody body = {commands, 3, 0, 5, "misses"};
    ScriptState state;
    RunScriptPass(&body, nullptr, nullptr, false, &state, 40);
    EXPECT_EQ(2, ScriptMissCount());
    EXPECT_EQ(&body, FirstScriptMiss().body);
    EXPECT_EQ(7, FirstScriptMiss().line);
    EXPECT_NE(std::string::npos, FirstScriptMiss().message.find("no level entity 60"));
    ResetScriptMisses();
    EXPECT_EQ(nullptr, FirstScriptMiss().body);
    game->m_poolKindCount = 0;
}

TEST_F(WorldCommandsTest, GuardedCommandsAreSilentWhileSkipping) {
    CinematicMgr cinematics;
    game->m_cinematicMgr = &cinematics;
    cinematics.m_skipping = true;
    game->m_timeScale = 1.0f;
    game->m_groundEnvironment = 0;
    At<Waypoint>(WP)->m_enabled = true;

    SC::Explosion(7, -1, 0, 0, 0, 1.0f, 100, 1000);
    SC::Disable(WP);
    SC::FreezeWp(WP, 0);
    SC::Freeze(-1);
    SC::EnterSlowMotion(50);
    SC::SetEnvironmentWood();
    EXPECT_TRUE(hurt->deltas.empty());
    EXPECT_TRUE(At<Waypoint>(WP)->m_enabled);
    EXPECT_EQ(SlotState(0)->m_flags | running.m_flags, 0);
    EXPECT_FLOAT_EQ(game->m_timeScale, 1.0f);
    EXPECT_EQ(game->m_groundEnvironment, 4);

    cinematics.m_skipping = false;
    SC::Disable(WP);
    SC::EnterSlowMotion(50);
    EXPECT_FALSE(At<Waypoint>(WP)->m_enabled);
    EXPECT_FLOAT_EQ(game->m_timeScale, 0.5f);
    game->m_cinematicMgr = nullptr;
}

}  // namespace
