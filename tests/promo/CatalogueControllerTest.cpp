// The controller on the sample folder: its states and their frames, the lists, links and
// the popup, the cover flow and the local files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/pdl/PDL.h"
#include "promo/data/VitraGame.h"
#include "promo/gfx/UIImage.h"
#include "promo/gfx/VitraTexture.h"
#include "promo/ui/CatalogViewController.h"
#include "promo/ui/WhatsNewViewController.h"
#include "promo/ui/cGameInformation.h"
#include "promo/util/TouchManager.h"
#include "promo/util/VitraNew.h"
#include "tests/promo/CatalogueDriver.h"
#include "tests/support/NoBlockingCalls.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/DataKit.h"
#include "tools/datakit/content/SampleCatalogue.h"

namespace {

class CatalogueControllerTest : public CatalogueRunTest {
protected:
    // Frames spent in each state from the opening until the catalogue closes (or limit).
    std::map<int, int> StateFrames(int limit = 2000) {
        std::map<int, int> frames;
        for (int i = 0; i < limit; ++i) {
            int const open = Frame();
            if (open == 0) break;
            ++frames[vitra()->currentState()];
            if (vitra()->currentState() == cVitra::kStateMain && frames[cVitra::kStateMain] == 3) {
                vitra()->backPressed();
            }
            while (NetworkBusy()) {
                struct timespec pause = {0, 2000000};
                nanosleep(&pause, nullptr);
            }
        }
        return frames;
    }
    void WriteConfig(int games) {
        std::vector<datakit::CatalogueConfigGame> all = datakit::SampleCatalogueConfig(false);
        all.resize(static_cast<size_t>(games));
        ASSERT_TRUE(datakit::WriteFile(PathOf("VitraConfig"), datakit::CatalogueConfigFile(all, false)));
    }
};

TEST_F(CatalogueControllerTest, EachStateTakesItsFramesFor0_1And6Games) {
    WriteOconf(1, 1);  // nothing listens: the configuration download fails at once
    for (int games : {0, 1, 6}) {
        SCOPED_TRACE(games);
        WriteConfig(games);
        Open();
        std::map<int, int> frames = StateFrames();
        // Its steps, and the HUD's 1024 x 1024 picture a share a frame after its header's.
        EXPECT_EQ(8 + 1 + static_cast<int>(1024u * 1024u * 4u / kPictureShareBytes), frames[cVitra::kStateAlloc]);
        EXPECT_EQ(1, frames[cVitra::kStatePoke]);
        EXPECT_EQ(13 + games, frames[cVitra::kStateLoading]);
        // A frame for the downloader's stop, each sprite and font, each configured game (at
        // least one, the empty entries going with it), each page, and the renderer with the rest.
        EXPECT_EQ(12 + std::max(games, 1), frames[cVitra::kStateUnloading]);
        EXPECT_EQ(0, Vitra_update());
        Vitra_release();
        EXPECT_EQ(0, isVitra_Active());
    }
}

}

