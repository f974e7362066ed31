#pragma once
#include <cstdint>

#include "social/gfx/NuveloTouchRect.h"
#include "social/shell/NuveloState.h"

class NuveloMenu;
struct TrophyInfo;

// The overlay's main menu, pushed by Login once the chat has accepted the player and kept
// under every other screen until the player leaves. It shows the player's avatar, name,
// reputation, trophy total, friend and new-message counts and the advertisement, and opens
// the other screens from six icons, each after the request whose reply that screen reads.
// Back and the leaderboard log out and end the overlay; log out returns to Login. Every
// 60 s it refreshes the reputation and the message and friend counts.
class NuveloStateMenu : public NuveloState {
public:
    // What the screen shows, and which touches it takes.
    enum View {
        MENU_MAIN = 0,
        MENU_PROCESS = 1,       // a request runs: the spinner, no touches
        MENU_MESSAGE = 2,       // an error box; a release closes it
        MENU_NOTIFY = 3,        // the new-message notice; a release inside opens the messages
        MENU_REPUTATION = 4,    // the reputation detail; a press closes it
        MENU_CONFIRM = 5,       // the trophy account question
    };
    // Main menu ids.
    enum {
        kItemTrophies = 1024,
        kItemChat = 1025,
        kItemMessages = 1026,
        kItemLogout = 1027,
        kItemProfile = 1028,
        kItemFriends = 1029,
        kItemLeaderboard = 1030,
    };
    static const uint32_t kRefreshPeriodMs = 60000;

    explicit NuveloStateMenu(NuveloStateHandler* handler);
    ~NuveloStateMenu() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int request, char* payload, int length) override;
    void OnRequestFailure(int request, int code) override;
    bool HandleEvent(nuvelo::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kMenu; }
    bool IsProcess() override { return m_view == MENU_PROCESS; }
    void PaintAvatar(nuvelo::CGLImage* image, int x, int y, int width, int height) override;
    // The back gesture works on the main page only (this screen always holds a box).
    bool BackBlocked() const override;

    // The second count (new) of the six message kinds.
    int GetNewMsgCount();
    void PaintMain();
    void PaintNotify();
    void PaintReputationDetail();
    // Receives the new-message count for the application's icon; nothing on this platform.
    static void changeIconBadgeNumber(int count);
    // A received title in Base64 (message type 2) becomes its decoded bytes in its own
    // buffer of size bytes, cut to size - 1 and ended with a NUL.
    static void DecodeMessageTitle(char* title, int size);

    int GetView() const { return m_view; }
    NuveloMenu* GetMainMenu() const { return m_mainMenu; }
    NuveloMenu* GetConfirmMenu() const { return m_confirmMenu; }
    bool IsRefreshRunning() const { return m_bRefreshRunning; }

private:
    void StartRequest(int request);
    void LogOut(bool backToLogin);
    void FinishLogOut();
    void CheckTrophyAccount();
    void StartRefresh();
    void PaintCount(int count, int x, int y);

    NuveloMenu* m_mainMenu;
    NuveloMenu* m_confirmMenu;
    nuvelo::_TouchRect m_avatarRect;
    nuvelo::_TouchRect m_reputationRect;
    nuvelo::_TouchRect m_newsRect;
    int m_view;
    bool m_bBackToLogin;
    bool m_bLogoutRequested;
    bool m_bFriendsRequested;
    bool m_bRefreshRunning;
    bool m_bAwardDone;
    bool m_bLeaderboardRequested;
    uint32_t m_refreshTime;   // overlay clock, msec
    TrophyInfo* m_trophyList;
    int m_trophyCount;
};
