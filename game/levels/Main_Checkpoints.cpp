// Checkpoints: the level snapshot in chunk 2 of a save buffer, written and read back, the
// level-start snapshot, the reload after a death and the level restart.
//
// Chunk layout (little-endian; offsets from the chunk's start):
//   0 level id, 4 checkpoint id, 8 reserved (-1); a finished marker (id -3) ends here.
//   12 offset of section 2, 16 offset of section 3, both patched once the sections exist.
//   section 1 (from 20): game-wide state, then N scene objects (present flag + block);
//   section 2: T entity slots (present flag, template, index, block), G path groups, the
//   level settings (flag + block); section 3: objectives, ground type, music, lens flare, fog.
// Anything added to the snapshot MUST be dealt with in both WriteSnapshot and the restore.
#include <cstring>

#include "game/CSaveBuffer.h"
#include "game/CheckPointData.h"
#include "game/Main.h"
#include "game/net/NetworkGame.h"
#include "game/scripting/Waypoint.h"
#include "game/entities/Entity.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCGlider.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/NPC.h"
#include "game/entities/Soldier.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/Objective.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleSystem.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptState.h"
#include "game/weapons/Bullet.h"
#include "platform/BufferStream.h"
#include "platform/GameState.h"
#include "platform/System.h"

namespace {

const int kChunk = SaveFileFormat::kChunkCheckpoint;
const int kChunkCapacity = 307200;  // SaveFileFormat::kChunkMaxSizes[kChunk]
const int kHeaderSize = 20;
const int kMarkerSize = 12;
const int kFinishedMarker = -3;
const int kLevelStart = -1;
const int kSavedTextId = 1646;      // "checkpoint reached"
const int kSavedTextMs = 3000;
const int kDeathHintTextId = 1429;

// Snapshots are built here first, so one that does not fit leaves the target chunk as it
// was. One block for the program's lifetime; no allocation during play.
unsigned char s_scratch[kChunkCapacity];

void CopyText(unsigned short* dst, int size, uint16_t const* src) {
    int i = 0;
    for (; src != nullptr && i < size - 1 && src[i] != 0; ++i) dst[i] = src[i];
    dst[i] = 0;
}

}  // namespace

// ---- writing ----

