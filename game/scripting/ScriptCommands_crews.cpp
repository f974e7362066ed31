// The commands that bring further soldiers and targets into the level from the actor pools,
// seat soldiers on the enemy vehicles and on the player's jeep, take crews off again and
// remove targets. Every command applies the standard guard unless its comment says
// otherwise; none moves the cursor.
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptCommands_world.h"

#include "game/Main.h"
#include "game/entities/HalfTruckNPC.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/NPC.h"
#include "game/entities/TankNPC.h"
#include "game/entities/TargetableObject.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Waypoint.h"

namespace ScriptCommands {

namespace {

const int kTargetType = 21;  // the pool of targetable objects

// Keeps the low byte: reference 770 is waypoint 3, slot 2.
int SlotOfRef(int ref) { return ref & 0xFF; }

// Waypoint reference of (waypoint, slot); -1 for a negative waypoint.
int WpRef(int waypoint, int slot) { return waypoint < 0 ? -1 : ((waypoint << 8) & 0xFFFFFF) | (slot & 0xFF); }

// The pool run of a type, clamped to the pool; false when the type has no actors here.
bool PoolRange(Main* game, int type, int& start, int& end) {
    // Callers loop from start up to but not including end, so an empty run still returns true and
    // simply finds nothing.
    if (game == nullptr || game->m_npcPool == nullptr) return false;
    start = game->GetEnemyTypeStartPos(type);
    end = game->GetEnemyTypeEndPos(type);
    if (start < 0 || end < 0) return false;
    // A run of 30 to 45 in a pool of 40 is cut to 30 to 40, which keeps the callers' indexing
    // inside the array.
    if (end > game->m_npcPoolSize) end = game->m_npcPoolSize;
    return true;
}

NPC* FirstFreeOfType(int type) {
    Main* game = GetGame();
    // Only finds the actor. It stays free until Spawn is called on it, and null means the type has
    // none left.
    return game != nullptr ? game->FindFreePoolActor(type) : nullptr;
}

}  // namespace

// ---- helpers ----

void _SpawnEntityOnJeep(int jeepWaypoint, int spawnWaypoint, int type, bool driver, int highPoly) {
    const char* command = driver ? "SpawnDriverOnJeep" : "SpawnGunnerOnJeep";
    // A negative waypoint is no record, so the check is left out for it; -1 selects the player's
    // jeep below.
    if (jeepWaypoint >= 0 && !IsWaypointRecord(jeepWaypoint, command)) return;
    // Everything that can be checked comes before Spawn, because nothing here takes a spawned
    // soldier back.
    if (!IsWaypointRecord(spawnWaypoint, command) || !UnitTypeHasPool(type, command)) return;
    NPC* npc = FirstFreeOfType(type);
    if (npc == nullptr) return;
    npc->Spawn(type, spawnWaypoint, 0, -1, highPoly);
    npc->EnableFire(false);
    // Vehicles are given the level index of the soldier, not the pointer.
    const int index = npc->m_levelIndex;
    if (jeepWaypoint == -1) {
        // The game needs no null test here: FirstFreeOfType returns an actor only when there is
        // one.
        Main* game = GetGame();
        if (game->m_mcJeep != nullptr) game->m_mcJeep->AttachNpc(index, driver);
        return;
    }
    NPC* vehicle = GetNpcForStartWaypoint(jeepWaypoint);
    JeepNPC* jeep = vehicle != nullptr && vehicle->IsJeep() ? dynamic_cast<JeepNPC*>(vehicle) : nullptr;
    if (jeep != nullptr) jeep->AttachNpc(index, driver);
    // Anything else: the soldier stays where it was spawned.
}

void _EnableMaxKeldaTargetableObject(bool sceneObjectForm, int object, int scriptSlot, int life, int immunityMask) {
    // The guard sits in the helper, so the public target commands call it directly. The jeep
    // helper is the other way round and relies on its callers.
    if (!ScriptCanFire()) return;
    Main* game = GetGame();
    int start = 0, end = 0;
    if (!PoolRange(game, kTargetType, start, end)) return;
    for (int k = start; k < end; ++k) {
        NPC* npc = game->m_npcPool[k];
        if (npc == nullptr || npc->IsSpawned()) continue;
        if (TargetableObject* target = dynamic_cast<TargetableObject*>(npc)) {
            target->Spawn(sceneObjectForm, object, scriptSlot, life, immunityMask);
        }
        // Stands outside the cast, so the first unspawned actor ends the search either way and one
        // call never binds two targets. With all of them in use nothing happens.
        return;
    }
}

void _DisableMaxKeldaTargetableObject(int object) {
    if (!ScriptCanFire()) return;
    Main* game = GetGame();
    int start = 0, end = 0;
    if (!PoolRange(game, kTargetType, start, end)) return;
    for (int k = start; k < end; ++k) {
        TargetableObject* target = dynamic_cast<TargetableObject*>(game->m_npcPool[k]);
        // The cast turns an empty pool entry into null, which is skipped here. The spawned test
        // matters because releasing a target leaves its m_objectId in place, so a pooled one could
        // still match.
        if (target == nullptr || !target->IsSpawned() || target->m_objectId != object) continue;
        // Back to the pool without its destruction script.
        target->m_state = 21;
        // Changing the state does not touch the targeting flag, so it is set separately.
        target->m_flags |= NPC::FLAG_NEVER_TARGET;
        return;
    }
}

// ---- spawning ----

void SpawnParachutist(int type, int waypoint, int slot, int parachute, int person) {
    if (!ScriptCanFire()) return;
    if (!IsWaypointRecord(waypoint, "SpawnParachutist")) return;
    SpawnUnitsFromPool(type, 1, waypoint, slot, person, -1);
    // The soldier just spawned is looked up again by waypoint alone, without the slot; if none is
    // found, no parachute is set.
    if (NPC* npc = GetNpcForStartWaypoint(waypoint)) npc->SetAsParachutist(parachute);
}

void SpawnUnitsRandomChild(int type, int count, int waypoint, int person, int highPoly) {
    if (!ScriptCanFire()) return;
    Main* game = GetGame();
    if (!IsWaypointRecord(waypoint, "SpawnUnitsRandomChild") || !UnitTypeHasPool(type, "SpawnUnitsRandomChild")) return;
    Waypoint* target = Waypoint::GetWaypoint(WpRef(waypoint, 0));
    if (game == nullptr || target == nullptr) return;
    // Soldiers are spawned one at a time, so the free slot is asked for anew before each. A count
    // of 0 or less spawns nothing.
    for (int n = 0; n < count; ++n) {
        const int ref = target->GetRandomFreeSlot();
        // All slots taken: any slot, so soldiers may share one.
        const int slot = ref != -1 ? SlotOfRef(ref) : game->Rand(0, target->m_slotCount);
        SpawnUnitsFromPool(type, 1, waypoint, slot, person, highPoly);
    }
}

void SpawnUnitsOnWaypointPath(int type, int count, int waypoint, int slot, int person, int highPoly) {
    if (!ScriptCanFire()) return;
    const int from = WpRef(waypoint, slot);
    NPC* leader = from >= 0 ? Waypoint::GetFirstSpawnedNpc(from) : nullptr;
    // The new soldiers join the leader where he is now, not where he started. With no leader, or
    // one without a current waypoint, there is no place to put them.
    if (leader == nullptr || leader->m_currentWaypoint < 0) return;
    const int ref = leader->m_currentWaypoint;
    // Splits the reference again: 1283 is waypoint 5, slot 3.
    SpawnUnitsFromPool(type, count, ref >> 8, ref & 0xFF, person, highPoly);
}

void SpawnDriverOnJeep(int jeepWaypoint, int spawnWaypoint, int type, int highPoly) {
    // The guard is tested here because _SpawnEntityOnJeep has none.
    if (ScriptCanFire()) _SpawnEntityOnJeep(jeepWaypoint, spawnWaypoint, type, true, highPoly);
}

void SpawnGunnerOnJeep(int jeepWaypoint, int spawnWaypoint, int type, int highPoly) {
    if (ScriptCanFire()) _SpawnEntityOnJeep(jeepWaypoint, spawnWaypoint, type, false, highPoly);
}

void SpawnSoldierOnHalftruck(int truckWaypoint, int spawnWaypoint, int type, bool seat, int highPoly) {
    if (!ScriptCanFire()) return;
    if (!IsWaypointRecord(truckWaypoint, "SpawnSoldierOnHalftruck") ||
        !IsWaypointRecord(spawnWaypoint, "SpawnSoldierOnHalftruck") || !UnitTypeHasPool(type, "SpawnSoldierOnHalftruck"))
        return;
    // The truck is found before a soldier is taken, so without one nobody is spawned. The jeep
    // commands spawn first and may leave the soldier standing.
    HalfTruckNPC* truck = dynamic_cast<HalfTruckNPC*>(GetNpcForStartWaypoint(truckWaypoint));
    if (truck == nullptr) return;
    NPC* npc = FirstFreeOfType(type);
    if (npc == nullptr) return;
    npc->Spawn(type, spawnWaypoint, 0, -1, highPoly);
    npc->EnableFire(false);
    truck->AttachNpc(npc->m_levelIndex, seat);
}

// ---- vehicle crews and enemy vehicles ----

void DetachJeepGunner(int waypoint, bool driver) {
    if (!ScriptCanFire()) return;
    // -1 means the player's jeep, as in the spawn helper. The driver flag picks the seat, so this
    // one function also serves DetachJeepDriver.
    if (waypoint == -1) {
        Main* game = GetGame();
        if (game != nullptr && game->m_mcJeep != nullptr) game->m_mcJeep->DetachNPC(driver);
        return;
    }
    if (JeepNPC* jeep = dynamic_cast<JeepNPC*>(GetNpcForStartWaypoint(waypoint))) jeep->DetachNPC(driver);
}

void DetachJeepDriver(int waypoint) { DetachJeepGunner(waypoint, true); }

void DetachHalfTruckSoldier(int waypoint) {
    if (!ScriptCanFire()) return;
    // The cast gives null both for no soldier and for one that is not a half-track, so either case
    // does nothing.
    if (HalfTruckNPC* truck = dynamic_cast<HalfTruckNPC*>(GetNpcForStartWaypoint(waypoint))) truck->DetachNPC();
}

// No guard.
void TankSetTurningSpeedPercent(int waypoint, int percent) {
    if (TankNPC* tank = dynamic_cast<TankNPC*>(GetNpcForStartWaypoint(waypoint))) {
        // 150 percent becomes a coefficient of 1.5. The value is set outright, not multiplied in,
        // so repeated passes do not add up.
        tank->SetTurningCoef(static_cast<float>(percent) / 100.0f);
    }
}

// ---- targets (guarded inside the helpers) ----

void EnableKeldaTargetableObject(int entity, int scriptSlot, int life, int immunityMask) {
    // The first argument is the only difference between the two enable commands: false here, true
    // for the scene object form.
    _EnableMaxKeldaTargetableObject(false, entity, scriptSlot, life, immunityMask);
}

void EnableMaxTargetableObject(int object, int scriptSlot, int life, int immunityMask) {
    _EnableMaxKeldaTargetableObject(true, object, scriptSlot, life, immunityMask);
}

// Release compares the object number alone and not the form it was bound with, so both commands
// share one helper.
void DisableKeldaTargetableObject(int object) { _DisableMaxKeldaTargetableObject(object); }
void DisableMaxTargetableObject(int object) { _DisableMaxKeldaTargetableObject(object); }

}  // namespace ScriptCommands
