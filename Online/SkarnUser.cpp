#include "Online/SkarnUser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Online/Porting.h"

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
      m_chatWarning(nullptr) {
    LoadConfig();
    CreateHttp();
}

SkarnUser::~SkarnUser() {
    clearUserInformation();
    clearUserState();
    clearUserGameList();
    delete[] m_lookedUpUID;
    delete[] m_password;
    delete[] m_conditionsD;
    delete[] m_conditionsT;
    delete[] m_chatWarning;
}

// A new zero-filled text of size bytes holding value, cut to fit.
void SkarnUser::SetText(char*& field, int size, const char* value) {
    delete[] field;
    field = new char[static_cast<size_t>(size)];
    memset(field, 0, static_cast<size_t>(size));
    const char* text = SknStr(value);
    memcpy(field, text, strnlen(text, static_cast<size_t>(size) - 1));
}

int SkarnUser::FieldInt(const char* payload, int index, int size) {
    char field[256];
    if (size > static_cast<int>(sizeof(field))) size = sizeof(field);
    getValue(payload, field, size, index, '|');
    return SKN_API_ATOI(field);
}

void SkarnUser::setPassword(const char* password) {
    char* copy = SKN_API_STRNEW(password);
    delete[] m_password;
    m_password = copy;
}

void SkarnUser::clearUserInformation() {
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
    m_state = -1;
    m_stateKwi = -1;
}

void SkarnUser::clearUserGameList() {
    delete[] m_games;
    m_games = nullptr;
    delete[] m_otherName;
    m_otherName = nullptr;
    m_gameCount = 0;
}

const char* SkarnUser::getUserGamePID(int i) const {
    return (m_games != nullptr && i >= 0 && i < m_gameCount) ? m_games[i].pid : nullptr;
}

const char* SkarnUser::getUserGameName(int i) const {
    return (m_games != nullptr && i >= 0 && i < m_gameCount) ? m_games[i].name : nullptr;
}

int SkarnUser::getUserGameTrophy(int i) const {
    return (m_games != nullptr && i >= 0 && i < m_gameCount) ? m_games[i].trophy : -1;
}

// ---- requests

int SkarnUser::Refuse(int functionId) {
    ReportFailure(functionId, -100);
    return 0;
}

void SkarnUser::BeginRequest(SkarnRequestText& text, int functionId, const char* user) {
    text.Append("f|%d|i|%d|u|%s|", functionId, static_cast<int>(m_kwi), SknStr(user));
    text.CheckValues({user});
}

void SkarnUser::AppendOtherUser(SkarnRequestText& text, const char* name, bool byNumber) {
    if (name != nullptr) {
        text.Append(byNumber ? "|un|%s|" : "|n|%s|", name);
        text.CheckValues({name});
    }
}

int SkarnUser::SendOtherUserRequest(int functionId, const char* name, bool byNumber) {
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s", functionId, static_cast<int>(m_kwi), SknStr(m_uid));
    text.CheckValues({m_uid});
    AppendOtherUser(text, name, byNumber);
    return SendRequest(functionId, text) ? 1 : 0;
}

int SkarnUser::sendChangeUserName(const char* user, const char* password, const char* newName, bool o) {
    if (user == nullptr || password == nullptr || newName == nullptr) return Refuse(14);
    SkarnRequestText text;
    BeginRequest(text, 14, user);
    text.Append("p|%s|nu|%s|o|%d|", password, newName, o ? 1 : 0);
    text.CheckValues({password, newName});
    return SendRequest(14, text) ? 1 : 0;
}

int SkarnUser::sendChangePassword(const char* user, const char* password, const char* newPassword,
                                  const char* verifyPassword) {
    if (user == nullptr || password == nullptr || newPassword == nullptr || verifyPassword == nullptr ||
        strcmp(newPassword, verifyPassword) != 0) {
        return Refuse(50);
    }
    SkarnRequestText text;
    BeginRequest(text, 50, user);
    text.Append("p|%s|np|%s|vp|%s|", password, newPassword, verifyPassword);
    text.CheckValues({password, newPassword, verifyPassword});
    return SendRequest(50, text) ? 1 : 0;
}

int SkarnUser::sendChangeEmail(const char* user, const char* password, const char* newEmail) {
    if (user == nullptr || password == nullptr || newEmail == nullptr) return Refuse(51);
    SkarnRequestText text;
    BeginRequest(text, 51, user);
    text.Append("p|%s|ne|%s|", password, newEmail);
    text.CheckValues({password, newEmail});
    return SendRequest(51, text) ? 1 : 0;
}

