// The overlay's web components on the SDK's request layer, against the test web server:
// their own "oconf.bar" reading, framing through the overlay's observer, the closing '|' of
// a GET, time-outs on the settable clock, and the web login.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "Online/CPalmSocket.h"
#include "Online/SkarnSocket.h"
#include "Online/SkarnWebComponent.h"
#include "platform/Clock.h"
#include "social/Online/NuveloAvatarKey.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloUser.h"
#include "social/Online/NuveloWebComponent.h"
#include "tests/support/NuveloRecorder.h"
#include "tests/support/WebServiceFixture.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {

// On a little-endian machine the value lies in memory as the bytes 7F 00 00 01, which is loopback
// in network order. Returning true marks the lookup as successful for whatever name was asked.
bool NoLookup(const char*, uint32_t* host) {
    *host = 0x0100007f;   // every name is loopback: no resolver is asked
    return true;
}

// A web component of the SDK itself, configured from the configuration service.
class SdkComponent : public ::SkarnWebComponent {
public:
    // The configuration is loaded before the HTTP object is made. The overlay's own components
    // need no such calls in these tests, as they are found configured once constructed.
    SdkComponent() {
        LoadConfig();
        CreateHttp();
    }
};

}  // namespace

class NuveloWebTest : public OnlineTest {
protected:
    // The base fixture comes first because the file names its server's address. The file must
    // exist before a test body or a derived fixture constructs a component, since the components
    // read it while being constructed.
    void SetUp() override {
        OnlineTest::SetUp();
        WriteOverlayOconf();
    }
    // An empty url stands for the address of the test server. The version 12 comes back in the
    // requests as "&v=12", which the GET and POST checks look for.
    void WriteOverlayOconf(std::string const& url = "") {
        WriteOconf({{"SkarnetURL", url.empty() ? ServiceURL() : url}, {"SKNPHPVerNo", "12"}});
    }
    void WriteRawOconf(std::string const& text) {
        // A failing ASSERT leaves only this helper. The calling test goes on, already marked as
        // failed.
        ASSERT_TRUE(datakit::WriteFile(SavePath("oconf.bar"), datakit::Bytes(text.begin(), text.end())));
    }
    // Compares kind, fid, code and text in order. The fifth value of a Report is not compared, so
    // an expected entry may carry 0 there beside a text that is not empty.
    void ExpectReports(std::vector<Report> const& expected) {
        // This has to be an ASSERT, because the loop below indexes the recorder's list by the
        // expected size.
        ASSERT_EQ(recorder.reports.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(recorder.reports[i].kind, expected[i].kind) << i;
            EXPECT_EQ(recorder.reports[i].fid, expected[i].fid) << i;
            EXPECT_EQ(recorder.reports[i].code, expected[i].code) << i;
            EXPECT_EQ(recorder.reports[i].text, expected[i].text) << i;
        }
    }

    // Components hold a pointer to this recorder. As a member of the base fixture it outlives the
    // components that derived fixtures own, since derived members are destroyed first.
    NuveloRecorder recorder;
};

TEST_F(NuveloWebTest, ReadsItsOwnConfiguration) {
    // The cases name hosts such as "h" that no resolver knows. The hook is static, so it acts on
    // every component made until it is reset at the end of the test.
    CPalmSocket::SetResolver(NoLookup);
    struct Case {
        const char* file;
        unsigned kwi;
        const char* host;
        const char* path;
        const char* version;
    } cases[] = {
        {"Kwi: 1234\nSkarnetURL: x://h/a/b.php\nSKNPHPVerNo: 3\n", 1234, "h", "/a/b.php", "3"},
        {"Kwi: 5\r\nSkarnetURL: x://h:8080/p\r\n\r\nSKNPHPVerNo: 9\r\n", 5, "h:8080", "/p", nullptr},
        {"SkarnetURL: x://h/a\nKwi: 1\n\nKwi: 2\n", 1, "h", "/a", nullptr},
        {"SKNPHPVerNo: 1:2\nKwi: 7\nKwi: 8\n", 8, nullptr, nullptr, "1:2"},
    };
    // The cases fix the reading rules: lines end in a line feed with or without a carriage return,
    // a blank line ends the reading, a repeated key takes its last value, and a value may itself
    // contain a colon. The host keeps its port, and the path starts at the first slash after it.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file);
        WriteRawOconf(c.file);
        // A new component for each case, because the file just written is read during
        // construction.
        nuvelo::SkarnWebComponent component;
        EXPECT_EQ(component.GetKwi(), c.kwi);
        EXPECT_STREQ(component.GetHost(), c.host);
        EXPECT_STREQ(component.GetPath(), c.path);
        EXPECT_STREQ(component.GetVersion(), c.version);
    }
    // Passing null takes the hook out again, so that later tests in the same process are not
    // answered by it.
    CPalmSocket::SetResolver(nullptr);
}

TEST_F(NuveloWebTest, NoServiceAddressReportsANetworkErrorOnTheNextUpdate) {
    // Two ways to have no address: no file at all, and a file that loads but lacks the SkarnetURL
    // line. LoadConfig tells them apart, the reports do not.
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile);
        if (withFile) {
            WriteRawOconf("Kwi: 3\n");
        } else {
            // SetUp has already written a complete file, so it has to be removed first. The ASSERT
            // makes sure the case really runs without one.
            ASSERT_EQ(remove(SavePath("oconf.bar").c_str()), 0);
        }
        recorder.reports.clear();
        nuvelo::SkarnWebComponent component;
        component.RegisterObserver(&recorder);
        EXPECT_EQ(component.LoadConfig(), withFile);
        // The send counts as accepted even though there is nowhere to send to. The error is held
        // back until Update, so a caller never gets its observer called from inside the send.
        EXPECT_TRUE(component.SendByGet("f|81|i|3|u|1|"));
        EXPECT_TRUE(recorder.reports.empty());
        component.Update();
        ExpectReports({{Report::NetworkError, 0, 0, "", 0}});
        // A second Update must not repeat the error: it is reported once for each send.
        component.Update();
        EXPECT_EQ(recorder.reports.size(), 1u);
    }
    ServedRequest request;
    EXPECT_FALSE(server.Next(request, 200));   // nothing reached the server
}

