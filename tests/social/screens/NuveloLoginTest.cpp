// The overlay's Login screen on the sample packs against the test web server: start-up from
// the profile file, the pages and their checks, the login chain up to the chat, the terms
// page with its scrolling, and the helpers other screens use.
#include <memory>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloTrophyInfo.h"
#include "social/shell/NuveloInputBox.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"
#include "tests/social/screens/LoginScreenSupport.h"
#include "tests/support/SilentListener.h"
#include "tests/support/ProsodyFixture.h"
#include "tools/datakit/formats/NuveloMenuReplies.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"
#include "tools/datakit/formats/NuveloReplies.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/formats/OnlineConfig.h"
#include "tools/datakit/formats/PngWriter.h"

namespace {
using Login = NuveloStateLogin;

// Builds an event for NuveloStateLogin::HandleEvent in landscape coordinates. The first member is
// true for kPressed alone, so a kHeld event carries false there although the finger is still down;
// the phase tells the two apart.
nuvelo::_event Touch(int phase, int x, int y) {
    return nuvelo::_event{phase == nuvelo::_event::kPressed, phase, x, y};
}

// Returns the image as a string so that it can go to Write and be compared with FileText byte for
// byte. The stamp passed here is the number the login request later sends back in its field "t".
std::string ProfileBytes(bool remember, char const* name, char const* password, int stamp) {
    datakit::Bytes b = datakit::NvlProfileImage(remember, name, password, stamp);
    return std::string(b.begin(), b.end());
}

// Reads the stamp from the last four bytes of a profile image: 64 bytes come before it and the
// lowest byte is first. 4242 is 0x1092, stored as 92 10 00 00; going from k = 3 down, v becomes 0,
// 0, 0x10 and then 0x1092. A text of another size, such as an empty one, gives -1.
int StampOf(std::string const& profile) {
    if (profile.size() != 68) return -1;
    unsigned v = 0;
    // The cast to unsigned char matters: where char is signed, a byte such as 0x92 would be
    // widened to 0xFFFFFF92 and the bits above it would spoil the sum.
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(profile[static_cast<size_t>(64 + k)]);
    return static_cast<int>(v);
}
}  // namespace

// ---- helpers other screens use

TEST(LoginHelpers, ServerLanguageIndex) {
    // The code is compared with its case: "ES" gives 5, but "es" falls back to 0. Unknown, empty
    // and null codes share that fallback, so a result of 0 does not prove that the server sent
    // "EN".
    struct {
        char const* code;
        int index;
    } const cases[] = {{"EN", 0}, {"DE", 2}, {"FR", 3}, {"IT", 4}, {"ES", 5}, {"es", 0}, {"XX", 0}, {"", 0}};
    for (auto const& c : cases) {
        EXPECT_EQ(getLangIndexFromServer(c.code), c.index) << c.code;
    }
    EXPECT_EQ(getLangIndexFromServer(nullptr), 0);
}

// The opening tag is found by the start of its name, and attributes up to the closing bracket are
// skipped. Without an end to the opening tag, or without a closing tag after it, the result is an
// empty string and not the rest of the text.
TEST(LoginHelpers, XmlContent) {
    struct {
        char const* xml;
        char const* tag;
        char const* content;
    } const cases[] = {
        {"<a><title>T</title><times>3</times></a>", "times", "3"},
        {"<item x='1'>in</item>", "item", "in"},
        {"<items>first</items><item>second</item>", "item", "first"},   // a longer name matches too
        {"<title>open but never closed", "title", ""},
        {"<title no end", "title", ""},
        {"no tags at all", "title", ""},
        {"<t></t>", "t", ""},
    };
    for (auto const& c : cases) {
        char out[32];
        // Filling the buffer with 'z' makes the empty results mean something: they hold only if
        // the function itself wrote the terminator.
        memset(out, 'z', sizeof(out));
        getXMLContent(out, c.xml, c.tag, sizeof(out));
        EXPECT_STREQ(out, c.content) << c.xml;
    }
    // Never more than the buffer; an empty tag writes nothing.
    char small[5];
    // Five bytes take four characters and the terminator, so the ten digits are cut to "0123".
    getXMLContent(small, "<d>0123456789</d>", "d", sizeof(small));
    EXPECT_STREQ(small, "0123");
    char untouched[4] = "abc";
    // With an empty tag not even a terminator is written. A caller that may pass one has to
    // initialise the buffer first, or it reads whatever was there.
    getXMLContent(untouched, "<d>x</d>", "", sizeof(untouched));
    EXPECT_STREQ(untouched, "abc");
}

// ---- start-up

TEST_F(LoginScreenTest, StartsFromTheProfileFile) {
    struct Case {
        char const* what;
        bool file, remember;
        char const* name;
        Login::OnlineSubState state;
        char const* password;
    } const cases[] = {
        {"no file", false, false, "", Login::ONLINE_LOGIN, ""},
        {"name only", true, false, "alice", Login::ONLINE_LOGIN, ""},
        {"remembered", true, true, "alice", Login::ONLINE_PROCESS, "pw1"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one save folder, so a profile left by an earlier round would turn the
        // "no file" case into another one.
        remove(SavePath("profile.sav").c_str());
        // Both file cases are built with the same password; it comes back in the password field
        // only when the remember flag is set.
        if (c.file) Write("profile.sav", ProfileBytes(c.remember, "alice", "pw1", 321));
        server.Clear();
        // The login request gets no answer, which holds the remembered case in ONLINE_PROCESS
        // while it is checked. With a reply the chain would move on under the checks.
        server.Silent("15");
        Login* login = Open();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->GetSubState(), c.state);
        EXPECT_STREQ(login->GetUserName(), c.name);
        EXPECT_STREQ(login->GetPassword(), c.password);
        // The box is ticked only for a remembered password.
        EXPECT_EQ(NuveloState::m_bAutoLogin, c.remember);
        NuveloMenuItem* box = login->GetPageMenu(Login::ONLINE_LOGIN)->GetItemById(261);
        // Frame 16 is the ticked box and 17 the empty one; the registration and terms pages use
        // the same ticked frame.
        EXPECT_EQ(box->GetPic()->frame, c.remember ? 16 : 17);
        Frames(3);
        std::vector<std::string> fields;
        if (c.state == Login::ONLINE_PROCESS) {
            // An automatic login records the login page as the previous one, although the user
            // never touched it, so a failure has a page to go back to.
            EXPECT_EQ(login->GetPrevSubState(), Login::ONLINE_LOGIN);
            ASSERT_TRUE(NextRequest(15, fields));
            EXPECT_EQ(Field(fields, "u"), "alice");
            EXPECT_EQ(Field(fields, "p"), "pw1");
            // The stamp travels from the file to the server unchanged: 321 was written into the
            // profile above.
            EXPECT_EQ(Field(fields, "t"), "321");
            EXPECT_EQ(Field(fields, "l"), "EN");
            EXPECT_TRUE(login->IsProcess());
        } else {
            EXPECT_FALSE(NextRequest(15, fields, 200));
        }
        // The overlay goes before the next round changes the file and the server's answers, so
        // that the next Open starts up from the new profile.
        m_nuvelo.reset();
    }
}

// ---- the login chain

