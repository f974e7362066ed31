// Sample level 1's supply crate through the real loop: the player's first steps make it a
// target; when a hit takes all its life, its script puts its line up as the upper message.
// The crate's two scripts are the test's own (SampleLevel1Scripts.h).
#include <gtest/gtest.h>

#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/TargetableObject.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/SampleLevel1Scripts.h"
#include "tools/datakit/SampleSkills2.h"
#include "tools/datakit/levels/Level01.h"

namespace {

class SupplyCrateLoopTest : public SampleDataRun {};

TargetableObject* CrateTarget(Main& game) {
    for (int i = 0; i < game.m_npcPoolSize; ++i) {
        if (TargetableObject* t = dynamic_cast<TargetableObject*>(game.m_npcPool[i])) return t;
    }
    return nullptr;
}

struct Seen {
    bool poolHasTarget = false, spawned = false, destroyed = false, hitTaken = false;
    int spawnedLife = -1, object = -1, message = -1;
    float x = 0.0f, y = 0.0f;
};

enum { kHitTurn = 30, kLastTurn = 200 };

}  // namespace

TEST_F(SupplyCrateLoopTest, TheOpeningMakesTheCrateATargetAndItsDestructionRunsItsScript) {
    using namespace datakit::sample;
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    seen = Seen();
    FixtureScripts scripts(kSampleLevel);
    scripts.Use(SCRIPT_TABLE_TRIGGER, kL1CrateTargetScript, &sample_level1_scripts::kCrateTarget)
        .Use(SCRIPT_TABLE_TRIGGER, kL1CrateDestroyedScript, &sample_level1_scripts::kCrateDestroyed);
    PlayLoop run;
    run.nullGL = true;
    run.scripts = &scripts;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (mc == nullptr || game.m_state != GS_PLAY) return turn < 2000;
        TargetableObject* crate = CrateTarget(game);
        if (crate == nullptr) return false;
        seen.poolHasTarget = true;
        if (!seen.spawned && crate->m_state != Actor::STATE_UNSPAWNED) {
            seen.spawned = true;
            seen.spawnedLife = crate->m_life;
            seen.object = crate->m_objectId;
            seen.x = crate->m_pos->x;
            seen.y = crate->m_pos->y;
        }
        if (turn == kHitTurn && seen.spawned) {
            // A hit for all its life from the soldier, as the projectile and explosion hit code
            // deals it.
            seen.hitTaken = crate->UpdateLife(-crate->m_life, mc->m_levelIndex, -1, false);
        }
        if (crate->m_state == Actor::STATE_DEAD) seen.destroyed = true;
        if (game.m_upperMessageId[0] == kCrateDestroyedText) {
            seen.message = kCrateDestroyedText;
            return false;
        }
        return turn < kLastTurn;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.poolHasTarget) << "level 1 pools one target";
    ASSERT_TRUE(seen.spawned) << "the opening trigger did not make the crate a target";
    EXPECT_EQ(kL1CrateLife, seen.spawnedLife);
    EXPECT_EQ(kL1CrateRecord, seen.object);
    EXPECT_NEAR(kL1CrateX, seen.x, 60.0f);
    EXPECT_NEAR(kL1CrateY, seen.y, 60.0f);
    EXPECT_TRUE(seen.hitTaken);
    EXPECT_TRUE(seen.destroyed);
    EXPECT_EQ(kCrateDestroyedText, seen.message);
}
