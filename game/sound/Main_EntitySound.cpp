// Entity sounds: the per-id table of two entity-sound slots that level objects queue their
// sounds in, started at most five per frame (high-priority ids at once) while in play;
// audibility by distance to the listener; positional one-shots; enemy chatter; and the
// listener tracking that feeds the (empty) 3D audio hooks.
#include "engine/C3DVector.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CMessageSystem.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/sound/SoundIds.h"
#include "game/sound/SoundMixer.h"
#include "game/sound/cSoundMngSDL.h"

namespace {

// Slot word layout: bits 0-15 entity + 1, 16-23 volume (255 default), 24-25 started
// channel + 1, 26 reserved (compared with the entity), 27 free, 28 restart, 29 loop,
// 30 stop, 31 start.
const uint32_t kEntityMask = 0xFFFFu;
const uint32_t kReservedBit = 1u << 26;
const uint32_t kFree = 1u << 27;
const uint32_t kRestart = 1u << 28;
const uint32_t kLoop = 1u << 29;
const uint32_t kStop = 1u << 30;
const uint32_t kStart = 1u << 31;
const int kVolumeShift = 16;
const int kChannelShift = 24;
const int kMaxEntity = 0xFFFE;  // entity + 1 must fit the 16-bit field

const float kHearingDistance2 = 9000000.0f;    // 3000 units
const float kSoldierDistance2 = 4000000.0f;    // 2000 units
const float kOtherDistance2 = 360000.0f;       // 600 units
const int kStartsPerFrame = 5;

// The values last handed to the listener hooks.
float s_listenerPos[3];
float s_listenerOrientation[6];

bool HoldsEntity(uint32_t word, int entity) {
    return (word & (kEntityMask | kReservedBit)) == static_cast<uint32_t>(entity + 1);
}

int ChannelField(uint32_t word) {
    return static_cast<int>((word >> kChannelShift) & 3);
}

bool IsSoundRow(int id) {
    return id >= 0 && id < kSoundIdCount;
}

// The ids whose slots may hold a word other than free: those the last update left busy and
// those asked for since. A stop of every id of an entity looks at these only (a grenade's
// victims each stop theirs in one frame). One game at a time.
int s_busyIds[kSoundIdCount];
int s_busyCount = 0;
bool s_busy[kSoundIdCount];

void MarkBusy(int id) {
    if (s_busy[id]) return;
    s_busy[id] = true;
    s_busyIds[s_busyCount++] = id;
}

void ForgetBusy() {
    for (int i = 0; i < s_busyCount; ++i) s_busy[s_busyIds[i]] = false;
    s_busyCount = 0;
}

}

void Main::Init3DSounds() {
    if (m_soundSlots == nullptr) {
        return;
    }
    for (int id = 0; id < kSoundIdCount; ++id) {
        m_soundSlots[id][0] = kFree;
        m_soundSlots[id][1] = kFree;
    }
    ForgetBusy();
}

bool Main::CanHearSound(C3DVector& position) {
    C3DVector listener;
    GetListenerPosition(listener);
    float dx = position.x - listener.x;
    float dy = position.y - listener.y;
    return dx * dx + dy * dy < kHearingDistance2;
}

void Main::GetListenerPosition(C3DVector& out) {
    Camera* camera = m_cameraController ? m_cameraController->m_currentCamera : nullptr;
    if (camera != nullptr) {
        out = camera->m_pos;
    } else {
        out.Set(0.0f, 0.0f, 0.0f);
    }
}

void Main::PlayEntitySfx(int id, int entity, bool loop, bool restart, int volume) {
    if (!IsSoundRow(id) || m_soundSlots == nullptr || entity < 0 || entity > kMaxEntity) {
        return;
    }
    bool ownGlider = m_player && m_player->IsGlider() && entity == m_player->m_levelIndex;
    if (!ownGlider) {
        if (EntityAt(entity) == nullptr || !CanHearSound(*EntityAt(entity)->m_pos)) {
            return;
        }
    }
    uint32_t* row = m_soundSlots[id];
    int slot = -1;
    for (int s = 0; s < 2; ++s) {
        if (HoldsEntity(row[s], entity)) {
            slot = s;  // the last slot holding the entity
        }
    }
    if (slot >= 0 && !restart) {
        return;  // already queued or playing
    }
    if (slot < 0) {
        slot = row[0] == kFree ? 0 : (row[1] == kFree ? 1 : -1);
        if (slot < 0) {
            return;  // two other entities sound this id
        }
    }
    uint32_t word = static_cast<uint32_t>(entity + 1) | kStart;
    word |= (static_cast<uint32_t>(volume) & 0xFFu) << kVolumeShift;
    if (loop) word |= kLoop;
    if (restart) word |= kRestart;
    row[slot] = word;
    MarkBusy(id);
}

