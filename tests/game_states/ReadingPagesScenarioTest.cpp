// The reading pages on the sample data through the real loop: the about page's credits roll
// up on screen, and the trophies list opens on its summary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"

namespace {

class ReadingPagesScenario : public SampleDataRun {};

// Judges a screen pixel by red and green alone, so white and yellow letters both count whatever
// their blue. The zeroed buffer makes a pixel that was never written count as dark.
bool Light(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    DisplayEGL::ReadPresentedPixel(x, y, p);
    return p[0] > 150 && p[1] > 140;
}

// Samples every row but only every second column, so a fully lit box 10 wide and 4 high gives 20,
// not 40. An empty box gives 0.
int LightIn(int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; x += 2) n += Light(x, y);
    }
    return n;
}

// Light pixels of each row of a box, top to bottom.
std::vector<int> RowInk(int x0, int y0, int w, int h) {
    std::vector<int> rows;
    for (int y = y0; y < y0 + h; ++y) rows.push_back(LightIn(x0, y, w, 1));
    return rows;
}

// The upward shift (0..60 rows) that best lays the earlier picture over the later one.
int BestShift(std::vector<int> const& before, std::vector<int> const& after) {
    // Stays -1 until a shift has been measured, which is also the result for an empty picture.
    int best = -1;
    long bestCost = 0;
    for (int s = 0; s <= 60; ++s) {
        long cost = 0;
        int n = 0;
        // Row y of the later picture is held against row y + s of the earlier one: ink that was at
        // row 30 and is now at row 20 matches at s = 10. The later picture needs at least as many
        // rows as the earlier.
        for (size_t y = 0; y + s < before.size(); ++y) {
            cost += std::abs(after[y] - before[y + s]);
            ++n;
        }
        // A shift as large as the picture leaves no overlapping rows, and the division below would
        // be by zero.
        if (n == 0) continue;
        // The mean per row keeps large shifts, which compare fewer rows, from winning on a smaller
        // sum. The factor 1000 saves the fraction: 7 over 3 rows gives 2333 rather than 2.
        cost = cost * 1000 / n;
        // The strict comparison keeps the smallest shift on a tie, so two blank pictures give 0.
        if (best < 0 || cost < bestCost) {
            best = s;
            bestCost = cost;
        }
    }
    return best;
}

// True only once the page has settled: its list has stopped fading and no popup is open. Having no
// menu at all also passes.
bool OnPage(Main& game, int screen) {
    return game.m_state == GS_MENUS && game.m_guiScreen == screen && !game.m_listFading &&
           (game.m_menu == nullptr || game.m_menu->GetPopupState() == Menu::POPUP_CLOSED);
}

