// The overlay's drawing context on a recording double: clipping of regions and lines,
// anchors, outlines, colours, clips, and the span generator behind the base triangle fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "social/gfx/NuveloImage.h"
#include "tests/support/NuveloRecordingGraphics.h"

using Calls = std::vector<std::string>;

namespace {
// Holds a size and a pitch of two bytes a pixel but no pixel data, which is enough for a double
// that records the regions it is asked to draw.
struct Picture : nuvelo::CNuveloImage {
    Picture(int w, int h) { SetSize(w, h, w * 2); }
};
}  // namespace

TEST(NuveloGraphics, FreshContextDrawsNothingUntilAClip) {
    NuveloRecordingGraphics g;
    Picture picture(5, 4);
    // The clip starts out empty, so this picture and the line after it are dropped before they
    // reach the recorder.
    g.DrawImage(&picture, 10, 10, 0);
    g.DrawLine(0, 0, 10, 10);
    EXPECT_TRUE(g.calls.empty());
    g.LoadClip();   // nothing saved: (0, 0, 0, 0)
    EXPECT_EQ(g.GetClipWidth(), 0);
    g.SetClip(0, 0, 480, 320);
    g.DrawImage(&picture, 10, 10, 0);
    // A recorded region reads source x and y, width and height, transform, then target x and y.
    EXPECT_EQ(g.calls, Calls({"region 0 0 5 4 0 10 10"}));
}

// A mirrored region loses the opposite source end. With transform 2 at x = 470, ten columns fit;
// they show source columns 19 down to 10, so the cut region starts at 10. At x = -5 the lost
// columns are 19 to 15, and 0 to 14 remain. Under a quarter turn a cut in x shortens the source
// height instead.
TEST(NuveloGraphics, RegionsAreCutFromTheEndThatLandsAtTheEdge) {
    NuveloRecordingGraphics g;
    g.SetClip(0, 0, 480, 320);
    Picture picture(64, 64);
    struct Case {
        int transform, x, y;
        const char* call;   // null: nothing drawn
    } cases[] = {
        {0, -5, 0, "region 5 0 15 10 0 0 0"},       // not mirrored: the start is cut
        {2, -5, 0, "region 0 0 15 10 2 0 0"},       // mirrored: the columns come from the other end
        {0, 470, 0, "region 0 0 10 10 0 470 0"},
        {2, 470, 0, "region 10 0 10 10 2 470 0"},
        {0, 0, -4, "region 0 4 20 6 0 0 0"},
        {1, 0, -4, "region 0 0 20 6 1 0 0"},
        {0, 0, 315, "region 0 0 20 5 0 0 315"},
        {1, 0, 315, "region 0 5 20 5 1 0 315"},
        {5, -5, 0, "region 0 0 20 5 5 0 0"},        // quarter turn: 10 columns wide, 20 rows
        {6, -5, 0, "region 0 5 20 5 6 0 0"},
        {5, 0, -4, "region 4 0 16 10 5 0 0"},
        {7, 0, -4, "region 0 0 16 10 7 0 0"},
        {0, -30, 0, nullptr},
        {0, 480, 0, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.transform << " at " << c.x << "," << c.y);
        g.calls.clear();
        g.DrawRegion(&picture, 0, 0, 20, 10, c.transform, c.x, c.y, 0);
        if (c.call == nullptr) {
            EXPECT_TRUE(g.calls.empty());
        } else {
            EXPECT_EQ(g.calls, Calls({c.call}));
        }
    }
}

TEST(NuveloGraphics, AnchorsLinesAndOutlines) {
    NuveloRecordingGraphics g;
    g.SetClip(0, 0, 480, 320);
    Picture picture(5, 4);
    // The anchor is a set of bits: 1 centres across, 2 centres down, 8 puts the right edge and 32
    // the bottom edge at the point. Halves round down, so 5 wide centres at 10 - 2 = 8. In 9 both
    // 1 and 8 are set, and centring wins.
    g.DrawImage(&picture, 10, 10, 3);
    g.DrawImage(&picture, 10, 10, 9);
    g.DrawImage(&picture, 10, 10, 40);
    g.DrawImage(&picture, 10, 10, 20);
    EXPECT_EQ(g.calls, Calls({"region 0 0 5 4 0 8 8", "region 0 0 5 4 0 8 10", "region 0 0 5 4 0 5 6",
                              "region 0 0 5 4 0 10 10"}));

    g.calls.clear();
    // Line ends are inclusive, so the last row in a clip 320 high is 319.
    g.DrawLine(-10, 5, 10, 5);
    g.DrawLine(5, 5, 5, 400);
    g.DrawLine(0, -20, 100, -1);   // wholly above
    EXPECT_EQ(g.calls, Calls({"line 0 5 10 5", "line 5 5 5 319"}));

    g.calls.clear();
    // The far sides lie at x + width and y + height, here 15.
    g.DrawRect(10, 10, 5, 5);
    EXPECT_EQ(g.calls, Calls({"line 10 10 15 10", "line 10 15 15 15", "line 10 10 10 15", "line 15 10 15 15"}));

    g.calls.clear();
    g.SetClip(1, 2, 300, 200);
    // Four lines come first, then a whole circle per corner, seen through a clip of radius + 1 = 5
    // pixels a side so that a quarter shows. The last centre is 10 + 40 - 4 = 46 and 10 + 30 - 4 =
    // 36.
    g.DrawRoundRect(10, 10, 40, 30, 4, 6);
    ASSERT_EQ(g.calls.size(), 8u);
    EXPECT_EQ(g.calls[4], "circle 14 14 4 clip 10 10 5 5");
    EXPECT_EQ(g.calls[7], "circle 46 36 4 clip 46 36 5 5");
    EXPECT_EQ(g.GetClipX(), 1);   // the clip is back
    EXPECT_EQ(g.GetClipWidth(), 300);
}

