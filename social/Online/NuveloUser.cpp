/*
 * Covers the account, profile, avatar, trophy and stored-data requests, and keeps what their
 * replies say about the user and about others. A send method builds its text, often with the SDK's
 * builders, and passes it to Submit, or to Refuse when an argument is missing. OnUpdateSuccess
 * picks a parser by function number; the parsers read fields by index and store heap copies
 * through Keep. Replies that may concern another user first go through TakeOtherUser, which tells
 * the parser where the data starts. The receiver is told last, when the members are up to date.
 */
#include "social/Online/NuveloUser.h"

#include <cstring>
#include <string>

#include "social/Online/NuveloAvatarKey.h"
#include "social/Online/NuveloPorting.h"

namespace nuvelo {

namespace {

// field becomes a new text of size bytes holding value cut to fit (size 0: value's own
// length), or null for a null value.
void Keep(char*& field, const char* value, int size) {
    // The old text is freed first, so value must not point into field itself.
    delete[] field;
    field = nullptr;
    if (value == nullptr) {
        return;
    }
    size_t length = strlen(value);
    // A given size is allocated in full even for a short value, because later code such as
    // ApplyAvatarKeyRule is told that size for the buffer. With size 4, "abcdef" is kept as "abc".
    size_t bytes = size > 0 ? static_cast<size_t>(size) : length + 1;
    field = new char[bytes];
    size_t copied = length < bytes - 1 ? length : bytes - 1;
    memcpy(field, value, copied);
    field[copied] = '\0';
}

void Drop(char*& field) {
    delete[] field;
    field = nullptr;
}

// A stock avatar key ('s' first) is sent as the part before its first '-', at most 63
// characters; any other key whole.
std::string SentKey(const char* key, bool cutStockKey) {
    std::string text = key;
    if (cutStockKey && !text.empty() && text[0] == 's') {
        // Without a '-' find gives npos and the whole key stays. For example "s12-34" becomes
        // "s12", and "s12" is unchanged.
        text = text.substr(0, text.find('-'));
        if (text.size() > static_cast<size_t>(SkarnUser::kPhotoSize - 1)) {
            text.resize(SkarnUser::kPhotoSize - 1);
        }
    }
    return text;
}

}  // namespace

// The -1 values mark a game trophy and a best score that are not known yet, as 0 could be a real
// value.
SkarnUser::SkarnUser()
    : m_userNumber(nullptr),
      m_userName(nullptr),
      m_password(nullptr),
      m_email(nullptr),
      m_emailFlag(false),
      m_country(nullptr),
      m_firstName(nullptr),
      m_lastName(nullptr),
      m_sex(false),
      m_birthday(nullptr),
      m_onlineTime(0),
      m_totalTrophy(0),
      m_games(nullptr),
      m_gameCount(0),
      m_avatars(nullptr),
      m_avatarCount(0),
      m_gamePid(nullptr),
      m_gameName(nullptr),
      m_gameTrophy(-1),
      m_online(false),
      m_reputation(0.0),
      m_avatarId(nullptr),
      m_avatarUpdateTime(nullptr),
      m_badReputation(0),
      m_goodReputation(0),
      m_userTrophy(0),
      m_bestScore(-1),
      m_otherAvatar(nullptr),
      m_otherAvatarTime(nullptr),
      m_userData(nullptr),
      m_otherName(nullptr),
      m_attention(nullptr) {}

SkarnUser::~SkarnUser() {
    ClearProfile();
    ClearGames();
    ClearAvatars();
    // ClearProfile frees the profile's texts and this table the others. A new text member must be
    // added to one of the two lists, or it leaks.
    char** texts[] = {&m_password, &m_gamePid, &m_gameName, &m_otherAvatar, &m_otherAvatarTime,
                      &m_userData, &m_otherName, &m_attention};
    for (char** text : texts) {
        Drop(*text);
    }
}

// ---- requests

int SkarnUser::Refuse(int functionId) {
    ReportFailure(functionId, -100);
    return 0;
}

int SkarnUser::Submit(int functionId, SkarnRequestText const& text, bool post) {
    return SendRequest(functionId, text, post) ? 1 : 0;
}

// Asks for something about the user called name. The parsers of these replies find out through
// TakeOtherUser whether the answer names another user.
int SkarnUser::SendOther(int functionId, const char* name) {
    SkarnRequestText text;
    ::SkarnUser::OtherUserText(text, functionId, static_cast<int>(m_kwi), m_uid, name, false);
    return Submit(functionId, text);
}

// "f|n|i|kwi|u|uid|", then "key|value|" unless skipWhenNone and value is -1.
int SkarnUser::SendWithNumber(int functionId, const char* key, int value, bool skipWhenNone) {
    SkarnRequestText text;
    ::SkarnUser::UserOnlyText(text, functionId, static_cast<int>(m_kwi), m_uid);
    // Only some callers have -1 mean "no number". The others pass false, and their -1 goes out as
    // an ordinary value.
    if (!(skipWhenNone && value == -1)) {
        text.Append("%s|%d|", key, value);
    }
    return Submit(functionId, text);
}

// "f|n|i|kwi|u|uid|d|key": the avatar requests.
int SkarnUser::SendKey(int functionId, const char* key, bool cutStockKey, bool post) {
    if (key == nullptr) {
        return Refuse(functionId);
    }
    // The shortened key lives in this local string, which must last until the text has been built
    // and checked.
    std::string sent = SentKey(key, cutStockKey);
    SkarnRequestText text;
    ::SkarnUser::UserOnlyText(text, functionId, static_cast<int>(m_kwi), m_uid);
    text.Append("d|%s|", sent.c_str());
    text.CheckValues({sent.c_str()});
    if (post) {
        // Gives the size only, not the key or the uploaded data.
        SKN_DEBUG_OUT("[SkarnUser] request %d, %d bytes\n", functionId, SKN_API_STRLEN(text.Text()));
    }
    return Submit(functionId, text, post);
}

int SkarnUser::sendRegister(const char* user, const char* password, const char* email, const char* country,
                            bool emailFlag, const char* d, const char* language, const char* udid) {
    if (user == nullptr || password == nullptr || email == nullptr || country == nullptr) {
        return Refuse(11);
    }
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|p|%s|e|%s|c|%s|ef|%d|o|1|l|%s|", 11, static_cast<int>(m_kwi), user, password, email,
                country, emailFlag ? 1 : 0, SknStr(language));
    // These two fields are left out when null, while a null language still sends its "l" field.
    // The text already ends in '|', so each field adds only its own closing one.
    if (d != nullptr) text.Append("d|%s|", d);
    if (udid != nullptr) text.Append("udid|%s|", udid);
    text.CheckValues({user, password, email, country, language, d, udid});
    SKN_DEBUG_OUT("[SkarnUser] register %s\n", user);
    return Submit(11, text);
}

