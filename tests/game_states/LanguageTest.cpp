// The language change over the fonts archive: which changes swap the fonts, what stays when
// the archive or an entry cannot be read, and the UTF-16 tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Sprite.h"
#include "game/SaveFileFormat.h"
#include "platform/ProgramEntry.h"
#include "engine/Font.h"
#include "tests/game_states/StatesFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

// Checks what ChangeLanguage does to a booted game's fonts, glyph sprites and texts. The tests
// boot a game in one language, remember its font pointers, change the language and compare. A swap
// shows as a different pointer in m_fonts and in the archive entry of the glyph sprites; a text
// reload shows in string 170, which carries its language's tag. The fonts archive is altered only
// after the boot and written back at the end of the case, since the next case boots from it.
class LanguageTest : public StatesTest {
protected:
    // A booted game in the given language, without a save file: its texts and fonts are
    // loaded.
    std::unique_ptr<Main> BootIn(char const* lang) {
        // Several games boot on the same directory within one test, so both files go before each
        // boot and none starts from a save an earlier one left.
        for (char const* name : {SaveFileFormat::kMainFileName, SaveFileFormat::kBackupFileName}) {
            std::remove((std::string(g_saveDirPath) + name).c_str());
        }
        SetLanguage(lang);
        auto game = MakeGame();
        Frame(*game);
        Frame(*game);
        return game;
    }
    static datakit::FontSet Set() {
        return datakit::MakeFonts("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 12);
    }
};

TEST_F(LanguageTest, FontsSwapOnlyForLanguagesWithGlyphsOfTheirOwnAndTextsAlwaysReload) {
    struct Case {
        char const* bootLang;
        int to;
        bool fontsSwap;
        int firstSprite;  // archive entry of the text font's glyphs afterwards
        char const* text;
    };
    // Languages 0 and 1 share entries 1 and 2, so going from 0 to 1 keeps the font objects while
    // string 170 still changes to DE. Language 2 has entries 3 and 4, language 5 has 6 and 7, and
    // going back to 0 from either swaps again.
    Case const cases[] = {
        {"en_US.UTF-8", 1, false, 1, "DE 170"},
        {"en_US.UTF-8", 2, true, 3, "FR 170"},
        {"fr_FR.UTF-8", 0, true, 1, "EN 170"},
        {"en_US.UTF-8", 5, true, 6, "JA 170"},
        {"ja_JP.UTF-8", 0, true, 1, "EN 170"},  // from 5, the Latin fonts come back
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bootLang << " -> " << c.to);
        auto game = BootIn(c.bootLang);
        Font* before = game->m_fonts[0];
        game->ChangeLanguage(c.to);
        EXPECT_EQ(c.to, game->m_language);
        EXPECT_EQ(c.fontsSwap, game->m_fonts[0] != before);
        EXPECT_EQ(c.firstSprite, game->m_fontSprites[0]->m_archiveEntry);
        EXPECT_EQ(c.firstSprite + 1, game->m_fontSprites[1]->m_archiveEntry);
        EXPECT_EQ(game->m_fontSprites[0], game->m_textFontSprite);
        EXPECT_EQ(c.to == 5, game->m_fonts[0]->m_utf16Mode);
        // Holds from 0 to 1 too: fonts that are kept must still take the new language.
        for (Font* font : game->m_fonts) EXPECT_EQ(c.to, font->GetLanguage());
        EXPECT_EQ(c.text, Text(*game, 170));
    }
}

TEST_F(LanguageTest, TheCurrentLanguageChangesNothing) {
    auto game = BootIn("fr_FR.UTF-8");
    Font* font = game->m_fonts[0];
    // With 200 strings, index 170 exists in the replacement and a reload would read XX there.
    std::vector<std::u16string> other(200, u"XX");
    m_dir.WriteBin("TEXT_FR", datakit::Archive({datakit::StringPack(other)}));  // a reload would be seen
    game->ChangeLanguage(2);
    EXPECT_EQ(font, game->m_fonts[0]);
    EXPECT_EQ("FR 170", Text(*game, 170));
}

TEST_F(LanguageTest, AnUnreadableArchiveOrEntryKeepsLanguageFontsAndTexts) {
    datakit::FontSet noFrench = Set();
    datakit::FontSet noTable = Set();
    // An empty table counts as unreadable and the change is refused; a table of 2 or 3 bytes, as
    // in the last test, is accepted and just holds no glyph.
    noTable.jpTable.clear();
    struct Case {
        char const* what;
        bool removeArchive;
        datakit::Bytes archive;
        int to;
    };
    // The French glyphs are entries 3 and 4: an archive of entries 0..2 has none.
    datakit::Bytes latinOnly = datakit::Archive({noFrench.latinMap, noFrench.latinSprite[0], noFrench.latinSprite[1]});
    Case const cases[] = {
        {"no archive", true, {}, 2},
        {"no French glyphs", false, latinOnly, 2},
        {"no Japanese table", false, datakit::FontsArchive(noTable), 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = BootIn("en_US.UTF-8");
        if (c.removeArchive) {
            std::remove((m_dir.path() + "fonts.bin").c_str());
        } else {
            m_dir.WriteBin("fonts", c.archive);
        }
        Font* fonts[2] = {game->m_fonts[0], game->m_fonts[1]};
        Sprite* glyphs = game->m_textFontSprite;
        game->ChangeLanguage(c.to);
        EXPECT_EQ(0, game->m_language);
        EXPECT_EQ(fonts[0], game->m_fonts[0]);
        EXPECT_EQ(fonts[1], game->m_fonts[1]);
        EXPECT_EQ(glyphs, game->m_textFontSprite);
        EXPECT_EQ(0, game->m_fonts[0]->GetLanguage());
        EXPECT_EQ("EN 170", Text(*game, 170));
        m_dir.WriteBin("fonts", datakit::FontsArchive(Set()));
    }
}

TEST_F(LanguageTest, AUtf16TableUnderTwoUnitsHoldsNoGlyph) {
    // Two units take 4 bytes; 3 bytes make one whole unit and a spare byte, 2 bytes exactly one.
    // Both must give a table size of 0, with the language changed all the same.
    for (size_t bytes : {3u, 2u}) {
        SCOPED_TRACE(bytes);
        auto game = BootIn("en_US.UTF-8");
        datakit::FontSet set = Set();
        set.jpTable.assign(bytes, 0x41);
        m_dir.WriteBin("fonts", datakit::FontsArchive(set));
        game->ChangeLanguage(5);
        EXPECT_EQ(5, game->m_language);
        EXPECT_EQ(0, game->m_fonts[0]->m_tableSize);
        m_dir.WriteBin("fonts", datakit::FontsArchive(Set()));
    }
}

}  // namespace
