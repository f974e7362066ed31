#pragma once

#include "game/entities/Entity.h"

class Weapon;

// An invisible scripted gun (template 16): owns a weapon that, once a script arms it, fires
// every frame at an aim point sweeping from one entity to another in 101 frames. Built
// disabled; keeps no checkpoint state.
class BulletGenerator : public Entity {
public:
    BulletGenerator(KeldaFile* file, int levelIndex);
    ~BulletGenerator() override;
    void LoadFromEntity(KeldaFile* file) override;
    void SetWeaponAndTarget(int weaponType, int fromEntity, int toEntity);
    void EnableEntity(bool enabled) override;
    void Init() override;
    void Update() override;
    bool IsVisible() override { return false; }
    void ResetState() override {}
    void SaveState(BufferStream*) override {}
    void LoadState(BufferStream*) override {}
    void Render() {}

    Weapon* m_weapon;      // owned; owner kind 2, slot 0
    int m_weaponType;      // 0 until armed
    int m_fromEntity;
    int m_toEntity;        // -1: the aim stays fixed
    C3DVector m_aimPoint;
    int m_sweepPercent;    // 0..100
};
