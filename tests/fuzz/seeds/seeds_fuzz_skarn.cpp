/*
 * Seeds for the online service's targets: raw HTTP replies, decoded web replies, feeds,
 * configuration files and request blobs. Most texts come from the data kit's writers and pass
 * through Text to become bytes; a few are spelled out to fix an exact framing or a malformed
 * shape. ServicePairs is shared, so the configuration reply and the cached configuration describe
 * the same servers.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {
datakit::Bytes Text(std::string const& text) {
    return datakit::Bytes(text.begin(), text.end());
}

// The order is kept as written, and both the config and the cache seed depend on these values.
datakit::ConfigPairs ServicePairs() {
    return {{"SkarnURL", "http://127.0.0.1:8380/ope/skarn.php"}, {"type", "1"}, {"SKNPHPVerNo", "3"},
            {"ChatServer", "127.0.0.1"}};
}
}

FUZZ_SEEDS(fuzz_skarn_http_reply) {
    // The first byte of each seed picks the piece size.
    WriteSeed(dir, "length", Text("\x07" + datakit::HttpReply("f|15|r|s|u|42|t|5")));
    // Chunks of 4 and 5 bytes make a nine-byte body, and the zero-sized chunk with its blank line
    // ends it. Each size must match the text after it.
    WriteSeed(dir, "chunked", Text("\x10HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n"));
    WriteSeed(dir, "lastlen", Text("\x3fHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"));
    // With neither a length nor chunks, the body runs until the connection closes.
    WriteSeed(dir, "close", Text("\x02HTTP/1.1 200 OK\r\n\r\nf|5|r|s|a|b"));
}

FUZZ_SEEDS(fuzz_skarn_web_reply) {
    WriteSeed(dir, "config", Text(datakit::ServerConfigReply(ServicePairs())));
    WriteSeed(dir, "login", Text(datakit::WebReply('f', 15, true, {"u", "42", "t", "5", "un", "1001", "n", "bob"})));
    WriteSeed(dir, "products", Text(datakit::WebReply('f', 95, true, {"7^1^Corvane", "8^2^Other"})));
    // Bars part the outer fields and carets the fields of one friend. Both friends have 11 fields;
    // the second leaves three of them empty, which still need their carets. The 2 near the front
    // matches the number of friends.
    WriteSeed(dir, "friends", Text(datakit::WebReply('f', 61, true,
                                                     {"x", "2", "y", "9^ann^de^4.5,1,2^10^2^game^3^de^k^t",
                                                      "8^bob^fr^1^0^4^^0^fr^^"})));
    WriteSeed(dir, "inbox", Text(datakit::WebReply('f', 75, true, {"x", "1", "y", "5^8^hi^ann^9^2024^1"})));
    WriteSeed(dir, "counts", Text(datakit::WebReply('f', 74, true, {"1^2^3^4", "2^0^1^0"})));
    WriteSeed(dir, "state", Text(datakit::WebReply('f', 64, true, {"n", "bob", "t", "2", "g", "name", "a", "7"})));
    // The key k comes twice with different values.
    WriteSeed(dir, "info", Text(datakit::WebReply('f', 81, true, {"n", "bob", "k", "v0", "k", "bob"})));
    // The only reply here built with false, and its first field is a bare number rather than a
    // key.
    WriteSeed(dir, "error", Text(datakit::WebReply('f', 11, false, {"48", "u", "bob2"})));
    WriteSeed(dir, "avatar", Text(datakit::WebReply('f', 70, true, {datakit::AvatarReplyFields("bob", "K2", "D2")})));
    WriteSeed(dir, "avatars", Text(datakit::WebReply('f', 103, true, {"a^2020^1", "b^2021^3"})));
    // The second entry has an empty text.
    WriteSeed(dir, "feeds", Text(datakit::WebReply('f', 111, true, {datakit::LiveFeedFields({{"ann", "won"}, {"cid", ""}})})));
    WriteSeed(dir, "icon", Text(datakit::WebReply('f', 90, true, {"d", "ICON", "s", "abc", "n", "7"})));
    WriteSeed(dir, "rss", Text(datakit::WebReply('f', 88, true, {datakit::RssDocument({{"News", "", "", {{"t", "d", "l", "1", "png", "10", "8", "8", "1"}}}})})));
}

FUZZ_SEEDS(fuzz_rss) {
    datakit::RssItem item{"Spring offensive", "New maps", "http://example.invalid/1", "11", "png", "2048", "64", "64", "3"};
    // The same item appears twice in the first channel and once in the second, whose link and
    // description are empty.
    WriteSeed(dir, "two-channels",
              Text(datakit::RssDocument({{"News", "http://example.invalid", "Front news", {item, item}},
                                         {"More", "", "", {item}}})));
    // The title uses an entity declared in the document type next to the predefined amp.
    WriteSeed(dir, "dtd", Text("<!DOCTYPE rss [<!ENTITY a \"b\">]><rss><channel><title>&a;&amp;</title></channel></rss>"));
}

FUZZ_SEEDS(fuzz_skarn_config_file) {
    WriteSeed(dir, "oconf", datakit::OconfFile({{"Kwi", "1207"}, {"GameVer", "1.0.3"}, {"ConfigHost", "127.0.0.1:8380"}}));
    WriteSeed(dir, "lobby", datakit::OconfFile({{"Kwi", "1207"}, {"SkarnMPURL", "socket://127.0.0.1:8381"},
                                                {"GAME_PARAM_COUNT", "1"}, {"GAME_PARAM_TYPE", "1"}}));
    WriteSeed(dir, "cache", datakit::ServerConfigCache("1.0.3", 1207, 126, 40, ServicePairs()));
}

FUZZ_SEEDS(fuzz_skarn_blob) {
    WriteSeed(dir, "request", Text(datakit::RequestBlob("f|15|i|1207|u|bob|p|secret|")));
    // Just two characters, far shorter than the blob made from a full request.
    WriteSeed(dir, "short", Text("Ab"));
}

FUZZ_SEEDS(fuzz_nvl_web_reply) {
    using datakit::JoinFields;
    WriteSeed(dir, "login", Text("u|1234|t|99|"));
    // The key k repeats eight times, so only the position tells one value from another: the first
    // is 17, the fifth DE, the last 4.
    WriteSeed(dir, "info", Text(JoinFields({"n", "bob", "k", "17", "k", "bob", "k", "b@x", "k", "1", "k", "DE", "k",
                                            "s12", "k", "2009-10-01 12:30:00", "k", "4"})));
    // JoinFields is used at two levels, with carets inside and the default separator outside, so
    // the inner list arrives as one field.
    WriteSeed(dir, "state", Text(JoinFields({"t", "2", "a", JoinFields({"9", "Game", "4"}, '^')})));
    WriteSeed(dir, "games", Text(JoinFields({"n", "bob", JoinFields({"1", "GameA", "3"}, '^'),
                                             JoinFields({"2", "GameB", "0"}, '^')})));
    WriteSeed(dir, "avatars", Text(JoinFields({JoinFields({"s1", "2009-01-01 10:00:00", "0"}, '^'),
                                               JoinFields({"c55", "2009-02-02 11:11:11", "1"}, '^')})));
    WriteSeed(dir, "reputation", Text("4.5,2,7"));
    // The count says 2, but the records differ in length: the first has 11 fields, the second
    // stops after two.
    WriteSeed(dir, "friends", Text(JoinFields({"c", "2", "l",
                                               JoinFields({"17", "bob", "DE", "4.5,2,7", "300", "2", "Tanks", "12",
                                                           "EN", "s3", "2010-03-04 05:06:07"}, '^'),
                                               "18^ann"})));
    // A count of 1 and one record of seven fields, nested like the friends.
    WriteSeed(dir, "inbox", Text(JoinFields({"c", "1", "l",
                                             JoinFields({"5", "2", "VGk=", "bob", "17", "2010-01-01 23:30:00", "1"},
                                                        '^')})));
    // Six groups parted by bars, each a label and three numbers; three of the groups are all zero.
    WriteSeed(dir, "counts", Text("x^1^2^3|x^4^5^6|x^0^0^0|x^0^0^0|x^0^0^0|x^7^8^9"));
    WriteSeed(dir, "time", Text("2010-01-01 23:30:00"));
}
