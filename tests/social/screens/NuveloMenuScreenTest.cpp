// The overlay's main menu in the real overlay object against the test web services: the
// notice, the icon roads and their requests, the trophy account question, the periodic
// refresh, the three ways out, failures, and the main page's painting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "social/CNuvelo.h"
#include "social/NuveloGameHooks.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloUser.h"
#include "social/screens/NuveloStateMenu.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"
#include "tests/social/screens/ScreenRecordingHandler.h"
#include "tests/support/GLFixture.h"
#include "tests/support/NuveloRecorder.h"
#include "tests/support/WebServiceFixture.h"
#include "tools/datakit/formats/NuveloMenuReplies.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/formats/OnlineConfig.h"

using nuvelo::_event;

namespace {

// Drives a real CNuvelo overlay, its main menu on top, by touches and frames while a local server
// answers its web requests. SetUp prepares settings, texts and hooks; Open then logs in, loads the
// user and pushes the menu. A test scripts the replies first, taps, and runs frames until a view
// or screen shows, because replies are taken in only while frames run. The login, user and message
// objects are static members of NuveloState, so what one overlay loads outlives a single call, and
// each test case must drop its overlay before opening the next.
const int kAccount = 4242;
int s_leaderboardCalls = 0;

// Value initialisation zeroes the fields not set here. newPress follows from the phase, so it is
// true for kPressed and false for a hold or a release.
nuvelo::_event Touch(int phase, int x, int y) {
    nuvelo::_event e{};
    e.newPress = phase == _event::kPressed;
    e.phase = phase;
    e.x = x;
    e.y = y;
    return e;
}

datakit::NvlFriend Friend(std::string const& name) {
    datakit::NvlFriend f;
    f.number = "9";
    f.name = name;
    f.country = "DE";
    return f;
}

// The number must equal kAccount, because the trophy tests expect the file to be bound to the
// account that is logged in. The name and the total come back as "bob12" in the painting test.
datakit::NvlUserInfo Own() {
    datakit::NvlUserInfo info;
    info.number = std::to_string(kAccount);
    info.name = "bob";
    info.totalTrophy = 12;
    return info;
}

// The function id stands inside the reply as well as in the key the caller scripts it under, so
// both must agree. With ok false the payload is an error code, such as "48" or "1001" below.
std::string Reply(int fid, std::string const& payload, bool ok = true) {
    return datakit::WebReply('f', fid, ok, {payload});
}

class MenuScreenTest : public OnlineTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessPlatform()); }

    void SetUp() override {
        OnlineTest::SetUp();
        // A screen left alive by an earlier test would still share the static online objects, so
        // the test stops here before it resets them.
        ASSERT_EQ(NuveloState::m_instanceCount, 0);
        NuveloState::ResetSharedForTests();
        // The service address has to be in the configuration before Open builds the overlay, so
        // that its requests go to the test server.
        WriteOconf({{"SkarnetURL", ServiceURL()}, {"SKNPHPVerNo", "12"}});
        std::vector<std::string> texts;
        // Each text names its own index, so an expected "s141" says that string 141 was shown. The
        // table runs from s0 to s244; 196 and 24 are replaced because the menu fills in their
        // formats.
        for (int i = 0; i < 245; ++i) texts.push_back("s" + std::to_string(i));
        texts[196] = "bind %s to %s?";
        texts[24] = "%d new";
        datakit::Bytes offsets, block;
        std::string error;
        ASSERT_TRUE(datakit::NvlStringTable(texts, offsets, block, error)) << error;
        ASSERT_TRUE(datakit::WriteFile(SavePath("nvl_str.pak"),
                                       datakit::NvlPack({{"EN.off", offsets}, {"EN.bin", block}}, 0)));
        s_leaderboardCalls = 0;
        // A lambda without captures cannot reach the fixture, so the calls are counted in a
        // file-level variable. TearDown puts the default hooks back.
        GetNuveloGameHooks().enterLeaderBoard = [] { ++s_leaderboardCalls; };
    }
    void TearDown() override {
        // The overlay must go before the count is checked: its screens are counted in
        // m_instanceCount until they are destroyed.
        m_nuvelo.reset();
        GetNuveloGameHooks() = NuveloGameHooks();
        EXPECT_EQ(NuveloState::m_instanceCount, 0);
        OnlineTest::TearDown();
    }

    // The overlay with Login at the bottom, a web login and the user's information done
    // (unread message counts when given), then the menu pushed.
    void Open(int const (*counts)[3] = nullptr) {
        // reset() builds the new overlay before it deletes the old one. Callers that open more
        // than once therefore empty m_nuvelo first, or two overlays would share the static online
        // objects.
        m_nuvelo.reset(new CNuvelo(nullptr, nullptr, nullptr, 0, m_token, true));
        ASSERT_EQ(m_nuvelo->Update(), 0);
        NuveloRecorder before;
        NuveloState::m_sk_login->RegisterObserver(&before);
        NuveloState::m_sk_user->RegisterObserver(&before);
        NuveloState::m_sk_message->RegisterObserver(&before);
        // Each reply is scripted before its request is sent, so the server has the answer ready
        // when the request arrives.
        server.Reply("15", Reply(15, "u|1234|t|99|"));
        ASSERT_EQ(NuveloState::m_sk_login->SendLogin("bob", "pw", 0, 1, false, nullptr, "EN", nullptr), 1);
        ASSERT_TRUE(PumpUntilIdle(*NuveloState::m_sk_login));
        NuveloState::m_sk_login->SetLoggedIn(false);   // no keep-alive in these tests
        NuveloState::m_sk_user->setPassword("pw");     // as Login keeps it
        server.Reply("81", Reply(81, datakit::NvlUserInfoFields(Own())));
        ASSERT_EQ(NuveloState::m_sk_user->sendGetUserInfo(nullptr), 1);
        ASSERT_TRUE(PumpUntilIdle(*NuveloState::m_sk_user));
        if (counts != nullptr) {
            server.Reply("74", Reply(74, datakit::NvlMessageCountFields(counts)));
            ASSERT_EQ(NuveloState::m_sk_message->SendGetMessageCount(-1, 1), 1);
            ASSERT_TRUE(PumpUntilIdle(*NuveloState::m_sk_message));
        }
        // One report each for the login and the user information, and a third when message counts
        // were asked for. A missing or extra one means the set-up did not run as planned.
        ASSERT_EQ(before.reports.size(), counts != nullptr ? 3u : 2u);
        ServedRequest served;
        // Takes the set-up's requests off the server's list until none comes for 50 ms, so that
        // Requests() later returns the menu's own.
        while (server.Next(served, 50)) {
        }
        // A plain pointer beside the overlay that holds the screen: it is good only until m_nuvelo
        // is reset, and the next Open sets it again.
        menu = new NuveloStateMenu(m_nuvelo.get());
        ASSERT_TRUE(m_nuvelo->PushNuveloState(menu));
    }

    // Runs overlay frames until done holds (real time for the network, at most 10 s).
    bool Run(std::function<bool()> const& done) {
        // The condition is tested before each frame, so one that already holds runs no frame at
        // all. 5000 rounds of 2 ms make the 10 s, and the check after the loop covers the last
        // frame.
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            m_nuvelo->Update();
            usleep(2000);
        }
        return done();
    }
    // Frames until the menu's view is the given one after its requests.
    bool RunTo(int view) {
        // Stops as well when another screen covers the menu. The second test then returns false,
        // so a wrong screen fails at once instead of using up the 10 s.
        return Run([&] { return m_nuvelo->GetCurState() != menu || menu->GetView() == view; }) &&
               m_nuvelo->GetCurState() == menu;
    }
    // Frames until a screen of that number is on top.
    bool RunToScreen(int state) {
        return Run([&] { return m_nuvelo->GetCurState()->State() == state; });
    }
    // The function ids of the requests the server has seen since the last look.
    std::vector<int> Requests() {
        std::vector<int> ids;
        ServedRequest served;
        // The loop ends after 100 ms without a request, so an empty result means a quiet 100 ms,
        // not merely an empty list at this instant.
        while (server.Next(served, 100)) {
            // The second field carries the function id. A request with fewer fields is kept as -1,
            // so it spoils the comparison instead of vanishing.
            ids.push_back(served.fields.size() > 1 ? atoi(served.fields[1].c_str()) : -1);
        }
        return ids;
    }
    void Tap(int x, int y) {
        // The screen is fetched once, so the release goes to the one that took the press even if
        // the frames between put another on top.
        NuveloState* top = m_nuvelo->GetCurState();
        top->HandleEvent(Touch(_event::kPressed, x, y));
        for (int i = 0; i < 6; ++i) m_nuvelo->Update();
        top->HandleEvent(Touch(_event::kReleased, x, y));
        m_nuvelo->Update();   // a click the release left waiting comes now
    }
    // An item of the main menu; 0 is the back gesture (the Back button has no size without
    // the menu sprite).
    void TapItem(int id) {
        if (id == 0) {
            m_nuvelo->handleBackKey();
            m_nuvelo->Update();
            return;
        }
        NuveloMenuItem* item = menu->GetMainMenu()->GetItemById(id);
        // A failed ASSERT leaves only this helper. The calling test runs on and fails later at its
        // own wait.
        ASSERT_NE(item, nullptr) << id;
        nuvelo::_TouchRect r = item->GetRect();
        Tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    void Confirm(int id) {
        // To be called once the question is up: the lookup takes for granted that the confirm menu
        // holds this item.
        nuvelo::_TouchRect r = menu->GetConfirmMenu()->GetItemById(id)->GetRect();
        Tap(r.x + r.width / 2, r.y + r.height / 2);
    }

    std::unique_ptr<CNuvelo> m_nuvelo;
    NuveloStateMenu* menu = nullptr;
    // Lasts as long as the fixture, so the pointer handed to each overlay stays good until
    // TearDown has destroyed it.
    char m_token[16] = "token";
};

}  // namespace

