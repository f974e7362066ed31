// The soldier's life: who may hurt him, cover exposure, cover that takes the hit, hurt
// reactions, death, the multiplayer death report, regeneration and the low-life heartbeat.
#include <functional>
#include <string>

#include "game/entities/CollisionGeometry.h"
#include "game/gui/CinematicMgr.h"
#include "game/net/NetworkGame.h"
#include "support/MainFixture.h"
#include "support/SoundFixture.h"
#include "tests/game_player/LifeFixture.h"

namespace {

// Runs the soldier of SoldierRig inside a recording game object. The cut-scene manager and the
// network session are members of the fixture that a test lends to the game by pointer. Tests that
// go through a table mostly call Fresh for each case, because a blow leaves state changes, timers
// and reports behind.
class Life : public MainTest {
public:  // the cases of a table set up the fixture through a reference to it
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        rig.Build(game.get());
    }
    void TearDown() override {
        Drop();
        MainTest::TearDown();
    }
    // The game must still exist when this starts. The lent manager and session are taken back
    // first, so the game is not destroyed while pointing at fixture members, and its own session
    // is put back in place. The rig is released next, as it clears pointers inside the game, and
    // the game goes last.
    void Drop() {
        if (game->m_cinematicMgr == &cinematic) game->m_cinematicMgr = nullptr;
        if (game->m_networkGame == &net) game->m_networkGame = ownNet;
        rig.Release();
        Entity::m_game = nullptr;
        game.reset();
    }
    // A new game object and soldier for the next case of a table.
    void Fresh() {
        Drop();
        // The session outlives the game object, so its recorded calls are emptied here or they
        // would show up in the next case.
        net.hurt.clear();
        net.dead.clear();
        net.sent.clear();
        cinematic.m_running = false;
        game.reset(new RecordingMain());
        rig.Build(game.get());
    }
    LifeMC& mc() { return *rig.mc; }

    // A network session that records the death report.
    class RecordingNet : public NetworkGame {
    public:
        // Only level index 3 belongs to a player. A case can change attackerId to give that player
        // an id the session does not know.
        int GetPlayerIdOf(int levelIndex) override { return levelIndex == 3 ? attackerId : -1; }
        bool OnPlayerHurt(int id, int, int, bool, int) override {
            hurt.push_back(id);
            return true;
        }
        void SendPlayerDeadInfo(int player, int killer, int code) override { sent.push_back({player, killer, code}); }
        void OnPlayerDead(int player) override { dead.push_back(player); }
        int attackerId = 4;
        std::vector<int> hurt, dead;
        std::vector<std::vector<int>> sent;
    };
    // Call it after Fresh and once per game object. Fresh drops the game together with its link to
    // the session, and a second call on the same game would store net itself as ownNet.
    void UseNet() {
        ownNet = game->m_networkGame;
        game->m_networkGame = &net;
        game->m_multiplayerMode = 1;
        // Players 1 (this machine's), 4 and 7.
        net.m_isHost = true;
        net.Init();
        int const ids[3] = {1, 4, 7};
        for (int id : ids) {
            net.AddPlayer(nullptr, nullptr);
            // AddPlayer appends, so the new player is in the last slot. The ids differ from the
            // slot numbers on purpose of the lookup: slot 1 holds player 4, so mixing up the two
            // gives a wrong id in the reports.
            net.GetSlot(net.m_playerCount - 1)->playerId = static_cast<unsigned char>(id);
        }
        net.m_localPlayerId = 1;
    }

    std::unique_ptr<RecordingMain> game;
    SoldierRig rig;
    CinematicMgr cinematic;
    RecordingNet net;
    NetworkGame* ownNet = nullptr;
};