int SkarnUser::sendChangeUserName(const char* user, const char* password, const char* newName) {
    SkarnRequestText text;
    // The SDK's builder checks the arguments while it writes the text. When it returns false the
    // unfinished text is dropped and the request refused; the other methods of this form work the
    // same way.
    return ::SkarnUser::ChangeUserNameText(text, static_cast<int>(m_kwi), user, password, newName, true)
               ? Submit(14, text)
               : Refuse(14);
}

int SkarnUser::sendChangePassword(const char* user, const char* oldPassword, const char* newPassword,
                                  const char* confirmation) {
    SkarnRequestText text;
    return ::SkarnUser::ChangePasswordText(text, static_cast<int>(m_kwi), user, oldPassword, newPassword, confirmation)
               ? Submit(50, text)
               : Refuse(50);
}

int SkarnUser::sendChangeEmail(const char* user, const char* password, const char* newEmail) {
    SkarnRequestText text;
    return ::SkarnUser::ChangeEmailText(text, static_cast<int>(m_kwi), user, password, newEmail) ? Submit(51, text)
                                                                                                 : Refuse(51);
}

int SkarnUser::sendRetrievalPassword(const char* user) {
    SkarnRequestText text;
    return ::SkarnUser::RetrievalPasswordText(text, static_cast<int>(m_kwi), user) ? Submit(52, text) : Refuse(52);
}

int SkarnUser::sendGetCountry(const char* user, const char* name, bool flag) {
    SkarnRequestText text;
    return ::SkarnUser::GetCountryText(text, static_cast<int>(m_kwi), user, name, flag) ? Submit(53, text)
                                                                                        : Refuse(53);
}

int SkarnUser::sendChangeCountry(const char* user, const char* password, const char* newCountry) {
    SkarnRequestText text;
    return ::SkarnUser::ChangeCountryText(text, static_cast<int>(m_kwi), user, password, newCountry)
               ? Submit(54, text)
               : Refuse(54);
}

