#pragma once
#include "Online/SkarnWebComponent.h"

// A page of the friend list as the friend-list reply (61) carries it, and the request texts
// of the friend requests, shared by the SDK's and the overlay's friend clients. The two
// keep the same records with different widths: each client gives its own.
struct SkarnFriendWidths {
    int text;        // user number, name, country, current game (terminator included)
    int language;
    int avatar;      // avatar id and last avatar update as they arrive
    bool toRecords;  // a count beyond the records present is cut to them (else they stay empty)
};

class SkarnFriendList {
public:
    static const int kMaxFriends = 1024;
    static const int kMaxText = 128;
    static const int kMaxLanguage = 10;
    static const int kMaxAvatar = 64;

    explicit SkarnFriendList(SkarnFriendWidths widths);
    ~SkarnFriendList();
    SkarnFriendList(SkarnFriendList const&) = delete;
    SkarnFriendList& operator=(SkarnFriendList const&) = delete;

    // Reply 61: "key|count|key|friend|friend|...", a friend's fields '^'-separated; at most
    // kMaxFriends records, and no more than the payload carries when the widths say so.
    void Parse(const char* payload);
    // Reply 73: the count alone; the index getters answer their defaults until a list comes.
    void TakeCount(const char* payload);
    void Clear();

    int Count() const { return m_count; }
    const char* UserNumber(int i) const { return Has(i) ? m_friends[i].userNumber : nullptr; }
    const char* Name(int i) const { return Has(i) ? m_friends[i].name : nullptr; }
    const char* Country(int i) const { return Has(i) ? m_friends[i].country : nullptr; }
    double Reputation(int i) const { return Has(i) ? m_friends[i].reputation : -1.0; }
    int BadReputationCount(int i) const { return Has(i) ? m_friends[i].badReputation : -1; }
    int GoodReputationCount(int i) const { return Has(i) ? m_friends[i].goodReputation : -1; }
    int TotalTrophyScore(int i) const { return Has(i) ? m_friends[i].totalTrophyScore : -1; }
    int State(int i) const { return Has(i) ? m_friends[i].state : -1; }
    const char* CurrentGame(int i) const { return Has(i) ? m_friends[i].currentGame : nullptr; }
    int Trophy(int i) const { return Has(i) ? m_friends[i].trophy : -1; }
    const char* Language(int i) const { return Has(i) ? m_friends[i].language : nullptr; }
    const char* AvatarId(int i) const { return Has(i) ? m_friends[i].avatarId : nullptr; }
    const char* AvatarLastUpdate(int i) const { return Has(i) ? m_friends[i].avatarLastUpdate : nullptr; }
    // The record's avatar id field, for a client that rewrites it (kMaxAvatar bytes).
    char* AvatarIdField(int i) { return Has(i) ? m_friends[i].avatarId : nullptr; }

    // Request texts ("f|n|i|kwi|u|uid|" first); a friend named by number uses "un".
    static void AddText(SkarnRequestText& text, int kwi, const char* uid, const char* name, const char* note,
                        bool byNumber);
    static void DeleteText(SkarnRequestText& text, int kwi, const char* uid, const char* name, bool byNumber);
    static void ListText(SkarnRequestText& text, int kwi, const char* uid, int start, int count);
    static void ConfirmText(SkarnRequestText& text, int kwi, const char* uid, const char* name, int accept,
                            bool byNumber);
    static void CountText(SkarnRequestText& text, int kwi, const char* uid);

private:
    struct Friend {
        char userNumber[kMaxText];
        char name[kMaxText];
        char country[kMaxText];
        double reputation;
        int badReputation;
        int goodReputation;
        int totalTrophyScore;
        int state;
        char currentGame[kMaxText];
        int trophy;
        char language[kMaxLanguage];
        char avatarId[kMaxAvatar];
        char avatarLastUpdate[kMaxAvatar];
    };

    bool Has(int i) const { return m_friends != nullptr && i >= 0 && i < m_count; }
    static void Begin(SkarnRequestText& text, int functionId, int kwi, const char* uid);

    SkarnFriendWidths m_widths;
    int m_count;
    Friend* m_friends;
};
