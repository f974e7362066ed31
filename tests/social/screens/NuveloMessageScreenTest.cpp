// The overlay's message screen against the test web server: the lists' scrolling and row
// taps, what each message type opens, the read view's buttons, answering friend requests,
// deleting, the writing form's checks and titles, the notice that closes a screen opened for
// one friend, and the date and link helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/DisplayEGL.h"
#include "social/CNuvelo.h"
#include "social/Online/NuveloMessage.h"
#include "social/screens/NuveloStateMessage.h"
#include "social/shell/NuveloMessageBox.h"
#include "social/shell/NuveloMenu.h"
#include "tests/social/screens/MessageScreenFixture.h"
#include "tests/social/screens/OverlaySamples.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"

using datakit::NvlMessageHeader;
using nuvelo::_event;

namespace {

// Drives the message screen on a recording handler by direct touches and item clicks, with
// scripted web replies, and checks its sub-states, its requests and what it paints. The usual
// order is an action, Script for each reply, Settle to let the requests finish, and Asked to read
// what was sent. OpenInbox brings the screen to a known list first. Dates and links are tested
// through static helpers without a screen, and the last test runs the real overlay on a GL target
// to measure the contrast of painted pixels.
std::string Decoded(std::string const& base64) {
    char* out = nullptr;
    int length = 0;
    base64_decode(base64.data(), static_cast<int>(base64.size()), out, length);
    std::string text(out != nullptr ? out : "", out != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
    delete[] out;
    return text;
}

// All headers share one sender number and one date, since the tests tell them apart by id, type,
// title and sender. read 0 is a new message and counts in GetNewMsgCount.
NvlMessageHeader Header(int id, int type, std::string const& title, std::string const& sender, int read = 0) {
    return {id, type, title, sender, "7", "2010-03-05 07:08:09", read};
}

}  // namespace

// The screen is called directly here, so animation and painting happen only when a test asks for
// them. screen is a plain pointer, valid from Open until the screen is popped.
class MessageScreenTest : public ScreenOnlineTest {
protected:
    NuveloStateMessage* Open(char* recipient = nullptr) {
        // Without a recipient the screen is for the lists; with one it opens on the writing form,
        // as the test for one friend shows.
        screen = new NuveloStateMessage(&handler, recipient);
        handler.PushNuveloState(screen);
        return screen;
    }
    // The inbox, reloaded with these headers.
    NuveloStateMessage* OpenInbox(std::vector<NvlMessageHeader> const& headers) {
        Open();
        screen->OnMenuItemClicked(NuveloStateMessage::kItemReload);
        // The click has started the request, and Settle waits for it to end, so the reply has to
        // be scripted between the two.
        Script(75, datakit::NvlMessageHeaderFields(headers));
        Settle();
        // Drops the reload from the record, so that a test's first Asked() holds only what its own
        // steps sent.
        Asked();
        EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_INBOX);
        return screen;
    }
    void Close() {
        handler.PopNuveloState(false);
        handler.Flush();
        // Cleared because the screen must not be touched after the pop. Tests in which the screen
        // closes itself do the same.
        screen = nullptr;
    }
    void Tap(int x, int y) {
        screen->HandleEvent(Touch(_event::kPressed, x, y));
        screen->HandleEvent(Touch(_event::kReleased, x, y));
    }
    // The whole way is covered in one held step, so a drag from 230 to 60 moves the list by 170
    // pixels at once.
    void Drag(int x, int y0, int y1) {
        screen->HandleEvent(Touch(_event::kPressed, x, y0));
        screen->HandleEvent(Touch(_event::kHeld, x, y1));
        screen->HandleEvent(Touch(_event::kReleased, x, y1));
    }
    // Types a message on the form and presses Go.
    void Send(char const* recipient, char const* body) {
        // Fills the form's own buffers without going through the editor screen. snprintf cuts a
        // longer text to the buffer and always ends it. Item 1 is the Go button.
        snprintf(screen->GetRecipient(), NuveloStateMessage::kRecipientSize, "%s", recipient);
        snprintf(screen->GetBody(), NuveloStateMessage::kBodySize, "%s", body);
        screen->OnMenuItemClicked(1);
    }
    char const* BoxText() { return screen->GetMessageBox()->GetText(); }
    char const* BoxTitle() { return screen->GetMessageBox()->GetTitle(); }
    bool ReadItemVisible(int id) { return screen->GetReadMenu()->GetItemById(id)->IsVisible(); }

