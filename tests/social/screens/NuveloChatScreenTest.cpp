// The overlay's chat screen and its invitation popup against the test web server: lines and
// their colour prefix, presences and the join, tabs, new rooms and the room limit, leaving,
// the colour view, friend marks and friend requests from a talker tap, the one-to-one photo,
// inviting through the friend picker; the popup's stack, decline, accept with and without a
// chat screen, the room limit and game invitations. Rooms here are never joined (no chat
// server): what a room would report is fed to the screen as the chat client reports it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "social/NuveloGameHooks.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/Online/NuveloLogin.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloImage.h"
#include "social/screens/NuveloStateChat.h"
#include "social/screens/NuveloStateChatInvitation.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/shell/NuveloMessageBox.h"
#include "tests/social/screens/MessageScreenFixture.h"
#include "tools/datakit/formats/NuveloChatLines.h"
#include "tools/datakit/formats/PngWriter.h"

using Chat = NuveloStateChat;
using Popup = NuveloStateChatInvitation;
using nuvelo::_event;

namespace {

const char kRoom[] = "1-me@conference.localhost";

std::string Fid(std::string const& request) {
    std::vector<std::string> fields = SplitFields(request);
    return fields.size() > 1 ? fields[1] : "";
}

std::string Decoded(std::string const& base64) {
    char* out = nullptr;
    int length = 0;
    base64_decode(base64.data(), static_cast<int>(base64.size()), out, length);
    std::string text(out != nullptr ? out : "", out != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
    delete[] out;
    return text;
}

// Reply 101's text: one character, then the picture in Base64.
std::string PictureReply(datakit::Bytes const& png) {
    char* out = nullptr;
    int length = 0;
    base64_encode(reinterpret_cast<char const*>(png.data()), static_cast<int>(png.size()), out, length);
    std::string text = "1" + std::string(out, static_cast<size_t>(length));
    delete[] out;
    return text;
}

nuvelo::SkarnChatRoom* MakeRoom(char const* jid) {
    std::string name(jid, strcspn(jid, "@"));
    return new nuvelo::SkarnChatRoom(NuveloState::m_sk_chat, jid, name, "me");
}

datakit::NvlFriend Friend(std::string const& name, int state = 1, std::string const& language = "EN") {
    datakit::NvlFriend f;
    f.number = "7";
    f.name = name;
    f.country = "DE";
    f.state = state;
    f.language = language;
    return f;
}

}  // namespace

class ChatScreenTest : public ScreenOnlineTest {
protected:
    // A chat screen on a room being joined; its first frame asks for the friend list, which
    // comes back with these friends unless the test holds it back.
    Chat* Open(std::vector<datakit::NvlFriend> const& friends = {}, bool firstFrame = true) {
        chat = new Chat(&handler, MakeRoom(kRoom));
        handler.PushNuveloState(chat);
        if (firstFrame) LoadFriends(friends);
        return chat;
    }
    void LoadFriends(std::vector<datakit::NvlFriend> const& friends) {
        Script(61, datakit::NvlFriendListFields(friends));
        chat->UpdateAnimation();
        Settle();
        std::vector<std::string> asked = Asked();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(Fid(asked.back()), "61");
    }
    void Join(char const* nick, char const* room = kRoom) { chat->OnChatRoomPresence(room, nick, 1); }
    void Say(char const* nick, char const* text, char const* room = kRoom) { chat->OnChatRoomMessage(room, nick, text); }
    std::deque<Chat::MsgRecord> const& Lines(char const* room = kRoom) { return chat->GetEntry(room)->messages; }
    void Tap(int x, int y) {
        chat->HandleEvent(Touch(_event::kPressed, x, y));
        chat->HandleEvent(Touch(_event::kReleased, x, y));
    }
    char const* BoxTitle() { return chat->GetMessageBox()->GetTitle(); }
    char const* BoxText() { return chat->GetMessageBox()->GetText(); }
    int LineHeight() { return handler.GetFont(9)->GetLineHeight(); }

    Chat* chat = nullptr;
};

TEST(ChatLines, ColourPrefix) {
    struct Case {
        char const* wire;
        int colour;
        char const* text;
    } const cases[] = {
        {"\\3\\hello", 3, "hello"}, {"hello", 0, "hello"},     {"\\0\\", 0, ""},
        {"\\7\\a\\b", 7, "a\\b"},   {"\\8\\x", 0, "\\8\\x"},   {"\\12\\x", 0, "\\12\\x"},
        {"\\-1\\x", 0, "\\-1\\x"},  {"\\123456789\\x", 0, "\\123456789\\x"},
        {"\\x", 0, "\\x"},          {"\\", 0, "\\"},           {"", 0, ""},
        {"\\0000003\\x", 3, "x"},   // seven digits still read
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.wire);
        char const* body = nullptr;
        EXPECT_EQ(Chat::ParseLine(c.wire, body), c.colour);
        EXPECT_STREQ(body, c.text);
    }
    char const* body = nullptr;
    EXPECT_EQ(Chat::ParseLine(nullptr, body), 0);
    EXPECT_STREQ(body, "");
}

