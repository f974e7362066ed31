// The entry points: the information ping on the wire, "dateI", the language table, the
// back gesture's pause, and a catalogue that stays closed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "game/Main.h"
#include "promo/util/VitraUtils.h"
#include "tests/promo/CatalogueDriver.h"
#include "tests/support/NoBlockingCalls.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/DataKit.h"

namespace {

long long March5() {  // 2027-03-05 09:04:07 UTC
    return 1804237447LL;
}
// Lies 9762553 seconds, about 113 days, after March5(), so a date written again would differ from
// the first.
long long July() { return 1814000000LL; }

class CatalogueEntryTest : public CatalogueRunTest {
protected:
    // The zone is fixed because "dateI" holds a formatted time; tzset makes the C library take up
    // the change, and the expected text is then the same on every machine. The time source
    // replaces the real clock, and the ping gets a plain answer by default.
    void SetUp() override {
        CatalogueRunTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        Vitra_SetTimeSource(March5);
        server.Script("/redir/palmloading.php", 200, "OK");
    }
    // The whole request, byte for byte, with only the language and the date left open. Its
    // parameters stand in another order than the configuration request's, so the two texts are not
    // interchangeable.
    std::string PingRequest(std::string const& language, std::string const& date) const {
        std::string const host = "127.0.0.1:" + std::to_string(server.RedirectPort());
        return "GET http://" + host + "/redir/palmloading.php?game=CORV&country=US&lg=" + language +
               "&ver=1.0.5&d=Palm_Pre&f=1.0&udid=" + kDeviceId + "&date_r=" + date +
               "&g_ver=1.0.5 HTTP/1.0\r\nFrom: VitraClient!\r\nHost: " + host +
               "\r\nUser-Agent: VitraClient\r\n\r\n";
    }
};

TEST_F(CatalogueEntryTest, ThePingOnTheWireAndTheDateWrittenOnceThenResent) {
    ASSERT_FALSE(Exists("dateI"));
    // Index 2 must give DE in the query.
    VitraSendGameInfo(2, "1.0.5", Folder().c_str());
    EXPECT_EQ("2027-03-05_09:04:07", ReadText("dateI"));  // written before the call returns
    CatalogueRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ("redirect", request.port);
    EXPECT_EQ(PingRequest("DE", "2027-03-05_09:04:07"), request.raw);

    // Later time, other language: the second ping carries the new language but the date of the
    // first, and the file stays as it was.
    Vitra_SetTimeSource(July);
    VitraSendGameInfo(0, "1.0.5", Folder().c_str());
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ(PingRequest("EN", "2027-03-05_09:04:07"), request.raw);
    EXPECT_EQ("2027-03-05_09:04:07", ReadText("dateI"));
}

TEST_F(CatalogueEntryTest, LanguageIndexReadsItsCodeAndAnIndexPastTheTableReadsTheFirst) {
    // A table of three codes, so index 3 is the first one past the end; it and -1 both fall back
    // to EN.
    ASSERT_TRUE(datakit::WriteFile(PathOf("vitradata"), datakit::VitraDataFile("CORV", "1.0.5", {"EN", "JP", "DE"})));
    struct Case {
        int index;
        char const* code;
    } const cases[] = {{0, "EN"}, {1, "JP"}, {2, "DE"}, {3, "EN"}, {-1, "EN"}};
    // Each round reads the request it caused, so a later round never checks an earlier ping.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.index);
        VitraSendGameInfo(c.index, "1.0.5", Folder().c_str());
        CatalogueRequest request;
        ASSERT_TRUE(server.Next(request));
        // The separators on both sides make the code match as a whole value.
        EXPECT_NE(std::string::npos, request.raw.find(std::string("&lg=") + c.code + "&")) << request.raw;
    }
    // A code that is not two capitals counts as the first language's.
    ASSERT_TRUE(datakit::WriteFile(PathOf("vitradata"), datakit::VitraDataFile("CORV", "1.0.5", {"EN", "j&"})));
    VitraSendGameInfo(1, "1.0.5", Folder().c_str());
    CatalogueRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_NE(std::string::npos, request.raw.find("&lg=EN&"));
}

