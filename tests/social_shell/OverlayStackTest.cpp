// The overlay object's screen stack and popups, and the screen base's keep-alive count,
// invitations, shared objects, texts, countries and painting.
#include <gtest/gtest.h>

#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloLogin.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateChatInvitation.h"
#include "social/screens/NuveloStateDisconnect.h"
#include "social/shell/NuveloMessageBox.h"
#include "tests/social_shell/ShellSupport.h"

TEST_F(ShellTest, StackPushPopAndDeferredDeletion) {
    Open();
    // Slots 1..19: the 20th push is refused and changes nothing.
    std::vector<TestScreen*> pushed;
    for (int i = 2; i <= 19; ++i) pushed.push_back(Push(NuveloState::kMenu));
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 19);
    TestScreen* extra = new TestScreen(m_nuvelo.get(), NuveloState::kMenu);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_nuvelo->PushNuveloState(extra));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Too more game state! Push failed!\n");
    EXPECT_EQ(m_nuvelo->GetCurState(), pushed.back());
    delete extra;

    // A pop readies the new top (switch-in only when asked); the popped one lives until the
    // next Update. A push after a pop in the same frame loses neither.
    TestScreen* top = pushed.back();
    TestScreen* below = pushed[pushed.size() - 2];
    ASSERT_TRUE(m_nuvelo->PopNuveloState(false));
    EXPECT_EQ(below->switches, 0);
    EXPECT_EQ(below->cancels, 1);
    EXPECT_EQ(NuveloState::m_sk_login->GetObserver(), below);
    ASSERT_TRUE(m_nuvelo->PopNuveloState(true));
    EXPECT_EQ(pushed[pushed.size() - 3]->switches, 1);
    TestScreen* fresh = Push(NuveloState::kMenu);
    EXPECT_TRUE(Alive(top) && Alive(below));
    EXPECT_EQ(m_nuvelo->Update(), 0);
    EXPECT_FALSE(Alive(top) || Alive(below));
    EXPECT_EQ(m_nuvelo->GetCurState(), fresh);
    EXPECT_EQ(fresh->updates, 1);
    EXPECT_EQ(fresh->events, 1);   // also without a touch
    EXPECT_EQ(fresh->paints, 1);

    // A screen that pops itself while handling the event lives till the next Update.
    fresh->onEvent = [&] { m_nuvelo->PopNuveloState(false); };
    EXPECT_EQ(m_nuvelo->Update(), 0);
    EXPECT_TRUE(Alive(fresh));
    EXPECT_EQ(fresh->paints, 1);   // no longer the top when the frame painted
    EXPECT_EQ(m_nuvelo->Update(), 0);
    EXPECT_FALSE(Alive(fresh));


    // Down to an empty stack: the pop makes the top null at once; the next Update ends the
    // overlay without updating or drawing anything.
    while (m_nuvelo->GetStackDepth() > 0) ASSERT_TRUE(m_nuvelo->PopNuveloState(false));
    EXPECT_FALSE(m_nuvelo->PopNuveloState(false));
    EXPECT_EQ(m_nuvelo->GetCurState(), nullptr);
    EXPECT_EQ(m_nuvelo->Update(), 1);
    EXPECT_TRUE(TestScreen::alive.empty());
    EXPECT_EQ(NuveloState::m_instanceCount, 0);   // the shared objects went with the last screen
    EXPECT_EQ(NuveloState::m_sk_chat, nullptr);
}

// A screen that leaves the top during its update (popped, or covered by a push) gets no
// touch of that frame, nor does the new top, which is what the frame paints.
TEST_F(ShellTest, AScreenLeavingTheTopInItsUpdateGetsNoTouch) {
    Open();
    for (bool byPush : {false, true}) {
        SCOPED_TRACE(byPush ? "covered" : "popped");
        TestScreen* below = Push(NuveloState::kMenu);
        TestScreen* leaving = Push(NuveloState::kMenu);
        TestScreen* next = nullptr;
        bool left = false;
        leaving->onUpdate = [&] {
            if (left) return;
            left = true;
            if (byPush) {
                next = new TestScreen(m_nuvelo.get(), NuveloState::kMenu);
                m_nuvelo->PushNuveloState(next);
            } else {
                m_nuvelo->PopNuveloState(false);
            }
        };
        m_nuvelo->handleTouch(10, 10, true);
        EXPECT_EQ(m_nuvelo->Update(), 0);
        TestScreen* top = byPush ? next : below;
        ASSERT_EQ(m_nuvelo->GetCurState(), top);
        EXPECT_EQ(leaving->events, 0);
        EXPECT_EQ(top->events, 0);
        EXPECT_EQ(top->paints, 1);
        EXPECT_EQ(m_nuvelo->Update(), 0);
        EXPECT_EQ(top->events, 1);   // from the next frame on
        m_nuvelo->handleTouch(10, 10, false);
        while (m_nuvelo->GetStackDepth() > 1) m_nuvelo->PopNuveloState(false);
        m_nuvelo->Update();
    }
}

