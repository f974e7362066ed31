// The overlay on the sample packs under a GL context: the first Update initialises it and
// draws the Login form, with the Back button at the foot on the left; opened a share a turn
// it draws the same form once it is up.
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstdlib>
#include <string>
#include <vector>

#include "social/shell/NuveloMenu.h"
#include "tests/social_shell/ShellSupport.h"

namespace {
class OverlaySample : public GLTest {
protected:
    // The portrait target holds the landscape picture turned: landscape (x, y) is target
    // (319 - y, x).
    static Rgba Landscape(int x, int y) { return TargetPixel(319 - y, x); }
    static void LinkSamplePacks(TempProgramDir& dir) {
        char const* data = getenv("CORVANE_TEST_DATA");
        ASSERT_TRUE(data != nullptr && data[0] != '\0');
        for (char const* pack : {"nvl_font.pak", "nvl_res.pak", "nvl_str.pak"}) {
            std::string from = std::string(data) + "/" + pack;
            ASSERT_EQ(access(from.c_str(), R_OK), 0) << from;
            ASSERT_EQ(symlink(from.c_str(), (dir.path() + pack).c_str()), 0);
        }
    }
    static std::vector<uint8_t> Target() {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x) {
                Rgba p = TargetPixel(x, y);
                pixels.insert(pixels.end(), {p.r, p.g, p.b});
            }
        return pixels;
    }
    static void ClearTarget() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};
}  // namespace

TEST_F(OverlaySample, FirstUpdateDrawsTheLoginForm) {
    TempProgramDir dir;
    ASSERT_NO_FATAL_FAILURE(LinkSamplePacks(dir));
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


// Opened a share a turn, as the game opens it: no turn reads more than a share of the
// pictures, nothing is drawn and no screen runs until the Login form is up many turns later,
// and then the form's pixels are those of the overlay opened at once.
TEST_F(OverlaySample, OpenedAShareATurnItDrawsTheSameLoginForm) {
    TempProgramDir dir;
    ASSERT_NO_FATAL_FAILURE(LinkSamplePacks(dir));
    char token[] = "t";
    std::vector<uint8_t> atOnce;
    {
        CNuvelo overlay(nullptr, nullptr, nullptr, 0, token, true);
        ClearTarget();
        ASSERT_EQ(overlay.Update(), 0);
        atOnce = Target();
    }
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, token, true);
    overlay.StartOpening();
    int turns = 0;
    bool drawnEarly = false;
    while (overlay.IsOpening() && turns < 2000) {
        ClearTarget();
        ASSERT_EQ(overlay.Update(), 0);
        ++turns;
        if (overlay.IsOpening()) {
            EXPECT_EQ(overlay.GetCurState(), nullptr);
            Rgba const middle = Landscape(240, 160);
            drawnEarly = drawnEarly || middle.r + middle.g + middle.b > 0;
        }
    }
    // The menu's picture alone is 32 MiB.
    EXPECT_GT(turns, 32 * 1024 / (CNuvelo::kOpeningShareBytes / 1024));
    EXPECT_FALSE(drawnEarly);
    ASSERT_FALSE(overlay.IsOpening());
    NuveloState* login = overlay.GetCurState();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->State(), NuveloState::kLogin);
    EXPECT_TRUE(Target() == atOnce);
}
