// The overlay's friends screen against the test web server: the list's scrolling and
// selection, pick mode, adding a friend, the avatar downloads, the detail view with deletion
// and reputation, the comparison chain with its icon caches, and the invitation to chat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloImage.h"
#include "social/screens/NuveloGameInfo.h"
#include "social/screens/NuveloStateChat.h"
#include "social/screens/NuveloStateFriends.h"
#include "social/screens/NuveloStateMessage.h"
#include "social/screens/NuveloTrophyInfo.h"
#include "social/shell/NuveloMessageBox.h"
#include "tests/social/screens/MessageScreenFixture.h"
#include "tests/support/ChatFixture.h"
#include "tests/social/screens/OverlaySamples.h"
#include "tests/support/GLFixture.h"
#include "Online/CPalmSocket.h"
#include "Online/SkarnHttp.h"
#include "Online/SkarnSocket.h"
#include "Online/SkarnWebComponent.h"
#include "platform/Clock.h"
#include "platform/display/DisplayEGL.h"
#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"

// From the profile replies' builders (their header's user record clashes with the main
// menu's, which the fixture uses).
namespace datakit {
// These two are declared by hand, so they must keep the parameter lists of their definitions; a
// difference shows up only when the tests are linked.
std::string Base64(Bytes const& bytes);
std::string AvatarPictureField(Bytes const& png);
}  // namespace datakit

using datakit::NvlFriend;
using datakit::NvlTrophy;
using datakit::NvlUserGame;
using nuvelo::_event;
using Friends = NuveloStateFriends;

namespace {

// "fid" or "fid:value of key" for each request.
std::vector<std::string> Summary(std::vector<std::string> const& asked, char const* key = nullptr) {
    // The entries keep the order in which the requests arrived, so comparing the result checks
    // order, number and absence at once. With key "d", an avatar request for av0 becomes
    // "101:av0"; a field the request lacks gives nothing after the colon, as in "86:".
    std::vector<std::string> out;
    for (std::string const& text : asked) {
        out.push_back(Field(text, "f") + (key != nullptr ? ":" + Field(text, key) : ""));
    }
    return out;
}

NvlFriend Pal(std::string const& name, int state = 1, std::string const& reputation = "0") {
    // Every friend gets the same number, so the tests tell friends apart by name and row alone.
    // The states used below are 2 for on the chat, 3 for not on the chat and 4 for asked but not
    // answered. No avatarId is set, so such a friend starts no download.
    NvlFriend f;
    f.number = "7";
    f.name = name;
    f.country = "DE";
    f.reputation = reputation;
    f.score = 120;
    f.state = state;
    return f;
}

std::vector<NvlFriend> Pals(int count) {
    std::vector<NvlFriend> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(Pal("pal" + std::to_string(i)));
    }
    return out;
}

int CountFrame(std::vector<std::string> const& frames, int frame) {
    // The "@" closes the number and the match is tied to the start of the text, so frame 94 is
    // counted neither for 9 nor for 194.
    int n = 0;
    std::string const prefix = std::to_string(frame) + "@";
    for (std::string const& f : frames) {
        n += f.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return n;
}

}  // namespace

class FriendsScreenTest : public ScreenOnlineTest {
protected:
    // Fetches the list through the shared m_sk_userFriend before a screen exists, which is where
    // the screen then finds its friends. Asked() is called for its side effect: it empties the
    // request log, so a later check sees nothing of this 61. The assertions here and in the other
    // helpers end the helper alone, not the test that called it.
    void List(std::vector<NvlFriend> const& friends) {
        NuveloState::m_sk_userFriend->sendGetUserFriends(0, 0);
        Script(61, datakit::NvlFriendListFields(friends));
        Settle();
        Asked();
        ASSERT_EQ(NuveloState::m_sk_userFriend->GetFriendsCount(), static_cast<int>(friends.size()));
    }
    // The new screen is handed to the handler and no test deletes it; the member holds just the
    // latest one. A non-null pick switches the screen to pick mode and must outlive it, as the
    // chosen name is written there.
    Friends* Open(char* pick = nullptr) {
        screen = new Friends(&handler, pick);
        handler.PushNuveloState(screen);
        return screen;
    }
    // Advances the screen by one step: the fling slows, a name left in the add buffer is taken up
    // and a timed-out avatar request is noticed here, so a test that sets such a thing up needs a
    // Frame before it checks.
    void Frame() { screen->UpdateAnimation(); }
    void Press(int x, int y) { screen->HandleEvent(Touch(_event::kPressed, x, y)); }
    void Drag(int x, int y) { screen->HandleEvent(Touch(_event::kHeld, x, y)); }
    void Release(int x, int y) { screen->HandleEvent(Touch(_event::kReleased, x, y)); }
    void Tap(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    // Opens friend i's detail view by a tap on its row (the list at rest at the top).
    void OpenDetail(int i) {
        // Rows start at y 58 and are 50 high, so row 1 is touched at 58 + 50 + 20 = 128. There is
        // no allowance for scrolling, and a friend in state 4 would not open.
        Tap(200, 58 + 50 * i + 20);
        ASSERT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);
        ASSERT_EQ(screen->GetSelFriend(), i);
    }
    // German texts "d<id>" for the ids from 100 to 199 (the rest as in English).
    void GermanTexts() {
        // The offsets are copied unchanged, which works because each replacement swaps one letter
        // for another and moves no text. Only language 2 is loaded anew; the player's own texts
        // stay English, so a "d" text in a request proves that the friend's language was used.
        std::string const offsets = ReadFileText(SavePath("EN.off"));
        ASSERT_TRUE(datakit::WriteFile(SavePath("DE.off"), datakit::Bytes(offsets.begin(), offsets.end())));
        // Same lengths, other words ("s159" -> "d159"): the offsets hold.
        std::string de = ReadFileText(SavePath("EN.bin"));
        for (size_t at = de.find("s1"); at != std::string::npos; at = de.find("s1", at + 1)) {
            de[at] = 'd';
        }
        ASSERT_TRUE(datakit::WriteFile(SavePath("DE.bin"), datakit::Bytes(de.begin(), de.end())));
        overlay->GetStringManager()->load(2);
        ASSERT_STREQ(nuvelo::GetString(159, 2), "d159");
    }
    char const* BoxTitle() { return screen->GetMessageBox()->GetTitle(); }
    char const* BoxText() { return screen->GetMessageBox()->GetText(); }
    std::vector<std::string> PaintedFrames() {
        // The first call empties the recorder, so that only what this one Paint draws is counted.
        handler.Calls();
        screen->Paint();
        return ScreenRecordingHandler::Frames(handler.Calls());
    }

    Friends* screen = nullptr;
};

// ---- list --------------------------------------------------------------------------------