int SkarnUser::sendRetrievalPassword(const char* user) {
    if (user == nullptr) return Refuse(52);
    SkarnRequestText text;
    BeginRequest(text, 52, user);
    return SendRequest(52, text) ? 1 : 0;
}

int SkarnUser::sendGetCountry(const char* user, const char* n, bool nf) {
    if (user == nullptr) return Refuse(53);
    SkarnRequestText text;
    BeginRequest(text, 53, user);
    if (n != nullptr) {
        text.Append("n|%s|", n);
        text.CheckValues({n});
    }
    text.Append("nf|%d|", nf ? 1 : 0);
    return SendRequest(53, text) ? 1 : 0;
}

int SkarnUser::sendChangeCountry(const char* user, const char* password, const char* newCountry) {
    if (user == nullptr || password == nullptr || newCountry == nullptr) return Refuse(54);
    SkarnRequestText text;
    BeginRequest(text, 54, user);
    text.Append("p|%s|nc|%s|", password, newCountry);
    text.CheckValues({password, newCountry});
    return SendRequest(54, text) ? 1 : 0;
}

int SkarnUser::sendGetUsedApp(const char* user) {
    SkarnRequestText text;
    BeginRequest(text, 57, user != nullptr ? user : m_uid);
    return SendRequest(57, text) ? 1 : 0;
}

int SkarnUser::sendGetUserUID(const char* name, bool byNumber) {
    if (name == nullptr) return Refuse(58);
    SkarnRequestText text;
    BeginRequest(text, 58, m_uid);
    text.Append(byNumber ? "un|%s|" : "n|%s|", name);
    text.CheckValues({name});
    return SendRequest(58, text) ? 1 : 0;
}

int SkarnUser::sendGetUserGameList(const char* name, int d, int l, bool byNumber) {
    if (d < 0 || l < 0) return Refuse(63);
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|d|%d|l|%d", 63, static_cast<int>(m_kwi), SknStr(m_uid), d, l);
    text.CheckValues({m_uid});
    AppendOtherUser(text, name, byNumber);
    return SendRequest(63, text) ? 1 : 0;
}

int SkarnUser::sendGetUserState(const char* name, bool byNumber) {
    return SendOtherUserRequest(64, name, byNumber);
}

int SkarnUser::sendGetReputation(const char* name, bool byNumber) {
    return SendOtherUserRequest(67, name, byNumber);
}

int SkarnUser::sendPointUserReputation(const char* name, int r, bool byNumber) {
    if (name == nullptr || (r != 1 && r != 5)) return Refuse(68);
    SkarnRequestText text;
    BeginRequest(text, 68, m_uid);
    text.Append(byNumber ? "un|%s|r|%d|" : "n|%s|r|%d|", name, r);
    text.CheckValues({name});
    return SendRequest(68, text) ? 1 : 0;
}

int SkarnUser::sendGetUserBestScore(const char* name, bool byNumber) {
    return SendOtherUserRequest(69, name, byNumber);
}

int SkarnUser::sendGetUserInfo(const char* name, bool byNumber) {
    return SendOtherUserRequest(81, name, byNumber);
}

int SkarnUser::sendUpdateUserInfo(const char* email, int emailFlag, const char* country, const char* firstName,
                                  const char* lastName, int sex, const char* birthday) {
    if (email == nullptr && emailFlag == -1 && country == nullptr && firstName == nullptr && lastName == nullptr &&
        sex == -1 && birthday == nullptr) {
        return Refuse(82);
    }
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s", 82, static_cast<int>(m_kwi), SknStr(m_uid));
    if (email != nullptr) text.Append("|email|%s", email);
    if (emailFlag != -1) text.Append("|email_flag|%d", emailFlag);
    if (country != nullptr) text.Append("|country|%s", country);
    if (firstName != nullptr) text.Append("|firstname|%s", firstName);
    if (lastName != nullptr) text.Append("|lastname|%s", lastName);
    if (sex != -1) text.Append("|sex|%d", sex);
    if (birthday != nullptr) text.Append("|birthday|%s|", birthday);
    text.CheckValues({m_uid, email, country, firstName, lastName, birthday});
    return SendRequest(82, text) ? 1 : 0;
}

