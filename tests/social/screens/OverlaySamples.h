#pragma once
// The overlay on the sample packs: links to the packs in a test's program folder, placeholder
// texts where a test reads text ids, and the landscape screen read back from the GL target.
#include <memory>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "tests/support/GLFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebServiceFixture.h"

// Links the named sample packs (the sample_data target writes them to $CORVANE_TEST_DATA)
// into `dir` (ending in '/'); a missing pack fails the test. Call it under
// ASSERT_NO_FATAL_FAILURE.
void LinkSamplePacks(std::string const& dir,
                     std::vector<char const*> const& packs = {"nvl_font.pak", "nvl_res.pak", "nvl_str.pak"});
// The overlay's 245 texts as "s0".."s244", in English, written as the string pack `path`.
void WritePlaceholderTexts(std::string const& path);

// A pixel of the overlay's landscape screen as drawn into the portrait target (landscape
// (x, y) is target (319 - y, x)).
struct LoginPixel {
    int r, g, b;
    int Sum() const { return r + g + b; }
};
LoginPixel LandscapePixel(int x, int y);
// Writes the landscape screen as a PPM picture into $CORVANE_HUD_SHOTS/<name>.ppm when that
// folder is set.
void ShotLandscape(char const* name);

// A new overlay on all three sample packs, after its first frame, under a GL context.
class SampleOverlayTest : public GLTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The portrait target holds the landscape picture turned: landscape (x, y) is target
    // (319 - y, x).
    static Rgba Landscape(int x, int y) { return TargetPixel(319 - y, x); }
    static int Sum(Rgba p) { return p.r + p.g + p.b; }
    static void Shot(char const* name) { ShotLandscape(name); }
    // The share (percent) of sampled points that are not black.
    static int LitPercent();

    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<CNuvelo> m_nuvelo;
    char m_token[8] = "t";
};

namespace nuvelo {
class SkarnWebComponent;
}

// The overlay made by the test on the sample packs against the test web server, drawn into the
// GL target: the program folder holds the packs and an "oconf.bar" naming the server; the
// shared online objects start and end clean.
class SampleOnTargetTest : public OnlineTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // The web service's next answer to function `fid`: a success holding `payload`.
    void Reply(int fid, std::string const& payload);
    // The player signed in as number 42, "Corporal", 640 trophies: the components given take
    // his number and the user information he asks for is answered.
    void AnswerAsCorporal(std::vector<nuvelo::SkarnWebComponent*> const& components);
};