TEST_F(MenuScreenTest, NewMessagesOpenWithTheNoticeAReleaseInsideAsksForTheMessages) {
    int counts[6][3] = {};
    // The middle column of a row holds its new messages. Here row 3 gives a new count of 2; the
    // tests below reach the same count through rows 0 and 1.
    counts[3][1] = 2;   // kind 8: two new
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside);
        Open(counts);
        EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_NOTIFY);
        EXPECT_EQ(menu->GetNewMsgCount(), 2);
        menu->HandleEvent(Touch(_event::kPressed, 20, 20));
        EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_NOTIFY);   // a press does not close it
        if (!inside) {
            // A release outside the panel closes the notice but returns false and sends nothing.
            // The one inside returns true and asks for the message list, function 75.
            EXPECT_FALSE(menu->HandleEvent(Touch(_event::kReleased, 20, 20)));
            EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_MAIN);
            EXPECT_TRUE(Requests().empty());
        } else {
            server.Reply("75", Reply(75, datakit::NvlMessageHeaderFields({})));
            EXPECT_TRUE(menu->HandleEvent(Touch(_event::kReleased, 240, 160)));
            EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_PROCESS);
            EXPECT_TRUE(RunToScreen(NuveloState::kMessage));
            // The menu is back on its main page already while the message screen covers it, so it
            // does not come back stuck in the waiting view.
            EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_MAIN);
            EXPECT_EQ(Requests().at(0), 75);
        }
        // Dropped before the next round's Open, which would otherwise build the second overlay
        // while the first still lives.
        m_nuvelo.reset();
    }
}