    NuveloStateMessage* screen = nullptr;
};

// Languages 0 and 1 put the month first, 2 the day first with dots, and 3 to 5 the day first with
// slashes. Single digits are padded and a date without a time gets 00:00:00.
TEST(MessageScreenDates, EachLanguageOrdersAndPadsTheNumbers) {
    struct Case {
        char const* date;
        int language;
        char const* text;
    } cases[] = {
        {"2010-03-05 07:08:09", 0, "03/05/2010 07:08:09"}, {"2010-03-05 07:08:09", 1, "03/05/2010 07:08:09"},
        {"2010-03-05 07:08:09", 2, "05.03.2010 07:08:09"}, {"2010-03-05 07:08:09", 3, "05/03/2010 07:08:09"},
        {"2010-03-05 07:08:09", 4, "05/03/2010 07:08:09"}, {"2010-03-05 07:08:09", 5, "05/03/2010 07:08:09"},
        {"2010-3-5 7:8:9", 0, "03/05/2010 07:08:09"},      {"2010-3-5 7:8:9", 2, "05.03.2010 07:08:09"},
        {"2010-3-5 7:8:9", 3, "05/03/2010 07:08:09"},      {"2010-12-25", 0, "12/25/2010 00:00:00"},
        {"2010-03-05 07:08:09", 6, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " / " + std::to_string(c.language));
        // The start value tells two outcomes apart: the unknown language 6 writes an empty text,
        // while an empty or null date, tested after the loop, leaves the buffer as it was.
        char out[32] = "unchanged";
        NuveloStateMessage::GetDateTimeStrByLang(c.date, out, sizeof out, c.language);
        EXPECT_STREQ(out, c.text);
    }
    char out[8] = "same";
    NuveloStateMessage::GetDateTimeStrByLang("", out, sizeof out, 0);
    EXPECT_STREQ(out, "same");
    NuveloStateMessage::GetDateTimeStrByLang(nullptr, out, sizeof out, 0);
    EXPECT_STREQ(out, "same");
    NuveloStateMessage::GetDateTimeStrByLang("2010-03-05 07:08:09", out, sizeof out, 0);
    EXPECT_STREQ(out, "03/05/2");  // cut to the buffer
}