TEST(NuveloGraphics, ColoursAndClips) {
    NuveloRecordingGraphics g;
    EXPECT_EQ(g.GetColor(), 0xFF000000u);
    g.SetARGBColor(0x80123456);
    // A colour without alpha keeps the current 0x80; below, with the current alpha at 0, the
    // argument's own top byte comes through.
    g.SetColor(0x345678);
    EXPECT_EQ(g.GetColor(), 0x80345678u);
    g.SetARGBColor(0);
    g.SetColor(0x12345678);
    EXPECT_EQ(g.GetColor(), 0x12345678u);
    g.SetARGBColor(0x11223344);
    // The low byte of the opacity counts: 0x180 gives 0x80, not a clamped 0xFF.
    g.SetOpacity(0x180);
    EXPECT_EQ(g.GetColor(), 0x80223344u);

    nuvelo::CNuveloMutableImage target(480, 320, 16);
    g.SetImage(&target);
    EXPECT_EQ(g.GetClipWidth(), 480);
    EXPECT_EQ(g.GetClipHeight(), 320);
    // Unlike the OpenGL context, this one cuts the clip to the target: -10 + 50 leaves 40, and 400
    // + 200 is cut at 480, leaving 80.
    g.SetClip(-10, -10, 50, 50);
    EXPECT_EQ(g.GetClipX(), 0);
    EXPECT_EQ(g.GetClipY(), 0);
    EXPECT_EQ(g.GetClipWidth(), 40);
    EXPECT_EQ(g.GetClipHeight(), 40);
    g.SetClip(400, 300, 200, 200);
    EXPECT_EQ(g.GetClipWidth(), 80);
    EXPECT_EQ(g.GetClipHeight(), 20);
    g.SaveClip();
    g.ResetClip();
    g.LoadClip();
    EXPECT_EQ(g.GetClipX(), 400);
    EXPECT_EQ(g.GetClipWidth(), 80);
    for (int t = 0; t < 8; ++t) {
        // Flag bit 1 mirrors the columns, bit 2 the rows, and bit 4 marks the quarter turns,
        // transforms 4 to 7.
        static const int kFlags[8] = {0, 2, 1, 3, 6, 4, 7, 5};
        EXPECT_EQ(nuvelo::CNuveloGraphics::TransformToFlag(t), kFlags[t]);
    }
}

TEST(NuveloGraphics, SpansAndTheBaseTriangle) {
    nuvelo::CNuveloGraphics::CSpanGenerator spans;
    // Prepare answers 0 for a height of 320 and for an empty range, so its result has to be
    // checked before the rows are used.
    EXPECT_EQ(spans.Prepare(0, 320, 0, 320), 0);
    EXPECT_EQ(spans.Prepare(0, 319, 0, 320), 1);
    EXPECT_EQ(spans.Prepare(5, 5, 0, 320), 0);

    // A right triangle (0,0) (4,0) (0,4): row y spans x 0 .. 4 - y.
    ASSERT_EQ(spans.Prepare(0, 4, 0, 320), 1);
    nuvelo::CNuveloGraphics::Vertex2D a{0, 0, 0, 0}, b{4, 0, 0, 0}, c{0, 4, 0, 0};
    // The edges may come in either direction, down or up; a row's start and end are gathered from
    // the edges that cross it. The end is exclusive.
    spans.EmitEdge(&a, &b);
    spans.EmitEdge(&b, &c);
    spans.EmitEdge(&c, &a);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(spans.rows[y].xStart, 0) << y;
        EXPECT_EQ(spans.rows[y].xEnd, 4 - y) << y;
    }

    NuveloRecordingGraphics g;
    g.SetClip(0, 0, 480, 320);
    // The fills leave out row 4 and the right-hand ends; the three lines drawn afterwards cover
    // the border, corner (0, 4) included.
    g.FillTriangle(0, 0, 4, 0, 0, 4);
    EXPECT_EQ(g.calls, Calls({"fill 0 0 4 1", "fill 0 1 3 1", "fill 0 2 2 1", "fill 0 3 1 1", "line 0 0 4 0",
                              "line 4 0 0 4", "line 0 0 0 4"}));
}
