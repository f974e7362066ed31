#include "tools/datakit/layout/ScriptWorld.h"

#include "tools/datakit/layout/Checkpoints.h"
#include "tools/datakit/layout/Fights.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/layout/RouteWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <stdexcept>

#include "game/scripting/ScriptCommandTable.h"
#include "tools/datakit/formats/LevelPickupRecords.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/formats/SceneWriter.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

namespace {

const char* KindName(char kind) {
    switch (kind) {
    case 'a': return "any level entity";
    case 't': return "a trigger";
    case 'w': return "a waypoint";
    case 'p': return "a particle emitter";
    case 'g': return "a bullet generator";
    case 'c': return "a collision volume";
    case 'v': return "a soldier or vehicle";
    default: return "a record";
    }
}

// Where a command stands, for messages.
std::string Where(const ParsedScriptFile& file, const ParsedCommand& c) {
    return file.name + ":" + std::to_string(c.line) + ": " + kScriptCommandInfo[c.id].name;
}

// (waypoint argument, slot argument) pairs of the commands that name a waypoint's slot.
struct SlotPair {
    int id, waypoint, slot;
};
const SlotPair kSlotPairs[] = {
    {SCRIPT_CMD_UnfreezeWp, 0, 1},        {SCRIPT_CMD_FreezeWp, 0, 1},
    {SCRIPT_CMD_RunActorScript, 0, 1},    {SCRIPT_CMD_GotoWaypoint, 0, 1},
    {SCRIPT_CMD_GotoWaypoint, 2, 3},      {SCRIPT_CMD_TeleportToWaypoint, 0, 1},
    {SCRIPT_CMD_TeleportToWaypoint, 2, 3}, {SCRIPT_CMD_SpawnUnits, 2, 3},
    {SCRIPT_CMD_SpawnUnitsOnWaypointPath, 2, 3}, {SCRIPT_CMD_SpawnParachutist, 1, 2},
    {SCRIPT_CMD_AddObjective, 0, 1},      {SCRIPT_CMD_ActorEnableHighPolyWp, 1, 2},
    {SCRIPT_CMD_ActorDisableHighPolyWp, 0, 1}, {SCRIPT_CMD_MCFollowNPC, 0, 1},
};

// The unit-type argument of the spawning commands.
int SpawnedTypeArg(int id) {
    switch (id) {
    case SCRIPT_CMD_SpawnUnits:
    case SCRIPT_CMD_SpawnUnitsRandomChild:
    case SCRIPT_CMD_SpawnUnitsOnWaypointPath:
    case SCRIPT_CMD_SpawnParachutist: return 0;
    case SCRIPT_CMD_SpawnDriverOnJeep:
    case SCRIPT_CMD_SpawnGunnerOnJeep:
    case SCRIPT_CMD_SpawnSoldierOnHalftruck: return 2;
    default: return -1;
    }
}

// The trigger-script slot a command hands to a runner of its own (skip, countdown,
// destruction, tutorial), -1 none; `runner` tells which.
int RunnerSlotArg(int id, char* runner) {
    switch (id) {
    case SCRIPT_CMD_StartCinematic: *runner = kRunBySkip; return 0;
    case SCRIPT_CMD_SetCountDownTimer: *runner = kRunByCountdown; return 1;
    case SCRIPT_CMD_ExecuteIfAnyEnabled:
    case SCRIPT_CMD_ExecuteIfAllEnabled: *runner = kRunByCountdown; return 2;
    case SCRIPT_CMD_EnableKeldaTargetableObject:
    case SCRIPT_CMD_EnableMaxTargetableObject: *runner = kRunByDestruction; return 1;
    case SCRIPT_CMD_TutorialLookVertical:
    case SCRIPT_CMD_TutorialLookHorizontal: *runner = kRunByTutorial; return 0;
    default: return -1;
    }
}

// The record kind a template gives (ScriptRecordKind letters): what a script may name it as.
char KindOfTemplate(int templateId) {
    if (templateId == TPL_TRIGGER) return 't';
    if (templateId >= TPL_FIRST_WAYPOINT && templateId <= TPL_LAST_WAYPOINT) return 'w';
    if (templateId == TPL_PARTICLE_EMITTER) return 'p';
    if (templateId == TPL_BULLET_GENERATOR) return 'g';
    if (templateId == TPL_GEOMETRY) return 'c';
    if (templateId == TPL_PLAYER_SOLDIER || templateId == TPL_PLAYER_GLIDER || templateId == TPL_PLAYER_TANK ||
        templateId == TPL_PLAYER_JEEP || templateId == TPL_PLAYER_ALLIED || templateId == TPL_PLAYER_JAPANESE)
        return 'v';
    if (templateId == TPL_FILLER || templateId < 0) return '-';
    return 'e';  // an entity of another kind: it serves 'a' only
}

struct Need {
    char kind = 'a';
    std::string where;  // the first command that asked for this kind
};

// A point `t` (0..1) of the way along the route. Each leg's length is worked out afresh in the
// walk (the same sums, so the same floats): the world builders ask for thousands of points, and
// a table of lengths made for each was most of their time.
std::array<float, 3> AlongRoute(const std::vector<std::array<float, 3>>& route, float t) {
    auto legLength = [&route](size_t k) {
        const float dx = route[k][0] - route[k - 1][0], dy = route[k][1] - route[k - 1][1];
        return std::sqrt(dx * dx + dy * dy);
    };
    float total = 0;
    for (size_t k = 1; k < route.size(); ++k) total += legLength(k);
    float left = t * total;
    for (size_t k = 1; k < route.size(); ++k) {
        const float leg = legLength(k);
        if (left <= leg || k + 1 == route.size()) {
            const float f = leg > 0 ? std::min(1.0f, left / leg) : 0.0f;
            return {{route[k - 1][0] + (route[k][0] - route[k - 1][0]) * f,
                     route[k - 1][1] + (route[k][1] - route[k - 1][1]) * f,
                     route[k - 1][2] + (route[k][2] - route[k - 1][2]) * f}};
        }
        left -= leg;
    }
    return route.back();
}

// A point `t` (0..1) of the way along the route, and the route's heading there (a unit
// vector in x, y).
std::array<float, 2> RouteHeading(const std::vector<std::array<float, 3>>& route, float t) {
    const std::array<float, 3> a = AlongRoute(route, std::max(0.0f, t - 0.001f));
    const std::array<float, 3> b = AlongRoute(route, std::min(1.0f, t + 0.001f));
    const float dx = b[0] - a[0], dy = b[1] - a[1], d = std::hypot(dx, dy);
    if (d <= 0.0f) return {{1.0f, 0.0f}};
    return {{dx / d, dy / d}};
}

}  // namespace

float RouteLength(const std::vector<std::array<float, 3>>& route) {
    float length = 0;
    for (size_t k = 1; k < route.size(); ++k)
        length += std::hypot(route[k][0] - route[k - 1][0], route[k][1] - route[k - 1][1]);
    return length;
}

namespace {

// Whether (x, y) lies in one of the layout's solids, seen from above.
bool InALayoutSolid(const ScriptWorldLayout& layout, float x, float y) {
    for (const CollisionSpec& c : layout.solids) {
        const float r = c.box.yaw * 0.0174532925f, dx = x - c.box.pos[0], dy = y - c.box.pos[1];
        const float lx = dx * std::cos(r) + dy * std::sin(r), ly = -dx * std::sin(r) + dy * std::cos(r);
        if (std::fabs(lx) <= c.box.extent[0] / 2.0f && std::fabs(ly) <= c.box.extent[1] / 2.0f) return true;
    }
    return false;
}

// A place `ahead` units on from the point `t` of the way, `across` units to the route's left
// (negative: its right), on the ground.
std::array<float, 3> BesideRoute(const std::vector<std::array<float, 3>>& route, const TerrainStyle& style, float t,
                                 float ahead, float across) {
    const float length = RouteLength(route);
    const float at = length > 0 ? std::min(1.0f, std::max(0.0f, t + ahead / length)) : 0.0f;
    const std::array<float, 3> p = AlongRoute(route, at);
    const std::array<float, 2> h = RouteHeading(route, at);
    const float x = p[0] - h[1] * across, y = p[1] + h[0] * across;
    return {{x, y, style.height(x, y)}};
}

// How far ahead of the script that first names them the scene objects stand: within the view,
// in front of a player coming along the route (the soldiers' records: the layout's enemiesAhead).
const float kAheadOfTrigger = 600.0f;
// Whether a unit type fights on the player's side (the allied riflemen and crews, their
// tanks, half-tracks and jeeps, the gliders and planes): they spawn beside him.
bool PlayersSide(int type) { return type >= 0 && type < 21 && ((0xE3C00u | 0x11C000u) & (1u << type)) != 0; }
// The enemy's aircraft: they fly over, never fight on the ground.
const int kEnemyAircraftType = 9;
// The enemy's foot soldiers are the unit types up to this one (riflemen to machine gunners).
const int kLastEnemyFootType = 3;
// Where a trigger script sends enemies on the ground: the waypoints at which it spawns soldiers
// or vehicles of the other side (not his own, nor aircraft, nor targets), -1 for a crew it sets
// on a vehicle. Empty: it sends none.
std::set<int> EnemySpawns(const ParsedScript& script) {
    std::set<int> at;
    for (const ParsedCommand& c : script.commands) {
        const int typeArg = SpawnedTypeArg(c.id);
        if (typeArg < 0 || static_cast<size_t>(typeArg) >= c.args.size()) continue;
        const int type = c.args[static_cast<size_t>(typeArg)].i;
        if (type < 0 || type >= 21 || type == kEnemyAircraftType || PlayersSide(type)) continue;
        const size_t w = c.id == SCRIPT_CMD_SpawnParachutist ? 1 : 2;
        const bool onWaypoint = typeArg == 0 && w < c.args.size() && !c.args[w].self && c.args[w].i >= 0;
        at.insert(onWaypoint ? c.args[w].i : -1);
    }
    return at;
}
// The enemy's foot soldiers a trigger script sends to one spot together: waypoint -> the most it
// spawns at one slot of it (a command's count, several commands' counts added; a random-child
// spawn's count where the waypoint has one slot), where that is two or more.
std::map<int, int> SentTogether(const ParsedScript& script, const std::map<int, int>& slotCounts) {
    std::map<std::pair<int, int>, int> atSlot;
    for (const ParsedCommand& c : script.commands) {
        const bool random = c.id == SCRIPT_CMD_SpawnUnitsRandomChild;
        if ((c.id != SCRIPT_CMD_SpawnUnits && !random) || c.args.size() < (random ? 3u : 4u)) continue;
        const int type = c.args[0].i, w = c.args[2].i;
        if (type < 0 || type > kLastEnemyFootType || c.args[2].self || w < 0) continue;
        const auto slots = slotCounts.find(w);
        if (random && slots != slotCounts.end() && slots->second > 1) continue;
        atSlot[{w, random ? 0 : std::max(0, c.args[3].i)}] += std::max(1, c.args[1].i);
    }
    std::map<int, int> together;
    for (const auto& s : atSlot)
        if (s.second >= 2) together[s.first.first] = std::max(together[s.first.first], s.second);
    return together;
}
// A level yaw (degrees, 0 along +x) facing along the route at `t`, or back against it.
float RouteYaw(const std::vector<std::array<float, 3>>& route, float t, bool back) {
    const std::array<float, 2> h = RouteHeading(route, t);
    const float yaw = std::atan2(h[1], h[0]) * 57.2957795f;
    return back ? yaw + 180.0f : yaw;
}
// Which side of the route and how far from it a record stands: alternately left and right,
// 200 to 440 units out (the route's track is 200 to 300 wide either side; the ground reaches
// 512 past the route's extremes).
// How long along the way a checkpoint kept after a fight is.
const float kKeepAlong = 300.0f;

float Across(int index) {
    const float out = 200.0f + 80.0f * static_cast<float>(index % 4);
    return index % 2 == 0 ? out : -out;
}

// Whether a trigger script is a trap: outside a cut-scene it fails the mission or deals the
// player a blow no soldier lives through (a hit, or a blast set off beside him). Its trigger
// marks where the level ends for him, not a stretch of the way: it stands off the route.
const int kLethalDamage = 100;
bool IsTrap(const ParsedScript& script) {
    bool trap = false;
    for (const ParsedCommand& c : script.commands) {
        if (c.id == SCRIPT_CMD_StartCinematic) return false;
        if (c.id == SCRIPT_CMD_MissionFailed) trap = true;
        if (c.id == SCRIPT_CMD_HeroReceiveDamage && c.args.size() >= 1 && c.args[0].i >= kLethalDamage) trap = true;
        if (c.id == SCRIPT_CMD_Explosion && c.args.size() >= 7 && (c.args[1].self || c.args[1].i < 0) &&
            c.args[6].i >= kLethalDamage)
            trap = true;
    }
    return trap;
}

// The entities a camera command moves the cut-scene camera to (its path points) and the one
// it looks at (the last entity argument of the move and rotate commands).
void NoteCameraPoints(const ParsedCommand& c, std::set<int>& goals, std::set<int>& looks) {
    const std::string name = kScriptCommandInfo[c.id].name;
    if (name.rfind("MoveCamera", 0) != 0 && name.rfind("RotateCamera", 0) != 0) return;
    const char* kinds = kScriptCommandInfo[c.id].kinds;
    std::vector<int> entities;
    for (size_t a = 0; a < c.args.size() && kinds[a] != '\0'; ++a) {
        if (kinds[a] == 'e' && !c.args[a].self && c.args[a].i >= 0) entities.push_back(c.args[a].i);
    }
    if (entities.empty()) return;
    looks.insert(entities.back());
    for (size_t k = 0; k + 1 < entities.size(); ++k) goals.insert(entities[k]);
}

// A cut-scene point the layout does not place: the camera's path points stand on a ring
// around the route's start, above the ground, and what it looks at stands at the start, so
// every cut-scene shows the level's own ground rather than the empty space far away.
std::array<float, 3> CameraPoint(const std::array<float, 3>& start, const TerrainStyle& style, int index, bool look) {
    if (look) {
        const float x = start[0] + static_cast<float>(index % 5) * 40.0f - 80.0f;
        const float y = start[1] + 200.0f;
        return {{x, y, style.height(x, y) + 60.0f}};
    }
    const float angle = static_cast<float>(index % 12) * 0.5236f;  // twelve places, 30 degrees apart
    const float x = start[0] + 420.0f * std::cos(angle);
    const float y = start[1] - 300.0f + 180.0f * std::sin(angle);
    return {{x, y, style.height(x, y) + 240.0f}};
}

}  // namespace

