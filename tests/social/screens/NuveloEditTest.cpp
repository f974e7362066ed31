// The overlay's text edit screen on a recording screen stack: typing within the maximum,
// confirming and going back, the masked line and its caret, and that no online reply is
// handled while it is on top.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "social/Online/NuveloLogin.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/shell/NuveloInputBox.h"
#include "social/shell/NuveloMenu.h"
#include "tests/social/screens/ScreenRecordingHandler.h"
#include "tests/support/NuveloRecorder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebServiceFixture.h"

using nuvelo::_event;

namespace {

nuvelo::_event Touch(int phase, int x, int y) {
    nuvelo::_event e{};
    e.newPress = phase == _event::kPressed;
    e.phase = phase;
    e.x = x;
    e.y = y;
    return e;
}

// A screen below the edit screen that counts its switches.
class Caller : public NuveloState {
public:
    explicit Caller(NuveloStateHandler* handler) : NuveloState(handler, false) {}
    void SwitchState() override { ++switches; }
    int State() override { return kMenu; }
    bool IsProcess() override { return false; }
    void OnRequestSuccess(int request, char*, int) override { replies.push_back(request); }
    int switches = 0;
    std::vector<int> replies;
};

const nuvelo::_TouchPoint kBackspace{450, 260};
const nuvelo::_TouchPoint kOk{430, 300};

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NuveloState::m_instanceCount, 0);
        NuveloState::ResetSharedForTests();
        m_dir.reset(new TempProgramDir);
        caller = new Caller(&handler);
        handler.PushNuveloState(caller);
    }
    void TearDown() override {
        handler.Flush();
        while (!handler.stack.empty()) {
            delete handler.stack.back();
            handler.stack.pop_back();
        }
        EXPECT_EQ(NuveloState::m_instanceCount, 0);
        m_dir.reset();
    }

    NuveloStateEdit* Open(char* target, unsigned max, bool masked = false) {
        char title[] = "Name";
        auto* edit = new NuveloStateEdit(&handler, title, target, masked, max, false);
        handler.PushNuveloState(edit);
        return edit;
    }
    void Tap(NuveloStateEdit* edit, nuvelo::_TouchPoint p) {
        edit->HandleEvent(Touch(_event::kPressed, p.x, p.y));
        edit->HandleEvent(Touch(_event::kReleased, p.x, p.y));
    }
    void Type(NuveloStateEdit* edit, char c) {
        NuveloInputBox* box = edit->GetInputBox();
        for (int k = 0; k < box->GetKeyCount(); ++k) {
            if (box->GetKeyChar(k) == c) {
                nuvelo::_TouchRect r = box->GetKeyRect(k);
                Tap(edit, {r.x + r.width / 2, r.y + r.height / 2});
                return;
            }
        }
        ADD_FAILURE() << "no key " << c;
    }
    // Presses a button of the edit screen's own menu and runs frames until it has clicked.
    void Press(NuveloStateEdit* edit, int id) {
        nuvelo::_TouchRect r = edit->GetEditMenu()->GetItemById(id)->GetRect();
        int x = r.x + r.width / 2, y = r.y + r.height / 2;
        edit->HandleEvent(Touch(_event::kPressed, x, y));
        for (int i = 0; i < 6; ++i) edit->UpdateAnimation();
        edit->HandleEvent(Touch(_event::kReleased, x, y));
        edit->UpdateAnimation();
    }

    std::unique_ptr<TempProgramDir> m_dir;
    ScreenRecordingHandler handler;
    Caller* caller = nullptr;
};

}  // namespace

TEST_F(EditTest, ConfirmWritesTheTextBackAndBackLeavesItAsItWas) {
    struct Case {
        const char* initial;
        std::string typed;
        bool confirm;   // else Back
        const char* expected;
    } const cases[] = {
        {"bob", "", true, "bob"},            // confirming untouched writes the initial text back
        {"bob", "by", true, "bobby"},
        {"bob", "by", false, "bob"},         // Back after typing writes nothing
        {"", "ann", true, "ann"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + "+" + c.typed);
        char target[16] = {};
        strcpy(target, c.initial);
        NuveloStateEdit* edit = Open(target, 15);
        for (char ch : c.typed) Type(edit, ch);
        EXPECT_STREQ(target, c.initial);   // nothing is written while typing
        int switches = caller->switches;
        Press(edit, c.confirm ? NuveloStateEdit::kConfirmId : NuveloStateEdit::kBackId);
        EXPECT_STREQ(target, c.expected);
        EXPECT_EQ(handler.GetCurState(), caller);
        EXPECT_EQ(caller->switches, switches + 1);
        handler.Flush();
    }
}

TEST_F(EditTest, TheKeyboardsOkKeyConfirmsOnceAndDeletingStopsAtEmpty) {
    char target[16] = "ab";
    NuveloStateEdit* edit = Open(target, 15);
    for (int i = 0; i < 4; ++i) Tap(edit, kBackspace);
    EXPECT_STREQ(edit->GetText(), "");
    Type(edit, 'z');
    int pops = handler.pops;
    Tap(edit, kOk);
    EXPECT_STREQ(target, "z");
    EXPECT_EQ(handler.pops, pops + 1);
    // A button firing in the same frame must not pop the caller as well.
    edit->OnMenuItemClicked(NuveloStateEdit::kBackId);
    edit->OnMenuItemClicked(NuveloStateEdit::kConfirmId);
    EXPECT_EQ(handler.pops, pops + 1);
    EXPECT_EQ(handler.GetCurState(), caller);
}

