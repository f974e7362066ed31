// Every page a player meets on the way into the first level, over its play and out of it (the
// first start's language page, the menus, briefing and loading, the pages over play, a
// checkpoint's message and the HUD in play, the death page, the campaign's end and the level's
// statistics) reads against whatever is drawn behind its texts (tests/support/TextContrast.h):
// through the real loop on the sample data, a text must keep at least 4.5:1 on every one of its
// letter pixels (3:1 for the red titles of the title font, as large text).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GLDispatch.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/TextContrast.h"

namespace {

using contrast::kBody;
using contrast::Picture;
using contrast::Text;
const double kTitle = contrast::kLarge;

using contrast::DrawGame;

// ---- the route

// A page of the route: how it is reached from the one before, when it is up, what it shows.
struct Page {
    char const* name;
    void (*open)(Main& game, int turn);  // input or menu change that brings the page, each turn until it is up
    bool (*up)(Main& game);
    std::vector<Text> texts;
    bool cutScene = false;  // drawn while a cut-scene plays
    // What the check of every line leaves out: the HUD's texts under the veil of a page over
    // play, a pulsing prompt, an entry drawn as unavailable.
    std::vector<contrast::Box> aside = {};
    // Where its lines are large text: the red titles.
    std::vector<contrast::Box> large = {{10, 0, 460, 40}};
    bool fromMainMenu = false;  // opened once the main menu is up (the pages before come with the start)
};

// The HUD's objective and ammunition count under the veil of the pages over play.
std::vector<contrast::Box> const kHudUnderVeil = {{0, 50, 58, 40}, {420, 168, 30, 22}};

bool OnScreen(Main& g, int state, int screen) { return g.m_state == state && g.m_guiScreen == screen && !g.m_listFading; }

void Push(Main& g, int menu, int screen) {
    if (g.m_menu != nullptr) g.m_menu->PushMenu(menu, screen, -1);
}

Text const kPageTitle = {"title", 10, 0, 460, 40, kTitle};
// The pulsing "touch the screen" prompt of the loading and level-end pages.
contrast::Box const kPulsingPrompt = {100, 278, 280, 20};

std::vector<Page> const& Route() {
    static std::vector<Page> const route = {
        // The first start on a platform language the game has no texts for.
        {"language", [](Main&, int) {}, [](Main& g) { return OnScreen(g, GS_LANGUAGE, SCREEN_LANGUAGE); }, {}},
        {"new-game question",
         [](Main& g, int turn) {
             if (turn != 1) return;
             g.m_pendingLevelId = g.GetLevelId(0);
             Push(g, MENU_ID_CONFIRM_NEW_GAME, SCREEN_CONFIRM);
         },
         [](Main& g) { return OnScreen(g, GS_MENUS, SCREEN_CONFIRM); },
         {kPageTitle, {"question", 60, 56, 360, 110, kBody}, {"yes", 60, 176, 360, 38, kBody}},
         false,
         {},
         {{10, 0, 460, 40}},
         true},
        {"difficulty",
         [](Main& g, int turn) {
             if (turn == 1) g.m_menu->ChangeMenu(MENU_ID_DIFFICULTY, SCREEN_DIFFICULTY, -1);
         },
         [](Main& g) { return OnScreen(g, GS_MENUS, SCREEN_DIFFICULTY); },
         {kPageTitle,
          {"first description", 10, 96, 460, 38, kBody},
          {"second description", 10, 176, 460, 38, kBody},
          {"third description", 10, 256, 460, 32, kBody}},
         false,
         {{320, 224, 130, 22}}},  // the last difficulty, locked
        {"briefing", [](Main& g, int turn) { TapArea(g, SCREEN_DIFFICULTY, 3, turn - 1); },
         [](Main& g) { return g.m_state == GS_BRIEFING; }, {{"title and text", 20, 90, 440, 172, kBody}}},
        {"loading", [](Main&, int turn) { Tap(turn - 10); }, [](Main& g) { return g.m_state == GS_LEVEL_LOADING; },
         {{"headline", 20, 44, 440, 36, kBody}, {"title and text", 20, 90, 440, 172, kBody},
          {"loading label", 20, 272, 200, 30, kTitle}},
         false,
         {},
         {{20, 272, 200, 30}}},
        {"level ready", [](Main&, int) {}, [](Main& g) { return g.m_state == GS_LEVEL_READY; },
         {{"headline", 20, 44, 440, 36, kBody}, {"title and text", 20, 90, 440, 172, kBody}},
         false,
         {kPulsingPrompt}},
        {"pause",
         [](Main& g, int turn) {
             if (g.m_state == GS_LEVEL_READY) Tap(turn % 40 - 10);
             if (g.m_state == GS_PLAY && turn % 40 == 30) PushKey(true, SDLK_ESCAPE);
             if (g.m_state == GS_PLAY && turn % 40 == 33) PushKey(false, SDLK_ESCAPE);
         },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_PAUSE); },
         {kPageTitle, {"list", 60, 56, 360, 200, kBody}},
         false,
         kHudUnderVeil},
        {"options in play", [](Main& g, int turn) { if (turn == 1) Push(g, MENU_ID_OPTIONS_IN_GAME, SCREEN_OPTIONS_IN_GAME); },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_OPTIONS_IN_GAME); },
         {kPageTitle, {"list", 60, 56, 360, 200, kBody}},
         false,
         kHudUnderVeil},
        {"help in play",
         [](Main& g, int turn) {
             if (turn != 1) return;
             g.m_menu->PopMenu(1);
             Push(g, MENU_ID_HELP, SCREEN_HELP);
         },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_HELP); },
         {kPageTitle, {"list", 60, 56, 360, 200, kBody}},
         false,
         kHudUnderVeil},
        {"help: control layouts in play",
         [](Main& g, int turn) { if (turn == 1) Push(g, MENU_ID_HELP_PAGE_FIRST, SCREEN_PAGED); },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_PAGED) && g.m_currentMenu == MENU_ID_HELP_PAGE_FIRST; },
         {kPageTitle, {"page title", 10, 40, 460, 30, kBody}, {"description", 30, 180, 420, 60, kBody},
          {"page counter", 200, 246, 80, 20, kBody}}},
        {"help: weapons in play",
         [](Main& g, int turn) {
             if (turn != 1) return;
             g.m_menu->PopMenu(1);
             Push(g, MENU_ID_HELP_PAGE_FIRST + 2, SCREEN_PAGED);
         },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_PAGED) && g.m_currentMenu == MENU_ID_HELP_PAGE_FIRST + 2; },
         {kPageTitle, {"page title", 10, 40, 460, 30, kBody}, {"description", 30, 180, 420, 60, kBody}}},
        {"quit question during a cut-scene",
         [](Main& g, int turn) {
             if (turn != 1) return;
             g.m_menu->PopMenu(2);
             Push(g, MENU_ID_CONFIRM_QUIT, SCREEN_CONFIRM);
         },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_CONFIRM); },
         {kPageTitle, {"question", 60, 56, 360, 110, kBody}, {"no", 60, 220, 360, 38, kBody}},
         true,
         kHudUnderVeil},
        // Back in play from the question: a checkpoint's message over the scene.
        {"checkpoint message in play",
         [](Main& g, int turn) {
             if (g.m_state == GS_PAUSE) {
                 if (turn % 8 == 1) PushKey(true, SDLK_ESCAPE);
                 if (turn % 8 == 3) PushKey(false, SDLK_ESCAPE);
             } else if (g.m_state == GS_PLAY && !g.HasTopLeftMessage()) {
                 g.SaveGame(g.m_levelId, 0, false);  // as a checkpoint crossed does, the file left alone
             }
         },
         [](Main& g) { return g.m_state == GS_PLAY && g.HasTopLeftMessage(); },
         {{"message", 0, 96, 170, 48, kBody}}},
        // The soldier falls: the death page over the reddened scene.
        {"death",
         [](Main& g, int turn) {
             if (g.m_state == GS_PAUSE) {
                 if (turn % 8 == 1) PushKey(true, SDLK_ESCAPE);
                 if (turn % 8 == 3) PushKey(false, SDLK_ESCAPE);
             } else if (g.m_state == GS_PLAY && g.m_mc != nullptr && g.m_mc->m_life > 0) {
                 g.m_mc->UpdateLife(-g.m_mc->m_life, -9999, -1, true);
             }
         },
         [](Main& g) { return g.m_state == GS_PLAYER_DEAD && g.m_redOverlay >= 0.4f - 1e-5f; },
         {}},
        {"end of the campaign", [](Main& g, int turn) { if (turn == 1) g.setState(GS_END_SCREEN); },
         [](Main& g) { return g.m_state == GS_END_SCREEN; },
         {{"thanks", 20, 78, 440, 26, kBody}, {"title and text", 20, 104, 440, 158, kBody}},
         false,
         {kPulsingPrompt}},
        // A tap brings the level's statistics; another shows every row at once.
        {"statistics", [](Main& g, int turn) { if (g.m_state == GS_END_SCREEN || g.m_statsRow < 6) Tap(turn % 20 - 5); },
         [](Main& g) { return g.m_state == GS_STATISTICS && g.m_statsRow >= 6; },
         {},
         false,
         {kPulsingPrompt}},
    };
    return route;
}

