// Textures: PNG decoding into power-of-two buffers, picture records, uploads and covers.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/GLDispatch.h"
#include "promo/cVitra.h"
#include "promo/gfx/UIImage.h"
#include "promo/gfx/VitraTexture.h"
#include "tests/promo/VitraFixture.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/formats/PngWriter.h"

namespace {
using datakit::Bytes;

// A stream over bytes (closed by the caller).
FILE* Stream(Bytes& bytes) { return fmemopen(bytes.data(), bytes.size(), "rb"); }

// Rows are the packed source bytes at the given depth, not texels: 3 x 2 RGB of 8 bits takes 18
// bytes, four grey pixels of 2 bits take one. Palette, transparency and interlacing are left for
// the caller to set.
datakit::PngPicture Picture(int w, int h, int colour, int depth, Bytes rows) {
    datakit::PngPicture p;
    p.width = w;
    p.height = h;
    p.colour = colour;
    p.depth = depth;
    p.rows = std::move(rows);
    return p;
}

// Written by RecordTexImage and cleared in SetUp, so a count or format seen by one test can't come
// from an earlier one.
GLenum s_lastFormat = 0;
int s_uploads = 0;
// Stands in the GL table as a plain function pointer, which is why it reports through file-level
// variables rather than through the fixture.
void RecordTexImage(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum format, GLenum, void const*) {
    s_lastFormat = format;
    ++s_uploads;
}

// Runs a texture test on the Vitra fixture without a GL context: calls go to the null table,
// except the texture upload, which is recorded.
class TextureTest : public VitraTest {
protected:
    void SetUp() override {
        VitraTest::SetUp();
        GLDispatchInstallNull();
        // Has to follow the null install, which fills the table and would otherwise replace the
        // recorder.
        g_gl.TexImage2D = RecordTexImage;
        s_lastFormat = 0;
        s_uploads = 0;
    }
    void TearDown() override {
        GLDispatchReset();
        VitraTest::TearDown();
    }
};
}

// Zero gives 1, exact powers stay as they are, and one above a power doubles it: 256 stays 256,
// 257 becomes 512.
TEST(Nexthigher, PowersOfTwoAtOrAbove) {
    struct { unsigned in, out; } const cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {255, 256}, {256, 256}, {257, 512},
                                                  {2048, 2048}, {2049, 4096}};
    for (auto const& c : cases) EXPECT_EQ(c.out, nexthigher(c.in)) << c.in;
}

