// The autoplayer's fighting skills as decisions: a view of one frame in, the hands' answer
// out. A fresh player on a frame of play with one enemy on the screen, a half-spent clip in a
// lull, a hit taken in the open near a solid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameState.h"
#include "tests/autoplay/AutoPlayer.h"

namespace {

// HUD touch areas the skills use (the game's layout numbers them).
enum { kFireArea = 8, kDashArea = 9, kStripArea = 13 };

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
        {0, -1.0f, false, true},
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
        bool tapped = false;
        for (HandInput const& in : out) {
            PlayerView::Rect const& r = v.hudRect[kStripArea];
            tapped = tapped || (in.kind == HandInput::kDown && in.finger == kTapFinger && in.x == r.x + r.w / 2 && in.y == r.y + r.h / 2);
        }
        EXPECT_EQ(c.taps, tapped) << "clip " << c.clip << " reloading " << c.reloading << " enemy " << c.enemy;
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

// The clip run dry in cover with the enemy on the screen: the strip tapped at once (the aim's
// drag keeps the game from filling it by itself), once; a round left, he fires on untapped.
TEST(AutoPlayerSkills, AClipRunDryInCoverIsFilledFromTheWeaponStripWithTheEnemyInSight) {
    auto tapsStrip = [](std::vector<HandInput> const& out, PlayerView const& v) {
        PlayerView::Rect const& r = v.hudRect[kStripArea];
        for (HandInput const& in : out)
            if (in.kind == HandInput::kDown && in.finger == kTapFinger && in.x == r.x + r.w / 2 && in.y == r.y + r.h / 2)
                return true;
        return false;
    };
    for (int clip : {1, 0}) {
        SCOPED_TRACE(clip);
        // Hit, a high cover on the button: dashed in; at it, life back, the enemy locked on.
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = Playing();
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, 190, 300, false, false};
        v.crossLocked = true;
        v.hurtArrow = true;
        v.dashIcon = 2;
        v.hudAreas |= uint64_t(1) << kDashArea;
        ASSERT_TRUE(Pressed(Answer(v, &player), kDashFinger));
        v.hurtArrow = false;
        v.dashIcon = 3;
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
            taps += tapsStrip(out, v) ? 1 : 0;
            fired = fired || Pressed(out, kFireFinger);
        }
        // No reload bar after the tap (no rounds left to fill it): not tapped again at once.
        EXPECT_EQ(clip == 0 ? 1 : 0, taps);
        if (clip != 0) EXPECT_TRUE(fired);
    }
}

// Still dry after a tap that brought no reload bar, in cover with the enemy in sight: tapped
// again once the rest is over (the rest ran out only where no one was in sight, and he fired
// an empty rifle from cover until he left it).
TEST(AutoPlayerSkills, AClipStillDryInCoverIsTappedAgainAfterARest) {
    AutoPlayer player{AutoPlayer::Goal{}};
    PlayerView v = Playing();
    v.seenCount = 1;
    v.seen[0] = PlayerView::Seen{240, 190, 30, false, false};
    v.crossFar = true;
    v.hurtArrow = true;
    v.dashIcon = 2;
    v.hudAreas |= uint64_t(1) << kDashArea;
    ASSERT_TRUE(Pressed(Answer(v, &player), kDashFinger));
    v.hurtArrow = false;
    v.dashIcon = 3;
    v.clip = 0;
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

// In cover with an enemy in sight he stays and fires while the crosshair turns orange on him
// (beyond both rifles' reach, where a round still tells); with the crosshair on no one a long
// while, he goes on.
TEST(AutoPlayerSkills, InCoverHeStaysWhileTheCrosshairShowsTheEnemyCanBeHit) {
    for (bool const orange : {true, false}) {
        SCOPED_TRACE(orange ? "orange" : "on no one");
        AutoPlayer player{AutoPlayer::Goal{}};
        PlayerView v = Playing();
        v.seenCount = 1;
        v.seen[0] = PlayerView::Seen{240, 150, 30, false, false};
        v.dashIcon = 1;  // a low cover ahead, and a hit from ahead: into it
        v.hudAreas |= uint64_t(1) << kDashArea;
        v.hurtArrow = true;
        ASSERT_TRUE(Pressed(Answer(v, &player), kDashFinger));
        v.hurtArrow = false;
        v.dashIcon = 3;  // there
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
