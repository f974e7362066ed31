#pragma once
#include "tools/datakit/SampleMatchMaps.h"

// Multiplayer map level 17, the rail yard: a freight yard between two depots, the Allies'
// (faction 10) in the west and the Axis' (faction 0) in the east, with three control points:
// the signal box in the north-west, the turntable at the map's centre and the water tower in
// the south-east. Every record sits within reach of the 16-bit offsets the match sends
// around the centre, and the start points the host names in one byte lie below record 256.
namespace datakit {
namespace sample {

enum { kSampleLevel17 = 17 };

// Record indices of level 17: a multiplayer map's (SampleMatchMaps.h).
enum {
    kL17Settings = kMatchSettings,
    kL17VisibilityBox = kMatchVisibilityBox,
    kL17AmbienceTrigger = kMatchAmbienceTrigger,
    kL17AlliedStart = kMatchAlliedStart,   // the player's soldier on the Allies' side (template 0)
    kL17AxisStart = kMatchAxisStart,       // the player's soldier on the Axis' side (template 34)
    kL17FirstWaypoint = kMatchFirstWaypoint,
    kL17StartsPerSide = kMatchStartsPerSide,
    kL17FirstControlPoint = kMatchFirstControlPoint,  // west, centre, east
    kL17ControlPoints = 3,
    kL17FirstSolid = kL17FirstControlPoint + kL17ControlPoints,
};
enum { kL17RespawnPoints = kMatchRespawnPoints, kL17HelperPoints = kMatchHelperPoints, kL17DeathmatchPoints = kMatchDeathmatchPoints };
enum { kL17PoolPerSide = kMatchPoolPerSide };

// The map; `map` (when given) says where the ambience trigger and the player's start are,
// for the level tour. The map has no final checkpoint (finalCheckpoint -1): a match ends by
// its rules, never by reaching a place.
LevelBuilder SampleLevel17(ScriptWorldMap* map = nullptr);
// Its plan (BuildMatchMap makes the map of it).
MatchMapPlan SampleLevel17Plan();

}  // namespace sample
}  // namespace datakit
