#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "social/shell/NuveloState.h"

class NuveloMenu;
namespace nuvelo {
class CGLImage;
class SkarnChatRoom;
class SkarnChatRoomList;
}

// The chat colours by colour index 0..7 (ARGB); system lines use 0.
extern const unsigned int g_chatColor[8];

// The chat screen: every chat room the player is in (at most kMaxRooms), one tab per room in
// JID byte order, the current room's lines as speech bubbles in a scrolling list, the colour
// view, new, leave, invite and close. It owns its rooms and their lines; a room keeps its
// latest kMaxLines lines (the oldest go first). At most one chat screen is on the stack; the
// other screens pass room traffic on to it, so rooms keep their lines while it lies beneath.
// Traffic for a room JID it does not hold is ignored.
class NuveloStateChat : public NuveloState {
public:
    enum {
        CHAT_ROOM = 1,
        CHAT_WAIT = 2,
        CHAT_SET_COLOR = 3,
        CHAT_ASK_CLOSE = 4,
        CHAT_ASK_LEAVE = 5,
        CHAT_ASK_ADD_FRIEND = 6,
        CHAT_NOTICE = 7,
    };
    // Menu ids; kItemSend is no button: the screen raises it to send the pending message.
    enum {
        kItemSend = 3072,
        kItemClose = 3073,
        kItemColor = 3074,
        kItemInvite = 3075,
        kItemLeave = 3076,
        kItemNewRoom = 3077,
        kItemWrite = 3078,
    };
    static constexpr int kMaxRooms = 8;
    static constexpr int kMaxParticipants = 20;
    static constexpr int kMaxLines = 500;
    static constexpr int kMessageSize = 257;   // 256 characters and the NUL
    static constexpr int kNameSize = 16;       // 15 characters and the NUL
    static constexpr int kColourCount = 8;
    static const char* const kSystemTalker;

    // One line of a room: who said it, the text without its colour prefix, the colour index
    // and whether it needs no not-a-friend mark.
    struct MsgRecord {
        MsgRecord(char const* talker, char const* text, int colour, bool friendFlag);
        std::string talker;
        std::string text;
        int colour;
        bool friendFlag;
    };
    // What the screen keeps per room.
    struct ChatRoomInfo {
        std::deque<MsgRecord> messages;
        bool oneToOne = true;        // the room qualifies for the one-to-one view
        bool otherIsFriend = true;   // in that view, the other person needs no mark
        std::unique_ptr<nuvelo::CGLImage> avatar;   // the other person's photo
    };

    // Takes the room (being joined) and owns it; a null room leaves the screen without rooms,
    // and it closes itself at its first frame.
    NuveloStateChat(NuveloStateHandler* handler, nuvelo::SkarnChatRoom* room);
    ~NuveloStateChat() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int request, char* data, int length) override;
    void OnRequestFailure(int request, int code) override;
    void OnChatDisconnect(int code) override;
    void OnChatRoomMessage(char const* room, char const* nick, char const* text) override;
    void OnChatRoomPresence(char const* room, char const* nick, int presence) override;
    void OnChatRoomInvitationDecline(char const*, char const*, char const*) override;
    void OnChatRoomConfigResult(char const* room, bool ok) override;
    void OnChatRoomError(char const* room, int error) override;
    void BackKey() override;
    bool HandleEvent(nuvelo::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kChat; }
    bool IsProcess() override { return false; }

    // For the invitation popup.
    int RoomCount() const;
    bool IsInRoom(char const* jid) const;
    // Adds an accepted room (owned from now on) and makes it current; null is ignored.
    void AddChatRoom(nuvelo::SkarnChatRoom* room);

    // A room name already used: some room JID begins with it (any case) and has '@' next.
    bool IsExist(char const* name) const;
    void UpdateMobileHeight();
    void CheckShowAvatar(char const* jid, char const* unused);
    // The talker whose name lies at this height of the list, or null.
    char const* GetPosTalker(int y);

    // The colour of a received line and where its text starts: "\c\text" with c a decimal
    // 0..7 of at most 7 digits; anything else is colour 0 and the whole text.
    static int ParseLine(char const* text, char const*& body);
    // The tab under x with n rooms, the current one at index current: -1 outside the strip.
    static int TabAt(int x, int rooms, int current);

    // Read access for the overlay's own checks.
    int GetSubState() const { return m_state; }
    nuvelo::SkarnChatRoom* GetRoom() const { return m_room; }
    nuvelo::SkarnChatRoomList* GetRoomList() const { return m_rooms.get(); }
    ChatRoomInfo const* GetEntry(char const* jid) const;
    ChatRoomInfo const* GetCurrentEntry() const { return m_entry; }
    int GetChosenColour() const { return m_colour; }
    int GetHighlightedColour() const { return m_highlight; }
    int GetScrollOffset() const { return m_offset; }
    int GetMaxScroll() const { return m_maxScroll; }
    int GetSpeed() const { return m_speed; }
    char* GetPendingMessage() { return m_message; }
    char const* GetPendingFriend() const { return m_friendName; }
    bool IsFriendListLoaded() const { return m_bFriendsLoaded; }
    bool IsPhotoPending() const { return m_bPhotoPending; }
    char* GetInvitee() const { return m_invitee; }
    NuveloMenu* GetChatMenu() const { return m_chatMenu; }
    NuveloMenu* GetConfirmMenu() const { return m_confirmMenu; }