// Pictures come out as 3 bytes a texel, or 4 when they carry alpha, in a buffer whose sides are
// rounded up to powers of two. A 5 x 3 RGBA picture gets 8 x 4 texels and a stride of 8 * 4 = 32.
TEST_F(TextureTest, DecodesEveryColourTypeIntoTexturePixels) {
    struct Case {
        char const* what;
        datakit::PngPicture picture;
        int texW, texH, stride;
        // May run past the picture's width, so that the zero padding on the right is checked too:
        // a row 3 wide in a texture 4 wide ends in 0, 0, 0.
        std::vector<uint8_t> firstPixels;  // the first row's texels as decoded
    };
    datakit::PngPicture palette = Picture(2, 1, datakit::kPngPalette, 8, {0, 1});
    palette.palette = {255, 0, 0, 0, 0, 255};
    // One alpha per palette entry: red gets 128 and blue 255. Having transparency is what turns
    // this palette picture into 4 bytes a texel.
    palette.transparency = {128, 255};
    // Two indices to a byte, high half first: 0x01, 0x00 reads as 0, 1, 0, and the last half byte
    // is filler.
    datakit::PngPicture palette4 = Picture(3, 1, datakit::kPngPalette, 4, {0x01, 0x00});
    palette4.palette = {10, 20, 30, 40, 50, 60};
    // Low grey depths are stretched to the full range: 0x1B is 00 01 10 11 in binary, giving 0,
    // 85, 170, 255. Samples of 16 bits end as their high byte, so 0xAB, 0xCD becomes 0xAB and the
    // RGBA bytes 1 to 8 become 1, 3, 5, 7.
    std::vector<Case> const cases = {
        {"3x2 RGB", Picture(3, 2, datakit::kPngRgb, 8, Bytes(18, 7)), 4, 2, 12, {7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0}},
        {"palette with tRNS", palette, 2, 1, 8, {255, 0, 0, 128, 0, 0, 255, 255}},
        {"palette of 4 bits", palette4, 4, 1, 12, {10, 20, 30, 40, 50, 60, 10, 20, 30, 0, 0, 0}},
        {"grey of 2 bits", Picture(4, 1, datakit::kPngGrey, 2, {0x1B}), 4, 1, 12,
         {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}},
        {"grey of 1 bit", Picture(2, 1, datakit::kPngGrey, 1, {0x40}), 2, 1, 6, {0, 0, 0, 255, 255, 255}},
        {"grey of 16 bits", Picture(1, 1, datakit::kPngGrey, 16, {0xAB, 0xCD}), 1, 1, 3, {0xAB, 0xAB, 0xAB}},
        {"grey and alpha", Picture(1, 1, datakit::kPngGreyAlpha, 8, {90, 40}), 1, 1, 4, {90, 90, 90, 40}},
        {"RGBA of 16 bits", Picture(1, 1, datakit::kPngRgba, 16, {1, 2, 3, 4, 5, 6, 7, 8}), 1, 1, 4, {1, 3, 5, 7}},
        {"5x3 RGBA", Picture(5, 3, datakit::kPngRgba, 8, Bytes(60, 200)), 8, 4, 32, {200, 200, 200, 200}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes png = datakit::PngFile(c.picture);
        ASSERT_FALSE(png.empty());
        FILE* file = Stream(png);
        UIImage* image = getPNG(file);
        ASSERT_NE(nullptr, image);
        fclose(file);
        EXPECT_EQ(c.picture.width, image->width);
        EXPECT_EQ(c.picture.height, image->height);
        EXPECT_EQ(c.texW, image->textureWidth);
        EXPECT_EQ(c.texH, image->textureHeight);
        EXPECT_EQ(c.stride, image->rowStride);
        EXPECT_EQ(c.firstPixels, std::vector<uint8_t>(image->pixels, image->pixels + c.firstPixels.size()));
        // Rows below the picture are zero.
        for (int y = c.picture.height; y < image->textureHeight; ++y)
            for (int x = 0; x < image->rowStride; ++x) ASSERT_EQ(0, image->pixels[y * image->rowStride + x]);
        // The upload gives up the pixels and leaves a texture name in their place, so the checks
        // that read pixels have to come before it.
        uploadImage(image);
        // Bytes per texel tell the expected format: 12 / 4 = 3 means GL_RGB, 32 / 8 = 4 means
        // GL_RGBA.
        EXPECT_EQ(image->rowStride / image->textureWidth == 4 ? GLenum(GL_RGBA) : GLenum(GL_RGB), s_lastFormat);
        EXPECT_EQ(nullptr, image->pixels);
        EXPECT_NE(0u, image->texture);
        image->release();
    }
}

// A legal grey picture whose compressed stream goes on after its rows with 64 MiB of zeros
// (64 KiB compressed, in IDAT chunks of their own): the picture decodes from its rows, and
// the decoder reads (so inflates) no more than one read-ahead piece past them.
TEST_F(TextureTest, ADecodeStopsAtTheLastRowWhateverTheStreamHoldsAfter) {
    int const side = 256;
    Bytes rows;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) rows.push_back(static_cast<uint8_t>(x ^ y));
    size_t rowsEnd = 0;
    Bytes png = datakit::PngWithTail(Picture(side, side, datakit::kPngGrey, 8, rows), 0, size_t{64} << 20, &rowsEnd);
    // Makes sure the tail is really in the file. Without those 60000 bytes the limit on the read
    // position would hold for a decoder that drained the stream as well.
    ASSERT_GT(png.size(), rowsEnd + 60000);

    FILE* file = Stream(png);
    UIImage* image = getPNG(file);
    // The position has to be taken before the stream is closed; it is the measure of how much the
    // decoder consumed.
    long const read = ftell(file);
    fclose(file);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(side, image->width);
    // Grey is spread over three equal bytes, so column 5 starts at byte 15 of row 9, and its value
    // is 5 ^ 9 = 12.
    EXPECT_EQ(5 ^ 9, image->pixels[9 * image->rowStride + 5 * 3]);
    EXPECT_EQ(255 ^ 255, image->pixels[255 * image->rowStride + 255 * 3]);
    // The allowance of 8204 bytes is far below the tail of more than 60000, so reading on to the
    // end of the stream fails here.
    EXPECT_LE(static_cast<size_t>(read), rowsEnd + 8192 + 12);
    image->release();
}

