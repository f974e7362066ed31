// The pages on the sample folder, driven by touches: the catalogue list, the cover pages
// and the game page, and what they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "promo/data/VitraGame.h"
#include "promo/gfx/ASpriteFont.h"
#include "promo/data/VitracStr.h"
#include "promo/gfx/VitraTexture.h"
#include "promo/ui/CatalogViewController.h"
#include "promo/ui/WhatsNewViewController.h"
#include "promo/ui/cGameInformation.h"
#include "promo/util/TouchManager.h"
#include "tests/promo/CatalogueDriver.h"
#include "tests/support/TextContrast.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/DataKit.h"
#include "tools/datakit/content/SampleCatalogue.h"

namespace {

class CataloguePagesTest : public CatalogueRunTest {
protected:
    // The served configuration (ratings, votes) with the first game's package on the
    // device and the seventh not: offline, nothing is downloaded.
    void OpenServed(bool marker = false, bool untilMain = true) {
        WriteOconf(1, 1);
        ASSERT_TRUE(datakit::WriteFile(PathOf("VitraCFG_EN_US"),
                                       datakit::CatalogueConfigFile(datakit::SampleCatalogueConfig(true), true)));
        std::error_code error;
        std::filesystem::copy_file(ServerContent("SKRL_EN.VTR"), PathOf("SKRL_EN.VTR"), error);
        ASSERT_FALSE(error);
        if (marker) {
            ASSERT_TRUE(datakit::WriteFile(PathOf("REEF_EN.save"), datakit::Bytes{'x'}));
        }
        Open();
        if (!untilMain) return;
        ASSERT_TRUE(UntilState(cVitra::kStateMain));
        for (int i = 0; i < 5; ++i) Frame();
    }
    void Press(int x, int y) {
        Vitra_touchPressed(0, x, y, 1);
        Frame();
    }
    void Move(int x, int y) {
        Vitra_touchMoved(0, x, y);
        Frame();
    }
    void Release(int x, int y) {
        Vitra_touchReleased(0, x, y);
        Frame();
    }
    void Tab(int i) { Tap(80 * i + 40, 455); }
    CatalogViewController* list() { return vitra()->cataloguePage(); }
    cGameInformation* page() { return vitra()->gamePage(); }
    int Zones() {
        int n = 0;
        while (vitra()->touches()->getTouchZone(n) != nullptr) ++n;
        return n;
    }
    static std::wstring Text(UILabel const* label) { return label->text() != nullptr ? label->text() : L""; }
};

TEST_F(CataloguePagesTest, TheListScrollsWithinItsBoundsAndOnlyAStillPressOpensARow) {
    OpenServed(true);
    Tab(3);
    ASSERT_EQ(list(), vitra()->currentView());
    EXPECT_LE(Zones(), 39);
    ASSERT_EQ(6, list()->numberOfRowsInSection());
    EXPECT_FALSE(list()->row(1)->newMark->hidden());  // REEF was downloaded and not looked at
    EXPECT_TRUE(list()->row(0)->newMark->hidden());
    Rgb const mark = Pixel(44, 70 + 85 + 8);
    EXPECT_GT(mark.r, 150);  // the red "NEW" mark
    EXPECT_LT(mark.g, 120);

    // Pulled down at the start: stays. Pushed up: the last icon stops at 363.
    Press(160, 200);
    Move(160, 260);
    EXPECT_EQ(85.0f, list()->row(0)->icon->frame().y);
    Move(160, 430);  // the tab bar starts at 436
    for (int stroke = 0; stroke < 3; ++stroke) {
        for (int y = 410; y > 100; y -= 40) Move(160, y);
        Release(160, 100);
        if (stroke < 2) Press(160, 430);
    }
    EXPECT_EQ(363.0f, list()->row(5)->icon->frame().y);
    EXPECT_EQ(2000, list()->flingDuration());
    Clock::Advance(2001);
    Frame();
    EXPECT_EQ(0, list()->flingDuration());
    for (int stroke = 0; stroke < 3; ++stroke) {
        Press(160, 90);
        for (int y = 90; y < 430; y += 60) Move(160, y);
        Release(160, 430);
    }
    Clock::Advance(2001);
    Frame();
    EXPECT_EQ(85.0f, list()->row(0)->icon->frame().y);

    // A press on the header selects nothing; a move cancels the row, even back onto it.
    Press(300, 70);
    EXPECT_EQ(-1, list()->pressedRow());
    EXPECT_TRUE(list()->backEnabled());
    Release(300, 70);
    Press(160, 85 + 70 + 30);
    EXPECT_EQ(1, list()->pressedRow());
    EXPECT_FALSE(list()->backEnabled());
    Move(160, 85 + 70 + 31);
    Move(160, 85 + 70 + 30);
    EXPECT_EQ(-1, list()->pressedRow());
    Release(160, 85 + 70 + 30);
    EXPECT_EQ(list(), vitra()->currentView());

    // A still press and release: the game's page; its marker is gone.
    Tap(160, 85 + 70 + 30);
    Frame();
    ASSERT_EQ(page(), vitra()->currentView());
    EXPECT_EQ(std::wstring(L"Deep Reef"), Text(page()->title()));
    EXPECT_FALSE(Exists("REEF_EN.save"));
    EXPECT_EQ(std::wstring(L"1 ") + VitracStr::GetNSStringT(48), Text(page()->votes()));
    EXPECT_FALSE(page()->star(0)->hidden());
    EXPECT_LE(Zones(), 39);
    Tap(40, 30);  // back
    Frame();
    ASSERT_EQ(list(), vitra()->currentView());
    EXPECT_TRUE(list()->row(1)->newMark->hidden());
}

TEST_F(CataloguePagesTest, ADemoRowShowsTheDemoAndBackReturnsToTheDemoTable) {
    OpenServed();
    Tab(3);
    Press(200, 55);  // the switch
    Release(200, 55);
    ASSERT_FALSE(list()->showsFullTable());
    ASSERT_EQ(2, list()->numberOfRowsInSection());
    Press(160, 200);
    Move(160, 100);
    EXPECT_EQ(85.0f, list()->row(0)->icon->frame().y);  // two rows never scroll
    Release(160, 100);
    Tap(160, 85 + 30);
    Frame();
    ASSERT_EQ(page(), vitra()->currentView());
    EXPECT_EQ(std::wstring(L"Skyline Rally Demo"), Text(page()->title()));
    EXPECT_EQ(160.0f, page()->description()->frame().y);
    // A demo description starts at 160 and may be pulled down by 15 pixels, not more.
    Press(160, 300);
    Move(160, 340);
    EXPECT_EQ(175.0f, page()->description()->frame().y);
    Release(160, 340);
    Vitra_BackKey();
    Frame();
    ASSERT_EQ(list(), vitra()->currentView());
    EXPECT_FALSE(list()->showsFullTable());
}

TEST_F(CataloguePagesTest, TheGamePageScrollsItsDescriptionBetweenItsBounds) {
    OpenServed();
    VitraGame* game = vitra()->GetGameList()[vitra()->GetGameIndex()];
    ASSERT_NE(nullptr, game);
    vitra()->bestSellersPage()->openGameInformation();
    Frame();
    ASSERT_EQ(page(), vitra()->currentView());
    EXPECT_EQ(175.0f, page()->description()->frame().y);
    int const k = page()->screenshot()->frame().width < 200 ? -30 : 50;
    EXPECT_EQ(175 + k - page()->description()->getHeight(), page()->lowerBound());
    // Above 175 nothing drags; below, the finger drags, and buttons are dead meanwhile.
    Press(160, 170);
    Move(160, 100);
    EXPECT_FALSE(page()->dragging());
    Release(160, 100);
    Press(160, 400);
    EXPECT_TRUE(page()->dragging());
    Frame();
    EXPECT_FALSE(page()->buttonsEnabled());
    for (int stroke = 0; stroke < 4; ++stroke) {
        if (stroke > 0) Press(160, 430);
        for (int y = 420; y > 10; y -= 30) Move(160, y);
        if (stroke < 3) Release(160, 10);
    }
    EXPECT_EQ(static_cast<float>(page()->lowerBound()), page()->description()->frame().y);
    Release(160, 10);
    EXPECT_EQ(1000, page()->flingDuration());
    EXPECT_TRUE(page()->buttonsEnabled());
    Clock::Advance(1001);
    Frame();
    EXPECT_EQ(0, page()->flingDuration());
    Press(160, 200);
    Move(160, 400);
    EXPECT_EQ(175.0f, page()->description()->frame().y);
    Release(160, 400);
}

TEST_F(CataloguePagesTest, TheSecondOpenerFollowsTheFrontPageShownAndLeavesTheListAlone) {
    OpenServed();
    WhatsNewViewController* best = vitra()->bestSellersPage();
    ASSERT_EQ(best, vitra()->currentView());
    Tab(3);
    Frame();
    ASSERT_EQ(list(), vitra()->currentView());
    best->openGameInformation2();  // the list is no front page: nothing opens
    Frame();
    EXPECT_EQ(list(), vitra()->currentView());
    Tab(0);
    Frame();
    WhatsNewViewController* shown = dynamic_cast<WhatsNewViewController*>(vitra()->currentView());
    ASSERT_NE(nullptr, shown);
    ASSERT_NE(nullptr, shown->game());
    vitra()->forYouPage()->openGameInformation2();  // called on another page: the shown one opens
    Frame();
    ASSERT_EQ(page(), vitra()->currentView());
    EXPECT_EQ(std::wstring(shown->game()->GetName()), Text(page()->title()));
}

TEST_F(CataloguePagesTest, WithoutRatingsTheStarsAndVotesAreHidden) {
    WriteOconf(1, 1);
    Open();
    ASSERT_TRUE(UntilState(cVitra::kStateMain));
    vitra()->bestSellersPage()->openGameInformation();
    Frame();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(page()->star(i)->hidden());
    EXPECT_TRUE(page()->votes()->m_hiddenMark);
}

TEST_F(CataloguePagesTest, TheSlideshowStepsEvery4SecondsAndADragDisablesButtonsButNotBack) {
    OpenServed();
    WhatsNewViewController* best = vitra()->bestSellersPage();
    ASSERT_EQ(best, vitra()->currentView());
    ASSERT_NE(nullptr, best->game());
    best->setGame(best->game());
    uint32_t const start = Clock::Ticks();
    auto at = [&](uint32_t ms) {
        Clock::Set(start + ms);
        Frame(0);
    };
    at(500);
    EXPECT_EQ(0, best->slide());
    UIImageView* shot = best->game()->IsLandscape(0) ? best->landscapeShot() : best->portraitShot();
    EXPECT_NEAR(0.5f, shot->alpha(), 0.02f);
    at(3500);
    EXPECT_NEAR(0.5f, shot->alpha(), 0.02f);
    at(4100);
    EXPECT_EQ(1, best->slide());
    at(8200);
    EXPECT_EQ(2, best->slide());
    at(12300);
    EXPECT_EQ(0, best->slide());

    Press(160, 300);  // the lower half: a cover drag
    EXPECT_FALSE(best->buttonsEnabled());
    Vitra_BackKey();
    Frame();
    Frame();  // the state asked for is entered by the next frame
    EXPECT_EQ(cVitra::kStateUnloading, vitra()->currentState());
}

namespace {
int s_pagesUploads = 0;
void (*s_pagesTexImage)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, void const*) = nullptr;
void CountingPagesTexImage(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                      GLenum format, GLenum type, void const* pixels) {
    ++s_pagesUploads;
    s_pagesTexImage(target, level, internalFormat, w, h, border, format, type, pixels);
}
}

