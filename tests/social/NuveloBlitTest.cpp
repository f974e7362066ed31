// The overlay's pixel layer: blitters, fills, lines and textured spans on small buffers.
#include <gtest/gtest.h>

#include <vector>

#include "social/gfx/NuveloBlit.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloMath.h"
#include "social/gfx/NuveloStream.h"
#include "tests/support/NuveloRecordingGraphics.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace {

// A one-row record of n pixels: pitch n source bytes, destination steps of stepBytes.
nuvelo::BlitParam Row(int n, int sourceBytes, int stepBytes) {
    nuvelo::BlitParam p{};
    p.width = static_cast<int16_t>(n);
    p.height = 1;
    p.opacity = 256;
    p.srcPitch = static_cast<int16_t>(n * sourceBytes);
    p.xStep = static_cast<int16_t>(stepBytes);
    p.rowStep = static_cast<int16_t>(n * stepBytes);
    return p;
}

}  // namespace

TEST(NuveloBlit, BrightnessKeysAndPalettes) {
    std::vector<uint16_t> palette = {0x0000, 0xF800, 0x1234, 0x07E0};
    std::vector<uint8_t> indices = {0, 1, 2, 3};
    struct Case {
        int brightness;
        std::vector<uint16_t> out;  // index 0 (black) is the key: left as 0x5555
    } const cases[] = {
        {0, {0x5555, 0xF800, 0x1234, 0x07E0}},
        {16, {0x5555, 0xFFFF, 0xFFFF, 0xFFFF}},
        {-16, {0x5555, 0x0000, 0x0000, 0x0000}},
        {8, {0x5555, 0xFBEF, 0x8519, 0x7FEF}},
    };
    for (auto const& c : cases) {
        std::vector<uint16_t> dst(4, 0x5555);
        nuvelo::BlitParam p = Row(4, 1, 2);
        p.palette = palette.data();
        p.colorKey = 0x0000;
        p.brightness = c.brightness;
        nuvelo::BlitD16S8PK(dst.data(), indices.data(), &p);
        EXPECT_EQ(dst, c.out) << "brightness " << c.brightness;
    }

    // 24-bit: the key is an index, whatever its colour.
    std::vector<uint32_t> palette24 = {0xFFFFFF, 0x000000};
    std::vector<uint32_t> dst24(2, 0xABCDEF);
    std::vector<uint8_t> two = {0, 1};
    nuvelo::BlitParam p = Row(2, 1, 4);
    p.palette = palette24.data();
    p.colorKey = 0;
    nuvelo::BlitD24S8PK(dst24.data(), two.data(), &p);
    EXPECT_EQ(dst24, (std::vector<uint32_t>{0xABCDEF, 0x000000}));

    // Alpha mask: the palette colour over the destination by the mask byte.
    std::vector<uint16_t> dst(2, 0x0000);
    std::vector<uint8_t> mask = {128, 0};
    p = Row(2, 1, 2);
    p.palette = palette.data();
    p.alphaMask = mask.data();
    std::vector<uint8_t> reds = {1, 1};
    nuvelo::BlitD16S8A(dst.data(), reds.data(), &p);
    EXPECT_EQ(dst, (std::vector<uint16_t>{0x7800, 0x0000}));
}

TEST(NuveloBlit, SixteenBitCopiesAndAlpha) {
    std::vector<uint16_t> src = {1, 2, 3, 4};
    std::vector<uint16_t> dst(4, 0);
    // A negative step mirrors the row (start at its far end).
    nuvelo::BlitParam p = Row(4, 2, -2);
    p.rowStep = 0;
    nuvelo::BlitD16S16In2Byte(&dst[3], src.data(), &p);
    EXPECT_EQ(dst, (std::vector<uint16_t>{4, 3, 2, 1}));
    std::vector<uint16_t> untouched(4, 0);
    nuvelo::BlitD16S16In4Byte(&untouched[3], src.data(), &p);
    EXPECT_EQ(untouched, std::vector<uint16_t>(4, 0));
    p = Row(3, 2, 2);
    nuvelo::BlitD16S16In4Byte(untouched.data(), src.data(), &p);
    EXPECT_EQ(untouched, (std::vector<uint16_t>{1, 2, 3, 0}));

    // RGBA4444 red at full and at 7/15 alpha over black.
    std::vector<uint16_t> rgba = {0xF00F, 0xF007};
    std::vector<uint16_t> out(2, 0);
    p = Row(2, 2, 2);
    nuvelo::BlitD16S16A(out.data(), rgba.data(), &p);
    EXPECT_EQ(out, (std::vector<uint16_t>{0xF000, 0x7000}));
}

