// The main menu, the campaign pages and the difficulty page driven by touches through the
// GUI screens, over small layouts and a picture archive built with the data kit; and the
// level slots, locks and the hidden sequence.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "game/net/MPOnline.h"

#include <memory>
#include <vector>

#include "engine/Sprite.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "platform/display/DisplayEGL.h"
#include "promo/Vitra.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/formats/GuiLayoutWriter.h"

namespace {

using datakit::Bytes;
using datakit::GuiItem;
using datakit::TextBox;
using datakit::TouchArea;

// A list layout: rows of touch areas from firstArea on (40 px apart), bottom buttons along
// the foot of the screen, text boxes before the first area, and extra small areas after.
struct Rect {
    int x, y, w, h;
};

Bytes ListLayout(int firstArea, int rows, std::vector<Rect> const& bottom, std::vector<Rect> const& extra = {}) {
    std::vector<GuiItem> items;
    for (int i = 0; i < firstArea; ++i) items.push_back(TextBox(20, 20 + 40 * i, 440, 30));
    for (int i = 0; i < rows; ++i) items.push_back(TouchArea(100, 60 + 40 * i, 280, 38, 2));
    for (Rect const& r : bottom) items.push_back(TouchArea(r.x, r.y, r.w, r.h, 2));
    for (Rect const& r : extra) items.push_back(TouchArea(r.x, r.y, r.w, r.h, 2));
    return datakit::GuiLayout(items);
}

// Picture sprite N has N + 1 modules, so a slot tells which archive entry filled it.
Bytes NumberedSprite(int n) {
    datakit::SpriteDef d;
    for (int i = 0; i <= n; ++i) {
        d.modules.push_back({i % 20, i / 20, 1, 1});
        d.moduleIndices.push_back({0});
    }
    d.palettes = {{0xFF000000u, 0xFFFFFFFFu}};
    return datakit::SpriteResource(d);
}

class MenuPagesTest : public MainTest {
protected:
    // Main menu (screen 1): rows 5..9, bottom areas 10..12, band item 4, clip item 13.
    static const int kMainBottom = 10;

    void SetUp() override {
        MainTest::SetUp();
        Main::ResetMenuItems();
        std::vector<Bytes> layouts(53, datakit::GuiLayout({}));
        std::vector<GuiItem> mainMenu;
        for (int i = 0; i < 4; ++i) mainMenu.push_back(datakit::GraphItem(0, 0, 5, 0, -1, 0));
        mainMenu.push_back(TextBox(100, 60, 280, 200));  // 4: the band rows are touchable in
        for (int i = 0; i < 5; ++i) mainMenu.push_back(TouchArea(100, 60 + 40 * i, 280, 38, 2));
        for (int i = 0; i < 3; ++i) mainMenu.push_back(TouchArea(20 + 160 * i, 270, 120, 40, 2));
        mainMenu.push_back(TextBox(100, 60, 280, 200));  // 13: the drag clip
        layouts[1] = datakit::GuiLayout(mainMenu);
        // Campaign pages: rows 1..6 (the back button is the area after a row's last level),
        // and on the campaigns page the three hidden areas 7..9 in the top corners.
        Bytes campaigns = ListLayout(1, 6, {}, {{0, 0, 30, 30}, {225, 0, 30, 30}, {450, 0, 30, 30}});
        for (int screen = 3; screen <= 7; ++screen) layouts[screen] = campaigns;
        layouts[9] = ListLayout(3, 3, {{20, 270, 120, 40}});  // text boxes 0..2, rows 3..5, back 6
        layouts[50] = datakit::GuiLayout({datakit::GraphItem(0, 0, 5, 0), datakit::GraphItem(0, 0, 5, 0),
                                          TextBox(100, 100, 280, 120), TouchArea(100, 100, 280, 120)});
        m_dir.WriteBin("gui", datakit::Archive(layouts));
        std::vector<Bytes> sprites;
        for (int n = 0; n < 56; ++n) sprites.push_back(NumberedSprite(n));
        m_dir.WriteBin("sprites", datakit::Archive(sprites));

        game.reset(new RecordingMain());
        game->Init();
        game->DeleteGUIData();
        game->LoadGUIData();
        game->m_state = GS_MENUS;
        game->m_frameTime = 40;
        game->InitProfile(true);  // a new profile: slot 0 alone unlocked, no saved game
    }
    void TearDown() override {
        // The game object's destructor does not free the sprite slots yet.
        for (int slot = 0; slot < Main::kSpriteSlots; ++slot) game->FreeSpecificSprite(slot);
        game.reset();
        Main::ResetMenuItems();
        DisplayEGL::SetUpright(false);  // a case that ends in the catalogue's state turned it upright
        MainTest::TearDown();
    }

