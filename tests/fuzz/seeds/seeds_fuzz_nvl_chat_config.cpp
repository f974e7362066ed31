// Seeds of the overlay chat's configuration reading: the sample file, with CR LF line
// ends, a blank line hiding keys, and keys without values.
#include <string>

#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/OnlineConfig.h"
#include "tools/datakit/content/SampleOnline.h"

FUZZ_SEEDS(fuzz_nvl_chat_config) {
    WriteSeed(dir, "sample", datakit::OconfFile(datakit::SampleOconfPairs()));
    std::string crlf = "ChatServer: host.example:5223\r\nChatDomian:d \r\n\r\nChatRoomDomian:hidden\r\n";
    WriteSeed(dir, "crlf_blank", datakit::Bytes(crlf.begin(), crlf.end()));
    std::string bare = "ChatServer\nChatServer :x\nChatDomian:\n";
    WriteSeed(dir, "bare_keys", datakit::Bytes(bare.begin(), bare.end()));
}
