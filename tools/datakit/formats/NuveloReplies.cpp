/*
 * Builds the login, general conditions and avatar payloads.
 */
#include "tools/datakit/formats/NuveloReplies.h"

#include "tools/datakit/formats/ProfileReplies.h"

namespace datakit {

std::string NvlLoginPayload(std::string const& uid, int stamp, std::string const& conditionStamp,
                            std::string const& userNumber) {
    std::string out = "u|" + uid + "|t|" + std::to_string(stamp) + "|";
    // Each optional pair is left out whole, so positions move: without "gct", "un" is token 4
    // instead of 6.
    if (!conditionStamp.empty()) out += "gct|" + conditionStamp + "|";
    if (!userNumber.empty()) out += "un|" + userNumber + "|";
    return out;
}

std::string NvlConditionsPayload(std::string const& text, std::string const& stamp) {
    // A '|' inside the text would push the stamp off token 3.
    return "c|" + text + "|t|" + stamp + "|";
}

std::string NvlAvatarPayload(Bytes const& png) {
    return AvatarPictureField(png);
}

}  // namespace datakit