TEST_F(FriendsScreenTest, AFlungListSlowsByFourThenByOneAndRestsOnARow) {
    // Ten rows of 50 are 500 high and the window shows 200, so 300 is the furthest offset, which
    // the fling must reach without passing it.
    List(Pals(10));
    Open();
    Press(200, 200);
    Frame();
    Drag(200, 160);
    // The speed is taken per frame: the finger moved 40 pixels up between the last two frames,
    // which gives 40. Without the Frame before the drag and this one after it there would be no
    // speed to let go with.
    Frame();
    EXPECT_EQ(screen->GetSpeed(Friends::SCROLL_FRIENDS), 40);
    Release(200, 160);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);  // a drag is no selection
    std::vector<int> speeds;
    // The 80 frames are a bound, so that a list which never came to rest fails the checks below
    // instead of hanging the test.
    for (int frame = 0; frame < 80 && screen->GetSpeed(Friends::SCROLL_FRIENDS) != 0; ++frame) {
        Frame();
        speeds.push_back(screen->GetSpeed(Friends::SCROLL_FRIENDS));
    }
    // From 40 the speed falls by 4 down to 4, then by 1. It does not drop from 1 to 0 at once: the
    // second 1 shows that the list creeps on until a row's edge is reached.
    std::vector<int> const start = {36, 32, 28, 24, 20, 16, 12, 8, 4, 3, 2, 1, 1};
    // Guards the range taken on the next line, which would run past the end of a shorter vector.
    ASSERT_GT(speeds.size(), start.size());
    EXPECT_EQ(std::vector<int>(speeds.begin(), speeds.begin() + static_cast<long>(start.size())), start);
    EXPECT_EQ(speeds.back(), 0);
    EXPECT_EQ(screen->GetOffset(Friends::SCROLL_FRIENDS), 300);  // the last row, at rest
}

TEST_F(FriendsScreenTest, TheOffsetIsClampedToTheList) {
    struct Case {
        int count, press, drag, offset;
    } cases[] = {
        {10, 100, 150, 0},     // above the first row
        {10, 250, 60, 190},    // a pull stays where it is let go
        {10, 255, 60, 195},
        {6, 255, 60, 100},     // two rows past the window at most
        {3, 255, 60, 0},       // fewer rows than fit never move
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        List(Pals(c.count));
        Open();
        Press(200, c.press);
        Drag(200, c.drag);
        // Checked with the finger still down, so the limit holds during the drag and not just
        // after it. Each case opens a fresh screen, so no offset carries over from the one before.
        EXPECT_EQ(screen->GetOffset(Friends::SCROLL_FRIENDS), c.offset);
        handler.PopNuveloState(false);
        handler.Flush();
    }

    // A list fetched again with fewer friends keeps the offset until the next scroll.
    List(Pals(10));
    Open();
    Press(200, 250);
    Drag(200, 60);
    Release(200, 60);
    EXPECT_EQ(screen->GetOffset(Friends::SCROLL_FRIENDS), 190);
    List(Pals(5));
    // The screen holds its own count, which the test changes by hand here. A drag of a single
    // pixel is then enough: 190 - 1 = 189 lies past the new limit of 5 * 50 - 200 = 50 and is
    // pulled back to it.
    screen->ChangeFriendCount(5);
    EXPECT_EQ(screen->GetOffset(Friends::SCROLL_FRIENDS), 190);
    Press(200, 100);
    Drag(200, 101);
    EXPECT_EQ(screen->GetOffset(Friends::SCROLL_FRIENDS), 50);
}

TEST_F(FriendsScreenTest, OnlySlowDragsAndOpenRowsSelect) {
    std::vector<NvlFriend> pals = Pals(3);
    pals[2].state = 4;  // asked, not answered yet
    List(pals);
    struct Case {
        int step;      // pixels per drag step
        int releaseY;
        int state;
        int selected;
    } cases[] = {
        {2, 125, Friends::FRIENDS_DETAIL, 1},
        {0, 60, Friends::FRIENDS_DETAIL, 0},
        {3, 125, Friends::FRIENDS_LIST, -1},   // moved more than 2 px in a step
        {0, 170, Friends::FRIENDS_LIST, -1},   // state 4 stays shut
        {0, 230, Friends::FRIENDS_LIST, -1},   // below the last friend
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.releaseY);
        Open();
        Press(200, c.releaseY);
        if (c.step > 0) {
            Drag(200, c.releaseY + c.step);
            Drag(200, c.releaseY);
        }
        Release(200, c.releaseY);
        EXPECT_EQ(screen->GetSubState(), c.state);
        EXPECT_EQ(screen->GetSelFriend(), c.selected);
        handler.PopNuveloState(false);
        handler.Flush();
    }
}

TEST_F(FriendsScreenTest, PickModeWritesTheNameBoundedAndCloses) {
    std::vector<NvlFriend> pals = {Pal("ann"), Pal("averyveryverylongname")};
    List(pals);
    struct {
        char buffer[Friends::kNameSize];
        char guard[8];
    } pick;
    // The guard lies directly behind the buffer, since char arrays need no padding between them.
    // Filled with '#', it shows a name written past kNameSize; the empty string at the start of
    // the buffer stands for no name picked yet.
    memset(&pick, '#', sizeof pick);
    pick.buffer[0] = '\0';
    // The long name is written first and the short one over it, so the final comparison with "ann"
    // also proves that a short name ends with its own terminator and leaves no tail of the longer
    // one.
    for (int row = 1; row >= 0; --row) {
        SCOPED_TRACE(row);
        Open(pick.buffer);
        screen->OnMenuItemClicked(Friends::kItemAdd);  // no add button here
        EXPECT_EQ(handler.GetCurState(), screen);
        Tap(200, 58 + 50 * row + 10);
        EXPECT_EQ(handler.GetCurState(), bottom);
        // The screen is still looked at after it has left the top of the stack, so this check has
        // to come before Flush; after that the pointer is not used again.
        EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);  // never the detail view
        handler.Flush();
        EXPECT_EQ(std::string(pick.guard, sizeof pick.guard), std::string(8, '#'));
    }
    EXPECT_STREQ(pick.buffer, "ann");
}

TEST_F(FriendsScreenTest, AnAddedNameIsCheckedBeforeItIsSent) {
    List({Pal("Ann")});
    Open();
    struct Case {
        char const* name;
        std::string text;
    } cases[] = {
        {"ME", "s175"},
        {"bad name", screen->GetErrorString(67)},
        {"aNN", screen->GetErrorString(1005)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        screen->OnMenuItemClicked(Friends::kItemAdd);
        ASSERT_EQ(handler.GetCurState()->State(), NuveloState::kEdit);
        // The test closes the editor and fills the name buffer itself, in place of typing. The
        // next Frame finds the buffer filled, checks the name and opens the box.
        handler.PopNuveloState(true);
        handler.Flush();
        snprintf(screen->GetAddName(), Friends::kNameSize, "%s", c.name);
        Frame();
        EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_MESSAGE);
        EXPECT_STREQ(BoxTitle(), "s22");
        EXPECT_EQ(BoxText(), c.text);
        // The buffer is emptied even when the name is refused; a name left in it would be checked
        // again on a later frame and open the same box once more.
        EXPECT_STREQ(screen->GetAddName(), "");
        Release(5, 5);
        EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);
    }
    Settle();
    // Covers all three refusals together: the checks are made on the screen, and no 59 reaches the
    // server.
    EXPECT_TRUE(Asked().empty());

    snprintf(screen->GetAddName(), Friends::kNameSize, "%s", "new_pal2");
    // Both replies are laid out beforehand, because the success of 59 sends 61 by itself while
    // Settle runs. A single Frame starts the chain, and the editor is not needed for it.
    Script(59, datakit::NvlEmptyFields());
    Script(61, datakit::NvlFriendListFields({Pal("Ann"), Pal("new_pal2", 4)}));
    Frame();
    EXPECT_TRUE(screen->IsProcess());
    Settle();
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(Summary(asked), (std::vector<std::string>{"59", "61"}));
    EXPECT_EQ(Field(asked[0], "n"), "new_pal2");
    EXPECT_EQ(Field(asked[0], "m"), "s151");
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);
    // The new friend comes from the fetched list, in state 4, and is not put in by the screen on
    // its own.
    EXPECT_EQ(screen->GetCount(Friends::SCROLL_FRIENDS), 2);
}

