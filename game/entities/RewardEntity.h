#pragma once

#include "game/entities/Entity.h"

class MCActor;
class SceneObject;
class ScriptState;

// A pickup (template 25): ammunition or a weapon shown as one of two scene models (owned by
// the scene manager). Touched, it rises and fades, runs its trigger script and comes back
// after its respawn time (or never). Owns its spawn position and script timeline.
class RewardEntity : public Entity {
public:
    enum { KIND_AMMO = 0, KIND_WEAPON = 1 };
    enum { STATE_WAITING = 0, STATE_TAKEN = 1, STATE_AVAILABLE = 2 };
    static const int kAmmoRows = 7;
    static const int kWeaponRows = 6;
    static const int kFactionMapRows = 11;
    // {ammunition model, its render flags, weapon model, its render flags, weapon class}
    static const int REWARDS_AMMO[kAmmoRows][5];
    // {model, weapon class, render flags}
    static const int REWARDS_WEAPONS[kWeaponRows][3];
    // {model, model for faction 0 elsewhere, model for faction 0 on the Japan levels}
    static const int REWARDS_AMMO_OBJ_FACTION_MAP[kFactionMapRows][3];

    RewardEntity(KeldaFile* file, int levelIndex);
    ~RewardEntity() override;
    void LoadFromEntity(KeldaFile* file) override;
    void Init() override;
    void EnableEntity(bool enable) override;
    bool IsVisible() override;
    void Update() override;
    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    int GetMPAmmoObjectByFaction(int model);
    bool IsAvailable();
    void UpdateCurrentModel();

    // The kind and row name an entry of the tables; the weapon class of that entry, -1 none.
    bool HasValidRow() const;
    int WeaponClass() const;
    SceneObject* ShownModel() const;
    bool CanPlayerTake(MCActor* player);
    void Take(MCActor* player);
    void SwitchToBetter(MCActor* player, int type);

    int m_timer;               // msec, never below 0; -1 after construction
    int m_rewardKind;
    int m_rewardRow;
    int m_amountFactor;        // clips given (ammunition)
    int m_rewardState;
    int m_respawnTime;         // msec; negative: never comes back
    C3DVector* m_spawnPos;     // owned
    float m_fade;              // 0.2..1.0 while taken
    SceneObject* m_models[2];  // the scene manager's
    int m_modelCount;          // 1, or 2 for ammunition
    int m_currentModel;
    int m_scriptSlot;          // trigger-script slot, negative none
    bool m_scriptRunning;
    ScriptState* m_scriptState;  // owned
    int m_lastMessage = -1;      // text id of the last message the pickup showed, -1 none
};
