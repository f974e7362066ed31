// The overlay object as the rest of the overlay sees it: the global pointer, the language
// table, the image registry and the flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloResFile.h"
#include "social/gfx/NuveloTouchRect.h"
#include "social/gfx/StringManager.h"
#include "social/shell/NuveloState.h"
#include "tests/support/GLFixture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace {
// Initialising the overlay makes its GL context's drawing objects.
class NuveloObjectGL : public GLTest {};
}

// Builds overlays and checks what other code reads from them: the global pointer, set while an
// overlay exists and null again afterwards, the picture set chosen by language, the named images,
// and the packs left attached. The drawing objects and the first screen come with initialising,
// which the first Update does, not with construction. The overlays live one at a time, since they
// share the global pointer. Touch rectangles are tested apart and need no GL context.
TEST_F(NuveloObjectGL, GlobalPointerLanguagesAndFlags) {
    EXPECT_EQ(g_pNuveloInstance, nullptr);
    char token[] = "token";
    {
        CNuvelo overlay(nullptr, nullptr, nullptr, 5, token, false);
        EXPECT_EQ(g_pNuveloInstance, &overlay);
        EXPECT_EQ(overlay.GetLanguage(), 5);
        EXPECT_EQ(overlay.getLang(), 3);
        EXPECT_STREQ(LANG_FOR_SERVER[5], "ES");
        EXPECT_EQ(overlay.GetDeviceToken(), token);
        EXPECT_FALSE(overlay.IsLeaderboardEntry());
        EXPECT_FALSE(overlay.IsSkipModeChoice());
        overlay.DropGameModeChooseScreen();
        overlay.SetInviteToPlay(true);
        EXPECT_TRUE(overlay.IsSkipModeChoice());
        EXPECT_TRUE(overlay.IsInviteToPlay());
        EXPECT_EQ(overlay.GetCurState(), nullptr);
        EXPECT_EQ(overlay.GetGraphics(), nullptr);
        EXPECT_EQ(overlay.Update(), 0);  // initialised by the first update, Login on top
        EXPECT_NE(overlay.GetGraphics(), nullptr);
        ASSERT_NE(overlay.GetCurState(), nullptr);
        EXPECT_EQ(overlay.GetCurState()->State(), NuveloState::kLogin);
        EXPECT_TRUE(overlay.PopNuveloState(false));
        EXPECT_EQ(overlay.Update(), 1);  // no screen: the overlay ends
    }
    EXPECT_EQ(g_pNuveloInstance, nullptr);
    // The picture set does not follow the language number: languages 0 and 1 share set 0, and
    // language 5 uses set 3.
    int const pictureSets[] = {0, 0, 1, 2, 4, 3};
    for (int language = 0; language < 6; ++language) {
        CNuvelo overlay(nullptr, nullptr, nullptr, language, nullptr, true);
        EXPECT_EQ(overlay.getLang(), pictureSets[language]);
    }
}

TEST_F(NuveloObjectGL, ImageRegistry) {
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, nullptr, true);
    // The pointers are made-up numbers, 0x1000 + i, told apart by value alone; the registry may
    // keep and return them but must not read through them or free them.
    auto image = [](int i) { return reinterpret_cast<nuvelo::CGLImage*>(static_cast<intptr_t>(0x1000 + i)); };
    EXPECT_TRUE(overlay.RegisterImage("font.gtx", image(0)));
    EXPECT_TRUE(overlay.RegisterImage("a-name-longer-than-nineteen.gtx", image(1)));
    EXPECT_EQ(overlay.GetImageByName("font.gtx"), image(0));
    EXPECT_EQ(overlay.GetImageByName("Font.gtx"), nullptr);          // exact, case-sensitive
    EXPECT_EQ(overlay.GetImageByName("a-name-longer-than-"), image(1));  // kept at 19 characters
    // Seventeen more, 2 to 18, join the two above and fill all 19 places.
    for (int i = 2; i < 19; ++i) {
        EXPECT_TRUE(overlay.RegisterImage(("img" + std::to_string(i)).c_str(), image(i)));
    }
    EXPECT_FALSE(overlay.RegisterImage("img19", image(19)));        // no 20th entry
    EXPECT_EQ(overlay.GetImageCount(), 19);
    EXPECT_EQ(overlay.GetImageByName("img19"), nullptr);
    overlay.Initialize();   // starts the registry again (its fonts and sprites may add theirs)
    EXPECT_EQ(overlay.GetImageByName("img5"), nullptr);
    EXPECT_LT(overlay.GetImageCount(), 19);
    EXPECT_NE(overlay.GetResourceManager(), nullptr);
    EXPECT_NE(overlay.GetStringManager(), nullptr);
}

TEST(NuveloObject, TouchRectangles) {
    nuvelo::_TouchRect r;
    r.Set(10, 20, 5, 4);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {14, 23, true}, {15, 20, false}, {10, 24, false}, {9, 21, false}};
    // The right and bottom edges are outside: 10 + 5 = 15 and 20 + 4 = 24 fail, while 14 and 23
    // are the last points in. A width of 0 therefore holds no point, not even its own corner.
    for (Case const& c : cases) {
        EXPECT_EQ(r.Contain({c.x, c.y}), c.inside) << c.x << "," << c.y;
    }
    r.Set(10, 20, 0, 4);
    EXPECT_FALSE(r.Contain({10, 20}));
}

TEST_F(NuveloObjectGL, InitializeKeepsOnlyThePicturePackAttached) {
    // Declared before the overlay and so destroyed after it: the picture pack is still attached
    // when the overlay goes.
    TempProgramDir dir;
    // strlen leaves out the ending zero, so "pixels" is 6 bytes, the length expected below.
    auto bytes = [](char const* text) { return datakit::Bytes(text, text + strlen(text)); };
    datakit::WriteFile(dir.path() + "nvl_font.pak", datakit::NvlPack({{"font1", bytes("glyphs")}}, 1));
    datakit::WriteFile(dir.path() + "nvl_res.pak", datakit::NvlPack({{"menu.gtx", bytes("pixels")}}, 0));
    datakit::Bytes off;
    datakit::Bytes bin;
    std::string error;
    // Stops the test on failure, since the string pack written next needs both parts.
    ASSERT_TRUE(datakit::NvlStringTable({"Back", "Go"}, off, bin, error));
    datakit::WriteFile(dir.path() + "nvl_str.pak", datakit::NvlPack({{"EN.off", off}, {"EN.bin", bin}}, 1));

    CNuvelo overlay(nullptr, nullptr, nullptr, 1, nullptr, true);
    // All three packs have to be on disk before this call; language 1 takes its strings from the
    // EN entries.
    overlay.Initialize();
    EXPECT_EQ(nuvelo::CNuveloMemoryStream("menu.gtx").GetLength(), 6);  // the picture pack stays
    // A stream on a name that no attached pack holds has length 0, which is how a closed pack
    // shows.
    EXPECT_EQ(nuvelo::CNuveloMemoryStream("font1").GetLength(), 0);     // fonts: closed again
    EXPECT_EQ(nuvelo::CNuveloMemoryStream("EN.bin").GetLength(), 0);    // strings: detached
    EXPECT_STREQ(nuvelo::GetString(1, -1), "Go");                       // but loaded
    EXPECT_EQ(overlay.GetResourceManager()->GetSlot(1), nullptr);
}
