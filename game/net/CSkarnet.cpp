/*
 * Drives the online session as a chain in which each step starts from the callback of the step
 * before. The configuration reply makes the components, a successful web login (function 15) asks
 * for the lobby server, that reply (107 or 108) builds the lobby client and connects it, and the
 * connection callback sends the lobby login. Update() pumps the components, and the observer
 * methods turn their results into the sub-state and result code. Leaving goes the other way: the
 * lobby disconnects first, and its confirmation triggers the web logout.
 */
#include "game/net/CSkarnet.h"

#include <cstdio>
#include <cstring>

#include "Online/CLobbyParameterAndQuery.h"
#include "Online/CPalmSocket.h"
#include "Online/DataPacket.h"
#include "Online/Porting.h"
#include "Online/SkarnLogin.h"
#include "Online/SkarnMPLobby.h"
#include "Online/SkarnMessage.h"
#include "Online/SkarnSereverConfig.h"
#include "Online/SkarnUser.h"
#include "Online/SkarnUserFriend.h"
#include "game/net/CLeaderboard.h"
#include "social/CNuvelo.h"

CSkarnet* CSkarnet::s_instance = nullptr;
const char* const CSkarnet::kEmailPlaceholder = "player@corvane.invalid";

namespace {
// A new zero-filled 32-byte text holding value.
char* NewField(const char* value) {
    char* field = new char[32]();
    // The size bound cuts at 31 characters plus terminator, so a longer value is shortened.
    snprintf(field, 32, "%s", value);
    return field;
}

// size counts the terminator: a 16-byte field takes at most 15 characters. A null text empties the
// field.
void CopyCut(char* out, int size, const char* text) {
    snprintf(out, static_cast<size_t>(size), "%s", text != nullptr ? text : "");
}
}

CSkarnet::CSkarnet()
    : m_resultCode(0),
      m_lastLobbyErrorText(nullptr),
      m_lobbyMasterName(),
      m_userName(),
      m_password(),
      m_rememberMe(true),
      m_ownTag(),
      m_country(nullptr),
      m_email(nullptr),
      m_userId(),
      m_gameId(0),
      m_userNumber(0),
      m_menuTimeStamp(0),
      m_ownMember(nullptr),
      m_currentLobbyId(0),
      m_gameServerAddress(),
      m_gameServerPort1(0),
      m_gameServerPort2(0),
      m_gameParamNote(),
      m_gameParamNoteTime(0),
      m_session(nullptr),
      m_availability(0),
      m_subState(ONLINE_IDLE),
      m_config(nullptr),
      m_lobby(nullptr),
      m_message(nullptr),
      m_user(nullptr),
      m_friends(nullptr),
      m_chat(nullptr),
      m_login(nullptr),
      m_leaderboard(nullptr),
      m_lobbyParams(nullptr),
      m_lobbyURL(nullptr) {
    // Published before Configure(), so code reached during the first request already finds the
    // object through Instance().
    s_instance = this;
    CPalmSocket::Startup();
    Configure();
}

CSkarnet::~CSkarnet() {
    // Has to come before the deletes: the disconnect is sent through the lobby client, which is
    // destroyed below.
    LeaveFromOnline();
    delete m_login;
    delete m_leaderboard;
    delete m_lobby;
    delete m_user;
    delete m_friends;
    delete m_chat;
    delete m_message;
    delete m_config;
    delete m_lobbyParams;
    delete[] m_country;
    delete[] m_email;
    delete[] m_lobbyURL;
    // Both lists hold owning pointers, so their entries are deleted one by one here.
    ClearLobbyList();
    FreeMembers();
    DisGameServerSocket();
    CPalmSocket::Clearup();
    // Secrets do not outlive the object.
    memset(m_password, 0, sizeof(m_password));
    // An instance put in through SetInstance() stays in place when another object is destroyed.
    if (s_instance == this) s_instance = nullptr;
}

// Sends the configuration request, reusing m_config on a retry so that the observer is registered
// once. A status of 1 means the answer is there at once; otherwise the availability goes to 1 and
// OnRequestSuccess() finishes the work for function 1.
bool CSkarnet::Configure() {
    if (m_config == nullptr) {
        m_config = new SkarnSereverConfig();
        m_config->RegisterObserver(this);
    }
    int status = -1;
    m_config->SendGetServerConfig(status);
    if (status == 1) {
        Init();
        m_availability = 2;
        return true;
    }
    m_availability = 1;
    return false;
}

// Can be called repeatedly: a request goes out only from state 0, and while one is under way the
// answer is simply false. A failure or time-out puts 0 back, so the next call retries.
bool CSkarnet::IsAvailable() {
    if (m_availability == 0) return Configure();
    return m_availability == 2;
}

bool CSkarnet::IsConfigurationPending() const {
    return m_availability == 1 && m_config != nullptr && m_config->IsRequestInProgress();
}

void CSkarnet::ForgetLobbyServer() {
    // Both pointers must be nulled, because the next lobby-server reply and the destructor delete
    // them again.
    delete[] m_lobbyURL;
    m_lobbyURL = nullptr;
    delete m_lobby;
    m_lobby = nullptr;
}

