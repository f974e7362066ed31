// The shared web-request mechanism against the test server: reply dispatch, time-outs on
// the settable clock, cancel, network errors.
#include <gtest/gtest.h>

#include <string>

#include "Online/SkarnHttp.h"
#include "Online/SkarnSocket.h"
#include "Online/SkarnWebComponent.h"
#include "platform/Clock.h"
#include "tests/support/WebServiceFixture.h"

namespace {
// The smallest usable component: it loads the configuration and creates the HTTP object, then adds
// no behaviour, so the tests see what SkarnWebComponent itself does.
class PlainComponent : public SkarnWebComponent {
public:
    PlainComponent() {
        LoadConfig();
        CreateHttp();
    }
};
}

// Fixture for tests that move a component forward by hand. Nothing advances unless Update is
// called, directly or through the pump helpers, which lets a test stop a request midway, shift the
// clock and look at the result of a single Update.
class WebComponentTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        LoadServiceConfig();
        component = new PlainComponent();
        component->RegisterObserver(&observer);
    }
    // The component goes before the base fixture is torn down, the reverse of SetUp. The observer
    // is a member and so outlives the component it is registered with.
    void TearDown() override {
        delete component;
        OnlineTest::TearDown();
    }
    // Pumps until the request is out and the component waits for the reply.
    bool WaitForReplyStage() {
        // The time-out and cancel tests need a request that is already sent but unanswered, and
        // the socket state is what tells them so.
        return PumpUntil([&] { component->Update(); },
                         [&] { return component->GetHttp()->GetSocket()->GetState() == SKSOCKET_STATE_WAIT_RESPONSE; });
    }

    RecordingObserver observer;
    PlainComponent* component = nullptr;
};

TEST_F(WebComponentTest, ReplyDispatch) {
    // Status s gives a success with the rest of the reply as its text. Status e gives a failure
    // with the number after it, or 0 if there is none. Any other status, even s with a newline, is
    // dropped without a report. A reply whose head is not as expected is a network error with fid
    // 0. A g reply is reported 500 higher, so 112 becomes 612, which keeps it apart from an f
    // reply with the same number.
    struct Case {
        const char* request;
        const char* reply;
        std::vector<Report> expected;
    } cases[] = {
        {"f|5|i|1|u|x|", "f|5|r|s|a|b", {{Report::Success, 5, 0, "a|b", 3}}},
        {"f|5|i|1|u|x|", "f|5|r|e|12", {{Report::Failure, 5, 12, "", 0}}},
        {"f|5|i|1|u|x|", "f|5|r|e", {{Report::Failure, 5, 0, "", 0}}},
        {"g|112|i|1|u|x", "g|112|r|s|top", {{Report::Success, 612, 0, "top", 3}}},
        {"f|5|i|1|u|x|", "f|5|r|s", {{Report::Success, 5, 0, "", 0}}},
        {"f|5|i|1|u|x|", "f|5|r|x", {}},
        {"f|5|i|1|u|x|", "f|5|r|s\n", {}},
        {"f|5|i|1|u|x|", "f|5|q|s", {{Report::NetworkError, 0, 0, "", 0}}},
        {"f|5|i|1|u|x|", "q", {{Report::NetworkError, 0, 0, "", 0}}},
        {"f|5|i|1|u|x|", "", {{Report::NetworkError, 0, 0, "", 0}}},
        {"f|5|i|1|u|x|", "ff|5|r|s", {{Report::NetworkError, 0, 0, "", 0}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.reply);
        observer.reports.clear();
        // The second field is the function id, which the server uses to find the scripted reply.
        std::vector<std::string> fields = SplitFields(c.request);
        server.Reply(fields[1], c.reply);
        ASSERT_TRUE(component->SendByGet(c.request));
        ASSERT_TRUE(PumpUntilIdle(*component));
        // The sizes must match before the loop indexes both lists. For rows that expect nothing,
        // this is the whole check on the reports.
        ASSERT_EQ(observer.reports.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(observer.reports[i].kind, c.expected[i].kind);
            EXPECT_EQ(observer.reports[i].fid, c.expected[i].fid);
            EXPECT_EQ(observer.reports[i].code, c.expected[i].code);
            EXPECT_EQ(observer.reports[i].text, c.expected[i].text);
            // The length is reported beside the text: "a|b" gives 3, and a bare s gives an empty
            // text with 0.
            EXPECT_EQ(observer.reports[i].length, c.expected[i].length);
        }
        ServedRequest request;
        // Taken in every round, also where the reply was bad, so that the next row does not read
        // this row's request.
        ASSERT_TRUE(server.Next(request));
        EXPECT_EQ(request.text, c.request);   // the blob decodes to the request text
        EXPECT_EQ(request.version, "3");
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, ServiceURL());
    }
}