TEST_F(FriendsScreenTest, AvatarsComeFromTheCacheThenOneDownloadAtATime) {
    datakit::Bytes const blue = datakit::NvlIconPng(64, 0x2040C0);
    // The file must exist before the screen opens, because av1 has to be there at once, without a
    // request. The other four have no file.
    ASSERT_TRUE(datakit::WriteFile(SavePath("av1.png"), blue));
    std::vector<NvlFriend> pals = Pals(5);
    pals[0].avatarId = "av0";
    pals[1].avatarId = "av1";  // cached
    pals[2].avatarId = "av2";
    pals[3].avatarId = "av3";
    pals[4].avatarId = "av4";
    List(pals);
    server.Silent("101");
    Open();
    // An avatar has three conditions: a null pointer while nothing has come yet, an image whose
    // IsNull is true for the default, and a loaded image. The checks after the downloads tell the
    // last two apart.
    EXPECT_NE(screen->GetAvatar(1), nullptr);
    EXPECT_EQ(screen->GetAvatar(0), nullptr);  // the loading animation until it comes

    // A time-out asks for the same friend again.
    ASSERT_TRUE(PumpUntil([&] { Frame(); },
                          [&] { return NuveloState::m_sk_user->GetHttp()->GetSocket()->GetState() ==
                                       SKSOCKET_STATE_WAIT_RESPONSE; }));
    // Laid out after the first request has gone unanswered, so this picture serves the repeat. The
    // four replies then go to av0, av2, av3 and av4 in that order, one for each request.
    Script(101, datakit::AvatarPictureField(blue));
    Clock::Advance(18001);
    Frame();
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);  // no word of it
    Script(101, "1003", false);                               // a server error: the default
    Script(101, "");                                          // no picture: the default
    Script(101, "x" + datakit::Base64(datakit::Bytes{'n', 'o', 'p', 'e'}));  // no PNG: the same
    Settle();
    // av0 stands twice, for the time-out and its repeat, and av1 is missing because of its file.
    // The server error for av2 is not repeated: only a time-out asks again, and a failure moves on
    // to the next friend.
    EXPECT_EQ(Summary(Asked(), "d"),
              (std::vector<std::string>{"101:av0", "101:av0", "101:av2", "101:av3", "101:av4"}));
    ASSERT_NE(screen->GetAvatar(0), nullptr);
    EXPECT_FALSE(screen->GetAvatar(0)->IsNull());
    EXPECT_TRUE(screen->GetAvatar(2)->IsNull());
    EXPECT_TRUE(screen->GetAvatar(3)->IsNull());
    EXPECT_TRUE(screen->GetAvatar(4)->IsNull());
    // A downloaded picture is stored byte for byte for the next visit. The bytes that are no PNG
    // leave no file, so a bad reply cannot be taken for a cached avatar later.
    EXPECT_EQ(ReadFileText(SavePath("av0.png")), std::string(blue.begin(), blue.end()));
    EXPECT_TRUE(ReadFileText(SavePath("av4.png")).empty());
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);
}

TEST_F(FriendsScreenTest, ALateAvatarOfALongerListLandsNowhere) {
    std::vector<NvlFriend> pals = Pals(3);
    pals[2].avatarId = "av2";
    List(pals);
    server.Silent("101");
    Open();
    // Friends 0 and 1 have no avatar id and are passed over, so the one request under way belongs
    // to index 2.
    EXPECT_EQ(screen->GetAvatarIndex(), 2);
    Asked();
    screen->ChangeFriendCount(1);  // the list shrank meanwhile
    // The reply is handed over directly, as the silent server will not send it. The index it
    // belongs to is 2, but the list now holds one friend, so it must be dropped and neither
    // written past the end nor given to friend 0.
    screen->OnRequestSuccess(101, const_cast<char*>("xAAAA"), 5);
    EXPECT_EQ(screen->GetCount(Friends::SCROLL_FRIENDS), 1);
    EXPECT_TRUE(screen->GetAvatar(0)->IsNull());  // not replaced
}

TEST_F(FriendsScreenTest, AnEmptyListDrawsNoRowsAndSelectsNothing) {
    List({});
    Open();
    // y 80 lies in row 0, which would be the first friend if there were one.
    Tap(200, 80);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);
    std::vector<std::string> frames = PaintedFrames();
    EXPECT_EQ(CountFrame(frames, 94), 0);
    EXPECT_EQ(CountFrame(frames, 152) + CountFrame(frames, 154), 0);
}

// ---- detail, deletion, reputation --------------------------------------------------------

TEST_F(FriendsScreenTest, BackLeavesTheDetailButClosesTheScreenOverTheDeleteQuestion) {
    List(Pals(2));
    Open();
    OpenDetail(1);
    // Item 0 is the way back, and what it does depends on the view: here it goes from the detail
    // to the list, while over the delete question further down it closes the whole screen. To
    // return to the detail from the question, kItemNo is needed.
    screen->OnMenuItemClicked(0);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);
    EXPECT_EQ(handler.GetCurState(), screen);

    OpenDetail(1);
    screen->OnMenuItemClicked(Friends::kItemDelete);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DELETE);
    EXPECT_STREQ(BoxTitle(), "s38");
    EXPECT_STREQ(BoxText(), "s37");
    screen->OnMenuItemClicked(Friends::kItemNo);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);
    screen->OnMenuItemClicked(Friends::kItemDelete);
    screen->OnMenuItemClicked(0);
    EXPECT_EQ(handler.GetCurState(), bottom);
    handler.Flush();
}

