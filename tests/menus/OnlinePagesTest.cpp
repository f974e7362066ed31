// The online login page and its keyboard, the login status page and the leaderboard in the
// real loop on the sample data set: typing through the sample keyboard's keys, the field
// limits, cancel, the checks before a login, the status messages by result code, and the
// leaderboard's rows around the player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Online/SkarnLogin.h"
#include "Online/SkarnSereverConfig.h"
#include "engine/ASprite.h"
#include "engine/GLTrect.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/CLeaderboard.h"
#include "game/net/CSkarnet.h"
#include "game/net/MPOnline.h"
#include "platform/Clock.h"
#include "platform/display/DisplayEGL.h"
#include "social/CNuvelo.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/WebServiceFixture.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {

// A scripted visit: each step waits until its condition holds, then taps (x, y) when given
// and runs its check once the tap was released.
struct Step {
    std::string name;
    std::function<bool(Main&)> ready;
    std::function<void(Main&, int& x, int& y)> tap;   // null: no tap
    std::function<void(Main&)> check;
};

struct Script {
    std::vector<Step> steps;
    size_t at = 0;
    int turn = 0;
    int x = -1, y = -1;
    bool done() const { return at >= steps.size(); }
};

Script* s_script = nullptr;

// The centre of key k of the sample keyboard (frame rectangles moved down by y0).
void KeyCentre(Main& game, int key, int& x, int& y) {
    ASprite* keyboard = game.m_sprites[9];
    ASSERT_NE(keyboard, nullptr);
    ASSERT_GT(keyboard->GetNumberOfFrames(), 43);
    ASSERT_GT(keyboard->GetNumberOfFModules(key), 0) << key;
    GLTrect plate, r;
    keyboard->GetFrameRect(plate, 0, 0, 0, 0, 0, 0);
    keyboard->GetFrameRect(r, key, 0, 0, 0, 0, 0);
    x = (r.x0 + r.x1) / 2;
    y = (r.y0 + r.y1) / 2 + plate.Height() - 1;
}

void AreaCentre(Main& game, int area, int& x, int& y) {
    GUILevel* layout = game.GetGuiLevel(game.m_guiScreen);
    ASSERT_NE(layout, nullptr);
    x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
    y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
}

Step Key(std::string name, int key, std::function<void(Main&)> check = nullptr) {
    return {name, [](Main& g) { return g.m_keyboardField != 0; },
            [key](Main& g, int& x, int& y) { KeyCentre(g, key, x, y); }, check};
}

Step Area(std::string name, int screen, int area, std::function<void(Main&)> check = nullptr) {
    return {name, [screen](Main& g) { return g.m_guiScreen == screen && !g.m_listFading && g.m_pressedArea < 0; },
            [area](Main& g, int& x, int& y) { AreaCentre(g, area, x, y); }, check};
}

class OnlinePagesTest : public SampleDataRun {
protected:
    void TearDown() override {
        MP_SetOnlineLookup(nullptr);
        MP_ResetOnlineCheck();
        // A configuration loaded from the test server names it: not for the next test.
        SkarnSereverConfig::ResetConfiguration();
        SampleDataRun::TearDown();
    }