TEST_F(NuveloWebTest, FramingReachesTheOverlayObserver) {
    nuvelo::SkarnWebComponent component;
    component.RegisterObserver(&recorder);
    struct Case {
        const char* fid;
        const char* reply;
        std::vector<Report> expected;
    } cases[] = {
        {"15", "f|15|r|s|u|1234|t|99|", {{Report::Success, 15, 0, "u|1234|t|99|", 12}}},
        {"61", "f|61|r|e|12|", {{Report::Failure, 61, 12, "", 0}}},
        {"1", "g|1|r|s|x", {{Report::Success, 501, 0, "x", 1}}},
        {"15", "f|15|r|x|", {}},
        {"15", "f|15|q|s|", {{Report::NetworkError, 0, 0, "", 0}}},
        {"15", "", {{Report::NetworkError, 0, 0, "", 0}}},
    };
    // A reply is framed as f, id, r, result and payload. Result s hands the payload on with its
    // bars, and e turns the next field into the code. A leading g reports id 1 as 501, and an
    // unknown result ends the request without a report. A reply with q in place of r, or an empty
    // one, is a network error with fid 0.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.reply);
        // The recorder only collects, so it is emptied before each case to leave just that case's
        // reports.
        recorder.reports.clear();
        // The answer is registered before the request goes out, so the server has it ready when
        // the request arrives.
        server.Reply(c.fid, c.reply);
        std::string request = std::string("f|") + c.fid + "|i|1207|u|7|";
        ASSERT_TRUE(component.SendByGet(request.c_str()));
        ASSERT_TRUE(PumpUntilIdle(component));
        ExpectReports(c.expected);
        EXPECT_FALSE(component.IsRequestInProgress());
        ServedRequest served;
        // Each case takes its own request from the server's queue. A request left behind would be
        // handed to the next case instead of its own.
        ASSERT_TRUE(server.Next(served));
    }
    // A dropped connection is a network error too.
    recorder.reports.clear();
    server.Drop("15");
    ASSERT_TRUE(component.SendByGet("f|15|i|1207|u|7|"));
    ASSERT_TRUE(PumpUntilIdle(component));
    ExpectReports({{Report::NetworkError, 0, 0, "", 0}});
}

TEST_F(NuveloWebTest, GetClosesTheTextPostCarriesItsLength) {
    nuvelo::SkarnWebComponent component;
    component.RegisterObserver(&recorder);
    server.Reply("16", "f|16|r|s|");
    ASSERT_TRUE(component.SendByGet("f|16|i|5|u|7|t|3"));
    // The id comes from the second field of the text and is known as soon as the send returns,
    // before any Update.
    EXPECT_EQ(component.GetPendingFunctionId(), 16);
    ASSERT_TRUE(PumpUntilIdle(component));
    ServedRequest served;
    ASSERT_TRUE(server.Next(served));
    EXPECT_EQ(served.method, "GET");
    // The text was sent without a closing bar, ending in "t|3", and arrives as "t|3|".
    EXPECT_EQ(served.text, "f|16|i|5|u|7|t|3|");
    EXPECT_NE(served.raw.find("&v=12 HTTP/1.1\r\n"), std::string::npos);

    server.Reply("66", "f|66|r|s|");
    // This text already ends in a bar, and it arrives with exactly that one.
    ASSERT_TRUE(component.SendByPost("f|66|i|5|u|7|k|a|d|b|"));
    ASSERT_TRUE(PumpUntilIdle(component));
    ASSERT_TRUE(server.Next(served));
    EXPECT_EQ(served.method, "POST");
    EXPECT_EQ(served.text, "f|66|i|5|u|7|k|a|d|b|");
    size_t body = served.raw.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    // The body starts after the blank line, so the four bytes of "\r\n\r\n" are skipped.
    std::string form = served.raw.substr(body + 4);
    EXPECT_EQ(form.compare(0, 2, "b="), 0);
    EXPECT_EQ(form.substr(form.size() - 5), "&v=12");
    // The announced length has to count the whole form, from "b=" to the "&v=12" at its end.
    // Counting only the text would make a server stop reading too early.
    EXPECT_NE(served.raw.find("Content-length: " + std::to_string(form.size()) + "\r\n"), std::string::npos);
}

TEST_F(NuveloWebTest, RequestsTimeOutAfter18000ms) {
    nuvelo::SkarnWebComponent component;
    component.RegisterObserver(&recorder);
    // The server takes the request and gives no answer, so that only the clock can end it.
    server.Silent("81");
    ASSERT_TRUE(component.SendByGet("f|81|i|1207|u|7|"));
    // Pumping until idle would not do here, as no reply comes and the test clock is moved by hand.
    // The loop stops once the request is out and the socket waits for its response.
    ASSERT_TRUE(PumpUntil([&] { component.Update(); },
                          [&] { return component.GetHttp()->GetSocket()->GetState() == SKSOCKET_STATE_WAIT_RESPONSE; }));
    // The limit is exclusive: at 18000 the request is still running, and one millisecond more ends
    // it.
    Clock::Advance(18000);
    component.Update();
    EXPECT_TRUE(recorder.reports.empty());
    Clock::Advance(1);
    component.Update();
    // A time-out names the request it belongs to, fid 81, whereas a network error is reported with
    // fid 0.
    ExpectReports({{Report::Timeout, 81, 0, "", 0}});
    EXPECT_FALSE(component.IsRequestInProgress());
}

class NuveloLoginTest : public NuveloWebTest {
protected:
    void SetUp() override {
        NuveloWebTest::SetUp();
        // Created after the base SetUp, because the component reads the configuration file while
        // it is constructed.
        login = new nuvelo::SkarnLogin();
        login->RegisterObserver(&recorder);
    }
    void TearDown() override {
        // The component goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        delete login;
        NuveloWebTest::TearDown();
    }
    // Finishes a request that the caller has already started: it registers the reply, pumps until
    // the login is idle and returns the text the server received. The checks are EXPECTs because
    // an ASSERT cannot be used in a function that returns a value.
    std::string Sent(const char* fid, const char* reply) {
        server.Reply(fid, reply);
        EXPECT_TRUE(PumpUntilIdle(*login));
        ServedRequest served;
        EXPECT_TRUE(server.Next(served));
        return served.text;
    }
    // Leaves the object logged in as 1234 with time stamp 99 and an empty report list. The first
    // keep-alive is then still to come and goes out with the next Update.
    void LogIn() {
        ASSERT_EQ(login->SendLogin("bob", "pw", 7, 1, false, nullptr, "EN", nullptr), 1);
        Sent("15", "f|15|r|s|u|1234|t|99|");
        ASSERT_TRUE(login->IsLoggedIn());
        recorder.reports.clear();
    }

    nuvelo::SkarnLogin* login = nullptr;
};

