/*
 * Builds the friend-list requests and sends each under its function number, with the texts
 * themselves written by SkarnFriendList. Replies come back through OnUpdateSuccess, which fills
 * m_list for a page or a count and then tells the receiver. The getters read m_list, so they show
 * what the latest parsed reply left there.
 */
#include "social/Online/NuveloFriends.h"

#include "social/Online/NuveloAvatarKey.h"

namespace nuvelo {

SkarnUserFriend::SkarnUserFriend() : m_list({kTextSize, kLanguageSize, kAvatarSize, true}) {}

SkarnUserFriend::~SkarnUserFriend() = default;

int SkarnUserFriend::sendAddUserFriend(const char* name, const char* message) {
    SkarnRequestText text;
    SkarnFriendList::AddText(text, static_cast<int>(m_kwi), m_uid, name, message, false);
    return Submit(59, text);
}

int SkarnUserFriend::sendDelUserFriend(const char* name) {
    SkarnRequestText text;
    SkarnFriendList::DeleteText(text, static_cast<int>(m_kwi), m_uid, name, false);
    return Submit(60, text);
}

int SkarnUserFriend::sendGetUserFriends(int start, int count) {
    SkarnRequestText text;
    SkarnFriendList::ListText(text, static_cast<int>(m_kwi), m_uid, start, count);
    return Submit(61, text);
}

int SkarnUserFriend::sendConfirmUserFriend(const char* name, int accept) {
    SkarnRequestText text;
    SkarnFriendList::ConfirmText(text, static_cast<int>(m_kwi), m_uid, name, accept, false);
    return Submit(62, text);
}

int SkarnUserFriend::sendGetUserFriendsCount() {
    SkarnRequestText text;
    SkarnFriendList::CountText(text, static_cast<int>(m_kwi), m_uid);
    return Submit(73, text);
}

bool SkarnUserFriend::OnUpdateSuccess(int functionId) {
    const char* payload = GetResponseRest();
    if (functionId == 61) {
        m_list.Parse(payload);
        for (int i = 0; i < m_list.Count(); ++i) {
            // The rule needs the record's avatar time beside its key, so it runs once Parse has
            // filled both. It must come before ReportSuccess, or the receiver would read keys the
            // rule has not yet been applied to.
            ApplyAvatarKeyRule(m_list.AvatarIdField(i), kAvatarSize, m_list.AvatarLastUpdate(i));
        }
    } else if (functionId == 73) {
        m_list.TakeCount(payload);
    }
    ReportSuccess(functionId, payload, GetResponseRestLength());
    return true;
}

}  // namespace nuvelo
