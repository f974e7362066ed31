// The reading pages: where their entries lead, the about page's rolling credits and the
// trophies pages (summary, pictures, progress groups, wrapping swipes).
#include <gtest/gtest.h>

#include <string>

#include "game/menus/MenuIds.h"
#include "gui/GuiFixture.h"

namespace {

using datakit::GraphItem;
using datakit::TextBox;
using datakit::TouchArea;

const int B = Main::MENU_BOTTOM_BUTTON;
const int kBoxY = 60, kBoxH = 200;  // the credits box

class ReadingPages : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Texts "T<id>", but the formats and the group labels read as the game's own.
        std::vector<std::u16string> texts;
        for (int id = 0; id < 1800; ++id) {
            std::string t = "T" + std::to_string(id);
            if (id >= 1557 && id <= 1561) t = "G" + std::to_string(id - 1557);
            if (id == 1673) t = "Done %d of 26";
            if (id == 1674) t = "All done";
            if (id == 1682) t = "Score %S";
            texts.push_back(std::u16string(t.begin(), t.end()));
        }
        m_dir.WriteBin("TEXT_EN", datakit::Archive({datakit::StringPack(texts)}));
        ASSERT_TRUE(game->LoadStringPack(0));
        MakeFonts();
        Slot(4, 60);
        Slot(0, 500);
        game->m_state = GS_MENUS;
        // List pages: rows from their first area, one bottom button after them.
        SetLayout(SCREEN_INFO, {List(0), List(1), List(2)});
        SetLayout(SCREEN_EXTRAS, {GraphItem(0, 0, 5, 0, -1, 0), List(0), List(1), List(2), List(3)});
        SetLayout(SCREEN_ACHIEVEMENTS, {GraphItem(0, 0, 5, 0, -1, 0), List(0), List(1), List(2), List(3)});
        SetLayout(SCREEN_HELP, {GraphItem(0, 0, 5, 0, -1, 0), List(0), List(1), List(2), List(3), List(4), List(5)});
        SetLayout(SCREEN_ABOUT, {GraphItem(0, 0, 5, 0, -1, 0), GraphItem(0, 0, 5, 0, -1, 0),
                                 GraphItem(0, 0, 5, 0, -1, 0), TextBox(40, kBoxY, 400, kBoxH),
                                 TouchArea(180, 272, 120, 38),                 // 4 back
                                 TouchArea(40, kBoxY, 400, kBoxH)});           // 5 drag
        SetLayout(SCREEN_TROPHIES, {GraphItem(0, 0, 5, 0, -1, 0), GraphItem(0, 0, 5, 0, -1, 0),
                                    TextBox(20, 100, 440, 40), TextBox(40, 140, 400, 80),
                                    TextBox(200, 250, 80, 20), TextBox(20, 230, 440, 20),
                                    TextBox(0, 36, 480, 232), TouchArea(180, 272, 120, 38),  // 7 back
                                    GraphItem(0, 0, 5, 0, -1, 0), TouchArea(0, 40, 480, 220)});  // 9 swipe
        game->m_menu->ResetMenu();
    }
    static datakit::GuiItem List(int row) { return TouchArea(60, 56 + 40 * row, 360, 38, 50, 0); }
    void Update() {
        Begin();
        game->UpdateGUI(game->m_guiScreen);
        End();
    }
    void FadeIn() {
        for (int i = 0; i < 6; ++i) Update();
        ASSERT_FALSE(game->m_listFading);
    }
    // The entry on `area` acts (its pressed look already shown).
    void Act(int area) {
        for (int channel = 0; channel < 8; ++channel) mixer.FinishChannel(channel);
        game->m_listFading = 0;
        game->m_pressedArea = area;
        game->m_pressedAnimDone = true;
        Update();
    }
    void Swipe(int dx) {
        Press(1, 240, 150);
        Update();
        Drag(1, 240 + dx, 150);
        Update();
        Release(1, 240 + dx, 150);
        Update();
        for (int i = 0; i < 60; ++i) Update();
    }
    // What the text font drew for one trophies page.
    std::string Page(int page) {
        ClearDrawn();
        game->PaintTrophiesMenuEntry(page, 0, 1.0f);
        return Text(0);
    }
    void CompleteAll() {
        for (int& value : game->m_achievements) value = 0x7FFFFFFF;
        game->m_achievements[10] = -1;
    }
};

