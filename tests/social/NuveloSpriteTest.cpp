// The overlay's sprites: ".bsprite" records assembled byte by byte, queries and rectangles,
// painting on the recording context, animation slots and the shared texture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/GLDispatch.h"
#include "social/CNuvelo.h"
#include "social/gfx/NuveloASprite.h"
#include "tests/support/NuveloRecordingGraphics.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace {

struct Bytes : std::vector<char> {
    Bytes& u8(int v) {
        push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& u16(int v) { return u8(v).u8(v >> 8); }
    Bytes& u32(unsigned v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>(v >> 16)); }
};

// Version, flags 0x10 | 0x20 | 0x400, modules (x, y, w, h), then the frame-module, frame,
// animation-frame and animation tables as given.
Bytes Header(int version, unsigned flags, std::vector<std::vector<int>> const& modules, bool leadingZero) {
    Bytes b;
    b.u16(version).u32(flags).u16(static_cast<int>(modules.size()));
    for (auto const& m : modules) {
        if (leadingZero) b.u8(0);
        for (int v : m) b.u16(v);
    }
    return b;
}

std::vector<std::string> Paint(CNuveloASprite& s, int frame, int x, int y, int flags) {
    NuveloRecordingGraphics g;
    g.SetClip(0, 0, 480, 320);
    s.PaintFrame(&g, frame, x, y, flags, 0, 0);
    return g.calls;
}

const unsigned kFlags = 0x10 | 0x20 | 0x400;

}  // namespace

