// Every page a player meets on the way into the first level and over its play reads against
// whatever is drawn behind its texts. Through the real loop on the sample data each page is
// drawn twice in the same turn, once as the player sees it and once with the fonts' draws
// left out; the pixels that differ are the letters, and what the second picture holds at
// those pixels is their backing. A letter pixel's contrast is the WCAG ratio of the text's
// colour against that backing; a text must keep at least 4.5:1 on every one of its letter
// pixels (3:1 for the red titles of the title font, as large text).
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/GLDispatch.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"

namespace {

// ---- the picture, with and without its letters

std::set<GLuint> s_fontTextures;
GLuint s_bound = 0;
bool s_dropLetters = false;
void (*s_realBind)(GLenum, GLuint) = nullptr;
void (*s_realDraw)(GLenum, GLsizei, GLenum, void const*) = nullptr;

void TrackingBind(GLenum target, GLuint name) {
    s_bound = name;
    s_realBind(target, name);
}

void DrawUnlessLetters(GLenum mode, GLsizei count, GLenum type, void const* indices) {
    if (s_dropLetters && s_fontTextures.count(s_bound) != 0) return;
    s_realDraw(mode, count, type, indices);
}

// The screen as the player sees it (480 x 320, RGB, top left first).
typedef std::vector<uint8_t> Picture;

Picture Draw(Main& game, bool letters) {
    s_fontTextures.clear();
    for (Font* font : game.m_fonts) {
        if (font != nullptr && font->m_sprite != nullptr) s_fontTextures.insert(font->m_sprite->GetCurrentTextureGlId());
    }
    for (Sprite* glyphs : {game.m_textFontSprite, game.m_titleFontSprite}) {
        if (glyphs != nullptr) s_fontTextures.insert(glyphs->GetCurrentTextureGlId());
    }
    s_fontTextures.erase(0);
    // The menu background's layers step once a drawing; both pictures are of the same frame.
    int const scroll[2] = {game.m_menuBgScroll[0], game.m_menuBgScroll[1]};
    s_realBind = g_gl.BindTexture;
    s_realDraw = g_gl.DrawElements;
    g_gl.BindTexture = TrackingBind;
    g_gl.DrawElements = DrawUnlessLetters;
    s_dropLetters = !letters;
    game.Render();
    g_gl.BindTexture = s_realBind;
    g_gl.DrawElements = s_realDraw;
    game.m_menuBgScroll[0] = scroll[0];
    game.m_menuBgScroll[1] = scroll[1];

    enum { kW = DisplayEGL::kTargetWidth, kH = DisplayEGL::kTargetHeight };
    std::vector<uint8_t> target(kW * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, target.data());
    // The target is the portrait frame: screen point (x, y) is its pixel (319 - y, x) from
    // the top left, and GL rows count from the bottom.
    Picture screen(480 * 320 * 3);
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            size_t const from = (static_cast<size_t>(kH - 1 - x) * kW + (319 - y)) * 4;
            size_t const to = (static_cast<size_t>(y) * 480 + x) * 3;
            for (int c = 0; c < 3; ++c) screen[to + c] = target[from + c];
        }
    }
    return screen;
}

// ---- contrast