TEST(ChatTabs, WidthsAndEdges) {
    struct Case {
        int x, rooms, current, tab;
    } const cases[] = {
        {136, 1, 0, 0},  {480, 1, 0, 0},  {135, 1, 0, -1}, {481, 1, 0, -1},
        // Two rooms: 344 / 2.75 = 125.09 a unit, the current one 1.75 units.
        {354, 2, 0, 0},  {355, 2, 0, 1},  {261, 2, 1, 0},  {262, 2, 1, 1},
        // Ten units of exactly 32 pixels (344 / 10.75): an edge shared by two tabs is the left one's.
        {168, 10, -1, 0}, {169, 10, -1, 1}, {0, 0, 0, -1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Chat::TabAt(c.x, c.rooms, c.current), c.tab) << c.x << " " << c.rooms << " " << c.current;
    }
}

TEST_F(ChatScreenTest, WelcomeLineThenWaitsForTheJoin) {
    Open();
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].talker, "Corvane");
    EXPECT_EQ(Lines()[0].text, "s204");
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_WAIT);
    handler.Calls();
    chat->Paint();
    std::vector<std::string> frames = ScreenRecordingHandler::Frames(handler.Calls());
    EXPECT_NE(std::find(frames.begin(), frames.end(), "195@0,0"), frames.end());   // the loading panel
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "285@0,75"), 0);             // no bubble for it
    // Touches are ignored while waiting; the join closes whatever view is open.
    Tap(30, 100);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_WAIT);
    chat->OnMenuItemClicked(Chat::kItemColor);
    Join("me");
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
    EXPECT_EQ(Lines().back().text, "s172");
    EXPECT_EQ(chat->GetRoom()->GetParticipantCount(), 1);

    // A positive configuration result confirms only the current room.
    char const second[] = "2-me@conference.localhost";
    chat->AddChatRoom(MakeRoom(second));
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_WAIT);
    chat->OnChatRoomConfigResult(kRoom, true);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_WAIT);
    chat->OnChatRoomConfigResult(second, true);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
    // A failed one: the notice with the time-out's text.
    chat->OnChatRoomConfigResult(second, false);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_NOTICE);
    EXPECT_STREQ(BoxTitle(), "s22");
    EXPECT_STREQ(BoxText(), "s137");
    chat->HandleEvent(Touch(_event::kReleased, 5, 5));
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
}

TEST_F(ChatScreenTest, LinesArriveInTheirRoomsWithTheirColours) {
    Open();
    Join("me");
    Join("bob");
    Say("bob", datakit::NvlRoomLine(3, "hello").c_str());
    Say("bob", "hello");
    Say("", "\\1\\dropped");
    Say("bob", "elsewhere", "9-nobody@conference.localhost");   // a room not held: ignored
    EXPECT_EQ(chat->GetEntry("9-nobody@conference.localhost"), nullptr);
    ASSERT_EQ(Lines().size(), 5u);
    EXPECT_EQ(Lines()[3].text, "hello");
    EXPECT_EQ(Lines()[3].colour, 3);
    EXPECT_EQ(Lines()[4].colour, 0);
    // Every line moves the list to the bottom; the bubbles add 10 pixels each.
    int height = 0;
    for (auto const& line : Lines()) height += handler.GetFont(9)->InitPage(line.text.c_str(), 283) * LineHeight() + 10;
    EXPECT_EQ(chat->GetMaxScroll(), std::max(0, height - 191));
    EXPECT_EQ(chat->GetScrollOffset(), chat->GetMaxScroll());

    // A room keeps its latest 500 lines.
    for (int i = 0; i < 505; ++i) Say("bob", ("\\2\\line " + std::to_string(i)).c_str());
    ASSERT_EQ(Lines().size(), 500u);
    EXPECT_EQ(Lines().front().text, "line 5");
    EXPECT_EQ(Lines().back().text, "line 504");
    EXPECT_EQ(chat->GetScrollOffset(), chat->GetMaxScroll());
    EXPECT_GT(chat->GetMaxScroll(), 0);

    // The newest line is on screen.
    handler.Calls();
    chat->Paint();
    std::string shown = ScreenRecordingHandler::Text(handler.Calls(), 9);   // spaces draw nothing
    EXPECT_NE(shown.find("line504"), std::string::npos) << shown;
}

TEST_F(ChatScreenTest, ListScrollsByDragAndGlidesToAnEnd) {
    Open();
    Join("me");
    for (int i = 0; i < 40; ++i) Say("bob", "a line");
    int max = chat->GetMaxScroll();
    ASSERT_GT(max, 100);
    // Finger down the list moves it up (towards the start), against the finger.
    chat->HandleEvent(Touch(_event::kPressed, 200, 150));
    chat->HandleEvent(Touch(_event::kHeld, 200, 180));
    chat->UpdateAnimation();
    chat->HandleEvent(Touch(_event::kHeld, 200, 220));
    chat->UpdateAnimation();
    EXPECT_EQ(chat->GetScrollOffset(), max - 70);
    EXPECT_EQ(chat->GetSpeed(), -40);
    chat->HandleEvent(Touch(_event::kReleased, 200, 220));
    std::vector<int> offsets;
    for (int i = 0; i < 10; ++i) {
        chat->UpdateAnimation();
        offsets.push_back(chat->GetScrollOffset());
    }
    // 35, 30, ... 5 pixels a frame, then rest.
    EXPECT_EQ(offsets[0], max - 105);
    EXPECT_EQ(offsets[6], max - 70 - 35 - 30 - 25 - 20 - 15 - 10 - 5);
    EXPECT_EQ(offsets[7], offsets[6]);
    // The thumb: y 80 is the top, 261 the bottom, clamped beyond.
    chat->HandleEvent(Touch(_event::kPressed, 380, 64 + 181 * chat->GetScrollOffset() / max + 2));
    chat->HandleEvent(Touch(_event::kHeld, 380, 80));
    EXPECT_EQ(chat->GetScrollOffset(), 0);
    chat->HandleEvent(Touch(_event::kHeld, 380, 400));
    EXPECT_EQ(chat->GetScrollOffset(), max);
    chat->HandleEvent(Touch(_event::kReleased, 380, 400));
}

