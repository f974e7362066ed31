#pragma once
#include "social/gfx/NuveloTouchpad.h"
#include "social/shell/SkarnObserver.h"

class CNuveloMessageBox;
class NuveloMenu;
class NuveloStateHandler;
namespace nuvelo {
class CGLImage;
class SkarnChat;
class SkarnLogin;
class SkarnMessage;
class SkarnUser;
class SkarnUserFriend;
}

// The avatar picture the screens share; the overlay object deletes it.
extern nuvelo::CGLImage* g_pAvatarImage;
// The player's two-letter country code, empty until the registration or the profile sets it.
extern char nvl_country[3];

// The base of every overlay screen: the Back and Go menu, the online objects all screens
// share (made with the first screen, deleted with the last), the observer defaults (the
// keep-alive failure count that raises the disconnect popup, the invitation popup, room
// traffic to the chat-room screen) and the helpers screens use.
class NuveloState : public nuvelo::SkarnObserver {
public:
    // Screen numbers of State().
    enum {
        kProfile = 1,
        kFriends = 2,
        kMenu = 3,
        kLogin = 4,
        kChat = 6,
        kEdit = 7,
        kMessage = 8,
        kTrophy = 9,
        kChatInvitation = 10,
        kDisconnect = 11,
    };
    static const int kCountryCount = 83;

    NuveloState(NuveloStateHandler* handler, bool cancelRequests);
    virtual ~NuveloState();
    NuveloState(NuveloState const&) = delete;
    NuveloState& operator=(NuveloState const&) = delete;

    // nuvelo::SkarnObserver
    void OnMenuItemClicked(int id) override;
    void OnNetworkError() override;
    void OnRequestTimeout(int request) override;
    void OnRequestSuccess(int request, char* payload, int length) override;
    void OnRequestFailure(int request, int code) override;
    void OnChatConnected() override {}
    void OnChatDisconnect(int error) override;
    void OnChatRoster(char const*, char const*, char const*, int) override {}
    void OnChatRosterPresence(char const*, char const*, char const*, int) override {}
    void OnChatSession(char*) override {}
    void OnChatMessage(char*, char*) override {}
    void OnChatAddBuddy(char const*) override {}
    void OnChatRemoveBuddy(char const*) override {}
    void OnChatBuddyRequest(char const*, char const*) override {}
    void OnChatRoomInvitation(char const* room, char const* inviter, char const* reason, char const* password,
                              char const* inviterName) override;
    void OnChatRoomMessage(char const* room, char const* nick, char const* message) override;
    void OnChatRoomFound(char const*, char const*) override {}
    void OnChatRoomPresence(char const* room, char const* nick, int status) override;
    void OnChatRoomInvitationDecline(char const*, char const*, char const*) override {}
    void OnChatRoomConfigResult(char const*, bool) override {}
    void OnChatRoomError(char const* room, int error) override;

    virtual bool HandleEvent(nuvelo::_event event);
    // Screens that edit a text take the characters typed on a desktop keyboard
    // (CNuvelo::handleKey), as their on-screen keys.
    virtual bool TakesText() const { return false; }
    virtual void TypeKey(int) {}
    virtual void SwitchState() = 0;
    virtual void Paint();
    virtual void UpdateAnimation();
    virtual int State() = 0;
    virtual bool IsProcess() = 0;
    virtual void PaintLoading();
    // A fresh 2D pass over what is drawn, dimmed by the half-dark page background, then white
    // and without blending; false (nothing done) without graphics or sprites.
    bool PaintDimmed();
    virtual void PaintAvatar(nuvelo::CGLImage* image, int x, int y, int width, int height);
    virtual void CancelRequest();
    // The back gesture: the bottom menu's Back, when it is shown and enabled and BackBlocked()
    // does not hold.
    virtual void BackKey();
    // Whether the screen's state takes no back gesture: by default while a message box exists.
    // A screen that keeps its box for its whole life says when the box (or a wait) is up.
    virtual bool BackBlocked() const { return m_messageBox != nullptr; }

    void RegisterOnlineObject();
    void EnableGo(bool enable);
    // Back to the Login screen with both sessions ended: every screen above Login popped
    // (this one included; popped screens are deleted at the overlay's next frame, the
    // uncovered ones not switched in), the web login marked ended, the chat logged out.
    void EndSessionsAtLogin();
    char const* GetErrorString(int code);
    NuveloMenu* GetMenu() const { return m_menu; }
    CNuveloMessageBox* GetMessageBox() const { return m_messageBox; }
    NuveloStateHandler* GetHandler() const { return m_handler; }

    static bool CheckInput(char const* text);
    static bool CheckEmail(char const* text);
    char const* IndexToCountry(int index);
    int CountryToIndex(char* code);

    static bool LoadFileFromLocal(char* name, char*& data, int& length);
    static bool SaveFileToLocal(char* name, char const* data, int length);
    // The picture cache "<file>.png": the file name comes from the avatar key; a key that
    // names no file is a miss (load null, save false).
    static nuvelo::CGLImage* LoadPicFromLocal(char const* name);
    static bool SavePicToLocal(char const* name, char const* data, int length);

    // Shared by all screens; none is reset when the overlay opens again.
    static nuvelo::SkarnLogin* m_sk_login;
    static nuvelo::SkarnMessage* m_sk_message;
    static nuvelo::SkarnUser* m_sk_user;
    static nuvelo::SkarnUserFriend* m_sk_userFriend;
    static nuvelo::SkarnChat* m_sk_chat;
    static int m_instanceCount;
    static int m_frameCount;
    static bool m_bAutoLogin;
    static int m_iKeepFailedCount;
    static bool m_bLoginFromOtherPlace;

    // Tests only: the shared values back to their program-start state (no screen may exist).
    static void ResetSharedForTests();

protected:
    NuveloStateHandler* m_handler;
    NuveloMenu* m_menu;
    CNuveloMessageBox* m_messageBox;
};