TEST_F(MenuScreenTest, MessageTitlesOfTypeTwoAreDecodedInPlace) {
    Open();
    std::string longTitle(180, 'x');   // 240 Base64 characters: still within the title buffer
    // The type decides about decoding, not the look of the text. The second title has the letters
    // and length of Base64 but is of type 1, so decoding it regardless would change it. The last
    // row covers an empty title.
    server.Reply("75", Reply(75, datakit::NvlMessageHeaderFields({
                                     {1, 2, "Hello there", "ann", "7", "2026-01-02 03:04:05", 0},
                                     {2, 1, "aGk=", "ann", "7", "2026-01-02 03:04:05", 1},
                                     {3, 2, longTitle, "ann", "7", "2026-01-02 03:04:05", 0},
                                     {4, 2, "", "ann", "7", "2026-01-02 03:04:05", 0},
                                 })));
    TapItem(NuveloStateMenu::kItemMessages);
    ASSERT_TRUE(RunToScreen(NuveloState::kMessage));
    EXPECT_EQ(Requests().at(0), 75);
    nuvelo::SkarnMessage* messages = NuveloState::m_sk_message;
    ASSERT_EQ(messages->getMsgListCount(), 4);
    EXPECT_STREQ(messages->getMsgTitle(0), "Hello there");
    EXPECT_STREQ(messages->getMsgTitle(1), "aGk=");   // other kinds stay as sent
    EXPECT_EQ(std::string(messages->getMsgTitle(2)), longTitle);
    EXPECT_STREQ(messages->getMsgTitle(3), "");
}

