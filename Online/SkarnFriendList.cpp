/*
 * Turns a friend list reply into an array of records and builds the texts of the friend requests.
 * Parse and TakeCount each drop the earlier list first, but leave different states: after Parse
 * the count is the size of the array, after TakeCount it is just the number in the payload. Each
 * request starts with the head from Begin, to which its own fields are added as key and value
 * pairs.
 */
#include "Online/SkarnFriendList.h"

#include <cstring>

#include "Online/Porting.h"

namespace {
// The widths are later given to getValue as buffer sizes, so they are held between 1 and the given
// maximum; 0 or a negative width becomes 1.
int Clamp(int width, int most) {
    return width < 1 ? 1 : (width > most ? most : width);
}
}  // namespace

SkarnFriendList::SkarnFriendList(SkarnFriendWidths widths)
    : m_widths{Clamp(widths.text, kMaxText), Clamp(widths.language, kMaxLanguage), Clamp(widths.avatar, kMaxAvatar),
               widths.toRecords},
      m_count(0),
      m_friends(nullptr) {}

SkarnFriendList::~SkarnFriendList() {
    Clear();
}

void SkarnFriendList::Clear() {
    delete[] m_friends;
    m_friends = nullptr;
    m_count = 0;
}

void SkarnFriendList::Parse(const char* payload) {
    Clear();
    int count = SkarnWebComponent::ListRecordCount(payload, kMaxFriends, m_widths.toRecords);
    if (count <= 0) {
        return;
    }
    m_friends = new Friend[static_cast<size_t>(count)];
    // Clearing by memset requires Friend to stay a plain struct; a member such as std::string
    // would be damaged by it.
    memset(m_friends, 0, sizeof(Friend) * static_cast<size_t>(count));
    m_count = count;
    for (int i = 0; i < count; ++i) {
        Friend& f = m_friends[i];
        char entry[512];
        char reputation[256];
        char part[128];
        // Three fields come before the records, so friend 0 is field 3 and friend 4 is field 7.
        // Inside a record '^' separates the fields: "17^ann^de^4.5,1,9^..." gives number "17",
        // name "ann" and country "de".
        getValue(payload, entry, sizeof(entry), i + 3, '|');
        getValue(entry, f.userNumber, m_widths.text, 0, '^');
        getValue(entry, f.name, m_widths.text, 1, '^');
        getValue(entry, f.country, m_widths.text, 2, '^');
        // This field is a list of its own, split at ',': in "4.5,1,9" the reputation is 4.5, then
        // come the bad count 1 and the good count 9.
        getValue(entry, reputation, sizeof(reputation), 3, '^');
        getValue(reputation, part, sizeof(part), 0, ',');
        f.reputation = SKN_API_ATOF(part);
        getValue(reputation, part, sizeof(part), 1, ',');
        f.badReputation = SKN_API_ATOI(part);
        getValue(reputation, part, sizeof(part), 2, ',');
        f.goodReputation = SKN_API_ATOI(part);
        getValue(entry, part, sizeof(part), 4, '^');
        f.totalTrophyScore = SKN_API_ATOI(part);
        getValue(entry, part, sizeof(part), 5, '^');
        f.state = SKN_API_ATOI(part);
        getValue(entry, f.currentGame, m_widths.text, 6, '^');
        getValue(entry, part, sizeof(part), 7, '^');
        f.trophy = SKN_API_ATOI(part);
        getValue(entry, f.language, m_widths.language, 8, '^');
        getValue(entry, f.avatarId, m_widths.avatar, 9, '^');
        getValue(entry, f.avatarLastUpdate, m_widths.avatar, 10, '^');
    }
}

// A null payload is read as empty text. No array exists afterwards, so the count must not be used
// to index friends.
void SkarnFriendList::TakeCount(const char* payload) {
    Clear();
    char field[32];
    getValue(payload != nullptr ? payload : "", field, sizeof(field), 0, '|');
    m_count = SKN_API_ATOI(field);
}

// ---- request texts

void SkarnFriendList::Begin(SkarnRequestText& text, int functionId, int kwi, const char* uid) {
    // Function 61, kwi 5 and uid "ann" give "f|61|i|5|u|ann|".
    text.Append("f|%d|i|%d|u|%s|", functionId, kwi, SknStr(uid));
    text.CheckValues({uid});
}

void SkarnFriendList::AddText(SkarnRequestText& text, int kwi, const char* uid, const char* name, const char* note,
                              bool byNumber) {
    Begin(text, 59, kwi, uid);
    // The key tells how the friend is named: "un|17|" by number, "n|ann|" by name.
    text.Append(byNumber ? "un|%s|" : "n|%s|", SknStr(name));
    // A null note leaves the field out, while an empty one is sent as "m||".
    if (note != nullptr) {
        text.Append("m|%s|", note);
    }
    text.CheckValues({name, note});
}

void SkarnFriendList::DeleteText(SkarnRequestText& text, int kwi, const char* uid, const char* name, bool byNumber) {
    Begin(text, 60, kwi, uid);
    text.Append(byNumber ? "un|%s|" : "n|%s|", SknStr(name));
    text.CheckValues({name});
}

void SkarnFriendList::ListText(SkarnRequestText& text, int kwi, const char* uid, int start, int count) {
    Begin(text, 61, kwi, uid);
    text.Append("a|%d|c|%d|", start, count);
}

void SkarnFriendList::ConfirmText(SkarnRequestText& text, int kwi, const char* uid, const char* name, int accept,
                                  bool byNumber) {
    Begin(text, 62, kwi, uid);
    // Any nonzero accept is sent as 1, so accept 5 for "ann" gives "n|ann|c|1|". Here "c" carries
    // the answer, in ListText the number of entries.
    text.Append(byNumber ? "un|%s|c|%d|" : "n|%s|c|%d|", SknStr(name), accept != 0 ? 1 : 0);
    text.CheckValues({name});
}

void SkarnFriendList::CountText(SkarnRequestText& text, int kwi, const char* uid) {
    // The head alone is the whole request.
    Begin(text, 73, kwi, uid);
}
