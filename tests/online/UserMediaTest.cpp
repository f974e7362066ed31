// The user service's avatars, icons, stored data, trophies and feeds: requests as the test
// server decodes them, replies as the user object keeps them, and the RSS model over the XML
// layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Online/SkarnRss.h"
#include "Online/SkarnUser.h"
#include "platform/slim/SlimXml.h"
#include "tests/support/WebServiceFixture.h"

namespace {
// Fixture for tests that drive one SkarnUser in two ways: Run sends a request and lets the
// scripted reply come back through the user object, while direct calls to the process methods feed
// it reply text without the server. Each test starts with a fresh user and an empty observer, so
// state carries over only between the steps of one test, and several tests build on that.
class UserMediaTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        LoadServiceConfig();
        user.reset(new SkarnUser());
        user->RegisterObserver(&observer);
        // The UID shows up as the u field of the expected requests, as in "f|70|i|1207|u|42|".
        user->SetUID("42");
    }

    // Scripts reply for fid and sends; the request text ("" when nothing went out).
    std::string Run(int fid, std::string const& payload, std::function<int()> const& send) {
        // Cleared so that a test can count just the reports of this request.
        observer.reports.clear();
        server.Reply(std::to_string(fid), datakit::WebReply('f', fid, true, {payload}));
        // A send that returns 0 was refused, so there is nothing to pump for and no request to
        // take from the server.
        if (send() == 0) return "";
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns a string.
        EXPECT_TRUE(PumpUntilIdle(*user));
        ServedRequest request;
        // Taking the request here leaves the next Run to read its own.
        return server.Next(request) ? request.text : "";
    }

    // Returns the text of a stray request instead of a bool, so a failed check shows what was
    // sent.
    std::string Nothing() {
        ServedRequest request;
        return server.Next(request, 200) ? request.text : "";
    }

    std::unique_ptr<SkarnUser> user;
    RecordingObserver observer;
};

// Building a std::string from a null pointer is undefined, so null becomes "(null)". This also
// keeps a missing value distinct from an empty one.
std::string Text(const char* text) {
    return text != nullptr ? text : "(null)";
}
}

TEST_F(UserMediaTest, AvatarRepliesFillTheOwnOrTheOtherUsersFields) {
    // A null name asks for the user's own avatar: the request has no n field, and a reply without
    // a name fills the own key and date.
    EXPECT_EQ(Run(70, datakit::AvatarReplyFields("", "K1", "D1"), [&] { return user->sendGetUserAvatar(nullptr, false); }),
              "f|70|i|1207|u|42|");
    EXPECT_EQ(Text(user->getUserAvatarKey()), "K1");
    EXPECT_EQ(Text(user->getUserAvatarLastUpdate()), "D1");
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].text, "d|K1|t|D1");

    // With a name the request gains n|bob|, and the reply goes to the other user's fields. The own
    // key must still be K1 afterwards.
    EXPECT_EQ(Run(70, datakit::AvatarReplyFields("bob", "K2", "D2"), [&] { return user->sendGetUserAvatar("bob", false); }),
              "f|70|i|1207|u|42|n|bob|");
    EXPECT_EQ(Text(user->getOtherUserName()), "bob");
    EXPECT_EQ(Text(user->getOtherAvatarKey()), "K2");
    EXPECT_EQ(Text(user->getOtherAvatarLastUpdate()), "D2");
    EXPECT_EQ(Text(user->getUserAvatarKey()), "K1");

    // An empty key in the reply does not wipe the stored one: K1 stays while the date moves on to
    // D3.
    Run(70, datakit::AvatarReplyFields("", "", "D3"), [&] { return user->sendGetUserAvatar(nullptr, false); });
    EXPECT_EQ(Text(user->getUserAvatarKey()), "K1");
    EXPECT_EQ(Text(user->getUserAvatarLastUpdate()), "D3");

    // over-long keys and names are cut to their fields
    user->processUserAvatar(("n|" + std::string(40, 'n') + "|d|" + std::string(80, 'k')).c_str());
    // 40 characters come back as 15 and 80 as 31, which leaves room for a terminator in 16 and 32
    // bytes.
    EXPECT_EQ(Text(user->getOtherUserName()), std::string(15, 'n'));
    EXPECT_EQ(Text(user->getOtherAvatarKey()), std::string(31, 'k'));

    // the avatar list: outside its entries null and 0
    user->processUserAvatarList("a^2020^1|b^2021^3");
    // Entries are split by | and their parts by ^, with the key first and the status third. Index
    // 1 therefore gives "b" and 3, and index 2 is one past the end.
    EXPECT_EQ(user->getAvatarCount(), 2);
    EXPECT_EQ(Text(user->getAvatarKey(1)), "b");
    EXPECT_EQ(user->getAvatarStatus(1), 3);
    EXPECT_EQ(user->getAvatarStatus(2), 0);
    EXPECT_EQ(user->getAvatarKey(-1), nullptr);
}

