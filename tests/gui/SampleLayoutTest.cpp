// The sample data set's front end: all 53 layouts and the interface sprites load, and the
// items the framework itself reads are where the painters expect them.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/Lib.h"
#include "game/gui/GuiScreens.h"
#include "game/menus/MenuIds.h"
#include "tests/gui/GuiFixture.h"

namespace {

class SampleLayouts : public GuiTest {
protected:
    void Load(std::initializer_list<char const*> names) {
        char const* data = std::getenv("CORVANE_TEST_DATA");
        ASSERT_NE(nullptr, data);
        std::string dir = std::string(data) + "/";
        for (char const* name : names) {
            datakit::Bytes bytes;
            FILE* f = std::fopen((dir + name + ".bin").c_str(), "rb");
            ASSERT_NE(nullptr, f) << name;
            int c;
            while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
            std::fclose(f);
            m_dir.WriteBin(name, bytes);
        }
    }
};

// The login status page has no title of its own; its title bar is not left empty: the page
// paints the game's name there from the menu sprite, as the main menu does without a title.
TEST_F(SampleLayouts, TheLoginStatusPageFillsItsTitleBar) {
    Load({"gui"});
    game->LoadGUIData();
    GUILevel* bar = L(SCREEN_MENU_BG);
    int const barTop = bar->GetParamValue(6, GUILevel::PARAM_Y);
    int const barBottom = barTop + bar->GetParamValue(6, GUILevel::PARAM_H);
    GUILevel* menu = L(SCREEN_MAIN_MENU);
    int const logo = menu->GetParamValue(2, GUILevel::PARAM_FRAME);
    RecSprite& art = Slot(menu->GetInitialParamValue(2, GUILevel::PARAM_SLOT), logo + 1);
    MakeFonts();
    game->m_guiScreen = SCREEN_LOGIN_STATUS;
    game->m_currentMenu = MENU_ID_LOGIN_STATUS;
    game->InitMPOnlineLoginStatus();
    game->m_listFading = 0;
    ClearDrawn();
    game->PaintMPOnlineLoginStatus();
    bool named = false;
    for (Drawn const& d : art.drawn) named = named || (d.module == logo && d.y >= barTop && d.y < barBottom);
    EXPECT_TRUE(named) << "the game's name in the title bar (y " << barTop << " to " << barBottom << ")";
}

TEST_F(GuiTest, SampleLayoutsAndSpritesLoad) {
    char const* data = std::getenv("CORVANE_TEST_DATA");
    ASSERT_NE(nullptr, data);
    std::string dir = std::string(data) + "/";
    for (char const* name : {"gui", "sprites"}) {
        datakit::Bytes bytes;
        FILE* f = std::fopen((dir + name + ".bin").c_str(), "rb");
        ASSERT_NE(nullptr, f) << name;
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        m_dir.WriteBin(name, bytes);
    }
    game->LoadGUIData();
    for (int n = 0; n < Main::kGuiScreens; ++n) EXPECT_GT(L(n)->GetItemCount(), 0) << n;
    EXPECT_EQ(14, L(1)->GetItemCount());       // main menu: rows 5-9, bottom 10-12, clip 13
    EXPECT_EQ(5, L(1)->GetParamValue(12, 0));
    EXPECT_EQ(22, L(42)->GetItemCount());      // paged screen: 19, 20 buttons, 21 swipe area
    EXPECT_EQ(5, L(50)->GetParamValue(3, 0));  // the popup's closing area
    EXPECT_GE(L(16)->GetItemCount(), 82);
    for (int n = 0; n < Main::kGuiScreens; ++n) {
        if (Main::IsMenuScrollable(n)) continue;  // rows past the fifth wait below the frame
        for (int item = 0; item < L(n)->GetItemCount(); ++item) {
            if (L(n)->GetParamValue(item, 0) != 5) continue;
            EXPECT_LE(L(n)->GetParamValue(item, 2) + L(n)->GetParamValue(item, 5), 480) << n << " " << item;
            EXPECT_LE(L(n)->GetParamValue(item, 3) + L(n)->GetParamValue(item, 6), 320) << n << " " << item;
        }
    }

    int entries[] = {0, 4, 5, 10, 13, 52};
    int slots[] = {0, 4, 5, 10, 13, 52, -1};
    game->LoadSpecificSprites(entries, slots);
    for (int slot : {0, 4, 5, 10, 13, 52}) {
        ASSERT_NE(nullptr, game->m_sprites[slot]) << slot;
        EXPECT_TRUE(game->m_sprites[slot]->HasTexture()) << slot;
    }
    EXPECT_GT(game->m_sprites[5]->GetNumberOfFrames(), 86);
    EXPECT_EQ(3, game->m_sprites[5]->GetNumberOfAnimationFrames(0));
    EXPECT_GT(game->m_sprites[0]->GetNumberOfFrames(), 514);
    game->LoadSpecificSprite(15, 15);
    ASSERT_NE(nullptr, game->m_sprites[15]);
    Sprite* loaded = game->m_sprites[15];
    game->LoadSpecificSprite(16, 15);  // a filled slot is left alone
    EXPECT_EQ(loaded, game->m_sprites[15]);
    int freed[] = {0, 4, 5, 10, 13, 52, 15, -1};
    game->FreeSpecificSprites(freed);
    EXPECT_EQ(nullptr, game->m_sprites[5]);
}

}  // namespace
