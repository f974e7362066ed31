// GUI screens (switching, the per-frame update, item animations, the popup over a screen
// without a page) and the Menu stack, popup and multiplayer menu slide.
#include <gtest/gtest.h>

#include "tests/gui/GuiFixture.h"

using datakit::GraphItem;
using datakit::TouchArea;

namespace {

// These tests call the game's GUI entry points and its Menu directly, then read back what they
// leave behind. Results show up in three places: the game's own fields, the layout values reached
// through L(screen)->GetParamValue, and the draws recorded by slotSprites and glyphSprites. Menu
// calls also write the game's current menu and screens, so the stack tests check both sides. Fades
// and slides depend on m_frameTime, which is set before the update that uses it. Touch input is
// queued first, then read by an update between Begin and End.
TEST_F(GuiTest, ScreenSwitchKeepsPreviousAndParentAsTheyAre) {
    game->m_guiScreen = 1;
    game->m_parentGuiScreen = -1;
    game->m_pressedArea = 4;
    game->SetGuiScreenId(16, 15);  // a new screen: previous 1, parent set after the init
    EXPECT_EQ(15, game->m_guiScreen);
    EXPECT_EQ(16, game->m_parentGuiScreen);
    EXPECT_EQ(1, game->m_prevGuiScreen);
    EXPECT_EQ(-1, game->m_pressedArea);
    game->SetGuiScreenId(-1, 15);  // the same screen: only the parent changes
    EXPECT_EQ(-1, game->m_parentGuiScreen);
    EXPECT_EQ(1, game->m_prevGuiScreen);
    // Puts 16 beneath 15 again, which the next call relies on: a switch to a screen that is not
    // the current parent would record 15 as the previous one.
    game->SetGuiScreenId(16, 15);
    game->SetGuiScreenId(-1, 16);  // back to the screen that was beneath: previous kept
    EXPECT_EQ(16, game->m_guiScreen);
    EXPECT_EQ(-1, game->m_parentGuiScreen);
    EXPECT_EQ(1, game->m_prevGuiScreen);
}

TEST_F(GuiTest, ItemAnimationsLoopHoldOrVanish) {
    // Two animations of three frames each: number 0 shows modules 4, 5, 6 and number 1 shows 7, 8,
    // 9. The last argument of the first three items below picks between them.
    Slot(3, 10, {{4, 5, 6}, {7, 8, 9}});
    SetLayout(0, {GraphItem(10, 10, 3, 0, 0),     // loops
                  GraphItem(10, 10, 3, -2, 1),    // holds its last frame
                  GraphItem(10, 10, 3, -3, 1),    // vanishes after its last frame
                  GraphItem(10, 10, 3, 0, 0, 0)});  // hidden: does not animate
    game->m_guiScreen = 0;
    std::vector<int> loop, hold, vanishDrawn;
    for (int frame = 0; frame < 5; ++frame) {
        game->UpdateGUI(0);  // a screen without a page still animates
        // Read after the update, so the first value recorded is already 1. Value 6 is the position
        // within the animation, not the module drawn.
        loop.push_back(L(0)->GetParamValue(0, 6));
        hold.push_back(L(0)->GetParamValue(1, 6));
        // The recorded draws pile up until cleared, and the size taken below must count this
        // frame's draw alone.
        ClearDrawn();
        game->PaintGraphItem(0, 2, 0, 0, 1.0f);
        vanishDrawn.push_back(static_cast<int>(slotSprites[3].drawn.size()));
    }
    EXPECT_EQ((std::vector<int>{1, 2, 0, 1, 2}), loop);  // 40 ms frames of 1 tick (40 ms)
    EXPECT_EQ((std::vector<int>{1, 2, 2, 2, 2}), hold);
    // Item 2 is drawn after the first update only. From the second on, when the holding item
    // stands at position 2, it paints nothing.
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 0}), vanishDrawn);
    EXPECT_EQ(0, L(0)->GetParamValue(3, 6));
    // Putting the position back to its start makes the vanished item drawable again, and module 7
    // is the first frame of animation 1.
    L(0)->ResetParamValue(2, 6);
    ClearDrawn();
    game->PaintGraphItem(0, 2, 0, 0, 0.5f);
    ASSERT_EQ(1u, slotSprites[3].drawn.size());
    EXPECT_EQ(7, slotSprites[3].drawn[0].module);
    EXPECT_FLOAT_EQ(0.5f, slotSprites[3].drawn[0].alpha);
    // The 0.5 applies to that one draw. The sprite is shared by the items of the slot, so its own
    // alpha has to be back at 1 afterwards.
    EXPECT_FLOAT_EQ(1.0f, slotSprites[3].GetAlpha());
}

