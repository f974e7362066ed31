// The head-shot slow motion (start conditions, the two phases, the camera point) and the
// hurt overlay.
#include <cmath>
#include <functional>

#include "game/gui/CinematicMgr.h"
#include "game/weapons/Bullet.h"
#include "support/MainFixture.h"
#include "tests/game_player/LifeFixture.h"

namespace {

// Holds a scene in which the effect is due to start: a player with a class 1 weapon and an open
// head-shot window, and a live bullet whose target is the one NPC, id 2. Each case starts from
// this scene and changes only what it is about, so a refusal can be put down to that one change.
class HeadShot : public MainTest {
public:  // the cases of a table set up the fixture through a reference to it
    void SetUp() override {
        MainTest::SetUp();
        Build();
    }
    void TearDown() override {
        Drop();
        MainTest::TearDown();
    }
    void Build() {
        game.reset(new RecordingMain());
        rig.Build(game.get());
        SoldierRig::GiveWeapon(mc(), TypeOfClass(1));
        NPC& victim = rig.AddNPC(2, TypeOfClass(1));
        victim.m_pos->Set(1000.0f, 0.0f, 50.0f);
        victim.m_radius = 20.0f;
        // Not 0, so that a start which stops the victim can be told from one that leaves him
        // alone.
        victim.m_displacement = 3.0f;
        mc().m_headShotWindow = 3500;
        bullet = Bullet();
        bullet.m_alive = true;
        bullet.m_targetId = 2;
        bullet.m_cosYaw = 1.0f;
        bullet.m_sinYaw = 0.0f;
    }
    // Takes the scene down in dependency order. The cinematic manager is a fixture member, so it
    // is unhooked before the game goes; the rig is released while its game still exists; and the
    // static game pointer is cleared before the object behind it is destroyed.
    void Drop() {
        if (game->m_cinematicMgr == &cinematic) game->m_cinematicMgr = nullptr;
        rig.Release();
        Entity::m_game = nullptr;
        game.reset();
    }
    void Fresh() {
        Drop();
        // The manager outlives the rebuilt game, so a flag set by an earlier case has to be
        // cleared by hand.
        cinematic.m_running = false;
        Build();
    }
    LifeMC& mc() { return *rig.mc; }
    NPC& victim() { return *rig.npcs[0]; }
    // Gives a state row a single event that leads to the target state. The key packs kind and code
    // into one number: kind 3 with code 19 is 3 * 256 + 19 = 787. Start and end are both zero.
    void SetEvent(int state, int kind, int code, int target) {
        ActorState& s = rig.Row(state);
        s.m_eventCount = 1;
        s.m_eventKeys = new int32_t[1]{kind * 256 + code};
        s.m_eventTargets = new int32_t[1]{target};
        s.m_eventStarts = new int32_t[1]();
        s.m_eventEnds = new int32_t[1]();
    }