namespace {
struct ChainScript {
    std::string uid = "u9", gct = "2026-01", number = "77";
    bool avatarCached = false;
};
}  // namespace

class LoginChainTest : public LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        // UseChat fills m_noChat with the reason when it returns false, and that reason goes into
        // the message of the skip or the failure.
        if (!UseChat(m_noChat)) {
            // Both macros leave SetUp at once. A machine without the chat server skips these
            // tests, while one that has it installed but cannot use it fails, so a broken set-up
            // does not pass unnoticed as a skip.
            if (TestProsody().NotInstalled()) GTEST_SKIP() << "no chat server on this machine: " << m_noChat;
            FAIL() << m_noChat;
        }
    }
    // Replies for the whole chain; the chat signs in as playertwo.
    void ScriptChain(int stamp, std::string const& name = "playertwo") {
        // The conditions stamp "2026-01" has to equal the text of the account's gcTime_ file. The
        // tests write that file, or have it written by accepting the terms; with another stamp in
        // it the chain would stop at the terms page.
        Script(15, datakit::NvlLoginPayload("u9", stamp, "2026-01", "77"));
        Script(99, "Welcome|");
        Script(73, "2|");
        Script(74, "");
        // The trophy file refers to this list by position: {0, 2} in an NvlTrophyImage means the
        // trophies 11 and 13 here. Reordering the entries changes what gets uploaded.
        Script(86, datakit::NvlTrophyListFields({{11, "First", "a", 10, ""}, {12, "Second", "b", 20, ""},
                                                  {13, "Third", "c", 30, ""}}));
        // Scripted in every case but asked for only when the trophy file holds earned trophies of
        // this account. The same goes for 101 below, which is left out when the avatar is already
        // in the save folder.
        Script(85, "");
        datakit::NvlUserInfo info;
        info.number = "77";
        info.name = name;
        info.email = "two@example.org";
        info.country = "DE";
        // The avatar id is also the name of the cached file, here face77.png.
        info.avatarId = "face77";
        Script(81, datakit::NvlUserInfoFields(info));
        Script(101, datakit::NvlAvatarPayload(m_png));
        datakit::RssItem item{"Big sale", "All maps", "http://example.org/ad", "42", "png", "1234", "300", "50", "3"};
        Script(88, datakit::RssDocument({{"Channel", "http://example.org", "news", {item}}}));
    }
    // Runs frames until the login has ended one way or the other: another state on top, an empty
    // stack or the message page. True therefore does not mean success; callers go on to check that
    // the sub-state is ONLINE_LOGIN and print the error code if it is not.
    bool RunToMenu() {
        return RunUntil([&] {
            NuveloState* top = m_nuvelo->GetCurState();
            if (top == nullptr) return true;
            if (top->State() != NuveloState::kLogin) return true;
            return static_cast<Login*>(top)->GetSubState() == Login::ONLINE_MESSAGE;
        });
    }

    // The first n requests the server saw, keep-alives left out.
    std::vector<int> ChainRequests(size_t n) {
        std::vector<int> ids;
        // Keep-alives (16) depend on timing and could fall anywhere between the others, so they
        // would make the comparison unsteady. Once n numbers are collected the rest are passed
        // over, so the result covers the chain and not what the next screen sends.
        for (int id : Requests()) {
            if (id != 16 && ids.size() < n) ids.push_back(id);
        }
        return ids;
    }

    std::string m_noChat;
    // A real picture, since the cache file is compared with exactly these bytes and the image has
    // to decode.
    datakit::Bytes m_png = datakit::PngRgba(2, 2, {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFFFFFFu});
};

TEST_F(LoginChainTest, RunsEveryRequestInOrderThenOpensTheMenu) {
    Write("profile.sav", ProfileBytes(true, "playertwo", "playertwo-pw", 5));
    // The terms count as accepted, because this is the very stamp that the login reply carries.
    Write("gcTime_playertwo", "2026-01");
    // The image is bound to account 77, the number the scripted replies give this player.
    // Positions 0 and 2 are earned, so the chain has something to upload.
    datakit::Bytes trophies = datakit::NvlTrophyImage(77, {0, 2});
    ASSERT_TRUE(datakit::WriteFile(SavePath("trophy.sav"), trophies));
    ScriptChain(4242);
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(RunToMenu());
    // A successful chain puts the login screen back on its login page beneath the menu, whereas a
    // failed one leaves it on ONLINE_MESSAGE with the code printed here.
    ASSERT_EQ(login->GetSubState(), Login::ONLINE_LOGIN) << login->GetErrorCode();
    EXPECT_EQ(m_nuvelo->GetCurState()->State(), NuveloState::kMenu);
    // The login screen stays on the stack below the menu. That is why the login pointer can still
    // be asked for its fields further down.
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 2);
    std::vector<int> ids = ChainRequests(9);
    // The order follows from what each step needs: 85 uploads trophies found with the list from
    // 86, and 101 fetches the avatar whose id came with 81. The last one, 88, leads on to the chat
    // sign-in.
    EXPECT_EQ(ids, (std::vector<int>{15, 99, 73, 74, 86, 85, 81, 101, 88}));

    // After the chat's confirmation the fields are empty; the file has the new stamp.
    EXPECT_STREQ(login->GetUserName(), "");
    EXPECT_STREQ(login->GetPassword(), "");
    EXPECT_EQ(StampOf(FileText("profile.sav")), 4242);
    EXPECT_EQ(NuveloState::m_sk_user->getUserNumber(), 77);
    // The avatar came down and is cached under its id; the advertisement is filled in.
    EXPECT_EQ(FileText("face77.png"), std::string(m_png.begin(), m_png.end()));
    ASSERT_NE(g_pAvatarImage, nullptr);
    EXPECT_FALSE(g_pAvatarImage->IsNull());
    NuveloAdvertisement& ad = m_nuvelo->GetAdvertisement();
    EXPECT_STREQ(ad.title, "Big sale");
    EXPECT_STREQ(ad.link, "http://example.org/ad");
    EXPECT_STREQ(ad.fileType, "png");
    EXPECT_EQ(ad.attachmentId, 42);
    EXPECT_EQ(ad.width, 300);
    EXPECT_EQ(ad.times, 3);

    // The next login: the trophy file now belongs to another account and the avatar is
    // cached, so neither 85 nor 101 is sent.
    m_nuvelo.reset();
    server.Clear();
    ASSERT_TRUE(datakit::WriteFile(SavePath("trophy.sav"), datakit::NvlTrophyImage(78, {0, 1, 2})));
    ScriptChain(4243);
    // No button is pressed here either: the first login rewrote the profile with its new stamp but
    // kept the remembered password, so opening the overlay signs in again.
    login = Open();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(RunToMenu());
    ASSERT_EQ(login->GetSubState(), Login::ONLINE_LOGIN) << login->GetErrorCode();
    ids = ChainRequests(7);
    EXPECT_EQ(ids, (std::vector<int>{15, 99, 73, 74, 86, 81, 88}));
}