// Only whole groups of four characters are decoded, three bytes from each. The title of 15
// characters has three whole groups, 12 characters, which give the 9 bytes "Hello the"; the last
// three characters are dropped. The size counts the closing NUL, so 8 characters need the 9 of the
// second case.
TEST(NuveloMenuTitles, DecodedInTheirOwnBuffer) {
    struct Case {
        const char* title;
        int size;   // of the buffer as the decoder is told
        std::string expected;
    } const cases[] = {
        {"SGVsbG8=", 64, "Hello"},
        {"SGVsbG8=", 9, "Hello"},       // a buffer the text just fills
        {"SGVsbG8=", 4, ""},            // only what lies in the buffer is read: "SGV", unfinished
        {"", 64, ""},
        {"SGk", 64, ""},                // an unfinished group is not decoded
        {"SGVsbG8gdGhlcmU", 64, "Hello the"},
        {"SGkASGk=", 64, "Hi"},         // a NUL decoded ends the text
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.title);
        // The real buffer is always 64 bytes, whatever size the decoder is told. The case with
        // size 4 thus shows by its empty result that the told size is the limit.
        char buffer[64] = {};
        snprintf(buffer, sizeof(buffer), "%s", c.title);
        NuveloStateMenu::DecodeMessageTitle(buffer, c.size);
        EXPECT_EQ(std::string(buffer), c.expected);
    }
    NuveloStateMenu::DecodeMessageTitle(nullptr, 64);   // nothing to do
}

TEST_F(MenuScreenTest, IconsSendTheirRequestsAndOpenTheirScreens) {
    CNuvelo::BindTrophyAccount(kAccount);   // the trophy file is this account's: no question
    std::string games = datakit::NvlGameListFields({{1207, "Corvane", 3}});
    struct Case {
        int item;
        std::vector<std::pair<int, std::string>> replies;
        std::vector<int> requests;   // the menu's, before the screen opens
        int screen;                  // State() of the screen pushed
    } const cases[] = {
        {NuveloStateMenu::kItemFriends,
         {{63, games}, {61, datakit::NvlFriendListFields({Friend("ann")})}},
         {63, 61},
         NuveloState::kFriends},
        {NuveloStateMenu::kItemProfile, {{81, datakit::NvlUserInfoFields(Own())}}, {81}, NuveloState::kProfile},
        {NuveloStateMenu::kItemTrophies, {{63, games}}, {63}, NuveloState::kTrophy},
        {NuveloStateMenu::kItemMessages, {{75, datakit::NvlMessageHeaderFields({})}}, {75}, NuveloState::kMessage},
        {NuveloStateMenu::kItemChat, {}, {}, NuveloState::kChat},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.item);
        Open();
        for (auto const& r : c.replies) server.Reply(std::to_string(r.first), Reply(r.first, r.second));
        TapItem(c.item);
        ASSERT_TRUE(RunToScreen(c.screen));
        EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_MAIN);
        std::vector<int> seen = Requests();
        ASSERT_GE(seen.size(), c.requests.size());
        // Only the leading requests are compared, in order, because the screen that opened may
        // already have sent some of its own.
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + static_cast<long>(c.requests.size())), c.requests);
        m_nuvelo.reset();
    }
}

TEST_F(MenuScreenTest, AScreenClosingOverTheMenuStartsARefresh) {
    Open();
    TapItem(NuveloStateMenu::kItemChat);   // the chat screen closes itself at once here
    ASSERT_TRUE(Run([&] { return m_nuvelo->GetCurState() == menu && menu->IsRefreshRunning(); }));
    EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_PROCESS);
    ServedRequest served;
    // The server is polled from inside Run because the request needs frames to get out; waiting
    // for it without frames could block for nothing.
    ASSERT_TRUE(Run([&] { return server.Next(served, 5); }));
    EXPECT_EQ(served.fields.at(1), "67");
}

