#pragma once
#include <cstdint>

#include "Online/SkarnChat.h"
#include "Online/SkarnList.h"
#include "Online/SkarnLobbyBodies.h"
#include "Online/SkarnMPBaseObserver.h"
#include "Online/SkarnObserver.h"
#include "game/net/NetworkComms.h"

class CLeaderboard;
class CLobbyParameterAndQuery;
class NetworkGame;
class SkarnLogin;
class SkarnMPLobby;
class SkarnMessage;
class SkarnSereverConfig;
class SkarnUser;
class SkarnUserFriend;

// The game's one object for everything online: it owns the online services' components
// (server configuration, login, user, friends, messages, chat, leaderboard) and the lobby
// client, receives all their results, and condenses them into the two values the menus
// poll each frame: the sub-state and the last result. The lobby side (lobby list, members,
// the game server of a launched match) is in CSkarnet_lobby.cpp. At most one exists; the
// network availability check makes it, the game object deletes it. Game thread only.
class CSkarnet : public SkarnMPBaseObserver, public SkarnObserver, public SkarnChatObserver,
                 public SkarnChatRoomObserver {
public:
    enum OnlineSubState {
        ONLINE_IDLE = 0,
        ONLINE_SIGNING_IN = 1,
        ONLINE_READY = 2,
        ONLINE_RANKING_TOP = 5,
        ONLINE_RANKING_AROUND = 6,
        ONLINE_WAITING = 9,
        ONLINE_LOBBY_MEMBERS = 10,
        ONLINE_LOBBY_LIST = 11,
        ONLINE_MATCH_LAUNCHED = 12,
        ONLINE_GAME_SERVER = 13,
        ONLINE_LOBBY_ERROR = 15,
        ONLINE_WEB_ERROR = 16,
        ONLINE_LEFT_LOBBY = 18,
        ONLINE_START_FAILED = 21,
        ONLINE_LOBBY_INFO = 22,
    };
    // Last results of the front end's own.
    static constexpr int kRetrievingPassword = -1;
    static constexpr int kNetworkLost = -2;
    static constexpr int kTimedOut = 41;
    static constexpr int kLobbyEndedMatch = 0x4050;

    static constexpr int kNameSize = 16;          // user name and password, terminator included
    static constexpr int kTagSize = 8;
    static constexpr int kMasterNameSize = 32;
    static constexpr int kUserIdSize = 128;
    static constexpr int kAddressSize = 64;
    static constexpr int kNoteSize = 256;
    static constexpr int kUserParamSize = 200;
    static constexpr uint16_t kNoPort = 0xFFFF;
    static const char* const kEmailPlaceholder;

    static CSkarnet* Instance() { return s_instance; }
    // Tests replace the one instance by their own.
    static void SetInstance(CSkarnet* instance) { s_instance = instance; }

    CSkarnet();
    virtual ~CSkarnet();
    CSkarnet(CSkarnet const&) = delete;
    CSkarnet& operator=(CSkarnet const&) = delete;

    bool Configure();
    bool IsAvailable();
    void Init();
    void Update();
    bool IsOnline() const;
    void SetOnlineSubState(OnlineSubState state) { m_subState = state; }
    bool IsInState(int state) const { return m_subState == state; }
    int GetOnlineSubState() const { return m_subState; }
    int GetAvailability() const { return m_availability; }
    // The configuration request is under way: IsAvailable() answers once it has ended.
    bool IsConfigurationPending() const;
    // A new login starts from nothing of the last session: the stored lobby-server address
    // and a lobby client still leaving go, so neither reports into the new login.
    void ForgetLobbyServer();

    int LoadProfile(bool load);
    void SaveProfile();
    void RetrievePassword(char* userName);
    void SendOnlineMessage(char* to, int unused, char* title, char* text);
    virtual void UploadScore(int kills, int deaths, int headShots, int points, int mode);
    void LeaveFromOnline();
    static int TransToIp(char*& text);

    // Lobby side.
    void ClearLobbyList();
    virtual void GetLobbyList();
    virtual void CreateLobby(int timeLimit, int scoreLimit, int matchType, int maxMembers, int faction, int map, bool autoAim,
                     bool lifeRegeneration, bool teamAutoBalance);
    virtual void LeaveFromLobby();
    // The pages' lobby requests: join a listed lobby (user parameter "0"), mark the own
    // member ready, launch the lobby's match. Each leaves the front end waiting (sub-state 9)
    // where the lobby server answers.
    virtual void JoinLobby(int lobbyId);
    virtual void SetReady();
    virtual void LaunchLobbyGame();
    // The launched match's game server as the match session knows it: the device at the
    // handed-over address and second port, once the session has found a station; else none.
    NetworkComms::CommDevice* GameServerDevice(NetworkGame& net) const;
    void InitGameServerSocket();
    void DisGameServerSocket();
    void FreeMembers();
    bool IsOwnName(const char* name) const;

    SkarnLogin* GetLogin() const { return m_login; }
    SkarnUser* GetUser() const { return m_user; }
    SkarnUserFriend* GetFriends() const { return m_friends; }
    SkarnChat* GetChat() const { return m_chat; }
    SkarnMessage* GetMessage() const { return m_message; }
    CLeaderboard* GetLeaderboard() const { return m_leaderboard; }
    SkarnMPLobby* GetLobby() const { return m_lobby; }
    const char* GetLobbyURL() const { return m_lobbyURL; }

    // SkarnObserver
    void OnNetworkError() override;
    void OnRequestTimeout(int functionId) override;
    void OnRequestSuccess(int functionId, const char* text, int length) override;
    void OnRequestFailure(int functionId, int errorCode) override;

    // SkarnMPBaseObserver
    void OnMPNetworkError(int code) override;
    void OnMPFunctionError(char* text, int code) override;
    void OnMPEstablishConnectionSuccess() override;
    void OnMPDisconnectSuccess() override;
    void OnMPLoginSuccess(DataPacket* packet) override;
    void OnMPCreateSessionSuccess(DataPacket* packet) override;
    void OnMPListSessionSuccess(DataPacket* packet) override;
    void OnMPJoinSessionSuccess(DataPacket* packet) override;
    void OnMPLeaveSessionSuccess() override;
    void OnMPKickOutPlayerSuccess() override;
    void OnMPStartGameSuccess(DataPacket* packet) override;
    void OnMPSetParamSuccess(int id) override;
    void OnMPProcessPushMessages(DataPacket* packet, int id) override;
    void OnMPRejoinLobbySuccess(DataPacket* packet, bool showList) override;
    void OnMPGetLobbyInfo(DataPacket* packet) override;
    void OnMPListSessionSuccessWithGameParam(DataPacket* packet) override;
    void OnMPStartGameFailed(int code) override;
    void OnMPGetLobbyForName(DataPacket* packet) override;
    void OnMPGetLobbyForFriend(DataPacket* packet) override;
    void OnMPAutoMatchRequeset(int code) override;
    void OnMPAutoMatchRequesetCancel() override;

    // SkarnChatObserver
    void OnChatConnected() override;
    void OnChatDisconnect(int error, int detail) override;
    void OnChatRoster(const char*, const char*, const char*, int) override {}
    void OnChatRosterPresence(const char*, const char*, const char*, int) override {}
    void OnChatSession(char*) override {}
    void OnChatMessage(char* from, char* body) override;
    void OnChatAddBuddy(const char*) override {}
    void OnChatRemoveBuddy(const char*) override {}
    void OnChatBuddyRequest(const char*, const char*) override {}

    // SkarnChatRoomObserver
    void OnChatRoomInvitation(const char*, const char*, const char*, const char*, const char*) override {}
    void OnChatRoomMessage(const char*, const char*, const char*) override {}
    void OnChatRoomFound(const char*, const char*) override {}
    void OnChatRoomPresence(const char*, const char*, int) override {}
    void OnChatRoomInvitationDecline(const char*, const char*, const char*) override {}
    void OnChatRoomConfigResult(const char*, bool) override {}

    // What the menus read and write.
    int m_resultCode;                 // the last result
    const char* m_lastLobbyErrorText;
    char m_lobbyMasterName[kMasterNameSize];
    char m_userName[kNameSize];
    char m_password[kNameSize];
    bool m_rememberMe;                // the login page's switch: the password is kept in "profile.sav"
    bool m_loginAwaitsConfig = false;   // the status page's login waits for the configuration request
    char m_ownTag[kTagSize];
    char* m_country;
    char* m_email;
    char m_userId[kUserIdSize];
    int m_gameId;
    int m_userNumber;
    unsigned int m_menuTimeStamp;

    List<_LOBBY*> m_lobbyList;
    List<_LOBBY*>::Iterator m_currentLobby;
    List<_PLAYER*> m_memberList;
    _PLAYER* m_ownMember;
    List<_PLAYER*>::Iterator m_selectedMember;
    int m_currentLobbyId;
    char m_gameServerAddress[kAddressSize];
    uint16_t m_gameServerPort1;
    uint16_t m_gameServerPort2;
    char m_gameParamNote[kNoteSize];
    unsigned int m_gameParamNoteTime;
    NetworkGame* m_session;   // the match a launched lobby starts; the game's when null

private:
    void ReadLobbyList(DataPacket* packet, bool withGameParams);
    void ReadShortLobbyList(DataPacket* packet);
    void RebuildMembers(DataPacket* packet);
    _PLAYER* AppendOwnMember();
    void RemoveSelectedMember();
    void GameServerPush(DataPacket* packet);
    void MemberLeftPush(DataPacket* packet);
    void MemberPush(DataPacket* packet, bool replaceKnown);

    static CSkarnet* s_instance;

    int m_availability;   // 0 not requested or failed, 1 under way, 2 available
    int m_subState;
    SkarnSereverConfig* m_config;
    SkarnMPLobby* m_lobby;
    SkarnMessage* m_message;
    SkarnUser* m_user;
    SkarnUserFriend* m_friends;
    SkarnChat* m_chat;
    SkarnLogin* m_login;
    CLeaderboard* m_leaderboard;
    CLobbyParameterAndQuery* m_lobbyParams;
    char* m_lobbyURL;
};
