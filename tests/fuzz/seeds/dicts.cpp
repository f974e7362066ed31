// The fuzz targets' dictionaries: the template ids the data kit writes and the entity
// factory reads, the parameter type codes of the level-entity format, the checkpoint
// chunk's markers, the script command names of the command table and the WAV chunk tags.
#include <string>
#include <vector>

#include "game/entities/KeldaFormat.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/sound/WavFormat.h"
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/LevelPickupRecords.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/SampleVehicles.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/levels/Level01.h"
#include "game/entities/EntityTemplates.h"

namespace {

using namespace datakit::sample;

// Every template id of a level-entity record the data kit writes.
std::vector<int> LevelTemplates() {
    std::vector<int> ids = {TPL_PLAYER_SOLDIER, TPL_TRIGGER, TPL_GEOMETRY, TPL_BULLET_GENERATOR, TPL_STATIC_OBJECT,
                            TPL_LEVEL_SETTINGS, TPL_SOUND_TRIGGER, TPL_VISIBILITY_BOX, TPL_PARTICLE_EMITTER,
                            TPL_CHECKPOINT, TPL_REWARD, TPL_SHOW_HIDE, TPL_PLAYER_GLIDER, TPL_PLAYER_TANK,
                            TPL_PLAYER_JEEP, TPL_CONTROL_POINT, TPL_PLAYER_ALLIED, TPL_PLAYER_JAPANESE};
    for (int t = TPL_FIRST_WAYPOINT; t <= TPL_LAST_WAYPOINT; ++t) ids.push_back(t);
    return ids;
}

// A level-entity file: template ids (16-bit, as records and template tables hold them) and
// the parameter type codes.
std::vector<std::string> KeldaTokens() {
    std::vector<std::string> tokens;
    for (int t : LevelTemplates()) tokens.push_back(LittleEndian(t, 2));
    for (int code = 1; code <= 1 << 12; code <<= 1) {
        if (KeldaFormat::ParamSize(code) != 0) tokens.push_back(LittleEndian(code, 2));
    }
    return tokens;
}

}  // namespace

FUZZ_DICT(fuzz_kelda_file) { return KeldaTokens(); }
FUZZ_DICT(fuzz_level_registry) { return KeldaTokens(); }
FUZZ_DICT(fuzz_actor_tables) { return KeldaTokens(); }
FUZZ_DICT(fuzz_npc_states) { return KeldaTokens(); }

// A checkpoint chunk: the level id, the checkpoint ids with a meaning of their own (level
// start -1, finished -3) and the template ids of the entity slots, 32-bit each.
FUZZ_DICT(fuzz_checkpoint) {
    std::vector<std::string> tokens = {LittleEndian(kSampleLevel, 4), LittleEndian(-1, 4), LittleEndian(-3, 4)};
    for (int t : LevelTemplates()) tokens.push_back(LittleEndian(t, 4));
    return tokens;
}

// A level script file: the header keywords and every command name of the table.
FUZZ_DICT(fuzz_script_parser) {
    std::vector<std::string> tokens = {"script ", "noend", "unspecified", "SELF", "true", "false", "\n", "# "};
    for (ScriptCommandInfo const& c : kScriptCommandInfo) tokens.push_back(c.name);
    return tokens;
}

// A WAV file: the chunk tags and the two format tags.
FUZZ_DICT(fuzz_wav) {
    return {"RIFF", "WAVE", "fmt ", "fact", "data", LittleEndian(WavFormat::kTagPcm, 2),
            LittleEndian(WavFormat::kTagImaAdpcm, 2)};
}

// A ".gtx" record's format and type codes (16-bit), as the data kit's writer sets them.
FUZZ_DICT(fuzz_nvl_images) {
    std::vector<std::string> tokens;
    for (int code : {0x1907, 0x1908, 0x1401, 0x8363, 0x8033, 0x8B92, 0x8B97}) {
        tokens.push_back(LittleEndian(code, 2));
    }
    return tokens;
}

