/*
 * Builds the pipe-separated request texts for account and profile calls, sends them, and copies
 * the replies into members that the getters expose. A send method usually lets a static builder
 * check the arguments and write the text, then passes it to Send, or to Refuse when the builder
 * returns false. OnUpdateSuccess later picks a process method by function id, and that method
 * reads the payload by token position. The id in the builder, in Send and in the switch must
 * agree, or a reply lands in the wrong parser. Several replies share m_otherName, so the old name
 * has to go before a new reply is read.
 */
#include "Online/SkarnUser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Online/Porting.h"

// Pointers start null and plain counters at 0. m_state, m_stateKwi, m_bestScore, m_trophyIconKind
// and m_liveFeedCount start at -1 instead, so a 0 read from a reply differs from the starting
// value.
SkarnUser::SkarnUser()
    : m_lookedUpUID(nullptr),
      m_value0(nullptr),
      m_userName(nullptr),
      m_password(nullptr),
      m_email(nullptr),
      m_emailFlag(false),
      m_country(nullptr),
      m_avatarKey(nullptr),
      m_avatarLastUpdate(nullptr),
      m_firstName(nullptr),
      m_lastName(nullptr),
      m_sex(false),
      m_birthday(nullptr),
      m_onlineTime(0),
      m_totalTrophy(0),
      m_value14(nullptr),
      m_gameCount(0),
      m_games(nullptr),
      m_state(-1),
      m_stateKwi(-1),
      m_stateText(nullptr),
      m_reputation(0.0),
      m_badReputation(0),
      m_goodReputation(0),
      m_trophy(0),
      m_bestScore(-1),
      m_otherName(nullptr),
      m_conditionsD(nullptr),
      m_conditionsT(nullptr),
      m_chatWarning(nullptr),
      m_otherAvatarKey(nullptr),
      m_otherAvatarLastUpdate(nullptr),
      m_avatarData(nullptr),
      m_otherAvatarData(nullptr),
      m_userData(nullptr),
      m_avatarCount(0),
      m_avatarKeys(nullptr),
      m_avatarDates(nullptr),
      m_avatarStatus(nullptr),
      m_gameIconData(nullptr),
      m_gameIconShort(nullptr),
      m_gameIconNumber(0),
      m_trophyIconKind(-1),
      m_trophyIcon0(nullptr),
      m_trophyIcon1(nullptr),
      m_liveFeedCount(-1),
      m_liveFeedsHeld(0),
      m_liveFeeds(nullptr),
      m_rssAttachment(nullptr) {
    // These calls sit in the body so that the members above already have their starting values
    // when they run.
    LoadConfig();
    CreateHttp();
}

// The three clear methods null what they free. That is why m_otherName can be deleted by all of
// them in turn: delete[] on null does nothing.
SkarnUser::~SkarnUser() {
    clearUserInformation();
    clearUserState();
    clearUserGameList();
    delete[] m_lookedUpUID;
    delete[] m_password;
    delete[] m_conditionsD;
    delete[] m_conditionsT;
    delete[] m_chatWarning;
    clearAvatarList();
    clearLiveFeeds();
    // These texts are covered by none of the clear methods defined above, so they are freed from
    // one list. A new char* member needs a place here or in a clear method, or it leaks.
    char* texts[] = {m_otherAvatarKey, m_otherAvatarLastUpdate, m_avatarData,  m_otherAvatarData, m_userData,
                     m_gameIconData,   m_gameIconShort,         m_trophyIcon0, m_trophyIcon1,     m_rssAttachment};
    for (char* text : texts) delete[] text;
}

// A new zero-filled text of size bytes holding value, cut to fit.
void SkarnUser::SetText(char*& field, int size, const char* value) {
    // The old text is freed before value is read, so value must not point into field. The callers
    // in this file pass stack buffers.
    delete[] field;
    field = new char[static_cast<size_t>(size)];
    memset(field, 0, static_cast<size_t>(size));
    const char* text = SknStr(value);
    // At most size - 1 bytes are copied, so the last zero from memset remains as the terminator.
    // With size 16, a 20-byte name keeps its first 15 bytes.
    memcpy(field, text, strnlen(text, static_cast<size_t>(size) - 1));
}

