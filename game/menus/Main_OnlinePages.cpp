// The online pages after the login page: the login status page (GUI screen 29, menu 65),
// which sends the login or the password retrieval and shows its outcome; the online menu
// (screen 30, menu 66); the leaderboard (screen 31, menu 67); and the friends list
// (screen 20, menu 56), from which the creator of a lobby invites a friend.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Online/SkarnLogin.h"
#include "Online/SkarnMPLobby.h"
#include "Online/SkarnUserFriend.h"
#include "engine/Font.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "engine/UnicodeConvert.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/CLeaderboard.h"
#include "game/net/CSkarnet.h"
#include "game/net/NetworkGame.h"
#include "game/sound/SoundIds.h"
#include "platform/ProgramEntry.h"
#include "platform/System.h"

namespace {
// Menu entries are told apart by these text ids, not by their position: the pages mask the flags
// off an entry and switch on what is left. An id that changes here must also change in the menu
// table, or its entry falls into the default case.
enum { TEXT_CREATE = 54, TEXT_JOIN = 55, TEXT_CONTINUE = 59, TEXT_WAITING = 111, TEXT_NO_NAME = 148,
       TEXT_NO_PASSWORD = 149, TEXT_FAILED = 150, TEXT_LOGGED_IN = 151, TEXT_UNKNOWN_USER = 152,
       TEXT_WRONG_PASSWORD = 153, TEXT_LOGGING_IN = 154, TEXT_RETRIEVED = 155, TEXT_LEADERBOARD = 160,
       TEXT_AROUND = 166, TEXT_TOP = 167, TEXT_BACK = 168 };
// Positions within the status menu's row of MENU_ITEMS. SetStatus writes through them, so they
// have to follow the order of the entries in that table.
const int kStatusMessage = 0;
const int kStatusBack = 1;
const int kStatusContinue = 2;
const int kWrongPassword = 49;
const int kUnknownUser = 67;

// The message shown is also the state of the status page: it is kept in the menu table, and both
// Init and Update branch on it. The wanted message must therefore stand in the table before the
// page is initialised, since Init decides from it whether to send a login or a password retrieval.
int StatusText() {
    return Main::MENU_ITEMS[MENU_ID_LOGIN_STATUS][kStatusMessage] & Main::MENU_TEXT_MASK;
}

// Replaces the message entry whole, but changes just the hidden bit of the two buttons, so their
// text ids and other flags survive. SetStatus(TEXT_LOGGED_IN, false, true) hides back and shows
// continue. Because the message is the page's state, this call is also the state change that the
// next update acts on.
void SetStatus(int text, bool back, bool next) {
    int* row = Main::MENU_ITEMS[MENU_ID_LOGIN_STATUS];
    row[kStatusMessage] = text | Main::MENU_WRAPPED;
    row[kStatusBack] = (row[kStatusBack] & ~Main::MENU_HIDDEN) | (back ? 0 : Main::MENU_HIDDEN);
    row[kStatusContinue] = (row[kStatusContinue] & ~Main::MENU_HIDDEN) | (next ? 0 : Main::MENU_HIDDEN);
}

// Accepts a missing network game, but reads the name through online, so callers check that pointer
// first.
void SetMPName(NetworkGame* net, CSkarnet* online) {
    if (net != nullptr) net->SetMPName(online->m_userName);
}

// Called from Init when the service is ready, or later from Update when the login had to wait for
// the configuration. The wait state is cleared first because Update takes a nonzero value as a
// finished login and would show success before the answer.
void SendLogin(Main& g, CSkarnet* online) {
    g.m_onlineWaitState = 0;
    online->SetOnlineSubState(CSkarnet::ONLINE_SIGNING_IN);
    online->m_rememberMe = g.m_rememberLogin;
    online->GetLogin()->SendLogin(online->m_userName, online->m_password, devUDID, 1, devTokenStr, "EN", true);
}

// The list page protocol of the pages below: the entry index of the released area, or -1
// while nothing acts this update.
int ActingEntry(Main& g, int screen) {
    int held = g.GetFirstTouchArea(Main::TOUCH_HELD, screen);
    int released = g.GetFirstTouchArea(Main::TOUCH_RELEASED, screen);
    g.ProcessOptionSelected(held);
    if (!g.TakeMenuPress(held, released)) return -1;
    // Areas below the first row belong to other parts of the page. On the status page rows start
    // at area 1, so released area 2 gives index 1, the back entry.
    if (released < g.m_firstRowArea) return -1;
    int index = released - g.m_firstRowArea;
    if (index >= g.m_menuItemCount) return -1;
    int entry = Main::MENU_ITEMS[g.m_currentMenu][index];
    if (entry & (Main::MENU_DISABLED | Main::MENU_HIDDEN)) return -1;
    // Asked last, after the entry has proved visible and enabled, so a hidden button cannot start
    // a press. While it returns false the caller sees -1 and leaves the press alone; the id comes
    // out in the update where it returns true.
    if (!g.PressOrAct(released)) return -1;
    return entry & Main::MENU_TEXT_MASK;
}
}  // namespace

