#pragma once
#include <vector>

#include "tools/datakit/layout/RouteWorld.h"
#include "tools/datakit/layout/ScriptWorld.h"

// Checkpoints a fallen player can come back to and live: a level fought along its way keeps
// his progress only where none of the enemies already sent out can reach him.
namespace datakit {
namespace sample {

// How far the gun of an enemy unit type the scripts spawn reaches (the riflemen's and the
// machine-pistol men's 2,300, the launcher men's and the marksmen's 4,000, the tanks' cannon
// 5,000); 0 for a type that does not fight on the ground (the planes, the allies).
float EnemyReach(int unitType);

// Replaces the layout's checkpoints along the way with one short of each fight (a trigger that
// sends out enemies on the ground) and past the one before, where every enemy the scripts
// before it sent out (the opening's among them; a scene that kills some may be cut short
// before it does) stands beyond his gun's reach, at least `apart` units past the checkpoint
// before. A fight with no such place short of it gets none: the player comes back to the one
// before. Builds the level once to see where its triggers and soldiers stand. Soldiers the
// layout hides the way from (gunsReachOf 0) reach no one on it. With `passedFought`, those
// standing short of a place count as fought there (a player who came so far along the way got
// past each of them), and only those still before him must be out of reach, where the rule
// above left none within `apart`. The nearest candidate stands `shortOfTheFight` short of the
// fight's trigger. Each stands `beyond` units further than their reach from them.
void CheckpointsOutOfReach(ScriptWorldLayout* layout, float apart, bool passedFought = false, float shortOfTheFight = 700.0f,
                           float beyond = 0.0f);

// Lays the way out for the level's fights (the groups the scripts send out on the ground, in
// the order of the way): each group's trigger (slotsAlong) so far past the one before that the
// last of the earlier group's enemies is out of his gun's reach of a place short of it (or,
// where the way would grow longer than `longest`, each stretch past a group cut down in
// proportion), the way's end 2,500 units past the last. The way runs to and fro in legs `leg`
// units long, each `apart` units on from the one before (toward +y; `alongY`: toward +x), the
// first along +x (`alongY`: +y) from the start; a leg as long as the way makes it straight.
// Uses the layout's enemiesAhead, enemiesApart and places (a soldier the layout places itself
// stands that far along the first leg); soldiers it hides the way from (gunsReachOf 0) take no
// room. Builds the level twice to see where the soldiers of each script stand past its trigger.
// The way starts `aside` units off the level's origin, across its first leg (+x where it runs
// along y, else +y): a straight way half a patch (512) aside stands on ground one patch wide,
// not two, and may run twice as far within the patches a scene holds.
void SpaceFightsOutOfReach(ScriptWorldLayout* layout, float leg, float apart, bool alongY, float longest,
                           float aside = 0.0f);

// Art along the whole way: the models in turn, one every `every` units, `across` units to
// either side of it by turns, lying along it.
std::vector<RouteProp> PropsAlongTheWay(const std::vector<std::array<float, 3>>& route, const std::vector<int>& models,
                                        float every, float across);

}  // namespace sample
}  // namespace datakit
