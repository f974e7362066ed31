// The user service's avatars, icons, stored data, trophies and feeds.
#include <cstdio>
#include <cstring>
#include <string>

#include "Online/Porting.h"
#include "Online/SkarnUser.h"
#include "platform/slim/SlimXml.h"

namespace {
// A new zero-filled text of size bytes holding value, cut to fit.
char* NewFixed(const char* value, int size) {
    // The zero fill supplies the terminator: at most size - 1 characters are copied, so with size
    // 32 a 40-character value keeps 31. size must be at least 1, and the caller owns the result.
    char* field = new char[static_cast<size_t>(size)]();
    if (value != nullptr) memcpy(field, value, strnlen(value, static_cast<size_t>(size) - 1));
    return field;
}

// Takes ownership of value, which must come from new[]. The old text is freed first, so value must
// not point into it.
void Replace(char*& field, char* value) {
    delete[] field;
    field = value;
}

// Field index of text as a new text of its exact length ("" when absent).
char* NewField(const char* text, int index, char separator = '|') {
    char* out = nullptr;
    SKN_API_PARSE_DATA_NEW(text, &out, index, separator);
    return out;
}

bool FieldIs(const char* text, int index, const char* value) {
    char* whole = NewField(text, index);
    bool same = strcmp(whole, value) == 0;
    delete[] whole;
    return same;
}

bool Empty(const char* payload) {
    return payload == nullptr || payload[0] == '\0';
}
}

// ---- requests

int SkarnUser::sendGetUserStoreData(const char* k, const char* name, bool byNumber) {
    if (k == nullptr) return Refuse(65);
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|k|%s", 65, static_cast<int>(m_kwi), SknStr(m_uid), k);
    text.CheckValues({m_uid, k});
    AppendOtherUser(text, name, byNumber);
    return Send(65, text);
}

// A request whose text grows with its data: built at its own length, refused when a value
// would add fields of its own.
namespace {
// One '|' inside a value would split it and shift every field after it: k|a|b reads as three
// fields, not as a key with the value a|b. Null values are skipped.
bool HoldsSeparator(std::initializer_list<const char*> values) {
    for (const char* value : values) {
        if (value != nullptr && strchr(value, '|') != nullptr) return true;
    }
    return false;
}
}

int SkarnUser::sendSetUserStoreData(const char* k, const char* d) {
    // This text bypasses SkarnRequestText and its validity check, so the values are tested before
    // it is built. A null d is allowed and goes out as an empty field.
    if (k == nullptr || HoldsSeparator({m_uid, k, d})) return Refuse(66);
    std::string text = "f|66|i|" + std::to_string(static_cast<int>(m_kwi)) + "|u|" + SknStr(m_uid) + "|k|" + k +
                       "|d|" + SknStr(d) + "|";
    return SendByPost(text.c_str()) ? 1 : 0;
}

int SkarnUser::sendDelUserStoreData(const char* k) {
    if (k == nullptr) return Refuse(72);
    SkarnRequestText text;
    BeginRequest(text, 72, static_cast<int>(m_kwi), m_uid);
    text.Append("k|%s|", k);
    text.CheckValues({k});
    return Send(72, text);
}

int SkarnUser::sendGetUserAvatar(const char* name, bool byNumber) {
    SkarnRequestText text;
    BeginRequest(text, 70, static_cast<int>(m_kwi), m_uid);
    if (name != nullptr) {
        text.Append(byNumber ? "un|%s|" : "n|%s|", name);
        text.CheckValues({name});
    }
    return Send(70, text);
}

int SkarnUser::sendUploadUserAvatar(const char* data) {
    if (data == nullptr || HoldsSeparator({m_uid, data})) return Refuse(71);
    std::string text = "f|71|i|" + std::to_string(static_cast<int>(m_kwi)) + "|u|" + SknStr(m_uid) + "|d|" + data + "|";
    return SendByPost(text.c_str()) ? 1 : 0;
}

int SkarnUser::sendDownloadUserAvatar(const char* d) {
    SkarnRequestText text;
    BeginRequest(text, 101, static_cast<int>(m_kwi), m_uid);
    text.Append("d|%s|", SknStr(d));
    text.CheckValues({d});
    return Send(101, text);
}

