// The crew, target and player commands: spawning onto a waypoint whose slots are taken,
// seating a gunner on the jeeps, removing a target, the control mask and the HUD items it
// moves, a deferred control switch applied inside a cinematic skip, and the scripted damage
// with its arrow and cursor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScriptedEntitiesFixture.h"
#include "game/CInputJoystick.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/MC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/NPC.h"
#include "game/entities/TargetableObject.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/scripting/ScriptCommands.h"
#include "tools/datakit/formats/GuiLayoutWriter.h"

namespace {

using datakit::sample::LevelBuilder;
using datakit::sample::WaypointParams;
using datakit::sample::WaypointSpec;
namespace SC = ScriptCommands;

enum { WP = 0, JEEP_WP = 3 };  // record order of the level below (children dropped)
const int kSoldierType = 3;
const int kTargetType = 21;

int Ref(int entity, int slot) { return ((entity << 8) | (slot & 0xFF)) & 0xFFFFFF; }

// A player soldier that records its life changes and state re-entries.
class ProbePlayer : public TestSoldier {
public:
    bool UpdateLife(int delta, int, int, bool, int) override {
        deltas.push_back(delta);
        return true;
    }
    void SetState(int state, float) override { entered.push_back(state); }
    std::vector<int> deltas;
    std::vector<int> entered;
};

// A soldier on foot that records the states it re-enters.
class ProbeMC : public MC {
public:
    void SetState(int state, float) override { entered.push_back(state); }
    std::vector<int> entered;
};

class CrewAndPlayerCommands : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        game->m_cinematicMgr = &cinematic;
        probe.reset(new ProbePlayer());
        probe->m_templateId = 0;
        probe->m_pos->Set(1000.0f, 2000.0f, 0.0f);
        game->m_player = probe.get();

        LevelBuilder level(1);
        WaypointSpec w;
        w.kind = 6;
        w.slotCount = 2;
        w.pos = {{5300, 5000, 0}};
        level.AddRecord(6, WaypointParams(w));
        for (float x : {5300.0f, 5400.0f}) {
            WaypointSpec child;
            child.kind = 6;
            child.isChild = true;
            child.parent = WP;
            child.pos = {{x, 5000, 0}};
            level.AddRecord(6, WaypointParams(child));
        }
        WaypointSpec j;
        j.kind = 6;
        j.pos = {{6000, 5000, 0}};
        level.AddRecord(6, WaypointParams(j));
        Load(level);

        running.beginLoop();
        m_currentScriptState = &running;
    }
    void TearDown() override {
        ResetCurrentScript();
        game->m_cinematicMgr = nullptr;
        game->m_mcJeep = nullptr;
        game->m_player = nullptr;
        game->m_leftJoystick = nullptr;
        ScriptedLevel::TearDown();
    }

    // Adds an entity to the level's table (which owns it) at the next index.
    template <typename T>
    T* AddEntity(T* e) {
        table.push_back(e);
        game->m_entities = table.data();
        game->m_entityTableSize = static_cast<int>(table.size());
        paths->m_entities = table.data();
        return e;
    }
    int NextIndex() const { return static_cast<int>(table.size()); }

    // `soldiers` unspawned soldiers of kSoldierType, then `targets` unspawned targets, then
    // the extra (spawned) NPCs, outside every type's run.
    void MakePool(int soldiers, int targets, std::vector<NPC*> extra = {}) {
        for (int k = 0; k < soldiers; ++k) {
            NPC* npc = AddEntity(new NPC(NextIndex()));
            npc->m_state = 21;
            pool.push_back(npc);
        }
        for (int k = 0; k < targets; ++k) {
            TargetableObject* target = AddEntity(new TargetableObject(17, NextIndex()));
            target->m_state = 21;
            pool.push_back(target);
        }
        for (NPC* npc : extra) pool.push_back(npc);
        game->m_npcPool = pool.data();
        game->m_npcPoolSize = static_cast<int>(pool.size());
        game->m_poolKinds[0] = {NPC::GetActorModel(kSoldierType), soldiers};
        game->m_poolKinds[1] = {NPC::GetActorModel(kTargetType), soldiers + targets};
        game->m_poolKindCount = 2;
    }

    Waypoint* Wp(int i) { return At<Waypoint>(i); }

    CinematicMgr cinematic;
    std::unique_ptr<ProbePlayer> probe;
    std::vector<NPC*> pool;
    ScriptState running;
};