TEST(MessageScreenLinks, FirstPrefixInAnyCaseUpToABreak) {
    struct Case {
        char const* text;
        int start;
        int end;
    } cases[] = {
        {"see HTTP://abcde more text", 4, 16},
        {"http://x", 0, 8},
        {"a http://b\tc", 2, 10},
        {"a http://b\nc", 2, 10},
        {"a http://b\rc", 2, 10},
        {"text http://", -1, -1},  // nothing after the prefix
        {"http:/x http://y", 8, 16},
        {"", -1, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        // Neither value can be a right answer, so a result of -1 must have been written by the
        // call.
        int start = 99, end = 99;
        NuveloStateMessage::checkHttpLink(c.text, start, end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    int start = 0, end = 0;
    NuveloStateMessage::checkHttpLink(nullptr, start, end);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
}

TEST_F(MessageScreenTest, ListsScrollOnlyPastFourRowsAndShowTheirArrows) {
    // Four rows of 46 pixels fit, so the deepest offset is 46 times the rows beyond four: 5 rows
    // give 46 and 9 rows give 230.
    struct Case {
        int rows;
        int selected;
        int deepest;
    } cases[] = {{0, -1, 0}, {4, 0, 0}, {5, 0, 46}, {9, 0, 230}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.rows);
        std::vector<NvlMessageHeader> headers;
        for (int i = 0; i < c.rows; ++i) {
            headers.push_back(Header(10 + i, 1, "t" + std::to_string(i), "ann"));
        }
        OpenInbox(headers);
        EXPECT_EQ(screen->GetSelected(), c.selected);
        screen->Paint();
        std::vector<std::string> calls = handler.Calls();
        EXPECT_FALSE(HasFrame(calls, 152));
        // Picture 154 shows while rows lie below the view and 152 while rows lie above it, so at
        // the top of a long list only 154 is there, and at its end only 152.
        EXPECT_EQ(HasFrame(calls, 154), c.deepest > 0);

        Drag(200, 230, 60);
        // One drag moves 170 pixels, less than the 230 of nine rows; the second reaches past the
        // end and shows that the offset stops there.
        Drag(200, 230, 60);
        EXPECT_EQ(screen->GetOffset(), c.deepest);
        screen->Paint();
        calls = handler.Calls();
        EXPECT_EQ(HasFrame(calls, 152), c.deepest > 0);
        EXPECT_FALSE(HasFrame(calls, 154));
        Drag(200, 60, 234);
        // The drag back is 174 pixels: from 230 it leaves 56, and from 46 it stops at 0.
        EXPECT_EQ(screen->GetOffset(), c.deepest > 170 ? c.deepest - 174 : 0);

        // An empty list takes no row tap and asks no delete question.
        if (c.rows == 0) {
            Tap(200, 80);
            screen->OnMenuItemClicked(NuveloStateMessage::kItemDelete);
            EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_INBOX);
            EXPECT_FALSE(Busy());
        }
        Close();
    }
}

TEST_F(MessageScreenTest, FirstTapSelectsSecondOpensADragSelectsNothing) {
    OpenInbox({Header(5, 2, "Hi there", "ann"), Header(6, 1, "Notice", "admin", 1), Header(7, 4, "", "cat")});
    EXPECT_STREQ(NuveloState::m_sk_message->getMsgTitle(0), "Hi there");  // decoded in place
    EXPECT_STREQ(NuveloState::m_sk_message->getMsgTitle(1), "Notice");    // type 1 is plain
    EXPECT_EQ(screen->GetNewMsgCount(), 2);

    // Rows start at y 50 and are 46 high, so this touches the second row 20 pixels below its top.
    Tap(200, 50 + 46 + 20);
    EXPECT_EQ(screen->GetSelected(), 1);
    EXPECT_FALSE(Busy());
    // A drag over row 2 moving more than 2 pixels in one step selects nothing.
    screen->HandleEvent(Touch(_event::kPressed, 200, 150));
    // Four pixels in one step, over the limit of 2, turn the touch into a drag, so the release
    // returns false and row 1 stays selected.
    screen->HandleEvent(Touch(_event::kHeld, 200, 146));
    EXPECT_FALSE(screen->HandleEvent(Touch(_event::kReleased, 200, 146)));
    EXPECT_EQ(screen->GetSelected(), 1);
    Tap(200, 60);
    EXPECT_EQ(screen->GetSelected(), 0);
    EXPECT_FALSE(Busy());

    Tap(200, 60);
    EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_PROCESS);
    EXPECT_TRUE(screen->IsProcess());
    EXPECT_TRUE(screen->HandleEvent(Touch(_event::kPressed, 200, 60)));  // ignored while waiting
    Script(76, datakit::NvlMessageBodyFields("Look at http://x.io/a now", true));
    // Opening an inbox message sends two requests: 76 for the body, then 61 for the friend list,
    // which decides whether Add friend is offered.
    Script(61, datakit::NvlFriendListFields({}));
    Settle();
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Field(asked[0], "f"), "76");
    EXPECT_EQ(Field(asked[0], "m"), "5");
    EXPECT_EQ(Field(asked[1], "f"), "61");
    EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_READ);
    EXPECT_STREQ(NuveloState::m_sk_message->getMsgBody(), "Look at http://x.io/a now");
    EXPECT_EQ(screen->GetLinkStart(), 8);
    // "Look at " takes 8 characters and the link 13, so it ends at 21.
    EXPECT_EQ(screen->GetLinkEnd(), 21);

    // The read view names the sender and underlines the link.
    screen->Paint();
    std::vector<std::string> calls = handler.Calls();
    EXPECT_NE(ScreenRecordingHandler::Text(calls, 6).find("ann"), std::string::npos);
    bool underlined = false;
    for (std::string const& call : calls) {
        // rfind with position 0 can match only at the start, so this asks whether the call begins
        // with "line ".
        underlined = underlined || call.rfind("line ", 0) == 0;
    }
    EXPECT_TRUE(underlined);

    // Back refreshes the inbox.
    screen->OnMenuItemClicked(0);
    Script(75, datakit::NvlMessageHeaderFields({Header(5, 2, "Hi there", "ann", 1)}));
    Settle();
    EXPECT_EQ(Field(Asked().at(0), "f"), "75");
    EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_INBOX);
    // Back in the read view returns to the list; the screen itself stays on the stack.
    EXPECT_EQ(handler.pops, 0);
}

