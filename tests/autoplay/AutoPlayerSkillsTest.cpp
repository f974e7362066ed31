// The autoplayer's fighting skills as decisions: a view of one frame in, the hands' answer
// out. A fresh player on a frame of play with one enemy on the screen, a half-spent clip in a
// lull, a hit taken in the open near a solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameState.h"
#include "tests/autoplay/AutoPlayer.h"

namespace {

// HUD touch areas the skills use (the game's layout numbers them).
enum { kThrowBackArea = 6, kFireArea = 8, kDashArea = 9, kStripArea = 13 };

PlayerView Playing() {
    PlayerView v;
    v.state = GS_PLAY;
    v.inPlay = true;
    v.onFoot = true;
    v.life = v.maxLife = 180;
    for (int area : {kFireArea, kDashArea, kStripArea}) {
        v.hudAreas |= uint64_t(1) << area;
        v.hudRect[area] = PlayerView::Rect{static_cast<int16_t>(300 + area), 200, 40, 40};
    }
    v.hudAreas &= ~(uint64_t(1) << kDashArea);  // shown only with a cover or a dash to make
    for (int i = 0; i < PlayerView::kSights; ++i) {
        v.sight[i] = PlayerView::kSightRange;
        v.wayAt[i] = PlayerView::kSightRange;
    }
    v.clip = 30;
    v.clipSize = 30;
    return v;
}

std::vector<HandInput> Answer(PlayerView const& v, AutoPlayer* player = nullptr) {
    AutoPlayer fresh(AutoPlayer::Goal{});
    std::vector<HandInput> out;
    (player != nullptr ? *player : fresh).Decide(v, out);
    return out;
}

bool Pressed(std::vector<HandInput> const& out, int finger) {
    for (HandInput const& in : out)
        if (in.kind == HandInput::kDown && in.finger == finger) return true;
    return false;
}

bool KeyDown(std::vector<HandInput> const& out, char key) {
    for (HandInput const& in : out)
        if (in.kind == HandInput::kKeyDown && in.key == key) return true;
    return false;
}

// The fire button's finger.
const int kFireFinger = 2, kTapFinger = 3, kDashFinger = 5;

// The view once he has dashed into the cover offered ahead of him (dashIcon 1 low, 2 high) on a
// hit from ahead, one enemy drawn: there, the cover's icon showing.
PlayerView InCover(AutoPlayer* player, PlayerView::Seen enemy, int dashIcon, bool crossFar, bool crossLocked = false) {
    PlayerView v = Playing();
    v.seenCount = 1;
    v.seen[0] = enemy;
    v.crossFar = crossFar;
    v.crossLocked = crossLocked;
    v.dashIcon = dashIcon;
    v.hudAreas |= uint64_t(1) << kDashArea;
    v.hurtArrow = true;
    EXPECT_TRUE(Pressed(Answer(v, player), kDashFinger)) << "into the cover";
    v.hurtArrow = false;
    v.dashIcon = 3;
    return v;
}

TEST(AutoPlayerSkills, TheTriggerWaitsForTheCrosshairToLockOnBeyondAFewHundredUnits) {
    struct Case {
        int height;       // the enemy's drawn height: 300 about 260 units off, 40 about 2,000
        bool locked;      // the crosshair red
        float reloading;  // the reload bar, -1 none
        bool fires;
        bool orange = false;  // the crosshair orange: on him beyond the rifle's reach
    } const cases[] = {
        {300, false, -1.0f, true},   // near and on him: fire, red or not
        {300, true, -1.0f, true},
        {40, false, -1.0f, false},   // far, on him, not red: the round would go wide
        {40, true, -1.0f, true},
        {40, false, -1.0f, true, true},  // beyond his reach and locked on: most rounds tell
        {40, true, 0.4f, false},     // reloading: the button does nothing
        {300, false, 0.4f, false},
    };
    for (Case const& c : cases) {
        PlayerView v = Playing();
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, static_cast<int16_t>(160 + c.height / 10), static_cast<int16_t>(c.height), false, false};
        v.crossLocked = c.locked;
        v.crossFar = c.orange;
        if (c.reloading >= 0.0f) v.reloading = c.reloading;
        EXPECT_EQ(c.fires, Pressed(Answer(v), kFireFinger))
            << "height " << c.height << " locked " << c.locked << " orange " << c.orange << " reloading " << c.reloading;
    }
}

bool Lifted(std::vector<HandInput> const& out, int finger) {
    for (HandInput const& in : out)
        if (in.kind == HandInput::kUp && in.finger == finger) return true;
    return false;
}

// A mounted gun (a jeep's, on the move): its stream of rounds tells on one far off with the
// crosshair on him, red or not, where a rifle's waits for the red (its crosshair never turns
// red on the jeep's gun, and the gunner rode on into the rocket men's reach without a shot).
TEST(AutoPlayerSkills, OnAMountedGunOneFarOffOnTheCrosshairIsFiredAtWithoutTheLock) {
    for (bool const onFoot : {false, true}) {
        PlayerView v = Playing();
        v.onFoot = onFoot;
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, 164, 40, false, false};
        EXPECT_EQ(!onFoot, Pressed(Answer(v), kFireFinger)) << (onFoot ? "on foot" : "on a gun");
    }
}

// On a mounted gun he fires on at one on the crosshair who does not fall for longer than a
// rifleman would before going round him by the arrow (that has him ignore every enemy a while,
// and the jeep drove him past the soldiers it meant him to fight), and passes him by only after
// some ten seconds (a plane standing beside the road took the gun's fire, the rocket men behind
// it none), then takes the next one drawn.
TEST(AutoPlayerSkills, OnAMountedGunOneWhoDoesNotFallIsFiredAtTenSecondsThenPassedBy) {
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.onFoot = false;
    v.seenCount = 2;
    v.seen[0] = PlayerView::Seen{240, 170, 90, false, false};  // on the crosshair
    v.seen[1] = PlayerView::Seen{400, 165, 30, false, false};  // further on, to the right
    int firstLift = -1;
    for (int frame = 0; frame < 400 && firstLift < 0; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        std::vector<HandInput> out = Answer(v, &player);
        if (frame == 0) {
            EXPECT_TRUE(Pressed(out, kFireFinger));
        }
        if (Lifted(out, kFireFinger)) firstLift = frame;
    }
    EXPECT_GT(firstLift, 240);
    EXPECT_LT(firstLift, 300);
}

// Whether the hands tapped the weapon strip's middle (the reload's tap).
bool TapsStrip(std::vector<HandInput> const& out, PlayerView const& v) {
    PlayerView::Rect const& r = v.hudRect[kStripArea];
    for (HandInput const& in : out)
        if (in.kind == HandInput::kDown && in.finger == kTapFinger && in.x == r.x + r.w / 2 && in.y == r.y + r.h / 2)
            return true;
    return false;
}

// Two standing together in a grenade's throw get one, unless they stand so near that its
// blast reaches back to him (one thrown at a man a couple of paces off killed the player with
// him, three times in one play of level 1).
TEST(AutoPlayerSkills, AGrenadeGoesAmongAGroupOnlyBeyondItsOwnBlast) {
    enum { kGrenadeArea = 4 };
    struct Case {
        int16_t height;
        bool thrown;
    } const cases[] = {{90, false}, {120, true}, {200, false}, {400, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.height);
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = Playing();
        v.hudAreas |= uint64_t(1) << kGrenadeArea;
        v.hudRect[kGrenadeArea] = PlayerView::Rect{400, 100, 40, 40};
        v.seenCount = 2;
        v.seen[0] = PlayerView::Seen{240, 164, c.height, false, false};
        v.seen[1] = PlayerView::Seen{static_cast<int16_t>(250 + c.height / 8), 164, c.height, false, false};
        v.crossLocked = true;
        bool thrown = false;
        for (int frame = 0; frame < 40 && !thrown; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            for (HandInput const& in : Answer(v, &player))
                thrown = thrown || (in.kind == HandInput::kDown && in.x == 420 && in.y == 120);
        }
        EXPECT_EQ(c.thrown, thrown);
    }
}

// One far off (near the end of his reach): hit, he steps back out of it; not hit, he closes in
// only once aimed at him a while without the crosshair turning red (he may be in the rifle's
// reach already, and walking in while turning to him takes the player into his).
TEST(AutoPlayerSkills, AFarEnemyIsBackedAwayFromWhenHitAndClosedInOnOnlyOutOfTheRiflesReach) {
    auto far = [](PlayerView v) {
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, 163, 30, false, false};
        return v;
    };
    // Hit: his life falls between two frames.
    AutoPlayer hit{AutoPlayer::Goal{}};
    PlayerView v = far(Playing());
    Answer(v, &hit);
    v.frame = 1;
    v.life = 130;
    std::vector<HandInput> out = Answer(v, &hit);
    EXPECT_TRUE(KeyDown(out, 's'));
    EXPECT_FALSE(KeyDown(out, 'w'));
    // Not hit: no step toward him for the first frames aimed at him, then on.
    AutoPlayer calm{AutoPlayer::Goal{}};
    PlayerView w = far(Playing());
    int firstStep = -1;
    for (int frame = 0; frame < 60 && firstStep < 0; ++frame) {
        w.frame = static_cast<uint32_t>(frame);
        if (KeyDown(Answer(w, &calm), 'w')) firstStep = frame;
    }
    EXPECT_GE(firstStep, 25);
    // The crosshair red on him: he stands his ground and fires.
    AutoPlayer locked{AutoPlayer::Goal{}};
    PlayerView r = far(Playing());
    r.crossLocked = true;
    bool stepped = false, fired = false;
    for (int frame = 0; frame < 60; ++frame) {
        r.frame = static_cast<uint32_t>(frame);
        out = Answer(r, &locked);
        stepped = stepped || KeyDown(out, 'w');
        fired = fired || Pressed(out, kFireFinger);
    }
    EXPECT_FALSE(stepped);
    EXPECT_TRUE(fired);
}

TEST(AutoPlayerSkills, AHalfSpentClipIsFilledInALullFromTheWeaponStrip) {
    struct Case {
        int clip;
        float reloading;
        bool enemy;
        bool taps;
    } const cases[] = {
        {10, -1.0f, false, true},   // a lull and a clip under half: a tap on the strip
        {0, -1.0f, false, false},   // empty: he stands still for it first (filled standing, below)
        {20, -1.0f, false, false},  // more than half left: on
        {10, 0.3f, false, false},   // already reloading
        {10, -1.0f, true, false},   // an enemy on the screen: the fight first
    };
    for (Case const& c : cases) {
        PlayerView v = Playing();
        v.clip = c.clip;
        v.reloading = c.reloading;
        if (c.enemy) {
            v.seenCount = 1;
            v.seen[0] = PlayerView::Seen{240, 170, 100, false, false};
        }
        std::vector<HandInput> const out = Answer(v);
        EXPECT_EQ(c.taps, TapsStrip(out, v)) << "clip " << c.clip << " reloading " << c.reloading << " enemy " << c.enemy;
    }
    // No reload bar after the tap (no rounds left to fill it): not tapped again at once.
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.clip = 0;
    int taps = 0;
    for (int frame = 0; frame < 100; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        taps += Pressed(Answer(v, &player), kTapFinger) ? 1 : 0;
    }
    EXPECT_EQ(1, taps);
}