int SkarnUser::sendDelUserAvatar(const char* d) {
    if (d == nullptr) return Refuse(102);
    SkarnRequestText text;
    BeginRequest(text, 102, static_cast<int>(m_kwi), m_uid);
    text.Append("d|%s|", d);
    text.CheckValues({d});
    return Send(102, text);
}

int SkarnUser::sendGetUserAvatarList() {
    SkarnRequestText text;
    BeginRequest(text, 103, static_cast<int>(m_kwi), m_uid);
    return Send(103, text);
}

int SkarnUser::sendGetGameIcon(int p, const char* pn) {
    SkarnRequestText text;
    BeginRequest(text, 90, static_cast<int>(m_kwi), m_uid);
    // p takes precedence, and pn is used only when p is -1. With p -1 and pn null the request
    // names neither.
    if (p != -1) {
        text.Append("p|%d|", p);
    } else if (pn != nullptr) {
        text.Append("pn|%s|", pn);
        text.CheckValues({pn});
    }
    return Send(90, text);
}

int SkarnUser::sendGetTrophyIcon(int t, int rt) {
    if (rt < 0 || rt > 2) return 0;
    // processUserTrophyIcon chooses the payload layout and the target field by this value, not by
    // the payload, so it is set before the request goes out.
    m_trophyIconKind = rt;
    SkarnRequestText text;
    BeginRequest(text, 84, static_cast<int>(m_kwi), m_uid);
    text.Append("t|%d|rt|%d|", t, rt);
    return Send(84, text);
}

int SkarnUser::sendAwardTrophy(const int* ids, int n) {
    if (ids == nullptr || n < 1) return Refuse(85);
    std::string list;
    for (int i = 0; i < n; ++i) {
        // The longest piece is -2147483648 with its comma, 12 characters and a terminator, so 16
        // bytes hold any id. The last id gets no comma: the ids 5, 7 and 9 become 5,7,9.
        char piece[16];
        snprintf(piece, sizeof(piece), i + 1 < n ? "%d," : "%d", ids[i]);
        list += piece;
        if (list.size() >= static_cast<size_t>(kAwardListSize)) return Refuse(85);   // the list's 256 bytes
    }
    SkarnRequestText text;
    BeginRequest(text, 85, static_cast<int>(m_kwi), m_uid);
    text.Append("t|%s|", list.c_str());
    return Send(85, text);
}

int SkarnUser::sendGetGameTrophyList(int p) {
    SkarnRequestText text;
    BeginRequest(text, 86, static_cast<int>(m_kwi), m_uid);
    if (p != -1) text.Append("p|%d|", p);
    return Send(86, text);
}

int SkarnUser::sendGetUserGameTrophyList(int p, const char* name, bool byNumber) {
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s", 87, static_cast<int>(m_kwi), SknStr(m_uid));
    text.CheckValues({m_uid});
    if (p != -1) text.Append("|p|%d", p);
    AppendOtherUser(text, name, byNumber);
    return Send(87, text);
}

int SkarnUser::sendGetLiveFeeds(int c) {
    if (c < 1 || c > 20) return 0;
    SkarnRequestText text;
    BeginRequest(text, 111, static_cast<int>(m_kwi), m_uid);
    text.Append("c|%d|", c);
    return Send(111, text);
}

int SkarnUser::sendGetAdvRSS(int p) {
    SkarnRequestText text;
    BeginRequest(text, 88, static_cast<int>(m_kwi), m_uid);
    if (p != -1) text.Append("p|%d|", p);
    return Send(88, text, true);
}

int SkarnUser::sendGetAdvAttachment(int a) {
    SkarnRequestText text;
    BeginRequest(text, 89, static_cast<int>(m_kwi), m_uid);
    text.Append("a|%d|", a);
    return Send(89, text);
}

// ---- replies

void SkarnUser::processUserData(const char* payload) {
    // The old data goes first, so an empty payload leaves m_userData null. A reply about another
    // user is n|name|data, any other starts with the data: n|Ann|x gives m_otherName Ann and
    // m_userData x.
    delete[] m_userData;
    m_userData = nullptr;
    if (Empty(payload)) return;
    if (FieldIs(payload, 0, "n")) {
        char* name = NewField(payload, 1);
        Replace(m_otherName, NewFixed(name, kNameSize));
        delete[] name;
        m_userData = NewField(payload, 2);
    } else {
        m_userData = NewField(payload, 0);
    }
}

