/*
 * Formats a coloured chat room line and a user's photo reply by plain concatenation, with no
 * escaping of separators.
 */
#include "tools/datakit/formats/NuveloChatLines.h"

namespace datakit {

std::string NvlRoomLine(int colour, std::string const& text) {
    return "\\" + std::to_string(colour) + "\\" + text;
}

std::string NvlUserPhotoFields(std::string const& name, std::string const& avatarId, std::string const& time) {
    return "n|" + name + "|d|" + avatarId + "|t|" + time;
}

}  // namespace datakit