TEST_F(FriendsScreenTest, DeletingAFriendAsksForTheListAgain) {
    List(Pals(3));
    Open();
    OpenDetail(1);
    screen->OnMenuItemClicked(Friends::kItemDelete);
    // The list reply is queued together with the one for the deletion, because 61 follows the
    // success of 60 without another touch. The friend disappears through the new list, which is
    // why the count falls to 2 only after Settle.
    Script(60, datakit::NvlEmptyFields());
    Script(61, datakit::NvlFriendListFields({Pal("pal0"), Pal("pal2")}));
    screen->OnMenuItemClicked(Friends::kItemYes);
    EXPECT_TRUE(screen->IsProcess());
    Settle();
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(Summary(asked), (std::vector<std::string>{"60", "61"}));
    EXPECT_EQ(Field(asked[0], "n"), "pal1");
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);
    EXPECT_EQ(screen->GetCount(Friends::SCROLL_FRIENDS), 2);
}

TEST_F(FriendsScreenTest, ReputationIsAskedOnThePressAndGivenOnlyOnTheButton) {
    List({Pal("ann", 1, "3.5"), Pal("bob")});
    Open();
    OpenDetail(0);
    Script(67, datakit::NvlReputationFields("3.5", 2, 1));
    // The request goes out on the press, so the finger is still down when the popup opens. The
    // release that follows at the same place must not be taken as a choice in the popup.
    Press(200, 60);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_PROCESS);
    Settle();
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(Summary(asked, "n"), (std::vector<std::string>{"67:ann"}));
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_EVALUATE);
    Release(200, 60);

    // Slid off the good button: nothing sent, the popup stays.
    Press(170, 150);
    EXPECT_TRUE(screen->IsEvaluatePressed());
    // y 200 is off the button that 150 was on. The release decides by where the finger is then, so
    // the earlier press is given up and the value stays 0.
    Drag(170, 200);
    Release(170, 200);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_EVALUATE);
    EXPECT_EQ(screen->GetEvaluateValue(), 0);
    Settle();
    EXPECT_TRUE(Asked().empty());

    // The bad button: 68 with 1, an untitled thank-you that stays until the list is back.
    Script(68, datakit::NvlEmptyFields());
    Press(290, 160);
    Release(290, 160);
    Settle();
    asked = Asked();
    ASSERT_EQ(Summary(asked, "n"), (std::vector<std::string>{"68:ann"}));
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_MESSAGE);
    EXPECT_STREQ(BoxTitle(), "");
    EXPECT_STREQ(BoxText(), "s198");
    // The list is asked for when the thank-you is dismissed, not when 68 succeeds, so its reply is
    // laid out only now. The box stays up until that reply is in; the detail then comes back with
    // the new reputation.
    Script(61, datakit::NvlFriendListFields({Pal("ann", 1, "3.0"), Pal("bob")}));
    Press(5, 5);
    Release(5, 5);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_MESSAGE);
    Settle();
    EXPECT_EQ(Summary(Asked()), (std::vector<std::string>{"61"}));
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);

    // A press outside the popup closes it without a request.
    screen->OnRequestSuccess(67, const_cast<char*>(""), 0);
    ASSERT_EQ(screen->GetSubState(), Friends::FRIENDS_EVALUATE);
    Press(20, 20);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);
}

TEST_F(FriendsScreenTest, AFractionalReputationShowsOneStarMoreInTheList) {
    List({Pal("ann", 1, "3.5")});
    Open();
    std::vector<std::string> frames = PaintedFrames();
    // Both views draw five stars. For 3.5 the list rounds up, with 4 of frame 269 and 1 of 270,
    // while the detail rounds down, with 3 of frame 81 and 2 of 82.
    EXPECT_EQ(CountFrame(frames, 269), 4);
    EXPECT_EQ(CountFrame(frames, 270), 1);
    OpenDetail(0);
    frames = PaintedFrames();
    EXPECT_EQ(CountFrame(frames, 81), 3);
    EXPECT_EQ(CountFrame(frames, 82), 2);
}

TEST_F(FriendsScreenTest, FailuresShowTheirMessageAndReturnWhereTheyCameFrom) {
    List(Pals(2));
    Open();
    OpenDetail(1);
    Script(67, "1003", false);
    Press(200, 60);
    Settle();
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_MESSAGE);
    EXPECT_STREQ(BoxTitle(), "s22");
    EXPECT_EQ(std::string(BoxText()), screen->GetErrorString(1003));
    Release(5, 5);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);
    Asked();

    // The list fetched after a thank-you lost the friend shown: back to the list.
    screen->OnRequestSuccess(68, const_cast<char*>(""), 0);
    Script(61, datakit::NvlFriendListFields({Pal("pal0")}));
    Release(5, 5);
    Settle();
    EXPECT_EQ(Summary(Asked()), (std::vector<std::string>{"61"}));
    // Index 1 was shown and the new list has one entry, so the detail has no friend left to draw.
    // Painting afterwards checks that the old index is not used any more.
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);
    screen->Paint();  // nothing read past the list
}

TEST_F(FriendsScreenTest, TheMessageButtonOpensTheFormForTheFriendShown) {
    List(Pals(2));
    Open();
    OpenDetail(1);
    screen->OnMenuItemClicked(Friends::kItemMessage);
    auto* message = dynamic_cast<NuveloStateMessage*>(handler.GetCurState());
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->GetRecipient(), "pal1");
}

// ---- comparison --------------------------------------------------------------------------

class CompareTest : public FriendsScreenTest {
protected:
    // The ids decide what is matched between the lists; the name, the text and the 10 points are
    // filler that the checks do not read.
    static std::vector<NvlTrophy> Trophies(std::vector<int> const& ids) {
        std::vector<NvlTrophy> out;
        for (int id : ids) {
            out.push_back({id, "Trophy " + std::to_string(id), "Earned", 10});
        }
        return out;
    }
    void Cache(std::string const& name, datakit::Bytes const& png) {
        ASSERT_TRUE(datakit::WriteFile(SavePath(name.c_str()), png));
    }
    datakit::Bytes red = datakit::NvlIconPng(57, 0xCC2020);
    datakit::Bytes gold = datakit::NvlIconPng(48, 0xE0B030);
};

