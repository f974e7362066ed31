/*
 * Fills the feed's plain objects from an XML tree, top down: rss reads its channels, a channel its
 * items, an item its texts. Lists are appended to, so reading a second node adds to what is held.
 */
#include "Online/SkarnRss.h"

#include "platform/slim/SlimXml.h"

namespace {
// The first child's text; a missing child leaves the value as it was.
void ReadText(const slim::XmlNode* node, const char* name, std::string& out) {
    // The assignment copies the text, so the objects do not depend on the node afterwards.
    if (const slim::XmlNode* child = node->findChild(name)) out = child->getString();
}
}

void item::read(const slim::XmlNode* node) {
    if (node == nullptr) return;
    ReadText(node, "title", title);
    ReadText(node, "description", description);
    ReadText(node, "link", link);
    ReadText(node, "attachment_id", attachment_id);
    ReadText(node, "fileType", fileType);
    ReadText(node, "fileSize", fileSize);
    ReadText(node, "width", width);
    ReadText(node, "height", height);
    ReadText(node, "times", times);
}

void channel::read(const slim::XmlNode* node) {
    if (node == nullptr) return;
    ReadText(node, "title", title);
    ReadText(node, "link", link);
    ReadText(node, "description", description);
    // The iterator keeps the search position between the two find calls, so both must share it.
    slim::NodeIterator at = 0;
    for (const slim::XmlNode* child = node->findFirstChild("item", at); child != nullptr;
         child = node->findNextChild("item", at)) {
        items.emplace_back();
        items.back().read(child);
    }
}

void rss::read(const slim::XmlNode* node) {
    if (node == nullptr) return;
    slim::NodeIterator at = 0;
    for (const slim::XmlNode* child = node->findFirstChild("channel", at); child != nullptr;
         child = node->findNextChild("channel", at)) {
        // The element is created in place and then filled, which avoids copying a finished channel
        // with all its items.
        channels.emplace_back();
        channels.back().read(child);
    }
}