// Extracts the token as text and then converts it. A size above 256 is cut to the local buffer, so
// that getValue is never told of more room than there is.
int SkarnUser::FieldInt(const char* payload, int index, int size) {
    char field[256];
    if (size > static_cast<int>(sizeof(field))) size = sizeof(field);
    getValue(payload, field, size, index, '|');
    return SKN_API_ATOI(field);
}

void SkarnUser::setPassword(const char* password) {
    // Copying before deleting lets a caller pass the result of getPassword() back in; the other
    // order would read freed memory.
    char* copy = SKN_API_STRNEW(password);
    delete[] m_password;
    m_password = copy;
}

// Resets the profile, but leaves m_reputation alone although processUserInformation writes it too.
// The other user's name is dropped as well, so a name from a reply must be stored after this call,
// not before.
void SkarnUser::clearUserInformation() {
    // The list holds addresses so that the loop nulls the members themselves. A list of plain
    // pointers would null only the copies and leave the members dangling.
    char** texts[] = {&m_value0, &m_userName, &m_email, &m_country, &m_avatarKey, &m_avatarLastUpdate,
                      &m_firstName, &m_lastName, &m_birthday, &m_value14, &m_otherName};
    for (char** text : texts) {
        delete[] *text;
        *text = nullptr;
    }
    m_onlineTime = 0;
    m_totalTrophy = 0;
    m_emailFlag = false;
    m_sex = false;
}

void SkarnUser::clearUserState() {
    delete[] m_stateText;
    m_stateText = nullptr;
    delete[] m_otherName;
    m_otherName = nullptr;
    // processUserState leaves these at -1 when the reply lacks the tags it looks for.
    m_state = -1;
    m_stateKwi = -1;
}

void SkarnUser::clearUserGameList() {
    delete[] m_games;
    m_games = nullptr;
    delete[] m_otherName;
    m_otherName = nullptr;
    // The count goes to 0 together with the array, since the game getters use both to judge an
    // index.
    m_gameCount = 0;
}

// Null for an index outside the list or before a list has arrived: with 3 games, i = 3 gives null.
// The pointer leads into m_games, so it dies when the next list is read.
const char* SkarnUser::getUserGamePID(int i) const {
    return (m_games != nullptr && i >= 0 && i < m_gameCount) ? m_games[i].pid : nullptr;
}

const char* SkarnUser::getUserGameName(int i) const {
    return (m_games != nullptr && i >= 0 && i < m_gameCount) ? m_games[i].name : nullptr;
}

// A bad index gives -1, which keeps it apart from a game with 0 trophies.
int SkarnUser::getUserGameTrophy(int i) const {
    return (m_games != nullptr && i >= 0 && i < m_gameCount) ? m_games[i].trophy : -1;
}

// ---- request texts

void SkarnUser::BeginRequest(SkarnRequestText& text, int functionId, int kwi, const char* user) {
    // Function id 14, kwi 7 and user "bob" give "f|14|i|7|u|bob|". Because the text ends with '|',
    // whatever a caller appends must start directly with a key.
    text.Append("f|%d|i|%d|u|%s|", functionId, kwi, SknStr(user));
    // Strings supplied by a caller are also handed to CheckValues, here and in the builders below.
    // Keep that pairing when adding a field.
    text.CheckValues({user});
}

// The leading '|' closes the last value, which GameListText and OtherUserText leave open. After
// BeginRequest it would double the separator. A null name adds nothing, and the text then ends
// without a '|'.
void SkarnUser::AppendOtherUser(SkarnRequestText& text, const char* name, bool byNumber) {
    if (name != nullptr) {
        text.Append(byNumber ? "|un|%s|" : "|n|%s|", name);
        text.CheckValues({name});
    }
}