    // Runs the loop from the title to the main menu, opens the login page over it with the
    // front end made, then plays the script.
    void Run(Script& script, int turns = 3000) {
        s_script = &script;
        static bool opened;
        opened = false;
        MP_SetOnlineLookup([](const char*, int) { return true; });
        LoopRun loop;
        loop.turns = turns;
        loop.beforePoll = [](int t) {
            Main* game = GetGame();
            if (game == nullptr) return;
            Script& s = *s_script;
            if (!opened) {
                if (game->m_state == GS_TITLE) Tap(t % 20 - 5);
                if (game->m_state != GS_MENUS || game->m_listFading || game->m_guiScreen != SCREEN_MAIN_MENU) return;
                ASSERT_EQ(MP_IsWLanEnabled2(), 1);
                game->m_menu->PushMenu(MENU_ID_ONLINE_LOGIN, SCREEN_ONLINE_LOGIN, -1);
                opened = true;
                return;
            }
            if (s.done()) {
                PushQuit();
                return;
            }
            Step& step = s.steps[s.at];
            if (s.turn == 0 && !step.ready(*game)) {
                // A server is another process: it is given the processor while a step waits
                // (the game's clock goes on a turn's length each turn, the server's reply
                // takes the time the machine gives it).
                usleep(1000);
                return;
            }
            if (s.turn == 0 && step.tap) step.tap(*game, s.x, s.y);
            // A tap that leaves no point typed on the keyboard instead.
            if (step.tap && s.turn == 0 && s.x >= 0) PushMouseButton(true, s.x, s.y);
            if (step.tap && s.turn == 3 && s.x >= 0) PushMouseButton(false, s.x, s.y);
            ++s.turn;
            if (s.turn < (step.tap ? 8 : 1)) return;
            SCOPED_TRACE(step.name);
            if (step.check) step.check(*game);
            s.turn = 0;
            ++s.at;
        };
        EXPECT_EQ(0, RunLoop(loop));
        EXPECT_TRUE(script.done()) << "stopped at step " << script.at << ": "
                                   << (script.done() ? "" : script.steps[script.at].name);
        s_script = nullptr;
    }
};

// The desktop's back key, pressed and let go in place of a tap.
void EscapeKey(Main&, int& x, int& y) {
    x = y = -1;
    PushKey(true, SDLK_ESCAPE);
    PushKey(false, SDLK_ESCAPE);
}

std::string Name() {
    return CSkarnet::Instance() != nullptr ? CSkarnet::Instance()->m_userName : "(none)";
}
std::string Password() {
    return CSkarnet::Instance() != nullptr ? CSkarnet::Instance()->m_password : "(none)";
}

}  // namespace

