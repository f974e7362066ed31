#pragma once

#include <cstdint>

#include "engine/C3DVector.h"

class KeldaFile;

// One state of an actor state table (archive "sf"). A plain record that owns its lists;
// times are held in msec (the file stores units of 50 ms). Field order as in memory; the
// file order differs (see ActorData::LoadStates).
class ActorState {
public:
    // Values of m_kind the game tests.
    enum { KIND_NORMAL = 0, KIND_MOVE = 1, KIND_MOVE2 = 2, KIND_HIT = 7, KIND_DYING = 8, KIND_DEAD = 9,
           KIND_RELOAD = 16 };
    // Values of m_type that select the per-frame handlers.
    enum { TYPE_IDLE = 0, TYPE_ATTACK = 1, TYPE_MOVE = 2, TYPE_PATH = 3, TYPE_HURT = 4, TYPE_MELEE = 7 };

    ActorState() = default;
    ~ActorState();

    int32_t m_kind = 0;
    int32_t m_type = 0;
    int32_t m_side = 0;              // cover side: 0 left, 1 right
    float m_dirOffset = 0.0f;        // degrees, model variant 0
    float m_dirOffsetAlt = 0.0f;     // degrees, the other variants
    float m_displayYawOffset = 0.0f; // degrees
    int32_t m_displacementCount = 0;
    float* m_displacements = nullptr;  // per weapon slot, per animation cycle
    int32_t m_nextState = 0;         // -1: stay and count cycles
    int32_t m_altNextState = 0;
    int32_t m_hurtState = 0;
    int32_t m_deathState = 0;
    int32_t m_reloadState = 0;
    int32_t m_crouchState = 0;
    int32_t m_zoomState = 0;
    int32_t m_weaponChangeState = 0;
    int32_t m_animCount = 0;
    int32_t* m_anims = nullptr;      // groups of one id per model part
    bool m_reverse = false;
    int32_t m_fpAnimCount = 0;
    int32_t* m_fpAnims = nullptr;
    int32_t m_eventCount = 0;
    int32_t* m_eventKeys = nullptr;    // key kind * 256 + key code
    int32_t* m_eventStarts = nullptr;  // msec
    int32_t* m_eventEnds = nullptr;    // msec
    int32_t* m_eventTargets = nullptr; // -1: restart the state once its animation has ended
    int32_t m_soundTime = 0;         // msec of animation time
    int32_t m_soundCount = 0;
    int32_t* m_sounds = nullptr;
    int32_t m_weaponSoundCount = 0;
    int32_t* m_weaponSounds = nullptr;  // per weapon slot, negative none
    bool m_rootMotion = false;
    int32_t m_extraAnimCount = 0;
    int32_t* m_extraAnims = nullptr;
    uint32_t m_levelMask = 0;        // bit L: used on level id L
};

// An actor definition: one record of the definitions file (template 0 player, 1 computer-
// controlled) with its models, size, life, speed, weapons and state table. Shared by every
// actor of the definition; owns its tables; lives from the level load to the level unload.
// A state table whose counts do not fit its entry is refused whole (no states, logged);
// state references at or above the state count are read as -1.
class ActorData {
public:
    enum { TEMPLATE_PLAYER = 0, TEMPLATE_NPC = 1 };
    static const int kPlayerWeaponParams = 14;
    static const int kNpcWeaponParams = 8;
    static const int kMaxVariants = 8;  // V and P as read are clamped to 1..8 and 1..4
    static const int kMaxParts = 4;

    ActorData();
    ~ActorData();
    void LoadFromEntity(KeldaFile* file);
    void LoadStates(int entry);
    void InitStates();
    void InitMCStates();
    void GetCorrectModelForMCJeep(int* modelId);
    void GetCorrectModelForNPC(int* modelId);
    // The state of that id; an id outside the table gives an empty state (no lists; kind,
    // type and every state reference -1) owned by the definition.
    ActorState* GetState(int id);

    int32_t m_templateId;
    int32_t m_recordIndex;        // set by the game object before LoadFromEntity
    int32_t m_variantCount;
    int32_t m_allocVariantCount;  // the destructor frees by this count
    int32_t m_partCount;
    int32_t** m_modelIds;         // [variant][part]
    int32_t* m_lodDistances;      // per variant; negative: out of the distance choice
    C3DVector m_size;             // footprint x, y and height z
    C3DVector m_size2;
    float m_heightOffsets[2];
    int32_t m_mass;
    int32_t m_maxLife;
    int32_t m_lifeRegen;
    float m_moveSpeed;            // units per second
    int32_t m_npcInitValue;       // no loader sets it; copied by the computer-controlled actor
    int32_t m_stateFileId;        // entry of the archive "sf"
    int32_t m_stateCount;
    ActorState** m_states;        // indexed by state id
    int32_t m_weaponParamCount;
    int32_t* m_weaponParams;      // > 0: a weapon class

private:
    // LoadStates over one entry's bytes: false, nothing kept, when the table does not fit.
    bool ReadStates(unsigned char const* data, int size);
    void FreeStates();
    ActorState m_emptyState;
};