// One update with no time elapsed and one of 40 ms leave the animation at position 1.
TEST_F(GuiTest, AFrameTimeOfZeroStillSteps) {
    Slot(3, 4, {{0, 1, 2}}, 0);
    SetLayout(0, {GraphItem(0, 0, 3, 0, 0)});
    game->m_frameTime = 0;
    game->UpdateGUI(0);
    game->m_frameTime = 40;
    game->UpdateGUI(0);
    EXPECT_EQ(1, L(0)->GetParamValue(0, 6));
}

TEST_F(GuiTest, ButtonWithoutPressedLookDropsThePress) {
    SetLayout(30, {TouchArea(0, 0, 10, 10), TouchArea(0, 20, 10, 10, 1, -1), TouchArea(0, 40, 10, 10, 60, -1)});
    game->m_guiScreen = 30;
    game->m_pressedArea = 2;
    game->UpdateGUI(30);
    EXPECT_EQ(2, game->m_pressedArea);  // frame 60: has a pressed look
    // Area 1 carries a 1 where area 2 carries 60, so its press is dropped. The done flag goes with
    // it, or it would be left set with no area pressed.
    game->m_pressedArea = 1;
    game->m_pressedAnimDone = true;
    game->UpdateGUI(30);
    EXPECT_EQ(-1, game->m_pressedArea);
    EXPECT_FALSE(game->m_pressedAnimDone);
}

// Gives the popup its page, screen 50: items 0 and 1 draw modules 1 and 2 of slot 4 as box and
// frame, item 2 holds the text and item 3 is the area that closes it.
class PopupTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        MakeFonts();
        Slot(4, 4);
        SetLayout(50, {GraphItem(0, 0, 4, 1), GraphItem(0, 0, 4, 2), datakit::TextBox(100, 100, 280, 120),
                       TouchArea(200, 200, 80, 20)});
    }
};

TEST_F(PopupTest, FadesOverAScreenWithoutAPageAndClosesOnAreaThree) {
    game->m_guiScreen = 0;
    game->m_pressedArea = 7;  // a press animation under way is dropped
    game->m_menu->SetPopup(300);
    EXPECT_EQ(-1, game->m_pressedArea);
    game->m_frameTime = 30;
    game->UpdateGUI(0);
    // 30 ms add 0.3, so the next update of the same length reaches 0.6.
    EXPECT_NEAR(0.3f, game->m_menu->GetPopupAlpha(), 1e-5);
    game->PaintGUI(0);
    ASSERT_EQ(2u, slotSprites[4].drawn.size());  // box, then the frame over the text
    EXPECT_EQ(1, slotSprites[4].drawn[0].module);
    EXPECT_NEAR(0.3f, slotSprites[4].drawn[1].alpha, 1e-5);
    EXPECT_EQ("T300", Text(1));
    EXPECT_EQ(0xFDE6AC, glyphSprites[1].drawn[0].colour);
    // The text is faded through the font sprite's alpha, which must return to 1 so that other text
    // is not drawn faded.
    EXPECT_FLOAT_EQ(1.0f, glyphSprites[1].GetAlpha());

    // The point lies inside area 3, which spans 200 to 280 across and 200 to 220 down. Press and
    // release are both queued before the one Begin, so a tap within a single frame must count.
    Press(1, 210, 205);
    Release(1, 210, 205);
    Begin();
    game->UpdateGUI(0);  // lifted on area 3 during the fade-in: fades out from 0.6
    End();
    EXPECT_EQ(Menu::POPUP_FADE_OUT, game->m_menu->GetPopupState());
    // Down from 0.6 by 0.3 an update: 0.3, then 0, where the state becomes closed.
    for (int i = 0; i < 2; ++i) game->UpdateGUI(0);
    EXPECT_NEAR(0.0f, game->m_menu->GetPopupAlpha(), 1e-5);
    EXPECT_EQ(Menu::POPUP_CLOSED, game->m_menu->GetPopupState());
    ClearDrawn();
    game->PaintGUI(0);
    EXPECT_TRUE(slotSprites[4].drawn.empty());
}