// The PNG signature and chunk names.
FUZZ_DICT(fuzz_nvl_png) {
    return {std::string("\x89PNG\r\n\x1a\n", 8), "IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
}

namespace {
// A lobby message's start as a frame body holds it: the two marker bytes and the id, 32 bits
// big-endian.
std::string LobbyId(int id) {
    std::string bytes = "\x01\x02";
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((id >> shift) & 0xFF);
    return bytes;
}
}  // namespace

// The chat stanzas: the element, attribute and namespace names the readers look for.
FUZZ_DICT(fuzz_chat_stanzas) {
    return {"<message", "</message>", "<presence", "<iq", "<x", "</x>", "<query", "<item", "<invite", "<decline",
            "<reason>", "</reason>", "<body>", "</body>", "<password>", "<continue", "<invitorName>",
            "<field", "<value>", "</value>", "/>", " xmlns='http://jabber.org/protocol/muc#user'",
            " xmlns='http://jabber.org/protocol/muc'", " xmlns='http://jabber.org/protocol/disco#items'",
            " xmlns='http://jabber.org/protocol/disco#info'", " xmlns='jabber:x:data'", " xmlns='jabber:x:conference'",
            " from='", " to='", " jid='", " name='", " var='", " type='", "FORM_TYPE",
            "http://jabber.org/protocol/muc#roominfo", "muc#roominfo_description", "muc#roominfo_occupants",
            "muc#roominfo_subject", "<show>", "away", "chat", "dnd", "xa", "unavailable", "@conference.", "/"};
}

// The lobby stream: every message id behind its markers, and a frame's length field.
FUZZ_DICT(fuzz_lobby_frames) {
    std::vector<std::string> tokens = {std::string("\x00\x06", 2), std::string("\x00\x00", 2)};
    for (int id : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 32, 33, 34, 35,
                   36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 50, 52, 53, 54, 55, 56, 57, 74, 75, 76, 80, 96, 97, 98,
                   99, 100}) {
        tokens.push_back(LobbyId(id));
    }
    return tokens;
}


namespace {
// An HTTP answer: the status line and the header fields a reader frames by.
std::vector<std::string> HttpTokens() {
    return {"HTTP/1.0 ", "HTTP/1.1 ", "200 OK", "302 Found", "404", "500", "\r\n", "\r\n\r\n", "Location: ",
            "Content-Length:", "content-length: ", "Transfer-Encoding:", "chunked", "0\r\n\r\n", ";", "http://",
            "https://"};
}

// A web-service reply: its kinds and results, and the field names of the replies the seeds hold.
std::vector<std::string> WebReplyTokens() {
    return {"|", "f|", "g|", "|r|", "|s|", "|e|", "^", "\n", "|u|", "|t|", "|un|", "|n|", "|x|", "|y|", "|k|",
            "|a|", "|d|", "|g|", "|i|", "|p|", "ICON", "http://", ","};
}
}  // namespace

// The catalogue's answers.
FUZZ_DICT(fuzz_promo_http) { return HttpTokens(); }
// The web services' answers as the SDK socket collects them (the first byte picks the piece size).
FUZZ_DICT(fuzz_skarn_http_reply) {
    std::vector<std::string> tokens = HttpTokens();
    for (std::string const& t : WebReplyTokens()) tokens.push_back(t);
    return tokens;
}
FUZZ_DICT(fuzz_skarn_web_reply) { return WebReplyTokens(); }
FUZZ_DICT(fuzz_nvl_web_reply) { return WebReplyTokens(); }

// The overlay's account replies: the login reply's tokens, the trophy list's separators and
// the advertisement feed's element names.
FUZZ_DICT(fuzz_nvl_replies) {
    return {"|", "^", "gct", "un", "|gct|", "|un|", "<item>", "</item>", "<title>", "</title>", "<description>",
            "</description>", "<link>", "</link>", "<fileType>", "</fileType>", "<attachment_id>", "</attachment_id>",
            "<times>", "</times>", "=", "=="};
}

// Peers' chat lines and message bodies: the colour prefix, the link finder's schemes, Base64's
// padding and a creation time's separators.
FUZZ_DICT(fuzz_nvl_chat_lines) {
    return {"\\0\\", "\\7\\", "\\", "\n", "http://", "https://", "www.", ".com", "==", "=", "+", "/", "-", ":",
            " ", "2024-01-31 23:59:59", "|", "^"};
}

// The SDK's configuration files: their keys and the separator.
FUZZ_DICT(fuzz_skarn_config_file) {
    return {"Kwi:", "GameVer:", "ConfigHost:", "SkarnMPURL:", "SkarnURL:", "SKNPHPVerNo:", "Date:", "type:",
            "GAME_PARAM_COUNT:", "GAME_PARAM_TYPE:", "socket://", "http://", ":", "\r\n", "\n"};
}

// The advertisement feed: its element names.
FUZZ_DICT(fuzz_rss) {
    return {"<rss>", "</rss>", "<channel>", "</channel>", "<item>", "</item>", "<title>", "</title>", "<link>",
            "</link>", "<description>", "</description>", "<attachment_id>", "<fileType>", "<fileSize>", "<width>",
            "<height>", "<times>", "<![CDATA[", "]]>", "&amp;", "&lt;"};
}

// The overlay chat's keys of "oconf.bar".
FUZZ_DICT(fuzz_nvl_chat_config) {
    return {"ChatServer:", "ChatDomian:", "ChatRoomDomian:", "ChatCACert:", "\r\n", "\n", ":"};
}

// The catalogue's configuration: the default file's version, the key of the price lists and
// their separators, the code of a game without a demo.
FUZZ_DICT(fuzz_promo_config) { return {"v1.4.0", "US:", ";", ":", "XXXX"}; }