TEST_F(ReadingPages, EntriesOpenTheirPagesAndBackPops) {
    struct Case {
        int menu, screen, area;  // the page and the area of its entry
        int toMenu, toScreen;
    } const cases[] = {
        {MENU_ID_INFO, SCREEN_INFO, 0, MENU_ID_HELP, SCREEN_HELP},
        {MENU_ID_INFO, SCREEN_INFO, 1, MENU_ID_ABOUT, SCREEN_ABOUT},
        {MENU_ID_HELP, SCREEN_HELP, 1, MENU_ID_HELP_PAGE_FIRST, SCREEN_PAGED},
        {MENU_ID_HELP, SCREEN_HELP, 5, MENU_ID_HELP_PAGE_FIRST + 4, SCREEN_PAGED},
        {MENU_ID_ACHIEVEMENTS, SCREEN_ACHIEVEMENTS, 1, MENU_ID_TROPHIES, SCREEN_TROPHIES},
        {MENU_ID_ACHIEVEMENTS, SCREEN_ACHIEVEMENTS, 2, MENU_ID_UNLOCKABLES, SCREEN_PAGED},
        {MENU_ID_ACHIEVEMENTS, SCREEN_ACHIEVEMENTS, 3, MENU_ID_LEVEL_NOTES, SCREEN_PAGED},
        // The extras page pushes the achievements menu on the trophies screen: the trophies
        // list opens.
        {MENU_ID_EXTRAS, SCREEN_EXTRAS, 2, MENU_ID_TROPHIES, SCREEN_TROPHIES},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.menu << " area " << c.area);
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_MAIN, SCREEN_MAIN_MENU, -1);
        game->m_menu->PushMenu(c.menu, c.screen, -1);
        int before = SoundStarts();
        Act(c.area);
        EXPECT_EQ(c.toMenu, game->m_currentMenu);
        EXPECT_EQ(c.toScreen, game->m_guiScreen);
        EXPECT_EQ(146, mixer.SoundOn(0));
        EXPECT_EQ(before + 1, SoundStarts());
        if (c.toScreen == SCREEN_PAGED) continue;  // the paged screen's own back is tested with it
        // Back from the page reached comes to the page again.
        int back = c.toScreen == SCREEN_TROPHIES ? 7
                   : c.toScreen == SCREEN_ABOUT  ? 4
                                                 : game->m_firstRowArea + game->m_menuItemCount - 1;
        Act(back);
        EXPECT_EQ(c.screen, game->m_guiScreen);
        EXPECT_EQ(145, mixer.SoundOn(0));
    }
}

TEST_F(ReadingPages, ExtrasEntriesWithoutAPageDoNothingAndADisabledEntryNeverActs) {
    game->m_menu->PushMenu(MENU_ID_EXTRAS, SCREEN_EXTRAS, -1);
    Act(1);  // 3: no page
    EXPECT_EQ(SCREEN_EXTRAS, game->m_guiScreen);
    EXPECT_EQ(-1, game->m_pressedArea);
    SetRow(MENU_ID_EXTRAS, {3, 5 | Main::MENU_DISABLED, 13, 168 | B});
    game->m_pressedArea = -1;
    Press(1, 240, 116);
    Update();
    Release(1, 240, 116);
    Update();
    EXPECT_EQ(2, game->m_pressedArea) << "a disabled entry may be marked";
    game->m_pressedAnimDone = true;
    Update();
    EXPECT_EQ(SCREEN_EXTRAS, game->m_guiScreen);
    EXPECT_EQ(-1, game->m_pressedArea);
}

TEST_F(ReadingPages, CreditsRiseAPixelAFrameRestartAtTheBoxBottomAndFollowAFinger) {
    SetRow(MENU_ID_ABOUT, {100, 104, 168 | B});  // five one-line credits
    game->m_menu->PushMenu(MENU_ID_INFO, SCREEN_INFO, -1);
    game->m_menu->PushMenu(MENU_ID_ABOUT, SCREEN_ABOUT, -1);
    EXPECT_FLOAT_EQ(320.0f, game->m_scrollPos);
    int const height = game->m_creditsHeight;
    EXPECT_GE(height, 5 * 10);
    EXPECT_LE(height, 5 * 14);
    FadeIn();
    // Held at the box bottom, then one pixel a frame until the last text has left the box.
    EXPECT_FLOAT_EQ(kBoxY + kBoxH, game->m_scrollPos);
    int frames = 0;
    float last = game->m_scrollPos;
    while (frames < 1000) {
        Update();
        ++frames;
        if (game->m_scrollPos > last) break;
        ASSERT_FLOAT_EQ(last - 1.0f, game->m_scrollPos);
        last = game->m_scrollPos;
    }
    EXPECT_FLOAT_EQ(kBoxY - height, last) << "the credits restart once the last text is above the box";
    EXPECT_FLOAT_EQ(kBoxY + kBoxH, game->m_scrollPos);

    // A finger moves them by its own movement, in either direction; then they rise again.
    for (int i = 0; i < 50; ++i) Update();
    float start = game->m_scrollPos;
    Press(1, 240, 150);
    Update();
    Drag(1, 240, 120);
    Update();
    EXPECT_FLOAT_EQ(start - 30.0f, game->m_scrollPos);
    Drag(1, 240, 130);
    Update();
    EXPECT_FLOAT_EQ(start - 20.0f, game->m_scrollPos);
    Release(1, 240, 130);
    Update();  // the frame of the release still holds them
    Update();
    EXPECT_FLOAT_EQ(start - 21.0f, game->m_scrollPos);

    // Each credit is drawn from the rolling top in white; the text colour comes back after.
    ClearDrawn();
    game->PaintGUI(SCREEN_ABOUT);
    std::string drawn = Text(0);
    EXPECT_NE(std::string::npos, drawn.find("T100T101T102T103T104"));
    ASSERT_FALSE(glyphSprites[0].drawn.empty());
    EXPECT_EQ(0xFFFFFF, glyphSprites[0].drawn.front().colour);
    EXPECT_EQ(0xFDE6AC, glyphSprites[0].GetConstColor());

    // Back pops to the info page and asks for the menu music again.
    int before = SoundStarts();
    Act(4);
    EXPECT_EQ(SCREEN_INFO, game->m_guiScreen);
    EXPECT_GE(SoundStarts(), before + 1);
}