void Main::SaveCheckpointToBuffer(CheckPointData const& data, CSaveBuffer& buffer, bool showMessage) {
    BufferStream out(1, kChunkCapacity, s_scratch);
    out << static_cast<int>(data.m_levelId);
    out << static_cast<int>(data.m_checkpointId);
    out << static_cast<int>(data.m_reserved);
    if (data.m_checkpointId == kFinishedMarker) {
        memcpy(buffer.ChunkData(kChunk), s_scratch, kMarkerSize);
        buffer.m_chunkSizes[kChunk] = kMarkerSize;
        return;
    }
    out << 0;  // section offsets, patched below
    out << 0;

    // Section 1: game-wide state.
    out << m_frameTime;
    out << m_countdownTime;
    out << m_checkpointGameValue;
    out << m_meleeCooldown;
    out << m_grenadiersEnabled;
    out << m_fogOnActors;
    out << Soldier::m_bCanMeleeMC;
    out << Soldier::m_nMeleeType;
    out << m_upperMessageId[2];
    out << m_upperMessageId[1];
    out << m_upperMessageId[0];
    out << m_countdownScript;
    m_scriptStates[0]->SaveState(&out);
    if (m_cameraController != nullptr) m_cameraController->SaveState(&out);
    if (m_cinematicMgr != nullptr) m_cinematicMgr->SaveState(&out);
    SaveTutorialState(&out);
    for (int stat : m_levelStats) out << stat;
    int sceneObjects = m_sceneMgr != nullptr ? m_sceneMgr->m_numObjects : 0;
    out << sceneObjects;
    for (int i = 0; i < sceneObjects; ++i) {
        SceneObject* object = m_sceneMgr->m_objects[i];
        out << (object != nullptr);
        if (object != nullptr) object->SaveState(&out);
    }

    // Section 2: entities, path groups, level settings.
    int section2 = out.Tell();
    out << m_entityTableSize;
    for (int i = 0; i < m_entityTableSize; ++i) {
        Entity* e = m_entities[i];
        out << (e != nullptr);
        if (e == nullptr) continue;
        out << e->m_templateId;
        out << i;
        e->SaveState(&out);
    }
    int groups = m_pathManager != nullptr ? m_pathManager->m_groupCount : 0;
    out << groups;
    for (int g = 0; g < groups; ++g) m_pathManager->m_groups[g]->SaveState(&out);
    out << (m_levelSettings != nullptr);
    if (m_levelSettings != nullptr) m_levelSettings->SaveState(&out);

    // Section 3: world state.
    int section3 = out.Tell();
    Objective::SaveObjectives(&out);
    out << m_groundEnvironment;
    out << m_musicMode;
    out << m_musicFirst;
    out << m_musicLast;
    out << m_ambientMinDelay;
    out << m_ambientMaxDelay;
    out << m_actionLead;
    out << m_lensFlareEnabled;
    float* colours[3] = {m_fogColorStart, m_fogColor, m_fogColorTarget};
    for (int c = 0; c < 4; ++c) {
        for (float* group : colours) out << group[c];
    }
    float distances[9] = {m_fogDensityStart, m_fogDensity, m_fogDensityTarget, m_fogStartStart, m_fogStart,
                          m_fogStartTarget, m_fogEndStart, m_fogEnd, m_fogEndTarget};
    for (float v : distances) out << v;
    out << m_fogDuration;
    out << m_fogElapsed;
    out << m_fogMode;

    int size = out.Tell();
    if (out.WasShort()) {
        System::Print("SaveCheckpointToBuffer: the snapshot of level %d does not fit in %d bytes; not kept\n",
                      m_levelId, kChunkCapacity);
        return;
    }
    out.Seek(12, 0);
    out << section2;
    out << section3;
    memcpy(buffer.ChunkData(kChunk), s_scratch, size);
    buffer.m_chunkSizes[kChunk] = size;

    if (showMessage && m_state == GS_PLAY) {
        CopyText(m_topLeftMessage, sizeof m_topLeftMessage / sizeof m_topLeftMessage[0], GetString(kSavedTextId));
        SetTopLeftMessage(kSavedTextMs);
    }
}

// ---- reading ----

// An entity the snapshot does not know (it came later) leaves the level; no pointer of the
// game object may keep it.
void Main::DropEntityAfterSnapshot(int slot) {
    Entity* e = m_entities[slot];
    m_entities[slot] = nullptr;
    for (int p = 0; p < m_npcPoolSize; ++p) {
        if (m_npcPool[p] == static_cast<Entity*>(e)) m_npcPool[p] = nullptr;
    }
    if (static_cast<Entity*>(m_mc) == e) m_mc = nullptr;
    if (static_cast<Entity*>(m_mcGlider) == e) m_mcGlider = nullptr;
    if (static_cast<Entity*>(m_mcTank) == e) m_mcTank = nullptr;
    if (static_cast<Entity*>(m_mcJeep) == e) m_mcJeep = nullptr;
    if (static_cast<Entity*>(m_player) == e) m_player = nullptr;
    delete e;
}