TEST_F(OnlinePagesTest, TypingTheLoginOnTheKeyboard) {
    setenv("LANG", "en_US.UTF-8", 1);
    Script script;
    auto& steps = script.steps;
    steps.push_back(Area("the name field opens the keyboard", SCREEN_ONLINE_LOGIN, 4, [](Main& g) {
        EXPECT_EQ(g.m_keyboardField, 1);
        EXPECT_EQ(g.m_keyboardShift, 1);
    }));
    steps.push_back(Key("Q with shift on", 1, [](Main&) { EXPECT_EQ(Name(), "Q"); }));
    steps.push_back(Key("shift off", 27));
    steps.push_back(Key("w", 2, [](Main&) { EXPECT_EQ(Name(), "Qw"); }));
    steps.push_back(Key("digits", 29, [](Main& g) { EXPECT_EQ(g.m_keyboardLayout, 1); }));
    for (int i = 0; i < 13; ++i) steps.push_back(Key("digit", 1 + i % 10));
    steps.push_back(Key("fifteen", 10, [](Main&) { EXPECT_EQ(Name(), "Qw12345678901230"); }));
    steps.back().check = [](Main&) { EXPECT_EQ(Name(), "Qw1234567890120"); };
    steps.push_back(Key("the 16th replaces the 15th", 5, [](Main&) { EXPECT_EQ(Name(), "Qw1234567890125"); }));
    steps.push_back(Key("symbols", 30, [](Main& g) { EXPECT_EQ(g.m_keyboardLayout, 2); }));
    steps.push_back(Key("delete", 28));
    steps.push_back(Key("euro as UTF-8, cut on a character boundary", 19,
                        [](Main&) { EXPECT_EQ(Name(), "Qw1234567890\xE2\x82\xAC"); }));
    steps.push_back(Key("symbols to digits", 29, [](Main& g) { EXPECT_EQ(g.m_keyboardLayout, 1); }));
    steps.push_back(Key("digits to letters", 29, [](Main& g) { EXPECT_EQ(g.m_keyboardLayout, 0); }));
    steps.push_back(Key("done keeps the edit", 32, [](Main& g) {
        EXPECT_EQ(g.m_keyboardField, 0);
        EXPECT_EQ(Name(), "Qw1234567890\xE2\x82\xAC");
    }));
    steps.push_back(Area("the password field", SCREEN_ONLINE_LOGIN, 5));
    steps.push_back(Key("a (shift on again at the page's opening state)", 11));
    steps.push_back(Key("cancel", 1, nullptr));
    // cancel: the button top right
    steps.back().tap = [](Main& g, int& x, int& y) {
        ASprite* keyboard = g.m_sprites[9];
        GLTrect r;
        keyboard->GetFrameRect(r, 40, 0, 0, 0, 0, 0);
        x = 480 - r.Width() / 2;
        y = (r.y0 + r.y1) / 2;
    };
    steps.back().check = [](Main& g) {
        EXPECT_EQ(g.m_keyboardField, 0);
        EXPECT_EQ(Password(), "");                        // restored
        EXPECT_EQ(Name(), "Qw1234567890\xE2\x82\xAC");   // the other field kept
    };
    steps.push_back(Area("log in without a password", SCREEN_ONLINE_LOGIN, 6));
    steps.push_back({"the status page says why", [](Main& g) { return g.m_guiScreen == SCREEN_LOGIN_STATUS; }, nullptr,
                     [](Main& g) {
        EXPECT_EQ(g.m_guiScreen, SCREEN_LOGIN_STATUS);
        EXPECT_EQ(Main::MENU_ITEMS[MENU_ID_LOGIN_STATUS][0] & Main::MENU_TEXT_MASK, 149);
        SkarnLogin* login = CSkarnet::Instance()->GetLogin();
        EXPECT_TRUE(login == nullptr || !login->IsRequestInProgress());   // no request
    }});
    steps.push_back(Area("back", SCREEN_LOGIN_STATUS, 2));
    steps.push_back({"a password without a name", [](Main& g) { return g.m_guiScreen == SCREEN_ONLINE_LOGIN && !g.m_listFading; },
                     nullptr, [](Main&) {
                         CSkarnet::Instance()->m_userName[0] = '\0';
                         snprintf(CSkarnet::Instance()->m_password, CSkarnet::kNameSize, "secret");
                     }});
    steps.push_back(Area("log in without a name", SCREEN_ONLINE_LOGIN, 6));
    steps.push_back({"the status page asks for the name", [](Main& g) { return g.m_guiScreen == SCREEN_LOGIN_STATUS; },
                     nullptr, [](Main&) {
                         EXPECT_EQ(Main::MENU_ITEMS[MENU_ID_LOGIN_STATUS][0] & Main::MENU_TEXT_MASK, 148);
                         SkarnLogin* login = CSkarnet::Instance()->GetLogin();
                         EXPECT_TRUE(login == nullptr || !login->IsRequestInProgress());
                     }});
    Run(script);
}

