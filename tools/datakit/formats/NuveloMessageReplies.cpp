/*
 * Builds the payloads of the message and trophy replies as strings, with titles, pictures and
 * optionally message bodies passed through the local Base64 encoder. The sent list starts with a
 * count and ends each record with '|', whereas the trophy list has neither. Each function depends
 * on its arguments alone, so they can be called in any order.
 */
#include "tools/datakit/formats/NuveloMessageReplies.h"

#include "tools/datakit/formats/PngWriter.h"

namespace datakit {
namespace {

// Encodes three bytes at a time as four characters, then pads the remainder with '='. The casts to
// unsigned char keep bytes above 127 from sign-extending over their neighbours' bits.
std::string Base64(std::string const& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t left = bytes.size() - i;
    if (left > 0) {
        // One byte left gives two characters and "==", two give three and "=": "M" is 0x4D, whose
        // bits split into 19 and 16, so the result is "TQ==".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (left == 2) {
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string ListStart(size_t count) {
    return "c|" + std::to_string(count) + "|l|";
}

}  // namespace

// Encodes every title, while the received headers do so only for type 2. The number also comes
// before the name here, the reverse of a received header.
std::string NvlSentHeaderFields(std::vector<NvlSentHeader> const& headers) {
    std::string out = ListStart(headers.size());
    for (NvlSentHeader const& h : headers) {
        out += std::to_string(h.id) + "^" + Base64(h.title) + "^" + h.addresseeNumber + "^" + h.addressee + "^" +
               h.created + "^" + std::to_string(h.read) + "|";
    }
    return out;
}

std::string NvlMessageBodyFields(std::string const& body, bool base64) {
    return base64 ? Base64(body) : body;
}

std::string NvlEmptyFields() {
    return "";
}

std::string NvlTrophyListFields(std::vector<NvlTrophy> const& trophies) {
    std::string out;
    for (size_t i = 0; i < trophies.size(); ++i) {
        NvlTrophy const& t = trophies[i];
        // The separator goes before each record but the first, so an empty list gives an empty
        // string.
        if (i > 0) {
            out += "|";
        }
        out += std::to_string(t.id) + "^" + t.name + "^" + t.description + "^" + std::to_string(t.value) + "^" + t.extra;
    }
    return out;
}

std::string NvlGameIconFields(Bytes const& png, std::string const& stamp) {
    return "p|" + Base64(std::string(png.begin(), png.end())) + "|t|" + stamp;
}

std::string NvlTrophyIconFields(Bytes const& png) {
    return Base64(std::string(png.begin(), png.end()));
}

Bytes NvlIconPng(int size, unsigned rgb) {
    // Widening before the multiplication keeps the pixel count from overflowing int.
    return PngRgb(size, size, std::vector<uint32_t>(static_cast<size_t>(size) * static_cast<size_t>(size), rgb));
}

}  // namespace datakit
