// Login, profile and state, messages and friends end to end against the test server: the
// request each sends as the server decodes it, and each reply as the observer gets it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Online/Porting.h"
#include "Online/SkarnHttp.h"
#include "Online/SkarnLogin.h"
#include "Online/SkarnMessage.h"
#include "Online/SkarnSocket.h"
#include "Online/SkarnUser.h"
#include "Online/SkarnUserFriend.h"
#include "platform/Clock.h"
#include "tests/support/WebServiceFixture.h"

class ServicesTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        LoadServiceConfig();
    }

    template <class Component>
    std::unique_ptr<Component> Make() {
        std::unique_ptr<Component> component(new Component());
        component->RegisterObserver(&observer);
        component->SetUID("42");
        return component;
    }

    // Scripts the reply for fid, runs send() to the end, and returns the request text the
    // server decoded ("" when nothing arrived).
    std::string Run(SkarnWebComponent& component, int fid, std::string const& reply, std::function<int()> const& send) {
        observer.reports.clear();
        server.Reply(std::to_string(fid), reply);
        int result = send();
        if (result == 0) return "";
        EXPECT_TRUE(PumpUntilIdle(component));
        ServedRequest request;
        return server.Next(request) ? request.text : "";
    }

    void ExpectOnly(Report::Kind kind, int fid, int code = 0) {
        ASSERT_EQ(observer.reports.size(), 1u);
        EXPECT_EQ(observer.reports[0].kind, kind);
        EXPECT_EQ(observer.reports[0].fid, fid);
        EXPECT_EQ(observer.reports[0].code, code);
    }

    void ExpectNothingSent() {
        ServedRequest request;
        EXPECT_FALSE(server.Next(request, 200));
    }

    RecordingObserver observer;
};

// ---- login

TEST_F(ServicesTest, LoginRequestAndReply) {
    auto login = Make<SkarnLogin>();
    login->SetUID(nullptr);
    std::string text = Run(*login, 15, "f|15|r|s|u|42|t|7|un|1001|n|bob|gct|g1|rest", [&] {
        return login->SendLogin("bob", "s3cret", "UD", 1, "tok", "EN", true);
    });
    EXPECT_EQ(text, "f|15|i|1207|u|bob|p|s3cret|o|1|d|tok|un|1|n|1|l|EN|udid|UD|nuvelo|1|ver|1.0.3|");
    ExpectOnly(Report::Success, 15);
    EXPECT_EQ(observer.reports[0].text, "rest");
    EXPECT_TRUE(login->IsLoggedIn());
    EXPECT_STREQ(login->GetUID(), "42");
    EXPECT_EQ(login->getTValue(), 7);
    EXPECT_STREQ(login->getUserNumber(), "1001");
    EXPECT_STREQ(login->getUserName(), "bob");
    EXPECT_STREQ(login->getGct(), "g1");
    EXPECT_STREQ(login->getLoginLanguage(), "EN");

    // The stored t value goes back between l and udid.
    text = Run(*login, 15, "f|15|r|s|u|42|t|8", [&] { return login->SendLogin("bob", "s3cret", "", 0, nullptr, "EN", false); });
    EXPECT_EQ(text, "f|15|i|1207|u|bob|p|s3cret|un|1|n|1|l|EN|t|7|udid||nuvelo|0|ver|1.0.3|");
    EXPECT_EQ(login->getTValue(), 8);
}

TEST_F(ServicesTest, LoginReplyVariants) {
    struct Case {
        const char* reply;
        Report::Kind kind;
        int code;
        bool loggedIn;
        const char* userName;
    } cases[] = {
        {"f|15|r|s|u|43|x|5", Report::Failure, 40, false, nullptr},
        {"f|15|r|s|v|43", Report::Failure, 40, false, nullptr},
        {"f|15|r|s|u|43|t|2|n|ann", Report::Success, 0, true, nullptr},   // "n" eaten by the "un" test
        {"f|15|r|e|3", Report::Failure, 3, false, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.reply);
        auto login = Make<SkarnLogin>();
        Run(*login, 15, c.reply, [&] { return login->SendLogin("ann", "pw", nullptr, 0, nullptr, nullptr, true); });
        ExpectOnly(c.kind, 15, c.code);
        EXPECT_EQ(login->IsLoggedIn(), c.loggedIn);
        EXPECT_EQ(login->getUserName(), c.userName);
    }
}