TEST_F(NuveloLoginTest, LoginTexts) {
    struct Case {
        int o;
        const char* d;
        const char* udid;
        const char* expected;
    } cases[] = {
        {1, nullptr, nullptr, "f|15|i|1207|u|bob|p|pw|o|1|un|1|n|0|l|EN|t|7|ver|1.1.1|"},
        {0, nullptr, nullptr, "f|15|i|1207|u|bob|p|pw|un|1|n|0|l|EN|t|7|ver|1.1.1|"},
        {1, "T", "U9", "f|15|i|1207|u|bob|p|pw|o|1|d|T|udid|U9|un|1|n|0|l|EN|t|7|ver|1.1.1|"},
    };
    // The field o is sent only when it is 1, and the null arguments d and udid are left out
    // together with their tags, so no empty fields are sent.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_EQ(login->SendLogin("bob", "pw", 7, c.o, false, c.d, "EN", c.udid), 1);
        // The server answers with an error on purpose. The object stays logged out, so no
        // keep-alive gets between this case and the next.
        EXPECT_EQ(Sent("15", "f|15|r|e|3|"), c.expected);
    }
    EXPECT_EQ(s_debugText.find("|p|pw"), std::string::npos);   // the password stays out of debug output

    // Each case above has left a failure report from its error reply, and these must not mix with
    // the refusal checked next.
    recorder.reports.clear();
    // A null password is refused before anything is sent. The call returns 0 and the failure is
    // reported during the call itself, without waiting for an Update.
    EXPECT_EQ(login->SendLogin("bob", nullptr, 7, 1, false, nullptr, "EN", nullptr), 0);
    ExpectReports({{Report::Failure, 15, -100, "", 0}});
    EXPECT_FALSE(login->IsRequestInProgress());

    // Caller text holding the separator is refused the same way.
    recorder.reports.clear();
    EXPECT_EQ(login->SendLogin("bob|x", "pw", 7, 1, false, nullptr, "EN", nullptr), 0);
    ExpectReports({{Report::Failure, 15, -100, "", 0}});
}

TEST_F(NuveloLoginTest, LoginReplies) {
    ASSERT_EQ(login->SendLogin("bob", "pw", 7, 1, false, nullptr, "EN", nullptr), 1);
    Sent("15", "f|15|r|s|u|1234|");
    // The server said success, but without the t field the login cannot be used, so it is reported
    // as a failure with code 40.
    ExpectReports({{Report::Failure, 15, 40, "", 0}});
    EXPECT_FALSE(login->IsLoggedIn());
    EXPECT_STREQ(login->GetUID(), "1234");   // taken before the missing stamp was found

    recorder.reports.clear();
    // The same object can try again after a failed login, and the new user id replaces the 1234
    // kept from the first attempt.
    ASSERT_EQ(login->SendLogin("bob", "pw", 7, 1, false, nullptr, "EN", nullptr), 1);
    Sent("15", "f|15|r|s|u|55|t|99|");
    // The login uses up the payload itself, so its success report has an empty text. A plain
    // component would pass on "u|55|t|99|".
    ExpectReports({{Report::Success, 15, 0, "", 0}});
    EXPECT_STREQ(login->GetUID(), "55");
    EXPECT_EQ(login->GetTimeStamp(), 99);
    EXPECT_TRUE(login->IsLoggedIn());
    EXPECT_STREQ(login->GetUserName(), "bob");
}

TEST_F(NuveloLoginTest, KeepAliveAndLogout) {
    LogIn();
    // The first Update after the login sends the keep-alive at once.
    server.Reply("16", "f|16|r|s|t|120|");
    login->Update();
    EXPECT_TRUE(login->IsRequestInProgress());
    ASSERT_TRUE(PumpUntilIdle(*login));
    ServedRequest served;
    ASSERT_TRUE(server.Next(served));
    EXPECT_EQ(served.text, "f|16|i|1207|u|1234|t|99|");
    // The reply to a keep-alive replaces the time stamp, and the next keep-alive has to send the
    // new one, 120 in place of 99.
    EXPECT_EQ(login->GetTimeStamp(), 120);

    // The interval is exclusive as well: after 50000 nothing is sent, and one millisecond later
    // the keep-alive goes.
    Clock::Advance(50000);
    login->Update();
    EXPECT_FALSE(login->IsRequestInProgress());
    Clock::Advance(1);
    server.Reply("16", "f|16|r|s|t|121|");
    login->Update();
    EXPECT_TRUE(login->IsRequestInProgress());
    ASSERT_TRUE(PumpUntilIdle(*login));
    ASSERT_TRUE(server.Next(served));
    EXPECT_EQ(served.text, "f|16|i|1207|u|1234|t|120|");

    // A due keep-alive waits for a running request instead of replacing it.
    Clock::Advance(50001);
    recorder.reports.clear();
    server.Reply("83", "f|83|r|s|apns");
    ASSERT_EQ(login->SendGetAPNSInfo(), 1);
    // The keep-alive is overdue at this Update, but 83 is still pending, and the check below shows
    // that it was not replaced.
    login->Update();
    EXPECT_EQ(login->GetPendingFunctionId(), 83);
    ASSERT_TRUE(PumpUntilIdle(*login));
    ASSERT_TRUE(server.Next(served));
    EXPECT_EQ(served.fields[1], "83");
    ExpectReports({{Report::Success, 83, 0, "apns", 4}});
    server.Reply("16", "f|16|r|s|t|121|");
    login->Update();   // now the keep-alive goes
    EXPECT_EQ(login->GetPendingFunctionId(), 16);
    ASSERT_TRUE(PumpUntilIdle(*login));

    recorder.reports.clear();
    // The last keep-alive was pumped but its request was not taken from the server. Without this,
    // Sent would return that old text instead of the logout's.
    server.Clear();
    ASSERT_EQ(login->SendLogout(), 1);
    // The logged-in state ends with the send, not with the reply. The user id and the latest stamp
    // are still there for the request text checked next.
    EXPECT_FALSE(login->IsLoggedIn());
    EXPECT_EQ(Sent("17", "f|17|r|s|bye"), "f|17|i|1207|u|1234|t|121|");
    ExpectReports({{Report::Success, 17, 0, "bye", 3}});
    // 60000 is past the keep-alive interval of 50000, so an object still logged in would send one
    // here.
    Clock::Advance(60000);
    login->Update();
    EXPECT_FALSE(login->IsRequestInProgress());   // no keep-alive after the logout
}

TEST_F(NuveloWebTest, OverlayStartupAndClearupLeaveTheSdkWorking) {
    ASSERT_TRUE(nuvelo::CPalmSocket::Startup());
    // The overlay and the SDK each have a socket class with this name. Clearing up the overlay's
    // must not take away what the SDK's requests still need.
    nuvelo::CPalmSocket::Clearup();
    // Has to come before the SDK component, whose constructor reads the service configuration.
    LoadServiceConfig();
    SdkComponent sdk;
    RecordingObserver observer;
    sdk.RegisterObserver(&observer);
    server.Reply("81", "f|81|r|s|ok");
    ASSERT_TRUE(sdk.SendByGet("f|81|i|1207|u|7|"));
    ASSERT_TRUE(PumpUntilIdle(sdk));
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].kind, Report::Success);
    EXPECT_EQ(observer.reports[0].text, "ok");
}

class NuveloFriendsTest : public NuveloWebTest {
protected:
    void SetUp() override {
        NuveloWebTest::SetUp();
        owned.reset(new nuvelo::SkarnUserFriend());   // reads the test's oconf.bar
        owned->RegisterObserver(&recorder);
        // The user id is set by hand, so the u field can be checked without running a login first.
        owned->SetUID("42");
    }
    // Like the helper of the login tests, this expects the request to have been started already,
    // and returns the text that reached the server.
    std::string Sent(const char* fid, const char* reply) {
        server.Reply(fid, reply);
        EXPECT_TRUE(PumpUntilIdle(friends()));
        ServedRequest served;
        EXPECT_TRUE(server.Next(served));
        return served.text;
    }