namespace {

VitraGame* Ranked(int rank) {
    VitraGame* game = new (VITRA_TAG) VitraGame();
    game->MarkDownloaded();
    for (int i = 0; i < 4; ++i) game->SetPriority(0, i);
    game->SetPriority(rank, 1);
    return game;
}

TEST_F(CatalogueControllerTest, ListsPutTheBestInTheMiddleOrFirst) {
    Open();
    ASSERT_NE(nullptr, vitra());
    // Collection order: ranks 3, 1, 4, 2 (and 5 for the second case).
    int const ranks[5] = {3, 1, 4, 2, 5};
    VitraGame* games[5];
    for (int i = 0; i < 5; ++i) games[i] = Ranked(ranks[i]);
    VitraGame* list[cVitra::kMaxGames];
    int count = 0;
    struct Case {
        int n;
        bool centred;
        int cover;
        std::vector<int> ranks;  // of the list, left to right
        int index;
    } const cases[] = {
        {4, true, 0, {4, 2, 1, 3}, 2},
        {5, true, 0, {4, 2, 1, 3, 5}, 2},
        {5, false, 1, {1, 2, 3, 4, 5}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.n);
        vitra()->MakeListOfGamesAccordingToPrio(games, c.n, list, count, 1, c.centred, c.cover);
        ASSERT_EQ(c.n, count);
        for (int k = 0; k < c.n; ++k) EXPECT_EQ(c.ranks[static_cast<size_t>(k)], list[k]->GetPriority(1)) << k;
        EXPECT_EQ(c.index, vitra()->coverIndex(c.cover));
    }
    games[0]->SetPriority(0, 1);  // unranked: on no list
    vitra()->MakeListOfGamesAccordingToPrio(games, 5, list, count, 1, true, 2);
    EXPECT_EQ(4, count);
    for (VitraGame* game : games) delete game;
}

TEST_F(CatalogueControllerTest, ASlowConfigurationIsWaitedFor16SecondsThenLoadingGoesOn) {
    server.Script("/redir/palm141.php", 200, "", "stall");
    Open();
    for (int i = 0; i < 100 && vitra()->currentState() != cVitra::kStateGrabConfig; ++i) Frame();
    ASSERT_EQ(cVitra::kStateGrabConfig, vitra()->currentState());
    // State 5 was asked for by the frame before, 33 ms earlier than this one's update.
    uint32_t const requested = Clock::Ticks() - 66;
    for (uint32_t ms = 1000; ms <= 16000; ms += 1000) {
        Clock::Set(requested + ms);
        Frame(0);
        ASSERT_EQ(cVitra::kStateGrabConfig, vitra()->currentState()) << ms;
    }
    Clock::Set(requested + 16001);
    Frame();
    Frame();
    EXPECT_EQ(cVitra::kStateLoading, vitra()->currentState());
    // Back leaves mid-download: the first unloading step waits for the worker, briefly.
    for (int i = 0; i < 60 && vitra()->currentState() != cVitra::kStateMain; ++i) Frame();
    ASSERT_EQ(cVitra::kStateMain, vitra()->currentState());
    vitra()->setState(cVitra::kStateUnloading);
    // Bounded in frames of at least 20 ms: the stall's 15 s idle time-out lies beyond them.
    BlockingCalls::Take();
    int frames = 0;
    while (vitra()->stepCounter() == 0 || vitra()->currentState() != cVitra::kStateUnloading) {
        Frame();
        if (++frames > 5) {
            struct timespec pause = {0, 20000000};  // the worker looks at the abort every 50 ms
            nanosleep(&pause, nullptr);
        }
        ASSERT_LT(frames, 250) << "the worker did not see the abort";
    }
    EXPECT_TRUE(NoBlockingCalls()) << "while the catalogue left mid-download";
    server.Clear();
}

// A package that arrives whole but cannot be used is never kept and is fetched once: the
// game stays hidden, rather than asking for the same bytes forever; the next opening asks
// again.
TEST_F(CatalogueControllerTest, AnUnusablePackageIsFetchedOnceWhileTheCatalogueIsOpen) {
    struct Case {
        char const* what;
        char const* body;  // escaped for the test server
    } const cases[] = {
        {"marked unusable", "\\x01\\x00\\x00\\x00\\x00"},
        {"texts cut short", "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\xff\\xff\\x00\\x00"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        server.Clear();
        std::filesystem::remove(PathOf("VitraCFG_EN_US"));
        std::filesystem::remove(PathOf("FRST_EN.VTR"));
        std::filesystem::remove(PathOf("SKRL_EN.VTR"));
        server.ScriptFile("/redir/palm141.php", ServerContent("config"));
        server.ScriptFile("/VitraPackages/PALM/SKRL_EN.VTR", ServerContent("SKRL_EN.VTR"), "\"port\":\"package\"");
        server.Script("/VitraPackages/PALM/FRST_EN.VTR", 200, c.body, "normal", "\"port\":\"package\"");
        Open();
        ASSERT_TRUE(UntilState(cVitra::kStateMain));
        ASSERT_EQ(7, vitra()->gameCount());
        ASSERT_TRUE(Until([] { return vitra()->updater()->getState() == VitraUpdater::kFailed; }, 600));
        Until([] { return false; }, 300);  // the frames a repeated download would take
        EXPECT_FALSE(vitra()->game(6)->IsAvailable());
        EXPECT_FALSE(std::filesystem::exists(PathOf("FRST_EN.VTR")));
        EXPECT_TRUE(vitra()->game(0)->IsAvailable());  // the other download went through
        int fetched = 0;
        CatalogueRequest request;
        for (int i = 0; i < 50 && server.Next(request, 100); ++i) {
            fetched += request.raw.find("FRST_EN.VTR") != std::string::npos;
        }
        EXPECT_EQ(1, fetched);
        vitra()->backPressed();
        for (int i = 0; i < 400 && Frame() != 0; ++i) {
        }
        Vitra_release();
    }
}

TEST_F(CatalogueControllerTest, LinksReachTheBrowserOrThePopupWhichHoldsBackAndClosesOnItsBar) {
    WriteOconf();
    server.Script("/redir/palm141.php", 404, "", "plain");
    Open();
    ASSERT_TRUE(UntilState(cVitra::kStateMain));
    int const launches = PDL_BrowserLaunches();
    struct Case {
        char const* location;
        char const* opened;  // nullptr: nothing
    } const cases[] = {
        {"http://www.x.test/v", "http://m.x.test/v"},
        {"http://a.b", nullptr},               // 10 characters: too short to open
        {"http://www.x.test/a b", "popup"},  // a space: not a link to hand over
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.location);
        server.Script("/redir/", 302, "", "normal", std::string("\"headers\":[\"Location: ") + c.location + "\"]");
        int const before = PDL_BrowserLaunches();
        vitra()->openUrl("http://127.0.0.1/redir/?t=video", false, 12);
        ASSERT_TRUE(Until([] { return !NetworkBusy(); }, 50));
        Frame();
        if (c.opened == nullptr) {
            EXPECT_EQ(before, PDL_BrowserLaunches());
            EXPECT_FALSE(vitra()->m_popupShown);
        } else if (std::string(c.opened) == "popup") {
            EXPECT_EQ(before, PDL_BrowserLaunches());
            EXPECT_TRUE(vitra()->m_popupShown);
            vitra()->m_popupShown = false;
        } else {
            EXPECT_EQ(before + 1, PDL_BrowserLaunches());
            EXPECT_STREQ(c.opened, PDL_LastBrowserUrl());
        }
    }
    // A buy link: the body is the link.
    server.Script("/redir/", 200, "http://shop.x.test/buy?g=SKRL");
    vitra()->openUrl("http://127.0.0.1/redir/?pp=1", true, 11);
    ASSERT_TRUE(Until([] { return !NetworkBusy(); }, 50));
    Frame();
    EXPECT_STREQ("http://shop.x.test/buy?g=SKRL", PDL_LastBrowserUrl());
    EXPECT_EQ(launches + 2, PDL_BrowserLaunches());

    // No link: the popup slides in; back does nothing; a release on its bar closes it.
    server.Script("/redir/", 404, "", "plain");
    vitra()->openUrl("http://127.0.0.1/redir/?pp=1", true, 11);
    ASSERT_TRUE(Until([] { return vitra()->m_popupShown; }, 50));
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(140, vitra()->popupOffset());
    Vitra_BackKey();
    Frame();
    EXPECT_EQ(cVitra::kStateMain, vitra()->currentState());
    EXPECT_FALSE(vitra()->backFlag());
    Vitra_touchPressed(0, 160, 450, 1);
    Frame();
    Vitra_touchReleased(0, 160, 450);
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_FALSE(vitra()->m_popupShown);
    EXPECT_EQ(cVitra::kStateMain, vitra()->currentState());
}

TEST_F(CatalogueControllerTest, CoversStepByDragsAndTapsPickTheRightNeighbourFirst) {
    WriteOconf(1, 1);
    Open();
    ASSERT_TRUE(UntilState(cVitra::kStateMain));
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_EQ(vitra()->bestSellersPage(), vitra()->selectedPage());
    ASSERT_EQ(5, vitra()->GetGameCount());
    ASSERT_EQ(0, vitra()->GetGameIndex());
    // Releases far from the last point: no taps.
    auto drag = [&](int from, int to, int y) {
        Vitra_touchPressed(0, from, y, 1);
        Vitra_touchMoved(0, to, y);
    };
    // Right at the first game: cleared.
    drag(100, 126, 300);
    EXPECT_EQ(0, vitra()->GetGameIndex());
    EXPECT_EQ(0, vitra()->scrollOffset());
    Vitra_touchReleased(0, 186, 300);
    // 26 px left: the next game, 1 left over.
    drag(200, 174, 300);
    EXPECT_EQ(1, vitra()->GetGameIndex());
    EXPECT_EQ(1, vitra()->scrollOffset());
    Vitra_touchReleased(0, 114, 300);
    // 26 px right: back one, 24 left over.
    drag(174, 200, 300);
    EXPECT_EQ(0, vitra()->GetGameIndex());
    EXPECT_EQ(24, vitra()->scrollOffset());
    Vitra_touchReleased(0, 260, 300);
    EXPECT_FALSE(vitra()->dragging());
    // A press in the upper half never drags.
    drag(200, 174, 239);
    EXPECT_EQ(0, vitra()->GetGameIndex());
    Vitra_touchReleased(0, 114, 239);
    // Left at the last game: cleared.
    vitra()->GetCoverIndex() = 4;
    drag(200, 174, 300);
    EXPECT_EQ(4, vitra()->GetGameIndex());
    EXPECT_EQ(0, vitra()->scrollOffset());
    Vitra_touchReleased(0, 114, 300);
    vitra()->GetCoverIndex() = 2;
    ASSERT_TRUE(UntilState(cVitra::kStateMain, 200));
    for (int i = 0; i < 60; ++i) Frame();
    ASSERT_EQ(cVitra::kStateMain, vitra()->currentState());

    // Taps: within 14 px of the last point, in state 6. The right neighbour made to lie
    // over the middle cover wins.
    VitraGame** list = vitra()->GetGameList();
    VitraTexture* middle = list[2]->GetSplash();
    VitraTexture* right = list[3]->GetSplash();
    ASSERT_NE(nullptr, middle);
    float cx = 0, cy = 0;
    for (float* corner : middle->corners) {
        cx += corner[0] / 4;
        cy += corner[1] / 4;
    }
    ASSERT_TRUE(middle->pointInRect(cx, cy));
    Vitra_touchPressed(0, static_cast<int>(cx) - 20, static_cast<int>(cy), 1);
    Vitra_touchMoved(0, static_cast<int>(cx) - 15, static_cast<int>(cy));  // 5 px: not a cover step
    Vitra_touchReleased(0, static_cast<int>(cx), static_cast<int>(cy));  // 15 px from the last point
    EXPECT_NE(vitra()->gamePage(), vitra()->currentView());
    ASSERT_TRUE(UntilState(cVitra::kStateMain, 200));
    for (int i = 0; i < 30; ++i) Frame();
    for (int k = 0; k < 4; ++k) {
        right->corners[k][0] = middle->corners[k][0];
        right->corners[k][1] = middle->corners[k][1];
    }
    Vitra_touchPressed(0, static_cast<int>(cx), static_cast<int>(cy), 1);
    Vitra_touchReleased(0, static_cast<int>(cx) + 14, static_cast<int>(cy));
    EXPECT_EQ(3, vitra()->GetGameIndex());
    EXPECT_EQ(cVitra::kStateMoving, vitra()->requestedState());
    // The middle cover tapped: its game's page.
    ASSERT_TRUE(UntilState(cVitra::kStateMain, 200));
    for (int i = 0; i < 60; ++i) Frame();
    middle = list[3]->GetSplash();
    cx = cy = 0;
    for (float* corner : middle->corners) {
        cx += corner[0] / 4;
        cy += corner[1] / 4;
    }
    Tap(static_cast<int>(cx), static_cast<int>(cy));
    EXPECT_EQ(vitra()->gamePage(), vitra()->currentView());
    EXPECT_TRUE(vitra()->gamePage()->active());
}

}

