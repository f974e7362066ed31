// Boot with its two splashes, the language choice and the menu data loading.
#include <gtest/gtest.h>

#include "engine/Font.h"
#include "engine/Sprite.h"
#include "game/gui/Menu.h"
#include "game/net/NetworkGame.h"
#include "platform/Movie.h"
#include "tests/game_states/StatesFixture.h"

namespace {

// Runs the game one update at a time against a clock the tests set, and checks the states and load
// steps it passes. In GS_BOOT the load step goes from -1 (save data, managers, first splash) to 0
// (texts and fonts) to 1 (second splash); then comes the movie, or the language page when the
// platform's language is not supported. The last two tests cover menu loading, whose number of
// updates depends on whether the menus were entered before. A platform language or save file a
// test needs is set up before it makes the game.
class BootTest : public StatesTest {};

TEST_F(BootTest, SupportedLanguageWithoutSaveShowsBothSplashesThenTheMovieThenTheTitle) {
    auto game = MakeGame();
    EXPECT_EQ(GS_BOOT, game->m_state);
    EXPECT_EQ(-1, game->m_loadStep);

    Frame(*game, 40);  // step -1: save data, managers, the first splash
    EXPECT_EQ(0, game->m_loadStep);
    EXPECT_TRUE(game->m_profileReady);
    EXPECT_NE(nullptr, game->m_cameraController);
    EXPECT_NE(nullptr, game->m_textureMgr);
    ASSERT_NE(nullptr, game->m_sprites[11]);
    // Kept from before the fonts load: the first splash is timed from this moment, so the loading
    // in step 0 counts towards its 3000 ms.
    int const shownAt = game->m_splashTime;

    Frame(*game, 40);  // step 0 loads the German texts and fonts
    EXPECT_EQ(1, game->m_language);
    EXPECT_EQ("DE 170", Text(*game, 170));
    ASSERT_NE(nullptr, game->m_fonts[0]);
    EXPECT_EQ(1, game->m_fonts[0]->GetLanguage());
    EXPECT_EQ(1, game->m_fonts[1]->GetLanguage());
    EXPECT_FALSE(game->m_fonts[0]->m_utf16Mode);

    // Set from the splash's own start, not added to the last frame, so the two runs fall exactly
    // on either side of the limit: 2999 ms stays, 3000 ms moves on.
    Clock::Set(static_cast<uint32_t>(shownAt + 2999));
    game->run();
    EXPECT_EQ(0, game->m_loadStep) << "the first splash stays 3000 ms";
    Clock::Set(static_cast<uint32_t>(shownAt + 3000));
    game->run();
    EXPECT_EQ(1, game->m_loadStep);
    EXPECT_EQ(nullptr, game->m_sprites[11]);
    ASSERT_NE(nullptr, game->m_sprites[12]);
    ASSERT_NE(nullptr, game->m_sprites[13]);
    EXPECT_EQ(14, game->m_sprites[13]->m_archiveEntry);
    for (int slot : {0, 4, 5, 10}) EXPECT_NE(nullptr, game->m_sprites[slot]) << slot;

    // The second splash has its own 3000 ms, counted from the update that showed it: 2999 ms keeps
    // the boot state, 1 ms more ends it.
    Frame(*game, 2999);
    EXPECT_EQ(GS_BOOT, game->m_state);
    Frame(*game, 1);
    EXPECT_EQ(GS_MOVIE, game->m_state) << "a known language goes to the movie, not the language page";
    EXPECT_EQ(nullptr, game->m_sprites[12]);
    EXPECT_NE(nullptr, game->m_cinematicMgr);
    EXPECT_NE(nullptr, game->m_effectsMgr);

    Frame(*game);  // the movie starts
    EXPECT_TRUE(IsMoviePlaying());
    StopMovie();   // the platform reports its end
    Frame(*game);
    EXPECT_EQ(GS_TITLE, game->m_state);
}

TEST_F(BootTest, UnsupportedLanguageLoadsEnglishAndShowsTheLanguagePage) {
    SetLanguage("pt_BR.UTF-8");
    auto game = MakeGame();
    Frame(*game);
    Frame(*game);
    // The language stays -1 although the English texts and fonts (language 0) are loaded, so the
    // choice still counts as open when the splashes end.
    EXPECT_EQ(-1, game->m_language);
    EXPECT_EQ("EN 170", Text(*game, 170));
    ASSERT_NE(nullptr, game->m_fonts[0]);
    EXPECT_EQ(0, game->m_fonts[0]->GetLanguage());
    EXPECT_FALSE(game->m_fonts[0]->m_utf16Mode);

    ASSERT_TRUE(RunUntilState(*game, GS_LANGUAGE, 400, 40));
    ASSERT_NE(nullptr, game->m_sprites[13]);
    EXPECT_EQ(14, game->m_sprites[13]->m_archiveEntry) << "the title of language -1";
    // This 14 is a GUI screen number and has nothing to do with archive entry 14 just above.
    EXPECT_EQ(14, game->m_guiScreen);
    EXPECT_EQ(-1, game->m_parentGuiScreen);

    // The page stays until a language is chosen; then the movie.
    Frame(*game);
    EXPECT_EQ(GS_LANGUAGE, game->m_state);
    // Sets the flag directly in place of a choice on the page; the next update acts on it.
    game->m_languageChosen = true;
    Frame(*game);
    EXPECT_EQ(GS_MOVIE, game->m_state);
}

TEST_F(BootTest, FontsOfTheSavedOrPlatformLanguage) {
    struct Case {
        char const* lang;
        int savedLanguage;  // -1: no save file
        int language;
        char const* text;
        bool utf16;
        int titleEntry;
    };
    Case const cases[] = {
        {"fr_FR.UTF-8", -1, 2, "FR 170", false, 14},
        {"de_DE.UTF-8", 5, 5, "JA 170", true, 13},  // the save file wins over the platform
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.lang);
        SetLanguage(c.lang);
        // Written before the game is made, because step -1 reads the save data. Nothing in the
        // loop removes the file, so a case with -1 must come before the cases that write one.
        if (c.savedLanguage >= 0) WriteSaveWithLanguage(c.savedLanguage);
        auto game = MakeGame();
        Frame(*game);
        Frame(*game);
        EXPECT_EQ(c.language, game->m_language);
        EXPECT_EQ(c.text, Text(*game, 170));
        ASSERT_NE(nullptr, game->m_fonts[0]);
        EXPECT_EQ(c.utf16, game->m_fonts[0]->m_utf16Mode);
        EXPECT_EQ(c.language, game->m_fonts[1]->GetLanguage());
        // Each language's two font sprites are neighbours in the archive: French (2) gives entries
        // 3 and 4, Japanese (5) gives 6 and 7.
        int const firstSprite = c.language == 5 ? 6 : c.language == 2 ? 3 : 1;
        EXPECT_EQ(firstSprite, game->m_fontSprites[0]->m_archiveEntry);
        EXPECT_EQ(firstSprite + 1, game->m_fontSprites[1]->m_archiveEntry);
        if (c.utf16) {
            EXPECT_NE(nullptr, game->m_fontCharTable);
            EXPECT_GT(game->m_fonts[0]->m_tableSize, 1);
        }
        Frame(*game, 3000);
        ASSERT_NE(nullptr, game->m_sprites[13]);
        EXPECT_EQ(c.titleEntry, game->m_sprites[13]->m_archiveEntry);
    }
}

