// The shared chat of the overlay's screens against prosody: the same account signing in
// elsewhere ends the chat's stream with a conflict, and the observing screen raises one
// disconnect popup that tells the user so.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <unistd.h>

#include <memory>

#include "social/Online/NuveloChat.h"
#include "social/screens/NuveloStateDisconnect.h"
#include "tests/social_shell/ShellSupport.h"
#include "tests/support/ProsodyFixture.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {
class Elsewhere : public gloox::ConnectionListener {
public:
    bool connected = false;
    int error = -1;
    void onConnect() override { connected = true; }
    void onDisconnect(gloox::ConnectionError e) override { error = static_cast<int>(e); }
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }
};
}  // namespace

TEST_F(ShellTest, SignInElsewhereRaisesOneDisconnectPopup) {
    ProsodyServer& prosody = TestProsody();
    if (!prosody.Running() && prosody.NotInstalled()) {
        GTEST_SKIP() << "no chat server on this machine: " << prosody.Failure();
    }
    ASSERT_TRUE(prosody.Running()) << prosody.Failure();
    ASSERT_TRUE(datakit::WriteFile(m_dir->path() + "oconf.bar",
                                   datakit::OconfFile({{"ChatServer", "127.0.0.1:" + std::to_string(prosody.Port())},
                                                       {"ChatDomian", "localhost"},
                                                       {"ChatRoomDomian", "conference.localhost"},
                                                       {"ChatCACert", prosody.CACert()}})));
    Open();
    TestScreen* menu = Push(NuveloState::kMenu);
    nuvelo::SkarnChat* chat = NuveloState::m_sk_chat;
    ASSERT_NE(chat, nullptr);
    char user[] = "playertwo", password[] = "playertwo-pw";
    ASSERT_TRUE(chat->Login(user, password));
    // Signed in with its resource bound: only then does a second sign-in replace it.
    for (int i = 0; i < 3000 && chat->IsConnected() && menu->chatConnects == 0; ++i) {
        m_nuvelo->Update();
        usleep(2000);
    }
    ASSERT_EQ(menu->chatConnects, 1);

    Elsewhere listener;
    gloox::Client other(gloox::JID("playertwo@localhost/SkarnChat"), "playertwo-pw", prosody.Port());
    other.setServer("127.0.0.1");
    other.registerConnectionListener(&listener);
    ASSERT_TRUE(other.connect(false));
    for (int i = 0; i < 3000 && m_nuvelo->GetCurState() == menu; ++i) {
        other.recv(10);
        m_nuvelo->Update();
        usleep(2000);
    }
    auto* popup = dynamic_cast<NuveloStateDisconnect*>(m_nuvelo->GetCurState());
    ASSERT_NE(popup, nullptr) << "other signed in: " << listener.connected << ", its error " << listener.error << " stream " << static_cast<int>(other.streamError()) << " " << other.streamErrorText()
                              << ", the chat's: " << chat->IsConnected() << " " << chat->GetLastError();
    EXPECT_STREQ(popup->GetText(), "s242");   // logged in from another place
    EXPECT_STREQ(popup->GetTitle(), "s22");
    EXPECT_FALSE(NuveloState::m_bLoginFromOtherPlace);   // read and cleared by the popup
    for (int i = 0; i < 50; ++i) {
        other.recv(10);
        m_nuvelo->Update();
    }
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 3);   // Login, the screen, one popup
    EXPECT_EQ(m_nuvelo->GetPendingDisconnect(), nullptr);
    other.disconnect();
}
