// Layouts: the item words as read, the play-mode conversion of animated graph items,
// malformed entries, 16-bit stores and the forced-disabled flag across resets.
#include <gtest/gtest.h>

#include "tests/gui/GuiFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"

using datakit::GraphItem;
using datakit::RawItem;
using datakit::TouchArea;

namespace {

// The size is passed apart from the stream's real length, so that a test can claim more, fewer or
// a negative number of bytes. The caller owns the returned layout.
GUILevel* FromBytes(datakit::Bytes const& bytes, int size) {
    BufferStream in(1, static_cast<int>(bytes.size()), const_cast<uint8_t*>(bytes.data()));
    GUILevel* layout = new GUILevel();
    layout->LoadFromFile(in, size);
    return layout;
}

TEST(GuiLayout, ItemWordsReadBackAndAnimatedItemsStartAtFrameZero) {
    std::unique_ptr<GUILevel> layout(MakeLayout({
        TouchArea(10, 20, 100, 40, 60, 14, 0, 7),
        GraphItem(1, 2, 5, 7, 4),    // animation 4, file frame 7
        GraphItem(1, 2, 5, -2, 4),   // play once and hold
        GraphItem(1, 2, 5, -3, 4),   // play once and vanish
        GraphItem(1, 2, 5, 7, -1),   // no animation: frame kept
        RawItem({9, 33, -4, 5, 0}),  // c = 0: header words only
    }));
    ASSERT_EQ(6, layout->GetItemCount());
    // Five header words come first, and the fifth of them (7) counts the words that follow: 5 + 7
    // = 12 values in all.
    int const area[] = {5, 0, 10, 20, 7, 100, 40, 7, 0, 0, 60, 14};
    for (int p = 0; p < 12; ++p) EXPECT_EQ(area[p], layout->GetParamValue(0, p)) << p;
    // Parameter 6 is the frame and 7 the animation. A frame of 7 becomes 0, while -2 and -3 also
    // become 0 but leave a flag on the animation: 4 | 0x200 = 516 and 4 | 0x400 = 1028.
    EXPECT_EQ(4, layout->GetParamValue(1, 7));
    EXPECT_EQ(0, layout->GetParamValue(1, 6));
    EXPECT_EQ(4 | 0x200, layout->GetParamValue(2, 7));
    EXPECT_EQ(0, layout->GetParamValue(2, 6));
    // Read from the initial values, which shows that the conversion reaches them too and a reset
    // will not undo it.
    EXPECT_EQ(4 | 0x400, layout->GetInitialParamValue(3, 7));
    EXPECT_EQ(0, layout->GetParamValue(3, 6));
    EXPECT_EQ(-1, layout->GetParamValue(4, 7));
    EXPECT_EQ(7, layout->GetParamValue(4, 6));
    EXPECT_EQ(5, layout->GetParamCount(5));
    EXPECT_EQ(-4, layout->GetParamValue(5, 2));
    EXPECT_EQ(33, layout->GetParamValue(5, 1));
}

TEST(GuiLayout, MalformedEntriesStopAtTheEndOfTheData) {
    datakit::Bytes two = datakit::GuiLayout({TouchArea(1, 2, 3, 4), TouchArea(5, 6, 7, 8)});
    datakit::Bytes odd = two;
    odd.push_back(0x7F);
    // The count claims 200 words but two follow. The next two entries have a count of -3 and a
    // header of three words instead of five.
    datakit::Bytes overlong = datakit::GuiLayout({TouchArea(1, 2, 3, 4), RawItem({5, 0, 0, 0, 200, 1, 2})});
    datakit::Bytes negative = datakit::GuiLayout({TouchArea(1, 2, 3, 4), RawItem({5, 0, 0, 0, -3, 1, 2, 3})});
    datakit::Bytes cutHeader = datakit::GuiLayout({TouchArea(1, 2, 3, 4), RawItem({5, 0, 1})});
    struct Case {
        char const* name;
        datakit::Bytes bytes;
        int size, items;
    } cases[] = {
        {"empty", {}, 0, 0},
        {"negative size", two, -8, 0},
        {"odd size ignores its last byte", odd, static_cast<int>(odd.size()), 2},
        {"size larger than the stream", two, static_cast<int>(two.size()) + 100, 2},
        {"count past the end", overlong, static_cast<int>(overlong.size()), 1},
        {"negative count", negative, static_cast<int>(negative.size()), 1},
        {"header cut short", cutHeader, static_cast<int>(cutHeader.size()), 1},
    };
    // A bad item ends the reading but costs nothing before it, so each layout whose second item is
    // malformed keeps its first one.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<GUILevel> layout(FromBytes(c.bytes, c.size));
        EXPECT_EQ(c.items, layout->GetItemCount());
        if (c.items == 2) {
            EXPECT_EQ(8, layout->GetParamValue(1, 6));
        }
        // Items are numbered from 0, so this index is one past the last. In the empty layouts it
        // is 0, and then item 0 is missing as well.
        EXPECT_EQ(0, layout->GetParamValue(c.items, 2));  // past the items: 0, nothing read
        EXPECT_EQ(0, layout->GetParamValue(0, 99));
        layout->SetParamValue(c.items, 2, 1);  // ignored
    }
}