// A free slot is drawn among the free ones; with every slot taken each soldier still spawns,
// on any slot of the waypoint, so soldiers may share one.
TEST_F(CrewAndPlayerCommands, RandomChildSpawnsOnTakenSlotsToo) {
    MakePool(3, 0);
    Waypoint::SetWaypointOccupied(Ref(WP, 0), true);
    SC::SpawnUnitsRandomChild(kSoldierType, 1, WP, -1, 0);
    EXPECT_EQ(pool[0]->m_startWaypoint, Ref(WP, 1)) << "the one free slot, not its reference";

    Waypoint::SetWaypointOccupied(Ref(WP, 1), true);
    ASSERT_EQ(Wp(WP)->GetFreeSlots(), 0);
    SC::SpawnUnitsRandomChild(kSoldierType, 2, WP, -1, 0);
    for (int k = 1; k < 3; ++k) {
        ASSERT_TRUE(pool[k]->IsSpawned()) << k;
        EXPECT_EQ(pool[k]->m_startWaypoint >> 8, WP);
        EXPECT_LT(pool[k]->m_startWaypoint & 0xFF, 2);
    }

    // No waypoint entity at the index: nothing, and the pool stays as it was.
    pool[1]->m_state = 21;
    SC::SpawnUnitsRandomChild(kSoldierType, 1, 999, -1, 0);
    SC::SpawnUnitsRandomChild(kSoldierType, 1, -1, -1, 0);
    EXPECT_FALSE(pool[1]->IsSpawned());
}

// A gunner boards the player's jeep for -1, an enemy jeep at its waypoint, and stays where it
// was spawned beside anything else; every one is spawned unable to fire.
TEST_F(CrewAndPlayerCommands, GunnerBoardsOnlyAJeep) {
    JeepNPC* enemyJeep = AddEntity(new JeepNPC(11, NextIndex()));
    enemyJeep->m_state = 0;
    enemyJeep->m_category = 4;
    enemyJeep->m_currentWaypoint = Ref(JEEP_WP, 0);
    MakePool(3, 0, {enemyJeep});
    MCJeep playerJeep(nullptr, -1);
    game->m_mcJeep = &playerJeep;

    SC::SpawnGunnerOnJeep(-1, WP, kSoldierType, 0);
    EXPECT_EQ(playerJeep.m_gunnerIndex, pool[0]->m_levelIndex);
    EXPECT_TRUE(pool[0]->m_flags & NPC::FLAG_RIDING);
    EXPECT_EQ(playerJeep.m_driverIndex, -1);

    SC::SpawnGunnerOnJeep(JEEP_WP, WP, kSoldierType, 0);
    EXPECT_TRUE(pool[1]->IsSpawned());
    EXPECT_EQ(playerJeep.m_gunnerIndex, pool[0]->m_levelIndex) << "the player's jeep keeps its gunner";

    // The vehicle at the waypoint is no jeep: the soldier stays at its spawn slot.
    enemyJeep->m_category = 0;
    SC::SpawnGunnerOnJeep(JEEP_WP, WP, kSoldierType, 0);
    EXPECT_TRUE(pool[2]->IsSpawned());
    EXPECT_FALSE(pool[2]->m_flags & NPC::FLAG_RIDING);
    EXPECT_EQ(pool[2]->m_currentWaypoint, Ref(WP, 0));
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(pool[k]->m_fireEnabled) << k;

    // Crew commands without their vehicle do nothing.
    game->m_mcJeep = nullptr;
    SC::DetachJeepGunner(-1, false);
    SC::DetachJeepGunner(WP, false);
    SC::SpawnSoldierOnHalftruck(JEEP_WP, WP, kSoldierType, true, 0);
}

