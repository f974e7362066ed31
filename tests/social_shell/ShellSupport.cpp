/*
 * Builds the fixtures the overlay's shell tests run on: a temporary program folder with a
 * generated string pack, a live CNuvelo over it, and sprites and graphics that turn drawing into
 * text lines. SetUp has to write the pack before Open creates the overlay, and TearDown destroys
 * the overlay before the folder. Screens pushed by a test are tracked by address in one static
 * set, which outlives each fixture. LinkSampleData serves tests that run on the real sample data
 * instead.
 */
#include "tests/social_shell/ShellSupport.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "social/gfx/NuveloASprite.h"
#include "tools/datakit/formats/NuveloWriters.h"

std::set<void const*> TestScreen::alive;

void ShellTest::SetUp() {
    GLTest::SetUp();
    // The instance count is static, so a screen leaked by one test would show up in the next; it
    // is checked before the shared state is reset.
    ASSERT_EQ(NuveloState::m_instanceCount, 0) << "screens left over from an earlier test";
    NuveloState::ResetSharedForTests();
    m_dir.reset(new TempProgramDir);
    std::vector<std::string> texts;
    // 245 texts, s0 to s244, so a test can tell from the text alone which index was looked up.
    for (int i = 0; i < 245; ++i) texts.push_back("s" + std::to_string(i));
    datakit::Bytes offsets, block;
    std::string error;
    ASSERT_TRUE(datakit::NvlStringTable(texts, offsets, block, error)) << error;
    datakit::Bytes pack = datakit::NvlPack({{"EN.off", offsets}, {"EN.bin", block}}, 0);
    ASSERT_TRUE(datakit::WriteFile(m_dir->path() + "nvl_str.pak", pack));
}

void ShellTest::TearDown() {
    // Destroying the overlay must bring the count back to 0 and clear both static screen pointers,
    // or the next test would start with dangling ones.
    m_nuvelo.reset();
    EXPECT_EQ(NuveloState::m_instanceCount, 0);
    EXPECT_EQ(NuveloState::m_sk_login, nullptr);
    EXPECT_EQ(NuveloState::m_sk_chat, nullptr);
    m_dir.reset();
}

void ShellTest::Open() {
    m_nuvelo.reset(new CNuvelo(nullptr, nullptr, nullptr, 0, m_token, true));
    ASSERT_EQ(m_nuvelo->Update(), 0);
    ASSERT_NE(m_nuvelo->GetCurState(), nullptr);
    ASSERT_EQ(m_nuvelo->GetCurState()->State(), NuveloState::kLogin);
}

TestScreen* ShellTest::Push(int state, bool process) {
    TestScreen* screen = new TestScreen(m_nuvelo.get(), state, process);
    EXPECT_TRUE(m_nuvelo->PushNuveloState(screen));
    return screen;
}

bool ShellTest::Alive(NuveloState* s) {
    // The pointer may belong to a deleted screen, so only its address is compared and nothing is
    // read through it.
    return TestScreen::alive.count(static_cast<void const*>(s)) != 0;
}

void ColourRecordingGraphics::DrawRegion_NoClip_NoTranslat(nuvelo::CNuveloImage*, int sx, int, int, int, int, int x,
                                                           int y, unsigned) {
    char line[96];
    snprintf(line, sizeof(line), "%08X frame %d at %d %d", GetColor(), sx, x, y);
    calls.push_back(line);
}

void ColourRecordingGraphics::BeginScale(float sx, float sy, int cx, int cy) {
    char line[96];
    snprintf(line, sizeof(line), "scale %.3f %.3f %d %d", static_cast<double>(sx), static_cast<double>(sy), cx, cy);
    calls.push_back(line);
}

PaintHandler::PaintHandler() {
    datakit::NvlSpriteTables tables;
    for (int f = 0; f < 240; ++f) {
        tables.modules.push_back({f, 0, 1, 1});
        tables.fmodules.push_back({f, 0, 0, 0});
        datakit::NvlSpriteFrame frame;
        frame.first = f;
        frame.count = 1;
        tables.frames.push_back(frame);
    }
    datakit::Bytes bytes = datakit::NvlSprite(tables);
    sprite = new CNuveloASprite(reinterpret_cast<char*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    graphics.SetClip(0, 0, 480, 320);
}

PaintHandler::~PaintHandler() {
    delete sprite;
}

bool LinkSampleData(std::string const& dataDir, std::string const& folder, std::string* failed) {
    namespace fs = std::filesystem;
    for (fs::directory_entry const& entry : fs::directory_iterator(dataDir)) {
        std::string const name = entry.path().filename().string();
        std::string const ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".bin" && ext != ".pak" && name != "oconf.bar")) continue;
        // The names are joined without a separator, so the folder must end in a slash. An entry
        // that already exists makes symlink fail.
        if (symlink(entry.path().c_str(), (folder + name).c_str()) != 0) {
            *failed = name;
            return false;
        }
    }
    return true;
}