TEST_F(ShellTest, PopupsArePushedWhenTheTopAllows) {
    Open();
    TestScreen* busy = Push(NuveloState::kMessage, true);
    NuveloStateChatInvitation* invitation = new NuveloStateChatInvitation(m_nuvelo.get(), busy);
    m_nuvelo->SetPendingInvitation(invitation);
    busy->RegisterOnlineObject();
    m_nuvelo->Update();
    EXPECT_EQ(m_nuvelo->GetCurState(), busy);   // not over a busy screen
    EXPECT_EQ(NuveloState::m_sk_login->GetObserver(), busy);

    // Both due in one frame: the invitation under the disconnect popup.
    busy->process = false;
    NuveloStateDisconnect* disconnect = new NuveloStateDisconnect(m_nuvelo.get(), busy);
    EXPECT_TRUE(m_nuvelo->SetPendingDisconnect(disconnect));
    NuveloStateDisconnect* second = new NuveloStateDisconnect(m_nuvelo.get(), busy);
    EXPECT_FALSE(m_nuvelo->SetPendingDisconnect(second));   // the first stays
    delete second;
    EXPECT_EQ(NuveloState::m_sk_login->GetObserver(), disconnect);
    m_nuvelo->Update();
    EXPECT_EQ(m_nuvelo->GetCurState(), disconnect);
    EXPECT_EQ(m_nuvelo->GetPendingDisconnect(), nullptr);
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 4);
    EXPECT_EQ(m_nuvelo->GetPendingInvitation(), invitation);   // shown, still pending

    // A second disconnect popup waits while one is on top; the invitation popup clears its
    // own pointer when it goes.
    NuveloStateDisconnect* later = new NuveloStateDisconnect(m_nuvelo.get(), busy);
    EXPECT_TRUE(m_nuvelo->SetPendingDisconnect(later));
    m_nuvelo->Update();
    EXPECT_EQ(m_nuvelo->GetCurState(), disconnect);
    m_nuvelo->PopNuveloState(false);
    m_nuvelo->PopNuveloState(false);
    m_nuvelo->Update();
    EXPECT_EQ(m_nuvelo->GetPendingInvitation(), nullptr);
    EXPECT_EQ(m_nuvelo->GetCurState(), later);
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 3);
}

TEST_F(ShellTest, KeepAliveFailureCount) {
    Open();
    TestScreen* menu = Push(NuveloState::kMenu);
    auto pending = [&] { return m_nuvelo->GetPendingDisconnect() != nullptr; };
    // Two failures and a success: back to 0.
    menu->OnRequestFailure(16, 5);
    menu->OnRequestTimeout(16);
    EXPECT_EQ(NuveloState::m_iKeepFailedCount, 2);
    menu->OnRequestSuccess(16, nullptr, 0);
    EXPECT_EQ(NuveloState::m_iKeepFailedCount, 0);
    // What counts: request 16 of any code, -2 of any request; a time-out only of 16.
    struct {
        int request, code, count;
    } const rows[] = {{5, 41, 0}, {5, -2, 1}, {0, 7, 1}};
    for (auto const& r : rows) {
        menu->OnRequestFailure(r.request, r.code);
        EXPECT_EQ(NuveloState::m_iKeepFailedCount, r.count) << r.request << " " << r.code;
    }
    menu->OnRequestTimeout(5);
    menu->OnNetworkError();
    EXPECT_EQ(NuveloState::m_iKeepFailedCount, 2);
    EXPECT_FALSE(pending());
    // The third: an Edit screen on top is popped first, the popup returns below it.
    TestScreen* edit = Push(NuveloState::kEdit);
    menu->OnRequestFailure(16, 0);
    EXPECT_EQ(NuveloState::m_iKeepFailedCount, 3);
    ASSERT_TRUE(pending());
    EXPECT_EQ(m_nuvelo->GetCurState(), menu);
    EXPECT_EQ(m_nuvelo->GetPendingDisconnect()->GetLastState(), menu);
    NuveloStateDisconnect* popup = m_nuvelo->GetPendingDisconnect();
    popup->OnRequestFailure(16, 0);   // counting has stopped
    EXPECT_EQ(m_nuvelo->GetPendingDisconnect(), popup);
    m_nuvelo->Update();
    EXPECT_FALSE(Alive(edit));
    EXPECT_EQ(m_nuvelo->GetCurState(), popup);

    // A chat disconnection raises the popup even at 3; the Login screen counts nothing.
    popup->OnChatDisconnect(9);
    EXPECT_TRUE(pending());
    m_nuvelo->PopNuveloState(false);
    m_nuvelo->Update();
    TestScreen* login = Push(NuveloState::kLogin);
    NuveloState::m_iKeepFailedCount = 0;
    login->OnRequestFailure(16, 0);
    login->OnChatDisconnect(16);
    EXPECT_EQ(NuveloState::m_iKeepFailedCount, 2);
}