struct Seen {
    std::string page;
    Picture shown, bare;
    std::vector<Text> texts;
    std::vector<contrast::Box> aside, large, controls;
    int hintPixels = -1;  // letters in the HUD's skip area under the page
};

}  // namespace

class ReadablePagesScenarioTest : public SampleDataRun {
protected:
    void TearDown() override {
        GLDispatchReset();
        SampleDataRun::TearDown();
    }
};

TEST_F(ReadablePagesScenarioTest, EveryTextReadsAgainstItsBacking) {
    // A language the game has no texts for: the first start asks for one.
    setenv("LANG", "xx_XX.UTF-8", 1);
    static std::vector<Seen> seen;
    static size_t next;
    static int turn, upFor, titleTurn, lastState, lastScreen;
    static std::string trail;
    static bool done;
    seen.clear();
    next = 0;
    turn = upFor = titleTurn = 0;
    lastState = lastScreen = -1;
    trail.clear();
    done = false;
    LoopRun loop;
    loop.turns = 3000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || done) return;
        if (game->m_state != lastState || game->m_guiScreen != lastScreen) {
            lastState = game->m_state;
            lastScreen = game->m_guiScreen;
            trail += std::to_string(lastState) + "/" + std::to_string(lastScreen) + " ";
        }
        if (game->m_state == GS_TITLE) {
            Tap(++titleTurn % 40 - 5);
            return;
        }
        // The language page seen, English is chosen.
        if (game->m_state == GS_LANGUAGE && next > 0) {
            TapArea(*game, SCREEN_LANGUAGE, 3, ++titleTurn % 40 - 5);
            return;
        }
        Page const& page = Route()[next];
        bool const atMainMenu = game->m_state == GS_MENUS && game->m_guiScreen == SCREEN_MAIN_MENU && !game->m_listFading;
        if (page.fromMainMenu && turn == 0 && !atMainMenu) return;
        ++turn;
        if (!page.up(*game)) {
            upFor = 0;
            page.open(*game, turn);
            return;
        }
        // Settled: the page has been drawn once by the loop (the loading page may last a turn).
        if (++upFor < (game->m_state == GS_LEVEL_LOADING ? 1 : 3)) return;
        bool const wasRunning = game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
        if (page.cutScene && game->m_cinematicMgr != nullptr) game->m_cinematicMgr->m_running = true;
        Picture const shown = DrawGame(*game, true);
        Picture const bare = DrawGame(*game, false);
        if (game->m_cinematicMgr != nullptr) game->m_cinematicMgr->m_running = wasRunning;
        Seen s;
        s.page = page.name;
        s.shown = shown;
        s.bare = bare;
        s.texts = page.texts;
        s.aside = page.aside;
        s.large = page.large;
        s.controls = contrast::GameControls(*game);
        if (page.cutScene) s.hintPixels = contrast::LetterPixels(shown, bare, 0, 272, 480, 48);
        seen.push_back(s);
        turn = upFor = 0;
        if (++next == Route().size()) {
            done = true;
            PushQuit();
        }
    };
    EXPECT_EQ(0, RunLoop(loop));
    SCOPED_TRACE("states/screens: " + trail);
    ASSERT_EQ(Route().size(), seen.size()) << "the route stopped before the page " << Route()[seen.size()].name;
    for (Seen const& s : seen) {
        if (!s.texts.empty()) contrast::ExpectReadable(s.page, s.shown, s.bare, s.texts);
        std::vector<contrast::Box> lines;
        contrast::ExpectEveryLineReadable(s.page, s.shown, s.bare, s.large, s.aside, &lines);
        contrast::ExpectNoLineAcross(s.page, lines, s.controls);
        if (s.hintPixels >= 0) {
            EXPECT_EQ(0, s.hintPixels) << s.page << ": letters drawn in the skip area under the page";
        }
    }
}
