/*
 * Keeps one account's profile, the other user's details and the latest game and avatar lists as
 * member fields. The send functions start requests, while the inline getters read those fields and
 * send nothing, so a getter shows only what has been stored so far. Text getters hand out the
 * member pointers themselves, so a caller that needs a text beyond this object's life must copy
 * it. List getters check their index first and answer nullptr or -1 for an entry that is not
 * there.
 */
#pragma once
#include "Online/SkarnUser.h"
#include "social/Online/NuveloWebComponent.h"

namespace nuvelo {

// The overlay's account and profile client: registration and account changes, the profile,
// online state, reputation, best score, stored data, conditions, attention and advertising,
// and the picture, game and trophy requests. Requests the SDK's user client has are built
// by its functions. A missing argument or caller text holding '|' is refused with (request,
// -100) at once and nothing is sent. Reply texts are cut to their capacities.
class SkarnUser : public SkarnWebComponent {
public:
    static const int kNameSize = 16;     // user number, user name, other user name
    static const int kTextSize = 128;
    static const int kAvatarIdSize = 128;   // callers may write into the avatar id
    static const int kPhotoSize = 64;       // avatar fields of the photo reply, a cut stock key
    static const int kMaxListEntries = 1024;

    SkarnUser();
    ~SkarnUser() override;

    // Account and profile.
    int sendRegister(const char* user, const char* password, const char* email, const char* country, bool emailFlag,
                     const char* d, const char* language, const char* udid);
    int sendChangeUserName(const char* user, const char* password, const char* newName);
    int sendChangePassword(const char* user, const char* oldPassword, const char* newPassword,
                           const char* confirmation);
    int sendChangeEmail(const char* user, const char* password, const char* newEmail);
    int sendRetrievalPassword(const char* user);
    // The account comes first and the name asked about second; both are plain texts, so swapping
    // them still compiles.
    int sendGetCountry(const char* user, const char* name, bool flag);
    int sendChangeCountry(const char* user, const char* password, const char* newCountry);
    int sendGetUsedApp(const char* user);
    int sendGetUserUID(const char* name);
    int sendGetUserState(const char* name);
    // The key comes before the name here, unlike the requests that begin with a user; the compiler
    // cannot catch a swap.
    int sendGetUserStoreData(const char* key, const char* name);
    int sendSetUserStoreData(const char* key, const char* data);
    int sendGetReputation(const char* name);
    int sendPointUserReputation(const char* name, int value);
    int sendGetUserBestScore(const char* name);
    int sendDelUserStoreData(const char* key);
    int sendGetUserInfo(const char* name);
    // The email flag is an int here but a bool in sendRegister and getEmailFlag, and sex is
    // likewise an int here but a bool in getSex.
    int sendUpdateUserInfo(const char* email, int emailFlag, const char* country, const char* firstName,
                           const char* lastName, int sex, const char* birthday);
    int sendGetAdvRSS(int product);
    int sendGetAdvAttachment(int attachment);
    int sendGetGeneralCondition(const char* language);
    int sendGetAttention();

    // Pictures, games and trophies.
    int sendGetUserGameList(const char* name, int d, int l);
    int sendGetUserPhoto(const char* name);
    int sendUploadUserPhoto(const char* data);
    int sendGetUserTrophy(const char* name);
    int sendSetUserTrophy(int value);
    int sendGetTrophyIcon(int trophy);
    // The pointer carries no length, so count must not exceed the number of ids the array really
    // holds.
    int sendAwardTrophy(const int* ids, int count);
    int sendGetGameTrophyList(int product);
    int sendGetUserGameTrophyList(int product, const char* name);
    int sendGetGameIcon(int product);
    int sendDownloadAvatar(const char* key);
    int sendDelCustomAvatar(const char* key);
    int sendGetAvatarList();

    bool OnUpdateSuccess(int functionId) override;