// With no bound account (no file, or -1), yes asks for the trophy list, 86; a trophy already
// earned is then sent with 85 and the user read again with 81, before the games are asked for once
// more. A file of another account, 777, gets a different question and goes straight to the second
// 63. No ends after the first 63.
TEST_F(MenuScreenTest, TheTrophyAccountQuestion) {
    struct Case {
        int bound;            // account in "trophy.sav"; -2 for no file
        bool earned;          // trophy 0 earned on this device
        const char* question;
        bool yes;
        std::vector<int> requests;
    } const cases[] = {
        {-2, false, "bind Corvane to Corvane?", true, {63, 86, 63}},
        {-1, true, "bind Corvane to Corvane?", true, {63, 86, 85, 81, 63}},
        {-1, false, "bind Corvane to Corvane?", false, {63}},
        {777, true, "s197", true, {63, 63}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.bound) + (c.earned ? " earned" : ""));
        // The file outlives each case, so it is removed first. Binding and earning then happen
        // before Open, while no overlay is running.
        remove(SavePath("trophy.sav").c_str());
        if (c.bound != -2) CNuvelo::BindTrophyAccount(c.bound);
        if (c.earned) CNuvelo::NotifyTrophy(0);
        Open();
        std::string games = datakit::NvlGameListFields({{1207, "Corvane", 3}});
        server.Reply("63", Reply(63, games));
        TapItem(NuveloStateMenu::kItemTrophies);
        ASSERT_TRUE(RunTo(NuveloStateMenu::MENU_CONFIRM));
        EXPECT_STREQ(menu->GetMessageBox()->GetTitle(), "s38");
        EXPECT_STREQ(menu->GetMessageBox()->GetText(), c.question);
        EXPECT_TRUE(menu->GetMessageBox()->HasButtons());
        // Only the confirm buttons answer now.
        TapItem(NuveloStateMenu::kItemProfile);
        EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_CONFIRM);
        // The first entry's id, 5, is the one that belongs to trophy 0, so request 85 must carry
        // "|t|5|" and not the index.
        server.Reply("86", Reply(86, "5^Gold^Win^30^x|6^Silver^Try^10^y"));
        server.Reply("85", Reply(85, ""));
        server.Reply("81", Reply(81, datakit::NvlUserInfoFields(Own())));
        server.Reply("63", Reply(63, games));
        Confirm(c.yes ? CNuveloMessageBox::kConfirmAccept : CNuveloMessageBox::kConfirmDecline);
        if (c.yes) {
            ASSERT_TRUE(RunToScreen(NuveloState::kTrophy));
        } else {
            ASSERT_TRUE(RunTo(NuveloStateMenu::MENU_MAIN));
        }
        // Whole requests are kept here instead of using Requests(), because the text of 85 is
        // looked into as well as the ids.
        std::vector<ServedRequest> served;
        ServedRequest one;
        while (server.Next(one, 100)) served.push_back(one);
        ASSERT_GE(served.size(), c.requests.size());
        for (size_t i = 0; i < c.requests.size(); ++i) {
            EXPECT_EQ(served[i].fields.at(1), std::to_string(c.requests[i])) << i;
            if (c.requests[i] == 85) {
                EXPECT_NE(served[i].text.find("|t|5|"), std::string::npos) << served[i].text;   // trophy 0's id
            }
        }
        EXPECT_EQ(CNuvelo::ReadTrophyAccount(), c.yes ? kAccount : c.bound);
        // The caller owns the returned array. It may be null after a no, which delete[] accepts.
        unsigned char* flags = CNuvelo::LoadTrophyData(kAccount);
        if (c.yes) {
            ASSERT_NE(flags, nullptr);
            EXPECT_EQ(flags[0], c.earned && c.bound == -1 ? 1 : 0);   // another account's are cleared
        }
        delete[] flags;
        m_nuvelo.reset();
    }
}