TEST_F(EditTest, TheCharacterPastTheMaximumIsRefused) {
    char target[16] = "abcdefghijklmn";   // 14 of 15
    NuveloStateEdit* edit = Open(target, 15);
    Type(edit, 'o');
    EXPECT_STREQ(edit->GetText(), "abcdefghijklmno");
    Type(edit, 'p');
    EXPECT_STREQ(edit->GetText(), "abcdefghijklmno");
    EXPECT_STREQ(edit->GetInputBox()->getInputBoxString(), "abcdefghijklmno");   // the keyboard agrees
    Press(edit, NuveloStateEdit::kConfirmId);
    EXPECT_STREQ(target, "abcdefghijklmno");

    // A caller text longer than the maximum is cut to it; nothing past the buffer is read.
    char longer[32] = "0123456789abcdefghij";
    edit = Open(longer, 15);
    EXPECT_STREQ(edit->GetText(), "0123456789abcde");
    Press(edit, NuveloStateEdit::kConfirmId);
    EXPECT_STREQ(longer, "0123456789abcde");
}

TEST_F(EditTest, AMaskedTextShowsItsLastCharacterFor21FramesAndTheCaretBlinks) {
    char target[16] = "pw";
    NuveloStateEdit* edit = Open(target, 15, true);
    char shown[32];
    struct Step {
        int frames;             // frames run before looking
        const char* expected;   // with the caret while (frame / 15) is even
    } const steps[] = {
        {0, "*w-"}, {14, "*w-"}, {1, "*w"}, {5, "*w"}, {1, "**"}, {9, "**-"},
    };
    for (Step const& s : steps) {
        for (int i = 0; i < s.frames; ++i) edit->UpdateAnimation();
        edit->GetShownText(shown, sizeof(shown));
        EXPECT_STREQ(shown, s.expected) << "frame " << NuveloState::m_frameCount;
    }
    Type(edit, 'x');   // a new character restarts both
    edit->GetShownText(shown, sizeof(shown));
    EXPECT_STREQ(shown, "**x-");
    EXPECT_STREQ(edit->GetText(), "pwx");
}

TEST_F(EditTest, PaintsTheFramesTitleAndTheEndOfALongLine) {
    char target[128] = "";
    std::string text = "thequickbrownfoxjumpsoverthelazydogagain";
    strcpy(target, text.c_str());
    NuveloStateEdit* edit = Open(target, 127);
    handler.Calls();
    edit->Paint();
    std::vector<std::string> calls = handler.Calls();
    std::vector<std::string> frames = ScreenRecordingHandler::Frames(calls);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(calls.front(), "clear");
    EXPECT_EQ((std::vector<std::string>{frames[0], frames[1], frames[2]}),
              (std::vector<std::string>{"0@0,0", "299@0,0", "294@0,0"}));
    EXPECT_EQ(ScreenRecordingHandler::Text(calls, 6), "Name");
    // 10-pixel glyphs in 245 pixels: ".." and the last 22 characters with the caret.
    std::string line = ScreenRecordingHandler::Text(calls, 4);
    EXPECT_EQ(line, ".." + text.substr(text.size() - 21) + "-");
    EXPECT_NE(std::find(frames.begin(), frames.end(), "295@0,0"), frames.end());   // back
    EXPECT_NE(std::find(frames.begin(), frames.end(), "297@0,0"), frames.end());   // confirm
}

class EditOnlineTest : public OnlineTest {};

TEST_F(EditOnlineTest, RepliesWaitUntilTheEditScreenHasGone) {
    WriteOconf({{"SkarnetURL", ServiceURL()}});
    ASSERT_EQ(NuveloState::m_instanceCount, 0);
    NuveloState::ResetSharedForTests();
    ScreenRecordingHandler handler;
    auto* caller = new Caller(&handler);
    handler.PushNuveloState(caller);
    // The login object keeps its request when a screen opens (only the message, user and
    // friend objects are cancelled); its reply is in before the edit screen's frames run.
    server.Reply("15", "f|15|r|s|u|1234|t|99|");
    ASSERT_EQ(NuveloState::m_sk_login->SendLogin("bob", "pw", 7, 1, false, nullptr, "EN", nullptr), 1);
    ServedRequest served;
    ASSERT_TRUE(PumpUntil([&] { caller->UpdateAnimation(); }, [&] { return server.Next(served, 10); }));
    ASSERT_TRUE(caller->replies.empty());
    char target[16] = "";
    char title[] = "t";
    auto* edit = new NuveloStateEdit(&handler, title, target, false, 15, false);
    handler.PushNuveloState(edit);
    for (int i = 0; i < 200; ++i) {
        edit->UpdateAnimation();
        usleep(1000);
    }
    EXPECT_TRUE(caller->replies.empty());
    edit->OnMenuItemClicked(NuveloStateEdit::kBackId);
    ASSERT_TRUE(PumpUntil([&] { caller->UpdateAnimation(); }, [&] { return !caller->replies.empty(); }));
    EXPECT_EQ(caller->replies, std::vector<int>{15});
}
