/*
 * Builds reply texts for one target, most of them through the data kit's writers and two by hand,
 * and turns each into bytes with Text before it is written. Complete replies stand beside variants
 * with empty fields, an extra separator or an unclosed tag. A dictionary adds the separators and
 * tags those texts are made of.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"
#include "tools/datakit/formats/NuveloReplies.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {
datakit::Bytes Text(std::string const& text) {
    return datakit::Bytes(text.begin(), text.end());
}
}  // namespace

FUZZ_SEEDS(fuzz_nvl_replies) {
    WriteSeed(dir, "trophies", Text(datakit::NvlTrophyListFields({{5, "Gold", "Win", 30, "x"},
                                                                    {6, "Silver", "Hold the bridge", 20, ""}})));
    // The extra bar leaves an empty field at the end of the list.
    WriteSeed(dir, "trophies-trailing", Text(datakit::NvlTrophyListFields({{7, "Bronze", "", 10, ""}}) + "|"));
    WriteSeed(dir, "login", Text(datakit::NvlLoginPayload("42", 1234, "2026-01-01 10:00:00", "1001")));
    WriteSeed(dir, "login-plain", Text(datakit::NvlLoginPayload("42", 5, "", "")));
    datakit::RssItem item{"Spring offensive", "New maps", "http://example.invalid/1", "11", "png", "2048", "64", "64", "3"};
    WriteSeed(dir, "feed", Text(datakit::RssDocument({{"News", "http://example.invalid", "Front news", {item}}})));
    WriteSeed(dir, "title", Text("UmVwb3J0IGZyb20gdGhlIGZyb250"));   // a type-2 title in Base64
    // Neither the title nor the rss element is closed, though the item is.
    WriteSeed(dir, "feed-open", Text("<rss><item><title>never closed</item>"));
}

FUZZ_DICT(fuzz_nvl_replies) {
    return {"|", "^", "gct", "un", "<item>", "</item>", "<title>", "</title>", "<times>", "</times>", "<fileType>"};
}