double Luminance(uint8_t const* rgb) {
    double l[3];
    for (int c = 0; c < 3; ++c) {
        double const v = rgb[c] / 255.0;
        l[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

double Contrast(uint8_t const* a, uint8_t const* b) {
    double const la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text of a page: the box it stands in (screen pixels) and the contrast it must keep.
struct Text {
    char const* what;
    int x, y, w, h;
    double least;
};

const double kBody = 4.5;
const double kTitle = 3.0;

struct Reading {
    int letters = 0;        // letter pixels of the text's own colour
    double least = 0.0;     // the lowest contrast among them
    int worstX = -1, worstY = -1;
};

// The letters are the pixels that differ between the two pictures; the text's colour is the
// most common colour among them (edges and shadows blend with the backing and are left out).
Reading Read(Picture const& shown, Picture const& bare, Text const& t) {
    std::map<uint32_t, int> colours;
    auto at = [](Picture const& p, int x, int y) { return &p[(static_cast<size_t>(y) * 480 + x) * 3]; };
    auto differs = [&](int x, int y) {
        uint8_t const *a = at(shown, x, y), *b = at(bare, x, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
    };
    for (int y = t.y; y < t.y + t.h; ++y) {
        for (int x = t.x; x < t.x + t.w; ++x) {
            if (!differs(x, y)) continue;
            uint8_t const* p = at(shown, x, y);
            ++colours[(p[0] << 16) | (p[1] << 8) | p[2]];
        }
    }
    Reading r;
    if (colours.empty()) return r;
    uint32_t ink = 0;
    int most = 0;
    for (auto const& c : colours) {
        if (c.second > most) most = c.second, ink = c.first;
    }
    uint8_t const inkRgb[3] = {static_cast<uint8_t>(ink >> 16), static_cast<uint8_t>(ink >> 8),
                               static_cast<uint8_t>(ink)};
    r.least = 1e9;
    for (int y = t.y; y < t.y + t.h; ++y) {
        for (int x = t.x; x < t.x + t.w; ++x) {
            uint8_t const* p = at(shown, x, y);
            if (!differs(x, y) || std::abs(p[0] - inkRgb[0]) + std::abs(p[1] - inkRgb[1]) + std::abs(p[2] - inkRgb[2]) > 24) {
                continue;
            }
            ++r.letters;
            double const c = Contrast(inkRgb, at(bare, x, y));
            if (c < r.least) r.least = c, r.worstX = x, r.worstY = y;
        }
    }
    return r;
}

// How many pixels of a box change with the letters: 0 when no text is drawn there.
int LetterPixels(Picture const& shown, Picture const& bare, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            size_t const i = (static_cast<size_t>(y) * 480 + x) * 3;
            if (shown[i] != bare[i] || shown[i + 1] != bare[i + 1] || shown[i + 2] != bare[i + 2]) ++n;
        }
    }
    return n;
}

// ---- the route

// A page of the route: how it is reached from the one before, when it is up, what it shows.
struct Page {
    char const* name;
    void (*open)(Main& game, int turn);  // input or menu change that brings the page, each turn until it is up
    bool (*up)(Main& game);
    std::vector<Text> texts;
    bool cutScene = false;  // drawn while a cut-scene plays
};

bool OnScreen(Main& g, int state, int screen) { return g.m_state == state && g.m_guiScreen == screen && !g.m_listFading; }

void Push(Main& g, int menu, int screen) {
    if (g.m_menu != nullptr) g.m_menu->PushMenu(menu, screen, -1);
}

Text const kPageTitle = {"title", 10, 0, 460, 40, kTitle};

std::vector<Page> const& Route() {
    static std::vector<Page> const route = {
        {"new-game question",
         [](Main& g, int turn) {
             if (turn != 1) return;
             g.m_pendingLevelId = g.GetLevelId(0);
             Push(g, MENU_ID_CONFIRM_NEW_GAME, SCREEN_CONFIRM);
         },
         [](Main& g) { return OnScreen(g, GS_MENUS, SCREEN_CONFIRM); },
         {kPageTitle, {"question", 60, 56, 360, 110, kBody}, {"yes", 60, 176, 360, 38, kBody}}},
        {"difficulty",
         [](Main& g, int turn) {
             if (turn == 1) g.m_menu->ChangeMenu(MENU_ID_DIFFICULTY, SCREEN_DIFFICULTY, -1);
         },
         [](Main& g) { return OnScreen(g, GS_MENUS, SCREEN_DIFFICULTY); },
         {kPageTitle,
          {"first description", 10, 96, 460, 38, kBody},
          {"second description", 10, 176, 460, 38, kBody},
          {"third description", 10, 256, 460, 32, kBody}}},
        {"briefing", [](Main& g, int turn) { TapArea(g, SCREEN_DIFFICULTY, 3, turn - 1); },
         [](Main& g) { return g.m_state == GS_BRIEFING; }, {{"title and text", 20, 90, 440, 172, kBody}}},
        {"loading", [](Main&, int turn) { Tap(turn - 10); }, [](Main& g) { return g.m_state == GS_LEVEL_LOADING; },
         {{"headline", 20, 44, 440, 36, kBody}, {"title and text", 20, 90, 440, 172, kBody},
          {"loading label", 20, 272, 200, 30, kTitle}}},
        {"level ready", [](Main&, int) {}, [](Main& g) { return g.m_state == GS_LEVEL_READY; },
         {{"headline", 20, 44, 440, 36, kBody}, {"title and text", 20, 90, 440, 172, kBody}}},
        {"pause",
         [](Main& g, int turn) {
             if (g.m_state == GS_LEVEL_READY) Tap(turn % 40 - 10);
             if (g.m_state == GS_PLAY && turn % 40 == 30) PushKey(true, SDLK_ESCAPE);
             if (g.m_state == GS_PLAY && turn % 40 == 33) PushKey(false, SDLK_ESCAPE);
         },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_PAUSE); },
         {kPageTitle, {"list", 60, 56, 360, 200, kBody}}},
        {"options in play", [](Main& g, int turn) { if (turn == 1) Push(g, MENU_ID_OPTIONS_IN_GAME, SCREEN_OPTIONS_IN_GAME); },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_OPTIONS_IN_GAME); },
         {kPageTitle, {"list", 60, 56, 360, 200, kBody}}},
        {"help in play",
         [](Main& g, int turn) {
             if (turn != 1) return;
             g.m_menu->PopMenu(1);
             Push(g, MENU_ID_HELP, SCREEN_HELP);
         },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_HELP); }, {kPageTitle, {"list", 60, 56, 360, 200, kBody}}},
        {"help: control layouts in play",
         [](Main& g, int turn) { if (turn == 1) Push(g, MENU_ID_HELP_PAGE_FIRST, SCREEN_PAGED); },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_PAGED) && g.m_currentMenu == MENU_ID_HELP_PAGE_FIRST; },
         {kPageTitle, {"page title", 10, 40, 460, 30, kBody}, {"description", 30, 180, 420, 60, kBody},
          {"page counter", 200, 246, 80, 20, kBody}}},
        {"help: weapons in play",
         [](Main& g, int turn) {
             if (turn != 1) return;
             g.m_menu->PopMenu(1);
             Push(g, MENU_ID_HELP_PAGE_FIRST + 2, SCREEN_PAGED);
         },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_PAGED) && g.m_currentMenu == MENU_ID_HELP_PAGE_FIRST + 2; },
         {kPageTitle, {"page title", 10, 40, 460, 30, kBody}, {"description", 30, 180, 420, 60, kBody}}},
        {"quit question during a cut-scene",
         [](Main& g, int turn) {
             if (turn != 1) return;
             g.m_menu->PopMenu(2);
             Push(g, MENU_ID_CONFIRM_QUIT, SCREEN_CONFIRM);
         },
         [](Main& g) { return OnScreen(g, GS_PAUSE, SCREEN_CONFIRM); },
         {kPageTitle, {"question", 60, 56, 360, 110, kBody}, {"no", 60, 220, 360, 38, kBody}}, true},
        {"end of the campaign", [](Main& g, int turn) { if (turn == 1) g.setState(GS_END_SCREEN); },
         [](Main& g) { return g.m_state == GS_END_SCREEN; },
         {{"thanks", 20, 78, 440, 26, kBody}, {"title and text", 20, 104, 440, 158, kBody}}},
    };
    return route;
}