void SkarnUser::processUserAvatar(const char* payload) {
    if (Empty(payload)) return;
    // key and date point at the fields to fill, the user's own unless the payload starts with n
    // and a name. at is the index of the next marker: for n|Ann|d|K|t|D it goes 0, 2, 4, so K is
    // read at 3 and D at 5. Without d, at stays where it was and the old key is kept.
    char** key = &m_avatarKey;
    char** date = &m_avatarLastUpdate;
    int at = 0;
    if (FieldIs(payload, 0, "n")) {
        char* name = NewField(payload, 1);
        Replace(m_otherName, NewFixed(name, kNameSize));
        delete[] name;
        key = &m_otherAvatarKey;
        date = &m_otherAvatarLastUpdate;
        at = 2;
    }
    if (FieldIs(payload, at, "d")) {
        char* value = NewField(payload, at + 1);
        Replace(*key, NewFixed(value, kKeySize));
        delete[] value;
        at += 2;
    }
    // Without a key the date's marker stands where the key's would.
    if (FieldIs(payload, at, "t")) {
        char* value = NewField(payload, at + 1);
        Replace(*date, NewFixed(value, kKeySize));
        delete[] value;
    }
}

void SkarnUser::processDownloadAvatar(const char* payload, int) {
    // m_avatarData is cleared before the payload is looked at, so it is null after an empty reply
    // and after one about another user. m_otherAvatarData is replaced only in the n case.
    delete[] m_avatarData;
    m_avatarData = nullptr;
    if (Empty(payload)) return;
    if (FieldIs(payload, 0, "n")) {
        char* name = NewField(payload, 1);
        Replace(m_otherName, NewFixed(name, kNameSize));
        delete[] name;
        Replace(m_otherAvatarData, NewField(payload, 2));
    } else {
        m_avatarData = NewField(payload, 0);
    }
}

// Frees the texts before the arrays that hold them, and resets the count with the pointers, so
// that a second call does nothing and the getters find no entry.
void SkarnUser::clearAvatarList() {
    for (int i = 0; i < m_avatarCount; ++i) {
        if (m_avatarKeys != nullptr) delete[] m_avatarKeys[i];
        if (m_avatarDates != nullptr) delete[] m_avatarDates[i];
    }
    delete[] m_avatarKeys;
    delete[] m_avatarDates;
    delete[] m_avatarStatus;
    m_avatarKeys = nullptr;
    m_avatarDates = nullptr;
    m_avatarStatus = nullptr;
    m_avatarCount = 0;
}

void SkarnUser::processUserAvatarList(const char* payload) {
    clearAvatarList();
    if (Empty(payload)) return;
    // There is one more entry than there are separators: K1^D1^1|K2^D2^0 holds one '|' and gives
    // 2.
    int count = 1;
    for (const char* p = payload; *p != '\0'; ++p) {
        if (*p == '|') ++count;
    }
    m_avatarKeys = new char*[static_cast<size_t>(count)]();
    m_avatarDates = new char*[static_cast<size_t>(count)]();
    m_avatarStatus = new int[static_cast<size_t>(count)]();
    m_avatarCount = count;
    for (int i = 0; i < count; ++i) {
        // Each entry is split again at '^' into key, date and status. part is reused for all
        // three, which is why the first two are copied.
        char entry[kListEntryLength + 1];
        getValue(payload, entry, sizeof(entry), i, '|');
        char part[kKeySize];
        getValue(entry, part, sizeof(part), 0, '^');
        m_avatarKeys[i] = NewFixed(part, kKeySize);
        getValue(entry, part, sizeof(part), 1, '^');
        m_avatarDates[i] = NewFixed(part, kKeySize);
        getValue(entry, part, sizeof(part), 2, '^');
        m_avatarStatus[i] = SKN_API_ATOI(part);
    }
}

// An index out of range gives null. The text stays owned by this object and is freed by the next
// list reply or by clearAvatarList.
const char* SkarnUser::getAvatarKey(int i) const {
    return (m_avatarKeys != nullptr && i >= 0 && i < m_avatarCount) ? m_avatarKeys[i] : nullptr;
}