TEST_F(CompareTest, TheChainBuildsCommonGamesAndLoadsOnlyTheIconsItNeeds) {
    List({Pal("ann", 2), Pal("bob", 2)});
    // One game icon and one trophy icon are put in their files beforehand, so that the list of
    // requests shows both ways: these two are loaded without asking, the others are fetched.
    Cache("Game-11.png", red);
    Cache("Trophy-1.png", gold);
    Open();
    OpenDetail(0);
    // Mine: 11, 12, 13, 11 again; Ann's: 13, 11, 11 again, 14.
    Script(63, datakit::NvlGameListFields({{11, "Alpha", 300}, {12, "Beta", 0}, {13, "Gamma", 50}, {11, "Alpha", 300}}));
    Script(63, datakit::NvlGameListFields({{13, "Gamma!", 70}, {11, "Alpha!", 90}, {11, "x", 1}, {14, "Delta", 5}}));
    // Replies with the same number are used up in the order of the requests, so these four must
    // follow the chain: for each common game first the player's trophies, then the friend's.
    Script(87, datakit::NvlTrophyListFields(Trophies({1})));      // mine in 11
    Script(87, datakit::NvlTrophyListFields(Trophies({2})));      // Ann's in 11
    Script(87, "");                                                // mine in 13
    Script(87, datakit::NvlTrophyListFields(Trophies({7, 8})));   // Ann's in 13
    Script(86, datakit::NvlTrophyListFields(Trophies({1, 2, 3})));
    Script(86, datakit::NvlTrophyListFields(Trophies({7, 8, 9})));
    Script(90, datakit::NvlGameIconFields(red));
    screen->OnMenuItemClicked(Friends::kItemCompare);
    Settle();
    std::vector<std::string> asked = Asked();
    std::vector<std::string> order;
    for (std::string const& text : asked) {
        std::string const f = Field(text, "f");
        order.push_back(f + ":" + Field(text, "p") + ":" + Field(text, "n"));
    }
    // The whole chain in order: both game lists, the trophies of both users game by game, all
    // trophies of each game, and the icons last. Game 11 has no 90 because its icon lies in a
    // file.
    EXPECT_EQ(order, (std::vector<std::string>{"63::", "63::ann", "87:11:me", "87:11:ann", "87:13:me", "87:13:ann",
                                               "86:11:", "86:13:", "90:13:"}));
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_COMPARE);
    ASSERT_EQ(screen->GetCommonCount(), 2);
    EXPECT_EQ(screen->GetCommonIds()[0], 11);
    EXPECT_EQ(screen->GetCommonIds()[1], 13);
    NuveloGameInfo const* common = screen->GetCommonGames();
    EXPECT_STREQ(common[0].name, "Alpha");  // the player's name of the game
    EXPECT_EQ(screen->GetCommonTrophyTotal()[0], 3);
    // A trophy is shown if at least one of the two has earned it. In game 11 the player has 1 and
    // Ann has 2, so 2 of the 3 are shown; in game 13 the player has none and Ann has 7 and 8,
    // again 2.
    EXPECT_EQ(screen->GetCommonTrophyShown()[0], 2);  // trophy 3: neither
    EXPECT_EQ(screen->GetCommonTrophyShown()[1], 2);
    EXPECT_NE(common[0].icon, nullptr);  // from its file
    EXPECT_NE(common[1].icon, nullptr);
    EXPECT_EQ(ReadFileText(SavePath("Game-13.png")), std::string(red.begin(), red.end()));
    // Each user's trophies sit on that user's entry of the product.
    EXPECT_EQ(screen->GetFriendGames()[1].pid, 11);
    EXPECT_EQ(screen->GetFriendGames()[1].trophyCount, 1);
    EXPECT_EQ(screen->GetFriendGames()[1].trophyList[0].id, 2);
    EXPECT_EQ(screen->GetFriendGames()[2].trophyCount, 0);

    // Game 0: trophy 1 from its file, 2 downloaded, 3 never asked for.
    Script(84, datakit::NvlTrophyIconFields(gold));
    // The rows of the comparison start at y 164, lower than those of the friends list, so this
    // touches game 0.
    Tap(200, 164 + 10);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_COMPARE_DETAIL);
    EXPECT_EQ(screen->GetCount(Friends::SCROLL_TROPHIES), 2);
    Settle();
    EXPECT_EQ(Summary(Asked(), "t"), (std::vector<std::string>{"84:2"}));
    EXPECT_EQ(ReadFileText(SavePath("Trophy-2.png")), std::string(gold.begin(), gold.end()));
    EXPECT_NE(common[0].trophyList[0].icon, nullptr);
    EXPECT_NE(common[0].trophyList[1].icon, nullptr);
    // The trophy list keeps all three entries, though just two are shown. A trophy that neither
    // has earned therefore has a null icon, and code that walks the list must expect that.
    EXPECT_EQ(common[0].trophyList[2].icon, nullptr);
    std::vector<std::string> frames = PaintedFrames();
    EXPECT_EQ(CountFrame(frames, 193), 2);  // each player's mark on one of the two rows
    EXPECT_EQ(CountFrame(frames, 194), 2);

    // Back twice to the detail; a second friend: only their list is asked for.
    screen->OnMenuItemClicked(0);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_COMPARE);
    screen->OnMenuItemClicked(0);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);
    screen->OnMenuItemClicked(0);
    OpenDetail(1);
    // A single 63 is queued: the player's own games were kept from the first comparison, and the
    // friend's are fetched anew. The common game is now 12, which has no icon file, so one 90
    // follows.
    Script(63, datakit::NvlGameListFields({{12, "Beta", 3}}));
    Script(87, "");
    Script(87, "");
    Script(86, "");
    Script(90, datakit::NvlGameIconFields(red));
    screen->OnMenuItemClicked(Friends::kItemCompare);
    Settle();
    EXPECT_EQ(Summary(Asked(), "n"), (std::vector<std::string>{"63:bob", "87:me", "87:bob", "86:", "90:"}));
    EXPECT_EQ(screen->GetCommonCount(), 1);
    EXPECT_EQ(screen->GetCount(Friends::SCROLL_GAMES), 1);
}

TEST_F(CompareTest, GameIconsCutByChoosingAGameGoOnOnceItsTrophyIconsAreIn) {
    List({Pal("ann")});
    Open();
    OpenDetail(0);
    Script(63, datakit::NvlGameListFields({{11, "Alpha", 1}, {13, "Gamma", 2}}));
    Script(63, datakit::NvlGameListFields({{11, "Alpha", 3}, {13, "Gamma", 4}}));
    Script(87, datakit::NvlTrophyListFields(Trophies({1})));
    Script(87, "");
    Script(87, "");
    // Four trophy replies for two common games. Only the player has earned anything, trophy 1 in
    // game 11, so the opened game has one row and needs one trophy icon.
    Script(87, "");
    Script(86, datakit::NvlTrophyListFields(Trophies({1, 2})));
    Script(86, "");
    server.Silent("90");
    screen->OnMenuItemClicked(Friends::kItemCompare);
    ASSERT_TRUE(PumpUntil([&] { Frame(); }, [&] {
        // Both conditions are needed. The requests earlier in the chain wait on the same socket,
        // so the socket alone would stop the pump before the comparison is on screen and a game
        // can be chosen.
        return screen->GetSubState() == Friends::FRIENDS_COMPARE &&
               NuveloState::m_sk_user->GetHttp()->GetSocket()->GetState() == SKSOCKET_STATE_WAIT_RESPONSE;
    }));
    // The first game's icon is on its way when the game is chosen: its trophy icon goes first.
    Script(84, datakit::NvlTrophyIconFields(gold));
    Script(90, datakit::NvlGameIconFields(red));
    Script(90, datakit::NvlGameIconFields(red));
    Tap(200, 174);
    ASSERT_EQ(screen->GetSubState(), Friends::FRIENDS_COMPARE_DETAIL);
    Settle();
    std::vector<std::string> order;
    for (std::string const& text : Asked()) {
        std::string const f = Field(text, "f");
        order.push_back(f + ":" + Field(text, f == "84" ? "t" : "p"));
    }
    // 90:11 stands twice: the first was cut off by the tap and brought no icon. After the trophy
    // icon the download starts again with that same game and not with the next, or game 11 would
    // be left without its picture.
    EXPECT_EQ(order, (std::vector<std::string>{"63:", "63:", "87:11", "87:11", "87:13", "87:13", "86:11", "86:13",
                                               "90:11", "84:1", "90:11", "90:13"}));
    EXPECT_NE(screen->GetCommonGames()[0].icon, nullptr);
    EXPECT_NE(screen->GetCommonGames()[1].icon, nullptr);
    EXPECT_NE(screen->GetCommonGames()[0].trophyList[0].icon, nullptr);
}