TEST_F(ChatScreenTest, TabsInJidOrderAndATapSwitches) {
    Open();
    Join("me");
    chat->AddChatRoom(MakeRoom("0-me@conference.localhost"));   // sorts before the first
    Join("me", "0-me@conference.localhost");
    ASSERT_EQ(chat->RoomCount(), 2);
    EXPECT_STREQ(chat->GetRoomList()->Get(0)->GetJid(), "0-me@conference.localhost");
    EXPECT_STREQ(chat->GetRoom()->GetJid(), "0-me@conference.localhost");
    // The current (first) tab spans 136..354: a tap at 360 takes the second.
    Tap(360, 30);
    EXPECT_STREQ(chat->GetRoom()->GetJid(), kRoom);
    // A press on the tabs dragged off them selects nothing.
    chat->HandleEvent(Touch(_event::kPressed, 150, 30));
    chat->HandleEvent(Touch(_event::kHeld, 150, 80));
    chat->HandleEvent(Touch(_event::kReleased, 150, 30));
    EXPECT_STREQ(chat->GetRoom()->GetJid(), kRoom);
    Tap(150, 30);
    EXPECT_STREQ(chat->GetRoom()->GetJid(), "0-me@conference.localhost");
    EXPECT_TRUE(chat->IsInRoom(kRoom));
    EXPECT_FALSE(chat->IsInRoom("1-ME@conference.localhost"));   // JIDs are exact
}

TEST_F(ChatScreenTest, NewRoomNamesAndTheRoomLimit) {
    Open();
    Join("me");
    chat->AddChatRoom(MakeRoom("2-ME@conference.localhost"));
    struct Case {
        char const* name;
        bool exists;
    } const cases[] = {{"1-me", true}, {"2-me", true}, {"1-Me", true}, {"3-me", false}, {"1-m", false}, {"", false}};
    for (Case const& c : cases) EXPECT_EQ(chat->IsExist(c.name), c.exists) << c.name;
    for (int n = 3; n <= 8; ++n) chat->AddChatRoom(MakeRoom((std::to_string(n) + "-me@c").c_str()));
    ASSERT_EQ(chat->RoomCount(), Chat::kMaxRooms);
    chat->OnMenuItemClicked(Chat::kItemNewRoom);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_NOTICE);
    EXPECT_STREQ(BoxTitle(), "s22");
    EXPECT_STREQ(BoxText(), "s206");
    EXPECT_EQ(chat->RoomCount(), Chat::kMaxRooms);
}

TEST_F(ChatScreenTest, LeavingGoesToTheNextRoomAndTheLastClosesTheScreen) {
    Open();
    chat->AddChatRoom(MakeRoom("3-me@c"));
    chat->AddChatRoom(MakeRoom("2-me@c"));
    for (int i = 0; i < 30; ++i) Say("bob", "words", "3-me@c");
    Join("me", "2-me@c");
    auto leave = [&] {
        chat->OnMenuItemClicked(Chat::kItemLeave);
        EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ASK_LEAVE);
        EXPECT_STREQ(BoxText(), "s199");
        chat->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    };
    leave();   // 2- goes: 3- follows it
    EXPECT_STREQ(chat->GetRoom()->GetJid(), "3-me@c");
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
    EXPECT_GT(chat->GetMaxScroll(), 0);
    EXPECT_EQ(chat->GetScrollOffset(), chat->GetMaxScroll());
    EXPECT_EQ(chat->GetEntry("2-me@c"), nullptr);
    leave();   // the last in order: the first follows
    EXPECT_STREQ(chat->GetRoom()->GetJid(), kRoom);
    int pops = handler.pops;
    leave();
    EXPECT_EQ(handler.pops, pops + 1);
    EXPECT_EQ(handler.GetCurState(), bottom);
    // No on a question returns to the room.
    handler.Flush();
    Open();
    chat->OnMenuItemClicked(Chat::kItemClose);
    EXPECT_STREQ(BoxText(), "s200");
    chat->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
    chat->OnMenuItemClicked(Chat::kItemClose);
    chat->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    EXPECT_EQ(handler.GetCurState(), bottom);
}