// Keys typed on a desktop keyboard act as the on-screen keys while the keyboard is up: in
// either case, digits and symbols from their own layouts (the layout shown stays), Backspace
// deletes, Enter is done. With the keyboard down they type nothing; Escape is never text.
TEST_F(OnlinePagesTest, TheDesktopKeyboardTypesIntoTheOpenField) {
    setenv("LANG", "en_US.UTF-8", 1);
    Script script;
    auto& steps = script.steps;
    // Keys typed on the desktop keyboard ('\b' Backspace, '\r' Enter, 27 Escape) in place of a tap.
    auto typed = [](std::string name, std::string keys, std::function<void(Main&)> check) {
        auto type = [keys](Main&, int& x, int& y) {
            x = y = -1;
            for (char c : keys) {
                SDLKey const key = c == '\b' ? SDLK_BACKSPACE : c == '\r' ? SDLK_RETURN : c == 27 ? SDLK_ESCAPE
                                 : static_cast<SDLKey>(c >= 'A' && c <= 'Z' ? c + 32 : c);
                PushKey(true, key, static_cast<uint16_t>(c));
                PushKey(false, key);
            }
        };
        return Step{name, [](Main&) { return true; }, type, check};
    };
    steps.push_back(Area("the name field opens the keyboard", SCREEN_ONLINE_LOGIN, 4));
    steps.push_back(typed("letters, digits and symbols", "Ann_7 w", [](Main& g) {
        EXPECT_EQ(Name(), "Ann_7w") << "no space key on this keyboard";
        EXPECT_EQ(g.m_keyboardLayout, 0);
        EXPECT_EQ(g.m_keyboardShift, 1) << "as the page opened it";
        EXPECT_EQ(g.m_keyboardField, 1);
    }));
    steps.push_back(typed("Backspace deletes, Enter is done", "\b\bx\r", [](Main& g) {
        EXPECT_EQ(Name(), "Ann_x");
        EXPECT_EQ(g.m_keyboardField, 0);
    }));
    steps.push_back(typed("with the keyboard down nothing is typed", "abc\b", [](Main& g) {
        EXPECT_EQ(Name(), "Ann_x");
        EXPECT_EQ(g.m_guiScreen, SCREEN_ONLINE_LOGIN);
    }));
    steps.push_back(Area("the password field", SCREEN_ONLINE_LOGIN, 5));
    steps.push_back(typed("the password", "Pw!?", [](Main& g) {
        EXPECT_EQ(Password(), "Pw!?");
        EXPECT_EQ(g.m_keyboardField, 2);
    }));
    steps.push_back(typed("Escape types nothing: it stays the back key", std::string(1, 27), [](Main&) {
        EXPECT_EQ(Password(), "Pw!?");
    }));
    Run(script);
}

