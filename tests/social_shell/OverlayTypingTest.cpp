// The desktop keyboard in the overlay, in the real loop on the sample data: while its text
// editor (the login form's fields, a chat's message line) is up, keys typed on the keyboard
// act as its on-screen keys; Enter confirms, Escape still goes back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/Main.h"
#include "game/net/MPOnline.h"
#include "platform/KeyControls.h"
#include "social/CNuvelo.h"
#include "social/NuveloGlue.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/shell/NuveloState.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/social_shell/ShellSupport.h"
#include "tests/support/TempDir.h"

namespace {
struct Seen {
    bool started = false, editorUp = false, closed = false;
    std::string typed, confirmed, afterEscape = "(not seen)";
    int heldWhileTyping = -1;
};
Seen seen;
int s_lastState, s_turn;

// Each character as the key that types it ('\b' Backspace, '\r' Enter).
void Type(std::string const& text) {
    for (char c : text) {
        SDLKey const key = c == '\b' ? SDLK_BACKSPACE : c == '\r' ? SDLK_RETURN
                                                     : static_cast<SDLKey>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        PushKey(true, key, static_cast<uint16_t>(c));
        PushKey(false, key);
    }
}
}  // namespace

TEST(OverlayTyping, TheKeyboardTypesIntoTheOverlaysEditor) {
    char const* data = getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(data != nullptr && data[0] != '\0');
    TempProgramDir dir;
    std::string failed;
    ASSERT_TRUE(LinkSampleData(data, dir.path(), &failed)) << failed;
    setenv("LANG", "en_US.UTF-8", 1);
    Main::ResetMenuItems();
    seen = Seen();
    s_lastState = -1;
    s_turn = 0;
    MP_SetOnlineLookup([](const char*, int) { return true; });
    LoopRun loop;
    loop.nullGL = true;
    loop.turns = 900;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr) return;
        if (game->m_state != s_lastState) {
            s_lastState = game->m_state;
            s_turn = 0;
        }
        ++s_turn;
        CNuvelo* overlay = GetNuveloInstance();
        NuveloState* top = overlay != nullptr ? overlay->GetCurState() : nullptr;
        switch (game->m_state) {
        case GS_TITLE:
            Tap(s_turn - 5);
            break;
        case GS_MENUS:
            if (!seen.started && s_turn >= 30 && !game->m_listFading) {
                game->StartNuvelo();
                seen.started = true;
            } else if (seen.started && s_turn == 5) {
                seen.closed = overlay == nullptr;
                PushQuit();
            }
            break;
        case GS_SOCIAL_OVERLAY:
            if (top == nullptr) {
                s_turn = 0;  // still opening: the form's turns count from the turn it is up
                break;
            }
            // The login form's user name field, pressed for eight frames and let go.
            if (s_turn == 10) PushMouseButton(true, 240, 118);
            if (s_turn == 18) PushMouseButton(false, 240, 118);
            if (s_turn == 25) {
                seen.editorUp = top->State() == NuveloState::kEdit;
                Type("Ann 7_x");
                PushKey(true, SDLK_w, 'w');   // a move key outside text entry: held down here
            }
            if (s_turn == 26) {
                seen.heldWhileTyping = KeyControls::HeldBits();
                PushKey(false, SDLK_w);
                Type("\b");
            }
            if (s_turn == 30) {
                if (auto* edit = dynamic_cast<NuveloStateEdit*>(top)) seen.typed = edit->GetText();
                Type("\r");
            }
            if (s_turn == 35) {
                if (auto* login = dynamic_cast<NuveloStateLogin*>(top)) seen.confirmed = login->GetUserName();
                PushMouseButton(true, 240, 118);
            }
            if (s_turn == 43) PushMouseButton(false, 240, 118);
            if (s_turn == 50) {
                PushKey(true, SDLK_ESCAPE, 27);   // the editor goes back without writing
                PushKey(false, SDLK_ESCAPE);
            }
            if (s_turn == 55) {
                if (auto* login = dynamic_cast<NuveloStateLogin*>(top)) seen.afterEscape = login->GetUserName();
                PushKey(true, SDLK_ESCAPE, 27);   // and the login form ends the overlay
                PushKey(false, SDLK_ESCAPE);
            }
            break;
        default:
            break;
        }
    };
    RunLoop(loop);
    MP_SetOnlineLookup(nullptr);
    MP_ResetOnlineCheck();
    Main::ResetMenuItems();
    EXPECT_TRUE(seen.editorUp) << "a tap on the name field opens the editor";
    EXPECT_EQ(seen.typed, "Ann 7_x");
    EXPECT_EQ(seen.heldWhileTyping, 0) << "typed keys are no game controls";
    EXPECT_EQ(seen.confirmed, "Ann 7_x") << "Enter confirms as OK does";
    EXPECT_EQ(seen.afterEscape, "Ann 7_x");
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(NuveloState::m_instanceCount, 0);
}