int SkarnUser::sendGetUsedApp(const char* user) {
    // A null user means the one logged in, whose id is in m_uid.
    SkarnRequestText text;
    ::SkarnUser::UserOnlyText(text, 57, static_cast<int>(m_kwi), user != nullptr ? user : m_uid);
    return Submit(57, text);
}

int SkarnUser::sendGetUserUID(const char* name) {
    SkarnRequestText text;
    return ::SkarnUser::GetUserUIDText(text, static_cast<int>(m_kwi), m_uid, name, false) ? Submit(58, text)
                                                                                          : Refuse(58);
}

int SkarnUser::sendGetUserState(const char* name) {
    return SendOther(64, name);
}

int SkarnUser::sendGetUserStoreData(const char* key, const char* name) {
    if (key == nullptr) {
        return Refuse(65);
    }
    SkarnRequestText text;
    ::SkarnUser::OtherUserText(text, 65, static_cast<int>(m_kwi), m_uid, nullptr, false);
    // Here the fields bring their own leading '|', unlike those added after UserOnlyText. Key "k1"
    // alone ends the text as "|k|k1"; with the name "ann" it ends as "|k|k1|n|ann|".
    text.Append("|k|%s", key);
    text.CheckValues({key});
    if (name != nullptr) {
        text.Append("|n|%s|", name);
        text.CheckValues({name});
    }
    return Submit(65, text);
}

int SkarnUser::sendSetUserStoreData(const char* key, const char* data) {
    if (key == nullptr) {
        return Refuse(66);
    }
    SkarnRequestText text;
    ::SkarnUser::UserOnlyText(text, 66, static_cast<int>(m_kwi), m_uid);
    text.Append("k|%s|d|%s|", key, SknStr(data));
    text.CheckValues({key, data});
    SKN_DEBUG_OUT("[SkarnUser] request %d, %d bytes\n", 66, SKN_API_STRLEN(text.Text()));
    // The data travels as a post request, and the debug line above gives its size rather than its
    // content.
    return Submit(66, text, true);
}

int SkarnUser::sendGetReputation(const char* name) {
    return SendOther(67, name);
}

int SkarnUser::sendPointUserReputation(const char* name, int value) {
    SkarnRequestText text;
    return ::SkarnUser::PointReputationText(text, static_cast<int>(m_kwi), m_uid, name, value, false)
               ? Submit(68, text)
               : Refuse(68);
}

int SkarnUser::sendGetUserBestScore(const char* name) {
    return SendOther(69, name);
}

int SkarnUser::sendDelUserStoreData(const char* key) {
    if (key == nullptr) {
        return Refuse(72);
    }
    SkarnRequestText text;
    ::SkarnUser::UserOnlyText(text, 72, static_cast<int>(m_kwi), m_uid);
    text.Append("k|%s|", key);
    text.CheckValues({key});
    return Submit(72, text);
}

int SkarnUser::sendGetUserInfo(const char* name) {
    return SendOther(81, name);
}

int SkarnUser::sendUpdateUserInfo(const char* email, int emailFlag, const char* country, const char* firstName,
                                  const char* lastName, int sex, const char* birthday) {
    SkarnRequestText text;
    return ::SkarnUser::UpdateUserInfoText(text, static_cast<int>(m_kwi), m_uid, email, emailFlag, country,
                                           firstName, lastName, sex, birthday)
               ? Submit(82, text)
               : Refuse(82);
}

int SkarnUser::sendGetAdvRSS(int product) {
    SkarnRequestText text;
    ::SkarnUser::UserOnlyText(text, 88, static_cast<int>(m_kwi), m_uid);
    // With -1 the product field is left out, so the request names no product.
    if (product != -1) {
        text.Append("p|%d|", product);
    }
    return Submit(88, text, true);
}

int SkarnUser::sendGetAdvAttachment(int attachment) {
    return SendWithNumber(89, "a", attachment, false);
}

int SkarnUser::sendGetGeneralCondition(const char* language) {
    SkarnRequestText text;
    ::SkarnUser::UserOnlyText(text, 98, static_cast<int>(m_kwi), "77172");
    text.Append("l|%s|", SknStr(language));
    text.CheckValues({language});
    return Submit(98, text);
}

int SkarnUser::sendGetAttention() {
    SkarnRequestText text;
    ::SkarnUser::UserOnlyText(text, 99, static_cast<int>(m_kwi), m_uid);
    return Submit(99, text);
}

