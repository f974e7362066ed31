// Triggers: activators, activation rules, their script runs and their checkpoint record.
#include <gtest/gtest.h>

#include "game/entities/NPC.h"
#include "game/scripting/VisibilityBox.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "ScriptedEntitiesFixture.h"
#include "game/entities/EntityTemplates.h"

namespace {

using datakit::sample::BoxSpec;
using datakit::sample::LevelBuilder;
using datakit::sample::TriggerParams;
using datakit::sample::TriggerSpec;

const int kSlot = 7;

BoxSpec Box() {
    BoxSpec b;
    b.extent = {{200, 200, 300}};
    return b;
}

class TriggerTest : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        Use(&kEndsAtOnce);
    }
    void TearDown() override {
        paths->m_visBoxes[0] = nullptr;
        paths->m_visBoxCount = 0;
        ScriptedLevel::TearDown();
    }
    Trigger* Make(TriggerSpec t) {
        LevelBuilder level(1);
        t.box = Box();
        level.AddRecord(TPL_TRIGGER, TriggerParams(t));
        Load(level);
        return At<Trigger>(0);
    }
    // The trigger's visibility box is the current one, enabled or not.
    void SeeBox(Trigger* t, bool visible) {
        visBox.reset(new VisibilityBox(nullptr, 1));
        visBox->m_enabled = visible;
        paths->m_visBoxes[0] = visBox.get();
        paths->m_visBoxCount = 1;
        paths->m_currentVisBox = 0;
        t->m_visBoxId = 0;
    }
    // The body of the trigger slot kSlot; the lookup answers for slots 0..kSlot.
    void Use(const ScriptBody* body) { UseScript(SCRIPT_TABLE_TRIGGER, kSlot, body); }
    std::unique_ptr<VisibilityBox> visBox;
};

TEST_F(TriggerTest, ReadsItsRecordAndBox) {
    TriggerSpec s;
    s.activator = 3;
    s.type = 6;
    s.interval = 5000;
    s.script = 12;
    s.oneShot = true;
    Trigger* t = Make(s);
    EXPECT_EQ(1, t->m_templateId);
    EXPECT_EQ(3, t->m_activator);
    EXPECT_EQ(6, t->m_type);
    EXPECT_EQ(5000, t->m_interval);
    EXPECT_EQ(5000, t->m_timer);
    EXPECT_EQ(12, t->m_scriptSlot);
    EXPECT_NE(0, t->m_oneShot);
    EXPECT_EQ(Entity::COLLISION_BOX, t->m_collisionType);
    ASSERT_NE(nullptr, t->m_scriptState);
    EXPECT_FALSE(t->m_scriptState->isStarted());
}

// The player stands inside a type-0 box; only a visible box lets the test see him.
TEST_F(TriggerTest, PlayerInsideFiresOnlyWhileTheBoxIsVisible) {
    for (bool visible : {false, true}) {
        TriggerSpec s;
        s.script = kSlot;
        Use(&kRunsOn);
        Trigger* t = Make(s);
        SeeBox(t, visible);
        PlacePlayer(0, 0);
        for (int f = 0; f < 6; ++f) Frame();
        EXPECT_EQ(visible, t->m_fired) << "visible " << visible;
        for (Entity*& e : table) { delete e; e = nullptr; }
    }
}

// Type 1 fires in its first update; enabling forces a fresh test that finds the player inside.
TEST_F(TriggerTest, OutsideRuleFiresAtOnceUnlessARecheckFindsThePlayer) {
    TriggerSpec s;
    s.type = 1;
    Trigger* t = Make(s);
    SeeBox(t, true);
    PlacePlayer(0, 0);
    game->m_frameCounter = 1;  // a frame without the parity test (index 0)
    t->Update();
    EXPECT_TRUE(t->m_fired);

    t->EnableEntity(false);
    EXPECT_FALSE(t->m_fired);
    t->EnableEntity(true);
    t->Update();  // same parity, but the recheck tests
    EXPECT_FALSE(t->m_fired);
    EXPECT_TRUE(t->m_inside);
}

