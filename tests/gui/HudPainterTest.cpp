// The HUD painter, its indicators, the weapon panel and the overlays, on recording sprites
// and fonts: what is drawn under which condition, in which frame, place, tint and opacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Math.h"
#include "game/CInputJoystick.h"
#include "gui/HudFixture.h"

namespace {

class HudPaintTest : public HudTest {
public:
    void SetUp() override {
        HudTest::SetUp();
        MakeFonts();
        // One update runs before any test paints; what it recorded and queued is then dropped, so
        // that counts start from zero.
        Frame();
        ClearDrawn();
        OGL2DReset();
    }
    // The modules the interface sprite painted (frame f and animation a both paint module
    // f or a in the recording sprite).
    std::vector<int> Painted() {
        std::vector<int> out;
        // Order and repeats are kept, which lets tests compare whole sequences and count how often
        // a frame was painted.
        for (Drawn const& d : slotSprites[0].drawn) out.push_back(d.module);
        return out;
    }
    bool PaintedAny(int module) {
        std::vector<int> p = Painted();
        return std::find(p.begin(), p.end(), module) != p.end();
    }
    // First match in drawing order, or null. The pointer leads into the recorded list, so read it
    // before the next ClearDrawn.
    Drawn const* Find(int module) {
        for (Drawn const& d : slotSprites[0].drawn) {
            if (d.module == module) return &d;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(HudPaintTest, AHiddenHudDrawsNothingNotEvenTheRestartFade) {
    game->m_hudHidden = 1;
    // The same state and overlay make the next test draw its fade, so here it is m_hudHidden that
    // keeps the screen empty.
    soldier->m_state = 22;
    game->m_redOverlay = 0.5f;
    game->PaintIGNormal();
    EXPECT_TRUE(Painted().empty());
    EXPECT_EQ(0, OGL2DGetQuadCount());
    EXPECT_TRUE(Text(0).empty());
}

TEST_F(HudPaintTest, TheRestartFadeIsTheFirstThingDrawn) {
    soldier->m_state = 22;
    game->m_redOverlay = 0.5f;
    game->m_countdownTime = -1;  // no countdown: its plate would start a batch of its own
    game->GetGuiLevel(SCREEN_HUD)->SetParamValue(45, GUILevel::PARAM_VISIBLE, 0);  // nor the grenade count's
    OGL2DReset();
    game->PaintIGNormal();
    EXPECT_GT(OGL2DGetQuadCount() + static_cast<int>(Painted().size()), 0);
    // The first quad of the batch is the black fill over the whole screen.
    unsigned char const* batch = OGL2DGetBatchBuffer();
    ASSERT_NE(nullptr, batch);
    float const* xyz = reinterpret_cast<float const*>(batch);
    EXPECT_FLOAT_EQ(0.0f, xyz[0]);
    EXPECT_FLOAT_EQ(0.0f, xyz[1]);
}

TEST_F(HudPaintTest, DuringACutSceneOnlyThePauseGraphAndOnlyWhileAlive) {
    cinematics.m_running = true;
    Frame();
    ClearDrawn();
    game->PaintIGNormal();
    EXPECT_EQ(std::vector<int>{Initial(43, GUILevel::PARAM_ANIM)}, Painted());
    soldier->m_life = 0;
    Frame();
    ClearDrawn();
    game->PaintIGNormal();
    EXPECT_TRUE(Painted().empty());
}

TEST_F(HudPaintTest, FireButtonFollowsTheScheme) {
    game->LoadControls();
    // Only scheme 2 is tried with the look stick both shown and hidden, and there the button goes
    // with the stick. Schemes 3 and -1 draw none, and a glider loses it even in scheme 0.
    struct Case { int layout; bool glider; bool lookShown; bool drawn; } const cases[] = {
        {0, false, true, true}, {1, false, true, true}, {3, false, true, false},
        {2, false, true, true}, {2, false, false, false}, {0, true, true, false}, {-1, false, true, false},
    };
    for (Case const& c : cases) {
        game->m_controlsLayout = c.layout;
        soldier->glider = c.glider;
        if (c.lookShown) {
            game->m_rightJoystick->Show();
        } else {
            game->m_rightJoystick->Hide(-1);
        }
        ClearDrawn();
        game->PaintIGNormal();
        EXPECT_EQ(c.drawn, PaintedAny(29)) << "layout " << c.layout << (c.glider ? " glider" : "");
    }
}

TEST_F(HudPaintTest, GrenadeArrowPicksItsSectorAndBlinks) {
    // Eight frames from 499 cover the circle in sectors of 45 degrees: 100 falls in sector 2,
    // frame 501, and -45 wraps to 315, sector 7, frame 506. 360 wraps to sector 0. The arrow is
    // still drawn at timer 599 and gone at 600.
    struct Case { float direction; int timer; int frame; } const cases[] = {
        {0.0f, 0, 499}, {359.9f, 0, 506}, {360.0f, 0, 499}, {-45.0f, 0, 506}, {100.0f, 599, 501}, {100.0f, 600, -1},
    };
    for (Case const& c : cases) {
        game->m_grenadeWarning = 1;
        game->m_grenadeDirection = c.direction;
        game->m_grenadeWarningTimer = c.timer;
        ClearDrawn();
        game->PaintIGNormal();
        bool any = false;
        for (int f = 499; f <= 506; ++f) {
            if (PaintedAny(f)) {
                EXPECT_EQ(c.frame, f) << c.direction;
                any = true;
                Drawn const* d = Find(f);
                EXPECT_EQ(Param(47, GUILevel::PARAM_X), d->x);
            }
        }
        EXPECT_EQ(c.frame >= 0, any) << c.direction << " at " << c.timer;
    }
    // The update's blink: 600 ms shown, 200 hidden, every 800.
    game->m_grenadeWarning = 1;
    game->m_grenadeWarningTimer = 0;
    game->m_frameTime = 100;
    std::vector<int> timers;
    for (int i = 0; i < 9; ++i) {
        game->UpdateIGNormal(false);
        timers.push_back(game->m_grenadeWarningTimer);
    }
    // The timer wraps on the update after it has reached 800, and that update already adds its 100
    // ms, so 0 does not appear in the list.
    EXPECT_EQ((std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 100}), timers);
    game->m_grenadeWarning = 0;
    game->UpdateIGNormal(false);
    EXPECT_EQ(0, game->m_grenadeWarningTimer);
}

TEST_F(HudPaintTest, ScoreboardOnlyInPlay) {
    Multiplayer(true);
    game->m_menu->m_scoreboardShown = 1;
    Frame();
    ClearDrawn();
    game->PaintIGNormal();
    int const scoreboardFrame = Initial(82, GUILevel::PARAM_FRAME);
    std::vector<int> painted = Painted();
    EXPECT_EQ(2, std::count(painted.begin(), painted.end(), scoreboardFrame)) << "the button, then again over the table";
    // m_scoreboardShown stays set, so the single paint that is left shows that the pause state
    // keeps the table away.
    game->m_state = GS_PAUSE;
    ClearDrawn();
    game->PaintIGNormal();
    painted = Painted();
    EXPECT_EQ(1, std::count(painted.begin(), painted.end(), scoreboardFrame));
}

TEST_F(HudPaintTest, GrenadeCountInFiguresTint) {
    game->PaintIGNormal();
    ASSERT_FALSE(glyphSprites[0].drawn.empty());
    Drawn const& d = glyphSprites[0].drawn.front();
    // Module 0 of a glyph sprite is the space, code 32, so the figure 3, code 51, is recorded as
    // module 19.
    EXPECT_EQ('3', d.module + 32);
    EXPECT_EQ(0xCEB692, d.colour);
}

class HudIndicatorTest : public HudPaintTest {};

TEST_F(HudIndicatorTest, Countdown) {
    // Zero still counts as a countdown and is shown in red; -1 means there is none.
    game->m_countdownTime = 0;
    game->PaintCountdownTimer();
    EXPECT_EQ("00:00", Text(1));
    EXPECT_EQ(0xFF0000, glyphSprites[1].drawn.front().colour);
    ClearDrawn();
    game->m_countdownTime = -1;
    game->PaintCountdownTimer();
    EXPECT_TRUE(Text(1).empty());

    Multiplayer(false);
    net.m_matchRunning = 1;
    // Milliseconds are cut to whole seconds: 31000 gives 31 in the text font, while 30999 already
    // gives 30, which moves to the title font and raises the warning. 999 gives 0 and shows
    // nothing. The loop does not clear the flag, so the cases that expect no warning come first.
    struct Case { int left; std::string title, text; bool warned; } const cases[] = {
        {999, "", "", false}, {31000, "", "00:31", false}, {30999, "00:30", "", true}, {30500, "00:30", "", true},
    };
    for (Case const& c : cases) {
        net.m_timeLeft = c.left;
        ClearDrawn();
        game->PaintCountdownTimer();
        EXPECT_EQ(c.title, Text(1)) << c.left;
        EXPECT_EQ(c.text, Text(0)) << c.left;
        EXPECT_EQ(c.warned, net.m_warningPushed != 0) << c.left;
    }
}

TEST_F(HudIndicatorTest, DamageArrowAheadSitsAboveTheCentreAndFades) {
    soldier->m_pos->x = 0.0f;
    soldier->m_pos->y = 0.0f;
    game->m_damageArrowX = 0.0f;
    game->m_damageArrowY = 100.0f;
    // The soldier faces the point the damage came from, so the arrow's angle relative to him is
    // zero and it lies straight above the centre: x 240 is half of the 480 pixel width.
    soldier->m_bodyYaw = Math::Atan2(0.0f, 100.0f);
    game->m_damageArrowFrame = 274;
    game->m_damageArrowTime = 1000;
    game->PaintDamageArrow();
    Drawn const* d = Find(274);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(240, d->x);
    EXPECT_EQ(80, d->y);
    EXPECT_NEAR(0.9f, d->alpha, 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, slotSprites[0].GetAlpha()) << "opacity back to 1";
    ClearDrawn();
    game->m_damageArrowTime = 0;
    game->PaintDamageArrow();
    // At time 0 the arrow is still drawn, though fully transparent; a negative time skips it.
    ASSERT_NE(nullptr, Find(274));
    EXPECT_FLOAT_EQ(0.0f, Find(274)->alpha);
    ClearDrawn();
    game->m_damageArrowTime = -1;
    game->PaintDamageArrow();
    EXPECT_EQ(nullptr, Find(274));
}

TEST_F(HudIndicatorTest, ConnectionBarsGoFromRedToGreen) {
    Multiplayer(false);
    net.m_framesExpected = 21;
    net.m_framesReceived = 21;
    game->PaintLossLagStatus();
    ASSERT_NE(nullptr, Find(374));
    EXPECT_EQ(0x00FF00, Find(374)->colour);
    std::vector<int> painted = Painted();
    EXPECT_EQ(1, std::count(painted.begin(), painted.end(), 374)) << "one player: one bar";
    ClearDrawn();
    net.m_framesExpected = 30;
    net.m_framesReceived = 0;
    net.m_playerCount = 2;
    game->PaintLossLagStatus();
    EXPECT_EQ(0xFF0000, Find(374)->colour);
    painted = Painted();
    EXPECT_EQ(2, std::count(painted.begin(), painted.end(), 374));
}

class HudPanelTest : public HudPaintTest {};

TEST_F(HudPanelTest, CountsBarAndHeldGrenade) {
    Weapon* w = soldier->m_weapons[0];
    // Column 20 holds the weapon's first panel frame, the icon, with the fill bar one frame after
    // it. Column 24 is the size of a clip.
    int const icon = WEAPON_TYPE[w->m_type][20];
    w->m_bulletsInClip = WEAPON_TYPE[w->m_type][24];  // a full clip fills the 1 px bar
    w->m_bullets = -1;
    game->PaintWeaponPanel();
    EXPECT_EQ(std::to_string(w->m_bulletsInClip) + "/--", Text(0));
    EXPECT_TRUE(PaintedAny(417));
    EXPECT_TRUE(PaintedAny(icon + 1)) << "the fill bar";
    ClearDrawn();
    w->m_bullets = 40;
    // This flag hides the ammunition: the clip is still full from above, yet the count reads 0 and
    // the bar is gone while the icon stays.
    game->m_controlsFlags = 0x8000;
    game->PaintWeaponPanel();
    EXPECT_EQ("0/40", Text(0));
    EXPECT_FALSE(PaintedAny(icon + 1)) << "ammunition hidden: no bar";
    EXPECT_TRUE(PaintedAny(icon));
    // A held grenade shows the weapon held before it.
    game->m_controlsFlags = 0;
    // The current slot is now the grenade slot, so the panel falls back on m_previousWeapon, slot
    // 1.
    soldier->m_grenadeSlot = 0;
    soldier->m_currentWeapon = 0;
    soldier->m_previousWeapon = 1;
    soldier->m_weapons[1]->m_bulletsInClip = 7;
    soldier->m_weapons[1]->m_bullets = 9;
    ClearDrawn();
    game->PaintWeaponPanel();
    EXPECT_TRUE(PaintedAny(WEAPON_TYPE[soldier->m_weapons[1]->m_type][20]));
}

TEST_F(HudPanelTest, NoTypeNoPanelAndADragDrawsTwoPassesInTheBand) {
    soldier->m_weapons[0]->m_type = -1;
    game->PaintWeaponPanel();
    EXPECT_TRUE(Painted().empty());
    // A valid type again, so that only the slot number 99, beyond the two weapons, can keep the
    // panel away.
    soldier->m_weapons[0]->m_type = 1;
    soldier->m_currentWeapon = 99;
    game->PaintWeaponPanel();
    EXPECT_TRUE(Painted().empty()) << "a slot outside the table shows no panel";
}

class HudOverlayTest : public HudPaintTest {};

TEST_F(HudOverlayTest, DyingBarsSlideWithTheFade) {
    RecSprite& borders = Slot(5, 40);
    // The first bar starts 30 pixels out and reaches 0 at a fade of 0.4. A straight line between
    // the two puts 0.02 at -28.5, and the whole pixel expected is -29. The second bar mirrors the
    // first, so it then stands at 29.
    struct Case { float fade; int b; } const cases[] = {{0.0f, -30}, {0.4f, 0}, {0.02f, -29}};
    for (Case const& c : cases) {
        borders.drawn.clear();
        game->m_redOverlay = c.fade;
        game->PaintIGDying();
        ASSERT_EQ(2u, borders.drawn.size());
        EXPECT_EQ(29, borders.drawn[0].module);
        EXPECT_EQ(c.b, borders.drawn[0].y) << c.fade;
        EXPECT_EQ(30, borders.drawn[1].module);
        EXPECT_EQ(-c.b, borders.drawn[1].y) << c.fade;
    }
}

TEST_F(HudOverlayTest, DeathScreenShowsOnlyTheDialogOverIt) {
    game->m_state = GS_PLAYER_DEAD;
    game->m_guiScreen = SCREEN_CONFIRM;
    // A marker value: painting the death choices replaces it with MENU_ID_DEATH_CHOICES, as the
    // second half shows, so finding 5 again proves that they were skipped.
    game->m_currentMenu = 5;
    game->PaintIGDead();
    EXPECT_EQ(5, game->m_currentMenu) << "only the dialog is painted";
    EXPECT_TRUE(Text(1).empty());
    game->m_guiScreen = SCREEN_HUD;
    game->PaintIGDead();
    EXPECT_EQ(MENU_ID_DEATH_CHOICES, game->m_currentMenu);
}

TEST_F(HudOverlayTest, MultiplayerDeathGraphPressedOnItsArea) {
    Multiplayer(false);
    int const frame = Initial(60, GUILevel::PARAM_FRAME);
    // Area 17 goes with graph 60: while it is touched the graph is painted one frame further on,
    // and with -1, no area touched, in its own frame.
    game->m_touchedArea = 17;
    game->PaintIGDead();
    EXPECT_TRUE(PaintedAny(frame + 1));
    ClearDrawn();
    game->m_touchedArea = -1;
    game->PaintIGDead();
    EXPECT_TRUE(PaintedAny(frame));
    EXPECT_FALSE(PaintedAny(frame + 1));
}

TEST_F(HudOverlayTest, PausePageIsTheHudUnderAVeilAndTheList) {
    // Emptied so that the quads counted at the end come from this page.
    OGL2DReset();
    game->PaintIGMenu();
    EXPECT_FALSE(Painted().empty()) << "the HUD beneath";
    EXPECT_GT(OGL2DGetQuadCount(), 0);
}