// Once the main page is up the screenshots come a picture a frame, the shown game's three
// first, until every game on the device has its three.
TEST_F(CataloguePagesTest, TheScreenshotsComeAPictureAFrameTheShownGamesFirst) {
    s_pagesTexImage = g_gl.TexImage2D;
    g_gl.TexImage2D = CountingPagesTexImage;
    OpenServed(false, false);
    ASSERT_TRUE(UntilState(cVitra::kStateMain));
    VitraGame* shown = vitra()->GetGameList()[vitra()->GetGameIndex()];
    ASSERT_TRUE(shown->IsAvailable());
    auto allIn = [] {
        for (int i = 0; i < vitra()->GetGameCount(); ++i) {
            VitraGame const* game = vitra()->GetGameList()[i];
            if (game->IsAvailable() && !game->HasScreenshotsLoaded()) return false;
        }
        return true;
    };
    int frames = 0, most = 0, shownAt = -1, available = 0;
    for (int i = 0; i < vitra()->GetGameCount(); ++i) available += vitra()->GetGameList()[i]->IsAvailable();
    while (!allIn() && frames < 100) {
        s_pagesUploads = 0;
        Frame();
        ++frames;
        most = std::max(most, s_pagesUploads);
        if (shownAt < 0 && shown->HasScreenshotsLoaded()) shownAt = frames;
    }
    g_gl.TexImage2D = s_pagesTexImage;
    EXPECT_TRUE(allIn());
    EXPECT_EQ(1, most);
    EXPECT_LE(shownAt, 4);
    EXPECT_GE(frames, 3 * available - 1);  // the frame the page came up in took the first
    for (int k = 0; k < 3; ++k) EXPECT_NE(nullptr, shown->GetScreenshot(k)) << k;
}

