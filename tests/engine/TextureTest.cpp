/*
 * Tests textures from request to upload. A TextureMgr gives each requested id a slot,
 * FillIndexBuffer builds the table that GetTexture looks ids up in, and LoadTextures fills the
 * slots from an archive a few at a time. Other tests feed streams straight to a Texture and check
 * the filter chosen, the refusal of malformed data and the decoding of PVRTC levels. Streams and
 * archives are built in memory by the datakit writers, so each case controls its own sizes and
 * headers.
 */
#include <gtest/gtest.h>

#include "engine/GLDispatch.h"
#include "engine/Lib.h"
#include "engine/OGLWrapper.h"
#include "engine/PvrtcDecoder.h"
#include "engine/Texture.h"
#include "engine/TextureFormat.h"
#include "engine/TextureMgr.h"
#include "platform/BufferStream.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "support/TempDir.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

class Textures : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        OGLInvalidateCache();
    }
    // Loads a texture stream into t through a memory stream.
    void LoadStream(Texture& t, datakit::Bytes bytes) {
        // The stream reads from bytes, which is taken by value and so lives until the load is
        // over.
        BufferStream s(1, (int)bytes.size(), bytes.data());
        // Loading returns 0 for malformed streams too, so callers must look at HasImage to learn
        // whether a picture arrived.
        EXPECT_EQ(0, t.LoadFromFile(s));
    }
    static GLint Param(Texture& t, GLenum name) {
        // Binds directly in GL, so the wrapper's cache does not learn of this binding.
        glBindTexture(GL_TEXTURE_2D, t.m_glName);
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
        return v;
    }
};

}

TEST_F(Textures, RequestsShareSlotsAndNegativeIdsLoseTheTableToTheLaterSlot) {
    TextureMgr mgr;
    Texture* a = mgr.RequestTextureId(3);
    EXPECT_EQ(a, mgr.RequestTextureId(3));
    EXPECT_EQ(1, mgr.GetTextureCount());
    Texture* pos = mgr.RequestTextureId(7);
    // 7 and -7 get slots of their own, 1 and 2, but share one table entry because the table goes
    // by the id without its sign. Slot 2 is entered after slot 1 and so replaces it.
    Texture* neg = mgr.RequestTextureId(-7);
    ASSERT_NE(pos, neg);
    EXPECT_EQ(3, mgr.GetTextureCount());
    EXPECT_EQ(nullptr, mgr.GetTexture(7));  // no table yet
    mgr.FillIndexBuffer();
    EXPECT_EQ(neg, mgr.GetTexture(7));
    EXPECT_EQ(a, mgr.GetTexture(3));
    EXPECT_EQ(nullptr, mgr.GetTexture(4));
    // 20020 is the first id beyond the accepted range, whose last id is 20019.
    EXPECT_EQ(nullptr, mgr.GetTexture(20020));
    EXPECT_EQ(nullptr, mgr.GetTexture(-1));
    EXPECT_EQ(2, mgr.GetTextureIndex(-7));
}

TEST_F(Textures, OversizeIdsAndAFullTableAreRefused) {
    TextureMgr mgr;
    EXPECT_EQ(nullptr, mgr.RequestTextureId(20020));
    EXPECT_EQ(nullptr, mgr.RequestTextureId(-20020));
    EXPECT_NE(nullptr, mgr.RequestTextureId(20019));
    // Id 19 thousand and up already holds one slot; ids 0 to 510 take 511 more, which fills all
    // 512.
    for (int id = 0; id < 511; ++id) ASSERT_NE(nullptr, mgr.RequestTextureId(id));
    EXPECT_EQ(512, mgr.GetTextureCount());
    // 600 is a valid id, so it is refused for want of a slot, and the count must not move.
    EXPECT_EQ(nullptr, mgr.RequestTextureId(600));
    EXPECT_EQ(512, mgr.GetTextureCount());
    mgr.FillIndexBuffer();
    EXPECT_NE(nullptr, mgr.GetTexture(20019));
    mgr.ReleaseTextures();
    EXPECT_EQ(0, mgr.GetTextureCount());
}

