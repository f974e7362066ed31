// The in-play HUD's controls on the sample layout 16: which buttons the visibility pass shows
// in each situation, mirroring, the pressed looks, the touch rules, the dash contract and
// the two strips.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "gui/HudFixture.h"

namespace {

const int kChangeWeaponState = 80;  // a state of the weapon-change block

// One row of the visibility table: setUp changes a fresh soldier and game, then one frame runs.
// The two lists need not be complete; an area in neither list is not checked, except 25, which is
// tested for every row.
struct Situation {
    char const* name;
    std::function<void(HudTest&, HudSoldier&, Main&)> setUp;
    std::vector<int> shown;   // areas of kind 5 after the pass
    std::vector<int> hidden;  // areas of kind -1 after the pass
};

}  // namespace

class HudVisibilityTest : public HudTest {};

TEST_F(HudVisibilityTest, EachSituationShowsItsButtons) {
    std::vector<Situation> const table = {
        {"on foot", [](HudTest&, HudSoldier&, Main&) {}, {1, 4, 7, 9, 11, 13, 20, 38, 8}, {5, 6, 12, 23, 24, 25, 33, 37, 3}},
        {"flare mode", [](HudTest&, HudSoldier& s, Main&) { s.m_flareEnabled = true; s.flare = true; }, {5}, {4}},
        {"sniper zoom", [](HudTest&, HudSoldier& s, Main&) { s.sniper = true; }, {3}, {}},
        {"on a jeep's gun", [](HudTest&, HudSoldier& s, Main&) { s.m_mgJeep = 4; }, {1}, {4, 7, 9, 11, 13, 23}},
        {"glider", [](HudTest&, HudSoldier& s, Main&) { s.glider = true; }, {1}, {4, 7, 9, 11}},
        {"cut-scene", [](HudTest& t, HudSoldier&, Main&) { t.cinematics.m_running = true; }, {1, 22}, {4, 7, 9, 11, 13, 8, 20, 38}},
        {"cut-scene next to the jeep", [](HudTest& t, HudSoldier& s, Main&) { t.cinematics.m_running = true; s.m_jeepProximity = 2; }, {1, 23}, {4}},
        {"head shot", [](HudTest&, HudSoldier& s, Main&) { s.m_headShotEffect = true; }, {1}, {4, 7, 9, 13}},
        {"level ended", [](HudTest&, HudSoldier&, Main& g) { g.m_levelEnded = 1; }, {1}, {4, 7, 9, 13}},
        {"dead", [](HudTest&, HudSoldier& s, Main&) { s.m_life = 0; }, {}, {1, 4, 13}},
        {"deathmatch", [](HudTest& t, HudSoldier&, Main&) { t.Multiplayer(false); }, {33}, {37, 34, 35, 36}},
        {"factions", [](HudTest& t, HudSoldier&, Main&) { t.Multiplayer(true); t.net.m_helperAvailable[0] = true; t.net.m_helperAvailable[2] = true; }, {33, 37, 34, 36}, {35}},
        {"factions on the Japanese map", [](HudTest& t, HudSoldier&, Main& g) {
             // Compare with the row above, where an available helper 2 shows area 36. On level 14
             // the same helper stays hidden although it is marked available.
             t.Multiplayer(true);
             t.net.m_helperAvailable[2] = true;
             g.m_levelId = 14;
         }, {37}, {36}},
        {"move stick off", [](HudTest&, HudSoldier&, Main& g) { g.m_controlsFlags = 0x2; }, {38}, {20}},
    };
    for (Situation const& s : table) {
        // Every row starts from a new state, so a flag set by one situation cannot carry over to
        // the next.
        Fresh();
        s.setUp(*this, *soldier, *game);
        Frame();
        for (int a : s.shown) EXPECT_TRUE(Shown(a)) << s.name << ": area " << a;
        for (int a : s.hidden) EXPECT_FALSE(Shown(a)) << s.name << ": area " << a;
        // Area 25 and graph 61 must stay off in all the situations, so they are checked here and
        // not repeated in the rows.
        EXPECT_FALSE(Shown(25)) << s.name;
        EXPECT_FALSE(Visible(61)) << s.name;
        // The extra graph checks are tied to the row by its name, so rename the row and this
        // string together. On this map neither graph 78 nor 81 may be drawn.
        if (std::string(s.name) == "factions on the Japanese map") {
            EXPECT_FALSE(Visible(78));
            EXPECT_FALSE(Visible(81));
        }
        // Helpers 0 and 2 are available and 1 is not. Helper i has area 34 + i, so 35 is hidden,
        // and graph 80 is drawn in its place while helper 0's graph 79 is not.
        if (std::string(s.name) == "factions") {
            EXPECT_TRUE(Visible(80)) << "the unavailable helper shows its overlay";
            EXPECT_FALSE(Visible(79));
        }
    }
}