TEST_F(MenuScreenTest, RefreshesEveryMinuteAndAgainAMinuteAfterAFailedOne) {
    Open();
    for (int i = 0; i < 5; ++i) m_nuvelo->Update();
    // The limit is exclusive: exactly one period starts nothing, and the single millisecond added
    // further down does.
    Clock::Advance(NuveloStateMenu::kRefreshPeriodMs);
    for (int i = 0; i < 5; ++i) m_nuvelo->Update();
    EXPECT_TRUE(Requests().empty());   // not before more than 60000 ms

    // The refresh is a chain of three requests, 67, 74 and 73, for reputation, message counts and
    // friend count. All three replies must be ready before the clock passes the minute.
    server.Reply("67", Reply(67, datakit::NvlReputationFields("2.5", 1, 3)));
    int counts[6][3] = {};
    counts[0][1] = 4;
    server.Reply("74", Reply(74, datakit::NvlMessageCountFields(counts)));
    server.Reply("73", Reply(73, datakit::NvlFriendCountFields(6)));
    Clock::Advance(1);
    m_nuvelo->Update();
    EXPECT_TRUE(menu->IsRefreshRunning());
    EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_MAIN);   // a background refresh keeps the page
    ASSERT_TRUE(Run([&] { return !menu->IsRefreshRunning(); }));
    EXPECT_EQ(Requests(), (std::vector<int>{67, 74, 73}));
    EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_MAIN);
    EXPECT_EQ(menu->GetNewMsgCount(), 4);
    EXPECT_EQ(NuveloState::m_sk_userFriend->GetFriendsCount(), 6);
    EXPECT_DOUBLE_EQ(NuveloState::m_sk_user->getUserReputation(), 2.5);

    // A failed refresh shows its error and lets the next one start a minute later.
    server.Reply("67", Reply(67, "48", false));
    Clock::Advance(NuveloStateMenu::kRefreshPeriodMs + 1);
    ASSERT_TRUE(RunTo(NuveloStateMenu::MENU_MESSAGE));
    EXPECT_STREQ(menu->GetMessageBox()->GetTitle(), "s22");
    EXPECT_STREQ(menu->GetMessageBox()->GetText(), "s141");
    EXPECT_FALSE(menu->IsRefreshRunning());
    // More frames without moving the clock show that a failure is not retried at once, and that 74
    // and 73 are left out after the failed 67.
    for (int i = 0; i < 5; ++i) m_nuvelo->Update();
    EXPECT_EQ(Requests(), std::vector<int>{67});
    server.Reply("67", Reply(67, datakit::NvlReputationFields("3", 0, 4)));
    // The error box has not been closed, and the refresh starts all the same.
    Clock::Advance(NuveloStateMenu::kRefreshPeriodMs + 1);
    m_nuvelo->Update();
    EXPECT_TRUE(menu->IsRefreshRunning());
    ASSERT_TRUE(Run([&] { return !menu->IsRefreshRunning(); }));
    std::vector<int> again = Requests();
    ASSERT_FALSE(again.empty());
    // Only the first id is checked, since no new replies were scripted for 74 and 73 this time.
    EXPECT_EQ(again[0], 67);
}

TEST_F(MenuScreenTest, TheThreeWaysOutEndAlikeWhetherTheLogoutSucceedsOrNot) {
    struct Case {
        int item;
        bool ok;
        bool ended;        // CNuvelo::Update returns 1
        bool atLogin;      // Login current again
        int leaderboard;   // enterLeaderBoard calls
    } const cases[] = {
        {0, true, true, false, 0},
        {0, false, true, false, 0},
        {NuveloStateMenu::kItemLogout, true, false, true, 0},
        {NuveloStateMenu::kItemLogout, false, false, true, 0},
        {NuveloStateMenu::kItemLeaderboard, true, true, false, 1},
        {NuveloStateMenu::kItemLeaderboard, false, true, false, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + (c.ok ? " ok" : " failed"));
        s_leaderboardCalls = 0;
        Open();
        // Set to true so that the check at the end can see it cleared. Only the log-out item
        // clears it; back and the leaderboard leave it on.
        NuveloState::m_bAutoLogin = true;
        server.Reply("17", Reply(17, c.ok ? "" : "3", c.ok));
        TapItem(c.item);
        EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_PROCESS);
        // Back while the log-out runs is taken and ignored.
        EXPECT_TRUE(menu->HandleEvent(Touch(_event::kPressed, 40, 270)));
        int ended = 0;
        ASSERT_TRUE(Run([&] {
            if (ended != 0) return true;
            // The condition runs a frame itself because Run drops what Update returns, and that
            // result is what tells an ended overlay.
            ended = m_nuvelo->Update();
            return ended != 0 || m_nuvelo->GetCurState()->State() == NuveloState::kLogin;
        }));
        EXPECT_EQ(Requests(), std::vector<int>{17});
        EXPECT_EQ(ended == 1, c.ended);
        EXPECT_EQ(m_nuvelo->GetCurState()->State() == NuveloState::kLogin, c.atLogin);
        EXPECT_EQ(s_leaderboardCalls, c.leaderboard);
        EXPECT_EQ(NuveloState::m_bAutoLogin, !c.atLogin);
        m_nuvelo.reset();
    }
}