bool BuildScriptWorld(const ParsedScriptFile* triggers, const ParsedScriptFile* waypoints,
                      const ScriptWorldLayout& layout, LevelBuilder* out, ScriptWorldMap* map, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error != nullptr) *error = message;
        return false;
    };
    if (layout.route.size() < 2) return fail("the layout's route needs a start and an end");
    *out = LevelBuilder(layout.level);
    ScriptWorldMap result;
    if (layout.ownWorld) layout.ownWorld(out);
    const int ownRecords = out->RecordCount();
    const int ownObjects = static_cast<int>(out->Scene().objects.size());
    const size_t ownPatches = out->Scene().patches.size();
    result.ownRecords = ownRecords;

    std::map<int, Need> needs;           // level-entity index -> kind
    std::map<int, int> slotCounts;       // waypoint -> slots
    int highestObject = -1;              // scene objects
    std::map<int, std::string> spawned;  // unit type -> first spawning command
    std::set<int> reachedTriggerSlots;   // by a skip, countdown or destruction
    std::set<int> actorScripts;          // waypoint-script slots run by RunActorScript
    std::map<int, int> waypointTemplate;  // waypoint -> its template, where a vehicle spawns at it

    auto need = [&](int index, char kind, const std::string& where) -> bool {
        auto found = needs.find(index);
        if (found == needs.end()) {
            needs[index] = {kind, where};
            return true;
        }
        Need& have = found->second;
        if (have.kind == kind || kind == 'a') return true;
        if (have.kind == 'a') {
            have = {kind, where};
            return true;
        }
        return fail(where + " needs " + KindName(kind) + " at level entity " + std::to_string(index) + ", but " +
                    have.where + " needs " + KindName(have.kind));
    };

    std::set<int> cameraGoals, cameraLooks;  // where cut-scene cameras stand and what they look at
    // Which scripts name what: record or scene object -> the trigger-script slots and the
    // waypoint-script slots whose rows name it; waypoint-script slot -> the trigger-script
    // and waypoint-script slots that run it as an actor script.
    std::map<int, std::set<int>> recordByTrigger, recordByWaypoint, objectByTrigger, objectByWaypoint;
    std::map<int, std::set<int>> actorFromTrigger, actorFromWaypoint;
    std::set<int> playerPlaces, playerLooks, allyWaypoints;
    std::set<int> tankGuns;  // the gun models SetMCOnTank shows on the tank it sets the player on
    // The waypoints the trigger scripts name only as objectives (-> the first slot naming one and
    // the objective's id), the records named otherwise, and the trigger slots that set or clear
    // an objective of an id (-1: the ones that clear them all).
    std::map<int, std::pair<int, int>> objectiveAt;
    // And how long that script waits (its delays) before it sets the objective.
    std::map<int, int> objectiveLate;
    std::set<int> namedOtherwise;
    std::map<int, std::set<int>> objectiveSlots;
    // The trigger-script slots that send enemy soldiers or vehicles -> the waypoints they spawn at.
    std::map<int, std::set<int>> fightSlots;
    for (const ParsedScriptFile* file : {triggers, waypoints}) {
        if (file == nullptr) continue;
        for (const ParsedScript& script : file->scripts) {
            int waited = 0;  // ms of the script's delays so far
            for (const ParsedCommand& c : script.commands) {
                const std::string where = Where(*file, c);
                if (c.id == SCRIPT_CMD_Delay && !c.args.empty()) waited += std::max(0, c.args[0].i);
                for (size_t a = 0; a < c.args.size(); ++a) {
                    const ScriptArg& arg = c.args[a];
                    const char kind = ScriptRecordKind(c.id, static_cast<int>(a));
                    if (kind == '-' || arg.self || arg.i < 0) continue;
                    auto& by = kind == 'o' ? (file == triggers ? objectByTrigger : objectByWaypoint)
                                           : (file == triggers ? recordByTrigger : recordByWaypoint);
                    by[arg.i].insert(script.slot);
                    if (kind == 'o') {
                        highestObject = std::max(highestObject, arg.i);
                    } else if (!need(arg.i, kind, where)) {
                        return false;
                    }
                }
                NoteCameraPoints(c, cameraGoals, cameraLooks);
                if (c.id == SCRIPT_CMD_AddObjective || c.id == SCRIPT_CMD_RemoveObjective) {
                    const int id = c.args[c.id == SCRIPT_CMD_AddObjective ? 5 : 0].i;
                    if (file == triggers) objectiveSlots[id < 0 ? -1 : id].insert(script.slot);
                    if (c.id == SCRIPT_CMD_AddObjective && file == triggers && !c.args[0].self && c.args[0].i >= 0 &&
                        objectiveAt.emplace(c.args[0].i, std::make_pair(script.slot, id)).second)
                        objectiveLate[c.args[0].i] = waited;
                } else {
                    for (size_t a = 0; a < c.args.size(); ++a) {
                        const char kind = ScriptRecordKind(c.id, static_cast<int>(a));
                        if (kind != '-' && kind != 'o' && !c.args[a].self && c.args[a].i >= 0) namedOtherwise.insert(c.args[a].i);
                    }
                }
                for (const SlotPair& pair : kSlotPairs) {
                    if (pair.id != c.id) continue;
                    const int w = c.args[static_cast<size_t>(pair.waypoint)].i;
                    const int slot = c.args[static_cast<size_t>(pair.slot)].i;
                    if (c.args[static_cast<size_t>(pair.waypoint)].self || w < 0) continue;
                    slotCounts[w] = std::max(slotCounts[w], std::max(slot, 0) + 1);
                }
                const int typeArg = SpawnedTypeArg(c.id);
                if (typeArg >= 0) spawned.emplace(c.args[static_cast<size_t>(typeArg)].i, where);
                if (typeArg >= 0 && file == triggers && c.args[static_cast<size_t>(typeArg)].i < kTargetableObjectType &&
                    !PlayersSide(c.args[static_cast<size_t>(typeArg)].i))
                {
                    const ScriptArg& at = c.args[c.id == SCRIPT_CMD_SpawnParachutist ? 1 : 2];
                    fightSlots[script.slot].insert(at.self || at.i < 0 ? -1 - script.slot : at.i);
                }
                if (c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild) {
                    const auto tpl = layout.waypointTemplates.find(c.args[0].i);
                    const int w = c.args[2].i;
                    if (tpl != layout.waypointTemplates.end() && !c.args[2].self && w >= 0) {
                        const auto have = waypointTemplate.find(w);
                        if (have != waypointTemplate.end() && have->second != tpl->second)
                            return fail(where + " spawns unit type " + std::to_string(c.args[0].i) + " at waypoint " +
                                        std::to_string(w) + ", which another unit type drives on");
                        waypointTemplate[w] = tpl->second;
                    }
                }
                char runner = 0;
                const int runnerArg = RunnerSlotArg(c.id, &runner);
                if (runner == kRunByDestruction) spawned.emplace(kTargetableObjectType, where);
                if (runnerArg >= 0 && c.args[static_cast<size_t>(runnerArg)].i >= 0) {
                    reachedTriggerSlots.insert(c.args[static_cast<size_t>(runnerArg)].i);
                    result.runnerOfSlot.emplace(c.args[static_cast<size_t>(runnerArg)].i, runner);
                    if (file == triggers) result.runnerNamedBy.emplace(c.args[static_cast<size_t>(runnerArg)].i, script.slot);
                }
                // Where the scripts put the player (and what he is made to look at), and the
                // waypoints allied soldiers spawn at.
                if (c.id == SCRIPT_CMD_TeleportMC || c.id == SCRIPT_CMD_SetMCOnTank) {
                    if (!c.args[0].self && c.args[0].i >= 0) playerPlaces.insert(c.args[0].i);
                    if (c.id == SCRIPT_CMD_TeleportMC && !c.args[1].self && c.args[1].i >= 0) playerLooks.insert(c.args[1].i);
                    if (c.id == SCRIPT_CMD_SetMCOnTank && !c.args[1].self && c.args[1].i >= 0) tankGuns.insert(c.args[1].i);
                }
                if (c.id == SCRIPT_CMD_SetMCOnJeepMG && !c.args[0].self && c.args[0].i >= 0) playerPlaces.insert(c.args[0].i);
                if ((c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild) && !c.args[2].self &&
                    c.args[2].i >= 0 && PlayersSide(c.args[0].i))
                    allyWaypoints.insert(c.args[2].i);
                if (c.id == SCRIPT_CMD_RunActorScript) {
                    actorScripts.insert(c.args[2].i);
                    (file == triggers ? actorFromTrigger : actorFromWaypoint)[c.args[2].i].insert(script.slot);
                    if (!c.args[0].self && c.args[0].i >= 0)
                        result.actorScriptAt.emplace(c.args[2].i, std::make_pair(c.args[0].i, std::max(0, c.args[1].i)));
                }
            }
        }
    }
    for (const auto& layoutTrigger : layout.triggerSlots) {
        if (!need(layoutTrigger.first, 't', "the layout's trigger for slot " + std::to_string(layoutTrigger.second)))
            return false;
    }
    // The soldiers that run the waypoint scripts.
    std::map<int, std::pair<int, int>> pools = layout.pools;
    if (waypoints != nullptr && !waypoints->scripts.empty()) {
        spawned.emplace(layout.soldierType, "the waypoint scripts' soldiers");
        if (pools.count(layout.soldierType) == 0) pools[layout.soldierType] = {layout.soldierPoolParam, 1};
        result.soldierType = layout.soldierType;
    }
    for (const auto& type : spawned) {
        if (pools.count(type.first) == 0)
            return fail(type.second + " spawns unit type " + std::to_string(type.first) +
                        ", for which the layout gives no pool");
    }
    // Entity 0 may be named as a soldier to control: the player's own soldier, whose record
    // then stands first.
    // Any other soldier a script hands control to stands beside the route, out of control.
    const bool playerFirst = ownRecords == 0 && needs.count(0) != 0 && needs[0].kind == 'v';
    // The level's own records serve the names that fall on them.
    for (const auto& n : needs) {
        if (n.first >= ownRecords) break;
        const char have = KindOfTemplate(out->TemplateOf(n.first));
        const bool serves = n.second.kind == 'a' ? have != '-' : ScriptRecordKindServes(n.second.kind, have);
        if (!serves)
            return fail(n.second.where + " needs " + KindName(n.second.kind) + " at level entity " +
                        std::to_string(n.first) + ", but the level's own record there is of template " +
                        std::to_string(out->TemplateOf(n.first)));
    }
    for (const auto& t : layout.triggerSlots) {
        if (t.first < ownRecords)
            return fail("the layout's trigger " + std::to_string(t.first) + " falls on the level's own records");
    }

    // The trigger slots run by triggers of their own along the route: every slot that no
    // layout trigger and no other runner reaches.
    std::set<int> layoutSlots;
    for (const auto& t : layout.triggerSlots) layoutSlots.insert(t.second);
    // The level's own triggers run the slots their records name.
    for (int index = 0; index < ownRecords; ++index) {
        int32_t slot = -1;
        if (out->TemplateOf(index) != TPL_TRIGGER || !out->IntParamOf(index, kTriggerScriptParam, &slot) || slot < 0)
            continue;
        layoutSlots.insert(slot);
        result.triggerOfSlot.emplace(slot, index);
    }
    std::vector<int> routeSlots;
    if (triggers != nullptr) {
        for (const ParsedScript& script : triggers->scripts) {
            if (layoutSlots.count(script.slot) == 0 && reachedTriggerSlots.count(script.slot) == 0)
                routeSlots.push_back(script.slot);
        }
    }
    std::sort(routeSlots.begin(), routeSlots.end());
    // Everything that walks the route, in slot order: the layout's triggers and the others.
    std::vector<std::pair<int, int>> onRoute;  // slot, layout record or -1
    for (int slot : routeSlots) onRoute.push_back({slot, -1});
    for (const auto& t : layout.triggerSlots) onRoute.push_back({t.second, t.first});
    // The layout's first slots lead and its last slots close the route.
    auto rank = [&](int slot) {
        for (size_t k = 0; k < layout.firstSlots.size(); ++k)
            if (layout.firstSlots[k] == slot) return -1000000 + static_cast<int>(k);
        for (size_t k = 0; k < layout.lastSlots.size(); ++k)
            if (layout.lastSlots[k] == slot) return 1000000 + static_cast<int>(k);
        return slot;
    };
    std::sort(onRoute.begin(), onRoute.end(), [&](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return rank(a.first) != rank(b.first) ? rank(a.first) < rank(b.first) : a < b;
    });
    // The traps among them (not the layout's first or last slots) stand past the route's end;
    // the others one after another along it: routeAt[k] is how far along the way the kth
    // stands (1 for a trap).
    std::set<int> traps;
    if (triggers != nullptr && layout.trapsPastTheEnd) {
        std::set<int> ends(layout.firstSlots.begin(), layout.firstSlots.end());
        ends.insert(layout.lastSlots.begin(), layout.lastSlots.end());
        for (const ParsedScript& script : triggers->scripts)
            if (ends.count(script.slot) == 0 && IsTrap(script)) traps.insert(script.slot);
    }
    // The route slots where a fight starts: those whose scripts, or the scripts they hand on to a
    // runner, send enemies on the ground, with the waypoints they send them to.
    // The way a player goes on while each countdown runs, by the slot it runs at its end (where the
    // layout asks): the soldiers that slot sends out stand that much further on, and the fight's
    // stretch is the longer for it.
    std::map<int, float> countdownLead;
    if (triggers != nullptr && layout.countdownWalk > 0.0f) {
        for (const ParsedScript& script : triggers->scripts) {
            for (const ParsedCommand& c : script.commands) {
                if (c.id != SCRIPT_CMD_SetCountDownTimer || c.args.size() < 2 || c.args[1].self) continue;
                const float walk = layout.countdownWalk * static_cast<float>(std::max(0, c.args[0].i)) / 1000.0f;
                countdownLead[c.args[1].i] = std::max(countdownLead[c.args[1].i], walk);
            }
        }
    }
    std::map<int, std::set<int>> strideFights;
    std::map<int, float> fightLead;  // route slot -> the longest countdown lead of the groups it sends out
    if (triggers != nullptr && layout.fightStride > 0.0f) {
        for (const ParsedScript& script : triggers->scripts) {
            const std::set<int> spawns = EnemySpawns(script);
            if (spawns.empty()) continue;
            int slot = script.slot;
            for (int hops = 0; hops < 16 && result.runnerNamedBy.count(slot) != 0; ++hops) slot = result.runnerNamedBy[slot];
            strideFights[slot].insert(spawns.begin(), spawns.end());
            const auto lead = countdownLead.find(script.slot);
            if (lead != countdownLead.end()) fightLead[slot] = std::max(fightLead[slot], lead->second);
        }
    }
    // Where the layout parts them: each waypoint the enemy's soldiers are sent to together (on
    // one spot) -> how many come there at most, and the most of any.
    std::map<int, int> parted;
    if (triggers != nullptr && layout.partedApart > 0.0f)
        for (const ParsedScript& script : triggers->scripts)
            for (const auto& t : SentTogether(script, slotCounts)) parted[t.first] = std::max(parted[t.first], t.second);
    if (layout.partedApart > 0.0f)
        for (const auto& own : layout.postsOf) parted[own.first] = std::max(parted[own.first], own.second);
    std::vector<float> routeAt(onRoute.size(), 1.0f);
    auto walks = [&](size_t k) { return onRoute[k].second >= 0 || traps.count(onRoute[k].first) == 0; };
    size_t walked = 0;
    const float routeLength = RouteLength(layout.route);
    float closest = 0;              // the least room between two route triggers
    std::vector<float> fightsOver;  // points of the way where a fight's room ends, in order
    std::set<int> spacedFights;     // with fightSpacing: the triggers that send a group of their own
    std::set<int> fightStarts;      // with fightStride: the slots that open a run of fights
    // With fightStride and partedApart: each waypoint a fight sends the enemy to -> how much
    // further on than the first of its places it stands (the fight's places one behind another).
    std::map<int, float> fightDepth;
    if (layout.fightSpacing > 0) {
        // The route's spacedFights: its triggers that send a group of their own, at a waypoint no trigger
        // before them sends soldiers to (one that sends more to a group already sent comes with it).
        std::set<int> sentTo;
        for (const auto& r : onRoute) {
            const auto f = fightSlots.find(r.first);
            if (f == fightSlots.end() || (r.second < 0 && traps.count(r.first) != 0)) continue;
            for (int w : f->second)
                if (sentTo.insert(w).second) spacedFights.insert(r.first);
        }
        for (const auto& r : onRoute) walked += r.second >= 0 || traps.count(r.first) == 0 ? 1 : 0;
        const float steps = static_cast<float>(walked + 1);
        // The way between two triggers: an even share of it, or where the layout spaces its spacedFights,
        // fightSpacing after each trigger that sends enemies, room for its fight before the next,
        // and an even share of the rest after the others.
        auto roomOf = [&](int slot) {
            const auto own = layout.fightRooms.find(slot);
            return own != layout.fightRooms.end() ? own->second : layout.fightSpacing;
        };
        float rooms = 0.0f;
        for (int slot : spacedFights) rooms += roomOf(slot);
        size_t quiet = 0;  // the quiet slots on the way with a room of their own
        for (const auto& r : onRoute) {
            if (spacedFights.count(r.first) != 0 || (r.second < 0 && traps.count(r.first) != 0)) continue;
            const auto own = layout.quietRooms.find(r.first);
            if (own == layout.quietRooms.end()) continue;
            rooms += own->second;
            ++quiet;
        }
        const float rest = routeLength - rooms;
        const float shortest = rest / (steps - static_cast<float>(spacedFights.size() + quiet));
        if (shortest < 20.0f)
            return fail("the route of " + std::to_string(static_cast<int>(routeLength)) + " units is too short for " +
                        std::to_string(spacedFights.size()) + " fights " +
                        std::to_string(static_cast<int>(layout.fightSpacing)) + " units apart and " +
                        std::to_string(walked - spacedFights.size()) + " other triggers");
        // A trigger that sends more soldiers to a group already sent stands with the one that
        // sent it, before the room for their fight.
        float along = 0;
        bool room = false;  // a fight's room is still to come
        float roomLength = layout.fightSpacing;
        float quietRoom = 0.0f;  // the last quiet slot's own room
        for (size_t k = 0, w = 0; k < onRoute.size(); ++k) {
            if (onRoute[k].second < 0 && traps.count(onRoute[k].first) != 0) continue;
            const bool joins = fightSlots.count(onRoute[k].first) != 0 && spacedFights.count(onRoute[k].first) == 0;
            if (w++ > 0 && room && !joins) {
                fightsOver.push_back((along + roomLength - shortest / 2.0f) / routeLength);
                along += roomLength;
                room = false;
            } else if (w > 1) {
                along += quietRoom > 0.0f ? quietRoom : shortest;
            }
            const auto ownRoom = layout.quietRooms.find(onRoute[k].first);
            quietRoom = spacedFights.count(onRoute[k].first) == 0 && ownRoom != layout.quietRooms.end() ? ownRoom->second : 0.0f;
            if (spacedFights.count(onRoute[k].first) != 0) {
                room = true;
                roomLength = roomOf(onRoute[k].first);
            }
            routeAt[k] = along / routeLength;
        }
        closest = shortest;
    } else if (layout.fightStride > 0.0f) {
        for (size_t k = 0; k < onRoute.size(); ++k) walked += walks(k) ? 1 : 0;
        // A fight's stretch follows its last trigger. Fights that send enemies to the same waypoint
        // (more of them at a place an earlier one filled) are one run, their triggers close together
        // (kPlainStride apart), so that each of its places is still ahead of the player when a script
        // of the run sends soldiers there.
        std::vector<size_t> fightEntries;  // the walked entries that start a fight, in the route's order
        std::map<int, size_t> lastAt;      // waypoint -> the last of them sending enemies there
        for (size_t k = 0; k < onRoute.size(); ++k) {
            const auto f = strideFights.find(onRoute[k].first);
            if (!walks(k) || f == strideFights.end()) continue;
            for (int w : f->second)
                if (w >= 0) lastAt[w] = fightEntries.size();
            fightEntries.push_back(k);
        }
        std::set<size_t> fightEnds, inRun;  // entries a fight's stretch follows; entries within a run
        // Where the layout parts the soldiers (partedApart): how much longer each fight's stretch
        // is for the places it fills one behind another (a waypoint's posts or slots, each a
        // place), and all of them together.
        std::map<size_t, float> deeper;
        float allDeeper = 0.0f;
        for (size_t i = 0, runEnd = 0, runStart = 0; i < fightEntries.size(); ++i) {
            if (i == 0 || i > runEnd) {
                runStart = i;
                fightStarts.insert(onRoute[fightEntries[i]].first);
            }
            runEnd = std::max(runEnd, i);
            for (int w : strideFights[onRoute[fightEntries[i]].first])
                if (w >= 0) runEnd = std::max(runEnd, lastAt[w]);
            if (i < runEnd) continue;
            fightEnds.insert(fightEntries[i]);
            if (layout.partedApart > 0.0f) {
                int places = 0;
                for (size_t r = runStart; r <= i; ++r) {
                    for (int w : strideFights[onRoute[fightEntries[r]].first]) {
                        if (w < 0 || fightDepth.count(w) != 0) continue;
                        fightDepth[w] = layout.partedApart * static_cast<float>(places);
                        const int slots = layout.slotsBehind > 0.0f && slotCounts.count(w) != 0 ? slotCounts[w] : 1;
                        places += std::max(1, std::max(slots, parted.count(w) != 0 ? parted[w] : 1));
                    }
                }
                deeper[fightEntries[i]] = layout.partedApart * static_cast<float>(std::max(0, places - 1));
                allDeeper += deeper[fightEntries[i]];
            }
            for (size_t r = runStart; r <= i; ++r) {
                const auto lead = fightLead.find(onRoute[fightEntries[r]].first);
                if (lead == fightLead.end()) continue;
                deeper[fightEntries[i]] += lead->second;
                allDeeper += lead->second;
                break;
            }
            for (size_t k = fightEntries[runStart]; k < fightEntries[i]; ++k)
                if (walks(k)) inRun.insert(k);
        }
        const size_t fightCount = fightEnds.size();
        // The stride after each walked trigger (the last one's to the way's end is a plain one more):
        // all equal, or a fight's after each fight, the least within a run, and the rest shared
        // among the others.
        float plainStride = routeLength / static_cast<float>(walked + 1), fightStride = plainStride;
        if (fightCount > 0) {
            const float close = kPlainStride * static_cast<float>(inRun.size());
            const float others = static_cast<float>(walked + 1 - fightCount - inRun.size());
            const float quiet = layout.quietStride > 0.0f ? layout.quietStride : kPlainStride;
            const float room = (routeLength - close - others * quiet - allDeeper) / static_cast<float>(fightCount);
            fightStride = std::max(plainStride, std::min(layout.fightStride, room));
            plainStride = (routeLength - close - fightStride * static_cast<float>(fightCount) - allDeeper) / others;
        }
        // The last slot of the waypoints the fights send soldiers to (where slotsBehind sets their
        // slots one behind another, the farthest of a group stands that many slots on).
        int deepestSlot = 0;
        for (const auto& f : strideFights)
            for (int w : f.second)
                if (slotCounts.count(w) != 0) deepestSlot = std::max(deepestSlot, slotCounts[w] - 1);
        float along = 0;
        std::vector<size_t> overAfter;  // the fight end each of fightsOver follows
        for (size_t k = 0, w = 0; k < onRoute.size(); ++k) {
            if (!walks(k)) continue;
            routeAt[k] = fightCount == 0 || routeLength <= 0 ? static_cast<float>(w) / static_cast<float>(walked + 1)
                                                             : along / routeLength;
            ++w;
            const float stretch = fightStride + (deeper.count(k) != 0 ? deeper[k] : 0.0f);
            if (fightEnds.count(k) != 0 && fightCount > 0) {
                // Where the fight's room ends: half way from the farthest of its group's places
                // to the next trigger (where the layout parts the soldiers, its own farthest).
                const float reach =
                    std::min(stretch, layout.partedApart > 0.0f
                                          ? layout.enemiesAhead + deeper[k]
                                          : layout.enemiesAhead + 4.0f * layout.enemiesApart +
                                                layout.slotsBehind * static_cast<float>(deepestSlot) +
                                                (deeper.count(k) != 0 ? deeper[k] : 0.0f));
                const float over = along + (reach + stretch) / 2.0f;
                if (over < routeLength) {
                    fightsOver.push_back(over / routeLength);
                    overAfter.push_back(k);
                }
            }
            along += fightEnds.count(k) != 0 ? stretch : inRun.count(k) != 0 ? kPlainStride : plainStride;
        }
        // Where the layout asks, the checkpoint's near edge (where a fallen player comes back:
        // where he entered it) stands just short of the next fight's trigger instead, past the
        // quiet triggers between: a player sent back there does not meet them (a blast beside
        // him, say) again before every try at the next fight. The box is kKeepAlong long.
        for (size_t i = 0; layout.checkpointShortOfNextFight > 0.0f && i < overAfter.size(); ++i) {
            for (size_t k = overAfter[i] + 1; k < onRoute.size(); ++k) {
                if (!walks(k) || fightStarts.count(onRoute[k].first) == 0) continue;
                const float at = routeAt[k] + (kKeepAlong / 2.0f - layout.checkpointShortOfNextFight) / routeLength;
                if (at > fightsOver[i]) fightsOver[i] = at;
                break;
            }
        }
        const float least = inRun.empty() ? std::min(plainStride, fightStride) : kPlainStride;
        closest = std::min(least, std::min(plainStride, fightStride));
    } else {
        // The slots that send the enemy out (soldiers or vehicles of his side): where the layout
        // asks, the slot after each stands fightSteps more steps of the way on, so that the fight
        // is met before the next script runs.
        std::set<int> fights;
        if (triggers != nullptr && layout.fightSteps > 0) {
            for (const ParsedScript& script : triggers->scripts) {
                for (const ParsedCommand& c : script.commands) {
                    const int typeArg = SpawnedTypeArg(c.id);
                    if (typeArg < 0 || c.id == SCRIPT_CMD_SpawnDriverOnJeep || c.id == SCRIPT_CMD_SpawnGunnerOnJeep ||
                        c.id == SCRIPT_CMD_SpawnSoldierOnHalftruck)
                        continue;
                    const int type = c.args[static_cast<size_t>(typeArg)].i;
                    if (type >= 0 && type < 10) fights.insert(script.slot);
                }
            }
        }
        float stepsWalked = 0;  // the walked slots' steps, the first slot at 0
        bool afterFight = false;
        for (const auto& r : onRoute) {
            if (r.second < 0 && traps.count(r.first) != 0) continue;
            if (walked++ > 0) stepsWalked += 1.0f + (afterFight ? layout.fightSteps : 0.0f);
            routeAt[&r - &onRoute[0]] = stepsWalked;
            afterFight = walked > 1 && fights.count(r.first) != 0;  // the start is no fight of the way
        }
        const float steps = walked > 0 ? stepsWalked + 2.0f : 1.0f;  // without fight steps: walked + 1
        for (size_t k = 0; k < onRoute.size(); ++k) {
            if (onRoute[k].second >= 0 || traps.count(onRoute[k].first) == 0) routeAt[k] /= steps;
        }
        // The slots the layout sets along the way itself; the others spread evenly between them (the
        // first at the start, the final checkpoint after the last).
        closest = routeLength / steps;
        if (!layout.slotsAlong.empty() && routeLength > 0) {
            std::map<size_t, float> fixed = {{walked, 1.0f}};  // walked order -> point of the way
            std::vector<size_t> walkedAt(onRoute.size(), walked);
            for (size_t k = 0, w = 0; k < onRoute.size(); ++k) {
                if (onRoute[k].second < 0 && traps.count(onRoute[k].first) != 0) continue;  // a trap
                walkedAt[k] = w;
                const auto set = layout.slotsAlong.find(onRoute[k].first);
                if (set != layout.slotsAlong.end()) fixed[w] = set->second / routeLength;
                ++w;
            }
            fixed.emplace(0, 0.0f);
            float before = -1.0f;
            for (const auto& f : fixed) {
                if (f.second <= before || f.second > 1.0f)
                    return fail("the layout sets slots along the way out of the route's order (at walked slot " +
                                std::to_string(f.first) + ")");
                before = f.second;
            }
            for (size_t k = 0; k < onRoute.size(); ++k) {
                if (walkedAt[k] == walked) continue;
                const auto next = fixed.lower_bound(walkedAt[k]);
                if (next->first == walkedAt[k]) {
                    routeAt[k] = next->second;
                    continue;
                }
                const auto prev = std::prev(next);
                routeAt[k] = prev->second + (next->second - prev->second) * static_cast<float>(walkedAt[k] - prev->first) /
                                                static_cast<float>(next->first - prev->first);
            }
            for (auto f = std::next(fixed.begin()); f != fixed.end(); ++f) {
                const auto prev = std::prev(f);
                closest = std::min(closest, (f->second - prev->second) * routeLength / static_cast<float>(f->first - prev->first));
            }
        }
    }
    std::map<int, std::array<float, 3>> layoutTriggerAt;
    // Route triggers do not overlap: a player on the route stands in one at most.
    const float side = std::max(20.0f, std::min(300.0f, closest * 0.6f));
    // A route trigger's box at a point of the way: `side` along it, and across it as wide as the
    // layout asks (along the nearer axis of the leg's heading).
    auto routeTriggerExtent = [&](float t) -> std::array<float, 3> {
        if (layout.routeTriggerWidth <= 0) return {{side, side, 400}};
        const std::array<float, 2> h = RouteHeading(layout.route, t);
        const float across = std::max(side, layout.routeTriggerWidth);
        return std::fabs(h[0]) >= std::fabs(h[1]) ? std::array<float, 3>{{side, across, 400}}
                                                   : std::array<float, 3>{{across, side, 400}};
    };
    for (size_t k = 0; k < onRoute.size(); ++k) {
        if (onRoute[k].second >= 0) layoutTriggerAt[onRoute[k].second] = AlongRoute(layout.route, routeAt[k]);
    }

    // Scene: the terrain under the route and the named scene objects.
    float minX = layout.route[0][0], maxX = minX, minY = layout.route[0][1], maxY = minY;
    for (const auto& p : layout.route) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    TerrainStyle style;
    style.height = [](float, float) { return 0.0f; };
    style.groundTexture = layout.groundTexture;
    style.pathTexture = layout.groundTexture;
    style.onPath = [](int, int) { return false; };
    if (layout.terrain) style = layout.terrain();
    for (int x = static_cast<int>(std::floor((minX - 512) / 1024)) * 1024; x < maxX + 512; x += 1024) {
        for (int y = static_cast<int>(std::floor((minY - 512) / 1024)) * 1024; y < maxY + 512; y += 1024) {
            if (!out->HasPatchAt(x, y)) out->AddPatch(TerrainPatch(x, y, style));
        }
    }
    // Where along the route each script runs (0 the start, 1 the end): a route trigger's slot
    // where its trigger stands, a slot another runner reaches where the slot naming it runs, an
    // actor script where the first script to run it does; the waypoint scripts nothing runs
    // spread along the way, each at its own waypoint.
    std::map<int, float> triggerAt, waypointAt;
    auto lower = [](std::map<int, float>& at, int key, float value) {
        const auto found = at.find(key);
        if (found == at.end() || value < found->second) {
            at[key] = value;
            return true;
        }
        return false;
    };
    for (size_t k = 0; k < onRoute.size(); ++k) lower(triggerAt, onRoute[k].first, routeAt[k]);
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& r : result.runnerNamedBy) {
            const auto namer = triggerAt.find(r.second);
            if (namer != triggerAt.end()) changed = lower(triggerAt, r.first, namer->second) || changed;
        }
    }
    // The walk of the countdown whose script first names a record, where one does (0: none).
    auto leadOf = [&](int index, float first) {
        float lead = 0.0f;
        const auto t = recordByTrigger.find(index);
        for (int slot : t != recordByTrigger.end() ? t->second : std::set<int>()) {
            const auto at = triggerAt.find(slot);
            const auto walk = countdownLead.find(slot);
            if (at != triggerAt.end() && walk != countdownLead.end() && at->second == first) lead = std::max(lead, walk->second);
        }
        return lead;
    };
    std::vector<int> unrun;  // waypoint scripts no actor-script command runs
    if (waypoints != nullptr) {
        for (const ParsedScript& script : waypoints->scripts)
            if (actorScripts.count(script.slot) == 0) unrun.push_back(script.slot);
    }
    for (size_t k = 0; k < unrun.size(); ++k)
        waypointAt[unrun[k]] = static_cast<float>(k + 1) / static_cast<float>(unrun.size() + 1);
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& a : actorFromTrigger) {
            for (int slot : a.second) {
                const auto from = triggerAt.find(slot);
                if (from != triggerAt.end()) changed = lower(waypointAt, a.first, from->second) || changed;
            }
        }
        for (const auto& a : actorFromWaypoint) {
            for (int slot : a.second) {
                const auto from = waypointAt.find(slot);
                if (from != waypointAt.end()) changed = lower(waypointAt, a.first, from->second) || changed;
            }
        }
    }
    // The first point of the way at which a script names a record or scene object; -1 none.
    auto firstNamed = [&](int index, const std::map<int, std::set<int>>& byTrigger,
                          const std::map<int, std::set<int>>& byWaypoint) {
        float first = 2.0f;
        const auto t = byTrigger.find(index);
        for (int slot : t != byTrigger.end() ? t->second : std::set<int>()) {
            const auto at = triggerAt.find(slot);
            if (at != triggerAt.end()) first = std::min(first, at->second);
        }
        const auto w = byWaypoint.find(index);
        for (int slot : w != byWaypoint.end() ? w->second : std::set<int>()) {
            const auto at = waypointAt.find(slot);
            if (at != waypointAt.end()) first = std::min(first, at->second);
        }
        return first > 1.0f ? -1.0f : first;
    };
    // What no script places stands where a level's art would: spread along the whole way.
    auto spread = [](int index) { return std::fmod(static_cast<float>(index) * 0.6180339f, 1.0f); };

    // The scene objects the scripts name (crates unless the layout says otherwise): ahead of
    // the script that first names them, beside the route; the ones below them along the way.
    for (int k = ownObjects; k <= highestObject; ++k) {
        const float first = firstNamed(k, objectByTrigger, objectByWaypoint);
        const auto own = layout.objectPlaces.find(k);
        const std::array<float, 3> p = own != layout.objectPlaces.end() ? own->second
                                       : first >= 0 ? BesideRoute(layout.route, style, first, kAheadOfTrigger, Across(k))
                                                    : BesideRoute(layout.route, style, spread(k), 0.0f, Across(k));
        out->AddSceneObject(layout.sceneModel, p, static_cast<float>((k * 37) % 360), 0);
    }
    result.sceneObjectCount = highestObject + 1;
    if (layout.dress) layout.dress(out);

    std::map<float, int> namedAt;  // a point of the way -> records placed for the script there so far
    struct Slotted {
        int index, templateId;
        WaypointSpec waypoint;
    };
    std::vector<Slotted> slotted;  // the waypoints whose slots are records of their own
    // The drives: the points of the way each runs through, and their link groups, numbered
    // after the level's own (a drive's waypoint leads to its first, each point but the last to
    // the next).
    std::map<int, std::vector<std::array<float, 3>>> drives;
    std::map<int, int> driveGroup;  // waypoint -> the link group its drive starts with
    int nextGroup = out->GroupCount();
    const float wayLength = RouteLength(layout.route);
    for (const auto& d : layout.drivesTo) {
        const float from = firstNamed(d.first, recordByTrigger, recordByWaypoint);
        const auto to = triggerAt.find(d.second);
        if (from < 0 || to == triggerAt.end() || wayLength <= 0) continue;
        const float end = std::min(1.0f, to->second + layout.drivePast / wayLength);
        std::vector<std::array<float, 3>>& points = drives[d.first];
        for (float t = from + 1000.0f / wayLength; t < end; t += 1000.0f / wayLength) points.push_back(AlongRoute(layout.route, t));
        points.push_back(AlongRoute(layout.route, end));
        driveGroup[d.first] = nextGroup;
        nextGroup += static_cast<int>(points.size());
    }
    // The posts of the soldiers sent to one spot together: a link group each, after the drives'.
    std::map<int, int> partedGroup;  // waypoint -> the link group leading on to its post
    for (const auto& p : parted)
        if (driveGroup.count(p.first) == 0) partedGroup[p.first] = nextGroup++;
    std::map<int, std::pair<int, WaypointSpec>> partedFrom;  // such a waypoint -> its template and record
    // The named records and the fillers below them.
    const int highest = needs.empty() ? -1 : needs.rbegin()->first;
    for (int index = 0; index <= highest; ++index) {
        const auto found = needs.find(index);
        const char kind = found == needs.end() ? '-' : found->second.kind;
        if (kind != '-') result.kinds[index] = kind;
        if (index < ownRecords) continue;
        if (index == 0 && playerFirst) {
            result.playerStart = out->AddPlayerStart(layout.route[0], layout.startYaw);
            continue;
        }
        const auto placed = layout.places.find(index);
        // Where a script first names it: a soldier's waypoint, an entity switched on, a target
        // stands ahead of that script's trigger, beside the way, so that what it releases meets
        // the player coming along the route; a soldier or vehicle handed to the player stands
        // beside him there.
        // Several records one script names stand apart, each a little further on.
        const float first = firstNamed(index, recordByTrigger, recordByWaypoint);
        const int order = first >= 0 ? namedAt[first]++ : 0;
        const float beside = index % 2 ? 180.0f : -180.0f;
        std::array<float, 3> at;
        float yaw = 0;  // a waypoint's: facing the player coming along the route, or on along it
        if (first < 0) {
            at = BesideRoute(layout.route, style, spread(index), 0.0f, Across(index));
        } else if (layout.objectivesLeadOn && objectiveAt.count(index) != 0 && namedOtherwise.count(index) == 0 &&
                   triggerAt.count(objectiveAt[index].first) != 0) {
            // An objective leads on along the way: to the trigger of the next script that sets
            // or clears its id (the way's end after the last), where the player reaching it is
            // given the next.
            // Where the layout says how fast the player goes on meanwhile (countdownWalk), a script
            // that sets the objective only after a delay has him that much further on by then: a
            // trigger he has passed meanwhile clears nothing of it, and the objective leads on to
            // the next one past that.
            const float late = routeLength > 0.0f ? layout.countdownWalk * static_cast<float>(objectiveLate[index]) / 1000.0f / routeLength
                                                  : 0.0f;
            const float from = triggerAt[objectiveAt[index].first];
            float next = 1.0f;
            for (int id : {objectiveAt[index].second, -1}) {
                for (int slot : objectiveSlots[id]) {
                    const auto there = triggerAt.find(slot);
                    if (there != triggerAt.end() && there->second > from + late) next = std::min(next, there->second);
                }
            }
            at = BesideRoute(layout.route, style, next, 0.0f, 0.0f);
            yaw = RouteYaw(layout.route, next, false);
        } else if (playerPlaces.count(index) != 0) {
            // Where the player is put: on the way at the script's trigger, facing on.
            at = BesideRoute(layout.route, style, first, 0.0f, 0.0f);
            yaw = RouteYaw(layout.route, first, false);
        } else if (playerLooks.count(index) != 0) {
            at = BesideRoute(layout.route, style, first, 400.0f, 0.0f);
        } else if (kind == 'v' || allyWaypoints.count(index) != 0) {
            // His own side: beside him, never on his spot.
            at = BesideRoute(layout.route, style, first, 250.0f * static_cast<float>(order % 4), beside);
            yaw = RouteYaw(layout.route, first, false);
        } else {
            // (Where the layout parts a fight's soldiers, each place of it one behind another.)
            const float ahead = (fightDepth.count(index) != 0 ? layout.enemiesAhead + fightDepth[index]
                                                              : layout.enemiesAhead + layout.enemiesApart * static_cast<float>(order % 5)) +
                                leadOf(index, first);
            at = BesideRoute(layout.route, style, first, ahead, Across(index + order));
            // Where the fights have stretches of their own, a group round a bend of the way
            // stands as far from the trigger as on a straight one: further on along the way.
            const std::array<float, 3> from = AlongRoute(layout.route, first);
            for (float on = ahead; layout.fightStride > 0.0f && on < ahead + 2000.0f &&
                                   std::hypot(at[0] - from[0], at[1] - from[1]) < ahead;
                 on += 50.0f)
                at = BesideRoute(layout.route, style, first, on, Across(index + order));
            yaw = RouteYaw(layout.route, first, true);
        }
        if (placed != layout.places.end()) at = placed->second;
        const auto onSlot = layout.placeOnSlot.find(index);
        for (size_t k = 0; onSlot != layout.placeOnSlot.end() && k < onRoute.size(); ++k) {
            if (onRoute[k].first == onSlot->second) at = AlongRoute(layout.route, routeAt[k]);
        }
        if (placed == layout.places.end() && (cameraGoals.count(index) != 0 || cameraLooks.count(index) != 0)) {
            at = CameraPoint(layout.route[0], style, index, cameraLooks.count(index) != 0);
            result.cameraPoints[index] = at;
        }
        if (kind == 'w') {
            WaypointSpec w;
            w.pos = at;
            w.yaw = yaw;
            w.slotCount = slotCounts.count(index) != 0 ? slotCounts[index] : 1;
            if (driveGroup.count(index) != 0) w.linkGroup = driveGroup[index];
            else if (partedGroup.count(index) != 0) w.linkGroup = partedGroup[index];
            result.waypointSlots[index] = w.slotCount;
            const auto tpl = waypointTemplate.find(index);
            const int templateId = tpl != waypointTemplate.end() ? tpl->second : static_cast<int>(TPL_FIRST_WAYPOINT);
            out->AddRecord(templateId, WaypointParams(w));
            if (layout.waypointSlotsFilled) slotted.push_back({index, templateId, w});
            if (partedGroup.count(index) != 0) partedFrom[index] = {templateId, w};
        } else if (kind == 'p') {
            ParticleEmitterSpec e;
            e.pos = at;
            e.extent = {{50, 50, 50}};
            // Beside a world of the level's own, an emitter waits for the script that starts
            // it: the level's frames spend nothing on smoke nobody there can see.
            e.enabled = ownRecords == 0;
            out->AddRecord(TPL_PARTICLE_EMITTER, ParticleEmitterParams(e));
        } else if (kind == 'g') {
            BulletGeneratorSpec g;
            g.pos = at;
            out->AddRecord(TPL_BULLET_GENERATOR, BulletGeneratorParams(g));
        } else if (kind == 'c') {
            CollisionSpec c;
            c.box.pos = at;
            c.box.extent = {{40, 40, 40}};
            out->AddCollision(c);
        } else if (kind == 'v') {
            const auto faces = layout.facing.find(index);
            out->AddPlayerStart(at, faces != layout.facing.end() ? faces->second : 0.0f, false);
        } else if (tankGuns.count(index) != 0) {
            // The gun SetMCOnTank puts the player at: a static object, whose scene object is the
            // model the game mounts on the tank and turns with him (an entity without one leaves
            // the player where he stands).
            out->AddStaticObject(kObjStationGun, at, yaw, false);
        } else if (kind == '-') {
            // A filler: a record of a template the game makes nothing of, so that it fills
            // no list of the level (the level's updatable entities are limited).
            out->AddRecord(TPL_FILLER, {});
        } else {
            // A trigger: the layout's own on the route; any other entity the scripts switch
            // stands away from the route and runs no script.
            TriggerSpec t;
            const auto layoutTrigger = layout.triggerSlots.find(index);
            if (layoutTrigger != layout.triggerSlots.end()) {
                t.box.pos = placed != layout.places.end() ? placed->second : layoutTriggerAt[index];
                t.enabled = layout.waitingTriggers.count(index) == 0;
                float along = 0;
                for (size_t k = 0; k < onRoute.size(); ++k)
                    if (onRoute[k].second == index) along = routeAt[k];
                t.box.extent = routeTriggerExtent(along);
                t.script = layoutTrigger->second;
                t.oneShot = true;
                result.triggerOfSlot[layoutTrigger->second] = index;
            } else {
                t.box.pos = at;
                t.box.extent = {{40, 40, 40}};
                const auto area = layout.areas.find(index);
                if (area != layout.areas.end()) t.box = area->second;
            }
            out->AddRecord(TPL_TRIGGER, TriggerParams(t));
        }
    }

    // A waypoint's slots: a record each, after it, naming it (a waypoint with slots and none of
    // them written has nowhere to put a soldier, an objective or an actor script). They stand
    // in a row across the way the waypoint faces, 70 units apart; where the layout asks
    // (slotsBehind), a waypoint the fights send soldiers to has them one behind another, the
    // first at the waypoint and each next one further from the player it faces.
    // Without fight strides (a layout that spaces its fights itself) every waypoint a trigger
    // script sends enemies to is such a waypoint, the ones the layout places included.
    std::set<int> fightWaypoints;
    std::vector<std::array<float, 3>> fightSpots;  // where the fights' soldiers stand, a place each slot
    std::vector<float> spotReach;                  // how far each one's guns reach
    for (const auto& f : strideFights) fightWaypoints.insert(f.second.begin(), f.second.end());
    if (triggers != nullptr && (layout.slotsBehind > 0.0f || layout.coverWhereGunsReach > 0.0f) && layout.fightStride <= 0.0f)
        for (const ParsedScript& script : triggers->scripts)
            for (int w : EnemySpawns(script))
                if (w >= 0) fightWaypoints.insert(w);
    for (const Slotted& w : slotted) {
        const float radians = w.waypoint.yaw * 0.0174532925f;
        const float sx = -std::sin(radians), sy = std::cos(radians);
        const auto own = layout.slotsBehindOf.find(w.index);
        const float behind = own != layout.slotsBehindOf.end() ? own->second : layout.slotsBehind;
        for (int slot = 0; slot < w.waypoint.slotCount; ++slot) {
            WaypointSpec child;
            const float across = 70.0f * (static_cast<float>(slot) - static_cast<float>(w.waypoint.slotCount - 1) / 2.0f);
            float x = w.waypoint.pos[0] + sx * across, y = w.waypoint.pos[1] + sy * across;
            // (Never off the ground: past the way's end they keep the row.)
            const float bx = w.waypoint.pos[0] - std::cos(radians) * behind * static_cast<float>(slot);
            const float by = w.waypoint.pos[1] - std::sin(radians) * behind * static_cast<float>(slot);
            if (behind > 0.0f && fightWaypoints.count(w.index) != 0 && out->GroundUnder(bx, by)) {
                x = bx;
                y = by;
            }
            // With slotsAtTheirHeight, as high over the ground as the waypoint itself (a plane's,
            // in the air).
            const float above = layout.slotsAtTheirHeight ? w.waypoint.pos[2] - style.height(w.waypoint.pos[0], w.waypoint.pos[1]) : 0.0f;
            child.pos = {{x, y, style.height(x, y) + std::max(0.0f, above)}};
            child.yaw = w.waypoint.yaw;
            child.isChild = true;
            child.parent = w.index;
            if (slot == 0 && partedFrom.count(w.index) != 0) partedFrom[w.index].second.pos = child.pos;
            out->AddRecord(w.templateId, WaypointParams(child));
            if (fightWaypoints.count(w.index) != 0 && layout.metInTheOpen.count(w.index) == 0) {
                fightSpots.push_back(child.pos);
                const auto far = layout.gunsReachOf.find(w.index);
                spotReach.push_back(far != layout.gunsReachOf.end() ? far->second : layout.coverWhereGunsReach);
            }
        }
    }

    // Where each of the fights' soldiers first reaches the way (coverWhereGunsReach): a barrier
    // across its middle, turned to face him. One place of a soldier covers another within a few
    // steps of it; none stands by the way's start, where the player is set down.
    // The posts the soldiers sent to one spot together walk on to (written below): each slot a
    // place, one behind another from the spot.
    auto postSpots = [&](int waypoint, const WaypointSpec& from, int slots) {
        const float radians = from.yaw * 0.0174532925f;
        const auto own = layout.partedApartOf.find(waypoint);
        const float apart = own != layout.partedApartOf.end() ? own->second : layout.partedApart;
        std::vector<std::array<float, 3>> spots;
        std::array<float, 3> last = from.pos;
        for (int slot = 0; slot < slots; ++slot) {
            const float back = apart * static_cast<float>(slot);
            const float x = from.pos[0] - std::cos(radians) * back, y = from.pos[1] - std::sin(radians) * back;
            if (out->GroundUnder(x, y)) last = {{x, y, style.height(x, y)}};
            spots.push_back(last);
        }
        return spots;
    };
    if (layout.coverWhereGunsReach > 0.0f && routeLength > 0.0f) {
        const float kSameCover = 100.0f, kClearOfTheStart = 300.0f;
        std::vector<float> reachedAt;
        // (Where a fight's soldiers walk on to posts, each post's too: they fight from there.)
        for (const auto& p : partedFrom) {
            if (fightWaypoints.count(p.first) == 0 || layout.metInTheOpen.count(p.first) != 0) continue;
            const auto far = layout.gunsReachOf.find(p.first);
            for (const std::array<float, 3>& post : postSpots(p.first, p.second.second, parted[p.first])) {
                fightSpots.push_back(post);
                spotReach.push_back(far != layout.gunsReachOf.end() ? far->second : layout.coverWhereGunsReach);
            }
        }
        for (size_t k = 0; k < fightSpots.size(); ++k) {
            const std::array<float, 3>& spot = fightSpots[k];
            const float guns = spotReach[k];
            float off = 0.0f;
            const float along = NearestAlong(layout.route, spot[0], spot[1], &off);
            if (off >= guns) continue;
            const float reach = std::sqrt(guns * guns - off * off);
            float at = std::max(kClearOfTheStart, along - reach);
            // Not where it and a solid of the layout (the corner of a block of houses the way goes
            // round) leave a gap too narrow to walk through: a few steps on.
            if (layout.coverGapToSolids > 0.0f) {
                const float kStep = 20.0f, kFurthest = 400.0f;
                const float halfFace = (layout.coverWhereGunsReachLow ? 240.0f : layout.gunsReachCoverWidth) / 2.0f;
                for (float moved = 0.0f; moved < kFurthest && at + kStep < routeLength; moved += kStep, at += kStep) {
                    const std::array<float, 3> middle = BesideRoute(layout.route, style, at / routeLength, 0.0f, 0.0f);
                    const float across = (RouteYaw(layout.route, at / routeLength, false) + 90.0f) * 0.0174532925f;
                    // The gap round either end, whichever way it is measured: the corner of a
                    // block just past a bend stands off the cover's end slantwise, beside the
                    // street's middle rather than straight across it.
                    bool narrow = false;
                    for (float side : {-1.0f, 1.0f}) {
                        const float endX = middle[0] + std::cos(across) * side * halfFace;
                        const float endY = middle[1] + std::sin(across) * side * halfFace;
                        for (float out = kStep; out <= layout.coverGapToSolids && !narrow; out += kStep)
                            for (float turn = 0.0f; turn < 360.0f && !narrow; turn += 15.0f)
                                narrow = InALayoutSolid(layout, endX + std::cos(turn * 0.0174532925f) * out,
                                                        endY + std::sin(turn * 0.0174532925f) * out);
                    }
                    if (!narrow) break;
                }
            }
            if (at >= routeLength ||
                std::any_of(reachedAt.begin(), reachedAt.end(), [&](float a) { return std::fabs(a - at) < kSameCover; }))
                continue;
            reachedAt.push_back(at);
        }
        std::sort(reachedAt.begin(), reachedAt.end());
        for (float at : reachedAt) {
            CollisionSpec cover;
            cover.box.pos = BesideRoute(layout.route, style, at / routeLength, 0.0f, 0.0f);
            cover.box.yaw = RouteYaw(layout.route, at / routeLength, false) + 90.0f;
            if (layout.coverWhereGunsReachLow) {
                cover.box.extent = {{240, 60, 70}};
                cover.kind = kKindLowCover;
                out->AddSceneObject(kObjSandbags, cover.box.pos, cover.box.yaw, ScenePackedFlags(15, 0, false, 0));
            } else {
                cover.box.extent = {{layout.gunsReachCoverWidth, 40, 200}};
                cover.kind = kKindHighCover;
                if (layout.gunsReachCoverWidth == kBarrierWidth) {
                    out->AddStaticObject(kObjBarrier, cover.box.pos, cover.box.yaw, false);
                } else {
                    // The barrier's model drawn as wide as its solid.
                    out->AddSceneObject(kObjBarrier, cover.box.pos, cover.box.yaw, ScenePackedFlags(15, 0, false, 0),
                                        {{layout.gunsReachCoverWidth / kBarrierWidth, 1.0f, 1.0f}});
                }
            }
            out->AddCollision(cover);
        }
    }

    // The drives: their points, each leading to the next, of the kind of the waypoint they
    // start from, facing on to the next.
    for (const auto& d : drives) {
        const auto tpl = waypointTemplate.find(d.first);
        const int templateId = tpl != waypointTemplate.end() ? tpl->second : static_cast<int>(TPL_FIRST_WAYPOINT);
        const int group = driveGroup[d.first];
        for (size_t k = 0; k < d.second.size(); ++k) {
            WaypointSpec w;
            const std::array<float, 3>& p = d.second[k];
            w.pos = {{p[0], p[1], style.height(p[0], p[1])}};
            w.size = {{200, 200, 300}};
            const std::array<float, 3>& to = k + 1 < d.second.size() ? d.second[k + 1] : p;
            const std::array<float, 3>& from = k > 0 ? d.second[k - 1] : p;
            w.yaw = std::atan2(to[1] - from[1], to[0] - from[0]) * 57.2957795f;
            w.linkGroup = k + 1 < d.second.size() ? group + static_cast<int>(k) + 1 : -1;
            out->AddGroup({static_cast<uint16_t>(out->AddRecord(templateId, WaypointParams(w)))});
        }
    }

    // The soldiers sent to one spot together each walk on to a post of his own: a waypoint the
    // spot's link group leads to, a slot for each of them, the first on the spot and each next
    // one partedApart further from the player the spot faces (short of the ground's edge), so
    // that they come into his reach one after another.
    for (const auto& p : partedFrom) {
        const WaypointSpec& from = p.second.second;
        WaypointSpec post;
        post.pos = from.pos;
        post.yaw = from.yaw;
        post.slotCount = parted[p.first];
        const int index = out->AddRecord(p.second.first, WaypointParams(post));
        for (const std::array<float, 3>& spot : postSpots(p.first, from, post.slotCount)) {
            WaypointSpec child;
            child.pos = spot;
            child.yaw = from.yaw;
            child.isChild = true;
            child.parent = index;
            out->AddRecord(p.second.first, WaypointParams(child));
        }
        out->AddGroup({static_cast<uint16_t>(index)});
        result.posts[p.first] = index;
    }

    // The route: a trigger for each slot no other runner reaches, the first one the start; the
    // traps in a row across the way 400 units past its end, beyond the final checkpoint.
    const std::array<float, 2> last = RouteHeading(layout.route, 1.0f);
    const float trapCount = static_cast<float>(onRoute.size() - walked);
    float trap = 0;
    for (size_t k = 0; k < onRoute.size(); ++k) {
        if (onRoute[k].second >= 0) continue;
        TriggerSpec t;
        t.box.pos = AlongRoute(layout.route, routeAt[k]);
        t.box.extent = routeTriggerExtent(routeAt[k]);
        if (traps.count(onRoute[k].first) != 0) {
            const float across = 80.0f * (trap++ - (trapCount - 1.0f) / 2.0f);
            const float x = t.box.pos[0] + last[0] * 400.0f - last[1] * across;
            const float y = t.box.pos[1] + last[1] * 400.0f + last[0] * across;
            t.box.pos = {{x, y, style.height(x, y)}};
            t.box.extent = {{40, 40, 400}};
        }
        const auto box = layout.slotBoxes.find(onRoute[k].first);
        if (box != layout.slotBoxes.end()) t.box = box->second;
        t.script = onRoute[k].first;
        t.oneShot = true;
        const int index = out->AddRecord(TPL_TRIGGER, TriggerParams(t));
        result.triggerOfSlot[onRoute[k].first] = index;
    }
    if (!onRoute.empty()) result.startTrigger = result.triggerOfSlot[onRoute[0].first];

    // Sandbags across the way a little ahead of each trigger that sends enemies: low cover the
    // player meets before the fight, between him and the soldiers ahead.
    for (size_t k = 0; layout.fightCover > 0 && k < onRoute.size(); ++k) {
        if (spacedFights.count(onRoute[k].first) == 0) continue;
        CollisionSpec cover;
        cover.box.pos = BesideRoute(layout.route, style, routeAt[k], layout.fightCover, 0.0f);
        cover.box.yaw = RouteYaw(layout.route, routeAt[k], false) + 90.0f;
        cover.box.extent = {{240, 60, 70}};
        cover.kind = kKindLowCover;
        result.fightCovers.push_back(cover.box);
        if (layout.fightCoverGap <= 0.0f) {
            out->AddCollision(cover);
            out->AddSceneObject(kObjSandbags, cover.box.pos, cover.box.yaw, ScenePackedFlags(15, 0, false, 0));
            continue;
        }
        // Two shorter walls of sandbags, one either side of the gap, their outer ends where the
        // whole one's are.
        const float whole = cover.box.extent[0];
        const float half = std::max(0.0f, whole - layout.fightCoverGap / 2.0f) / 2.0f;
        const float radians = cover.box.yaw * 0.0174532925f;
        for (float side : {-1.0f, 1.0f}) {
            CollisionSpec part = cover;
            const float off = side * (whole - half);
            const float x = cover.box.pos[0] + std::cos(radians) * off, y = cover.box.pos[1] + std::sin(radians) * off;
            part.box.pos = {{x, y, style.height(x, y)}};
            part.box.extent[0] = half;
            out->AddCollision(part);
            out->AddSceneObject(kObjSandbags, part.box.pos, part.box.yaw, ScenePackedFlags(15, 0, false, 0),
                                {{half / whole, 1.0f, 1.0f}});
        }
    }
    // Each fight's cover: a barrier (high cover) right of the way's track a few steps past its
    // trigger, ahead of where the player stands when its group spawns, and another left of it
    // short of the group; both lie across the line to the group and leave the track open (a
    // player walking the way is not stopped by them). High covers both: a soldier standing behind
    // one is out of the group's sight.
    for (int slot : fightStarts) {
        const auto at = triggerAt.find(slot);
        if (layout.fightCoverShort <= 0.0f || at == triggerAt.end() || at->second >= 1.0f) continue;
        struct Cover {
            float ahead, across;
            int model, kind;
            std::array<float, 3> extent;
        } const covers[] = {
            {layout.fightCoverFirst, layout.fightCoverFirstAcross, kObjBarrier, kKindHighCover, {{250, 40, 200}}},
            {std::max(0.0f, layout.enemiesAhead - layout.fightCoverShort), 320.0f, kObjBarrier, kKindHighCover, {{250, 40, 200}}},
        };
        for (const Cover& c : covers) {
            // (Where the guns' reach sets the nearer barriers, the first of these is theirs.)
            if (&c == &covers[0] && layout.coverWhereGunsReach > 0.0f) continue;
            CollisionSpec cover;
            cover.box.pos = BesideRoute(layout.route, style, at->second, c.ahead, c.across);
            cover.box.yaw = RouteYaw(layout.route, std::min(1.0f, at->second + c.ahead / routeLength), false) + 90.0f;
            cover.box.extent = c.extent;
            cover.kind = c.kind;
            out->AddStaticObject(c.model, cover.box.pos, cover.box.yaw, false);
            out->AddCollision(cover);
        }
    }

    // Waypoints beside the route for the waypoint scripts no actor-script command reaches.
    if (waypoints != nullptr) {
        int k = 0;
        for (const ParsedScript& script : waypoints->scripts) {
            if (actorScripts.count(script.slot) != 0) continue;
            WaypointSpec w;
            w.pos = BesideRoute(layout.route, style, waypointAt[script.slot], 0.0f, Across(k));
            w.slotCount = 0;  // its own one slot, which runs its script
            w.script = script.slot;
            const int index = out->AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(w));
            result.waypointOfSlot[script.slot] = index;
            result.waypointSlots[index] = 1;
            ++k;
        }
    }

    // One visibility box over the whole world: every trigger sees the player. A level with
    // boxes of its own keeps them for its ground; the new box covers the route and the
    // waypoints beside it, and sees itself.
    float groundMinX = minX, groundMaxX = maxX, groundMinY = minY, groundMaxY = maxY;
    for (size_t k = ownPatches; k < out->Scene().patches.size(); ++k) {
        for (const auto& v : out->Scene().patches[k].vertices) {
            groundMinX = std::min(groundMinX, static_cast<float>(v[0]));
            groundMaxX = std::max(groundMaxX, static_cast<float>(v[0]));
            groundMinY = std::min(groundMinY, static_cast<float>(v[1]));
            groundMaxY = std::max(groundMaxY, static_cast<float>(v[1]));
        }
    }
    BoxSpec all;
    all.pos = {{(groundMinX + groundMaxX) / 2.0f, (groundMinY + groundMaxY) / 2.0f, -2000.0f}};
    const float margin = 2048.0f;  // the ground the route's patches cover and a little more
    all.extent = {{groundMaxX - groundMinX + margin, groundMaxY - groundMinY + margin, 8000.0f}};
    // Where the route's ground meets the level's own, its box sees the level's boxes too.
    const int ownBoxes = out->BoxCount();
    std::vector<int> seen = {ownBoxes};
    bool meets = false;
    if (ownPatches > 0 && out->Scene().patches.size() > ownPatches) {
        float ownMinX = 1e30f, ownMaxX = -1e30f, ownMinY = 1e30f, ownMaxY = -1e30f;
        for (size_t k = 0; k < ownPatches; ++k) {
            for (const auto& v : out->Scene().patches[k].vertices) {
                ownMinX = std::min(ownMinX, static_cast<float>(v[0]));
                ownMaxX = std::max(ownMaxX, static_cast<float>(v[0]));
                ownMinY = std::min(ownMinY, static_cast<float>(v[1]));
                ownMaxY = std::max(ownMaxY, static_cast<float>(v[1]));
            }
        }
        meets = groundMinX <= ownMaxX && ownMinX <= groundMaxX && groundMinY <= ownMaxY && ownMinY <= groundMaxY;
        if (meets)
            for (int box = 0; box < ownBoxes; ++box) seen.push_back(box);
    }
    out->AddVisibilityBox(all, seen);
    // And from the level's own ground the route's is seen: soldiers coming along it are drawn.
    for (int box = 0; meets && box < ownBoxes; ++box) out->AddBoxNeighbour(box, ownBoxes);

    for (float t : layout.checkpointsAt) {
        BoxSpec keep;
        keep.pos = AlongRoute(layout.route, std::min(1.0f, std::max(0.0f, t)));
        // Across the way as wide as its triggers where the layout widens them, else a square a
        // player walking the way cannot pass beside.
        keep.extent = layout.routeTriggerWidth > 0 ? routeTriggerExtent(t) : std::array<float, 3>{{300, 300, 400}};
        if (layout.routeTriggerWidth > 0 && layout.checkpointWidth > 0) {
            const std::array<float, 2> h = RouteHeading(layout.route, t);
            keep.extent[std::fabs(h[0]) >= std::fabs(h[1]) ? 1 : 0] = std::max(side, layout.checkpointWidth);
        }
        keep.extent[2] = 400;
        result.checkpoints.push_back(out->AddCheckpoint(keep, 1));
    }
    // Where the layout keeps the player's progress after each fight: at the end of its room,
    // before the next trigger; across the whole of the ground beside the way, so that a player
    // who went round the fight off the track still passes it.
    for (float t : layout.checkpointAfterFights ? fightsOver : std::vector<float>()) {
        BoxSpec keep;
        keep.pos = AlongRoute(layout.route, t);
        const std::array<float, 2> h = RouteHeading(layout.route, t);
        const float across = std::max(1200.0f, layout.routeTriggerWidth);
        keep.extent = std::fabs(h[0]) >= std::fabs(h[1]) ? std::array<float, 3>{{kKeepAlong, across, 400}}
                                                         : std::array<float, 3>{{across, kKeepAlong, 400}};
        result.checkpoints.push_back(out->AddCheckpoint(keep, 1));
    }
    // The checkpoints along the way, in its order, and the final one at its end.
    const float length = RouteLength(layout.route);
    for (float d = layout.checkpointEvery; layout.checkpointEvery > 0.0f && d < length - layout.checkpointEvery / 2.0f;
         d += layout.checkpointEvery) {
        BoxSpec box;
        box.pos = AlongRoute(layout.route, d / length);
        box.extent = {{300, 300, 400}};
        result.checkpoints.push_back(out->AddCheckpoint(box, 1));
    }
    BoxSpec end;
    end.pos = layout.route.back();
    end.extent = {{300, 300, 400}};
    if (layout.endAsWideAsTheWay && layout.routeTriggerWidth > 0) end.extent = routeTriggerExtent(1.0f);
    result.finalCheckpoint = out->AddCheckpoint(end, 2);
    LevelSettingsSpec settings = layout.settings;
    for (const auto& pool : pools) {
        if (pool.second.first < 0 || pool.second.first >= static_cast<int>(settings.poolSizes.size()))
            return fail("the layout's pool for unit type " + std::to_string(pool.first) + " names no pool parameter");
        settings.poolSizes[static_cast<size_t>(pool.second.first)] += pool.second.second;
    }
    int ownSettings = -1, ownPlayer = -1;
    for (int index = 0; index < ownRecords; ++index) {
        if (ownSettings < 0 && out->TemplateOf(index) == TPL_LEVEL_SETTINGS) ownSettings = index;
        if (ownPlayer < 0 && out->TemplateOf(index) == TPL_PLAYER_SOLDIER) ownPlayer = index;
    }
    if (ownSettings >= 0) {
        for (size_t param = 0; param < settings.poolSizes.size(); ++param) {
            const int extra = settings.poolSizes[param] - layout.settings.poolSizes[param];
            if (extra != 0) out->AddToLevelSettingsPool(static_cast<int>(param), extra);
        }
    } else {
        out->AddLevelSettings(settings);
    }
    if (ownPlayer >= 0) {
        result.playerStart = ownPlayer;
    } else if (!playerFirst) {
        result.playerStart = out->AddPlayerStart(layout.route[0], layout.startYaw);
    }
    for (const CollisionSpec& solid : layout.solids) out->AddCollision(solid);
    for (const RewardSpec& pickup : layout.pickups) out->AddRecord(TPL_REWARD, RewardParams(pickup));
    result.recordCount = out->RecordCount();
    if (map != nullptr) *map = result;
    return true;
}