struct Seen {
    std::string page;
    std::vector<std::pair<Text, Reading>> readings;
    int hintPixels = -1;  // letters in the HUD's skip area under the page
};

}  // namespace

class ReadablePagesScenarioTest : public SampleDataRun {
protected:
    void TearDown() override {
        GLDispatchReset();
        SampleDataRun::TearDown();
    }
};

TEST_F(ReadablePagesScenarioTest, EveryTextReadsAgainstItsBacking) {
    setenv("LANG", "en_US.UTF-8", 1);
    static std::vector<Seen> seen;
    static size_t next;
    static int turn, upFor, titleTurn, lastState, lastScreen;
    static std::string trail;
    static bool done;
    seen.clear();
    next = 0;
    turn = upFor = titleTurn = 0;
    lastState = lastScreen = -1;
    trail.clear();
    done = false;
    LoopRun loop;
    loop.turns = 3000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || done) return;
        if (game->m_state != lastState || game->m_guiScreen != lastScreen) {
            lastState = game->m_state;
            lastScreen = game->m_guiScreen;
            trail += std::to_string(lastState) + "/" + std::to_string(lastScreen) + " ";
        }
        if (game->m_state == GS_TITLE) {
            Tap(++titleTurn % 40 - 5);
            return;
        }
        bool const atMainMenu = game->m_state == GS_MENUS && game->m_guiScreen == SCREEN_MAIN_MENU && !game->m_listFading;
        if (next == 0 && turn == 0 && !atMainMenu) return;
        Page const& page = Route()[next];
        ++turn;
        if (!page.up(*game)) {
            upFor = 0;
            page.open(*game, turn);
            return;
        }
        // Settled: the page has been drawn once by the loop (the loading page may last a turn).
        if (++upFor < (game->m_state == GS_LEVEL_LOADING ? 1 : 3)) return;
        bool const wasRunning = game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
        if (page.cutScene && game->m_cinematicMgr != nullptr) game->m_cinematicMgr->m_running = true;
        Picture const shown = Draw(*game, true);
        Picture const bare = Draw(*game, false);
        if (game->m_cinematicMgr != nullptr) game->m_cinematicMgr->m_running = wasRunning;
        Seen s;
        s.page = page.name;
        for (Text const& t : page.texts) s.readings.push_back({t, Read(shown, bare, t)});
        if (page.cutScene) s.hintPixels = LetterPixels(shown, bare, 0, 272, 480, 48);
        seen.push_back(s);
        turn = upFor = 0;
        if (++next == Route().size()) {
            done = true;
            PushQuit();
        }
    };
    EXPECT_EQ(0, RunLoop(loop));
    SCOPED_TRACE("states/screens: " + trail);
    ASSERT_EQ(Route().size(), seen.size()) << "the route stopped before the page " << Route()[seen.size()].name;
    for (Seen const& s : seen) {
        for (auto const& reading : s.readings) {
            Text const& t = reading.first;
            Reading const& r = reading.second;
            char figure[160];
            std::snprintf(figure, sizeof(figure), "%s, %s: %d letter pixels, least contrast %.2f at %d,%d", s.page.c_str(),
                          t.what, r.letters, r.least, r.worstX, r.worstY);
            SCOPED_TRACE(figure);
            std::printf("  %s\n", figure);
            EXPECT_GE(r.letters, 20) << "no text drawn";
            EXPECT_GE(r.least, t.least);
        }
        if (s.hintPixels >= 0) {
            EXPECT_EQ(0, s.hintPixels) << s.page << ": letters drawn in the skip area under the page";
        }
    }
}
