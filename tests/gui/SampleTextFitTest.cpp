// The sample data's texts in all seven languages, measured with the sample fonts: every
// label of the list pages that are built fits its entry, the difficulty descriptions stay
// on screen, and no text those pages, the title, the boot and the loading pages draw is a
// missing-text marker.
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "game/gui/GuiScreens.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "tests/gui/GuiFixture.h"

namespace {

const char* const kLanguageNames[7] = {"English", "German", "French", "Italian", "Spanish", "Japanese", "Chinese"};

std::string Narrow(unsigned short const* text) {
    std::string out;
    for (int i = 0; text[i] != 0 && i < 256; ++i) out.push_back(text[i] < 128 ? static_cast<char>(text[i]) : '~');
    return out;
}

class SampleTexts : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        char const* data = std::getenv("CORVANE_TEST_DATA");
        ASSERT_NE(nullptr, data);
        std::string dir = std::string(data) + "/";
        for (char const* name : {"gui", "fonts", "TEXT_EN", "TEXT_DE", "TEXT_FR", "TEXT_IT", "TEXT_SP", "TEXT_JP",
                                 "TEXT_CH"}) {
            datakit::Bytes bytes;
            FILE* f = std::fopen((dir + name + ".bin").c_str(), "rb");
            ASSERT_NE(nullptr, f) << name;
            int c;
            while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
            std::fclose(f);
            m_dir.WriteBin(name, bytes);
        }
        game->LoadGUIData();
    }
    void TearDown() override {
        game->FreeFonts();  // game-owned here, unlike the fixture's own fonts
        GuiTest::TearDown();
    }
    void UseLanguage(int language) {
        game->m_language = language;
        ASSERT_TRUE(game->LoadStringPack(language));
        game->LoadFonts(language);
        ASSERT_NE(nullptr, game->m_fonts[0]);
        ASSERT_NE(nullptr, game->m_fonts[1]);
    }
    // A text the data kit writes for an id its language table lacks ("DE text 1676").
    bool IsMarker(int id) {
        std::string text = Narrow(game->GetString(id));
        return text.empty() || text.find(" text " + std::to_string(id)) != std::string::npos;
    }
};

// Menu rows and GUI screens of the list pages that are built; a page whose Init does not set
// its first row area yet is skipped until it lands.
struct ListPage {
    int menu, screen;
};
const ListPage kListPages[] = {{0, 1}, {1, 1}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 9}, {10, 10}, {13, 14}};

TEST_F(SampleTexts, ListLabelsFitTheirEntriesInEveryLanguage) {
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(kLanguageNames[language]);
        UseLanguage(language);
        for (ListPage const& page : kListPages) {
            SCOPED_TRACE("menu " + std::to_string(page.menu));
            game->m_menu->PushMenu(page.menu, page.screen, -1);
            game->m_firstRowArea = -1;
            game->InitMenuPage(page.screen);
            if (game->m_firstRowArea < 0) continue;
            GUILevel* layout = L(page.screen);
            ASSERT_NE(nullptr, layout);
            int const* row = Main::MENU_ITEMS[page.menu];
            int hiddenBefore = 0;
            for (int i = 0; i < Main::kMenuRowLength && row[i] != -1; ++i) {
                int value = row[i];
                bool bottom = (value & Main::MENU_BOTTOM_BUTTON) != 0;
                if (value & Main::MENU_HIDDEN) {
                    if (!bottom) ++hiddenBefore;
                    continue;
                }
                if (value & Main::MENU_NO_TEXT) continue;
                int area = game->m_firstRowArea + i - (bottom ? 0 : hiddenBefore);
                ASSERT_LT(area, layout->GetItemCount());
                // Where a page's first row lands on an item that is no touch area, the list's
                // placement is at fault, not the text: the list tests catch that.
                if (layout->GetParamValue(area, GUILevel::PARAM_KIND) != GUILevel::KIND_TOUCH_AREA) continue;
                int textId = value & Main::MENU_TEXT_MASK;
                EXPECT_FALSE(IsMarker(textId)) << textId;
                unsigned short text[256];
                game->FormatMenuEntryText(textId, page.screen, text, 256);
                Font* font = game->m_fonts[(page.screen == 19 || page.screen == 20 || textId == 4) ? 0 : 1];
                int x = layout->GetParamValue(area, GUILevel::PARAM_X);
                int w = layout->GetParamValue(area, GUILevel::PARAM_W);
                if (value & Main::MENU_WRAPPED) {
                    for (int k = 0; text[k] != 0; ++k) {
                        if (k == 0 || text[k - 1] == ' ') {
                            EXPECT_LE(font->GetWordWidth(text + k), w) << textId;
                        }
                    }
                    continue;
                }
                // Drawn 10 pixels inside the entry's left or right edge.
                int width = font->GetLineWidth(text, 256);
                EXPECT_LE(width, w - 20) << "text " << textId << " \"" << Narrow(text) << "\" in area " << area;
                EXPECT_GE(x + w - 10 - width, 0) << textId;
                EXPECT_LE(x + 10 + width, 480) << textId;
            }
            game->m_menu->PopMenu(1);
        }
    }
}