TEST_F(WebComponentTest, AnErrorStatusIsANetworkErrorWhateverItsBody) {
    // The body reads as a success; only a 2xx status lets it through (a proxy's or the
    // server's error page is never parsed as a reply).
    struct Case {
        const char* status;
        Report::Kind kind;
    } const cases[] = {
        {"200 OK", Report::Success},
        {"500 Internal Server Error", Report::NetworkError},
        {"403 Forbidden", Report::NetworkError},
        {"307 Temporary Redirect", Report::NetworkError},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.status);
        observer.reports.clear();
        // Raw is used because the status line itself varies here. The Content-Length of 11 matches
        // the body f|5|r|s|a|b exactly, so the status is the only difference between the rows.
        server.Raw("5", {std::string("HTTP/1.1 ") + c.status + "\r\nContent-Length: 11\r\n\r\nf|5|r|s|a|b"});
        ASSERT_TRUE(component->SendByGet("f|5|i|1|u|x|"));
        ASSERT_TRUE(PumpUntilIdle(*component));
        ASSERT_EQ(observer.reports.size(), 1u);
        // The 307 row shows that a redirect is reported as an error too and not followed to a
        // success.
        EXPECT_EQ(observer.reports[0].kind, c.kind);
        ServedRequest request;
        ASSERT_TRUE(server.Next(request));
    }
}

TEST_F(WebComponentTest, PostCarriesTheBlobInItsBody) {
    server.Reply("98", "f|98|r|s|d|text");
    ASSERT_TRUE(component->SendByPost("f|98|i|1207|u|7|l|EN|"));
    ASSERT_TRUE(PumpUntilIdle(*component));
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].fid, 98);
    ServedRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ(request.method, "POST");
    // The server decodes the body to the same text that was passed in, so POST and GET differ in
    // where the blob travels and not in what it says.
    EXPECT_EQ(request.text, "f|98|i|1207|u|7|l|EN|");
    EXPECT_EQ(request.version, "3");
}

TEST_F(WebComponentTest, GetAndPostTimeOutAfter18000ms) {
    // The last row expects 112 and not 612: a time-out reports the id as it was sent, while a g
    // reply is reported with 500 added.
    struct Case {
        bool post;
        const char* request;
        int reported;
    } cases[] = {{false, "f|5|i|1|u|x|", 5}, {true, "f|6|i|1|u|x|", 6}, {false, "g|112|i|1|u|x", 112}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.request);
        observer.reports.clear();
        server.Silent(SplitFields(c.request)[1]);
        ASSERT_TRUE(c.post ? component->SendByPost(c.request) : component->SendByGet(c.request));
        // The request must be out before the clock moves, so that the time is measured against the
        // wait for the reply.
        ASSERT_TRUE(WaitForReplyStage());
        // The limit is exclusive. At exactly 18000 ms the request is still alive, and one more
        // millisecond ends it.
        Clock::Advance(18000);
        component->Update();
        EXPECT_TRUE(observer.reports.empty());
        Clock::Advance(1);
        component->Update();
        ASSERT_EQ(observer.reports.size(), 1u);
        EXPECT_EQ(observer.reports[0].kind, Report::Timeout);
        EXPECT_EQ(observer.reports[0].fid, c.reported);
        EXPECT_FALSE(component->IsRequestInProgress());
        EXPECT_EQ(component->GetHttp()->GetSocket()->GetState(), SKSOCKET_STATE_CANCELLED);   // socket closed
        // A further Update must not report the same time-out again.
        component->Update();
        EXPECT_EQ(observer.reports.size(), 1u);
        server.Clear();
    }
}