TEST_F(HudVisibilityTest, LeftHandedMirrorsOnlyTheMirroredControls) {
    game->m_leftHanded = 1;
    Frame();
    // An area is mirrored by its far edge: with x 400 and width 60 it moves to 480 - 460 = 20. A
    // graph is mirrored by its x alone, 400 to 80, and takes draw flag 16 to match.
    EXPECT_EQ(480 - (Initial(7, GUILevel::PARAM_X) + Initial(7, GUILevel::PARAM_W)), Param(7, GUILevel::PARAM_X));
    EXPECT_EQ(480 - Initial(48, GUILevel::PARAM_X), Param(48, GUILevel::PARAM_X));
    EXPECT_EQ(16, Param(48, GUILevel::PARAM_DRAW_FLAGS));
    // Not mirrored: the pause button and the grenade button stay.
    EXPECT_EQ(Initial(1, GUILevel::PARAM_X), Param(1, GUILevel::PARAM_X));
    EXPECT_EQ(Initial(45, GUILevel::PARAM_X), Param(45, GUILevel::PARAM_X));
    EXPECT_EQ(0, Param(45, GUILevel::PARAM_DRAW_FLAGS));
    // mirror false moves nothing, even left-handed.
    game->EnableTouchAreaAndGraph(7, 48, 1, -1, false);
    // The call leaves the x that the last frame set: it neither mirrors a second time nor puts the
    // initial value back.
    EXPECT_EQ(480 - Initial(48, GUILevel::PARAM_X), Param(48, GUILevel::PARAM_X));
    game->m_leftHanded = 0;
    Frame();
    // Turning the option off brings back the initial x, so mirroring does not build up from frame
    // to frame.
    EXPECT_EQ(Initial(48, GUILevel::PARAM_X), Param(48, GUILevel::PARAM_X));
    EXPECT_EQ(0, Param(48, GUILevel::PARAM_DRAW_FLAGS));
}

TEST_F(HudVisibilityTest, LayoutOneGrowsTheMoveArea) {
    game->m_controlsLayout = 1;
    game->EnableControlsTouches(true);
    // Layout 1 moves the area down by 20 and makes it 20 wider and 20 higher. The second half of
    // the test goes back to layout 0 and must find the initial values, so the 20 may not pile up
    // in the layout.
    EXPECT_EQ(Initial(20, GUILevel::PARAM_Y) + 20, Param(20, GUILevel::PARAM_Y));
    EXPECT_EQ(Initial(20, GUILevel::PARAM_W) + 20, Param(20, GUILevel::PARAM_W));
    EXPECT_EQ(Initial(20, GUILevel::PARAM_H) + 20, Param(20, GUILevel::PARAM_H));
    game->m_controlsLayout = 0;
    game->EnableControlsTouches(true);
    EXPECT_EQ(Initial(20, GUILevel::PARAM_Y), Param(20, GUILevel::PARAM_Y));
    EXPECT_EQ(Initial(20, GUILevel::PARAM_W), Param(20, GUILevel::PARAM_W));
}

