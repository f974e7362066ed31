#pragma once
#include "social/gfx/NuveloTouchRect.h"
#include "social/shell/NuveloState.h"

class NuveloGameInfo;
class NuveloMenu;
struct TrophyInfo;
namespace nuvelo {
class CGLImage;
}

// The player's friends: one row per friend (avatar, flag, stars, name, trophy score, online
// state), adding a friend by name, and behind a row the friend's detail view with deletion,
// reputation, a message, an invitation to chat and the comparison of common games and
// trophies. Opened with a pick buffer (at least 16 bytes, outliving the screen), the list is
// a name picker: a touched friend's name goes into the buffer and the screen closes.
// Avatars come from the "%s.png" cache or one download at a time, in list order; game and
// trophy icons of the comparison from "Game-%d.png" and "Trophy-%d.png" the same way.
class NuveloStateFriends : public NuveloState {
public:
    enum FriendScroll { SCROLL_FRIENDS = 0, SCROLL_GAMES = 1, SCROLL_TROPHIES = 2 };
    enum {
        FRIENDS_LIST = 1,
        FRIENDS_DETAIL = 2,
        FRIENDS_PROCESS = 3,
        FRIENDS_DELETE = 4,
        FRIENDS_EVALUATE = 5,
        FRIENDS_COMPARE = 6,
        FRIENDS_COMPARE_DETAIL = 7,
        FRIENDS_MESSAGE = 9,
    };
    enum {
        kItemAdd = 1280,
        kItemDelete = 1536,
        kItemInvite = 1538,
        kItemMessage = 1539,
        kItemCompare = 1540,
        kItemYes = 1792,
        kItemNo = 1793,
        kItemNoOther = 1794,
    };
    static const int kNameSize = 16;  // 15 characters and the NUL

    NuveloStateFriends(NuveloStateHandler* handler, char* pick);
    ~NuveloStateFriends() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int request, char* data, int length) override;
    void OnRequestFailure(int request, int code) override;
    bool HandleEvent(nuvelo::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kFriends; }
    bool IsProcess() override { return m_state == FRIENDS_PROCESS; }

    void ChangeOffset(int offset, FriendScroll list);
    void ChangeFriendCount(int count);
    void LoadAllFriendAvatar();
    void UpdateFriendAvatar();
    int CheckExist(char const* name);
    bool HandleEventList(nuvelo::_event event, FriendScroll list);
    void UpdateAnimationList(FriendScroll list);
    void PaintList();
    void PaintScrollBar(FriendScroll list);

    void PaintDetail();
    bool HandleEventDetail(nuvelo::_event event);
    void PaintDelete();
    bool HandleEventDelete(nuvelo::_event event);
    void PaintEvaluate();
    bool HandleEventEvaluate(nuvelo::_event event);

    static NuveloGameInfo* GetCommonGameInfo(NuveloGameInfo* list, int count, int pid);
    static int HasTheTrophy(TrophyInfo* list, int count, int id);
    void SortCommonGameList();
    void LoadGameIcon();
    void LoadTrophyIcon();
    void PaintCompare();
    void PaintCompareDetail();

    // Read access for the overlay's own checks.
    int GetSubState() const { return m_state; }
    int GetPrevState() const { return m_prevState; }
    int GetSelFriend() const { return m_selFriend; }
    int GetTouchIndex() const { return m_touchIndex; }
    int GetAvatarIndex() const { return m_avatarIndex; }
    nuvelo::CGLImage* GetAvatar(int i) const { return i >= 0 && i < m_count[0] ? m_avatars[i] : nullptr; }
    int GetCount(FriendScroll s) const { return m_count[s]; }
    int GetOffset(FriendScroll s) const { return m_offset[s]; }
    int GetSpeed(FriendScroll s) const { return m_speed[s]; }
    int GetBarPos(FriendScroll s) const { return m_barPos[s]; }
    int GetEvaluateValue() const { return m_evaluateValue; }
    bool IsEvaluatePressed() const { return m_evaluatePressed; }
    bool IsPickMode() const { return m_pickName != nullptr; }
    bool IsInviteWaiting() const { return m_inviteChat; }
    char* GetAddName() { return m_addName; }
    NuveloGameInfo* GetMyGames() const { return m_myGames; }
    int GetMyGameCount() const { return m_myGameCount; }
    NuveloGameInfo* GetFriendGames() const { return m_friendGames; }
    int GetFriendGameCount() const { return m_friendGameCount; }
    int const* GetCommonIds() const { return m_commonIds; }
    int GetCommonCount() const { return m_commonCount; }
    NuveloGameInfo* GetCommonGames() const { return m_commonGames; }
    int const* GetCommonTrophyTotal() const { return m_commonTrophyTotal; }
    int const* GetCommonTrophyShown() const { return m_commonTrophyShown; }
    NuveloMenu* GetDetailMenu() const { return m_detailMenu; }
    NuveloMenu* GetAddMenu() const { return m_addMenu; }

private:
    bool ValidFriend(int i) const { return i >= 0 && i < m_count[0]; }
    void ShowMessage(char const* title, char const* text);
    void ResumeDownloads();
    void CheckAddName();
    void ReleaseComparison();
    NuveloGameInfo* ReadGameList(int& count);
    void OnUserGameList();
    void OnUserTrophies(char* data, int length);
    void OnGameTrophies(char* data, int length);
    void OnGameIcon(char* data, int length);
    void OnTrophyIcon(char* data, int length);
    void OnAvatar(char* data, int length);
    void OnFriendList();
    void SendInvitation();
    void SelectCommonGame(int game);
    void PaintStateText(int state, char const* game, int x, int y, int width, int anchor);

    int m_avatarIndex;
    NuveloMenu* m_addMenu;
    NuveloMenu* m_detailMenu;
    NuveloMenu* m_confirmMenu;
    nuvelo::_TouchRect m_reputationRect;
    int m_evaluateValue;
    bool m_evaluatePressed;
    char m_addName[kNameSize];
    int m_count[3];
    int m_rows[3];
    int m_rowHeight[3];
    int m_top[3];
    int m_barX[3];
    int m_barPos[3];
    int m_offset[3];
    int m_prevOffset[3];
    int m_lastY[3];
    bool m_drag[3];
    bool m_moved[3];
    int m_speed[3];
    int m_state;
    int m_prevState;
    int m_touchIndex;
    int m_selFriend;
    char* m_pickName;
    nuvelo::CGLImage** m_avatars;
    NuveloGameInfo* m_myGames;
    int m_myGameCount;
    NuveloGameInfo* m_friendGames;
    int m_friendGameCount;
    int* m_commonIds;
    NuveloGameInfo* m_commonGames;
    int m_commonCount;
    int* m_commonTrophyTotal;
    int* m_commonTrophyShown;
    int m_iconIndex;
    int m_trophyIconIndex;
    bool m_ownTurn;
    bool m_inviteChat;
    bool m_refreshOnClose;
    char m_inviteName[kNameSize];
    bool m_barGrabbed;
    int m_trophyIconGame;  // the common game whose trophy icons are loading, -1 when none
};