void Main::StopEntitySfx(int id, int entity) {
    if (m_soundSlots == nullptr || entity < 0 || entity > kMaxEntity) {
        return;
    }
    if (id != -1 && !IsSoundRow(id)) {
        return;
    }
    int const count = id == -1 ? s_busyCount : 1;
    for (int i = 0; i < count; ++i) {
        int const row = id == -1 ? s_busyIds[i] : id;
        for (int s = 0; s < 2; ++s) {
            uint32_t& word = m_soundSlots[row][s];
            if (HoldsEntity(word, entity)) {
                word = (word & ~kStart) | kStop;
            }
        }
    }
}

int Main::IsEntitySFXPlaying(int id, int entity) {
    if (!IsSoundRow(id) || m_soundSlots == nullptr || entity < 0 || entity > kMaxEntity) {
        return -1;
    }
    for (int s = 0; s < 2; ++s) {
        uint32_t word = m_soundSlots[id][s];
        if (HoldsEntity(word, entity)) {
            int channel = ChannelField(word) - 1;
            return channel >= 0 && IsSFXPlaying(id, 0) ? channel : -1;
        }
    }
    return -1;
}

void Main::PlayPositionalSfx(int id, C3DVector& position, bool loop, bool restart, int volume) {
    if (!IsSoundRow(id) || m_soundSlots == nullptr || !CanHearSound(position)) {
        return;
    }
    int slot = m_soundSlots[id][0] == kFree ? 0 : (m_soundSlots[id][1] == kFree ? 1 : -1);
    if (slot < 0 || m_state != GS_PLAY) {
        return;
    }
    // The slot is only borrowed for the call and stays free.
    if (PlaySFX(id, slot + 1, loop, restart, volume, -1) != -1) {
        SetEffectPosition(id, position.x / 500.0f, position.y / 500.0f, position.z / 500.0f, -1);
    }
}

void Main::UpdateSounds() {
    UpdateListenerPosition(nullptr);
    if (m_soundMgr == nullptr || m_soundSlots == nullptr) {
        return;
    }
    m_soundMgr->ProcessMusicFinished();
    SoundMixer* mixer = GetSoundMixer();
    for (int channel = 0; channel < 8; ++channel) {
        if (!mixer->Playing(channel)) {
            m_soundMgr->ClearChannelRecord(channel);
        }
    }

    // Ids in increasing order: lower ids win when more requests wait than may start.
    int started = 0;
    ForgetBusy();
    for (int id = 0; id < kSoundIdCount; ++id) {
        if (m_soundSlots[id][0] == kFree && m_soundSlots[id][1] == kFree) {
            continue;  // most ids are idle: nothing to start, stop or reap
        }
        for (int s = 0; s < 2; ++s) {
            uint32_t word = m_soundSlots[id][s];
            if (word & kStart) {
                if ((started < kStartsPerFrame || SoundMustBePlayed(id)) && m_state == GS_PLAY) {
                    int volume = static_cast<int>((word >> kVolumeShift) & 0xFFu);
                    if (PlaySFX(id, s + 1, (word & kLoop) != 0, (word & kRestart) != 0, volume == 255 ? -1 : volume,
                                -1) != -1) {
                        started += 1;
                        word = (word & (kEntityMask | kReservedBit)) | (1u << kChannelShift);
                    }
                }
            } else if (word & kStop) {
                word = kFree;
            }
            if (word != kFree && ChannelField(word) != 0 && !IsSFXPlaying(id, 0)) {
                word = kFree;  // its sound has ended
            }
            m_soundSlots[id][s] = word;
        }
        if (m_soundSlots[id][0] != kFree || m_soundSlots[id][1] != kFree) MarkBusy(id);
    }

    if (m_state == GS_PLAY) {
        UpdateScriptedMusic();
    }
}