TEST_F(ReadingPagesScenario, CreditsRollOnScreenAndTheTrophiesOpenOnTheirSummary) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Seen {
        int step = 0;
        int turn = 0;
        std::vector<int> inkBefore, inkAfter;
        float scrollBefore = 0, scrollAfter = 0;
        int nameInk = -1, summaryInk = -1, counterInk = -1, page = -1;
        bool done = false;
    };
    static Seen seen;
    // The hook below captures nothing and so needs a static; the reset clears what an earlier run
    // of the test in this process left.
    seen = Seen();
    LoopRun run;
    run.turns = 3000;
    run.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || seen.done) return;
        if (game->m_state == GS_TITLE) {
            Tap(0);
            Tap(3);
            return;
        }
        GUILevel* about = game->GetGuiLevel(SCREEN_ABOUT);
        // Without a layout every value is 0, so the row lists stay empty and the check after the
        // loop stops the test.
        auto box = [about](int p) { return about != nullptr ? about->GetParamValue(3, p) : 0; };
        ++seen.turn;
        switch (seen.step) {
        case 0:  // main menu: the info button
            if (!OnPage(*game, SCREEN_MAIN_MENU)) {
                // Restarting the count while the page is not up makes turn 1 the first settled
                // turn, so the tap's timing doesn't depend on how long the page took to open.
                seen.turn = 0;
                return;
            }
            TapArea(*game, SCREEN_MAIN_MENU, 10, seen.turn - 10);
            if (seen.turn == 14) seen.step = 1, seen.turn = 0;
            break;
        case 1:  // info: about
            if (!OnPage(*game, SCREEN_INFO)) {
                seen.turn = 0;
                return;
            }
            TapArea(*game, SCREEN_INFO, 1, seen.turn - 10);
            if (seen.turn == 14) seen.step = 2, seen.turn = 0;
            break;
        case 2:  // about: the credits, twice, 20 frames apart
            if (!OnPage(*game, SCREEN_ABOUT)) {
                seen.turn = 0;
                return;
            }
            // Ink and scroll position are taken in the same turn, here and at turn 80, so that
            // both differences cover the same stretch of the roll.
            if (seen.turn == 60) {
                seen.inkBefore = RowInk(box(GUILevel::PARAM_X), box(GUILevel::PARAM_Y), box(GUILevel::PARAM_W),
                                        box(GUILevel::PARAM_H));
                seen.scrollBefore = game->m_scrollPos;
            }
            if (seen.turn == 80) {
                seen.inkAfter = RowInk(box(GUILevel::PARAM_X), box(GUILevel::PARAM_Y), box(GUILevel::PARAM_W),
                                       box(GUILevel::PARAM_H));
                seen.scrollAfter = game->m_scrollPos;
            }
            // The tap's count reaches 0 at turn 85, after the second sample, so that the touch
            // can't disturb the measured roll.
            TapArea(*game, SCREEN_ABOUT, 4, seen.turn - 85);  // back to the info page
            if (seen.turn == 89) seen.step = 3, seen.turn = 0;
            break;
        case 3:  // info: back
            if (!OnPage(*game, SCREEN_INFO)) {
                seen.turn = 0;
                return;
            }
            TapArea(*game, SCREEN_INFO, 2, seen.turn - 10);
            if (seen.turn == 14) seen.step = 4, seen.turn = 0;
            break;
        case 4:  // main menu: achievements, the fifth row
            if (!OnPage(*game, SCREEN_MAIN_MENU)) {
                seen.turn = 0;
                return;
            }
            TapArea(*game, SCREEN_MAIN_MENU, game->m_firstRowArea + 4, seen.turn - 10);
            if (seen.turn == 14) seen.step = 5, seen.turn = 0;
            break;
        case 5:  // achievements: trophies
            if (!OnPage(*game, SCREEN_ACHIEVEMENTS)) {
                seen.turn = 0;
                return;
            }
            TapArea(*game, SCREEN_ACHIEVEMENTS, 1, seen.turn - 10);
            if (seen.turn == 14) seen.step = 6, seen.turn = 0;
            break;
        case 6:  // trophies: the summary's name, its two lines and the page counter
            if (!OnPage(*game, SCREEN_TROPHIES)) {
                seen.turn = 0;
                return;
            }
            if (seen.turn == 30) {
                GUILevel* t = game->GetGuiLevel(SCREEN_TROPHIES);
                auto ink = [t](int item) {
                    return LightIn(t->GetParamValue(item, GUILevel::PARAM_X), t->GetParamValue(item, GUILevel::PARAM_Y),
                                   t->GetParamValue(item, GUILevel::PARAM_W), t->GetParamValue(item, GUILevel::PARAM_H));
                };
                seen.nameInk = ink(2);
                seen.summaryInk = ink(3);
                seen.counterInk = ink(4);
                seen.page = game->m_menuPage;
                // Turns the hook off for any turns that still run before the quit takes effect.
                seen.done = true;
                PushQuit();
            }
            break;
        default:
            break;
        }
    };
    EXPECT_EQ(0, RunLoop(run));
    ASSERT_TRUE(seen.done) << "stopped at step " << seen.step;

    ASSERT_FALSE(seen.inkBefore.empty());
    int ink = 0;
    for (int n : seen.inkBefore) ink += n;
    EXPECT_GT(ink, 100) << "the credits are drawn";
    // The scroll position falls as the credits rise, so earlier minus later is positive. The cast
    // drops the fraction, 12.7 becoming 12, which the tolerance of one row below allows for.
    int const moved = static_cast<int>(seen.scrollBefore - seen.scrollAfter);
    EXPECT_GE(moved, 10) << "the credits rise while nothing touches them";
    EXPECT_NEAR(moved, BestShift(seen.inkBefore, seen.inkAfter), 1) << "the drawn credits rise with them";

    EXPECT_EQ(0, seen.page);
    EXPECT_GT(seen.nameInk, 20) << "the summary's name";
    EXPECT_GT(seen.summaryInk, 40) << "the score and the trophies earned";
    EXPECT_GT(seen.counterInk, 5) << "the page counter";
}

}  // namespace