    nuvelo::SkarnUserFriend& friends() { return *owned; }
    std::unique_ptr<nuvelo::SkarnUserFriend> owned;
};

TEST_F(NuveloFriendsTest, RequestTexts) {
    // A null message leaves out the m field altogether, and the next call shows it being added at
    // the end.
    friends().sendAddUserFriend("bob", nullptr);
    EXPECT_EQ(Sent("59", "f|59|r|s|"), "f|59|i|1207|u|42|n|bob|");
    friends().sendAddUserFriend("bob", "hi there");
    EXPECT_EQ(Sent("59", "f|59|r|s|"), "f|59|i|1207|u|42|n|bob|m|hi there|");
    // The answer is sent as a flag: 5 becomes c|1, and only the 0 below gives c|0.
    friends().sendConfirmUserFriend("bob", 5);
    EXPECT_EQ(Sent("62", "f|62|r|s|"), "f|62|i|1207|u|42|n|bob|c|1|");
    friends().sendConfirmUserFriend("bob", 0);
    EXPECT_EQ(Sent("62", "f|62|r|s|"), "f|62|i|1207|u|42|n|bob|c|0|");
    friends().sendDelUserFriend("bob");
    EXPECT_EQ(Sent("60", "f|60|r|s|"), "f|60|i|1207|u|42|n|bob|");
    friends().sendGetUserFriends(0, 10);
    EXPECT_EQ(Sent("61", "f|61|r|s|"), "f|61|i|1207|u|42|a|0|c|10|");

    recorder.reports.clear();
    EXPECT_EQ(friends().sendAddUserFriend("bob|x", nullptr), 0);   // a caller's '|' is refused, nothing sent
    ExpectReports({{Report::Failure, 59, -100, "", 0}});
}

TEST_F(NuveloFriendsTest, ListAndCountReplies) {
    // Bars separate the friends and '^' the fields of one friend. The fourth field holds three
    // values, so "4.5,2,7" is a reputation of 4.5 with 2 bad and 7 good votes.
    friends().sendGetUserFriends(0, 0);
    Sent("61", "f|61|r|s|c|2|l|17^bob^DE^4.5,2,7^300^2^Tanks^12^EN^s3^2010-03-04 05:06:07|"
               "18^ann^FR^1.0,0,1^5^1^^0^FR^custom9^2011-01-01 00:00:00|");
    ASSERT_EQ(friends().GetFriendsCount(), 2);
    EXPECT_STREQ(friends().GetUserNumber(0), "17");
    EXPECT_STREQ(friends().GetName(0), "bob");
    EXPECT_STREQ(friends().GetCountry(0), "DE");
    EXPECT_DOUBLE_EQ(friends().GetReputation(0), 4.5);
    EXPECT_EQ(friends().GetBadReputationCount(0), 2);
    EXPECT_EQ(friends().GetGoodReputationCount(0), 7);
    EXPECT_EQ(friends().GetTotalTrophyScore(0), 300);
    EXPECT_EQ(friends().GetState(0), 2);
    EXPECT_STREQ(friends().GetCurrentGame(0), "Tanks");
    EXPECT_EQ(friends().GetTrophy(0), 12);
    EXPECT_STREQ(friends().GetCurrentLanguage(0), "EN");
    EXPECT_STREQ(friends().GetLastUpdateAvatar(0), "2010-03-04 05:06:07");
    // An avatar id that starts with s gets the time of its last update added, with '@' for each
    // colon. Other ids, such as custom9, stay as they came.
    EXPECT_STREQ(friends().GetAvatarId(0), "s3-2010-03-04 05@06@07");
    EXPECT_STREQ(friends().GetAvatarId(1), "custom9");
    // An index outside the list is answered, not refused: null for a text and -1 for the state.
    EXPECT_STREQ(friends().GetName(2), nullptr);
    EXPECT_EQ(friends().GetState(2), -1);
    EXPECT_STREQ(friends().GetName(-1), nullptr);

    // A count far beyond the records present keeps the records present.
    friends().sendGetUserFriends(0, 0);
    Sent("61", "f|61|r|s|c|100000|l|1^a^^0,0,0^0^0^^0^^^|2^b^^0,0,0^0^0^^0^^^|");
    EXPECT_EQ(friends().GetFriendsCount(), 2);
    EXPECT_STREQ(friends().GetName(1), "b");

    // This reply carries only a number. It replaces the count and drops the records held, so the
    // count may be 12 while no name can be read, and callers have to check for null.
    friends().sendGetUserFriendsCount();
    Sent("73", "f|73|r|s|12");
    EXPECT_EQ(friends().GetFriendsCount(), 12);
    EXPECT_STREQ(friends().GetName(0), nullptr);

    friends().sendGetUserFriends(0, 0);
    // A success without a payload is an empty list and clears the count of 12.
    Sent("61", "f|61|r|s|");
    EXPECT_EQ(friends().GetFriendsCount(), 0);
    EXPECT_DOUBLE_EQ(friends().GetReputation(0), -1.0);

    // A failure keeps what is held.
    friends().sendGetUserFriendsCount();
    Sent("73", "f|73|r|s|3");
    friends().sendGetUserFriends(0, 0);
    Sent("61", "f|61|r|e|9|");
    EXPECT_EQ(friends().GetFriendsCount(), 3);
}

TEST(NuveloAvatarKeyTest, KeysAndCacheNames) {
    char id[64] = "s12";
    // The key is the id, a dash and the time with every colon turned into '@', so a picture
    // changed later gets a different key.
    nuvelo::ApplyAvatarKeyRule(id, sizeof(id), "2009-10-01 12:30:00");
    EXPECT_STREQ(id, "s12-2009-10-01 12@30@00");
    char custom[64] = "p77:x";
    // The id does not start with s, so nothing is added, and its own colon stays too.
    nuvelo::ApplyAvatarKeyRule(custom, sizeof(custom), "2009-10-01 12:30:00");
    EXPECT_STREQ(custom, "p77:x");
    char small[8] = "s1";
    // The size limits the result: 7 characters and the closing zero fill the 8 bytes, and the rest
    // of the date is cut.
    nuvelo::ApplyAvatarKeyRule(small, sizeof(small), "2009-10-01");
    EXPECT_STREQ(small, "s1-2009");

    struct Case {
        const char* key;
        const char* name;   // null: not cached
    } cases[] = {
        {"abc_DEF-09", "abc_DEF-09"},
        {"s12-2009-10-01 12@30@00", "s12-2009-10-01_12-30-00"},
        {"../etc/passwd", nullptr},
        {"a/b", nullptr},
        {"", nullptr},
        {"x y", "x_y"},
    };
    // A cache name turns a space into '_' and '@' into '-'. A key with a slash is refused instead
    // of being rewritten, so a key cannot name a path outside the cache folder, and an empty key
    // is refused too.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key);
        // Holds 64 characters and the closing zero. The key of 65 characters further down is
        // refused instead of being cut, as a cut name could be shared by two different keys.
        char name[65];
        bool cached = nuvelo::AvatarCacheName(c.key, name);
        EXPECT_EQ(cached, c.name != nullptr);
        if (c.name != nullptr) {
            EXPECT_STREQ(name, c.name);
        }
    }
    std::string tooLong(65, 'a');
    char name[65];
    EXPECT_FALSE(nuvelo::AvatarCacheName(tooLong.c_str(), name));
}

