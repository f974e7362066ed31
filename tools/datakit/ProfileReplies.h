#pragma once
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"

// Payloads of the overlay's profile replies, as the web services send them after "r|s|":
// the user information (81), the avatar list (103) and one avatar picture (101).
namespace datakit {

struct NvlUserInfo {
    std::string number = "1234";
    std::string name;
    std::string email;
    int emailFlag = 0;
    std::string country = "US";
    std::string avatar;        // the avatar id as stored by the service (a stock id without its time)
    std::string avatarTime;    // the avatar's last change, "YYYY-MM-DD hh:mm:ss"
    int reputation = 0;
    std::string firstName, lastName;
    int sex = 0;
    std::string birthday;
    int onlineTime = 0;
    int trophies = 0;
};
// Reply 81's fields: fourteen "k|value" pairs in the order of NvlUserInfo, each closed by '|'.
std::string UserInfoFields(NvlUserInfo const& user);

struct NvlAvatarEntry {
    std::string id;      // stock ids begin with 's'
    std::string time;    // the picture's last change
    int state = 0;       // 0 free to pick; 1 and 2 cannot be picked
};
// Reply 103's fields: one "id^time^state" field per avatar, each closed by '|'.
std::string AvatarListFields(std::vector<NvlAvatarEntry> const& avatars);

// RFC 4648 Base64 with '=' padding.
std::string Base64(Bytes const& bytes);
// Reply 101's text: one leading character, then the picture's bytes in Base64.
std::string AvatarPictureField(Bytes const& png);

}  // namespace datakit