TEST_F(UserMediaTest, RefusedRequestsAndTrophyIcons) {
    // Each row is a call that must be refused before anything is sent. Some refusals reach the
    // observer as a failure and others only show in the return value 0.
    struct Case {
        const char* name;
        std::function<int()> send;
        int failure;   // the fid reported as refused, 0: nothing reported
    } const cases[] = {
        {"stored data without a key", [&] { return user->sendGetUserStoreData(nullptr, nullptr, false); }, 65},
        {"trophy icon kind 3", [&] { return user->sendGetTrophyIcon(5, 3); }, 0},
        {"live feeds 0", [&] { return user->sendGetLiveFeeds(0); }, 0},
        {"live feeds 21", [&] { return user->sendGetLiveFeeds(21); }, 0},
        {"award without ids", [&] { return user->sendAwardTrophy(nullptr, 1); }, 85},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        observer.reports.clear();
        EXPECT_EQ(c.send(), 0);
        if (c.failure != 0) {
            ASSERT_EQ(observer.reports.size(), 1u);
            EXPECT_EQ(observer.reports[0].kind, Report::Failure);
            EXPECT_EQ(observer.reports[0].fid, c.failure);
            EXPECT_EQ(observer.reports[0].code, -100);
        } else {
            EXPECT_TRUE(observer.reports.empty());
        }
    }
    // Checked once after the loop: none of the refused calls may have reached the server.
    EXPECT_EQ(Nothing(), "");
    // an award list longer than its 256 bytes is refused, never cut
    std::vector<int> many(60, 1234567);
    observer.reports.clear();
    // 60 ids of seven digits make 420 characters even before the separators, well over the limit.
    EXPECT_EQ(user->sendAwardTrophy(many.data(), static_cast<int>(many.size())), 0);
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].code, -100);

    int const ids[] = {3, 7, 9};
    // The ids are joined by commas with none after the last one.
    EXPECT_EQ(Run(85, "", [&] { return user->sendAwardTrophy(ids, 3); }), "f|85|i|1207|u|42|t|3,7,9|");
    // Kind 2 is the highest accepted here, since 3 is refused above. Its reply carries both icons:
    // the a field is read back as icon 1 and the b field as icon 0.
    EXPECT_EQ(Run(84, "a|ICON1|b|ICON0", [&] { return user->sendGetTrophyIcon(5, 2); }),
              "f|84|i|1207|u|42|t|5|rt|2|");
    EXPECT_EQ(Text(user->getTrophyIcon(1)), "ICON1");
    EXPECT_EQ(Text(user->getTrophyIcon(0)), "ICON0");
    // 20 is accepted while 0 and 21 are refused above, which pins both ends of the range.
    EXPECT_EQ(Run(111, datakit::LiveFeedFields({{"ann", "won"}, {"cid", ""}}), [&] { return user->sendGetLiveFeeds(20); }),
              "f|111|i|1207|u|42|c|20|");
    // ASSERT, because the next lines dereference the returned records and getLiveFeed gives null
    // past the end.
    ASSERT_EQ(user->getLiveFeedCount(), 2);
    EXPECT_EQ(Text(user->getLiveFeed(0)->second), "won");
    EXPECT_EQ(Text(user->getLiveFeed(1)->second), "");
    // a count above the records the reply carries makes no empty records
    user->processLiveFeeds("9|a^b");
    // The reply claims 9 records but holds one, so index 1 is already outside the list.
    EXPECT_EQ(user->getLiveFeed(1), nullptr);
    // The -1 and the null name add no fields, so the request ends right after the UID.
    EXPECT_EQ(Run(87, "", [&] { return user->sendGetUserGameTrophyList(-1, nullptr, false); }), "f|87|i|1207|u|42");
    // the stored data item: own, or another user's
    Run(65, "n|bob|ITEM", [&] { return user->sendGetUserStoreData("k1", "bob", false); });
    EXPECT_EQ(Text(user->getUserData()), "ITEM");
    EXPECT_EQ(Text(user->getOtherUserName()), "bob");
}

