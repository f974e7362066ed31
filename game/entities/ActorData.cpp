// Actor definitions and state tables.
#include "game/entities/ActorData.h"

#include <cstring>

#include "engine/GLObjAnimMgr.h"
#include "engine/Lib.h"
#include "game/Main.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/StateTableFormat.h"
#include "platform/System.h"

namespace {

// Turns a record of the game object file into an actor definition, reads the state table it names,
// and requests the animations those states use. LoadFromEntity needs m_recordIndex set; it reads
// the parameters and ends by calling LoadStates, which has ReadStates parse the archive entry.
// InitStates or InitMCStates comes afterwards, since both need the model ids and the states. A
// table is taken whole or not at all, so a definition may end up with zero states. The current
// level affects model ids, the choice of table and which animations are requested, so it must be
// set before loading.
const char kStateArchive[] = "sf";

// Gives -1 when there is no game, which LevelUses answers with false.
int CurrentLevel() {
    Main* game = GetGame();
    return game != nullptr ? game->m_levelId : -1;
}

// Parameter reads into a buffer as large as any parameter, so a parameter of an unexpected
// base type never writes past the destination; the first word is the value.
int32_t ParamInt(KeldaFile* file, int record, int param) {
    // Zeroed first, so a parameter that GetParamValue leaves unwritten reads as 0.
    int32_t words[4] = {0, 0, 0, 0};
    file->GetParamValue(record, param, words);
    return words[0];
}

float ParamFloat(KeldaFile* file, int record, int param) {
    float words[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    file->GetParamValue(record, param, words);
    return words[0];
}

C3DVector ParamVector(KeldaFile* file, int record, int param) {
    float words[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    file->GetParamValue(record, param, words);
    return C3DVector(words[0], words[1], words[2]);
}

int Clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

bool LevelUses(ActorState const* state, int level) {
    // Bit n stands for level n: a mask of 0x22 covers levels 1 and 5. The range test also keeps
    // the shift below the width of the mask, beyond which it would be undefined.
    return level >= 0 && level < 32 && (state->m_levelMask & (1u << level)) != 0;
}

// Little-endian reads over one entry that refuse to pass its end.
class EntryReader {
public:
    EntryReader(unsigned char const* data, int size) : m_data(data), m_size(size), m_pos(0) {}
    // Takes 64 bits so that a count times an item size cannot overflow before the comparison.
    bool Has(int64_t bytes) const { return bytes >= 0 && bytes <= m_size - m_pos; }
    int Left() const { return m_size - m_pos; }
    // The single reads do not check for the end themselves. The caller must first have reserved
    // the bytes through Has or Count.
    int U8() { return m_data[m_pos++]; }
    int I16() {
        // The cast restores the sign: bytes FF FF become -1 and not 65535.
        int v = static_cast<int16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    uint32_t U32() {
        // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more
        // shifted by 24 would not fit a signed int.
        uint32_t v = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8) |
                     (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) | (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
        m_pos += 4;
        return v;
    }
    // A count (negative reads as 0) and room for count items of itemSize bytes after it,
    // plus `after` bytes that must follow; -1 when they do not fit.
    int Count(int itemSize, int after) {
        if (!Has(2)) return -1;
        int n = I16();
        if (n < 0) n = 0;
        // For Count(2, 3) and a stored count of 4, 4 * 2 + 3 = 11 bytes must remain after the
        // count; with 10 left the answer is -1.
        return Has(static_cast<int64_t>(n) * itemSize + after) ? n : -1;
    }

private:
    unsigned char const* m_data;
    int m_size;
    int m_pos;
};

int32_t* NewList(int count) {
    // A count of zero gives an empty array that is not null, and it still has to be deleted.
    return new int32_t[count > 0 ? count : 0];
}

}  // namespace

// The state owns all its lists. ReadStates can drop a state that is only partly filled, so every
// list pointer must be null until it is allocated.
ActorState::~ActorState() {
    delete[] m_displacements;
    delete[] m_anims;
    delete[] m_fpAnims;
    delete[] m_eventKeys;
    delete[] m_eventStarts;
    delete[] m_eventEnds;
    delete[] m_eventTargets;
    delete[] m_sounds;
    delete[] m_weaponSounds;
    delete[] m_extraAnims;
}

ActorData::ActorData()
    : m_templateId(0), m_recordIndex(0), m_variantCount(0), m_allocVariantCount(0), m_partCount(1),
      m_modelIds(nullptr), m_lodDistances(nullptr), m_heightOffsets(), m_mass(0), m_maxLife(0), m_lifeRegen(0),
      m_moveSpeed(0.0f), m_npcInitValue(0), m_stateFileId(0), m_stateCount(0), m_states(nullptr),
      m_weaponParamCount(0), m_weaponParams(nullptr) {
    // An id outside the table leads nowhere: every reference of the empty state is -1.
    ActorState& e = m_emptyState;
    e.m_kind = e.m_type = -1;
    e.m_nextState = e.m_altNextState = e.m_hurtState = e.m_deathState = -1;
    e.m_reloadState = e.m_crouchState = e.m_zoomState = e.m_weaponChangeState = -1;
}

ActorData::~ActorData() {
    FreeStates();
    if (m_modelIds != nullptr) {
        // Uses the count that m_modelIds was allocated with, so m_allocVariantCount must keep
        // matching that array.
        for (int v = 0; v < m_allocVariantCount; ++v) delete[] m_modelIds[v];
        delete[] m_modelIds;
    }
    delete[] m_lodDistances;
    delete[] m_weaponParams;
}

// Leaves a null table and a zero count, so it can be called repeatedly and before any load. Null
// entries are fine, which lets it clean up a table that was only partly read.
void ActorData::FreeStates() {
    if (m_states != nullptr) {
        for (int i = 0; i < m_stateCount; ++i) delete m_states[i];
        delete[] m_states;
    }
    m_states = nullptr;
    m_stateCount = 0;
}

// Does not return null for a bad id: the answer is the shared empty state, whose references are
// all -1, so following them leads back to it. Callers must not delete the result.
ActorState* ActorData::GetState(int id) {
    if (id < 0 || id >= m_stateCount || m_states == nullptr) return &m_emptyState;
    return m_states[id];
}

// Call it once per definition object, because the model and weapon arrays are allocated here. A
// template that is neither player nor NPC skips the parameters and goes straight to loading its
// states.
void ActorData::LoadFromEntity(KeldaFile* file) {
    int rec = m_recordIndex;
    m_templateId = file->GetTemplateId(rec);
    if (m_templateId == TEMPLATE_PLAYER || m_templateId == TEMPLATE_NPC) {
        bool player = m_templateId == TEMPLATE_PLAYER;
        if (player) {
            // The lower limit of 1 matters as much as the upper one: variant 0 must exist, and
            // InitStates divides by the part count.
            m_variantCount = Clamp(ParamInt(file, rec, 0), 1, kMaxVariants);
            m_partCount = Clamp(ParamInt(file, rec, 1), 1, kMaxParts);
        } else {
            m_lifeRegen = 0;
            m_variantCount = Clamp(ParamInt(file, rec, 1), 1, kMaxVariants);
            m_partCount = Clamp(ParamInt(file, rec, 2), 1, kMaxParts);
        }
        m_modelIds = new int32_t*[m_variantCount];
        // Zero-filled because only the NPC branch reads distances; a player's stay 0.
        m_lodDistances = new int32_t[m_variantCount]();
        m_allocVariantCount = m_variantCount;
        for (int v = 0; v < m_variantCount; ++v) {
            m_modelIds[v] = new int32_t[m_partCount];
            for (int p = 0; p < m_partCount; ++p) {
                // A player has one model parameter per variant, shared by its parts. An NPC has
                // groups of three parameters starting at 3: for variant 1, part 0 is parameter 6,
                // part 1 is 7, and the distance read below is 8.
                int model = ParamInt(file, rec, player ? 2 + v : (v + 1) * 3 + p);
                if (player) {
                    GetCorrectModelForMCJeep(&model);
                } else {
                    GetCorrectModelForNPC(&model);
                }
                m_modelIds[v][p] = model;
            }
            if (!player) m_lodDistances[v] = ParamInt(file, rec, v * 3 + 5);
        }
        int firstWeapon;
        if (player) {
            // The two templates number their parameters differently, so an index from one branch
            // means nothing in the other.
            m_size = ParamVector(file, rec, 7);
            m_mass = ParamInt(file, rec, 34);
            m_moveSpeed = ParamFloat(file, rec, 11);
            m_stateFileId = ParamInt(file, rec, 12);
            m_maxLife = ParamInt(file, rec, 18);
            m_lifeRegen = ParamInt(file, rec, 19);
            m_weaponParamCount = kPlayerWeaponParams;
            firstWeapon = 20;
        } else {
            m_heightOffsets[0] = ParamFloat(file, rec, 21);
            m_heightOffsets[1] = ParamFloat(file, rec, 22);
            m_size = ParamVector(file, rec, 23);
            m_size2 = ParamVector(file, rec, 24);
            m_mass = ParamInt(file, rec, 38);
            m_stateFileId = ParamInt(file, rec, 34);
            m_maxLife = ParamInt(file, rec, 37);
            m_moveSpeed = ParamFloat(file, rec, 40);
            m_weaponParamCount = kNpcWeaponParams;
            firstWeapon = 45;
        }
        m_weaponParams = new int32_t[m_weaponParamCount];
        // The weapon parameters are consecutive, from 20 for a player and from 45 for an NPC.
        for (int i = 0; i < m_weaponParamCount; ++i) m_weaponParams[i] = ParamInt(file, rec, firstWeapon + i);
    }
    m_allocVariantCount = m_variantCount;
    // Replaces the table id just read, so it has to stay ahead of LoadStates.
    if (m_recordIndex == 8 && Main::IsJpLevel(CurrentLevel())) m_stateFileId = 4;
    LoadStates(m_stateFileId);
}

void ActorData::LoadStates(int entry) {
    // The old table goes first, so every failure below leaves the definition with no states and
    // not with stale ones.
    FreeStates();
    Lib lib;
    if (lib.Open(kStateArchive) == 0) return;
    int size = lib.GetSize(entry);
    unsigned char* data = lib.GetData(entry);
    // The entry's bytes remain usable after closing; this method owns them and deletes them at the
    // end.
    lib.Close();
    if (data == nullptr || !ReadStates(data, size)) {
        System::Println("ActorData::LoadStates: state table %d of definition %d refused; it has no states", entry,
                        m_recordIndex);
    }
    delete[] data;
}

bool ActorData::ReadStates(unsigned char const* data, int size) {
    using namespace StateTableFormat;
    EntryReader in(data, size);
    // Bounds the count by what the entry could hold at the smallest record size, so a wild count
    // is refused before anything is allocated.
    int count = in.Count(kMinRecordSize, 0);
    if (count < 0) return false;
    // At least one slot, so a valid table without states still has an array.
    m_states = new ActorState*[count > 0 ? count : 1];
    // Cleared up front so that FreeStates can run after a break partway through.
    for (int i = 0; i < count; ++i) m_states[i] = nullptr;
    m_stateCount = count;
    // Turns references past the table into -1. With 50 states, 49 is kept and 50 becomes -1;
    // negative ids pass through unchanged.
    auto ref = [count](int id) { return id >= count ? -1 : id; };
    for (int i = 0; i < count; ++i) {
        ActorState* s = new ActorState();
        m_states[i] = s;
        // Each count is checked with the rest of the smallest record behind it, so every
        // fixed field read between two counts is inside the entry.
        if (!in.Has(12)) break;
        s->m_kind = in.I16();
        s->m_type = in.I16();
        s->m_side = in.I16();
        s->m_dirOffset = static_cast<float>(in.I16());
        s->m_dirOffsetAlt = static_cast<float>(in.I16());
        s->m_displayYawOffset = static_cast<float>(in.I16());
        // The second argument reserves the state references plus the two bytes of the next count.
        // If a fixed field is added between two counts, the reserve before it has to grow too.
        int n = in.Count(2, kStateRefCount * 2 + 2);
        if (n < 0) break;
        s->m_displacementCount = n;
        s->m_displacements = new float[n > 0 ? n : 0];
        for (int k = 0; k < n; ++k) s->m_displacements[k] = static_cast<float>(in.I16());
        s->m_nextState = ref(in.I16());
        s->m_altNextState = ref(in.I16());
        s->m_hurtState = ref(in.I16());
        s->m_deathState = ref(in.I16());
        s->m_reloadState = ref(in.I16());
        s->m_crouchState = ref(in.I16());
        s->m_zoomState = ref(in.I16());
        s->m_weaponChangeState = ref(in.I16());
        // Reserves the one-byte reverse flag and the next count.
        n = in.Count(2, 1 + 2);
        if (n < 0) break;
        s->m_animCount = n;
        if (n > 0) s->m_anims = NewList(n);
        for (int k = 0; k < n; ++k) s->m_anims[k] = in.I16();
        s->m_reverse = in.U8() != 0;
        n = in.Count(2, 2);
        if (n < 0) break;
        s->m_extraAnimCount = n;
        if (n > 0) s->m_extraAnims = NewList(n);
        for (int k = 0; k < n; ++k) s->m_extraAnims[k] = in.I16();
        n = in.Count(2, 2);
        if (n < 0) break;
        s->m_fpAnimCount = n;
        if (n > 0) s->m_fpAnims = NewList(n);
        for (int k = 0; k < n; ++k) s->m_fpAnims[k] = in.I16();
        // Reserves the sound time and the sound count that follow the events.
        n = in.Count(kEventSize, 2 + 2);
        if (n < 0) break;
        s->m_eventCount = n;
        // Four parallel lists: index k in each describes the same event. Start and end are scaled
        // from file units to milliseconds.
        s->m_eventKeys = NewList(n);
        s->m_eventStarts = NewList(n);
        s->m_eventEnds = NewList(n);
        s->m_eventTargets = NewList(n);
        for (int k = 0; k < n; ++k) {
            s->m_eventKeys[k] = in.I16();
            s->m_eventStarts[k] = in.I16() * kTimeUnitMs;
            s->m_eventEnds[k] = in.I16() * kTimeUnitMs;
            s->m_eventTargets[k] = ref(in.I16());
        }
        s->m_soundTime = in.I16() * kTimeUnitMs;
        n = in.Count(2, 2);
        if (n < 0) break;
        s->m_soundCount = n;
        s->m_sounds = NewList(n);
        for (int k = 0; k < n; ++k) s->m_sounds[k] = in.I16();
        // Reserves the root motion byte and the four-byte level mask that close the record.
        n = in.Count(2, 1 + 4);
        if (n < 0) break;
        s->m_weaponSoundCount = n;
        s->m_weaponSounds = NewList(n);
        for (int k = 0; k < n; ++k) s->m_weaponSounds[k] = in.I16();
        s->m_rootMotion = in.U8() != 0;
        s->m_levelMask = in.U32();
        // Success is reported only once the last record has been read in full. Bytes left over
        // after it are ignored.
        if (i == count - 1) return true;
    }
    // An empty table never enters the loop and is valid.
    if (count == 0) return true;
    FreeStates();
    return false;
}

void ActorData::InitStates() {
    GLObjAnimMgr* anims = GetGame() != nullptr ? GetGame()->m_animMgr : nullptr;
    if (anims == nullptr || m_modelIds == nullptr || m_allocVariantCount < 1) return;
    int level = CurrentLevel();
    for (int i = 0; i < m_stateCount; ++i) {
        ActorState* s = m_states[i];
        // States that the current level does not use request nothing, so their animations are not
        // asked for here.
        if (!LevelUses(s, level)) continue;
        // The list interleaves the parts: with two parts, animations 0, 2 and 4 go with part 0's
        // model and 1, 3 and 5 with part 1's. Extra animations belong to part 0 alone.
        for (int a = 0; a < s->m_animCount; ++a) anims->RequestAnim(s->m_anims[a], m_modelIds[0][a % m_partCount]);
        for (int x = 0; x < s->m_extraAnimCount; ++x) anims->RequestAnim(s->m_extraAnims[x], m_modelIds[0][0]);
    }
}

// Does the same as InitStates and also requests the first-person animations, which are paired with
// the models of variant 1.
void ActorData::InitMCStates() {
    GLObjAnimMgr* anims = GetGame() != nullptr ? GetGame()->m_animMgr : nullptr;
    if (anims == nullptr || m_modelIds == nullptr || m_allocVariantCount < 1) return;
    int level = CurrentLevel();
    for (int i = 0; i < m_stateCount; ++i) {
        ActorState* s = m_states[i];
        if (!LevelUses(s, level)) continue;
        for (int a = 0; a < s->m_animCount; ++a) {
            anims->RequestAnim(s->m_anims[a], m_modelIds[0][a % m_partCount]);
            // Variant 1 is the first-person one; a definition without it requests none.
            if (s->m_fpAnimCount > 0 && m_allocVariantCount > 1) {
                // Runs inside the animation loop so that each part reached by a gets the whole
                // first-person list. With 2 animations, 2 parts and 3 first-person animations that
                // makes 6 requests; more animations than parts repeat the same pairs. A state
                // without ordinary animations requests none.
                for (int f = 0; f < s->m_fpAnimCount; ++f) {
                    anims->RequestAnim(s->m_fpAnims[f], m_modelIds[1][a % m_partCount]);
                }
            }
        }
        for (int x = 0; x < s->m_extraAnimCount; ++x) anims->RequestAnim(s->m_extraAnims[x], m_modelIds[0][0]);
    }
}

void ActorData::GetCorrectModelForMCJeep(int* modelId) {
    // Changes the id in place, and only for this one pair of level and model; every other id
    // passes through.
    if (CurrentLevel() == 5 && *modelId == 33) *modelId = 36;
}

void ActorData::GetCorrectModelForNPC(int* modelId) {
    if (!Main::IsJpLevel(CurrentLevel())) return;
    // Shifts two ranges on these levels only: 6 to 10 become 11 to 15, and 29 and 30 become 38 and
    // 39. Being an else chain, it moves an id at most once.
    if (*modelId >= 6 && *modelId <= 10) {
        *modelId += 5;
    } else if (*modelId == 29 || *modelId == 30) {
        *modelId += 9;
    }
}