TEST_F(ServicesTest, LoginRefusalsAndRegisterFailure48) {
    auto login = Make<SkarnLogin>();
    observer.reports.clear();
    EXPECT_EQ(login->SendLogin(nullptr, "pw", nullptr, 0, nullptr, nullptr, true), 0);
    ExpectOnly(Report::Failure, 15, -100);
    observer.reports.clear();
    EXPECT_EQ(login->sendRegister("bob", "pw", nullptr, "de", true, nullptr, true, nullptr, true), 0);
    ExpectOnly(Report::Failure, 11, -100);
    observer.reports.clear();
    EXPECT_EQ(login->SendLogin("bob", "pw|u|admin", nullptr, 0, nullptr, nullptr, true), 0);   // would add fields
    ExpectOnly(Report::Failure, 15, -100);
    ExpectNothingSent();

    std::string text = Run(*login, 11, "f|11|r|e|48|u|bob2", [&] {
        return login->sendRegister("bob", "pw", "b@x", "de", true, "UD", false, nullptr, true);
    });
    EXPECT_EQ(text, "f|11|i|1207|u|bob|p|pw|e|b@x|c|de|ef|1|o|0|udid|UD|ver|1.0.3|nuvelo|1|");
    ExpectOnly(Report::Failure, 11, 48);
    EXPECT_STREQ(login->getSuggestedUserName(), "bob2");

    auto other = Make<SkarnLogin>();
    Run(*other, 11, "f|11|r|e|48|x|bob2", [&] { return other->sendRegister("b", "p", "e", "c", false, nullptr, false, nullptr, false); });
    ExpectOnly(Report::Failure, 11, 48);
    EXPECT_EQ(other->getSuggestedUserName(), nullptr);
}

TEST_F(ServicesTest, KeepAliveTiming) {
    auto login = Make<SkarnLogin>();
    login->Update();
    ExpectNothingSent();   // logged out: never

    Run(*login, 15, "f|15|r|s|u|42|t|5", [&] { return login->SendLogin("bob", "pw", nullptr, 0, nullptr, nullptr, true); });
    std::string text = Run(*login, 107, "f|107|r|s|127.0.0.1:9000", [&] { return login->SendGetLobbyServer(); });
    EXPECT_EQ(text, "f|107|i|1207|u|42|");
    ExpectOnly(Report::Success, 107);
    EXPECT_EQ(observer.reports[0].text, "127.0.0.1:9000");

    server.Reply("16", "f|16|r|s|t|9");
    Clock::Advance(90000 - 5);   // the look-up took a few ms of pumping on the frozen clock: none
    login->Update();
    EXPECT_FALSE(login->IsRequestInProgress());
    Clock::Advance(6);
    login->Update();
    EXPECT_TRUE(login->IsRequestInProgress());
    ASSERT_TRUE(PumpUntilIdle(*login));
    ServedRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ(request.text, "f|16|i|1207|u|42|");
    EXPECT_EQ(login->getTValue(), 9);

    // A due keep-alive waits while another request runs.
    Clock::Advance(89990);
    server.Silent("95");
    login->SendGetProductInfo("EN");
    Clock::Advance(20);
    login->Update();
    EXPECT_EQ(login->GetPendingFunctionId(), 95);
    login->Cancel();
    login->Update();   // now it goes
    EXPECT_EQ(login->GetPendingFunctionId(), 16);
    login->Cancel();

    Run(*login, 17, "f|17|r|s", [&] { return login->SendLogout(); });
    EXPECT_FALSE(login->IsLoggedIn());
    Clock::Advance(200000);
    login->Update();
    EXPECT_FALSE(login->IsRequestInProgress());
}