// The game opens the catalogue from its own folder with the catalogue's language index of
// the game language: the ping first (the catalogue then finds its date), the set-up, the
// start, then the catalogue's state.
TEST_F(CatalogueEntryTest, TheGameOpensItWithItsLanguageIndexAfterThePing) {
    // The code XX at index 1 belongs to no game language here, so game language 1 must skip it and
    // arrive at index 2, DE.
    ASSERT_TRUE(datakit::WriteFile(PathOf("vitradata"),
                                   datakit::VitraDataFile("CORV", "1.0.5", {"EN", "XX", "DE", "FR", "IT", "ES"})));
    Main game(nullptr);
    struct Case {
        int gameLanguage, index;
        char const* code;
    } const cases[] = {{0, 0, "EN"}, {1, 2, "DE"}, {2, 3, "FR"}, {3, 4, "IT"},
                       {4, 5, "ES"}, {5, 0, "EN"}, {6, 0, "EN"}};
    // Game languages 5 and 6 have no code of their own in the table and open the catalogue with
    // index 0.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.gameLanguage);
        // Without a date the catalogue prints an error that names VitraSendGameInfo. Its absence
        // from the output shows that the ping came before the start.
        testing::internal::CaptureStdout();
        game.StartVitra(c.gameLanguage);
        std::string const out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string::npos, out.find("VitraSendGameInfo")) << out;
        EXPECT_EQ(GS_PROMO_CATALOGUE, game.m_state);
        ASSERT_NE(nullptr, vitra());
        EXPECT_EQ(c.index, vitra()->language());
        EXPECT_TRUE(Exists("dateI"));
        CatalogueRequest request;
        ASSERT_TRUE(server.Next(request));
        // Later rounds expect the same date, since the first round's "dateI" is sent again.
        EXPECT_EQ(PingRequest(c.code, "2027-03-05_09:04:07"), request.raw);
        // Closed as the frame finds it: the state releases it and returns to the menus.
        game.m_catalogueClosed = true;
        game.Update();
        EXPECT_EQ(GS_MENUS, game.m_state);
        EXPECT_EQ(0, isVitra_Active());
        EXPECT_FALSE(DisplayEGL::IsUpright());
    }
}

TEST_F(CatalogueEntryTest, AStalledServerNeverHoldsTheCaller) {
    server.Script("/redir/palmloading.php", 200, "", "stall");
    // Called before the ping, so that blocking calls made during the set-up do not count against
    // it.
    BlockingCalls::Take();
    VitraSendGameInfo(0, "1.0.5", Folder().c_str());
    EXPECT_TRUE(NoBlockingCalls()) << "the ping is sent from a thread of its own";
    // The date is there at once, although the server never finishes its answer.
    EXPECT_TRUE(Exists("dateI"));
    CatalogueRequest request;
    EXPECT_TRUE(server.Next(request));
}

TEST_F(CatalogueEntryTest, BackGesturesLessThan800MsApartCountOnce) {
    Open();
    ASSERT_NE(nullptr, vitra());
    // Any fixed start will do; only the distances from it matter.
    Clock::Set(200000);
    Vitra_BackKey();
    EXPECT_TRUE(vitra()->backFlag());
    // Cleared so that the flag can only come from the next gesture.
    vitra()->clearBack();
    Clock::Advance(799);
    Vitra_BackKey();
    EXPECT_FALSE(vitra()->backFlag());
    // Now 800 ms after the first gesture but 1 ms after the ignored one. That it counts shows an
    // ignored gesture does not start the pause again.
    Clock::Advance(1);
    Vitra_BackKey();
    EXPECT_TRUE(vitra()->backFlag());
}

// Two kinds of closed: before Vitra_init there is no instance, and every entry point must cope
// with that. Afterwards the instance exists and isVitra_Active gives 1, yet Vitra_update gives 0
// until the caller releases it.
TEST_F(CatalogueEntryTest, WithoutAnInstanceOrWithoutDateTheCatalogueIsClosed) {
    EXPECT_EQ(0, Vitra_update());
    EXPECT_EQ(0, isVitra_Active());
    Vitra_draw();
    Vitra_touchPressed(0, 10, 10, 1);

    Vitra_init(Folder().c_str(), Folder().c_str());
    testing::internal::CaptureStdout();
    Vitra_enter(0);  // no ping was sent: no "dateI"
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("ERROR: Make sure you have called 'VitraSendGameInfo' from a VitraSendInfo object\n", out);
    EXPECT_EQ(1, isVitra_Active());
    EXPECT_EQ(0, Vitra_update());
    Vitra_release();
    EXPECT_EQ(0, isVitra_Active());
}

TEST_F(CatalogueEntryTest, WithoutVitradataNoPingAndTheCatalogueClosesAgain) {
    // The removal must succeed, or the test would run with the table still in place.
    ASSERT_EQ(0, remove(PathOf("vitradata").c_str()));
    // Compared at the end: opening and closing the catalogue must add no request at all.
    int const before = server.Count();
    Open();
    EXPECT_TRUE(Exists("dateI"));
    int frames = 0;
    while (Frame() != 0 && frames < 400) ++frames;
    // Staying under the limit shows that the catalogue closed by itself and the loop did not just
    // run out.
    EXPECT_LT(frames, 400);
    EXPECT_EQ(0, Vitra_update());
    EXPECT_EQ(before, server.Count());
}

}
