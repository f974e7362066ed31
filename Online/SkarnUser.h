/*
 * Keeps the latest results of a logged-in user's account, avatar, trophy and feed requests, next
 * to the methods that ask for them. A send method only issues a request; the members change when
 * OnUpdateSuccess passes the reply to a process method. Text getters return pointers into the
 * object, which die when the field is replaced or cleared, so callers must copy what they want to
 * keep. The static builders and readers touch no members and work without a SkarnUser object.
 */
#pragma once
#include "Online/SkarnRss.h"
#include "Online/SkarnWebComponent.h"

// One live feed item: two texts, "first^second" in the reply.
struct _LiveFeed {
    // Both texts are owned by the item and must come from new char[], because the destructor uses
    // delete[].
    char* first;
    char* second;
    // Null pointers make an item that was never filled destructible, which an array of items
    // depends on.
    _LiveFeed() : first(nullptr), second(nullptr) {}
    ~_LiveFeed() {
        delete[] first;
        delete[] second;
    }
    // A copied item would hold the same two pointers, and both destructors would free them.
    _LiveFeed(_LiveFeed const&) = delete;
    _LiveFeed& operator=(_LiveFeed const&) = delete;
};

// One game of a user's game list: "product^name^trophies".
struct SkarnUserGame {
    // Includes the terminating zero. ReadGameList passes this width to getValue for pid and name.
    static const int kTextSize = 128;
    // Fixed arrays keep the struct plain data, so ReadGameList can zero a whole array with memset
    // and one delete[] frees the list.
    char pid[kTextSize];
    char name[kTextSize];
    int trophy;
};

// Account and profile requests of the logged-in user (or, where a name is given, of
// another user): profile information and its update, online state and mood text,
// reputation, best score, game list, country, e-mail, password and name changes, password
// retrieval, general conditions and the chat-warning text. Reply texts are copied into
// fixed widths (16-byte names, 128-byte texts), cut when longer. The game list holds at
// most kMaxGames entries.
class SkarnUser : public SkarnWebComponent {
public:
    // The widths here count the terminating zero, so a stored name has at most 15 bytes.
    static const int kNameSize = 16;
    static const int kTextSize = 128;
    // Also the size of the stack buffers into which single reply tokens are read.
    static const int kLongTextSize = 256;
    static const int kMaxGames = 1024;
    // Counted in bytes without the terminating zero; sendSetUserMind turns away anything longer.
    static const int kMaxMindLength = 255;

    SkarnUser();
    ~SkarnUser() override;

    // The account requests return 1 when the request was handed over and 0 when it was not. A 1
    // says nothing about the reply, which arrives through OnUpdateSuccess.
    int sendChangeUserName(const char* user, const char* password, const char* newName, bool o);
    int sendChangePassword(const char* user, const char* password, const char* newPassword, const char* verifyPassword);
    int sendChangeEmail(const char* user, const char* password, const char* newEmail);
    int sendRetrievalPassword(const char* user);
    int sendGetCountry(const char* user, const char* n, bool nf);
    int sendChangeCountry(const char* user, const char* password, const char* newCountry);
    int sendGetUsedApp(const char* user);
    int sendGetUserUID(const char* name, bool byNumber);
    // d and l must not be negative. A null name asks for the logged-in user's own list.
    int sendGetUserGameList(const char* name, int d, int l, bool byNumber);
    int sendGetUserState(const char* name, bool byNumber);
    int sendGetReputation(const char* name, bool byNumber);
    // r must be 1 or 5, and a name is required.
    int sendPointUserReputation(const char* name, int r, bool byNumber);
    int sendGetUserBestScore(const char* name, bool byNumber);
    int sendGetUserInfo(const char* name, bool byNumber);
    // Pass null for a text or -1 for a number to leave that field out; at least one must be given.
    int sendUpdateUserInfo(const char* email, int emailFlag, const char* country, const char* firstName,
                           const char* lastName, int sex, const char* birthday);
    // Accepts 2 or 3 only.
    int sendSetUserState(int a);
    int sendGetGeneralConditions(const char* language);
    int sendGetChatWarning();
    int sendSetUserMind(const char* text);