bool SkarnUser::ChangeUserNameText(SkarnRequestText& text, int kwi, const char* user, const char* password,
                                   const char* newName, bool o) {
    // Only null is refused; an empty string still goes into the request.
    if (user == nullptr || password == nullptr || newName == nullptr) return false;
    BeginRequest(text, 14, kwi, user);
    text.Append("p|%s|nu|%s|o|%d|", password, newName, o ? 1 : 0);
    text.CheckValues({password, newName});
    return true;
}

bool SkarnUser::ChangePasswordText(SkarnRequestText& text, int kwi, const char* user, const char* password,
                                   const char* newPassword, const char* verifyPassword) {
    // A new password that differs from its repetition is refused here, before a request is made.
    // The null tests come first because strcmp needs real strings.
    if (user == nullptr || password == nullptr || newPassword == nullptr || verifyPassword == nullptr ||
        strcmp(newPassword, verifyPassword) != 0) {
        return false;
    }
    BeginRequest(text, 50, kwi, user);
    text.Append("p|%s|np|%s|vp|%s|", password, newPassword, verifyPassword);
    text.CheckValues({password, newPassword, verifyPassword});
    return true;
}

bool SkarnUser::ChangeEmailText(SkarnRequestText& text, int kwi, const char* user, const char* password,
                                const char* newEmail) {
    if (user == nullptr || password == nullptr || newEmail == nullptr) return false;
    BeginRequest(text, 51, kwi, user);
    text.Append("p|%s|ne|%s|", password, newEmail);
    text.CheckValues({password, newEmail});
    return true;
}

bool SkarnUser::RetrievalPasswordText(SkarnRequestText& text, int kwi, const char* user) {
    if (user == nullptr) return false;
    BeginRequest(text, 52, kwi, user);
    return true;
}

// user is required, n is optional, and nf is written either way as 0 or 1. With kwi 7, user "bob",
// n null and nf true the text is "f|53|i|7|u|bob|nf|1|".
bool SkarnUser::GetCountryText(SkarnRequestText& text, int kwi, const char* user, const char* n, bool nf) {
    if (user == nullptr) return false;
    BeginRequest(text, 53, kwi, user);
    if (n != nullptr) {
        text.Append("n|%s|", n);
        text.CheckValues({n});
    }
    text.Append("nf|%d|", nf ? 1 : 0);
    return true;
}

bool SkarnUser::ChangeCountryText(SkarnRequestText& text, int kwi, const char* user, const char* password,
                                  const char* newCountry) {
    if (user == nullptr || password == nullptr || newCountry == nullptr) return false;
    BeginRequest(text, 54, kwi, user);
    text.Append("p|%s|nc|%s|", password, newCountry);
    text.CheckValues({password, newCountry});
    return true;
}

void SkarnUser::UserOnlyText(SkarnRequestText& text, int functionId, int kwi, const char* user) {
    BeginRequest(text, functionId, kwi, user);
}

bool SkarnUser::GetUserUIDText(SkarnRequestText& text, int kwi, const char* uid, const char* name, bool byNumber) {
    if (name == nullptr) return false;
    BeginRequest(text, 58, kwi, uid);
    // byNumber changes only the key, "un" or "n"; the value is the same string. There is no
    // leading '|' because BeginRequest has already written one.
    text.Append(byNumber ? "un|%s|" : "n|%s|", name);
    text.CheckValues({name});
    return true;
}

bool SkarnUser::GameListText(SkarnRequestText& text, int kwi, const char* uid, const char* name, int d, int l,
                             bool byNumber) {
    // Zero is accepted for both; only negative values are refused.
    if (d < 0 || l < 0) return false;
    // BeginRequest is not used because the text must stay open after the last number for
    // AppendOtherUser. With kwi 7, uid "5", d 0, l 10 and name "bob" the result is
    // "f|63|i|7|u|5|d|0|l|10|n|bob|".
    text.Append("f|%d|i|%d|u|%s|d|%d|l|%d", 63, kwi, SknStr(uid), d, l);
    text.CheckValues({uid});
    AppendOtherUser(text, name, byNumber);
    return true;
}

