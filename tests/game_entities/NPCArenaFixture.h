#pragma once
// A small level for computer-controlled actors in combat: an entity table whose entry 0 is
// the controlled soldier (a stand-in that records the damage it is dealt), NPCs of one
// state table in the level's pool, plain area entities and waypoints.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/WP_Child.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/StateTableWriter.h"

namespace arena {

// State ids of the table: the rows with a fixed meaning are the game's (ActorStates.h), the
// others this table's own.
enum {
    kIdle = Actor::STATE_IDLE, kDying = Actor::STATE_NPC_DEATH, kDead = Actor::STATE_DEAD,
    kUnspawned = Actor::STATE_UNSPAWNED, kSpawning = Actor::NPC_SPAWNING, kDying2 = Actor::NPC_DEATH2,
    kParachute = Actor::NPC_PARACHUTE,
    kAttack = 1, kMove = 2, kHurt = 4, kReload = 5, kHitReaction = 6, kMelee = 7, kWalk = 8, kPathWalk = 9,
    kCount = 350
};

inline datakit::StateTableImage States() {
    std::vector<datakit::StateRecord> s(kCount);
    s[kIdle].hurt = kHurt;
    s[kAttack].type = 1;
    s[kAttack].hurt = kHurt;
    s[kAttack].reload = kReload;
    s[kMove].kind = 1;
    s[kMove].type = 2;
    s[kHurt].kind = 7;
    s[kHurt].type = 4;
    s[kHurt].next = kIdle;
    s[kReload].kind = 16;
    s[kHitReaction].kind = 7;
    s[kHitReaction].hurt = kHurt;
    s[kMelee].type = 7;
    s[kWalk].kind = 1;
    s[kWalk].type = 2;
    s[kPathWalk].kind = 1;
    s[kPathWalk].type = 3;
    s[kPathWalk].hurt = kHurt;
    s[kDying].kind = 8;
    s[kDying].type = 5;
    s[kDying].next = kDead;
    s[kDead].kind = 9;
    s[kDead].type = 6;
    s[kUnspawned].type = 6;
    s[kSpawning].next = kIdle;
    s[kDying2].kind = 8;
    s[kDying2].type = 5;
    return {s, std::nullopt};
}

// The controlled soldier: answers the stance questions as told and records the damage.
class Player : public MCActor {
public:
    Player() : MCActor(KIND_SOLDIER, 0) {}
    void RenderCrossHair(bool) override {}
    bool UpdateLife(int change, int attacker, int deathState, bool, int) override {
        damage.push_back(change);
        attackers.push_back(attacker);
        deathStates.push_back(deathState);
        return true;
    }
    bool IsInCrouchState(int) override { return crouching; }
    bool IsMoving() override { return moving; }
    bool IsOnTankMG() override { return onTankMG; }
    bool crouching = false, moving = false, onTankMG = false;
    std::vector<int> damage, attackers, deathStates;
};

// An NPC whose dying state can be told and whose path hooks do nothing.
class Npc : public NPC {
public:
    Npc(ActorData* data, int levelIndex) : NPC(levelIndex) {
        m_actorData = data;
        m_definition = 12;
        m_initialState = kUnspawned;
    }
    int GetDyingState() override { return dyingState; }
    void OrientToTarget() override { ++orients; }
    void UpdateAttachedCollision() override {}
    void SetCategory(int category) override { categories.push_back(category); }
    // Flat ground at height 0 under a parachutist.
    float GetTerrainHeight(float, float, float, bool, bool) override { return 0.0f; }
    int dyingState = kDying;
    int orients = 0;
    std::vector<int> categories;
};

// The first weapon-table row of a class that reaches at least `range`.
inline int RowOfClass(int weaponClass, int range = 1000) {
    for (int row = 0; row < kWeaponTypes; ++row)
        if (WEAPON_TYPE[row][0] == weaponClass && WEAPON_TYPE[row][8] >= range) return row;
    return -1;
}

class Arena : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        game->SRand(1234);
        game->m_frameTime = 40;
        game->m_difficulty = 0;
        m_dir.WriteBin("sf", datakit::Archive({datakit::StateTableBytes(States())}));
        data.reset(new ActorData());
        data->m_recordIndex = 12;
        data->m_maxLife = 100;
        data->LoadStates(0);
        data->m_weaponParams = new int32_t[1]{1};
        data->m_weaponParamCount = 1;
        player = new Player();
        Add(player);
        game->m_player = player;
        player->m_pos->Set(0.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        game->m_player = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        game->m_pathManager = nullptr;
        for (Entity* e : table) delete e;
        table.clear();
        paths.reset();
        data.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    template <typename T>
    T* Add(T* e) {
        e->m_levelIndex = static_cast<int>(table.size());
        table.push_back(e);
        game->m_entities = table.data();
        game->m_entityTableSize = static_cast<int>(table.size());
        return e;
    }
    // A spawned NPC at (x, y) in the idle state, armed with a weapon of the class.
    Npc* Spawned(float x, float y, int weaponClass = 1) {
        Npc* npc = Add(new Npc(data.get(), static_cast<int>(table.size())));
        npc->Init();
        npc->m_state = kIdle;
        npc->m_pos->Set(x, y, 0.0f);
        C3DVector size(20.0f, 20.0f, 180.0f);
        npc->InitCollisionData(Entity::COLLISION_CYLINDER, npc->m_pos, &size, 0.0f);
        if (npc->m_weapons != nullptr) npc->m_weapons[0]->SetType(RowOfClass(weaponClass));
        pool.push_back(npc);
        game->m_npcPool = pool.data();
        game->m_npcPoolSize = static_cast<int>(pool.size());
        return npc;
    }
    // A box entity of the given ground size centred at (x, y), 0..300 high.
    Entity* Area(float x, float y, float sx, float sy) {
        Entity* a = Add(new Entity(0));
        a->m_templateId = 14;
        a->m_enabled = true;
        a->m_pos->Set(x, y, 0.0f);
        C3DVector size(sx, sy, 300.0f);
        a->InitCollisionData(Entity::COLLISION_BOX, a->m_pos, &size, 0.0f);
        return a;
    }
    Waypoint* Point(float x, float y, float yaw = 0.0f) {
        Waypoint* w = Add(new Waypoint(nullptr, static_cast<int>(table.size())));
        w->m_templateId = 5;
        w->m_pos->Set(x, y, 0.0f);
        w->m_yaw = yaw;
        if (w->m_slots != nullptr && w->m_slotCount > 0) {
            delete w->m_slots[0];
            w->m_slots[0] = new WP_Child(w->m_pos, -1, 0, false, true);
        }
        return w;
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    std::unique_ptr<PathManager> paths;
    std::vector<Entity*> table;
    std::vector<NPC*> pool;
    Player* player = nullptr;
};

}  // namespace arena
