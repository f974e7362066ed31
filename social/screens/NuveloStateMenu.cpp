/*
 * Runs the overlay's main page: it draws the page with its icons and counts, sends a web request
 * for most taps, and turns the reply into a pushed screen, a box or the next request. m_view ties
 * the parts together, choosing in each frame what is painted and who gets the touches, with
 * MENU_PROCESS swallowing touches until a reply or failure changes it. Several request numbers
 * serve two purposes, so flags set before the request tell its reply which way to go on. A
 * background chain of reputation, message count and friend count is repeated after each refresh
 * period. Logging out ends either in the login screen below or in the end of the game.
 */
#include "social/screens/NuveloStateMenu.h"

#include <cstdio>
#include <cstring>

#include "social/CNuvelo.h"
#include "social/NuveloGameHooks.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateChat.h"
#include "social/screens/NuveloStateFriends.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/screens/NuveloStateMessage.h"
#include "social/screens/NuveloStateProfile.h"
#include "social/screens/NuveloStateTrophy.h"
#include "social/screens/NuveloTrophyInfo.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"

namespace {

// ---- requests
const int kRequestKeepAlive = 16;
const int kRequestLogout = 17;
const int kRequestFriends = 61;
const int kRequestGameList = 63;
const int kRequestReputation = 67;
const int kRequestFriendCount = 73;
const int kRequestMessageCount = 74;
const int kRequestMessageHeaders = 75;
const int kRequestUserInfo = 81;
const int kRequestAward = 85;
const int kRequestGameTrophies = 86;
const int kNetworkRequest = 0;

// The sum of the six bits in kMessageKinds: 1 + 2 + 4 + 8 + 16 + 32 = 63. A kind added to one must
// be added to the other, or its messages would be counted but not fetched, or the reverse.
const int kAllMessageKinds = 63;
const int kMessageKinds[] = {2, 1, 4, 8, 16, 32};
const int kNewColumn = 1;
const int kBase64TitleType = 2;
// Used as the bound for decoding titles in place, so it has to be the size of the title buffer
// with its NUL.
const int kTitleSize = nuvelo::SkarnMessage::kInboxTitleSize;

// ---- strings
const int kStrLogout = 2;
const int kStrErrorTitle = 22;
const int kStrNoticeTitle = 23;
const int kStrNoticeFormat = 24;
const int kStrMessages = 25;
const int kStrNews = 28;
const int kStrTrophyTitle = 38;
const int kStrReputationTitle = 169;
const int kStrVote = 170;
const int kStrVotes = 171;
const int kStrUnboundQuestion = 196;
const int kStrOtherAccountQuestion = 197;
const int kStrLeaderboard = 218;
const int kStrProfile = 221;
const int kStrChat = 223;
const int kStrTrophies = 224;
const int kStrFriends = 240;

// ---- sprite 0's frames
const int kFrameBackground = 0;
const int kFrameNoticeBox = 121;
const int kFrameNoticePanel = 122;
const int kFrameReputation[] = {32, 33, 34};
const int kFrameStarEmpty = 82;
const int kFramePanel = 111;
const int kFrameTrophy = 112;
const int kFrameStar = 113;
const int kFrameMainPage = 114;
const int kFrameNoAvatar = 224;
const int kFrameAvatarPlaceholder = 225;   // + the language's picture set
const int kFrameNewsFrame = 292;

// ---- fonts and anchors
const int kFontName = 0;
const int kFontSmall = 1;
const int kFontTitle = 2;
const int kFontIcon = 3;
const int kFontNews = 4;
const int kFontButton = 5;
const int kFontNotice = 6;
const int kFontBigNumber = 9;
const int kAnchorCentre = 3;
const int kAnchorLeftMiddle = 6;
const int kAnchorTopCentre = 17;
const int kAnchorTopLeft = 20;
const int kAnchorBottomCentre = 33;

// One button of the page: id is what OnMenuItemClicked receives, title a string number, and
// pressed the frame of sprite 0 shown while it is held.
struct MainItem {
    int id;
    short x, y, w, h;
    int title;
    int pressed;
};
// Two rows of three, at x 252, 326 and 400 and y 10 and 96. The rectangles place only the touch
// areas, captions and pressed frames; the resting icons belong to the page's own frame and do not
// move with them.
const MainItem kIcons[] = {
    {NuveloStateMenu::kItemTrophies, 326, 10, 69, 71, kStrTrophies, 116},
    {NuveloStateMenu::kItemProfile, 252, 10, 69, 71, kStrProfile, 115},
    {NuveloStateMenu::kItemLogout, 400, 10, 69, 71, kStrLogout, 117},
    {NuveloStateMenu::kItemMessages, 400, 96, 69, 71, kStrMessages, 120},
    {NuveloStateMenu::kItemChat, 252, 96, 69, 71, kStrChat, 118},
    {NuveloStateMenu::kItemFriends, 326, 96, 69, 71, kStrFriends, 119},
};
const MainItem kLeaderboardItem = {NuveloStateMenu::kItemLeaderboard, 285, 281, 244, 28, kStrLeaderboard, 231};
const int kLeaderboardPicture = 230;

// The touch area for the stars is separate from m_reputationRect, which places the painted stars,
// so moving one does not move the other.
const nuvelo::_TouchRect kReputationTouch = {130, 65, 120, 35};
// Covers x 99 to 381 and y 64 to 264; a release in it opens the messages, while one elsewhere only
// closes the notice.
const nuvelo::_TouchRect kNoticeTouch = {99, 64, 282, 200};

nuvelo::_TouchRect MakeRect(short x, short y, short w, short h) {
    nuvelo::_TouchRect r;
    r.Set(x, y, w, h);
    return r;
}

bool Inside(nuvelo::_TouchRect const& rect, nuvelo::_event const& event) {
    return rect.Contain(nuvelo::_TouchPoint{event.x, event.y});
}

// Titles are overwritten in place, so this runs once for each header reply, before the message
// screen is built on the list.
void DecodeBase64Titles(nuvelo::SkarnMessage* messages) {
    for (int i = 0; i < messages->getMsgListCount(); ++i) {
        if (messages->getMsgType(i) == kBase64TitleType) {
            NuveloStateMenu::DecodeMessageTitle(messages->getMsgTitle(i), kTitleSize);
        }
    }
}

// Fills a format from the string pack with the given texts: each %s or %d takes the next
// one (nothing once they run out), "%%" is one '%'; the pack's texts never reach printf.
void FillFormat(char* out, size_t size, char const* format, char const* const* args, int argCount) {
    size_t length = 0;
    int next = 0;
    auto put = [&](char c) {
        // One byte is kept back for the NUL: with a size of 16, at most 15 characters are stored
        // and the rest are dropped.
        if (length + 1 < size) out[length++] = c;
    };
    for (char const* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
        // A '%' before some other character, or at the very end, is dropped and the text after it
        // is copied as it stands: "%5d" comes out as "5d".
        if (*p != '%') {
            put(*p);
        } else if (p[1] == 's' || p[1] == 'd') {
            if (next < argCount && args[next] != nullptr) {
                for (char const* a = args[next]; *a != '\0'; ++a) put(*a);
            }
            // The place is used up even when its text is null or missing, so later markers keep
            // their own arguments.
            ++next;
            ++p;
        } else if (p[1] == '%') {
            put('%');
            ++p;
        }
    }
    if (size > 0) out[length] = '\0';
}

}  // namespace