class NuveloMessageTest : public NuveloWebTest {
protected:
    void SetUp() override {
        NuveloWebTest::SetUp();
        owned.reset(new nuvelo::SkarnMessage());
        owned->RegisterObserver(&recorder);
        owned->SetUID("42");
    }
    std::string Sent(const char* fid, const char* reply) {
        server.Reply(fid, reply);
        EXPECT_TRUE(PumpUntilIdle(messages()));
        ServedRequest served;
        EXPECT_TRUE(server.Next(served));
        return served.text;
    }
    nuvelo::SkarnMessage& messages() { return *owned; }
    std::unique_ptr<nuvelo::SkarnMessage> owned;
};

TEST_F(NuveloMessageTest, RequestTexts) {
    // The first argument of the header and count requests is a set of type bits. 63 is sent as the
    // list 1 to 32 for headers but only up to 16 for counts, -1 leaves the t field out, and 64 has
    // no known bit and gives an empty list. For counts, -1 drops the r field as well.
    struct Case {
        std::function<int(nuvelo::SkarnMessage&)> send;
        const char* fid;
        const char* expected;
    } cases[] = {
        {[](nuvelo::SkarnMessage& m) { return m.SendGetMessageHeader(63, 0, 0, 0); }, "75",
         "f|75|i|1207|u|42|t|1,2,4,8,16,32|r|0|a|0|c|0|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendGetMessageHeader(-1, 1, 2, 3); }, "75",
         "f|75|i|1207|u|42|r|1|a|2|c|3|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendGetMessageHeader(64, 0, 0, 10); }, "75",
         "f|75|i|1207|u|42|t||r|0|a|0|c|10|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendGetMessageCount(-1, 1); }, "74", "f|74|i|1207|u|42|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendGetMessageCount(63, 1); }, "74",
         "f|74|i|1207|u|42|t|1,2,4,8,16|r|1|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendGetMySentMessageHeader(2, 0, 0); }, "92",
         "f|92|i|1207|u|42|t|2|a|0|c|0|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendGetMySentMessageHeader(-1, 5, 6); }, "92",
         "f|92|i|1207|u|42|a|5|c|6|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendOnlineMessage("bob", 2, "VGk=", "SGk=", 4); }, "77",
         "f|77|i|1207|u|42|t|2|l|VGk=|o|SGk=|n|bob|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendReadMessage(9); }, "76", "f|76|i|1207|u|42|m|9|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendDeleteMessage(9); }, "78", "f|78|i|1207|u|42|m|9|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendGetMySentMessageCount(); }, "91", "f|91|i|1207|u|42|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendReadMySentMessage(4); }, "93", "f|93|i|1207|u|42|m|4|"},
        {[](nuvelo::SkarnMessage& m) { return m.SendDeleteMySentMessage(4); }, "94", "f|94|i|1207|u|42|m|4|"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_EQ(c.send(messages()), 1);
        // A bare success is enough here, since only the request text is checked and the component
        // just has to become idle for the next case.
        std::string reply = std::string("f|") + c.fid + "|r|s|";
        EXPECT_EQ(Sent(c.fid, reply.c_str()), c.expected);
    }
    recorder.reports.clear();
    // Three separate reasons to refuse: type 1, a last argument of 0 and a missing name. Each call
    // adds a report of its own, so three are expected.
    EXPECT_EQ(messages().SendOnlineMessage("bob", 1, "VGk=", "SGk=", 4), 0);
    EXPECT_EQ(messages().SendOnlineMessage("bob", 2, "VGk=", "SGk=", 0), 0);
    EXPECT_EQ(messages().SendOnlineMessage(nullptr, 2, "VGk=", "SGk=", 4), 0);
    ExpectReports({{Report::Failure, 77, -100, "", 0}, {Report::Failure, 77, -100, "", 0},
                   {Report::Failure, 77, -100, "", 0}});
}

TEST_F(NuveloMessageTest, CountsListsAndBodies) {
    messages().SendGetMessageCount(-1, 0);
    // There is one record for each type bit, in the order 1, 2, 4, 8, 16, 32, and the second
    // argument of getMsgCount picks the number in it. Type 32 is the sixth record, "x^7^8^9",
    // whose number 1 is 8.
    Sent("74", "f|74|r|s|x^1^2^3|x^4^5^6|x^0^0^0|x^0^0^0|x^0^0^0|x^7^8^9|");
    EXPECT_EQ(messages().getMsgCount(32, 1), 8);
    EXPECT_EQ(messages().getMsgCount(1, 0), 1);
    // Number 3 is past the three of a record, and type 3 is not a single bit. Both give -1, which
    // differs from a true count of 0.
    EXPECT_EQ(messages().getMsgCount(4, 3), -1);
    EXPECT_EQ(messages().getMsgCount(3, 0), -1);
    messages().SendGetMySentMessageCount();
    Sent("91", "f|91|r|s|x^0^0^0|x^0^11^0|");
    EXPECT_EQ(messages().getMsgCount(2, 1), 11);
    // The reply has only two records. The types it leaves out read as 0 and do not keep the 8 from
    // the inbox counts above.
    EXPECT_EQ(messages().getMsgCount(32, 1), 0);

    // Before any list has arrived the getters answer with -1 or null, so a screen may ask early.
    EXPECT_EQ(messages().getMsgID(0), -1);
    EXPECT_EQ(messages().getMsgTitle(0), nullptr);
    EXPECT_EQ(messages().getMsgBody(), nullptr);
    std::string title(200, 'T');   // a whole header holds 255 characters
    // The fields of a received header are id, type, title, sender, sender number, time and read
    // flag.
    std::string inbox = "f|75|r|s|c|2|l|5^2^" + title + "^bob^17^2010-01-01 23:30:00^1|6^4^hi^ann^18^2010-02-02 10:00:00^0|";
    messages().SendGetMessageHeader(-1, 0, 0, 2);
    Sent("75", inbox.c_str());
    ASSERT_EQ(messages().getMsgListCount(), 2);
    EXPECT_EQ(std::string(messages().getMsgTitle(0)), title);   // received titles keep 255
    EXPECT_STREQ(messages().getMsgSender(0), "bob");
    EXPECT_STREQ(messages().getMsgSenderNumber(0), "17");
    EXPECT_TRUE(messages().getMsgReadState(0));
    EXPECT_EQ(messages().getMsgType(1), 4);
    EXPECT_FALSE(messages().getMsgReadState(1));

    messages().SendReadMessage(6);
    Sent("76", "f|76|r|s|body|with bars");
    // The body is the whole rest of the reply. It is not split at bars, because a message may
    // contain them.
    EXPECT_STREQ(messages().getMsgBody(), "body|with bars");
    // The position is found by looking up the id that was read: message 6 is the second entry,
    // index 1.
    EXPECT_EQ(messages().getCurrentMsgPosition(), 1);

    // A sent header has no type, and its number comes before the name, the other way round from
    // the inbox. The type of such an entry therefore reads as 0.
    std::string sent = "f|92|r|s|c|1|l|8^" + title + "^19^cat^2011-01-01 00:00:00^1|";
    messages().SendGetMySentMessageHeader(-1, 0, 1);
    Sent("92", sent.c_str());
    ASSERT_EQ(messages().getMsgListCount(), 1);
    // Sent titles are kept to 127 characters, so the 200 given here are cut.
    EXPECT_EQ(std::string(messages().getMsgTitle(0)), title.substr(0, 127));
    EXPECT_STREQ(messages().getMsgSenderNumber(0), "19");
    EXPECT_STREQ(messages().getMsgSender(0), "cat");
    EXPECT_EQ(messages().getMsgType(0), 0);
    EXPECT_TRUE(messages().getMsgReadState(0));
    EXPECT_EQ(messages().getCurrentMsgPosition(), -1);   // message 6 is not in the new list

    messages().SendGetMessageHeader(-1, 0, 0, 2);
    Sent("75", "f|75|r|s|c|0|l|");
    EXPECT_EQ(messages().getMsgListCount(), 0);
    messages().SendGetMessageHeader(-1, 0, 0, 2);
    // The count claims 100000 messages, but the list is as long as the records that really arrive,
    // which is one.
    Sent("75", "f|75|r|s|c|100000|l|1^2^a^b^c^d^0|");
    EXPECT_EQ(messages().getMsgListCount(), 1);
}