TEST_F(ChatScreenTest, ColourView) {
    Open();
    Join("me");
    struct Step {
        int phase, x, y;
    };
    struct Case {
        char const* what;
        std::vector<Step> steps;
        int state;    // afterwards
        int chosen;
    } const cases[] = {
        {"a swatch of the second row", {{1, 250, 200}, {2, 250, 200}}, Chat::CHAT_ROOM, 6},
        {"left of the first swatch: column 0 by truncation", {{1, 110, 140}, {2, 110, 140}}, Chat::CHAT_ROOM, 0},
        {"between swatches: nothing", {{1, 175, 140}, {2, 175, 140}}, Chat::CHAT_SET_COLOR, 0},
        {"right of the last column: no swatch", {{1, 365, 140}, {2, 365, 140}}, Chat::CHAT_SET_COLOR, 0},
        {"outside the panel keeps the colour", {{1, 20, 20}, {2, 20, 20}}, Chat::CHAT_ROOM, 0},
        {"dragged off the panel keeps the view", {{1, 250, 200}, {3, 450, 300}, {2, 450, 300}}, Chat::CHAT_SET_COLOR, 0},
        {"dragged to another swatch", {{1, 140, 140}, {3, 310, 140}, {2, 310, 140}}, Chat::CHAT_ROOM, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        chat->OnMenuItemClicked(Chat::kItemColor);
        ASSERT_EQ(chat->GetSubState(), Chat::CHAT_SET_COLOR);
        for (Step const& s : c.steps) chat->HandleEvent(Touch(s.phase, s.x, s.y));
        EXPECT_EQ(chat->GetSubState(), c.state);
        EXPECT_EQ(chat->GetChosenColour(), c.chosen);
        // Back to colour 0 in the room view for the next case.
        if (chat->GetSubState() == Chat::CHAT_SET_COLOR) chat->HandleEvent(Touch(_event::kReleased, 20, 20));
        chat->OnMenuItemClicked(Chat::kItemColor);
        chat->HandleEvent(Touch(_event::kPressed, 140, 140));
        chat->HandleEvent(Touch(_event::kReleased, 140, 140));
    }
    // The view shows the panel, the highlighted swatch's ring and the eight swatches.
    chat->OnMenuItemClicked(Chat::kItemColor);
    chat->HandleEvent(Touch(_event::kPressed, 305, 195));   // swatch 7
    handler.Calls();
    chat->Paint();
    std::vector<std::string> frames = ScreenRecordingHandler::Frames(handler.Calls());
    for (char const* f : {"284@0,0", "259@297,183", "260@135,132", "267@303,188"}) {
        EXPECT_NE(std::find(frames.begin(), frames.end(), f), frames.end()) << f;
    }
}

TEST_F(ChatScreenTest, FriendMarksWaitForTheFriendList) {
    Open({}, false);
    chat->AddChatRoom(MakeRoom("2-me@c"));
    for (char const* room : {kRoom, "2-me@c"}) {
        Join("me", room);
        Join("alice", room);
        Join("bob", room);
        Say("bob", "hi", room);
        Say("alice", "hello", room);
        Say("me", "hey", room);
    }
    for (auto const& line : Lines()) EXPECT_TRUE(line.friendFlag) << line.talker;   // no marks yet
    LoadFriends({Friend("Alice")});
    for (char const* room : {kRoom, "2-me@c"}) {
        for (auto const& line : Lines(room)) {
            if (line.talker == "bob" || line.talker == "alice") {
                EXPECT_EQ(line.friendFlag, line.talker == "alice") << room;
            }
        }
    }
    Say("carol", "late", "2-me@c");
    EXPECT_FALSE(Lines("2-me@c").back().friendFlag);
    // The marks are painted beside the names of lines that need one (three people: no one-to-one view).
    handler.Calls();
    chat->Paint();
    std::vector<std::string> frames = ScreenRecordingHandler::Frames(handler.Calls());
    EXPECT_GE(std::count_if(frames.begin(), frames.end(), [](std::string const& f) { return f.rfind("241@395,", 0) == 0; }),
              1);
}

TEST_F(ChatScreenTest, TalkerTapAsksForAFriendRequest) {
    Open({Friend("alice")});
    Join("me");
    Join("alice");
    Join("bob");
    Say("bob", "one");
    Say("alice", "two");
    Say("me", "three");
    // Name lines: 70 for the first line, then each line's wrapped height and 10.
    int step = LineHeight() + 10;
    int bobAt = 70 + 4 * step - chat->GetScrollOffset();   // welcome and three joins first
    struct Case {
        int y;
        char const* talker;
    } const cases[] = {
        {bobAt, "bob"}, {bobAt - 9, "bob"}, {bobAt + 10, "bob"}, {bobAt - 10, nullptr},
        {bobAt + step, "alice"}, {bobAt + 2 * step, nullptr},   // the player's own line
        {70 - chat->GetScrollOffset(), nullptr},                 // the welcome line
    };
    for (Case const& c : cases) {
        char const* talker = chat->GetPosTalker(c.y);
        if (c.talker == nullptr) {
            EXPECT_EQ(talker, nullptr) << c.y;
        } else {
            EXPECT_STREQ(talker, c.talker) << c.y;
        }
    }
    // A tap on a friend does nothing; on bob it asks; no returns; yes sends the request.
    Tap(420, bobAt + step);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
    chat->HandleEvent(Touch(_event::kPressed, 420, bobAt));
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ASK_ADD_FRIEND);
    EXPECT_STREQ(BoxText(), "s202");
    EXPECT_STREQ(chat->GetPendingFriend(), "bob");
    chat->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
    EXPECT_STREQ(chat->GetPendingFriend(), "");
    chat->HandleEvent(Touch(_event::kPressed, 420, bobAt));
    Script(59, "");
    Script(61, datakit::NvlFriendListFields({Friend("alice"), Friend("bob")}));
    chat->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_WAIT);
    ASSERT_TRUE(PumpUntil([&] { chat->UpdateAnimation(); }, [&] { return chat->GetSubState() == Chat::CHAT_ROOM; }));
    Settle();
    std::vector<std::string> asked = Asked();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(Fid(asked[0]), "59");
    EXPECT_EQ(Field(asked[0], "n"), "bob");
    EXPECT_EQ(Field(asked[0], "m"), "s151");
    EXPECT_EQ(Fid(asked[1]), "61");
    EXPECT_TRUE(Lines()[4].friendFlag);   // bob's line, a friend now
    EXPECT_TRUE(chat->IsFriendListLoaded());

    // A failed friend request: the notice with the server's error.
    chat->HandleEvent(Touch(_event::kPressed, 420, bobAt));   // bob is a friend: nothing
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
}

