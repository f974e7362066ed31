/*
 * Parses XML text with tinyxml2 and copies element names, text and nesting into XmlNode objects
 * owned by their parents. loadFromMemory hangs the top-level elements under the document,
 * TreeBuilder fills each one recursively, and the find methods then search direct children by
 * name.
 */
#include "platform/slim/SlimXml.h"

#include <tinyxml2.h>

#include <cstring>

namespace slim {

const XmlNode* XmlNode::findChild(const char* name) const {
    NodeIterator position = 0;
    return findFirstChild(name, position);
}

const XmlNode* XmlNode::findFirstChild(const char* name, NodeIterator& position) const {
    position = 0;
    return findNextChild(name, position);
}

// position is the index after the last match. With children a, b, a, the first search for "a"
// leaves 1, the next returns the third child and leaves 3, and another returns null.
const XmlNode* XmlNode::findNextChild(const char* name, NodeIterator& position) const {
    if (name == nullptr) return nullptr;
    while (position < m_children.size()) {
        XmlNode const* child = m_children[position++].get();
        if (strcmp(child->getName(), name) == 0) return child;
    }
    return nullptr;
}

// The tree is copied out of the parser's document, which is dropped at once.
class TreeBuilder {
public:
    static void Build(tinyxml2::XMLElement const* element, XmlNode& node) {
        node.m_name = element->Name() != nullptr ? element->Name() : "";
        // Text is kept only for elements without child elements; in mixed content it is dropped.
        if (element->FirstChildElement() == nullptr) {
            node.m_string = element->GetText() != nullptr ? element->GetText() : "";
        }
        for (tinyxml2::XMLElement const* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            std::unique_ptr<XmlNode> made(new XmlNode());
            Build(child, *made);
            node.m_children.push_back(std::move(made));
        }
    }
};

bool XmlDocument::loadFromMemory(const char* text, size_t length) {
    // Cleared before the checks, so a refused load leaves an empty document, not the previous one.
    m_children.clear();
    m_string.clear();
    if (text == nullptr || length < 3 || length > kMaxText) return false;
    if (static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        return false;
    }
    // False leaves entities undecoded: "&amp;" stays five characters.
    tinyxml2::XMLDocument parsed(false, tinyxml2::PRESERVE_WHITESPACE);
    if (parsed.Parse(text, length) != tinyxml2::XML_SUCCESS) return false;
    for (tinyxml2::XMLElement const* root = parsed.FirstChildElement(); root != nullptr;
         root = root->NextSiblingElement()) {
        std::unique_ptr<XmlNode> made(new XmlNode());
        TreeBuilder::Build(root, *made);
        m_children.push_back(std::move(made));
    }
    return true;
}

}