TEST_F(LoginScreenTest, AwardsOnlyTheEarnedTrophiesOfThisAccount) {
    ASSERT_TRUE(datakit::WriteFile(SavePath("trophy.sav"), datakit::NvlTrophyImage(77, {0, 2})));
    // The pointer is shared by all screens. Open below puts a user in place again, which is why
    // the account number can be set right after it.
    NuveloState::m_sk_user = nullptr;   // none yet: no upload
    TrophyInfo* list = nullptr;
    int count = 0;
    std::string text = datakit::NvlTrophyListFields({{11, "a", "", 10, ""}, {12, "b", "", 20, ""}, {13, "c", "", 30, ""}});
    // UploadTrophyData takes the list over and sets the caller's pointer to null even when it
    // uploads nothing. The list is therefore parsed anew before each call.
    list = processTrophyList(text.c_str(), static_cast<int>(text.size()), count);
    // The result is -1 when nothing could be uploaded, and otherwise the sum of the points of the
    // trophies sent.
    EXPECT_EQ(Login::UploadTrophyData(list, count), -1);
    EXPECT_EQ(list, nullptr);

    Login* login = Open();
    ASSERT_NE(login, nullptr);
    NuveloState::m_sk_user->setUserNumber("77");
    list = processTrophyList(text.c_str(), static_cast<int>(text.size()), count);
    // Positions 0 and 2 are earned, worth 10 and 30, which gives 40; trophy 12 with its 20 points
    // is not counted.
    EXPECT_EQ(Login::UploadTrophyData(list, count), 40);   // trophies 11 and 13
    EXPECT_EQ(list, nullptr);
    Frames(3);
    std::vector<std::string> fields;
    ASSERT_TRUE(NextRequest(85, fields));
    EXPECT_EQ(Field(fields, "t"), "11,13");

    NuveloState::m_sk_user->setUserNumber("78");   // the file is bound to another account
    list = processTrophyList(text.c_str(), static_cast<int>(text.size()), count);
    EXPECT_EQ(Login::UploadTrophyData(list, count), -1);
    EXPECT_EQ(list, nullptr);
}

TEST_F(LoginChainTest, RegistrationThenYesOpensMenuAndProfile) {
    // The chain ends with a sign-in to the chat under the name and password typed below, so the
    // chat server has to know the account beforehand.
    ASSERT_TRUE(TestProsody().Register("newplayer5", "newpass5"));
    server.Reply("11", "f|11|r|s|");
    Script(98, datakit::NvlConditionsPayload("Rules.", "2026-01"));
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    // The terms first: accepting them before registering counts for the new account.
    login->OnMenuItemClicked(258);
    ASSERT_TRUE(RunUntil([&] { return login->GetSubState() == Login::ONLINE_PROTOCOL; }));
    login->OnMenuItemClicked(518);
    login->OnMenuItemClicked(519);
    ASSERT_EQ(login->GetSubState(), Login::ONLINE_REGISTER);
    // The getters hand out the screen's own buffers, so writing into them stands for typing. The
    // edit screen limits names and passwords to 15 characters and the e-mail to 127; strcpy checks
    // nothing, so test values have to stay within that.
    strcpy(login->GetUserName(), "newplayer5");
    strcpy(login->GetPassword(), "newpass5");
    strcpy(login->GetConfirmPassword(), "newpass5");
    strcpy(login->GetEmail(), "five@example.org");
    login->OnMenuItemClicked(512);
    ASSERT_TRUE(RunUntil([&] { return login->IsAskingLogin(); })) << login->GetErrorCode();
    // The terms were accepted while no name was known, so their stamp is kept aside and written
    // under the new name once the registration has gone through. Without this file the login that
    // follows would ask for the terms again.
    EXPECT_EQ(FileText("gcTime_newplayer5"), "2026-01");
    ScriptChain(7, "newplayer5");
    // 1792 is the yes button of the question and 1793 the no button. Yes logs in with the account
    // just typed.
    login->OnMenuItemClicked(1792);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_PROCESS);
    ASSERT_TRUE(RunToMenu());
    ASSERT_EQ(login->GetSubState(), Login::ONLINE_LOGIN) << login->GetErrorCode();
    // Three deep: the login screen, the menu and the profile on top. After a plain login the depth
    // is 2.
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 3);
    EXPECT_EQ(m_nuvelo->GetCurState()->State(), NuveloState::kProfile);
}

// A chat server that takes the connection and never says a word: the sign-in is given up
// after the web requests' time-out and the page shows the time-out's message.
class SilentChatLoginTest : public LoginChainTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();   // no chat server needed: the listener below stands in
        // The listener comes before the configuration, because its address is what ChatServer is
        // set to.
        m_listener.reset(new SilentListener());
        ASSERT_TRUE(m_listener->Listening());
        WriteOconf({{"SkarnetURL", ServiceURL()},
                    {"SKNPHPVerNo", "12"},
                    {"ChatServer", m_listener->Address()},
                    {"ChatDomian", "localhost"},
                    {"ChatRoomDomian", "conference.localhost"}});
    }
    void TearDown() override {
        // The listener is released after the base class has cleaned up, so a connection still open
        // during that keeps its other end.
        LoginChainTest::TearDown();
        m_listener.reset();
    }
    std::unique_ptr<SilentListener> m_listener;
};

TEST_F(SilentChatLoginTest, ASilentChatServerEndsInTheTimeOutMessage) {
    Write("profile.sav", ProfileBytes(true, "playertwo", "playertwo-pw", 5));
    Write("gcTime_playertwo", "2026-01");
    ScriptChain(4242);
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    // The chain's last reply (88) starts the chat sign-in.
    ASSERT_TRUE(RunUntil([&] { return NuveloState::m_sk_chat->IsConnected(); }));
    // Connected means here that the listener took the connection, not that the player is signed
    // in; the page is still waiting.
    ASSERT_EQ(login->GetSubState(), Login::ONLINE_PROCESS) << login->GetErrorCode();
    // The clock is moved forward instead of waited for. This stops 500 ms short of the limit,
    // where the page must still be waiting; the 501 ms below bring it to at least one past the
    // limit, so the very next frame has to give up.
    Clock::Advance(Login::kChatLoginTimeoutMs - 500);
    Frames(20);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_PROCESS);
    Clock::Advance(501);
    Frames(1);
    ASSERT_EQ(login->GetSubState(), Login::ONLINE_MESSAGE);
    // The silent chat ends in the same code, 41, and the same text, string 137, as a web request
    // that gets no answer.
    EXPECT_EQ(login->GetErrorCode(), 41);
    EXPECT_STREQ(login->GetMessageBox()->GetTitle(), nuvelo::GetString(22, -1));
    EXPECT_STREQ(login->GetMessageBox()->GetText(), nuvelo::GetString(137, -1));
    // Giving up also closes the connection, so that a late answer cannot sign the player in behind
    // the message.
    EXPECT_FALSE(NuveloState::m_sk_chat->IsConnected());
    // Later frames change nothing (no menu from a late sign-in); a release returns to the
    // login page with the fields kept.
    Clock::Advance(60000);
    Frames(5);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_MESSAGE);
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 1);
    login->HandleEvent(Touch(nuvelo::_event::kReleased, 10, 10));
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_LOGIN);
}

// ---- the terms page