void NuveloStateMenu::changeIconBadgeNumber(int) {}

// Replaces a base64 title with its plain text in the same buffer of size bytes: "TWFu" becomes
// "Man". The length read is capped at size - 1, so a buffer without a NUL is not overrun. If
// decoding yields no buffer or a negative length, the title stays as it was.
void NuveloStateMenu::DecodeMessageTitle(char* title, int size) {
    if (title == nullptr || size <= 0) return;
    char* decoded = nullptr;
    int length = 0;
    base64_decode(title, static_cast<int>(strnlen(title, static_cast<size_t>(size - 1))), decoded, length);
    if (decoded != nullptr && length >= 0) {
        if (length > size - 1) length = size - 1;
        memcpy(title, decoded, static_cast<size_t>(length));
        title[length] = '\0';
    }
    // The decoder's buffer belongs to this method; deleting null does nothing, so the failed case
    // needs no branch.
    delete[] decoded;
}

// Builds both menus with this object as the receiver of their clicks. The refresh clock starts
// now, so the first timed refresh is a full period away.
NuveloStateMenu::NuveloStateMenu(NuveloStateHandler* handler)
    : NuveloState(handler, true),
      m_mainMenu(nullptr),
      m_confirmMenu(nullptr),
      m_view(MENU_MAIN),
      m_bBackToLogin(false),
      m_bLogoutRequested(false),
      m_bFriendsRequested(false),
      m_bRefreshRunning(false),
      m_bAwardDone(false),
      m_bLeaderboardRequested(false),
      m_refreshTime(nuvelo::SKN_API_GET_TIME()),
      m_trophyList(nullptr),
      m_trophyCount(0) {
    m_avatarRect = MakeRect(20, 30, 97, 97);
    m_reputationRect = MakeRect(136, 60, 125, 33);
    m_newsRect = MakeRect(193, 203, 285, 70);

    m_mainMenu = new NuveloMenu(0, 0);
    for (MainItem const& icon : kIcons) {
        m_mainMenu->AddMenuItem(this, icon.id, nuvelo::GetString(icon.title, -1),
                                MakeRect(icon.x, icon.y, icon.w, icon.h));
        if (NuveloMenuItem* item = m_mainMenu->GetItemById(icon.id)) {
            // Only a pressed look: the icons themselves are part of the page.
            item->SetSelPic(0, icon.pressed, 0, 0);
            item->SetFont(kFontIcon, 0);
            // 34 is half the icon's width of 69, rounded down, and 71 is its height, so the
            // caption hangs centred from the icon's lower edge.
            item->SetTitlePos(34, 71, kAnchorTopCentre, 0);
        }
    }
    MainItem const& board = kLeaderboardItem;
    m_mainMenu->AddMenuItem(this, board.id, nuvelo::GetString(board.title, -1),
                            MakeRect(board.x, board.y, board.w, board.h));
    if (NuveloMenuItem* item = m_mainMenu->GetItemById(board.id)) {
        item->SetPic(0, kLeaderboardPicture, 0, 0);
        item->SetSelPic(0, board.pressed, 0, 0);
        item->SetFont(kFontButton, -1);
        item->SetTitlePos(board.w / 2, board.h / 2, kAnchorCentre, 0);
        // The item is always added and only its visibility depends on the setting, so without an
        // overlay instance the button is there but hidden.
        item->SetVisible(g_pNuveloInstance != nullptr && g_pNuveloInstance->IsLeaderboardEntry());
    }

    // An existing box is kept. The destructor below frees the confirm menu generated from the box,
    // but not the box itself.
    if (m_messageBox == nullptr) {
        m_messageBox = new CNuveloMessageBox(nullptr, nullptr);
    }
    m_confirmMenu = m_messageBox->GenerateConfirmMenu(this);
    EnableGo(false);
    if (NuveloMenuItem* back = m_menu != nullptr ? m_menu->GetItemById(0) : nullptr) {
        back->SetTitle("");
    }
    // No request is sent here: the counts must already be in m_sk_message when the screen is made.
    // With at least one unread message the screen opens on the notice instead of the plain page.
    int unread = GetNewMsgCount();
    changeIconBadgeNumber(unread);
    if (unread > 0) {
        m_view = MENU_NOTIFY;
    }
}

