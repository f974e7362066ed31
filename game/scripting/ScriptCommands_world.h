#pragma once

// Helpers of the world commands (level entities, scenery, effects, spawning and freezing)
// that scripts do not call themselves.
class Entity;

namespace ScriptCommands {

// The entry `index` of the level's entity table; null for an index outside it or an empty
// entry, logged and counted as a script miss.
Entity* EntityAt(int index, const char* command);
// True when `index` names a waypoint record; otherwise logged and counted as a miss.
bool IsWaypointRecord(int index, const char* command);
// True when the level has a soldier pool for the unit type; otherwise logged and counted.
bool UnitTypeHasPool(int type, const char* command);

// Walks the pool range of `type` from its start and spawns each unspawned actor found
// until `count` have been spawned or the range ends; the number spawned.
int SpawnUnitsFromPool(int type, int count, int waypoint, int slot, int person, int highPoly);

// Particle system `particles` at the level entity `entity` (or, for a negative entity, at
// the controlled actor with yaw 0) moved by the offset.
void _ExplicitStartParticles(int particles, int entity, float dx, float dy, float dz, float f);

// Scene object `object` shown or hidden; with sameModel also every object of its model.
void _HideShowMaxObject(int object, bool visible, bool sameModel);
// The last scene object placed by the level entity `entity`, shown or hidden.
void _HideShowKeldaStaticObject(int entity, bool visible);
// Sets or clears the always-visible flag of a scene object.
void _ChangeVisibleObject(int object, bool on);

}  // namespace ScriptCommands
