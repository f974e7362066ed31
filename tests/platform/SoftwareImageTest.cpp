// The platform's software images and the 16-bit renderer over small images in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/BufferStream.h"
#include "platform/Graphics.h"
#include "platform/MutableImage.h"
#include "tools/datakit/formats/RgbImageWriter.h"

namespace {

// A w x h RGB565 image over a vector of its own, every pixel set to fill.
struct Pixels16 {
    // The image draws straight into data's memory, so data must be declared before image, to be
    // built first, and must not be resized afterwards. The pitch is in bytes, two for each pixel.
    Pixels16(int w, int h, uint16_t fill = 0) : width(w), height(h), data(static_cast<size_t>(w) * h, fill),
        image(w, h, w * 2, 16, data.data()) {}
    uint16_t at(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
    // The cast is unchecked; it relies on the image being built with 16 bits a pixel. A 32-bit
    // image has no graphics to cast.
    Graphics16& g() { return *static_cast<Graphics16*>(image.GetGraphics()); }
    // The rows of the image as text, "." for zero pixels.
    std::vector<std::string> Rows(int x0, int y0, int w, int h) const {
        std::vector<std::string> rows;
        for (int y = y0; y < y0 + h; ++y) {
            std::string row;
            // Values up to 9 read as digits, which is why the tests draw with small native
            // colours; 10 would already print as ':'.
            for (int x = x0; x < x0 + w; ++x) row += at(x, y) == 0 ? '.' : static_cast<char>('0' + at(x, y));
            rows.push_back(row);
        }
        return rows;
    }
    int width, height;
    std::vector<uint16_t> data;
    MutableImage image;
};

}  // namespace

TEST(SoftwareImages, ScreenImageSizesAndAspect) {
    // This constructor sets up the sizes (pitch 480 * 2 = 960) and graphics clipped to the whole
    // image, but no pixel memory.
    MutableImage screen(480, 320, 16);
    EXPECT_EQ(screen.GetWidth(), 480);
    EXPECT_EQ(screen.GetPitch(), 960);
    EXPECT_EQ(screen.GetType(), 2);
    EXPECT_EQ(screen.GetPixelData(), nullptr);
    ASSERT_NE(screen.GetGraphics(), nullptr);
    EXPECT_EQ(screen.GetGraphics()->GetImage(), &screen);
    EXPECT_EQ(screen.GetGraphics()->GetClipWidth(), 480);
    EXPECT_EQ(screen.GetGraphics()->GetClipHeight(), 320);
    EXPECT_FALSE(screen.HasColorKey());
    EXPECT_EQ(screen.GetColorKey(), 0xFFFFFFFFu);
    // Nothing reaches an image without pixel memory.
    screen.GetGraphics()->FillRect(0, 0, 480, 320);

    MutableImage odd(8, 5, 16);
    // Width and height change places and the new width, 5, is raised to the even 6. Pitch (6 * 2 =
    // 12) and clip have to follow the raised width.
    odd.InvertAspect();
    EXPECT_EQ(odd.GetWidth(), 6);
    EXPECT_EQ(odd.GetHeight(), 8);
    EXPECT_EQ(odd.GetPitch(), 12);
    EXPECT_EQ(odd.GetGraphics()->GetClipWidth(), 6);
    EXPECT_EQ(MutableImage(4, 4, 32).GetGraphics(), nullptr);
}

TEST(SoftwareImages, StreamRecordsAndTheirFaults) {
    datakit::Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    datakit::Bytes plain = datakit::RgbImageStream(16, 0, 3, 2, 0, pixels);
    // Six header bytes, then 3 * 2 pixels of two bytes each. A colour key takes four bytes more,
    // which puts the keyed pixels at offset 10.
    ASSERT_EQ(plain.size(), 6u + 12u);
    BufferStream s1(1, static_cast<int>(plain.size()), plain.data());
    RgbImage a(s1);
    ASSERT_NE(a.GetPixelData(), nullptr);
    EXPECT_EQ(a.GetPitch(), 6);
    EXPECT_FALSE(a.HasColorKey());
    EXPECT_EQ(std::memcmp(a.GetPixelData(), pixels.data(), 12), 0);

    datakit::Bytes keyed = datakit::RgbImageStream(16, 2, 3, 2, 0x1234, pixels);
    BufferStream s2(1, static_cast<int>(keyed.size()), keyed.data());
    RgbImage b(s2);
    ASSERT_NE(b.GetPixelData(), nullptr);
    EXPECT_TRUE(b.HasColorKey());
    EXPECT_EQ(b.GetColorKey(), 0x1234u);
    EXPECT_EQ(b.GetPixelData()[0], 1);  // pixels from offset 10

    // A short record, an unknown depth and a negative size give empty images.
    for (datakit::Bytes bad : {datakit::RgbImageStream(16, 0, 3, 2, 0, {1, 2, 3}),
                               datakit::RgbImageStream(12, 0, 3, 2, 0, pixels),
                               datakit::RgbImageStream(16, 0, -3, 2, 0, pixels)}) {
        BufferStream s(1, static_cast<int>(bad.size()), bad.data());
        RgbImage empty(s);
        EXPECT_EQ(empty.GetPixelData(), nullptr);
        // The size is cleared along with the pixels, so a failed image does not claim an area it
        // has no memory for.
        EXPECT_EQ(empty.GetWidth(), 0);
    }

    // Load steps the stream 18 bytes on.
    datakit::Bytes block(40, 0);
    BufferStream s3(1, 40, block.data());
    RgbImage(static_cast<unsigned char*>(nullptr)).Load(s3);
    EXPECT_EQ(s3.Tell(), 18);
}

TEST(SoftwareImages, RegionsUnderTheEightTransforms) {
    // Source 3 x 2: 1 2 3 / 4 5 6, drawn at (1, 1).
    std::vector<uint16_t> source = {1, 2, 3, 4, 5, 6};
    MutableImage src(3, 2, 6, 16, source.data());
    // The transform number works as three bits: 1 flips top to bottom, 2 mirrors left to right,
    // and 4 then turns columns into rows. For 7 the source becomes 654 / 321, and its columns read
    // 63, 52, 41. From 4 on the result is 2 wide and 3 high, hence the square block.
    struct Case {
        int transform;
        std::vector<std::string> rows;  // the 3 x 3 block at (1, 1)
    } const cases[] = {
        {0, {"123", "456", "..."}}, {1, {"456", "123", "..."}}, {2, {"321", "654", "..."}},
        {3, {"654", "321", "..."}}, {4, {"14.", "25.", "36."}}, {5, {"41.", "52.", "63."}},
        {6, {"36.", "25.", "14."}}, {7, {"63.", "52.", "41."}},
    };
    for (auto const& c : cases) {
        Pixels16 dst(6, 6);
        dst.g().DrawRegion_NoClip_NoTranslat(&src, 0, 0, 3, 2, c.transform, 1, 1, 0);
        EXPECT_EQ(dst.Rows(1, 1, 3, 3), c.rows) << "transform " << c.transform;
        // The row above the target must stay untouched.
        EXPECT_EQ(dst.Rows(0, 0, 6, 1), std::vector<std::string>{"......"});
    }

    // Keyed: the key pixel leaves the destination alone; a half opacity blends.
    src.SetColorKey(5);
    src.EnableColorKey(true);
    Pixels16 keyed(6, 6, 9);
    keyed.g().DrawRegion_NoClip_NoTranslat(&src, 0, 0, 3, 2, 0, 0, 0, 0);
    EXPECT_EQ(keyed.Rows(0, 0, 3, 2), (std::vector<std::string>{"123", "496"}));
    src.EnableColorKey(false);

    std::vector<uint16_t> red(6, 0xF800);
    MutableImage redImage(3, 2, 6, 16, red.data());
    Pixels16 blended(6, 6);
    // Opacity 128 is half: the five-bit red falls from 31 to 15, rounded down, over a black
    // destination.
    blended.g().SetOpacity(128);
    blended.g().DrawRegion_NoClip_NoTranslat(&redImage, 0, 0, 3, 2, 0, 0, 0, 0);
    EXPECT_EQ(blended.at(0, 0), 0x7800);

    // A region that would leave either image draws nothing.
    Pixels16 edge(6, 6);
    // Columns 4 to 6 would be needed, but the last one is 5. The next call overruns the source
    // instead: 1 + 3 is more than its width of 3.
    edge.g().DrawRegion_NoClip_NoTranslat(&src, 0, 0, 3, 2, 0, 4, 0, 0);
    edge.g().DrawRegion_NoClip_NoTranslat(&src, 1, 1, 3, 2, 0, 0, 0, 0);
    // Untransformed, two rows from y = 4 would just fit. Transform 4 makes the region three rows
    // high, so the bounds check has to use the turned size.
    edge.g().DrawRegion_NoClip_NoTranslat(&src, 0, 0, 3, 2, 4, 0, 4, 0);
    EXPECT_EQ(edge.Rows(0, 0, 6, 6), std::vector<std::string>(6, "......"));
}

TEST(SoftwareImages, ClipsTranslationsAndShapes) {
    Pixels16 p(8, 8);
    Graphics16& g = p.g();
    // Colours are given as 24-bit RGB; blue 8 loses its low three bits and becomes 1, which Rows
    // prints as '1'.
    g.SetColor(0x000008);  // native 1
    g.PushClip(2, 2, 4, 4);
    g.FillRect(0, 0, 8, 8);
    EXPECT_EQ(p.Rows(0, 1, 8, 2), (std::vector<std::string>{"........", "..1111.."}));
    // The corner becomes 2 + 1 = 3, and the size of 10 is cut to 3 so that the right edge stays at
    // the outer clip's 6.
    g.PushClip(1, 1, 10, 10);  // relative to (2, 2), within the first clip
    EXPECT_EQ(g.GetClipX(), 3);
    EXPECT_EQ(g.GetClipWidth(), 3);
    g.PopClip();
    EXPECT_EQ(g.GetClipX(), 2);
    EXPECT_EQ(g.GetClipWidth(), 4);
    g.PopClip();
    EXPECT_EQ(g.GetClipWidth(), 8);

    // Translations add up, 2 + 1 = 3. PopTranslate undoes the latest one and returns how many are
    // left.
    g.PushTranslate(2, 1);
    g.PushTranslate(1, 1);
    EXPECT_EQ(g.GetTranslateX(), 3);
    EXPECT_EQ(g.PopTranslate(), 1);
    EXPECT_EQ(g.GetTranslateX(), 2);
    EXPECT_EQ(g.PopTranslate(), 0);
    EXPECT_EQ(g.GetTranslateX(), 0);

    // Base clip: negative corners raised, far corners lowered.
    g.SetClip(-10, -10, 50, 50);
    EXPECT_EQ(g.GetClipX(), 0);
    EXPECT_EQ(g.GetClipWidth(), 8);

    // A triangle is its outline only: the spans stay empty.
    Pixels16 t(8, 8);
    t.g().SetColor(0x000008);
    t.g().FillTriangle(1, 1, 6, 1, 1, 6);
    EXPECT_EQ(t.at(1, 1), 1);
    EXPECT_EQ(t.at(6, 1), 1);
    EXPECT_EQ(t.at(1, 6), 1);
    EXPECT_EQ(t.at(2, 2), 0);

    // A circle of radius 2: the midpoint's twelve points.
    Pixels16 c(9, 9);
    c.g().SetColor(0x000008);
    c.g().DrawCircle(4, 4, 2);
    EXPECT_EQ(c.Rows(2, 2, 5, 5), (std::vector<std::string>{".111.", "1...1", "1...1", "1...1", ".111."}));
}

TEST(SoftwareImages, FloodFillBlendsHalfwayUpToTheFillColour) {
    Pixels16 p(4, 3);
    for (int y = 0; y < 3; ++y) p.data[static_cast<size_t>(y) * 4 + 2] = 0xFFFF;  // a white wall at x = 2
    // Black blended halfway to white gives 15, 31, 15 in the three channels, which is 0x7BEF. The
    // wall already has the fill colour and stops the fill, so column 3 stays black.
    p.g().FloodFill(1, 1, 0xFFFFFF);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(p.at(0, y), 0x7BEF) << y;
        EXPECT_EQ(p.at(1, y), 0x7BEF) << y;
        EXPECT_EQ(p.at(2, y), 0xFFFF) << y;
        EXPECT_EQ(p.at(3, y), 0x0000) << y;
    }
}

TEST(SoftwareImages, FixedPointHelpers) {
    // 3.0 times 5.0 in 16.16 fixed point. The raw product is 15 << 32, so it has to be formed in
    // more than 32 bits before the shift.
    EXPECT_EQ(CFMath::MulShift(3 << 16, 5 << 16, 16), 15 << 16);
    // -21 shifted by one rounds down to -11, not towards zero to -10.
    EXPECT_EQ(CFMath::MulShift(-7, 3, 1), -11);
    CFMath math;
    struct Case {
        // The quotient drops its fraction towards zero: -100 / 7 gives -14, not -15. A zero
        // divisor gives 0 instead of a fault.
        int n, d, q;
    } const cases[] = {{100, 7, 14}, {-100, 7, -14}, {0x7FFFFFFF, 3, 715827882}, {5, 0, 0}, {9000, 5000, 1}};
    for (auto const& c : cases) EXPECT_EQ(math.FastFloorDivF12(c.n, c.d), c.q) << c.n << "/" << c.d;
}