TEST_F(ServicesTest, ProductsAndPushServer) {
    auto login = Make<SkarnLogin>();
    std::string text = Run(*login, 95, "f|95|r|s|7^1^Corvane|8^2^Other|", [&] { return login->SendGetProductInfo("EN"); });
    EXPECT_EQ(text, "f|95|i|1207|u|42|l|EN|");
    ASSERT_EQ(login->getProductListCount(), 3);
    EXPECT_EQ(login->getProductKwi(1), 8);
    EXPECT_EQ(login->getProductID(1), 2);
    EXPECT_STREQ(login->getProductName(0), "Corvane");
    EXPECT_STREQ(login->getProductName(2), "");
    EXPECT_EQ(login->getProductKwi(2), 0);
    EXPECT_EQ(login->getProductKwi(-1), -1);
    EXPECT_EQ(login->getProductKwi(3), -1);
    EXPECT_EQ(login->getProductName(3), nullptr);

    SKN_DEBUG_ENABLE_DATA_LOGS(true);
    text = Run(*login, 83, "f|83|r|s|10.0.0.1|2195|10.0.0.2|2196|/pub.pem|/key.pem|keypass", [&] { return login->SendGetAPNSInfo(4); });
    SKN_DEBUG_ENABLE_DATA_LOGS(false);
    EXPECT_EQ(text, "f|83|i|1207|u|42|t|4|");
    EXPECT_STREQ(login->getAPNSIP(), "10.0.0.1");
    EXPECT_EQ(login->getAPNSPort(), 2195);
    EXPECT_STREQ(login->getAPNSFeedBackIP(), "10.0.0.2");
    EXPECT_EQ(login->getAPNSFeedBackPort(), 2196);
    EXPECT_STREQ(login->getAPNSPublicPemPath(), "/pub.pem");
    EXPECT_STREQ(login->getAPNSPrivateKeyPemPath(), "/key.pem");
    EXPECT_STREQ(login->getAPNSPrivateKeyPassword(), "keypass");
    EXPECT_EQ(ReadFileText("log_recv.txt").find("keypass"), std::string::npos);
}

TEST_F(ServicesTest, SecretsStayOutOfDebugOutputAndLogs) {
    auto login = Make<SkarnLogin>();
    s_debugText.clear();
    SKN_DEBUG_ENABLE_DATA_LOGS(true);
    Run(*login, 15, "f|15|r|s|u|42|t|5", [&] { return login->SendLogin("bob", "s3cretPW", nullptr, 0, nullptr, nullptr, true); });
    auto user = Make<SkarnUser>();
    Run(*user, 50, "f|50|r|s", [&] { return user->sendChangePassword("bob", "s3cretPW", "n3wPW", "n3wPW"); });
    SKN_DEBUG_ENABLE_DATA_LOGS(false);
    std::string sent = ReadFileText("log_send.txt");
    EXPECT_NE(sent.find("f|15|i|1207|u|bob|p|***|"), std::string::npos);
    EXPECT_NE(sent.find("p|***|np|***|vp|***|"), std::string::npos);
    EXPECT_EQ(sent.find("s3cretPW"), std::string::npos);
    EXPECT_EQ(sent.find("n3wPW"), std::string::npos);
    EXPECT_EQ(s_debugText.find("s3cretPW"), std::string::npos);
    EXPECT_EQ(s_debugText.find(datakit::RequestBlob("s3cretPW").substr(0, 8)), std::string::npos);
    EXPECT_EQ(s_debugText.find("b="), std::string::npos);   // the request blob is never printed
}

// ---- user profile and state