void UseCampaignPools(ScriptWorldLayout* layout, int soldiers, const ParsedScriptFile& triggers) {
    // Unit type -> {level settings pool parameter, waypoint template (-1 any)}: the riflemen of
    // both sides, the jeeps, tanks, half-tracks, aircraft, water transporters, gliders, gulls
    // and targets.
    struct Type {
        int type, param, waypoints;
    };
    const Type types[] = {{0, 1, -1},  {1, 1, -1},  {2, 1, -1},  {3, 1, -1},   {10, 0, -1},  {11, 0, -1},
                          {12, 0, -1}, {13, 0, -1}, {4, 5, 10},  {19, 4, 10},  {6, 3, 6},    {8, 3, 6},
                          {17, 2, 6},  {7, 6, 9},   {18, 6, 9},  {9, 9, 15},   {16, 9, 15},  {14, 7, 7},
                          {15, 8, 8},  {20, 10, -1}, {21, 11, -1}};
    std::set<int> spawned;
    for (const ParsedScript& script : triggers.scripts) {
        for (const ParsedCommand& c : script.commands) {
            const int typeArg = SpawnedTypeArg(c.id);
            if (typeArg >= 0) spawned.insert(c.args[static_cast<size_t>(typeArg)].i);
            if (c.id == SCRIPT_CMD_EnableKeldaTargetableObject || c.id == SCRIPT_CMD_EnableMaxTargetableObject)
                spawned.insert(kTargetableObjectType);
        }
    }
    for (const Type& t : types) {
        if (t.waypoints >= 0) layout->waypointTemplates[t.type] = t.waypoints;
        if (spawned.count(t.type) == 0) continue;
        // The vehicles are fewer: two of each kind.
        layout->pools[t.type] = {t.param, t.waypoints >= 0 ? std::min(soldiers, 2) : soldiers};
    }
}