// A picture decoded a share of rows at a time ends as its source rows, as the whole decode
// leaves it: plain and interlaced (larger than the decoder's read-ahead, so later passes are
// read share by share; and one so small that passes hold nothing), and rows cut short end
// in null, nothing left allocated.
TEST_F(TextureTest, APictureDecodedInSharesEndsAsItsSourceRows) {
    struct Case {
        char const* what;
        int width, height, colour;
        bool interlaced;
        bool cutShort;
    };
    Case const cases[] = {
        {"RGBA noise", 300, 200, datakit::kPngRgba, false, false},
        {"interlaced RGB noise", 257, 130, datakit::kPngRgb, true, false},
        {"interlaced 1 x 1", 1, 1, datakit::kPngRgba, true, false},
        {"rows cut short", 300, 200, datakit::kPngRgba, false, true},
        {"interlaced, rows cut short", 257, 130, datakit::kPngRgb, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        datakit::PngPicture picture = Picture(c.width, c.height, c.colour, 8, {});
        picture.interlaced = c.interlaced;
        uint32_t seed = 7;
        picture.rows.resize(picture.RowBytes() * static_cast<size_t>(c.height));
        // A fixed seed gives the same noise on each run. Noise hardly compresses, which keeps the
        // larger files well beyond one read-ahead.
        for (uint8_t& b : picture.rows) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        Bytes png = datakit::PngFile(picture);
        // Half the file still holds the header and some rows, so Begin succeeds and the loss shows
        // only while rows are being read.
        if (c.cutShort) png.resize(png.size() / 2);

        FILE* file = Stream(png);
        // The order is Begin, then More until it returns false, then Finish, with the stream open
        // throughout. More also returns false when the rows break off; Finish tells the two
        // endings apart by giving the image or null.
        UIImageLoader loader;
        ASSERT_TRUE(loader.Begin(file, kMaxPngRowBytes));
        int shares = 0;
        while (loader.More(1000)) ++shares;
        UIImage* image = loader.Finish();
        fclose(file);
        if (c.cutShort) {
            EXPECT_EQ(nullptr, image);
            EXPECT_GT(shares, 0);
            continue;
        }
        ASSERT_NE(nullptr, image);
        // A row takes 300 * 4 = 1200 bytes or 257 * 3 = 771, so the bounds are 100 and 65 shares.
        // For 1 x 1 the bound is 0, since 1 / 2 rounds down.
        size_t const rowBytes = picture.RowBytes();
        // A share is about 1000 bytes of rows: a row or two of these.
        EXPECT_GE(shares, c.height / 2);
        // Compared row by row because the buffer's rows are longer than the source's: 300 pixels
        // sit in a texture 512 wide, so 1200 bytes of each 2048 are picture.
        for (int y = 0; y < c.height; ++y) {
            ASSERT_EQ(0, memcmp(picture.rows.data() + y * rowBytes, image->pixels + y * image->rowStride, rowBytes))
                << "row " << y;
        }
        file = Stream(png);
        UIImage* whole = getPNG(file);
        fclose(file);
        ASSERT_NE(nullptr, whole);
        // Covers the whole buffer, so the padding beside and below the picture must agree as well.
        EXPECT_EQ(0, memcmp(whole->pixels, image->pixels,
                            static_cast<size_t>(image->rowStride) * static_cast<size_t>(image->textureHeight)));
        whole->release();
        image->release();
    }
    // Left half done, the loader frees what it holds.
    datakit::PngPicture picture = Picture(64, 64, datakit::kPngRgb, 8, Bytes(64 * 64 * 3, 9));
    Bytes png = datakit::PngFile(picture);
    FILE* file = Stream(png);
    {
        // The inner scope destroys the loader while the stream is still open. 64 rows of 192 bytes
        // can't be done after a share of 1 byte, so the picture is half decoded at that point.
        UIImageLoader loader;
        ASSERT_TRUE(loader.Begin(file, kMaxPngRowBytes));
        EXPECT_TRUE(loader.More(1));
    }
    fclose(file);
}

namespace {
// The PNG with a chunk inserted right after its header.
Bytes WithChunkAfterHeader(Bytes png, char const* type, Bytes const& data) {
    Bytes chunk;
    uint32_t const n = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(n >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length, hence the 4 bytes skipped at the
    // front.
    uint32_t const crc = static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // signature 8 + IHDR 25
    return png;
}
}

// What a package's picture may make the decoder inflate: its rows, up to a bound, and nothing
// of its compressed text or colour-profile chunks.
TEST_F(TextureTest, APackagePictureInflatesNoMoreThanItsBoundedRows) {
    Bytes compressed;   // 16 MiB of zeros
    {
        // Starts as the worst-case size and is overwritten by compress2 with the real one, to
        // which the buffer is then cut.
        uLongf size = compressBound(16u << 20);
        compressed.resize(size);
        Bytes const zeros(16u << 20, 0);
        ASSERT_EQ(Z_OK, compress2(compressed.data(), &size, zeros.data(), zeros.size(), 9));
        compressed.resize(size);
    }
    // A one-letter keyword, its closing zero and the compression method 0 come before the
    // compressed data; the colour profile chunk has the same layout.
    Bytes ztxt = {'k', 0, 0};
    ztxt.insert(ztxt.end(), compressed.begin(), compressed.end());
    Bytes iccp = {'p', 0, 0};
    iccp.insert(iccp.end(), compressed.begin(), compressed.end());
    Bytes const small = datakit::PngRgba(169, 255, std::vector<uint32_t>(169 * 255, 0x336699FFu));
    // 240 x 204 RGBA noise: the largest such picture a package may hold (its rows just inside
    // the bound).
    Bytes noise(240u * 204u * 4u);
    uint32_t seed = 1;
    for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    size_t rowsEnd = 0;
    struct Case {
        char const* what;
        Bytes png;
        bool decoded;
    };
    Case const cases[] = {
        {"a cover with 16 MiB of zeros in a compressed text", WithChunkAfterHeader(small, "zTXt", ztxt), true},
        {"a cover with 16 MiB of zeros in a colour profile", WithChunkAfterHeader(small, "iCCP", iccp), true},
        {"240 x 204 noise and a 100 MiB tail",
         datakit::PngWithTail(Picture(240, 204, datakit::kPngRgba, 8, noise), 4, size_t{100} << 20, &rowsEnd), true},
        {"2048 x 2048 and a 100 MiB tail",
         datakit::PngWithTail(Picture(2048, 2048, datakit::kPngGrey, 8, Bytes(2048u * 2048u, 7)), 0,
                              size_t{100} << 20),
         false},
        {"240 x 205 RGBA", datakit::PngRgba(240, 205, std::vector<uint32_t>(240 * 205, 0xFFFFFFFFu)), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Wrapped as a record so that loadImage reads it: the package bound applies on that path,
        // while getPNG alone doesn't impose it.
        Bytes record = datakit::PictureRecord(c.png);
        FILE* file = Stream(record);
        testing::internal::CaptureStdout();
        UIImage* image = loadImage(file);
        // Text still in the stdio buffer would miss the capture, so it is flushed before the
        // captured output is fetched.
        fflush(stdout);
        std::string const out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(static_cast<long>(record.size()), ftell(file));   // the next record is readable
        fclose(file);
        EXPECT_EQ(c.decoded, image != nullptr) << out;
        if (image == nullptr) {
            // A null image alone could also mean a broken test file; the message shows that the
            // size check turned it down.
            EXPECT_NE(std::string::npos, out.find("refused")) << out;
            continue;
        }
        EXPECT_EQ("", out);
        // loadImage has uploaded the picture already, unlike getPNG, which leaves that to its
        // caller.
        EXPECT_NE(0u, image->texture);
        image->release();
    }
    // A loose file of the catalogue's own is held to the side limit only.
    Bytes big = datakit::PngRgba(1024, 512, std::vector<uint32_t>(1024 * 512, 0x10203040u));
    FILE* file = Stream(big);
    UIImage* image = getPNG(file);
    fclose(file);
    ASSERT_NE(nullptr, image);
    image->release();
}

TEST_F(TextureTest, BadPicturesGiveNullWithTheirMessage) {
    Bytes const good = datakit::PngRgb(3, 2, std::vector<uint32_t>(6, 0x102030));
    struct Case {
        char const* what;
        Bytes bytes;
        char const* message;
    };
    // Five bytes are fewer than the 8 of a PNG signature, while twenty are enough to be read and
    // found wrong. The two oversized pictures are valid PNG files, so only their side length can
    // get them refused.
    std::vector<Case> cases = {
        {"short", Bytes(good.begin(), good.begin() + 5), "LOAD PNG: can't read file\n"},
        {"not a png", Bytes(20, 'x'), "LOAD PNG: not really a png\n"},
        {"truncated", Bytes(good.begin(), good.end() - 20), "PNG FATAL ERROR\n"},
        {"4096 x 1", datakit::PngRgb(4096, 1, std::vector<uint32_t>(4096, 0)), "refused"},
        {"1 x 2049", datakit::PngRgb(1, 2049, std::vector<uint32_t>(2049, 0)), "refused"},
    };
    Bytes bad = good;
    // Offset 20 is the top byte of the height, after 8 bytes of signature, 4 of length, 4 of type
    // and 4 of width. The height becomes huge, but the expected message is the decoder's error and
    // not a refusal, so the checksum is what stops it.
    bad[20] ^= 0xFF;  // the header's checksum no longer matches
    cases.push_back({"corrupt header", bad, "PNG FATAL ERROR\n"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* file = Stream(c.bytes);
        testing::internal::CaptureStdout();
        UIImage* image = getPNG(file);
        fflush(stdout);
        std::string const out = testing::internal::GetCapturedStdout();
        fclose(file);
        EXPECT_EQ(nullptr, image);
        EXPECT_NE(std::string::npos, out.find(c.message)) << out;
    }
    EXPECT_EQ(nullptr, getPNG(nullptr));
    // Decoding through getPNG doesn't touch GL, whether or not it fails.
    EXPECT_EQ(0, s_uploads);
}

TEST_F(TextureTest, PictureRecordsInlineReferencedAndSkipped) {
    Bytes const pngA = datakit::PngRgb(3, 2, std::vector<uint32_t>(6, 0xFF0000));
    Bytes const pngB = datakit::PngRgba(5, 5, std::vector<uint32_t>(25, 0x00FF00FF));
    Bytes file = datakit::PictureRecord(pngA);                      // at 0
    uint32_t const bAt = static_cast<uint32_t>(file.size());
    Bytes const recB = datakit::PictureRecord(pngB);
    file.insert(file.end(), recB.begin(), recB.end());
    uint32_t const refAt = static_cast<uint32_t>(file.size());
    // Four references of 5 bytes each: to B, to A with kind 7, into the middle of A, and far past
    // the end. The position checks below therefore step by 5 from refAt.
    for (Bytes const& r : {datakit::PictureReference(bAt), datakit::PictureReference(0, 7),
                           datakit::PictureReference(1), datakit::PictureReference(0x7FFFFFF0u)}) {
        file.insert(file.end(), r.begin(), r.end());
    }
    FILE* f = Stream(file);
    UIImage* a = loadImage(f);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(3, a->width);
    // Steps over B without decoding it; B is loaded only through the reference that follows.
    skipTexture(f);
    EXPECT_EQ(static_cast<long>(refAt), ftell(f));
    // A reference leaves the file right after its 5 bytes, whatever the PNG's length.
    UIImage* b = loadImage(f);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(5, b->width);
    EXPECT_TRUE(b->hasAlpha());
    EXPECT_EQ(static_cast<long>(refAt + 5), ftell(f));
    UIImage* a2 = loadImage(f);  // any non-zero kind is a reference
    ASSERT_NE(nullptr, a2);
    EXPECT_EQ(static_cast<long>(refAt + 10), ftell(f));
    // A reference to the middle of a record, or past the file, gives nothing and moves on.
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, loadImage(f));
    EXPECT_EQ(static_cast<long>(refAt + 15), ftell(f));
    EXPECT_EQ(nullptr, loadImage(f));
    EXPECT_EQ(static_cast<long>(refAt + 20), ftell(f));
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    skipTexture(f);  // at the end: nothing happens
    fclose(f);
    // Counts a, b and a2. The skipped record and the two bad references uploaded nothing, and the
    // reference to A made a second upload instead of sharing the first.
    EXPECT_EQ(3, s_uploads);
    a->release();
    b->release();
    a2->release();
}

// A picture record is as long as its length field says: an empty one, one that does not
// decode, or one with bytes after its PNG leaves the next record where it starts; one longer
// than the file gives nothing and ends the reading.
TEST_F(TextureTest, APictureRecordEndsWhereItsLengthSaysWhateverItHolds) {
    Bytes const png = datakit::PngRgb(4, 3, std::vector<uint32_t>(12, 0x3E5F8A));
    Bytes padded = png;
    padded.insert(padded.end(), 7, 'z');
    struct Case {
        char const* what;
        Bytes first;  // the record before a good one
        bool firstLoads;
    } const cases[] = {
        {"empty", datakit::PictureRecord(Bytes()), false},
        {"not a png", datakit::PictureRecord(Bytes(30, 'x')), false},
        {"png cut short", datakit::PictureRecord(Bytes(png.begin(), png.end() - 20)), false},
        {"bytes after the png", datakit::PictureRecord(padded), true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = c.first;
        Bytes const next = datakit::PictureRecord(png);
        file.insert(file.end(), next.begin(), next.end());
        FILE* f = Stream(file);
        testing::internal::CaptureStdout();
        UIImage* first = loadImage(f);
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.firstLoads, first != nullptr);
        EXPECT_EQ(static_cast<long>(c.first.size()), ftell(f));
        UIImage* second = loadImage(f);
        // The real proof of the position: the good record after the bad one still decodes, and
        // reading ends exactly at the end of the file.
        ASSERT_NE(nullptr, second);
        EXPECT_EQ(4, second->width);
        EXPECT_EQ(static_cast<long>(file.size()), ftell(f));
        if (first != nullptr) first->release();
        second->release();
        fclose(f);
    }
    Bytes longer = datakit::PictureRecord(png);
    // Byte 0 is the kind and bytes 1 to 4 hold the length, lowest byte first, so this adds one to
    // the length.
    longer[1] = static_cast<uint8_t>(longer[1] + 1);  // one byte more than the file holds
    FILE* f = Stream(longer);
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, loadImage(f));
    fflush(stdout);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("past the end of the file"));
    // With no next record to find, the stream is left at its end rather than inside the broken
    // record.
    EXPECT_EQ(static_cast<long>(longer.size()), ftell(f));
    fclose(f);
}

TEST_F(TextureTest, LooseFilesAndRawBuffers) {
    Write("ABCD_icon.png", datakit::PngRgba(63, 63, std::vector<uint32_t>(63 * 63, 0x336699FF)));
    // The icon is looked up as the id followed by _icon.png. Its 63 pixels a side round up to a
    // texture of 64.
    UIImage* icon = loadDemoIcon("ABCD");
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(64, icon->textureWidth);
    icon->release();
    EXPECT_EQ(nullptr, loadDemoIcon("NONE"));
    EXPECT_EQ(nullptr, loadImageFromFile(PathOf("missing.png").c_str()));
    int tw = 0, th = 0, w = 0, h = 0;
    bool alpha = false;
    // Texture size, picture size and alpha come back through the pointers, and the buffer belongs
    // to the caller, who frees it with delete[].
    unsigned char* raw = getPng2Raw(PathOf("ABCD_icon.png").c_str(), &tw, &th, &w, &h, &alpha);
    ASSERT_NE(nullptr, raw);
    EXPECT_EQ(64, tw);
    EXPECT_EQ(63, w);
    EXPECT_TRUE(alpha);
    // The colour 0x336699FF is packed with red on top, so red is the first byte of the first
    // texel.
    EXPECT_EQ(0x33, raw[0]);
    delete[] raw;
}

TEST(TextureConverters, PackPixelsInPlace) {
    unsigned char px[4] = {0xFF, 0x80, 0x10, 0x00};
    unsigned char a[4], b[4], c[4];
    memcpy(a, px, 4);
    memcpy(b, px, 4);
    memcpy(c, px, 4);
    // Each converter overwrites its input, hence the separate copies of the same pixel.
    RGBA8888toRGBA4444(a, 1);
    RGBA8888toRGBA5551(b, 1);
    RGBA8888toRGB888(c, 1);
    uint16_t va, vb;
    // The packed values are copied out because a byte array needn't be aligned for a 16-bit read.
    memcpy(&va, a, 2);
    memcpy(&vb, b, 2);
    // The high half of each byte is kept, red on top: F, 8, 1, 0. The 5551 value below is 0xF800 |
    // 0x0400 | 0x0004 = 0xFC04, with the alpha bit clear.
    EXPECT_EQ(0xF810, va);
    EXPECT_EQ((0xF8 << 8) | (0x80 << 3) | (0x10 >> 3) << 1, vb);
    EXPECT_EQ(0xFF, c[0]);
    EXPECT_EQ(0x10, c[2]);
    int internal = 0, format = 0, type = 0;
    unsigned char big[16] = {0};
    // The result is the size in bytes for 2 x 2 texels: 16 at 4 bytes each, 12 at 3 and 8 at 2.
    // Kind 1 gives 0.
    EXPECT_EQ(16, ConvertToFormat(big, 2, 0, &internal, &format, &type));
    EXPECT_EQ(12, ConvertToFormat(big, 2, 2, &internal, &format, &type));
    EXPECT_EQ(GL_RGB, format);
    EXPECT_EQ(8, ConvertToFormat(big, 2, 3, &internal, &format, &type));
    EXPECT_EQ(GL_UNSIGNED_SHORT_5_5_5_1, type);
    EXPECT_EQ(0, ConvertToFormat(big, 2, 1, &internal, &format, &type));
}

TEST_F(TextureTest, CoverHitTestFollowsItsCornersAndNotWhileUnloading) {
    Bytes rec = datakit::PictureRecord(datakit::PngRgb(169, 255, std::vector<uint32_t>(169 * 255, 0x808080)));
    FILE* f = Stream(rec);
    VitraTexture* cover = loadTexture(f, nullptr, 0, 0);
    fclose(f);
    ASSERT_NE(nullptr, cover->image);
    EXPECT_FALSE(cover->isLandScape());
    EXPECT_EQ(169.0f, cover->width);
    // Corners of a box around the centre (the null GL answers identity matrices).
    float const xy[4][2] = {{100, 100}, {200, 100}, {100, 300}, {200, 300}};
    for (int i = 0; i < 4; ++i) {
        cover->corners[i][0] = xy[i][0];
        cover->corners[i][1] = xy[i][1];
    }
    EXPECT_TRUE(cover->pointInRect(150, 200));
    EXPECT_FALSE(cover->pointInRect(90, 200));
    m_vitra->setState(cVitra::kStateUnloading);
    m_vitra->update();  // a requested state is entered by the next frame
    // The same point was a hit before the state changed, so only the unloading state can explain
    // the miss.
    EXPECT_FALSE(cover->pointInRect(150, 200));
    delete cover;

    // A record of kind 0 and length 3 whose content isn't a PNG. loadTexture still returns an
    // object, with no image, texture 0 and width 0, so callers have to check the image and not the
    // pointer.
    Bytes none = {0, 3, 0, 0, 0, 'x', 'y', 'z'};
    f = Stream(none);
    testing::internal::CaptureStdout();
    cover = loadTexture(f, nullptr, 1, 0);
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    fclose(f);
    EXPECT_EQ(nullptr, cover->image);
    EXPECT_EQ(0u, cover->texture);
    EXPECT_EQ(0.0f, cover->width);
    EXPECT_TRUE(cover->isLandScape());
    EXPECT_FALSE(cover->pointInRect(0, 0));
    cover->paint(160, 240, 0, 1, 0, 1, 1, true);  // nothing to draw
    delete cover;
}

TEST(GluProject, ProjectsThroughMatricesAndViewport) {
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The offsets sit in elements 12 and 13, since GL matrices are stored column by column.
    float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -0.5f, 0, 1};
    int const viewport[4] = {0, 0, 320, 480};
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(gluProject(0, 0, 0, translate, identity, viewport, &x, &y, &z));
    // The origin moves to (0.5, -0.5, 0); mapped from -1..1 to the viewport that is (0.5 + 1) / 2
    // * 320 = 240, (-0.5 + 1) / 2 * 480 = 120 and a depth of 0.5.
    EXPECT_FLOAT_EQ(240.0f, x);
    EXPECT_FLOAT_EQ(120.0f, y);
    EXPECT_FLOAT_EQ(0.5f, z);
    // With the last element 0 the projected w is 0. There is nothing to divide by, so the call
    // reports failure.
    float const flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_FALSE(gluProject(0, 0, 0, identity, flat, viewport, &x, &y, &z));
}
