// The initial menu table: every row's length and bottom buttons, a few rows entry by entry,
// and the restore of the table after the pages have changed it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/Main.h"

namespace {

// Short names for the flag bits that are OR-ed onto an entry's text number, so a row below reads
// like the table: 8 | B | N is text 8 with two flags set.
const int B = Main::MENU_BOTTOM_BUTTON;
const int N = Main::MENU_NO_TEXT;
const int D = Main::MENU_DISABLED;
const int H = Main::MENU_HIDDEN;
const int W = Main::MENU_WRAPPED;
const int L = Main::MENU_LEFT_ALIGNED;
const int A = Main::MENU_NO_ARROW;

struct RowShape {
    // entries counts the bottom buttons too: {8, 3} is five list entries followed by three bottom
    // buttons.
    int entries, bottom;
};

// Entries up to the terminator and how many of them are bottom buttons, rows 0..68.
const RowShape kShapes[Main::kMenuRows] = {
    {8, 3},  {7, 2},  {4, 1},  {14, 1}, {6, 1},  {3, 1},  {4, 1},  {6, 1},  {3, 1},  {4, 1},   // 0-9
    {8, 1},  {7, 1},  {4, 1},  {8, 1},  {4, 1},  {10, 1}, {8, 1},  {8, 1},  {10, 2}, {6, 1},   // 10-19
    {11, 1}, {4, 1},  {4, 1},  {2, 1},  {2, 1},  {2, 1},  {2, 1},  {2, 1},  {2, 1},  {2, 1},   // 20-29
    {4, 1},  {4, 1},  {4, 1},  {4, 1},  {4, 1},  {4, 1},  {4, 1},  {3, 1},  {6, 1},  {9, 1},   // 30-39
    {23, 1}, {25, 1}, {11, 1}, {9, 1},  {3, 1},  {4, 1},  {4, 1},  {55, 1}, {17, 1}, {27, 1},  // 40-49
    {2, 1},  {3, 1},  {3, 1},  {3, 1},  {2, 2},  {7, 1},  {4, 1},  {7, 7},  {7, 2},  {2, 2},   // 50-59
    {10, 4}, {9, 2},  {8, 2},  {2, 2},  {7, 2},  {3, 2},  {4, 1},  {3, 1},  {3, 0},            // 60-68
};

// Copies a row up to its first negative value, or up to kMenuRowLength if it has none. Zero does
// not end a row, so an entry with no text number still counts.
std::vector<int> Row(int menu) {
    std::vector<int> row;
    for (int i = 0; i < Main::kMenuRowLength && Main::MENU_ITEMS[menu][i] >= 0; ++i) {
        row.push_back(Main::MENU_ITEMS[menu][i]);
    }
    return row;
}

// MENU_ITEMS is shared by the whole process and the tests write to it, so it is reset on both
// sides of each test to keep edits from leaking into another.
class MenuTableTest : public ::testing::Test {
protected:
    void SetUp() override { Main::ResetMenuItems(); }
    void TearDown() override { Main::ResetMenuItems(); }
};

TEST_F(MenuTableTest, EveryRowHasItsLengthBottomButtonsLastAndZerosAfterTheTerminator) {
    for (int menu = 0; menu < Main::kMenuRows; ++menu) {
        SCOPED_TRACE(menu);
        std::vector<int> row = Row(menu);
        // Stops the test on a wrong length, because the checks below index the row by its size.
        ASSERT_EQ(kShapes[menu].entries, static_cast<int>(row.size()));
        EXPECT_EQ(-1, Main::MENU_ITEMS[menu][row.size()]);
        for (int i = static_cast<int>(row.size()) + 1; i < Main::kMenuRowLength; ++i) {
            EXPECT_EQ(0, Main::MENU_ITEMS[menu][i]);
        }
        int bottom = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i] & B) {
                ++bottom;
            } else {
                // Once one bottom button has been counted, a plain entry fails here. In row 0 the
                // count stays 0 for indices 0 to 4, then rises to 3.
                EXPECT_EQ(0, bottom) << "list entry " << i << " after a bottom button";
            }
        }
        EXPECT_EQ(kShapes[menu].bottom, bottom);
    }
}