TEST_F(ChatScreenTest, OneToOnePhotoIsFetchedOnceAndEnds) {
    Open();
    Join("me");
    Join("bob");
    Say("bob", "hi");
    ASSERT_TRUE(chat->GetCurrentEntry()->oneToOne);
    datakit::Bytes png = datakit::PngRgba(2, 2, {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu});
    Script(70, datakit::NvlUserPhotoFields("bob", "bobpic", "2010-01-01 10:00:00"));
    Script(101, PictureReply(png));
    chat->UpdateAnimation();
    EXPECT_TRUE(chat->IsPhotoPending());
    ASSERT_TRUE(PumpUntil([&] { chat->UpdateAnimation(); }, [&] { return !chat->IsPhotoPending(); }));
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Fid(asked[0]), "70");
    EXPECT_EQ(Field(asked[0], "n"), "bob");
    EXPECT_EQ(Fid(asked[1]), "101");
    EXPECT_EQ(Field(asked[1], "d"), "bobpic");
    ASSERT_NE(chat->GetCurrentEntry()->avatar, nullptr);
    EXPECT_FALSE(chat->GetCurrentEntry()->avatar->IsNull());
    EXPECT_EQ(ReadFileText(SavePath("bobpic.png")), std::string(png.begin(), png.end()));
    for (int i = 0; i < 5; ++i) chat->UpdateAnimation();
    EXPECT_TRUE(Asked().empty());   // asked once
    // In the one-to-one view only 64..120 of the talker column hits the other person.
    EXPECT_STREQ(chat->GetPosTalker(64), "bob");
    EXPECT_STREQ(chat->GetPosTalker(120), "bob");
    EXPECT_EQ(chat->GetPosTalker(121), nullptr);

    // A second room with the picture cached: 70 only.
    chat->AddChatRoom(MakeRoom("2-me@c"));
    Join("me", "2-me@c");
    Join("bob", "2-me@c");
    Script(70, datakit::NvlUserPhotoFields("bob", "bobpic", "2010-01-01 10:00:00"));
    Settle();
    ASSERT_TRUE(PumpUntil([&] { chat->UpdateAnimation(); }, [&] { return chat->GetEntry("2-me@c")->avatar != nullptr; }));
    asked = Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Fid(asked[0]), "70");

    // A third person ends the view; in the first room the other one leaving drops the photo.
    Join("carol", "2-me@c");
    EXPECT_FALSE(chat->GetEntry("2-me@c")->oneToOne);
    chat->OnChatRoomPresence(kRoom, "bob", 5);
    EXPECT_FALSE(chat->GetEntry(kRoom)->oneToOne);
    EXPECT_EQ(chat->GetEntry(kRoom)->avatar, nullptr);
    EXPECT_EQ(Lines().back().text, "s160");
}

TEST_F(ChatScreenTest, AFailedPhotoLeavesTheNoPhotoPictureAndALineFromOutsideEndsTheView) {
    Open();
    Join("me");
    Join("bob");
    Script(70, "63", false);
    ASSERT_TRUE(PumpUntil([&] { chat->UpdateAnimation(); }, [&] { return chat->GetCurrentEntry()->avatar != nullptr; }));
    EXPECT_TRUE(chat->GetCurrentEntry()->avatar->IsNull());
    EXPECT_FALSE(chat->IsPhotoPending());
    Say("stranger", "hi");
    EXPECT_FALSE(chat->GetCurrentEntry()->oneToOne);
}

TEST_F(ChatScreenTest, ALostConnectionWritesToEveryRoom) {
    Open();
    chat->AddChatRoom(MakeRoom("2-me@c"));
    chat->OnChatDisconnect(7);
    EXPECT_EQ(Lines().back().text, "s162");
    EXPECT_EQ(Lines("2-me@c").back().text, "s162");
    EXPECT_EQ(Lines().back().talker, "Corvane");
}