    std::unique_ptr<RecordingMain> game;
    SoldierRig rig;
    CinematicMgr cinematic;
    Bullet bullet;
};

TEST_F(HeadShot, StartConditions) {
    struct Case {
        char const* what;
        std::function<void(HeadShot&)> set;
        bool starts;
    };
    // Builds a setup step that changes the type of the weapon already in slot 0, so the rest of
    // the scene stays as it was.
    auto weaponOfClass = [](int c) {
        return [c](HeadShot& t) { t.mc().m_weapons[0]->m_type = TypeOfClass(c); };
    };
    Case const cases[] = {
        {"lethal head shot within the window", [](HeadShot&) {}, true},
        {"window closed", [](HeadShot& t) { t.mc().m_headShotWindow = 0; }, false},
        {"multiplayer", [](HeadShot& t) { t.game->m_multiplayerMode = 1; }, false},
        {"cut-scene", [](HeadShot& t) {
             t.game->m_cinematicMgr = &t.cinematic;
             // The manager has to be both attached and running for this case; Fresh undoes the
             // two.
             t.cinematic.m_running = true;
         }, false},
        {"sniper view", [](HeadShot& t) { t.mc().sniper = true; }, false},
        {"fixed machine gun", [](HeadShot& t) { t.mc().m_state = 187; }, false},
        {"flak gun", [](HeadShot& t) { t.mc().m_state = 277; }, false},
        {"bazooka", weaponOfClass(3), false},
        {"flame thrower", weaponOfClass(5), false},
        {"class 7", weaponOfClass(7), false},
        {"no target", [](HeadShot& t) { t.bullet.m_targetId = -1; }, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.set(*this);
        mc().SetHeadShotSpecialEffect(&bullet);
        EXPECT_EQ(c.starts, mc().IsInHeadShotSpecialEffect());
        // A refused start must leave no trace, so each effect of a start is checked against its
        // untouched value as well.
        EXPECT_FLOAT_EQ(c.starts ? 0.5f : 1.0f, game->m_timeScale);
        EXPECT_EQ(c.starts ? 99999 : 0, mc().m_inputBlockTime);
        EXPECT_EQ(c.starts, bullet.m_headShot);
        EXPECT_EQ(c.starts, (victim().m_flags & NPC::FLAG_HELD) != 0);
        EXPECT_FLOAT_EQ(c.starts ? 0.0f : 3.0f, victim().m_displacement);
        // With no events set on the current row, a start enters state 0, and exactly once.
        EXPECT_EQ(c.starts ? std::vector<int>{0} : std::vector<int>{}, mc().entered);
    }
}

TEST_F(HeadShot, StateFollowsTheFireRelease) {
    struct Case {
        char const* what;
        bool fireRelease, moveRelease;
        int entered;
    };
    Case const cases[] = {
        {"fire release, then movement release", true, true, 41},
        {"fire release only", true, false, 40},
        {"no fire release", false, true, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        mc().m_state = 5;
        // The first link leads from state 5 to 40, the second from 40 to 41. The second counts
        // only if the first exists, which is why the last case ends in 0 rather than 41.
        if (c.fireRelease) SetEvent(5, 3, 19, 40);
        if (c.moveRelease) SetEvent(40, 3, 22, 41);
        mc().SetHeadShotSpecialEffect(&bullet);
        // One entry is expected even when both links are followed: 40 is passed over on the way to
        // 41 and never entered itself.
        EXPECT_EQ(std::vector<int>{c.entered}, mc().entered);
    }
}

// Frames until the effect ends (at most `limit`), the bullet dying after `flying` frames;
// counts the frames that end at time scale 0.25.
struct EffectRun {
    int frames = 0, slowFrames = 0;
};
EffectRun RunEffect(HeadShot& t, int frameMs, int flying, int limit) {
    EffectRun r;
    t.game->m_clampedFrameTime = frameMs;
    while (t.mc().IsInHeadShotSpecialEffect() && r.frames < limit) {
        // Checked before the update, so exactly `flying` updates see the bullet alive.
        if (r.frames == flying) t.bullet.m_alive = false;
        t.mc().UpdateHeadShotSE();
        ++r.frames;
        // Read after the update, so the frame that ends the effect and restores the time scale is
        // not counted as slow.
        if (t.game->m_timeScale == MCActor::kAfterHitTimeScale) ++r.slowFrames;
    }
    return r;
}

TEST_F(HeadShot, FortyMsFramesGiveTheAfterHitPhaseOthersSkipIt) {
    // 40 ms frames: the follow phase waits at 0 while the bullet flies, then 40 frames
    // (1600 ms) of after-hit time; the effect then ends with input free.
    mc().SetHeadShotSpecialEffect(&bullet);
    EffectRun r = RunEffect(*this, 40, 60, 1000);
    EXPECT_EQ(60 + 40, r.frames);
    EXPECT_EQ(39, r.slowFrames);  // the last of the 40 frames ends the effect
    EXPECT_FALSE(mc().IsInHeadShotSpecialEffect());
    EXPECT_FLOAT_EQ(1.0f, game->m_timeScale);
    EXPECT_EQ(0, mc().m_inputBlockTime);
    EXPECT_EQ(nullptr, mc().m_headShotBullet);

    // The bullet gone early: the timer still runs out to 0 first.
    Fresh();
    mc().SetHeadShotSpecialEffect(&bullet);
    r = RunEffect(*this, 40, 5, 1000);
    // 25 frames of 40 ms use up the 1000 ms follow time. The next one starts the after-hit time
    // and 39 more finish it, 65 in all, although the bullet died after 5.
    EXPECT_EQ(25 + 1 + 39, r.frames);

    // 30 ms frames never land on 0: the effect ends after about 1000 ms at 0.5.
    Fresh();
    mc().SetHeadShotSpecialEffect(&bullet);
    r = RunEffect(*this, 30, 10, 1000);
    // 33 frames make 990 ms and leave 10; the 34th steps past 0 to -20, so the after-hit phase is
    // never entered.
    EXPECT_EQ(34, r.frames);
    EXPECT_EQ(0, r.slowFrames);
    EXPECT_FLOAT_EQ(1.0f, game->m_timeScale);

    // Ending again does nothing: another owner's time scale stays.
    game->m_timeScale = 0.5f;
    // The effect is already over, so this call must not reset a time scale that it no longer owns.
    mc().StopHeadShotSE();
    EXPECT_FLOAT_EQ(0.5f, game->m_timeScale);
}

TEST_F(HeadShot, CameraFollowsTheBulletToTheVictim) {
    struct Case {
        char const* what;
        int target;
        C3DVector bulletAt, camera;
    };
    // Victim at (1000, 0, 50), radius 20: the point is 40 short of it; pitch 30 adds 12.5.
    Case const cases[] = {
        {"before the point: the bullet", 2, C3DVector(500, 10, 60), C3DVector(500, 10, 62.5f)},
        {"past the point: the point", 2, C3DVector(980, 5, 70), C3DVector(960, 0, 62.5f)},
        {"no target: the bullet as it is", -1, C3DVector(500, 10, 60), C3DVector(500, 10, 60)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        mc().m_cameraPitch = 30.0f;
        mc().SetHeadShotSpecialEffect(&bullet);
        // Set only after the start, because a bullet without a target would not start the effect
        // at all.
        bullet.m_targetId = c.target;
        bullet.m_pos = c.bulletAt;
        mc().UpdateHeadShotSE();
        EXPECT_NEAR(c.camera.x, mc().m_headShotCameraPos.x, 1e-3);
        EXPECT_NEAR(c.camera.y, mc().m_headShotCameraPos.y, 1e-3);
        EXPECT_NEAR(c.camera.z, mc().m_headShotCameraPos.z, 1e-3);
    }
}

// Checks which overlay frame is chosen and how opaque it is. The first frame's values fit 0.8 *
// missing life / 70: 50 missing gives 0.5714 and 69 missing gives 0.7886. The second frame goes
// from 0.75 at 15 life to full at 0.
TEST(HurtOverlay, FrameAndAlphaByMissingLife) {
    struct Case {
        int life;
        bool drawn;
        int frame;
        float alpha;
    };
    Case const cases[] = {
        {100, false, 0, 0.0f}, {50, true, 276, 0.5714f}, {31, true, 276, 0.7886f},
        {15, true, 277, 0.75f}, {0, true, 277, 1.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.life);
        int frame = 0;
        float alpha = 0.0f;
        EXPECT_EQ(c.drawn, MCActor::GetHurtOverlay(c.life, 100, frame, alpha));
        // When nothing is drawn the two outputs carry no meaning, so they are not compared.
        if (!c.drawn) continue;
        EXPECT_EQ(c.frame, frame);
        EXPECT_NEAR(c.alpha, alpha, 1e-3);
    }
    int frame = 0;
    float alpha = 0.0f;
    EXPECT_FALSE(MCActor::GetHurtOverlay(5, 0, frame, alpha));  // no maximum: nothing
}

}  // namespace
