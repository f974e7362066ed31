// The chat screen, its colour view and the invitation popup on the sample packs under a GL
// context: the page covers the screen, a line keeps its colour on its bubble, the swatches
// show the chat colours, the popup's panel stands over the dimmed room.
// With CORVANE_HUD_SHOTS set, each view is also written there as a PPM picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "social/CNuvelo.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateChat.h"
#include "social/screens/NuveloStateChatInvitation.h"
#include "tests/social/screens/OverlaySamples.h"

namespace {

class ChatSample : public SampleOverlayTest {
protected:
    // Pixels of the rectangle close to a colour (0xRRGGBB).
    static int Near(int x0, int y0, int w, int h, unsigned rgb) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                Rgba p = Landscape(x, y);
                n += std::abs(p.r - static_cast<int>((rgb >> 16) & 0xFF)) + std::abs(p.g - static_cast<int>((rgb >> 8) & 0xFF)) +
                         std::abs(p.b - static_cast<int>(rgb & 0xFF)) < 60;
            }
        return n;
    }
};

}  // namespace

TEST_F(ChatSample, TheRoomTheColoursAndThePopup) {
    char const jid[] = "1-pilot@conference.localhost";
    auto* chat = new NuveloStateChat(m_nuvelo.get(), new nuvelo::SkarnChatRoom(NuveloState::m_sk_chat, jid, "1-pilot", "pilot"));
    ASSERT_TRUE(m_nuvelo->PushNuveloState(chat));
    chat->AddChatRoom(new nuvelo::SkarnChatRoom(NuveloState::m_sk_chat, "2-pilot@c", "2-pilot", "pilot"));
    chat->OnChatRoomPresence("2-pilot@c", "pilot", 1);
    for (char const* nick : {"pilot", "bob", "carol"}) chat->OnChatRoomPresence(jid, nick, 1);
    chat->OnChatRoomMessage(jid, "bob", "\\3\\hello");
    chat->OnChatRoomMessage(jid, "carol", "\\5\\Anyone up for a match on the coast map tonight? Bring the tanks.");
    chat->OnChatRoomMessage(jid, "bob", "\\1\\Count me in");
    // The first room's tab; the friend list has no server to come from here: its notice goes.
    chat->HandleEvent(nuvelo::_event{true, nuvelo::_event::kPressed, 200, 35});
    chat->HandleEvent(nuvelo::_event{false, nuvelo::_event::kReleased, 200, 35});
    ASSERT_STREQ(chat->GetRoom()->GetJid(), jid);
    auto frame = [&] {
        ASSERT_EQ(m_nuvelo->Update(), 0);
        if (chat->GetSubState() == NuveloStateChat::CHAT_NOTICE) {
            chat->HandleEvent(nuvelo::_event{false, nuvelo::_event::kReleased, 0, 0});
            ASSERT_EQ(m_nuvelo->Update(), 0);
        }
    };
    for (int i = 0; i < 10; ++i) frame();
    Shot("nvl_chat");
    EXPECT_GT(LitPercent(), 95);
    // The last line sits on its bubble at the bottom of the list, in colour 1.
    EXPECT_GT(Near(80, 200, 200, 60, 0x00167E), 10);
    EXPECT_GT(Near(80, 72, 300, 196, 0x810259), 10);   // carol's line in colour 5
    EXPECT_GT(Sum(Landscape(200, 100)), 500);           // the light list window
    int const colourButton = Sum(Landscape(40, 300));

    chat->OnMenuItemClicked(NuveloStateChat::kItemColor);
    ASSERT_EQ(m_nuvelo->Update(), 0);
    ASSERT_EQ(chat->GetSubState(), NuveloStateChat::CHAT_SET_COLOR);
    Shot("nvl_chat_colours");
    for (int i = 0; i < 8; ++i) {
        unsigned const rgb = g_chatColor[i] & 0xFFFFFFu;
        EXPECT_GT(Near(135 + 56 * (i % 4) + 8, 132 + 56 * (i / 4) + 14, 18, 16, rgb), 100) << "swatch " << i;
    }
    chat->HandleEvent(nuvelo::_event{true, nuvelo::_event::kPressed, 20, 20});
    chat->HandleEvent(nuvelo::_event{false, nuvelo::_event::kReleased, 20, 20});

    auto* popup = new NuveloStateChatInvitation(m_nuvelo.get(), chat);
    popup->PushInvitation("3-bob@conference.localhost", "bob", "Come and chat with me!", "bob@localhost/x");
    m_nuvelo->SetPendingInvitation(popup);
    ASSERT_EQ(m_nuvelo->Update(), 0);
    ASSERT_EQ(m_nuvelo->GetCurState(), popup);
    Shot("nvl_chat_invitation");
    EXPECT_LT(Sum(Landscape(40, 300)), colourButton * 2 / 3);           // the room dimmed
    EXPECT_GT(Sum(Landscape(240, 90)), Sum(Landscape(40, 300)) + 60);   // the title strip
    EXPECT_GT(Near(107, 223, 63, 45, 0xF06060), 10);                     // decline
    EXPECT_GT(Near(314, 223, 63, 45, 0x6CE06C), 10);                     // accept

    // "From: zoe", not "From:zoe": the name's ink (what changes when the name goes) starts
    // after the label's end in the label's font.
    auto band = [&] {
        std::vector<int> columns;
        for (int x = 165; x < 380; ++x) {
            int sum = 0;
            for (int y = 118; y < 142; ++y) sum += Sum(Landscape(x, y));
            columns.push_back(sum);
        }
        return columns;
    };
    popup->PushInvitation("3-zoe@conference.localhost", "zoe", "Come and chat with me!", "zoe@localhost/x");
    ASSERT_EQ(m_nuvelo->Update(), 0);
    std::vector<int> const named = band();
    popup->PushInvitation("3-x@conference.localhost", "", "Come and chat with me!", "x@localhost/x");
    ASSERT_EQ(m_nuvelo->Update(), 0);
    std::vector<int> const unnamed = band();
    int nameStart = -1;
    for (size_t i = 0; i < named.size() && nameStart < 0; ++i) {
        if (named[i] != unnamed[i]) nameStart = 165 + static_cast<int>(i);
    }
    CNuveloFont* label = m_nuvelo->GetFont(3);
    ASSERT_NE(label, nullptr);
    label->UpdateStringSize(nuvelo::GetString(40, -1));
    ASSERT_GT(nameStart, 0);
    EXPECT_GT(nameStart, 170 + label->GetStringSize()) << "the name runs into the label";
}

