#pragma once
#include "Online/SkarnWebComponent.h"

// The logged-in user's friend list: count, list, add (with an optional note), confirm or
// refuse a request, remove. The list of the last list reply is read by index; it holds at
// most kMaxFriends entries, and its texts are cut to their widths (128 bytes; language 2
// characters; avatar fields 31).
class SkarnUserFriend : public SkarnWebComponent {
public:
    static const int kTextSize = 128;
    static const int kLanguageSize = 3;
    static const int kAvatarSize = 32;
    static const int kMaxFriends = 1024;

    SkarnUserFriend();
    ~SkarnUserFriend() override;

    int sendAddUserFriend(const char* friendName, const char* note, bool byNumber);
    int sendDelUserFriend(const char* friendName, bool byNumber);
    int sendGetUserFriends(int a, int c);
    int sendConfirmUserFriend(const char* friendName, int accept, bool byNumber);
    int sendGetUserFriendsCount();

    bool OnUpdateSuccess(int functionId) override;
    void processFriendsList(const char* payload);
    void clearFriendsList();

    int GetFriendsCount() const { return m_count; }
    const char* GetUserNumber(int i) const;
    const char* GetName(int i) const;
    const char* GetCountry(int i) const;
    double GetReputation(int i) const;
    int GetBadReputationCount(int i) const;
    int GetGoodReputationCount(int i) const;
    int GetTotalTrophyScore(int i) const;
    int GetState(int i) const;
    const char* GetCurrentGame(int i) const;
    int GetTrophy(int i) const;
    const char* GetLanguage(int i) const;
    const char* GetAvatarKey(int i) const;
    const char* GetAvatarLastUpdate(int i) const;

private:
    struct Friend {
        char userNumber[kTextSize];
        char name[kTextSize];
        char country[kTextSize];
        double reputation;
        int badReputation;
        int goodReputation;
        int totalTrophyScore;
        int state;
        char currentGame[kTextSize];
        int trophy;
        char language[kLanguageSize];
        char avatarKey[kAvatarSize];
        char avatarLastUpdate[kAvatarSize];
    };

    bool Has(int i) const { return m_friends != nullptr && i >= 0 && i < m_count; }
    void BeginRequest(SkarnRequestText& text, int functionId);

    int m_count;
    Friend* m_friends;
};
