// Advertisement-feed documents through the XML layer into the feed model: any text must
// parse or be refused without reading out of bounds, deep nesting included, and the model
// keeps only copies of the texts.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/SkarnRss.h"
#include "platform/slim/SlimXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rss feeds;
    {
        slim::XmlDocument document;
        document.loadFromMemory(reinterpret_cast<const char*>(data), size);
        feeds.read(document.findChild("rss"));
        feeds.read(document.findChild("rss"));   // a second document adds to the first
    }
    size_t total = 0;
    for (channel const& c : feeds.channels) {
        total += c.title.size() + c.link.size() + c.description.size();
        for (item const& i : c.items) total += i.title.size() + i.times.size();
    }
    if (total > 2 * size) __builtin_trap();
    return 0;
}
