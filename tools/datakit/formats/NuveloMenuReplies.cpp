/*
 * Builds the text payloads of the main menu's replies by turning numbers into decimal and joining
 * them with the strings through JoinFields. The message and friend lists open with a record count
 * from ListHead and close each record with '|'. No function keeps state or escapes a value, so a
 * separator inside one shifts the fields behind it.
 */
#include "tools/datakit/formats/NuveloMenuReplies.h"

#include "social/gfx/StringManager.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace datakit {

std::string NvlUserInfoFields(NvlUserInfo const& i) {
    return JoinFields({"un", i.number, "n", i.name, "e", i.email, "ef", std::to_string(i.emailFlag), "c", i.country,
                       "a", i.avatarId, "at", i.avatarTime, "r", std::to_string(i.reputation), "fn", i.firstName,
                       "ln", i.lastName, "s", std::to_string(i.sex), "b", i.birthday, "ot",
                       std::to_string(i.onlineTime), "tt", std::to_string(i.totalTrophy)}) +
           "|";
}

// Joins the games with no '|' added after the last one, unlike the other builders here.
std::string NvlGameListFields(std::vector<NvlUserGame> const& games) {
    std::vector<std::string> fields;
    for (NvlUserGame const& g : games) {
        fields.push_back(std::to_string(g.pid) + "^" + g.name + "^" + std::to_string(g.trophies));
    }
    return JoinFields(fields);
}

std::string NvlReputationFields(std::string const& reputation, int bad, int good) {
    return reputation + "," + std::to_string(bad) + "," + std::to_string(good) + "|";
}

std::string NvlMessageCountFields(int const counts[6][3]) {
    std::vector<std::string> fields;
    for (int r = 0; r < 6; ++r) {
        // The row index picks the kind as a single bit: row 3 with counts 5, 2, 0 becomes
        // "8^5^2^0".
        fields.push_back(JoinFields({std::to_string(1 << r), std::to_string(counts[r][0]), std::to_string(counts[r][1]),
                                     std::to_string(counts[r][2])},
                                    '^'));
    }
    return JoinFields(fields) + "|";
}

std::string NvlFriendCountFields(int count) {
    return std::to_string(count) + "|";
}

namespace {
// An empty list still gets its head, "c|0|l|".
std::string ListHead(size_t count) {
    return "c|" + std::to_string(count) + "|l|";
}
}  // namespace

std::string NvlMessageHeaderFields(std::vector<NvlMessageHeader> const& headers) {
    std::string text = ListHead(headers.size());
    for (NvlMessageHeader const& h : headers) {
        std::string title = h.title;
        if (h.type == 2) {
            char* encoded = nullptr;
            int length = 0;
            // The encoder allocates the buffer and sets its length; this function owns the buffer
            // afterwards and must release it with delete[]. The reported length decides how much
            // is copied, and a null buffer is replaced by "" so that assign never gets a null
            // pointer.
            base64_encode(h.title.data(), static_cast<int>(h.title.size()), encoded, length);
            title.assign(encoded != nullptr ? encoded : "", length > 0 ? static_cast<size_t>(length) : 0);
            delete[] encoded;
        }
        text += JoinFields({std::to_string(h.id), std::to_string(h.type), title, h.sender, h.senderNumber, h.created,
                            std::to_string(h.read)},
                           '^') +
                "|";
    }
    return text;
}

std::string NvlFriendListFields(std::vector<NvlFriend> const& friends) {
    std::string text = ListHead(friends.size());
    for (NvlFriend const& f : friends) {
        // The reputation is passed through as one ready-made field, so a caller with all three
        // numbers supplies them already joined by commas.
        text += JoinFields({f.number, f.name, f.country, f.reputation, std::to_string(f.score),
                            std::to_string(f.state), f.game, std::to_string(f.trophies), f.language, f.avatarId,
                            f.avatarTime},
                           '^') +
                "|";
    }
    return text;
}

}  // namespace datakit