TEST_F(HudVisibilityTest, DashIconFollowsTheNextMoveAndTheLayoutThreeOffset) {
    // Indexed by the soldier's next dash move. Moves 3 and 4 share graph 52, and moves 5 and 6
    // share 53.
    int const iconOf[7] = {49, 50, 51, 52, 52, 53, 53};
    for (int move = 0; move < 7; ++move) {
        soldier->m_dashAction = static_cast<int16_t>(move);
        game->SetDashIcon(true, true);
        EXPECT_EQ(iconOf[move], game->m_dashIconGraph) << move;
        // Exactly one of the five icons may be visible, so the icon of the move before has to be
        // switched off as well.
        for (int g = 49; g <= 53; ++g) EXPECT_EQ(g == iconOf[move], Visible(g)) << move << " graph " << g;
    }
    // A move outside the table selects no icon, which is kept as -1.
    soldier->m_dashAction = 9;
    game->SetDashIcon(true, true);
    EXPECT_EQ(-1, game->m_dashIconGraph);
    game->SetDashIcon(false, true);
    EXPECT_FALSE(Shown(9));

    // Layout 3, left-handed: the button moves by the negated x offset toward item 10.
    game->m_controlsLayout = 3;
    game->m_leftHanded = 1;
    soldier->m_dashAction = 0;
    game->SetDashIcon(true, true);
    int const x9 = Initial(9, GUILevel::PARAM_X), w9 = Initial(9, GUILevel::PARAM_W);
    // The shift is taken from the initial positions. With x9 400, w9 60 and item 10 at 350, dx is
    // -50: the mirrored x is 20, and 20 - (-50) = 70. Moving the button first and mirroring it
    // after gives the same, 480 - 410 = 70, so the sign has to be negated. The icon gets the same
    // shift and stays on its button.
    int const dx = Initial(10, GUILevel::PARAM_X) - x9;
    EXPECT_EQ(480 - (x9 + w9) - dx, Param(9, GUILevel::PARAM_X));
    EXPECT_EQ(480 - Initial(49, GUILevel::PARAM_X) - dx, Param(49, GUILevel::PARAM_X));
    EXPECT_EQ(0, Param(49, GUILevel::PARAM_DRAW_FLAGS)) << "dash icons are never drawn flipped";
}

TEST_F(HudVisibilityTest, PressedLookAddsToTheAnimationOrTheFrame) {
    Frame();
    // UpdateIGSelection takes the pressed look away from the last touched area and gives it to the
    // touched one. The test sets both by hand, with -1 for no area.
    game->m_lastTouchedArea = -1;
    game->m_touchedArea = 4;  // grenade: animated
    game->UpdateIGSelection();
    // An animated graph gets its pressed look by adding 44 to the animation number, while a graph
    // with a still frame adds 70 to the frame number, as area 33 shows below.
    EXPECT_EQ(Initial(45, GUILevel::PARAM_ANIM) + 44, Param(45, GUILevel::PARAM_ANIM));
    game->m_lastTouchedArea = 4;
    game->m_touchedArea = 33;  // scoreboard: a frame
    game->UpdateIGSelection();
    EXPECT_EQ(Initial(45, GUILevel::PARAM_ANIM), Param(45, GUILevel::PARAM_ANIM));
    EXPECT_EQ(Initial(82, GUILevel::PARAM_FRAME) + 70, Param(82, GUILevel::PARAM_FRAME));
    game->m_lastTouchedArea = -1;
    game->m_touchedArea = 12;  // stand up: shown on the crouch graph
    game->UpdateIGSelection();
    // Area 12 lights graph 54, and graph 55 must keep its initial animation.
    EXPECT_EQ(Initial(54, GUILevel::PARAM_ANIM) + 44, Param(54, GUILevel::PARAM_ANIM));
    EXPECT_EQ(Initial(55, GUILevel::PARAM_ANIM), Param(55, GUILevel::PARAM_ANIM));
}

class HudTouchTest : public HudTest {};

TEST_F(HudTouchTest, AButtonFiresOnlyWhenPressedAndReleasedOnIt) {
    Frame();
    // Every touch event gets a frame of its own, so the handlers see the press, the move and the
    // lift one after the other.
    Press(0, Cx(4), Cy(4));
    Frame();
    Drag(0, Cx(7), Cy(7));
    Frame();
    Release(0, Cx(7), Cy(7));
    Frame();
    // The finger went down on area 4 and up on area 7. Neither may act: 4 lost the finger, and 7
    // never had the press.
    EXPECT_TRUE(soldier->throws.empty());
    EXPECT_EQ(0, soldier->zoomIns);
    Press(0, Cx(4), Cy(4));
    Frame();
    Release(0, Cx(4), Cy(4));
    Frame();
    EXPECT_EQ(std::vector<bool>{false}, soldier->throws);
}

TEST_F(HudTouchTest, AButtonHiddenByThisFramesPassCannotFire) {
    Frame();
    Press(0, Cx(4), Cy(4));
    Frame();
    // The press was accepted while the button was showing. The visibility pass has to run before
    // the touch handlers within a frame, or this release would still throw.
    soldier->grenade = false;  // the grenade button goes away in the frame of the release
    Release(0, Cx(4), Cy(4));
    Frame();
    EXPECT_TRUE(soldier->throws.empty());
}