TEST_F(ShellTest, InvitationsAndRoomTraffic) {
    Open();
    // Dropped while Login is on top.
    m_nuvelo->GetCurState()->OnChatRoomInvitation("r@c", "a@b/c", "why", "pw", "Al");
    EXPECT_EQ(m_nuvelo->GetPendingInvitation(), nullptr);

    // Queued in one popup; the receiving screen observes until the popup is pushed; an Edit
    // screen on top goes first.
    TestScreen* menu = Push(NuveloState::kMenu);
    TestScreen* edit = Push(NuveloState::kEdit);
    menu->OnChatRoomInvitation("r@c", "alice@d/x", "come", "secret", "");
    NuveloStateChatInvitation* popup = m_nuvelo->GetPendingInvitation();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(m_nuvelo->GetCurState(), menu);
    EXPECT_EQ(NuveloState::m_sk_login->GetObserver(), menu);
    menu->OnChatRoomInvitation("-gameinv-x@c", "bob@d/x", "play", "", "Bob");
    EXPECT_EQ(m_nuvelo->GetPendingInvitation(), popup);
    EXPECT_EQ(popup->GetInvitationCount(), 2);
    char title[32];
    popup->GetTitle(title, sizeof title);
    EXPECT_STREQ(title, "s1892");
    EXPECT_STREQ(popup->GetShown()->name, "Bob");
    EXPECT_STREQ(popup->GetShown()->reason, "play");
    m_nuvelo->Update();
    EXPECT_FALSE(Alive(edit));
    EXPECT_EQ(m_nuvelo->GetCurState(), popup);
    EXPECT_EQ(NuveloState::m_sk_login->GetObserver(), popup);
    for (int i = 2; i < NuveloStateChatInvitation::kMaxInvitations; ++i) {
        ASSERT_EQ(popup->PushInvitation("r", "n", "w", "i"), 1);
    }
    EXPECT_EQ(popup->PushInvitation("r", "n", "w", "i"), 0);
    popup->GetTitle(title, sizeof title);
    EXPECT_STREQ(title, "s16650");

    // Room traffic goes to the chat-room screen when there is one.
    struct Chat : TestScreen {
        using TestScreen::TestScreen;
        std::vector<std::string> heard;
        void OnChatRoomMessage(char const* room, char const* nick, char const* message) override {
            heard.push_back(std::string(room) + "|" + nick + "|" + message);
        }
        void OnChatRoomPresence(char const* room, char const* nick, int status) override {
            heard.push_back(std::string(room) + "|" + nick + "|" + std::to_string(status));
        }
    };
    popup->OnChatRoomMessage("r@c", "n", "lost");   // no chat screen: nothing
    Chat* chat = new Chat(m_nuvelo.get(), NuveloState::kChat);
    ASSERT_TRUE(m_nuvelo->PushNuveloState(chat));
    popup->OnChatRoomMessage("r@c", "n", "hi");
    popup->OnChatRoomPresence("r@c", "n", 3);
    EXPECT_EQ(chat->heard, (std::vector<std::string>{"r@c|n|hi", "r@c|n|3"}));
}