TEST_F(UserMediaTest, TheAdvertisementFeedGrowsByEachDocument) {
    // The seventh value is empty and the eighth is 64. The width and height checks below read
    // these two, so an empty element must stay empty and not take its neighbour's value.
    datakit::RssItem first{"Spring offensive", "New maps", "http://example.invalid/1", "11", "png", "2048", "", "64", "3"};
    datakit::RssItem second = first, third = first;
    second.title = "Second";
    third.title = "Third";
    // One channel with three items. The insert below searches for the first "<item>" after the
    // first "</item>", so the stray element lands between items one and two.
    std::string document = datakit::RssDocument({{"News", "http://example.invalid", "Front news", {first, second, third}}});
    // a stray element between the items is not an item
    document.insert(document.find("<item>", document.find("</item>")), "<note>skip</note>");
    EXPECT_EQ(Run(88, document, [&] { return user->sendGetAdvRSS(-1); }), "f|88|i|1207|u|42|");
    ASSERT_EQ(user->getFeeds().channels.size(), 1u);
    // The reference is used only until the next Run, which adds a channel and could move the
    // stored ones.
    channel const& news = user->getFeeds().channels[0];
    EXPECT_EQ(news.description, "Front news");
    // Three items show that the walk steps over the stray element and goes on, instead of stopping
    // there or counting it.
    ASSERT_EQ(news.items.size(), 3u);
    EXPECT_EQ(news.items[0].title, "Spring offensive");
    EXPECT_EQ(news.items[1].title, "Second");
    EXPECT_EQ(news.items[2].title, "Third");
    EXPECT_EQ(news.items[0].width, "");
    EXPECT_EQ(news.items[0].height, "64");

    // A second document is appended after the first and does not replace it, and a channel without
    // items still counts.
    Run(88, datakit::RssDocument({{"More", "", "", {}}}), [&] { return user->sendGetAdvRSS(2); });
    ASSERT_EQ(user->getFeeds().channels.size(), 2u);
    EXPECT_EQ(user->getFeeds().channels[1].title, "More");

    // documents that add nothing
    std::string const nothing[] = {
        "<feed><channel><title>x</title></channel></feed>",
        "\xEF\xBB\xBF" + datakit::RssDocument({{"BOM", "", "", {}}}),
        "<r",
        "<rss><channel><title>cut",
        "<rss>" + std::string(slim::XmlDocument::kMaxText, ' ') + "<channel/></rss>",
    };
    // The rows are a root other than rss, a byte order mark before the root, a broken start tag, a
    // document that ends inside a title, and one longer than kMaxText. The cut one matters most:
    // its channel has begun, yet no part of it may be kept.
    for (std::string const& text : nothing) {
        user->processGetADV_RSS(text.data(), static_cast<int>(text.size()));
        // The message shows only the first 40 characters, because the last row is more than
        // kMaxText long.
        EXPECT_EQ(user->getFeeds().channels.size(), 2u) << text.substr(0, 40);
    }
    // no entity of the document's own expands
    std::string const custom = "<!DOCTYPE rss [<!ENTITY big \"boom\">]><rss><channel><title>&big;</title></channel></rss>";
    user->processGetADV_RSS(custom.data(), static_cast<int>(custom.size()));
    // The document itself is accepted and adds a third channel. Only the replacement text must not
    // appear, and the test leaves open what the title holds instead.
    ASSERT_EQ(user->getFeeds().channels.size(), 3u);
    EXPECT_EQ(user->getFeeds().channels[2].title.find("boom"), std::string::npos);
}