// The messages over the menus of our own (a level whose data cannot be read; a damaged login
// or trophy file kept aside): translated, and wrapped to the box's text area they stay inside it.
TEST_F(SampleTexts, TheMessagesOverTheMenusFitTheirBoxInEveryLanguage) {
    const int kTextItem = 2;
    GUILevel* layout = L(SCREEN_POPUP);
    ASSERT_NE(nullptr, layout);
    int const w = layout->GetParamValue(kTextItem, GUILevel::PARAM_W);
    int const h = layout->GetParamValue(kTextItem, GUILevel::PARAM_H);
    for (int const text : {1900, 1901}) {
        for (int language = 0; language < 7; ++language) {
            SCOPED_TRACE(std::string(kLanguageNames[language]) + " " + std::to_string(text));
            UseLanguage(language);
            EXPECT_FALSE(IsMarker(text));
            Font* font = game->m_fonts[1];
            int const lines = font->DrawStringWrapped(game->GetString(text), w, 0, 0, 0, true, 0, -1);
            EXPECT_GE(lines, 1);
            EXPECT_LE(lines * (font->GetHeight() + font->m_lineSpacing), h);
        }
    }
}

// The main menu's catalogue button carries its label on some starts: six spaces, then "More
// games" in the small font, from 10 px into the button. In every language the label ends
// inside the button and its first letter stands clear of the grid at the button's left end.
TEST_F(SampleTexts, TheCatalogueButtonsLabelFitsBesideItsGrid) {
    const int kCatalogueArea = 11, kGridRight = 32;   // the area of entry 6; the grid's right edge in it
    GUILevel* layout = L(SCREEN_MAIN_MENU);
    ASSERT_NE(nullptr, layout);
    int const w = layout->GetParamValue(kCatalogueArea, GUILevel::PARAM_W);
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(kLanguageNames[language]);
        UseLanguage(language);
        unsigned short text[64] = {};
        game->FormatMenuEntryText(4, SCREEN_MAIN_MENU, text, 64);
        unsigned short const spaces[] = {' ', ' ', ' ', ' ', ' ', ' ', 0};
        Font* font = game->m_fonts[0];
        EXPECT_GT(10 + font->GetLineWidth(spaces, 6), kGridRight);
        EXPECT_LE(10 + font->GetLineWidth(text, 64), w);
    }
}

