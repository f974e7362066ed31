// The back key (Escape) and the page arrows through the real event loop on the sample data
// set. In play the key opens the pause page and on it resumes play; on the death screen it
// asks the quit question and on the question answers No; the quit choice answered Yes leads
// to the main menu (the dead soldier's update must not take the game back to the death
// screen). From the main menu every reading and settings page is left with the key (the paged
// pages, the trophies and the about page count their entries apart from their areas), and a
// tap on a page arrow turns the page of the paged pages and of the trophies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class BackKeyScenario : public SampleDataRun {};

struct Page {
    int menu, screen;
    char const* name;
};

// Every page the main menu reaches without a network, with the menu and screen it opens on.
const Page kPages[] = {
    {10, SCREEN_OPTIONS, "options"},        {18, SCREEN_PAGED, "control layout"},
    {14, SCREEN_SOUND, "sound"},            {11, SCREEN_GAME_SETTINGS, "game settings"},
    {12, SCREEN_VISUALS, "visuals"},        {13, SCREEN_LANGUAGE, "language"},
    {22, SCREEN_CONFIRM, "erase question"}, {4, SCREEN_CAMPAIGNS, "campaigns"},
    {9, SCREEN_DIFFICULTY, "difficulty"},   {37, SCREEN_INFO, "info"},
    {38, SCREEN_HELP, "help"},              {39, SCREEN_PAGED, "help: controls"},
    {40, SCREEN_PAGED, "help: gameplay"},   {41, SCREEN_PAGED, "help: weapons"},
    {42, SCREEN_PAGED, "help: maps"},       {43, SCREEN_PAGED, "help: tips"},
    {44, SCREEN_ABOUT, "about"},            {46, SCREEN_ACHIEVEMENTS, "achievements"},
    {47, SCREEN_TROPHIES, "trophies"},      {48, SCREEN_PAGED, "unlockables"},
    {49, SCREEN_PAGED, "level notes"},
};
const int kPageCount = sizeof(kPages) / sizeof(kPages[0]);

enum Phase { kPauseIt, kResume, kDie, kDeadScreen, kNoAnswer, kQuit, kQuitYes, kPageTour, kArrows, kDone };

struct Seen {
    Phase phase = kPauseIt;
    int phaseTurn = 0;
    bool paused = false, resumed = false;
    bool askedToQuit = false, answeredNo = false, atMainMenu = false;
    std::vector<std::string> pagesLeft, pagesStuck;
    int page = 0, pageTurn = 0, escapeTurn = -1;
    // Arrows: the page shown after next, then after previous, on the unlockables and trophies.
    int arrowStep = 0;
    std::vector<int> arrowPages;
};

Seen run;

void Next(Phase p) {
    run.phase = p;
    run.phaseTurn = 0;
}

void Escape(int turn) {
    if (turn == 0) PushKey(true, SDLK_ESCAPE);
    if (turn == 1) PushKey(false, SDLK_ESCAPE);
}

void TapAt(int x, int y, int turn) {
    if (turn == 0) PushMouseButton(true, x, y);
    if (turn == 3) PushMouseButton(false, x, y);
}

void TapItem(Main& game, int screen, int item, int turn) {
    GUILevel* layout = game.GetGuiLevel(screen);
    if (layout == nullptr || item >= layout->GetItemCount()) return;
    TapAt(layout->GetParamValue(item, GUILevel::PARAM_X) + layout->GetParamValue(item, GUILevel::PARAM_W) / 2,
          layout->GetParamValue(item, GUILevel::PARAM_Y) + layout->GetParamValue(item, GUILevel::PARAM_H) / 2, turn);
}

// The front-end pages, one after the other, each opened over the main menu and left by the key.
bool PagesTurn(Main& game) {
    if (run.page >= kPageCount) {
        Next(kArrows);
        return true;
    }
    Page const& page = kPages[run.page];
    ++run.pageTurn;
    if (run.pageTurn == 1) {
        game.m_menu->PushMenu(page.menu, page.screen, -1);
        run.escapeTurn = -1;
        return true;
    }
    if (run.escapeTurn < 0 && !game.m_listFading && run.pageTurn > 3) run.escapeTurn = run.pageTurn;
    if (run.escapeTurn > 0) Escape(run.pageTurn - run.escapeTurn);
    bool const back = game.m_guiScreen == SCREEN_MAIN_MENU && game.m_pressedArea == -1;
    if ((back && run.escapeTurn > 0 && run.pageTurn > run.escapeTurn) || run.pageTurn > 80) {
        (back ? run.pagesLeft : run.pagesStuck).push_back(page.name);
        if (!back) {
            // Out of a stuck page the way a test can, so the others still get their turn.
            game.m_menu->ResetMenu();
            game.m_menu->PushMenu(game.m_fullMainMenu ? 0 : 1, SCREEN_MAIN_MENU, -1);
        }
        ++run.page;
        run.pageTurn = 0;
    }
    return true;
}