// The soldier fills his clip only standing, and a tap on the strip counts as its finger lifts:
// walking in a lull with a half-spent clip, he lets go of the stick and taps only once the
// picture stands still, and stands on until the finger is up (walking on at once, his tap
// reached a soldier walking again and was refused, and he came to the next fight with two
// rounds in the clip).
TEST(AutoPlayerSkills, AHalfSpentClipIsAskedForStandingStillUntilTheTapCounts) {
    auto walks = [](std::vector<HandInput> const& out) {
        for (HandInput const& in : out)
            if (in.kind == HandInput::kKeyDown) return true;
        return false;
    };
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.arrow = true;
    // Walking on along the arrow with a full clip.
    v.moved = 8.0f;
    v.slideAhead = 8.0f;
    int frame = 0;
    bool walked = false;
    for (; frame < 5; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        walked = walked || walks(Answer(v, &player));
    }
    ASSERT_TRUE(walked);
    // Half spent while the picture still slides: the stick let go, no tap yet.
    v.clip = 10;
    v.frame = static_cast<uint32_t>(frame++);
    std::vector<HandInput> out = Answer(v, &player);
    EXPECT_FALSE(TapsStrip(out, v));
    bool letGo = false;
    for (HandInput const& in : out) letGo = letGo || (in.kind == HandInput::kKeyUp && in.key == 'w');
    EXPECT_TRUE(letGo);
    // Standing: the tap, and no step until its finger has lifted.
    v.moved = v.slideAhead = 0.0f;
    v.frame = static_cast<uint32_t>(frame++);
    EXPECT_TRUE(TapsStrip(Answer(v, &player), v));
    bool lifted = false, walkedBeforeLift = false;
    for (int k = 0; k < 5; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        out = Answer(v, &player);
        for (HandInput const& in : out) lifted = lifted || (in.kind == HandInput::kUp && in.finger == kTapFinger);
        walkedBeforeLift = walkedBeforeLift || walks(out);
    }
    EXPECT_TRUE(lifted);
    EXPECT_FALSE(walkedBeforeLift);
    // The clip filled: on again.
    v.clip = 30;
    walked = false;
    for (int k = 0; k < 10; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        walked = walked || walks(Answer(v, &player));
    }
    EXPECT_TRUE(walked);
}

// The clip run dry in cover with the enemy on the screen: the strip tapped at once (the aim's
// drag keeps the game from filling it by itself), once; a round left, he fires on untapped.
TEST(AutoPlayerSkills, AClipRunDryInCoverIsFilledFromTheWeaponStripWithTheEnemyInSight) {
    for (int clip : {1, 0}) {
        SCOPED_TRACE(clip);
        // Hit, a high cover on the button: dashed in; at it, life back, the enemy locked on.
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = InCover(&player, PlayerView::Seen{240, 190, 300, false, false}, 2, false, true);
        bool fired = false;
        for (int frame = 1; frame < 60 && !fired; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            fired = Pressed(Answer(v, &player), kFireFinger);
        }
        ASSERT_TRUE(fired);
        v.clip = clip;
        int taps = 0;
        fired = false;
        for (int frame = 60; frame < 160; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            std::vector<HandInput> const out = Answer(v, &player);
            taps += TapsStrip(out, v) ? 1 : 0;
            fired = fired || Pressed(out, kFireFinger);
        }
        // No reload bar after the tap (no rounds left to fill it): not tapped again at once.
        EXPECT_EQ(clip == 0 ? 1 : 0, taps);
        if (clip != 0) {
            EXPECT_TRUE(fired);
        }
    }
}

// The clip run dry in a fight in the open with the enemy far off: he lets go of the stick, the
// look and the trigger and stands until the reload bar has come and gone (the soldier fills it
// only standing), then fights on; where no bar comes (no rounds left), he stands only a moment.
// With the enemy near he does not stand still.
TEST(AutoPlayerSkills, AClipRunDryInTheOpenIsFilledStandingStill) {
    auto moves = [](std::vector<HandInput> const& out) {
        for (HandInput const& in : out)
            if (in.kind == HandInput::kKeyDown || (in.kind == HandInput::kDown && in.finger == kFireFinger)) return true;
        return false;
    };
    {
        SCOPED_TRACE("the enemy near");
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = Playing();
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, 170, 100, false, false};
        v.crossLocked = true;
        v.clip = 0;
        bool moved = false;
        for (int frame = 0; frame < 15; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            moved = moved || moves(Answer(v, &player));
        }
        EXPECT_TRUE(moved);
    }
    for (bool const barComes : {true, false}) {
        SCOPED_TRACE(barComes ? "the bar comes" : "no bar");
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = Playing();
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, 163, 30, false, false};
        v.crossLocked = true;
        bool fought = false;
        int frame = 0;
        for (; frame < 10; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            fought = fought || moves(Answer(v, &player));
        }
        ASSERT_TRUE(fought);
        v.clip = 0;
        bool still = true, again = false;
        for (int k = 0; k < 40; ++k, ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            if (barComes) v.reloading = k < 5 ? -1.0f : 0.02f * static_cast<float>(k);
            std::vector<HandInput> const out = Answer(v, &player);
            if (k < 15) still = still && !moves(out);
            else again = again || moves(out);
        }
        EXPECT_TRUE(still);
        EXPECT_EQ(!barComes, again);
        // Filled: on with the fight.
        if (barComes) {
            v.clip = 8;
            v.reloading = -1.0f;
        }
        for (int k = 0; k < 20; ++k, ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            again = again || moves(Answer(v, &player));
        }
        EXPECT_TRUE(again);
    }
}

// One pointer: one far off hitting him (his life fell a frame ago) while his clip is dry: he
// lets go of the trigger and backs off, the stick held back, rather than stand still in the open
// to fill the clip (two riflemen on open ground, who hit a soldier standing there with every
// round, shot him down so life after life). Not so with rounds left however low his life (backing
// off with a round more to fire, he was shot down before the one it would have killed), unhit,
// with one near, nor with the fingers. Out of sight (no one drawn, no hit) a second, he stands
// to fill the clip.
TEST(AutoPlayerSkills, WithOnePointerADryClipUnderFarFireIsTakenOutOfSightFirst) {
    struct Case {
        char const* what;
        bool onePointer;
        int clip, lifeAfter, height;
        bool withdraws;
        float reloading = -1.0f;
    } const cases[] = {
        {"dry, hit", true, 0, 130, 40, true},
        {"dry, the reload bar running, hit", true, 0, 130, 40, true, 0.3f},
        {"rounds left, under half, hit", true, 6, 30, 40, false},
        {"dry, unhit", true, 0, 180, 40, false},
        {"dry, hit by one near", true, 0, 130, 150, false},
        {"fingers, dry, hit", false, 0, 130, 40, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        AutoPlayer::Goal goal;
        goal.onePointer = c.onePointer;
        AutoPlayer player(goal);
        PlayerView v = Playing();
        v.clip = c.clip;
        v.clipSize = 8;
        v.reloading = c.reloading;
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, static_cast<int16_t>(160 + c.height / 10), static_cast<int16_t>(c.height), false, false};
        v.crossLocked = true;
        bool fireHeld = false;
        std::string keys;
        auto play = [&](int frame) {
            v.frame = static_cast<uint32_t>(frame);
            for (HandInput const& in : Answer(v, &player)) {
                if (in.finger == kFireFinger && (in.kind == HandInput::kDown || in.kind == HandInput::kUp))
                    fireHeld = in.kind == HandInput::kDown;
                if (in.kind == HandInput::kKeyDown) keys += static_cast<char>(in.key);
                for (size_t at; in.kind == HandInput::kKeyUp && (at = keys.find(static_cast<char>(in.key))) != std::string::npos;)
                    keys.erase(at, 1);
            }
        };
        play(0);
        v.life = c.lifeAfter;  // (a hit where it fell)
        v.hurtArrow = c.lifeAfter < 180;
        bool backing = true;
        for (int frame = 1; frame < 6; ++frame) {
            play(frame);
            backing = backing && !fireHeld && keys.find('s') != std::string::npos;
        }
        EXPECT_EQ(c.withdraws, backing) << "fire held " << fireHeld << " keys " << keys;
        if (!c.withdraws || c.clip != 0) continue;
        // Out of his sight: on back a second, then he stands for the clip.
        v.seenCount = 0;
        v.reloading = -1.0f;
        v.hurtArrow = false;
        bool onBack = true;
        for (int frame = 6; frame < 28; ++frame) {
            play(frame);
            onBack = onBack && keys.find('s') != std::string::npos;
        }
        EXPECT_TRUE(onBack);
        for (int frame = 28; frame < 40; ++frame) play(frame);
        EXPECT_TRUE(keys.empty()) << keys;
        EXPECT_FALSE(fireHeld);
    }
}

// One pointer: back at the checkpoint after a death with the clip it kept short of full (six
// of eight), he fills it in the first lull of the life, before the first fight; later in a life,
// in the level's first life, or with the fingers, a clip over half full is fought on with.
TEST(AutoPlayerSkills, WithOnePointerAClipTheCheckpointKeptShortIsFilledEarlyInTheNextLife) {
    const int kContinueArea = 14;
    struct Case {
        bool onePointer, died;
        int lifeFrames;  // frames of the life played before (a full clip, nothing in sight)
        bool taps;
    } const cases[] = {{true, true, 0, true}, {true, true, 400, false}, {true, false, 0, false}, {false, true, 0, false}};
    for (Case const& c : cases) {
        AutoPlayer::Goal goal;
        goal.onePointer = c.onePointer;
        AutoPlayer player(goal);
        int frame = 0;
        if (c.died) {
            PlayerView dead = Playing();
            dead.state = GS_PLAYER_DEAD;
            dead.life = 0;
            dead.hudAreas |= uint64_t(1) << kContinueArea;
            dead.hudRect[kContinueArea] = PlayerView::Rect{200, 200, 80, 40};
            dead.frame = static_cast<uint32_t>(frame++);
            ASSERT_TRUE(Pressed(Answer(dead, &player), kTapFinger)) << "the death's page tapped through";
        }
        PlayerView v = Playing();
        v.clip = v.clipSize = 8;
        for (int k = 0; k < c.lifeFrames; ++k, ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            Answer(v, &player);
        }
        v.clip = 6;
        bool tapped = false;
        for (int k = 0; k < 100; ++k, ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            tapped = tapped || TapsStrip(Answer(v, &player), v);
        }
        EXPECT_EQ(c.taps, tapped) << "one pointer " << c.onePointer << " died " << c.died << " after " << c.lifeFrames << " frames";
    }
}