// The campaign levels' own texts, as their scripts show them, in every language. A message
// wraps to the 200 px of its box (more than two lines scroll) and a task line to the 145 px of
// its plate: no word of either is wider, so none is broken. A speaker's name beside the
// portrait wraps to 78 px on a plate that holds two lines: it takes at most two, and no word of
// it is wider than 78 (in Japanese and Chinese, written without spaces, a name breaks only at
// its break mark, between the name and the rank).
TEST_F(SampleTexts, CampaignTextsFitTheirBoxesInEveryLanguage) {
    const int kMessageWidth = 200, kTaskWidth = 145, kNameWidth = 78;
    const int kNameTexts[8] = {333, 335, 336, 328, 337, 338, 334, 339};  // faces 0 to 7
    struct Shown {
        int text, width;
        bool name;
        std::string where;
    };
    std::vector<Shown> shown;
    std::set<std::pair<int, int>> seen;  // a text in a box, once
    auto show = [&](int text, int width, bool name, std::string const& where) {
        if (seen.insert({text, width}).second) shown.push_back({text, width, name, where});
    };
    for (int level = 1; level <= 13; ++level) {
        LevelScriptTables const& tables = kLevelScriptTables[level];
        for (int table = 0; table < 2; ++table) {
            int const count = table == 0 ? tables.triggerCount : tables.waypointCount;
            for (int slot = 0; slot < count; ++slot) {
                ScriptBody const& body = *(table == 0 ? tables.trigger : tables.waypoint)[slot];
                for (int k = 0; k < body.count; ++k) {
                    ScriptCommand const& c = body.commands[k];
                    std::string const where = "level " + std::to_string(level) + (table == 0 ? " trigger " : " waypoint ") +
                                              std::to_string(slot) + " line " + std::to_string(c.line);
                    if (c.id == SCRIPT_CMD_SetMessageWithFace && c.args[0].i >= 0) {
                        show(c.args[0].i, kMessageWidth, false, where);
                        int const face = c.args[2].i;
                        if (face >= 0 && face < 8) show(kNameTexts[face], kNameWidth, true, where);
                    }
                    if (c.id == SCRIPT_CMD_SetUpperMessage && c.args[0].i >= 0) show(c.args[0].i, kTaskWidth, false, where);
                }
            }
        }
    }
    ASSERT_GT(shown.size(), 50u);
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(kLanguageNames[language]);
        UseLanguage(language);
        Font* font = game->m_fonts[0];
        bool const utf16 = font->m_utf16Mode;
        for (Shown const& s : shown) {
            if (IsMarker(s.text)) continue;  // a text the tables do not give is not drawn as one
            unsigned short* text = game->GetString(s.text);
            // Texts of the languages without spaces break between any two characters.
            if (utf16 && !s.name) continue;
            // Where a line may break: a space, and with those fonts their break mark ('|') and
            // full stop too.
            auto breaks = [utf16](unsigned short c) {
                return c == ' ' || c == '\n' || (utf16 && (c == '|' || c == 0x3002));
            };
            for (int k = 0; text[k] != 0; ++k) {
                if (k > 0 && !breaks(text[k - 1])) continue;
                int word = 0;
                for (int i = k; text[i] != 0 && !breaks(text[i]); ++i) word += font->GetCharWidth(text[i]) + font->m_spacing;
                EXPECT_LE(word, s.width) << "text " << s.text << " \"" << Narrow(text) << "\" (" << s.where << ")";
            }
            if (s.name) {
                EXPECT_LE(font->DrawStringWrapped(text, s.width, 0, 0, 0, true, 0, -1), 2)
                    << "name " << s.text << " \"" << Narrow(text) << "\"";
            }
        }
    }
}

TEST_F(SampleTexts, DifficultyDescriptionsStayOnScreen) {
    GUILevel* layout = L(9);
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(kLanguageNames[language]);
        UseLanguage(language);
        Font* font = game->m_fonts[0];
        for (int i = 0; i < 3; ++i) {
            // Wrapped to 440 and right-aligned 10 pixels inside the box: a full line starts
            // 440 pixels left of that edge, so the edge must leave that much room.
            int right = layout->GetParamValue(i, GUILevel::PARAM_X) + layout->GetParamValue(i, GUILevel::PARAM_W) - 10;
            EXPECT_GE(right, 440) << "box " << i;
            EXPECT_LE(right, 480) << "box " << i;
            for (int text : {1433 + i, 1436}) {
                EXPECT_FALSE(IsMarker(text)) << text;
                unsigned short* s = game->GetString(text);
                for (int k = 0; s[k] != 0; ++k) {
                    if (k == 0 || s[k - 1] == ' ') {
                        EXPECT_LE(font->GetWordWidth(s + k), 440) << text;
                    }
                }
                EXPECT_LE(font->DrawStringWrapped(s, 440, 0, 0, 0, true, 0, -1), 3) << text;
            }
        }
    }
}

