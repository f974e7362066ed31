// Touch queries over a screen's touch areas, driven by press, drag and release sequences
// through the real touch slots.
#include <gtest/gtest.h>

#include "tests/gui/GuiFixture.h"

using datakit::GraphItem;
using datakit::TouchArea;

namespace {

// Feeds presses, drags and releases through the touch slots and checks which layout item each
// query answers with. A frame goes in a fixed order: events are queued, Begin takes them in, the
// queries run, and End closes the frame. GetFirstTouchArea picks its kind of answer by a mask, the
// item queries ask about one area by its press point, and MarkReleasedAreas returns a bit set of
// items. A released touch is reported for one frame and is gone in the next.
const int kScreen = 30;

// The order of the items matters because the lower index wins where areas overlap. A and B share
// the square from 120 to 150, and D covers exactly the same square as E.
class TouchAreas : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetLayout(kScreen, {
            GraphItem(0, 0, 0, 0),               // 0: never an area
            TouchArea(100, 100, 50, 50),         // 1: A
            TouchArea(120, 120, 50, 50),         // 2: B, overlaps A
            TouchArea(300, 100, 50, 50),         // 3: C
            TouchArea(300, 200, 40, 40, 1, -1, 1),  // 4: D, forced disabled, over E
            TouchArea(300, 200, 40, 40),         // 5: E
        });
    }
};

struct Ev {
    char kind;  // 'p' press, 'd' drag, 'r' release
    int id, x, y;
};
// One frame: its events, then the six expected answers, each an item index or -1 for none. The
// answers do not follow the numeric order of the masks.
struct Step {
    std::vector<Ev> events;
    // First-slot answers for masks 2 (held), 32 (released), 16 (start), 1, 4, 8.
    int held, released, start, touching, here, elsewhere;
    int clearItem = -1;  // ClearPressedArea on this item after the queries
};
// The steps build on each other, since a touch lives on from one frame to the next.
struct Case {
    char const* name;
    std::vector<Step> steps;
};

