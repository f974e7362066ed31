// Seeds of the overlay chat's configuration reading: the sample file's keys, with CR LF line
// ends, a blank line hiding keys, and keys without values.
#include <string>

#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/OnlineConfig.h"

FUZZ_SEEDS(fuzz_nvl_chat_config) {
    datakit::ConfigPairs sample = {
        {"Kwi", "1207"},
        {"GameVer", "1.0.3"},
        {"ConfigHost", "127.0.0.1:8380"},
        {"SkarnetURL", "http://127.0.0.1:8380/ope/skarn.php"},
        {"SKNPHPVerNo", "3"},
        {"ChatServer", "127.0.0.1"},
        {"ChatDomian", "localhost"},
        {"ChatRoomDomian", "conference.localhost"},
    };
    WriteSeed(dir, "sample", datakit::OconfFile(sample));
    std::string crlf = "ChatServer: host.example:5223\r\nChatDomian:d \r\n\r\nChatRoomDomian:hidden\r\n";
    WriteSeed(dir, "crlf_blank", datakit::Bytes(crlf.begin(), crlf.end()));
    std::string bare = "ChatServer\nChatServer :x\nChatDomian:\n";
    WriteSeed(dir, "bare_keys", datakit::Bytes(bare.begin(), bare.end()));
}