TEST_F(MenuScreenTest, FailuresShowTheErrorAndAReleaseClosesIt) {
    Open();
    server.Reply("81", Reply(81, "1001", false));
    menu->HandleEvent(Touch(_event::kPressed, 50, 50));   // the avatar: the profile's request
    EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_PROCESS);
    ASSERT_TRUE(RunTo(NuveloStateMenu::MENU_MESSAGE));
    EXPECT_EQ(Requests(), std::vector<int>{81});
    EXPECT_STREQ(menu->GetMessageBox()->GetText(), "s154");
    // The error box closes on the release, while the reputation detail below closes on the press.
    // The return values differ too: true for that release, false for that press.
    EXPECT_FALSE(menu->HandleEvent(Touch(_event::kPressed, 240, 160)));
    EXPECT_TRUE(menu->HandleEvent(Touch(_event::kReleased, 240, 160)));
    EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_MAIN);

    // The reputation detail: a press in the stars' row asks, a press anywhere closes it.
    server.Reply("67", Reply(67, datakit::NvlReputationFields("4", 2, 9)));
    EXPECT_TRUE(menu->HandleEvent(Touch(_event::kPressed, 140, 80)));
    ASSERT_TRUE(RunTo(NuveloStateMenu::MENU_REPUTATION));
    EXPECT_FALSE(menu->HandleEvent(Touch(_event::kPressed, 5, 5)));
    EXPECT_EQ(menu->GetView(), NuveloStateMenu::MENU_MAIN);
}

TEST_F(MenuScreenTest, PaintsTheMainPage) {
    Open();
    int counts[6][3] = {};
    counts[1][1] = 100;   // 100 new messages: the wide number font
    server.Reply("67", Reply(67, datakit::NvlReputationFields("2.5", 1, 3)));
    server.Reply("74", Reply(74, datakit::NvlMessageCountFields(counts)));
    server.Reply("73", Reply(73, datakit::NvlFriendCountFields(7)));
    menu->SwitchState();   // the refresh chain, as when a screen above it closed
    ASSERT_TRUE(Run([&] { return !menu->IsRefreshRunning(); }));

    // The same page on the recording stack; it observes only while it is built.
    ScreenRecordingHandler handler;
    {
        // The page is built on the recording handler and must be destroyed before it, hence the
        // inner block. It opens on the notice because the 100 new messages are already in the
        // shared message object.
        NuveloStateMenu page(&handler);
        EXPECT_EQ(page.GetView(), NuveloStateMenu::MENU_NOTIFY);
        // Throws away what was recorded while the page was built, so the next list holds the
        // painting alone.
        handler.Calls();
        page.PaintMain();
        std::vector<std::string> calls = handler.Calls();
        std::vector<std::string> frames = ScreenRecordingHandler::Frames(calls);
        ASSERT_GE(frames.size(), 4u);
        EXPECT_EQ((std::vector<std::string>(frames.begin(), frames.begin() + 4)),
                  (std::vector<std::string>{"0@0,0", "114@0,0", "292@0,174", "111@0,0"}));
        std::vector<std::string> stars;
        for (std::string const& f : frames) {
            // The stars are the frames painted at y 60, 21 pixels apart. A reputation of 2.5 gives
            // three of picture 113 and two of picture 82.
            if (f.find(",60") != std::string::npos) stars.push_back(f);
        }
        EXPECT_EQ(stars, (std::vector<std::string>{"113@136,60", "113@157,60", "113@178,60", "82@199,60",
                                                   "82@220,60"}));
        EXPECT_EQ(ScreenRecordingHandler::Text(calls, 9), "100");
        EXPECT_EQ(ScreenRecordingHandler::Text(calls, 1), "7s28");   // 7 friends, the news label below
        EXPECT_EQ(ScreenRecordingHandler::Text(calls, 0), "bob12");  // name and trophy total
        // The trophy after the total's width: two 10-pixel digits.
        EXPECT_NE(std::find(frames.begin(), frames.end(), "112@159,95"), frames.end());

        handler.Calls();
        page.PaintNotify();
        calls = handler.Calls();
        // Text 24, "%d new", filled with 100; the recorded text leaves out the space.
        EXPECT_EQ(ScreenRecordingHandler::Text(calls, 6), "100new");
        EXPECT_EQ(ScreenRecordingHandler::Text(calls, 2), "s23");
    }
    // The page took over as observer of the shared online objects while it lived, so the menu has
    // to register again.
    menu->RegisterOnlineObject();
}
