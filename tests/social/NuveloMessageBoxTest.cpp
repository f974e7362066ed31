// The overlay's message box: its two layouts, its texts and its confirm menu, painted
// through a recording handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"
#include "tests/social/NuveloWidgetFixture.h"

// Checks which points the message box covers, the menu it builds and the calls it paints. The
// layout is state the setters share: SetButtonType switches to the taller frame with buttons, and
// a later SetText switches back to the plain one, so the text has to be set first. The confirm
// menu is a separate object: the caller owns it and passes it the touches and updates itself.
TEST(NuveloMessageBox, LayoutsAndTexts) {
    CNuveloMessageBox box("Title", "Body");
    EXPECT_FALSE(box.HasButtons());
    EXPECT_TRUE(box.IsOn({99, 85}));
    EXPECT_TRUE(box.IsOn({378, 234}));
    EXPECT_FALSE(box.IsOn({379, 85}));
    EXPECT_FALSE(box.IsOn({99, 84}));

    box.SetButtonType(1);
    EXPECT_TRUE(box.HasButtons());
    // The plain box covers y 85 to 234, 150 high; the button layout starts ten higher, at 75, and
    // is 165 high, so it reaches 239.
    EXPECT_TRUE(box.IsOn({99, 75}));
    EXPECT_EQ(165, box.GetRect().height);
    box.SetText(nullptr);  // keeps the body, back to the plain layout
    EXPECT_STREQ("Body", box.GetText());
    EXPECT_FALSE(box.HasButtons());
    EXPECT_FALSE(box.IsOn({99, 75}));

    box.SetTitle(nullptr);
    EXPECT_STREQ("Title", box.GetTitle());
    // The setter gets the very pointer the box gave out, so it must not drop the old text before
    // it has taken the new one.
    box.SetTitle(box.GetTitle());  // the box's own texts may be passed
    box.SetText(box.GetText());
    EXPECT_STREQ("Title", box.GetTitle());
    EXPECT_STREQ("Body", box.GetText());
    box.SetButtonType(7);
    EXPECT_TRUE(box.HasButtons());
    box.SetText("Other");
    EXPECT_STREQ("Other", box.GetText());
    EXPECT_FALSE(box.HasButtons());
}

TEST(NuveloMessageBox, ConfirmMenu) {
    ClickRecorder observer;
    CNuveloMessageBox box(nullptr, nullptr);
    std::unique_ptr<NuveloMenu> menu(box.GenerateConfirmMenu(&observer));
    ASSERT_EQ(2, menu->GetItemCount());
    struct Expected {
        int id, x, y, w, h, normal, pressed;
    } const expected[] = {{1793, 141, 182, 63, 45, 135, 136}, {1792, 276, 182, 63, 45, 133, 134}};
    for (int i = 0; i < 2; ++i) {
        NuveloMenuItem* item = menu->GetItem(i);
        Expected const& e = expected[i];
        EXPECT_EQ(e.id, item->GetId());
        nuvelo::_TouchRect r = item->GetRect();
        EXPECT_EQ((std::vector<int>{e.x, e.y, e.w, e.h}), (std::vector<int>{r.x, r.y, r.width, r.height}));
        EXPECT_EQ(nullptr, item->GetTitle());
        ASSERT_NE(nullptr, item->GetPic());
        ASSERT_NE(nullptr, item->GetSelPic());
        EXPECT_EQ((std::vector<int>{0, e.normal, 0, 0}),
                  (std::vector<int>{item->GetPic()->sprite, item->GetPic()->frame, item->GetPic()->x,
                                    item->GetPic()->y}));
        EXPECT_EQ(e.pressed, item->GetSelPic()->frame);
    }
    // The accept button clicks through to the observer.
    menu->HandleEvent(Touch(nuvelo::_event::kPressed, 300, 200));
    // Twelve held frames outlast the menu's wait of six, so the release itself clicks; (300, 200)
    // is inside the right button, x 276 to 338 and y 182 to 226.
    for (int i = 0; i < 12; ++i) menu->HandleEvent(Touch(nuvelo::_event::kHeld, 300, 200)), menu->Update();
    menu->HandleEvent(Touch(nuvelo::_event::kReleased, 300, 200));
    EXPECT_EQ(std::vector<int>{1792}, observer.clicks);
}

TEST(NuveloMessageBox, PaintOrder) {
    WidgetHandler screen;
    {  // no texts: the dim and the plain frame only, in a pass of their own
        CNuveloMessageBox box(nullptr, nullptr);
        box.Repaint(&screen);
        EXPECT_EQ((std::vector<std::string>{"end", "begin 320 480", "region 0 500 8 6 0 0 0 colour 80000000 blend 1",
                                            "region 20 500 8 6 0 0 0 colour 80000000 blend 0"}),
                  screen.Calls());
        EXPECT_FALSE(screen.g.IsTextureBlend());
    }
    screen.g.SetARGBColor(0xFFFFFFFFu);
    CNuveloMessageBox box("AB", "C D");
    box.SetButtonType(1);
    box.Repaint(&screen);
    std::vector<std::string> calls = screen.Calls();
    // The pass's end and begin, two pictures, two title glyphs and two body glyphs. The space
    // makes no call but still takes 10 pixels, so D lands at 225 + 20 = 245.
    ASSERT_EQ(8u, calls.size());
    EXPECT_EQ("end", calls[0]);
    EXPECT_EQ("begin 320 480", calls[1]);
    // Only the start of the line is compared, as the recorder can add the colour and blend after
    // the position.
    EXPECT_EQ(0u, calls[2].find("region 0 500 8 6 0 0 0"));
    EXPECT_EQ(0u, calls[3].find("region 132 500 8 6 0 0 0"));
    // Title in font 1 from its top-left corner at (139, 89).
    EXPECT_EQ(0u, calls[4].find("region 33 1 10 12 0 139 89"));
    EXPECT_EQ(0u, calls[5].find("region 34 1 10 12 0 149 89"));
    // Body in font 3, 30 pixels wide, centred on (240, 150).
    EXPECT_EQ(0u, calls[6].find("region 35 3 10 12 0 225 144"));
    EXPECT_EQ(0u, calls[7].find("region 36 3 10 12 0 245 144"));
}
