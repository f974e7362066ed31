#pragma once
// A game object with the player's soldier on foot under control: a definition of 400 empty
// states (kind 0, type 0, no reload, weapon-change, zoom or return state), flat ground at
// the height the test sets, a walking model part of one 1000 ms cycle and frames of 40 ms.
#include <gtest/gtest.h>

#include <memory>

#include "engine/GLObjAnimation3D.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/Weapon.h"
#include "support/MainFixture.h"

class GroundSoldier : public MC {
public:
    float GetTerrainHeight(float, float, float, bool, bool) override { return ground; }
    float ground = 0.0f;
};

class SoldierTest : public MainTest {
protected:
    static const int kStates = 400;
    static constexpr float kNoGround = -999999.0f;

    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        game->m_frameTime = 40;
        game->m_state = 20;
        game->m_inputEnabled = true;
        game->m_multiplayerMode = 0;
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        data->m_size.Set(20.0f, 20.0f, 180.0f);
        data->m_maxLife = 200;
        data->m_stateCount = kStates;
        data->m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) {
            data->m_states[i] = new ActorState();
            data->m_states[i]->m_nextState = data->m_states[i]->m_reloadState = -1;
            data->m_states[i]->m_weaponChangeState = data->m_states[i]->m_zoomState = -1;
        }
        paths.reset(new PathManager());
        game->m_pathManager = paths.get();
        game->m_entities = table;
        game->m_entityTableSize = kTable;

        mc.reset(new GroundSoldier());
        mc->m_actorData = data.get();
        mc->m_life = 200;
        mc->m_isControlled = true;
        mc->m_pos->Set(0.0f, 0.0f, 0.0f);
        C3DVector size(10.0f, 0.0f, 180.0f);
        mc->InitCollisionData(Entity::COLLISION_CYLINDER, mc->m_pos, &size, 0.0f);
        game->m_mc = mc.get();
        game->m_player = mc.get();
        table[0] = mc.get();

        model.reset(new GLObjAnimation3D(nullptr, nullptr));
        model->m_totalTime = 1000;
        model->m_invTotalTime = 0.001f;
        part = model.get();
        variant = &part;
        mc->m_models = &variant;
    }
    void TearDown() override {
        mc->m_models = nullptr;  // the part belongs to the fixture
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_pathManager = nullptr;
        mc.reset();
        walls.clear();
        paths.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }

    ActorState& Row(int id) { return *data->m_states[id]; }

    // Weapons of the given type in slots 0..n-1 with the clips and reserves given; the
    // soldier owns them and holds slot 0.
    void GiveWeapons(int type, std::vector<std::pair<int, int>> const& ammo) {
        int n = static_cast<int>(ammo.size());
        mc->m_weapons = new Weapon*[n];
        mc->m_weaponCount = n;
        for (int k = 0; k < n; ++k) {
            Weapon* w = new Weapon();
            w->m_type = type;
            w->m_slot = k;
            w->m_bulletsInClip = ammo[k].first;
            w->m_bullets = ammo[k].second;
            mc->m_weapons[k] = w;
        }
        mc->m_currentWeapon = 0;
        mc->m_previousWeapon = 0;
    }
    Weapon& Slot(int k) { return *mc->m_weapons[k]; }

    // A reloadable weapon type whose clip holds 30 rounds.
    static int ThirtyRoundType() {
        for (int t = 0; t < kWeaponTypes; ++t) {
            if (WEAPON_TYPE[t][24] != 30) continue;
            Weapon w;
            w.m_type = t;
            w.m_bulletsInClip = 10;
            w.m_bullets = 100;
            if (w.CanReload()) return t;
        }
        return -1;
    }

    // A box wall of the level's collidables at level index 1 + n.
    CollisionGeometry& AddWall(float x, float y, float sx, float sy) {
        int index = 1 + static_cast<int>(walls.size());
        walls.emplace_back(new CollisionGeometry(nullptr, index));
        CollisionGeometry& g = *walls.back();
        g.m_pos->Set(x, y, 0.0f);
        C3DVector size(sx, sy, 200.0f);
        g.InitCollisionData(Entity::COLLISION_BOX, g.m_pos, &size, 0.0f);
        g.m_enabled = true;
        paths->m_collidables[paths->m_collidableCount++] = &g;
        table[index] = &g;
        return g;
    }

    static const int kTable = 8;
    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    std::unique_ptr<PathManager> paths;
    std::unique_ptr<GroundSoldier> mc;
    std::unique_ptr<GLObjAnimation3D> model;
    std::vector<std::unique_ptr<CollisionGeometry>> walls;
    GLObjAnimation3D* part = nullptr;
    GLObjAnimation3D** variant = nullptr;
    Entity* table[kTable] = {};
};
