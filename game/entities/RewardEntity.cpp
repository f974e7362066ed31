// Reward entity (pickup).
#include "game/entities/RewardEntity.h"

#include "game/scripting/ScriptState.h"

// STUB(npc-behaviour): the values of the three reward tables
const int RewardEntity::REWARDS_AMMO[kAmmoRows][5] = {};
const int RewardEntity::REWARDS_WEAPONS[kWeaponRows][3] = {};
const int RewardEntity::REWARDS_AMMO_OBJ_FACTION_MAP[kFactionMapRows][3] = {};

RewardEntity::RewardEntity(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_timer(-1), m_rewardKind(0), m_rewardRow(0), m_amountFactor(0), m_rewardState(0),
      m_respawnTime(0), m_spawnPos(nullptr), m_fade(1.0f), m_models{nullptr, nullptr}, m_modelCount(1),
      m_currentModel(0), m_scriptSlot(-1), m_scriptRunning(false), m_scriptState(new ScriptState()) {
    m_enabled = false;
    if (levelIndex >= 0) LoadFromEntity(file);
}

RewardEntity::~RewardEntity() {
    delete m_spawnPos;
    delete m_scriptState;
}

void RewardEntity::LoadFromEntity(KeldaFile*) {
    // STUB(npc-behaviour): the parameters and models are not read
}

void RewardEntity::Init() {
    // STUB(npc-behaviour): the state and models are not reset
}

void RewardEntity::EnableEntity(bool enable) {
    // STUB(npc-behaviour): enabling does not make the pickup available
    Entity::EnableEntity(enable);
}

bool RewardEntity::IsVisible() {
    // STUB(npc-behaviour): no availability and visibility test
    return false;
}

void RewardEntity::Update() {
    // STUB(npc-behaviour): no pickup, rise, fade or return
}

void RewardEntity::Render(bool, bool, C3DVector*) {
    // STUB(npc-behaviour): the model is not drawn
}

void RewardEntity::SaveState(BufferStream*) {
    // STUB(npc-behaviour): the block is not written
}

void RewardEntity::LoadState(BufferStream*) {
    // STUB(npc-behaviour): the block is not read
}

int RewardEntity::GetMPAmmoObjectByFaction(int model) {
    // STUB(npc-behaviour): no faction substitution
    return model;
}

bool RewardEntity::IsAvailable() {
    // STUB(npc-behaviour): the weapon class is not checked
    return false;
}

void RewardEntity::UpdateCurrentModel() {
    // STUB(npc-behaviour): the shown model is not chosen
}