// Common text of requests 64, 67, 69 and 81, which differ only in the function id. It cannot fail,
// because a missing name is a valid case.
void SkarnUser::OtherUserText(SkarnRequestText& text, int functionId, int kwi, const char* uid, const char* name,
                              bool byNumber) {
    text.Append("f|%d|i|%d|u|%s", functionId, kwi, SknStr(uid));
    text.CheckValues({uid});
    AppendOtherUser(text, name, byNumber);
}

bool SkarnUser::PointReputationText(SkarnRequestText& text, int kwi, const char* uid, const char* name, int r,
                                    bool byNumber) {
    // r must be exactly 1 or 5; the values between them are refused as well.
    if (name == nullptr || (r != 1 && r != 5)) return false;
    BeginRequest(text, 68, kwi, uid);
    text.Append(byNumber ? "un|%s|r|%d|" : "n|%s|r|%d|", name, r);
    text.CheckValues({name});
    return true;
}

bool SkarnUser::UpdateUserInfoText(SkarnRequestText& text, int kwi, const char* uid, const char* email,
                                   int emailFlag, const char* country, const char* firstName, const char* lastName,
                                   int sex, const char* birthday) {
    // Null texts and -1 numbers mean "not given", and an update with nothing given is refused. A 0
    // for emailFlag or sex is a real value and is sent.
    if (email == nullptr && emailFlag == -1 && country == nullptr && firstName == nullptr && lastName == nullptr &&
        sex == -1 && birthday == nullptr) {
        return false;
    }
    text.Append("f|%d|i|%d|u|%s", 82, kwi, SknStr(uid));
    // Each given field brings its own leading '|', so any choice of fields joins up. With kwi 7,
    // uid "5" and only sex 1 the text is "f|82|i|7|u|5|sex|1".
    if (email != nullptr) text.Append("|email|%s", email);
    if (emailFlag != -1) text.Append("|email_flag|%d", emailFlag);
    if (country != nullptr) text.Append("|country|%s", country);
    if (firstName != nullptr) text.Append("|firstname|%s", firstName);
    if (lastName != nullptr) text.Append("|lastname|%s", lastName);
    if (sex != -1) text.Append("|sex|%d", sex);
    if (birthday != nullptr) text.Append("|birthday|%s|", birthday);
    text.CheckValues({uid, email, country, firstName, lastName, birthday});
    return true;
}

// ---- requests

int SkarnUser::Refuse(int functionId) {
    // Nothing is sent. The caller gets the same 0 that Send returns when SendRequest fails; what
    // marks a refusal is the code -100 reported here.
    ReportFailure(functionId, -100);
    return 0;
}

int SkarnUser::Send(int functionId, SkarnRequestText const& text, bool post) {
    return SendRequest(functionId, text, post) ? 1 : 0;
}

// Serves the requests that may concern either user. m_uid goes in as the "u" value even when a
// name is given, and no argument is refused.
int SkarnUser::SendOtherUserRequest(int functionId, const char* name, bool byNumber) {
    SkarnRequestText text;
    OtherUserText(text, functionId, static_cast<int>(m_kwi), m_uid, name, byNumber);
    return Send(functionId, text);
}

int SkarnUser::sendChangeUserName(const char* user, const char* password, const char* newName, bool o) {
    SkarnRequestText text;
    // The builder runs as the condition, so the text is filled before Send reads it. The 14 must
    // equal the id written inside ChangeUserNameText, as that id goes out in the text while this
    // one goes to SendRequest. The send methods below that can refuse mostly follow this pattern.
    return ChangeUserNameText(text, static_cast<int>(m_kwi), user, password, newName, o) ? Send(14, text) : Refuse(14);
}