// The trophy list is normally null by now, since UploadTrophyData frees it and clears the pointer;
// the delete covers a list that was never handed over.
NuveloStateMenu::~NuveloStateMenu() {
    delete m_mainMenu;
    delete m_confirmMenu;
    delete[] m_trophyList;
}

// Adds up the unread column over the six kinds from the counts last received, without asking the
// server. Counts of zero or below are skipped, so 3, -1 and 2 give 5 and a negative value cannot
// lower the total.
int NuveloStateMenu::GetNewMsgCount() {
    if (m_sk_message == nullptr) return 0;
    int total = 0;
    for (int kind : kMessageKinds) {
        int count = m_sk_message->getMsgCount(kind, kNewColumn);
        if (count > 0) total += count;
    }
    return total;
}

// ---- requests

void NuveloStateMenu::StartRequest(int request) {
    // m_sk_login stands for the whole set: when it is null nothing is sent, and when it is not,
    // the user, friend and message objects are used without a check of their own.
    if (m_sk_login == nullptr) return;
    switch (request) {
        case kRequestLogout: m_sk_login->SendLogout(); break;
        case kRequestFriends: m_sk_userFriend->sendGetUserFriends(0, 0); break;
        case kRequestGameList: m_sk_user->sendGetUserGameList(nullptr, 0, 0); break;
        case kRequestReputation: m_sk_user->sendGetReputation(nullptr); break;
        case kRequestFriendCount: m_sk_userFriend->sendGetUserFriendsCount(); break;
        case kRequestMessageCount: m_sk_message->SendGetMessageCount(-1, 1); break;
        case kRequestMessageHeaders: m_sk_message->SendGetMessageHeader(kAllMessageKinds, 0, 0, 0); break;
        case kRequestUserInfo: m_sk_user->sendGetUserInfo(nullptr); break;
        case kRequestGameTrophies: m_sk_user->sendGetGameTrophyList(-1); break;
        // A number without a case sends nothing; a new request needs a line here as well as its
        // branches in OnRequestSuccess and OnRequestFailure.
        default: break;
    }
}