// The clip run dry with the enemy far off and no reload bar after a while standing (backed out
// of a low cover, the soldier is left crouching behind it, where no clip is filled): a short
// step back, hands off again, and the bar that comes then is waited for.
TEST(AutoPlayerSkills, NoReloadBarStandingHeStepsBackOnceAndStandsForItAgain) {
    auto keysDown = [](std::vector<HandInput> const& out, std::string& held) {
        for (HandInput const& in : out) {
            if (in.kind == HandInput::kKeyDown) held += static_cast<char>(in.key);
            for (size_t at; in.kind == HandInput::kKeyUp && (at = held.find(static_cast<char>(in.key))) != std::string::npos;) held.erase(at, 1);
        }
    };
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.seenCount = 1;
    v.seen[0] = PlayerView::Seen{240, 163, 30, false, false};
    v.clip = 0;
    std::string held;
    int frame = 0, stepFrames = 0;
    bool stoodFirst = true;
    for (; frame < 30; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        keysDown(Answer(v, &player), held);
        if (frame < 14) stoodFirst = stoodFirst && held.empty();
        stepFrames += held == "s" ? 1 : 0;
    }
    EXPECT_TRUE(stoodFirst);
    EXPECT_GT(stepFrames, 0);
    EXPECT_LT(stepFrames, 10);
    // Standing again, the bar comes: he stands till it is full.
    EXPECT_TRUE(held.empty());
    bool still = true;
    for (int k = 0; k < 20; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        v.reloading = 0.05f * static_cast<float>(k);
        keysDown(Answer(v, &player), held);
        still = still && held.empty();
    }
    EXPECT_TRUE(still);
}

// Fired at long with the crosshair red and he does not fall: passed by. The count starts again
// where one drawn falls (the next of a group stands behind him at the same bearing), and runs
// only while the rifle has rounds.
TEST(AutoPlayerSkills, OneWhoDoesNotFallIsPassedByCountingOnlyHisOwnFire) {
    struct Case {
        char const* what;
        bool oneFalls;   // two drawn at first, one of them gone at frame 200
        bool emptyLate;  // the clip empty from frame 200
        bool passed;
    } const cases[] = {
        {"fired at 300 frames", false, false, true},
        {"the one before him fell at 200", true, false, false},
        {"the clip empty from 200", false, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = Playing();
        v.crossLocked = true;
        v.seenCount = c.oneFalls ? 2 : 1;
        v.seen[0] = PlayerView::Seen{240, 163, 30, false, false};
        v.seen[1] = PlayerView::Seen{240, 162, 26, false, false};
        bool passed = false;
        for (int frame = 0; frame < 300; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            if (frame == 200 && c.oneFalls) {
                v.seen[0] = v.seen[1];
                v.seenCount = 1;
            }
            if (frame == 200 && c.emptyLate) v.clip = 0;
            Answer(v, &player);
            for (std::string const& line : player.Log()) passed = passed || line.find("pass him by") != std::string::npos;
        }
        EXPECT_EQ(c.passed, passed);
    }
}

// At a cover, his life back and the clip empty, the tap on the strip made and no reload bar come
// (the soldier does not fill it at a cover): out of the cover, backward, to fill it standing;
// his life not back, he stays.
TEST(AutoPlayerSkills, AClipTheTapAtACoverDidNotFillTakesHimOutOfIt) {
    for (bool const lifeBack : {true, false}) {
        SCOPED_TRACE(lifeBack ? "life back" : "life not back");
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = InCover(&player, PlayerView::Seen{240, 150, 30, false, false}, 1, true);
        v.clip = 0;
        if (!lifeBack) v.life = 100;
        bool tapped = false, left = false;
        for (int frame = 1; frame < 100; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            std::vector<HandInput> const out = Answer(v, &player);
            tapped = tapped || Pressed(out, kTapFinger);
            left = left || KeyDown(out, 's');
        }
        EXPECT_TRUE(tapped);
        EXPECT_EQ(lifeBack, left);
    }
}

// Out of a low cover to fill a dry clip with a machine gunner beyond it: the strip tapped as
// soon as he stands clear of the cover, again after a short rest where no reload bar came (he
// was still bent behind it), not left to the game's own refill (two seconds standing up in the
// fire); the clip full, straight back into the cover.
TEST(AutoPlayerSkills, ADryClipIsFilledByTheStripClearOfTheCoverAndHeDashesBackIn) {
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = InCover(&player, PlayerView::Seen{240, 150, 30, false, false}, 1, true);
    v.clip = 0;
    v.clipSize = 5;
    int frame = 1;
    bool left = false;
    for (; frame < 100 && !left; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        left = KeyDown(Answer(v, &player), 's');
    }
    ASSERT_TRUE(left);
    // Still held at it a few frames, then clear of it, the cover ahead on the button.
    for (int k = 0; k < 5; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        EXPECT_FALSE(Pressed(Answer(v, &player), kTapFinger)) << "at the cover";
    }
    v.dashIcon = 1;
    std::vector<int> taps;
    for (int k = 0; k < 60; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        if (Pressed(Answer(v, &player), kTapFinger)) taps.push_back(k);
    }
    ASSERT_GE(taps.size(), 2u) << "tapped again where the first tap brought no bar";
    EXPECT_LT(taps[0], 5);
    // The bar comes and fills the clip; hit again, he dashes back in.
    for (int k = 0; k < 10; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        v.reloading = 0.1f * static_cast<float>(k);
        Answer(v, &player);
    }
    v.reloading = -1.0f;
    v.clip = 5;
    v.hurtArrow = true;
    bool dashed = false;
    for (int k = 0; k < 10 && !dashed; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        dashed = Pressed(Answer(v, &player), kDashFinger);
    }
    EXPECT_TRUE(dashed);
}

// Aimed at one far off a long while without the crosshair turning red or orange: he goes on by
// the arrow's way a while, past him. Meanwhile one the crosshair turns orange on (the rounds
// reach him) is fought, not walked on toward.
TEST(AutoPlayerSkills, GoingOnByTheArrowHeFightsOneTheCrosshairTurnsOrangeOn) {
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.arrow = true;
    v.moved = 2.0f;  // walking on
    v.seenCount = 1;
    v.seen[0] = PlayerView::Seen{240, 163, 30, false, false};
    int frame = 0;
    for (; frame < 200; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        Answer(v, &player);
    }
    ASSERT_FALSE(player.Log().empty());
    EXPECT_NE(std::string::npos, player.Log().back().find("walk along the arrow")) << player.Log().back();
    v.crossFar = true;
    bool fired = false;
    for (int k = 0; k < 20; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        fired = fired || Pressed(Answer(v, &player), kFireFinger);
    }
    EXPECT_TRUE(fired);
}

// One far off whom the crosshair held orange (beyond the rifle's reach, where its rounds still
// strike) and lost as he stepped aside: closed in on again, not gone round by the arrow's way
// once aimed at a while unlocked (that walked him on into a launcher man's reach, whom he had
// fought from beyond it).
TEST(AutoPlayerSkills, OneTheCrosshairHeldAMomentAgoIsClosedInOnNotGoneRound) {
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.arrow = true;
    v.moved = 2.0f;
    v.seenCount = 1;
    v.seen[0] = PlayerView::Seen{240, 162, 17, false, false};
    v.crossFar = true;
    int frame = 0;
    for (; frame < 20; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        Answer(v, &player);
    }
    v.crossFar = false;
    bool closedIn = false;
    for (int k = 0; k < 200; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        const bool step = KeyDown(Answer(v, &player), 'w');
        closedIn = closedIn || step;
    }
    ASSERT_FALSE(player.Log().empty());
    EXPECT_EQ(std::string::npos, player.Log().back().find("walk along the arrow")) << player.Log().back();
    EXPECT_TRUE(closedIn);
}

// Still dry after a tap that brought no reload bar, in cover with the enemy in sight: tapped
// again once the rest is over (the rest ran out only where no one was in sight, and he fired
// an empty rifle from cover until he left it).
TEST(AutoPlayerSkills, AClipStillDryInCoverIsTappedAgainAfterARest) {
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = InCover(&player, PlayerView::Seen{240, 190, 30, false, false}, 2, true);
    v.clip = 0;
    v.life = 100;  // not back: he stays in the cover (with it back he leaves to fill the clip standing)
    int taps = 0;
    for (int frame = 1; frame < 600; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        std::vector<HandInput> const out = Answer(v, &player);
        PlayerView::Rect const& r = v.hudRect[kStripArea];
        for (HandInput const& in : out)
            taps += in.kind == HandInput::kDown && in.finger == kTapFinger && in.x == r.x + r.w / 2 && in.y == r.y + r.h / 2;
    }
    EXPECT_GE(taps, 2);
    EXPECT_LE(taps, 3);
}

TEST(AutoPlayerSkills, HitInTheOpenHeRunsToASolidNearbyAndDashesInOnceTheButtonShowsIt) {
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.hurtArrow = true;
    v.hurtTurn = 0.0f;
    v.sight[3] = 350.0f;  // a barrier 350 units off, 10 degrees to the left
    std::vector<HandInput> out = Answer(v, &player);
    EXPECT_TRUE(KeyDown(out, 'w'));
    EXPECT_FALSE(Pressed(out, kFireFinger));
    ASSERT_FALSE(player.Log().empty());
    EXPECT_NE(std::string::npos, player.Log().back().find("run to a solid for cover"));
    // Nearer, the dash button shows it as a high cover: he dashes in.
    v.frame = 1;
    v.hurtArrow = false;
    v.sight[3] = 250.0f;
    v.dashIcon = 2;
    v.hudAreas |= uint64_t(1) << kDashArea;
    EXPECT_TRUE(Pressed(Answer(v, &player), kDashFinger));
    EXPECT_EQ(1, player.covers);

    // Nothing solid in sight: no run for cover (he turns to where the hit came from).
    AutoPlayer open{AutoPlayer::Goal{}};
    PlayerView bare = Playing();
    bare.hurtArrow = true;
    Answer(bare, &open);
    for (std::string const& line : open.Log()) EXPECT_EQ(std::string::npos, line.find("run to a solid")) << line;

    // Hit from behind, the same barrier ahead: it is not between him and the fire; he turns to
    // face the fire, and a run to it begun gives way to that when the hits come from behind.
    AutoPlayer behind{AutoPlayer::Goal{}};
    PlayerView b = Playing();
    b.hurtArrow = true;
    b.hurtTurn = 150.0f;
    b.sight[3] = 350.0f;
    out = Answer(b, &behind);
    EXPECT_FALSE(KeyDown(out, 'w'));
    for (std::string const& line : behind.Log()) EXPECT_EQ(std::string::npos, line.find("run to a solid")) << line;
    AutoPlayer running{AutoPlayer::Goal{}};
    PlayerView r = Playing();
    r.hurtArrow = true;
    r.sight[3] = 350.0f;
    Answer(r, &running);
    r.frame = 1;
    r.hurtTurn = -140.0f;
    Answer(r, &running);
    ASSERT_FALSE(running.Log().empty());
    EXPECT_EQ(std::string::npos, running.Log().back().find("run to a solid")) << running.Log().back();
}

// Fired at from ahead with a cover ahead on the button: he lets the stick go and dashes a few
// frames later, so the run reaches the cover (let go with the dash, the release settles the
// run at once, short of it). Fired at from behind, the cover ahead is not between him and the
// fire: the dash is taken at once, the stick let go with it.
TEST(AutoPlayerSkills, TheDashIntoACoverBetweenHimAndTheFireWaitsForTheSticksRelease) {
    struct Case {
        char const* what;
        float hurtTurn;
        bool letGoFirst;
    } const cases[] = {{"hit from ahead", 5.0f, true}, {"hit from behind", 170.0f, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = Playing();
        v.arrow = true;
        std::vector<HandInput> out = Answer(v, &player);  // walking on by the arrow
        ASSERT_TRUE(KeyDown(out, 'w'));
        v.hurtArrow = true;
        v.hurtTurn = c.hurtTurn;
        v.dashIcon = 1;
        v.hudAreas |= uint64_t(1) << kDashArea;
        int frames = 0;
        do {
            v.frame = 1 + frames;
            out = Answer(v, &player);
            for (HandInput const& in : out) EXPECT_NE(HandInput::kKeyDown, in.kind) << "no key taken up meanwhile";
        } while (!Pressed(out, kDashFinger) && ++frames < 10);
        EXPECT_EQ(c.letGoFirst ? 3 : 0, frames);
        EXPECT_EQ(1, player.covers);
    }
}

// At a low cover he means to leave with an enemy in sight: out of it backward, never over it
// toward the enemy (the vault lands him in the open within their reach). With no one in sight
// he vaults on.
TEST(AutoPlayerSkills, ALowCoverIsLeftBackwardWhileAnEnemyIsInSight) {
    for (bool const enemy : {true, false}) {
        SCOPED_TRACE(enemy ? "an enemy in sight" : "no one in sight");
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = Playing();
        v.arrow = true;
        v.dashIcon = 3;  // at a low cover
        v.hudAreas |= uint64_t(1) << kDashArea;
        if (enemy) {
            v.seenCount = 1;
            v.seen[0] = PlayerView::Seen{240, 150, 30, false, false};
        }
        bool back = false, over = false;
        for (int frame = 0; frame < 40; ++frame) {
            v.frame = frame;
            std::vector<HandInput> out = Answer(v, &player);
            back = back || KeyDown(out, 's');
            over = over || KeyDown(out, 'w');
        }
        EXPECT_EQ(enemy, back);
        EXPECT_EQ(!enemy, over);
    }
}

// In cover with no one in sight and his life back, he leans out past a high cover's end or rises
// over a low one (the fire button) now and then, to find those he took it from, before he goes
// on: crouched behind sandbags, those seen ahead were hidden, and over them he walked into the
// reach of all of them at once.
TEST(AutoPlayerSkills, InCoverWithNoOneInSightHeLooksOutOverOrPastItBeforeGoingOn) {
    for (int const icon : {1, 2}) {
        SCOPED_TRACE(icon == 1 ? "low cover" : "high cover");
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = InCover(&player, PlayerView::Seen{240, 150, 30, false, false}, icon, false);
        v.seenCount = 0;
        int firstLook = -1, leftAt = -1;
        for (int frame = 1; frame < 200 && leftAt < 0; ++frame) {
            v.frame = frame;
            std::vector<HandInput> out = Answer(v, &player);
            if (firstLook < 0 && Pressed(out, kFireFinger)) firstLook = frame;
            if (KeyDown(out, 's') || KeyDown(out, 'w')) leftAt = frame;
        }
        ASSERT_GE(firstLook, 0) << "never looked out";
        EXPECT_TRUE(leftAt < 0 || firstLook < leftAt) << "looked out at " << firstLook << ", left at " << leftAt;
    }
}

// In cover with an enemy in sight he stays and fires while the crosshair turns orange on him
// (beyond both rifles' reach, where a round still tells); with the crosshair on no one a long
// while, he goes on.
TEST(AutoPlayerSkills, InCoverHeStaysWhileTheCrosshairShowsTheEnemyCanBeHit) {
    for (bool const orange : {true, false}) {
        SCOPED_TRACE(orange ? "orange" : "on no one");
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = InCover(&player, PlayerView::Seen{240, 150, 30, false, false}, 1, false);
        v.crossFar = orange;
        bool left = false;
        for (int frame = 1; frame < 500 && !left; ++frame) {
            v.frame = frame;
            std::vector<HandInput> out = Answer(v, &player);
            left = KeyDown(out, 's') || KeyDown(out, 'w');
        }
        EXPECT_EQ(!orange, left);
    }
}

// Firing from cover when the grenade warning comes up: he lets go of the trigger and runs
// away from where its marker points (out of the cover: it comes down on him there, and its
// blast kills from full life), and on a few steps once the warning is down.
TEST(AutoPlayerSkills, TheGrenadeWarningSendsHimAwayFromTheGrenadeOutOfCover) {
    struct Case {
        float turn;  // where the marker points, positive to the left
        char away;
    } const cases[] = {{10.0f, 's'}, {80.0f, 'd'}, {-100.0f, 'a'}, {170.0f, 'w'}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.turn);
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = InCover(&player, PlayerView::Seen{240, 150, 30, false, false}, 1, true);
        bool fired = false;
        int frame = 1;
        for (; frame < 60 && !fired; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            fired = Pressed(Answer(v, &player), kFireFinger);
        }
        ASSERT_TRUE(fired) << "firing from cover";
        v.grenadeWarning = true;
        v.grenadeTurn = c.turn;
        v.moved = 6.0f;
        std::string held;
        bool firedOn = false;
        int heldAfter = 0;
        for (int k = 0; k < 60; ++k, ++frame) {
            if (k == 40) v.grenadeWarning = false;
            if (k >= 40) v.dashIcon = -1;  // away from the cover
            v.frame = static_cast<uint32_t>(frame);
            std::vector<HandInput> const out = Answer(v, &player);
            for (HandInput const& in : out) {
                char const key = static_cast<char>(in.key);
                if (in.kind == HandInput::kKeyDown && held.find(key) == std::string::npos) held += key;
                if (in.kind == HandInput::kKeyUp && held.find(key) != std::string::npos) held.erase(held.find(key), 1);
            }
            if (k < 40) {
                EXPECT_EQ(std::string(1, c.away), held) << "frame " << k << " of the warning";
                firedOn = firedOn || Pressed(out, kFireFinger);
            } else if (held == std::string(1, c.away) && player.Log().back().find("run from a grenade") != std::string::npos) {
                ++heldAfter;
            }
        }
        EXPECT_FALSE(firedOn);
        EXPECT_GE(heldAfter, 5) << "on a few steps past the warning";
        EXPECT_LT(heldAfter, 20) << "then back to the fight";
    }
    // Held where he runs back (a wall behind him): across instead.
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.grenadeWarning = true;
    bool across = false;
    for (int frame = 0; frame < 30 && !across; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        std::vector<HandInput> const out = Answer(v, &player);
        across = KeyDown(out, 'a') || KeyDown(out, 'd');
    }
    EXPECT_TRUE(across);
    // Come down beside him, the throw-back button shown: tapped.
    AutoPlayer back{AutoPlayer::Goal{}};
    PlayerView b = Playing();
    b.grenadeWarning = true;
    b.hudAreas |= uint64_t(1) << kThrowBackArea;
    b.hudRect[kThrowBackArea] = PlayerView::Rect{50, 150, 40, 40};
    bool tapped = false;
    for (HandInput const& in : Answer(b, &back))
        tapped = tapped || (in.kind == HandInput::kDown && in.finger == kTapFinger && in.x == 70 && in.y == 170);
    EXPECT_TRUE(tapped);
}

}  // namespace

