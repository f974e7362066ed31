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
#include <utility>
#include <vector>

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

namespace {

// A text drawn alone by one of the overlay's fonts at (100, 100), read back as the lit
// pixels of the area round it.
struct Ink {
    static const int kX = 90, kY = 88, kW = 60, kH = 40;
    std::vector<bool> lit;
    int left = kW, right = -1, top = kH, bottom = -1;
    bool At(int x, int y) const { return lit[static_cast<size_t>(y * kW + x)]; }
    // A hollow box: ink down the whole left and right edges of the bounding box, none in its middle.
    bool Box() const {
        int edges = 0;
        for (int y = top; y <= bottom; ++y) edges += At(left, y) && At(right, y);
        return right >= left && edges == bottom - top + 1 && !At((left + right) / 2, (top + bottom) / 2);
    }
};

}  // namespace

// What a peer writes in another script is drawn with that script's glyphs; only a character no
// glyph shows is a hollow box (never a question mark), and a four-byte character is one box.
TEST_F(ChatSample, OtherScriptsHaveTheirGlyphsAndTheRestIsABox) {
    struct Line : NuveloState {
        char const* text;
        int font;
        Line(NuveloStateHandler* h, char const* t, int f) : NuveloState(h, false), text(t), font(f) {}
        void SwitchState() override {}
        int State() override { return kMenu; }
        bool IsProcess() override { return false; }
        void Paint() override {
            m_handler->ClearScreen();
            m_handler->GetFont(font)->DrawString(m_handler->GetGraphics(), text, 100, 100, 20);
        }
    };
    auto draw = [&](char const* text, int font) {
        Ink ink;
        auto* line = new Line(m_nuvelo.get(), text, font);
        EXPECT_TRUE(m_nuvelo->PushNuveloState(line));
        EXPECT_EQ(m_nuvelo->Update(), 0);
        for (int y = 0; y < Ink::kH; ++y)
            for (int x = 0; x < Ink::kW; ++x) {
                bool const on = Sum(Landscape(Ink::kX + x, Ink::kY + y)) > 300;
                ink.lit.push_back(on);
                if (on) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
            }
        m_nuvelo->PopNuveloState(false);
        EXPECT_EQ(m_nuvelo->Update(), 0);
        return ink;
    };
    // The chat lines' font, the talkers' names, a title font and the smallest.
    for (int font : {9, 11, 1, 13}) {
        SCOPED_TRACE("font " + std::to_string(font + 1));
        Ink const question = draw("?", font);
        Ink const box = draw("\xE0\xA0\x80", font);  // U+0800: a script the fonts lack
        ASSERT_GE(box.right, box.left) << "nothing drawn";
        EXPECT_TRUE(box.Box());
        EXPECT_FALSE(question.Box());
        // An emoji (beyond 16 bits): the same one box.
        EXPECT_EQ(box.lit, draw("\xF0\x9F\x98\x80", font).lit);

        struct Case {
            char const* what;
            char const* text;
        };
        Case const cases[] = {
            {"Cyrillic zhe", "\xD0\x96"},       {"Cyrillic ya", "\xD1\x8F"},
            {"Greek omega", "\xCE\xA9"},        {"Greek lambda", "\xCE\xBB"},
            {"o double acute", "\xC5\x91"},     {"right quote", "\xE2\x80\x99"},
            {"hiragana a", "\xE3\x81\x82"},    {"katakana a", "\xE3\x82\xA2"},
            {"ideograph middle", "\xE4\xB8\xAD"}, {"ideograph language", "\xE8\xAA\x9E"},
            {"Hangul han", "\xED\x95\x9C"},    {"full-width !", "\xEF\xBC\x81"},
        };
        std::vector<std::vector<bool>> seen;
        for (Case const& c : cases) {
            SCOPED_TRACE(c.what);
            Ink const ink = draw(c.text, font);
            ASSERT_GE(ink.right, ink.left) << "nothing drawn";
            EXPECT_FALSE(ink.Box());
            EXPECT_NE(ink.lit, question.lit);
            EXPECT_EQ(std::find(seen.begin(), seen.end(), ink.lit), seen.end()) << "the same picture as another";
            seen.push_back(ink.lit);
        }
    }
}

// A peer named in Cyrillic writes a line in Cyrillic, Japanese and Chinese: the chat page draws
// the name and the line with their glyphs (not what the same places show with every such
// character a question mark or a box), as wide as the font measures the line.
TEST_F(ChatSample, APeersLineInCyrillicJapaneseAndChinese) {
    char const jid[] = "1-pilot@conference.localhost";
    auto page = [&](char const* talker, char const* text) {
        auto* chat =
            new NuveloStateChat(m_nuvelo.get(), new nuvelo::SkarnChatRoom(NuveloState::m_sk_chat, jid, "1-pilot", "pilot"));
        EXPECT_TRUE(m_nuvelo->PushNuveloState(chat));
        for (char const* nick : {"pilot", "carol", talker}) chat->OnChatRoomPresence(jid, nick, 1);
        chat->OnChatRoomMessage(jid, talker, (std::string("\\1\\") + text).c_str());
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(m_nuvelo->Update(), 0);
            if (chat->GetSubState() == NuveloStateChat::CHAT_NOTICE) {
                chat->HandleEvent(nuvelo::_event{false, nuvelo::_event::kReleased, 0, 0});
                EXPECT_EQ(m_nuvelo->Update(), 0);
            }
        }
        // The line's and the name's lit pixels (the line's ink right of the bubble's edge).
        std::vector<bool> lit;
        int lineRight = -1;
        for (int y = 72; y < 268; ++y)
            for (int x = 84; x < 480; ++x) {
                bool const on = Near(x, y, 1, 1, 0x00167E) > 0 || (x >= 405 && Sum(Landscape(x, y)) > 300);
                lit.push_back(on);
                if (on && x < 395) lineRight = std::max(lineRight, x);
            }
        return std::make_pair(lit, lineRight);
    };
    char const name[] = "\xD0\x91\xD0\xBE\xD1\x80\xD0\xB8\xD1\x81";  // Boris
    char const line[] =
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "                      // privet
        "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF "        // konnichiwa
        "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C";                      // ni hao shijie
    auto const shown = page(name, line);
    Shot("nvl_chat_scripts");
    m_nuvelo->PopNuveloState(false);
    ASSERT_EQ(m_nuvelo->Update(), 0);
    // Every character beyond ASCII replaced, keeping the spaces.
    auto replaced = [](std::string text, char const* with) {
        std::string out;
        for (size_t p = 0; p < text.size(); ++p) {
            unsigned char const b = static_cast<unsigned char>(text[p]);
            if (b < 0x80) {
                out += text[p];
            } else if ((b & 0xC0) != 0x80) {
                out += with;
            }
        }
        return out;
    };
    for (char const* with : {"?", "\xE0\xA0\x80"}) {
        SCOPED_TRACE(with);
        auto const other = page(replaced(name, with).c_str(), replaced(line, with).c_str());
        m_nuvelo->PopNuveloState(false);
        ASSERT_EQ(m_nuvelo->Update(), 0);
        int differ = 0;
        for (size_t i = 0; i < shown.first.size(); ++i) differ += shown.first[i] != other.first[i];
        EXPECT_GT(differ, 200);
    }
    CNuveloFont* font = m_nuvelo->GetFont(9);
    font->UpdateStringSize(line);
    int const width = font->GetStringSize();
    EXPECT_GT(shown.second, 85 + width - 12);
    EXPECT_LE(shown.second, 85 + width + 2);
}