TEST_F(Textures, FilteringFollowsTheAlphaOfTheFormat) {
    // The expected flags depend on the format alone. Every picture here is fully opaque (alpha
    // 255), yet RGBA5551 and RGBA4444 still report alpha, while RGBA8888 reports none. Formats
    // with the alpha flag get plain linear filtering, the others a mipmapped minification filter.
    struct Case {
        int format;
        bool alpha, graded;
        GLint minFilter;
    } cases[] = {
        {TEXFMT_RGBA8888, false, false, GL_LINEAR_MIPMAP_NEAREST},
        {TEXFMT_RGB565, false, false, GL_LINEAR_MIPMAP_NEAREST},
        {TEXFMT_RGBA5551, true, false, GL_LINEAR},
        {TEXFMT_RGBA4444, true, true, GL_LINEAR},
        {TEXFMT_RGB888, false, false, GL_LINEAR_MIPMAP_NEAREST},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.format);
        Texture t(1);
        LoadStream(t, datakit::TextureStream(8, 4, c.format, datakit::SolidPixels(8, 4, c.format, 10, 20, 30, 255)));
        EXPECT_TRUE(t.HasImage());
        EXPECT_EQ(c.alpha, t.m_hasAlpha);
        EXPECT_EQ(c.graded, t.m_gradedAlpha);
        EXPECT_EQ(c.minFilter, Param(t, GL_TEXTURE_MIN_FILTER));
        EXPECT_EQ(GL_LINEAR, Param(t, GL_TEXTURE_MAG_FILTER));
        EXPECT_EQ(8, t.m_width);
    }
}

TEST_F(Textures, ShortDataAndBadSizesUploadNothing) {
    // Each stream breaks one rule. A 64 x 64 RGBA8888 picture needs 16384 bytes but gets 10; a 2 x
    // 2 one has its 16 bytes but a size field of 4000 or -5. Among the PVR cases, one header
    // announces six further levels over data that holds only the first.
    struct Case {
        char const* name;
        datakit::Bytes stream;
    } cases[] = {
        {"data shorter than the picture", datakit::TextureStream(64, 64, TEXFMT_RGBA8888, datakit::Bytes(10, 1))},
        {"size field past the stream", datakit::TextureStream(2, 2, TEXFMT_RGBA8888, datakit::Bytes(16, 1), 4000)},
        {"negative size", datakit::TextureStream(2, 2, TEXFMT_RGBA8888, datakit::Bytes(16, 1), -5)},
        {"negative width", datakit::TextureStream(-2, 2, TEXFMT_RGBA8888, datakit::Bytes(16, 1))},
        {"unknown format", datakit::TextureStream(2, 2, 9, datakit::Bytes(16, 1))},
        {"header cut short", datakit::Bytes{4, 0, 4, 0, 4}},
        {"PVR header cut short", datakit::TextureStream(8, 8, TEXFMT_PVR, datakit::Bytes(20, 0))},
        {"PVR levels past the data",
         datakit::TextureStream(8, 8, TEXFMT_PVR,
                                datakit::PvrFile(64, 64, 25, 4, 0, 6, true, datakit::PvrtcSolidLevels(64, 64, 4, 1, 1, 2, 3)))},
        {"PVR bits per pixel against the type",
         datakit::TextureStream(8, 8, TEXFMT_PVR, datakit::PvrFile(8, 8, 18, 4, 0, 0, false, datakit::Bytes(256, 0)))},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Texture t(1);
        LoadStream(t, c.stream);
        EXPECT_FALSE(t.HasImage());
    }
}

TEST_F(Textures, PvrtcLevelsAreDecodedWithTheirSizes) {
    // A level takes width * height * bpp / 8 bytes: 64 * 32 * 4 / 8 = 1024.
    EXPECT_EQ(1024u, Pvrtc::LevelSize(64, 32, 4));
    EXPECT_EQ(256u, Pvrtc::LevelSize(32, 16, 4));
    EXPECT_EQ(64u, Pvrtc::LevelSize(16, 8, 4));
    // Small levels are padded to a minimum of 32 bytes: 8 x 4 at 4 bpp would need only 16. The
    // height is held at 1 once halving would reach 0.
    for (int s : {8, 4, 2, 1}) EXPECT_EQ(32u, Pvrtc::LevelSize(s, s / 2 > 0 ? s / 2 : 1, 4));
    EXPECT_EQ(32u, Pvrtc::LevelSize(1, 1, 2));  // 16 x 8 at 2 bpp
    EXPECT_EQ(512u, Pvrtc::LevelSize(64, 32, 2));

    GLRecorder rec;
    Texture t(1);
    datakit::Bytes levels = datakit::PvrtcSolidLevels(64, 32, 4, 7, 31, 0, 0);
    datakit::Bytes pvr = datakit::PvrFile(64, 32, 25, 4, 0, 6, true, levels);
    // Seven levels: three of full size, then 8x4, 4x2, 2x1 and 1x1 at the 32-byte minimum, 1472
    // bytes in all.
    EXPECT_EQ(1024u + 256 + 64 + 32 * 4, levels.size());
    rec.Clear();
    EXPECT_EQ(0, t.LoadPVRFromBuffer(pvr.data(), (unsigned int)pvr.size()));
    EXPECT_TRUE(t.HasImage());
    char const* expect[] = {"64x32", "32x16", "16x8", "8x4", "4x2", "2x1", "1x1"};
    int level = 0;
    for (auto const& call : rec.Calls()) {
        // Either upload path is accepted, decoded texels or compressed data. rfind with position 0
        // tests for a prefix, so other calls are passed over.
        if (call.rfind("TexImage2D", 0) == 0 || call.rfind("CompressedTexImage2D", 0) == 0) {
            // Guards the index into expect, which has seven entries.
            ASSERT_LT(level, 7);
            EXPECT_NE(std::string::npos, call.find(expect[level])) << call;
            ++level;
        }
    }
    // Catches a chain that stops early, which the loop alone would let pass.
    EXPECT_EQ(7, level);
    EXPECT_TRUE(rec.Has("TexParameterf 0x2801 0x2701"));  // min filter linear-mipmap-nearest
}

