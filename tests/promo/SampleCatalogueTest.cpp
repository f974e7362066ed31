// The sample catalogue folder: every file loads, every text has its glyphs in its
// language's fonts, and the folder draws on Mesa.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/GLDispatch.h"
#include "promo/cVitra.h"
#include "promo/data/VitraGame.h"
#include "promo/data/VitracStr.h"
#include "promo/gfx/ASpriteFont.h"
#include "promo/gfx/Graphics2D.h"
#include "promo/gfx/UIImage.h"
#include "promo/gfx/VitraTexture.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"
#include "support/GLFixture.h"
#include "tools/datakit/content/SampleCatalogue.h"

namespace {
// A copy of the sample folder with its "demodata" unpacked, as the first opening leaves it.
std::string Folder() {
    // A static local runs this lambda once per process, so every test shares one unpacked folder.
    // Anything a test adds to it has to be removed again.
    static std::string const folder = [] {
        char const* data = getenv("CORVANE_TEST_DATA");
        char pattern[] = "/tmp/corvane-sample-vitra-XXXXXX";
        std::string const made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::error_code error;
        // With an error_code a failed copy doesn't throw; it shows up later as files that don't
        // load.
        std::filesystem::copy(std::string(data != nullptr ? data : "") + "/vitra", made,
                              std::filesystem::copy_options::recursive, error);
        cVitra* vitra = new (VITRA_TAG) cVitra(made.c_str(), made.c_str(), 0);
        // The language count is set before the unpacking and matches the six languages the tests
        // loop over. The controller is needed just for this step and is deleted before any test
        // opens its own.
        cVitra::s_vitraDataLangs = 6;
        vitra->UnpackDemoFiles();
        delete vitra;
        // A function given to atexit can't capture, so the path is kept in static storage where
        // the lambda can reach it at exit.
        static char removeAtExit[64];
        snprintf(removeAtExit, sizeof removeAtExit, "%s", made.c_str());
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return made;
    }();
    return folder;
}

// Loads a game's resources from its package: the splash picture and the 63-pixel icon.
void LoadResources(VitraGame* game) {
    // An ASSERT here returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // before they use the splash or the icon.
    game->LoadRes();
    ASSERT_TRUE(game->HasResourcesLoaded());
    ASSERT_NE(nullptr, game->GetSplash());
    EXPECT_NE(nullptr, game->GetSplash()->image);
    ASSERT_NE(nullptr, game->GetIcon());
    EXPECT_EQ(63, game->GetIcon()->width);
}

// Base names of the four text fonts; the Japanese variants add "_jp".
char const* const kFonts[4] = {"font_hud", "font_title", "font_info", "sub_title"};

// Opens the controller of one language the way its allocation steps do: the Japanese map
// for language 1, the texts.
cVitra* Open(int language) {
    std::string const folder = Folder();
    cVitra* vitra = new (VITRA_TAG) cVitra(folder.c_str(), folder.c_str(), language);
    // The language lives in static state as well as in the controller, so the code is set here
    // before any text is read, and the string buffers are allocated before LoadTexts fills them.
    // Close undoes this; the two calls belong in pairs.
    strcpy(cVitra::s_vitraDataLang, datakit::kSampleCatalogueLanguages[language]);
    if (language == 1) {
        cVitra::_map_JP = loadUnicodeFile((folder + "/FontMapping_JP.map").c_str());
        cVitra::_map_size_JP = m_wcslen(cVitra::_map_JP);
    }
    VitracStr::AllocStringBuffers();
    VitracStr::LoadTexts(language);
    return vitra;
}

void Close(cVitra* vitra) {
    VitracStr::Free();
    VitraGame::FreePackIndex();
    delete vitra;
    // The language code is static and would outlast the controller, so it is put back to "EN" for
    // whatever test runs next in the process.
    strcpy(cVitra::s_vitraDataLang, "EN");
}

// Every character of the text has a glyph of its own in the font: no '?' in its place.
void ExpectGlyphs(ASpriteFont const& font, wchar_t const* text, bool japanese) {
    // A null or empty text counts as a failure too, so a text missing from one language can't pass
    // by having nothing to check.
    ASSERT_NE(nullptr, text);
    ASSERT_NE(0, text[0]);
    for (int i = 0; text[i] != 0; ++i) {
        unsigned int const c = static_cast<unsigned int>(text[i]);
        // Line feeds and carriage returns lay out the text and need no glyph.
        if (c == 10 || c == 13) continue;
        int const f = font.GetCharacterFModule(c);
        // A glyph number has to lie inside the font's frame modules, and the module it names
        // inside the font's modules, before the glyph itself is judged.
        ASSERT_LT(f, font.frameModuleCount()) << c;
        ASSERT_LT(font.FModuleIndex(f), font.moduleCount()) << c;
        if (japanese) {
            // A character absent from the map yields glyph 0, so reading the map back at the
            // glyph's position exposes it: the entry found there is a different character.
            ASSERT_EQ(static_cast<wchar_t>(c), cVitra::_map_JP[f]) << "U+" << std::hex << c;
        } else {
            // The Latin lookup falls back to glyph 31 or glyph 0. Those two are accepted only for
            // '?' and the space themselves: U+3042 gives 31 and '{' gives 0, and both would fail
            // here.
            ASSERT_TRUE(f != 31 || c == '?') << "U+" << std::hex << c;
            ASSERT_TRUE(f != 0 || c == ' ') << "U+" << std::hex << c;
        }
    }
}
}