// A blow counts as killing when it takes at least all the life left. At 30 life a blow of 29 is
// refused under each protection, and one of exactly 30 lands.
TEST_F(Life, KillingBlowLandsThroughEveryProtection) {
    struct Case {
        char const* what;
        std::function<void(Life&)> protect;
    };
    Case const cases[] = {
        {"invulnerable flag", [](Life& t) { t.mc().m_invulnerable = true; }},
        {"invulnerability option", [](Life& t) { t.game->m_invulnerable = true; }},
        {"head-shot slow motion", [](Life& t) { t.mc().m_headShotEffect = true; }},
        {"following an entity", [](Life& t) { t.mc().m_followEntity = 2; }},
        {"cut-scene", [](Life& t) {
             t.game->m_cinematicMgr = &t.cinematic;
             t.cinematic.m_running = true;
         }},
        {"in melee with another", [](Life& t) { t.mc().m_meleeTarget = 5; }},
        {"high cover", [](Life& t) { t.mc().m_state = 102; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // The protection is set on the soldier Fresh has just made; set any earlier, it would be
        // lost with the old one.
        c.protect(*this);
        mc().m_life = 30;
        EXPECT_FALSE(mc().UpdateLife(-29, 2, -1, false));
        EXPECT_EQ(30, mc().m_life);
        EXPECT_TRUE(mc().UpdateLife(-30, 2, -1, false));
        EXPECT_EQ(0, mc().m_life);
        // A single entry of 19 also shows that the refused blow changed no state.
        EXPECT_EQ(std::vector<int>{19}, mc().entered);
    }
}

// While a campaign cut-scene holds him, blows miss him, forced ones (a blast, a scripted wound)
// included; once the scene is over they land again.
TEST_F(Life, ACutSceneKeepsTheWorldsBlowsOffHim) {
    Fresh();
    game->m_cinematicMgr = &cinematic;
    cinematic.m_running = true;
    mc().m_life = 200;
    EXPECT_FALSE(mc().UpdateLife(-80, 2, -1, false));
    EXPECT_FALSE(mc().UpdateLife(-700, 2, 23, true));
    EXPECT_EQ(200, mc().m_life);
    cinematic.m_running = false;
    EXPECT_TRUE(mc().UpdateLife(-80, 2, 23, true));
    EXPECT_EQ(120, mc().m_life);
}

// Exposure limits are passed only when exceeded: 3000 ms of shooting still protects and 3001 does
// not, and in high cover aiming gets 6000. Resting in high cover has no limit in the table, even
// at 100000 ms. With m_coverNoProtection set, cover counts for nothing, whatever the exposure.
TEST_F(Life, CoverProtectsUntilExposedTooLong) {
    struct Case {
        char const* what;
        int state;
        uint32_t exposed;
        bool noProtection;
        bool hit;
    };
    Case const cases[] = {
        {"out of cover", 0, 0, false, true},
        {"high cover, resting", 102, 100000, false, false},
        {"high cover, shooting 3000 ms", 114, 3000, false, false},
        {"high cover, shooting 3001 ms", 114, 3001, false, true},
        {"high cover, aiming 6000 ms", 116, 6000, false, false},
        {"high cover, aiming 6001 ms", 116, 6001, false, true},
        {"low cover, shooting 3001 ms", 44, 3001, false, true},
        {"low cover, aiming 3001 ms", 53, 3001, false, false},
        {"low cover, multiplayer", 30, 0, true, true},
        {"high cover, multiplayer", 102, 0, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        mc().m_state = c.state;
        mc().m_coverExposedTime = c.exposed;
        mc().m_coverNoProtection = c.noProtection;
        // One soldier serves all cases, so his life is refilled each time, and 90 or 100 tells
        // whether the blow landed.
        mc().m_life = 100;
        EXPECT_EQ(c.hit, mc().UpdateLife(-10, 2, -1, false));
        EXPECT_EQ(c.hit ? 90 : 100, mc().m_life);
    }
}

// The soldier keeps his 100 life in the first step; the blow goes to the entity in table slot 3,
// named by m_coverEntityIdx. A destroyable cover drops from 1000 to 970, an indestructible one
// protects without losing life.
TEST_F(Life, CoverTakesTheHitUnlessIndestructible) {
    CollisionGeometry cover(nullptr, 3);
    rig.table[3] = &cover;
    cover.m_life = cover.m_fullLife = 1000;
    mc().m_coverEntityIdx = 3;
    mc().m_state = 102;

    cover.m_meshBase = 5;  // destroyable
    EXPECT_FALSE(mc().UpdateLife(-30, 2, -1, false));
    EXPECT_EQ(970, cover.m_life);
    EXPECT_EQ(100, mc().m_life);

    cover.m_meshBase = 1;  // indestructible
    EXPECT_FALSE(mc().UpdateLife(-30, 2, -1, false));
    EXPECT_EQ(970, cover.m_life);

    // His exposure time has not passed the limit, so he is still protected while shooting, and the
    // blow is lost altogether.
    mc().m_state = 114;  // shooting from the cover: the cover takes nothing
    cover.m_meshBase = 5;
    EXPECT_FALSE(mc().UpdateLife(-30, 2, -1, false));
    EXPECT_EQ(970, cover.m_life);
    // The cover is a local of this test and the table lives until TearDown, so the slot is emptied
    // before the cover goes away.
    rig.table[3] = nullptr;
}

TEST_F(Life, LifeStaysWithinItsBoundsAndDeadStaysDead) {
    mc().m_life = 90;
    // Healing returns false even when it adds life: the result tells whether a blow landed. 90 +
    // 50 is cut to the maximum of 100.
    EXPECT_FALSE(mc().UpdateLife(50, -1, -1, false));
    EXPECT_EQ(100, mc().m_life);
    mc().m_life = 5;
    // This is the smallest int, written as a difference because 2147483648 does not fit in an int.
    // It has no positive counterpart, so damage code that negates the amount would overflow on it.
    EXPECT_TRUE(mc().UpdateLife(-2147483647 - 1, -9999, -1, false));
    EXPECT_EQ(0, mc().m_life);
    // At 0 life neither healing nor a further blow has an effect, and the single 19 below shows
    // that death was entered once.
    EXPECT_FALSE(mc().UpdateLife(40, -1, -1, false));
    EXPECT_FALSE(mc().UpdateLife(-40, -9999, -1, false));
    EXPECT_EQ(0, mc().m_life);
    EXPECT_EQ(std::vector<int>{19}, mc().entered);
}

// The state to die in is taken from the soldier's current row, then from the caller, and falls
// back to 19. Where a row and the caller both name one, as with 23 and 40, the row wins.
TEST_F(Life, DeathStateAndZoomExit) {
    struct Case {
        char const* what;
        int rowDeath, passedDeath, kind;
        bool zoomed;
        std::vector<int> entered;
    };
    Case const cases[] = {
        {"row's death state first", 23, 40, 0, true, {23}},
        {"then the one passed in", -1, 40, 0, false, {40}},
        {"else 19", -1, -1, 0, false, {19}},
        {"already dead: no new state", 23, -1, 9, true, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // A fresh soldier stands in state 0, so row 0 is the one that decides.
        rig.Row(0).m_deathState = c.rowDeath;
        rig.Row(0).m_kind = c.kind;
        mc().m_inZoom = c.zoomed;
        EXPECT_TRUE(mc().UpdateLife(-100, -9999, c.passedDeath, false));
        EXPECT_EQ(c.entered, mc().entered);
        // Zoom is left once on dying. A row of kind 9 means he is already in a dead state, so
        // neither the zoom nor the state is touched, though the blow still returns true.
        EXPECT_EQ(c.zoomed && c.kind != 9 ? 1 : 0, mc().zoomExits);
    }
}

// The damage lands in all cases, 100 to 90; what the conditions hold back is just the change to
// the hurt state.
TEST_F(Life, HurtReactionOnlyWhenAllowed) {
    struct Case {
        char const* what;
        std::function<void(Life&)> set;
        bool reacts;
    };
    Case const cases[] = {
        {"allowed", [](Life&) {}, true},
        {"within 10 frames", [](Life& t) { t.mc().m_hurtFrames = 1; }, false},
        {"first person", [](Life& t) { t.mc().m_modelVariant = 1; }, false},
        {"dashing", [](Life& t) { t.mc().m_dashFlags = MC::kDashRunning; }, false},
        {"kind 7", [](Life& t) { t.rig.Row(5).m_kind = 7; }, false},
        {"kind 16", [](Life& t) { t.rig.Row(5).m_kind = 16; }, false},
        {"type 3", [](Life& t) { t.rig.Row(5).m_type = 3; }, false},
        {"no hurt state", [](Life& t) { t.rig.Row(5).m_hurtState = -1; }, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        mc().m_state = 5;
        rig.Row(5).m_hurtState = 60;
        // The change for the case comes after the defaults, since "no hurt state" has to overwrite
        // the 60 set just above.
        c.set(*this);
        EXPECT_TRUE(mc().UpdateLife(-10, 2, -1, false));
        EXPECT_EQ(90, mc().m_life);
        EXPECT_EQ(c.reacts ? std::vector<int>{60} : std::vector<int>{}, mc().entered);
        if (c.reacts) {
            // The hurt row is told to continue with state 5, so the soldier goes back to what he
            // was doing when he was hit.
            EXPECT_EQ(5, rig.Row(60).m_nextState);
        }
    }
    // A hurt update locks the reaction for 10 frames.
    mc().UpdateHurt();
    EXPECT_EQ(10, mc().m_hurtFrames);
}

// The frame is added to the quiet time before the test, and the limit itself still waits: 2960 +
// 40 = 3000 heals nothing, 2961 + 40 = 3001 does. A rate of 250 a second over 40 ms gives 10
// points, or 12 with the factor for cover. A rate of 20 gives 0.8, which is no whole point yet.
TEST_F(Life, RegenerationWaitsAndTruncates) {
    struct Case {
        char const* what;
        int state, regenTime, rate, frame, healed;
    };
    Case const cases[] = {
        {"cover, at 3000 ms", 102, 2960, 250, 40, 0},
        {"cover, after 3000 ms, x 1.2", 102, 2961, 250, 40, 12},
        {"cover, truncated twice", 102, 2961, 30, 40, 1},
        {"out of cover, at 5000 ms", 0, 4960, 250, 40, 0},
        {"out of cover, after 5000 ms", 0, 4961, 250, 40, 10},
        {"short frame, small rate: less than a point yet", 0, 9000, 20, 40, 0},
        {"negative rate does no damage", 0, 9000, -500, 40, 0},
        {"dying", 7, 9000, 250, 40, 0},
    };
    rig.Row(7).m_kind = ActorState::KIND_DYING;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one soldier, and fractions of a point can carry over between calls, so
        // the order of the cases can matter when one is added.
        mc().m_state = c.state;
        mc().m_regenTime = c.regenTime;
        mc().m_life = 50;
        rig.data->m_lifeRegen = c.rate;
        game->m_frameTime = c.frame;
        mc().UpdateLifeRegeneration();
        EXPECT_EQ(50 + c.healed, mc().m_life);
    }
}

// At the game's 40 ms frames a rate of a few points a second is less than a point a frame:
// the fractions add up, so over ten quiet seconds he heals the rate per second (120 percent
// of it in cover) to within one point.
TEST_F(Life, RegenerationKeepsTheFractionOfAPointAcrossFrames) {
    const int kFrame = 40, kSeconds = 10;
    for (int cover = 0; cover < 2; ++cover) {
        for (int rate = 1; rate <= 20; ++rate) {
            SCOPED_TRACE(std::string(cover ? "cover" : "open") + ", rate " + std::to_string(rate));
            Fresh();
            mc().m_state = cover ? 102 : 0;
            // 6000 ms is past both waiting times, 3000 in cover and 5000 outside, so healing
            // starts with the first call.
            mc().m_regenTime = 6000;
            mc().m_life = 4;
            rig.data->m_lifeRegen = rate;
            // The maximum is raised because rate 20 in cover heals 240 points in ten seconds,
            // which the rig's usual 100 would cut off.
            rig.data->m_maxLife = 1000;
            game->m_frameTime = kFrame;
            for (int t = 0; t < kSeconds * 1000; t += kFrame) mc().UpdateLifeRegeneration();
            // Ten seconds are 250 calls. At rate 7 in cover this asks for 7 * 10 * 120 / 100 = 84
            // points; dropping fractions would give 0, as a frame is worth only 0.336 of a point.
            const int wanted = rate * kSeconds * (cover ? 120 : 100) / 100;
            EXPECT_NEAR(4 + wanted, mc().m_life, 1);
        }
    }
    // A hit starts the quiet spell again; the fraction gathered before it does not carry over.
    Fresh();
    rig.data->m_lifeRegen = 20;
    game->m_frameTime = kFrame;
    mc().m_life = 100;
    mc().m_regenTime = 6000;
    mc().UpdateLifeRegeneration();  // 0.8 of a point gathered
    EXPECT_EQ(100, mc().m_life);
    EXPECT_TRUE(mc().UpdateLife(-10, -1, -1, false));
    // The hit set the quiet time back to 0, and 125 calls of 40 ms bring it to exactly 5000, which
    // still waits.
    for (int t = kFrame; t <= 5000; t += kFrame) mc().UpdateLifeRegeneration();  // up to 5000 ms: waiting
    EXPECT_EQ(90, mc().m_life);
    mc().UpdateLifeRegeneration();
    EXPECT_EQ(90, mc().m_life) << "0.8 of a point, not 1.6";
    // The second healing frame makes 0.8 + 0.8 = 1.6, so one whole point is added now.
    mc().UpdateLifeRegeneration();
    EXPECT_EQ(91, mc().m_life);
}

// Quiet time and rate are set so that a frame heals 250 * 40 / 1000 = 10 points; the match option
// is then the one thing that can hold it back, and switching it on gives 60 straight away.
TEST_F(Life, RegenerationOffInAMatchThatSwitchesItOff) {
    UseNet();
    net.SetLifeRegeneration(false);
    rig.data->m_lifeRegen = 250;
    mc().m_regenTime = 9000;
    mc().m_life = 50;
    mc().UpdateLifeRegeneration();
    EXPECT_EQ(50, mc().m_life);
    net.SetLifeRegeneration(true);
    mc().UpdateLifeRegeneration();
    EXPECT_EQ(60, mc().m_life);
}

// After a hit from an attacker holding a weapon of class 1, 2 or 4, further hits from such weapons
// are refused for 300 ms. Classes 3 and 5 open no window.
TEST_F(Life, SniperImmunityLastsThreeHundredMs) {
    struct Case {
        int weaponClass;
        bool immune;
    };
    for (Case const c : {Case{1, true}, Case{2, true}, Case{4, true}, Case{3, false}, Case{5, false}}) {
        SCOPED_TRACE(c.weaponClass);
        Fresh();
        int const type = TypeOfClass(c.weaponClass);
        // TypeOfClass gives -1 for a class without weapons, and that must not be stored as the
        // NPC's weapon type.
        ASSERT_GE(type, 0);
        rig.AddNPC(2, type);
        EXPECT_TRUE(mc().UpdateLife(-10, 2, -1, false));
        EXPECT_EQ(c.immune ? 300 : 0, mc().m_sniperImmunityTime);
        EXPECT_EQ(!c.immune, mc().UpdateLife(-10, 2, -1, false));
        // The window runs down with the regeneration step.
        for (int t = 0; t < 300; t += 40) mc().UpdateLifeRegeneration();
        // Eight calls of 40 ms have taken 320 ms off the window of 300, so the same attacker can
        // hurt again.
        EXPECT_TRUE(mc().UpdateLife(-10, 2, -1, false));
    }
    // Another attacker without a sniper-class weapon hurts during the window.
    mc().m_sniperImmunityTime = 300;
    rig.AddNPC(4, TypeOfClass(3));
    EXPECT_TRUE(mc().UpdateLife(-10, 4, -1, false));
}

// The code sent is the weapon type plus one, negative for a head shot: weapon 5 gives 6 or -6. The
// offset lets weapon 0 carry a sign as well. The killer comes from the networked attacker and his
// weapon, from the hit weapon passed in, or else from the last hit recorded, here player 7 with
// weapon 2, sent as 3.
TEST_F(Life, MultiplayerDeathReport) {
    struct Case {
        char const* what;
        int attacker, attackerId, weaponType, hitType;
        bool networked, lastHeadShot;
        std::vector<int> sent;  // player, killer, code; empty: not sent
        std::vector<int> hurt;
    };
    Case const cases[] = {
        {"networked player's weapon", 3, 4, 5, -1, true, false, {1, 4, 6}, {4}},
        {"head shot is negated", 3, 4, 5, -1, true, true, {1, 4, -6}, {4}},
        {"plain attacker with a known hit weapon", 3, 4, 5, 9, false, false, {1, 4, 10}, {}},
        {"plain attacker, no hit weapon: last hit", 3, 4, 5, -1, false, false, {1, 7, 3}, {}},
        {"himself", 0, 4, 5, 8, false, false, {1, 1, 9}, {1}},
        {"unknown player id dropped", 3, 99, 5, -1, true, false, {1, 7, 3}, {}},
        {"weapon type out of range dropped", 3, 4, 51, -1, true, false, {1, 7, 3}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseNet();
        net.attackerId = c.attackerId;
        net.SetDeathInfo(7, 2, c.lastHeadShot);   // the last hit the peers reported
        NPC& npc = rig.AddNPC(3, 0);
        npc.m_weapons[0]->m_type = c.weaponType;
        // The flag marks the attacker as networked. Without it his own weapon is not used, and the
        // hit type passed to UpdateLife decides.
        if (c.networked) npc.m_flags |= NPC::FLAG_HOST_AI;
        EXPECT_TRUE(mc().UpdateLife(-100, c.attacker, -1, true, c.hitType));
        // This has to be an ASSERT, since the next line reads the first report.
        ASSERT_EQ(1u, net.sent.size());
        EXPECT_EQ(c.sent, net.sent[0]);
        EXPECT_EQ(c.hurt, net.hurt);
        // The death is counted in each case, including those where the attacker's data was
        // dropped.
        EXPECT_EQ(std::vector<int>{1}, net.dead);
    }
    // A last-hit record that names no player sends nothing, but the death still counts.
    Fresh();
    UseNet();
    // Player 40 is not among 1, 4 and 7, so there is no killer to name.
    net.SetDeathInfo(40, 2, false);
    EXPECT_TRUE(mc().UpdateLife(-100, -1, -1, false));
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(std::vector<int>{1}, net.dead);
}

// The heartbeat follows life across 20 % of the maximum.
class Heartbeat : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        rig.Build(game.get());
    }
    void TearDown() override {
        // Released while the sound fixture's game still exists, because Release clears pointers
        // inside it.
        rig.Release();
        Entity::m_game = nullptr;
        SoundTest::TearDown();
    }
    // The heartbeat is sound 136 and may play on any of the eight channels, so all of them are
    // searched.
    bool Beating() {
        for (int c = 0; c < 8; ++c) {
            if (mixer.SoundOn(c) == 136) return true;
        }
        return false;
    }
    SoldierRig rig;
};

// One soldier goes through the steps in order, with a limit of 20 out of 100. At exactly 20 the
// sound keeps its current state: silent on the way down, still beating on the way up. This keeps
// it from switching on and off around the limit.
TEST_F(Heartbeat, StartsBelowTwentyPercentStopsAboveAndOnDeath) {
    LifeMC& mc = *rig.mc;
    mc.m_life = 30;
    mc.UpdateLife(-10, -9999, -1, false);  // 20: not below 20 %
    EXPECT_FALSE(Beating());
    mc.UpdateLife(-1, -9999, -1, false);   // 19
    EXPECT_TRUE(Beating());
    mc.UpdateLife(1, -1, -1, false);       // 20: not above 20 %
    EXPECT_TRUE(Beating());
    mc.UpdateLife(1, -1, -1, false);       // 21
    EXPECT_FALSE(Beating());
    mc.UpdateLife(-5, -9999, -1, false);   // 16
    EXPECT_TRUE(Beating());
    // 16 - 16 leaves 0, which is below the limit too, so death has to stop the sound separately.
    mc.UpdateLife(-16, -9999, -1, false);  // dead
    EXPECT_FALSE(Beating());
}

}  // namespace