// Only type 2 of those tried can be replied to. Add friend needs, besides, a sender who is not in
// the friend list, and the names are compared without regard to case: "ann" counts as the friend
// "ANN". The sender "ME" is not offered it even with an empty list.
TEST_F(MessageScreenTest, ReadButtonsFollowTheTypeAndTheSender) {
    struct Case {
        int type;
        char const* sender;
        std::vector<std::string> friends;
        bool reply;
        bool addFriend;
    } cases[] = {
        {1, "ann", {}, false, false},    {32, "ann", {}, false, false},      {2, "bob", {"ann"}, true, true},
        {2, "ann", {"ANN"}, true, false}, {2, "ME", {}, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.sender);
        OpenInbox({Header(5, c.type, "x", c.sender)});
        Tap(200, 60);  // the selected row opens at once
        // The flag marks an encoded body and goes with type 2. Either way the screen must end up
        // with the plain text "body".
        Script(76, datakit::NvlMessageBodyFields("body", c.type == 2));
        std::vector<datakit::NvlFriend> friends;
        for (std::string const& name : c.friends) {
            datakit::NvlFriend f;
            f.number = "9";
            f.name = name;
            friends.push_back(f);
        }
        Script(61, datakit::NvlFriendListFields(friends));
        Settle();
        Asked();
        ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_READ);
        EXPECT_STREQ(NuveloState::m_sk_message->getMsgBody(), "body");
        EXPECT_EQ(ReadItemVisible(NuveloStateMessage::kItemReply), c.reply);
        EXPECT_EQ(ReadItemVisible(NuveloStateMessage::kItemAddFriend), c.addFriend);
        Close();
    }
}

TEST_F(MessageScreenTest, FriendRequestsAreAnsweredYesOrNoThenTheInboxReloads) {
    struct Case {
        int button;
        char const* accept;
    } cases[] = {{CNuveloMessageBox::kConfirmAccept, "1"}, {CNuveloMessageBox::kConfirmDecline, "0"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.accept);
        std::vector<NvlMessageHeader> inbox = {Header(9, 4, "", "cat")};
        OpenInbox(inbox);
        Tap(200, 60);
        // A friend request, type 4, reloads the headers before it reads the body, so two replies
        // are needed, and the text then comes up as a yes or no question instead of the read view.
        Script(75, datakit::NvlMessageHeaderFields(inbox));
        Script(76, datakit::NvlMessageBodyFields("cat wants to be your friend", false));
        Settle();
        std::vector<std::string> asked = Asked();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(Field(asked[0], "f"), "75");
        EXPECT_EQ(Field(asked[1], "m"), "9");
        ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_BOX);
        EXPECT_TRUE(screen->IsConfirmShown());
        EXPECT_STREQ(BoxText(), "cat wants to be your friend");

        // The answer travels in field "c" of request 62, "1" for yes and "0" for no, together with
        // the sender's name. The inbox is asked for again after either answer.
        screen->OnMenuItemClicked(c.button);
        Script(62, datakit::NvlEmptyFields());
        Script(75, datakit::NvlMessageHeaderFields({}));
        Settle();
        asked = Asked();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(Field(asked[0], "f"), "62");
        EXPECT_EQ(Field(asked[0], "n"), "cat");
        EXPECT_EQ(Field(asked[0], "c"), c.accept);
        EXPECT_EQ(Field(asked[1], "f"), "75");
        EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_INBOX);
        // The reloaded list is empty, so there is no row left to select and the index is -1.
        EXPECT_EQ(screen->GetSelected(), -1);
        Close();
    }
}