TEST_F(LoginScreenTest, ANewConditionsStampLeadsThroughTheTermsPage) {
    Write("profile.sav", ProfileBytes(true, "carol", "pw", 0));
    Write("gcTime_carol", "2025-12");   // accepted an older text
    // The stamp in this reply differs from the "2025-12" stored for carol, and that difference
    // sends the chain to 98 for the new text instead of on to 99.
    Script(15, datakit::NvlLoginPayload("u1", 10, "2026-01", ""));
    Script(98, datakit::NvlConditionsPayload("Play fair.", "2026-01"));
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(RunUntil([&] { return login->GetSubState() == Login::ONLINE_PROTOCOL; }));
    EXPECT_STREQ(login->GetTermsText(), "Play fair.");
    std::vector<std::string> fields;
    ASSERT_TRUE(NextRequest(98, fields));
    EXPECT_EQ(Field(fields, "l"), "EN");

    // Continue is off until the box is ticked, and off again when it is unticked.
    NuveloMenu* terms = login->GetPageMenu(Login::ONLINE_PROTOCOL);
    // 518 is the box that accepts the terms and 519 the Continue button. The button changes both
    // its state and its picture: frame 211 while off, 209 while on.
    NuveloMenuItem* go = terms->GetItemById(519);
    EXPECT_FALSE(go->IsEnable());
    EXPECT_EQ(go->GetPic()->frame, 211);
    login->OnMenuItemClicked(518);
    EXPECT_TRUE(go->IsEnable());
    EXPECT_EQ(go->GetPic()->frame, 209);
    EXPECT_EQ(terms->GetItemById(518)->GetPic()->frame, 16);
    login->OnMenuItemClicked(518);
    EXPECT_FALSE(go->IsEnable());
    EXPECT_EQ(go->GetPic()->frame, 211);
    login->OnMenuItemClicked(518);

    // Continue: the stamp is kept for this account, without a terminator, and 99 goes out.
    server.Silent("99");
    // With 99 unanswered the chain stays in ONLINE_PROCESS, so the sub-state and the file can be
    // checked without racing against the next reply.
    login->OnMenuItemClicked(519);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_PROCESS);
    EXPECT_EQ(FileText("gcTime_carol"), "2026-01");
    Frames(3);
    ASSERT_TRUE(NextRequest(99, fields));
}

TEST_F(LoginScreenTest, BackFromTheTermsPageKeepsTheFields) {
    Script(98, datakit::NvlConditionsPayload("Rules.", "s1"));
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    strcpy(login->GetUserName(), "dave");
    strcpy(login->GetPassword(), "secret");
    login->OnMenuItemClicked(258);   // register: the terms first
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_PROCESS);
    // The terms are fetched before the page opens, so the button leads to the waiting page first
    // and to the text once 98 is answered.
    ASSERT_TRUE(RunUntil([&] { return login->GetSubState() == Login::ONLINE_PROTOCOL; }));
    login->OnMenuItemClicked(0);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_LOGIN);
    EXPECT_STREQ(login->GetUserName(), "dave");
    EXPECT_STREQ(login->GetPassword(), "secret");
    // Accepting from the register button opens the registration page, emptied.
    login->SetSubState(Login::ONLINE_PROTOCOL);
    // The page was set directly, without another request. Continue still leads to the registration
    // page and not into the login chain, because the terms were asked for with the register
    // button.
    login->OnMenuItemClicked(518);
    login->OnMenuItemClicked(519);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_REGISTER);
    EXPECT_STREQ(login->GetUserName(), "");
}

TEST_F(LoginScreenTest, ThumbLengthFollowsTheTextHeight) {
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    for (int lines : {2, 60, 150}) {
        SCOPED_TRACE(lines);
        std::string text;
        for (int i = 0; i < lines; ++i) text += "Line " + std::to_string(i) + " of the rules of fair play.\n";
        // Each round scripts its own reply and asks for the terms again, so the height below is
        // that of the new text.
        Script(98, datakit::NvlConditionsPayload(text, "s2"));
        login->SetSubState(Login::ONLINE_LOGIN);
        login->OnMenuItemClicked(258);
        ASSERT_TRUE(RunUntil([&] { return login->GetSubState() == Login::ONLINE_PROTOCOL; }));
        // The text window is 160 high and so is the thumb's track. The thumb takes the share of
        // the track that the window has of the text: 160 * 160 / h, or 25600 / h. A text 1600 high
        // gives 16.
        int h = login->GetTextHeight();
        if (lines == 2) {
            EXPECT_LE(h, 160);
            EXPECT_EQ(login->GetThumbLength(), 0);   // no scroll bar
        } else if (lines == 60) {
            ASSERT_GT(h, 160);
            // Below 2560 the division gives at least 10, so this case sees the plain formula and
            // not the smallest length that the long text runs into.
            ASSERT_LT(h, 2560);
            EXPECT_EQ(login->GetThumbLength(), 25600 / h);
            ShotLandscape("login_terms");
        } else {
            ASSERT_GT(h, 2560);
            // Above 2560 the formula would give 9 or less, and the length is held at 10.
            EXPECT_EQ(login->GetThumbLength(), 10);   // raised when painted
        }
        login->OnMenuItemClicked(0);
    }
}