// The version line under the title is centred on y 310 and wrapped to 470; the loading label
// is drawn right-aligned at (470, 300) with its top there. Both stay inside the 480 x 320
// screen in every language.
TEST_F(SampleTexts, TitleVersionAndLoadingLabelStayOnScreen) {
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(kLanguageNames[language]);
        UseLanguage(language);
        Font* font = game->m_fonts[0];
        int pitch = font->m_height + font->m_lineSpacing;
        unsigned short* version = game->GetString(1676);
        int lines = font->DrawStringWrapped(version, 470, 0, 0, 0, true, 0, -1);
        int top = 310 - pitch * (lines - 1) / 2 - font->m_height / 2;
        int bottom = top + pitch * (lines - 1) + font->m_height;
        EXPECT_GE(top, 0);
        EXPECT_LE(bottom, 320) << "version text " << Narrow(version);
        EXPECT_LE(font->GetLineWidth(version, 256), 470);
        for (int step = 0; step < 4; ++step) {
            unsigned short* label = game->GetString(1669 + step);
            EXPECT_GE(470 - font->GetLineWidth(label, 256), 0) << Narrow(label);
            EXPECT_LE(300 + font->m_height, 320) << Narrow(label);
        }
    }
}

TEST_F(SampleTexts, TitleBootAndLoadingTextsAreTranslated) {
    std::vector<int> ids = {170, 1451, 1676, 150, 168, 171, 172, 181, 321, 322, 308, 1669, 1670, 1671, 1672, 1685};
    for (int id = 269; id <= 307; ++id) ids.push_back(id);  // heading, notes and label of the 13 levels
    for (int id = 323; id <= 327; ++id) ids.push_back(id);  // the end screens
    for (int id = 17; id <= 23; ++id) ids.push_back(id);    // the language page
    for (int id = 24; id <= 27; ++id) ids.push_back(id);    // the control layouts' labels
    for (int id = 265; id <= 268; ++id) ids.push_back(id);  // and their descriptions
    for (int id = 340; id <= 347; ++id) ids.push_back(id);  // the unlockables
    for (int id = 1571; id <= 1634; ++id) {                 // the help pages' titles and texts
        if (id != 1625) ids.push_back(id);
    }
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(kLanguageNames[language]);
        UseLanguage(language);
        for (int id : ids) EXPECT_FALSE(IsMarker(id)) << id;
        // Title lines are drawn unwrapped across the 480-pixel screen.
        for (int id : {170, 1676, 1672}) {
            EXPECT_LE(game->m_fonts[0]->GetLineWidth(game->GetString(id), 256), 470) << id;
        }
        // The briefing's text, wrapped to the 440-pixel message box, leaves the box room for
        // its heading above it.
        EXPECT_LE(game->m_fonts[0]->DrawStringWrapped(game->GetString(322), 440, 0, 0, 0, true, 0, -1), 6);
        for (int id = 282; id <= 294; ++id) {
            EXPECT_LE(game->m_fonts[0]->GetLineWidth(game->GetString(id), 256), 480) << id;
        }
    }
}

TEST_F(SampleTexts, JapaneseAndChineseTextsHaveEveryGlyph) {
    for (int language : {5, 6}) {
        SCOPED_TRACE(kLanguageNames[language]);
        UseLanguage(language);
        Font* font = game->m_fonts[0];
        int question = font->MapChar_JP_CH('?', 0, font->m_tableSize - 1);  // what a missing character shows
        for (int id = 0; id < 2000; ++id) {
            if (IsMarker(id)) continue;
            unsigned short* text = game->GetString(id);
            for (int k = 0; text[k] != 0; ++k) {
                unsigned short c = text[k];
                if (c == ' ' || c == '\n') continue;
                int glyph = font->MapChar_JP_CH(c, 0, font->m_tableSize - 1);
                EXPECT_TRUE(glyph > 0 && (c == '?' || glyph != question))
                    << "text " << id << " character U+" << std::hex << c;
            }
        }
    }
}

}  // namespace