TEST(NuveloSprite, RecordsOfBothVersionsAndTheirFlags) {
    // Version 991: no module leading byte, one signed byte a frame-rectangle value.
    Bytes a = Header(991, kFlags, {{1, 2, 3, 4}}, false);
    a.u16(1).u8(0).u16(5).u16(6).u8(0);   // frame-module: module 0 at (5, 6)
    a.u16(1).u8(1).u8(0).u16(0);          // frame 0: one frame-module from 0
    a.u8(0xFE).u8(1).u8(10).u8(12);       // its rectangle x -2, y 1, 10 x 12
    a.u16(0).u16(0);
    CNuveloASprite v991(a.data(), 0, static_cast<int>(a.size()));
    ASSERT_EQ(1, v991.GetFrameCount());
    EXPECT_EQ(10, v991.GetFrameWidth(0));
    EXPECT_EQ(3, v991.GetModuleWidth(0));
    int rect[4];
    v991.GetFrameRect(rect, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ((std::vector<int>{-512, 256, -512 + 2560, 256 + 3072}), std::vector<int>(rect, rect + 4));

    // Other versions: a leading zero byte per module is skipped, rectangles of two bytes, and
    // collision rectangles with 0x2000.
    Bytes b = Header(992, kFlags | 0x2000, {{1, 2, 300, 300}}, true);
    b.u16(1).u8(0).u16(0).u16(0).u8(0);
    b.u16(1).u8(1).u8(0).u16(0);
    b.u16(0).u16(0).u16(300).u16(20);
    b.u8(0xFB).u8(1).u8(2).u8(3);
    b.u16(0).u16(0);
    CNuveloASprite v992(b.data(), 0, static_cast<int>(b.size()));
    ASSERT_EQ(1, v992.GetModuleCount());
    EXPECT_EQ(300, v992.GetModuleWidth(0));
    EXPECT_EQ(44, v992.GetModuleHeight(0));  // modulo 256
    EXPECT_EQ(44, v992.GetFrameWidth(0));
    EXPECT_EQ(-5, v992.GetFrameCollisionLeft(0));
    EXPECT_EQ(3, v992.GetFrameCollisionBottom(0));
    // ... drawn at its full 300 pixels.
    EXPECT_EQ((std::vector<std::string>{"region 1 2 300 300 0 0 0"}), Paint(v992, 0, 0, 0, 0));

    // A non-zero first byte is the first byte of the fields (no leading byte to skip).
    Bytes c = Header(992, 0x10, {}, false);
    c[6] = 1;
    c.u8(7).u8(0).u16(9);  // width 7, height 9
    c.u16(0).u16(0).u16(0).u16(0);
    CNuveloASprite noLead(c.data(), 0, static_cast<int>(c.size()));
    EXPECT_EQ(7, noLead.GetModuleWidth(0));
    EXPECT_EQ(9, noLead.GetModuleHeight(0));

    // Frame-module flags 0xC3: module byte 0 + 768, both flips.
    std::vector<std::vector<int>> many(800, {0, 0, 4, 4});
    many[770] = {8, 9, 4, 4};
    Bytes d = Header(992, kFlags, many, true);
    d.u16(1).u8(2).u16(0).u16(0).u8(0xC3);
    d.u16(1).u8(1).u8(0).u16(0).u16(0).u16(0).u16(4).u16(4);
    d.u16(0).u16(0);
    CNuveloASprite high(d.data(), 0, static_cast<int>(d.size()));
    EXPECT_EQ((std::vector<std::string>{"region 8 9 4 4 3 100 100"}), Paint(high, 0, 100, 100, 0));
}

TEST(NuveloSprite, RecordsThatRunPastTheirEndOrNameWhatIsNotThereAreRefused) {
    Bytes full = Header(992, kFlags, {{0, 0, 4, 4}}, true);
    full.u16(1).u8(0).u16(0).u16(0).u8(0);
    full.u16(1).u8(1).u8(0).u16(0).u16(0).u16(0).u16(4).u16(4);
    full.u16(1).u8(0).u8(2).u16(0).u16(0).u8(0);
    full.u16(1).u8(1).u8(0).u16(0);
    ASSERT_FALSE(CNuveloASprite(full.data(), 0, static_cast<int>(full.size())).IsEmpty());
    for (size_t cut = 1; cut < full.size(); cut += 3) {
        CNuveloASprite s(full.data(), 0, static_cast<int>(cut));
        EXPECT_TRUE(s.IsEmpty()) << cut;
    }
    struct Case {
        size_t at;
        int value;
    } const faults[] = {
        {19, 1},   // the frame-module shows module 1 of 1
        {27, 2},   // the frame takes two frame-modules of 1
        {41, 1},   // the animation frame shows frame 1 of 1
        {50, 2},   // the animation takes two animation frames of 1
    };
    for (auto const& f : faults) {
        Bytes bad = full;
        bad[f.at] = static_cast<char>(f.value);
        CNuveloASprite s(bad.data(), 0, static_cast<int>(bad.size()));
        EXPECT_TRUE(s.IsEmpty()) << f.at;
        EXPECT_TRUE(Paint(s, 0, 0, 0, 0).empty());
    }
}

TEST(NuveloSprite, PaintingFlipsAndTransforms) {
    datakit::NvlSpriteTables tables;
    tables.modules = {{0, 0, 20, 10}, {40, 0, 0, 10}};
    tables.fmodules = {{0, 10, 5, 0}, {1, 0, 0, 0}};
    datakit::NvlSpriteFrame one;
    one.first = 0;
    one.count = 1;
    datakit::NvlSpriteFrame empty;
    datakit::NvlSpriteFrame zeroWidth;
    zeroWidth.first = 1;
    zeroWidth.count = 1;
    tables.frames = {one, empty, zeroWidth};
    datakit::Bytes bytes = datakit::NvlSprite(tables);
    CNuveloASprite s(reinterpret_cast<char*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    ASSERT_EQ(3, s.GetFrameCount());
    // Flip 1: the module's left edge at x - 10 - 20.
    EXPECT_EQ((std::vector<std::string>{"region 0 0 20 10 2 70 105"}), Paint(s, 0, 100, 100, 1));
    EXPECT_TRUE(Paint(s, 1, 100, 100, 0).empty());  // no frame-modules
    EXPECT_TRUE(Paint(s, 2, 100, 100, 0).empty());  // a module of width 0
    // The sprite's flags as transform codes.
    int const codes[8] = {0, 2, 1, 3, 5, 7, 4, 6};
    for (int flags = 0; flags < 8; ++flags) {
        NuveloRecordingGraphics g;
        g.SetClip(0, 0, 480, 320);
        s.PaintModule(&g, 0, 100, 100, flags);
        ASSERT_EQ(1u, g.calls.size());
        std::istringstream fields(g.calls[0]);
        std::string word;
        int sx, sy, w, h, transform;
        fields >> word >> sx >> sy >> w >> h >> transform;
        EXPECT_EQ(codes[flags], transform) << flags;
    }
}

TEST(NuveloSprite, AnimationsAndTheirRectangles) {
    datakit::NvlSpriteTables tables;
    tables.modules = {{0, 0, 8, 8}};
    tables.fmodules = {{0, 0, 0, 0}};
    datakit::NvlSpriteFrame f;
    f.count = 1;
    f.rect[0] = 2;
    f.rect[1] = 3;
    f.rect[2] = 8;
    f.rect[3] = 8;
    tables.frames = {f, f};
    tables.aframes = {{0, 2, 4, 6, 0}, {1, 3, 0, 0, 1}};
    tables.anims = {{0, 2}};
    datakit::Bytes bytes = datakit::NvlSprite(tables);
    CNuveloASprite s(reinterpret_cast<char*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    ASSERT_EQ(1, s.GetAnimationCount());

    s.SetCurrentAnimation(0, false);
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) frames.push_back(s.PaintAndUpdateCurrentAnimation(nullptr, 0, 0, 0, 0, 0));
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 1}), frames);
    EXPECT_TRUE(s.IsAnimationDone());
    s.SetCurrentAnimation(3, 0, true);
    for (int i = 0; i < 5; ++i) s.PaintAndUpdateCurrentAnimation(nullptr, 3, 0, 0, 0, 0, 0);
    EXPECT_EQ(0, s.GetCurrentAnimationFrame(3));
    EXPECT_FALSE(s.IsAnimationDone(3));

    // An unflipped animation frame lands at (x + its x, y + its y).
    NuveloRecordingGraphics g;
    g.SetClip(0, 0, 480, 320);
    s.PaintAFrame(&g, 0, 0, 100, 100, 0, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"region 0 0 8 8 0 104 106"}), g.calls);

    int rect[4];
    s.GetFrameRect(rect, 0, 0, 0, 1, 0, 0);  // flipped across: dx = 2 + 8; dy = -3
    EXPECT_EQ((std::vector<int>{-2560, 768, -512, 2816}), std::vector<int>(rect, rect + 4));
    s.GetAFrameRect(rect, 0, 0, 0, 0, 0x20, 0, 0);  // offsets -4, -6 from the animation frame: dx -6, dy -9
    EXPECT_EQ((std::vector<int>{1536, 2304, 3584, 4352}), std::vector<int>(rect, rect + 4));
    s.GetModuleRect(rect, 0, 256, 512);
    EXPECT_EQ((std::vector<int>{256, 512, 256 + 2048, 512 + 2048}), std::vector<int>(rect, rect + 4));

    int colours[2] = {static_cast<int>(0x80102030u), 0x00FFFFFF};
    int* grey = CNuveloASprite::GenPalette(4, colours, 2);
    EXPECT_EQ(0x80202020u, static_cast<unsigned>(grey[0]));
    EXPECT_EQ(0x00FFFFFF, grey[1]);
    delete[] grey;
    EXPECT_EQ(colours, CNuveloASprite::GenPalette(-1, colours, 2));
    EXPECT_EQ(nullptr, CNuveloASprite::GenPalette(0, colours, 2));
}

