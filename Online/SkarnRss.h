#pragma once
#include <string>
#include <vector>

namespace slim {
class XmlNode;
}

// The advertisement feed as the user service keeps it: channels of items, every value the
// text of its element as the XML layer gives it. Plain values: copying copies every text.
class item {
public:
    void read(const slim::XmlNode* node);

    std::string title, description, link, attachment_id, fileType, fileSize, width, height, times;
};

class channel {
public:
    void read(const slim::XmlNode* node);

    std::string title, link, description;
    std::vector<item> items;
};

class rss {
public:
    // Adds the node's channels to those held.
    void read(const slim::XmlNode* node);

    std::vector<channel> channels;
};