TEST_F(BootTest, AClockThatRunsBackwardsEndsASplashAtOnce) {
    auto game = MakeGame();
    Frame(*game);
    Frame(*game);
    ASSERT_EQ(0, game->m_loadStep);
    // One millisecond before the splash's start, so the elapsed time is -1. The splash must end
    // here too, not wait for the clock to catch up.
    Clock::Set(static_cast<uint32_t>(game->m_splashTime - 1));
    game->run();
    EXPECT_EQ(1, game->m_loadStep);
    // The start time is read again because the second splash has set its own.
    Clock::Set(static_cast<uint32_t>(game->m_splashTime - 5));
    game->run();
    EXPECT_EQ(GS_MOVIE, game->m_state);
}

TEST_F(BootTest, FirstEntryIntoMenuLoadingReachesTheMenusInOneUpdateLaterEntriesInFour) {
    auto game = MakeGame();
    ASSERT_TRUE(RunUntilState(*game, GS_MOVIE));
    Frame(*game);  // the movie starts
    StopMovie();
    ASSERT_TRUE(RunUntilState(*game, GS_TITLE));
    Frame(*game);
    Tap(*game);
    Frame(*game);
    EXPECT_EQ(GS_MENUS_LOADING, game->m_state);
    EXPECT_EQ(-1, game->m_loadStep) << "after boot nothing is to be unloaded";
    Frame(*game);
    EXPECT_EQ(GS_MENUS, game->m_state) << "the first update of state 10 goes on at once";
    EXPECT_TRUE(game->m_menusEntered);
    EXPECT_EQ(nullptr, game->m_sprites[13]) << "the title picture is freed";
    ASSERT_NE(nullptr, game->m_menu);
    EXPECT_EQ(1, game->m_menu->GetDepth());
    EXPECT_EQ(0, game->m_menu->GetCurrentMenu()) << "a new profile opens the full main menu";
    EXPECT_FLOAT_EQ(10.0f, game->m_menuGrid[0]);
    EXPECT_FLOAT_EQ(2.0f, game->m_menuGrid[5]);

    // Back from a level: four updates.
    game->m_missionCompleted = true;
    // The menus have been entered by now, so loading starts at step 0 instead of the -1 of the
    // first entry. Each of three updates adds one step, and the fourth enters the menus.
    game->setState(GS_MENUS_LOADING);
    EXPECT_EQ(0, game->m_loadStep);
    for (int update = 1; update <= 3; ++update) {
        Frame(*game);
        EXPECT_EQ(GS_MENUS_LOADING, game->m_state) << update;
        EXPECT_EQ(update, game->m_loadStep);
    }
    EXPECT_FALSE(game->m_missionCompleted);
    Frame(*game);
    EXPECT_EQ(GS_MENUS, game->m_state);
}

TEST_F(BootTest, MenuLoadingRebuildsTheStackOfALocalNetworkMatch) {
    auto game = MakeGame();
    // Set by hand, without playing through boot and title, so that this counts as a later entry
    // and takes the four updates run below.
    game->m_menusEntered = true;
    game->m_fullMainMenu = false;
    game->m_networkGame->m_connectionType = 2;
    game->m_networkGame->m_leftOnline = true;
    game->setState(GS_MENUS_LOADING);
    for (int i = 0; i < 4; ++i) Frame(*game);
    ASSERT_EQ(GS_MENUS, game->m_state);
    EXPECT_EQ(3, game->m_menu->GetDepth());  // main menu, 51, 53
    EXPECT_EQ(53, game->m_menu->GetCurrentMenu());
    EXPECT_TRUE(game->m_networkGame->m_localPagesOpen);
    // The rebuild uses the flag up: it is set before loading and clear once the local pages are
    // open.
    EXPECT_FALSE(game->m_networkGame->m_leftOnline);
    EXPECT_EQ(0, game->m_multiplayerMode);
}

}  // namespace
