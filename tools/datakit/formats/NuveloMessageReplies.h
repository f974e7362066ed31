#pragma once
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"

// Payloads of the web-service replies the overlay's message and trophy screens read (the
// text after "f|<id>|r|s|"; wrap them with WebReply). Values go in as given: the caller keeps
// '|' and '^' out of them.
namespace datakit {

// A sent message header (92). The title travels in Base64: pass the plain title and the
// builder encodes it.
struct NvlSentHeader {
    int id;
    std::string title, addresseeNumber, addressee, created;
    int read = 1;
};
// "c|count|l|" then one "id^title^number^name^created^read" field per header, each
// followed by '|'.
std::string NvlSentHeaderFields(std::vector<NvlSentHeader> const& headers);

// A message body (76, 93): the text as it stands, or its Base64 for an online message.
std::string NvlMessageBodyFields(std::string const& body, bool base64);

// The empty payload of a reply that carries nothing but its status (59, 62, 77, 78, 94).
std::string NvlEmptyFields();

// One trophy of a trophy list text (86, 87).
struct NvlTrophy {
    int id;
    std::string name, description;
    int value = 0;
    std::string extra = "x";
};
// "id^name^description^value^extra" records joined by '|'.
std::string NvlTrophyListFields(std::vector<NvlTrophy> const& trophies);

// A game icon (90): "p|<Base64 of the PNG>|t|<stamp>".
std::string NvlGameIconFields(Bytes const& png, std::string const& stamp = "0");
// A trophy icon (84): the Base64 of the PNG, whole.
std::string NvlTrophyIconFields(Bytes const& png);

// A small opaque square PNG of one colour (0xRRGGBB), the size of an icon.
Bytes NvlIconPng(int size, unsigned rgb);

}  // namespace datakit