TEST_F(ServicesTest, UserRequestTexts) {
    auto user = Make<SkarnUser>();
    struct Case {
        int fid;
        std::function<int()> send;
        const char* text;
    } cases[] = {
        {97, [&] { return user->sendSetUserState(2); }, "f|97|i|1207|u|42|a|2|"},
        {64, [&] { return user->sendGetUserState(nullptr, false); }, "f|64|i|1207|u|42"},
        {64, [&] { return user->sendGetUserState("bob", false); }, "f|64|i|1207|u|42|n|bob|"},
        {81, [&] { return user->sendGetUserInfo("1001", true); }, "f|81|i|1207|u|42|un|1001|"},
        {63, [&] { return user->sendGetUserGameList("bob", 0, 5, false); }, "f|63|i|1207|u|42|d|0|l|5|n|bob|"},
        {82, [&] { return user->sendUpdateUserInfo(nullptr, -1, nullptr, nullptr, nullptr, -1, "1990"); },
         "f|82|i|1207|u|42|birthday|1990|"},
        {82, [&] { return user->sendUpdateUserInfo(nullptr, -1, "de", nullptr, nullptr, -1, nullptr); },
         "f|82|i|1207|u|42|country|de"},
        {53, [&] { return user->sendGetCountry("bob", nullptr, true); }, "f|53|i|1207|u|bob|nf|1|"},
        {68, [&] { return user->sendPointUserReputation("ann", 5, false); }, "f|68|i|1207|u|42|n|ann|r|5|"},
        {14, [&] { return user->sendChangeUserName("bob", "pw", "bobby", true); }, "f|14|i|1207|u|bob|p|pw|nu|bobby|o|1|"},
        {57, [&] { return user->sendGetUsedApp(nullptr); }, "f|57|i|1207|u|42|"},
        {110, [&] { return user->sendSetUserMind(std::string(255, 'm').c_str()); },
         nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.fid);
        std::string text = Run(*user, c.fid, "f|" + std::to_string(c.fid) + "|r|s", c.send);
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_EQ(text, "f|110|i|1207|u|42|mind|" + std::string(255, 'm') + "|");
        }
        ExpectOnly(Report::Success, c.fid);
    }
}