TEST_F(MessageScreenTest, DeletingAsksFirstAndAnswerNoKeepsTheMessage) {
    OpenInbox({Header(5, 1, "a", "ann"), Header(6, 1, "b", "bob")});
    // (110 - 50) / 46 is 1 in whole rows, so this selects the second message, whose id 6 the
    // delete request must carry.
    Tap(200, 110);
    ASSERT_EQ(screen->GetSelected(), 1);
    screen->OnMenuItemClicked(NuveloStateMessage::kItemDelete);
    ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_BOX);
    EXPECT_STREQ(BoxTitle(), "s38");
    EXPECT_STREQ(BoxText(), "s177");
    screen->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_INBOX);
    // After a no, nothing was sent, and the selection is still there for the second try.
    EXPECT_FALSE(Busy());

    screen->OnMenuItemClicked(NuveloStateMessage::kItemDelete);
    screen->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    Script(78, datakit::NvlEmptyFields());
    Script(75, datakit::NvlMessageHeaderFields({Header(5, 1, "a", "ann")}));
    Settle();
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Field(asked[0], "f"), "78");
    EXPECT_EQ(Field(asked[0], "m"), "6");
    EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_INBOX);
    EXPECT_EQ(NuveloState::m_sk_message->getMsgListCount(), 1);
}

// Sent messages have requests of their own: 92 lists, 93 reads and 94 deletes, where the inbox
// uses 75, 76 and 78.
TEST_F(MessageScreenTest, OutboxListsReadsAndDeletesSentMessages) {
    OpenInbox({});
    screen->OnMenuItemClicked(NuveloStateMessage::kItemOutbox);
    Script(92, datakit::NvlSentHeaderFields({{3, "Sent one", "8", "dan", "2011-01-02 03:04:05"}}));
    Settle();
    EXPECT_EQ(Field(Asked().at(0), "t"), "2");
    ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_OUTBOX);
    EXPECT_STREQ(NuveloState::m_sk_message->getMsgTitle(0), "Sent one");
    EXPECT_EQ(screen->GetSelected(), 0);

    // The first row is selected as soon as the list arrives, so a single tap on it opens the
    // message.
    Tap(200, 60);
    Script(93, datakit::NvlMessageBodyFields("what I wrote", true));
    Settle();
    EXPECT_EQ(Field(Asked().at(0), "m"), "3");
    ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_READ);
    EXPECT_TRUE(screen->IsReadingSent());
    EXPECT_STREQ(NuveloState::m_sk_message->getMsgBody(), "what I wrote");
    EXPECT_FALSE(ReadItemVisible(NuveloStateMessage::kItemReply));
    EXPECT_FALSE(ReadItemVisible(NuveloStateMessage::kItemAddFriend));

    // Deleting from the read view asks the same question and then reloads the list the message
    // came from, here the outbox.
    screen->OnMenuItemClicked(NuveloStateMessage::kItemReadDelete);
    screen->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    Script(94, datakit::NvlEmptyFields());
    Script(92, datakit::NvlSentHeaderFields({}));
    Settle();
    std::vector<std::string> asked = Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Field(asked[0], "f"), "94");
    EXPECT_EQ(Field(asked[0], "m"), "3");
    EXPECT_EQ(Field(asked[1], "f"), "92");
    EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_OUTBOX);
    EXPECT_EQ(screen->GetSelected(), -1);
}