TEST(GuiLayout, StoresLowSixteenBitsAndResets) {
    std::unique_ptr<GUILevel> layout(MakeLayout({TouchArea(10, 20, 30, 40), GraphItem(0, 0, 1, 2)}));
    // 40000 does not fit a signed 16-bit word and reads back as 40000 - 65536 = -25536.
    layout->SetParamValue(0, 2, 40000);
    EXPECT_EQ(-25536, layout->GetParamValue(0, 2));
    layout->SetParamValue(0, 3, 99);
    // Resetting one parameter must leave its neighbour alone: y returns to 20 while x keeps the
    // stored value until everything is reset.
    layout->ResetParamValue(0, 3);
    EXPECT_EQ(20, layout->GetParamValue(0, 3));
    EXPECT_EQ(-25536, layout->GetParamValue(0, 2));
    layout->ResetAllValues();
    EXPECT_EQ(10, layout->GetParamValue(0, 2));
}

TEST(GuiLayout, ForcedDisabledFlagSurvivesResetsOnlyOnTouchAreas) {
    std::unique_ptr<GUILevel> layout(MakeLayout({TouchArea(0, 0, 10, 10), GraphItem(0, 0, 1, 2), TouchArea(5, 5, 1, 1)}));
    layout->SetTouchAreaForcedDisabledFlag(0, true);
    layout->SetTouchAreaForcedDisabledFlag(1, true);  // a graph item: nothing changes
    EXPECT_EQ(0, layout->GetParamValue(1, 9));
    layout->ResetAllValues();
    EXPECT_TRUE(layout->IsTouchAreaForcedDisabled(0));
    EXPECT_FALSE(layout->IsTouchAreaForcedDisabled(1));
    EXPECT_FALSE(layout->IsTouchAreaForcedDisabled(2));

    // Disabling overwrites the kind word of touch areas with -1 and passes over the graph item,
    // whose kind stays 0. Either reset brings the kind back, as items 2 and 0 show below.
    layout->DisableTouchAreas();
    EXPECT_EQ(-1, layout->GetParamValue(0, 0));
    EXPECT_EQ(-1, layout->GetParamValue(2, 0));
    EXPECT_EQ(0, layout->GetParamValue(1, 0));
    EXPECT_TRUE(layout->IsTouchAreaForcedDisabled(0));  // still a touch area by its initial kind
    layout->ResetParamValue(2, 0);
    EXPECT_EQ(5, layout->GetParamValue(2, 0));
    layout->ResetAllValues();
    EXPECT_EQ(5, layout->GetParamValue(0, 0));

    // The flag has outlived two full resets by now, so it takes an explicit call to clear it.
    layout->SetAllTouchAreasForcedDisabledFlag(false);
    EXPECT_FALSE(layout->IsTouchAreaForcedDisabled(0));
}

TEST_F(GuiTest, LoadGUIDataReadsAllLayoutsAndMissingEntriesAreEmpty) {
    // Entries run from 0 to 19. Entry 19 is present but has no bytes and 52 lies past the archive,
    // yet both must give a layout with no items, not a null pointer.
    std::vector<datakit::Bytes> entries(20);  // an archive of 20 entries only
    entries[3] = datakit::GuiLayout({TouchArea(1, 2, 3, 4), TouchArea(5, 6, 7, 8)});
    m_dir.WriteBin("gui", datakit::Archive(entries));
    game->LoadGUIData();
    ASSERT_NE(nullptr, L(52));
    EXPECT_EQ(2, L(3)->GetItemCount());
    EXPECT_EQ(0, L(19)->GetItemCount());
    EXPECT_EQ(0, L(52)->GetItemCount());
    // Deleting must also null the pointers, which is what the last check reads.
    game->DeleteGUIData();
    EXPECT_EQ(nullptr, L(3));
}

}  // namespace