// Walking on by the arrow and getting nowhere (into a ledge or a wall he faces square, which a
// step forward and aside at once does not leave): the side step begins straight across, the
// stick not held forward, and goes on forward again after.
TEST(AutoPlayerSkills, AStuckWalkSideStepsStraightAcrossFirst) {
    AutoPlayer player(AutoPlayer::Goal{});
    std::string held;
    bool sideAlone = false, sideWithForward = false;
    for (int frame = 0; frame < 90; ++frame) {
        PlayerView v = Playing();
        v.arrow = true;
        v.arrowTurn = 0.0f;
        v.moved = 0.0f;
        std::vector<HandInput> out;
        player.Decide(v, out);
        for (HandInput const& in : out) {
            char const key = static_cast<char>(in.key);
            if (in.kind == HandInput::kKeyDown && held.find(key) == std::string::npos) held += key;
            if (in.kind == HandInput::kKeyUp && held.find(key) != std::string::npos) held.erase(held.find(key), 1);
        }
        bool const side = held.find('a') != std::string::npos || held.find('d') != std::string::npos;
        bool const forward = held.find('w') != std::string::npos;
        if (side && !forward && !sideWithForward) sideAlone = true;
        if (side && forward) sideWithForward = true;
    }
    EXPECT_TRUE(sideAlone) << "the side step begins without the stick forward";
    EXPECT_TRUE(sideWithForward) << "and goes on forward after";
}

// Pressed against a soldier who stands on the way, the picture shakes a little each frame (a
// step in, pushed back out) and so never reads still: the ground gained over a spell of walking
// tells him he is stuck, and he steps aside.
TEST(AutoPlayerSkills, AWalkThatShakesInPlaceSideStepsToo) {
    AutoPlayer player(AutoPlayer::Goal{});
    bool sideStep = false;
    for (int frame = 0; frame < 200 && !sideStep; ++frame) {
        PlayerView v = Playing();
        v.frame = static_cast<uint32_t>(frame);
        v.arrow = true;
        v.arrowTurn = 0.0f;
        v.slideAhead = frame % 2 == 0 ? 0.8f : -0.8f;
        v.moved = 0.8f;
        std::vector<HandInput> out;
        player.Decide(v, out);
        sideStep = KeyDown(out, 'a') || KeyDown(out, 'd');
    }
    EXPECT_TRUE(sideStep);
}

