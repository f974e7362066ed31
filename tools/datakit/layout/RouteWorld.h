#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tools/datakit/layout/ScriptWorld.h"

// The looks the campaign levels' route worlds share: flat ground with a track along the
// route, the sky and its fog, the dome, cloud rings and sun, and the art along the way.
namespace datakit {
namespace sample {

// Flat ground (the route's triggers stand at z = 0) of two textures: a track along the route's
// legs, every cell within `width` of one of them.
TerrainStyle RouteGround(int ground, int track, std::vector<std::array<float, 3>> route, float width);

// The level settings of a sky with fog: the dome, the low cloud ring spun at cloudSpin and the
// high one the other way at half of it.
LevelSettingsSpec RouteSky(int32_t fog, int fogStart, int fogEnd, float cloudSpin);

// The dome and both cloud rings, the high one turned by cloudTurn, the low one by lowShare of it.
void AddRouteSky(LevelBuilder* level, float cloudTurn, float lowShare);

struct RouteProp {
    int model;
    float x, y, yaw;
};
// The sky (the low ring at half the turn), the sun, and the buildings and cover along the way.
void DressRoute(LevelBuilder* level, float cloudTurn, std::array<float, 3> sun, const std::vector<RouteProp>& art);

// Cover beside the way: sandbags (low cover) and a concrete barrier (high cover) in turn every
// `every` units of each leg, `across` units to its right and left in turn, lying along it. Their
// solids go to the layout (written after every other record); the models, for its art, are
// returned.
std::vector<RouteProp> CoverAlongRoute(ScriptWorldLayout* layout, float every, float across);

// A level fought through along its way: its traps past the way's end, the enemies' records
// `ahead` units on from the trigger that releases them and `apart` from each other, a
// checkpoint every `checkpointEvery` units, the waypoints' slots written and the objectives
// leading on along the way.
void FightAlongTheWay(ScriptWorldLayout* layout, float ahead, float apart, float checkpointEvery);

// The level built from its compiled trigger and waypoint scripts on the layout; throws
// std::logic_error when the scripts cannot share one world.
LevelBuilder BuildRouteWorld(int level, const ScriptWorldLayout& layout, ScriptWorldMap* map);

}  // namespace sample
}  // namespace datakit