// Next arrow, then previous arrow, on the unlockables (paged) and on the trophies.
bool ArrowsTurn(Main& game) {
    int const t = run.phaseTurn;
    int const menu = run.arrowStep < 2 ? 48 : 47;
    int const screen = run.arrowStep < 2 ? SCREEN_PAGED : SCREEN_TROPHIES;
    if (run.arrowStep >= 4) {
        Next(kDone);
        return false;
    }
    if (t == 1 && run.arrowStep % 2 == 0) {
        game.m_menu->ResetMenu();
        game.m_menu->PushMenu(game.m_fullMainMenu ? 0 : 1, SCREEN_MAIN_MENU, -1);
        game.m_menu->PushMenu(menu, screen, -1);
    }
    if (t < 12) return true;
    GUILevel* layout = game.GetGuiLevel(screen);
    int const arrow = run.arrowStep % 2 == 0 ? 1 : 0;  // next, then previous
    TapAt(layout->GetParamValue(arrow, GUILevel::PARAM_X) + 12, layout->GetParamValue(arrow, GUILevel::PARAM_Y) + 12,
          t - 12);
    if (t == 90) {
        run.arrowPages.push_back(game.m_menuPage);
        ++run.arrowStep;
        run.phaseTurn = run.arrowStep % 2 == 0 ? 0 : 1;
    }
    return true;
}

bool Turn(Main& game, int stateTurn) {
    int const t = ++run.phaseTurn;
    switch (run.phase) {
    case kPauseIt:
        if (game.m_state == GS_PAUSE && game.m_guiScreen == SCREEN_PAUSE) {
            run.paused = true;
            Next(kResume);
            return true;
        }
        // Again now and then: a key that meets an opening cut-scene skips it instead.
        if (game.m_state == GS_PLAY && t >= 20) Escape((t - 20) % 30);
        return t < 300;
    case kResume:
        if (game.m_state == GS_PLAY && t > 5) {
            run.resumed = true;
            Next(kDie);
            return true;
        }
        Escape(t - 10);
        return t < 100;
    case kDie:
        if (t == 10 && game.m_mc != nullptr) game.m_mc->UpdateLife(-game.m_mc->m_life, -9999, -1, true);
        if (game.m_state == GS_PLAYER_DEAD) Next(kDeadScreen);
        return t < 800;
    case kDeadScreen:
        // The death screen takes input once its veil is up.
        if (t >= 40) Escape((t - 40) % 40);
        if (game.m_guiScreen == SCREEN_CONFIRM && game.m_currentMenu == 31) {
            run.askedToQuit = true;
            Next(kNoAnswer);
        }
        return t < 120;
    case kNoAnswer:
        Escape(t - 20);
        if (t > 20 && game.m_state == GS_PLAYER_DEAD && game.m_guiScreen == SCREEN_HUD) {
            run.answeredNo = true;
            Next(kQuit);
        }
        return t < 120;
    case kQuit:
        TapItem(game, SCREEN_HUD, 16, t - 10);  // the quit choice
        if (game.m_guiScreen == SCREEN_CONFIRM && game.m_currentMenu == 31) Next(kQuitYes);
        return t < 120;
    case kQuitYes:
        TapItem(game, SCREEN_CONFIRM, 1, t - 20);  // Yes
        if (game.m_state == GS_MENUS && game.m_guiScreen == SCREEN_MAIN_MENU && !game.m_listFading) {
            run.atMainMenu = true;
            Next(kDone);
            return false;
        }
        return t < 600;
    default:
        (void)stateTurn;
        return false;
    }
}

TEST_F(BackKeyScenario, EscapePausesAndTheDeathScreensQuitLeadsToTheMainMenu) {
    setenv("LANG", "en_US.UTF-8", 1);
    run = Seen();
    PlayLoop loop;
    loop.nullGL = true;
    loop.turns = 3000;
    loop.onTurn = Turn;
    EXPECT_EQ(0, loop.Run());

    ASSERT_TRUE(loop.reachedPlay);
    EXPECT_TRUE(run.paused) << "Escape in play opens the pause page";
    EXPECT_TRUE(run.resumed) << "Escape on the pause page goes back to play";
    EXPECT_TRUE(run.askedToQuit) << "Escape on the death screen asks the quit question";
    EXPECT_TRUE(run.answeredNo) << "Escape on the question answers No: back to the death screen";
    EXPECT_TRUE(run.atMainMenu) << "Quit answered Yes on the death screen leads to the main menu";
}

TEST_F(BackKeyScenario, EscapeLeavesEveryFrontEndPageAndTheArrowsTurnPages) {
    setenv("LANG", "en_US.UTF-8", 1);
    run = Seen();
    Next(kPageTour);
    LoopRun loop;
    loop.nullGL = true;
    loop.turns = 3000;
    loop.beforePoll = [](int) {
        static int s_state = -1, s_turn = 0;
        Main* game = GetGame();
        if (game == nullptr || run.phase == kDone) return;
        if (game->m_state != s_state) {
            s_state = game->m_state;
            s_turn = 0;
        }
        ++s_turn;
        if (game->m_state == GS_TITLE) Tap(s_turn - 5);
        if (game->m_state != GS_MENUS || game->m_menu == nullptr) return;
        if (run.phase == kPageTour && run.page == 0 && run.pageTurn == 0 &&
            (game->m_guiScreen != SCREEN_MAIN_MENU || game->m_listFading)) {
            return;  // the tour starts on the main menu, once it takes input
        }
        ++run.phaseTurn;
        if (!(run.phase == kPageTour ? PagesTurn(*game) : ArrowsTurn(*game))) PushQuit();
    };
    EXPECT_EQ(0, RunLoop(loop));

    EXPECT_EQ(kPageCount, static_cast<int>(run.pagesLeft.size()));
    EXPECT_EQ(std::vector<std::string>{}, run.pagesStuck) << "pages Escape does not leave";
    // Unlockables: next from 0 is 1, previous goes back to 0; trophies: 1, then 0.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0}), run.arrowPages) << "the page shown after each arrow tap";
}

}  // namespace
