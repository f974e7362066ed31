// Texts the overlay's social screens take from peers and the web services: a message body
// through the in-place Base64 decoding, the link finder and, as a creation time, the date
// formatter of every language; a game or trophy icon reply through the icon decoding.
// Whatever the bytes, nothing is read or written outside the buffers they came in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/GLDispatch.h"
#include "social/gfx/NuveloImage.h"
#include "social/screens/NuveloStateMessage.h"
#include "social/screens/NuveloStateTrophy.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static bool once = (GLDispatchInstallNull(), true);
    (void)once;
    std::vector<char> text(reinterpret_cast<char const*>(data), reinterpret_cast<char const*>(data) + size);
    text.push_back('\0');
    MessageBody(text);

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
