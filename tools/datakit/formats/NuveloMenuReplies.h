#pragma once
#include <string>
#include <vector>

// Payloads of the web-service replies the overlay's main menu reads (the text after
// "f|<id>|r|s|"; wrap them with WebReply). Values go in as given: the caller keeps '|' and
// '^' out of them.
namespace datakit {

// The user information (81): key and value pairs, the values in the order the client reads
// them.
struct NvlUserInfo {
    std::string number, name, email;
    int emailFlag = 0;
    std::string country, avatarId, avatarTime;
    int reputation = 0;
    std::string firstName, lastName;
    int sex = 0;
    std::string birthday;
    int onlineTime = 0;
    int totalTrophy = 0;
};
std::string NvlUserInfoFields(NvlUserInfo const& info);

// A user's game list (63): one "pid^name^trophies" field per game.
struct NvlUserGame {
    int pid;
    std::string name;
    int trophies;
};
std::string NvlGameListFields(std::vector<NvlUserGame> const& games);

// A reputation (67): "reputation,bad,good" in one field.
std::string NvlReputationFields(std::string const& reputation, int bad, int good);

// The message counts (74): six fields "kind^c0^c1^c2" for the kinds 1, 2, 4, 8, 16, 32 in
// that order; counts[r] are kind 1 << r's three counts (the second is the unread one).
std::string NvlMessageCountFields(int const counts[6][3]);

// The friend count (73).
std::string NvlFriendCountFields(int count);

// A received message header (75). A type-2 message's title travels in Base64: pass the
// plain title and the builder encodes it.
struct NvlMessageHeader {
    int id;
    int type;
    std::string title, sender, senderNumber, created;
    int read;
};
// "c|count|l|" then one "id^type^title^sender^number^created^read" field per header,
// each followed by '|'.
std::string NvlMessageHeaderFields(std::vector<NvlMessageHeader> const& headers);

// A friend list (61): "c|count|l|" then one field per friend: number, name,
// country, "reputation,bad,good", trophy score, online state, current game, trophies,
// language, avatar id, avatar time, '^'-separated; each field followed by '|'.
struct NvlFriend {
    std::string number, name, country;
    std::string reputation = "0";
    int score = 0;
    int state = 1;
    std::string game;
    int trophies = 0;
    std::string language = "EN";
    std::string avatarId, avatarTime;
};
std::string NvlFriendListFields(std::vector<NvlFriend> const& friends);

}  // namespace datakit
