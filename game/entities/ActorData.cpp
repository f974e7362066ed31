// Actor definitions and state tables.
#include "game/entities/ActorData.h"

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
      m_weaponParamCount(0), m_weaponParams(nullptr) {}

ActorData::~ActorData() {
    if (m_states != nullptr) {
        for (int i = 0; i < m_stateCount; ++i) delete m_states[i];
        delete[] m_states;
    }
    if (m_modelIds != nullptr) {
        for (int v = 0; v < m_allocVariantCount; ++v) delete[] m_modelIds[v];
        delete[] m_modelIds;
    }
    delete[] m_lodDistances;
    delete[] m_weaponParams;
}

void ActorData::LoadFromEntity(KeldaFile*) {
    // STUB(actors): the definition record and its state table are not read
}

void ActorData::LoadStates(int) {
    // STUB(actors): the state table is not read from the archive "sf"
}

void ActorData::InitStates() {
    // STUB(actors): no animations are requested
}

void ActorData::InitMCStates() {
    // STUB(actors): no animations are requested
}

void ActorData::GetCorrectModelForMCJeep(int*) {
    // STUB(actors): no level-dependent substitution
}

void ActorData::GetCorrectModelForNPC(int*) {
    // STUB(actors): no level-dependent substitution
}