TEST(NuveloConvertTime, UtcToLocal) {
    const char* old = getenv("TZ");
    // The value is copied because setenv may change or free the string that getenv returned. After
    // this, old is only tested for null.
    std::string saved = old ? old : "";
    struct Case {
        const char* zone;
        const char* in;
        const char* out;
    } cases[] = {
        {"UTC", "2010-01-01 23:30:00", "2010-01-01 23:30:00"},
        {"Etc/GMT-1", "2010-01-01 23:30:00", "2010-01-02 00:30:00"},
        {"UTC", "not a time", "not a time"},
        {"UTC", "99999999999-1-1 0:0:0", "99999999999-1-1 0:0:0"},
    };
    // POSIX zone names count the other way: Etc/GMT-1 is one hour ahead of UTC, so 23:30 becomes
    // 00:30 of the next day. A text that is no time, or whose year is out of range, comes back
    // unchanged.
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.in);
        setenv("TZ", c.zone, 1);
        // The C library takes over a changed TZ reliably only after this call.
        tzset();
        EXPECT_STREQ(nuvelo::convertTime(c.in), c.out);
        // This compares addresses, not texts. The result is the global buffer ret even for input
        // returned unchanged, so a caller has to copy it before the next call.
        EXPECT_EQ(nuvelo::convertTime(c.in), nuvelo::ret);
    }
    // The zone belongs to the whole process. It is put back, or removed if there was none, so that
    // later tests see the same local time as before.
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

class NuveloUserTest : public NuveloWebTest {
protected:
    void SetUp() override {
        NuveloWebTest::SetUp();
        owned.reset(new nuvelo::SkarnUser());
        owned->RegisterObserver(&recorder);
        owned->SetUID("42");
    }
    // Finishes a request already started. A null reply stands for a success without a payload,
    // which is enough when only the request matters.
    ServedRequest Served(int fid, const char* reply) {
        std::string id = std::to_string(fid);
        server.Reply(id, reply ? reply : "f|" + id + "|r|s|");
        EXPECT_TRUE(PumpUntilIdle(user()));
        ServedRequest served;
        EXPECT_TRUE(server.Next(served));
        return served;
    }
    // Puts the success frame around the payload, so the reply tests spell out only the part the
    // component has to parse.
    void Reply(int fid, std::string const& payload) {
        std::string id = std::to_string(fid);
        Served(fid, ("f|" + id + "|r|s|" + payload).c_str());
    }
    nuvelo::SkarnUser& user() { return *owned; }
    std::unique_ptr<nuvelo::SkarnUser> owned;
};

