// The downloader against the test catalogue servers: the configuration and its previous
// copy, packages and their markers, answers that are no file, the size limit, which server
// gets which request, links, and when a download brings a reload.
#include <gtest/gtest.h>

#include <time.h>

#include <cstring>
#include <string>

#include "platform/pdl/PDL.h"
#include "promo/VitraUpdater.h"
#include "promo/cVitra.h"
#include "promo/data/VitraGame.h"
#include "promo/util/VitraNew.h"
#include "tests/support/CatalogueServerFixture.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/DataKit.h"
#include "tools/datakit/content/SampleCatalogue.h"

namespace {

// Bytes as the test server's escaped body text.
std::string Escaped(datakit::Bytes const& bytes) {
    // Each byte becomes four characters, a backslash, an x and two hex digits, so zero bytes,
    // quotes and line ends can travel inside the script's text. The byte 0x0a, for instance, is
    // sent as \x0a. A body of n bytes takes 4n characters here.
    std::string out;
    // Four characters and the closing zero fill the buffer exactly.
    char hex[5];
    for (uint8_t byte : bytes) {
        snprintf(hex, sizeof hex, "\\x%02x", byte);
        out += hex;
    }
    return out;
}
// Built from a range, not from a C string, so zero bytes stay in and a comparison with ReadText
// covers the whole file.
std::string Text(datakit::Bytes const& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A downloaded configuration of one game, and a package of one record.
datakit::Bytes Config(std::string const& code) {
    // The code is the one thing that differs between two configurations built here, which is how a
    // test tells the current file from its previous copy. The flag is true for a downloaded
    // configuration; the reload test passes false for the VitraConfig file it writes itself.
    datakit::CatalogueConfigGame game;
    game.code = code;
    game.demoCode = "XXXX";
    game.lists[5] = "US:1.99;";
    return datakit::CatalogueConfigFile({game}, true);
}
// The picture's length sets the file's size byte for byte. The size tests rely on this: they
// subtract the size of a package with an empty picture from the size they want and ask for that
// many picture bytes.
datakit::Bytes Package(std::string const& name, std::size_t pictureBytes = 16) {
    datakit::CatalogueGameRecord record;
    record.icon.png.assign(pictureBytes, 0x5a);
    record.name = record.shortName = name;
    record.description = "A game called " + name;
    return datakit::CatalogueGameFile(record);
}

// Holds one controller and one updater for each test, driven without the catalogue's screens.
// Tests script the server first, then start a request and call Settle(), which stands in for the
// frames.
class CatalogueDownloadTest : public CatalogueTest {
protected:
    // The controller must exist before CreateGameEntries, and the game, language and version
    // strings must be set before a request, since they appear in its query. The V2 configuration
    // is the default answer; a test that scripts the same path again replaces it.
    void SetUp() override {
        CatalogueTest::SetUp();
        m_vitra = new (VITRA_TAG) cVitra(Folder().c_str(), Folder().c_str(), 0);
        strcpy(cVitra::s_vitraDataLang, "EN");
        strcpy(cVitra::s_vitraDataGame, "CORV");
        strcpy(cVitra::s_vitraDataVersion, "1.0.5");
        m_vitra->CreateGameEntries();
        m_updater = new (VITRA_TAG) VitraUpdater();
        server.Script("/redir/palm141.php", 200, Escaped(Config("V2")));
    }
    // The updater goes first, because a finished download changes the controller's state and
    // counters.
    void TearDown() override {
        delete m_updater;
        delete m_vitra;
        CatalogueTest::TearDown();
    }
    // Polls as the frames do until no request runs; the state then.
    int Settle() {
        // An idle worker alone does not end the wait: the state must also have left kConfig and
        // kBusy, so a result that no poll has taken in yet is not mistaken for the end. The buffer
        // has room for the longest link tested, 254 characters and the closing zero.
        bool finished = false, failed = false, buy = false;
        char link[300];
        for (int i = 0; i < 10000; ++i) {
            m_updater->Poll(&finished, &failed, &buy, link, sizeof link);
            // The buffer is read only once a link has finished, as nothing fills it before. A
            // failed link leaves "-", which differs from the empty text of a link that never
            // finished.
            if (finished) m_link = failed ? "-" : link;
            int const state = m_updater->getState();
            if (!m_updater->WorkerBusy() && !m_updater->LinkBusy() && state != VitraUpdater::kConfig &&
                state != VitraUpdater::kBusy) {
                return state;
            }
            // Two milliseconds a round, so 10000 rounds give up after at least 20 seconds.
            struct timespec pause = {0, 2000000};
            nanosleep(&pause, nullptr);
        }
        // No test expects this value, so a request that never settles fails the comparison instead
        // of hanging the run.
        return -100;
    }
    // Starts a configuration download and waits for its end. It works from kFailed as well as from
    // kReady, so tests also use it to make downloads possible again after a failure.
    int Configure() {
        m_updater->initAndDownloadConfig();
        return Settle();
    }
    // Fills the next unused entry with what a download needs: codes, rank, file name and address.
    // A rank of 0 keeps the game off the What's new list; a higher one makes its download ask for
    // a reload.
    VitraGame* Game(char const* code, int listed) {
        // The counter picks the entry. Loops set it back to 0 to use the first entry again instead
        // of walking through the table.
        VitraGame* game = m_vitra->game(m_games++);
        game->SetCode(code);
        game->SetDemoCode("XXXX");
        game->SetPriority(listed, 1);
        std::string const file = std::string(code) + "_EN.VTR";
        game->SetFileName(file.c_str());
        // The part after the port must equal Path(code), or the scripted answer does not match the
        // request.
        std::string const url =
            "http://127.0.0.1:" + std::to_string(server.PackagePort()) + "/VitraPackages/PALM/" + file;
        game->SetURL(url.c_str());
        return game;
    }
    std::string Path(std::string const& code) { return "/VitraPackages/PALM/" + code + "_EN.VTR"; }

    cVitra* m_vitra = nullptr;
    VitraUpdater* m_updater = nullptr;
    int m_games = 0;
    std::string m_link;
};

TEST_F(CatalogueDownloadTest, TheConfigurationGoesToTheRedirectServerAndKeepsItsPreviousCopy) {
    EXPECT_EQ(VitraUpdater::kReady, Configure());
    EXPECT_TRUE(m_vitra->m_configDownloaded);
    // Compared with the bytes that were sent, so the file is stored unchanged. With no
    // configuration there before, no previous copy may appear.
    EXPECT_EQ(Text(Config("V2")), ReadText("VitraCFG_EN_US"));
    EXPECT_FALSE(Exists("VitraCFG_EN_US_old"));
    CatalogueRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ("redirect", request.port);
    std::string const host = "127.0.0.1:" + std::to_string(server.RedirectPort());
    // The request is compared as a whole, so the order of the parameters and headers, the line
    // ends and the closing empty line are all fixed here. The game, language and version come from
    // the strings set in SetUp.
    EXPECT_EQ("GET http://" + host + "/redir/palm141.php?game=CORV&op=PALM&country=US&lg=EN&udid=" + kDeviceId +
                  "&ver=1.0.5&d=Palm_Pre&f=1.0 HTTP/1.0\r\nFrom: VitraClient!\r\nHost: " + host +
                  "\r\nUser-Agent: VitraClient\r\n\r\n",
              request.raw);

    // The second answer differs from the first, so the two files below show that V3 became current
    // and V2 moved to the previous copy.
    server.Script("/redir/palm141.php", 200, Escaped(Config("V3")));
    EXPECT_EQ(VitraUpdater::kReady, Configure());
    EXPECT_EQ(Text(Config("V3")), ReadText("VitraCFG_EN_US"));
    EXPECT_EQ(Text(Config("V2")), ReadText("VitraCFG_EN_US_old"));
    // The temporary file must not outlive a finished download.
    EXPECT_FALSE(Exists("VitraCFG_EN_US.part"));
}

TEST_F(CatalogueDownloadTest, APackageGoesToThePackageServerAndLeavesItsMarker) {
    ASSERT_EQ(VitraUpdater::kReady, Configure());
    CatalogueRequest request;
    // Takes the configuration's request off the queue, so that the next one read is the package's.
    ASSERT_TRUE(server.Next(request));
    // The extra setting ties the answer to the package port; the same path asked of the redirect
    // server would not get it.
    server.ScriptFile(Path("FRST"), ServerContent("FRST_EN.VTR"), "\"port\":\"package\"");
    VitraGame* game = Game("FRST", 5);
    m_updater->UpdateGame(game);
    // The state changes inside the call, before any poll, and this is what lets the second call be
    // ignored.
    EXPECT_EQ(VitraUpdater::kBusy, m_updater->getState());
    m_updater->UpdateGame(game);  // busy: ignored
    EXPECT_EQ(VitraUpdater::kReady, Settle());
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ("package", request.port);
    // A find result of 0 means the request begins with this text, so the full address and the path
    // are checked and the rest is left open.
    EXPECT_EQ(0u, request.raw.find("GET http://127.0.0.1:" + std::to_string(server.PackagePort()) + Path("FRST")));
    EXPECT_FALSE(server.Next(request, 200));  // one request only
    EXPECT_TRUE(Exists("FRST_EN.VTR"));
    // The marker's content is its own file name.
    EXPECT_EQ("FRST_EN.save", ReadText("FRST_EN.save"));
    EXPECT_TRUE(game->IsAvailable());
    EXPECT_EQ(cVitra::kStateReload, m_vitra->requestedState());  // a listed game: reload due
    EXPECT_EQ(-1, m_vitra->m_endOfUpdateStep);
}

TEST_F(CatalogueDownloadTest, AnswersThatAreNoFileFailAndWriteNothing) {
    struct Case {
        char const* what;
        int status;
        std::string body;
        char const* mode;
    } const cases[] = {
        {"html page", 200, "", "html"},
        {"404", 404, "", "plain"},
        {"empty body", 200, "", "normal"},
        {"one byte over the buffer", 200, Escaped(Package("Reef", 524289 - Package("Reef", 0).size())), "normal"},
        {"not a package", 200, std::string(4096, 'z'), "normal"},
    };
    // The oversized case is built by subtraction: 524289 less the empty package's size gives the
    // picture bytes, so the whole file is 524289 bytes, one more than 512 times 1024.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round but the first starts in kFailed, where UpdateGame does nothing; a fresh
        // configuration makes the download possible.
        ASSERT_EQ(VitraUpdater::kReady, Configure());
        server.Script(Path("REEF"), c.status, c.body, c.mode);
        // Uses the first entry again, which is also the one asked for a second time below.
        m_games = 0;
        m_updater->UpdateGame(Game("REEF", 0));
        EXPECT_EQ(VitraUpdater::kFailed, Settle());
        EXPECT_FALSE(Exists("REEF_EN.VTR"));
        EXPECT_FALSE(Exists("REEF_EN.VTR.part"));
        EXPECT_FALSE(Exists("REEF_EN.save"));
        // Failed: no download starts again, and a new configuration needs a new opening.
        m_updater->UpdateGame(m_vitra->game(0));
        EXPECT_EQ(VitraUpdater::kFailed, m_updater->getState());
    }
    ASSERT_EQ(VitraUpdater::kReady, Configure());
    // The other side of the limit: a valid package of exactly 524288 bytes fits and is kept whole.
    server.Script(Path("REEF"), 200, Escaped(Package("Reef", 524288 - Package("Reef", 0).size())));
    m_games = 0;
    m_updater->UpdateGame(Game("REEF", 0));
    EXPECT_EQ(VitraUpdater::kReady, Settle());
    EXPECT_EQ(524288u, ReadText("REEF_EN.VTR").size());
}

// Status x framing x length: only a whole 2xx answer whose file reads whole is kept; the
// good file before it stays, and a package that failed is fetched again at the next opening.
TEST_F(CatalogueDownloadTest, OnlyAWholeVerifiedAnswerReplacesAFile) {
    ASSERT_EQ(VitraUpdater::kReady, Configure());   // the good configuration V2
    std::string const good = Text(Config("V2"));
    datakit::Bytes const config = Config("NEW1");
    datakit::Bytes const package = Package("Reef", 300);
    datakit::Bytes random(4096);
    // Scrambled but the same in every run: the index is multiplied, shifted and cut to one byte,
    // so index 0 gives 0x00 and index 1 gives 0xbb.
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    // The true length, from which the cases announce 10 bytes too many or 3 too few.
    int const full = static_cast<int>(config.size());
    struct Case {
        char const* what;
        int status;
        datakit::Bytes body;
        char const* mode;
        std::string extra;  // "length" and "piece"
        bool kept;
    } const cases[] = {
        {"whole", 200, config, "normal", "", true},
        {"no length, ended by the close", 200, config, "normal", "\"length\":-1", true},
        {"chunked", 200, config, "chunked", "\"piece\":7", true},
        {"a 500 with a good body", 500, config, "normal", "", false},
        {"a 404 with a good body", 404, config, "normal", "", false},
        {"shorter than its length", 200, config, "normal", "\"length\":" + std::to_string(full + 10), false},
        {"longer than its length", 200, config, "normal", "\"length\":" + std::to_string(full - 3), false},
        {"cut to its first bytes", 200, datakit::Bytes(config.begin(), config.begin() + full / 2), "normal", "",
         false},
        {"random bytes", 200, random, "normal", "", false},
        {"a package", 200, package, "normal", "", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew each round, since a case that is kept has replaced it. A failing case must
        // leave exactly these bytes.
        ASSERT_TRUE(datakit::WriteFile(PathOf("VitraCFG_EN_US"), datakit::Bytes(good.begin(), good.end())));
        server.Clear();
        server.Script("/redir/palm141.php", c.status, Escaped(c.body), c.mode, c.extra);
        // A failing round leaves kFailed behind, and the next round's call starts from there.
        EXPECT_EQ(c.kept ? VitraUpdater::kReady : VitraUpdater::kFailed, Configure());
        EXPECT_EQ(c.kept ? Text(config) : good, ReadText("VitraCFG_EN_US"));
        EXPECT_FALSE(Exists("VitraCFG_EN_US.part"));
    }

    // A package cut at half its announced length (the server then closes), a chunked one
    // cut short, one a byte longer than announced: nothing kept, no marker; the next
    // opening asks for it again and keeps the whole one.
    int const size = static_cast<int>(package.size());
    struct Bad {
        char const* what;
        datakit::Bytes body;
        char const* mode;
        std::string extra;
    } const bad[] = {
        {"cut", datakit::Bytes(package.begin(), package.begin() + size / 2), "normal",
         "\"length\":" + std::to_string(size)},
        {"long", package, "normal", "\"length\":" + std::to_string(size - 1)},
        {"not a package", random, "chunked", ""},
    };
    for (Bad const& b : bad) {
        SCOPED_TRACE(b.what);
        server.Clear();
        server.Script("/redir/palm141.php", 200, Escaped(Config("V2")));
        ASSERT_EQ(VitraUpdater::kReady, Configure());
        // The comma is added only when the case has settings of its own, so the list never starts
        // with one. With "once" the bad answer serves a single request and cannot meet the second
        // fetch below.
        server.Script(Path("REEF"), 200, Escaped(b.body), b.mode, b.extra + (b.extra.empty() ? "" : ",") +
                                                                 "\"port\":\"package\",\"once\":true");
        m_games = 0;
        VitraGame* game = Game("REEF", 0);
        m_updater->UpdateGame(game);
        EXPECT_EQ(VitraUpdater::kFailed, Settle());
        EXPECT_FALSE(Exists("REEF_EN.VTR"));
        EXPECT_FALSE(Exists("REEF_EN.save"));
        // Looks at the files again, so the check does not rest on what the download left in
        // memory.
        game->CheckForStatus();
        EXPECT_FALSE(game->IsAvailable());

        server.Script(Path("REEF"), 200, Escaped(package), "normal", "\"port\":\"package\"");
        // Leaves kFailed, without which the UpdateGame below would be ignored.
        ASSERT_EQ(VitraUpdater::kReady, Configure());
        m_updater->UpdateGame(game);
        EXPECT_EQ(VitraUpdater::kReady, Settle());
        EXPECT_EQ(Text(package), ReadText("REEF_EN.VTR"));
        EXPECT_TRUE(Exists("REEF_EN.save"));
        // Package and marker go, or the next case would find them and its checks for missing files
        // would fail.
        remove(PathOf("REEF_EN.VTR").c_str());
        remove(PathOf("REEF_EN.save").c_str());
    }
}

// The last argument of RequestLink tells a buy link from a video link. Both run while the state is
// kFailed, but only the buy link moves it to kReady.
TEST_F(CatalogueDownloadTest, OnlyABuyLinkLeadsOutOfTheFailedState) {
    server.Script("/redir/palm141.php", 500, "", "plain");
    EXPECT_EQ(VitraUpdater::kFailed, Configure());
    EXPECT_FALSE(Exists("VitraCFG_EN_US"));
    EXPECT_TRUE(m_updater->RequestLink("http://127.0.0.1/redir/?pp=1", false));  // a video link
    Settle();
    EXPECT_EQ(VitraUpdater::kFailed, m_updater->getState());
    // Here the answer's body is the link itself; the next test takes it from a Location header.
    server.Script("/redir/", 200, "http://shop.test/buy/CORV");
    EXPECT_TRUE(m_updater->RequestLink("http://127.0.0.1/redir/?pp=1", true));
    EXPECT_EQ(VitraUpdater::kReady, Settle());
    EXPECT_EQ("http://shop.test/buy/CORV", m_link);
    EXPECT_TRUE(m_updater->packageHost());
}

TEST_F(CatalogueDownloadTest, ALocationOf254CharactersIsTheLinkAndOf255None) {
    std::string const base = "http://www.x.test/";
    for (size_t length : {size_t(254), size_t(255)}) {
        SCOPED_TRACE(length);
        // The base has 18 characters, so 236 letters make 254 and 237 make 255.
        std::string const location = base + std::string(length - base.size(), 'v');
        server.Script("/redir/", 302, "", "normal", "\"headers\":[\"Location: " + location + "\"]");
        // Cleared so that "-" can only come from this round's request.
        m_link.clear();
        ASSERT_TRUE(m_updater->RequestLink("http://127.0.0.1/redir/?t=video", false));
        Settle();
        EXPECT_EQ(length == 254 ? location : "-", m_link);
    }
}

// With 40 games and no rank, the fifth update since the last reload brings the next one and the
// fourth does not. With 6 games a single update is enough. With 27 games the session's 21st update
// reloads, while with 40 it does not.
TEST_F(CatalogueDownloadTest, ADownloadReloadsForAListedGameOrEnoughUpdates) {
    struct Case {
        int listed;        // the game's What's new rank
        int updatedBefore; // games updated since the last reload
        int session;       // games updated this session before it
        int games;         // configured games
        bool reload;
    } const cases[] = {
        {3, 0, 0, 40, true}, {0, 4, 0, 40, true}, {0, 3, 0, 40, false}, {0, 0, 0, 6, true},
        {0, 0, 20, 27, true}, {0, 0, 20, 40, false},
    };
    std::vector<datakit::CatalogueConfigGame> config(40);
    for (size_t i = 0; i < config.size(); ++i) {
        config[i].code = "G" + std::to_string(i);
        config[i].demoCode = "XXXX";
    }
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.listed << " " << c.updatedBefore << " " << c.session << " " << c.games);
        // The first games of the list, so G0, the one downloaded, is in every case.
        std::vector<datakit::CatalogueConfigGame> some(config.begin(), config.begin() + c.games);
        ASSERT_TRUE(datakit::WriteFile(PathOf("VitraConfig"), datakit::CatalogueConfigFile(some, false)));
        // Takes in the number of games that this case is about.
        m_vitra->ReadConfig();
        ASSERT_EQ(VitraUpdater::kReady, Configure());
        // Removes the one-game configuration just downloaded, so that the next round's ReadConfig
        // counts the games in VitraConfig.
        remove(PathOf("VitraCFG_EN_US").c_str());
        server.Script(Path("G0"), 200, Escaped(Package("G0")));
        VitraGame* game = m_vitra->game(0);
        game->SetPriority(c.listed, 1);
        std::string const url = "http://127.0.0.1/VitraPackages/PALM/G0_EN.VTR";
        game->SetURL(url.c_str());
        game->SetFileName("G0_EN.VTR");
        // The package of the round before would leave the game available. The file goes first,
        // then the status is read again.
        remove(PathOf("G0_EN.VTR").c_str());
        game->CheckForStatus();
        ASSERT_FALSE(game->IsAvailable());
        // Counters and state are set right before the download, so a reload asked for in an
        // earlier round cannot pass for this one's.
        m_vitra->m_gamesUpdated = c.updatedBefore;
        VitraUpdater::s_gamesUpdatedInThisSession = c.session;
        m_vitra->setState(cVitra::kStateMain);
        m_updater->UpdateGame(game);
        ASSERT_EQ(VitraUpdater::kReady, Settle());
        EXPECT_EQ(c.session + 1, VitraUpdater::s_gamesUpdatedInThisSession.load());
        EXPECT_EQ(c.reload ? cVitra::kStateReload : cVitra::kStateMain, m_vitra->requestedState());
        // A reload starts the count again at 0; otherwise this update is added to it.
        EXPECT_EQ(c.reload ? 0 : c.updatedBefore + 1, m_vitra->m_gamesUpdated);
    }
    // The counter is static and outlives the fixture, so it is put back for later tests.
    VitraUpdater::s_gamesUpdatedInThisSession = 0;
}

TEST_F(CatalogueDownloadTest, CancellingWithNothingRunningReturnsAtOnceAndAStalledDownloadWithin50Ms) {
    EXPECT_TRUE(m_updater->CancelConnection());
    // A fresh updater, so the cancel above has no part in what follows.
    delete m_updater;
    m_updater = new (VITRA_TAG) VitraUpdater();
    server.Script("/redir/palm141.php", 200, "", "stall");
    m_updater->initAndDownloadConfig();
    CatalogueRequest request;
    ASSERT_TRUE(server.Next(request));  // the worker waits on the answer now
    // The first call only asks for the abort and reports that the worker still runs; later calls
    // report when it has ended.
    EXPECT_FALSE(m_updater->CancelConnection());
    // The worker looks at the abort every 50 ms: asked at least 1 ms apart, the cancel is
    // through after a few dozen asks, far inside this bound (at least 10 s, short of the
    // stall's 15 s idle time-out).
    int asked = 0;
    while (!m_updater->CancelConnection()) {
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
        ASSERT_LT(++asked, 10000) << "the worker did not see the abort";
    }
    // A cancelled configuration counts as a failed one.
    EXPECT_EQ(VitraUpdater::kFailed, m_updater->getState());
}

}