// The last of the player's grenades in pool order decides.
TEST_F(TriggerTest, LastGrenadeInPoolOrderDecides) {
    int grenade = -1;
    for (int k = 0; k < kWeaponTypes && grenade < 0; ++k) if (WEAPON_TYPE[k][0] == 8) grenade = k;
    ASSERT_GE(grenade, 0) << "the weapon-type table has a grenade row";
    struct Case { float first, second; bool fired; } const cases[] = {
        {0.0f, 900.0f, false},   // earlier inside, later outside
        {900.0f, 0.0f, true},
    };
    for (Case const& c : cases) {
        TriggerSpec s;
        s.activator = 10;
        s.script = kSlot;
        Use(&kRunsOn);
        Trigger* t = Make(s);
        int slots[2] = {3, 40};
        float xs[2] = {c.first, c.second};
        for (int i = 0; i < 2; ++i) {
            Bullet& b = Bullet::m_bulletPool[slots[i]];
            Bullet::m_bulletPoolFullSlot[slots[i]] = true;
            b.m_alive = true;
            b.m_ownerKind = 0;
            b.m_weaponType = grenade;
            b.m_pos = C3DVector(xs[i], 0.0f, 50.0f);
        }
        game->m_frameCounter = 0;  // trigger 0 tests its activator in even frames
        Frame();
        EXPECT_EQ(c.fired, t->m_fired) << c.first;
        for (int slot : slots) {
            Bullet::m_bulletPool[slot] = Bullet();
            Bullet::m_bulletPoolFullSlot[slot] = false;
        }
        for (Entity*& e : table) { delete e; e = nullptr; }
    }
}

// Deaths inside the box, in any frames, fire a count-3 trigger once; the count restarts.
TEST_F(TriggerTest, DeathCountsAcrossFramesAndNoLivingEnemyRule) {
    std::vector<std::unique_ptr<NPC>> npcs;
    std::vector<NPC*> pool;
    for (int k = 0; k < 4; ++k) {
        npcs.emplace_back(new NPC(100 + k));
        NPC* n = npcs.back().get();
        n->m_state = 0;
        n->m_pos->Set(-50.0f + 30.0f * k, 0.0f, 0.0f);
        C3DVector size(10.0f, 0.0f, 180.0f);
        n->InitCollisionData(Entity::COLLISION_CYLINDER, n->m_pos, &size, 0.0f);
        *n->m_frameStartPos = *n->m_pos;
        pool.push_back(n);
    }
    game->m_npcPool = pool.data();
    game->m_npcPoolSize = 4;

    TriggerSpec s;
    s.type = 2;
    s.count = -1;
    s.script = kSlot;
    Use(&kRunsOn);
    Trigger* t = Make(s);
    Frame();
    EXPECT_FALSE(t->m_fired) << "living enemies inside";

    for (Entity*& e : table) { delete e; e = nullptr; }
    s.count = 3;
    Use(&kEndsAtOnce);
    t = Make(s);
    auto kill = [&](int k) {
        npcs[k]->m_flags |= NPC::FLAG_DEAD | NPC::FLAG_DEATH_UNCOUNTED;
        *npcs[k]->m_deathPos = *npcs[k]->m_pos;
    };
    auto npcUpdate = [&]() {  // what each NPC's own update does with a counted death
        for (auto& n : npcs) {
            if (n->m_flags & NPC::FLAG_DEATH_COUNTED) n->m_flags &= ~(NPC::FLAG_DEATH_UNCOUNTED | NPC::FLAG_DEATH_COUNTED);
        }
    };
    kill(0);
    Frame();
    npcUpdate();
    kill(1);
    Frame();
    npcUpdate();
    EXPECT_EQ(2, t->m_deadCount);
    EXPECT_EQ(0, passes);
    kill(2);
    Frame();
    npcUpdate();
    EXPECT_EQ(1, passes);
    EXPECT_EQ(0, t->m_deadCount);
    EXPECT_FALSE(t->m_fired) << "its empty-length script finished";

    // Allies are not counted; with the last enemy dead no living enemy is inside.
    npcs[3]->m_flags |= NPC::FLAG_PLAYER_SIDE;
    for (Entity*& e : table) { delete e; e = nullptr; }
    s.count = -1;
    t = Make(s);
    Frame();
    EXPECT_EQ(2, passes);
    game->m_npcPool = nullptr;
    game->m_npcPoolSize = 0;
}

