// Pages opened over the game and the language change, through the real event loop on the
// sample data: in the sample level the pause list leads to the options and the sound page,
// drawn over the dimmed HUD; back, Quit and Yes return to the main menu with both save files
// written. From the front-end options the language page switches to French, and the very
// next frame reads the French texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "game/Main.h"
#include "game/gui/GuiScreens.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"

namespace {

// Each test here plays the game by script: a callback run before every poll looks at the current
// state and screen, then pushes the taps that lead to the next page. A turn counter restarted at
// each page change times the taps and readings. The callbacks capture nothing, so their progress
// lives in statics that each test resets before its run. They push a quit once they have their
// answer, and the expectations are checked after the loop returns.
class PausePagesScenarioTest : public SampleDataRun {};

// Red of one point of the presented frame, 0 to 255. The buffer starts zeroed, so a read that
// fills nothing gives 0.
int PixelRed(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    DisplayEGL::ReadPresentedPixel(x, y, p);
    return p[0];
}

// Keeps the low seven bits of each 16-bit unit, so only ASCII text survives exactly: 0xE9 would
// come out as 0x69, the letter i. Null gives an empty string, and the copy stops at 64 characters.
std::string Utf8Ascii(unsigned short const* text) {
    std::string out;
    for (; text != nullptr && *text != 0 && out.size() < 64; ++text) out += static_cast<char>(*text & 0x7F);
    return out;
}

}  // namespace

TEST_F(PausePagesScenarioTest, SoundPageOverTheDimmedHudThenQuitSavesAndReturnsToTheMainMenu) {
    setenv("LANG", "en_US.UTF-8", 1);
    static std::string dir;
    dir = m_dir.path();
    struct Seen {
        int hudBefore = -1, hudUnderSound = -1;
        bool soundPage = false, leftOptions = false, dialog = false, backInMenus = false;
        bool mainFile = false, backupFile = false;
        bool done = false;
    };
    static Seen seen;
    static int lastState, lastScreen, turn;
    static std::string trail;
    trail.clear();
    seen = Seen();
    lastState = lastScreen = -1;
    turn = 0;
    LoopRun loop;
    loop.turns = 5000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || seen.done) return;
        if (game->m_state != lastState || game->m_guiScreen != lastScreen) {
            lastState = game->m_state;
            lastScreen = game->m_guiScreen;
            turn = 0;
            trail += std::to_string(lastState) + "/" + std::to_string(lastScreen) + " ";
        }
        // Turns count once the page has faded in; a tap repeats until the page changes.
        if (!game->m_listFading) ++turn;
        // Runs from -20 to 39, reaching 0 at turns 20, 80, 140 and so on; the readings at turns 1
        // and 15 thus come before a page's first tap.
        const int tapTurn = turn % 60 - 20;
        switch (game->m_state) {
        case GS_TITLE:
            Tap(turn - 5);
            break;
        case GS_MENUS:
            // The menus are passed twice, on the way into the level and after Quit; having seen
            // the dialog tells the second visit from the first.
            if (seen.dialog) {
                seen.backInMenus = game->m_guiScreen == SCREEN_MAIN_MENU;
                seen.mainFile = access((dir + "Orvek2.data").c_str(), F_OK) == 0;
                seen.backupFile = access((dir + "Orvek2_bak.data").c_str(), F_OK) == 0;
                seen.done = true;
                PushQuit();
            } else if (!game->m_listFading) {
                TapArea(*game, game->m_guiScreen, game->m_firstRowArea, turn % 40 - 20);
            }
            break;
        case GS_BRIEFING:
        case GS_LEVEL_READY:
            Tap(turn - 10);
            break;
        case GS_PLAY:
            // Read before the tap count on the HUD reaches 0 at turn 30, while nothing covers the
            // button yet.
            if (turn == 20) seen.hudBefore = PixelRed(405, 250);  // the fire button
            if (turn >= 30) TapArea(*game, SCREEN_HUD, 1, turn - 30);
            if (turn > 2000) {
                seen.done = true;
                PushQuit();
            }
            break;
        case GS_PAUSE:
            switch (game->m_guiScreen) {
            case SCREEN_PAUSE:
                // The flags turn the route round: 177 and 182 lead in to the sound page, then 181
                // twice leads back here and 178 opens the dialog.
                TapArea(*game, SCREEN_PAUSE, AreaOf(*game, seen.leftOptions ? 178 : 177), tapTurn);
                break;
            case SCREEN_OPTIONS_IN_GAME:
                TapArea(*game, SCREEN_OPTIONS_IN_GAME, AreaOf(*game, seen.soundPage ? 181 : 182), tapTurn);
                // Set while the options page is still up, which does no harm since only the pause
                // page reads it.
                if (seen.soundPage) seen.leftOptions = true;
                break;
            case SCREEN_SOUND:
                if (turn == 15) {
                    seen.hudUnderSound = PixelRed(405, 250);
                    seen.soundPage = true;
                }
                TapArea(*game, SCREEN_SOUND, AreaOf(*game, 181), tapTurn);
                break;
            case SCREEN_CONFIRM:
                // Files saved earlier in the run are removed before Yes is tapped, so those found
                // in the menus must have been written after the dialog opened.
                if (turn == 1) {
                    unlink((dir + "Orvek2.data").c_str());
                    unlink((dir + "Orvek2_bak.data").c_str());
                }
                seen.dialog = true;
                TapArea(*game, SCREEN_CONFIRM, 1, tapTurn);  // Yes
                break;
            default:
                break;
            }
            break;
        default:
            if (turn > 3000) {
                seen.done = true;
                PushQuit();
            }
            break;
        }
    };
    EXPECT_EQ(0, RunLoop(loop));
    SCOPED_TRACE("states/screens: " + trail);
    // Both readings start at -1, so above 0 means taken and not black; 200 before and 90 under the
    // sound page would pass.
    ASSERT_GT(seen.hudBefore, 0);
    ASSERT_TRUE(seen.soundPage);
    EXPECT_GT(seen.hudUnderSound, 0) << "the HUD is drawn beneath the sound page";
    EXPECT_LT(seen.hudUnderSound, seen.hudBefore) << "and dimmed";
    EXPECT_TRUE(seen.dialog);
    EXPECT_TRUE(seen.backInMenus);
    EXPECT_TRUE(seen.mainFile);
    EXPECT_TRUE(seen.backupFile);
}