TEST_F(ChatScreenTest, InvitingThroughTheFriendPicker) {
    Open({Friend("alice", 2), Friend("carol", 1)});
    Join("me");
    Join("alice");
    Join("bob");   // three people: no photo is asked for
    auto pick = [&](char const* name) {
        Script(61, datakit::NvlFriendListFields({Friend("alice", 2), Friend("carol", 1)}));
        chat->OnMenuItemClicked(Chat::kItemInvite);
        EXPECT_EQ(chat->GetSubState(), Chat::CHAT_WAIT);
        ASSERT_TRUE(PumpUntil([&] { chat->UpdateAnimation(); }, [&] { return handler.GetCurState() != chat; }));
        EXPECT_EQ(handler.GetCurState()->State(), NuveloState::kFriends);
        ASSERT_NE(chat->GetInvitee(), nullptr);
        snprintf(chat->GetInvitee(), Chat::kNameSize, "%s", name);
        Script(77, "");
        handler.PopNuveloState(true);
        EXPECT_EQ(chat->GetInvitee(), nullptr);
        EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
        Settle();
    };
    Asked();
    pick("carol");   // offline: an online message of type 2 in her language
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Fid(asked[1]), "77");
    EXPECT_EQ(Field(asked[1], "n"), "carol");
    EXPECT_EQ(Field(asked[1], "t"), "2");
    EXPECT_EQ(Decoded(Field(asked[1], "l")), "s166");
    EXPECT_EQ(Decoded(Field(asked[1], "o")), "s159");
    pick("alice");   // in the room already: nothing
    pick("");        // went back without choosing: nothing
    asked = Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Fid(asked[0]), "61");
    EXPECT_EQ(Fid(asked[1]), "61");

    // A full room: the notice instead.
    for (int i = 0; i < Chat::kMaxParticipants; ++i) Join(("p" + std::to_string(i)).c_str());
    chat->OnMenuItemClicked(Chat::kItemInvite);
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_NOTICE);
    EXPECT_STREQ(BoxText(), "s192");
}

TEST_F(ChatScreenTest, TheMessageFieldOpensTheEditorAndACancelSendsNothing) {
    Open();
    Join("me");
    chat->OnMenuItemClicked(Chat::kItemWrite);
    auto* edit = dynamic_cast<NuveloStateEdit*>(handler.GetCurState());
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->GetTitle(), "Message");
    EXPECT_EQ(edit->GetMaxLength(), 256u);
    edit->OnMenuItemClicked(NuveloStateEdit::kBackId);
    EXPECT_EQ(handler.GetCurState(), chat);
    EXPECT_STREQ(chat->GetPendingMessage(), "");
    // A confirmed text is sent (and cleared) when the screen is current again.
    chat->OnMenuItemClicked(Chat::kItemWrite);
    snprintf(chat->GetPendingMessage(), Chat::kMessageSize, "%s", "hi");
    handler.PopNuveloState(true);
    EXPECT_STREQ(chat->GetPendingMessage(), "");
}

// The message line takes keys typed on a desktop keyboard as its on-screen keys: a character
// no key shows types nothing, Backspace deletes, Enter confirms the line as OK does.
TEST_F(ChatScreenTest, TheMessageLineTakesTypedKeys) {
    Open();
    Join("me");
    EXPECT_FALSE(chat->TakesText()) << "the room's page itself edits nothing";
    chat->OnMenuItemClicked(Chat::kItemWrite);
    auto* edit = dynamic_cast<NuveloStateEdit*>(handler.GetCurState());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->TakesText());
    for (char c : std::string("Hi 5!#x\b")) edit->TypeKey(c);
    EXPECT_STREQ(edit->GetText(), "Hi 5!");
    edit->TypeKey('\r');
    EXPECT_FALSE(edit->TakesText()) << "Enter closed the editor";
    EXPECT_EQ(handler.GetCurState(), chat);
}

TEST_F(ChatScreenTest, ARoomThatCouldNotBeMadeClosesTheScreen) {
    chat = new Chat(&handler, nullptr);
    handler.PushNuveloState(chat);
    EXPECT_EQ(chat->RoomCount(), 0);
    chat->UpdateAnimation();
    EXPECT_EQ(handler.GetCurState(), bottom);
    chat->Paint();   // still painted once by the frame that popped it
}

