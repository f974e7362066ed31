/*
 * The send functions let SkarnFriendList write the request text and submit it under a fixed
 * number; Update in the base class later brings the reply's number to OnUpdateSuccess. Only
 * replies 61 and 73 change m_list, the others are just passed on to the observer. A send returns 1
 * when the request went out and 0 when it was refused or failed.
 */
#include "Online/SkarnUserFriend.h"

SkarnUserFriend::SkarnUserFriend() : m_list({kTextSize, kLanguageSize, kAvatarSize, false}) {
    // CreateHttp uses the host, path and script version that LoadConfig fills in.
    LoadConfig();
    CreateHttp();
}

SkarnUserFriend::~SkarnUserFriend() = default;

int SkarnUserFriend::sendAddUserFriend(const char* friendName, const char* note, bool byNumber) {
    SkarnRequestText text;
    SkarnFriendList::AddText(text, static_cast<int>(m_kwi), m_uid, friendName, note, byNumber);
    return Submit(59, text);
}

int SkarnUserFriend::sendDelUserFriend(const char* friendName, bool byNumber) {
    SkarnRequestText text;
    SkarnFriendList::DeleteText(text, static_cast<int>(m_kwi), m_uid, friendName, byNumber);
    return Submit(60, text);
}

int SkarnUserFriend::sendGetUserFriends(int a, int c) {
    SkarnRequestText text;
    SkarnFriendList::ListText(text, static_cast<int>(m_kwi), m_uid, a, c);
    return Submit(61, text);
}

int SkarnUserFriend::sendConfirmUserFriend(const char* friendName, int accept, bool byNumber) {
    SkarnRequestText text;
    SkarnFriendList::ConfirmText(text, static_cast<int>(m_kwi), m_uid, friendName, accept, byNumber);
    return Submit(62, text);
}

int SkarnUserFriend::sendGetUserFriendsCount() {
    SkarnRequestText text;
    SkarnFriendList::CountText(text, static_cast<int>(m_kwi), m_uid);
    return Submit(73, text);
}

bool SkarnUserFriend::OnUpdateSuccess(int functionId) {
    const char* payload = GetResponseRest();
    // The list is updated before ReportSuccess, so an observer already reads the new state.
    if (functionId == 61) {
        m_list.Parse(payload);
    } else if (functionId == 73) {
        m_list.TakeCount(payload);
    }
    ReportSuccess(functionId, payload, GetResponseRestLength());
    return true;
}