int SkarnUser::sendSetUserState(int a) {
    if (a < 2 || a > 3) return Refuse(97);
    SkarnRequestText text;
    BeginRequest(text, 97, m_uid);
    text.Append("a|%d|", a);
    return SendRequest(97, text) ? 1 : 0;
}

int SkarnUser::sendGetGeneralConditions(const char* language) {
    SkarnRequestText text;
    BeginRequest(text, 98, m_uid);
    text.Append("l|%s|", SknStr(language));
    text.CheckValues({language});
    return SendRequest(98, text, true) ? 1 : 0;
}

int SkarnUser::sendGetChatWarning() {
    SkarnRequestText text;
    BeginRequest(text, 99, m_uid);
    return SendRequest(99, text) ? 1 : 0;
}

int SkarnUser::sendSetUserMind(const char* mind) {
    if (mind == nullptr || mind[0] == '\0' || strlen(mind) > static_cast<size_t>(kMaxMindLength)) {
        return 0;
    }
    SkarnRequestText text;
    BeginRequest(text, 110, m_uid);
    text.Append("mind|%s|", mind);
    text.CheckValues({mind});
    return SendRequest(110, text) ? 1 : 0;
}

// ---- replies

int SkarnUser::OtherUserPrefix(const char* payload) {
    char field[kNameSize + 1];
    getValue(payload, field, sizeof(field), 0, '|');
    if (strcmp(field, "n") == 0) {
        char name[kLongTextSize];
        getValue(payload, name, sizeof(name), 1, '|');
        SetText(m_otherName, kNameSize, name);
        return 2;
    }
    return 0;
}

void SkarnUser::processUserInformation(const char* payload) {
    clearUserInformation();
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    int first = OtherUserPrefix(payload) == 2 ? 3 : 1;
    char value[kLongTextSize];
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
    m_state = FieldInt(payload, t + 1, 32);
    getValue(payload, field, sizeof(field), t + 3, '|');
    SetText(m_stateText, kNameSize, field);
    getValue(payload, field, sizeof(field), t + 4, '|');
    if (strcmp(field, "a") == 0) {
        m_stateKwi = FieldInt(payload, t + 5, 32);
    }
}

void SkarnUser::processUserReputation(const char* payload) {
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    int first = OtherUserPrefix(payload);
    char value[512];
    char part[128];
    getValue(payload, value, sizeof(value), first, '|');
    getValue(value, part, sizeof(part), 0, ',');
    m_reputation = SKN_API_ATOF(part);
    getValue(value, part, sizeof(part), 1, ',');
    m_badReputation = SKN_API_ATOI(part);
    getValue(value, part, sizeof(part), 2, ',');
    m_goodReputation = SKN_API_ATOI(part);
}

void SkarnUser::processUserBestScore(const char* payload) {
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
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
    int fields = 1;
    for (const char* p = payload; *p != '\0'; ++p) {
        if (*p == '|') ++fields;
    }
    int count = fields - first;
    if (count > kMaxGames) count = kMaxGames;
    if (count <= 0) {
        return;
    }
    m_games = new Game[static_cast<size_t>(count)];
    memset(m_games, 0, sizeof(Game) * static_cast<size_t>(count));
    m_gameCount = count;
    for (int i = 0; i < count; ++i) {
        char entry[kLongTextSize];
        char trophy[8];
        getValue(payload, entry, sizeof(entry), first + i, '|');
        getValue(entry, m_games[i].pid, kTextSize, 0, '^');
        getValue(entry, m_games[i].name, kTextSize, 1, '^');
        getValue(entry, trophy, sizeof(trophy), 2, '^');
        m_games[i].trophy = SKN_API_ATOI(trophy);
    }
}

void SkarnUser::processUserChatWarning(const char* payload) {
    char* copy = SKN_API_STRNEW(payload);
    delete[] m_chatWarning;
    m_chatWarning = copy;
}

bool SkarnUser::OnUpdateSuccess(int functionId) {
    const char* payload = GetResponseRest();
    int length = GetResponseRestLength();
    switch (functionId) {
    case 53: {
        char field[kLongTextSize];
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
    // STUB(online-front-end): the avatar, icon, trophy-icon, RSS and live-feed replies (65,
    // 70, 71, 84, 88, 89, 90, 101, 103, 111) are reported unparsed.
    default:
        break;
    }
    ReportSuccess(functionId, payload, length);
    return true;
}
