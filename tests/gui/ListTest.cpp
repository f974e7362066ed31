// List menus: the state a menu opens with, the hover sound of bottom buttons, the pressed
// animation before an action, drag scrolling with its clamp and spring, the fade-in, and
// page swipes of the paged screen.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/gui/GuiFixture.h"

using datakit::GraphItem;
using datakit::TouchArea;

namespace {

const int B = Main::MENU_BOTTOM_BUTTON;
const int D = Main::MENU_DISABLED;
const int H = Main::MENU_HIDDEN;

TEST_F(GuiTest, OpeningAMenuCountsEntriesAndBottomButtons) {
    SetRow(1, {1, 3, 4 | H | D, 5, 6, 168 | B, 169 | B});
    game->InitCurrentMenu(1, -1);
    EXPECT_EQ(7, game->m_menuItemCount);
    EXPECT_EQ(2, game->m_menuBottomButtonCount);
    EXPECT_EQ(5, game->m_menuVisibleRows);
    EXPECT_EQ(-2, game->m_lastTouchedArea);
    SetRow(21, {300, 171, 172, 168 | B | H});
    game->InitCurrentMenu(21, 243);
    EXPECT_EQ(4, game->m_menuVisibleRows);
    EXPECT_EQ(1, game->m_menuBottomButtonCount);

    EXPECT_EQ(1, game->GetMenuItem(21, 171));
    EXPECT_EQ(-1, game->GetMenuItem(21, 999));
    EXPECT_EQ(-1, game->GetMenuItem(69, 171));
    EXPECT_EQ(-1, game->EnableMenuItem(1567, false, -1));
    EXPECT_EQ(2, game->EnableMenuItem(172, false, -1));
    EXPECT_EQ(172 | D | H, Main::MENU_ITEMS[21][2]);
    game->EnableMenuItem(172, true, D);
    EXPECT_EQ(172 | H, Main::MENU_ITEMS[21][2]);
}

class ListPage : public GuiTest {
protected:
    // Screen 10: arrows 0 and 1, the clip area 2, the band 3 (y 40, 200 high), rows from
    // area 4 every 40 px, then the bottom buttons.
    void SetUp() override {
        GuiTest::SetUp();
        std::vector<datakit::GuiItem> items = {GraphItem(440, 40, 5, 0), GraphItem(440, 220, 5, 0),
                                               datakit::TextBox(0, 40, 480, 200), GraphItem(0, 40, 5, 0).Set(6, 200)};
        for (int i = 0; i < 10; ++i) items.push_back(TouchArea(20, 40 + 40 * i, 400, 39, 60, -1));
        SetLayout(10, items);
        game->m_guiScreen = 10;
        game->m_firstRowArea = 4;
    }
    void Open(std::vector<int> row) {
        SetRow(10, row);
        game->m_scrollTarget = 40;
        game->InitCurrentMenu(10, 11);
    }
    // One update of a scrollable list page's touch steps; true when UpdateDrag reported a drag.
    bool Step() {
        Begin();
        int held = game->GetFirstTouchArea(2, 10);
        game->ProcessOptionSelected(held);
        game->m_touchedArea = held;
        bool drag = game->UpdateDrag(2, 3, 4);
        End();
        return drag;
    }
};

TEST_F(ListPage, SlidingOntoAnEnabledBottomButtonSoundsOnce) {
    Open({20, 21, 22, 168 | B, 169 | B | D});  // areas 4-6 rows, 7 and 8 the bottom buttons
    Press(1, 100, 50);
    Step();
    Drag(1, 100, 60);  // within the row: nothing
    Step();
    EXPECT_EQ(0, SoundStarts());
    Drag(1, 100, 170);  // onto bottom button 168 (area 7)
    Step();
    EXPECT_EQ(1, SoundStarts());
    EXPECT_EQ(148, mixer.SoundOn(0));
    Drag(1, 100, 175);
    Step();
    Drag(1, 100, 210);  // onto the disabled one
    Step();
    Drag(1, 100, 90);  // back to a row
    Step();
    EXPECT_EQ(1, SoundStarts());
}

TEST_F(ListPage, DragStartsPastThirtyPixelsAndShortListsNeverScroll) {
    Open({20, 21, 22, 23, 168 | B});
    Press(1, 100, 100);
    Step();
    Drag(1, 100, 200);
    EXPECT_FALSE(Step());  // four entries fit: nothing scrolls
    EXPECT_EQ(40 + 40, L(10)->GetParamValue(5, 3));
    Release(1, 100, 200);
    Step();

    Open({20, 21, 22, 23, 24, 25, 26, 27, 168 | B});
    for (int moved : {30, 31}) {
        SCOPED_TRACE(moved);
        game->ResetTouches();
        game->m_dragActive = 0;
        Press(1, 100, 100);
        Step();
        Drag(1, 100, 100 - moved);
        EXPECT_EQ(moved == 31, Step());
        Release(1, 100, 100 - moved);
        Step();
    }
}

TEST_F(ListPage, HeldTargetIsClampedAndTheListSpringsOntoARow) {
    Open({20, 21, 22, 23, 24, 25, 26, 27, 168 | B});  // 8 rows, 5 visible
    Press(1, 100, 235);
    Step();
    for (int y = 195; y >= 45; y -= 10) {  // inside the clip area all the way
        Drag(1, 100, y);
        Step();
        EXPECT_GE(game->m_scrollTarget, 40 - 20 - 40 * 3);
    }
    EXPECT_FLOAT_EQ(-100.0f, game->m_scrollTarget);
    Release(1, 100, 45);
    Step();
    for (int i = 0; i < 80; ++i) Step();
    EXPECT_NEAR(game->m_scrollTarget, game->m_scrollPos, 0.5f);
    EXPECT_FLOAT_EQ(-80.0f, game->m_scrollTarget);  // the last row that can stand at the top
    EXPECT_NEAR(40, L(10)->GetParamValue(4 + 3, 3), 1);  // rests on the snap line (the spring ends within 1 px)
    EXPECT_EQ(5, L(10)->GetParamValue(4 + 3, 0));
    EXPECT_EQ(-1, L(10)->GetParamValue(4, 0));       // above the band: no touches
    EXPECT_EQ(0, L(10)->GetParamValue(0, 0));        // up arrow shown
    EXPECT_EQ(-1, L(10)->GetParamValue(1, 0));       // nothing more below

    Press(1, 100, 45);  // a pull past the top springs back to row 0
    Step();
    for (int y = 85; y <= 235; y += 10) {
        Drag(1, 100, y);
        Step();
    }
    EXPECT_FLOAT_EQ(60.0f, game->m_scrollTarget);
    Drag(1, 100, 300);  // leaving the clip area ends the drag at once
    EXPECT_TRUE(Step());  // this frame still reports it (its release is dropped)
    EXPECT_EQ(0, game->m_dragActive);
    Release(1, 100, 300);
    Step();
    for (int i = 0; i < 80; ++i) Step();
    EXPECT_FLOAT_EQ(40.0f, game->m_scrollTarget);
    EXPECT_NEAR(40, L(10)->GetParamValue(4, 3), 1);
    EXPECT_EQ(-1, L(10)->GetParamValue(0, 0));
    EXPECT_EQ(0, L(10)->GetParamValue(1, 0));
}

TEST_F(GuiTest, FadeInOpacitySequence) {
    SetRow(10, {20, 21, 168 | B});
    game->InitCurrentMenu(10, 11);
    game->m_listFading = 1;
    game->m_listFadeTarget = 10.0f;
    std::vector<float> seen = {game->GetListOpacity()};
    for (int i = 0; i < 6; ++i) {
        game->UpdateGrid();
        seen.push_back(game->GetListOpacity());
    }
    std::vector<float> expected = {0, 0, 0, 0.1f, 0.3f, 0.5f, 1};
    ASSERT_EQ(expected.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(expected[i], seen[i], 1e-6) << i;
}

class PagedMenu : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        MakeFonts();
        Slot(5, 70, {{60, 61, 62}});
        std::vector<datakit::GuiItem> items(19, GraphItem(0, 0, 5, 0, -1, 0));
        items.push_back(TouchArea(200, 280, 80, 30, 60, 0));  // 19: back button, pressed animation 0
        items.push_back(TouchArea(0, 0, 1, 1));               // 20
        items.push_back(TouchArea(0, 40, 480, 220));          // 21: the page clip
        SetLayout(42, items);
        SetRow(38, {1590, 168 | B});
        SetRow(40, {1600, 1608, 1601, 1611, 1602, 1612, 168 | B});  // 3 pages
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(38, 12, -1);
        game->m_menu->PushMenu(40, 42, -1);
    }
    void Update() {
        Begin();
        game->UpdateGUI(42);
        End();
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
};

TEST_F(PagedMenu, ActionComesInTheUpdateAfterThePressedLookWasShown) {
    for (int i = 0; i < 6; ++i) Update();  // the fade-in ignores touches
    EXPECT_FALSE(game->m_listFading);
    Press(1, 210, 290);
    Release(1, 210, 290);
    Update();
    EXPECT_EQ(19, game->m_pressedArea);
    int frames = 0;
    while (!game->m_pressedAnimDone && frames < 10) {
        game->PaintMenuItem(42, 19, 6, 1.0f, 6, 0);
        ++frames;
        if (!game->m_pressedAnimDone) {
            Update();
            EXPECT_EQ(40, game->m_menu->GetCurrentMenu());
        }
    }
    EXPECT_EQ(3, frames);  // the three frames of the pressed animation
    EXPECT_EQ(40, game->m_menu->GetCurrentMenu());
    int before = SoundStarts();
    Update();
    EXPECT_EQ(38, game->m_menu->GetCurrentMenu());
    EXPECT_EQ(before + 1, SoundStarts());
    EXPECT_EQ(145, mixer.SoundOn(0));
}

TEST_F(PagedMenu, ShortSwipesSpringBackLongOnesTurnAndWrap) {
    for (int i = 0; i < 6; ++i) Update();
    struct Case {
        int dx, page;
    } cases[] = {{-100, 0}, {100, 0}, {-150, 1}, {-150, 2}, {-150, 0}, {150, 2}, {150, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.dx);
        Swipe(c.dx);
        EXPECT_EQ(c.page, game->m_menuPage);
        EXPECT_LT(std::fabs(game->m_pageOffset), 1.0f);  // drawn at the whole pixel 0
        EXPECT_FLOAT_EQ(0.0f, game->m_scrollSpeed);
    }
    EXPECT_EQ(40, game->m_menu->GetCurrentMenu());  // a swipe never presses the button
}

}  // namespace