// Type 6 counts the unscaled frame time: slow motion does not slow it.
TEST_F(TriggerTest, TimerRepeatsOnRealTimeInSlowMotion) {
    TriggerSpec s;
    s.type = 6;
    s.interval = 5000;
    s.script = kSlot;
    Use(&kEndsAtOnce);
    Trigger* t = Make(s);
    game->m_realFrameTime = 100;
    game->m_frameTime = 25;
    for (int f = 0; f < 49; ++f) Frame();
    EXPECT_EQ(0, passes);
    Frame();
    EXPECT_EQ(1, passes);
    for (int f = 0; f < 100; ++f) Frame();
    EXPECT_EQ(3, passes);
    EXPECT_EQ(5000, t->m_timer);
}

TEST_F(TriggerTest, NoIntervalNeverFires) {
    TriggerSpec s;
    s.type = 6;
    s.script = kSlot;
    Trigger* t = Make(s);
    for (int f = 0; f < 200; ++f) Frame();
    EXPECT_FALSE(t->m_fired);
}

// A Delay(2000) script at 40 ms frames ends in pass 51, the first whose previous time is
// 2000: the one-shot switches itself off then; the other starts a new run in the next frame.
TEST_F(TriggerTest, OneShotIsOffAfterItsScript) {
    for (bool oneShot : {true, false}) {
        TriggerSpec s;
        s.type = 1;
        s.script = kSlot;
        s.oneShot = oneShot;
        Use(&kLasts2000);
        passes = 0;
        Trigger* t = Make(s);
        for (int f = 0; f < 50; ++f) Frame();
        EXPECT_TRUE(t->m_enabled);
        EXPECT_TRUE(t->m_fired);
        Frame();  // pass 51
        EXPECT_FALSE(t->m_fired);
        EXPECT_EQ(!oneShot, t->m_enabled);
        Frame();
        EXPECT_EQ(oneShot ? 51 : 52, passes);
        EXPECT_EQ(t, lastRunner);
        for (Entity*& e : table) { delete e; e = nullptr; }
    }
}

// A slot at or above the registered count, or outside the table, has no body: the trigger
// stays fired.
TEST_F(TriggerTest, EmptyOrOutOfTableSlotStaysFired) {
    for (int slot : {kSlot + 1, static_cast<int>(Trigger::kTriggerScripts), 100000}) {
        TriggerSpec s;
        s.type = 1;
        s.script = slot;
        Trigger* t = Make(s);
        for (int f = 0; f < 5; ++f) Frame();
        EXPECT_TRUE(t->m_fired) << slot;
        EXPECT_TRUE(t->m_enabled);
        for (Entity*& e : table) { delete e; e = nullptr; }
    }
}

TEST_F(TriggerTest, CheckpointRecordRoundTrip) {
    TriggerSpec s;
    s.type = 6;
    s.interval = 5000;
    Trigger* t = Make(s);
    t->m_inside = true;
    t->m_fired = true;
    t->m_timer = 1234;
    t->m_deadCount = 2;
    unsigned char buffer[256] = {};
    BufferStream out(2, sizeof buffer, buffer);
    t->SaveState(&out);
    // Entity base block (11 bytes), then inside, fired, timer, dead count.
    EXPECT_EQ(1, buffer[11]);
    EXPECT_EQ(1, buffer[12]);
    int32_t timer = 0, dead = 0;
    memcpy(&timer, buffer + 13, 4);
    memcpy(&dead, buffer + 17, 4);
    EXPECT_EQ(1234, timer);
    EXPECT_EQ(2, dead);

    Trigger copy(file.get(), 0);
    BufferStream in(1, out.Tell(), buffer);
    copy.LoadState(&in);
    EXPECT_TRUE(copy.m_inside);
    EXPECT_TRUE(copy.m_fired);
    EXPECT_EQ(1234, copy.m_timer);
    EXPECT_EQ(2, copy.m_deadCount);
    EXPECT_EQ(out.Tell(), in.Tell());
}

}  // namespace
