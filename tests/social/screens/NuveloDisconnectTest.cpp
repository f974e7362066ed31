// The disconnect popup on the real overlay: raised by the third dropped keep-alive or a
// second sign-in of the account, over the screen below (a text editor on top goes first), and
// closed by a release back to Login with both sessions marked ended.
#include <gtest/gtest.h>

#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloLogin.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateDisconnect.h"
#include "social/screens/NuveloStateEdit.h"
#include "tests/social/screens/LoginScreenSupport.h"

namespace {
// A screen above Login that counts its paints.
class PlainScreen : public NuveloState {
public:
    explicit PlainScreen(NuveloStateHandler* handler) : NuveloState(handler, false) {}
    void SwitchState() override { ++s_switches; }
    int State() override { return kMenu; }
    bool IsProcess() override { return false; }
    void Paint() override { ++paints; }
    int paints = 0;
    static int s_switches;   // every screen's: popped ones are deleted
};
int PlainScreen::s_switches = 0;
}  // namespace

class DisconnectPopupTest : public LoginScreenTest {
protected:
    PlainScreen* OpenWithScreen() {
        m_login = Open();
        EXPECT_NE(m_login, nullptr);
        auto* screen = new PlainScreen(m_nuvelo.get());
        EXPECT_TRUE(m_nuvelo->PushNuveloState(screen));
        return screen;
    }
    NuveloStateDisconnect* Popup() { return dynamic_cast<NuveloStateDisconnect*>(m_nuvelo->GetCurState()); }
    void Release() {
        Popup()->HandleEvent(nuvelo::_event{false, nuvelo::_event::kReleased, 240, 160});
        Frames(1);
    }

    NuveloStateLogin* m_login = nullptr;
};

TEST_F(DisconnectPopupTest, ThirdDroppedKeepAliveRaisesItOverTheScreen) {
    PlainScreen* screen = OpenWithScreen();
    screen->OnRequestFailure(16, 41);
    screen->OnRequestFailure(16, 41);
    Frames(1);
    EXPECT_EQ(Popup(), nullptr);
    screen->OnRequestFailure(16, 41);
    Frames(1);
    NuveloStateDisconnect* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_STREQ(popup->GetTitle(), nuvelo::GetString(22, -1));
    EXPECT_STREQ(popup->GetText(), nuvelo::GetString(174, -1));
    EXPECT_EQ(popup->GetLastState(), screen);
    EXPECT_TRUE(popup->IsProcess());
    // Painted over the screen below; presses and drags change nothing.
    int paints = screen->paints;
    Frames(1);
    EXPECT_GT(screen->paints, paints);
    for (int phase : {nuvelo::_event::kPressed, nuvelo::_event::kHeld}) {
        EXPECT_TRUE(popup->HandleEvent(nuvelo::_event{phase == 1, phase, 240, 160}));
    }
    Frames(2);
    EXPECT_EQ(Popup(), popup);
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 3);
}

TEST_F(DisconnectPopupTest, SignInElsewhereSaysSoOnceThenTheUsualText) {
    PlainScreen* screen = OpenWithScreen();
    NuveloState::m_bLoginFromOtherPlace = true;
    NuveloState::m_iKeepFailedCount = 2;
    screen->OnRequestFailure(16, 0);
    Frames(1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_STREQ(Popup()->GetText(), nuvelo::GetString(242, -1));
    EXPECT_FALSE(NuveloState::m_bLoginFromOtherPlace);
    Release();
    ASSERT_EQ(m_nuvelo->GetCurState(), m_login);

    screen = new PlainScreen(m_nuvelo.get());
    ASSERT_TRUE(m_nuvelo->PushNuveloState(screen));
    NuveloState::m_iKeepFailedCount = 2;
    screen->OnRequestFailure(16, 0);
    Frames(1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_STREQ(Popup()->GetText(), nuvelo::GetString(174, -1));
}

TEST_F(DisconnectPopupTest, AnEditorOnTopGoesFirst) {
    PlainScreen* screen = OpenWithScreen();
    char text[16] = "abc";
    char title[] = "Name";
    auto* edit = new NuveloStateEdit(m_nuvelo.get(), title, text, false, 15, false);
    ASSERT_TRUE(m_nuvelo->PushNuveloState(edit));
    NuveloState::m_iKeepFailedCount = 2;
    edit->OnRequestFailure(0, -2);
    Frames(1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->GetLastState(), screen);
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 3);   // Login, the screen, the popup
    EXPECT_STREQ(text, "abc");
}

TEST_F(DisconnectPopupTest, ReleaseLeavesLoginCurrentAndBothSessionsEnded) {
    OpenWithScreen();
    PlainScreen::s_switches = 0;
    auto* second = new PlainScreen(m_nuvelo.get());
    ASSERT_TRUE(m_nuvelo->PushNuveloState(second));
    NuveloState::m_sk_login->SetLoggedIn(true);
    NuveloStateLogin::OnlineSubState page = m_login->GetSubState();
    NuveloState::m_iKeepFailedCount = 2;
    second->OnRequestFailure(16, 41);
    Frames(1);
    ASSERT_NE(Popup(), nullptr);
    server.Clear();
    Release();
    EXPECT_EQ(m_nuvelo->GetCurState(), m_login);
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 1);
    EXPECT_EQ(m_login->GetSubState(), page);   // not switched in: it stays as it was
    EXPECT_FALSE(NuveloState::m_sk_login->IsLoggedIn());
    EXPECT_FALSE(NuveloState::m_sk_chat->IsConnected());
    EXPECT_EQ(PlainScreen::s_switches, 0);
    Frames(5);
    for (int id : Requests(200)) {
        EXPECT_NE(id, 17);   // no log-out request
    }
}

// Back on the login page after a lost connection, the fields hold the stored login again (the
// chat's confirmation had cleared them); the password only when the file remembers it, and
// nothing is sent.
TEST_F(DisconnectPopupTest, TheLoginPageTakesTheStoredLoginAgain) {
    for (bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "remembered password" : "name only");
        PlainScreen* screen = OpenWithScreen();
        ASSERT_STREQ(m_login->GetUserName(), "");
        ASSERT_TRUE(CNuvelo::SaveUserInfo(remember, "zoe", "secret1", 0));
        NuveloState::m_iKeepFailedCount = 2;
        screen->OnRequestFailure(16, 41);
        Frames(1);
        ASSERT_NE(Popup(), nullptr);
        server.Clear();
        Release();
        ASSERT_EQ(m_nuvelo->GetCurState(), m_login);
        EXPECT_EQ(m_login->GetSubState(), NuveloStateLogin::ONLINE_LOGIN);
        EXPECT_STREQ(m_login->GetUserName(), "zoe");
        EXPECT_STREQ(m_login->GetPassword(), remember ? "secret1" : "");
        Frames(3);
        EXPECT_TRUE(Requests(200).empty());
        remove(SavePath("profile.sav").c_str());
    }
}
