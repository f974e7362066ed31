// The overlay's trophy carousel against the test web server: the loading chain's order and
// its icon caches, a chain cut short by a failed list, which game sits where, turning pages,
// scrolling a grid and picking a trophy, and where the pages are drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/GLDispatch.h"
#include "platform/display/DisplayEGL.h"
#include "social/gfx/NuveloImage.h"
#include "social/screens/NuveloGameInfo.h"
#include "social/screens/NuveloStateTrophy.h"
#include "social/screens/NuveloTrophyInfo.h"
#include "tests/social/screens/MessageScreenFixture.h"
#include "tests/social/screens/OverlaySamples.h"
#include "tests/support/GLFixture.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"

using datakit::NvlTrophy;
using datakit::NvlUserGame;
using nuvelo::_event;

namespace {

// What the draw code passed to glTranslatef, in call order. The tests compare this list to check
// both where pages are put and which is drawn first, so it has to be emptied before a second Paint
// is measured.
std::vector<std::string> g_translations;

// Stands in for the GL call and moves nothing. Two fixed decimals turn each call into a string
// that can be compared exactly, with no float tolerance.
void RecordTranslate(GLfloat x, GLfloat y, GLfloat z) {
    char line[64];
    snprintf(line, sizeof line, "%.2f %.2f %.2f", x, y, z);
    g_translations.push_back(line);
}

// Ids run on from first, while the last field restarts at 10 for each list: Trophies(7, 2) gives
// ids 7 and 8 with 10 and 20. Lists with overlapping ids let one trophy be both in the player's
// list and in the game's full list.
std::vector<NvlTrophy> Trophies(int first, int count) {
    std::vector<NvlTrophy> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({first + i, "Trophy " + std::to_string(first + i), "Earned by playing", 10 * (i + 1)});
    }
    return out;
}

}  // namespace

class TrophyScreenTest : public ScreenOnlineTest {
protected:
    void SetUp() override {
        ScreenOnlineTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so it has to be
        // looked for here before going on.
        if (HasFatalFailure()) {
            return;
        }
        GLDispatchInstallNull();
        // The recorder goes in after the null table is installed, so that it replaces that table's
        // entry. TearDown resets the table, or the recorder would stay in place for later tests.
        g_gl.Translatef = RecordTranslate;
        g_translations.clear();
    }
    void TearDown() override {
        GLDispatchReset();
        ScreenOnlineTest::TearDown();
    }
    // Fills the shared user's game list, which the screen reads, so call it before Open. The bare
    // Asked() empties the request log, and later counts then hold what the screen itself asked
    // for. The final assertion leaves this helper only, not the test.
    void Games(std::vector<NvlUserGame> const& games) {
        NuveloState::m_sk_user->sendGetUserGameList(nullptr, 0, 0);
        Script(63, datakit::NvlGameListFields(games));
        Settle();
        Asked();
        ASSERT_EQ(NuveloState::m_sk_user->getNumberUserGameList(), static_cast<int>(games.size()));
    }
    NuveloStateTrophy* Open() {
        screen = new NuveloStateTrophy(&handler);
        handler.PushNuveloState(screen);
        return screen;
    }
    void Close() {
        // Popping and flushing end the visit, and the cleared pointer keeps a later helper from
        // reaching a screen that has left the stack. Caches on disk stay, which is what a second
        // Open builds on.
        handler.PopNuveloState(false);
        handler.Flush();
        screen = nullptr;
    }
    // Frames until the chain has nothing in flight.
    void Load() {
        // The frame comes first because it is what starts the chain. Waiting before anything is in
        // flight would find nothing to wait for.
        screen->UpdateAnimation();
        Settle();
    }
    // Names are "Game-" plus the game's pid or "Trophy-" plus the trophy's id, with ".png". Write
    // the file before the chain reaches that icon, or the icon is requested instead.
    void Cache(std::string const& name, datakit::Bytes const& png) {
        ASSERT_TRUE(datakit::WriteFile(SavePath(name.c_str()), png));
    }
    // The whole drag arrives as one held event at the end point, so the screen sees the full
    // distance in a single step.
    void Gesture(int x0, int y0, int x1, int y1) {
        screen->HandleEvent(Touch(_event::kPressed, x0, y0));
        screen->HandleEvent(Touch(_event::kHeld, x1, y1));
        screen->HandleEvent(Touch(_event::kReleased, x1, y1));
    }
    void Tap(int x, int y) {
        screen->HandleEvent(Touch(_event::kPressed, x, y));
        screen->HandleEvent(Touch(_event::kReleased, x, y));
    }