int SkarnUser::sendChangePassword(const char* user, const char* password, const char* newPassword,
                                  const char* verifyPassword) {
    SkarnRequestText text;
    return ChangePasswordText(text, static_cast<int>(m_kwi), user, password, newPassword, verifyPassword)
               ? Send(50, text)
               : Refuse(50);
}

int SkarnUser::sendChangeEmail(const char* user, const char* password, const char* newEmail) {
    SkarnRequestText text;
    return ChangeEmailText(text, static_cast<int>(m_kwi), user, password, newEmail) ? Send(51, text) : Refuse(51);
}

int SkarnUser::sendRetrievalPassword(const char* user) {
    SkarnRequestText text;
    return RetrievalPasswordText(text, static_cast<int>(m_kwi), user) ? Send(52, text) : Refuse(52);
}

int SkarnUser::sendGetCountry(const char* user, const char* n, bool nf) {
    SkarnRequestText text;
    return GetCountryText(text, static_cast<int>(m_kwi), user, n, nf) ? Send(53, text) : Refuse(53);
}

int SkarnUser::sendChangeCountry(const char* user, const char* password, const char* newCountry) {
    SkarnRequestText text;
    return ChangeCountryText(text, static_cast<int>(m_kwi), user, password, newCountry) ? Send(54, text) : Refuse(54);
}

int SkarnUser::sendGetUsedApp(const char* user) {
    SkarnRequestText text;
    // Without a user the request falls back to the logged-in user's id.
    UserOnlyText(text, 57, static_cast<int>(m_kwi), user != nullptr ? user : m_uid);
    return Send(57, text);
}

int SkarnUser::sendGetUserUID(const char* name, bool byNumber) {
    SkarnRequestText text;
    return GetUserUIDText(text, static_cast<int>(m_kwi), m_uid, name, byNumber) ? Send(58, text) : Refuse(58);
}

int SkarnUser::sendGetUserGameList(const char* name, int d, int l, bool byNumber) {
    SkarnRequestText text;
    return GameListText(text, static_cast<int>(m_kwi), m_uid, name, d, l, byNumber) ? Send(63, text) : Refuse(63);
}

int SkarnUser::sendGetUserState(const char* name, bool byNumber) {
    return SendOtherUserRequest(64, name, byNumber);
}

int SkarnUser::sendGetReputation(const char* name, bool byNumber) {
    return SendOtherUserRequest(67, name, byNumber);
}

int SkarnUser::sendPointUserReputation(const char* name, int r, bool byNumber) {
    SkarnRequestText text;
    return PointReputationText(text, static_cast<int>(m_kwi), m_uid, name, r, byNumber) ? Send(68, text) : Refuse(68);
}

int SkarnUser::sendGetUserBestScore(const char* name, bool byNumber) {
    return SendOtherUserRequest(69, name, byNumber);
}

int SkarnUser::sendGetUserInfo(const char* name, bool byNumber) {
    return SendOtherUserRequest(81, name, byNumber);
}

int SkarnUser::sendUpdateUserInfo(const char* email, int emailFlag, const char* country, const char* firstName,
                                  const char* lastName, int sex, const char* birthday) {
    SkarnRequestText text;
    return UpdateUserInfoText(text, static_cast<int>(m_kwi), m_uid, email, emailFlag, country, firstName, lastName,
                              sex, birthday)
               ? Send(82, text)
               : Refuse(82);
}

int SkarnUser::sendSetUserState(int a) {
    // Only 2 and 3 can be set. The test comes before any text is built.
    if (a < 2 || a > 3) return Refuse(97);
    SkarnRequestText text;
    BeginRequest(text, 97, static_cast<int>(m_kwi), m_uid);
    text.Append("a|%d|", a);
    return Send(97, text);
}

