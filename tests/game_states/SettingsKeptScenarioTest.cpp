// A setting changed on the game settings page outlives the program, through the real event
// loop on the sample data: the player drags the sensitivity knob, leaves the page with its
// back button and quits; the next start, on the same save directory, shows the knob where it
// was left, and touching the knob without moving it leaves the setting alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"

namespace {

class SettingsKeptScenarioTest : public SampleDataRun {};

// Items of the game settings layout: the knob graphic and the knob's touch area; the back
// button's area follows.
const int kKnobItem = 2;
const int kKnobArea = 15;
const int kBackArea = 16;

bool OnPage(Main& game, int screen) {
    return game.m_state == GS_MENUS && game.m_guiScreen == screen && !game.m_listFading &&
           (game.m_menu == nullptr || game.m_menu->GetPopupState() == Menu::POPUP_CLOSED);
}

int Param(Main& game, int item, int param) {
    GUILevel* layout = game.GetGuiLevel(SCREEN_GAME_SETTINGS);
    return layout != nullptr ? layout->GetParamValue(item, param) : -1;
}

// The centre of the knob as drawn: the middle of its light run on a row that crosses the knob
// below the bar (the page's dark olive all around), -1 when nothing light is there.
int DrawnKnobCentre(Main& game) {
    const int areaY = Param(game, kKnobArea, GUILevel::PARAM_Y);
    if (areaY < 0) return -1;
    const int y = areaY + 34;
    int first = -1, last = -1;
    for (int x = 0; x < 480; ++x) {
        uint8_t p[4] = {0, 0, 0, 0};
        DisplayEGL::ReadPresentedPixel(x, y, p);
        if (p[0] < 110) continue;
        if (first < 0) first = x;
        last = x;
    }
    return first < 0 ? -1 : (first + last) / 2;
}

// One start of the program: the title, the main menu, the options, the game settings page;
// there `onPage` runs each turn (counted from the page's fade-in end) until it asks to quit.
struct Visit {
    int step = 0;
    int turn = 0;
    bool done = false;
    bool (*onPage)(Main& game, int turn) = nullptr;
};
Visit s_visit;

void VisitTurn(int) {
    Main* game = GetGame();
    if (game == nullptr || s_visit.done) return;
    if (game->m_state == GS_TITLE) {
        Tap(0);
        Tap(3);
        return;
    }
    static const int screens[] = {SCREEN_MAIN_MENU, SCREEN_OPTIONS, SCREEN_GAME_SETTINGS};
    static const int texts[] = {11, 225};
    // Once on the game settings page the turns go on wherever its taps lead, but not while a
    // page fades in.
    const bool arrived = s_visit.step == 2 && s_visit.turn > 0;
    if (arrived ? game->m_state != GS_MENUS || game->m_listFading : !OnPage(*game, screens[s_visit.step])) {
        if (!arrived) s_visit.turn = 0;
        return;
    }
    ++s_visit.turn;
    if (s_visit.step < 2) {
        TapArea(*game, game->m_guiScreen, AreaOf(*game, texts[s_visit.step]), s_visit.turn - 10);
        if (s_visit.turn == 14) s_visit.step++, s_visit.turn = 0;
        return;
    }
    if (!s_visit.onPage(*game, s_visit.turn)) {
        s_visit.done = true;
        PushQuit();
    }
}

int RunVisit(bool (*onPage)(Main&, int)) {
    s_visit = Visit();
    s_visit.onPage = onPage;
    LoopRun run;
    run.turns = 2000;
    run.beforePoll = VisitTurn;
    return RunLoop(run);
}

struct Seen {
    // The first start.
    int knobBefore = -1, drawnBefore = -1;
    int knobLeft = -1, drawnLeft = -1;
    float sensitivityLeft = -1.0f;
    bool leftThePage = false, backInOptions = false;
    // The second start.
    int knobAgain = -1, drawnAgain = -1;
    float sensitivityAgain = -1.0f, sensitivityAfterTouch = -1.0f;
    int knobAfterTouch = -1;
};
Seen s_seen;

// The drag: pressed on the knob, moved 150 px left in steps, released where it ends; then the
// page's back button, and the options page is reached again.
const int kDragTurn = 20;
const int kDragSteps = 6;
const int kDragStep = 25;
int s_pressX, s_pressY;

bool DragAndLeave(Main& game, int turn) {
    if (turn == kDragTurn - 2) {
        s_seen.knobBefore = Param(game, kKnobItem, GUILevel::PARAM_X);
        s_seen.drawnBefore = DrawnKnobCentre(game);
    }
    if (turn == kDragTurn) {
        s_pressX = Param(game, kKnobArea, GUILevel::PARAM_X) + Param(game, kKnobArea, GUILevel::PARAM_W) / 2;
        s_pressY = Param(game, kKnobArea, GUILevel::PARAM_Y) + Param(game, kKnobArea, GUILevel::PARAM_H) / 2;
        PushMouseButton(true, s_pressX, s_pressY);
    }
    const int moved = turn - kDragTurn;
    if (moved >= 1 && moved <= kDragSteps) {
        PushMouseMotion(s_pressX - kDragStep * moved, s_pressY, -kDragStep, 0);
    }
    if (moved == kDragSteps + 2) PushMouseButton(false, s_pressX - kDragStep * kDragSteps, s_pressY);
    if (moved == kDragSteps + 10) {
        s_seen.knobLeft = Param(game, kKnobItem, GUILevel::PARAM_X);
        s_seen.drawnLeft = DrawnKnobCentre(game);
        s_seen.sensitivityLeft = game.m_controlSensitivity;
    }
    const int back = moved - (kDragSteps + 20);
    TapArea(game, SCREEN_GAME_SETTINGS, kBackArea, back);
    if (back == 3) s_seen.leftThePage = true;
    if (back < 40) return true;
    s_seen.backInOptions = game.m_guiScreen == SCREEN_OPTIONS;
    return false;
}

// The page after the restart, then a touch on the knob that does not move.
bool LookAndTouch(Main& game, int turn) {
    if (turn == 20) {
        s_seen.knobAgain = Param(game, kKnobItem, GUILevel::PARAM_X);
        s_seen.drawnAgain = DrawnKnobCentre(game);
        s_seen.sensitivityAgain = game.m_controlSensitivity;
    }
    TapArea(game, SCREEN_GAME_SETTINGS, kKnobArea, turn - 25);
    if (turn < 40) return true;
    s_seen.sensitivityAfterTouch = game.m_controlSensitivity;
    s_seen.knobAfterTouch = Param(game, kKnobItem, GUILevel::PARAM_X);
    return false;
}

TEST_F(SettingsKeptScenarioTest, TheDraggedSensitivityIsShownAgainAfterARestart) {
    setenv("LANG", "en_US.UTF-8", 1);
    s_seen = Seen();
    ASSERT_EQ(0, RunVisit(DragAndLeave));
    ASSERT_TRUE(s_visit.done) << "stopped at step " << s_visit.step;

    // The default 1.3 sits at the bar's right end; the drag moved knob and value with the finger.
    const int barX = 100, barW = 280;
    EXPECT_EQ(barX + barW, s_seen.knobBefore);
    EXPECT_NEAR(barX + barW, s_seen.drawnBefore, 2);
    const int left = barX + barW - kDragStep * kDragSteps;
    EXPECT_EQ(left, s_seen.knobLeft);
    EXPECT_NEAR(left, s_seen.drawnLeft, 2);
    const int percent = (left - barX) * 100 / barW;
    EXPECT_NEAR(0.7f + 0.006f * percent, s_seen.sensitivityLeft, 0.003f);
    EXPECT_TRUE(s_seen.leftThePage);
    EXPECT_TRUE(s_seen.backInOptions);

    ASSERT_EQ(0, RunVisit(LookAndTouch));
    ASSERT_TRUE(s_visit.done) << "stopped at step " << s_visit.step;
    EXPECT_EQ(s_seen.sensitivityLeft, s_seen.sensitivityAgain) << "the setting is kept exactly";
    // Within one percent of the bar of where it was left, in the layout and on the screen.
    EXPECT_NEAR(s_seen.knobLeft, s_seen.knobAgain, barW / 100);
    EXPECT_NEAR(s_seen.drawnLeft, s_seen.drawnAgain, barW / 100);
    EXPECT_EQ(s_seen.sensitivityAgain, s_seen.sensitivityAfterTouch) << "a touch that does not move changes nothing";
    EXPECT_EQ(s_seen.knobAgain, s_seen.knobAfterTouch);
}

}  // namespace
