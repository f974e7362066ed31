// The game's invitation of a friend, as the friends list and the overlay's request send it:
// the friend's online state from the web services, then a chat-room invitation that a
// prosody peer receives when the friend plays this game online now, an online message
// otherwise, and nothing more after a failure.
#include <memory>
#include <string>

#include "Online/SkarnChat.h"
#include "game/Main.h"
#include "game/net/CSkarnet.h"
#include "tests/chat/ChatSupport.h"

namespace {
const int kGame = 1207;  // the web services' game identifier in these tests

class GameInvitationTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        game.reset(new Main(nullptr));
        online = new CSkarnet();  // the game object deletes it
        ASSERT_EQ(online->GetAvailability(), 2);  // the configuration is loaded already
        snprintf(online->m_userName, sizeof online->m_userName, "%s", "playerone");
        snprintf(online->m_password, sizeof online->m_password, "%s", "playerone-pw");
        online->m_gameId = kGame;
        online->SetOnlineSubState(CSkarnet::ONLINE_IDLE);
    }
    void TearDown() override {
        game.reset();
        ChatTest::TearDown();
    }

    // Frames of the front end and the request until done holds; the friend's chat too.
    bool Frames(std::function<bool()> const& done, SkarnChat* peer = nullptr) {
        std::vector<SkarnChat*> chats;
        if (peer != nullptr) chats.push_back(peer);
        return Pump(chats, [&] {
            online->Update();
            game->NVLUpdateOnlineState();
            return done();
        });
    }

    std::unique_ptr<Main> game;
    CSkarnet* online = nullptr;
};

TEST_F(GameInvitationTest, AFriendOnlineInThisGameGetsARoomInvitation) {
    ChatUser peer;
    ASSERT_TRUE(LoginAndWait(peer, "playertwo"));
    server.Reply("64", "f|64|r|s|n|playertwo|t|2|g|online|a|" + std::to_string(kGame));

    char name[] = "playertwo";
    game->NVLSendInviteMessage(name);
    EXPECT_EQ(game->m_nvlOnlineGameState, Main::NVL_INVITE_STATE);
    ASSERT_TRUE(Frames([&] { return peer.events.Count("invitation ") > 0; }, &peer.chat))
        << "request state " << game->m_nvlOnlineGameState;
    ServedRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ(request.fields[1], "64");
    EXPECT_NE(request.text.find("|n|playertwo"), std::string::npos) << request.text;
    std::string invitation;
    for (std::string const& e : peer.events.events)
        if (e.compare(0, 11, "invitation ") == 0) invitation = e.substr(11);
    std::vector<std::string> fields = SplitFields(invitation);
    ASSERT_EQ(fields.size(), 5u) << invitation;
    EXPECT_EQ(fields[0].compare(0, 10, "-gameinv-@"), 0) << fields[0];
    EXPECT_EQ(fields[2], "playerone invites you to play Orvek2");
    EXPECT_EQ(fields[4], "playerone");

    // The chat logs out again and the request ends; no online message was sent.
    ASSERT_TRUE(Frames([&] { return game->m_nvlOnlineGameState == Main::NVL_IDLE; }, &peer.chat));
    EXPECT_FALSE(online->GetChat()->IsConnected());
    EXPECT_FALSE(server.Next(request, 300)) << request.text;
}

TEST_F(GameInvitationTest, AFriendOfflineOrInAnotherGameGetsAnOnlineMessage) {
    struct Case {
        char const* what;
        std::string reply;
    } const cases[] = {
        {"offline", "f|64|r|s|n|playertwo|t|0|g|offline|a|" + std::to_string(kGame)},
        {"another game", "f|64|r|s|n|playertwo|t|2|g|online|a|99"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        server.Clear();
        server.Reply("64", c.reply);
        server.Reply("77", "f|77|r|s");
        char name[] = "playertwo";
        game->NVLSendInviteMessage(name);
        // The message's answer leaves the front end idle again.
        ASSERT_TRUE(Frames([&] {
            return game->m_nvlOnlineGameState == Main::NVL_IDLE && online->IsInState(CSkarnet::ONLINE_IDLE);
        }));
        ServedRequest request;
        ASSERT_TRUE(server.Next(request));
        EXPECT_EQ(request.fields[1], "64");
        ASSERT_TRUE(server.Next(request));
        EXPECT_EQ(request.text, "f|77|i|" + std::to_string(kGame) +
                                    "|u||t|8|l|Orvek2|o|playerone invites you to play Orvek2|n|playertwo|");
        EXPECT_FALSE(online->GetChat()->IsConnected());
    }
}

TEST_F(GameInvitationTest, AFailedStateRequestEndsTheInvitationSilently) {
    server.Reply("64", "f|64|r|e|67");
    char name[] = "playertwo";
    game->NVLSendInviteMessage(name);
    ASSERT_TRUE(Frames([&] { return game->m_nvlOnlineGameState == Main::NVL_IDLE; }));
    ServedRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ(request.fields[1], "64");
    EXPECT_FALSE(server.Next(request, 300)) << "nothing after the failure: " << request.text;
    EXPECT_FALSE(online->GetChat()->IsConnected());
}

// A name longer than a user name is cut at 15 characters, also for the request.
TEST_F(GameInvitationTest, TheFriendsNameKeepsFifteenCharacters) {
    server.Reply("64", "f|64|r|e|67");
    char name[] = "abcdefghijklmnopqrst";
    game->NVLSendInviteMessage(name);
    EXPECT_STREQ(game->m_nvlFriendName, "abcdefghijklmno");
    ASSERT_TRUE(Frames([&] { return game->m_nvlOnlineGameState == Main::NVL_IDLE; }));
    ServedRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_NE(request.text.find("|n|abcdefghijklmno|"), std::string::npos) << request.text;
    EXPECT_EQ(request.text.find("abcdefghijklmnop"), std::string::npos) << request.text;
}
}  // namespace
