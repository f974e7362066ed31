/*
 * Gives overlay tests the sample packs, placeholder texts and a way to read or save the screen in
 * landscape coordinates. One fixture builds a program directory and an overlay for each test; the
 * other opens the platform once per suite, points the configuration at the test server and leaves
 * the overlay to the test. Both require that no state is alive before they reset what states
 * share.
 */
#include "tests/social/screens/OverlaySamples.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/display/DisplayEGL.h"
#include "social/Online/NuveloUser.h"
#include "social/shell/NuveloState.h"
#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/NuveloMenuReplies.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/formats/OnlineConfig.h"

// dir and pack are joined as they are, so dir has to end in a slash. An unset data directory fails
// the test instead of skipping it.
void LinkSamplePacks(std::string const& dir, std::vector<char const*> const& packs) {
    char const* data = getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(data != nullptr && data[0] != '\0');
    for (char const* pack : packs) {
        std::string from = std::string(data) + "/" + pack;
        ASSERT_EQ(access(from.c_str(), R_OK), 0) << from << ": build the sample_data target";
        ASSERT_EQ(symlink(from.c_str(), (dir + pack).c_str()), 0);
    }
}

void WritePlaceholderTexts(std::string const& path) {
    std::vector<std::string> texts;
    // Each text carries its own index, s0 to s244, so a drawn text tells which entry was looked
    // up.
    for (int i = 0; i < 245; ++i) texts.push_back("s" + std::to_string(i));
    datakit::Bytes offsets, block;
    std::string error;
    ASSERT_TRUE(datakit::NvlStringTable(texts, offsets, block, error)) << error;
    ASSERT_TRUE(datakit::WriteFile(path, datakit::NvlPack({{"EN.off", offsets}, {"EN.bin", block}}, 0)));
}

LoginPixel LandscapePixel(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    if (!ExpectRealGL()) return LoginPixel{0, 0, 0};
    // Landscape (0, 0) is column 319, row 0 of the portrait target, and (479, 319) is column 0,
    // row 479.
    DisplayEGL::ReadTargetPixel(319 - y, x, p);
    return LoginPixel{p[0], p[1], p[2]};
}

void ShotLandscape(char const* name) {
    char const* shots = getenv("CORVANE_HUD_SHOTS");
    if (shots == nullptr || NullGLInUse()) return;  // nothing is drawn to shoot
    FILE* f = fopen((std::string(shots) + "/" + name + ".ppm").c_str(), "wb");
    if (f == nullptr) return;
    fprintf(f, "P6\n480 320\n255\n");
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            LoginPixel p = LandscapePixel(x, y);
            fputc(p.r, f), fputc(p.g, f), fputc(p.b, f);
        }
    fclose(f);
}

int SampleOverlayTest::LitPercent() {
    int lit = 0, all = 0;
    // Samples every eighth pixel, 60 by 40 or 2400 in all. The percentage is cut to a whole
    // number, so fewer than 24 lit samples give 0.
    for (int y = 0; y < 320; y += 8)
        for (int x = 0; x < 480; x += 8, ++all) lit += Sum(Landscape(x, y)) > 40;
    return lit * 100 / all;
}

void SampleOverlayTest::SetUp() {
    GLTest::SetUp();
    ASSERT_EQ(NuveloState::m_instanceCount, 0);
    NuveloState::ResetSharedForTests();
    m_dir.reset(new TempProgramDir);
    ASSERT_NO_FATAL_FAILURE(LinkSamplePacks(m_dir->path()));
    m_nuvelo.reset(new CNuvelo(nullptr, nullptr, nullptr, 0, m_token, true));
    ASSERT_EQ(m_nuvelo->Update(), 0);
}

void SampleOverlayTest::TearDown() {
    // The overlay goes before the directory that holds its packs.
    m_nuvelo.reset();
    m_dir.reset();
}

void SampleOnTargetTest::SetUpTestSuite() {
    ASSERT_TRUE(OpenHeadlessPlatform()) << DisplayEGL::LastError();
}

void SampleOnTargetTest::SetUp() {
    OnlineTest::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    WriteOconf({{"SkarnetURL", ServiceURL()}, {"SKNPHPVerNo", "12"}});
    ASSERT_NO_FATAL_FAILURE(LinkSamplePacks(SavePath("")));
    ASSERT_EQ(NuveloState::m_instanceCount, 0);
    NuveloState::ResetSharedForTests();
}

void SampleOnTargetTest::TearDown() {
    NuveloState::ResetSharedForTests();
    OnlineTest::TearDown();
}

void SampleOnTargetTest::Reply(int fid, std::string const& payload) {
    server.Reply(std::to_string(fid), datakit::WebReply('f', fid, true, {payload}));
}

// Only sends the request and queues its answer; the caller has to run frames until it arrives.
void SampleOnTargetTest::AnswerAsCorporal(std::vector<nuvelo::SkarnWebComponent*> const& components) {
    for (nuvelo::SkarnWebComponent* c : components) c->SetUID("42");
    datakit::NvlUserInfo me;
    me.number = "42";
    me.name = "Corporal";
    me.totalTrophy = 640;
    NuveloState::m_sk_user->sendGetUserInfo(nullptr);
    Reply(81, datakit::NvlUserInfoFields(me));
}
