// The Login screen in the game's own loop on the sample data: the main menu opens the
// overlay, the name and the password are typed on the overlay keyboard with taps that come in
// as window events, Log in runs the chain against the test web server and the chat server,
// and the overlay's main menu comes up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/Main.h"
#include "platform/GameState.h"
#include "social/NuveloGlue.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/shell/NuveloInputBox.h"
#include "social/shell/NuveloMenu.h"
#include "tests/social/screens/LoginScreenSupport.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/ProsodyFixture.h"
#include "tools/datakit/NuveloMenuReplies.h"
#include "tools/datakit/NuveloMessageReplies.h"
#include "tools/datakit/NuveloReplies.h"

namespace {
// One step of the scenario, called once a turn with its own turn count; true when done.
typedef std::function<bool(int turn)> Step;

std::vector<Step> s_steps;
size_t s_step;
int s_stepTurn;
int s_lastState, s_stateTurn;
bool s_loginPageOrange;

NuveloStateLogin* CurrentLogin() {
    CNuvelo* overlay = GetNuveloInstance();
    NuveloState* top = overlay != nullptr ? overlay->GetCurState() : nullptr;
    return top != nullptr && top->State() == NuveloState::kLogin ? static_cast<NuveloStateLogin*>(top) : nullptr;
}

// A tap held for some turns at a landscape point.
Step TapStep(std::function<nuvelo::_TouchRect()> const& where, int hold) {
    auto point = std::make_shared<nuvelo::_TouchPoint>();
    return [=](int t) {
        if (t == 0) {
            nuvelo::_TouchRect r = where();
            *point = {r.x + r.width / 2, r.y + r.height / 2};
            PushMouseButton(true, point->x, point->y);
        }
        if (t == hold) PushMouseButton(false, point->x, point->y);
        return t >= hold + 2;
    };
}

Step WaitStep(std::function<bool()> const& ready) {
    return [=](int) { return ready(); };
}

nuvelo::_TouchRect LoginItem(int id) {
    NuveloStateLogin* login = CurrentLogin();
    NuveloMenu* page = login != nullptr ? login->GetPageMenu(NuveloStateLogin::ONLINE_LOGIN) : nullptr;
    NuveloMenuItem* item = page != nullptr ? page->GetItemById(id) : nullptr;
    return item != nullptr ? item->GetRect() : nuvelo::_TouchRect{0, 0, 0, 0};
}

NuveloStateEdit* CurrentEdit() {
    CNuvelo* overlay = GetNuveloInstance();
    return overlay != nullptr ? dynamic_cast<NuveloStateEdit*>(overlay->GetCurState()) : nullptr;
}

// Taps the field open, types the text key by key and confirms.
void AddTyping(int item, std::string const& text) {
    s_steps.push_back(TapStep([=] { return LoginItem(item); }, 8));
    s_steps.push_back(WaitStep([] { return CurrentEdit() != nullptr; }));
    for (char c : text) {
        s_steps.push_back(TapStep(
            [=] {
                NuveloInputBox* box = CurrentEdit() != nullptr ? CurrentEdit()->GetInputBox() : nullptr;
                for (int k = 0; box != nullptr && k < box->GetKeyCount(); ++k) {
                    if (box->GetKeyChar(k) == c) return box->GetKeyRect(k);
                }
                return nuvelo::_TouchRect{0, 0, 0, 0};
            },
            2));
    }
    s_steps.push_back(TapStep(
        [] { return CurrentEdit() != nullptr ? CurrentEdit()->GetEditMenu()->GetItemById(1)->GetRect() : nuvelo::_TouchRect{0, 0, 0, 0}; },
        8));
    s_steps.push_back(WaitStep([] { return CurrentLogin() != nullptr; }));
}
}  // namespace

