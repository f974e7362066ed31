// Seeds of the catalogue's configuration, demo data, identity and answer targets, from the
// data kit, the sample catalogue and answers the test servers send.
#include <string>

#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/content/SampleCatalogue.h"

namespace {
// A literal passed here becomes a std::string first and would end at its first zero byte, so seeds
// with embedded zeros need another way in.
datakit::Bytes Text(std::string const& text) { return datakit::Bytes(text.begin(), text.end()); }
}

FUZZ_SEEDS(fuzz_promo_config) {
    WriteSeed(dir, "default", datakit::CatalogueConfigFile(datakit::SampleCatalogueConfig(false), false));
    WriteSeed(dir, "downloaded", datakit::CatalogueConfigFile(datakit::SampleCatalogueConfig(true), true));
    // Unusual values in one game: a code with a parent path, a country with nothing after its
    // colon, lists that differ between slots, and a 200-character url.
    datakit::CatalogueConfigGame odd;
    odd.code = "../a";
    odd.demoCode = "XXXX";
    odd.lists[0] = "US:;GB:199;";
    odd.lists[5] = "GB:199;US:299;";
    odd.url = std::string(200, 'u');
    WriteSeed(dir, "odd", datakit::CatalogueConfigFile({odd}, false));
}

FUZZ_SEEDS(fuzz_promo_demodata) {
    WriteSeed(dir, "sample", datakit::SampleCatalogueDemoData());
    // Names with a parent path, a leading dot and 49 characters stand beside a plain one, and the
    // last entry has a good name but no data.
    WriteSeed(dir, "bad_names", datakit::CatalogueDemoData({{{"../x", {1}}, {std::string(49, 'n'), {2}},
                                                             {".a", {3}}, {"ok", {4}}, {"b", {}}}}));
}

FUZZ_SEEDS(fuzz_promo_identity) {
    WriteSeed(dir, "vitradata", datakit::VitraDataFile("CORV", "1.0.5", {"EN", "JP", "DE", "FR", "IT", "SP"}));
    // Two languages in place of six, the second in lower case with a symbol.
    WriteSeed(dir, "short", datakit::VitraDataFile("CORV", "1.0.5", {"EN", "j&"}));
    WriteSeed(dir, "date", Text("2027-03-05_09:04:07"));
}

FUZZ_SEEDS(fuzz_promo_http) {
    WriteSeed(dir, "location", Text("\x07HTTP/1.0 302 Found\r\nLocation: http://www.x.test/v\r\nContent-Length: 0\r\n\r\n"));
    // The stated length is exact: the body is 29 bytes long. Editing the body means editing the
    // header.
    WriteSeed(dir, "buy", Text("\x20HTTP/1.0 200 OK\r\nContent-Length: 29\r\n\r\nhttp://shop.x.test/buy?g=SKRL"));
    // No length is given, so only the end of the data ends the body.
    WriteSeed(dir, "html", Text("\x01HTTP/1.0 200 OK\r\n\r\n<!DOCTYPE html><html><body>Maintenance</body></html>\n"));
    WriteSeed(dir, "plain404", Text("\x3fHTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\n404 Not Found\n"));
    // Stops in the middle of a header name, before the blank line that would end the headers.
    WriteSeed(dir, "cut", Text("\x05HTTP/1.0 200 OK\r\nLoca"));
}