TEST_F(ReadingPages, TrophySwipesWrapBetweenTheSummaryAndTheLastPage) {
    game->m_menu->PushMenu(MENU_ID_ACHIEVEMENTS, SCREEN_ACHIEVEMENTS, -1);
    game->m_menu->PushMenu(MENU_ID_TROPHIES, SCREEN_TROPHIES, -1);
    EXPECT_EQ(0, game->m_menuPage);
    FadeIn();
    struct Step {
        int dx, page;
    } const steps[] = {{150, 26}, {-150, 0}, {-150, 1}, {100, 1}, {150, 0}};
    for (Step const& s : steps) {
        SCOPED_TRACE(s.dx);
        Swipe(s.dx);
        EXPECT_EQ(s.page, game->m_menuPage);
    }
    EXPECT_EQ(MENU_ID_TROPHIES, game->m_currentMenu) << "a swipe never presses the back button";
}

TEST_F(ReadingPages, TrophyPagesShowSummaryPicturesAndProgress) {
    game->m_menu->PushMenu(MENU_ID_TROPHIES, SCREEN_TROPHIES, -1);
    game->m_totalScore = 1234;
    // The summary: the score, then the count done, or the all-done text.
    std::string summary = Page(0);
    EXPECT_NE(std::string::npos, summary.find("Score1")) << summary;
    EXPECT_NE(std::string::npos, summary.find("Done0of26")) << summary;
    game->m_achievements[3] = 0x7FFFFFFF;
    EXPECT_NE(std::string::npos, Page(0).find("Done1of26"));
    CompleteAll();
    summary = Page(0);
    EXPECT_NE(std::string::npos, summary.find("Alldone")) << summary;
    EXPECT_EQ(std::string::npos, summary.find("Done"));

    // A page done shows its picture and text 239; one not done its locked picture under the lock.
    std::string done = Page(5);
    ASSERT_EQ(1u, slotSprites[4].drawn.size());
    EXPECT_EQ(11, slotSprites[4].drawn[0].module);
    EXPECT_TRUE(slotSprites[0].drawn.empty());
    EXPECT_NE(std::string::npos, done.find("T1535T239"));
    for (int& value : game->m_achievements) value = 0;
    Page(5);
    ASSERT_EQ(1u, slotSprites[4].drawn.size());
    EXPECT_EQ(37, slotSprites[4].drawn[0].module);
    ASSERT_EQ(1u, slotSprites[0].drawn.size());
    EXPECT_EQ(492 & 0xFF, slotSprites[0].drawn[0].module);  // the fixture sprite's modules are bytes

    // Progress by group: the hidden marks by the level of each, the levels finished without
    // dying by campaign.
    struct Case {
        int page, counter, bits;
        char const* lines;
    } const cases[] = {
        {11, 10, 0x3, "G02/2G10/5G20/10G30/9G40/6"},
        {11, 10, 0x7FFFFFFF, "G02/2G15/5G210/10G39/9G45/6"},
        {21, 11, 0x7, "G01/1G12/2G20/3G30/5G40/2"},
        {21, 11, 0x1C48, "G00/1G10/2G21/3G32/5G42/2"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.lines);
        for (int& value : game->m_achievements) value = 0;
        game->m_achievements[c.counter] = c.bits;
        std::string text = Page(c.page);
        EXPECT_NE(std::string::npos, text.find(c.lines)) << text;
    }
}

}  // namespace