TEST_F(GuiTest, MenuStackKeepsTheCurrentMenuOnTop) {
    Menu& menu = *game->m_menu;
    menu.ResetMenu();
    EXPECT_EQ(-1, menu.GetCurrentMenu());
    EXPECT_EQ(-1, menu.GetCurrentGuiScreen());
    EXPECT_EQ(-1, menu.GetParentMenu());
    menu.PopMenu(1);  // empty: nothing
    menu.PushMenu(0, 1, -1);
    menu.PopMenu(1);  // one level: nothing
    EXPECT_EQ(1, menu.GetDepth());
    menu.PushMenu(4, 3, -1);
    menu.PushMenu(5, 4, 0);
    // The parent menu is the entry one level below the top, while the parent screen checked below
    // is the third argument of the last push.
    EXPECT_EQ(4, menu.GetParentMenu());
    EXPECT_EQ(5, game->m_currentMenu);
    EXPECT_EQ(0, game->m_parentGuiScreen);
    menu.PopMenu(1);
    EXPECT_EQ(4, game->m_currentMenu);
    EXPECT_EQ(3, game->m_guiScreen);
    // Popping restores the values menu 4 was pushed with, including its missing parent screen.
    EXPECT_EQ(-1, game->m_parentGuiScreen);
    menu.PopToMenu(7);  // not below: back to level 0
    EXPECT_EQ(0, menu.GetCurrentMenu());
    EXPECT_EQ(0, game->m_currentMenu);
    EXPECT_EQ(1, game->m_guiScreen);
    EXPECT_EQ(1, menu.GetDepth());

    // Level 0 is still held by menu 0, so the pushes of 11 to 19 fill the stack and the last four
    // are refused. A refused push must not reach the game's fields either.
    for (int i = 1; i < 14; ++i) menu.PushMenu(10 + i, 2, -1);  // 10 levels at most (screen 2 has no page)
    EXPECT_EQ(Menu::kDepth, menu.GetDepth());
    EXPECT_EQ(19, menu.GetCurrentMenu());
    EXPECT_EQ(19, game->m_currentMenu);
    menu.PopMenu(12);  // more than the levels below: refused
    EXPECT_EQ(Menu::kDepth, menu.GetDepth());
    menu.PopMenu(-1);
    EXPECT_EQ(Menu::kDepth, menu.GetDepth());
    menu.PopMenu(2);
    EXPECT_EQ(17, game->m_currentMenu);
    menu.PopToMenu(12);
    EXPECT_EQ(12, game->m_currentMenu);
    // Replaces the top entry, menu 12, with 40.
    menu.ChangeMenu(40, 42, -1);
    EXPECT_EQ(40, menu.GetCurrentMenu());
    EXPECT_EQ(40, game->m_currentMenu);
    menu.ResetMenu();
    menu.ChangeMenu(3, 3, -1);  // nothing to replace
    EXPECT_EQ(-1, menu.GetCurrentMenu());
}