TEST_F(PausePagesScenarioTest, FrenchChosenFromTheOptionsIsReadTheNextFrame) {
    setenv("LANG", "en_US.UTF-8", 1);
    static int turn, lastScreen, languageNextFrame;
    static std::string before, after;
    static bool changed, done;
    turn = 0;
    lastScreen = -1;
    languageNextFrame = -1;
    before.clear();
    after.clear();
    changed = done = false;
    LoopRun loop;
    loop.turns = 1500;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || done) return;
        if (game->m_guiScreen != lastScreen) {
            lastScreen = game->m_guiScreen;
            turn = 0;
        }
        if (game->m_state == GS_TITLE) {
            // The title counts its own turns, fading or not, because the shared count below is
            // reached only in the menus.
            Tap(++turn - 5);
            return;
        }
        if (game->m_state != GS_MENUS || game->m_listFading) return;
        ++turn;
        const int tapTurn = turn % 60 - 20;
        // The flag is set at the end of one turn and acted on at the next that is not fading,
        // leaving a frame in between for the texts to change.
        if (changed) {
            // The frame after the choice has been drawn.
            languageNextFrame = game->m_language;
            after = Utf8Ascii(game->GetString(12));
            done = true;
            PushQuit();
            return;
        }
        switch (game->m_guiScreen) {
        case SCREEN_MAIN_MENU:
            TapArea(*game, SCREEN_MAIN_MENU, AreaOf(*game, 11), tapTurn);
            break;
        case SCREEN_OPTIONS:
            TapArea(*game, SCREEN_OPTIONS, AreaOf(*game, 12), tapTurn);
            break;
        case SCREEN_LANGUAGE:
            // Only the first reading is kept, taken before any tap on this page can change the
            // language.
            if (before.empty()) before = Utf8Ascii(game->GetString(12));
            TapArea(*game, SCREEN_LANGUAGE, AreaOf(*game, 19), tapTurn);  // Francais
            if (game->m_language == 2) changed = true;
            break;
        default:
            break;
        }
    };
    EXPECT_EQ(0, RunLoop(loop));
    // Stays -1 if the choice was never noticed, so a run that stalls on the way fails here.
    EXPECT_EQ(languageNextFrame, 2);
    EXPECT_EQ(before, "Language");
    EXPECT_EQ(after, "Langue");
}