TEST(NuveloBlit, FillsAndLines) {
    std::vector<uint16_t> px(8, 0x1234);
    nuvelo::FillRectARGB16(px.data(), 2, 1, 16, 0x00FFFFFF);
    EXPECT_EQ(px[0], 0x1234);
    std::vector<uint16_t> black(8, 0);
    nuvelo::FillRectARGB16(black.data(), 2, 1, 16, 0xFFFFFFFF);
    EXPECT_EQ(black[0], 0xFFFF);
    EXPECT_EQ(black[2], 0);

    // Solid fill: an odd width and an unaligned start take the pixel path; same pixels.
    for (int start : {0, 1}) {
        std::vector<uint16_t> rows(16, 0);
        nuvelo::FillRect16(&rows[start], 3, 2, 16, 0xBEEF);
        for (int i = 0; i < 16; ++i) {
            bool inside = (i % 8) >= start && (i % 8) < start + 3;
            EXPECT_EQ(rows[i], inside ? 0xBEEF : 0) << start << " " << i;
        }
    }

    std::vector<unsigned short> line(6, 0);
    nuvelo::DrawLine16(line.data(), 3, 0, 12, 7);
    EXPECT_EQ(line, (std::vector<unsigned short>{7, 7, 7, 7, 0, 0}));
    // A steep line: one pixel a row.
    std::vector<unsigned int> grid(9, 0);
    nuvelo::DrawLine24(&grid[8], -1, -2, 12, 9);
    EXPECT_EQ(grid, (std::vector<unsigned int>{0, 9, 0, 0, 9, 0, 0, 0, 9}));
}

TEST(NuveloBlit, TexturedSpansAndPolygons) {
    std::vector<uint16_t> palettes(256, 0);
    palettes[1] = 0x00FF;
    palettes[2] = 0xFF00;
    datakit::Bytes record = datakit::IndexedPicture(3, 1, palettes, {1, 2, 0});
    nuvelo::CNuveloMemoryStream stream(record.data(), static_cast<int>(record.size()));
    nuvelo::CNuveloIndexedImage image(stream);
    image.SetColorKey(2);
    std::vector<uint16_t> row(6, 0x5555);
    // u from 0 by one texel a pixel: texels 1, 2 (the key), 0, then past the image.
    nuvelo::FillHLineTD16S8PK(0, 4096, 0, 0, &image, row.data(), 1, 5, 0);
    EXPECT_EQ(row, (std::vector<uint16_t>{0x5555, 0x00FF, 0x5555, 0x0000, 0x5555, 0x5555}));
    // A palette start past the palettes draws nothing.
    std::vector<uint16_t> none(3, 0x5555);
    nuvelo::FillHLineTD16S8PK(0, 4096, 0, 0, &image, none.data(), 0, 3, 1);
    EXPECT_EQ(none, std::vector<uint16_t>(3, 0x5555));

    // Polygons prepare their rows and write no pixel, the stretched and turned region too.
    NuveloRecordingGraphics g;
    g.SetClip(0, 0, 480, 320);
    nuvelo::CNuveloGraphics::Vertex2D quad[4] = {{0, 0, 0, 0}, {10, 0, 3, 0}, {10, 10, 3, 1}, {0, 10, 0, 1}};
    g.DrawPoly4T(quad, &image, 0);
    g.DrawPoly3T(quad, &image, 0);
    g.DrawRegion(&image, 0, 0, 3, 1, 4, 5, 5, 30, 10, 20, 10, 1024, 0);
    EXPECT_TRUE(g.calls.empty());
}