    void OpenMainMenu() {
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(game->m_fullMainMenu ? 0 : 1, 1, -1);
    }
    // One frame of the menus: the touches in, the page's update, the per-frame marks out.
    void Frame() {
        game->PreProcessTouch();
        game->UpdateGUI(game->m_guiScreen);
        game->PostProcessKeys();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Lets the list fade-in end.
    void Settle() { Frames(6); }
    // Touches are landscape pixels; the device delivers them in its portrait frame.
    void Tap(int x, int y) {
        game->pointerPressed(0, 320 - y, x);
        Frame();
        game->pointerReleased(0, 320 - y, x);
        Frame();
    }
    void TapArea(int area) {
        GUILevel* layout = game->GetGuiLevel(game->m_guiScreen);
        Tap(layout->GetParamValue(area, 2) + layout->GetParamValue(area, 5) / 2,
            layout->GetParamValue(area, 3) + layout->GetParamValue(area, 6) / 2);
    }
    // Tap, the painter shows the press in full, the entry acts in the next update.
    void Activate(int area) {
        TapArea(area);
        ASSERT_EQ(area, game->m_pressedArea);
        game->m_pressedAnimDone = true;
        Frame();
    }
    int PictureEntry(int slot) {
        Sprite* sprite = game->m_sprites[slot];
        return sprite == nullptr ? -1 : sprite->GetNumberOfModules() - 1;
    }

    std::unique_ptr<RecordingMain> game;
};

// ---- main menu ----

TEST_F(MenuPagesTest, CatalogueStartsOnTheEleventhUpdateAfterItsEntryActed) {
    Vitra_SetAvailable(true);
    OpenMainMenu();
    Settle();
    Activate(kMainBottom + 1);  // entry 6: text 4
    Vitra_SetAvailable(false);
    ASSERT_EQ(10, game->m_catalogueDelay);
    Frames(3);
    TapArea(5);  // two updates; touches wait too
    Frames(5);
    EXPECT_EQ(GS_MENUS, game->m_state);  // ten updates after the action
    EXPECT_EQ(game->m_pressedArea, kMainBottom + 1);  // the tap during the wait made nothing pending
    Frame();
    EXPECT_EQ(GS_PROMO_CATALOGUE, game->m_state);
    EXPECT_EQ(-1, game->m_pressedArea);
}

// Without a catalogue to show, its button stays on the menu disabled, and a tap on it arms
// nothing.
TEST_F(MenuPagesTest, WithoutACatalogueItsButtonIsDisabledAndDoesNothing) {
    OpenMainMenu();
    Settle();
    EXPECT_NE(0, Main::MENU_ITEMS[game->m_currentMenu][6] & Main::MENU_DISABLED);
    EXPECT_EQ(0, Main::MENU_ITEMS[game->m_currentMenu][6] & Main::MENU_HIDDEN);
    TapArea(kMainBottom + 1);
    Frames(15);
    EXPECT_EQ(-1, game->m_catalogueDelay);
    EXPECT_EQ(GS_MENUS, game->m_state);
}

TEST_F(MenuPagesTest, OverlayWithoutOnlineServiceShowsPopup150AndTheMenuStaysUsable) {
    // The online service's host does not resolve.
    MP_SetOnlineLookup([](const char*, int) { return false; });
    struct Restore {
        ~Restore() {
            MP_SetOnlineLookup(nullptr);
            MP_ResetOnlineCheck();
        }
    } restore;
    OpenMainMenu();
    Settle();
    Activate(kMainBottom + 2);  // entry 7: text 10
    Frames(10);
    EXPECT_EQ(-1, game->m_menu->GetPopupState());
    Frame();
    EXPECT_EQ(0, game->m_menu->GetPopupState());
    EXPECT_EQ(150, game->m_menu->GetPopupTextId());
    EXPECT_EQ(GS_MENUS, game->m_state);
    // Lifting the finger on the popup's area closes it; the menu then takes touches again.
    Tap(240, 160);
    Frames(5);
    ASSERT_EQ(-1, game->m_menu->GetPopupState());
    Activate(5 + 1);  // entry 1: text 49, the campaigns
    EXPECT_EQ(4, game->m_menu->GetCurrentMenu());
}

TEST_F(MenuPagesTest, FirstEntryContinuesTheSavedGameOrOpensTheDifficultyForTheFirstLevel) {
    struct Case {
        int continueLevel;
        int state, levelId, menu;
        bool fromCheckpoint;
    };
    // Level loading empties the menu stack as it starts.
    Case const cases[] = {{-1, GS_MENUS, 1, 9, false}, {11, GS_LEVEL_LOADING, 11, -1, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.continueLevel);
        game->m_state = GS_MENUS;
        game->m_continueLevelId = c.continueLevel;
        game->m_multiplayerMode = 2;
        OpenMainMenu();
        Settle();
        Activate(5);
        EXPECT_EQ(c.state, game->m_state);
        EXPECT_EQ(c.levelId, game->m_levelId);
        EXPECT_EQ(c.menu, game->m_menu->GetCurrentMenu());
        EXPECT_EQ(c.fromCheckpoint, game->m_continueFromCheckpoint);
        if (c.state == GS_LEVEL_LOADING) {
            EXPECT_EQ(0, game->m_multiplayerMode);
        }
    }
}

TEST_F(MenuPagesTest, EntriesActOnlyAfterTheFadeInAndOnlyOnceThePressWasShown) {
    OpenMainMenu();
    TapArea(5 + 1);  // during the fade-in
    EXPECT_EQ(-1, game->m_pressedArea);
    Settle();
    TapArea(5 + 1);  // text 49: the campaigns
    EXPECT_EQ(6, game->m_pressedArea);
    Frames(3);  // the painter has not shown the press yet
    EXPECT_EQ(0, game->m_menu->GetCurrentMenu());
    game->m_pressedAnimDone = true;
    Frame();
    EXPECT_EQ(4, game->m_menu->GetCurrentMenu());
    EXPECT_EQ(3, game->m_guiScreen);
}

TEST_F(MenuPagesTest, ShortMainMenuIgnoresItsHiddenDisabledEntryAndUnhandledTexts) {
    game->m_fullMainMenu = false;
    OpenMainMenu();
    ASSERT_EQ(1, game->m_currentMenu);
    Settle();
    Activate(5 + 1);  // text 1684: no action clears the pending entry
    EXPECT_EQ(-1, game->m_pressedArea);
    EXPECT_EQ(1, game->m_menu->GetCurrentMenu());
    TapArea(5 + 4);  // the hidden, disabled 1688 takes no row and no press
    EXPECT_EQ(-1, game->m_pressedArea);
}

// ---- campaigns and difficulty ----

TEST_F(MenuPagesTest, NewProfileLocksTheCampaignsAndTheThirdDifficulty) {
    OpenMainMenu();
    game->m_menu->PushMenu(4, 3, -1);
    Frame();
    int const* row = Main::MENU_ITEMS[4];
    EXPECT_EQ(0, row[0] & Main::MENU_DISABLED);  // 44, the first level
    for (int i = 1; i <= 4; ++i) EXPECT_NE(0, row[i] & Main::MENU_DISABLED) << "entry " << i;
    Settle();
    TapArea(1 + 1);  // a locked campaign takes no press
    EXPECT_EQ(-1, game->m_pressedArea);

    game->m_menu->PushMenu(9, 9, -1);
    Frame();
    EXPECT_NE(0, Main::MENU_ITEMS[9][2] & Main::MENU_DISABLED);
    Settle();
    TapArea(5);
    EXPECT_EQ(-1, game->m_pressedArea);
    game->m_hardDifficultyUnlocked = true;
    Frame();
    EXPECT_EQ(0, Main::MENU_ITEMS[9][2] & Main::MENU_DISABLED);
}

TEST_F(MenuPagesTest, CampaignPageShowsItsPictureAndChoosesThroughTheConfirmationWithASavedGame) {
    game->UnlockLevel(3, true);
    game->UnlockLevel(4, true);
    OpenMainMenu();
    game->m_menu->PushMenu(4, 3, -1);
    Settle();
    Activate(1 + 2);  // 46: campaign 2 (row 6)
    ASSERT_EQ(6, game->m_currentMenu);
    EXPECT_EQ(5, game->m_guiScreen);
    EXPECT_EQ(53, PictureEntry(52));
    EXPECT_EQ(46, game->m_menuTitle);
    Settle();
    TapArea(1 + 2);  // 36: slot 5 is locked
    EXPECT_EQ(-1, game->m_pressedArea);

    game->m_continueLevelId = 8;
    Activate(1 + 1);  // 35: slot 4, level 3
    EXPECT_EQ(45, game->m_currentMenu);
    EXPECT_EQ(3, game->m_pendingLevelId);
    EXPECT_EQ(nullptr, game->m_sprites[52]);
}

TEST_F(MenuPagesTest, DifficultyStartSavesAndEntersTheBriefingOnlyForTheFirstLevel) {
    struct Case {
        int levelId, area, state;
    };
    Case const cases[] = {{1, 3, GS_BRIEFING}, {8, 4, GS_LEVEL_LOADING}, {13, 3, GS_LEVEL_LOADING}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.levelId);
        game->m_state = GS_MENUS;
        game->m_levelId = c.levelId;
        game->m_continueLevelId = -1;
        game->m_newAchievements = 5;
        OpenMainMenu();
        game->m_menu->PushMenu(9, 9, -1);
        int slot = game->GetLevelIndex(c.levelId);
        int picture = PictureEntry(15);
        EXPECT_TRUE(picture == 15 + 2 * slot || picture == 16 + 2 * slot) << picture;
        Settle();
        Activate(c.area);
        EXPECT_EQ(c.state, game->m_state);
        EXPECT_EQ(c.area - 3, game->m_difficulty);
        EXPECT_EQ(c.levelId, game->m_continueLevelId);
        EXPECT_EQ(0, game->m_newAchievements);
        EXPECT_EQ(c.levelId, game->m_savedLevelId);
        EXPECT_EQ(-3, game->m_savedCheckpointId);
        // The page frees the picture; level loading then puts up its own loading picture.
        if (c.state == GS_BRIEFING) {
            EXPECT_EQ(nullptr, game->m_sprites[15]);
        } else {
            EXPECT_NE(nullptr, game->m_sprites[15]);
        }
        EXPECT_GT(game->GetSaveFileSize(SaveFileFormat::kMainFileName), 0);
    }
}

TEST_F(MenuPagesTest, DifficultyPictureIsOneOfTheTwoOfTheSlot) {
    bool seen[2] = {};
    for (int i = 0; i < 40; ++i) {
        game->m_levelId = 11;  // slot 9
        OpenMainMenu();
        game->m_menu->PushMenu(9, 9, -1);
        int picture = PictureEntry(15);
        ASSERT_TRUE(picture == 33 || picture == 34) << picture;
        seen[picture - 33] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    // A level of no slot has no picture, and nothing is read out of range.
    game->m_levelId = 99;
    game->m_menu->PushMenu(9, 9, -1);
    EXPECT_EQ(nullptr, game->m_sprites[15]);
}

TEST_F(MenuPagesTest, HiddenAreasOfTheCampaignsPageFeedTheSequence) {
    OpenMainMenu();
    game->m_menu->PushMenu(4, 3, -1);
    Settle();
    for (int digit : Main::_cheatCodes) TapArea(7 + digit);
    EXPECT_TRUE(game->m_cheatActive);
    for (int slot = 0; slot < Main::GetLevelsNum(); ++slot) EXPECT_TRUE(game->IsLevelUnlocked(slot)) << slot;
    EXPECT_TRUE(game->m_hardDifficultyUnlocked);
    EXPECT_TRUE(game->m_bonusWeapon1 && game->m_bonusWeapon2 && game->m_bonusWeapon3);
    Frame();
    EXPECT_EQ(0, Main::MENU_ITEMS[4][4] & Main::MENU_DISABLED);  // every campaign opens
    EXPECT_EQ(-1, game->m_pressedArea);                          // no digit made an entry pending
}

TEST_F(MenuPagesTest, PagesPaintWithoutFontsOrInterfaceSprites) {
    // Layouts and pictures only: every painter copes with the missing fonts and menu sprite.
    OpenMainMenu();
    game->PaintGUI(1);
    game->m_menu->PushMenu(4, 3, -1);
    game->PaintGUI(3);
    game->m_menu->PushMenu(6, 5, -1);
    ASSERT_NE(nullptr, game->m_sprites[52]);
    game->PaintGUI(5);
    game->m_levelId = 8;
    game->m_menu->PushMenu(9, 9, -1);
    ASSERT_NE(nullptr, game->m_sprites[15]);
    game->PaintGUI(9);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// ---- level slots and locks ----

TEST_F(MenuPagesTest, LevelMappingAndNextLevel) {
    game->UnlockAllLevels();
    game->UpdateMenuLevelFlags();
    struct Case {
        int levelId, slot, next;
    };
    Case const cases[] = {{1, 0, 8}, {7, 8, 11}, {12, 10, 10}, {13, 12, -1}, {14, 13, -1},
                          {18, 17, -1}, {0, -1, -1}, {99, -1, -1}, {-1, -1, -1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.levelId);
        EXPECT_EQ(c.slot, game->GetLevelIndex(c.levelId));
        EXPECT_EQ(c.next, game->GetNextLevelId(c.levelId));
        if (c.slot >= 0) {
            EXPECT_EQ(c.levelId, game->GetLevelId(c.slot));
        }
    }
    EXPECT_EQ(-1, game->GetLevelId(18));
    EXPECT_EQ(-1, game->GetLevelId(-1));
}

TEST_F(MenuPagesTest, LevelEndUnlocksTheNextSlotAndItsCampaignEntry) {
    // As the game core does at the end of level 7 (slot 8).
    for (int slot = 0; slot <= 8; ++slot) game->UnlockLevel(slot, true);
    game->UpdateMenuLevelFlags();
    EXPECT_EQ(-1, game->GetNextLevelId(11));  // slot 9 still locked: no next level
    int next = game->GetNextLevelId(7);
    ASSERT_EQ(11, next);
    game->UnlockLevel(game->GetLevelIndex(next), true);
    game->UpdateMenuLevelFlags();
    game->m_continueLevelId = next;
    EXPECT_TRUE(game->IsLevelUnlocked(9));
    EXPECT_EQ(0, Main::MENU_ITEMS[3][9] & Main::MENU_DISABLED);
    EXPECT_NE(0, Main::MENU_ITEMS[3][10] & Main::MENU_DISABLED);

    OpenMainMenu();
    game->m_menu->PushMenu(7, 6, -1);  // campaign page 3
    Frame();
    int const* row = Main::MENU_ITEMS[7];
    EXPECT_EQ(0, row[3] & Main::MENU_DISABLED);   // 40: slot 9
    EXPECT_NE(0, row[4] & Main::MENU_DISABLED);   // 41: slot 10
}

TEST_F(MenuPagesTest, WrongDigitRestartsTheSequence) {
    int const* code = Main::_cheatCodes;
    for (int i = 0; i < 4; ++i) game->UpdateCheats(code[i]);
    game->UpdateCheats((code[4] + 1) % 3);
    EXPECT_EQ(0, game->_cheatPos);
    for (int i = 0; i < 7; ++i) game->UpdateCheats(code[i]);
    EXPECT_FALSE(game->m_cheatActive);
    EXPECT_FALSE(game->IsLevelUnlocked(5));
    game->UpdateCheats(code[7]);
    EXPECT_TRUE(game->m_cheatActive);
    EXPECT_EQ(0, game->_cheatPos);
    EXPECT_TRUE(game->IsLevelUnlocked(17));
    // A wrong digit is not tried again as a first digit.
    game->InitCheats();
    game->UpdateCheats(code[0]);
    game->UpdateCheats(code[0] == code[1] ? (code[1] + 1) % 3 : code[0]);
    EXPECT_EQ(0, game->_cheatPos);
}

}  // namespace
