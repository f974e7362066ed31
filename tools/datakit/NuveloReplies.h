#pragma once
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"

// Payloads of the overlay's web-service replies (the fields after "f|<id>|r|s|"), as the
// account screens read them. Wrap one with WebReply-style framing ("f|15|r|s|" + payload)
// to script the test web server.
namespace datakit {

// The login reply (15): "u|uid|t|stamp|", then "gct|<stamp>|" and "un|<number>|" for the
// texts that are not empty.
std::string NvlLoginPayload(std::string const& uid, int stamp, std::string const& conditionStamp,
                            std::string const& userNumber);

// The general conditions reply (98): token 1 the text, token 3 its stamp.
std::string NvlConditionsPayload(std::string const& text, std::string const& stamp);

// One trophy of a trophy list (86, 87).
struct NvlTrophy {
    int id;
    std::string name, description;
    int value;
    std::string extra;
};
// Records joined by '|', fields by '^'.
std::string NvlTrophyListPayload(std::vector<NvlTrophy> const& trophies);

// The own user's information (81): key and value pairs in the reader's order.
struct NvlUserInfo {
    std::string number, name, email;
    int emailFlag = 0;
    std::string country, avatarId, avatarTime;
    int reputation = 0;
    std::string firstName, lastName;
    int sex = 0;
    std::string birthday;
    int onlineTime = 0, totalTrophy = 0;
};
std::string NvlUserInfoPayload(NvlUserInfo const& info);

// The avatar download reply (101): one marker character, then the picture in Base64.
std::string NvlAvatarPayload(Bytes const& png);

// The avatar list reply (103): one "key^time^state" entry per avatar, joined by '|'.
struct NvlAvatarEntry {
    std::string key, time;
    int state;
};
std::string NvlAvatarListPayload(std::vector<NvlAvatarEntry> const& avatars);

// RFC 4648 Base64 with '=' filling.
std::string Base64(Bytes const& data);

}  // namespace datakit
