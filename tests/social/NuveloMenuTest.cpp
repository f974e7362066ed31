// The overlay's buttons and menus: selection, the click's timing, enabling, titles and
// pictures, painted through a recording handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "social/shell/NuveloMenu.h"
#include "tests/social/NuveloWidgetFixture.h"

using nuvelo::_event;

namespace {

// One frame as a screen runs it: the menu's Update(), then the frame's touch event.
struct Frames {
    Frames(NuveloMenu& m, ClickRecorder& c) : menu(m), clicks(c) {}
    NuveloMenu& menu;
    ClickRecorder& clicks;
    int frame = 0;
    std::vector<int> clickedInUpdate;  // frame numbers
    std::vector<int> clickedInEvent;

    void Run(int phase, int x, int y) {
        size_t before = clicks.clicks.size();
        menu.Update();
        if (clicks.clicks.size() != before) clickedInUpdate.push_back(frame);
        before = clicks.clicks.size();
        menu.HandleEvent(Touch(phase, x, y));
        if (clicks.clicks.size() != before) clickedInEvent.push_back(frame);
        ++frame;
    }
};

}  // namespace

TEST(NuveloMenu, TheClickWaitsForTheFingerAndSixFrames) {
    ClickRecorder observer;
    {  // a tap: pressed in frame 0, released in frame 1, clicked in the Update() of frame 7
        NuveloMenu menu(0, 0);
        menu.AddMenuItem(&observer, 42, nullptr, Rect(10, 10, 50, 30));
        Frames run(menu, observer);
        run.Run(_event::kPressed, 20, 20);
        EXPECT_TRUE(menu.GetItem(0)->IsSelected());
        run.Run(_event::kReleased, 20, 20);
        for (int i = 0; i < 8; ++i) run.Run(_event::kNone, 0, 0);
        EXPECT_EQ(std::vector<int>{7}, run.clickedInUpdate);
        EXPECT_TRUE(run.clickedInEvent.empty());
        EXPECT_EQ(std::vector<int>{42}, observer.clicks);
        EXPECT_FALSE(menu.GetItem(0)->IsSelected());
        EXPECT_EQ(-1, menu.GetSelected());
        EXPECT_EQ(-1, menu.GetFrameCounter());
    }
    observer.clicks.clear();
    {  // held ten frames: the release itself clicks
        NuveloMenu menu(0, 0);
        menu.AddMenuItem(&observer, 7, nullptr, Rect(10, 10, 50, 30));
        Frames run(menu, observer);
        run.Run(_event::kPressed, 20, 20);
        for (int i = 0; i < 9; ++i) run.Run(_event::kHeld, 20, 20);
        EXPECT_TRUE(observer.clicks.empty());
        run.Run(_event::kReleased, 20, 20);
        EXPECT_EQ(std::vector<int>{10}, run.clickedInEvent);
        for (int i = 0; i < 8; ++i) run.Run(_event::kNone, 0, 0);
        EXPECT_EQ(std::vector<int>{7}, observer.clicks);  // once
    }
    observer.clicks.clear();
    {  // dragged off every item: no click; the frames counted stay counted
        NuveloMenu menu(0, 0);
        menu.AddMenuItem(&observer, 7, nullptr, Rect(10, 10, 50, 30));
        Frames run(menu, observer);
        run.Run(_event::kPressed, 20, 20);
        run.Run(_event::kHeld, 20, 20);
        run.Run(_event::kHeld, 20, 20);
        run.Run(_event::kHeld, 200, 200);
        EXPECT_EQ(-1, menu.GetSelected());
        EXPECT_FALSE(menu.GetItem(0)->IsSelected());
        run.Run(_event::kReleased, 200, 200);
        for (int i = 0; i < 10; ++i) run.Run(_event::kNone, 0, 0);
        EXPECT_TRUE(observer.clicks.empty());
        EXPECT_EQ(2, menu.GetFrameCounter());
        // A release outside the selected item is not the menu's either.
        run.Run(_event::kPressed, 20, 20);
        EXPECT_FALSE(menu.HandleEvent(Touch(_event::kReleased, 100, 100)));
        EXPECT_EQ(0, menu.GetSelected());
    }
}