// The 12-, 16- and 32-bit palettised span writers against colours worked out by hand from the
// image's RGB565 palettes: 0x8410 is 5-bit 16, 6-bit 32, 5-bit 16, so 0x84 0x82 0x84 in eight
// bits each and 8 8 8 in four. Index 5 is the key; the second palette starts at entry 256.
TEST(NuveloBlit, PalettisedSpansWidenOrNarrowTheRgb565Palette) {
    std::vector<uint16_t> palettes(512, 0);
    palettes[1] = 0xF800;
    palettes[2] = 0x07E0;
    palettes[3] = 0x001F;
    palettes[4] = 0x8410;
    palettes[5] = 0xFFFF;
    palettes[256 + 1] = 0xFFFF;
    datakit::Bytes record = datakit::IndexedPicture(5, 1, palettes, {1, 2, 3, 4, 5});
    nuvelo::CNuveloMemoryStream stream(record.data(), static_cast<int>(record.size()));
    nuvelo::CNuveloIndexedImage image(stream);
    image.SetColorKey(5);
    uint32_t const K = 0xABCD;   // left alone
    struct Case {
        int bits;
        unsigned palette, opacity;   // opacity 0: the plain writer
        std::vector<uint32_t> out;
    } const cases[] = {
        {24, 0, 0, {0xFF0000, 0x00FF00, 0x0000FF, 0x848284, K}},
        {24, 256, 0, {0xFFFFFF, 0, 0, 0, K}},
        {24, 0, 128, {0x7F0000, 0x007F00, 0x00007F, 0x424142, K}},
        {24, 0, 256, {0xFF0000, 0x00FF00, 0x0000FF, 0x848284, K}},
        {12, 0, 256, {0xF00, 0x0F0, 0x00F, 0x888, K}},
        {12, 0, 128, {0x700, 0x070, 0x007, 0x444, K}},
        {16, 0, 0, {0xF800, 0x07E0, 0x001F, 0x8410, K}},
        {16, 0, 128, {0x7800, 0x03E0, 0x000F, 0x4208, K}},
        {24, 257, 0, {K, K, K, K, K}},   // 256 entries from 257 pass the palettes' end
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << "-bit, palette " << c.palette << ", opacity " << c.opacity);
        std::vector<uint32_t> got;
        if (c.bits == 24) {
            std::vector<uint32_t> row(5, K);
            if (c.opacity == 0) {
                nuvelo::FillHLineTD24S8PK(0, 4096, 0, 0, &image, row.data(), 0, 5, c.palette);
            } else {
                std::fill(row.begin(), row.end() - 1, 0u);
                nuvelo::FillHLineTD24S8PKO(0, 4096, 0, 0, &image, row.data(), 0, 5, c.palette, c.opacity);
            }
            got = row;
        } else {
            std::vector<uint16_t> row(5, static_cast<uint16_t>(K));
            if (c.opacity != 0) std::fill(row.begin(), row.end() - 1, uint16_t{0});
            if (c.bits == 12) {
                nuvelo::FillHLineTD12S8PKO(0, 4096, 0, 0, &image, row.data(), 0, 5, c.palette, c.opacity);
            } else if (c.opacity == 0) {
                nuvelo::FillHLineTD16S8PK(0, 4096, 0, 0, &image, row.data(), 0, 5, c.palette);
            } else {
                nuvelo::FillHLineTD16S8PKO(0, 4096, 0, 0, &image, row.data(), 0, 5, c.palette, c.opacity);
            }
            got.assign(row.begin(), row.end());
        }
        EXPECT_EQ(got, c.out);
    }
}

// DrawSpanT: the steps, the start moved back by one when a step is negative, the left clip
// skipping texels, the right clip shortening the run, and the target row handed over.
TEST(NuveloBlit, DrawSpanTStepsAndClips) {
    struct Spans : NuveloRecordingGraphics {
        void FillHLineT(int u, int du, int v, int dv, nuvelo::CNuveloImage*, void* line, int x, int count,
                        unsigned palette) override {
            char text[128];
            snprintf(text, sizeof text, "u %d du %d v %d dv %d row %td x %d n %d pal %u", u, du, v, dv,
                     static_cast<uint8_t*>(line) - GetImage()->GetPixelData(), x, count, palette);
            calls.push_back(text);
        }
    } g;
    nuvelo::CNuveloMutableImage target(8, 4, 16);
    g.SetImage(&target);
    g.SetClip(2, 0, 4, 4);   // columns 2..5
    nuvelo::CFMath math;
    int const pitch = static_cast<int>(target.GetPitch());
    struct Case {
        int y;
        nuvelo::CNuveloGraphics::SpanT span;   // x start, x end, u start, u end, v start, v end
        std::string call;                      // "" when nothing is written
    } const cases[] = {
        // 8 columns over 8 texels, v falling 3 texels: dv -1536, v one less, two columns skipped.
        {1, {0, 8, 0, 8 << 12, 3 << 12, 0}, "u 8192 du 4096 v 9215 dv -1536 row " + std::to_string(pitch) +
                                                 " x 2 n 4 pal 7"},
        // Inside the clip: as given; u falling.
        {3, {3, 5, 4 << 12, 0, 0, 0}, "u 16383 du -8192 v 0 dv 0 row " + std::to_string(3 * pitch) + " x 3 n 2 pal 7"},
        {0, {4, 4, 0, 0, 0, 0}, ""},    // no width
        {0, {6, 9, 0, 0, 0, 0}, ""},    // right of the clip
        {4, {0, 8, 0, 0, 0, 0}, ""},    // below the target
        {-1, {0, 8, 0, 0, 0, 0}, ""},   // above it
    };
    for (Case const& c : cases) {
        g.calls.clear();
        nuvelo::CNuveloGraphics::SpanT span = c.span;
        g.DrawSpanT(c.y, &span, nullptr, 7, &math);
        EXPECT_EQ(g.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << "y " << c.y << " x " << c.span.xStart << ".." << c.span.xEnd;
    }
}
