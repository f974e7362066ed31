// Checkpoint chunks loaded into the sample level: a chunk is either applied whole (1), read
// as nothing (0, empty or a finished marker) or refused (-1) with the level put back to its
// start snapshot; nothing is read outside the chunk and the entity table keeps its size.
// The input's first bytes are also read as a weapon's checkpoint record: its heat stays within
// the capacity and the heat percent within 0..100 after a frame.
// The same bytes are read as the soldier's own record (player actor, soldier, weapons): the
// slots and entity indices it leaves are ones the level has.
// And as one computer-controlled actor's record (actor part, NPC part): every index it
// restores names something of the level or none.
// And as the player tank's and the player glider's records: the angles and speeds they leave
// are numbers, the glider's bank within -45..45.
// The same bytes are read as the objective record: accepted whole or refused whole, an
// accepted table holds at most 8 objectives of types 0..9 on entities the level has.
// They are also read as the tutorial tasks' record: a refused one leaves the tasks as they
// were; a taken one leaves a count that matches the slots in use and script slots in range.
// And as the player jeep's record: its target and seats name entities of the level (riders
// NPCs) or none.
// And as each ground vehicle's record (tank, jeep, half-track): a record it keeps names NPCs
// of the level as riders and finite numbers, and the vehicle turns with them to a finite yaw.
// And as the boat's, a plane's, a glider's and a targetable object's records: nothing is
// read past the input, a target keeps a state and script slot it can have, and a frame runs.
// Input: the chunk's bytes.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/entities/Entity.h"
#include "game/entities/GliderNPC.h"
#include "game/entities/HalfTruckNPC.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/MC.h"
#include "game/entities/MCGlider.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/NPC.h"
#include "game/entities/PlaneNPC.h"
#include "game/entities/TankNPC.h"
#include "game/entities/TargetableObject.h"
#include "game/entities/WaterTransporterNPC.h"
#include "game/gui/Objective.h"
#include "game/gui/TutorialRecord.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "tests/fuzz/FuzzSampleLevel.h"