// Starts the log-out from the web service and the chat; the screen itself ends later, in
// FinishLogOut. backToLogin is kept until then to choose between the login screen and the end of
// the game. m_bLogoutRequested lets a network failure in the meantime finish the job too.
void NuveloStateMenu::LogOut(bool backToLogin) {
    m_view = MENU_PROCESS;
    m_bBackToLogin = backToLogin;
    nuvelo::SKN_DEBUG_OUT("[NuveloStateMenu] Login out...\n");
    StartRequest(kRequestLogout);
    if (m_sk_chat != nullptr) m_sk_chat->Logout();
    m_bLogoutRequested = true;
}

// The end of a log-out, whether request 17 succeeded or not.
void NuveloStateMenu::FinishLogOut() {
    // Checked before m_bBackToLogin, because the leaderboard button logs out through the same
    // request and must win over the two ordinary endings.
    if (m_bLeaderboardRequested) {
        m_bLeaderboardRequested = false;
        NuveloEnterLeaderBoard();
        m_handler->TerminateGame();
    } else if (m_bBackToLogin) {
        // Cleared before the pop, so the screen underneath already finds automatic login off when
        // it comes back.
        m_bAutoLogin = false;
        m_handler->PopNuveloState(true);
    } else {
        m_handler->TerminateGame();
    }
}

// Starts the chain 67, 74, 73. The flag has to be up, since the reputation reply continues the
// chain only when it is set and otherwise opens the reputation detail. m_view is left alone, so a
// timed refresh shows no waiting mark.
void NuveloStateMenu::StartRefresh() {
    m_bRefreshRunning = true;
    StartRequest(kRequestReputation);
}

// Replaces whatever view was set with the waiting mark; the friend count at the end of the chain,
// or a failure's message box, takes it away again.
void NuveloStateMenu::SwitchState() {
    m_view = MENU_PROCESS;
    StartRefresh();
}

// Back works only on the plain page; the other views are left through their own touches or through
// a reply.
bool NuveloStateMenu::BackBlocked() const {
    return m_view != MENU_MAIN;
}

// ---- buttons

void NuveloStateMenu::OnMenuItemClicked(int id) {
    // Clicks of the page's menu and of the confirm box both arrive here, so their ids must not
    // overlap.
    switch (id) {
        case 0: LogOut(false); break;
        case kItemLogout: LogOut(true); break;
        case kItemLeaderboard:
            // Read by FinishLogOut once request 17 is answered or has failed; only then is the
            // leaderboard entered.
            m_bLeaderboardRequested = true;
            m_view = MENU_PROCESS;
            StartRequest(kRequestLogout);
            break;
        case kItemTrophies:
            m_view = MENU_PROCESS;
            StartRequest(kRequestGameList);
            break;
        case kItemFriends:
            // The game list is also what the trophies button asks for; this flag sends its reply
            // on to the friend list instead of the trophy account check.
            m_bFriendsRequested = true;
            m_view = MENU_PROCESS;
            StartRequest(kRequestGameList);
            break;
        case kItemProfile:
            m_view = MENU_PROCESS;
            StartRequest(kRequestUserInfo);
            break;
        case kItemMessages:
            m_view = MENU_PROCESS;
            StartRequest(kRequestMessageHeaders);
            break;
        // Needs no web request: the room is created and its screen pushed at once, with m_view
        // staying on the page. For the user "anna" the room is "1-anna" and the nick "anna".
        case kItemChat: {
            if (m_sk_user == nullptr || m_sk_chat == nullptr) break;
            char room[64];
            char nick[32];
            snprintf(room, sizeof(room), "1-%s", m_sk_user->getUserName());
            snprintf(nick, sizeof(nick), "%s", m_sk_user->getUserName());
            nuvelo::SkarnChatRoom* chatRoom = m_sk_chat->CreateChatRoom(room, nick);
            m_handler->PushNuveloState(new NuveloStateChat(m_handler, chatRoom));
            break;
        }
        case CNuveloMessageBox::kConfirmAccept: {
            int account = m_sk_user != nullptr ? m_sk_user->getUserNumber() : -1;
            // Read before BindTrophyAccount replaces the stored number. A device not bound before
            // first fetches the game's trophies so that earned ones can be awarded; one bound to
            // another account goes straight to the game list and the account check.
            bool unbound = CNuvelo::ReadTrophyAccount() == -1;
            CNuvelo::BindTrophyAccount(account);
            m_view = MENU_PROCESS;
            StartRequest(unbound ? kRequestGameTrophies : kRequestGameList);
            break;
        }
        // The stored account stays as it is, so the question comes up again at the next tap on the
        // trophies.
        case CNuveloMessageBox::kConfirmDecline: m_view = MENU_MAIN; break;
        default: break;
    }
}