TEST_F(MessageScreenTest, TheFormIsCheckedBeforeAnythingIsSent) {
    struct Case {
        char const* recipient;
        char const* body;
        char const* text;
    } cases[] = {
        {"", "hi", "s179"},
        {"bo b", "hi", "s176"},  // the error text of code 67
        {"bob", "", "s188"},
    };
    OpenInbox({});
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.recipient) + "/" + c.body);
        // From the second case on, the form is still open when New is pressed, so this also covers
        // New on top of an unfinished form.
        screen->OnMenuItemClicked(NuveloStateMessage::kItemNew);
        ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_WRITE);
        Send(c.recipient, c.body);
        EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_BOX);
        EXPECT_STREQ(BoxTitle(), "s22");
        EXPECT_STREQ(BoxText(), c.text);
        EXPECT_FALSE(Busy());
        // A release closes the error and leads back to the form, not to the inbox.
        screen->HandleEvent(Touch(_event::kReleased, 240, 160));
        EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_WRITE);
    }
    // Checked once after all the cases: none of the three refused forms has sent a request.
    EXPECT_TRUE(Asked().empty());
}

// The title is cut at the first line break or after 31 characters, whichever comes first: 40
// letters give 31, and a body that starts with a break gives an empty title. The body is sent
// whole.
TEST_F(MessageScreenTest, TheTitleIsTheFirstLineOfAtMost31Characters) {
    struct Case {
        std::string body;
        std::string title;
    } cases[] = {
        {"Hello\nworld", "Hello"},
        {std::string(40, 'a'), std::string(31, 'a')},
        {"\nleading break", ""},
    };
    OpenInbox({});
    for (Case const& c : cases) {
        SCOPED_TRACE(c.body);
        screen->OnMenuItemClicked(NuveloStateMessage::kItemNew);
        Send("bob", c.body.c_str());
        Script(77, datakit::NvlEmptyFields());
        Script(75, datakit::NvlMessageHeaderFields({}));
        Settle();
        std::vector<std::string> asked = Asked();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(Field(asked[0], "f"), "77");
        EXPECT_EQ(Field(asked[0], "n"), "bob");
        EXPECT_EQ(Field(asked[0], "t"), "2");
        // Title and body go out in Base64, so they are decoded before the comparison.
        EXPECT_EQ(Decoded(Field(asked[0], "l")), c.title);
        EXPECT_EQ(Decoded(Field(asked[0], "o")), c.body);
        // The inbox comes back with the sent notice over it.
        ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_BOX);
        EXPECT_STREQ(BoxTitle(), "s241");
        EXPECT_STREQ(BoxText(), "s178");
        screen->HandleEvent(Touch(_event::kReleased, 240, 160));
        EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_INBOX);
    }
    EXPECT_EQ(handler.pops, 0);
}

TEST_F(MessageScreenTest, AScreenOpenedForOneFriendClosesAfterTheNotice) {
    char friendName[16] = "dan";
    Open(friendName);
    EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_WRITE);
    EXPECT_STREQ(screen->GetRecipient(), "dan");
    Send("dan", "see you");
    Script(77, datakit::NvlEmptyFields());
    Settle();
    // Just the send: with a fixed recipient no inbox is loaded behind the notice.
    EXPECT_EQ(Asked().size(), 1u);
    ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_BOX);
    EXPECT_STREQ(BoxTitle(), "s241");
    // The screen waits for the notice to be closed and pops only on that release.
    EXPECT_EQ(handler.pops, 0);
    screen->HandleEvent(Touch(_event::kReleased, 240, 160));
    EXPECT_EQ(handler.pops, 1);
    EXPECT_EQ(handler.GetCurState(), bottom);
    // The screen has already been popped by its own release, so Close must not pop a second time.
    screen = nullptr;
}