// A character the chat font has no glyph for (here Cyrillic, Greek and CJK) is drawn as a
// hollow box, never as a question mark: ink down the whole left and right edges of its
// bounding box, none in its middle.
TEST_F(ChatSample, AMissingGlyphIsABox) {
    struct Line : NuveloState {
        char const* text;
        Line(NuveloStateHandler* h, char const* t) : NuveloState(h, false), text(t) {}
        void SwitchState() override {}
        int State() override { return kMenu; }
        bool IsProcess() override { return false; }
        void Paint() override {
            m_handler->ClearScreen();
            m_handler->GetFont(9)->DrawString(m_handler->GetGraphics(), text, 100, 100, 20);
        }
    };
    for (char const* text : {"\xD0\x96", "\xCE\xA9", "\xE4\xB8\xAD", "?"}) {
        SCOPED_TRACE(text);
        auto* line = new Line(m_nuvelo.get(), text);
        ASSERT_TRUE(m_nuvelo->PushNuveloState(line));
        ASSERT_EQ(m_nuvelo->Update(), 0);
        int left = 480, right = -1, top = 320, bottom = -1;
        auto ink = [&](int x, int y) { return Sum(Landscape(x, y)) > 300; };
        for (int y = 90; y < 130; ++y)
            for (int x = 90; x < 140; ++x)
                if (ink(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << "nothing drawn";
        int edges = 0;
        for (int y = top; y <= bottom; ++y) edges += ink(left, y) && ink(right, y);
        bool const box = edges == bottom - top + 1 && !ink((left + right) / 2, (top + bottom) / 2);
        EXPECT_EQ(box, text[0] != '?');
        m_nuvelo->PopNuveloState(false);
        ASSERT_EQ(m_nuvelo->Update(), 0);
    }
}