TEST_F(ServicesTest, UserRefusals) {
    auto user = Make<SkarnUser>();
    struct Case {
        int fid;
        std::function<int()> send;
    } cases[] = {
        {97, [&] { return user->sendSetUserState(1); }},
        {97, [&] { return user->sendSetUserState(4); }},
        {50, [&] { return user->sendChangePassword("bob", "pw", "a1", "a2"); }},
        {53, [&] { return user->sendGetCountry(nullptr, nullptr, false); }},
        {68, [&] { return user->sendPointUserReputation("ann", 3, false); }},
        {63, [&] { return user->sendGetUserGameList(nullptr, -1, 0, false); }},
        {82, [&] { return user->sendUpdateUserInfo(nullptr, -1, nullptr, nullptr, nullptr, -1, nullptr); }},
        {51, [&] { return user->sendChangeEmail("bob", "pw", "a|b"); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.fid);
        observer.reports.clear();
        EXPECT_EQ(c.send(), 0);
        ExpectOnly(Report::Failure, c.fid, -100);
    }
    observer.reports.clear();
    EXPECT_EQ(user->sendSetUserMind(std::string(256, 'm').c_str()), 0);
    EXPECT_EQ(user->sendSetUserMind(""), 0);
    EXPECT_TRUE(observer.reports.empty());
    ExpectNothingSent();
}

TEST_F(ServicesTest, UserReplies) {
    auto user = Make<SkarnUser>();
    EXPECT_EQ(user->getCurrentUserState(), -1);
    EXPECT_EQ(user->getUserBestScore(), -1);

    Run(*user, 64, "f|64|r|s|t|2|g|name|a|7", [&] { return user->sendGetUserState(nullptr, false); });
    EXPECT_EQ(user->getCurrentUserState(), 2);
    EXPECT_STREQ(user->getStateText(), "name");
    EXPECT_EQ(user->getKwiInfo(), 7);
    EXPECT_EQ(user->getOtherUserName(), nullptr);
    ExpectOnly(Report::Success, 64);
    EXPECT_EQ(observer.reports[0].text, "t|2|g|name|a|7");

    Run(*user, 64, "f|64|r|s|n|bob|t|3|g|away|a|9", [&] { return user->sendGetUserState("bob", false); });
    EXPECT_EQ(user->getCurrentUserState(), 3);
    EXPECT_STREQ(user->getOtherUserName(), "bob");
    EXPECT_EQ(user->getKwiInfo(), 9);

    Run(*user, 64, "f|64|r|s|q|2", [&] { return user->sendGetUserState(nullptr, false); });
    EXPECT_EQ(user->getCurrentUserState(), -1);
    EXPECT_EQ(user->getKwiInfo(), -1);

    Run(*user, 63, "f|63|r|s|n|bob|p1^Game One^4|p2^Two^1|p3^Three^x", [&] { return user->sendGetUserGameList("bob", 0, 3, false); });
    EXPECT_EQ(user->getNumberUserGameList(), 3);
    EXPECT_STREQ(user->getUserGameName(1), "Two");
    EXPECT_EQ(user->getUserGameTrophy(0), 4);
    EXPECT_EQ(user->getUserGameTrophy(3), -1);
    EXPECT_EQ(user->getUserGamePID(3), nullptr);
    Run(*user, 63, "f|63|r|s|p1^A^1|p2^B^2|p3^C^3", [&] { return user->sendGetUserGameList(nullptr, 0, 3, false); });
    EXPECT_EQ(user->getNumberUserGameList(), 3);

    Run(*user, 67, "f|67|r|s|4.5", [&] { return user->sendGetReputation(nullptr, false); });
    EXPECT_DOUBLE_EQ(user->getUserReputation(), 4.5);
    EXPECT_EQ(user->getUserBadReputationCount(), 0);
    EXPECT_EQ(user->getUserGoodReputationCount(), 0);
    Run(*user, 67, "f|67|r|s|n|ann|2.5,3,9", [&] { return user->sendGetReputation("ann", false); });
    EXPECT_DOUBLE_EQ(user->getUserReputation(), 2.5);
    EXPECT_EQ(user->getUserGoodReputationCount(), 9);

    Run(*user, 69, "f|69|r|s|1234", [&] { return user->sendGetUserBestScore(nullptr, false); });
    EXPECT_EQ(user->getUserBestScore(), 1234);

    std::string longName(40, 'N');
    Run(*user, 81,
        "f|81|r|s|n|" + longName + "|v0|x|name|bobby|em|b@x|ef|1|c|de|ak|key|al|2024|rep|3|fn|Bob|ln|Smith|sx|1|bd|1990|"
        "ot|55|tt|12|v14|last",
        [&] { return user->sendGetUserInfo(longName.c_str(), false); });
    EXPECT_EQ(strlen(user->getOtherUserName()), 15u);   // cut to its 16 bytes
    EXPECT_STREQ(user->getUserName(), "bobby");
    EXPECT_STREQ(user->getEmail(), "b@x");
    EXPECT_TRUE(user->getEmailFlag());
    EXPECT_STREQ(user->getCountry(), "de");
    EXPECT_STREQ(user->getAvatarKey(), "key");
    EXPECT_DOUBLE_EQ(user->getUserReputation(), 3.0);
    EXPECT_STREQ(user->getLastName(), "Smith");
    EXPECT_TRUE(user->getSex());
    EXPECT_EQ(user->getOnlineTime(), 55);
    EXPECT_EQ(user->getTotalTrophy(), 12);

    Run(*user, 98, "f|98|r|s|d|terms|t|title", [&] { return user->sendGetGeneralConditions("EN"); });
    EXPECT_STREQ(user->getConditionsText(0), "terms");
    EXPECT_STREQ(user->getConditionsText(1), "title");
    ServedRequest request;
    Run(*user, 99, "f|99|r|s|be nice|really", [&] { return user->sendGetChatWarning(); });
    EXPECT_STREQ(user->getChatWarning(), "be nice|really");
    Run(*user, 81, "f|81|r|e|7", [&] { return user->sendGetUserInfo(nullptr, false); });
    ExpectOnly(Report::Failure, 81, 7);
}

// ---- messages

TEST_F(ServicesTest, MessageRequestTexts) {
    auto messages = Make<SkarnMessage>();
    struct Case {
        int fid;
        std::function<int()> send;
        const char* text;
    } cases[] = {
        {74, [&] { return messages->SendGetMessageCount(12, 0); }, "f|74|i|1207|u|42|t|4,8|r|0|"},
        {74, [&] { return messages->SendGetMessageCount(32, 0); }, "f|74|i|1207|u|42|t||r|0|"},
        {74, [&] { return messages->SendGetMessageCount(-1, 0); }, "f|74|i|1207|u|42|"},
        {75, [&] { return messages->SendGetMessageHeader(33, 1, 0, 10); }, "f|75|i|1207|u|42|t|1,32|r|1|a|0|c|10|"},
        {75, [&] { return messages->SendGetMessageHeader(-1, 1, 2, 3); }, "f|75|i|1207|u|42|r|1|a|2|c|3|"},
        {77, [&] { return messages->SendOnlineMessage("ann", 8, "Corvane", "join me", 7, false); },
         "f|77|i|1207|u|42|t|8|l|Corvane|o|join me|n|ann|"},
        {78, [&] { return messages->SendDeleteMessage(5); }, "f|78|i|1207|u|42|m|5|"},
        {92, [&] { return messages->SendGetMySentMessageHeader(0, 20); }, "f|92|i|1207|u|42|a|0|c|20|"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Run(*messages, c.fid, "f|" + std::to_string(c.fid) + "|r|s", c.send), c.text);
        ExpectOnly(Report::Success, c.fid);
    }
    observer.reports.clear();
    EXPECT_EQ(messages->SendOnlineMessage("ann", 1, "C", "o", 1, false), 0);
    ExpectOnly(Report::Failure, 77, -100);
    ExpectNothingSent();
}

TEST_F(ServicesTest, MessageReplies) {
    auto messages = Make<SkarnMessage>();
    Run(*messages, 74, "f|74|r|s|a^1^2^3|b^4^5^6|c^0^0^0|d^0^0^0|e^7^8^9|f^1^1^1", [&] { return messages->SendGetMessageCount(-1, 0); });
    EXPECT_EQ(messages->getMsgCount(2, 1), 5);
    EXPECT_EQ(messages->getMsgCount(16, 2), 9);
    EXPECT_EQ(messages->getMsgCount(3, 0), -1);
    EXPECT_EQ(messages->getMsgCount(1, 3), -1);

    EXPECT_EQ(messages->getCurrentMsgPosition(), -1);
    Run(*messages, 75, "f|75|r|s|x|3|y|5^8^hi^ann^9^2024^0|6^1^yo^bob^10^2025^3", [&] { return messages->SendGetMessageHeader(-1, 0, 0, 10); });
    ASSERT_EQ(messages->getMsgListCount(), 3);
    EXPECT_EQ(messages->getMsgReadState(0), 0);
    EXPECT_EQ(messages->getMsgReadState(1), 1);
    EXPECT_STREQ(messages->getMsgSender(0), "ann");
    EXPECT_STREQ(messages->getMsgSenderNumber(1), "10");
    EXPECT_EQ(messages->getMsgType(0), 8);
    EXPECT_EQ(messages->getMsgID(2), 0);           // more announced than present: empty entry
    EXPECT_STREQ(messages->getMsgTitle(2), "");
    EXPECT_EQ(messages->getMsgID(3), -1);
    EXPECT_EQ(messages->getMsgDesUserNameList(0), nullptr);

    Run(*messages, 76, "f|76|r|s|the body|with bar", [&] { return messages->SendReadMessage(6); });
    EXPECT_EQ(messages->getCurrentMsgPosition(), 1);
    EXPECT_STREQ(messages->getMsgBody(), "the body|with bar");

    Run(*messages, 92, "f|92|r|s|x|1|y|7^title^1,2^ann,bob^2024", [&] { return messages->SendGetMySentMessageHeader(0, 5); });
    EXPECT_EQ(messages->getMsgSender(0), nullptr);
    EXPECT_EQ(messages->getMsgType(0), -1);
    EXPECT_STREQ(messages->getMsgDesUserNameList(0), "ann,bob");
    char* second = messages->getMsgDesUserName(0, 1);
    char* third = messages->getMsgDesUserNumber(0, 2);
    EXPECT_STREQ(second, "bob");
    EXPECT_STREQ(third, "");
    delete[] second;
    delete[] third;
    EXPECT_EQ(messages->getMsgDesUserName(1, 0), nullptr);

    Run(*messages, 91, "f|91|r|s|17", [&] { return messages->SendGetMySentMessageCount(); });
    EXPECT_EQ(messages->getMySentMsgCount(), 17);
}

// ---- friends

TEST_F(ServicesTest, FriendRequestsAndReplies) {
    auto friends = Make<SkarnUserFriend>();
    EXPECT_EQ(Run(*friends, 59, "f|59|r|s", [&] { return friends->sendAddUserFriend("ann", "hello", false); }),
              "f|59|i|1207|u|42|n|ann|m|hello|");
    EXPECT_EQ(Run(*friends, 60, "f|60|r|s", [&] { return friends->sendDelUserFriend("1001", true); }),
              "f|60|i|1207|u|42|un|1001|");
    EXPECT_EQ(Run(*friends, 62, "f|62|r|s", [&] { return friends->sendConfirmUserFriend("ann", 5, false); }),
              "f|62|i|1207|u|42|n|ann|c|1|");

    std::string text = Run(*friends, 61, "f|61|r|s|x|2|y|9^ann^de^4.5,1,2^10^2^game^3^deu^k^t|8^bob^fr^7^0^4^^0^fr^^",
                           [&] { return friends->sendGetUserFriends(0, 0); });
    EXPECT_EQ(text, "f|61|i|1207|u|42|a|0|c|0|");
    ASSERT_EQ(friends->GetFriendsCount(), 2);
    EXPECT_STREQ(friends->GetName(0), "ann");
    EXPECT_DOUBLE_EQ(friends->GetReputation(0), 4.5);
    EXPECT_EQ(friends->GetBadReputationCount(0), 1);
    EXPECT_EQ(friends->GetGoodReputationCount(0), 2);
    EXPECT_EQ(friends->GetState(0), 2);
    EXPECT_STREQ(friends->GetLanguage(0), "de");   // two characters kept
    EXPECT_DOUBLE_EQ(friends->GetReputation(1), 7.0);
    EXPECT_EQ(friends->GetBadReputationCount(1), 0);
    EXPECT_EQ(friends->GetName(2), nullptr);
    EXPECT_EQ(friends->GetState(2), -1);
    EXPECT_EQ(friends->GetTrophy(2), -1);

    Run(*friends, 61, "f|61|r|s|x|0|y", [&] { return friends->sendGetUserFriends(0, 0); });
    EXPECT_EQ(friends->GetFriendsCount(), 0);
    EXPECT_EQ(friends->GetState(0), -1);
    EXPECT_EQ(friends->GetName(0), nullptr);

    EXPECT_EQ(Run(*friends, 73, "f|73|r|s|5", [&] { return friends->sendGetUserFriendsCount(); }), "f|73|i|1207|u|42|");
    EXPECT_EQ(friends->GetFriendsCount(), 5);
    EXPECT_EQ(friends->GetName(0), nullptr);

    Run(*friends, 61, "f|61|r|e|3", [&] { return friends->sendGetUserFriends(0, 0); });
    ExpectOnly(Report::Failure, 61, 3);

    observer.reports.clear();
    server.Silent("61");
    friends->sendGetUserFriends(0, 0);
    ASSERT_TRUE(PumpUntil([&] { friends->Update(); },
                          [&] { return friends->GetHttp()->GetSocket()->GetState() == SKSOCKET_STATE_WAIT_RESPONSE; }));
    Clock::Advance(18001);
    friends->Update();
    ExpectOnly(Report::Timeout, 61);
}