TEST_F(CataloguePagesTest, EachPageDrawsItsHeaderAndTheBestSellersItsMiddleCover) {
    OpenServed();
    for (int i = 0; i < 40; ++i) Frame();
    Rgb const header = Pixel(300, 10);
    EXPECT_GT(header.b, 0x55);  // the header bar
    VitraTexture* middle = vitra()->GetGameList()[vitra()->GetGameIndex()]->GetSplash();
    ASSERT_NE(nullptr, middle);
    int cx = 0, cy = 0;
    for (float* corner : middle->corners) {
        EXPECT_GE(corner[0], 0.0f);
        EXPECT_LE(corner[0], 320.0f);
        cx += static_cast<int>(corner[0]) / 4;
        cy += static_cast<int>(corner[1]) / 4;
    }
    EXPECT_GT(cy, 240);  // the cover flow in the lower half
    Rgb const cover = Pixel(cx, cy);
    for (int tab : {1, 2, 3}) {
        SCOPED_TRACE(tab);
        Tab(tab);
        for (int i = 0; i < 10; ++i) Frame();
        Rgb const h = Pixel(300, 10);
        EXPECT_GT(h.b, 0x55);
        if (tab == 3) {
            Rgb const noCover = Pixel(cx, cy);
            EXPECT_NE(cover.r * 65536 + cover.g * 256 + cover.b, noCover.r * 65536 + noCover.g * 256 + noCover.b);
        }
    }
    // The popup covers the lower half.
    Rgb const before = Pixel(160, 430);
    vitra()->showPopup();
    for (int i = 0; i < 12; ++i) Frame();
    Rgb const after = Pixel(160, 430);
    EXPECT_NE(before.r * 65536 + before.g * 256 + before.b, after.r * 65536 + after.g * 256 + after.b);
}


