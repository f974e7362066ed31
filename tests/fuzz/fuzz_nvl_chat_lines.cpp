// Texts the overlay's social screens take from peers and the web services: a message body
// through the in-place Base64 decoding, the link finder and, as a creation time, the date
// formatter of every language; a game or trophy icon reply through the icon decoding; a room
// line and its talker's nick (the input's first line) through the chat screen's colour
// prefix, presences, friend marks, the talker lookup and the bubble layout.
// Whatever the bytes, nothing is read or written outside the buffers they came in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Online/Porting.h"
#include "engine/GLDispatch.h"
#include "social/CNuvelo.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloImage.h"
#include "social/screens/NuveloStateChat.h"
#include "social/screens/NuveloStateMessage.h"
#include "social/screens/NuveloStateTrophy.h"
#include "tests/support/NuveloRecordingGraphics.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace {

void MessageBody(std::vector<char> const& text) {
    // The screens decode in the online object's buffers: exactly the text and its NUL.
    std::vector<char> body(text);
    NuveloStateMessage::DecodeInPlace(body.data(), static_cast<int>(body.size()));
    int start = 0, end = 0;
    NuveloStateMessage::checkHttpLink(body.data(), start, end);
    int const length = static_cast<int>(strlen(body.data()));
    if (start != -1 && (start < 0 || end <= start || end > length)) __builtin_trap();
    NuveloStateMessage::checkHttpLink(text.data(), start, end);
    for (int language = -1; language <= 6; ++language) {
        char date[32];
        NuveloStateMessage::GetDateTimeStrByLang(text.data(), date, sizeof date, language);
        char tiny[3];
        NuveloStateMessage::GetDateTimeStrByLang(text.data(), tiny, sizeof tiny, language);
    }
}

void Icon(char const* text, int length) {
    char* bytes = nullptr;
    int count = 0;
    delete NuveloStateTrophy::DecodeIcon(text, length, bytes, count);
    delete[] bytes;
}

// A screen stack that records drawing, with every font one set of 10 x 12 glyphs: the chat
// screen wraps, lays out, looks up and paints its lines.
class QuietHandler : public NuveloStateHandler {
public:
    QuietHandler() {
        datakit::NvlSpriteTables glyphs;
        datakit::NvlSpriteFrame frame;
        frame.count = 220;
        for (int g = 0; g < 220; ++g) {
            glyphs.modules.push_back({g, 0, 10, 12});
            glyphs.fmodules.push_back({g, 0, 0, 0});
        }
        glyphs.frames = {frame};
        m_bytes = datakit::NvlSprite(glyphs);
        m_sprite = new CNuveloASprite(reinterpret_cast<char*>(m_bytes.data()), 0, static_cast<int>(m_bytes.size()));
        m_font.InitFont(m_sprite, nullptr);
        graphics.SetClip(0, 0, 480, 320);
        graphics.recording = false;
    }
    bool PushNuveloState(NuveloState* state) override {
        delete state;   // the friend picker is never shown here
        return true;
    }
    bool PopNuveloState(bool) override { return true; }
    NuveloState* GetCurState() override { return nullptr; }
    void TerminateGame() override {}
    void ClearScreen() override {}
    CNuveloFont* GetFont(int) override { return &m_font; }
    nuvelo::CNuveloGraphics* GetGraphics() override { return &graphics; }
    CNuveloASprite* GetASprite(int) override { return m_sprite; }
    void DrawButton(nuvelo::_TouchRect) override {}
    void DrawImage(nuvelo::CNuveloImage*, int, int, int) override {}

    NuveloRecordingGraphics graphics;

private:
    datakit::Bytes m_bytes;
    CNuveloASprite* m_sprite;   // kept for the process
    CNuveloFont m_font;
};

void RoomLine(std::vector<char> const& text) {
    static QuietHandler handler;
    static char const kRoom[] = "1-me@conference.localhost";
    // A fresh screen and room for every input: what one input leaves behind neither slows
    // the next nor counts as a leak (an input that allocates more than it frees is run again
    // under the leak checker).
    std::unique_ptr<NuveloStateChat> chat(new NuveloStateChat(&handler, nullptr));
    chat->AddChatRoom(new nuvelo::SkarnChatRoom(NuveloState::m_sk_chat, kRoom, "1-me", "me"));
    char const* whole = text.data();
    char const* body = nullptr;
    int const colour = NuveloStateChat::ParseLine(whole, body);
    size_t const length = strlen(whole);
    if (colour < 0 || colour > 7 || body < whole || body > whole + length) __builtin_trap();
    // The first line names the talker; the rest is what was said.
    char const* newline = strchr(whole, '\n');
    std::string nick = newline != nullptr ? std::string(whole, static_cast<size_t>(newline - whole)) : "bob";
    char const* said = newline != nullptr ? newline + 1 : whole;
    int const presence = length > 0 ? 1 + static_cast<unsigned char>(whole[0]) % 5 : 1;
    chat->OnChatRoomPresence(kRoom, nick.c_str(), presence);
    chat->OnChatRoomMessage(kRoom, nick.c_str(), said);
    chat->OnChatRoomMessage("unknown@room", nick.c_str(), said);
    chat->CheckShowAvatar(kRoom, nullptr);
    chat->GetPosTalker(static_cast<int>(length % 400));
    if (chat->GetScrollOffset() < 0 || chat->GetScrollOffset() > chat->GetMaxScroll()) __builtin_trap();
    chat->Paint();
    handler.graphics.calls.clear();
    if (chat->GetCurrentEntry() == nullptr || chat->GetCurrentEntry()->messages.size() > NuveloStateChat::kMaxLines) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static bool once = (GLDispatchInstallNull(), SKN_DEBUG_SET_SINK([](const char*) {}), true);
    (void)once;
    std::vector<char> text(reinterpret_cast<char const*>(data), reinterpret_cast<char const*>(data) + size);
    text.push_back('\0');
    MessageBody(text);
    RoomLine(text);

    // The reply's own buffer, without a NUL after it.
    std::vector<char> reply(reinterpret_cast<char const*>(data), reinterpret_cast<char const*>(data) + size);
    int const length = static_cast<int>(reply.size());
    int start = 0, iconLength = 0;
    if (NuveloStateTrophy::GameIconText(reply.data(), length, start, iconLength)) {
        if (start < 0 || iconLength <= 0 || start + iconLength > length) __builtin_trap();
        Icon(reply.data() + start, iconLength);
    }
    Icon(reply.data(), length);
    return 0;
}
