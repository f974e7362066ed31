/*
 * Builds the text of two profile replies: a list of avatar entries each closed by '|', and a
 * picture in Base64 behind a one-letter prefix.
 */
#include "tools/datakit/formats/ProfileReplies.h"

namespace datakit {

std::string AvatarListFields(std::vector<NvlAvatarEntry> const& avatars) {
    std::string text;
    for (NvlAvatarEntry const& a : avatars) {
        text += a.id + "^" + a.time + "^" + std::to_string(a.state) + "|";
    }
    return text;
}

std::string Base64(Bytes const& bytes) {
    static char const kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte fills two digits and takes "==", two fill three digits and take one
        // "=". The single byte 0x4D gives "TQ==".
        unsigned v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string AvatarPictureField(Bytes const& png) {
    return "d" + Base64(png);
}

}  // namespace datakit