void Main::RestartActorStateSounds() {
    for (int p = 0; m_npcPool && p < m_npcPoolSize; ++p) {
        NPC* npc = m_npcPool[p];
        if (npc && npc->IsActive()) {
            npc->CheckStateSounds(true);
        }
    }
    if (m_player) {
        m_player->CheckStateSounds(true);
        if (m_player->IsVehicle() && m_player->m_engineSoundId != -1) {
            PlayEntitySfx(m_player->m_engineSoundId, m_player->m_levelIndex, true, false, -1);
        }
    }
}

void Main::UpdateVoices() {
    if ((m_player && m_player->IsGlider()) || (m_messageSystem && m_messageSystem->IsVisible())) {
        m_lastVoiceTime = m_totalPlayTime;
        return;
    }
    if (m_totalPlayTime - m_lastVoiceTime <= m_voiceInterval) {
        return;
    }
    int nearby = GetNbEnemySoldiers();
    int target = GetClosestSoldierID(3);
    if (target >= 0) {
        bool japanese = IsJpLevel(m_levelId);
        int voice = GetRandomEnemyChatterVoice(japanese);
        // The ring of recent draws already avoids the last voice; the bound only guards.
        for (int tries = 0; voice == m_lastChatterVoice && tries < 64; ++tries) {
            voice = GetRandomEnemyChatterVoice(japanese);
        }
        m_lastChatterVoice = voice;
        PlayEntitySfx(voice, target, false, false, -1);
    }
    m_lastVoiceTime = m_totalPlayTime;
    m_voiceInterval = 10000 - 1500 * nearby;
    if (m_voiceInterval < 5000) {
        m_voiceInterval = 5000;
    }
}

int Main::GetNbEnemySoldiers() {
    int count = 0;
    for (int p = 0; m_player && m_npcPool && p < m_npcPoolSize; ++p) {
        NPC* npc = m_npcPool[p];
        if (npc && npc->IsActive() && npc->m_definition == 3 && npc->GetDistanceTo2(m_player) < kSoldierDistance2) {
            count += 1;
        }
    }
    return count;
}

int Main::GetClosestSoldierID(int kind) {
    float best = kind == 3 ? kSoldierDistance2 : kOtherDistance2;
    int found = -1;
    for (int p = 0; m_player && m_npcPool && p < m_npcPoolSize; ++p) {
        NPC* npc = m_npcPool[p];
        if (npc && npc->IsActive() && npc->m_definition == kind) {
            float distance = npc->GetDistanceTo2(m_player);
            if (distance < best) {
                best = distance;
                found = npc->m_levelIndex;
            }
        }
    }
    return found;
}

int Main::GetRandomEnemyChatterVoice(bool japanese) {
    int index = VoiceRand(0, 9, japanese ? m_jpChatterPlayed : m_deChatterPlayed, 75);
    if (index < 0 || index > 8) {
        index = 0;
    }
    return japanese ? JP_CHATTER_VOICES[index] : DE_CHATTER_VOICES[index];
}

void Main::UpdateListenerPosition(Actor*) {
    Camera* camera = m_cameraController ? m_cameraController->m_currentCamera : nullptr;
    if (camera == nullptr) {
        return;
    }
    C3DVector position;
    GetListenerPosition(position);
    if (position.x != s_listenerPos[0] || position.y != s_listenerPos[1] || position.z != s_listenerPos[2]) {
        SetListenerPosition(position.x / 500.0f, position.y / 500.0f, position.z / 500.0f);
        s_listenerPos[0] = position.x;
        s_listenerPos[1] = position.y;
        s_listenerPos[2] = position.z;
    }
    float const* m = m_cameraController->m_view.m;  // the frame's view matrix
    float const orientation[6] = {m[1], m[2], m[5], m[6], m[9], m[10]};
    bool changed = false;
    for (int i = 0; i < 6; ++i) {
        if (orientation[i] != s_listenerOrientation[i]) {
            changed = true;
        }
    }
    if (changed) {
        SetListenerOrientation(-m[2], -m[6], -m[10], m[1], m[5], m[9]);
        for (int i = 0; i < 6; ++i) {
            s_listenerOrientation[i] = orientation[i];
        }
    }
}

void Main::ResetListenerPosition() {
    for (float& v : s_listenerPos) v = 0.0f;
    for (float& v : s_listenerOrientation) v = 0.0f;
    UpdateListenerPosition(nullptr);
}