TEST_F(GuiTest, DynamicStringsTakeTheLowestFreeSlot) {
    Menu& menu = *game->m_menu;
    unsigned short a[] = {'a', 0}, b[] = {'b', 'c', 0};
    EXPECT_EQ(0, menu.AddDynamicString(a));
    EXPECT_EQ(1, menu.AddDynamicString(b));
    menu.RemoveDynamicString(0);
    EXPECT_EQ(nullptr, menu.GetDynamicString(0));
    EXPECT_EQ(0, menu.AddDynamicString(b));
    // Tells the new string from the old one: the second unit of the removed string was its
    // terminator.
    EXPECT_EQ('c', menu.GetDynamicString(0)[1]);
    for (int i = 2; i < Menu::kDynamicStrings; ++i) menu.AddDynamicString(a);
    EXPECT_EQ(-1, menu.AddDynamicString(a));
    EXPECT_EQ(nullptr, menu.GetDynamicString(Menu::kDynamicStrings));
    menu.RemoveAllDynamicStrings();
    EXPECT_EQ(nullptr, menu.GetDynamicString(1));
}

TEST_F(GuiTest, MultiplayerMenuSlidesEightPixelsPerFortyMsFrame) {
    std::vector<datakit::GuiItem> hud(82, GraphItem(0, 0, 0, 0));
    // Each sliding item starts at 10 plus its index, so item 34, whose x is the menu's position,
    // starts at 44 and item 76 at 86.
    for (int item : {34, 35, 36, 76, 77, 78, 79, 80, 81}) hud[item] = GraphItem(10 + item, 0, 0, 0);
    SetLayout(16, hud);
    Menu& menu = *game->m_menu;
    menu.ResetMPIngameMenu();
    EXPECT_EQ(44, menu.GetMPIngameMenuX());
    // The argument is the state the slide starts from: false moves the menu towards 50 and ends
    // with it out, true moves it back.
    menu.SetMPIngameMenuOut(false);
    game->m_frameTime = 40;
    menu.UpdateMPIngameMenu();
    EXPECT_EQ(50, menu.GetMPIngameMenuX());  // 44 + 8, at most 50
    EXPECT_TRUE(menu.IsMPIngameMenuOut());
    // All items move by the same clamped step, here 6 and not 8, so that they keep their
    // distances.
    EXPECT_EQ(86 + 6, L(16)->GetParamValue(76, 2));

    L(16)->ResetAllValues();
    SetLayout(16, [&] {
        std::vector<datakit::GuiItem> items = hud;
        items[34] = GraphItem(-30, 0, 0, 0);
        return items;
    }());
    menu.ResetMPIngameMenu();
    menu.SetMPIngameMenuOut(false);
    std::vector<int> xs;
    // The limit of 20 ends the loop if the slide never reports that it is out.
    while (!menu.IsMPIngameMenuOut() && xs.size() < 20) {
        menu.UpdateMPIngameMenu();
        xs.push_back(menu.GetMPIngameMenuX());
    }
    EXPECT_EQ((std::vector<int>{-22, -14, -6, 2, 10, 18, 26, 34, 42, 50}), xs);  // ceil(80 / 8) frames
    EXPECT_EQ(-30 + 80, L(16)->GetParamValue(34, 2));
    menu.SetMPIngameMenuOut(true);  // slide back
    game->m_frameTime = 4;  // below 5 ms: no step
    menu.UpdateMPIngameMenu();
    EXPECT_EQ(50, menu.GetMPIngameMenuX());
    game->m_frameTime = 40;
    menu.UpdateMPIngameMenu();
    EXPECT_EQ(42, menu.GetMPIngameMenuX());
    // The menu stops counting as out with the first step back, long before the slide ends.
    EXPECT_FALSE(menu.IsMPIngameMenuOut());
}

}  // namespace