TEST_F(LoginScreenTest, TermsTextScrollsByDragThumbAndInertia) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + " of the rules of fair play.\n";
    Script(98, datakit::NvlConditionsPayload(text, "s2"));
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    login->OnMenuItemClicked(258);
    ASSERT_TRUE(RunUntil([&] { return login->GetSubState() == Login::ONLINE_PROTOCOL; }));
    int h = login->GetTextHeight();
    int thumb = login->GetThumbLength();
    // The text must be well over the window's 160, or the drags below would run into its end: at
    // more than 400 the offset can go past 240.
    ASSERT_GT(h, 400);
    EXPECT_EQ(login->GetThumbPosition(), 0);

    using E = nuvelo::_event;
    // The text follows the finger; the speed it had carries on after the release, less 5 a
    // frame.
    EXPECT_FALSE(login->HandleEvent(Touch(E::kPressed, 200, 200)));
    // Moving the finger up by 20 raises the offset by 20, since the offset counts the pixels
    // hidden above the window. The press itself was not reported as handled, but the drag is.
    EXPECT_TRUE(login->HandleEvent(Touch(E::kHeld, 200, 180)));
    EXPECT_EQ(login->GetScrollOffset(), 20);
    // The speed is set here and not by the event: each animation step takes the distance dragged
    // since the step before.
    login->UpdateAnimation();
    EXPECT_EQ(login->GetScrollSpeed(), 20);
    login->HandleEvent(Touch(E::kReleased, 200, 180));
    int offsets[4];
    // The 5 is taken off before the text moves, so a speed of 20 adds 15, 10, 5 and then nothing:
    // 20 becomes 35, 45, 50 and 50.
    for (int& o : offsets) {
        login->UpdateAnimation();
        o = login->GetScrollOffset();
    }
    EXPECT_EQ(offsets[0], 35);
    EXPECT_EQ(offsets[1], 45);
    EXPECT_EQ(offsets[2], 50);
    EXPECT_EQ(offsets[3], 50);
    EXPECT_EQ(login->GetScrollSpeed(), 0);
    // Dragging down past the top stops at 0; leaving the window lets go of the text.
    login->HandleEvent(Touch(E::kPressed, 200, 70));
    // The finger goes down by 140 while just 50 pixels lie above the window, so the offset is held
    // at 0 instead of becoming negative.
    login->HandleEvent(Touch(E::kHeld, 200, 210));
    EXPECT_EQ(login->GetScrollOffset(), 0);
    login->HandleEvent(Touch(E::kHeld, 200, 300));
    // Still held, the text would have followed this move of 200 pixels upwards. It stays at 0, so
    // coming back into the window does not pick it up again; that takes a new press.
    login->HandleEvent(Touch(E::kHeld, 200, 100));
    EXPECT_EQ(login->GetScrollOffset(), 0);
    login->HandleEvent(Touch(E::kReleased, 200, 100));

    // The thumb maps its travel onto the whole text; dragged to the foot it stops at h - 160.
    login->HandleEvent(Touch(E::kPressed, 446, 55));
    login->HandleEvent(Touch(E::kHeld, 446, 100));
    // The thumb can travel 160 - thumb while the text travels h - 160, and 35 pixels of travel are
    // scaled by that ratio. For a height of 1600 the thumb is 16 long, and 1440 * 35 / 144 gives
    // 350.
    EXPECT_EQ(login->GetScrollOffset(), (h - 160) * (100 - 65) / (160 - thumb));
    // Row 319 lies far below the thumb's travel. The offset stops at h - 160, where the last 160
    // pixels of the text fill the window.
    login->HandleEvent(Touch(E::kHeld, 446, 319));
    EXPECT_EQ(login->GetScrollOffset(), h - 160);
    login->HandleEvent(Touch(E::kReleased, 446, 319));
    // The thumb's position is read after a paint, and at the foot of the text its lower end meets
    // the end of the track.
    login->Paint();
    EXPECT_EQ(login->GetThumbPosition(), 160 - thumb);

    // A fling at the foot comes to rest 28 pixels above it.
    login->HandleEvent(Touch(E::kPressed, 200, 100));
    // Pulling down by 30 moves the offset from h - 160 to h - 190, and pushing up again brings it
    // back to the end with a speed of 30. The fling thus starts right at the limit, with nowhere
    // left to go.
    login->HandleEvent(Touch(E::kHeld, 200, 130));
    login->UpdateAnimation();
    login->HandleEvent(Touch(E::kHeld, 200, 100));
    login->UpdateAnimation();
    EXPECT_EQ(login->GetScrollSpeed(), 30);
    login->HandleEvent(Touch(E::kReleased, 200, 100));
    // A speed of 30 is used up in six steps of 5, having asked for 25 + 20 + 15 + 10 + 5 = 75
    // pixels more. Twenty steps leave ample time for the text to settle.
    for (int i = 0; i < 20; ++i) login->UpdateAnimation();
    EXPECT_EQ(login->GetScrollOffset(), h - 188);
}

TEST_F(LoginScreenTest, ShortTermsTextDoesNotScroll) {
    Script(98, datakit::NvlConditionsPayload("Short.", "s3"));
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    login->OnMenuItemClicked(258);
    ASSERT_TRUE(RunUntil([&] { return login->GetSubState() == Login::ONLINE_PROTOCOL; }));
    EXPECT_LE(login->GetTextHeight(), 160);
    EXPECT_EQ(login->GetThumbLength(), 0);
    using E = nuvelo::_event;
    login->HandleEvent(Touch(E::kPressed, 200, 200));
    // On a longer text this drag would scroll by 100 and leave some speed behind; here neither the
    // drag nor the steps after the release may move anything.
    login->HandleEvent(Touch(E::kHeld, 200, 100));
    login->UpdateAnimation();
    login->HandleEvent(Touch(E::kReleased, 200, 100));
    for (int i = 0; i < 5; ++i) login->UpdateAnimation();
    EXPECT_EQ(login->GetScrollOffset(), 0);
    Frames(2);   // paints without dividing by the height
}

// The screen box a picture of a menu item covers: its frame's modules, placed at the picture's
// point.
struct Box {
    // The right and bottom edges lie just outside the box, being the position plus the size.
    int left, top, right, bottom;
};
Box PictureBox(CNuveloASprite* sprite, NuveloMenuItem::ButtonPic const* pic) {
    // The box starts inside out, so the first module sets all four sides. A frame without modules
    // leaves it that way, with left greater than right.
    Box box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int k = 0; k < sprite->GetFModules(pic->frame); ++k) {
        int x = pic->x + sprite->GetFrameModuleX(pic->frame, k), y = pic->y + sprite->GetFrameModuleY(pic->frame, k);
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + sprite->GetFrameModuleWidth(pic->frame, k));
        box.bottom = std::max(box.bottom, y + sprite->GetFrameModuleHeight(pic->frame, k));
    }
    return box;
}
bool Overlap(Box a, Box b) {
    // Boxes that merely touch do not overlap: one ending at 30 and another starting at 30 pass,
    // because the edge itself belongs to neither.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(LoginScreenTest, TheTermsAcceptBoxLiesClearOfBackInEveryLanguage) {
    for (int language = 0; language < kNuveloLanguageCount; ++language) {
        SCOPED_TRACE(language);
        // The overlay is opened afresh for every language, so each round scripts its own copy of
        // the terms.
        server.Clear();
        Script(98, datakit::NvlConditionsPayload("Play fair.", "s4"));
        Login* login = Open(language);
        ASSERT_NE(login, nullptr);
        login->OnMenuItemClicked(258);
        ASSERT_TRUE(RunUntil([&] { return login->GetSubState() == Login::ONLINE_PROTOCOL; }));
        Frames(1);
        ShotLandscape(("login_terms_" + std::to_string(language)).c_str());
        CNuveloASprite* sprite = m_nuvelo->GetASprite(0);
        NuveloMenuItem* back = login->GetMenu()->GetItemById(0);
        NuveloMenuItem* accept = login->GetPageMenu(Login::ONLINE_PROTOCOL)->GetItemById(518);
        ASSERT_TRUE(sprite != nullptr && back != nullptr && accept != nullptr);
        // Back's label ends at its rectangle's right edge, at its top.
        CNuveloFont* font = m_nuvelo->GetFont(back->GetFontIndex());
        ASSERT_NE(font, nullptr);
        // The font keeps the size it measured last, so this call has to come before GetStringSize
        // is read for the label's box.
        font->UpdateStringSize(back->GetTitle());
        nuvelo::_TouchRect r = back->GetRect();
        // The label is set flush right: with a rectangle from 10 to 110 and a text 40 wide it
        // covers 70 to 110. A longer translation therefore grows to the left.
        Box label{r.x + r.width - font->GetStringSize(), r.y, r.x + r.width, r.y + font->GetLineHeight()};
        ASSERT_GT(font->GetStringSize(), 0);
        // Both the plain and the selected picture of each item are compared, since their frames
        // may cover different areas.
        for (auto const* box : {accept->GetPic(), accept->GetSelPic()}) {
            Box tick = PictureBox(sprite, box);
            // An empty frame would give an inside-out box that overlaps nothing, and the checks
            // below would pass without having compared anything.
            ASSERT_LT(tick.left, tick.right);
            for (auto const* face : {back->GetPic(), back->GetSelPic()}) {
                Box b = PictureBox(sprite, face);
                EXPECT_FALSE(Overlap(b, tick)) << "Back " << b.left << ".." << b.right << ", box " << tick.left;
            }
            EXPECT_FALSE(Overlap(label, tick)) << "label " << label.left << ".." << label.right;
        }
        m_nuvelo.reset();
    }
}