TEST_F(TouchAreas, SequencesOverFrames) {
    // Masks 4 and 8 split the releases. Dragged from A to C and lifted there, the touch was last
    // held on C, so mask 4 answers 3 and mask 8 nothing. Lifted on C without a drag, it was last
    // held on A, so mask 8 answers 3 and mask 1 still says 1. The start stays 1 in both.
    Case cases[] = {
        {"edges are inside; release on the same area",
         {{{{'p', 1, 150, 100}}, 1, -1, 1, 1, -1, -1},
          {{{'r', 1, 150, 100}}, -1, 1, 1, -1, 1, -1},
          {{}, -1, -1, -1, -1, -1, -1}}},
        {"bottom edge inside, one pixel past outside",
         {{{{'p', 1, 110, 150}}, 1, -1, 1, 1, -1, -1},
          {{{'d', 1, 110, 300}}, -1, -1, 1, -1, -1, -1},
          {{{'r', 1, 110, 300}}, -1, -1, 1, -1, -1, -1}}},
        {"press and release within one frame",
         {{{{'p', 1, 310, 110}, {'r', 1, 310, 110}}, -1, 3, 3, -1, 3, -1}}},
        {"dragged from A onto C and lifted there",
         {{{{'p', 1, 110, 105}}, 1, -1, 1, 1, -1, -1},
          {{{'d', 1, 310, 110}}, 3, -1, 1, 3, -1, -1},
          {{{'r', 1, 310, 110}}, -1, 3, 1, -1, 3, -1}}},
        {"lifted elsewhere without a drag",
         {{{{'p', 1, 110, 105}}, 1, -1, 1, 1, -1, -1},
          {{{'r', 1, 310, 110}}, -1, 3, 1, 1, -1, 3}}},
        {"the lower item wins even when forced disabled",
         {{{{'p', 1, 310, 210}}, -1, -1, -1, -1, -1, -1},
          {{{'r', 1, 310, 210}}, -1, -1, -1, -1, -1, -1}}},
        {"the first finger is kept while a second goes down",
         {{{{'p', 1, 110, 105}}, 1, -1, 1, 1, -1, -1},
          {{{'p', 2, 310, 110}}, 1, -1, 1, 1, -1, -1},
          {{{'r', 1, 110, 105}}, -1, 1, 1, -1, 1, -1},
          {{}, 3, -1, 3, 3, -1, -1},
          {{{'r', 2, 310, 110}}, -1, 3, 3, -1, 3, -1}}},
        {"no release after ClearPressedArea",
         {{{{'p', 1, 110, 105}}, 1, -1, 1, 1, -1, -1, 1},
          {{}, -1, -1, -1, -1, -1, -1},
          {{{'r', 1, 110, 105}}, -1, -1, -1, -1, -1, -1}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops touches left by the case before, which would otherwise hold the first slot.
        game->ResetTouches();
        int frame = 0;
        for (Step const& s : c.steps) {
            SCOPED_TRACE(frame++);
            for (Ev const& e : s.events) {
                if (e.kind == 'p') Press(e.id, e.x, e.y);
                if (e.kind == 'd') Drag(e.id, e.x, e.y);
                if (e.kind == 'r') Release(e.id, e.x, e.y);
            }
            Begin();
            EXPECT_EQ(s.held, game->GetFirstTouchArea(2, kScreen));
            EXPECT_EQ(s.released, game->GetFirstTouchArea(32, kScreen));
            EXPECT_EQ(s.start, game->GetFirstTouchArea(16, kScreen));
            EXPECT_EQ(s.touching, game->GetFirstTouchArea(1, kScreen));
            EXPECT_EQ(s.here, game->GetFirstTouchArea(4, kScreen));
            EXPECT_EQ(s.elsewhere, game->GetFirstTouchArea(8, kScreen));
            // A mask of 0 asks for no kind of touch, so it finds nothing whatever the fingers do.
            EXPECT_EQ(-1, game->GetFirstTouchArea(0, kScreen));
            // Runs after the queries, so its effect shows from the next step on: the touch stays
            // silent even when it is lifted.
            if (s.clearItem >= 0) game->ClearPressedArea(kScreen, s.clearItem);
            End();
        }
    }
}

TEST_F(TouchAreas, ItemQueriesTestThePressPoint) {
    Press(1, 110, 105);  // A
    Press(2, 310, 110);  // C
    Begin();
    EXPECT_EQ(-1, game->GetFirstAreaTouchId(kScreen, 3, false));  // A, lower, is pressed
    // The answer is the slot, counted from 0, and not the finger's id: the finger with id 2 sits
    // in slot 1.
    EXPECT_EQ(1, game->GetAreaTouchId(kScreen, 3, false));
    EXPECT_TRUE(game->IsAreaTouched(kScreen, 1, false));
    EXPECT_EQ(0, game->GetFirstAreaTouchId(kScreen, 1, false));
    EXPECT_FALSE(game->IsAreaTouched(kScreen, 4, false));  // forced disabled
    EXPECT_FALSE(game->IsAreaTouched(kScreen, 0, true));   // item 0 is never asked
    // A screen below 0 or at the count of screens is answered with false.
    EXPECT_FALSE(game->IsAreaTouched(-1, 1, false));
    EXPECT_FALSE(game->IsAreaTouched(Main::kGuiScreens, 1, false));
    End();
    // The new point lies in no area. GetFirstTouchArea with mask 2 would lose the touch here, but
    // the item queries do not follow the finger.
    Drag(1, 500, 500);  // the press point still decides
    Begin();
    EXPECT_TRUE(game->IsAreaTouched(kScreen, 1, false));
    End();
}

TEST_F(TouchAreas, MarkReleasedAreasNeedsPressAndReleaseInTheSameFirstArea) {
    struct Case {
        char const* name;
        int px, py, rx, ry;
        // Bit n stands for item n, so the second case expects 1 << 2: the press at 125 lies in A
        // and B, the release at 160 only in B.
        uint64_t marks;
    } cases[] = {
        {"same area", 110, 105, 140, 140, uint64_t(1) << 1},
        {"A holds the press only: B holds both", 125, 125, 160, 160, uint64_t(1) << 2},
        {"different areas", 110, 105, 310, 110, 0},
        {"a forced-disabled area is passed over", 310, 210, 320, 220, uint64_t(1) << 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        game->ResetTouches();
        Press(1, c.px, c.py);
        Begin();
        // A press alone marks nothing; the bit appears in the frame of the release.
        EXPECT_EQ(0u, game->MarkReleasedAreas(kScreen, false));
        End();
        Release(1, c.rx, c.ry);
        Begin();
        EXPECT_EQ(c.marks, game->MarkReleasedAreas(kScreen, false));
        End();
    }
    // Any kind: the graph item 0 holds every point at its origin.
    SetLayout(kScreen, {GraphItem(0, 0, 0, 0).Set(5, 400).Set(6, 300), TouchArea(0, 0, 10, 10)});
    Press(1, 5, 5);
    Release(1, 5, 5);
    Begin();
    // With true, items of other kinds count too, and only the first one holding both points is
    // marked: bit 0, without bit 1. With false the graph item is skipped and the touch area gets
    // its bit.
    EXPECT_EQ(uint64_t(1), game->MarkReleasedAreas(kScreen, true));
    EXPECT_EQ(uint64_t(2), game->MarkReleasedAreas(kScreen, false));
    EXPECT_TRUE(game->IsAreaReleased(kScreen, 1, false));
    End();
}

}  // namespace