TEST(NuveloSprite, SpritesOfOneImageShareItsTexture) {
    TempProgramDir dir;
    datakit::NvlSpriteTables tables;
    tables.modules = {{0, 0, 2, 2}};
    datakit::WriteFile(dir.path() + "a.bsprite", datakit::NvlSprite(tables));
    datakit::WriteFile(dir.path() + "b.bsprite", datakit::NvlSprite(tables));
    datakit::WriteFile(dir.path() + "pic.gtx", datakit::GtxTexture(0x1908, 0x1401, 2, 2, datakit::Bytes(16, 0xFF)));
    GLDispatchInstallNull();
    static int textures = 0;
    textures = 0;
    g_gl.GenTextures = [](GLsizei n, GLuint* names) {
        for (GLsizei i = 0; i < n; ++i) names[i] = static_cast<GLuint>(++textures);
    };
    {
        CNuvelo overlay(nullptr, nullptr, nullptr, 0, nullptr, true);
        CNuveloASprite a("a", "pic", 1, false);
        CNuveloASprite b("b", "pic", 1, false);
        CNuveloASprite own("a", nullptr, 1, false);  // "a.gtx": missing, an empty picture of its own
        EXPECT_EQ(1, textures);
        EXPECT_EQ(a.GetImage(), b.GetImage());
        EXPECT_EQ(1, a.GetModuleCount());
        EXPECT_EQ(2, overlay.GetImageCount());
    }
    GLDispatchReset();
}