// Reached from Configure() and from the configuration reply, so a repeated call must leave running
// components alone. They are made together, which is why Update() tests m_login alone before using
// all six.
void CSkarnet::Init() {
    if (m_login != nullptr) return;   // the components are made once
    m_login = new SkarnLogin();
    m_login->RegisterObserver(this);
    m_user = new SkarnUser();
    m_user->RegisterObserver(this);
    m_friends = new SkarnUserFriend();
    m_friends->RegisterObserver(this);
    m_chat = new SkarnChat();
    // Web results, chat events and chat-room events come through three separate interfaces, hence
    // three registrations.
    m_chat->RegisterObserver(this);
    m_chat->RegisterChatObserver(this);
    m_chat->RegisterChatRoomObserver(this);
    m_message = new SkarnMessage();
    m_message->RegisterObserver(this);
    m_lobby = nullptr;
    m_subState = ONLINE_READY;
    m_leaderboard = new CLeaderboard();
    m_leaderboard->RegisterObserver(this);
    LoadProfile(true);
    delete[] m_country;
    m_country = NewField("CN");
    delete[] m_email;
    m_email = NewField(kEmailPlaceholder);
    m_resultCode = 0;
    m_lastLobbyErrorText = nullptr;
    memset(m_ownTag, 0, sizeof(m_ownTag));
    DisGameServerSocket();
    LoadProfile(true);
}

void CSkarnet::Update() {
    if (m_config != nullptr) {
        m_config->Update();
        // Deleted here, once its Update() has returned, and not in OnRequestSuccess(), so the
        // component is not destroyed from within its own callback.
        if (m_availability == 2) {
            delete m_config;
            m_config = nullptr;
        }
    }
    if (m_login != nullptr) {
        m_login->Update();
        m_message->Update();
        m_leaderboard->Update();
        m_user->Update();
        m_friends->Update();
        m_chat->Update();
    }
    // ONLINE_WAITING lets a new client be pumped before mpIsConnected() is true; without it the
    // connection could not progress here. Once the web login is gone, the lobby is no longer
    // pumped.
    if (m_lobby != nullptr && (m_subState == ONLINE_WAITING || m_lobby->mpIsConnected()) && m_lobbyURL != nullptr &&
        m_login != nullptr && m_login->IsLoggedIn()) {
        m_lobby->Update();
    }
}

// Needs both logins: between the web login and the lobby login the answer is still false.
bool CSkarnet::IsOnline() const {
    return m_login != nullptr && m_login->IsLoggedIn() && m_lobby != nullptr && m_lobby->mpIsLoggedIn();
}

// With false this is a wipe: name and password are zeroed first, then SaveProfile() writes the
// emptied fields.
int CSkarnet::LoadProfile(bool load) {
    if (load) return CNuvelo::ReadUserInfo(m_userName, sizeof(m_userName), m_password, sizeof(m_password), nullptr);
    memset(m_userName, 0, sizeof(m_userName));
    memset(m_password, 0, sizeof(m_password));
    SaveProfile();
    return 0;
}

void CSkarnet::SaveProfile() {
    // Without the remember switch the file keeps the name only (zero password bytes).
    CNuvelo::SaveUserInfo(m_rememberMe, m_userName, m_password, 0);
}

void CSkarnet::RetrievePassword(char* userName) {
    if (m_user == nullptr) return;
    m_user->sendRetrievalPassword(userName);
    m_subState = ONLINE_WAITING;
    // Stands as the result until a callback replaces it, for example with the error code of a
    // failure.
    m_resultCode = kRetrievingPassword;
}

void CSkarnet::SendOnlineMessage(char* to, int, char* title, char* text) {
    if (m_message == nullptr) return;
    m_message->SendOnlineMessage(to, 8, title, text, text != nullptr ? static_cast<int>(strlen(text)) : 0, false);
}

// The mode moves to the front: UploadScore(10, 3, 2, 500, 1) reaches the leaderboard as (1, 10, 3,
// 2, 500).
void CSkarnet::UploadScore(int kills, int deaths, int headShots, int points, int mode) {
    if (m_leaderboard != nullptr) m_leaderboard->UploadScore(mode, kills, deaths, headShots, points);
}

// Only asks to disconnect. The client is kept because OnMPDisconnectSuccess() has to come from it,
// and ONLINE_WAITING keeps Update() pumping it.
void CSkarnet::LeaveFromOnline() {
    if (m_lobby == nullptr) return;
    m_lobby->mpSendDisconnect();
    m_subState = ONLINE_WAITING;
}

int CSkarnet::TransToIp(char*& text) {
    return CPalmSocket::TransToIp(text);
}

// ---- web results

