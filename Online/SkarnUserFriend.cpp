#include "Online/SkarnUserFriend.h"

#include <cstring>

#include "Online/Porting.h"

SkarnUserFriend::SkarnUserFriend() : m_count(0), m_friends(nullptr) {
    LoadConfig();
    CreateHttp();
}

SkarnUserFriend::~SkarnUserFriend() {
    clearFriendsList();
}

void SkarnUserFriend::clearFriendsList() {
    delete[] m_friends;
    m_friends = nullptr;
    m_count = 0;
}

// ---- requests

void SkarnUserFriend::BeginRequest(SkarnRequestText& text, int functionId) {
    text.Append("f|%d|i|%d|u|%s|", functionId, static_cast<int>(m_kwi), SknStr(m_uid));
    text.CheckValues({m_uid});
}

int SkarnUserFriend::sendAddUserFriend(const char* friendName, const char* note, bool byNumber) {
    SkarnRequestText text;
    BeginRequest(text, 59);
    text.Append(byNumber ? "un|%s|" : "n|%s|", SknStr(friendName));
    if (note != nullptr) {
        text.Append("m|%s|", note);
    }
    text.CheckValues({friendName, note});
    return SendRequest(59, text) ? 1 : 0;
}

int SkarnUserFriend::sendDelUserFriend(const char* friendName, bool byNumber) {
    SkarnRequestText text;
    BeginRequest(text, 60);
    text.Append(byNumber ? "un|%s|" : "n|%s|", SknStr(friendName));
    text.CheckValues({friendName});
    return SendRequest(60, text) ? 1 : 0;
}

int SkarnUserFriend::sendGetUserFriends(int a, int c) {
    SkarnRequestText text;
    BeginRequest(text, 61);
    text.Append("a|%d|c|%d|", a, c);
    return SendRequest(61, text) ? 1 : 0;
}

int SkarnUserFriend::sendConfirmUserFriend(const char* friendName, int accept, bool byNumber) {
    SkarnRequestText text;
    BeginRequest(text, 62);
    text.Append(byNumber ? "un|%s|c|%d|" : "n|%s|c|%d|", SknStr(friendName), accept != 0 ? 1 : 0);
    text.CheckValues({friendName});
    return SendRequest(62, text) ? 1 : 0;
}

int SkarnUserFriend::sendGetUserFriendsCount() {
    SkarnRequestText text;
    BeginRequest(text, 73);
    return SendRequest(73, text) ? 1 : 0;
}

// ---- replies

void SkarnUserFriend::processFriendsList(const char* payload) {
    clearFriendsList();
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    char field[32];
    getValue(payload, field, sizeof(field), 1, '|');
    int count = SKN_API_ATOI(field);
    if (count <= 0) {
        return;
    }
    if (count > kMaxFriends) {
        count = kMaxFriends;
    }
    m_friends = new Friend[static_cast<size_t>(count)];
    memset(m_friends, 0, sizeof(Friend) * static_cast<size_t>(count));
    m_count = count;
    for (int i = 0; i < count; ++i) {
        Friend& f = m_friends[i];
        char entry[512];
        char sub[256];
        char part[128];
        getValue(payload, entry, sizeof(entry), i + 3, '|');
        getValue(entry, f.userNumber, kTextSize, 0, '^');
        getValue(entry, f.name, kTextSize, 1, '^');
        getValue(entry, f.country, kTextSize, 2, '^');
        getValue(entry, sub, sizeof(sub), 3, '^');
        getValue(sub, part, sizeof(part), 0, ',');
        f.reputation = SKN_API_ATOF(part);
        getValue(sub, part, sizeof(part), 1, ',');
        f.badReputation = SKN_API_ATOI(part);
        getValue(sub, part, sizeof(part), 2, ',');
        f.goodReputation = SKN_API_ATOI(part);
        getValue(entry, part, sizeof(part), 4, '^');
        f.totalTrophyScore = SKN_API_ATOI(part);
        getValue(entry, part, sizeof(part), 5, '^');
        f.state = SKN_API_ATOI(part);
        getValue(entry, f.currentGame, kTextSize, 6, '^');
        getValue(entry, part, sizeof(part), 7, '^');
        f.trophy = SKN_API_ATOI(part);
        getValue(entry, f.language, kLanguageSize, 8, '^');
        getValue(entry, f.avatarKey, kAvatarSize, 9, '^');
        getValue(entry, f.avatarLastUpdate, kAvatarSize, 10, '^');
    }
}

bool SkarnUserFriend::OnUpdateSuccess(int functionId) {
    const char* payload = GetResponseRest();
    int length = GetResponseRestLength();
    if (functionId == 61) {
        processFriendsList(payload);
    } else if (functionId == 73) {
        clearFriendsList();
        char field[32];
        getValue(payload, field, sizeof(field), 0, '|');
        m_count = SKN_API_ATOI(field);
    }
    ReportSuccess(functionId, payload, length);
    return true;
}

// ---- accessors

const char* SkarnUserFriend::GetUserNumber(int i) const { return Has(i) ? m_friends[i].userNumber : nullptr; }
const char* SkarnUserFriend::GetName(int i) const { return Has(i) ? m_friends[i].name : nullptr; }
const char* SkarnUserFriend::GetCountry(int i) const { return Has(i) ? m_friends[i].country : nullptr; }
double SkarnUserFriend::GetReputation(int i) const { return Has(i) ? m_friends[i].reputation : -1.0; }
int SkarnUserFriend::GetBadReputationCount(int i) const { return Has(i) ? m_friends[i].badReputation : -1; }
int SkarnUserFriend::GetGoodReputationCount(int i) const { return Has(i) ? m_friends[i].goodReputation : -1; }
int SkarnUserFriend::GetTotalTrophyScore(int i) const { return Has(i) ? m_friends[i].totalTrophyScore : -1; }
int SkarnUserFriend::GetState(int i) const { return Has(i) ? m_friends[i].state : -1; }
const char* SkarnUserFriend::GetCurrentGame(int i) const { return Has(i) ? m_friends[i].currentGame : nullptr; }
int SkarnUserFriend::GetTrophy(int i) const { return Has(i) ? m_friends[i].trophy : -1; }
const char* SkarnUserFriend::GetLanguage(int i) const { return Has(i) ? m_friends[i].language : nullptr; }
const char* SkarnUserFriend::GetAvatarKey(int i) const { return Has(i) ? m_friends[i].avatarKey : nullptr; }
const char* SkarnUserFriend::GetAvatarLastUpdate(int i) const { return Has(i) ? m_friends[i].avatarLastUpdate : nullptr; }