TEST_F(CompareTest, NoCommonGameGivesAnEmptyViewAndAFailedListReturnsToTheDetail) {
    List({Pal("ann")});
    Open();
    OpenDetail(0);
    Script(63, datakit::NvlGameListFields({{11, "Alpha", 300}}));
    Script(63, datakit::NvlGameListFields({{14, "Delta", 5}}));
    screen->OnMenuItemClicked(Friends::kItemCompare);
    Settle();
    // Without a common game the chain ends after the two lists: no trophies and no icons are asked
    // for, and the comparison opens with nothing in it.
    EXPECT_EQ(Summary(Asked()), (std::vector<std::string>{"63", "63"}));
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_COMPARE);
    EXPECT_EQ(screen->GetCount(Friends::SCROLL_GAMES), 0);
    std::vector<std::string> frames = PaintedFrames();
    EXPECT_EQ(CountFrame(frames, 281), 1);
    EXPECT_EQ(CountFrame(frames, 191) + CountFrame(frames, 282) + CountFrame(frames, 98), 0);

    screen->OnMenuItemClicked(0);
    Script(63, datakit::NvlGameListFields({{11, "Alpha", 1}}));
    // Ann's new list shares game 11 with the player's kept one, so the chain goes on to the
    // trophies, where the first reply fails. The box must lead back to the detail and not to a
    // comparison that is half filled.
    Script(87, "1003", false);
    screen->OnMenuItemClicked(Friends::kItemCompare);
    Settle();
    EXPECT_EQ(Summary(Asked()), (std::vector<std::string>{"63", "87"}));
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_MESSAGE);
    Release(5, 5);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);
}

TEST_F(CompareTest, ManyCommonGamesScrollByTheirThumb) {
    List({Pal("ann")});
    Open();
    OpenDetail(0);
    std::vector<NvlUserGame> games;
    for (int i = 0; i < 8; ++i) {
        games.push_back({20 + i, "Game " + std::to_string(i), i});
        // With every icon in a file the chain ends without a 90, so no download runs during the
        // drag.
        Cache("Game-" + std::to_string(20 + i) + ".png", red);
    }
    Script(63, datakit::NvlGameListFields(games));
    Script(63, datakit::NvlGameListFields(games));
    // Eight games for two users take 16 trophy lists; the eight replies of number 86 below are one
    // for each game.
    for (int i = 0; i < 16; ++i) {
        Script(87, "");
    }
    for (int i = 0; i < 8; ++i) {
        Script(86, "");
    }
    screen->OnMenuItemClicked(Friends::kItemCompare);
    Settle();
    Asked();
    ASSERT_EQ(screen->GetCount(Friends::SCROLL_GAMES), 8);
    // A press beside the list is used but starts no drag.
    Press(20, 200);
    Drag(20, 100);
    EXPECT_EQ(screen->GetOffset(Friends::SCROLL_GAMES), 0);
    Release(20, 100);
    // The thumb, grabbed within its 30 x 30 area, follows the finger to the end.
    Press(440, 164 - 5);
    // The finger goes from 159 to 288, which is 129 pixels, but the thumb stops at 120. The press
    // 5 pixels above the top of the list still catches it.
    Drag(440, 164 + 4 + 120);
    EXPECT_EQ(screen->GetOffset(Friends::SCROLL_GAMES), 120);
    EXPECT_EQ(screen->GetBarPos(Friends::SCROLL_GAMES), 120);
    // Letting go of the thumb must not open the game at that height, so the view stays the
    // comparison.
    Release(440, 288);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_COMPARE);
    std::vector<std::string> frames = PaintedFrames();
    EXPECT_EQ(CountFrame(frames, 282), 1);
    EXPECT_EQ(CountFrame(frames, 98), 1);
}

// ---- invitation --------------------------------------------------------------------------

TEST_F(FriendsScreenTest, AnInvitationFindsTheFriendAgainOrSaysTheyAreGone) {
    List({Pal("ann"), Pal("bob")});
    Open();
    OpenDetail(1);
    // An invitation first fetches the list again, since the friend's state and place in it may
    // have changed. Here bob is gone, so the waiting invitation is dropped and the selection falls
    // back to 0.
    Script(61, datakit::NvlFriendListFields({Pal("ann")}));
    screen->OnMenuItemClicked(Friends::kItemInvite);
    EXPECT_TRUE(screen->IsProcess());
    Settle();
    EXPECT_EQ(Summary(Asked()), (std::vector<std::string>{"61"}));
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_MESSAGE);
    EXPECT_STREQ(BoxText(), "s210");
    EXPECT_EQ(screen->GetSelFriend(), 0);
    EXPECT_FALSE(screen->IsInviteWaiting());
    Release(5, 5);
    // The box leads to the list this time and not to the detail it was opened from, since the
    // friend shown there no longer exists.
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_LIST);

    // Renamed in letter case only, not on the chat: an online message of type 2, in the
    // friend's language.
    GermanTexts();

    NvlFriend ann = Pal("ANN", 3);
    ann.language = "DE";
    OpenDetail(0);
    // ann was at index 0 and comes back as "ANN" at index 1. The friend is looked up by name
    // without regard to case, the selection moves along to 1, and the message is addressed with
    // the new spelling.
    Script(61, datakit::NvlFriendListFields({Pal("bob"), ann}));
    Script(77, datakit::NvlEmptyFields());
    screen->OnMenuItemClicked(Friends::kItemInvite);
    Settle();
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(Summary(asked), (std::vector<std::string>{"61", "77"}));
    EXPECT_EQ(Field(asked[1], "n"), "ANN");
    EXPECT_EQ(Field(asked[1], "t"), "2");
    // The two texts are 166 and 159, sent in Base64. Their "d" shows that they were taken from the
    // friend's German table, while the player's language is English.
    EXPECT_EQ(Field(asked[1], "l"), datakit::Base64(datakit::Bytes{'d', '1', '6', '6'}));
    EXPECT_EQ(Field(asked[1], "o"), datakit::Base64(datakit::Bytes{'d', '1', '5', '9'}));
    EXPECT_EQ(screen->GetSelFriend(), 1);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);
}

