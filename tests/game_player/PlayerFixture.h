#pragma once
// A game object with one player actor under control: a definition of 400 empty states, the
// game's frame time at 40 ms, and an actor that records the state changes, life changes,
// weapon changes and zoom exits asked of it instead of running the soldier's own ones.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/weapons/Weapon.h"
#include "support/MainFixture.h"

class RecordingPlayer : public MCActor {
public:
    explicit RecordingPlayer(Kind kind = KIND_SOLDIER) : MCActor(kind, 5) {}
    void RenderCrossHair(bool) override {}
    void SetState(int state, float) override {
        entered.push_back(state);
        m_state = state;
    }
    bool UpdateLife(int change, int, int, bool, int) override {
        lifeChanges.push_back(change);
        m_life += change;
        return true;
    }
    void SetCurrentWeapon(int slot, bool, bool) override {
        weaponChanges.push_back(slot);
        m_currentWeapon = slot;
    }
    void ExitZoom(bool) override { ++zoomExits; }
    bool IsInDashMode() override { return dashing; }
    bool CanEnterMelee() override { return true; }

    std::vector<int> entered;
    std::vector<int> lifeChanges;
    std::vector<int> weaponChanges;
    int zoomExits = 0;
    bool dashing = false;
};

class PlayerTest : public MainTest {
protected:
    static const int kStates = 400;

    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        data->m_stateCount = kStates;
        data->m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) data->m_states[i] = new ActorState();
        player.reset(new RecordingPlayer());
        Adopt(*player);
        game->m_player = player.get();
        game->m_frameTime = 40;
        game->m_state = 20;
    }
    void TearDown() override {
        game->m_player = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        player.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    void Adopt(MCActor& a) {
        a.m_actorData = data.get();
        a.m_life = 100;
    }
    ActorState& Row(int id) { return *data->m_states[id]; }

    // Weapons in slots 0..n-1 with the given order numbers (-1 disabled), types 10 + slot,
    // five rounds in the clip and five in reserve; the actor owns them.
    void GiveWeapons(std::vector<int> const& orders) {
        int n = static_cast<int>(orders.size());
        player->m_weapons = new Weapon*[n];
        player->m_weaponCount = n;
        for (int k = 0; k < n; ++k) {
            Weapon* w = new Weapon();
            w->m_type = 10 + k;
            w->m_slot = orders[k];
            w->m_bulletsInClip = w->m_bullets = 5;
            player->m_weapons[k] = w;
        }
    }
    Weapon& Slot(int k) { return *player->m_weapons[k]; }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    std::unique_ptr<RecordingPlayer> player;
};