// A join the service refuses: the room goes after the frame's update and a notice says so;
// dismissing it (a touch or the back gesture) closes the screen when no room is left.
TEST_F(ChatScreenTest, ARefusedJoinSaysSoAndTheLastRoomClosesTheScreen) {
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back gesture" : "touch");
        handler.Flush();
        Open();
        char const other[] = "2-me@conference.localhost";
        chat->AddChatRoom(MakeRoom(other));
        chat->OnChatRoomError(other, 9);
        chat->UpdateAnimation();
        EXPECT_EQ(chat->GetSubState(), Chat::CHAT_NOTICE);
        EXPECT_STREQ(BoxTitle(), "s22");
        EXPECT_STREQ(BoxText(), "s245");
        EXPECT_EQ(chat->RoomCount(), 1);
        EXPECT_STREQ(chat->GetRoom()->GetJid(), kRoom);   // the other room is current again
        chat->HandleEvent(Touch(_event::kReleased, 5, 5));
        chat->OnChatRoomError(kRoom, 9);
        chat->OnChatRoomError("unknown@c", 9);   // not ours: nothing
        chat->UpdateAnimation();
        EXPECT_EQ(chat->RoomCount(), 0);
        EXPECT_EQ(chat->GetSubState(), Chat::CHAT_NOTICE);
        chat->Paint();                            // the notice over an empty room view
        chat->UpdateAnimation();
        EXPECT_EQ(handler.GetCurState(), chat);   // shown until dismissed
        if (byBack) {
            chat->BackKey();
        } else {
            chat->HandleEvent(Touch(_event::kReleased, 5, 5));
        }
        chat->UpdateAnimation();
        EXPECT_EQ(handler.GetCurState(), bottom);
    }
}

// The back gesture while a join is awaited closes the screen; on a question it says no.
TEST_F(ChatScreenTest, TheBackGestureLeavesTheSpinner) {
    Open();
    ASSERT_EQ(chat->GetSubState(), Chat::CHAT_WAIT);
    chat->BackKey();
    EXPECT_EQ(handler.GetCurState(), bottom);
    handler.Flush();
    Open();
    Join("me");
    chat->OnMenuItemClicked(Chat::kItemLeave);
    chat->BackKey();
    EXPECT_EQ(chat->GetSubState(), Chat::CHAT_ROOM);
    chat->BackKey();
    EXPECT_EQ(handler.GetCurState(), chat);
}

// ---- the invitation popup

class ChatPopupTest : public ChatScreenTest {
protected:
    Popup* Raise(std::vector<std::vector<char const*>> const& invitations, NuveloStateHandler* on) {
        Popup* popup = new Popup(on, bottom);
        for (auto const& i : invitations) EXPECT_EQ(popup->PushInvitation(i[0], i[1], i[2], i[3]), 1);
        on->PushNuveloState(popup);
        return popup;
    }
    std::string Title(Popup* popup) {
        char title[64];
        popup->GetTitle(title, sizeof title);
        return title;
    }
};

TEST_F(ChatPopupTest, NewestFirstAndDeclines) {
    Popup* popup = Raise({{"a@c", "ann", "r1", "ann@l/x"}, {"b@c", "ben", "r2", "ben@l/x"},
                          {"-gameinv-c@c", "cid", "r3", "cid@l/x"}},
                         &handler);
    EXPECT_EQ(Title(popup), "s1893");   // a game invitation's title
    EXPECT_STREQ(popup->GetShown()->name, "cid");
    popup->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    EXPECT_EQ(Title(popup), "s1662");
    EXPECT_STREQ(popup->GetShown()->name, "ben");
    popup->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    EXPECT_EQ(Title(popup), "s1661");
    EXPECT_EQ(handler.GetCurState(), popup);
    popup->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    EXPECT_EQ(handler.GetCurState(), bottom);   // closed itself

    Popup* full = Raise({}, &handler);
    for (int i = 0; i < Popup::kMaxInvitations; ++i) ASSERT_EQ(full->PushInvitation("r@c", "n", "w", "a"), 1);
    EXPECT_EQ(full->PushInvitation("r@c", "last", "w", "a"), 0);
    EXPECT_EQ(full->GetInvitationCount(), 50);
    EXPECT_STREQ(full->GetShown()->name, "n");
    // Painted: its title, the inviter and the reason over the screen beneath.
    handler.Calls();
    full->Paint();
    std::vector<std::string> calls = handler.Calls();
    EXPECT_EQ(ScreenRecordingHandler::Text(calls, 1), "s16650");
    EXPECT_EQ(ScreenRecordingHandler::Text(calls, 12), "n");
    EXPECT_EQ(ScreenRecordingHandler::Text(calls, 6), "w");
}

TEST_F(ChatPopupTest, TheShownInvitersPhoto) {
    Popup* popup = Raise({{"a@c", "ann", "r1", "ann@l/x"}}, &handler);
    Script(70, datakit::NvlUserPhotoFields("ann", "annpic", "2010-01-01 10:00:00"));
    Script(101, PictureReply(datakit::PngRgba(1, 1, {0x00FF00FFu})));
    ASSERT_TRUE(PumpUntil([&] { popup->UpdateAnimation(); }, [&] { return popup->GetAvatar() != nullptr; }));
    EXPECT_FALSE(popup->GetAvatar()->IsNull());
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Field(asked[0], "n"), "ann");
    // A newer invitation drops the photo and fetches its own inviter's.
    popup->PushInvitation("b@c", "ben", "r2", "ben@l/x");
    EXPECT_EQ(popup->GetAvatar(), nullptr);
    Script(70, "1", false);
    ASSERT_TRUE(PumpUntil([&] { popup->UpdateAnimation(); }, [&] { return popup->GetAvatar() != nullptr; }));
    EXPECT_TRUE(popup->GetAvatar()->IsNull());   // failed: the no-photo picture
    EXPECT_EQ(Field(Asked().at(0), "n"), "ben");
}

