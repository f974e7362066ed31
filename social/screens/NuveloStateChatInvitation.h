#pragma once
#include "social/shell/NuveloState.h"

class NuveloMenu;
namespace nuvelo {
class CGLImage;
}

// The popup of the invitations other players send while the overlay runs: chat rooms, and
// matches of the game (a room JID beginning with "-gameinv-"). A stack of at most
// kMaxInvitations (a further one is dropped); the newest is shown over the dimmed screen
// beneath with its inviter's photo, and is accepted or declined. Created pending by the
// screen base when the first invitation arrives; the overlay pushes it when the screen on top
// allows, and it closes itself once its stack is empty.
class NuveloStateChatInvitation : public NuveloState {
public:
    static constexpr int kMaxInvitations = 50;
    static constexpr int kNameSize = 16;   // a game invitation's inviter: 15 characters and the NUL

    // One queued invitation: copies of the room JID, the inviter's name as shown, the reason
    // and the inviter's address.
    struct InvitorInfo {
        InvitorInfo(char const* room, char const* name, char const* reason, char const* address);
        ~InvitorInfo();
        InvitorInfo(InvitorInfo const&) = delete;
        InvitorInfo& operator=(InvitorInfo const&) = delete;
        char* room;
        char* name;
        char* reason;
        char* address;
    };

    NuveloStateChatInvitation(NuveloStateHandler* handler, NuveloState* last);
    ~NuveloStateChatInvitation() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int request, char* data, int length) override;
    void OnRequestFailure(int request, int code) override;
    bool HandleEvent(nuvelo::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kChatInvitation; }
    bool IsProcess() override { return false; }

    // Queues an invitation and shows it (1); with kMaxInvitations queued it is dropped (0).
    int PushInvitation(char const* room, char const* name, char const* reason, char const* address);
    // Removes the shown invitation; the one queued before it is shown.
    void PopInvitation();
    void SetLastState(NuveloState* last) { m_last = last; }

    static bool IsGameInvitation(char const* room);
    // The name handed to the game: cut before its first '@' and to 15 characters.
    static void GameFriendName(char const* name, char* out);

    // Read access for the overlay's own checks.
    NuveloState* GetLastState() const { return m_last; }
    int GetInvitationCount() const { return m_current + 1; }
    InvitorInfo const* GetShown() const { return m_current >= 0 ? m_queue[m_current] : nullptr; }
    // The title as painted: the kind's text and the number queued.
    void GetTitle(char* out, int size) const;
    bool IsLogoutPending() const { return m_bLogoutPending; }
    bool IsNoticeShown() const { return m_bNotice; }
    bool IsPhotoPending() const { return m_bPhotoPending; }
    nuvelo::CGLImage* GetAvatar() const { return m_avatar; }
    NuveloMenu* GetPopupMenu() const { return m_popupMenu; }

private:
    void Decline();
    void Accept();
    void StartGame();
    void Close();
    void DropAvatar();

    NuveloState* m_last;
    NuveloMenu* m_popupMenu;
    InvitorInfo* m_queue[kMaxInvitations];
    int m_current;
    nuvelo::CGLImage* m_avatar;
    bool m_bPhotoPending;
    bool m_bLogoutPending;
    bool m_bNotice;
    bool m_bClosed;
};