TEST_F(HudTouchTest, ThePauseFrameStillRunsTheLaterHandlers) {
    SetRow(MENU_ID_PAUSE, {177, 180, 179, 13, 178, 168 | Main::MENU_BOTTOM_BUTTON | Main::MENU_NO_TEXT});
    Frame();
    // Two fingers with different ids, on pause and on crouch, are lifted before the same frame.
    // Opening the pause menu may not cut the handling of the other touch short.
    Press(0, Cx(1), Cy(1));
    Press(1, Cx(11), Cy(11));
    Frame();
    Release(0, Cx(1), Cy(1));
    Release(1, Cx(11), Cy(11));
    Frame();
    // A next state of -1 means no change is waiting, so the current state counts; the test accepts
    // the pause either way.
    EXPECT_EQ(GS_PAUSE, game->m_nextState == -1 ? game->m_state : game->m_nextState);
    EXPECT_EQ(1, soldier->crouches) << "the crouch released in the same frame still acts";
    EXPECT_EQ(SCREEN_PAUSE, game->m_guiScreen);
}

TEST_F(HudTouchTest, DashHoldsWhileTheFingerStaysAndNotAfterAClear) {
    Frame();
    Press(0, Cx(9), Cy(9));
    Frame();
    Frame();
    // The soldier gets a dash mode at each update. The last two must both be true: a held finger
    // keeps the dash on rather than starting it once.
    EXPECT_EQ((std::vector<bool>{true, true}), std::vector<bool>(soldier->dashModes.end() - 2, soldier->dashModes.end()));
    EXPECT_EQ(Initial(49, GUILevel::PARAM_ANIM) + 44, Param(49, GUILevel::PARAM_ANIM));
    Release(0, Cx(9), Cy(9));
    Frame();  // the lift arrives: the finger still counts in its release frame
    Frame();
    EXPECT_FALSE(soldier->dashModes.back()) << "off the update after the lift";
    // A new press dashes; after ClearDashPress the same finger no longer does.
    Press(0, Cx(9), Cy(9));
    Frame();
    EXPECT_TRUE(soldier->dashModes.back());
    // Clearing cancels the dash but not the touch. The finger is still known to be on the button,
    // yet it may not dash again.
    game->ClearDashPress();
    EXPECT_TRUE(game->CheckDashAreaPressedAfterClear()) << "the finger of the cleared dash still rests on the button";
    Frame();
    EXPECT_FALSE(soldier->dashModes.back());
    // Moving by one pixel within the button does not count as a new press, so the dash stays off.
    Drag(0, Cx(9) + 1, Cy(9));
    Frame();
    EXPECT_FALSE(soldier->dashModes.back());
}

TEST_F(HudTouchTest, LockModeThreeLeavesPauseAndStripAndAStripTapUnlocks) {
    Frame();
    game->LockControls(3);
    GUILevel* hud = L(SCREEN_HUD);
    // Everything is forced off first and then areas 1 and 13 are let through; in the other order
    // the first call would disable them again.
    hud->SetAllTouchAreasForcedDisabledFlag(true);
    hud->SetTouchAreaForcedDisabledFlag(1, false);
    hud->SetTouchAreaForcedDisabledFlag(13, false);
    Press(0, Cx(4), Cy(4));
    Frame();
    Release(0, Cx(4), Cy(4));
    Frame();
    EXPECT_TRUE(soldier->throws.empty()) << "a forced-disabled button does not fire";
    // Press and release at the same point make a tap. On the strip it sets the lock mode back to
    // 0, while the throw button above did nothing.
    Press(0, Cx(13), Cy(13));
    Frame();
    Release(0, Cx(13), Cy(13));
    Frame();
    EXPECT_EQ(0, game->m_controlsLockMode);
}

TEST_F(HudTouchTest, ScoreboardAndHelperPanelExcludeEachOther) {
    // Area 37 needs the factions mode; the visibility table shows it hidden in a deathmatch.
    Multiplayer(true);
    Frame();
    game->m_menu->m_scoreboardShown = 0;
    Press(0, Cx(33), Cy(33));
    Frame();
    Release(0, Cx(33), Cy(33));
    Frame();
    EXPECT_EQ(1, game->m_menu->m_scoreboardShown);
    Press(0, Cx(37), Cy(37));
    Frame();
    Release(0, Cx(37), Cy(37));
    Frame();
    EXPECT_EQ(0, game->m_menu->m_scoreboardShown);
    // Opening the panel closes the scoreboard at once, but the panel itself moves over several
    // updates: state 1 means on its way, which is why it does not count as out yet.
    EXPECT_EQ(1, game->m_menu->m_mpMenuState) << "the panel slides out";
    EXPECT_FALSE(game->m_menu->IsMPIngameMenuOut()) << "one step is not out yet";
}