// Walking by the arrow round a solid across its way (a wall of sandbags across the street) by
// its open side, he meets another solid ahead (the house the sandbags end at): the opening
// between them lies round the first one's end, toward the arrow, and he looks round that way
// for it, not on away from the arrow (on level 6 he went round a whole block of houses and,
// the arrow then behind him, back and forth along it). Both sides.
TEST(AutoPlayerSkills, GoingRoundASolidIntoAnotherHeLooksForTheOpeningTowardTheArrow) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        AutoPlayer player(AutoPlayer::Goal{});
        int lookMoved = 0;  // the look finger's moves across, to the right positive
        int fingerX = -1;
        for (int frame = 0; frame < 12; ++frame) {
            PlayerView v = Playing();
            v.frame = static_cast<uint32_t>(frame);
            v.arrow = true;
            v.arrowTurn = -30.0f * side;  // to his right (side 1)
            v.moved = 6.0f;
            v.slideAhead = 6.0f;
            for (int i = 0; i < PlayerView::kSights; ++i) {
                float const turn = PlayerView::kSightSpread - 2.0f * PlayerView::kSightSpread * i / (PlayerView::kSights - 1);
                // First the sandbags ahead and toward the arrow, open away from it; then the
                // house ahead across every line.
                v.sight[i] = frame < 2 ? (turn * side > 5.0f ? PlayerView::kSightRange : 50.0f) : 140.0f;
            }
            std::vector<HandInput> out;
            player.Decide(v, out);
            for (HandInput const& in : out) {
                if (in.finger != LookFinger::kFinger) continue;
                if (in.kind == HandInput::kMove && frame >= 2 && fingerX >= 0) lookMoved += in.x - fingerX;
                fingerX = in.kind == HandInput::kUp ? -1 : in.x;
            }
        }
        EXPECT_GT(lookMoved * side, 20) << "looks round toward the arrow's side";
    }
}

namespace {

// A small world for the walk: open ground, a way 300 wide along lines of points, and a player
// who turns by the look drag and walks by the stick; the view shows the way along its sight
// lines as the game's does.
struct WayWorld {
    std::vector<std::pair<float, float>> way;
    float x = 0.0f, y = 0.0f, heading = 0.0f;  // heading: degrees counter-clockwise from east

    std::vector<std::pair<float, float>> further;  // where it shows again, if anywhere

    static bool Near(std::vector<std::pair<float, float>> const& line, float px, float py) {
        for (size_t k = 1; k < line.size(); ++k) {
            float const ax = line[k - 1].first, ay = line[k - 1].second;
            float const dx = line[k].first - ax, dy = line[k].second - ay;
            float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
            t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
            if (std::hypot(px - ax - t * dx, py - ay - t * dy) <= 150.0f) return true;
        }
        return false;
    }
    bool OnWay(float px, float py) const { return Near(way, px, py) || Near(further, px, py); }
    PlayerView View(float moved) const {
        PlayerView v = Playing();
        v.heading = std::fmod(heading + 360.0f, 360.0f);
        v.moved = v.slideAhead = moved;
        for (int i = 0; i < PlayerView::kSights; ++i) {
            float const a = (heading + PlayerView::kSightSpread - 2.0f * PlayerView::kSightSpread * i / (PlayerView::kSights - 1)) *
                            3.14159265f / 180.0f;
            for (float d = 0.0f; d <= v.sight[i]; d += 40.0f) {
                bool const on = OnWay(x + d * std::cos(a), y + d * std::sin(a));
                if (on && v.wayAt[i] == PlayerView::kSightRange) v.wayAt[i] = d;
                if (on) v.wayRun[i] = d - v.wayAt[i];
                if (!on && v.wayAt[i] < PlayerView::kSightRange) break;
            }
        }
        return v;
    }
    // The hands' answer: a drag of the look finger to the right turns him right, half a degree
    // a pixel; the stick forward walks him 8 units a frame.
    float Act(std::vector<HandInput> const& out, std::string& held, int& fingerX) {
        for (HandInput const& in : out) {
            char const key = static_cast<char>(in.key);
            if (in.kind == HandInput::kKeyDown && held.find(key) == std::string::npos) held += key;
            if (in.kind == HandInput::kKeyUp && held.find(key) != std::string::npos) held.erase(held.find(key), 1);
            if (in.finger != LookFinger::kFinger || in.kind == HandInput::kKeyDown || in.kind == HandInput::kKeyUp) continue;
            if (in.kind == HandInput::kMove && fingerX >= 0) heading -= 0.5f * static_cast<float>(in.x - fingerX);
            fingerX = in.kind == HandInput::kUp ? -1 : in.x;
        }
        if (held.find('w') == std::string::npos) return 0.0f;
        x += 8.0f * std::cos(heading * 3.14159265f / 180.0f);
        y += 8.0f * std::sin(heading * 3.14159265f / 180.0f);
        return 8.0f;
    }
};

}  // namespace

// With no arrow to show the way on, he follows the way he walks on and, where it seems to end
// (a crest hides the rest, or ground drawn otherwise), goes on past it a while rather than back
// along it over the ground he came by (to the checkpoint he cleared). Here the arrow showed the
// way east at first; the way bends north, away from where it pointed, and shows again only 1,100
// past where it seems to end.
TEST(AutoPlayerSkills, WhereTheWaySeemsToEndHeGoesOnNotBackOverTheGroundHeCameBy) {
    WayWorld world;
    world.way = {{0.0f, 0.0f}, {1500.0f, 0.0f}, {1500.0f, 1500.0f}};
    world.further = {{1500.0f, 2600.0f}, {1500.0f, 3800.0f}};
    world.x = 100.0f;
    AutoPlayer player(AutoPlayer::Goal{});
    std::string held;
    int fingerX = -1;
    float moved = 0.0f, farthest = 0.0f, backTo = 1e9f;
    for (int frame = 0; frame < 900; ++frame) {
        PlayerView v = world.View(moved);
        v.frame = static_cast<uint32_t>(frame);
        v.arrow = frame < 20;  // the arrow east along the way, then gone
        v.arrowTurn = -world.heading;
        std::vector<HandInput> out;
        player.Decide(v, out);
        moved = world.Act(out, held, fingerX);
        farthest = std::max(farthest, world.y);
        if (farthest > 1400.0f) backTo = std::min(backTo, world.y);
    }
    ASSERT_GT(farthest, 1400.0f) << "along the way round its bend to where it seems to end";
    EXPECT_GT(backTo, 1000.0f) << "and not back down it";
    EXPECT_GT(farthest, 2900.0f) << "but on, to where it shows again, and along it";
}

// Reaching a mark beside the way, the arrow swings round toward it within a second (from ahead
// to behind him) and goes: the way on is where it pointed before the swing, not after it (on
// level 5 he followed the way back to the start from there). A mark far off turns the arrow
// slowly and its last bearing stands.
TEST(AutoPlayerSkills, TheArrowsSwingAsHePassesItsMarkIsNotTheWayOn) {
    struct Case {
        float swing;    // degrees the arrow turns over its last half second
        bool onward;    // he goes on east, not back west
    } const cases[] = {{160.0f, true}, {0.0f, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "a swing of " << c.swing);
        WayWorld world;
        world.way = {{-3000.0f, 0.0f}, {4000.0f, 0.0f}};
        world.x = 100.0f;
        AutoPlayer player(AutoPlayer::Goal{});
        std::string held;
        int fingerX = -1;
        float moved = 0.0f, goneAt = 0.0f, least = 1e9f;
        const int kShown = 60, kSwing = 12;
        for (int frame = 0; frame < 500; ++frame) {
            PlayerView v = world.View(moved);
            v.frame = static_cast<uint32_t>(frame);
            v.arrow = frame < kShown;
            const float late = frame < kShown - kSwing ? 0.0f : static_cast<float>(frame - (kShown - kSwing)) / kSwing;
            v.arrowTurn = c.swing * late - world.heading;
            std::vector<HandInput> out;
            player.Decide(v, out);
            moved = world.Act(out, held, fingerX);
            if (frame == kShown) goneAt = world.x;
            if (frame > kShown) least = std::min(least, world.x);
        }
        EXPECT_GT(world.x, goneAt + 1500.0f) << "on along the way";
        EXPECT_GT(least, goneAt - 300.0f) << "not back along it";
    }
}

namespace {

// Where he was as an arrow that led him east for `on` frames, then back for `back` frames, went
// out, and how far he came back after it within `after` frames.
struct LedBack {
    float farthestEast = 0.0f, goneAt = 0.0f, least = 1e9f, last = 0.0f;
};
LedBack PlayLedBack(WayWorld& world, int on, int back, int after) {
    AutoPlayer player(AutoPlayer::Goal{});
    std::string held;
    int fingerX = -1;
    float moved = 0.0f;
    LedBack r;
    for (int frame = 0; frame < on + back + after; ++frame) {
        PlayerView v = world.View(moved);
        v.frame = static_cast<uint32_t>(frame);
        v.arrow = frame < on + back;
        v.arrowTurn = (frame < on ? 0.0f : 180.0f) - world.heading;
        std::vector<HandInput> out;
        player.Decide(v, out);
        moved = world.Act(out, held, fingerX);
        if (frame < on) r.farthestEast = std::max(r.farthestEast, world.x);
        if (frame == on + back) r.goneAt = world.x;
        if (frame > on + back) r.least = std::min(r.least, world.x);
    }
    r.last = world.x;
    return r;
}

}  // namespace