int SkarnUser::sendGetUserGameList(const char* name, int d, int l) {
    SkarnRequestText text;
    return ::SkarnUser::GameListText(text, static_cast<int>(m_kwi), m_uid, name, d, l, false) ? Submit(63, text)
                                                                                              : Refuse(63);
}

int SkarnUser::sendGetUserPhoto(const char* name) {
    return SendOther(70, name);
}

int SkarnUser::sendUploadUserPhoto(const char* data) {
    return SendKey(71, data, true, true);
}

int SkarnUser::sendGetUserTrophy(const char* name) {
    return SendOther(79, name);
}

int SkarnUser::sendSetUserTrophy(int value) {
    return SendWithNumber(80, "d", value, false);
}

int SkarnUser::sendGetTrophyIcon(int trophy) {
    return SendWithNumber(84, "t", trophy, false);
}

int SkarnUser::sendAwardTrophy(const int* ids, int count) {
    if (ids == nullptr || count < 1) {
        return Refuse(85);
    }
    std::string list;
    for (int i = 0; i < count; ++i) {
        // The ids are joined by commas with none at the end: 3, 7 and 12 become "3,7,12".
        list += (i > 0 ? "," : "") + std::to_string(ids[i]);
    }
    SkarnRequestText text;
    ::SkarnUser::UserOnlyText(text, 85, static_cast<int>(m_kwi), m_uid);
    text.Append("t|%s|", list.c_str());
    return Submit(85, text);
}

int SkarnUser::sendGetGameTrophyList(int product) {
    return SendWithNumber(86, "p", product, true);
}

int SkarnUser::sendGetUserGameTrophyList(int product, const char* name) {
    SkarnRequestText text;
    ::SkarnUser::OtherUserText(text, 87, static_cast<int>(m_kwi), m_uid, nullptr, false);
    if (product != -1) {
        // The leading '|' follows the same pattern as in sendGetUserStoreData; product and name
        // can each be left out on their own.
        text.Append("|p|%d", product);
    }
    if (name != nullptr) {
        text.Append("|n|%s|", name);
        text.CheckValues({name});
    }
    return Submit(87, text);
}

int SkarnUser::sendGetGameIcon(int product) {
    return SendWithNumber(90, "p", product, true);
}

int SkarnUser::sendDownloadAvatar(const char* key) {
    return SendKey(101, key, true, false);
}

int SkarnUser::sendDelCustomAvatar(const char* key) {
    // The key goes out whole here, whereas sendDownloadAvatar shortens a stock key.
    return SendKey(102, key, false, false);
}

int SkarnUser::sendGetAvatarList() {
    SkarnRequestText text;
    ::SkarnUser::OtherUserText(text, 103, static_cast<int>(m_kwi), m_uid, nullptr, false);
    return Submit(103, text);
}

// ---- replies

int SkarnUser::Token(const char* payload, int index, char* out, int size) const {
    return getValue(payload, out, size, index, '|');
}

int SkarnUser::TokenInt(const char* payload, int index) const {
    char field[32];
    Token(payload, index, field, sizeof(field));
    return SKN_API_ATOI(field);
}

void SkarnUser::ClearProfile() {
    // Replies 81, 53 and 70 write to some of these same members, so a new profile starts by
    // dropping whatever they left.
    char** texts[] = {&m_userNumber, &m_userName, &m_email,    &m_country,         &m_firstName,
                      &m_lastName,   &m_birthday, &m_avatarId, &m_avatarUpdateTime};
    for (char** text : texts) {
        Drop(*text);
    }
    m_emailFlag = false;
    m_sex = false;
    m_onlineTime = 0;
    m_totalTrophy = 0;
}

// Returns the index of the first field after the optional user prefix, which is 2 when the reply
// names another user. m_otherName is dropped on every call, so after a reply without that prefix
// it is null rather than the name from an earlier one.
int SkarnUser::TakeOtherUser(const char* payload) {
    Drop(m_otherName);
    char name[kNameSize];
    int p = ::SkarnUser::ReadOtherUserPrefix(payload, name);
    if (p == 2) {
        Keep(m_otherName, name, kNameSize);
    }
    return p;
}

