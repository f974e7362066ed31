#pragma once
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/scripting/ScriptParser.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/formats/LevelPickupRecords.h"
#include "game/entities/EntityTemplates.h"

// The world builder: from a level's script files and a small layout it writes the level's
// entity and scene records so that every script of the level can run in it.
//
// - Every level-entity index a command names is a record of the kind every naming command
//   accepts (a trigger where Freeze names it, a particle emitter where TriggerStartParticles
//   does, any entity where Enable does); two commands that need different kinds of one index
//   fail, naming both. A waypoint has as many slots as the highest slot any command names,
//   plus one. Indices below the highest named one that nothing names are inert fillers:
//   records of template TPL_FILLER, of which the game makes no entity.
// - Every scene object a command names exists at its index; the ones below it are fillers.
// - Every unit type a command spawns needs a pool from the layout.
// - Every trigger script that no other runner reaches (a trigger the layout names, a skip,
//   countdown or destruction slot a command names) is run by a trigger of its own; those
//   triggers stand one after another along the layout's route, the start trigger first, and
//   a final checkpoint (type 2) closes the route. Where the layout says so
//   (trapsPastTheEnd), a trap (a script that, outside a cut-scene, fails the mission or deals
//   the player 100 or more at a blow, a hit or a blast set off beside him) is no stretch of
//   the way: its trigger stands in a row across the way 400 units past the route's end,
//   beyond the final checkpoint. Every waypoint script no
//   actor-script command reaches runs at a waypoint of its own beside the route.
// - The layout: every script has a point of the way where it runs (0 the start, 1 the end): a
//   route trigger's slot where its trigger stands, a slot a skip, countdown or destruction
//   runs where the slot that names it runs, an actor script where the first script running it
//   does, a waypoint script nothing runs at its own waypoint, these spread along the route.
//   Every record and scene object a script names stands by the first point at which a script
//   names it, on the level's ground:
//     the gun SetMCOnTank sets the player at: a static object (the model the tank shows), not
//       an entity;
//     where a script puts the player (TeleportMC, SetMCOnTank, SetMCOnJeepMG): on the route at
//       that script's trigger, a waypoint facing on along the route; what TeleportMC makes him
//       look at, 400 units on;
//     a waypoint his own side spawns at, a soldier or vehicle handed to the player: beside
//       him, 180 units to one side, several of one script 250 units apart along the way;
//     everything else (the enemies' spawn and walk waypoints, what a script switches on, aims
//       at or blows up, the scene objects it shows or hides): 600 to 1,080 units ahead of the
//       trigger, 200 to 440 units to one side, several records of one script each a little
//       further on; waypoints face back down the route, toward the player coming;
//   records and scene objects no script places stand along the whole way, beside it, as a
//   level's art would; a route slot the layout gives a box (slotBoxes) has its trigger there.
// - Fights, where the layout asks (fightStride): a trigger whose script sends enemies on the
//   ground is followed by a stretch of the way of its own, its group standing within it (as far
//   from the trigger in a straight line round a bend as on a straight road), the next trigger
//   past it; scripts sending more soldiers to a place an earlier one filled are one fight, their
//   triggers close together; with fightCoverShort, a barrier a few steps past each fight's
//   trigger and another short of its group, both off the way's track (with
//   coverWhereGunsReach, the nearer one is instead a barrier across the way's middle where each
//   soldier's guns first reach it, one a soldier); with checkpointAfterFights, a checkpoint past each fight's places, before the next trigger.
//   A waypoint's slot records may stand one behind another (slotsBehind); soldiers a script
//   spawns on one spot together may walk on from it to posts of their own, one behind another
//   (partedApart: the spot's link group leads to a waypoint written after the drives, a slot
//   for each); and an area a script clears a box of the layout's (areas).
//   The ground is cut 512 units past the route's extremes and one visibility box covers every
//   patch of it; the layout's checkpoints stand on the way before the final one. A layout's
//   `places` (and `objectPlaces`, for scene objects) win over all this.
// - After the named records: the level settings and the player's start.
// - A level with a world of its own (ScriptWorldLayout::ownWorld) keeps it under all this.
// Deterministic: the same scripts and layout always give the same bytes. One level a call.
namespace datakit {
namespace sample {


// The barrier model's width, and its solid's where a layout sets none.
const float kBarrierWidth = 250.0f;

struct ScriptWorldLayout {
    int level = 0;
    // The route from the player's start to the final checkpoint, at least two points.
    std::vector<std::array<float, 3>> route;
    // Trigger records the level data fixes: record index -> the script slot it runs. One the
    // layout also places (`places`) stands there rather than on the route; one in
    // `waitingTriggers` stands switched off until a script switches it on.
    std::map<int, int> triggerSlots;
    std::set<int> waitingTriggers;
    // Unit type -> {pool-size parameter of the level settings, soldiers}: a pool for every
    // type the scripts spawn (21: the targetable objects), and any more the level wants.
    std::map<int, std::pair<int, int>> pools;
    // The route's order: these trigger slots walk first (the start trigger the first of
    // them) and these last (before the final checkpoint); the others between, by slot.
    std::vector<int> firstSlots, lastSlots;
    // Unit type -> the waypoint template of the waypoints it spawns at (vehicles drive on
    // waypoints of their own kind; the game gives a vehicle no pool without one).
    std::map<int, int> waypointTemplates;
    // Level entity -> where it stands, for records the player is moved to or looks at.
    std::map<int, std::array<float, 3>> places;
    // Scene object -> where it stands, for one the scripts name that the layout places itself.
    std::map<int, std::array<float, 3>> objectPlaces;
    // Level entity -> the level yaw a soldier or vehicle the scripts hand to the player faces
    // (else 0).
    std::map<int, float> facing;
    // Trigger slot -> the box its trigger stands in, for a route slot a level of its own ground
    // runs where its player passes (else one after another along the route).
    std::map<int, BoxSpec> slotBoxes;
    // Level entity -> the box it covers, for an area a script clears or kills in (its record a
    // trigger that runs no script): a scene's stage the script means to empty once it is over.
    std::map<int, BoxSpec> areas;
    // Level entity -> the trigger slot on whose route trigger it stands (where a script sets
    // the player down, so that the route's next script runs at once).
    std::map<int, int> placeOnSlot;
    // The model of the scene objects the scripts name, and the terrain's ground texture.
    int sceneModel = kObjCrate;
    int groundTexture = kGrassTexture;
    // A level's own look, where it has one: its terrain (else flat ground of groundTexture),
    // its level settings before the pools are added (sky, fog, view distances), and its art:
    // scene objects and solids placed after the ones the scripts name.
    std::function<TerrainStyle()> terrain;
    LevelSettingsSpec settings;
    std::function<void(LevelBuilder*)> dress;
    // Waypoint record -> the trigger slot a vehicle spawned there drives to: along the way from
    // where the first script naming the waypoint runs to a little past that slot's trigger (drivePast),
    // through a waypoint of the vehicle's kind every 1,000 units (written after the scripts'
    // records), each led to by a link group of its own.
    std::map<int, int> drivesTo;
    // How far past that slot's trigger a drive ends (negative: short of it, still inside its
    // box, so that the vehicle stands still when that slot's script sets the player down).
    float drivePast = 300.0f;
    // A level that has a world of its own (its hand-made records, scene and terrain) keeps it:
    // `ownWorld` writes it first, so its records stand at 0 up and its scene objects first. A
    // named index among its records must be one of a kind that serves every command naming it;
    // the scripts' other records, the fillers and the route follow it. Its level settings take
    // the pools and its player start stays; patches are cut only where it has none. Where the
    // route's ground meets its own, the route's visibility box and its own boxes see each other.
    std::function<void(LevelBuilder*)> ownWorld;
    // Whether the traps among the route's slots stand past its end, off the way (else they stand
    // along it with the others).
    bool trapsPastTheEnd = false;
    // The level yaw the player's start faces (0: the level's -y, 90: its +x).
    float startYaw = 0.0f;
    // How wide the route's triggers reach across the way (0: square boxes as long as they are
    // wide). A level with many slots has short triggers; a width lets a player who walks beside
    // the way's middle still cross each of them. The box lies along the leg it stands on.
    float routeTriggerWidth = 0;
    // How wide the checkpoints at checkpointsAt reach across the way where it differs from its
    // triggers (0: as wide as they are). A fallen player comes back where he crossed one: a
    // narrower one keeps only progress made on the track.
    float checkpointWidth = 0;
    // Whether the final checkpoint reaches across the way as wide as its triggers (else a square
    // on the way's end).
    bool endAsWideAsTheWay = false;
    // Points of the way (0 the start, 1 the end, in order) where a checkpoint keeps the player's
    // progress: a fallen player comes back there, not at the start. They stand across the way,
    // before the final checkpoint in record order.
    std::vector<float> checkpointsAt;
    // How far ahead of the trigger that releases them the enemies' records stand, and how far
    // apart along the way several records of one script stand: a level whose soldiers hit hard
    // spreads them, so that the player meets them a few at a time.
    float enemiesAhead = 600.0f;
    float enemiesApart = 120.0f;
    // The way's length before each route trigger whose script sends enemy soldiers or vehicles
    // (0: every trigger an even share of the way): a level whose fights come thick spaces them,
    // so that one group's fight is over before the next group comes. The other triggers share
    // the rest of the way evenly.
    float fightSpacing = 0.0f;
    // Trigger slot -> the way's length before the next trigger where its group takes a longer
    // room than fightSpacing (a group whose soldiers stand one behind another far on).
    std::map<int, float> fightRooms;
    // With fightSpacing: a quiet trigger slot -> the way's length before the next trigger, where
    // the next script must not run before its own is over (a scene that then gives the
    // objective the next one moves on: the player walks there after it).
    std::map<int, float> quietRooms;
    // How far ahead of each of those triggers a low wall of sandbags stands across the way (0:
    // none): cover the player meets before the fight.
    float fightCover = 0.0f;
    // How wide a gap those sandbags leave on the way's track (0: none): a player walking the way
    // passes through it, the sandbags either side still cover him.
    float fightCoverGap = 0.0f;
    // Whether a checkpoint stands at the end of each fight's room, before the next trigger: a
    // player who falls in the next fight comes back there.
    bool checkpointAfterFights = false;
    // With fightStride: how far short of the next fight's trigger each of those checkpoints
    // begins instead (0: at the end of the fight's room), past the quiet triggers between: a
    // fallen player comes back where he entered it, and does not meet them again before each
    // try at the fight.
    float checkpointShortOfNextFight = 0.0f;
    // How many more steps of the way the slot after one that sends out the enemy's soldiers or
    // vehicles stands from it than any other slot from the one before (0: all one step apart):
    // the fights spread along the way, the quiet slots between them close together.
    float fightSteps = 0.0f;
    // A checkpoint (type 1) every so many units along the way, before the final one: where a
    // death sends the player back to (0: the final checkpoint alone).
    float checkpointEvery = 0.0f;
    // How much of the way follows each trigger whose script sends enemies on the ground (0: every
    // trigger an equal stride from the next). The group it releases stands within that stretch
    // (enemiesAhead and enemiesApart less than it), so its fight is over before the next group
    // spawns; the other triggers share what is left of the way, at least kPlainStride apart.
    // Where the way is too short for both, the fights' stretches shrink.
    float fightStride = 0.0f;
    // The least stride the other triggers keep between them before the fights' stretches shrink
    // (0: kPlainStride): a level of many quiet triggers packs them closer, so that its way is
    // fights rather than walking.
    float quietStride = 0.0f;
    // Where a trigger sends enemies on the ground, a high cover (a barrier) this many units short
    // of where its group stands, left of the way's track, and another right of it a few steps
    // past the trigger (0: neither), both across the line to the group and off the track itself:
    // the player can duck out of the group's fire where it first sees him, and meets it from
    // behind the nearer one, beyond the range at which their rounds hurt double.
    float fightCoverShort = 0.0f;
    // With fightCoverShort: how far past the trigger the nearer of those barriers stands (it may
    // stand short of the trigger). A group first seen at the edge of its reach is met with it at
    // hand, where the first of its rounds come, also by a player coming back from a checkpoint to
    // a group already sent out: he takes it before the group's fire has worn him down in the open.
    float fightCoverFirst = 500.0f;
    // And how far left of the way's middle it stands (negative: right, as the other barrier's
    // left); its 250 units across the way reach either side of that.
    float fightCoverFirstAcross = -320.0f;
    // Where each soldier a fight sends out first reaches the way with his guns (this many units
    // from where he stands; 0: nowhere), a barrier across the way's middle, in the place of the
    // nearer barrier above: a player walking the way meets it as that
    // soldier's first rounds come, in front of him (the game offers a cover only to a soldier in
    // front of its face, so one beside the way is not offered to a player walking it). Each of a
    // group's soldiers standing one behind another has his own, where he comes into reach.
    // Without fight strides, every spot a trigger script sends the enemy to is a fight's.
    float coverWhereGunsReach = 0.0f;
    // Waypoints a fight sends out to whose guns reach further than a soldier's (a vehicle's and
    // its crew's): their barrier stands that far from them instead. 0: the layout hides the way
    // from their guns (walls between): no barrier, and the fights' spacing and the checkpoints
    // out of reach (SpaceFightsOutOfReach, CheckpointsOutOfReach) take no account of them.
    std::map<int, float> gunsReachOf;
    // Waypoints whose soldiers a player meets in the open from beyond their reach (his rifle's
    // rounds strike further than theirs): no barrier where their guns reach the way, which would
    // hide them from him there.
    std::set<int> metInTheOpen;
    // Whether those covers are low walls of sandbags rather than barriers: where a fight's
    // soldiers stand one behind another along the way, each barrier across its middle hid the
    // soldiers before it from a player behind the one before (the line from his eyes to them runs
    // along the way, through it); a low cover hides no one standing.
    bool coverWhereGunsReachLow = false;
    // How wide each of those barriers is across the way (its model drawn as wide). A narrow one
    // lets the soldier behind it lean out past either end wherever he stands at it.
    float gunsReachCoverWidth = kBarrierWidth;
    // The least gap those covers leave between their ends and the layout's solids, in any
    // direction (0: no matter): one that would leave less (beside the corner of a block of
    // houses the way goes round) stands a few steps further on.
    float coverGapToSolids = 0.0f;
    // How fast a player goes on along the way while a countdown runs (units a second; 0: he is
    // taken to stand at its trigger). The enemies a countdown's script sends out stand the
    // further on from the trigger that starts it by the way its delay takes him, so that they are
    // first seen as far from him as a group its trigger sends out at once; with fightStride their
    // fight's stretch is the longer for it.
    float countdownWalk = 0.0f;
    // Whether each slot of a waypoint is a record of its own (a child of the waypoint, written
    // after the named records), so that a soldier, an objective or an actor script finds it;
    // else a waypoint of several slots has none the game can use.
    bool waypointSlotsFilled = false;
    // Whether those slot records stand as high over the ground as their waypoint (else on the
    // ground): the planes a level sets in the air spawn there, not on the ground below.
    bool slotsAtTheirHeight = false;
    // How far behind one another a waypoint's slot records stand, along the line it faces (0: in
    // a row across it, 70 units apart): the soldiers of a group spawned at its slots come into
    // the player's reach one after another.
    float slotsBehind = 0.0f;
    // Waypoint record -> how far behind one another its own slots stand, in place of
    // slotsBehind (a layout that spaces its fights itself): the groups a script sends to its
    // slots come into the player's reach one group at a time.
    std::map<int, float> slotsBehindOf;
    // How far apart, one behind another along the line a waypoint faces, the posts stand that
    // the enemy's foot soldiers a script spawns on one spot together walk on to, each his own
    // (0: they stay on the spot): the player meets them one after another, not all at once.
    // With fightStride, a fight's places all stand one behind another this far apart (its
    // waypoints, their slots where slotsBehind is set, the posts), the first enemiesAhead on from
    // its trigger, and its stretch is the longer for them.
    float partedApart = 0.0f;
    // Waypoint -> how far apart its own posts stand, in place of partedApart; and how many posts
    // it has at least (else as many as the most one script sends there together), where several
    // scripts send soldiers to it: the soldiers of a script that sends fewer would stay on the
    // spot beside the first post's, or with no posts at all, on the spot together.
    std::map<int, float> partedApartOf;
    std::map<int, int> postsOf;
    // Whether a waypoint the trigger scripts name only as an objective stands on the way at the
    // trigger of the next script that sets or clears an objective of its id (the way's end
    // after the last), so that the arrow leads the player on along the way; else it stands
    // ahead of its script's trigger like the soldiers' waypoints. With countdownWalk, a script
    // that sets the objective after a delay has the player that much further on by then, and the
    // triggers he passes meanwhile are not the next.
    bool objectivesLeadOn = false;
    // Trigger slot -> how far along the way (units from the start) its route trigger stands,
    // for the slots a layout spaces itself (where its fights begin); the other route slots
    // spread evenly between them in the route's order. They must grow in that order; a slot
    // another runner reaches, or a trap past the end, is not on the way and keeps its place.
    std::map<int, float> slotsAlong;
    // Solids the level's buildings and cover stand in (the player, the soldiers and their
    // rounds collide with them), written after every other record.
    std::vector<CollisionSpec> solids;
    // Pickups (ammunition, weapons) the level leaves on the way for the player, written after
    // the solids.
    std::vector<RewardSpec> pickups;
    // The soldiers that walk to the waypoints: their unit type and its pool-size parameter.
    // A level with waypoint scripts gets at least one of them.
    int soldierType = 3;
    int soldierPoolParam = 1;
};

// The least stride between two route triggers where a layout gives the fights theirs: a box
// of 0.6 of it along the way still holds a soldier walking through it for two frames.
const float kPlainStride = 30.0f;

// How a trigger script without a trigger of its own is reached.
enum ScriptRunner : char {
    kRunBySkip = 's',         // skipping the cinematic a StartCinematic row starts
    kRunByCountdown = 'c',    // the countdown timer (SetCountDownTimer, ExecuteIfAnyEnabled/AllEnabled)
    kRunByDestruction = 'd',  // destroying a targetable object (Enable*TargetableObject)
    kRunByTutorial = 'u',     // a tutorial look task (TutorialLookVertical/Horizontal)
};
enum { kTargetableObjectType = 21 };  // the unit type of the targetable objects' pool

// Where the builder put what (record indices), for the tests and the level tour.
struct ScriptWorldMap {
    int recordCount = 0;
    int sceneObjectCount = 0;
    int ownRecords = 0;                 // the level's own records, 0 up (ScriptWorldLayout::ownWorld)
    int startTrigger = -1;
    int finalCheckpoint = -1;
    int playerStart = -1;
    std::vector<int> checkpoints;       // the layout's checkpoints along the way, in its order
    std::map<int, int> triggerOfSlot;   // trigger-script slot -> the trigger record that runs it
    std::map<int, int> waypointOfSlot;  // waypoint-script slot -> a waypoint record that runs it
    std::map<int, char> kinds;          // named record index -> its record kind (ScriptRecordKind letters)
    std::map<int, int> waypointSlots;   // waypoint record -> its slot count
    std::map<int, char> runnerOfSlot;   // trigger-script slot with no trigger of its own -> its ScriptRunner
    std::map<int, int> runnerNamedBy;   // such a slot -> the first trigger-script slot whose row names it
    // Waypoint-script slot run by RunActorScript -> {waypoint record, waypoint slot} of its first row.
    std::map<int, std::pair<int, int>> actorScriptAt;
    int soldierType = -1;               // the layout's soldierType, when the level has waypoint scripts
    // Named record the layout does not place that a cut-scene camera stands at or looks at -> where.
    std::map<int, std::array<float, 3>> cameraPoints;
    std::vector<BoxSpec> fightCovers;   // the sandbags before the fights (ScriptWorldLayout::fightCover)
    // A waypoint soldiers are sent to together -> the post they walk on to (ScriptWorldLayout::partedApart).
    std::map<int, int> posts;
};

// Gives the layout a pool of `soldiers` (two for a vehicle kind) for every unit type the
// trigger scripts spawn, each in the level settings parameter of its actor definition, and
// the waypoint template each vehicle type drives on.
void UseCampaignPools(ScriptWorldLayout* layout, int soldiers, const ParsedScriptFile& triggers);

// The length of a route, its legs measured on the ground (x, y).
float RouteLength(const std::vector<std::array<float, 3>>& route);

// The compiled scripts of a level's table (the ones built into the program) in the form the
// builder reads, each command with its line in the script file.
ParsedScriptFile CompiledScriptFile(int level, ScriptTable table);

// The waypoints of a level's trigger scripts that a player on foot does not fight: those they
// send soldiers or vehicles of `unitTypes` to, and with `untargetable` those they make
// untargetable.
std::set<int> UnfoughtOnFoot(int level, const std::set<int>& unitTypes, bool untargetable);

// A wall of the yards below: its middle and heading.
struct YardWall {
    std::array<float, 3> middle;
    float heading;
};
// On a straight way whose fights the layout has spaced: each of `unfought` (their gunsReachOf 0)
// stands right of the way, in a yard of houses along it closed at both ends to the ground's
// edge, which hides every point a player walks to from the way from his guns. The yards' solids
// go to the layout; their walls, for its art (DressYards), are returned.
std::vector<YardWall> YardsBesideTheWay(ScriptWorldLayout* layout, const std::set<int>& unfought);
void DressYards(LevelBuilder* level, const std::vector<YardWall>& walls);

// Builds the level into `out` (a fresh builder of the layout's level). False with a message
// ("file:line: ...") when the scripts cannot share one world.
bool BuildScriptWorld(const ParsedScriptFile* triggers, const ParsedScriptFile* waypoints,
                      const ScriptWorldLayout& layout, LevelBuilder* out, ScriptWorldMap* map, std::string* error);

}  // namespace sample
}  // namespace datakit