int SkarnUser::sendGetGeneralConditions(const char* language) {
    SkarnRequestText text;
    BeginRequest(text, 98, static_cast<int>(m_kwi), m_uid);
    text.Append("l|%s|", SknStr(language));
    text.CheckValues({language});
    // post is true here, while the other sends in this file keep the default false.
    return Send(98, text, true);
}

int SkarnUser::sendGetChatWarning() {
    SkarnRequestText text;
    UserOnlyText(text, 99, static_cast<int>(m_kwi), m_uid);
    return Send(99, text);
}

int SkarnUser::sendSetUserMind(const char* mind) {
    // Null, empty and over-long texts end here with 0 and no ReportFailure call. strlen counts
    // bytes, so 255 is a limit in bytes, not characters.
    if (mind == nullptr || mind[0] == '\0' || strlen(mind) > static_cast<size_t>(kMaxMindLength)) {
        return 0;
    }
    SkarnRequestText text;
    BeginRequest(text, 110, static_cast<int>(m_kwi), m_uid);
    text.Append("mind|%s|", mind);
    text.CheckValues({mind});
    return Send(110, text);
}

// ---- replies

int SkarnUser::ReadOtherUserPrefix(const char* payload, char* name) {
    // Emptied first so that a payload without a prefix yields "". The caller's buffer must hold
    // kNameSize bytes.
    name[0] = '\0';
    char field[kNameSize + 1];
    getValue(payload, field, sizeof(field), 0, '|');
    // "n|bob|12" stores "bob" and returns 2, the index of "12". A plain "12" returns 0, so callers
    // can use the result directly as the first data index.
    if (strcmp(field, "n") == 0) {
        getValue(payload, name, kNameSize, 1, '|');
        return 2;
    }
    return 0;
}

int SkarnUser::OtherUserPrefix(const char* payload) {
    char name[kNameSize];
    int first = ReadOtherUserPrefix(payload, name);
    // Without a prefix m_otherName is not touched, so an earlier name would survive. Callers
    // therefore have it cleared before they come here.
    if (first == 2) {
        SetText(m_otherName, kNameSize, name);
    }
    return first;
}

// "4.5,2,9" gives reputation 4.5, bad 2 and good 9. The order is fixed; no tags are checked.
void SkarnUser::ReadReputation(const char* item, double& reputation, int& bad, int& good) {
    char part[128];
    getValue(item, part, sizeof(part), 0, ',');
    reputation = SKN_API_ATOF(part);
    getValue(item, part, sizeof(part), 1, ',');
    bad = SKN_API_ATOI(part);
    getValue(item, part, sizeof(part), 2, ',');
    good = SKN_API_ATOI(part);
}

int SkarnUser::ReadGameList(const char* payload, int first, int most, SkarnUserGame** games) {
    *games = nullptr;
    // There is one more field than there are separators. "n|bob|p1^Chess^3" has two '|', so three
    // fields, and with first 2 that leaves one game. The payload must not be null, and an empty
    // one would still count as one field, so processUserGameList filters both out beforehand.
    int fields = 1;
    for (const char* p = payload; *p != '\0'; ++p) {
        if (*p == '|') ++fields;
    }
    int count = fields - first;
    // Entries beyond the limit are dropped from the end of the list.
    if (count > most) count = most;
    if (count <= 0) {
        return 0;
    }
    *games = new SkarnUserGame[static_cast<size_t>(count)];
    // Zeroing the array as raw bytes works only while SkarnUserGame stays plain data. A member
    // with a constructor of its own would be overwritten.
    memset(*games, 0, sizeof(SkarnUserGame) * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        char entry[kLongTextSize];
        char trophy[8];
        // The text is split in two levels: '|' separates the games, '^' the parts of one game.
        // Product, name and trophy count of a game share the 256 bytes of entry, so a very long
        // name can crowd out the count.
        getValue(payload, entry, sizeof(entry), first + i, '|');
        getValue(entry, (*games)[i].pid, SkarnUserGame::kTextSize, 0, '^');
        getValue(entry, (*games)[i].name, SkarnUserGame::kTextSize, 1, '^');
        getValue(entry, trophy, sizeof(trophy), 2, '^');
        (*games)[i].trophy = SKN_API_ATOI(trophy);
    }
    return count;
}

