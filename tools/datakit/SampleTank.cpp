/*
 * Builds the data of a drivable tank: its geometry, a still animation, an actor definition and a
 * state table. One pivot list feeds both geometry and animation, so ids and rest positions agree
 * between them. The state table starts as identical still rows, some of which are then overwritten
 * for rest, firing, reloading, damage and destruction. The helpers outside the anonymous namespace
 * also build the jeep's table, so a change to them reaches both vehicles.
 */
#include "tools/datakit/SampleTank.h"

#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/formats/StateTableWriter.h"
#include "tools/datakit/levels/Level01.h"
#include "game/entities/EntityTemplates.h"

namespace datakit {
namespace sample {

namespace c3d = datakit::c3d;

namespace {

const int kPivotBase = 3700;
const int16_t kFireKey = 19;                 // key kind 0, code 19
const int16_t kFireReleased = 3 * 256 + 19;  // key kind 3 (released)
const int16_t kCannonReload = 185;

std::vector<c3d::Pivot> TankPivots() {
    // The first argument is the parent's index in this list, and the position is relative to that
    // parent. The muzzle thus rests at x 40 + 110 = 150 and z 40 + 45 + 15 = 100 from the root.
    return {At(-1, kPivotBase + 0, 0, 0, 0),      At(0, kPivotBase + 1, 0, 0, 40),
            At(1, kPivotBase + 2, 0, 0, 45),      At(2, kPivotBase + 3, 40, 0, 15),
            At(3, kPivotBase + 4, 110, 0, 0),     At(0, kPivotBase + 5, 100, 60, 0),
            At(0, kPivotBase + 6, 100, -60, 0),   At(0, kPivotBase + 7, -100, 60, 0),
            At(0, kPivotBase + 8, -100, -60, 0),  At(1, kPivotBase + 9, -70, 30, 30),
            At(1, kPivotBase + 10, -70, -30, 30), At(0, kPivotBase + 11, -130, 0, 0),
            At(1, kPivotBase + 12, -60, 0, 45)};
}

std::vector<StateRecord> TankStates() {
    std::vector<StateRecord> t(kTankStateCount, VehicleStill(kTankStillAnim));
    // At rest: the fire key fires the cannon; while firing the attack restarts as long as the
    // key is down and goes back to rest once it is let go.
    StateRecord& idle = t[0];
    idle.hurt = kTankHurtState;
    idle.reload = kTankReloadState;
    idle.events = {{kFireKey, 0, 0, 2}};
    for (int id : {2, 7, 10}) {
        t[id].type = 1;
        t[id].next = 0;
        t[id].hurt = kTankHurtState;
        t[id].reload = kTankReloadState;
        t[id].events = {{kFireKey, 0, 0, -1}, {kFireReleased, 0, 0, 0}};
    }
    AddVehicleEndStates(t, kTankReloadState, kTankHurtState, kCannonReload);
    return t;
}

}  // namespace

StateRecord VehicleStill(int16_t anim) {
    StateRecord s;
    s.anims = {anim};
    s.next = -1;
    s.death = 19;
    return s;
}

// Rows are written by index with no size check, so the table must already hold rows 0 to 22 and
// both passed rows.
void AddVehicleEndStates(std::vector<StateRecord>& t, int reloadState, int hurtState, int16_t reloadSound) {
    t[19].kind = 8;  // destroyed
    t[19].type = 5;
    t[19].next = 20;
    t[19].sounds = {kVehicleWreckSound};
    // No next is set here: the wreck keeps the -1 from VehicleStill and leads to no other row.
    t[20].kind = 9;  // the wreck
    t[20].type = 6;
    t[21].type = 6;  // unspawned
    t[22].next = 0;  // restarted from the checkpoint
    StateRecord& reload = t[reloadState];
    reload.kind = 16;
    reload.next = 0;
    reload.sounds = {reloadSound};
    StateRecord& hurt = t[hurtState];
    hurt.kind = 7;
    hurt.type = 4;
    hurt.next = 0;
}

Bytes TankGeometry() {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = 50;
    g.sphere[3] = 160;
    g.materials = {Skin(kVehicleTexture)};
    g.pivots = TankPivots();
    const uint32_t olive = Rgba(85, 100, 60), dark = Rgba(40, 40, 35);
    // Sizes are half extents: the barrel on pivot 3 runs from 50 - 60 = -10 to 50 + 60 = 110,
    // which is the muzzle pivot's offset, so change the two together.
    g.meshes = {Box(1, 0, 0, 0, 120, 60, 25, olive), Box(2, 0, 0, 10, 50, 40, 15, olive),
                Box(3, 50, 0, 0, 60, 5, 5, dark), Box(0, 0, 60, 15, 125, 15, 15, dark),
                Box(0, 0, -60, 15, 125, 15, 15, dark)};
    return c3d::GeometryBlock(g);
}

Bytes TankStill() {
    c3d::Animation a;
    a.durationMs = 1000;
    for (c3d::Pivot const& p : TankPivots()) {
        a.pivots.push_back(Tracks(p.id, c3d::Constant(p.position[0]), c3d::Constant(p.position[1]),
                                  c3d::Constant(p.position[2])));
    }
    return c3d::AnimationBlock(a);
}

void SetSampleTankDefinition(ActorDefinition& d) {
    d.variantField = 1;
    d.partField = 1;
    d.models = {{kTankModel}};
    d.lodDistances = {0};
    d.size = {240.0f, 150.0f, 110.0f};
    d.size2 = d.size;
    d.heightOffsets = {0.0f, 0.0f};
    d.mass = 5000;
    d.maxLife = 600;
    d.lifeRegen = 0;
    d.moveSpeed = 0.0f;  // the tank drives by its own speed
    d.stateTable = kTankStateTable;
    d.weapons = {0, 0, 0, 0, 0, 0, 0, 0};  // the tank builds its cannon and machine gun itself
}

void PutVehicleStateTable(std::vector<Bytes>& entries, int index, std::vector<StateRecord> const& states) {
    const Bytes standIn = entries.size() > sampleactors::kStandInTable ? entries[sampleactors::kStandInTable] : Bytes();
    while (entries.size() <= static_cast<size_t>(index)) entries.push_back(standIn);
    entries[index] = StateTableBytes({states, std::nullopt});
}

void AddSampleTankStateTable(std::vector<Bytes>& entries) { PutVehicleStateTable(entries, kTankStateTable, TankStates()); }


}  // namespace sample
}  // namespace datakit