TEST_F(MenuTableTest, RowsAsThePagesGiveThem) {
    struct Case {
        int menu;
        std::vector<int> entries;
    };
    std::vector<Case> const cases = {
        // Multiplayer is open: its pages exist.
        {0, {1, 49, 16, 11, 5, 8 | B | N, 4 | B | N | L, 10 | B | N}},
        {1, {1, 1684, 11, 1694, 1688 | D | H, 8 | B | N, 4 | B | N | L}},
        {3, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 168 | B | N}},
        {4, {44, 45, 46, 47, 48, 168 | B | N}},
        {7, {37, 38, 39, 40, 41, 168 | B | N}},
        {9, {236, 237, 238, 168 | B | N}},
        {13, {17, 18, 19, 20, 21, 22 | D | H, 23 | D | H, 168 | B | N}},
        {19, {177, 180, 179, 13, 178, 168 | B | N}},
        {45, {244 | W, 171, 172, 168 | B | N | H}},
        // The server list: its column headers, refresh and join labels, back at the bottom.
        {55, {92, 88, 91, 90, 63, 55, 168 | B | N}},
        {57, {72 | B | L, 73 | B, 109 | B | L, 110 | B, 156 | B | W, 168 | B | N, 57 | B | N}},
        {60, {H, H, H, H, H, H, 1726 | B | A | L, 1727 | B | A | L, 1728 | B | A | L, 168 | B | N}},
        {64, {143 | A | L, 144 | A | L, 142, 145, 146, 147 | B | N, 168 | B | N}},
        {68, {180, 179, 178}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.menu);
        // Comparing whole vectors checks length, order and flags together. The six bare H entries
        // of row 60 count as well, giving 6 + 4 = 10.
        EXPECT_EQ(c.entries, Row(c.menu));
    }
    // The paged rows: pairs of title and text, then back.
    std::vector<int> trophies = Row(47);
    // Titles sit at even indices and their texts at odd ones. 27 pairs fill 0 to 53, so checking
    // the first and last pair leaves index 54 for the button.
    EXPECT_EQ(1503, trophies[0]);
    EXPECT_EQ(1530, trophies[1]);
    EXPECT_EQ(1529, trophies[52]);
    EXPECT_EQ(1556, trophies[53]);
    EXPECT_EQ(181 | B | N, trophies[54]);
    std::vector<int> notes = Row(49);
    EXPECT_EQ(43, notes[24]);
    EXPECT_EQ(294, notes[25]);
}

TEST_F(MenuTableTest, ResetGivesBackTheInitialTableAfterEdits) {
    // SetUp has just reset the table, so this copy holds the initial state, including the cells
    // after each terminator.
    static int initial[Main::kMenuRows][Main::kMenuRowLength];
    memcpy(initial, Main::MENU_ITEMS, sizeof(initial));

    Main::MENU_ITEMS[3][5] |= D;
    Main::MENU_ITEMS[65][0] = 151 | W;
    Main::MENU_ITEMS[0][6] &= ~N;
    // Row 68 has three entries, so index 3 is the cell that held its -1; until the reset, Row
    // would read on through the zeros.
    Main::MENU_ITEMS[68][3] = 7;  // past the terminator
    // Proves the edits really changed the table; otherwise the final comparison would pass even if
    // the reset did nothing.
    ASSERT_NE(0, memcmp(initial, Main::MENU_ITEMS, sizeof(initial)));

    Main::ResetMenuItems();
    EXPECT_EQ(0, memcmp(initial, Main::MENU_ITEMS, sizeof(initial)));
}

}  // namespace
