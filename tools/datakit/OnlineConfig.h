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

}