    NuveloStateTrophy* screen = nullptr;
    datakit::Bytes red = datakit::NvlIconPng(57, 0xCC2020);
    datakit::Bytes gold = datakit::NvlIconPng(48, 0xE0B030);
};

TEST_F(TrophyScreenTest, WithoutGamesNothingIsAskedAndOnlyTheBackgroundIsDrawn) {
    Games({});
    Open();
    for (int frame = 0; frame < 5; ++frame) {
        screen->UpdateAnimation();
    }
    EXPECT_FALSE(Busy());
    EXPECT_FALSE(screen->IsLoadingStarted());
    EXPECT_TRUE(Asked().empty());
    screen->Paint();
    std::vector<std::string> calls = handler.Calls();
    EXPECT_TRUE(HasFrame(calls, 0));
    EXPECT_TRUE(HasFrame(calls, 8));     // Back
    EXPECT_FALSE(HasFrame(calls, 147));  // no page
    EXPECT_TRUE(g_translations.empty());
}

TEST_F(TrophyScreenTest, TheChainAsksInOrderAndCachesWhatItDownloads) {
    Games({{11, "Alpha", 300}, {12, "Beta", 0}, {13, "Gamma", 50}});
    // One game and one trophy already have their picture on disk, so the chain should pass over
    // exactly these two when it asks for icons.
    Cache("Game-12.png", red);
    Cache("Trophy-2.png", gold);
    Open();
    EXPECT_STREQ(screen->GetPlayerGames()[0].name, "Alpha");
    EXPECT_EQ(screen->GetPlayerGames()[2].pid, 13);
    EXPECT_EQ(screen->GetPlayerGames()[0].trophy, 300);

    // Replies with the same number are used up in the order they are queued. As game 12 is cached,
    // the first 90 answers game 11 and the second game 13; the 87 and 86 replies go to games 11,
    // 12 and 13 in turn.
    Script(90, datakit::NvlGameIconFields(red));
    Script(90, "p||t|0");  // no icon
    Script(87, datakit::NvlTrophyListFields(Trophies(1, 2)));
    Script(87, "");
    Script(87, datakit::NvlTrophyListFields(Trophies(7, 1)));
    Script(86, datakit::NvlTrophyListFields(Trophies(1, 3)));
    Script(86, datakit::NvlTrophyListFields(Trophies(5, 1)));
    Script(86, datakit::NvlTrophyListFields(Trophies(7, 2)));
    Script(84, datakit::NvlTrophyIconFields(gold));
    Script(84, datakit::NvlTrophyIconFields(datakit::Bytes{'n', 'o', 'p', 'e'}));  // no picture
    Load();

    std::vector<std::string> asked = Asked();
    std::vector<std::string> order;
    for (std::string const& text : asked) {
        std::string const f = Field(text, "f");
        // Request 84 names a trophy in "t", the others name a game in "p". So "84:1" is trophy 1,
        // while "87:11" is the list of game 11.
        order.push_back(f + ":" + Field(text, f == "84" ? "t" : "p"));
    }
    // Each step runs through the games before the next step starts: 2 game icons, 3 lists, 3 full
    // lists, 2 trophy icons. The full lists also name trophies 3, 5 and 8, yet no icon is asked
    // for these, as only the player's own trophies get one.
    EXPECT_EQ(order, (std::vector<std::string>{"90:11", "90:13", "87:11", "87:12", "87:13", "86:11", "86:12",
                                               "86:13", "84:1", "84:7"}));
    EXPECT_EQ(Field(asked[2], "n"), "me");
    EXPECT_EQ(screen->GetPendingRequest(), 0);

    NuveloGameInfo const* games = screen->GetPlayerGames();
    EXPECT_NE(games[0].icon, nullptr);
    EXPECT_NE(games[1].icon, nullptr);  // from its cache file
    EXPECT_EQ(games[2].icon, nullptr);
    // Fatal, because the next lines index trophyList and would read past a shorter list.
    ASSERT_EQ(games[0].trophyCount, 2);
    EXPECT_NE(games[0].trophyList[0].icon, nullptr);
    EXPECT_NE(games[0].trophyList[1].icon, nullptr);  // from its cache file
    EXPECT_EQ(games[2].trophyList[0].icon, nullptr);
    EXPECT_EQ(screen->GetGameTrophies()[0].trophyCount, 3);
    EXPECT_EQ(screen->GetGameTrophies()[2].trophyCount, 2);
    // The cache holds the downloaded bytes as they came. The two failed icons, an empty answer for
    // game 13 and bytes that are no picture for trophy 7, must leave nothing behind, or a later
    // visit would take the bad file for the icon.
    EXPECT_EQ(ReadFileText(SavePath("Game-11.png")), std::string(red.begin(), red.end()));
    EXPECT_EQ(ReadFileText(SavePath("Trophy-1.png")), std::string(gold.begin(), gold.end()));
    EXPECT_TRUE(ReadFileText(SavePath("Game-13.png")).empty());
    EXPECT_TRUE(ReadFileText(SavePath("Trophy-7.png")).empty());

    // A second visit asks only for what no file holds.
    Close();
    Open();
    // Game 13 is asked for again because its first answer left no file. Trophies 1 and 2 both have
    // one by now, and the other lists are empty, so no 84 is scripted and none may appear.
    Script(90, "p||t|0");
    Script(87, datakit::NvlTrophyListFields(Trophies(1, 2)));
    Script(87, "");
    Script(87, "");
    Script(86, "");
    Script(86, "");
    Script(86, "");
    Load();
    order.clear();
    for (std::string const& text : Asked()) {
        order.push_back(Field(text, "f") + ":" + Field(text, "p"));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"90:13", "87:11", "87:12", "87:13", "86:11", "86:12", "86:13"}));
}

