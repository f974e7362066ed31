#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include "game/Main.h"
#include "platform/Clock.h"
#include "tests/support/GLFixture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/DataKit.h"

// The game object on a small data set of its own: the boot's sprite pack (full-screen
// pictures), the fonts, the English, German, French and Japanese string packs (text id n
// reads "<tag> n") and the shader table; the manual clock starts at 10000 ms and the
// platform language comes from LANG.
class StatesTest : public GLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new game object, constructed and initialised as the application frame does it.
    std::unique_ptr<Main> MakeGame();
    // run() with the clock moved on by ms first.
    static void Frame(Main& game, int ms = 40);
    // Frames until the state is reached (false after limit frames).
    static bool RunUntilState(Main& game, int state, int limit = 400, int ms = 40);
    // The text of a string-pack entry as 8-bit characters.
    static std::string Text(Main& game, int id);
    // A tap (press and release) reported to the game object between frames.
    static void Tap(Main& game, int x = 240, int y = 160);
    void SetLanguage(char const* lang) { setenv("LANG", lang, 1); }
    // Writes a main save file whose profile holds the given language.
    void WriteSaveWithLanguage(int language);

    TempProgramDir m_dir;
    std::string m_savedLang;
    bool m_hadLang = false;
};