TEST(LeaderboardRows, TheRowsAroundThePlayerAndLargeValues) {
    struct Case {
        int rows, mine, first, last;
    } const cases[] = {{30, 2, 0, 9}, {30, 28, 21, 30}, {9, 8, 0, 9}, {30, -1, 0, 30}, {12, 6, 2, 11}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " " + std::to_string(c.mine));
        CLeaderboard board;
        board.setLeaderboardSupplementalDataFieldsNumber(7);
        std::string text;
        for (int i = 0; i < c.rows; ++i) text += std::to_string(i + 1) + "|" + (i == c.mine ? "Bob" : "p" + std::to_string(i)) + "|1|2|3|4|5|6|7|";
        text.pop_back();
        board.processRankingAround(text.c_str());
        int first = -1, last = -1;
        Main::LeaderboardShownRows(board, "bob", first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
    // Values from a million on are millions with three decimals, rounded.
    struct Value {
        int value;
        char const* shown;
    } const values[] = {{999999, "999999"}, {1000000, "1.000 M"}, {1234567, "1.235 M"}, {1999999, "2.000 M"},
                        {2147483647, "2147.484 M"}};
    for (Value const& v : values) {
        unsigned short out[32] = {};
        Main::FormatLeaderboardValue(out, 32, v.value);
        std::string shown;
        for (int i = 0; out[i] != 0; ++i) shown += static_cast<char>(out[i]);
        EXPECT_EQ(shown, v.shown);
    }
}

// The login goes to the test web service, whose answer the status page names: the outcome is
// the service's own, so no answer of a request still under way can land after the one a case
// means (a code written into the page's state raced the configuration request's failure on a
// busy machine).
TEST_F(OnlinePagesTest, TheStatusPageNamesTheLoginsOutcome) {
    WebServer& web = TestServer();
    ASSERT_GT(web.Port(), 0);
    web.Clear();
    std::string const oconf = m_dir.path() + "oconf.bar";
    unlink(oconf.c_str());
    ASSERT_TRUE(datakit::WriteFile(oconf, datakit::OconfFile({{"Kwi", "1207"},
                                                              {"GameVer", "1.0.3"},
                                                              {"ConfigHost", "127.0.0.1:" + std::to_string(web.Port())},
                                                              {"GAME_PARAM_COUNT", "1"},
                                                              {"GAME_PARAM_TYPE", "1"}})));
    SkarnSereverConfig::ResetConfiguration();
    std::string const service = "http://127.0.0.1:" + std::to_string(web.Port()) + "/ope/skarn.php";
    web.Reply("1", datakit::ServerConfigReply({{"SkarnURL", service}, {"type", "1"}, {"SKNPHPVerNo", "3"}}));
    setenv("LANG", "en_US.UTF-8", 1);
    Script script;
    auto& steps = script.steps;
    // The service's answer to the login (code -1: the connection dropped, no answer at all);
    // back by a tap on its button or by the desktop's back key, Escape.
    struct Case {
        int code;
        int message;
        bool escape;
    } const cases[] = {{-1, 150, false}, {7, 150, true}, {49, 153, true}, {67, 152, false}};
    for (Case const& c : cases) {
        steps.push_back({"a login typed", [](Main& g) { return g.m_guiScreen == SCREEN_ONLINE_LOGIN && !g.m_listFading; },
                         nullptr, [c, &web](Main&) {
                             snprintf(CSkarnet::Instance()->m_userName, CSkarnet::kNameSize, "bob");
                             snprintf(CSkarnet::Instance()->m_password, CSkarnet::kNameSize, "secret");
                             if (c.code < 0) web.Drop("15");
                             else web.Reply("15", "f|15|r|e|" + std::to_string(c.code));
                         }});
        steps.push_back(Area("log in", SCREEN_ONLINE_LOGIN, 6));
        steps.push_back({"the service answers " + std::to_string(c.code),
                         [](Main& g) {
                             return g.m_guiScreen == SCREEN_LOGIN_STATUS && !g.m_listFading &&
                                    (Main::MENU_ITEMS[MENU_ID_LOGIN_STATUS][0] & Main::MENU_TEXT_MASK) != 154;
                         },
                         nullptr, [c](Main&) {
                             EXPECT_EQ(Main::MENU_ITEMS[MENU_ID_LOGIN_STATUS][0] & Main::MENU_TEXT_MASK, c.message);
                             EXPECT_FALSE(Main::MENU_ITEMS[MENU_ID_LOGIN_STATUS][1] & Main::MENU_HIDDEN);
                             EXPECT_TRUE(Main::MENU_ITEMS[MENU_ID_LOGIN_STATUS][2] & Main::MENU_HIDDEN);
                         }});
        steps.push_back(Area("back", SCREEN_LOGIN_STATUS, 2));
        if (c.escape) steps.back().tap = EscapeKey;
        steps.push_back({"the login page again", [](Main& g) { return g.m_guiScreen == SCREEN_ONLINE_LOGIN; }, nullptr,
                         [c](Main&) {
                             // A refused login empties the fields and the stored login; a
                             // failure answer forgets the password (a failed login is not
                             // remembered); no answer at all keeps what was typed.
                             bool const refused = c.code == 49 || c.code == 67;
                             EXPECT_EQ(Password(), c.code < 0 ? "secret" : "");
                             EXPECT_EQ(Name(), refused ? "" : "bob");
                             EXPECT_EQ(CSkarnet::Instance()->m_resultCode, 0);
                         }});
    }
    Run(script);
}

// A stored login that cannot be read is renamed aside when the online pages first read it; the
// player is told once, in the message over the page, and what the page saves goes beside it.
TEST_F(OnlinePagesTest, ADamagedStoredLoginIsKeptAsideAndToldOnce) {
    const int kKeptAsideText = 1901;
    const int kPopupText = 2, kPopupClose = 3;   // the message's layout: its text item, its close area
    setenv("LANG", "en_US.UTF-8", 1);
    std::string const damaged = "profile of another program";
    std::string const path = m_dir.path() + "profile.sav";
    {
        std::ofstream out(path, std::ios::binary);
        out << damaged;
    }
    CNuvelo::TakeDamagedFileNotice();   // nothing left from an earlier case
    static int inkShown, closedTurns;
    inkShown = -1;
    closedTurns = 0;
    // Light ink in the message's text box (landscape, as presented).
    static auto ink = [](Main& g) {
        GUILevel* popup = g.GetGuiLevel(SCREEN_POPUP);
        int const x0 = popup->GetParamValue(kPopupText, GUILevel::PARAM_X);
        int const y0 = popup->GetParamValue(kPopupText, GUILevel::PARAM_Y);
        int n = 0;
        for (int y = y0; y < y0 + popup->GetParamValue(kPopupText, GUILevel::PARAM_H); y += 2) {
            for (int x = x0; x < x0 + popup->GetParamValue(kPopupText, GUILevel::PARAM_W); x += 2) {
                uint8_t p[4] = {0, 0, 0, 0};
                DisplayEGL::ReadPresentedPixel(x, y, p);
                n += p[0] > 150 && p[1] > 140;
            }
        }
        return n;
    };
    auto fileText = [](std::string const& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    Script script;
    auto& steps = script.steps;
    steps.push_back({"the message over the login page",
                     [](Main& g) { return g.m_menu->GetPopupState() == Menu::POPUP_SHOWN; }, nullptr,
                     [&](Main& g) {
                         EXPECT_EQ(g.m_guiScreen, SCREEN_ONLINE_LOGIN);
                         EXPECT_EQ(g.m_menu->GetPopupTextId(), kKeptAsideText);
                         EXPECT_EQ(fileText(path + ".damaged"), damaged);
                         EXPECT_EQ(Name(), "");
                         inkShown = ink(g);
                     }});
    steps.push_back({"a tap closes it", [](Main&) { return true; },
                     [](Main& g, int& x, int& y) {
                         GUILevel* popup = g.GetGuiLevel(SCREEN_POPUP);
                         x = popup->GetParamValue(kPopupClose, GUILevel::PARAM_X) +
                             popup->GetParamValue(kPopupClose, GUILevel::PARAM_W) / 2;
                         y = popup->GetParamValue(kPopupClose, GUILevel::PARAM_Y) +
                             popup->GetParamValue(kPopupClose, GUILevel::PARAM_H) / 2;
                     },
                     nullptr});
    steps.push_back({"closed, and not told again",
                     [](Main& g) { return g.m_menu->GetPopupState() == Menu::POPUP_CLOSED && ++closedTurns > 30; },
                     nullptr, [&](Main& g) {
                         EXPECT_GT(inkShown, 30) << "the message's text is drawn";
                         EXPECT_LT(ink(g), inkShown / 4);
                         EXPECT_EQ(g.m_guiScreen, SCREEN_ONLINE_LOGIN);
                         EXPECT_EQ(fileText(path + ".damaged"), damaged) << "the page's own save went beside it";
                     }});
    Run(script);
    EXPECT_FALSE(CNuvelo::TakeDamagedFileNotice());
}

namespace {
// The ink of the text colour in the leaderboard's name cell of row `row`, as a string of
// 0/1 a pixel (landscape, as presented), with its count.
std::string NameCellInk(Main& g, int row, int& count) {
    GUILevel* layout = g.GetGuiLevel(SCREEN_LEADERBOARD);
    int const x0 = layout->GetParamValue(6, GUILevel::PARAM_X);
    int const w = layout->GetParamValue(6, GUILevel::PARAM_W);
    int const y = layout->GetParamValue(5, GUILevel::PARAM_Y) + layout->GetParamValue(5, GUILevel::PARAM_H) / 2 + 20 * row;
    std::string mask;
    count = 0;
    for (int py = y - 9; py <= y + 9; ++py)
        for (int px = x0; px < x0 + w; ++px) {
            uint8_t p[4] = {0, 0, 0, 0};
            DisplayEGL::ReadPresentedPixel(px, py, p);
            bool const ink = std::abs(p[0] - 0xFD) < 24 && std::abs(p[1] - 0xE6) < 24 && std::abs(p[2] - 0xAC) < 24;
            mask += ink ? '1' : '0';
            count += ink;
        }
    return mask;
}
}

// Names a peer may have, as the web service's ranking reply brings them: Japanese and Chinese
// names are drawn in their own glyphs (the game's fonts hold only a few), and characters no
// glyph covers as a box each, never as "?". Even rows only, so every cell has the same backing.
TEST_F(OnlinePagesTest, LeaderboardNamesInJapaneseAndChineseAreDrawnInTheirOwnGlyphs) {
    setenv("LANG", "en_US.UTF-8", 1);
    // Rows 0, 2, 4, 6, 8; the odd rows are plain names.
    char const* const names[] = {"日本語", "p1", "\xEE\x80\x80\xEE\x80\x80\xEE\x80\x80", "p3",
                                 "\xEE\x80\x81\xEE\x80\x82\xEE\x80\x83", "p5", "中文名", "p7", "???"};
    static std::string reply;
    reply.clear();
    for (int i = 0; i < 9; ++i) reply += std::to_string(i + 1) + "|" + names[i] + "|1|2|3|4|5|6|7|";
    reply.pop_back();
    Script script;
    auto& steps = script.steps;
    steps.push_back({"the leaderboard opens",
                     [](Main& g) { return g.m_guiScreen == SCREEN_ONLINE_LOGIN && CSkarnet::Instance() != nullptr; },
                     nullptr, [](Main& g) {
                         CSkarnet::Instance()->Init();   // the services' components, as a login makes them
                         g.m_menu->PushMenu(MENU_ID_LEADERBOARD, SCREEN_LEADERBOARD, -1);
                     }});
    // The ranking reply arrives (again whenever the page's own request, which no server
    // answers here, has cleared it), until the page has shown it for five frames.
    static int shownTurns;
    shownTurns = 0;
    steps.push_back({"the names as drawn",
                     [](Main& g) {
                         if (g.m_guiScreen != SCREEN_LEADERBOARD || g.m_listFading) return false;
                         CLeaderboard* board = CSkarnet::Instance()->GetLeaderboard();
                         if (board->getLeaderboardSize() < 1) {
                             board->setLeaderboardSupplementalDataFieldsNumber(CLeaderboard::kRowFields);
                             board->processRankingAround(reply.c_str());
                             shownTurns = 0;
                             return false;
                         }
                         return board->getLeaderboardSize() == 9 && ++shownTurns > 5;
                     },
                     nullptr, [](Main& g) {
                         Shot("leaderboard_wide_names");
                         int japaneseInk = 0, chineseInk = 0, boxInk = 0, otherBoxInk = 0, questionInk = 0;
                         std::string const japanese = NameCellInk(g, 0, japaneseInk);
                         std::string const boxes = NameCellInk(g, 2, boxInk);
                         std::string const otherBoxes = NameCellInk(g, 4, otherBoxInk);
                         std::string const chinese = NameCellInk(g, 6, chineseInk);
                         std::string const questions = NameCellInk(g, 8, questionInk);
                         EXPECT_GT(japaneseInk, 40) << "three ideographs have ink";
                         EXPECT_GT(chineseInk, 40);
                         EXPECT_GT(boxInk, 20) << "characters without a glyph are boxes";
                         EXPECT_TRUE(boxes == otherBoxes) << "every character without a glyph is the same box";
                         EXPECT_TRUE(japanese != chinese);
                         for (std::string const* name : {&japanese, &chinese}) {
                             EXPECT_TRUE(*name != boxes) << "drawn in their own glyphs, not boxes";
                             EXPECT_TRUE(*name != questions) << "not question marks";
                         }
                         EXPECT_TRUE(boxes != questions);
                     }});
    Run(script);
}