// ---- replies

void NuveloStateMenu::CheckTrophyAccount() {
    int bound = CNuvelo::ReadTrophyAccount();
    int account = m_sk_user != nullptr ? m_sk_user->getUserNumber() : -1;
    // The trophy screen opens only when the stored account is the one logged in; otherwise the
    // player is asked first, with one text for an unbound device (-1) and another for a different
    // account.
    if (bound == account) {
        m_view = MENU_MAIN;
        m_handler->PushNuveloState(new NuveloStateTrophy(m_handler));
        return;
    }
    char const* game = m_sk_user != nullptr ? m_sk_user->getUserGameName(0) : nullptr;
    if (game == nullptr) game = "";
    char const* format = nuvelo::GetString(bound == -1 ? kStrUnboundQuestion : kStrOtherAccountQuestion, -1);
    char text[512];
    // The name is given twice because a translation may use it up to two times; a third marker
    // would come out empty.
    char const* const args[] = {game, game};
    FillFormat(text, sizeof(text), format, args, 2);
    m_messageBox->SetTitle(nuvelo::GetString(kStrTrophyTitle, -1));
    m_messageBox->SetText(text);
    m_messageBox->SetButtonType(1);
    m_view = MENU_CONFIRM;
}

// A reply either sends the next request of its chain, with the waiting mark still up, or sets
// MENU_MAIN and pushes a screen. The view is set before the push so that the plain page is there
// when the pushed screen is popped.
void NuveloStateMenu::OnRequestSuccess(int request, char* payload, int length) {
    switch (request) {
        case kRequestLogout:
            nuvelo::SKN_DEBUG_OUT("[NuveloStateMenu] Login out OK!\n");
            FinishLogOut();
            break;
        case kRequestFriends:
            m_view = MENU_MAIN;
            m_handler->PushNuveloState(new NuveloStateFriends(m_handler, nullptr));
            break;
        case kRequestGameList:
            if (m_bFriendsRequested) {
                // Cleared as soon as it is used, or the next tap on the trophies would lead to the
                // friends.
                m_bFriendsRequested = false;
                m_view = MENU_PROCESS;
                StartRequest(kRequestFriends);
            } else {
                CheckTrophyAccount();
            }
            break;
        case kRequestReputation:
            // During a refresh this is only the first step; outside one the player tapped the
            // stars and wants the detail.
            if (m_bRefreshRunning) {
                StartRequest(kRequestMessageCount);
            } else {
                m_view = MENU_REPUTATION;
            }
            break;
        case kRequestMessageCount:
            changeIconBadgeNumber(GetNewMsgCount());
            StartRequest(kRequestFriendCount);
            break;
        case kRequestFriendCount:
            m_view = MENU_MAIN;
            if (m_bRefreshRunning) {
                m_bRefreshRunning = false;
                // The period counts from the end of the chain, so a slow server delays the next
                // refresh instead of having two overlap.
                m_refreshTime = nuvelo::SKN_API_GET_TIME();
            }
            break;
        case kRequestMessageHeaders:
            // Must come before the push, as the message screen reads the titles from the same
            // object.
            DecodeBase64Titles(m_sk_message);
            m_view = MENU_MAIN;
            m_handler->PushNuveloState(new NuveloStateMessage(m_handler, nullptr));
            break;
        case kRequestUserInfo:
            // After an award the user information is only a step on the way to the trophies; from
            // the profile button or the avatar it opens the profile.
            if (m_bAwardDone) {
                m_bAwardDone = false;
                StartRequest(kRequestGameList);
            } else {
                m_view = MENU_MAIN;
                m_handler->PushNuveloState(new NuveloStateProfile(m_handler));
            }
            break;
        case kRequestAward:
            StartRequest(kRequestUserInfo);
            m_bAwardDone = true;
            break;
        case kRequestGameTrophies:
            // Frees a list left from an earlier reply before the pointer is overwritten.
            delete[] m_trophyList;
            m_trophyList = NuveloStateTrophy::processTrophyList(payload, length, m_trophyCount);
            // The upload frees the list; below 0 there was nothing to award.
            if (NuveloStateLogin::UploadTrophyData(m_trophyList, m_trophyCount) < 0) {
                // When an award was sent, its reply leads through the user information to this
                // same game list; with nothing to award, go there directly.
                StartRequest(kRequestGameList);
            }
            break;
        default:
            NuveloState::OnRequestSuccess(request, payload, length);
            break;
    }
}