void SkarnUser::processUserInformation(const char* payload) {
    // Clearing comes before the payload test, so an empty reply leaves an empty profile and not
    // the previous user's data.
    clearUserInformation();
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    // Values sit at every second token, and the tokens between them are skipped unchecked, so the
    // order of the reply is what counts. The first value is token 1, or token 3 after "n|name|".
    int first = OtherUserPrefix(payload) == 2 ? 3 : 1;
    char value[kLongTextSize];
    // Value k is token first + 2 * k: the user name, k = 1, is token 3 without a prefix and token
    // 5 with one. All calls share one buffer, so a result must be used before the next call
    // overwrites it.
    auto at = [&](int k) -> const char* {
        getValue(payload, value, sizeof(value), first + 2 * k, '|');
        return value;
    };
    SetText(m_value0, kNameSize, at(0));
    SetText(m_userName, kNameSize, at(1));
    SetText(m_email, kTextSize, at(2));
    m_emailFlag = SKN_API_ATOI(at(3)) != 0;
    SetText(m_country, kTextSize, at(4));
    SetText(m_avatarKey, kTextSize, at(5));
    SetText(m_avatarLastUpdate, kTextSize, at(6));
    // FieldInt yields a whole number here, while processUserReputation can store a fraction in the
    // same member.
    m_reputation = FieldInt(payload, first + 2 * 7, 32);
    SetText(m_firstName, kTextSize, at(8));
    SetText(m_lastName, kTextSize, at(9));
    m_sex = SKN_API_ATOI(at(10)) != 0;
    SetText(m_birthday, kTextSize, at(11));
    m_onlineTime = FieldInt(payload, first + 2 * 12, 32);
    m_totalTrophy = FieldInt(payload, first + 2 * 13, 32);
    SetText(m_value14, kLongTextSize, at(14));
}

void SkarnUser::processUserState(const char* payload) {
    clearUserState();
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    char field[kLongTextSize];
    getValue(payload, field, sizeof(field), 0, '|');
    int t;
    // A reply may begin with the other user's name, which moves the state data two tokens on. t is
    // the index where the tag "t" is expected. An unknown first token ends the parse with the
    // state still cleared.
    if (strcmp(field, "n") == 0 || strcmp(field, "un") == 0) {
        getValue(payload, field, sizeof(field), 1, '|');
        SetText(m_otherName, kNameSize, field);
        t = 2;
    } else if (strcmp(field, "t") == 0) {
        t = 0;
    } else {
        return;
    }
    getValue(payload, field, sizeof(field), t, '|');
    if (strcmp(field, "t") != 0) {
        return;
    }
    // In "n|bob|t|2|x|hi|a|7" t is 2, so the state is token 3 (2), the text token 5 ("hi"), and
    // the number after "a" token 7 (7). Token t + 2 is not looked at.
    m_state = FieldInt(payload, t + 1, 32);
    getValue(payload, field, sizeof(field), t + 3, '|');
    SetText(m_stateText, kNameSize, field);
    getValue(payload, field, sizeof(field), t + 4, '|');
    // This part is optional; without the "a" tag m_stateKwi keeps the -1 set by clearUserState.
    if (strcmp(field, "a") == 0) {
        m_stateKwi = FieldInt(payload, t + 5, 32);
    }
}

void SkarnUser::processUserReputation(const char* payload) {
    // An empty reply keeps the previous reputation, unlike the profile, state and game list, which
    // are cleared first.
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    int first = OtherUserPrefix(payload);
    char value[512];
    getValue(payload, value, sizeof(value), first, '|');
    ReadReputation(value, m_reputation, m_badReputation, m_goodReputation);
}