// The arrow led him on east, then turned to lead him back over the ground he came by (to an
// enemy he had left behind, whom it marked) and went out as he got there (the enemy fell): the
// way on is east, where it led before it turned him back. Along a way drawn on the ground, not on
// west after the arrow's last bearing (on level 13 he followed the way back to the start from
// there and walked it to the frame cap); over open ground with no way drawn, new ground is looked
// for on the side of the way on, not the nearest unwalked ground along the edge of the strip he
// came over, which led him square by square back along it (on level 6, 31,000 units back to the
// start).
TEST(AutoPlayerSkills, AnArrowThatLedHimBackAndWentOutIsNotTheWayOn) {
    struct Case {
        char const* name;
        bool way;
        int on, after;
        float backAtMost;
    } const cases[] = {{"along a way", true, 200, 550, 300.0f}, {"over open ground", false, 400, 1500, 600.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        WayWorld world;
        if (c.way) world.way = {{-6000.0f, 0.0f}, {6000.0f, 0.0f}};
        world.x = 100.0f;
        LedBack const r = PlayLedBack(world, c.on, 150, c.after);
        ASSERT_LT(r.goneAt, r.farthestEast - 400.0f) << "led back first";
        EXPECT_GT(r.least, r.goneAt - c.backAtMost) << "not on back over the ground he came by";
        EXPECT_GT(r.last, r.farthestEast + 1000.0f) << "but on east, past where it turned him back";
    }
}

// With no arrow, walking by the way ahead and held where he is a long while (to and fro between
// the way read from the screen and a wall of sandbags across it, on one run of level 6 for some
// 800 s): after some 40 s of it he leaves the way read from the screen for new ground a while,
// turning off it.
TEST(AutoPlayerSkills, HeldOnTheWayWithNoArrowHeTurnsOffForNewGround) {
    WayWorld world;
    world.way = {{-2000.0f, 0.0f}, {3000.0f, 0.0f}};
    AutoPlayer player(AutoPlayer::Goal{});
    std::string held;
    int fingerX = -1;
    float widest = 0.0f;
    for (int frame = 0; frame < 2500; ++frame) {
        PlayerView v = world.View(0.0f);
        v.frame = static_cast<uint32_t>(frame);
        std::vector<HandInput> out;
        player.Decide(v, out);
        world.Act(out, held, fingerX);
        world.x = world.y = 0.0f;  // held: no step takes him anywhere
        widest = std::max(widest, std::fabs(std::remainder(world.heading, 360.0f)));
    }
    EXPECT_GT(widest, 30.0f) << "turned off the way's heading";
}

// Set down somewhere new (a fall's checkpoint, a scene's end) a few frames before the watch on
// being held looks again: the place he was at by the old reckoning is no measure of the new
// one, and he is not taken to be held there: he follows the way on round its bend (on level 5
// he turned off the way for new ground a few steps past the checkpoint, and walked back to the
// start).
TEST(AutoPlayerSkills, SetDownElsewhereHeIsNotHeldByWhereHeWasBefore) {
    WayWorld world;
    world.way = {{-2000.0f, 0.0f}, {13300.0f, 0.0f}, {13300.0f, 20000.0f}};
    AutoPlayer player(AutoPlayer::Goal{});
    std::string held;
    int fingerX = -1;
    float moved = 0.0f, setDownAt = 0.0f;
    const int kSetDown = 990;
    for (int frame = 0; frame < kSetDown + 500; ++frame) {
        if (frame == kSetDown) {
            world.x += 5000.0f;
            moved = 5000.0f;
            setDownAt = world.x;
        }
        PlayerView v = world.View(moved);
        v.frame = static_cast<uint32_t>(frame);
        std::vector<HandInput> out;
        player.Decide(v, out);
        moved = world.Act(out, held, fingerX);
    }
    ASSERT_GT(setDownAt, 12000.0f) << "he walked the way before, and is set down short of its bend";
    ASSERT_LT(setDownAt, 13000.0f);
    EXPECT_GT(world.y, 1500.0f) << "on along the way round its bend";
    EXPECT_LT(std::fabs(world.x - 13300.0f), 200.0f) << "on it";
}

// One far off drawn a few pixels beside the crosshair, which has not turned on him (a far one is
// locked on only within a few pixels of him): a pixel's drag his way a frame, where the drag in
// proportion to the gap comes to nothing; none once the crosshair is on him (a drag ends the
// game's hold), nor for a gap of a pixel or two.
TEST(AutoPlayerSkills, AFarOneAFewPixelsOffTheCrosshairIsAimedAtAPixelAFrame) {
    struct Case {
        int x, y;          // where he is drawn (the crosshair at 240, 160)
        bool orange;       // the crosshair on him
        int dragX, dragY;  // the look finger's move on the second frame (the first lands it)
    } const cases[] = {
        {232, 163, false, -1, 0},  // 8 pixels to the left: one pixel left
        {247, 163, false, 1, 0},   // 7 to the right
        {240, 170, false, 0, 1},   // below the aim point by 8
        {242, 163, false, 0, 0},   // 2 off: on him
        {232, 163, true, 0, 0},    // locked on: held still
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << (c.orange ? " orange" : ""));
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = Playing();
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 24, false, false};
        v.crossFar = c.orange;
        int landX = -1, landY = -1, moveX = 0, moveY = 0;
        for (int frame = 0; frame < 2; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            for (HandInput const& in : Answer(v, &player)) {
                if (in.finger != LookFinger::kFinger) continue;
                if (in.kind == HandInput::kDown) {
                    landX = in.x;
                    landY = in.y;
                } else if (in.kind == HandInput::kMove) {
                    moveX = in.x - landX;
                    moveY = in.y - landY;
                }
            }
        }
        EXPECT_EQ(c.dragX, moveX);
        EXPECT_EQ(c.dragY, moveY);
    }
}

// The trigger pressed on one locked on: the stick let go till a round leaves the clip (the
// soldier fires only from a stand: pressed while he walks, or held as a hit stands him again
// and the stick walks him on, it does nothing), then he steps side to side as he fires; a hit
// lets go of it again till the next round, as does a while with none leaving.
TEST(AutoPlayerSkills, TheTriggerPressedHeStandsTillARoundLeavesTheClip) {
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.seenCount = 1;
    v.seen[0] = PlayerView::Seen{240, 163, 30, false, false};
    v.crossLocked = true;
    v.clip = 8;
    v.clipSize = 8;
    std::string held;
    std::vector<bool> stick;  // a movement key held, frame by frame
    for (int frame = 0; frame < 100; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        if (frame == 30 || frame == 34) --v.clip;  // rounds leave
        if (frame == 40) v.life -= 30;            // hit
        if (frame == 60) --v.clip;
        std::vector<HandInput> const out = Answer(v, &player);
        if (frame == 0) {
            EXPECT_TRUE(Pressed(out, kFireFinger));
        }
        for (HandInput const& in : out) {
            char const key = static_cast<char>(in.key);
            if (in.kind == HandInput::kKeyDown && held.find(key) == std::string::npos) held += key;
            if (in.kind == HandInput::kKeyUp && held.find(key) != std::string::npos) held.erase(held.find(key), 1);
        }
        stick.push_back(!held.empty());
    }
    auto anyHeld = [&](int from, int to) {
        for (int f = from; f < to; ++f)
            if (stick[static_cast<size_t>(f)]) return true;
        return false;
    };
    EXPECT_FALSE(anyHeld(0, 30)) << "no round out yet";
    EXPECT_TRUE(anyHeld(30, 40)) << "firing, side to side";
    EXPECT_FALSE(anyHeld(41, 60)) << "hit: the attack broken off";
    EXPECT_TRUE(anyHeld(60, 70)) << "a round out again";
    EXPECT_FALSE(anyHeld(75, 100)) << "none for a while";
}

// The use button shown beside a vehicle: he turns all round where he stands before the tap
// that climbs in, and one who comes into sight meanwhile keeps the tap back (he is fought
// first) and makes the look round start over once he is gone.
TEST(AutoPlayerSkills, BeforeClimbingInHeLooksAllRoundAndFightsOneSeenFirst) {
    const int kUseArea = 23, kLookFinger = 4;
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.hudAreas |= uint64_t(1) << kUseArea;
    v.hudRect[kUseArea] = PlayerView::Rect{380, 120, 40, 40};
    auto useTapped = [&](std::vector<HandInput> const& out) {
        for (HandInput const& in : out)
            if (in.kind == HandInput::kDown && in.finger == kTapFinger && in.x == 400 && in.y == 140) return true;
        return false;
    };
    float turned = 0.0f;  // the turn his drags made since the foe went out of sight
    int tapFrame = -1;
    int lastX = 0;  // where the look finger was
    for (int frame = 0; frame < 400 && tapFrame < 0; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        bool const foe = frame >= 20 && frame < 30;  // one comes into sight a while
        v.seenCount = foe ? 1 : 0;
        v.seen[0] = PlayerView::Seen{240, 160, 60, false, false};
        std::vector<HandInput> const out = Answer(v, &player);
        if (useTapped(out)) {
            EXPECT_FALSE(foe) << "no climbing in with one in sight";
            tapFrame = frame;
        }
        if (frame == 30) turned = 0.0f;
        // The picture turns right by a degree and a half a pixel dragged to the right.
        for (HandInput const& in : out) {
            if (in.finger != kLookFinger) continue;
            if (in.kind == HandInput::kMove) {
                v.heading = std::fmod(v.heading - 1.5f * static_cast<float>(in.x - lastX) + 360.0f, 360.0f);
                if (frame >= 30) turned += 1.5f * static_cast<float>(in.x - lastX);
            }
            lastX = in.x;
        }
    }
    ASSERT_GT(tapFrame, 30) << "the tap comes";
    EXPECT_GE(turned, 355.0f) << "a whole turn since the one seen went";
    EXPECT_LT(turned, 420.0f) << "and no more";
}

// One far off, the crosshair on him and not red (beyond the rifle's reach): the stick and the
// trigger let go, the zoom button tapped, and in the aim view (which draws him as much taller
// as it brings him nearer) he is fired at from a stand; once no one is left in sight, out of
// it again. Not so where the button is not shown: he fights on from the plain view. With one
// pointer (a mouse) the same, the look let go before the tap.
TEST(AutoPlayerSkills, AFarOneIsFoughtThroughTheAimView) {
    const int kZoomArea = 7;
    struct Case {
        bool onePointer, button;
    } const cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (Case const& c : cases) {
        bool const button = c.button, onePointer = c.onePointer;
        SCOPED_TRACE(testing::Message() << (onePointer ? "one pointer, " : "fingers, ")
                                        << (button ? "the zoom button shown" : "no zoom button"));
        AutoPlayer::Goal goal;
        goal.onePointer = onePointer;
        AutoPlayer player{goal};
        PlayerView v = Playing();
        if (button) {
            v.hudAreas |= uint64_t(1) << kZoomArea;
            v.hudRect[kZoomArea] = PlayerView::Rect{424, 100, 44, 44};
        }
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, 163, 30, false, false};
        auto zoomTapped = [&](std::vector<HandInput> const& out) {
            for (HandInput const& in : out)
                if (in.kind == HandInput::kDown && in.finger == kTapFinger && in.x == 446 && in.y == 122) return true;
            return false;
        };
        int frame = 0, tapFrame = -1;
        bool walkedOrFired = false;
        for (; frame < 60 && tapFrame < 0; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            std::vector<HandInput> const out = Answer(v, &player);
            if (zoomTapped(out)) {
                tapFrame = frame;
                for (HandInput const& in : out)
                    if (onePointer && in.finger == LookFinger::kFinger) {
                        EXPECT_EQ(HandInput::kUp, in.kind) << "the look held";
                    }
            } else {
                walkedOrFired = walkedOrFired || KeyDown(out, 'w') || Pressed(out, kFireFinger);
            }
        }
        if (!button) {
            EXPECT_LT(tapFrame, 0);
            EXPECT_TRUE(walkedOrFired) << "fought on without the aim view";
            continue;
        }
        ASSERT_GE(tapFrame, 0) << "the zoom button tapped";
        // Zoomed: the crosshair turns red on him from where he stands.
        v.zoomed = true;
        v.zoom = 1.8f;
        v.seen[0].height = 54;
        v.crossLocked = true;
        bool fired = false, tappedAgain = false;
        for (int k = 0; k < 60; ++k, ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            std::vector<HandInput> const out = Answer(v, &player);
            fired = fired || Pressed(out, kFireFinger);
            tappedAgain = tappedAgain || zoomTapped(out);
        }
        EXPECT_TRUE(fired);
        EXPECT_FALSE(tappedAgain) << "kept in the aim view while he fights";
        v.seenCount = 0;
        v.crossLocked = false;
        for (int k = 0; k < 100 && !tappedAgain; ++k, ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            tappedAgain = zoomTapped(Answer(v, &player));
        }
        EXPECT_TRUE(tappedAgain) << "out of the aim view with no one in sight";
    }
}

