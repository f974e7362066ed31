// The sample data's "fonts" archive, read the way the boot reads it, draws real text.
#include <gtest/gtest.h>

#include "engine/Font.h"
#include "engine/GLDispatch.h"
#include "engine/GameLink.h"
#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/ShaderMgr.h"
#include "engine/Sprite.h"
#include "support/GLFixture.h"
#include "support/TempDir.h"
#include "tools/datakit/GfxWriters.h"

namespace {

void InitLike(Font& font, Sprite& sprite, char* map, int size) {
    ModuleInfo const* m = sprite.GetModule(0);
    ASSERT_NE(nullptr, m);
    GLTrect first;
    sprite.GetFModuleRect(first, 0, 0, 0, 0, 0, 0, 0);  // glyph 0 sits at the metrics offsets
    font.Init(sprite, map, size, first.x0, m->w, first.y0, m->h);
}


}

class SampleFonts : public GLTest {
protected:
    // Light pixels in a landscape rectangle.
    static int InkedPixels(int x0, int y0, int x1, int y1) {
        int inked = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgba p = TargetPixel(320 - y, x);  // landscape (x, y)
                if (p.r > 128 && p.g > 128) ++inked;
            }
        return inked;
    }
};

TEST_F(SampleFonts, LatinAndJapaneseTextShowsOnScreen) {
    TempProgramDir dir;
    dir.WriteBin("fonts", datakit::FontsArchive(datakit::MakeFonts("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 12)));
    dir.WriteBin("shader_data", datakit::ShaderData(datakit::StandardShaders()));
    ShaderMgr shaders;
    ASSERT_EQ(0, shaders.InitShaders());
    OGLInvalidateCache();
    g_gameLink = GameLink{};
    g_gameLink.shaderMgr = &shaders;

    Lib lib;
    ASSERT_EQ(1, lib.Open("fonts"));
    int mapSize = lib.GetSize(0);
    unsigned char* map = lib.GetData(0);
    ASSERT_NE(nullptr, map);
    Sprite latin(1), japanese(1);
    latin.Load(&lib, 1);
    int tableCount = 0;
    int16_t* raw = lib.ReadShortArray(5, &tableCount);
    std::vector<unsigned short> table((size_t)tableCount, 0);
    for (int i = 1; i < tableCount; ++i) table[(size_t)i - 1] = (unsigned short)raw[i];
    delete[] raw;
    japanese.Load(&lib, 6);
    ASSERT_TRUE(latin.HasTexture());
    ASSERT_TRUE(japanese.HasTexture());

    Font font, jp;
    InitLike(font, latin, reinterpret_cast<char*>(map), mapSize);
    ModuleInfo const* m = japanese.GetModule(0);
    jp.Init(japanese, table.data(), tableCount, 1, m->w, 2, m->h);
    unsigned short hello[] = {'H', 'e', 'l', 'l', 'o', 0};
    unsigned short kanji[] = {0x65E5, 0x4E2D, '?', 0x3002, 0};
    EXPECT_GT(font.GetLineWidth(hello, 100), 25);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    OGL2DAlloc();
    shaders.ClearShader(true);
    OGLResetWrapperData(true);
    OGL2DBeginDraw();
    font.DrawString(hello, 20, 20, 0);
    jp.DrawString(kanji, 20, 60, 0);
    OGL2DEndDraw();
    glFinish();
    EXPECT_GT(InkedPixels(20, 20, 80, 34), 20);
    EXPECT_EQ(0, InkedPixels(100, 20, 140, 34));
    EXPECT_GT(InkedPixels(20, 60, 80, 74), 20);
    delete[] map;
    OGL2DReset();
    g_gameLink = GameLink{};
}
