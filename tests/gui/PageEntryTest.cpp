// The paged screen's page painter: control layout labels, locks of unlockables and level
// notes, titles that are not drawn, and the lift of descriptions for UTF-16 glyph tables.
#include <gtest/gtest.h>

#include "tests/gui/GuiFixture.h"

using datakit::TextBox;

namespace {

class PageEntry : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        MakeFonts();
        Slot(0, 500, {{0, 1}});
        Slot(5, 60);
        std::vector<datakit::GuiItem> items(19, TextBox(0, 0, 10, 10));
        items[2] = TextBox(10, 40, 460, 30);
        items[3] = TextBox(30, 80, 420, 150);
        items[4] = TextBox(30, 200, 420, 60);
        items[5] = TextBox(0, 80, 480, 100);
        for (int i = 7; i <= 17; ++i) items[i] = TextBox(100 + i, 100 + i, 20, 20);
        items[18] = TextBox(0, 36, 480, 232);
        SetLayout(42, items);
        game->m_guiScreen = 42;
    }
    // The texts font `font` drew, split wherever the pen jumped back to the left.
    std::vector<std::string> Texts(int font) {
        std::vector<std::string> out;
        int lastX = 1 << 30;
        for (Drawn const& d : glyphSprites[font].drawn) {
            if (d.x <= lastX) out.emplace_back();
            out.back().push_back(static_cast<char>(d.module + 32));
            lastX = d.x;
        }
        return out;
    }
};

TEST_F(PageEntry, ControlLayoutLabelsOfTheLastPage) {
    SetRow(18, {252, 253, 252, 254, 252, 255, 252, 256, 171 | Main::MENU_BOTTOM_BUTTON, 168 | Main::MENU_BOTTOM_BUTTON});
    game->m_currentMenu = 18;
    game->PaintPageMenuEntry(3, 0, 1.0f);
    EXPECT_EQ((std::vector<std::string>{"T24", "T26", "T25"}), Texts(0));  // items 15, 16, 17
    EXPECT_EQ(115 + 10, glyphSprites[0].drawn[0].y + 5);                   // centred on item 15
    ASSERT_EQ(1u, slotSprites[5].drawn.size());
    EXPECT_EQ(44, slotSprites[5].drawn[0].module);  // layout picture p + 41
    EXPECT_EQ((std::vector<std::string>{"T252"}), Texts(1));
}

TEST_F(PageEntry, UnlockablesAndLevelNotesShowTheirLocks) {
    SetRow(48, {1625, 346, 1625, 347, 168 | Main::MENU_BOTTOM_BUTTON});
    game->m_currentMenu = 48;
    for (int slot = 0; slot < 18; ++slot) game->UnlockLevel(slot, true);
    game->PaintPageMenuEntry(1, 0, 1.0f);  // 347: achievement 16 not completed
    EXPECT_TRUE(Texts(1).empty());           // titles 1625 are not drawn
    EXPECT_EQ((std::vector<std::string>{"T235"}), Texts(0));
    ASSERT_EQ(2u, slotSprites[0].drawn.size());  // the picture and the lock over it
    ClearDrawn();
    game->m_achievements[17] = (1 << 0) | (1 << 11) | (1 << 12);  // levels 0, 11 and 12 done
    game->PaintPageMenuEntry(1, 0, 1.0f);
    EXPECT_EQ((std::vector<std::string>{"T336T347"}), Texts(0));  // the unlockable's text, then its description
    EXPECT_EQ(1u, slotSprites[0].drawn.size());
    ClearDrawn();
    game->UnlockLevel(9, false);
    game->PaintPageMenuEntry(0, 0, 1.0f);  // 346: level slot 9
    EXPECT_EQ((std::vector<std::string>{"T235"}), Texts(0));

    SetRow(49, {1600, 290, 1600, 291, 168 | Main::MENU_BOTTOM_BUTTON});
    game->m_currentMenu = 49;
    ClearDrawn();
    game->UnlockLevel(8, true);
    game->PaintPageMenuEntry(0, 0, 1.0f);  // note of slot 8 with its heading 277
    EXPECT_EQ((std::vector<std::string>{"T277T290"}), Texts(0));
    ClearDrawn();
    game->PaintPageMenuEntry(1, 0, 1.0f);  // slot 9 locked: text 234, no heading
    EXPECT_EQ((std::vector<std::string>{"T234"}), Texts(0));
}

TEST_F(PageEntry, DescriptionsMoveUpForUtf16GlyphTables) {
    SetRow(39, {1600, 1601, 168 | Main::MENU_BOTTOM_BUTTON});
    game->m_currentMenu = 39;
    game->m_pageOffset = 12.7f;
    game->PaintPageMenuEntry(0, 0, 1.0f);
    int y = glyphSprites[0].drawn.at(0).y, x = glyphSprites[0].drawn.at(0).x;
    int titleY = glyphSprites[1].drawn.at(0).y;
    ClearDrawn();
    // The same glyphs through a sorted UTF-16 table (glyph i draws code table[i]).
    std::vector<unsigned short> table(95);
    for (int i = 0; i < 95; ++i) table[i] = static_cast<unsigned short>(i == 0 ? 0 : i + 32);
    Font wide;
    wide.Init(glyphSprites[0], table.data(), 95, 1, 4, 2, 10);
    game->m_fonts[0] = &wide;
    game->PaintPageMenuEntry(0, 0, 1.0f);
    game->m_fonts[0] = &fonts[0];
    ASSERT_FALSE(glyphSprites[0].drawn.empty());
    int liftedY = glyphSprites[0].drawn[0].y;
    EXPECT_EQ(titleY, glyphSprites[1].drawn.at(0).y);  // titles stay
    ClearDrawn();
    wide.DrawStringWrapped(game->GetString(1601), 420, 240 + 12, 230, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER,
                           false, 0, -1);  // the description box's middle, unlifted
    EXPECT_EQ(glyphSprites[0].drawn.at(0).y - 3, liftedY);
    EXPECT_NE(0, y);
    EXPECT_GT(x, 200);  // centred on the box shifted by the page offset
}

}  // namespace