TEST_F(TrophyScreenTest, AFailedListEndsTheChainWithoutAWord) {
    // The request that fails and how many have been asked by then. With both game icons cached the
    // chain begins at 87: a failure there stops it after 1 request, a failure of the first 86
    // after the two 87s makes 3.
    struct Case {
        int failing;
        size_t asked;
    } cases[] = {{87, 1}, {86, 3}};
    Games({{11, "Alpha", 300}, {12, "Beta", 0}});
    Cache("Game-11.png", red);
    Cache("Game-12.png", red);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.failing);
        Open();
        if (c.failing == 86) {
            Script(87, datakit::NvlTrophyListFields(Trophies(1, 1)));
            Script(87, "");
        }
        Script(c.failing, "1003", false);
        Load();
        EXPECT_EQ(Asked().size(), c.asked);
        EXPECT_EQ(screen->GetPendingRequest(), 0);
        EXPECT_EQ(screen->GetGameTrophies()[0].trophyCount, 0);
        // No message box was pushed over the screen. The frames that follow check that the ended
        // chain does not start again by itself.
        EXPECT_EQ(handler.GetCurState(), screen);
        for (int frame = 0; frame < 3; ++frame) {
            screen->UpdateAnimation();
        }
        EXPECT_FALSE(Busy());
        Close();
    }
}

TEST_F(TrophyScreenTest, GamesAlternateAroundTheCentreAndPagesTurnAtHalfAPage) {
    Games({{1, "A", 0}, {2, "B", 0}, {3, "C", 0}, {4, "D", 0}});
    Open();
    // Indexed by position + 3, so the entries cover positions -3 to 2. Game 0 has the centre, odd
    // games take the negative positions and even ones the positive: 1 at -1, 2 at 1, 3 at -2. An
    // empty position gives -1.
    int const expected[] = {-1, 3, 1, 0, 2, -1};
    for (int position = -3; position <= 2; ++position) {
        EXPECT_EQ(screen->GameAtPosition(position), expected[position + 3]) << position;
    }
    Close();

    // Pages are 120 apart, so a drag of 70 passes the half page of 60 and turns, while 50 springs
    // back to 0. Position 1 lies to the left, hence a drag to the right brings game 2. Long drags
    // stop at the last page: 400 ends at 120, -400 at -240, where game 3 sits.
    struct Case {
        int dx;
        int dy;
        int offset;
        int game;
    } cases[] = {
        {70, 0, 120, 2},   {50, 0, 0, 0},       {-70, 5, -120, 1}, {-50, 0, 0, 0},
        {400, 0, 120, 2},  {-400, 0, -240, 3},  {20, 30, 0, 0},    {-4, 4, 0, 0},  // more vertical: never turns
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        // A fresh screen for each case, so that each drag starts with game 0 in the centre.
        Open();
        Gesture(240, 100, 240 + c.dx, 100 + c.dy);
        EXPECT_EQ(screen->GetCarouselOffset(), c.offset);
        EXPECT_EQ(screen->GetCurrentGame(), c.game);
        EXPECT_EQ(screen->GetDragX(), 0);
        Close();
    }

    // One game: the carousel stays put.
    Games({{1, "A", 0}});
    Open();
    Gesture(240, 100, 400, 100);
    EXPECT_EQ(screen->GetCarouselOffset(), 0);
}

