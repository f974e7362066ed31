/*
 * Generates the boot archives in memory and writes them into a test's own program directory before
 * a game object is built on them. The generators keep their results in function statics, so later
 * tests in the process only write the files again. SetUp has to come before MakeGame, because it
 * also settles the language and puts the clock under manual control. Time then moves only when
 * Frame advances it, just before run().
 */
#include "tests/game_states/StatesFixture.h"

#include <vector>

#include "engine/OGLWrapper.h"
#include "game/SaveFileFormat.h"
#include "platform/ProgramEntry.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/BootWriters.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/formats/SaveFileWriter.h"

namespace {
// The reference points into the cache vector, and a call with a new tag can move the elements, so
// it has to be used before the next call.
datakit::Bytes const& Pack(char const* tag) {
    static std::vector<std::pair<std::string, datakit::Bytes>> cache;
    for (auto const& entry : cache) {
        if (entry.first == tag) return entry.second;
    }
    std::vector<std::u16string> texts;
    for (int id = 0; id < 1700; ++id) {
        texts.push_back(datakit::Utf16(std::string(tag) + " " + std::to_string(id)));
    }
    cache.emplace_back(tag, datakit::Archive({datakit::StringPack(texts)}));
    return cache.back().second;
}

datakit::Bytes const& Fonts() {
    static datakit::Bytes fonts =
        datakit::FontsArchive(datakit::MakeFonts("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 12));
    return fonts;
}

datakit::Bytes const& Sprites() {
    static datakit::Bytes sprites = datakit::BootSpritesArchive(480, 320);
    return sprites;
}
}

void StatesTest::SetUp() {
    GLTest::SetUp();
    if (char const* lang = getenv("LANG")) {
        m_hadLang = true;
        m_savedLang = lang;
    }
    // In the POSIX lookup both variables outrank LANG, so a value from the host would override the
    // language chosen here.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    SetLanguage("de_DE.UTF-8");
    Clock::UseManual(10000);
    m_dir.WriteBin("TEXT_EN", Pack("EN"));
    m_dir.WriteBin("TEXT_DE", Pack("DE"));
    m_dir.WriteBin("TEXT_FR", Pack("FR"));
    m_dir.WriteBin("TEXT_JP", Pack("JA"));
    m_dir.WriteBin("fonts", Fonts());
    m_dir.WriteBin("sprites", Sprites());
    m_dir.WriteBin("shader_data", datakit::ShaderData(datakit::StandardShaders()));
    OGLInvalidateCache();
}

void StatesTest::TearDown() {
    Clock::UseReal();
    if (m_hadLang) {
        setenv("LANG", m_savedLang.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
}

std::unique_ptr<Main> StatesTest::MakeGame() {
    std::unique_ptr<Main> game(new Main(nullptr));
    game->Init();
    return game;
}

void StatesTest::Frame(Main& game, int ms) {
    Clock::Advance(static_cast<uint32_t>(ms));
    game.run();
}

bool StatesTest::RunUntilState(Main& game, int state, int limit, int ms) {
    // The state is checked before a frame is run: a game already there runs none, and a change in
    // the last allowed frame still counts.
    for (int i = 0; i < limit && game.m_state != state; ++i) {
        Frame(game, ms);
    }
    return game.m_state == state;
}

std::string StatesTest::Text(Main& game, int id) {
    std::string out;
    // Keeps the low byte of a character, which is enough for the ASCII texts Pack makes.
    for (uint16_t* t = game.GetString(id); t != nullptr && *t != 0; ++t) out += static_cast<char>(*t);
    return out;
}

void StatesTest::Tap(Main& game, int x, int y) {
    game.pointerPressed(0, x, y);
    game.pointerReleased(0, x, y);
}

void StatesTest::WriteSaveWithLanguage(int language) {
    datakit::Profile profile;
    profile.language = language;
    datakit::Bytes file = datakit::SaveFile(datakit::ProfileChunk(profile), {}, {});
    datakit::WriteFile(std::string(g_saveDirPath) + SaveFileFormat::kMainFileName, file);
}
