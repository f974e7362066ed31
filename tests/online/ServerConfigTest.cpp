// The server configuration: request 1 against the test server, the cache file, the
// fall-back to it, and the "oconf.bar" reader.
#include <gtest/gtest.h>

#include <string>

#include "Online/SkarnHttp.h"
#include "Online/SkarnSereverConfig.h"
#include "Online/SkarnSocket.h"
#include "platform/Clock.h"
#include "tests/support/WebServiceFixture.h"

// Fixture for the configuration tests. The loaded values are static and outlive each
// SkarnSereverConfig object, so a test that wants a fresh start within its body calls
// ResetConfiguration first.
class ServerConfigTest : public OnlineTest {
protected:
    // Sends request 1 with the given scripted reply and pumps it to its end.
    void RunRequest(SkarnSereverConfig& config, std::string const& reply) {
        // The ASSERT_ macros only leave this helper, not the calling test, so callers go on to
        // check the number of reports themselves.
        config.RegisterObserver(&observer);
        server.Reply("1", reply);
        // The call sets 0 (sent), 1 (already loaded) or -1 (Kwi or version missing); starting from
        // -2 shows that it did write the status.
        int status = -2;
        ASSERT_TRUE(config.SendGetServerConfig(status));
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(PumpUntilIdle(config));
    }
    // Version 1.0.2 differs from the 1.0.3 that the tests otherwise run with, so a version read
    // from the cache can be told from the program's own.
    void WriteCache(datakit::ConfigPairs const& entries) {
        ASSERT_TRUE(datakit::WriteFile(SavePath("serverConfig.sav"), datakit::ServerConfigCache("1.0.2", 1207, 126, 3, entries)));
    }

    // A member, so that it outlives the configurations, local to the tests, that report to it.
    RecordingObserver observer;
};

TEST_F(ServerConfigTest, LoadsFromTheServiceAndWritesTheCache) {
    SkarnSereverConfig config;
    // The order of the pairs matters: the second "type" must come after the first, and "latest"
    // after the empty key, which ends the reading.
    RunRequest(config, datakit::ServerConfigReply({{"SkarnURL", ServiceURL()},
                                                   {"type", "1"},
                                                   {"SKNPHPVerNo", "3"},
                                                   {"SkarnMPURL", "socket://127.0.0.1:9000"},
                                                   {"type", "second"},
                                                   {"ChatServer", ""},
                                                   {"", "x"},
                                                   {"latest", "never read"}}));
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].kind, Report::Success);
    EXPECT_EQ(observer.reports[0].fid, 1);
    EXPECT_TRUE(SkarnSereverConfig::IsLoaded());
    EXPECT_EQ(SkarnSereverConfig::GetSkarnetURL(), ServiceURL());
    EXPECT_STREQ(SkarnSereverConfig::GetwebURLType(), "1");          // the first value stays
    EXPECT_STREQ(SkarnSereverConfig::GetSkarnetMPURL(), "socket://127.0.0.1:9000");
    EXPECT_STREQ(SkarnSereverConfig::GetChatServer(), "");           // empty value skipped
    EXPECT_STREQ(SkarnSereverConfig::GetGameLatestVersion(), "");    // after the empty key
    // SkarnURL, type, SKNPHPVerNo and SkarnMPURL: the repeated key, the empty value and everything
    // from the empty key on are not stored.
    EXPECT_EQ(SkarnSereverConfig::GetEntryCount(), 4);

    ServedRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ(request.path, "http://127.0.0.1:" + std::to_string(server.Port()) + "/ope/ServerConfig.php");
    // The request carries its own number, then the Kwi and the version from "oconf.bar".
    EXPECT_EQ(request.text, "f|1|i|1207|v|1.0.3|");
    EXPECT_EQ(request.raw.find("&v="), std::string::npos);

    // The cache is stamped with the day it was written, so the expected text is built from the
    // current date.
    GameDate today;
    SkarnSereverConfig::GetCurTimeDate(today);
    // The cache has its own order of lines, not that of the reply: here type comes before
    // SkarnURL.
    std::string expected = "GameVer: 1.0.3\r\nKwi: 1207\r\nDate: " + std::to_string(today.year) + "-" +
                           std::to_string(today.day) + "\r\ntype: 1\r\nSkarnURL: " + ServiceURL() +
                           "\r\nSkarnMPURL: socket://127.0.0.1:9000\r\nSKNPHPVerNo: 3\r\n";
    EXPECT_EQ(ReadFileText(SavePath("serverConfig.sav")), expected);

    // Loaded: a further request is neither needed nor sent.
    int status = -2;
    // The call still returns true, so only the status tells "already loaded" from "sent".
    EXPECT_TRUE(config.SendGetServerConfig(status));
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(server.Next(request, 300));
}

