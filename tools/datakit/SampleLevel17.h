#pragma once
#include "tools/datakit/ScriptWorld.h"

// Multiplayer map level 17, the rail yard: a freight yard between two depots, the Allies'
// (faction 10) in the west and the Axis' (faction 0) in the east, with three control points:
// the signal box in the north-west, the turntable at the map's centre and the water tower in
// the south-east. Every record sits within reach of the 16-bit offsets the match sends
// around the centre, and the start points the host names in one byte lie below record 256.
namespace datakit {
namespace sample {

enum { kSampleLevel17 = 17 };

// Record indices of level 17.
enum {
    kL17Settings = 0,
    kL17VisibilityBox = 1,
    kL17AmbienceTrigger = 2,   // runs trigger script 0 the moment the player is anywhere on the map
    kL17AlliedStart = 3,       // the player's soldier on the Allies' side (template 0)
    kL17AxisStart = 4,         // the player's soldier on the Axis' side (template 34)
    kL17FirstWaypoint = 5,     // the start points, the Allies' first (kL17StartsPerSide each)
    kL17StartsPerSide = 11,    // six respawn points, three helper points, two deathmatch points
    kL17FirstControlPoint = kL17FirstWaypoint + 2 * kL17StartsPerSide,  // west, centre, east
    kL17ControlPoints = 3,
    kL17FirstSolid = kL17FirstControlPoint + kL17ControlPoints,
};

// A side's start points, in order from its first record: respawn points (start kind 0),
// then the helper points of power-ups 0, 1 and 2 (start kinds 1, 3 and 2: flag bits 23, 25
// and 24), then the points only a classic deathmatch respawns at (start kind 5).
enum { kL17RespawnPoints = 6, kL17HelperPoints = 3, kL17DeathmatchPoints = 2 };

// The soldiers of the pool: one of each infantry definition per player of a full match.
enum { kL17PoolPerSide = 14 };

// The map; `map` (when given) says where the ambience trigger and the player's start are,
// for the level tour. The map has no final checkpoint (finalCheckpoint -1): a match ends by
// its rules, never by reaching a place.
LevelBuilder SampleLevel17(ScriptWorldMap* map = nullptr);

}  // namespace sample
}  // namespace datakit