int Main::LoadCheckpointFromBuffer(CheckPointData& data, CSaveBuffer& buffer) {
    RecycleVoiceList(m_deChatterPlayed);
    RecycleVoiceList(m_jpChatterPlayed);
    CopyText(m_deathString, sizeof m_deathString / sizeof m_deathString[0], GetString(kDeathHintTextId));

    int size = buffer.m_chunkSizes[kChunk];
    if (size == 0) return 0;
    if (!CSaveBuffer::IsChunkSizeValid(kChunk, size) || size < 8) {
        System::Print("LoadCheckpointFromBuffer: chunk of %d bytes refused\n", size);
        return -1;
    }
    BufferStream in(0, size, buffer.ChunkData(kChunk));
    int level = 0, checkpoint = 0, reserved = -1;
    in >> level;
    in >> checkpoint;
    data.m_levelId = level;
    data.m_checkpointId = checkpoint;
    if (checkpoint == kFinishedMarker) return 0;

    int section2 = 0, section3 = 0;
    in >> reserved;
    in >> section2;
    in >> section3;
    data.m_reserved = reserved;

    // Nothing is applied until the header fits this level: level id, both offsets inside
    // the chunk and in order, and the entity-table size.
    int tableSize = -1;
    bool fits = !in.WasShort() && level == m_levelId && section2 >= kHeaderSize && section2 <= size - 4 &&
                section3 >= section2 + 4 && section3 <= size;
    if (fits) {
        in.Seek(section2, 0);
        in >> tableSize;
        fits = tableSize == m_entityTableSize;
    }
    if (!fits) {
        System::Print("LoadCheckpointFromBuffer: checkpoint %d of level %d does not fit level %d\n", checkpoint,
                      level, m_levelId);
        return -1;
    }
    in.Seek(kHeaderSize, 0);

    // Section 1.
    int upper[3] = {-1, -1, -1};
    in >> m_frameTime;
    in >> m_countdownTime;
    in >> m_checkpointGameValue;
    in >> m_meleeCooldown;
    in >> m_grenadiersEnabled;
    in >> m_fogOnActors;
    in >> Soldier::m_bCanMeleeMC;
    in >> Soldier::m_nMeleeType;
    in >> upper[2];
    in >> upper[1];
    in >> upper[0];
    for (int s = 0; s < 3; ++s) m_upperMessageId[s] = upper[s];
    in >> m_countdownScript;
    if (!m_scriptStates[0]->LoadState(&in)) return RefuseCheckpoint(data, buffer, "countdown script record");
    if (m_cameraController != nullptr) m_cameraController->LoadState(&in);
    if (m_cinematicMgr != nullptr) m_cinematicMgr->LoadState(&in);
    if (!LoadTutorialState(&in)) return RefuseCheckpoint(data, buffer, "tutorial record");
    for (int& stat : m_levelStats) in >> stat;
    int sceneObjects = -1;
    in >> sceneObjects;
    int currentObjects = m_sceneMgr != nullptr ? m_sceneMgr->m_numObjects : 0;
    if (in.WasShort() || sceneObjects != currentObjects) {
        return RefuseCheckpoint(data, buffer, "scene object count");
    }
    for (int i = 0; i < sceneObjects; ++i) {
        bool present = false;
        in >> present;
        SceneObject* object = m_sceneMgr->m_objects[i];
        if (!present || object == nullptr) {
            // Blocks carry no length: one that cannot be read in place cannot be skipped.
            System::Print("breakpoint failed: %d:%s\n", __LINE__, "Main_Checkpoints.cpp");
            return RefuseCheckpoint(data, buffer, "scene object slot");
        }
        object->LoadState(&in);
    }
    if (in.WasShort()) return RefuseCheckpoint(data, buffer, "scene object block");
    if (m_sceneMgr != nullptr) m_sceneMgr->SetSavedStateAnims();

    // Section 2.
    in.Seek(section2, 0);
    in >> tableSize;
    for (int i = 0; i < m_entityTableSize; ++i) {
        bool present = false;
        in >> present;
        if (in.WasShort()) return RefuseCheckpoint(data, buffer, "entity table");
        if (!present) {
            if (m_entities[i] != nullptr) DropEntityAfterSnapshot(i);
            continue;
        }
        int templateId = -1, index = -1;
        in >> templateId;
        in >> index;
        if (index != i || m_entities[i] == nullptr || m_entities[i]->m_templateId != templateId) {
            return RefuseCheckpoint(data, buffer, "entity slot");
        }
        m_entities[i]->LoadState(&in);
    }
    int groups = -1;
    in >> groups;
    int currentGroups = m_pathManager != nullptr ? m_pathManager->m_groupCount : 0;
    if (in.WasShort() || groups != currentGroups) return RefuseCheckpoint(data, buffer, "path groups");
    for (int g = 0; g < groups; ++g) m_pathManager->m_groups[g]->LoadState(&in);
    bool hasSettings = false;
    in >> hasSettings;
    if (hasSettings) {
        if (m_levelSettings == nullptr) return RefuseCheckpoint(data, buffer, "level settings");
        m_levelSettings->LoadState(&in);
    }
    if (in.WasShort() || in.Tell() != section3) return RefuseCheckpoint(data, buffer, "section 2 size");

    // Section 3.
    if (!Objective::LoadObjectives(&in)) return RefuseCheckpoint(data, buffer, "objectives");
    int ground = -1;
    in >> ground;
    switch (ground) {
    case 0: ScriptCommands::SetEnvironmentDesert(); break;
    case 1: ScriptCommands::SetEnvironmentGround(); break;
    case 2: ScriptCommands::SetEnvironmentPavement(); break;
    case 3: ScriptCommands::SetEnvironmentWater(); break;
    case 4: ScriptCommands::SetEnvironmentWood(); break;
    default: break;
    }
    if (ground >= 0 && ground <= 4) m_groundEnvironment = ground;
    in >> m_musicMode;
    in >> m_musicFirst;
    in >> m_musicLast;
    in >> m_ambientMinDelay;
    in >> m_ambientMaxDelay;
    in >> m_actionLead;
    m_ambientElapsed = 0;
    m_ambientDelay = 0;
    m_actionElapsed = 0;
    m_actionPeriod = 0;
    in >> m_lensFlareEnabled;
    float* colours[3] = {m_fogColorStart, m_fogColor, m_fogColorTarget};
    for (int c = 0; c < 4; ++c) {
        for (float* group : colours) in >> group[c];
    }
    float* distances[9] = {&m_fogDensityStart, &m_fogDensity, &m_fogDensityTarget, &m_fogStartStart, &m_fogStart,
                           &m_fogStartTarget, &m_fogEndStart, &m_fogEnd, &m_fogEndTarget};
    for (float* v : distances) in >> *v;
    in >> m_fogDuration;
    in >> m_fogElapsed;
    in >> m_fogMode;

    if (in.WasShort() || in.Tell() != size) return RefuseCheckpoint(data, buffer, "chunk size");
    Init3DSounds();
    return 1;
}