TEST_F(WebComponentTest, CancelIsSilent) {
    server.Silent("5");
    ASSERT_TRUE(component->SendByGet("f|5|i|1|u|x|"));
    ASSERT_TRUE(WaitForReplyStage());
    component->Cancel();
    EXPECT_FALSE(component->IsRequestInProgress());
    // -1 means that no request is pending, as opposed to 0, which a request without an id gets.
    EXPECT_EQ(component->GetPendingFunctionId(), -1);
    // Far beyond the 18000 ms limit, so a timer that survived the cancel would show up as a
    // report.
    Clock::Advance(60000);
    component->Update();
    EXPECT_TRUE(observer.reports.empty());
}

TEST_F(WebComponentTest, SendingWhileBusyCancelsTheRunningRequest) {
    // Request 5 is never answered, so it is certain to be still running when request 6 is sent.
    server.Silent("5");
    server.Reply("6", "f|6|r|s|done");
    ASSERT_TRUE(component->SendByGet("f|5|i|1|u|x|"));
    ASSERT_TRUE(WaitForReplyStage());
    // Sending while busy succeeds: the new request takes over instead of being refused or queued.
    ASSERT_TRUE(component->SendByGet("f|6|i|1|u|x|"));
    ASSERT_TRUE(PumpUntilIdle(*component));
    // A single report, the one for 6, shows that the replaced request ends as silently as a
    // cancelled one.
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].fid, 6);
    EXPECT_EQ(observer.reports[0].text, "done");
}

TEST_F(WebComponentTest, NetworkErrorsAndRefusals) {
    // The server drops the connection instead of answering, which must end the request with a
    // report and not leave it waiting for the time-out.
    server.Drop("5");
    ASSERT_TRUE(component->SendByGet("f|5|i|1|u|x|"));
    ASSERT_TRUE(PumpUntilIdle(*component));
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].kind, Report::NetworkError);

    // A request without a second field has pending id 0.
    server.Silent("*");
    ASSERT_TRUE(component->SendByGet("f"));
    EXPECT_EQ(component->GetPendingFunctionId(), 0);
    // Ends the unanswered request, so that the in-progress check at the end of the test speaks
    // only about the refused one.
    component->Cancel();

    // Too long for a GET: refused with -100, nothing sent.
    observer.reports.clear();
    // The 900 characters of the m field alone push the request over what a GET may carry.
    std::string longRequest = "f|9|i|1|u|x|m|" + std::string(900, 'z') + "|";
    EXPECT_FALSE(component->SendByGet(longRequest.c_str()));
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].kind, Report::Failure);
    // The refusal still names fid 9, read from the request text although nothing was sent.
    EXPECT_EQ(observer.reports[0].fid, 9);
    EXPECT_EQ(observer.reports[0].code, -100);
    // A refused request leaves the component idle, so the caller can send again without a Cancel.
    EXPECT_FALSE(component->IsRequestInProgress());
}

TEST(RequestText, BoundsAndSeparators) {
    SkarnRequestText text;
    text.Append("f|%d|", 5);
    // CheckValues only judges the values and adds nothing to the text, which is still "f|5|"
    // below. A null value counts as acceptable.
    text.CheckValues({"plain", nullptr});
    EXPECT_TRUE(text.IsValid());
    EXPECT_STREQ(text.Text(), "f|5|");
    // A separator inside a value would split it in two and shift the fields after it, so the whole
    // text becomes invalid.
    text.CheckValues({"a|b"});
    EXPECT_FALSE(text.IsValid());
    SkarnRequestText full;
    // kSize characters leave no room for the terminator, so the text is marked invalid and not
    // passed off as complete.
    full.Append("%s", std::string(SkarnRequestText::kSize, 'x').c_str());
    EXPECT_FALSE(full.IsValid());

    char masked[128];
    // The values after p, np and vp are replaced, while the field names, the separators and the
    // user name stay readable. The result goes into the caller's buffer, and the request text
    // itself is left alone.
    SkarnWebComponent::MaskSecrets("f|50|i|1|u|bob|p|old|np|new|vp|new|", masked, sizeof(masked));
    EXPECT_STREQ(masked, "f|50|i|1|u|bob|p|***|np|***|vp|***|");
}
