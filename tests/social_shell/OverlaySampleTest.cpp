// The overlay on the sample packs under a GL context: the first Update initialises it and
// draws the Login form, with the Back button at the foot on the left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstdlib>
#include <string>

#include "social/shell/NuveloMenu.h"
#include "tests/social_shell/ShellSupport.h"

namespace {
class OverlaySample : public GLTest {
protected:
    // The portrait target holds the landscape picture turned: landscape (x, y) is target
    // (319 - y, x).
    static Rgba Landscape(int x, int y) { return TargetPixel(319 - y, x); }
};
}  // namespace

TEST_F(OverlaySample, FirstUpdateDrawsTheLoginForm) {
    char const* data = getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(data != nullptr && data[0] != '\0');
    TempProgramDir dir;
    for (char const* pack : {"nvl_font.pak", "nvl_res.pak", "nvl_str.pak"}) {
        std::string from = std::string(data) + "/" + pack;
        ASSERT_EQ(access(from.c_str(), R_OK), 0) << from;
        ASSERT_EQ(symlink(from.c_str(), (dir.path() + pack).c_str()), 0);
    }
    char token[] = "t";
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, token, true);
    ASSERT_EQ(overlay.Update(), 0);
    NuveloState* login = overlay.GetCurState();
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(login->State(), NuveloState::kLogin);
    NuveloMenuItem* back = login->GetMenu()->GetItemById(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRect().x, 12);
    EXPECT_EQ(back->GetRect().y, 251);
    EXPECT_GT(back->GetRect().width, 0);
    EXPECT_FALSE(login->GetMenu()->GetItemById(1)->IsVisible());   // no Go on this form
    if (char const* shots = getenv("CORVANE_HUD_SHOTS")) {
        FILE* f = fopen((std::string(shots) + "/overlay_target.ppm").c_str(), "wb");
        fprintf(f, "P6\n480 320\n255\n");
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                Rgba p = Landscape(x, y);
                fputc(p.r, f), fputc(p.g, f), fputc(p.b, f);
            }
        fclose(f);
    }
    int lit = 0;
    for (int y = 0; y < 320; y += 8)
        for (int x = 0; x < 480; x += 8) lit += Landscape(x, y).r + Landscape(x, y).g + Landscape(x, y).b > 60;
    EXPECT_GT(lit, 1500);   // the page covers the screen
    // Back's face against the page behind it; the fields' boxes stand out from the page.
    Rgba face = Landscape(60, 283), page = Landscape(30, 215), field = Landscape(250, 105);
    EXPECT_GT(std::abs(face.b - page.b) + std::abs(face.g - page.g), 20);
    EXPECT_GT(std::abs(field.b - page.b) + std::abs(field.g - page.g), 10);   // the field's box
}

