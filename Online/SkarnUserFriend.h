#pragma once
#include "Online/SkarnFriendList.h"
#include "Online/SkarnWebComponent.h"

// The logged-in user's friend list: count, list, add (with an optional note), confirm or
// refuse a request, remove. The list of the last list reply is read by index; it holds at
// most SkarnFriendList::kMaxFriends entries, and its texts are cut to their widths (128
// bytes; language 2 characters; avatar fields 31).
class SkarnUserFriend : public SkarnWebComponent {
public:
    static const int kTextSize = 128;
    static const int kLanguageSize = 3;
    static const int kAvatarSize = 32;

    SkarnUserFriend();
    ~SkarnUserFriend() override;

    int sendAddUserFriend(const char* friendName, const char* note, bool byNumber);
    int sendDelUserFriend(const char* friendName, bool byNumber);
    int sendGetUserFriends(int a, int c);
    int sendConfirmUserFriend(const char* friendName, int accept, bool byNumber);
    int sendGetUserFriendsCount();

    bool OnUpdateSuccess(int functionId) override;
    void processFriendsList(const char* payload) { m_list.Parse(payload); }
    void clearFriendsList() { m_list.Clear(); }

    int GetFriendsCount() const { return m_list.Count(); }
    const char* GetUserNumber(int i) const { return m_list.UserNumber(i); }
    const char* GetName(int i) const { return m_list.Name(i); }
    const char* GetCountry(int i) const { return m_list.Country(i); }
    double GetReputation(int i) const { return m_list.Reputation(i); }
    int GetBadReputationCount(int i) const { return m_list.BadReputationCount(i); }
    int GetGoodReputationCount(int i) const { return m_list.GoodReputationCount(i); }
    int GetTotalTrophyScore(int i) const { return m_list.TotalTrophyScore(i); }
    int GetState(int i) const { return m_list.State(i); }
    const char* GetCurrentGame(int i) const { return m_list.CurrentGame(i); }
    int GetTrophy(int i) const { return m_list.Trophy(i); }
    const char* GetLanguage(int i) const { return m_list.Language(i); }
    const char* GetAvatarKey(int i) const { return m_list.AvatarId(i); }
    const char* GetAvatarLastUpdate(int i) const { return m_list.AvatarLastUpdate(i); }

private:
    int Submit(int functionId, SkarnRequestText const& text) { return SendRequest(functionId, text) ? 1 : 0; }

    SkarnFriendList m_list;
};