// Two far off drawn all but as tall, either side of the crosshair, the taller by a pixel now the
// one, now the other: the aim keeps to the one nearer the crosshair (turning to the taller each
// frame, it swung to and fro between them and came onto neither).
TEST(AutoPlayerSkills, OfTwoAsFarOffTheAimKeepsToTheOneNearerTheCrosshair) {
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.seenCount = 2;
    int rightward = 0, leftward = 0, lastX = -1;
    for (int frame = 0; frame < 12; ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        const bool leftTaller = frame % 2 == 0;
        const PlayerView::Seen left{101, 165, static_cast<int16_t>(leftTaller ? 32 : 31), false, false};
        const PlayerView::Seen right{311, 165, static_cast<int16_t>(leftTaller ? 31 : 32), false, false};
        // (The taller first, as the view lists them.)
        v.seen[0] = leftTaller ? left : right;
        v.seen[1] = leftTaller ? right : left;
        for (HandInput const& in : Answer(v, &player)) {
            if (in.finger != 4) continue;
            if (in.kind == HandInput::kMove && lastX >= 0) (in.x > lastX ? rightward : leftward) += 1;
            lastX = in.kind == HandInput::kUp ? -1 : in.x;
        }
    }
    EXPECT_GT(rightward, 3) << "toward the one at 311, 71 pixels right of the crosshair";
    EXPECT_EQ(0, leftward);
}

// Held on the way with no arrow most of the while that makes him turn off it, then a fall: back
// at the checkpoint his reckoning starts again, and so does the count of being held (left
// running, it found him held at once where the last count had begun, and sent him off over
// other ground, back down the street).
TEST(AutoPlayerSkills, AFallStartsTheCountOfBeingHeldOnTheWayAgain) {
    const int kDeathContinueArea = 14, kFall = 900;
    WayWorld world;
    world.way = {{-2000.0f, 0.0f}, {3000.0f, 0.0f}};
    AutoPlayer player(AutoPlayer::Goal{});
    std::string held;
    int fingerX = -1;
    float widest = 0.0f;
    for (int frame = 0; frame < kFall + 400; ++frame) {
        PlayerView v = world.View(0.0f);
        v.frame = static_cast<uint32_t>(frame);
        if (frame == kFall) {
            v.life = 0;
            v.hudAreas |= uint64_t(1) << kDeathContinueArea;
            v.hudRect[kDeathContinueArea] = PlayerView::Rect{200, 200, 80, 40};
        }
        std::vector<HandInput> out;
        player.Decide(v, out);
        world.Act(out, held, fingerX);
        world.x = world.y = 0.0f;
        if (frame > kFall) widest = std::max(widest, std::fabs(std::remainder(world.heading, 360.0f)));
    }
    EXPECT_EQ(1, player.deaths);
    EXPECT_LT(widest, 30.0f) << "kept to the way's heading";
}

// The front end as the sample data lays it out: the main menu (New game, Campaigns, ...) and
// the difficulty page (Recruit, Soldier, Veteran, back). A new game takes New game, a level's
// goal the campaigns page; both then Soldier.
TEST(AutoPlayerSkills, ANewGameIsStartedFromTheMainMenusNewGameOnSoldier) {
    auto page = [](std::vector<std::pair<int, int>> const& rows) {
        PlayerView v;
        v.state = GS_MENUS;
        for (std::pair<int, int> const& r : rows) {
            v.rows[v.rowCount++] = PlayerView::Row{r.first, true, static_cast<int16_t>(r.second)};
            v.pageAreas |= uint64_t(1) << r.second;
            v.pageRect[r.second] = PlayerView::Rect{60, static_cast<int16_t>(40 * r.second), 360, 38};
        }
        return v;
    };
    PlayerView const mainMenu = page({{2, 5}, {49, 6}, {16, 7}, {11, 8}, {5, 9}});
    PlayerView const difficulty = page({{236, 3}, {237, 4}, {238, 5}, {168, 6}});
    struct Case {
        AutoPlayer::Goal goal;
        int mainMenuArea;
    } const cases[] = {{AutoPlayer::Goal{AutoPlayer::Goal::kNewGame, -1, 237, false}, 5},
                       {AutoPlayer::Goal{44, -1, 237, false}, 6}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.goal.levelText);
        AutoPlayer player(c.goal);
        // The tap on the page once it has stood a while, at the middle of the row's area.
        auto tapped = [&player](PlayerView const& v) {
            for (int frame = 0; frame < 60; ++frame) {
                for (HandInput const& in : Answer(v, &player))
                    if (in.kind == HandInput::kDown) return in.y;
            }
            return -1;
        };
        EXPECT_EQ(40 * c.mainMenuArea + 19, tapped(mainMenu));
        EXPECT_EQ(40 * 4 + 19, tapped(difficulty));
    }
}

// With one pointer the fire press is the aim's drag too: pressed on the button and slid off it
// onto the picture, it turns the view toward the enemy as it fires. On a gun (a belt) it is held
// while he fights (let go and landed again for each turn, it fired and turned half the frames,
// and a rifleman on the opening ride shot him first life after life); on foot while the
// crosshair is red, as the trigger is with fingers. Never the
// look finger while it is held; carried to the drag area's edge, it is let go; never pressed on a
// frame the pointer was lifted on (a lift and a landing within one frame reach the game as one lost
// touch, and the X pointer lands a frame later, where the press had slid to: no press at all).
TEST(AutoPlayerSkills, WithOnePointerTheHeldFirePressAimsAsItFires) {
    for (bool onFoot : {false, true}) {
        SCOPED_TRACE(onFoot ? "on foot" : "on a gun");
        AutoPlayer::Goal goal;
        goal.onePointer = true;
        AutoPlayer player(goal);
        PlayerView v = Playing();
        v.onFoot = onFoot;
        if (!onFoot) v.clip = v.clipSize = -1;  // a belt, no clip
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240 + 90, 180, 60, false, false};  // turned to first, by the look
        bool fireDown = false, lookDown = false, pressedOnButton = false, offTheButton = false, liftedAtEdge = false;
        int rightward = 0, lastX = -1;
        for (int frame = 0; frame < 64; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            if (frame == 4) {
                v.seen[0].x = 240;  // on him
                v.crossLocked = onFoot;
            }
            // Carried off him, still near him (on foot the crosshair stays red: the game's aim
            // holds him).
            if (frame == 9) v.seen[0].x = 240 + 40;
            bool upThisFrame = false;
            for (HandInput const& in : Answer(v, &player)) {
                if (in.kind == HandInput::kDown && in.finger == kFireFinger) {
                    EXPECT_FALSE(upThisFrame) << "the pointer lifted and pressed again in one frame, frame " << frame;
                }
                if (in.finger == kFireFinger) {
                    if (in.kind == HandInput::kDown) {
                        pressedOnButton = pressedOnButton || (in.x == 328 && in.y == 220);
                        fireDown = true;
                    } else if (in.kind == HandInput::kUp) {
                        EXPECT_GE(frame, 9) << "let go while on him";
                        liftedAtEdge = liftedAtEdge || in.x > 340;
                        fireDown = false;
                    } else if (in.kind == HandInput::kMove) {
                        offTheButton = offTheButton || (in.x < 328 && in.y < 200);
                        if (frame > 9 && lastX >= 0 && in.x > lastX) ++rightward;
                        lastX = in.x;
                    }
                }
                if (in.finger == LookFinger::kFinger) lookDown = in.kind != HandInput::kUp;
                upThisFrame = upThisFrame || in.kind == HandInput::kUp;
                EXPECT_FALSE(fireDown && lookDown) << "two pointers at once, frame " << frame;
            }
            if (frame == 24) {
                EXPECT_TRUE(fireDown) << "held on";
            }
        }
        EXPECT_TRUE(pressedOnButton);
        EXPECT_TRUE(offTheButton) << "slid off the button onto the picture";
        EXPECT_GT(rightward, 10) << "dragged toward him, 40 pixels right of the crosshair";
        EXPECT_TRUE(liftedAtEdge) << "let go at the drag area's edge";
    }
}

// With one pointer, several far off and a solid close before him: he walks up to it, never into
// the aim view, and out of it first where he is in it (the soldier stands in the aim view: taken
// there, he stood in their fire, the stick held, till they shot him down).
TEST(AutoPlayerSkills, WithOnePointerSeveralFarOffWithASolidCloseAheadAreWalkedUpToOutOfTheAimView) {
    const int kZoomArea = 7;
    for (bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "in the aim view" : "in the plain view");
        AutoPlayer::Goal goal;
        goal.onePointer = true;
        AutoPlayer player(goal);
        PlayerView v = Playing();
        v.hudAreas |= uint64_t(1) << kZoomArea;
        v.hudRect[kZoomArea] = PlayerView::Rect{424, 100, 44, 44};
        v.sight[PlayerView::kSights / 2] = 150.0f;
        v.seenCount = 2;
        v.seen[0] = PlayerView::Seen{240, 163, 40, false, false};
        v.seen[1] = PlayerView::Seen{262, 165, 38, false, false};
        if (zoomed) {
            v.zoomed = true;
            v.zoom = 1.8f;
            v.seen[0].height = 72;
            v.seen[1].height = 68;
        }
        bool zoomTapped = false, walked = false;
        for (int frame = 0; frame < 60; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            std::vector<HandInput> const out = Answer(v, &player);
            for (HandInput const& in : out)
                zoomTapped = zoomTapped || (in.kind == HandInput::kDown && in.finger == kTapFinger && in.x == 446 && in.y == 122);
            walked = walked || KeyDown(out, 'w');
        }
        EXPECT_EQ(zoomed, zoomTapped);
        EXPECT_TRUE(walked);
    }
}