namespace {

TEST_F(CatalogueControllerTest, WithThePortsClosedItRunsOnTheInstalledConfigurationAndBuyShowsThePopup) {
    WriteOconf(1, 1);
    Open();
    BlockingCalls::Take();
    auto timed = [this] { return Frame(); };
    // A watchdog, not a measure: fails rather than hangs.
    auto const start = std::chrono::steady_clock::now();
    while (vitra()->currentState() != cVitra::kStateMain && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        timed();
    }
    ASSERT_EQ(cVitra::kStateMain, vitra()->currentState());
    EXPECT_EQ(6, vitra()->gameCount());  // "VitraConfig"
    EXPECT_FALSE(Exists("VitraCFG_EN_US"));
    vitra()->bestSellersPage()->openGameInformation();
    timed();
    Tap(250, 130);  // buy
    for (int i = 0; i < 40 && !vitra()->m_popupShown; ++i) {
        timed();
        struct timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
    }
    EXPECT_TRUE(vitra()->m_popupShown);
    Tap(160, 450);  // its bar
    for (int i = 0; i < 30; ++i) timed();
    EXPECT_FALSE(vitra()->m_popupShown);
    Clock::Advance(1000);
    Vitra_BackKey();  // the game page
    timed();
    EXPECT_EQ(vitra()->bestSellersPage(), vitra()->currentView());
    Clock::Advance(1000);
    Vitra_BackKey();  // the catalogue
    int frames = 0;
    while (timed() != 0 && frames < 400) ++frames;
    EXPECT_EQ(0, isVitra_Active() ? Vitra_update() : 0);
    EXPECT_TRUE(NoBlockingCalls()) << "with the ports closed";
}

}
