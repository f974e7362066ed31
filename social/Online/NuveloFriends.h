#pragma once
#include "Online/SkarnFriendList.h"
#include "social/Online/NuveloWebComponent.h"

namespace nuvelo {

// The overlay's friend-list client: count (73), a page of the list (61), add with an
// optional message (59), answer an invitation (62), remove (60). Records as the SDK's
// friend client reads them, with the overlay's widths (texts 127, language 9, avatar 63
// after the avatar key rule).
class SkarnUserFriend : public SkarnWebComponent {
public:
    static const int kTextSize = 128;
    static const int kLanguageSize = 10;
    static const int kAvatarSize = 64;

    SkarnUserFriend();
    ~SkarnUserFriend() override;

    int sendAddUserFriend(const char* name, const char* message);
    int sendDelUserFriend(const char* name);
    int sendGetUserFriends(int start, int count);
    int sendConfirmUserFriend(const char* name, int accept);
    int sendGetUserFriendsCount();

    bool OnUpdateSuccess(int functionId) override;

    int GetFriendsCount() const { return m_list.Count(); }
    const char* GetUserNumber(int i) const { return m_list.UserNumber(i); }
    const char* GetName(int i) const { return m_list.Name(i); }
    const char* GetCountry(int i) const { return m_list.Country(i); }
    double GetReputation(int i) const { return m_list.Reputation(i); }
    int GetBadReputationCount(int i) const { return m_list.BadReputationCount(i); }
    int GetGoodReputationCount(int i) const { return m_list.GoodReputationCount(i); }
    int GetState(int i) const { return m_list.State(i); }
    const char* GetCurrentGame(int i) const { return m_list.CurrentGame(i); }
    const char* GetCurrentLanguage(int i) const { return m_list.Language(i); }
    const char* GetLastUpdateAvatar(int i) const { return m_list.AvatarLastUpdate(i); }
    const char* GetAvatarId(int i) const { return m_list.AvatarId(i); }
    int GetTrophy(int i) const { return m_list.Trophy(i); }
    int GetTotalTrophyScore(int i) const { return m_list.TotalTrophyScore(i); }

private:
    int Submit(int functionId, SkarnRequestText const& text) { return SendRequest(functionId, text) ? 1 : 0; }

    SkarnFriendList m_list;
};

}  // namespace nuvelo