TEST_F(ServerConfigTest, MissingRequiredKeyIsFailure40) {
    SkarnSereverConfig config;
    // SKNPHPVerNo is the key left out.
    RunRequest(config, datakit::ServerConfigReply({{"SkarnURL", ServiceURL()}, {"type", "1"}}));
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].kind, Report::Failure);
    EXPECT_EQ(observer.reports[0].code, 40);
    EXPECT_FALSE(SkarnSereverConfig::IsLoaded());
    // An incomplete reply must not leave a cache behind that a later start could fall back to.
    EXPECT_EQ(ReadFileText(SavePath("serverConfig.sav")), "");
}

TEST_F(ServerConfigTest, Error101KeepsItsPairs) {
    SkarnSereverConfig config;
    // After the error code come ordinary key and value pairs. They are stored although the
    // configuration does not count as loaded, so the versions can be read after the failure.
    RunRequest(config, "f|1|r|e|101|latest|2.0|min|1.5");
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].kind, Report::Failure);
    EXPECT_EQ(observer.reports[0].code, 101);
    EXPECT_STREQ(SkarnSereverConfig::GetGameMinVersion(), "1.5");
    EXPECT_STREQ(SkarnSereverConfig::GetGameLatestVersion(), "2.0");
    EXPECT_FALSE(SkarnSereverConfig::IsLoaded());
}

TEST_F(ServerConfigTest, FallsBackToTheCache) {
    struct Case {
        const char* name;
        bool cache;
        bool timeout;
        Report::Kind kind;
    } cases[] = {
        {"unreachable, cache", true, false, Report::Success},
        {"unreachable, no cache", false, false, Report::NetworkError},
        {"time-out, cache", true, true, Report::Success},
        {"time-out, no cache", false, true, Report::Timeout},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Values still loaded from the row before would make the call answer 1 and send nothing.
        SkarnSereverConfig::ResetConfiguration();
        remove(SavePath("serverConfig.sav").c_str());
        // None of these values comes from the test server, so finding them later proves that they
        // were read from the file.
        if (c.cache) WriteCache({{"SkarnURL", "http://127.0.0.1:9/w.php"}, {"type", "2"}, {"SKNPHPVerNo", "4"},
                                 {"SkarnMPURL", "socket://127.0.0.1:9000"}});
        observer.reports.clear();
        server.Clear();
        SkarnSereverConfig config;
        config.RegisterObserver(&observer);
        // Silent leaves the request unanswered, so that only the clock can end it; Drop makes it
        // fail as a network error.
        if (c.timeout) server.Silent("1"); else server.Drop("1");
        int status = -2;
        ASSERT_TRUE(config.SendGetServerConfig(status));
        if (c.timeout) {
            // The clock may move only once the request is out and waiting, so that it is the wait
            // for the reply that expires.
            ASSERT_TRUE(PumpUntil([&] { config.Update(); }, [&] {
                return config.GetHttp()->GetSocket()->GetState() == SKSOCKET_STATE_WAIT_RESPONSE;
            }));
            // One millisecond past the 18000 ms limit, on the settable clock, so the test does not
            // really wait.
            Clock::Advance(18001);
        }
        ASSERT_TRUE(PumpUntilIdle(config));
        ASSERT_EQ(observer.reports.size(), 1u);
        EXPECT_EQ(observer.reports[0].kind, c.kind);
        // A network error is reported with request number 0, while a time-out and a success from
        // the cache keep the number 1.
        EXPECT_EQ(observer.reports[0].fid, c.kind == Report::NetworkError ? 0 : 1);
        EXPECT_EQ(SkarnSereverConfig::IsLoaded(), c.cache);
        if (c.cache) {
            // A success from the cache has no reply text to hand over, hence the length 0.
            EXPECT_EQ(observer.reports[0].length, 0);
            EXPECT_STREQ(SkarnSereverConfig::GetPhpVer(), "4");
            EXPECT_STREQ(SkarnSereverConfig::GetSkarnetMPURL(), "socket://127.0.0.1:9000");   // ':' kept
            EXPECT_STREQ(config.GetCachedGameVersion(), "1.0.2");
            EXPECT_EQ(config.GetCachedDate().year, 126);
            EXPECT_EQ(config.GetCachedDate().day, 3);
        }
    }
}