TEST(SampleCatalogue, EveryFileLoadsAndEveryTextHasItsGlyphs) {
    // The null dispatch lets textures be loaded without a GL context, since this test checks data
    // and draws nothing. It is process-wide, hence the reset at the end.
    GLDispatchInstallNull();
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(datakit::kSampleCatalogueLanguages[language]);
        cVitra* vitra = Open(language);
        bool const japanese = language == 1;
        if (japanese) {
            ASSERT_NE(nullptr, cVitra::_map_JP);
            EXPECT_GE(cVitra::_map_size_JP, 149);
        }
        ASpriteVitra hud;
        ASSERT_EQ(0, hud.loadSprite("vitra_hud", vitra->getPathRes(), true));
        EXPECT_TRUE(hud.hasImage());
        EXPECT_GE(hud.frameCount(), 46);
        EXPECT_EQ(8, hud.animationLength(0));
        ASpriteFont fonts[4];
        for (int k = 0; k < 4; ++k) {
            std::string const name = std::string(kFonts[k]) + (japanese ? "_jp" : "");
            ASSERT_EQ(0, fonts[k].loadSprite(name.c_str(), vitra->getPathRes(), true)) << name;
            EXPECT_TRUE(fonts[k].hasImage());
            EXPECT_GE(fonts[k].frameModuleCount(), 149);
        }
        for (datakit::SampleCatalogueText const& t : datakit::SampleCatalogueTexts()) {
            SCOPED_TRACE(t.id);
            // Each text is held against all four fonts, whichever one shows it. A missing glyph
            // ends only that call, so the remaining fonts and texts are still reported.
            for (ASpriteFont const& font : fonts) ExpectGlyphs(font, Txt(t.id), japanese);
        }
        VitraGame::ReadPackIndex();
        EXPECT_EQ(36, VitraGame::s_packCount);
        for (int k = 0; k < datakit::kSampleCataloguePackGames; ++k) {
            datakit::SampleCatalogueGame const& g = datakit::SampleCatalogueGames()[static_cast<size_t>(k)];
            SCOPED_TRACE(g.code);
            VitraGame* game = new (VITRA_TAG) VitraGame();
            game->SetCode(g.code);
            game->SetDemoCode(g.demoCode);
            for (int i = 0; i < 4; ++i) game->SetPriority(1, i);
            // The status is taken after the codes and priorities are set and before any resource
            // is loaded.
            game->CheckForStatus();
            EXPECT_TRUE(game->IsAvailable());
            EXPECT_TRUE(game->IsUpToDate());
            ASSERT_NO_FATAL_FAILURE(LoadResources(game));
            EXPECT_EQ(63, game->GetIcon()->height);
            for (ASpriteFont const& font : fonts) {
                ExpectGlyphs(font, game->GetName(), japanese);
                ExpectGlyphs(font, game->GetShortName(), japanese);
                ExpectGlyphs(font, game->GetDescription(), japanese);
            }
            // The demo code "XXXX" marks a game without a demo. Such a game reports state 2, one
            // with a demo reports 1, and only the latter has an icon and texts to check.
            bool const demo = std::string(g.demoCode) != "XXXX";
            EXPECT_EQ(demo ? 1 : 2, game->DemoFilesState());
            if (demo) {
                EXPECT_NE(nullptr, game->GetDemoIcon());
                for (ASpriteFont const& font : fonts) {
                    ExpectGlyphs(font, game->GetDemoTitle(), japanese);
                    ExpectGlyphs(font, game->GetDemoDescription(), japanese);
                }
            }
            game->LoadScreenshots();
            ASSERT_TRUE(game->HasScreenshotsLoaded());
            // The first two screenshots are landscape and the third is portrait.
            EXPECT_TRUE(game->IsLandscape(0));
            EXPECT_TRUE(game->IsLandscape(1));
            EXPECT_FALSE(game->IsLandscape(2));
            delete game;
        }
        // The package the test catalogue server holds for the game a downloaded configuration
        // adds: whole in every language, pictures included, as a download leaves it.
        {
            // The games held in the packs take indices 0 to kSampleCataloguePackGames - 1, so this
            // index is the first one past them.
            datakit::SampleCatalogueGame const& g =
                datakit::SampleCatalogueGames()[static_cast<size_t>(datakit::kSampleCataloguePackGames)];
            std::string const name = std::string(g.code) + "_" + datakit::kSampleCatalogueLanguages[language] + ".VTR";
            std::string const copy = Folder() + "/" + name;
            std::error_code error;
            // Overwriting lets the test run again over a leftover copy. The copy sits in the
            // shared folder only for this block and is removed at its end.
            std::filesystem::copy_file(std::string(getenv("CORVANE_TEST_DATA")) + "/catalogue-server/" + name, copy,
                                       std::filesystem::copy_options::overwrite_existing, error);
            ASSERT_FALSE(error) << name;
            VitraGame* game = new (VITRA_TAG) VitraGame();
            game->SetCode(g.code);
            // This game is given a file name of its own, unlike the games of the loop above.
            game->SetFileName(name.c_str());
            for (int i = 0; i < 4; ++i) game->SetPriority(1, i);
            game->CheckForStatus();
            EXPECT_TRUE(game->IsAvailable());
            ASSERT_NO_FATAL_FAILURE(LoadResources(game));
            for (ASpriteFont const& font : fonts) ExpectGlyphs(font, game->GetDescription(), japanese);
            game->LoadScreenshots();
            for (int k = 0; k < 3; ++k) EXPECT_NE(nullptr, game->GetScreenshot(k)) << k;
            delete game;
            std::filesystem::remove(copy, error);
        }
        Close(vitra);
    }
    GLDispatchReset();
}