// Disabling returns the target bound to the object to the pool, untargetable, without its
// destruction script; other targets and a skipped pass leave everything as it was.
TEST_F(CrewAndPlayerCommands, DisablingATargetRunsNoScript) {
    MakePool(0, 2);
    auto* first = static_cast<TargetableObject*>(pool[0]);
    auto* second = static_cast<TargetableObject*>(pool[1]);
    first->m_state = second->m_state = 0;
    first->m_objectId = 5;
    second->m_objectId = 6;
    first->m_scriptSlot = second->m_scriptSlot = 0;
    UseScript(SCRIPT_TABLE_TRIGGER, 0, &kLasts1000);

    cinematic.m_skipping = true;
    SC::DisableMaxTargetableObject(6);
    EXPECT_TRUE(second->IsSpawned());
    cinematic.m_skipping = false;

    SC::DisableKeldaTargetableObject(6);
    EXPECT_FALSE(second->IsSpawned());
    EXPECT_TRUE(second->m_flags & NPC::FLAG_NEVER_TARGET);
    EXPECT_EQ(second->m_scriptState->m_flags, 0);
    EXPECT_FALSE(second->m_scriptState->isStarted());
    EXPECT_TRUE(first->IsSpawned());
    EXPECT_FALSE(first->m_flags & NPC::FLAG_NEVER_TARGET);
    SC::DisableMaxTargetableObject(7);  // no target bound to it: nothing
    EXPECT_TRUE(first->IsSpawned());
}

// The mask takes every bit, but only the first listed bit's items move (to initial + 88 in
// parameter 7); removing puts them back; bit 27's item stays where adding put it.
TEST_F(CrewAndPlayerCommands, ControlFlagsMoveTheFirstListedBitsItems) {
    std::vector<datakit::GuiItem> items;
    for (int k = 0; k < 60; ++k) items.push_back(datakit::GraphItem(0, 0, 0, 0).Set(7, 100 + k));
    datakit::Bytes bytes = datakit::GuiLayout(items);
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    game->m_guiLevels = new GUILevel*[Main::kGuiScreens]();
    game->m_guiLevels[SCREEN_HUD] = new GUILevel();
    game->m_guiLevels[SCREEN_HUD]->LoadFromFile(in, static_cast<int>(bytes.size()));
    GUILevel* hud = game->GetGuiLevel(SCREEN_HUD);
    auto moved = [&]() {
        std::vector<int> out;
        for (int k = 0; k < 60; ++k) if (hud->GetParamValue(k, 7) != 100 + k) out.push_back(k);
        return out;
    };

    game->m_controlsFlags = 0x1;
    SC::AddControlsFlags(0x80000 | 0x100000);
    EXPECT_EQ(game->m_controlsFlags, 0x1 | 0x80000 | 0x100000);
    EXPECT_EQ(moved(), (std::vector<int>{54, 55}));
    EXPECT_EQ(hud->GetParamValue(54, 7), 154 + 88);

    SC::RemoveControlsFlags(0x80000);
    EXPECT_EQ(game->m_controlsFlags, 0x1 | 0x100000);
    EXPECT_TRUE(moved().empty());

    SC::SetControlsFlags(0x200000 | 0x8000000);
    EXPECT_EQ(game->m_controlsFlags, 0x200000 | 0x8000000);
    EXPECT_EQ(moved(), (std::vector<int>{49, 50, 51, 52, 53}));
    SC::AddControlsFlags(0x8000000);
    SC::RemoveControlsFlags(0x200000 | 0x8000000);
    EXPECT_EQ(moved(), (std::vector<int>{59}));

    SC::SetControlsFlags(0);
    EXPECT_EQ(game->m_controlsFlags, 0);
    EXPECT_EQ(moved(), (std::vector<int>{59}));
}