// ---- registration

TEST_F(LoginScreenTest, RegistrationChecksSendNothingUntilAllPass) {
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    struct {
        // Each row breaks one rule and keeps those checked before it: an empty name gives 46, a
        // character not allowed in name or password 1003, an empty password or confirmation 1004,
        // two different passwords 1000, no e-mail 54 and a malformed one 55.
        char const *name, *password, *confirm, *email;
        int code;
    } const cases[] = {
        {"", "pw", "pw", "a@b", 46},       {"bad name", "pw", "pw", "a@b", 1003}, {"ok", "p-w", "p-w", "a@b", 1003},
        {"ok", "", "", "a@b", 1004},       {"ok", "pw", "", "a@b", 1004},         {"ok", "pw", "px", "a@b", 1000},
        {"ok", "pw", "pw", "", 54},        {"ok", "pw", "pw", "a @b", 55},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.code);
        // Going by way of the login page makes every row enter the registration page anew instead
        // of staying on the one before.
        login->SetSubState(Login::ONLINE_LOGIN);
        login->SetSubState(Login::ONLINE_REGISTER);
        strcpy(login->GetUserName(), c.name);
        strcpy(login->GetPassword(), c.password);
        strcpy(login->GetConfirmPassword(), c.confirm);
        strcpy(login->GetEmail(), c.email);
        login->OnMenuItemClicked(512);
        EXPECT_EQ(login->GetSubState(), Login::ONLINE_MESSAGE);
        EXPECT_EQ(login->GetErrorCode(), c.code);
        EXPECT_STREQ(login->GetMessageBox()->GetText(), login->GetErrorString(c.code));
        // The page that raised the message is remembered, and the release below leads back to it.
        EXPECT_EQ(login->GetPrevSubState(), Login::ONLINE_REGISTER);
        // A release goes back to the page with everything typed still there.
        login->HandleEvent(Touch(nuvelo::_event::kReleased, 10, 10));
        EXPECT_EQ(login->GetSubState(), Login::ONLINE_REGISTER);
        EXPECT_STREQ(login->GetEmail(), c.email);
    }
    Frames(3);
    EXPECT_TRUE(Requests(200).empty());

    // All good: the country defaults to "US"; after the reply, no keeps the typed account.
    server.Reply("11", "f|11|r|s|");
    // The last row left the registration page open with its bad e-mail still in place, so all four
    // fields are written again.
    strcpy(login->GetUserName(), "erin");
    strcpy(login->GetPassword(), "pw");
    strcpy(login->GetConfirmPassword(), "pw");
    strcpy(login->GetEmail(), "e@x.org");
    // The e-mail has to be filled in before this click, as the option cannot be ticked without
    // one.
    login->OnMenuItemClicked(517);
    EXPECT_TRUE(login->GetEmailFlag());
    login->OnMenuItemClicked(512);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_PROCESS);
    EXPECT_STREQ(nvl_country, "US");
    // A registration does not log in by itself; its reply brings up a question, and the screen
    // waits for one of the two buttons.
    ASSERT_TRUE(RunUntil([&] { return login->IsAskingLogin(); }));
    std::vector<std::string> fields;
    ASSERT_TRUE(NextRequest(11, fields));
    EXPECT_EQ(Field(fields, "u"), "erin");
    EXPECT_EQ(Field(fields, "c"), "US");
    EXPECT_EQ(Field(fields, "ef"), "1");
    EXPECT_STREQ(login->GetMessageBox()->GetTitle(), nuvelo::GetString(241, -1));
    EXPECT_TRUE(login->GetMessageBox()->HasButtons());
    EXPECT_FALSE(login->HandleEvent(Touch(nuvelo::_event::kReleased, 10, 10)));   // only the buttons
    login->OnMenuItemClicked(1793);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_LOGIN);
    EXPECT_STREQ(login->GetUserName(), "erin");
    EXPECT_STREQ(login->GetPassword(), "pw");
    EXPECT_FALSE(login->IsAskingLogin());
}

TEST_F(LoginScreenTest, EmailFlagNeedsAnEmail) {
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    login->SetSubState(Login::ONLINE_REGISTER);
    // The click is refused without any message: the flag simply stays off while the address is
    // empty.
    login->OnMenuItemClicked(517);
    EXPECT_FALSE(login->GetEmailFlag());
    strcpy(login->GetEmail(), "a@b");
    login->OnMenuItemClicked(517);
    EXPECT_TRUE(login->GetEmailFlag());
    EXPECT_EQ(login->GetPageMenu(Login::ONLINE_REGISTER)->GetItemById(517)->GetPic()->frame, 16);
    login->GetEmail()[0] = '\0';
    // The address was emptied without any click, so it takes a frame for the page to notice and
    // drop the flag that no longer has an address.
    Frames(1);
    EXPECT_FALSE(login->GetEmailFlag());
}

// ---- failures, late replies and waiting

TEST_F(LoginScreenTest, FailuresShowTheCodesTextOverThePageUnderTheWait) {
    struct {
        char const* what;
        // The number 12 is the server's own code passed on unchanged. A connection cut without a
        // reply is reported as -2 and a request that nobody answers as 41.
        int code;   // what the screen reports
    } const cases[] = {{"server error", 12}, {"dropped connection", -2}, {"time-out", 41}};
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        server.Clear();
        if (c.code == 12) {
            Fail(15, 12);
        } else if (c.code == -2) {
            server.Drop("15");
        } else {
            server.Silent("15");
        }
        strcpy(login->GetUserName(), "frank");
        strcpy(login->GetPassword(), "pw");
        login->OnMenuItemClicked(256);
        ASSERT_EQ(login->GetSubState(), Login::ONLINE_PROCESS);
        ASSERT_TRUE(RunUntil([&] {
            // Each pass moves the clock on by a second, so the time-out is reached after some
            // frames and not after real waiting.
            if (c.code == 41) Clock::Advance(1000);
            return login->GetSubState() == Login::ONLINE_MESSAGE;
        }));
        EXPECT_EQ(login->GetErrorCode(), c.code);
        EXPECT_STREQ(login->GetMessageBox()->GetTitle(), nuvelo::GetString(22, -1));
        EXPECT_STREQ(login->GetMessageBox()->GetText(), login->GetErrorString(c.code));
        EXPECT_FALSE(NuveloState::m_sk_login->IsLoggedIn());
        login->HandleEvent(Touch(nuvelo::_event::kReleased, 10, 10));
        EXPECT_EQ(login->GetSubState(), Login::ONLINE_LOGIN);
        // An error leaves the typed name in place, so the user can try again; the notice for a
        // forgotten password closes to an emptied page instead.
        EXPECT_STREQ(login->GetUserName(), "frank");
    }
    // Ties the codes to fixed texts. The loop compares the box with GetErrorString itself, so it
    // would not notice a code that is mapped to the wrong string.
    EXPECT_STREQ(nuvelo::GetString(136, -1), login->GetErrorString(12));
    EXPECT_STREQ(nuvelo::GetString(137, -1), login->GetErrorString(41));
}