// What the player reads on the sample data: tab titles whole under their icons, the rank on
// its medal, dark row texts on light ground, the price on the buy button's tag, and the
// popup's warning mark clear of its message.
TEST_F(CataloguePagesTest, TextsShowWholeAndReadableOnTheSampleArt) {
    OpenServed();
    for (int i = 0; i < 40; ++i) Frame();
    auto count = [](int x0, int y0, int x1, int y1, bool (*hit)(Rgb)) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += hit(Pixel(x, y)) ? 1 : 0;
        return n;
    };
    auto white = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    auto gold = [](Rgb p) { return p.r > 200 && p.g > 150 && p.b < 120; };
    auto darkRed = [](Rgb p) { return p.r > 70 && p.g < 50 && p.b < 50; };
    auto light = [](Rgb p) { return p.r > 180 && p.g > 180 && p.b > 180; };
    auto cream = [](Rgb p) { return p.r > 230 && p.g > 220 && p.b > 200; };
    auto warning = [](Rgb p) { return p.r > 200 && p.g < 90 && p.b < 100; };

    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_GT(count(80 * tab, 464, 80 * tab + 80, 477, white), 10);  // the title shows
        EXPECT_EQ(0, count(80 * tab, 477, 80 * tab + 80, 480, white));   // and ends above the edge
    }
    EXPECT_GT(count(20, 436, 60, 462, white), 20);  // the selected tab's icon
    EXPECT_EQ(0, count(0, 462, 80, 464, white));    // stops above its title
    // Best sellers: the rank numeral sits on the medal's disc.
    EXPECT_TRUE(gold(Pixel(60, 370)));
    EXPECT_TRUE(gold(Pixel(95, 370)));

    Tab(3);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_GT(count(73, 108, 243, 128, darkRed), 20);  // the first row's name
    EXPECT_GT(count(73, 108, 243, 128, light), 500);   // on light ground

    Tap(160, 85 + 30);
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(page(), vitra()->currentView());
    // The buy button (198, 107, 103, 51) carries the price on its tag.
    EXPECT_TRUE(cream(Pixel(243, 150)));
    EXPECT_TRUE(cream(Pixel(292, 130)));
    EXPECT_GT(count(241, 128, 298, 152, darkRed), 15);

    vitra()->showPopup();
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_GT(count(145, 343, 175, 365, warning), 40);  // the mark above the message
    EXPECT_EQ(0, count(0, 365, 320, 420, warning));
}