// A deferred switch waits for the game, which applies it inside the skip of a cut-scene in
// the running world; a missing entity or one that is no player actor switches nothing.
TEST_F(CrewAndPlayerCommands, DeferredSwitchHappensInsideASkip) {
    auto* soldier = AddEntity(new ProbeMC());
    const int index = NextIndex() - 1;
    soldier->m_levelIndex = index;
    soldier->m_templateId = 0;
    soldier->m_state = 5;
    AddEntity<Entity>(nullptr);

    SC::SwitchMC(index + 1, false);  // a hole in the table
    SC::SwitchMC(WP, false);         // a waypoint
    SC::SwitchMC(index + 50, true);  // outside the table
    EXPECT_EQ(game->m_player, probe.get());
    EXPECT_FALSE(game->m_pendingControlSwitch);

    cinematic.m_stepping = true;
    SC::SwitchMC(index, true);
    EXPECT_TRUE(game->m_pendingControlSwitch);
    EXPECT_EQ(game->m_player, probe.get());

    game->m_state = GS_PLAY;
    cinematic.m_running = true;
    cinematic.m_skipScript = -2;
    game->UpdateSkipCinematic();
    EXPECT_EQ(game->m_player, soldier);
    EXPECT_FALSE(game->m_pendingControlSwitch);

    // At once: the actor re-enters its current state.
    cinematic.m_stepping = false;
    SC::SwitchMC(index, false);
    EXPECT_EQ(soldier->entered, (std::vector<int>{5}));
    game->m_player = probe.get();
    game->m_mc = nullptr;
}

// The damage fires with the guard and its arrow's source lies 1000 units away in the given
// direction (0: +y); the cursor moves by ms in every pass, the guard failing or not.
TEST_F(CrewAndPlayerCommands, ScriptedDamageAimsTheArrowAndAlwaysMovesTheCursor) {
    SC::HeroReceiveDamage(10, 11, 2, 500, 0.0f);
    EXPECT_EQ(probe->deltas, (std::vector<int>{-10}));
    EXPECT_FLOAT_EQ(game->m_damageArrowX, 1000.0f);
    EXPECT_FLOAT_EQ(game->m_damageArrowY, 3000.0f);
    EXPECT_EQ(running.m_cursor, 500);

    game->m_damageArrowTime = -1;
    running.reset();
    running.beginLoop();
    SC::HeroReceiveDamage(10, 11, 2, 100, 90.0f);
    EXPECT_NEAR(game->m_damageArrowX, 2000.0f, 0.01f);
    EXPECT_NEAR(game->m_damageArrowY, 2000.0f, 0.01f);

    running.reset();
    running.beginLoop();
    cinematic.m_skipping = true;
    SC::HeroReceiveDamage(10, 11, 2, 2000, 0.0f);
    EXPECT_EQ(running.m_cursor, 2000);
    EXPECT_EQ(probe->deltas.size(), 2u);
}

// Mounted-gun commands without their gun: no scene object of the entity leaves the soldier
// off the tank; off a tank he never manned only the gun model is hidden. The movement
// restrictions take -1 as all four directions.
TEST_F(CrewAndPlayerCommands, MountedGunAndMovementEdges) {
    MC soldier;
    game->m_mc = &soldier;
    NPC* tank = AddEntity(new NPC(NextIndex()));
    tank->m_state = 0;
    tank->m_currentWaypoint = Ref(JEEP_WP, 0);
    MakePool(0, 0, {tank});
    SC::SetMCOnTank(JEEP_WP, WP);  // the waypoint placed no scene object
    EXPECT_EQ(soldier.m_mgTank, -1);
    EXPECT_EQ(tank->m_highPolyModel, -1);
    SC::SetMCOffTank(WP);
    EXPECT_EQ(soldier.m_mgTank, -1);
    game->m_mc = nullptr;

    CInputJoystick stick(game.get(), 0, 0, -1, true);
    stick.m_flags = CInputJoystick::FLAG_LOOK;
    game->m_leftJoystick = &stick;
    SC::HeroRestrictMovement(-1);
    EXPECT_EQ(stick.m_flags, CInputJoystick::FLAG_LOOK | 30);
    SC::HeroEnableMovement(CInputJoystick::FLAG_BLOCK_X);
    EXPECT_EQ(stick.m_flags, CInputJoystick::FLAG_LOOK | CInputJoystick::FLAG_BLOCK_Y);
}

}  // namespace