TEST_F(Textures, OneColourPvrtcBlocksDecodeToThatColour) {
    for (int bpp : {2, 4}) {
        SCOPED_TRACE(bpp);
        datakit::Bytes data = datakit::PvrtcSolidLevels(16, 16, bpp, 1, 31, 16, 0);
        // Filled with 7, a value that no channel expects, so a texel the decoder leaves unwritten
        // fails the check.
        std::vector<uint8_t> rgba(16 * 16 * 4, 7);
        ASSERT_TRUE(Pvrtc::Decode(data.data(), (uint32_t)data.size(), 16, 16, bpp, rgba.data()));
        for (int i = 0; i < 16 * 16; ++i) {
            ASSERT_EQ(255, rgba[i * 4]) << i;
            // Five-bit channels widen to eight by repeating their top bits: 16 becomes 128 | 4 =
            // 132, and 31 becomes 248 | 7 = 255.
            ASSERT_EQ((16 << 3) | (16 >> 2), rgba[i * 4 + 1]) << i;
            ASSERT_EQ(0, rgba[i * 4 + 2]) << i;
            ASSERT_EQ(255, rgba[i * 4 + 3]) << i;
        }
        // 16 x 16 needs 64 bytes at 2 bpp and 128 at 4 bpp, so 8 bytes must be refused.
        EXPECT_FALSE(Pvrtc::Decode(data.data(), 8, 16, 16, bpp, rgba.data()));
    }
}

TEST_F(Textures, LoadStepsLoadOnePerCallAndSkipUnrequestedAndNegativeIds) {
    TempProgramDir dir;
    auto tex = [](uint8_t r) {
        return datakit::TextureStream(2, 2, TEXFMT_RGBA8888, datakit::SolidPixels(2, 2, TEXFMT_RGBA8888, r, 0, 0, 255));
    };
    dir.WriteBin("game_textures", datakit::ArchiveWithIds({{10, tex(1)}, {11, tex(2)}, {12, tex(3)}, {13, tex(4)},
                                                           {-7, tex(5)}, {14, datakit::Bytes()}}));
    Lib lib;
    ASSERT_EQ(1, lib.Open("game_textures"));
    TextureMgr mgr;
    mgr.SetArchive(&lib);
    // Of these seven requests only 10, 11 and 12 end up loaded: 13 is withdrawn, -7 is skipped for
    // its sign, 14 has an empty entry and 99 has none.
    for (int id : {10, 11, 12, 13, -7, 14, 99}) mgr.RequestTextureId(id);
    mgr.UnrequestTextureId(13);
    // The argument is the number of textures to load in this call. 0 means the work is not known
    // to be finished; the fourth call finds nothing more to load and returns 1.
    EXPECT_EQ(0, mgr.LoadTextures(1));
    EXPECT_EQ(0, mgr.LoadTextures(1));
    EXPECT_EQ(0, mgr.LoadTextures(1));
    EXPECT_EQ(1, mgr.LoadTextures(1));
    // GetTexture returns null until the table is built, and the lines below dereference its
    // result.
    mgr.FillIndexBuffer();
    EXPECT_TRUE(mgr.GetTexture(12)->HasImage());
    EXPECT_EQ(3, mgr.GetTexture(12)->m_archiveEntry);
    EXPECT_FALSE(mgr.GetTexture(13)->HasImage());  // unrequested: slot and name kept
    EXPECT_NE(0u, mgr.GetTexture(13)->m_glName);
    EXPECT_FALSE(mgr.GetTexture(7)->HasImage());   // -7 is never loaded
    EXPECT_FALSE(mgr.GetTexture(14)->m_loaded);    // empty entry: left unloaded
    EXPECT_FALSE(mgr.GetTexture(99)->m_loaded);    // not in the archive
    // Once loading is finished, further calls keep returning 1.
    EXPECT_EQ(1, mgr.LoadTextures(5));
}
