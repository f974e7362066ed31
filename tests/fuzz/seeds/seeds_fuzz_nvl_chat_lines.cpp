// Seeds of the social screens' text target: message bodies as the web services send them
// (plain and Base64), creation times, game and trophy icon replies, and room lines after
// their talker's nick.
#include <string>

#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/NuveloChatLines.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"

namespace {
datakit::Bytes B(std::string const& s) {
    return datakit::Bytes(s.begin(), s.end());
}
}  // namespace

FUZZ_SEEDS(fuzz_nvl_chat_lines) {
    WriteSeed(dir, "body_plain", B(datakit::NvlMessageBodyFields("Meet me at http://example.org/x tonight", false)));
    WriteSeed(dir, "body_base64", B(datakit::NvlMessageBodyFields("Hello\nworld, see HTTP://a.b/c", true)));
    WriteSeed(dir, "date", B("2010-03-05 07:08:09"));
    WriteSeed(dir, "date_short", B("2010-3-5 7:8:9"));
    WriteSeed(dir, "game_icon", B(datakit::NvlGameIconFields(datakit::NvlIconPng(4, 0xCC2020))));
    WriteSeed(dir, "game_icon_empty", B("p||t|0"));
    WriteSeed(dir, "room_line", B("bob\n" + datakit::NvlRoomLine(3, "hello")));
    WriteSeed(dir, "room_line_long", B("carol\n" + datakit::NvlRoomLine(5, std::string(300, 'w') + " words to wrap")));
    WriteSeed(dir, "room_line_plain", B("me\nno prefix here"));
    WriteSeed(dir, "trophy_icon", B(datakit::NvlTrophyIconFields(datakit::NvlIconPng(4, 0xE0B030))));
}