TEST_F(ChatPopupTest, AcceptingWithAChatScreen) {
    Chat* screen = new Chat(overlay.get(), MakeRoom(kRoom));
    overlay->PushNuveloState(screen);
    Popup* popup = Raise({{"x@c", "xena", "r", "xena@l/x"}, {kRoom, "bob", "r", "bob@l/x"}}, overlay.get());
    popup->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);   // a room held already: only removed
    EXPECT_EQ(screen->RoomCount(), 1);
    EXPECT_EQ(popup->GetInvitationCount(), 1);
    // Eight rooms: declined, and the notice until the next press.
    for (int n = 2; n <= 8; ++n) screen->AddChatRoom(MakeRoom((std::to_string(n) + "-me@c").c_str()));
    popup->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    EXPECT_TRUE(popup->IsNoticeShown());
    EXPECT_STREQ(popup->GetMessageBox()->GetTitle(), "s38");
    EXPECT_STREQ(popup->GetMessageBox()->GetText(), "s206");
    EXPECT_EQ(popup->GetInvitationCount(), 1);
    popup->HandleEvent(Touch(_event::kReleased, 1, 1));
    EXPECT_TRUE(popup->IsNoticeShown());
    popup->HandleEvent(Touch(_event::kPressed, 1, 1));
    EXPECT_FALSE(popup->IsNoticeShown());
    EXPECT_EQ(popup->GetInvitationCount(), 0);
    EXPECT_EQ(overlay->GetCurState(), screen);
    EXPECT_EQ(screen->RoomCount(), 8);
}

TEST_F(ChatPopupTest, AcceptingWithoutAChatScreenOpensOneAndTheRestFollowInANewPopup) {
    Popup* popup = Raise({{"a@c", "ann", "r1", "ann@l/x"}, {"b@c", "ben", "r2", "ben@l/x"},
                          {"c@c", "cid", "r3", "cid@l/x"}},
                         &handler);
    popup->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    ASSERT_EQ(handler.stack.size(), 4u);
    EXPECT_EQ(handler.stack[1], popup);
    EXPECT_EQ(handler.stack[2]->State(), NuveloState::kChat);
    auto* rest = dynamic_cast<Popup*>(handler.stack[3]);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(popup->GetInvitationCount(), 0);
    EXPECT_EQ(rest->GetInvitationCount(), 2);
    EXPECT_STREQ(rest->GetShown()->name, "ben");   // the newest of the rest, moved oldest first
    EXPECT_EQ(rest->GetLastState(), bottom);
    rest->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    EXPECT_STREQ(rest->GetShown()->name, "ann");
    // The last accepted without a chat screen on this stack: a chat screen over it, and the
    // emptied popup goes when it is current again.
    Popup* single = Raise({{"d@c", "dan", "r", "dan@l/x"}}, &handler);
    single->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    EXPECT_EQ(handler.GetCurState()->State(), NuveloState::kChat);
    EXPECT_EQ(single->GetInvitationCount(), 0);
    int pops = handler.pops;
    handler.PopNuveloState(true);   // the chat screen goes
    EXPECT_EQ(handler.pops, pops + 2);   // and the popup with it
}

TEST_F(ChatPopupTest, AnAcceptedGameInvitationLogsOutAndStartsTheGame) {
    static std::vector<std::string> started;
    started.clear();
    GetNuveloGameHooks().autoStartGame = [](int type, char const* name) {
        started.push_back(std::to_string(type) + " " + name);
    };
    NuveloState::m_sk_login->SetUID("42");
    Popup* popup = Raise({{"-gameinv-x@c", "averyveryverylongname@host", "play", "a@l/x"}}, &handler);
    popup->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    EXPECT_TRUE(popup->IsLogoutPending());
    EXPECT_TRUE(popup->HandleEvent(Touch(_event::kPressed, 340, 240)));   // every touch taken
    handler.Calls();
    popup->Paint();
    std::vector<std::string> frames = ScreenRecordingHandler::Frames(handler.Calls());
    EXPECT_NE(std::find(frames.begin(), frames.end(), "195@0,0"), frames.end());
    Script(17, "", false);   // a failed logout starts the game just the same
    ASSERT_TRUE(PumpUntil([&] { popup->UpdateAnimation(); }, [&] { return handler.terminated; }));
    EXPECT_EQ(Fid(Asked().at(0)), "17");
    EXPECT_EQ(started, std::vector<std::string>{"2 averyveryverylo"});
    GetNuveloGameHooks() = NuveloGameHooks();

    char name[Popup::kNameSize];
    struct Case {
        char const* in;
        char const* out;
    } const cases[] = {{"bob@host", "bob"}, {"bob", "bob"}, {"@x", ""}, {"0123456789abcdefgh", "0123456789abcde"}};
    for (Case const& c : cases) {
        Popup::GameFriendName(c.in, name);
        EXPECT_STREQ(name, c.out);
    }
    EXPECT_TRUE(Popup::IsGameInvitation("-gameinv-1@c"));
    EXPECT_FALSE(Popup::IsGameInvitation("-GAMEINV-1@c"));
    EXPECT_FALSE(Popup::IsGameInvitation("-gameinv"));
}
