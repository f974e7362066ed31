// The main menu and the text edit screen on the sample packs under a GL context: the pages
// cover the screen, the icons stand out from the page, the stars and the edit line show.
// With CORVANE_HUD_SHOTS set, each page is also written there as a PPM picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateMenu.h"
#include "tests/social/screens/OverlaySamples.h"

namespace {

class MenuSample : public SampleOverlayTest {
protected:
    static int Distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
};

}  // namespace

TEST_F(MenuSample, TheMainPage) {
    auto* menu = new NuveloStateMenu(m_nuvelo.get());
    ASSERT_TRUE(m_nuvelo->PushNuveloState(menu));
    ASSERT_EQ(m_nuvelo->Update(), 0);
    Shot("nvl_menu");
    EXPECT_GT(LitPercent(), 95);
    Rgba page = Landscape(300, 88);   // between the icons' rows
    for (int x : {286, 360, 434}) {
        for (int y : {30, 116}) {
            EXPECT_GT(Distance(Landscape(x, y), page), 30) << x << "," << y;   // each icon's face
        }
    }
    // The leaderboard button is shown for the game's overlay.
    EXPECT_GT(Distance(Landscape(300, 294), Landscape(300, 276)), 20);
    EXPECT_LT(Distance(Landscape(479, 294), Landscape(479, 276)), 20);   // its face ends on screen
    // The placeholder avatar.
    delete g_pAvatarImage;
    g_pAvatarImage = new nuvelo::CGLImage();
    ASSERT_EQ(m_nuvelo->Update(), 0);
    Shot("nvl_menu_no_photo");
    EXPECT_GT(Sum(Landscape(68, 60)), 300);   // the silhouette
    delete g_pAvatarImage;
    g_pAvatarImage = nullptr;

    // The new-message notice and the reputation detail, each over the dimmed page.
    struct View {
        char const* shot;
        void (NuveloStateMenu::*paint)();
    } const views[] = {{"nvl_menu_notice", &NuveloStateMenu::PaintNotify},
                       {"nvl_menu_reputation", &NuveloStateMenu::PaintReputationDetail}};
    for (View const& v : views) {
        SCOPED_TRACE(v.shot);
        nuvelo::CNuveloGraphics* g = m_nuvelo->GetGraphics();
        g->BeginDraw2D(320, 480);
        g->ResetClip();
        (menu->*v.paint)();
        g->EndDraw2D();
        Shot(v.shot);
        EXPECT_LT(Sum(Landscape(460, 300)), Sum(page) / 2 + 10);   // the page dimmed
        EXPECT_GT(Sum(Landscape(250, 90)), Sum(Landscape(460, 300)) + 60);   // the panel's title strip
    }
}

TEST_F(MenuSample, TheEditScreen) {
    char target[16] = "pilot_7";
    char title[] = "User name";
    auto* edit = new NuveloStateEdit(m_nuvelo.get(), title, target, false, 15, false);
    ASSERT_TRUE(m_nuvelo->PushNuveloState(edit));
    ASSERT_EQ(m_nuvelo->Update(), 0);
    Shot("nvl_edit");
    EXPECT_GT(LitPercent(), 95);
    // The field is dark, and the line's light letters sit on it.
    int light = 0;
    for (int x = 115; x < 200; ++x)
        for (int y = 113; y < 135; ++y) light += Sum(Landscape(x, y)) > 450;
    EXPECT_GT(light, 40);
    EXPECT_LT(Sum(Landscape(360, 135)), 200);
}

// The data kit's "ad.png" as the advertisement: the badge shows whole above the Back button
// that shares its panel, the hills fill the panel's foot.
TEST_F(MenuSample, TheSampleAdvertisementClearOfBack) {
    std::string png;
    {
        std::string path = std::string(getenv("CORVANE_TEST_DATA")) + "/ad.png";
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path << ": build the sample_data target";
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) png.append(buffer, n);
        fclose(f);
    }
    NuveloAdvertisement& ad = m_nuvelo->GetAdvertisement();
    snprintf(ad.title, sizeof ad.title, "%s", "Weekend ranking");
    ad.picture = new nuvelo::CGLImage(&png[0], static_cast<int>(png.size()));
    ASSERT_FALSE(ad.picture->IsNull());
    ASSERT_TRUE(m_nuvelo->PushNuveloState(new NuveloStateMenu(m_nuvelo.get())));
    ASSERT_EQ(m_nuvelo->Update(), 0);
    Shot("nvl_menu_advertisement");
    auto const gold = [](Rgba p) { return p.r > 180 && p.g > 140 && p.b < 100; };
    for (int x : {100, 120, 140}) EXPECT_TRUE(gold(Landscape(x, 211))) << "star at " << x;   // the badge's stars
    EXPECT_TRUE(gold(Landscape(66, 205)));                                                   // its cup
    Rgba hill = Landscape(150, 300);
    EXPECT_GT(hill.g, hill.r + 10);   // green hills under Back's row
    // Back's face sits below the badge. The menu gives Back no label: its picture alone says
    // what it is, a long arrow across the face.
    EXPECT_LT(Sum(Landscape(60, 282)), 300);
    for (int x : {26, 45, 70}) EXPECT_GT(Sum(Landscape(x, 273)), 600) << "arrow at " << x;
}