// ---- login status

void Main::InitMPOnlineLoginStatus() {
    GUILevel* layout = GetGuiLevel(SCREEN_LOGIN_STATUS);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = 1;
    InitCurrentMenu(m_currentMenu, -1);
    // The update functions return early while this is nonzero, so no touch acts on a page before
    // its fade has ended.
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    CSkarnet* online = CSkarnet::Instance();
    if (online == nullptr) return;
    if (StatusText() == TEXT_LOGGING_IN) {
        // Nothing of the last session reports into this login: no lobby left leaving, no
        // result of it.
        online->ForgetLobbyServer();
        online->m_resultCode = 0;
        online->m_loginAwaitsConfig = false;
        // A login ends here in one of three ways: sent now, put off until the configuration
        // answers, or given up with a result code. In the last case no message is set here; Update
        // finds the code and changes the page.
        if (online->IsAvailable()) {
            SendLogin(*this, online);
        } else if (online->IsConfigurationPending()) {
            online->m_loginAwaitsConfig = true;   // sent when the configuration has come
        } else {
            online->m_resultCode = CSkarnet::kNetworkLost;
        }
    } else if (StatusText() == TEXT_RETRIEVED) {
        if (online->IsAvailable()) online->RetrievePassword(online->m_userName);
        else online->m_resultCode = CSkarnet::kNetworkLost;
    }
}