TEST_F(LoginScreenTest, RepliesNotAwaitedAreDroppedAndTouchesWaitForTheReply) {
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    char reply[] = "un|1|n|x|";
    // Both replies are handed in while nothing is being waited for. Taken as valid they would
    // carry the chain on, so the checks look for an unchanged page and for no request going out.
    login->OnRequestSuccess(81, reply, static_cast<int>(strlen(reply)));
    login->OnRequestSuccess(15, reply, static_cast<int>(strlen(reply)));
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_LOGIN);
    Frames(2);
    EXPECT_TRUE(Requests(200).empty());
    EXPECT_NE(s_debugText.find("but already time out"), std::string::npos);

    // While waiting nothing takes a touch, not even Back.
    server.Silent("15");
    strcpy(login->GetUserName(), "gina");
    strcpy(login->GetPassword(), "pw");
    // With 15 unanswered this click leaves the screen waiting for as long as the touches below
    // need.
    login->OnMenuItemClicked(256);
    using E = nuvelo::_event;
    for (int phase : {E::kPressed, E::kHeld, E::kReleased}) {
        EXPECT_FALSE(login->HandleEvent(Touch(phase, 30, 270)));
    }
    login->BackKey();   // Escape neither
    Frames(10);
    EXPECT_EQ(m_nuvelo->GetCurState(), login);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_PROCESS);
}

TEST_F(LoginScreenTest, OnlyAPictureIsShownAndCachedAsTheAvatar) {
    datakit::Bytes png = datakit::PngRgba(2, 2, {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFFFFFFu});
    struct {
        char const* what;
        std::string reply;
        bool picture;
    } const cases[] = {{"a picture", datakit::NvlAvatarPayload(png), true},
                       {"no picture", datakit::NvlAvatarPayload(datakit::Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'}), false},
                       {"empty", "", false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The picture cached by the first round would keep 101 from being sent at all, and the
        // later replies would go untested.
        remove(SavePath("face9.png").c_str());
        server.Clear();
        // The conditions stamp is empty, so the chain goes on without the terms page even though
        // this test writes no gcTime_ file for kim.
        Script(15, datakit::NvlLoginPayload("u5", 3, "", ""));
        // An empty answer to 86 means no trophies, so 85 is not needed in this script.
        for (int fid : {99, 73, 74, 86}) Script(fid, "");
        datakit::NvlUserInfo info;
        info.name = "kim";
        info.avatarId = "face9";
        Script(81, datakit::NvlUserInfoFields(info));
        Script(101, c.reply);
        // The request for 88 shows that the chain got past the avatar. Leaving it unanswered stops
        // the chain before the chat sign-in, so the test does without a chat server.
        server.Silent("88");
        Login* login = Open();
        ASSERT_NE(login, nullptr);
        strcpy(login->GetUserName(), "kim");
        strcpy(login->GetPassword(), "pw");
        login->OnMenuItemClicked(256);
        std::vector<std::string> fields;
        ASSERT_TRUE(NextRequest(88, fields, 10000));   // the chain goes on in every case
        ASSERT_NE(g_pAvatarImage, nullptr);
        EXPECT_EQ(g_pAvatarImage->IsNull(), !c.picture);   // else the no-picture frame
        // Bytes that do not form a picture must not reach the save folder: a bad file there would
        // count as cached at the next login, and 101 would not be sent again.
        EXPECT_EQ(FileText("face9.png").size(), c.picture ? png.size() : 0u);
        m_nuvelo.reset();
    }
}

TEST_F(LoginScreenTest, EmptyFieldsAreRefusedBeforeSending) {
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    // Both fields are empty here and the name is complained about first (46). With the name filled
    // in below, the same button reports the password (47).
    login->OnMenuItemClicked(256);
    EXPECT_EQ(login->GetErrorCode(), 46);
    login->HandleEvent(Touch(nuvelo::_event::kReleased, 1, 1));
    strcpy(login->GetUserName(), "hal");
    login->OnMenuItemClicked(256);
    EXPECT_EQ(login->GetErrorCode(), 47);
    login->HandleEvent(Touch(nuvelo::_event::kReleased, 1, 1));
    login->OnMenuItemClicked(257);
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_FORGET);
    // Item 1 belongs to the menu shared by the pages and not to the page's own menu; here it sends
    // the request for a new password, and it refuses an empty name with the same code as the login
    // page.
    login->OnMenuItemClicked(1);
    EXPECT_EQ(login->GetErrorCode(), 46);
    Frames(3);
    EXPECT_TRUE(Requests(200).empty());
}

TEST_F(LoginScreenTest, ForgottenPasswordNoticeClosesToAnEmptyLoginPage) {
    server.Reply("52", "f|52|r|s|");
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    login->OnMenuItemClicked(257);
    NuveloMenuItem* go = login->GetMenu()->GetItemById(1);
    // The shared item 1 takes its picture and title from the page that is open, so it is looked at
    // after the page has changed.
    EXPECT_TRUE(go->IsVisible());
    EXPECT_EQ(go->GetPic()->frame, 84);
    EXPECT_STREQ(go->GetTitle(), nuvelo::GetString(42, -1));
    strcpy(login->GetUserName(), "ivy");
    login->OnMenuItemClicked(1);
    ASSERT_TRUE(RunUntil([&] { return login->GetSubState() == Login::ONLINE_MESSAGE; }));
    std::vector<std::string> fields;
    ASSERT_TRUE(NextRequest(52, fields));
    EXPECT_EQ(Field(fields, "u"), "ivy");
    EXPECT_STREQ(login->GetMessageBox()->GetText(), nuvelo::GetString(186, -1));
    // A press alone leaves the notice open. Closing it takes the release, so a tap cannot also
    // press a button of the page beneath.
    login->HandleEvent(Touch(nuvelo::_event::kPressed, 1, 1));
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_MESSAGE);
    login->HandleEvent(Touch(nuvelo::_event::kReleased, 1, 1));
    EXPECT_EQ(login->GetSubState(), Login::ONLINE_LOGIN);
    EXPECT_STREQ(login->GetUserName(), "");
}

TEST_F(LoginScreenTest, FieldsOpenTheEditScreenAndBackLeavesTheOverlay) {
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    struct {
        Login::OnlineSubState page;
        int item;
        bool masked;
        // The maximum goes with the field that the edit screen fills: 127 characters for the
        // e-mail (514), 15 for names and passwords. Those that hold a password are masked.
        unsigned maximum;
    } const cases[] = {{Login::ONLINE_LOGIN, 259, false, 15},   {Login::ONLINE_LOGIN, 260, true, 15},
                       {Login::ONLINE_REGISTER, 514, false, 127}, {Login::ONLINE_REGISTER, 516, true, 15},
                       {Login::ONLINE_FORGET, 768, false, 15}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.item);
        login->SetSubState(c.page);
        login->OnMenuItemClicked(c.item);
        auto* edit = dynamic_cast<NuveloStateEdit*>(m_nuvelo->GetCurState());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->IsMasked(), c.masked);
        EXPECT_EQ(edit->GetMaxLength(), c.maximum);
        // The edit screen is taken off again so that the next row finds the login screen on top,
        // and a frame runs before the page changes.
        m_nuvelo->PopNuveloState(false);
        Frames(1);
    }
    // Back on the registration and forgotten-password pages: the login page, emptied.
    for (Login::OnlineSubState page : {Login::ONLINE_REGISTER, Login::ONLINE_FORGET}) {
        login->SetSubState(page);
        strcpy(login->GetUserName(), "jack");
        login->BackKey();
        EXPECT_EQ(login->GetSubState(), Login::ONLINE_LOGIN);
        EXPECT_STREQ(login->GetUserName(), "");
    }
    // On the login page Back has no page to return to and takes the screen itself off the stack,
    // unlike on the two pages above.
    login->OnMenuItemClicked(0);
    EXPECT_EQ(m_nuvelo->Update(), 1);   // the stack is empty: the overlay ends
}