class HudStripTest : public HudTest {};

TEST_F(HudStripTest, ADragOfThreeQuartersAsksTheNextWeaponAndSnapsBack) {
    Frame();
    int const w = Param(13, GUILevel::PARAM_W);
    // The centre is read once, before the drag, so later moves are measured from a fixed point.
    int const x = Cx(13), y = Cy(13);
    Press(0, x, y);
    Frame();
    Drag(0, x - w * 3 / 4, y);
    Frame();
    // The offset follows the finger, negative to the left: with a width of 80 it is -60 here.
    EXPECT_EQ(-(w * 3 / 4), game->m_weaponScrollOffset);
    EXPECT_TRUE(game->m_dragActive);
    Release(0, x - w * 3 / 4, y);
    // After the lift the strip slides on by itself. The loop stops at the first change asked for,
    // and the limit of 20 frames keeps a strip that never arrives from hanging the test.
    for (int i = 0; i < 20 && soldier->changes.empty(); ++i) Frame();
    // The change is asked for when the strip has moved by a whole width, -80 in the example, and
    // the offset stays there until ResetWeaponScroll.
    EXPECT_EQ(-w, game->m_weaponScrollOffset);
    // This has to be an ASSERT: front() on an empty vector is undefined.
    ASSERT_FALSE(soldier->changes.empty());
    EXPECT_EQ(1, soldier->changes.front()) << "left is the next weapon";
    game->ResetWeaponScroll();
    EXPECT_EQ(0, game->m_weaponScrollOffset);
}

TEST_F(HudStripTest, AShortDragSpringsBackAndNothingSpringsDuringAChange) {
    Frame();
    int const w = Param(13, GUILevel::PARAM_W);
    int const x = Cx(13), y = Cy(13);
    Press(0, x, y);
    Frame();
    // A fifth of the width, 16 of 80, is too little for a change, so the strip returns to 0
    // without asking for one.
    Drag(0, x + w / 5, y);
    Frame();
    Release(0, x + w / 5, y);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(0, game->m_weaponScrollOffset);
    EXPECT_TRUE(soldier->changes.empty());

    // While the soldier changes weapon the offset stays and no change is asked.
    soldier->m_state = kChangeWeaponState;
    // The test rests on this state counting as a weapon change; if the state numbers move, it
    // stops here instead of failing in the loop with no clear cause.
    ASSERT_TRUE(soldier->IsChangingWeapon(-1));
    // The two offsets that would otherwise move things on: w / 5 would spring back to 0, and -w
    // would ask for the next weapon. Both must stay as they are.
    for (int offset : {w / 5, -w}) {
        game->m_weaponScrollOffset = offset;
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(offset, game->m_weaponScrollOffset);
    }
    EXPECT_TRUE(soldier->changes.empty());
}

TEST_F(HudStripTest, SniperStripMapsTheFingerHeightToTheFieldOfView) {
    game->m_cameraController = new CameraController();
    Camera* camera = game->m_cameraController->m_currentCamera;
    ASSERT_NE(nullptr, camera);
    soldier->sniper = true;
    Frame();
    int const x = Cx(3), y0 = Param(3, GUILevel::PARAM_Y), h = Param(3, GUILevel::PARAM_H);
    // The values fit 7 + 8 * (y - y0) / h, cut to a whole number. With h 100 the middle gives 7 +
    // 4 = 11, the top 7, y0 + 99 gives 14.92 and so 14, and y0 + 100 gives 15.
    struct Case { int y, fov; } const cases[] = {{y0 + h / 2, 11}, {y0, 7}, {y0 + h - 1, 14}, {y0 + h, 15}};
    for (Case const& c : cases) {
        // The press always lands inside the strip, one pixel below its top; the drag then takes
        // the finger to the height under test.
        Press(0, x, y0 + 1);
        Frame();
        Drag(0, x, c.y);
        Frame();
        EXPECT_EQ(c.fov, static_cast<int>(camera->m_fov)) << "finger at y " << c.y;
        Release(0, x, c.y);
        Frame();
    }
    // A strip without height leaves the field of view alone.
    L(SCREEN_HUD)->SetParamValue(3, GUILevel::PARAM_H, 0);
    // 30 lies outside the 7 to 15 the strip can give, so any write to the field of view would
    // show.
    camera->m_fov = 30.0f;
    game->UpdateSniperMovement(3);
    EXPECT_EQ(30, static_cast<int>(camera->m_fov));
}