// Handles the touch first and the outcome of the request second. Continue and back return at once,
// because the page has been popped by then and its message must not be changed any more.
void Main::UpdateMPOnlineLoginStatus() {
    UpdateGrid();
    if (m_listFading) return;
    CSkarnet* online = CSkarnet::Instance();
    if (online == nullptr) return;
    // Read once, so that the touch handling and the outcome below judge the same state within one
    // update.
    int const message = StatusText();
    switch (ActingEntry(*this, SCREEN_LOGIN_STATUS)) {
    case TEXT_CONTINUE:
        // The status page is taken off before the online menu goes on, so going back from there
        // does not lead through a finished login.
        m_menu->PopMenu(1);
        SetMPName(m_networkGame, online);
        m_menu->PushMenu(MENU_ID_ONLINE_MENU, SCREEN_ONLINE_MENU, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        return;
    case TEXT_BACK:
        // After a wrong password the name is kept and the password emptied; after an unknown user
        // both are emptied. This happens before the profile is loaded.
        if (message == TEXT_WRONG_PASSWORD || message == TEXT_UNKNOWN_USER) {
            if (message == TEXT_UNKNOWN_USER) online->m_userName[0] = '\0';
            online->m_password[0] = '\0';
            online->LoadProfile(false);
        }
        // Leaving during a login withdraws it in both forms: a request already sent is cancelled,
        // and one still waiting for the configuration is dropped. Clearing m_nvlOnlineGameState
        // also gives up the automatic start that value 2 would trigger after signing in.
        if (message == TEXT_LOGGING_IN) {
            if (online->GetLogin() != nullptr) online->GetLogin()->Cancel();
            online->m_loginAwaitsConfig = false;
            m_nvlOnlineGameState = 0;
        }
        // Cleared on every way back from this page, so an old outcome does not stay behind.
        online->m_resultCode = 0;
        m_menu->PopMenu(1);
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        return;
    // Kept apart from the default case: -1 also comes while a press is still running, and
    // resetting the pressed area here would break it off.
    case -1:
        break;
    // An entry without an action on this page gives its press back, so that other entries can be
    // pressed again.
    default:
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    }

    // A copy taken before the waiting login is dealt with below. When that block sets
    // kNetworkLost, this update still works with the old code, and the failure text follows in the
    // next one.
    int const code = online->m_resultCode;
    if (message == TEXT_RETRIEVED) {
        // While the retrieval runs, the page stays as it is. Afterwards 0 keeps the message and
        // shows back, 67 gives the unknown user text, and any other code, 49 included, gives the
        // general failure.
        if (code != CSkarnet::kRetrievingPassword) {
            if (code == 0) SetStatus(TEXT_RETRIEVED, true, false);
            else SetStatus(code == kUnknownUser ? TEXT_UNKNOWN_USER : TEXT_FAILED, true, false);
        }
    } else if (message == TEXT_LOGGED_IN) {
        UpdateLobbyConnectionStatus();
    } else if (message == TEXT_LOGGING_IN) {
        if (online->m_loginAwaitsConfig) {
            // The configuration request answered, failed or timed out (its own time-out):
            // the login goes now, or the page says the service cannot be reached.
            if (online->IsConfigurationPending()) return;
            online->m_loginAwaitsConfig = false;
            // 2 is the one availability on which the waiting login goes out. Each other value,
            // once the configuration is no longer pending, ends as a lost network.
            if (online->GetAvailability() == 2) {
                SendLogin(*this, online);
                return;
            }
            online->m_resultCode = CSkarnet::kNetworkLost;
        }
        // Tested before the result codes. The signed-in branch further down sets it to 1 and
        // returns, so the success text appears one update after the session is found online.
        if (m_onlineWaitState != 0) {
            SetStatus(TEXT_LOGGED_IN, false, true);
            m_nvlOnlineGameState = 0;
        } else if (code == kWrongPassword || code == kUnknownUser) {
            SetStatus(code == kWrongPassword ? TEXT_WRONG_PASSWORD : TEXT_UNKNOWN_USER, true, false);
            m_nvlOnlineGameState = 3;
        } else if (code != 0 && code != CSkarnet::kRetrievingPassword) {
            // Any other nonzero code is a failure, apart from kRetrievingPassword, which marks a
            // running request and not an outcome.
            SetStatus(TEXT_FAILED, true, false);
            m_nvlOnlineGameState = 0;
        } else if (code == 0 && online->IsOnline()) {
            // Without an automatic start the player confirms the login with continue. With state 2
            // the switch below opens the target page directly.
            if (m_nvlOnlineGameState != 2) {
                m_onlineWaitState = 1;
                online->m_menuTimeStamp = static_cast<unsigned>(System::CurrentTimeMillis());
                return;
            }
            // Each known type pushes the online menu first and its target page on top, so that
            // going back passes through the online menu as if the player had walked there. Type 2
            // leaves m_nvlOnlineGameState at 2, while the other cases set it to 0.
            switch (m_autoStartGameType) {
            case 2:
                SetMPName(m_networkGame, online);
                m_menu->PushMenu(MENU_ID_ONLINE_MENU, SCREEN_ONLINE_MENU, -1);
                // The list is requested before its page opens, in the same order as the join entry
                // of the online menu.
                online->GetLobbyList();
                m_menu->PushMenu(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST, -1);
                break;
            case 4:
                SetMPName(m_networkGame, online);
                m_nvlOnlineGameState = 0;
                m_menu->PushMenu(MENU_ID_ONLINE_MENU, SCREEN_ONLINE_MENU, -1);
                m_menu->PushMenu(MENU_ID_LEADERBOARD, SCREEN_LEADERBOARD, -1);
                break;
            case 1:
                m_nvlOnlineGameState = 0;
                NVLSendInviteMessage(m_nvlFriendName);
                SetMPName(m_networkGame, online);
                m_menu->PushMenu(MENU_ID_ONLINE_MENU, SCREEN_ONLINE_MENU, -1);
                m_menu->PushMenu(MENU_ID_MAP_SELECT, SCREEN_MAP_SELECT, -1);
                break;
            default:
                m_nvlOnlineGameState = 0;
                break;
            }
        }
    }
}

void Main::PaintMPOnlineLoginStatus() {
    PaintMenu(m_guiScreen, m_firstRowArea, false, false);
}

// ---- online menu

void Main::InitMPOnlineMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_ONLINE_MENU);
    if (layout != nullptr) layout->ResetAllValues();
    // Rows start at area 0 here, so the released area is itself the entry index.
    m_firstRowArea = 0;
    InitCurrentMenu(m_currentMenu, 51);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    // Marks the network game as an online one for the pages that follow. Back in
    // UpdateMPOnlineMenu sets the connection type to 0 again.
    if (m_networkGame != nullptr) {
        m_networkGame->m_useBluetooth = false;
        m_networkGame->m_connectionType = 4;
    }
}

