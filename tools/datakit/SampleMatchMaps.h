#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tools/datakit/formats/LevelPickupRecords.h"
#include "tools/datakit/layout/ScriptWorld.h"

// The multiplayer maps: two depots, the Allies' (faction 10) in the west and the Axis' (faction
// 0) in the east, control points between them, and each map's own ground, buildings and sky.
// Every map has the same first records, so the match finds its start points and control points
// alike on each:
//   0 level settings, 1 visibility box, 2 the ambience trigger (trigger script 0),
//   3 the Allies' player soldier, 4 the Axis' (the Japanese soldier on a Japanese map),
//   5.. each side's start points (kMatchStartsPerSide, the Allies' first), then the control
//   points, then the solids, then the map's other triggers and the records its scripts name.
// Every record sits within reach of the 16-bit offsets the match sends around the centre,
// and the start points the host names in one byte lie below record 256.
namespace datakit {
namespace sample {

enum {
    kMatchSettings = 0,
    kMatchVisibilityBox = 1,
    kMatchAmbienceTrigger = 2,  // runs trigger script 0 the moment the player is anywhere on the map
    kMatchAlliedStart = 3,
    kMatchAxisStart = 4,
    kMatchFirstWaypoint = 5,
    // A side's start points, in order: respawn points (start kind 0), the helper points of
    // power-ups 0, 1 and 2 (start kinds 1, 3 and 2: flag bits 23, 25 and 24), then the points
    // only a classic deathmatch respawns at (start kind 5).
    kMatchRespawnPoints = 6,
    kMatchHelperPoints = 3,
    kMatchDeathmatchPoints = 2,
    kMatchStartsPerSide = kMatchRespawnPoints + kMatchHelperPoints + kMatchDeathmatchPoints,
    kMatchFirstControlPoint = kMatchFirstWaypoint + 2 * kMatchStartsPerSide,
    // The soldiers of the pool: one of each infantry definition per player of a full match.
    kMatchPoolPerSide = 14,
};

// A building, wagon or piece of cover with the box the players collide with.
struct MatchSolid {
    int model;  // -1: a solid with nothing drawn (the model is part of a larger one)
    float x, y, yaw;
    float sx, sy, sz;
    int kind;
};

// A placed scene object with no collision.
struct MatchProp {
    int model;
    float x, y, yaw;
};

struct MatchControlPoint {
    float x, y;
    int idAllies, idAxis;  // as each side counts them from its own depot
};

// A trigger beside the ambience one: its box (centre and half-extent on the ground) and slot.
struct MatchTrigger {
    int slot;
    float x, y, sx, sy;
    bool oneShot;
};

struct MatchMapPlan {
    int level = 0;
    std::function<float(float, float)> height;
    int groundTexture = kGrassTexture, pathTexture = kDirtTexture;
    std::function<bool(int, int)> onPath, shaded;
    int16_t patchesFrom = -3072, patchesTo = 3072;  // the terrain's square, in whole patches
    LevelSettingsSpec settings;                       // sky, fog and view; the pools are added
    float cloudTurn = 150.0f;
    std::array<float, 2> sun{{-1800, 1600}};
    int axisTemplate = TPL_PLAYER_ALLIED;  // TPL_PLAYER_JAPANESE on a Japanese map
    // The Axis' start points as the Axis stands (x > 0): respawn, helper, deathmatch points.
    // The Allies' are these mirrored: x negated, and y too where pointMirror is set. A respawn
    // goes to a point at least 1,800 units from every soldier, else 900, else 450: the respawn
    // points stand about a thousand units out from the centre, spread over the side's half, so
    // that one killed in the middle of the map comes back within reach of the fight there.
    std::array<std::array<float, 2>, kMatchStartsPerSide> points{};
    std::array<float, 2> playerStart{};
    bool pointMirror = false;
    std::vector<MatchControlPoint> controlPoints;
    std::vector<MatchSolid> solids;
    // Scene dressing after the solids' models: the fence, bushes, masts.
    std::vector<MatchProp> props;
    // Scene objects the map's scripts name, at their scene-object index: the dressing is laid
    // out around them.
    std::vector<std::pair<int, MatchProp>> namedProps;
    std::vector<MatchTrigger> triggers;
    // Particle emitters the scripts name, at their record index (fillers before them).
    std::vector<std::pair<int, ParticleEmitterSpec>> emitters;
};

// The map's records and scene; `map` (when given) says where the triggers and the player's
// start are, for the level tour. A map has no final checkpoint (finalCheckpoint -1): a match
// ends by its rules, never by reaching a place. Throws std::logic_error when a record or named
// scene object cannot stand at its index.
LevelBuilder BuildMatchMap(const MatchMapPlan& plan, ScriptWorldMap* map);
// The ground height of a map's plan at a point, rounded as the records stand on it.
std::array<float, 3> MatchGround(const MatchMapPlan& plan, float x, float y);

// The sample data's maps 14 (the island), 15 (the town), 16 (the quarry) and 18 (the oasis);
// the plan of any of the five maps, 17 (the rail yard, SampleLevel17.h) too.
enum { kSampleMap14 = 14, kSampleMap15 = 15, kSampleMap16 = 16, kSampleMap18 = 18 };
MatchMapPlan SampleMatchMapPlan(int level);
LevelBuilder SampleMatchMap(int level, ScriptWorldMap* map = nullptr);
// The record index of map 18's emitter, which its ambience script starts.
enum { kMap18Emitter = 98 };

// The uniforms a match dresses the soldiers in (ids the entity factory's match table names):
// the Allies' and the Axis' of most maps, the Japanese of the island map and both sides'
// desert uniforms of the oasis map.
enum {
    kMatchAlliedClothTexture = 160, kMatchAxisClothTexture = 162, kMatchJapaneseClothTexture = 166,
    kMatchDesertAlliedClothTexture = 167, kMatchDesertAxisClothTexture = 168,
};
std::vector<std::pair<int, Bytes>> MatchUniformTextures();

}  // namespace sample
}  // namespace datakit