    // Avatars, icons and stored data (SkarnUser_media.cpp).
    static const int kKeySize = 32;
    static const int kShortValueSize = 8;
    static const int kListEntryLength = 127;
    static const int kAwardListSize = 256;
    int sendGetUserStoreData(const char* k, const char* name, bool byNumber);
    int sendSetUserStoreData(const char* k, const char* d);
    int sendDelUserStoreData(const char* k);
    int sendGetUserAvatar(const char* name, bool byNumber);
    int sendUploadUserAvatar(const char* data);
    int sendDownloadUserAvatar(const char* d);
    int sendDelUserAvatar(const char* d);
    int sendGetUserAvatarList();
    int sendGetGameIcon(int p, const char* pn);
    int sendGetTrophyIcon(int t, int rt);
    // Trophies and feeds.
    int sendAwardTrophy(const int* ids, int n);
    int sendGetGameTrophyList(int p);
    int sendGetUserGameTrophyList(int p, const char* name, bool byNumber);
    int sendGetLiveFeeds(int c);
    int sendGetAdvRSS(int p);
    int sendGetAdvAttachment(int a);

    void processUserData(const char* payload);
    void processUserAvatar(const char* payload);
    void processDownloadAvatar(const char* payload, int length);
    void processUserAvatarList(const char* payload);
    void processUserGameIcon(const char* payload);
    void processUserTrophyIcon(const char* payload);
    void processLiveFeeds(const char* payload);
    void processGetADV_RSS(const char* payload, int length);
    void processRssAttachment(const char* payload);
    void clearAvatarList();
    void clearLiveFeeds();

    // Returns the same member as getAvatarKey() without an argument: the key from the profile
    // reply.
    const char* getUserAvatarKey() const { return m_avatarKey; }
    const char* getUserAvatarLastUpdate() const { return m_avatarLastUpdate; }
    const char* getOtherAvatarKey() const { return m_otherAvatarKey; }
    const char* getOtherAvatarLastUpdate() const { return m_otherAvatarLastUpdate; }
    const char* getUserAvatarData() const { return m_avatarData; }
    const char* getOtherAvatarData() const { return m_otherAvatarData; }
    const char* getUserData() const { return m_userData; }
    int getAvatarCount() const { return m_avatarCount; }
    const char* getAvatarKey(int i) const;
    const char* getAvatarLastUpdate(int i) const;
    int getAvatarStatus(int i) const;
    const char* getGameIconData() const { return m_gameIconData; }
    const char* getGameIconShortValue() const { return m_gameIconShort; }
    int getGameIconNumber() const { return m_gameIconNumber; }
    int getTrophyIconKind() const { return m_trophyIconKind; }
    // 0 selects the first text and any other value the second, so there is no invalid index.
    const char* getTrophyIcon(int which) const { return which == 0 ? m_trophyIcon0 : m_trophyIcon1; }
    // Can be -1, the starting value, so do not use it unchecked as a size.
    int getLiveFeedCount() const { return m_liveFeedCount; }
    const _LiveFeed* getLiveFeed(int i) const;
    const rss& getFeeds() const { return m_feeds; }
    const char* getRssAttachment() const { return m_rssAttachment; }

    bool OnUpdateSuccess(int functionId) override;