void Main::UpdateMPOnlineMenu() {
    // Comes before the touch handling: with 0 the page does nothing more in this update, so no
    // entry can push a menu or send a request.
    if (UpdateLobbyConnectionStatus() == 0) return;
    UpdateGrid();
    if (m_listFading) return;
    CSkarnet* online = CSkarnet::Instance();
    switch (ActingEntry(*this, SCREEN_ONLINE_MENU)) {
    case TEXT_JOIN:
        if (online != nullptr) online->GetLobbyList();
        m_menu->PushMenu(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case TEXT_CREATE:
        m_menu->PushMenu(MENU_ID_MAP_SELECT, SCREEN_MAP_SELECT, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case TEXT_LEADERBOARD:
        m_menu->PushMenu(MENU_ID_LEADERBOARD, SCREEN_LEADERBOARD, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case TEXT_BACK:
        // Goes to the login page by its id rather than by a number of steps, because the status
        // page may still lie beneath: continue pops it, the automatic start does not.
        m_menu->PopToMenu(MENU_ID_ONLINE_LOGIN);
        if (online != nullptr) online->LeaveFromOnline();
        if (m_networkGame != nullptr) m_networkGame->m_connectionType = 0;
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        break;
    case -1:
        break;
    default:
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    }
}

void Main::PaintMPOnlineMenu() {
    PaintMenu(m_guiScreen, m_firstRowArea, false, false);
}

// ---- leaderboard

namespace {
// Layout items and touch areas share these numbers. InitMPOnlineLeaderboard makes kTopTab the
// first row area, so area 10 is entry index 0 and area 11 is index 1.
const int kTopTab = 10;
const int kAroundTab = 11;
// The active tab's look (the menu sprite's frame 60 is the popup's panel).
const int kTopTabOn = 38;
const int kAroundTabOn = 38;
const int kShownRows = 9;

// Changes just the look of the tabs: the active one gets its lit frame, the other its initial
// frame from the layout. The ranking itself is requested by Ask, so callers pair the two with the
// same value of top.
void ShowTab(GUILevel* layout, bool top) {
    if (layout == nullptr) return;
    int const on = top ? kTopTab : kAroundTab, off = top ? kAroundTab : kTopTab;
    layout->SetParamValue(on, GUILevel::PARAM_BUTTON_FRAME, top ? kTopTabOn : kAroundTabOn);
    layout->SetParamValue(off, GUILevel::PARAM_BUTTON_FRAME, layout->GetInitialParamValue(off, GUILevel::PARAM_BUTTON_FRAME));
}

// Sends the request and does not wait. The page reads the board anew each time it is painted, so
// rows show up once the board holds them.
void Ask(CLeaderboard* board, bool top) {
    if (board == nullptr) return;
    if (top) board->SendGetRankingTop(9, 0, 2);
    else board->SendGetRankingAround(8, 2);
}
}  // namespace

// Yields a half-open range, last excluded. Up to nine rows are all shown; with more, nine rows are
// chosen with the own row in the middle where possible. Of 17 rows, own row 6 gives 2 to 11, own
// row 1 is held at 0 to 9, and own row 15 would start at 11 but is moved back to 8 to 17. If no
// row is the player's own, the range stays whole.
void Main::LeaderboardShownRows(CLeaderboard const& board, const char* userName, int& first, int& last) {
    int const size = board.getLeaderboardSize();
    first = 0;
    // A negative size becomes an empty range instead of a negative end.
    last = size > 0 ? size : 0;
    if (size <= kShownRows) return;
    for (int i = 0; i < size; ++i) {
        if (!IsOwnLeaderboardRow(board, i, userName)) continue;
        first = i - 4 < 0 ? 0 : i - 4;
        if (first + kShownRows > size) first = size - kShownRows;
        last = first + kShownRows;
        return;
    }
}

// The rank decides when the board knows it; otherwise, or when it does not match, the names are
// compared without regard to case. A row without a name can still match by its rank.
bool Main::IsOwnLeaderboardRow(CLeaderboard const& board, int i, const char* userName) {
    return (board.ownRank != CLeaderboard::kNone && board.rowRanks[i] == board.ownRank) ||
           (board.rowNames[i] != nullptr && userName != nullptr && strcasecmp(board.rowNames[i], userName) == 0);
}

// Values below a million are written out, larger ones in millions with three decimals to fit the
// column: 999999 stays as it is, 1234567 becomes "1.235 M". The division is done in floating
// point, as whole numbers would lose the decimals.
void Main::FormatLeaderboardValue(unsigned short* out, int size, int value) {
    if (value < 1000000) __wsprintf(out, size, "%d", value);
    else {
        char text[32];
        snprintf(text, sizeof(text), "%0.3f M", value / 1000000.0);
        __wsprintf(out, size, "%s", text);
    }
}

void Main::InitMPOnlineLeaderboard() {
    GUILevel* layout = GetGuiLevel(SCREEN_LEADERBOARD);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kTopTab;
    InitCurrentMenu(m_currentMenu, TEXT_LEADERBOARD);
    // The page opens on the ranking around the player, and the request below matches this tab.
    ShowTab(layout, false);
    CSkarnet* online = CSkarnet::Instance();
    if (online != nullptr) Ask(online->GetLeaderboard(), false);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
}

void Main::UpdateMPOnlineLeaderboard() {
    if (UpdateLobbyConnectionStatus() == 0) return;
    CSkarnet* online = CSkarnet::Instance();
    CLeaderboard* board = online != nullptr ? online->GetLeaderboard() : nullptr;
    GUILevel* layout = GetGuiLevel(SCREEN_LEADERBOARD);
    // When the board has no rows in the around state, the page changes to the top ranking by
    // itself. This stands before the fade test, so it also happens while the page is still fading
    // in.
    if (online != nullptr && board != nullptr && online->IsInState(CSkarnet::ONLINE_RANKING_AROUND) &&
        board->getLeaderboardSize() < 1) {
        ShowTab(layout, true);
        Ask(board, true);
    }
    UpdateGrid();
    if (m_listFading) return;
    bool const pending = online != nullptr && online->IsInState(CSkarnet::ONLINE_SIGNING_IN);
    // The steps of ActingEntry written out, because a tab has to be recognised before PressOrAct
    // is allowed to finish its press.
    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_LEADERBOARD);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_LEADERBOARD);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released) || released < m_firstRowArea) return;
    int index = released - m_firstRowArea;
    if (index >= m_menuItemCount) return;
    int entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    int const text = entry & MENU_TEXT_MASK;
    // A tab waits, pressed, until the pending request has ended.
    if ((text == TEXT_TOP || text == TEXT_AROUND) && pending) {
        // Called just to begin the press. Its result is dropped here, so calling it again on a
        // pressed tab could use up the moment at which the tab should act.
        if (m_pressedArea < 0) PressOrAct(released);
        return;
    }
    if (!PressOrAct(released)) return;
    switch (text) {
    case TEXT_TOP:
    case TEXT_AROUND:
        ShowTab(layout, text == TEXT_TOP);
        // A tab leaves the page open, so its press has to be given back here; otherwise it would
        // still count as pressed in the next update.
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        Ask(board, text == TEXT_TOP);
        break;
    case TEXT_BACK:
        m_menu->PopMenu(1);
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        break;
    default:
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    }
}