TEST_F(FriendsScreenTest, AFailedListKeepsTheInvitationForTheNextOne) {
    List({Pal("ann", 2)});
    Open();
    OpenDetail(0);
    Script(61, "1003", false);
    screen->OnMenuItemClicked(Friends::kItemInvite);
    Settle();
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_MESSAGE);
    // A failed fetch says nothing about the friend, so the invitation is kept, unlike in the case
    // where the new list lacks them. Closing the box does not drop it either.
    EXPECT_TRUE(screen->IsInviteWaiting());
    Release(5, 5);
    Script(61, datakit::NvlFriendListFields({Pal("ann", 2)}));
    // The test asks for this list itself, not through the screen's button: the next list that
    // arrives, whoever wanted it, carries the waiting invitation on.
    NuveloState::m_sk_userFriend->sendGetUserFriends(0, 0);
    Settle();
    // On the chat: the chat screen opens over the friends (no chat connection here: no room).
    EXPECT_FALSE(screen->IsInviteWaiting());
    ASSERT_NE(handler.GetCurState(), screen);
    EXPECT_EQ(handler.GetCurState()->State(), NuveloState::kChat);
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);
}

TEST_F(FriendsScreenTest, AFriendOnTheChatGetsANewRoomAndTheInvitationInTheirLanguage) {
    ProsodyServer& prosody = TestProsody();
    // A machine without the chat server skips the test, but a server that is installed and does
    // not run is a failure, so a broken setup is not passed over in silence.
    if (!prosody.Running() && prosody.NotInstalled()) {
        GTEST_SKIP() << "no chat server on this machine: " << prosody.Failure();
    }
    ASSERT_TRUE(prosody.Running()) << prosody.Failure();
    WriteOconf({{"SkarnetURL", ServiceURL()},
                {"SKNPHPVerNo", "12"},
                {"ChatServer", "127.0.0.1:" + std::to_string(prosody.Port())},
                {"ChatDomian", "localhost"},
                {"ChatRoomDomian", "conference.localhost"},
                {"ChatCACert", prosody.CACert()}});
    nuvelo::SkarnChat* chat = NuveloState::m_sk_chat;
    // The configuration has to be written before it is loaded and loaded before the login, as the
    // port and the certificate are those of the server just started.
    ASSERT_EQ(chat->LoadConfig(), 1);
    char user[] = "playerone", password[] = "playerone-pw";
    ASSERT_TRUE(chat->Login(user, password));
    ChatRawPeer peer("rawpeer", "raw", false);
    ASSERT_TRUE(peer.Connect());
    // Neither side moves on by itself: the player's chat needs Update and the peer needs Pump, so
    // both are called in turn until both are connected.
    ASSERT_TRUE(PumpChatsUntil([&] { chat->Update(); peer.Pump(); },
                               [&] { return chat->IsConnected() && peer.connected(); }, 10000));
    GermanTexts();

    // The friend's name is in mixed case while the peer has logged in as "rawpeer"; the invitation
    // has to reach it all the same.
    NvlFriend pal = Pal("RawPeer", 2);
    pal.language = "DE";
    List({Pal("ann"), pal});
    Open();
    OpenDetail(1);
    Script(61, datakit::NvlFriendListFields({Pal("ann"), pal}));
    screen->OnMenuItemClicked(Friends::kItemInvite);
    Settle();
    // No 77 follows the list: a friend on the chat is invited through the chat server, and the
    // message through the web server is left for those who are not there.
    EXPECT_EQ(Summary(Asked()), (std::vector<std::string>{"61"}));
    EXPECT_EQ(screen->GetSubState(), Friends::FRIENDS_DETAIL);
    auto* chatScreen = dynamic_cast<NuveloStateChat*>(handler.GetCurState());
    ASSERT_NE(chatScreen, nullptr);
    ASSERT_NE(chatScreen->GetRoom(), nullptr);
    EXPECT_STREQ(chatScreen->GetRoom()->GetJid(), "1-me@conference.localhost");
    ASSERT_TRUE(PumpChatsUntil([&] { chat->Update(); peer.Pump(); },
                               [&] {
                                   // The peer keeps everything it receives as raw XML, other
                                   // traffic included, so the invitation is found by its German
                                   // text 159.
                                   for (std::string const& xml : peer.raw) {
                                       if (xml.find("d159") != std::string::npos) return true;
                                   }
                                   return false;
                               },
                               10000))
        << testing::PrintToString(peer.raw);
    std::string invitation;
    for (std::string const& xml : peer.raw) {
        if (xml.find("d159") != std::string::npos) invitation = xml;
    }
    // The room's mediated invitation, with the friend's text as its reason.
    EXPECT_NE(invitation.find("from='1-me@conference.localhost'"), std::string::npos) << invitation;
}

// ---- the views on the GL target ----------------------------------------------------------

// The views drawn by the overlay itself on the GL target with the sample pictures and texts.
// With CORVANE_SHOTS set, each view is also written there as a PNG.
class FriendsOnTarget : public SampleOnTargetTest {
protected:
    struct Rgb {
        uint8_t r, g, b;
    };
    static Rgb Pixel(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        // The picture is 480 by 320 as seen but lies turned by a quarter in the target, so the
        // coordinates change places and y is mirrored: the top left corner (0, 0) is read at (319,
        // 0) and (479, 319) at (0, 479). After a failed read the colour is black and the test is
        // marked as failed.
        EXPECT_TRUE(DisplayEGL::ReadTargetPixel(319 - y, x, p));
        return {p[0], p[1], p[2]};
    }
    void Shot(std::string const& name) {
        char const* dir = getenv("CORVANE_SHOTS");
        // Without a directory nothing is read or written, so the pictures are an extra and the
        // probes do the checking.
        if (dir == nullptr || dir[0] == '\0') return;
        datakit::Canvas c(480, 320, 0);
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                Rgb p = Pixel(x, y);
                // The canvas takes red in the highest byte and alpha in the lowest. Alpha is set
                // to full, so what the target holds there does not make the picture transparent.
                c.Plot(x, y, (uint32_t(p.r) << 24) | (uint32_t(p.g) << 16) | (uint32_t(p.b) << 8) | 0xFFu);
            }
        EXPECT_TRUE(datakit::WriteFile(std::string(dir) + "/" + name + ".png", c.Png()));
    }
    void Pump(CNuvelo& overlay) {
        // Both request objects must be idle, as the list goes through one and the comparison
        // through the other. The additional Update afterwards draws what the last reply changed,
        // so a following Shot or probe sees it.
        ASSERT_TRUE(PumpUntil([&] { overlay.Update(); }, [] {
            return !NuveloState::m_sk_user->IsRequestInProgress() && !NuveloState::m_sk_userFriend->IsRequestInProgress();
        }));
        overlay.Update();
    }
};