void CSkarnet::OnRequestSuccess(int functionId, const char* text, int length) {
    // Idle is the default outcome; the cases that start a follow-up step set ONLINE_WAITING again
    // afterwards.
    m_subState = ONLINE_IDLE;
    switch (functionId) {
    case 1:
        // The components exist before the availability becomes 2, so a caller that sees true from
        // IsAvailable() can use them.
        Init();
        m_availability = 2;
        break;
    case 15: {
        // The profile is saved only after the server has accepted the login. The user id is then
        // given to the components, and the lobby server's address is requested; cases 107 and 108
        // continue from there.
        SaveProfile();
        CopyCut(m_userId, sizeof(m_userId), m_login->GetUID());
        m_gameId = static_cast<int>(m_login->GetKwi());
        m_userNumber = SKN_API_ATOI(m_login->getUserNumber());
        SkarnComponent* components[] = {m_user, m_friends, m_chat, m_message, m_leaderboard};
        for (SkarnComponent* component : components) component->SetUID(m_userId);
        m_login->SendGetLobbyServer();
        m_subState = ONLINE_WAITING;
        break;
    }
    case 52:
        m_resultCode = 0;
        break;
    case 61:
        if (m_lobby != nullptr) m_lobby->mpSendGetLobbyForFriend(m_userNumber, 0, m_friends);
        break;
    case 107:
    case 108: {
        static const char kScheme[] = "socket://";
        int size = length > 0 ? length : 0;
        // sizeof(kScheme) is 10, terminator included. A 14-character reply takes 24 bytes: the
        // scheme at 0 to 8, the reply at 9 to 22, the terminator at 23. The reply is copied by
        // length, so it need not be terminated.
        char* url = new char[sizeof(kScheme) + static_cast<size_t>(size)];
        memcpy(url, kScheme, sizeof(kScheme) - 1);
        if (size > 0 && text != nullptr) memcpy(url + sizeof(kScheme) - 1, text, static_cast<size_t>(size));
        url[sizeof(kScheme) - 1 + static_cast<size_t>(size)] = '\0';
        delete[] m_lobbyURL;
        m_lobbyURL = url;
        delete m_lobby;
        m_lobby = new SkarnMPLobby(this, m_lobbyURL);
        m_lobby->SetUsername(m_userName);
        m_lobby->mpSendEstablishConnection();
        m_subState = ONLINE_WAITING;
        break;
    }
    default:
        break;
    }
}

void CSkarnet::OnRequestFailure(int functionId, int errorCode) {
    // A failed configuration request changes the availability alone; sub-state and result keep
    // their values.
    if (functionId == 1) {
        m_availability = 0;
        return;
    }
    m_subState = ONLINE_WEB_ERROR;
    m_resultCode = errorCode;
    // A failed login is not remembered.
    if (functionId == 15) m_password[0] = '\0';
}

// A time-out brings no server code, so a fixed one is used. Unlike a refused login, it leaves the
// password in memory.
void CSkarnet::OnRequestTimeout(int functionId) {
    if (functionId == 1) {
        m_availability = 0;
        return;
    }
    m_subState = ONLINE_WEB_ERROR;
    m_resultCode = kTimedOut;
}

void CSkarnet::OnNetworkError() {
    // Before the configuration has come only its request can fail: the next IsAvailable()
    // asks again, as after its error answer or time-out.
    if (m_availability == 1) m_availability = 0;
    m_subState = ONLINE_WEB_ERROR;
    m_resultCode = kNetworkLost;
}

// ---- from the web login to the lobby login, leaving, errors

void CSkarnet::OnMPEstablishConnectionSuccess() {
    if (m_lobby == nullptr) return;
    // Uses the ids stored by function 15, so the web login must have succeeded first. The length
    // leaves out the terminator.
    m_lobby->mpSendLobbyLogin(m_gameId, m_userId, static_cast<int>(strlen(m_userId)), 0);
    m_subState = ONLINE_WAITING;
}

void CSkarnet::OnMPLoginSuccess(DataPacket* packet) {
    if (packet == nullptr) return;
    // Zeroed first, so a reply without a tag gives an empty one; m_ownTag keeps at most 7
    // characters.
    char tag[kLobbyTagSize] = {};
    ReadLoginReply(packet, tag);
    CopyCut(m_ownTag, sizeof(m_ownTag), tag);
}

// The second half of LeaveFromOnline(): the web session ends after the lobby has let go.
void CSkarnet::OnMPDisconnectSuccess() {
    if (m_login != nullptr) m_login->SendLogout();
}

void CSkarnet::OnMPNetworkError(int code) {
    // Once a match is launched, a lost lobby link must not replace the states the hand-over
    // depends on.
    if (m_subState == ONLINE_MATCH_LAUNCHED || m_subState == ONLINE_GAME_SERVER) return;
    m_subState = ONLINE_LOBBY_ERROR;
    m_resultCode = code;
}

void CSkarnet::OnMPFunctionError(char* text, int code) {
    m_subState = ONLINE_LOBBY_ERROR;
    m_resultCode = code;
    // The pointer is kept, not copied: it is valid only as long as the caller's text.
    m_lastLobbyErrorText = text;
}

// ---- chat

void CSkarnet::OnChatConnected() {
    m_subState = ONLINE_IDLE;
}

void CSkarnet::OnChatDisconnect(int, int) {
    // Only the sub-state tells of it; m_resultCode keeps its earlier value.
    m_subState = ONLINE_WEB_ERROR;
}

void CSkarnet::OnChatMessage(char*, char*) {
    // Any chat user can send one: it leaves what the menus wait on alone.
}