void Main::PaintMPOnlineLeaderboard() {
    PaintMenu(m_guiScreen, m_firstRowArea, false, false);
    // Pairs of header text id and layout item. Items 3 and 2 are crossed in the same way as 8 and
    // 7 in the column table below, so a change to one order needs the same change in the other.
    int const headers[][2] = {{161, 0}, {162, 1}, {163, 3}, {164, 2}, {165, 4}};
    for (auto const& h : headers) PaintTextAreaItem(m_guiScreen, h[0], h[1], 0, 0, -1, 0, 0);
    GUILevel* layout = GetGuiLevel(SCREEN_LEADERBOARD);
    Font* font = m_fonts[0];
    CSkarnet* online = CSkarnet::Instance();
    CLeaderboard* board = online != nullptr ? online->GetLeaderboard() : nullptr;
    if (layout == nullptr || font == nullptr) return;
    Sprite* glyphs = m_textFontSprite;
    int const size = board != nullptr ? board->getLeaderboardSize() : -1;
    // Covers both a missing board, which counts as -1, and one without rows. The early return also
    // guards the rest: a size of at least 1 means that board, and with it online, is not null.
    if (size < 1) {
        unsigned short text[256];
        // A cycle of four seconds that adds a dot each second. A game time of 9500 leaves 1500,
        // which shows one dot.
        int const t = m_gameTime % 4000;
        char const* format = t <= 1000 ? "%S" : t <= 2000 ? "%S." : t <= 3000 ? "%S.." : "%S...";
        __wsprintf(text, 256, format, GetString(TEXT_WAITING));
        if (glyphs != nullptr) glyphs->SetConstColor(0xCEB692);
        font->DrawStringWrapped(text, 470, 240, 160, Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM, false, 0, -1);
        if (glyphs != nullptr) glyphs->ResetConstColor();
        return;
    }
    // The colour is saved because the rows set their own. A negative value stands for no constant
    // colour and is restored by a reset at the end.
    int const before = glyphs != nullptr ? glyphs->GetConstColor() : -1;
    int first = 0, last = 0;
    LeaderboardShownRows(*board, online->m_userName, first, last);
    // Layout item for each cell, in the order the cells are filled: cell 2 goes to item 8 and cell
    // 3 to item 7.
    int const columns[] = {5, 6, 8, 7, 9};
    // The middle of the first row, as the text is centred vertically on y. Further rows follow 20
    // pixels apart.
    int y = layout->GetParamValue(5, GUILevel::PARAM_Y) + layout->GetParamValue(5, GUILevel::PARAM_H) / 2;
    for (int i = first; i < last; ++i, y += 20) {
        // The stripe goes by the row's index in the board, not by its place on the screen, so a
        // range starting at an odd index begins without one.
        if (i % 2 == 0 && m_sprites != nullptr && m_sprites[5] != nullptr) m_sprites[5]->PaintFrame(58, 0, y, 0, 0, 0);
        bool const own = IsOwnLeaderboardRow(*board, i, online->m_userName);
        if (glyphs != nullptr) glyphs->SetConstColor(own ? 0x00FF00 : 0xFDE6AC);
        unsigned short cell[5][64];
        __wsprintf(cell[0], 64, "%d", board->rowRanks[i]);
        _ConvertUTF8ToUnicode(cell[1], board->rowNames[i] != nullptr ? board->rowNames[i] : "", 64);
        // A board without row data still shows ranks and names; the three value columns then read
        // 0.
        int const* data = board->rowData != nullptr ? board->rowData[i] : nullptr;
        FormatLeaderboardValue(cell[2], 64, data != nullptr ? data[5] : 0);
        __wsprintf(cell[3], 64, "%d", data != nullptr ? data[1] : 0);
        // The sign is turned for display: a stored -12 is shown as 12.
        __wsprintf(cell[4], 64, "%d", data != nullptr ? -data[6] : 0);
        for (int c = 0; c < 5; ++c) {
            int const item = columns[c];
            int const w = layout->GetParamValue(item, GUILevel::PARAM_W);
            int const cx = layout->GetParamValue(item, GUILevel::PARAM_X) + w / 2;
            font->DrawStringLimitWidth(cell[c], w, cx, y, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
        }
    }
    if (glyphs != nullptr) {
        if (before < 0) glyphs->ResetConstColor();
        else glyphs->SetConstColor(before);
    }
}

// ---- friends list

namespace {
const int kFriendsFirstArea = 4;
// These are layout items, not touch areas. GetTouchArea_FriendsList has its own numbers: 0 for
// back, 1 for the list and 2 + k for the friend shown in row k.
const int kFriendsClip = 2;
const int kFriendsLabel = 3;
const int kFriendsNameBox = 4;
const int kFriendsRow = 5;
const int kFriendsBack = 6;
const int kFriendsList = 7;
const int kFriendsTitle = 156;
const int kFriendsHeader = 162;
const int kOffline = 4;   // friends in this state are not shown

// Left and top edges count as inside, right and bottom edges as outside, so adjoining rows do not
// both claim a point. An item at x 10 with width 100 covers 10 to 109. dy moves the item, which
// lets one layout row stand for all rows of the list.
bool InRect(GUILevel* layout, int item, int dy, int x, int y) {
    int const ix = layout->GetParamValue(item, GUILevel::PARAM_X), iy = layout->GetParamValue(item, GUILevel::PARAM_Y) + dy;
    return x >= ix && x < ix + layout->GetParamValue(item, GUILevel::PARAM_W) && y >= iy &&
           y < iy + layout->GetParamValue(item, GUILevel::PARAM_H);
}

SkarnUserFriend* Friends() {
    CSkarnet* online = CSkarnet::Instance();
    return online != nullptr ? online->GetFriends() : nullptr;
}
}  // namespace

// Counts the friends that are shown, so the result can be smaller than GetFriendsCount. Row
// numbers, scrolling and touch areas on this page all use this count.
int Main::GetMPFriendsListCount() {
    SkarnUserFriend* friends = Friends();
    if (friends == nullptr) return 0;
    int n = 0;
    for (int i = 0; i < friends->GetFriendsCount(); ++i) {
        if (friends->GetState(i) != kOffline) ++n;
    }
    return n;
}

// Turns a row number into a friend by counting k down over the friends that are shown. With states
// 1, 4, 2 the middle friend is passed over, so k = 1 gives the name at index 2. A negative k or
// one past the last shown friend gives null.
const char* Main::GetMPFriendsListFriendName(int k) {
    SkarnUserFriend* friends = Friends();
    if (friends == nullptr || k < 0) return nullptr;
    for (int i = 0; i < friends->GetFriendsCount(); ++i) {
        if (friends->GetState(i) == kOffline) continue;
        if (k-- == 0) return friends->GetName(i);
    }
    return nullptr;
}

int Main::GetTouchArea_FriendsList(GLTvec3D* point) {
    GUILevel* layout = GetGuiLevel(SCREEN_FRIENDS_LIST);
    if (layout == nullptr || point == nullptr) return -1;
    // A row scrolled out of the list's window is not there: back, below the list, answers
    // where a row past the fourth would lie.
    if (InRect(layout, kFriendsClip, 0, point->x, point->y)) {
        int const count = GetMPFriendsListCount();
        // How far the list has moved from its start. Scrolled up by one row of 40 the shift is
        // -40, so row 1 is tested at -40 + 40 = 0, the place of the layout's row.
        int const shift = static_cast<int>(m_scrollPos - m_scrollBase);
        for (int k = 0; k < count; ++k) {
            if (InRect(layout, kFriendsRow, shift + k * m_friendRowHeight, point->x, point->y)) return 2 + k;
        }
    }
    if (InRect(layout, kFriendsBack, 0, point->x, point->y)) return 0;
    // Asked after the rows, so a point that lies in both answers as the row; the bare list area is
    // what remains for dragging.
    if (InRect(layout, kFriendsList, 0, point->x, point->y)) return 1;
    return -1;
}

// This and the next method hand the page's own hit test to the shared list code, since its rows
// move and are not fixed layout areas.
int Main::CheckActions_FriendsList(int mask, int slot) {
    return CheckListActions(&Main::GetTouchArea_FriendsList, mask, slot);
}

int Main::GetFirstTouchArea_FriendsList(int mask) {
    return GetFirstListTouchArea(&Main::GetTouchArea_FriendsList, mask);
}

// With no more friends than the page's visible rows the list stands still: the position
// and the arrows keep their state and nothing counts as a drag.
bool Main::UpdateDrag_FriendsList(int listArea, int clipItem, int) {
    GUILevel* layout = GetGuiLevel(SCREEN_FRIENDS_LIST);
    int const count = GetMPFriendsListCount();
    if (layout == nullptr || count <= m_menuVisibleRows) return false;
    return DragListRows(layout, count, m_friendRowHeight, listArea, clipItem);
}

void Main::InitMPFriendsListMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_FRIENDS_LIST);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFriendsFirstArea;
    m_friendRowHeight = 40;
    // The scroll position is the middle of the first row: the top of the name box plus half the
    // row height of 40. All three scroll values start equal, so the shift used by the hit test
    // begins at 0.
    float const top = layout != nullptr ? layout->GetParamValue(kFriendsNameBox, GUILevel::PARAM_Y) + 20 : 0;
    m_scrollTarget = m_scrollBase = m_scrollPos = top;
    InitCurrentMenu(m_currentMenu, kFriendsTitle);
    if (layout != nullptr) {
        m_friendNameRight = layout->GetParamValue(kFriendsNameBox, GUILevel::PARAM_X) +
                            layout->GetParamValue(kFriendsNameBox, GUILevel::PARAM_W);
        m_friendRowX = layout->GetParamValue(kFriendsRow, GUILevel::PARAM_X);
    }
    // UpdateMPFriendsListMenu does nothing while this is nonzero, so a value left from the login
    // would freeze the page.
    m_onlineWaitState = 0;
    m_touchedArea = -1;
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    CSkarnet* online = CSkarnet::Instance();
    if (online != nullptr && online->GetFriends() != nullptr) {
        online->SetOnlineSubState(CSkarnet::ONLINE_WAITING);
        online->GetFriends()->sendGetUserFriends(0, 0);
    }
}

