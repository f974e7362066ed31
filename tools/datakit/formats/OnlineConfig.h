#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of the online SDK's files and texts: "oconf.bar", the cache "serverConfig.sav",
// web-service replies and request blobs.
namespace datakit {

typedef std::vector<std::pair<std::string, std::string>> ConfigPairs;

// "oconf.bar": one "key:value" line per pair, each ending in '\n'.
Bytes OconfFile(ConfigPairs const& pairs);

// "serverConfig.sav": "GameVer: %s", "Kwi: %d", "Date: %d-%d", then one "key: value" line
// per entry in the order given, every line ending in "\r\n".
Bytes ServerConfigCache(std::string const& gameVersion, int kwi, int year, int day, ConfigPairs const& entries);

// A web-service reply text: kind, function id, "r", status, then the fields, '|'-separated.
std::string WebReply(char kind, int functionId, bool success, std::vector<std::string> const& fields);

// The fields joined by separator: a reply's payload ('|') or one of its records ('^', the
// reputation item ',').
std::string JoinFields(std::vector<std::string> const& fields, char separator = '|');

// The configuration reply (request 1) carrying the pairs as key|value fields.
std::string ServerConfigReply(ConfigPairs const& pairs);

// The request blob of a text, as the client sends it in b=.
std::string RequestBlob(std::string const& text);

// An HTTP/1.1 reply carrying body with a Content-Length header.
std::string HttpReply(std::string const& body);

// The advertisement feed (reply 88's payload): an RSS document of channels and items,
// each value written as the element's text (the caller escapes what XML needs).
struct RssItem {
    std::string title, description, link, attachmentId, fileType, fileSize, width, height, times;
};
struct RssChannel {
    std::string title, link, description;
    std::vector<RssItem> items;
};
std::string RssDocument(std::vector<RssChannel> const& channels);

// The avatar reply (70) of the own user, or of another user when otherName is given:
// "[n|name|]d|key|t|date", a part left out when its text is empty.
std::string AvatarReplyFields(std::string const& otherName, std::string const& key, std::string const& date);

// The live-feed reply (111): the count, then one "first^second" field per feed.
std::string LiveFeedFields(std::vector<std::pair<std::string, std::string>> const& feeds);

// One leaderboard row: its rank, the name, then the seven numbers of the row.
struct RankingRow {
    int rank;
    std::string name;
    int data[7];
};
// The top-ranking reply's fields (612): "n", or "y|rank|x|own data" when ownRank >= 0, then
// the rows, each field followed by '|'.
std::string RankingTopFields(int ownRank, int const* ownData, std::vector<RankingRow> const& rows);
// The around-the-player reply (613): the rows only, without a closing '|'.
std::string RankingAroundFields(std::vector<RankingRow> const& rows);

}