TEST_F(MessageScreenTest, AFailedSendKeepsTheForm) {
    struct Case {
        int code;
        char const* text;
    } cases[] = {{58, "s176"}, {41, "s137"}};
    OpenInbox({});
    for (Case const& c : cases) {
        SCOPED_TRACE(c.code);
        // A failed send leaves the form filled, so the second case presses New on a form that
        // still holds the first one's text.
        screen->OnMenuItemClicked(NuveloStateMessage::kItemNew);
        Send("bob", "keep me");
        Script(77, std::to_string(c.code), false);
        Settle();
        Asked();
        ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_BOX);
        EXPECT_STREQ(BoxText(), c.text);
        screen->HandleEvent(Touch(_event::kReleased, 240, 160));
        // Closing the error brings the form back with recipient and body untouched, so that the
        // user can send again.
        EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_WRITE);
        EXPECT_STREQ(screen->GetRecipient(), "bob");
        EXPECT_STREQ(screen->GetBody(), "keep me");
    }
}

TEST_F(MessageScreenTest, TheFormOpensTheEditorAndTheFriendPicker) {
    OpenInbox({});
    screen->OnMenuItemClicked(NuveloStateMessage::kItemNew);
    Tap(200, 150);  // the body
    // Three screens: the one at the bottom, the message screen and the editor above it.
    ASSERT_EQ(handler.stack.size(), 3u);
    EXPECT_EQ(handler.GetCurState()->State(), NuveloState::kEdit);
    handler.PopNuveloState(true);
    Tap(200, 75);  // the recipient
    EXPECT_EQ(handler.GetCurState()->State(), NuveloState::kEdit);
    handler.PopNuveloState(true);
    handler.Flush();

    screen->OnMenuItemClicked(NuveloStateMessage::kItemPickFriend);
    Script(61, datakit::NvlFriendListFields({}));
    Settle();
    EXPECT_EQ(Field(Asked().at(0), "f"), "61");
    // The picker is pushed only after the friend list has arrived. The form keeps its state below
    // it.
    EXPECT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_WRITE);
    EXPECT_EQ(handler.GetCurState()->State(), NuveloState::kFriends);
}

TEST_F(MessageScreenTest, AFlungListSlowsDownAndRestsOnARow) {
    std::vector<NvlMessageHeader> headers;
    for (int i = 0; i < 12; ++i) {
        headers.push_back(Header(i + 1, 1, "t", "ann"));
    }
    OpenInbox(headers);
    screen->HandleEvent(Touch(_event::kPressed, 200, 220));
    // The speed is the way moved between two animation steps, so a step is needed before and after
    // the hold: 220 to 190 gives 30.
    screen->UpdateAnimation();
    screen->HandleEvent(Touch(_event::kHeld, 200, 190));
    screen->UpdateAnimation();
    EXPECT_EQ(screen->GetSpeed(), 30);
    screen->HandleEvent(Touch(_event::kReleased, 200, 190));
    int previous = screen->GetOffset();
    int frames = 0;
    // The limit of 60 frames makes a list that never comes to rest fail below instead of looping
    // for ever.
    for (; frames < 60 && screen->GetSpeed() != 0; ++frames) {
        screen->UpdateAnimation();
        EXPECT_GE(screen->GetOffset(), previous);  // never turns back
        previous = screen->GetOffset();
    }
    EXPECT_EQ(screen->GetSpeed(), 0);
    // More than the 30 pixels of the drag itself, so the list went on by its own speed. The next
    // check wants a whole number of 46-pixel rows.
    EXPECT_GT(screen->GetOffset(), 30);
    EXPECT_EQ(screen->GetOffset() % 46, 0);
    EXPECT_LT(frames, 60);
}