    // The number is held as text and converted on the way out, which is why the setter takes a
    // text and this returns an int.
    int getUserNumber() const;
    void setUserNumber(const char* number);
    const char* getUserName() const { return m_userName; }
    const char* getPassword() const { return m_password; }
    void setPassword(const char* password);
    const char* getEmail() const { return m_email; }
    bool getEmailFlag() const { return m_emailFlag; }
    const char* getCountry() const { return m_country; }
    const char* getFirstName() const { return m_firstName; }
    const char* getLastName() const { return m_lastName; }
    bool getSex() const { return m_sex; }
    const char* getBirthday() const { return m_birthday; }
    int getOnlineTime() const { return m_onlineTime; }
    int getTotalTrophy() const { return m_totalTrophy; }
    // Changes the local figure only: nothing is sent, and the count is stored without a range
    // check.
    void setTotalTrophy(int count) { m_totalTrophy = count; }
    // The one text getter that gives a writable pointer. Writes go straight into the member, so
    // they must stay within kAvatarIdSize bytes, closing zero included.
    char* getAvatarId() { return m_avatarId; }
    const char* getAvatarUpdateTime() const { return m_avatarUpdateTime; }
    double getUserReputation() const { return m_reputation; }
    int getUserBadReputationCount() const { return m_badReputation; }
    int getUserGoodReputationCount() const { return m_goodReputation; }
    bool getCurrentUserState() const { return m_online; }
    const char* getCurrentGamePID() const { return m_gamePid; }
    const char* getCurrentGameName() const { return m_gameName; }
    int getCurrentGameTrophy() const { return m_gameTrophy; }
    int getUserBestScore() const { return m_bestScore; }
    const char* getUserData() const { return m_userData; }
    const char* getOtherUserName() const { return m_otherName; }
    const char* getAttention() const { return m_attention; }

    int getNumberUserGameList() const { return m_gameCount; }
    // Valid indices run from 0 to getNumberUserGameList() - 1. With three games, index 3 gives
    // nullptr here and -1 from getUserGameTrophy, so test the result before using it as a text.
    const char* getUserGamePID(int i) const { return HasGame(i) ? m_games[i].pid : nullptr; }
    const char* getUserGameName(int i) const { return HasGame(i) ? m_games[i].name : nullptr; }
    int getUserGameTrophy(int i) const { return HasGame(i) ? m_games[i].trophy : -1; }
    int getNumberAvatarList() const { return m_avatarCount; }
    const char* getUserAvatarId(int i) const { return HasAvatar(i) ? m_avatars[i].key : nullptr; }
    const char* getUserAvatarUpdateTime(int i) const { return HasAvatar(i) ? m_avatars[i].time : nullptr; }
    // A result of -1 stands for an index outside the list, following the same rule as the game
    // getters.
    int getUserAvatarState(int i) const { return HasAvatar(i) ? m_avatars[i].state : -1; }
    int getUserTrophy() const { return m_userTrophy; }
    const char* getOtherUserAvatar() const { return m_otherAvatar; }
    const char* getOtherUserAvatarTime() const { return m_otherAvatarTime; }

private:
    // Both texts lie inside the entry, 128 bytes each, so an entry owns no memory of its own and
    // can be copied or dropped as a plain value.
    struct Avatar {
        char key[kTextSize];
        char time[kTextSize];
        int state;
    };

    // Both tests are needed: the pointer covers a list that is not there, and the range covers
    // negative or too large indices. The list getters above rely on this alone before they touch
    // an entry.
    bool HasGame(int i) const { return m_games != nullptr && i >= 0 && i < m_gameCount; }
    bool HasAvatar(int i) const { return m_avatars != nullptr && i >= 0 && i < m_avatarCount; }
    int Refuse(int functionId);
    int Submit(int functionId, SkarnRequestText const& text, bool post = false);
    int SendOther(int functionId, const char* name);
    int SendWithNumber(int functionId, const char* key, int value, bool skipWhenNone);
    int SendKey(int functionId, const char* key, bool cutStockKey, bool post);
    int Token(const char* payload, int index, char* out, int size) const;
    int TokenInt(const char* payload, int index) const;

    void ClearProfile();
    int TakeOtherUser(const char* payload);
    void ParseUserInfo(const char* payload);
    void ParseUserState(const char* payload, int p);
    void ParsePhoto(const char* payload, int p);
    void ParseAvatarList(const char* payload);
    void ClearGames();
    void ClearAvatars();

    char* m_userNumber;
    char* m_userName;
    char* m_password;
    char* m_email;
    bool m_emailFlag;
    char* m_country;
    char* m_firstName;
    char* m_lastName;
    bool m_sex;
    char* m_birthday;
    int m_onlineTime;
    int m_totalTrophy;
    // m_gameCount must never exceed the entries m_games holds, because HasGame compares an index
    // with the count and nothing else. Change the two together.
    SkarnUserGame* m_games;
    int m_gameCount;
    // The same rule ties m_avatars to m_avatarCount through HasAvatar.
    Avatar* m_avatars;
    int m_avatarCount;
    char* m_gamePid;
    char* m_gameName;
    int m_gameTrophy;
    bool m_online;
    double m_reputation;
    char* m_avatarId;
    char* m_avatarUpdateTime;
    int m_badReputation;
    int m_goodReputation;
    int m_userTrophy;
    int m_bestScore;
    char* m_otherAvatar;
    char* m_otherAvatarTime;
    char* m_userData;
    char* m_otherName;
    char* m_attention;
};

}  // namespace nuvelo