// ---- painting

TEST_F(LoginScreenTest, PagesPaintTheirFieldsButtonsAndTyping) {
    // The checks read pixels back, which needs a real drawing context.
    UseRealGL();
    Login* login = Open(0);
    ASSERT_NE(login, nullptr);
    strcpy(login->GetUserName(), "playerone");
    strcpy(login->GetPassword(), "abc");
    Frames(2);
    ShotLandscape("login_page");
    LoginPixel ground = LandscapePixel(20, 150), field = LandscapePixel(300, 100), logIn = LandscapePixel(300, 300);
    EXPECT_LT(ground.Sum(), 150);                                 // the dark ground
    EXPECT_GT(logIn.r, logIn.b + 60);                              // the orange log-in button
    EXPECT_GT(std::abs(field.b - ground.b) + std::abs(field.g - ground.g), 10);   // a field's box
    // The typed name is drawn in the first field's input line, the password as stars in
    // the second's.
    int name = 0, stars = 0;
    // The strip is 104 columns wide and nine rows high around the middle of each input line, y =
    // 133 for the name and 188 for the password. The light text is counted by the sum of its three
    // colours, so the exact shape of the font does not matter.
    for (int x = 66; x < 170; ++x) {
        for (int dy = -4; dy <= 4; ++dy) {
            name += LandscapePixel(x, 133 + dy).Sum() > 400;
            stars += LandscapePixel(x, 188 + dy).Sum() > 400;
        }
    }
    // The bounds are low on purpose: they tell written from empty, and three stars light fewer
    // pixels than nine letters.
    EXPECT_GT(name, 5);
    EXPECT_GT(stars, 2);

    login->SetSubState(Login::ONLINE_REGISTER);
    Frames(1);
    ShotLandscape("login_register");
    login->SetSubState(Login::ONLINE_FORGET);
    Frames(1);
    ShotLandscape("login_forget");
    login->SetSubState(Login::ONLINE_LOGIN);
    login->OnMenuItemClicked(256);   // empty fields: the message over the page
    Frames(1);
    ShotLandscape("login_message");
}

// ---- the real loop: typed on the overlay's keyboard, then the whole chain


class LoginLoopTest : public LoginChainTest {
protected:
    // A touch at a landscape point through the overlay's touch pad, held for some frames.
    void TapAt(int x, int y, int holdFrames) {
        // The touch pad works in upright coordinates, so a landscape point (x, y) goes in as (320
        // - y, x): (100, 50) becomes (270, 100).
        m_nuvelo->handleTouch(static_cast<float>(320 - y), static_cast<float>(x), true);
        Frames(holdFrames);
        m_nuvelo->handleTouch(static_cast<float>(320 - y), static_cast<float>(x), false);
        Frames(2);
    }
    void TapItem(NuveloMenu* menu, int id) {
        // The middle of the item's rectangle is tapped, so the test follows the layout and needs
        // no fixed coordinates.
        nuvelo::_TouchRect r = menu->GetItemById(id)->GetRect();
        TapAt(r.x + r.width / 2, r.y + r.height / 2, 8);
    }
    // Opens the field's edit screen, types the text key by key and confirms.
    void TypeInto(Login* login, int item, std::string const& text) {
        // An ASSERT in this helper ends the helper and not the test that called it, so callers
        // check the field's text afterwards.
        TapItem(login->GetPageMenu(Login::ONLINE_LOGIN), item);
        auto* edit = dynamic_cast<NuveloStateEdit*>(m_nuvelo->GetCurState());
        ASSERT_NE(edit, nullptr);
        NuveloInputBox* box = edit->GetInputBox();
        for (char c : text) {
            // The first key with the character wins and stops the search. A character that has no
            // key leaves -1, which would otherwise be used as an index.
            int key = -1;
            for (int k = 0; k < box->GetKeyCount() && key < 0; ++k) {
                if (box->GetKeyChar(k) == c) key = k;
            }
            ASSERT_GE(key, 0) << c;
            nuvelo::_TouchRect r = box->GetKeyRect(key);
            TapAt(r.x + r.width / 2, r.y + r.height / 2, 2);
        }
        // Item 1 of the edit screen's menu confirms the text; after that the login screen has to
        // be on top again.
        TapItem(edit->GetEditMenu(), 1);
        Frames(2);
        ASSERT_EQ(m_nuvelo->GetCurState(), login);
    }
};

TEST_F(LoginLoopTest, NameAndPasswordTypedOnTheKeyboardThenTheChainToTheMenu) {
    // The chat account has the same name and password as those typed, since the chain signs in to
    // the chat with them.
    ASSERT_TRUE(TestProsody().Register("typist", "typepass"));
    Write("gcTime_typist", "2026-01");
    Login* login = Open();
    ASSERT_NE(login, nullptr);
    TypeInto(login, 259, "typist");
    EXPECT_STREQ(login->GetUserName(), "typist");
    TypeInto(login, 260, "typepass");
    EXPECT_STREQ(login->GetPassword(), "typepass");
    Frames(1);
    ShotLandscape("login_typed");
    // The replies are in place before Log in is tapped, as the first request goes out soon after.
    ScriptChain(11, "typist");
    TapItem(login->GetPageMenu(Login::ONLINE_LOGIN), 256);
    std::vector<std::string> fields;
    ASSERT_TRUE(RunToMenu());
    ASSERT_EQ(login->GetSubState(), Login::ONLINE_LOGIN) << login->GetErrorCode();
    EXPECT_EQ(m_nuvelo->GetCurState()->State(), NuveloState::kMenu);
    ASSERT_TRUE(NextRequest(15, fields));
    EXPECT_EQ(Field(fields, "u"), "typist");
    // The typed password reaches the server even though it is not to be remembered; leaving it out
    // concerns the file alone.
    EXPECT_EQ(Field(fields, "p"), "typepass");
    // Not asked to remember: the file keeps the name and stamp, no password.
    datakit::Bytes expected = datakit::NvlProfileImage(false, "typist", "", 11);
    // Comparing the whole file proves more than reading single fields would: a password left
    // behind anywhere in its 68 bytes would show.
    EXPECT_EQ(FileText("profile.sav"), std::string(expected.begin(), expected.end()));
}
