// The overlay's pictures: PNG bytes and ".gtx" records as GL textures (checked by drawing
// them onto the portrait target on Mesa), and the memory pictures read from streams.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/GLDispatch.h"
#include "platform/Memory.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloResFile.h"
#include "social/gfx/NuveloStream.h"
#include "tests/support/GLFixture.h"
#include "tests/support/GLRecorder.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/formats/PngWriter.h"

using nuvelo::CGLImage;

namespace {

// Draws texture name side x side at the target's top-left, one texel a pixel, texel row 0
// at the top; blending on over a blue background.
void DrawTexture(GLuint name, int width, int height) {
    glViewport(0, 0, 320, 480);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom at 480 and top at 0 make y grow downwards, and one unit is one pixel, so the vertices
    // below are plain pixel positions counted from the top left.
    glOrthof(0, 320, 480, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With y turned over, the strip runs clockwise on the screen, which back-face culling would
    // drop under the default front face. Depth test and lighting are switched off too, so state
    // left by earlier drawing cannot alter the result.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Replace takes colour and alpha from the texel alone, whatever the current colour is. A
    // transparent texel therefore shows the blue background, which the tests look for.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, name);
    GLfloat w = static_cast<GLfloat>(width), h = static_cast<GLfloat>(height);
    GLfloat vertices[] = {0, 0, w, 0, 0, h, w, h};
    GLfloat uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The arrays live on the stack. glDrawArrays reads them before it returns, and the client
    // states are switched off again so that no later draw follows these pointers.
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

// The whole portrait target, bottom row first.
std::vector<uint8_t> TargetPixels() {
    // Four bytes a pixel make rows of 1280 bytes, which need no padding under any pack alignment,
    // so the buffer is exactly filled.
    std::vector<uint8_t> pixels(320u * 480u * 4u);
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<char> Chars(datakit::Bytes const& bytes) {
    return std::vector<char>(bytes.begin(), bytes.end());
}

}  // namespace

class NuveloImageTest : public GLTest {
protected:
    // Each of the three channels may be off by up to 8; alpha is not compared.
    static bool Near(Rgba p, int r, int g, int b) {
        return std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8;
    }
};

TEST_F(NuveloImageTest, PngPicturesSitBottomLeftInASquare) {
    struct Case {
        // The side is a power of two that holds the longer edge: 48 gives 64, 65 gives 128, and 64
        // stays 64. The 4 x 4 pictures of the next test show that 64 is also the smallest side.
        int width, height, side;
    } cases[] = {{48, 48, 64}, {65, 10, 128}, {64, 64, 64}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<uint32_t> red(static_cast<size_t>(c.width * c.height), 0xFF0000FFu);
        std::vector<char> png = Chars(datakit::PngRgba(c.width, c.height, red));
        CGLImage image(png.data(), static_cast<int>(png.size()));
        ASSERT_FALSE(image.IsNull());
        ASSERT_NE(image.GLName(), 0u);
        EXPECT_EQ(image.GetWidth(), c.side);
        EXPECT_EQ(image.GetHeight(), c.side);
        EXPECT_EQ(image.GetPitch(), c.side * 4);
        DrawTexture(image.GLName(), c.side, c.side);
        // The first row the picture covers, counted from the top: 65 x 10 in a square of 128
        // starts at row 118 and ends at 127.
        int top = c.side - c.height;
        EXPECT_TRUE(Near(TargetPixel(0, top), 255, 0, 0));
        EXPECT_TRUE(Near(TargetPixel(c.width - 1, c.side - 1), 255, 0, 0));
        // A picture as high as its square has no empty row above it, and top - 1 would lie outside
        // the target. The width check below does the same for the column to the right.
        if (top > 0) {
            EXPECT_TRUE(Near(TargetPixel(0, top - 1), 0, 0, 255));   // empty: transparent
        }
        if (c.width < c.side) {
            EXPECT_TRUE(Near(TargetPixel(c.width, c.side - 1), 0, 0, 255));
        }
    }
}

TEST_F(NuveloImageTest, PngKindsAndRefusals) {
    GLRecorder recorder;
    datakit::PngPicture grey;
    grey.width = 4;
    grey.height = 4;
    grey.colour = datakit::kPngGrey;
    grey.depth = 8;
    // One byte a pixel, 4 x 4, without the filter bytes of the finished file.
    grey.rows.assign(16, 0x80);
    datakit::PngPicture palette;
    palette.width = 4;
    palette.height = 4;
    palette.colour = datakit::kPngPalette;
    palette.depth = 8;
    palette.rows.assign(16, 1);
    // Two entries of red, green and blue: index 0 is black and transparent, index 1 green and
    // opaque. Every pixel uses index 1.
    palette.palette = {0, 0, 0, 0, 255, 0};
    palette.transparency = {0, 255};
    for (auto const& picture : {grey, palette}) {
        recorder.Clear();
        std::vector<char> png = Chars(datakit::PngFile(picture));
        CGLImage image(png.data(), static_cast<int>(png.size()));
        EXPECT_NE(image.GLName(), 0u);
        // Grey and palette pictures are both widened to RGBA bytes before the upload, so no
        // separate texture format is needed for them.
        EXPECT_TRUE(recorder.Has("TexImage2D 0 64x64 0x1908 0x1401")) << recorder.Dump();
    }
    std::vector<uint32_t> rgb(16, 0x00FF00u);
    std::vector<char> truecolour = Chars(datakit::PngRgb(4, 4, rgb));
    recorder.Clear();
    CGLImage rgbImage(truecolour.data(), static_cast<int>(truecolour.size()));
    // Truecolour without alpha keeps three channels: 0x1907 is GL_RGB, where the pictures above
    // went up as GL_RGBA, 0x1908.
    EXPECT_TRUE(recorder.Has("TexImage2D 0 64x64 0x1907 0x1401")) << recorder.Dump();

    // No PNG, and a header announcing 10000 x 10000: no texture, but not an empty image.
    std::vector<char> junk(100, 'x');
    std::vector<char> huge = Chars(datakit::PngRgba(2, 2, {0, 0, 0, 0}));
    // In a PNG the width sits at bytes 16 to 19 and the height at 20 to 23, high byte first, after
    // 8 bytes of signature, 4 of chunk length and 4 of chunk type. 0x2710 is 10000.
    huge[16] = 0;
    huge[17] = 0;
    huge[18] = 0x27;
    huge[19] = 0x10;
    huge[20] = 0;
    huge[21] = 0;
    huge[22] = 0x27;
    huge[23] = 0x10;
    // A picture cut short (here just after a chunk) is refused before decoding: the decoder
    // would read on past its end for ever.
    std::vector<char> cut = Chars(datakit::PngRgba(2, 2, {0, 0, 0, 0}));
    // The 33 bytes are 8 of signature and 25 of IHDR: length, type, 13 bytes of data and a
    // checksum.
    cut.resize(33 + 12);  // signature and IHDR, then 12 bytes of the next chunk
    for (std::vector<char>* bytes : {&junk, &huge, &cut}) {
        recorder.Clear();
        CGLImage image(bytes->data(), static_cast<int>(bytes->size()));
        EXPECT_EQ(image.GLName(), 0u);
        // A refused PNG does not count as null, while a refused ".gtx" record does. A caller that
        // wants to know whether a PNG became a texture has to look at GLName or the width.
        EXPECT_FALSE(image.IsNull());
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(recorder.Count("TexImage2D"), 0);
    }
}

TEST_F(NuveloImageTest, GtxRecords) {
    // The recorder passes every call on but compressed uploads: those are only recorded.
    std::unique_ptr<GLRecorder> recording(new GLRecorder());
    // The recorder is held by pointer because it has to go before the palette texture is drawn and
    // come back for the bad records.
    GLRecorder& recorder = *recording;
    struct Case {
        datakit::Bytes record;
        const char* call;
    } cases[] = {
        {datakit::GtxTexture(0x1908, 0x1401, 2, 2, datakit::Bytes(16, 0xFF)), "TexImage2D 0 2x2 0x1908 0x1401"},
        {datakit::GtxTexture(0x1907, 0x8363, 2, 2, datakit::Bytes(8, 0x1F)), "TexImage2D 0 2x2 0x1907 0x8363"},
        {datakit::GtxTexture(0x1908, 0x8033, 2, 2, datakit::Bytes(8, 0xFF)), "TexImage2D 0 2x2 0x1908 0x8033"},
        {datakit::GtxPalette8(2, 1, {0xF81F, 0x07E0}, {0, 1}), "CompressedTexImage2D 0 2x1 0x8b99 514"},
        {datakit::GtxPalette4(2, 2, {0xF81F, 0x07E0}, {0, 1, 1, 0}), "CompressedTexImage2D 0 2x2 0x8b94 34"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.call);
        recorder.Clear();
        nuvelo::CNuveloMemoryStream stream(c.record.data(), static_cast<int>(c.record.size()));
        CGLImage image(stream, false);
        EXPECT_FALSE(image.IsNull());
        // The last number of a compressed upload is its size in bytes. Eight-bit indices take 256
        // colours x 2 bytes + 2 texels = 514; four-bit ones take 16 x 2 + 4 / 2 = 34. The two
        // colours given are thus filled out to a full palette.
        EXPECT_TRUE(recorder.Has(c.call)) << recorder.Dump();
    }

    // Only now do compressed uploads reach Mesa; with the recorder in place the texture would have
    // no picture to draw.
    recording.reset();

    // Over blue, the magenta entry is transparent and pure green shows as green.
    datakit::Bytes record = datakit::GtxPalette8(2, 1, {0xF81F, 0x07E0}, {0, 1});
    nuvelo::CNuveloMemoryStream stream(record.data(), static_cast<int>(record.size()));
    CGLImage palette(stream, false);
    // The kind is still the record's own 5-6-5 palette format, 0x8B97, although the upload went
    // out as 0x8B99, which has five bits a colour and one of alpha. That one bit is what lets
    // magenta, 0xF81F, become transparent.
    EXPECT_EQ(palette.GetKind(), 0x8B97u);
    DrawTexture(palette.GLName(), 2, 1);
    EXPECT_TRUE(Near(TargetPixel(0, 0), 0, 0, 255));
    EXPECT_TRUE(Near(TargetPixel(1, 0), 0, 255, 0));

    // The flag turns the rows over: red above green becomes green above red.
    datakit::Bytes rows = {255, 0, 0, 255, 0, 255, 0, 255};
    datakit::Bytes twoRows = datakit::GtxTexture(0x1908, 0x1401, 1, 2, rows);
    nuvelo::CNuveloMemoryStream rowStream(twoRows.data(), static_cast<int>(twoRows.size()));
    CGLImage reversed(rowStream, true);
    DrawTexture(reversed.GLName(), 1, 2);
    EXPECT_TRUE(Near(TargetPixel(0, 0), 0, 255, 0));
    EXPECT_TRUE(Near(TargetPixel(0, 1), 255, 0, 0));

    // Unknown formats, zero sizes and short records: empty, nothing uploaded.
    recording.reset(new GLRecorder());
    // The third record announces 64 x 64 RGBA, 16384 bytes, but carries 16, and the last is five
    // bytes in all. The size has to be checked against the stream before anything is uploaded.
    datakit::Bytes bad[] = {
        datakit::GtxTexture(0x1234, 0x1401, 2, 2, datakit::Bytes(16, 0)),
        datakit::GtxTexture(0x1908, 0x1401, 0, 2, datakit::Bytes(16, 0)),
        datakit::GtxTexture(0x1908, 0x1401, 64, 64, datakit::Bytes(16, 0)),
        datakit::Bytes(5, 0),
    };
    for (auto& b : bad) {
        recorder.Clear();
        nuvelo::CNuveloMemoryStream s(b.data(), static_cast<int>(b.size()));
        CGLImage image(s, false);
        EXPECT_TRUE(image.IsNull());
        EXPECT_EQ(recorder.Count("TexImage2D") + recorder.Count("CompressedTexImage2D"), 0);
    }
}

TEST_F(NuveloImageTest, AnEmptyImageCallsNoGL) {
    // Static, because a lambda put into the dispatch table can capture nothing. It is set to zero
    // again on the next line so that a repeated run starts afresh.
    static int deletes = 0;
    deletes = 0;
    g_gl.DeleteTextures = [](GLsizei, GLuint const*) { ++deletes; };
    { CGLImage empty; }
    // An image without a texture must not call GL even from its destructor, so it can be destroyed
    // when no context is current.
    EXPECT_EQ(deletes, 0);
    {
        datakit::Bytes record = datakit::GtxTexture(0x1908, 0x1401, 1, 1, datakit::Bytes(4, 0));
        nuvelo::CNuveloMemoryStream s(record.data(), static_cast<int>(record.size()));
        CGLImage image(s, false);
    }
    // The block above ends the image's life while the counting entry is still installed. The reset
    // must come after it, or the call would go uncounted.
    EXPECT_EQ(deletes, 1);
    GLDispatchReset();
}

TEST(NuveloMemoryImages, RecordsSizesAndPalettes) {
    struct Probe : nuvelo::CNuveloImage {};
    Probe probe;
    // The shift packs two powers of two: the high digit is that of the height, the low digit that
    // of the pitch. For 64 x 32 with a pitch of 256 these are 5 and 8, giving 0x58. A width of 100
    // with a pitch of 400 has no such form, and 0xFF says so.
    probe.SetSize(100, 64, 400);
    EXPECT_EQ(probe.GetSizeShift(), 0xFF);
    probe.SetSize(64, 32, 256);
    EXPECT_EQ(probe.GetSizeShift(), 0x58);
    probe.SetSize(64, 64, 256);
    EXPECT_EQ(probe.GetSizeShift(), 0x68);

    // 32-bit pictures are stored bottom-up with red and blue exchanged.
    datakit::Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    datakit::Bytes record = datakit::GtxTexture(0x1908, 0x1401, 1, 2, rgba);
    nuvelo::CNuveloMemoryStream stream(record.data(), static_cast<int>(record.size()));
    nuvelo::CNuveloRgbImage rgb(stream);
    ASSERT_NE(rgb.GetPixelData(), nullptr);
    EXPECT_TRUE(rgb.HasAlpha());
    EXPECT_EQ(rgb.GetBitsPerPixel(), 32);
    // The second pixel, 5 6 7 8, comes first as 7 6 5 8, then 1 2 3 4 as 3 2 1 4; alpha keeps its
    // place.
    uint8_t const expected[] = {7, 6, 5, 8, 3, 2, 1, 4};
    EXPECT_EQ(memcmp(rgb.GetPixelData(), expected, 8), 0);
    // 8 x 8 pixels need 256 bytes and 8 are there, so the picture ends up without pixel data.
    datakit::Bytes shortRecord = datakit::GtxTexture(0x1908, 0x1401, 8, 8, rgba);
    nuvelo::CNuveloMemoryStream shortStream(shortRecord.data(), static_cast<int>(shortRecord.size()));
    nuvelo::CNuveloRgbImage none(shortStream);
    EXPECT_EQ(none.GetPixelData(), nullptr);

    nuvelo::CNuveloMutableImage mutableImage(480, 320, 16);
    EXPECT_EQ(mutableImage.GetPitch(), 960);
    EXPECT_EQ(mutableImage.GetKind(), 2u);
    EXPECT_EQ(mutableImage.GetColorKey(), 0xFFFFFFFFu);
    nuvelo::CNuveloMutableImage wide(10, 2, 24);
    // A 24-bit picture takes four bytes a pixel: the pitch is 10 x 4 = 40, not 30.
    EXPECT_EQ(wide.GetPitch(), 40);

    std::vector<uint16_t> palettes(256, 0x1234);
    datakit::Bytes indexedRecord = datakit::IndexedPicture(2, 2, palettes, {0, 1, 2, 3});
    nuvelo::CNuveloMemoryStream indexedStream(indexedRecord.data(), static_cast<int>(indexedRecord.size()));
    nuvelo::CNuveloIndexedImage indexed(indexedStream);
    ASSERT_NE(indexed.GetPaletteData(), nullptr);
    // A palette has 256 entries, so the 256 colours given make one.
    EXPECT_EQ(indexed.GetPaletteCount(), 1);
    EXPECT_EQ(indexed.GetPixelData()[3], 3);
    indexed.SetPaletteColor(0xFF00FF, 5);
    // Eight bits a channel are packed to 5-6-5: full red and blue without green give 0xF81F.
    EXPECT_EQ(indexed.GetPaletteData()[5], 0xF81F);
    unsigned short two[2] = {7, 8};
    // Entries 254 and 255 are the last two, so this merge just fits. The next would need entry 256
    // and is refused as a whole: entry 255 keeps its 8 and does not become 7.
    indexed.MergePal(254, two, 2);
    EXPECT_EQ(indexed.GetPaletteData()[255], 8);
    indexed.MergePal(255, two, 2);   // past the palettes: refused
    EXPECT_EQ(indexed.GetPaletteData()[255], 8);
    datakit::Bytes maskRecord = datakit::IndexedPicture(2, 2, palettes, {9, 9, 9, 9});
    nuvelo::CNuveloMemoryStream maskStream(maskRecord.data(), static_cast<int>(maskRecord.size()));
    indexed.LoadMaskBitmap(maskStream);
    ASSERT_NE(indexed.GetMask(), nullptr);
    // The mask comes from the second record's index bytes, all 9 here, not from its palette.
    EXPECT_EQ(indexed.GetMask()[0], 9);

    nuvelo::CNuveloMemoryStream typeStream(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(nuvelo::CNuveloImage::GetImageType(typeStream), 1);
    // Asking for the type puts the stream back where it was, so the same stream can then be handed
    // to an image's constructor.
    EXPECT_EQ(typeStream.GetPosition(), 0);
}

// A picture in a zlib pack is read a piece at a time and goes up in bands of rows: drawn, it
// shows the same pixels as the picture read whole, either way up, and its texels are never
// all in memory. A damaged record gives an empty picture and no upload.
TEST_F(NuveloImageTest, APackedPictureGoesUpInBandsAsTheWholeWould) {
    // A row is 300 x 4 = 1200 bytes, and the 480 rows split into 218, 218 and 44.
    int const w = 300, h = 480;  // 576,000 bytes: bands of 218 rows, the last one short
    datakit::Bytes texels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Values wrap at 256, but neighbouring rows and columns differ, so a band put down one
            // row off changes the picture. Alpha is 255 throughout, which keeps the blue
            // background from showing through.
            texels.push_back(static_cast<uint8_t>(x));
            texels.push_back(static_cast<uint8_t>(y));
            texels.push_back(static_cast<uint8_t>(x * 3 + y * 5));
            texels.push_back(255);
        }
    }
    datakit::Bytes record = datakit::GtxTexture(0x1908, 0x1401, w, h, texels);
    TempProgramDir dir;
    datakit::Bytes packBytes = datakit::NvlPack({{"pic.gtx", record}}, 1);
    datakit::WriteFile(dir.path() + "p.pak", packBytes);
    nuvelo::CNuveloResFile pack;
    ASSERT_TRUE(pack.Open("p.pak"));
    nuvelo::CNuveloResourceManager manager;
    manager.AddResFile(&pack);
    // Turned over, the rows read first end up last, so the place of a band depends on the flag as
    // well as on how much has been read.
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        nuvelo::CNuveloMemoryStream whole(record.data(), static_cast<int>(record.size()));
        CGLImage expected(whole, reverse);
        DrawTexture(expected.GLName(), w, h);
        // The reference pixels are read back now because the next DrawTexture clears the target.
        std::vector<uint8_t> const wanted = TargetPixels();

        std::unique_ptr<nuvelo::CNuveloStream> stream(nuvelo::CNuveloRecordStream::Open(&manager, "pic.gtx"));
        // The record, the reference image and the opened stream are already counted here, so the
        // difference is what building the banded image needs. The bound is 432,000 bytes, less
        // than one full copy of the texels.
        size_t const before = GetLiveHeapBytes();
        ResetPeakHeapBytes();
        CGLImage banded(*stream, reverse);
        EXPECT_LT(GetPeakHeapBytes() - before, texels.size() * 3 / 4);
        ASSERT_FALSE(banded.IsNull());
        EXPECT_EQ(banded.GetWidth(), w);
        EXPECT_EQ(banded.GetHeight(), h);
        DrawTexture(banded.GLName(), w, h);
        // Compared exactly and over the whole target, with no tolerance. A plain truth check also
        // keeps a failure from printing 614,400 bytes.
        EXPECT_TRUE(TargetPixels() == wanted);
    }

    datakit::Bytes damaged = packBytes;
    // A zlib stream ends in a four-byte checksum, so the texels still unpack and the damage shows
    // at the very end. For no TexImage2D to be made, the stream has to be checked through to its
    // end before the texture is set up.
    damaged[damaged.size() - 2] ^= 0x5A;  // in the zlib stream's checksum
    datakit::WriteFile(dir.path() + "d.pak", damaged);
    nuvelo::CNuveloResFile bad;
    // Opening the pack does not notice the damage; it comes to light when the record is read.
    ASSERT_TRUE(bad.Open("d.pak"));
    nuvelo::CNuveloResourceManager badManager;
    badManager.AddResFile(&bad);
    GLRecorder recorder;
    std::unique_ptr<nuvelo::CNuveloStream> stream(nuvelo::CNuveloRecordStream::Open(&badManager, "pic.gtx"));
    CGLImage image(*stream, false);
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(recorder.Count("TexImage2D"), 0);
}