TEST_F(ShellTest, ErrorTextsCountriesAndChecks) {
    Open();
    NuveloState* s = m_nuvelo->GetCurState();
    struct {
        int code;
        const char* text;
    } const errors[] = {{41, "s137"}, {55, "s18"}, {1005, "s244"}, {-2, "s136"}, {27, "s136"}, {12345, "s136"}};
    for (auto const& e : errors) EXPECT_STREQ(s->GetErrorString(e.code), e.text) << e.code;
    EXPECT_STREQ(s->IndexToCountry(1), "US");
    EXPECT_STREQ(s->IndexToCountry(68), "AS");
    EXPECT_STREQ(s->IndexToCountry(83), "VE");
    EXPECT_STREQ(s->IndexToCountry(0), "");
    EXPECT_STREQ(s->IndexToCountry(84), "");
    char ve[] = "VE", us[] = "us", as[] = "AS";
    EXPECT_EQ(s->CountryToIndex(ve), 83);
    EXPECT_EQ(s->CountryToIndex(as), 68);
    EXPECT_EQ(s->CountryToIndex(us), 1);
    EXPECT_EQ(s->CountryToIndex(nullptr), 1);
    EXPECT_TRUE(NuveloState::CheckInput(""));
    EXPECT_TRUE(NuveloState::CheckInput("Abc_09"));
    EXPECT_FALSE(NuveloState::CheckInput("a-b"));
    EXPECT_FALSE(NuveloState::CheckInput("caf\xc3\xa9"));
    EXPECT_FALSE(NuveloState::CheckEmail("a b@c"));
    EXPECT_TRUE(NuveloState::CheckEmail("a@b"));

    // The picture cache: names only through the avatar key rule.
    const char png[] = "not really a png";
    EXPECT_TRUE(NuveloState::SavePicToLocal("s12-2010", png, sizeof(png)));
    EXPECT_FALSE(NuveloState::SavePicToLocal("../../etc/x", png, sizeof(png)));
    EXPECT_FALSE(NuveloState::SavePicToLocal("k", nullptr, 3));
    std::unique_ptr<nuvelo::CGLImage> loaded(NuveloState::LoadPicFromLocal("s12-2010"));
    EXPECT_NE(loaded, nullptr);
    EXPECT_EQ(NuveloState::LoadPicFromLocal("missing"), nullptr);
    EXPECT_EQ(NuveloState::LoadPicFromLocal("../x"), nullptr);
    std::unique_ptr<nuvelo::CGLImage> empty(NuveloState::LoadPicFromLocal(""));
    EXPECT_TRUE(empty->IsNull());
}

TEST_F(ShellTest, LoadingAndAvatarPainting) {
    PaintHandler handler;
    TestScreen screen(&handler, NuveloState::kMenu);
    NuveloState::m_frameCount = 11;
    screen.PaintLoading();
    EXPECT_EQ(handler.graphics.calls,
              (std::vector<std::string>{"end", "begin 320 480", "88F08008 frame 195 at 0 0", "99F08008 frame 207 at 0 0",
                                        "CCF08008 frame 196 at 0 0", "FFF08008 frame 197 at 0 0"}));
    EXPECT_FALSE(handler.graphics.IsTextureBlend());

    struct {
        bool image, empty;
        int w, h;
        std::vector<std::string> calls;
    } const avatars[] = {
        {false, false, 32, 32, {"scale 0.500 0.500 10 20", "FFF08008 frame 235 at 10 20", "end-scale"}},
        {true, true, 64, 0, {"FFF08008 frame 224 at 10 20"}},
        {true, true, 0, 0, {"FFF08008 frame 224 at 10 20"}},
    };
    for (auto const& a : avatars) {
        handler.graphics.calls.clear();
        nuvelo::CGLImage empty;
        screen.PaintAvatar(a.image ? &empty : nullptr, 10, 20, a.w, a.h);
        EXPECT_EQ(handler.graphics.calls, a.calls) << a.w << "x" << a.h;
    }
}

// Accepting one of several invitations with no chat screen open: the emptied popup stays
// beneath the chat screen, the rest go on in a new popup. Closing that one must leave the
// chat screen on top, and the emptied popup goes when it is current again (under ASan a
// second push of it showed as a use after free when the overlay closed).
TEST_F(ShellTest, AcceptingOneOfThreeWithNoChatScreenLeavesNoEmptyPopup) {
    Open();
    TestScreen* menu = Push(NuveloState::kMenu);
    for (char const* who : {"a@d/x", "b@d/x", "c@d/x"}) menu->OnChatRoomInvitation("r@c", who, "come", "", "");
    NuveloStateChatInvitation* first = m_nuvelo->GetPendingInvitation();
    m_nuvelo->Update();
    ASSERT_EQ(m_nuvelo->GetCurState(), first);

    first->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    m_nuvelo->Update();
    auto* rest = static_cast<NuveloStateChatInvitation*>(m_nuvelo->GetCurState());
    ASSERT_EQ(rest->State(), NuveloState::kChatInvitation);
    ASSERT_NE(rest, first);
    EXPECT_EQ(rest->GetInvitationCount(), 2);
    EXPECT_EQ(m_nuvelo->GetPendingInvitation(), rest);   // a later invitation joins the shown popup
    NuveloState* chat = m_nuvelo->GetChatState();
    ASSERT_NE(chat, nullptr);

    // No chat server here: the chat screen has no room and closes once current; then the
    // emptied popup closes too, and the menu is current again.
    rest->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    rest->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    for (int i = 0; i < 4; ++i) m_nuvelo->Update();
    EXPECT_EQ(m_nuvelo->GetPendingInvitation(), nullptr);
    EXPECT_EQ(m_nuvelo->GetCurState(), menu);
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 2);
    m_nuvelo.reset();   // quitting frees every screen once
}