TEST(NuveloMenu, SlotsOverlapAndOrigin) {
    ClickRecorder observer;
    NuveloMenu menu(100, 50);
    EXPECT_TRUE(menu.IsEmpty());
    for (int id = 0; id < 11; ++id) menu.AddMenuItem(&observer, id, nullptr, Rect(0, 0, 40, 40));
    EXPECT_EQ(NuveloMenu::kMaxItems, menu.GetItemCount());
    EXPECT_EQ(nullptr, menu.GetItem(10));
    EXPECT_EQ(nullptr, menu.GetItem(-1));
    EXPECT_EQ(nullptr, menu.GetItemById(10));
    EXPECT_EQ(100, menu.GetItem(0)->GetRect().x);  // moved by the origin
    EXPECT_EQ(50, menu.GetItem(0)->GetRect().y);
    // All ten overlap: the last enabled slot wins, a disabled one is passed over.
    EXPECT_TRUE(menu.HandleEvent(Touch(_event::kPressed, 110, 60)));
    EXPECT_EQ(9, menu.GetSelected());
    menu.GetItem(9)->SetEnable(false);
    EXPECT_TRUE(menu.HandleEvent(Touch(_event::kHeld, 110, 60)));
    EXPECT_EQ(8, menu.GetSelected());
    EXPECT_FALSE(menu.GetItem(9)->IsSelected());
    EXPECT_FALSE(menu.HandleEvent(Touch(_event::kPressed, 10, 10)));  // the origin moved them away
    EXPECT_FALSE(menu.HandleEvent(Touch(_event::kNone, 110, 60)));

    NuveloMenuItem* item = menu.GetItemById(3);
    ASSERT_NE(nullptr, item);
    item->SetVisible(false);
    item->SetEnable(true);  // an invisible item stays disabled
    EXPECT_FALSE(item->IsEnable());
    item->SetVisible(true);
    EXPECT_TRUE(item->IsEnable());
    menu.SetAllVisible(false);
    EXPECT_FALSE(menu.HandleEvent(Touch(_event::kPressed, 110, 60)));
    menu.RemoveAll();
    EXPECT_TRUE(menu.IsEmpty());
    EXPECT_EQ(nullptr, menu.GetItem(0));
}

TEST(NuveloMenu, ItemDefaultsAndSetters) {
    NuveloMenuItem item(nullptr, 5, Rect(10, 20, 61, 31), "Go");
    EXPECT_STREQ("Go", item.GetTitle());
    EXPECT_EQ(2, item.GetFontIndex());
    EXPECT_EQ(-1, item.GetLineSpacing());
    EXPECT_EQ(30, item.GetTitleX());
    EXPECT_EQ(15, item.GetTitleY());
    EXPECT_EQ(3, item.GetTitleAnchor());
    EXPECT_EQ(63, item.GetWrapWidth());
    EXPECT_EQ(nullptr, item.GetPic());
    item.OnClicked();  // no observer: nothing happens

    item.SetFont(-1, 5);
    EXPECT_EQ(2, item.GetFontIndex());
    EXPECT_EQ(-1, item.GetLineSpacing());
    item.SetFont(1, 7);
    EXPECT_EQ(1, item.GetFontIndex());
    EXPECT_EQ(7, item.GetLineSpacing());
    item.SetTitlePos(10, 10, 20, 0);
    EXPECT_EQ(63, item.GetWrapWidth());
    EXPECT_EQ(20, item.GetTitleAnchor());
    item.SetTitlePos(1, 2, 3, 40);
    EXPECT_EQ(40, item.GetWrapWidth());
    item.SetTitle(nullptr);
    EXPECT_STREQ("Go", item.GetTitle());
    item.SetTitle(item.GetTitle());  // its own title
    EXPECT_STREQ("Go", item.GetTitle());
}

TEST(NuveloMenu, PicturesAndTitlePainted) {
    WidgetHandler screen;
    NuveloMenu menu(0, 0);
    menu.AddMenuItem(nullptr, 1, "ab", Rect(100, 50, 60, 30));
    menu.AddMenuItem(nullptr, 2, nullptr, Rect(300, 50, 60, 30));
    NuveloMenuItem* titled = menu.GetItem(0);
    NuveloMenuItem* pictured = menu.GetItem(1);
    titled->SetPic(0, 8, 100, 50);
    titled->SetSelPic(0, -1, 100, 50);  // cannot show: the normal picture stays while pressed
    pictured->SetPic(0, 10, 300, 50);
    pictured->SetSelPic(0, 11, 300, 50);

    menu.Repaint(&screen);
    EXPECT_EQ((std::vector<std::string>{"8@100,50", "10@300,50"}), screen.Frames());
    titled->SetSelected(true);
    pictured->SetSelected(true);
    menu.Repaint(&screen);
    EXPECT_EQ((std::vector<std::string>{"8@100,50", "11@300,50"}), screen.Frames());

    // The title: two 10-pixel glyphs of font 2 centred on the rectangle's centre (130, 65),
    // with the item's line spacing only while it paints.
    titled->SetSelected(false);
    titled->SetFont(2, 9);
    screen.fonts[2].SetLineSpacing(4);
    titled->Repaint(&screen);
    std::vector<std::string> calls = screen.Calls();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("region 8 500 8 6 0 100 50", calls[0]);
    EXPECT_EQ("region 65 2 10 12 0 120 59", calls[1]);
    EXPECT_EQ("region 66 2 10 12 0 130 59", calls[2]);
    EXPECT_EQ(4, screen.fonts[2].GetLineSpacing());

    titled->SetEnable(false);  // painted the same
    titled->Repaint(&screen);
    EXPECT_EQ(3u, screen.Calls().size());
    titled->SetVisible(false);
    titled->Repaint(&screen);
    EXPECT_TRUE(screen.Calls().empty());
}
