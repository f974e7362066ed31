#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A small XML document-object layer: a text loaded from memory becomes a tree of element
// nodes, each with its name, its children in document order and its string (the text
// between its tags, kept only for an element without child elements). No DTD is read, so
// no entity of a document's own expands; character entities stay as written. A text that
// does not parse (or starts with a byte-order mark, is shorter than 3 bytes or longer than
// kMaxText) leaves the document without children.
namespace slim {

typedef size_t NodeIterator;

class TreeBuilder;

class XmlBase {
    friend class TreeBuilder;

public:
    const char* getName() const { return m_name.c_str(); }
    const char* getString() const { return m_string.c_str(); }

protected:
    std::string m_name;
    std::string m_string;
};

class XmlNode : public XmlBase {
public:
    XmlNode() = default;
    XmlNode(XmlNode const&) = delete;
    XmlNode& operator=(XmlNode const&) = delete;

    // The first child element with exactly that name, or null.
    const XmlNode* findChild(const char* name) const;
    // The children of that name one after the other, null at the end.
    const XmlNode* findFirstChild(const char* name, NodeIterator& position) const;
    const XmlNode* findNextChild(const char* name, NodeIterator& position) const;
    size_t getChildCount() const { return m_children.size(); }

protected:
    friend class XmlDocument;
    friend class TreeBuilder;
    std::vector<std::unique_ptr<XmlNode>> m_children;
};

class XmlDocument : public XmlNode {
public:
    static const size_t kMaxText = 1024 * 1024;

    // Replaces the tree with the one parsed from text; false when it did not parse.
    bool loadFromMemory(const char* text, size_t length);
};

}