class SampleCatalogueGL : public GLTest {};

TEST_F(SampleCatalogueGL, BackgroundAndTextsDraw) {
    // Language 0 stands for the Latin fonts and 1 for the Japanese ones, the two glyph lookups
    // there are.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        cVitra* vitra = Open(language);
        Graphics2D* g = new (VITRA_TAG) Graphics2D();
        g->ClearScreen();
        ASpriteVitra hud;
        ASSERT_EQ(0, hud.loadSprite("vitra_hud", vitra->getPathRes(), true));
        hud.setGraphics(g);
        // Frame 25 is the background; the text is queued after it, so it lands on top when both
        // are flushed.
        hud.PaintFrame(25, 0, 0, 0, 0, 1.0f);
        ASpriteFont title;
        ASSERT_EQ(0, title.loadSprite(language == 1 ? "font_title_jp" : "font_title", vitra->getPathRes(), true));
        title.setGraphics(g);
        title.setColor(Point3DFloat{0, 0, 0});  // dark ink on the light background
        title.DrawString(Txt(14), fixed(100), fixed(200), fixed(0), 0, 0, 0, 0, fixed(1), fixed(1));
        g->Flush();
        Rgba const background = TargetPixel(300, 20);
        EXPECT_GT(background.b, 200);  // the sample background is light
        fixed w, h;
        title.GetStringSize(Txt(14), &w, &h, fixed(1), fixed(1), false);
        // The scanned band has the measured height in both cases but starts 5 rows higher for
        // Japanese.
        int const top = language == 1 ? 195 : 200;
        int inked = 0;
        // The measured size is fixed-point and is rounded down to whole pixels. A red below 60 can
        // only be ink here, since the text is black and the background light.
        for (int y = top; y < top + static_cast<int>(h); ++y)
            for (int x = 100; x < 100 + static_cast<int>(w); ++x) inked += TargetPixel(x, y).r < 60;
        EXPECT_GT(inked, 10);
        delete g;
        Close(vitra);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// The HUD's large picture decoded a share a frame, as the catalogue's opening decodes it,
// draws what the picture decoded whole draws.
TEST_F(SampleCatalogueGL, TheHudDecodedInSharesDrawsAsTheWholePicture) {
    cVitra* vitra = Open(0);
    Graphics2D* g = new (VITRA_TAG) Graphics2D();
    std::vector<uint32_t> drawn[2];
    for (int shared : {0, 1}) {
        SCOPED_TRACE(shared);
        ASpriteVitra hud;
        if (shared == 1) {
            // Passing false loads the tables without the picture, which loadImageShare then
            // decodes piece by piece until it returns false. More than 8 shares shows that the
            // work was really split and not done in one go.
            ASSERT_EQ(0, hud.loadSprite("vitra_hud", vitra->getPathRes(), false));
            int shares = 0;
            while (hud.loadImageShare("vitra_hud", vitra->getPathRes(), kPictureShareBytes)) ++shares;
            EXPECT_GT(shares, 8);
        } else {
            ASSERT_EQ(0, hud.loadSprite("vitra_hud", vitra->getPathRes(), true));
        }
        ASSERT_TRUE(hud.hasImage());
        hud.setGraphics(g);
        g->ClearScreen();
        // The background, then every frame over it: every module of the picture drawn.
        hud.PaintFrame(25, 0, 0, 0, 0, 1.0f);
        for (int f = 0; f < hud.frameCount(); ++f) hud.PaintFrame(f, 160, 240, 0, 0, 1.0f);
        g->Flush();
        // Every third pixel in both directions is compared: 160 rows of 107 samples, 17120 for
        // each way of loading.
        for (int y = 0; y < 480; y += 3) {
            for (int x = 0; x < 320; x += 3) {
                Rgba const p = TargetPixel(x, y);
                drawn[shared].push_back(static_cast<uint32_t>(p.r << 16 | p.g << 8 | p.b));
            }
        }
    }
    // Compared as a bool so that a mismatch doesn't print two lists of thousands of pixels.
    EXPECT_TRUE(drawn[0] == drawn[1]);
    delete g;
    Close(vitra);
}

// The Latin glyphs keep their descenders: "p" reaches further down than "o".
TEST_F(SampleCatalogueGL, LatinDescendersAreNotCut) {
    cVitra* vitra = Open(0);
    Graphics2D* g = new (VITRA_TAG) Graphics2D();
    for (char const* name : kFonts) {
        SCOPED_TRACE(name);
        ASpriteFont font;
        ASSERT_EQ(0, font.loadSprite(name, vitra->getPathRes(), true));
        font.setGraphics(g);
        int lowest[2] = {-1, -1};
        wchar_t const letters[2] = {L'o', L'p'};
        for (int k = 0; k < 2; ++k) {
            // The screen is cleared for each letter, otherwise ink of the "o" would still be there
            // when the "p" is measured.
            g->ClearScreen();
            wchar_t const text[2] = {letters[k], 0};
            font.setColor(Point3DFloat{1, 1, 1});
            font.DrawString(text, fixed(100), fixed(100), fixed(0), 0, 0, 0, 0, fixed(1), fixed(1));
            g->Flush();
            // Rows are visited downwards and each hit overwrites the last, so lowest ends as the
            // bottommost inked row, or stays -1 when nothing was drawn.
            for (int y = 80; y < 140; ++y)
                for (int x = 95; x < 125; ++x)
                    if (TargetPixel(x, y).r > 200) lowest[k] = y;
        }
        // An "o" that drew nothing would leave -1 and make the comparison below far too easy to
        // meet, so it is ruled out first.
        ASSERT_GE(lowest[0], 0);
        EXPECT_GE(lowest[1], lowest[0] + 2);
    }
    delete g;
    Close(vitra);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