TEST_F(LoginScreenTest, FromTheGameMenuTypedInTheLoopToTheOverlayMenu) {
    std::string why;
    if (!UseChat(why)) {
        if (TestProsody().NotInstalled()) GTEST_SKIP() << "no chat server on this machine: " << why;
        FAIL() << why;
    }
    ASSERT_TRUE(TestProsody().Register("looper", "looppass"));
    char const* data = getenv("CORVANE_TEST_DATA");
    namespace fs = std::filesystem;
    for (fs::directory_entry const& entry : fs::directory_iterator(data)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".bin") {
            ASSERT_EQ(0, symlink(entry.path().c_str(), SavePath(name.c_str()).c_str())) << name;
        }
    }
    Write("gcTime_looper", "2026-01");
    Script(15, datakit::NvlLoginPayload("u7", 21, "2026-01", "9"));
    for (int fid : {99, 73, 74}) Script(fid, "");
    Script(86, datakit::NvlTrophyListFields({{1, "First", "a", 10, ""}}));
    datakit::NvlUserInfo info;
    info.number = "9";
    info.name = "looper";
    Script(81, datakit::NvlUserInfoFields(info));
    Script(88, "");
    char const* lang = getenv("LANG");
    std::string savedLang = lang != nullptr ? lang : "";
    setenv("LANG", "en_US.UTF-8", 1);
    Main::ResetMenuItems();

    s_steps.clear();
    s_step = 0;
    s_stepTurn = 0;
    s_lastState = -1;
    s_loginPageOrange = false;
    s_steps.push_back(WaitStep([] { return CurrentLogin() != nullptr; }));
    s_steps.push_back([](int t) {
        if (t < 5) return false;
        Px button = Read(300, 300);
        s_loginPageOrange = button.r > button.b + 60;
        Shot("loop_login");
        return true;
    });
    AddTyping(259, "looper");
    AddTyping(260, "looppass");
    s_steps.push_back(TapStep([] { return LoginItem(256); }, 8));
    s_steps.push_back(WaitStep([] {
        CNuvelo* overlay = GetNuveloInstance();
        NuveloState* top = overlay != nullptr ? overlay->GetCurState() : nullptr;
        NuveloStateLogin* login = CurrentLogin();
        return (top != nullptr && top->State() == NuveloState::kMenu) ||
               (login != nullptr && login->GetSubState() == NuveloStateLogin::ONLINE_MESSAGE);
    }));

    LoopRun loop;
    loop.turns = 3000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr) return;
        if (game->m_state != s_lastState) {
            s_lastState = game->m_state;
            s_stateTurn = 0;
        }
        ++s_stateTurn;
        if (game->m_state == GS_TITLE) {
            int t = s_stateTurn - 5;   // a tap on the title page leads to the menus
            if (t == 0) PushMouseButton(true, 240, 160);
            if (t == 3) PushMouseButton(false, 240, 160);
        }
        if (game->m_state == GS_MENUS && s_stateTurn == 30 && GetNuveloInstance() == nullptr && s_step == 0) {
            game->StartNuvelo();
        }
        if (game->m_state == GS_SOCIAL_OVERLAY && s_step < s_steps.size()) {
            if (s_steps[s_step](s_stepTurn++)) {
                ++s_step;
                s_stepTurn = 0;
            }
            usleep(1000);   // the servers answer in real time
        }
        if (s_step == s_steps.size()) PushQuit();
    };
    RunLoop(loop);
    if (lang != nullptr) {
        setenv("LANG", savedLang.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
    EXPECT_TRUE(s_loginPageOrange) << "the Login page's log-in button";
    ASSERT_EQ(s_step, s_steps.size()) << "stopped at step " << s_step;
    CNuvelo* overlay = GetNuveloInstance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetCurState()->State(), NuveloState::kMenu);
    std::vector<std::string> fields;
    ASSERT_TRUE(NextRequest(15, fields));
    EXPECT_EQ(Field(fields, "u"), "looper");
    EXPECT_EQ(Field(fields, "p"), "looppass");
    Shot("loop_overlay_menu");
    exitNuvelo();
    Main::ResetMenuItems();
}
