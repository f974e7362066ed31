// The flame thrower's flame: its reach, who stands in the burning band, what burning does
// to soldiers, jeeps and targets, and the harmless frames after a release.
#include <gtest/gtest.h>

#include "game/weapons/FlameThrower.h"
#include "tests/game_entities/NPCArenaFixture.h"

namespace {

using namespace arena;

// Steps a flame frame by frame in an arena of spawned actors and reads back its fields, or the
// flags and life of whoever stands in front of it. The player faces yaw 0, so positive x lies
// ahead of the nozzle and y is the sideways offset. The tests start the flame at a fixed nozzle
// and then advance it with Frames. A new start is expected to put the reach back to 1500, which
// lets the case loops share one flame.
const int kFlameType = 4;  // the first flame-thrower row

class FlameTest : public Arena {
protected:
    void SetUp() override {
        Arena::SetUp();
        // Guards the row choice: if the table's rows shift, the setup stops here and the test body
        // does not run against some other weapon.
        ASSERT_EQ(5, WEAPON_TYPE[kFlameType][0]);
        data->GetState(275)->m_kind = ActorState::KIND_DYING;  // the burning death
        weapon.reset(new Weapon(player, kFlameType, Weapon::OWNER_PLAYER, 0));
        flame.reset(new FlameThrower(weapon.get(), 0));
        player->m_yaw = 0.0f;
        player->m_pitch = 0.0f;
    }
    void TearDown() override {
        // The flame was built on the raw weapon pointer, so it goes first, and both go before the
        // arena that holds their player.
        flame.reset();
        weapon.reset();
        Arena::TearDown();
    }
    NPC* Soldier(float x, float y) {
        Npc* npc = Spawned(x, y);
        npc->m_definition = 3;
        return npc;
    }
    // The nozzle stays the same in every step, so a test turns the flame by changing the player's
    // yaw between calls.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) flame->UpdateFlameThrower(nozzle);
    }
    bool Burnt(NPC* npc) { return (npc->m_flags & NPC::FLAG_BURNT) != 0; }

    C3DVector nozzle{0.0f, 0.0f, 100.0f};
    std::unique_ptr<Weapon> weapon;
    std::unique_ptr<FlameThrower> flame;
};

TEST_F(FlameTest, ReachGrowsOverThirtyStillFramesAndAnyTurnResetsIt) {
    flame->StartFlameThrower(nozzle);
    EXPECT_FLOAT_EQ(1500.0f, flame->m_reach);
    Frames(1);
    EXPECT_FLOAT_EQ(1550.0f, flame->m_reach);
    // With the frame above this makes 30 still frames: 1500 + 30 * 50 = 3000.
    Frames(29);
    EXPECT_FLOAT_EQ(3000.0f, flame->m_reach);
    Frames(5);
    EXPECT_FLOAT_EQ(3000.0f, flame->m_reach) << "30 steps at most";
    player->m_yaw = 0.01f;
    Frames(1);
    EXPECT_FLOAT_EQ(1500.0f, flame->m_reach);
    EXPECT_FLOAT_EQ(0.0f, flame->m_growSteps);
    Frames(1);
    EXPECT_FLOAT_EQ(1550.0f, flame->m_reach) << "still again from here";
}

TEST_F(FlameTest, OnlyThoseInsideTheBurningBandBurn) {
    struct Case {
        const char* what;
        float x, y;
        uint32_t flags;
        bool invulnerable, burns;
    } const cases[] = {
        {"on the line", 800, 0, 0, false, true},
        {"99 beside", 500, 99, 0, false, true},
        {"99 beside, other side", 500, -99, 0, false, true},
        {"100 beside", 500, 100, 0, false, false},
        {"at the nozzle", 0, 0, 0, false, false},
        {"behind", -50, 0, 0, false, false},
        {"just within the first frame's reach", 1540, 0, 0, false, true},
        {"beyond the reach", 1600, 0, 0, false, false},
        {"an ally of the player", 800, 0, NPC::FLAG_PLAYER_SIDE, false, false},
        {"ignored by projectiles", 800, 0, NPC::FLAG_NEVER_TARGET, false, false},
        {"invulnerable", 800, 0, 0, true, false},
    };
    for (auto const& c : cases) {
        NPC* npc = Soldier(c.x, c.y);
        // Added to the flags the spawn already set, so each case differs from a plain soldier by
        // just what it names.
        npc->m_flags |= c.flags;
        npc->m_invulnerable = c.invulnerable;
        flame->StartFlameThrower(nozzle);
        Frames(1);
        EXPECT_EQ(c.burns, Burnt(npc)) << c.what;
        EXPECT_EQ(c.burns, (npc->m_flags & NPC::FLAG_DEAD) != 0) << c.what;
        npc->m_active = false;  // out of the next cases' way
    }
}