    // Keeps a private copy, so the caller's buffer may go away afterwards. The clear methods do
    // not remove it.
    void setPassword(const char* password);
    const char* getPassword() const { return m_password; }
    // This and the other profile texts are null until a profile reply has been read, and again
    // after clearUserInformation.
    const char* getUserName() const { return m_userName; }
    const char* getEmail() const { return m_email; }
    bool getEmailFlag() const { return m_emailFlag; }
    const char* getCountry() const { return m_country; }
    const char* getFirstName() const { return m_firstName; }
    const char* getLastName() const { return m_lastName; }
    bool getSex() const { return m_sex; }
    const char* getBirthday() const { return m_birthday; }
    int getOnlineTime() const { return m_onlineTime; }
    int getTotalTrophy() const { return m_totalTrophy; }
    const char* getAvatarKey() const { return m_avatarKey; }
    const char* getAvatarLastUpdate() const { return m_avatarLastUpdate; }
    // Upper bound for the index of the three game getters below; 0 when there is no list.
    int getNumberUserGameList() const { return m_gameCount; }
    const char* getUserGamePID(int i) const;
    const char* getUserGameName(int i) const;
    int getUserGameTrophy(int i) const;
    int getCurrentUserState() const { return m_state; }
    int getKwiInfo() const { return m_stateKwi; }
    const char* getStateText() const { return m_stateText; }
    // Holds a whole number after a profile reply and possibly a fraction after a reputation reply;
    // the later one wins.
    double getUserReputation() const { return m_reputation; }
    int getUserBadReputationCount() const { return m_badReputation; }
    int getUserGoodReputationCount() const { return m_goodReputation; }
    int getUserTrophy() const { return m_trophy; }
    int getUserBestScore() const { return m_bestScore; }
    // Names the user whom the last reply with a name prefix was about. It is null once a clear
    // method has run or when the following reply carried no prefix, so read it together with that
    // reply's values.
    const char* getOtherUserName() const { return m_otherName; }
    const char* getLookedUpUID() const { return m_lookedUpUID; }
    // 0 gives the text tagged "d" in the reply, any other value the one tagged "t".
    const char* getConditionsText(int which) const { return which == 0 ? m_conditionsD : m_conditionsT; }
    const char* getChatWarning() const { return m_chatWarning; }

    // All three clear methods also drop the other user's name, so clearing the game list, for
    // example, makes getOtherUserName() return null.
    void clearUserInformation();
    void clearUserState();
    void clearUserGameList();

    // Request texts the overlay's user client shares; false (nothing to send) when a
    // required argument is missing. uid is the "u" value where the request carries the
    // logged-in user's id; a name, when given, makes the request about that other user.
    static bool ChangeUserNameText(SkarnRequestText& text, int kwi, const char* user, const char* password,
                                   const char* newName, bool o);
    static bool ChangePasswordText(SkarnRequestText& text, int kwi, const char* user, const char* password,
                                   const char* newPassword, const char* verifyPassword);
    static bool ChangeEmailText(SkarnRequestText& text, int kwi, const char* user, const char* password,
                                const char* newEmail);
    static bool RetrievalPasswordText(SkarnRequestText& text, int kwi, const char* user);
    static bool GetCountryText(SkarnRequestText& text, int kwi, const char* user, const char* n, bool nf);
    static bool ChangeCountryText(SkarnRequestText& text, int kwi, const char* user, const char* password,
                                  const char* newCountry);
    // Returns nothing, since no argument can cause a refusal.
    static void UserOnlyText(SkarnRequestText& text, int functionId, int kwi, const char* user);
    static bool GetUserUIDText(SkarnRequestText& text, int kwi, const char* uid, const char* name, bool byNumber);
    static bool GameListText(SkarnRequestText& text, int kwi, const char* uid, const char* name, int d, int l,
                             bool byNumber);
    static void OtherUserText(SkarnRequestText& text, int functionId, int kwi, const char* uid, const char* name,
                              bool byNumber);
    static bool PointReputationText(SkarnRequestText& text, int kwi, const char* uid, const char* name, int r,
                                    bool byNumber);
    static bool UpdateUserInfoText(SkarnRequestText& text, int kwi, const char* uid, const char* email,
                                   int emailFlag, const char* country, const char* firstName, const char* lastName,
                                   int sex, const char* birthday);

