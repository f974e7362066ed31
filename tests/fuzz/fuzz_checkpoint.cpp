// Checkpoint chunks loaded into the sample level: a chunk is either applied whole (1), read
// as nothing (0, empty or a finished marker) or refused (-1) with the level put back to its
// start snapshot; nothing is read outside the chunk and the entity table keeps its size.
// The input's first bytes are also read as a weapon's checkpoint record: its heat stays within
// the capacity and the heat percent within 0..100 after a frame.
// The same bytes are read as the soldier's own record (player actor, soldier, weapons): the
// slots and entity indices it leaves are ones the level has. And as the player jeep's record:
// its target and seats name entities of the level (riders NPCs) or none.
// Input: the chunk's bytes.
#include <cstdint>
#include <cstring>

#include "game/entities/Entity.h"
#include "game/entities/MC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/NPC.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int chunk = SaveFileFormat::kChunkCheckpoint;
    if (size > static_cast<size_t>(CSaveBuffer::k_ChunkMaxSizes[chunk])) return 0;
    Main* game = FuzzSampleLevel("fuzz_checkpoint");
    if (game == nullptr) __builtin_trap();  // the sample level must load
    static const int s_live = LiveEntities(game);
    static const int s_tableSize = game->m_entityTableSize;

    LoadWeaponRecord(game, data, size);
    LoadSoldierRecord(game, data, size);
    LoadJeepRecord(game, data, size);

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