void SkarnUser::processUserBestScore(const char* payload) {
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    // The score follows the optional name: token 2 in "n|bob|350", token 0 in "350".
    int first = OtherUserPrefix(payload);
    m_bestScore = FieldInt(payload, first, 32);
}

void SkarnUser::processUserTrophy(const char* payload) {
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    int first = OtherUserPrefix(payload);
    m_trophy = FieldInt(payload, first, 32);
}

void SkarnUser::processUserGameList(const char* payload) {
    clearUserGameList();
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    int first = OtherUserPrefix(payload);
    // The clear call must come first, both to free the old array before m_games is overwritten and
    // to drop the old name before OtherUserPrefix may store a new one. Count and array are then
    // replaced together.
    m_gameCount = ReadGameList(payload, first, kMaxGames, &m_games);
}

void SkarnUser::processUserChatWarning(const char* payload) {
    // The whole payload is the warning text, so nothing is split. The copy is made before the old
    // text goes.
    char* copy = SKN_API_STRNEW(payload);
    delete[] m_chatWarning;
    m_chatWarning = copy;
}

bool SkarnUser::OnUpdateSuccess(int functionId) {
    const char* payload = GetResponseRest();
    int length = GetResponseRestLength();
    // Stores the reply according to the request it answers. Ids without a case, such as 14 or 50,
    // change no member but are still reported below.
    switch (functionId) {
    case 53: {
        char field[kLongTextSize];
        // The value is token 1; token 0 is not checked.
        getValue(payload, field, sizeof(field), 1, '|');
        SetText(m_country, kTextSize, field);
        break;
    }
    case 58: {
        char* copy = SKN_API_STRNEW(payload);
        delete[] m_lookedUpUID;
        m_lookedUpUID = copy;
        break;
    }
    case 63:
        processUserGameList(payload);
        break;
    case 64:
        processUserState(payload);
        break;
    case 67:
        // processUserReputation does not clear the name itself, so it happens here; otherwise a
        // reply without a prefix would appear under an earlier user's name. Replies 63, 64 and 81
        // need no such step, because their process methods clear it.
        delete[] m_otherName;
        m_otherName = nullptr;
        processUserReputation(payload);
        break;
    case 69:
        delete[] m_otherName;
        m_otherName = nullptr;
        processUserBestScore(payload);
        break;
    case 81:
        processUserInformation(payload);
        break;
    case 98: {
        char field[kLongTextSize];
        // "d" is tested before "t", and each text is replaced only if its tag is found. A missing
        // part keeps its previous text.
        if (IsNextResponseStringToken("d")) {
            GetNextResponseToken(field, sizeof(field));
            char* copy = SKN_API_STRNEW(field);
            delete[] m_conditionsD;
            m_conditionsD = copy;
        }
        if (IsNextResponseStringToken("t")) {
            GetNextResponseToken(field, sizeof(field));
            char* copy = SKN_API_STRNEW(field);
            delete[] m_conditionsT;
            m_conditionsT = copy;
        }
        break;
    }
    case 99:
        processUserChatWarning(payload);
        break;
    case 65:
        delete[] m_otherName;
        m_otherName = nullptr;
        processUserData(payload);
        break;
    case 70:
        delete[] m_otherName;
        m_otherName = nullptr;
        processUserAvatar(payload);
        break;
    case 84:
        processUserTrophyIcon(payload);
        break;
    case 88:
        processGetADV_RSS(payload, length);
        break;
    case 89:
        processRssAttachment(payload);
        break;
    case 90:
        processUserGameIcon(payload);
        break;
    case 101:
        processDownloadAvatar(payload, length);
        break;
    case 103:
        processUserAvatarList(payload);
        break;
    case 111:
        processLiveFeeds(payload);
        break;
    default:
        break;
    }
    // Reporting comes last, so the getters already return the new values by then.
    ReportSuccess(functionId, payload, length);
    return true;
}