ParsedScriptFile CompiledScriptFile(int level, ScriptTable table) {
    ParsedScriptFile file;
    char name[32];
    std::snprintf(name, sizeof name, "level%02d_%s.txt", level, table == SCRIPT_TABLE_TRIGGER ? "triggers" : "waypoints");
    file.name = name;
    file.level = level;
    file.table = table;
    if (level < 1 || level >= kScriptLevels) return file;
    const LevelScriptTables& tables = kLevelScriptTables[level];
    const int count = table == SCRIPT_TABLE_TRIGGER ? tables.triggerCount : tables.waypointCount;
    const ScriptBody* const* bodies = table == SCRIPT_TABLE_TRIGGER ? tables.trigger : tables.waypoint;
    for (int slot = 0; slot < count; ++slot) {
        const ScriptBody& body = *bodies[slot];
        ParsedScript script;
        script.slot = slot;
        script.label = body.label;
        script.flags = body.flags;
        for (int k = 0; k < body.count; ++k) {
            ParsedCommand c;
            c.id = body.commands[k].id;
            c.line = body.commands[k].line;
            for (int a = 0; a < ScriptCommandArity(c.id); ++a) c.args.push_back(body.commands[k].args[a]);
            script.commands.push_back(c);
        }
        file.scripts.push_back(script);
    }
    return file;
}

