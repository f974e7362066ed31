#pragma once
// Overlay screens against the test web server: an overlay object whose only use is its string
// tables ("s<id>" for every id, so a test can tell which text a screen chose), a recording
// screen stack, the shared online objects logged in as user 42 ("me"), and helpers that
// script replies, run frames until the online objects are idle and read what was asked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/StringManager.h"
#include "social/shell/NuveloState.h"
#include "tests/social/screens/ScreenRecordingHandler.h"
#include "tests/support/WebServiceFixture.h"
#include "tools/datakit/formats/NuveloMenuReplies.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/formats/OnlineConfig.h"

// The value after key in a '|'-separated request text ("" when absent).
inline std::string Field(std::string const& text, std::string const& key) {
    std::vector<std::string> fields = SplitFields(text);
    for (size_t i = 0; i + 1 < fields.size(); ++i) {
        if (fields[i] == key) {
            return fields[i + 1];
        }
    }
    return "";
}

// Whether the recorded drawing holds this frame of the menu sheet (a region whose source
// starts at x = frame, y 500 to 505).
inline bool HasFrame(std::vector<std::string> const& calls, int frame) {
    for (std::string const& call : calls) {
        int sx, sy;
        if (sscanf(call.c_str(), "region %d %d", &sx, &sy) == 2 && sx == frame && sy >= 500 && sy < 506) {
            return true;
        }
    }
    return false;
}

// The screen at the bottom of the recording stack, as the main menu would be.
class BottomScreen : public NuveloState {
public:
    explicit BottomScreen(NuveloStateHandler* handler) : NuveloState(handler, false) {}
    void SwitchState() override { ++switches; }
    int State() override { return kMenu; }
    bool IsProcess() override { return false; }
    int switches = 0;
};

class ScreenOnlineTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        WriteOconf({{"SkarnetURL", ServiceURL()}, {"SKNPHPVerNo", "12"}});
        m_oldTz = getenv("TZ") != nullptr ? getenv("TZ") : "";
        setenv("TZ", "UTC", 1);
        tzset();
        WriteStrings();
        ASSERT_EQ(NuveloState::m_instanceCount, 0);
        NuveloState::ResetSharedForTests();
        // The overlay object is only wanted for its string tables: its own first screen goes.
        overlay.reset(new CNuvelo(nullptr, nullptr, nullptr, 0, nullptr, true));
        overlay->Initialize();
        overlay->PopNuveloState(false);
        overlay->Update();
        ASSERT_EQ(NuveloState::m_instanceCount, 0);
        ASSERT_STREQ(nuvelo::GetString(179, -1), "s179");
        bottom = new BottomScreen(&handler);
        handler.PushNuveloState(bottom);
        NuveloState::m_sk_message->SetUID("42");
        NuveloState::m_sk_user->SetUID("42");
        NuveloState::m_sk_userFriend->SetUID("42");
        datakit::NvlUserInfo me;
        me.number = "42";
        me.name = "me";
        NuveloState::m_sk_user->sendGetUserInfo(nullptr);
        Script(81, datakit::NvlUserInfoFields(me));
        Settle();
        ASSERT_STREQ(NuveloState::m_sk_user->getUserName(), "me");
        Asked();
    }
    void TearDown() override {
        handler.Flush();
        while (!handler.stack.empty()) {
            delete handler.stack.back();
            handler.stack.pop_back();
        }
        overlay.reset();
        NuveloState::ResetSharedForTests();
        setenv("TZ", m_oldTz.c_str(), 1);
        tzset();
        OnlineTest::TearDown();
    }
    void WriteStrings() {
        std::vector<std::string> texts;
        for (int id = 0; id < nuvelo::kNuveloStringCount; ++id) {
            texts.push_back("s" + std::to_string(id));
        }
        datakit::Bytes offsets, block;
        std::string error;
        ASSERT_TRUE(datakit::NvlStringTable(texts, offsets, block, error)) << error;
        ASSERT_TRUE(datakit::WriteFile(SavePath("EN.off"), offsets));
        ASSERT_TRUE(datakit::WriteFile(SavePath("EN.bin"), block));
    }

    // The reply the server gives the next request with this id.
    void Script(int fid, std::string const& payload, bool success = true) {
        server.Reply(std::to_string(fid), datakit::WebReply('f', fid, success, {payload}));
    }
    static bool Busy() {
        return NuveloState::m_sk_message->IsRequestInProgress() || NuveloState::m_sk_user->IsRequestInProgress() ||
               NuveloState::m_sk_userFriend->IsRequestInProgress();
    }
    // Frames of the top screen until no request is in flight.
    void Settle() {
        ASSERT_TRUE(PumpUntil(
            [&] {
                if (NuveloState* top = handler.GetCurState()) top->UpdateAnimation();
            },
            [&] { return !Busy(); }));
    }
    // The request texts the server received since the last look, in order.
    std::vector<std::string> Asked() {
        std::vector<std::string> out;
        ServedRequest served;
        while (server.Next(served, 200)) {
            out.push_back(served.text);
        }
        return out;
    }
    static nuvelo::_event Touch(int phase, int x, int y) {
        nuvelo::_event e{};
        e.newPress = phase == nuvelo::_event::kPressed;
        e.phase = phase;
        e.x = x;
        e.y = y;
        return e;
    }

    std::unique_ptr<CNuvelo> overlay;
    ScreenRecordingHandler handler;
    BottomScreen* bottom = nullptr;
    std::string m_oldTz;
};