// A snapshot found wrong after part of it was applied: the level goes back to its start
// snapshot (unless that is the one refused), so play never goes on from a half restore.
int Main::RefuseCheckpoint(CheckPointData& data, CSaveBuffer& buffer, char const* what) {
    System::Print("LoadCheckpointFromBuffer: checkpoint %d of level %d refused (%s)\n", data.m_checkpointId,
                  data.m_levelId, what);
    if (data.m_checkpointId != kLevelStart && &buffer != m_levelStartSave && m_levelStartSave != nullptr &&
        m_levelStartSave->m_chunkSizes[kChunk] > 0) {
        LoadCheckpointFromBuffer(data, *m_levelStartSave);
    }
    return -1;
}

int Main::LoadEntityFromBuffer(CSaveBuffer& buffer, int index) {
    int size = buffer.m_chunkSizes[kChunk];
    if (size == 0) return 0;
    if (index < 0 || index >= m_entityTableSize || m_entities[index] == nullptr) return 0;
    Entity* e = m_entities[index];
    if (e->m_savePos < 0 || e->m_savePos >= size) return 0;
    BufferStream in(0, size, buffer.ChunkData(kChunk));
    in.Seek(e->m_savePos, 0);
    e->LoadState(&in);
    return 1;
}

// ---- the game's checkpoint operations ----

int Main::SaveGame(int levelId, int checkpointId, bool writeFile) {
    m_savedLevelId = levelId;
    m_savedCheckpointId = checkpointId;
    if (m_saveBuffer == nullptr) return 0;
    if (m_multiplayerMode == 0) {
        m_checkpointData->Init(levelId, checkpointId);
        SaveCheckpointToBuffer(*m_checkpointData, *m_saveBuffer, true);
    }
    if (!writeFile) return 1;
    SaveProfileToBuffer(*m_saveBuffer);
    return SaveBufferToFile(SaveFileFormat::kMainFileName, *m_saveBuffer);
}