// A failure puts its message over the page, which also ends the waiting view. A failed keep-alive
// shows nothing and goes only to the base class.
void NuveloStateMenu::OnRequestFailure(int request, int code) {
    if (request != kRequestKeepAlive) {
        m_messageBox->SetTitle(nuvelo::GetString(kStrErrorTitle, -1));
        m_messageBox->SetText(GetErrorString(code));
        m_view = MENU_MESSAGE;
    }
    // A refresh that failed ends: the next one starts a full period later, not at once.
    bool refreshStep =
        request == kRequestReputation || request == kRequestMessageCount || request == kRequestFriendCount;
    // Without this reset UpdateAnimation would never start another refresh. A failed tap on the
    // stars has the flag down and leaves the clock alone.
    if (refreshStep && m_bRefreshRunning) {
        m_bRefreshRunning = false;
        m_refreshTime = nuvelo::SKN_API_GET_TIME();
    }
    switch (request) {
        case kRequestFriendCount:
            nuvelo::SKN_DEBUG_OUT("[NuveloStateMenu] Get friends count failed!\n");
            break;
        case kRequestMessageCount:
            nuvelo::SKN_DEBUG_OUT("[NuveloStateMenu] Get message count failed!\n");
            break;
        case kRequestMessageHeaders:
            nuvelo::SKN_DEBUG_OUT("[NuveloStateMenu] Get message list failed!\n");
            break;
        case kRequestAward:
            nuvelo::SKN_DEBUG_OUT("[NuveloStateMenu] Award trophy failed!\n");
            break;
        case kRequestFriends:
            nuvelo::SKN_DEBUG_OUT("[NuveloStateMenu] Get friends list failed!\n");
            break;
        case kRequestLogout:
            nuvelo::SKN_DEBUG_OUT("[NuveloStateMenu] Login out failed!\n");
            FinishLogOut();
            break;
        case kNetworkRequest:
            // Failure 0 belongs to no single request, so the log-out's own reply may never come; a
            // pending log-out is ended here. With none pending, only the message box is shown.
            if (m_bLogoutRequested) {
                nuvelo::SKN_DEBUG_OUT("[NuveloStateMenu] Network error while logging out!\n");
                m_bAutoLogin = false;
                if (m_bBackToLogin) {
                    m_handler->PopNuveloState(true);
                } else {
                    m_handler->TerminateGame();
                }
            }
            break;
        default:
            NuveloState::OnRequestFailure(request, code);
            break;
    }
}

// ---- touches and frames

bool NuveloStateMenu::HandleEvent(nuvelo::_event event) {
    bool press = event.phase == nuvelo::_event::kPressed;
    bool release = event.phase == nuvelo::_event::kReleased;
    // The page reacts to presses, but the message box and the notice close on release, so the
    // whole tap is used up before the page gets touches again.
    switch (m_view) {
        case MENU_MAIN:
            if (press && Inside(m_avatarRect, event)) {
                m_view = MENU_PROCESS;
                StartRequest(kRequestUserInfo);
                return true;
            }
            if (press && Inside(kReputationTouch, event)) {
                m_view = MENU_PROCESS;
                StartRequest(kRequestReputation);
                return true;
            }
            // The page's buttons come first; the base class gets only what they leave.
            if (m_mainMenu->HandleEvent(event)) return true;
            return NuveloState::HandleEvent(event);
        case MENU_PROCESS:
            return true;
        case MENU_MESSAGE:
            if (!release) return false;
            m_view = MENU_MAIN;
            return true;
        case MENU_NOTIFY:
            if (!release) return false;
            // Closing is the default and is overridden for a release inside the box: (240, 220)
            // fetches the messages, (50, 50) just returns to the page.
            m_view = MENU_MAIN;
            if (!Inside(kNoticeTouch, event)) return false;
            m_view = MENU_PROCESS;
            StartRequest(kRequestMessageHeaders);
            return true;
        case MENU_REPUTATION:
            if (press) m_view = MENU_MAIN;
            return false;
        case MENU_CONFIRM:
            // The page's menu gets nothing while the question is up, so its buttons under the box
            // cannot be pressed.
            return m_confirmMenu->HandleEvent(event);
        default:
            return false;
    }
}