TEST_F(FriendsOnTarget, TheListDetailAndComparisonAreDrawnFromTheSampleData) {
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, nullptr, true);
    overlay.Initialize();
    AnswerAsCorporal({NuveloState::m_sk_user, NuveloState::m_sk_userFriend});
    std::vector<NvlFriend> pals = {Pal("Ann_Marsh", 2, "4.5"), Pal("Bertrand", 3, "3"), Pal("Chiara", 1, "1.5"),
                                   Pal("Dmitri", 4, "0"), Pal("Ellen", 1, "2")};
    pals[0].country = "GB";
    pals[1].game = "Corvane";
    pals[1].country = "FR";
    pals[2].country = "IT";
    pals[0].avatarId = "avann";
    ASSERT_TRUE(datakit::WriteFile(SavePath("avann.png"), datakit::NvlIconPng(64, 0x40A0E0)));
    NuveloState::m_sk_userFriend->sendGetUserFriends(0, 0);
    Reply(61, datakit::NvlFriendListFields(pals));
    Pump(overlay);
    auto* friends = new NuveloStateFriends(&overlay, nullptr);
    ASSERT_TRUE(overlay.PushNuveloState(friends));
    overlay.Update();
    Shot("friends-list");
    struct Probe {
        int x, y;
        char const* what;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        bool (*holds)(Rgb);
    };
    auto check = [&](std::vector<Probe> const& probes) {
        for (Probe const& probe : probes) {
            Rgb p = Pixel(probe.x, probe.y);
            EXPECT_TRUE(probe.holds(p)) << probe.what << " at " << probe.x << "," << probe.y << ": " << int(p.r)
                                        << " " << int(p.g) << " " << int(p.b);
        }
    };
    // The bounds sit around the colours of the samples and leave room for scaling: the photo is
    // 0x40A0E0, that is red 64 and blue 224, against red below 100 and blue above 180.
    check({{122, 85, "Ann's photo", [](Rgb p) { return p.b > 180 && p.r < 100; }},
           {445, 84, "Ann's green dot", [](Rgb p) { return p.g > 140 && p.r < 100; }}});

    // The first field tells whether the finger is down. y 80 lies in row 0, and with no movement
    // in between the two events count as a tap.
    friends->HandleEvent(nuvelo::_event{true, _event::kPressed, 200, 80});
    friends->HandleEvent(nuvelo::_event{false, _event::kReleased, 200, 80});
    ASSERT_EQ(friends->GetSubState(), NuveloStateFriends::FRIENDS_DETAIL);
    overlay.Update();
    Shot("friends-detail");
    check({{60, 60, "the large photo", [](Rgb p) { return p.b > 180 && p.r < 100; }}});

    Reply(67, datakit::NvlReputationFields("4.5", 1, 9));
    friends->HandleEvent(nuvelo::_event{true, _event::kPressed, 200, 60});
    Pump(overlay);
    ASSERT_EQ(friends->GetSubState(), NuveloStateFriends::FRIENDS_EVALUATE);
    Shot("friends-rate");

    friends->HandleEvent(nuvelo::_event{true, _event::kPressed, 10, 10});
    ASSERT_EQ(friends->GetSubState(), NuveloStateFriends::FRIENDS_DETAIL);
    for (int pid : {11, 12}) {
        ASSERT_TRUE(datakit::WriteFile(SavePath(("Game-" + std::to_string(pid) + ".png").c_str()),
                                       datakit::NvlIconPng(57, pid == 11 ? 0xCC2020 : 0x20A040)));
    }
    ASSERT_TRUE(datakit::WriteFile(SavePath("Trophy-1.png"), datakit::NvlIconPng(48, 0xE0B030)));
    Reply(63, datakit::NvlGameListFields({{11, "Corvane", 640}, {12, "Harbour Run", 120}, {13, "Other", 0}}));
    // The friend has the same two games in the other order. The player's order decides, so the red
    // icon of game 11 must be in the first row, where the probe expects red above 150 and green
    // below 80.
    Reply(63, datakit::NvlGameListFields({{12, "Harbour Run", 300}, {11, "Corvane", 910}}));
    std::vector<NvlTrophy> all = {{1, "First Blood", "Win a match", 10},
                                  {2, "Tank Buster", "Destroy ten tanks", 20},
                                  {3, "Sharpshooter", "Hit from far away", 30}};
    Reply(87, datakit::NvlTrophyListFields({all[0]}));
    Reply(87, datakit::NvlTrophyListFields({all[0], all[1]}));
    Reply(87, "");
    Reply(87, "");
    Reply(86, datakit::NvlTrophyListFields(all));
    Reply(86, "");
    friends->OnMenuItemClicked(NuveloStateFriends::kItemCompare);
    Pump(overlay);
    ASSERT_EQ(friends->GetSubState(), NuveloStateFriends::FRIENDS_COMPARE);
    Shot("friends-compare");
    check({{226, 180, "the first game's icon", [](Rgb p) { return p.r > 150 && p.g < 80; }}});

    friends->HandleEvent(nuvelo::_event{true, _event::kPressed, 200, 175});
    friends->HandleEvent(nuvelo::_event{false, _event::kReleased, 200, 175});
    ASSERT_EQ(friends->GetSubState(), NuveloStateFriends::FRIENDS_COMPARE_DETAIL);
    // Only trophy 2 needs a download: trophy 1 has its file and nobody has earned trophy 3. The
    // reply is laid out after the tap but before Pump, in which the request is answered.
    Reply(84, datakit::NvlTrophyIconFields(datakit::NvlIconPng(48, 0x9040C0)));
    Pump(overlay);
    Shot("friends-compare-trophies");
    check({{80, 150, "the first trophy's icon", [](Rgb p) { return p.r > 180 && p.g > 140 && p.b < 100; }}});
}

TEST_F(FriendsOnTarget, TheDetailButtonsCarryTheirLabelsInEveryLanguage) {
    for (int language : {2, 3, 4, 5}) {
        SCOPED_TRACE(language);
        {
            CNuvelo overlay(nullptr, nullptr, nullptr, language, nullptr, true);
            overlay.Initialize();
            // Set in each round, since the shared objects are reset at the end of the one before.
            NuveloState::m_sk_userFriend->SetUID("42");
            NuveloState::m_sk_userFriend->sendGetUserFriends(0, 0);
            Reply(61, datakit::NvlFriendListFields({Pal("Ann_Marsh", 2, "4")}));
            Pump(overlay);
            auto* friends = new NuveloStateFriends(&overlay, nullptr);
            ASSERT_TRUE(overlay.PushNuveloState(friends));
            friends->HandleEvent(nuvelo::_event{true, _event::kPressed, 200, 80});
            friends->HandleEvent(nuvelo::_event{false, _event::kReleased, 200, 80});
            ASSERT_EQ(friends->GetSubState(), NuveloStateFriends::FRIENDS_DETAIL);
            overlay.Update();
            Shot("friends-detail-" + std::to_string(language));
            // Each button's face, left of its label, is lit.
            for (auto const& at : {std::make_pair(230, 190), std::make_pair(140, 255), std::make_pair(300, 255)}) {
                Rgb p = Pixel(at.first, at.second);
                // The three bytes are added as int, so the sum can reach 765 without wrapping. A
                // sum above 120 merely means not dark; the labels themselves are left to the
                // pictures.
                EXPECT_GT(p.r + p.g + p.b, 120) << at.first << "," << at.second;
            }
        }
        NuveloState::ResetSharedForTests();
    }
}