TEST_F(TrophyScreenTest, GridsScrollPastTwoRowsAndTapsPickACell) {
    // Eight trophies fill two rows of four and leave nothing to scroll. The ninth opens a third
    // row, which allows one row of 74 pixels and brings the bar, frame 149.
    struct Case {
        int trophies;
        int lowest;
        bool bar;
    } cases[] = {{8, 0, false}, {9, -74, true}};
    Cache("Game-5.png", red);
    Cache("Trophy-1.png", gold);
    Games({{5, "Alpha", 0}});
    for (Case const& c : cases) {
        SCOPED_TRACE(c.trophies);
        Open();
        Script(87, datakit::NvlTrophyListFields(Trophies(1, 1)));
        Script(86, datakit::NvlTrophyListFields(Trophies(1, c.trophies)));
        Load();
        // Rows are rounded up: 8 trophies give 11 / 4 = 2 and 9 give 12 / 4 = 3.
        ASSERT_EQ(screen->GetPageLines(0), (c.trophies + 3) / 4);
        EXPECT_EQ(screen->GetSelectedTrophy(0), 0);  // the first trophy shows from the start

        // Two upward drags of 70 and 140 pixels, together far more than the 74 there is to scroll,
        // so the result shows the lower limit holding. The downward drag of 95 later does the same
        // for the upper limit and leaves the grid unscrolled for the taps.
        Gesture(200, 250 - 20, 200, 160);
        Gesture(200, 240, 200, 100);
        EXPECT_EQ(screen->GetGridScroll(0), c.lowest);
        EXPECT_EQ(screen->GetCarouselOffset(), 0);
        screen->Paint();
        std::vector<std::string> calls = handler.Calls();
        EXPECT_EQ(HasFrame(calls, 149), c.bar);
        EXPECT_TRUE(HasFrame(calls, 258));  // locked trophies
        Gesture(200, 150, 200, 245);
        EXPECT_EQ(screen->GetGridScroll(0), 0);

        // Cells are 74 pixels from x 90 and y 130; x 386 to 399 is a fifth column, the first
        // trophy of the next row.
        struct Pick {
            // The index is row * 4 + column, both counted in whole cells: (200, 220) is 110 / 74 =
            // 1 across and 90 / 74 = 1 down, so 5. The misses come after a hit, so their -1 also
            // shows that a tap outside the cells clears the selection.
            int x, y, index;
        } picks[] = {{100, 140, 0}, {180, 140, 1}, {386, 140, 4}, {399, 203, 4}, {200, 220, 5}, {50, 140, -1},
                     {200, 290, -1}, {400, 140, -1}};
        for (Pick const& p : picks) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            Tap(p.x, p.y);
            EXPECT_EQ(screen->GetSelectedTrophy(0), p.index);
        }
        Close();
    }
}

TEST_F(TrophyScreenTest, PagesAreDrawnFarFirstAndTheCentreOnTop) {
    Games({{1, "A", 0}, {2, "B", 0}, {3, "C", 0}});
    Open();
    screen->Paint();
    // Slots -3, 3, -2, 2, -1, 1, 0: with three games only positions -1, 1 and 0 hold one,
    // drawn in that order; a page's distance from the centre pushes it back and down.
    EXPECT_EQ(g_translations, (std::vector<std::string>{"120.00 -166.00 495.68", "-120.00 -166.00 495.68",
                                                        "0.00 -160.00 415.68"}));
    std::vector<std::string> calls = handler.Calls();
    EXPECT_TRUE(HasFrame(calls, 268));  // the centre page's trophy mark

    // Halfway through a drag the pages follow the finger.
    g_translations.clear();
    screen->HandleEvent(Touch(_event::kPressed, 240, 100));
    // No release follows, so the drag is still live when the pages are painted.
    screen->HandleEvent(Touch(_event::kHeld, 270, 100));
    EXPECT_EQ(screen->GetDragX(), 30);
    screen->Paint();
    ASSERT_EQ(g_translations.size(), 3u);
    // The centre page is drawn last. A page a full 120 away sits 6 lower and 80 deeper; at 30 away
    // it is a quarter of that, 20 deeper, and 1 lower rather than 1.5.
    EXPECT_EQ(g_translations.back(), "30.00 -161.00 435.68");
}