void NuveloStateMenu::UpdateAnimation() {
    // While the question is open the page's menu stands still and no refresh starts, so the chain
    // cannot replace the question with the plain page.
    if (m_view == MENU_CONFIRM) {
        m_confirmMenu->Update();
        NuveloState::UpdateAnimation();
        return;
    }
    bool clicked = m_mainMenu->Update();
    NuveloState::UpdateAnimation();
    // No refresh starts in a frame with a click, which may just have sent its own request. The
    // unsigned difference stays right when the clock wraps: from 4294967290 to 4 is 10 ms.
    if (!clicked && !m_bRefreshRunning &&
        static_cast<uint32_t>(nuvelo::SKN_API_GET_TIME() - m_refreshTime) > kRefreshPeriodMs) {
        StartRefresh();
    }
}

// ---- painting

void NuveloStateMenu::Paint() {
    m_handler->ClearScreen();
    switch (m_view) {
        case MENU_MAIN: PaintMain(); break;
        case MENU_PROCESS:
            PaintMain();
            PaintLoading();
            break;
        case MENU_MESSAGE:
            PaintMain();
            m_messageBox->Repaint(m_handler);
            break;
        case MENU_NOTIFY: PaintNotify(); break;
        case MENU_REPUTATION: PaintReputationDetail(); break;
        case MENU_CONFIRM:
            PaintMain();
            // The box goes first, or it would cover its own buttons.
            m_messageBox->Repaint(m_handler);
            m_confirmMenu->Repaint(m_handler);
            break;
        default: break;
    }
}

// 99 is still drawn in the small font; from 100 on the font for big numbers is used. x and y give
// the number's bottom centre.
void NuveloStateMenu::PaintCount(int count, int x, int y) {
    CNuveloFont* font = m_handler->GetFont(count > 99 ? kFontBigNumber : kFontSmall);
    if (font != nullptr) font->DrawNumber(m_handler->GetGraphics(), count, x, y, kAnchorBottomCentre);
}

void NuveloStateMenu::PaintMain() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (g == nullptr || sprite == nullptr) return;
    sprite->PaintFrame(g, kFrameBackground, 0, 0, 0, 0, 0);
    sprite->PaintFrame(g, kFrameMainPage, 0, 0, 0, 0, 0);
    NuveloAdvertisement* ad = g_pNuveloInstance != nullptr ? &g_pNuveloInstance->GetAdvertisement() : nullptr;
    // The picture is painted before the news frame and the panel, which therefore lie over its
    // edges.
    if (ad != nullptr && ad->picture != nullptr) {
        g->DrawRegion(ad->picture, 0, 0, 200, 146, 1, 0, 174, 0);
    }
    sprite->PaintFrame(g, kFrameNewsFrame, 0, 174, 0, 0, 0);
    sprite->PaintFrame(g, kFramePanel, 0, 0, 0, 0, 0);
    m_mainMenu->Repaint(m_handler);

    if (CNuveloFont* font = m_handler->GetFont(kFontSmall)) {
        font->DrawString(g, nuvelo::GetString(kStrNews, -1), 203, 195, kAnchorLeftMiddle);
    }
    if (CNuveloFont* font = m_handler->GetFont(kFontNews)) {
        char const* title = ad != nullptr ? ad->title : "";
        // The font is given the text and the width of 285 first, so that DrawPage can lay out the
        // same text; it is centred on (335, 238).
        font->InitPage(title, m_newsRect.width);
        font->DrawPage(g, title, m_newsRect.x + m_newsRect.width / 2, m_newsRect.y + m_newsRect.height / 2,
                       kAnchorCentre, 0);
    }
    if (CNuveloFont* font = m_handler->GetFont(kFontName)) {
        font->DrawString(g, m_sk_user != nullptr ? m_sk_user->getUserName() : "", 136, 30, kAnchorTopLeft, 105);
    }
    double reputation = m_sk_user != nullptr ? m_sk_user->getUserReputation() : 0.0;
    for (int i = 0; i < 5; ++i) {
        // A started star counts as full: 3.5 fills four, since 0, 1, 2 and 3 are below it, and 0
        // fills none.
        int frame = i < reputation ? kFrameStar : kFrameStarEmpty;
        sprite->PaintFrame(g, frame, m_reputationRect.x + 21 * i, m_reputationRect.y, 0, 0, 0);
    }
    if (CNuveloFont* font = m_handler->GetFont(kFontName)) {
        font->DrawNumber(g, m_sk_user != nullptr ? m_sk_user->getTotalTrophy() : 0, 136, 100, kAnchorTopLeft);
        // GetStringSize refers to the number just drawn, so this must follow DrawNumber. The cup
        // stands 3 pixels behind the number: 40 pixels of digits starting at 136 put it at 179.
        sprite->PaintFrame(g, kFrameTrophy, font->GetStringSize() + 139, 95, 0, 0, 0);
    }
    PaintAvatar(g_pAvatarImage, m_avatarRect.x, m_avatarRect.y, m_avatarRect.width, m_avatarRect.height);
    PaintCount(m_sk_userFriend != nullptr ? m_sk_userFriend->GetFriendsCount() : 0, 383, 164);
    PaintCount(GetNewMsgCount(), 457, 164);
    NuveloState::Paint();
}