const char* SkarnUser::getAvatarLastUpdate(int i) const {
    return (m_avatarDates != nullptr && i >= 0 && i < m_avatarCount) ? m_avatarDates[i] : nullptr;
}

int SkarnUser::getAvatarStatus(int i) const {
    return (m_avatarStatus != nullptr && i >= 0 && i < m_avatarCount) ? m_avatarStatus[i] : 0;
}

void SkarnUser::processUserGameIcon(const char* payload) {
    delete[] m_gameIconData;
    m_gameIconData = nullptr;
    if (Empty(payload)) return;
    // The values stand at the odd indexes, and fields 0, 2 and 4 are not examined: a|X|b|Y|c|7
    // gives data X, short text Y and number 7. After an empty payload the data is null, but the
    // short text and the number keep their former values.
    m_gameIconData = NewField(payload, 1);
    char value[kShortValueSize];
    SKN_API_PARSE_DATA(payload, value, sizeof(value), 3, '|');
    Replace(m_gameIconShort, NewFixed(value, kShortValueSize));
    char number[32];
    SKN_API_PARSE_DATA(payload, number, sizeof(number), 5, '|');
    m_gameIconNumber = SKN_API_ATOI(number);
}

void SkarnUser::processUserTrophyIcon(const char* payload) {
    if (Empty(payload)) return;
    // For kinds 0 and 1 the whole payload is one icon. Kind 2 carries both, m_trophyIcon1 first:
    // a|X|b|Y puts X in m_trophyIcon1 and Y in m_trophyIcon0.
    switch (m_trophyIconKind) {
    case 0:
        Replace(m_trophyIcon0, SKN_API_STRNEW(payload));
        break;
    case 1:
        Replace(m_trophyIcon1, SKN_API_STRNEW(payload));
        break;
    case 2:
        Replace(m_trophyIcon1, NewField(payload, 1));
        Replace(m_trophyIcon0, NewField(payload, 3));
        break;
    default:
        break;
    }
}

void SkarnUser::clearLiveFeeds() {
    delete[] m_liveFeeds;
    m_liveFeeds = nullptr;
    m_liveFeedsHeld = 0;
}

// The bound is m_liveFeedsHeld, since m_liveFeedCount keeps the announced number, which may be
// larger than the number of records held.
const _LiveFeed* SkarnUser::getLiveFeed(int i) const {
    return (m_liveFeeds != nullptr && i >= 0 && i < m_liveFeedsHeld) ? &m_liveFeeds[i] : nullptr;
}

void SkarnUser::processLiveFeeds(const char* payload) {
    if (Empty(payload)) return;
    char number[32];
    getValue(payload, number, sizeof(number), 0, '|');
    m_liveFeedCount = SKN_API_ATOI(number);
    if (m_liveFeedCount <= 0) return;
    // Field 0 is the count, so the number of separators equals the number of fields after it:
    // 5|a^b|c^d announces 5 but has two '|' and yields 2 records.
    int fields = 0;
    for (const char* p = payload; *p != '\0'; ++p) {
        if (*p == '|') ++fields;
    }
    // No more records than the reply carries.
    int count = m_liveFeedCount < fields ? m_liveFeedCount : fields;
    clearLiveFeeds();
    m_liveFeeds = new _LiveFeed[static_cast<size_t>(count)];
    m_liveFeedsHeld = count;
    for (int i = 0; i < count; ++i) {
        char* field = NewField(payload, i + 1);
        m_liveFeeds[i].first = NewField(field, 0, '^');
        m_liveFeeds[i].second = NewField(field, 1, '^');
        delete[] field;
    }
}

void SkarnUser::processGetADV_RSS(const char* payload, int length) {
    if (payload == nullptr || length <= 0) return;
    slim::XmlDocument document;
    document.loadFromMemory(payload, static_cast<size_t>(length));
    // Only a document with an rss element reaches m_feeds; without one m_feeds is left as it was.
    if (const slim::XmlNode* root = document.findChild("rss")) m_feeds.read(root);
}

void SkarnUser::processRssAttachment(const char* payload) {
    delete[] m_rssAttachment;
    m_rssAttachment = nullptr;
    if (!Empty(payload)) m_rssAttachment = SKN_API_STRNEW(payload);
}
