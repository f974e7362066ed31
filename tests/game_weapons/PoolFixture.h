#pragma once
// A game object with an effects manager that records trail starts and stops, an empty
// projectile pool, a fixed random seed and 16 ms frames; rows of the weapon-type table are
// looked up by what they hold, so the tests follow the table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/entities/MCActor.h"
#include "game/scene/EffectsMgr.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "support/MainFixture.h"

class RecordingEffects : public EffectsMgr {
public:
    int StartParticleSystem(int type, C3DVector&, float, bool, int, int, int, float) override {
        started.push_back(type);
        return 40 + static_cast<int>(started.size());
    }
    void StopParticleSystemById(int slot, bool) override { stopped.push_back(slot); }
    ParticleEffect* getEffect(int) override { return nullptr; }
    std::vector<int> started, stopped;
};

class TestPlayer : public MCActor {
public:
    TestPlayer() : MCActor(0) {}
    void RenderCrossHair(bool) override {}
};

class PoolTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        game->SRand(1234);
        game->m_frameTime = 16;
        fx = new RecordingEffects();
        game->m_effectsMgr = fx;
        Bullet::ResetBulletPool();
    }
    void TearDown() override {
        Bullet::ResetBulletPool();
        game->m_effectsMgr = nullptr;
        delete fx;
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_pathManager = nullptr;
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // The first row whose column `col` holds `value`, or -1.
    static int RowWith(int col, int value, int col2 = -1, int value2 = 0) {
        for (int r = 0; r < kWeaponTypes; ++r)
            if (WEAPON_TYPE[r][col] == value && (col2 < 0 || WEAPON_TYPE[r][col2] == value2)) return r;
        return -1;
    }

    std::unique_ptr<RecordingMain> game;
    RecordingEffects* fx = nullptr;
};