private:
    ChatRoomInfo* Entry(char const* jid);
    int CurrentIndex() const;   // of the current room in the list
    void SelectRoom(nuvelo::SkarnChatRoom* room);
    void AppendLine(ChatRoomInfo& entry, char const* talker, char const* text, int colour, bool friendFlag);
    void AppendSystemLine(ChatRoomInfo& entry, int stringId, char const* value);
    void ScrollToBottom();
    void ClampScroll();
    bool IsPlayer(char const* nick) const;
    bool IsFriend(char const* nick) const;
    char const* OtherParticipant(nuvelo::SkarnChatRoom* room) const;
    void ShowBox(int title, char const* text, int subState, bool confirm);
    void OpenNewRoom();
    void LeaveRoom();
    // Forgets a room (leaving it first when asked); the next room becomes current.
    void DropRoom(std::string const& jid, bool leave);
    void TakeRefusal();
    void SendPending();
    void StartInvitation();
    void InvitePicked();
    void TakeFriendList();
    void PhotoFailed();
    void RequestPhoto();
    int LineHeight(MsgRecord const& line);

    void PaintChat();
    void PaintSetColor();
    void PaintMessageRect(int y, int height, bool own);
    void PaintTabs();
    int HandleEventChat(nuvelo::_event const& event);
    int HandleEventSetColor(nuvelo::_event const& event);
    void UpdateAnimationChat();

    nuvelo::SkarnChatRoom* m_room;
    std::unique_ptr<nuvelo::SkarnChatRoomList> m_rooms;
    int m_state;
    char m_message[kMessageSize];
    std::map<std::string, ChatRoomInfo> m_entries;
    ChatRoomInfo* m_entry;
    int m_colour;
    int m_highlight;
    NuveloMenu* m_chatMenu;
    NuveloMenu* m_confirmMenu;
    bool m_bPhotoPending;
    std::string m_awaited;    // JID of the entry whose photo is awaited; empty: none
    int m_offset;
    int m_prevOffset;
    int m_lastY;
    bool m_bListHeld;
    int m_speed;
    int m_maxScroll;
    bool m_bThumbHeld;
    char* m_invitee;          // kNameSize bytes the friends screen fills when picking
    char m_friendName[kNameSize];
    bool m_bFriendsLoaded;
    bool m_bFriendsRequested;
    bool m_bTabsHeld;
    bool m_bInvitePending;
    bool m_bColourHeld;
    bool m_bOutsideHeld;
    bool m_bBackToRoom;
    bool m_bClosed;
    std::string m_refused;   // JID of a room whose join the service refused, dropped after the update
};
