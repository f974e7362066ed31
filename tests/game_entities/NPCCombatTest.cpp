// Computer-controlled actors in combat: target choice, hit patterns and damage to the
// player, life, hurt reactions and death, corpses, area kills and the particle slots.
#include <string>
#include <vector>

#include "game/net/NetworkGame.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleEffect.h"
#include "tests/game_entities/NPCArenaFixture.h"

namespace {

using namespace arena;

class NPCCombat : public Arena {
protected:
    // The NPC takes the still player as a new target, then fires `shots` shots at him.
    std::string Shots(Npc* npc, int shots) {
        npc->m_lastState = -1;  // its own change starts a new evaluation
        npc->UpdateTarget();
        EXPECT_EQ(npc->m_target, player->m_levelIndex);
        std::string seen;
        for (int i = 0; i < shots; ++i) seen += npc->HurtTarget(-10) ? 'H' : '.';
        return seen;
    }
};

TEST_F(NPCCombat, HitPatternsOnANewTarget) {
    struct Case {
        char const* what;
        int difficulty, weaponClass;
        bool crouching, multiplayer;
        char const* expected;
    };
    Case const cases[] = {
        // two shots of countdown, then pattern 10 read 4 bits at a time
        {"easy, rifle", 0, 1, false, false, "...H.H.H"},
        // one shot of countdown, then pattern 5 read modulo 3
        {"hard, rifle", 1, 1, false, false, ".H.HH.HH"},
        {"easy, bazooka", 0, 3, false, false, ".H.H.H.H"},
        {"easy, class 14", 0, 14, false, false, ".H.H.H.H"},
        {"easy, player crouching", 0, 1, true, false, "....H...H"},
        {"multiplayer", 0, 1, false, true, "HHHHHHHH"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(RowOfClass(c.weaponClass), 0);
        game->m_difficulty = c.difficulty;
        game->m_multiplayerMode = c.multiplayer ? 1 : 0;
        player->crouching = c.crouching;
        Npc* npc = Spawned(300.0f, 0.0f, c.weaponClass);
        EXPECT_EQ(Shots(npc, static_cast<int>(std::string(c.expected).size())), c.expected);
    }
    game->m_multiplayerMode = 0;
}

TEST_F(NPCCombat, HitsDamageThePlayerByTheRules) {
    struct Case {
        char const* what;
        int weaponClass;
        float npcX, npcY;     // the player stands at the origin facing +x (yaw 0)
        bool proximity, onTankMG;
        int expected;
    };
    Case const cases[] = {
        {"in front", 1, 300, 0, true, false, -10},
        {"behind, proximity timer on", 1, -300, 0, true, false, -20},
        {"behind, no proximity timer", 1, -300, 0, false, false, -10},
        {"player on the tank gun, rifle", 1, 300, 0, false, true, 0},
        {"player on the tank gun, bazooka", 3, 300, 0, false, true, -10},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(RowOfClass(c.weaponClass), 0);
        player->damage.clear();
        player->attackers.clear();
        player->m_npcProximityTime = c.proximity ? 3000 : -1;
        player->onTankMG = c.onTankMG;
        Npc* npc = Spawned(c.npcX, c.npcY, c.weaponClass);
        npc->m_target = player->m_levelIndex;
        for (int& bits : npc->m_shootSequence) bits = 0xF;
        npc->m_shotsToNextBit = 0;
        ASSERT_TRUE(npc->HurtTarget(-10));
        ASSERT_EQ(player->damage.size(), 1u);
        EXPECT_EQ(player->damage[0], c.expected);
        EXPECT_EQ(player->attackers[0], npc->m_levelIndex);
    }
}

TEST_F(NPCCombat, ShotsAtWhatCannotBeHurtMiss) {
    Npc* npc = Spawned(300.0f, 0.0f);
    for (int& bits : npc->m_shootSequence) bits = 0xF;
    npc->m_shotsToNextBit = 0;
    Entity* area = Area(0.0f, 0.0f, 100.0f, 100.0f);
    // none, an index outside the table (as the network may send), a plain entity
    for (int target : {-1, 999, -7, area->m_levelIndex}) {
        SCOPED_TRACE(target);
        npc->m_target = target;
        EXPECT_FALSE(npc->HurtTarget(-10));
    }
    EXPECT_TRUE(player->damage.empty());
}

TEST_F(NPCCombat, MoveModeTwoIgnoresThePlayerUnlessAggressiveAndClose) {
    struct Case {
        char const* what;
        bool mayBeAggressive;
        float distance;
        bool takesPlayer;
    };
    Case const cases[] = {
        {"may not become aggressive", false, 500, false},
        {"aggressive, within 1000", true, 1000, true},
        {"aggressive, beyond 1000", true, 1001, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Npc* npc = Spawned(c.distance, 0.0f);
        npc->m_moveMode = 2;
        if (c.mayBeAggressive) npc->m_flags |= NPC::FLAG_MAY_BE_AGGRESSIVE;
        npc->UpdateTarget();
        EXPECT_EQ(npc->m_target == player->m_levelIndex, c.takesPlayer);
    }
}

TEST_F(NPCCombat, TwoNpcsOfOneAreaNeverShareAnEnemy) {
    player->m_pos->Set(90000.0f, 90000.0f, 0.0f);  // far out of range
    Entity* area = Area(500.0f, 0.0f, 400.0f, 400.0f);
    Npc* a = Spawned(0.0f, 0.0f);
    Npc* b = Spawned(0.0f, 50.0f);
    Npc* enemy1 = Spawned(450.0f, 0.0f);
    Npc* enemy2 = Spawned(550.0f, 0.0f);
    Npc* outside = Spawned(200.0f, 0.0f);
    for (Npc* e : {enemy1, enemy2, outside}) e->m_flags |= NPC::FLAG_PLAYER_SIDE;
    for (Npc* shooter : {a, b}) {
        shooter->m_staticTarget = area->m_levelIndex;
        shooter->m_state = kAttack;
        shooter->UpdateTarget();
    }
    EXPECT_EQ(a->m_target, enemy1->m_levelIndex);
    EXPECT_EQ(b->m_target, enemy2->m_levelIndex);
    EXPECT_EQ(enemy1->m_targetedBy, a->m_levelIndex);
    EXPECT_EQ(enemy2->m_targetedBy, b->m_levelIndex);
    EXPECT_TRUE(a->m_hasAimPoint);

    // No enemy left free for a third: it aims at the area itself.
    Npc* c = Spawned(0.0f, -50.0f);
    c->m_staticTarget = area->m_levelIndex;
    c->m_state = kAttack;
    c->UpdateTarget();
    EXPECT_EQ(c->m_target, area->m_levelIndex);
}

TEST_F(NPCCombat, TheNearestTargetableNpcOfACategory) {
    Npc* far = Spawned(900.0f, 0.0f);
    Npc* ally = Spawned(100.0f, 0.0f);
    Npc* shielded = Spawned(110.0f, 0.0f);
    Npc* hidden = Spawned(120.0f, 0.0f);
    Npc* other = Spawned(130.0f, 0.0f);
    for (Npc* n : {far, ally, shielded, hidden, other}) {
        n->m_category = 1;
        n->m_visible = true;
    }
    ally->m_flags |= NPC::FLAG_PLAYER_SIDE;
    shielded->Actor::m_invulnerable = true;
    hidden->m_visible = false;
    other->m_category = 5;
    EXPECT_EQ(NPC::GetTargetableActorOfCategory(1, -1, false), hidden);
    EXPECT_EQ(NPC::GetTargetableActorOfCategory(1, -1, true), far);
    EXPECT_EQ(NPC::GetTargetableActorOfCategory(22, -1, true), far);  // DE infantry: 0..3
    EXPECT_EQ(NPC::GetTargetableActorOfCategory(-1, -1, true), other);
    EXPECT_EQ(NPC::GetTargetableActorOfCategory(1, 3, false), nullptr);
}

TEST_F(NPCCombat, ShootWritesThePatternsOnlyWhileFireIsEnabled) {
    Npc* npc = Spawned(300.0f, 0.0f);
    npc->EnableFire(false);
    npc->Shoot(1, 7, 7, 7, 7, -1);
    EXPECT_EQ(npc->m_shootSequence[0], 1);
    EXPECT_EQ(npc->orients, 0);
    npc->EnableFire(true);
    npc->Shoot(1, 2, 3, 6, 7, -1);
    EXPECT_EQ(std::vector<int>(npc->m_shootSequence, npc->m_shootSequence + 8),
              (std::vector<int>{2, 3, 4, 4, 6, 7, 2, 2}));
    EXPECT_EQ(npc->orients, 1);
    npc->Shoot(1, 1, 10, 4, 5, -2);  // no state change, no turn
    EXPECT_EQ(npc->orients, 1);
}

// ---- damage and death ----

TEST_F(NPCCombat, LifeAtZeroKillsAndInvulnerabilityFiltersDamage) {
    struct Case {
        char const* what;
        bool npcInvulnerable, actorInvulnerable, forced;
        bool applied;
    };
    Case const cases[] = {
        {"ordinary hit", false, false, false, true},
        {"forced-only actor, ordinary hit", false, true, false, false},
        {"forced-only actor, forced hit", false, true, true, true},
        {"no damage at all, forced hit", true, false, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Npc* npc = Spawned(300.0f, 0.0f);
        npc->m_life = 30;
        npc->m_invulnerable = c.npcInvulnerable;
        npc->Actor::m_invulnerable = c.actorInvulnerable;
        EXPECT_EQ(npc->UpdateLife(-30, player->m_levelIndex, -1, c.forced), c.applied);
        EXPECT_EQ(npc->m_state, c.applied ? kDying : kIdle);
        EXPECT_EQ(npc->m_life, c.applied ? 0 : 30);
    }
    Npc* survivor = Spawned(300.0f, 0.0f);
    survivor->m_life = 30;
    NPC::s_hurtStateProbaPercent = 0;
    EXPECT_TRUE(survivor->UpdateLife(-29, -1, -1, false));
    EXPECT_EQ(survivor->m_state, kIdle);
    NPC::s_hurtStateProbaPercent = 50;
}

TEST_F(NPCCombat, HurtReactionReturnsToTheStateItInterrupted) {
    NPC::s_hurtStateProbaPercent = 100;
    Npc* npc = Spawned(300.0f, 0.0f);
    npc->m_life = 100;
    npc->m_state = kAttack;
    npc->UpdateLife(-1, -1, -1, false);
    EXPECT_EQ(npc->m_state, kHurt);
    EXPECT_EQ(data->GetState(kHurt)->m_nextState, kAttack);

    // Never while already reacting to a hit (kind 7), nor while walking a path (type 3).
    for (int state : {kHitReaction, kPathWalk}) {
        npc->m_state = state;
        npc->UpdateLife(-1, -1, -1, false);
        EXPECT_EQ(npc->m_state, state);
    }
    NPC::s_hurtStateProbaPercent = 50;
}

TEST_F(NPCCombat, DeathStates) {
    Npc* npc = Spawned(300.0f, 0.0f);
    npc->dyingState = kDying2;
    npc->Kill(-1);  // the NPC's own dying state, not 19
    EXPECT_EQ(npc->m_state, kDying2);

    Npc* given = Spawned(300.0f, 0.0f);
    given->dyingState = kDying2;
    given->UpdateLife(-1000, -1, kDying, false);
    EXPECT_EQ(given->m_state, kDying);
    // Hits on the dying body change nothing: neither his own death nor the one a hit names
    // starts over, and his life stays where it fell.
    int const life = given->m_life;
    for (int named : {-1, static_cast<int>(kDying2), static_cast<int>(kDying)}) {
        SCOPED_TRACE(named);
        EXPECT_FALSE(given->UpdateLife(-200, -1, named, false));
        EXPECT_EQ(given->m_state, kDying);
        EXPECT_EQ(given->m_life, life);
    }

    // A death the hit names that the table holds as a reload, a hurt reaction or nothing (an
    // explosion's state 23 in a table without an explosive death): he dies his own death
    // rather than standing on with his life under 1.
    for (int named : {static_cast<int>(kReload), static_cast<int>(kHurt), 5000}) {
        SCOPED_TRACE(named);
        Npc* blown = Spawned(300.0f, 0.0f);
        blown->m_life = 30;
        blown->UpdateLife(-40, -1, named, false);
        EXPECT_EQ(blown->m_state, kDying);
    }

    Npc* now = Spawned(300.0f, 0.0f);
    now->KillNow();
    EXPECT_EQ(now->m_state, kDead);
    EXPECT_FALSE(now->KeepNPCCorpse());
    now->Update();
    EXPECT_EQ(now->m_state, kUnspawned);
}

TEST_F(NPCCombat, CorpseFadesOverASecond) {
    Npc* npc = Spawned(300.0f, 0.0f);
    npc->m_state = kDead;
    npc->m_corpseTime = 0;
    game->m_frameTime = 250;
    for (int frame = 1; frame <= 4; ++frame) {
        npc->UpdateNPCCorpse();
        EXPECT_FLOAT_EQ(npc->m_alpha, 1.0f - 0.25f * frame);
        EXPECT_TRUE(npc->KeepNPCCorpse());
    }
    npc->UpdateNPCCorpse();  // 1250 ms: past the second
    EXPECT_FALSE(npc->KeepNPCCorpse());
    npc->Update();
    EXPECT_EQ(npc->m_state, kUnspawned);
}

TEST_F(NPCCombat, AreaKillsAndRemovalsByCategory) {
    struct Case {
        char const* what;
        int filter;
        bool remove;
        std::vector<int> expected;  // states of the DE soldier, US soldier, category 5, one outside
    };
    Case const cases[] = {
        {"every category, kill", -1, false, {kDying, kDying, kDying, kIdle}},
        {"DE infantry, kill", 22, false, {kDying, kIdle, kIdle, kIdle}},
        {"US infantry, kill", 23, false, {kIdle, kDying, kIdle, kIdle}},
        {"category 5, remove", 5, true, {kIdle, kIdle, kUnspawned, kIdle}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        pool.clear();
        Entity* area = Area(0.0f, 0.0f, 400.0f, 400.0f);
        Npc* de = Spawned(0.0f, 0.0f);
        Npc* us = Spawned(50.0f, 0.0f);
        Npc* five = Spawned(-50.0f, 0.0f);
        Npc* out = Spawned(900.0f, 0.0f);
        de->m_category = 1;
        us->m_category = 11;
        five->m_category = 5;
        out->m_category = 1;
        if (c.remove) NPC::RemoveAllInArea(area->m_levelIndex, c.filter, 0);
        else NPC::KillAllInArea(area->m_levelIndex, c.filter, kDying);
        EXPECT_EQ((std::vector<int>{de->m_state, us->m_state, five->m_state, out->m_state}), c.expected);
    }
    NPC::KillAllInArea(999, -1, kDying);  // no such area: nothing
}

// An effects manager whose starts fill the next slot with the asked type and owner.
class SlotEffects : public EffectsMgr {
public:
    int StartParticleSystem(int type, C3DVector&, float, bool, int owner, int, int, float) override {
        const int slot = next++;
        m_effects[slot]->m_definition = m_definitions[type];
        m_effects[slot]->m_type = type;
        m_effects[slot]->m_ownerId = owner;
        m_effects[slot]->m_active = true;
        return slot;
    }
    void StopParticleSystemById(int slot, bool) override { stopped.push_back(slot); }
    int next = 3;
    std::vector<int> stopped;
};

TEST_F(NPCCombat, ThreeParticleSlotsStopOnlyTheirOwnEffects) {
    SlotEffects effects;
    EffectsMgr* own = game->m_effectsMgr;
    game->m_effectsMgr = &effects;
    Npc* npc = Spawned(300.0f, 0.0f);
    for (int pivot = 1; pivot <= 4; ++pivot) npc->AddNPCParticles(0, pivot, 7, 1.0f);
    EXPECT_EQ(std::vector<int>(npc->m_particleIds, npc->m_particleIds + 3), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(effects.next, 6);  // the fourth found no free slot and started nothing

    npc->RemoveNPCParticlesByPivot(2);
    EXPECT_EQ(effects.stopped, std::vector<int>{4});
    EXPECT_EQ(npc->m_particleIds[1], -1);

    // Slot 5 ended and another owner's effect took it: freed, not stopped.
    effects.m_effects[5]->m_ownerId = 77;
    npc->RemoveNPCParticles();
    EXPECT_EQ(effects.stopped, (std::vector<int>{4, 3}));
    EXPECT_EQ(std::vector<int>(npc->m_particleIds, npc->m_particleIds + 3), (std::vector<int>{-1, -1, -1}));
    for (int s = 3; s < 6; ++s) {
        effects.m_effects[s]->m_definition = nullptr;
        effects.m_effects[s]->m_active = false;
    }
    game->m_effectsMgr = own;
}

// In a match a networked NPC's hit goes to the session with the weapon that dealt it: a
// grenade's blast is a grenade hit, whatever the thrower holds by the time it lands.
TEST_F(NPCCombat, AMatchHitCarriesTheWeaponThatDealtIt) {
    struct HurtNet : NetworkGame {
        bool OnPlayerHurt(int, int, int, bool, int weapon) override {
            weapons.push_back(weapon);
            return true;
        }
        std::vector<int> weapons;
    } net;
    NetworkGame* own = game->m_networkGame;
    game->m_networkGame = &net;
    game->m_multiplayerMode = 1;
    Npc* npc = Spawned(300.0f, 0.0f);
    npc->m_netSlot = 2;
    int const grenade = RowOfClass(WCLASS_GRENADE, 0);
    ASSERT_GE(grenade, 0);
    npc->UpdateLife(-10, player->m_levelIndex, -1, false, grenade);
    npc->UpdateLife(-10, player->m_levelIndex, -1, false);
    EXPECT_EQ(net.weapons, (std::vector<int>{grenade, -1}));
    game->m_multiplayerMode = 0;
    game->m_networkGame = own;
}

}  // namespace