void NuveloStateMenu::PaintNotify() {
    PaintMain();
    PaintDimmed();
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (g == nullptr || sprite == nullptr) return;
    sprite->PaintFrame(g, kFrameNoticePanel, 0, 0, 0, 0, 0);
    sprite->PaintFrame(g, kFrameNoticeBox, 0, 0, 0, 0, 0);
    if (CNuveloFont* font = m_handler->GetFont(kFontTitle)) {
        font->DrawString(g, nuvelo::GetString(kStrNoticeTitle, -1), 210, 87, kAnchorCentre);
    }
    if (CNuveloFont* font = m_handler->GetFont(kFontNotice)) {
        char text[256];
        char count[16];
        // FillFormat takes texts only, so the number is written out first. It is read anew in each
        // frame and follows the current counts.
        snprintf(count, sizeof(count), "%d", GetNewMsgCount());
        char const* const args[] = {count};
        FillFormat(text, sizeof(text), nuvelo::GetString(kStrNoticeFormat, -1), args, 1);
        font->DrawString(g, text, 240, 220, kAnchorTopCentre);
    }
}

void NuveloStateMenu::PaintReputationDetail() {
    PaintMain();
    PaintDimmed();
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (g == nullptr || sprite == nullptr) return;
    for (int frame : kFrameReputation) sprite->PaintFrame(g, frame, 0, 0, 0, 0, 0);
    CNuveloFont* title = m_handler->GetFont(kFontTitle);
    if (title != nullptr) title->DrawString(g, nuvelo::GetString(kStrReputationTitle, -1), 200, 100, kAnchorCentre);
    CNuveloFont* font = m_handler->GetFont(kFontNotice);
    // Without a user the frames and the heading are still shown, only the vote counts are left
    // out.
    if (font == nullptr || m_sk_user == nullptr) return;
    struct Column {
        int count;
        int x;
    };
    const Column columns[] = {{m_sk_user->getUserGoodReputationCount(), 182},
                              {m_sk_user->getUserBadReputationCount(), 298}};
    for (Column const& column : columns) {
        char text[160];
        // The singular is for exactly 1; 0 and 2 take the plural text.
        snprintf(text, sizeof(text), "%d %s", column.count,
                 nuvelo::GetString(column.count == 1 ? kStrVote : kStrVotes, -1));
        font->DrawString(g, text, column.x, 220, kAnchorCentre);
    }
}

// Draws one of three things: a stock frame when there is no image object, the language's
// placeholder when the image is null inside, or the 64 by 64 picture. The scale is anchored at x,
// y, so the corner stays put: 97 pixels give a factor of about 1.52. A width or height below 1
// means drawing unscaled.
void NuveloStateMenu::PaintAvatar(nuvelo::CGLImage* image, int x, int y, int width, int height) {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (g == nullptr) return;
    bool scaled = width >= 1 && height >= 1;
    if (scaled) g->BeginScale(static_cast<float>(width) / 64.0f, static_cast<float>(height) / 64.0f, x, y);
    if (image == nullptr) {
        if (sprite != nullptr) sprite->PaintFrame(g, kFrameNoAvatar, x, y, 0, 0, 0);
    } else if (image->IsNull()) {
        // The placeholder carries the language's own lettering, drawn at its own size.
        if (scaled) g->EndScale();
        // Keeps the last line from ending the scale a second time; each BeginScale is matched by
        // one EndScale.
        scaled = false;
        // The language index picks the frame: index 2 gives 225 + 2 = 227, and without an overlay
        // instance the first one is used.
        int set = g_pNuveloInstance != nullptr ? g_pNuveloInstance->getLang() : 0;
        if (sprite != nullptr) sprite->PaintFrame(g, kFrameAvatarPlaceholder + set, x, y, 0, 0, 0);
    } else {
        g->DrawRegion(image, 0, 0, 64, 64, 1, x, y, 0);
    }
    if (scaled) g->EndScale();
}