// Each cache entry is one line, so a value with a line break could add an entry of its own, and an
// over-long line would not fit the reader's buffer. Such entries are left out whole, not cut.
TEST_F(ServerConfigTest, CacheNeverTakesLineBreaksOrOverlongLines) {
    std::string longValue(400, 'L');
    WriteOconf({{"GameVer", std::string(300, 'v')}});   // an over-long version stays out of the cache too
    {
        SkarnSereverConfig config;
        RunRequest(config, datakit::ServerConfigReply({{"SkarnURL", ServiceURL()},
                                                       {"type", "1"},
                                                       {"SKNPHPVerNo", "3"},
                                                       {"evil", "a\r\nSkarnURL: http://elsewhere"},
                                                       {"long", longValue}}));
        ASSERT_EQ(observer.reports.size(), 1u);
        // In memory the value stays, but its cache line would take 6 + 255 + 2 = 263 bytes, over
        // the limit of 254.
        EXPECT_EQ(strlen(SkarnSereverConfig::GetValue("long")), 255u);   // cut to the field buffer
    }
    std::string cache = ReadFileText(SavePath("serverConfig.sav"));
    // The version line would stand first; without it the file opens with the Kwi line, 11 bytes
    // long with its line end.
    EXPECT_EQ(cache.compare(0, 11, "Kwi: 1207\r\n"), 0);
    EXPECT_EQ(cache.find("GameVer"), std::string::npos);
    EXPECT_EQ(cache.find("elsewhere"), std::string::npos);
    EXPECT_EQ(cache.find("evil"), std::string::npos);
    EXPECT_EQ(cache.find("long"), std::string::npos);
    for (auto const& line : SplitFields(cache, '\n')) {
        EXPECT_LE(line.size() + 1, 254u);   // with its '\n': fits the 255-byte buffer
    }
    // Clears the values in memory, so that those checked below can only come from the file.
    SkarnSereverConfig::ResetConfiguration();
    SkarnSereverConfig reload;
    // The entries left out were not required ones, so the cache still loads as complete.
    EXPECT_TRUE(reload.loadConfigFromLocal());
    EXPECT_EQ(SkarnSereverConfig::GetSkarnetURL(), ServiceURL());
}

TEST_F(ServerConfigTest, LongServiceAddressIsNotCachedAndTheNextStartAsksAgain) {
    // The 1 taken off is for the "?", which makes the address exactly 300 characters long.
    std::string longURL = ServiceURL() + "?" + std::string(300 - ServiceURL().size() - 1, 'a');
    ASSERT_EQ(longURL.size(), 300u);
    {
        SkarnSereverConfig config;
        RunRequest(config, datakit::ServerConfigReply({{"SkarnURL", longURL}, {"type", "1"}, {"SKNPHPVerNo", "3"}}));
        ASSERT_EQ(observer.reports.size(), 1u);
        EXPECT_EQ(observer.reports[0].kind, Report::Success);
    }
    std::string cache = ReadFileText(SavePath("serverConfig.sav"));
    EXPECT_EQ(cache.find("SkarnURL"), std::string::npos);
    EXPECT_NE(cache.find("\r\ntype: 1\r\nSKNPHPVerNo: 3\r\n"), std::string::npos);   // the others stay

    // Next start, service unreachable: the incomplete cache does not stand in for it.
    SkarnSereverConfig::ResetConfiguration();
    observer.reports.clear();
    server.Clear();
    {
        SkarnSereverConfig config;
        config.RegisterObserver(&observer);
        server.Drop("1");
        int status = -2;
        ASSERT_TRUE(config.SendGetServerConfig(status));
        EXPECT_EQ(status, 0);
        ASSERT_TRUE(PumpUntilIdle(config));
        ASSERT_EQ(observer.reports.size(), 1u);
        // The cache lacks the required SkarnURL, so the network error is reported as if there were
        // no cache.
        EXPECT_EQ(observer.reports[0].kind, Report::NetworkError);
        EXPECT_FALSE(SkarnSereverConfig::IsLoaded());
    }
    // The start after that fetches it from the service.
    observer.reports.clear();
    // Takes back the Drop for request 1, so that the service answers again.
    server.Clear();
    SkarnSereverConfig config;
    RunRequest(config, datakit::ServerConfigReply({{"SkarnURL", ServiceURL()}, {"type", "1"}, {"SKNPHPVerNo", "3"}}));
    ServedRequest request;
    // Shows that the address came from a request, not from the cache file still on disk.
    EXPECT_TRUE(server.Next(request));
    EXPECT_EQ(SkarnSereverConfig::GetSkarnetURL(), ServiceURL());
}