TEST_F(TrophyScreenTest, AChainCutByAPopupGoesOnWhenTheScreenIsBack) {
    Games({{5, "Alpha", 0}});
    Cache("Game-5.png", red);
    Open();
    screen->UpdateAnimation();  // asks for the player's trophies
    // The first request is 87 because the only game's icon is cached.
    ASSERT_EQ(screen->GetPendingRequest(), 87);
    // A popup over the screen cancels what is in flight; closing it switches back.
    handler.PushNuveloState(new BottomScreen(&handler));
    static_cast<NuveloState*>(handler.GetCurState())->CancelRequest();
    EXPECT_FALSE(Busy());
    Asked();  // a cancelled request that reached the server anyway has had its answer
    handler.PopNuveloState(true);
    // The cut step is asked again, not skipped: the player's list needs a second 87 before the
    // chain moves on to 86 and 84.
    Script(87, datakit::NvlTrophyListFields(Trophies(1, 1)));
    Script(86, datakit::NvlTrophyListFields(Trophies(1, 2)));
    Script(84, datakit::NvlTrophyIconFields(gold));
    Settle();
    EXPECT_EQ(screen->GetPendingRequest(), 0);
    EXPECT_EQ(screen->GetGameTrophies()[0].trophyCount, 2);
    EXPECT_NE(screen->GetPlayerGames()[0].trophyList[0].icon, nullptr);
}

struct Rgb {
    uint8_t r, g, b, a;
};

// The carousel drawn by the overlay itself on the GL target, with the sample pictures.
class TrophyPagesOnTarget : public SampleOnTargetTest {
protected:
    // A pixel of the landscape screen, read from the portrait target.
    static Rgb Pixel(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        // The portrait target is 320 wide, so landscape y runs backwards along its columns and x
        // down its rows: (112, 57) is read at column 262, row 112.
        EXPECT_TRUE(DisplayEGL::ReadTargetPixel(319 - y, x, p));
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(TrophyPagesOnTarget, TheCentrePageShowsItsIconOverThePanel) {
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, nullptr, true);
    overlay.Initialize();
    NuveloState::m_sk_user->SetUID("42");
    NuveloState::m_sk_user->sendGetUserGameList(nullptr, 0, 0);
    server.Reply("63", datakit::WebReply('f', 63, true, {datakit::NvlGameListFields({{11, "Corvane", 800}})}));
    ASSERT_TRUE(PumpUntil([&] { overlay.Update(); }, [] { return !NuveloState::m_sk_user->IsRequestInProgress(); }));
    // Written before the screen opens, so no game icon is asked for. The empty 87 reply below does
    // the same for trophy icons, which leaves the two lists as the only requests to answer.
    ASSERT_TRUE(datakit::WriteFile(SavePath("Game-11.png"), datakit::NvlIconPng(57, 0xCC2020)));
    auto* trophies = new NuveloStateTrophy(&overlay);
    ASSERT_TRUE(overlay.PushNuveloState(trophies));
    server.Reply("87", datakit::WebReply('f', 87, true, {""}));
    server.Reply("86", datakit::WebReply('f', 86, true, {datakit::NvlTrophyListFields(Trophies(1, 4))}));
    // Starts the chain. Before it GetPendingRequest could still be 0, and the wait below would end
    // at once.
    overlay.Update();
    ASSERT_TRUE(PumpUntil([&] { overlay.Update(); }, [&] { return trophies->GetPendingRequest() == 0; }));
    overlay.Update();

    // The colours are tested as ranges, which leaves room for blending and filtering: the icon is
    // written as 204, 32, 32 and passes with red over 150 and the others under 80.
    struct Probe {
        int x, y;
        char const* what;
        bool (*holds)(Rgb);
    } probes[] = {
        {112, 57, "the game icon", [](Rgb p) { return p.r > 150 && p.g < 80 && p.b < 80; }},
        {240, 125, "the page's panel", [](Rgb p) { return p.b > p.r && p.r < 90 && p.g < 110; }},
        // the overlay's dark backdrop, as behind every screen (it was once a white tile)
        {470, 10, "the background", [](Rgb p) { return p.r < 40 && p.g < 50 && p.b < 60; }},
    };
    for (Probe const& probe : probes) {
        Rgb p = Pixel(probe.x, probe.y);
        EXPECT_TRUE(probe.holds(p)) << probe.what << " at " << probe.x << "," << probe.y << ": " << int(p.r) << " "
                                    << int(p.g) << " " << int(p.b);
    }
}