TEST_F(NuveloUserTest, RequestTexts) {
    typedef std::function<int(nuvelo::SkarnUser&)> Send;
    // Sent as one comma-separated field, "3,9,12", while a single trophy has no comma. A null
    // array or a count of 0 is refused.
    int trophies[] = {3, 9, 12};
    int one[] = {7};
    // Null texts and -1 leave their field out, but a request left with nothing to say is refused.
    // A sex of 0 counts as a value, so it alone is enough for an update. The reputation values 1
    // and 5 pass and 3 does not, and two new passwords that differ are refused.
    struct Case {
        Send send;
        int fid;
        const char* expected;   // null: refused with -100, nothing sent
        // Storing data, uploading a photo and asking for the RSS entry go by POST, and the other
        // requests listed go by GET. An avatar key is sent without its time, so "s12-2009-10-01
        // 12@30@00" becomes "s12".
        const char* method;
    } cases[] = {
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserInfo(nullptr); }, 81, "f|81|i|1207|u|42|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserInfo("bob"); }, 81, "f|81|i|1207|u|42|n|bob|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendUpdateUserInfo(nullptr, -1, nullptr, nullptr, nullptr, -1, nullptr); },
         82, nullptr, nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendUpdateUserInfo(nullptr, -1, nullptr, nullptr, nullptr, 0, nullptr); },
         82, "f|82|i|1207|u|42|sex|0|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendPointUserReputation("bob", 3); }, 68, nullptr, nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendPointUserReputation("bob", 1); }, 68, "f|68|i|1207|u|42|n|bob|r|1|",
         "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendPointUserReputation("bob", 5); }, 68, "f|68|i|1207|u|42|n|bob|r|5|",
         "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendChangePassword("bob", "old", "new1", "new2"); }, 50, nullptr,
         nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendGetCountry(nullptr, nullptr, true); }, 53, nullptr, nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserStoreData(nullptr, nullptr); }, 65, nullptr, nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserStoreData("score", "bob"); }, 65,
         "f|65|i|1207|u|42|k|score|n|bob|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendRegister("bob", "pw", "b@x", "DE", true, nullptr, "EN", nullptr); },
         11, "f|11|i|1207|u|bob|p|pw|e|b@x|c|DE|ef|1|o|1|l|EN|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendRegister("bob", "pw", "b@x", "DE", false, "T", "EN", "U"); }, 11,
         "f|11|i|1207|u|bob|p|pw|e|b@x|c|DE|ef|0|o|1|l|EN|d|T|udid|U|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendGetGeneralCondition("EN"); }, 98, "f|98|i|1207|u|77172|l|EN|", "GET"},
        {[&](nuvelo::SkarnUser& u) { return u.sendAwardTrophy(trophies, 3); }, 85, "f|85|i|1207|u|42|t|3,9,12|", "GET"},
        {[&](nuvelo::SkarnUser& u) { return u.sendAwardTrophy(one, 1); }, 85, "f|85|i|1207|u|42|t|7|", "GET"},
        {[&](nuvelo::SkarnUser& u) { return u.sendAwardTrophy(one, 0); }, 85, nullptr, nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendAwardTrophy(nullptr, 2); }, 85, nullptr, nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserGameTrophyList(-1, nullptr); }, 87, "f|87|i|1207|u|42|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserGameTrophyList(5, "bob"); }, 87,
         "f|87|i|1207|u|42|p|5|n|bob|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendDownloadAvatar("s12-2009-10-01 12@30@00"); }, 101,
         "f|101|i|1207|u|42|d|s12|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendDownloadAvatar("c55"); }, 101, "f|101|i|1207|u|42|d|c55|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendUploadUserPhoto("s12-2009-10-01 12@30@00"); }, 71,
         "f|71|i|1207|u|42|d|s12|", "POST"},
        {[](nuvelo::SkarnUser& u) { return u.sendUploadUserPhoto(nullptr); }, 71, nullptr, nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserGameList(nullptr, -1, 0); }, 63, nullptr, nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserGameList(nullptr, 0, -1); }, 63, nullptr, nullptr},
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserGameList("bob", 0, 3); }, 63,
         "f|63|i|1207|u|42|d|0|l|3|n|bob|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendSetUserStoreData("k", "v"); }, 66, "f|66|i|1207|u|42|k|k|d|v|",
         "POST"},
        {[](nuvelo::SkarnUser& u) { return u.sendGetAdvRSS(-1); }, 88, "f|88|i|1207|u|42|", "POST"},
        {[](nuvelo::SkarnUser& u) { return u.sendGetGameIcon(4); }, 90, "f|90|i|1207|u|42|p|4|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendGetGameTrophyList(-1); }, 86, "f|86|i|1207|u|42|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendGetAvatarList(); }, 103, "f|103|i|1207|u|42|", "GET"},
        {[](nuvelo::SkarnUser& u) { return u.sendGetUserInfo("bob|x"); }, 81, nullptr, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.fid) + " " + (c.expected ? c.expected : "refused"));
        recorder.reports.clear();
        int sent = c.send(user());
        if (c.expected == nullptr) {
            EXPECT_EQ(sent, 0);
            ExpectReports({{Report::Failure, c.fid, -100, "", 0}});
            EXPECT_FALSE(user().IsRequestInProgress());
            // A refused call starts no request, so there is nothing to pump and the server would
            // have nothing to hand over.
            continue;
        }
        ASSERT_EQ(sent, 1);
        ServedRequest served = Served(c.fid, nullptr);
        EXPECT_EQ(served.text, c.expected);
        EXPECT_EQ(served.method, c.method);
    }
    ServedRequest none;
    // Each accepted case has taken its own request from the server, so one still waiting here
    // could only come from a call that should have been refused.
    EXPECT_FALSE(server.Next(none, 100));
    EXPECT_EQ(s_debugText.find("|p|pw"), std::string::npos);   // no password in the debug output
}

TEST_F(NuveloUserTest, Replies) {
    // Starting values differ: the user number is 0, while scores, trophies and states use -1 for
    // unknown.
    EXPECT_EQ(user().getUserNumber(), 0);
    EXPECT_EQ(user().getUserBestScore(), -1);
    EXPECT_EQ(user().getCurrentGameTrophy(), -1);
    EXPECT_EQ(user().getUserGameTrophy(-1), -1);
    EXPECT_EQ(user().getUserAvatarState(0), -1);

    user().sendGetUserInfo("bob");
    // The leading n field names the user who was asked about. The values after it all have the tag
    // k and are told apart by their position alone: number, name, e-mail, its flag, country,
    // avatar id, avatar time and so on.
    Reply(81, "n|bob|k|17|k|bobby|k|b@x|k|1|k|DE|k|s12|k|2009-10-01 12:30:00|k|4|k|Bo|k|B|k|1|k|1990|k|30|k|9|");
    EXPECT_STREQ(user().getOtherUserName(), "bob");
    EXPECT_EQ(user().getUserNumber(), 17);
    EXPECT_STREQ(user().getUserName(), "bobby");
    EXPECT_TRUE(user().getEmailFlag());
    EXPECT_STREQ(user().getAvatarId(), "s12-2009-10-01 12@30@00");
    EXPECT_DOUBLE_EQ(user().getUserReputation(), 4.0);
    EXPECT_TRUE(user().getSex());
    EXPECT_EQ(user().getTotalTrophy(), 9);
    user().sendGetUserInfo(nullptr);
    // An empty success clears the number and the names, so the previous user does not show
    // through, but the reputation is left as it was.
    Reply(81, "");
    EXPECT_EQ(user().getUserNumber(), 0);
    EXPECT_EQ(user().getUserName(), nullptr);
    EXPECT_EQ(user().getOtherUserName(), nullptr);
    EXPECT_DOUBLE_EQ(user().getUserReputation(), 4.0);   // kept

    user().sendGetUserState(nullptr);
    // With state 1 the game data in the reply is ignored. Only state 2 below takes over the game's
    // id, name and trophy count.
    Reply(64, "t|1|a|9^Game^4");
    EXPECT_FALSE(user().getCurrentUserState());
    EXPECT_EQ(user().getCurrentGamePID(), nullptr);
    user().sendGetUserState(nullptr);
    Reply(64, "t|2|a|9^Game^4");
    EXPECT_TRUE(user().getCurrentUserState());
    EXPECT_STREQ(user().getCurrentGamePID(), "9");
    EXPECT_STREQ(user().getCurrentGameName(), "Game");
    EXPECT_EQ(user().getCurrentGameTrophy(), 4);

    user().sendGetReputation(nullptr);
    Reply(67, "4.5,2,7");
    EXPECT_DOUBLE_EQ(user().getUserReputation(), 4.5);
    EXPECT_EQ(user().getUserBadReputationCount(), 2);
    EXPECT_EQ(user().getUserGoodReputationCount(), 7);
    user().sendGetReputation(nullptr);
    // An empty reputation reply changes nothing, unlike an empty user info reply, which clears the
    // names.
    Reply(67, "");
    EXPECT_DOUBLE_EQ(user().getUserReputation(), 4.5);

    // The list may come with or without the name of the user in front. The prefix must not be
    // counted as a game, so both forms give two.
    for (const char* payload : {"1^GameA^3|2^GameB^0", "n|bob|1^GameA^3|2^GameB^0"}) {
        SCOPED_TRACE(payload);
        user().sendGetUserGameList(nullptr, 0, 0);
        Reply(63, payload);
        ASSERT_EQ(user().getNumberUserGameList(), 2);
        EXPECT_STREQ(user().getUserGameName(1), "GameB");
        EXPECT_EQ(user().getUserGameTrophy(0), 3);
    }
    EXPECT_STREQ(user().getOtherUserName(), "bob");

    user().sendGetUserPhoto(nullptr);
    // Without an n field the picture belongs to the player, and the time is added to the id
    // because it starts with s.
    Reply(70, "a|s7|t|2010-01-01 01:02:03|");
    EXPECT_STREQ(user().getAvatarId(), "s7-2010-01-01 01@02@03");
    EXPECT_EQ(user().getOtherUserAvatar(), nullptr);
    user().sendGetUserPhoto("bob");
    // With an n field the id and time go to the other user's getters, and the player's own avatar
    // from the reply before has to stay.
    Reply(70, "n|bob|a|c99|t|2011-02-02 02:02:02|");
    EXPECT_STREQ(user().getOtherUserAvatar(), "c99");
    EXPECT_STREQ(user().getOtherUserAvatarTime(), "2011-02-02 02:02:02");
    EXPECT_STREQ(user().getAvatarId(), "s7-2010-01-01 01@02@03");

    user().sendGetAvatarList();
    // Each entry is id, time and state. The rule for the time applies entry by entry, so s1 gets
    // it and c55 does not.
    Reply(103, "s1^2009-01-01 10:00:00^0|c55^2009-02-02 11:11:11^1");
    ASSERT_EQ(user().getNumberAvatarList(), 2);
    EXPECT_STREQ(user().getUserAvatarId(0), "s1-2009-01-01 10@00@00");
    EXPECT_STREQ(user().getUserAvatarId(1), "c55");
    EXPECT_EQ(user().getUserAvatarState(1), 1);

    user().sendGetUserStoreData("k", nullptr);
    Reply(65, "stored");
    EXPECT_STREQ(user().getUserData(), "stored");
    user().sendGetUserStoreData("k", nullptr);
    // No stored data reads as null and not as an empty text, and the earlier value is dropped.
    Reply(65, "");
    EXPECT_EQ(user().getUserData(), nullptr);
    user().sendGetUserBestScore(nullptr);
    Reply(69, "1200");
    EXPECT_EQ(user().getUserBestScore(), 1200);
    user().sendGetUserTrophy(nullptr);
    // The number follows the optional name, so 33 is the trophy count and "bob" must not be read
    // as one.
    Reply(79, "n|bob|33");
    EXPECT_EQ(user().getUserTrophy(), 33);
    user().sendGetAttention();
    // The text is taken whole, so the bar inside it is kept.
    Reply(99, "news|today");
    EXPECT_STREQ(user().getAttention(), "news|today");
    user().sendGetCountry("bob", nullptr, false);
    Reply(53, "c|FR|");
    EXPECT_STREQ(user().getCountry(), "FR");

    // Over-long fields are cut to their capacities.
    std::string longName(300, 'x');
    user().sendGetUserInfo(nullptr);
    // By position these are the number, the name and the e-mail. The name keeps 15 of its 300
    // characters and the e-mail 127.
    Reply(81, "k|" + longName + "|k|" + longName + "|k|" + longName + "|");
    EXPECT_EQ(strlen(user().getUserName()), 15u);
    EXPECT_EQ(strlen(user().getEmail()), 127u);
}