namespace {
// How far right of the way the enemies a player on foot does not fight stand, and the yard of
// houses they stand in: its row along the way (how far right of it, how deep and high) and how
// far along the way it reaches either side of them, its ends closed to the ground's edge.
const float kYardScreenedOff = 495.0f;
const float kYardScreenOff = 330.0f;
const float kYardScreenDepth = 60.0f;
const float kYardScreenHigh = 300.0f;
const float kYardHalf = 1200.0f;
// How far either side of a straight way's middle its ground reaches.
const float kWayGroundHalf = 1024.0f;
// The wall model's own depth and height.
const float kWallModelDepth = 20.0f;
const float kWallModelHigh = 150.0f;
}  // namespace

std::set<int> UnfoughtOnFoot(int level, const std::set<int>& unitTypes, bool untargetable) {
    std::set<int> unfought;
    const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    for (const ParsedScript& script : triggers.scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self && unitTypes.count(c.args[0].i) != 0)
                unfought.insert(c.args[2].i);
            if (untargetable && c.id == SCRIPT_CMD_ActorSetUntargetableWp && !c.args[0].self) unfought.insert(c.args[0].i);
        }
    }
    return unfought;
}

std::vector<YardWall> YardsBesideTheWay(ScriptWorldLayout* layout, const std::set<int>& unfought) {
    std::vector<YardWall> screens;
    ScriptWorldMap trialMap;
    const LevelBuilder trial = BuildRouteWorld(layout->level, *layout, &trialMap);
    for (int u : unfought) {
        std::array<float, 3> at{};
        if (!trial.PositionOf(u, &at)) continue;
        const float along = NearestAlong(layout->route, at[0], at[1]);
        layout->places[u] = WayPoint(layout->route, along, -kYardScreenedOff);
        // The yard: a row of houses along the way, and one across at either end to the ground's
        // edge (a player who went round the row's end stood in their sights).
        float heading = 0.0f;
        const std::array<float, 3> middle = WayPoint(layout->route, along, -kYardScreenOff, &heading);
        layout->solids.push_back(SolidAt(middle, heading, 2.0f * kYardHalf, kYardScreenDepth, kYardScreenHigh, kKindObstacle));
        for (float on = -kYardHalf + 200.0f; on < kYardHalf; on += 400.0f)
            screens.push_back({WayPoint(layout->route, along + on, -kYardScreenOff), heading});
        const float deep = kWayGroundHalf - kYardScreenOff;
        for (float end : {-kYardHalf, kYardHalf}) {
            const std::array<float, 3> side = WayPoint(layout->route, along + end, -kYardScreenOff - deep / 2.0f);
            layout->solids.push_back(SolidAt(side, heading + 90.0f, deep, kYardScreenDepth, kYardScreenHigh, kKindObstacle));
            for (float out = 200.0f; out < deep; out += 400.0f)
                screens.push_back({WayPoint(layout->route, along + end, -kYardScreenOff - out), heading + 90.0f});
        }
    }
    return screens;
}

void DressYards(LevelBuilder* level, const std::vector<YardWall>& walls) {
    for (const YardWall& w : walls)
        level->AddSceneObject(kObjWall, w.middle, w.heading, ScenePackedFlags(15, 0, false, 0),
                              {{1.0f, kYardScreenDepth / kWallModelDepth, kYardScreenHigh / kWallModelHigh}});
}

}  // namespace sample
}  // namespace datakit