void SkarnUser::ParseUserInfo(const char* payload) {
    ClearProfile();
    int p = TakeOtherUser(payload);
    // An empty reply leaves the cleared profile as it is.
    if (payload[0] == '\0') {
        return;
    }
    char value[kTextSize];
    auto at = [&](int k) -> const char* {
        // Names and values alternate, and this reads the values only. With p at 0, at(0) is field
        // 1 and at(3) is field 7; with p at 2 they are fields 3 and 9.
        Token(payload, p + 1 + 2 * k, value, sizeof(value));
        return value;
    };
    // All at() calls share one buffer, so each value must be copied or converted before the next
    // call overwrites it.
    Keep(m_userNumber, at(0), kNameSize);
    Keep(m_userName, at(1), kNameSize);
    Keep(m_email, at(2), kTextSize);
    m_emailFlag = SKN_API_ATOI(at(3)) != 0;
    Keep(m_country, at(4), kTextSize);
    Keep(m_avatarId, at(5), kAvatarIdSize);
    Keep(m_avatarUpdateTime, at(6), kTextSize);
    m_reputation = SKN_API_ATOI(at(7));
    Keep(m_firstName, at(8), kTextSize);
    Keep(m_lastName, at(9), kTextSize);
    m_sex = SKN_API_ATOI(at(10)) != 0;
    Keep(m_birthday, at(11), kTextSize);
    m_onlineTime = SKN_API_ATOI(at(12));
    m_totalTrophy = SKN_API_ATOI(at(13));
    // Must come after both the key and its time have been stored, as the rule uses the two
    // together.
    ApplyAvatarKeyRule(m_avatarId, kAvatarIdSize, m_avatarUpdateTime);
}

// Everything is reset first, so a reply that stops early leaves the user offline with no game.
// With p at 0, "t|0|a|12^Chess^5" gives online, game id "12", name "Chess" and trophy 5, while
// "t|1" gives offline.
void SkarnUser::ParseUserState(const char* payload, int p) {
    m_online = false;
    Drop(m_gamePid);
    Drop(m_gameName);
    m_gameTrophy = -1;
    char field[kTextSize * 3];
    Token(payload, p, field, sizeof(field));
    if (strcmp(field, "t") != 0) {
        return;
    }
    // Only the number 1 means offline; a missing or unreadable number counts as 0 and so as
    // online.
    m_online = TokenInt(payload, p + 1) != 1;
    Token(payload, p + 2, field, sizeof(field));
    if (!m_online || strcmp(field, "a") != 0) {
        return;
    }
    Token(payload, p + 3, field, sizeof(field));
    char part[kTextSize];
    getValue(field, part, sizeof(part), 0, '^');
    Keep(m_gamePid, part, kTextSize);
    getValue(field, part, sizeof(part), 1, '^');
    Keep(m_gameName, part, kTextSize);
    // The 8 limits the number to 7 characters, although part itself is larger.
    getValue(field, part, 8, 2, '^');
    m_gameTrophy = SKN_API_ATOI(part);
}

void SkarnUser::ParsePhoto(const char* payload, int p) {
    Drop(m_otherAvatar);
    Drop(m_otherAvatarTime);
    char id[kPhotoSize];
    char time[kPhotoSize];
    // A name stands before each value, so the key is the second field after the prefix and the
    // time the fourth.
    Token(payload, p == 2 ? 3 : 1, id, sizeof(id));
    Token(payload, p == 2 ? 5 : 3, time, sizeof(time));
    if (p == 2) {
        Keep(m_otherAvatar, id, kPhotoSize);
        Keep(m_otherAvatarTime, time, kPhotoSize);
        ApplyAvatarKeyRule(m_otherAvatar, kPhotoSize, m_otherAvatarTime);
    } else {
        // Without a user prefix the photo is the user's own and replaces the avatar in the
        // profile. The other user's avatar was dropped above and stays null.
        Keep(m_avatarId, id, kAvatarIdSize);
        Keep(m_avatarUpdateTime, time, kTextSize);
        ApplyAvatarKeyRule(m_avatarId, kPhotoSize, m_avatarUpdateTime);
    }
}

void SkarnUser::ClearGames() {
    delete[] m_games;
    m_games = nullptr;
    m_gameCount = 0;
}

void SkarnUser::ClearAvatars() {
    delete[] m_avatars;
    m_avatars = nullptr;
    m_avatarCount = 0;
}

