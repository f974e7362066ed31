#pragma once
#include <string>

// What the overlay's chat rooms carry besides the chat protocol itself: a room line with its
// colour prefix, and the photo reply (70) the chat screen and the invitation popup read.
namespace datakit {

// A room line as the chat screen sends it: a backslash, the colour index in decimal, a
// backslash, then the text.
std::string NvlRoomLine(int colour, std::string const& text);

// Reply 70 for a named user: "n|name|d|avatar id|t|time".
std::string NvlUserPhotoFields(std::string const& name, std::string const& avatarId, std::string const& time);

}  // namespace datakit