TEST_F(FlameTest, SoldiersDieAtOnceWithTheBurningDeath) {
    for (bool zoomed : {false, true}) {
        // Read again in each pass, because the counters keep the kills of the pass before.
        const int kills = game->GetAchievementValue(0), zoomedKills = game->GetAchievementValue(6);
        player->m_inZoom = zoomed;
        // The soldier of the first pass is still active and lies at this same point in the second,
        // so the count rises by one only if the dead are skipped.
        NPC* npc = Soldier(600, 0);
        flame->StartFlameThrower(nozzle);
        Frames(1);
        EXPECT_TRUE(Burnt(npc));
        EXPECT_EQ(0, npc->m_burnTime);
        EXPECT_EQ(2000, npc->m_burnDuration);
        EXPECT_LT(npc->m_life, 1);
        EXPECT_EQ(kills + 1, game->GetAchievementValue(0));
        EXPECT_EQ(zoomedKills + (zoomed ? 1 : 0), game->GetAchievementValue(6)) << zoomed;
        Frames(1);
        EXPECT_EQ(kills + 1, game->GetAchievementValue(0)) << "the dead do not burn twice";
    }
}

TEST_F(FlameTest, JeepsAndTargetsLoseLifeByFrameTime) {
    struct Case {
        const char* what;
        int category, definition, frameTime;
        uint32_t immunity;
        int loss;
    } const cases[] = {
        {"jeep, 40 ms", 4, 12, 40, 0, 12},
        {"jeep, 33 ms", 4, 12, 33, 0, 9},
        {"second jeep category", 19, 12, 40, 0, 12},
        {"target", 21, 17, 40, 0, 12},
        {"immune jeep", 4, 12, 40, 1u << 5, 0},
        {"tank", 5, 12, 40, 0, 0},
    };
    for (auto const& c : cases) {
        NPC* npc = Spawned(700, 0);
        npc->m_category = c.category;
        npc->m_definition = c.definition;
        npc->m_weaponImmunity = c.immunity;
        npc->m_life = 100;
        game->m_frameTime = c.frameTime;
        flame->StartFlameThrower(nozzle);
        Frames(1);
        EXPECT_EQ(100 - c.loss, npc->m_life) << c.what;
        EXPECT_FALSE(Burnt(npc)) << c.what;
        // The next case spawns at the same point, so this one must not stay there to be burnt as
        // well.
        npc->m_active = false;
    }
}

TEST_F(FlameTest, AfterAReleaseTheFlameBurnsOnThirtyFramesHarmlessly) {
    flame->StartFlameThrower(nozzle);
    Frames(3);
    flame->StopFlameThrower();
    EXPECT_TRUE(flame->m_stopping);
    // Three frames of growth had brought the reach to 1650; the release sets it to the full 3000
    // at once.
    EXPECT_FLOAT_EQ(3000.0f, flame->m_reach);
    // Spawned after the release and well inside the 3000 reach, so its full life at the end shows
    // that the dying flame does no harm.
    NPC* npc = Soldier(800, 0);
    Frames(29);
    EXPECT_TRUE(flame->m_active);
    Frames(1);
    EXPECT_FALSE(flame->m_active);
    EXPECT_EQ(-1, flame->m_effect);
    EXPECT_EQ(0, flame->m_stopFrames);
    EXPECT_FALSE(Burnt(npc));
    EXPECT_EQ(100, npc->m_life);

    // A start while dying out restarts at once; putting it out ends it at once.
    flame->StartFlameThrower(nozzle);
    Frames(2);
    flame->StopFlameThrower();
    Frames(3);
    flame->StartFlameThrower(nozzle);
    EXPECT_FALSE(flame->m_stopping);
    EXPECT_FLOAT_EQ(1500.0f, flame->m_reach);
    EXPECT_EQ(0, flame->m_stopFrames);
    flame->InactivateFlameThrower();
    EXPECT_FALSE(flame->m_active);
    // Putting the flame out sets this again, although the restart above had cleared it.
    EXPECT_TRUE(flame->m_stopping);
}

}  // namespace