namespace {

int LiveEntities(Main* game) {
    int n = 0;
    for (int i = 0; i < game->m_entityTableSize; ++i) n += game->m_entities[i] != nullptr;
    return n;
}

void LoadWeaponRecord(Main* game, const uint8_t* data, size_t size) {
    const int kHeavyGun = 9;  // a player's weapon that overheats
    Weapon weapon(nullptr, kHeavyGun, Weapon::OWNER_PLAYER, 0);
    const int n = size < static_cast<size_t>(Weapon::kStateRecordSize) ? static_cast<int>(size)
                                                                        : Weapon::kStateRecordSize;
    BufferStream in(1, n, const_cast<uint8_t*>(data));
    weapon.LoadState(&in);
    const float capacity = static_cast<float>(WEAPON_TYPE[kHeavyGun][54]);
    if (!(weapon.m_heat >= 0.0f && weapon.m_heat <= capacity)) __builtin_trap();
    const int frameTime = game->m_frameTime;
    game->m_frameTime = 16;
    weapon.Update();
    game->m_frameTime = frameTime;
    if (weapon.m_heatPercent < 0 || weapon.m_heatPercent > 100) __builtin_trap();
}

bool IsEntityOrNone(Main* game, int index) {
    return index == -1 || (index >= 0 && index < game->m_entityTableSize && game->m_entities[index] != nullptr);
}

void LoadSoldierRecord(Main* game, const uint8_t* data, size_t size) {
    if (game->m_mc == nullptr) return;
    // A soldier of the level's definition, apart from the level's own one.
    MC mc;
    mc.m_actorData = game->m_mc->m_actorData;
    mc.SetWeapons();
    BufferStream in(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    mc.LoadState(&in);
    if (in.Tell() > static_cast<int>(size)) __builtin_trap();
    if (mc.m_currentWeapon < -1 || mc.m_currentWeapon >= mc.m_weaponCount) __builtin_trap();
    if (!IsEntityOrNone(game, mc.m_coverEntityIdx) || !IsEntityOrNone(game, mc.m_mgTank) ||
        !IsEntityOrNone(game, mc.m_mgJeep) || !IsEntityOrNone(game, mc.m_mgWaypoint)) {
        __builtin_trap();
    }
}

bool IsWaypointRefOrNone(int ref) { return ref == -1 || (ref >= 0 && Waypoint::GetWaypointPos(ref) != nullptr); }

void LoadNPCRecord(Main* game, const uint8_t* data, size_t size) {
    NPC* model = nullptr;
    for (int i = 0; i < game->m_npcPoolSize && model == nullptr; ++i) model = game->m_npcPool[i];
    if (model == nullptr) return;
    // An actor of a pool definition, outside the level's table.
    NPC npc(game->m_entityTableSize + 10);
    npc.m_actorData = model->m_actorData;
    npc.m_definition = model->m_definition;
    npc.Init();
    BufferStream in(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    npc.LoadState(&in);
    if (in.Tell() > static_cast<int>(size)) __builtin_trap();
    const int boxes = game->m_pathManager != nullptr ? game->m_pathManager->m_visBoxCount : 0;
    const int objects = game->m_sceneMgr != nullptr ? game->m_sceneMgr->m_numObjects : 0;
    const bool ok = IsEntityOrNone(game, npc.m_target) && IsEntityOrNone(game, npc.m_staticTarget) &&
                    IsEntityOrNone(game, npc.m_meleePartner) && IsEntityOrNone(game, npc.m_attachedCollision) &&
                    IsWaypointRefOrNone(npc.m_currentWaypoint) && IsWaypointRefOrNone(npc.m_previousWaypoint) &&
                    IsWaypointRefOrNone(npc.m_startWaypoint) && IsWaypointRefOrNone(npc.m_actorScriptWaypoint) &&
                    npc.m_visBoxId >= -2 && npc.m_visBoxId < boxes && npc.m_person >= -1 &&
                    npc.m_person < NPC::kPersons && npc.m_bodyVariant >= 0 && npc.m_bodyVariant < NPC::kFaceVariants &&
                    npc.m_headVariant >= -1 && npc.m_headVariant <= 25 && npc.m_parachuteObject >= -1 &&
                    npc.m_parachuteObject < objects && npc.m_aiScript >= -1 && npc.m_aiScript < kAiScriptSlots &&
                    npc.m_aiCategory >= 0 && npc.m_aiCategory < NPC::kAiCategories;
    if (!ok) __builtin_trap();
}

ActorData* Definition(Main* game, int index) {
    return game->m_actorDefinitions != nullptr && index < game->m_actorDefinitionCount ? game->m_actorDefinitions[index]
                                                                                        : nullptr;
}

void LoadPlayerVehicleRecords(Main* game, const uint8_t* data, size_t size) {
    // Both outside the level's table, so the level's own vehicles keep their state.
    MCTank tank(nullptr, game->m_entityTableSize + 11);
    tank.m_actorData = Definition(game, MCTank::kActorDefinition);
    BufferStream tankIn(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    tank.LoadState(&tankIn);
    if (tankIn.Tell() > static_cast<int>(size)) __builtin_trap();
    if (!std::isfinite(tank.m_hullAngle) || !std::isfinite(tank.m_turretYaw) || !std::isfinite(tank.m_yaw) ||
        tank.m_state != 0) {
        __builtin_trap();
    }

    MCGlider glider(nullptr, game->m_entityTableSize + 12);
    glider.m_actorData = Definition(game, MCGlider::kActorDefinition);
    BufferStream gliderIn(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    glider.LoadState(&gliderIn);
    if (gliderIn.Tell() > static_cast<int>(size)) __builtin_trap();
    if (!std::isfinite(glider.m_speed) || !std::isfinite(glider.m_bodyYaw) || glider.m_bankAngle < -45.0f ||
        glider.m_bankAngle > 45.0f || glider.m_stalled || glider.m_life != glider.GetMaxLife() || glider.m_state != 8 ||
        !std::isfinite(glider.m_cameraYaw)) {
        __builtin_trap();
    }
    game->m_timeScale = 1.0f;
}

void LoadObjectiveRecord(Main* game, const uint8_t* data, size_t size) {
    Objective::RemoveObjective(-1);
    Objective::AddObjective(-1, 0, 0, 0, 1234, -1);  // the table a refusal must keep
    BufferStream in(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    bool const accepted = Objective::LoadObjectives(&in);
    if (in.Tell() > static_cast<int>(size)) __builtin_trap();
    int const count = Objective::s_objectivesCount;
    if (!accepted && (count != 1 || Objective::s_objectives[0].m_id != 1234)) __builtin_trap();
    if (count < 0 || count > Objective::kMaxObjectives) __builtin_trap();
    for (int i = 0; i < count; ++i) {
        Objective const& o = Objective::s_objectives[i];
        if (o.m_type < 0 || o.m_type >= Objective::kTypes || !IsEntityOrNone(game, o.m_targetEntity)) {
            __builtin_trap();
        }
    }
    C3DVector origin(0.0f, 0.0f, 0.0f);
    Objective::UpdateObjectives();
    Objective::GetNearestObjectiveFromPos(&origin);
    Objective::RemoveObjective(-1);
}

void LoadTutorialRecord(Main* game, const uint8_t* data, size_t size) {
    game->InitTutorial();
    BufferStream in(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    bool const taken = game->LoadTutorialState(&in);
    int inUse = 0;
    for (Main::TutorialTask const& task : game->m_tutorialTasks) {
        if (task.free != 0 && task.free != 1) __builtin_trap();
        if (task.script < -1 || task.script >= kTutorialScriptSlots) __builtin_trap();
        inUse += task.free == 0;
    }
    if (inUse != game->m_tutorialTaskCount) __builtin_trap();
    if (game->m_tutorialScript < -1 || game->m_tutorialScript >= kTutorialScriptSlots) __builtin_trap();
    if (!taken && inUse != 0) __builtin_trap();
    for (int frame = 0; frame < 2; ++frame) game->UpdateTutorial();
    game->InitTutorial();
}

void LoadJeepRecord(Main* game, const uint8_t* data, size_t size) {
    MCJeep jeep(nullptr, -1);
    BufferStream in(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    jeep.LoadState(&in);
    if (in.Tell() > static_cast<int>(size)) __builtin_trap();
    if (!IsEntityOrNone(game, jeep.m_targetIndex) || !IsEntityOrNone(game, jeep.m_driverIndex)) __builtin_trap();
    if (!IsEntityOrNone(game, jeep.m_gunnerIndex)) __builtin_trap();
    const int gunner = jeep.m_gunnerIndex;
    if (gunner != -1 && dynamic_cast<NPC*>(game->m_entities[gunner]) == nullptr) __builtin_trap();
}

bool IsNpcOrNone(Main* game, int index) {
    return index == -1 || (IsEntityOrNone(game, index) && dynamic_cast<NPC*>(game->m_entities[index]) != nullptr);
}

// One record read into a vehicle outside the level's table (of the pool's first definition
// when the level has a pool, else of the jeep's definition with no definition data).
template <typename T, typename Check>
void LoadVehicle(Main* game, const uint8_t* data, size_t size, Check check) {
    NPC* model = game->m_npcPoolSize > 0 ? game->m_npcPool[0] : nullptr;
    T vehicle(model != nullptr ? model->m_definition : 11, game->m_entityTableSize + 10);
    vehicle.Init();
    BufferStream in(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    vehicle.LoadState(&in);
    if (in.Tell() > static_cast<int>(size)) __builtin_trap();
    if (!check(vehicle)) __builtin_trap();
    // The yaw itself comes from the actor part of the record; a finite one stays finite.
    const bool finiteYaw = std::isfinite(vehicle.m_yaw);
    vehicle.UpdateRotation();
    if (finiteYaw && !std::isfinite(vehicle.m_yaw)) __builtin_trap();
}

void LoadVehicleRecords(Main* game, const uint8_t* data, size_t size) {
    LoadVehicle<TankNPC>(game, data, size, [](TankNPC& t) { return std::isfinite(t.m_turningCoef); });
    LoadVehicle<JeepNPC>(game, data, size, [game](JeepNPC& j) {
        return IsNpcOrNone(game, j.m_gunnerIndex) && IsNpcOrNone(game, j.m_driverIndex) &&
               std::isfinite(j.m_wheelBase) && std::isfinite(j.m_rearAxleOffset) && std::isfinite(j.m_steerAngle);
    });
    LoadVehicle<HalfTruckNPC>(game, data, size, [game](HalfTruckNPC& h) {
        return IsNpcOrNone(game, h.m_gunnerIndex) && std::isfinite(h.m_wheelBase) &&
               std::isfinite(h.m_rearAxleOffset);
    });
}

// One pool actor of a kind read from the input, with a pool definition's data.
template <typename T>
void LoadPoolActorRecord(Main* game, const uint8_t* data, size_t size, NPC* model) {
    T actor(model->m_definition, game->m_entityTableSize + 10);
    actor.m_actorData = model->m_actorData;
    actor.Init();
    BufferStream in(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    actor.LoadState(&in);
    if (in.Tell() > static_cast<int>(size)) __builtin_trap();
    actor.UpdateRotation();
}

void LoadAircraftAndTargetRecords(Main* game, const uint8_t* data, size_t size) {
    NPC* model = nullptr;
    for (int i = 0; i < game->m_npcPoolSize && model == nullptr; ++i) model = game->m_npcPool[i];
    if (model != nullptr) {
        LoadPoolActorRecord<WaterTransporterNPC>(game, data, size, model);
        LoadPoolActorRecord<PlaneNPC>(game, data, size, model);
        LoadPoolActorRecord<GliderNPC>(game, data, size, model);
    }
    TargetableObject target(17, game->m_entityTableSize + 11);
    BufferStream in(1, static_cast<int>(size), const_cast<uint8_t*>(data));
    target.LoadState(&in);
    if (in.Tell() > static_cast<int>(size)) __builtin_trap();
    const int state = target.m_state;
    if (state != 0 && state != Actor::STATE_DEAD && state != Actor::STATE_UNSPAWNED) __builtin_trap();
    if (target.m_scriptSlot < -1 || target.m_scriptSlot >= Trigger::kTriggerScripts) __builtin_trap();
    target.Update();
    target.UpdateLife(-1, -1, -1, false);
}

}  // namespace

// The sample level loads before the first input, outside its time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSampleLevel("fuzz_checkpoint");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int chunk = SaveFileFormat::kChunkCheckpoint;
    if (size > static_cast<size_t>(CSaveBuffer::k_ChunkMaxSizes[chunk])) return 0;
    Main* game = FuzzSampleLevel("fuzz_checkpoint");
    if (game == nullptr) __builtin_trap();  // the sample level must load
    static const int s_live = LiveEntities(game);
    static const int s_tableSize = game->m_entityTableSize;

    LoadWeaponRecord(game, data, size);
    LoadSoldierRecord(game, data, size);
    LoadNPCRecord(game, data, size);
    LoadPlayerVehicleRecords(game, data, size);
    LoadObjectiveRecord(game, data, size);
    LoadTutorialRecord(game, data, size);
    LoadJeepRecord(game, data, size);
    LoadVehicleRecords(game, data, size);
    LoadAircraftAndTargetRecords(game, data, size);

    CSaveBuffer& buffer = *game->m_saveBuffer;
    if (size > 0) memcpy(buffer.ChunkData(chunk), data, size);
    buffer.m_chunkSizes[chunk] = static_cast<int32_t>(size);
    CheckPointData checkpoint;
    int result = game->LoadCheckpointFromBuffer(checkpoint, buffer);
    if (result < -1 || result > 1) __builtin_trap();
    if (game->m_entityTableSize != s_tableSize) __builtin_trap();

    // The next input starts from the level as it was loaded: the start snapshot, or a fresh
    // load when this chunk left out entities (they are gone for good).
    if (LiveEntities(game) != s_live) {
        if (!ReloadFuzzSampleLevel(game) || LiveEntities(game) != s_live) __builtin_trap();
    } else {
        CheckPointData start;
        if (game->LoadCheckpointFromBuffer(start, *game->m_levelStartSave) != 1) __builtin_trap();
    }
    return 0;
}