void Main::SaveGameOverTurns(int levelId, int checkpointId) {
    if (SaveGame(levelId, checkpointId, false) != 1) return;
    SaveProfileToBuffer(*m_saveBuffer);
    QueueSaveFile(SaveFileFormat::kMainFileName, *m_saveBuffer);
}

void Main::TakeLevelStartSnapshot() {
    if (m_multiplayerMode != 0) return;
    if (m_checkpointData == nullptr || m_levelStartSave == nullptr || m_saveBuffer == nullptr) return;
    m_checkpointData->Reset();
    m_checkpointData->Init(m_levelId, kLevelStart);
    SaveCheckpointToBuffer(*m_checkpointData, *m_levelStartSave, false);
    int restored = 0;
    if (m_continueFromCheckpoint) {
        restored = LoadCheckpointFromBuffer(*m_checkpointData, *m_saveBuffer);
        m_continueFromCheckpoint = false;
    }
    if (restored != 1 || m_checkpointData->m_levelId != m_levelId) {
        // The start state is loaded back; the player keeps the heading it starts with.
        float const startYaw = m_player != nullptr ? m_player->m_yaw : 0.0f;
        m_saveBuffer->CopyFromBuffer(kChunk, *m_levelStartSave);
        LoadCheckpointFromBuffer(*m_checkpointData, *m_saveBuffer);
        if (m_player != nullptr) {
            m_player->m_yaw = startYaw;
            m_player->m_bodyYaw = startYaw;
            m_player->m_bodyYawTarget = startYaw;
            m_player->m_cameraYaw = startYaw;
        }
    }
    if (m_player != nullptr) m_player->EnableBonusWeapons();
}

void Main::ReloadLastCheckpoint() {
    ResetInput();
    if (m_multiplayerMode == 0) {
        if (m_cinematicMgr != nullptr) m_cinematicMgr->Reset();
        if (m_effectsMgr != nullptr) m_effectsMgr->CleanEffects();
        ParticleSystem::ResetArray();
        Bullet::ResetBulletPool();
        if (m_messageSystem != nullptr) m_messageSystem->Clean();
        m_pendingControlSwitch = false;
        m_grenadeCooldown = 0;
        m_meleeCooldown = 0;
        if (m_player != nullptr) {
            m_player->Respawn();
            m_player->EnableBonusWeapons();
        }
        m_objectiveArrowSnap = 1;
        m_storyCharacterDead = false;
        SetAchievementFailed(11);
        if (m_cameraController != nullptr) {
            m_cameraController->Reset();
            m_cameraController->BindManualCameraTo(0, false, 0, false);
            // The reset leaves the first preset, which for the soldier on foot is his eye
            // (his first-person view): the camera of his state is taken at once, as a state
            // change would take it, so the third-person view stands behind him again.
            if (m_player != nullptr) m_player->SetCamera(m_player->m_state, -999);
        }
        return;
    }
    // A match respawns the player at the waypoint the host gave its slot.
    NetworkPlayer* me = m_networkGame != nullptr ? m_networkGame->GetThisPlayer() : nullptr;
    if (me != nullptr && m_player != nullptr && me->waypoint >= 0) m_player->Respawn(me->waypoint);
    if (m_effectsMgr != nullptr) m_effectsMgr->CleanEffects();
    ParticleSystem::ResetArray();
    Bullet::ResetBulletPool();
}

void Main::RestartLevel() {
    SetupLevel();
    if (m_sceneMgr != nullptr) m_sceneMgr->ResetAnims();
    m_saveBuffer->CopyFromBuffer(kChunk, *m_levelStartSave);
    LoadCheckpointFromBuffer(*m_checkpointData, *m_saveBuffer);
    FindMCActor();
    if (m_player != nullptr) m_player->EnableBonusWeapons();
    UnsetAchievementFailed(11);
}