    // Reply readers the overlay's user client shares. The other-user prefix "n|name|":
    // the name (kNameSize) into name, "" without it; the first data token.
    static int ReadOtherUserPrefix(const char* payload, char* name);
    // "reputation,bad,good".
    static void ReadReputation(const char* item, double& reputation, int& bad, int& good);
    // Tokens from first to the last, each a game; at most most of them, a new array (or null).
    static int ReadGameList(const char* payload, int first, int most, SkarnUserGame** games);

    // These readers expect the payload without the function id. Profile, state and game list are
    // cleared even by an empty payload, while reputation, best score and trophy then keep their
    // old values.
    void processUserInformation(const char* payload);
    void processUserState(const char* payload);
    void processUserReputation(const char* payload);
    void processUserBestScore(const char* payload);
    void processUserTrophy(const char* payload);
    void processUserGameList(const char* payload);
    void processUserChatWarning(const char* payload);

private:
    typedef SkarnUserGame Game;

    // Writes the common start "f|..|i|..|u|..|" and ends it with a separator.
    static void BeginRequest(SkarnRequestText& text, int functionId, int kwi, const char* user);
    // For texts that do not yet end in a separator, as it starts with one.
    static void AppendOtherUser(SkarnRequestText& text, const char* name, bool byNumber);
    int SendOtherUserRequest(int functionId, const char* name, bool byNumber);
    // Gives 1 or 0 from the result of SendRequest.
    int Send(int functionId, SkarnRequestText const& text, bool post = false);
    int Refuse(int functionId);
    // Stores the name if there is one, and leaves m_otherName as it was if not.
    int OtherUserPrefix(const char* payload);   // first value field
    // field must be null or come from new char[]. The new array always has the full size, however
    // short the value.
    static void SetText(char*& field, int size, const char* value);
    static int FieldInt(const char* payload, int index, int size);

    // Holds the whole reply to request 58. It outlives the clear methods and goes only with the
    // next such reply or the object.
    char* m_lookedUpUID;
    char* m_value0;
    char* m_userName;
    char* m_password;
    char* m_email;
    bool m_emailFlag;
    // Written by two replies, the profile (81) and the country request (53), so either can replace
    // the other's text.
    char* m_country;
    char* m_avatarKey;
    char* m_avatarLastUpdate;
    char* m_firstName;
    char* m_lastName;
    bool m_sex;
    char* m_birthday;
    int m_onlineTime;
    int m_totalTrophy;
    char* m_value14;
    // Must match the length of m_games, because the game getters check an index against it alone
    // before reading the array.
    int m_gameCount;
    Game* m_games;
    // -1 until a state reply with a "t" tag has been read.
    int m_state;
    int m_stateKwi;
    char* m_stateText;
    double m_reputation;
    int m_badReputation;
    int m_goodReputation;
    int m_trophy;
    int m_bestScore;
    // Shared by the profile, state, reputation, best score and game list replies; it belongs to
    // the latest of them, not to all stored values.
    char* m_otherName;
    char* m_conditionsD;
    char* m_conditionsT;
    char* m_chatWarning;

    // The destructor frees the texts of this group with delete[], so each must be null or its own
    // new char[] array.
    char* m_otherAvatarKey;
    char* m_otherAvatarLastUpdate;
    char* m_avatarData;
    char* m_otherAvatarData;
    char* m_userData;
    int m_avatarCount;
    // Released through clearAvatarList, which the destructor calls.
    char** m_avatarKeys;
    char** m_avatarDates;
    int* m_avatarStatus;
    char* m_gameIconData;
    char* m_gameIconShort;
    int m_gameIconNumber;
    int m_trophyIconKind;
    char* m_trophyIcon0;
    char* m_trophyIcon1;
    // Starts at -1 while m_liveFeedsHeld starts at 0, so the two are not interchangeable.
    int m_liveFeedCount;
    int m_liveFeedsHeld;
    _LiveFeed* m_liveFeeds;
    rss m_feeds;
    char* m_rssAttachment;
};