TEST_F(MessageScreenTest, TheThumbScrollsALongMessageToItsEnd) {
    OpenInbox({Header(5, 1, "x", "ann")});
    Tap(200, 60);
    std::string body;
    for (int line = 0; line < 20; ++line) {
        body += "line " + std::to_string(line) + "\n";
    }
    Script(76, datakit::NvlMessageBodyFields(body, false));
    Script(61, datakit::NvlFriendListFields({}));
    Settle();
    ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_READ);
    screen->Paint();
    handler.Calls();
    ASSERT_GT(screen->GetLineCount(), 7);
    CNuveloFont* font = handler.GetFont(6);
    // Seven lines are visible, so the text can scroll by the height of the others less one
    // spacing. With 20 lines of height 16 and spacing 2 that would be 16 * 13 - 2 = 206.
    int const range = font->GetLineHeight() * (screen->GetLineCount() - 7) - font->GetLineSpacing();

    EXPECT_TRUE(screen->HandleEvent(Touch(_event::kPressed, 375, 110)));
    // The thumb is pulled 164 pixels but can travel only 154, so it stops there and the text
    // stands at its end.
    EXPECT_TRUE(screen->HandleEvent(Touch(_event::kHeld, 375, 274)));
    EXPECT_EQ(screen->GetOffset(), range);
    EXPECT_EQ(screen->GetThumbPosition(), 154);
    EXPECT_TRUE(screen->HandleEvent(Touch(_event::kHeld, 375, 400)));  // held past the end
    EXPECT_EQ(screen->GetOffset(), range);
    EXPECT_TRUE(screen->HandleEvent(Touch(_event::kReleased, 375, 400)));
    // Dragging the text itself moves it the other way.
    Drag(200, 150, 250);
    // The thumb moves the text down as it goes down, but a finger on the text pulls it along: 100
    // pixels downwards take 100 off the offset.
    EXPECT_EQ(screen->GetOffset(), range - 100);
}

// ---- on the GL target with the sample pictures and texts

namespace {
// Relative luminance of an sRGB pixel, from 0 for black to 1 for white: each channel is made
// linear, then weighted. Only the first three bytes are read, so the alpha plays no part.
double Luminance(uint8_t const* p) {
    auto channel = [](uint8_t v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}
}  // namespace

// Uses the real overlay and real pictures, because the recording handler has no pixels to measure.
class MessagesOnTarget : public SampleOnTargetTest {};

// A read message's date keeps a contrast of at least 4.5:1 against its row: its brightest
// ink against the row around it (most of the box is row).
TEST_F(MessagesOnTarget, AReadMessagesDateIsReadable) {
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, nullptr, true);
    overlay.Initialize();
    auto* screen = new NuveloStateMessage(&overlay, nullptr);
    ASSERT_TRUE(overlay.PushNuveloState(screen));
    server.Reply("75", datakit::WebReply('f', 75, true,
                                         {datakit::NvlMessageHeaderFields({Header(5, 2, "Hello", "ann", 1)})}));
    screen->OnMenuItemClicked(NuveloStateMessage::kItemReload);
    ASSERT_TRUE(PumpUntil([&] { overlay.Update(); }, [] { return !NuveloState::m_sk_message->IsRequestInProgress(); }));
    // The request has ended, but the list still has to be taken over and painted, so a few more
    // frames run before pixels are read.
    for (int i = 0; i < 3; ++i) overlay.Update();
    ASSERT_EQ(screen->GetSubState(), NuveloStateMessage::MESSAGE_INBOX);
    ASSERT_EQ(NuveloState::m_sk_message->getMsgListCount(), 1);
    // The date is centred on (420, 74): the box 380..460 x 62..86.
    std::vector<double> levels;
    for (int y = 62; y < 86; ++y)
        for (int x = 380; x < 460; ++x) {
            uint8_t p[4] = {};
            // The target is upright, 320 wide, and the overlay lies on its side in it: landscape
            // (x, y) is read at column 319 - y, row x. The box's first pixel, (380, 62), is at
            // (257, 380).
            ASSERT_TRUE(DisplayEGL::ReadTargetPixel(319 - y, x, p));
            levels.push_back(Luminance(p));
        }
    std::sort(levels.begin(), levels.end());
    // Most of the 1920 pixels show the bare row, so the middle of the sorted values is the row's
    // own level, and the last is the brightest part of the letters.
    double const row = levels[levels.size() / 2];
    double const ink = levels.back();
    // The usual contrast ratio, with 0.05 added to both sides so that a black row does not divide
    // by zero. A row at 0.05 needs ink of at least 0.40: 0.45 / 0.10 = 4.5.
    EXPECT_GE((ink + 0.05) / (row + 0.05), 4.5) << "ink " << ink << " row " << row;
}
