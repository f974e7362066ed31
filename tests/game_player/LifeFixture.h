#pragma once
// The soldier on foot in a game object with a small entity table, for the life, damage and
// head-shot tests: a definition of 400 rows with no hurt or death states (maximum life 100),
// and a soldier that records the state changes and zoom exits asked of it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/weapons/Weapon.h"

class LifeMC : public MC {
public:
    void SetState(int state, float) override {
        entered.push_back(state);
        m_state = state;
    }
    void ExitZoom(bool) override {
        ++zoomExits;
        m_inZoom = false;
    }
    bool IsInSniperZoom() override { return sniper; }
    void SetCamera(int, int) override {}

    std::vector<int> entered;
    int zoomExits = 0;
    bool sniper = false;
};

// The first weapon type of a class in the weapon table, -1 when the table has none.
inline int TypeOfClass(int weaponClass) {
    for (int t = 0; t < kWeaponTypes; ++t) {
        if (WEAPON_TYPE[t][0] == weaponClass) return t;
    }
    return -1;
}

struct SoldierRig {
    static const int kStates = 400;
    static const int kEntities = 8;

    void Build(Main* g) {
        game = g;
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        data->m_maxLife = 100;
        data->m_lifeRegen = 0;
        data->m_stateCount = kStates;
        data->m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) {
            data->m_states[i] = new ActorState();
            data->m_states[i]->m_hurtState = -1;
            data->m_states[i]->m_deathState = -1;
        }
        mc.reset(new LifeMC());
        mc->m_actorData = data.get();
        mc->m_life = 100;
        Entity::m_game = g;
        g->m_player = mc.get();
        g->m_mc = mc.get();
        g->m_frameTime = 40;
        g->m_clampedFrameTime = 40;
        table.assign(kEntities, nullptr);
        table[0] = mc.get();
        g->m_entities = table.data();
        g->m_entityTableSize = kEntities;
    }
    void Release() {
        if (game == nullptr) return;
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        npcs.clear();  // each actor deletes its own weapons
        mc.reset();
        data.reset();
        game = nullptr;
    }
    ActorState& Row(int id) { return *data->m_states[id]; }

    // An enemy soldier at a level index holding one weapon of the given type.
    NPC& AddNPC(int levelIndex, int weaponType) {
        npcs.emplace_back(new NPC(levelIndex));
        NPC& n = *npcs.back();
        n.m_actorData = data.get();
        GiveWeapon(n, weaponType);
        table[levelIndex] = &n;
        return n;
    }
    static void GiveWeapon(Actor& a, int weaponType) {
        FreeWeapons(a);
        a.m_weapons = new Weapon*[1];
        a.m_weapons[0] = new Weapon();
        a.m_weapons[0]->m_type = weaponType;
        a.m_weaponCount = 1;
        a.m_currentWeapon = 0;
    }
    static void FreeWeapons(Actor& a) {
        for (int k = 0; a.m_weapons != nullptr && k < a.m_weaponCount; ++k) delete a.m_weapons[k];
        delete[] a.m_weapons;
        a.m_weapons = nullptr;
        a.m_weaponCount = 0;
    }

    Main* game = nullptr;
    std::unique_ptr<ActorData> data;
    std::unique_ptr<LifeMC> mc;
    std::vector<std::unique_ptr<NPC>> npcs;
    std::vector<Entity*> table;
};