// A session as the overlay's screens run it: every component on its own connection, each
// reply reported in the order the requests ran.
TEST_F(NuveloWebTest, SessionAgainstTheServer) {
    nuvelo::SkarnLogin login;
    nuvelo::SkarnUser user;
    nuvelo::SkarnUserFriend friends;
    nuvelo::SkarnMessage messages;
    // The list type is written out because the four pointers have different types, from which no
    // common one can be deduced.
    for (nuvelo::SkarnWebComponent* c : std::initializer_list<nuvelo::SkarnWebComponent*>{&login, &user, &friends,
                                                                                        &messages}) {
        c->RegisterObserver(&recorder);
    }
    // Does the work of the fixtures' Sent for any of the four components. The request must already
    // have been started, and the reply is registered before the pumping begins.
    auto served = [&](nuvelo::SkarnWebComponent& c, std::string const& fid, std::string const& reply) {
        server.Reply(fid, reply);
        EXPECT_TRUE(PumpUntilIdle(c));
        ServedRequest request;
        EXPECT_TRUE(server.Next(request));
        return request.text;
    };
    ASSERT_EQ(login.SendLogin("bob", "pw", 0, 1, false, nullptr, "EN", nullptr), 1);
    EXPECT_EQ(served(login, "15", "f|15|r|s|u|1234|t|99|"), "f|15|i|1207|u|bob|p|pw|o|1|un|1|n|0|l|EN|t|0|ver|1.1.1|");
    for (nuvelo::SkarnWebComponent* c : std::initializer_list<nuvelo::SkarnWebComponent*>{&user, &friends, &messages}) {
        // The other components do not learn the user id from the login by themselves. It has to be
        // handed over once the login reply is in and before their first request.
        c->SetUID(login.GetUID());
    }
    server.Reply("16", "f|16|r|s|t|100|");
    login.Update();   // the keep-alive goes at once
    EXPECT_TRUE(PumpUntilIdle(login));
    ServedRequest keepAlive;
    ASSERT_TRUE(server.Next(keepAlive));
    EXPECT_EQ(keepAlive.text, "f|16|i|1207|u|1234|t|99|");
    user.sendGetUserInfo(nullptr);
    EXPECT_EQ(served(user, "81", "f|81|r|s|k|1234|k|bob|"), "f|81|i|1207|u|1234|");
    friends.sendGetUserFriends(0, 0);
    // The record stops after the name. It still counts as a friend, and the fields it lacks do not
    // make the list fail.
    EXPECT_EQ(served(friends, "61", "f|61|r|s|c|1|l|7^ann|"), "f|61|i|1207|u|1234|a|0|c|0|");
    messages.SendGetMessageCount(-1, 0);
    EXPECT_EQ(served(messages, "74", "f|74|r|s|x^0^1^0|"), "f|74|i|1207|u|1234|");
    login.SendLogout();
    // The logout carries 100, the stamp from the keep-alive reply, and no longer the 99 from the
    // login.
    EXPECT_EQ(served(login, "17", "f|17|r|s|"), "f|17|i|1207|u|1234|t|100|");
    // All four components share one recorder, so the list shows the order across connections. The
    // login's three reports have empty texts, while the other components pass their payload on
    // besides parsing it.
    ExpectReports({{Report::Success, 15, 0, "", 0},
                   {Report::Success, 16, 0, "", 0},
                   {Report::Success, 81, 0, "k|1234|k|bob|", 0},
                   {Report::Success, 61, 0, "c|1|l|7^ann|", 0},
                   {Report::Success, 74, 0, "x^0^1^0|", 0},
                   {Report::Success, 17, 0, "", 0}});
    EXPECT_STREQ(user.getUserName(), "bob");
    EXPECT_STREQ(friends.GetName(0), "ann");
    EXPECT_EQ(messages.getMsgCount(1, 1), 1);
    EXPECT_FALSE(login.IsLoggedIn());
}