// A life lost to hits from straight ahead (with one drawn or none), and the tap on the death's
// page that goes back to the checkpoint.
void DieByHitsFromAhead(AutoPlayer& player, int& frame, bool drawn) {
    const int kDeathContinueArea = 14;
    int const deaths = player.deaths;
    PlayerView v = Playing();
    v.arrow = true;
    if (drawn) {
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{300, 160, 60, false, false};
    }
    for (int k = 0; k < 40; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        if (k == 10 || k == 20) v.life -= 60;
        if (k == 30) v.life = 0;
        v.hurtArrow = k >= 10;
        v.hurtTurn = -5.0f;
        Answer(v, &player);
    }
    v = Playing();
    v.state = GS_PLAYER_DEAD;
    v.life = 0;
    v.hudAreas |= uint64_t(1) << kDeathContinueArea;
    v.hudRect[kDeathContinueArea] = PlayerView::Rect{200, 200, 80, 40};
    for (int k = 0; k < 90 && player.deaths == deaths; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        Answer(v, &player);
    }
    ASSERT_EQ(deaths + 1, player.deaths);
    // (The page's tap lifted.)
    v.state = GS_PLAY;
    for (int k = 0; k < 5; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        Answer(v, &player);
    }
}

// Killed by hits from ahead with no one drawn (a machine gunner standing below the picture's
// foot killed him 84 times in a row so, as he ran on to a solid ahead for cover, never seen),
// and hit so again in the next life: he makes for that solid no more, backs off out of the line
// of fire, turns to where the hit's arrow points and sweeps the view down and up; once the
// shooter is drawn he is fought. Hits so without such a death before, or a death to one drawn,
// change nothing. With two fingers and with one pointer.
TEST(AutoPlayerSkills, HitAgainByOneHeCannotSeeWhoKilledHimHeBacksOffAndSweepsTheViewForHim) {
    struct Case {
        char const* what;
        bool onePointer;
        int unseenDeaths, seenDeaths;
        bool looks;
    } const cases[] = {
        {"two fingers", false, 1, 0, true},
        {"one pointer", true, 1, 0, true},
        {"no death before", false, 0, 0, false},
        {"killed by one drawn", false, 0, 1, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        AutoPlayer::Goal goal;
        goal.onePointer = c.onePointer;
        AutoPlayer player{goal};
        int frame = 0;
        for (int k = 0; k < c.unseenDeaths; ++k) DieByHitsFromAhead(player, frame, false);
        for (int k = 0; k < c.seenDeaths; ++k) DieByHitsFromAhead(player, frame, true);
        PlayerView v = Playing();
        v.arrow = true;
        v.sight[3] = 350.0f;  // a solid ahead, 10 degrees to the left
        v.heading = 90.0f;
        std::string held;  // the keys held, as the answers leave them
        int lookX = 0, lookY = 0;
        bool lookDown = false;
        int down = 0, up = 0, walkedOn = 0, backed = 0;
        float turned = 0.0f;
        for (int k = 0; k < 260; ++k, ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            // Hits at 10 and 40 (the arrow of each up a while), pointing 30 degrees right.
            if (k == 10 || k == 40) v.life -= 30;
            v.hurtArrow = (k >= 10 && k < 25) || (k >= 40 && k < 55);
            v.hurtTurn = -30.0f - turned;
            std::vector<HandInput> const out = Answer(v, &player);
            for (HandInput const& in : out) {
                if (in.kind == HandInput::kKeyDown) held += static_cast<char>(in.key);
                if (in.kind == HandInput::kKeyUp) held.erase(held.find(static_cast<char>(in.key)), 1);
                if (in.finger != 4 && !(c.onePointer && in.finger == kFireFinger)) continue;
                if (in.kind == HandInput::kMove && lookDown) {
                    down += in.y > lookY ? 1 : 0;
                    up += in.y < lookY ? 1 : 0;
                    turned -= static_cast<float>(in.x - lookX) * 0.2f;  // a drag to the right turns the view right
                }
                if (in.kind != HandInput::kUp) {
                    lookX = in.x;
                    lookY = in.y;
                }
                lookDown = in.kind != HandInput::kUp;
            }
            v.heading = 90.0f + turned;
            if (k > 11 && k < 200) {  // (a while after the last hit he goes on)
                walkedOn += held.find('w') != std::string::npos ? 1 : 0;
                backed += held.find('s') != std::string::npos ? 1 : 0;
            }
        }
        bool looked = false;
        for (std::string const& line : player.Log()) looked = looked || line.find("cannot see") != std::string::npos;
        EXPECT_EQ(c.looks, looked);
        if (!c.looks) continue;
        EXPECT_EQ(0, walkedOn) << "on toward the solid in the fire's line";
        EXPECT_GT(backed, 30);
        EXPECT_GT(down, 5);
        EXPECT_GT(up, 5);
        EXPECT_LT(turned, -20.0f) << "round to the right, where the hits came from";
        // The shooter drawn at the picture's foot at last: fought.
        v.frame = static_cast<uint32_t>(frame);
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, 300, 60, false, false};
        Answer(v, &player);
        EXPECT_NE(std::string::npos, player.Log().back().find("the enemy")) << player.Log().back();
    }
}

// Killed twice running by one he could not see, back at the checkpoint the view comes back as
// it was when the checkpoint was taken (off level: the gunner who killed him drawn below the
// picture's foot, life after life): he stands with his hands off the screen and the stick a
// while, which the game takes to level the view, then goes on; an enemy drawn ends the wait at
// once. After one such death, or deaths to one drawn, no wait.
TEST(AutoPlayerSkills, KilledTwiceByOneHeCouldNotSeeHeStandsUntouchedAtTheCheckpointForTheView) {
    struct Case {
        char const* what;
        int unseenDeaths, seenDeaths;
        bool waits;
    } const cases[] = {
        {"two deaths to one not drawn", 2, 0, true},
        {"one", 1, 0, false},
        {"two to one drawn", 0, 2, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        AutoPlayer player{AutoPlayer::Goal{}};
        int frame = 0;
        for (int k = 0; k < c.seenDeaths; ++k) DieByHitsFromAhead(player, frame, true);
        for (int k = 0; k < c.unseenDeaths; ++k) DieByHitsFromAhead(player, frame, false);
        PlayerView v = Playing();
        v.arrow = true;
        int touched = -1;
        for (int k = 0; k < 400 && touched < 0; ++k, ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            for (HandInput const& in : Answer(v, &player))
                if (in.kind == HandInput::kDown || in.kind == HandInput::kKeyDown) touched = k;
        }
        if (c.waits) {
            EXPECT_GT(touched, 250) << "stood untouched";
            EXPECT_LT(touched, 320) << "then on";
        } else {
            EXPECT_LT(touched, 20);
        }
    }
    // An enemy drawn during the wait: fought at once.
    AutoPlayer player{AutoPlayer::Goal{}};
    int frame = 0;
    for (int k = 0; k < 2; ++k) DieByHitsFromAhead(player, frame, false);
    PlayerView v = Playing();
    for (int k = 0; k < 60; ++k, ++frame) {
        v.frame = static_cast<uint32_t>(frame);
        Answer(v, &player);
    }
    v.seenCount = 1;
    v.seen[0] = PlayerView::Seen{240, 170, 120, false, false};
    v.crossLocked = true;
    v.frame = static_cast<uint32_t>(frame);
    EXPECT_TRUE(Pressed(Answer(v, &player), kFireFinger));
}

// With one pointer, the press held on one the crosshair turned orange on, and the lock lost with
// him still by the crosshair (the rifle's kick): the press is held still, neither dragged nor let
// go, three frames for the lock to come back; where it comes back he fires on, where it does not,
// or where he was carried well off, the press is let go. (Let go at once, the look landed and the
// press pressed again after each round.)
TEST(AutoPlayerSkills, WithOnePointerThePressIsHeldStillAMomentForTheLockToComeBack) {
    struct Case {
        char const* what;
        int offX;       // where he is drawn once the lock is lost, off the crosshair
        int lockBack;   // the frame the lock comes back (-1: never)
        int letGo;      // the frame the press is let go (-1: held through frame 12)
    } const cases[] = {
        {"the lock back two frames on", 2, 6, -1},
        {"the lock not back", 2, -1, 7},
        {"carried well off him", 60, -1, 4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        AutoPlayer::Goal goal;
        goal.onePointer = true;
        AutoPlayer player(goal);
        PlayerView v = Playing();
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, 164, 40, false, false};  // far off: fired at only locked on
        v.crossFar = true;
        int letGo = -1;
        bool pressed = false;
        for (int frame = 0; frame <= 12 && letGo < 0; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            if (frame == 4) {
                v.crossFar = false;
                v.seen[0].x = static_cast<int16_t>(240 + c.offX);
            }
            if (frame == c.lockBack) v.crossFar = true;
            for (HandInput const& in : Answer(v, &player)) {
                if (in.finger != kFireFinger) continue;
                pressed = pressed || in.kind == HandInput::kDown;
                if (in.kind == HandInput::kUp) letGo = frame;
                if (frame >= 4 && letGo < 0) {
                    EXPECT_NE(HandInput::kMove, in.kind) << "dragged, frame " << frame;
                }
            }
        }
        EXPECT_TRUE(pressed);
        EXPECT_EQ(c.letGo, letGo);
    }
}

// With one pointer, one he turns toward a long while without the crosshair ever coming onto him
// (in the aim view one a little off drifted off as fast as it turned): passed by, and on by the
// arrow. With two fingers the turn goes on.
TEST(AutoPlayerSkills, WithOnePointerOneNeverGotOntoIsPassedBy) {
    for (bool onePointer : {true, false}) {
        SCOPED_TRACE(onePointer ? "one pointer" : "fingers");
        AutoPlayer::Goal goal;
        goal.onePointer = onePointer;
        AutoPlayer player(goal);
        PlayerView v = Playing();
        v.arrow = true;
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{330, 160, 40, false, false};  // 90 pixels right: never nearer
        int walkedFrom = -1;
        for (int frame = 0; frame < 300 && walkedFrom < 0; ++frame) {
            v.frame = static_cast<uint32_t>(frame);
            if (KeyDown(Answer(v, &player), 'w')) walkedFrom = frame;
        }
        if (onePointer) {
            EXPECT_GT(walkedFrom, 100) << "turned to him first";
            EXPECT_LT(walkedFrom, 200);
            EXPECT_NE(std::string::npos, player.Log().back().find("walk along the arrow")) << player.Log().back();
        } else {
            EXPECT_EQ(-1, walkedFrom);
        }
    }
}