void Main::UpdateMPFriendsListMenu() {
    if (UpdateLobbyConnectionStatus() == 0 || m_onlineWaitState != 0) return;
    UpdateGrid();
    if (m_listFading) return;
    int const held = GetFirstTouchArea_FriendsList(TOUCH_HELD);
    int released = GetFirstTouchArea_FriendsList(TOUCH_RELEASED);
    ProcessOptionSelected(held);
    m_touchedArea = held;
    // An area already pressed takes the place of whatever is touched now, for the action as well
    // as for the highlight.
    if (m_pressedArea >= 0) released = m_touchedArea = m_pressedArea;
    // A drag swallows the release. Without this, lifting the finger after scrolling would invite
    // the friend beneath it.
    if (UpdateDrag_FriendsList(kFriendsList, kFriendsClip, m_firstRowArea)) {
        if (released >= 0) PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        released = -1;
    }
    if (released == 0) {
        m_menu->PopMenu(1);
        m_onlineWaitState = 0;
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
    } else if (released >= 2) {
        if (m_pressedArea < 0) m_pressedArea = m_touchedArea = released;
        char name[64];
        // Areas from 2 on are rows, so area 3 is the second friend shown. The list is searched
        // anew here, and a row that no longer exists yields null and then an empty name.
        const char* friendName = GetMPFriendsListFriendName(released - 2);
        // A name longer than 63 bytes is cut to fit the buffer, with its terminator.
        snprintf(name, sizeof(name), "%s", friendName != nullptr ? friendName : "");
        m_lastTouchedArea = -2;
        NVLSendInviteMessage(name);
        if (CSkarnet* online = CSkarnet::Instance()) online->SetOnlineSubState(CSkarnet::ONLINE_WAITING);
        m_menu->PopMenu(1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        m_pressedArea = -1;
    }
}

void Main::PaintMPFriendsListMenu() {
    RenderMenuBGNoEffects();
    GUILevel* layout = GetGuiLevel(SCREEN_FRIENDS_LIST);
    Font* font = m_fonts[0];
    if (layout == nullptr || font == nullptr) return;
    Sprite* glyphs = m_textFontSprite;
    PaintMenuNoTexts(SCREEN_FRIENDS_LIST, m_firstRowArea, true);
    if (glyphs != nullptr) glyphs->SetConstColor(0xCEB692);
    PaintTextAreaItem(SCREEN_FRIENDS_LIST, kFriendsHeader, kFriendsLabel, 0, 0, -1, 0, 0);
    int const cx = layout->GetParamValue(kFriendsClip, GUILevel::PARAM_X), cy = layout->GetParamValue(kFriendsClip, GUILevel::PARAM_Y);
    // Rows partly scrolled out of the window are cut at its edges. The labels are painted before
    // this, as they lie outside the scrolled part.
    OGL2DSetClip(cx, cy, layout->GetParamValue(kFriendsClip, GUILevel::PARAM_W), layout->GetParamValue(kFriendsClip, GUILevel::PARAM_H));
    if (glyphs != nullptr) glyphs->SetConstColor(0xFDE6AC);
    // Starts at the same scroll position the hit test uses and advances by the same row height, so
    // what is painted and what is touched stay together.
    int y = static_cast<int>(m_scrollPos);
    int const rowH = layout->GetParamValue(kFriendsRow, GUILevel::PARAM_H);
    int const frame = layout->GetParamValue(kFriendsRow, GUILevel::PARAM_BUTTON_FRAME);
    int const count = GetMPFriendsListCount();
    for (int k = 0; k < count; ++k, y += m_friendRowHeight) {
        if (m_sprites != nullptr && m_sprites[5] != nullptr && frame >= 0) {
            // The frame after the normal one is the highlighted look, chosen when this row's area,
            // 2 + k, is the touched one. y is the middle of the row, hence the step up by half its
            // height.
            m_sprites[5]->PaintFrame(frame + (m_touchedArea == 2 + k ? 1 : 0), m_friendRowX, y - rowH / 2, 0, 0, 0);
        }
        unsigned short name[64];
        _ConvertUTF8ToUnicode(name, GetMPFriendsListFriendName(k) != nullptr ? GetMPFriendsListFriendName(k) : "", 64);
        font->DrawStringLimitWidth(name, 120, m_friendNameRight, y, Font::ANCHOR_RIGHT | Font::ANCHOR_VCENTER);
    }
    // Opens the clip to the whole 480 by 320 screen again; otherwise everything painted later
    // would be cut to the list's window.
    OGL2DSetClip(0, 0, 480, 320);
    if (glyphs != nullptr) glyphs->ResetConstColor();
}