// The slideshow on the sample data: each screenshot, wide or tall, stays inside its bezel,
// clear of the name under it and of the page beside it.
TEST_F(CataloguePagesTest, EachSlideStaysInsideItsBezelClearOfTheName) {
    OpenServed();
    WhatsNewViewController* page = vitra()->bestSellersPage();
    ASSERT_EQ(page, vitra()->currentView());
    ASSERT_NE(nullptr, page->game());
    struct Box {
        int x0, y0, x1, y1;
    };
    auto grab = [](Box b) {
        std::vector<Rgb> pixels;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    };
    auto changed = [](std::vector<Rgb> const& a, std::vector<Rgb> const& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            n += std::abs(a[i].r - b[i].r) > 40 || std::abs(a[i].g - b[i].g) > 40 || std::abs(a[i].b - b[i].b) > 40;
        }
        return n;
    };
    struct Case {
        int slide;
        Box inside;
        Box beside;  // right of the bezel, left of the buy and video buttons
        Box below;   // the lines and the name
        int edgeX;   // the bezel's right side, just past the picture's
    } const cases[] = {
        {2, {40, 70, 130, 210}, {152, 60, 210, 232}, {0, 232, 320, 300}, 147},  // tall
        {0, {40, 70, 200, 210}, {280, 100, 320, 184}, {0, 230, 320, 300}, 275},  // wide
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.slide);
        ASSERT_TRUE(Until([&] { return page->slide() == (c.slide + 2) % 3; }, 400));
        ASSERT_TRUE(Until([&] { return page->slide() == c.slide; }, 400));
        // Two frames in: the bezel shown, the picture still all but transparent.
        Frame();
        Frame();
        std::vector<Rgb> const inside = grab(c.inside), beside = grab(c.beside), below = grab(c.below);
        for (int i = 0; i < 60; ++i) Frame();  // two seconds: the picture at full strength
        ASSERT_EQ(c.slide, page->slide());
        EXPECT_GT(changed(inside, grab(c.inside)), 2000);
        EXPECT_EQ(0, changed(beside, grab(c.beside)));
        EXPECT_EQ(0, changed(below, grab(c.below)));
        Rgb const edge = Pixel(c.edgeX, 140);
        EXPECT_LT(edge.r + edge.g + edge.b, 90);
    }
}

}

// Every page of an evening in the catalogue reads against what is drawn behind its texts
// (tests/support/TextContrast.h): the best sellers, what's new, the catalogue list and a
// game's page, each drawn twice in the same frame, with and without the draws of the
// catalogue's fonts.
TEST_F(CataloguePagesTest, EveryPageReadsAgainstItsBacking) {
    OpenServed();
    auto look = [this](std::string const& name) {
        for (int i = 0; i < 30; ++i) Frame();
        std::set<GLuint> fonts;
        for (ASpriteFont* font : {vitra()->titleFont(), vitra()->subtitleFont(), vitra()->hudFont(), vitra()->infoFont()}) {
            if (font != nullptr && font->getTextureName() != 0) fonts.insert(font->getTextureName());
        }
        ASSERT_FALSE(fonts.empty());
        contrast::DrawWatched(fonts, true, Vitra_draw);
        contrast::Picture const shown = contrast::UprightTarget();
        contrast::DrawWatched(fonts, false, Vitra_draw);
        contrast::Picture const bare = contrast::UprightTarget();
        contrast::ExpectEveryLineReadable(name, shown, bare);
    };
    look("best sellers");
    Tab(1);
    look("tab 1");
    Tab(2);
    look("tab 2");
    Tab(3);
    ASSERT_EQ(list(), vitra()->currentView());
    look("catalogue list");
    Tap(160, 85 + 70 + 30);
    Frame();
    ASSERT_EQ(page(), vitra()->currentView());
    look("game page");
}
