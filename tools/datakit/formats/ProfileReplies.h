#pragma once
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/NuveloMenuReplies.h"

// Payloads of the overlay's profile replies, as the web services send them after "r|s|":
// the avatar list (103) and one avatar picture (101).
namespace datakit {

// The user information (81) is NvlUserInfo / NvlUserInfoFields in NuveloMenuReplies.h.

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
