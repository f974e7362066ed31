/*
 * Builds the payload texts of the overlay's replies from plain structs. Fields are joined with
 * '|', and with '^' inside a trophy or avatar record. Nothing is escaped, so the texts passed in
 * must not contain these separators. The login, conditions and user information payloads end in
 * '|', while the two lists don't, and an empty list gives an empty text.
 */
#include "tools/datakit/NuveloReplies.h"

namespace datakit {

namespace {
std::string Join(std::vector<std::string> const& fields, char separator) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += separator;
        out += fields[i];
    }
    return out;
}
}  // namespace

std::string NvlLoginPayload(std::string const& uid, int stamp, std::string const& conditionStamp,
                            std::string const& userNumber) {
    std::string out = "u|" + uid + "|t|" + std::to_string(stamp) + "|";
    // Optional pairs are left out with their key: uid "7", stamp 5, no condition stamp and user
    // number "9" give "u|7|t|5|un|9|".
    if (!conditionStamp.empty()) out += "gct|" + conditionStamp + "|";
    if (!userNumber.empty()) out += "un|" + userNumber + "|";
    return out;
}

std::string NvlConditionsPayload(std::string const& text, std::string const& stamp) {
    return "c|" + text + "|t|" + stamp + "|";
}

std::string NvlTrophyListPayload(std::vector<NvlTrophy> const& trophies) {
    std::vector<std::string> records;
    for (NvlTrophy const& t : trophies) {
        records.push_back(Join({std::to_string(t.id), t.name, t.description, std::to_string(t.value), t.extra}, '^'));
    }
    return Join(records, '|');
}

std::string NvlUserInfoPayload(NvlUserInfo const& i) {
    // Keys and values alternate in one flat list, so an empty value still keeps its place between
    // two bars and later pairs don't shift.
    std::vector<std::string> pairs = {
        "un", i.number, "n", i.name, "e", i.email, "ef", std::to_string(i.emailFlag), "c", i.country,
        "a", i.avatarId, "at", i.avatarTime, "r", std::to_string(i.reputation), "fn", i.firstName,
        "ln", i.lastName, "s", std::to_string(i.sex), "b", i.birthday, "o", std::to_string(i.onlineTime),
        "tt", std::to_string(i.totalTrophy)};
    return Join(pairs, '|') + "|";
}

std::string Base64(Bytes const& data) {
    static char const kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes form a 24-bit number that is cut into four 6-bit indexes, highest first:
        // "Man" becomes "TWFu".
        unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | unsigned(data[i + 2]);
        for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
    }
    size_t rest = data.size() - i;
    // One or two bytes left over are padded with zero bits and the group is filled up to four
    // characters: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (rest > 0) {
        unsigned v = unsigned(data[i]) << 16;
        if (rest == 2) v |= unsigned(data[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string NvlAvatarPayload(Bytes const& png) {
    return "d" + Base64(png);
}

std::string NvlAvatarListPayload(std::vector<NvlAvatarEntry> const& avatars) {
    std::vector<std::string> entries;
    for (NvlAvatarEntry const& a : avatars) {
        entries.push_back(a.key + "^" + a.time + "^" + std::to_string(a.state));
    }
    return Join(entries, '|');
}

}  // namespace datakit