void SkarnUser::ParseAvatarList(const char* payload) {
    ClearAvatars();
    if (payload[0] == '\0') {
        return;
    }
    // Entries are counted by their separators: "a^x^1|b^y^0|" has two bars, which makes 3, less 1
    // for the closing bar, so 2 entries.
    int count = 1;
    for (const char* c = payload; *c != '\0'; ++c) {
        if (*c == '|') ++count;
    }
    if (payload[strlen(payload) - 1] == '|') {
        --count;   // a closing '|' ends the last entry
    }
    if (count > kMaxListEntries) count = kMaxListEntries;
    m_avatars = new Avatar[static_cast<size_t>(count)];
    // Zeroing leaves each text terminated and each state 0 before the entries are read.
    memset(m_avatars, 0, sizeof(Avatar) * static_cast<size_t>(count));
    m_avatarCount = count;
    for (int i = 0; i < count; ++i) {
        char entry[kTextSize * 3];
        char state[8];
        Token(payload, i, entry, sizeof(entry));
        getValue(entry, m_avatars[i].key, kTextSize, 0, '^');
        getValue(entry, m_avatars[i].time, kTextSize, 1, '^');
        getValue(entry, state, sizeof(state), 2, '^');
        m_avatars[i].state = SKN_API_ATOI(state);
        // Applied per entry, once its key and time have both been read.
        ApplyAvatarKeyRule(m_avatars[i].key, kTextSize, m_avatars[i].time);
    }
}

bool SkarnUser::OnUpdateSuccess(int functionId) {
    const char* payload = GetResponseRest();
    int length = GetResponseRestLength();
    bool empty = payload[0] == '\0';
    switch (functionId) {
    case 81:
        ParseUserInfo(payload);
        break;
    case 64:
        ParseUserState(payload, TakeOtherUser(payload));
        break;
    case 65: {
        int p = TakeOtherUser(payload);
        Drop(m_userData);
        if (!empty) {
            // A single field cannot be longer than the whole reply, so a buffer of the reply's
            // size holds stored data of any length uncut.
            char* data = new char[strlen(payload) + 1];
            Token(payload, p, data, static_cast<int>(strlen(payload) + 1));
            m_userData = data;
        }
        break;
    }
    case 67: {
        int p = TakeOtherUser(payload);
        // An empty reply keeps the old reputation; best score and user trophy below behave the
        // same way.
        if (!empty) {
            char item[256];
            Token(payload, p, item, sizeof(item));
            ::SkarnUser::ReadReputation(item, m_reputation, m_badReputation, m_goodReputation);
        }
        break;
    }
    case 69: {
        int p = TakeOtherUser(payload);
        if (!empty) m_bestScore = TokenInt(payload, p);
        break;
    }
    case 79: {
        int p = TakeOtherUser(payload);
        if (!empty) m_userTrophy = TokenInt(payload, p);
        break;
    }
    case 53: {
        char country[kTextSize];
        // Field 0 is the name and field 1 the country, which replaces the one in the profile.
        Token(payload, 1, country, sizeof(country));
        Keep(m_country, country, kTextSize);
        break;
    }
    case 99:
        Drop(m_attention);
        // The whole reply is the text here, '|' included, and size 0 keeps it at full length.
        if (!empty) Keep(m_attention, payload, 0);
        break;
    case 63: {
        int p = TakeOtherUser(payload);
        // The old list must be freed before ReadGameList puts a new array into m_games, or it
        // would leak.
        ClearGames();
        if (!empty) m_gameCount = ::SkarnUser::ReadGameList(payload, p, kMaxListEntries, &m_games);
        break;
    }
    case 70:
        ParsePhoto(payload, TakeOtherUser(payload));
        break;
    case 103:
        ParseAvatarList(payload);
        break;
    default:
        break;
    }
    // Replies without a case of their own also end here, so the receiver gets their raw payload.
    ReportSuccess(functionId, payload, length);
    return true;
}

// ---- getters and setters

int SkarnUser::getUserNumber() const {
    // Gives 0 both when no number is held and when the text does not start with one.
    return m_userNumber != nullptr ? SKN_API_ATOI(m_userNumber) : 0;
}

void SkarnUser::setUserNumber(const char* number) {
    Keep(m_userNumber, number, kNameSize);
}

void SkarnUser::setPassword(const char* password) {
    // Null leaves the old password in place, unlike setUserNumber, where null clears the number.
    if (password != nullptr) {
        Keep(m_password, password, 0);
    }
}

}  // namespace nuvelo