TEST_F(ServerConfigTest, CutOrDamagedCacheLinesAreNotRead) {
    struct Case {
        const char* name;
        std::string url;
        size_t cutEnd;   // bytes removed from the file's end
    } cases[] = {
        {"line longer than the writer's buffer", "http://h/" + std::string(260, 'u'), 0},
        {"last line without its end", "http://h/w.php", 2},
        {"last line cut in the middle", "http://h/w.php", 6},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        SkarnSereverConfig::ResetConfiguration();
        datakit::Bytes file = datakit::ServerConfigCache("1.0.2", 1207, 126, 3, {{"type", "2"}, {"SKNPHPVerNo", "4"}, {"SkarnURL", c.url}});
        file.resize(file.size() - c.cutEnd);
        ASSERT_TRUE(datakit::WriteFile(SavePath("serverConfig.sav"), file));
        SkarnSereverConfig config;
        // The load fails because a required key is missing, even though the other lines were
        // taken.
        EXPECT_FALSE(config.loadConfigFromLocal());
        EXPECT_STREQ(SkarnSereverConfig::GetSkarnetURL(), "");
        EXPECT_STREQ(SkarnSereverConfig::GetwebURLType(), "2");   // the whole lines are read
    }
}

TEST_F(ServerConfigTest, OconfReading) {
    // A status of -1 means that the Kwi or the version could not be read, so no request goes out.
    // A null version marks the row where only the length is checked.
    struct Case {
        const char* name;
        std::string file;
        int status;
        uint32_t kwi;
        const char* version;
    } cases[] = {
        {"first line empty", "\nKwi:5\nGameVer:1\n", -1, 0, ""},
        {"blank line hides the rest", "Kwi:5\n\nGameVer:1\n", -1, 5, ""},
        {"blank before the colon", "Kwi :5\nGameVer:1\n", -1, 0, "1"},
        {"leading blanks and CR", "  Kwi:  77\r\nGameVer: 2.0 \r\n", 0, 77, "2.0 "},
        {"long version cut", "Kwi:5\nGameVer:" + std::string(300, 'v') + "\n", 0, 5, nullptr},
        {"no file", "", -1, 0, ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        SkarnSereverConfig::ResetConfiguration();
        server.Clear();
        remove(SavePath("oconf.bar").c_str());
        if (!c.file.empty()) {
            // The host line comes last, so the rows that do send reach the test server, and a
            // blank line earlier in the file hides it with the rest.
            std::string file = c.file + "ConfigHost:127.0.0.1:" + std::to_string(server.Port()) + "\n";
            ASSERT_TRUE(datakit::WriteFile(SavePath("oconf.bar"), datakit::Bytes(file.begin(), file.end())));
        }
        // Creating the object reads "oconf.bar"; the static getters below have their values before
        // any request is made.
        SkarnSereverConfig config;
        EXPECT_EQ(SkarnSereverConfig::GetKwig(), c.kwi);
        if (c.version != nullptr) {
            EXPECT_STREQ(SkarnSereverConfig::GetGameVersion(), c.version);
        } else {
            // The 300 characters are cut to 49.
            EXPECT_EQ(strlen(SkarnSereverConfig::GetGameVersion()), 49u);
        }
        // With no answer coming, a request that was sent stays open until Cancel, and the row
        // checks nothing but the status.
        server.Silent("1");
        int status = -2;
        config.SendGetServerConfig(status);
        EXPECT_EQ(status, c.status);
        config.Cancel();
    }
    // An unknown key gives a string, not null, so callers can pass the result straight to string
    // functions.
    EXPECT_NE(SkarnSereverConfig::GetValue("absent"), nullptr);
    EXPECT_STREQ(SkarnSereverConfig::GetChatDomain(), "");
}
